// The leaderboard screen: its captions, the button that cycles through the four views with a
// cool-down, and the request each view sends (without Steam each one logs its failure).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_code.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"

namespace results_test {
namespace {

using namespace tsl;

class HighscoresScreen : public ::testing::Test {
protected:
    void SetUp() override {
        game.Seed(66);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        game.Step(1);
        {
            Frame enter("test", nullptr, nullptr);
            global[g::room] = 7;
        }
        ASSERT_TRUE(game.StepToRoom(7, 5));
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        global[g::current_splevel] = 4;
        screen = b::instance_create_depth(0, 0, 0, o::obj_highscores);
    }
    Value S(VarId var) const { return game.Get(screen, var); }
    // The menu pointer rests on the button (a still mouse leaves it where it is), and Enter is
    // pressed for the next frame.
    void Press() {
        {
            Frame frame("test", nullptr, nullptr);
            Value cx = b::display_get_gui_width() / 2;
            // The mouse leads: it put the pointer over the button.
            global[g::mouseactive] = 1;
            if (b::instance_exists(o::obj_menu_mouse.index)) {
                o::obj_menu_mouse[v::x] = cx - 400 + 20;
                o::obj_menu_mouse[v::y] = 265;
            } else {
                global[g::mouse_gui_x] = cx - 400 + 20;
                global[g::mouse_gui_y] = 265;
            }
        }
        game.KeyTap(13);
        game.Step(1);
    }
    GameHarness game;
    Value screen;
};

TEST_F(HighscoresScreen, CreateSetsTheCaptionsAndAsksForNothing) {
    CallRecorder calls({"show_debug_message"});
    game.Step(1);
    EXPECT_EQ(S(v::title), Value("Kelvane leaderboard"));
    EXPECT_EQ(S(v::btnname), Value("cycle scores:"));
    Frame frame("test", nullptr, nullptr);
    Value names = at(screen)[v::btntxt];
    const char* const expected[] = {"Top scores p1", "Top scores p2", "Your rank", "Friends"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Value(names.Peek(i)), Value(expected[i])) << i;
    EXPECT_EQ(S(v::selected), Value(1)) << "the button names Top scores p2";
    EXPECT_EQ(S(v::canselect), Value(1));
    EXPECT_TRUE(calls.Of("show_debug_message").empty());
}

// Pressed in every frame, the button moves on at most once per room_speed / 3 frames: Your rank,
// Friends, Top scores p1, p2; each view asks for its rows, which without Steam fails with a debug
// line.
TEST_F(HighscoresScreen, TheButtonCyclesTheViewsOncePerCoolDown) {
    const int coolDown = game.Global(g::room_speed).Int() / 3;
    ASSERT_EQ(coolDown, 10);
    CallRecorder calls({"show_debug_message", "steam_create_leaderboard"});
    std::vector<int> changes;
    std::vector<double> views;
    Value last = S(v::selected);
    for (int frame = 0; frame < 3 * (coolDown + 1) + 1; ++frame) {
        Press();
        if (!(S(v::selected) == last)) {
            changes.push_back(frame);
            last = S(v::selected);
            views.push_back(last.Real());
        }
    }
    // The alarm re-arms in the frame after it went off, so the button is ready again after ten or
    // eleven frames, never sooner.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0], 0);
    for (size_t k = 1; k < changes.size(); ++k) {
        EXPECT_GE(changes[k] - changes[k - 1], coolDown) << k;
        EXPECT_LE(changes[k] - changes[k - 1], coolDown + 1) << k;
    }
    EXPECT_EQ(views, (std::vector<double>{2, 3, 0, 1}));
    std::vector<std::string> lines;
    for (const RecordedCall& c : calls.Of("show_debug_message")) lines.push_back(c.args[0].Text());
    EXPECT_EQ(lines, std::vector<std::string>(4, "Failed to init leaderboard"));
    for (const RecordedCall& c : calls.Of("steam_create_leaderboard")) EXPECT_EQ(c.args[0], Value("lb4"));
    EXPECT_EQ(S(v::canselect), Value(0)) << "the last press cools down";
}

}  // namespace
}  // namespace results_test
