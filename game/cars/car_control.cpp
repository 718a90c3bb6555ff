// The car's per-step driving: stick and reverse button to a signed wheel speed, the wheel motors,
// the push along the body while the wheels grip, and the caps on the body's speed.
#include "car_flight.h"
#include "cars/tank_tracks.h"
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kCarReverseAction = 13;

// The per-step figures are tuned at game speed 30; other speeds scale them by gamespeed / 30.
struct StepValues {
    Value stepscale, speedcap, springcap;
};

StepValues ForGameSpeed(const Value& gamespeed) {
    Value stepscale = gamespeed / 30;
    return {stepscale, Value(30) / stepscale, Value(36) / stepscale};
}

// Whether a track part lies within 4 pixels below the car's origin.
bool TrackBelow(Inst& self) {
    for (ObjectId parent : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_checkpoint_parent,
                            o::obj_destruct_parent, o::obj_indestructible_parent})
        if (b::instance_place(self[v::x], self[v::y] + 4, parent) != -4) return true;
    return false;
}

// Whether the car is still inside a start funnel: its origin within the funnel's box. The funnel
// only lets a car out through its floor, and a car driven there climbs the slope it lies on into the
// wall, so a car takes its player's drive once it has dropped out.
bool InStartFunnel(Inst& self) {
    Value x = self[v::x], y = self[v::y];
    TSL_WITH(o::obj_startfunnel) {
        if (x > self[v::bbox_left] && x < self[v::bbox_right] && y > self[v::bbox_top] && y < self[v::bbox_bottom])
            return true;
    }
    return false;
}

Value ContactOf(const Value& wheel) { return b::instance_exists(wheel) ? at(wheel)[v::contact] : Value(0); }

void Throttle(Inst& self, const Value& stepscale) {
    Value maxspd = self[v::maxspd];
    auto forward = [&] { self[v::fwd] = 1, self[v::bwd] = 0; };
    auto backward = [&] { self[v::bwd] = 1, self[v::fwd] = 0; };
    // Towards the facing accelerates to maxspd, away from it to a quarter of that; against the
    // current direction of spd brakes fast.
    if (self[v::flipx] == -1) {
        if (self[v::right]) {
            if (self[v::spd] < 0) self[v::spd] += 4 / stepscale, self[v::braking] = 1;
            else if (self[v::spd] < maxspd) self[v::spd] += 0.3 / stepscale, self[v::braking] = 0;
            forward();
        }
        if (self[v::left]) {
            if (self[v::spd] > 0) self[v::spd] -= 4 / stepscale, self[v::braking] = 1;
            else if (self[v::spd] > -maxspd / 4) self[v::spd] -= 0.1 / stepscale, self[v::braking] = 0;
            backward();
        }
    } else if (self[v::flipx] == 1) {
        if (self[v::right]) {
            if (self[v::spd] < 0) self[v::spd] += 4 / stepscale, self[v::braking] = 1;
            else if (self[v::spd] < maxspd / 4) self[v::spd] += 0.1 / stepscale, self[v::braking] = 0;
            backward();
        }
        if (self[v::left]) {
            if (self[v::spd] > 0) self[v::spd] -= 4 / stepscale, self[v::braking] = 1;
            else if (self[v::spd] > -maxspd) self[v::spd] -= 0.3 / stepscale, self[v::braking] = 0;
            forward();
        }
    }
}

void Coast(Inst& self, const Value& stepscale) {
    if (self[v::motor] != 0) return;
    if (self[v::spd] > 1) self[v::spd] -= 0.5 / stepscale, self[v::braking] = 1;
    if (self[v::spd] < -1) self[v::spd] += 0.5 / stepscale, self[v::braking] = 1;
    if (self[v::spd] >= -1 && self[v::spd] <= 1) self[v::spd] = 0, self[v::braking] = 0;
}

void CapVelocity(Inst& self, const StepValues& step) {
    const Value& cap = step.speedcap;
    if (self[v::spring] == 0) {
        if (self[v::phy_speed_y] > cap) self[v::phy_speed_y] = cap;
        if (self[v::phy_speed_x] > cap) self[v::phy_speed_x] = cap;
        if (self[v::phy_speed_y] < -cap) self[v::phy_speed_y] = -cap;
        if (self[v::phy_speed_x] < -cap) self[v::phy_speed_x] = -cap;
    }
    if (self[v::spring] == 1) {
        const Value& spring = step.springcap;
        if (self[v::phy_speed_y] > 0) self[v::spring] = 0;
        if (self[v::phy_speed_x] > spring) self[v::phy_speed_x] = spring;
        if (self[v::phy_speed_y] < -spring) self[v::phy_speed_y] = -spring;
        if (self[v::phy_speed_x] < -spring) self[v::phy_speed_x] = -spring;
    }
}

}  // namespace

