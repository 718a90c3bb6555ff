// A player instance made the build-phase helicopter: its look, its state, and the kinematic box
// it flies as.
#include "game_code.h"

using namespace tsl;

namespace {

const int kCopterMask = 6;
const int kCollisionGroup = 3;

// The box covers the same pixels of the car's picture whatever the picture's origin.
const int kBox[4][2] = {{48, 72}, {144, 72}, {144, 96}, {48, 96}};

// Takes off every fixture an earlier form of the player left on the body. The player set-up
// forgets the form's binding (it resets `myfixture` before this set-up reads it), so removing
// only `myfixture` would leave a car's hulls or a driver's figure on the helicopter, which would
// then collide as that shape too. The car keeps its hulls in `carfixtures`; the driver's figure,
// and an earlier helicopter's box, are the form's `myfix`.
void RemoveEarlierFixtures(Inst& self) {
    Value id = self[v::id];
    b::physics_remove_fixture(id, self[v::myfixture]);
    if (b::variable_instance_exists(id, "myfix")) b::physics_remove_fixture(id, self[v::myfix]);
    if (b::variable_instance_exists(id, "carfixtures")) {
        Value fixtures = self[v::carfixtures];
        if (is_array(fixtures))
            for (int i = 0; i < fixtures.Length(); ++i) b::physics_remove_fixture(id, fixtures.Peek(i));
        self[v::carfixtures] = Value::Array();
    }
}

// The car's wheels go with the car. The player set-up has already forgotten them (`wheel` and
// `wheel2` are reset before this set-up looks), and a wheel only goes by itself once its car is
// gone, so left alone they would hang jointed under the helicopter; they are found by their car.
void DestroyCarWheels(const Value& car) {
    using target::self;
    TSL_WITH(o::obj_wheel_parent) {
        if (self[v::creator] == car) b::instance_destroy();
    }
}

}  // namespace

TSL_SCRIPT(scr_init_copter) {
    self[v::sprite_index] = global[g::carsprite][global[g::playercartype][self[v::playernr]]][0];
    self[v::mask_index] = kCopterMask;
    self[v::playerstate] = 2;
    self[v::shop] = 0;
    b::randomize();
    self[v::img] = b::choose(0, 1, 2);
    self[v::starttime] = global[g::buildtime];
    self[v::s_up] = 0;
    for (VarId sound : {v::coptersound, v::coptersound_m, v::coptersound_ww, v::coptersound_ws, v::coptersound_wm})
        self[sound] = -4;
    self[v::iamready] = 0;
    if (global[g::tankgame]) {
        self[v::wingsopen] = -4;
        self[v::wingseject] = -4;
        self[v::wingsclose] = -4;
        self[v::heli_start] = 1;
        self[v::heli_end] = 0;
        self[v::canon_inplace] = 0;
        self[v::canon_back] = 0;
        self[v::canon_angle] = 0;
        self[v::img] = 4;
        self[v::tankready] = 0;
    }
    if (b::instance_exists(self[v::wheel])) b::instance_destroy(self[v::wheel]);
    if (b::instance_exists(self[v::wheel2])) b::instance_destroy(self[v::wheel2]);
    DestroyCarWheels(self[v::id]);
    RemoveEarlierFixtures(self);
    self[v::myfixture] = s::init_copter_physics();
    b::physics_mass_properties(self[v::phy_mass], 0, 0, self[v::phy_inertia]);
    if (s::check_partyroom()) self[v::alarm][2] = global[g::room_speed] * 6;
    if (global[g::shoppointer]) {
        self[v::s_pointer] = b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_pointer_shop);
        at(self[v::s_pointer])[v::creator] = self[v::id];
    }
    return 0;
}

TSL_SCRIPT(init_copter_physics) {
    Value sprite = self[v::sprite_index];
    Value ox = b::sprite_get_xoffset(sprite), oy = b::sprite_get_yoffset(sprite);
    self[v::fix] = b::physics_fixture_create();
    Value fix = self[v::fix];
    b::physics_fixture_set_polygon_shape(fix);
    for (const auto& p : kBox) b::physics_fixture_add_point(fix, p[0] - ox, p[1] - oy);
    b::physics_fixture_set_density(fix, 0);
    b::physics_fixture_set_restitution(fix, 0.1);
    b::physics_fixture_set_collision_group(fix, kCollisionGroup);
    b::physics_fixture_set_linear_damping(fix, 0.1);
    b::physics_fixture_set_angular_damping(fix, 0.1);
    b::physics_fixture_set_friction(fix, 0.2);
    b::physics_fixture_set_kinematic(fix);
    self[v::myfix] = b::physics_fixture_bind(fix, self[v::id]);
    b::physics_fixture_delete(fix);
    self[v::phy_active] = true;
    self[v::phy_fixed_rotation] = false;
    return self[v::myfix];
}
