// The loose props near each player, sent every step by the one peer that speaks for that player,
// so that the props the cars push around lie in the same place everywhere; and the parked car
// bodies of a party set-up room, which the server sends. The last message wins: no interpolation,
// no acknowledgement.
#include <algorithm>
#include <vector>

#include "core/object.h"
#include "game_code.h"
#include "script/instance.h"
#include "sync_args.h"

using namespace tsl;

namespace {

// Props farther than this from the player (the gap between the two boxes) are left to drift.
constexpr double kReach = 600;

// Whether this peer speaks for the player: in the all-together mode, and for a build-phase
// helicopter, the server for everyone; otherwise each peer for its own cars, in a party set-up
// room only the server.
bool SendsFor(Inst& self, bool force) {
    bool server = static_cast<bool>(Value(global[g::g_rpc_net_is_server]));
    if (force || global[g::gamemode] == "alltogether") return server;
    if (self[v::is_remote]) return false;
    return !s::check_partyroom() || server;
}

// The props of each kind by start x, so that a received call finds its props without a walk over
// every prop of its kind (120 calls a step in a full all-together match). An index is built on
// first use and again whenever the kind's instance list has changed since; what it finds is checked
// against the instance itself (still there, still active, that start), so a stale entry is never
// written.
struct StartEntry {
    double x, y;
    int32_t id;
};
struct KindIndex {
    const InstList* list = nullptr;
    uint64_t changes = 0;
    std::vector<StartEntry> byX;
};
std::vector<KindIndex> g_kinds;

// Wider than the language's equality tolerance; the equality itself decides.
constexpr double kStartWindow = 1e-4;

const KindIndex* PropsOf(int32_t kind) {
    CObject* object = Object_FindByIndex(kind);
    if (!object) return nullptr;
    if (kind >= static_cast<int32_t>(g_kinds.size())) g_kinds.resize(kind + 1);
    KindIndex& index = g_kinds[kind];
    const InstList& list = object->allInstances;
    if (index.list == &list && index.changes == list.changes) return &index;
    index.list = &list;
    index.changes = list.changes;
    index.byX.clear();
    for (const InstListNode* n = list.first; n; n = n->next)
        index.byX.push_back({n->inst->xstart, n->inst->ystart, n->inst->id});
    std::stable_sort(index.byX.begin(), index.byX.end(),
                     [](const StartEntry& a, const StartEntry& b) { return a.x < b.x; });
    return &index;
}

// Each active instance of the index's kind created at (x, y), by its id: a call names a body by
// its object and its start.
template <class Fn>
void ForEachStartedAt(const KindIndex& index, const Value& x, const Value& y, Fn fn) {
    const double sx = x.Real();
    auto from = std::lower_bound(index.byX.begin(), index.byX.end(), sx - kStartWindow,
                                 [](const StartEntry& e, double v) { return e.x < v; });
    for (auto e = from; e != index.byX.end() && e->x <= sx + kStartWindow; ++e) {
        if (!(Value(e->x) == x && Value(e->y) == y)) continue;
        CInstance* inst = Instance_FindById(e->id);
        if (!inst || !inst->IsActive() || !(Value(inst->xstart) == x && Value(inst->ystart) == y)) continue;
        fn(Value(e->id));
    }
}

}  // namespace

TSL_SCRIPT(scr_sync_loose_objects) {
    if (!SendsFor(self, static_cast<bool>(args[0]))) return 0;
    Value player = self.Id();
    Value kinds = global[g::_simple_kinetic];
    for (int32_t k = kinds.Length() - 1; k >= 0; --k) {
        Value kind = kinds.Peek(k);
        const bool fish = kind == o::obj_fish.index;
        TSL_WITH(kind) {
            if (!sync_args::HasBody()) continue;
            if (b::distance_to_object(player) > kReach) continue;
            if (fish && !Value(self[v::pathkill])) continue;
            s::rpc_call_ns(s::rpc_u16(self[v::object_index]), self[v::xstart], self[v::ystart], self[v::phy_position_x],
                           self[v::phy_position_y], self[v::phy_rotation], self[v::phy_speed_x], self[v::phy_speed_y],
                           si::__lf_scr_sync_loose_objects_);
        }
    }
    return 0;
}

