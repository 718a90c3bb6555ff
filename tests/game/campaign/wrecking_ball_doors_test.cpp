// Level 6's doors opened as a player opens them: each wrecking ball put down in the open before its
// door, left hanging while the tip is read, then flown at the door at the helicopter's speed with a
// pause on the way. A ball that hangs still falls asleep; it must still follow the helicopter and
// smash the door's block, and with the three doors open the car drives through to the finish.
// And as a person finds out how: a ball held over the roof, where its ball would hang in the ice,
// is refused; one put down in the tunnel hangs on its chain and swings after the helicopter flown
// by the keys the tutorial names.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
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

struct BallAt {
    double anchorX, anchorY, ballX, ballY;
    bool out;
};

class WreckingBallByHand : public WreckingBallDoors {
protected:
    BallAt Ball() const {
        Frame frame("test", nullptr, nullptr);
        BallAt at_{0, 0, 0, 0, false};
        if (b::instance_exists(o::obj_sloopkogel) != Value(1) || b::instance_exists(o::obj_kogel) != Value(1)) return at_;
        Value anchor = b::instance_find(o::obj_sloopkogel, 0), ball = b::instance_find(o::obj_kogel, 0);
        return {Value(at(anchor)[v::x]).Real(), Value(at(anchor)[v::y]).Real(), Value(at(ball)[v::x]).Real(),
                Value(at(ball)[v::y]).Real(), true};
    }
    // The helicopter flown to (x, y) and held there, then the place key.
    void PutDownAt(double x, double y) {
        int k = 0;
        for (; k < 600 && !Steer(x, y, 6); ++k) game.Step(1);
        StopSteering();
        game.Step(3);
        ASSERT_LT(k, 600) << "the helicopter reached " << x << ", " << y;
        Tap(kPlaceKey);
        game.Step(1);
    }
    // The line that names the keys, as the tutorial's last step drew it in the frame.
    static std::string KeysLine(const std::vector<gui_test::DrawCall>& texts) {
        for (const gui_test::DrawCall& c : texts)
            if (c.Text(2).rfind("Fly with ", 0) == 0) return c.Text(2);
        return "";
    }
};

// Each door opened as a person opens it: the ball taken up, held over the roof above the door
// first (its ball would hang in the ice there: the placer refuses it and the ball stays in the
// inventory), then put down in the tunnel before the door, left hanging while the tip is read, and
// swung into the door's block by holding the key the tutorial names for "right". The ball hangs on
// its chain, trails its helicopter as it flies, and opens the door; the car then drives through.
TEST_F(WreckingBallByHand, ABallPutDownInTheTunnelSwingsWithTheNamedKeysAndOpensEachDoor) {
    WalkIn(6, 7);
    if (IsSkipped() || HasFatalFailure()) return;
    ToTheBuildRound();
    if (HasFatalFailure()) return;
    CatchTheCrates();
    if (HasFatalFailure()) return;
    std::vector<int> standing(std::begin(kDoors), std::end(kDoors));
    int rightKey = 0;
    for (int door : kDoors) {
        SCOPED_TRACE("the door at " + std::to_string(door));
        const int before = InventorySize();
        for (int k = 0; k < 30 && game.Get(Hud(), v::partchosen) != Value(1); ++k) {
            Tap(kPlaceKey);
            game.Step(1);
        }
        ASSERT_EQ(game.Get(Hud(), v::partchosen), Value(1)) << "the ball taken up";
        game.Step(20);
        PutDownAt(door, 1050);
        if (HasFatalFailure()) return;
        EXPECT_FALSE(ToolOut()) << "over the roof the ball would hang in the ice: refused";
        EXPECT_EQ(InventorySize(), before);
        game.Step(20);
        PutDownAt(door - 300, 1350);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ToolOut()) << "in the tunnel the ball goes down";
        EXPECT_EQ(InventorySize(), before - 1);
        {
            gui_test::DrawSpy spy;
            game.Step(1);
            const std::string line = KeysLine(spy.Of("draw_text"));
            if (rightKey == 0) {
                ASSERT_EQ(line, "Fly with W A S D: the ball swings after the helicopter.") << "the tutorial's last step";
                rightKey = line[15];   // the fourth key named: right
            }
        }
        // A second and a half to read; the ball hangs at the end of its chain all the while.
        for (int k = 0; k < 45; ++k) {
            game.Step(1);
            const BallAt b = Ball();
            ASSERT_TRUE(b.out) << "the ball still hangs " << k << " frames after it went down";
            EXPECT_NEAR(b.ballX, b.anchorX, 2);
            EXPECT_NEAR(b.ballY - b.anchorY, 192, 3);
        }
        game.KeyDown(rightKey);
        double trail = 0;
        int k = 0;
        for (; k < 150 && ToolOut(); ++k) {
            const BallAt b = Ball();
            if (b.out) {
                trail = std::max(trail, b.anchorX - b.ballX);
                EXPECT_LE(std::hypot(b.ballX - b.anchorX, b.ballY - b.anchorY), 195) << "on its chain";
            }
            game.Step(1);
        }
        game.KeyUp(rightKey);
        game.Step(10);
        EXPECT_FALSE(ToolOut()) << "the ball smashed what it struck";
        EXPECT_GT(trail, 20) << "the ball swings after its helicopter";
        standing.erase(standing.begin());
        EXPECT_EQ(Standing(), standing) << "the ball opened its door";
    }
    EndTheBuildRound();
    if (HasFatalFailure()) return;
    const std::vector<Leg> drive = {{.dir = 1}};
    CampaignRun run = Race(&drive, 20);
    EXPECT_TRUE(run.finished) << "through the open doors; the car is at " << run.x << ", " << run.y << run.trail;
}

