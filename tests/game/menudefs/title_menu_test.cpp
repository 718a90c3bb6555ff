// The title menu as a player meets it: the language page of a first start, the main page of a
// later one, and the walk through the main, multiplayer and LAN pages and back.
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

}  // namespace
}  // namespace title_menu_test
