// The match start from the set-up room's platform between two game processes, over loopback
// through a link slowed to 150 ms each way: the host hosts on the LAN page, the joiner joins on
// the proxy's port, both players join by one Return, take a parked car and drive it. One car
// stands on the start platform; the other, driven flat out with the drive key held, only touches
// the platform's far end on its way past, and the standing car then drives off too. The peer whose
// car passes steps at the game's pace, the other is starved to a frame every 125 ms, so each sees
// both cars on the platform together for a step or two at most, or never. The level begins on
// both peers all the same: on the host the Part's tenth of a second (three steps) after its
// platform learnt that every car had stood there, by its own view or the joiner's word, and on the
// joiner as the host's start comes. When one peer stops stepping during the change (its game
// frozen), the other is told within five seconds of the game's clock, at the first frame past them
// at the latest however far apart a busy machine runs its frames: the joiner under its loading
// screen sees "Disconnected!", the host in the level says the joiner left and plays on.
// The joiner tells the host what it saw through peer_report.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "harness/link_proxy.h"
#include "lan_peers_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

constexpr int kSetupRoom = 3;
constexpr const char* kCaseEnv = "LAN_START_CASE";
constexpr const char* kPortEnv = "LAN_START_PORT";
constexpr const char* kSignalEnv = "LAN_START_SIGNAL";
constexpr auto kGamePace = std::chrono::microseconds(1000000 / 30);
constexpr auto kStarvedPace = std::chrono::milliseconds(125);
// The flat-out pass: the car overlaps the platform's zone by this much as it is let go, at this
// speed in pixels a step, so that it is in the zone for a step or two.
constexpr double kPassOverlap = 20;
constexpr double kPassSpeed = 12;
// A peer silent this long during the change has stopped answering; the other is told by its first
// frame past it.
constexpr double kToldWithinMs = 5000;

// Which peer's car passes and which peer is starved; or which peer stops answering.
enum class Case { kJoinerPassesHostStarved, kHostPassesJoinerStarved, kHostStopsAnswering, kJoinerStopsAnswering };

const char* CaseName(Case c) {
    switch (c) {
    case Case::kJoinerPassesHostStarved: return "joiner passes";
    case Case::kHostPassesJoinerStarved: return "host passes";
    case Case::kHostStopsAnswering: return "host stops";
    case Case::kJoinerStopsAnswering: return "joiner stops";
    }
    return "";
}
Case CaseFrom(const std::string& name) {
    for (Case c : {Case::kJoinerPassesHostStarved, Case::kHostPassesJoinerStarved, Case::kHostStopsAnswering,
                   Case::kJoinerStopsAnswering})
        if (name == CaseName(c)) return c;
    return Case::kJoinerPassesHostStarved;
}

class LanStart : public LanPeers {
protected:
    void Start(const std::string& firstPlayer, int lanPort) {
        LanPeers::Start(firstPlayer, lanPort, "brief", BriefRules(15));
    }
    void Frame() override {
        if (pace.count() > 0) {
            const auto next = lastFrame + pace;
            std::this_thread::sleep_until(next);
            lastFrame = std::max(next, std::chrono::steady_clock::now() - std::chrono::milliseconds(100));
        }
        game.Step(1);
        ++frames;
        Watch();
    }
    void Pace(std::chrono::microseconds every) {
        pace = every;
        lastFrame = std::chrono::steady_clock::now();
    }
    static bool InLevel() {
        tsl::Frame frame("test", nullptr, nullptr);
        return global[g::room] == global[g::gameroom] && b::instance_exists(o::obj_control) &&
               b::instance_exists(o::obj_platform_startpos);
    }
    static bool Starting() {
        return b::instance_exists(o::obj_platform_start) && Value(o::obj_platform_start[v::starting]) == Value(1);
    }
    static double Now() {
        tsl::Frame frame("test", nullptr, nullptr);
        return Value(global[g::current_time]).Real();
    }
    // The frames at which this peer's platform first knew every car had stood on it, and at which
    // it was first in the level.
    void Watch() {
        tsl::Frame frame("test", nullptr, nullptr);
        if (startingAt < 0 && RoomNow() == Value(kSetupRoom) && Starting()) startingAt = frames;
        if (levelAt < 0 && InLevel()) levelAt = frames;
    }
    // What this peer shows, for a failure to say where it stopped.
    std::string State() {
        tsl::Frame frame("test", nullptr, nullptr);
        auto real = [](const Value& v) { return is_real(v) || is_int32(v) || is_int64(v) || is_bool(v) ? v.Real() : -999; };
        std::ostringstream out;
        out << "room " << real(global[g::room]) << ", frame " << frames << ", knew at " << startingAt;
        if (b::instance_exists(o::obj_platform_start))
            out << ", count " << real(o::obj_platform_start[v::count]) << ", starting "
                << real(o::obj_platform_start[v::starting]) << ", alarm " << real(o::obj_platform_start[v::alarm][0]);
        if (b::instance_exists(o::obj_control)) out << ", loading " << real(o::obj_control[v::loading]);
        out << ", players " << real(global[g::playercount]) << " (" << real(b::instance_number(o::obj_player)) << ")";
        out << ", asked at " << real(global[g::start_asked_at].Peek()) << ", now " << real(global[g::current_time]);
        for (int p = 0; p < 2; ++p) {
            Value pl = global[g::player][p];
            if (b::instance_exists(pl))
                out << "; player " << p << " x " << real(at(pl)[v::x]) << " state " << real(at(pl)[v::playerstate])
                    << " hitstart " << real(at(pl)[v::hitstart]);
        }
        return out.str();
    }
    // Whether this peer's platform counts the other player's car (and not this one's).
    static bool CountsTheOther() {
        tsl::Frame frame("test", nullptr, nullptr);
        return b::instance_exists(o::obj_platform_start) && Value(o::obj_platform_start[v::count]) >= Value(1) &&
               MineVar(v::hitstart) != Value(1);
    }

