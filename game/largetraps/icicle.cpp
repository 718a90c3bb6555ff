// The icicle: grown by an ice platform under itself, stage by stage on a timer seeded from its
// position (so every peer sees the same stages), until it cracks off and falls; a force field or
// a hit knocks it loose earlier. A loose icicle rings on what it lands on, hurts the car it falls
// on, reports its first hit to every peer and, once it ends, shatters and grows again at its start.
#include "game_code.h"
#include "utilities/instance_queries.h"
#include "settings/positional_sound.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kImpactSounds = 4;
constexpr int kCarHit[] = {86, 87, 88, 89};

void Reseed() { b::random_set_seed(self[v::x] + self[v::y] * 65536); }

Value Impact() { return b::abs(self[v::spd_prev] - self[v::phy_speed]); }

// Whether the icicle stands on something it rings on; a wheel counts only for the first touch.
// `touching` is set when what it found also answers Touching() at the same place: everything
// Landed() looks for is among what Touching() does.
bool Landed(bool* touching) {
    *touching = true;
    if (utilities::PlaceAny(self[v::x], self[v::y],
                            {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent,
                             o::obj_indestructible_parent, o::obj_player}))
        return true;
    const bool wheel = self[v::col] == 0 && b::instance_place(self[v::x], self[v::y], o::obj_wheel_parent) != -4;
    *touching = wheel;
    return wheel;
}

bool Touching() {
    return utilities::PlaceAny(self[v::x], self[v::y],
                               {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent, o::obj_player,
                                o::obj_wheel_parent, o::obj_indestructible_parent});
}

void CarHitSound() {
    Value sound = b::audio_play_sound_on(self[v::emitter], b::choose(kCarHit[0], kCarHit[1], kCarHit[2], kCarHit[3]),
                                         false, 1);
    b::audio_sound_gain(sound, self[v::g], 0);
}

// A first contact with a part, terrain, a wheel, a crate or debris: told to every peer once.
void Report() {
    if (self[v::hit] != 0) return;
    self[v::hit] = 1;
    self[v::damage] = Impact();
    s::scr_icicle_collide(self[v::damage]);
}

}  // namespace

TSL_EVENT(obj_icicle, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_icicle, Create, 0) {
    Reseed();
    self[v::xo] = b::sprite_get_xoffset(self[v::sprite_index]);
    self[v::yo] = b::sprite_get_yoffset(self[v::sprite_index]);
    Value fix = b::physics_fixture_create();
    self[v::fix] = fix;
    b::physics_fixture_set_polygon_shape(fix);
    // Stage 0's triangle in sprite pixels, the tip last.
    b::physics_fixture_add_point(fix, 20 - self[v::xo], 48 - self[v::yo]);
    b::physics_fixture_add_point(fix, 28 - self[v::xo], 48 - self[v::yo]);
    b::physics_fixture_add_point(fix, 24 - self[v::xo], 72 - self[v::yo]);
    b::physics_fixture_set_density(fix, 0);
    b::physics_fixture_set_restitution(fix, 0.5);
    b::physics_fixture_set_collision_group(fix, 1);
    b::physics_fixture_set_angular_damping(fix, 15);
    b::physics_fixture_set_friction(fix, 0.1);
    self[v::myfix] = b::physics_fixture_bind(fix, self[v::id]);
    b::physics_fixture_delete(fix);
    self[v::boost] = 0;
    self[v::loose] = 0;
    self[v::hp] = 30;
    self[v::creator] = -4;
    self[v::image_index] = 0;
    self[v::alarm][0] = b::irandom(global[g::room_speed] * 6);
    self[v::image_speed] = 0;
    self[v::debcount] = 0;
    self[v::cat] = -1;
    self[v::part] = -1;
    self[v::snd] = -4;
    self[v::hit] = 0;
    self[v::carhit] = 0;
    self[v::pitch] = 1;
    self[v::impact] = -4;
    self[v::col] = 0;
    self[v::soundcount] = 0;
    self[v::builder] = -4;
    self[v::spd_prev] = 0;
    self[v::damage] = 0;
    self[v::emitter] = b::audio_emitter_create();
    self[v::g] = 0;
}

