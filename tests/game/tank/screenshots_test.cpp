// The tank match's pictures on the real OpenGL device, through the game's screenshot key: an
// arena in the middle of a battle, a bomb on its way from the keyboard's tank to the pad's, and the
// tank match's result page after a fifth win. Each is a picture of the window that is not of one
// colour. With SCRIVLET_SCREENSHOT_DIR set they are copied there; that is how docs/screenshots
// gets them. Drawn in software, the three thousand frames to the result page take minutes (the
// helicopters deliver and the celebration ends in draw events, so they cannot be skipped): the test
// is run by hand, with --gtest_also_run_disabled_tests:
//   SCRIVLET_SCREENSHOT_DIR=../docs/screenshots tests/game/tank/test_game_tank
//       --gtest_also_run_disabled_tests --gtest_filter='TankScreenshots.*'
#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <string>

#include "core/run.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "harness/gl_probe.h"
#include "harness/screenshot_check.h"
#include "script/code.h"
#include "tank_match_start.h"

namespace tank_test {
namespace {

using namespace tsl;

constexpr int kArena = 23;
constexpr int kEnter = 13, kRightArrow = 39;

TEST(TankScreenshots, DISABLED_AnArenaMidFightAndTheResultPage) {
    if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
    GameHarness game;
    game.UseWindow(true);
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    {
        Frame frame("test", nullptr, nullptr);
        global[g::startinitialized] = 0;
        global[g::currentlevel] = kArena - 23;
        global[g::gameroom] = kArena;
        global[g::room] = kArena;
    }
    ASSERT_TRUE(game.StepToRoom(kArena, 5));
    game.Step(6);
    {
        Frame frame("test", nullptr, nullptr);
        for (int i = 0; i < 2; ++i) at(global[g::player][i])[v::iamready] = 1;
    }
    bool battle = false;
    for (int k = 0; k < 900 && !battle; ++k) {
        game.Step(1);
        battle = game.Get(o::obj_control, v::race) == Value(1) && game.Global(g::pause) == Value(0);
    }
    ASSERT_TRUE(battle) << "the battle never started";
    // The keyboard's player turns its cannon towards the pad's and lets a charged bomb go.
    game.KeyDown(kRightArrow);
    game.Step(20);
    game.KeyUp(kRightArrow);
    game.KeyDown(kEnter);
    game.Step(20);
    game.KeyUp(kEnter);
    game.Step(6);
    ASSERT_GT(Command_InstanceNumber(o::obj_tankbomb.index), 0) << "a bomb in the air";
    const std::string screens = game.SaveArea() + "/scrivlet/Screens/";
    screenshot::ShootAndCheck(game, screens + "Screen_0.png", "tank_arena_mid_fight.png", 10);
    if (HasFatalFailure()) return;

    // The pad's tank wrecked on player 0's fifth win: the celebration, then the result page.
    {
        Frame frame("test", nullptr, nullptr);
        global[g::victories][0] = 4;
        at(global[g::player][1])[v::criticalhp] = 0;
    }
    bool page = false;
    for (int k = 0; k < 1500 && !page; ++k) {
        game.Step(1);
        page = Command_InstanceNumber(o::obj_game_summary_tankgame.index) > 0 && Command_InstanceNumber(o::obj_menu.index) > 0;
    }
    ASSERT_TRUE(page) << "the result page";
    game.Step(30);
    screenshot::ShootAndCheck(game, screens + "Screen_1.png", "tank_match_result.png", 10);
    EXPECT_EQ(game.Unannounced(), "");
    game.Finish();
}

}  // namespace
}  // namespace tank_test