// The star's board behind the start and the wrecking ball's tutorial draw their lines in the same
// place: while the tutorial shows a step, the board under the helicopter waits, and it shows again
// once the tutorial is done. The two are never drawn in one frame.
TEST_F(WreckingBallByHand, TheStarsBoardWaitsWhileTheTutorialShows) {
    WalkIn(6, 7);
    if (IsSkipped() || HasFatalFailure()) return;
    ToTheBuildRound();
    if (HasFatalFailure()) return;
    CatchTheCrates();
    if (HasFatalFailure()) return;
    double bx, by;
    {
        Frame frame("test", nullptr, nullptr);
        Value board = b::instance_find(o::obj_stars_help, 0);
        bx = Value(at(board)[v::x]).Real();
        by = Value(at(board)[v::y]).Real();
    }
    for (int k = 0; k < 600 && !Steer(bx, by, 6); ++k) game.Step(1);
    StopSteering();
    int tutorial = 0, board = 0, both = 0;
    auto watch = [&](int frames, int key) {
        for (int k = 0; k < frames; ++k) {
            gui_test::DrawSpy spy;
            if (key && k == 0) game.KeyDown(key);
            game.Step(1);
            if (key && k == 0) game.KeyUp(key);
            bool t = false, s = false;
            for (const gui_test::DrawCall& c : spy.Of("draw_text")) {
                const std::string text = c.Text(2);
                t = t || text == "Great! look at your inventory." || text == "Ok. Now DEPLOY it in an open spot" ||
                    text == "Carefull now.";
                s = s || text == "A star!" || text == "Reduces your finish time by 5 seconds ";
            }
            tutorial += t;
            board += s && !t;
            both += s && t;
        }
    };
    watch(30, 0);
    EXPECT_GT(tutorial, 0) << "the tutorial's first step over the board";
    EXPECT_EQ(board, 0);
    watch(30, kPlaceKey);   // the ball taken up: the step that asks to deploy it
    // Put down over the open ground before the start, and the tutorial's last three seconds.
    PutDownAt(bx, by - 400);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ToolOut());
    tutorial = 0;
    watch(60, 0);
    EXPECT_GT(tutorial, 0);
    {
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(o::obj_sloopkogel) { b::instance_destroy(); }
    }
    for (int k = 0; k < 600 && !Steer(bx, by, 6); ++k) game.Step(1);
    StopSteering();
    board = 0;
    watch(90, 0);
    EXPECT_GT(board, 0) << "the board shows once the tutorial is done";
    EXPECT_EQ(both, 0) << "the tutorial's lines and the board's in one frame";
}

}  // namespace
}  // namespace campaign_test
