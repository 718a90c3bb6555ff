// The football, the diamond and the football's pop. In a race the ball stands in for the player
// whose car touched it last: over a checkpoint it hands that player the checkpoint, over the
// finish it finishes the player once every checkpoint is passed. Both bounce with a knock, wrap
// round at the room's sides (the ball) or fall out and drop in again from above at one x on every
// peer (the diamond, whose new x the current player's machine draws and sends).
#include <cmath>

#include "game_code.h"
#include "players/physics_room.h"
#include "props.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

// The player's pop-up goes two seconds after it is shown, as the car's own finish hides it.
void HideInfoLater(const Value& player) {
    auto p = at(player);
    if (p[v::alarm][2] == -1) p[v::alarm][2] = Value(global[g::room_speed]) * 2;
}

// The ball over the finish, on behalf of player `p`: with every checkpoint passed the player
// finishes (its time recorded once and shared, its message once, one celebration), else the
// player is told checkpoints are missing, in every step it lies there.
void OverTheFinish(const Value& p) {
    Value player = global[g::player][p];
    auto car = at(player);
    if (global[g::mycheckpoint][p] == global[g::checkpointcount]) {
        if (car[v::timeset] == 0) {
            Value clock = Value(o::obj_control[v::mins]) * 60 + o::obj_control[v::secs] + Value(o::obj_control[v::msecs]) / 100;
            global[g::temptime][p] = global[g::checkpointtime][p] + clock;
            car[v::timeset] = 1;
        }
        s::rpc_call(p, global[g::temptime][p], si::__lf_scr_car_overhead_sync_temptime);
        car[v::showinfo] = 1;
        if (global[g::finished][p] == 0) {
            car[v::info] = 4;
            car[v::infotimer] = 0;
        }
        // Together mode's camera lets go of a finished player after four seconds.
        if (global[g::gamemode] == "alltogether" && global[g::playercount] > 1 && o::obj_control[v::turntime] >= 10 &&
            car[v::alarm][7] == -1)
            car[v::alarm][7] = Value(global[g::room_speed]) * 4;
        HideInfoLater(player);
        global[g::finished][p] = 1;
        if (!b::instance_exists(car[v::windriver])) {
            Value cheer = b::instance_create_depth(car[v::x], car[v::y], -100, o::obj_windriver);
            car[v::windriver] = cheer;
            at(cheer)[v::creator] = player;
        }
    } else {
        car[v::showinfo] = 1;
        car[v::info] = 1;
        car[v::infotimer] = 0;
        HideInfoLater(player);
    }
}

}  // namespace

TSL_EVENT(obj_football, Create, 0) {
    self[v::pl] = -4;
    self[v::cp] = -4;
    self[v::cat] = 4;
    self[v::part] = 4;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::cancount] = 1;
    self[v::spdprev] = 0;
    self[v::spike] = -4;
    self[v::emitter] = b::audio_emitter_create();
}

TSL_EVENT(obj_football, Step, 0) {
    Value pl = self[v::pl];
    if (pl > -4 && o::obj_control[v::race] == 1 && b::instance_exists(global[g::player][pl])) {
        Value player = global[g::player][pl];
        // Counted again once it has left its player.
        if (b::distance_to_object(player) > 100) self[v::cancount] = 1;
        Value x = self[v::x], y = self[v::y];
        if (b::collision_line(x, y, x, y + 144, o::obj_platform_finish, false, true) != -4) OverTheFinish(pl);
        self[v::cp] = b::instance_place(x, y + 48, o::obj_checkpoint_parent);
        if (self[v::cp] != -4) {
            Value cp = self[v::cp];
            TSL_WITH(player) { s::scr_checkpoint(cp); }
        } else {
            self[v::cp] = -4;
        }
    }
    if (props::BelowTheRoom()) b::instance_destroy();
    self[v::spike] = b::instance_place(self[v::x], self[v::y], o::obj_spike);
    if (self[v::spike] != -4 && at(self[v::spike])[v::visible] && props::TrapsBreakProps()) b::instance_destroy();
    b::audio_emitter_position(self[v::emitter], self[v::x], self[v::y], 0);
    s::scr_swap_simple();
}

