// The pool's water: a car that drops into it splashes, is hidden and stopped, and is destroyed as
// drowned 1.2 seconds later, the death counted and, for a player's pool, the builder credited; a
// fish that enters it splashes, and a fish other than the pool's current one goes. Every peer runs
// it alike from its own physics; nothing is sent.
#include "tank/battle_clock.h"
#include "traps.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kCarSplash = 19, kFishSplash = 224;

void CatchCar(const Value& gain) {
    if (self[v::collision] != 0) return;
    Value car = b::instance_place(self[v::x], self[v::y], o::obj_player);
    self[v::car] = car;
    if (car == -4 || at(car)[v::playerstate] != 1) return;
    self[v::collision] = 1;
    Value sound = b::audio_play_sound_on(self[v::emitter], kCarSplash, false, 1);
    b::audio_sound_gain(sound, gain, 0);
    b::instance_create_layer(at(car)[v::x], self[v::y] - 48, "instances", o::obj_wave);
    self[v::plno] = at(car)[v::playernr];
    Value player = global[g::player][self[v::plno]];
    if (b::instance_exists(player)) {
        auto p = at(player);
        p[v::visible] = 0;
        p[v::phy_speed_x] = 0;
        p[v::phy_speed_y] = 0;
        for (VarId wheel : {v::wheel, v::wheel2}) {
            Value w = p[wheel];
            if (b::instance_exists(w)) at(w)[v::visible] = 0;
        }
    }
    // The drowning ends on its timer also when the player's instance is gone, which would
    // otherwise leave the water waiting for good and deaf to every later car.
    if (traps::Stopped(self[v::alarm][1])) self[v::alarm][1] = global[g::room_speed] * 1.2;
}

void SplashFish(const Value& gain) {
    Value fish = b::instance_place(self[v::x], self[v::y], o::obj_fish);
    self[v::fish] = fish;
    if (fish == -4 || Value(at(fish)[v::touchwater])) return;
    at(fish)[v::touchwater] = 1;
    b::instance_create_layer(at(fish)[v::x], self[v::y] - 48, "instances", o::obj_plunch);
    if (!b::audio_is_playing(kFishSplash)) {
        Value sound = b::audio_play_sound_on(self[v::emitter], kFishSplash, false, 1);
        b::audio_sound_gain(sound, gain * 3, 0);
    }
    Value pool = self[v::creator];
    Value current = b::instance_exists(pool) ? Value(at(pool)[v::fish]) : Value(-4);
    if (fish != current) TSL_WITH(fish) { b::instance_destroy(); }
}

}  // namespace

TSL_EVENT(obj_poolwater, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_poolwater, Create, 0) {
    self[v::car] = -4;
    self[v::plno] = 0;
    self[v::collision] = 0;
    self[v::creator] = -4;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::emitter] = b::audio_emitter_create();
}

TSL_EVENT(obj_poolwater, Step, 2) {
    Value gain = traps::GainAt(self[v::x], self[v::y], 150, 400);
    CatchCar(gain);
    SplashFish(gain);
}

TSL_EVENT(obj_poolwater, Alarm, 1) {
    Value plno = self[v::plno];
    Value player = global[g::player][plno];
    if (self[v::builder] >= 0 && b::instance_exists(player)) {
        at(player)[v::blub] = 1;
        at(player)[v::trapbuilder] = self[v::builder];
    }
    global[g::death][plno] = 1;
    global[g::deathcount] += 1;
    tank::CountLoss(player, plno);
    Value car = self[v::car];
    if (b::instance_exists(car)) TSL_WITH(car) { b::instance_destroy(); }
    self[v::collision] = 0;
}

TSL_EVENT(obj_poolwater, Destroy, 0) { traps::FreeEmitter(); }

TSL_EVENT(obj_poolwater, CleanUp, 0) { traps::FreeEmitter(); }
