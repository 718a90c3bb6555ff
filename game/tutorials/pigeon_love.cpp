// The pigeon and the love pick-up: a car that takes one gets its player's `tankmagic` or
// `lovemagic` flag, which the car rules act on. The pigeon is heard from where it stands, louder
// the nearer the listener. Neither keeps progress; both leave a light explosion.
#include "tutorials/collectibles.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kPigeonArrives = 269;
constexpr int kPigeonTaken = 270;
constexpr int kPigeonLoop = 271;

// Placed as a level's own special part, not a catalogue part, for the tools that read what they
// point at.
void PartOfTheLevel() {
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::cat] = -1;
    self[v::part] = -1;
}

Value DistanceGain(double full, double falloff) {
    Value lx = s::sound_listener_xpos(o::obj_player);
    Value ly = s::sound_listener_ypos(o::obj_player);
    return s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, full, falloff);
}

}  // namespace

TSL_EVENT(obj_pigeon, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_pigeon, Create, 0) {
    PartOfTheLevel();
    self[v::emitter] = b::audio_emitter_create();
    Value gain = DistanceGain(300, 1000);
    self[v::spawn] = b::audio_play_sound_on(self[v::emitter], kPigeonArrives, false, 1);
    b::audio_sound_gain(self[v::spawn], gain, 0);
    self[v::fsnd] = -4;
}

TSL_EVENT(obj_pigeon, Step, 0) {
    Value p = tutorials::Taker(true);
    if (p != -4) {
        s::rpc_call(self[v::xstart], self[v::ystart], at(p)[v::playernr], si::__lf_obj_pigeon_step_1);
        // Taken here, it is gone with its emitter: a loop started now would play on nothing.
        if (!b::instance_exists(self[v::id])) return;
    }
    Value gain = DistanceGain(100, 450);
    Value loop = self[v::fsnd];
    if (loop == -4 || !b::audio_is_playing(loop))
        self[v::fsnd] = b::audio_play_sound_on(self[v::emitter], kPigeonLoop, true, 1);
    b::audio_sound_gain(self[v::fsnd], gain, 1);
}

TSL_EVENT(obj_pigeon, Destroy, 0) {
    b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_lightexplosion);
    utilities::FreeEmitter();
}
TSL_EVENT(obj_pigeon, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_love, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_love, Create, 0) { PartOfTheLevel(); }

// A tank cannot take the love pick-up.
TSL_EVENT(obj_love, Step, 0) {
    Value p = tutorials::Taker(false);
    if (p != -4) s::rpc_call(self[v::xstart], self[v::ystart], at(p)[v::playernr], si::__lf_obj_love_step_);
}

TSL_EVENT(obj_love, Destroy, 0) {
    b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_lightexplosion);
}
TSL_EVENT(obj_love, CleanUp, 0) { utilities::FreeEmitter(); }

// (start x, start y, player) on every peer: the pigeon found by its start goes with its sound; the
// player gets the flag only where the sender owns it.
TSL_SCRIPT(__lf_obj_pigeon_step_1) {
    if (!tutorials::StartAndPlayer(args, "__lf_obj_pigeon_step_1")) return 0;
    Value pigeon = s::instance_find_start(o::obj_pigeon.index, args[0], args[1]);
    if (pigeon == -4) return 0;
    Value n = args[2];
    TSL_WITH(pigeon) {
        Value p = s::rpc_player(n);
        if (p != -4) at(p)[v::tankmagic] = 1;
        b::audio_play_sound(kPigeonTaken, 1, false);
        b::instance_destroy();
    }
    return 0;
}

// (start x, start y, player) on every peer: the love pick-up found by its start goes; the player
// gets the flag only where the sender owns it.
TSL_SCRIPT(__lf_obj_love_step_) {
    if (!tutorials::StartAndPlayer(args, "__lf_obj_love_step_")) return 0;
    Value love = s::instance_find_start(o::obj_love.index, args[0], args[1]);
    if (love == -4) return 0;
    Value n = args[2];
    TSL_WITH(love) {
        Value p = s::rpc_player(n);
        if (p != -4) at(p)[v::lovemagic] = 1;
        b::instance_destroy();
    }
    return 0;
}
