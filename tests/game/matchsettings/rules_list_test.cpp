// The gameplay-rules screen's preset button and list with eight presets in "settings/": the
// button's open hover box and sound, the list opening with its scroll bar, the rows' places, the
// highlight moved by the menu keys over the rows and the empty place after them, a pick that loads
// its preset and closes the list, the rules kept on the pick every step offline, and an overlay
// that stops it all.
#include "rules_fixture.h"

namespace matchsettings_test {
namespace {

constexpr double kRows = 8;   // the four built-in presets and four of the player's

class RulesList : public RulesScreen {
protected:
    void SetUp() override {
        Open(4);
        if (HasFatalFailure()) return;
        ASSERT_EQ(N(Var(v::levelcount)), kRows);
        game.Step(6);
        Point(100, 1000);
    }
    // The list opened with a click on the button and its rows let out to their places; the
    // pointer then rests on the first place until row 0 is highlighted there, and goes away.
    void OpenList() {
        ClickAt(kButtonX + 140, kButtonY + 30);
        game.Step(16);
        Point(kButtonX + 140, 396);
        game.Step(1);
        Point(100, 1000);
    }
    // A menu key taken by the list, and the sixth of a second until it takes the next.
    void Key(GlobalId key) {
        Tap(game.Global(key).Int());
        game.Step(5);
    }
    void Down() { Key(g::kb_key_uidown); }
    void Up() { Key(g::kb_key_uiup); }
    double Highlight() const { return N(Var(v::dropdownselected)); }
    double RowY(int i) const { return N(Var(v::ycur)[i]); }
};

// The box is open: the pointer on an edge is outside. The hover sound plays when the button
// lights up, not while it stays lit.
TEST_F(RulesList, TheButtonHoversStrictlyInsideAndSoundsOnce) {
    struct Case {
        const char* what;
        double x, y;
        bool inside;
    };
    const Case cases[] = {
        {"left edge", 1160, 330, false},   {"just inside the left", 1161, 330, true},
        {"right edge", 1480, 330, false},  {"just inside the right", 1479, 330, true},
        {"top edge", 1300, 300, false},    {"just below the top", 1300, 301, true},
        {"bottom edge", 1300, 364, false}, {"just above the bottom", 1300, 363, true},
    };
    for (const Case& c : cases) {
        Point(100, 1000);
        ForgetSounds();
        Point(c.x, c.y);
        game.Step(2);
        EXPECT_EQ(N(Var(v::mselected)), c.inside ? 1 : 0) << c.what;
        EXPECT_EQ(N(Var(v::menubutcol)), c.inside ? kC_Green : kGreen) << c.what;
        EXPECT_EQ(Plays(kHoverSound), c.inside ? 1 : 0) << c.what;
        EXPECT_EQ(N(game.Global(g::submenu)[0]), -1) << c.what;
    }
    Point(100, 1000);
    ForgetSounds();
    Point(1300, 320);
    Point(1400, 340);
    Point(100, 1000);
    Point(1300, 320);
    EXPECT_EQ(Plays(kHoverSound), 2) << "once per time the button lights up";
}

TEST_F(RulesList, AClickOpensTheListWithOneScrollBarAndTheKeysMoveOverNinePlaces) {
    ForgetSounds();
    OpenList();
    EXPECT_EQ(N(game.Global(g::submenu)[0]), 1);
    EXPECT_EQ(N(Var(v::active)), 1);
    EXPECT_EQ(Plays(kListSound), 1);
    ASSERT_EQ(Count(o::obj_bar), 1);
    Value bar = First(o::obj_bar);
    EXPECT_EQ(N(Var(v::bar)), N(bar));
    EXPECT_EQ(N(game.Get(bar, v::x)), 1504);
    EXPECT_EQ(N(game.Get(bar, v::y)), 364);

    ASSERT_EQ(Highlight(), 0);
    for (int i = 0; i < kRows; ++i) EXPECT_EQ(RowY(i), 364 + 64 * i) << "row " << i << " at rest";
    EXPECT_EQ(N(game.Get(bar, v::percentage)), 0);

    std::vector<double> seen;
    for (int k = 0; k < 9; ++k) {
        Down();
        seen.push_back(Highlight());
    }
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 0}));
    Up();
    EXPECT_EQ(Highlight(), 8) << "up from row 0: the empty place after the last row";
    EXPECT_EQ(N(game.Get(bar, v::percentage)), 100);
    Up();
    ASSERT_EQ(Highlight(), 7);
    // Past place 4 the rows scroll: on place 7 they stand 3 higher than their resting places.
    for (int i = 0; i < kRows; ++i) EXPECT_EQ(RowY(i), 364 + 64 * (i - 3)) << "row " << i;
    EXPECT_EQ(N(game.Get(bar, v::percentage)), 87.5);

    // A second click on the open list's button makes no second list or bar.
    ClickAt(kButtonX + 140, kButtonY + 30);
    EXPECT_EQ(Count(o::obj_bar), 1);
    EXPECT_EQ(Plays(kListSound), 1);
}

