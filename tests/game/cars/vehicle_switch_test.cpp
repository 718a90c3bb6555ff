// The tank and love car switches: the player's car replaced by a new one of model 99 or 100 that
// keeps its place, speed and driving state; the tank's cannon and shield; the player's own model
// after the race; and the bodies that mark the new vehicle on every peer.
#include <cmath>

#include "race_room.h"

namespace cars_test {
namespace {

class VehicleSwitch : public RaceRoom {
protected:
    // Player 0's car of `model`, driving at spd 7 and moving (4, -2).
    Value Driving(int model) {
        Value car = JoinRemote(model, 1000, kFloorTop - 28);
        auto self = at(car);
        self[v::spd] = 7;
        self[v::motor] = 1;
        self[v::phy_speed_x] = 4;
        self[v::phy_speed_y] = -2;
        return car;
    }
    static Value Player() { return global[g::player][0]; }
    static Value LayerName(const Value& id) { return b::layer_get_name(at(id)[v::layer]); }
};

// Model 5 takes the pigeon: the tank replaces it in the same step and carries everything over;
// its cannon and shield come next step; after the race the player's next car is model 5 again.
TEST_F(VehicleSwitch, ModelFiveToTankAndBack) {
    Value old = Driving(5);
    double x = Real(old, v::x), y = Real(old, v::y);
    at(old)[v::tankmagic] = 1;
    Overhead(old);
    Value tank = Player();
    ASSERT_FALSE(Exists(old));
    ASSERT_TRUE(Exists(tank));
    EXPECT_EQ(b::instance_number(o::obj_player), Value(1));
    EXPECT_EQ(global[g::playercartype][0], Value(99));
    auto t = at(tank);
    EXPECT_EQ(t[v::cartype], Value(99));
    EXPECT_EQ(t[v::playerstate], Value(1));
    EXPECT_EQ(t[v::tank], Value(1));
    EXPECT_EQ(t[v::love], Value(0));
    EXPECT_EQ(t[v::tempcartype], Value(5));
    EXPECT_EQ(t[v::spd], Value(7));
    EXPECT_EQ(t[v::motor], Value(1));
    EXPECT_EQ(t[v::pad], Value(69));
    EXPECT_EQ(t[v::playernr], Value(0));
    EXPECT_NEAR(Real(tank, v::phy_speed_x), 4, 1e-4);
    EXPECT_NEAR(Real(tank, v::phy_speed_y), -2, 1e-4);
    EXPECT_NEAR(Real(tank, v::x), x, 1e-3);
    EXPECT_NEAR(Real(tank, v::y), y, 1e-3);
    EXPECT_EQ(LayerName(tank), Value("instances"));
    std::vector<SentCall> sent = sends->Of(si::__lf_scr_car_overhead_tank_switch_);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args, (std::vector<Value>{0, 5, 7, 1, 1}));

    // The tank's next step: a cannon 28 pixels above its centre, behind it, with 100 shots; a
    // tank in good shape is shielded.
    at(tank)[v::is_remote] = 1;
    at(tank)[v::criticalhp] = 150;
    global[g::playercolour][0] = 3;
    global[g::shield][0] = 0;
    Overhead(tank);
    Value canon = t[v::tankcanon];
    ASSERT_TRUE(Exists(canon));
    double turn = (Real(tank, v::phy_rotation) + 90) * M_PI / 180;
    EXPECT_NEAR(Real(canon, v::x), Real(tank, v::x) + 28 * std::cos(turn), 1e-3);
    EXPECT_NEAR(Real(canon, v::y), Real(tank, v::y) - 28 * std::sin(turn), 1e-3);
    EXPECT_EQ(at(canon)[v::depth], t[v::depth] + 5);
    EXPECT_EQ(at(canon)[v::creator], tank);
    EXPECT_EQ(at(canon)[v::col], Value(3));
    EXPECT_EQ(at(canon)[v::create_rot], Value(90));
    EXPECT_EQ(global[g::ammo][0], Value(100));
    EXPECT_EQ(global[g::shield][0], Value(1));
    Overhead(tank);
    EXPECT_EQ(b::instance_number(o::obj_tankcanon), Value(1));
    // A real cannon: its end step mounts it on the tank.
    TSL_WITH(canon) { b::event_perform(k::ev_step, k::ev_step_end); }
    EXPECT_NE(at(canon)[v::tankjoint], Value(-1));
    EXPECT_EQ(at(canon)[v::adjust], Value(0));

