// The wheel objects' bodies: a small circle whose mass is fixed, so that its density only decides
// how hard it is to turn. Parked bodies and cars join their wheels to these.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

struct Tyre {
    double radius, density, friction, mass;
};

void Fixture(const Tyre& t) {
    self[v::creator] = -4;
    self[v::fix] = b::physics_fixture_create();
    Value fix = self[v::fix];
    b::physics_fixture_set_circle_shape(fix, t.radius);
    b::physics_fixture_set_density(fix, t.density);
    b::physics_fixture_set_restitution(fix, 0.8);
    b::physics_fixture_set_linear_damping(fix, 0);
    b::physics_fixture_set_angular_damping(fix, 0);
    b::physics_fixture_set_friction(fix, t.friction);
    b::physics_fixture_set_collision_group(fix, 1);
    self[v::myfix] = b::physics_fixture_bind(fix, self[v::id]);
    b::physics_fixture_delete(fix);
    b::physics_mass_properties(t.mass, 0, 0, self[v::phy_inertia]);
}

// Stand-in until the wheels' ground probe is written: a wheel whose car is gone goes too.
void EndStep() {
    if (!b::instance_exists(self[v::creator])) b::instance_destroy();
}

}  // namespace

TSL_EVENT(obj_wheel1, Create, 0) {
    Fixture({12, 0.6, 30, 0.4});
    self[v::col] = 16777215;
    b::event_inherited();
}

TSL_EVENT(obj_wheel_trac, Create, 0) {
    Fixture({19, 0.2, 40, 0.2});
    b::event_inherited();
}

TSL_EVENT(obj_wheel1_flat, Create, 0) {
    Fixture({11, 0.6, 50, 0.4});
    b::event_inherited();
    self[v::flat] = 1;
}

TSL_EVENT(obj_wheel1, Step, 2) { EndStep(); }
TSL_EVENT(obj_wheel_trac, Step, 2) { EndStep(); }
TSL_EVENT(obj_wheel1_flat, Step, 2) { EndStep(); }
