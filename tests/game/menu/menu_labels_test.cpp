// The menu's headers, labels, gaps and drawing slots on the packed game: their heights, how they
// move the layout cursor, what they register, and that the selection never lands on them.
#include "menu_fixture.h"

namespace menu_test {
namespace {

class MenuLabels : public ItemsGame {
protected:
    // Asks with the menu host as self, as the page is run elsewhere. The result leaves through the
    // captured local because the body returns nothing.
    Value Height() {
        Value h;
        AsHost([&] { h = s::cmn_menu_get_height(menu); });
        return h;
    }
    // The registered arguments of the item at a position of the calls array.
    Value Registered(int position) { return Value(Slot(menu, 0)[position]); }
    int Probe() { return game.ScriptIndex("test_draw_probe"); }
};

TEST_F(MenuLabels, HeightsAddUpAndTheSelectionSkipsEveryItem) {
    Open([&] {
        s::mc_header("options");
        s::mc_label("status");
        s::mc_gap(40);
    });
    EXPECT_EQ(Height(), Value(120 + 60 + 40));
    EXPECT_EQ(Select(), Value(-1)) << "a page of these items has nothing to select";

    Open([&] {
        s::mc_header("title", "sub");
        s::mc_header_image(424);
        s::mc_header_image_text(424, "caption");
        s::mc_label_ext("a long paragraph");
        s::mc_draw(Probe());
        s::mc_draw(Probe(), 25);
        s::mc_gap(-10);
        // The button's call answers false while the page registers, so a name is pushed only in a
        // trigger run that picks this button.
        if (s::mc_button("go")) fired.push_back("go");
    });
    // The terms stand in item order and come to 575. The slot given no height counts 0, and the
    // negative gap takes 10 away.
    EXPECT_EQ(Height(), Value(120 + 160 + 160 + 60 + 0 + 25 - 10 + 60)) << "a subtitle stays inside the header";
    EXPECT_EQ(Select(), Value(7)) << "the first selectable item is the button";
    AsHost([&] {
        EXPECT_EQ(s::cmn_menu_shift_select(menu, -1), Value(0)) << "nothing selectable above the button";
        for (int i = 0; i < 7; ++i) EXPECT_EQ(s::cmn_menu_can_select(menu, i), Value(0)) << i;
        EXPECT_EQ(s::cmn_menu_get_hash(menu, 0), Value("")) << "no hash";
        // Every item draws without an error.
        s::cmn_menu_draw_auto(menu);
    });
}

TEST_F(MenuLabels, LabelsRegisterTheirTextUpperCasedAndHeadersAsGiven) {
    // Calls are packed end to end, which gives the positions checked below. The first label fills
    // 0 to 3 with its two arguments, the second 4 to 7, the paragraph 8 to 10 with one argument,
    // and the header 11 to 14.
    Open([&] {
        s::mc_label("press start");
        s::mc_label("left", 0);
        s::mc_label_ext("wrapped text");
        s::mc_header("Keep Case");
    });
    // Each call: script, argument count, arguments.
    EXPECT_EQ(Registered(2), Value("PRESS START"));
    EXPECT_EQ(Registered(3), Value(1)) << "centred unless told";
    EXPECT_EQ(Registered(6), Value("LEFT"));
    EXPECT_EQ(Registered(7), Value(0));
    EXPECT_EQ(Registered(10), Value("WRAPPED TEXT"));
    EXPECT_EQ(Registered(13), Value("Keep Case"));
    EXPECT_TRUE(is_undefined(Registered(14))) << "the subtitle left out is registered undefined";
}

TEST_F(MenuLabels, TheDrawingSlotRunsOnlyInTheDrawPassAtTheCursor) {
    std::vector<double> seenY;
    int calls = 0;
    // The probe runs while its slot is being drawn, so the y it records is the cursor before the
    // slot adds its own height.
    DrawProbe() = [&] {
        ++calls;
        seenY.push_back(Value(global[g::g_cmn_menu_y]).Real());
        EXPECT_EQ(global[g::g_cmn_menu_x], Value(400));
    };
    Open([&] {
        s::mc_gap(40);
        s::mc_draw(Probe());
        s::mc_label_ext("one two three");
        s::mc_draw(Probe());
        s::mc_gap(-10);
        s::mc_gap(0);
        s::mc_draw(Probe(), 30);
        s::mc_draw(Probe());
        s::mc_draw(-5);
    });
    Tick();
    AsHost([&] {
        s::cmn_menu_get_height(menu);
        s::cmn_menu_input(menu, 400, 100);
    });
    EXPECT_EQ(calls, 0) << "registration, input and queries never draw";
    AsHost([&] { s::cmn_menu_draw(menu, 400, 100); });
    // Traced from y 100: the gap of 40 gives 140, where the first slot draws and moves nothing.
    // The paragraph gives 200 for the second. The gaps of -10 and 0 give 190 for the third, whose
    // height of 30 puts the fourth at 220.
    EXPECT_EQ(seenY, std::vector<double>({140, 200, 190, 220}))
        << "a slot without height moves nothing; a paragraph takes 60; a negative gap moves up";
    EXPECT_EQ(calls, 4) << "a number naming no script draws nothing";
}

}  // namespace
}  // namespace menu_test
