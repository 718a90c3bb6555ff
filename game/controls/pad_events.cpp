// Gamepads plugged in or removed while the game runs, as the controller's asynchronous system
// event hands them on: a new pad is set up and the master pad chosen anew, and losing the master
// pad offline asks for the pause menu.
#include "game_code.h"

using namespace tsl;

namespace {

Value EventType(const Value& event) { return b::ds_map_find_value(event, "event_type"); }
Value PadIndex(const Value& event) { return b::ds_map_find_value(event, "pad_index"); }

// The modes and screens in which a pad change matters. The flags are read where they lie: the
// start-up that sets them may not have run when the first pad event arrives.
bool PadChangesMatter() {
    if (static_cast<bool>(global[g::leveledit].Peek())) return true;
    if (static_cast<bool>(global[g::freeride].Peek())) return true;
    if (Value(global[g::gamemode].Peek()) == "sp_campaign") return true;
    return b::instance_exists(o::obj_menu) || b::instance_exists(o::obj_unlock_menu) ||
           b::instance_exists(o::obj_shop_customiser) || b::instance_exists(o::obj_crate_customiser);
}

}  // namespace

TSL_SCRIPT(scr_pad_lost_sp) {
    if (!PadChangesMatter()) return 0;
    Value event = self[v::async_load];
    Value type = EventType(event);
    Value pad = PadIndex(event);
    b::show_debug_message(Value("Event = ") + b::string(type));
    b::show_debug_message(Value("Pad = ") + b::string(pad));
    if (type == "gamepad discovered") {
        b::gamepad_set_axis_deadzone(pad, 0.5);
        b::gamepad_set_button_threshold(pad, 0.1);
        global[g::masterpad_set] = 0;
    }
    if (type == "gamepad lost" && !static_cast<bool>(global[g::g_rpc_net_is_active])) {
        if (pad == global[g::masterpad]) {
            if (!b::instance_exists(o::obj_menu)) self[v::quiting] = 1;
            if (global[g::os_type] != 21) self[v::gamepad_lost] = 1;
        }
        global[g::masterpad_set] = 0;
        b::show_debug_message("mp_lost in pad lost");
    }
    return 0;
}

TSL_SCRIPT(scr_pad_change_sp) {
    Value event = self[v::async_load];
    Value type = EventType(event);
    Value pad = PadIndex(event);
    if (type == "gamepad discovered")
        b::show_debug_message(Value("New Gamepad [") + b::string(pad) + Value("] - ") + b::gamepad_get_description(pad));
    else if (type == "gamepad lost")
        b::show_debug_message(Value("Destroying controller: ") + b::gamepad_get_description(pad) + Value(" in slot ") +
                              b::string(pad));
    return 0;
}

// The controller's asynchronous system event: gamepad connections, then their debug lines.
TSL_EVENT(obj_control, Other, 75) {
    s::scr_pad_lost_sp();
    s::scr_pad_change_sp();
}
