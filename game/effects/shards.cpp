// Glass and ice shards and the snowman's chunks of snow: loose bodies that clink or crunch on
// contact, at most four times and each a little higher, and then go. Each peer keeps its own.
#include "effects/thrown_piece.h"
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

// Looking for an instance with no hit gives noone, which is -4 and not 0, so an id has to be
// tested as a positive number.
bool Found(const Value& inst) { return inst > 0.5; }

// What sets one kind of shard apart.
struct Shard {
    int frames;          // the last picture a shard may show
    double sounds[3];    // creation and clinks, one picked each time
    double nearRadius;   // full gain within, fading over `falloff`
    double falloff;
    double limit;        // a collision changing the speed by more breaks the shard
    int particles;       // at most 1 + this many glass particles when it goes
};
// b::irandom includes its upper bound: glass shows one of pictures 0 to 6 and leaves 1 to 26
// particles, ice shows 0 to 4 and leaves 1 to 4.
constexpr Shard kGlass{6, {250, 251, 252}, 100, 700, 5, 25};
constexpr Shard kIce{4, {33, 34, 35}, 150, 400, 8, 3};

// Works from the instance's position at the moment of the call, so a moving piece has to ask again
// each step. The emitter must already exist.
Value Gain(double nearRadius, double falloff) {
    Value lx = s::sound_listener_xpos(o::obj_player);
    Value ly = s::sound_listener_ypos(o::obj_player);
    return s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, nearRadius, falloff);
}

Value Pick(const double (&sounds)[3]) { return b::choose(sounds[0], sounds[1], sounds[2]); }

// Called after a sound has been given its pitch, so it prepares the next one. Starting from 1, the
// four contacts sound at 1, 1.2, 1.4 and about 1.6; by the time the pitch could wrap back to 1,
// the piece has used up its sounds.
void NextPitch() {
    if (self[v::pitch] < 1.6) self[v::pitch] += 0.2;
    else self[v::pitch] = 1;
}

void FreeEmitter() {
    utilities::FreeEmitter();
}

// The emitter is made before the gain is taken and the sound is played, as both use it. The
// creation sound is not kept in `impact`, so it neither counts among the four clinks nor holds
// back the first one.
void ShardCreate(const Shard& kind) {
    b::randomize();
    self[v::image_index] = b::irandom(kind.frames);
    self[v::image_speed] = 0;
    self[v::hp] = 50;
    effects::ResetKnocks();
    self[v::builder] = -4;
    self[v::idle] = 0;
    self[v::spd_prev] = 0;
    self[v::damage] = 0;
    self[v::emitter] = b::audio_emitter_create();
    Value gain = Gain(kind.nearRadius, kind.falloff);
    Value sound = b::audio_play_sound_on(self[v::emitter], Pick(kind.sounds), false, 1);
    b::audio_sound_gain(sound, gain, 0);
    b::event_inherited();
}

// A wheel counts as touching but not as holding the latch: a shard against a wheel alone clinks
// whenever its previous clink has ended.
void ShardStep(const Shard& kind) {
    Value gain = Gain(kind.nearRadius, kind.falloff);
    Value x = self[v::x], y = self[v::y];
    // The fourth clink raises the count to 4, and the next step takes the other branch and removes
    // the shard.
    if (self[v::soundcount] < 4) {
        bool touching = false;
        for (const ObjectId& thing : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent, o::obj_player,
                                      o::obj_wheel_parent})
            if (Found(b::instance_place(x, y, thing))) {
                touching = true;
                break;
            }
        if (touching && self[v::col] == 0) {
            // The latch closes even when the contact is too slow or the last clink still plays. A
            // shard that settles at speed 0.8 stays silent, and must come free of the level and
            // the player before it can clink again.
            self[v::col] = 1;
            if (self[v::phy_speed] > 1 && !b::audio_is_playing(self[v::impact])) {
                self[v::impact] = b::audio_play_sound_on(self[v::emitter], Pick(kind.sounds), false, 1);
                b::audio_sound_pitch(self[v::impact], self[v::pitch]);
                b::audio_sound_gain(self[v::impact], gain, 0);
                NextPitch();
                self[v::soundcount] += 1;
            }
        }
        // Tested after the clink in the same step, so a latch closed by a wheel alone opens again
        // at once.
        if (self[v::col] == 1 && !Found(b::instance_place(x, y, o::obj_static_parent)) &&
            !Found(b::instance_place(x, y, o::obj_dynamic_parent)) && !Found(b::instance_place(x, y, o::obj_destruct_parent)) &&
            !Found(b::instance_place(x, y, o::obj_player)))
            self[v::col] = 0;
    } else {
        b::instance_destroy();
    }
    // `damage` comes from the latest collision. A change from speed 9 to 3 gives 6, which breaks
    // glass (limit 5) but not ice (limit 8); a change equal to the limit breaks neither.
    if (self[v::damage] > kind.limit) b::instance_destroy();
    else if (self[v::y] > global[g::room_height] + 200) b::instance_destroy();
}

