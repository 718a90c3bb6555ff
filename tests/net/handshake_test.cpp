// The connect handshake, synchronous and a step a frame, and WebSocket upgrades and frames, with
// the other side either this program's own server or a peer written in the test.
#include <algorithm>
#include <atomic>
#include <thread>

#include "net_test_support.h"

namespace {
class NetHandshake : public NetFixture {
protected:
    // Serves the network stage while the test's peer waits for n bytes from this program.
    std::string PumpRead(const RawPeer& peer, size_t n) {
        std::string out;
        char buf[4096];
        PumpUntil([&] {
            ssize_t r;
            while (out.size() < n && (r = recv(peer.fd, buf, std::min(sizeof buf, n - out.size()), MSG_DONTWAIT)) > 0)
                out.append(buf, (size_t)r);
            return out.size() >= n;
        });
        return out;
    }
    std::string PumpReadReply(const RawPeer& peer) {
        std::string out;
        char c;
        PumpUntil([&] {
            while (out.find("\r\n\r\n") == std::string::npos && recv(peer.fd, &c, 1, MSG_DONTWAIT) == 1) out += c;
            return out.find("\r\n\r\n") != std::string::npos;
        });
        return out;
    }
};

std::string ClientFrame(uint8_t first, const std::string& payload) {
    std::vector<uint8_t> f;
    Ws_WriteFrame(&f, first, (const uint8_t*)payload.data(), payload.size(), false, true, 0xC0FFEE11);
    return std::string(f.begin(), f.end());
}

std::string ServerFrame(uint8_t first, const std::string& payload) {
    std::vector<uint8_t> f;
    Ws_WriteFrame(&f, first, (const uint8_t*)payload.data(), payload.size(), false, false, 0);
    return std::string(f.begin(), f.end());
}

std::string Answer(uint32_t size = 16) {
    return U32(TZV_CLIENT_SIGNATURE_1) + U32(TZV_CLIENT_SIGNATURE_2) + U32(size) + U32(0);
}
std::string Confirmation() { return U32(TZV_SERVER_SIGNATURE_1) + U32(TZV_SERVER_SIGNATURE_2) + U32(12); }
std::string Greeting() { return std::string((const char*)TZV_GREETING, TZV_GREETING_SIZE); }

std::string UpgradeRequest(const char* connectionName = "Connection") {
    return std::string("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n") + connectionName +
           ": Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

TEST_F(NetHandshake, SynchronousConnectsToHandshakingAndRawServers) {
    int server = CallInt("network_create_server", {0, 0, 4});
    int raw = CallInt("network_create_server_raw", {0, 0, 4});
    int client = CallInt("network_create_socket", {0});
    EXPECT_EQ(CallInt("network_connect", {client, "localhost", LocalPort(server)}), 0);
    EXPECT_TRUE(LineSeen("synchronous handshake step 2 completed."));
    EXPECT_EQ(Count(1), 1u);

    // Against a raw server the greeting never comes: the 5 s read gives up.
    step = 100 * 1000;
    int waiting = CallInt("network_create_socket", {0});
    EXPECT_EQ(CallInt("network_connect", {waiting, "127.0.0.1", LocalPort(raw)}), -1);
    EXPECT_TRUE(LineSeen("Socket(" + std::to_string(waiting) + "): Synchronous read timed out.\n"));
    EXPECT_TRUE(LineSeen("Process Handshake failed size 0 expected 18 returned NULL buffer"));
    EXPECT_TRUE(LineSeen("synchronous handshake step 1 failed."));
    EXPECT_EQ(Network_EntrySocket(waiting)->fd, -1);
    step = 0;

    // A raw connect to a handshaking server gets the greeting as its first data.
    events.clear();
    int plain = CallInt("network_create_socket", {0});
    EXPECT_EQ(CallInt("network_connect_raw", {plain, "127.0.0.1", LocalPort(server)}), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 1; }));
    EXPECT_EQ(EventsOfType(3)[0].data, Greeting());
    EXPECT_EQ(EventsOfType(3)[0].id, plain);
    EXPECT_EQ(Count(1), 0u) << "the server still waits for the answer";
}

TEST_F(NetHandshake, ServerDropsWrongAnswersAndSilentClientsButKeepsIdleOnes) {
    int server = CallInt("network_create_server", {0, 0, 4});
    int raw = CallInt("network_create_server_raw", {0, 0, 4});
    RawPeer wrong, silent, idle;
    ASSERT_TRUE(wrong.Connect(LocalPort(server)));
    ASSERT_EQ(PumpRead(wrong, 18), Greeting());
    wrong.Send(Answer(15));
    ASSERT_TRUE(PumpUntil([&] { return LineSeen("ERROR: login failed\n"); }));
    EXPECT_TRUE(wrong.Closed());
    EXPECT_TRUE(events.empty()) << "neither a connect nor a disconnect";
    EXPECT_EQ(Network_EntriesInUse(), 2);

    ASSERT_TRUE(silent.Connect(LocalPort(server)));
    ASSERT_TRUE(idle.Connect(LocalPort(raw)));
    ASSERT_EQ(PumpRead(silent, 18), Greeting());
    ASSERT_TRUE(PumpUntil([&] { return Count(1) == 1; }));
    EXPECT_EQ(Network_EntriesInUse(), 4);
    now += 3600LL * 1000000;   // an hour later
    Network_Update();
    EXPECT_TRUE(LineSeen("handshake timed out: 127.0.0.1"));
    EXPECT_TRUE(silent.Closed());
    EXPECT_EQ(Network_EntriesInUse(), 3) << "the idle connected client stays";
    idle.Send(Framed("still connected"));
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 1; }));
    EXPECT_EQ(Count(2), 0u);
}

