// The Steam transport: Steam ids as one 64-bit value, the product's game without the extension,
// and a session over a stand-in for the extension's library, with the test playing the other
// peers and posting the extension's lobby events.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/async.h"
#include "rpc_fixture.h"

namespace rpc_test {
namespace {

using namespace tsl;
namespace fs = std::filesystem;

const char* const kHello = "40 31 2E 30 00 53 6F 6D 65 6F 6E 65 00";

Value Id(int64_t id) { return Value::Adopt(RValue_Int64(id)); }

// ---- Steam ids ----

using RpcSteamProduct = RpcFixture;

TEST_F(RpcSteamProduct, IdsAreOne64BitValueOverTwo32BitHalves) {
    const double two32 = 4294967296.0;
    struct Case {
        double high, low;
        int64_t id;
    } cases[] = {
        {1, 2, 4294967298LL},
        {0, 4294967295.0, 4294967295LL},
        {two32 + 5, 7, (5LL << 32) | 7},   // bits of the high half above 31 are shifted out
        {1, -1, -1},                        // a negative low half sets all 32 upper bits
        {4294967295.0, 4294967295.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.high) + ", " + std::to_string(c.low));
        Value id = s::steam_id_create(c.high, c.low);
        ASSERT_TRUE(is_int64(id));
        EXPECT_EQ(id.Int64(), c.id);
        EXPECT_EQ(Value(s::steam_id_get_high(id)).Int64(), (int64_t)((uint64_t)c.id >> 32));
        EXPECT_EQ(Value(s::steam_id_get_low(id)).Int64(), (int64_t)((uint64_t)c.id & 0xFFFFFFFFu));
    }
    // Ids above 2^53 that differ only in bit 0 stay apart, as map keys too.
    const int64_t big = (int64_t)0x0110000100000000LL;
    Value a = s::steam_id_create(big >> 32, 0), b1 = s::steam_id_create(big >> 32, 1);
    EXPECT_NE(a, b1);
    Value map = b::ds_map_create();
    b::ds_map_set(map, a, "a");
    b::ds_map_set(map, b1, "b");
    EXPECT_EQ(b::ds_map_size(map), Value(2));
    b::ds_map_destroy(map);
}

// The product ships no Steam library: every extension function answers 0, and hosting reports
// no network on the next update instead of waiting for a lobby that never comes.
TEST_F(RpcSteamProduct, TheProductsSteamHostReportsNoNetwork) {
    ASSERT_EQ(Value(Value(global[g::g_rpc_net_adapter])[0]), Value("steam"));
    global[g::g_rpc_net_on_host] = Script("test_on_host");
    s::rpc_net_host(1);
    EXPECT_TRUE(Events().empty());
    game.Step(1);
    EXPECT_EQ(Events(), std::vector<std::string>{"on_host 2"});
    EXPECT_EQ(global[g::g_rpc_net_is_active], Value(0));
    // Nothing waits: the update finds no packet.
    game.Step(2);
    EXPECT_EQ(Events().size(), 1u);
}

// ---- A session over the stand-in library ----

class RpcSteam : public RpcFixture {
protected:
    std::vector<std::string> StartArgs() override {
        fs::path build = SCRIVLET_BUILD_DIR;
        for (const fs::directory_entry& entry : fs::directory_iterator(build)) {
            std::string name = entry.path().filename().string();
            // The data file is copied: the runner follows a link to the folder it lies in.
            if (name == "data.win") fs::copy_file(entry.path(), fs::path(beside_.path) / name);
            else if (name.rfind("audiogroup", 0) == 0 || name == "fonts" || name == "localization")
                fs::create_symlink(entry.path(), fs::path(beside_.path) / name);
        }
        fs::copy_file(STEAM_STAND_IN, fs::path(beside_.path) / "steam_tsl.so");
        return {"-game", beside_.File("data.win")};
    }
    void SetUp() override {
        RpcFixture::SetUp();
        if (HasFatalFailure()) return;
        // The game's own copy: the same file gives the same loaded library.
        library_ = dlopen(fs::canonical(beside_.File("steam_tsl.so")).c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library_, nullptr) << "the game did not load the stand-in";
        deliver_ = (DeliverFn)dlsym(library_, "stand_in_deliver");
        sentCount_ = (SentCount)dlsym(library_, "stand_in_sent_count");
        sent_ = (SentAt)dlsym(library_, "stand_in_sent");
        clear_ = (Clear)dlsym(library_, "stand_in_clear");
        calls_ = (CallsText)dlsym(library_, "stand_in_calls");
        setOwner_ = (SetOwner)dlsym(library_, "stand_in_set_owner");
        ASSERT_TRUE(deliver_ && sentCount_ && sent_ && clear_ && calls_ && setOwner_);
        global[g::g_rpc_net_version] = "1.0";
        global[g::g_rpc_net_on_join] = Script("test_on_join");
        global[g::g_rpc_net_on_host] = Script("test_on_host");
        global[g::g_rpc_net_on_disconnect] = Script("test_on_disconnect");
        global[g::g_rpc_net_on_departure] = Script("test_departure");
        global[g::g_rpc_net_on_arrival] = Script("test_on_arrival");
        clear_();
    }
    void TearDown() override {
        RpcFixture::TearDown();
        if (library_) dlclose(library_);
    }

