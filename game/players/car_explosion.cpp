// The explosion of a wrecked car: its bangs, the burst of debris, a burning wheel and particles, the
// blast that carves terrain and knocks out one static part, and at its end the counted death and
// the wrecked car's removal. Every peer holds its own explosion of a wrecked car; the knocked-out
// part and the holes go through remote calls so that every peer loses the same things.
#include <cmath>

#include "effects/blast.h"
#include "game_code.h"
#include "tank/battle_clock.h"

using namespace tsl;

namespace {

using target::self;

bool Found(const Value& inst) { return inst > 0.5; }

// A local player on a gamepad: keyboard layouts (69, 70) and copies of remote players never shake.
bool ShakesGamepad(const Value& playernr) {
    return s::player_is_local(playernr) > 0.5 && global[g::playerpad][playernr] < 69;
}

void StopVibrating() {
    Value plno = self[v::plno];
    if (ShakesGamepad(plno)) b::gamepad_set_vibration(global[g::playerpad][plno], 0, 0);
}


// A received call is exactly `count` finite numbers, the first a player slot 0 to 3 and the next
// two a place in reach of the physics world (no level reaches a million pixels), and, in a
// session, it comes from the peer that controls that player; else it is dropped with one warning.
bool CallFits(const Args& args, int count, const char* body) {
    bool ok = args.Count() == count;
    for (int k = 0; ok && k < count; ++k) {
        Value a = args.Peek(k);
        ok = is_int32(a) || is_int64(a) || (is_real(a) && std::isfinite(a.Real()));
    }
    if (!ok) {
        s::rpc_warn(Value(body) + ": ignored a call whose arguments are not numbers");
        return false;
    }
    const double pl = args.Peek(0).Real();
    if (pl < 0 || pl > 3 || std::trunc(pl) != pl) {
        s::rpc_warn(Value(body) + ": ignored a call naming no player");
        return false;
    }
    constexpr double kFarthest = 1e6;
    if (std::fabs(args.Peek(1).Real()) > kFarthest || std::fabs(args.Peek(2).Real()) > kFarthest) {
        s::rpc_warn(Value(body) + ": ignored a call for a place out of reach");
        return false;
    }
    if (global[g::g_rpc_net_is_active]) {
        Value owners = global[g::playeruid].Peek();
        const int slot = (int)pl;
        if (!is_array(owners) || slot >= owners.Length() || owners.Peek(slot) != global[g::g_rpc_sender]) {
            s::rpc_warn(Value(body) + ": ignored a call from a peer that does not control the player");
            return false;
        }
    }
    return true;
}

}  // namespace

TSL_EVENT(obj_carexplosion, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_carexplosion, Create, 0) {
    self[v::alarm][0] = 1;
    self[v::destroy] = 0;
    b::audio_play_sound(b::choose(25, 26, 27), 0.1, false);
    self[v::booom] = b::audio_play_sound(28, 1, false);
    self[v::booom1] = b::audio_play_sound(1, 1, false);
    b::audio_sound_gain(self[v::booom], 5, 0);
    b::audio_sound_gain(self[v::booom1], 5, 0);
    self[v::turnend] = 0;
    self[v::creator] = -4;
    self[v::pl] = 0;
    self[v::plno] = 0;
    self[v::lavasnd] = 0;
}

// The burst, a step after the creator named the car; nothing once the car is gone.
TSL_EVENT(obj_carexplosion, Alarm, 0) {
    Value car = self[v::creator];
    if (car == -4 || !b::instance_exists(car)) return;
    b::randomize();
    Value x = self[v::x], y = self[v::y];
    b::instance_create_depth(x, y, 100, o::obj_particle_debrissmall);
    bool tractor = false;
    if (b::instance_exists(car)) {
        Value playernr = at(car)[v::playernr];
        if (ShakesGamepad(playernr)) b::gamepad_set_vibration(global[g::playerpad][playernr], 0.5, 0.5);
        tractor = at(car)[v::cartype] == 8;
    }
    Value wheel = tractor ? o::obj_burnwheeltrac.index : o::obj_burnwheel.index;
    b::instance_create_layer(x + 24, y, "instances", wheel);
    effects::BlastParticles(16);
}

