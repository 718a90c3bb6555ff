// The title menu as a player meets it: the language page of a first start, the main page of a
// later one, and the walk through the main, multiplayer and LAN pages and back.
#include "harness/peer_process.h"
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

std::vector<std::string> Texts(const std::vector<Item>& items) {
    std::vector<std::string> texts;
    for (const Item& item : items) texts.push_back(item.Text());
    return texts;
}

TEST_F(TitleMenu, AFirstStartAppliesEnglishOnTheLanguagePageAndReachesTheMainPage) {
    Start(false);
    EXPECT_EQ(game.Global(g::start_loc), Value(1));
    ASSERT_TRUE(Shows(v::mr_loc));
    EXPECT_EQ(Kinds(), std::vector<std::string>({"header image", "scroller", "image button"})) << "no back item";
    EXPECT_EQ(Items()[1].Text(), "English");

    Press(kDown);
    ASSERT_EQ(Selected(), 2);
    Press(kAccept, 0);
    EXPECT_EQ(Var(v::drawloading), Value(1)) << "the choice loads for two steps";
    EXPECT_EQ(game.Get(o::obj_control, v::loading), Value(1));
    EXPECT_TRUE(Shows(v::mr_loc));
    game.Step(2);
    ASSERT_TRUE(Shows(v::mr_main));
    EXPECT_EQ(Var(v::drawloading), Value(0));
    EXPECT_EQ(game.Get(o::obj_control, v::loading), Value(0));
    EXPECT_EQ(game.Global(g::start_loc), Value(0));
    EXPECT_EQ(game.Global(g::lang), Value("English"));
    EXPECT_EQ(game.Global(g::langselected), Value(1));
    std::string settings = SaveFile("settings/general/locsettings.ini");
    EXPECT_NE(settings.find("lang=\"English\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("selected=\"1"), std::string::npos) << settings;
    EXPECT_NE(settings.find("lang_id=\"0"), std::string::npos) << settings;
    // The rebuilt pages hold the level the level select shows first.
    EXPECT_EQ(Var(v::lselect), Value(game.Global(g::mp_levelname)[0]));
}

TEST_F(TitleMenu, ALaterStartOpensOnTheMainPage) {
    Start(true);
    EXPECT_EQ(game.Global(g::start_loc), Value(0));
    EXPECT_TRUE(Shows(v::mr_main));
}

// No Steam, no campaign save, no keys, offline: the pages that stay in the menu are walked with
// the menu keys; items that leave the room or remove the host are only looked at.
TEST_F(TitleMenu, TheMainMultiplayerAndLanPagesAndBack) {
    Start(true);
    ASSERT_EQ(game.Global(g::keycount), Value(0));
    ASSERT_EQ(Var(v::save_exists), Value(0));
    ASSERT_EQ(game.Global(g::g_rpc_net_is_active), Value(0));

    ASSERT_TRUE(Shows(v::mr_main));
    EXPECT_EQ(Kinds(), std::vector<std::string>({"header", "button", "button", "button", "button", "button"}));
    EXPECT_EQ(Texts(Items()),
              std::vector<std::string>({"Main menu", "multiplayer", "singleplayer", "get levels", "options", "exit"}));
    EXPECT_EQ(Selected(), 1) << "without keys multiplayer comes first";
    EXPECT_EQ(game.Get(o::obj_control, v::loading), Value(0));

    Choose(1);
    ASSERT_TRUE(Shows(v::mr_multiplayer));
    EXPECT_EQ(game.Global(g::gamemode), Value("alltogether"));
    EXPECT_EQ(Kinds(), std::vector<std::string>({"header", "button", "button", "back"}));
    EXPECT_EQ(Texts(Items()), std::vector<std::string>({"Multiplayer", "party game", "LAN", "Back"}));

    Choose(2);
    ASSERT_TRUE(Shows(v::mr_lan));
    std::vector<Item> lan = Items();
    EXPECT_EQ(Kinds(), std::vector<std::string>({"header", "field", "button", "button", "back"}));
    EXPECT_EQ(Texts(lan), std::vector<std::string>({"Play on a local network", "host address:", "host", "join", "Back"}));
    EXPECT_EQ(lan[1].args[1], Value("")) << "no address yet";
    EXPECT_EQ(lan[3].args[1], Value(4)) << "join is greyed without an address";

    // The address field: accept opens it, the typed address is taken with Enter.
    ASSERT_EQ(Selected(), 1);
    Press(kAccept);
    game.Type("192.168.1.20");
    game.Step(1);
    Press(kAccept);
    EXPECT_EQ(Var(v::lan_address), Value("192.168.1.20"));
    lan = Items();
    EXPECT_EQ(lan[1].args[1], Value("192.168.1.20"));
    EXPECT_EQ(lan[3].args[1], Value(0)) << "join can be chosen now";
    ASSERT_TRUE(Shows(v::mr_lan));

    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_multiplayer));
    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_main));
    EXPECT_EQ(Var(v::lan_address), Value("192.168.1.20")) << "the address is kept while the host lives";
}

