// The flipper: a pad without a body that gives a car overlapping its mask a half somersault,
// forwards when unmirrored (`flip` 1) and backwards when mirrored (-1), by setting the car's flip
// fields for the car control to carry out. After each flip it rests for two seconds, drawn red.
#include "moving.h"
#include "utilities/own_emitter.h"

using namespace tsl;

TSL_EVENT(obj_flip, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_flip, Create, 0) {
    b::event_inherited();
    self[v::canflip] = 1;
    self[v::cat] = 2;
    self[v::part] = 3;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::flip] = 1;
    self[v::sndrot] = -4;
    self[v::emitter] = b::audio_emitter_create();
    self[v::lx] = s::sound_listener_xpos(o::obj_player);
    self[v::ly] = s::sound_listener_ypos(o::obj_player);
    self[v::g] = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], self[v::lx], self[v::ly], 300, 1000);
}

// Any player instance on the pad gets the fields, whatever its mode. A `flip` other than 1 or -1
// sounds and rests without turning anyone.
TSL_EVENT(obj_flip, Step, 0) {
    self[v::image_xscale] = self[v::flip] == 1 ? -1 : 1;
    if (self[v::canflip]) {
        if (b::instance_place(self[v::x], self[v::y], o::obj_player) > 0.5) {
            self[v::lx] = s::sound_listener_xpos(o::obj_player);
            self[v::ly] = s::sound_listener_ypos(o::obj_player);
            self[v::g] = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], self[v::lx], self[v::ly],
                                                    300, 1000);
            if (!b::audio_is_playing(self[v::sndrot])) {
                self[v::sndrot] = b::audio_play_sound_on(self[v::emitter], b::choose(237, 238, 239, 240), false, 0.6);
                b::audio_sound_gain(self[v::sndrot], self[v::g], 0);
            }
            auto car = at(b::instance_place(self[v::x], self[v::y], o::obj_player));
            if (self[v::flip] == 1) {
                car[v::flipping] = 1;
                car[v::backflipping] = 0;
                car[v::startrot] = car[v::phy_rotation];
            }
            if (self[v::flip] == -1) {
                car[v::flipping] = 0;
                car[v::backflipping] = 1;
                car[v::startrot] = car[v::phy_rotation];
            }
            self[v::canflip] = 0;
        }
    } else if (self[v::alarm][0] == -1) {
        self[v::alarm][0] = Value(global[g::room_speed]) * 2;
    }
}

TSL_EVENT(obj_flip, Alarm, 0) { self[v::canflip] = 1; }

// Drawn upright whatever its angle, in red while it rests.
TSL_EVENT(obj_flip, Draw, 0) {
    Value colour = self[v::canflip] ? Value(moving::kWhite) : Value(global[g::colour][2]);
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], self[v::image_xscale], 1, 0,
                       colour, 1);
}

// A flip sound still playing is left to end.
TSL_EVENT(obj_flip, Destroy, 0) {
    utilities::FreeEmitter();
}
TSL_EVENT(obj_flip, CleanUp, 0) { utilities::FreeEmitter(); }
