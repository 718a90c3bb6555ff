// What the placer tests share: the players' empty room (3840 x 2160, floored at y 1200) in the
// build phase, a player's HUD holding a part as the shop leaves it, the inventory filled as the
// crates fill it, and the HUD's own step in every frame (a new HUD's placer made at once).
#pragma once
#include "game/players/player_room.h"
#include "build/placer_tables.h"
#include "game/build/shop_hud.h"
#include "harness/call_recorder.h"

namespace build_test {

using namespace tsl;
using players_test::SentCall;

// The HUD's own step makes the placer and reads the place action in every frame; the tests' step
// (placer_room.cpp) makes a new HUD's placer at once.
RValue& tsl_Script_test_hud_step(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv);

class PlacerRoom : public players_test::PlayerRoom {
protected:
    void SetUp() override {
        game.AddScript("test_hud_step", &tsl_Script_test_hud_step);
        PlayerRoom::SetUp();
        hudStep = game.ScriptIndex("test_hud_step");
        o::obj_control[v::build] = 1;
        o::obj_control[v::fly] = 1;
        // The HUD panels end themselves outside the match's room.
        global[g::gameroom] = 7;
    }

    // The HUD of player `slot`, as the shop leaves it: the plain build table, no placer, the
    // inventory open and nothing chosen yet.
    static Value MakeHud(int slot) {
        Value hud = ShopHud(slot, global[g::playerpad][slot]);
        global[g::gui][slot] = hud;
        auto h = at(hud);
        struct Row {
            int cat, part;
            ObjectId object;
        };
        for (Row r : {Row{0, 6, o::obj_hedge_down_place}, Row{1, 0, o::obj_ramp_3x1}, Row{1, 1, o::obj_ramp_3x2},
                      Row{1, 2, o::obj_ramp_3x3}, Row{1, 3, o::obj_ramp_6x2}, Row{1, 4, o::obj_ramp_6x4},
                      Row{1, 5, o::obj_ramp_6x6}, Row{1, 6, o::obj_bowl_7x7}, Row{1, 7, o::obj_apple},
                      Row{1, 8, o::obj_pieslice}, Row{2, 12, o::obj_hammer}, Row{3, 7, o::obj_speedcam}})
            h[v::trackpart_build][r.cat][r.part] = r.object.index;
        return hud;
    }

    // A part put into player `slot`'s inventory as a crate puts it.
    static void Give(int slot, int cat, int part) {
        s::qs_list_add(global[g::partslist][slot], global[g::trackpart][cat][part]);
        s::qs_list_add(global[g::cat_info][slot], cat);
        s::qs_list_add(global[g::part_info][slot], part);
        at(global[g::gui][slot])[v::partcount] = s::qs_list_size(global[g::partslist][slot]);
    }

    // The HUD takes the inventory entry at `selected` in hand.
    static void Choose(const Value& hud, int selected) {
        auto h = at(hud);
        Value n = h[v::playernr];
        h[v::selected] = selected;
        h[v::cat] = s::qs_list_find_value(global[g::cat_info][n], selected);
        h[v::part] = s::qs_list_find_value(global[g::part_info][n], selected);
        h[v::curpart] = s::qs_list_find_value(global[g::partslist][n], selected);
        h[v::partchosen] = 1;
    }

    // The placers of HUDs that have none, made now.
    void HudStep() { CallScriptIndex(hudStep); }
    int hudStep = -1;

    // Frames, each followed by the tests' step.
    void Frames(int n) {
        for (int k = 0; k < n; ++k) {
            game.Step(1);
            HudStep();
        }
    }

    // A helicopter of player `slot` at (x, y), its HUD holding the part given as its only slot.
    Value Ready(int slot, double x, double y, int cat, int part) {
        Value heli = Join(slot, x, y, 2);
        Value hud = MakeHud(slot);
        Give(slot, cat, part);
        Choose(hud, 0);
        HudStep();
        return heli;
    }

    static Value PlacerOf(const Value& hud) { return at(hud)[v::placer]; }

    // Moves a helicopter to (x, y): its body when it has one, else its position.
    static void Hover(const Value& heli, double x, double y) {
        auto h = at(heli);
        CInstance* inst = Instance_FindById(IndexOf(heli));
        if (inst && inst->physicsObject) {
            h[v::phy_position_x] = x;
            h[v::phy_position_y] = y;
            h[v::phy_speed_x] = 0;
            h[v::phy_speed_y] = 0;
        }
        h[v::x] = x;
        h[v::y] = y;
    }
};

}  // namespace build_test
