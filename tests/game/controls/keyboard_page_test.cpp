// The keyboard page of the controls screen with the factory bindings: which rows may share the key
// being chosen, the collision question and its two answers, Enter and the Control keys, and the
// scrolling of the list.
#include "screen_fixture.h"

namespace controls_screen_test {
namespace {

class KeyboardPage : public ControlsScreen {
protected:
    void SetUp() override { Open(); }
    // Brings a row into the visible band (rows 10 to 30 at this scroll) and chooses it.
    void Choose(int row, int scroll = 0) {
        Set(v::scroll, scroll);
        game.Step(1);
        ClickCap(row);
        ASSERT_EQ(S(v::selected), Value(row));
    }
    // Ends an open question with "cancel", or a listening row by a key it may take, back to idle.
    void Settle() {
        if (S(v::conflict) == Value(1)) ClickCaption("cancel");
        ASSERT_EQ(S(v::conflict), Value(0));
    }
    // The wheel turned a notch a frame, down for a positive count, up for a negative one.
    void WheelDown(int notches) {
        for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) {
            game.Wheel(notches < 0 ? 1 : -1);
            game.Step(1);
        }
        game.Step(1);
    }
    std::vector<int> Shared() const {
        std::vector<int> rows;
        for (int i = 0; i < 31; ++i)
            if (Row(v::overlap_ok, i) == Value(1)) rows.push_back(i);
        return rows;
    }
};

TEST_F(KeyboardPage, WhichRowsMayShareAndWhichAsk) {
    if (IsSkipped() || HasFatalFailure()) return;
    struct Case {
        int row;
        int scroll;
        int key;
        int question;   // the row named, -1 for none
        const char* what;
    };
    const Case cases[] = {
        {19, 0, 32, -1, "place takes jump's key unasked"},
        {19, 0, 68, 5, "place asks for move right's key"},
        {22, -320, 32, 3, "spawn asks for jump's key"},
        {22, -320, 16, -1, "spawn takes end race turn's key, which vote retry and done building hold too"},
        {26, -320, 65, 6, "volume up asks for any key in use"},
        {26, -320, 16, 10, "the lowest blocking row is named"},
    };
    for (const Case& c : cases) {
        if (HasFatalFailure()) return;
        // Every case starts from the factory keys.
        for (int i = 0; i < 31; ++i) SetRow(v::kb, i, GlobalRow(g::defaultkb, i));
        Choose(c.row, c.scroll);
        if (c.row == 19) {
            std::vector<int> shared = {0, 2, 3, 4, 9, 10, 15, 22, 23, 24, 25, 30};
            EXPECT_EQ(Shared(), shared) << "row 15 by its default E, the rest by their classes 1, 3, 4 and 5";
            std::vector<DrawCall> calls = DrawnIn();
            int marks = 0;
            for (const DrawCall& call : calls) marks += call.name == "draw_text" && call.Text(2) == "Same key allowed";
            EXPECT_EQ(marks, 12);
        }
        Tap(c.key);
        if (c.question < 0) {
            EXPECT_EQ(S(v::conflict), Value(0)) << c.what;
            EXPECT_EQ(Row(v::kb, c.row), Value(c.key)) << c.what;
            EXPECT_EQ(S(v::selected), Value(-1)) << c.what;
        } else {
            EXPECT_EQ(S(v::conflict), Value(1)) << c.what;
            EXPECT_EQ(S(v::conflictkey_a), Value(c.row)) << c.what;
            EXPECT_EQ(S(v::conflictkey_b), Value(c.question)) << c.what;
            EXPECT_EQ(Row(v::kb, c.row), Value(c.key)) << c.what << ": the cap shows the new key";
            EXPECT_EQ(Row(v::conflictkb_b, c.question), Value(1)) << c.what;
            Settle();
        }
    }
}

// A quick tap (down and up before the next frame, as an input tool or a fast typist gives it) is
// the key the row takes, never the 0 of no key.
TEST_F(KeyboardPage, AKeyTappedInsideOneFrameIsTheKeyStored) {
    if (IsSkipped() || HasFatalFailure()) return;
    Choose(19);
    game.KeyTap(32);
    game.Step(2);
    EXPECT_EQ(S(v::conflict), Value(0));
    EXPECT_EQ(Row(v::kb, 19), Value(32));
    EXPECT_EQ(S(v::selected), Value(-1));
}

TEST_F(KeyboardPage, ProceedTakesTheKeyFromTheOtherRowCancelGivesTheFactoryKey) {
    if (IsSkipped() || HasFatalFailure()) return;
    Choose(19);
    Tap(68);
    ASSERT_EQ(S(v::conflict), Value(1));
    ClickCaption("proceed");
    if (HasFatalFailure()) return;
    EXPECT_EQ(S(v::conflict), Value(0));
    EXPECT_EQ(Row(v::kb, 19), Value(68));
    EXPECT_EQ(Row(v::kb, 5), Value(0)) << "move right has no key now";
    EXPECT_EQ(Row(v::conflictkb_b, 5), Value(0));
    // Its cap carries the warning colour.
    std::vector<DrawCall> calls = DrawnIn();
    bool warned = false;
    for (const DrawCall& c : calls)
        if (c.name == "draw_sprite_ext" && c.Arg(3) == RowY(5) && c.Arg(7) == Colour(2).Real()) warned = true;
    EXPECT_TRUE(warned);

    // "cancel": the factory key, not the one the row had, and no question about it.
    SetRow(v::kb, 3, 74);
    SetRow(v::kb, 5, 68);
    Choose(3);
    Tap(68);
    ASSERT_EQ(S(v::conflict), Value(1));
    ClickCaption("cancel");
    if (HasFatalFailure()) return;
    EXPECT_EQ(Row(v::kb, 3), Value(32));
    EXPECT_EQ(S(v::conflict), Value(0));
    EXPECT_EQ(S(v::selected), Value(-1));
}

TEST_F(KeyboardPage, EnterOverACapChoosesButIsNotTakenAndEitherControlIsStoredAsControl) {
    if (IsSkipped() || HasFatalFailure()) return;
    // The Enter that chose the row is not its new key: no question about start, which holds Enter.
    SetRow(v::kb, 17, 81);
    PointAt(CapX(), RowY(17) + 16);
    Tap(13);
    game.Step(1);
    EXPECT_EQ(S(v::selected), Value(17));
    EXPECT_EQ(S(v::conflict), Value(0));
    EXPECT_EQ(Row(v::kb, 17), Value(81));
    // The next Enter, away from the cap, is, shared with start's factory Enter.
    PointAt(GuiW() - 60, 90);
    Tap(13);
    EXPECT_EQ(S(v::conflict), Value(0));
    EXPECT_EQ(Row(v::kb, 17), Value(13));
    EXPECT_EQ(S(v::selected), Value(-1));
    for (int side : {162, 163}) {
        SetRow(v::kb, 9, 81);
        Choose(9);
        Tap(side);
        EXPECT_EQ(S(v::conflict), Value(0)) << side << ": self destruct shares vote to build's default";
        EXPECT_EQ(Row(v::kb, 9), Value(17)) << side;
    }
}

TEST_F(KeyboardPage, ScrollingStopsAtBothEndsAndWaitsForAnOpenQuestion) {
    if (IsSkipped() || HasFatalFailure()) return;
    WheelDown(1);
    EXPECT_EQ(S(v::scroll), Value(-12));
    EXPECT_EQ(Row(v::alpha, 0), Value(0)) << "row 0 at y 163 is hidden";
    std::vector<DrawCall> calls = DrawnIn();
    bool arrow = false;
    for (const DrawCall& c : calls) arrow |= c.name == "draw_sprite_ext" && c.Arg(0) == 427 && c.Arg(2) == 920;
    EXPECT_TRUE(arrow) << "the up arrow";
    ASSERT_NE(Text(calls, "scroll up for more"), nullptr);
    EXPECT_EQ(Text(calls, "scroll up for more")->Arg(1), 135);

    WheelDown(100);
    EXPECT_EQ(S(v::scroll), Value(-1068));
    WheelDown(-100);
    EXPECT_EQ(S(v::scroll), Value(0));

    // The arrow keys move the key focus, which scrolls only as far as its row needs.
    for (int i = 0; i < 30; ++i) {
        game.KeyDown(40);
        game.Step(1);
        game.KeyUp(40);
        game.Step(1);
    }
    EXPECT_EQ(S(v::keyitem), Value(30)) << "the focus on the last row";
    EXPECT_EQ(S(v::scroll), Value(GuiH() - 220 - 175 - 32 * 30)) << "the last row shown at the bottom of the band";

    // While the question is open the arrow keys leave the list alone; the wheel still scrolls.
    Choose(5);
    Tap(65);
    ASSERT_EQ(S(v::conflict), Value(1));
    game.KeyDown(40);
    game.Step(3);
    game.KeyUp(40);
    game.Step(1);
    EXPECT_EQ(S(v::scroll), Value(0));
    game.Wheel(-1);
    game.Step(1);
    EXPECT_EQ(S(v::scroll), Value(-12));
}

}  // namespace
}  // namespace controls_screen_test
