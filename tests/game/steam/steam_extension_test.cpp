// The script side of the Steam extension over its stand-in library: whole ids over the extension's
// halves, the shared extension buffer, packet copies, the start-up with its lobby parameter, the
// version check and the controller calls; and the product's start-up, which has no library.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game_code.h"
#include "harness/console_capture.h"
#include "harness/game_harness.h"
#include "steam_stand_in_game.h"

namespace steam_test {
namespace {

using namespace tsl;

// A whole id as a 64-bit integer value. A real holds whole numbers exactly only up to 2^53, so an
// id passed as a double could lose its low bits.
Value Id(uint64_t id) { return Value::Adopt(RValue_Int64((int64_t)id)); }

// Steam ids above 2^53 whose halves differ, so a swap of the halves shows.
constexpr uint64_t kAnn = 0x0110000100000001ULL;   // halves 17825793 and 1
constexpr uint64_t kBob = 0x0110000200000007ULL;   // halves 17825794 and 7
// The low half is above the largest signed 32-bit number, so reading it as signed would give -2
// and show in the call log. The high half is the largest that keeps the whole id positive.
constexpr uint64_t kCid = 0x7FFFFFFFFFFFFFFEULL;   // halves 2147483647 and 4294967294

// Copies a script array into doubles. The result has the array's length, so comparing it checks
// the length too.
std::vector<double> Elements(const Value& array) {
    std::vector<double> out;
    for (int i = 0; i < array.Length(); ++i) out.push_back(Value(array.Peek(i)).Real());
    return out;
}

// Reads with buffer_peek, which leaves the buffer's position alone. The caller must not ask for
// more bytes than the buffer holds.
std::vector<uint8_t> BytesOf(const Value& buffer, int n) {
    std::vector<uint8_t> out;
    for (int i = 0; i < n; ++i) out.push_back((uint8_t)Value(b::buffer_peek(buffer, i, 1)).Int());
    return out;
}

class SteamExtension : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(standIn.Loaded());
        ASSERT_TRUE(game.Start(standIn.Args())) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        // The start-up has already called the library. Without this, its calls would stand in
        // front of those the test makes.
        standIn.Clear();
    }
    // Declared before the game, so it is destroyed after it and the library outlives the game that
    // uses it.
    StandIn standIn;
    GameHarness game;
};

TEST_F(SteamExtension, IdsCompareAllTheirBitsAndPassThroughUnchanged) {
    Frame frame("test", nullptr, nullptr);
    // The two ids are 0x0110000100000000 and that plus 1. Doubles of this size are 16 apart, so a
    // comparison through reals would call them equal.
    Value a = s::steam_id_create(0x01100001, 0), b1 = s::steam_id_create(0x01100001, 1);
    Value same = s::steam_id_equals(a, b1);
    ASSERT_TRUE(is_real(same));
    EXPECT_EQ(same.Real(), 0) << "one bit apart above 2^53";
    // Splitting an id and joining its halves again must give the same id, which also shows that
    // the halves are not swapped on the way.
    Value rebuilt = s::steam_id_create(s::steam_id_get_high(b1), s::steam_id_get_low(b1));
    EXPECT_EQ(Value(s::steam_id_equals(b1, rebuilt)).Real(), 1);

    // The converters hand back a value that is already text or an array as it is, without an
    // error.
    Value text = "76561198000000001";
    Value array = Value::Array(1, 2);
    EXPECT_TRUE(Same(s::steam_id_from_int64(text), text));
    EXPECT_TRUE(Same(s::steam_id_from_int64(array), array));
    EXPECT_TRUE(Same(s::steam_id_to_int64(text), text));
    EXPECT_TRUE(Same(s::steam_id_to_int64(array), array));
}

