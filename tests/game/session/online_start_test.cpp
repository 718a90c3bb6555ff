// The start of an online party match over the recording transport: every peer sends its unlocks
// and its start call, merges what the others send, and enters the party set-up room on the last
// user's start call, or when the last user it still awaits leaves instead.
#include "rpc/rpc_values.h"
#include "session_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

constexpr int kSetupRoom = 3;

class OnlineStart : public SessionRpc {
protected:
    // This peer joins "S" as uid 2 beside the host "Ann" (1) and "Cid" (3).
    void JoinOfThree() {
        s::rpc_net_join("S", 0);
        s::rpc_adapter_connected_to_server(0, "S");
        Receive("S",
                "41 03 00 00 00 01 00 00 00 41 6E 6E 00 02 00 00 00 42 6F 00 03 00 00 00 43 69 64 00 02 00 00 00");
        rpc_test::Sent().clear();
    }
    // The encoded arguments of a call.
    static std::string Encoded(std::initializer_list<Value> values) {
        Value buffer = NewBuffer();
        for (const Value& v : values) rpc::WriteValue(buffer, v);
        std::string hex = Hex(buffer);
        b::buffer_delete(buffer);
        return hex;
    }
    // A call as a client sends it to the server (from the server itself when `from` is "S").
    void CallFrom(const char* remote, int body, std::initializer_list<Value> values = {}) {
        Receive(remote, "50 " + Payload(body, (int)values.size(), Encoded(values)));
    }
    // Another client's call, relayed by the server.
    void RelayedFrom(int uid, int body) {
        char head[32];
        snprintf(head, sizeof head, "53 %02X 00 00 00 ", uid);
        Receive("S", head + Payload(body, 0));
    }
    // The bodies of the calls sent to one remote, in order.
    static std::vector<int> BodiesSentTo(const char* remote) {
        std::vector<int> out;
        for (const rpc_test::Packet& p : rpc_test::Sent())
            if (p.remote == Value(remote) && p.bytes.size() >= 7 && p.bytes[0] == 0x50)
                out.push_back(p.bytes[5] | p.bytes[6] << 8);
        return out;
    }
    // The host's start, as the party page's start button makes it.
    static void HostStarts() {
        global[g::tankgame] = 0;
        global[g::gamemode] = "alltogether";
        s::scr_start_game_mp();
    }
    // The room this peer is in once the frame that follows has run.
    int RoomAfterAFrame() {
        game.Step(1);
        return game.Global(g::room).Int();
    }
};

TEST_F(OnlineStart, AHostAloneEntersRightAfterItsFourCalls) {
    ASSERT_EQ(Value(global[g::partysetup_room][0]), Value(kSetupRoom));
    Host({});
    HostStarts();
    EXPECT_EQ(global[g::rpc_start_n], Value(0));
    EXPECT_EQ(RoomAfterAFrame(), kSetupRoom);
}

// Each peer counts every user's start call, its own included, and enters on the last one.
TEST_F(OnlineStart, WithThreeUsersThePeerEntersOnTheThirdStartCall) {
    {
        SCOPED_TRACE("the host");
        Host({{"A", "Bo"}, {"B", "Cid"}});
        HostStarts();
        EXPECT_EQ(BodiesSentTo("A"), (std::vector<int>{763, 661, 662, 663, 664}));
        EXPECT_EQ(BodiesSentTo("B"), BodiesSentTo("A"));
        EXPECT_EQ(global[g::rpc_start_n], Value(2));
        CallFrom("A", 664);
        EXPECT_EQ(RoomAfterAFrame(), 1);
        CallFrom("B", 664);
        EXPECT_EQ(RoomAfterAFrame(), kSetupRoom);
    }
    s::rpc_net_reset();
    s::scr_restart_game();
    ASSERT_TRUE(game.StepToRoom(1, 5));
    UseRecordingAdapter();
    {
        SCOPED_TRACE("a client");
        JoinOfThree();
        CallFrom("S", 763, {0});
        EXPECT_EQ(BodiesSentTo("S"), (std::vector<int>{661, 662, 663, 664}));
        EXPECT_EQ(global[g::rpc_start_n], Value(2)) << "its own start call counted";
        CallFrom("S", 664);
        EXPECT_EQ(RoomAfterAFrame(), 1);
        RelayedFrom(3, 664);
        EXPECT_EQ(RoomAfterAFrame(), kSetupRoom);
    }
}

