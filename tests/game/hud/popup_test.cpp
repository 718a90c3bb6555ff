// The floating action text and the score pop-ups: how long an announcement shows and where, what
// it draws, and how a pop-up flies into its player's race line and adds its points however it ends.
#include <string>

#include "harness/call_recorder.h"
#include "pop_room.h"
#include "script/builtin_variables.h"

namespace hud_test {
namespace {

const VarId kPathIndex{(int32_t)BV_path_index};
constexpr double kArrival = 156;

// The builtins an outlined text ends in, with either font set: the text itself is their last call.
const std::vector<std::string> kTextCalls = {"draw_text", "draw_text_transformed_color"};

// Where the last outlined `text` among the recorded calls was drawn; nothing when it was not.
std::vector<Value> LastDrawnAt(const CallRecorder& calls, const char* text) {
    std::vector<Value> at;
    for (const RecordedCall& c : calls.calls)
        if (c.args.size() >= 3 && c.args[2] == Value(text)) at = {c.args[0], c.args[1]};
    return at;
}

class ActionText : public PopRoom {
protected:
    void SetUp() override {
        PopRoom::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(b::instance_number(o::obj_action_text), Value(1));
        text = b::instance_find(o::obj_action_text, 0);
        o::obj_control[v::race] = 1;
    }
    // An action announced as the scoring scripts announce it.
    void Announce(const char* what, int player) {
        global[g::actiontxt] = what;
        global[g::pointaction] = 1;
        at(text)[v::pl] = player;
        at(text)[v::timerset] = 0;
    }
    // Steps until the announcement is cleared; the number of steps taken (at most `limit`).
    int StepsShown(int limit) {
        int n = 0;
        while (n < limit && global[g::pointaction] == 1) {
            game.Step(1);
            ++n;
        }
        return n;
    }
    Value text;
};

TEST_F(ActionText, StartsHiddenAndGoesAtGameEnd) {
    EXPECT_EQ(Value(global[g::actiontxt]), Value(""));
    EXPECT_EQ(Value(global[g::pointaction]), Value(0));
    EXPECT_EQ(Var(text, v::pl), Value(0));
    EXPECT_EQ(Var(text, v::timerset), Value(0));
    Perform(text, k::ev_other, 3);
    game.Step(1);
    EXPECT_EQ(b::instance_number(o::obj_action_text), Value(0));
}

TEST_F(ActionText, ShowsTwoSecondsOverTheLastScorersPanel) {
    Helicopters(2);
    game.Step(60);   // the panels slide into place
    const Value x1 = Var(Panel(1), v::x), y1 = Var(Panel(1), v::y);
    const Value x0 = Var(Panel(0), v::x), y0 = Var(Panel(0), v::y);
    ASSERT_NE(x0, x1);

    Announce("Backflip", 1);
    game.Step(1);
    EXPECT_EQ(Var(text, v::timerset), Value(1));
    EXPECT_EQ(Var(text, v::x), x1 + 220);
    EXPECT_EQ(Var(text, v::y), y1 - 80);
    // Two seconds at 30 steps a second from the step that saw it: cleared 60 steps later.
    EXPECT_EQ(StepsShown(200), 60);
    EXPECT_EQ(Value(global[g::actiontxt]), Value("Backflip")) << "the text stays, hidden";

    // A new announcement within the two seconds takes the text, the panel and a fresh two seconds.
    Announce("Backflip", 1);
    game.Step(40);
    Announce("Wheelie", 0);
    game.Step(1);
    EXPECT_EQ(Var(text, v::x), x0 + 220);
    EXPECT_EQ(Var(text, v::y), y0 - 80);
    EXPECT_EQ(StepsShown(200), 60);

    // The scorer's panel gone: the text stays where it was.
    Announce("Loop", 1);
    game.Step(1);
    b::instance_destroy(Panel(1));
    Announce("Loop again", 1);
    game.Step(1);
    EXPECT_EQ(Value(global[g::pointaction]), Value(1));
    EXPECT_EQ(Var(text, v::x), x1 + 220);
    EXPECT_EQ(Var(text, v::y), y1 - 80);
}

TEST_F(ActionText, OnlyARaceInTheGameRoomKeepsIt) {
    Helicopters(1);
    struct Case {
        const char* what;
        double race, gameroom;
        double shownAfterAStep;
    };
    const Case cases[] = {
        {"racing in the game room", 1, shop_test::kRoom, 1},
        {"no race", 0, shop_test::kRoom, 0},
        {"racing in another room", 1, 99, 0},
    };
    for (const Case& c : cases) {
        o::obj_control[v::race] = c.race;
        global[g::gameroom] = c.gameroom;
        Announce("Flip", 0);
        game.Step(1);
        EXPECT_EQ(Value(global[g::pointaction]), Value(c.shownAfterAStep)) << c.what;
        EXPECT_EQ(DrawnGui(text).empty(), c.shownAfterAStep == 0) << c.what;
        global[g::pointaction] = 0;
    }
}

TEST_F(ActionText, DrawsTheTextLargeOrMediumInYellow) {
    Helicopters(1);
    game.Step(60);
    Announce("Double flip", 0);
    game.Step(1);
    const Value x = Var(text, v::x), y = Var(text, v::y);
    auto alone = [&](double size) {
        return Drawn([&] { s::draw_text_outline_ext_a(x, y, "Double flip", size, kYellow, 1); });
    };
    ASSERT_NE(alone(3), alone(6));
    struct Case {
        int players;
        double size;
    };
    for (Case c : {Case{1, 3}, Case{2, 3}, Case{3, 6}, Case{4, 6}}) {
        global[g::playercount] = c.players;
        std::vector<uint8_t> drawn = DrawnGui(text);
        EXPECT_FALSE(drawn.empty()) << c.players;
        EXPECT_TRUE(drawn == alone(c.size)) << c.players << " players";
    }
    global[g::playercount] = 1;

    // Celebrating a victory hides the text while its two seconds run on.
    o::obj_control[v::celebrating_victory] = 1;
    EXPECT_TRUE(DrawnGui(text).empty());
    EXPECT_EQ(StepsShown(200), 60);
    o::obj_control[v::celebrating_victory] = 0;
}

class ScorePopup : public PopRoom {
protected:
    void SetUp() override {
        PopRoom::SetUp();
        if (HasFatalFailure()) return;
        Helicopters(2);
        o::obj_control[v::race] = 1;
        game.Step(60);   // the panels slide into place
        global[g::points][0] = 120;
        global[g::points][1] = 45;
    }
    // A pop-up made as the scoring scripts make one.
    static Value Pop(double x, double y, double pts, int player) {
        Value pop = b::instance_create_layer(x, y, "foreground", o::obj_actionscore);
        at(pop)[v::pts] = pts;
        at(pop)[v::pl] = player;
        return pop;
    }
};

TEST_F(ScorePopup, HopsIntoTheRaceLineAndAddsItsPointsThere) {
    CallRecorder calls({"audio_play_sound", "draw_text", "draw_text_transformed_color"});
    Value pop = Pop(900, 700, 50, 1);
    const Value path = Var(pop, v::mypath);
    EXPECT_TRUE(b::path_exists(path));
    EXPECT_EQ(CallBuiltin("path_get_number", path), Value(2)) << "the hop of path 7";
    EXPECT_EQ(Value(at(pop)[v::alarm][0]), Value(3));
    EXPECT_EQ(Var(pop, v::destx), Value(900));
    EXPECT_EQ(Var(pop, v::desty), Value(700));

    game.Step(3);
    ASSERT_TRUE(Exists(pop));
    const Value tx = Var(Panel(1), v::x) + 150, ty = Var(Panel(1), v::y) + 68;
    EXPECT_EQ(Var(pop, kPathIndex), path);
    EXPECT_EQ(Var(pop, v::destx), tx - 900);
    EXPECT_EQ(Var(pop, v::desty), ty - 700);
    EXPECT_EQ(CallBuiltin("path_get_number", path), Value(3));
    EXPECT_EQ(Value(global[g::points][1]), Value(45)) << "nothing before it lands";

    int steps = 0;
    while (Exists(pop) && steps < 300) {
        game.Step(1);
        ++steps;
    }
    ASSERT_FALSE(Exists(pop));
    EXPECT_GT(steps, 5);
    EXPECT_EQ(Value(global[g::points][1]), Value(95));
    EXPECT_EQ(Value(global[g::points][0]), Value(120));
    ASSERT_EQ(calls.Of("audio_play_sound").size(), 1u);
    EXPECT_EQ(calls.Of("audio_play_sound")[0].args, (std::vector<Value>{kArrival, 1, false}));
    // The number is drawn for the last time at the race line's points.
    EXPECT_EQ(LastDrawnAt(calls, "50"), (std::vector<Value>{tx, ty}));
    // Each pop-up's own path goes with it.
    EXPECT_FALSE(b::path_exists(path));
}

TEST_F(ScorePopup, DrawsItsNumberLargeInYellowFromTheLeft) {
    Value pop = Pop(900, 700, 250, 0);
    std::vector<uint8_t> drawn = DrawnGui(pop);
    ASSERT_TRUE(Exists(pop));
    EXPECT_FALSE(drawn.empty());
    EXPECT_TRUE(drawn == Drawn([] { s::draw_text_outline_ext_a(900, 700, "250", 3, kYellow, 0); }));
    EXPECT_FALSE(drawn == Drawn([] { s::draw_text_outline_ext_a(900, 700, "250", 3, kYellow, 1); }));
}

// With the race flag down a pop-up ends in its first draw, where it appeared: its number once,
// its points capped at 9999, the arrival sound.
TEST_F(ScorePopup, LandingCapsThePointsAt9999) {
    o::obj_control[v::race] = 0;
    struct Case {
        double before, pts, after;
    };
    const Case cases[] = {
        {120, 50, 170}, {9990, 8, 9998}, {9990, 9, 9999}, {9990, 50, 9999}, {9999, 1, 9999}, {20000, 5, 9999},
    };
    for (const Case& c : cases) {
        global[g::points][0] = c.before;
        CallRecorder calls({"audio_play_sound", "draw_text", "draw_text_transformed_color"});
        Value pop = Pop(640, 500, c.pts, 0);
        game.Step(1);
        EXPECT_FALSE(Exists(pop)) << c.before << " + " << c.pts;
        EXPECT_EQ(Value(global[g::points][0]), Value(c.after)) << c.before << " + " << c.pts;
        EXPECT_EQ(calls.Of("audio_play_sound").size(), 1u);
        const std::string number = std::to_string((int)c.pts);
        EXPECT_EQ(LastDrawnAt(calls, number.c_str()), (std::vector<Value>{640, 500})) << c.before << " + " << c.pts;
    }
}

TEST_F(ScorePopup, PopupsInFlightLandWhenTheRaceEnds) {
    Value pops[] = {Pop(700, 600, 10, 0), Pop(800, 600, 20, 1), Pop(900, 600, 30, 0)};
    game.Step(6);
    for (const Value& p : pops) ASSERT_TRUE(Exists(p));
    CallRecorder calls({"audio_play_sound"});
    o::obj_control[v::race] = 0;
    game.Step(1);
    for (const Value& p : pops) EXPECT_FALSE(Exists(p));
    EXPECT_EQ(Value(global[g::points][0]), Value(160));
    EXPECT_EQ(Value(global[g::points][1]), Value(65));
    ASSERT_EQ(calls.Of("audio_play_sound").size(), 3u);
    for (const RecordedCall& c : calls.Of("audio_play_sound")) EXPECT_EQ(c.args[0], Value(kArrival));
}

TEST_F(ScorePopup, APlayerWithoutPanelGetsThePointsWithoutAFlight) {
    CallRecorder calls({"audio_play_sound", "path_start"});
    Value pop = Pop(900, 700, 40, 1);
    b::instance_destroy(Panel(1));
    game.Step(2);
    ASSERT_TRUE(Exists(pop));
    game.Step(1);
    EXPECT_FALSE(Exists(pop));
    EXPECT_EQ(Value(global[g::points][1]), Value(85));
    EXPECT_TRUE(calls.Of("path_start").empty());
    EXPECT_TRUE(calls.Of("audio_play_sound").empty()) << "the arrival sound is the landing's";
}

// Panels leave with the game room in their own step; a pop-up whose flight was due in that frame
// stays where it appeared until the race flag drops.
TEST_F(ScorePopup, OutsideTheGameRoomItWaitsForTheRaceToEnd) {
    CallRecorder calls({"path_start"});
    Value pop = Pop(900, 700, 40, 0);
    game.Step(2);
    global[g::gameroom] = 99;
    game.Step(1);
    EXPECT_FALSE(Exists(Panel(0)));
    game.Step(30);
    ASSERT_TRUE(Exists(pop));
    EXPECT_TRUE(calls.Of("path_start").empty());
    EXPECT_EQ(Var(pop, v::x), Value(900));
    EXPECT_EQ(Var(pop, v::y), Value(700));
    EXPECT_EQ(Value(global[g::points][0]), Value(120));
    o::obj_control[v::race] = 0;
    game.Step(1);
    EXPECT_FALSE(Exists(pop));
    EXPECT_EQ(Value(global[g::points][0]), Value(160));
}

}  // namespace
}  // namespace hud_test
