// What the panel, inventory and bag tests share: the players' empty room (3840 x 2160, 30 steps a
// second, floored at y 1200) made the match's room, in its build phase, with helicopters joined
// as the build round joins them and a HUD panel made for each as the controller's room start
// makes them; the inventory filled as the crates fill it.
#pragma once
#include "game/players/player_room.h"
#include "harness/call_recorder.h"
#include "harness/gl_probe.h"
#include "harness/pending_script.h"

namespace shop_test {

using namespace tsl;
using players_test::kKeyboard;
using players_test::SentCall;

constexpr int kRoom = 7;
constexpr int kKeyRight = 68, kKeyLeft = 65, kKeyUp = 87, kKeyDown = 83;   // the helicopter's keys
constexpr int kUiRight = 39, kUiLeft = 37;                                 // the inventory cursor's
constexpr int kPlaceKey = 69, kShopKey = 13;

class PanelRoom : public players_test::PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        global[g::gameroom] = kRoom;
        global[g::autoselectinv] = -1;
        o::obj_control[v::build] = 1;
        o::obj_control[v::race] = 0;
        o::obj_control[v::fly] = 1;
    }
    void TearDown() override {
        for (int key : {kKeyRight, kKeyLeft, kKeyUp, kKeyDown, kUiRight, kUiLeft, kPlaceKey, kShopKey})
            game.KeyUp(key);
        PlayerRoom::TearDown();
    }

    // The panels of every player joined so far, as the controller's room start makes them.
    static void MakePanels() {
        for (Value i = 0; i < global[g::playercount]; ++i) {
            Value panel = b::instance_create_depth(o::obj_control[v::x], o::obj_control[v::y], 0, o::obj_player_gui);
            global[g::gui][i] = panel;
            at(panel)[v::playernr] = i;
            at(panel)[v::pad] = global[g::playerpad][i];
        }
    }

    // Helicopters for players 0 .. count-1 (keyboard), 400 pixels apart, and their panels.
    static void Helicopters(int count, double x = 600, double y = 600) {
        for (int p = 0; p < count; ++p) Join(p, x + 400 * p, y, 2);
        MakePanels();
    }

    static Value Panel(int slot) { return global[g::gui][slot]; }
    static Value Var(const Value& id, VarId var) { return at(id)[var]; }

    // A part put into player `slot`'s inventory as a crate puts it.
    static void Give(int slot, int cat, int part) {
        s::qs_list_add(global[g::partslist][slot], global[g::trackpart][cat][part]);
        s::qs_list_add(global[g::cat_info][slot], cat);
        s::qs_list_add(global[g::part_info][slot], part);
    }

    // Holds `key` for `frames` steps.
    void Hold(int key, int frames) {
        game.KeyDown(key);
        game.Step(frames);
        game.KeyUp(key);
    }
    // Steps of panels with the shop open: until the shop's browsing is written, each such step
    // reaches it and stops there.
    void ShopSteps(int n) {
        for (int k = 0; k < n; ++k) {
            if (harness::Pending("scr_gui_shop_select")) {
                int open = 0;
                TSL_WITH(o::obj_player_gui) {
                    if (Value(target::self[v::shop]) == 1 && Value(target::self[v::inventory]) == 1) ++open;
                }
                for (int i = 0; i < open; ++i) {
                    game.ExpectError("not implemented: scr_gui_shop_select");
                    if (harness::Pending("scr_gui_shop_sell_buy")) game.ExpectError("not implemented: scr_gui_shop_sell_buy");
                }
            }
            game.Step(1);
        }
    }
    // Down for one step, then up for one.
    void Tap(int key) {
        Hold(key, 1);
        game.Step(1);
    }
};

// The same room drawn in a real window on the OpenGL device (skipped where no context can be
// made), the match in its build phase of a race party, the menu gone: for tests of the pictures
// the panels and pointers draw.
class WindowedPanelRoom : public PanelRoom {
protected:
    void SetUp() override {
        game.UseWindow(true);
        if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
        PanelRoom::SetUp();
        if (HasFatalFailure()) return;
        global[g::gameend] = 1;
        global[g::tankgame] = 0;
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
    }
};

}  // namespace shop_test
