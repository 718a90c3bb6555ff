// The shop spawner keeps one shopping bag in the room during build rounds: whenever its alarm
// finds its last bag gone, the server picks a place in the middle of the room and every peer makes
// the bag there. Peers name a spawner by its start position.
#include <cmath>

#include "build/placer_tables.h"
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kBagSound = 155;

bool Warn(const char* body, const char* why) {
    s::rpc_warn(Value(body) + ": ignored a call " + why);
    return false;
}

// A whole number in the middle half of a room side, both ends included.
Value MiddleHalf(const Value& side) {
    double low = std::trunc(Value(side / 2 - side / 4).Real());
    double high = std::trunc(Value(side / 2 + side / 4).Real());
    return b::irandom_range(low, high);
}

}  // namespace

TSL_EVENT(obj_shop_spawner, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_shop_spawner, Create, 0) {
    b::randomize();
    self[v::bagx] = -1000;
    self[v::bagy] = -1000;
    self[v::shopbag] = -4;
}

// Every peer draws a place, but only the server sends it: a client's bag is the server's.
TSL_EVENT(obj_shop_spawner, Alarm, 0) {
    bool building = b::instance_exists(o::obj_control) && o::obj_control[v::build] == 1;
    if (building && !b::instance_exists(self[v::shopbag])) {
        b::randomize();
        self[v::bagx] = MiddleHalf(global[g::room_width]);
        self[v::bagy] = MiddleHalf(global[g::room_height]);
        if (global[g::g_rpc_net_is_server])
            s::rpc_call(self[v::xstart], self[v::ystart], self[v::bagx], self[v::bagy],
                        si::__lf_obj_shop_spawner_alarm0_);
    }
    b::randomize();
    self[v::alarm][0] = b::irandom_range(3, 6) * global[g::room_speed];
}

// The spawner at the sent start position makes its bag at the sent place. Only the server
// decides where bags go, so in a session a call from any other peer is ignored.
TSL_SCRIPT(__lf_obj_shop_spawner_alarm0_) {
    constexpr const char* body = "__lf_obj_shop_spawner_alarm0_";
    if (!build::NumberArgs(args, 4)) {
        Warn(body, "whose arguments are not four coordinates");
        return 0;
    }
    if (global[g::g_rpc_net_is_active] && global[g::g_rpc_sender] != global[g::g_rpc_net_server_uid]) {
        Warn(body, "from a peer that is not the server");
        return 0;
    }
    TSL_WITH(o::obj_shop_spawner) {
        if (self[v::xstart] != args[0] || self[v::ystart] != args[1]) continue;
        Value bag = b::instance_create_layer(args[2], args[3], "foreground", o::obj_shoppingbag);
        self[v::shopbag] = bag;
        at(bag)[v::creator] = self[v::id];
        b::audio_play_sound(kBagSound, 1, false);
    }
    return 0;
}
