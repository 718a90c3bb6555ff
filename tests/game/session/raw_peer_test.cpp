// What a peer may make of the session from outside: the host's start runs only when the server
// sent it, a call naming a session callback is a bad packet, and a long name with a control
// character is cut once, so that every place that shows it shows the same text.
#include <algorithm>

#include "session_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

class RawPeer : public SessionRpc {
protected:
    static int Warnings() {
        return (int)std::count_if(rpc_test::Lines().begin(), rpc_test::Lines().end(),
                                  [](const std::string& line) { return line.rfind("[RPC:Warn] ", 0) == 0; });
    }
    static bool Linked(const char* remote) {
        return static_cast<bool>(b::ds_map_exists(global[g::g_rpc_link_map], remote));
    }
};

TEST_F(RawPeer, TheStartRunsOnlyFromTheServer) {
    StepToTitle(game);
    const int start = si::__lf_scr_draw_net_ui_;
    struct Case {
        const char* what;
        bool host;           // this peer hosts, and the call comes from its client "A"
        std::string call;
        bool starts;
    };
    const Case cases[] = {
        {"a client's start", true, "50 " + Payload(start, 0), false},
        {"the server's start with an argument", false, "50 " + Payload(start, 1, "03 07"), false},
        {"the server's start", false, "50 " + Payload(start, 0), true},
    };
    for (const Case& c : cases) {
        if (c.host) Host({{"A", "Bo"}});
        else Join();
        const Value menu = MenuHost();
        Receive(c.host ? "A" : "S", c.call);
        game.Step(1);   // a replaced menu object leaves the lists
        EXPECT_EQ(Warnings(), c.starts ? 0 : 1) << c.what;
        EXPECT_EQ(global[g::g_rpc_net_allow_join], Value(c.starts ? 0 : 1)) << c.what;
        ASSERT_EQ(b::instance_number(o::obj_menu), Value(1)) << c.what;
        if (c.starts) {
            EXPECT_NE(MenuHost(), menu) << c.what;
            EXPECT_TRUE(MenuShows(v::mr_party)) << c.what;
            EXPECT_EQ(game.Get(MenuHost(), v::online), Value(1)) << c.what;
            EXPECT_EQ(game.Get(MenuHost(), v::gametype), Value(0)) << c.what;
        } else {
            EXPECT_EQ(MenuHost(), menu) << c.what;
            EXPECT_FALSE(MenuShows(v::mr_party)) << c.what;
        }
        EXPECT_TRUE(c.host ? Linked("A") : static_cast<bool>(global[g::g_rpc_net_is_active])) << c.what << ": the link stays";
        s::rpc_net_reset();
    }
}

// The callbacks have fixed numbers but are no call bodies: naming one drops the client.
TEST_F(RawPeer, ACallNamingASessionCallbackDropsTheLink) {
    const int callbacks[] = {si::__lf_obj_net_control_create_2, si::__lf_obj_net_control_create_on_join,
                             si::__lf_obj_net_control_create_3, si::__lf_obj_net_control_create_4};
    for (int body : callbacks) {
        SCOPED_TRACE(body);
        Host({{"A", "Bo"}});
        at(Net())[v::popup] = 0;
        Receive("A", "50 " + Payload(body, 2, "03 07 03 07"));
        EXPECT_FALSE(Linked("A"));
        EXPECT_EQ(s::rpc_user_get_count(), Value(1));
        EXPECT_EQ(NetVar(v::popup), Value(0)) << "no callback ran as a call";
        s::rpc_net_reset();
    }
}

