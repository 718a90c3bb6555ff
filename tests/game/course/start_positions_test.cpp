// Where players begin a round: the race starts from the start marker with the facing towards the
// course, the latch, the together and tank modes, the re-spread by places of arrival and the
// helicopters' spawn square.
#include "course_room.h"

namespace course_test {
namespace {

class StartPositions : public CourseRoom {};

// Each case builds a fresh room with one start marker at x 1000, and the outcome is read from two
// places: the start shared by all four players and the controller's offset for each player, which
// spreads the cars out.
TEST_F(StartPositions, CarsSpreadAlongTheFacingOfTheCourse) {
    struct Case {
        const char* name;
        double finishX;
        double firstCheckpointX;   // 0: no checkpoint
        double facing;
        // Where each player's car should stand, player 0 nearest the course: 180, 60, -60 and -180
        // from the marker, times the facing. Facing left puts player 0 at 1000 - 180 = 820.
        double carX[4];
    };
    // The last two cases put the first checkpoint and the finish on opposite sides of the start;
    // the facing follows the checkpoint, so the finish decides only when there is none.
    const Case cases[] = {
        {"finish right", 3000, 0, 1, {1180, 1060, 940, 820}},
        {"finish left", 200, 0, -1, {820, 940, 1060, 1180}},
        {"checkpoint left, finish right", 3000, 400, -1, {820, 940, 1060, 1180}},
        {"checkpoint right, finish left", 200, 2000, 1, {1180, 1060, 940, 820}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshRoom();
        // Markers the room already holds go first, so that the ones made below are the only ones
        // that can set the facing.
        for (ObjectId gone : {o::obj_start1, o::obj_platform_finish, o::obj_cp_1})
            TSL_WITH(gone) { b::instance_destroy(); }
        Make(o::obj_start1, 1000, 900, "control");
        Make(o::obj_platform_finish, c.finishX, 1000);
        if (c.firstCheckpointX > 0) {
            global[g::checkpointcount] = 1;
            global[g::checkpoint][1] = Make(o::obj_cp_1, c.firstCheckpointX, 1000);
        }
        StartposInit();
        EXPECT_EQ(global[g::startinitialized], Value(1));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(global[g::startx][i], Value(1000)) << i;
            EXPECT_EQ(global[g::starty][i], Value(900)) << i;
            EXPECT_EQ(global[g::dummydir][i], Value(c.facing)) << i;
            // The shared start holds no spread of its own: for player 0 facing right it is 1000
            // plus an offset of 180, giving 1180.
            EXPECT_EQ(global[g::startx][i] + at(Control())[v::startposoff][i], Value(c.carX[i])) << i;
        }
    }
}

TEST_F(StartPositions, TheLatchKeepsTheRoomsStartsUntilTheRoomStartsAgain) {
    FreshRoom();
    Value start = Make(o::obj_start1, 1000, 900, "control");
    Make(o::obj_platform_finish, 3000, 1000);
    StartposInit();
    // Moving the marker while the latch is set shows whether the second call reads it again: 1000
    // must stay until the latch is cleared, then 1500 is taken.
    at(start)[v::x] = 1500;
    StartposInit();
    EXPECT_EQ(global[g::startx][0], Value(1000));
    global[g::startinitialized] = 0;
    StartposInit();
    EXPECT_EQ(global[g::startx][0], Value(1500));

    // The marker's alarm places them only in the game room.
    global[g::startinitialized] = 0;
    // The latch stays open from here to the first alarm, so the unchanged 1500 is owed to the game
    // room's value and not to the latch.
    at(start)[v::x] = 1700;
    global[g::gameroom] = 8;
    Perform(start, 2, 0);
    EXPECT_EQ(global[g::startx][0], Value(1500));
    global[g::gameroom] = 7;
    Perform(start, 2, 0);
    EXPECT_EQ(global[g::startx][0], Value(1700));
}

TEST_F(StartPositions, TogetherModeDropsTheFirstRoundIntoTheFunnelAndKeepsLaterOnes) {
    FreshRoom("alltogether");
    Make(o::obj_start1, 1000, 900, "control");
    StartposInit();
    for (int i = 0; i < 4; ++i) {
        // All four drop from the marker's x, but at height 340 in place of the marker's 900.
        EXPECT_EQ(global[g::startx][i], Value(1000));
        EXPECT_EQ(global[g::starty][i], Value(340));
    }
    FreshRoom("alltogether");
    global[g::current_gameround] = 2;
    // No marker here stands at 55, so finding it after the call means the second round wrote
    // nothing over the entry.
    global[g::startx][0] = 55;
    StartposInit();
    EXPECT_EQ(global[g::startx][0], Value(55));
}

TEST_F(StartPositions, ARetryBringsEveryoneBackToTheStartInALaterRound) {
    FreshRoom();
    Make(o::obj_start1, 1000, 900, "control");
    global[g::current_gameround] = 3;
    global[g::startx][2] = 2500;
    StartposInit();
    EXPECT_EQ(global[g::startx][2], Value(2500)) << "a later round keeps its starts";
    // With the latch open again, only the round number could still hold the start at 2500; the
    // retry flag overrides that.
    global[g::startinitialized] = 0;
    at(Control())[v::retrying_sp] = 1;
    StartposInit();
    EXPECT_EQ(global[g::startx][2], Value(1000));
    // The flag is used up by the call, so one retry does not bring the players back in the rounds
    // after it.
    EXPECT_EQ(at(Control())[v::retrying_sp], Value(0));
}

// A start the mode needs that the level lacks leaves the starts as they were.
TEST_F(StartPositions, MissingMarkersLeaveTheStartsAsTheyWere) {
    FreshRoom("alltogether");
    // 77 and 88 are values no marker has, so a start that was written would show.
    for (int i = 0; i < 4; ++i) global[g::startx][i] = 77, global[g::starty][i] = 88;
    StartposInit();
    EXPECT_EQ(global[g::startx][3], Value(77));
    EXPECT_EQ(global[g::starty][3], Value(88));

    FreshRoom();
    global[g::tankgame] = 1;
    global[g::playercount] = 4;
    for (int i = 0; i < 4; ++i) global[g::playerdummy][i] = -4;
    Make(o::obj_start1, 500, 900, "control");
    StartposInit();
    EXPECT_EQ(global[g::startx][0], Value(500));
    // The 77 was set before the second FreshRoom and has to outlive it. Player 0 finds his marker
    // and moves to 500, while player 1, whose marker is absent, keeps the old value.
    EXPECT_EQ(global[g::startx][1], Value(77));
}

TEST_F(StartPositions, ATwoPlayerTankGameUsesStartsOneAndThree) {
    FreshRoom();
    global[g::tankgame] = 1;
    global[g::playercount] = 2;
    for (int i = 0; i < 4; ++i) global[g::playerdummy][i] = -4;
    Value dummy = Make(o::obj_cp_bg, 2000, 500);   // any instance stands for the dummy
    global[g::playerdummy][1] = dummy;
    const double xs[4] = {400, 1200, 2000, 2800};
    const ObjectId markers[4] = {o::obj_start1, o::obj_start2, o::obj_start3, o::obj_start4};
    std::vector<Value> zones;
    for (int k = 0; k < 4; ++k) {
        Make(markers[k], xs[k], 900, "control");
        // One zone lies on each marker, so the checks below can tell which starts the mode keeps:
        // those at 400 and 2000 stay, those at 1200 and 2800 go.
        zones.push_back(Make(o::obj_nobuilding, xs[k], 900));
    }
    StartposInit();
    EXPECT_FALSE(Exists(dummy));
    EXPECT_EQ(global[g::startx][0], Value(400));
    // Player 1 takes the third marker's 2000, not the second's 1200.
    EXPECT_EQ(global[g::startx][1], Value(2000));
    EXPECT_EQ(global[g::starty][1], Value(900));
    EXPECT_TRUE(Exists(zones[0]));
    EXPECT_FALSE(Exists(zones[1]));
    EXPECT_TRUE(Exists(zones[2]));
    EXPECT_FALSE(Exists(zones[3]));
    // Unlike in a race, the latch stays open after the tank game's placing.
    EXPECT_EQ(global[g::startinitialized], Value(0));
}

TEST_F(StartPositions, ALaterRaceSpreadsByPlaceOfArrivalAndFacesAlongTheLastCheckpoint) {
    global[g::playercount] = 2;
    global[g::mycheckpoint][0] = 2;
    global[g::cp_position][0] = 1;
    global[g::checkpoint_r][2] = -1;
    global[g::mycheckpoint][1] = 0;
    global[g::cp_position][1] = 7;   // not a place: left alone
    global[g::checkpoint_r][0] = 1;
    // 33 and 5 mark player 1's entries, so a write made despite his invalid place would be seen.
    at(Control())[v::startposoff][1] = 33;
    global[g::dummydir][1] = 5;
    global[g::startx][0] = 1234;
    TSL_WITH(Control()) { s::scr_check_startpos(); }
    // Player 0's distance of 60 is multiplied by the -1 stored for checkpoint 2, the last he
    // reached.
    EXPECT_EQ(at(Control())[v::startposoff][0], Value(-60));
    EXPECT_EQ(global[g::dummydir][0], Value(-1));
    EXPECT_EQ(at(Control())[v::startposoff][1], Value(33));
    EXPECT_EQ(global[g::dummydir][1], Value(5));
    // Only offset and facing change in this call; the start itself is left alone.
    EXPECT_EQ(global[g::startx][0], Value(1234));
}

TEST_F(StartPositions, HelicoptersSpawnAroundTheAverageOfTheLastCheckpoints) {
    FreshRoom();
    Make(o::obj_start1, 1000, 900, "control");
    global[g::playercount] = 3;
    global[g::checkpointcount] = 2;
    global[g::checkpoint][2] = Make(o::obj_cp_2, 2500, 600);
    global[g::mycheckpoint][0] = 0;
    global[g::mycheckpoint][1] = 0;
    global[g::mycheckpoint][2] = 2;
    TSL_WITH(Control()) { s::scr_startpos_init_copter(); }
    // A player at checkpoint 0 counts with the start marker: x is (1000 + 1000 + 2500) / 3 = 1500
    // and y is (900 + 900 + 600) / 3 = 800.
    EXPECT_EQ(global[g::spawnx], Value(1500));
    EXPECT_EQ(global[g::spawny], Value(800));
    // The corners lie 128 from the spawn on both axes, in the order upper left, lower right, lower
    // left, upper right.
    const double cx[4] = {1372, 1628, 1372, 1628}, cy[4] = {672, 928, 928, 672};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(at(Control())[v::cstartx][i], Value(cx[i])) << i;
        EXPECT_EQ(at(Control())[v::cstarty][i], Value(cy[i])) << i;
    }

