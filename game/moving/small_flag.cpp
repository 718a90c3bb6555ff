// The small flag: a flag of a level's own, pinned at its pole to an anchor of its own by two
// revolute joints whose opposed motors only brake it. It may swing from where it was put, in the
// joints' negative sense, through its `rot` and one degree more; at 0 it cannot turn at all. The
// joints wait a sixth of a second, so that the room's creation code can give `rot` first.
#include "moving.h"

using namespace tsl;

namespace {

// The pair of joints on the anchor's point, limited to [lower, 0].
void Pin(Inst& self, double lower) {
    for (double speed : {5.0, -5.0}) {
        auto anchor = at(self[v::anchor]);
        b::physics_joint_revolute_create(self[v::id], self[v::anchor], anchor[v::x], anchor[v::y], lower, 0, true, 10,
                                         speed, true, false);
    }
}

}  // namespace

TSL_EVENT(obj_smallflag, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_smallflag, Create, 0) {
    b::event_inherited();
    self[v::bg_sprite] = -4;
    self[v::rot] = 0;
    self[v::phy_rotation] = -Value(self[v::rot]);
    self[v::anchor] = -1;
    self[v::alarm][0] = global[g::room_speed] / 6;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::anchor] = b::instance_create_layer(self[v::x], self[v::y], "bg_instances", o::obj_anchor);
    self[v::cat] = 2;
    self[v::part] = 4;
}

// Whatever the flag did meanwhile, it is put back on the anchor before it is pinned. An anchor
// gone by now leaves nothing to pin it to, and nowhere to put it: the flag stays as it is. Any
// `rot` but the four quarter turns pins nothing.
TSL_EVENT(obj_smallflag, Alarm, 0) {
    if (!b::instance_exists(self[v::anchor])) return;
    auto anchor = at(self[v::anchor]);
    self[v::phy_position_x] = anchor[v::x];
    self[v::phy_position_y] = anchor[v::y];
    const Value rot = self[v::rot];
    if (rot == 0) Pin(self, 0);
    if (rot == 180) Pin(self, -181);
    if (rot == 270) Pin(self, -271);
    if (rot == 90) Pin(self, -91);
}

TSL_EVENT(obj_smallflag, Draw, 0) { b::draw_self(); }

// Each flag has an anchor of its own, which would otherwise outlive it.
TSL_EVENT(obj_smallflag, Destroy, 0) {
    if (b::instance_exists(self[v::anchor])) b::instance_destroy(self[v::anchor]);
}
