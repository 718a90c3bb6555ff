// A player instance becoming a car: its state, its hull, its wheels on their sprung joints and the
// sensors that ride on it.
#include <cmath>

#include "build/copter_rotor.h"
#include "cars/car_pictures.h"
#include "cars/tank_tracks.h"
#include "effects/blast.h"
#include "game_code.h"

using namespace tsl;

namespace {

struct Point {
    double x, y;
};

// Hull outlines in the car sprite's pixels, clockwise on screen.
constexpr Point kStandardHull[] = {{76, 48}, {108, 48}, {144, 64}, {144, 84}, {48, 84}, {48, 64}};
// The tank's hull stops short of its track wheels at either end, its ends upright: a wheel meets a
// slope or a face before the hull does and climbs it, and two tanks meet end to end and push. A
// hull reaching past the wheels set down on its corners in the arenas' dips and held the tank there
// with its wheels turning in the air; one with sloped ends was a ramp the other tank drove up.
constexpr Point kTankHull[] = {{76, 48}, {108, 48}, {136, 56}, {136, 84}, {56, 84}, {56, 56}};
constexpr Point kModel8Front[] = {{64, 32}, {80, 32}, {88, 48}, {48, 64}};
constexpr Point kModel8Rear[] = {{88, 48}, {128, 48}, {128, 72}, {88, 72}};

// Binds one hull polygon to self and records the fixture, so that a later set-up can take every
// part of this hull off again (the second standard hull of model 99 and model 8's second part are
// not the one the set-up keeps).
template <size_t N>
Value BindHull(Inst& self, const Point (&points)[N], double density, double angularDamping) {
    Value xo = b::sprite_get_xoffset(self[v::sprite_index]);
    Value yo = b::sprite_get_yoffset(self[v::sprite_index]);
    self[v::fix] = b::physics_fixture_create();
    b::physics_fixture_set_polygon_shape(self[v::fix]);
    for (const Point& p : points) b::physics_fixture_add_point(self[v::fix], p.x - xo, p.y - yo);
    b::physics_fixture_set_density(self[v::fix], density);
    b::physics_fixture_set_restitution(self[v::fix], 0.5);
    b::physics_fixture_set_collision_group(self[v::fix], 1);
    b::physics_fixture_set_angular_damping(self[v::fix], angularDamping);
    b::physics_fixture_set_friction(self[v::fix], 0.1);
    Value bound = b::physics_fixture_bind(self[v::fix], self[v::id]);
    b::physics_fixture_delete(self[v::fix]);
    Value count = self[v::carfixtures];
    self[v::carfixtures][count.Length()] = bound;
    return bound;
}

// Mass and centre are the same for every model; the polygon's own inertia stays.
void SetCarMass(Inst& self) { b::physics_mass_properties(1.9, 0, 8, self[v::phy_inertia]); }

// Takes the earlier car's companions and hull parts away, so that a car set up again carries one
// roof sensor, one front/rear sensor, one pointer and one hull.
void ClearEarlierCar(Inst& self) {
    for (const char* name : {"roofcol", "frcol", "c_pointer"}) {
        if (!b::variable_instance_exists(self[v::id], name)) continue;
        Value companion = b::variable_instance_get(self[v::id], name);
        if (b::instance_exists(companion)) b::instance_destroy(companion);
    }
    if (b::variable_instance_exists(self[v::id], "carfixtures")) {
        Value fixtures = self[v::carfixtures];
        for (int i = 0; i < fixtures.Length(); ++i)
            if (fixtures.Peek(i) != self[v::myfixture]) b::physics_remove_fixture(self[v::id], fixtures.Peek(i));
    }
    self[v::carfixtures] = Value::Array();
}

}  // namespace

TSL_SCRIPT(init_car_physics) {
    if (args[0] == 8) {
        self[v::myfix] = BindHull(self, kModel8Front, 0.9, 28);
        self[v::myfix1] = BindHull(self, kModel8Rear, 1, 28);
    } else {
        self[v::myfix] = BindHull(self, args[0] == 99 ? kTankHull : kStandardHull, 0.7, 15);
        if (args[0] == 99) self[v::myfix] = BindHull(self, kTankHull, 0.7, 15);
    }
    SetCarMass(self);
    return self[v::myfix];
}

