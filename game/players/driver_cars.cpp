// Getting into a driverless car body, getting out of a car, and setting a tank down: each swaps
// the player's instance on every peer through a call body.
#include <cmath>

#include "game_code.h"
#include "physics_room.h"

using namespace tsl;

namespace {

// How far beside a body a driver standing still is at it.
constexpr int kReachStanding = 8;

// The first `count` arguments are numbers, whole and finite where `whole` marks them; anything
// else drops the call with one warning naming the body.
bool NumbersIn(const Args& args, std::initializer_list<bool> whole, const char* body) {
    bool ok = args.Count() >= (int)whole.size();
    int k = 0;
    for (bool mustBeWhole : whole) {
        if (!ok) break;
        Value a = args.Peek(k++);
        ok = is_real(a) || is_int32(a) || is_int64(a);
        if (ok) {
            double d = a.Real();
            ok = std::isfinite(d) && (!mustBeWhole || std::floor(d) == d);
        }
    }
    if (!ok) s::rpc_warn(Value(body) + ": ignored a call whose arguments are not numbers");
    return ok;
}

bool Refuse(const char* body, const char* why) {
    s::rpc_warn(Value(body) + ": ignored a call " + why);
    return false;
}

// A place a peer sends for the new car or driver: the physics world keeps positions in single
// precision, and an instance placed past its range gets no physics at all, which its steps would
// then stumble over. No level reaches a million pixels.
bool Place(const Value& x, const Value& y, const char* body) {
    constexpr double kFarthest = 1e6;
    if (std::fabs(x.Real()) <= kFarthest && std::fabs(y.Real()) <= kFarthest) return true;
    return Refuse(body, "naming a place outside any level");
}

// The new car, driver or body needs the running room's physics world.
bool PhysicsRoom(const char* body) {
    if (Players_RoomHasPhysics()) return true;
    return Refuse(body, "in a room without physics");
}

// A player number names one of the four players.
bool PlayerNumber(const Value& pl, const char* body) {
    if (pl >= 0 && pl <= 3) return true;
    return Refuse(body, "naming no player");
}

// The model's entry of a car-model table is an object derived from `parent`: models the table
// leaves at 0 (and numbers past its end) have no such object, and creating or clearing object 0
// on a peer's word would touch the game controller.
bool BodyOfModel(GlobalId table, const Value& model, ObjectId parent, const char* body) {
    Value models = global[table].Peek();
    if (is_array(models) && model >= 0 && model < models.Length()) {
        Value object = models.Peek(model.Int());
        if ((is_real(object) || is_int32(object) || is_int64(object)) && b::object_exists(object) &&
            b::object_is_ancestor(object, parent))
            return true;
    }
    return Refuse(body, "naming no car model");
}

}  // namespace

// Whether the driver (self) stands at the body: on it, or, standing still, beside it. A driver who
// walked into a body and lets go of the key stops a few pixels off it while the pushed body slides
// on, where the masks no longer meet; he stands at the car all the same. A walking driver meets a
// body when the masks do.
TSL_SCRIPT(scr_driver_at_body) {
    const Value body = args[0];
    const Value x = self[v::x], y = self[v::y];
    if (Value(b::place_meeting(x, y, body)) > 0.5) return 1;
    if (static_cast<bool>(self[v::left]) || static_cast<bool>(self[v::right])) return 0;
    for (int dx : {-kReachStanding, kReachStanding})
        if (Value(b::place_meeting(x + dx, y, body)) > 0.5) return 1;
    return 0;
}

TSL_SCRIPT(scr_driver_takecar) {
    Value body = self[v::dummy];
    if (self[v::is_remote] || !b::instance_exists(body)) return 0;
    if (!(s::scr_driver_at_body(body) > 0.5)) return 0;
    Value nr = self[v::playernr];
    self[v::Y] = s::player_pressed(nr, 15);
    if (self[v::Y]) {
        s::rpc_call(nr, at(body)[v::object_index], self[v::cartype], self[v::x], self[v::y], self[v::pad],
                    global[g::oversprite][nr], si::__lf_scr_driver_takecar_);
    } else {
        self[v::dummy] = -4;
    }
    return 0;
}

TSL_SCRIPT(scr_driver_leavecar) {
    if (!Value(self[v::is_remote]))
        s::rpc_call(self[v::playernr], self[v::cartype], self[v::x], self[v::y], self[v::pad],
                    si::__lf_scr_driver_leavecar_);
    return 0;
}

