// The console online state and its small scripts against the runtime's console stubs, which
// answer -1 and do nothing here: the login, the matchmaking start, the open account, the error
// report, the state's start-up; the stubs themselves; and the one-line waiting pages.
#include "console_fixture.h"

#include "script/builtins.h"

namespace console_test {
namespace {

// Names whose calls the recorders in this file keep. A check that nothing was called speaks for
// these names alone, so a platform call that a script starts to make has to be added here before
// such a check can notice it.
const std::vector<std::string> kPlatform = {"show_debug_message",           "switch_gameserver_login_user",
                                            "switch_accounts_get_online_token", "switch_matchmaking_start",
                                            "switch_accounts_get_accounts", "switch_accounts_is_user_open",
                                            "switch_matchmaking_session_leave", "switch_error_show_os_code"};

// Adds nothing to the shared fixture; it gives these tests a suite name of their own, apart from
// the page tests built on the same fixture.
class ConsoleOnline : public ConsoleGame {};

TEST_F(ConsoleOnline, ALoginWithoutATokenFailsAgainstTheStubAndOneHeldIsKept) {
    Frame frame("test", nullptr, nullptr);
    {
        // The block ends this recorder before the second half makes its own, so the calls of the
        // refused login are not counted there.
        CallRecorder calls(kPlatform);
        // The stub's -1 comes back to the caller unchanged, unlike the matchmaking start below,
        // which turns the same answer into 0.
        EXPECT_EQ(s::scr_switch_ensure_login(), Value(-1));
        EXPECT_EQ(DebugLines(calls),
                  (std::vector<std::string>{"token: none", "Failed to switch_gameserver_login_user: -1"}));
        // ArgsOf joins the arguments of one call with blanks: the numbers 0 and 0 and the text
        // 00000000 become one string.
        EXPECT_EQ(ArgsOf(calls, "switch_gameserver_login_user"), std::vector<std::string>{"0 0 00000000"})
            << "the account, the game's server id and its login value";
        // The online token is asked for after a login that succeeded, so a refusal must end the
        // script before that request.
        EXPECT_TRUE(calls.Of("switch_accounts_get_online_token").empty());
        EXPECT_EQ(Value(global[g::switch_my_online_token]), Value(""));
    }
    // A held token is a credential: it is used as it is, and never written to the log.
    global[g::switch_my_online_token] = "s3cret-token";
    CallRecorder calls(kPlatform);
    EXPECT_EQ(s::scr_switch_ensure_login(), Value(1));
    EXPECT_EQ(DebugLines(calls), std::vector<std::string>{"token: held"});
    // The count covers all the recorded names. The debug line already accounts for the one call,
    // so neither the login nor the token request ran.
    EXPECT_EQ(calls.calls.size(), 1u) << "no platform call";
    EXPECT_EQ(Value(global[g::switch_my_online_token]), Value("s3cret-token"));
}

TEST_F(ConsoleOnline, MatchmakingRunningIsKeptAndAFailedStartLeavesItOff) {
    Frame frame("test", nullptr, nullptr);
    // Set by hand, because a start against the stub cannot succeed and would not raise the flag.
    global[g::switch_is_matchmaking] = 1;
    {
        CallRecorder calls(kPlatform);
        EXPECT_EQ(s::scr_switch_ensure_matchmaking(), Value(1));
        EXPECT_TRUE(calls.calls.empty());
    }
    global[g::switch_is_matchmaking] = 0;
    CallRecorder calls(kPlatform);
    EXPECT_EQ(s::scr_switch_ensure_matchmaking(), Value(0));
    EXPECT_EQ(ArgsOf(calls, "switch_matchmaking_start"), std::vector<std::string>{"0"});
    EXPECT_EQ(DebugLines(calls), std::vector<std::string>{"switch_matchmaking_start -> -1"});
    EXPECT_EQ(Value(global[g::switch_is_matchmaking]), Value(0));
}

TEST_F(ConsoleOnline, NoOpenAccountGivesUndefined) {
    Frame frame("test", nullptr, nullptr);
    CallRecorder calls(kPlatform);
    // The answer is undefined and not a number, since 0 is itself a slot number that the services
    // are called with.
    EXPECT_TRUE(is_undefined(s::scr_switch_find_first_open_account()));
    EXPECT_EQ(calls.Of("switch_accounts_get_accounts").size(), 1u);
    EXPECT_TRUE(calls.Of("switch_accounts_is_user_open").empty()) << "the stub's count, -1, holds no slot";
}

// Whatever the code, the menus show the error page with the one text, and the session state stays.
TEST_F(ConsoleOnline, ThePlatformErrorReportShowsTheErrorPageAndLeavesTheSession) {
    Frame frame("test", nullptr, nullptr);
    // These five values all differ from the ones the state starts with (21 against -1, 1 against
    // 0, a text against none), so a report that reset the session would show up below.
    global[g::switch_matchmaking_sessionid] = 21;
    global[g::switch_is_matchmaking] = 1;
    global[g::switch_matchmaking_connect_soon] = 1;
    global[g::switch_matchmaking_host_userid] = "host";
    global[g::switch_my_online_token] = "tok";
    for (const Value& code : {Value(2124), Value(0), Value(-7)}) {
        const Value menu = session_test::MenuHost();
        // Each pass goes back to the main page first. Otherwise the error page left by the code
        // before would satisfy the MenuShows check even if this report showed nothing.
        at(menu)[v::mr_current] = at(menu)[v::mr_main];
        CallRecorder calls(kPlatform);
        EXPECT_EQ(s::scr_switch_handle_async_error(code), Value(0));
        // The service that gives the code information is not in kPlatform, so its answer is seen
        // through the line the script logs.
        EXPECT_EQ(DebugLines(calls), std::vector<std::string>{"-1"}) << "the stub's code information";
        EXPECT_EQ(ArgsOf(calls, "switch_error_show_os_code"), std::vector<std::string>{Value(b::string(code)).Text()});
        EXPECT_TRUE(session_test::MenuShows(v::mr_switch_mp_error));
        EXPECT_EQ(Value(global[g::switch_last_network_error]), Value("failed to log in."));
        EXPECT_EQ(Value(global[g::switch_matchmaking_sessionid]), Value(21));
        EXPECT_EQ(Value(global[g::switch_is_matchmaking]), Value(1));
        EXPECT_EQ(Value(global[g::switch_matchmaking_connect_soon]), Value(1));
        EXPECT_EQ(Value(global[g::switch_matchmaking_host_userid]), Value("host"));
        EXPECT_EQ(Value(global[g::switch_my_online_token]), Value("tok"));
    }
    // The report has just chosen the page; its items are read after a step in which the menu host
    // runs it. The label then shows the stored text in capitals.
    game.Step(1);
    EXPECT_EQ(game.Global(g::room), Value(1));
    EXPECT_TRUE(session_test::MenuShows(v::mr_switch_mp_error)) << "the host runs the error page";
    EXPECT_EQ(session_test::MenuItems(), (std::vector<std::string>{"label:FAILED TO LOG IN.", "back"}));
}

TEST_F(ConsoleOnline, TheStateStartsEmptyAndASecondStartKeepsIt) {
    Frame frame("test", nullptr, nullptr);
    struct Initial {
        GlobalId id;
        Value value;
    };
    const Initial initial[] = {
        {g::switch_is_matchmaking, 0},        {g::switch_my_online_token, ""},
        {g::switch_my_online_userid, ""},     {g::switch_last_network_error, ""},
        {g::switch_is_matchmaking_host, 0},   {g::switch_matchmaking_connect_soon, 0},
        {g::switch_matchmaking_host_userid, ""}, {g::switch_matchmaking_sessionid, -1},
        {g::switch_is_loading_lobbies, 0},    {g::switch_load_lobbies_again_at, 0},
        {g::switch_lobby_list_size, 0},
    };
    // Read before the test changes anything, so these are the values left by the game's own start.
    // The id in the message tells which global failed.
    for (const Initial& i : initial) EXPECT_EQ(Value(global[i.id]), i.value) << i.id.id;
    EXPECT_TRUE(is_array(global[g::switch_lobby_list_session_ids]));
    EXPECT_EQ(Value(global[g::switch_lobby_list_session_ids]).Length(), 0);
    EXPECT_EQ(Value(global[g::switch_lobby_list_captions]).Length(), 0);
    // Both lists are empty, so their lengths cannot tell them apart. They must be two arrays, or
    // session ids and captions could end up in the same one.
    EXPECT_FALSE(Same(global[g::switch_lobby_list_session_ids], global[g::switch_lobby_list_captions]));

    // Each value differs from its starting one, for example 9 against -1, so a second start that
    // assigned again would be caught.
    global[g::switch_matchmaking_sessionid] = 9;
    global[g::switch_my_online_token] = "tok";
    global[g::switch_is_matchmaking] = 1;
    global[g::switch_lobby_list_size] = 2;
    CallRecorder calls(kPlatform);
    s::scr_init_switch_globals();
    EXPECT_TRUE(DebugLines(calls).empty());
    EXPECT_EQ(Value(global[g::switch_matchmaking_sessionid]), Value(9));
    EXPECT_EQ(Value(global[g::switch_my_online_token]), Value("tok"));
    EXPECT_EQ(Value(global[g::switch_is_matchmaking]), Value(1));
    EXPECT_EQ(Value(global[g::switch_lobby_list_size]), Value(2));
}

// Off the console the restart never leaves a console session, whatever id is stored.
TEST_F(ConsoleOnline, TheRestartLeavesNoConsoleSessionHere) {
    Frame frame("test", nullptr, nullptr);
    // Any id but -1 stands for a session, so 4 gives the restart something it could leave.
    global[g::switch_matchmaking_sessionid] = 4;
    CallRecorder calls(kPlatform);
    s::scr_restart_game();
    EXPECT_TRUE(calls.Of("switch_matchmaking_session_leave").empty());
    EXPECT_EQ(Value(global[g::switch_matchmaking_sessionid]), Value(4));
}

// Calls a builtin by its name, as game code would.
Value CallByName(const char* name, std::vector<Value> args) {
    // The pointers lead into args, which is this function's own copy: they hold until it returns,
    // and args must not grow once they are taken.
    std::vector<RValue*> argv;
    for (Value& a : args) argv.push_back(&a.v);
    Value result;
    // Needs an open Frame in the calling test, as the current one is used without a check.
    Frame* f = Frame::Current();
    Code_CallBuiltin(f->self.p, f->other.p, result.v, (int)args.size(), Code_FindFunctionId(name), argv.data());
    return result;
}

// Every console service the game relies on is here, does nothing and answers -1.
TEST_F(ConsoleOnline, EveryConsoleServiceTheGameCallsAnswersMinusOne) {
    Frame frame("test", nullptr, nullptr);
    struct Service {
        const char* name;
        std::vector<Value> args;
    };
    const Service services[] = {
        {"switch_accounts_get_accounts", {}},
        {"switch_accounts_is_user_open", {0}},
        {"switch_accounts_select_account", {1, 0, 0}},
        {"switch_accounts_get_nickname", {0}},
        {"switch_accounts_open_user", {0}},
        {"switch_gameserver_login_user", {0, 0, "00000000"}},
        {"switch_accounts_get_online_token", {0}},
        {"switch_matchmaking_start", {0}},
        {"switch_matchmaking_stop", {0}},
        {"switch_matchmaking_session_create", {0, 1, 2, 2, 4, "Ann", 0}},
        {"switch_matchmaking_session_find", {0, 1, 1}},
        {"switch_matchmaking_session_join", {0, 100}},
        {"switch_matchmaking_session_leave", {0, 100}},
        {"switch_matchmaking_session_autojoin", {0, 1, 1, 2, 4, "Ann", 0}},
        {"switch_error_get_os_code_info", {2124}},
        {"switch_error_show_os_code", {2124}},
        {"switch_controller_joycon_left_connected", {0}},
        {"switch_controller_joycon_right_connected", {0}},
        {"switch_controller_set_supported_styles", {7}},
        {"switch_controller_joycon_set_holdtype", {1}},
        {"switch_controller_set_handheld_activation_mode", {2}},
        {"switch_controller_support_set_defaults", {}},
        {"switch_controller_support_set_singleplayer_only", {1}},
        {"switch_controller_support_show", {}},
    };
    for (const Service& service : services) {
        // An assertion that stops the test, because CallByName passes the looked-up id straight
        // on, and a negative one stands for an unknown name.
        ASSERT_GE(Code_FindFunctionId(service.name), 0) << service.name;
        EXPECT_EQ(CallByName(service.name, service.args), Value(-1)) << service.name;
    }
}

// A waiting page declares its one label, in every run.
TEST_F(ConsoleOnline, EachWaitingPageDeclaresOneLabel) {
    struct Page {
        int definition;
        const char* label;
    };
    const Page pages[] = {
        {si::__lf_mdef_multiplayer_pleasewait, "label:LOGGING IN..."},
        {si::__lf_mdef_switch_multiplayer_creating_a_session, "label:CREATING..."},
        {si::__lf_mdef_switch_multiplayer_searching, "label:SEARCHING..."},
        {si::__lf_mdef_switch_mp_search_joining, "label:JOINING SESSION..."},
    };
    Frame frame("test", nullptr, nullptr);
    Value menu = session_test::MenuHost();
    for (const Page& page : pages) {
        // One record serves all three runs. If an update added to the items of the run before
        // instead of starting over, the second run would list two labels.
        Value record = s::cmn_menu_create(page.definition);
        for (int run = 1; run <= 3; ++run) {
            // The update runs with the menu host as its instance, as a page does in the game.
            TSL_WITH(menu) { s::cmn_menu_update(record); }
            EXPECT_EQ(session_test::ItemLines(record), std::vector<std::string>{page.label}) << page.label << " " << run;
        }
    }
}

}  // namespace
}  // namespace console_test
