// The socket table and the builtins' checks, TCP clients and servers, and UDP sockets and
// servers, over the loopback.
#include <gtest/gtest-spi.h>

#include <thread>

#include "core/runner.h"
#include "net_test_support.h"

namespace {
// Exercises the socket table, the argument checks of the builtins, and TCP, WebSocket and UDP
// traffic over the loopback. Calls go in by builtin name; Network_Update, run directly or by
// PumpUntil, moves the traffic, and the fixture's hooks collect what comes back as events, errors
// and lines. Event types used here are 1 for a connect, 2 for a disconnect, 3 for data and 4 for a
// connect result. Errors a test provokes must be cleared before it ends, or TearDown fails it. The
// clock stands still unless a test sets step, so no time-out ends a wait by accident.
class NetSockets : public NetFixture {};

// Brackets keep the packet boundaries visible: "bb" and "ccc" give "[bb][ccc]", while the same
// bytes merged into one event would give "[bbccc]".
std::string Payloads(const std::vector<NetEvent>& events) {
    std::string out;
    for (const NetEvent& e : events) out += "[" + e.data + "]";
    return out;
}

TEST_F(NetSockets, AnErrorLeftUnclearedFailsTheTest) {
    // The loop runs one time more than the table has entries, so just the last call fails and
    // leaves one error.
    for (int i = 0; i <= SOCKET_TABLE_SIZE; ++i) CallInt("network_create_socket", {0});
    // The macro demands exactly one non-fatal failure containing this text and keeps it from
    // failing the test itself. CheckErrorsCleared also empties the list, so TearDown finds nothing
    // left to report.
    EXPECT_NONFATAL_FAILURE(CheckErrorsCleared(), "network error the test did not clear: Cannot allocate any more sockets");
}

TEST_F(NetSockets, TableFillsUpAndReusesTheLowestFreeId) {
    // On a fresh table the ids come out in order from 0. ASSERT stops at the first wrong id, since
    // the numbers used below rely on a full table.
    for (int i = 0; i < SOCKET_TABLE_SIZE; ++i) ASSERT_EQ(CallInt("network_create_socket", {0}), i);
    EXPECT_EQ(CallInt("network_create_socket", {0}), -1);
    EXPECT_EQ(CallInt("network_create_server", {0, 0, 4}), -1);
    // The socket and the server path word their messages differently ("any more" and "anymore"),
    // and the whole list is compared, so each failed call must report exactly once.
    EXPECT_EQ(errors, (std::vector<std::string>{"Cannot allocate any more sockets", "Cannot allocate anymore sockets"}));
    errors.clear();
    Call("network_destroy", {700});
    Call("network_destroy", {5});
    Call("network_destroy", {5});   // already free: nothing
    // Three destroy calls free two entries: the second one for id 5 must not lower the count
    // again.
    EXPECT_EQ(Network_EntriesInUse(), SOCKET_TABLE_SIZE - 2);
    // 700 was freed before 5, yet 5 is handed out first. The socket type plays no part: a UDP
    // socket takes an entry a TCP socket had.
    EXPECT_EQ(CallInt("network_create_socket", {1}), 5);
    EXPECT_EQ(CallInt("network_create_socket", {0}), 700);

    lines.clear();
    // Every entry is in use again at this point, so 1024 lies outside the table. It is logged as a
    // line, not reported as an error, and the count stays full.
    Call("network_destroy", {1024});
    EXPECT_EQ(lines, (std::vector<std::string>{"FreeSocket: Specified socket 1024 invalid\n"}));
    EXPECT_EQ(Network_EntriesInUse(), SOCKET_TABLE_SIZE);
}

TEST_F(NetSockets, BuiltinsCheckTheirArguments) {
    int tcp = CallInt("network_create_socket", {0});
    int buffer = BufferOf("abc");
    struct Case {
        const char* name;
        std::function<double()> call;
        double result;
        const char* error;   // null: silent
    };
    // Each row holds a call, its return value and the one error it may report. Failed calls don't
    // share one value: some connect rows expect 0, which a successful connect also returns, so
    // there the error text makes the difference.
    const Case cases[] = {
        {"bluetooth socket", [] { return Call("network_create_socket", {2}).Real(); }, -1,
         "Error: Bluetooth not yet implemented"},
        {"bluetooth server", [] { return Call("network_create_server", {2, 0, 4}).Real(); }, -1,
         "Error: Bluetooth not yet implemented"},
        {"too many clients", [] { return Call("network_create_server", {0, 0, 1015}).Real(); }, -1,
         "Maximum number of clients for server must be less than 1014 on this platform"},
        {"no clients", [] { return Call("network_create_server_raw", {0, 0, 0}).Real(); }, -1,
         "Maximum number of clients for server cannot be less than 1"},
        {"server of type 3", [] { return Call("network_create_server", {3, 0, 4}).Real(); }, -1, nullptr},
        {"unknown config", [] { return Call("network_set_config", {7, 0}).Real(); }, -1,
         "network_set_config : unknown parameter"},
        {"config of a free id", [] { return Call("network_set_config", {2, 900}).Real(); }, 0, nullptr},
        {"connect with two arguments", [tcp] { return Call("network_connect", {tcp, "127.0.0.1"}).Real(); }, 0,
         "Illegal argument count"},
        {"connect a free id", [] { return Call("network_connect_raw", {77, "127.0.0.1", 1}).Real(); }, 0,
         "Illegal socket index"},
        {"connect async a negative id", [] { return Call("network_connect_async", {-1, "127.0.0.1", 1}).Real(); },
         -1, "Illegal socket index"},
        {"send on a free id", [buffer] { return Call("network_send_packet", {99, buffer, 3}).Real(); }, -1, nullptr},
        {"send a missing buffer", [tcp] { return Call("network_send_raw", {tcp, 4000, 3}).Real(); }, -1, nullptr},
        {"send a negative size", [tcp, buffer] { return Call("network_send_raw", {tcp, buffer, -1}).Real(); }, -1,
         nullptr},
        {"broadcast a missing buffer", [tcp] { return Call("network_send_broadcast", {tcp, 9, 4000, 3}).Real(); }, -1,
         "Illegal Buffer ID"},
        {"udp on an id past the table", [buffer] { return Call("network_send_udp", {5000, "x", 1, buffer, 3}).Real(); },
         -1, nullptr},
        {"timeout of a free id", [] { return Call("network_set_timeout", {500, 10, 10}).Real(); }, -1, nullptr},
        {"send on an unconnected socket", [tcp, buffer] { return Call("network_send_packet", {tcp, buffer, 3}).Real(); },
         -1, nullptr},
    };
    for (const Case& c : cases) {
        // Emptied before each row so that a row is judged by its own messages alone.
        errors.clear();
        EXPECT_EQ(c.call(), c.result) << c.name;
        // The whole list is compared, so a second message fails a row as surely as a missing one,
        // and a null error demands silence.
        EXPECT_EQ(errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{}) << c.name;
    }
    errors.clear();
    EXPECT_EQ(Call("network_resolve", {"localhost"}).Text(), "127.0.0.1");
    EXPECT_EQ(Call("network_resolve", {"10.1.2.3"}).Text(), "10.1.2.3");
    // Only tcp is left in the table: none of the refused create calls above kept an entry.
    EXPECT_EQ(Network_EntriesInUse(), 1);
}

TEST_F(NetSockets, TcpClientAndServerExchangeFramedAndRawPackets) {
    // Port 0 lets the system pick a free port, which LocalPort then reads back from the bound
    // socket. This keeps tests from colliding on a fixed number.
    int server = CallInt("network_create_server", {0, 0, 4});
    ASSERT_GE(server, 0);
    int port = LocalPort(server);
    int client = CallInt("network_create_socket", {0});
    // The handshake is answered by the server of this same program while the connect waits.
    ASSERT_EQ(CallInt("network_connect", {client, "127.0.0.1", port}), 0);
    // No pumping is needed: the server's connect event is already posted when the client's call
    // returns.
    ASSERT_EQ(Count(1), 1u);
    NetEvent connect = EventsOfType(1)[0];
    EXPECT_EQ(connect.id, server);
    EXPECT_EQ(connect.port, port);
    EXPECT_EQ(connect.ip, "127.0.0.1");
    EXPECT_EQ(connect.otherPort, LocalPort(client));
    int accepted = connect.socket;
    EXPECT_TRUE(g_SocketTable[accepted].ownedByServer);

    // The result counts the 12-byte header in front of the payload: 12 + 5 = 17. The raw send
    // below adds none and returns 9.
    EXPECT_EQ(CallInt("network_send_packet", {client, BufferOf("hello"), 5}), 17);
    EXPECT_EQ(CallInt("network_send_packet", {accepted, BufferOf("world"), 5}), 17);
    EXPECT_EQ(CallInt("network_send_raw", {accepted, BufferOf("raw bytes"), 9}), 9);
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 3; }));
    std::vector<NetEvent> data = EventsOfType(3);
    // The order of events between two different sockets is not fixed, so each is matched by its
    // id. Only the order within one connection is checked, through toClient.
    for (const NetEvent& e : data) {
        if (e.id == accepted) {
            EXPECT_EQ(e.data, "hello");
            EXPECT_EQ(e.port, port);   // an accepted client carries its server's port
        } else {
            EXPECT_EQ(e.id, client);
            EXPECT_EQ(e.port, port);
        }
        EXPECT_EQ(e.ip, "127.0.0.1");
        EXPECT_EQ(e.size, (int)e.data.size());
    }
    std::string toClient;
    for (const NetEvent& e : data)
        if (e.id == client) toClient += "[" + e.data + "]";
    // TCP may deliver both sends in one read. The framed packet must still end where its header
    // says, with the raw bytes following as an event of their own.
    EXPECT_EQ(toClient, "[world][raw bytes]");

    // The client goes: its server sees a disconnect.
    Call("network_destroy", {client});
    ASSERT_TRUE(PumpUntil([&] { return Count(2) == 1; }));
    NetEvent gone = EventsOfType(2)[0];
    EXPECT_EQ(gone.id, server);
    EXPECT_EQ(gone.socket, accepted);
    EXPECT_EQ(gone.port, port);
    // The disconnect also freed the accepted client's entry, and the script destroyed its own,
    // which leaves the server.
    EXPECT_EQ(Network_EntriesInUse(), 1);
}