// Ids go to the extension as their halves, high first, and come back from the _high and _low
// getters whole.
TEST_F(SteamExtension, WrappersPassAndTakeTheHighHalfFirst) {
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(s::steam_net_accept_p2p_session(Id(kAnn)), Value(1));
    EXPECT_EQ(s::steam_net_close_p2p_session(Id(kCid)), Value(1));
    // 17825793 is 0x01100001, the high half of kAnn, and 1 is its low half.
    EXPECT_EQ(standIn.Calls(), "accept 17825793 1; close 2147483647 4294967294");

    standIn.SetId("member", 2, kAnn);
    // The id set for lobby 1 answers for both the lobby and its owner, and the lobby_member id for
    // members 0 and 5 alike. The cases therefore test how the halves are joined, not how members
    // are told apart.
    standIn.SetId("lobby", 1, kBob);
    standIn.SetId("lobby_member", 1, kCid);
    struct Case {
        const char* what;
        Value id;
        uint64_t expected;
    };
    const Case cases[] = {
        {"member 2", s::steam_lobby_get_member_id(2), kAnn},
        {"lobby 1", s::steam_lobby_list_get_lobby_id(1), kBob},
        {"owner of lobby 1", s::steam_lobby_list_get_lobby_owner_id(1), kBob},
        {"member 0 of lobby 1", s::steam_lobby_list_get_lobby_member_id(1, 0), kCid},
        {"member 5 of lobby 1", s::steam_lobby_list_get_lobby_member_id(1, 5), kCid},
    };
    for (const Case& c : cases) {
        // The type comes first: a real would already have been rounded, and its value could no
        // longer prove anything.
        ASSERT_TRUE(is_int64(c.id)) << c.what;
        EXPECT_EQ((uint64_t)c.id.Int64(), c.expected) << c.what;
    }

    standIn.Clear();
    EXPECT_EQ(s::steam_net_update(), Value(1));
    EXPECT_EQ(standIn.Calls(), "update");
}

TEST_F(SteamExtension, TheSharedBufferIsMadeOnceGrownAndRewound) {
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Value(global[g::g_steam_net_buffer]), Value(-1)) << "the start-up resets it";
    // -1 stands for no buffer yet. The first call makes one and stores it in the global, and later
    // calls have to return that same buffer.
    Value buffer = s::steam_tsl_prepare_buffer(16);
    EXPECT_EQ(Value(global[g::g_steam_net_buffer]), buffer);
    EXPECT_EQ(b::buffer_get_size(buffer), Value(16));
    // Moves the position off 0, so that the check after the next call proves the rewind.
    b::buffer_seek(buffer, k::buffer_seek_start, 12);
    EXPECT_EQ(s::steam_tsl_prepare_buffer(8), buffer);
    EXPECT_EQ(b::buffer_get_size(buffer), Value(16)) << "never shrunk";
    EXPECT_EQ(b::buffer_tell(buffer), Value(0));
    EXPECT_EQ(s::steam_tsl_prepare_buffer(32), buffer);
    EXPECT_EQ(b::buffer_get_size(buffer), Value(32));
}

