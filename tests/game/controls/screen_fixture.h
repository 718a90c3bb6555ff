// What the controls screen tests share: the packed game on a later start (language chosen), walked
// from the title menu through the options page's "Controls" onto the controls screen, a pointer
// placed in GUI pixels and clicked, and the screen's variables read and set.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game/gui/draw_spy.h"
#include "title_menu_fixture.h"

namespace controls_screen_test {

using namespace tsl;
using gui_test::DrawCall;
using gui_test::DrawSpy;

const int kWhite = 16777215;

// The key focus's bands: the tabs, the rows, the bottom buttons, an open question.
enum FocusBand { kTabBand = 0, kRowBand = 1, kBottomBand = 2, kQuestionBand = 3 };

class ControlsScreen : public title_menu_test::TitleMenu {
public:
    // The first draw_text call with this text in the calls, or null.
    static const DrawCall* Text(const std::vector<DrawCall>& calls, const std::string& text);

protected:
    void TearDown() override {
        spy_.reset();
        TitleMenu::TearDown();
    }
    // From the title menu to the controls screen; the pointer rests where it is over nothing.
    void Open(bool window = false);
    // The same walk on a game already started (after Save & Exit, say).
    void WalkToScreen();
    bool ScreenOpen() const;
    Value Screen() const { return game.Get(o::obj_controls_customizer, v::id); }
    Value S(VarId var) const { return game.Get(Screen(), var); }
    Value Row(VarId array, int i) const { return Value(S(array))[i]; }
    void Set(VarId var, const Value& value);
    void SetRow(VarId array, int i, const Value& value);
    Value GlobalRow(GlobalId array, int i) const { return Value(game.Global(array))[i]; }
    // The pointer moved to a GUI position, seen from the next frame on.
    void PointAt(int gx, int gy);
    // A left click at a GUI position: down for one frame, then up for one.
    void Click(int gx, int gy);
    // A key pressed for one frame and let go.
    void Tap(int key);
    // A key held through `held` frames, then a frame with it up, as a player taps it.
    void Key(int key, int held = 1) {
        game.KeyDown(key);
        game.Step(held);
        game.KeyUp(key);
        game.Step(1);
    }
    // Where the key focus stands.
    int Band() const { return S(v::keyband).Int(); }
    int Item() const { return S(v::keyitem).Int(); }
    // The arrow pressed until the focus stands on (band, item).
    void WalkTo(int band, int item) {
        for (int guard = 0; guard < 45 && !(Band() == band && Item() == item); ++guard) {
            int key = kDown;
            if (Band() == band) key = Item() < item ? (band == kRowBand ? kDown : kRight) : (band == kRowBand ? kUp : kLeft);
            else if (Band() > band) key = kUp;
            Key(key);
        }
        ASSERT_EQ(Band(), band);
        ASSERT_EQ(Item(), item);
    }
    // The key cap of a row of the shown page, at its scroll.
    void ClickCap(int row) { Click(CapX(), RowY(row) + 16); }
    int CapX() const { return GuiW() / 2 - 20; }
    int RowY(int row) const { return 175 + 32 * row + static_cast<int>(S(v::scroll).Real()); }
    // Clicks the button whose caption the next frame draws.
    void ClickCaption(const std::string& caption);
    bool Exists(const Value& id) const;
    bool Playing(int sound) const;
    // Stops the screen's two sounds, so that a later Playing tells who played them.
    void Silence();
    int Menus() const;
    Value Colour(int i) const { return GlobalRow(g::colour, i); }
    int GuiW() const;
    int GuiH() const;
    // The draw calls of the next frame.
    std::vector<DrawCall> DrawnIn(int frames = 1);

private:
    std::unique_ptr<DrawSpy> spy_;
    double scaleX_ = 0, scaleY_ = 0;
};

}  // namespace controls_screen_test
