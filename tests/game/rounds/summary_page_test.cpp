// The multiplayer and tank summary pages offline: "Main menu", or Escape from whichever item is
// selected, goes back to the menu room with fresh controllers and no remote call.
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class SummaryPage : public TitleMenu {};

TEST_F(SummaryPage, MainMenuOrEscapeOfflineRestartsTheGame) {
    struct Case {
        const char* what;
        ObjectId screen;
        // Names the variable whose value becomes the host's current page, so each screen is paired
        // with its own page.
        VarId page;
        bool escape;
    } cases[] = {{"race: Main menu", o::obj_game_summary, v::mr_gamesum_mp, false},
                 {"race: Escape", o::obj_game_summary, v::mr_gamesum_mp, true},
                 {"tank: Main menu", o::obj_game_summary_tankgame, v::mr_gamesum_tank, false},
                 {"tank: Escape", o::obj_game_summary_tankgame, v::mr_gamesum_tank, true}};
    Start(true);
    // All four cases run in one game started once, so each pass begins in the room the previous
    // restart left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value oldControl, oldNet;
        {
            Frame frame("test", nullptr, nullptr);
            global[g::keycount] = 0;
            global[g::g_rpc_net_is_active] = 0;
            Value summary = b::instance_create_layer(0, 0, "instances", c.screen);
            at(summary)[v::wehaveawinner] = 0;
            oldControl = b::instance_find(o::obj_control, 0);
            at(oldControl)[v::screennum] = 77;   // a mark the new controller does not have
            // Kept outside the block because the check after the restart compares against it.
            oldNet = b::instance_find(o::obj_net_control, 0);
            at(Host())[v::mr_current] = Var(c.page);
        }
        game.MouseMove(2, 2);
        game.Step(2);
        std::vector<Item> items = Items();
        int mainMenu = -1;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].Text() == "Main menu") mainMenu = (int)i;
        // Stops before Choose could get -1, and in the Escape cases shows that the page was up
        // before the key press.
        ASSERT_GE(mainMenu, 0);
        if (c.escape) Press(kBack);
        else Choose(mainMenu);
        game.Step(2);
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(global[g::room], Value(1));
        ASSERT_EQ(Value(b::instance_number(o::obj_control)), Value(1));
        // A surviving controller would still read 77. The count of one just above means no second
        // controller can answer this read.
        EXPECT_EQ(o::obj_control[v::screennum], Value(0));
        ASSERT_EQ(Value(b::instance_number(o::obj_net_control)), Value(1));
        // The count alone would also pass if the old net controller had stayed, so the instance
        // itself must differ.
        EXPECT_NE(Value(b::instance_find(o::obj_net_control, 0)), oldNet);
        EXPECT_EQ(global[g::g_rpc_net_is_active], Value(0));
        EXPECT_EQ(Value(b::instance_number(o::obj_menu)), Value(1)) << "the menu room shows the menu again";
        EXPECT_FALSE(Value(b::instance_exists(c.screen))) << "the result screen went with its room";
    }
}

}  // namespace
}  // namespace title_menu_test
