// The map and the key: collectibles taken once for good. A taken one is recorded in the meta
// progress and never again in play in its level; taking the map unlocks the next multiplayer
// level, taking a key counts a key for the unlock screens. Each shows its pop-up one step after it
// was taken, and goes in the step after that.
#include "tutorials/collectibles.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kMapSound = 179;
constexpr int kKeySound = 178;
const char* const kMetaFile = "savegames/save.dat";
const char* const kCampaignFile = "savegames/sp_save.dat";

void Achieve(const char* name) {
    if (!b::steam_get_achievement(name)) b::steam_set_achievement(name);
}

// What the map and the key share of their creation: their progress key, and whether an earlier
// visit took them, in every game mode.
void Begin() {
    self[v::key] = s::scr_get_gamestate_key();
    self[v::pl] = -4;
    self[v::found] = tutorials::RecordedIn(global[g::gamestate]) ? 1 : 0;
}

// A taken one goes; otherwise the player at its place is kept for the map's hint, and a car
// played here takes it.
void TakeOrGo(int body) {
    if (self[v::found] != 0) {
        b::instance_destroy();
        return;
    }
    Value p = b::instance_place(self[v::x], self[v::y], o::obj_player);
    self[v::pl] = p;
    if (p != -4 && at(p)[v::playerstate] == 1 && s::player_is_current())
        s::rpc_call(self[v::xstart], self[v::ystart], at(p)[v::playernr], body);
}

// The pop-up comes from the collectible's alarm: one already running is left as it is.
void ArmPopUp() {
    if (self[v::alarm][0] == -1) self[v::alarm][0] = 1;
}

}  // namespace

TSL_EVENT(obj_map, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_map, Create, 0) {
    self[v::rot] = 0;
    self[v::builder] = -4;
    // Not a catalogue part, for the tools that read what they point at.
    self[v::cat] = -1;
    self[v::part] = -1;
    Begin();
}

TSL_EVENT(obj_map, Step, 0) { TakeOrGo(si::__lf_obj_map_step_); }

TSL_EVENT(obj_map, Alarm, 0) {
    b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_paperplane);
    if (b::steam_initialised()) {
        if (global[g::mp_level_locked] > 11) Achieve("THE_BEAST");
        if (global[g::mp_level_locked] == 7) Achieve("NEXT_LEVEL");
    }
}

// "A map?" over a build-phase helicopter hovering over the map, outside the shop.
TSL_EVENT(obj_map, Draw, 64) {
    Value p = self[v::pl];
    if (p == -4 || !b::instance_exists(p)) return;
    auto heli = at(p);
    if (heli[v::shop] != 0 || heli[v::playerstate] != 2) return;
    Value camera = global[g::view_camera][0];
    Value gx = (heli[v::x] - b::camera_get_view_x(camera)) / global[g::ratio];
    Value gy = (heli[v::y] - 96 - b::camera_get_view_y(camera)) / global[g::ratio];
    s::draw_text_outline_ext_a(gx, gy, s::loc("obj_map", "A map?", "A map?"), 3, global[g::shopcol], 1);
}

TSL_EVENT(obj_key, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_key, Create, 0) {
    self[v::cat] = -1;
    self[v::part] = -1;
    Begin();
}

TSL_EVENT(obj_key, Step, 0) { TakeOrGo(si::__lf_obj_key_step_); }

TSL_EVENT(obj_key, Alarm, 0) { b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_keyring); }

TSL_EVENT(obj_key, Draw, 64) {}

// (start x, start y, player) on every peer: the map found by its start unlocks a level, and is
// recorded and saved in both progress files. A repeated call counts again.
TSL_SCRIPT(__lf_obj_map_step_) {
    if (!tutorials::StartAndPlayer(args, "__lf_obj_map_step_")) return 0;
    Value map = s::instance_find_start(o::obj_map.index, args[0], args[1]);
    if (map == -4) return 0;
    TSL_WITH(map) {
        self[v::found] = 1;
        if (!b::audio_is_playing(kMapSound)) b::audio_play_sound(kMapSound, 1, false);
        global[g::mp_level_locked] += 1;
        s::qs_map_replace(global[g::gamestate], self[v::key], 1);
        s::qs_map_replace(global[g::gamestate_sp], self[v::key], 1);
        s::qs_map_replace(global[g::gamestate], "mplevel", global[g::mp_level_locked]);
        s::scr_save_map_json_secure(global[g::gamestate], kMetaFile);
        s::scr_save_map_json_secure(global[g::gamestate_sp], kCampaignFile);
        ArmPopUp();
    }
    return 0;
}

// (start x, start y, player) on every peer: the key found by its start counts a key; the first
// time it is taken it is recorded, saved and weighed for the achievements.
TSL_SCRIPT(__lf_obj_key_step_) {
    if (!tutorials::StartAndPlayer(args, "__lf_obj_key_step_")) return 0;
    Value key = s::instance_find_start(o::obj_key.index, args[0], args[1]);
    if (key == -4) return 0;
    TSL_WITH(key) {
        self[v::found] = 1;
        if (!b::audio_is_playing(kKeySound)) b::audio_play_sound(kKeySound, 1, false);
        global[g::keycount] += 1;
        if (!tutorials::RecordedIn(global[g::gamestate])) {
            s::qs_map_replace(global[g::gamestate], self[v::key], 1);
            s::qs_map_replace(global[g::gamestate], "keys", global[g::keycount]);
            s::scr_save_map_json_secure(global[g::gamestate], kMetaFile);
            if (b::steam_initialised() && global[g::keycount] >= 3) Achieve("KEYMASTER");
            if (b::steam_initialised()) Achieve("KEY");
        }
        ArmPopUp();
    }
    return 0;
}