    // Into the set-up room: in by one Return, into the nearest parked car, and out of the other's
    // way, short of the platform; the host goes first. At the game's pace from here on: a join
    // asks the host, over the slowed link, within the frames a join may take.
    void IntoACar(bool host) {
        ASSERT_TRUE(StepUntil([] { return RoomNow() == Value(kSetupRoom); }));
        Pace(kGamePace);
        game.Step(2);
        if (!host) {
            ASSERT_TRUE(StepUntil([] { return Reported("first in"); })) << "the host never took its car";
        }
        JoinByOneReturn();
        if (HasFatalFailure()) return;
        Board();
        if (HasFatalFailure()) return;
        SetAt(PlatformX() - (host ? 700 : 1000));
        for (int f = 0; f < 30; ++f) Frame();
        Send({Value(host ? "first in" : "second in")});
    }
    // The car let go flat out at the platform's far end, the drive key held: it is in the zone
    // for a step or two, and on.
    void PassTheFarEnd() {
        {
            tsl::Frame frame("test", nullptr, nullptr);
            Value car = Mine();
            // Where the car's left edge lies from its place, upright and at rest where it waits.
            const double left = Value(at(car)[v::bbox_left]).Real() - Value(at(car)[v::x]).Real();
            SetAt(PlatformX() + 264 - kPassOverlap - left);
            for (const Value& part : {car, Value(at(car)[v::wheel]), Value(at(car)[v::wheel2])})
                if (b::instance_exists(part)) at(part)[v::phy_speed_x] = kPassSpeed;
        }
        game.KeyDown('D');
        Send({Value("passed")});
    }

    std::chrono::microseconds pace{0};
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
    int64_t frames = 0, startingAt = -1, levelAt = -1;
};

