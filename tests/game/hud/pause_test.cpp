// The pause of a local race as a player meets it: Escape opens the pause page over a standing race
// clock, "continue" lets the race go on with the paused time left out, and leaving takes the player
// back to the title; and where the quit key opens nothing or pauses nothing.
#include "game/players/player_room.h"

namespace hud_test {
namespace {

using namespace tsl;

constexpr int kRoom = 7;
constexpr int kEscape = 27, kEnter = 13, kUp = 38, kDown = 40;
constexpr int kContinue = 1, kLeave = 2;   // the page's items after its header

class Pause : public players_test::PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(Value(global[g::kb_key_quit]), Value(kEscape));
        global[g::gameroom] = kRoom;
        global[g::gamemode] = "farfaraway";
        // The round switching leaves a match marked over alone; the controller's interface drawing
        // is not under test.
        global[g::gameend] = 1;
        o::obj_control[v::visible] = 0;
        o::obj_control[v::race] = 1;
        o::obj_control[v::build] = 0;
        Join(0, 600, 1100, 1);
        global[g::racestart][0] = 0;
        global[g::pause] = 0;
        global[g::playerpause] = 0;
        global[g::pausetime] = 0;
        global[g::pausetimeset] = 0;
        global[g::starttime] = global[g::current_time];
        global[g::timing] = 1;
        global[g::inputdevice] = 0;
        game.Step(3);
    }
    void TearDown() override {
        global[g::g_rpc_net_is_active] = 0;
        PlayerRoom::TearDown();
    }

    static double Passed() { return Value(global[g::passedtime]).Real(); }
    static bool MenuUp() { return b::instance_exists(o::obj_menu).Real() > 0.5; }
    static Value Menu(VarId var) { return o::obj_menu[var]; }
    static bool ShowsQuitPage() { return MenuUp() && Same(Menu(v::mr_current), Menu(v::mr_quit)); }
    static int Selected() { return Value(Value(Menu(v::mr_current))[5]).Int(); }

    // A key held over one step, as a player presses a menu key.
    void Press(int key) {
        game.KeyDown(key);
        game.Step(1);
        game.KeyUp(key);
    }
    // Moves the page's selection onto `item`, then fires it; the steps stop with the one in which
    // the page went.
    void Choose(int item) {
        for (int guard = 0; guard < 10 && Selected() != item; ++guard) {
            Press(Selected() < item ? kDown : kUp);
            game.Step(1);
        }
        ASSERT_EQ(Selected(), item);
        game.KeyDown(kEnter);
        for (int k = 0; k < 3 && MenuUp(); ++k) game.Step(1);
        game.KeyUp(kEnter);
    }
};

TEST_F(Pause, EscapeStopsTheRaceClockAndContinueStartsItAgain) {
    const double before = Passed();
    game.Step(3);
    ASSERT_EQ(Passed(), before + 100) << "the race clock runs";

    game.KeyTap(kEscape);
    game.Step(1);
    ASSERT_TRUE(ShowsQuitPage());
    EXPECT_EQ(Value(Menu(v::darkbackground)), Value(1));
    EXPECT_EQ(game.Get(o::obj_control, v::quiting), Value(1));
    EXPECT_EQ(game.Global(g::pause), Value(1));
    EXPECT_EQ(game.Global(g::playerpause), Value(1));
    EXPECT_EQ(game.Global(g::inputdevice), Value(1)) << "the keyboard opened it";
    EXPECT_EQ(game.Global(g::pausetimeset), Value(1));

    const double paused = Passed();
    for (int k = 0; k < 60; ++k) {
        game.Step(1);
        ASSERT_EQ(Passed(), paused) << "step " << k;
    }
    EXPECT_EQ(game.Global(g::pausetime), Value(2000)) << "the sixty steps are counted as paused";
    EXPECT_EQ(b::instance_number(o::obj_menu), Value(1));

    Choose(kContinue);
    EXPECT_FALSE(MenuUp());
    EXPECT_EQ(game.Get(o::obj_control, v::quiting), Value(0));
    EXPECT_EQ(game.Global(g::pause), Value(0));
    EXPECT_EQ(game.Global(g::playerpause), Value(0));
    EXPECT_EQ(game.Global(g::pausetimeset), Value(0));
    const double resumed = Passed();
    game.Step(30);
    EXPECT_EQ(Passed(), resumed + 1000);

    // A second pause counts on from the total so far.
    const Value total = game.Global(g::pausetime);
    game.KeyTap(kEscape);
    game.Step(31);
    ASSERT_TRUE(ShowsQuitPage());
    EXPECT_EQ(game.Global(g::pausetime), total + 1000);
}

