// A player instance going away: it silences and removes what its mode owns, undoes a switch to a
// tank or love car, and in a party room brings a wrecked car back at its start (or, when its
// gamepad is gone, leaves its driverless body behind). Last it makes the flame types afresh.
#include <cmath>

#include "game_code.h"
#include "physics_room.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

void StopIfPlaying(const Value& sound) {
    if (b::audio_is_playing(sound)) b::audio_stop_sound(sound);
}

void DestroyIfThere(const Value& inst) {
    if (b::instance_exists(inst)) b::instance_destroy(inst);
}

void ClearIfList(const Value& list) {
    if (s::qs_exists(list, 2)) s::qs_list_clear(list);
}

// A departed player's slot is being removed (the removal destroys and remakes every player).
bool Removing() { return global[g::disconnected_p] != -1; }

// A keyboard layout is always there; a gamepad only while it is plugged in.
bool DevicePresent(const Value& pad) { return pad == 69 || pad == 70 || b::gamepad_is_connected(pad) > 0.5; }

// The respawn calls go out only from the peer that controls the player; the bodies then run on
// every peer, this one included.
void RespawnOrLeaveBehind() {
    Value pad = self[v::pad], playernr = self[v::playernr];
    bool local = !Value(self[v::is_remote]);
    if (local && DevicePresent(pad))
        s::rpc_call(pad, playernr, self[v::xstart], self[v::ystart], si::__lf_obj_player_destroy_);
    if (local && pad != 69 && pad != 70 && !(b::gamepad_is_connected(pad) > 0.5))
        s::rpc_call(playernr, self[v::x], self[v::y], si::__lf_obj_player_destroy_1);
}

void CarCleanUp() {
    for (VarId sound : {v::station, v::drive1, v::brake, v::brake1, v::bang, v::bang2, v::flatsnd})
        StopIfPlaying(self[sound]);
    self[v::bangsound] = 0;
    self[v::sound_ah] = 0;
    DestroyIfThere(self[v::roofcol]);
    DestroyIfThere(self[v::frcol]);
    // While a departed player is removed every player goes and the removal makes each remaining
    // one again: a respawn or a left-behind body now would give every remaining car twice.
    if (!Removing() && s::check_partyroom() > 0.5 && !Value(self[v::leavingcar]) &&
        (!Value(global[g::tankgame]) || (global[g::playercount] == 1 && !Value(self[v::swap]))))
        RespawnOrLeaveBehind();
    Value playernr = self[v::playernr];
    if (self[v::tank] == 1 || global[g::tankgame] == 1) {
        Value canon = self[v::tankcanon];
        if (b::instance_exists(canon)) b::instance_destroy(canon);
        if (global[g::tankgame] == 0) {
            self[v::tankmagic] = 0;
            self[v::tank] = 0;
            global[g::playercartype][playernr] = self[v::tempcartype];
        }
        global[g::shield][playernr] = 0;
    }
    if (self[v::love] == 1) {
        self[v::lovemagic] = 0;
        self[v::love] = 0;
        global[g::playercartype][playernr] = self[v::tempcartype];
    }
    DestroyIfThere(self[v::wheel]);
    DestroyIfThere(self[v::wheel2]);
}

void CopterCleanUp() {
    DestroyIfThere(self[v::startselecter]);
    Value playernr = self[v::playernr];
    // A removal remakes every remaining helicopter with its inventory; only the departed player's
    // lists are emptied.
    if ((global[g::keepinvitems] == 1 || global[g::tankgame]) && (!Removing() || playernr == global[g::disconnected_p])) {
        ClearIfList(global[g::partslist][playernr]);
        ClearIfList(global[g::cat_info][playernr]);
        ClearIfList(global[g::part_info][playernr]);
    }
    for (VarId sound : {v::coptersound, v::coptersound_m, v::coptersound_ww, v::coptersound_ws, v::coptersound_wm})
        StopIfPlaying(self[sound]);
}

// Each flame type draws its shrink rate before its lift, so the ten differ from each other. The
// types they replace are destroyed first: every wreck and every room change destroys player
// instances, and ten new types each time grew the game's memory for the whole session. A new type
// takes the slot its predecessor left, so the flames already burning carry on as the new type.
void RemakeFlameTypes() {
    self[v::i] = 0;
    while (self[v::i] < 5) {
        Value i = self[v::i];
        for (GlobalId flames : {g::flamered, g::flameyel}) {
            Value old = is_array(global[flames].Peek()) ? Value(global[flames][i]) : Value(-1);
            if (b::part_type_exists(old)) b::part_type_destroy(old);
        }
        Value shrink = b::choose(-0.015, -0.012, -0.01);
        Value lift = b::choose(0.14, 0.11, 0.07, 0.09);
        global[g::flamered][i] = s::scr_create_part_type_sprite(574, 0, 35, 80, 0.6, 1, shrink, 90, lift);
        shrink = b::choose(-0.015, -0.012, -0.01);
        lift = b::choose(0.06, 0.1, 0.08, 0.11);
        global[g::flameyel][i] = s::scr_create_part_type_sprite(575, 0, 50, 150, 0.5, 0.9, shrink, 90, lift);
        self[v::i] += 1;
    }
}