class LanStartHost : public LanStart {
protected:
    // The host's LAN page up, the joiner started with `c` through a proxy that delays each way by
    // 150 ms, both on the party page; the "brief" rules, "start game", and both in cars.
    void ToTheSetUpRoom(Case c) {
        const int port = harness::FreeTcpPort();
        Start("Ann", port);
        if (HasFatalFailure()) return;
        Choose(game, "multiplayer");
        Choose(game, "LAN");
        Choose(game, "host");
        ASSERT_TRUE(game.StepToRoom(6, 5));
        ASSERT_TRUE(StepUntil([] { return harness::SessionPort() > 0 || MenuShows(v::mr_status_fail); }));
        ASSERT_FALSE(MenuShows(v::mr_status_fail)) << "port " << port << " was found free, then taken before the host bound it";
        proxy = std::make_unique<harness::LinkProxy>(port);
        ASSERT_GT(proxy->Port(), 0) << "the proxy could not listen";
        proxy->SetDelay(std::chrono::milliseconds(150));
        joiner = std::make_unique<harness::PeerProcess>(
            "lan_start_peer", "LanStart.DISABLED_Joiner",
            std::vector<std::pair<std::string, std::string>>{{kCaseEnv, CaseName(c)},
                                                             {kPortEnv, std::to_string(proxy->Port())},
                                                             {kSignalEnv, signals.File("resume")}});
        ASSERT_TRUE(joiner->Started());
        ASSERT_TRUE(StepUntil([] { return LobbyItems().size() == 5; })) << "the joiner never came";
        Press(game, kAccept);
        ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_party); }));
        ChooseRules("brief");
        if (HasFatalFailure()) return;
        Choose(game, "start game");
        IntoACar(true);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StepUntil([] { return Reported("second in"); })) << "the joiner never took its car";
    }
    // Both in the level: the host's room changed the Part's count of steps after its platform
    // knew; the joiner's report of its own.
    void ExpectBothInTheLevel() {
        ASSERT_TRUE(StepUntil([] { return InLevel(); })) << "the level never began on the host: " << State();
        game.KeyUp('D');
        pace = std::chrono::microseconds(0);
        ASSERT_GE(startingAt, 0) << "the host's platform never knew";
        const int64_t count = Value(game.Global(g::room_speed)).Int() / 10;
        EXPECT_LE(levelAt - startingAt, count + 1) << "the host's steps from its platform's knowing to the level";
        EXPECT_GE(levelAt - startingAt, count) << "a tenth of a second after";
        ASSERT_TRUE(StepUntil([] { return Reported("in the level"); })) << "the level never began on the joiner";
        const std::vector<Value> theirs = Report("in the level");
        EXPECT_EQ(theirs[1], game.Global(g::gameroom)) << "the joiner's room";
        EXPECT_EQ(theirs[2], Value(2)) << "the joiner's players";
        EXPECT_EQ(game.Global(g::playercount), Value(2));
        EXPECT_EQ(game.Unannounced(), "");
        Send({Value("done")});
        ASSERT_TRUE(StepUntil([] { return Reported("bye"); }));
        EXPECT_TRUE(joiner->Succeeded()) << "the joiner failed";
    }

    TempDir signals;
    std::unique_ptr<harness::LinkProxy> proxy;
    std::unique_ptr<harness::PeerProcess> joiner;
};

// The host starved; its car stands on the platform, the joiner's passes the far end: the host
// hears of the joiner's car in and out within a step of its own or two, and starts from the
// joiner's word.
TEST_F(LanStartHost, TheJoinersCarPassesWhileTheHostStarves) {
    ToTheSetUpRoom(Case::kJoinerPassesHostStarved);
    if (HasFatalFailure()) return;
    Pace(kStarvedPace);
    SetOnThePlatform(-130);
    if (HasFatalFailure()) return;
    Send({Value("standing")});
    ASSERT_TRUE(StepUntil([] { return Reported("passed") || InLevel(); })) << "the joiner's car never passed";
    game.KeyDown('D');
    ExpectBothInTheLevel();
}

// The joiner starved; its car stands on the platform, the host's passes the far end: the host's
// own view has both cars there for a step or two only.
TEST_F(LanStartHost, TheHostsCarPassesWhileTheJoinerStarves) {
    ToTheSetUpRoom(Case::kHostPassesJoinerStarved);
    if (HasFatalFailure()) return;
    Pace(kGamePace);
    ASSERT_TRUE(StepUntil([] { return Reported("standing"); })) << "the joiner's car never stood on the platform";
    ASSERT_TRUE(StepUntil([] { return CountsTheOther(); })) << "the joiner's car never counted here";
    PassTheFarEnd();
    ExpectBothInTheLevel();
}

// The host stops stepping once its car stands on the platform; the joiner's car passes the far
// end and the joiner waits for the start under its loading screen: within five seconds of the
// host's last word it shows the failure page.
TEST_F(LanStartHost, TheJoinerWaitingForTheStartIsToldTheHostStoppedAnswering) {
    ToTheSetUpRoom(Case::kHostStopsAnswering);
    if (HasFatalFailure()) return;
    Pace(kGamePace);
    SetOnThePlatform(-130);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return Reported("counts you"); })) << "the joiner never counted the host's car";
    Send({Value("stopping")});
    // Frozen: no frame, no word, until the joiner has been told and has ended.
    EXPECT_TRUE(joiner->Succeeded()) << "the joiner failed";
}

