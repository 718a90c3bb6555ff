// The particle controller.
#include "game_code.h"

using namespace tsl;

namespace {

// The sprite-type recipe of the shared effect types: the sprite animated from a random frame,
// fading to 0.8, turned 45 degrees, drifting in every direction; gravity is half the amount given.
Value SpriteType(double sprite, bool additive, double lifeMin, double lifeMax, double sizeMin, double sizeMax,
                 const Value& sizeStep, double gravityDirection, const Value& gravity) {
    Value type = b::part_type_create();
    b::part_type_sprite(type, sprite, true, false, true);
    b::part_type_alpha2(type, 1, 0.8);
    b::part_type_orientation(type, 45, 45, 0, 0, false);
    b::part_type_direction(type, 0, 360, 2, 0.04);
    b::part_type_speed(type, 0.3, 2, 0.01, 0);
    b::part_type_blend(type, additive);
    b::part_type_gravity(type, gravity / 2, gravityDirection);
    b::part_type_life(type, lifeMin, lifeMax);
    b::part_type_size(type, sizeMin, sizeMax, sizeStep, 0);
    return type;
}

}  // namespace

// Stand-in until the particle controller is written: the effect particle system that room starts
// move on, the red and yellow flame types and the smoke type (what the title scene's burning car
// emits). The other types, the hand-driven updates and the liquid settings come with the real
// event; until then the system updates itself.
TSL_EVENT(obj_ps, Create, 0) {
    global[g::ps] = b::part_system_create();
    b::part_system_depth(global[g::ps], -200);
    b::randomize();
    for (int i = 0; i < 5; ++i) {
        // The shrink rate is chosen before the lift, for each type.
        Value shrink = b::choose(-0.015, -0.012, -0.01);
        global[g::flamered][i] = SpriteType(574, false, 35, 80, 0.6, 1.0, shrink, 90, b::choose(0.14, 0.11, 0.07, 0.09));
        shrink = b::choose(-0.015, -0.012, -0.01);
        global[g::flameyel][i] = SpriteType(575, false, 50, 150, 0.5, 0.9, shrink, 90, b::choose(0.06, 0.1, 0.08, 0.11));
    }
    global[g::smoke] = SpriteType(573, false, 15, 45, 0.4, 1.0, 0.01, 90, 0.2);
}
