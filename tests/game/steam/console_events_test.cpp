// The console platform's account and matchmaking events, handed to the handler as the network
// controller's social event hands them, over the recording transport: what each stores, the
// session it hosts or joins, where the menus and the room go, and what it leaves alone.
#include "console_fixture.h"

#include <algorithm>

#include "core/async.h"

namespace console_test {
namespace {

// The builtins each recorder here listens for. The case of ignored events expects one recorded
// call in all, the debug line, so a name taken out of this list is no longer watched there.
const std::vector<std::string> kRecorded = {"show_debug_message",         "switch_matchmaking_start",
                                            "switch_matchmaking_stop",    "switch_matchmaking_session_leave",
                                            "switch_error_show_os_code", "switch_error_get_os_code_info"};

class ConsoleEvents : public ConsoleGame {
protected:
    // The text of the newest trace line, without its time stamp.
    static std::string LastTrace() {
        Frame frame("test", nullptr, nullptr);
        std::string line = Value(s::qs_list_find_value(global[g::g_trace], 0)).Text();
        // Cuts at the first "] ", so a later one inside the traced JSON does no harm: "[stamp]
        // {...}" gives "{...}". A line without the mark comes back whole.
        size_t end = line.find("] ");
        return end == std::string::npos ? line : line.substr(end + 2);
    }
    static std::string Text(const Value& v) { return Value(b::string(v)).Text(); }
    // The list entries as the event left them.
    static std::vector<std::string> Entries(GlobalId list) {
        Frame frame("test", nullptr, nullptr);
        std::vector<std::string> out;
        Value held = global[list];
        // Entries are compared as text, so the number 100 and the string "100" look alike. The
        // loop takes the array's own length, not switch_lobby_list_size, so entries left over from
        // a longer search show up too.
        for (int i = 0; i < held.Length(); ++i) out.push_back(Text(held[i]));
        return out;
    }
    // A member that joined the owner "host"'s session 40 and waits for its connection data.
    void JoinAsMember() {
        Frame frame("test", nullptr, nullptr);
        // The console's own user must be set first and differ from the owner in the map: with
        // equal names the same event makes this console the host.
        global[g::switch_my_online_userid] = "me";
        Handle(Map({{"id", 3002}, {"status", "session_joined"}, {"error", 0}, {"sessionid", 40},
                    {"sessionOwner", "host"}}));
    }
};

TEST_F(ConsoleEvents, EveryEventWritesItsMapAsJsonToTheDebugOutputAndTheTrace) {
    Frame frame("test", nullptr, nullptr);
    const Value maps[] = {
        Map({{"id", 7001}, {"status", "user_logged_out"}, {"error", 0}}),
        Map({{"id", 3002}, {"status", "no such status"}, {"error", 0}, {"num_results", 2}}),
        Map({{"id", 1234}, {"status", "session_created"}}),
    };
    for (const Value& map : maps) {
        const std::string json = Value(b::json_encode(map)).Text();
        CallRecorder calls(kRecorded);
        EXPECT_EQ(Handle(map), Value(0)) << json;
        std::vector<std::string> lines = DebugLines(calls);
        ASSERT_EQ(lines.size(), 1u) << json;
        // With position 0, rfind tests only the start of the line. The prefix has 14 characters,
        // which the substr below takes off to leave bare JSON.
        ASSERT_EQ(lines[0].rfind("switch async: ", 0), 0u) << lines[0];
        // Re-indented, one line per key, and read back it is the same map.
        const std::string shown = lines[0].substr(14);
        EXPECT_NE(shown.find("\n\t\"id\": "), std::string::npos) << shown;
        Value back = b::json_decode(shown.c_str());
        // json_decode gives -1 for text it cannot read, so an id of 0 or more proves that the
        // re-indented text is still valid JSON.
        ASSERT_GE(back, 0) << shown;
        EXPECT_EQ(b::ds_map_size(back), b::ds_map_size(map)) << shown;
        for (const char* key : {"id", "status", "error", "num_results"})
            EXPECT_EQ(b::ds_map_find_value(back, key), b::ds_map_find_value(map, key)) << key << " in " << shown;
        b::ds_map_destroy(back);
        EXPECT_EQ(LastTrace(), json) << "the trace takes the one-line JSON";
        b::ds_map_destroy(map);
    }
}

// The order of the two logins matters: the successful one leaves "u-17" behind and the refused one
// carries "u-99", so the later check can tell a kept user id from an overwritten one.
TEST_F(ConsoleEvents, ALoginStoresTheUserAndOpensTheOnlinePageAFailedOneTheErrorPage) {
    Frame frame("test", nullptr, nullptr);
    {
        CallRecorder calls(kRecorded);
        EXPECT_EQ(Handle(Map({{"id", 7001}, {"status", "user_logged_in"}, {"error", 0}, {"userid", "u-17"}})), Value(0));
        EXPECT_EQ(Value(global[g::switch_my_online_userid]), Value("u-17"));
        EXPECT_EQ(Value(global[g::switch_is_matchmaking]), Value(1));
        EXPECT_EQ(ArgsOf(calls, "switch_matchmaking_start"), std::vector<std::string>{"0"})
            << "started once, unchecked; the menu's own check finds it running";
        EXPECT_EQ(DebugLines(calls).size(), 1u);
    }
    EXPECT_TRUE(session_test::MenuShows(v::mr_switch_multiplayer));

    // A refused login: the platform's own error screen, then the error page with the one text.
    global[g::switch_is_matchmaking] = 0;
    {
        // The flag was put back to 0 above because the good login left it at 1; otherwise the last
        // check could not show that a refused login leaves matchmaking off. The recorder is new as
        // well, so the earlier start is not counted.
        CallRecorder calls(kRecorded);
        EXPECT_EQ(Handle(Map({{"id", 7001}, {"status", "user_logged_in"}, {"error", 2124}, {"userid", "u-99"}})),
                  Value(0));
        EXPECT_EQ(ArgsOf(calls, "switch_error_get_os_code_info"), std::vector<std::string>{"2124"});
        EXPECT_EQ(ArgsOf(calls, "switch_error_show_os_code"), std::vector<std::string>{"2124"});
        EXPECT_EQ(DebugLines(calls).back(), "-1") << "the stub's code information";
        EXPECT_TRUE(calls.Of("switch_matchmaking_start").empty());
    }
    EXPECT_TRUE(session_test::MenuShows(v::mr_switch_mp_error));
    EXPECT_EQ(Value(global[g::switch_last_network_error]), Value("failed to log in."));
    EXPECT_EQ(Value(global[g::switch_my_online_userid]), Value("u-17"));
    EXPECT_EQ(Value(global[g::switch_is_matchmaking]), Value(0));
}

// A created session, or a joined one this console owns, is hosted on port argument 5; the menus
// go and the lobby room comes.
TEST_F(ConsoleEvents, TheOwnerHostsOnPortFiveAndEntersTheLobby) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        const char* note;   // the line written after the JSON, "" for none
    };
    const Case cases[] = {
        {"session_created", {{"id", 3002}, {"status", "session_created"}, {"error", 0}, {"sessionid", 31}}, ""},
        {"session_joined by its owner",
         {{"id", 3002}, {"status", "session_joined"}, {"error", 0}, {"sessionid", 31}, {"sessionOwner", "me"}},
         "We're the host!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp already leaves the game at the title, room 1, so the first round skips this. That
        // round ends in room 6, so the second has to reset the session, restart and step back to
        // the title before the recording transport is put in again.
        if (game.Global(g::room) != Value(1)) {
            Frame frame("test", nullptr, nullptr);
            s::rpc_net_reset();
            s::scr_restart_game();
            session_test::StepToTitle(game);
            UseRecordingAdapter();
        }
        Frame frame("test", nullptr, nullptr);
        // Equals the sessionOwner of the second case, which is what makes that join a hosting one;
        // the first case has no owner key and hosts all the same.
        global[g::switch_my_online_userid] = "me";
        global[g::switch_matchmaking_connect_soon] = 0;
        rpc_test::Events().clear();
        CallRecorder calls(kRecorded);
        Value map = b::ds_map_create();
        for (const Entry& e : c.entries) b::ds_map_add(map, e.first, e.second);
        Handle(map);
        EXPECT_EQ(Value(global[g::switch_matchmaking_sessionid]), Value(31));
        EXPECT_EQ(rpc_test::Events(), (std::vector<std::string>{"reset", "host 5"}));
        EXPECT_EQ(Value(global[g::g_rpc_net_is_server]), Value(1));
        EXPECT_EQ(Value(global[g::switch_matchmaking_connect_soon]), Value(0));
        std::vector<std::string> lines = DebugLines(calls);
        const bool noted = std::find(lines.begin(), lines.end(), "We're the host!") != lines.end();
        // The first character of an empty note is 0, which here means that the line must be
        // absent.
        EXPECT_EQ(noted, *c.note != 0);
        if (*c.note) {
            EXPECT_EQ(LastTrace(), c.note);
            EXPECT_EQ(Value(global[g::switch_is_matchmaking_host]), Value(1));
            EXPECT_EQ(Value(global[g::switch_matchmaking_host_userid]), Value("me"));
        }
        // The menus and the room are checked after a frame, because a room change the handler asks
        // for takes effect only when the game steps.
        game.Step(1);
        EXPECT_EQ(Count(o::obj_menu), 0) << "the menus are destroyed";
        EXPECT_EQ(game.Global(g::room), Value(6));
        b::ds_map_destroy(map);
    }
}

TEST_F(ConsoleEvents, AFailedCreationKeepsItsSessionIdAndShowsTheErrorPage) {
    Frame frame("test", nullptr, nullptr);
    Handle(Map({{"id", 3002}, {"status", "session_created"}, {"error", 7}, {"sessionid", 32}}));
    // The id is stored although the error is 7. The failed join below carries 33 and must leave 32
    // in place, so the two statuses treat the id differently on an error.
    EXPECT_EQ(Value(global[g::switch_matchmaking_sessionid]), Value(32));
    EXPECT_TRUE(rpc_test::Events().empty()) << "nothing hosted";
    EXPECT_TRUE(session_test::MenuShows(v::mr_switch_mp_error));
    Handle(Map({{"id", 3002}, {"status", "session_joined"}, {"error", 7}, {"sessionid", 33}, {"sessionOwner", "x"}}));
    EXPECT_EQ(Value(global[g::switch_matchmaking_sessionid]), Value(32)) << "a failed join stores nothing";
    game.Step(1);
    EXPECT_EQ(game.Global(g::room), Value(1));
    EXPECT_EQ(Count(o::obj_menu), 1);
}

// A member waits for the owner's connection data, joins with the first that come from the owner,
// and drops everything else.
TEST_F(ConsoleEvents, AMemberJoinsWithTheOwnersFirstConnectionData) {
    Frame frame("test", nullptr, nullptr);
    {
        CallRecorder calls(kRecorded);
        JoinAsMember();
        EXPECT_EQ(DebugLines(calls).back(), "Waiting for connection_info to connect to the host!");
        EXPECT_EQ(LastTrace(), "Waiting for connection_info to connect to the host!");
    }
    EXPECT_EQ(Value(global[g::switch_is_matchmaking_host]), Value(0));
    EXPECT_EQ(Value(global[g::switch_matchmaking_host_userid]), Value("host"));
    EXPECT_EQ(Value(global[g::switch_matchmaking_connect_soon]), Value(1));
    EXPECT_EQ(Value(global[g::switch_matchmaking_sessionid]), Value(40));
    EXPECT_TRUE(rpc_test::Events().empty()) << "no session yet";

    // Another user's data are dropped without a word.
    {
        // The status is right and the member is waiting, so the sender's id is the only reason to
        // drop this message. The one debug line is the JSON that every event writes; a join would
        // add "Joining the host...".
        CallRecorder calls(kRecorded);
        Handle(Map({{"id", 3002}, {"status", "connection_info"}, {"userid", "stranger"}, {"address", "10.0.0.9"},
                    {"port", 6000}}));
        EXPECT_EQ(DebugLines(calls).size(), 1u);
    }
    EXPECT_TRUE(rpc_test::Events().empty());
    EXPECT_EQ(Value(global[g::switch_matchmaking_connect_soon]), Value(1));

    {
        CallRecorder calls(kRecorded);
        Handle(Map({{"id", 3002}, {"status", "connection_info"}, {"userid", "host"}, {"address", "10.0.0.2"},
                    {"port", 6001}}));
        std::vector<std::string> lines = DebugLines(calls);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Joining the host..."), lines.end());
        EXPECT_EQ(LastTrace(), "Joining the host...");
    }
    EXPECT_EQ(rpc_test::Events(), (std::vector<std::string>{"reset", "join 10.0.0.2 6001"}));
    EXPECT_EQ(Value(global[g::switch_matchmaking_connect_soon]), Value(0));
    EXPECT_EQ(Value(global[g::g_rpc_net_is_connecting]), Value(1));
    game.Step(1);
    EXPECT_EQ(Count(o::obj_menu), 0);
    EXPECT_EQ(game.Global(g::room), Value(6));

    // The wait is over: the owner's second message changes nothing.
    rpc_test::Events().clear();
    // The sender is still the stored owner, so it is the flag, back at 0, that keeps a second join
    // from starting over the first.
    Handle(Map({{"id", 3002}, {"status", "connection_info"}, {"userid", "host"}, {"address", "10.0.0.3"},
                {"port", 1}}));
    EXPECT_TRUE(rpc_test::Events().empty());
}

TEST_F(ConsoleEvents, ConnectionDataNobodyWaitsForAreDropped) {
    Frame frame("test", nullptr, nullptr);
    // The sender matches the stored owner here, so only the missing wait can be the reason for
    // dropping the data: switch_matchmaking_connect_soon is left as the start-up made it.
    global[g::switch_matchmaking_host_userid] = "host";
    Handle(Map({{"id", 3002}, {"status", "connection_info"}, {"userid", "host"}, {"address", "10.0.0.2"},
                {"port", 6001}}));
    EXPECT_TRUE(rpc_test::Events().empty());
    game.Step(1);
    EXPECT_EQ(game.Global(g::room), Value(1));
    EXPECT_EQ(Count(o::obj_menu), 1);
}

TEST_F(ConsoleEvents, SearchResultsFillTheListInPlace) {
    Frame frame("test", nullptr, nullptr);
    global[g::switch_is_loading_lobbies] = 1;
    // The keys are numbered from 0 to num_results - 1: three results end at sessionId2 and
    // description2, and entry i of both lists belongs to the same session.
    Handle(Map({{"id", 3002}, {"status", "session_find_results"}, {"error", 0}, {"num_results", 3}, {"sessionId0", 100},
                {"description0", "Ann's game"}, {"sessionId1", 101}, {"description1", "Bo's game"}, {"sessionId2", 102},
                {"description2", "Cid's game"}}));
    EXPECT_EQ(Value(global[g::switch_lobby_list_size]), Value(3));
    EXPECT_EQ(Entries(g::switch_lobby_list_session_ids), (std::vector<std::string>{"100", "101", "102"}));
    EXPECT_EQ(Entries(g::switch_lobby_list_captions), (std::vector<std::string>{"Ann's game", "Bo's game", "Cid's game"}));
    EXPECT_EQ(Value(global[g::switch_is_loading_lobbies]), Value(0));

    // Two after three: the third entry stays, and the size says it is old.
    global[g::switch_is_loading_lobbies] = 1;
    Handle(Map({{"id", 3002}, {"status", "session_find_results"}, {"error", 0}, {"num_results", 2}, {"sessionId0", 200},
                {"description0", "Di's game"}, {"sessionId1", 201}, {"description1", "Ed's game"}}));
    EXPECT_EQ(Value(global[g::switch_lobby_list_size]), Value(2));
    // Entries 0 and 1 are overwritten, while 102 stays at index 2, beyond the size of 2. A reader
    // of these lists must therefore stop at switch_lobby_list_size, not at the array length.
    EXPECT_EQ(Entries(g::switch_lobby_list_session_ids), (std::vector<std::string>{"200", "201", "102"}));
    EXPECT_EQ(Entries(g::switch_lobby_list_captions), (std::vector<std::string>{"Di's game", "Ed's game", "Cid's game"}));

    // None found: the size is 0 and the arrays stay as they were.
    global[g::switch_is_loading_lobbies] = 1;
    Handle(Map({{"id", 3002}, {"status", "session_find_results"}, {"error", 0}, {"num_results", 0}}));
    EXPECT_EQ(Value(global[g::switch_lobby_list_size]), Value(0));
    EXPECT_EQ(Entries(g::switch_lobby_list_session_ids), (std::vector<std::string>{"200", "201", "102"}));
    EXPECT_EQ(Value(global[g::switch_is_loading_lobbies]), Value(0));

    // A failed search: the error page, and the search is still taken as running.
    global[g::switch_is_loading_lobbies] = 1;
    // The map names one result, 300, so the unchanged size and ids show that nothing of a failed
    // search is stored. The size of 0 is still that of the empty search before it.
    Handle(Map({{"id", 3002}, {"status", "session_find_results"}, {"error", 9}, {"num_results", 1}, {"sessionId0", 300},
                {"description0", "Fay's game"}}));
    EXPECT_EQ(Value(global[g::switch_is_loading_lobbies]), Value(1));
    EXPECT_EQ(Value(global[g::switch_lobby_list_size]), Value(0));
    EXPECT_EQ(Entries(g::switch_lobby_list_session_ids), (std::vector<std::string>{"200", "201", "102"}));
    EXPECT_TRUE(session_test::MenuShows(v::mr_switch_mp_error));
}

// A disconnection always ends the session, the console session, the matchmaking and the login;
// only an error shows the error page and restarts the game.
TEST_F(ConsoleEvents, ADisconnectionCleansUpAndOnlyAnErrorRestarts) {
    struct Case {
        const char* what;
        // A session of -1 and a matchmaking of 0 mean that there is nothing to leave or stop; the
        // row then expects no such call at all, written as empty lists.
        double session, matchmaking, error;
        std::vector<std::string> leave, stop;
    };
    // In "0 12" the second number is the row's session, and the first equals the account id 0 that
    // SetUp stores.
    const Case cases[] = {
        {"in a session, matchmaking", 12, 1, 0, {"0 12"}, {"0"}},
        {"no session, no matchmaking", -1, 0, 0, {}, {}},
        {"in a session, with an error", 14, 1, 5, {"0 14"}, {"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame frame("test", nullptr, nullptr);
        // Controller and page are read anew in each round, before the event, because the checks at
        // the end compare against them: a restart must give a different controller, and without
        // one both must be the same.
        const Value net = session_test::Net();
        const Value page = MenuVar(v::mr_current);
        global[g::switch_matchmaking_sessionid] = c.session;
        global[g::switch_is_matchmaking] = c.matchmaking;
        global[g::switch_my_online_token] = "tok";
        // Hosts first so that there is an active session to end; the events are cleared
        // afterwards, so the "reset" below comes from the disconnection alone.
        s::rpc_net_host(0);
        rpc_test::Events().clear();
        CallRecorder calls(kRecorded);
        Handle(Map({{"id", 7001}, {"status", "user_disconnected"}, {"error", c.error}}));
        EXPECT_EQ(rpc_test::Events(), std::vector<std::string>{"reset"});
        EXPECT_EQ(Value(global[g::g_rpc_net_is_active]), Value(0));
        EXPECT_EQ(ArgsOf(calls, "switch_matchmaking_session_leave"), c.leave);
        EXPECT_EQ(ArgsOf(calls, "switch_matchmaking_stop"), c.stop);
        EXPECT_EQ(Value(global[g::switch_matchmaking_sessionid]), Value(-1));
        EXPECT_EQ(Value(global[g::switch_is_matchmaking]), Value(0));
        EXPECT_EQ(Value(global[g::switch_my_online_token]), Value(""));
        const bool failed = c.error != 0;
        EXPECT_EQ(calls.Of("switch_error_show_os_code").size(), failed ? 1u : 0u);
        game.Step(1);
        EXPECT_EQ(game.Global(g::room), Value(1));
        if (failed) {
            EXPECT_TRUE(session_test::MenuShows(v::mr_switch_mp_error));
            EXPECT_EQ(Value(global[g::switch_last_network_error]), Value("failed to log in."));
            EXPECT_NE(session_test::Net(), net) << "the restart brings fresh controllers";
        } else {
            EXPECT_TRUE(Same(MenuVar(v::mr_current), page)) << "no error page";
            EXPECT_EQ(session_test::Net(), net) << "no restart";
        }
        // Puts the recording transport back for the next round, since an error restarts the game;
        // the hosting case makes the same call after its restart.
        UseRecordingAdapter();
    }
}

TEST_F(ConsoleEvents, ALogOutAndUnknownKindsAndStatusesChangeNothing) {
    const GlobalId state[] = {
        g::switch_is_matchmaking,        g::switch_my_online_token,       g::switch_my_online_userid,
        g::switch_last_network_error,    g::switch_is_matchmaking_host,   g::switch_matchmaking_connect_soon,
        g::switch_matchmaking_host_userid, g::switch_matchmaking_sessionid, g::switch_is_loading_lobbies,
        g::switch_load_lobbies_again_at, g::switch_lobby_list_size,
    };
    Frame frame("test", nullptr, nullptr);
    // These values are unlike those a cleanup leaves: an event wrongly taken as a disconnection
    // would turn session 3 into -1 and matchmaking 1 into 0, and the snapshot would show it.
    global[g::switch_my_online_token] = "tok";
    global[g::switch_matchmaking_sessionid] = 3;
    global[g::switch_is_matchmaking] = 1;
    global[g::switch_matchmaking_connect_soon] = 1;
    auto snapshot = [&] {
        std::vector<std::string> out;
        for (GlobalId id : state) out.push_back(Value(b::string(global[id])).Text());
        return out;
    };
    const std::vector<std::string> before = snapshot();
    const Value page = MenuVar(v::mr_current);
    // Apart from the log-outs, the rows pair a status with the other kind's id, change its letter
    // case, use an unknown kind, give the id as the string "7001" or the status as the number 17,
    // or leave the id out. Kind and status have to match together and exactly before the handler
    // acts.
    const std::vector<std::vector<Entry>> events = {
        {{"id", 7001}, {"status", "user_logged_out"}, {"error", 0}},
        {{"id", 7001}, {"status", "user_logged_out"}, {"error", 4}},
        {{"id", 7001}, {"status", "session_created"}, {"error", 0}, {"sessionid", 8}},
        {{"id", 3002}, {"status", "user_disconnected"}, {"error", 1}},
        {{"id", 3002}, {"status", "Session_Created"}, {"error", 0}, {"sessionid", 8}},
        {{"id", 4001}, {"status", "session_created"}, {"error", 0}, {"sessionid", 8}},
        {{"id", "7001"}, {"status", "user_disconnected"}, {"error", 0}},
        {{"id", 3002}, {"status", 17}, {"error", 0}},
        {{"status", "user_disconnected"}, {"error", 0}},
    };
    for (size_t i = 0; i < events.size(); ++i) {
        Value map = b::ds_map_create();
        for (const Entry& e : events[i]) b::ds_map_add(map, e.first, e.second);
        CallRecorder calls(kRecorded);
        EXPECT_EQ(Handle(map), Value(0)) << i;
        // Counts the calls of all recorded names at once, so a start, stop, leave or error screen
        // would make it more than 1.
        EXPECT_EQ(calls.calls.size(), 1u) << i << ": only the debug line";
        EXPECT_EQ(snapshot(), before) << i;
        EXPECT_TRUE(Same(MenuVar(v::mr_current), page)) << i;
        EXPECT_TRUE(rpc_test::Events().empty()) << i;
        b::ds_map_destroy(map);
    }
}

// The social event reaches the handler only on the console.
TEST_F(ConsoleEvents, TheNetworkControllersSocialEventIgnoresEveryEventHere) {
    Frame frame("test", nullptr, nullptr);
    global[g::switch_my_online_token] = "tok";
    // Handed to Handle, a disconnection with an error clears the token, resets the session and
    // restarts the game, so an event that got through here would be plain to see.
    Value map = Map({{"id", 7001}, {"status", "user_disconnected"}, {"error", 3}});
    CallRecorder calls(kRecorded);
    // Goes through the runtime's event queue instead of Handle, so the network controller's own
    // event decides what happens; it is delivered in the frame stepped next.
    Async_PostEvent(map.Int(), ASYNC_SOCIAL);
    game.Step(1);
    for (const std::string& line : DebugLines(calls)) EXPECT_EQ(line.find("switch async"), std::string::npos) << line;
    EXPECT_EQ(Value(global[g::switch_my_online_token]), Value("tok"));
    EXPECT_TRUE(rpc_test::Events().empty()) << "no session was reset";
    EXPECT_EQ(game.Global(g::room), Value(1));
}

}  // namespace
}  // namespace console_test
