// What the gameplay-rules screen tests share: the packed game on its title menu with user presets
// written beside the built-in ones, the screen made from a test frame as no page makes it (the
// menu host makes way first: its page would take the clicks meant for the screen, and the screen's
// Back button brings a host back on the gameplay options page), the pointer put on GUI points as
// the pad cursor puts it, clicks, keys and typed characters, and the variables of the screen, its
// inputs and its name dialog.
#pragma once
#include <functional>
#include <string>

#include "customiser_fixture.h"

namespace matchsettings_test {

constexpr int kClickSound = 150;
constexpr int kListSound = 165;
constexpr int kHoverSound = 171;
constexpr int kPlusSound = 172;
constexpr int kMinusSound = 173;
constexpr int kLimitSound = 174;
constexpr int kToggleSound = 175;
constexpr double kColumnX = 960;   // half the GUI width
constexpr double kButtonX = 1160;  // the preset button's left edge, 200 right of the column
constexpr double kButtonY = 300;
constexpr double kRowH = 64;       // sprite 433: 320 x 64
constexpr double kC_Green = 32768;

// The column's inputs, top to bottom.
extern const ObjectId kColumn[11];

// The rules of the built-in "Starter" and "Pro" presets as their files hold them, in the order
// gamerounds, buildtime, racetime, startingpoints, death_restart, shoppointer, checkpointer,
// autoselectinv, draw_info, keepinvitems, maxbuildtime.
extern const GlobalId kRules[11];
extern const double kStarter[11];
extern const double kPro[11];

// A value as a test reads it back: a number, or NaN for anything else; a text, or "<no text>".
double N(const Value& v);
std::string S(const Value& v);

class RulesScreen : public Customiser {
protected:
    // The title menu, `userPresets` user presets "mine<k>" (rounds 20 + k) written, the menu host
    // gone and the screen made.
    void Open(int userPresets = 0);
    // The screen made from a test frame, as a page that showed it would make it.
    void MakeScreen();
    // The menu host gone, as for a screen made over it.
    void CloseMenu();
    void WriteUserPresets(int count);

    // The menu pointer on a GUI point; it publishes the point in the next begin step.
    void Point(double x, double y);
    // A left press where the pointer is, taken in one step; the release in the next.
    void Click();
    void ClickAt(double x, double y) {
        Point(x, y);
        Click();
    }
    // A key tapped and the step that takes it.
    void Tap(int key);
    // A character typed as a key press with its text, and the step that takes it.
    void TypeChar(char c);

    // The first instance of an object, or noone.
    Value First(ObjectId object) const;
    Value Of(ObjectId object, VarId var) const { return game.Get(First(object), var); }
    int Count(ObjectId object) const;
    // The list row of the preset stored under the name; -1 when none is.
    int RowOf(const std::string& stored) const;
    // Game code run between frames as the test.
    void AsTest(const std::function<void()>& code);
    // Alarm n of an instance.
    double Alarm(const Value& id, int n) const;
    // The rule globals now, in the order of kRules.
    std::vector<double> Rules() const;
};

}  // namespace matchsettings_test
