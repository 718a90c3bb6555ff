// A campaign level left in the middle of its build comes back as a first visit finds it: level 6's
// crate taken and a wrecking ball put down, then the level left through the pause page's "Exit to
// worldmap", straight back from the map or after quitting the game and "continue"; every build
// round of the level entered again, and of each try again after it, drops the crate with its three
// balls, and the inventory starts empty and fills from it.
#include <string>
#include <vector>

#include "campaign_drive.h"

namespace campaign_test {
namespace {

constexpr int kLevel6 = 5;   // its level index

class LevelLeftMidBuild : public CampaignDrive {
protected:
    // The crate of the drop, as the build round holds it: its count of parts, or -1 with none.
    int CrateParts() const {
        Frame frame("test", nullptr, nullptr);
        if (b::instance_exists(o::obj_crate) != Value(1)) return -1;
        return Value(at(b::instance_find(o::obj_crate, 0))[v::mp]).Int();
    }
    std::vector<int> InventoryObjects() const {
        Frame frame("test", nullptr, nullptr);
        std::vector<int> out;
        Value list = global[g::partslist][0];
        for (int i = 0; i < Value(s::qs_list_size(list)).Int(); ++i) out.push_back(Value(s::qs_list_find_value(list, i)).Int());
        return out;
    }
    void LeaveAndComeBack(bool quit);
    void TakeUpAndPutDown(double x, double y) {
        for (int k = 0; k < 30 && game.Get(Hud(), v::partchosen) != Value(1); ++k) {
            Tap(kPlaceKey);
            game.Step(1);
        }
        for (int k = 0; k < 600 && !Steer(x, y, 6); ++k) game.Step(1);
        StopSteering();
        game.Step(3);
        Tap(kPlaceKey);
        game.Step(2);
    }
    // The map's "exit", the title, the game quit and started again on the same save area, and the
    // title's "singleplayer", "continue".
    void QuitAndContinue() {
        ASSERT_TRUE(StepUntil([&] { return game.Get(First(o::obj_back_input), v::go) == Value(1); }, 40));
        double bx;
        {
            Frame frame("test", nullptr, nullptr);
            bx = Value(1900 - s::string_width_boxed("exit") / 2).Real();
        }
        Click(bx, 1020);
        ASSERT_TRUE(game.StepToRoom(kTitleRoom, 5)) << "the title";
        game.Step(3);
        game.Finish();
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(StepUntil([&] { return Global(g::room) == Value(kTitleRoom) && Count(o::obj_menu) == 1; }, 20));
        game.Step(1);
        Choose(2);
        ASSERT_TRUE(Shows(v::mr_singleplayer));
        ASSERT_EQ(Items()[1].Text(), "continue");
        Choose(1);
        ASSERT_TRUE(game.StepToRoom(kOverworld, 10)) << "the campaign map";
        game.Step(2);
    }
    // The build round's drop: the crate there with the level's three wrecking balls, the inventory
    // empty until the helicopter opens it.
    void ExpectTheCrateOffered(const std::string& when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(StepUntil([&] { return CrateParts() >= 0; }, 30)) << "the crate dropped";
        EXPECT_EQ(CrateParts(), 3);
        EXPECT_EQ(InventorySize(), 0) << "the inventory as at a first visit";
        CatchTheCrates();
        if (HasFatalFailure()) return;
        const int ball = Value(game.Global(g::trackpart)[5][0]).Int();
        EXPECT_EQ(InventoryObjects(), (std::vector<int>{ball, ball, ball}));
    }
};

// One visit left mid-build, the level entered again (after quitting and "continue" with `quit`) and
// rebuilt twice.
void LevelLeftMidBuild::LeaveAndComeBack(bool quit) {
    {
        WalkIn(6, 7);
        if (IsSkipped() || HasFatalFailure()) return;
        ToTheBuildRound();
        if (HasFatalFailure()) return;
        ExpectTheCrateOffered("the first visit");
        if (HasFatalFailure()) return;
        TakeUpAndPutDown(2300, 1350);
        ASSERT_TRUE(ToolOut()) << "a ball hangs in the tunnel as the level is left";
        ASSERT_EQ(InventorySize(), 2);
        LeaveForTheMap();
        if (HasFatalFailure()) return;
        if (quit) QuitAndContinue();
        if (HasFatalFailure()) return;
        game.Step(3);
        const auto [hx, hy] = Gui(6);
        Click(hx, hy);
        ASSERT_TRUE(game.StepToRoom(LevelRoom(kLevel6), 10)) << "level 6 again";
        ASSERT_TRUE(StepUntil([&] { return Control(v::race) == Value(1); }, 20));
        game.Step(2);
        ToTheBuildRound();
        if (HasFatalFailure()) return;
        EXPECT_EQ(Count(o::obj_sloopkogel) + Count(o::obj_kogel), 0) << "the ball left hanging is gone";
        ExpectTheCrateOffered("entered again");
        if (HasFatalFailure()) return;
        // Twice: the race lost, "Let's try again." and its rebuild key, back to building.
        for (int again = 1; again <= 2; ++again) {
            EndTheBuildRound();
            if (HasFatalFailure()) return;
            {
                Frame frame("test", nullptr, nullptr);
                global[g::death][0] = 1;
            }
            ASSERT_TRUE(StepUntil([&] { return Control(v::buildchoice) == Value(1); }, 60)) << "the rebuild key";
            Tap(kControl);
            ASSERT_TRUE(StepUntil([&] { return Control(v::build) == Value(1); }, 60)) << "back to building";
            ExpectTheCrateOffered("rebuilt " + std::to_string(again));
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(LevelLeftMidBuild, OffersItsCrateAgainEnteredFromTheMap) { LeaveAndComeBack(false); }
TEST_F(LevelLeftMidBuild, OffersItsCrateAgainAfterQuittingAndContinue) { LeaveAndComeBack(true); }

}  // namespace
}  // namespace campaign_test
