// What the menus draw over everything: the grey-out overlay and the lobby's game-information
// panel, watched through the drawing builtins they end in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "draw_spy.h"
#include "game_code.h"
#include "harness/game_harness.h"

namespace menuhost_test {
namespace {

using namespace tsl;
using gui_test::DrawCall;
using gui_test::DrawSpy;

class Overlays : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        game.Step(1);
        {
            // The first start's language page put its preview font into the font tables.
            Frame frame("test", nullptr, nullptr);
            s::loc_check_font();
        }
        spy = std::make_unique<DrawSpy>();
    }
    void TearDown() override { spy.reset(); }
    // The texts drawn in the last frame, each once (outlined text draws an underlay first).
    std::vector<DrawCall> Texts() const {
        std::vector<DrawCall> out;
        for (const DrawCall& c : spy->Of("draw_text"))
            if (out.empty() || out.back().Text(2) != c.Text(2) || out.back().Arg(1) != c.Arg(1)) out.push_back(c);
        return out;
    }
    GameHarness game;
    std::unique_ptr<DrawSpy> spy;
};

TEST_F(Overlays, GreyOutCoversTheWholeGuiLayerInTranslucentBlack) {
    Value gw, gh;
    {
        Frame frame("test", nullptr, nullptr);
        b::instance_create_depth(0, 0, -10, o::obj_grayout);
        gw = b::display_get_gui_width();
        gh = b::display_get_gui_height();
    }
    spy->Clear();
    game.Step(1);
    auto rects = spy->Of("draw_sprite_stretched");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].Arg(0), 493) << "the black picture";
    EXPECT_EQ(rects[0].Arg(2), 0);
    EXPECT_EQ(rects[0].Arg(3), 0);
    EXPECT_EQ(rects[0].Arg(4), gw.Real());
    EXPECT_EQ(rects[0].Arg(5), gh.Real());
    EXPECT_FLOAT_EQ(rects[0].alpha, 0.8f);
}

// The menu host's state the panel reads, as the match set-up page leaves it.
void SetLobby(double online, bool onParty) {
    Value menu = o::obj_menu[v::id];
    at(menu)[v::online] = online;
    // The host runs and draws the page it shows: pages with no items stand for the lobby and for
    // another page, so only the panel draws.
    at(menu)[v::mr_party] = s::cmn_menu_create(si::__lf_mdef_leveledit_empty);
    if (onParty) at(menu)[v::mr_current] = at(menu)[v::mr_party];
    else at(menu)[v::mr_current] = s::cmn_menu_create(si::__lf_mdef_leveledit_empty);
    at(menu)[v::loc_gameplaysettingsname] = Value::Array("Pro");
    at(menu)[v::loc_shopsettingsname] = Value::Array("Kiosk");
    at(menu)[v::loc_cratesettingsname] = Value::Array("Basic", "Fire Rain");
    at(menu)[v::selectedgameplaysetting] = 0;
    at(menu)[v::selectedshopsetting] = 0;
    at(menu)[v::selectedcratesetting] = 1;
    at(menu)[v::modetext] = Value::Array("Classic", "Together");
    at(menu)[v::selectedmode] = 1;
}

TEST_F(Overlays, GameInfoShowsTheWaitingLineToAClientAndTheSettingsInTheLobby) {
    Value gh;
    {
        Frame frame("test", nullptr, nullptr);
        SetLobby(1, true);
        global[g::g_rpc_net_is_server] = 0;
        global[g::tankgame] = 0;
        // In place of the panel the menu host made: the panel takes the host's state at its creation.
        TSL_WITH(o::obj_game_info) { b::instance_destroy(); }
        b::instance_create_depth(0, 0, 0, o::obj_game_info);
        gh = b::display_get_gui_height();
    }
    spy->Clear();
    game.Step(1);
    auto texts = Texts();
    ASSERT_GE(texts.size(), 5u);
    EXPECT_EQ(texts[0].Text(2), "Please wait for the host to start the game...");
    EXPECT_EQ(texts[0].Arg(1), 320);
    struct Row {
        const char* text;
        double y;
    };
    const Row rows[] = {{"Gameplay settings: Pro", 200},
                        {"Shop settings: Kiosk", 160},
                        {"Crate settings: Fire Rain", 120},
                        {"Race mode: Together", 80}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(texts[i + 1].Text(2), rows[i].text);
        EXPECT_EQ(texts[i + 1].Arg(0), 40) << rows[i].text;
        EXPECT_EQ(texts[i + 1].Arg(1), gh.Real() - rows[i].y) << rows[i].text;
        EXPECT_EQ(texts[i + 1].halign, 0) << rows[i].text;
    }
    ASSERT_GE(texts.size(), 6u);
    std::string first;
    {
        Frame frame("test", nullptr, nullptr);
        Value name = Value(global[g::mp_levelname])[0];
        first = name.Text() ? name.Text() : "";
    }
    EXPECT_EQ(texts[5].Text(2), "level: " + first);
    EXPECT_EQ(texts[5].Arg(1), gh.Real() - 40);
}

