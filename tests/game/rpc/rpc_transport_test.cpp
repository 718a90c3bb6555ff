// The game's session over real sockets of 127.0.0.1, against peers written here: TCP with the
// runtime's handshake and packet frames, then UDP datagrams.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "harness/loopback_peers.h"
#include "net/wire.h"
#include "rpc_fixture.h"

namespace rpc_test {
namespace {

using namespace tsl;

std::string Raw(const std::string& hex) {
    std::vector<uint8_t> b = RpcFixture::Bytes(hex);
    return std::string(b.begin(), b.end());
}
std::string HexS(const std::string& bytes) {
    return RpcFixture::HexOf(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}


const char* const kHello = "40 31 2E 30 00 53 6F 6D 65 6F 6E 65 00";

class RpcTransport : public RpcFixture {
protected:
    // The callbacks, over TCP (the desktop starts on Steam).
    void Callbacks() {
        s::rpc_net_set_kind(1);
        global[g::g_rpc_net_version] = "1.0";
        global[g::g_rpc_net_on_join] = Script("test_on_join");
        global[g::g_rpc_net_on_host] = Script("test_on_host");
        global[g::g_rpc_net_on_disconnect] = Script("test_on_disconnect");
        global[g::g_rpc_net_on_departure] = Script("test_departure");
        global[g::g_rpc_net_on_arrival] = Script("test_on_arrival");
    }
    // Steps the game until the peer has n bytes, or gives up after about 3 s.
    std::string PumpRead(const RawPeer& peer, size_t n) {
        std::string out;
        for (int i = 0; i < 300 && out.size() < n; ++i) {
            game.Step(1);
            out += peer.Read(n - out.size(), 10);
        }
        return out;
    }
    bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 300; ++i) {
            if (done()) return true;
            game.Step(1);
            usleep(2000);
        }
        return done();
    }
    // A client through the runtime's handshake; true when the server took it.
    bool Handshake(RawPeer& peer, int port) {
        if (!peer.Connect(port)) return false;
        if (PumpRead(peer, TZV_GREETING_SIZE).size() != TZV_GREETING_SIZE) return false;
        peer.Send(U32(TZV_CLIENT_SIGNATURE_1) + U32(TZV_CLIENT_SIGNATURE_2) + U32(16) + U32(0));
        return PumpRead(peer, TZV_CONFIRM_SIZE).size() == TZV_CONFIRM_SIZE;
    }
    // The next framed packet's payload.
    std::string NextPacket(const RawPeer& peer) {
        std::string head = PumpRead(peer, 12);
        if (head.size() < 12) return "";
        uint32_t n = Net_ReadU32((const uint8_t*)head.data() + 8);
        return PumpRead(peer, n);
    }
};

TEST_F(RpcTransport, TcpServerAgainstRawClients) {
    Callbacks();
    const int port = FreeLoopbackPort();
    s::rpc_net_host(port);
    EXPECT_TRUE(Events().empty()) << "the outcome comes on the next update";
    game.Step(1);
    ASSERT_EQ(Events(), std::vector<std::string>{"on_host 0"});

    RawPeer a, c;
    ASSERT_TRUE(Handshake(a, port));
    ASSERT_TRUE(PumpUntil([&] { return b::ds_map_size(global[g::g_rpc_adapter_tcp_clients]) == Value(1); }));
    a.Send(Framed(Raw(kHello)));
    EXPECT_EQ(HexS(NextPacket(a)), "41 02 00 00 00 01 00 00 00 53 6F 6D 65 6F 6E 65 00 02 00 00 00 53 6F 6D 65 6F 6E 65 00 02 00 00 00");
    ASSERT_TRUE(Handshake(c, port));
    c.Send(Framed(Raw(kHello)));
    EXPECT_EQ(NextPacket(c).size(), 45u);
    EXPECT_EQ(HexS(NextPacket(a)), "44 03 00 00 00 53 6F 6D 65 6F 6E 65 00");

    // Two packets in one write, and one packet split over two writes, are each one packet.
    const int probe = Script("test_probe");
    const std::string call = Raw("50 " + Payload(probe, 1, "03 07"));
    Calls().clear();
    a.Send(Framed(call) + Framed(call));
    ASSERT_TRUE(PumpUntil([&] { return Calls().size() == 2; }));
    const std::string framed = Framed(call);
    a.Send(framed.substr(0, 5));
    game.Step(2);
    a.Send(framed.substr(5));
    ASSERT_TRUE(PumpUntil([&] { return Calls().size() == 3; }));
    EXPECT_EQ(Calls()[2].sender, Value(2));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(HexS(NextPacket(c)).substr(0, 14), "53 02 00 00 00") << "relayed to the other client";

    // A packet that breaks the rules drops its sender, and the other client goes on.
    Events().clear();
    a.Send(Framed(Raw("50 07 00 00 00 " + HexS(call.substr(5, 2)) + " 00 00 00 00")));
    EXPECT_EQ(HexS(NextPacket(a)), "43 07");
    EXPECT_TRUE(a.Closed());
    EXPECT_EQ(HexS(NextPacket(c)), "45 02 00 00 00");
    Calls().clear();
    c.Send(Framed(call));
    ASSERT_TRUE(PumpUntil([&] { return Calls().size() == 1; }));
    EXPECT_EQ(Calls()[0].sender, Value(3));

    // Ending the session says goodbye and closes the sockets.
    s::rpc_net_reset();
    EXPECT_EQ(HexS(NextPacket(c)), "43 06");
    EXPECT_EQ(global[g::g_rpc_adapter_tcp_acceptor], Value(-1));
    EXPECT_TRUE(c.Closed());
}

TEST_F(RpcTransport, TcpJoinAgainstARawServer) {
    Callbacks();
    RawListener listener;
    s::rpc_net_join("127.0.0.1", listener.port);
    int fd = -1;
    for (int i = 0; i < 300 && fd < 0; ++i) {
        game.Step(1);
        pollfd p{listener.fd, POLLIN, 0};
        if (poll(&p, 1, 10) > 0) fd = accept(listener.fd, nullptr, nullptr);
    }
    ASSERT_GE(fd, 0);
    RawPeer server;
    server.fd = fd;
    server.Send(std::string((const char*)TZV_GREETING, TZV_GREETING_SIZE));
    ASSERT_EQ(PumpRead(server, TZV_ANSWER_SIZE).size(), TZV_ANSWER_SIZE);
    server.Send(U32(TZV_SERVER_SIGNATURE_1) + U32(TZV_SERVER_SIGNATURE_2) + U32(12));
    EXPECT_EQ(HexS(NextPacket(server)), kHello);
    server.Send(Framed(Raw("41 02 00 00 00 01 00 00 00 41 00 02 00 00 00 42 00 02 00 00 00")));
    EXPECT_EQ(HexS(NextPacket(server)), "30 00 00 00 00");
    EXPECT_EQ(Events(), std::vector<std::string>{"on_join 0"});
    EXPECT_EQ(global[g::g_rpc_net_local_uid], Value(2));
    // The server's calls run here as its own.
    Calls().clear();
    server.Send(Framed(Raw("50 " + Payload(Script("test_probe"), 0))));
    ASSERT_TRUE(PumpUntil([&] { return Calls().size() == 1; }));
    EXPECT_EQ(Calls()[0].sender, Value(1));

    // A join that cannot be made says why on the next update, never from inside the join: an
    // address that does not resolve (11), a connect the system refuses before any packet (a TCP
    // connect to a multicast address fails with "network unreachable", 10), and a port where
    // nobody listens, refused by the peer's system (9).
    struct Case {
        std::string address;
        int port;
        const char* event;
    } cases[] = {
        {"no-such-host.invalid", FreeLoopbackPort(), "on_join 11"},
        {"224.0.0.1", FreeLoopbackPort(), "on_join 10"},
        {"127.0.0.1", FreeLoopbackPort(), "on_join 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        Events().clear();
        s::rpc_net_join(c.address.c_str(), c.port);
        EXPECT_TRUE(Events().empty()) << "nothing is reported from inside the join";
        ASSERT_TRUE(PumpUntil([&] { return !Events().empty(); }));
        EXPECT_EQ(Events(), std::vector<std::string>{c.event});
        EXPECT_EQ(global[g::g_rpc_net_is_active], Value(0));
    }
}

TEST_F(RpcTransport, UdpServerAndClient) {
    Callbacks();
    global[g::g_rpc_net_adapter] = s::rpc_adapter_udp_create();
    const int port = FreeLoopbackPort(SOCK_DGRAM);
    s::rpc_net_host(port);
    game.Step(1);
    ASSERT_EQ(Events(), std::vector<std::string>{"on_host 0"});
    RawUdp a, c;
    std::string got;
    a.SendTo(port, Raw(kHello));
    game.Step(2);
    ASSERT_TRUE(a.Receive(&got));
    EXPECT_EQ(got.size(), 33u);
    char line[96];
    snprintf(line, sizeof line, "[RPC:Info] Registered a client for `127.0.0.1`:%d", a.port);
    EXPECT_NE(std::find(Lines().begin(), Lines().end(), line), Lines().end());
    c.SendTo(port, Raw(kHello));
    game.Step(2);
    ASSERT_TRUE(c.Receive(&got));
    ASSERT_TRUE(a.Receive(&got));
    EXPECT_EQ(HexS(got), "44 03 00 00 00 53 6F 6D 65 6F 6E 65 00");
    // Every datagram of one sender is the same remote: one client entry, one link.
    Calls().clear();
    a.SendTo(port, Raw("50 " + Payload(Script("test_probe"), 0)));
    a.SendTo(port, Raw("50 " + Payload(Script("test_probe"), 0)));
    ASSERT_TRUE(PumpUntil([&] { return Calls().size() == 2; }));
    EXPECT_EQ(Calls()[1].sender, Value(2));
    EXPECT_EQ(b::ds_map_size(global[g::g_rpc_adapter_udp_clients]), Value(2));
    EXPECT_EQ(b::ds_list_size(global[g::g_rpc_link_list]), Value(2));
    s::rpc_net_reset();
    EXPECT_EQ(global[g::g_rpc_adapter_udp_socket], Value(-1));

    // Joining: reported on the next update; only the server's endpoint is heard.
    RawUdp server, stranger;
    Events().clear();
    Lines().clear();
    s::rpc_net_join("127.0.0.1", server.port);
    sockaddr_in from{};
    socklen_t n = sizeof from;
    char buf[256];
    ssize_t r = -1;
    for (int i = 0; i < 300 && r < 0; ++i) {
        game.Step(1);
        r = recvfrom(server.fd, buf, sizeof buf, MSG_DONTWAIT, (sockaddr*)&from, &n);
    }
    ASSERT_EQ(r, 13);
    EXPECT_EQ(HexS(std::string(buf, 13)), kHello);
    const int clientPort = ntohs(from.sin_port);
    stranger.SendTo(clientPort, Raw("42 05"));
    server.SendTo(clientPort, Raw("41 02 00 00 00 01 00 00 00 41 00 02 00 00 00 42 00 02 00 00 00"));
    ASSERT_TRUE(PumpUntil([&] { return !Events().empty() && Events().back() == "on_join 0"; }));
    EXPECT_EQ(std::find(Events().begin(), Events().end(), "on_join 5"), Events().end());
    snprintf(line, sizeof line, "[RPC:Info] Unknown origin `127.0.0.1`:%d", stranger.port);
    EXPECT_NE(std::find(Lines().begin(), Lines().end(), line), Lines().end());
}

}  // namespace
}  // namespace rpc_test
