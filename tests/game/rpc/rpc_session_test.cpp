// A session over the recording transport on the harness's frame clock: joining and its hellos,
// the server's answers, pings, calls and their relays, calls for one user, time-outs, the deferred
// calls, and packets from a peer that break the rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_link.h"
#include "rpc_fixture.h"

namespace rpc_test {
namespace {

using namespace tsl;

// The first byte of a packet is its kind, integers are little-endian and texts end with a zero
// byte. This is kind 40 with version "1.0" and name "Someone", the same hello HostWith sends. It
// is compared with HexOf output, so it must stay in capitals with single spaces.
const char* const kHello = "40 31 2E 30 00 53 6F 6D 65 6F 6E 65 00";

class RpcSession : public RpcFixture {
protected:
    // A client of server "S" that has its hello-yes: uid 2, users 1 and 2 (and 3 when asked).
    void JoinedClient(bool third = false) {
        // Called for its adapter, version and callbacks; the join that follows turns this side
        // into a client.
        HostWith({});
        s::rpc_net_join("h", 1);
        s::rpc_adapter_connected_to_server(0, "S");
        // A hello-yes holds the user count, a uid and name for each user, and last the uid given
        // to the receiver. Here the users are "A", "B" and, when asked, "C", and the receiver is
        // 2.
        if (third)
            Receive("S", "41 03 00 00 00 01 00 00 00 41 00 02 00 00 00 42 00 03 00 00 00 43 00 02 00 00 00");
        else
            Receive("S", "41 02 00 00 00 01 00 00 00 41 00 02 00 00 00 42 00 02 00 00 00");
        // Drops the ping and the "on_join 0" that the hello-yes brings about, so a test sees only
        // what follows.
        Sent().clear();
        Events().clear();
    }
    bool Linked(const char* remote) { return b::ds_map_exists(global[g::g_rpc_link_map], remote).Real() > 0.5; }
    // Low byte first, the way Payload writes the body: 258 gives "02 01".
    std::string U16(int v) {
        char t[8];
        snprintf(t, sizeof t, "%02X %02X", v & 0xFF, (v >> 8) & 0xFF);
        return t;
    }
};

// Looks at what the game itself set up at its start, so it must not call HostWith or
// UseRecordingAdapter first.
TEST_F(RpcSession, TheControllerInstallsTheTransportAndTheVersion) {
    Value adapter = global[g::g_rpc_net_adapter];
    EXPECT_EQ(Value(adapter[0]), Value("steam"));
    EXPECT_EQ(global[g::g_rpc_context], Value(o::obj_net_control.index));
    EXPECT_EQ(global[g::g_rpc_net_max_clients], Value(4));
    std::string version = Value(global[g::g_rpc_net_version]).Text();
    ASSERT_EQ(version.size(), 6u + 40u) << version;
    EXPECT_EQ(version.substr(0, 6), "1.180@");
    // Searching from position 6 checks the part after the "@": 40 characters, each a lowercase
    // hexadecimal digit.
    EXPECT_EQ(version.find_first_not_of("0123456789abcdef", 6), std::string::npos) << version;
    // Kind 2 is Steam already: nothing is reset. Asking for TCP replaces it; the UDP transport
    // is kind 0, so asking for TCP replaces that too.
    Frame frame("test", nullptr, nullptr);
    s::rpc_net_set_kind(2);
    EXPECT_TRUE(Same(global[g::g_rpc_net_adapter], adapter));
    s::rpc_net_set_kind(1);
    EXPECT_EQ(Value(Value(global[g::g_rpc_net_adapter])[0]), Value("TCP"));
    global[g::g_rpc_net_adapter] = s::rpc_adapter_udp_create();
    s::rpc_net_set_kind(1);
    EXPECT_EQ(Value(Value(global[g::g_rpc_net_adapter])[0]), Value("TCP"));
    EXPECT_EQ(global[g::g_rpc_adapter_udp_is_switch], Value(0));
}

TEST_F(RpcSession, AJoinerSends59HellosThenGivesUp) {
    HostWith({});
    s::rpc_net_join("h", 1);
    s::rpc_adapter_connected_to_server(0, "S");
    Events().clear();
    // Longer than the attempt lasts, so the giving up falls inside these frames.
    Tick(600);
    std::vector<Packet> hellos;
    for (const Packet& p : Sent())
        if (HexOf(p.bytes) == kHello && p.remote == Value("S")) hellos.push_back(p);
    ASSERT_EQ(hellos.size(), 59u);
    // 59 hellos and one goodbye make 60, so nothing else was sent in between.
    ASSERT_EQ(Sent().size(), 60u);
    EXPECT_EQ(HexOf(Sent().back().bytes), "43 06") << "then the goodbye of the reset";
    // A lower bound and not an exact gap, because sending happens on frames.
    for (size_t i = 1; i < hellos.size(); ++i) EXPECT_GE(hellos[i].time - hellos[i - 1].time, 250.0) << i;
    // A joiner that was never let in hears of the time-out through on_join, with code 4, and
    // on_disconnect does not run. The callback comes before the adapter's reset.
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[0], "on_join 4");
    EXPECT_EQ(Events()[1], "reset");
    EXPECT_EQ(global[g::g_rpc_net_is_active], Value(0));
}

TEST_F(RpcSession, HelloAnswersAndArrivals) {
    HostWith({});
    Receive("C1", kHello);
    ASSERT_EQ(SentTo("C1").size(), 1u);
    // Two users, the host as 1 and the newcomer as 2, both named "Someone", then the newcomer's
    // own uid 2.
    EXPECT_EQ(SentTo("C1")[0], "41 02 00 00 00 01 00 00 00 53 6F 6D 65 6F 6E 65 00 02 00 00 00 53 6F 6D 65 6F 6E 65 00 02 00 00 00");
    EXPECT_EQ(Events(), std::vector<std::string>{"on_arrival 2 Someone"});
    Sent().clear();
    Receive("C1", kHello);
    EXPECT_TRUE(Sent().empty()) << "a resent hello of a linked remote is ignored";
    Receive("C2", "40 31 2E 30 00 42 00");
    ASSERT_EQ(SentTo("C1").size(), 1u);
    // The client already there is told of uid 3, named "B".
    EXPECT_EQ(SentTo("C1")[0], "44 03 00 00 00 42 00");
    Sent().clear();
    Receive("C3", "40 31 2E 31 00 42 00");
    EXPECT_EQ(SentTo("C3"), std::vector<std::string>{"42 05"});
    EXPECT_EQ(Lines().back(), "[RPC:Warn] Version mismatch (in=`1.1`, our=`1.0)");
    s::rpc_net_set_allow_join(0);
    // The version matches this time, so reason 8 can come only from joining being turned off.
    Receive("C4", kHello);
    EXPECT_EQ(SentTo("C4"), std::vector<std::string>{"42 08"});
    EXPECT_FALSE(Linked("C3"));
    EXPECT_FALSE(Linked("C4"));
    Receive("C9", "50 " + Payload(Script("test_probe"), 0));
    // The line gives the kind in decimal: 80 is the 50 that began the packet.
    EXPECT_EQ(Lines().back(), "[RPC:Warn] C9 is not a known origin, packet id=80");
}

TEST_F(RpcSession, HelloYesAtTheJoinerAndItsPing) {
    HostWith({});
    s::rpc_net_join("h", 1);
    s::rpc_adapter_connected_to_server(0, "S");
    Tick(1);
    Sent().clear();
    Events().clear();
    Receive("S", "41 02 00 00 00 01 00 00 00 41 00 02 00 00 00 42 00 02 00 00 00");
    // The joiner answers the hello-yes with a ping at once, without waiting for a frame.
    EXPECT_EQ(SentTo("S"), std::vector<std::string>{"30 00 00 00 00"});
    EXPECT_EQ(Events(), std::vector<std::string>{"on_join 0"});
    EXPECT_EQ(global[g::g_rpc_net_local_uid], Value(2));
    EXPECT_EQ(global[g::g_rpc_net_is_connecting], Value(0));
    Sent().clear();
    Tick(30);
    EXPECT_TRUE(Sent().empty()) << "no hellos after the hello-yes";
    // The reason byte of a hello-no goes on to on_join as its code.
    Receive("S", "42 05");
    EXPECT_EQ(Events().back(), "on_join 5");
}

TEST_F(RpcSession, PingLatency) {
    HostWith({"C1", "C2", "C3"});
    // Each ping comes a whole number of milliseconds (and the clock's fraction) after the link's
    // ping time.
    auto pingAfter = [&](const char* remote, int ms) {
        Value link = b::ds_map_find_value(global[g::g_rpc_link_map], remote);
        // Slot 2 of a link is its ping time. Shared writes into the array the map holds, so
        // nothing has to be stored back. The floor leaves the clock's fraction on top of ms, which
        // the halving then cuts off.
        Shared(link)[2] = b::floor(global[g::current_time]) - Value(ms);
        Receive(remote, "30 00 00 00 00");
        return b::ds_map_find_value(global[g::g_rpc_link_map], remote);
    };
    Value link = pingAfter("C1", 100);
    EXPECT_EQ(Value(link[4]), Value(50));
    // The latency is half the time since the last ping: 100 ms gives 50. The first sample fills
    // the seven places, so the median in slot 4 is usable at once.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Value(Value(link[3])[i]), Value(50)) << i;
    EXPECT_EQ(SentTo("C1"), std::vector<std::string>{"30 00 00 00 00"}) << "the others have no samples";
    EXPECT_EQ(Value(link[2]), global[g::current_time]) << "the answer's time";
    link = pingAfter("C2", 167);
    // Half of 167 is 83.5, cut to 83. The answer carries 32, which is C1's median of 50.
    EXPECT_EQ(Value(link[4]), Value(83));
    EXPECT_EQ(SentTo("C2"), std::vector<std::string>{"30 32 00 00 00"});
    link = pingAfter("C1", 21);
    EXPECT_EQ(Value(Value(link[3])[0]), Value(10));
    EXPECT_EQ(Value(Value(link[3])[1]), Value(50));
    // One sample of 10 (half of 21, cut) among six of 50 leaves the median at 50.
    EXPECT_EQ(Value(link[4]), Value(50));
    // Hexadecimal 53 is C2's 83. The link's own median is left out of its answer, and C3 has sent
    // no ping, so it adds nothing.
    EXPECT_EQ(SentTo("C1").back(), "30 53 00 00 00") << "the largest median of the other links";
    // A client keeps the server's value and answers 0.
    JoinedClient();
    Receive("S", "30 23 00 00 00");
    // Hexadecimal 23 is 35.
    EXPECT_EQ(global[g::g_rpc_net_max_reroute_delay], Value(35));
    EXPECT_EQ(SentTo("S"), std::vector<std::string>{"30 00 00 00 00"});
}

TEST_F(RpcSession, CallsAndRelays) {
    const int probe = Script("test_probe");
    HostWith({"C1"});
    Receive("C1", "50 " + Payload(probe, 0));
    EXPECT_TRUE(Sent().empty()) << "one client: nothing to relay";
    ASSERT_EQ(Calls().size(), 1u);
    // The sender is the uid of the link the packet came on; a kind 50 packet carries no uid.
    EXPECT_EQ(Calls()[0].sender, Value(2));
    Receive("C2", kHello);
    Sent().clear();
    Calls().clear();
    Receive("C1", "50 " + Payload(probe, 0));
    // A call from one client goes to the other as kind 53 with the origin's uid put before the
    // unchanged payload, and also runs on the server.
    EXPECT_EQ(SentTo("C2"), std::vector<std::string>{"53 02 00 00 00 06 00 00 00 " + U16(probe) + " 00 00 00 00"});
    EXPECT_TRUE(SentTo("C1").empty());
    ASSERT_EQ(Calls().size(), 1u);
    // Relay requests: to the server's own uid it runs here; to another client it goes on there.
    Sent().clear();
    Calls().clear();
    Receive("C2", "52 01 00 00 00 " + Payload(probe, 1, "03 07"));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].sender, Value(3));
    EXPECT_TRUE(Sent().empty());
    Receive("C2", "52 02 00 00 00 " + Payload(probe, 0));
    // The request named its target, 2; what goes on names the origin, 3, in the same place. The
    // server only passes it along, so the number of calls stays at one.
    EXPECT_EQ(SentTo("C1"), std::vector<std::string>{"53 03 00 00 00 06 00 00 00 " + U16(probe) + " 00 00 00 00"});
    EXPECT_EQ(Calls().size(), 1u);
    Sent().clear();
    Receive("C2", "52 09 00 00 00 " + Payload(probe, 0));
    EXPECT_TRUE(Sent().empty()) << "no link for 9: dropped without an answer";
    // At a client: a call packet runs as the server's, a relayed call as its origin's.
    JoinedClient();
    Calls().clear();
    Receive("S", "50 " + Payload(probe, 0));
    // The origin is taken from the packet as written: 3 is recorded although this client's list
    // holds only users 1 and 2.
    Receive("S", "53 03 00 00 00 " + Payload(probe, 0));
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].sender, Value(1));
    EXPECT_EQ(Calls()[1].sender, Value(3));
    Receive("T", "50 " + Payload(probe, 0));
    EXPECT_EQ(Calls().size(), 2u) << "not from the server: dropped";
}

