// What the customiser tests share: the packed game on its title menu, walked to the crate or the
// shop page as a player walks there with the menu keys, the real mouse put on GUI points and
// clicked, the sounds the game asks for, and the customiser's variables read and set.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/call_recorder.h"
#include "title_menu_fixture.h"

namespace matchsettings_test {

using namespace tsl;

constexpr double kWhite = 16777215;
constexpr double kHelpBlue = 14120960;
constexpr double kYellow = 2016249;   // colour[1]
constexpr double kRed = 4481510;      // colour[2]
constexpr double kGreen = 4179597;    // colour[3]
constexpr int kOpenSound = 134;
constexpr int kHelpSound = 175;
constexpr int kItemSound = 181;

class Customiser : public title_menu_test::TitleMenu {
protected:
    void TearDown() override;
    // A later start on the main page, the sounds recorded from then on; with `window`, on the
    // real device (skipped where no OpenGL context can be made).
    void StartOnTitle(bool window = false);
    // The walk from the main page: "options", "gameplay", then the gameplay hub's `button`
    // ("crates" or "shop"); the customiser the button made is `screen`. `onTheHub` runs just
    // before the button is chosen.
    void Walk(const char* button, const std::function<void()>& onTheHub = nullptr);
    // The shown page's first item of the kind (and the text, when given).
    int ItemIndex(const std::string& kind, const std::string& text = "") const;
    // Fires an item with the menu keys; an arrow is pressed first, as a player's key use puts the
    // menu back on the keys after the mouse.
    void ChooseByKeys(int index);
    // Names the preset in the page's name field and saves it with its save item.
    void SaveAs(const std::string& name);
    // The pointer on a GUI point through the real mouse (the window-to-GUI mapping measured once).
    // The test window is 1280 wide for a GUI of 1920: GUI values 2 past a multiple of 3 are never
    // reached, which the tests' points avoid.
    void PointAt(double gx, double gy);
    // The pointer on the point, or on the nearest the window reaches (a window of another size
    // than the test window's reaches fewer GUI points).
    void PointNear(double gx, double gy);
    // A left click where the pointer is: the press is taken in the step of its frame.
    void Click();
    // The pointer where no tile and no button lies.
    void PointAway() { PointNear(100, 1041); }

    Value Var(VarId var) const { return game.Get(screen, var); }
    Value HostVar(VarId var) const { return TitleMenu::Var(var); }
    // Game code run between frames, with the customiser as self.
    void AsScreen(const std::function<void(Inst&)>& code);
    // How often the game asked for the sound since the last Forget.
    int Plays(int sound) const;
    void ForgetSounds() { calls_->Clear(); }
    bool Exists(const Value& id) const;
    // Whether the save area holds the file.
    bool SaveAreaHas(const std::string& name) const;

    Value screen = -4;

private:
    // The pointer exactly on the point; false when no window pixel maps to it.
    bool TryPointAt(double gx, double gy);
    std::unique_ptr<CallRecorder> calls_;
    double scaleX_ = 0, scaleY_ = 0, offX_ = 0, offY_ = 0;
};

// A checked list's entries, space-separated.
std::string Entries(const Value& list);

}  // namespace matchsettings_test
