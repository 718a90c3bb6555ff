// The fire, snow and sprite particle types the particle controller is built from, and the crackle
// of anything that burns.
#include "game_code.h"
#include "settings/positional_sound.h"

using namespace tsl;

TSL_SCRIPT(scr_fire_part_init) {
    Value t = b::part_type_create();
    global[g::pt_fire] = t;
    b::part_type_shape(t, k::pt_shape_flare);
    b::part_type_size(t, 0.1, 0.2, 0, 0);
    // Orange-red at birth to yellow at death.
    b::part_type_colour2(t, global[g::colour][2], 65535);
    b::part_type_speed(t, 2, 5, -0.1, 0);
    b::part_type_direction(t, 0, 360, 4, 2);
    b::part_type_gravity(t, 0.2, 270);
    b::part_type_life(t, 30, 90);
    return 0;
}

TSL_SCRIPT(scr_snow_part_init) {
    Value t = b::part_type_create();
    global[g::pt_snow] = t;
    b::part_type_sprite(t, 570, false, true, true);
    b::part_type_size(t, 0.2, 0.6, 0, 0.01);
    b::part_type_color1(t, 16777215);
    b::part_type_speed(t, 2, 3, 0, 0);
    b::part_type_direction(t, 270, 270, 0, 60);
    b::part_type_life(t, 300, 300);
    return 0;
}

// (sprite, additive, life min, life max, size min, size max, size step, gravity direction, gravity)
TSL_SCRIPT(scr_create_part_type_sprite) {
    Value t = b::part_type_create();
    b::part_type_alpha2(t, 1, 0.8);
    b::part_type_sprite(t, args[0], true, false, true);
    b::part_type_blend(t, args[1]);
    b::part_type_size(t, args[4], args[5], args[6], 0);
    b::part_type_life(t, args[2], args[3]);
    b::part_type_gravity(t, args[8] / 2, args[7]);
    b::part_type_orientation(t, 45, 45, 0, 0, false);
    b::part_type_direction(t, 0, 360, 2, 0.04);
    b::part_type_speed(t, 0.3, 2, 0.01, 0);
    return t;
}

namespace {

void StopIfPlaying(const Value& sound) {
    if (b::audio_is_playing(sound)) b::audio_stop_sound(sound);
}

}  // namespace

// (x, y, size): keeps the fire loop of the size's class sounding on the caller's emitter. The gain
// is set only when a loop starts, so it follows the listener from one play-through to the next.
TSL_SCRIPT(scr_sound_fire) {
    Value lx, ly;
    settings::ListenerPosition(o::obj_player, &lx, &ly);
    // The emitter follows the instance itself, whatever point the caller names.
    Value gain = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 200, 600);
    Value size = args[2];
    VarId kept = v::snds;
    double sound = 259;
    if (size <= 0.65) {
        StopIfPlaying(self[v::sndm]);
        StopIfPlaying(self[v::sndl]);
    } else if (size <= 0.75) {
        StopIfPlaying(self[v::snds]);
        StopIfPlaying(self[v::sndl]);
        kept = v::sndm;
        sound = 258;
    } else {
        StopIfPlaying(self[v::sndm]);
        StopIfPlaying(self[v::snds]);
        kept = v::sndl;
        sound = 257;
    }
    if (!b::audio_is_playing(self[kept])) {
        Value id = b::audio_play_sound_on(self[v::emitter], sound, false, 1);
        self[kept] = id;
        b::audio_sound_gain(id, gain * 0.6, 0);
    }
    return 0;
}
