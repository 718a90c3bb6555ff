// The tank's running sounds, played by every peer for every tank and never sent: the start sound,
// the idle and drive loops (the drive loop's pitch following the speed), the brakes and skids, the
// flat tyre, the hits, the race cues, the landing, the goo and the turn-around. None is placed: the
// tank's emitter is only kept at the tank.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kStartSound = 132;
constexpr int kFlatTyreLoop = 104;
constexpr int kGooLoop = 274;
constexpr int kTurnRoundRight = 102;   // facing 1
constexpr int kTurnRoundLeft = 103;    // facing -1
constexpr int kCheckpointCue = 50, kFinishCue1 = 52, kFinishCue2 = 51;

constexpr double kIdleGain = 0.6, kDriveGain = 0.8;
constexpr int kIdleFadeIn = 100, kDriveFadeIn = 200, kDriveFadeOut = 20, kBrakeFadeOut = 100;

bool Playing(const Value& sound) { return b::audio_is_playing(sound) > 0.5; }
bool Paused(const Value& sound) { return b::audio_is_paused(sound) > 0.5; }

void StopIfPlaying(VarId voice) {
    if (Playing(self[voice])) b::audio_stop_sound(self[voice]);
}

// From silence up to `gain` over `ms`.
void FadeIn(const Value& voice, double gain, int ms) {
    b::audio_sound_gain(voice, 0, 0);
    b::audio_sound_gain(voice, gain, ms);
}

// The engine at rest: the drive loop fades out and is paused once silent, the idle loop fades in.
// A paused loop counts as playing, so it is resumed, never started again.
void Standing() {
    if (!Playing(self[v::station])) {
        self[v::station] = b::audio_play_sound(global[g::snd_station][self[v::cartype]], 1, true);
        FadeIn(self[v::station], kIdleGain, kIdleFadeIn);
    }
    if (Paused(self[v::station])) {
        b::audio_resume_sound(self[v::station]);
        FadeIn(self[v::station], kIdleGain, kIdleFadeIn);
    }
    if (Playing(self[v::drive1])) b::audio_sound_gain(self[v::drive1], 0, kDriveFadeOut);
    self[v::drivegain] = b::audio_sound_get_gain(self[v::drive1]);
    if (self[v::drivegain] == 0) b::audio_pause_sound(self[v::drive1]);
    if (Playing(self[v::flatsnd])) b::audio_pause_sound(self[v::flatsnd]);
}

// Driving: the idle loop pauses, the drive loop fades in, pitched by the speed from a base set by
// the direction (reverse weighed second, so it wins) and the ground contact.
void Moving(bool ground) {
    if (Playing(self[v::station])) b::audio_pause_sound(self[v::station]);
    if (!Playing(self[v::drive1])) {
        self[v::drive1] = b::audio_play_sound(global[g::snd_drive][self[v::cartype]], 1, true);
        FadeIn(self[v::drive1], kDriveGain, kDriveFadeIn);
    }
    if (Paused(self[v::drive1])) {
        b::audio_resume_sound(self[v::drive1]);
        FadeIn(self[v::drive1], kDriveGain, kDriveFadeIn);
    }
    if (self[v::flat] > 0) {
        if (!Playing(self[v::flatsnd])) self[v::flatsnd] = b::audio_play_sound(kFlatTyreLoop, 1, true);
        if (Paused(self[v::flatsnd])) b::audio_resume_sound(self[v::flatsnd]);
    }
    Value s = b::abs(self[v::spd]) / global[g::snd_pitch][self[v::cartype]];
    if (self[v::fwd]) self[v::pitch] = (ground ? 1.0 : 1.1) + s;
    if (self[v::bwd]) self[v::pitch] = (ground ? 1.2 : 1.3) + s;
    b::audio_sound_pitch(self[v::drive1], self[v::pitch]);
}

