// The per-player HUD panel's state and step: what its creation sets, where it slides to, its
// timers, and when its step leaves it alone or ends it.
#include <cmath>

#include "panel_room.h"

namespace shop_test {
namespace {

class PanelSetup : public PanelRoom {
protected:
    // A step of the race phase; the controller's race round switch is not written yet.
    void RaceStep() {
        if (harness::Pending("scr_switch_rounds_and_turns_ffa_race"))
            game.ExpectError("not implemented: scr_switch_rounds_and_turns_ffa_race");
        game.Step(1);
    }
};

TEST_F(PanelSetup, CreationSetsTheStateOfTheInventoryBar) {
    Helicopters(1);
    Value panel = Panel(0);
    Value ww = b::display_get_gui_width(), wh = b::display_get_gui_height();
    Value guiX = ww / 2 - 480 * 0.5;
    struct Case {
        const char* name;
        VarId var;
        Value expected;
    };
    const Case cases[] = {
        {"race", v::race, 0},        {"build", v::build, 1},
        {"inventory", v::inventory, 1}, {"shop", v::shop, 0},
        {"playernr", v::playernr, 0}, {"pad", v::pad, kKeyboard},
        {"partchosen", v::partchosen, 0}, {"canselect", v::canselect, 1},
        {"caninvselect", v::caninvselect, 0}, {"scrolldir", v::scrolldir, 1},
        {"scrollswitch", v::scrollswitch, 1}, {"sw", v::sw, 480},
        {"ww", v::ww, ww},           {"wh", v::wh, wh},
        {"gui_x", v::gui_x, guiX},   {"ypos", v::ypos, wh - 124},
        {"yposshop", v::yposshop, wh - 192}, {"my_x", v::my_x, guiX},
        {"my_y", v::my_y, wh - 124}, {"x", v::x, guiX},
        {"y", v::y, wh - 124},       {"nameset", v::nameset, 0},
        {"slotcount", v::slotcount, 4}, {"cat", v::cat, 99},
        {"part", v::part, 99},       {"rot", v::rot, 0},
        {"flip (mended: the placer reads it)", v::flip, -1},
        {"placer", v::placer, -4},   {"partcount", v::partcount, 0},
        {"placepart", v::placepart, -4}, {"selected", v::selected, 0},
        {"curpart", v::curpart, 99}, {"next", v::next, 1},
        {"img", v::img, 0},          {"imgl", v::imgl, 0},
        {"shelf", v::shelf, 0},      {"selling", v::selling, 1},
        {"buying", v::buying, 0},    {"shopselecting", v::shopselecting, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Var(panel, c.var), c.expected) << c.name;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Value(at(panel)[v::invslotx][i]), guiX + 156 + 72 * i) << i;
        EXPECT_EQ(Value(at(panel)[v::invsloty][i]), wh - 124 + 52) << i;
        EXPECT_EQ(Value(at(panel)[v::shopslotx][i]), guiX + 156 + 72 * i) << i;
        EXPECT_EQ(Value(at(panel)[v::shopsloty][i]), wh - 124 + 124) << i;
    }
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Value(at(panel)[v::ammospr][k]), Value(440 + k));
    EXPECT_EQ(Value(at(panel)[v::alarm][1]), Value(3));
    EXPECT_EQ(Value(at(panel)[v::alarm][4]), Value(5));
    // Row 5 starts with 528, row 7 is 416 three times.
    EXPECT_EQ(Value(at(panel)[v::cat_spr][5][0]), Value(528));
    EXPECT_EQ(Value(at(panel)[v::cat_spr][5][1]), Value(523));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Value(at(panel)[v::cat_spr][7][k]), Value(416));
    EXPECT_EQ(Value(at(panel)[v::cat_spr][9][2]), Value(527));
    EXPECT_EQ(Value(at(panel)[v::trackpart_build][1][2]), Value(o::obj_ramp_3x3.index));
    EXPECT_EQ(Value(at(panel)[v::trackpart_build][3][7]), Value(o::obj_speedcam.index));
    // The part names the panel writes, in the language of the moment (English here).
    EXPECT_EQ(global[g::partinfo][7][0], Value(""));
    EXPECT_EQ(global[g::partinfo][8][0], Value(""));
    EXPECT_EQ(global[g::partinfo][6][0], Value("elevator"));
    EXPECT_EQ(global[g::partinfo][9][0], Value("concrete monkey"));
    EXPECT_EQ(global[g::partinfo][0][7], Value("ice platform"));
}

