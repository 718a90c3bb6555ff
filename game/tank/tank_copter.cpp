// The helicopter's delivery of a tank, one step a drawing on every peer for every helicopter: the
// cannon swings up and the wings fold away (the lift), the wings beat while the player flies, and
// once the player is ready the helicopter flies itself to the start, snaps onto it, opens its
// wings, lowers the cannon and lets the tank go. It draws the drop marker, the wings, the cannon
// and the tank body, in that order.
#include <algorithm>
#include <cmath>

#include "game_code.h"
#include "tank/carried_cannon.h"

using namespace tsl;

namespace {

constexpr int kMarkerSprite = 81, kCannonSprite = 85, kFlightWings = 148, kOpeningWings = 154;
constexpr int kSwingSound = 347, kEjectSound = 355, kCloseSound = 356;
constexpr double kNear = 30;     // within this, the helicopter is at its drop point
constexpr double kSwingStep = 3;  // degrees a step of the cannon's swing
constexpr double kWingStep = 0.2;
constexpr double kFlySpeed = 2;
constexpr double kReleaseAngle = 20;
constexpr double kCannonRise = 28;   // the cannon's pivot over the helicopter's origin

bool Playing(const Value& sound) { return b::audio_is_playing(sound) > 0.5; }

void Wings(Inst& self, int sprite) {
    b::draw_sprite_ext(sprite, self[v::img], self[v::x] + 8, self[v::y] - 80, 1, 1, self[v::image_angle],
                       global[g::playercolour][self[v::playernr]], self[v::image_alpha]);
}

}  // namespace

namespace tank {

bool CarriesATank(const Value& copter) {
    return static_cast<bool>(global[g::tankgame]) && b::instance_exists(copter) &&
           static_cast<bool>(b::variable_instance_exists(copter, "canon_angle")) && at(copter)[v::playerstate] == 2;
}

double CarriedCannonTop(const Value& copter) {
    const double angle = Value(at(copter)[v::canon_angle]).Real() * M_PI / 180;
    const double ahead = Value(b::sprite_get_width(kCannonSprite) - b::sprite_get_xoffset(kCannonSprite)).Real();
    const double behind = Value(b::sprite_get_xoffset(kCannonSprite)).Real();
    const double half = Value(b::sprite_get_height(kCannonSprite)).Real() / 2;
    // The highest of the barrel's ends, each as thick as the barrel.
    const double rise = std::max(ahead * std::sin(angle), -behind * std::sin(angle)) + half * std::abs(std::cos(angle));
    return Value(at(copter)[v::y]).Real() - kCannonRise - rise;
}

double CarriedTankBottom(const Value& copter) {
    const Value nr = at(copter)[v::playernr];
    const Value sprite = global[g::carsprite][global[g::playercartype][nr]][0];
    return Value(at(copter)[v::y] + b::sprite_get_height(sprite) - b::sprite_get_yoffset(sprite)).Real();
}

}  // namespace tank

TSL_SCRIPT(scr_draw_tankcopter) {
    Value nr = self[v::playernr];
    Value dropX = global[g::startx][nr], dropY = global[g::starty][nr];
    Value dist = b::point_distance(self[v::x], self[v::y], dropX, dropY);
    if (dist >= kNear)
        b::draw_sprite_ext(kMarkerSprite, self[v::image_index], dropX, dropY, 1, 1, 0, global[g::playercolour][nr], 0.4);

    if (self[v::heli_start] == 1) {
        if (self[v::canon_angle] < 90) {
            self[v::canon_angle] += kSwingStep;
            if (!Playing(self[v::wingsopen])) self[v::wingsopen] = b::audio_play_sound(kSwingSound, 1, false);
            self[v::img] = 4;
        } else if (self[v::img] > 0) {
            self[v::canon_angle] = 90;
            if (!Playing(self[v::wingseject]) && self[v::img] == 4)
                self[v::wingseject] = b::audio_play_sound(kEjectSound, 1, false);
            self[v::img] -= kWingStep;
            Wings(self, kOpeningWings);
        } else {
            self[v::img] = 0;
            self[v::heli_start] = 0;
        }
    }
    if (self[v::heli_start] == 0 && self[v::heli_end] == 0) {
        if (Playing(self[v::wingsopen])) b::audio_stop_sound(self[v::wingsopen]);
        if (self[v::img] < 2) self[v::img] += Value(15) / global[g::room_speed];
        else self[v::img] = 0;
        Wings(self, kFlightWings);
    }

    // A player ready during the lift waits for its end: the opening and the lift would both move
    // the wings, and one could keep the other from ever reaching the release.
    if (self[v::iamready] == 1 && self[v::heli_start] == 0) {
        b::show_debug_message("imready");
        if (self[v::tankready] == 0) {
            self[v::right] = 0;
            self[v::left] = 0;
            self[v::up] = 0;
            self[v::down] = 0;
        }
        self[v::tankready] = 1;
        dist = b::point_distance(self[v::x], self[v::y], dropX, dropY);
        b::show_debug_message(Value("dist: ") + b::string(dist));
        if (dist >= kNear) {
            if (self[v::x] < dropX) {
                self[v::right] = 1;
                self[v::phy_position_x] += kFlySpeed;
            }
            if (self[v::x] > dropX) {
                self[v::left] = 1;
                self[v::phy_position_x] -= kFlySpeed;
            }
            if (self[v::y] < dropY) {
                self[v::down] = 1;
                self[v::phy_position_y] += kFlySpeed;
            }
            if (self[v::y] > dropY) {
                self[v::up] = 1;
                self[v::phy_position_y] -= kFlySpeed;
            }
        } else {
            self[v::left] = 0;
            self[v::right] = 0;
            self[v::down] = 0;
            self[v::up] = 0;
            if (self[v::heli_end] == 0) {
                self[v::img] = 0;
                self[v::heli_end] = 1;
                self[v::x] = dropX;
                self[v::y] = dropY;
            }
            b::show_debug_message("dist < 30");
            if (self[v::img] < 4) {
                b::show_debug_message(Value("img: ") + b::string(self[v::img]));
                if (!Playing(self[v::wingsclose]) && self[v::img] == 0)
                    self[v::wingsclose] = b::audio_play_sound(kCloseSound, 1, false);
                self[v::img] += kWingStep;
                Wings(self, kOpeningWings);
            } else {
                b::show_debug_message(Value("img >= 4: ") + b::string(self[v::img]));
                if (self[v::canon_angle] <= kReleaseAngle) {
                    b::show_debug_message("canonangle <= 20");
                    if (Playing(kSwingSound)) b::audio_stop_sound(kSwingSound);
                    s::scr_tankcopter_to_dummy();
                    // The release may have removed this helicopter on the owner's peer.
                    if (!b::instance_exists(self[v::id])) return 0;
                } else {
                    self[v::canon_angle] -= kSwingStep;
                    if (!Playing(self[v::wingsopen])) self[v::wingsopen] = b::audio_play_sound(kSwingSound, 1, false);
                }
            }
        }
    }

    b::draw_sprite_ext(kCannonSprite, self[v::image_index], self[v::x], self[v::y] - kCannonRise, 1, 1,
                       self[v::canon_angle], global[g::playercolour][nr], self[v::image_alpha]);
    b::draw_sprite_ext(global[g::carsprite][global[g::playercartype][nr]][0], self[v::image_index], self[v::x],
                       self[v::y], self[v::image_xscale], 1, self[v::image_angle], global[g::playercolour][nr],
                       self[v::image_alpha]);
    return 0;
}
