// How water and rain act on what burns where they flow, and the call that puts a fire spot out on
// the other peers.
#include "call_args.h"
#include "liquids.h"

using namespace tsl;

namespace liquids {

namespace {

// A burning car is put out and brought back to full health; the car scoring sees `putout`.
void PutOut(const Value& player) {
    auto p = at(player);
    if (p[v::fire] == 1) {
        p[v::fire] = 0;
        p[v::hp] = 100;
        p[v::putout] = 1;
    }
}

}  // namespace

void Listen(Inst& self) {
    self[v::lx] = s::sound_listener_xpos(o::obj_player);
    self[v::ly] = s::sound_listener_ypos(o::obj_player);
    self[v::g] = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], self[v::lx], self[v::ly], 300, 1000);
}

void SplashOnEmitter(Inst& self, double factor) {
    if (b::audio_is_playing(self[v::sndsplash])) return;
    self[v::sndsplash] = b::audio_play_sound_on(self[v::emitter], global[g::winter] ? 31 : 29, false, 1);
    b::audio_sound_gain(self[v::sndsplash], self[v::g] * factor, 0);
}

void Quench(Inst& self, const Value& x, const Value& y, bool carsOnly, SplashFn splash, int32_t body) {
    Value car = b::instance_position(x, y, o::obj_player);
    if (Found(car) && (!carsOnly || at(car)[v::playerstate] == 1)) {
        PutOut(car);
        if (at(car)[v::phy_speed] > 2) splash(self, 0.5);
    }
    Value wheel = b::instance_position(x, y, o::obj_wheel1);
    if (Found(wheel)) {
        Value owner = at(wheel)[v::creator];
        PutOut(owner);
        if (at(owner)[v::phy_speed] > 2) splash(self, 0.6);
    }
    Value loose = b::instance_position(x, y, o::obj_burnwheel);
    if (Found(loose) && at(loose)[v::fire] == 1) at(loose)[v::fire] = 0;
    // Burning debris ends its burning at its next tick when its health is gone.
    Value debris = b::instance_position(x, y, o::obj_debris);
    if (Found(debris) && at(debris)[v::fire] == 1) at(debris)[v::hp] = 0;
    // A fire spot with more than one tick's worth of bursts left makes one more; one reset in this
    // tick fails the test at the later clusters, so each fire is sent once a tick at most.
    Value fire = b::instance_position(x, y, o::obj_fire);
    if (Found(fire) && at(fire)[v::timer] > TickSteps()) {
        auto f = at(fire);
        f[v::timer] = 0;
        s::rpc_call_ns(f[v::xstart], f[v::ystart], body);
    }
}

Value FireReset(const Args& args, const char* body) {
    if (!effects::FiniteArgs(args, 2, body)) return 0;
    Value x = args[0], y = args[1];
    TSL_WITH(o::obj_fire) {
        if (target::self[v::xstart] == x && target::self[v::ystart] == y) target::self[v::timer] = 0;
    }
    return 0;
}

}  // namespace liquids