    // The race is over: the tank is no more, its cannon goes, and the next set-up is model 5.
    o::obj_control[v::race] = 0;
    Overhead(tank);
    EXPECT_EQ(t[v::tank], Value(0));
    EXPECT_EQ(t[v::tankmagic], Value(0));
    EXPECT_EQ(global[g::playercartype][0], Value(5));
    EXPECT_FALSE(Exists(canon));
    TSL_WITH(tank) { s::scr_init_player(69, 1, 0); }
    EXPECT_EQ(t[v::cartype], Value(5));
}

// The love car is the same switch with model 100 on the foreground; it too returns after the race.
TEST_F(VehicleSwitch, LoveCarAndBack) {
    Value old = Driving(5);
    at(old)[v::lovemagic] = 1;
    Overhead(old);
    Value love = Player();
    ASSERT_FALSE(Exists(old));
    auto l = at(love);
    EXPECT_EQ(l[v::cartype], Value(100));
    EXPECT_EQ(l[v::love], Value(1));
    EXPECT_EQ(l[v::tank], Value(0));
    EXPECT_EQ(l[v::tempcartype], Value(5));
    EXPECT_EQ(LayerName(love), Value("foreground"));
    EXPECT_EQ(global[g::playercartype][0], Value(100));
    EXPECT_EQ(sends->Of(si::__lf_scr_car_overhead_love_switch_)[0].args, (std::vector<Value>{0, 5, 7, 1, 1}));
    at(love)[v::is_remote] = 1;
    Overhead(love);
    EXPECT_EQ(b::instance_number(o::obj_tankcanon), Value(0));
    global[g::gameend] = 1;
    Overhead(love);
    EXPECT_EQ(l[v::love], Value(0));
    EXPECT_EQ(global[g::playercartype][0], Value(5));
}

// Whether the end of the race turns the player back: not in a party room nor in the tank game,
// and the cannon goes only once no race runs.
TEST_F(VehicleSwitch, EndOfTheRaceTable) {
    struct Case {
        const char* what;
        double race, gameend;
        bool party;
        double tankgame;
        bool back, canonGone;
    } cases[] = {
        {"racing", 1, 0, false, 0, false, false},
        {"race over", 0, 0, false, 0, true, true},
        {"game ended, race still on", 1, 1, false, 0, true, false},
        {"party room", 0, 0, true, 0, false, false},
        {"tank game", 0, 0, false, 1, false, false},
    };
    for (const Case& c : cases) {
        o::obj_control[v::race] = 1;
        global[g::gameend] = 0;
        global[g::tankgame] = 0;
        global[g::partysetup_room][0] = -1;
        Value old = Driving(5);
        at(old)[v::tankmagic] = 1;
        Overhead(old);
        Value tank = Player();
        at(tank)[v::is_remote] = 1;
        Overhead(tank);
        Value canon = at(tank)[v::tankcanon];
        ASSERT_TRUE(Exists(canon)) << c.what;
        o::obj_control[v::race] = c.race;
        global[g::gameend] = c.gameend;
        global[g::tankgame] = c.tankgame;
        global[g::partysetup_room][0] = c.party ? 7 : -1;
        Overhead(tank);
        EXPECT_EQ(at(tank)[v::tank], Value(c.back ? 0 : 1)) << c.what;
        EXPECT_EQ(global[g::playercartype][0], Value(c.back ? 5 : 99)) << c.what;
        EXPECT_EQ(Exists(canon), !c.canonGone) << c.what;
        global[g::partysetup_room][0] = -1;
        global[g::tankgame] = 0;
        TSL_WITH(o::obj_player) { b::instance_destroy(); }
        TSL_WITH(o::obj_tankcanon) { b::instance_destroy(); }
    }
}

// A vehicle taking the other pickup remembers the player's own model, not 99 or 100; both pickups
// in one step leave one car, the tank, which becomes the love car on its next step.
TEST_F(VehicleSwitch, SecondPickupKeepsTheOwnModel) {
    struct Case {
        const char* what;
        VarId first, second;
        double model;
    } cases[] = {
        {"tank, then love", v::tankmagic, v::lovemagic, 100},
        {"love, then tank", v::lovemagic, v::tankmagic, 99},
    };
    for (const Case& c : cases) {
        Value old = Driving(5);
        at(old)[c.first] = 1;
        Overhead(old);
        Value vehicle = Player();
        at(vehicle)[v::is_remote] = 1;
        at(vehicle)[c.second] = 1;
        Overhead(vehicle);
        Value last = Player();
        ASSERT_FALSE(Exists(vehicle)) << c.what;
        EXPECT_EQ(b::instance_number(o::obj_player), Value(1)) << c.what;
        EXPECT_EQ(at(last)[v::cartype], Value(c.model)) << c.what;
        EXPECT_EQ(at(last)[v::tempcartype], Value(5)) << c.what;
        o::obj_control[v::race] = 0;
        at(last)[v::is_remote] = 1;
        Overhead(last);
        EXPECT_EQ(global[g::playercartype][0], Value(5)) << c.what;
        o::obj_control[v::race] = 1;
        TSL_WITH(o::obj_player) { b::instance_destroy(); }
    }

    sends->calls.clear();
    Value old = Driving(5);
    at(old)[v::tankmagic] = 1;
    at(old)[v::lovemagic] = 1;
    Overhead(old);
    Value tank = Player();
    EXPECT_EQ(b::instance_number(o::obj_player), Value(1));
    EXPECT_EQ(at(tank)[v::cartype], Value(99));
    EXPECT_EQ(at(tank)[v::lovemagic], Value(1));
    EXPECT_EQ(sends->Of(si::__lf_scr_car_overhead_love_switch_).size(), 0u);
    at(tank)[v::is_remote] = 1;
    Overhead(tank);
    Value love = Player();
    EXPECT_EQ(b::instance_number(o::obj_player), Value(1));
    EXPECT_EQ(at(love)[v::cartype], Value(100));
    EXPECT_EQ(at(love)[v::tempcartype], Value(5));
    // The tank's cannon went with the tank.
    EXPECT_EQ(b::instance_number(o::obj_tankcanon), Value(0));
}

// In the tank game every car has a cannon with 3 shots; one that came loose is not replaced.
TEST_F(VehicleSwitch, TankGameCannon) {
    global[g::tankgame] = 1;
    Value car = JoinRemote(99, 1000, kFloorTop - 28);
    at(car)[v::loosecanon] = 1;
    Overhead(car);
    EXPECT_EQ(b::instance_number(o::obj_tankcanon), Value(0));
    at(car)[v::loosecanon] = 0;
    at(car)[v::criticalhp] = 100;
    global[g::shield][0] = 0;
    Overhead(car);
    EXPECT_EQ(b::instance_number(o::obj_tankcanon), Value(1));
    EXPECT_EQ(global[g::ammo][0], Value(3));
    EXPECT_EQ(global[g::shield][0], Value(0));
    global[g::tankgame] = 0;
}

// The switch bodies: online only the owner's call marks the new vehicle; a call of the wrong shape
// changes nothing and says so once.
TEST_F(VehicleSwitch, Bodies) {
    Value car = JoinRemote(5, 1000, kFloorTop - 28);
    auto self = at(car);
    global[g::g_rpc_net_local_uid] = 10;
    global[g::playeruid][0] = 10;
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_sender] = 20;
    s::__lf_scr_car_overhead_tank_switch_(0, 3, 7, 1, 1);
    EXPECT_EQ(self[v::tank], Value(0));
    global[g::g_rpc_sender] = 10;
    s::__lf_scr_car_overhead_love_switch_(0, 3, 7, 1, 1);
    EXPECT_EQ(self[v::love], Value(1));
    EXPECT_EQ(self[v::tempcartype], Value(3));
    EXPECT_EQ(self[v::spd], Value(7));
    EXPECT_EQ(self[v::motor], Value(1));
    global[g::g_rpc_net_is_active] = 0;

