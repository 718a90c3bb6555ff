// An icicle's hit on every peer: the damage lowers its hit points and breaks it loose while it
// still grows; the first hit of a contact shows snow, glass, a piece of ice and its crack, and an
// icicle out of hit points shatters. Every peer that saw the hit sends it, and each copy counts.
#include "game_code.h"
#include "trap_bodies.h"

using namespace tsl;

namespace {

using target::self;

// A physics snow particle within `spread` pixels, each random value drawn in reading order.
void Snow(double spread) {
    Value x = self[v::x] + b::irandom(b::choose(spread, -spread));
    Value y = self[v::y] - b::irandom(b::choose(spread, -spread));
    Value category = b::choose(3, 4, 5);
    b::physics_particle_create(global[g::sflags], x, y, 0, 0, 16777215, 1, category);
}

}  // namespace

TSL_SCRIPT(__lf_scr_icicle_collide_) {
    if (!trapbodies::Numbers(args, 3, "__lf_scr_icicle_collide_")) return 0;
    Value icicle = s::instance_find_start(o::obj_icicle, args[0], args[1]);
    Value damage = args[2];
    TSL_WITH(icicle) {
        self[v::hp] -= damage;
        if (self[v::image_index] < 4) {
            s::scr_icicle_stages(1);
            self[v::loose] = 1;
        }
        if (self[v::col] == 0) {
            self[v::col] = 1;
            Snow(4);
            Value lx = s::sound_listener_xpos(o::obj_player);
            Value ly = s::sound_listener_ypos(o::obj_player);
            Value g = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 200, 600);
            b::part_particles_create(global[g::ps], self[v::x], self[v::y], global[g::glasparticle], 1);
            if (self[v::debcount] < 3) {
                self[v::deb] = b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_ice_debris);
                self[v::debcount] += 1;
            }
            if (!b::audio_is_playing(self[v::snd])) {
                self[v::snd] = b::audio_play_sound_on(self[v::emitter], 32, false, 1);
                b::audio_sound_gain(self[v::snd], g * 0.6, 0);
            }
        }
        if (self[v::hp] <= 0) {
            for (int k = 0; k < 3; ++k)
                self[v::deb] = b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_ice_debris);
            b::instance_destroy();
        }
    }
    return 0;
}
