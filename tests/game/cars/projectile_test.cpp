// A weapon projectile's hit on a car, as every peer applies it: the damage once, the tank game's
// kill and death, and the projectile destroyed or, against a shield, disarmed.
#include "damage_room.h"

namespace cars_test {
namespace {

class Projectiles : public DamageRoom {
protected:
    // A projectile armed where it was made, credited to `builder`.
    static Value Projectile(ObjectId object, double x, double y, double builder = 1) {
        Value id = Make(object, x, y);
        at(id)[v::canhit] = 1;
        at(id)[v::builder] = builder;
        return id;
    }
    static void Hit(int n, ObjectId object, double x, double y, double dmg) {
        s::rpc_call(n, object.index, x, y, dmg, si::__lf_scr_car_bomb_hit_1);
    }
};

TEST_F(Projectiles, DamageAndWhatBecomesOfTheProjectile) {
    struct Case {
        const char* what;
        ObjectId object;
        double dmg, criticalhp, shield;
        double after;
        bool destroyed;
        double canhit;   // when it stays
    } cases[] = {
        {"bomb through the shield", o::obj_tankbomb, 100, 150, 1, 50, true, 0},
        {"bullet, no shield", o::obj_tankbullet, 10, 95, 0, 85, true, 0},
        {"bullet on a shield", o::obj_tankbullet, 10, 95, 1, 85, false, 0},
        {"fire on a shield above 100", o::obj_tankfire, 5, 180, 1, 175, false, 0},
        {"beam", o::obj_tankbeam, 200, 200, 0, 0, true, 0},
    };
    Value car = Car();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at(car)[v::criticalhp] = c.criticalhp;
        global[g::shield][0] = c.shield;
        Value p = Projectile(c.object, 100, 200);
        Hit(0, c.object, 100, 200, c.dmg);
        EXPECT_EQ(Real(car, v::criticalhp), c.after);
        EXPECT_EQ(Exists(p), !c.destroyed);
        if (!c.destroyed) {
            EXPECT_EQ(Real(p, v::canhit), c.canhit);
        }
        // The same projectile again: spent or disarmed, it does no more.
        Hit(0, c.object, 100, 200, c.dmg);
        EXPECT_EQ(Real(car, v::criticalhp), c.after);
        if (Exists(p)) b::instance_destroy(p, false);
    }
}

// Only the projectile made at the named start point, and only while armed, is hit.
TEST_F(Projectiles, NamedByStartPointWhileArmed) {
    Value car = Car();
    global[g::shield][0] = 1;
    Value other = Projectile(o::obj_tankbullet, 300, 200);
    Value disarmed = Projectile(o::obj_tankbullet, 100, 200);
    at(disarmed)[v::canhit] = 0;
    Value armed = Projectile(o::obj_tankbullet, 100, 200);
    Hit(0, o::obj_tankbullet, 100, 200, 10);
    EXPECT_EQ(Real(car, v::criticalhp), 90);
    EXPECT_EQ(Real(other, v::canhit), 1);
    EXPECT_EQ(Real(armed, v::canhit), 0);
    Hit(0, o::obj_tankbullet, 100.5, 200, 10);
    EXPECT_EQ(Real(car, v::criticalhp), 90);
}

// Kills and deaths count in the tank game outside party rooms, for a hit that wrecks.
TEST_F(Projectiles, KillsAndDeaths) {
    struct Case {
        const char* what;
        bool tankgame, partyroom;
        double builder, criticalhp;
        double kills2, deaths0;
    } cases[] = {
        {"tank game", true, false, 2, 100, 1, 1},
        {"nobody's bomb", true, false, -4, 100, 0, 1},
        {"not wrecked", true, false, 2, 101, 0, 0},
        {"party room", true, true, 2, 100, 0, 0},
        {"a race", false, false, 2, 100, 0, 0},
    };
    Value car = Car();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::tankgame] = c.tankgame;
        global[g::partysetup_room][0] = c.partyroom ? 7 : 999;
        global[g::kills][2] = 0;
        global[g::deaths][0] = 0;
        // Each case a tank of its own, not yet counted.
        at(car)[v::losscounted] = 0;
        at(car)[v::lasthitby] = -1;
        at(car)[v::criticalhp] = c.criticalhp;
        Projectile(o::obj_tankbomb, 100, 200, c.builder);
        Hit(0, o::obj_tankbomb, 100, 200, 100);
        EXPECT_EQ(Value(global[g::kills][2]).Real(), c.kills2);
        EXPECT_EQ(Value(global[g::deaths][0]).Real(), c.deaths0);
        for (int n : {0, 1, 3}) EXPECT_EQ(Value(global[g::kills][n]).Real(), 0) << n;
    }
    global[g::tankgame] = 0;
}

// A call from a peer that does not own the player leaves the car alone but still spends the
// projectile; objects that are no projectile and misfit arguments are refused with a warning.
TEST_F(Projectiles, GuardAndMisfits) {
    Value car = Car();
    Value p = Projectile(o::obj_tankbullet, 100, 200);
    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid][0] = 7;
    global[g::g_rpc_sender] = 8;
    s::__lf_scr_car_bomb_hit_1(0, o::obj_tankbullet.index, 100, 200, 10);
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(Real(car, v::criticalhp), 100);
    EXPECT_FALSE(Exists(p));

    Value player = car;
    std::string log = Console([&] {
        s::__lf_scr_car_bomb_hit_1(0, 1, 0, 0, 10);
        s::__lf_scr_car_bomb_hit_1(0, 98, Real(player, v::xstart), Real(player, v::ystart), 10);
        s::__lf_scr_car_bomb_hit_1(0, o::obj_tankbullet.index, 100, 200);
        s::__lf_scr_car_bomb_hit_1(5, o::obj_tankbullet.index, 100, 200, 10);
        s::__lf_scr_car_bomb_hit_1(0, o::obj_tankbullet.index, "100", 200, 10);
    });
    EXPECT_EQ(Count(log, "[RPC:Warn] "), 5) << log;
    EXPECT_EQ(Real(car, v::criticalhp), 100);
}

}  // namespace
}  // namespace cars_test
