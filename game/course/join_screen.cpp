// The join screen over the join point's empty slots: one prompt for every local device still free
// (the keyboard's names its start key, the pad's its start button), "add gamepad" where none is
// left, the console's blinking line, or the tank game's banner. It is worked out again at every
// draw, so it follows joins and lost gamepads at once.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

bool OnConsole() { return global[g::os_type] == 21; }

}  // namespace

TSL_EVENT(obj_players_spawn, Draw, 64) {
    b::draw_set_font(global[g::fnts][0]);
    // A keyboard has no start button: its prompt names the key that starts (Enter, unless remapped).
    Value keyboardPrompt = s::loc("playerspawn", "presskb", Value("press ") + s::draw_chr(global[g::kb_key_start1]));
    Value padPrompt = s::loc("playerspawn", "pressxbcont", "press start");
    Value noDevice = s::loc("playerspawn", "addxbcont", "add gamepad");
    Value h = b::string_height(b::string_upper(keyboardPrompt)) + 2;

    self[v::gpcount] = 0;
    for (Value i = 0; i < self[v::gpnum]; ++i)
        if (b::gamepad_is_connected(i)) self[v::gpcount] += 1;
    Value free = self[v::gpcount] + (OnConsole() ? 0 : 1);
    bool keyboardFirst = !(self[v::kb_in_use] || self[v::gpcount] == 4 || OnConsole());
    const bool tank = static_cast<bool>(global[g::tankgame]);

    // A local player uses up a device only where the loop meets its slot, so the slots before it
    // are offered that device.
    for (Value i = 0; i < 4 - self[v::lostplayers]; ++i) {
        if (global[g::player][i] != -4) {
            if (s::player_is_local(i)) free -= 1;
            continue;
        }
        Value x = self[v::px][i] / global[g::ratio];
        Value y = (self[v::py][i] + 118) / global[g::ratio];
        if (free > 0) {
            if (tank) {
                s::scr_gui_tankgame_spawn(free);
            } else if (!OnConsole()) {
                s::draw_text_boxed_small(x, y, global[g::playername][i], 0, 16777215);
                s::draw_text_boxed_small(x, y + h, keyboardFirst ? keyboardPrompt : padPrompt, 0, 16777215);
                keyboardFirst = false;
            } else {
                b::draw_set_font(global[g::fntl][0]);
                Value prompt = s::loc("playerspawn_new", "create your driver press", "create your driver press");
                Value w = b::string_width(prompt);
                Value right = b::display_get_gui_width();
                s::draw_text_outline_ext_a(right - w - 120, 50, prompt, 3, self[v::alertcol], 0);
                s::draw_key(right - 100, 50, global[g::gp_key_start1], global[g::kb_key_start1], 0, i, 3, 0);
            }
            free -= 1;
        } else if (!OnConsole() && !tank) {
            s::draw_text_boxed_small(x, y, noDevice, 16777215, 0);
        } else {
            self[v::spawning] = 0;
        }
    }
    if (tank) s::scr_tankgame_control_help();
    if (OnConsole() && self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 2;
}

// The console prompt blinks: two seconds in the shop colour, half a second in red.
TSL_EVENT(obj_players_spawn, Alarm, 0) {
    if (self[v::alertcol] != global[g::shopcol]) {
        self[v::alertcol] = global[g::shopcol];
        self[v::alarm][0] = global[g::room_speed] * 2;
    } else {
        self[v::alertcol] = 255;
        self[v::alarm][0] = global[g::room_speed] / 2;
    }
}
