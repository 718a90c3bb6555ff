// The LAN lobby as players walk it from the title menu, over TCP on a port found free and given to
// both games as options.ini's LAN port: a host
// and, started by it as a second process, a joiner meet in the lobby, the host starts the game,
// and the joiner leaves again; and, in one process, hosting on a port that is taken and backing
// out of the lobby and of a join under way. The joiner tells the host what it saw through
// peer_report and is told when to leave the same way.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "graphics/batch.h"
#include "graphics/null/recording_device.h"
#include "harness/call_builtin.h"
#include "net/wire.h"
#include "harness/peer_process.h"
#include "harness/peer_session.h"
#include "session_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

constexpr const char* kPortEnv = "SESSION_PEER_PORT";
constexpr double kWhite = 16777215;

const std::vector<std::string> kHostAlone = {"header:|Players:", "label:ANN (THAT'S YOU!)", "button:start game", "back"};
const std::vector<std::string> kHostWithBo = {"header:|Players:", "label:ANN (THAT'S YOU!)", "label:BO",
                                              "button:start game", "back"};
const std::vector<std::string> kJoinerLobby = {"header:|Players:", "label:ANN", "label:BO (THAT'S YOU!)",
                                               "label:PLEASE WAIT FOR THE HOST TO START THE GAME...", "back"};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += (out.empty() ? "" : ";") + line;
    return out;
}

class LanLobby : public ::testing::Test {
protected:
    // The game hosts and joins on `lanPort`; a host finds one free first, a joiner is told it.
    void Start(const std::string& firstPlayer, int lanPort) {
        port = lanPort;
        ASSERT_GT(port, 0) << "no port for the LAN game";
        save = std::make_unique<SaveArea>(firstPlayer);
        harness::AddPeerScripts(game);
        ASSERT_TRUE(game.StartWithOptionsIni(harness::LanPortIni(port))) << game.Error();
        StepToTitle(game);
        ASSERT_TRUE(MenuShows(v::mr_main));
    }
    void TearDown() override {
        game.Finish();
        save.reset();
    }
    bool StepUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { game.Step(1); }, done);
    }
    // "multiplayer", then "LAN", as a player picks them on the title menu.
    void ToLanPage() {
        Choose(game, "multiplayer");
        ASSERT_TRUE(MenuShows(v::mr_multiplayer));
        Choose(game, "LAN");
        ASSERT_TRUE(MenuShows(v::mr_lan));
    }
    // The LAN page's host button, and the lobby it leads to once the server is up.
    void HostFromLanPage() {
        Choose(game, "host");
        ASSERT_TRUE(game.StepToRoom(6, 5));
        ASSERT_TRUE(StepUntil([] { return LobbyItems() == kHostAlone || MenuShows(v::mr_status_fail); }))
            << Joined(LobbyItems());
        ASSERT_FALSE(MenuShows(v::mr_status_fail)) << "port " << port << " was found free, then taken before the host bound it";
        EXPECT_EQ(b::instance_number(o::obj_menu), Value(0));
    }
    void TypeAddress(const std::string& address) {
        Select(game, 1);
        Press(game, kAccept);
        game.Type(address);
        game.Step(1);
        Press(game, kAccept);
    }
    static bool Reported(const char* what) {
        for (const std::vector<Value>& r : harness::PeerReports())
            if (!r.empty() && r[0] == Value(what)) return true;
        return false;
    }
    static std::vector<Value> Report(const char* what) {
        for (const std::vector<Value>& r : harness::PeerReports())
            if (!r.empty() && r[0] == Value(what)) return r;
        return {};
    }
    void Send(const std::vector<Value>& values) {
        const int report = game.ScriptIndex("peer_report");
        switch (values.size()) {
            case 1: s::rpc_call_ns(values[0], report); break;
            case 5: s::rpc_call_ns(values[0], values[1], values[2], values[3], values[4], report); break;
            default: ADD_FAILURE() << "no report of " << values.size() << " values";
        }
    }

    std::unique_ptr<SaveArea> save;
    GameHarness game;
    int port = -1;
};

