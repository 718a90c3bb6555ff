// The motion builtins: set and add motion, snap, wrap, jump to a free place, move until contact or
// out of contact, bounce. Each acts on the calling instance through the collision moves. The path
// and planning builtins keep their places in this order; their area takes them over.
#include <cmath>

#include "core/collision.h"
#include "core/random.h"
#include "core/room.h"
#include "library/game_builtins.h"
#include "script/builtin_table.h"
#include "script/builtins.h"
#include "script/instance.h"

namespace {

// Any whole number past int32 would make the random ranges meaningless; such a bound is cut.
int32_t NearestInt(double v) {
    double r = std::nearbyint(v);
    // The tests are negated so that NaN, which fails every comparison, is caught here and gives
    // INT32_MIN. Both must come before the cast, which is undefined for a value that does not fit.
    if (!(r > -2147483648.0)) return INT32_MIN;
    if (!(r < 2147483647.0)) return INT32_MAX;
    return (int32_t)r;
}

void F_MotionSet(BuiltinArgs& a) {
    if (!a.self) return;
    // The arguments are the direction, then the speed; F_MotionAdd passes its two in the order
    // they come.
    a.self->SetDirection(a.Float(0));
    a.self->SetSpeed(a.Float(1));
}

void F_MotionAdd(BuiltinArgs& a) {
    if (a.self) a.self->AddMotion(a.Float(0), a.Float(1));
}

void F_MoveTowardsPoint(BuiltinArgs& a) {
    if (a.self) Command_MoveTowardsPoint(a.self, a.Float(0), a.Float(1), a.Float(2));
}

void F_MoveSnap(BuiltinArgs& a) {
    if (a.self) Command_MoveSnap(a.self, a.Float(0), a.Float(1));
}

// Draws up to 100 random positions and takes the first that is free. When none is, the instance
// stays where it was and nothing is reported.
void F_MoveRandom(BuiltinArgs& a) {
    CInstance* self = a.self;
    if (!self || !Run_Room) return;
    int32_t hsnap = a.Int(0), vsnap = a.Int(1);
    int64_t lowX = 0, highX = Run_Room->width, lowY = 0, highY = Run_Room->height;
    // Without a sprite or a mask there is no box to keep inside, so the position itself is drawn
    // from 0 to the room's size.
    if (self->sprite_index >= 0 || self->mask_index >= 0) {
        // The whole box stays in the room.
        self->RefreshBoundingBox();
        // The bounds are for the instance's position, not its box. With x 100, a box from 90 to
        // 110 and a room 640 wide, they are 10 and 630, which put the box edges at 0 and 640.
        lowX = NearestInt((double)self->x - self->bbox_left);
        highX = NearestInt((double)Run_Room->width + self->x - self->bbox_right);
        lowY = NearestInt((double)self->y - self->bbox_top);
        highY = NearestInt((double)Run_Room->height + self->y - self->bbox_bottom);
    }
    // The bounds can cross when the box is larger than the room, so the distance is taken without
    // its sign. Two int32 values can lie further apart than int32 holds, hence the 64-bit
    // difference and the cut.
    auto span = [](int64_t low, int64_t high) {
        int64_t d = high > low ? high - low : low - high;
        return (int32_t)(d > INT32_MAX ? INT32_MAX : d);
    };
    for (int tries = 0; tries < 100; ++tries) {
        double x = (double)(lowX + Random_IRandom(span(lowX, highX)));
        // Snapping rounds down to a multiple: with hsnap 32, 100 becomes 96. A snap of 0 or less
        // is skipped, which also avoids dividing by zero.
        if (hsnap > 0) x = hsnap * std::floor(x / hsnap);
        double y = (double)(lowY + Random_IRandom(span(lowY, highY)));
        if (vsnap > 0) y = vsnap * std::floor(y / vsnap);
        // The test uses the snapped position, rounded to float exactly as it is then set.
        if (Command_PlaceFree(self, (float)x, (float)y)) {
            self->SetPosition((float)x, (float)y);
            return;
        }
    }
}

void F_MoveWrap(BuiltinArgs& a) {
    CInstance* self = a.self;
    if (!self || !Run_Room) return;
    float margin = a.Float(2), w = (float)Run_Room->width, h = (float)Run_Room->height;
    if (a.Bool(0)) {
        // The shift is the room plus both margins. With margin 10 and width 640, x = -11 becomes
        // 649, still inside the right limit of 650, so the next test does not send it back. A
        // position exactly on a limit stays.
        if (self->x < -margin) self->SetPosition(self->x + w + 2 * margin, self->y);
        if (self->x > w + margin) self->SetPosition(self->x - w - 2 * margin, self->y);
    }
    if (a.Bool(1)) {
        if (self->y < -margin) self->SetPosition(self->x, self->y + h + 2 * margin);
        if (self->y > h + margin) self->SetPosition(self->x, self->y - h - 2 * margin);
    }
}

// A start that is already free moves until contact, and an overlapping one moves out. Both pass
// false last, as the solid variants do.
void F_MoveContact(BuiltinArgs& a) {
    CInstance* self = a.self;
    if (!self) return;
    if (Command_PlaceFree(self, self->x, self->y)) Command_MoveContact(self, a.Float(0), 0, false);
    else Command_MoveOutside(self, a.Float(0), 0, false);
}

// The solid and all variants differ only in the last argument, here false and in F_MoveContactAll
// true.
void F_MoveContactSolid(BuiltinArgs& a) {
    if (a.self) Command_MoveContact(a.self, a.Float(0), a.Float(1), false);
}
void F_MoveContactAll(BuiltinArgs& a) {
    if (a.self) Command_MoveContact(a.self, a.Float(0), a.Float(1), true);
}
void F_MoveOutsideSolid(BuiltinArgs& a) {
    if (a.self) Command_MoveOutside(a.self, a.Float(0), a.Float(1), false);
}
void F_MoveOutsideAll(BuiltinArgs& a) {
    if (a.self) Command_MoveOutside(a.self, a.Float(0), a.Float(1), true);
}
void F_MoveBounceSolid(BuiltinArgs& a) {
    if (a.self) Command_Bounce(a.self, a.Bool(0), false);
}
void F_MoveBounceAll(BuiltinArgs& a) {
    if (a.self) Command_Bounce(a.self, a.Bool(0), true);
}

}  // namespace