TEST_F(NetSockets, StreamPacketsSplitAcrossReadsArriveWholeAndOversizedLengthsClose) {
    int server = CallInt("network_create_server_raw", {0, 0, 4});
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(LocalPort(server)));
    ASSERT_TRUE(PumpUntil([&] { return Count(1) == 1; }));

    std::string one = Framed(std::string(100, 'a')), two = Framed("bb"), three = Framed("ccc");
    // The first piece ends inside the first packet: 12 bytes of header and 8 of the 100 payload
    // bytes. No event may come until the rest is there.
    peer.Send(one.substr(0, 20));
    for (int i = 0; i < 20; ++i) Network_Update();
    EXPECT_EQ(Count(3), 0u);
    // This piece finishes the first packet, carries the second whole and breaks off after 4 bytes
    // of the third, in the middle of its header.
    peer.Send(one.substr(20) + two + three.substr(0, 4));
    peer.Send(three.substr(4) + "not framed");
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 4; }));
    EXPECT_EQ(Payloads(EventsOfType(3)), "[" + std::string(100, 'a') + "][bb][ccc][not framed]");

    // A header declaring more than the layer accepts closes that connection, and only it.
    RawPeer other;
    ASSERT_TRUE(other.Connect(LocalPort(server)));
    ASSERT_TRUE(PumpUntil([&] { return Count(1) == 2; }));
    // The header promises 0xFFFFFFF0 bytes and one follows. The connection must close on the
    // declared length alone, without waiting for a payload that never comes.
    peer.Send(U32(NET_PACKET_MAGIC) + U32(12) + U32(0xFFFFFFF0u) + "x");
    EXPECT_TRUE(PumpUntil([&] { return Count(2) == 1; }));
    EXPECT_TRUE(peer.Closed());
    other.Send(Framed("still here"));
    // Four data events came from peer before, so the fifth is the one from the connection that
    // must survive.
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 5; }));
    EXPECT_EQ(EventsOfType(3).back().data, "still here");
}

