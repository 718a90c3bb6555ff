// The burning car: the burn tick's damage, its pause rule and its sends, and the flames body 585
// shows on every peer.
#include <cmath>

#include "player_room.h"

namespace players_test {
namespace {

// Checks the burning of a car in two halves: the tick that takes its health, and the call that
// draws its flames. The first tests put a car on fire, run its alarm event by hand and read back
// hp, criticalhp, the re-armed alarm and the recorded sends. The later ones call the drawing body
// directly and read the particle calls a recorder caught. The halves meet in body 585, which a
// tick sends and the drawing tests run. State passes through the car instance and the globals, so
// each test sets these before it ticks or draws.
class Burn : public PlayerRoom {
protected:
    // Health and fire are written after joining, so they replace whatever the join set. Alarm 0 is
    // not armed here: the car burns when a test calls Tick, or arms the alarm itself.
    Value BurningCar(double hp, double criticalhp, bool tank = false) {
        Value id = Join(0, 700, 1100);
        auto p = at(id);
        p[v::hp] = hp;
        p[v::criticalhp] = criticalhp;
        p[v::fire] = 1;
        p[v::tank] = tank ? 1 : 0;
        return id;
    }
    // Event type 2, number 0 is the alarm 0 event. Performing it directly lets no game step pass,
    // so a change in health comes from this one tick.
    void Tick(const Value& id) { Perform(id, 2, 0); }
    std::pair<double, double> Health(const Value& id) {
        return {Value(at(id)[v::hp]).Real(), Value(at(id)[v::criticalhp]).Real()};
    }
};

using Healths = std::vector<std::pair<double, double>>;

TEST_F(Burn, ACarLosesFourThenItsBody) {
    Value id = BurningCar(10, 100);
    Healths seen;
    for (int k = 0; k < 5; ++k) {
        Tick(id);
        seen.push_back(Health(id));
    }
    // The third tick takes 2 to -2, which is put back to 0, and the body pays 5 in that same tick.
    // The overshoot is not carried over: 100 becomes 95, not 93.
    EXPECT_EQ(seen, (Healths{{6, 100}, {2, 100}, {0, 95}, {0, 90}, {0, 85}}));
    // Each tick showed the fire, and armed the next one a fifth of a second on.
    EXPECT_EQ(sends->Of(585).size(), 5u);
    EXPECT_EQ(Value(at(id)[v::alarm][0]), Value(global[g::room_speed]) / 5);
}

TEST_F(Burn, ATankLosesOne) {
    Value id = BurningCar(2, 3, true);
    Healths seen;
    for (int k = 0; k < 5; ++k) {
        Tick(id);
        seen.push_back(Health(id));
    }
    // Reaching exactly 0 already counts as spent: the second tick takes hp from 1 to 0 and the
    // body from 3 to 2. The body then stops at 0.
    EXPECT_EQ(seen, (Healths{{1, 3}, {0, 2}, {0, 1}, {0, 0}, {0, 0}}));
}

// With the body worn out, a negative hp stays.
TEST_F(Burn, AWornOutBodyKeepsANegativeHp) {
    Value id = BurningCar(2, 0);
    Tick(id);
    EXPECT_EQ(Health(id), std::make_pair(-2.0, 0.0));
    Tick(id);
    // With both values used up, a further tick takes nothing more.
    EXPECT_EQ(Health(id), std::make_pair(-2.0, 0.0));
}

// The fire flag decides whether the alarm is armed again, not whether this tick hurts: 50 still
// drops to 46 and one send goes out.
TEST_F(Burn, PutOutBurnsOnceMoreAndStops) {
    Value id = BurningCar(50, 100);
    at(id)[v::fire] = 0;
    Tick(id);
    EXPECT_EQ(Health(id), std::make_pair(46.0, 100.0));
    EXPECT_EQ(sends->Of(585).size(), 1u);
    EXPECT_EQ(Value(at(id)[v::alarm][0]), Value(-1));
}

TEST_F(Burn, APausedTickOnlyNotesThePause) {
    Value id = BurningCar(50, 100);
    global[g::pause] = 1;
    Tick(id);
    EXPECT_EQ(Health(id), std::make_pair(50.0, 100.0));
    EXPECT_EQ(Value(at(id)[v::was_paused]), Value(1));
    EXPECT_EQ(Value(at(id)[v::alarm][0]), Value(-1)) << "not armed again";
    EXPECT_TRUE(sends->calls.empty());
    global[g::pause] = 0;
    // The first tick after the pause clears the note and burns as usual, 50 to 46.
    Tick(id);
    EXPECT_EQ(Value(at(id)[v::was_paused]), Value(0));
    EXPECT_EQ(Health(id), std::make_pair(46.0, 100.0));
}

TEST_F(Burn, CopiesAndDriversSendNothing) {
    Value copy = BurningCar(50, 100);
    at(copy)[v::is_remote] = 1;
    Tick(copy);
    EXPECT_EQ(Health(copy), std::make_pair(46.0, 100.0)) << "a copy burns like any other";
    EXPECT_TRUE(sends->calls.empty());
    at(copy)[v::playerstate] = 7;
    at(copy)[v::is_remote] = 0;
    // The copy's tick may have left the alarm running, so it is cleared first; the -1 read at the
    // end then shows that the driver's tick armed nothing.
    at(copy)[v::alarm][0] = -1;
    Tick(copy);
    EXPECT_EQ(Health(copy), std::make_pair(46.0, 100.0));
    EXPECT_TRUE(sends->calls.empty());
    EXPECT_EQ(Value(at(copy)[v::alarm][0]), Value(-1));
}

// Alarm 0 fires by itself from the runtime's alarms: the car burns on every fifth of a second.
TEST_F(Burn, TheTimerRunsByItself) {
    Value id = BurningCar(100, 100);
    const int every = (Value(global[g::room_speed]) / 5).Int();
    at(id)[v::alarm][0] = every;
    // Only the first alarm is set by hand, so three burns need each tick to arm the next: 100 - 3
    // * 4 = 88.
    game.Step(every * 3);
    EXPECT_EQ(Health(id), std::make_pair(88.0, 100.0));
}

class BurnBody : public Burn {
protected:
    void SetUp() override {
        Burn::SetUp();
        spy = std::make_unique<CallRecorder>(std::vector<std::string>{"part_type_size", "part_type_orientation", "part_particles_create"});
    }
    void TearDown() override {
        // The recorder goes before the room it was set up on, the reverse of SetUp.
        spy.reset();
        Burn::TearDown();
    }
    // Adds up the number argument of each create call for this type, so it counts particles and
    // not calls.
    int Particles(const Value& type) const {
        int n = 0;
        for (const auto& c : spy->Of("part_particles_create"))
            if (c.args[3] == type) n += c.args[4].Int();
        return n;
    }
    std::unique_ptr<CallRecorder> spy;
};

TEST_F(BurnBody, FlamesGrowAsTheCarLosesHitPoints) {
    struct Case {
        double hp, redLeast, redMost;
    };
    // The least red size falls evenly with hp, 0.73 - 0.007 * hp: 30 gives 0.52 and 100 gives
    // 0.03. The yellow flame is 0.1 smaller, so at full hp its least size is below zero.
    for (Case c : {Case{30, 0.52, 0.54}, Case{0, 0.73, 0.75}, Case{100, 0.03, 0.05}}) {
        SCOPED_TRACE(c.hp);
        // A destroyed player makes the flame types afresh, so they are read for each car.
        Value red = global[g::flamered][0], yellow = global[g::flameyel][0];
        Value id = BurningCar(c.hp, 100);
        spy->Clear();
        s::__lf_obj_player_alarm0_sync_burn(0);
        auto sizes = spy->Of("part_type_size");
        ASSERT_EQ(sizes.size(), 2u);
        EXPECT_EQ(sizes[0].args[0], red);
        EXPECT_NEAR(sizes[0].Arg(1), c.redLeast, 1e-9);
        EXPECT_NEAR(sizes[0].Arg(2), c.redMost, 1e-9);
        EXPECT_EQ(sizes[0].Arg(3), -0.02);
        EXPECT_EQ(sizes[1].args[0], yellow);
        EXPECT_NEAR(sizes[1].Arg(1), c.redLeast - 0.1, 1e-9);
        EXPECT_NEAR(sizes[1].Arg(2), c.redMost - 0.1, 1e-9);
        EXPECT_EQ(Particles(red) + Particles(yellow), 22);
        EXPECT_EQ(Particles(global[g::smoke]), 4);
        // The next case joins as player 0 again, so this car has to leave first.
        b::instance_destroy(id);
    }
}

TEST_F(BurnBody, FlamesLeanWithSpeedFromAPointBesideTheCar) {
    Value id = BurningCar(50, 100);
    game.Step(1);
    CallBuiltin("physics_world_gravity", 0, 0);
    auto p = at(id);
    p[v::phy_rotation] = 0;
    p[v::phy_speed_x] = 10;
    p[v::phy_speed_y] = 0;
    Value x = p[v::phy_position_x], y = p[v::phy_position_y];
    spy->Clear();
    s::__lf_obj_player_alarm0_sync_burn(0);
    auto turns = spy->Of("part_type_orientation");
    ASSERT_EQ(turns.size(), 3u);
    for (const auto& t : turns) {
        EXPECT_NEAR(t.Arg(1), 30, 1e-3);
        EXPECT_NEAR(t.Arg(2), 60, 1e-3);
        EXPECT_EQ(t.Arg(4), 0.01);
    }
    auto bursts = spy->Of("part_particles_create");
    ASSERT_EQ(bursts.size(), 8u);
    // The flames start 24 units from the car's centre, up and to the right at 45 degrees, about 17
    // along each axis. Up is minus y.
    const double d = 24 / std::sqrt(2.0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(bursts[k].Arg(1), x.Real() + d, 1e-3);
        EXPECT_NEAR(bursts[k].Arg(2), y.Real() - d, 1e-3);
    }
    // The last four bursts are scattered around that point: up to 24 to either side and up to 36
    // above, never below.
    for (int k = 4; k < 8; ++k) {
        double dx = bursts[k].Arg(1) - (x.Real() + d), dy = bursts[k].Arg(2) - (y.Real() - d);
        EXPECT_LE(std::abs(dx), 24 + 1e-3);
        EXPECT_LE(dy, 1e-3);
        EXPECT_GE(dy, -36 - 1e-3);
    }
    p[v::phy_speed_x] = 0;
    spy->Clear();
    s::__lf_obj_player_alarm0_sync_burn(0);
    for (const auto& t : spy->Of("part_type_orientation")) {
        EXPECT_EQ(t.Arg(1), 0);
        EXPECT_EQ(t.Arg(2), 0);
    }
}

// Sent from a peer that does not own the player, or with a misfit argument, nothing is drawn.
TEST_F(BurnBody, MisfitsAndStrangersDrawNothing) {
    BurningCar(50, 100);
    spy->Clear();
    s::__lf_obj_player_alarm0_sync_burn(3);   // nobody is player 3
    s::__lf_obj_player_alarm0_sync_burn("0");
    s::__lf_obj_player_alarm0_sync_burn();
    EXPECT_TRUE(spy->calls.empty());
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_local_uid] = 10;
    global[g::playeruid][0] = 10;
    global[g::g_rpc_sender] = 20;
    s::__lf_obj_player_alarm0_sync_burn(0);
    EXPECT_TRUE(spy->calls.empty());
    // The same call from the owner's uid does draw, which shows that the sender alone silenced the
    // one before.
    global[g::g_rpc_sender] = 10;
    s::__lf_obj_player_alarm0_sync_burn(0);
    EXPECT_FALSE(spy->calls.empty());
    global[g::g_rpc_net_is_active] = 0;
}

// With one seed the smoke puffs come out at the same places on a rerun.
TEST(BurnSeed, OneSeedPlacesTheSmokeAlike) {
    // The empty TestBody makes the fixture a concrete class, so one test can build, run and tear
    // down two rooms in turn. Up and Down open the protected set-up and teardown.
    struct Run : BurnBody {
        void TestBody() override {}
        void Up() { SetUp(); }
        void Down() { TearDown(); }
        std::vector<double> Puffs() {
            BurningCar(50, 100);
            spy->Clear();
            s::__lf_obj_player_alarm0_sync_burn(0);
            auto bursts = spy->Of("part_particles_create");
            std::vector<double> out;
            for (size_t k = 4; k < bursts.size(); ++k) {
                // Places are taken relative to the first flame burst, so the car's own position
                // drops out and the random scatter remains.
                out.push_back(bursts[k].Arg(1) - bursts[0].Arg(1));
                out.push_back(bursts[k].Arg(2) - bursts[0].Arg(2));
            }
            return out;
        }
    };
    std::vector<std::vector<double>> runs;
    for (int k = 0; k < 2; ++k) {
        Run r;
        r.Up();
        runs.push_back(r.Puffs());
        r.Down();
    }
    // Four puffs with an x and a y each; without this check two empty runs would compare equal.
    ASSERT_EQ(runs[0].size(), 8u);
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace players_test
