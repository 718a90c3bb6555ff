// The gameplay-rules screen on the packed game: its set-up (the Starter rules, the column of
// inputs, the Back button, the hand-over), leaving it by Back as a player does, and what its
// Destroy event takes along.
#include "rules_fixture.h"

namespace matchsettings_test {
namespace {

class RulesSetUp : public RulesScreen {};

TEST_F(RulesSetUp, MadeItAppliesTheStarterRulesPlacesItsColumnAndHandsOver) {
    StartOnTitle();
    if (HasFatalFailure()) return;
    CloseMenu();
    // Other rules in force before the screen opens.
    AsTest([] {
        for (GlobalId rule : kRules) global[rule] = 7;
    });
    MakeScreen();
    EXPECT_EQ(Rules(), std::vector<double>(std::begin(kStarter), std::end(kStarter)));
    EXPECT_EQ(N(game.Global(g::speedrunmode)), -1);
    EXPECT_EQ(N(game.Global(g::skiptut)), -1);
    EXPECT_EQ(N(game.Global(g::tutorialadvisor)), 1);
    EXPECT_EQ(N(Var(v::levelcount)), 4);
    EXPECT_EQ(RowOf("Starter"), Var(v::selected).Int());

    const VarId ids[11] = {v::ri, v::rti, v::bti, v::mbti, v::fi, v::rd, v::ki, v::sp, v::cp, v::ia, v::si};
    Value column = Var(v::button);
    ASSERT_EQ(column.Length(), 11);
    for (int k = 0; k < 11; ++k) {
        Value input = column[k];
        EXPECT_EQ(N(Var(ids[k])), N(input)) << k;
        EXPECT_EQ(N(game.Get(input, v::object_index)), kColumn[k].index) << k;
        EXPECT_EQ(N(game.Get(input, v::x)), kColumnX) << k;
        EXPECT_EQ(N(game.Get(input, v::y)), 300 + 32 * k) << k;
        EXPECT_EQ(N(game.Get(input, v::creator)), -4) << k << ": not handed over yet";
    }
    Value back = Var(v::back);
    EXPECT_EQ(N(game.Get(back, v::object_index)), o::obj_back_input.index);
    EXPECT_EQ(N(game.Get(back, v::x)), 960);
    EXPECT_EQ(N(game.Get(back, v::y)), 920);
    EXPECT_EQ(N(game.Get(back, v::creator)), N(screen));
    EXPECT_EQ(N(game.Get(back, v::curmenu)), 0);
    EXPECT_EQ(N(game.Get(back, v::buttoncount)), 4);
    EXPECT_EQ(N(game.Get(back, v::selected)), 0);
    EXPECT_EQ(Alarm(screen, 0), 5);

    // Marks made before the hand-over go with it.
    AsTest([&] {
        at(column[0])[v::custom] = 1;
        at(screen)[v::custom] = 1;
    });
    game.Step(4);
    EXPECT_EQ(N(game.Get(column[0], v::creator)), -4);
    game.Step(1);
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(N(game.Get(column[k], v::creator)), N(screen)) << k;
        EXPECT_EQ(N(game.Get(column[k], v::custom)), 0) << k;
        EXPECT_EQ(N(game.Get(column[k], v::pad)), -1) << k;
    }
    EXPECT_EQ(N(Var(v::custom)), 0);

    // Run again with the column standing: nothing new, the same ids, the hand-over armed again.
    AsScreen([](Inst&) { s::scr_init_gamesettings_menu(960, 300); });
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(Count(kColumn[k]), 1) << k;
        EXPECT_EQ(N(Var(v::button)[k]), N(column[k])) << k;
    }
    EXPECT_EQ(Alarm(screen, 0), 5);
}

// The walk a player takes: the title's options, the gameplay page, the screen (made there by the
// test, as no page makes it), its Back button, and back out to the title with the menu's keys.
TEST_F(RulesSetUp, BackFromTheScreenShowsTheGameplayOptionsAndTheWalkBackOut) {
    StartOnTitle();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Shows(v::mr_main));
    for (const char* item : {"options", "gameplay"}) {
        int index = ItemIndex("button", item);
        ASSERT_GE(index, 0) << item;
        ChooseByKeys(index);
    }
    ASSERT_TRUE(Shows(v::mr_gameplay_options));
    CloseMenu();
    MakeScreen();
    // The Back button arms its pointer a second after it is made.
    game.Step(31);
    // On the Back label in the bottom right corner.
    ClickAt(1840, 1025);
    EXPECT_FALSE(Exists(screen));
    ASSERT_EQ(Count(o::obj_menu), 1) << "Back brings the menu host back";
    EXPECT_TRUE(Shows(v::mr_gameplay_options));
    for (ObjectId gone : kColumn) EXPECT_EQ(Count(gone), 0) << gone.index;
    EXPECT_EQ(Count(o::obj_back_input), 0);

    game.Step(5);
    Press(kBack);
    EXPECT_TRUE(Shows(v::mr_options));
    Press(kBack);
    EXPECT_TRUE(Shows(v::mr_main));
}

// The quit key backs out as the button does; the Destroy event takes what the screen placed and
// what stands in its place: inputs, their buttons, Back, the dialog, the crate and speed-run inputs
// a host may have added, the open list's scroll bar, and the list's open mark.
TEST_F(RulesSetUp, LeavingTakesEverythingItPlacedAlong) {
    Open(4);
    if (HasFatalFailure()) return;
    AsTest([&] {
        b::instance_create_layer(400, 800, "instances", o::obj_crate_input);
        b::instance_create_layer(400, 850, "instances", o::obj_speedrun_input);
        at(First(o::obj_crate_input))[v::creator] = screen;
    });
    game.Step(21);
    ASSERT_GT(Count(o::obj_plus_btn), 0);
    ASSERT_GT(Count(o::obj_true_false_btn), 0);
    // A hand edit brings the dialog; the list opens with its scroll bar.
    AsTest([] { s::__lf_obj_plus_btn_step_(o::obj_rounds_input.index); });
    game.Step(2);
    ASSERT_EQ(Count(o::obj_save_settings), 1);
    ClickAt(kButtonX + 100, kButtonY + 30);
    ASSERT_EQ(Count(o::obj_bar), 1);
    ASSERT_EQ(N(game.Global(g::submenu)[0]), 1);
    AsTest([] { global[g::typing] = 1; });

    game.KeyTap(game.Global(g::kb_key_quit).Int());
    game.Step(1);
    EXPECT_FALSE(Exists(screen));
    for (ObjectId gone : kColumn) EXPECT_EQ(Count(gone), 0) << gone.index;
    for (ObjectId gone : {o::obj_crate_input, o::obj_speedrun_input, o::obj_plus_btn, o::obj_min_btn,
                          o::obj_true_false_btn, o::obj_back_input, o::obj_save_settings, o::obj_bar})
        EXPECT_EQ(Count(gone), 0) << gone.index;
    EXPECT_EQ(N(game.Global(g::submenu)[0]), -1);
    EXPECT_EQ(N(game.Global(g::typing)), 0) << "the dialog's going frees the players' controls";
    EXPECT_TRUE(Shows(v::mr_gameplay_options));

    // A screen made again starts with its list closed.
    MakeScreen();
    game.Step(20);
    EXPECT_EQ(N(Var(v::active)), 0);
    EXPECT_EQ(N(Var(v::ycur)[0]), kButtonY);
}

}  // namespace
}  // namespace matchsettings_test