// Every prop of the named kind created at the start given takes the state; one that is gone here
// takes nothing.
TSL_SCRIPT(__lf_scr_sync_loose_objects_) {
    if (!sync_args::Fits(args, 8, "__lf_scr_sync_loose_objects_")) return 0;
    Value kind = sync_args::KineticObject(args[0]);
    if (kind < 0) {
        s::rpc_warn("__lf_scr_sync_loose_objects_: ignored a call for an object that is no loose prop");
        return 0;
    }
    const KindIndex* index = PropsOf(static_cast<int32_t>(kind.Real()));
    if (!index) return 0;
    // Setting a body's state runs no event, so the list stays as the index saw it through the loop.
    ForEachStartedAt(*index, args[1], args[2], [&](const Value& id) {
        TSL_WITH(id) {
            if (!sync_args::HasBody()) continue;
            self[v::phy_position_x] = args[3];
            self[v::phy_position_y] = args[4];
            self[v::phy_speed_x] = args[6];
            self[v::phy_speed_y] = args[7];
            self[v::phy_rotation] = args[5];
        }
    });
    return 0;
}

namespace {

// A parked body's part, as the call carries it: place, turn, velocity and spin.
void SendPart(Value& call, int first, const Value& part) {
    call[first] = at(part)[v::phy_position_x];
    call[first + 1] = at(part)[v::phy_position_y];
    call[first + 2] = at(part)[v::phy_rotation];
    call[first + 3] = at(part)[v::phy_speed_x];
    call[first + 4] = at(part)[v::phy_speed_y];
    call[first + 5] = at(part)[v::phy_angular_velocity];
}

void TakePart(const Args& args, int first, const Value& part) {
    at(part)[v::phy_position_x] = args[first];
    at(part)[v::phy_position_y] = args[first + 1];
    at(part)[v::phy_rotation] = args[first + 2];
    at(part)[v::phy_speed_x] = args[first + 3];
    at(part)[v::phy_speed_y] = args[first + 4];
    at(part)[v::phy_angular_velocity] = args[first + 5];
}

constexpr int kParkedCallArgs = 21;   // kind, start x and y, then hull, front and rear wheel

}  // namespace

// The party set-up room's parked car bodies, which the players' cars push about, as the server
// has them: for each body within reach of a player, its hull and both wheels. Each peer runs the
// room's physics by itself, so without this a body nudged by a car lay elsewhere on every peer.
// A body is named by its object and start: the room's placed bodies and the join's VIP bodies
// start alike everywhere.
TSL_SCRIPT(scr_sync_parked_cars) {
    if (!Value(global[g::g_rpc_net_is_active]) || !Value(global[g::g_rpc_net_is_server]) || !s::check_partyroom())
        return 0;
    TSL_WITH(o::obj_dummy_parent) {
        if (!sync_args::HasBody() || b::distance_to_object(o::obj_player) > kReach) continue;
        Value front = self[v::wheel], rear = self[v::wheel2];
        if (!sync_args::HasBody(front) || !sync_args::HasBody(rear)) continue;
        Value call = b::array_create(kParkedCallArgs);
        call[0] = s::rpc_u16(self[v::object_index]);
        call[1] = self[v::xstart];
        call[2] = self[v::ystart];
        SendPart(call, 3, self[v::id]);
        SendPart(call, 9, front);
        SendPart(call, 15, rear);
        s::rpc_call_ns(call[0], call[1], call[2], call[3], call[4], call[5], call[6], call[7], call[8], call[9],
                       call[10], call[11], call[12], call[13], call[14], call[15], call[16], call[17], call[18],
                       call[19], call[20], si::__lf_scr_sync_parked_cars_);
    }
    return 0;
}

// The server's parked body of that object and start takes the state, wheels and all; another
// peer's word, or a call for an object that is no car body, changes nothing.
TSL_SCRIPT(__lf_scr_sync_parked_cars_) {
    if (!sync_args::Fits(args, kParkedCallArgs, "__lf_scr_sync_parked_cars_")) return 0;
    Value kind = b::floor(args[0]);
    if (!b::object_exists(kind) || !b::object_is_ancestor(kind, o::obj_dummy_parent)) {
        s::rpc_warn("__lf_scr_sync_parked_cars_: ignored a call for an object that is no car body");
        return 0;
    }
    if (global[g::g_rpc_net_is_active] && global[g::g_rpc_sender] != global[g::g_rpc_net_server_uid]) return 0;
    const KindIndex* index = PropsOf(static_cast<int32_t>(kind.Real()));
    if (!index) return 0;
    ForEachStartedAt(*index, args[1], args[2], [&](const Value& body) {
        if (!sync_args::HasBody(body)) return;
        Value front = at(body)[v::wheel], rear = at(body)[v::wheel2];
        if (!sync_args::HasBody(front) || !sync_args::HasBody(rear)) return;
        TakePart(args, 3, body);
        TakePart(args, 9, front);
        TakePart(args, 15, rear);
    });
    return 0;
}
