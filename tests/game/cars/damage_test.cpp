// The hazard check of a driven car: fire from the damage state and from what the car and its
// wheels touch, the burn alarm, the projectiles, spikes and trap flags it reports, the shield it
// loses, and the wreck it reports while the car has no health left.
#include "damage_room.h"

namespace cars_test {
namespace {

class Hazards : public DamageRoom {};

// The damage state alone: fire below 30, a top speed held to the damage below 20.
TEST_F(Hazards, ThresholdsOfFireAndTopSpeed) {
    struct Case {
        double criticalhp, fire, maxspd;
    } cases[] = {
        {30, 0, 20},
        {29.9, 1, 20},
        {20, 1, 20},
        {19.99, 1, 19.99},
        {12.5, 1, 12.5},
    };
    Value car = Car();
    for (const Case& c : cases) {
        at(car)[v::criticalhp] = c.criticalhp;
        at(car)[v::fire] = 0;
        at(car)[v::maxspd] = 20;
        Check(car);
        EXPECT_EQ(Real(car, v::fire), c.fire) << "criticalhp " << c.criticalhp;
        EXPECT_EQ(Real(car, v::maxspd), c.maxspd) << "criticalhp " << c.criticalhp;
        // Held every step, not once.
        at(car)[v::maxspd] = 20;
        Check(car);
        EXPECT_EQ(Real(car, v::maxspd), c.maxspd) << "criticalhp " << c.criticalhp << ", second step";
    }
}

// The burn alarm is armed at a sixth of a second, only from -1; fire lit by the damage state arms
// it a step later, since the alarm is looked at first.
TEST_F(Hazards, BurnAlarmArmedOnlyWhenIdle) {
    Value car = Car();
    at(car)[v::fire] = 1;
    at(car)[v::alarm][0] = 3;
    Check(car);
    EXPECT_EQ(Value(at(car)[v::alarm][0]).Real(), 3) << "a running alarm is left alone";
    at(car)[v::alarm][0] = -1;
    Check(car);
    EXPECT_EQ(Value(at(car)[v::alarm][0]).Real(), 30.0 / 6);

    at(car)[v::fire] = 0;
    at(car)[v::alarm][0] = -1;
    at(car)[v::criticalhp] = 25;
    Check(car);
    EXPECT_EQ(Real(car, v::fire), 1);
    EXPECT_EQ(Value(at(car)[v::alarm][0]).Real(), -1) << "lit after the alarm test";
    Check(car);
    EXPECT_EQ(Value(at(car)[v::alarm][0]).Real(), 5);
}

// What sets the car on fire, met by the car's body or either wheel, and what does not: the wooden
// props as play makes them (a log, the half a crack leaves, a tree), and flames. The wheel is moved
// away from the body first, so that only it meets the hazard.
TEST_F(Hazards, FireFromWhatTheCarOrAWheelTouches) {
    struct Case {
        const char* what;
        ObjectId object;
        double objectFire;   // the wood's own fire, -1 for flames
        int who;             // 0 the body, 1 wheel, 2 wheel2
        double fire;
    } cases[] = {
        {"burning log, wheel2", o::obj_log, 1, 2, 1},
        {"cold log, wheel2", o::obj_log, 0, 2, 0},
        {"burning half log, wheel", o::obj_halflog_left, 1, 1, 1},
        {"burning tree, body", o::obj_tree, 1, 0, 1},
        {"cold tree, body", o::obj_tree, 0, 0, 0},
        {"flame, wheel", o::obj_fire, -1, 1, 1},
        {"standing fire, body", o::obj_stay_fire, -1, 0, 1},
        {"engine fire, wheel2", o::obj_enginefire, -1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value car = Car(0, kCarX);
        Value who = c.who == 0 ? car : Value(at(car)[c.who == 1 ? v::wheel : v::wheel2]);
        // Far from the others: the one instance alone over the hazard, until the next physics step.
        double hx = 2400, hy = 400;
        at(who)[v::x] = hx;
        at(who)[v::y] = hy;
        ASSERT_NEAR(Real(who, v::x), hx, 1e-6);
        Value hazard = Hazard(c.object, hx, hy);
        if (c.objectFire >= 0) at(hazard)[v::fire] = c.objectFire;
        Check(car);
        EXPECT_EQ(Real(car, v::fire), c.fire);
        b::instance_destroy(hazard);
        b::instance_destroy(car);
        game.Step(1);
    }
}

// Up to eighteen overlap tests a step find fire; a burning car makes none, and the search stops
// after the first instance that lights it.
TEST_F(Hazards, FireSearchStopsEarly) {
    Value car = Car();
    auto overlapTests = [&] {
        CallRecorder rec({"instance_place", "place_meeting"});
        Check(car);
        size_t n = rec.Of("instance_place").size() + rec.Of("place_meeting").size();
        // The projectiles and the spike take five instance_place calls of their own.
        return (int)n - 5;
    };
    EXPECT_EQ(overlapTests(), 18) << "nothing near";
    Value flame = Hazard(o::obj_fire, kCarX, kCarY);
    EXPECT_EQ(overlapTests(), 6) << "the body in a flame";
    EXPECT_EQ(Real(car, v::fire), 1);
    EXPECT_EQ(overlapTests(), 0) << "burning";
    b::instance_destroy(flame);
}

// Each projectile kind is reported with its object, start point and damage, bomb before bullet;
// the body it reaches takes the damage at once, so the check sees it.
TEST_F(Hazards, ProjectilesReportedInOrder) {
    Value car = Car();
    at(car)[v::criticalhp] = 200;
    global[g::shield][0] = 1;   // the projectiles stay, disarmed
    Value bullet = Hazard(o::obj_tankbullet, kCarX + 10, kCarY);
    Value bomb = Hazard(o::obj_tankbomb, kCarX - 10, kCarY);
    at(bullet)[v::canhit] = 1;
    at(bomb)[v::canhit] = 1;
    Check(car);
    auto hits = sends->Of(si::__lf_scr_car_bomb_hit_1);
    ASSERT_EQ(hits.size(), 2u);
    const double expected[2][5] = {{0, 359, kCarX - 10, kCarY, 100}, {0, 361, kCarX + 10, kCarY, 10}};
    for (int k = 0; k < 2; ++k)
        for (int a = 0; a < 5; ++a) EXPECT_EQ(hits[k].args[a].Real(), expected[k][a]) << "call " << k << " argument " << a;
    // The bomb crossed 100: it is gone. The bullet hit a shielded car: disarmed, still there.
    EXPECT_EQ(Real(car, v::criticalhp), 90);
    EXPECT_FALSE(Exists(bomb));
    ASSERT_TRUE(Exists(bullet));
    EXPECT_EQ(Real(bullet, v::canhit), 0);
}

// A spike bites only while visible; one of the level's own credits nobody and wrecks the car a
// step later. The spike is one of a level platform's, moved over the car: hidden as it is made,
// shown by its own step once its cycle runs.
TEST_F(Hazards, SpikesOfTheLevel) {
    Value car = Car();
    Value platform = Make(o::obj_platform_spike_3x1, 2400, 400);
    TSL_WITH(platform) { b::event_perform(k::ev_alarm, 0); }
    Value spike = at(platform)[v::topspike][0];
    ASSERT_TRUE(Exists(spike));
    at(spike)[v::x] = kCarX;
    at(spike)[v::y] = kCarY;
    EXPECT_EQ(Value(at(spike)[v::visible]), Value(false)) << "hidden until its step";
    Check(car);
    EXPECT_EQ(Value(at(car)[v::spike]), spike) << "a hidden spike is still found";
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Real(car, v::criticalhp), 100);

    TSL_WITH(spike) { b::event_perform(k::ev_step, k::ev_step_normal); }
    ASSERT_EQ(Value(at(spike)[v::visible]), Value(true)) << "out in its first cycle";
    EXPECT_EQ(Value(at(spike)[v::builder]).Real(), -4) << "the level's platform's";
    Check(car);
    ASSERT_EQ(Sent(), std::vector<int>{si::__lf_scr_car_damage_});
    EXPECT_EQ(sends->calls[0].args[1].Real(), -4);
    EXPECT_EQ(Real(car, v::criticalhp), 0);
    EXPECT_EQ(Number(o::obj_actionscore), 0);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(Value(global[g::trapattacks][n]).Real(), 0) << n;
    EXPECT_FALSE(Exists(at(car)[v::expl]));

    sends->calls.clear();
    Check(car);
    EXPECT_EQ(Sent(), std::vector<int>{si::__lf_scr_car_damage_8});
    EXPECT_TRUE(Exists(at(car)[v::expl]));
}

// Each raised flag is cleared and reported with the builder last written, in the flags' order.
TEST_F(Hazards, TrapFlagsReportedOnce) {
    Value car = Car();
    at(car)[v::shock] = 1;
    at(car)[v::poof] = 1;
    at(car)[v::trapbuilder] = 2;
    Check(car);
    ASSERT_EQ(Sent(), (std::vector<int>{si::__lf_scr_car_damage_1, si::__lf_scr_car_damage_7}));
    for (const SentCall& c : sends->calls) {
        EXPECT_EQ(c.args[0].Real(), 0);
        EXPECT_EQ(c.args[1].Real(), 2);
    }
    EXPECT_EQ(Real(car, v::poof), 0);
    EXPECT_EQ(Real(car, v::shock), 0);
    sends->calls.clear();
    Check(car);
    EXPECT_TRUE(Sent().empty());
}

// The shield holds above 100 and falls off once at 100, in three fragments in the player's colour.
TEST_F(Hazards, ShieldLostOnce) {
    Value car = Car();
    global[g::playercolour][0] = 255;
    global[g::shield][0] = 1;
    at(car)[v::criticalhp] = 150;
    Check(car);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Value(global[g::shield][0]).Real(), 1);

