// The small goo blob: what the goo cannon and the tank's goo shells fire. It welds to what it
// hits, grows into a large blob after two to four seconds, and bursts when it is too fast, leaves
// through the bottom of the room or lands in a no-building zone; a blob that has ridden a car
// never wraps around the room's side edges.
#include "goo_blob.h"
#include "utilities/own_emitter.h"

using namespace tsl;
using namespace largetraps;

namespace {

using target::self;

constexpr GooSize kSize = GooSize::kSmall;

}  // namespace

TSL_EVENT(obj_goo, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_goo, Create, 0) { Goo_Create(kSize); }

// Growth: the large blob takes the place, the velocity, the launcher and the network id, and
// starts unwelded; the small one bursts.
TSL_EVENT(obj_goo, Alarm, 0) {
    Value large = b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_goo_l);
    auto l = at(large);
    l[v::creator] = self[v::creator];
    l[v::index] = self[v::index];
    l[v::phy_speed_x] = self[v::phy_speed_x];
    l[v::phy_speed_y] = self[v::phy_speed_y];
    b::instance_destroy();
}

// Each check runs even after an earlier one destroyed the blob; a second destroy does nothing.
TSL_EVENT(obj_goo, Step, 2) {
    if (self[v::phy_speed] > 60 && !Value(global[g::tankgame])) b::instance_destroy();
    Goo_ForgetVanished();
    if (self[v::stick] == -1 && self[v::playerjoint] == 0) s::scr_swap_stuff();
    if (self[v::y] > global[g::room_height]) {
        self[v::simpledestroy] = 1;
        b::instance_destroy();
    }
    bool kept = false;
    if (Goo_InZone(&kept) && !kept) b::instance_destroy();
}

TSL_EVENT(obj_goo, Draw, 0) { Goo_Draw(); }

TSL_EVENT(obj_goo, Destroy, 0) { Goo_Burst(kSize); }
TSL_EVENT(obj_goo, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_goo, Collision, 265) {
    if (Goo_Weld()) Goo_StickSound(300, 1000);
}

// A moving part that launched the blob is no place for it to stick.
TSL_EVENT(obj_goo, Collision, 266) {
    Value touched = target::other[v::id];
    if (self[v::partner][0] == touched || self[v::partner][1] == touched) return;
    if (touched == self[v::creator]) return;
    if (Goo_Weld()) Goo_StickSound(100, 600);
}

TSL_EVENT(obj_goo, Collision, 270) {
    if (Goo_Weld()) Goo_StickSound(100, 600);
}

TSL_EVENT(obj_goo, Collision, 98) { Goo_TouchCar(kSize); }
TSL_EVENT(obj_goo, Collision, 264) { Goo_TouchCarPart(kSize); }
TSL_EVENT(obj_goo, Collision, 407) { Goo_TouchBlob(kSize, false); }
TSL_EVENT(obj_goo, Collision, 408) { Goo_TouchBlob(kSize, true); }
TSL_EVENT(obj_goo, Collision, 271) { Goo_Clear(); }
TSL_EVENT(obj_goo, Collision, 341) { Goo_KnockOff(); }
TSL_EVENT(obj_goo, Collision, 395) { b::instance_destroy(); }
TSL_EVENT(obj_goo, Collision, 344) { b::instance_destroy(); }
