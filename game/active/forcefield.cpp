// The force field: a zone that, in a race, gives the first instance it overlaps of each of fifteen
// kinds an impulse along its angle every step (cars 60, loose things 80), and that in the build
// phase its builder (a level's own: the nearest player) turns a degree a step with the right
// stick, every turn sent to every peer. It has no body; its mask finds what it pushes. Each peer
// pushes its own world's bodies. Its prompt shows the turning control over whoever may turn it (in
// the editor, over the pointer near it, with player 0's glyphs: the editor turns it with player 0's
// stick).
#include <algorithm>

#include "crates/pickup_args.h"
#include "build/adjust_prompt.h"
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

constexpr double kCarPush = 60, kLoosePush = 80;
// In the tank game a field pushes a tank only while it goes along the field's angle at under 10 px
// a step, and never one coming against it: pushed every step it stays in the mask, a tank rising
// through an upward field came out at 50 px a step, far over the arena's top and round its sides
// for ten seconds and more, and one falling into it would be held bouncing there. One full push
// gives a tank about 18 px a step; it is cut to what brings the tank up to the bound.
constexpr double kTankFieldSpeed = 10, kTankSpeedPerPush = 18;
constexpr double kDeadZone = 0.05;
constexpr int kPushSound = 265, kTurnSound = 166;

bool Console() { return global[g::os_type] == 21; }

void StopSnda() {
    if (b::audio_is_playing(self[v::snda])) b::audio_stop_sound(self[v::snda]);
}

// The push a field gives car `inst` along `angle`: the full one but in the tank game (above).
double CarPush(const Value& inst, const Value& angle) {
    if (!Value(global[g::tankgame])) return kCarPush;
    const double along = Value(at(inst)[v::phy_speed_x]).Real() * b::lengthdir_x(1, angle).Real() +
                         Value(at(inst)[v::phy_speed_y]).Real() * b::lengthdir_y(1, angle).Real();
    if (along < 0 || along >= kTankFieldSpeed) return 0;
    return std::min(kCarPush, (kTankFieldSpeed - along) * kCarPush / kTankSpeedPerPush);
}

// In the turning player's context, the field as the other instance: one voice of the loop on
// this peer, whichever field started it.
void TurnSound() {
    if (b::audio_is_playing(kTurnSound)) return;
    self[v::snda] = b::audio_play_sound_on(other[v::emitter], kTurnSound, true, 1);
    b::audio_sound_gain(self[v::snda], other[v::g] * 0.3, 0);
}

void Turning() {
    build::UpdateAdjuster();
    if (self[v::adjuster] == -4) StopSnda();
    double dir = 0;
    TSL_WITH(self[v::adjuster]) {
        Value rx = Console() ? s::player_rx_switch(self[v::playernr]) : s::player_rx(self[v::playernr]);
        if (rx > kDeadZone) {
            dir = 1;
            TurnSound();
        } else if (rx < -kDeadZone) {
            dir = -1;
            TurnSound();
        } else if (b::audio_is_playing(self[v::snda])) {
            b::audio_stop_sound(self[v::snda]);
        }
        other[v::snda] = self[v::snda];
    }
    if (dir != 0) s::rpc_call(self[v::xstart], self[v::ystart], dir, si::__lf_obj_forcefield_step_);
}

struct Push {
    ObjectId object;
    double length;
};

void Pushing() {
    self[v::image_angle] = self[v::rot];
    self[v::adjuster] = -4;
    StopSnda();
    const Push table[] = {
        {o::obj_player, kCarPush},        {o::obj_football, kLoosePush},         {o::obj_oilbarrel, kLoosePush},
        {o::obj_fishtank, kLoosePush},    {o::obj_bbq, kLoosePush},              {o::obj_crow_foot, kLoosePush},
        {o::obj_coal, kLoosePush},        {o::obj_fish, kLoosePush},             {o::obj_fishbone, kLoosePush},
        {o::obj_fishhead, kLoosePush},    {o::obj_deathfish, kLoosePush},        {o::obj_debris_parent, kLoosePush},
        {o::obj_dynamic_debris_parent, kLoosePush}, {o::obj_crate_parent, kLoosePush}, {o::bomb_parent, kLoosePush},
    };
    for (const Push& row : table) {
        Value inst = b::instance_place(self[v::x], self[v::y], row.object);
        if (inst == -4) continue;
        double length = row.length;
        if (row.object.index == o::obj_player.index) {
            if (at(inst)[v::playerstate] != 1) continue;
            length = CarPush(inst, self[v::image_angle]);
            if (length <= 0) continue;
        }
        self[v::impulsex] = b::lengthdir_x(length, self[v::image_angle]);
        self[v::impulsey] = b::lengthdir_y(length, self[v::image_angle]);
        TSL_WITH(inst) { b::physics_apply_impulse(self[v::x], self[v::y], other[v::impulsex], other[v::impulsey]); }
        if (!b::audio_is_playing(self[v::snd])) self[v::snd] = b::audio_play_sound_on(self[v::emitter], kPushSound, false, 1);
    }
}

}  // namespace

TSL_EVENT(obj_forcefield, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_forcefield, Create, 0) {
    self[v::builder] = -4;
    self[v::adjuster] = -4;
    self[v::cat] = 2;
    self[v::part] = 9;
    self[v::rot] = 0;
    self[v::snd] = -4;
    self[v::image_angle] = 0;
    self[v::snda] = -4;
    self[v::emitter] = b::audio_emitter_create();
    self[v::lx] = s::sound_listener_xpos(o::obj_player);
    self[v::ly] = s::sound_listener_ypos(o::obj_player);
    self[v::g] = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], self[v::lx], self[v::ly], 300, 1000);
}

TSL_EVENT(obj_forcefield, Step, 0) {
    b::event_inherited();
    Value lx = s::sound_listener_xpos(o::obj_player);
    Value ly = s::sound_listener_ypos(o::obj_player);
    self[v::g] = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 100, 600);
    if (global[g::leveledit]) s::scr_adjust_angle_leveledit();
    if (b::instance_exists(o::obj_control) && o::obj_control[v::build] == 1)
        Turning();
    else
        Pushing();
}

TSL_EVENT(obj_forcefield, Draw, 64) {
    if (global[g::pause] || b::instance_exists(o::obj_menu)) return;
    build::DrawAdjustPrompt();
}

TSL_EVENT(obj_forcefield, Destroy, 0) {
    StopSnda();
    utilities::FreeEmitter();
    if (b::audio_is_playing(kTurnSound)) b::audio_stop_sound(kTurnSound);
}
TSL_EVENT(obj_forcefield, CleanUp, 0) { utilities::FreeEmitter(); }

// (x start, y start, dir): the field that started there turns a degree either way on every peer.
TSL_SCRIPT(__lf_obj_forcefield_step_) {
    const char* body = "__lf_obj_forcefield_step_";
    if (!crates::Numbers(args, 3, body)) return 0;
    Value dir = args[2];
    if (!(dir == 1 || dir == -1)) {
        crates::Warn(body, "whose turn is not -1 or 1");
        return 0;
    }
    Value field = s::instance_find_start(o::obj_forcefield, args[0], args[1]);
    TSL_WITH(field) {
        self[v::image_angle] = s::cycle(self[v::image_angle] + dir, 0, 360);
        self[v::rot] = self[v::image_angle];
    }
    return 0;
}
