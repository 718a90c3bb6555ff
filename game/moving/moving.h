// What the moving track parts share: speeds given per thirtieth of a second, the listener's
// distance gain, the probes that look for parts in the way, the prismatic hang on an anchor, and
// the carrying of a car that stands on a part.
#pragma once

#include <cmath>
#include <initializer_list>

#include "game_code.h"
#include "settings/positional_sound.h"
#include "utilities/instance_queries.h"

namespace moving {

constexpr double kWhite = 16777215;

// `perThirtieth` pixels a thirtieth of a second, as the distance of one step at the room's speed.
inline tsl::Value PerStep(double perThirtieth) { return tsl::Value(perThirtieth) / (tsl::global[g::room_speed] / 30); }

// A value of the game controller, 0 when there is none.
inline tsl::Value Control(tsl::VarId var) {
    using namespace tsl;
    return b::instance_exists(o::obj_control) ? Value(o::obj_control[var]) : Value(0);
}

inline bool Paused() { return static_cast<bool>(tsl::Value(tsl::global[g::pause])); }

// The gain the listening player hears `emitter` at from (x, y); the emitter is moved there too.
inline tsl::Value DistanceGain(const tsl::Value& emitter, const tsl::Value& x, const tsl::Value& y, double full,
                               double falloff) {
    using namespace tsl;
    Value lx, ly;
    settings::ListenerPosition(o::obj_player, &lx, &ly);
    return s::sound_set_distance_gain(emitter, x, y, lx, ly, full, falloff);
}

// Whether the rectangle holds an instance of any of `parents` other than the caller, tried in the
// order given.
inline bool RectHolds(const tsl::Value& x1, const tsl::Value& y1, const tsl::Value& x2, const tsl::Value& y2,
                      std::initializer_list<tsl::ObjectId> parents) {
    return utilities::RectangleAny(x1, y1, x2, y2, parents, false, true);
}

// Whether the point lies in an instance of any of `parents`, tried in the order given: what
// `instance_position` finds there, asked as a rectangle of that one point, which the collision
// index answers instead of a walk over every part of the family.
inline bool PointHolds(const tsl::Value& x, const tsl::Value& y, std::initializer_list<tsl::ObjectId> parents) {
    return utilities::RectangleAny(x, y, x, y, parents, true, false);
}

// The anchor body under (x, y + below) that the caller hangs on: a vertical prismatic joint that
// lets the part give way by 24 pixels downwards and drives it back up. The joint's id goes to
// `joint`.
inline void Hang(tsl::Inst& self, double below, double maxForce, double motorSpeed) {
    using namespace tsl;
    self[v::anchor] = b::instance_create_depth(self[v::x], Value(self[v::y]) + below, 100, o::obj_anchor);
    auto anchor = at(self[v::anchor]);
    self[v::joint] = b::physics_joint_prismatic_create(self[v::anchor], self[v::id], anchor[v::x], anchor[v::y], 0, -24,
                                                       -24, 0, true, maxForce, motorSpeed, true, false);
}

// The instance of `object` in the part's deck, the band 48 pixels high above its centre line,
// or noone.
inline tsl::Value OnDeck(tsl::Inst& self, tsl::ObjectId object) {
    using namespace tsl;
    Value x = self[v::x], y = self[v::y];
    return b::collision_rectangle(x - 96, y - 48, x + 96, y, object, false, true);
}

// Moves the car whose wheel stands on the part, and both its wheels, `dx` pixels sideways. A wheel
// whose car is gone, or a car that has lost a wheel, is left where it is: moving a car without its
// wheels (or a wheel without its car) would tear them apart along their joints.
inline void CarryCar(const tsl::Value& wheel, const tsl::Value& dx) {
    using namespace tsl;
    Value car = at(wheel)[v::creator];
    if (!b::instance_exists(car)) return;
    Value first = at(car)[v::wheel], second = at(car)[v::wheel2];
    if (!b::instance_exists(first) || !b::instance_exists(second)) return;
    at(car)[v::phy_position_x] += dx;
    at(first)[v::phy_position_x] += dx;
    at(second)[v::phy_position_x] += dx;
}

// The thunder and rain clouds' drift of `d` pixels a step: on along the flags while the anchor is
// within 300 pixels of its start and no part stands at the probe ahead, else turned round. The
// left rule goes first, so a cloud turned at its left end already drifts right in that step.
inline void Drift(tsl::Inst& self, const tsl::Value& d) {
    using namespace tsl;
    const auto blockers = {o::obj_static_parent, o::obj_dynamic_parent, o::obj_nobuilding_parent,
                           o::obj_indestructible_parent};
    auto anchor = at(self[v::anchor]);
    if (self[v::left]) {
        if (anchor[v::phy_position_x] >= anchor[v::xstart] - 300 &&
            !PointHolds(Value(self[v::x]) - (120 + d), self[v::y], blockers)) {
            anchor[v::phy_position_x] -= d;
            self[v::phy_position_x] -= d;
        } else {
            self[v::left] = 0;
            self[v::right] = 1;
        }
    }
    if (self[v::right]) {
        if (anchor[v::phy_position_x] <= anchor[v::xstart] + 300 &&
            !PointHolds(Value(self[v::x]) + (120 + d), self[v::y], blockers)) {
            anchor[v::phy_position_x] += d;
            self[v::phy_position_x] += d;
        } else {
            self[v::right] = 0;
            self[v::left] = 1;
        }
    }
}

// A car on the deck goes `d` along the flags as they stand after the drift.
inline void CarryAlong(tsl::Inst& self, const tsl::Value& wheel, const tsl::Value& d) {
    using namespace tsl;
    if (self[v::left]) CarryCar(wheel, -d);
    if (self[v::right]) CarryCar(wheel, d);
}

// A received call's first `count` arguments are finite numbers, or the call is dropped with one
// warning naming the body.
inline bool FiniteArgs(const tsl::Args& args, int count, const char* body) {
    using namespace tsl;
    bool ok = args.Count() >= count;
    for (int k = 0; ok && k < count; ++k) {
        Value a = args.Peek(k);
        ok = (is_real(a) || is_int32(a) || is_int64(a)) && std::isfinite(a.Real());
    }
    if (!ok) s::rpc_warn(Value(body) + ": ignored a call whose arguments are not two finite numbers");
    return ok;
}

}  // namespace moving