// One stage on while it hangs: stages 1 and 2 last 4 to 12 whole seconds, stage 3 one, and stage 4
// breaks off.
TSL_EVENT(obj_icicle, Alarm, 0) {
    Reseed();
    if (self[v::loose] != 0) return;
    self[v::image_index] += 1;
    if (self[v::image_index] < 3) self[v::alarm][0] = b::irandom_range(4, 12) * global[g::room_speed];
    if (self[v::image_index] == 3) self[v::alarm][0] = global[g::room_speed];
    s::scr_icicle_stages(0);
}

TSL_EVENT(obj_icicle, Step, 0) {
    if (b::place_meeting(self[v::x], self[v::y], o::obj_forcefield) && self[v::boost] == 0) {
        self[v::boost] = 1;
        s::scr_icicle_stages(1);
    }
    if (!b::instance_exists(self[v::creator])) b::instance_destroy();
    if (self[v::loose] != 1) return;
    Value lx, ly;
    settings::ListenerPosition(o::obj_player, &lx, &ly);
    self[v::g] = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 200, 600);
    if (self[v::soundcount] < kImpactSounds) {
        bool touching = false;
        if (Landed(&touching)) {
            self[v::col] = 1;
            if (self[v::phy_speed] > 1 && !b::audio_is_playing(self[v::impact])) {
                self[v::impact] = b::audio_play_sound_on(self[v::emitter], b::choose(33, 34, 35), false, 1);
                b::audio_sound_pitch(self[v::impact], self[v::pitch]);
                b::audio_sound_gain(self[v::impact], self[v::g], 0);
                // Each impact rings higher: 1, 1.2, 1.4, 1.6.
                if (self[v::pitch] < 1.6)
                    self[v::pitch] += 0.2;
                else
                    self[v::pitch] = 1;
                self[v::soundcount] += 1;
            }
        }
        if (self[v::col] == 1 && !touching && !Touching()) self[v::col] = 0;
    } else {
        b::instance_destroy();
    }
    if (self[v::damage] > 10 || self[v::y] > global[g::room_height] || !b::instance_exists(self[v::creator]))
        b::instance_destroy();
}

TSL_EVENT(obj_icicle, Step, 2) { self[v::spd_prev] = self[v::phy_speed]; }

// The car it hits: told to every peer once; hurt by the icicle's stage when it falls upright from
// above, and by its speed when that is over 3.
TSL_EVENT(obj_icicle, Collision, 98) {
    if (self[v::carhit] != 0) return;
    self[v::carhit] = 1;
    self[v::damage] = Impact();
    s::scr_icicle_collide(self[v::damage]);
    Value stage = self[v::image_index];
    if (self[v::y] < other[v::y] && self[v::image_angle] > -10 && self[v::image_angle] < 10) {
        other[v::criticalhp] -= (stage + 1) * 10;
        CarHitSound();
    }
    if (self[v::phy_speed] > 3) {
        other[v::criticalhp] -= (stage + 1) * self[v::phy_speed];
        CarHitSound();
    }
}

TSL_EVENT(obj_icicle, Collision, 266) { Report(); }
TSL_EVENT(obj_icicle, Collision, 270) { Report(); }
TSL_EVENT(obj_icicle, Collision, 264) { Report(); }
TSL_EVENT(obj_icicle, Collision, 237) { Report(); }
TSL_EVENT(obj_icicle, Collision, 267) { Report(); }
TSL_EVENT(obj_icicle, Collision, 265) { self[v::damage] = Impact(); }
TSL_EVENT(obj_icicle, Collision, 275) { self[v::damage] = Impact(); }

// Shatters and, while its platform stands and nothing solid fills the space below its start,
// begins again there at stage 0. A level being loaded takes it without a trace.
TSL_EVENT(obj_icicle, Destroy, 0) {
    if (!Value(global[g::reloading_level])) {
        b::part_particles_create(global[g::ps], self[v::x], self[v::y], global[g::glasparticle], b::irandom(3) + 1);
        Value sx = self[v::xstart], sy = self[v::ystart];
        if (b::instance_exists(self[v::creator]) &&
            b::collision_rectangle(sx - 12, sy + 26, sx + 12, sy + 96, o::obj_static_parent, false, true) == -4) {
            Value again = b::instance_create_layer(sx, sy, "instances", o::obj_icicle);
            at(again)[v::creator] = self[v::creator];
        }
    }
    // Freed on both paths: the reload path would otherwise leave the emitter behind.
    utilities::FreeEmitter();
}
TSL_EVENT(obj_icicle, CleanUp, 0) { utilities::FreeEmitter(); }