// Hosting from the LAN page: a player who kept the default name, in whatever case he typed it
// again, gives the session no name of his own and is known there by his place ("player 1" for the
// host); any other name is his. The game hosts on a port found free, its options.ini's "LanPort".
TEST_F(TitleMenu, TheDefaultNameInAnyCaseLeavesTheHostNamedByHisPlace) {
    struct Case {
        const char* typed;
        const char* given;   // the name this machine gives the session
        const char* known;   // the host's name in the session
    };
    const Case cases[] = {{"player 1", "", "player 1"}, {"Player 1", "", "player 1"}, {"PLAYER 1", "", "player 1"},
                          {"Ann", "Ann", "Ann"},        {"player 12", "player 12", "player 12"}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (!first) TearDown();
        first = false;
        const int port = harness::FreeTcpPort();
        ASSERT_GT(port, 0);
        StartWithOptionsIni(harness::LanPortIni(port));
        if (HasFatalFailure()) return;
        {
            Frame frame("test", nullptr, nullptr);
            global[g::playername][0] = c.typed;
        }
        Choose(1);
        ASSERT_TRUE(Shows(v::mr_multiplayer));
        Choose(2);
        ASSERT_TRUE(Shows(v::mr_lan));
        Choose(2);
        EXPECT_EQ(game.Global(g::g_rpc_net_local_name), Value(c.given));
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(s::rpc_user_get_name(1), Value(c.known));
        s::rpc_net_reset();
    }
}

