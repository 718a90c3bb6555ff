// Fire in the wooden props (the tree, the logs and the half logs): the machine whose turn it is
// decides when one catches fire and what is left once its hit points are gone, and sends each
// decision to every peer; every machine arms the burn tick of a burning one. The burnt-out end of
// a tree or half log scatters splinters and makes its sound on each peer by itself.
#include <cmath>

#include "game_code.h"
#include "players/physics_room.h"
#include "utilities/instance_queries.h"

using namespace tsl;

namespace {

using target::self;

bool IsNumber(const Value& a) {
    if (is_int32(a) || is_int64(a) || is_bool(a)) return true;
    return is_real(a) && std::isfinite(a.Real());
}

// The first `count` arguments are finite numbers, or the call is dropped with one warning.
bool Numbers(const Args& args, int count, const char* body) {
    bool ok = args.Count() >= count;
    for (int k = 0; ok && k < count; ++k) ok = IsNumber(args.Peek(k));
    if (!ok) s::rpc_warn(Value(body) + ": ignored a call whose arguments are not finite numbers");
    return ok;
}

bool IsOneOf(const Value& object, std::initializer_list<ObjectId> objects) {
    for (ObjectId o : objects)
        if (object.Real() == o.index) return true;
    return false;
}

// What burns: the objects that run the wooden props' step.
bool IsWood(const Value& object) {
    return IsOneOf(object, {o::obj_tree, o::obj_log, o::obj_log_vert, o::obj_halflog, o::obj_halflog_left,
                            o::obj_halflog_right});
}

bool IsLog(const Value& object) { return IsOneOf(object, {o::obj_log, o::obj_log_vert}); }

// The burning neighbours, tested in this order.
const ObjectId kNeighbours[] = {o::obj_halflog, o::obj_log, o::obj_tree};

bool Catches() {
    Value x = self[v::x], y = self[v::y];
    // What a fire source test meets, for every wooden object: asked of all six together.
    if (utilities::PlaceAny(x, y, {o::obj_fire, o::obj_stay_fire, o::obj_enginefire, o::obj_coal, o::obj_explosion,
                                   o::obj_tankfire}))
        return true;
    // A wrecked car's blast sets only a standing tree alight.
    if (self[v::object_index] == o::obj_tree.index && b::place_meeting(x, y, o::obj_carexplosion)) return true;
    for (ObjectId neighbour : kNeighbours) {
        Value near = b::instance_place(x, y, neighbour);
        if (near != -4 && at(near)[v::fire]) return true;
    }
    return false;
}

// A body's target: the wooden object of that kind at that start position, if this peer has it.
Value FindWood(const Args& args, const char* body, bool logsOnly) {
    Value object = args[0];
    if (!(logsOnly ? IsLog(object) : IsWood(object))) {
        s::rpc_warn(Value(body) + (logsOnly ? ": ignored a call that names no log" : ": ignored a call that names no wooden object"));
        return -4;
    }
    return s::instance_find_start(object, args[1], args[2]);
}

}  // namespace