TEST_F(NetSockets, PlainClientClosesOnOversizedWebSocketFrameAndIsNeverToldOfAClose) {
    RawListener listener;
    int client = CallInt("network_create_socket", {0});
    ASSERT_EQ(CallInt("network_connect_raw", {client, "127.0.0.1", listener.port}), 0);
    RawPeer far;
    far.fd = listener.Accept();
    ASSERT_GE(far.fd, 0);
    far.Send(Framed("first"));
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 1; }));
    close(far.fd);
    // The system may give the closed descriptor's number to the next socket opened, so far must
    // not go on holding it.
    far.fd = -1;
    for (int i = 0; i < 20; ++i) Network_Update();
    EXPECT_EQ(events.size(), 1u) << "a plain client is not told that its peer closed";

    RawListener wsListener;
    int ws = CallInt("network_create_socket", {6});
    step = 1000;   // the synchronous upgrade wait ends by itself should the reply not come
    int wsPort = wsListener.port;
    // The test's server answers the upgrade and then declares an enormous frame.
    std::thread serverSide([&] {
        // The peer runs on its own thread because the connect call below blocks until the upgrade
        // is answered.
        RawPeer s;
        s.fd = wsListener.Accept();
        std::string request = s.Read(4096, 500);
        size_t at = request.find("Sec-WebSocket-Key: ");
        // 19 is the length of "Sec-WebSocket-Key: ", and a WebSocket key is 24 characters, the
        // base64 form of 16 bytes.
        std::string key = request.substr(at + 19, 24);
        s.Send(Ws_UpgradeReply(Ws_AcceptValue(key)));
        // The 127 in the second byte announces a 64-bit length, here 0x1000000000 or 64 GiB. The
        // explicit size 10 is needed because the bytes contain zeros: built from a plain C string,
        // the text would end after 2.
        s.Send(std::string("\x82\x7f\x00\x00\x00\x10\x00\x00\x00\x00", 10));
        s.Closed(3000);
    });
    EXPECT_EQ(CallInt("network_connect_raw", {ws, "127.0.0.1", wsPort}), 0);
    // The result is not asserted here: leaving the test before the join would destroy a running
    // std::thread, which ends the whole program. The check follows after the join.
    PumpUntil([&] { return LineSeen("WebSocket frame over"); }, 2000);
    serverSide.join();
    EXPECT_TRUE(LineSeen("WebSocket frame over"));
    // Only the connection is closed. The table entry stays until the script destroys it.
    EXPECT_EQ(Network_EntrySocket(ws)->fd, -1);
}