void ShardDestroy(const Shard& kind) {
    b::part_particles_create(global[g::ps], self[v::x], self[v::y], global[g::glasparticle], Value(1) + b::irandom(kind.particles));
    FreeEmitter();
}

// The speed lost or gained in a contact.
void Knocked() { self[v::damage] = b::abs(self[v::spd_prev] - self[v::phy_speed]); }

// Snow chunks: body chunks (big) and head chunks.
void ChunkCreate(bool big) {
    b::randomize();
    self[v::hp] = 50;
    self[v::em] = b::part_emitter_create(global[g::ps]);
    self[v::image_speed] = 0;
    self[v::image_index] = b::irandom(big ? 3 : 2);
    // Has to come before the crunch: it makes the emitter the sound plays on and sets the gain
    // `g`.
    effects::ThrowPiece(10);
    Value crunch = b::audio_play_sound_on(self[v::emitter], b::choose(317, 318, 319), false, 1);
    if (big) {
        b::audio_sound_gain(crunch, self[v::g], 0);
        self[v::coll] = 16777215;
    } else {
        b::event_inherited();
    }
}

// A part of the level counts on every step of a contact, a player only at its start.
void ChunkStep() {
    if (self[v::soundcount] < 4) {
        self[v::lx] = s::sound_listener_xpos(o::obj_player);
        self[v::ly] = s::sound_listener_ypos(o::obj_player);
        self[v::g] = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], self[v::lx], self[v::ly], 300, 1000);
        Value x = self[v::x], y = self[v::y];
        // For the level the latch is not asked, so a chunk sliding along the ground at speed 8
        // crunches again as soon as the last crunch ends, until it has used its four. A player who
        // arrives while the latch is closed adds nothing.
        bool touching = Found(b::instance_place(x, y, o::obj_static_parent)) ||
                        Found(b::instance_place(x, y, o::obj_dynamic_parent)) ||
                        Found(b::instance_place(x, y, o::obj_destruct_parent)) ||
                        (self[v::col] == 0 && Found(b::instance_place(x, y, o::obj_player)));
        if (touching) {
            self[v::col] = 1;
            if (self[v::phy_speed] > 5 && !b::audio_is_playing(self[v::impact])) {
                self[v::impact] = b::audio_play_sound_on(self[v::emitter], b::choose(317, 318, 319), false, 1);
                b::audio_sound_gain(self[v::impact], self[v::g], 0);
                b::audio_sound_pitch(self[v::impact], self[v::pitch]);
                NextPitch();
                self[v::soundcount] += 1;
            }
        }
        if (self[v::col] == 1 && !b::place_meeting(x, y, o::obj_static_parent) && !b::place_meeting(x, y, o::obj_dynamic_parent) &&
            !b::place_meeting(x, y, o::obj_destruct_parent) && !b::place_meeting(x, y, o::obj_player))
            self[v::col] = 0;
    } else {
        b::instance_destroy();
    }
    if (self[v::y] > global[g::room_height]) b::instance_destroy();
}

// The chunk's particle emitter and sound emitter, each id forgotten once given back (as the snowman's).
void LetEmittersGo() {
    // Destroying an instance runs Destroy and then CleanUp, and both come here; the -1 keeps the
    // second pass from destroying the same emitter again. The existence test covers a chunk whose
    // `em` was never set.
    if (b::variable_instance_exists(self[v::id], "em") && self[v::em] != -1) {
        b::part_emitter_destroy(global[g::ps], self[v::em]);
        self[v::em] = -1;
    }
    FreeEmitter();
}

// A puff of snow particles and a few physics flakes where the chunk was.
void ChunkDestroy() {
    Value ps = global[g::ps], x = self[v::x], y = self[v::y];
    // The burst needs `em`, so the emitters are let go only at the end. The burst has 0 to 10
    // particles and may be empty.
    b::part_emitter_region(ps, self[v::em], x - 10, x + 10, y - 10, y + 10, 1, 2);
    b::part_emitter_burst(ps, self[v::em], global[g::pt_snow], b::irandom(10));
    Value flakes = b::irandom(4);
    for (Value k = 0; k < flakes; ++k) {
        Value fx = x + b::irandom(b::choose(12, -12));
        Value fy = y - b::irandom(b::choose(12, -12));
        // The flakes start at rest, up to 12 from the chunk on each axis. They belong to the
        // physics world, so they outlast the chunk and count towards the same particle limit as
        // the liquids.
        b::physics_particle_create(global[g::sflags], fx, fy, 0, 0, 16777215, 1, b::choose(3, 4, 5));
    }
    LetEmittersGo();
}

}  // namespace

