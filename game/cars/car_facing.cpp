// Turning a car around: the turning peer swaps the flat tyres to the other side and has every peer
// rebuild the car for the new facing; model 8, the one car whose hull is not symmetric enough to
// share, gets its hull mirrored.
#include <cmath>

#include "game_code.h"

using namespace tsl;

namespace {

struct Point {
    double x, y;
};

// Model 8's hull in the car sprite's pixels, clockwise on screen. The mirrored rows are the first
// ones reflected about sprite column 96 with their order reversed, which keeps the winding.
constexpr Point kFacingLeftFront[] = {{64, 32}, {80, 32}, {88, 48}, {48, 64}};
constexpr Point kFacingLeftRear[] = {{88, 48}, {128, 48}, {128, 72}, {88, 72}};
constexpr Point kFacingRightFront[] = {{104, 48}, {112, 32}, {128, 32}, {144, 64}};
constexpr Point kFacingRightRear[] = {{64, 48}, {104, 48}, {104, 72}, {64, 72}};

template <size_t N>
Value BindPart(Inst& self, const Point (&points)[N], const Value& xo, const Value& yo) {
    self[v::fix] = b::physics_fixture_create();
    b::physics_fixture_set_polygon_shape(self[v::fix]);
    for (const Point& p : points) b::physics_fixture_add_point(self[v::fix], p.x - xo, p.y - yo);
    b::physics_fixture_set_density(self[v::fix], 0.7);
    b::physics_fixture_set_restitution(self[v::fix], 0.5);
    b::physics_fixture_set_collision_group(self[v::fix], 1);
    b::physics_fixture_set_angular_damping(self[v::fix], 28);
    b::physics_fixture_set_friction(self[v::fix], 0.1);
    Value bound = b::physics_fixture_bind(self[v::fix], self[v::id]);
    b::physics_fixture_delete(self[v::fix]);
    return bound;
}

// The set-up's record of the hull parts it bound, with the rebuilt parts in place of the removed
// ones, so that a later set-up takes the parts this body carries now.
void RecordRebuild(Inst& self, const Value& oldFront, const Value& oldRear) {
    Value front = self[v::myfix], rear = self[v::myfix1];
    if (self[v::myfixture] == oldFront) self[v::myfixture] = front;
    if (!b::variable_instance_exists(self[v::id], "carfixtures")) return;
    Value record = self[v::carfixtures];
    Value kept = Value::Array();
    for (int i = 0; i < record.Length(); ++i)
        if (record.Peek(i) != oldFront && record.Peek(i) != oldRear) kept[kept.Length()] = record.Peek(i);
    kept[kept.Length()] = front;
    kept[kept.Length()] = rear;
    self[v::carfixtures] = kept;
}

bool IsNumber(const Value& n) { return is_real(n) || is_int32(n) || is_int64(n) || is_bool(n); }
bool IsFlag(const Value& n) { return IsNumber(n) && (n.Real() == 0 || n.Real() == 1); }

}  // namespace

TSL_SCRIPT(xflip_car_physics) {
    if (self[v::playerstate] != 1) return 0;
    Value xo = b::sprite_get_xoffset(self[v::sprite_index]);
    Value yo = b::sprite_get_yoffset(self[v::sprite_index]);
    // Every other model keeps the one hull the set-up built; it is not mirrored.
    if (args[0] != 8) return 0;
    Value facing = self[v::flipx];
    if (facing == -1 || facing == 1) {
        // A car set up as another model never had a second part.
        Value oldFront = self[v::myfix];
        Value oldRear = b::variable_instance_exists(self[v::id], "myfix1") ? Value(self[v::myfix1]) : Value(-1);
        b::physics_remove_fixture(self[v::id], oldFront);
        b::physics_remove_fixture(self[v::id], oldRear);
        bool left = facing == -1;
        self[v::myfix] = left ? BindPart(self, kFacingLeftFront, xo, yo) : BindPart(self, kFacingRightFront, xo, yo);
        self[v::myfix1] = left ? BindPart(self, kFacingLeftRear, xo, yo) : BindPart(self, kFacingRightRear, xo, yo);
        RecordRebuild(self, oldFront, oldRear);
    }
    // Freeing the rotation recomputes the mass from the densities, so it goes first: the car
    // always ends with 1.9 kg at (0, 8), also when its rotation was held.
    self[v::phy_fixed_rotation] = false;
    b::physics_mass_properties(1.9, 0, 8, self[v::phy_inertia]);
    self[v::phy_active] = true;
    return self[v::myfix];
}

// Called after the caller has set the new facing: the flat tyre moves to the wheel now on its side.
TSL_SCRIPT(scr_flip_car) {
    Value flat1 = self[v::flat1];
    self[v::flat1] = self[v::flat2];
    self[v::flat2] = flat1;
    s::rpc_call(self[v::playernr], self[v::flipx], self[v::flat1], self[v::flat2], si::__lf_scr_flip_car_flip_wheels);
    return 0;
}

// Every peer builds the owner's car for the new facing, with the world held still so that no step
// sees the car without its hull or wheels.
TSL_SCRIPT(__lf_scr_flip_car_flip_wheels) {
    if (args.Count() != 4 || !IsNumber(args[0]) || !IsNumber(args[1]) || !std::isfinite(args[1].Real()) ||
        !IsFlag(args[2]) || !IsFlag(args[3])) {
        s::rpc_warn("__lf_scr_flip_car_flip_wheels: ignored a call that is not a player, a facing and two tyre flags");
        return 0;
    }
    Value car = s::rpc_player(args[0]);
    TSL_WITH(car) {
        // A call that arrives after the player left the car would hang wheels on the driver.
        if (self[v::playerstate] != 1) break;
        self[v::flipx] = args[1];
        self[v::flat1] = args[2];
        self[v::flat2] = args[3];
        b::physics_pause_enable(true);
        s::xflip_car_physics(self[v::cartype]);
        if (b::instance_exists(self[v::wheel])) b::instance_destroy(self[v::wheel]);
        if (b::instance_exists(self[v::wheel2])) b::instance_destroy(self[v::wheel2]);
        s::create_wheels(self[v::cartype], 25, 0.9);
        b::physics_pause_enable(false);
    }
    return 0;
}