TEST_F(NetHandshake, AsynchronousHandshakeReportsItsEndOnce) {
    Call("network_set_config", {1, 1});
    int server = CallInt("network_create_server", {0, 0, 4});
    int client = CallInt("network_create_socket", {0});
    EXPECT_EQ(CallInt("network_connect_async", {client, "127.0.0.1", LocalPort(server)}), client);
    ASSERT_TRUE(PumpUntil([&] { return Count(4) == 1; }));
    EXPECT_EQ(EventsOfType(4)[0].succeeded, 1);
    EXPECT_TRUE(LineSeen("Socket(" + std::to_string(client) + "): Handshake completed.\n"));
    EXPECT_EQ(Count(1), 1u);
    EXPECT_EQ(CallInt("network_send_packet", {client, BufferOf("after"), 5}), 17);
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 1; }));
    EXPECT_EQ(EventsOfType(3)[0].data, "after");

    // A server that never greets: the wait for the greeting times out.
    RawListener mute;
    int late = CallInt("network_create_socket", {0});
    EXPECT_EQ(CallInt("network_connect_async", {late, "127.0.0.1", mute.port}), late);
    RawPeer accepted;
    accepted.fd = mute.Accept();
    ASSERT_TRUE(PumpUntil([&] { return LineSeen("Waiting for handshake step 1 (have 0, need 18)"); }));
    now += 50001LL * 1000;
    Network_Update();
    ASSERT_EQ(Count(4), 2u);
    EXPECT_EQ(EventsOfType(4)[1].socket, late);
    EXPECT_EQ(EventsOfType(4)[1].succeeded, 0);
    EXPECT_TRUE(LineSeen("Handshake step 1 timed out"));
}

TEST_F(NetHandshake, WebSocketServerSpeaksToAClientWrittenHere) {
    int server = CallInt("network_create_server", {6, 0, 4});
    ASSERT_GE(server, 0);
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(LocalPort(server)));
    std::string request = UpgradeRequest();
    peer.Send(request.substr(0, 30));   // the request may come in pieces
    for (int i = 0; i < 10; ++i) Network_Update();
    peer.Send(request.substr(30));
    std::string reply = PumpReadReply(peer);
    EXPECT_EQ(reply, Ws_UpgradeReply("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));

    // The greeting is one binary frame of 20 bytes, the confirmation one of 14.
    EXPECT_EQ(PumpRead(peer, 20), ServerFrame(0x82, Greeting()));
    peer.Send(ClientFrame(0x82, Answer()));
    EXPECT_EQ(PumpRead(peer, 14), ServerFrame(0x82, Confirmation()));
    ASSERT_TRUE(PumpUntil([&] { return Count(1) == 1; }));
    int accepted = EventsOfType(1)[0].socket;

    std::string packet = Framed("fragmented message");
    peer.Send(ClientFrame(0x02, packet.substr(0, 9)) + ClientFrame(0x89, "hi") + ClientFrame(0x80, packet.substr(9)));
    EXPECT_EQ(PumpRead(peer, 4), ServerFrame(0x8A, "hi"));
    std::string big(200, 'z');
    peer.Send(ClientFrame(0x82, big));
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 2; }));
    EXPECT_EQ(EventsOfType(3)[0].data, "fragmented message");
    EXPECT_EQ(EventsOfType(3)[1].data, big);
    EXPECT_EQ(EventsOfType(3)[1].id, accepted);

    // The server side never masks.
    EXPECT_EQ(CallInt("network_send_packet", {accepted, BufferOf("down"), 4}), 2 + 16);
    EXPECT_EQ(peer.Read(18), ServerFrame(0x82, Framed("down")));

    peer.Send(ClientFrame(0x88, std::string("\x03\xe8", 2)));
    ASSERT_TRUE(PumpUntil([&] { return LineSeen("): Connection closed, error code 1000.\n"); }));
}

