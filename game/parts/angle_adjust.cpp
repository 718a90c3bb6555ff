// The level editor's aiming control for the force field and the goo cannon: with the pointer near
// the part, the right stick of player 0 turns it a degree a step, with a looping turning sound.
#include "game_code.h"

using namespace tsl;

TSL_SCRIPT(scr_adjust_angle_leveledit) {
    if (b::point_distance(self[v::x], self[v::y], global[g::mouse_game_x], global[g::mouse_game_y]) > 180) return 0;
    Value rx = s::player_rx(0);
    bool turn = false;
    if (rx > 0.05 || rx < -0.05) {
        self[v::d] = rx > 0.05 ? 1 : -1;
        turn = true;
        if (!b::audio_is_playing(166)) {
            self[v::snda] = b::audio_play_sound_on(self[v::emitter], 166, true, 1);
            b::audio_sound_gain(self[v::snda], self[v::g] * 0.3, 0);
        }
    } else if (b::audio_is_playing(self[v::snda])) {
        b::audio_stop_sound(self[v::snda]);
    }
    if (!turn) return 0;
    if (self[v::object_index] != o::obj_forcefield.index) {
        // The goo cannon's barrel stays within 80 degrees of its mount; the mount keeps the aim.
        Value base = self[v::base_angle];
        self[v::phy_rotation] = b::clamp(self[v::phy_rotation] + self[v::d], base - 80, base + 80);
        at(self[v::creator])[v::rot] = self[v::phy_rotation];
    } else {
        self[v::image_angle] = s::cycle(self[v::image_angle] + self[v::d], 0, 360);
        self[v::rot] = self[v::image_angle];
    }
    return 0;
}