// Three panels stand in start order, not in player order; each starts where player 0's belongs
// and slides there, closing in from the left and resting 0 to 2 pixels past its place.
TEST_F(PanelSetup, ThreePanelsStandInStartOrder) {
    for (int p = 0; p < 3; ++p) Join(p, 600 + 400 * p, 600, 2);
    global[g::startposition][0] = 0;
    global[g::startposition][1] = 2;
    global[g::startposition][2] = 1;
    MakePanels();
    Value guiX = b::display_get_gui_width() / 2 - 720;
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(Var(Panel(p), v::gui_x), guiX);
        EXPECT_EQ(Var(Panel(p), v::x), guiX) << "made where player 0's panel belongs";
    }
    game.Step(60);
    const int order[] = {0, 2, 1};
    for (int p = 0; p < 3; ++p) {
        double place = Value(guiX + 480 * order[p]).Real();
        double x = Var(Panel(p), v::x).Real();
        EXPECT_GE(x, place) << p;
        EXPECT_LE(x, place + 2) << p;
        EXPECT_EQ(Var(Panel(p), v::my_x), Value(place)) << p;
        // The slots follow the panel.
        EXPECT_EQ(Value(at(Panel(p))[v::invslotx][1]), Value(x + 170 + 72)) << p;
    }
}

TEST_F(PanelSetup, HorizontalSlide) {
    Helicopters(1);
    Value panel = Panel(0);
    double place = Var(panel, v::my_x).Real();
    // 480 pixels left: a quarter of the even distance a step, then 2 a step, ending just past it.
    at(panel)[v::x] = place - 480;
    std::vector<double> moves;
    for (int k = 0; k < 40; ++k) {
        double before = Var(panel, v::x).Real();
        game.Step(1);
        moves.push_back(Var(panel, v::x).Real() - before);
    }
    EXPECT_EQ(moves[0], 120);
    EXPECT_EQ(moves[1], 90);
    EXPECT_EQ(moves[2], 67.5);
    EXPECT_EQ(moves[3], 50.5);   // 202.5 cut to 202
    double rest = Var(panel, v::x).Real() - place;
    EXPECT_GE(rest, 0);
    EXPECT_LE(rest, 2);
    EXPECT_EQ(moves.back(), 0) << "at rest";

    // 5 pixels right of the place does not move; 20 right closes to less than 8.
    at(panel)[v::x] = place + 5;
    game.Step(3);
    EXPECT_EQ(Var(panel, v::x), Value(place + 5));
    at(panel)[v::x] = place + 20;
    game.Step(1);
    EXPECT_EQ(Var(panel, v::x), Value(place + 20 - 5 - 2));
    game.Step(5);
    EXPECT_EQ(Var(panel, v::x), Value(place + 6)) << "13, 8, then 6: less than 8 right stops";
}

// In the race the panel goes down to `ypos` and its shop state is reset; the vertical slide
// always ends on the target.
TEST_F(PanelSetup, RaceResetsTheShopAndSlidesDown) {
    Helicopters(1);
    Value panel = Panel(0);
    o::obj_control[v::build] = 0;
    o::obj_control[v::race] = 1;
    Value ypos = Var(panel, v::ypos);
    auto p = at(panel);
    p[v::shop] = 1;
    p[v::buying] = 1;
    p[v::selling] = 0;
    p[v::cat] = 2;
    p[v::part] = 3;
    p[v::partchosen] = 1;
    p[v::y] = ypos - 6;
    std::vector<Value> ys;
    for (int k = 0; k < 4; ++k) {
        RaceStep();
        ys.push_back(Var(panel, v::y));
    }
    EXPECT_EQ(ys, (std::vector<Value>{ypos - 4, ypos - 2, ypos, ypos}));
    EXPECT_EQ(Var(panel, v::shop), Value(0));
    EXPECT_EQ(Var(panel, v::buying), Value(0));
    EXPECT_EQ(Var(panel, v::selling), Value(1));
    EXPECT_EQ(Var(panel, v::cat), Value(99));
    EXPECT_EQ(Var(panel, v::part), Value(99));
    EXPECT_EQ(Var(panel, v::partchosen), Value(0));
    // Below its place it jumps there at once.
    p[v::y] = ypos + 50;
    RaceStep();
    EXPECT_EQ(Var(panel, v::y), ypos);
}

