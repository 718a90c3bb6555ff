// The special boxes: the shield box and the repair kit, the same physical box as an ammunition
// box with a pick-up of their own.
#include "crates/pickup_args.h"
#include "crates/pickup_box.h"
#include "crates/pickup_sounds.h"
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kShieldTaken = 197;
constexpr int kRepairTaken = 198;
constexpr int kRefused = 147;

// The player touching the box, when this machine controls it; noone otherwise.
Value LocalToucher() {
    Value toucher = b::instance_place(self[v::x], self[v::y], o::obj_player);
    if (b::audio_emitter_exists(self[v::emitter])) b::audio_emitter_position(self[v::emitter], self[v::x], self[v::y], 0);
    if (toucher == -4 || !s::player_is_local(at(toucher)[v::playernr])) return -4;
    return toucher;
}

// The arguments both pick-up bodies take: a player 0 to 3 and the box of their own kind.
bool PickupArgs(const Args& args, ObjectId box, const char* body) {
    if (!crates::Numbers(args, 3, body)) return false;
    if (!crates::PlayerIn(args[0])) {
        crates::Warn(body, "whose player is out of range");
        return false;
    }
    if (!crates::ObjectIn(args[1], {box})) {
        crates::Warn(body, "that names another object");
        return false;
    }
    return true;
}

void DestroyBox(const Value& object, const Value& index) {
    Value box = s::instance_find_index(object, index);
    if (box != -4) TSL_WITH(box) { b::instance_destroy(); }
}

}  // namespace

TSL_EVENT(obj_specialbox_parent, Create, 0) { crates::BoxCreate(); }
TSL_EVENT(obj_specialbox_parent, Destroy, 0) { crates::BoxDestroy(); }
TSL_EVENT(obj_specialbox_parent, CleanUp, 0) { utilities::FreeEmitter(); }
TSL_EVENT(obj_specialbox_parent, Alarm, 0) { b::instance_destroy(); }
TSL_EVENT(obj_specialbox_parent, Collision, 269) { crates::Bounce(5, true); }
TSL_EVENT(obj_specialbox_parent, Collision, 270) { crates::Bounce(5, false); }
TSL_EVENT(obj_specialbox_parent, Collision, 275) { crates::Bounce(5, false); }
TSL_EVENT(obj_specialbox_parent, Collision, 237) { crates::Bounce(5, false); }

// Each peer's own physics decides a bomb hit on a special box; nothing is sent.
TSL_EVENT(obj_specialbox_parent, Collision, 359) {
    Value x = self[v::x], y = self[v::y];
    b::instance_destroy();
    TSL_WITH(other) { b::instance_destroy(); }
    b::instance_create_depth(x, y, -1000, o::obj_explosion);
}

TSL_EVENT(obj_shield_box, Step, 0) {
    Value gain = crates::BoxGain();
    Value toucher = LocalToucher();
    if (toucher != -4)
        s::rpc_call(at(toucher)[v::playernr], self[v::object_index], self[v::index], si::scr_shield_box_pickup);
    s::scr_ammobox_late_step(gain);
}

TSL_EVENT(obj_repair_kit, Step, 0) {
    Value gain = crates::BoxGain();
    Value toucher = LocalToucher();
    if (toucher != -4) {
        if (at(toucher)[v::criticalhp] < 100 || at(toucher)[v::fire] == 1)
            s::rpc_call(at(toucher)[v::playernr], self[v::object_index], self[v::index], si::scr_repairkit_pickup);
        else if (!b::audio_is_playing(kRefused))
            b::audio_play_sound(kRefused, 1, false);
    }
    s::scr_ammobox_late_step(gain);
}

TSL_SCRIPT(scr_shield_box_pickup) {
    const char* body = "scr_shield_box_pickup";
    if (!PickupArgs(args, o::obj_shield_box, body)) return 0;
    Value p = args[0];
    Value pl = s::rpc_player(p);
    TSL_WITH(pl) {
        if (!(self[v::criticalhp] < 200)) break;
        global[g::shield][p] = 1;
        self[v::loosecanon] = 0;
        DestroyBox(args[1], args[2]);
        self[v::criticalhp] = b::min(self[v::criticalhp] + 100, 200);
        if (!b::audio_is_playing(kShieldTaken)) b::audio_play_sound(kShieldTaken, 1, false);
    }
    return 0;
}

// Guarded like the shield box: a peer may repair only its own players.
TSL_SCRIPT(scr_repairkit_pickup) {
    const char* body = "scr_repairkit_pickup";
    if (!PickupArgs(args, o::obj_repair_kit, body)) return 0;
    Value pl = s::rpc_player(args[0]);
    if (pl == -4) return 0;
    TSL_WITH(pl) {
        self[v::criticalhp] = 100;
        self[v::fire] = 0;
        self[v::loosecanon] = 0;
        if (!b::audio_is_playing(kRepairTaken)) b::audio_play_sound(kRepairTaken, 1, false);
    }
    DestroyBox(args[1], args[2]);
    return 0;
}
