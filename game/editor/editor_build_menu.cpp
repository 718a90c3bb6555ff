// The build menu along the bottom of the editor's screen: the row of categories and, above it, the
// parts of the selected one, hovered for their descriptions and clicked to choose a category or to
// take a part in hand. Category 5 has no button; the row closes up over its place.
#include "editor/editor.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kButtonSprite = 424;
constexpr double kWhite = 16777215;

// A held part's turn and mirroring start plain, in the controller and in its placer alike.
void ResetTurn() {
    self[v::rot] = 0;
    self[v::flip] = -1;
    TSL_WITH(self[v::placer]) {
        self[v::rot] = 0;
        self[v::flip] = -1;
    }
}

void DrawButton(const Value& x, const Value& y, const Value& frame, const Value& tint, const Value& alpha) {
    b::draw_sprite_ext(kButtonSprite, 0, x, y, 1, 1, 0, tint, alpha);
    b::draw_sprite_ext(kButtonSprite, frame, x, y, 1, 1, 0, tint, alpha);
}

}  // namespace

TSL_SCRIPT(scr_editor_build_menu) {
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    Value w = b::sprite_get_width(kButtonSprite), h = b::sprite_get_height(kButtonSprite);
    int count = static_cast<int>(Value(self[v::cat_count]).Real());
    Value yc = b::display_get_gui_height() - 100;
    self[v::selecting_stuff] = 0;
    // The hover frame stands on the button under the pointer this draw, and on none when the
    // pointer is off the buttons.
    self[v::over_cat] = -1;
    self[v::over_part] = -1;

    Value positions;
    for (int i = 0; i < count; ++i) {
        if (i == 5) continue;
        Value xi = 200 + 72 * i - (i > 5 ? 72 : 0);
        positions[i] = xi;
        self[v::slotcol][i] = self[v::cat_selected] == i ? Value(kWhite) : Value(global[g::shopcol]);
        Value a = Value(self[v::selecting_cat]) ? 1 : 0.6;
        if (xi - w / 2 < mx && mx < xi + w / 2 && yc - h / 2 < my && my < yc + h / 2) {
            s::mouse_over_btn();
            self[v::selecting_cat] = 1;
            self[v::selecting_part] = 0;
            self[v::selecting_stuff] = 1;
            s::draw_text_outline_ext_a(164, yc + 40, self[v::catinfotxt][i], 1, kWhite, 0);
            self[v::over_cat] = i;
            if (s::scr_menu_clicked() > 0.5 && !Value(self[v::painting])) {
                ResetTurn();
                self[v::cat_selected] = i;
            }
        }
        Value frame = self[v::cat_selected] == i ? 1 : self[v::over_cat] == i ? 2 : 0;
        DrawButton(xi, yc, frame, self[v::slotcol][i], a);
        b::draw_sprite_ext(self[v::cat_spr][self[v::image_index]], i, xi, yc, 1, 1, 0, kWhite, a);
    }

    Value selected = self[v::cat_selected];
    int n = static_cast<int>(Value(b::array_length_2d(global[g::trackpart], selected)).Real());
    Value x0 = positions[selected];
    Value yp = b::display_get_gui_height() - 160;
    for (int j = 0; j < n; ++j) {
        Value xj = x0 + 72 * j;
        Value a = Value(self[v::selecting_part]) ? 1 : 0.6;
        if (xj - w / 2 < mx && mx < xj + w / 2 && yp - h / 2 < my && my < yp + h / 2) {
            self[v::selecting_part] = 1;
            self[v::selecting_cat] = 0;
            self[v::selecting_stuff] = 1;
            s::mouse_over_btn();
            s::draw_text_outline_ext_a(164, yc + 40, b::string_hash_to_newline(self[v::partinfotxt][selected][j]), 1,
                                       kWhite, 0);
            self[v::over_part] = j;
            if (s::scr_menu_clicked() > 0.5 && !Value(self[v::painting])) {
                self[v::part_selected] = j;
                self[v::partchosen] = 1;
                self[v::cat] = self[v::cat_selected];
                self[v::part] = self[v::part_selected];
                ResetTurn();
            }
        }
        Value frame = self[v::part_selected] == j ? 1 : self[v::over_part] == j ? 2 : 0;
        DrawButton(xj, yp, frame, kWhite, a);
        b::draw_sprite_ext(self[v::prt_spr][selected][self[v::image_index]], j, xj, yp, 1, 1, 0, kWhite, a);
    }

    // The whole band of the menu holds the part in hand, the gaps between the buttons and the
    // descriptions under them too: a click beside a button must not drop the part into the level
    // behind the menu.
    Value right = 200 - w / 2;
    for (int i = 0; i < count; ++i)
        if (i != 5) right = b::max(right, Value(positions[i]) + w / 2);
    if (n > 0) right = b::max(right, x0 + 72 * (n - 1) + w / 2);
    Value left = b::min(164, 200 - w / 2);
    if (left <= mx && mx <= right && yp - h / 2 <= my && my <= b::display_get_gui_height()) self[v::selecting_stuff] = 1;
    return 0;
}
