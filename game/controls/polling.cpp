// Reading a player's controls: actions held, pressed or released, the four stick axes, and whether
// a player is played on this machine and has a device.
//
// Device 70: the input layer's device summary (scr_check_player_devices) counts it as a second
// keyboard layout that is not the keyboard, so a player on it counts as a pad user there. Polling
// takes 70 as no device at all: every action reads false and every axis 0, before any input
// builtin is asked. Both readings are kept as they are: the summary only chooses which prompts
// the HUD shows, and a seat without a device must never act.
#include "controls/spent_controls.h"
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kKeyboard = 69;
constexpr int kNoDevice = 70;

// The binding globals of one action; a side without a row is left at -1.
struct ActionRow {
    int key1 = -1;
    int key2 = -1;
    int mouse = -1;
    int pad = -1;
};

// The actions by their number: keyboard keys, mouse button, gamepad binding (variable ids).
ActionRow RowOf(int action) {
    ActionRow r;
    switch (action) {
        case 0: r = {g::kb_key_tankshoot.id, -1, g::m_btn_tankshoot.id, g::gp_key_tankshoot.id}; break;
        case 1: r = {g::kb_key_votebuild.id, -1, g::m_btn_vote_build.id, g::gp_key_votebuild.id}; break;
        case 2: r = {g::kb_key_voteretry.id, -1, g::m_btn_vote_retry.id, g::gp_key_voteretry.id}; break;
        case 4: r = {g::kb_key_start1.id, g::kb_key_start2.id, g::m_btn_start.id, g::gp_key_confirm.id}; break;
        case 5: r = {g::kb_key_quit.id, -1, -1, -1}; break;  // its pad side is fixed, see below
        case 6: r = {g::kb_key_replay.id, -1, -1, g::gp_key_replay.id}; break;
        case 7: r = {g::kb_key_place.id, -1, g::m_btn_place.id, g::gp_key_place.id}; break;
        case 8: r = {g::kb_key_flip.id, -1, g::m_btn_flip.id, g::gp_key_flip.id}; break;
        case 9: r = {g::kb_key_rotate.id, -1, g::m_btn_rotate.id, g::gp_key_rotate.id}; break;
        case 10: r = {g::kb_key_copterdone.id, -1, -1, g::gp_key_copterdone.id}; break;
        case 11: r = {g::kb_key_jump.id, -1, -1, g::gp_key_jump.id}; break;
        case 12: r = {g::kb_key_cardone.id, -1, -1, g::gp_key_cardone.id}; break;
        case 13: r = {g::kb_key_carreverse.id, -1, -1, g::gp_key_carreverse.id}; break;
        case 14: r = {g::kb_key_selfdestruct.id, -1, -1, g::gp_key_selfdestruct.id}; break;
        case 15: r = {g::kb_key_carinout.id, -1, -1, g::gp_key_carinout.id}; break;
        case 16: r = {g::kb_key_shopinout.id, -1, -1, g::gp_key_shopinout.id}; break;
        case 17: r = {g::kb_key_confirm.id, -1, g::m_btn_confirm.id, g::gp_key_confirm.id}; break;
        case 18: r = {g::kb_key_shopinout.id, -1, -1, g::gp_key_shopinout.id}; break;
        case 19: r = {g::kb_key_shopswitch.id, -1, g::m_btn_shopswitch.id, g::gp_key_shopswitch.id}; break;
        case 20: r = {-1, -1, g::m_btn_shopscrolldir.id, -1}; break;
        case 21: r = {g::kb_key_zoom.id, -1, -1, g::gp_key_zoom.id}; break;
        case 22: r = {-1, -1, -1, g::gp_key_select_prev.id}; break;
        case 23: r = {-1, -1, -1, g::gp_key_select_next.id}; break;
        default: break;
    }
    return r;
}

bool HasKeyboardRow(const ActionRow& r) { return r.key1 >= 0 || r.mouse >= 0; }

Value Binding(int id) { return id < 0 ? Value(0) : Value(global[GlobalId{id}]); }

