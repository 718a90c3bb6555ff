// The network controller's own work: the session version text and the check of the table's
// numbering, the developer start options, the way into the lobby room once joins are closed with
// the party page shown there, and the Steam persona name.
#include <functional>
#include <map>

#include "game_link.h"
#include "harness/call_recorder.h"
#include "harness/gl_probe.h"
#include "session_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

// A small game of the game's own objects and script table, with `rename` applied to the names
// at those indexes, whose one room holds a network controller.
datafile::GameDesc ControllerGame(const std::map<int, std::string>& rename) {
    int objects = 0;
    const char* const* names = Game_ObjectNames(&objects);
    datafile::GameDesc g;
    for (int i = 0; i < objects; ++i) {
        datafile::ObjectDesc d;
        d.present = names[i] != nullptr;
        if (names[i]) d.name = names[i];
        g.objects.push_back(d);
    }
    // The controller comes in the second room, once the test has set the build version that the
    // game controller sets in the game.
    datafile::RoomDesc first;
    first.name = "rm_first";
    g.rooms.push_back(first);
    datafile::RoomDesc room;
    room.name = "rm_net";
    room.width = room.height = 100;
    datafile::InstanceDesc net;
    net.object = o::obj_net_control.index;
    room.instances.push_back(net);
    datafile::LayerDesc layer;
    layer.name = "control";
    layer.instances = {0};
    room.layers.push_back(layer);
    g.rooms.push_back(room);
    // The script libraries the controller builds on start from their records, as in the game.
    const std::pair<const char*, std::vector<const char*>> libraries[] = {
        {"qs", {"qs_init"}}, {"cmn_menu", {"cmn_menu_init"}}, {"rpc", {"rpc_init", "rpc_adapter_steam_init"}}};
    for (const auto& [package, starts] : libraries) {
        datafile::ExtensionDesc e;
        e.name = package;
        for (const char* start : starts) {
            datafile::ExtensionFileDesc f;
            f.fileName = std::string(start) + ".gml";
            f.kind = 2;
            f.initFunction = start;
            e.files.push_back(f);
        }
        g.extensions.push_back(e);
    }
    // The Steam transport's reset at the game's end calls the extension, whose library is absent.
    datafile::ExtensionDesc steam;
    steam.name = "steam";
    datafile::ExtensionFileDesc library;
    library.fileName = "steam_tsl.so";
    library.kind = 1;
    library.functions.push_back({"steam_lobby_leave", "", 0});
    steam.files.push_back(library);
    g.extensions.push_back(steam);
    int count = 0;
    const GameScript* scripts = Game_Scripts(&count);
    for (int i = 0; i < count; ++i) {
        auto it = rename.find(i);
        std::string name = it != rename.end() ? it->second : scripts[i].name ? scripts[i].name : "";
        g.scripts.push_back({scripts[i].name != nullptr, name, scripts[i].codeRow});
    }
    return g;
}

void EnterControllerRoom(GameHarness& game) {
    game.Step(1);
    Frame frame("test", nullptr, nullptr);
    global[g::buildversion] = 1.18;
    b::room_goto(1);
    game.Step(1);
}

// The version text of a small game with these renames, once its controller is made.
std::string VersionOf(const std::map<int, std::string>& rename) {
    GameHarness game;
    datafile::GameDesc desc = ControllerGame(rename);
    game.BindEvents(desc);
    EXPECT_TRUE(game.Start(desc)) << game.Error();
    EnterControllerRoom(game);
    std::string version = Value(game.Global(g::g_rpc_net_version)).Text();
    game.Finish();
    return version;
}

// The digest takes every name that begins with two underscores, with its number, the bodies past
// the reserved first rows included; other names stay out of it.
TEST(ControllerVersion, TheDigestCoversEveryBodyPastTheReservedRows) {
    {
        GameHarness game;
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30));
        std::string version = Value(game.Global(g::g_rpc_net_version)).Text();
        ASSERT_EQ(version.size(), 46u) << version;
        EXPECT_EQ(version.substr(0, 6), "1.180@");
        EXPECT_NE(version.substr(6), "da39a3ee5e6b4b0d3255bfef95601890afd80709") << "the digest of no bytes";
        game.Finish();
    }
    const std::string base = VersionOf({});
    ASSERT_EQ(base.size(), 46u) << base;
    struct Case {
        const char* what;
        int index;
        const char* name;
        bool changes;
    };
    const Case cases[] = {
        {"a body renamed", si::__lf_scr_draw_net_ui_, "__lf_scr_draw_net_ui_x", true},
        {"the first body renamed", si::scr_spawn_specialcrates, "__lf_scr_spawn_specialcrates", true},
        {"a script renamed", si::scr_restart_game, "scr_restart_game_x", false},
        {"a script given a single underscore", si::scr_restart_game, "_scr_restart_game", false},
        {"a script given two", si::scr_restart_game, "__scr_restart_game", true},
    };
    for (const Case& c : cases) EXPECT_EQ(VersionOf({{c.index, c.name}}) != base, c.changes) << c.what;
}

