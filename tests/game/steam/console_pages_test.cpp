// The console's online pages through the menu host, each shown by the test (no road reaches them
// off the console) and walked with the menu keys: the online page's items, privacy and refused
// requests, the search page, the error page's way back and the start page.
#include "console_fixture.h"

#include <algorithm>

#include "core/run.h"

namespace console_test {
namespace {

using session_test::kAccept;
using session_test::kBack;
constexpr int kLeft = 37, kRight = 39;

class ConsolePages : public ConsoleGame {
protected:
    // Shows a page on the menu host: one held in a host variable, or a new record of a definition.
    void Show(VarId page) {
        {
            Frame frame("test", nullptr, nullptr);
            const Value menu = session_test::MenuHost();
            at(menu)[v::mr_current] = at(menu)[page];
        }
        game.Step(1);
    }
    void ShowNew(int definition) {
        {
            Frame frame("test", nullptr, nullptr);
            at(session_test::MenuHost())[v::mr_current] = s::cmn_menu_create(definition);
        }
        game.Step(1);
    }
    // The shown page's items with their arguments: "label:TEXT", "at:x,y", "scroller:label=value",
    // "button:text" (with "|style|caption" when either is given), "back".
    static std::vector<std::string> Items() {
        Frame frame("test", nullptr, nullptr);
        Value record = MenuVar(v::mr_current);
        Value calls = record[0];
        std::vector<std::string> out;
        int pos = 0;
        for (int i = 0, count = Value(record[6]).Int(); i < count; ++i) {
            const int script = Value(calls[pos]).Int();
            const int n = Value(calls[pos + 1]).Int();
            auto arg = [&](int j) { return std::string(Value(b::string(calls[pos + 2 + j])).Text()); };
            std::string line = "script " + std::to_string(script);
            if (script == si::mc_label) line = "label:" + arg(0);
            if (script == si::mc_reposition) line = "at:" + arg(0) + "," + arg(1);
            if (script == si::mc_scroller) line = "scroller:" + arg(1) + "=" + arg(0);
            if (script == si::mc_button) {
                line = "button:" + arg(0);
                if (arg(1) != "0" || arg(2) != "0") line += "|" + arg(1) + "|" + arg(2);
            }
            if (script == si::mc_exit) line = "back";
            out.push_back(line);
            pos += 2 + n;
        }
        return out;
    }
    // Fires the item at this position with the accept key.
    void Fire(int index) {
        session_test::Select(game, index);
        session_test::Press(game, kAccept);
    }
    static bool Shows(VarId page) { return session_test::MenuShows(page); }
    static std::string Error() { return Value(global[g::switch_last_network_error]).Text(); }
};

const std::vector<std::string> kRequests = {
    "show_debug_message",
    "switch_matchmaking_start",
    "switch_matchmaking_session_create",
    "switch_matchmaking_session_find",
    "switch_matchmaking_session_autojoin",
    "switch_matchmaking_session_join",
    "switch_matchmaking_session_leave",
    "switch_matchmaking_stop",
};

bool HasLine(const CallRecorder& calls, const std::string& line) {
    std::vector<std::string> lines = DebugLines(calls);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(ConsolePages, TheOnlinePageItsItemsInOrderAndThePrivacyBothWays) {
    {
        Frame frame("test", nullptr, nullptr);
        o::obj_control[v::loading] = 1;
        o::obj_control[v::onlineload] = 1;
    }
    Show(v::mr_switch_multiplayer);
    Frame frame("test", nullptr, nullptr);
    const std::string x = Value(b::string(b::display_get_gui_width() / 2)).Text();
    const double half = Value(b::display_get_gui_height() / 2).Real();
    const std::string top = x + "," + Value(b::string(half - 150)).Text();
    const std::string bottom = x + "," + Value(b::string(half + 200)).Text();
    EXPECT_EQ(Items(), (std::vector<std::string>{"label:SCRIVLET PELLMAR ONLINE", "at:" + top, "scroller:privacy=public",
                                                 "button:host", "button:find game", "at:" + bottom,
                                                 "button:find match|3|matchmaking", "back"}));
    EXPECT_EQ(game.Get(o::obj_control, v::loading), Value(0)) << "the login's loading picture goes";
    EXPECT_EQ(game.Get(o::obj_control, v::onlineload), Value(0));

    const struct {
        int key;
        const char* shown;
        double type;
    } steps[] = {{kRight, "friends only", 1}, {kRight, "public", 0}, {kLeft, "friends only", 1}, {kLeft, "public", 0}};
    session_test::Select(game, 2);
    for (const auto& step : steps) {
        session_test::Press(game, step.key);
        EXPECT_EQ(MenuVar(v::switch_session_type), Value(step.type)) << step.shown;
        EXPECT_EQ(Items()[2], std::string("scroller:privacy=") + step.shown);
    }
    EXPECT_TRUE(Shows(v::mr_switch_multiplayer));
    session_test::Press(game, kBack);
    EXPECT_TRUE(Shows(v::mr_multiplayer)) << "Back leads to the multiplayer page";
}

// A refused host shows its text on the error page; the privacy chosen is the type passed.
TEST_F(ConsolePages, ARefusedHostShowsFailedToHost) {
    for (const double type : {1, 2}) {
        Show(v::mr_switch_multiplayer);
        if (type == 2) {
            session_test::Select(game, 2);
            session_test::Press(game, kRight);
        }
        CallRecorder calls(kRequests);
        Fire(3);
        EXPECT_EQ(ArgsOf(calls, "switch_matchmaking_session_create"),
                  std::vector<std::string>{"0 1 " + std::to_string((int)type) + " 2 4 Ann 0"});
        EXPECT_TRUE(HasLine(calls, "switch_matchmaking_session_create -> -1"));
        EXPECT_TRUE(Shows(v::mr_switch_mp_error));
        EXPECT_EQ(Error(), "Failed to host.");
        EXPECT_EQ(Items(), (std::vector<std::string>{"label:FAILED TO HOST.", "back"}));
        EXPECT_EQ(MenuVar(v::switch_session_type), Value(type - 1)) << "the privacy stays";
    }
}

// Without matchmaking both searches do nothing, and the page's pass ends at the item: the items
// after it are not run in that pass (the layout move below "find game" with them).
TEST_F(ConsolePages, SearchesWithMatchmakingRefusedDoNothing) {
    Show(v::mr_switch_multiplayer);
    auto firedHeights = [&](int index, const char* what) {
        session_test::Select(game, index);
        CallRecorder calls({"show_debug_message", "switch_matchmaking_start", "switch_matchmaking_session_find",
                            "switch_matchmaking_session_autojoin", "display_get_gui_height"});
        session_test::Press(game, kAccept);
        EXPECT_EQ(ArgsOf(calls, "switch_matchmaking_start"), std::vector<std::string>{"0"}) << what;
        EXPECT_TRUE(HasLine(calls, "switch_matchmaking_start -> -1")) << what;
        EXPECT_TRUE(calls.Of("switch_matchmaking_session_find").empty()) << what;
        EXPECT_TRUE(calls.Of("switch_matchmaking_session_autojoin").empty()) << what;
        EXPECT_TRUE(Shows(v::mr_switch_multiplayer)) << what;
        EXPECT_EQ(Value(global[g::switch_is_matchmaking]), Value(0)) << what;
        EXPECT_EQ(Value(global[g::switch_is_loading_lobbies]), Value(0)) << what;
        return calls.Of("display_get_gui_height").size();
    };
    const size_t findGame = firedHeights(4, "find game");
    const size_t findMatch = firedHeights(6, "find match");
    EXPECT_EQ(findMatch, findGame + 1) << "the pass that fired \"find game\" stopped before the second layout move";
}

// With matchmaking running the searches ask the platform: a refused "find game" shows its text
// (without a full stop), a refused "find match" keeps the waiting page, whose answer is an event.
TEST_F(ConsolePages, SearchesWithMatchmakingRunningAskThePlatform) {
    {
        Frame frame("test", nullptr, nullptr);
        global[g::switch_is_matchmaking] = 1;
    }
    Show(v::mr_switch_multiplayer);
    session_test::Select(game, 2);
    session_test::Press(game, kRight);   // friends only: type 2 for the search, 1 for the match
    {
        CallRecorder calls(kRequests);
        Fire(4);
        EXPECT_EQ(ArgsOf(calls, "switch_matchmaking_session_find"), std::vector<std::string>{"0 1 2"});
        EXPECT_TRUE(HasLine(calls, "switch_matchmaking_session_find -> -1"));
        EXPECT_TRUE(calls.Of("switch_matchmaking_start").empty());
        EXPECT_TRUE(Shows(v::mr_switch_mp_error));
        EXPECT_EQ(Error(), "Failed to join");
        EXPECT_EQ(Value(global[g::switch_is_loading_lobbies]), Value(0));
    }
    Show(v::mr_switch_multiplayer);
    CallRecorder calls(kRequests);
    Fire(6);
    EXPECT_EQ(ArgsOf(calls, "switch_matchmaking_session_autojoin"), std::vector<std::string>{"0 1 1 2 4 Ann 0"});
    EXPECT_TRUE(HasLine(calls, "switch_matchmaking_session_autojoin -> -1"));
    EXPECT_EQ(Items(), std::vector<std::string>{"label:SEARCHING..."}) << "no way back but the platform's answer";
}

TEST_F(ConsolePages, TheSearchPageListsTheSessionsFoundAndARefusedJoinFails) {
    {
        Frame frame("test", nullptr, nullptr);
        global[g::switch_lobby_list_size] = 0;
    }
    ShowNew(si::mdef_switch_mp_search);
    EXPECT_EQ(Items(), (std::vector<std::string>{"button:Refresh", "back"})) << "nothing found";
    {
        Frame frame("test", nullptr, nullptr);
        global[g::switch_lobby_list_size] = 2;
        global[g::switch_lobby_list_captions] = Value::Array("Ann's game", "Bo's game", "an old one");
        global[g::switch_lobby_list_session_ids] = Value::Array(100, 101, 102);
    }
    game.Step(1);
    EXPECT_EQ(Items(), (std::vector<std::string>{"button:Refresh", "button:Ann's game", "button:Bo's game", "back"}));
    CallRecorder calls(kRequests);
    Fire(2);
    EXPECT_EQ(ArgsOf(calls, "switch_matchmaking_session_join"), std::vector<std::string>{"0 101"})
        << "the id at the caption's index";
    EXPECT_TRUE(Shows(v::mr_switch_mp_error));
    EXPECT_EQ(Error(), "Failed to join.");
    EXPECT_EQ(Value(global[g::switch_lobby_list_size]), Value(2)) << "the list stays";

    ShowNew(si::mdef_switch_mp_search);
    session_test::Press(game, kBack);
    EXPECT_TRUE(Shows(v::mr_switch_multiplayer));
}

// Refresh locks itself for six seconds from the press, and for as long as a search runs.
TEST_F(ConsolePages, RefreshLocksForSixSecondsAndARefusalShowsTheErrorPage) {
    ShowNew(si::mdef_switch_mp_search);
    double pressed = -1;
    CallRecorder calls(kRequests, {{"switch_matchmaking_session_find", [&](const std::vector<Value>&) {
                                        pressed = Value(global[g::current_time]).Real();
                                        return Value(-1);   // as the stub answers
                                    }}});
    Fire(0);
    EXPECT_EQ(ArgsOf(calls, "switch_matchmaking_session_find"), std::vector<std::string>{"0 1 1"});
    EXPECT_TRUE(HasLine(calls, "switch_matchmaking_session_find -> -1"));
    ASSERT_GT(pressed, 0);
    EXPECT_EQ(Value(global[g::switch_load_lobbies_again_at]), Value(pressed + 6000));
    EXPECT_TRUE(Shows(v::mr_switch_mp_error));
    EXPECT_EQ(Error(), "Failed to join.");
    EXPECT_EQ(Value(global[g::switch_is_loading_lobbies]), Value(0));

    // Within the six seconds: greyed, and pressing it asks nothing.
    ShowNew(si::mdef_switch_mp_search);
    EXPECT_EQ(Items()[0], "button:Refresh|4|0");
    calls.Clear();
    Fire(0);
    EXPECT_TRUE(calls.Of("switch_matchmaking_session_find").empty());
    EXPECT_EQ(Value(global[g::switch_load_lobbies_again_at]), Value(pressed + 6000));

    // A search running: "loading...", greyed, after the six seconds too.
    {
        Frame frame("test", nullptr, nullptr);
        global[g::switch_is_loading_lobbies] = 1;
        global[g::switch_load_lobbies_again_at] = 0;
    }
    game.Step(1);
    EXPECT_EQ(Items()[0], "button:loading...|4|0");
    {
        Frame frame("test", nullptr, nullptr);
        global[g::switch_is_loading_lobbies] = 0;
    }
    game.Step(1);
    EXPECT_EQ(Items()[0], "button:Refresh") << "free again";
}

// The error page's Back: the text, the session, the matchmaking and the token go, and the game
// starts again in the menu room on the multiplayer page.
TEST_F(ConsolePages, TheErrorPagesBackResetsTheOnlineStateAndRestartsInTheMenuRoom) {
    struct Case {
        const char* what;
        double session, matchmaking;
        std::vector<std::string> leave, stop;
    };
    const Case cases[] = {
        {"in a session, matchmaking", 7, 1, {"0 7"}, {"0"}},
        {"no session, no matchmaking", -1, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Frame frame("test", nullptr, nullptr);
            global[g::switch_last_network_error] = "Failed to host.";
            global[g::switch_my_online_token] = "tok";
            global[g::switch_matchmaking_sessionid] = c.session;
            global[g::switch_is_matchmaking] = c.matchmaking;
            s::rpc_net_host(0);
        }
        Show(v::mr_switch_mp_error);
        EXPECT_EQ(Items(), (std::vector<std::string>{"label:FAILED TO HOST.", "back"}));
        const Value net = session_test::Net();
        rpc_test::Events().clear();
        CallRecorder calls(kRequests);
        session_test::Press(game, kBack);
        EXPECT_EQ(rpc_test::Events(), std::vector<std::string>{"reset"});
        EXPECT_EQ(ArgsOf(calls, "switch_matchmaking_session_leave"), c.leave);
        EXPECT_EQ(ArgsOf(calls, "switch_matchmaking_stop"), c.stop);
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Error(), "");
        EXPECT_EQ(Value(global[g::switch_my_online_token]), Value(""));
        EXPECT_EQ(Value(global[g::switch_matchmaking_sessionid]), Value(-1));
        EXPECT_EQ(Value(global[g::switch_is_matchmaking]), Value(0));
        EXPECT_EQ(Value(global[g::g_rpc_net_is_active]), Value(0));
        EXPECT_EQ(game.Global(g::room), Value(1));
        EXPECT_NE(session_test::Net(), net) << "restarted with fresh controllers";
        EXPECT_TRUE(Shows(v::mr_multiplayer));
        UseRecordingAdapter();
    }
}

TEST_F(ConsolePages, StartDestroysEveryInstanceAndStartsFromTheFirstRoom) {
    Show(v::mr_switch_select_user);
    EXPECT_EQ(Items(), std::vector<std::string>{"button:Start"});
    const Value menu = session_test::MenuHost();
    const Value net = session_test::Net();
    const Value pointer = game.Get(o::obj_menu_mouse, v::id);
    {
        // The first room places a pointer of the same id: the old one is known by a mark.
        Frame frame("test", nullptr, nullptr);
        at(pointer)[v::x] = -777;
    }
    CallRecorder calls({"show_debug_message"});
    game.KeyDown(kAccept);
    game.Step(1);
    game.KeyUp(kAccept);
    EXPECT_EQ(game.Global(g::room), Value(0));
    EXPECT_TRUE(HasLine(calls, "menu is gone")) << "the menu host's destroy event ran";
    Frame frame("test", nullptr, nullptr);
    EXPECT_FALSE(b::instance_exists(menu));
    EXPECT_FALSE(b::instance_exists(net));
    EXPECT_FALSE(b::instance_exists(pointer) && at(pointer)[v::x] == -777) << "persistent ones too";
    EXPECT_EQ(Command_InstanceNumber(o::obj_control.index), 0);
    // The first room leads to the title again.
    game.Step(30);
    EXPECT_EQ(game.Global(g::room), Value(1));
}

}  // namespace
}  // namespace console_test
