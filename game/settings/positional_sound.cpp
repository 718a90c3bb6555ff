// Positional sound: the listener a sound source is heard by, and the gain of a source at its
// distance from that listener.
#include "core/instance_iterator.h"
#include "core/run.h"
#include "game_code.h"
#include "script/instance.h"
#include "settings/positional_sound.h"
#include "utilities/instance_queries.h"

using namespace tsl;

namespace {

// The listener of the calling instance: in a session the nearest player played on this machine
// (remote players never listen here), offline the nearest instance of `object`; the camera centre
// when there is none.
template <class Self>
Value Listener(const Self& self, const Value& object) {
    Value found = -4;
    if (global[g::g_rpc_net_is_active]) {
        if (b::instance_exists(object)) found = utilities::NearestLocalPlayer(self[v::x], self[v::y]);
    } else if (object.IsReal() && object.Real() >= 0 && object.Real() < (double)TARGET_FIRST_ID &&
               object.Real() == (double)(int32_t)object.Real()) {
        // An object's nearest active instance, as instance_nearest finds it, without the two
        // builtin calls: every positional source asks this in every step. An object without one
        // gives none here as instance_exists would have.
        CInstance* nearest = Command_InstanceNearest((float)Value(self[v::x]).Real(), (float)Value(self[v::y]).Real(),
                                                     (int32_t)object.Real());
        if (nearest) found = nearest->id;
    } else if (b::instance_exists(object)) {
        found = b::instance_nearest(self[v::x], self[v::y], object);
    }
    return found;
}

}  // namespace

void settings::ListenerPosition(ObjectId object, Value* x, Value* y) {
    Value found = Listener(target::self, Value(object.index));
    if (found != -4) {
        auto listener = at(found);
        *x = listener[v::x];
        *y = listener[v::y];
    } else {
        *x = global[g::camx];
        *y = global[g::camy];
    }
}

TSL_SCRIPT(sound_listener_xpos) {
    Value found = Listener(self, args[0]);
    if (found != -4) return at(found)[v::x];
    return global[g::camx];
}

TSL_SCRIPT(sound_listener_ypos) {
    Value found = Listener(self, args[0]);
    if (found != -4) return at(found)[v::y];
    return global[g::camy];
}

TSL_SCRIPT(sound_set_distance_gain) {
    Value emitter = args[0], x = args[1], y = args[2], lx = args[3], ly = args[4];
    Value full = args[5], falloff = args[6];
    if (lx == -1 || ly == -1) return 0;
    Value d = b::point_distance(x, y, lx, ly);
    Value gain = 1;
    if (d > full) gain = (falloff - (d - full)) / falloff;
    if (b::audio_emitter_exists(emitter)) b::audio_emitter_position(emitter, x, y, 0);
    // The editor plays every source at one low level while the level is being built.
    if (global[g::leveledit]) {
        bool testing = b::instance_exists(o::obj_level_editor) && o::obj_level_editor[v::testing];
        if (!testing) gain = 0.2;
    }
    return gain;
}