// The callback numbers are compiled in: a table whose test body is not at 557 stops the game
// before they are set.
TEST(ControllerVersion, AnotherScriptAtTheTestBodysRowStopsTheGame) {
    GameHarness game;
    game.ExpectError("Assertion failure, scripts mismatched");
    datafile::GameDesc desc = ControllerGame({{557, "__lf_obj_net_control_create_other"}});
    game.BindEvents(desc);
    ASSERT_TRUE(game.Start(desc)) << game.Error();
    const Value before = game.Global(g::g_rpc_net_on_host);
    EnterControllerRoom(game);
    game.Step(1);
    EXPECT_FALSE(game.Running());
    EXPECT_EQ(game.Global(g::g_rpc_net_on_host), before);
    game.Finish();
}

// ---- The developer start options ----

// The command line as the game was given it, each argument after a blank.
std::string CommandLine() {
    Frame frame("test", nullptr, nullptr);
    std::string line = Value(b::parameter_string(0)).Text();
    for (int i = 1; i < Value(b::parameter_count()).Int(); ++i) line.append(" ").append(Value(b::parameter_string(i)).Text());
    return line;
}

class StartOptions : public ::testing::Test {
protected:
    // Starts a game with these arguments and the save area's markers, watching the clipboard and
    // the window from before the first controller is made. The window reads as 1280 x 720 at
    // (100, 50).
    void Start(std::vector<std::string> args, std::vector<std::string> markers, bool window = false) {
        End();
        save = std::make_unique<SaveArea>("Ann", std::move(markers));
        game = std::make_unique<GameHarness>();
        game->UseWindow(window);
        ASSERT_TRUE(game->Start(std::move(args))) << game->Error();
        auto answer = [](double v) { return [v](const std::vector<Value>&) { return Value(v); }; };
        calls = std::make_unique<CallRecorder>(
            std::vector<std::string>{"clipboard_set_text", "window_set_rectangle", "window_get_x", "window_get_y",
                                     "window_get_width", "window_get_height"},
            std::map<std::string, CallRecorder::StandIn>{{"window_get_x", answer(100)},
                                                         {"window_get_y", answer(50)},
                                                         {"window_get_width", answer(1280)},
                                                         {"window_get_height", answer(720)}});
        StepToTitle(*game);
    }
    void End() {
        calls.reset();
        if (game) game->Finish();
        game.reset();
        save.reset();
    }
    void TearDown() override { End(); }
    std::unique_ptr<SaveArea> save;
    std::unique_ptr<GameHarness> game;
    std::unique_ptr<CallRecorder> calls;
};

// "--add" twice counts 2; "copypath" puts the command line and " --add" on the clipboard once in
// the process, and with no window there is none to move.
TEST_F(StartOptions, CopyPathGivesTheSecondCopysCommandOncePerProcess) {
    Start({"--add", "--add"}, {"copypath"});
    EXPECT_EQ(game->Global(g::net_secondary), Value(2));
    EXPECT_EQ(game->Global(g::autolan), Value(0));
    ASSERT_EQ(calls->Of("clipboard_set_text").size(), 1u);
    EXPECT_EQ(calls->Of("clipboard_set_text")[0].args[0], Value((CommandLine() + " --add").c_str()));
    EXPECT_TRUE(calls->Of("window_set_rectangle").empty());

    const Value first = Net();
    s::scr_restart_game();
    ASSERT_TRUE(game->StepToRoom(1, 5));
    game->Step(2);
    ASSERT_NE(Net(), first) << "a new controller";
    EXPECT_EQ(calls->Of("clipboard_set_text").size(), 1u) << "once per process";

    // Without the marker nothing is copied.
    Start({}, {});
    EXPECT_EQ(game->Global(g::net_secondary), Value(0));
    EXPECT_TRUE(calls->Of("clipboard_set_text").empty());
}

