// The join point of a match room: a key or a gamepad button that belongs to nobody asks the
// server for the first free player slot, and the server's answer creates the same player on every
// peer. Peers enter the party set-up room each on its own last start call, so a player on a peer
// already there may join before another peer's join point exists: a request or an answer that
// comes while this peer is still on its way in is kept and taken there. Gamepads plugged in are
// set up here; one pulled out offline takes its player with it.
#include <cmath>

#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kKeyboard = 69;
constexpr int kNoDevice = 70;
constexpr int kLastPadPolled = 11;

bool IsNumber(const Value& a) {
    return is_int32(a) || is_int64(a) || (is_real(a) && std::isfinite(a.Real()));
}

bool IsWhole(const Value& a) { return IsNumber(a) && std::trunc(a.Real()) == a.Real(); }

// The checks a received join call passes before any table is indexed by what it carries: a peer
// naming slot 7 or device 200 would otherwise write past the slot and pad tables.
bool JoinArgs(const Args& args, int count, const char* body) {
    bool ok = args.Count() >= count;
    for (int k = 0; ok && k < count; ++k) ok = IsNumber(args.Peek(k));
    if (ok) {
        Value slot = args.Peek(0), device = args.Peek(1);
        ok = IsWhole(slot) && slot >= 0 && slot <= 3 && IsWhole(device) &&
             ((device >= 0 && device <= kLastPadPolled) || device == kKeyboard);
    }
    if (!ok) s::rpc_warn(Value(body) + ": ignored a call that names no player slot and input device");
    return ok;
}

// Whether this peer is on its way into the set-up room, its join point not made yet.
bool Entering() {
    return static_cast<bool>(Value(global[g::joins_entering].Peek())) && !b::instance_exists(o::obj_players_spawn);
}

// Keeps a join for the join point this peer is about to have: the body's row, the slot, the device
// and the user the join is for.
void KeepEarly(int body, const Value& slot, const Value& device, const Value& user) {
    Value early = global[g::joins_early].Peek();
    if (!is_array(early)) early = b::array_create(0);
    early[early.Length()] = Value::Array(body, slot, device, user);
    global[g::joins_early] = early;
}

bool SlotFree(int j) {
    return self[v::conpad][j] == kNoDevice && global[g::player][j] == -4;
}

// Asks for the first free slot for the device; with every slot taken the press is dropped.
void AskForSlot(int device) {
    for (int j = 0; j < 4; ++j) {
        if (!SlotFree(j)) continue;
        s::rpc_call(j, device, si::__lf_obj_players_spawn_step_ask_server);
        return;
    }
}

struct VipStart {
    ObjectId marker;
    ObjectId body;
};

const VipStart kVipStarts[4] = {
    {o::obj_vipstart1, o::obj_cardummy_vip_0},
    {o::obj_vipstart2, o::obj_cardummy_vip_01},
    {o::obj_vipstart3, o::obj_cardummy_vip_02},
    {o::obj_vipstart4, o::obj_cardummy_vip_03},
};

// The slot's VIP car body at its VIP start. A room without that start has no place for the body,
// so the player comes without one rather than the join failing on a marker nobody placed.
void CreateVipBody(int slot) {
    const VipStart& vip = kVipStarts[slot];
    if (!b::instance_exists(vip.marker)) return;
    b::instance_create_layer(vip.marker[v::x], vip.marker[v::y], "foreground", vip.body);
    // The last slot's body removes itself at once, so it takes no place among the bodies in play.
    if (slot < 3) global[g::vipsinplay] += 1;
}

}  // namespace

TSL_EVENT(obj_players_spawn, PreCreate, 0) { b::event_inherited(); }