TEST_F(NetSockets, ServersRefuseBeyondTheirMaximumAndTakeTheirClientsWithThem) {
    int server = CallInt("network_create_server_raw", {0, 0, 1});
    int port = LocalPort(server);
    RawPeer first, second;
    ASSERT_TRUE(first.Connect(port));
    ASSERT_TRUE(PumpUntil([&] { return Count(1) == 1; }));
    // The connect succeeds even though the server is full, because the system completes the
    // handshake. The refusal comes afterwards, as "TZ:BYE" and a close, and posts no connect
    // event.
    ASSERT_TRUE(second.Connect(port));
    ASSERT_TRUE(PumpUntil([&] { return LineSeen("Client Refused: 127.0.0.1"); }));
    EXPECT_EQ(second.Read(6), "TZ:BYE");
    EXPECT_TRUE(second.Closed());
    EXPECT_EQ(Count(1), 1u);

    // Two servers of two clients each: one client destroyed on its own, then a whole server.
    int big = CallInt("network_create_server_raw", {0, 0, 8});
    RawPeer a, b;
    ASSERT_TRUE(a.Connect(LocalPort(big)));
    ASSERT_TRUE(b.Connect(LocalPort(big)));
    ASSERT_TRUE(PumpUntil([&] { return Count(1) == 3; }));
    // The first entry belongs to the first server, the other two to big.
    std::vector<NetEvent> connects = EventsOfType(1);
    qxServer* s = g_SocketTable[big].server;
    EXPECT_EQ(s->clientCount, 2);
    Call("network_destroy", {connects[1].socket});
    EXPECT_EQ(s->clientCount, 1);
    // Which of the two peers got the destroyed entry is not assumed, so either one being closed
    // will do.
    EXPECT_TRUE(a.Closed(100) || b.Closed());
    EXPECT_EQ(Network_EntriesInUse(), 4);   // two servers, one client each
    Call("network_destroy", {big});
    // What remains is the first server and its one client.
    EXPECT_EQ(Network_EntriesInUse(), 2);
    EXPECT_FALSE(g_SocketTable[connects[2].socket].inUse);
    EXPECT_EQ(Count(2), 0u) << "destroying posts no event";
}

