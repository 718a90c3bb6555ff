// Two game processes on one data file, transport only: this program hosts on 127.0.0.1, on a port
// the system picks, and starts itself again as the joiner, over TCP and then over UDP. Both add
// the same test bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "harness/peer_process.h"
#include "platform/window.h"
#include "rpc_fixture.h"

namespace rpc_test {
namespace {

using namespace tsl;

class RpcPeers : public RpcFixture {
protected:
    void Use(const std::string& transport) {
        global[g::g_rpc_net_adapter] = transport == "UDP" ? s::rpc_adapter_udp_create() : s::rpc_adapter_tcp_create();
        global[g::g_rpc_net_on_join] = Script("test_on_join");
        global[g::g_rpc_net_on_host] = Script("test_on_host");
        global[g::g_rpc_net_on_disconnect] = Script("test_on_disconnect");
        global[g::g_rpc_net_on_departure] = Script("test_departure");
        global[g::g_rpc_net_on_arrival] = Script("test_on_arrival");
    }
    bool StepUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { game.Step(1); }, done);
    }
    bool Seen(const std::string& event) { return std::find(Events().begin(), Events().end(), event) != Events().end(); }

    // Another program takes the focus from this game's window, as a second copy on the same
    // display does: the window is inactive from the next frame on.
    void LoseFocus() {
        game.Focus(false);
        game.Step(1);
        ASSERT_FALSE(g_MainWindow.active);
    }

    void Host(const char* transport, bool unfocused = false) {
        Use(transport);
        if (unfocused) LoseFocus();
        s::rpc_net_host(0);
        ASSERT_TRUE(StepUntil([&] { return Seen("on_host 0"); }));
        const int port = harness::BoundPort(
            Value(std::string(transport) == "UDP" ? global[g::g_rpc_adapter_udp_socket] : global[g::g_rpc_adapter_tcp_acceptor])
                .Int());
        ASSERT_GT(port, 0);
        std::vector<std::pair<std::string, std::string>> env = {{"RPC_PEER_TRANSPORT", transport},
                                                                {"RPC_PEER_PORT", std::to_string(port)}};
        if (unfocused) env.push_back({"RPC_PEER_UNFOCUSED", "1"});
        harness::PeerProcess joiner("rpc_peer", "RpcPeers.DISABLED_Joiner", env);
        ASSERT_TRUE(joiner.Started());
        bool called = StepUntil([&] { return !Calls().empty(); });
        if (called) {
            // The joiner's call, with its values after the trip.
            const Call& call = Calls()[0];
            ASSERT_EQ(call.args.size(), 4u);
            EXPECT_EQ(call.args[0], Value(1.5));
            EXPECT_EQ(call.args[1], Value("ab"));
            ASSERT_TRUE(is_array(call.args[2]));
            EXPECT_EQ(call.args[2].Length(), 2);
            EXPECT_EQ(Value(Value(call.args[2])[0]), Value(1));
            EXPECT_EQ(Value(Value(call.args[2])[1]), Value(2));
            EXPECT_EQ(call.args[3], Value(258));
            EXPECT_EQ(call.sender, Value(2));
            EXPECT_TRUE(Seen("on_arrival 2 Someone"));
            // The host's call for the joiner alone; the joiner ends its game once it ran.
            EXPECT_EQ(s::rpc_call_for(2, "for you", Script("test_probe")), Value(1));
            EXPECT_TRUE(StepUntil([&] { return Seen("departure 2 6"); })) << "the joiner's game end";
        } else {
            ADD_FAILURE() << "the joiner's call never came";
            joiner.Kill();
        }
        EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
        s::rpc_net_reset();
    }
};

TEST_F(RpcPeers, OverTcp) { Host("TCP"); }

TEST_F(RpcPeers, OverUdp) { Host("UDP"); }

// Neither game's window has the focus: each still reads its socket and runs its frames (the game
// does not freeze when inactive), so a call passes each way.
TEST_F(RpcPeers, NeitherWindowFocused) { Host("TCP", true); }

// The second process, which the host starts.
TEST_F(RpcPeers, DISABLED_Joiner) {
    const char* transport = getenv("RPC_PEER_TRANSPORT");
    ASSERT_TRUE(transport) << "started by the host tests";
    Use(transport);
    if (getenv("RPC_PEER_UNFOCUSED")) LoseFocus();
    Frame frame("joiner", nullptr, nullptr);
    s::rpc_net_join("127.0.0.1", harness::PeerPort("RPC_PEER_PORT"));
    ASSERT_TRUE(StepUntil([&] { return Seen("on_join 0"); }));
    EXPECT_EQ(global[g::g_rpc_net_local_uid], Value(2));
    s::rpc_call_ns(1.5, "ab", Value::Array(1, 2), s::rpc_u16(258), Script("test_probe"));
    ASSERT_TRUE(StepUntil([&] { return !Calls().empty(); }));
    EXPECT_EQ(Calls()[0].args[0], Value("for you"));
    EXPECT_EQ(Calls()[0].sender, Value(1));
    // Ending the game leaves the session with a goodbye.
    game.Finish();
}

}  // namespace
}  // namespace rpc_test
