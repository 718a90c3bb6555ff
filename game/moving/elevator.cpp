// The elevator: a shaft the player places and the car it makes, which travels without pause from
// edge to edge of the shaft, up at 4 and down at 5 pixels a thirtieth of a second, carrying what
// stands on it. A local player riding it hears its loop; everywhere else the loop runs silent.
#include "moving.h"
#include "utilities/instance_queries.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

constexpr int kLoop = 247;

// The gain of the car's loop for the nearest local player: heard only by one above the car's
// centre and within its width, near enough; quieter in the build phase.
Value RiderGain(Inst& self) {
    Value factor = moving::Control(v::build) == 1 ? Value(0.4) : Value(1);
    Value p = utilities::NearestLocalPlayer(self[v::x], self[v::y]);
    if (p == -4 || !b::instance_exists(p)) return 0;
    Value px = at(p)[v::x], py = at(p)[v::y];
    if (!(b::distance_to_object(p) < 350)) return 0;
    if (!(py < Value(self[v::y]) - 24)) return 0;
    if (!(b::point_distance(px, py, self[v::x], py) < 100)) return 0;
    return moving::DistanceGain(self[v::emitter], self[v::x], self[v::y], 120, 550) * factor;
}

}  // namespace

TSL_EVENT(obj_elevator_shaft, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_elevator_shaft, Create, 0) {
    self[v::depth] = 300;
    b::event_inherited();
    self[v::elevator] = b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_elevator);
    TSL_WITH(self[v::elevator]) {
        Value half = Value(other[v::sprite_height]) / 2;
        self[v::shaft] = other[v::id];
        self[v::top] = Value(self[v::y]) - half;
        self[v::bottom] = Value(self[v::y]) + half;
    }
    self[v::cat] = 6;
    self[v::part] = 0;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::image_alpha] = 0.4;
}

TSL_EVENT(obj_elevator_shaft, Destroy, 0) {
    if (b::instance_exists(self[v::elevator])) b::instance_destroy(self[v::elevator]);
}

TSL_EVENT(obj_elevator, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_elevator, Create, 0) {
    b::event_inherited();
    self[v::bg_sprite] = -4;
    // A car made without its shaft (a test, an editor) has none to take with it.
    self[v::shaft] = -4;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::top] = self[v::y];
    self[v::bottom] = self[v::y];
    self[v::down] = 0;
    self[v::up] = 1;
    self[v::go] = 0;
    self[v::alarm][0] = global[g::room_speed] / 2;
    self[v::g] = 0;
    self[v::cat] = 6;
    self[v::part] = 0;
    self[v::upsnd] = -4;
    self[v::emitter] = b::audio_emitter_create();
    self[v::phy_bullet] = true;
}

TSL_EVENT(obj_elevator, Alarm, 0) { self[v::go] = 1; }

// The edges are the car's own before it moves; the rising rule goes first, so the step that turns
// the car at the top also takes it down again, and the one that turns it at the bottom only down.
TSL_EVENT(obj_elevator, Step, 0) {
    const bool running = !moving::Paused();
    Value half = Value(self[v::sprite_height]) / 2;
    Value topEdge = Value(self[v::y]) - half, bottomEdge = Value(self[v::y]) + half;
    self[v::g] = RiderGain(self);
    if (self[v::go] == 1) {
        if (self[v::up] == 1 && running) {
            if (topEdge < self[v::top]) {
                self[v::up] = 0;
                self[v::down] = 1;
            }
            self[v::phy_position_y] -= moving::PerStep(4);
            self[v::image_speed] = 1;
        }
        if (self[v::down] == 1 && running) {
            if (bottomEdge > self[v::bottom]) {
                self[v::up] = 1;
                self[v::down] = 0;
            }
            self[v::phy_position_y] += moving::PerStep(5);
            self[v::image_speed] = -1;
        }
    }
    if (!b::audio_is_playing(self[v::upsnd])) self[v::upsnd] = b::audio_play_sound_on(self[v::emitter], kLoop, true, 1);
    b::audio_sound_gain(self[v::upsnd], self[v::g], 0);
}

TSL_EVENT(obj_elevator, Destroy, 0) {
    if (b::instance_exists(self[v::shaft])) b::instance_destroy(self[v::shaft]);
    if (b::audio_is_playing(self[v::upsnd])) b::audio_stop_sound(self[v::upsnd]);
    utilities::FreeEmitter();
}
TSL_EVENT(obj_elevator, CleanUp, 0) { utilities::FreeEmitter(); }