TSL_EVENT(obj_carexplosion, Step, 0) {
    Value car = self[v::creator];
    if (b::instance_exists(car)) {
        self[v::turnend] = at(car)[v::turnend];
        self[v::pl] = at(car)[v::playernr];
    }
    Value x = self[v::x], y = self[v::y];
    Value part = b::instance_place(x, y, o::obj_static_parent);
    // Traps (category 3) stay; in the party rooms every part stays.
    // Every peer holds this explosion, but only the peer of its player sends what it breaks: the
    // bodies take only the controlling peer's word, so each break and hole comes once to everyone.
    if (!(s::check_partyroom() > 0.5) && Found(part) && self[v::destroy] == 0 && at(part)[v::cat] != 3) {
        self[v::destroy] = 1;
        if (s::player_is_local(self[v::plno]) > 0.5)
            s::rpc_call(self[v::plno], at(part)[v::xstart], at(part)[v::ystart], at(part)[v::object_index],
                        si::__lf_obj_carexplosion_step_);
    }
    if (s::player_is_local(self[v::pl]) > 0.5) s::rpc_call(self[v::pl], x, y, si::__lf_obj_carexplosion_step_1);
}

TSL_EVENT(obj_carexplosion, Destroy, 0) {
    Value plno = self[v::plno];
    if (b::instance_exists(global[g::player][plno]) && self[v::turnend] == 0) {
        // A lone tank player in the party room is not counted dead.
        bool counts = !(global[g::tankgame] && s::check_partyroom() > 0.5 && global[g::playercount] == 1);
        if (counts) {
            global[g::death][plno] = 1;
            global[g::deathcount] += 1;
            tank::CountLoss(global[g::player][plno], plno);
        }
    }
    StopVibrating();
    Value car = self[v::creator];
    if (b::instance_exists(car)) b::instance_destroy(car);
}

TSL_EVENT(obj_carexplosion, Other, 3) { StopVibrating(); }
TSL_EVENT(obj_carexplosion, Other, 5) { StopVibrating(); }

// The explosion lasts one run of its animation; one that ends at or below the room's bottom fell
// into the lava.
TSL_EVENT(obj_carexplosion, Other, 7) {
    b::instance_destroy();
    if (self[v::y] >= global[g::room_height] && self[v::lavasnd] == 0) {
        self[v::lavasnd] = 1;
        b::audio_play_sound(3, 1, false);
    }
}

// The static part an explosion of this player reached breaks on every peer: a grid of block
// particles over its box, then it goes, and the player is credited with it and paid the BAM there
// and then. The sender's word does it, whatever became of this peer's own explosion of the car:
// each peer runs that by its own steps, and one that ran out before the call came (the sender held
// up a moment while this peer ran on) took the car with it, and would leave the part standing and
// the award unpaid here while the sender's peer has both.
TSL_SCRIPT(__lf_obj_carexplosion_step_) {
    if (!CallFits(args, 4, "__lf_obj_carexplosion_step_")) return 0;
    Value pl = args[0], sx = args[1], sy = args[2], object = args[3];
    // Only an object's number names a part: not all, not an instance, not a missing object.
    if (object < 0 || object >= 100000 || !b::object_exists(object)) {
        s::rpc_warn("__lf_obj_carexplosion_step_: ignored a call naming no object");
        return 0;
    }
    Value found = -4;
    TSL_WITH(object) {
        if (self[v::xstart] == sx && self[v::ystart] == sy) found = self.Id();
    }
    // The award and the count go by the sender's word even where the part is gone here already:
    // where two players' explosions reach one part, each peer reads its own player's call first,
    // and each call pays its player on every peer alike. The pop-up starts at the car, or where
    // this peer's copy of it has gone at the part, or at the controller.
    Value car = global[g::player][pl];
    Value from = b::instance_exists(car) ? car : found;
    if (!b::instance_exists(from) && b::instance_exists(o::obj_control)) from = b::instance_find(o::obj_control, 0);
    TSL_WITH(from) { s::scr_car_points_add(30, s::loc("tankgame_new", "BAM!", "BAM!"), pl); }
    global[g::partsdestroyed][pl] += 1;
    if (found == -4) return 0;
    effects::ShatterPart(found);
    b::audio_play_sound(12, 1, false);
    return 0;
}

// The hole under an explosion of this player, carved on every peer.
TSL_SCRIPT(__lf_obj_carexplosion_step_1) {
    if (!CallFits(args, 3, "__lf_obj_carexplosion_step_1")) return 0;
    Value pl = args[0], x = args[1], y = args[2];
    TSL_WITH(o::obj_carexplosion) {
        if (self[v::pl] != pl) continue;
        Value terrain = b::instance_place(x, y, o::obj_destruct_parent);
        if (!Found(terrain)) continue;
        s::destruct_make_hole(terrain, x, y, 96, 1);
        Value bx = x + b::irandom_range(-24, 24);
        Value by = y + b::irandom_range(-24, 24);
        b::part_particles_create(global[g::ps], bx, by, global[g::block], 1);
        at(terrain)[v::sculpted] = 1;
    }
    return 0;
}