TEST_F(NetSockets, UdpDatagramsBecomeOneEventEachWithTheHeaderStripped) {
    int receiver = CallInt("network_create_socket_ext", {1, 0});
    int sender = CallInt("network_create_socket", {1});
    int port = LocalPort(receiver);
    // 17 bytes go out, 12 of header and 5 of payload, while the receiver's event below reports
    // size 5.
    EXPECT_EQ(CallInt("network_send_udp", {sender, "127.0.0.1", port, BufferOf("hello"), 5}), 17);
    EXPECT_EQ(CallInt("network_send_udp_raw", {sender, "localhost", port, BufferOf("raw!"), 4}), 4);
    // Longer than the buffer: only the buffer's bytes go.
    EXPECT_EQ(CallInt("network_send_udp_raw", {sender, "127.0.0.1", port, BufferOf("xy"), 1000}), 2);
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 3; }));
    std::vector<NetEvent> got = EventsOfType(3);
    EXPECT_EQ(Payloads(got), "[hello][raw!][xy]");
    EXPECT_EQ(got[0].id, receiver);
    EXPECT_EQ(got[0].size, 5);
    EXPECT_EQ(got[0].ip, "127.0.0.1");
    EXPECT_EQ(got[0].port, LocalPort(sender));

    // An empty datagram must not stop the ones behind it from being read.
    RawUdp raw;
    // Reading an empty datagram returns 0, which on a stream would mean that the peer has closed.
    // Here it must neither end the reading nor post an event, as the count of 4 shows.
    raw.SendTo(port, "");
    raw.SendTo(port, "12345");
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 4; }));
    EXPECT_EQ(EventsOfType(3).back().data, "12345");
    for (int i = 0; i < 10; ++i) Network_Update();
    EXPECT_EQ(Count(3), 4u);

    EXPECT_EQ(CallInt("network_send_udp", {sender, "", port, BufferOf("x"), 1}), -1);
}

TEST_F(NetSockets, DatagramServerReportsItsOwnIdAndTheSender) {
    int server = CallInt("network_create_server", {1, 0, 4});
    ASSERT_GE(server, 0);
    RawUdp raw;
    raw.SendTo(LocalPort(server), Framed("ping"));
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 1; }));
    NetEvent e = EventsOfType(3)[0];
    EXPECT_EQ(e.id, server);
    EXPECT_EQ(e.data, "ping");
    // A datagram's event carries the sender's port, unlike that of an accepted TCP client, which
    // carries its server's.
    EXPECT_EQ(e.port, raw.port);
    EXPECT_EQ(g_SocketTable[server].server->listener->peerPort, raw.port);
}

TEST_F(NetSockets, ConnectResultsAreReportedOnce) {
    int server = CallInt("network_create_server", {0, 0, 4});
    int port = LocalPort(server);
    // A blocking connect that succeeds posts its one result before returning.
    int a = CallInt("network_create_socket", {0});
    EXPECT_EQ(CallInt("network_connect_async", {a, "127.0.0.1", port}), a);
    ASSERT_EQ(Count(4), 1u);
    EXPECT_EQ(EventsOfType(4)[0].socket, a);
    EXPECT_EQ(EventsOfType(4)[0].succeeded, 1);
    EXPECT_EQ(EventsOfType(4)[0].port, port);

    // A refused blocking connect fails instead of passing for connected.
    RawListener closedPort;
    // Opening a listener and closing it again yields a port on which nothing listens, so connects
    // to it are refused.
    int refusedPort = closedPort.port;
    close(closedPort.fd);
    closedPort.fd = -1;
    int b = CallInt("network_create_socket", {0});
    EXPECT_EQ(CallInt("network_connect_raw", {b, "127.0.0.1", refusedPort}), -1);
    EXPECT_EQ(CallInt("network_connect_raw_async", {b, "127.0.0.1", refusedPort}), -1);
    // Both refusals are told by the return value -1 alone; the one result event is still that of
    // socket a.
    EXPECT_EQ(Count(4), 1u);

    // Non-blocking: the script hears once, when the connect and the handshake are done.
    events.clear();
    EXPECT_EQ(CallInt("network_set_config", {1, 1}), 0);
    int c = CallInt("network_create_socket", {0});
    EXPECT_EQ(CallInt("network_connect_async", {c, "127.0.0.1", port}), c);
    // The call only starts the connect; the result waits for a Network_Update.
    EXPECT_EQ(Count(4), 0u);
    ASSERT_TRUE(PumpUntil([&] { return Count(4) == 1; }));
    EXPECT_EQ(EventsOfType(4)[0].succeeded, 1);
    for (int i = 0; i < 10; ++i) Network_Update();
    // Ten further updates would bring out a result posted twice.
    EXPECT_EQ(Count(4), 1u);
    EXPECT_EQ(Count(1), 1u);   // the server saw it answer

    // A refused non-blocking connect ends at its next update with "succeeded" 0 and its cause,
    // long before the connect time-out; the script hears once.
    EXPECT_EQ(CallInt("network_set_config", {0, 50000}), 0);
    int d = CallInt("network_create_socket", {0});
    EXPECT_EQ(CallInt("network_connect_raw_async", {d, "127.0.0.1", refusedPort}), d);
    ASSERT_TRUE(PumpUntil([&] { return Count(4) == 2; }));
    EXPECT_EQ(EventsOfType(4)[1].socket, d);
    EXPECT_EQ(EventsOfType(4)[1].succeeded, 0);
    EXPECT_EQ(EventsOfType(4)[1].error, "refused");
    for (int i = 0; i < 10; ++i) Network_Update();
    EXPECT_EQ(Count(4), 2u);
}

