// The gamepad page of the controls screen: the 28 gamepad rows, a row chosen by its cap and, a
// third of a second later, given the next button or stick the master pad reports, and the question
// that settles a code another row holds. While it listens the back button's pad button is taken as
// a code rather than leaving the screen.
#include "remap_rows.h"

using namespace tsl;
using remap::kWhite;

TSL_SCRIPT(remap_gamepad) {
    Value fid = global[g::fntid];
    int n = Value(b::array_length_1d(self[v::gp])).Int();
    b::draw_set_font(global[g::fntl][fid]);
    b::draw_set_halign(0);
    Value title = s::loc("ctrlcustomgp", "gampepad", "gamepad input: ");
    Value w = b::display_get_gui_width(), h = b::display_get_gui_height();
    Value k = w / 2 - 20;
    b::draw_set_colour(kWhite);
    b::draw_text(50, 75, title);
    Value tw = b::string_width(title);
    b::draw_set_font(global[g::fnts][fid]);
    Value downHint = s::loc("ctrlcustomgp", "scrolldownm", "scroll down for more");
    Value upHint = s::loc("ctrlcustomgp", "scrollupm", "scroll up for more");
    Value choose = s::loc("ctrlcustomgp", "help1", "Choose new button");
    Value clash = s::loc("ctrlcustomgp", "help2", "Button conflict!");
    Value share = s::loc("ctrlcustomgp", "help3", "Same Button allowed");
    Value limit = 75 + 32 * n;

    b::draw_set_colour(global[g::colour][1]);
    if (self[v::drawscrolltop] == 1) {
        b::draw_text(50 + tw + 48, 911, downHint);
        if (s::scr_draw_updown_btn(w / 2 - 40, 911, -1) && self[v::scroll] > -limit) self[v::scroll] -= 12;
    }
    if (self[v::drawscrollbot] == 1) {
        b::draw_text(50 + tw + 48, 135, upHint);
        if (s::scr_draw_updown_btn(w / 2 - 40, 135, 1) && self[v::scroll] <= -12) self[v::scroll] += 12;
    }
    b::draw_set_colour(kWhite);

    // The wheel scrolls; the arrow keys, the d-pad and the stick move the screen's key focus, which
    // scrolls its row into view.
    Value pad = global[g::masterpad];
    if (b::mouse_wheel_down() && self[v::scroll] > -limit) self[v::scroll] -= 12;
    if (b::mouse_wheel_up() && self[v::scroll] <= -12) self[v::scroll] += 12;

    Value y0 = 175 + self[v::scroll];
    for (int i = 0; i < n; ++i) {
        self[v::overlap_ok][i] = 0;
        Value y = 175 + 32 * i + self[v::scroll];
        self[v::alpha][i] = y >= 170 && y <= h - 220 ? 100 : 0;
        self[v::drawscrollbot] = y0 < 170 ? 1 : 0;
        self[v::drawscrolltop] = y > h - 220 ? 1 : 0;
        b::draw_set_alpha(self[v::alpha][i]);
        b::draw_set_colour(self[v::tcol][i]);
        remap::RowLabel(self[v::tgp][i], y, w / 2 - 25, self[v::alpha][i]);

        Value code = self[v::gp][i];
        bool warn = code == 0 || Value(self[v::conflictgp_b][i]) == 1;
        if (remap::CapClicked(self, s::draw_key_button(k, y, code, self[v::alpha][i], self[v::selected] == i, warn)) &&
            code != self[v::remapping] && self[v::conflict] == 0)
            remap::ChooseRow(self, remap::kGamepadPage, i, false);
        b::draw_set_halign(0);
        b::draw_set_font(global[g::fnts][fid]);
        if (self[v::remapping] == self[v::gp][i] && self[v::selected] == i && Value(self[v::conflictgp_a][i]) == 0)
            b::draw_text(w / 2 + 80, y, choose);
        if (Value(self[v::conflictgp_a][i]) == 1 && self[v::selected] == i) b::draw_text(w / 2 + 80, y, clash);
        if (self[v::selected] != i && self[v::selected] != -1 &&
            (Value(global[g::defaultgp][i]) == self[v::default_key] ||
             remap::ClassesShare(self[v::use], self[v::keyuse][i], i))) {
            b::draw_text(w / 2 + 80, y, share);
            self[v::overlap_ok][i] = 1;
        }
    }

    bool listened = false;
    for (int i = 0; i < n; ++i) {
        if (!(self[v::remapping] == self[v::gp][i] && self[v::selected] == i)) {
            self[v::tcol][i] = kWhite;
            continue;
        }
        if (self[v::canclick] != 1 || self[v::conflict] != 0) continue;
        listened = true;
        // The accept button that chose the row, held on, is no new code.
        if (self[v::clickallowed] == 0) {
            if (b::gamepad_button_check(pad, global[g::gp_key_a])) continue;
            self[v::clickallowed] = 1;
        }
        self[v::key] = s::gamepad_key(pad);
        if (self[v::key] == -1) continue;
        remap::TakeCapturedCode(self, i, n, v::gp, v::conflictgp_a, v::conflictgp_b);
    }

    remap::SettleQuestion(self, v::gp, g::defaultgp, v::conflictgp_a, v::conflictgp_b, k, clash, fid);

    Value back = self[v::back];
    if (b::instance_exists(back)) at(back)[v::blocked] = listened ? 1 : 0;
    if (self[v::canclick] == 0 && Value(self[v::alarm][0]) == -1) self[v::alarm][0] = global[g::room_speed] / 3;
    return 0;
}
