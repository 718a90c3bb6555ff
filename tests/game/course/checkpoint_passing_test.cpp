// Passing checkpoints in order: the gate under the checkpoint's face, the missed-checkpoint pop-up,
// the badge, the times, the lights moving from point to point with the places renumbered, the reset
// to the start and the course's directions.
#include "course_room.h"

namespace course_test {
namespace {

class CheckpointPassing : public CourseRoom {
protected:
    // Players 0 .. n-1 at the start of a course: the start position at x 600, checkpoints 1 to 3
    // at 1500, 2400, 2900 and the finish at 3300, all at y 1000, the lights built.
    void Course(int players) {
        global[g::playercount] = 0;
        for (int i = 0; i < players; ++i) {
            Join(i, 200 + 100 * i, 900);
            global[g::mycheckpoint][i] = 0;
            global[g::playercolour][i] = 100 + i;
            global[g::checkpointtime][i] = 0;
            global[g::finished][i] = 0;
        }
        FreshRoom();
        start = Make(o::obj_platform_startpos, 600, 1000);
        cp[1] = Make(o::obj_checkpoint_1, 1500, 1000);
        cp[2] = Make(o::obj_checkpoint_2, 2400, 1000);
        cp[3] = Make(o::obj_checkpoint_3, 2900, 1000);
        Make(o::obj_platform_finish, 3300, 1000);
        global[g::checkpointcount] = 3;
        game.Step(16);
        cp[0] = start;
    }

    Value Player(int i) { return global[g::player][i]; }

    // Player i touches the object with its car at height y (the object's y when not given).
    void Touch(int i, const Value& object, double dy = 0) {
        Value p = Player(i);
        at(p)[v::y] = at(object)[v::y] + dy;
        TSL_WITH(p) { s::scr_checkpoint(object); }
    }

    void Hide(int i) {
        at(Player(i))[v::showinfo] = -1;
        at(Player(i))[v::info] = -4;
        at(Player(i))[v::alarm][2] = -1;
    }