    // Without checkpoints: the start; in the tank game: the room's centre.
    global[g::checkpointcount] = 0;
    TSL_WITH(Control()) { s::scr_startpos_init_copter(); }
    EXPECT_EQ(global[g::spawnx], Value(1000));
    EXPECT_EQ(global[g::spawny], Value(900));
    // The start marker still stands, so the tank game's centre takes precedence over it.
    global[g::tankgame] = 1;
    TSL_WITH(Control()) { s::scr_startpos_init_copter(); }
    EXPECT_EQ(global[g::spawnx], Value(1920));
    EXPECT_EQ(global[g::spawny], Value(1080));

    // No players counted (a peer's call can leave the count at 0) average to no point: the
    // spawn and the helicopters' starts stay where they were, not at 0 / 0.
    global[g::checkpointcount] = 2;
    global[g::playercount] = 0;
    TSL_WITH(Control()) { s::scr_startpos_init_copter(); }
    EXPECT_EQ(global[g::spawnx], Value(1920));
    EXPECT_EQ(global[g::spawny], Value(1080));
    // Still the lower right corner from the tank game's call, 1920 + 128.
    EXPECT_EQ(at(Control())[v::cstartx][1], Value(2048));
    global[g::playercount] = 3;
    global[g::checkpointcount] = 0;

