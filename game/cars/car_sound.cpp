// The driven car's voice: its idle, engine, flat-tyre and goo loops on the player's emitter, the
// engine's pitch from the drive speed, and the one-shot skids, bumps, jumps, landings and race
// cues, all scaled by how far the car is from whoever listens. Each peer takes these decisions
// from its own copy of the car; only `started` and `spd` follow the owner's values.
#include "game_code.h"
#include "race_args.h"

using namespace tsl;

namespace {

const int kFlatTyreLoop = 104;
const int kGooLoop = 274;
const int kTurnRoundRight = 102;   // facing 1
const int kTurnRoundLeft = 103;    // facing -1
const int kGlassLanding = 253;
const int kCheckpointCue = 50;
const int kFinishCue1 = 52;
const int kFinishCue2 = 51;

const double kFullRadius = 150;   // pixels heard at full gain
const double kFalloff = 1500;     // pixels over which the gain falls to 0 beyond that

const double kIdleGain = 1.4;
const double kEngineGain = 1.5;
const double kImpactGain = 0.6;
const double kHornGain = 3;

bool Playing(const Value& voice) { return static_cast<bool>(Value(b::audio_is_playing(voice))); }
bool Paused(const Value& voice) { return static_cast<bool>(Value(b::audio_is_paused(voice))); }

Value OnEmitter(Inst& self, const Value& sound, bool loop) {
    return b::audio_play_sound_on(self[v::emitter], sound, loop, 1);
}

// A one-shot on the emitter at the step's volume at once.
Value OneShot(Inst& self, const Value& sound, const Value& volume) {
    Value voice = OnEmitter(self, sound, false);
    b::audio_sound_gain(voice, volume, 0);
    return voice;
}

void StopIfPlaying(Inst& self, VarId voice) {
    if (Playing(self[voice])) b::audio_stop_sound(self[voice]);
}

// Standing still: the idle loop takes over from the engine; a flat tyre is not heard.
void Standing(Inst& self, const Value& volume) {
    Value idle = volume * kIdleGain;
    if (!Playing(self[v::station])) {
        self[v::station] = OnEmitter(self, global[g::snd_station][self[v::cartype]], true);
        b::audio_sound_gain(self[v::station], idle, 100);
    } else {
        b::audio_sound_gain(self[v::station], idle, 0);
    }
    if (Paused(self[v::station])) {
        b::audio_resume_sound(self[v::station]);
        b::audio_sound_gain(self[v::station], idle, 100);
    }
    if (Playing(self[v::drive1])) {
        b::audio_sound_gain(self[v::drive1], 0, 100);
        b::audio_pause_sound(self[v::drive1]);
    }
    if (Playing(self[v::flatsnd])) b::audio_pause_sound(self[v::flatsnd]);
}

// Driving: the engine loop takes over, pitched by the speed; a flat tyre is heard on the ground.
void Moving(Inst& self, const Value& volume, bool ground) {
    if (Playing(self[v::station])) b::audio_pause_sound(self[v::station]);
    Value engine = volume * kEngineGain;
    if (!Playing(self[v::drive1])) {
        self[v::drive1] = OnEmitter(self, global[g::snd_drive][self[v::cartype]], true);
        b::audio_sound_gain(self[v::drive1], engine, 200);
    } else {
        b::audio_sound_gain(self[v::drive1], engine, 0);
    }
    if (Paused(self[v::drive1])) {
        b::audio_resume_sound(self[v::drive1]);
        b::audio_sound_gain(self[v::drive1], engine, 200);
    }

    if (self[v::flat] > 0) {
        if (self[v::wheelcontact1] == 1 || self[v::wheelcontact2] == 1) {
            if (!Playing(self[v::flatsnd])) self[v::flatsnd] = OnEmitter(self, kFlatTyreLoop, true);
            if (Paused(self[v::flatsnd])) {
                b::audio_resume_sound(self[v::flatsnd]);
                b::audio_sound_gain(self[v::flatsnd], volume, 200);
            }
        } else {
            b::audio_pause_sound(self[v::flatsnd]);
        }
    }

    // Reverse is weighed second, so it wins when both flags are up; with neither the engine
    // keeps the pitch it had.
    Value speed = b::abs(self[v::spd]);
    Value divisor = global[g::snd_pitch][self[v::cartype]];
    if (self[v::fwd]) self[v::pitch] = (ground ? 1.0 : 1.1) + speed / divisor;
    if (self[v::bwd]) self[v::pitch] = (ground ? 1.2 : 1.3) + speed / divisor;
    b::audio_sound_pitch(self[v::drive1], self[v::pitch]);
}

void Skids(Inst& self, const Value& volume, bool ground) {
    if (!ground) {
        StopIfPlaying(self, v::brake1);
        StopIfPlaying(self, v::brake);
        return;
    }
    if (self[v::braking]) {
        if (!Playing(self[v::brake1]))
            self[v::brake1] = OnEmitter(self, b::choose(111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121), false);
        // Every step while braking, so the skid follows the car's distance.
        b::audio_sound_gain(self[v::brake1], volume, 0);
    } else if (Playing(self[v::brake1])) {
        b::audio_sound_gain(self[v::brake1], 0, 100);
    }

    if (b::round(self[v::phy_speed]) >= 1 && self[v::motor] == 0) {
        if (!Playing(self[v::brake]) && !Playing(self[v::brake1])) {
            self[v::brake] = OnEmitter(
                self, b::choose(108, 109, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121), false);
            b::audio_sound_gain(self[v::brake], volume, 0);
        }
    } else if (Playing(self[v::brake])) {
        b::audio_sound_gain(self[v::brake], 0, 100);
    }

    // A faded braking skid is over; the rolling one ends by itself.
    if (Playing(self[v::brake1]) && b::audio_sound_get_gain(self[v::brake1]) == 0) b::audio_stop_sound(self[v::brake1]);
}

void HintCues(Inst& self) {
    if (self[v::info] == 3 && !Playing(self[v::cpsound])) self[v::cpsound] = b::audio_play_sound(kCheckpointCue, 1, false);
    if (self[v::info] == 4) {
        if (!Playing(self[v::cpsound])) self[v::cpsound] = b::audio_play_sound(kFinishCue1, 1, false);
        if (!Playing(self[v::apsound])) self[v::apsound] = b::audio_play_sound(kFinishCue2, 1, false);
    }
}

void Goo(Inst& self, const Value& volume) {
    Value front = self[v::wheel], back = self[v::wheel2];
    if (!b::instance_exists(front) || !b::instance_exists(back)) return;
    if (at(front)[v::gooride] == 1 || at(back)[v::gooride] == 1) {
        if (!Playing(self[v::goosnd])) {
            self[v::goosnd] = OnEmitter(self, kGooLoop, true);
            b::audio_sound_gain(self[v::goosnd], volume, 0);
        }
    } else {
        StopIfPlaying(self, v::goosnd);
    }
}

}  // namespace