    Value start;
    Value cp[4];
};

TEST_F(CheckpointPassing, TheStartListsItsPlayersAndTheCourseRunsRight) {
    Course(3);
    EXPECT_EQ(Entries(Var(start, v::positionlist)), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(Entries(Var(start, v::lightlist)), (std::vector<double>{100, 101, 102}));
    EXPECT_EQ(Var(start, v::curlight), Value(3));
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(global[g::checkpoint_r][i], Value(1)) << i;
    EXPECT_EQ(global[g::checkpoint][2], cp[2]);
}

TEST_F(CheckpointPassing, OnlyACarAboveTheFacesBottomPasses) {
    Course(1);
    Touch(0, cp[1], 96);
    EXPECT_EQ(global[g::mycheckpoint][0], Value(0));
    EXPECT_EQ(Var(cp[1], v::curlight), Value(0));
    Touch(0, cp[1], 95.5);
    EXPECT_EQ(global[g::mycheckpoint][0], Value(1));
    EXPECT_EQ(Var(cp[1], v::curlight), Value(1));
    EXPECT_EQ(Var(start, v::curlight), Value(0));
    EXPECT_EQ(Entries(Var(cp[1], v::lightlist)), (std::vector<double>{100}));
    EXPECT_EQ(Var(Player(0), v::info), Value(3));
    EXPECT_EQ(Var(Player(0), v::showinfo), Value(1));
    EXPECT_EQ(Var(Player(0), v::actiondrawscale), Value(0.5));
}

TEST_F(CheckpointPassing, ASkippedCheckpointTellsOnceAndArmsTheAlarmOnce) {
    Course(1);
    Hide(0);
    Touch(0, cp[2]);
    Value p = Player(0);
    EXPECT_EQ(global[g::mycheckpoint][0], Value(0));
    EXPECT_EQ(Var(p, v::info), Value(1));
    EXPECT_EQ(Var(p, v::showinfo), Value(1));
    EXPECT_EQ(at(p)[v::alarm][2], Value(60));
    at(p)[v::alarm][2] = 40;
    Touch(0, cp[2]);   // the message is showing: nothing changes
    EXPECT_EQ(at(p)[v::alarm][2], Value(40));
    at(p)[v::showinfo] = -1;
    Touch(0, cp[2]);   // shown again, the running alarm kept
    EXPECT_EQ(Var(p, v::showinfo), Value(1));
    EXPECT_EQ(at(p)[v::alarm][2], Value(40));
    EXPECT_EQ(Var(start, v::curlight), Value(1));
}

TEST_F(CheckpointPassing, TheBadgeFadesBeforeThePopUpHides) {
    Course(1);
    Touch(0, cp[1]);
    Value p = Player(0);
    at(p)[v::actiondrawalpha] = 0.3;
    Touch(0, cp[1]);
    EXPECT_EQ(Var(p, v::showinfo), Value(1));
    EXPECT_EQ(Var(p, v::info), Value(3));
    at(p)[v::actiondrawalpha] = 0;
    Touch(0, cp[1]);
    EXPECT_EQ(Var(p, v::showinfo), Value(-1));
    EXPECT_EQ(Var(p, v::info), Value(-4));
    // The start changes nothing.
    at(p)[v::info] = 3;
    Touch(0, start);
    EXPECT_EQ(Var(p, v::info), Value(3));
}

TEST_F(CheckpointPassing, ThePassingTimeIsTheClockOnTheBaseTime) {
    Course(1);
    at(Control())[v::mins] = 1;
    at(Control())[v::secs] = 5;
    at(Control())[v::msecs] = 42;
    Touch(0, cp[1]);
    EXPECT_NEAR(global[g::temptime][0].Peek().Real(), 65.42, 1e-9);
    global[g::checkpointtime][0] = 10;
    Touch(0, cp[2]);
    EXPECT_NEAR(global[g::temptime][0].Peek().Real(), 75.42, 1e-9);
}

TEST_F(CheckpointPassing, PlayersLeftBehindAreRenumbered) {
    Course(3);
    Touch(2, cp[1]);   // checkpoint 2 already holds one player when player 0 arrives
    Touch(2, cp[2]);
    Touch(0, cp[1]);
    Touch(1, cp[1]);
    // Players 0 and 1 at checkpoint 1 in places 0 and 1; player 0 moves on.
    EXPECT_EQ(global[g::cp_position][0], Value(0));
    EXPECT_EQ(global[g::cp_position][1], Value(1));
    Touch(0, cp[2]);
    EXPECT_EQ(global[g::cp_position][1], Value(0));
    EXPECT_EQ(Var(cp[1], v::curlight), Value(1));
    EXPECT_EQ(global[g::cp_position][0], Value(1));
    EXPECT_EQ(Entries(Var(cp[2], v::positionlist)), (std::vector<double>{2, 0}));
    EXPECT_EQ(Entries(Var(cp[2], v::lightlist)), (std::vector<double>{102, 100}));
    EXPECT_EQ(Var(start, v::curlight), Value(0));
}

TEST_F(CheckpointPassing, ThreeAtACheckpointCloseTheGapWhenTheFirstMovesOn) {
    Course(3);
    for (int i = 0; i < 3; ++i) Touch(i, cp[1]);
    Touch(0, cp[2]);
    EXPECT_EQ(global[g::cp_position][1], Value(0));
    EXPECT_EQ(global[g::cp_position][2], Value(1));
    EXPECT_EQ(Var(cp[1], v::curlight), Value(2));
    EXPECT_EQ(Entries(Var(cp[1], v::positionlist)), (std::vector<double>{1, 2}));
    EXPECT_EQ(global[g::cp_position][0], Value(0));
}

TEST_F(CheckpointPassing, AResetTakesTheNextPlaceAtTheStart) {
    Course(3);
    for (int k = 1; k <= 3; ++k) Touch(0, cp[k]);
    ASSERT_EQ(global[g::mycheckpoint][0], Value(3));
    global[g::checkpointtime][0] = 12;
    TSL_WITH(Control()) { s::scr_reset_checkpoints(0); }
    EXPECT_EQ(global[g::mycheckpoint][0], Value(0));
    EXPECT_EQ(global[g::checkpointtime][0], Value(0));
    EXPECT_EQ(global[g::temptime][0], Value(0));
    EXPECT_EQ(global[g::cp_position][0], Value(2));
    EXPECT_EQ(Var(start, v::curlight), Value(3));
    EXPECT_EQ(Entries(Var(start, v::positionlist)), (std::vector<double>{1, 2, 0}));
    EXPECT_EQ(Var(cp[3], v::curlight), Value(0));
    EXPECT_EQ(Entries(Var(cp[3], v::positionlist)), (std::vector<double>{}));

    // A player still at the start goes to the back of the line there.
    TSL_WITH(Control()) { s::scr_reset_checkpoints(1); }
    EXPECT_EQ(Entries(Var(start, v::positionlist)), (std::vector<double>{2, 0, 1}));
    EXPECT_EQ(Var(start, v::curlight), Value(3));
    EXPECT_EQ(global[g::cp_position][2], Value(0));
    EXPECT_EQ(global[g::cp_position][1], Value(2));
}

// Mends: a previous point that is gone, or a player missing from its lists, leaves the lights
// consistent.
TEST_F(CheckpointPassing, TheLightsStayConsistentWhenThePreviousPointFails) {
    Course(2);
    Touch(0, cp[1]);
    b::instance_destroy(cp[1]);
    Touch(0, cp[2]);
    EXPECT_EQ(global[g::mycheckpoint][0], Value(2));
    EXPECT_EQ(Entries(Var(cp[2], v::positionlist)), (std::vector<double>{0}));

    // Player 1 is taken off the start's lists behind the scripts' back.
    s::qs_list_clear(at(start)[v::positionlist]);
    s::qs_list_clear(at(start)[v::lightlist]);
    at(start)[v::curlight] = 0;
    cp[1] = Make(o::obj_checkpoint_1, 1500, 1000);
    Touch(1, cp[1]);
    EXPECT_EQ(Var(start, v::curlight), Value(0));
}

TEST_F(CheckpointPassing, TheDirectionsFollowThePointsOfTheCourse) {
    FreshRoom();
    Value start1 = Make(o::obj_start1, 2000, 900, "control");
    global[g::checkpointcount] = 2;
    global[g::checkpoint][1] = Make(o::obj_cp_1, 1000, 900);
    global[g::checkpoint][2] = Make(o::obj_cp_2, 1000, 900);
    Make(o::obj_platform_finish, 3000, 1000);
    for (int i = 0; i < 5; ++i) global[g::checkpoint_r][i] = 9;
    s::scr_checkpoint_orientation();
    EXPECT_EQ(global[g::checkpoint_r][0], Value(-1));
    EXPECT_EQ(global[g::checkpoint_r][1], Value(1)) << "equal x runs right";
    EXPECT_EQ(global[g::checkpoint_r][2], Value(1));
    EXPECT_EQ(global[g::checkpoint_r][3], Value(9));

    global[g::checkpointcount] = 0;
    at(start1)[v::x] = 3500;
    s::scr_checkpoint_orientation();
    EXPECT_EQ(global[g::checkpoint_r][0], Value(-1));
    EXPECT_EQ(global[g::checkpoint_r][1], Value(1));
}

}  // namespace
}  // namespace course_test
