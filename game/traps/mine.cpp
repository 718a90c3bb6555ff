// The landmine's own events: a loose body dropped on the track that a car or a tank bomb within
// 200 pixels sets off in a race; it beeps, and three seconds later the machine of the player who
// set it off sends its explosion. It explodes at once on a checkpoint part or below the room, and
// in the build phase it is handed back in a crate when it lies in a no-building zone or near the
// start. Each change goes to every peer as one of the level-object scripts 311 to 313, which find
// the mine by its start position.
#include "traps.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kTrigger = 200, kRefund = 250;
constexpr int kBeep = 244, kImpact = 245;

void Send(int32_t body) { s::rpc_call(self[v::xstart], self[v::ystart], self[v::x], self[v::y], body); }

void Trigger() {
    if (self[v::alarm][0] != -1) return;
    Value x = self[v::x], y = self[v::y];
    Value car = b::collision_circle(x, y, kTrigger, o::obj_player, false, true);
    if (car != -4) {
        s::rpc_call(self[v::xstart], self[v::ystart], x, y, at(car)[v::playernr], si::scr_landmine_start);
        return;
    }
    Value bomb = b::collision_circle(x, y, kTrigger, o::obj_tankbomb, false, true);
    if (bomb != -4) s::rpc_call(self[v::xstart], self[v::ystart], x, y, at(bomb)[v::builder], si::scr_landmine_start);
}

// Near the start, or in a zone where nothing may be built. A room without a start position has
// no distance to measure.
bool Refunded() {
    Value x = self[v::x], y = self[v::y];
    if (b::place_meeting(x, y, o::obj_nobuilding_parent)) return true;
    Value start = b::instance_nearest(x, y, o::obj_startposparent);
    if (start == -4) return false;
    return b::point_distance(x, y, at(start)[v::x], at(start)[v::y]) <= kRefund;
}

}  // namespace

TSL_EVENT(obj_landmine, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_landmine, Create, 0) {
    self[v::bg_sprite] = -4;
    self[v::cat] = 3;
    self[v::part] = 11;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::idle] = 0;
    self[v::impact] = -4;
    self[v::col] = 0;
    self[v::pitch] = 1;
    self[v::sync_player] = 0;
    self[v::emitter] = b::audio_emitter_create();
    self[v::on] = 0;
}

// The fuse ran out: the machine of the player who set the mine off tells every peer.
TSL_EVENT(obj_landmine, Alarm, 0) {
    if (s::player_is_local(self[v::sync_player])) Send(si::scr_landmine_implode);
}

TSL_EVENT(obj_landmine, Step, 0) {
    Value gain = traps::GainAt(self[v::x], self[v::y], 100, 600);
    if (traps::Racing()) {
        Trigger();
        if (self[v::on] == 1 && !b::audio_is_playing(kBeep)) b::audio_play_sound_on(self[v::emitter], kBeep, false, 1);
    }
    if (traps::Landed()) {
        self[v::col] = 1;
        if (self[v::phy_speed] > 1 && !b::audio_is_playing(self[v::impact])) {
            self[v::impact] = b::audio_play_sound_on(self[v::emitter], kImpact, false, 1);
            b::audio_sound_pitch(self[v::impact], self[v::pitch]);
            b::audio_sound_gain(self[v::impact], gain, 1);
            traps::NextPitch();
        }
    }
    traps::Release();
    // Every peer that sees it fall out sends it; the first call to arrive finds the mine.
    if (traps::FallenOut()) Send(si::scr_landmine_implode);
    if (traps::Building() && Refunded()) Send(si::scr_landmine_refund);
}

TSL_EVENT(obj_landmine, Destroy, 0) { traps::FreeEmitter(); }

TSL_EVENT(obj_landmine, CleanUp, 0) { traps::FreeEmitter(); }
