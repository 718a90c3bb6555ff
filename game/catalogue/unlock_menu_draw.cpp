// The unlock menu's drawing: the dimmed screen, the title and key line that slide in with the menu,
// the six category rows (unlocked parts first, locked ones in a group of their own further right),
// the car row and the description line. The drawing also decides which icon lies under the pointer
// and leaves it in the hover flags the next step acts on.
#include "game_code.h"

using namespace tsl;

namespace {

const int kWhite = 16777215;
const int kBoxSprite = 424;
const int kCarSprite = 430;
const int kOneKeyMark = 456;
const int kTwoKeyMark = 457;
const int kHiddenCarSprite = 458;
const int kRows = 6;
const int kPitch = 72;

// Strictly inside the box centred on (cx, cy): a pointer on an edge is outside.
bool OverBox(const Value& mx, const Value& my, const Value& cx, const Value& cy, const Value& sw, const Value& sh) {
    return cx - sw / 2 < mx && mx < cx + sw / 2 && cy - sh / 2 < my && my < cy + sh / 2;
}

void DescriptionLine(const Value& left, const Value& y, const Value& text) {
    b::draw_set_font(Value(global[g::fnts])[global[g::fntid]]);
    b::draw_set_halign(0);
    b::draw_set_colour(Value(global[g::colour])[1]);
    b::draw_text(left, y, text);
    b::draw_set_colour(kWhite);
}

void Box(int frame, const Value& x, const Value& y, const Value& tint) {
    b::draw_sprite_ext(kBoxSprite, frame, x, y, 1, 1, 0, tint, 1);
}

}  // namespace

TSL_EVENT(obj_unlock_menu, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_unlock_menu, Draw, 74) {
    s::scr_rectangle(0, 0, b::display_get_gui_width(), b::display_get_gui_height(), 0.8, 0);
}

TSL_EVENT(obj_unlock_menu, Draw, 64) {
    // The object has no animation of its own, so this stays variant 0 unless the data gives it one.
    Value variant = b::floor(self[v::image_index]);
    Value colours = global[g::colour];

    Value title = s::loc("objunlockmenu", "title", "Unlock menu");
    s::draw_text_outline_ext_a(self[v::x] - 36, 5, title, 3, colours[3], 0);
    // Measured in the title's font, which the outlined text leaves set.
    Value keyLineY = b::string_height(title) + 5;
    b::draw_set_font(Value(global[g::fnts])[global[g::fntid]]);
    b::draw_set_colour(kWhite);
    Value h1 = s::loc("objunlockmenu", "h1", "select the part to unlock.");
    Value h2 = s::loc("objunlockmenu", "h2", "keys left:");
    b::draw_text(self[v::x] - 36, keyLineY, b::string_hash_to_newline(h1 + "#" + h2 + " ") + b::string(global[g::keycount]));

    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    Value sw = b::sprite_get_width(kBoxSprite), sh = b::sprite_get_height(kBoxSprite);
    Value left = global[g::os_type] == 21 ? 200 : 50;
    Value categorySheet = Value(self[v::cat_spr])[variant];

    for (int i = 0; i < kRows; ++i) {
        self[v::yy][i] = self[v::y] + kPitch * i;
        Value rowY = Value(self[v::yy])[i];
        // The category picture names its row but is no button: no flag, no pointer slow-down.
        if (OverBox(mx, my, left, rowY, sw, sh)) DescriptionLine(left, self[v::info_y], Value(self[v::catinfotxt])[i]);
        Box(0, left, rowY, global[g::shopcol]);
        b::draw_sprite_ext(categorySheet, i, left, rowY, 1, 1, 0, kWhite, 1);

        Value sheet = Value(self[v::prt_spr])[i][variant];
        Value parts = b::array_length_2d(global[g::part_locked], i);

        // Unlocked parts, packed from L + 100 in catalogue order.
        Value skipped = 0;
        for (Value j = 0; j < parts; ++j) {
            self[v::xx][j] = left + 100 + kPitch * (j - skipped);
            if (Value(global[g::part_locked])[i][j] > 0) {
                skipped += 1;
                continue;
            }
            Value px = Value(self[v::xx])[j];
            self[v::overp][i][j] = OverBox(mx, my, px, rowY, sw, sh) ? 1 : 0;
            Box(0, px, rowY, kWhite);
            if (Value(self[v::overp])[i][j] == 1) {
                s::mouse_over_btn();
                DescriptionLine(left, self[v::info_y], Value(self[v::partinfotxt])[i][j]);
                Box(1, px, rowY, kWhite);
            }
            b::draw_sprite_ext(sheet, j, px, rowY, 1, 1, 0, kWhite, 1);
        }

        // Locked parts, packed from L + 1036, each with the mark of the keys it still needs.
        skipped = 0;
        for (Value j = 0; j < parts; ++j) {
            self[v::xx][j] = left + 1036 + kPitch * (j - skipped);
            Value keys = Value(global[g::part_locked])[i][j];
            if (keys == 0) {
                skipped += 1;
                continue;
            }
            Value px = Value(self[v::xx])[j];
            self[v::overp][i][j] = OverBox(mx, my, px, rowY, sw, sh) ? 1 : 0;
            Box(0, px, rowY, colours[2]);
            if (Value(self[v::overp])[i][j] == 1 && keys > 0) {
                s::mouse_over_btn();
                DescriptionLine(left, self[v::info_y], Value(self[v::partinfotxt])[i][j]);
                Box(1, px, rowY, kWhite);
            }
            b::draw_sprite_ext(sheet, j, px, rowY, 1, 1, 0, kWhite, 1);
            if (keys >= 2) b::draw_sprite_ext(kTwoKeyMark, variant, px, rowY, 1, 1, 0, kWhite, 1);
            if (keys == 1) b::draw_sprite_ext(kOneKeyMark, variant, px, rowY, 1, 1, 0, kWhite, 1);
        }
    }

    Value iy = self[v::iy];
    Value cars = b::array_length_1d(global[g::car_locked]);
    for (Value k = 0; k < cars; ++k) {
        self[v::ix][k] = left + 100 + kPitch * k;
        Value cx = Value(self[v::ix])[k];
        Value keys = Value(global[g::car_locked])[k];
        if (OverBox(mx, my, cx, iy, sw, sh)) {
            self[v::over][k] = 1;
            s::mouse_over_btn();
        } else {
            self[v::over][k] = 0;
        }
        bool over = Value(self[v::over])[k] == 1;
        b::draw_sprite(kBoxSprite, 0, cx, iy);
        if (over && keys > 0) b::draw_sprite(kBoxSprite, 1, cx, iy);
        // The cars after the fourth stay hidden until the car before them is free.
        if (k <= 3 || Value(global[g::car_locked])[k - 1] == 0)
            b::draw_sprite_ext(kCarSprite, k, cx, iy, 0.8, 0.8, 0, kWhite, 1);
        else
            b::draw_sprite_ext(kHiddenCarSprite, variant, cx, iy, 0.8, 0.8, 0, kWhite, 1);
        if (keys > 0) b::draw_sprite_ext(kOneKeyMark, variant, cx, iy, 1, 1, 0, kWhite, 1);
        if (Value(self[v::cannot_unlock])[k] == 1 && over)
            DescriptionLine(left, self[v::info_y], s::loc("objunlockmenu", "fail", "sorry you can't unlock this one yet."));
    }
}
