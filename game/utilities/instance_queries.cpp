// Finding instances: by start position (the identity of level objects across the network), by
// the first of several objects placed at a point, by their `index`, and the local player nearest
// to a point.
#include "core/collision.h"
#include "game_code.h"
#include "script/instance.h"
#include "utilities/instance_queries.h"

using namespace tsl;

// The first instance of the target created at (x, y), as the `with` visit meets it; noone if none.
TSL_SCRIPT(instance_find_start) {
    Value target = args[0], x = args[1], y = args[2];
    TSL_WITH(target) {
        if (self[v::xstart] == x && self[v::ystart] == y) return self.Id();
    }
    return -4;
}

namespace {

// The objects' numbers as instance_place reads them, up to 16, when the place and every object is a
// real (false for any other, which the builtin itself converts, or refuses with its report).
bool PlaceTargets(const Value& x, const Value& y, const RValue* const* objects, int count, int* targets) {
    if (count > 16 || !is_real(x) || !is_real(y)) return false;
    for (int i = 0; i < count; ++i) {
        if (objects[i]->Kind() != VALUE_REAL) return false;
        targets[i] = Arg_GetInt32(objects[i], 0);
    }
    return true;
}

// The first of the objects for which instance_place finds an instance at (x, y): the instance's id
// and the object's place, or noone and -1.
Value FirstPlaced(const Value& x, const Value& y, const RValue* const* objects, int count, int* which) {
    int targets[16];
    if (PlaceTargets(x, y, objects, count, targets)) {
        Frame* f = Frame::Current();
        CInstance* found = Command_InstancePlaceFirst(f ? f->self.p : nullptr, Arg_GetFloat(&x.v, 0),
                                                      Arg_GetFloat(&y.v, 0), targets, count, which);
        return Value(found ? found->id : -4);
    }
    for (int i = 0; i < count; ++i) {
        Value found = b::instance_place(x, y, ValueRef(objects[i]));
        if (found != -4) {
            *which = i;
            return found;
        }
    }
    *which = -1;
    return -4;
}

}  // namespace

Value utilities::PlaceFirst(const Value& x, const Value& y, std::initializer_list<ObjectId> objects, int* which) {
    int found = -1;
    Value id = -4;
    if (objects.size() <= 16) {
        RValue numbers[16];
        const RValue* items[16];
        int n = 0;
        for (ObjectId o : objects) {
            numbers[n] = RValue_Real(o.index);
            items[n] = &numbers[n];
            ++n;
        }
        id = FirstPlaced(x, y, items, n, &found);
    } else {
        for (ObjectId o : objects) {
            ++found;
            id = b::instance_place(x, y, o);
            if (id != -4) break;
        }
        if (id == -4) found = -1;
    }
    if (which) *which = found;
    return id;
}

bool utilities::PlaceAny(const Value& x, const Value& y, std::initializer_list<ObjectId> objects) {
    return PlaceFirst(x, y, objects) != -4;
}

Value utilities::RectangleFirst(const Value& x1, const Value& y1, const Value& x2, const Value& y2,
                               std::initializer_list<ObjectId> objects, bool precise, bool notme) {
    if (objects.size() <= 16 && is_real(x1) && is_real(y1) && is_real(x2) && is_real(y2)) {
        int targets[16], n = 0, which;
        for (ObjectId o : objects) targets[n++] = o.index;
        Frame* f = Frame::Current();
        CInstance* found = Command_CollisionRectangleFirst(f ? f->self.p : nullptr, Arg_GetFloat(&x1.v, 0),
                                                           Arg_GetFloat(&y1.v, 0), Arg_GetFloat(&x2.v, 0),
                                                           Arg_GetFloat(&y2.v, 0), targets, n, precise, notme, &which);
        return Value(found ? found->id : -4);
    }
    for (ObjectId o : objects) {
        Value found = b::collision_rectangle(x1, y1, x2, y2, o, precise, notme);
        if (found != -4) return found;
    }
    return -4;
}

bool utilities::RectangleAny(const Value& x1, const Value& y1, const Value& x2, const Value& y2,
                             std::initializer_list<ObjectId> objects, bool precise, bool notme) {
    return RectangleFirst(x1, y1, x2, y2, objects, precise, notme) != -4;
}

// The first instance that instance_place finds at (x, y), trying the objects in argument order.
TSL_SCRIPT(instance_place_either) {
    Value x = args[0], y = args[1];
    const int count = args.Count() - 2;
    if (count > 0 && count <= 16) {
        const RValue* items[16];
        for (int i = 0; i < count; ++i) items[i] = &args.Peek(i + 2).Raw();
        int which;
        return FirstPlaced(x, y, items, count, &which);
    }
    for (int i = 2; i < args.Count(); ++i) {
        Value found = b::instance_place(x, y, args.Peek(i));
        if (found) return found;
    }
    return -4;
}

// The first instance of the object whose `index` equals the value; noone if none.
TSL_SCRIPT(instance_find_index) {
    Value target = args[0], value = args[1];
    TSL_WITH(target) {
        if (self[v::index] == value) return self.Id();
    }
    return -4;
}

namespace {

// player_is_local's answer for a player number, without the script call: the nearest local player
// is asked for by every positional sound of a session in every step.
bool LocalPlayer(const Value& player) {
    if (!static_cast<bool>(global[g::g_rpc_net_is_active])) return true;
    if (player < 0) return true;
    return global[g::playeruid][player] == global[g::g_rpc_net_local_uid];
}

}  // namespace

Value utilities::NearestLocalPlayer(const Value& x, const Value& y) {
    // The caller's frame, whose self the visit below moves over the players.
    const Inst& self = Frame::Current()->self;
    Value nearest = -4, best = 0;
    TSL_WITH(o::obj_player) {
        if (!LocalPlayer(self[v::playernr])) continue;
        Value d = b::distance_to_point(x, y);
        if (nearest == -4 || d < best) {
            nearest = self.Id();
            best = d;
        }
    }
    return nearest;
}

// The n-th nearest local player to (x, y) by the distance from its box; noone when no player is
// local. n is raised to 1 and held to the number of players.
TSL_SCRIPT(local_player_nth_nearest) {
    Value x = args[0], y = args[1];
    Value n = b::min(b::max(1, args[2]), b::instance_number(o::obj_player));
    // The nearest alone needs no queue: the first of the nearest, as the queue would give it. The
    // moving parts ask for it every step.
    if (n <= 1) return utilities::NearestLocalPlayer(x, y);
    Value queue = b::ds_priority_create();
    Value result = -4;
    TSL_WITH(o::obj_player) {
        if (LocalPlayer(self[v::playernr])) b::ds_priority_add(queue, self.Id(), b::distance_to_point(x, y));
    }
    if (b::ds_priority_empty(queue)) {
        b::ds_priority_destroy(queue);
        return -4;
    }
    for (int64_t i = n.Int64(); i > 0; --i) result = b::ds_priority_delete_min(queue);
    b::ds_priority_destroy(queue);
    return result;
}
