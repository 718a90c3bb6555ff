// Level 6's doors opened as a player opens them: each wrecking ball put down in the open before its
// door, left hanging while the tip is read, then flown at the door at the helicopter's speed with a
// pause on the way. A ball that hangs still falls asleep; it must still follow the helicopter and
// smash the door's block, and with the three doors open the car drives through to the finish.
#include <algorithm>
#include <iterator>
#include <vector>

#include "campaign_drive.h"

namespace campaign_test {
namespace {

constexpr int kDoors[] = {1896, 2760, 3624};

class WreckingBallDoors : public CampaignDrive {
protected:
    // The doors' blocks still standing, by their x.
    std::vector<int> Standing() const {
        Frame frame("test", nullptr, nullptr);
        std::vector<int> xs;
        TSL_WITH(o::obj_platform_6x6) {
            for (int x : kDoors)
                if (Value(target::self[v::xstart]).Real() == x) xs.push_back(x);
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    }
};

TEST_F(WreckingBallDoors, EachBallLeftHangingThenSwungIntoItsDoorSmashesIt) {
    WalkIn(6, 7);
    if (IsSkipped() || HasFatalFailure()) return;
    ToTheBuildRound();
    if (HasFatalFailure()) return;
    CatchTheCrates();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Standing(), std::vector<int>(std::begin(kDoors), std::end(kDoors)));
    // Where each ball goes down (the helicopter's place, the ball 336 below it at the height of
    // the door's block): before the tunnel for the first door, in the tunnel past the door just
    // opened for the others. A second and a half to read the tip, then towards the door, a look,
    // and on into it.
    const Placement balls[] = {{0, 1500, 1330}, {0, 2300, 1360}, {0, 3160, 1310}};
    std::vector<int> standing(std::begin(kDoors), std::end(kDoors));
    for (Placement p : balls) {
        p.strokes = {{0, 0, 45}, {1, 0, 20}, {0, 0, 10}, {1, 0, 60}};
        Place(p);
        if (HasFatalFailure()) return;
        standing.erase(standing.begin());
        EXPECT_EQ(Standing(), standing) << "the ball put down at " << p.x << " smashed its door";
    }
    EndTheBuildRound();
    if (HasFatalFailure()) return;
    const std::vector<Leg> drive = {{.dir = 1}};
    CampaignRun run = Race(&drive, 20);
    EXPECT_TRUE(run.finished) << "through the open doors; the car is at " << run.x << ", " << run.y << run.trail;
}

}  // namespace
}  // namespace campaign_test