namespace {

struct WheelPlace {
    double length, angle;
};

// Makes one wheel of the car at its place, with the car's joint to it.
Value MakeWheel(Inst& self, ObjectId object, WheelPlace place, VarId jointVar) {
    Value wx = self[v::x] + b::lengthdir_x(place.length, self[v::image_angle] + place.angle);
    Value wy = self[v::y] + b::lengthdir_y(place.length, self[v::image_angle] + place.angle);
    Value wheel = b::instance_create_depth(wx, wy, 250, object);
    Value car = self[v::id], pad = self[v::pad], fire = self[v::fire];
    TSL_WITH(wheel) {
        self[v::creator] = car;
        self[v::dummy] = 0;
        self[v::pad] = pad;
        self[v::fire] = fire;
    }
    self[jointVar] = b::physics_joint_wheel_create(car, wheel, wx, wy, 0, 1, 1, 200, 0, self[v::freq],
                                                   self[v::damp], 0);
    return wheel;
}

}  // namespace

TSL_SCRIPT(create_wheels) {
    Value model = args[0];
    self[v::freq] = args[1];
    self[v::damp] = args[2];
    if (b::instance_exists(self[v::wheel])) b::instance_destroy(self[v::wheel]);
    if (b::instance_exists(self[v::wheel2])) b::instance_destroy(self[v::wheel2]);

    WheelPlace first{32, 210}, second{32, 330};
    ObjectId firstObject = self[v::flat1] == 0 ? o::obj_wheel1 : o::obj_wheel1_flat;
    ObjectId secondObject = self[v::flat2] == 0 ? o::obj_wheel1 : o::obj_wheel1_flat;
    if (model == 0) {
        first = {30, 212};
        second = {30, 328};
    } else if (model == 99) {
        // The track wheels, at either end below the hull.
        const double length = std::hypot(cars::kTankWheelAhead, cars::kTankWheelBelow);
        const double below = std::atan2(cars::kTankWheelBelow, cars::kTankWheelAhead) * 180 / M_PI;
        first = {length, 180 + below};
        second = {length, 360 - below};
    } else if (model == 8) {
        // The traction wheel is always `wheel`; any facing but -1 takes the mirrored layout.
        firstObject = o::obj_wheel_trac;
        secondObject = o::obj_wheel1;
        if (self[v::flipx] == -1) {
            first = {28, 200};
        } else {
            first = {28, 340};
            second = {32, 210};
        }
    }
    self[v::wheel] = MakeWheel(self, firstObject, first, v::wheeljoint1);
    self[v::wheel2] = MakeWheel(self, secondObject, second, v::wheeljoint2);
    if (model == 99) cars::Tank_MakeTrackWheels(self);
    return 0;
}

void cars::PrefetchCarPictures(const Value& model) {
    for (int stage = 0; stage < 7; ++stage) b::sprite_prefetch(global[g::carsprite][model][stage]);
    for (int sprite : effects::kCarFlameSprites) b::sprite_prefetch(sprite);
    for (ObjectId made : {o::obj_carexplosion, o::obj_burnwheel, o::obj_burnwheeltrac})
        b::sprite_prefetch(b::object_get_sprite(made));
    for (int sprite : effects::kBlastParticleSprites) b::sprite_prefetch(sprite);
    b::sprite_prefetch(effects::kDebrisParticleSprite);
    if (build::Rotor rotor = build::RotorOf(model); rotor.sprite >= 0) b::sprite_prefetch(rotor.sprite);
}

