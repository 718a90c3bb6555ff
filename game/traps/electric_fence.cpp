// The electric fence: a contact with the armed fence zaps, with sparks at each contact point and
// 50 points of damage to a car whose body or wheel it was, then the fence rests for half a second.
// A loose object stuck to it through several zaps is destroyed. It flashes at random on its own.
// A player's fence spares its builder in the modes where players take turns. Every peer runs it
// alike from its contacts and timers; nothing is sent.
#include "traps.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

constexpr int kRest = 322, kFlash = 324, kZapping = 325;
constexpr double kDamage = 50;

// The zap's sound, unless the last one still plays.
void ZapSound() {
    if (b::audio_is_playing(self[v::zap])) return;
    self[v::zap] = b::audio_play_sound_on(self[v::emitter], b::choose(4, 5, 6, 7), false, 1);
    b::audio_sound_gain(self[v::zap], self[v::g], 0);
}

void Damage(const Value& car) {
    auto c = at(car);
    const bool credited = self[v::builder] >= 0;
    if (c[v::hp] >= kDamage) {
        c[v::hp] -= kDamage;
        if (credited) {
            c[v::shock] = 1;
            c[v::trapbuilder] = self[v::builder];
        }
    } else {
        c[v::hp] = 0;
    }
    if (c[v::hp] <= 0 && c[v::criticalhp] > 0) {
        if (credited) {
            c[v::shock] = 1;
            c[v::trapbuilder] = self[v::builder];
        }
        c[v::criticalhp] -= kDamage;
    }
}

// Smoke, thirty single sparks flying off between 0 and 180 degrees and a burst, at every point.
void Sparks() {
    Value points = self[v::phy_collision_points];
    for (Value i = 0; i < points; ++i) {
        Value px = self[v::phy_collision_x][i], py = self[v::phy_collision_y][i];
        b::part_particles_create(global[g::ps], px, py, global[g::smoke], 5);
        for (int k = 0; k < 30; ++k) {
            Value d = b::irandom_range(0, 180);
            b::part_type_orientation(global[g::esparkpix], 0, 0, 0, 0, true);
            b::part_type_direction(global[g::esparkpix], d, d, 0, 0);
            b::part_particles_create(global[g::ps], px, py, global[g::esparkpix], 1);
        }
        b::part_particles_create(global[g::ps], px, py, global[g::esparkpixl], 30);
    }
}

void RearmRequest() {
    if (self[v::spark] == 0 && traps::Stopped(self[v::alarm][0])) self[v::alarm][0] = global[g::room_speed] / 2;
}

}  // namespace

TSL_EVENT(obj_electric_fence, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_electric_fence, Create, 0) {
    self[v::w] = 2;
    self[v::h] = 2;
    self[v::spark] = 1;
    self[v::glow] = 0;
    self[v::r] = b::irandom(global[g::room_speed] * 3);
    self[v::bg_sprite] = -4;
    self[v::alarm][1] = self[v::r];
    self[v::zap] = -4;
    self[v::obj] = -4;
    self[v::oldobj] = -4;
    self[v::sparkcount] = 0;
    self[v::cat] = 3;
    self[v::part] = 3;
    self[v::idle] = 0;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::emitter] = b::audio_emitter_create();
    traps::Listen(300, 1000);
    self[v::col] = 16777215;
}

// The re-arm; a loose object that stayed through it all this time goes, in play: while the level
// editor edits its level the object is the player's work and stays (the mirrored hammer hanging
// limp on a fence, a rotating cross turning through it).
TSL_EVENT(obj_electric_fence, Alarm, 0) {
    if (self[v::oldobj] == self[v::obj])
        self[v::sparkcount] += 1;
    else
        self[v::sparkcount] = 0;
    if (self[v::sparkcount] > 4 && !editor::EditingLevel()) {
        TSL_WITH(self[v::obj]) {
            Value kind = self[v::object_index];
            if (kind != o::obj_player.index && kind != o::obj_wheel1.index && kind != o::obj_hammer.index)
                b::instance_destroy();
        }
    }
    // A body at rest falls asleep and reports no contact any more, so the count would stop with
    // the object still stuck: the one the fence last zapped is woken (its speed written as it is).
    TSL_WITH(self[v::obj]) {
        if (!is_undefined(Value(self[v::phy_speed_x]))) self[v::phy_speed_x] = self[v::phy_speed_x];
    }
    self[v::spark] = 1;
}

TSL_EVENT(obj_electric_fence, Alarm, 1) {
    Value speed = global[g::room_speed];
    self[v::glow] = 1;
    self[v::r] = b::irandom_range(speed + speed / 3, speed * 3);
    self[v::r2] = b::irandom_range(speed / 3, speed);
    self[v::alarm][1] = self[v::r];
    self[v::alarm][2] = self[v::r2];
    self[v::sprite_index] = kFlash;
}

TSL_EVENT(obj_electric_fence, Alarm, 2) {
    self[v::glow] = 0;
    self[v::sprite_index] = kRest;
}

TSL_EVENT(obj_electric_fence, Step, 0) {
    const bool active = !Value(global[g::pause]);
    traps::Listen(300, 1000);
    if (self[v::builder] >= 0 && traps::SparingMode()) {
        if ((traps::Racing() && traps::BuilderPresent()) || !active) {
            self[v::idle] = 1;
            self[v::alarm][1] = -1;
            self[v::alarm][2] = -1;
            self[v::sprite_index] = kRest;
        } else if (self[v::idle] == 1) {
            self[v::idle] = 0;
            if (self[v::alarm][1] == -1) self[v::alarm][1] = global[g::room_speed] / 2;
        }
    }
}

TSL_EVENT(obj_electric_fence, Collision, 98) {
    if (self[v::idle] != 0) return;
    Value car = other[v::id];
    self[v::sprite_index] = kZapping;
    if (self[v::spark] == 1 && b::instance_exists(car)) {
        ZapSound();
        self[v::spark] = 0;
        Damage(car);
        Sparks();
    }
    RearmRequest();
}

// A wheel whose car has gone discharges the fence and no more; nothing asks for the re-arm.
TSL_EVENT(obj_electric_fence, Collision, 264) {
    if (self[v::idle] != 0) return;
    self[v::sprite_index] = kZapping;
    if (self[v::spark] == 1) {
        Value car = other[v::creator];
        ZapSound();
        self[v::spark] = 0;
        if (!b::instance_exists(car)) return;
        Damage(car);
        Sparks();
    }
    RearmRequest();
}

TSL_EVENT(obj_electric_fence, Collision, 266) {
    if (self[v::idle] != 0) return;
    self[v::oldobj] = self[v::obj];
    self[v::obj] = other[v::id];
    self[v::sprite_index] = kZapping;
    if (self[v::spark] == 1) {
        self[v::spark] = 0;
        self[v::sparkcount] += 1;
        ZapSound();
        Sparks();
    }
    RearmRequest();
}

TSL_EVENT(obj_electric_fence, Destroy, 0) { traps::FreeEmitter(); }

TSL_EVENT(obj_electric_fence, CleanUp, 0) { traps::FreeEmitter(); }
