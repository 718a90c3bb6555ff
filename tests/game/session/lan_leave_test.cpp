// A peer leaving a LAN match, two game processes over loopback on a port both games' options.ini
// name: the joiner leaves during the count-down, and the match goes on without him, the race run
// out by its clock into the next round's build and race; or the joiner leaves a second after
// "GO!!", or from the lower slot once the host's car has finished, and the host's car races on to
// the finish and the summary shows its time. The host leaves with the joiner on the party page, in
// the set-up room or in the race: the joiner shows the connection failure page within two seconds
// of its own game's pace, and its one button leads to the main menu. Both peers show the
// count-down's "3", "2", "1" and the "GO!!" together, the joiner's level intro held back so that it
// is the slower: as each peer first shows one it tells the other, which shows the same as the word
// comes, and from "GO!!" on neither shows a count-down. The players get into the match as the
// level test's do (one Return to join, on foot into a parked car, set onto the start platform);
// the games step as fast as they go except over the count-down and the wait for the failure page,
// which they pace at the game's speed. The joiner tells the host what it saw through peer_report.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "lan_peers_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

constexpr int kSetupRoom = 3;
constexpr int kMenuRoom = 1;
constexpr const char* kPortEnv = "LAN_LEAVE_PORT";
constexpr const char* kSignalEnv = "LAN_LEAVE_SIGNAL";
// The failure page comes within this many of the joiner's own frames, two seconds of the game's
// pace, of its seeing the host gone: a peer that falls behind on a busy machine runs fewer frames
// in that time, not more.
constexpr int kToldWithinFrames = 60;
// What a peer shows of the count-down: its second, "GO!!", or neither.
constexpr int kGo = 0;
constexpr int kNeither = -1;

class LanLeave : public LanPeers {
protected:
    void Start(const std::string& firstPlayer, int lanPort) {
        // Two rounds and a race of 40 s (its clock counts frames, which run faster than the game's
        // pace here); a finish ends the match at once.
        LanPeers::Start(firstPlayer, lanPort, "brief", BriefRules(40));
    }
    void Frame() override {
        if (paced) {
            const auto next = lastFrame + std::chrono::microseconds(1000000 / 30);
            std::this_thread::sleep_until(next);
            lastFrame = std::max(next, std::chrono::steady_clock::now() - std::chrono::milliseconds(100));
        }
        game.Step(1);
        ++frames;
        if (holdIntro) HoldIntroBack();
        WatchTheCountDown();
    }
    static bool InLevel() {
        tsl::Frame frame("test", nullptr, nullptr);
        return global[g::room] == global[g::gameroom] && b::instance_exists(o::obj_control) &&
               b::instance_exists(o::obj_platform_startpos);
    }
    static bool Control(VarId var, double value) {
        return b::instance_exists(o::obj_control) && Value(o::obj_control[var]) == Value(value);
    }
    // The race is on: after "GO!!", nobody held at the start.
    static bool Racing() {
        return Control(v::race, 1) && Value(global[g::racestart][0]) == Value(0) && Value(global[g::pause]) == Value(0);
    }
    // The second of the count-down this peer shows, 0 when it shows none.
    static int CountDownShown() {
        if (!b::instance_exists(o::obj_togethermode_readytimer) || !b::instance_exists(o::obj_control)) return 0;
        if (Value(o::obj_control[v::levelintro]) != Value(0)) return 0;
        Value left = o::obj_togethermode_readytimer[v::alarm][0];
        if (left == Value(-1)) return 0;
        return (int)std::floor(left.Real() / Value(global[g::room_speed]).Real()) + 1;
    }
    // The count-down's second this peer shows (3 to 1), "GO!!" (kGo) or neither.
    static int ShownNow() {
        const int second = CountDownShown();
        if (second >= 1 && second <= 3) return second;
        if (second == 0 && Control(v::drawgo, 1) && Control(v::race, 1)) return kGo;
        return kNeither;
    }
    // The frame in which this peer first showed each second of the count-down and "GO!!" (told to
    // the other peer when `tellShown`), what it showed as each of the other's first showings was
    // read, and whether a count-down still ran here after its "GO!!".
    void WatchTheCountDown() {
        tsl::Frame frame("test", nullptr, nullptr);
        if (!InLevel()) return;
        const int now = ShownNow();
        if (now != kNeither && !shown.count(now)) {
            shown[now] = frames;
            if (tellShown) Send({Value("shows"), now});
        }
        if (shown.count(kGo) && (b::instance_exists(o::obj_togethermode_readytimer) || CountDownShown() > 0))
            countingAfterGo = true;
        const std::vector<std::vector<Value>>& reports = harness::PeerReports();
        for (; reportsSeen < reports.size(); ++reportsSeen) {
            const std::vector<Value>& r = reports[reportsSeen];
            if (r.size() > 1 && r[0] == Value("shows") && !theirs.count(r[1].Int())) theirs[r[1].Int()] = now;
        }
    }
    // The level intro kept at its first view, as a peer that entered the level late shows it.
    static void HoldIntroBack() {
        tsl::Frame frame("test", nullptr, nullptr);
        if (!InLevel() || Value(o::obj_control[v::levelintro]) != Value(1)) return;
        Value camera = global[g::view_camera][0];
        Value width = Value(global[g::room_width]) * 1.5;
        b::camera_set_view_size(camera, width, width / 16 * 9);
        b::camera_set_view_pos(camera, Value(global[g::room_width]) + 400, Value(global[g::room_height]) / 5);
    }

