// The large goo blob: a small blob grown. It welds silently, lingers while a car is near once its
// first timer runs out, and bursts loudly whatever ends it; in the tank game it lasts longer but
// is not spared a speed above 60.
#include "goo_blob.h"
#include "utilities/own_emitter.h"

using namespace tsl;
using namespace largetraps;

namespace {

using target::self;

constexpr GooSize kSize = GooSize::kLarge;
constexpr double kLingerReach = 180;

}  // namespace

TSL_EVENT(obj_goo_l, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_goo_l, Create, 0) { Goo_Create(kSize); }

// With no car in the room nothing ends it here: it stays until a check or a contact does.
TSL_EVENT(obj_goo_l, Alarm, 0) {
    Value car = b::instance_nearest(self[v::x], self[v::y], o::obj_player);
    if (car == -4) return;
    Value d = b::point_distance(self[v::x], self[v::y], at(car)[v::x], at(car)[v::y]);
    if (d <= kLingerReach) {
        Value speed = global[g::room_speed];
        self[v::alarm][1] = b::irandom_range(speed * 3, speed * 6);
    } else {
        b::instance_destroy();
    }
}

TSL_EVENT(obj_goo_l, Alarm, 1) { b::instance_destroy(); }

TSL_EVENT(obj_goo_l, Step, 2) {
    if (self[v::phy_speed] > 60) b::instance_destroy();
    Goo_ForgetVanished();
    if (self[v::y] > global[g::room_height]) b::instance_destroy();
    bool kept = false;
    if (Goo_InZone(&kept)) {
        if (kept) return;
        b::instance_destroy();
    }
    if (self[v::stick] == -1) s::scr_swap_stuff();
}

TSL_EVENT(obj_goo_l, Draw, 0) { Goo_Draw(); }

TSL_EVENT(obj_goo_l, Destroy, 0) { Goo_Burst(kSize); }
TSL_EVENT(obj_goo_l, CleanUp, 0) { utilities::FreeEmitter(); }

// Every sticking contact welds without a sound: nothing sets the stick-sound flag.
TSL_EVENT(obj_goo_l, Collision, 265) { Goo_Weld(); }
TSL_EVENT(obj_goo_l, Collision, 266) { Goo_Weld(); }
TSL_EVENT(obj_goo_l, Collision, 270) { Goo_Weld(); }
TSL_EVENT(obj_goo_l, Collision, 98) { Goo_TouchCar(kSize); }
TSL_EVENT(obj_goo_l, Collision, 264) { Goo_TouchCarPart(kSize); }
TSL_EVENT(obj_goo_l, Collision, 407) { Goo_TouchBlob(kSize, false); }
TSL_EVENT(obj_goo_l, Collision, 408) { Goo_TouchBlob(kSize, true); }
TSL_EVENT(obj_goo_l, Collision, 271) { Goo_Clear(); }
TSL_EVENT(obj_goo_l, Collision, 341) { Goo_KnockOff(); }
TSL_EVENT(obj_goo_l, Collision, 395) { b::instance_destroy(); }
TSL_EVENT(obj_goo_l, Collision, 344) { b::instance_destroy(); }
