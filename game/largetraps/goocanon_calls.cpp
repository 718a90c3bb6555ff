// The goo cannon's calls on every peer, the cannon named by its start position: a turn of its
// barrel, kept within 80 degrees of its mount's rotation, and a shot, which sets the barrel to the
// sender's angle and fires a small blob from the muzzle with the next network id.
#include <cmath>
#include <limits>

#include "players/physics_room.h"
#include "game_code.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

constexpr double kMuzzle = 92, kLaunchSpeed = 25;

// A finite number the physics world can hold: the angle is written to a body in single
// precision, where a larger one is infinite and would stop every peer with the world's report.
bool Number(const Value& a) {
    if (is_int32(a) || is_bool(a)) return true;
    if (!is_real(a) && !is_int64(a)) return false;
    const double d = a.Real();
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

// Three such numbers, and a room whose world can turn a barrel and hold a blob.
bool Fits(const Args& args, const char* body) {
    bool ok = args.Count() >= 3;
    for (int k = 0; ok && k < 3; ++k) ok = Number(args.Peek(k));
    if (!ok) {
        s::rpc_warn(Value(body) + ": ignored a call whose arguments are not three finite numbers");
        return false;
    }
    if (!Players_RoomHasPhysics()) {
        s::rpc_warn(Value(body) + ": ignored a call in a room without a physics world");
        return false;
    }
    return true;
}

}  // namespace

TSL_SCRIPT(__lf_obj_goocanon_step_1) {
    if (!Fits(args, "__lf_obj_goocanon_step_1")) return 0;
    Value step = args[2];
    Value cannon = s::instance_find_start(o::obj_goocanon, args[0], args[1]);
    TSL_WITH(cannon) {
        Value base = self[v::base_angle];
        self[v::phy_rotation] = b::clamp(self[v::phy_rotation] + step, base - 80, base + 80);
        at(self[v::creator])[v::rot] = self[v::phy_rotation];
    }
    return 0;
}

TSL_SCRIPT(__lf_obj_goocanon_step_2) {
    if (!Fits(args, "__lf_obj_goocanon_step_2")) return 0;
    Value angle = args[2];
    Value cannon = s::instance_find_start(o::obj_goocanon, args[0], args[1]);
    TSL_WITH(cannon) {
        self[v::phy_rotation] = angle;
        Value dir = 90 - self[v::phy_rotation];
        Value blob = b::instance_create_layer(self[v::x] + b::lengthdir_x(kMuzzle, dir),
                                              self[v::y] + b::lengthdir_y(kMuzzle, dir), "instances", o::obj_goo);
        at(blob)[v::canon] = self[v::id];
        TSL_WITH(blob) {
            global[g::g_goo_id] += 1;
            self[v::index] = global[g::g_goo_id];
            self[v::canon] = other[v::id];
            self[v::impulsex] = b::lengthdir_x(kLaunchSpeed, 90 - other[v::phy_rotation]);
            self[v::impulsey] = b::lengthdir_y(kLaunchSpeed, 90 - other[v::phy_rotation]);
            self[v::phy_speed_x] = self[v::impulsex];
            self[v::phy_speed_y] = self[v::impulsey];
        }
    }
    return 0;
}
