// A tank on its tracks. Its two wheels stand at the ends of its hull, ahead of the hull's ends and
// below them, like the end wheels of a track, so that a slope or a face is met by a wheel rather
// than by the hull. Their motors are held to a torque that its weight answers: a motor as strong
// as a car's turned a wheel held by a face or another tank into a lever that stood the tank on its
// tail. The tank is never let lean past a limit, so neither a bump at speed, nor a blast, nor the
// other tank turns it over: it may stop, push or bounce back. Where its wheels cannot roll up a
// face (the walls of the holes shells cut), the tracks crawl up it at a walking pace and stop
// climbing where it ends, and a tank lying by its belly on a crest with its wheels in the air is
// pushed along off it. Driven over a crest, its tracks hold it down onto the falling ground beyond.
// Two tanks that meet push or stop against each other; one that comes to lie on the other slides
// back off it, or off its barrel, to its own side.
#include "cars/tank_tracks.h"

#include <algorithm>
#include <cmath>

#include "utilities/instance_queries.h"

using namespace tsl;

namespace cars {

namespace {

using target::self;

// The track wheels' body: a tyre's, larger.
constexpr double kWheelDensity = 0.6, kWheelRestitution = 0.8, kWheelFriction = 30, kWheelMass = 0.4;
// A negative group: fixtures of the same one never meet.
constexpr double kTrackWheelGroup = -2;
constexpr double kMotorTorque = 25;

// The lean: past the first angle the turn further over is stopped and turned back, harder the
// further past; the second is never passed.
constexpr double kLeanEased = 40, kLeanTurnBack = 80, kLeanMost = 55;   // degrees, degrees a second per degree

// The crawl, in pixels a step at game speed 30: up a face met at less than the slow speed while
// falling no faster than the fall speed, and off a crest.
constexpr double kSlow = 3, kFall = 1, kCrawlUp = 4, kCrawlOn = 4, kBellyPush = 2;

// Where a face ahead of a wheel is looked for: level with its axle a little past its rim, and
// lower down, where a wheel meets the lip of a hole's rim.
constexpr double kFaceAhead = 16, kLipAhead = 12, kLipBelow = 8;

// The tracks' hold on falling ground, in pixels a step per step at game speed 30, while ground lies
// within the reach below the origin.
constexpr double kHug = 0.6, kHugReach = 96;

// How far ahead of a tank another one holds it back.
constexpr double kOtherAhead = 8;

// Within this of the tank's origin ahead, and this high either way, another tank's origin keeps it
// from crawling up a face: a tank stopped against the other, its mask clear of the other's by a
// hair, read the slope under the other as a face, crawled up it and onto the other's hull.
constexpr double kNearAhead = 100, kNearHeight = 100;

// A hull contact this far below the origin lies on the hull's underside.
constexpr double kUnderside = 12;

// A tank lying on another: its hull over the other's by more than the overlap (the spans of the
// room's width the two hulls cover; hulls nose to nose on a slope or a peak overlap by their
// corners), or a foot corner of its hull against the other's, or a top corner of the other's
// against its own (each within the touch of the box), higher in the room by more than
// the rise and less than the height, and its own wheels not both on the level. It slides off at
// the slide speed (pixels a step at game speed 30).
constexpr double kOnOverlap = 16, kOnTouch = 6, kOnRise = 8, kOnHeight = 100, kSlideOff = 3;

void MakeTrackWheelBody() {
    b::physics_remove_fixture(self[v::id], self[v::myfix]);
    self[v::fix] = b::physics_fixture_create();
    b::physics_fixture_set_circle_shape(self[v::fix], kTankWheelRadius);
    b::physics_fixture_set_density(self[v::fix], kWheelDensity);
    b::physics_fixture_set_restitution(self[v::fix], kWheelRestitution);
    b::physics_fixture_set_linear_damping(self[v::fix], 0);
    b::physics_fixture_set_angular_damping(self[v::fix], 0);
    b::physics_fixture_set_friction(self[v::fix], kWheelFriction);
    b::physics_fixture_set_collision_group(self[v::fix], kTrackWheelGroup);
    self[v::myfix] = b::physics_fixture_bind(self[v::fix], self[v::id]);
    b::physics_fixture_delete(self[v::fix]);
    b::physics_mass_properties(kWheelMass, 0, 0, self[v::phy_inertia]);
}

bool LevelAt(const Value& x, const Value& y) {
    return utilities::PlaceAny(x, y, {o::obj_static_parent, o::obj_destruct_parent, o::obj_indestructible_parent});
}

// Whether the running tank, moved a little the way it drives, meets another player's car that
// lies that way. Two tanks already lying on each other meet both ways; each is held back only
// towards the other, so either can drive off it.
bool OtherCarAhead(Inst& self, int ahead) {
    const Value x = self[v::x] + ahead * kOtherAhead, y = self[v::y];
    const Value count = b::instance_number(o::obj_player);
    for (int i = 0; i < count.Int(); ++i) {
        const Value other = b::instance_find(o::obj_player, i);
        if (other == self[v::id] || !b::place_meeting(x, y, other)) continue;
        if ((Value(at(other)[v::x]).Real() - Value(self[v::x]).Real()) * ahead > 0) return true;
    }
    return false;
}

// Whether the level lies under the wheel, within a few pixels of its rim, the way the tank stands;
// another car not counted. (The wheel's own probe reaches 20 px past its rim and takes the other
// tank for ground: a tank propped on the other's nose has a wheel in the air.)
constexpr double kUnderRim = 8;   // the wheel's mask, a radius of 12 about this, reaches 4 px past its rim
bool WheelOnTheLevel(const Value& wheel, const TargetRef& tank) {
    if (!b::instance_exists(wheel)) return false;
    const double r = Value(tank[v::phy_rotation]).Real() * M_PI / 180;
    bool on = false;
    TSL_WITH(wheel) {
        on = LevelAt(self[v::phy_position_x] - kUnderRim * std::sin(r), self[v::phy_position_y] + kUnderRim * std::cos(r));
    }
    return on;
}

// Whether another tank stands just ahead, the way the tank is driven: its origin within the reach
// ahead and the height either way. A face met there is most likely the other's ground.
bool OtherTankNear(Inst& self, int ahead) {
    const Value count = b::instance_number(o::obj_player);
    const double x = Value(self[v::x]).Real(), y = Value(self[v::y]).Real();
    for (int i = 0; i < count.Int(); ++i) {
        const Value other = b::instance_find(o::obj_player, i);
        if (other == self[v::id] || !(at(other)[v::tank] == 1) || !(at(other)[v::playerstate] == 1)) continue;
        const double dx = (Value(at(other)[v::x]).Real() - x) * ahead, dy = Value(at(other)[v::y]).Real() - y;
        if (dx > 0 && dx < kNearAhead && std::abs(dy) < kNearHeight) return true;
    }
    return false;
}

// The span of the room's width the tank's hull covers, turned as it stands.
struct Span {
    double lo, hi;
};
Span HullSpan(const TargetRef& tank) {
    const double x = Value(tank[v::x]).Real(), r = Value(tank[v::phy_rotation]).Real() * M_PI / 180;
    const double c = std::cos(r), s = std::sin(r);
    Span span{x, x};
    for (double along : {-kTankHullHalfLength, kTankHullHalfLength}) {
        for (double down : {kTankHullTop, kTankHullBottom}) {
            const double px = x + along * c - down * s;
            span.lo = std::min(span.lo, px), span.hi = std::max(span.hi, px);
        }
    }
    return span;
}

// A point of the room in the tank's own frame: along its hull and down from its origin.
struct Local {
    double along, down;
};
Local InFrameOf(const TargetRef& tank, double px, double py) {
    const double r = Value(tank[v::phy_rotation]).Real() * M_PI / 180, c = std::cos(r), s = std::sin(r);
    const double dx = px - Value(tank[v::x]).Real(), dy = py - Value(tank[v::y]).Real();
    return {dx * c + dy * s, -dx * s + dy * c};
}
// The room's point of a point in the tank's frame.
void ToRoom(const TargetRef& tank, double along, double down, double* px, double* py) {
    const double r = Value(tank[v::phy_rotation]).Real() * M_PI / 180, c = std::cos(r), s = std::sin(r);
    *px = Value(tank[v::x]).Real() + along * c - down * s;
    *py = Value(tank[v::y]).Real() + along * s + down * c;
}
bool WithinHull(const Local& p, double from, double to) {
    return std::abs(p.along) <= kTankHullHalfLength + kOnTouch && p.down >= from && p.down <= to;
}

// Whether `top` rests on `under`: its hull over the other's, or a foot corner of it against the
// other's hull, or a top corner of the other's against its own. One lying by its nose on the
// other's nose or roof edge covers little of the other's span; whether it stands on its own tracks
// all the same the caller asks of its wheels.
bool RestsOn(const TargetRef& top, const TargetRef& under) {
    const Span a = HullSpan(top), b = HullSpan(under);
    if (std::min(a.hi, b.hi) - std::max(a.lo, b.lo) > kOnOverlap) return true;
    for (double end : {-kTankHullHalfLength, kTankHullHalfLength}) {
        double px, py;
        ToRoom(top, end, kTankHullBottom, &px, &py);
        if (WithinHull(InFrameOf(under, px, py), kTankHullTop - kOnTouch, kTankHullBottom + kOnTouch)) return true;
        ToRoom(under, end, kTankHullTop, &px, &py);
        if (WithinHull(InFrameOf(top, px, py), kTankHullTop - kOnTouch, kTankHullBottom + kOnTouch)) return true;
    }
    return false;
}

// Whether `top`'s hull lies on the barrel of `under`: the hull let down a little meets it. A tank
// thrown onto the other's barrel lowered towards it lay there at a lean, the barrel pressed down to
// the end of its turn, its hull's end no higher than a tank's on the level beside it.
// (Only another within the reach: a barrel's length past a hull's half.)
constexpr double kOnBarrelBelow = 2, kBarrelReach = 160;
bool OnTheBarrelOf(const Value& top, const Value& under) {
    const Value cannon = at(under)[v::tankcanon];
    if (!b::instance_exists(cannon)) return false;
    bool on = false;
    TSL_WITH(top) { on = static_cast<bool>(b::place_meeting(self[v::x], self[v::y] + kOnBarrelBelow, cannon)); }
    return on;
}

// A tank lying on another, or lain on: the way it slides off the other it lies on (1 right, -1
// left, 0 none), and the way another lies over it.
struct Stack {
    int slide = 0, over = 0;
};

// Whether the tank stands on the level by both its wheels, another car not counted.
bool OnItsOwnTracks(const TargetRef& tank) {
    return WheelOnTheLevel(tank[v::wheel], tank) && WheelOnTheLevel(tank[v::wheel2], tank);
}

// Two tanks that met rode up each other's hulls, the one on top held there on the other's nose or
// roof, at a lean, for as long as either drove on, and the one below, driving on, carried it
// along. Lying on the other is never a place to rest: the one on top slides back off to its own
// side, where its tracks find the ground, and the one below does not drive on under it.
Stack Stacked(Inst& self) {
    Stack out;
    const Value count = b::instance_number(o::obj_player);
    if (count.Int() < 2) return out;
    const double x = Value(self[v::x]).Real(), y = Value(self[v::y]).Real();
    for (int i = 0; i < count.Int(); ++i) {
        const Value other = b::instance_find(o::obj_player, i);
        if (other == self[v::id] || !(at(other)[v::tank] == 1) || !(at(other)[v::playerstate] == 1)) continue;
        const double dx = Value(at(other)[v::x]).Real() - x, dy = Value(at(other)[v::y]).Real() - y;
        // Straight over the other: back the way it faces from.
        const int way = dx < -0.5 ? -1 : dx > 0.5 ? 1 : (self[v::flipx] == 1 ? -1 : 1);
        bool onIt = false, underIt = false;
        if (std::abs(dy) > kOnRise && std::abs(dy) < kOnHeight) {
            if (dy > 0) onIt = RestsOn(at(self[v::id]), at(other));
            else underIt = RestsOn(at(other), at(self[v::id]));
        }
        if (std::abs(dx) < kBarrelReach && std::abs(dy) < kOnHeight) {
            onIt = onIt || OnTheBarrelOf(self[v::id], other);
            underIt = underIt || OnTheBarrelOf(other, self[v::id]);
        }
        if (onIt && out.slide == 0 && !OnItsOwnTracks(at(self[v::id]))) out.slide = -way;
        if (underIt && out.over == 0 && !OnItsOwnTracks(at(other))) out.over = way;
    }
    return out;
}

// The way the player drives the tank: 1 right, -1 left, 0 not at all.
template <class Car>
int Ahead(const Car& car) {
    if (car[v::right] == 1) return 1;
    if (car[v::left] == 1) return -1;
    return 0;
}

// Whether the wheel ahead, the way the tank is driven, stands on the ground.
bool LeadingWheelDown(Inst& self, int ahead, bool c1, bool c2) {
    if (!b::instance_exists(self[v::wheel]) || !b::instance_exists(self[v::wheel2])) return c1 || c2;
    return (at(self[v::wheel])[v::x] - at(self[v::wheel2])[v::x]) * ahead > 0 ? c1 : c2;
}

}  // namespace

void Tank_MakeTrackWheels(Inst& car) {
    for (VarId wheel : {v::wheel, v::wheel2}) {
        Value id = car[wheel];
        if (!b::instance_exists(id)) continue;
        TSL_WITH(id) { MakeTrackWheelBody(); }
    }
    for (VarId joint : {v::wheeljoint1, v::wheeljoint2})
        b::physics_joint_set_value(car[joint], k::phy_joint_max_motor_torque, kMotorTorque);
}

void Tank_ProbeFaceAhead(Inst& wheel, const TargetRef& car) {
    if (car[v::motor] != 1) return;
    const int ahead = Ahead(car);
    if (ahead == 0) return;
    // Looked for all the while the tank crawls; otherwise only while it is slow and not falling: a
    // wheel landing sinks into the ground ahead of its foot, which is no face.
    const Value stepscale = o::obj_control[v::gamespeed] / 30;
    if (car[v::trackcrawl] != 1 &&
        !(b::abs(car[v::phy_speed]) < Value(kSlow) / stepscale && car[v::phy_speed_y] < Value(kFall) / stepscale))
        return;
    Value x = wheel[v::phy_position_x], y = wheel[v::phy_position_y];
    if (LevelAt(x + ahead * kFaceAhead, y) || LevelAt(x + ahead * kLipAhead, y + kLipBelow)) car[v::trackface] = ahead;
}

void Tank_NoteHullContact(Inst& car) {
    // The contact point in the tank's own frame: how far below its origin.
    const double dx = Value(car[v::phy_collision_x]).Real() - Value(car[v::x]).Real();
    const double dy = Value(car[v::phy_collision_y]).Real() - Value(car[v::y]).Real();
    const double r = Value(car[v::phy_rotation]).Real() * M_PI / 180;
    if (-dx * std::sin(r) + dy * std::cos(r) >= kUnderside) car[v::trackbelly] = 1;
}

void Tank_TrackStep(Inst& self, const Value& stepscale, bool c1, bool c2) {
    const int ahead = Ahead(self);
    const double scale = Value(stepscale).Real();
    const Value parts[] = {self[v::id], self[v::wheel], self[v::wheel2]};
    // A tank held back by another is not held by a face, even where its wheels meet one (on a
    // hill's steep flank the slope reads as a face to a tank slowed there): the crawl's lift, which
    // no push holds back, carried the other up on its nose and threw it. One lying on the other is
    // held back as it slides off, and one lain on from the way it drives as the other does.
    const Stack stack = Stacked(self);
    const int slide = stack.slide;
    const bool heldBack = slide != 0 || (ahead != 0 && (stack.over == ahead || OtherCarAhead(self, ahead)));
    if (slide != 0) {
        // The body and both wheels together, as the crawl moves them.
        for (const Value& part : parts) {
            if (!b::instance_exists(part)) continue;
            if (at(part)[v::phy_speed_x] * slide < kSlideOff / scale) at(part)[v::phy_speed_x] = slide * kSlideOff / scale;
        }
    }
    if (heldBack) {
        // Nor do its wheels turn against the other: the other tank's hull, met by a track wheel at
        // its axle's height, was climbed like a face, both tanks lifted over each other's wheels.
        for (VarId joint : {v::wheeljoint1, v::wheeljoint2}) b::physics_joint_set_value(self[joint], k::phy_joint_motor_speed, 0);
        // Nor does it gather speed there: the key held against the other ran the drive up to its
        // top speed behind the stopped wheels, and let go, the tank lurched into the other at it.
        self[v::spd] = 0;
    }
    if (ahead != 0 && self[v::trackface] == ahead &&
        (self[v::trackcrawl] == 1 || Value(self[v::phy_speed]).Real() < kSlow / scale) && !heldBack &&
        !OtherTankNear(self, ahead)) {
        // The body and both wheels together, or the suspension would hold the body down.
        for (const Value& part : parts) {
            if (!b::instance_exists(part)) continue;
            if (at(part)[v::phy_speed_y] > -kCrawlUp / scale) at(part)[v::phy_speed_y] = -kCrawlUp / scale;
            at(part)[v::phy_speed_x] = ahead * kCrawlOn / scale;
        }
        self[v::trackcrawl] = 1;
    } else if (self[v::trackcrawl] == 1) {
        // The climb ends with the face: kept, the crawl's lift threw the tank high over the rim it
        // had reached, and lifted a slow tank landing on the ground back into the air.
        for (const Value& part : parts) {
            if (!b::instance_exists(part)) continue;
            if (at(part)[v::phy_speed_y] < 0) at(part)[v::phy_speed_y] = 0;
        }
        self[v::trackcrawl] = 0;
    }
    // Driven over a crest, the hull (its turn damped hard) did not tip forward onto the slope
    // beyond: the tank sailed on level, its leading wheel far above the falling ground, and landed
    // on the other tank down there or on its nose. While its leading wheel finds no ground and the
    // ground is near, the tracks are drawn down to it: the leading end drops first, the trailing
    // wheel on the crest holding the rest, and a tank off both wheels comes down short of the far
    // side. A tank thrown high, crawling or held back is left alone.
    if (ahead != 0 && self[v::trackcrawl] != 1 && !heldBack && !LeadingWheelDown(self, ahead, c1, c2) &&
        LevelAt(self[v::x], self[v::y] + kHugReach)) {
        for (const Value& part : parts) {
            if (!b::instance_exists(part)) continue;
            at(part)[v::phy_speed_y] = at(part)[v::phy_speed_y] + kHug / (scale * scale);
        }
    }
    if (ahead != 0 && !c1 && !c2 && self[v::trackbelly] == 1 && self[v::phy_speed_x] * ahead < kBellyPush / scale)
        self[v::phy_speed_x] = ahead * kBellyPush / scale;
    self[v::trackface] = 0;
    self[v::trackbelly] = 0;

    const double tilt = std::remainder(Value(self[v::phy_rotation]).Real(), 360.0);
    if (std::abs(tilt) <= kLeanEased) return;
    const double over = tilt > 0 ? 1 : -1;
    double turn = Value(self[v::phy_angular_velocity]).Real();
    if (turn * over > 0) turn = 0;
    turn -= over * (std::abs(tilt) - kLeanEased) * kLeanTurnBack;
    self[v::phy_angular_velocity] = turn;
    Tank_HoldLean(self);
}

void Tank_HoldLean(Inst& self) {
    const double tilt = std::remainder(Value(self[v::phy_rotation]).Real(), 360.0);
    if (std::abs(tilt) <= kLeanMost) return;
    const double over = tilt > 0 ? 1 : -1;
    self[v::phy_rotation] = Value(self[v::phy_rotation]).Real() - over * (std::abs(tilt) - kLeanMost);
}

}  // namespace cars
