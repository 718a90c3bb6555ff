// The cannon on its tank: mounted by a revolute joint in its first end step, held on the mount
// point every later one, and turned by its player's right stick (and, on the first keyboard
// layout, the mouse wheel). Every machine sends the turning flags it reads for every living cannon
// each step as the angle call; the call on every peer steps the commanded angle `adjust`, moves
// the joint's window round it, drives the joint's motor and plays the turning sounds. The angle
// itself is never sent: each peer follows the flags of the cannon's own machine.
//
// The controls turn the barrel the same way on the screen whichever way the tank faces: the
// stick or key to the left turns it anticlockwise ("raise", the commanded angle rising), the one to
// the right clockwise. So the key that lifts a barrel pointing ahead depends on the facing, and the
// tank's hint box names it (scr_car_draw_info). The joint's window always takes in where the
// barrel is: a barrel that meets the ground or a wall stops there, pressed on only by the motor,
// whose torque is a small part of what the tank's weight holds; a window pressed on by the limits
// would lever the tank over by its barrel.
#include <algorithm>
#include <cmath>

#include "tank/weapons.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kMount = 28;         // the mount point above the tank's origin
constexpr double kDeadZone = 0.05;    // a stick value beyond this turns
constexpr double kStep = 3;           // degrees a call turns once the turn is under way
// The first calls of a turn take fine steps: a key tapped for a tenth of a second (three calls at
// 30 steps a second) then moves the barrel a degree or two, where a shell's fall over the set-up
// room's width changes by a tank's height. At full steps from the first call, a tap turned it 9
// degrees and a keyboard player could not land a shot at all.
constexpr double kFineStep = 0.5;
constexpr int kFineCalls = 6;
constexpr double kMotor = 0.8;        // motor speed per degree of the step
constexpr double kWindowTurning = 8, kWindowResting = 4;
constexpr double kMaxTorque = 4;       // the tank's weight holds some 30 about a track's end
constexpr int kKeyboardWithWheel = 69;
constexpr int kTurnSound = 347, kStopSound = 348, kEndSound = 349;

// The joint's value fields.
constexpr int kMotorSpeed = 7, kJointAngle = 8, kLowerLimit = 19, kUpperLimit = 20;

bool Exists(const Value& id) { return b::instance_exists(id) > 0.5; }
bool Playing(const Value& sound) { return b::audio_is_playing(sound) > 0.5; }

Value PlayAt(int sound, double gain) {
    Value s = b::audio_play_sound(sound, 1, false);
    b::audio_sound_gain(s, gain, 0);
    return s;
}

// A flag a peer sent: a whole number 0 to 2 (the wheel and the stick together give 2).
bool Flag(const Value& a) {
    if (is_bool(a)) return true;
    if (!(is_real(a) || is_int32(a) || is_int64(a))) return false;
    const double f = a.Real();
    return f >= 0 && f <= 2 && std::trunc(f) == f;
}

bool Player(const Value& a) {
    if (!(is_real(a) || is_int32(a) || is_int64(a))) return false;
    const double p = a.Real();
    return p >= 0 && p <= 3 && std::trunc(p) == p;
}

// Within 5 degrees of an end of the range (and no further than 5 past it).
bool AtAnEnd(const Value& adjust) {
    return (adjust < -85 && adjust >= -95) || (adjust >= 85 && adjust <= 95);
}

}  // namespace

TSL_SCRIPT(scr_canon_angle) {
    Value tank = self[v::creator];
    if (self[v::tankjoint] == -1) {
        // Mounted barrel up, which is angle 0 of the joint.
        Value turn = at(tank)[v::phy_rotation] + 90;
        Value px = at(tank)[v::x] + b::lengthdir_x(kMount, turn);
        Value py = at(tank)[v::y] + b::lengthdir_y(kMount, turn);
        self[v::phy_position_x] = px;
        self[v::phy_position_y] = py;
        self[v::phy_rotation] = -90;
        self[v::adjust] = 0;
        self[v::tankjoint] = b::physics_joint_revolute_create(self[v::id], tank, px, py, -90, 90, true, kMaxTorque, 0,
                                                             true, false);
        return 0;
    }
    // Set back on the mount every step, on top of what the joint does.
    Value up = 90 - at(tank)[v::phy_rotation];
    self[v::phy_position_x] = at(tank)[v::x] + b::lengthdir_x(kMount, up);
    self[v::phy_position_y] = at(tank)[v::y] + b::lengthdir_y(kMount, up);

    Value pl = self[v::pl];
    Value rx = s::player_rx(pl);
    Value lower = rx > kDeadZone ? 1 : 0;
    Value raise = rx < -kDeadZone ? 1 : 0;
    if (global[g::playerpad][pl] == kKeyboardWithWheel) {
        lower = b::mouse_wheel_up() + lower;
        raise = b::mouse_wheel_down() + raise;
    }
    Value release = 0;
    if (self[v::pressing] == 1 && !lower && !raise) {
        self[v::pressing] = 0;
        release = 1;
    }
    s::rpc_call(pl, lower, raise, release, 0, si::__lf_obj_tankcanon_step_end_);
    return 0;
}

