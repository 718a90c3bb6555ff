// The thunder cloud: a cloud body on its anchor that drifts 3 pixels a thirtieth of a second up to
// 300 pixels either side of its start, carrying the car on it. A car landing on it calls down one
// bolt; it is ready again two seconds after its deck was last found empty. The bolt is sent by the
// peer whose player has the turn, so every peer gets exactly one.
#include "moving.h"

using namespace tsl;

TSL_EVENT(obj_thundercloud, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_thundercloud, Create, 0) {
    b::event_inherited();
    self[v::bg_sprite] = -4;
    self[v::left] = 1;
    self[v::right] = 0;
    moving::Hang(self, 24, 360, 6);
    self[v::wheel] = -1;
    self[v::w] = 192;
    self[v::h] = 48;
    self[v::hopon] = 0;
    self[v::canhopon] = 1;
    self[v::cat] = 2;
    self[v::part] = 7;
    self[v::builder] = -4;
    self[v::rot] = 0;
}

// The ready timer is started in any step the deck is empty and never stopped, so one started
// before a car landed still runs out while it stays.
TSL_EVENT(obj_thundercloud, Step, 0) {
    if (!moving::Paused()) {
        Value d = moving::PerStep(3);
        moving::Drift(self, d);
        Value wheel = moving::OnDeck(self, o::obj_wheel1);
        if (wheel != -4) {
            if (self[v::canhopon] == 1) {
                self[v::hopon] = 1;
                self[v::canhopon] = 0;
            }
            moving::CarryAlong(self, wheel, d);
        } else if (self[v::alarm][0] == -1) {
            self[v::alarm][0] = global[g::room_speed] * 2;
        }
    }
    if (self[v::hopon] == 1) {
        if (s::player_is_current())
            s::rpc_call(self[v::x], Value(self[v::y]) + 16, si::__lf_obj_thundercloud_step_);
        self[v::hopon] = 0;
    }
}

TSL_EVENT(obj_thundercloud, Alarm, 0) { self[v::canhopon] = 1; }

TSL_EVENT(obj_thundercloud, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_thundercloud, Destroy, 0) {
    TSL_WITH(self[v::anchor]) { b::instance_destroy(); }
}

// The bolt of a strike, on every peer. The bolt lives behind the instances; a room without that
// layer has no clouds to strike from and makes none.
TSL_SCRIPT(__lf_obj_thundercloud_step_) {
    const char* body = "__lf_obj_thundercloud_step_";
    if (!moving::FiniteArgs(args, 2, body)) return 0;
    if (!b::layer_exists("bg_instances")) {
        s::rpc_warn(Value(body) + ": ignored a call in a room without the layer \"bg_instances\"");
        return 0;
    }
    b::instance_create_layer(args[0], args[1], "bg_instances", o::obj_lightning);
    return 0;
}
