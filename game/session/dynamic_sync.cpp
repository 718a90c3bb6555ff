// The moving objects' sync at the round boundaries: every moving hazard and loose prop of the level
// is sent, one call per instance, so that the next race or turn starts everywhere from the
// sender's positions, directions and timers. The peers name an instance by its object and start.
#include "game_code.h"
#include "sync_args.h"

using namespace tsl;

namespace {

Value Flag(const Value& v) { return Value(static_cast<bool>(v)); }

}  // namespace

// No guard of its own: the round rules choose the machine that sends.
TSL_SCRIPT(scr_sync_dynamic_objects) {
    // The sliding hazards, with their anchors. One without a body, or whose anchor is unset, gone or
    // has no body, has no state a peer could take.
    for (ObjectId object : {o::obj_plane, o::obj_raincloud, o::obj_thundercloud, o::obj_ufo}) {
        TSL_WITH(object) {
            if (!sync_args::HasBody() || !sync_args::Holds({v::anchor, v::right})) continue;
            Value anchor = self[v::anchor];
            if (!sync_args::HasBody(anchor)) continue;
            s::rpc_call_ns(self[v::object_index], self[v::xstart], self[v::ystart], self[v::phy_position_x],
                           self[v::phy_position_y], at(anchor)[v::phy_position_x], at(anchor)[v::phy_position_y],
                           Flag(self[v::right]), si::__lf_scr_sync_dynamic_objects_);
        }
    }
    TSL_WITH(o::obj_rocket) {
        if (!sync_args::HasBody() || !sync_args::Holds({v::down})) continue;
        s::rpc_call_ns(self[v::xstart], self[v::ystart], self[v::phy_position_x], self[v::phy_position_y],
                       Flag(self[v::down]), si::__lf_scr_sync_dynamic_objects_1);
    }
    TSL_WITH(o::obj_elevator) {
        if (!sync_args::HasBody() || !sync_args::Holds({v::down})) continue;
        s::rpc_call_ns(self[v::xstart], self[v::ystart], self[v::phy_position_x], self[v::phy_position_y],
                       Flag(self[v::down]), si::__lf_scr_sync_dynamic_objects_sync_elevator);
    }
    TSL_WITH(o::obj_destruct_shark) {
        if (!sync_args::HasBody() || !sync_args::Holds({v::down, v::spd, v::grav, v::sspd, v::go, v::dash})) continue;
        s::rpc_call_ns(self[v::xstart], self[v::ystart], self[v::phy_position_x], self[v::phy_position_y],
                       Flag(self[v::down]), self[v::spd], self[v::grav], self[v::sspd], self[v::go],
                       self[v::alarm][0], self[v::dash], si::__lf_scr_sync_dynamic_objects_sync_shark);
    }
    // The others without the state their own events set are not sent either.
    TSL_WITH(o::obj_rotator) {
        if (!sync_args::Holds({v::rot, v::dir, v::turns})) continue;
        s::rpc_call_ns(self[v::xstart], self[v::ystart], self[v::rot], self[v::dir], self[v::turns], self[v::alarm][0],
                       si::__lf_scr_sync_dynamic_objects_sync_rotator1);
    }
    TSL_WITH(o::obj_hammer) {
        if (!sync_args::Holds({v::coll, v::flip})) continue;
        s::rpc_call_ns(self[v::xstart], self[v::ystart], self[v::coll], self[v::flip], self[v::alarm][0],
                       si::__lf_scr_sync_dynamic_objects_sync_hammer);
    }
    TSL_WITH(o::obj_cross) {
        if (!sync_args::Holds({v::flip})) continue;
        s::rpc_call_ns(self[v::xstart], self[v::ystart], self[v::flip], self[v::alarm][0],
                       si::__lf_scr_sync_dynamic_objects_sync_cross);
    }
    TSL_WITH(o::obj_boxglove) {
        s::rpc_call_ns(self[v::xstart], self[v::ystart], self[v::alarm][1], si::__lf_scr_sync_dynamic_objects_sync_boxglove);
    }
    // The props, last entry of the list first.
    Value kinds = global[g::_simple_kinetic];
    for (int32_t k = kinds.Length() - 1; k >= 0; --k) {
        Value kind = kinds.Peek(k);
        TSL_WITH(kind) {
            if (!sync_args::HasBody()) continue;
            s::rpc_call_ns(self[v::object_index], self[v::xstart], self[v::ystart], self[v::phy_position_x],
                           self[v::phy_position_y], self[v::phy_rotation], si::__lf_scr_sync_dynamic_objects_4);
        }
    }
    return 0;
}
