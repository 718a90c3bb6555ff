// A battle that ends without a winner, as the players see it: its clock runs out on two unharmed
// tanks, and "A draw!" stands over the arena for as long as a victor's cheer would, the players'
// panels with their victories in view under it, before the next arena's build round, whose panels
// show the same victories.
#include <gtest/gtest.h>

#include <string>

#include "game_code.h"
#include "game/gui/drawn_boxes.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "sprite_spy.h"
#include "tank_match_start.h"

namespace tank_test {
namespace told_draw {

using namespace tsl;

constexpr int kOpeningArena = 23, kNextArena = 38;
constexpr int kWonMark = 445, kOpenMark = 438;   // the panel's five victory marks

// The victory marks each player's panel drew in the interface this frame, won and open.
class MarkSpy {
public:
    int won[2] = {}, open[2] = {};
    void Clear() {
        for (int p = 0; p < 2; ++p) won[p] = open[p] = 0;
    }

private:
    SpriteSpy spy_{[this](int argc, RValue* args, CCamera* camera) {
        if (argc < 8 || camera) return;
        const double sprite = Value(args[0]).Real();
        if (sprite != kWonMark && sprite != kOpenMark) return;
        for (int p = 0; p < 2; ++p) {
            if (Value(args[7]) != Value(global[g::playercolour][p])) continue;
            (sprite == kWonMark ? won : open)[p] += 1;
        }
    }};
};

// Whether "A draw!" was drawn among the outlined texts of the calls recorded (each outlined text
// measures itself when drawn).
bool DrawTold(const CallRecorder& texts) {
    for (const RecordedCall& call : texts.calls)
        for (const Value& a : call.args)
            if (is_string(a) && a.Text() && std::string(a.Text()) == "A draw!") return true;
    return false;
}

TEST(ToldDraw, TheClockEndsOnLevelHealthAndADrawStandsAsLongAsACheer) {
    GameHarness game;
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    ASSERT_TRUE(EnterArena(game, kOpeningArena, kNextArena));
    ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
    const int speed = game.Global(g::room_speed).Int();
    {
        // A win from an earlier round, and the battle's last second.
        Frame frame("test", nullptr, nullptr);
        global[g::victories][0] = 1;
        o::obj_control[v::turntime] = 1;
    }
    MarkSpy marks;
    int told = 0, firstTold = -1, shownMarks = 0;
    for (int frames = 0; frames < 8 * speed && game.Global(g::room).Int() == kOpeningArena; ++frames) {
        CallRecorder texts({"string_width"});
        marks.Clear();
        game.Step(1);
        if (!DrawTold(texts)) continue;
        if (firstTold < 0) firstTold = frames;
        ++told;
        // Under the banner the panels stand, each with its victories.
        if (marks.won[0] == 1 && marks.open[0] == 4 && marks.won[1] == 0 && marks.open[1] == 5) ++shownMarks;
    }
    EXPECT_GE(firstTold, 0) << "no draw told";
    EXPECT_LE(firstTold, speed + 2) << "told once the clock's last second ran out";
    EXPECT_NEAR(told, 3 * speed, 2) << "as long as a victor's cheer stands";
    EXPECT_EQ(shownMarks, told) << "every player's victories under the banner";
    EXPECT_EQ(game.Get(o::obj_control, v::current_victor), Value(-1));
    EXPECT_EQ(Value(game.Global(g::victories)[0]), Value(1));
    EXPECT_EQ(Value(game.Global(g::victories)[1]), Value(0));

    // The next arena's build round: no banner, and the panels show the victories as they are.
    ASSERT_TRUE(game.StepToRoom(kNextArena, 10));
    for (int k = 0; k < 10 && !static_cast<bool>(game.Get(o::obj_control, v::build)); ++k) game.Step(1);
    // The round-start banner holds the round, and the panels with it.
    int held = 0;
    for (; held < 10 * speed && game.Global(g::pause) != Value(0); ++held) game.Step(1);
    EXPECT_LT(held, 10 * speed);
    CallRecorder texts({"string_width"});
    marks.Clear();
    game.Step(1);
    EXPECT_FALSE(DrawTold(texts));

    EXPECT_EQ(marks.won[0], 1);
    EXPECT_EQ(marks.open[0], 4);
    EXPECT_EQ(marks.won[1], 0);
    EXPECT_EQ(marks.open[1], 5);
    EXPECT_EQ(game.Get(o::obj_control, v::draw_banner), Value(0));
    EXPECT_EQ(game.Unannounced(), "");
    game.Finish();
}

// Whether an outlined text of these words was drawn among the calls recorded.
bool Told(const CallRecorder& texts, const char* words) {
    for (const RecordedCall& call : texts.calls)
        for (const Value& a : call.args)
            if (is_string(a) && a.Text() && std::string(a.Text()) == words) return true;
    return false;
}

// A trick the battle's last second scored ("close call": time up above the void) waits, as it waits
// for a victor's cheer: "A draw!" stands alone over the arena, no text over it, in every frame it
// shows.
TEST(ToldDraw, ADrawStandsClearOfTheLastSecondsTrickText) {
    GameHarness game;
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    ASSERT_TRUE(EnterArena(game, kOpeningArena, kNextArena));
    ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
    const int speed = game.Global(g::room_speed).Int();
    // The battle's clock runs out only once its crates' "GO!!" has come and gone, as a battle's
    // turn always does: cut to a second before, the draw was told over the "GO!!".
    int k = 0;
    for (; k < 10 * speed && game.Get(o::obj_control, v::drawgo) != Value(1); ++k) game.Step(1);
    for (; k < 10 * speed && game.Get(o::obj_control, v::drawgo) != Value(0); ++k) game.Step(1);
    ASSERT_LT(k, 10 * speed) << "the crates' GO!! came and went";
    {
        Frame frame("test", nullptr, nullptr);
        o::obj_control[v::turntime] = 1;
    }
    int told = 0, trick = 0;
    for (int frames = 0; frames < 8 * speed && game.Global(g::room).Int() == kOpeningArena; ++frames) {
        if (game.Get(o::obj_control, v::draw_banner) == Value(1)) {
            // The trick's announcement, as the points call makes it.
            Frame frame("test", nullptr, nullptr);
            global[g::actiontxt] = "close call";
            global[g::pointaction] = 1;
            TSL_WITH(o::obj_action_text) { target::self[v::pl] = 0; }
        }
        CallRecorder texts({"string_width"});
        gui_test::DrawnBoxes boxes;
        game.Step(1);
        if (!Told(texts, "A draw!")) continue;
        trick += Told(texts, "close call");
        ++told;
        if (getenv("PROBE")) printf("frame %d told %d drawgo %g a5 %g a11 %g build %g race %g buildstart %g room %d\n", frames, told, game.Get(o::obj_control, v::drawgo).Real(), game.Get(o::obj_control, v::alarm).Real(), 0.0, game.Get(o::obj_control, v::build).Real(), game.Get(o::obj_control, v::race).Real(), game.Get(o::obj_control, v::buildstart).Real(), game.Global(g::room).Int());
        const std::vector<gui_test::DrawnBox> banner = boxes.TextsWith("A draw!");
        ASSERT_EQ(banner.size(), 1u) << "the banner, read once";
        std::vector<std::string> over;
        for (const gui_test::DrawnBox& t : boxes.Texts())
            if (t.text != "A draw!" && t.Meets(banner[0], 1)) over.push_back(t.Name());
        EXPECT_EQ(over, std::vector<std::string>()) << "over the banner, frame " << told;
    }
    EXPECT_NEAR(told, 3 * speed, 2) << "the draw told";
    EXPECT_EQ(trick, 0) << "frames of the banner with the trick's text";
    EXPECT_EQ(game.Unannounced(), "");
    game.Finish();
}

}  // namespace told_draw
}  // namespace tank_test