TSL_SCRIPT(scr_car_control) {
    StepValues step = ForGameSpeed(o::obj_control[v::gamespeed]);
    const Value& stepscale = step.stepscale;

    self[v::wheelcontact1] = ContactOf(self[v::wheel]);
    self[v::wheelcontact2] = ContactOf(self[v::wheel2]);
    bool below = TrackBelow(self);
    self[v::flying] = below || self[v::wheelcontact1] != 0 || self[v::wheelcontact2] != 0 ? 0 : 1;

    Value playernr = self[v::playernr];
    bool mayDrive = global[g::finished][playernr] == 0 && global[g::death][playernr] == 0 &&
                    o::obj_control[v::turntime] > 0 && !InStartFunnel(self);
    Value remote = self[v::is_remote];
    if (mayDrive && !remote) {
        self[v::carangle] = (self[v::phy_rotation] + 360000) % 360;
        self[v::right] = s::player_lx(playernr) > 0.05 ? 1 : 0;
        self[v::left] = s::player_lx(playernr) < -0.05 ? 1 : 0;
        if (self[v::tank] == 0) {
            self[v::reverse] = s::player_pressed(playernr, kCarReverseAction);
        } else if (self[v::tank] == 1) {
            // A tank faces the way it is steered.
            if (self[v::left] && self[v::flipx] != 1) {
                self[v::flipx] = 1;
                s::scr_flip_car();
            }
            if (self[v::right] && self[v::flipx] != -1) {
                self[v::flipx] = -1;
                s::scr_flip_car();
            }
        }
    } else if (!mayDrive) {
        for (VarId var : {v::right, v::left, v::A, v::reverse}) self[var] = -1;
        self[v::spd] = 0;
        self[v::motor] = 0;
    }

    self[v::col] = below ? 1 : 0;
    self[v::jump] = self[v::A];
    if (self[v::reverse]) {
        self[v::flipx] = -self[v::flipx];
        s::scr_flip_car();
    }
    self[v::motor] = self[v::left] || self[v::right] ? 1 : 0;
    Throttle(self, stepscale);
    Coast(self, stepscale);

    Value flat = self[v::flat];
    const bool tank = self[v::tank] == 1;
    Value c1 = self[v::wheelcontact1], c2 = self[v::wheelcontact2], motor = self[v::motor];
    // The push along the body while the wheels grip; a tank is driven by its track wheels alone.
    if (!tank && (self[v::right] || self[v::left])) {
        Value pushboth, pushone;
        if (self[v::right]) {
            pushboth = self[v::phy_speed] * stepscale * (4 - flat / 2);
            pushone = self[v::phy_speed] * stepscale * (2 - flat / 2);
        }
        if (self[v::left]) {
            pushboth = -(self[v::phy_speed] * stepscale) * (4 - flat / 2);
            pushone = -(self[v::phy_speed] * stepscale) * (2 - flat / 2);
        }
        bool underCap = b::abs(self[v::phy_speed]) < step.speedcap;
        if (c1 == 1 && c2 == 1 && motor == 1 && underCap) b::physics_apply_local_force(0, 0, pushboth, 0);
        // Only the second wheel alone is held to the cap.
        if ((c1 == 1 && c2 == 0 && motor == 1) || (c1 == 0 && c2 == 1 && motor == 1 && underCap))
            b::physics_apply_local_force(0, 0, pushone, 0);
    }

    if (self[v::flying] == 0 && b::instance_exists(self[v::wheel]) && b::instance_exists(self[v::wheel2])) {
        Value motorSpeed = self[v::spd] * (tank ? Value(cars::kTankGear) : 4 - flat / 2);
        b::physics_joint_set_value(self[v::wheeljoint1], k::phy_joint_motor_speed, motorSpeed);
        b::physics_joint_set_value(self[v::wheeljoint2], k::phy_joint_motor_speed, motorSpeed);
    }

    if (tank) cars::Tank_TrackStep(self, stepscale, c1 == 1, c2 == 1);

    cars::Car_FlightSteps(self, stepscale);

    // A tank's pace: at a car's, it flew off every crest of the arenas' hills.
    if (tank) step.speedcap = Value(cars::kTankTopSpeed) / stepscale;
    CapVelocity(self, step);
    if (self[v::tank] == 1) s::scr_car_control_tank_swap();
    return 0;
}

