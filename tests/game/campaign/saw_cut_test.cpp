// Level 7's saw as a person uses it: taken from the inventory and put down with the place key while
// the helicopter hangs over the tunnel's roof, then, the place key held, flown down through the roof
// to the road and along it through the banana, a little high or touching the road, the key let go
// and pressed again on the way. The saw rides with the helicopter and cuts where it is; the press
// again puts down no second saw; and the car then drives through the passage at full speed, the
// drive key held from the start, and finishes.
#include <cmath>
#include <string>
#include <vector>

#include "campaign_drive.h"

namespace campaign_test {
namespace {

constexpr uint32_t kSawSeed = 7;
constexpr double kBananaLeft = 1920, kBananaRight = 2400;   // level 7's banana, standing on the road
constexpr double kRoad = 1776;

class SawCut : public CampaignDrive, public ::testing::WithParamInterface<double> {
protected:
    // Every saw out, as (x, y).
    std::vector<std::pair<double, double>> Saws() const {
        Frame frame("test", nullptr, nullptr);
        std::vector<std::pair<double, double>> out;
        TSL_WITH(o::obj_saw) { out.emplace_back(Value(target::self[v::x]).Real(), Value(target::self[v::y]).Real()); }
        return out;
    }
    // The helicopter steered towards (x, y) with the place key held, until it is there; every frame
    // the saw is checked to hang where the helicopter is. Steered by the keys, the helicopter comes
    // to rest up to 5 px off some heights (at 1708 for 1703), so "there" is within 6: with 4, each
    // leg to such a height flew its 600 frames out.
    void CutTowards(double x, double y, std::string* away) {
        for (int k = 0; k < 600; ++k) {
            const bool there = Steer(x, y, 6);
            game.Step(1);
            const auto saws = Saws();
            if (away->empty() && (saws.size() != 1 || std::abs(saws[0].first - CarVar(v::x)) > 24 ||
                                  std::abs(saws[0].second - CarVar(v::y)) > 24))
                *away = "frame " + std::to_string(k) + ": " + std::to_string(saws.size()) + " saws, the helicopter at " +
                        std::to_string((int)CarVar(v::x)) + ", " + std::to_string((int)CarVar(v::y));
            if (there) break;
        }
        StopSteering();
    }
};

TEST_P(SawCut, FlownDownThroughTheRoofAndAlongTheRoadItCutsAPassageACarDrivesThroughAtSpeed) {
    const double high = GetParam();
    {
        SCOPED_TRACE("the saw " + std::to_string((int)high) + " pixels over the road");
        WalkIn(7, kSawSeed, true);
        if (IsSkipped() || HasFatalFailure()) return;
        ToTheBuildRound();
        if (HasFatalFailure()) return;
        CatchTheCrates();
        if (HasFatalFailure()) return;
        const int inventory = InventorySize();
        ASSERT_GE(inventory, 1) << "the toolbox's saws";
        for (int k = 0; k < 30 && game.Get(Hud(), v::partchosen) != Value(1); ++k) {
            Tap(kPlaceKey);
            game.Step(1);
        }
        ASSERT_EQ(game.Get(Hud(), v::cat), Value(5)) << "the saw taken up";
        // Over the roof, before the banana, and the saw put down there.
        for (int k = 0; k < 600 && !Steer(kBananaLeft - 72, 1300, 4); ++k) game.Step(1);
        StopSteering();
        game.Step(2);
        Tap(kPlaceKey);
        game.Step(2);
        ASSERT_EQ(Saws().size(), 1u) << "the saw put down";
        ASSERT_EQ(InventorySize(), inventory - 1);
        std::string away;
        const double y = kRoad - 48 - high;
        // Down through the roof with the key held, then along the road; let go and pressed again
        // halfway, as a person takes a new grip.
        game.KeyDown(kPlaceKey);
        CutTowards(kBananaLeft - 72, y, &away);
        CutTowards((kBananaLeft + kBananaRight) / 2, y, &away);
        game.KeyUp(kPlaceKey);
        game.Step(3);
        game.KeyDown(kPlaceKey);
        CutTowards(kBananaRight + 96, y, &away);
        game.KeyUp(kPlaceKey);
        EXPECT_EQ(away, "") << "the saw rides with the helicopter, one of it";
        EXPECT_EQ(InventorySize(), inventory - 1) << "the press again put no second saw down";
        // The terrain lays its shape out again a second after it was first carved under a placer.
        game.Step(40);
        EndTheBuildRound();
        if (HasFatalFailure()) return;

        // The race with the drive key held from the start.
        drive::LegDriver driver(game, {{.dir = 1}},
                                {kRightKey, kLeftKey, Value(game.Global(g::kb_key_jump)).Int(),
                                 Value(game.Global(g::kb_key_carreverse)).Int()});
        double before = 0, slowest = 1e9;
        std::string trail;
        bool finished = false;
        for (int f = 0; f < 30 * 30 && !finished; ++f) {
            driver.BeforeStep(CarVar(v::x), CarVar(v::y));
            game.Step(1);
            const double x = CarVar(v::x), vx = CarVar(v::phy_speed_x);
            if (x > kBananaLeft - 400 && x < kBananaLeft - 100) before = std::max(before, vx);
            if (x > kBananaLeft - 60 && x < kBananaRight + 60) slowest = std::min(slowest, vx);
            if (f % 10 == 0) trail += " " + std::to_string((int)x) + "," + std::to_string((int)CarVar(v::y)) + "/" +
                                      std::to_string((int)vx);
            finished = Value(game.Global(g::finished)[0]) == Value(1);
        }
        driver.Release();
        EXPECT_TRUE(finished) << trail;
        EXPECT_GT(before, 15) << "at speed before the banana:" << trail;
        EXPECT_GT(slowest, before * 0.6) << "through the cut without stopping:" << trail;
    }
}

// The saw over the road: touching it (its radius is 48), and up to nearly a radius higher.
INSTANTIATE_TEST_SUITE_P(Heights, SawCut, ::testing::Values(0.0, 25.0, 45.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "Over" + std::to_string((int)info.param);
                         });

}  // namespace
}  // namespace campaign_test