    void Deliver(uint64_t from, const std::string& hex) {
        std::vector<uint8_t> bytes = Bytes(hex);
        deliver_(from, bytes.data(), bytes.size());
    }
    struct SteamPacket {
        uint64_t to;
        int type;
        std::string hex;
    };
    std::vector<SteamPacket> SteamSent() {
        std::vector<SteamPacket> out;
        for (size_t i = 0; i < sentCount_(); ++i) {
            uint64_t to;
            int type;
            size_t n;
            const uint8_t* bytes = sent_(i, &to, &type, &n);
            out.push_back({to, type, HexOf(std::vector<uint8_t>(bytes, bytes + n))});
        }
        return out;
    }
    std::string LobbyCalls() { return calls_(); }
    // Posts a Steam event as the extension does; the controller takes it in the next frame.
    void PostSteamEvent(std::initializer_list<std::pair<const char*, Value>> fields) {
        Value map = b::ds_map_create();
        for (const auto& f : fields) b::ds_map_set(map, f.first, f.second);
        Async_PostEvent(map.Int(), ASYNC_STEAM);
        game.Step(1);
    }
    Value InstalledName() { return Value(global[g::g_rpc_net_adapter])[0]; }
    // Steps until the game has sent something over Steam (a few frames at most).
    std::vector<SteamPacket> StepUntilSent() {
        for (int i = 0; i < 5 && sentCount_() == 0; ++i) game.Step(1);
        return SteamSent();
    }

    using DeliverFn = void (*)(uint64_t, const uint8_t*, size_t);
    using SentCount = size_t (*)();
    using SentAt = const uint8_t* (*)(size_t, uint64_t*, int*, size_t*);
    using Clear = void (*)();
    using CallsText = const char* (*)();
    using SetOwner = void (*)(uint64_t);