bool IsConsole() { return global[g::os_type] == 21; }

// While online play runs, a player whose machine is another one reads nothing here.
bool IsRemote(const Value& player) {
    if (!static_cast<bool>(global[g::g_rpc_net_is_active])) return false;
    return global[g::playeruid][player] != global[g::g_rpc_net_local_uid];
}

// One key or mouse button in the asked state; an unbound 0 never counts, although the runtime
// reads key 0 and button 0 as held while nothing is. A spent one reads up.
bool KeyPart(const Value& code, int mode, bool mouse) {
    Value down;
    if (mouse) {
        down = mode == 1 ? b::mouse_check_button_pressed(code)
             : mode == -1 ? b::mouse_check_button_released(code)
                          : b::mouse_check_button(code);
    } else {
        down = mode == 1 ? b::keyboard_check_pressed(code)
             : mode == -1 ? b::keyboard_check_released(code)
                          : b::keyboard_check(Value((double)code.Int64()));
    }
    if (!static_cast<bool>(down) || code == 0) return false;
    return mouse ? !controls::MouseSpent(code) : !controls::KeySpent(code);
}

// A spent pad button reads up.
Value PadCheck(const Value& device, const Value& button, int mode) {
    Value on = mode == 1 ? b::gamepad_button_check_pressed(device, button)
             : mode == -1 ? b::gamepad_button_check_released(device, button)
                          : b::gamepad_button_check(device, button);
    if (static_cast<bool>(on) && controls::PadSpent(device, button)) return 0;
    return on;
}

// The binding globals of the four axes: keys for +1 and -1, the stick, the d-pad for +1 and -1.
struct AxisRow {
    GlobalId plusKey, minusKey, stick;
    int plusPad, minusPad;
};

const AxisRow kAxes[4] = {
    {g::kb_key_right, g::kb_key_left, g::gp_axis_movehor, g::gp_key_right.id, g::gp_key_left.id},
    {g::kb_key_down, g::kb_key_up, g::gp_axis_movevert, g::gp_key_down.id, g::gp_key_up.id},
    {g::kb_key_uiright, g::kb_key_uileft, g::gp_axis_uihor, -1, -1},
    {g::kb_key_uidown, g::kb_key_uiup, g::gp_axis_uivert, -1, -1},
};

}  // namespace

TSL_SCRIPT(player_poll_button) {
    Value player = args[0];
    Value actionArg = args[1];
    int mode = args[2].Int();
    if (IsRemote(player)) return 0;
    Value device = global[g::playerpad][player];
    if (device == kNoDevice) return 0;
    bool inRange = actionArg.IsReal() && actionArg.Real() >= 0 && actionArg.Real() <= 23;
    int action = inRange ? (int)actionArg.Real() : -1;
    if (inRange && actionArg != action) action = -1;
    ActionRow row = RowOf(action);

    if (!IsConsole() && device == kKeyboard && !static_cast<bool>(global[g::typing])) {
        if (!HasKeyboardRow(row)) return 0;
        Value key1 = Binding(row.key1), key2 = Binding(row.key2), mouse = Binding(row.mouse);
        bool on = KeyPart(key1, mode, false) || KeyPart(key2, mode, false) || KeyPart(mouse, mode, true);
        return on ? 1 : 0;
    }

    Value binding = 0;
    if (action == 5) {
        binding = IsConsole() ? Value::Array(32777, 32778) : Value(32777);
    } else {
        if (row.pad < 0) return 0;
        binding = Binding(row.pad);
    }
    if (is_array(binding)) {
        for (int32_t i = binding.Length() - 1; i >= 0; --i) {
            Value button = binding.Peek(i);
            if (PadCheck(device, button, mode) && button != 0) return 1;
        }
        return 0;
    }
    if (binding == 0) return 0;
    return PadCheck(device, binding, mode);
}