// A raw peer on its own TCP connection: the runtime's connect handshake, one framed hello with
// this game's version text, and the first framed packet the host answers, in hexadecimal ("" when
// none came).
std::string RawHello(GameHarness& game, int port, const std::string& version) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, (sockaddr*)&addr, sizeof addr) != 0) {
        if (fd >= 0) close(fd);
        return "";
    }
    fcntl(fd, F_SETFL, O_NONBLOCK);
    std::vector<uint8_t> got;
    // Steps the host until `n` bytes have come since the last take, and takes them.
    auto take = [&](size_t n) {
        harness::PeerFramesUntil([&] { game.Step(1); },
                                 [&] {
                                     uint8_t chunk[256];
                                     ssize_t k = recv(fd, chunk, sizeof chunk, 0);
                                     if (k > 0) got.insert(got.end(), chunk, chunk + k);
                                     return got.size() >= n;
                                 });
        std::vector<uint8_t> out(got.begin(), got.begin() + (ptrdiff_t)std::min(n, got.size()));
        got.erase(got.begin(), got.begin() + (ptrdiff_t)out.size());
        return out;
    };
    std::vector<uint8_t> greeting = take(TZV_GREETING_SIZE);
    uint8_t answer[TZV_ANSWER_SIZE];
    Tzv_MakeAnswer(answer);
    send(fd, answer, sizeof answer, 0);
    std::vector<uint8_t> confirmation = take(TZV_CONFIRM_SIZE);
    if (!Tzv_IsGreeting(greeting.data(), greeting.size()) || !Tzv_IsConfirmation(confirmation.data(), confirmation.size())) {
        close(fd);
        return "no handshake";
    }
    std::vector<uint8_t> hello = {0x40};
    hello.insert(hello.end(), version.begin(), version.end());
    hello.push_back(0);
    for (char c : std::string("Raw")) hello.push_back((uint8_t)c);
    hello.push_back(0);
    std::vector<uint8_t> packet(NET_PACKET_HEADER_SIZE);
    Net_WriteU32(packet.data(), NET_PACKET_MAGIC);
    Net_WriteU32(packet.data() + 4, NET_PACKET_HEADER_SIZE);
    Net_WriteU32(packet.data() + 8, (uint32_t)hello.size());
    packet.insert(packet.end(), hello.begin(), hello.end());
    send(fd, packet.data(), packet.size(), 0);
    std::vector<uint8_t> header = take(NET_PACKET_HEADER_SIZE);
    std::vector<uint8_t> reply = header.size() == NET_PACKET_HEADER_SIZE ? take(Net_ReadU32(header.data() + 8))
                                                                          : std::vector<uint8_t>{};
    close(fd);
    return rpc_test::RpcFixture::HexOf(reply);
}

// What the network controller's GUI draw sends to the device on its own, from a known state.
std::vector<uint8_t> Drawn(const std::function<void()>& draw) {
    RecordingDevice* device = RecordingDevice_Get();
    EXPECT_NE(device, nullptr);
    if (!device) return {};
    GR_Batch_Flush();
    b::draw_set_colour(kWhite);
    b::draw_set_alpha(1);
    b::draw_set_halign(0);
    b::draw_set_valign(0);
    device->SetRecording(true);
    device->ClearRecords();
    draw();
    GR_Batch_Flush();
    std::vector<uint8_t> bytes = device->VertexBytes();
    device->SetRecording(false);
    return bytes;
}

