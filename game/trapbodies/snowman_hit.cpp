// A hit on a snowman's body or head on every peer: above a small knock it loses hit points, bursts
// snow and cries out (unless its last cry still plays); at no hit points it goes, whatever the
// knock. Every peer that sees the contact sends, and every copy counts.
#include "game_code.h"
#include "trap_bodies.h"

using namespace tsl;

TSL_SCRIPT(__lf_scr_snowman_collide_) {
    const char* body = "__lf_scr_snowman_collide_";
    if (!trapbodies::Numbers(args, 4, body)) return 0;
    Value object = args[3];
    if (!(object == o::obj_snowman.index || object == o::obj_snowman_head.index)) {
        trapbodies::Warn(body, "that names neither a snowman nor its head");
        return 0;
    }
    Value target = s::instance_find_start(object, args[0], args[1]);
    Value damage = args[2];
    TSL_WITH(target) {
        if (damage > 4) {
            self[v::hp] -= damage;
            Value x = self[v::x], y = self[v::y];
            b::part_emitter_region(global[g::ps], self[v::em], x - 10, x + 10, y - 10, y + 10, 1, 2);
            b::part_emitter_burst(global[g::ps], self[v::em], global[g::pt_snow], b::irandom(4));
            for (Value n = b::irandom(3); n > 0; --n) {
                Value px = x + b::irandom(b::choose(12, -12));
                Value py = y - b::irandom(b::choose(12, -12));
                Value category = b::choose(3, 4, 5);
                b::physics_particle_create(global[g::sflags], px, py, 0, 0, 16777215, 1, category);
            }
            if (!b::audio_is_playing(self[v::snd])) {
                Value lx = s::sound_listener_xpos(o::obj_player);
                Value ly = s::sound_listener_ypos(o::obj_player);
                Value g = s::sound_set_distance_gain(self[v::emitter], x, y, lx, ly, 200, 600);
                self[v::snd] = b::audio_play_sound_on(self[v::emitter], b::choose(317, 318, 319), false, 1);
                Value second = b::audio_play_sound_on(self[v::emitter], b::choose(86, 87, 88, 89), false, 1);
                b::audio_sound_gain(self[v::snd], g, 0);
                b::audio_sound_gain(second, g, 0);
            }
        }
        if (self[v::hp] <= 0) b::instance_destroy();
    }
    return 0;
}
