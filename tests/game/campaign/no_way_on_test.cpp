// A car that has come to rest with no way on of its own, on its nose, on its tail or on its roof where
// the jump does not right it: the campaign offers it the level's give-up ("boring? hold" the done
// key) within the three seconds it gives a car lying on its roof, wherever it lies, and the done key
// held then ends the race.
#include <cmath>
#include <string>
#include <vector>

#include "car_pose.h"

namespace campaign_test {
namespace {

constexpr uint32_t kStuckSeed = 7;
constexpr int kStuckGiveUpSteps = 90;   // a car lying still on its roof is offered the give-up after these

class NoWayOn : public CarPose {
protected:
    bool Tipped() const {
        const double r = std::fmod(std::fmod(CarVar(v::phy_rotation), 360) + 360, 360);
        return r > 60 && r < 300;
    }
    bool Still() const { return std::hypot(CarVar(v::phy_speed_x), CarVar(v::phy_speed_y)) <= 0.5; }
    bool Offered() const { return CarVar(v::draw_giveup) == 1; }
    // The texts the GUI drew in one frame.
    std::vector<std::string> Drawn() {
        gui_test::DrawSpy spy;
        game.Step(1);
        std::vector<std::string> texts;
        for (const gui_test::DrawCall& c : spy.Of("draw_text")) texts.push_back(c.Text(2));
        return texts;
    }
};

struct StuckCar {
    const char* what;
    int level;
    double x, y, rotation;   // where the car is put, and turned how
    bool jumpTried;          // the jump key pressed once it lies there (it does not get it on)
};

// Each level's lane and the wall behind its start: level 4's way in at 1152, levels 1 and 9 on the
// main floor at 1776, their walls at x 192 (240 on level 1).
const StuckCar kStuckCars[] = {
    {"on its tail against the wall behind the start", 4, 236, 1152 - 50, -90, false},
    {"on its nose on the way in", 4, 1700, 1152 - 50, 90, false},
    {"on its roof against the wall, a wheel on it", 4, 250, 1152 - 20, 180, true},
    {"on its tail against the wall behind the start", 1, 284, 1776 - 50, -90, false},
    {"on its nose on the lane", 1, 1200, 1776 - 50, 90, false},
    {"on its roof against the wall, a wheel on it", 1, 298, 1776 - 20, 180, true},
    {"on its tail against the wall behind the start", 9, 236, 1776 - 50, -90, false},
    {"on its nose on the lane", 9, 1300, 1776 - 50, 90, false},
    {"on its roof against the wall, a wheel on it", 9, 250, 1776 - 20, 180, true},
};

TEST_F(NoWayOn, ACarOnItsNoseItsTailOrItsRoofIsOfferedTheGiveUpAndTheDoneKeyEndsTheRace) {
    const int doneKey = kShiftKey;   // the done key
    for (const StuckCar& c : kStuckCars) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + c.what);
        WalkIn(c.level, kStuckSeed);
        if (IsSkipped() || HasFatalFailure()) return;
        // The race started with the drive key, held on as a person holds it.
        game.KeyDown(kRightKey);
        ASSERT_TRUE(StepUntil([&] { return Value(Global(g::racestart)[0]) == Value(0); }, 30)) << "the race runs";
        Pose(c.x, c.y, c.rotation);
        // Come to rest as it fell.
        game.Step(20);
        int settled = 0;
        for (; settled < 90 && !(Still() && Tipped()); ++settled) game.Step(1);
        ASSERT_TRUE(Still() && Tipped()) << "the car at rest turned over: " << CarVar(v::x) << ", " << CarVar(v::y)
                                         << " turned " << CarVar(v::phy_rotation);
        if (c.jumpTried) {
            Tap(Value(Global(g::kb_key_jump)).Int());
            game.Step(45);
            ASSERT_TRUE(StepUntil([&] { return Still(); }, 60));
            EXPECT_TRUE(Tipped()) << "the jump does not get it on: turned " << CarVar(v::phy_rotation);
        }
        const double x0 = CarVar(v::x);
        int waited = 0;
        for (; waited <= kStuckGiveUpSteps + 1 && !Offered(); ++waited) game.Step(1);
        EXPECT_TRUE(Offered()) << "no give-up after " << waited << " frames at rest at " << CarVar(v::x) << ", "
                               << CarVar(v::y) << " turned " << CarVar(v::phy_rotation);
        EXPECT_LT(std::abs(CarVar(v::x) - x0), 48) << "the drive key did not get it anywhere";
        if (!Offered()) {
            game.KeyUp(kRightKey);
            TearDown();
            continue;
        }
        // The prompt over the car: "boring? hold", and the done key's line.
        const std::vector<std::string> texts = Drawn();
        bool boring = false;
        for (const std::string& t : texts) boring = boring || t.find("BORING") != std::string::npos;
        EXPECT_TRUE(boring) << "the campaign's give-up line drawn";
        // Held, the done key ends the race.
        game.KeyDown(doneKey);
        EXPECT_TRUE(StepUntil([&] { return Control(v::turntime) == Value(0) || Control(v::race) != Value(1); }, 45))
            << "the done key held ends the race";
        game.KeyUp(doneKey);
        game.KeyUp(kRightKey);
        TearDown();
    }
}

}  // namespace
}  // namespace campaign_test