TSL_SCRIPT(scr_car_sound) {
    b::randomize();
    if (b::audio_emitter_exists(self[v::emitter])) b::audio_emitter_position(self[v::emitter], self[v::x], self[v::y], 0);
    else self[v::emitter] = b::audio_emitter_create();

    Value lx = s::sound_listener_xpos(o::obj_player);
    Value ly = s::sound_listener_ypos(o::obj_player);
    Value volume = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, kFullRadius, kFalloff);
    // Several players at one screen share the speakers: each car a little quieter.
    if (global[g::gamemode] == "alltogether" && !Value(global[g::g_rpc_net_is_active]) && global[g::playercount] > 1)
        volume = 0.8 * volume;

    if (self[v::started] == 0) {
        Value horn = b::audio_play_sound(global[g::snd_horn][global[g::playercartype][self[v::playernr]]], 1, false);
        b::audio_sound_gain(horn, kHornGain, 0);
        self[v::started] = 1;
    }
    s::rpc_call(self[v::playernr], self[v::started], self[v::spd], si::__lf_scr_car_sound_);

    const bool wheelThere = static_cast<bool>(Value(b::instance_exists(self[v::wheel])));
    const bool ground = wheelThere && (self[v::wheelcontact1] == 1 || self[v::wheelcontact2] == 1);

    if (self[v::spd] == 0) Standing(self, volume);
    else Moving(self, volume, ground);
    Skids(self, volume, ground);

    // A hidden car, or one about to become the tank or the love car, keeps no loop going; what
    // the steps above started this step goes again at once.
    if (self[v::visible] == 0 || self[v::tankmagic] == 1 || self[v::lovemagic] == 1) {
        for (VarId loop : {v::station, v::drive1, v::brake, v::brake1, v::flatsnd}) StopIfPlaying(self, loop);
    }

    if (self[v::bangsound] == 1) {
        self[v::bang] = OnEmitter(self, b::choose(57, 59, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72), false);
        self[v::bangsound] = 0;
        b::audio_sound_gain(self[v::bang], kImpactGain * volume, 0);
    }
    if (self[v::sound_ah] == 1) {
        self[v::bang2] = OnEmitter(self, b::choose(25, 27, 26), false);
        self[v::sound_ah] = 0;
        b::audio_sound_gain(self[v::bang2], volume, 0);
    }

    HintCues(self);

    if (wheelThere && (self[v::wheelcontact1] == 1 || self[v::wheelcontact2] == 1) && self[v::jump])
        self[v::jumpsound] = OneShot(self, b::choose(123, 124, 125, 126, 127, 128), volume);

    Goo(self, volume);

    if (self[v::reverse]) {
        if (self[v::flipx] == 1) OneShot(self, kTurnRoundRight, volume);
        if (self[v::flipx] == -1) OneShot(self, kTurnRoundLeft, volume);
    }
    if (self[v::land]) {
        OneShot(self, b::choose(75, 73, 74, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85), volume);
        self[v::land] = 0;
    }
    if (self[v::glassland]) {
        OneShot(self, kGlassLanding, volume);
        self[v::glassland] = 0;
    }
    return 0;
}

// (player number, started, drive speed): the owner's start flag and drive speed for the car's
// copy on this peer. A speed that is no finite number would reach the engine's pitch and the
// car's own motion, so such a call is dropped.
TSL_SCRIPT(__lf_scr_car_sound_) {
    if (args.Count() != 3 || !cars::FiniteNumber(args.Peek(0)) ||
        !(cars::FiniteNumber(args.Peek(1)) || is_bool(args.Peek(1))) || !cars::FiniteNumber(args.Peek(2))) {
        s::rpc_warn("__lf_scr_car_sound_: ignored a call that is not a player, a start flag and a speed");
        return 0;
    }
    Value car = s::rpc_player(args[0]);
    TSL_WITH(car) {
        self[v::started] = args[1];
        self[v::spd] = args[2];
    }
    return 0;
}
