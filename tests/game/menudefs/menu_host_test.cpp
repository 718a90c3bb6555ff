// The menu host: its page records, one host at a time, the alarms that release its locks and
// blink, the sub-menu, and the replies of the pages' text dialogs.
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

// The first test checks these pairwise, so a page variable missing from this list is not covered
// by it.
const VarId kPages[] = {
    v::mr_multiplayer,   v::mr_singleplayer,      v::mr_resetsp,          v::mr_lan,
    v::mr_steam,         v::mr_options,           v::mr_party,            v::mr_levelselect,
    v::mr_gameplay_options, v::mr_gameplay_settings, v::mr_crate_settings, v::mr_shop_settings,
    v::mr_graphics_options, v::mr_sound_options,  v::mr_setupgame,       v::mr_names,
    v::mr_leveledit,     v::mr_savelevel,         v::mr_status_fail,      v::mr_switch_multiplayer,
    v::mr_switch_mp_error, v::mr_switch_select_user, v::mr_levelselect_endgame, v::mr_gamesum_sp,
    v::mr_gamesum_mp,    v::mr_gamesum_tank,      v::mr_loc,              v::mr_main,
    v::mr_quit,
};

class MenuHost : public TitleMenu {
protected:
    // Reads one of the host's alarm slots as it stands between steps. A positive value is the
    // number of steps left, and zero or less means the alarm is not running. The helper opens its
    // own Frame, so callers need none around it.
    Value Alarm(int n) {
        Frame frame("test", nullptr, nullptr);
        return at(Host())[v::alarm][n];
    }
};

TEST_F(MenuHost, EveryPageHasARecordOfItsOwnAndASecondHostReplacesTheFirst) {
    Start(true);
    std::vector<Value> records;
    for (VarId page : kPages) {
        Value record = Var(page);
        ASSERT_TRUE(is_array(record)) << page.id;
        // Each record is compared with the ones gathered before it, which covers each pair once.
        // Two page variables sharing one record would show each other's items.
        for (const Value& other : records) EXPECT_FALSE(Same(record, other)) << page.id;
        records.push_back(record);
    }
    // Both values are read before the second host is made, because Host() and Var() answer for the
    // new one afterwards.
    Value first = Host();
    Value mouse = Var(v::mm);
    {
        Frame frame("test", nullptr, nullptr);
        b::instance_create_layer(0, 0, "control", o::obj_menu);
    }
    // No step has run since the creation, so the old host must already be gone when the create
    // call returns, not a step later.
    EXPECT_EQ(Command_InstanceNumber(o::obj_menu.index), 1);
    EXPECT_NE(Host(), first);
    EXPECT_EQ(Var(v::mm), mouse) << "the menu pointer is reused";
    EXPECT_EQ(Command_InstanceNumber(o::obj_menu_mouse.index), 1);
    game.Step(1);
    EXPECT_TRUE(Shows(v::mr_main));
}

TEST_F(MenuHost, TheScrollLockAndTheBlink) {
    Start(true);
    Value speed = game.Global(g::room_speed);
    {
        Frame frame("test", nullptr, nullptr);
        at(Host())[v::canscroll] = 0;
    }
    game.Step(1);
    // The full value is still there because alarms count down before the step event runs. The
    // first countdown comes with the next step.
    EXPECT_EQ(Alarm(1), speed / 6) << "armed in the step, after the alarms";
    int steps = 1;
    // The limit of 100 turns a lock that is never released into a failed check below instead of an
    // endless loop.
    while (Var(v::canscroll) == Value(0) && steps < 100) {
        game.Step(1);
        ++steps;
    }
    // The extra step is the one that armed the alarm. At a room speed of 60, for example, the
    // alarm is set to 10 in step 1, counts down in steps 2 to 11 and releases the lock in step 11.
    EXPECT_EQ(steps, Value(speed / 6).Int() + 1);

    // The blink goes on by itself on the names page only.
    for (VarId page : {v::mr_names, v::mr_main}) {
        Value blink;
        {
            Frame frame("test", nullptr, nullptr);
            at(Host())[v::mr_current] = Var(page);
            // One step left makes the alarm fire in the very next step. The blink value is read
            // before that step, so the flip can be seen on both pages.
            at(Host())[v::alarm][2] = 1;
            blink = Var(v::blink);
        }
        game.Step(1);
        EXPECT_NE(Var(v::blink), blink) << page.id;
        Value again = Alarm(2);
        // On the names page the alarm event sets the slot again after that step's countdown, so
        // the whole half second is still left. On the main page the slot merely runs out, and the
        // check accepts 0 as well as a negative value.
        if (page.id == v::mr_names.id) EXPECT_EQ(again, speed / 2);
        else EXPECT_LE(again, Value(0)) << "not armed again";
    }
}

