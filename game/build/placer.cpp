// The build-phase placer: the ghost of the part a player holds, one per player on every peer. It
// follows the player's helicopter on the 24-pixel grid, shows the held part from the player's HUD,
// sends the rotate and flip actions to every peer, and works out whether the part may go down.
#include <algorithm>
#include <cmath>

#include "build/placer_ghost.h"
#include "build/placer_tables.h"
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;
using build::IsPart;

// The ghost sprite and the collision mask of each part, by catalogue position. Categories 6 and
// 7 past part 0 have none: those parts are never handed to a placer.
struct Ghost {
    int cat, part, sprite, mask;
};
constexpr Ghost kGhosts[] = {
    {0, 0, 237, 244},  {0, 1, 238, 245},  {0, 2, 239, 246},  {0, 3, 241, 247},  {0, 4, 240, 248},
    {0, 5, 250, 250},  {0, 6, 289, 289},  {0, 7, 243, 243},  {0, 8, 239, 246},  {0, 9, 240, 248},
    {0, 10, 242, 247}, {1, 0, 253, 260},  {1, 1, 254, 261},  {1, 2, 255, 262},  {1, 3, 256, 263},
    {1, 4, 257, 264},  {1, 5, 258, 265},  {1, 6, 259, 266},  {1, 7, 267, 268},  {1, 8, 269, 270},
    {2, 0, 309, 309},  {2, 1, 284, 280},  {2, 2, 274, 273},  {2, 3, 285, 285},  {2, 4, 300, 300},
    {2, 5, 276, 276},  {2, 6, 276, 279},  {2, 7, 276, 278},  {2, 8, 345, 346},  {2, 9, 286, 415},
    {2, 10, 291, 292}, {2, 11, 296, 296}, {2, 12, 293, 294}, {3, 0, 249, 246},  {3, 1, 316, 316},
    {3, 2, 357, 357},  {3, 3, 323, 324},  {3, 4, 328, 328},  {3, 5, 339, 339},  {3, 6, 333, 334},
    {3, 7, 341, 341},  {3, 8, 347, 347},  {3, 9, 350, 350},  {3, 10, 321, 321}, {3, 11, 317, 317},
    {4, 0, 361, 361},  {4, 1, 367, 367},  {4, 2, 366, 366},  {4, 3, 329, 329},  {4, 4, 368, 368},
    {4, 5, 554, 554},  {4, 6, 371, 371},  {4, 7, 372, 372},  {5, 0, 373, 373},  {5, 1, 378, 378},
    {5, 2, 376, 376},  {5, 3, 379, 379},  {7, 0, 304, 304},  {8, 0, 572, 572},  {8, 1, 613, 613},
    {9, 0, 381, 381},
};

// The follow rule of the part held in the previous step.
void Follow(const Value& heli) {
    Value hx = at(heli)[v::x], hy = at(heli)[v::y];
    Value cat = self[v::cat], part = self[v::part];
    bool saw = IsPart(cat, part, 5, 3), ball = IsPart(cat, part, 5, 0);
    if (!saw && !ball && !Value(global[g::tankgame])) {
        self[v::x] = div(hx + 144, 24) * 24;
        self[v::y] = div(hy, 24) * 24;
    } else if (ball) {
        self[v::x] = hx;
        self[v::y] = hy + 144;
    } else if (saw) {
        self[v::x] = hx;
        self[v::y] = hy;
    } else {
        self[v::x] = div(hx, 24) * 24;
        self[v::y] = div(hy + (IsPart(cat, part, 2, 4) ? 250 : 144), 24) * 24;
    }
}

// Near: some placer's box, this one's included, overlaps the rectangle around the instance.
bool PlacerNear(const Value& inst) {
    Value ix = at(inst)[v::x], iy = at(inst)[v::y];
    return b::collision_rectangle(ix - 336, iy - 192, ix + 336, iy + 48, o::obj_trackpart_placer, false, false) != -4;
}

// The heavy-duty platform keeps away from the finish, or, without a finish, from the nearest
// checkpoint.
bool HeavyDutyFree() {
    Value x = self[v::x], y = self[v::y];
    Value cp = b::instance_nearest(x, y, o::obj_checkpoint_parent);
    Value fin = b::instance_nearest(x, y, o::obj_platform_finish);
    if (cp == -4) return true;
    if (fin == -4) return !PlacerNear(cp);
    return !PlacerNear(fin);
}

bool StraightRamp(const Value& cat, const Value& part) { return cat == 1 && part >= 0 && part <= 5; }

// Two straight ramps where one lies on the other's top height and reaches in over its slope: their
// shapes do not meet, so the place looks free, but the upper one's foot hangs over the lower one's
// slope and a car driving up meets its edge as a step that holds it. Ramps meet edge to edge, or
// the upper one stands clear of the lower one's top.
bool RampOverARampsSlope() {
    const double left = Value(self[v::bbox_left]).Real(), right = Value(self[v::bbox_right]).Real();
    const double top = Value(self[v::bbox_top]).Real(), bottom = Value(self[v::bbox_bottom]).Real();
    constexpr double kTouch = 3;   // pixels: what counts as lying on the other's height
    bool over = false;
    TSL_WITH(o::obj_static_parent) {
        // A course's own parts and the level objects among the static parts carry no part number.
        // The numbers are peeked where they lie: a course holds hundreds of static parts and the
        // held ramp asks every step. A number that is missing, or undefined, is no straight ramp.
        const Inst piece = Frame::Current()->self;
        // Most parts stand beside the held one: a box already up to date (so that reading it
        // refreshes nothing) that does not reach over it is passed before its numbers are looked
        // up, whose storage is a cache line of each part's own.
        if (piece.p && !(piece.p->flags & INST_BBOX_DIRTY) &&
            std::min<double>(piece.p->bbox_right, right) - std::max<double>(piece.p->bbox_left, left) <= kTouch)
            continue;
        const ValueRef cat = piece[v::cat].Peek(), number = piece[v::part].Peek();
        if (is_undefined(cat) || is_undefined(number) || !StraightRamp(Value(cat), Value(number))) continue;
        const double l = Value(piece[v::bbox_left]).Real(), r = Value(piece[v::bbox_right]).Real();
        const double t = Value(piece[v::bbox_top]).Real(), b2 = Value(piece[v::bbox_bottom]).Real();
        if (std::min(r, right) - std::max(l, left) <= kTouch) continue;
        over = std::abs(t - bottom) <= kTouch || std::abs(top - b2) <= kTouch;
        if (over) break;
    }
    return over;
}

