// Loose physics debris: the car parts and fish bones that fly off when something breaks, the small
// debris particles of a wrecked car and its burning loose wheels. Each peer throws, simulates and
// sounds its own pieces; only a fish bone's knocks are decided on one machine and sent.
#include "call_args.h"
#include "effects/blast.h"
#include "effects/thrown_piece.h"
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

// The listener of a sound made at the running instance, and the gain of that sound over the two
// radii; the emitter is moved to the instance on the way.
Value DistanceGain(double nearRadius, double falloff) {
    Value lx = s::sound_listener_xpos(o::obj_player);
    Value ly = s::sound_listener_ypos(o::obj_player);
    return s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, nearRadius, falloff);
}

// Each knock of a piece sounds a little higher than the one before, up to 1.6, then starts again.
void NextPitch() {
    if (self[v::pitch] < 1.6) self[v::pitch] += 0.2;
    else self[v::pitch] = 1;
}

// A knock at the piece's pitch, counted.
void Knock(const Value& sound, const Value& gain) {
    self[v::impact] = b::audio_play_sound_on(self[v::emitter], sound, false, 1);
    b::audio_sound_pitch(self[v::impact], self[v::pitch]);
    b::audio_sound_gain(self[v::impact], gain, 0);
    NextPitch();
    self[v::soundcount] += 1;
}

// The start every piece shares: a fresh seed, then (drawn in this order) whether it burns, a
// random frame, a random turn and throw. A car part burns in one of three, the others in one of
// four; a car part shows one of five frames, the others one of seven.
void ThrowPiece(bool carPart) {
    b::randomize();
    self[v::hp] = 50;
    self[v::fire] = carPart ? b::choose(1, 0, 0) : b::choose(1, 0, 0, 0);
    self[v::alarm][0] = 1;
    self[v::image_index] = carPart ? b::choose(0, 1, 2, 3, 4) : b::choose(0, 1, 2, 3, 4, 5, 6);
    self[v::image_speed] = 0;
    self[v::phy_rotation] = b::random(360);
    self[v::phy_speed_x] = b::random(b::choose(10, -10));
    self[v::phy_speed_y] = b::random(b::choose(10, -10));
}

// One burn tick: flames leaning with the motion, thrown from a point 8 px off the body's centre.
// The orientation and size settings stay on the shared flame and smoke types.
void BurnTick(int element) {
    self[v::hp] -= 2;
    Value red = global[g::flamered][element], yellow = global[g::flameyel][element];
    Value low = self[v::phy_speed_x] * 3, high = self[v::phy_speed_x] * 6;
    for (const Value& type : {red, yellow, Value(global[g::smoke])}) b::part_type_orientation(type, low, high, 0, 0.01, false);
    b::part_type_size(red, 0.3, 0.5, -0.02, 0);
    b::part_type_size(yellow, 0.2, 0.4, -0.02, 0);
    Value d = Value(45) - self[v::phy_rotation];
    Value px = self[v::phy_position_x] + b::lengthdir_x(8, d);
    Value py = self[v::phy_position_y] + b::lengthdir_y(8, d);
    Value ps = global[g::ps];
    b::part_particles_create(ps, px, py, red, 8);
    b::part_particles_create(ps, px, py, yellow, 11);
    b::part_particles_create(ps, px, py, red, 2);
    b::part_particles_create(ps, px, py, yellow, 1);
    if (self[v::hp] > 0 && self[v::fire] == 1) self[v::alarm][0] = 5;
    else self[v::fire] = 0;
}

bool Found(const Value& inst) { return inst > 0.5; }

// The hit test of the car parts and wheels: track parts and terrain count on every step of a
// contact, a player only at the start of one.
bool Hit() {
    Value x = self[v::x], y = self[v::y];
    return Found(b::instance_place(x, y, o::obj_static_parent)) || Found(b::instance_place(x, y, o::obj_dynamic_parent)) ||
           Found(b::instance_place(x, y, o::obj_destruct_parent)) ||
           (Found(b::instance_place(x, y, o::obj_player)) && self[v::col] == 0);
}

// The latch opens only when the piece touches none of the four any more.
void ReleaseLatch() {
    if (self[v::col] != 1) return;
    Value x = self[v::x], y = self[v::y];
    if (b::place_meeting(x, y, o::obj_static_parent) || b::place_meeting(x, y, o::obj_dynamic_parent) ||
        b::place_meeting(x, y, o::obj_destruct_parent) || b::place_meeting(x, y, o::obj_player))
        return;
    self[v::col] = 0;
}

// The Step of the two car parts; `share` is the part of the distance gain a knock gets.
void CarPartStep(double share) {
    Value gain = DistanceGain(100, 600);
    if (self[v::soundcount] >= 4) {
        b::instance_destroy();
        return;
    }
    if (Hit()) {
        self[v::col] = 1;
        if (self[v::phy_speed] > 1 && !b::audio_is_playing(self[v::impact])) Knock(b::choose(60, 61), gain * share);
    }
    ReleaseLatch();
}

void FreeEmitter() {
    utilities::FreeEmitter();
}

void PieceDestroy() {
    b::part_particles_create(global[g::ps], self[v::x], self[v::y], global[g::esparkpixl], 6);
    b::part_particles_create(global[g::ps], self[v::x], self[v::y], global[g::smoke], 1);
    FreeEmitter();
}


// A wheel: a loose burning body that knocks without changing its pitch and goes below the room.
void WheelCreate() {
    self[v::hp] = 100;
    self[v::fire] = 1;
    self[v::alarm][0] = global[g::room_speed] / 6;
    self[v::col] = 0;
    self[v::impact] = -4;
    self[v::soundcount] = 0;
    self[v::cat] = -1;
    self[v::part] = -1;
    self[v::emitter] = b::audio_emitter_create();
    b::event_inherited();
}

