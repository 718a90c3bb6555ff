// The particle controller: the one effect particle system, every shared particle type, the liquid
// settings of the physics world, the hand-driven update of the effects and the liquid drawing.
#include "effects/shards.h"
#include "game_code.h"

using namespace tsl;

namespace {

Value SpriteType(double sprite, bool additive, double lifeMin, double lifeMax, double sizeMin, double sizeMax,
                 const Value& sizeStep, double gravityDirection, const Value& gravity) {
    return s::scr_create_part_type_sprite(sprite, additive, lifeMin, lifeMax, sizeMin, sizeMax, sizeStep,
                                          gravityDirection, gravity);
}

// The five red and five yellow flame types. Each type draws its shrink rate before its lift, so the
// ten differ from each other.
Value RedFlame() {
    Value shrink = b::choose(-0.015, -0.012, -0.01);
    return SpriteType(574, false, 35, 80, 0.6, 1.0, shrink, 90, b::choose(0.14, 0.11, 0.07, 0.09));
}
Value YellowFlame() {
    Value shrink = b::choose(-0.015, -0.012, -0.01);
    return SpriteType(575, false, 50, 150, 0.5, 0.9, shrink, 90, b::choose(0.06, 0.1, 0.08, 0.11));
}
Value EngineFlame(double sprite, double sizeMin, double sizeMax) {
    Value shrink = b::choose(-0.015, -0.012, -0.01);
    return SpriteType(sprite, false, 10, 20, sizeMin, sizeMax, shrink, 270, b::choose(0.2, 0.21, 0.27, 0.29));
}

// The liquids are smaller, lighter and stiffer in winter, and fall slower.
void LiquidSettings() {
    if (global[g::winter]) {
        b::physics_particle_set_radius(3);
        b::physics_particle_set_density(0.3);
        b::physics_particle_set_damping(0.6);
        b::physics_particle_set_gravity_scale(0.3);
    } else {
        b::physics_particle_set_radius(6);
        b::physics_particle_set_density(0.6);
        b::physics_particle_set_damping(0.2);
    }
}

// A type of the directly built kind: falling with gravity towards 270, fading from `alpha1` to
// `alpha2`, slowed by `speedStep` each update.
struct Plain {
    double sizeMin, sizeMax, sizeStep, sizeWiggle;
    double lifeMin, lifeMax;
    double directionMin, directionMax, directionWiggle;
    double speedMin, speedMax, speedStep;
    double gravity;
    double alpha1, alpha2;
};

Value PlainType(const Plain& p) {
    Value t = b::part_type_create();
    b::part_type_size(t, p.sizeMin, p.sizeMax, p.sizeStep, p.sizeWiggle);
    b::part_type_life(t, p.lifeMin, p.lifeMax);
    b::part_type_direction(t, p.directionMin, p.directionMax, 0, p.directionWiggle);
    b::part_type_speed(t, p.speedMin, p.speedMax, p.speedStep, 0);
    b::part_type_gravity(t, p.gravity, 270);
    if (p.alpha1 == p.alpha2) b::part_type_alpha1(t, p.alpha1);
    else b::part_type_alpha2(t, p.alpha1, p.alpha2);
    return t;
}
Value ShapeType(double shape, double colour, const Plain& p) {
    Value t = PlainType(p);
    b::part_type_shape(t, shape);
    b::part_type_colour1(t, colour);
    return t;
}
// A sprite run through its frames once over the particle's life.
Value StretchedType(double sprite, const Plain& p) {
    Value t = PlainType(p);
    b::part_type_sprite(t, sprite, true, true, false);
    return t;
}
Value DebrisBlock(double sprite) {
    Value t = StretchedType(sprite, {1, 1, 0, 0, 15, 125, 180, 360, 3, 1, 4, -0.3, 0.75, 1, 0.4});
    b::part_type_orientation(t, 0, 360, b::choose(1, 2, 5, 9), 1, true);
    return t;
}
Value WaveDrop(const Plain& p) {
    Value t = StretchedType(588, p);
    b::part_type_orientation(t, 90, 90, 0, 0, true);
    return t;
}

constexpr double kWhite = 16777215, kYellow = 65535, kGrey = 8421504;

}  // namespace