// (player number, lower flag, raise flag, release flag, second release flag): the flags are 0 to
// 2, true above 0.5.
TSL_SCRIPT(__lf_obj_tankcanon_step_end_) {
    bool ok = args.Count() >= 5 && Player(args.Peek(0));
    for (int k = 1; ok && k < 5; ++k) ok = Flag(args.Peek(k));
    if (!ok) {
        s::rpc_warn("__lf_obj_tankcanon_step_end_: ignored a call that is not a player 0 to 3 and four flags 0 to 2");
        return 0;
    }
    const bool lower = static_cast<bool>(args[1]), raise = static_cast<bool>(args[2]);
    const bool released = static_cast<bool>(args[3]) || static_cast<bool>(args[4]);
    Value player = s::rpc_player(args[0]);
    if (!Exists(player)) return 0;
    Value cannon = at(player)[v::tankcanon];
    if (!Exists(cannon)) return 0;
    TSL_WITH(cannon) {
        if (released) PlayAt(kStopSound, 0.6);
        if (AtAnEnd(self[v::adjust])) {
            if ((lower || raise) && self[v::angleend] == 0) {
                PlayAt(kEndSound, 1);
                self[v::angleend] = 1;
            }
        } else {
            self[v::angleend] = 0;
        }
        if (self[v::tankjoint] == -1) break;
        if ((lower || raise) && self[v::angleend] == 0) {
            self[v::pressing] = 1;
            if (!Playing(self[v::snd_adjust])) self[v::snd_adjust] = b::audio_play_sound(kTurnSound, 1, false);
            b::audio_sound_gain(self[v::snd_adjust], 1, 0);
        } else if (Playing(self[v::snd_adjust])) {
            b::audio_stop_sound(self[v::snd_adjust]);
        }
        // Counted on every peer from the calls themselves, so every peer steps alike.
        if (lower || raise) self[v::aimsteps] += 1;
        else self[v::aimsteps] = 0;
        const double size = self[v::aimsteps] <= kFineCalls ? kFineStep : kStep;
        double step = 0;
        if (lower) step = -size;
        if (raise) step = size;
        self[v::adjust] = b::clamp(self[v::adjust] + step, -90, 90);
        const double window = lower || raise ? kWindowTurning : kWindowResting;
        Value joint = self[v::tankjoint];
        // The window about `adjust`, widened to take the barrel in where it lags (held by the
        // ground, or turning behind the calls): its limits then never push the barrel, and the
        // motor alone brings it on, at rest too once it lies more than the window away.
        const double angle = Value(b::physics_joint_get_value(joint, kJointAngle)).Real() * 180 / M_PI;
        // Let go, the barrel stays where it is (the motor turns it a little ahead of `adjust`):
        // brought back to `adjust`, it would swing back against the way it was turned.
        if (released && !lower && !raise) self[v::adjust] = b::clamp(b::round(angle), -90, 90);
        const double adjust = Value(self[v::adjust]).Real();
        double motor = step * kMotor;
        if (step == 0 && std::fabs(adjust - angle) > window) motor = (adjust > angle ? kStep : -kStep) * kMotor;
        b::physics_joint_set_value(joint, kUpperLimit, std::max(adjust + window, angle));
        b::physics_joint_set_value(joint, kLowerLimit, std::min(adjust - window, angle));
        b::physics_joint_set_value(joint, kMotorSpeed, motor);
    }
    return 0;
}
