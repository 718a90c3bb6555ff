// Platforms: the plain blocks, the fake ones a player in the build phase sees through, the sliding
// grey platform that comes back in at the far edge, and the ice platform that grows icicles under itself. Their bodies come with the
// object data; the events only keep the part's bookkeeping, draw and move.
#include "effects/shards.h"
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

void PartValues(double w, double h, double part) {
    self[v::w] = w;
    self[v::h] = h;
    self[v::col] = 16777215;
    self[v::cat] = 0;
    self[v::part] = part;
    self[v::builder] = -4;
    self[v::rot] = 0;
}

void FakeValues(double w, double h, double part) {
    self[v::w] = w;
    self[v::h] = h;
    self[v::col] = 16777215;
    self[v::depth] = 300;
    self[v::cat] = 0;
    self[v::part] = part;
    self[v::builder] = -4;
    self[v::rot] = 0;
}

// A player building next to a fake platform sees through it; in a race it looks solid. It turns
// by its placement rotation and is never painted.
void FakeDraw() {
    Value alpha = 1;
    if (o::obj_control[v::race] != 1 && b::place_meeting(self[v::x], self[v::y], o::obj_player)) alpha = 0.2;
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1, self[v::rot], 16777215,
                       alpha);
}

// What the ice platform's icicles draw, made ready with the platform: the icicle, grown a second
// or more later, and what its hits and its end scatter, glass particles, ice shards and snow.
// First drawn when an icicle grows or breaks off in the middle of a race, a page of them was set
// up in that frame (on a device that keeps pictures, some ten million instructions of decoding).
void PrefetchIciclePictures() {
    for (ObjectId made : {o::obj_icicle, o::obj_ice_debris}) b::sprite_prefetch(b::object_get_sprite(made));
    b::sprite_prefetch(effects::kGlassParticleSprite);
    b::sprite_prefetch(effects::kSnowParticleSprite);
}

}  // namespace

TSL_EVENT(obj_platform_1x1, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_platform_1x1, Create, 0) {
    b::event_inherited();
    PartValues(1, 1, 0);
}

TSL_EVENT(obj_platform_2x1, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_platform_2x1, Create, 0) {
    b::event_inherited();
    PartValues(2, 1, 1);
}

TSL_EVENT(obj_platform_3x1, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_platform_3x1, Create, 0) {
    b::event_inherited();
    PartValues(3, 1, 2);
}

TSL_EVENT(obj_platform_6x1, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_platform_6x1, Create, 0) {
    b::event_inherited();
    self[v::col] = 16777215;
    self[v::cat] = 0;
    self[v::part] = 3;
    self[v::w] = 6;
    self[v::h] = 1;
    self[v::builder] = -4;
    self[v::rot] = 0;
}

TSL_EVENT(obj_platform_6x6, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_platform_6x6, Create, 0) {
    b::event_inherited();
    PartValues(6, 6, 4);
}

TSL_EVENT(obj_platform_3x1_fake, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_platform_3x1_fake, Create, 0) {
    b::event_inherited();
    FakeValues(3, 1, 8);
}
TSL_EVENT(obj_platform_3x1_fake, Draw, 0) { FakeDraw(); }

TSL_EVENT(obj_platform_6x6_fake, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_platform_6x6_fake, Create, 0) {
    b::event_inherited();
    FakeValues(6, 6, 9);
}
TSL_EVENT(obj_platform_6x6_fake, Draw, 0) { FakeDraw(); }

// The sliding platform moves only when a level or another object sets a direction flag.
TSL_EVENT(obj_platform_6x1_R, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_platform_6x1_R, Create, 0) {
    b::event_inherited();
    self[v::col] = 8421504;
    self[v::cat] = 0;
    self[v::part] = 10;
    self[v::w] = 6;
    self[v::h] = 1;
    self[v::anchor] = -4;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::right] = 0;
    self[v::left] = 0;
}

// The body is moved itself, not pushed, so the platform keeps its pace whatever the world does.
TSL_EVENT(obj_platform_6x1_R, Step, 0) {
    if (self[v::right]) {
        self[v::phy_position_x] += 5;
        s::scr_plane_swap();
    }
    if (self[v::left]) {
        self[v::phy_position_x] -= 5;
        s::scr_plane_swap();
    }
}

TSL_EVENT(obj_platform_6x1_R, Draw, 0) {
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], self[v::image_xscale],
                       self[v::image_yscale], self[v::image_angle], self[v::col], 1);
}

// The ice platform picks six hanging spots once; the order it uses them in follows from its
// position alone, so every peer grows the same icicles.
TSL_EVENT(obj_platform_ice, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_platform_ice, Create, 0) {
    b::event_inherited();
    self[v::col] = 16777215;
    self[v::cat] = 0;
    self[v::part] = 7;
    self[v::alarm][0] = global[g::room_speed];
    self[v::w] = 6;
    self[v::h] = 1;
    self[v::flip] = 0;
    Value x = self[v::x];
    self[v::ix_hor][0] = x - b::choose(120, 130, 110);
    self[v::ix_hor][1] = x - b::choose(80, 70, 74);
    self[v::ix_hor][2] = x - b::choose(40, 50, 30);
    self[v::ix_hor][3] = x + b::choose(0, 20, 30, 40);
    self[v::ix_hor][4] = x + b::choose(60, 70, 80);
    self[v::ix_hor][5] = x + b::choose(90, 120, 110);
    self[v::iciclecount] = 0;
    self[v::maxicicles] = 3;
    for (int i = 0; i < 6; ++i) self[v::postaken][i] = 0;
    self[v::builder] = -4;
    self[v::rot] = 0;
    PrefetchIciclePictures();
}

TSL_EVENT(obj_platform_ice, Alarm, 0) {
    Value r = self[v::phy_rotation];
    Value x = self[v::x], y = self[v::y];
    if (r != 0 && r != -180) {
        // On its side the platform hangs one icicle below its centre, and stops.
        self[v::maxicicles] = 1;
        self[v::iciclecount] += 1;
        if (!b::collision_rectangle(x - 24, y + 144, x + 24, y + 196, o::obj_static_parent, 0, 1)) {
            self[v::icicle] = b::instance_create_layer(x, y + 120, "instances", o::obj_icicle);
            at(self[v::icicle])[v::creator] = self[v::id];
        }
        return;
    }
    // A count raised from outside could leave no free spot; the search would never end.
    bool free = false;
    for (int k = 0; k < 6; ++k) free = free || self[v::postaken][k] == 0;
    if (!free) return;
    b::random_set_seed(x + y * 65536);
    Value i = b::irandom(5);
    while (self[v::postaken][i] != 0) i = b::irandom(5);
    self[v::postaken][i] = 1;
    self[v::iciclecount] += 1;
    Value sx = self[v::ix_hor][i];
    // Something solid right below the spot uses it up without an icicle.
    if (!b::collision_rectangle(sx - 12, y + 24, sx + 12, y + 96, o::obj_static_parent, 0, 1)) {
        self[v::icicle] = b::instance_create_layer(sx, y, "instances", o::obj_icicle);
        at(self[v::icicle])[v::creator] = self[v::id];
    }
    if (self[v::iciclecount] < self[v::maxicicles]) self[v::alarm][0] = b::irandom(4) * global[g::room_speed];
}

TSL_EVENT(obj_platform_ice, Step, 0) {
    if (self[v::alarm][0] == -1 && self[v::iciclecount] < self[v::maxicicles])
        self[v::alarm][0] = b::irandom(4) * global[g::room_speed];
}