void WheelStep(double nearRadius, double falloff) {
    Value gain = DistanceGain(nearRadius, falloff);
    if (self[v::soundcount] >= 4) {
        b::instance_destroy();
    } else {
        if (Hit()) {
            self[v::col] = 1;
            if (self[v::phy_speed] > 1 && !b::audio_is_playing(self[v::impact])) {
                self[v::impact] = b::audio_play_sound_on(self[v::emitter], b::choose(182, 183, 184), false, 1);
                b::audio_sound_gain(self[v::impact], gain, 0);
                self[v::soundcount] += 1;
            }
        }
        ReleaseLatch();
    }
    if (self[v::y] > global[g::room_height]) b::instance_destroy();
}

}  // namespace

TSL_EVENT(obj_debris, Create, 0) {
    ThrowPiece(true);
    Value fx = b::irandom_range(100, -100);
    Value fy = b::irandom_range(100, -100);
    b::physics_apply_force(self[v::x], self[v::y], fx, fy);
    effects::ResetKnocks();
    self[v::emitter] = b::audio_emitter_create();
    Value gain = DistanceGain(100, 600);
    self[v::wsh] = b::audio_play_sound_on(self[v::emitter], 215, false, 1);
    b::audio_sound_gain(self[v::wsh], gain * 0.3, 0);
    b::event_inherited();
}
TSL_EVENT(obj_debris, Alarm, 0) { BurnTick(2); }
TSL_EVENT(obj_debris, Step, 0) { CarPartStep(0.8); }
TSL_EVENT(obj_debris, Destroy, 0) { PieceDestroy(); }
TSL_EVENT(obj_debris, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_smalldebris, Create, 0) {
    ThrowPiece(false);
    effects::ResetKnocks();
    self[v::emitter] = b::audio_emitter_create();
    b::event_inherited();
}
TSL_EVENT(obj_smalldebris, Alarm, 0) { BurnTick(2); }
TSL_EVENT(obj_smalldebris, Step, 0) { CarPartStep(0.5); }
TSL_EVENT(obj_smalldebris, Destroy, 0) { PieceDestroy(); }
TSL_EVENT(obj_smalldebris, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_fishbone, Create, 0) {
    ThrowPiece(false);
    effects::ResetKnocks();
    self[v::emitter] = b::audio_emitter_create();
    self[v::coll] = 16777215;
}
TSL_EVENT(obj_fishbone, Alarm, 0) { BurnTick(2); }

// Only the current player's machine judges a fish bone's knock; every peer then sounds and counts
// it through the call. A static part has no body: only a hit body's speed is read.
TSL_EVENT(obj_fishbone, Step, 0) {
    Value x = self[v::x], y = self[v::y];
    Value hit = s::instance_place_either(x, y, o::obj_player, o::obj_static_parent, o::obj_dynamic_parent,
                                         o::obj_destruct_parent);
    if (Found(hit) && self[v::col] == 0) {
        self[v::col] = 1;
        Value hitSpeed = at(hit)[v::phy_speed];
        bool fast = self[v::phy_speed] > 1 || (is_real(hitSpeed) && hitSpeed > 1);
        if (fast && !b::audio_is_playing(self[v::impact]) && s::player_is_current())
            s::rpc_call(self[v::xstart], self[v::ystart], si::__lf_obj_fishbone_step_);
    } else if (hit == -4 && self[v::col] == 1) {
        self[v::col] = 0;
    }
}
TSL_EVENT(obj_fishbone, Destroy, 0) { PieceDestroy(); }
TSL_EVENT(obj_fishbone, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_SCRIPT(__lf_obj_fishbone_step_) {
    if (!effects::NumberArgs(args, 2, "__lf_obj_fishbone_step_")) return 0;
    Value bone = s::instance_find_start(o::obj_fishbone, args[0], args[1]);
    if (!Found(bone)) return 0;
    TSL_WITH(bone) {
        Value gain = DistanceGain(300, 1000);
        Knock(b::choose(60, 61), gain * 0.8);
        if (self[v::soundcount] >= 4) b::instance_destroy();
    }
    return 0;
}

// Nine white particles thrown straight up, drawn by every such instance (its own and the others').
TSL_EVENT(obj_particle_debrissmall, Create, 0) {
    b::randomize();
    self[v::flagy] = 0;
    for (self[v::i] = 0; self[v::i] < 9; self[v::i] += 1)
        b::physics_particle_create(self[v::flagy], self[v::x] + b::random(b::choose(10, -10)), self[v::y], 0, -2000, 16777215, 1, 2);
}
TSL_EVENT(obj_particle_debrissmall, Draw, 0) {
    b::physics_particle_draw(self[v::flagy], 2, effects::kDebrisParticleSprite, 1);
}

TSL_EVENT(obj_burnwheel, Create, 0) { WheelCreate(); }
TSL_EVENT(obj_burnwheel, Alarm, 0) { BurnTick(3); }
TSL_EVENT(obj_burnwheel, Step, 0) { WheelStep(100, 600); }
TSL_EVENT(obj_burnwheel, Destroy, 0) { FreeEmitter(); }
TSL_EVENT(obj_burnwheel, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_burnwheeltrac, Create, 0) { WheelCreate(); }
TSL_EVENT(obj_burnwheeltrac, Alarm, 0) { BurnTick(3); }
TSL_EVENT(obj_burnwheeltrac, Step, 0) { WheelStep(300, 1000); }
TSL_EVENT(obj_burnwheeltrac, Destroy, 0) { FreeEmitter(); }
TSL_EVENT(obj_burnwheeltrac, CleanUp, 0) { utilities::FreeEmitter(); }