// Where there is a window it becomes two thirds as large, centred on where it was and moved half
// its new width (and a pixel) to the right for the copy with "--add", to the left for the other.
TEST_F(StartOptions, CopyPathPlacesTheWindowBesideTheOtherCopy) {
    if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
    const double width = 1280.0 * 2 / 3, centred = 100 + 213;   // (1280 - 853.33) div 2
    for (bool added : {true, false}) {
        SCOPED_TRACE(added ? "with --add" : "without");
        Start(added ? std::vector<std::string>{"--add"} : std::vector<std::string>{}, {"copypath"}, true);
        ASSERT_EQ(calls->Of("window_set_rectangle").size(), 1u);
        const RecordedCall set = calls->Of("window_set_rectangle")[0];
        const double x = added ? centred + (width / 2 + 1) : centred - (width / 2 + 1);
        EXPECT_NEAR(set.Arg(0), x, 1e-9);
        EXPECT_EQ(set.Arg(1), 50 + 120);
        EXPECT_NEAR(set.Arg(2), width, 1e-9);
        EXPECT_EQ(set.Arg(3), 480);
    }
}

// The second copy of the developer pair finds the first through Steam: here it waits in the
// lobby room's matchmaking state.
TEST_F(StartOptions, TheDevelopersSecondCopyWaitsForLobbies) {
    Start({"--add"}, {"autolan"});
    EXPECT_EQ(game->Global(g::autolan), Value(1));
    ASSERT_TRUE(game->StepToRoom(6, 5));
    game->Step(2);
    EXPECT_EQ(game->Global(g::steam_mtmk), Value(1));
    EXPECT_EQ(game->Global(g::g_rpc_net_is_active), Value(0));
    EXPECT_EQ(LobbyItems(), std::vector<std::string>{"header:Looking for lobbies..."});
}

// ---- The session step ----

class SessionStep : public SessionRpc {};

// A session whose joins are closed takes the menu room to the lobby room, whose start shows the
// party page in online mode on the menu object there is, or on one it makes; the developer
// auto-start is not considered in that step.
TEST_F(SessionStep, ClosedJoinsLeadToTheLobbyRoomsPartyPage) {
    for (bool menuThere : {true, false}) {
        SCOPED_TRACE(menuThere ? "the title's menu object" : "no menu object");
        StepToTitle(game);
        Host({{"A", "Bo"}});
        s::rpc_net_set_allow_join(0);
        global[g::autolan] = 1;
        rpc_test::Events().clear();
        if (!menuThere) b::instance_destroy(o::obj_menu);
        const Value menu = MenuHost();
        game.Step(1);
        EXPECT_EQ(rpc_test::Events(), std::vector<std::string>{}) << "no host, no join";
        ASSERT_TRUE(game.StepToRoom(6, 3));
        game.Step(1);
        ASSERT_EQ(b::instance_number(o::obj_menu), Value(1));
        if (menuThere) EXPECT_EQ(MenuHost(), menu);
        else EXPECT_EQ(b::layer_get_name(at(MenuHost())[v::layer]), Value("instances"));
        EXPECT_TRUE(MenuShows(v::mr_party));
        EXPECT_EQ(game.Get(MenuHost(), v::online), Value(1));
        EXPECT_EQ(game.Get(MenuHost(), v::gametype), Value(0));
        global[g::autolan] = 0;
        s::rpc_net_reset();
        s::scr_restart_game();
        ASSERT_TRUE(game.StepToRoom(1, 5));
        UseRecordingAdapter();
    }
}

// The Steam persona name is asked for in the polls 2 to 299 of its counter; the first name that is
// not empty is adopted as it is and stored lower-cased, and the polls end.
TEST_F(SessionStep, ThePersonaNameIsAskedForUntilItComesOrForTheFirst298Polls) {
    struct Case {
        const char* what;
        int answerAt;   // the poll that answers a name, 0 for none
        size_t asked;
        const char* localName;
        const char* personaName;
    };
    const Case cases[] = {
        {"no name ever", 0, 298, "Someone", ""},
        {"a name at the fifth poll", 5, 5, "Ann Smith", "ann smith"},
    };
    for (const Case& c : cases) {
        size_t polls = 0;
        CallRecorder calls({"steam_get_persona_name"},
                           {{"steam_get_persona_name", [&](const std::vector<Value>&) {
                                 return Value(++polls == (size_t)c.answerAt ? "Ann Smith" : "");
                             }}});
        global[g::g_rpc_net_local_name] = "Someone";
        global[g::steam_persona_name] = "";
        global[g::steam_get_name] = 1;
        game.Step(400);
        EXPECT_EQ(calls.Of("steam_get_persona_name").size(), c.asked) << c.what;
        EXPECT_EQ(global[g::g_rpc_net_local_name], Value(c.localName)) << c.what;
        EXPECT_EQ(global[g::steam_persona_name], Value(c.personaName)) << c.what;
        if (c.answerAt) EXPECT_EQ(global[g::steam_get_name], Value(0)) << c.what;
        else EXPECT_EQ(global[g::steam_get_name], Value(401)) << c.what << ": it keeps counting";
    }
}

}  // namespace
}  // namespace session_test
