// The tutorial billboards: each board's lines, sizes and prompt while a player is on it, its chime
// in the first frame it shows only, which boards show during a pause; how each finishes (the first
// player's checkpoint, a jump after the first touch, a star, its own three seconds) and the
// start-build board's wait for the build phase.
#include <algorithm>
#include <string>
#include <vector>

#include "game/gui/drawn_boxes.h"
#include "help_room.h"

namespace tutorials_test {
namespace {

constexpr double kBoardY = kFloorY - 100;
constexpr double kAway = 3000;

class Billboards : public HelpRoom {
protected:
    void SetUp() override {
        HelpRoom::SetUp();
        if (HasFatalFailure()) return;
        car = Car(0, 600);
        carX = Real(car, v::x);
        global[g::mycheckpoint][0] = 0;
        global[g::stars][0] = 0;
        global[g::pause] = 0;
        global[g::current_gameround] = 0;
    }
    void TearDown() override {
        global[g::pause] = 0;
        HelpRoom::TearDown();
    }
    Value Board(ObjectId object) { return Help(object, kAway, kBoardY); }
    // The height of a line as its last draw measures in its font.
    static double DrawnHeight(const Seen& seen, const std::string& line) {
        const gui_test::DrawCall* c = seen.At(line);
        if (!c) return 0;
        b::draw_set_font(c->font);
        return Value(b::string_height(line.c_str())).Real();
    }
    void OnTheCar(const Value& board) { Put(board, carX, kBoardY); }
    static void Away(const Value& board) { Put(board, kAway, kBoardY); }
    Value car;
    double carX = 0;
};

struct BoardRow {
    const char* name;
    ObjectId object;
    double x;
    const char* first;
    int firstSize;
    const char* second;   // none: one line
    int secondSize;
    double promptY;       // 0: no prompt
    bool whilePaused;
    bool backwards;       // shown only while the car drives backwards
};

// Nothing and no chime untouched; on the car its lines at y 340 and 400 with the sizes and prompt
// of the board, and the chime in that frame only, not again after the player left and came back.
// A pause hides all but the wall-jump and jump boards; the switch-direction board needs the car
// driving backwards.
TEST_F(Billboards, EachBoardsLinesChimeAndPause) {
    const BoardRow rows[] = {
        {"wall jump", o::obj_walljump_help, 640, "Get over it!", 2, "Keep on jumping ", 3, 480, true, false},
        {"jump", o::obj_jump_help, 640, "Jump!", 3, nullptr, 0, 440, true, false},
        {"missed checkpoint", o::obj_checkpoint_help, 640, "Missed checkpoint!", 3, "Follow the small blue arrow ", 6, 0,
         false, false},
        {"checkpoints", o::obj_checkpoint_help1, 960, "Checkpoints! Don't skip them.", 3, "(or you can't finish) ", 2, 0,
         false, false},
        {"loopings", o::obj_loopings_help, 960, "Going up side down?", 3, "Keep moving forward.", 6, 0, false, false},
        {"switch direction", o::obj_switchdir_help, 960, "You drive faster going forwards.", 6, "Turn around with", 6, 440,
         false, true},
        {"stars", o::obj_stars_help, 640, "A star!", 3, "Reduces your finish time by 5 seconds ", 2, 0, false, false},
    };
    for (const BoardRow& row : rows) {
        SCOPED_TRACE(row.name);
        at(car)[v::bwd] = row.backwards ? 1 : 0;
        Value board = Board(row.object);
        Seen untouched = Next();
        EXPECT_FALSE(untouched.Text(row.first));
        EXPECT_EQ(untouched.chimes, 0);

        OnTheCar(board);
        if (row.backwards) {
            at(car)[v::bwd] = 0;
            Seen forwards = Next();
            EXPECT_FALSE(forwards.Text(row.first)) << "driving forwards";
            EXPECT_EQ(forwards.chimes, 0);
            at(car)[v::bwd] = 1;
        }
        Seen first = Next();
        EXPECT_EQ(first.chimes, 1);
        ExpectLine(first, row.first, row.x, 340, row.firstSize);
        // The second line at 400, or right under the first where the first reaches past it (the
        // switch-direction board's two medium lines); the prompt 4 pixels under the second line
        // where its place ran into it.
        double secondY = 400, promptY = row.promptY;
        if (row.second) {
            secondY = std::max(400.0, 340 + DrawnHeight(first, row.first));
            ExpectLine(first, row.second, row.x, secondY, row.secondSize);
            if (row.promptY != 0)
                promptY = std::max(row.promptY + secondY - 400, secondY + DrawnHeight(first, row.second) + 4);
        }
        const std::vector<const gui_test::DrawCall*> caps = first.Sprites(kKeyCap);
        if (row.promptY == 0) {
            EXPECT_TRUE(caps.empty());
        } else {
            ASSERT_EQ(caps.size(), 1u);
            EXPECT_DOUBLE_EQ(caps[0]->Arg(2), row.x) << "centred on the lines";
            EXPECT_DOUBLE_EQ(caps[0]->Arg(3), promptY);
        }
        Seen second = Next();
        EXPECT_TRUE(second.Text(row.first));
        EXPECT_EQ(second.chimes, 0);

        global[g::pause] = 1;
        EXPECT_EQ(Next().Text(row.first), row.whilePaused) << "during a pause";
        global[g::pause] = 0;

        Away(board);
        EXPECT_FALSE(Next().Text(row.first));
        OnTheCar(board);
        Seen back = Next();
        EXPECT_TRUE(back.Text(row.first));
        EXPECT_EQ(back.chimes, 0) << "once per billboard";
        b::instance_destroy(board);
    }
}

// Every board, by the keyboard and by a pad: its lines stand clear of each other (the
// switch-direction board's two medium lines, 60 pixels apart, lay over each other), and a prompt's
// key cap or pad glyph stands under them, clear of them (the pad's A hung over "jumping", the cap
// of "Turn around with" lay on that line).
TEST_F(Billboards, APromptsGlyphStandsClearOfTheBoardsLines) {
    s::loc_check_font();
    global[g::fntid] = 0;
    const struct {
        const char* name;
        ObjectId object;
        bool prompt;
    } boards[] = {{"wall jump", o::obj_walljump_help, true},
                  {"jump", o::obj_jump_help, true},
                  {"switch direction", o::obj_switchdir_help, true},
                  {"missed checkpoint", o::obj_checkpoint_help, false},
                  {"checkpoints", o::obj_checkpoint_help1, false},
                  {"loopings", o::obj_loopings_help, false},
                  {"stars", o::obj_stars_help, false}};
    const double keyboard = Value(global[g::playerpad][0]).Real();
    for (bool pad : {false, true}) {
        global[g::playerpad][0] = pad ? 0 : keyboard;
        for (const auto& row : boards) {
            SCOPED_TRACE(std::string(row.name) + (pad ? ", by a pad" : ", by the keys"));
            // The switch-direction board shows while the car drives backwards.
            at(car)[v::bwd] = row.object.index == o::obj_switchdir_help.index ? 1 : 0;
            Value board = Board(row.object);
            OnTheCar(board);
            Next();
            gui_test::DrawnBoxes boxes;
            Frames(1);
            EXPECT_GE(boxes.Texts().size(), 1u) << "the board shows";
            EXPECT_EQ(boxes.Overlapping(), std::vector<std::string>());
            const std::vector<gui_test::DrawnBox> glyphs = boxes.SpritesOf(
                {494, Value(global[g::gpbtn][0]).Real(), Value(global[g::gpbtn][1]).Real(), Value(global[g::gpbtn][2]).Real()});
            b::instance_destroy(board);
            if (!row.prompt) {
                EXPECT_TRUE(glyphs.empty());
                continue;
            }
            ASSERT_EQ(glyphs.size(), 1u) << "the prompt's one glyph";
            EXPECT_EQ(glyphs[0].sprite == 494, !pad) << glyphs[0].Name();
            // The cap's own label is centred in it.
            const gui_test::DrawnBox& g = glyphs[0];
            std::vector<std::string> under;
            for (const gui_test::DrawnBox& t : boxes.Texts()) {
                const double cx = (t.left + t.right) / 2, cy = (t.top + t.bottom) / 2;
                const bool label = cx > g.left && cx < g.right && cy > g.top && cy < g.bottom;
                if (t.Meets(g, 1) && !label) under.push_back(t.Name());
            }
            EXPECT_EQ(under, std::vector<std::string>()) << glyphs[0].Name();
        }
    }
    global[g::playerpad][0] = keyboard;
}

// The wall-jump and missed-checkpoint boards end once the first player has passed a checkpoint,
// and wait while the first player has no instance.
TEST_F(Billboards, TheCheckpointEndsTheWallJumpAndMissedCheckpointBoards) {
    const std::pair<ObjectId, const char*> rows[] = {{o::obj_walljump_help, "Get over it!"},
                                                     {o::obj_checkpoint_help, "Missed checkpoint!"}};
    for (const auto& [object, line] : rows) {
        SCOPED_TRACE(line);
        global[g::mycheckpoint][0] = 0;
        global[g::player][0] = car;
        Value board = Board(object);
        OnTheCar(board);
        EXPECT_TRUE(Next().Text(line));
        global[g::mycheckpoint][0] = 1;
        global[g::player][0] = -4;
        EXPECT_TRUE(Next().Text(line)) << "no first player: still waiting";
        EXPECT_EQ(at(board)[v::active], Value(1));
        global[g::player][0] = car;
        EXPECT_FALSE(Next().Text(line));
        EXPECT_EQ(at(board)[v::active], Value(0));
        global[g::mycheckpoint][0] = 0;
        EXPECT_FALSE(Next().Text(line)) << "finished for good";
        b::instance_destroy(board);
    }
}

// A jump before the first touch does nothing; after it, a jump away from the board ends it three
// seconds later, the text showing meanwhile whenever a player is on it.
TEST_F(Billboards, TheJumpBoardWaitsForAJumpAfterItsFirstTouch) {
    const int jump = Value(global[g::kb_key_jump]).Int();
    Value board = Board(o::obj_jump_help);
    Next(jump);
    Frames(100);
    EXPECT_EQ(at(board)[v::active], Value(1));
    EXPECT_EQ(Value(at(board)[v::alarm][0]), Value(-1)) << "a jump before the first touch";
    OnTheCar(board);
    Next();
    EXPECT_EQ(at(board)[v::p], Value(1));
    Away(board);
    Frames(10);
    Next(jump);
    OnTheCar(board);
    const int left = FramesUntil([&] { return at(board)[v::active] == 0; }, 200);
    EXPECT_EQ(left, 90);
    EXPECT_FALSE(Next().Text("Jump!"));
}

// The checkpoint board's three seconds run from the first frame it shows, on the board or off it;
// the star board's from the first player's first star, shown or not.
TEST_F(Billboards, TheCheckpointAndStarBoardsThreeSeconds) {
    Value checkpoints = Board(o::obj_checkpoint_help1);
    OnTheCar(checkpoints);
    Next();
    Away(checkpoints);
    Frames(50);
    OnTheCar(checkpoints);
    EXPECT_TRUE(Next().Text("Checkpoints! Don't skip them."));
    Away(checkpoints);
    EXPECT_EQ(FramesUntil([&] { return at(checkpoints)[v::active] == 0; }, 200), 90 - 51);
    OnTheCar(checkpoints);
    EXPECT_FALSE(Next().Text("Checkpoints! Don't skip them."));

    Value stars = Board(o::obj_stars_help);
    Frames(20);
    EXPECT_EQ(at(stars)[v::active], Value(1));
    global[g::stars][0] = 1;
    // Seen by the next frame's step, three seconds before the board ends.
    EXPECT_EQ(FramesUntil([&] { return at(stars)[v::active] == 0; }, 200), 1 + 90);
    OnTheCar(stars);
    Seen seen = Next();
    EXPECT_FALSE(seen.Text("A star!"));
    EXPECT_EQ(seen.chimes, 0) << "never shown, never chimed";
}

// The start-build board: a touch in the first race arms three seconds, after which it shows
// wherever the player is, hidden while paused or between races, until a build phase begins, its
// three lines clear of each other. A touch in a later round or while building arms nothing.
TEST_F(Billboards, TheStartBuildBoardWaitsForTheBuildPhase) {
    const std::vector<std::string> lines = {"Can't reach the finish?", "Let's fix that!", "Hold "};
    Value board = Board(o::obj_start_build_help);
    global[g::current_gameround] = 1;
    OnTheCar(board);
    Frames(5);
    EXPECT_EQ(Value(at(board)[v::alarm][0]), Value(-1)) << "round 1";
    global[g::current_gameround] = 0;
    Phase(1, 0);
    Frames(5);
    EXPECT_EQ(Value(at(board)[v::alarm][0]), Value(-1)) << "a build phase";
    Phase(0, 1);

    Next();
    Away(board);
    EXPECT_EQ(FramesUntil([&] { return at(board)[v::draw] == 1; }, 200), 90) << "three seconds from the touch";
    Seen shown = Next();
    EXPECT_EQ(shown.chimes, 0);
    ExpectLine(shown, lines[0], 960, 280, 3);
    ExpectLine(shown, lines[1], 960, 360, 6);
    const gui_test::DrawCall* big = shown.At(lines[1]);
    const gui_test::DrawCall* hold = shown.At(lines[2]);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(hold, nullptr);
    // The hold line clears the big line above it, rim to rim (outlines of 4 and 6 pixels, both
    // drawn from the top): 60 pixels down it ran into it.
    b::draw_set_font(big->font);
    const double bigBottom = 360 + Value(b::string_height(lines[1].c_str())).Real() + 4;
    EXPECT_GT(bigBottom, 420 - 6) << "60 pixels down would not do";
    EXPECT_DOUBLE_EQ(hold->Arg(1), bigBottom + 4 + 6);
    EXPECT_EQ(SizeClass(hold->font), 3);
    const double kw = Value(s::key_width(global[g::gp_key_cardone], global[g::kb_key_cardone], 0, 3)).Real();
    EXPECT_DOUBLE_EQ(hold->Arg(0), 960 - (kw + 12) / 2);
    b::draw_set_font(hold->font);
    const double tw = Value(b::string_width(lines[2].c_str())).Real();
    const std::vector<const gui_test::DrawCall*> caps = shown.Sprites(kKeyCap);
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_DOUBLE_EQ(caps[0]->Arg(3), hold->Arg(1) + 34);
    // The Shift cap, five letters and 128 pixels wide, drawn about its middle 12 pixels right of
    // the text.
    EXPECT_DOUBLE_EQ(caps[0]->Arg(2) - 64, hold->Arg(0) + tw / 2 + 12);

    global[g::pause] = 1;
    EXPECT_FALSE(Next().AnyOf(lines)) << "paused";
    global[g::pause] = 0;
    EXPECT_TRUE(Next().Text(lines[0]));
    Phase(0, 0);
    EXPECT_FALSE(Next().AnyOf(lines)) << "between races";
    EXPECT_EQ(at(board)[v::active], Value(0));
    Phase(0, 1);
    EXPECT_TRUE(Next().Text(lines[0])) << "hidden, not ended";
    Phase(1, 0);
    Frames(1);
    EXPECT_EQ(at(board)[v::draw], Value(0));
    Phase(0, 1);
    for (int k = 0; k < 10; ++k) ASSERT_FALSE(Next().AnyOf(lines));
}

}  // namespace
}  // namespace tutorials_test