// The unlocks only ever unlock: what any user has open is open on every peer once it enters.
TEST_F(OnlineStart, UnlocksMergeBeforeTheRoomChanges) {
    Host({{"A", "Bo"}});
    global[g::car_locked] = Value::Array(1, 1, 0, 1);
    Value parts;
    parts[0][0] = 1, parts[0][1] = 0;
    parts[1][0] = 1;
    global[g::part_locked] = parts;
    global[g::mp_level_locked] = 4;
    HostStarts();
    Value sent;
    sent[0][0] = 0, sent[0][1] = 1;
    sent[1][0] = 1;
    CallFrom("A", 661, {Value::Array(0, 1, 1, 1)});
    CallFrom("A", 662, {sent});
    CallFrom("A", 663, {2});
    CallFrom("A", 664);
    EXPECT_EQ(RoomAfterAFrame(), kSetupRoom);
    std::vector<double> cars;
    for (int i = 0; i < 4; ++i) cars.push_back(Value(global[g::car_locked][i]).Real());
    EXPECT_EQ(cars, (std::vector<double>{0, 1, 0, 1})) << "locked here and open there, open here and locked there: both open";
    Value merged = global[g::part_locked];
    EXPECT_EQ(Value(merged[0][0]), Value(0));
    EXPECT_EQ(Value(merged[0][1]), Value(0));
    EXPECT_EQ(Value(merged[1][0]), Value(1));
    EXPECT_EQ(global[g::mp_level_locked], Value(4)) << "the level progress never falls";
}

// A user who leaves before his start call came is counted out, so the others enter; one who
// leaves after it changes nothing.
TEST_F(OnlineStart, AUserLeavingBeforeHisStartCallLetsTheOthersIn) {
    struct Case {
        const char* what;
        bool client;
        std::function<void()> run;
        int room;
    };
    const Case cases[] = {
        {"the host, B gone before its call", false,
         [&] {
             CallFrom("A", 664);
             Receive("B", Goodbye(6));
         },
         kSetupRoom},
        {"the host, A gone after its call", false,
         [&] {
             CallFrom("A", 664);
             Receive("A", Goodbye(6));
         },
         1},
        {"the host, A gone after its call, then B's call", false,
         [&] {
             CallFrom("A", 664);
             Receive("A", Goodbye(6));
             CallFrom("B", 664);
         },
         kSetupRoom},
        {"a client, Cid gone before his call", true,
         [&] {
             CallFrom("S", 664);
             Receive("S", "45 03 00 00 00 06");
         },
         kSetupRoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.client) {
            JoinOfThree();
            CallFrom("S", 763, {0});
        } else {
            Host({{"A", "Bo"}, {"B", "Cid"}});
            HostStarts();
        }
        c.run();
        EXPECT_EQ(s::rpc_user_get_count(), Value(2)) << "one user gone";
        EXPECT_EQ(RoomAfterAFrame(), c.room);
        s::rpc_net_reset();
        if (game.Global(g::room) != Value(1)) {
            s::scr_restart_game();
            ASSERT_TRUE(game.StepToRoom(1, 5));
            UseRecordingAdapter();
        }
    }
}

// Each peer enters on its own last start call, so a player on a peer already in the room may join
// while this one is still on its way in: the join, asked of this host or told by the server, is
// taken once the room's join point is here, not lost for want of one.
TEST_F(OnlineStart, AJoinOnTheWayIntoTheSetUpRoomIsTakenThere) {
    constexpr int kKeyboard = 69;
    const int ask = si::__lf_obj_players_spawn_step_ask_server;
    const int tell = si::__lf_obj_players_spawn_step_ask_server_tell_everyone;
    {
        SCOPED_TRACE("a client told of the host's player");
        Join();
        CallFrom("S", 763, {0});
        CallFrom("S", 664);
        CallFrom("S", tell, {0, kKeyboard, 1});
        EXPECT_EQ(RoomAfterAFrame(), kSetupRoom);
        game.Step(2);
        EXPECT_TRUE(b::instance_exists(global[g::player][0]));
        EXPECT_EQ(global[g::playeruid][0], Value(1));
        EXPECT_EQ(global[g::playercount], Value(1));
        EXPECT_EQ(b::instance_number(o::obj_player), Value(1));
    }
    s::rpc_net_reset();
    s::scr_restart_game();
    ASSERT_TRUE(game.StepToRoom(1, 5));
    UseRecordingAdapter();
    {
        SCOPED_TRACE("the host asked by a client");
        Host({{"A", "Bo"}});
        HostStarts();
        CallFrom("A", 664);
        CallFrom("A", ask, {1, kKeyboard});
        EXPECT_EQ(RoomAfterAFrame(), kSetupRoom);
        game.Step(2);
        const std::vector<int> sent = BodiesSentTo("A");
        EXPECT_EQ(std::count(sent.begin(), sent.end(), tell), 1) << "the grant goes out once";
        EXPECT_TRUE(b::instance_exists(global[g::player][1]));
        EXPECT_EQ(global[g::playeruid][1], Value(2));
        EXPECT_EQ(global[g::playercount], Value(1));
    }
}

}  // namespace
}  // namespace session_test
