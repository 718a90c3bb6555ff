// The start of a match: the server's word sends the peer to the game room with the start sound;
// a client's word moves nobody.
#include "join_room.h"

namespace course_test {
namespace {

class MatchStart : public JoinRoom {
protected:
    // The room change itself is the runtime's; here only whether it is asked for counts.
    void SetUp() override {
        JoinRoom::SetUp();
        Watch({"audio_play_sound", "room_goto"}, {{"room_goto", [](const std::vector<Value>&) { return Value(0); }}});
    }
    std::vector<double> Rooms() const {
        std::vector<double> out;
        for (const RecordedCall& c : calls->Of("room_goto")) out.push_back(c.Arg(0));
        return out;
    }
};

TEST_F(MatchStart, OfflineTheBodyStartsTheMatch) {
    s::__lf_obj_platform_start_alarm0_(3);
    EXPECT_EQ(Value(global[g::gameroom]), Value(3));
    EXPECT_EQ(Rooms(), (std::vector<double>{3}));
    EXPECT_EQ(Sounds(), (std::vector<double>{146}));
}

TEST_F(MatchStart, InASessionOnlyTheServerStartsIt) {
    const Value gameroom = global[g::gameroom];
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_server_uid] = 1;
    global[g::g_rpc_sender] = 7;
    s::__lf_obj_platform_start_alarm0_(3);
    EXPECT_EQ(Value(global[g::gameroom]), gameroom);
    EXPECT_TRUE(Rooms().empty());
    EXPECT_TRUE(Sounds().empty());

    global[g::g_rpc_sender] = 1;
    s::__lf_obj_platform_start_alarm0_(3);
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(Value(global[g::gameroom]), Value(3));
    EXPECT_EQ(Rooms(), (std::vector<double>{3}));
    EXPECT_EQ(Sounds(), (std::vector<double>{146}));
}

// Only a room a match is played in is entered on the server's word: the start-up room and the spare
// slots have no physics world, and rooms past the last none at all (a find of the call-body fuzzer:
// the particle controller's room start met a room without a world).
TEST_F(MatchStart, ARoomNoMatchIsPlayedInIsRefusedWithOneWarning) {
    const Value gameroom = global[g::gameroom];
    struct Case {
        const char* what;
        Value room;
    } cases[] = {
        {"the start-up room", 0}, {"a spare slot", 95}, {"no room", 5000}, {"a half room", 3.5}, {"a text", "3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(harness::RpcWarnings([&] { s::__lf_obj_platform_start_alarm0_(c.room); }), 1) << c.what;
        EXPECT_EQ(Value(global[g::gameroom]), gameroom) << c.what;
    }
    EXPECT_TRUE(Rooms().empty());
    EXPECT_TRUE(Sounds().empty());
}

// Without the stand-in: a client's word leaves the peer where it is.
TEST_F(MatchStart, AClientsWordMovesNobody) {
    delete calls;
    calls = nullptr;
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_server_uid] = 1;
    global[g::g_rpc_sender] = 7;
    s::__lf_obj_platform_start_alarm0_(3);
    global[g::g_rpc_net_is_active] = 0;
    game.Step(2);
    EXPECT_EQ(Value(global[g::room]), Value(7));
    EXPECT_TRUE(Exists(spawn));
}

}  // namespace
}  // namespace course_test