// The heavy-duty platform keeps its distance from the finish; a straight ramp does not reach in
// over another's slope.
bool PlaceRule(const Value& cat, const Value& part) {
    if (StraightRamp(cat, part) && RampOverARampsSlope()) return false;
    return !IsPart(cat, part, 0, 10) || HeavyDutyFree();
}

// The hand over a placed part shows the open hand, and the place action takes the part back.
void HandTest() {
    Value x = self[v::x], y = self[v::y];
    Value touched = s::instance_place_either(x, y, o::obj_static_parent, o::obj_dynamic_parent, o::obj_special_parent);
    self[v::free] = 0;
    if (touched == -4) {
        self[v::trackpart_sprite][5][2] = 376;
        return;
    }
    auto t = at(touched);
    Value c = t[v::cat], p = t[v::part];
    if (!(c > -1 && p > -1 && c != 99 && p != 99)) {
        self[v::trackpart_sprite][5][2] = 376;
        return;
    }
    self[v::trackpart_sprite][5][2] = 377;
    Value owner = at(self[v::copter])[v::playernr];
    if (s::player_pressed(owner, 7))
        s::rpc_call(owner, c, p, t[v::object_index], t[v::xstart], t[v::ystart],
                    si::__lf_obj_trackpart_placer_step_do_place);
}

void FreeTest() { build::PlacerFreeTest(HandTest, PlaceRule); }

}  // namespace

TSL_EVENT(obj_trackpart_placer, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_trackpart_placer, Create, 0) {
    b::audio_play_sound(148, 1, false);
    self[v::rotsound] = -4;
    self[v::rot] = 0;
    self[v::free] = 1;
    self[v::col] = global[g::colour][3];
    self[v::flip] = -1;
    self[v::playernr] = 0;
    self[v::cat] = 0;
    self[v::part] = 0;
    self[v::copter] = -4;
    self[v::partchosen] = 0;
    self[v::creator] = -4;
    self[v::prt] = -4;
    for (const Ghost& g : kGhosts) self[v::trackpart_sprite][g.cat][g.part] = g.sprite;
    for (const Ghost& g : kGhosts) self[v::trackpart_mask][g.cat][g.part] = g.mask;
}

TSL_EVENT(obj_trackpart_placer, Destroy, 0) {
    s::scr_trackpart_placer_set_flip(-1, self[v::playernr]);
    // A placer that goes because its part was just put down makes no second sound.
    bool placing = false;
    for (int sound : {188, 189, 190})
        if (b::audio_is_playing(sound)) {
            placing = true;
            break;
        }
    if (!placing) b::audio_play_sound(148, 1, false);
    Value creator = self[v::creator];
    if (b::instance_exists(creator)) at(creator)[v::placer] = -4;
}

TSL_EVENT(obj_trackpart_placer, Step, 0) {
    self[v::copter] = global[g::player][self[v::playernr]];
    Value heli = self[v::copter];
    Value creator = self[v::creator];
    if (!b::instance_exists(heli) || o::obj_control[v::build] == 0) {
        if (b::instance_exists(creator) && (at(creator)[v::shop] == 1 || at(creator)[v::inventory] == 0))
            at(creator)[v::placer] = -4;
        b::instance_destroy();
    }
    if (!b::instance_exists(heli)) return;
    Follow(heli);
    if (b::instance_exists(creator)) {
        self[v::partchosen] = at(creator)[v::partchosen];
        self[v::cat] = at(creator)[v::cat];
        self[v::part] = at(creator)[v::part];
    }
    Value n = self[v::playernr];
    Value stick = s::player_rx(n);
    if (stick > 0.75 || stick < -0.75) {
        self[v::rot] = 0;
        self[v::flip] = -1;
    }
    Value cat = self[v::cat], part = self[v::part];
    build::ShowHeldGhost(cat, part);
    if (build::Turnable(cat, part) && s::player_pressed(n, 9)) {
        self[v::rot] = s::cycle(self[v::rot] + 90, 0, 360);
        s::rpc_call(n, self[v::rot], si::__lf_obj_trackpart_placer_step_do_rotate);
    }
    if (build::Mirrorable(cat, part)) {
        if (s::player_pressed(n, 8)) s::rpc_call(n, -self[v::flip], si::__lf_obj_trackpart_placer_step_do_flip);
    } else {
        self[v::flip] = -1;
    }
    // The catalogue entry is what this peer's placer shows; the creation body takes the object
    // from the sent rotation.
    build::ShapeAeroplane(cat, part);
    self[v::image_angle] = self[v::rot];
    FreeTest();
}