TSL_SCRIPT(scr_init_car) {
    self[v::flipping] = 0;
    self[v::backflipping] = 0;
    self[v::startrot] = 0;
    self[v::flying] = 1;
    self[v::sprite_index] = global[g::carsprite][self[v::cartype]][0];
    self[v::mask_index] = global[g::carmask][self[v::cartype]];
    cars::PrefetchCarPictures(self[v::cartype]);
    self[v::tempcartype] = 0;
    self[v::turnend] = 0;
    self[v::expl] = -4;
    self[v::playerstate] = 1;
    self[v::showinfo] = 1;
    self[v::info] = 0;
    self[v::col] = 0;
    if (self[v::alarm][2] == -1) self[v::alarm][2] = global[g::room_speed] * 2.5;
    self[v::endturn] = -1;
    for (VarId var : {v::braking, v::timeset, v::anglecounting, v::degrees, v::angle, v::angle_prev, v::flytimer,
                      v::flyscore1, v::flyscore2, v::spdtimer, v::spdscore, v::tightscore1, v::tightscore2,
                      v::spring, v::cloudtimer, v::cloudjumping, v::bounces, v::airarmed})
        self[var] = 0;
    self[v::canstuck] = 1;
    self[v::trackface] = 0;
    self[v::trackbelly] = 0;
    self[v::trackcrawl] = 0;
    self[v::closecall] = 0;
    self[v::carangle] = 0;
    self[v::flipperdeflip] = 1;
    self[v::flipx] = -1;
    self[v::reverse] = -1;
    for (VarId var : {v::ballhitcount, v::fishhits, v::undergoo, v::goocheck, v::firestart, v::flat1, v::flat2,
                      v::wheelcontact1, v::wheelcontact2, v::land, v::glassland})
        self[var] = 0;

    ClearEarlierCar(self);
    b::physics_remove_fixture(self[v::id], self[v::myfixture]);
    self[v::myfixture] = s::init_car_physics(self[v::cartype]);
    s::create_wheels(self[v::cartype], 25, 0.9);

    if (s::check_partyroom()) {
        self[v::drawpoints] = 0;
        self[v::alarm][2] = global[g::room_speed] * 6;
        self[v::showinfo] = -1;
    } else {
        self[v::drawpoints] = 1;
    }
    Value car = self[v::id];
    if (global[g::checkpointer] && global[g::room] == global[g::gameroom]) {
        self[v::c_pointer] = b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_pointer_cp);
        at(self[v::c_pointer])[v::creator] = car;
    } else {
        self[v::c_pointer] = -4;
    }
    self[v::roofcol] = b::instance_create_layer(self[v::x], self[v::y], "bg_instances", o::obj_roofcol);
    at(self[v::roofcol])[v::creator] = car;
    self[v::frcol] = b::instance_create_layer(self[v::x], self[v::y], "bg_instances", o::obj_frontrearcol);
    at(self[v::frcol])[v::creator] = car;

    self[v::actiontimer] = global[g::room_speed] * 3;
    self[v::upsidedown] = 0;
    for (VarId var : {v::boring, v::hanging_tight, v::still_hanging_tight, v::walljumpcount, v::wjumpscore1,
                      v::wjumpscore2, v::gymtrick, v::fly1trick, v::fly2trick, v::spdtrick, v::wjumptrick1,
                      v::wjumptrick2, v::firetrick, v::cloudtrick, v::frogtrick, v::splittrick, v::balltrick,
                      v::fishtrick, v::backuptrick, v::tpts})
        self[var] = 0;
    for (VarId var : {v::flatsnd, v::station, v::drive1, v::brake, v::brake1, v::bang, v::bang2, v::cpsound, v::goosnd,
                      v::jumpsound, v::apsound})
        self[var] = -4;
    self[v::pitch] = 1;
    for (VarId var : {v::drivegain, v::started, v::bangsound, v::sound_ah}) self[var] = 0;
    self[v::fwd] = 1;
    self[v::bwd] = 0;
    self[v::jump] = 0;
    self[v::tank] = 0;
    self[v::tankcanon] = -4;
    self[v::tankmagic] = 0;
    if (global[g::tankgame]) {
        self[v::tank] = 1;
        self[v::tempcartype] = 99;
    }
    self[v::swap] = 0;
    self[v::canonrot] = 90;
    self[v::loosecanon] = 0;
    return 0;
}
