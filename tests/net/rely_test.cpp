// Reliable UDP between two sockets of this program, with a relay in the test that loses,
// repeats and reorders datagrams, and the clock moved by the test past the 1 s and 3 s marks.
#include "data/digest.h"
#include "net_test_support.h"

namespace {
struct Datagram {
    int from;
    std::string bytes;
};

// Stands between the two sockets: everything sent to it is collected, and the test forwards
// what it chooses to the other side.
struct Relay {
    RawUdp udp;
    int a = 0, b = 0;
    std::vector<Datagram> Collect() {
        std::vector<Datagram> out;
        char buf[65536];
        sockaddr_in from{};
        socklen_t n = sizeof from;
        ssize_t r;
        while ((r = recvfrom(udp.fd, buf, sizeof buf, MSG_DONTWAIT, (sockaddr*)&from, &n)) >= 0) {
            out.push_back({ntohs(from.sin_port), std::string(buf, (size_t)r)});
            n = sizeof from;
        }
        return out;
    }
    void Forward(const Datagram& d) const { udp.SendTo(d.from == a ? b : a, d.bytes); }
};

class NetReliable : public NetFixture {
protected:
    int A = -1, B = -1;
    void MakePair() {
        A = CallInt("network_create_socket_ext", {1, 0});
        B = CallInt("network_create_socket_ext", {1, 0});
        EXPECT_EQ(CallInt("network_set_config", {2, A}), 0);
        EXPECT_EQ(CallInt("network_set_config", {2, B}), 0);
    }
    std::string DataAt(int id) const {
        std::string out;
        for (const NetEvent& e : events)
            if (e.type == 3 && e.id == id) out += "[" + e.data + "]";
        return out;
    }
    // Runs the stage, forwarding every datagram, until the condition holds.
    bool PumpRelay(Relay& relay, const std::function<bool()>& done) {
        return PumpUntil([&] {
            for (const Datagram& d : relay.Collect()) relay.Forward(d);
            return done();
        });
    }
};

std::string Packet(uint8_t kind, uint32_t sequence, const std::string& payload) {
    std::vector<uint8_t> p;
    Rely_WritePacket(&p, kind, sequence, (const uint8_t*)payload.data(), payload.size());
    return std::string(p.begin(), p.end());
}

TEST_F(NetReliable, LostPayloadsAreResentAndEveryPayloadArrivesOnceInArrivalOrder) {
    MakePair();
    Relay relay;
    relay.a = LocalPort(A);
    relay.b = LocalPort(B);
    for (int i = 0; i < 6; ++i) {
        std::string p = "p" + std::to_string(i);
        ASSERT_EQ(CallInt("network_send_udp", {A, "127.0.0.1", relay.udp.port, BufferOf(p), 2}), 2);
    }
    std::vector<Datagram> sent;
    ASSERT_TRUE(PumpUntil([&] {
        for (Datagram& d : relay.Collect()) sent.push_back(d);
        return sent.size() == 6;
    }));
    // p2 and p4 are lost; p1 comes twice; p5 overtakes p3.
    for (int i : {0, 1, 1, 5, 3}) relay.Forward(sent[i]);
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 4; }));
    for (int i = 0; i < 10; ++i) Network_Update();
    EXPECT_EQ(DataAt(B), "[p0][p1][p5][p3]");
    EXPECT_TRUE(LineSeen("Already received packet"));
    EXPECT_EQ(EventsOfType(3)[0].port, relay.udp.port);

    // Past a second the receiver acknowledges what it has; the sender lets those go.
    now += 1100 * 1000;
    ASSERT_TRUE(PumpRelay(relay, [] { return RELY_PendingCount() <= 3; }));
    for (int i = 0; i < 10; ++i) Network_Update();
    EXPECT_EQ(DataAt(B), "[p0][p1][p5][p3]") << "nothing is resent before 3 s";

    // Past three seconds the two lost ones are resent.
    now += 3100 * 1000;
    ASSERT_TRUE(PumpRelay(relay, [&] { return Count(3) == 6; }));
    for (int round = 0; round < 3; ++round) {
        now += 3100 * 1000;
        for (int i = 0; i < 20; ++i) {
            Network_Update();
            for (const Datagram& d : relay.Collect()) relay.Forward(d);
            usleep(200);
        }
    }
    EXPECT_EQ(DataAt(B), "[p0][p1][p5][p3][p2][p4]");
    EXPECT_EQ(DataAt(A), "") << "acknowledgements are never delivered as data";
}