// A received player number names one of the four player slots.
bool PlayerSlot(const Value& n) {
    double d = n.Real();
    return d >= 0 && d <= 3 && std::trunc(d) == d;
}

bool IsNumber(const Value& a) { return is_int32(a) || is_int64(a) || (is_real(a) && std::isfinite(a.Real())); }

bool NumberArgs(const Args& args, int count) {
    if (args.Count() < count) return false;
    for (int k = 0; k < count; ++k)
        if (!IsNumber(args.Peek(k))) return false;
    return true;
}

// A place a peer sends for a new car or body: the physics world keeps positions in single
// precision, and a body placed past its range gets no physics at all, which its wheels would then
// stumble over in every step. No level reaches a million pixels.
bool Place(const Value& x, const Value& y) {
    constexpr double kFarthest = 1e6;
    return std::fabs(x.Real()) <= kFarthest && std::fabs(y.Real()) <= kFarthest;
}

// Only the peer that controls player n sends its respawn and its left-behind body (and runs them
// itself with its own uid as the sender). In a session a call from any other peer would make a
// second car or body for a player that peer does not own, so it is dropped with a warning.
bool SentByOwner(const Value& n, const char* body) {
    if (!Value(global[g::g_rpc_net_is_active])) return true;
    Value owners = global[g::playeruid].Peek();
    if (is_array(owners) && n.Int() < owners.Length() && owners.Peek(n.Int()) == global[g::g_rpc_sender]) return true;
    s::rpc_warn(Value(body) + ": ignored a call from a peer that does not control the player");
    return false;
}

}  // namespace

TSL_EVENT(obj_player, Destroy, 0) {
    Value state = self[v::playerstate];
    if (state == 0) StopIfPlaying(self[v::walksound]);
    if (state == 1) CarCleanUp();
    if (state == 2) CopterCleanUp();
    utilities::FreeEmitter();
    RemakeFlameTypes();
}

// A room that ends (a restart, the next level) takes the player without its destroy event: its
// emitter goes here, or every race would leave one behind.
TSL_EVENT(obj_player, CleanUp, 0) { utilities::FreeEmitter(); }

// A wrecked car comes back as a fresh car of the same player, on every peer.
TSL_SCRIPT(__lf_obj_player_destroy_) {
    if (!NumberArgs(args, 4) || !PlayerSlot(args[1]) || !Place(args[2], args[3])) {
        s::rpc_warn("__lf_obj_player_destroy_: ignored a call that names no player slot and place");
        return 0;
    }
    Value pad = args[0], playernr = args[1];
    if (!SentByOwner(playernr, "__lf_obj_player_destroy_")) return 0;
    if (!Players_RoomHasPhysics()) {
        s::rpc_warn("__lf_obj_player_destroy_: ignored a call in a room without physics");
        return 0;
    }
    Value car = b::instance_create_layer(args[2], args[3], "instances", o::obj_player);
    global[g::player][playernr] = car;
    TSL_WITH(car) { s::scr_init_player(pad, 1, playernr); }
    return 0;
}

// The driverless body of a vanished player's car, left where the car was, on every peer.
TSL_SCRIPT(__lf_obj_player_destroy_1) {
    if (!NumberArgs(args, 3) || !PlayerSlot(args[0]) || !Place(args[1], args[2])) {
        s::rpc_warn("__lf_obj_player_destroy_1: ignored a call that names no player slot and place");
        return 0;
    }
    if (!SentByOwner(args[0], "__lf_obj_player_destroy_1")) return 0;
    if (!Players_RoomHasPhysics()) {
        s::rpc_warn("__lf_obj_player_destroy_1: ignored a call in a room without physics");
        return 0;
    }
    Value cartype = global[g::playercartype][args[0]];
    Value bodies = global[g::cardummy].Peek();
    Value object = -1;
    if (is_array(bodies) && IsNumber(cartype) && cartype >= 0 && cartype < bodies.Length())
        object = bodies[cartype];
    if (!IsNumber(object) || object < 0 || !b::object_exists(object)) {
        s::rpc_warn("__lf_obj_player_destroy_1: ignored a call for a car model without a body");
        return 0;
    }
    b::instance_create_layer(args[1], args[2], "instances", object);
    return 0;
}