TSL_EVENT(obj_glass_debris, Create, 0) {
    ShardCreate(kGlass);
    b::randomize();
    // Glass also has a lifetime, drawn at random up to 6 seconds; ice is given none here.
    self[v::alarm][0] = b::irandom(Value(6) * global[g::room_speed]);
}
TSL_EVENT(obj_glass_debris, Step, 0) { ShardStep(kGlass); }
// End Step comes after the step's collision events, so at the next contact `spd_prev` still holds
// the speed from before it.
TSL_EVENT(obj_glass_debris, Step, 2) { self[v::spd_prev] = self[v::phy_speed]; }
TSL_EVENT(obj_glass_debris, Alarm, 0) { b::instance_destroy(); }
TSL_EVENT(obj_glass_debris, Destroy, 0) { ShardDestroy(kGlass); }
// CleanUp also runs when the room ends, where Destroy does not, so the emitter is given back here
// too.
TSL_EVENT(obj_glass_debris, CleanUp, 0) { utilities::FreeEmitter(); }
// A collision only records the change of speed; ShardStep compares it with the limit on the next
// step. When several contacts fall in one step, the last one recorded counts.
TSL_EVENT(obj_glass_debris, Collision, 98) { Knocked(); }
TSL_EVENT(obj_glass_debris, Collision, 270) { Knocked(); }
TSL_EVENT(obj_glass_debris, Collision, 265) { Knocked(); }
TSL_EVENT(obj_glass_debris, Collision, 237) { Knocked(); }
TSL_EVENT(obj_glass_debris, Collision, 267) { Knocked(); }
TSL_EVENT(obj_glass_debris, Collision, 266) { Knocked(); }
TSL_EVENT(obj_glass_debris, Collision, 264) { Knocked(); }

TSL_EVENT(obj_ice_debris, Create, 0) { ShardCreate(kIce); }
TSL_EVENT(obj_ice_debris, Step, 0) { ShardStep(kIce); }
TSL_EVENT(obj_ice_debris, Step, 2) { self[v::spd_prev] = self[v::phy_speed]; }
TSL_EVENT(obj_ice_debris, Destroy, 0) { ShardDestroy(kIce); }
TSL_EVENT(obj_ice_debris, CleanUp, 0) { utilities::FreeEmitter(); }
TSL_EVENT(obj_ice_debris, Collision, 98) { Knocked(); }
TSL_EVENT(obj_ice_debris, Collision, 270) { Knocked(); }
TSL_EVENT(obj_ice_debris, Collision, 265) { Knocked(); }
TSL_EVENT(obj_ice_debris, Collision, 237) { Knocked(); }
TSL_EVENT(obj_ice_debris, Collision, 267) { Knocked(); }
TSL_EVENT(obj_ice_debris, Collision, 266) { Knocked(); }
TSL_EVENT(obj_ice_debris, Collision, 264) { Knocked(); }

TSL_EVENT(obj_snowman_part_big, Create, 0) { ChunkCreate(true); }
TSL_EVENT(obj_snowman_part_big, Step, 0) { ChunkStep(); }
TSL_EVENT(obj_snowman_part_big, Destroy, 0) { ChunkDestroy(); }
TSL_EVENT(obj_snowman_part_big, CleanUp, 0) { LetEmittersGo(); }

TSL_EVENT(obj_snowman_part_head, Create, 0) { ChunkCreate(false); }
TSL_EVENT(obj_snowman_part_head, Step, 0) { ChunkStep(); }
TSL_EVENT(obj_snowman_part_head, Destroy, 0) { ChunkDestroy(); }
TSL_EVENT(obj_snowman_part_head, CleanUp, 0) { LetEmittersGo(); }

namespace effects {

// Each axis draws its own size and sign: with speed 10 both lie between -10 and 10, so a diagonal
// throw can reach about 14. The extra push does not scale with `speed`. The instance needs a
// physics body.
void Fling(double speed) {
    using target::self;
    self[v::phy_rotation] = b::random(360);
    self[v::phy_speed_x] = b::random(b::choose(speed, -speed));
    self[v::phy_speed_y] = b::random(b::choose(speed, -speed));
    Value fx = b::irandom_range(-100, 100);
    Value fy = b::irandom_range(-100, 100);
    b::physics_apply_force(self[v::x], self[v::y], fx, fy);
}

// The common starting state for the contact code of shards and chunks. Calling it later in a
// piece's life would grant four more sounds and lose track of one still playing.
void ResetKnocks() {
    using target::self;
    self[v::cat] = -1;
    self[v::part] = -1;
    self[v::pitch] = 1;
    // No sound has this id, so the first contact finds nothing playing and may sound.
    self[v::impact] = -4;
    self[v::col] = 0;
    self[v::soundcount] = 0;
}

// Meant for one call per instance, at creation: each call makes a new emitter and overwrites the
// old id, which could then no longer be freed. The caller's Destroy and CleanUp have to give the
// emitter back.
void ThrowPiece(double speed) {
    using target::self;
    Fling(speed);
    ResetKnocks();
    self[v::emitter] = b::audio_emitter_create();
    self[v::lx] = s::sound_listener_xpos(o::obj_player);
    self[v::ly] = s::sound_listener_ypos(o::obj_player);
    self[v::g] = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], self[v::lx], self[v::ly], 300, 1000);
}

}  // namespace effects