TSL_SCRIPT(scr_wood_step_fire) {
    if (!Value(self[v::fire]) && s::player_is_current()) {
        // In the level editor only a test play lets anything catch, burn down or break.
        Value gate = 1;
        if (global[g::leveledit])
            gate = b::instance_exists(o::obj_level_editor) ? Value(o::obj_level_editor[v::testing]) : Value(0);
        if (!gate) return 0;
        if (Catches())
            s::rpc_call(self[v::object_index], self[v::xstart], self[v::ystart], si::__lf_scr_wood_step_fire_catch_fire);
    }
    if (self[v::fire] == 1 && self[v::alarm][0] == -1) self[v::alarm][0] = b::irandom(div(global[g::room_speed], 2));
    if (self[v::hp] <= 0 && s::player_is_current()) {
        Value object = self[v::object_index];
        if (IsLog(object)) {
            Value rotation = self[v::phy_rotation];
            if (object == o::obj_log_vert.index) rotation += 90;
            s::rpc_call(object, self[v::xstart], self[v::ystart], self[v::x], self[v::y], rotation, self[v::fire],
                        si::__lf_scr_wood_step_fire_crack_up);
        } else {
            s::rpc_call(object, self[v::xstart], self[v::ystart], b::choose(0, 1, 1, 2), self[v::x], self[v::y],
                        si::__lf_scr_wood_step_fire_burn_up);
        }
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_wood_step_fire_catch_fire) {
    const char* body = "__lf_scr_wood_step_fire_catch_fire";
    if (!Numbers(args, 3, body)) return 0;
    Value wood = FindWood(args, body, false);
    TSL_WITH(wood) { self[v::fire] = 1; }
    return 0;
}

// The coals stand one pixel apart, each above the last, from the point the sender saw.
TSL_SCRIPT(__lf_scr_wood_step_fire_burn_up) {
    const char* body = "__lf_scr_wood_step_fire_burn_up";
    if (!Numbers(args, 6, body)) return 0;
    Value coals = args[3];
    if (!(coals == 0 || coals == 1 || coals == 2) || coals.Real() != std::trunc(coals.Real())) {
        s::rpc_warn("__lf_scr_wood_step_fire_burn_up: ignored a call whose coal count is not 0, 1 or 2");
        return 0;
    }
    // The coals and what the wood's destroy event leaves are bodies of a level room's world.
    if (!Players_RoomHasPhysics()) return 0;
    Value wood = FindWood(args, body, false);
    Value x = args[4], y = args[5];
    TSL_WITH(wood) {
        b::instance_destroy();
        for (Value k = 0; k < coals; ++k) b::instance_create_layer(x, y - k, "instances", o::obj_coal);
    }
    return 0;
}

// The log's halves lie 75 pixels to either side of where the log is on this peer, along its axis.
TSL_SCRIPT(__lf_scr_wood_step_fire_crack_up) {
    const char* body = "__lf_scr_wood_step_fire_crack_up";
    if (!Numbers(args, 7, body)) return 0;
    // The halves are bodies of a level room's world: a room without one cannot hold them.
    if (!Players_RoomHasPhysics()) {
        s::rpc_warn(Value(body) + ": ignored a call in a room without a physics world");
        return 0;
    }
    Value log = FindWood(args, body, true);
    Value rotation = args[5], fire = args[6];
    TSL_WITH(log) {
        for (int i : {-1, 1}) {
            ObjectId half = i < 0 ? o::obj_halflog_left : o::obj_halflog_right;
            Value made = b::instance_create_layer(self[v::x] + b::lengthdir_x(i * 75, -rotation),
                                                  self[v::y] + b::lengthdir_y(i * 75, -rotation), "instances", half);
            if (!b::instance_exists(made)) continue;
            at(made)[v::fire] = fire;
            // A half whose body could not be made (its create event took it out of the world)
            // keeps the turn it was made with rather than stopping the game.
            if (!is_undefined(Value(at(made)[v::phy_active]))) at(made)[v::phy_rotation] = rotation;
        }
        b::audio_play_sound(308, 1, false);
        b::instance_destroy();
    }
    return 0;
}

TSL_SCRIPT(scr_wood_destroy) {
    if (global[g::reloading_level] != 0) return 0;
    Value left = self[v::bbox_left], top = self[v::bbox_top];
    const double w = std::trunc((Value(self[v::bbox_right]) - left).Real());
    const double h = std::trunc((Value(self[v::bbox_bottom]) - top).Real());
    const int columns = (int)(w / 6), rows = (int)(h / 6);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            b::part_particles_create(global[g::ps], left + 6 + 6 * i, top + 6 * j, global[g::bblock], 1);
    Value lx = s::sound_listener_xpos(o::obj_player);
    Value ly = s::sound_listener_ypos(o::obj_player);
    Value g = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 200, 800);
    Value sound = b::audio_play_sound_on(self[v::emitter], 15, false, 1);
    b::audio_sound_gain(sound, g, 0);
    return 0;
}