void Motion_RegisterFunctions() {
    // The third column has one letter per argument and must match how the handler reads it: f with
    // Float, i with Int, b with Bool.
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("motion_set", 2, "ff", F_MotionSet),
        BUILTIN_ROW("motion_add", 2, "ff", F_MotionAdd),
        BUILTIN_ROW("move_towards_point", 3, "fff", F_MoveTowardsPoint),
        BUILTIN_ROW("move_snap", 2, "ff", F_MoveSnap),
        BUILTIN_ROW("move_random", 2, "ii", F_MoveRandom),
        BUILTIN_ROW("move_wrap", 3, "bbf", F_MoveWrap),
        BUILTIN_ROW("move_contact", 1, "f", F_MoveContact),
        BUILTIN_ROW("move_contact_solid", 2, "ff", F_MoveContactSolid),
        BUILTIN_ROW("move_contact_all", 2, "ff", F_MoveContactAll),
        BUILTIN_ROW("move_outside_solid", 2, "ff", F_MoveOutsideSolid),
        BUILTIN_ROW("move_outside_all", 2, "ff", F_MoveOutsideAll),
        BUILTIN_ROW("move_bounce", 1, "b", F_MoveBounceSolid),
        BUILTIN_ROW("move_bounce_solid", 1, "b", F_MoveBounceSolid),
        BUILTIN_ROW("move_bounce_all", 1, "b", F_MoveBounceAll),
    };
    Builtin_RegisterTable(kRows);
    // Paths and motion planning: their places, which their area takes over by name.
    static const struct {
        const char* name;
        int argc;
    } kPlanning[] = {
        {"path_start", 4}, {"path_end", 0},
        {"mp_linear_step", 4}, {"mp_linear_step_object", 4}, {"mp_linear_path", 5}, {"mp_linear_path_object", 5},
        {"mp_potential_settings", 4}, {"mp_potential_step", 4}, {"mp_potential_step_object", 4},
        {"mp_potential_path", 6}, {"mp_potential_path_object", 6},
        {"mp_grid_create", 6}, {"mp_grid_destroy", 1}, {"mp_grid_clear_all", 1}, {"mp_grid_clear_cell", 3},
        {"mp_grid_clear_rectangle", 5}, {"mp_grid_add_cell", 3}, {"mp_grid_get_cell", 3},
        {"mp_grid_add_rectangle", 5}, {"mp_grid_add_instances", 3}, {"mp_grid_path", 7}, {"mp_grid_draw", 1},
        {"mp_grid_to_ds_grid", 1},
    };
    // These rows carry only a name and a count, so they go in one by one, after the motion table.
    for (const auto& p : kPlanning) Function_AddStandIn(p.name, p.argc);
}
