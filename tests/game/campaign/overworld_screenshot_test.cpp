// The campaign map with level 1's build choice open, drawn on the real OpenGL device (Mesa in the
// test runs) and taken with the game's screenshot key. With SCRIVLET_SCREENSHOT_DIR set the image is
// also copied there (that is how docs/screenshots/overworld_build_choice.png is made).
#include "harness/screenshot_check.h"
#include "overworld_map.h"
#include "platform/window.h"

namespace campaign_test {
namespace {

class OverworldShot : public OverworldMap {
protected:
    // The map in a window with six levels open, five of them finished: gold, silver, bronze,
    // none, gold.
    void FiveFinished() {
        game.Seed(102);
        Start(true, true);
        if (IsSkipped() || HasFatalFailure()) return;
        MapWith(5);
        if (HasFatalFailure()) return;
        Frame frame("test", nullptr, nullptr);
        const double times[] = {7.6, 7.2, 5.6, 12.5, 3.5};
        for (int i = 0; i < 5; ++i) global[g::sp_leveltime][i] = times[i];
    }
};

TEST_F(OverworldShot, TheBuildChoiceOnTheMap) {
    FiveFinished();
    if (IsSkipped() || HasFatalFailure()) return;
    game.Step(3);
    const auto [x, y] = Gui(1);
    auto toWindow = [](double gx, double gy) {
        return std::pair<int, int>{static_cast<int>(gx * Window_GetClientWidth() / 1920),
                                   static_cast<int>(gy * Window_GetClientHeight() / 1080)};
    };
    const auto [wx, wy] = toWindow(x, y);
    game.MouseMove(wx, wy);
    game.Step(2);
    game.MouseDown(1);
    game.Step(1);
    game.MouseUp(1);
    ASSERT_EQ(S(1, v::buildchoice), Value(3));
    ASSERT_TRUE(StepUntil([&] { return S(1, v::canclick) == Value(1); }, 10));
    // The pointer rests on "Improve race time", which it highlights.
    const auto [ix, iy] = toWindow(960, 470);
    game.MouseMove(ix, iy);
    game.Step(3);
    ASSERT_EQ(S(1, v::selected), Value(1));

    screenshot::ShootAndCheck(game, SavePath("Screens/Screen_0.png"), "overworld_build_choice.png", 20);
}

// Five finished levels with their badges and the pointer on level 2, whose best time shows: each
// badge stands above its marker's number, clear of it.
TEST_F(OverworldShot, TheBadgesStandClearOfTheNumbers) {
    FiveFinished();
    if (IsSkipped() || HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        // The badge is drawn centred on its origin at (gx + 16, gy - 56); the number's top stands
        // at gy - 42 from gx + 10 on.
        const double bottom = -56 - Value(b::sprite_get_yoffset(kBadgeSprite)).Real() +
                              Value(b::sprite_get_height(kBadgeSprite)).Real();
        EXPECT_LE(bottom, -42) << "the badge reaches down over the number";
    }
    game.Step(3);
    const auto [x, y] = Gui(2);
    game.MouseMove(static_cast<int>(x * Window_GetClientWidth() / 1920), static_cast<int>(y * Window_GetClientHeight() / 1080));
    game.Step(3);
    screenshot::ShootAndCheck(game, SavePath("Screens/Screen_0.png"), "overworld_badges.png", 20);
}

}  // namespace
}  // namespace campaign_test