TEST_F(RpcSession, CallsForOneUser) {
    Frame frame("test", nullptr, nullptr);
    const int probe = Script("test_probe");
    UseRecordingAdapter();
    // Before any session the local user is already 1, so a call for 1 runs here at once. The
    // result is 1 for a call that was run or sent and 0 for an unknown uid.
    EXPECT_EQ(s::rpc_call_for(1.0, "a", probe), Value(1));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].args[0], Value("a"));
    EXPECT_EQ(Calls()[0].sender, Value(1));
    EXPECT_EQ(s::rpc_call_for(2, probe), Value(0));
    EXPECT_TRUE(Sent().empty());
    HostWith({"C1", "C2"});
    Calls().clear();
    EXPECT_EQ(s::rpc_call_for(3, probe), Value(1));
    // The server sends to its own client as a plain kind 50; only relayed calls carry an origin.
    EXPECT_EQ(SentTo("C2"), std::vector<std::string>{"50 " + Payload(probe, 0)});
    EXPECT_TRUE(SentTo("C1").empty());
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(s::rpc_call_for(9, probe), Value(0));
    EXPECT_EQ(s::rpc_call_for(1, probe), Value(1));
    EXPECT_EQ(Calls().size(), 1u);
    // Still the one packet for C2: the call for uid 1 ran here and sent nothing.
    EXPECT_EQ(Sent().size(), 1u);
    // A client asks the server to relay, to the server's user or another client.
    JoinedClient(true);
    EXPECT_EQ(s::rpc_call_for(3, probe), Value(1));
    EXPECT_EQ(s::rpc_call_for(1, probe), Value(1));
    // Both requests go to the server as kind 52, each with its target's uid first.
    EXPECT_EQ(SentTo("S"), (std::vector<std::string>{"52 03 00 00 00 " + Payload(probe, 0),
                                                     "52 01 00 00 00 " + Payload(probe, 0)}));
    EXPECT_EQ(s::rpc_call_for(7, probe), Value(0));
    Calls().clear();
    EXPECT_EQ(s::rpc_call_for(2.0, 4, probe), Value(1));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].sender, Value(2));
    // Uid 2 is this client, so the call ran here and no third request was sent.
    EXPECT_EQ(SentTo("S").size(), 2u);
    game.ExpectError("Invalid script index -5");
    // The bad script index raises the error announced above, yet the result is still 1.
    EXPECT_EQ(s::rpc_call_for(3, -5), Value(1));
}