    // The host's LAN page up on `port`, the joiner started with `filter`, both on the party page.
    void HostToParty(int port, const std::string& filter, std::unique_ptr<harness::PeerProcess>& joiner,
                     std::vector<std::pair<std::string, std::string>> env = {}) {
        Start("Ann", port);
        if (HasFatalFailure()) return;
        Choose(game, "multiplayer");
        Choose(game, "LAN");
        Choose(game, "host");
        ASSERT_TRUE(game.StepToRoom(6, 5));
        ASSERT_TRUE(StepUntil([] { return harness::SessionPort() > 0 || MenuShows(v::mr_status_fail); }));
        ASSERT_FALSE(MenuShows(v::mr_status_fail)) << "port " << port << " was found free, then taken before the host bound it";
        env.push_back({kPortEnv, std::to_string(port)});
        joiner = std::make_unique<harness::PeerProcess>("lan_leave_peer", filter.c_str(), env);
        ASSERT_TRUE(joiner->Started());
        ASSERT_TRUE(StepUntil([] { return LobbyItems().size() == 5; })) << "the joiner never came";
        Press(game, kAccept);
        ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_party); }));
    }
    // The "brief" rules under "Setup game", and "start game" on the party page's first level.
    void SetUpAndStart() {
        ChooseRules("brief");
        if (HasFatalFailure()) return;
        Choose(game, "start game");
        ASSERT_TRUE(StepUntil([] { return RoomNow() == Value(kSetupRoom); }));
        game.Step(2);
    }
    void JoinerToParty() {
        Start("Bo", harness::PeerPort(kPortEnv));
        if (HasFatalFailure()) return;
        Choose(game, "multiplayer");
        Choose(game, "LAN");
        Select(game, 1);
        Press(game, kAccept);
        game.Type("127.0.0.1");
        game.Step(1);
        Press(game, kAccept);
        Choose(game, "join");
        ASSERT_TRUE(game.StepToRoom(6, 5));
        ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_party); }));
    }

    // The set-up room as the peer that joins first plays it: in, a car, out of the way, and onto
    // the platform once the other's car stands there.
    void IntoTheLevelFirst() {
        JoinByOneReturn();
        if (HasFatalFailure()) return;
        Board();
        if (HasFatalFailure()) return;
        SetAt(PlatformX() - 700);
        for (int f = 0; f < 30; ++f) Frame();
        Send({Value("first in")});
        ASSERT_TRUE(StepUntil([] { return Reported("second on"); })) << "the other car never stood on the platform";
        SetOnThePlatform(-130);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StepUntil([] { return InLevel(); })) << "the match never began";
    }
    void IntoTheLevelSecond() {
        ASSERT_TRUE(StepUntil([] { return Reported("first in"); })) << "the other player never took a car";
        JoinByOneReturn();
        if (HasFatalFailure()) return;
        Board();
        if (HasFatalFailure()) return;
        SetOnThePlatform(130);
        if (HasFatalFailure()) return;
        Send({Value("second on")});
        ASSERT_TRUE(StepUntil([] { return InLevel(); })) << "the match never began";
    }
    void Pace() {
        paced = true;
        lastFrame = std::chrono::steady_clock::now();
    }
    // Paced from the level's start to a second past "GO!!".
    void PacedToTheRace() {
        Pace();
        ASSERT_TRUE(StepUntil([this] { return shown.count(kGo) > 0; })) << "no GO!!";
        for (int f = 0; f < 30; ++f) Frame();
        paced = false;
    }

    // The host's car held to the right from "GO!!" until the summary: the race runs on, its clock
    // with it, and no build round starts under it.
    void DriveToTheSummary(int slot) {
        bool built = false;
        auto buildRound = [&] { return built = built || Control(v::build, 1); };
        ASSERT_TRUE(StepUntil([&] { return buildRound() || Racing() || b::instance_exists(o::obj_game_summary); }))
            << "no race";
        ASSERT_FALSE(built) << "the race was given up for a build round";
        EXPECT_GT(game.Get(o::obj_control, v::turntime), Value(0)) << "the race clock runs";
        game.KeyDown('D');
        const bool summary = StepUntil([&] {
            buildRound();
            return static_cast<bool>(b::instance_exists(o::obj_game_summary));
        });
        game.KeyUp('D');
        ASSERT_TRUE(summary) << "no summary";
        EXPECT_FALSE(built) << "a build round started under the race";
        EXPECT_EQ(game.Global(g::playercount), Value(1));
        EXPECT_EQ(Value(game.Global(g::finished)[slot]), Value(1)) << "the host's car finished";
        EXPECT_GT(Value(game.Global(g::finishtime)[slot]), Value(0)) << "with its time";
        ASSERT_TRUE(StepUntil([] { return SummaryShown() && MenuShows(v::mr_gamesum_mp); }));
        tsl::Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Value(at(b::instance_find(o::obj_game_summary, 0))[v::win]), Value(slot)) << "the host won";
    }
    static bool SummaryShown() {
        if (!b::instance_exists(o::obj_game_summary)) return false;
        Value summary = b::instance_find(o::obj_game_summary, 0);
        return at(summary)[v::visible] == Value(1) && at(summary)[v::gray] == Value(1);
    }
    // The joiner's end: its game goes with its process once the host has read its last report.
    void LeaveNow() {
        const int read = harness::PeerReportsRead();
        Send({Value("bye")});
        StepUntil([read] { return harness::PeerReportsRead() > read; });
    }
    // The host's end: its game, then the word for the joiner to count from.
    void HostLeaves(const std::string& signal) {
        game.Finish();
        std::ofstream(signal + ".tmp") << "left";
        std::rename((signal + ".tmp").c_str(), signal.c_str());
    }
    // The joiner, at the game's pace, told within two seconds of its frames from seeing the host
    // gone, wherever it is, and led to the main menu by the page's one button.
    void ToldTheHostLeft() {
        const char* signal = getenv(kSignalEnv);
        ASSERT_TRUE(signal) << "started by the host test";
        Pace();
        int since = -1, toldAfter = -1;
        ASSERT_TRUE(StepUntil([&] {
            if (since < 0 && std::ifstream(signal).good()) since = 0;
            else if (since >= 0) ++since;
            if (MenuShows(v::mr_status_fail) && toldAfter < 0) toldAfter = std::max(since, 0);
            return toldAfter >= 0 && since >= 0;
        })) << "never told";
        paced = false;
        EXPECT_LE(toldAfter, kToldWithinFrames) << "the failure page came late";
        game.Step(1);
        EXPECT_EQ(b::instance_number(o::obj_menu), Value(1));
        const std::vector<std::string> items = MenuItems();
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[1], "button:Main menu");
        Press(game, kAccept);
        ASSERT_TRUE(game.StepToRoom(kMenuRoom, 10));
        game.Step(2);
        EXPECT_EQ(game.Global(g::g_rpc_net_is_active), Value(0));
        EXPECT_EQ(game.Get(Net(), v::popup), Value(0));
        ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_main); })) << "the main menu";
    }

    bool paced = false;
    bool holdIntro = false;
    bool tellShown = false;
    bool countingAfterGo = false;
    std::chrono::steady_clock::time_point lastFrame;
    int frames = 0;
    std::map<int, int> shown;    // second (kGo for "GO!!") -> this peer's frame
    std::map<int, int> theirs;   // the other's second -> what this peer showed as word of it came
    size_t reportsSeen = 0;
};

