// The goo cannon's barrel: it turns within 80 degrees of its mount in the build phase (the owner,
// or for the level's own cannons the nearest vehicle, on the right stick), and in a race fires a
// small blob along itself once a second while fewer than 11 blobs are about and the game runs.
// Turns and shots reach every peer as the turn and fire calls; only the current player's peer
// fires, and only the adjusting player's peer reads a stick.
#include "build/adjust_prompt.h"
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

constexpr int kShot = 272, kTurn = 167;
constexpr int kGooLimit = 11;
constexpr double kDeadZone = 0.05, kTurnStep = 0.8;

// The controller's flag, or 0 with no controller (a read of a missing instance keeps the preset).
Value Control(VarId var) { return b::instance_exists(o::obj_control) ? Value(o::obj_control[var]) : Value(0); }

bool Console() { return global[g::os_type] == 21; }

void StopTurning() {
    if (b::audio_is_playing(self[v::snda])) b::audio_stop_sound(self[v::snda]);
}

// Any turning sound playing on this peer starts no second one, whichever cannon it belongs to.
void TurnSound() {
    if (b::audio_is_playing(kTurn)) return;
    self[v::snda] = b::audio_play_sound_on(other[v::emitter], kTurn, true, 1);
    b::audio_sound_gain(self[v::snda], other[v::g] * 0.3, 0);
}

void Turning() {
    if (global[g::leveledit] == 1) s::scr_adjust_angle_leveledit();
    if (Control(v::build) != 1) {
        self[v::adjuster] = -4;
        StopTurning();
        return;
    }
    build::UpdateAdjuster();
    if (self[v::adjuster] == -4) StopTurning();
    double step = 0;
    TSL_WITH(self[v::adjuster]) {
        Value rx = Console() ? s::player_rx_switch(self[v::playernr]) : s::player_rx(self[v::playernr]);
        if (rx > kDeadZone) {
            step = kTurnStep;
            TurnSound();
        } else if (rx < -kDeadZone) {
            step = -kTurnStep;
            TurnSound();
        } else if (b::audio_is_playing(self[v::snda])) {
            b::audio_stop_sound(self[v::snda]);
        }
        other[v::snda] = self[v::snda];
    }
    if (step != 0) s::rpc_call(self[v::xstart], self[v::ystart], step, si::__lf_obj_goocanon_step_1);
}

}  // namespace

TSL_EVENT(obj_goocanon, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_goocanon, Create, 0) {
    self[v::creator] = -4;
    self[v::idle] = 0;
    self[v::base_angle] = 0;
    self[v::adjuster] = -4;
    self[v::rot] = 0;
    self[v::canshoot] = 0;
    self[v::gammo] = 100;
    self[v::go] = 0;
    self[v::builder] = -4;
    self[v::emitter] = b::audio_emitter_create();
    self[v::snda] = -4;
    self[v::g] = 0;
    self[v::cat] = 3;
    self[v::part] = 9;
}

// Nothing arms this alarm; whatever does gets the hand-over again, from the cannon's side.
TSL_EVENT(obj_goocanon, Alarm, 0) {
    Value mount = self[v::creator];
    self[v::base_angle] = (at(mount)[v::phy_rotation] + 36000) % 360;
    self[v::phy_rotation] = self[v::base_angle];
    self[v::builder] = at(mount)[v::builder];
    self[v::rot] = self[v::base_angle];
    self[v::go] = 1;
    self[v::canshoot] = 1;
}

TSL_EVENT(obj_goocanon, Alarm, 1) { self[v::canshoot] = 1; }

// The alarm stage runs before the step, so the reload's alarm and the shot it allows fall in one
// frame, and the step re-arms it: a shot every second exactly while nothing holds it. An alarm
// reads 0 for the rest of the frame in which it ran, and waiting for -1 would re-arm it a step
// late, a shot every 31 steps; 0 counts as not running.
TSL_EVENT(obj_goocanon, Step, 0) {
    Value lx = s::sound_listener_xpos(o::obj_player);
    Value ly = s::sound_listener_ypos(o::obj_player);
    self[v::g] = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 300, 1000);
    Turning();
    self[v::gammo] = b::instance_number(o::obj_goo) + b::instance_number(o::obj_goo_l) < kGooLimit ? 1 : 0;
    Value mount = self[v::creator];
    if (b::instance_exists(mount)) at(mount)[v::gammo] = self[v::gammo];
    if (self[v::canshoot] && self[v::gammo] > 0 && global[g::pause] == 0) {
        self[v::canshoot] = 0;
        Value sound = b::audio_play_sound_on(self[v::emitter], kShot, false, 1);
        b::audio_sound_gain(sound, self[v::g], 0);
        if (s::player_is_current())
            s::rpc_call(self[v::xstart], self[v::ystart], self[v::phy_rotation], si::__lf_obj_goocanon_step_2);
    }
    if (self[v::canshoot] == 0 && self[v::go] == 1 && Control(v::race) == 1 && self[v::alarm][1] <= 0)
        self[v::alarm][1] = global[g::room_speed];
}

// The prompt over whoever may turn the cannon (in the editor, over the pointer while it is near).
TSL_EVENT(obj_goocanon, Draw, 64) {
    if (global[g::pause] == 1 || b::instance_exists(o::obj_menu)) return;
    build::DrawAdjustPrompt();
}

TSL_EVENT(obj_goocanon, Destroy, 0) {
    Value mount = self[v::creator];
    if (b::instance_exists(mount)) {
        at(mount)[v::rot] = self[v::phy_rotation];
        TSL_WITH(mount) { b::instance_destroy(); }
    }
    if (self[v::snda] != -4 && b::audio_is_playing(self[v::snda])) b::audio_stop_sound(self[v::snda]);
    utilities::FreeEmitter();
}
TSL_EVENT(obj_goocanon, CleanUp, 0) { utilities::FreeEmitter(); }