    TempDir beside_;
    void* library_ = nullptr;
    DeliverFn deliver_ = nullptr;
    SentCount sentCount_ = nullptr;
    SentAt sent_ = nullptr;
    Clear clear_ = nullptr;
    CallsText calls_ = nullptr;
    SetOwner setOwner_ = nullptr;
};

// Steam ids of two players above 2^53, one bit apart.
constexpr uint64_t kAnn = 0x0110000100000001ULL;
constexpr uint64_t kBob = 0x0110000100000000ULL;
constexpr uint64_t kCid = 0x0110000100000003ULL;

TEST_F(RpcSteam, HostingCreatesALobbyAndItsEventCompletesIt) {
    ASSERT_EQ(InstalledName(), Value("steam"));
    // The lobby type follows the host argument; the member limit is the session's capacity.
    struct Case {
        double port;
        const char* calls;
    } cases[] = {{1, "leave; create 2 4"}, {0, "leave; create 1 4"}, {-3, "leave; create 1 4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        clear_();
        s::rpc_net_host(c.port);
        EXPECT_EQ(LobbyCalls(), c.calls);
    }
    game.Step(2);
    EXPECT_TRUE(Events().empty()) << "hosting waits for the lobby";
    PostSteamEvent({{"event_type", "lobby_created"}, {"success", 1}});
    EXPECT_EQ(Events(), std::vector<std::string>{"on_host 0"});
    EXPECT_EQ(global[g::g_rpc_net_is_active], Value(1));

    // A failed lobby is no network, and the session ends.
    Events().clear();
    s::rpc_net_host(1);
    PostSteamEvent({{"event_type", "lobby_created"}, {"success", 0}});
    EXPECT_EQ(Events(), std::vector<std::string>{"on_host 2"});
    EXPECT_EQ(global[g::g_rpc_net_is_active], Value(0));

    // While another transport is installed the events are not the Steam transport's.
    s::rpc_net_set_kind(1);
    Events().clear();
    PostSteamEvent({{"event_type", "lobby_created"}, {"success", 0}});
    EXPECT_TRUE(Events().empty());
}

TEST_F(RpcSteam, OpeningAndClosingTheLobbySetsItsType) {
    s::rpc_adapter_steam_set_allow_join(true);
    s::rpc_net_host(0);
    s::rpc_adapter_steam_set_allow_join(false);
    s::rpc_adapter_steam_set_allow_join(true);
    EXPECT_EQ(LobbyCalls(), "set_type 2; leave; create 1 4; set_type 0; set_type 1");
    // The start again (a game restart) restores the public type and keeps the receive buffer.
    Value buffer = global[g::g_rpc_adapter_steam_buf];
    const Value counts = Counts();
    s::rpc_adapter_steam_init();
    EXPECT_EQ(global[g::g_rpc_adapter_steam_buf], buffer);
    EXPECT_EQ(Counts(), counts);
    clear_();
    s::rpc_adapter_steam_set_allow_join(true);
    EXPECT_EQ(LobbyCalls(), "set_type 2");
}

// Every waiting packet is taken in one update and reaches the session with its sender's id: the
// server answers each hello to the Steam id it came from, reliably.
TEST_F(RpcSteam, AServerHearsEveryWaitingPacketFromItsSender) {
    s::rpc_net_host(1);
    PostSteamEvent({{"event_type", "lobby_created"}, {"success", 1}});
    clear_();
    for (uint64_t who : {kAnn, kBob, kCid}) Deliver(who, kHello);
    game.Step(1);
    std::vector<SteamPacket> sent = SteamSent();
    std::vector<uint64_t> welcomed;
    for (const SteamPacket& p : sent) {
        EXPECT_EQ(p.type, 2);
        if (p.hex.rfind("41 ", 0) == 0) welcomed.push_back(p.to);
    }
    EXPECT_EQ(welcomed, (std::vector<uint64_t>{kAnn, kBob, kCid}));
    EXPECT_EQ(b::ds_list_size(global[g::g_rpc_link_list]), Value(3));

    // A call from Bob runs here with his uid and goes on to the others.
    Calls().clear();
    clear_();
    Deliver(kBob, "50 " + Payload(Script("test_probe"), 1, "03 07"));
    game.Step(1);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].sender, Value(3));
    std::vector<uint64_t> relayed;
    for (const SteamPacket& p : SteamSent())
        if (p.hex.rfind("53 03 00 00 00", 0) == 0) relayed.push_back(p.to);
    std::sort(relayed.begin(), relayed.end());
    EXPECT_EQ(relayed, (std::vector<uint64_t>{kAnn, kCid}));

    // The receive buffer grows to a 3000-byte packet, which arrives whole (a text argument of
    // 2987 letters), and keeps that size for a smaller one.
    std::string text = "0C";
    for (int i = 0; i < 2987; ++i) text += " 61";
    text += " 00";
    const std::string big = "50 " + Payload(Script("test_probe"), 1, text);
    ASSERT_EQ(Bytes(big).size(), 3000u);
    Calls().clear();
    Deliver(kAnn, big);
    Deliver(kAnn, "EE 00 00 00 00 00 00 00 00 00");
    game.Step(1);
    EXPECT_EQ(b::buffer_get_size(global[g::g_rpc_adapter_steam_buf]), Value(3000));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].args[0], Value(std::string(2987, 'a').c_str()));
    EXPECT_EQ(b::ds_list_size(global[g::g_rpc_link_list]), Value(3)) << "unknown kinds drop nobody";
}