namespace {

// Whether the user already plays a player on that device here: a second press of the device that
// crossed the first one's answer.
bool AlreadyPlays(const Value& asker, const Value& device) {
    for (int k = 0; k < 4; ++k) {
        if (global[g::player][k] == -4) continue;
        if (global[g::playeruid][k] == asker && global[g::playerpad][k] == device) return true;
    }
    return false;
}

// The server grants the slot asked for, while it is free here, to the user who asked. The asker
// chose it from the players it had heard of: one taken meanwhile (another peer's player, whose
// join had not reached the asker yet) is no refusal, and the first free slot is granted instead,
// so that the press joins; a device whose user already plays with it gets nothing more.
void Grant(const Value& slot, const Value& device, const Value& asker) {
    TSL_WITH(o::obj_players_spawn) {
        if (!Value(global[g::g_rpc_net_is_server])) continue;
        Value granted = slot;
        if (global[g::player][slot] != -4) {
            if (AlreadyPlays(asker, device)) continue;
            granted = -1;
            for (int j = 0; j < 4 && granted < 0; ++j)
                if (global[g::player][j] == -4) granted = j;
            if (granted < 0) continue;
        }
        s::rpc_call(granted, device, asker, si::__lf_obj_players_spawn_step_ask_server_tell_everyone);
    }
}

// The granted player, the same on every peer; only the peer that asked binds the device.
void Create(int slot, const Value& device, const Value& owner) {
    TSL_WITH(o::obj_players_spawn) {
        bool online = static_cast<bool>(global[g::g_rpc_net_is_active]);
        if (!online || owner == global[g::g_rpc_net_local_uid]) {
            self[v::conpad][slot] = device;
            if (device != kKeyboard) self[v::in_use][device] = 1;
            else self[v::kb_in_use] = 1;
        }
        global[g::playerpad][slot] = device;
        global[g::playeruid][slot] = owner;
        if (online) global[g::playername][slot] = s::rpc_user_get_name(owner);
        Value created = b::instance_create_layer(self[v::px][slot], self[v::py][slot], "instances", o::obj_player);
        global[g::player][slot] = created;
        TSL_WITH(created) {
            s::scr_init_player(global[g::playerpad][slot], global[g::tankgame] ? 1 : 0, slot);
            CreateVipBody(slot);
        }
        b::audio_play_sound(142, 1, false);
        b::audio_play_sound(51, 1, false);
        global[g::playercount] += 1;
        if (global[g::tankgame] && global[g::playercount] > 1 && self[v::startbattle] == 0) self[v::startbattle] = 1;
    }
}

// The joins kept on the way in, in the order they came, now that the join point is here.
void TakeEarly() {
    Value early = global[g::joins_early].Peek();
    global[g::joins_early] = Value();
    if (!is_array(early)) return;
    for (int32_t i = 0; i < early.Length(); ++i) {
        Value join = early.Peek(i);
        if (Value(join.Peek(0)).Int() == si::__lf_obj_players_spawn_step_ask_server)
            Grant(join.Peek(1), join.Peek(2), join.Peek(3));
        else
            Create(Value(join.Peek(1)).Int(), join.Peek(2), join.Peek(3));
    }
}

}  // namespace

TSL_EVENT(obj_players_spawn, Create, 0) {
    // The joins that came on the way in are taken at the first step, once the room is made.
    global[g::joins_entering] = 0;
    // Every slot's player is made at its start marker. A room that lacks one (a user's level may)
    // has nowhere to put that player: it gets no join point at all, and the joins kept for it go.
    const ObjectId starts[4] = {o::obj_start1, o::obj_start2, o::obj_start3, o::obj_start4};
    const char* const names[4] = {"obj_start1", "obj_start2", "obj_start3", "obj_start4"};
    for (int k = 0; k < 4; ++k) {
        if (b::instance_exists(starts[k])) continue;
        b::show_debug_message(Value("obj_players_spawn: the room has no ") + names[k] + ", so nobody joins here");
        global[g::joins_early] = Value();
        b::instance_destroy();
        return;
    }
    // The room's players are those who join at this point, each counted by his join: a count the
    // menus left (the players the add-players screen added) would be counted a second time, and
    // the start platform would wait for cars that never come.
    global[g::playercount] = 0;
    for (int k = 0; k < 4; ++k)
        if (global[g::player][k] != -4 && b::instance_exists(global[g::player][k])) global[g::playercount] += 1;
    self[v::alertcol] = global[g::shopcol];
    if (global[g::os_type] == 21) self[v::alarm][0] = global[g::room_speed] * 2;
    self[v::spawning] = 1;
    for (int k = 0; k < 4; ++k) {
        self[v::px][k] = starts[k][v::x];
        self[v::py][k] = starts[k][v::y];
    }
    self[v::startbattle] = 0;
    for (int k = 0; k < 4; ++k) self[v::conpad][k] = kNoDevice;
    self[v::in_use] = b::array_create(15, 0);
    self[v::kb_in_use] = 0;
    self[v::lostplayers] = 0;
    self[v::gpcount] = 0;
    self[v::gpnum] = b::gamepad_get_device_count();
    for (Value i = 0; i < self[v::gpnum]; ++i)
        if (b::gamepad_is_connected(i)) self[v::gpcount] += 1;
}