// The joiner stops stepping once its car stands on the platform; the host's car passes the far end
// and the host starts the match: within five seconds of the joiner's last word the host says the
// joiner left and plays on alone; the joiner, going on later, finds itself disconnected.
TEST_F(LanStartHost, TheHostIsToldTheJoinerStoppedAnsweringAsTheMatchStarts) {
    ToTheSetUpRoom(Case::kJoinerStopsAnswering);
    if (HasFatalFailure()) return;
    Pace(kGamePace);
    ASSERT_TRUE(StepUntil([] { return Reported("stopping"); })) << "the joiner's car never stood on the platform";
    const double lastWord = Now();
    ASSERT_TRUE(CountsTheOther()) << "the joiner's car counted here";
    PassTheFarEnd();
    double untold = lastWord;
    ASSERT_TRUE(StepUntil([&] { return Value(global[g::playercount]) == Value(1) || (untold = Now(), false); }))
        << "the joiner never left";
    game.KeyUp('D');
    EXPECT_LE(untold - lastWord, kToldWithinMs) << "still not told this long after the joiner's last word";
    EXPECT_EQ(game.Get(Net(), v::popup_message), Value("Bo left the game. "));
    EXPECT_TRUE(StepUntil([] { return InLevel(); })) << "the host plays on";
    pace = std::chrono::microseconds(0);
    std::ofstream(signals.File("resume.tmp")) << "go";
    std::rename(signals.File("resume.tmp").c_str(), signals.File("resume").c_str());
    EXPECT_TRUE(joiner->Succeeded()) << "the joiner failed";
}

// The joiner's half of every case.
TEST_F(LanStart, DISABLED_Joiner) {
    const char* given = getenv(kCaseEnv);
    ASSERT_TRUE(given) << "started by the host test";
    const Case c = CaseFrom(given);
    Start("Bo", harness::PeerPort(kPortEnv));
    if (HasFatalFailure()) return;
    JoinFromTheTitle();
    if (HasFatalFailure()) return;
    IntoACar(false);
    if (HasFatalFailure()) return;
    switch (c) {
    case Case::kJoinerPassesHostStarved:
    case Case::kHostStopsAnswering: {
        Pace(kGamePace);
        if (c == Case::kJoinerPassesHostStarved) {
            ASSERT_TRUE(StepUntil([] { return Reported("standing"); })) << "the host's car never stood there";
        }
        ASSERT_TRUE(StepUntil([] { return CountsTheOther(); })) << "the host's car never counted here";
        if (c == Case::kHostStopsAnswering) {
            Send({Value("counts you")});
            ASSERT_TRUE(StepUntil([] { return Reported("stopping"); }));
        }
        const double lastWord = Now();
        PassTheFarEnd();
        if (c == Case::kHostStopsAnswering) {
            double untold = lastWord;
            ASSERT_TRUE(StepUntil([&] { return MenuShows(v::mr_status_fail) || InLevel() || (untold = Now(), false); }))
                << "never told";
            game.KeyUp('D');
            EXPECT_GE(startingAt, 0) << "the loading screen was up for the start";
            EXPECT_FALSE(InLevel());
            EXPECT_LE(untold - lastWord, kToldWithinMs) << "still not told this long after the host's last word";
            game.Step(1);
            EXPECT_EQ(MenuItems(), (std::vector<std::string>{"header:Disconnected! ", "button:Main menu"}));
            return;
        }
        break;
    }
    case Case::kHostPassesJoinerStarved:
        Pace(kStarvedPace);
        SetOnThePlatform(130);
        if (HasFatalFailure()) return;
        Send({Value("standing")});
        ASSERT_TRUE(StepUntil([] { return Reported("passed") || InLevel(); })) << "the host's car never passed";
        game.KeyDown('D');
        break;
    case Case::kJoinerStopsAnswering: {
        Pace(kGamePace);
        SetOnThePlatform(130);
        if (HasFatalFailure()) return;
        Send({Value("stopping")});
        // Frozen until the host has been told; then on, to find the session gone.
        const char* signal = getenv(kSignalEnv);
        ASSERT_TRUE(signal);
        // Until the host says so, or stops making progress.
        harness::PeerSleepUntil([&] { return std::ifstream(signal).good(); }, harness::kPeerStillSeconds);
        pace = std::chrono::microseconds(0);
        ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_status_fail); })) << "never told";
        game.Step(1);
        EXPECT_EQ(MenuItems(), (std::vector<std::string>{"header:Disconnected! ", "button:Main menu"}));
        return;
    }
    }
    ASSERT_TRUE(StepUntil([] { return InLevel(); })) << "the level never began here: " << State();
    game.KeyUp('D');
    pace = std::chrono::microseconds(0);
    {
        tsl::Frame frame("test", nullptr, nullptr);
        Send({Value("in the level"), global[g::room], global[g::playercount]});
    }
    ASSERT_TRUE(StepUntil([] { return Reported("done"); }));
    const int read = harness::PeerReportsRead();
    Send({Value("bye")});
    ASSERT_TRUE(StepUntil([read] { return harness::PeerReportsRead() > read; }));
    EXPECT_EQ(game.Unannounced(), "");
}

}  // namespace
}  // namespace session_test
