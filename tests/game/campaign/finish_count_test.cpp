// The finish counts a car that has passed every checkpoint however it lies on the finish: on its
// wheels, on its roof, and standing on its tail or its nose, whose origin stands higher over the
// finish than the probe under it reaches.
#include <string>

#include "campaign_courses.h"
#include "car_pose.h"

namespace campaign_test {
namespace {

class FinishCount : public CarPose {
protected:
    bool Finished() const { return Value(game.Global(g::finished)[0]) == Value(1); }
};

struct Lying {
    const char* what;
    double lift, rotation;   // the origin over the finish's top, the body's turn
};

// Level 1's finish against the end wall, its top at 1776, with checkpoint 1 counted.
TEST_F(FinishCount, ACarOnTheFinishIsCountedHoweverItLies) {
    const Lying lyings[] = {
        {"on its wheels", 36, 0}, {"on its roof", 24, 180}, {"on its tail", 54, -90}, {"on its nose", 54, 90}};
    for (const Lying& l : lyings) {
        SCOPED_TRACE(l.what);
        WalkIn(1, kSeed);
        if (IsSkipped() || HasFatalFailure()) return;
        game.KeyDown(kRightKey);
        ASSERT_TRUE(StepUntil([&] { return Value(game.Global(g::racestart)[0]) == Value(0); }, 30)) << "the race runs";
        game.KeyUp(kRightKey);
        game.Step(10);
        {
            // Checkpoint 1 counted, as the lane's jumps bring a car there.
            Frame frame("test", nullptr, nullptr);
            global[g::mycheckpoint][0] = global[g::checkpointcount];
        }
        ASSERT_FALSE(Finished());
        Pose(7464, 1776 - l.lift, l.rotation);
        EXPECT_TRUE(StepUntil([&] { return Finished(); }, 30)) << "the car at " << CarVar(v::x) << ", " << CarVar(v::y)
                                                                << " turned " << CarVar(v::phy_rotation);
        TearDown();
    }
}

}  // namespace
}  // namespace campaign_test
