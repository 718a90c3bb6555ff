// The start funnel: a static frame over the start of a joint start that gathers the falling cars
// and lets them out through a 144-pixel opening in the middle of its floor. It only stays where
// all players start at once, and in the level editor.
#include <vector>

#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

struct Pt {
    double x, y;
};

// Right floor slope, right wall, roof, left floor slope, left wall; points around the sprite's
// centre, clockwise on screen.
constexpr int kRightFloor = 0, kLeftFloor = 3;
const std::vector<Pt> kFunnel[5] = {
    {{120, 168}, {216, 72}, {264, 48}, {312, 264}, {72, 264}},
    {{312, 264}, {264, 48}, {264, -216}, {312, -264}},
    {{312, -264}, {264, -216}, {-264, -216}, {-312, -264}},
    {{-264, 48}, {-216, 72}, {-120, 168}, {-72, 264}, {-312, 264}},
    {{-312, -264}, {-264, -216}, {-264, 48}, {-312, 264}},
};

}  // namespace

TSL_EVENT(obj_startfunnel, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_startfunnel, Create, 0) {
    if (global[g::scrivlet_ani] == 0) self[v::image_speed] = 0;
    self[v::mystart] = -4;
    self[v::part] = 6;
    self[v::cat] = 7;
    self[v::rot] = 0;
    self[v::flip] = 0;
    // The fixtures below still bind; they leave the room with the removed funnel.
    if (global[g::gamemode] != "alltogether" && !static_cast<bool>(global[g::leveledit])) b::instance_destroy();
    // The polygons are given around the sprite's centre, wherever the sprite's origin lies.
    Value xoff = self[v::sprite_width] / 2 - self[v::sprite_xoffset];
    Value yoff = self[v::sprite_height] / 2 - self[v::sprite_yoffset];
    Value fixtures[5];
    for (int i = 0; i < 5; ++i) {
        fixtures[i] = b::physics_fixture_create();
        b::physics_fixture_set_polygon_shape(fixtures[i]);
        for (const Pt& p : kFunnel[i]) b::physics_fixture_add_point(fixtures[i], p.x, p.y);
    }
    for (int i = 0; i < 5; ++i) {
        b::physics_fixture_set_density(fixtures[i], 0);
        // The floor gives a tyre no grip: a car that lands on a slope with its wheels held slides
        // to the opening instead of staying where it lies.
        b::physics_fixture_set_friction(fixtures[i], i == kRightFloor || i == kLeftFloor ? 0 : 0.2);
        b::physics_fixture_set_linear_damping(fixtures[i], 0.1);
        b::physics_fixture_set_angular_damping(fixtures[i], 0.1);
        b::physics_fixture_set_restitution(fixtures[i], 0.1);
        b::physics_fixture_set_collision_group(fixtures[i], 1);
        b::physics_fixture_bind_ext(fixtures[i], self[v::id], -xoff, -yoff);
        b::physics_fixture_delete(fixtures[i]);
    }
}

// In the editor a funnel takes the start-position platform it was made for with it.
TSL_EVENT(obj_startfunnel, Destroy, 0) {
    if (global[g::leveledit] && self[v::mystart] != -4 && b::instance_exists(self[v::mystart]))
        b::instance_destroy(self[v::mystart]);
}

TSL_EVENT(obj_startfunnel, Draw, 0) { b::draw_self(); }
