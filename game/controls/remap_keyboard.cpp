// The keyboard page of the controls screen: the 31 keyboard rows with their key caps, a row chosen
// by its cap and given the next key pressed, and the question that settles a key another row
// holds. It edits the screen's working array only.
#include "remap_rows.h"

using namespace tsl;
using remap::kWhite;

namespace {

// The spawn row's key is the menus' accept key as well: a row of its own would not tell that
// giving it another key takes Enter from every menu.
constexpr int kSpawnRow = 22;

}  // namespace

TSL_SCRIPT(remap_keyboard) {
    Value fid = global[g::fntid];
    b::draw_set_font(global[g::fntl][fid]);
    b::draw_set_halign(0);
    Value title = s::loc("ctrlcustom", "keyboard", "Keyboard input: ");
    Value w = b::display_get_gui_width(), h = b::display_get_gui_height();
    Value k = w / 2 - 20;
    b::draw_set_colour(kWhite);
    b::draw_text(50, 75, title);
    int n = Value(b::array_length_1d(self[v::kb])).Int();
    Value tw = b::string_width(title);
    b::draw_set_font(global[g::fnts][fid]);
    Value downHint = s::loc("ctrlcustomgp", "scrolldownm", "scroll down for more");
    Value upHint = s::loc("ctrlcustomgp", "scrollupm", "scroll up for more");
    Value limit = 75 + 32 * n;

    // The arrows follow the flags the previous frame left.
    b::draw_set_colour(global[g::colour][1]);
    if (self[v::drawscrolltop] == 1) {
        b::draw_text(50 + tw + 48, 911, downHint);
        if (s::scr_draw_updown_btn(k - 20, 911, -1) && self[v::scroll] > -limit) self[v::scroll] -= 12;
    }
    if (self[v::drawscrollbot] == 1) {
        b::draw_text(50 + tw + 48, 135, upHint);
        if (s::scr_draw_updown_btn(k - 20, 135, 1) && self[v::scroll] <= -12) self[v::scroll] += 12;
    }
    b::draw_set_colour(kWhite);

    // The wheel scrolls; the arrow keys, the d-pad and the stick move the screen's key focus, which
    // scrolls its row into view.
    if (b::mouse_wheel_down() && self[v::scroll] > -limit) self[v::scroll] -= 12;
    if (b::mouse_wheel_up() && self[v::scroll] <= -12) self[v::scroll] += 12;

    b::draw_set_font(global[g::fnts][fid]);
    Value choose = s::loc("ctrlcustom", "help1", "Choose new key");
    Value clash = s::loc("ctrlcustom", "help2", "Key conflict!");
    Value share = s::loc("ctrlcustom", "help3", "Same key allowed");
    Value accepts = s::loc("ctrlcustom_update", "help_spawn_accept", "also the menus' accept key");

    Value y0 = 175 + self[v::scroll];
    // A row chosen in this frame listens from the next one on: a key that chose it (Return over
    // the pointer) is never its new key.
    int chosenNow = -1;
    for (int i = 0; i < n; ++i) {
        self[v::overlap_ok][i] = 0;
        Value y = 175 + 32 * i + self[v::scroll];
        self[v::alpha][i] = y >= 170 && y <= h - 220 ? 100 : 0;
        self[v::drawscrollbot] = y0 < 170 ? 1 : 0;
        if (i == n - 1) self[v::drawscrolltop] = y > h - 220 ? 1 : 0;
        b::draw_set_font(global[g::fnts][fid]);
        b::draw_set_alpha(self[v::alpha][i]);
        b::draw_set_colour(self[v::tcol][i]);
        remap::RowLabel(self[v::t][i], y, k - 5, self[v::alpha][i]);

        Value code = self[v::kb][i];
        bool warn = code == 0 || Value(self[v::conflictkb_b][i]) == 1;
        if (remap::CapClicked(self, s::draw_key_button(k, y, code, self[v::alpha][i], self[v::selected] == i, warn)) &&
            self[v::conflict] == 0) {
            remap::ChooseRow(self, remap::kKeyboardPage, i, false);
            chosenNow = i;
        }
        b::draw_set_font(global[g::fnts][fid]);
        if (self[v::remapping] == self[v::kb][i] && self[v::selected] == i && Value(self[v::conflictkb_a][i]) == 0)
            b::draw_text(k + 100, y, choose);
        if (Value(self[v::conflictkb_a][i]) == 1 && self[v::selected] == i) b::draw_text(k + 100, y, clash);
        if (self[v::selected] != i && self[v::selected] != -1 &&
            (Value(global[g::defaultkb][i]) == self[v::default_key] ||
             remap::ClassesShare(self[v::use], self[v::keyuse][i], i))) {
            b::draw_text(k + 100, y, share);
            self[v::overlap_ok][i] = 1;
        }
        if (i == kSpawnRow && self[v::selected] == -1) b::draw_text(k + 100, y, accepts);
    }

    for (int i = 0; i < n; ++i) {
        if (!(self[v::remapping] == self[v::kb][i] && self[v::selected] == i)) {
            self[v::tcol][i] = kWhite;
            continue;
        }
        if (self[v::conflict] != 0 || i == chosenNow) continue;
        if (b::keyboard_check_pressed(1)) self[v::key] = global[g::keyboard_key];
        if (self[v::key] == -1) continue;
        // Either Control key is stored as the one both sides answer to.
        if (self[v::key] == 162 || self[v::key] == 163) self[v::key] = 17;
        remap::TakeCapturedCode(self, i, n, v::kb, v::conflictkb_a, v::conflictkb_b);
    }

    remap::SettleQuestion(self, v::kb, g::defaultkb, v::conflictkb_a, v::conflictkb_b, k, clash, fid);
    return 0;
}
