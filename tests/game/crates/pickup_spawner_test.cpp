// The special-crate spawner: the server's choice, the spawn body on every peer, the waits between.
#include <map>

#include "game/crates/pickup_room.h"

namespace crates_test {
namespace {

// A spawner arms its alarm in the step event, and when the alarm fires the server sends a spawn
// call whose body makes the pickup and stores it in mycrate. That variable links the two halves:
// while it holds a live pickup, the step arms no wait and the alarm sends nothing. The tests run
// the step and alarm events directly rather than letting time pass, and reset mycrate or the alarm
// by hand where they need another round.
class Spawner : public PickupRoom {
protected:
    void SetUp() override {
        PickupRoom::SetUp();
        o::obj_control[v::build] = 0;
        o::obj_control[v::race] = 1;
        global[g::net_crate_id] = 0;
    }
    static Value Place(double x, double y) { return b::instance_create_layer(x, y, "instances", o::obj_spawn_specialcrates); }
    // The number under which the spawn calls are found among the recorded sends.
    int Body() const { return 306; }
};

// The bounds 120 and 360 are steps, which at 30 steps a second make 4 and 12 seconds. An alarm of
// -1 is not running.
TEST_F(Spawner, AWaitOfFourToTwelveSecondsOnlyInARaceWithoutAPickup) {
    Value sp = Place(400, 300);
    EXPECT_EQ(at(sp)[v::mycrate], Value(-4));
    EXPECT_EQ(at(sp)[v::image_alpha], Value(0.4));
    o::obj_control[v::race] = 0;
    Perform(sp, 3, 0);
    EXPECT_EQ(at(sp)[v::alarm][0], Value(-1)) << "no race";
    o::obj_control[v::race] = 1;
    // The wait is random, so it is drawn 40 times, and each one must be a whole number within the
    // bounds.
    for (int k = 0; k < 40; ++k) {
        // Without this the step would leave the running wait alone and the loop would test one
        // draw 40 times.
        at(sp)[v::alarm][0] = -1;
        Perform(sp, 3, 0);
        const double wait = Value(at(sp)[v::alarm][0]).Real();
        EXPECT_TRUE(wait >= 120 && wait <= 360 && wait == std::trunc(wait)) << wait;
    }
    // A running wait is left alone, and a live pickup arms none.
    at(sp)[v::alarm][0] = 50;
    Perform(sp, 3, 0);
    EXPECT_EQ(at(sp)[v::alarm][0], Value(50));
    at(sp)[v::alarm][0] = -1;
    at(sp)[v::mycrate] = Make(o::obj_shield_box, 400, 252);
    Perform(sp, 3, 0);
    EXPECT_EQ(at(sp)[v::alarm][0], Value(-1));
}

// The call carries the spawner's own position, and the body applies the offset: y 300 gives a box
// at 300 - 48 = 252. The box gets the counter's old value, 6, and the counter moves on to 7.
TEST_F(Spawner, TheServersAlarmDropsAPickup48AboveWithItsCounter) {
    Value sp = Place(400, 300);
    global[g::net_crate_id] = 6;
    Perform(sp, 2, 0);
    auto calls = sends->Of(Body());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], Value(400));
    EXPECT_EQ(calls[0].args[1], Value(300));
    EXPECT_EQ(calls[0].args[3], Value(6));
    EXPECT_EQ(global[g::net_crate_id], Value(7));
    Value box = at(sp)[v::mycrate];
    ASSERT_TRUE(Exists(box));
    EXPECT_EQ(at(box)[v::object_index], calls[0].args[2]);
    EXPECT_EQ(at(box)[v::x], Value(400));
    EXPECT_EQ(at(box)[v::y], Value(252));
    EXPECT_EQ(at(box)[v::index], Value(6));
    // While it lives the next alarm sends nothing.
    Perform(sp, 2, 0);
    EXPECT_EQ(sends->Of(Body()).size(), 1u);
}

TEST_F(Spawner, ShieldAndLaserBoxesComeTwiceAsOftenAsTheOthers) {
    Value sp = Place(400, 300);
    std::map<double, int> kinds;
    // With two kinds twice as likely as the other two, 600 draws give about 200 and 100. The check
    // asks for more than one and a half times as many, which leaves room for chance.
    for (int k = 0; k < 600; ++k) {
        // A spawner that still held a pickup would send nothing.
        at(sp)[v::mycrate] = -4;
        sends->calls.clear();
        Perform(sp, 2, 0);
        for (const SentCall& c : sends->Of(Body())) ++kinds[c.args[2].Real()];
        TSL_WITH(o::obj_ammobox_parent) { b::instance_destroy(); }
        TSL_WITH(o::obj_specialbox_parent) { b::instance_destroy(); }
    }
    ASSERT_EQ(kinds.size(), 4u);
    for (ObjectId twice : {o::obj_shield_box, o::obj_laserammo_box})
        for (ObjectId once : {o::obj_repair_kit, o::obj_ammobox})
            EXPECT_GT(kinds[twice.index], kinds[once.index] * 3 / 2) << twice.index << " over " << once.index;
}

TEST_F(Spawner, ACarOnTheSpawnerBlocksItAndAClientsAlarmSendsNothing) {
    Value sp = Place(1000, 1000);
    Value car = Car(1000, 1000);
    ASSERT_TRUE(Exists(car));
    Perform(sp, 2, 0);
    // The alarm sends its call even with the car there; it is the body that makes no pickup, so
    // mycrate stays at -4.
    EXPECT_EQ(sends->Of(Body()).size(), 1u);
    EXPECT_EQ(at(sp)[v::mycrate], Value(-4));
    EXPECT_EQ(Count(o::obj_specialbox_parent) + Count(o::obj_ammobox_parent), 0);
    // The next wait is armed as for a spawner without a pickup.
    Perform(sp, 3, 0);
    EXPECT_NE(at(sp)[v::alarm][0], Value(-1));
    // With the car gone and mycrate empty, only the server flag can stop the next alarm.
    b::instance_destroy(car);
    global[g::g_rpc_net_is_server] = 0;
    sends->calls.clear();
    Perform(sp, 2, 0);
    global[g::g_rpc_net_is_server] = 1;
    EXPECT_TRUE(sends->Of(Body()).empty());
}

// The body finds spawners by the position in the call, so two at (700, 400) each make a box, and
// both boxes carry identity 3.
TEST_F(Spawner, TwoSpawnersAtOneStartBothTakeTheCall) {
    Value a = Place(700, 400), b2 = Place(700, 400);
    s::scr_spawn_specialcrates(700, 400, o::obj_shield_box.index, 3);
    EXPECT_EQ(Count(o::obj_shield_box), 2);
    EXPECT_EQ(at(at(a)[v::mycrate])[v::index], Value(3));
    EXPECT_EQ(at(at(b2)[v::mycrate])[v::index], Value(3));
    // From another sender than the server online, or naming another object: nothing.
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_sender] = 77;
    s::scr_spawn_specialcrates(700, 400, o::obj_shield_box.index, 4);
    global[g::g_rpc_net_is_active] = 0;
    global[g::g_rpc_sender] = 0;
    // The sender check is out of play offline, so this call is turned down for its object alone.
    s::scr_spawn_specialcrates(700, 400, o::obj_control.index, 5);
    EXPECT_EQ(Count(o::obj_shield_box), 2);
    EXPECT_EQ(Count(o::obj_control), 1);
}

}  // namespace
}  // namespace crates_test