// Joining calls nothing on the Steam layer beyond leaving the lobby; the next update reports the
// connection, and hellos go to the owner's id until its welcome.
TEST_F(RpcSteam, AJoinerTalksToTheServersSteamId) {
    s::rpc_net_join(Id((int64_t)kAnn), 0);
    EXPECT_EQ(LobbyCalls(), "leave");
    EXPECT_TRUE(SteamSent().empty());
    std::vector<SteamPacket> sent = StepUntilSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].to, kAnn);
    EXPECT_EQ(sent[0].hex, kHello);
    Deliver(kAnn, "41 02 00 00 00 01 00 00 00 41 00 02 00 00 00 42 00 02 00 00 00");
    game.Step(1);
    EXPECT_EQ(Events(), std::vector<std::string>{"on_join 0"});
    EXPECT_EQ(global[g::g_rpc_net_local_uid], Value(2));
    // A packet from anyone else is no word from the server.
    Calls().clear();
    Deliver(kBob, "50 " + Payload(Script("test_probe"), 0));
    Deliver(kAnn, "50 " + Payload(Script("test_probe"), 0));
    game.Step(1);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].sender, Value(1));
}

// The lobby events through the network controller: an invitation switches to Steam and joins the
// lobby it names; entering a lobby joins its owner; a failed entry starts nothing.
TEST_F(RpcSteam, LobbyEventsJoinTheLobbyAndItsOwner) {
    s::rpc_net_set_kind(1);
    ASSERT_EQ(InstalledName(), Value("TCP"));
    clear_();
    PostSteamEvent({{"event_type", "lobby_join_requested"}, {"lobby_id_high", 1}, {"lobby_id_low", 2}});
    EXPECT_EQ(InstalledName(), Value("steam"));
    EXPECT_EQ(LobbyCalls(), "join_id 4294967298");

    setOwner_(kCid);
    clear_();
    PostSteamEvent({{"event_type", "lobby_joined"}, {"success", 0}});
    EXPECT_EQ(LobbyCalls(), "");
    EXPECT_EQ(global[g::g_rpc_net_is_connecting], Value(0));
    PostSteamEvent({{"event_type", "lobby_joined"}, {"success", 1}});
    EXPECT_EQ(LobbyCalls(), "leave");
    std::vector<SteamPacket> sent = StepUntilSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].to, kCid);
    EXPECT_EQ(sent[0].hex, kHello);

    // A request without its lobby id is refused with a warning.
    clear_();
    Lines().clear();
    PostSteamEvent({{"event_type", "lobby_join_requested"}, {"lobby_id_high", 1}});
    EXPECT_EQ(LobbyCalls(), "");
    EXPECT_EQ(Lines(), std::vector<std::string>{"[RPC:Warn] A lobby join request without its lobby id"});
}

// The send reports 0 whatever the layer says, and sends the first bytes of the buffer wherever
// its position stands; a size past the buffer's end sends nothing.
TEST_F(RpcSteam, SendsTheBuffersFirstBytesReliably) {
    Value buffer = BufferOf("01 02 03 04");
    b::buffer_seek(buffer, 0, 3);
    EXPECT_EQ(s::rpc_adapter_steam_send(Id((int64_t)kBob), buffer, 2), Value(0));
    EXPECT_EQ(s::rpc_adapter_steam_send(Id((int64_t)kBob), buffer, 5), Value(0));
    b::buffer_delete(buffer);
    std::vector<SteamPacket> sent = SteamSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, kBob);
    EXPECT_EQ(sent[0].type, 2);
    EXPECT_EQ(sent[0].hex, "01 02");
}

}  // namespace
}  // namespace rpc_test
