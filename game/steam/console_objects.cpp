// The console's user-account object, which has a user account chosen and opened before the
// language or the online service is used, and its controller object, which sets the pads up once
// and keeps the menu pointer on a connected pad, told what kind of controller it is. Off the
// console the user-account object removes itself at once, so neither ever acts there.
#include "game_code.h"

using namespace tsl;

namespace {

bool Console() { return global[g::os_type] == 21; }

constexpr int kPadSlots = 8;

void PointerPad(const Value& pad) { o::obj_menu_mouse[v::pad] = pad; }

// The kind codes of the controllers the console names; any other description has none.
bool KindOf(const Value& description, Value* kind) {
    struct Kind {
        const char* name;
        int code;
    };
    static const Kind kKinds[] = {
        {"Handheld", 1}, {"Joy-Con (L)", 8}, {"Joy-Con (R)", 16}, {"Pro Controller", 2}, {"Joy-Con", 4},
    };
    if (!is_string(description)) return false;
    for (const Kind& k : kKinds) {
        if (description == Value(k.name)) {
            *kind = k.code;
            return true;
        }
    }
    return false;
}

void PadDiscovered(const Value& slot) {
    Value description = b::gamepad_get_description(slot);
    b::show_debug_message(Value("New Gamepad [") + b::string(slot) + Value("] - ") + b::string(description));
    // Every connected slot is taken in turn, so the highest one stays (the watchdog takes the lowest).
    for (int i = 0; i < kPadSlots; ++i)
        if (b::gamepad_is_connected(i)) PointerPad(i);
    if (Value(o::obj_menu_mouse[v::pad]) != slot) return;
    Value kind;
    if (!KindOf(description, &kind)) return;
    o::obj_menu_mouse[v::mType] = kind;
    if (kind == 4) {
        o::obj_menu_mouse[v::mJoyCons][0] = b::switch_controller_joycon_left_connected(slot);
        o::obj_menu_mouse[v::mJoyCons][1] = b::switch_controller_joycon_right_connected(slot);
    }
}

void PadLost(const Value& slot) {
    Value description = b::gamepad_get_description(slot);
    b::show_debug_message(Value("Destroying controller: ") + b::string(description) + Value(" in slot ") + b::string(slot));
    if (Value(o::obj_menu_mouse[v::pad]) == slot) o::obj_menu_mouse[v::mState] = 2;
}

}  // namespace

TSL_EVENT(obj_switch_user_control, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_switch_user_control, Create, 0) {
    if (!Console()) {
        b::instance_destroy();
        return;
    }
    global[g::switch_my_account_id] = -1;
    global[g::switch_my_nickname] = "";
}

// Asks for an account every step until the player picks one. An account already open counts as
// no choice: the picker is not shown and the object goes on waiting with account -1.
TSL_EVENT(obj_switch_user_control, Step, 0) {
    if (!Console()) return;
    Value account = -1;
    if (is_undefined(s::scr_switch_find_first_open_account())) account = b::switch_accounts_select_account(1, 0, 0);
    global[g::switch_my_account_id] = account;
    global[g::switch_my_nickname] = b::switch_accounts_get_nickname(account);
    global[g::g_rpc_net_local_name] = global[g::switch_my_nickname];
    b::switch_accounts_open_user(account);
    if (account == -1) return;
    b::show_debug_message(Value("switch_accounts_select_account ->") + b::string(account));
    b::instance_create_layer(self[v::x], self[v::y], self[v::layer], o::obj_joycon_control);
    b::instance_destroy();
}

// The language is loaded once an account is open: its settings belong to the account.
TSL_EVENT(obj_switch_user_control, Destroy, 0) {
    if (!Console()) return;
    if (!is_undefined(s::scr_switch_find_first_open_account())) {
        s::loc_init();
        s::loc_check();
        if (b::instance_exists(o::obj_menu_mouse)) o::obj_menu_mouse[v::locchecked] = 1;
        b::show_debug_message("loc_checked");
    }
    b::show_debug_message("user control destroyed");
    b::show_debug_message(Value("switch_accounts_select_account ->") + b::string(global[g::switch_my_account_id]));
}

TSL_EVENT(obj_joycon_control, PreCreate, 0) { b::event_inherited(); }

// Styles 7 are handheld, Pro Controller and Joy-Con pairs (the kind codes 1, 2 and 4).
TSL_EVENT(obj_joycon_control, Create, 0) {
    b::switch_controller_set_supported_styles(7);
    b::switch_controller_joycon_set_holdtype(1);
    b::switch_controller_set_handheld_activation_mode(2);
    b::switch_controller_support_set_defaults();
    b::switch_controller_support_set_singleplayer_only(1);
    b::switch_controller_support_show();
}

// The pointer's pad, once gone, is replaced by the lowest connected slot.
TSL_EVENT(obj_joycon_control, Step, 0) {
    if (!b::instance_exists(o::obj_menu_mouse)) return;
    Value pad = o::obj_menu_mouse[v::pad];
    if (pad >= 0 && b::gamepad_is_connected(pad)) return;
    for (int i = 0; i < kPadSlots; ++i) {
        if (b::gamepad_is_connected(i)) {
            PointerPad(i);
            return;
        }
    }
}

// Pads found and lost.
TSL_EVENT(obj_joycon_control, Other, 75) {
    if (!b::instance_exists(o::obj_menu_mouse)) return;
    Value event = self[v::async_load];
    Value type = b::ds_map_find_value(event, "event_type");
    if (!is_string(type)) return;
    Value slot = b::ds_map_find_value(event, "pad_index");
    if (type == "gamepad discovered") PadDiscovered(slot);
    else if (type == "gamepad lost") PadLost(slot);
}
