// The fan: a placed part that blows along the way it faces, in the build phase and in races
// alike. Each step it finds the nearest-reported solid and movable parts in its stream, cuts the
// stream at the straight distance to their origins (the movable one's winning), and pushes at
// most one car, one football and one crate in what is left with the same force whatever their
// distance. It keys its stream off its body's rotation as placement leaves it; a body turned to
// anything else, or none, blows nothing. Every peer runs its own fans; nothing is sent.
#include <cmath>

#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kReach = 540;
constexpr double kStart = 24;
constexpr double kHalfWidth = 72;
constexpr double kForce = 100;
constexpr double kTolerance = 0.00001;

// The four ways a placed fan faces: its body's rotation and where it blows.
struct Facing {
    double rotation;
    int dx, dy;
};
constexpr Facing kFacings[] = {{-270, 1, 0}, {0, 0, -1}, {-90, -1, 0}, {-180, 0, 1}};

const Facing* Matched() {
    Value rotation = self[v::phy_rotation];
    if (!rotation.IsReal()) return nullptr;
    for (const Facing& f : kFacings)
        if (std::abs(rotation.Real() - f.rotation) <= kTolerance) return &f;
    return nullptr;
}

// The first instance of `object` the stream's rectangle reports (the fan left out), the force
// set to the facing's.
Value InStream(const Facing& f, ObjectId object) {
    const double x = Value(self[v::x]).Real(), y = Value(self[v::y]).Real();
    const double dist = Value(self[v::dist]).Real();
    double x1, y1, x2, y2;
    if (f.dx != 0) {
        x1 = f.dx > 0 ? x + kStart : x - dist;
        x2 = f.dx > 0 ? x + dist : x - kStart;
        y1 = y - kHalfWidth;
        y2 = y + kHalfWidth;
    } else {
        y1 = f.dy > 0 ? y + kStart : y - dist;
        y2 = f.dy > 0 ? y + dist : y - kStart;
        x1 = x - kHalfWidth;
        x2 = x + kHalfWidth;
    }
    self[v::ximpulse] = kForce * f.dx;
    self[v::yimpulse] = kForce * f.dy;
    return b::collision_rectangle(x1, y1, x2, y2, object, false, true);
}

}  // namespace

TSL_EVENT(obj_fan, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_fan, Create, 0) {
    self[v::cat] = 2;
    self[v::part] = 11;
    self[v::w] = 3;
    self[v::h] = 1;
    self[v::col] = 0;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::flip] = 1;
    self[v::dist] = kReach;
    self[v::ximpulse] = 0;
    self[v::yimpulse] = 0;
    b::event_inherited();
}

TSL_EVENT(obj_fan, Step, 0) {
    self[v::dist] = kReach;
    const Facing* f = Matched();
    Value solid = f ? InStream(*f, o::obj_static_parent) : Value(-4);
    Value movable = f ? InStream(*f, o::obj_dynamic_parent) : Value(-4);
    if (solid != -4) self[v::dist] = b::point_distance(self[v::x], self[v::y], at(solid)[v::x], at(solid)[v::y]);
    if (movable != -4)
        self[v::dist] = b::point_distance(self[v::x], self[v::y], at(movable)[v::x], at(movable)[v::y]);
    for (ObjectId kind : {o::obj_player, o::obj_football, o::obj_crate_parent}) {
        Value target = f ? InStream(*f, kind) : Value(-4);
        if (!b::instance_exists(target)) continue;
        TSL_WITH(target) {
            b::physics_apply_force(self[v::x], self[v::y], other[v::ximpulse], other[v::yimpulse]);
        }
    }
}

TSL_EVENT(obj_fan, Draw, 0) { b::draw_self(); }
