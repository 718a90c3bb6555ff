// Firing the cannon: on the machine that controls the tank, the shoot control charges the bomb and
// the goo (a tick every 0.4 seconds, fired on release) and fires the gun, the fire and the laser
// while held, each shot announced to every peer as the shot call; the call on every peer starts
// the reload, plays the shot sound, makes the projectile along the barrel at the sender's place
// and speed, and spends one shot.
#include <cmath>
#include <limits>

#include "players/physics_room.h"
#include "tank/weapons.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

constexpr int kChargeSound = 339, kEmptyClick = 345, kFireSound = 360;

struct Weapon {
    ObjectId projectile;
    int sound;   // the shot sound, -1 for none
    double muzzle;
};

// By weapon type: where the projectile starts along the barrel and what it is.
const Weapon kWeapons[tank::kWeapons] = {
    {o::obj_tankbomb, 344, 112}, {o::obj_tankbullet, 362, 96}, {o::obj_tankfire, -1, 96},
    {o::obj_goo, 272, 112},      {o::obj_tankbeam, 361, 120},
};

bool Playing(const Value& sound) { return b::audio_is_playing(sound) > 0.5; }

// At most one click a cannon at a time, and none over its last shot's sound.
void EmptyClick() {
    if (!Playing(self[v::snd_shoot])) self[v::snd_shoot] = b::audio_play_sound(kEmptyClick, 1, false);
}

// The reload the shot call carries. The receivers reload by the weapon's own time instead.
Value ReloadSent(int weapon) {
    Value speed = global[g::room_speed];
    switch (weapon) {
        case 0: case 3: return speed / 2;
        case 1: return speed / 8;
        case 2: return speed / 20;
        default: return speed;
    }
}

// The shot call, with the muzzle `muzzle` pixels along the barrel and the next shot number.
void Send(int weapon, const Value& speed) {
    Value x = self[v::x], y = self[v::y], r = self[v::phy_rotation];
    const double d = kWeapons[weapon].muzzle;
    Value mx = x + b::lengthdir_x(d, -r);
    Value my = y + b::lengthdir_y(d, -r);
    Value number = global[g::g_tankbomb_id];
    global[g::g_tankbomb_id] += 1;
    s::rpc_call(mx, my, self[v::pl], r, number, speed, self[v::weapontype], ReloadSent(weapon),
                si::__lf_obj_tankcanon_step_end_1);
    self[v::shooting] = 0;
    self[v::force] = 0;
}

// A number a body can hold: positions, turns and speeds go to a body in single precision, where a
// larger one is infinite and would stop every peer with the physics world's report.
bool BodyNumber(const Value& a) {
    if (is_int32(a) || is_bool(a)) return true;
    if (!is_real(a) && !is_int64(a)) return false;
    const double d = a.Real();
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

bool Finite(const Value& a) {
    if (is_int32(a) || is_int64(a) || is_bool(a)) return true;
    return is_real(a) && std::isfinite(a.Real());
}

}  // namespace

TSL_SCRIPT(scr_tank_shoot) {
    const bool held = static_cast<bool>(args[0]);
    const bool released = static_cast<bool>(args[1]);
    const int weapon = tank::WeaponIndex(self[v::weapontype]);
    if (weapon < 0) return 0;
    auto ready = [&] { return static_cast<bool>(Value(self[v::canshoot])); };
    auto loaded = [&] { return tank::Ammo(weapon, self[v::pl]) > 0; };

    if (weapon == 0 || weapon == 3) {
        if (held && ready() && loaded()) {
            // An alarm reads 0 for the rest of the frame it ran in: restarting only at -1 would
            // make every tick after the first a step longer.
            if (self[v::alarm][1] <= 0) self[v::alarm][1] = global[g::room_speed] / 2.5;
            self[v::shooting] = 1;
            if (!Playing(self[v::charge])) self[v::charge] = b::audio_play_sound(kChargeSound, 1, false);
        } else if (Playing(self[v::charge])) {
            b::audio_stop_sound(self[v::charge]);
        }
        if (released && ready() && loaded()) Send(weapon, 30 + self[v::force] * 5);
        if (released && ready() && !loaded()) EmptyClick();
        return 0;
    }
    if (weapon == 2) {
        // The fire's sound is this machine's alone, and addresses the asset: not firing stops it
        // whichever cannon started it.
        if (held && loaded()) {
            if (!Playing(kFireSound)) b::audio_play_sound(kFireSound, 1, false);
        } else if (Playing(kFireSound)) {
            b::audio_stop_sound(kFireSound);
        }
    }
    if (held && ready() && loaded()) Send(weapon, weapon == 2 ? 30 : 150);
    else if (held && ready()) EmptyClick();
    return 0;
}

// (muzzle x, muzzle y, player number, rotation, shot number, launch speed, weapon type, reload)
TSL_SCRIPT(__lf_obj_tankcanon_step_end_1) {
    const char* body = "__lf_obj_tankcanon_step_end_1";
    bool ok = args.Count() >= 8;
    for (int k : {0, 1, 3, 5}) ok = ok && BodyNumber(args.Peek(k));
    ok = ok && Finite(args.Peek(4));
    const int weapon = ok ? tank::WeaponIndex(args.Peek(6)) : -1;
    const Value p = args.Count() > 2 ? Value(args.Peek(2)) : Value(-1);
    const bool player = ok && Finite(p) && p.Real() >= 0 && p.Real() <= 3 && std::trunc(p.Real()) == p.Real();
    if (!ok || weapon < 0 || !player) {
        s::rpc_warn(Value(body) +
                    ": ignored a call that is not a muzzle, a player 0 to 3, a turn, a shot number, a speed, a "
                    "weapon 0 to 4 and a reload");
        return 0;
    }
    if (!Players_RoomHasPhysics()) {
        s::rpc_warn(Value(body) + ": ignored a call in a room without a physics world");
        return 0;
    }
    Value mx = args[0], my = args[1], r = args[3], number = args[4], speed = args[5];
    Value pl = s::rpc_player(p);
    if (!(b::instance_exists(pl) > 0.5)) return 0;
    Value cannon = at(pl)[v::tankcanon];
    if (!(b::instance_exists(cannon) > 0.5)) return 0;
    TSL_WITH(cannon) {
        self[v::canshoot] = 0;
        if (!(tank::Ammo(weapon, p) > 0)) break;
        const Weapon& w = kWeapons[weapon];
        if (w.sound >= 0) self[v::snd_shoot] = b::audio_play_sound(w.sound, 1, false);
        Value shot = b::instance_create_layer(mx, my, "foreground", w.projectile);
        TSL_WITH(shot) {
            self[v::creator] = other[v::id];
            self[v::builder] = p;
            self[v::index] = number;
            self[v::phy_speed_x] = b::lengthdir_x(speed, -r);
            self[v::phy_speed_y] = b::lengthdir_y(speed, -r);
            self[v::phy_rotation] = r;
        }
        if (!s::check_partyroom()) global[g::ammo][weapon][p] -= 1;
    }
    return 0;
}