TSL_SCRIPT(player_check) { return s::player_poll_button(args[0], args[1], 0); }
TSL_SCRIPT(player_pressed) { return s::player_poll_button(args[0], args[1], 1); }
TSL_SCRIPT(player_released) { return s::player_poll_button(args[0], args[1], -1); }

// (player, axis[, fresh]): the axis from -1 to 1. With `fresh` a key, d-pad button or stick that is
// spent reads centred, as the action readings read a spent control up: play takes the drive axis
// as it stands, but the campaign's start asks whether the drive was held on from the run before.
TSL_SCRIPT(player_poll_axis) {
    Value player = args[0];
    Value axisArg = args[1];
    const bool fresh = args.Count() > 2 && static_cast<bool>(args[2]);
    if (IsRemote(player)) return 0;
    Value device = global[g::playerpad][player];
    if (device == kNoDevice) return 0;
    int axis = -1;
    for (int a = 0; a < 4; ++a)
        if (axisArg == a) axis = a;
    if (!IsConsole() && device == kKeyboard) {
        if (axis < 0) return 0;
        const AxisRow& r = kAxes[axis];
        auto held = [&](GlobalId binding) {
            Value key = Value((double)Value(global[binding]).Int64());
            return static_cast<bool>(b::keyboard_check(key)) && !(fresh && controls::KeySpent(key)) ? 1 : 0;
        };
        return held(r.plusKey) - held(r.minusKey);
    }
    Value stick = axis < 0 ? Value(0) : Value(global[kAxes[axis].stick]);
    Value pad = 0;
    if (axis == 0 || axis == 1) {
        const AxisRow& r = kAxes[axis];
        auto held = [&](int binding) {
            Value button = global[GlobalId{binding}];
            return static_cast<bool>(b::gamepad_button_check(device, button)) &&
                           !(fresh && controls::PadSpent(device, button))
                       ? 1
                       : 0;
        };
        pad = held(r.plusPad) - held(r.minusPad);
    }
    if (fresh && controls::PadSpent(device, stick)) return pad;
    return b::gamepad_axis_value(device, stick) + pad;
}

TSL_SCRIPT(player_lx) { return s::player_poll_axis(args[0], 0); }
TSL_SCRIPT(player_ly) { return s::player_poll_axis(args[0], 1); }
TSL_SCRIPT(player_rx) { return s::player_poll_axis(args[0], 2); }
TSL_SCRIPT(player_ry) { return s::player_poll_axis(args[0], 3); }

TSL_SCRIPT(player_rx_switch) {
    Value device = global[g::playerpad][args[0]];
    Value result = 0;
    if (b::gamepad_button_check(device, global[g::gp_key_select_prev])) result = 1;
    if (b::gamepad_button_check(device, global[g::gp_key_select_next])) result = -1;
    return result;
}

TSL_SCRIPT(player_is_local) {
    Value player = args[0];
    if (!static_cast<bool>(global[g::g_rpc_net_is_active])) return 1;
    if (player < 0) return 1;
    return global[g::playeruid][player] == global[g::g_rpc_net_local_uid] ? 1 : 0;
}

TSL_SCRIPT(player_is_remote) {
    Value player = args[0];
    if (!static_cast<bool>(global[g::g_rpc_net_is_active])) return 0;
    return global[g::playeruid][player] != global[g::g_rpc_net_local_uid] ? 1 : 0;
}

TSL_SCRIPT(player_is_current) {
    if (b::instance_number(o::obj_control) < 1) return 1;
    Value control = b::instance_find(o::obj_control, 0);
    if (at(control)[v::race]) return s::player_is_local(at(control)[v::ffa_pl]);
    if (at(control)[v::build]) return s::player_is_local(0);
    return 0;
}

TSL_SCRIPT(player_is_device_connected) {
    Value device = global[g::playerpad][args[0]];
    if (device == kNoDevice) return 0;
    if (device == kKeyboard) return IsConsole() ? 0 : 1;
    if (global[g::g_rpc_net_is_active]) return 1;
    return b::gamepad_is_connected(device);
}