TEST_F(LanLobby, AHostAndAJoinerMeetStartAndPart) {
    Start("Ann", harness::FreeTcpPort());
    ToLanPage();
    HostFromLanPage();
    EXPECT_EQ(game.Global(g::camx), Value(960)) << "the lobby's listener";
    EXPECT_EQ(game.Global(g::camy), Value(540));

    // The joiner says when it shows its join under way; the host waits without a frame, so that
    // the join cannot end before it is seen.
    TempDir signals;
    const std::string connecting = signals.File("connecting");
    harness::PeerProcess joiner("session_peer", "LanLobby.DISABLED_Joiner",
                                {{"SESSION_PEER_SIGNAL", connecting}, {kPortEnv, std::to_string(port)}});
    ASSERT_TRUE(joiner.Started());
    // Until the joiner says so, ends without it, or stops making progress.
    harness::PeerSleepUntil([&] { return std::filesystem::exists(connecting) || !joiner.Running(); },
                            harness::kPeerStillSeconds);
    ASSERT_TRUE(std::filesystem::exists(connecting)) << "the joiner never showed its join";

    ASSERT_TRUE(StepUntil([] { return Reported("lobby"); })) << "the joiner never reached the lobby";
    ASSERT_TRUE(StepUntil([] { return LobbyItems() == kHostWithBo; })) << Joined(LobbyItems());

    // The start: the host's one button besides Back is already selected.
    Press(game, kAccept);
    ASSERT_TRUE(StepUntil([] { return b::instance_number(o::obj_menu) == Value(1); }));
    EXPECT_EQ(game.Global(g::g_rpc_net_allow_join), Value(0));
    EXPECT_TRUE(MenuShows(v::mr_party));
    EXPECT_EQ(game.Get(MenuHost(), v::online), Value(1));
    EXPECT_EQ(game.Get(MenuHost(), v::gametype), Value(0));
    ASSERT_TRUE(StepUntil([] { return Reported("party"); }));
    const std::vector<Value> party = Report("party");
    ASSERT_EQ(party.size(), 5u);
    EXPECT_EQ(party[1], Value(0)) << "the joiner's joins are closed";
    EXPECT_EQ(party[2], Value(1)) << "online";
    EXPECT_EQ(party[3], Value(0)) << "game type";
    EXPECT_EQ(party[4], Value("header:party menu;back")) << "the joiner's party page";

    // A peer that comes now is told the game has started.
    EXPECT_EQ(RawHello(game, port, Value(game.Global(g::g_rpc_net_version)).Text()), "42 08");

    Send({Value("leave")});
    ASSERT_TRUE(StepUntil([&] { return game.Get(Net(), v::popupleft) == Value(1); })) << "the joiner never left";
    EXPECT_EQ(s::rpc_user_get_count(), Value(1));
    EXPECT_EQ(game.Get(Net(), v::popup_message), Value("Bo left the game. "));
    {
        Frame frame("test", nullptr, nullptr);
        const Value net = Net();
        std::vector<uint8_t> drawn = Drawn([&] { TSL_WITH(net) { harness::CallBuiltin("event_perform", k::ev_draw, 64); } });
        std::vector<uint8_t> notice = Drawn([&] {
            s::draw_text_outline_ext_a(960, 840, "Bo left the game. ", 3, global[g::colour][2], 1);
        });
        EXPECT_FALSE(notice.empty());
        EXPECT_EQ(drawn, notice) << "the notice at the foot of the GUI, size 3, in the red of the colour table";
    }
    int shown = 0;
    while (shown < 400 && game.Get(Net(), v::popupleft) == Value(1)) {
        game.Step(1);
        ++shown;
    }
    EXPECT_EQ(shown, 180) << "frames until the notice went, from the frame that first drew it";
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
}

// The second process, which the host starts.
TEST_F(LanLobby, DISABLED_Joiner) {
    const char* signal = getenv("SESSION_PEER_SIGNAL");
    ASSERT_TRUE(signal) << "started by the host test";
    Start("Bo", harness::PeerPort(kPortEnv));
    ToLanPage();
    TypeAddress("127.0.0.1");
    Choose(game, "join");
    ASSERT_TRUE(game.StepToRoom(6, 5));
    ASSERT_TRUE(StepUntil([] { return LobbyItems() == std::vector<std::string>{"header:Connecting...", "back"}; }))
        << Joined(LobbyItems());
    std::ofstream(signal) << "connecting";

    ASSERT_TRUE(StepUntil([] { return LobbyItems() == kJoinerLobby; })) << Joined(LobbyItems());
    Send({Value("lobby")});

    ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_party); }));
    ASSERT_EQ(b::instance_number(o::obj_menu), Value(1));
    game.Step(1);
    Send({Value("party"), game.Global(g::g_rpc_net_allow_join), game.Get(MenuHost(), v::online),
          game.Get(MenuHost(), v::gametype), Value(Joined(MenuItems()).c_str())});

    ASSERT_TRUE(StepUntil([] { return Reported("leave"); }));
    // The title room's game controller keeps its placed id: a mark on the old one tells them apart.
    o::obj_control[v::tryagain] = 84;
    const Value net = Net();
    Press(game, kBack);
    ASSERT_TRUE(game.StepToRoom(1, 10));
    game.Step(2);
    EXPECT_EQ(game.Global(g::g_rpc_net_is_active), Value(0));
    EXPECT_EQ(b::instance_number(o::obj_control), Value(1));
    EXPECT_EQ(game.Get(o::obj_control, v::tryagain), Value(0)) << "a new game controller";
    EXPECT_NE(Net(), net) << "a new network controller";
    EXPECT_EQ(game.Get(Net(), v::popup), Value(0));
}

