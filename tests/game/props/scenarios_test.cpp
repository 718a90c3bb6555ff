// The props in play, stepped frame by frame: a car driven into an armed oil barrel bursts it into a
// fire and a blast that lights its oil; a car driven into a cluster of placed barrels sets off every
// barrel of it, each once, and the game runs on; a coal lying on a log sets it alight, the log burns
// down and cracks into two burning halves, which burn up into coals.
#include <algorithm>
#include <utility>

#include "props_room.h"

namespace props_test {
namespace {

class Scenarios : public PropsRoom {
protected:
    void SetUp() override {
        PropsRoom::SetUp();
        // Player 0's turn of a race: this machine decides.
        o::obj_control[v::race] = 1;
        o::obj_control[v::ffa_pl] = 0;
    }
    // The car, its wheels with it, sent along at `vx` pixels a step.
    void Drive(const Value& car, double vx) {
        Launch(car, vx, 0);
        for (VarId wheel : {v::wheel, v::wheel2}) Launch(Var(car, wheel), vx, 0);
    }
};

TEST_F(Scenarios, ACarRamsAnArmedBarrel) {
    Value barrel = PutDown(kBarrel, 1600, kFloorTop - 40);
    Value oil = Var(barrel, v::oil);
    Value car = Join(0, 1000, kFloorTop - 32, 1);
    game.Step(91);
    ASSERT_EQ(Num(barrel, v::canboom), 1) << "armed";
    ASSERT_TRUE(Exists(car));
    CallRecorder made({"instance_create_layer"});
    double x = 0, y = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (!Exists(barrel)) return true;
            x = Num(barrel, v::x);
            y = Num(barrel, v::y);
            Drive(car, 25);
            return false;
        },
        60))
        << "the car is at " << Num(car, v::x);
    auto burst = Sent(si::__lf_scr_oilbarrel_collide_);
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_EQ((std::vector<double>{burst[0].args[0].Real(), burst[0].args[1].Real()}), (std::vector<double>{1600, kFloorTop - 40}));
    int fires = 0, blasts = 0;
    for (const RecordedCall& c : made.Of("instance_create_layer")) {
        if (c.Arg(3) == o::obj_fire.index) {
            ++fires;
            EXPECT_NEAR(c.Arg(0), x, 30);
            EXPECT_NEAR(c.Arg(1), y, 30);
        }
        blasts += c.Arg(3) == o::obj_barrel_explosion.index;
    }
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(blasts, 1);
    EXPECT_EQ(Count(o::obj_barrel_explosion), 0) << "the blast is over within its creation";
    EXPECT_EQ(Count(o::obj_oilbarrel_bck), 0) << "the back went with it";
    ASSERT_TRUE(Exists(oil));
    EXPECT_EQ(Num(oil, v::explode), 1);
    // The oil's next tick lights its clusters on this machine, the one whose turn it is.
    sends->calls.clear();
    game.Step(Value(global[g::room_speed]).Int() / 6);
    EXPECT_FALSE(Sent(si::__lf_obj_particle_oil_alarm0_).empty()) << "its oil lights at its next tick";
}

// A cluster of barrels standing side by side on the floor, 60 pixels apart, in rows of at most ten
// stacked on each other; the car rams the bottom row's left end.
struct Cluster {
    const char* what;
    int barrels;
    int piecesLeft;   // the blasts of a chain break the pieces the others threw
};

class Clusters : public Scenarios, public ::testing::WithParamInterface<Cluster> {};