void Brakes(bool ground) {
    if (!ground) {
        StopIfPlaying(v::brake1);
        StopIfPlaying(v::brake);
        return;
    }
    if (self[v::braking]) {
        if (!Playing(self[v::brake1]))
            self[v::brake1] = b::audio_play_sound(b::choose(111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121), 1,
                                                  false);
    } else if (Playing(self[v::brake1])) {
        b::audio_sound_gain(self[v::brake1], 0, kBrakeFadeOut);
    }
    if (b::round(self[v::phy_speed]) >= 1 && self[v::motor] == 0) {
        if (!Playing(self[v::brake]) && !Playing(self[v::brake1]))
            self[v::brake] = b::audio_play_sound(
                b::choose(108, 109, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121), 1, false);
    } else if (Playing(self[v::brake])) {
        b::audio_sound_gain(self[v::brake], 0, kBrakeFadeOut);
    }
    if (Playing(self[v::brake1]) && b::audio_sound_get_gain(self[v::brake1]) == 0) b::audio_stop_sound(self[v::brake1]);
}

void Hits() {
    if (self[v::bangsound] == 1) {
        self[v::bang] = b::audio_play_sound(b::choose(340, 341, 343, 342), 0.7, false);
        self[v::bangsound] = 0;
        b::audio_sound_gain(self[v::bang], 0.6, 0);
    }
    if (self[v::sound_ah] == 1) {
        self[v::bang2] = b::audio_play_sound(b::choose(25, 27, 26), 1, false);
        self[v::sound_ah] = 0;
        b::audio_sound_gain(self[v::bang2], 1, 0);
    }
}

void Cues() {
    if (self[v::info] == 3 && !Playing(self[v::cpsound])) self[v::cpsound] = b::audio_play_sound(kCheckpointCue, 1, false);
    if (self[v::info] == 4) {
        if (!Playing(self[v::cpsound])) self[v::cpsound] = b::audio_play_sound(kFinishCue1, 1, false);
        if (!Playing(self[v::apsound])) self[v::apsound] = b::audio_play_sound(kFinishCue2, 1, false);
    }
}

// The landing and the goo; without wheels neither is heard, and a goo loop playing goes on.
void Wheels() {
    Value front = self[v::wheel], back = self[v::wheel2];
    if (!(b::instance_exists(front) > 0.5)) return;
    if ((self[v::wheelcontact1] == 1 || self[v::wheelcontact2] == 1) && self[v::jump] && !Playing(self[v::jumpsound]))
        self[v::jumpsound] = b::audio_play_sound(b::choose(351, 352, 353), 1, false);
    if (!(b::instance_exists(back) > 0.5)) return;
    if (at(front)[v::gooride] == 1 || at(back)[v::gooride] == 1 || self[v::undergoo] == 1) {
        if (!Playing(self[v::goosnd])) self[v::goosnd] = b::audio_play_sound(kGooLoop, 1, true);
    } else {
        StopIfPlaying(v::goosnd);
    }
}

}  // namespace

TSL_SCRIPT(scr_tank_sound) {
    // Carried across the room's edge: every sound keeps its state.
    if (self[v::swap] == 1) return 0;
    b::randomize();
    if (b::audio_emitter_exists(self[v::emitter])) b::audio_emitter_position(self[v::emitter], self[v::x], self[v::y], 0);
    if (self[v::started] == 0) {
        Value start = b::audio_play_sound(kStartSound, 1, false);
        b::audio_sound_gain(start, 2, 0);
        self[v::started] = 1;
    }
    const bool ground =
        b::instance_exists(self[v::wheel]) > 0.5 && (self[v::wheelcontact1] == 1 || self[v::wheelcontact2] == 1);
    if (self[v::started] == 1) {
        if (self[v::spd] == 0) Standing();
        else Moving(ground);
    }
    Brakes(ground);
    // Hidden, paused or about to be replaced: no loop goes on; what the engine started this step
    // stops again at once.
    if (self[v::visible] == 0 || global[g::pause] == 1 || self[v::tankmagic] == 1) {
        for (VarId loop : {v::station, v::drive1, v::brake, v::brake1, v::flatsnd}) StopIfPlaying(loop);
    }
    Hits();
    Cues();
    Wheels();
    if (self[v::reverse]) {
        if (self[v::flipx] == 1) b::audio_play_sound(kTurnRoundRight, 1, false);
        if (self[v::flipx] == -1) b::audio_play_sound(kTurnRoundLeft, 1, false);
    }
    return 0;
}