// The match from the party page: the host sets the game up, chooses the third level and starts;
// both peers enter the set-up room with each other's unlocks, a player joins on each, and the
// joiner's game ends. The joiner's own level choice changes nothing on either.
constexpr int kSetupRoom = 3;
constexpr int kRightKey = 39;
constexpr int kHostsCar = 5;
constexpr int kJoinersCar = 7;
constexpr int kJoinKey = 'X';

// What a peer holds of the level choice: group, level, room and the name the screens show.
std::vector<Value> LevelHeld() {
    Frame frame("test", nullptr, nullptr);
    return {global[g::levelgroup], global[g::currentlevel], global[g::gameroom], s::scr_get_level_name()};
}
Value Locked(int car) {
    Frame frame("test", nullptr, nullptr);
    return global[g::car_locked][car];
}
void Unlock(int car) {
    Frame frame("test", nullptr, nullptr);
    ASSERT_EQ(Value(global[g::car_locked][car]), Value(1)) << "locked at first";
    global[g::car_locked][car] = 0;
}

TEST_F(LanLobby, AMatchStartsFromThePartyPageAndTheJoinerLeaves) {
    Start("Ann", harness::FreeTcpPort());
    Unlock(kHostsCar);
    ToLanPage();
    HostFromLanPage();
    TempDir signals;
    harness::PeerProcess joiner("session_peer", "LanLobby.DISABLED_MatchJoiner",
                                {{"SESSION_MATCH_PEER", "1"}, {kPortEnv, std::to_string(port)}});
    ASSERT_TRUE(joiner.Started());
    ASSERT_TRUE(StepUntil([] { return LobbyItems() == kHostWithBo; })) << Joined(LobbyItems());
    Press(game, kAccept);
    ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_party); }));

    Choose(game, "Setup game");
    ASSERT_TRUE(MenuShows(v::mr_setupgame));
    Choose(game, "Done");
    ASSERT_TRUE(MenuShows(v::mr_party));
    // The level button shows the chosen level's name.
    const std::string first = Value(Value(game.Global(g::mp_levelname))[0]).Text();
    Choose(game, first);
    ASSERT_TRUE(MenuShows(v::mr_levelselect));
    Select(game, 1);
    Press(game, kRightKey);
    Press(game, kRightKey);
    EXPECT_EQ(game.Global(g::currentlevel), Value(2));
    Choose(game, "Done");
    ASSERT_TRUE(MenuShows(v::mr_party));
    const std::vector<Value> held = LevelHeld();
    EXPECT_EQ(held[0], Value(0));
    EXPECT_EQ(held[1], Value(2));
    EXPECT_EQ(held[2], Value(19));
    EXPECT_EQ(held[2], Value(Value(game.Global(g::mplevel))[2]));
    EXPECT_EQ(held[3], Value(Value(game.Global(g::mp_levelname))[2]));

    ASSERT_TRUE(StepUntil([] { return Reported("level"); })) << "the joiner never had the choice";
    std::vector<Value> there = Report("level");
    there.erase(there.begin());
    EXPECT_EQ(there, held) << "the joiner holds the host's choice";
    ASSERT_TRUE(StepUntil([] { return Reported("own choice"); }));
    EXPECT_EQ(LevelHeld(), held) << "the joiner's own choice changed nothing here";

    Choose(game, "start game");
    ASSERT_TRUE(StepUntil([this] { return game.Global(g::room) == Value(kSetupRoom); }));
    game.Step(1);
    EXPECT_EQ(Locked(kHostsCar), Value(0));
    EXPECT_EQ(Locked(kJoinersCar), Value(0)) << "the joiner's unlock merged";
    ASSERT_TRUE(StepUntil([] { return Reported("set-up room"); }));
    const std::vector<Value> setup = Report("set-up room");
    ASSERT_EQ(setup.size(), 5u);
    EXPECT_EQ(setup[1], Value(kSetupRoom));
    EXPECT_EQ(setup[2], Value(0)) << "the host's car unlocked there";
    EXPECT_EQ(setup[3], Value(0)) << "the joiner's own car";
    EXPECT_EQ(setup[4], Value(Joined({Value(held[3]).Text()}).c_str())) << "the same level name";

    // The host's player joins first, by a key; the joiner's then joins on its machine.
    game.KeyDown(kJoinKey);
    game.Step(1);
    game.KeyUp(kJoinKey);
    ASSERT_TRUE(StepUntil([this] { return game.Global(g::playercount) == Value(2); }));
    game.Step(2);
    EXPECT_EQ(Value(game.Global(g::playeruid)[0]), game.Global(g::g_rpc_net_local_uid));
    const Value name = game.Global(g::playername)[0];

    Send({Value("leave")});
    ASSERT_TRUE(StepUntil([&] { return game.Get(Net(), v::popupleft) == Value(1); })) << "the joiner never left";
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
    game.Step(2);
    EXPECT_EQ(game.Get(Net(), v::popup_message), Value("Bo left the game. "));
    EXPECT_EQ(game.Global(g::playercount), Value(1));
    EXPECT_EQ(game.Global(g::room), Value(kSetupRoom));
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(b::instance_number(o::obj_player), Value(1));
    const Value mine = global[g::player][0];
    ASSERT_TRUE(b::instance_exists(mine));
    EXPECT_EQ(at(mine)[v::playernr], Value(0));
    EXPECT_EQ(Value(global[g::playerpad][0]), Value(69)) << "its keyboard";
    EXPECT_EQ(at(mine)[v::pad], Value(69));
    EXPECT_EQ(Value(global[g::playername][0]), name);
    EXPECT_EQ(Value(global[g::player][1]), Value(-4));
    EXPECT_EQ(o::obj_players_spawn[v::lostplayers], Value(1));
}