// The host's half of each test: the joiner is started with the test's name and "Joiner" in place
// of its first word, and the signal file it reads the host's leaving from.
class LanLeaveHost : public LanLeave {
protected:
    void StartJoiner(const std::string& half) {
        HostToParty(harness::FreeTcpPort(), "LanLeave.DISABLED_" + half, owned, {{kSignalEnv, signals.File("left")}});
    }
    void ToTheLevel() {
        SetUpAndStart();
        if (HasFatalFailure()) return;
        IntoTheLevelFirst();
    }
    bool JoinerSucceeded() { return owned && owned->Succeeded(); }

    TempDir signals;
    std::unique_ptr<harness::PeerProcess> owned;
};

// The joiner goes as its count-down shows "2": the host's count-down goes on to "GO!!", and the
// match goes on without him. The host's car left standing, the opening race runs out by its clock
// with nobody through, and the match goes into its next round: the build with the host's
// helicopter, then the race, which his car drives to the finish, and the summary that names him.
TEST_F(LanLeaveHost, TheJoinerLeavesInTheCountDownAndTheMatchGoesOnIntoTheNextRound) {
    StartJoiner("LeavesInTheCountDown");
    if (HasFatalFailure()) return;
    ToTheLevel();
    if (HasFatalFailure()) return;
    // At the game's pace, so that the count-down still runs when the joiner's leaving comes.
    Pace();
    ASSERT_TRUE(StepUntil([] { return Value(global[g::playercount]) == Value(1); })) << "the joiner never left";
    EXPECT_FALSE(Racing()) << "it left before GO!!";
    EXPECT_TRUE(b::instance_exists(o::obj_togethermode_readytimer)) << "the count-down goes on";
    paced = false;
    ASSERT_TRUE(StepUntil([] { return Racing() || b::instance_exists(o::obj_game_summary); })) << "no race";
    ASSERT_FALSE(b::instance_exists(o::obj_game_summary));
    EXPECT_EQ(game.Global(g::current_gameround), Value(0)) << "the opening race";
    ASSERT_TRUE(StepUntil([] { return Control(v::build, 1) || b::instance_exists(o::obj_game_summary); }))
        << "the race never ran out";
    ASSERT_FALSE(b::instance_exists(o::obj_game_summary)) << "the match ended with nobody through";
    EXPECT_EQ(game.Global(g::current_gameround), Value(1)) << "the next round";
    EXPECT_EQ(game.Global(g::playercount), Value(1));
    EXPECT_EQ(MineVar(v::playerstate), Value(2)) << "the host builds in his helicopter";
    ASSERT_TRUE(StepUntil([] { return Racing() || b::instance_exists(o::obj_game_summary); })) << "no race after it";
    DriveToTheSummary(0);
    EXPECT_TRUE(JoinerSucceeded()) << "the joiner failed";
}

