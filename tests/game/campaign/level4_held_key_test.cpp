// Level 4 as a person plays it with the drive key held: taken at any frame of the first three
// seconds after the prompt (the car still rocking on the start for the first of them), with no jump,
// with a jump the moment the race starts, or with a jump under the magnetic ceiling (which lets a car
// go); every key change after the first 9 frames late, in each car a player can own by level 4 (the
// four free ones and the one level 3's key unlocks). Every drive comes under the magnet the right way
// up and is held there no more than two seconds, and finishes within bronze. One case per car and
// jump, so that the shards spread them.
#include <cmath>
#include <string>
#include <vector>

#include "campaign_drive.h"

namespace campaign_test {
namespace {

constexpr uint32_t kLevel4Seed = 7;
constexpr int kLevel4Late = 9;
constexpr int kLevel4HeldAtMost = 60;   // frames: two seconds
constexpr double kLevel4Bronze = 11.80;
constexpr double kMagnetX = 1872;       // level 4's magnetic ceiling, over the way in
constexpr double kStartX = 1176;        // and its start

enum class Jump { kNone, kAtTheStart, kUnderTheMagnet };

struct HeldKeyCase {
    int car;
    Jump jump;
};

std::string CaseName(const HeldKeyCase& c) {
    const char* jumps[] = {"NoJump", "JumpAtTheStart", "JumpUnderTheMagnet"};
    return "Car" + std::to_string(c.car) + jumps[static_cast<int>(c.jump)];
}

void PrintTo(const HeldKeyCase& c, std::ostream* os) { *os << "car " << c.car << " jump " << static_cast<int>(c.jump); }

class Level4HeldKey : public CampaignDrive, public ::testing::WithParamInterface<HeldKeyCase> {
protected:
    bool Finished() const { return Value(game.Global(g::finished)[0]) == Value(1); }
};

TEST_P(Level4HeldKey, PassesTheMagnetUprightAndFinishesWithinBronze) {
    const HeldKeyCase& k = GetParam();
    for (int wait = 0; wait <= 90; ++wait) {
        SCOPED_TRACE("the key taken " + std::to_string(wait) + " frames after the prompt");
        WalkInTaking(4, kLevel4Seed, false, k.car);
        if (IsSkipped() || HasFatalFailure()) return;
        std::vector<Leg> legs;
        if (wait > 0) legs.push_back({.dir = 0, .frames = wait});
        // The jump key pressed once the car is off (the key taken, the car past its place on the
        // start), or once it comes to the ceiling's near end; 9 frames late, as every change.
        if (k.jump != Jump::kNone) {
            legs.push_back({.dir = 1, .pastX = k.jump == Jump::kAtTheStart ? kStartX : kMagnetX - 172});
            legs.push_back({.dir = 1, .frames = 1, .jump = 1});
        }
        legs.push_back({.dir = 1});
        drive::LegDriver driver(game, legs,
                                {kRightKey, kLeftKey, Value(game.Global(g::kb_key_jump)).Int(),
                                 Value(game.Global(g::kb_key_carreverse)).Int()},
                                kLevel4Late);
        int held = 0, longest = 0;
        double turnWhenCaught = 0;
        bool caught = false;
        std::string trail;
        for (int frames = 0; frames < 30 * 30 && !Finished(); ++frames) {
            driver.BeforeStep(CarVar(v::x), CarVar(v::y));
            game.Step(1);
            const bool now = HeldByAMagnet();
            if (now && !caught) turnWhenCaught = std::remainder(CarVar(v::phy_rotation), 360.0);
            caught = caught || now;
            held = now ? held + 1 : 0;
            longest = std::max(longest, held);
            if (frames % 30 == 0)
                trail.append(" ").append(std::to_string(frames) + ":(" + std::to_string((int)CarVar(v::x)) + "," +
                                         std::to_string((int)CarVar(v::y)) + "," +
                                         std::to_string((int)CarVar(v::phy_rotation)) + ")");
        }
        driver.Release();
        game.Step(2);
        EXPECT_TRUE(caught) << "the magnet took the car:" << trail;
        EXPECT_LT(std::abs(turnWhenCaught), 60) << "upright under the magnet:" << trail;
        EXPECT_LE(longest, kLevel4HeldAtMost) << "frames under the magnet at a stretch:" << trail;
        ASSERT_TRUE(Finished()) << "the car is at " << CarVar(v::x) << ", " << CarVar(v::y) << trail;
        EXPECT_LE(Value(game.Global(g::finishtime)[0]).Real(), kLevel4Bronze) << "within bronze:" << trail;
        TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, Level4HeldKey,
                         ::testing::Values(HeldKeyCase{0, Jump::kNone}, HeldKeyCase{0, Jump::kAtTheStart},
                                           HeldKeyCase{0, Jump::kUnderTheMagnet}, HeldKeyCase{1, Jump::kNone},
                                           HeldKeyCase{1, Jump::kAtTheStart}, HeldKeyCase{1, Jump::kUnderTheMagnet},
                                           HeldKeyCase{2, Jump::kNone}, HeldKeyCase{2, Jump::kAtTheStart},
                                           HeldKeyCase{2, Jump::kUnderTheMagnet}, HeldKeyCase{3, Jump::kNone},
                                           HeldKeyCase{3, Jump::kAtTheStart}, HeldKeyCase{3, Jump::kUnderTheMagnet},
                                           HeldKeyCase{4, Jump::kNone}, HeldKeyCase{4, Jump::kAtTheStart},
                                           HeldKeyCase{4, Jump::kUnderTheMagnet}),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace campaign_test
