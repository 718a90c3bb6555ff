// Where input comes from: the devices the local players use, the master pad that drives the
// menus, the console's controller-style check and the hand-over of player 0 to a pad.
#include "game_code.h"

using namespace tsl;

namespace {

bool IsConsole() { return global[g::os_type] == 21; }

// Both limits are strict and either direction counts: a reading of -0.8 has moved, one of exactly
// 0.75 has not.
bool StickMoved(const Value& slot, int axis) {
    Value value = b::gamepad_axis_value(slot, axis);
    return value > 0.75 || value < -0.75;
}

// True only in the step the button goes down, so a button that is merely held does not claim a
// pad.
bool Pressed(const Value& slot, const Value& button) { return static_cast<bool>(b::gamepad_button_check_pressed(slot, button)); }

// The match is on the exact description text, so any other wording counts as an unsupported style.
// Both the console's fourth face button test and scr_switch_ensure_handheld depend on it.
bool IsConsoleStyle(const Value& description) {
    return description == "Pro Controller" || description == "Joy-Con" || description == "Handheld";
}

}  // namespace

// Leaves its answer in inputdevice, and the return value is 0 whatever was found. Players who are
// not local are skipped, since their devices say nothing about the prompts or input needed here.
TSL_SCRIPT(scr_check_player_devices) {
    bool keyboard = false, pad = false;
    for (Value p = 0; p < global[g::playercount]; ++p) {
        if (!s::player_is_local(p)) continue;
        // Only the first key layout counts as the keyboard here: a player on device 70 counts
        // as a pad user (see polling.cpp for what 70 means elsewhere).
        if (global[g::playerpad][p] == 69) keyboard = true;
        else pad = true;
    }
    // 2 means keyboard and pad together, 0 pads only, 1 everything else, which includes having no
    // local player at all. Two local players on 69 and 3 give 2; a single one on 3 gives 0.
    global[g::inputdevice] = keyboard && pad ? 2 : pad ? 0 : 1;
    return 0;
}

// Keeps a master that is already set until its pad disconnects, and otherwise looks for a device
// in use. The outcome is in the globals, as every path returns 0. After a loss the search waits
// for the next call.
TSL_SCRIPT(scr_check_masterpad) {
    if (global[g::masterpad_set] != 0) {
        // 69 is the keyboard and not a pad slot, so it has to leave before the connection test,
        // which would otherwise drop it.
        if (global[g::masterpad] == 69) return 0;
        if (b::gamepad_is_connected(global[g::masterpad])) return 0;
        global[g::masterpad] = 0;
        global[g::masterpad_set] = 0;
        global[g::master_player] = 0;
        b::show_debug_message("mp_lost in checkmp");
        return 0;
    }
    if (!IsConsole()) {
        for (int slot = 0; slot < 10; ++slot) {
            Value s = slot;
            bool used = b::gamepad_is_connected(s) &&
                        (StickMoved(s, 32786) || StickMoved(s, 32788) || Pressed(s, 32782) || Pressed(s, 32781) ||
                         Pressed(s, global[g::gp_key_a]));
            if (used) {
                global[g::masterpad] = slot;
                global[g::masterpad_set] = 1;
                b::gamepad_set_axis_deadzone(s, 0.5);
                b::gamepad_set_button_threshold(s, 0.1);
                return 0;
            }
            if (global[g::playercount] == 1 && global[g::playerpad][0] == 69) {
                global[g::masterpad] = 69;
                global[g::masterpad_set] = 1;
                global[g::master_player] = 0;
                return 0;
            }
        }
        return 0;
    }
    // The console accepts more controls as a sign of use than the search above: both axes of both
    // sticks, all four d-pad directions and further face buttons.
    for (int slot = 0; slot < 10; ++slot) {
        Value s = slot;
        if (!b::gamepad_is_connected(s)) continue;
        Value description = b::gamepad_get_description(s);
        // Only the fourth face button asks for a supported controller style.
        bool used = StickMoved(s, 32786) || StickMoved(s, 32785) || StickMoved(s, 32788) || StickMoved(s, 32787) ||
                    Pressed(s, 32782) || Pressed(s, 32781) || Pressed(s, 32783) || Pressed(s, 32784) ||
                    Pressed(s, global[g::gp_key_a]) || Pressed(s, global[g::gp_key_b]) || Pressed(s, 32771) ||
                    (IsConsoleStyle(description) && Pressed(s, 32772));
        if (!used) continue;
        global[g::masterpad] = slot;
        global[g::masterpad_set] = 1;
        self[v::gamepad_lost] = 0;
        // Only in these modes does player 0 follow the master pad; in the others playerpad is left
        // as it was.
        if (global[g::gamemode] == "sp_campaign" || global[g::freeride] || global[g::leveledit])
            global[g::playerpad][0] = slot;
        b::show_debug_message(Value("masterpad (re)set: type: ") + b::string(description) + Value(" slot: ") +
                              b::string(s));
        return 0;
    }
    return 0;
}

TSL_SCRIPT(scr_switch_ensure_handheld) {
    Value description = b::gamepad_get_description(global[g::masterpad]);
    if (IsConsoleStyle(description)) return 0;
    // Dropping the master also limits the dialog to one showing: later calls find the flag at 0
    // and skip this block until scr_check_masterpad sets a master again.
    if (global[g::masterpad_set] == 1) {
        global[g::masterpad_set] = 0;
        b::show_debug_message("mp_lost in ensure hh");
        b::switch_controller_set_supported_styles(7);
        b::switch_controller_set_handheld_activation_mode(0);
        b::switch_controller_support_set_defaults();
        b::switch_controller_support_set_singleplayer_only(1);
        b::switch_controller_support_show();
    }
    return 0;
}

// Acts only while player 0 or the master is on the keyboard; once both hold a pad slot, presses on
// other pads change nothing here.
TSL_SCRIPT(scr_check_controller) {
    if (IsConsole()) return 0;
    if (global[g::playerpad][0] != 69 && global[g::masterpad] != 69) return 0;
    for (int slot = 0; slot < 12; ++slot) {
        Value s = slot;
        // The stick counts in the positive direction only: 0.6 on axis 32785 takes over, -0.6 does
        // not.
        if (Pressed(s, global[g::gp_key_a]) || b::gamepad_axis_value(s, 32785) > 0.5) {
            global[g::playerpad][0] = slot;
            global[g::masterpad] = slot;
            self[v::temppad] = 1;
            return 0;
        }
    }
    return 0;
}