TEST_F(NetReliable, ReceiverChecksItsDatagrams) {
    MakePair();
    int plain = CallInt("network_create_socket_ext", {1, 0});
    RawUdp raw;
    int port = LocalPort(B);
    std::string corrupt = Packet(RELY_DATA, 5, "bad");
    corrupt[14] ^= 0x20;
    raw.SendTo(port, corrupt);
    raw.SendTo(port, Packet(9, 6, ""));
    std::string kind0(8, '\0');
    kind0 += "plain";
    Net_WriteU32((uint8_t*)kind0.data(), Crc32_Calc(kind0.data() + 4, kind0.size() - 4));
    raw.SendTo(port, kind0);
    raw.SendTo(port, "short");
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 1; }));
    for (int i = 0; i < 10; ++i) Network_Update();
    EXPECT_EQ(DataAt(B), "[plain]");
    std::string from = "from 127.0.0.1:" + std::to_string(raw.port);
    EXPECT_TRUE(LineSeen("RELY: crc on incoming packet " + from + " does not match, discarding!\n"));
    EXPECT_TRUE(LineSeen("RELY: malformed packet " + from + " (unknown type).  discarding!\n"));

    // A receiver without the layer sees the header in front of the payload.
    EXPECT_EQ(CallInt("network_send_udp", {A, "127.0.0.1", LocalPort(plain), BufferOf("xyz"), 3}), 3);
    EXPECT_EQ(CallInt("network_send_udp", {A, "127.0.0.1", LocalPort(plain), BufferOf(""), 0}), -4);
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 3; }));
    std::vector<NetEvent> got = EventsOfType(3);
    EXPECT_EQ(got[1].size, 15);
    EXPECT_EQ(got[1].data.substr(12), "xyz");
    EXPECT_EQ(got[1].data[4], 1);
    EXPECT_EQ(got[2].size, 12);

    // Turned off again, the socket takes datagrams as they are.
    EXPECT_EQ(CallInt("network_set_config", {3, B}), 0);
    raw.SendTo(port, "as is");
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 4; }));
    EXPECT_EQ(EventsOfType(3).back().data, "as is");
}

TEST_F(NetReliable, AcknowledgementsAreFlushedBeforeTheHistoryWraps) {
    MakePair();
    int port = LocalPort(B);
    for (int batch = 0; batch < 6; ++batch) {
        for (int i = 0; i < 50; ++i) {
            std::string p = std::to_string(batch * 50 + i);
            ASSERT_GT(CallInt("network_send_udp", {A, "127.0.0.1", port, BufferOf(p), (int)p.size()}), 0);
        }
        ASSERT_TRUE(PumpUntil([&] { return Count(3) == (size_t)(batch + 1) * 50; }));
    }
    // With the clock standing still, the receiver has already acknowledged all but the last few.
    ASSERT_TRUE(PumpUntil([] { return RELY_PendingCount() < 300 - 200; }));
    for (int round = 0; round < 4; ++round) {
        now += 1100 * 1000;
        for (int i = 0; i < 20; ++i) Network_Update();
        now += 3100 * 1000;
        for (int i = 0; i < 20; ++i) Network_Update();
    }
    EXPECT_EQ(Count(3), 300u) << "every payload once, none delivered again after the history forgot it";
    EXPECT_FALSE(LineSeen("never acknowledged"));
}

TEST_F(NetReliable, PeersAndResendsAreBounded) {
    MakePair();
    RawUdp silent;
    for (int i = 0; i < 3; ++i) CallInt("network_send_udp", {A, "127.0.0.1", silent.port, BufferOf("x"), 1});
    EXPECT_EQ(RELY_PendingCount(), 3);
    // A destroyed socket's packets go with it; a later socket of the same id inherits nothing.
    Call("network_destroy", {A});
    EXPECT_EQ(RELY_PendingCount(), 0);
    EXPECT_EQ(CallInt("network_create_socket_ext", {1, 0}), A);
    CallInt("network_set_config", {2, A});

    // A peer that never answers is given up after a bounded number of resends.
    std::string got;
    while (silent.Receive(&got, 0)) {
    }
    CallInt("network_send_udp", {A, "127.0.0.1", silent.port, BufferOf("y"), 1});
    int copies = 0;
    for (int round = 0; round < 30; ++round) {
        now += 3100 * 1000;
        Network_Update();
        while (silent.Receive(&got, 0)) ++copies;
    }
    EXPECT_EQ(RELY_PendingCount(), 0);
    EXPECT_TRUE(LineSeen("never acknowledged, giving up"));
    EXPECT_EQ(copies, 21);

    // Many senders: the receiver remembers a bounded number of them.
    std::vector<std::unique_ptr<RawUdp>> senders;
    for (int i = 0; i < 70; ++i) {
        senders.push_back(std::make_unique<RawUdp>());
        senders.back()->SendTo(LocalPort(B), Packet(RELY_DATA, 1000 + i, "s"));
    }
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 70; }));
    EXPECT_EQ(RELY_PeerCount(B), 64);
    Call("network_destroy", {B});
    EXPECT_EQ(RELY_PeerCount(B), 0);
}

}  // namespace