// No Steam, no campaign save, no keys, offline: the options hub and the pages under it that stay
// in the menu, walked with the menu keys through the title room's own host. The remapping screen
// removes the host, so its button is only looked at.
TEST_F(TitleMenu, TheOptionsPagesAndBack) {
    Start(true);
    ASSERT_EQ(game.Global(g::keycount), Value(0));
    ASSERT_EQ(Var(v::save_exists), Value(0));
    ASSERT_EQ(game.Global(g::g_rpc_net_is_active), Value(0));
    ASSERT_TRUE(Shows(v::mr_main));
    int w, h;
    {
        Frame frame("test", nullptr, nullptr);
        w = Value(b::display_get_gui_width()).Int();
        h = Value(b::display_get_gui_height()).Int();
    }
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    auto at = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    const std::vector<std::string> hub = {"header:Options",  "button:Controls", "button:gameplay", "button:graphics",
                                          "button:sound",    "button:language", "back"};
    const std::vector<std::string> gameplayHub = {"header:Options", "button:general", "button:crates", "button:shop",
                                                  "back"};

    Choose(4);
    ASSERT_TRUE(Shows(v::mr_options));
    EXPECT_EQ(Lines(), hub);

    // The rule hub, and the rule page it opens on the Starter rules.
    Choose(2);
    ASSERT_TRUE(Shows(v::mr_gameplay_options));
    EXPECT_EQ(Lines(), gameplayHub);
    Choose(1);
    ASSERT_TRUE(Shows(v::mr_gameplay_settings));
    EXPECT_EQ(Var(v::confirmedsavename), Value(0));
    EXPECT_EQ(Var(v::darkbackground), Value(1));
    Value preset = Var(v::loc_gameplaysettingsname)[Var(v::selectedgameplaysetting)];
    EXPECT_EQ(preset, Value("Starter"));
    const int xl = w / 2 - 100, xr = w / 2 + 260;
    std::vector<std::string> rules = {"at " + at(w / 2, 140), "header:Gameplay Settings"};
    // The Starter preset's rules: the switches it stores as 1 are on, those it stores as -1 off.
    const char* const flags[] = {"lose car = lose checkpoint:=off", "empty inventory after build:=off",
                                 "shop/crate direction arrow:=on",  "checkpoint direction arrow:=on",
                                 "autoselect inventory items:=off", "show controls info:=on"};
    for (int i = 0; i < 6; ++i) rules.push_back("toggle@" + at(xl, 460 + 60 * i) + ":" + flags[i]);
    const char* const numbers[] = {"max (build) rounds:=12", "race time limit:=45", "build time limit (round):=90",
                                   "build time limit (game):=360", "starting points:=200"};
    for (int i = 0; i < 5; ++i) rules.push_back("scroller@" + at(xr, 460 + 80 * i) + ":" + numbers[i]);
    rules.push_back("scroller@" + at(w / 2, 340) + ":=Starter");
    rules.push_back("back");
    EXPECT_EQ(Lines(), rules);
    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_gameplay_options));
    EXPECT_EQ(Var(v::darkbackground), Value(0));
    EXPECT_EQ(Lines(), gameplayHub);

    // The crate and shop pages open beside a new customiser, which their keys reach first; with
    // nothing chosen in it they offer no save, and back removes the customiser.
    Choose(2);
    ASSERT_TRUE(Shows(v::mr_crate_settings));
    EXPECT_EQ(game.Get(o::obj_crate_customiser, v::fail), Value(1));
    // The Balanced crate preset: one extra crate, one part in each.
    EXPECT_EQ(Lines(), std::vector<std::string>(
                           {"link", "scroller@" + at(w / 2, h - 150) + ":extra / less crate(s):=1",
                            "scroller@" + at(w / 2, h - 70) + ":max parts in crate:=1",
                            "at " + at(w - 400, h - 110), "back"}));
    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_gameplay_options));
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_FALSE(Value(b::instance_exists(o::obj_crate_customiser)));
    }
    Choose(3);
    ASSERT_TRUE(Shows(v::mr_shop_settings));
    EXPECT_EQ(game.Get(o::obj_shop_customiser, v::fail), Value(1));
    EXPECT_EQ(Lines(), std::vector<std::string>({"link", "at " + at(w / 2, h - 100), "back"}));
    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_gameplay_options));
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_FALSE(Value(b::instance_exists(o::obj_shop_customiser)));
    }
    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_options));

    // Graphics: five toggles in one column, 60 apart, at their start values (a window, no vertical
    // sync, both animations and the backgrounds on); back writes the settings file.
    Choose(3);
    ASSERT_TRUE(Shows(v::mr_graphics_options));
    EXPECT_EQ(Lines(), std::vector<std::string>({"header:Graphics Options",
                                                 "toggle@" + at(w / 2, 360) + ":Fullscreen=off",
                                                 "toggle@" + at(w / 2, 420) + ":Vsync=off",
                                                 "toggle@" + at(w / 2, 480) + ":Font animation=on",
                                                 "toggle@" + at(w / 2, 540) + ":Scrivlet animation=on",
                                                 "toggle@" + at(w / 2, 600) + ":Backgrounds=on",
                                                 "back"}));
    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_options));
    EXPECT_NE(SaveFile("graphics_settings.ini").find("[graphic_settings]"), std::string::npos);

    // Sound: the three levels in tenths, without a volume file at 1, 1 and 0.6; a step is taken at
    // once and back writes them.
    Choose(4);
    ASSERT_TRUE(Shows(v::mr_sound_options));
    EXPECT_EQ(Lines(), std::vector<std::string>({"header:Sound setup", "scroller:Master volume=10",
                                                 "scroller:Sfx volume=10", "scroller:Music volume=6", "back"}));
    Select(3);
    Press(kRight);
    EXPECT_EQ(Lines()[3], "scroller:Music volume=7");
    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_options));
    EXPECT_NE(SaveFile("settings/general/vol.ini").find("music=\"0.700000\""), std::string::npos)
        << SaveFile("settings/general/vol.ini");

    // Back from the hub to the main page, and in again.
    EXPECT_EQ(Lines(), hub);
    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_main));
    Choose(4);
    ASSERT_TRUE(Shows(v::mr_options));

    // Opened from the options the language page has a back item; applying the language leads to
    // the main page.
    Choose(5);
    ASSERT_TRUE(Shows(v::mr_loc));
    EXPECT_EQ(Lines(),
              std::vector<std::string>({"header_image:488", "scroller:=English", "image_button:490,491", "back"}));
    Choose(2);
    game.Step(2);
    ASSERT_TRUE(Shows(v::mr_main));
    EXPECT_EQ(game.Global(g::lang), Value("English"));
    EXPECT_EQ(Lines(), std::vector<std::string>({"header:Main menu", "button:multiplayer", "button:singleplayer",
                                                 "button:get levels", "button:options", "button:exit"}));
}

}  // namespace
}  // namespace title_menu_test
