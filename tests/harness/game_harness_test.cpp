// The harness on the packed game: frames, variables read back by the game's own names, its save
// area, and runtime errors that fail a test unless it announced them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "core/run.h"
#include "data/save_area.h"
#include "game_code.h"
#include "harness/game_harness.h"

using namespace tsl;

namespace {

TEST(GameHarness, RunsThePackedGameAndReadsItsVariables) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    EXPECT_EQ(game.Global(g::room), Value(0));   // rm_user_init, the first room of the room order
    EXPECT_EQ(game.Global(g::room_speed), Value(30));
    Value pointer = game.Get(o::obj_menu_mouse, v::id);
    EXPECT_GE(pointer.Real(), 100000);
    EXPECT_EQ(game.Get(pointer, v::x), Value(960));
    EXPECT_EQ(game.Get(pointer, v::depth), game.Get(o::obj_menu_mouse, v::depth));
    EXPECT_EQ(game.Step(3), 3);
    EXPECT_TRUE(game.Running());
    EXPECT_EQ(game.Global(g::room), Value(1));   // rm_start, where the language check goes on to
    // What the game writes goes to a save area of the test's own.
    ASSERT_FALSE(game.SaveArea().empty());
    EXPECT_EQ(std::string(LoadSave_SaveRoot()).rfind(game.SaveArea() + "/", 0), 0u) << LoadSave_SaveRoot();
    game.Finish();
    EXPECT_FALSE(game.Running());
}

TEST(GameHarness, AnnouncedErrorsAreTakenAndTheGameGoesOn) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    game.ExpectError("first");
    game.ExpectError("second");
    Runtime_RaiseError("first");
    Runtime_RaiseError("second");
    EXPECT_EQ(game.Step(2), 2);
}

TEST(GameHarness, AnUnannouncedErrorFailsTheTestWithItsReport) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    EXPECT_NONFATAL_FAILURE(Runtime_RaiseError("boom %d", 7), "runtime error: boom 7\n####");
    // Announced errors come in the order announced: another one in its place fails too.
    game.ExpectError("later");
    EXPECT_NONFATAL_FAILURE(Runtime_RaiseError("sooner"), "runtime error: sooner");
    Runtime_RaiseError("later");
}

TEST(GameHarness, AnAnnouncedErrorThatNeverComesFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            GameHarness game;
            game.ExpectError("never raised");
            EXPECT_TRUE(game.Start()) << game.Error();
            game.Step(1);
            game.Finish();
        },
        "the announced runtime error never came: never raised");
}

}  // namespace