// A pick of "Pro" by the keys: it loads the preset's own rules, closes the list and takes the
// scroll bar along; offline the rules are kept on it every step, the game's build time too in
// hot-seat play. The name goes to the other peers only (the peer tests see it arrive).
TEST_F(RulesList, PickingProLoadsItAndTheRulesFollowItEveryStep) {
    OpenList();
    int pro = RowOf("Pro");
    ASSERT_GE(pro, 0);
    ASSERT_EQ(Highlight(), 0);
    for (int k = 0; k < pro; ++k) Down();
    ASSERT_EQ(Highlight(), pro);
    Tap(13);
    EXPECT_EQ(N(Var(v::selected)), pro);
    EXPECT_EQ(Rules(), std::vector<double>(std::begin(kPro), std::end(kPro)));
    EXPECT_EQ(S(Var(v::customname)), "") << "the name call is not run here";
    EXPECT_EQ(N(Var(v::active)), 0);
    EXPECT_EQ(N(Var(v::closing)), 1);
    EXPECT_EQ(Count(o::obj_bar), 0);
    EXPECT_EQ(N(Var(v::bar)), -4);

    // The rows run home and the list closes; a step later they are folded behind the button.
    game.Step(16);
    EXPECT_EQ(N(game.Global(g::submenu)[0]), -1);
    EXPECT_EQ(N(Var(v::closing)), 0);
    for (int i = 0; i < kRows; ++i) EXPECT_EQ(RowY(i), kButtonY) << "row " << i;

    AsTest([] {
        global[g::gamerounds] = 99;
        global[g::startingpoints] = 1;
        global[g::maxbuildtime] = 1;
    });
    game.Step(1);
    EXPECT_EQ(N(game.Global(g::gamerounds)), 10);
    EXPECT_EQ(N(game.Global(g::startingpoints)), 100);
    EXPECT_EQ(N(game.Global(g::maxbuildtime)), 1) << "the game's build time follows only in hot-seat play";
    Value mode = game.Global(g::gamemode);
    AsTest([] { global[g::gamemode] = "hotseat"; });
    game.Step(1);
    EXPECT_EQ(N(game.Global(g::maxbuildtime)), 300);
    AsTest([&] { global[g::gamemode] = mode; });
}

// A pick after a hand edit hands the screen over again, as the clients' screens do when its name
// arrives: the edited input follows the picked rules, and the name dialog goes.
TEST_F(RulesList, APickAfterAHandEditLeavesNothingCustomised) {
    AsTest([] { s::__lf_obj_plus_btn_step_(o::obj_rounds_input.index); });
    game.Step(3);
    ASSERT_EQ(N(game.Global(g::gamerounds)), 13);
    ASSERT_EQ(Count(o::obj_save_settings), 1);
    OpenList();
    int pro = RowOf("Pro");
    for (int k = 0; k < pro; ++k) Down();
    Tap(13);
    game.Step(1);
    EXPECT_EQ(N(Of(o::obj_rounds_input, v::custom)), 0);
    EXPECT_EQ(N(Var(v::custom)), 0);
    EXPECT_EQ(N(game.Global(g::gamerounds)), 10);
    EXPECT_EQ(N(Of(o::obj_rounds_input, v::count)), 10);
    EXPECT_EQ(Count(o::obj_save_settings), 0);
}

// While an overlay greys the screens out, the screen's step does nothing: no hover, no list, no
// rules kept, no dialog made.
TEST_F(RulesList, AnOverlayStopsTheStep) {
    AsTest([&] {
        global[g::grayout] = screen;
        global[g::gamerounds] = 99;
        at(screen)[v::custom] = 1;
    });
    ForgetSounds();
    ClickAt(kButtonX + 140, kButtonY + 30);
    game.Step(5);
    EXPECT_EQ(N(Var(v::menubutcol)), kGreen);
    EXPECT_EQ(N(game.Global(g::submenu)[0]), -1);
    EXPECT_EQ(Plays(kHoverSound) + Plays(kListSound), 0);
    EXPECT_EQ(N(game.Global(g::gamerounds)), 99);
    EXPECT_EQ(Count(o::obj_save_settings), 0);

    AsTest([] { global[g::grayout] = -4; });
    game.Step(1);
    EXPECT_EQ(N(game.Global(g::gamerounds)), 12);
    EXPECT_EQ(Count(o::obj_save_settings), 1);
    EXPECT_EQ(N(Var(v::menubutcol)), kC_Green);
}

// Five presets fit the list: a scroll bar comes with the sixth, one per opening.
class RulesListLength : public RulesScreen, public ::testing::WithParamInterface<int> {};

TEST_P(RulesListLength, AScrollBarComesWithTheSixthPreset) {
    const int presets = 4 + GetParam();
    Open(GetParam());
    if (HasFatalFailure()) return;
    ASSERT_EQ(N(Var(v::levelcount)), presets);
    game.Step(6);
    ClickAt(kButtonX + 140, kButtonY + 30);
    game.Step(3);
    EXPECT_EQ(N(game.Global(g::submenu)[0]), 1);
    EXPECT_EQ(Count(o::obj_bar), presets > 5 ? 1 : 0) << presets << " presets";
}

INSTANTIATE_TEST_SUITE_P(FiveAndSix, RulesListLength, ::testing::Values(1, 2));

}  // namespace
}  // namespace matchsettings_test
