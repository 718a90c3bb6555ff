// The fragments of a tank: three burst from it when its shield goes, three when it is wrecked.
// Each is thrown by an impulse of its own, knocks up to four times (each knock a little higher)
// on what it lands on, and goes the step after its fourth knock. Each peer simulates its own.
#include "effects/thrown_piece.h"
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kLaunchSound = 215;

// What the six members differ in: the throw, and the two hearing radii of their sounds.
struct Fragment {
    double ix, iy;
    double full, falloff;
};

constexpr Fragment kShield1{0, -20, 100, 600}, kShield2{20, 0, 300, 1000}, kShield3{-20, 0, 300, 1000};
constexpr Fragment kWreck1{0, -6, 300, 1000}, kWreck2{6, -2, 100, 600}, kWreck3{-4, 0, 100, 600};

// The gain of a sound at the fragment for the nearest listener; the emitter follows on the way.
Value Gain(const Fragment& f) {
    Value lx = s::sound_listener_xpos(o::obj_player);
    Value ly = s::sound_listener_ypos(o::obj_player);
    return s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, f.full, f.falloff);
}

void Create(const Fragment& f) {
    b::event_inherited();
    b::physics_apply_impulse(self[v::x], self[v::y], f.ix, f.iy);
    effects::ResetKnocks();
    self[v::emitter] = b::audio_emitter_create();
    Value g = Gain(f);
    self[v::wsh] = b::audio_play_sound_on(self[v::emitter], kLaunchSound, false, 1);
    b::audio_sound_gain(self[v::wsh], 0.3 * g, 0);
}

bool Found(const Value& inst) { return inst != -4; }

// Parts and terrain count on every step of a contact; a player only as a fresh touch.
bool Touching() {
    Value x = self[v::x], y = self[v::y];
    return Found(b::instance_place(x, y, o::obj_static_parent)) || Found(b::instance_place(x, y, o::obj_dynamic_parent)) ||
           Found(b::instance_place(x, y, o::obj_destruct_parent)) ||
           (self[v::col] == 0 && Found(b::instance_place(x, y, o::obj_player)));
}

bool Free() {
    Value x = self[v::x], y = self[v::y];
    return !b::place_meeting(x, y, o::obj_static_parent) && !b::place_meeting(x, y, o::obj_dynamic_parent) &&
           !b::place_meeting(x, y, o::obj_destruct_parent) && !b::place_meeting(x, y, o::obj_player);
}

void Step(const Fragment& f) {
    Value g = Gain(f);
    if (self[v::soundcount] >= 4) {
        b::instance_destroy();
        return;
    }
    if (Touching()) {
        self[v::col] = 1;
        if (self[v::phy_speed] > 1 && !(b::audio_is_playing(self[v::impact]) > 0.5)) {
            self[v::impact] = b::audio_play_sound_on(self[v::emitter], b::choose(60, 61), false, 1);
            b::audio_sound_pitch(self[v::impact], self[v::pitch]);
            b::audio_sound_gain(self[v::impact], 0.8 * g, 0);
            if (self[v::pitch] < 1.6) self[v::pitch] += 0.2;
            else self[v::pitch] = 1;
            self[v::soundcount] += 1;
        }
    }
    if (self[v::col] == 1 && Free()) self[v::col] = 0;
}

// The emitter goes with the fragment.
void Destroy() {
    utilities::FreeEmitter();
}

}  // namespace

#define TANK_FRAGMENT(object, member)                              \
    TSL_EVENT(object, PreCreate, 0) { b::event_inherited(); }      \
    TSL_EVENT(object, Create, 0) { Create(member); }               \
    TSL_EVENT(object, Step, 0) { Step(member); }                   \
    TSL_EVENT(object, Destroy, 0) { Destroy(); }                  \
    TSL_EVENT(object, CleanUp, 0) { utilities::FreeEmitter(); }

TANK_FRAGMENT(obj_tankdebris1, kShield1)
TANK_FRAGMENT(obj_tankdebris2, kShield2)
TANK_FRAGMENT(obj_tankdebris3, kShield3)
TANK_FRAGMENT(obj_tankdebris11, kWreck1)
TANK_FRAGMENT(obj_tankdebris21, kWreck2)
TANK_FRAGMENT(obj_tankdebris31, kWreck3)