// The second process of the match, which the host starts.
TEST_F(LanLobby, DISABLED_MatchJoiner) {
    ASSERT_TRUE(getenv("SESSION_MATCH_PEER")) << "started by the host test";
    Start("Bo", harness::PeerPort(kPortEnv));
    Unlock(kJoinersCar);
    ToLanPage();
    TypeAddress("127.0.0.1");
    Choose(game, "join");
    ASSERT_TRUE(game.StepToRoom(6, 5));
    ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_party); }));

    // The host's choice: the third level of the game's own set, by its room and name.
    ASSERT_TRUE(StepUntil([] { return LevelHeld()[1] == Value(2); }));
    const std::vector<Value> held = LevelHeld();
    Send({Value("level"), held[0], held[1], held[2], held[3]});
    // A client's own choice is dropped here too.
    {
        Frame frame("test", nullptr, nullptr);
        s::rpc_call(0, 0, Value(), Value(global[g::mplevel])[0], "mine", si::__lf_scr_sync_level_choice_);
    }
    EXPECT_EQ(LevelHeld(), held);
    Send({Value("own choice")});

    ASSERT_TRUE(StepUntil([this] { return game.Global(g::room) == Value(kSetupRoom); }));
    game.Step(1);
    Send({Value("set-up room"), game.Global(g::room), Locked(kHostsCar), Locked(kJoinersCar),
          Value(Joined({Value(LevelHeld()[3]).Text()}).c_str())});

    // Bo joins once Ann has.
    ASSERT_TRUE(StepUntil([this] { return game.Global(g::playercount) == Value(1); }));
    game.KeyDown(kJoinKey);
    game.Step(1);
    game.KeyUp(kJoinKey);
    ASSERT_TRUE(StepUntil([this] { return game.Global(g::playercount) == Value(2); }));
    EXPECT_EQ(Value(game.Global(g::playeruid)[1]), game.Global(g::g_rpc_net_local_uid));

    // The game ends with the process: the host finds the link gone.
    ASSERT_TRUE(StepUntil([] { return Reported("leave"); }));
}

