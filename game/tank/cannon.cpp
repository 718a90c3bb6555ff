// The tank's cannon: a small body of its own riding on its tank, made by the tank's car rules. In
// every end step while its tank lives it is held on the mount and turned, and fires through its
// player's shoot control; when the tank is destroyed it is torn off once and tumbles loose until
// it falls out of the room or its tank goes. It draws its barrel by weapon and damage, the goo
// weapon's mount over it, and the charge marker at the muzzle while a charged weapon charges.
#include "tank/weapons.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kShootAction = 0;
constexpr int kChargeMarker = 460;
constexpr double kMarkerReach = 84;   // the barrel's end from the cannon's origin
// The barrel's own inertia, about its origin: a 96 x 24 box of mass 0.07 turning about a point 12
// from its end, some 0.23 in the world's units. The fixture's density alone would give it nearly
// the tank's, and a motor strong enough to swing that would lever the tank over.
constexpr double kBarrelInertia = 0.23;

bool Exists(const Value& id) { return b::instance_exists(id) > 0.5; }

// 0 from 60 health up, 1 from 30, 2 below.
int DamageStage(const Value& criticalhp) {
    if (criticalhp >= 60) return 0;
    if (criticalhp >= 30) return 1;
    return 2;
}

// The alarm counts as not running when it is -1, and also at 0, as it reads for the rest of the
// frame in which it ran: waiting for -1 there would restart it a step late, every reload and every
// charge tick one step longer than its weapon's time.
bool AlarmIdle(int alarm) { return self[v::alarm][alarm] <= 0; }

void StopIfPlaying(const Value& sound) {
    if (b::audio_is_playing(sound)) b::audio_stop_sound(sound);
}

// The tank is destroyed: the joint goes and the cannon gets a small push of its own, drawn from a
// generator seeded afresh on each peer, which sends nothing of it.
void TearOff() {
    b::randomize();
    b::physics_joint_delete(self[v::tankjoint]);
    Value ix = b::choose(1, -1) * b::irandom(2);
    Value iy = b::choose(1, -1) * b::irandom(3);
    b::physics_apply_impulse(self[v::x], self[v::y], ix, iy);
    self[v::tankjoint] = -1;
    self[v::death] = 1;
}

}  // namespace

TSL_EVENT(obj_tankcanon, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_tankcanon, Create, 0) {
    self[v::creator] = -4;
    self[v::pl] = -4;
    self[v::weapontype] = 0;
    self[v::canshoot] = 1;
    self[v::force] = 0;
    self[v::shooting] = 0;
    self[v::charge] = -4;
    self[v::snd_shoot] = -4;
    self[v::snd_adjust] = -4;
    self[v::tankjoint] = -1;
    self[v::adjust] = 90;
    self[v::pressing] = 0;
    self[v::angleend] = 0;
    self[v::aimsteps] = 0;
    self[v::death] = 0;
    self[v::col] = 16777215;
    self[v::col_g] = 250;
    self[v::col_force] = b::make_colour_rgb(255, self[v::col_g], 7);
    // [weapon type][damage stage]: bomb, gun, fire, goo, laser.
    const int barrels[tank::kWeapons][3] = {{85, 86, 87}, {88, 89, 90}, {94, 95, 96}, {97, 98, 99}, {91, 92, 93}};
    for (int w = 0; w < tank::kWeapons; ++w)
        for (int stage = 0; stage < 3; ++stage) self[v::canonsprite][w][stage] = barrels[w][stage];
    for (int stage = 0; stage < 3; ++stage) self[v::canonspritemount][stage] = 100 + stage;
    self[v::phy_bullet] = 1;
    self[v::phy_rotation] = 90;
    b::physics_mass_properties(0.07, 0, 0, kBarrelInertia);
}

TSL_EVENT(obj_tankcanon, Step, 2) {
    Value tank = self[v::creator];
    if (!Exists(tank)) {
        b::instance_destroy();
        return;
    }
    self[v::weapontype] = at(tank)[v::weapontype];
    self[v::pl] = at(tank)[v::playernr];
    if (global[g::death][self[v::pl]] == 0 && at(tank)[v::criticalhp] > 0) {
        s::scr_canon_angle();
        Value held = s::player_check(self[v::pl], kShootAction);
        Value released = s::player_released(self[v::pl], kShootAction);
        s::scr_tank_shoot(held, released);
    } else if (self[v::tankjoint] != -1 && self[v::death] == 0) {
        TearOff();
    }
    if (self[v::canshoot] == 0 && AlarmIdle(0)) {
        const int weapon = tank::WeaponIndex(self[v::weapontype]);
        if (weapon >= 0) self[v::alarm][0] = tank::ReloadSteps(weapon);
    }
    if (self[v::y] > global[g::room_height]) b::instance_destroy();
}

TSL_EVENT(obj_tankcanon, Alarm, 0) { self[v::canshoot] = 1; }

TSL_EVENT(obj_tankcanon, Alarm, 1) {
    if (self[v::force] < 5) self[v::force] += 1;
    else self[v::force] = 0;
}

TSL_EVENT(obj_tankcanon, Draw, 0) {
    Value tank = self[v::creator];
    const bool withTank = Exists(tank);
    int stage = 0;
    if (withTank) {
        stage = DamageStage(at(tank)[v::criticalhp]);
        const int weapon = tank::WeaponIndex(self[v::weapontype]);
        if (weapon >= 0) self[v::sprite_index] = self[v::canonsprite][weapon][stage];
    }
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1, self[v::image_angle],
                       self[v::col], 1);
    if (self[v::weapontype] == tank::kGoo && withTank)
        b::draw_sprite_ext(self[v::canonspritemount][stage], self[v::image_index], self[v::x], self[v::y], 1, 1,
                           at(tank)[v::image_angle], self[v::col], 1);
    if (self[v::shooting]) {
        Value r = self[v::phy_rotation];
        Value mx = self[v::x] + b::lengthdir_x(kMarkerReach, -r);
        Value my = self[v::y] + b::lengthdir_y(kMarkerReach, -r);
        self[v::col_g] = 250 - 41 * self[v::force];
        self[v::col_force] = b::make_colour_rgb(255, self[v::col_g], 7);
        b::draw_sprite_ext(kChargeMarker, self[v::force], mx, my, 1, 1, self[v::image_angle], self[v::col_force], 1);
    }
}

TSL_EVENT(obj_tankcanon, Destroy, 0) {
    StopIfPlaying(self[v::snd_adjust]);
    StopIfPlaying(self[v::snd_shoot]);
}

// Empty: they only make the cannon's body meet the parts, the terrain and the course's own pieces.
TSL_EVENT(obj_tankcanon, Collision, 265) {}
TSL_EVENT(obj_tankcanon, Collision, 266) {}
TSL_EVENT(obj_tankcanon, Collision, 270) {}
TSL_EVENT(obj_tankcanon, Collision, 275) {}