TEST_F(RpcSession, LeavingAndUserLeft) {
    HostWith({"C1", "C2"});
    Receive("C1", "43 06");
    // The reason byte of the goodbye, 6, reaches the departure callback and is passed on to the
    // other client.
    EXPECT_EQ(Events(), std::vector<std::string>{"departure 2 6"});
    EXPECT_EQ(SentTo("C2"), std::vector<std::string>{"45 02 00 00 00 06"});
    EXPECT_FALSE(Linked("C1"));
    Sent().clear();
    Receive("C3", kHello);
    Sent().clear();
    // C3 is uid 4: the 2 that C1 left is not given out again.
    s::rpc_user_drop(4);
    EXPECT_EQ(SentTo("C3"), std::vector<std::string>{"43 07"});
    // A dropped user is announced without a reason byte, while its own goodbye carries 7.
    EXPECT_EQ(SentTo("C2"), std::vector<std::string>{"45 04 00 00 00"});
    // A client hears that a user left: the departure, then the user is gone.
    JoinedClient(true);
    Receive("S", "45 03 00 00 00");
    // With no reason byte the client takes 7; the packet with 04 further down gives 4.
    EXPECT_EQ(Events(), std::vector<std::string>{"departure 3 7"});
    EXPECT_EQ(s::rpc_user_get_count(), Value(2));
    Receive("S", "45 02 00 00 00 04");
    EXPECT_EQ(Events().back(), "departure 2 4");
    Receive("S", "43 07");
    EXPECT_EQ(Events().back(), "reset");
    // The server's goodbye makes the client reset, and the reset sends a goodbye of its own.
    EXPECT_EQ(SentTo("S"), std::vector<std::string>{"43 06"});
    EXPECT_EQ(global[g::g_rpc_net_is_active], Value(0));
}

