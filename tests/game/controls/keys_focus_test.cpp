// The controls screen played with the keys and a pad alone: the key focus over the tabs, the rows,
// the bottom buttons and an open question, drawn while the keys lead; a row remapped by keys and
// saved; Tab and the tabs; Reset defaults and Back by keys; Escape back to the options page.
#include <SDL2/SDL_gamecontroller.h>

#include <regex>

#include "screen_fixture.h"

namespace controls_screen_test {
namespace {

const char* const kKeysMapFile = "settings/general/controls_map.dat";

// The jump key the control-mapping file holds, or -1.
int JumpInFile(const std::string& text) {
    std::smatch m;
    static const std::regex jump("\"kbjump\"\\s*:\\s*([0-9]+)");
    return std::regex_search(text, m, jump) ? std::stoi(m[1]) : -1;
}

class KeysFocus : public ControlsScreen {
protected:
    void SetUp() override { Open(); }
    // The focus frame drawn in the next frame: the top of its outermost rectangle, or -1.
    int FocusTop() {
        int top = -1;
        for (const DrawCall& c : DrawnIn())
            if (c.name == "draw_rectangle" && c.Arg(4) == 1 && (top < 0 || c.Arg(1) < top)) top = (int)c.Arg(1);
        return top;
    }
};

// The screen opens on its first row with no row chosen by the Enter that opened it; the arrows walk
// the rows, scrolling the focused one into view, Return chooses a row, the next key is its new key,
// and SAVE & EXIT is reached and pressed by the keys: the binding is applied and written.
TEST_F(KeysFocus, ARowIsRemappedAndSavedByTheKeysAlone) {
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_EQ(Band(), kRowBand);
    EXPECT_EQ(Item(), 0);
    EXPECT_EQ(S(v::selected), Value(-1)) << "the Enter that opened the screen chose no row";
    EXPECT_EQ(FocusTop(), 175 - 2 - 2) << "the first row drawn focused";
    WalkTo(kRowBand, 3);
    if (HasFatalFailure()) return;
    EXPECT_EQ(FocusTop(), RowY(3) - 4);
    Key(kAccept);
    EXPECT_EQ(S(v::selected), Value(3)) << "Return chooses the focused row";
    EXPECT_EQ(Row(v::kb, 3), Value(32)) << "and is not taken as its new key";
    Key(74);
    EXPECT_EQ(Row(v::kb, 3), Value(74));
    EXPECT_EQ(S(v::selected), Value(-1));
    EXPECT_EQ(Item(), 3) << "the key given is no move of the focus";

    // Down to the last row scrolls it into view; one more reaches the bottom buttons.
    WalkTo(kRowBand, 30);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Row(v::alpha, 30), Value(100)) << "the focused row is shown";
    EXPECT_LE(RowY(30), GuiH() - 220);
    Key(kDown);
    ASSERT_EQ(Band(), kBottomBand);
    ASSERT_EQ(Item(), 0);
    EXPECT_EQ(FocusTop(), GuiH() - 79 - 2);
    Key(kAccept);
    EXPECT_FALSE(ScreenOpen());
    EXPECT_EQ(game.Global(g::kb_key_jump), Value(74));
    EXPECT_EQ(JumpInFile(SaveFile(kKeysMapFile)), 74);
}

// The tabs by Up, Left, Right and Return, and Tab, which shows the next page; Escape leaves for the
// options page with the bindings and the file untouched.
TEST_F(KeysFocus, TheTabsByArrowsAndTabAndEscapeBackToTheOptions) {
    if (IsSkipped() || HasFatalFailure()) return;
    std::string file = SaveFile(kKeysMapFile);
    Key(kUp);
    ASSERT_EQ(Band(), kTabBand);
    ASSERT_EQ(Item(), 0) << "the keyboard tab, the page shown";
    EXPECT_EQ(FocusTop(), 13 - 2);
    Key(kRight);
    Key(kAccept);
    EXPECT_EQ(S(v::remap_m), Value(1)) << "the mouse tab";
    Key(9);
    EXPECT_EQ(S(v::remap_gpad), Value(1)) << "Tab: the gamepad page";
    EXPECT_EQ(Item(), 2);
    Key(9);
    EXPECT_EQ(S(v::remap_kb), Value(1)) << "Tab wraps to the keyboard page";
    Key(kDown);
    EXPECT_EQ(Band(), kRowBand);

    WalkTo(kRowBand, 3);
    if (HasFatalFailure()) return;
    Key(kAccept);
    Key(74);
    ASSERT_EQ(Row(v::kb, 3), Value(74));
    Key(kBack);
    game.Step(1);
    EXPECT_FALSE(ScreenOpen());
    ASSERT_EQ(Menus(), 1);
    EXPECT_TRUE(Shows(v::mr_options)) << "Escape goes back to the options page";
    EXPECT_EQ(game.Global(g::kb_key_jump), Value(32));
    EXPECT_EQ(SaveFile(kKeysMapFile), file);
}

// On the mouse page the bottom buttons are near: RESET DEFAULTS applies and writes the factory
// bindings, and BACK, drawn selected, leaves for the options page.
TEST_F(KeysFocus, ResetDefaultsAndBackByTheKeys) {
    if (IsSkipped() || HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        global[g::kb_key_jump] = 74;
        s::scr_save_control_mapping();
    }
    Key(9);
    ASSERT_EQ(S(v::remap_m), Value(1));
    WalkTo(kBottomBand, 1);
    if (HasFatalFailure()) return;
    Key(kAccept);
    EXPECT_EQ(game.Global(g::kb_key_jump), Value(32));
    EXPECT_EQ(JumpInFile(SaveFile(kKeysMapFile)), 32);
    EXPECT_TRUE(ScreenOpen());
    Key(kRight);
    ASSERT_EQ(Item(), 2);
    game.Step(30);   // the back button answers a second after it came
    EXPECT_EQ(game.Get(S(v::back), v::gpselected), Value(1)) << "drawn selected";
    Key(kAccept);
    game.Step(1);
    EXPECT_FALSE(ScreenOpen());
    EXPECT_TRUE(Shows(v::mr_options));
}

// A key another row holds opens the question; its answers are reached by Left and Right and given
// by Return: cancel gives the row its factory key, proceed takes the key from the other row.
TEST_F(KeysFocus, TheQuestionIsAnsweredByTheKeys) {
    if (IsSkipped() || HasFatalFailure()) return;
    WalkTo(kRowBand, 5);
    if (HasFatalFailure()) return;
    Key(kAccept);
    Key(65);   // A, move left's key
    ASSERT_EQ(S(v::conflict), Value(1));
    EXPECT_EQ(Band(), kQuestionBand);
    EXPECT_EQ(Item(), 0);
    Key(kRight);
    EXPECT_EQ(Item(), 1);
    Key(kAccept);
    EXPECT_EQ(S(v::conflict), Value(0));
    EXPECT_EQ(Row(v::kb, 5), GlobalRow(g::defaultkb, 5)) << "cancel";
    EXPECT_EQ(Band(), kRowBand);
    EXPECT_EQ(Item(), 5);

    Key(kAccept);
    Key(65);
    ASSERT_EQ(S(v::conflict), Value(1));
    int holder = S(v::conflictkey_b).Int();
    Key(kAccept);
    EXPECT_EQ(S(v::conflict), Value(0));
    EXPECT_EQ(Row(v::kb, 5), Value(65)) << "proceed";
    EXPECT_EQ(Row(v::kb, holder), Value(0));
}

// With a pad: the d-pad walks to the gamepad tab, the pad's confirm chooses a row, and the next
// button, once the page listens, is its new code; the mouse page's row takes a mouse button after
// a choice by the keys, with no click to let go first.
TEST_F(KeysFocus, ThePadRemapsAPadRowAndTheKeysAMouseRow) {
    if (IsSkipped() || HasFatalFailure()) return;
    int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(1);
    {
        Frame frame("test", nullptr, nullptr);
        if (!b::gamepad_is_connected(0)) FAIL() << "the attached pad did not connect";
        global[g::masterpad] = 0;
    }
    auto tap = [&](int button) {
        game.PadButton(pad, button, true);
        game.Step(1);
        game.PadButton(pad, button, false);
        game.Step(1);
    };
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_EQ(Band(), kTabBand);
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(S(v::remap_gpad), Value(1));
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(Band(), kRowBand);
    ASSERT_EQ(Item(), 1);
    tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(S(v::selected), Value(1));
    game.Step(12);
    tap(SDL_CONTROLLER_BUTTON_LEFTSTICK);
    EXPECT_EQ(Row(v::gp, 1), Value(32779)) << "quit on the left stick's press, which no other row has";
    EXPECT_EQ(S(v::selected), Value(-1));

    Key(9);
    Key(9);
    ASSERT_EQ(S(v::remap_m), Value(1));
    WalkTo(kRowBand, 2);
    if (HasFatalFailure()) return;
    SetRow(v::m, 2, 3);
    Key(kAccept);
    ASSERT_EQ(S(v::selected), Value(2));
    game.MouseDown(2);
    game.Step(1);
    game.MouseUp(2);
    game.Step(1);
    EXPECT_EQ(Row(v::m, 2), Value(2));
}

}  // namespace
}  // namespace controls_screen_test
