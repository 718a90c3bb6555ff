// The host's page for the next game after a multiplayer game, on a local game: a locked level is
// never started in place of the one shown.
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

class NextLevelPage : public TitleMenu {
protected:
    // The party page of a local game, then the next-level page as the summary's continue button
    // leaves it: on the level just played.
    void Open() {
        Start(true);
        Choose(1);
        Choose(1);
        game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(6));
        {
            Frame frame("test", nullptr, nullptr);
            Value host = Host();
            at(host)[v::darkbackground] = 1;
            at(host)[v::selectedlevel] = global[g::currentlevel];
            at(host)[v::lvlname] = global[g::mp_levelname][global[g::currentlevel]];
            at(host)[v::mr_current] = at(host)[v::mr_levelselect_endgame];
        }
        game.Step(1);
        ASSERT_TRUE(Shows(v::mr_levelselect_endgame));
    }
    int IndexOf(const std::string& kind) {
        std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == kind) return (int)i;
        return -1;
    }
};

TEST_F(NextLevelPage, StartOnALockedLevelSaysWhyAndStartsNothing) {
    Open();
    int unlocked = Value(game.Global(g::mp_level_locked)).Int();
    ASSERT_GT(Value(game.Global(g::mp_levelname)).Length(), unlocked) << "the built-in list holds a locked level";
    EXPECT_EQ(IndexOf("label"), -1) << "no word while the level can be raced";
    int scroller = IndexOf("free scroller");
    ASSERT_GE(scroller, 0);
    Select(scroller);
    for (int i = 0; i < unlocked; ++i) Press(kRight);
    ASSERT_EQ(Var(v::lvlname), Value("locked 1"));
    int label = IndexOf("label");
    ASSERT_GE(label, 0);
    EXPECT_EQ(Items()[label].Text(), "LOCKED LEVELS CANNOT BE PLAYED YET");

    Choose(IndexOf("free button"));
    game.Step(2);
    EXPECT_EQ(game.Global(g::room), Value(6)) << "the first level is not started in the locked one's place";
    ASSERT_TRUE(Shows(v::mr_levelselect_endgame));

    // Back on the last open level the start goes ahead.
    Select(scroller);
    Press(kLeft);
    EXPECT_EQ(Var(v::lvlname), Value(game.Global(g::mp_levelname)[unlocked - 1]));
    EXPECT_EQ(IndexOf("label"), -1);
    Choose(IndexOf("free button"));
    EXPECT_TRUE(game.StepToRoom(Value(game.Global(g::mplevel)[unlocked - 1]).Int(), 30));
}

}  // namespace
}  // namespace title_menu_test
