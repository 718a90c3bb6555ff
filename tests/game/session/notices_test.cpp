// The session's notices as the network controller raises and shows them: a failed host or join
// names its status, a lost host says "Disconnected! " (or ends the developer pair's game), the
// failure page comes once no menu object hides it and leads back to a fresh controller, and a
// departure shows for six seconds from its first drawing.
#include <SDL2/SDL_gamecontroller.h>

#include "harness/call_recorder.h"
#include "harness/peer_process.h"
#include "net/net.h"
#include "session_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

class Notices : public SessionRpc {
protected:
    // A fresh notice state on the controller.
    void Clear() {
        at(Net())[v::popup] = 0;
        at(Net())[v::popupleft] = 0;
        at(Net())[v::popup_message] = "earlier";
    }
};

// The callbacks the controller registered are the ones the layer reaches.
TEST_F(Notices, FailuresNameTheirStatusAndResultsOfZeroSayNothing) {
    struct Case {
        const char* what;
        std::function<void()> act;
        double popup;
        const char* message;
    };
    const Case cases[] = {
        {"the host refuses another version",
         [&] {
             s::rpc_net_join("S", 0);
             s::rpc_adapter_connected_to_server(0, "S");
             Receive("S", "42 05");
         },
         1, "Failed to join: version_mismatch"},
        {"the host has started already",
         [&] {
             s::rpc_net_join("S", 0);
             s::rpc_adapter_connected_to_server(0, "S");
             Receive("S", "42 08");
         },
         1, "Failed to join: the match has already started"},
        {"no connection to the host", [&] { s::rpc_net_join("S", 0), s::rpc_adapter_connected_to_server(2, "S"); },
         1, "Failed to join: no_network"},
        {"the port is taken", [&] { s::rpc_net_host(5400), s::rpc_adapter_server_created(3); }, 1,
         "Failed to host: port 5400 is already in use on this machine"},
        {"no network to host on", [&] { s::rpc_net_host(5400), s::rpc_adapter_server_created(2); }, 1,
         "Failed to host: no_network"},
        {"the host accepts", [&] { Join(); }, 0, "earlier"},
        {"hosting starts", [&] { s::rpc_net_host(0), s::rpc_adapter_server_created(0); }, 0, "earlier"},
    };
    for (const Case& c : cases) {
        Clear();
        c.act();
        EXPECT_EQ(NetVar(v::popup), Value(c.popup)) << c.what;
        EXPECT_EQ(NetVar(v::popup_message), Value(c.message)) << c.what;
        EXPECT_EQ(NetVar(v::popupleft), Value(0)) << c.what;
        if (c.popup == 1) {
            EXPECT_EQ(global[g::g_rpc_net_is_active], Value(0)) << c.what << ": the session is over";
        }
        s::rpc_net_reset();
    }
}

// The failure page waits while the title's menu object is there, comes once it goes, and its one
// button restarts the game with a controller that has no notice, nor gets one later.
TEST_F(Notices, TheFailurePageComesOnceTheMenuGoesAndLeadsToAFreshController) {
    StepToTitle(game);
    const Value oldNet = Net();
    s::rpc_net_join("S", 0);
    s::rpc_adapter_connected_to_server(0, "S");
    Receive("S", "42 05");
    game.Step(3);
    const Value title = MenuHost();
    EXPECT_FALSE(MenuShows(v::mr_status_fail)) << "the title's page stays while its menu object is there";
    EXPECT_EQ(b::instance_number(o::obj_menu), Value(1));

    b::instance_destroy(title);
    game.Step(1);
    ASSERT_EQ(b::instance_number(o::obj_menu), Value(1));
    const Value page = MenuHost();
    EXPECT_NE(page, title);
    EXPECT_EQ(game.Get(page, v::x), Value(0));
    EXPECT_EQ(game.Get(page, v::y), Value(0));
    EXPECT_EQ(b::layer_get_name(at(page)[v::layer]), Value("instances"));
    EXPECT_TRUE(MenuShows(v::mr_status_fail));
    game.Step(1);
    EXPECT_EQ(MenuItems(), (std::vector<std::string>{"header:Failed to join: version_mismatch", "button:Main menu"}));

    Press(game, kAccept);
    ASSERT_TRUE(game.StepToRoom(1, 10));
    game.Step(2);
    ASSERT_NE(Net(), Value(-4));
    EXPECT_NE(Net(), oldNet);
    EXPECT_EQ(NetVar(v::popup), Value(0));
    EXPECT_EQ(NetVar(v::popup_message), Value(""));
    // The refused join sends no more hellos: no time-out comes later to raise a second notice.
    game.Step(30 * 20);
    EXPECT_EQ(NetVar(v::popup), Value(0));
}