TEST_F(RpcSession, SilentLinksTimeOut) {
    HostWith({"C1", "C2", "C3"});
    // C1 and C3 are heard again after these 420 frames, so during the next 60 only C2, uid 3, has
    // been silent since its hello. Its time must run out between frames 420 and 480; a limit moved
    // outside that span fails the test.
    Tick(30 * 14);
    Receive("C1", "30 00 00 00 00");
    Receive("C3", "30 00 00 00 00");
    Sent().clear();
    Events().clear();
    Tick(30 * 2);
    // Code 4 is again the time-out, as for the joiner that gave up.
    EXPECT_EQ(Events(), std::vector<std::string>{"departure 3 4"});
    EXPECT_EQ(SentTo("C1"), std::vector<std::string>{"45 03 00 00 00 04"});
    EXPECT_EQ(SentTo("C3"), std::vector<std::string>{"45 03 00 00 00 04"});
    EXPECT_FALSE(Linked("C2"));
    // A joined client whose server falls silent leaves; one still joining does not.
    JoinedClient();
    Tick(30 * 15 + 2);
    EXPECT_EQ(Events().front(), "on_disconnect 4");
    EXPECT_EQ(global[g::g_rpc_net_is_active], Value(0));
}

TEST_F(RpcSession, DeferredCalls) {
    Frame frame("test", nullptr, nullptr);
    UseRecordingAdapter();
    const int event = Script("test_event");
    s::rpc_net_call_soon(event);
    s::rpc_net_call_soon(event, 7, "x");
    // Queued without complaint; the error for five arguments is expected from the update, and it
    // keeps neither the calls before it from running nor the list from being emptied.
    s::rpc_net_call_soon(event, 1, 2, 3, 4, 5);
    EXPECT_TRUE(Events().empty());
    game.ExpectError("Too many arguments for call_soon");
    s::rpc_net_update();
    EXPECT_EQ(Events(), (std::vector<std::string>{"event", "event 7 x"}));
    EXPECT_EQ(b::ds_list_size(global[g::g_rpc_net_call_soon_list]), Value(0));
    // A deferred reset ends its stage: what came before it ran, what came after it is gone.
    s::rpc_net_host(1);
    Events().clear();
    s::rpc_net_call_soon(event, 1);
    s::rpc_net_call_soon(si::rpc_net_reset);
    s::rpc_net_call_soon(event, 2);
    s::rpc_net_update();
    EXPECT_EQ(Events(), (std::vector<std::string>{"event 1", "reset"}));
    // A second update shows that the call queued after the reset was discarded and not merely put
    // off.
    s::rpc_net_update();
    EXPECT_EQ(Events().size(), 2u);
}