// A sub-menu takes the input; a page change made from it closes it in the same step.
TEST_F(MenuHost, ASubMenuTakesTheInputAndClosesWithAPageChange) {
    Start(true);
    {
        Frame frame("test", nullptr, nullptr);
        // A sub-menu opens from the host's own step, which places it at once; here it is placed
        // where that step puts it.
        at(Host())[v::mr_submenu] = s::cmn_menu_create(si::mdef_lan);
        at(Host())[v::mv_submenu_x] = 0;
        at(Host())[v::mv_submenu_y] = 0;
    }
    game.Step(1);
    // The zeros set above are gone after a single step, which shows that the host's step places an
    // open sub-menu again and does not rely on where it was created.
    EXPECT_EQ(Var(v::mv_submenu_x), Value(960));
    EXPECT_EQ(Var(v::mv_submenu_y), Value(240));
    // The key goes to the sub-menu's items and not to those of the page beneath. The one press
    // must both switch the page and clear mr_submenu, with no further step in between.
    Press(kBack);
    EXPECT_TRUE(Shows(v::mr_multiplayer)) << "the sub-menu's back item ran";
    EXPECT_TRUE(is_undefined(Var(v::mr_submenu)));
}

TEST_F(MenuHost, DialogRepliesFillOnlyTheirOwnRequest) {
    Start(true);
    // One row is one dialog: the host variable that holds the request id, the reply, and the place
    // where the text must land. The target is kept as a bare id because host variables and globals
    // have different id types; the flag global decides which type it is wrapped in when read back.
    struct Case {
        VarId request;
        bool confirm;
        std::string typed;
        bool global;
        int target;   // a variable of the host or a global
        Value expected;
    };
    const std::string long25 = "abcdefghijklmnopqrstuvwxy";
    // The rows probe the length limits: 18 characters for the setup name, 20 for the level name
    // and 30 for the upload name. A 17-character name passes whole, while 25, 21 and 31 characters
    // are cut to the limit. The description of 50 characters must arrive uncut.
    const Case cases[] = {
        {v::tempname, true, "seventeen chars!!", false, v::custom_setup_name.id, "seventeen chars!!"},
        {v::tempname, true, long25, false, v::custom_setup_name.id, "abcdefghijklmnopqr"},
        {v::templevelname, true, "twenty characters!!!x", true, g::switchlevelname.id, "twenty characters!!!"},
        {v::temp_upload_name, true, "thirty-one characters of name!!", true, g::modio_upload_name.id,
         "thirty-one characters of name!"},
        {v::temp_upload_desc, true, long25 + long25, true, g::modio_upload_desc.id, Value((long25 + long25).c_str())},
    };
    for (const Case& c : cases) {
        {
            Frame frame("test", nullptr, nullptr);
            // Every target is reset for each row, so text left by an earlier row cannot satisfy
            // the check.
            global[g::switchlevelname] = "";
            global[g::modio_upload_name] = "";
            global[g::modio_upload_desc] = "";
            at(Host())[v::custom_setup_name] = "custom";
            at(Host())[v::confirmedsavename] = 0;
        }
        // The answer is laid down before the dialog is opened, since the request made below is the
        // one that consumes it.
        game.AnswerDialog(c.confirm, c.typed);
        {
            Frame frame("test", nullptr, nullptr);
            // The id returned by the call is what ties the reply to its purpose: the host compares
            // the incoming id with its request variables to choose the target.
            at(Host())[c.request] = b::get_string_async("Name?", "");
        }
        game.Step(2);
        Value got = c.global ? game.Global(GlobalId{c.target}) : Var(VarId{c.target});
        EXPECT_EQ(got, c.expected) << c.typed;
        if (c.request.id == v::tempname.id) {
            EXPECT_EQ(Var(v::confirmedsavename), Value(1)) << c.typed;
        }
    }

    // A cancelled or empty reply, and a reply to a dialog the host did not open, change nothing.
    for (bool confirm : {false, true}) {
        // The first pass cancels although text was typed, and the second confirms with no text.
        // Each condition is thus tested alone.
        game.AnswerDialog(confirm, confirm ? "" : "typed");
        {
            Frame frame("test", nullptr, nullptr);
            at(Host())[v::tempname] = b::get_string_async("Name?", "");
            at(Host())[v::custom_setup_name] = "custom";
            at(Host())[v::confirmedsavename] = 0;
        }
        game.Step(2);
        EXPECT_EQ(Var(v::custom_setup_name), Value("custom"));
        EXPECT_EQ(Var(v::confirmedsavename), Value(0));
    }
    game.AnswerDialog(true, "someone else's");
    {
        Frame frame("test", nullptr, nullptr);
        at(Host())[v::tempname] = "";
        // The returned id is dropped, so the host has no record of this request. The setup name
        // still holds "custom" from the loop above, and any change to it would show.
        b::get_string_async("Name?", "");
    }
    game.Step(2);
    EXPECT_EQ(Var(v::custom_setup_name), Value("custom"));
}

}  // namespace
}  // namespace title_menu_test