TEST_F(LanLeave, DISABLED_LeavesInTheCountDown) {
    JoinerToParty();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return RoomNow() == Value(kSetupRoom); }));
    IntoTheLevelSecond();
    if (HasFatalFailure()) return;
    Pace();
    ASSERT_TRUE(StepUntil([] { return CountDownShown() == 2; })) << "no count-down here";
    Send({Value("leaving")});
    LeaveNow();
}

// The joiner's intro is the slower: both show "3", "2", "1" and "GO!!" together, each showing
// what the other does as its word of it comes, and from "GO!!" on neither shows a count-down; the
// joiner goes a second after "GO!!", and the host's car races on to the finish.
TEST_F(LanLeaveHost, BothCountDownTogetherAndTheJoinerLeavesAfterGo) {
    StartJoiner("CountsDownSlowlyAndLeavesAfterGo");
    if (HasFatalFailure()) return;
    tellShown = true;
    ToTheLevel();
    if (HasFatalFailure()) return;
    PacedToTheRace();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return Reported("after go"); }));
    // The joiner's count-down starts a frame or so behind the host's, at the host's race start:
    // as each of its seconds first shows there, the host still shows the same one.
    const char* names[] = {"GO!!", "1", "2", "3"};
    for (int second = kGo; second <= 3; ++second) {
        SCOPED_TRACE(names[second]);
        ASSERT_TRUE(shown.count(second)) << "the host never showed it";
        ASSERT_TRUE(theirs.count(second)) << "the joiner never showed it";
        EXPECT_EQ(theirs[second], second) << "what the host showed as the joiner's word came";
    }
    const std::vector<Value> joiner = Report("after go");
    EXPECT_EQ(joiner[1], Value(kGo)) << "what the joiner showed as the host's GO!! came";
    EXPECT_EQ(joiner[2], Value(0)) << "a count-down still ran on the joiner after its GO!!";
    EXPECT_FALSE(countingAfterGo) << "a count-down still ran on the host after its GO!!";
    ASSERT_TRUE(StepUntil([] { return Value(global[g::playercount]) == Value(1); })) << "the joiner never left";
    DriveToTheSummary(0);
    EXPECT_TRUE(JoinerSucceeded()) << "the joiner failed";
}