    // A start the spawn needs that the level lacks leaves the spawn where it was.
    global[g::tankgame] = 0;
    TSL_WITH(o::obj_start1) { b::instance_destroy(); }
    TSL_WITH(Control()) { s::scr_startpos_init_copter(); }
    EXPECT_EQ(global[g::spawnx], Value(1920));
}

// A level with no start at all (a party level without a course) still gives the build round its
// helicopters' points: the room's centre, as in the tank game.
TEST_F(StartPositions, ALevelWithoutAnyStartSpawnsHelicoptersAroundTheRoomsCentre) {
    FreshRoom();
    TSL_WITH(o::obj_start1) { b::instance_destroy(); }
    global[g::checkpointcount] = 0;
    global[g::tankgame] = 0;
    // The controller must not hold these points beforehand, or the checks below could pass on old
    // values.
    ASSERT_EQ(b::variable_instance_exists(Control(), "cstartx"), Value(0)) << "a controller that never spawned";
    TSL_WITH(Control()) { s::scr_startpos_init_copter(); }
    EXPECT_EQ(global[g::spawnx], global[g::room_width] / 2);
    EXPECT_EQ(global[g::spawny], global[g::room_height] / 2);
    EXPECT_EQ(at(Control())[v::cstartx][1], global[g::room_width] / 2 + 128);
    EXPECT_EQ(at(Control())[v::cstarty][1], global[g::room_height] / 2 + 128);
}

TEST_F(StartPositions, AFirstVipStartResetsTheVipCount) {
    // The count starts above zero so the reset shows; making the marker is enough to cause it,
    // with no step or call between.
    global[g::vipsinplay] = 3;
    Make(o::obj_vipstart1, 500, 900, "control");
    EXPECT_EQ(global[g::vipsinplay], Value(0));
}

}  // namespace
}  // namespace course_test