// Packets that break the rules, each from a raw peer: the link it came on is dropped with its
// line, and the session and the other client go on.
TEST_F(RpcSession, BadPacketsDropTheirLink) {
    const int probe = Script("test_probe");
    std::string many;
    // Each argument is well formed, so the packet can fail only on its count of 33.
    for (int i = 0; i < 33; ++i) many += " 03 01";
    // Each case is one packet from C1 and a part of the log line it must leave. Most fail while
    // being checked and so never reach C2. The last is well formed: it adds 1 to the text "a",
    // which fails only when the body runs, after the relay.
    struct Case {
        const char* what;
        std::string hex;
        const char* line;
        bool relayed = false;   // checked whole, then relayed before the body ran
    } cases[] = {
        {"length off by one", "50 07 00 00 00 " + U16(probe) + " 00 00 00 00", "call length 7 with 6 bytes after it"},
        {"tag 13", "50 " + Payload(probe, 1, "0D"), "argument 0: type code 13"},
        {"33 arguments", "50 " + Payload(probe, 33, many.substr(1)), "33 arguments"},
        {"a script no peer may run", "50 " + Payload(si::rpc_net_reset, 0), "is not a call body"},
        {"a map", "50 " + Payload(probe, 1, "0E 02 00 00 00 00"), "holds a map, list or buffer"},
        {"a cut ping", "30 00 00", "ping value past the end"},
        {"a cut relay request", "52 01 00", "target uid past the end"},
        {"a body raising a kind error", "50 " + Payload(Script("test_adder"), 1, "0C 61 00"), "from 2 failed: unable to add", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts a new session for each case, which empties the log and makes C1 uid 2 again.
        HostWith({"C1", "C2"});
        Receive("C1", c.hex);
        ASSERT_FALSE(Lines().empty());
        EXPECT_NE(Lines().back().find("[RPC:Error] "), std::string::npos) << Lines().back();
        EXPECT_NE(Lines().back().find(c.line), std::string::npos) << Lines().back();
        // The departure callback, with reason 7, runs before the transport is told to disconnect.
        EXPECT_EQ(Events(), (std::vector<std::string>{"departure 2 7", "disconnect C1"}));
        EXPECT_EQ(SentTo("C1"), std::vector<std::string>{"43 07"});
        // For the relayed case C2 has the call first and then the notice that user 2 left; for the
        // others just the notice.
        ASSERT_EQ(SentTo("C2").size(), c.relayed ? 2u : 1u);
        EXPECT_EQ(SentTo("C2").back(), "45 02 00 00 00");
        EXPECT_FALSE(Linked("C1"));
        EXPECT_TRUE(Linked("C2"));
        EXPECT_EQ(global[g::g_rpc_net_is_active], Value(1));
        // test_adder has recorded its own run by now, and HostWith does not clear this list.
        Calls().clear();
        Receive("C2", "50 " + Payload(probe, 0));
        EXPECT_EQ(Calls().size(), 1u) << "the other client goes on";
    }
    // A cut hello from a remote without a link: a warning, and the transport lets it go.
    HostWith({"C1"});
    // The version text "1." has no ending zero. X never became a user, so there is no departure
    // and no packet to others, only the disconnect.
    Receive("X", "40 31 2E");
    EXPECT_EQ(Lines().back(), "[RPC:Warn] bad packet from X: version not ended inside the packet");
    EXPECT_EQ(Events(), std::vector<std::string>{"disconnect X"});
    EXPECT_FALSE(Linked("X"));
    // A client whose server sends a hello-yes that claims 1000000 users in 20 bytes leaves.
    HostWith({});
    s::rpc_net_join("h", 1);
    s::rpc_adapter_connected_to_server(0, "S");
    Events().clear();
    // 40 42 0F 00 is 1000000, low byte first. The count itself is refused, as the log line shows.
    Receive("S", "41 40 42 0F 00 01 00 00 00 41 00 02 00 00 00 42 00 02 00 00");
    EXPECT_NE(Lines().back().find("[RPC:Error] bad packet from S: user count 1000000"), std::string::npos)
        << Lines().back();
    // Unlike the joiner that timed out, this one hears of its end through on_disconnect, with code
    // 6, although it had not finished joining.
    EXPECT_EQ(Events().front(), "on_disconnect 6");
    EXPECT_EQ(global[g::g_rpc_net_is_active], Value(0));
}

TEST_F(RpcSession, UnknownKindsOnlyRefreshTheHeardTime) {
    HostWith({"C1"});
    // Moves the clock on from the hello, without which the heard time would equal the current time
    // even if nothing refreshed it.
    Tick(30);
    Receive("C1", "07");
    // Kind 41 means something only to a joiner. The server skips it without reading its cut
    // contents, so the link is not dropped.
    Receive("C1", "41 FF");
    Value link = b::ds_map_find_value(global[g::g_rpc_link_map], "C1");
    // Slot 1 of a link is the time it was last heard.
    EXPECT_EQ(Value(link[1]), global[g::current_time]);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Events().empty());
}

}  // namespace
}  // namespace rpc_test
