// The party match's level choice: the host sends the chosen level to every peer in one call, with
// the level itself for a level the peers may not have, and the screens show its name.
#include <cmath>

#include "cars/race_args.h"
#include "game_code.h"
#include "players/physics_room.h"
#include "presets/preset_files.h"

using namespace tsl;

namespace {

// The entry at the chosen level of one of the level tables.
Value Entry(GlobalId table) { return Value(global[table])[global[g::currentlevel]]; }

}  // namespace

TSL_SCRIPT(scr_sync_level_choice) {
    Value data;  // undefined: the peers play the room as it is
    Value room = 106;
    Value name = "???";
    Value group = global[g::levelgroup];
    if (group == 0) {
        room = Entry(g::mplevel);
        name = Entry(g::mp_levelname);
    } else if (group == 1) {
        data = s::string_load(Value("my_levels/") + Entry(g::custom_levelname) + ".dat");
        room = Entry(g::room_to_use);
        name = Entry(g::custom_levelname);
    } else if (group == 2) {
        data = s::qs_json_encode(Entry(g::dl_level));
        room = Entry(g::dl_level_room);
        name = Entry(g::dl_levelname);
    } else if (group == 3) {
        room = Entry(g::tanklevel);
        name = s::loc("menu_update", "tank arena", "tank arena ") + b::string(global[g::currentlevel] + 1);
    }
    s::rpc_call(group, global[g::currentlevel], data, room, name, si::__lf_scr_sync_level_choice_);
    return 0;
}

namespace {

bool WholeFromZero(const Value& n) { return cars::FiniteNumber(n) && n.Real() >= 0 && std::trunc(n.Real()) == n.Real(); }

// What a level choice must hold before it is stored: the match goes to the room by number, the
// level tables are indexed by the level, the room start builds the data as level text and the
// screens show the name.
bool LevelChoiceFits(const Args& args) {
    if (args.Count() != 5) {
        s::rpc_warn("level choice ignored: it needs the group, level, data, room and name");
        return false;
    }
    Value group = args[0];
    Value level = args[1];
    Value data = args[2];
    Value room = args[3];
    Value name = args[4];
    if (!cars::FiniteNumber(group) || !WholeFromZero(level)) {
        s::rpc_warn("level choice ignored: its group must be a number and its level a whole number of 0 or more");
        return false;
    }
    if (!is_undefined(data) && !is_string(data)) {
        s::rpc_warn("level choice ignored: its level data must be a text or nothing");
        return false;
    }
    if (!WholeFromZero(room) || !b::room_exists(room) || !Players_RoomDefinesPhysics(room.Real())) {
        s::rpc_warn("level choice ignored: its room is not one of the game's rooms a match is played in");
        return false;
    }
    if (!is_string(name)) {
        s::rpc_warn("level choice ignored: its name must be a text");
        return false;
    }
    return true;
}

}  // namespace

// Every peer with a menu stores the host's choice; a choice sent by a client changes nothing.
TSL_SCRIPT(__lf_scr_sync_level_choice_) {
    if (!LevelChoiceFits(args)) return 0;
    Value group = args[0], level = args[1], data = args[2], room = args[3], name = args[4];
    TSL_WITH(o::obj_menu) {
        if (!presets::FromServer()) return 0;
        global[g::levelgroup] = group;
        global[g::currentlevel] = level;
        global[g::custom_level_json_str] = data;
        global[g::custom_level_remote_name] = name;
        global[g::gameroom] = room;
        bool custom = Value(global[g::levelgroup]) > 0;
        o::obj_control[v::playingcustom] = custom;
        global[g::loading_custom_level] = custom;
    }
    return 0;
}

TSL_SCRIPT(scr_get_level_name) {
    Value remote = global[g::custom_level_remote_name];
    if (!is_undefined(remote)) return remote;
    Value group = global[g::levelgroup];
    if (group == 0) return Entry(g::mp_levelname);
    if (group == 1) return Entry(g::custom_levelname);
    if (group == 2) return Entry(g::dl_levelname);
    return "???";
}