// Every device pressed this step asks for a slot; offline the answer comes inside the call, so a
// second device in the same step finds the next slot. The presses of a page over the room (the
// pause page) are the page's and join nobody: those made on it, the one that closes it (the join
// point, made with its room, steps before the page) and the one that opens it (the controller,
// which makes the page, steps before the join point). Escape joined the keyboard as it opened the
// pause page.
TSL_EVENT(obj_players_spawn, Step, 0) {
    TakeEarly();
    if (b::instance_exists(o::obj_menu)) return;
    if (global[g::os_type] != 21 && !Value(self[v::kb_in_use]) && b::keyboard_check_pressed(1)) AskForSlot(kKeyboard);
    for (int i = 0; i <= kLastPadPolled; ++i) {
        if (!b::gamepad_is_connected(i)) continue;
        if (self[v::in_use][i]) continue;
        if (!s::gamepad_button_check_any_button(i)) continue;
        AskForSlot(i);
    }
}

TSL_EVENT(obj_players_spawn, Other, 75) {
    Value event = self[v::async_load];
    Value type = b::ds_map_find_value(event, "event_type");
    Value index = b::ds_map_find_value(event, "pad_index");
    b::show_debug_message(Value("Event = ") + b::string(type));
    b::show_debug_message(Value("Pad = ") + b::string(index));
    if (type == "gamepad discovered") {
        self[v::pad] = index;
        b::gamepad_set_axis_deadzone(self[v::pad], 0.5);
        b::gamepad_set_button_threshold(self[v::pad], 0.1);
        self[v::gpcount] += 1;
        return;
    }
    // Online a pulled pad keeps its player: the match goes on with the slot as it was.
    if (type != "gamepad lost" || global[g::g_rpc_net_is_active]) return;
    self[v::pad] = index;
    self[v::gpcount] -= 1;
    self[v::in_use][self[v::pad]] = 0;
    for (int j = 0; j < 4; ++j) {
        if (self[v::conpad][j] != self[v::pad]) continue;
        self[v::conpad][j] = kNoDevice;
        global[g::playerpad][j] = kNoDevice;
        if (b::instance_exists(global[g::player][j])) {
            TSL_WITH(global[g::player][j]) {
                b::instance_destroy();
                global[g::playercount] -= 1;
            }
        }
        if (global[g::playercount] <= 1 && self[v::startbattle] == 1) self[v::startbattle] = 0;
        global[g::player][j] = -4;
        break;
    }
}

TSL_EVENT(obj_players_spawn, Other, 5) { b::instance_destroy(); }
TSL_EVENT(obj_players_spawn, Other, 3) { b::instance_destroy(); }

// The join request, run by the server (offline the game is its own server): a slot still free
// there is granted to the sender with the device it named.
TSL_SCRIPT(__lf_obj_players_spawn_step_ask_server) {
    if (!JoinArgs(args, 2, "__lf_obj_players_spawn_step_ask_server")) return 0;
    Value slot = args[0], device = args[1];
    if (Entering()) {
        if (Value(global[g::g_rpc_net_is_server]))
            KeepEarly(si::__lf_obj_players_spawn_step_ask_server, slot, device, global[g::g_rpc_sender]);
        return 0;
    }
    Grant(slot, device, global[g::g_rpc_sender]);
    return 0;
}

// The server's answer: every peer creates the same player at the slot's start; only the peer that
// asked binds the device.
TSL_SCRIPT(__lf_obj_players_spawn_step_ask_server_tell_everyone) {
    const char* name = "__lf_obj_players_spawn_step_ask_server_tell_everyone";
    if (!JoinArgs(args, 3, name)) return 0;
    const bool online = static_cast<bool>(global[g::g_rpc_net_is_active]);
    if (online && global[g::g_rpc_sender] != global[g::g_rpc_net_server_uid]) return 0;
    if (Entering()) {
        KeepEarly(si::__lf_obj_players_spawn_step_ask_server_tell_everyone, args[0], args[1], args[2]);
        return 0;
    }
    Create(args[0].Int(), args[1], args[2]);
    return 0;
}