// Escape and the pad's back leave the failure page as its button does, for a fresh controller on
// the title.
class FailurePageBack : public Notices {
protected:
    void Leave(bool pad) {
        StepToTitle(game);
        int slot = -1;
        if (pad) {
            slot = game.AttachController();
            if (slot < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
            game.Step(1);
            global[g::masterpad] = slot;
        }
        s::rpc_net_join("S", 0);
        s::rpc_adapter_connected_to_server(0, "S");
        Receive("S", "42 05");
        game.Step(3);
        b::instance_destroy(MenuHost());
        game.Step(2);
        ASSERT_TRUE(MenuShows(v::mr_status_fail));
        if (pad) {
            game.PadButton(slot, SDL_CONTROLLER_BUTTON_B, true);
            game.Step(1);
            game.PadButton(slot, SDL_CONTROLLER_BUTTON_B, false);
        } else {
            Press(game, kBack);
        }
        ASSERT_TRUE(game.StepToRoom(1, 10)) << "back to the title";
        game.Step(2);
        EXPECT_FALSE(MenuShows(v::mr_status_fail));
        EXPECT_EQ(NetVar(v::popup), Value(0));
    }
};

TEST_F(FailurePageBack, Escape) { Leave(false); }
TEST_F(FailurePageBack, ThePadsBack) { Leave(true); }

// A join the host turns away because its match has started, as a late joiner meets it in the
// lobby room: the failure page says so in words and offers only its way back; the room's
// hot-seat button, which belongs to a match of this machine alone, is not shown then, nor while a
// session runs, and is there in a lobby room without either.
TEST_F(Notices, ALateJoinIsToldTheMatchHasStartedWithOnlyTheWayBack) {
    StepToTitle(game);
    b::instance_destroy(o::obj_menu);
    b::room_goto(6);
    ASSERT_TRUE(game.StepToRoom(6, 3));
    game.Step(1);
    ASSERT_EQ(b::instance_number(o::obj_add_players_hs_input), Value(1)) << "the lobby room's hot-seat button";
    const Value button = b::instance_find(o::obj_add_players_hs_input, 0);
    EXPECT_EQ(game.Get(button, v::visible), Value(1)) << "no session, no notice";
    s::rpc_net_join("S", 5394);
    game.Step(1);
    EXPECT_EQ(game.Get(button, v::visible), Value(0)) << "while the join is under way";
    s::rpc_adapter_connected_to_server(0, "S");
    Receive("S", "42 08");
    game.Step(3);
    ASSERT_TRUE(MenuShows(v::mr_status_fail));
    EXPECT_EQ(MenuItems(),
              (std::vector<std::string>{"header:Failed to join: the match has already started", "button:Main menu"}));
    EXPECT_EQ(game.Get(button, v::visible), Value(0));
}

// Real TCP joins that cannot be made, with the connect limit as the game sets it (50 s): a port
// held bound and not listening (so that no other process can take it and answer) refuses at once,
// a name that names no address is said at once, and each notice names where the player tried to
// go. A host that takes the connection and answers nothing still ends at the limit, here cut to a
// second, as a time-out. The network layer's clock moves a thirtieth of a second with each frame,
// so "at once" (within a second's frames, where the limit would take 1,500) and "at the limit"
// (30 frames and the few of the connect's and the handshake's steps) are counts of frames,
// whatever a busy machine makes of them.
TEST_F(Notices, AJoinThatCannotBeMadeSaysWhyAndWhereAtOnce) {
    auto boundPort = [](bool listening) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        EXPECT_EQ(bind(fd, (sockaddr*)&addr, sizeof addr), 0);
        EXPECT_EQ(getsockname(fd, (sockaddr*)&addr, &size), 0);
        if (listening) {
            EXPECT_EQ(listen(fd, 4), 0);
        }
        return std::make_pair(fd, (int)ntohs(addr.sin_port));
    };
    const auto [unheard, closedPort] = boundPort(false);
    const auto [silent, silentPort] = boundPort(true);
    static int64_t netNow;
    netNow = 1000000000;
    struct Restore {
        int a, b;
        NetworkClock clock;
        ~Restore() {
            close(a);
            close(b);
            Network_Clock = clock;
        }
    } restore{unheard, silent, Network_Clock};
    Network_Clock = [] { return netNow; };
    constexpr int64_t kFrameMicros = 1000000 / 30;
    struct Case {
        const char* what;
        std::string host;
        int port;
        int limitMs;
        std::string message;
        int fewestFrames, mostFrames;
    } cases[] = {
        {"nobody listens", "127.0.0.1", closedPort, 50000,
         "Failed to join: 127.0.0.1:" + std::to_string(closedPort) + " refused the connection", 1, 30},
        {"no such host", "no-such-host.invalid", closedPort, 50000,
         "Failed to join: no address found for no-such-host.invalid", 1, 30},
        {"the host answers nothing", "127.0.0.1", silentPort, 1000, "Failed to join: timeout", 30, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        global[g::g_rpc_net_adapter] = s::rpc_adapter_tcp_create();
        b::network_set_config(0, c.limitMs);
        s::rpc_net_join(c.host.c_str(), c.port);
        int frames = 0;
        ASSERT_TRUE(harness::PeerFramesUntil(
            [&] {
                netNow += kFrameMicros;
                game.Step(1);
                ++frames;
            },
            [&] { return NetVar(v::popup) == Value(1); }));
        EXPECT_GE(frames, c.fewestFrames) << "frames until the notice";
        EXPECT_LE(frames, c.mostFrames) << "frames until the notice";
        EXPECT_EQ(NetVar(v::popup_message), Value(c.message.c_str()));
        EXPECT_EQ(global[g::g_rpc_net_is_active], Value(0));
        s::rpc_net_reset();
    }
    b::network_set_config(0, 50000);
}

// The cause is not shown: the host's goodbye, a kick and a silent host read alike.
TEST_F(Notices, LosingTheHostSaysDisconnected) {
    struct Case {
        const char* what;
        std::function<void()> lose;
    };
    const Case cases[] = {
        {"the host leaves", [&] { Receive("S", Goodbye(6)); }},
        {"the host kicks", [&] { Receive("S", Goodbye(7)); }},
        {"the host falls silent", [&] { Tick(30 * 16); }},
    };
    for (const Case& c : cases) {
        Clear();
        Join();
        c.lose();
        EXPECT_EQ(NetVar(v::popup), Value(1)) << c.what;
        EXPECT_EQ(NetVar(v::popup_message), Value("Disconnected! ")) << c.what;
        EXPECT_EQ(global[g::g_rpc_net_is_active], Value(0)) << c.what;
    }
}

TEST_F(Notices, TheDeveloperPairEndsItsGameWhenTheHostGoes) {
    global[g::autolan] = 1;
    Join();
    Receive("S", Goodbye(6));
    EXPECT_EQ(NetVar(v::popup), Value(0));
    game.Step(2);
    EXPECT_FALSE(game.Running());
}

// The notice shows for 180 frames from its first drawing; a second departure replaces the text
// and leaves the time as it was.
TEST_F(Notices, ADepartureShowsSixSecondsFromItsFirstDrawing) {
    Host({{"A", "Bo"}, {"B", "Cid"}});
    Receive("A", Goodbye(6));
    EXPECT_EQ(NetVar(v::popupleft), Value(1));
    EXPECT_EQ(NetVar(v::popup_message), Value("Bo left the game. "));
    EXPECT_EQ(NetVar(v::popup), Value(0)) << "a departure is no failure";
    game.Step(1);
    EXPECT_EQ(at(Net())[v::alarm][0], Value(180)) << "armed at the first drawing";
    game.Step(59);
    Receive("B", Goodbye(6));
    EXPECT_EQ(NetVar(v::popup_message), Value("Cid left the game. "));
    game.Step(120);
    EXPECT_EQ(NetVar(v::popupleft), Value(1)) << "still drawn in the 180th frame";
    game.Step(1);
    EXPECT_EQ(NetVar(v::popupleft), Value(0)) << "gone in the 181st";
    EXPECT_EQ(s::rpc_user_get_count(), Value(1));
}

// In the tank game a departure that leaves one player pauses the game on the failure page,
// with one menu object whether or not one was there.
TEST_F(Notices, ATankGameLeftToOnePlayerStopsOnTheFailurePage) {
    StepToTitle(game);
    for (bool menuThere : {true, false}) {
        SCOPED_TRACE(menuThere ? "a menu object there" : "no menu object");
        if (!menuThere) b::instance_destroy(o::obj_menu);
        game.Step(1);
        global[g::tankgame] = 1;
        global[g::playercount] = 1;
        global[g::pause] = 0;
        Host({{"A", "Bo"}});
        const Value before = MenuHost();
        Receive("A", Goodbye(6));
        // The round rules of the tank game are not written: they stay out of the steps below.
        global[g::tankgame] = 0;
        EXPECT_EQ(global[g::pause], Value(1));
        ASSERT_EQ(b::instance_number(o::obj_menu), Value(1));
        if (menuThere) {
            EXPECT_EQ(MenuHost(), before);
        }
        EXPECT_TRUE(MenuShows(v::mr_status_fail));
        game.Step(1);
        EXPECT_EQ(MenuItems(), (std::vector<std::string>{"header:Bo left the game. ", "button:Main menu"}));
        s::rpc_net_reset();
    }
}

}  // namespace
}  // namespace session_test
