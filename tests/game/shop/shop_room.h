// What the shop tests share: the players' empty room made the match's room, in its build phase,
// players in their helicopters with their HUD panels (whose step runs the open shop), and shelves
// the test fills.
#pragma once
#include <string>
#include <vector>

#include "game/players/player_room.h"
#include "harness/call_recorder.h"

namespace shop_test {

using namespace tsl;
using players_test::SentCall;

// The keyboard layout's default keys of the shop.
constexpr int kConfirm = 69, kSwitch = 9, kInOut = 13, kRight = 39, kLeft = 37, kUp = 38, kDown = 40;
constexpr int kPad = 0;   // a gamepad slot with nothing attached: a player on it reads no input

class ShopRoom : public players_test::PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        if (HasFatalFailure()) return;
        global[g::gameroom] = 7;
        o::obj_control[v::build] = 1;
        o::obj_control[v::race] = 0;
        o::obj_control[v::fly] = 1;
        global[g::gamemode] = "farfaraway";
        Shelves();
    }
    void TearDown() override {
        for (int key : {kConfirm, kSwitch, kInOut, kRight, kLeft, kUp, kDown}) game.KeyUp(key);
        PlayerRoom::TearDown();
    }

    // The HUD panel of player `slot`, as the controller's room start makes it: its own set-up
    // leaves it in sell mode, at shelf 0 and place 0, the cursor free.
    static Value Panel(int slot) {
        Value hud = b::instance_create_depth(o::obj_control[v::x], o::obj_control[v::y], 0, o::obj_player_gui);
        global[g::gui][slot] = hud;
        at(hud)[v::playernr] = slot;
        at(hud)[v::pad] = global[g::playerpad][slot];
        return hud;
    }

    // A player in the helicopter with a panel, an empty inventory and `points`.
    Value Player(int slot, double points, int device = players_test::kKeyboard) {
        Value heli = Join(slot, 600 + 400 * slot, 600, 2, device);
        Panel(slot);
        for (GlobalId list : {g::partslist, g::cat_info, g::part_info}) s::qs_list_clear(global[list][slot]);
        global[g::points][slot] = points;
        return heli;
    }

    // Three shelves: shelf 0 holds three items (the place after them is empty), shelves 1 and 2
    // one each.
    static void Shelves() {
        global[g::shelfcount] = 3;
        for (int h = 0; h < 3; ++h)
            for (GlobalId list : {g::shelfcatlist, g::shelfpartlist, g::shelfpartcountlist}) {
                if (!s::qs_exists(global[list][h], 2)) global[list][h] = s::qs_list_create();
                s::qs_list_clear(global[list][h]);
            }
        Stock(0, 0, 1, 2, 3);   // ramp 3x3, value 25
        Stock(0, 1, 0, 2, 1);   // platform 3x1, value 25
        Stock(0, 2, 2, 5, 4);   // cloud, value 25
        Stock(1, 0, 1, 0, 2);   // ramp 3x1, value 20
        Stock(2, 0, 1, 3, 2);   // ramp 6x2, value 30
    }
    static void Stock(int shelf, int place, int cat, int part, double units) {
        s::qs_list_set(global[g::shelfcatlist][shelf], place, cat);
        s::qs_list_set(global[g::shelfpartlist][shelf], place, part);
        s::qs_list_set(global[g::shelfpartcountlist][shelf], place, units);
    }
    static Value Units(int shelf, int place) { return s::qs_list_find_value(global[g::shelfpartcountlist][shelf], place); }

    // A part put into player `slot`'s inventory as a crate puts it.
    static void Give(int slot, int cat, int part) {
        s::qs_list_add(global[g::partslist][slot], global[g::trackpart][cat][part]);
        s::qs_list_add(global[g::cat_info][slot], cat);
        s::qs_list_add(global[g::part_info][slot], part);
    }
    // Player `slot`'s inventory as (category, part) pairs, with the parts' objects checked.
    static std::vector<std::pair<int, int>> Held(int slot) {
        std::vector<std::pair<int, int>> out;
        Value parts = global[g::partslist][slot], cats = global[g::cat_info][slot], numbers = global[g::part_info][slot];
        int size = s::qs_list_size(parts).Int();
        EXPECT_EQ(s::qs_list_size(cats), Value(size));
        EXPECT_EQ(s::qs_list_size(numbers), Value(size));
        for (int i = 0; i < size; ++i) {
            Value c = s::qs_list_find_value(cats, i), p = s::qs_list_find_value(numbers, i);
            EXPECT_EQ(s::qs_list_find_value(parts, i), Value(global[g::trackpart][c][p])) << "slot " << i;
            out.push_back({c.Int(), p.Int()});
        }
        return out;
    }

    // The shop opened for player `slot` on the player and the panel.
    static void Open(int slot) {
        at(global[g::gui][slot])[v::shop] = 1;
        at(global[g::player][slot])[v::shop] = 1;
    }

    static auto Hud(int slot) { return at(global[g::gui][slot]); }

    // The shop's calls sent since the spy started, by body.
    std::vector<int> ShopBodies() const {
        std::vector<int> out;
        for (int body : sends->Bodies())
            for (int mine : {559, 563, 564, 565, 566, 586})
                if (body == mine) out.push_back(body);
        return out;
    }

    void Frames(int n) { game.Step(n); }
    // A key pressed for one frame and let go in the next.
    void Tap(int key) {
        game.KeyDown(key);
        Frames(1);
        game.KeyUp(key);
        Frames(1);
    }
};

}  // namespace shop_test
