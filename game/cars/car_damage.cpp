// The hazard check of a driven car: fire, projectiles, spikes and the traps' flags become damage,
// wrecks and points through call bodies, and a shield worn down to plain health falls off. Only
// the peer that drives the car decides; the others hear it as calls.
#include "cars/race_args.h"
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

// Whether the instance, at its own place, touches burning wood or a flame.
bool TouchesFire(const Value& inst) {
    bool burning = false;
    TSL_WITH(inst) {
        Value x = self[v::x], y = self[v::y];
        for (ObjectId wood : {o::obj_log, o::obj_halflog, o::obj_tree}) {
            Value found = b::instance_place(x, y, wood);
            if (found != -4 && Value(at(found)[v::fire])) burning = true;
        }
        for (ObjectId flame : {o::obj_fire, o::obj_stay_fire, o::obj_enginefire})
            if (b::place_meeting(x, y, flame)) burning = true;
    }
    return burning;
}

struct Projectile {
    ObjectId object;
    double damage;
};

// In the order they are tested: a car touching a bomb and a bullet at once hears of the bomb first.
const Projectile kProjectiles[] = {
    {o::obj_tankbomb, 100},
    {o::obj_tankbullet, 10},
    {o::obj_tankfire, 5},
    {o::obj_tankbeam, 200},
};

struct TrapFlag {
    VarId flag;
    int32_t body;
};

const TrapFlag kTrapFlags[] = {
    {v::poof, si::__lf_scr_car_damage_1},     {v::apeattack, si::__lf_scr_car_damage_2},
    {v::grinded, si::__lf_scr_car_damage_3},  {v::fishslap, si::__lf_scr_car_damage_4},
    {v::blub, si::__lf_scr_car_damage_5},     {v::speeding, si::__lf_scr_car_damage_6},
    {v::shock, si::__lf_scr_car_damage_7},
};

}  // namespace

TSL_SCRIPT(scr_car_damage) {
    if (Value(self[v::is_remote])) return 0;
    Value nr = self[v::playernr];
    // A wreck is told every step it lasts, and nothing else is looked at meanwhile.
    if (!(self[v::criticalhp] > 0)) {
        s::rpc_call(nr, si::__lf_scr_car_damage_8);
        return 0;
    }

    // A burning car looks no further; otherwise the body first, then each wheel, until one burns.
    if (!Value(self[v::fire])) {
        for (Value inst : {Value(self[v::id]), Value(self[v::wheel]), Value(self[v::wheel2])}) {
            if (TouchesFire(inst)) self[v::fire] = 1;
            if (Value(self[v::fire])) break;
        }
    }
    // The burn alarm is armed only while it is idle, so standing in fire does not hold it off.
    if (self[v::fire] == 1 && self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 6;
    if (self[v::criticalhp] < 30) self[v::fire] = 1;
    if (self[v::criticalhp] < 20) self[v::maxspd] = self[v::criticalhp];

    Value x = self[v::x], y = self[v::y];
    for (const Projectile& p : kProjectiles) {
        Value hit = b::instance_place(x, y, p.object);
        if (hit != -4)
            s::rpc_call(nr, at(hit)[v::object_index], at(hit)[v::xstart], at(hit)[v::ystart], p.damage,
                        si::__lf_scr_car_bomb_hit_1);
    }

    // A hidden spike is remembered but does not bite.
    self[v::spike] = b::instance_place(x, y, o::obj_spike);
    Value spike = self[v::spike];
    if (spike != -4 && Value(at(spike)[v::visible])) s::rpc_call(nr, at(spike)[v::builder], si::__lf_scr_car_damage_);

    for (const TrapFlag& t : kTrapFlags) {
        if (!Value(self[t.flag])) continue;
        self[t.flag] = 0;
        s::rpc_call(nr, self[v::trapbuilder], t.body);
    }

    // The shield is worn off once the damage has eaten into plain health; its body clears the
    // flag here before the call returns, so it goes once.
    if (global[g::shield][nr] == 1 && self[v::criticalhp] <= 100)
        s::rpc_call(nr, self[v::x], self[v::y], si::__lf_scr_car_damage_loose_shield);
    return 0;
}

// (player number, x, y): the player's shield is gone, in three fragments in the player's colour
// where the car was when it broke.
TSL_SCRIPT(__lf_scr_car_damage_loose_shield) {
    if (!(args.Count() >= 3 && cars::PlayerSlot(args.Peek(0)) && cars::PositionInReach(args.Peek(1), args.Peek(2)))) {
        s::rpc_warn("loose shield ignored: it needs a player number 0 to 3 and a position within the room's reach");
        return 0;
    }
    Value n = args[0];
    if (s::rpc_player(n) == -4) return 0;
    global[g::shield][n] = 0;
    for (ObjectId piece : {o::obj_tankdebris1, o::obj_tankdebris2, o::obj_tankdebris3}) {
        Value made = b::instance_create_layer(args[1], args[2], "foreground", piece);
        at(made)[v::coll] = global[g::playercolour][n];
    }
    return 0;
}