    struct Case {
        const char* what;
        std::vector<Value> args;
    } cases[] = {
        {"four arguments", {0, 5, 7, 1}},
        {"six arguments", {0, 5, 7, 1, 1, 1}},
        {"player 4", {4, 5, 7, 1, 1}},
        {"text for a model", {0, "5", 7, 1, 1}},
        {"a model the tables lack", {0, 5000, 7, 1, 1}},
        {"a negative model", {0, -1, 7, 1, 1}},
        {"half a model", {0, 2.5, 7, 1, 1}},
        {"endless speed", {0, 5, HUGE_VAL, 1, 1}},
        {"no number for the motor", {0, 5, 7, std::nan(""), 1}},
        {"a flag of 2", {0, 5, 7, 1, 2}},
    };
    self[v::love] = 0;
    self[v::tempcartype] = 0;
    self[v::spd] = 0;
    for (int body : {si::__lf_scr_car_overhead_tank_switch_, si::__lf_scr_car_overhead_love_switch_}) {
        for (const Case& c : cases) {
            std::string console = Console([&] {
                const std::vector<Value>& a = c.args;
                if (a.size() == 4) CallScriptIndex(body, a[0], a[1], a[2], a[3]);
                else if (a.size() == 5) CallScriptIndex(body, a[0], a[1], a[2], a[3], a[4]);
                else CallScriptIndex(body, a[0], a[1], a[2], a[3], a[4], a[5]);
            });
            EXPECT_EQ(Count(console, "[RPC:Warn] "), 1) << c.what << ": " << console;
            EXPECT_EQ(self[v::tank], Value(0)) << c.what;
            EXPECT_EQ(self[v::love], Value(0)) << c.what;
            EXPECT_EQ(self[v::tempcartype], Value(0)) << c.what;
            EXPECT_EQ(self[v::spd], Value(0)) << c.what;
        }
    }
}

}  // namespace
}  // namespace cars_test
