// The wreck of a car whose damage has run out: an explosion, a burning wheel and a hidden car, sent
// by the hazard check in every step the wreck lasts, so that only the first call starts it. What
// the explosion breaks is paid as it breaks (car_explosion.cpp).
#include "cars/race_args.h"
#include "game_code.h"

using namespace tsl;

// (player number)
TSL_SCRIPT(__lf_scr_car_damage_8) {
    if (!(args.Count() >= 1 && cars::FiniteNumber(args.Peek(0)))) {
        s::rpc_warn("wreck ignored: it needs a player number");
        return 0;
    }
    Value n = args[0];
    Value car = s::rpc_player(n);
    TSL_WITH(car) {
        if (self[v::playerstate] != 1) break;
        Value x = self[v::x], y = self[v::y];
        // The tank's shell flies off once: the first call hides the car.
        if (global[g::tankgame] && self[v::visible] == 1) {
            for (ObjectId piece : {o::obj_tankdebris11, o::obj_tankdebris21, o::obj_tankdebris31}) {
                Value made = b::instance_create_layer(x, y, "foreground", piece);
                at(made)[v::coll] = global[g::playercolour][n];
            }
        }
        self[v::criticalhp] = 0;
        // When everyone races at once the others' race goes on.
        if (global[g::gamemode] != "alltogether") global[g::timing] = 0;

        if (!b::instance_exists(self[v::expl])) {
            // Only the local first player's wrecks count towards the achievement.
            if (n == 0) {
                global[g::carwrecks] += 1;
                if (b::steam_initialised() && global[g::carwrecks] >= 500 &&
                    !b::steam_get_achievement("RECKLESS_DRIVER"))
                    b::steam_set_achievement("RECKLESS_DRIVER");
            }
            Value expl = b::instance_create_layer(x, y, "foreground", o::obj_carexplosion);
            self[v::expl] = expl;
            at(expl)[v::plno] = self[v::playernr];
            // Named now, not at its first step: the calls of the holes it carves, from its player's
            // peer, find it by this, and a busy peer that reads several of the sender's steps at
            // once reads the first of them in the same go as this wreck.
            at(expl)[v::pl] = self[v::playernr];
            at(expl)[v::creator] = self[v::id];
            at(expl)[v::turnend] = self[v::turnend];
            b::instance_create_layer(x, y, "instances", o::obj_burnwheel);
            self[v::visible] = 0;
            self[v::phy_speed_x] = 0;
            self[v::phy_speed_y] = 0;
            for (VarId wheel : {v::wheel, v::wheel2}) {
                Value w = self[wheel];
                if (b::instance_exists(w)) at(w)[v::visible] = 0;
            }
        }
    }
    return 0;
}