// The host's level choice reaches every peer's menu; the screens show the name it sent, and a
// choice a client sends changes nothing.
TEST_F(Overlays, LevelChoiceStoresTheHostsLevelAndItsName) {
    Frame frame("test", nullptr, nullptr);
    global[g::tanklevel] = Value::Array(23, 24, 25);
    struct Case {
        double group, level;
        double room;
        const char* name;  // nullptr: the first level of the game's own set
        bool custom;
    };
    const Case cases[] = {
        {0, 0, -1, nullptr, false},
        {3, 2, 25, "tank arena 3", true},
        {7, 0, 106, "???", true},
    };
    for (const Case& c : cases) {
        global[g::custom_level_remote_name] = Value();
        global[g::levelgroup] = c.group;
        global[g::currentlevel] = c.level;
        // Before the choice arrives a tank arena has no name of its own.
        if (c.group == 3) {
            EXPECT_EQ(s::scr_get_level_name(), Value("???"));
        }
        s::scr_sync_level_choice();
        Value name = c.name ? Value(c.name) : Value(global[g::mp_levelname])[0];
        EXPECT_EQ(s::scr_get_level_name(), name) << c.group;
        EXPECT_EQ(Value(global[g::gameroom]), c.room >= 0 ? Value(c.room) : Value(global[g::mplevel])[0]) << c.group;
        EXPECT_TRUE(is_undefined(global[g::custom_level_json_str].Peek())) << c.group;
        EXPECT_EQ(Value(global[g::loading_custom_level]), Value(c.custom)) << c.group;
        EXPECT_EQ(o::obj_control[v::playingcustom], Value(c.custom)) << c.group;
    }
    // In a session, a client's choice is dropped on every peer, its own included.
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_server_uid] = 12345;
    global[g::levelgroup] = 0;
    s::scr_sync_level_choice();
    EXPECT_EQ(s::scr_get_level_name(), Value("???"));
    EXPECT_EQ(Value(global[g::gameroom]), Value(106));
    global[g::g_rpc_net_is_active] = 0;
    // A choice whose name is no text, or whose room is no number, changes nothing: the lobby's
    // panel would add the name to its text.
    const int body = si::__lf_scr_sync_level_choice_;
    CallScriptIndex(body, 0, 0, Value(), 9, 5);
    CallScriptIndex(body, 0, 0, Value(), "9", "a level");
    EXPECT_EQ(s::scr_get_level_name(), Value("???"));
    EXPECT_EQ(Value(global[g::gameroom]), Value(106));
}

TEST_F(Overlays, GameInfoKeepsItsOnlineFlagAndShowsOnlyTheModeInTheTankGame) {
    {
        Frame frame("test", nullptr, nullptr);
        SetLobby(0, true);
        global[g::g_rpc_net_is_server] = 0;
        // In place of the panel the menu host made: the panel takes the host's state at its creation.
        TSL_WITH(o::obj_game_info) { b::instance_destroy(); }
        b::instance_create_depth(0, 0, 0, o::obj_game_info);
        // Online later: the panel keeps the flag it was made with.
        o::obj_menu[v::online] = 1;
        global[g::tankgame] = 1;
    }
    spy->Clear();
    game.Step(1);
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text(2), "Game mode: Tank battle");
    {
        Frame frame("test", nullptr, nullptr);
        o::obj_menu[v::mr_current] = s::cmn_menu_create(si::__lf_mdef_leveledit_empty);
    }
    spy->Clear();
    game.Step(1);
    EXPECT_TRUE(Texts().empty()) << "the settings show only on the party page";
}

}  // namespace
}  // namespace menuhost_test