TSL_EVENT(obj_ps, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_particle_parent, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_watercollision, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_ps, Create, 0) {
    global[g::ps] = b::part_system_create();
    b::part_system_depth(global[g::ps], -200);
    s::scr_fire_part_init();
    s::scr_snow_part_init();
    // Effects are advanced by alarm 1, below the frame rate; drawing stays automatic.
    b::part_system_automatic_update(global[g::ps], false);
    self[v::alarm][1] = global[g::room_speed] / 30;
    LiquidSettings();
    b::physics_particle_set_max_count(500);
    global[g::gflags] = 128;
    global[g::wflags] = 0;
    global[g::flags] = 128;
    global[g::sflags] = 64;

    b::randomize();
    for (self[v::i] = 0; self[v::i] < 5; ++self[v::i]) {
        Value i = self[v::i];
        global[g::flamered][i] = RedFlame();
        global[g::flameyel][i] = YellowFlame();
    }
    global[g::flameredexpl] = SpriteType(586, false, 5, 35, 0.8, 1.5, -0.04, 0, 0);
    global[g::flameredexplsmall] = SpriteType(586, false, 3, 8, 0.3, 0.7, -0.04, 0, 0);
    global[g::flameyelexpl] = SpriteType(587, false, 15, 55, 0.5, 1.2, -0.06, 0, 0);
    global[g::smoke] = SpriteType(573, false, 15, 45, 0.4, 1.0, 0.01, 90, 0.2);
    global[g::slowsmoke] = SpriteType(573, false, 15, 60, 0.4, 1.0, 0.01, 90, 0.15);
    global[g::smokeexpl] = SpriteType(573, false, 45, 65, 0.4, 1.0, 0.01, 90, 0.2);
    global[g::cloud] = SpriteType(592, false, 15, 25, 0.6, 1.4, 0.01, 0, 0);
    global[g::star] = SpriteType(584, true, 15, 25, 0.2, 0.5, 0.01, 0, 0);
    global[g::star1] = SpriteType(584, true, 15, 25, 0.2, 0.5, 0.01, 0, 0);
    b::part_type_colour1(global[g::star1], global[g::colour][2]);
    global[g::star3] = SpriteType(584, true, 15, 25, 0.1, 0.22, 0.01, 0.25, 0);
    global[g::lightline] = SpriteType(595, true, 15, 25, 0.4, 0.9, 0.01, 0, 0);
    global[g::line] = SpriteType(585, false, 15, 25, 0.5, 1.4, 0.01, 0, 0);

    global[g::magicstar] = ShapeType(k::pt_shape_star, kWhite, {0.05, 0.18, 0, 0, 15, 45, 0, 360, 0, 2, 4, -0.3, 0.3, 1, 0.6});
    global[g::magicstar_xl] = ShapeType(k::pt_shape_star, kWhite, {0.5, 0.9, 0, 0, 15, 45, 0, 360, 0, 2, 4, -0.3, 0.3, 1, 0.6});
    {
        Value t = PlainType({0.5, 1.0, 0, 0, 15, 90, 0, 360, 0, 8, 24, -0.3, 0.9, 1, 0});
        b::part_type_sprite(t, effects::kGlassParticleSprite, true, false, false);
        b::part_type_colour1(t, kWhite);
        global[g::glasparticle] = t;
    }
    global[g::sparkback] = ShapeType(k::pt_shape_pixel, kYellow, {2, 5, 0, 1, 15, 25, 90, 180, 0, 3, 8, -0.3, 0.15, 1, 0.4});
    global[g::sparkfront] = ShapeType(k::pt_shape_pixel, kYellow, {2, 5, 0, 1, 15, 25, 0, 90, 0, 2, 8, -0.3, 0.15, 1, 0.4});
    global[g::espark] = ShapeType(k::pt_shape_smoke, kGrey, {1, 1, -0.05, 1, 35, 125, 0, 360, 3, 8, 16, -0.3, 1.0, 1, 0.4});
    global[g::esparkpix] = StretchedType(596, {3, 3, -0.03, 0, 15, 125, 0, 0, 0, 4, 24, -0.3, 0.75, 1, 0.4});
    global[g::canonspark] = StretchedType(596, {3, 3, -0.03, 0, 15, 125, 0, 0, 0, 4, 24, -0.3, 0.75, 1, 0.4});
    global[g::waterdrop] = StretchedType(604, {1, 1.5, -0.03, 0, 15, 300, 0, 0, 0, 8, 20, -0.6, 0.9, 1, 0.2});
    global[g::waterpixl] = StretchedType(605, {1, 2, -0.03, 0, 25, 150, 0, 0, 0, 10, 20, -0.3, 0.3, 1, 0.2});
    b::part_type_colour1(global[g::waterpixl], kWhite);
    global[g::esparkpixl] = ShapeType(k::pt_shape_pixel, kYellow, {2, 4, -0.03, 0, 25, 65, 0, 360, 3, 8, 22, -0.3, 0.75, 1, 0.4});
    global[g::goodrop] = StretchedType(598, {0.2, 0.4, 0, 0.1, 25, 65, 0, 360, 3, 8, 25, -0.3, 0.6, 0.8, 0.4});
    global[g::snowflake] = StretchedType(597, {2, 4, -0.03, 0, 25, 65, 0, 360, 3, 8, 22, -0.3, 0.15, 1, 0.4});
    global[g::block] = DebrisBlock(601);
    global[g::bblock] = DebrisBlock(602);
    global[g::wavepart1] = WaveDrop({0.1, 1, 0.01, 0, 10, 20, 10, 170, 1, 4, 12, 0, 0.8, 0.7, 0.7});
    global[g::wavepart2] = WaveDrop({0.1, 1, 0.01, 0, 10, 20, 10, 170, 1, 4, 10, 0, 0.8, 0.7, 0.7});
    global[g::wavepart3] = WaveDrop({0.1, 1, 0.01, 0, 10, 20, 10, 170, 1, 4, 10, 0, 1.2, 0.7, 0.7});
    global[g::wavepart4] = WaveDrop({0.1, 1, 0.01, 0, 10, 15, 30, 150, 1, 4, 28, 0, 1.5, 0.7, 0.7});
    global[g::wavepart5] = WaveDrop({0.1, 0.6, 0.01, 0, 10, 25, 85, 95, 1, 4, 28, 0, 1.8, 1, 1});

    global[g::engineflamered] = EngineFlame(574, 0.1, 0.4);
    global[g::engineflameyel] = EngineFlame(575, 0.2, 0.5);
    self[v::alarm][0] = global[g::room_speed] / 3;
}

