// The helicopter's rotor: one looping sound at a time on the player's emitter, chosen by the
// flying mode, whether it moves and, in tool mode, whether the tool is at work on terrain.
#include "game_code.h"

using namespace tsl;

namespace {

const int kIdle = 36;
const int kFlying = 37;
const int kToolIdle = 44;
const int kToolFlying = 45;
const int kToolWorking = 46;
const double kRotorGain = 2;

void StopIfPlaying(Inst& self, VarId loop) {
    if (b::audio_is_playing(self[loop])) b::audio_stop_sound(self[loop]);
}

// Stops the other loops in the order given, then starts this one unless it already plays.
void Keep(Inst& self, VarId loop, int sound, std::initializer_list<VarId> others, bool raised) {
    for (VarId other : others) StopIfPlaying(self, other);
    if (b::audio_is_playing(self[loop])) return;
    self[loop] = b::audio_play_sound_on(self[v::emitter], sound, true, 1);
    if (raised) b::audio_sound_gain(self[loop], kRotorGain, 0);
}

}  // namespace

TSL_SCRIPT(scr_sound_copter) {
    if (b::audio_emitter_exists(self[v::emitter])) b::audio_emitter_position(self[v::emitter], self[v::x], self[v::y], 0);
    else self[v::emitter] = b::audio_emitter_create();
    const bool moving = static_cast<bool>(self[v::left]) || static_cast<bool>(self[v::right]) ||
                        static_cast<bool>(self[v::up]) || static_cast<bool>(self[v::down]);
    if (self[v::saw] == -1) {
        if (moving)
            Keep(self, v::coptersound_m, kFlying, {v::coptersound, v::coptersound_ww, v::coptersound_wm, v::coptersound_ws}, true);
        else
            Keep(self, v::coptersound, kIdle, {v::coptersound_m, v::coptersound_ww, v::coptersound_wm, v::coptersound_ws}, true);
    } else if (self[v::saw] == 1) {
        if (!moving)
            Keep(self, v::coptersound_ws, kToolIdle, {v::coptersound, v::coptersound_m, v::coptersound_ww, v::coptersound_wm}, false);
        // The tool at work is told by the use action first: the meeting test is the dearer.
        else if (self[v::use] == 1 && b::place_meeting(self[v::x], self[v::y], o::obj_destruct_parent))
            Keep(self, v::coptersound_ww, kToolWorking, {v::coptersound, v::coptersound_m, v::coptersound_ws, v::coptersound_wm}, false);
        else
            Keep(self, v::coptersound_wm, kToolFlying, {v::coptersound, v::coptersound_m, v::coptersound_ws, v::coptersound_ww}, false);
    }
    return 0;
}
