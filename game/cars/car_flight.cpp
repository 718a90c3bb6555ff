// A car off its wheels: the half turns a flip part forces, the stick in the air, the jump off the
// ground and off a wall, and the count to the give-up prompt and the kick of a car on its roof. The
// jump counter's call body lives here too, since only the ground jump sends it.
#include "car_flight.h"

#include <cmath>

#include "../effects/call_args.h"

using namespace tsl;

namespace {

constexpr double kFlipSpin = 540;   // degrees per second of a forced half turn
constexpr double kWallJumpLift = 100;
constexpr double kRoofKick = 25;
constexpr double kRoofKickOffset = 60;

bool Set(const Value& flag) { return static_cast<bool>(flag); }

// The roof sensor's contact; a car whose sensor is gone lies on nothing.
Value RoofContact(Inst& self) {
    Value roof = self[v::roofcol];
    return b::instance_exists(roof) ? at(roof)[v::contact] : Value(0);
}

void ForcedHalfTurns(Inst& self) {
    if (Set(self[v::backflipping])) {
        if (self[v::phy_rotation] < self[v::startrot] + 180) self[v::phy_angular_velocity] = kFlipSpin;
        else self[v::backflipping] = 0;
    }
    if (Set(self[v::flipping])) {
        if (self[v::phy_rotation] <= self[v::startrot] - 180) self[v::flipping] = 0;
        else self[v::phy_angular_velocity] = -kFlipSpin;
    }
}

// The stick straightens a tilted car but cannot roll it over, and pushes it along its own axis
// only while it is no more than a quarter turn from upright. A tank has no push in the air: held
// on over the arenas' hills, it drove itself across the room in the air from every crest.
void AirControl(Inst& self, const Value& stepscale) {
    if (!Set(self[v::flying])) return;
    Value airturn = Value(4) / stepscale;
    Value airpush = self[v::tank] == 1 ? 0 : 40;
    if (Set(self[v::right])) {
        if (s::angle_in_range(self[v::phy_rotation], -135, 0)) self[v::phy_rotation] += airturn;
        if (s::angle_in_range(self[v::phy_rotation], -90, 90)) b::physics_apply_local_force(-96, 0, airpush, 0);
    }
    if (Set(self[v::left])) {
        if (s::angle_in_range(self[v::phy_rotation], 0, 135)) self[v::phy_rotation] -= airturn;
        if (s::angle_in_range(self[v::phy_rotation], -90, 90)) b::physics_apply_local_force(96, 0, -airpush, 0);
    }
}

// A car standing on its nose or its tail only hops.
void GroundJump(Inst& self) {
    if (!(self[v::wheelcontact1] == 1 || self[v::wheelcontact2] == 1)) return;
    Value jumpforce = 35 - self[v::flat] * 10;
    if (!Set(self[v::jump])) return;
    Value a = self[v::carangle];
    bool level = (a > 300 && a < 361) || (a > -1 && a < 60) || (a > 120 && a < 240);
    b::physics_apply_impulse(self[v::x], self[v::y], 0, level ? -jumpforce : -jumpforce / 4);
    s::rpc_call(self[v::playernr], si::__lf_scr_car_control_);
}

// Whether the body, moved `d` pixels sideways and one up, would overlap a wall. Ice is too
// slippery and a tree too soft to kick off.
bool WallAt(Inst& self, double d) {
    Value x = self[v::x] + d, y = self[v::y] - 1, rot = self[v::phy_rotation];
    auto overlaps = [&](ObjectId object) { return Set(b::physics_test_overlap(x, y, rot, object)); };
    if (overlaps(o::obj_static_parent) && !overlaps(o::obj_platform_ice)) return true;
    if (overlaps(o::obj_dynamic_parent) && !overlaps(o::obj_tree)) return true;
    return overlaps(o::obj_destruct_parent) || overlaps(o::obj_indestructible_parent);
}

void ArmGiveUpAlarm(Inst& self) {
    if (self[v::alarm][2] == -1) self[v::alarm][2] = global[g::room_speed] * 2;
}

void ClearTrickState(Inst& self) {
    for (VarId var : {v::walljumpcount, v::wjumpscore1, v::wjumpscore2, v::upsidedown}) self[var] = 0;
}

// Turned more than this from upright, a car that hardly moves has no way on of its own: stood on its
// nose or its tail, or on its roof with a wheel against a wall (where the roof kick, which wants
// both wheels free, does nothing).
constexpr double kTippedOver = 60;

// How far a tipped car may rock and still count as held where it lies: with the drive key held it
// shakes on the wheel it stands on, at more than half a pixel a step.
constexpr double kHeldWithin = 24;

// round() takes halves to the even neighbour, so up to half a pixel a step counts as still.
bool Still(Inst& self) { return b::round(self[v::phy_speed]) == 0; }

bool TippedOver(Inst& self) {
    const double turn = std::fmod(std::fmod(Value(self[v::phy_rotation]).Real(), 360.0) + 360.0, 360.0);
    return turn > kTippedOver && turn < 360 - kTippedOver;
}

// A tipped car still within reach of where it came to lie. The place is taken again whenever the
// car is upright or has got away from it.
bool HeldTipped(Inst& self) {
    const bool tipped = TippedOver(self);
    const bool near = tipped && b::variable_instance_exists(self[v::id], "stuckx") &&
                      std::hypot(Value(self[v::x] - self[v::stuckx]).Real(), Value(self[v::y] - self[v::stucky]).Real()) <=
                          kHeldWithin;
    if (!near) {
        self[v::stuckx] = self[v::x];
        self[v::stucky] = self[v::y];
    }
    return near;
}

void RoofTimerAndWallJumps(Inst& self) {
    Value resetTime = global[g::room_speed] * 3;
    const bool heldTipped = HeldTipped(self);
    if (self[v::wheelcontact1] == 0 && self[v::wheelcontact2] == 0) {
        Value roof = RoofContact(self);
        if (self[v::upsidedowntimer] > 0 && ((Still(self) && roof == 1) || heldTipped)) {
            self[v::upsidedowntimer] -= 1;
        } else {
            self[v::upsidedowntimer] = resetTime;
            ArmGiveUpAlarm(self);
        }
        if (roof != 0) {
            ClearTrickState(self);
        } else {
            // Both sides are looked at before either kick, so a car between two walls kicks off both.
            self[v::rightcol] = WallAt(self, 3) ? 1 : 0;
            self[v::leftcol] = WallAt(self, -3) ? 1 : 0;
            Value side = self[v::maxspd] / 3 * 1.5;
            if (Set(self[v::rightcol]) && Set(self[v::jump]) && self[v::phy_speed_y] >= 0) {
                b::physics_apply_impulse(self[v::x], self[v::y], -side, -kWallJumpLift);
                self[v::walljumpcount] += 1;
            }
            if (Set(self[v::leftcol]) && Set(self[v::jump]) && self[v::phy_speed_y] >= 0) {
                b::physics_apply_impulse(self[v::x], self[v::y], side, -kWallJumpLift);
                self[v::walljumpcount] += 1;
            }
        }
    } else if (heldTipped) {
        // A wheel on the track does not get a tipped car anywhere: the count goes on, and the
        // prompt stays up, as on its roof.
        if (self[v::upsidedowntimer] > 0) self[v::upsidedowntimer] -= 1;
        ClearTrickState(self);
    } else {
        self[v::upsidedowntimer] = resetTime;
        ArmGiveUpAlarm(self);
        ClearTrickState(self);
        // The -1 of a fresh player is left alone: only a raised prompt is taken down.
        if (self[v::draw_giveup] == 1) self[v::draw_giveup] = 0;
    }
    if (self[v::upsidedowntimer] <= 0) {
        self[v::upsidedown] = 1;
        self[v::draw_giveup] = 1;
        self[v::upsidedowntimer] = resetTime;
        self[v::showinfo] = 1;
        self[v::info] = 0;
        self[v::infotimer] = 0;
        ArmGiveUpAlarm(self);
    }
}

// The kick lands to the right of the origin whichever way the car faces, so it turns the car as it
// lifts it.
void RoofKick(Inst& self) {
    if (!(self[v::wheelcontact1] == 0 && self[v::wheelcontact2] == 0 && RoofContact(self) == 1 &&
          self[v::phy_speed] < 3))
        return;
    if (Set(self[v::jump])) b::physics_apply_impulse(self[v::x] + kRoofKickOffset, self[v::y], 0, -kRoofKick);
}

}  // namespace

namespace cars {

void Car_FlightSteps(Inst& self, const Value& stepscale) {
    ForcedHalfTurns(self);
    AirControl(self, stepscale);
    GroundJump(self);
    RoofTimerAndWallJumps(self);
    RoofKick(self);
}

}  // namespace cars

// One more jump for player n, counted when its owner says so.
TSL_SCRIPT(__lf_scr_car_control_) {
    if (args.Count() != 1) {
        s::rpc_warn("__lf_scr_car_control_: ignored a call that does not name one player");
        return 0;
    }
    if (!effects::NumberArgs(args, 1, "__lf_scr_car_control_")) return 0;
    Value car = s::rpc_player(args[0]);
    TSL_WITH(car) { global[g::jumps][self[v::playernr]] += 1; }
    return 0;
}
