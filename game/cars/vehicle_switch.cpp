// Turning a car into the tank or the love car for the rest of a race: the player's instance is
// replaced by a new one built as the new vehicle, which keeps the player's place, speed and driving
// state; a tank gets its cannon; after the race the player's own model comes back.
#include "cars/vehicle_switch.h"

#include "cars/race_args.h"

using namespace tsl;

namespace {

constexpr int kTankModel = 99;
constexpr int kLoveModel = 100;

template <class T>
bool Exists(const T& inst) {
    return b::instance_exists(inst) > 0.5;
}

struct Vehicle {
    const char* layer;
    int model;
    int body;
};

// Replaces self by a new player instance of the vehicle's model and tells every peer what the new
// one carries over.
void SwitchTo(Inst& self, const Vehicle& vehicle) {
    // Read before the destroy event, which undoes an earlier switch on this instance: a tank or
    // love car taking the other pickup must still remember the player's own model, not 99 or 100.
    bool switched = self[v::tank] == 1 || self[v::love] == 1;
    Value pad = self[v::pad], nr = self[v::playernr], x = self[v::x], y = self[v::y];
    Value lovePending = self[v::lovemagic];
    Value speedX = self[v::phy_speed_x], speedY = self[v::phy_speed_y];
    b::instance_destroy();
    Value fresh = b::instance_create_layer(x, y, vehicle.layer, o::obj_player);
    global[g::player][nr] = fresh;
    if (!switched) self[v::tempcartype] = self[v::cartype];
    global[g::playercartype][nr] = vehicle.model;
    TSL_WITH(fresh) {
        s::scr_init_player(pad, 1, nr);
        self[v::phy_speed_x] = speedX;
        self[v::phy_speed_y] = speedY;
        // Both pickups in one step: the love car follows on the new tank's next step, rather than
        // a second switch of this instance leaving the player with two cars.
        if (vehicle.model == kTankModel && lovePending == 1) self[v::lovemagic] = 1;
    }
    s::rpc_call(nr, self[v::tempcartype], self[v::spd], self[v::motor], 1, vehicle.body);
}

void CannonAndShield(Inst& self) {
    Value nr = self[v::playernr];
    if (!Exists(self[v::tankcanon]) && !Value(self[v::loosecanon])) {
        Value turn = self[v::phy_rotation] + 90;
        Value cx = self[v::x] + b::lengthdir_x(28, turn);
        Value cy = self[v::y] + b::lengthdir_y(28, turn);
        global[g::ammo][nr] = global[g::tankgame] ? 3 : 100;
        // Behind the tank.
        self[v::tankcanon] = b::instance_create_depth(cx, cy, self[v::depth] + 5, o::obj_tankcanon);
        Value tank = self[v::id], rot = self[v::canonrot];
        TSL_WITH(self[v::tankcanon]) {
            self[v::creator] = tank;
            self[v::col] = global[g::playercolour][nr];
            self[v::create_rot] = rot;
        }
    }
    if (self[v::criticalhp] > 100) global[g::shield][nr] = 1;
}

// After the race the player's next car is its own model again.
void EndOfSwitches(Inst& self) {
    Value race = o::obj_control[v::race];
    if (!(race == 0 || global[g::gameend] == 1) || s::check_partyroom() || global[g::tankgame]) return;
    Value nr = self[v::playernr];
    if (self[v::tank] == 1 || self[v::tankmagic] == 1) {
        self[v::tankmagic] = 0;
        self[v::tank] = 0;
        global[g::playercartype][nr] = self[v::tempcartype];
    }
    if (self[v::love] == 1 || self[v::lovemagic] == 1) {
        self[v::lovemagic] = 0;
        self[v::love] = 0;
        global[g::playercartype][nr] = self[v::tempcartype];
    }
    if (race == 0 && Exists(self[v::tankcanon])) b::instance_destroy(self[v::tankcanon]);
}

// (player number, model to return to, spd, motor, flag): the model must be one the car tables
// hold, since the player's next car is built from it.
bool SwitchArgs(const Args& args, const char* body) {
    bool ok = args.Count() == 5 && cars::PlayerSlot(args.Peek(0));
    for (int k = 1; ok && k < 5; ++k) ok = cars::FiniteNumber(args.Peek(k));
    if (ok) {
        Value model = args.Peek(1);
        Value table = global[g::carmask].Peek();
        double m = model.Real();
        ok = m >= 0 && std::trunc(m) == m && is_array(table) && m < table.Length();
        ok = ok && (args.Peek(4) == 0 || args.Peek(4) == 1);
    }
    if (!ok) s::rpc_warn(Value(body) + ": ignored a call that is not a player, a car model, two numbers and a flag");
    return ok;
}

// The new vehicle's flag, the model to return to and the driving state the old car had.
void TakeSwitch(const Args& args, VarId flag) {
    using target::self;
    Value player = s::rpc_player(args[0]);
    TSL_WITH(player) {
        self[flag] = args[4];
        self[v::tempcartype] = args[1];
        self[v::spd] = args[2];
        self[v::motor] = args[3];
    }
}

}  // namespace

bool Car_VehicleSwitches(Inst& self) {
    // One switch a step: the instance it replaced is gone.
    if (self[v::tankmagic] == 1) {
        SwitchTo(self, {"instances", kTankModel, si::__lf_scr_car_overhead_tank_switch_});
        return true;
    }
    if (self[v::tank] == 1 || global[g::tankgame]) CannonAndShield(self);
    if (self[v::lovemagic] == 1) {
        SwitchTo(self, {"foreground", kLoveModel, si::__lf_scr_car_overhead_love_switch_});
        return true;
    }
    EndOfSwitches(self);
    return false;
}

TSL_SCRIPT(__lf_scr_car_overhead_tank_switch_) {
    if (SwitchArgs(args, "__lf_scr_car_overhead_tank_switch_")) TakeSwitch(args, v::tank);
    return 0;
}

TSL_SCRIPT(__lf_scr_car_overhead_love_switch_) {
    if (SwitchArgs(args, "__lf_scr_car_overhead_love_switch_")) TakeSwitch(args, v::love);
    return 0;
}
