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
// badge stands above its marker's number, clear of it, and in the picture taken the pointer stands
// clear of the time, which shows whole.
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
    const double sx = Window_GetClientWidth() / 1920.0, sy = Window_GetClientHeight() / 1080.0;
    game.MouseMove(static_cast<int>(x * sx), static_cast<int>(y * sy));
    game.Step(3);
    gui_test::DrawSpy spy;
    screenshot::Picture picture;
    screenshot::ShootAndCheck(game, SavePath("Screens/Screen_0.png"), "overworld_badges.png", 20, &picture);
    if (HasFatalFailure()) return;

    // What the picture's frame drew, in the interface's pixels: the time's text and the pointer.
    struct Box {
        double x0, y0, x1, y1;
        bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    Frame frame("test", nullptr, nullptr);
    const std::string time = Value(b::string_upper(s::string_of_time(7.2))).Text();
    std::vector<Box> times, pointers;
    const Value pointerSprite = o::obj_menu_mouse[v::sprite_index];
    for (const gui_test::DrawCall& c : spy.calls) {
        if (c.name == "draw_text" && c.Text(2) == time) {
            b::draw_set_font(c.font);
            const double w = Value(b::string_width(time.c_str())).Real(), h = Value(b::string_height(time.c_str())).Real();
            const double left = c.Arg(0) - w * c.halign / 2, top = c.Arg(1) - h * c.valign / 2;
            times.push_back({left, top, left + w, top + h});
        } else if (c.name == "draw_sprite_ext" && c.Arg(0) == pointerSprite.Real()) {
            const double left = c.Arg(2) - Value(b::sprite_get_xoffset(pointerSprite)).Real();
            const double top = c.Arg(3) - Value(b::sprite_get_yoffset(pointerSprite)).Real();
            pointers.push_back({left, top, left + Value(b::sprite_get_width(pointerSprite)).Real(),
                                top + Value(b::sprite_get_height(pointerSprite)).Real()});
        }
    }
    ASSERT_EQ(times.size(), 1u) << "level 2's best time, " << time << ", drawn once";
    ASSERT_EQ(pointers.size(), 1u) << "the pointer drawn once";
    const Box& t = times[0];
    const Box& p = pointers[0];
    EXPECT_FALSE(t.Meets(p)) << "the pointer (" << p.x0 << ", " << p.y0 << " to " << p.x1 << ", " << p.y1
                             << ") over the time (" << t.x0 << ", " << t.y0 << " to " << t.x1 << ", " << t.y1 << ")";
    // In the picture: the time's text is there, and the pointer's pixels, under its box, differ from
    // the text's box around them.
    auto colours = [&](const Box& b) {
        std::vector<uint32_t> seen;
        for (int py = (int)(b.y0 * sy) + 1; py < (int)(b.y1 * sy) - 1; ++py)
            for (int px = (int)(b.x0 * sx) + 1; px < (int)(b.x1 * sx) - 1; ++px)
                if (px >= 0 && py >= 0 && px < picture.w && py < picture.h) seen.push_back(picture.At(px, py) & 0xFFFFFFu);
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        return seen.size();
    };
    EXPECT_GE(colours(t), 2u) << "the time's text shows in the picture";
    EXPECT_GE(colours(p), 2u) << "the pointer shows in the picture";
}

}  // namespace
}  // namespace campaign_test
