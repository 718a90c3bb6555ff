// The race's start as a player makes it: the drive key held through the start key, or held already
// as the level comes up. The race clock and the car start together: on the clock's first frame the
// car has moved, and it keeps moving on every frame after.
#include "campaign_drive.h"

namespace campaign_test {
namespace {

class StandingStart : public CampaignDrive {
protected:
    // Frames from now until the clock runs (at most `frames`), then `after` more; the car's x on
    // the frame before the clock ran and on each frame from its first.
    std::vector<double> XFromTheClocksFirstFrame(int frames, int after) {
        std::vector<double> xs;
        double before = CarVar(v::x);
        for (int k = 0; k < frames && Value(Global(g::timing)) != Value(1); ++k) {
            before = CarVar(v::x);
            game.Step(1);
        }
        if (Value(Global(g::timing)) != Value(1)) return xs;
        xs.push_back(before);
        xs.push_back(CarVar(v::x));
        for (int k = 0; k < after; ++k) {
            game.Step(1);
            xs.push_back(CarVar(v::x));
        }
        return xs;
    }
    static void ExpectMovingFromTheFirstFrame(const std::vector<double>& xs) {
        ASSERT_GE(xs.size(), 3u) << "the clock started";
        for (size_t k = 1; k < xs.size(); ++k) EXPECT_GT(xs[k], xs[k - 1]) << "frame " << k - 1 << " of the clock";
        // Half a second from rest on the throttle's ramp: over a car's length.
        EXPECT_GT(xs.back() - xs.front(), 60);
    }
};

TEST_F(StandingStart, TheDriveKeyHeldThroughTheStartKeyMovesTheCarOnTheClocksFirstFrame) {
    WalkIn(1, 7);
    if (IsSkipped() || HasFatalFailure()) return;
    // A look at the prompt: the car comes to rest on the start.
    game.Step(60);
    ASSERT_EQ(Value(Global(g::timing)), Value(0)) << "the race waits";
    game.KeyDown(kRightKey);
    game.KeyDown(kEnter);
    std::vector<double> xs = XFromTheClocksFirstFrame(5, 15);
    game.KeyUp(kEnter);
    game.KeyUp(kRightKey);
    ExpectMovingFromTheFirstFrame(xs);
}

TEST_F(StandingStart, TheDriveKeyHeldAsTheLevelComesUpMovesTheCarOnTheClocksFirstFrame) {
    Boot(7);
    if (IsSkipped() || HasFatalFailure()) return;
    MapWith(0, 3);
    if (HasFatalFailure()) return;
    game.Step(3);
    const auto [hx, hy] = Gui(1);
    Click(hx, hy);
    game.KeyDown(kRightKey);
    ASSERT_TRUE(game.StepToRoom(LevelRoom(0), 10));
    std::vector<double> xs = XFromTheClocksFirstFrame(30, 15);
    game.KeyUp(kRightKey);
    ExpectMovingFromTheFirstFrame(xs);
}

}  // namespace
}  // namespace campaign_test
