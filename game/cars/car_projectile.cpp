// A weapon's projectile hitting a car: the damage is taken once, the tank game counts the loss and
// the kill (tank/battle_clock.h), and the projectile is spent. Peers name the projectile by its object and where it was made, since
// instance ids differ between them.
#include "cars/race_args.h"
#include "game_code.h"
#include "tank/battle_clock.h"

using namespace tsl;

// (player number, projectile object, its xstart, its ystart, damage). Only the four weapon
// projectiles carry `canhit`; any other object named would be read for a variable it lacks, an
// error on every peer, so such a call is ignored.
TSL_SCRIPT(__lf_scr_car_bomb_hit_1) {
    bool numbers = args.Count() >= 5;
    for (int k = 0; numbers && k < 5; ++k) numbers = cars::FiniteNumber(args.Peek(k));
    if (!numbers || !cars::PlayerSlot(args.Peek(0))) {
        s::rpc_warn("projectile hit ignored: it needs a player number 0 to 3, an object, a start position and damage");
        return 0;
    }
    Value object = args[1];
    bool weapon = false;
    for (ObjectId p : {o::obj_tankbomb, o::obj_tankbeam, o::obj_tankbullet, o::obj_tankfire})
        weapon = weapon || object == p.index;
    if (!weapon) {
        s::rpc_warn("projectile hit ignored: the object is no weapon projectile");
        return 0;
    }
    Value n = args[0], sx = args[2], sy = args[3], dmg = args[4];
    Value projectile = -4;
    bool done = false;
    TSL_WITH(object) {
        if (self[v::xstart] != sx || self[v::ystart] != sy) continue;
        if (!Value(self[v::canhit])) continue;
        projectile = self[v::id];
        Value car = s::rpc_player(n);
        TSL_WITH(car) {
            Value before = self[v::criticalhp];
            self[v::criticalhp] -= dmg;
            tank::HurtBy(self[v::id], at(projectile)[v::builder]);
            if (self[v::criticalhp] <= 0) tank::CountLoss(self[v::id], n);
            // A hit that breaks through the shield spends the projectile whatever else.
            if (before > 100 && self[v::criticalhp] <= 100) {
                b::instance_destroy(projectile);
                done = true;
            }
        }
        if (done) break;
        self[v::canhit] = 0;
        if (global[g::shield][n] == 0) b::instance_destroy();
    }
    return 0;
}