// Liquid that fell out of the bottom of the room is swept away in one region query.
TSL_EVENT(obj_ps, Alarm, 0) {
    Value w = global[g::room_width], h = global[g::room_height];
    b::physics_particle_delete_region_box(w / 2, h + 1000, w / 2, 1000);
    self[v::alarm][0] = global[g::room_speed] / 3;
}

// The effects advance 20 times a second at a room speed of 60: their lives and speeds count these.
TSL_EVENT(obj_ps, Alarm, 1) {
    b::part_system_update(global[g::ps]);
    self[v::alarm][1] = global[g::room_speed] / 30 * 1.5;
}

// Room start: the liquid settings again, the update clock restarted, and fresh flame types outside
// the lobby, whose menu keeps its burning car's tuned types. The replaced types go, as the
// player's remaking of them does (a flame still in the air takes up the type made in its place):
// kept, each room started added ten for good. Each room has a world of its own, whose particle
// system would hold any number of particles: the cap is set on it too, or the liquids of a match
// room pour without end.
TSL_EVENT(obj_ps, Other, 4) {
    LiquidSettings();
    b::physics_particle_set_max_count(500);
    self[v::alarm][1] = global[g::room_speed] / 30;
    if (global[g::room] == 6) return;
    for (self[v::i] = 0; self[v::i] < 5; ++self[v::i]) {
        Value i = self[v::i];
        b::part_type_destroy(global[g::flamered][i]);
        b::part_type_destroy(global[g::flameyel][i]);
        global[g::flamered][i] = RedFlame();
        global[g::flameyel][i] = YellowFlame();
    }
}

TSL_EVENT(obj_ps, Other, 3) {
    for (self[v::i] = 0; self[v::i] < 5; ++self[v::i]) {
        Value i = self[v::i];
        b::part_type_destroy(global[g::flamered][i]);
        b::part_type_destroy(global[g::flameyel][i]);
    }
    for (GlobalId type : {g::smoke, g::flameredexpl, g::flameyelexpl, g::slowsmoke, g::smokeexpl, g::star, g::star1,
                          g::star3, g::line, g::magicstar, g::magicstar_xl, g::glasparticle, g::espark, g::esparkpix,
                          g::esparkpixl, g::sparkback, g::sparkfront, g::waterdrop, g::waterpixl, g::wavepart2,
                          g::wavepart3, g::wavepart4, g::wavepart5, g::engineflamered, g::engineflameyel, g::block,
                          g::bblock})
        b::part_type_destroy(global[type]);
    b::part_system_destroy(global[g::ps]);
}

// The liquid particles by category, snow under goo under water under oil; the oil's frame is drawn
// anew each frame for all of it together.
TSL_EVENT(obj_ps, Draw, 0) {
    b::randomize();
    Value f = b::choose(0, 1, 2);
    struct Liquid {
        GlobalId mask;
        double sprite;
        int category;
    };
    const Liquid liquids[] = {{g::sflags, effects::kSnowParticleSprite, 4}, {g::gflags, 571, 7}, {g::wflags, 569, 10}};
    for (const Liquid& l : liquids)
        for (int frame = 0; frame < 3; ++frame)
            b::physics_particle_draw(global[l.mask], l.category + frame, l.sprite, frame);
    b::physics_particle_draw(global[g::flags], 1, 567, f);
}