// A name of 40 characters with a tab: the session's user, the hello-yes the joiner gets, the
// lobby, the player's name once the server placed the player, and the departure notice all hold
// its first 32 characters, the tab a blank.
TEST_F(RawPeer, ALongNameIsCutOnceForEveryPlace) {
    StepToTitle(game);
    const std::string given = "0123456789ABCDEFGHIJ\tKLMNOPQRSTUVWXYZabcd";
    const std::string cut = "0123456789ABCDEFGHIJ KLMNOPQRSTU";
    global[g::g_rpc_net_local_name] = "Ann";
    s::rpc_net_host(0);
    s::rpc_adapter_server_created(0);
    Receive("A", HelloHex(given));
    EXPECT_EQ(s::rpc_user_get_name(2), Value(cut.c_str()));
    ASSERT_FALSE(SentTo("A").empty());
    EXPECT_NE(SentTo("A")[0].find(HexOf(std::vector<uint8_t>(cut.begin(), cut.end())) + " 00"), std::string::npos)
        << "the hello-yes lists the cut name";

    b::instance_destroy(o::obj_menu);
    b::room_goto(6);
    ASSERT_TRUE(game.StepToRoom(6, 3));
    game.Step(1);
    std::vector<std::string> lobby = LobbyItems();
    EXPECT_NE(std::find(lobby.begin(), lobby.end(), "label:" + cut), lobby.end());

    b::room_goto(7);
    ASSERT_TRUE(game.StepToRoom(7, 3));
    game.Step(1);
    {
        Frame frame("test", nullptr, nullptr);
        const ObjectId starts[4] = {o::obj_start1, o::obj_start2, o::obj_start3, o::obj_start4};
        for (int k = 0; k < 4; ++k) b::instance_create_layer(600 + 300 * k, 1000, "control", starts[k]);
        b::instance_create_layer(0, 0, "instances", o::obj_players_spawn);
        global[g::g_rpc_sender] = 1;
        s::__lf_obj_players_spawn_step_ask_server_tell_everyone(1, 3, 2);
    }
    EXPECT_EQ(Value(global[g::playername][1]), Value(cut.c_str()));

    Receive("A", Goodbye(6));
    EXPECT_EQ(NetVar(v::popup_message), Value((cut + " left the game. ").c_str()));
}

// A user who gave no name (a LAN player who kept the default one) is known by the place he takes
// in the session: the host "player 1", the next "player 2", and a place freed by a departure is
// the next joiner's, so no two share a name; a given name is kept. The lobby shows them so.
TEST_F(RawPeer, AnUnnamedUserIsNamedByHisPlaceInTheSession) {
    StepToTitle(game);
    global[g::g_rpc_net_local_name] = "";
    s::rpc_net_host(0);
    s::rpc_adapter_server_created(0);
    Receive("A", HelloHex(""));
    Receive("B", HelloHex("Cy"));
    Receive("C", HelloHex(""));
    EXPECT_EQ(s::rpc_user_get_name(1), Value("player 1"));
    EXPECT_EQ(s::rpc_user_get_name(2), Value("player 2"));
    EXPECT_EQ(s::rpc_user_get_name(3), Value("Cy"));
    EXPECT_EQ(s::rpc_user_get_name(4), Value("player 4"));
    Receive("A", Goodbye(6));
    Receive("D", HelloHex(""));
    EXPECT_EQ(s::rpc_user_get_name(5), Value("player 2")) << "the place the departure freed";

    b::instance_destroy(o::obj_menu);
    b::room_goto(6);
    ASSERT_TRUE(game.StepToRoom(6, 3));
    game.Step(1);
    std::vector<std::string> lobby = LobbyItems();
    EXPECT_EQ(std::vector<std::string>(lobby.begin() + 1, lobby.begin() + 5),
              (std::vector<std::string>{"label:PLAYER 1 (THAT'S YOU!)", "label:CY", "label:PLAYER 4", "label:PLAYER 2"}));
}

// A joiner the host turned away (another version, a game already started) gives up with a
// goodbye: it was never in the session, so the host says nothing of it. Another packet from a
// stranger is still worth a warning.
TEST_F(RawPeer, ARefusedJoinersGoodbyeIsDroppedQuietly) {
    struct Case {
        const char* what;
        bool started;
        std::string hello;
        std::string last;
        int warnings;
    };
    const Case cases[] = {
        {"another version", false, "40 30 2E 30 00 43 79 00", Goodbye(6), 0},
        {"the game started", true, "", Goodbye(6), 0},
        {"a stranger's ping", true, "", "30 00 00 00 00", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host({});
        if (c.started) s::rpc_net_set_allow_join(0);
        Receive("B", c.hello.empty() ? HelloHex("Cy") : c.hello);
        ASSERT_FALSE(SentTo("B").empty()) << "the refusal went out";
        EXPECT_EQ(SentTo("B")[0].substr(0, 2), "42");
        // The version mismatch is a warning of its own; only what follows it counts here.
        const int before = Warnings();
        Receive("B", c.last);
        EXPECT_EQ(Warnings() - before, c.warnings);
        EXPECT_FALSE(Linked("B"));
        s::rpc_net_reset();
    }
}

// Characters, not bytes: a name of 40 two-byte letters keeps 32 of them.
TEST_F(RawPeer, TheCutCountsCharacters) {
    std::string given, cut;
    for (int i = 0; i < 40; ++i) given += "\xC3\xA9";
    for (int i = 0; i < 32; ++i) cut += "\xC3\xA9";
    Host({{"A", given}});
    EXPECT_EQ(s::rpc_user_get_name(2), Value(cut.c_str()));
}

}  // namespace
}  // namespace session_test