// A non-blocking connect ends by what the system says of it: refused, or with no way to the peer
// (said by the connect call itself), at its next update with that cause. A name that names no
// address fails the connect call.
TEST_F(NetSockets, ANonBlockingConnectSaysWhyItFailed) {
    EXPECT_EQ(CallInt("network_set_config", {1, 1}), 0);
    EXPECT_EQ(CallInt("network_set_config", {0, 2000}), 0);
    RawListener closedPort;
    int refusedPort = closedPort.port;
    close(closedPort.fd);
    closedPort.fd = -1;
    struct Case {
        const char* what;
        const char* host;
        int port;
        const char* error;
    } cases[] = {
        {"refused", "127.0.0.1", refusedPort, "refused"},
        // The broadcast address is no place a connection can go: the connect call itself fails.
        {"no route", "255.255.255.255", 5394, "unreachable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        int s = CallInt("network_create_socket", {0});
        // The call returns 0 even where the system turns the connect down at once. The failure
        // then arrives as an event, so a script handles both cases the same way.
        EXPECT_EQ(CallInt("network_connect_raw", {s, c.host, c.port}), 0) << "started";
        // The test's clock stands still: only the system's answer can end the attempt.
        ASSERT_TRUE(PumpUntil([&] { return Count(4) == 1; })) << "ended without waiting for the time-out";
        EXPECT_EQ(EventsOfType(4)[0].succeeded, 0);
        EXPECT_EQ(EventsOfType(4)[0].error, c.error);
        CallInt("network_destroy", {s});
    }
    events.clear();
    int unnamed = CallInt("network_create_socket", {0});
    // Names under .invalid are reserved never to resolve, so the lookup fails on any machine. The
    // call reports this itself with -1 and no event follows.
    EXPECT_EQ(CallInt("network_connect_raw", {unnamed, "no-such-host.invalid", 5394}), -1);
    EXPECT_EQ(Count(4), 0u);
}

TEST_F(NetSockets, NetworkDebugDumpsWhatIsWrittenAndReceived) {
    g_Runner.networkDebug = true;
    int receiver = CallInt("network_create_server_raw", {0, 0, 4});
    int client = CallInt("network_create_socket", {0});
    ASSERT_EQ(CallInt("network_connect_raw", {client, "127.0.0.1", LocalPort(receiver)}), 0);
    EXPECT_EQ(CallInt("network_send_packet", {client, BufferOf("hello"), 5}), 17);
    ASSERT_TRUE(PumpUntil([&] { return Count(3) == 1; }));
    g_Runner.networkDebug = false;
    // A row is the offset, the bytes in hex, a tab, and then the same bytes as characters with a
    // space before each.
    const std::string row = "00000000 ::  68 65 6c 6c 6f\t h e l l o\n";
    std::vector<std::string> dumps;
    // A dump reaches the log hook as two lines, the label and then the row, which are joined here.
    // Writing i + 1 < size keeps the bound right for an empty list, where size - 1 would wrap
    // around.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "WRI : " || lines[i] == "RCV : ") dumps.push_back(lines[i] + lines[i + 1]);
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0], "WRI : " + row);
    // The receiving side dumps the packet as it came, header and all.
    EXPECT_EQ(dumps[1].substr(0, 20), "RCV : 00000000 ::  d");
}

}  // namespace
