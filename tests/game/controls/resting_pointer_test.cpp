// The controls screen played by the keys or a pad alone while the pointer rests: where it was made
// when the mouse never came into the window (over a key cap of the keyboard page), or on a cap the
// mouse left it on. The screen opens with no row chosen, Return and the pad's accept act on the
// focused item alone, the key or button that chose a row is never its new code, a remap and a reset
// leave every action with a code, and SAVE & EXIT lands on the options page.
#include <SDL2/SDL_gamecontroller.h>

#include <vector>

#include "screen_fixture.h"

namespace controls_screen_test {
namespace {

class RestingPointer : public ControlsScreen {
protected:
    // From the title menu to the controls screen by the keys, the mouse never moved.
    void OpenByKeys() {
        Start(true);
        if (IsSkipped() || HasFatalFailure()) return;
        Choose(4);
        ASSERT_TRUE(Shows(v::mr_options));
        Choose(1);
        ASSERT_TRUE(ScreenOpen());
    }
    std::vector<Value> Codes(VarId array) const {
        std::vector<Value> out;
        Value a = S(array);
        for (int i = 0; i < a.Length(); ++i) out.push_back(a[i]);
        return out;
    }
    std::vector<Value> Defaults(GlobalId array, int n) const {
        std::vector<Value> out;
        for (int i = 0; i < n; ++i) out.push_back(GlobalRow(array, i));
        return out;
    }
    // Rows of the keyboard or gamepad page left without a code.
    std::vector<int> Keyless() const {
        std::vector<int> rows;
        for (VarId array : {v::kb, v::gp}) {
            std::vector<Value> codes = Codes(array);
            for (size_t i = 0; i < codes.size(); ++i)
                if (codes[i] == Value(0)) rows.push_back(array.id == v::kb.id ? (int)i : 100 + (int)i);
        }
        return rows;
    }
    // The first keys of the candidates that no keyboard row holds.
    std::vector<int> FreeKeys(size_t count) const {
        std::vector<int> keys;
        std::vector<Value> held = Codes(v::kb);
        for (int k : {121, 122, 118, 119, 120, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 90, 88, 86, 66, 78, 77}) {
            bool taken = false;
            for (const Value& h : held) taken = taken || h == Value(k);
            if (!taken) keys.push_back(k);
            if (keys.size() == count) break;
        }
        return keys;
    }
    bool PointerOnCap(int row) const {
        Value mx = game.Global(g::mouse_gui_x), my = game.Global(g::mouse_gui_y);
        int y = RowY(row);
        return mx.Real() > CapX() - 70 && mx.Real() < CapX() + 70 && my.Real() > y + 2 && my.Real() < y + 38;
    }
};

// The mouse never moved: the pointer rests where it was made, on a cap of the keyboard page. The
// Return that opened the screen chose nothing; Return on every row in turn chooses that row alone and
// is not its new key, and the key pressed next is; no question is ever asked.
TEST_F(RestingPointer, WhereTheMouseNeverCameReturnChoosesTheFocusedRowAlone) {
    OpenByKeys();
    if (IsSkipped() || HasFatalFailure()) return;
    int under = -1;
    for (int row = 0; row < 31 && under < 0; ++row)
        if (PointerOnCap(row)) under = row;
    ASSERT_GE(under, 0) << "the pointer rests on a cap, where the Return used to fall";
    EXPECT_EQ(S(v::selected), Value(-1));
    EXPECT_EQ(S(v::conflict), Value(0));
    const std::vector<Value> defaults = Defaults(g::defaultkb, 31);
    EXPECT_EQ(Codes(v::kb), defaults);

    const std::vector<int> free = FreeKeys(2);
    ASSERT_EQ(free.size(), 2u);
    for (int row = 0; row < 31; ++row) {
        WalkTo(kRowBand, row);
        if (HasFatalFailure()) return;
        std::vector<Value> before = Codes(v::kb);
        Key(kAccept, row % 3 + 1);   // held one step and several
        ASSERT_EQ(S(v::selected), Value(row)) << "Return chose the focused row";
        EXPECT_EQ(Codes(v::kb), before) << "row " << row << ": Return is no row's new key";
        EXPECT_EQ(S(v::conflict), Value(0)) << row;
        // A key no row holds: the row takes it and no other row changes. Quit's Escape would leave
        // the screen, so that row keeps a free key of its own; every other row gets its key back.
        bool quit = defaults[row] == Value(27);
        int key = free[quit ? 1 : 0];
        Key(key);
        EXPECT_EQ(S(v::selected), Value(-1)) << row;
        EXPECT_EQ(S(v::conflict), Value(0)) << row;
        before[row] = key;
        EXPECT_EQ(Codes(v::kb), before) << row;
        // Its own key back, which the rows of its factory key may share.
        if (!quit) {
            Key(kAccept);
            Key(defaults[row].Int());
            EXPECT_EQ(S(v::conflict), Value(0)) << row;
            EXPECT_EQ(Row(v::kb, row), defaults[row]) << row;
        }
    }
    EXPECT_TRUE(Keyless().empty());
}

// The pointer left by the mouse on each cap in view, then the keys take the lead on the options page
// and Return opens the screen: no row is chosen and no question opens, and Return on the focused row
// chooses that row and not the one under the pointer.
TEST_F(RestingPointer, OnAnyCapTheScreenOpensWithNoQuestion) {
    OpenByKeys();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::vector<Value> defaults = Defaults(g::defaultkb, 31);
    const int free = FreeKeys(1).at(0);
    std::vector<int> inView;
    for (int row = 0; row < 31; ++row)
        if (Row(v::alpha, row) == Value(100)) inView.push_back(row);
    EXPECT_GE(inView.size(), 10u);
    const int capX = CapX();
    for (int row : inView) {
        Key(kBack);
        game.Step(1);
        ASSERT_TRUE(Shows(v::mr_options));
        PointAt(capX, 175 + 32 * row + 20);
        // The keys lead again: the selection walked back onto "Controls".
        Press(kDown);
        Select(1);
        if (HasFatalFailure()) return;
        Press(kAccept, 1);
        ASSERT_TRUE(ScreenOpen()) << row;
        ASSERT_TRUE(PointerOnCap(row)) << row;
        EXPECT_EQ(S(v::selected), Value(-1)) << row;
        EXPECT_EQ(S(v::conflict), Value(0)) << row;
        EXPECT_EQ(Codes(v::kb), defaults) << row;
        Key(kAccept);
        EXPECT_EQ(S(v::selected), Value(0)) << "the focused first row, with the pointer on row " << row;
        Key(free);
        EXPECT_EQ(Row(v::kb, 0), Value(free)) << row;
        EXPECT_EQ(Row(v::kb, row == 0 ? 1 : row), defaults[row == 0 ? 1 : row]) << row;
    }
}

// With the pointer resting: RESET DEFAULTS by Return resets and asks nothing, the gamepad tab by Return
// shows its page with no row listening, and SAVE & EXIT by Return saves and lands on OPTIONS.
TEST_F(RestingPointer, ResetTheTabsAndSaveActOnThemselvesAlone) {
    OpenByKeys();
    if (IsSkipped() || HasFatalFailure()) return;
    WalkTo(kRowBand, 3);
    if (HasFatalFailure()) return;
    Key(kAccept);
    Key(74);
    ASSERT_EQ(Row(v::kb, 3), Value(74));
    WalkTo(kBottomBand, 1);
    if (HasFatalFailure()) return;
    Key(kAccept);
    EXPECT_EQ(S(v::conflict), Value(0)) << "no question on the cap under the pointer";
    EXPECT_EQ(S(v::selected), Value(-1));
    EXPECT_EQ(Codes(v::kb), Defaults(g::defaultkb, 31));
    EXPECT_EQ(game.Global(g::kb_key_start1), GlobalRow(g::defaultkb, 0));
    EXPECT_TRUE(Keyless().empty());

    WalkTo(kTabBand, 2);
    if (HasFatalFailure()) return;
    Key(kAccept);
    ASSERT_EQ(S(v::remap_gpad), Value(1));
    EXPECT_EQ(S(v::selected), Value(-1)) << "the gamepad tab sets no row listening";
    game.Step(15);
    EXPECT_EQ(S(v::selected), Value(-1));
    EXPECT_EQ(Codes(v::gp), Defaults(g::defaultgp, 28));

    WalkTo(kBottomBand, 0);
    if (HasFatalFailure()) return;
    Key(kAccept);
    EXPECT_FALSE(ScreenOpen());
    ASSERT_EQ(Menus(), 1);
    EXPECT_TRUE(Shows(v::mr_options)) << "SAVE & EXIT goes back to OPTIONS";
}

// A pad alone, the pointer resting where it was made: the pad's accept opens the screen and chooses
// the focused rows only; the accept held on past the page's pause is not the row's new button; the
// reset asks nothing and leaves every action a code; SAVE & EXIT lands on OPTIONS.
TEST_F(RestingPointer, ThePadAloneActsOnTheFocusedItem) {
    Start(true);
    if (IsSkipped() || HasFatalFailure()) return;
    int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(1);
    {
        Frame frame("test", nullptr, nullptr);
        if (!b::gamepad_is_connected(0)) FAIL() << "the attached pad did not connect";
        global[g::masterpad] = 0;
    }
    auto hold = [&](int button, int frames) {
        game.PadButton(pad, button, true);
        game.Step(frames);
        game.PadButton(pad, button, false);
        game.Step(1);
    };
    auto tap = [&](int button) { hold(button, 1); };
    for (int guard = 0; guard < 10 && Selected() != 4; ++guard) tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(Selected(), 4);
    tap(SDL_CONTROLLER_BUTTON_A);
    game.Step(1);
    ASSERT_TRUE(Shows(v::mr_options));
    for (int guard = 0; guard < 10 && Selected() != 1; ++guard) tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_EQ(Selected(), 1);
    tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(ScreenOpen());
    EXPECT_EQ(S(v::selected), Value(-1));
    EXPECT_EQ(S(v::conflict), Value(0));
    EXPECT_EQ(Codes(v::kb), Defaults(g::defaultkb, 31));

    // The gamepad tab, then its second row, chosen with the accept held half a second.
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(S(v::remap_gpad), Value(1));
    EXPECT_EQ(S(v::selected), Value(-1)) << "the tab sets no row listening";
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(Band(), kRowBand);
    ASSERT_EQ(Item(), 1);
    hold(SDL_CONTROLLER_BUTTON_A, 16);
    EXPECT_EQ(S(v::selected), Value(1)) << "still listening: the held accept is not its button";
    EXPECT_EQ(Row(v::gp, 1), GlobalRow(g::defaultgp, 1));
    EXPECT_EQ(S(v::conflict), Value(0));
    tap(SDL_CONTROLLER_BUTTON_LEFTSTICK);
    EXPECT_EQ(Row(v::gp, 1), Value(32779));
    EXPECT_EQ(S(v::selected), Value(-1));

    // RESET DEFAULTS, then SAVE & EXIT, by the d-pad and the accept.
    for (int guard = 0; guard < 40 && Band() != kBottomBand; ++guard) tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(Band(), kBottomBand);
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_EQ(Item(), 1);
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(S(v::conflict), Value(0));
    EXPECT_EQ(S(v::selected), Value(-1));
    EXPECT_EQ(Codes(v::gp), Defaults(g::defaultgp, 28));
    EXPECT_TRUE(Keyless().empty());
    tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(ScreenOpen());
    EXPECT_TRUE(Shows(v::mr_options));
}

}  // namespace
}  // namespace controls_screen_test
