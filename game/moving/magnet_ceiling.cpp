// The magnetic ceiling: a 6x1 platform that looks every step for a car in the box below it and
// hands what it finds to its magnet. The magnet pulls that car up with a force of 300, stands over
// it while it is within 120 pixels of the platform's centre, and lets the car's player slide it,
// and the car with it, along the ceiling with the left stick, until the player jumps off or pushes
// past an end; a cool-down of a third of a second follows each release, in which the platform
// finds nobody. The two end together, whichever goes first.
#include <cmath>

#include "moving.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

constexpr int kIdleSprite = 271;
constexpr int kHoldingSprite = 272;
constexpr int kDetachSound = 241;
constexpr int kHumSound = 242;
constexpr int kAttachSound = 243;
constexpr double kRange = 120;
constexpr double kPull = 300;
constexpr double kSlide = 15;
constexpr double kDeadZone = 0.05;
constexpr int kJumpAction = 11;

// Starts `sound` once on the magnet's emitter and gives the voice its gain at once.
Value PlayOnce(Inst& self, int sound, double priority, const Value& gain) {
    Value voice = b::audio_play_sound_on(self[v::emitter], sound, false, priority);
    b::audio_sound_gain(voice, gain, 0);
    return voice;
}

void HumUnlessPlaying(Inst& self) {
    if (!b::audio_is_playing(self[v::sndactive]))
        self[v::sndactive] = PlayOnce(self, kHumSound, 0.8, Value(self[v::g]) * 0.8);
}

void StopIfPlaying(const Value& voice) {
    if (b::audio_is_playing(voice)) b::audio_stop_sound(voice);
}

// A car under the ceiling: the pull towards where the magnet stood at the step's start, the
// magnet brought over a car within range, and the stick's slide or release. The magnet's `x` is
// where its body was after the last physics step, so the moves of this step do not change what
// the end tests see.
void Hold(Inst& self, const Value& host, const Value& carId) {
    auto car = at(carId);
    self[v::lx] = s::sound_listener_xpos(o::obj_player);
    self[v::ly] = s::sound_listener_ypos(o::obj_player);
    self[v::g] = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], self[v::lx], self[v::ly], 300, 1000);
    if (!b::audio_is_playing(self[v::sndactive]) && self[v::attached] == 0)
        self[v::sndactive] = PlayOnce(self, kHumSound, 0.8, Value(self[v::g]) * 0.8);
    self[v::sprite_index] = kHoldingSprite;
    self[v::pad] = car[v::pad];
    self[v::dir] = b::point_direction(car[v::x], car[v::y], self[v::x], self[v::y]);
    self[v::xforce] = b::lengthdir_x(kPull, self[v::dir]);
    self[v::yforce] = b::lengthdir_y(kPull, self[v::dir]);

    const Value hostX = at(host)[v::x];
    const Value carX = car[v::x];
    if (hostX - kRange < carX && carX < hostX + kRange) {
        if (self[v::attached] == 0) {
            StopIfPlaying(self[v::sndactive]);
            if (!b::audio_is_playing(self[v::sndattach]))
                self[v::sndattach] = PlayOnce(self, kAttachSound, 1, self[v::g]);
            self[v::attached] = 1;
        }
        self[v::phy_position_x] = car[v::phy_position_x];
    } else if (self[v::attached] == 1) {
        if (!b::audio_is_playing(self[v::snddetach]))
            self[v::snddetach] = PlayOnce(self, kDetachSound, 1, self[v::g]);
        self[v::attached] = 0;
    }
    const Value xforce = self[v::xforce], yforce = self[v::yforce];
    TSL_WITH(carId) { b::physics_apply_force(self[v::x], self[v::y], xforce, yforce); }

    // Upside down (a turn from 45 to 225 degrees either way) the stick works the other way round.
    // A car's rotation keeps counting through every somersault it has made (a flipper's, a
    // looping's), so the turn is taken within one revolution: a car upside down after a full
    // somersault and a half would otherwise slide the magnet against its own wheels and hang
    // under the ceiling's end with the key held.
    const double r = std::fmod(std::fmod(Value(car[v::phy_rotation]).Real(), 360.0) + 360.0, 360.0);
    const bool reversed = r >= 45 && r <= 225;
    const Value player = car[v::playernr];
    bool left = false, right = false;
    if (reversed) {
        left = static_cast<bool>(s::player_lx(player) > kDeadZone);
        right = static_cast<bool>(s::player_lx(player) < -kDeadZone);
    } else {
        right = static_cast<bool>(s::player_lx(player) > kDeadZone);
        left = static_cast<bool>(s::player_lx(player) < -kDeadZone);
    }
    const Value x = self[v::x];
    if (left && x > hostX - kRange) {
        self[v::phy_position_x] -= kSlide;
        HumUnlessPlaying(self);
    }
    if (left && x <= hostX - kRange) self[v::active] = 0;
    if (right && x < hostX + kRange) {
        self[v::phy_position_x] += kSlide;
        HumUnlessPlaying(self);
    }
    if (right && x >= hostX + kRange) self[v::active] = 0;
    if (s::player_pressed(player, kJumpAction)) self[v::active] = 0;
}

}  // namespace

