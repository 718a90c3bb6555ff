/*
 * Sets up the gameplay-rules screen, feeds it input and reads its state back. Open reaches the
 * title, writes the preset files, removes the menu and only then makes the screen, which is kept
 * in `screen`. The input helpers change pointer, button or key state and then step the game, so
 * each call costs frames that a test's timing has to count.
 */
#include "rules_fixture.h"

#include <cctype>
#include <cmath>
#include <fstream>

namespace matchsettings_test {

const ObjectId kColumn[11] = {
    o::obj_rounds_input,       o::obj_racetime_input,     o::obj_buildtime_input,    o::obj_maxbuildtime_input,
    o::obj_points_input,       o::obj_restartdeath_input, o::obj_keepinvitems_input, o::obj_shoppointer_input,
    o::obj_checkpointer_input, o::obj_invauto_input,      o::obj_showinfo_input,
};

// Index i pairs with index i of kStarter and kPro, but not of kColumn: index 1 is buildtime here
// and the racetime input there.
const GlobalId kRules[11] = {g::gamerounds,  g::buildtime,     g::racetime,  g::startingpoints,
                             g::death_restart, g::shoppointer, g::checkpointer, g::autoselectinv,
                             g::draw_info,   g::keepinvitems,  g::maxbuildtime};
const double kStarter[11] = {12, 90, 45, 200, -1, 1, 1, -1, 1, -1, 360};
const double kPro[11] = {10, 80, 45, 100, -1, 1, -1, -1, 1, -1, 300};

// NaN equals nothing, itself included, so an EXPECT_EQ on a value of the wrong type fails even
// when both sides are NaN.
double N(const Value& v) {
    if (is_real(v) || is_int32(v) || is_int64(v) || is_bool(v)) return v.Real();
    return std::nan("");
}

std::string S(const Value& v) {
    if (!is_string(v)) return "<no text>";
    return v.Text() ? v.Text() : "";
}

void RulesScreen::WriteUserPresets(int count) {
    for (int k = 0; k < count; ++k) {
        std::ofstream out(SavePath("settings/mine" + std::to_string(k) + ".dat"));
        // Rounds tell the presets apart: mine0 holds 20 and mine3 holds 23, while the other rules
        // are the same in each.
        out << "{\"name\": \"mine" << k << "\", \"rounds\": " << 20 + k
            << ", \"btime\": 100, \"rtime\": 50, \"pts\": 300, \"deathstart\": 1, \"spointer\": -1, "
               "\"cpointer\": -1, \"autoinv\": 1, \"showinv\": -1, \"keepinv\": 1, \"maxbtime\": 400}";
    }
}

void RulesScreen::CloseMenu() {
    AsTest([] { TSL_WITH(o::obj_menu) { b::instance_destroy(); } });
    game.Step(1);
}

void RulesScreen::MakeScreen() {
    AsTest([&] { screen = b::instance_create_layer(0, 0, "instances", o::obj_adv_gameplay_settings); });
}

void RulesScreen::Open(int userPresets) {
    StartOnTitle();
    // A fatal assertion leaves only the function it fails in, so it is checked here, and again by
    // callers of Open.
    if (HasFatalFailure()) return;
    WriteUserPresets(userPresets);
    CloseMenu();
    MakeScreen();
}

void RulesScreen::Point(double x, double y) {
    AsTest([&] {
        o::obj_menu_mouse[v::x] = x;
        o::obj_menu_mouse[v::y] = y;
        global[g::mouseactive] = 1;
    });
    game.Step(1);
}

// Takes two steps; ClickAt takes three, as Point steps once first.
void RulesScreen::Click() {
    game.MouseDown(1);
    game.Step(1);
    game.MouseUp(1);
    game.Step(1);
}

void RulesScreen::Tap(int key) {
    game.KeyTap(key);
    game.Step(1);
}

void RulesScreen::TypeChar(char c) {
    // Letters map to their upper-case code, so 'a' and 'A' both press 65. '#' shares 51 with '3',
    // and only the typed text tells them apart. The casts keep negative chars out of the cctype
    // calls.
    int key = std::isalpha((unsigned char)c) ? std::toupper((unsigned char)c) : std::isdigit((unsigned char)c) ? c
              : c == ' ' ? 32 : c == '/' ? 191 : c == '#' ? 51 : 190;
    game.KeyTap(key);
    game.Type(std::string(1, c));
    game.Step(1);
}

Value RulesScreen::First(ObjectId object) const {
    Frame frame("test", nullptr, nullptr);
    return b::instance_exists(object) ? Value(b::instance_find(object, 0)) : Value(-4);
}

int RulesScreen::Count(ObjectId object) const {
    Frame frame("test", nullptr, nullptr);
    return Value(b::instance_number(object)).Int();
}

int RulesScreen::RowOf(const std::string& stored) const {
    Value names = game.Global(g::gameplaysettingsname);
    int count = Value(Var(v::levelcount)).Int();
    for (int i = 0; i < count; ++i) {
        Value name = names[i];
        // Entries that aren't text are skipped, and the first match wins.
        if (is_string(name) && stored == name.Text()) return i;
    }
    return -1;
}

void RulesScreen::AsTest(const std::function<void()>& code) {
    Frame frame("test", nullptr, nullptr);
    code();
}

double RulesScreen::Alarm(const Value& id, int n) const {
    Frame frame("test", nullptr, nullptr);
    return N(at(id)[v::alarm][n]);
}

std::vector<double> RulesScreen::Rules() const {
    std::vector<double> out;
    for (GlobalId rule : kRules) out.push_back(game.Global(rule).Real());
    return out;
}

}  // namespace matchsettings_test
