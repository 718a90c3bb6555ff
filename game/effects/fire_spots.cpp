// The short-lived fires: a fire spot that burns a few bursts where it was made (sinking until it
// rests, or riding on burning oil), and the flame under a rising rocket.
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

void Emit(const Value& x, const Value& y, const Value& type, double count) {
    b::part_particles_create(global[g::ps], x, y, type, count);
}

// Four puffs, each on its own side, up to 24 to the side and 24 or 36 above the flame.
void SmokePuff(Inst& self) {
    for (int k = 0; k < 4; ++k) {
        Value x = self[v::x] + b::irandom(b::choose(-24, 24));
        Value y = self[v::y] + b::irandom(b::choose(-24, -36));
        Emit(x, y, global[g::slowsmoke], 1);
    }
}

// A fire left at the room's origin was placed by mistake.
void OriginGuard(Inst& self) {
    if (self[v::x] == 0 && self[v::y] == 0) {
        b::instance_destroy();
        b::show_debug_message("fire");
    }
}

}  // namespace

TSL_EVENT(obj_fire, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_fire, Create, 0) {
    self[v::emitter] = b::audio_emitter_create();
    self[v::timer] = 10;
    if (global[g::tankgame]) self[v::timer] = b::irandom_range(1, 20);
    self[v::alarm][0] = global[g::room_speed] / 6;
    self[v::oilx] = -4;
    self[v::oily] = -4;
    self[v::snds] = -4;
    self[v::sndm] = -4;
    self[v::sndl] = -4;
}

// One burst; the burst that spends the last of `timer` is the fire's last.
TSL_EVENT(obj_fire, Alarm, 0) {
    Value x = self[v::x], y = self[v::y] - 24;
    Value red = global[g::flamered][1], yellow = global[g::flameyel][1];
    Emit(x, y, red, 8);
    Emit(x, y, yellow, 11);
    Emit(x, y, red, 2);
    Emit(x, y, yellow, 1);
    SmokePuff(self);
    self[v::timer] -= 1;
    if (self[v::timer] > 0) self[v::alarm][0] = global[g::room_speed] / 2;
    else b::instance_destroy();
}

// Riding on oil, or falling until something solid or a player is under it: a second of falling
// costs one burst.
TSL_EVENT(obj_fire, Step, 0) {
    if (self[v::oilx] != -4) {
        self[v::x] = self[v::oilx];
        self[v::y] = self[v::oily];
    } else {
        bool resting = false;
        for (ObjectId support : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_indestructible_parent,
                                 o::obj_destruct_parent, o::obj_player}) {
            if (b::place_meeting(self[v::x], self[v::y] + 4, support)) {
                resting = true;
                break;
            }
        }
        if (!resting) {
            self[v::y] += 4;
            self[v::timer] -= 1 / global[g::room_speed];
        }
    }
    s::scr_sound_fire(self[v::x], self[v::y], 0.35);
    OriginGuard(self);
}

TSL_EVENT(obj_fire, Destroy, 0) { utilities::FreeEmitter(); }
TSL_EVENT(obj_fire, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_enginefire, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_enginefire, Create, 0) {
    self[v::emitter] = b::audio_emitter_create();
    self[v::timer] = 3;
    self[v::alarm][0] = 2;
    self[v::snds] = -4;
    self[v::sndm] = -4;
    self[v::sndl] = -4;
    self[v::creator] = -4;
}

// Three passes of flames thrown downward; each pass sets the shared engine types afresh, since
// other users may have changed them in between.
TSL_EVENT(obj_enginefire, Alarm, 0) {
    Value red = global[g::engineflamered], yellow = global[g::engineflameyel];
    for (int pass = 0; pass < 3; ++pass) {
        for (const Value& type : {red, yellow}) {
            b::part_type_direction(type, 250, 290, 0, 1);
            b::part_type_orientation(type, 70, 110, 0.1, 0.02, 1);
        }
        b::part_type_speed(red, 1, 8, -0.5, 0);
        b::part_type_speed(yellow, 1, 8, -0.5, 0);
        Emit(self[v::x], self[v::y], red, 3);
        Emit(self[v::x], self[v::y], yellow, 3);
    }
    SmokePuff(self);
    self[v::timer] -= 1;
    if (self[v::timer] > 0) self[v::alarm][0] = global[g::room_speed] / 6;
    else b::instance_destroy();
}

// The flame sinks with its rising rocket and goes, in a puff, when the rocket stops rising or the
// flame meets a part.
TSL_EVENT(obj_enginefire, Step, 0) {
    Value creator = self[v::creator];
    bool sinking = creator != -4 && b::instance_exists(creator) && Value(at(creator)[v::up]);
    if (sinking) {
        // What instance_position finds at the point, asked as a rectangle of that one point, which
        // the collision index answers: a walk over every part of a family costs each flame dear
        // once the rockets, aeroplanes and clouds fill the movable parts' family.
        Value x = self[v::x], y = Value(self[v::y]) + 4;
        for (ObjectId part : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent,
                              o::obj_indestructible_parent}) {
            if (b::collision_rectangle(x, y, x, y, part, true, false) != -4) {
                sinking = false;
                break;
            }
        }
    }
    if (!sinking) {
        // Its destroy event freed its emitter: a flame that went sounds no more.
        b::instance_destroy();
        SmokePuff(self);
        return;
    }
    self[v::y] += 2;
    s::scr_sound_fire(self[v::x], self[v::y], 0.35);
    OriginGuard(self);
}

TSL_EVENT(obj_enginefire, Destroy, 0) { utilities::FreeEmitter(); }
TSL_EVENT(obj_enginefire, CleanUp, 0) { utilities::FreeEmitter(); }
