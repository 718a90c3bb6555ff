// The customisers' shared pieces.
#include "customiser_common.h"

#include <algorithm>
#include <cmath>

using namespace tsl;

namespace customisers {

bool IsConsole() { return global[g::os_type] == 21; }

bool Inside(const Value& mx, const Value& my, const Value& left, const Value& top, const Value& right,
            const Value& bottom) {
    return left < mx && mx < right && top < my && my < bottom;
}

int RowLength(int c) { return Value(b::array_length_2d(global[g::trackpart], c)).Int(); }

void ForgetConfirmedName() {
    TSL_WITH(o::obj_menu) { target::self[v::confirmedsavename] = 0; }
}

void RestartSound(int sound) {
    if (b::audio_is_playing(sound)) {
        b::audio_stop_sound(sound);
        b::audio_play_sound(sound, 1, 0);
        b::audio_sound_gain(sound, 0.6, 0);
    } else {
        b::audio_play_sound(sound, 1, 0);
    }
}

void ItemSound() { RestartSound(kItemSound); }

bool FromServer() {
    if (!Value(global[g::g_rpc_net_is_active])) return true;
    return global[g::g_rpc_sender] == global[g::g_rpc_net_server_uid];
}

void Ignore(const char* body, const char* why) { s::rpc_warn(Value(body) + ": ignored a call " + why); }

bool ArgumentsGiven(const Args& args, int count, const char* body) {
    if (args.Count() >= count) return true;
    Ignore(body, "with too few arguments");
    return false;
}

bool WholeIn(const Value& value, double low, double high) {
    if (!(is_real(value) || is_int32(value) || is_int64(value))) return false;
    double d = value.Real();
    return std::isfinite(d) && std::floor(d) == d && d >= low && d <= high;
}

bool IsNumber(const Value& value) { return is_real(value) || is_int32(value) || is_int64(value) || is_bool(value); }

bool OfferedPart(const Value& category, const Value& part) {
    if (!WholeIn(category, 0, kCategories - 1)) return false;
    double length = RowLength(category.Int());
    if (length > kPartColumns) length = kPartColumns;
    return WholeIn(part, 0, length - 1);
}

bool PointerLeads() {
    return static_cast<bool>(global[g::mouseactive]) || static_cast<bool>(b::mouse_check_button_pressed(1));
}

void ToggleHelp(Inst& self) {
    self[v::help] = self[v::help] ? 0 : 1;
    b::audio_play_sound(kHelpSound, 1, 0);
    ForgetConfirmedName();
}

// The pointer leads on the help button at (GUI width − 60, 60).
bool HelpHovered() {
    Value w = b::sprite_get_width(kTileSprite), h = b::sprite_get_height(kTileSprite);
    Value cx = b::display_get_gui_width() - 60, cy = 60;
    return PointerLeads() &&
           Inside(global[g::mouse_gui_x], global[g::mouse_gui_y], cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
}

bool HelpButton(Inst& self) {
    Value cx = b::display_get_gui_width() - 60, cy = 60;
    bool hovered = HelpHovered();
    bool lit = hovered || Focused(self, -1, 0);
    Value tint = lit ? Value(global[g::colour][1]) : self[v::help] ? Value(kHelpBlue) : Value(kWhite);
    b::draw_sprite_ext(kTileSprite, 0, cx, cy, 1, 1, 0, tint, 1);
    b::draw_sprite(kHelpIcon, b::floor(self[v::image_index]), cx, cy);
    if (!hovered || !s::scr_menu_clicked()) return false;
    ToggleHelp(self);
    return true;
}

namespace {

constexpr int kMoveSound = 171;   // the menu's own move tick

// The keys lead on the screen: its link was the page's selection in the page's last draw (the mark
// is read here and cleared, as a link's mark is) and the pointer rests. While the pointer leads the
// screen looks and answers as it always has: the confirm is the pointer's click.
bool KeysLeadHere(Inst& self, bool readMark) {
    bool marked = self[v::gpselected] == 1;
    if (readMark) self[v::gpselected] = 0;
    return marked && !static_cast<bool>(global[g::mouseactive]);
}

// The tile of the row nearest the offset, the left one of two as near.
double Nearest(const std::vector<double>& row, double offset) {
    double best = row.front();
    for (double x : row)
        if (std::fabs(x - offset) < std::fabs(best - offset)) best = x;
    return best;
}

// The first row from `row` on in the direction with a tile, or -1.
int RowWithTiles(const TileRows& rows, int row, int step) {
    for (; row >= 0 && row < (int)rows.size(); row += step)
        if (!rows[row].empty()) return row;
    return -1;
}

void MoveTick() {
    b::audio_stop_sound(kMoveSound);
    b::audio_play_sound(kMoveSound, 1, 0);
}

// Down past the screen's last row: the page's next item is the selection.
void HandToThePage() {
    if (!b::instance_exists(o::obj_menu)) return;
    Value page = o::obj_menu[v::mr_current];
    if (is_array(page) && s::cmn_menu_shift_select(page, 1)) MoveTick();
}

}  // namespace

KeyChoice FocusByKeys(Inst& self, const TileRows& rows, bool helpShown) {
    bool lead = KeysLeadHere(self, true);
    int row = Value(self[v::keyrow]).Int();
    double offset = Value(self[v::keyx]).Real();
    // A tile that went (a slot emptied, a category's parts hidden) leaves the focus on its
    // nearest neighbour, in its row or the nearest row with tiles.
    if (helpShown) {
        row = -1;
    } else if (row >= 0) {
        int below = RowWithTiles(rows, std::min(row, (int)rows.size() - 1), 1);
        int above = RowWithTiles(rows, std::min(row, (int)rows.size() - 1), -1);
        row = below < 0 ? above : above < 0 ? below : (below - row <= row - above ? below : above);
        if (row >= 0) offset = Nearest(rows[row], offset);
    }
    KeyChoice choice;
    if (lead) {
        Value pressed = global[g::mc_dir_pressed];
        bool right = pressed[0] == 1, up = pressed[1] == 1, left = pressed[2] == 1, down = pressed[3] == 1;
        int was = row;
        double wasOffset = offset;
        // The help button lies over the first row, the page's items under the last.
        int next = row;
        if (row < 0 && down) next = helpShown ? -1 : RowWithTiles(rows, 0, 1);
        else if (row >= 0 && (up || down)) next = RowWithTiles(rows, row + (up ? -1 : 1), up ? -1 : 1);
        if (next >= 0 && next != row) {
            row = next;
            offset = Nearest(rows[row], offset);
        } else if (next < 0 && down) {
            HandToThePage();
        } else if (next < 0 && up) {
            row = -1;
        } else if (row >= 0 && (left || right)) {
            const std::vector<double>& tiles = rows[row];
            long i = std::find(tiles.begin(), tiles.end(), offset) - tiles.begin();
            if (left && i > 0) offset = tiles[i - 1];
            if (right && i + 1 < (long)tiles.size()) offset = tiles[i + 1];
        }
        if (row != was || offset != wasOffset) MoveTick();
        if (static_cast<bool>(global[g::mc_accept_pressed]) || static_cast<bool>(global[g::mc_space_pressed])) {
            choice.help = row < 0;
            choice.row = row;
            choice.offset = offset;
        }
    }
    self[v::keyrow] = row;
    self[v::keyx] = offset;
    return choice;
}

bool Focused(Inst& self, int row, double offset) {
    return KeysLeadHere(self, false) && self[v::keyrow] == row && (row < 0 || self[v::keyx] == offset);
}

}  // namespace customisers
