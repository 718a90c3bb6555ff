// The receivers of the moving objects' sync: each finds its copy of the hazard or prop by object
// and start position and takes the sender's state as it comes. No sender check: every peer's
// sync is applied. A call that does not fit is dropped whole with one warning, so that no peer
// moves an object the sync does not name or writes a value no sender would send.
#include <cmath>

#include "game_code.h"
#include "sync_args.h"

using namespace tsl;

namespace {

// Matches on the creation point because the current position is the very thing a call changes, and
// may already differ between peers.
bool Starts(Inst& self, const Value& x, const Value& y) { return self[v::xstart] == x && self[v::ystart] == y; }

// The sender passes one direction only, so the opposite is derived here and the pair can't
// disagree: right true gives left 0, right false gives left 1.
Value NotFlag(const Value& flag) { return Value(static_cast<bool>(flag) ? 0 : 1); }

}  // namespace

TSL_SCRIPT(__lf_scr_sync_dynamic_objects_) {
    // Eight arguments as the sender packs them; 7 is the index of right, the one value sent
    // through Flag. The sender's order and these indexes must change together.
    if (!sync_args::Fits(args, 8, "__lf_scr_sync_dynamic_objects_", {7})) return 0;
    // Cuts off a fraction, so 12.7 is checked as 12, and the same whole number then picks the
    // instances to walk.
    double object = std::trunc(Value(args.Peek(0)).Real());
    // The same four objects the sender loops over. A sliding hazard added there is refused here
    // until it joins this test.
    if (object != o::obj_plane.index && object != o::obj_raincloud.index && object != o::obj_thundercloud.index &&
        object != o::obj_ufo.index) {
        s::rpc_warn("__lf_scr_sync_dynamic_objects_: ignored a call for an object that does not slide");
        return 0;
    }
    Value x = args[1], y = args[2], right = args[7], kind = object;
    TSL_WITH(kind) {
        // Goes on after a match, so every instance of the object with this start takes the state.
        if (!Starts(self, x, y) || !sync_args::HasBody()) continue;
        self[v::phy_position_x] = args[3];
        self[v::phy_position_y] = args[4];
        // A hazard whose anchor has gone here still takes its own place.
        Value anchor = self[v::anchor];
        if (sync_args::HasBody(anchor)) {
            at(anchor)[v::phy_position_x] = args[5];
            at(anchor)[v::phy_position_y] = args[6];
        }
        self[v::right] = right;
        self[v::left] = NotFlag(right);
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_sync_dynamic_objects_1) {
    if (!sync_args::Fits(args, 5, "__lf_scr_sync_dynamic_objects_1", {4})) return 0;
    Value x = args[0], y = args[1], down = args[4];
    TSL_WITH(o::obj_rocket) {
        if (!Starts(self, x, y)) continue;
        // The first rocket with this start ends the search, even when it has no body and nothing
        // is written.
        if (!sync_args::HasBody()) break;
        self[v::phy_position_x] = args[2];
        self[v::phy_position_y] = args[3];
        Value anchor = self[v::anchor];
        if (sync_args::HasBody(anchor)) {
            // The call carries no anchor position for a rocket: the anchor is put at the rocket's
            // own new place, unlike the sliding hazards' anchors, which have arguments 5 and 6.
            at(anchor)[v::phy_position_x] = args[2];
            at(anchor)[v::phy_position_y] = args[3];
        }
        self[v::down] = down;
        self[v::up] = NotFlag(down);
        break;
    }
    return 0;
}

// Takes the same five arguments as the rocket's call, but leaves anchors alone.
TSL_SCRIPT(__lf_scr_sync_dynamic_objects_sync_elevator) {
    if (!sync_args::Fits(args, 5, "__lf_scr_sync_dynamic_objects_sync_elevator", {4})) return 0;
    Value x = args[0], y = args[1], down = args[4];
    TSL_WITH(o::obj_elevator) {
        if (!Starts(self, x, y)) continue;
        if (!sync_args::HasBody()) break;
        self[v::phy_position_x] = args[2];
        self[v::phy_position_y] = args[3];
        self[v::down] = down;
        self[v::up] = NotFlag(down);
        break;
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_sync_dynamic_objects_sync_shark) {
    if (!sync_args::Fits(args, 11, "__lf_scr_sync_dynamic_objects_sync_shark", {4})) return 0;
    Value x = args[0], y = args[1], down = args[4];
    TSL_WITH(o::obj_destruct_shark) {
        if (!Starts(self, x, y)) continue;
        if (!sync_args::HasBody()) break;
        self[v::phy_position_x] = args[2];
        self[v::phy_position_y] = args[3];
        self[v::spd] = args[5];
        self[v::grav] = args[6];
        self[v::sspd] = args[7];
        self[v::down] = down;
        self[v::up] = NotFlag(down);
        self[v::go] = args[8];
        // The alarm takes the sender's remaining count: 30 there means 30 steps still to run here
        // from the moment the call is applied, and -1 leaves it stopped.
        self[v::alarm][0] = args[9];
        self[v::dash] = args[10];
        break;
    }
    return 0;
}

// No body is asked for, here or at the sender, since only script variables and an alarm are
// written and no physics position.
TSL_SCRIPT(__lf_scr_sync_dynamic_objects_sync_rotator1) {
    if (!sync_args::Fits(args, 6, "__lf_scr_sync_dynamic_objects_sync_rotator1")) return 0;
    Value x = args[0], y = args[1];
    TSL_WITH(o::obj_rotator) {
        if (!Starts(self, x, y)) continue;
        self[v::rot] = args[2];
        self[v::dir] = args[3];
        self[v::turns] = args[4];
        self[v::alarm][0] = args[5];
        break;
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_sync_dynamic_objects_4) {
    if (!sync_args::Fits(args, 6, "__lf_scr_sync_dynamic_objects_4")) return 0;
    double object = sync_args::KineticObject(args[0]);
    // A negative result marks an object that is not among the loose props; otherwise it is the
    // object whose instances are walked.
    if (object < 0) {
        s::rpc_warn("__lf_scr_sync_dynamic_objects_4: ignored a call for an object that is no loose prop");
        return 0;
    }
    Value x = args[1], y = args[2], kind = object;
    TSL_WITH(kind) {
        if (!Starts(self, x, y) || !sync_args::HasBody()) continue;
        self[v::phy_position_x] = args[3];
        self[v::phy_position_y] = args[4];
        // Only place and turn are set. Speeds are not part of this call, so a prop keeps the
        // velocity it had, whereas __lf_scr_sync_loose_objects_ overwrites that too.
        self[v::phy_rotation] = args[5];
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_sync_dynamic_objects_sync_hammer) {
    if (!sync_args::Fits(args, 5, "__lf_scr_sync_dynamic_objects_sync_hammer")) return 0;
    // Looks the instance up by object and start in place of the loop with Starts used above.
    Value hammer = s::instance_find_start(o::obj_hammer, args[0], args[1]);
    TSL_WITH(hammer) {
        self[v::coll] = args[2];
        self[v::flip] = args[3];
        self[v::alarm][0] = args[4];
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_sync_dynamic_objects_sync_cross) {
    if (!sync_args::Fits(args, 4, "__lf_scr_sync_dynamic_objects_sync_cross")) return 0;
    Value cross = s::instance_find_start(o::obj_cross, args[0], args[1]);
    TSL_WITH(cross) {
        self[v::flip] = args[2];
        // With no coll in this call, the alarm sits at index 3, not 4 as for the hammer.
        self[v::alarm][0] = args[3];
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_sync_dynamic_objects_sync_boxglove) {
    if (!sync_args::Fits(args, 3, "__lf_scr_sync_dynamic_objects_sync_boxglove")) return 0;
    Value glove = s::instance_find_start(o::obj_boxglove, args[0], args[1]);
    // Alarm 1, not 0 as for the others, and the only state sent for this object.
    TSL_WITH(glove) { self[v::alarm][1] = args[2]; }
    return 0;
}