TSL_EVENT(obj_sucker, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_sucker, Create, 0) {
    b::event_inherited();
    self[v::bg_sprite] = -4;
    self[v::host] = -4;
    self[v::car] = -4;
    self[v::active] = 1;
    self[v::cat] = -1;
    self[v::part] = -1;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::sndactive] = -4;
    self[v::attached] = 0;
    self[v::sndattach] = -4;
    self[v::snddetach] = -4;
    self[v::emitter] = b::audio_emitter_create();
    self[v::lx] = s::sound_listener_xpos(o::obj_player);
    self[v::ly] = s::sound_listener_ypos(o::obj_player);
    self[v::g] = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], self[v::lx], self[v::ly], 300, 1000);
}

// The release runs in every step of the cool-down; it arms the alarm only once.
TSL_EVENT(obj_sucker, Step, 0) {
    if (moving::Paused()) return;
    const Value host = self[v::host];
    if (!b::instance_exists(host)) return;
    const Value car = self[v::car];
    if (car != -4 && self[v::active] && b::instance_exists(car)) Hold(self, host, car);
    if (self[v::active] == 0) {
        self[v::sprite_index] = kIdleSprite;
        at(host)[v::active] = 0;
        at(host)[v::car] = -4;
        self[v::car] = -4;
        if (self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 3;
        StopIfPlaying(self[v::sndactive]);
    }
    if (self[v::car] == -4) {
        self[v::sprite_index] = kIdleSprite;
        if (self[v::phy_position_x] > Value(self[v::xstart]) + 2) self[v::phy_position_x] -= 2;
        if (self[v::phy_position_x] < Value(self[v::xstart]) - 2) self[v::phy_position_x] += 2;
    }
}

TSL_EVENT(obj_sucker, Alarm, 0) {
    self[v::active] = 1;
    at(self[v::host])[v::active] = 1;
}

// A detach sound still playing is left to end.
TSL_EVENT(obj_sucker, Destroy, 0) {
    if (b::instance_exists(self[v::host])) b::instance_destroy(self[v::host]);
    StopIfPlaying(self[v::sndactive]);
    StopIfPlaying(self[v::sndattach]);
    utilities::FreeEmitter();
}
TSL_EVENT(obj_sucker, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_platform_6x1_suck, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_platform_6x1_suck, Create, 0) {
    b::event_inherited();
    self[v::sucker] = -4;
    self[v::car] = -4;
    self[v::active] = 1;
    self[v::col] = moving::kWhite;
    self[v::alarm][0] = global[g::room_speed] / 6;
    self[v::w] = 6;
    self[v::h] = 1;
    self[v::cat] = 2;
    self[v::part] = 2;
    self[v::builder] = -4;
    self[v::rot] = 0;
}

// The magnet is made where the platform stands by now, a sixth of a second after it.
TSL_EVENT(obj_platform_6x1_suck, Alarm, 0) {
    self[v::sucker] = b::instance_create_depth(self[v::x], self[v::y], 50, o::obj_sucker);
    at(self[v::sucker])[v::host] = self[v::id];
}

// The box below the ceiling, as wide as the platform and 96 pixels deep.
TSL_EVENT(obj_platform_6x1_suck, Step, 0) {
    if (self[v::active]) {
        const Value half = Value(self[v::w]) * 48 / 2;
        const Value x = self[v::x], y = self[v::y];
        self[v::car] = b::collision_rectangle(x - half, y, x + half, y + 96, o::obj_player, false, true);
    } else {
        self[v::car] = -4;
    }
    TSL_WITH(self[v::sucker]) { self[v::car] = other[v::car]; }
}

TSL_EVENT(obj_platform_6x1_suck, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_platform_6x1_suck, Destroy, 0) {
    if (b::instance_exists(self[v::sucker])) b::instance_destroy(self[v::sucker]);
}