    at(car)[v::criticalhp] = 100;
    Check(car);
    Check(car);
    ASSERT_EQ(Sent(), std::vector<int>{si::__lf_scr_car_damage_loose_shield});
    EXPECT_EQ(sends->calls[0].args[1].Real(), Real(car, v::x));
    EXPECT_EQ(Value(global[g::shield][0]).Real(), 0);
    for (ObjectId piece : {o::obj_tankdebris1, o::obj_tankdebris2, o::obj_tankdebris3}) {
        ASSERT_EQ(Number(piece), 1);
        Value made = b::instance_find(piece, 0);
        EXPECT_EQ(Real(made, v::coll), 255);
        EXPECT_EQ(Real(made, v::x), Real(car, v::x));
    }
}

// A peer's loose shield lands where the call says, within the room's reach: a car that left the
// room still sheds its shield, but a place far beyond it (where the pieces could have no physics
// body) is refused with one warning and nothing made.
TEST_F(Hazards, LooseShieldOnlyWithinTheRoomsReach) {
    Car();
    const double w = Value(global[g::room_width]).Real(), h = Value(global[g::room_height]).Real();
    struct Case {
        const char* what;
        double x, y;
        bool made;
    } cases[] = {
        {"inside the room", 600, 900, true},
        {"just left of the room", -100, 900, true},
        {"a room's width right of it", 2 * w, 900, true},
        {"past a room's width left", -w - 1, 900, false},
        {"past a room's height below", 600, 2 * h + 1, false},
        {"far beyond (a find of the call-body fuzzer)", -1.6e183, -2.4e180, false},
    };
    for (const Case& c : cases) {
        for (ObjectId piece : {o::obj_tankdebris1, o::obj_tankdebris2, o::obj_tankdebris3})
            TSL_WITH(piece) { b::instance_destroy(); }
        global[g::shield][0] = 1;
        const int warnings = harness::RpcWarnings([&] { s::__lf_scr_car_damage_loose_shield(0, c.x, c.y); });
        EXPECT_EQ(warnings, c.made ? 0 : 1) << c.what;
        EXPECT_EQ(Number(o::obj_tankdebris1), c.made ? 1 : 0) << c.what;
        EXPECT_EQ(Value(global[g::shield][0]).Real(), c.made ? 0 : 1) << c.what;
    }
}

// With no health left only the wreck is reported, every step, whatever else is raised; a copy of
// another peer's car reports nothing at all.
TEST_F(Hazards, WreckReportedEveryStepAndOnlyByTheOwner) {
    Value car = Car();
    at(car)[v::criticalhp] = 0;
    at(car)[v::blub] = 1;
    at(car)[v::trapbuilder] = 1;
    global[g::shield][0] = 1;
    at(car)[v::is_remote] = 1;
    Check(car);
    EXPECT_TRUE(Sent().empty());

    at(car)[v::is_remote] = 0;
    for (int step = 0; step < 3; ++step) game.Step(1);
    int wrecks = 0;
    for (const SentCall& c : sends->calls) {
        EXPECT_NE(c.body, si::__lf_scr_car_damage_5);
        EXPECT_NE(c.body, si::__lf_scr_car_damage_loose_shield);
        wrecks += c.body == si::__lf_scr_car_damage_8;
    }
    EXPECT_EQ(wrecks, 3);
    EXPECT_EQ(Real(car, v::blub), 1) << "left raised while wrecked";
    EXPECT_EQ(Value(global[g::shield][0]).Real(), 1);
}

}  // namespace
}  // namespace cars_test
