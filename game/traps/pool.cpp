// The pool: a basin between two static walls, with its water in front, a fish jumping out of it,
// temporary water poured in and a mask companion. Its fish comes back two seconds after it was
// knocked out or lost, ordered by the machine of the player whose turn it is through
// `__lf_obj_pool_alarm0_`, so that every peer makes the same fish with the same number. A
// player's pool rests for its builder in the modes where players take turns.
#include <cmath>

#include "players/physics_room.h"
#include "traps.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kJumpPath = 5, kIdleLook = 333;
constexpr double kFishDepth = 400, kFirstFishX = -180, kFishX = -200, kFishY = -800;

// A wall of the basin, as a box between two corners in the sprite's pixels.
Value Wall(double left, double top, double right, double bottom) {
    Value xo = self[v::xo], yo = self[v::yo];
    Value fix = b::physics_fixture_create();
    self[v::fix] = fix;
    b::physics_fixture_set_polygon_shape(fix);
    b::physics_fixture_add_point(fix, left - xo, top - yo);
    b::physics_fixture_add_point(fix, right - xo, top - yo);
    b::physics_fixture_add_point(fix, right - xo, bottom - yo);
    b::physics_fixture_add_point(fix, left - xo, bottom - yo);
    b::physics_fixture_set_density(fix, 0);
    b::physics_fixture_set_restitution(fix, 0.1);
    b::physics_fixture_set_collision_group(fix, 1);
    b::physics_fixture_set_angular_damping(fix, 0.1);
    b::physics_fixture_set_friction(fix, 0.1);
    Value bound = b::physics_fixture_bind(fix, self[v::id]);
    b::physics_fixture_delete(fix);
    return bound;
}

Value MakeFish(double dx, const Value& index, bool numbered) {
    Value pool = self[v::id];
    Value fish = b::instance_create_depth(self[v::x] + dx + self[v::surfxstart], self[v::y] + kFishY + self[v::surfystart],
                                          kFishDepth, o::obj_fish);
    at(fish)[v::creator] = pool;
    if (numbered) at(fish)[v::index] = index;
    return fish;
}

bool Finite(const Value& a) {
    if (is_int32(a) || is_int64(a) || is_bool(a)) return true;
    return is_real(a) && std::isfinite(a.Real());
}

}  // namespace

TSL_EVENT(obj_pool, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_pool, Create, 0) {
    Value x = self[v::x], y = self[v::y], pool = self[v::id];
    self[v::mymask] = b::instance_create_layer(x, y, "instances", o::obj_pool_mask);
    self[v::mywater] = b::instance_create_layer(x, y, "foreground", o::obj_poolwater);
    at(self[v::mywater])[v::creator] = pool;
    // The poured water is the pool's own: a saved level leaves it out, the pool pours it anew.
    const int pours = Value(global[g::winter]) ? 2 : 7;
    for (int k = 0; k < pours; ++k) {
        Value water = b::instance_create_layer(x, y, "instances", o::obj_particle_temp_water);
        at(water)[v::recreate] = 0;
    }
    self[v::surfxstart] = b::path_get_x(kJumpPath, 0);
    self[v::surfystart] = b::path_get_y(kJumpPath, 0);
    self[v::pathkill] = 0;
    self[v::fish] = MakeFish(kFirstFishX, 0, false);
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::idle] = 0;
    self[v::cat] = 3;
    self[v::part] = 6;
    self[v::index] = 0;
    self[v::col] = 16777215;
    self[v::xo] = b::sprite_get_xoffset(self[v::sprite_index]);
    self[v::yo] = b::sprite_get_yoffset(self[v::sprite_index]);
    self[v::myfix] = Wall(51, 48, 96, 192);
    self[v::myfix1] = Wall(288, 48, 336, 192);
}

TSL_EVENT(obj_pool, Step, 0) {
    Value fish = self[v::fish];
    if (b::instance_exists(fish)) at(fish)[v::builder] = self[v::builder];
    if (b::instance_exists(self[v::mywater])) at(self[v::mywater])[v::builder] = self[v::builder];
    const Value twoSeconds = global[g::room_speed] * 2;
    if (self[v::pathkill] == 1 && self[v::idle] == 0 && global[g::pause] == 0 && traps::Stopped(self[v::alarm][0]))
        self[v::alarm][0] = twoSeconds;
    if (traps::Building()) {
        self[v::idle] = 1;
    } else if (traps::Racing() && self[v::builder] >= 0 && traps::SparingMode() && traps::BuilderPresent()) {
        self[v::idle] = 1;
        if (b::instance_exists(fish)) TSL_WITH(fish) { b::instance_destroy(); }
        self[v::sprite_index] = kIdleLook;
    } else {
        self[v::idle] = 0;
        if (!b::instance_exists(self[v::fish]) && self[v::pathkill] == 0 && traps::Stopped(self[v::alarm][0]))
            self[v::alarm][0] = twoSeconds;
    }
    self[v::cat] = 3;
    self[v::part] = 6;
}

// The order for the next fish, from the machine of the player whose turn it is.
TSL_EVENT(obj_pool, Alarm, 0) {
    if (!s::player_is_current()) return;
    self[v::index] += 1;
    s::rpc_call(self[v::xstart], self[v::ystart], self[v::index], si::__lf_obj_pool_alarm0_);
}

TSL_EVENT(obj_pool, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_pool, Destroy, 0) {
    Value fish = self[v::fish];
    if (b::instance_exists(fish)) {
        TSL_WITH(fish) {
            self[v::pathkill] = 1;
            b::path_end();
        }
    }
    for (VarId piece : {VarId(v::mymask), VarId(v::mywater)}) {
        Value id = self[piece];
        if (b::instance_exists(id)) TSL_WITH(id) { b::instance_destroy(); }
    }
}

TSL_EVENT(obj_pool_mask, PreCreate, 0) { b::event_inherited(); }

// (x start, y start, index): the pool at that start makes its next fish, of that number.
TSL_SCRIPT(__lf_obj_pool_alarm0_) {
    const char* body = "__lf_obj_pool_alarm0_";
    bool ok = args.Count() >= 3 && Finite(args.Peek(0)) && Finite(args.Peek(1)) && Finite(args.Peek(2));
    if (ok) {
        const double index = args.Peek(2).Real();
        ok = std::trunc(index) == index && std::abs(index) < 1e15;
    }
    if (!ok) {
        s::rpc_warn(Value(body) + ": ignored a call whose start is not two finite numbers and number whole");
        return 0;
    }
    if (!Players_RoomHasPhysics()) {
        s::rpc_warn(Value(body) + ": ignored a call in a room without a physics world");
        return 0;
    }
    Value pool = s::instance_find_start(o::obj_pool, args[0], args[1]);
    Value index = args[2];
    TSL_WITH(pool) {
        self[v::pathkill] = 0;
        self[v::index] = index;
        self[v::fish] = MakeFish(kFishX, index, true);
    }
    return 0;
}
