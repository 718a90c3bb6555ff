// The glitch block: a large picture in front of the track that flickers out for a third of a
// second every four seconds and hums from its centre. A lone player near it hears nothing else:
// it silences the game's effect and music groups while that player is within 400 pixels of its
// centre. It spares its builder: gone while the builder's car touches it in the joint race,
// faded out during the race in the other modes. The wrecking ball and the concrete monkey set
// `des` on every peer, and the block plays its destruction and goes. Every peer runs it alike.
#include "traps.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kNoise = 298, kDestruction = 340;
constexpr double kCentreX = 300, kCentreY = 200;

void ShowActive() {
    self[v::idle] = 0;
    self[v::alpha] = 1;
    self[v::visible] = self[v::pausevisible] == 0;
    if (traps::Stopped(self[v::alarm][0])) self[v::alarm][0] = global[g::room_speed] * 4;
}

}  // namespace

TSL_EVENT(obj_glitch, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_glitch, Create, 0) {
    self[v::w] = 10;
    self[v::h] = 6;
    self[v::des] = 0;
    self[v::idle] = 0;
    self[v::rot] = 0;
    self[v::bg_sprite] = -4;
    self[v::builder] = -4;
    self[v::depth] = -500;
    self[v::snd] = -4;
    self[v::alarm][0] = global[g::room_speed] * 4;
    self[v::cat] = 3;
    self[v::part] = 5;
    self[v::alpha] = 1;
    self[v::pausevisible] = 0;
    self[v::emitter] = b::audio_emitter_create();
}

TSL_EVENT(obj_glitch, Alarm, 0) {
    self[v::pausevisible] = 1;
    self[v::alarm][1] = global[g::room_speed] / 3;
}

TSL_EVENT(obj_glitch, Alarm, 1) { self[v::pausevisible] = 0; }

TSL_EVENT(obj_glitch, Step, 0) {
    self[v::image_angle] = self[v::rot];
    const Value builder = self[v::builder];
    if (builder >= 0 && global[g::gamemode] != "alltogether" && !Value(global[g::tankgame])) {
        if (traps::Racing() && traps::BuilderPresent()) {
            self[v::idle] = 1;
            self[v::alpha] -= 0.1;
            if (self[v::alpha] == 0) self[v::visible] = false;
        } else {
            ShowActive();
        }
    }
    if (global[g::leveledit])
        self[v::idle] = b::instance_exists(o::obj_level_editor) && Value(o::obj_level_editor[v::testing]) ? 0 : 1;
    if (global[g::gamemode] == "alltogether") {
        Value toucher = b::instance_place(self[v::x], self[v::y], o::obj_player);
        if (toucher != -4 && builder != -4) {
            if (builder >= 0 && builder <= 3 && toucher == global[g::player][builder]) {
                self[v::idle] = 1;
                self[v::alpha] = 0;
                self[v::visible] = false;
            }
        } else {
            ShowActive();
        }
    }
    if (self[v::des] == 1) self[v::sprite_index] = kDestruction;

    bool heard = false;
    Value gain = 0;
    if (self[v::idle] == 0) {
        gain = traps::GainAt(self[v::x] + kCentreX, self[v::y] + kCentreY, 0, 400);
        heard = true;
        if (!b::audio_is_playing(self[v::snd])) self[v::snd] = b::audio_play_sound_on(self[v::emitter], kNoise, false, 1);
        b::audio_sound_gain(self[v::snd], gain * 0.2, 0);
    } else {
        traps::StopSound(v::snd);
    }
    if (heard && gain > 0 && global[g::playercount] == 1) {
        for (int group = 1; group <= 11; ++group) b::audio_group_set_gain(group, 0, 0);
    } else {
        for (int group = 1; group <= 11; ++group)
            b::audio_group_set_gain(group, group == 9 ? global[g::muvol] : global[g::sfxvol], 0);
    }
}

// The block's own picture loops too: struck between two steps, it would go at the end of that
// loop, before its destruction was ever seen. It goes at the end of the destruction.
TSL_EVENT(obj_glitch, Other, 7) {
    if (self[v::des] == 1 && self[v::sprite_index] == kDestruction) b::instance_destroy();
}

TSL_EVENT(obj_glitch, Draw, 0) {
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1, self[v::image_angle],
                       16777215, self[v::alpha]);
}

TSL_EVENT(obj_glitch, Destroy, 0) {
    traps::StopSound(v::snd);
    traps::FreeEmitter();
}

TSL_EVENT(obj_glitch, CleanUp, 0) { traps::FreeEmitter(); }
