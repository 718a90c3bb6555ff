// The overworld's navigation list: every selectable thing of the map is one entry of the
// controller's `button`, walked by index with the keys and the pad. The open levels come first, at
// their level's place, then the unlock-menu, car-select and back inputs, made once and reused.
#include "game_code.h"

using namespace tsl;

namespace {

bool OnConsole() { return global[g::os_type] == 21; }

// The input of that kind already in the room, or a new one at the given GUI point.
Value Reuse(ObjectId kind, const Value& x, const Value& y) {
    if (b::instance_exists(kind)) return b::instance_find(kind, 0);
    return b::instance_create_layer(x, y, "instances", kind);
}

}  // namespace

// (x, y): the controller's anchor, accepted and not used. Runs with the controller as self. The room
// holds one hotspot per level without gaps, so the open levels fill the list from 0 and the inputs
// follow them; entries past the ones written stay as they were.
TSL_SCRIPT(scr_init_overworld_gui) {
    Value n = 0;
    Value count = b::instance_number(o::obj_overworld_level_hotspot);
    for (Value i = 0; i < count; ++i) {
        Value spot = b::instance_find(o::obj_overworld_level_hotspot, i);
        Value index = at(spot)[v::level] - 1;
        if (index <= global[g::sp_room]) {
            self[v::button][index] = spot;
            n += 1;
        }
    }

    Value h = b::display_get_gui_height(), w = b::display_get_gui_width();
    Value textWidth = s::string_width_boxed(s::loc("inputs", "unlockm", "unlock menu"), 1);
    Value lift = OnConsole() ? 100 : 0, gap = OnConsole() ? 35 : 120;
    self[v::button][n] = Reuse(o::obj_unlock_menu_input, 20 + textWidth / 2, h - 70 - lift);
    n += 1;
    if (OnConsole()) textWidth = 0;
    self[v::button][n] = Reuse(o::obj_car_select, 20 + textWidth + gap, h - 50);
    n += 1;
    textWidth = s::string_width_boxed(s::loc("menu", "Back", "Back"), 1);
    self[v::button][n] = Reuse(o::obj_back_input, w - 20 - textWidth, h - 70);

    self[v::spmenu] = 1;
    Value button = self[v::button];
    for (int i = 0; i < button.Length(); ++i) {
        TargetRef entry = at(Value(button.Peek(i)));
        entry[v::active] = 0;
        entry[v::gpselected] = 0;
        entry[v::creator] = self[v::id];
        entry[v::pad] = 0;
        entry[v::menuindex] = i;
    }
    return 0;
}