TEST_F(NetHandshake, BadUpgradeRequestsAreDroppedSilently) {
    int server = CallInt("network_create_server_raw", {6, 0, 4});
    struct Case {
        std::string request;
        const char* line;
    };
    const Case cases[] = {
        {UpgradeRequest("connection"), "WS handshake failed ('Connection' was not sent).\n"},
        {std::string("PUT\x01\xff\r\n\r\n", 9), "WS handshake failed (first packet isn't a HTTP request).\n"},
    };
    for (const Case& c : cases) {
        RawPeer peer;
        ASSERT_TRUE(peer.Connect(LocalPort(server)));
        peer.Send(c.request);
        ASSERT_TRUE(PumpUntil([&] { return LineSeen(c.line); })) << c.line;
        EXPECT_TRUE(peer.Closed());
    }
    EXPECT_TRUE(LineSeen("Request data: P U T 01 ff 0d 0a 0d 0a\n"));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Network_EntriesInUse(), 1);
}

TEST_F(NetHandshake, WebSocketClientsOfThisProgramConnectEveryWay) {
    int server = CallInt("network_create_server", {6, 0, 4});
    int raw = CallInt("network_create_server_raw", {6, 0, 4});
    int a = CallInt("network_create_socket", {6});
    int b = CallInt("network_create_socket", {6});
    EXPECT_EQ(CallInt("network_connect", {a, "127.0.0.1", LocalPort(server)}), 0);
    EXPECT_TRUE(LineSeen("Socket(" + std::to_string(a) + "): synchronous WebSocket handshake completed.\n"));
    EXPECT_TRUE(LineSeen("synchronous handshake step 2 completed."));
    EXPECT_EQ(CallInt("network_connect_raw", {b, "127.0.0.1", LocalPort(raw)}), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count(1) == 2; }));

    Call("network_set_config", {1, 1});
    int c = CallInt("network_create_socket", {6});
    EXPECT_EQ(CallInt("network_connect_async", {c, "127.0.0.1", LocalPort(server)}), c);
    ASSERT_TRUE(PumpUntil([&] { return Count(4) == 1; }));
    EXPECT_EQ(EventsOfType(4)[0].succeeded, 1);
    EXPECT_EQ(Count(1), 3u);

    // A client frame carries the 4-byte key; framed packets arrive with their header stripped.
    EXPECT_EQ(CallInt("network_send_packet", {a, BufferOf("from a"), 6}), 2 + 4 + 18);
    EXPECT_EQ(CallInt("network_send_raw", {b, BufferOf("from b"), 6}), 2 + 4 + 6);
    EXPECT_GT(CallInt("network_send_packet", {c, BufferOf("from c"), 6}), 0);
    for (const NetEvent& e : EventsOfType(1)) Call("network_send_packet", {e.socket, BufferOf("reply"), 5});
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 6; }));
    std::vector<std::string> atServers, atClients;
    for (const NetEvent& e : EventsOfType(3)) (e.id == a || e.id == b || e.id == c ? atClients : atServers).push_back(e.data);
    std::sort(atServers.begin(), atServers.end());
    EXPECT_EQ(atServers, (std::vector<std::string>{"from a", "from b", "from c"}));
    EXPECT_EQ(atClients, (std::vector<std::string>{"reply", "reply", "reply"}));
}

TEST_F(NetHandshake, WebSocketClientUpgradesAndAnswersPingsMasked) {
    RawListener listener;
    std::string request, pong;
    std::atomic<bool> done{false};
    int port = listener.port;
    std::thread serverSide([&] {
        RawPeer s;
        s.fd = listener.Accept();
        std::string got;
        char c;
        while (got.find("\r\n\r\n") == std::string::npos && recv(s.fd, &c, 1, 0) == 1) got += c;
        request = got;
        size_t at = got.find("Sec-WebSocket-Key: ");
        std::string key = at == std::string::npos ? "" : got.substr(at + 19, 24);
        s.Send(Ws_UpgradeReply(Ws_AcceptValue(key)) + ServerFrame(0x89, "abc"));
        pong = s.Read(9);
        done = true;
    });
    step = 1000;
    int ws = CallInt("network_create_socket", {6});
    EXPECT_EQ(CallInt("network_connect_raw", {ws, "127.0.0.1", port}), 0);
    PumpUntil([&] { return done.load(); });
    serverSide.join();
    std::string want = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                       "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: ";
    EXPECT_EQ(request.substr(0, want.size()), want);
    EXPECT_NE(request.find("\r\nSec-WebSocket-Version: 13\r\n\r\n"), std::string::npos);
    ASSERT_EQ(pong.size(), 9u);
    EXPECT_EQ((uint8_t)pong[0], 0x8A);
    EXPECT_EQ((uint8_t)pong[1], 0x83);
    WsDecoder d;
    d.Feed((const uint8_t*)pong.data(), pong.size());
    WsEvent ev;
    EXPECT_FALSE(d.Next(&ev)) << "a pong is not a message";
    std::string unmasked;
    for (int i = 0; i < 3; ++i) unmasked += (char)(pong[6 + i] ^ pong[2 + i]);
    EXPECT_EQ(unmasked, "abc");
}

}  // namespace
