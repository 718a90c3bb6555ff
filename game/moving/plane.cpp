// The aeroplane: a body hung on an anchor that it flies sideways with it at 5 pixels a thirtieth
// of a second, turning 300 pixels from its start (or, in the wrap-around mode, going out at one
// edge of the room and in at the other) and at a part within 5 pixels of its nose. It carries the
// car and the driver on foot standing on its deck; a backdrop follows it.
#include "moving.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

constexpr int kLoop = 227;
constexpr double kRange = 300;
// The start room and the lobby play no aeroplane loop.
constexpr int kSilentRooms[] = {1, 6};

// A part within 5 pixels ahead of the nose, `side` -1 to the left, 1 to the right.
bool Blocked(Inst& self, int side) {
    Value x = self[v::x], y = self[v::y];
    Value nearEdge = x + 96 * side, farEdge = x + 101 * side;
    Value x1 = side < 0 ? farEdge : nearEdge, x2 = side < 0 ? nearEdge : farEdge;
    return moving::RectHolds(x1, y - 24, x2, y + 24,
                             {o::obj_static_parent, o::obj_dynamic_parent, o::obj_nobuilding_parent,
                              o::obj_checkpoint_parent, o::obj_indestructible_parent});
}

// One step's flight: on along the flags, or, past the range or at a part ahead, turned round
// standing still. Only one direction flies in a step.
void Fly(Inst& self, const Value& d) {
    auto anchor = at(self[v::anchor]);
    const bool ranged = self[v::changedir] != 0;
    if (self[v::left]) {
        if ((anchor[v::phy_position_x] < anchor[v::xstart] - kRange && ranged) || Blocked(self, -1)) {
            self[v::left] = 0;
            self[v::right] = 1;
        } else {
            anchor[v::phy_position_x] -= d;
            self[v::phy_position_x] -= d;
        }
    } else if (self[v::right]) {
        if ((anchor[v::phy_position_x] > anchor[v::xstart] + kRange && ranged) || Blocked(self, 1)) {
            self[v::right] = 0;
            self[v::left] = 1;
        } else {
            anchor[v::phy_position_x] += d;
            self[v::phy_position_x] += d;
        }
    }
}

// What stands on the deck goes along the flags as they are after the flight, also in a step in
// which the plane turned and stood still. A player in a car goes by its wheels.
void Carry(Inst& self, const Value& d) {
    Value wheel = moving::OnDeck(self, o::obj_wheel1);
    if (wheel != -4) moving::CarryAlong(self, wheel, d);
    Value player = moving::OnDeck(self, o::obj_player);
    if (player != -4 && at(player)[v::playerstate] == 0) {
        if (self[v::left]) at(player)[v::phy_position_x] -= d;
        if (self[v::right]) at(player)[v::phy_position_x] += d;
    }
}

void Sound(Inst& self) {
    Value gain = moving::DistanceGain(self[v::emitter], self[v::x], self[v::y], 300, 1000);
    Value room = global[g::room];
    const bool silentRoom = room == kSilentRooms[0] || room == kSilentRooms[1];
    if (!b::audio_is_playing(self[v::plsnd]) && !silentRoom)
        self[v::plsnd] = b::audio_play_sound_on(self[v::emitter], kLoop, true, 1);
    b::audio_sound_gain(self[v::plsnd], gain * 0.3, 0);
}

}  // namespace

TSL_EVENT(obj_plane, PreCreate, 0) { b::event_inherited(); }

// The start delay is drawn right after the generator is seeded by the position, so every peer's
// copy starts at the same time.
TSL_EVENT(obj_plane, Create, 0) {
    b::event_inherited();
    self[v::emitter] = b::audio_emitter_create();
    self[v::changedir] = 1;
    self[v::col] = moving::kWhite;
    self[v::plsnd] = -4;
    self[v::bck] = -4;
    self[v::bck] = b::instance_create_layer(self[v::x], self[v::y], "bg_instances", o::obj_plane_bck);
    TSL_WITH(self[v::bck]) {
        self[v::creator] = other[v::id];
        self[v::col] = at(self[v::creator])[v::col];
    }
    self[v::builder] = -4;
    b::random_set_seed(Value(self[v::x]) + Value(self[v::y]) * 65536);
    self[v::left] = 1;
    self[v::right] = 0;
    self[v::rot] = 0;
    self[v::anchor] = b::instance_create_depth(self[v::x], self[v::y], 100, o::obj_anchor);
    self[v::wheel] = -1;
    self[v::w] = 192;
    self[v::h] = 48;
    auto anchor = at(self[v::anchor]);
    self[v::joint] = b::physics_joint_prismatic_create(self[v::anchor], self[v::id], anchor[v::x], anchor[v::y], 0, -24,
                                                       -24, 0, true, 250, 6, true, false);
    Value speed = global[g::room_speed];
    self[v::alarm][0] = b::choose(speed, speed / 2, speed / 3, speed * 2);
    self[v::go] = 0;
    self[v::cat] = 2;
    self[v::part] = 0;
}

// Level (0) it starts to the left, turned round (180) to the right; any other turn never starts.
TSL_EVENT(obj_plane, Alarm, 0) {
    Value rot = self[v::rot];
    if (rot == 0) {
        self[v::left] = 1;
        self[v::right] = 0;
        self[v::go] = 1;
    }
    if (rot == 180) {
        self[v::left] = 0;
        self[v::right] = 1;
        self[v::go] = 1;
    }
}

// Paused, the plane holds and its loop keeps its last gain; the wrap-around is tried every step.
TSL_EVENT(obj_plane, Step, 0) {
    if (self[v::go] == 1 && !moving::Paused()) {
        Fly(self, moving::PerStep(5));
        Carry(self, moving::PerStep(5));
        Sound(self);
    }
    if (self[v::changedir] == 0) s::scr_plane_swap();
}

TSL_EVENT(obj_plane, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_plane, Destroy, 0) {
    if (global[g::showbackground] && b::instance_exists(self[v::bck])) b::instance_destroy(self[v::bck]);
    if (b::instance_exists(self[v::anchor])) b::instance_destroy(self[v::anchor]);
    if (b::audio_is_playing(self[v::plsnd])) b::audio_stop_sound(self[v::plsnd]);
    utilities::FreeEmitter();
}
TSL_EVENT(obj_plane, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_plane_bck, PreCreate, 0) { b::event_inherited(); }

// A backdrop whose plane went without taking it (the backgrounds off) goes at its next step end.
TSL_EVENT(obj_plane_bck, Step, 2) {
    Value plane = self[v::creator];
    if (!b::instance_exists(plane)) {
        b::instance_destroy();
        return;
    }
    auto p = at(plane);
    self[v::x] = p[v::x];
    self[v::y] = p[v::y];
    if (p[v::rot] == 180) self[v::image_xscale] = -1;
    self[v::col] = p[v::col];
}

TSL_EVENT(obj_plane_bck, Draw, 0) {
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], self[v::image_xscale],
                       self[v::image_yscale], self[v::image_angle], self[v::col], 1);
}

TSL_EVENT(obj_plane_bck, Destroy, 0) {
    if (b::instance_exists(self[v::creator])) b::instance_destroy(self[v::creator]);
}