// Every barrel goes off, each with its fire and its blast, and each instance the blasts meet is
// broken once: the floor under the cluster and a platform in reach of its far end only, not the
// platform and the football beyond. The game runs on, however large the cluster.
TEST_P(Clusters, ACarSetsOffEveryBarrelOfIt) {
    const Cluster& c = GetParam();
    constexpr double kLeft = 1600, kApart = 60, kRowHigh = 84;
    const int columns = std::min(c.barrels, 10);
    std::vector<Value> barrels;
    for (int k = 0; k < c.barrels; ++k)
        barrels.push_back(PutDown(kBarrel, kLeft + kApart * (k % columns), kFloorTop - 40 - kRowHigh * (k / columns)));
    const double right = kLeft + kApart * (columns - 1);
    Value reached = Place(0, 1, right + 120, kFloorTop - 130);
    Value beyond = Place(0, 1, right + 400, kFloorTop - 130);
    Value football = PutDown(kFootball, right + 350, kFloorTop - 30);
    std::vector<std::pair<Value, double>> floor, floorBeyond;   // the floor's platforms and their x
    TSL_WITH(o::obj_platform_6x1) {
        const double x = Value(target::self[v::x]).Real();
        if (x + 144 > kLeft - 48 && x - 144 < right + 48) floor.push_back({target::self[v::id], x});
        if (x - 144 > right + 300) floorBeyond.push_back({target::self[v::id], x});
    }
    Value car = Join(0, 1000, kFloorTop - 32, 1);
    game.Step(91);
    for (const Value& barrel : barrels) ASSERT_EQ(Num(barrel, v::canboom), 1) << "armed where it was put";
    CallRecorder made({"instance_create_layer", "instance_create_depth"});
    ASSERT_TRUE(StepUntil(
        [&] {
            if (!Exists(barrels[0])) return true;
            Drive(car, 25);
            return false;
        },
        60));
    EXPECT_FALSE(Sent(si::__lf_scr_oilbarrel_collide_).empty()) << "burst by the car";
    for (size_t k = 0; k < barrels.size(); ++k) EXPECT_FALSE(Exists(barrels[k])) << "barrel " << k;
    int fires = 0, blasts = 0, pieces = 0;
    for (const RecordedCall& r : made.calls) {
        fires += r.Arg(3) == o::obj_fire.index;
        blasts += r.Arg(3) == o::obj_barrel_explosion.index;
        for (ObjectId piece : {o::obj_barrelpart1, o::obj_barrelpart2, o::obj_barrelpart3}) pieces += r.Arg(3) == piece.index;
    }
    EXPECT_EQ(fires, c.barrels);
    EXPECT_EQ(blasts, c.barrels);
    EXPECT_EQ(pieces, 3 * c.barrels);
    EXPECT_EQ(Count(o::obj_barrel_explosion), 0) << "every blast over within the first one's creation";
    EXPECT_EQ(Count(o::obj_barrelpart1) + Count(o::obj_barrelpart2) + Count(o::obj_barrelpart3), c.piecesLeft);
    std::set<double> broken;
    for (const SentCall& call : Sent(si::__lf_obj_barrel_explosion_create_))
        EXPECT_TRUE(broken.insert(call.args[2].Real()).second) << "broken twice: " << call.args[2].Real();
    for (const auto& [part, x] : floor) EXPECT_TRUE(broken.count(part.Real())) << "the floor under it at " << x;
    for (const auto& [part, x] : floorBeyond) EXPECT_TRUE(Exists(part)) << "the floor at " << x;
    EXPECT_FALSE(Exists(reached)) << "in reach of the far end";
    EXPECT_TRUE(Exists(beyond));
    EXPECT_TRUE(Exists(football));
    game.Step(30);
    EXPECT_TRUE(game.Running()) << "the race goes on";
}

INSTANTIATE_TEST_SUITE_P(Barrels, Clusters,
                         ::testing::Values(Cluster{"One", 1, 3}, Cluster{"ThreeInARow", 3, 0},
                                           Cluster{"TwoRowsOfTen", 20, 0}),
                         [](const ::testing::TestParamInfo<Cluster>& info) { return std::string(info.param.what); });

TEST_F(Scenarios, ACoalOnALogBurnsItDownToCoals) {
    Value log = PutDown(kLog, 1500, kFloorTop - 23);
    game.Step(5);
    Value coal = b::instance_create_layer(1500, Num(log, v::bbox_top) - 8, "instances", o::obj_coal);
    ASSERT_TRUE(StepUntil([&] { return Num(log, v::fire) == 1; }, 30)) << "lit by the coal";
    EXPECT_EQ(Sent(si::__lf_scr_wood_step_fire_catch_fire).size(), 1u);
    EXPECT_EQ(Num(coal, v::firestart), 1);
    CallRecorder made({"instance_create_layer"});
    ASSERT_TRUE(StepUntil([&] { return !Exists(log); }, 900)) << "cracked at " << Num(log, v::hp);
    auto halves = All(o::obj_halflog);
    ASSERT_EQ(halves.size(), 2u);
    for (const Value& half : halves) EXPECT_EQ(Num(half, v::fire), 1) << "burning as the log was";
    ASSERT_TRUE(StepUntil([&] { return Count(o::obj_halflog) == 0; }, 600)) << "burnt up";
    int sentCoals = 0;
    for (const SentCall& c : Sent(si::__lf_scr_wood_step_fire_burn_up)) sentCoals += c.args[3].Int();
    EXPECT_EQ(Sent(si::__lf_scr_wood_step_fire_burn_up).size(), 2u);
    int madeCoals = 0;
    for (const RecordedCall& c : made.Of("instance_create_layer")) madeCoals += c.Arg(3) == o::obj_coal.index;
    EXPECT_EQ(madeCoals, sentCoals);
    EXPECT_EQ(Count(o::obj_coal), 1 + sentCoals);
}

}  // namespace
}  // namespace props_test