// The driver at a body becomes a car of its model; every body of that object goes.
TSL_SCRIPT(__lf_scr_driver_takecar_) {
    const char* name = "__lf_scr_driver_takecar_";
    if (!NumbersIn(args, {true, true, true, false, false, true, true}, name)) return 0;
    Value pl = args[0], obj = args[1], model = args[2], x = args[3], y = args[4], device = args[5];
    Value overlay = args[6];
    if (!PlayerNumber(pl, name) || !Place(x, y, name) || !PhysicsRoom(name)) return 0;
    // Only a driverless body's object may be cleared: a peer naming any other object (the
    // controller, every instance) would wipe the room.
    if (!b::object_exists(obj) || !b::object_is_ancestor(obj, o::obj_dummy_parent)) {
        s::rpc_warn(Value(name) + ": ignored a call naming no car body");
        return 0;
    }
    if (!BodyOfModel(g::dummycar, model, o::ghostparent, name)) return 0;
    if (global[g::g_rpc_net_is_active] && global[g::playeruid][pl] != global[g::g_rpc_sender]) return 0;
    TSL_WITH(o::obj_player) {
        if (self[v::playernr] != pl) continue;
        Value nr = self[v::playernr];
        global[g::playercartype][nr] = model;
        global[g::playerdummy][nr] = global[g::dummycar][model];
        global[g::oversprite][nr] = overlay;
        self[v::takecar] = 1;
        self[v::walk] = 0;
        TSL_WITH(obj) b::instance_destroy();
        b::audio_play_sound(101, 1, false);
        Value car = b::instance_create_layer(x, y, "foreground", o::obj_player);
        global[g::player][pl] = car;
        TSL_WITH(car) {
            s::scr_init_player(device, 1, pl);
            self[v::showinfo] = 1;
            self[v::takecar] = 1;
        }
        b::instance_destroy();
    }
    return 0;
}

// The car becomes a driverless body where it stands here, and its driver stands above the place
// the owner sent.
TSL_SCRIPT(__lf_scr_driver_leavecar_) {
    const char* name = "__lf_scr_driver_leavecar_";
    if (!NumbersIn(args, {true, true, false, false, true}, name)) return 0;
    Value pl = args[0], model = args[1], x = args[2], y = args[3], device = args[4];
    if (!PlayerNumber(pl, name) || !Place(x, y, name) || !PhysicsRoom(name)) return 0;
    if (!BodyOfModel(g::cardummy, model, o::obj_dummy_parent, name)) return 0;
    if (global[g::playeruid][pl] != global[g::g_rpc_sender]) return 0;
    TSL_WITH(o::obj_player) {
        if (self[v::playernr] != pl) continue;
        Value nr = self[v::playernr];
        global[g::playercartype][nr] = model;
        self[v::leavingcar] = 1;
        if (self[v::hitstart] == 1) {
            self[v::hitstart] = 0;
            TSL_WITH(o::obj_platform_start) self[v::count] -= 1;
        }
        Value carX = self[v::x], carY = self[v::y];
        b::instance_destroy();
        Value body = b::instance_create_layer(carX, carY, "foreground", global[g::cardummy][model]);
        at(body)[v::overspr] = global[g::oversprite][pl];
        Value driver = b::instance_create_layer(x, y - 48, "foreground", o::obj_player);
        global[g::player][pl] = driver;
        TSL_WITH(driver) s::scr_init_player(device, 0, pl);
    }
    return 0;
}

// The helicopter has let go of the tank: the player waits as a driverless tank body.
TSL_SCRIPT(__lf_scr_tankopter_to_dummy) {
    const char* name = "__lf_scr_tankopter_to_dummy";
    if (!NumbersIn(args, {true, true, false, false}, name)) return 0;
    Value pl = args[0], model = args[1], x = args[2], y = args[3];
    if (!PlayerNumber(pl, name) || !Place(x, y, name) || !PhysicsRoom(name)) return 0;
    if (!BodyOfModel(g::cardummy, model, o::obj_dummy_parent, name)) return 0;
    if (global[g::playeruid][pl] != global[g::g_rpc_sender]) return 0;
    TSL_WITH(o::obj_player) {
        if (self[v::playernr] != pl) continue;
        global[g::playercartype][self[v::playernr]] = model;
        b::instance_destroy();
        Value body = b::instance_create_layer(x, y, "foreground", global[g::cardummy][model]);
        global[g::playerdummy][pl] = body;
        at(body)[v::playernr] = pl;
        global[g::ready] += 1;
    }
    return 0;
}

// No game sends this body; a peer that does is told off in the log, and the game goes on for
// everybody.
TSL_SCRIPT(__lf_scr_driver_leave_car_) {
    s::rpc_warn("Unused?");
    return 0;
}
