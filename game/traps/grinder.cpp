// The grinder: a body on a slider to an anchor, the pair shuttled 100 pixels either side of their
// start along the axis its placed turn gives, with a machine's hum. A car or a wheel that touches
// it while it is active is ground: sparks, a zap and 50 points off, at most once in half a second;
// rubbing on static parts throws the same sparks without damage. Every peer runs it alike from the
// physics world and its timers and hurts its own copy of the player; nothing is sent.
#include "traps.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

constexpr int kSprite = 326, kHum = 286;
constexpr double kDamage = 50, kReach = 100;

// Moves the anchor and the grinder together by `d` on the travel axis.
void Move(VarId axis, const Value& d) {
    at(self[v::anchor])[axis] += d;
    self[axis] += d;
}

void Travel() {
    if (!(self[v::idle] == 0 && global[g::pause] == 0 && self[v::go] == 1)) return;
    if (!b::instance_exists(self[v::anchor])) return;
    Value rot = self[v::rot];
    VarId axis = v::phy_position_y, start = v::ystart;
    if (rot == 90 || rot == 270) {
        axis = v::phy_position_x;
        start = v::xstart;
    } else if (!(rot == 0 || rot == 180)) {
        return;
    }
    Value s = 5 / (global[g::room_speed] / 30);
    auto a = at(self[v::anchor]);
    if (self[v::left] == 1) {
        if (a[axis] < a[start] - kReach) {
            self[v::left] = 0;
            self[v::right] = 1;
        } else {
            Move(axis, -s);
        }
    }
    if (self[v::right] == 1) {
        if (a[axis] <= a[start] + kReach) {
            Move(axis, s);
        } else {
            self[v::right] = 0;
            self[v::left] = 1;
        }
    }
}

void Zap() {
    if (b::audio_is_playing(self[v::zap])) return;
    self[v::zap] = b::audio_play_sound_on(self[v::emitter], b::choose(14, 16, 17, 18), false, 1);
    b::audio_sound_gain(self[v::zap], self[v::g], 0);
}

void Sparks() {
    Value points = self[v::phy_collision_points];
    for (Value i = 0; i < points; ++i) {
        Value px = self[v::phy_collision_x][i], py = self[v::phy_collision_y][i];
        b::part_particles_create(global[g::ps], px, py, global[g::smoke], 5);
        for (int k = 0; k < 30; ++k) {
            Value r = b::irandom_range(0, 180);
            b::part_type_orientation(global[g::esparkpix], 0, 0, 0, 0, true);
            b::part_type_direction(global[g::esparkpix], r, r, 0, 0);
            b::part_particles_create(global[g::ps], px, py, global[g::esparkpix], 1);
        }
        b::part_particles_create(global[g::ps], px, py, global[g::esparkpixl], 30);
    }
}

void Rearm() {
    if (self[v::spark] == 0 && traps::Stopped(self[v::alarm][0])) self[v::alarm][0] = global[g::room_speed] / 2;
}

void Mark(const Value& victim) {
    if (!(self[v::builder] >= 0)) return;
    at(victim)[v::grinded] = 1;
    at(victim)[v::trapbuilder] = self[v::builder];
}

// The hit on the car `victim` that `other` (the car or one of its wheels) belongs to.
void Grind(const Value& victim) {
    if (self[v::idle] != 0) return;
    if (self[v::spark] == 1 && b::instance_exists(other[v::id]) && b::instance_exists(victim)) {
        Zap();
        self[v::spark] = 0;
        auto car = at(victim);
        if (car[v::hp] < kDamage) {
            car[v::hp] = 0;
        } else {
            car[v::hp] -= kDamage;
            Mark(victim);
        }
        if (car[v::hp] <= 0 && car[v::criticalhp] > 0) {
            Mark(victim);
            car[v::criticalhp] -= kDamage;
        }
        Sparks();
    }
    Rearm();
}

}  // namespace

TSL_EVENT(obj_grinder, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_grinder, Create, 0) {
    self[v::w] = 6;
    self[v::h] = 2;
    self[v::snd] = -4;
    self[v::sprite_index] = kSprite;
    self[v::mask_index] = self[v::sprite_index];
    self[v::spark] = 1;
    self[v::bck] = b::instance_create_layer(self[v::x], self[v::y], "bg_instances", o::obj_grinder_bck);
    at(self[v::bck])[v::image_angle] = -Value(self[v::phy_rotation]);
    self[v::zap] = -4;
    self[v::idle] = 0;
    self[v::builder] = -4;
    self[v::left] = 1;
    self[v::right] = 0;
    self[v::anchor] = b::instance_create_depth(self[v::x], self[v::y], 100, o::obj_anchor);
    self[v::w] = 336;
    self[v::h] = 144;
    auto a = at(self[v::anchor]);
    self[v::joint] = b::physics_joint_prismatic_create(self[v::anchor], self[v::id], a[v::x], a[v::y], 0, -24, -24, 0,
                                                        true, 250, 6, true, false);
    self[v::rot] = 0;
    self[v::alarm][1] = global[g::room_speed] / 6;
    self[v::go] = 0;
    self[v::g] = 1;
    self[v::cat] = 3;
    self[v::part] = 4;
    self[v::emitter] = b::audio_emitter_create();
}

TSL_EVENT(obj_grinder, Alarm, 0) { self[v::spark] = 1; }

// The first direction, once the placement has given the turn: towards the smaller coordinate at
// 180 and 90, the larger at 0 and 270; any other turn never travels.
TSL_EVENT(obj_grinder, Alarm, 1) {
    Value rot = self[v::rot];
    if (rot == 180 || rot == 90) {
        self[v::left] = 1;
        self[v::right] = 0;
        self[v::go] = 1;
    } else if (rot == 0 || rot == 270) {
        self[v::left] = 0;
        self[v::right] = 1;
        self[v::go] = 1;
    }
}

TSL_EVENT(obj_grinder, Step, 0) {
    Travel();
    if (traps::Building() || !traps::Racing()) {
        self[v::idle] = 0;
        self[v::image_speed] = 1;
    } else if (self[v::builder] >= 0 && traps::SparingMode()) {
        const bool spared = traps::BuilderPresent();
        self[v::idle] = spared ? 1 : 0;
        self[v::image_speed] = spared ? 0 : 1;
    } else {
        self[v::idle] = 0;
        self[v::image_speed] = 1;
    }
    self[v::g] = traps::GainAt(self[v::x], self[v::y], 150, 600);
    if (!b::audio_is_playing(self[v::snd])) self[v::snd] = b::audio_play_sound_on(self[v::emitter], kHum, true, 1);
    b::audio_sound_gain(self[v::snd], self[v::g] * 0.8, 0);
    Rearm();
}

TSL_EVENT(obj_grinder, Collision, 98) { Grind(other[v::id]); }
TSL_EVENT(obj_grinder, Collision, 264) { Grind(other[v::creator]); }

// Rubbing on static parts sparks whatever the idle state, without damage.
TSL_EVENT(obj_grinder, Collision, 265) {
    if (self[v::spark] == 1) {
        Zap();
        self[v::spark] = 0;
        Sparks();
    }
    Rearm();
}

TSL_EVENT(obj_grinder, Destroy, 0) {
    Value bck = self[v::bck];
    if (b::instance_exists(bck)) TSL_WITH(bck) { b::instance_destroy(); }
    traps::StopSound(v::snd);
    traps::FreeEmitter();
}

TSL_EVENT(obj_grinder, CleanUp, 0) { traps::FreeEmitter(); }

TSL_EVENT(obj_grinder_bck, PreCreate, 0) { b::event_inherited(); }