// A taken port: the failure page at (0, 0) on "instances" says so, and its one button leads to
// the title room with a controller that has no notice. The test takes a port the system picks and
// gives it to the game as its LAN port.
TEST_F(LanLobby, HostingOnATakenPortShowsTheFailurePage) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof addr;
    ASSERT_EQ(bind(fd, (sockaddr*)&addr, sizeof addr), 0) << "no port to take";
    ASSERT_EQ(listen(fd, 1), 0);
    ASSERT_EQ(getsockname(fd, (sockaddr*)&addr, &size), 0);

    Start("Ann", ntohs(addr.sin_port));
    ToLanPage();
    Choose(game, "host");
    ASSERT_TRUE(game.StepToRoom(6, 5));
    ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_status_fail); }));
    close(fd);
    ASSERT_EQ(b::instance_number(o::obj_menu), Value(1));
    EXPECT_EQ(game.Get(MenuHost(), v::x), Value(0));
    EXPECT_EQ(game.Get(MenuHost(), v::y), Value(0));
    EXPECT_EQ(b::layer_get_name(at(MenuHost())[v::layer]), Value("instances"));
    game.Step(1);
    const std::string refusal =
        "header:Failed to host: port " + std::to_string(ntohs(addr.sin_port)) + " is already in use on this machine";
    EXPECT_EQ(MenuItems(), (std::vector<std::string>{refusal, "button:Main menu"}));

    const Value net = Net();
    Press(game, kAccept);
    ASSERT_TRUE(game.StepToRoom(1, 10));
    game.Step(2);
    EXPECT_NE(Net(), net);
    EXPECT_EQ(game.Get(Net(), v::popup), Value(0));
}

// Back from the lobby: the session ends and the multiplayer page shows in the lobby room, from
// where the player hosts again or goes back to the main page. Back from a join under way: the
// game restarts in the title room.
TEST_F(LanLobby, BackingOutOfTheLobbyAndOfAJoin) {
    const int port = harness::FreeTcpPort();
    Start("Ann", port);
    ToLanPage();
    HostFromLanPage();
    Press(game, kBack);
    EXPECT_EQ(game.Global(g::g_rpc_net_is_active), Value(0));
    EXPECT_EQ(game.Global(g::room), Value(6));
    ASSERT_EQ(b::instance_number(o::obj_menu), Value(1));
    EXPECT_EQ(b::layer_get_name(at(MenuHost())[v::layer]), Value("control"));
    EXPECT_TRUE(MenuShows(v::mr_multiplayer));

    Choose(game, "LAN");
    ASSERT_TRUE(MenuShows(v::mr_lan));
    HostFromLanPage();
    Press(game, kBack);
    ASSERT_TRUE(MenuShows(v::mr_multiplayer));
    Press(game, kBack);
    EXPECT_TRUE(MenuShows(v::mr_main));

    // A host that takes the connection and answers nothing (a listener that never accepts): the
    // join stays under way until Back. (Where nobody listens at all the join ends at once.)
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{silent};
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons((uint16_t)port);
    ASSERT_EQ(bind(silent, (sockaddr*)&addr, sizeof addr), 0) << "port " << port << " was taken in between";
    ASSERT_EQ(listen(silent, 4), 0);
    Choose(game, "multiplayer");
    Choose(game, "LAN");
    TypeAddress("127.0.0.1");
    Choose(game, "join");
    ASSERT_TRUE(game.StepToRoom(6, 5));
    game.Step(1);
    ASSERT_EQ(LobbyItems(), (std::vector<std::string>{"header:Connecting...", "back"}));
    const Value net = Net();
    Press(game, kBack);
    ASSERT_TRUE(game.StepToRoom(1, 10));
    game.Step(2);
    EXPECT_EQ(game.Global(g::g_rpc_net_is_active), Value(0));
    EXPECT_NE(Net(), net);
    EXPECT_TRUE(MenuShows(v::mr_main));
}

}  // namespace
}  // namespace session_test
