// The build grid: drawn into its surface two steps after a game room starts, in one push, and the
// surface shown between rounds only.
#include <map>

#include "game/gui/draw_spy.h"
#include "game_code.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"
#include "script/code.h"

namespace {

using namespace tsl;

constexpr int kRoom = 6;   // 1920 x 1080

class BuildGrid : public ::testing::Test {
protected:
    void SetUp() override {
        game.Seed(61);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        game.Step(1);
        frame = new Frame("test", nullptr, nullptr);
        ASSERT_TRUE(static_cast<bool>(b::instance_exists(o::obj_grid_control)));
    }
    void TearDown() override {
        delete frame;
        game.Finish();
    }
    // Goes to a 1920 x 1080 room, made the game room once it has started when `gameRoom` is set
    // (the controller's own set-up of a game room is not the grid's business).
    void Enter(bool gameRoom) {
        global[g::gameroom] = 7;
        b::room_goto(kRoom);
        game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(kRoom));
        if (gameRoom) {
            global[g::gameroom] = kRoom;
        }
    }
    GameHarness game;
    Frame* frame = nullptr;
};

TEST_F(BuildGrid, TwoStepsIntoAGameRoomTheGridIsDrawnInOnePush) {
    Enter(true);
    gui_test::DrawSpy draws;
    CallRecorder targets({"surface_set_target", "surface_reset_target", "draw_clear_alpha"});
    game.Step(1);
    EXPECT_TRUE(draws.Of("draw_rectangle").empty()) << "not before the second step";
    game.Step(1);
    std::vector<gui_test::DrawCall> outlines = draws.Of("draw_rectangle");
    // Counted by cell size, colour and alpha; every one an outline.
    std::map<std::tuple<double, uint32_t, float>, int> counts;
    for (const gui_test::DrawCall& c : outlines) {
        EXPECT_EQ(c.Arg(4), 1) << "an outline";
        counts[{c.Arg(2) - c.Arg(0), c.colour, c.alpha}] += 1;
    }
    const std::map<std::tuple<double, uint32_t, float>, int> expected{
        {{48, 32768u, 0.4f}, 46 * 28},   // columns -2 to 43, rows -2 to 25
        {{24, 32768u, 0.2f}, 90 * 54},   // columns -2 to 87, rows -2 to 51
    };
    EXPECT_EQ(counts, expected);
    ASSERT_FALSE(outlines.empty());
    EXPECT_EQ(outlines.front().Arg(0), -96);
    EXPECT_EQ(outlines.front().Arg(1), -96);
    EXPECT_EQ(outlines.back().Arg(2), 88 * 24);
    EXPECT_EQ(outlines.back().Arg(3), 52 * 24);
    EXPECT_EQ(targets.Of("surface_set_target").size(), 1u);
    EXPECT_EQ(targets.Of("surface_reset_target").size(), 1u);
    auto cleared = targets.Of("draw_clear_alpha");
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].Arg(1), 0) << "cleared to transparent";
    EXPECT_EQ(game.Global(g::gridsize), Value(48));
    EXPECT_EQ(game.Global(g::fieldwidth), Value(44));
    EXPECT_EQ(game.Global(g::fieldheight), Value(26));
}

TEST_F(BuildGrid, ShownOutsideRaceAndIntro) {
    Enter(true);
    game.Step(2);
    Value surface = o::obj_grid_control[v::gridsurf];
    ASSERT_TRUE(static_cast<bool>(b::surface_exists(surface)));
    struct Case {
        int race, intro;
        bool shown;
    };
    // The grid goes by the race and intro flags alone. With the match marked over, the
    // controller's step leaves the round switching alone, which would read the tables a race
    // start makes (finished, death) when the race flag is raised here.
    global[g::gameend] = 1;
    for (Case c : {Case{0, 0, true}, Case{1, 0, false}, Case{0, 1, false}}) {
        o::obj_control[v::race] = c.race;
        o::obj_control[v::levelintro] = c.intro;
        CallRecorder spy({"draw_surface"});
        game.Step(1);
        size_t drawn = 0;
        for (const RecordedCall& call : spy.Of("draw_surface"))
            if (call.args[0] == surface) ++drawn;
        EXPECT_EQ(drawn, c.shown ? 1u : 0u) << c.race << " " << c.intro;
    }
    o::obj_control[v::race] = 0;
    o::obj_control[v::levelintro] = 0;
    global[g::gameend] = 0;
}

// Another room leaves the surface alone and shows nothing.
TEST_F(BuildGrid, NotInOtherRooms) {
    Value before = o::obj_grid_control[v::gridsurf];
    gui_test::DrawSpy draws;
    CallRecorder spy({"draw_surface"});
    Enter(false);
    game.Step(3);
    EXPECT_TRUE(draws.Of("draw_rectangle").empty());
    EXPECT_TRUE(spy.Of("draw_surface").empty());
    EXPECT_EQ(o::obj_grid_control[v::gridsurf], before);
}

}  // namespace