// A press while the page is open is the page's way back: the race goes on, with the paused time
// counted from the first press, and no second menu is made; a menu already up keeps its page.
TEST_F(Pause, APressWhileOpenContinuesAndAMenuUpKeepsItsPage) {
    game.KeyTap(kEscape);
    game.Step(1);
    ASSERT_TRUE(ShowsQuitPage());
    const Value started = game.Global(g::pausestarttime);
    game.Step(10);
    game.KeyTap(kEscape);
    game.Step(1);
    EXPECT_EQ(game.Global(g::pausestarttime), started);
    EXPECT_FALSE(MenuUp()) << "Escape continues";
    EXPECT_EQ(game.Global(g::playerpause), Value(0));
    EXPECT_EQ(game.Get(o::obj_control, v::quiting), Value(0));
    game.Step(3);
    EXPECT_FALSE(MenuUp()) << "and opens no second page";

    Value menu = b::instance_create_layer(0, 0, "foreground", o::obj_menu);
    at(menu)[v::mr_current] = at(menu)[v::mr_main];
    game.KeyTap(kEscape);
    game.Step(1);
    EXPECT_EQ(game.Get(o::obj_control, v::quiting), Value(1));
    EXPECT_EQ(b::instance_number(o::obj_menu), Value(1));
    EXPECT_TRUE(Same(at(menu)[v::mr_current], at(menu)[v::mr_main]));
}

TEST_F(Pause, LeavingTakesThePlayerBackToTheTitle) {
    game.KeyTap(kEscape);
    game.Step(5);
    ASSERT_TRUE(ShowsQuitPage());
    Choose(kLeave);
    ASSERT_TRUE(game.StepToRoom(1, 5)) << "the title menu";
    game.Step(2);
    EXPECT_EQ(game.Global(g::pause), Value(0));
    EXPECT_EQ(game.Global(g::playerpause), Value(0));
    ASSERT_TRUE(b::instance_exists(o::obj_control));
    EXPECT_EQ(game.Get(o::obj_control, v::quiting), Value(0));
    EXPECT_TRUE(MenuUp()) << "the title's menu takes the player";
    EXPECT_FALSE(ShowsQuitPage());
    // The title is no match: Escape opens no pause page there.
    game.KeyTap(kEscape);
    game.Step(2);
    EXPECT_FALSE(ShowsQuitPage());
    EXPECT_EQ(game.Global(g::pause), Value(0));
}

// Online the page opens but the match goes on: nothing pauses and no paused time is counted.
TEST_F(Pause, OnlineThePageOpensWithoutAPause) {
    global[g::g_rpc_net_is_active] = 1;
    game.KeyTap(kEscape);
    game.Step(1);
    EXPECT_TRUE(ShowsQuitPage());
    EXPECT_EQ(game.Get(o::obj_control, v::quiting), Value(1));
    EXPECT_EQ(game.Global(g::pause), Value(0));
    EXPECT_EQ(game.Global(g::playerpause), Value(0));
    EXPECT_EQ(game.Global(g::pausetimeset), Value(0));
    const double opened = Passed();
    game.Step(30);
    EXPECT_EQ(game.Global(g::pausetime), Value(0));
    EXPECT_EQ(Passed(), opened + 1000) << "the clock runs on";
}

// Where the quit key opens nothing: while a control is being remapped, and while the match's result
// screen is up (there a standing request is dropped too).
TEST_F(Pause, NothingOpensDuringARemapOrOverAResultScreen) {
    {
        Value customizer = b::instance_create_layer(0, 0, "foreground", o::obj_controls_customizer);
        at(customizer)[v::remapping] = 3;
        game.KeyTap(kEscape);
        game.Step(1);
        EXPECT_FALSE(MenuUp()) << "remapping";
        EXPECT_EQ(game.Get(o::obj_control, v::quiting), Value(0)) << "remapping";
        EXPECT_EQ(game.Global(g::pause), Value(0)) << "remapping";
        b::instance_destroy(customizer);
    }
    // The match's result screen brings its own page.
    Value summary = b::instance_create_layer(0, 0, "foreground", o::obj_game_summary);
    o::obj_control[v::quiting] = 1;
    game.KeyTap(kEscape);
    game.Step(1);
    EXPECT_FALSE(ShowsQuitPage()) << "result screen";
    EXPECT_EQ(game.Get(o::obj_control, v::quiting), Value(0)) << "result screen";
    EXPECT_EQ(game.Global(g::pause), Value(0)) << "result screen";
    EXPECT_EQ(game.Global(g::pausetimeset), Value(0)) << "result screen";
    b::instance_destroy(summary);
}

