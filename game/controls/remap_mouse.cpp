// The mouse page of the controls screen: the eleven mouse rows, a row chosen by its cap and given
// the next mouse button pressed once the choosing click has been let go, and the question that
// settles a button a row of another group holds. The wheel row is shown but never remapped.
#include "remap_rows.h"

using namespace tsl;
using remap::kWhite;
using remap::SameCode;   // the wheel's row holds text, which never equals a button number

TSL_SCRIPT(remap_mouse) {
    Value fid = global[g::fntid];
    b::draw_set_font(global[g::fntl][fid]);
    b::draw_set_halign(0);
    Value title = s::loc("ctrlcustomgp", "mouse", "mouse input: ");
    Value w = b::display_get_gui_width(), h = b::display_get_gui_height();
    Value k = w / 2 - 20;
    b::draw_set_colour(kWhite);
    b::draw_text(50, 75, title);
    Value tw = b::string_width(title);
    b::draw_set_font(global[g::fnts][fid]);
    Value upHint = s::loc("ctrlcustomgp", "scrollupm", "scroll up for more");
    Value downHint = s::loc("ctrlcustomgp", "scrolldownm", "scroll down for more");
    b::draw_set_colour(global[g::colour][2]);
    if (self[v::drawscrolltop] == 1) b::draw_text(50 + tw + 48, 97, downHint);
    if (self[v::drawscrollbot] == 1) b::draw_text(50 + tw + 48, 97, upHint);
    b::draw_set_colour(kWhite);
    b::draw_set_font(global[g::fnts][fid]);
    Value choose = s::loc("ctrlcustomgp", "help1", "Choose new button");
    Value clash = s::loc("ctrlcustomgp", "help2", "Button conflict!");
    Value share = s::loc("ctrlcustomgp", "help3", "Same Button allowed");

    // The list keeps still while a row waits for its button; the arrow keys move the key focus.
    if (self[v::remapping] == -1 && b::mouse_wheel_up() && self[v::scroll] > -299) self[v::scroll] -= 12;
    if (self[v::remapping] == -1 && b::mouse_wheel_down() && self[v::scroll] <= -12) self[v::scroll] += 12;

    const int n = 11;
    Value y0 = 175 + self[v::scroll];
    for (int i = 0; i < n; ++i) {
        self[v::overlap_ok][i] = 0;
        Value y = 175 + 32 * i + self[v::scroll];
        self[v::alpha][i] = y >= 170 && y <= h - 200 ? 100 : 0;
        self[v::drawscrolltop] = y0 < 170 ? 1 : 0;
        if (i == 10) self[v::drawscrollbot] = y > h - 150 ? 1 : 0;
        b::draw_set_alpha(self[v::alpha][i]);
        b::draw_set_colour(self[v::tcol][i]);
        remap::RowLabel(self[v::tm][i], y, k - 5, self[v::alpha][i]);

        Value code = self[v::m][i];
        bool warn = SameCode(code, 0) || Value(self[v::conflictm_b][i]) == 1;
        if (remap::CapClicked(self, s::draw_key_button(k, y, code, self[v::alpha][i], self[v::selected] == i, warn)) &&
            self[v::conflict] == 0 &&
            !SameCode(code, "m_scroll") && self[v::selected] != i)
            remap::ChooseRow(self, remap::kMousePage, i, false);
        b::draw_set_halign(0);
        b::draw_set_font(global[g::fnts][fid]);
        if (SameCode(self[v::remapping], self[v::m][i]) && self[v::selected] == i && Value(self[v::conflictm_a][i]) == 0)
            b::draw_text(k + 100, y, choose);
        if (Value(self[v::conflictm_a][i]) == 1 && self[v::selected] == i) b::draw_text(k + 100, y, clash);
        if (SameCode(global[g::defaultm][i], self[v::default_key]) && self[v::selected] != i) {
            b::draw_text(k + 100, y, share);
            self[v::overlap_ok][i] = 1;
        }
    }

    for (int i = 0; i < n; ++i) {
        if (!(SameCode(self[v::remapping], self[v::m][i]) && self[v::selected] == i)) {
            self[v::tcol][i] = kWhite;
            continue;
        }
        if (self[v::conflict] != 0) continue;
        // The click that chose the row must be let go before a press counts.
        if (b::mouse_check_button_released(1) && self[v::clickallowed] == 0) self[v::clickallowed] = 1;
        if (self[v::clickallowed] == 1 && b::mouse_check_button_pressed(-1)) self[v::key] = global[g::mouse_button];
        if (self[v::key] == -1) continue;
        // The wheel's row (10) is never searched.
        remap::TakeCapturedCode(self, i, 10, v::m, v::conflictm_a, v::conflictm_b);
        self[v::clickallowed] = 0;
    }

    remap::SettleQuestion(self, v::m, g::defaultm, v::conflictm_a, v::conflictm_b, k, clash, fid);
    return 0;
}
