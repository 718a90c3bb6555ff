// A datagram reaches game code: the frame's networking stage reads it and the same frame's
// asynchronous stage runs the Networking event with the map in async_load.
#include <poll.h>

#include <gtest/gtest.h>

#include <string>

#include "core/async.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/data.h"
#include "harness/game_harness.h"
#include "net/net_private.h"
#include "net_test_support.h"

namespace {
int g_frame = 0;
struct Seen {
    int frame = -1, map = -1, buffer = -1, type = -1, size = -1, id = -1;
    std::string data, ip;
    bool bufferAlive = false;
};
std::vector<Seen> g_seen;

datafile::GameDesc ListenerGame(const GameHarness& h) {
    datafile::GameDesc game;
    game.objects.resize(1);
    game.objects[0].name = "listener";
    h.BindEvents(game);
    datafile::RoomDesc room;
    room.name = "r";
    datafile::InstanceDesc in;
    in.object = 0;
    room.instances = {in};
    game.rooms = {room};
    return game;
}
}  // namespace

TEST(GameNetworking, DatagramReachesTheNetworkingEventInTheSameFrame) {
    g_frame = 0;
    g_seen.clear();
    GameHarness h({
        {"tsl_Object_listener_Step_1", nullptr, +[](CInstance*, CInstance*) { ++g_frame; }},
        {"tsl_Object_listener_Other_68", nullptr, +[](CInstance*, CInstance*) {
             Seen s;
             s.frame = g_frame;
             s.map = g_AsyncLoad;
             s.type = (int)MapReal(g_AsyncLoad, "type");
             s.id = (int)MapReal(g_AsyncLoad, "id");
             s.size = (int)MapReal(g_AsyncLoad, "size");
             s.buffer = (int)MapReal(g_AsyncLoad, "buffer");
             s.ip = MapText(g_AsyncLoad, "ip");
             if (IBuffer* b = Buffer_Get(s.buffer)) {
                 s.bufferAlive = true;
                 s.data.assign((const char*)b->m_pData, (size_t)b->m_Size);
             }
             g_seen.push_back(s);
         }},
    });
    ASSERT_TRUE(h.Start(ListenerGame(h))) << h.Error();
    h.Step(1);

    int receiver = NetFixture::CallInt("network_create_socket_ext", {1, 0});
    int sender = NetFixture::CallInt("network_create_socket", {1});
    ASSERT_GE(receiver, 0);
    ASSERT_GE(sender, 0);
    int payload = NetFixture::BufferOf("over the wire");
    EXPECT_EQ(NetFixture::CallInt("network_send_udp",
                                  {sender, "127.0.0.1", NetFixture::LocalPort(receiver), payload, 13}),
              25);
    // Wait until the system has it, so the frame below is the one that must deliver it.
    pollfd p{Network_EntrySocket(receiver)->fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);

    h.Step(1);
    ASSERT_EQ(g_seen.size(), 1u);
    const Seen& s = g_seen[0];
    EXPECT_EQ(s.frame, 2);
    EXPECT_EQ(s.type, 3);
    EXPECT_EQ(s.id, receiver);
    EXPECT_EQ(s.size, 13);
    EXPECT_EQ(s.ip, "127.0.0.1");
    EXPECT_TRUE(s.bufferAlive);
    EXPECT_EQ(s.data, "over the wire");
    EXPECT_EQ(g_AsyncLoad, -1);

    // The map and the buffer go with the event.
    h.Step(1);
    EXPECT_EQ(DsMap_Get(s.map), nullptr);
    EXPECT_EQ(Buffer_Get(s.buffer), nullptr);
    EXPECT_NE(Buffer_Get(payload), nullptr);
    EXPECT_EQ(g_seen.size(), 1u);

    h.Finish();
    EXPECT_EQ(Network_EntriesInUse(), 0) << "the game's end closes every socket";
}
