// The menu's scrollers on the packed game: the step they report for keys, the pad and clicks on
// their arrows, their click sounds, their heights, and the wrap-around index over an array.
#include <SDL2/SDL_gamecontroller.h>

#include "menu_fixture.h"

namespace menu_test {
namespace {

const int kRightKey = 39;
const int kLeftKey = 37;
const int kDownKey = 40;

class MenuScroller : public ItemsGame {
protected:
    // The page: a column scroller of a volume, a free scroller of a language, and a button.
    void OpenVolumePage() {
        Open([&] {
            if (s::mc_scroller(b::string(volume), "volume")) {
                volume += Value(global[g::g_cmn_menu_result]).Int();
                steps.push_back(Value(global[g::g_cmn_menu_result]).Int());
            }
            if (s::mc_scroller_flex_pos(900, 700, "english", "language")) {
                steps.push_back(10 * Value(global[g::g_cmn_menu_result]).Int());
            }
            if (s::mc_button("ok")) fired.push_back("ok");
        });
    }
    void Hold(std::initializer_list<int> keys, int ticks) {
        for (int key : keys) game.KeyDown(key);
        for (int i = 0; i < ticks; ++i) Tick();
        for (int key : keys) game.KeyUp(key);
        Tick();
    }
    void StopClicks() {
        AsHost([] {
            b::audio_stop_sound(172);
            b::audio_stop_sound(173);
        });
    }
    int Width(const char* text, bool upper) {
        Frame frame("test", nullptr, nullptr);
        return Value(s::string_width_boxed(text, upper ? 1 : 0)).Int();
    }
    // The centre of an arrow of a scroller centred on x.
    int ArrowCentre(int x, bool right) {
        int w = Width("*maximumwidthx*", true);
        int a = Width(right ? ">" : "<", false);
        return right ? x + (w + a) / 2 + 10 : x - (w + a) / 2 - 10;
    }
    void PointAt(int gx, int gy) {
        game.MouseMove(10 + (++moves % 2), 10);
        Tick();
        AsHost([&] {
            at(host)[v::x] = gx;
            at(host)[v::y] = gy;
        });
        Tick();
        ASSERT_EQ(game.Global(g::mouseactive), Value(1));
    }
    void Click() {
        game.MouseDown(1);
        Tick();
        game.MouseUp(1);
        Tick();
    }
    int volume = 5;
    int moves = 0;
    std::vector<int> steps;
};

TEST_F(MenuScroller, LeftAndRightStepTheSelectedScrollerWithTheirClicks) {
    OpenVolumePage();
    ASSERT_EQ(Select(), Value(0));
    StopClicks();
    Hold({kRightKey}, 1);
    EXPECT_EQ(steps, std::vector<int>({1}));
    EXPECT_EQ(volume, 6);
    EXPECT_TRUE(Playing(173));
    EXPECT_FALSE(Playing(172));
    Hold({kLeftKey}, 1);
    EXPECT_EQ(volume, 5);
    EXPECT_TRUE(Playing(172));

    // Both at once: both clicks, no step.
    StopClicks();
    Hold({kLeftKey, kRightKey}, 1);
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_TRUE(Playing(172));
    EXPECT_TRUE(Playing(173));

    // A held direction reports again at each repeat.
    AsHost([] {
        global[g::mc_repeat_delay] = 3;
        global[g::mc_repeat_rate] = 2;
    });
    Hold({kRightKey}, 7);
    EXPECT_EQ(volume, 8) << "steps 1, 5 and 7 of the hold";

    // The free scroller: both directions give neither a click nor a step.
    Hold({kDownKey}, 1);
    ASSERT_EQ(Select(), Value(1));
    StopClicks();
    Hold({kLeftKey, kRightKey}, 1);
    EXPECT_FALSE(Playing(172));
    EXPECT_FALSE(Playing(173));
    Hold({kLeftKey}, 1);
    EXPECT_EQ(steps.back(), -10);
    EXPECT_TRUE(Playing(172));
    // Accept on a scroller steps nothing.
    size_t before = steps.size();
    Hold({Value(game.Global(g::kb_key_spawn)).Int()}, 1);
    EXPECT_EQ(steps.size(), before);
    EXPECT_TRUE(fired.empty());
}

// Return and Space confirm a scroller only where its page asks for that (the language page's
// third argument): on an ordinary scroller, as the options and set-up pages have, they change
// nothing and fire nothing; on one that takes a confirm, each fires it with the step 0.
TEST_F(MenuScroller, OnlyAScrollerThatAsksForItTakesAConfirm) {
    std::vector<int> confirmed;
    Open([&] {
        if (s::mc_scroller(b::string(volume), "volume")) {
            volume += Value(global[g::g_cmn_menu_result]).Int();
            steps.push_back(Value(global[g::g_cmn_menu_result]).Int());
        }
        if (s::mc_scroller("english", "", 1)) confirmed.push_back(Value(global[g::g_cmn_menu_result]).Int());
        if (s::mc_button("ok")) fired.push_back("ok");
    });
    const int kReturn = 13, kSpace = 32;
    ASSERT_EQ(Value(game.Global(g::kb_key_spawn)).Int(), kReturn) << "Return is the accept key";
    ASSERT_EQ(Select(), Value(0));
    for (int key : {kReturn, kSpace}) {
        SCOPED_TRACE(key == kReturn ? "Return" : "Space");
        Hold({key}, 1);
        EXPECT_EQ(Select(), Value(0)) << "the selection stays";
        EXPECT_TRUE(steps.empty()) << "the ordinary scroller fires nothing";
        EXPECT_EQ(volume, 5);
        EXPECT_TRUE(confirmed.empty());
        EXPECT_TRUE(fired.empty());
    }
    Hold({kDownKey}, 1);
    ASSERT_EQ(Select(), Value(1));
    for (int key : {kReturn, kSpace}) {
        SCOPED_TRACE(key == kReturn ? "Return" : "Space");
        confirmed.clear();
        Hold({key}, 1);
        EXPECT_EQ(confirmed, std::vector<int>({0})) << "the confirm fires with the step 0";
        EXPECT_TRUE(steps.empty());
        EXPECT_TRUE(fired.empty());
    }
}

TEST_F(MenuScroller, ThePadsDpadStepsTheSelectedScroller) {
    int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    OpenVolumePage();
    Tick();
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Tick();
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    Tick();
    EXPECT_EQ(volume, 6);
    EXPECT_TRUE(Playing(173));
}

TEST_F(MenuScroller, AClickOnAnArrowStepsAnyScrollerAndOneOnTheValueNothing) {
    OpenVolumePage();
    // The column scroller's row starts at the menu position (400, 100) and the room its caption
    // takes above it; the free one at (900, 700).
    int w = Width("*maximumwidthx*", true);
    int a = Width("<", false);
    const int r = CaptionRoom("volume");
    struct Case {
        const char* what;
        int x, y;
        int step;
    } cases[] = {
        {"left arrow of the column scroller", ArrowCentre(400, false), 120 + r, -1},
        {"right edge of its right arrow", ArrowCentre(400, true) + a / 2, 150 + r, 1},
        {"left edge of its right arrow", ArrowCentre(400, true) - a / 2, 100 + r, 1},
        {"left edge of its left arrow", ArrowCentre(400, false) - a / 2, 100 + r, -1},
        {"its value box", 400, 120 + r, 0},
        {"between its value box and an arrow", 400 + w / 2 + 5, 120 + r, 0},
        {"below its arrows", ArrowCentre(400, true), 151 + r, 0},
        {"right arrow of the unselected free scroller", ArrowCentre(900, true), 720, 10},
        {"left arrow of the free scroller", ArrowCentre(900, false), 700, -10},
    };
    for (const Case& c : cases) {
        steps.clear();
        PointAt(c.x, c.y);
        StopClicks();
        Click();
        EXPECT_EQ(steps, c.step ? std::vector<int>{c.step} : std::vector<int>{}) << c.what;
        bool left = c.step < 0, right = c.step > 0;
        EXPECT_EQ(Playing(172), left) << c.what;
        EXPECT_EQ(Playing(173), right) << c.what;
    }
    // Accept with the pointer leading acts like a click.
    steps.clear();
    PointAt(ArrowCentre(400, true), 110 + r);
    Hold({Value(game.Global(g::kb_key_spawn)).Int()}, 1);
    EXPECT_EQ(steps, std::vector<int>({1}));
    Tick(true);   // the pointer on an arrow lights it; every part draws
}

TEST_F(MenuScroller, HeightsAndTheWrapAroundIndex) {
    Open([&] {
        s::mc_header("sound");
        s::mc_scroller_flex_pos(100, 100, "a", "");
    });
    AsHost([&] { EXPECT_EQ(s::cmn_menu_get_height(menu), Value(120)) << "the free scroller takes no room"; });
    Open([&] {
        s::mc_scroller("a", "");
        s::mc_scroller("b", "caption");
    });
    AsHost([&] {
        EXPECT_EQ(s::cmn_menu_get_height(menu), Value(160 + CaptionRoom("caption")))
            << "a caption taller than the rows allow takes room above its scroller";
        EXPECT_EQ(s::cmn_menu_get_height_until(menu, 1), Value(80));
    });

    struct Case {
        int length;
        double index;
        Value step;
        double expected;
    } cases[] = {
        {3, 2, 1, 0}, {3, 0, -1, 2}, {3, 1, 1, 2}, {3, 5, 1, 0}, {3, -3, -1, 2},
        {0, 0, 1, 0}, {0, 0, -1, -1}, {3, 1, Value(), 1}, {3, 1, 0, 1},
    };
    AsHost([&] {
        for (const Case& c : cases) {
            Value array = b::array_create(c.length);
            global[g::g_cmn_menu_result] = c.step;
            EXPECT_EQ(s::mc_scroller_loop_array(array, c.index), Value(c.expected))
                << c.length << " elements, from " << c.index << " by " << c.step.Real();
        }
        global[g::g_cmn_menu_result] = Value();
    });
}

}  // namespace
}  // namespace menu_test