// The shop screen's slide goes up to `yposshop`, a quarter of the distance a step.
TEST_F(PanelSetup, ShopScreenSlidesUp) {
    Helicopters(1);
    Value panel = Panel(0);
    at(panel)[v::shop] = 1;
    Value ypos = Var(panel, v::ypos), top = Var(panel, v::yposshop);
    ShopSteps(1);
    EXPECT_EQ(Var(panel, v::my_y), top);
    EXPECT_EQ(Var(panel, v::y), ypos - 17) << "68 pixels: a quarter";
    ShopSteps(30);
    EXPECT_EQ(Var(panel, v::y), top);
}

TEST_F(PanelSetup, TimersUnlockTheBarAndTurnTheAnimation) {
    Helicopters(1);
    Value panel = Panel(0);
    std::vector<double> img, imgl;
    std::vector<double> caninv;
    for (int k = 0; k < 60; ++k) {
        game.Step(1);
        img.push_back(Var(panel, v::img).Real());
        imgl.push_back(Var(panel, v::imgl).Real());
        caninv.push_back(Var(panel, v::caninvselect).Real());
    }
    // A tenth of a second: three steps.
    EXPECT_EQ(caninv[1], 0);
    EXPECT_EQ(caninv[2], 1);
    // One value a sixth of a second (5 steps): img 0, 1, 2, 0, ...; imgl 0 to 8, then 0.
    for (int k = 0; k < 60; ++k) {
        int turns = (k + 1) / 5;
        EXPECT_EQ(img[k], turns % 3) << k;
        EXPECT_EQ(imgl[k], turns % 9) << k;
    }
}

// Away from the match's room every panel ends in its first step; while paused nothing moves and no
// input is read; a ready player, or one choosing a start, gets no inventory handling.
TEST_F(PanelSetup, WhenTheStepLeavesThePanelAlone) {
    Helicopters(2);
    Value a = Panel(0), c = Panel(1);
    at(a)[v::x] = 0;
    global[g::pause] = 1;
    game.KeyDown(kUiRight);
    game.Step(2);
    game.KeyUp(kUiRight);
    EXPECT_EQ(Var(a, v::x), Value(0)) << "paused: no slide";
    EXPECT_EQ(Var(a, v::selected), Value(0)) << "paused: no input";
    global[g::pause] = 0;
    game.Step(1);

    at(global[g::player][0])[v::iamready] = 1;
    at(global[g::player][1])[v::startselecter] = 1;
    game.KeyDown(kUiRight);
    game.Step(1);
    game.KeyUp(kUiRight);
    EXPECT_EQ(Var(a, v::inventory), Value(0));
    EXPECT_EQ(Var(c, v::inventory), Value(0));
    EXPECT_EQ(Var(a, v::selected), Value(0));
    EXPECT_TRUE(sends->Of(si::__lf_scr_gui_inv_select_3).empty());

    // No player instance: no inventory either.
    global[g::player][1] = -4;
    at(global[g::player][0])[v::iamready] = 0;
    game.Step(1);
    EXPECT_EQ(Var(a, v::inventory), Value(1));
    EXPECT_EQ(Var(c, v::inventory), Value(0));

    global[g::gameroom] = 8;
    game.Step(1);
    EXPECT_FALSE(Exists(a));
    EXPECT_FALSE(Exists(c));
}

}  // namespace
}  // namespace shop_test
