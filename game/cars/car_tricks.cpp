// The stunt detector, once a step for every car on every peer: it watches the car's rotation, air
// time, speed and contacts and the counters other objects raise, and pays each stunt through its
// award body. Every peer advances the counters; only the peer that controls the car sends.
#include <cmath>

#include "cars/race_args.h"
#include "game_code.h"

using namespace tsl;

namespace {

// The counted tricks re-pay less each time and stop paying at their limit; the counter keeps
// counting past it, so the limit holds until the car is set up again.
constexpr int kTrickLimit = 4;

void Send(Inst& self, int body) {
    if (!Value(self[v::is_remote])) s::rpc_call(self[v::playernr], self[v::tpts], body);
}

void Counted(Inst& self, VarId counter, double base, int limit, int body) {
    self[counter] += 1;
    if (!(self[counter] < limit)) return;
    self[v::tpts] = b::round(base / self[counter]);
    Send(self, body);
}

void Flat(Inst& self, double points, int body) {
    self[v::tpts] = points;
    Send(self, body);
}

bool Exists(const Value& inst) { return b::instance_exists(inst) > 0.5; }

bool Gated(Inst& self) {
    return s::check_partyroom() > 0.5 || Value(global[g::leveledit]) || self[v::tankmagic] == 1 ||
           !(self[v::criticalhp] > 0);
}

// The rotation folded into one turn with the sign of the rotation. The whole turns are taken off
// by a truncated remainder, which equals the truncated division for every rotation in range and
// needs no cast for one out of it.
Value FoldedAngle(const Value& rotation) {
    double r = rotation.Real();
    if (!std::isfinite(r)) return b::round(rotation);
    double t = std::trunc(r);
    return b::round(r - (t - std::fmod(t, 360.0)));
}

void Rotation(Inst& self) {
    self[v::angle] = FoldedAngle(self[v::phy_rotation]);
    Value angle = self[v::angle], previous = self[v::angle_prev];
    if (angle > previous && self[v::anglecounting] == 0) {
        self[v::degrees] = angle;
        self[v::anglecounting] = 1;
    } else if (angle < previous && self[v::anglecounting] == 1) {
        self[v::anglecounting] = 0;
        self[v::degrees] = angle;
    }
}

void Flip(Inst& self) {
    if (!(b::abs(self[v::angle]) - b::abs(self[v::degrees]) >= 180)) return;
    self[v::degrees] -= 180;
    if (!Exists(self[v::actiontext])) Counted(self, v::gymtrick, 30, kTrickLimit, si::__lf_scr_car_points_);
}

bool OnSomething(Inst& self) {
    if (self[v::wheelcontact1] != 0 || self[v::wheelcontact2] != 0) return true;
    for (ObjectId ground : {o::obj_dynamic_parent, o::obj_dynamic_debris_parent, o::obj_checkpoint_parent,
                            o::obj_platform_startpos, o::obj_static_parent, o::obj_destruct_parent})
        if (b::instance_place(self[v::x], self[v::y], ground) != -4) return true;
    return false;
}

// A car held at the start, or not yet down since the race started, has not taken off: the drop
// out of the start funnel, or onto the course from where a car is put, is no flight of the
// driver's. Air time counts from the car's first ground contact after the start.
bool Armed(Inst& self, bool grounded) {
    if (self[v::airarmed] == 1) return true;
    Value nr = self[v::playernr];
    Value held = global[g::racestart].Peek();
    if (is_array(held) && cars::PlayerSlot(nr) && nr < held.Length() && held[nr] == 1) return false;
    if (grounded) self[v::airarmed] = 1;
    return false;
}

void AirTime(Inst& self) {
    const bool grounded = OnSomething(self);
    if (!Armed(self, grounded)) {
        self[v::flytimer] = 0;
        return;
    }
    if (!grounded) {
        self[v::flytimer] += 1;
        return;
    }
    Value rate = global[g::room_speed];
    self[v::flyscore1] = 0;
    self[v::flyscore2] = 0;
    // A landing on the spring platform, or one nobody saw, is no flight of the driver's.
    if (self[v::visible] == 1 &&
        b::instance_position(self[v::x], self[v::y], o::obj_spring_platform_bck) == -4) {
        if (self[v::flytimer] > rate * 2) self[v::flyscore1] = 1;
        else if (self[v::flytimer] > rate * 1.7) self[v::flyscore2] = 1;
    }
    self[v::flytimer] = 0;
}

void AirAwards(Inst& self) {
    if (self[v::flyscore1] == 1) {
        Counted(self, v::fly1trick, 25, kTrickLimit, si::__lf_scr_car_points_1);
        self[v::flyscore1] = 0;
    }
    if (self[v::flyscore2] == 1) {
        Counted(self, v::fly2trick, 50, kTrickLimit, si::__lf_scr_car_points_17);
        self[v::flyscore2] = 0;
    }
}

bool BothWheels(Inst& self) { return self[v::wheelcontact1] == 1 && self[v::wheelcontact2] == 1; }

void SteadyDriving(Inst& self) {
    if (self[v::phy_speed] > 22 && BothWheels(self)) {
        self[v::spdtimer] += 1;
    } else {
        self[v::spdtimer] = 0;
        self[v::spdscore] = 0;
    }
    if (self[v::spdscore] == 0 && self[v::spdtimer] >= global[g::room_speed] * 2) {
        Counted(self, v::spdtrick, 20, kTrickLimit, si::__lf_scr_car_points_18);
        self[v::spdscore] = 1;
        self[v::spdtimer] = 0;
    }
}

void WallJumps(Inst& self) {
    if (self[v::walljumpcount] == 3 && self[v::wjumpscore1] == 0) {
        Counted(self, v::wjumptrick1, 50, kTrickLimit, si::__lf_scr_car_points_19);
        self[v::wjumpscore1] = 1;
    }
    if (self[v::walljumpcount] == 5 && self[v::wjumpscore2] == 0) {
        Counted(self, v::wjumptrick2, 100, kTrickLimit, si::__lf_scr_car_points_20);
        self[v::walljumpcount] = 0;
        self[v::wjumpscore2] = 1;
        self[v::wjumpscore1] = 0;
    }
}

// A fire that came without the fire-start award leaves the counter at 0; it pays as a first
// put-out (80) rather than dividing by 0, which would put an infinity into the points.
void FirePutOut(Inst& self) {
    if (!(self[v::putout] == 1 && self[v::criticalhp] > 30)) return;
    if (self[v::firetrick] <= 2) {
        Value divisor = self[v::firetrick] == 0 ? Value(1) : Value(self[v::firetrick]);
        self[v::tpts] = b::round(Value(80) / divisor);
        Send(self, si::__lf_scr_car_points_21);
        self[v::firetrick] += 1;
    }
    self[v::putout] = 0;
}

void Clouds(Inst& self) {
    if (!(self[v::cloudjumping] > 0)) return;
    self[v::cloudtimer] += 1;
    if (self[v::cloudtimer] > global[g::room_speed] * 5) {
        self[v::cloudtimer] = 0;
        self[v::cloudjumping] = 0;
    }
    if (self[v::cloudjumping] >= 3) {
        Counted(self, v::cloudtrick, 100, kTrickLimit, si::__lf_scr_car_points_22);
        self[v::cloudjumping] = 0;
    }
}

void Springs(Inst& self) {
    if (!(self[v::bounces] >= 12)) return;
    Counted(self, v::frogtrick, 60, 2, si::__lf_scr_car_points_23);
    self[v::bounces] = 0;
}

void Wedged(Inst& self) {
    Value frcol = self[v::frcol], roofcol = self[v::roofcol];
    Value touching = Exists(frcol) ? Value(at(frcol)[v::num]) : Value(0);
    if (!Exists(roofcol)) return;
    if (self[v::wheelcontact1] == 0 && self[v::wheelcontact2] == 0 && at(roofcol)[v::contact] == 0 && touching > 1 &&
        self[v::phy_speed] < 0.5) {
        if (self[v::canstuck] == 1) {
            Counted(self, v::splittrick, 80, kTrickLimit, si::__lf_scr_car_points_24);
            self[v::canstuck] = 0;
        }
    } else {
        self[v::canstuck] = 1;
    }
}

void Football(Inst& self) {
    if (!(self[v::ballhitcount] >= 8)) return;
    Counted(self, v::balltrick, 50, kTrickLimit, si::__lf_scr_car_points_25);
    self[v::ballhitcount] = 0;
}

void Fish(Inst& self) {
    if (!(self[v::fishhits] >= 2)) return;
    Counted(self, v::fishtrick, 50, kTrickLimit, si::__lf_scr_car_points_26);
    self[v::fishhits] = 0;
}

void Goo(Inst& self) {
    if (self[v::goocheck] != 1) return;
    Flat(self, 50, si::__lf_scr_car_points_27);
    self[v::goocheck] = 0;
    self[v::undergoo] = 0;
}

// The fire start stays raised: the counter alone keeps it to once a set-up.
void FireStart(Inst& self) {
    if (self[v::firestart] == 1 && self[v::firetrick] == 0) {
        Flat(self, 75, si::__lf_scr_car_points_28);
        self[v::firetrick] = 1;
    }
}

// Almost gone and the close call share one flag: a car pays for one of them once.
void AlmostGone(Inst& self) {
    Value hp = self[v::criticalhp];
    if (!(hp > 0 && hp <= 10 && self[v::readyimg] >= 5)) return;
    if (self[v::closecall] == 0) Flat(self, 50, si::__lf_scr_car_points_29);
    self[v::closecall] = 1;
}

bool TimeIsUp() {
    return b::instance_exists(o::obj_control) > 0.5 && o::obj_control[v::turntime] == 0;
}

void CloseCall(Inst& self) {
    Value x = self[v::x], y = self[v::y];
    if (!(y >= global[g::room_height] - 500 && (self[v::readyimg] >= 5 || TimeIsUp()) && self[v::criticalhp] > 0))
        return;
    // Nothing solid in the 500 pixels below the car.
    if (b::collision_line(x, y, x, y + 500, o::obj_static_parent, 0, 1) != -4) return;
    if (b::collision_line(x, y, x, y + 500, o::obj_indestructible_parent, 0, 1) != -4) return;
    if (self[v::closecall] == 0) Flat(self, 50, si::__lf_scr_car_points_30);
    self[v::closecall] = 1;
}

void BackInAction(Inst& self) {
    if (!(self[v::upsidedown] == 1 && BothWheels(self))) return;
    Counted(self, v::backuptrick, 50, kTrickLimit, si::__lf_scr_car_points_31);
    self[v::upsidedown] = 0;
}

}  // namespace

TSL_SCRIPT(scr_car_points) {
    if (Gated(self)) return 0;
    if (Exists(self[v::wheel]) && Exists(self[v::wheel2])) s::scr_car_points_hang();
    Rotation(self);
    Flip(self);
    AirTime(self);
    AirAwards(self);
    SteadyDriving(self);
    WallJumps(self);
    FirePutOut(self);
    Clouds(self);
    Springs(self);
    Wedged(self);
    Football(self);
    Fish(self);
    Goo(self);
    FireStart(self);
    AlmostGone(self);
    CloseCall(self);
    BackInAction(self);
    return 0;
}
