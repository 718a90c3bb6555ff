#include "build/placer_ghost.h"

#include "build/placer_tables.h"
#include "build/placer_wand.h"
#include "tools/tools.h"

using namespace tsl;

namespace build {
namespace {

using target::self;

constexpr double kWhite = 16777215;
constexpr double kOutline = 8;   // room pixels, a few GUI pixels at the build view's scale

// The tint is the ghost's word on whether the part may go down, but a translucent picture over a
// strong backdrop takes the backdrop's colour (an accepted ghost over a magenta sky read as
// refused): its outline, opaque in the tint, says it as well, about the box its mask covers.
void TintedOutline() {
    const Value col = self[v::col];
    const Value l = self[v::bbox_left], t = self[v::bbox_top], r = self[v::bbox_right], bt = self[v::bbox_bottom];
    b::draw_set_alpha(1);
    b::draw_line_width_color(l, t, r, t, kOutline, col, col);
    b::draw_line_width_color(r, t, r, bt, kOutline, col, col);
    b::draw_line_width_color(r, bt, l, bt, kOutline, col, col);
    b::draw_line_width_color(l, bt, l, t, kOutline, col, col);
}

const ObjectId kBlockers[] = {o::obj_static_parent,  o::obj_dynamic_parent, o::obj_destruct_parent,
                              o::obj_nobuilding_parent, o::obj_special_parent, o::obj_indestructible_parent};

// A wrecking ball smashes the first part it touches: put down with its ball or its chain in a part
// it would be gone at once, with that part, before it ever swung. Its ball keeps a few pixels clear,
// as a body resting against a part already touches it.
bool BallHangsFree(const Value& x, const Value& y) {
    Value ballY = y + tools::kBallRope;
    for (ObjectId blocker : kBlockers) {
        if (b::collision_circle(x, ballY, tools::kBallRadius + 4, blocker, true, false) != -4) return false;
        if (b::collision_line(x, y, x, ballY, blocker, true, false) != -4) return false;
    }
    return true;
}

}  // namespace

bool Mirrorable(const Value& cat, const Value& part) {
    if (cat == 1) return true;
    if (cat == 2) return part == 3 || part == 8 || part == 10 || part == 12;
    return IsPart(cat, part, 0, 6) || IsPart(cat, part, 3, 7);
}

bool KnownGhost(const Value& cat, const Value& part) {
    return TableEntry(Value(self[v::trackpart_sprite]), cat, part) != nullptr &&
           TableEntry(Value(self[v::trackpart_mask]), cat, part) != nullptr;
}

void ShowHeldGhost(const Value& cat, const Value& part) {
    if (self[v::partchosen] && cat != 99 && KnownGhost(cat, part)) {
        self[v::sprite_index] = self[v::trackpart_sprite][cat][part];
        self[v::mask_index] = self[v::trackpart_mask][cat][part];
    } else {
        self[v::sprite_index] = kEmptyGhost;
    }
}

void ShapeAeroplane(const Value& cat, const Value& part) {
    if (!IsPart(cat, part, 2, 0)) return;
    Value rot = self[v::rot];
    if (rot == 0 || rot == 180) {
        self[v::trackpart_sprite][2][0] = 309;
        global[g::trackpart][2][0] = o::obj_plane.index;
        self[v::trackpart_mask][2][0] = 306;
    }
    if (rot == 90 || rot == 270) {
        self[v::trackpart_sprite][2][0] = 311;
        global[g::trackpart][2][0] = o::obj_rocket.index;
        self[v::trackpart_mask][2][0] = 306;
    }
}

void PlacerFreeTest(void (*hand)(), bool (*mayGo)(const Value& cat, const Value& part)) {
    Value cat = self[v::cat], part = self[v::part];
    if (IsPart(cat, part, 5, 2)) return hand();
    if (IsPart(cat, part, 5, 1)) return PlacerWandTest();
    if (IsPart(cat, part, 5, 3)) {
        self[v::free] = 1;
        Value on = b::instance_position(self[v::x], self[v::y], o::obj_destruct_parent);
        self[v::col] = global[g::colour][on != -4 ? 3 : 2];
        return;
    }
    if (IsPart(cat, part, 3, 5)) {
        self[v::free] = 1;
        self[v::col] = kWhite;
        return;
    }
    if (cat != 99 && !KnownGhost(cat, part)) {
        PlacerTint(false);
        return;
    }
    Value x = self[v::x], y = self[v::y];
    for (ObjectId blocker : kBlockers) {
        if (b::place_meeting(x, y, blocker)) {
            PlacerTint(false);
            return;
        }
    }
    if (IsPart(cat, part, 5, 0) && !BallHangsFree(x, y)) {
        PlacerTint(false);
        return;
    }
    PlacerTint(mayGo ? mayGo(cat, part) : true);
}

void DrawPlacerGhost(bool drawSaw) {
    Value cat = self[v::cat], part = self[v::part];
    if (cat == 99 || self[v::partchosen] == 0) return;
    Value x = self[v::x], y = self[v::y], frame = self[v::image_index];
    if (cat == 2 && part == 0) {
        Value xs = self[v::rot] == 180 ? -1 : 1;
        b::draw_sprite_ext(self[v::trackpart_sprite][2][0], frame, x, y, xs, 1, 0, self[v::col], 0.7);
        TintedOutline();
        return;
    }
    Value xs = s::scr_trackpart_placer_xscale();
    self[v::image_xscale] = xs;
    const RValue* entry = TableEntry(Value(self[v::trackpart_sprite]), cat, part);
    Value sprite = entry ? Value(*entry) : Value(kEmptyGhost);
    if (cat == 5 && part == 2) {
        b::draw_sprite_ext(sprite, frame, x, y, 1, 1, self[v::rot], kWhite, 1);
    } else if (cat == 5 && part == 3) {
        if (drawSaw) {
            Value n = self[v::playernr];
            Value slot = at(global[g::gui][n])[v::selected];
            Value alpha = global[g::sawtimeindex][n][slot] / 100;
            b::draw_sprite_ext(sprite, frame, x, y, 1, 1, self[v::rot], 8421504, alpha);
        }
    } else {
        b::draw_sprite_ext(sprite, frame, x, y, xs, 1, self[v::rot], self[v::col], 0.7);
        TintedOutline();
    }
    // The wrecking ball shows where its ball will hang, in the tint that says whether it may go.
    if (cat == 5 && part == 0) {
        Value ballY = y + tools::kBallRope;
        Value col = self[v::col];
        b::draw_set_alpha(0.7);
        b::draw_line_width_color(x, y, x, ballY, 6, col, col);
        b::draw_set_alpha(1);
        b::draw_sprite_ext(tools::kBallSprite, 0, x, ballY, 1, 1, 0, col, 0.7);
    }
    if (cat == 5 && part == 1) {
        Value px = x + 128, py = y - 168;
        Value ax = b::random_range(-10, 10);
        Value ay = b::random_range(-10, 10);
        b::part_particles_create(global[g::ps], px + ax, py + ay, global[g::magicstar], 3);
        Value bx = b::random_range(-10, 10);
        Value by = b::random_range(-10, 10);
        b::part_particles_create(global[g::ps], px + bx, py + by, global[g::star3], 2);
    }
    b::draw_set_colour(kWhite);
}

}  // namespace build