TEST_F(LanLeave, DISABLED_CountsDownSlowlyAndLeavesAfterGo) {
    JoinerToParty();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return RoomNow() == Value(kSetupRoom); }));
    holdIntro = true;
    tellShown = true;
    IntoTheLevelSecond();
    if (HasFatalFailure()) return;
    PacedToTheRace();
    if (HasFatalFailure()) return;
    holdIntro = false;
    ASSERT_TRUE(theirs.count(kGo)) << "no word of the host's GO!!";
    Send({Value("after go"), theirs[kGo], countingAfterGo ? 1 : 0});
    Send({Value("leaving")});
    LeaveNow();
}

// The lower slot leaves once the host's car has finished: the host, moved down into it, keeps his
// own finish, time, done mark and checkpoint, is not counted done twice, and the race ends with
// the summary naming him.
TEST_F(LanLeaveHost, TheLowerSlotLeavesAndTheHostKeepsHisOwnRace) {
    StartJoiner("JoinsFirstAndLeaves");
    if (HasFatalFailure()) return;
    SetUpAndStart();
    if (HasFatalFailure()) return;
    IntoTheLevelSecond();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Value(game.Global(g::playeruid)[1]), game.Global(g::g_rpc_net_local_uid)) << "the host in the upper slot";
    ASSERT_TRUE(StepUntil([] { return Racing(); })) << "no race";
    game.KeyDown('D');
    ASSERT_TRUE(StepUntil([] { return Value(global[g::finished][1]) == Value(1) && Value(global[g::time_check][1]) != Value(0); }))
        << "the host's car never finished";
    game.KeyUp('D');
    for (int f = 0; f < 10; ++f) Frame();
    ASSERT_FALSE(b::instance_exists(o::obj_game_summary)) << "the joiner still races";
    const Value finishtime = game.Global(g::finishtime)[1], checkpointtime = game.Global(g::checkpointtime)[1];
    const Value checkpoint = game.Global(g::mycheckpoint)[1];
    EXPECT_GT(finishtime, Value(0));
    Send({Value("leave")});
    ASSERT_TRUE(StepUntil([] { return Value(global[g::playercount]) == Value(1); })) << "the joiner never left";
    EXPECT_EQ(Value(game.Global(g::finished)[0]), Value(1));
    EXPECT_EQ(Value(game.Global(g::finishtime)[0]), finishtime);
    EXPECT_EQ(Value(game.Global(g::checkpointtime)[0]), checkpointtime);
    EXPECT_EQ(Value(game.Global(g::mycheckpoint)[0]), checkpoint);
    EXPECT_NE(Value(game.Global(g::time_check)[0]), Value(0)) << "his done mark";
    ASSERT_TRUE(StepUntil([] { return SummaryShown() && MenuShows(v::mr_gamesum_mp); })) << "no summary";
    EXPECT_LE(game.Get(o::obj_control, v::playersdone), Value(1)) << "counted done once";
    {
        tsl::Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Value(at(b::instance_find(o::obj_game_summary, 0))[v::win]), Value(0)) << "the host won";
    }
    EXPECT_TRUE(JoinerSucceeded()) << "the joiner failed";
}