TEST_F(Pause, NothingOpensOnTheCampaignMap) {
    // The map shows the campaign's progress, loaded as the title menu's campaign pages load it.
    TSL_WITH(o::obj_control) { s::init_gamestate_sp(); }
    global[g::room] = 41;
    ASSERT_TRUE(game.StepToRoom(41, 5));
    game.Step(1);   // the map lists its entries
    global[g::gameroom] = 41;
    // The map's own way out takes the quit key too; it is the campaign's matter: the map's
    // controller goes, and its entries with it.
    TSL_WITH(o::obj_overworld_control) { b::instance_destroy(); }
    const Value menus = b::instance_number(o::obj_menu);
    o::obj_control[v::quiting] = 1;
    game.KeyTap(kEscape);
    game.Step(1);
    EXPECT_EQ(game.Get(o::obj_control, v::quiting), Value(0));
    EXPECT_EQ(b::instance_number(o::obj_menu), menus);
    EXPECT_EQ(game.Global(g::pause), Value(0));
}

// A pause while player 0 still has to confirm the race start, or while the race clock stands, is
// not counted: the race clock has nothing to leave out.
TEST_F(Pause, APauseOutsideTheRunningRaceIsNotCounted) {
    struct Case {
        const char* what;
        double racestart, timing;
        double intervalSet;
    };
    const Case cases[] = {
        {"player 0 waiting at the start", 1, 1, 0},
        {"the race clock stopped", 0, 0, 1},
    };
    for (const Case& c : cases) {
        global[g::racestart][0] = c.racestart;
        global[g::timing] = c.timing;
        global[g::pausetime] = 250;
        game.KeyTap(kEscape);
        game.Step(30);
        EXPECT_TRUE(ShowsQuitPage()) << c.what;
        EXPECT_EQ(game.Global(g::pause), Value(1)) << c.what;
        EXPECT_EQ(game.Global(g::pausetime), Value(250)) << c.what;
        EXPECT_EQ(game.Global(g::pausetimeset), Value(c.intervalSet)) << c.what;
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        o::obj_control[v::quiting] = 0;
        global[g::pause] = 0;
        global[g::pausetimeset] = 0;
        game.Step(1);
    }
}

// In the campaign a lost master pad opens the page without a press, in every step until it is
// back, with the pad's prompts; with the keyboard as master device nothing opens.
TEST_F(Pause, TheCampaignPausesWhenItsMasterPadIsLost) {
    struct Case {
        const char* what;
        double masterpad;
        bool opens;
    };
    const Case cases[] = {
        {"a pad slot with no pad in it", 3, true},
        {"the keyboard as master device", 69, false},
    };
    global[g::gamemode] = "sp_campaign";
    for (const Case& c : cases) {
        global[g::masterpad] = c.masterpad;
        global[g::masterpad_set] = 1;
        global[g::inputdevice] = 1;
        TSL_WITH(o::obj_control) { s::scr_quit(); }
        EXPECT_EQ(ShowsQuitPage(), c.opens) << c.what;
        EXPECT_EQ(Value(o::obj_control[v::quiting]), Value(c.opens ? 1 : 0)) << c.what;
        EXPECT_EQ(Value(global[g::inputdevice]), Value(c.opens ? 0 : 1)) << c.what;
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        o::obj_control[v::quiting] = 0;
        global[g::pause] = 0;
    }
    global[g::gamemode] = "farfaraway";
}

// Outside a match, while the level editor runs, the quit key pauses and opens the editor's page
// with the edited level's name.
TEST_F(Pause, TheLevelEditorOpensItsOwnPage) {
    global[g::gameroom] = 99;
    global[g::leveledit] = 1;
    global[g::custom_levelname] = Value::Array("first", "loop de loop");
    global[g::currentlevel] = 1;
    // The editor the menu's pointer looks at, neither test-driving nor painting.
    Value editor = b::instance_create_layer(0, 0, "instances", o::obj_level_editor);
    at(editor)[v::testing] = 0;
    at(editor)[v::painting] = 0;
    game.KeyTap(kEscape);
    game.Step(1);
    global[g::leveledit] = 0;
    ASSERT_TRUE(MenuUp());
    EXPECT_TRUE(Same(Menu(v::mr_current), Menu(v::mr_leveledit)));
    EXPECT_EQ(Menu(v::savename), Value("loop de loop"));
    EXPECT_EQ(Menu(v::lvlname), Value("loop de loop"));
    EXPECT_EQ(game.Global(g::pause), Value(1));
    EXPECT_EQ(game.Get(o::obj_control, v::quiting), Value(0)) << "the editor's pause is no match's";
    EXPECT_EQ(game.Global(g::pausetimeset), Value(0));
}

}  // namespace
}  // namespace hud_test