TSL_EVENT(obj_football, Step, 2) { self[v::spdprev] = self[v::phy_speed]; }

// Any car's touch makes the ball that player's; a touch counts (and bounces) only once the ball is
// armed.
TSL_EVENT(obj_football, Collision, 98) {
    if (other[v::playerstate] != 1) return;
    self[v::pl] = other[v::playernr];
    if (self[v::cancount] == 1) {
        at(global[g::player][self[v::pl]])[v::ballhitcount] += 1;
        self[v::cancount] = 0;
        s::scr_ball_collide();
    }
}

TSL_EVENT(obj_football, Collision, 266) { s::scr_ball_collide(); }
TSL_EVENT(obj_football, Collision, 265) { s::scr_ball_collide(); }
TSL_EVENT(obj_football, Collision, 270) { s::scr_ball_collide(); }

TSL_EVENT(obj_football, Destroy, 0) {
    b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_ball_explo);
    props::FreeEmitter();
}
TSL_EVENT(obj_football, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_ball_explo, Create, 0) {
    self[v::emitter] = b::audio_emitter_create();
    Value gain = props::Gain(300, 1000);
    self[v::pop] = b::audio_play_sound_on(self[v::emitter], 282, false, 1);
    b::audio_sound_gain(self[v::pop], gain, 1);
}

// One run of its animation; the pop sound ends with it at the latest.
TSL_EVENT(obj_ball_explo, Other, 7) {
    b::instance_destroy();
    props::FreeEmitter();
}

TSL_EVENT(obj_ball_explo, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_diamond, Create, 0) {
    self[v::respawn] = 0;
    self[v::cat] = 4;
    self[v::part] = 7;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::spdprev] = 0;
    self[v::emitter] = b::audio_emitter_create();
}

// Below the room it pops; the end of the pop's animation takes it away.
TSL_EVENT(obj_diamond, Step, 0) {
    if (props::BelowTheRoom()) {
        self[v::respawn] = 1;
        self[v::sprite_index] = 344;
    }
    b::audio_emitter_position(self[v::emitter], self[v::x], self[v::y], 0);
}

TSL_EVENT(obj_diamond, Step, 2) { self[v::spdprev] = self[v::phy_speed]; }

TSL_EVENT(obj_diamond, Other, 7) {
    if (self[v::sprite_index] == 344) b::instance_destroy();
}

TSL_EVENT(obj_diamond, Collision, 266) { s::scr_diamond_collide(); }
TSL_EVENT(obj_diamond, Collision, 265) { s::scr_diamond_collide(); }
TSL_EVENT(obj_diamond, Collision, 270) { s::scr_diamond_collide(); }

// Only the machine whose turn it is draws where the new diamond drops in, for every peer.
TSL_EVENT(obj_diamond, Destroy, 0) {
    if (self[v::respawn] == 1 && s::player_is_current())
        s::rpc_call(b::irandom(global[g::room_width]), si::__lf_obj_diamond_destroy_respawn_diamond);
    props::FreeEmitter();
}
TSL_EVENT(obj_diamond, CleanUp, 0) { utilities::FreeEmitter(); }

// (x): a new diamond above the room at x. A peer's x lies within the room, as the sender draws it.
TSL_SCRIPT(__lf_obj_diamond_destroy_respawn_diamond) {
    const char* body = "__lf_obj_diamond_destroy_respawn_diamond";
    if (!props::FiniteArgs(args, 1, body)) return 0;
    Value x = args[0];
    if (x < 0 || x > global[g::room_width]) {
        props::Warn(body, "whose x lies outside the room");
        return 0;
    }
    if (!Players_RoomHasPhysics()) {
        props::Warn(body, "in a room without a physics world");
        return 0;
    }
    b::instance_create_layer(x, -400, "instances", o::obj_diamond);
    return 0;
}