TEST_F(LanLeave, DISABLED_JoinsFirstAndLeaves) {
    JoinerToParty();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return RoomNow() == Value(kSetupRoom); }));
    IntoTheLevelFirst();
    if (HasFatalFailure()) return;
    // No key is pressed here: the car drops out of the start funnel onto the course at "GO!!",
    // which is no flight of its driver's.
    ASSERT_TRUE(StepUntil([] { return Racing(); }));
    ASSERT_TRUE(StepUntil([] { return Reported("leave"); }));
    EXPECT_EQ(MineVar(v::fly1trick), Value(0)) << "no airplane for the drop";
    EXPECT_EQ(MineVar(v::fly2trick), Value(0)) << "no bird for the drop";
    EXPECT_EQ(Value(game.Global(g::trickpts)[0]), Value(0));
    LeaveNow();
}

// The host leaves: with the joiner on the party page, in the set-up room, in the race.
TEST_F(LanLeaveHost, TheHostLeavesTheJoinerOnThePartyPage) {
    StartJoiner("IsToldOnThePartyPage");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return Reported("party"); }));
    HostLeaves(signals.File("left"));
    EXPECT_TRUE(JoinerSucceeded()) << "the joiner was not told";
}

TEST_F(LanLeave, DISABLED_IsToldOnThePartyPage) {
    JoinerToParty();
    if (HasFatalFailure()) return;
    Send({Value("party")});
    ToldTheHostLeft();
}

TEST_F(LanLeaveHost, TheHostLeavesTheJoinerInTheSetUpRoom) {
    StartJoiner("IsToldInTheSetUpRoom");
    if (HasFatalFailure()) return;
    SetUpAndStart();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return Reported("set-up room"); }));
    HostLeaves(signals.File("left"));
    EXPECT_TRUE(JoinerSucceeded()) << "the joiner was not told";
}

TEST_F(LanLeave, DISABLED_IsToldInTheSetUpRoom) {
    JoinerToParty();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return RoomNow() == Value(kSetupRoom); }));
    game.Step(2);
    Send({Value("set-up room")});
    ToldTheHostLeft();
}

TEST_F(LanLeaveHost, TheHostLeavesTheJoinerInTheRace) {
    StartJoiner("IsToldInTheRace");
    if (HasFatalFailure()) return;
    ToTheLevel();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return Reported("racing"); }));
    HostLeaves(signals.File("left"));
    EXPECT_TRUE(JoinerSucceeded()) << "the joiner was not told";
}

TEST_F(LanLeave, DISABLED_IsToldInTheRace) {
    JoinerToParty();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return RoomNow() == Value(kSetupRoom); }));
    IntoTheLevelSecond();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return Racing(); }));
    Send({Value("racing")});
    ToldTheHostLeft();
}

}  // namespace
}  // namespace session_test
