// The inventory cursor of a player's HUD panel: moves between the slots, takes up the part in the
// selected slot for the placer, and tells the destructible objects whether the saw is in hand.
// Moves and take-ups reach every peer as remote calls; their bodies are in inv_bodies.cpp.
#include "build/adjust_prompt.h"
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kConsole = 21;
constexpr int kMouseLayout = 69;
constexpr int kPlaceAction = 7, kSelectPrevious = 22, kSelectNext = 23;

// The entry at `slot` of one of the player's inventory lists, undefined when the list is not a
// live list or holds nothing there.
Value InventoryEntry(GlobalId lists, const Value& n, const Value& slot) {
    Value list = global[lists][n];
    if (!s::qs_exists(list, 2)) return Value();
    return s::qs_list_find_value(list, slot);
}

bool Is(const Value& v, double n) { return !is_undefined(v) && v == n; }

// While a saw or a wrecking ball drives the player's helicopter the place action is the tool's (the
// saw cuts while it is held): letting it go takes no part up, which the next press would put down
// as a second tool where the helicopter happens to be.
bool ToolDrives(const Value& n) {
    Value heli = global[g::player][n];
    return b::instance_exists(heli) && b::variable_instance_exists(heli, "saw") && at(heli)[v::saw] == 1;
}

// By a force field or a goo cannon in the build round the right stick (on the keyboard the arrow
// keys, on the console the shoulder buttons) turns the part: the same press does not move the cursor
// as well. The part's own rule decides whom it listens to, asked afresh, so the cursor holds from the
// very step the part starts turning.
bool TurnsAPart(const Value& n) {
    if (!b::instance_exists(o::obj_control) || o::obj_control[v::build] != 1) return false;
    Value heli = global[g::player][n];
    if (!b::instance_exists(heli)) return false;
    bool turning = false;
    for (ObjectId turnable : {o::obj_forcefield, o::obj_goocanon}) {
        TSL_WITH(turnable) {
            build::UpdateAdjuster();
            if (target::self[v::adjuster] == heli) turning = true;
        }
    }
    return turning;
}

}  // namespace

TSL_SCRIPT(scr_gui_inv_select) {
    Value n = self[v::playernr];
    bool forward = false, backward = false;
    // Off the console a pad's shoulder buttons step the cursor too, a slot a press, as on the console.
    bool shoulderForward = false, shoulderBackward = false;
    if (global[g::os_type] != kConsole && global[g::playerpad][n] == kMouseLayout) {
        Value wheel = s::mouse_wheel_delta();
        Value stick = s::player_rx(n);
        forward = stick > 0.75 || wheel < 0;
        backward = stick < -0.75 || wheel > 0;
    } else if (global[g::os_type] == kConsole) {
        forward = (bool)s::player_poll_button(n, kSelectNext, 1);
        backward = (bool)s::player_poll_button(n, kSelectPrevious, -1);
    } else {
        Value stick = s::player_rx(n);
        forward = stick > 0.75;
        backward = stick < -0.75;
        shoulderForward = (bool)s::player_poll_button(n, kSelectNext, 1);
        shoulderBackward = (bool)s::player_poll_button(n, kSelectPrevious, 1);
    }
    if ((forward || backward) && TurnsAPart(n)) {
        const bool wheel = global[g::os_type] != kConsole && global[g::playerpad][n] == kMouseLayout;
        Value turn = wheel ? s::mouse_wheel_delta() : Value(0);
        forward = wheel && turn < 0;
        backward = wheel && turn > 0;
    }
    // Off the console the stick turns the part, not the shoulders: by a turnable part they still step.
    forward = forward || shoulderForward;
    backward = backward || shoulderBackward;

    Value use = self[v::caninvselect] && !ToolDrives(n) ? s::player_released(n, kPlaceAction) : Value(0);

    // The forward move's body sets `next` to -1 here too, so one move a step, forward first.
    if (forward && self[v::next] == 1) {
        self[v::selected] = self[v::selected] < self[v::slotcount] - 1 ? self[v::selected] + 1 : Value(0);
        s::rpc_call(n, self[v::selected], si::__lf_scr_gui_inv_select_3);
    }
    if (backward && self[v::next] == 1) {
        self[v::selected] = self[v::selected] > 0 ? self[v::selected] - 1 : self[v::slotcount] - 1;
        s::rpc_call(n, self[v::selected], si::__lf_scr_gui_inv_select_4);
    }

    if ((self[v::next] == -1 || self[v::canselect] == -1) && self[v::alarm][0] == -1)
        self[v::alarm][0] = global[g::room_speed] / 3;

    if (self[v::selected] > self[v::slotcount] - 1) self[v::selected] -= 1;

    Value item = InventoryEntry(g::partslist, n, self[v::selected]);
    Value mode = global[g::autoselectinv];
    if ((mode == 1 || (mode == -1 && use && self[v::canselect])) && !is_undefined(item))
        s::rpc_call(n, item, si::__lf_scr_gui_inv_select_5);

    // Every panel writes the outline flag of every destructible object in its own step: the
    // panel that steps last decides it for the step.
    bool saw = Is(InventoryEntry(g::cat_info, n, self[v::selected]), 5) &&
               Is(InventoryEntry(g::part_info, n, self[v::selected]), 3) && self[v::cat] == 5 && self[v::part] == 3;
    if (b::instance_exists(o::obj_destruct_parent)) o::obj_destruct_parent[v::dash] = saw ? 1 : 0;
    return 0;
}