// The current packet is copied to the start of the buffer without moving its position; a size the
// sender reports below 0 or past the largest message copies nothing and grows nothing.
TEST_F(SteamExtension, PacketsAreCopiedOnlyWithinTheirSize) {
    Frame frame("test", nullptr, nullptr);
    const double kMax = 16.0 * 1024 * 1024;
    struct Case {
        const char* what;
        std::vector<uint8_t> packet;
        // The marker is -2 because -1 is itself one of the reported sizes tested.
        double reported;   // -2: the packet's own size
        double result, size;
        std::vector<uint8_t> bytes;
    };
    // Ten bytes into a buffer of eight make it grow to ten; only the first eight are compared. An
    // empty packet still answers 1, while a refused size answers 0, and both leave the contents
    // alone. The upper refused size is 16777217, one past the limit.
    const Case cases[] = {
        {"a smaller packet", {1, 2, 3}, -2, 1, 8, {1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"a larger packet", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, -2, 1, 10, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"an empty packet", {}, -2, 1, 8, std::vector<uint8_t>(8, 0xFF)},
        {"a size below 0", {1, 2}, -1, 0, 8, std::vector<uint8_t>(8, 0xFF)},
        {"a size past the largest message", {1, 2}, kMax + 1, 0, 8, std::vector<uint8_t>(8, 0xFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value buffer = b::buffer_create(8, k::buffer_grow, 1);
        // Filling with 0xFF shows which bytes the copy touched, and position 5 shows whether it
        // moved the buffer's position.
        for (int i = 0; i < 8; ++i) b::buffer_write(buffer, k::buffer_u8, 0xFF);
        b::buffer_seek(buffer, k::buffer_seek_start, 5);
        standIn.Deliver(kBob, c.packet);
        // The packet has to be received before its data can be fetched. The false size is set only
        // after that, so it applies to the packet now current.
        ASSERT_EQ(b::steam_net_packet_receive(), Value(1));
        if (c.reported != -2) standIn.SetReportedSize(c.reported);
        EXPECT_EQ(s::steam_net_packet_get_data(buffer), Value(c.result));
        EXPECT_EQ(b::buffer_get_size(buffer), Value(c.size));
        EXPECT_EQ(b::buffer_tell(buffer), Value(5));
        EXPECT_EQ(BytesOf(buffer, 8), c.bytes);
        b::buffer_delete(buffer);
    }
}

TEST_F(SteamExtension, VersionAndTheMaximaAskedOnce) {
    Frame frame("test", nullptr, nullptr);
    // 99 and 101 are both refused: the version has to be equal, not merely high enough.
    for (double version : {99.0, 100.0, 101.0}) {
        standIn.SetAnswer("version", version);
        const double expected = version == 100 ? 1 : 0;
        EXPECT_EQ(s::steam_tsl_check_version(), Value(expected)) << version;
        EXPECT_EQ(s::steam_net_check_version(), Value(expected)) << version;
    }

    EXPECT_EQ(s::steam_controller_get_max_count(), Value(16));
    // The second call is answered from the global, so the library's log holds a single max_count.
    EXPECT_EQ(s::steam_controller_get_max_count(), Value(16));
    EXPECT_EQ(standIn.Calls(), "max_count");
    // A negative answer is kept but counts as not asked.
    standIn.Clear();
    standIn.SetAnswer("max_origins", -3);
    EXPECT_EQ(s::steam_controller_get_max_origins(), Value(-3));
    EXPECT_EQ(Value(global[g::g_steam_controller_get_max_origins]), Value(-3));
    standIn.SetAnswer("max_origins", 8);
    // The kept -3 is below 0, so the library is asked again. From then on 8 is used without
    // asking, which leaves two entries in the log.
    EXPECT_EQ(s::steam_controller_get_max_origins(), Value(8));
    EXPECT_EQ(s::steam_controller_get_max_origins(), Value(8));
    EXPECT_EQ(standIn.Calls(), "max_origins; max_origins");
}

TEST_F(SteamExtension, ControllerIdsAndOriginsComeThroughTheSharedBuffer) {
    Frame frame("test", nullptr, nullptr);
    Value none = s::steam_controller_get_ids();
    ASSERT_TRUE(is_array(none));
    EXPECT_EQ(none.Length(), 0);
    // The buffer is sized for the maximum even when no controller is connected.
    EXPECT_EQ(b::buffer_get_size(global[g::g_steam_net_buffer]), Value(64)) << "4 bytes for each of 16 controllers";

    standIn.SetControllers({7, -8, 9});
    // An array passed in is filled in place and the count is returned. The slots after the count
    // keep their old value, here -5. Without an array, the script returns a new one of exactly the
    // count's length. The id -8 shows that the sign is kept.
    Value ten = b::array_create(10, -5);
    EXPECT_EQ(s::steam_controller_get_ids(ten), Value(3));
    EXPECT_EQ(Elements(ten), (std::vector<double>{7, -8, 9, -5, -5, -5, -5, -5, -5, -5}));
    EXPECT_EQ(Elements(s::steam_controller_get_ids()), (std::vector<double>{7, -8, 9}));

    standIn.SetOrigins({4, 5});
    standIn.Clear();
    EXPECT_EQ(Elements(s::steam_controller_get_digital_origins(1, 2, 3)), (std::vector<double>{4, 5}));
    EXPECT_EQ(Elements(s::steam_controller_get_digital_origins(1, 2, 3, 77)), (std::vector<double>{4, 5}))
        << "a fourth argument that is no array";
    Value three = b::array_create(3, -1);
    EXPECT_EQ(s::steam_controller_get_analog_origins(4, 5, 6, three), Value(2));
    EXPECT_EQ(Elements(three), (std::vector<double>{4, 5, -1}));
    // Three calls but one max_origins, since the maximum is kept after the first. The action
    // arguments arrive in the order given.
    EXPECT_EQ(standIn.Calls(), "max_origins; digital_origins 1 2 3; digital_origins 1 2 3; analog_origins 4 5 6");

    Value buffer = global[g::g_steam_net_buffer];
    // With a count of 0 nothing is read from the buffer: no array gives an empty one, and a given
    // array is left alone with 0 returned.
    Value empty = s::steam_controller_get_origins_raw(0, buffer, Value());
    ASSERT_TRUE(is_array(empty));
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_EQ(s::steam_controller_get_origins_raw(0, buffer, three), Value(0));
    EXPECT_EQ(Elements(three), (std::vector<double>{4, 5, -1}));

    // Each analog field is the extension's answer for its selector.
    EXPECT_EQ(s::steam_controller_get_analog_status(1, 2), Value(120));
    // The arguments stay the same over the four getters while the answers run from 120 to 123, so
    // a getter that asked for its neighbour's field would fail.
    EXPECT_EQ(s::steam_controller_get_analog_mode(1, 2), Value(121));
    EXPECT_EQ(s::steam_controller_get_analog_x(1, 2), Value(122));
    EXPECT_EQ(s::steam_controller_get_analog_y(1, 2), Value(123));
}

// Only a parameter that is "+connect_lobby" exactly counts, only the first, and the one after it
// names the lobby (the empty text past the last).
TEST(SteamStartUp, TheFirstConnectLobbyParameterJoinsItsLobby) {
    struct Case {
        std::vector<std::string> parameters;
        const char* calls;
    };
    // The log is compared whole, so an extra or missing join shows. In the second case only 5 is
    // joined although 6 follows. With nothing after the parameter, the empty text gives halves of
    // 0 and a join of id 0. A capital letter, a trailing space or an equals sign is enough for no
    // match.
    const Case cases[] = {
        {{"+connect_lobby", "109775241063686500"},
         "init -1; high \"109775241063686500\"; low \"109775241063686500\"; join_id 109775241063686500"},
        {{"+connect_lobby", "5", "+connect_lobby", "6"}, "init -1; high \"5\"; low \"5\"; join_id 5"},
        {{"+connect_lobby"}, "init -1; high \"\"; low \"\"; join_id 0"},
        {{"+Connect_lobby", "5"}, "init -1"},
        {{"+connect_lobby ", "5"}, "init -1"},
        {{"+connect_lobby=5"}, "init -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters[0] + " " + (c.parameters.size() > 1 ? c.parameters[1] : ""));
        StandIn standIn;
        ASSERT_TRUE(standIn.Loaded());
        GameHarness game;
        std::string out;
        // Start runs inside the capture because it prints the start-up lines. A failed ASSERT
        // returns only from the lambda, so the checks below still run.
        out = harness::CaptureConsole([&] { ASSERT_TRUE(game.Start(standIn.Args(c.parameters))) << game.Error(); });
        EXPECT_EQ(standIn.Calls(), c.calls);
        EXPECT_NE(out.find("Initializing steam with app_id -1...\n"), std::string::npos);
        // The flag depends on the library's start alone: it is also 1 in the cases that join
        // nothing.
        EXPECT_EQ(game.Global(g::g_steam_tsl_initialized), Value(1));
        game.Finish();
    }
}

TEST(SteamStartUp, AFailedStartJoinsNothing) {
    StandIn standIn;
    ASSERT_TRUE(standIn.Loaded());
    // Has to be set before Start, because the answer is asked for during the start-up.
    standIn.SetAnswer("start", 0);
    GameHarness game;
    std::string out = harness::CaptureConsole(
        [&] { ASSERT_TRUE(game.Start(standIn.Args({"+connect_lobby", "5"}))) << game.Error(); });
    // No high, low or join_id: the parameter is not even converted when the start has failed.
    EXPECT_EQ(standIn.Calls(), "init -1");
    EXPECT_NE(out.find("Initializing steam with app_id -1...\nFailed to initialize steam.\n"), std::string::npos) << out;
    EXPECT_EQ(game.Global(g::g_steam_tsl_initialized), Value(0));
}

// The product ships no Steam library: every extension function answers 0.
TEST(SteamStartUp, TheProductReportsTheLibraryMissing) {
    GameHarness game;
    std::string out = harness::CaptureConsole(
        [&] { ASSERT_TRUE(game.Start(std::vector<std::string>{"+connect_lobby", "123"})) << game.Error(); });
    EXPECT_NE(out.find("Initializing steam with app_id -1...\nSteam binary is not loaded.\n"), std::string::npos)
        << out;
    EXPECT_EQ(game.Global(g::g_steam_tsl_initialized), Value(0));
    // The globals are reset even though the start fails, so scripts that test them for -1 find
    // them set.
    for (GlobalId reset : {g::g_steam_net_buffer, g::g_steam_controller_get_max_count,
                           g::g_steam_controller_get_max_origins})
        EXPECT_EQ(game.Global(reset), Value(-1));
    ASSERT_TRUE(game.StepToRoom(1, 30));
}

}  // namespace
}  // namespace steam_test
