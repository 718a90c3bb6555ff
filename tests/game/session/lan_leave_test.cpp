// A peer leaving a LAN match, two game processes over loopback on a port both games' options.ini
// name: the joiner leaves during the count-down, and the match goes on without him, the race run
// out by its clock into the next round's build and race; or the joiner leaves a second after
// "GO!!", or from the lower slot once the host's car has finished, and the host's car races on to
// the finish and the summary shows its time. The host leaves with the joiner on the party page, in
// the set-up room or in the race: the joiner shows the connection failure page within two seconds
// of its own game's pace, and its one button leads to the main menu. Both peers show the
// count-down's "3", "2", "1" as many frames after their count-down began, and the "GO!!" as the
// first count-down ends or the other's word of its end runs there, the joiner's level intro held
// back so that it is the slower, or one peer stopping at its "3" until the other showed "GO!!";
// from "GO!!" on neither shows a count-down, and until it the race's time stands and play is held,
// also when the joiner's game ends at its intro's first look. The players get into the match as the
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
#include <sstream>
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
    // Two rounds and a race of 40 s (its clock counts frames, which run faster than the game's
    // pace here); a finish ends the match at once.
    static constexpr int kRaceSeconds = 40;
    void Start(const std::string& firstPlayer, int lanPort) {
        LanPeers::Start(firstPlayer, lanPort, "brief", BriefRules(kRaceSeconds));
    }
    // A word to the other process outside the session, which either may not be reading: a file in
    // the host's folder of signals, beside the one the joiner reads the host's leaving from.
    std::string SignalFile(const std::string& name) const {
        const char* left = getenv(kSignalEnv);
        const std::string base = !signalFolder.empty() ? signalFolder + "/" : left ? left : "";
        return base.substr(0, base.rfind('/') + 1) + name;
    }
    void Signal(const std::string& name) const {
        const std::string file = SignalFile(name);
        std::ofstream(file + ".tmp") << name;
        std::rename((file + ".tmp").c_str(), file.c_str());
    }
    // Waits for the other's word without a frame of this game's.
    bool AwaitSignal(const std::string& name) const {
        const std::string file = SignalFile(name);
        return harness::PeerSleepUntil([&] { return std::ifstream(file).good(); }, harness::kPeerStillSeconds);
    }
    std::string signalFolder;   // the host's; the joiner's comes with its signal file
    // Two peers' count-downs (CountDown) in step: each second first shown as many frames after the
    // race start on both (where both showed it); "GO!!" on each as the first count-down ends, its
    // own or, where the other's word of its end came before, in the frame that word ran; no
    // count-down after it, the race's time standing and play held until it.
    static void ExpectInStep(const std::vector<Value>& mine, const std::vector<Value>& theirs) {
        ASSERT_EQ(mine.size(), 8u);
        ASSERT_EQ(theirs.size(), 8u) << "the joiner's count-down";
        const char* names[] = {"", "3", "2", "1", "GO!!"};
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(names[k]);
            if (mine[k] >= Value(0) && theirs[k] >= Value(0)) {
                EXPECT_EQ(theirs[k], mine[k]) << "frames after the race start";
            }
        }
        ASSERT_GE(mine[4], Value(0)) << "the host never showed GO!!";
        ASSERT_GE(theirs[4], Value(0)) << "the joiner never showed GO!!";
        const int end = std::max(mine[4].Int(), theirs[4].Int());
        for (const std::vector<Value>* peer : {&mine, &theirs}) {
            SCOPED_TRACE(peer == &mine ? "the host" : "the joiner");
            const std::vector<Value>& p = *peer;
            const int word = p[5].Int();
            EXPECT_EQ(p[4].Int(), word >= 0 ? std::min(end, word) : end) << "GO!!, the word of the other's at " << word;
            EXPECT_EQ(p[6], Value(kRaceSeconds)) << "the race's time went in the count-down";
            EXPECT_EQ(p[7].Int() & 1, 0) << "a count-down ran after GO!!";
            EXPECT_EQ(p[7].Int() & 2, 0) << "play ran in the count-down";
        }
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
    // The frame in which this peer first showed each second of the count-down and "GO!!", and
    // whether a count-down still ran here after its "GO!!".
    void WatchTheCountDown() {
        tsl::Frame frame("test", nullptr, nullptr);
        if (!InLevel()) return;
        const int now = ShownNow();
        if (now != kNeither && !shown.count(now)) shown[now] = (int)harness::PeerFrameNow();
        if (shown.count(kGo) && (b::instance_exists(o::obj_togethermode_readytimer) || CountDownShown() > 0))
            countingAfterGo = true;
        if (b::instance_exists(o::obj_togethermode_readytimer) && startAt < 0) startAt = (int)harness::PeerFrameNow();
        // The race held through the count-down: the race's time as the start set it, play paused.
        if (b::instance_exists(o::obj_togethermode_readytimer) && Control(v::race, 1)) {
            const int left = Value(o::obj_control[v::turntime]).Int();
            clockInCountDown = clockInCountDown < 0 ? left : std::min(clockInCountDown, left);
            if (Value(global[g::pause]) == Value(0)) playedInCountDown = true;
        }
    }
    // The other peer's word of the end of its count-down, as it runs here.
    void WatchTheWords() {
        harness::PeerSpyOnReceivedCalls([this](const harness::ReceivedCall& call) {
            if (call.remote && call.body == si::__lf_obj_togethermode_readytimer_alarm0_ && goWordAt < 0)
                goWordAt = (int)harness::PeerFrameNow();
        });
    }
    // This peer's count-down from the frame it began in (the host's in the frame of its race
    // start, a joiner's in the frame after the word of it ran, as a word runs after the frame's
    // step): the frames to its first "3", "2", "1" and "GO!!", to the other's word of its end (-1:
    // none came), the race time left as it ran, and whether a count-down ran after "GO!!" (1) or
    // play before it (2).
    std::vector<Value> CountDown() const {
        auto after = [this](int at) { return Value(at < 0 || startAt < 0 ? -1 : at - startAt); };
        auto at = [this](int second) { return shown.count(second) ? shown.at(second) : -1; };
        return {Value("count-down"), after(at(3)), after(at(2)), after(at(1)), after(at(kGo)),
                after(goWordAt), clockInCountDown, (countingAfterGo ? 1 : 0) + (playedInCountDown ? 2 : 0)};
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
        WatchTheWords();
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
        JoinFromTheTitle();
        if (HasFatalFailure()) return;
        // The party page, or past it already: on a busy machine the host may set the game up and
        // start it before this game's next frames come.
        ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_party) || RoomNow() == Value(kSetupRoom); }));
        WatchTheWords();
    }

    // The joiner's way into the level: the party page, the set-up room as the second in, the level,
    // its intro held at its first view when `slowIntro`.
    void JoinerIntoTheLevel(bool slowIntro = false) {
        JoinerToParty();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StepUntil([] { return RoomNow() == Value(kSetupRoom); }));
        holdIntro = slowIntro;
        IntoTheLevelSecond();
    }
    // This peer's part (the host's when `host`) of a count-down with one peer stopping at its "3"
    // (this one when `stops`) until the other showed "GO!!"; the host compares the two
    // (ExpectInStep), the joiner then leaves.
    void CountDownWithOneStopping(bool host, bool stops) {
        if (host) ToTheLevel();
        else JoinerIntoTheLevel();
        if (HasFatalFailure()) return;
        if (stops) {
            Pace();
            ASSERT_TRUE(StepUntil([] { return CountDownShown() == 3; })) << "no count-down here";
            ASSERT_TRUE(AwaitSignal("go")) << "the other never showed GO!!";
        }
        PacedToTheRace();
        if (HasFatalFailure()) return;
        if (!stops) Signal("go");
        if (!host) {
            Send(CountDown());
            LeaveNow();
            return;
        }
        ASSERT_TRUE(StepUntil([] { return Reported("count-down"); }));
        const std::vector<Value> theirs = Report("count-down");
        ExpectInStep(CountDown(), theirs);
        EXPECT_EQ(goWordAt >= 0, stops) << (stops ? "the host's GO!! came with the joiner's word"
                                                  : "the host's count-down ran out first");
        EXPECT_EQ(theirs[5] >= Value(0), !stops) << (stops ? "the joiner's count-down ran out first"
                                                           : "the joiner's GO!! came with the host's word");
        ASSERT_TRUE(StepUntil([] { return Value(global[g::playercount]) == Value(1); })) << "the joiner never left";
        EXPECT_TRUE(owned && owned->Succeeded()) << "the joiner failed";
    }
    // Host side only: the set-up and start, and the level as the first in.
    virtual void ToTheLevel() {}
    std::unique_ptr<harness::PeerProcess> owned;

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
        ASSERT_TRUE(summary) << "no summary: " << CarState();
        EXPECT_FALSE(built) << "a build round started under the race";
        EXPECT_EQ(game.Global(g::playercount), Value(1));
        EXPECT_EQ(Value(game.Global(g::finished)[slot]), Value(1)) << "the host's car finished";
        EXPECT_GT(Value(game.Global(g::finishtime)[slot]), Value(0)) << "with its time";
        ASSERT_TRUE(StepUntil([] { return SummaryShown() && MenuShows(v::mr_gamesum_mp); }));
        tsl::Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Value(at(b::instance_find(o::obj_game_summary, 0))[v::win]), Value(slot)) << "the host won";
    }
    // Frames from "GO!!" by which a car that dropped out of the funnel stands on its wheels.
    static constexpr int kLandedFrames = 150;
    // This peer's car lifted clear of the course where it stands and held there, its wheels with it.
    static void HoldAside() {
        tsl::Frame frame("test", nullptr, nullptr);
        Value car = Mine();
        for (const Value& part : {car, Value(at(car)[v::wheel]), Value(at(car)[v::wheel2])}) {
            if (!b::instance_exists(part)) continue;
            at(part)[v::phy_position_y] = Value(at(part)[v::phy_position_y]) - kAside;
            at(part)[v::phy_speed_x] = 0;
            at(part)[v::phy_speed_y] = 0;
            at(part)[v::phy_angular_velocity] = 0;
            at(part)[v::phy_active] = false;
        }
    }
    static constexpr double kAside = 400;
    // Where this peer's car stands and how the race does, for a failure to say where it stopped.
    std::string CarState() {
        tsl::Frame frame("test", nullptr, nullptr);
        std::ostringstream out;
        auto real = [](const Value& v) { return is_real(v) || is_int32(v) || is_int64(v) || is_bool(v) ? v.Real() : -999; };
        out << "round " << real(global[g::current_gameround]) << ", state " << real(MineVar(v::playerstate));
        if (b::instance_exists(o::obj_control))
            out << ", race " << real(o::obj_control[v::race]) << " build " << real(o::obj_control[v::build]) << " time "
                << real(o::obj_control[v::turntime]) << " done " << real(o::obj_control[v::playersdone]) << " of "
                << real(global[g::playercount]) << ", match end " << real(global[g::gameend]);
        for (int p = 0; p < 2; ++p) {
            out << "; slot " << p << " time check " << real(Value(global[g::time_check][p])) << " done racing "
                << real(Value(global[g::doneracing][p])) << " lost " << real(Value(global[g::death][p])) << " finished "
                << real(Value(global[g::finished][p]));
            Value pl = global[g::player][p];
            if (b::instance_exists(pl))
                out << " at " << real(at(pl)[v::x]) << "," << real(at(pl)[v::y]) << " turned "
                    << real(at(pl)[v::phy_rotation]);
        }
        if (b::instance_exists(o::obj_control)) out << ", vote " << real(o::obj_control[v::drawvote]);
        out << ", car at " << real(MineVar(v::x)) << "," << real(MineVar(v::y)) << " turned "
            << real(MineVar(v::phy_rotation)) << " moving " << real(MineVar(v::phy_speed_x)) << ", the finish at "
            << (b::instance_exists(o::obj_platform_finish) ? real(o::obj_platform_finish[v::x]) : -1);
        return out.str();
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
    bool countingAfterGo = false;
    std::chrono::steady_clock::time_point lastFrame;
    int frames = 0;
    // Frames of this peer's game, as the peer clock counts them (every frame, however stepped).
    std::map<int, int> shown;    // second (kGo for "GO!!") -> the frame it first showed in
    int startAt = -1;             // the frame this peer's count-down began in
    int goWordAt = -1;            // the frame the other's end of the count-down ran here
    int clockInCountDown = -1;    // the least race time left seen while the count-down ran
    bool playedInCountDown = false;
};

// The host's half of each test: the joiner is started with the test's name and "Joiner" in place
// of its first word, and the signal file it reads the host's leaving from.
class LanLeaveHost : public LanLeave {
protected:
    void StartJoiner(const std::string& half) {
        signalFolder = signals.path;
        HostToParty(harness::FreeTcpPort(), "LanLeave.DISABLED_" + half, owned, {{kSignalEnv, signals.File("left")}});
    }
    void ToTheLevel() override {
        SetUpAndStart();
        if (HasFatalFailure()) return;
        IntoTheLevelFirst();
    }
    bool JoinerSucceeded() { return owned && owned->Succeeded(); }

    TempDir signals;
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
    JoinerIntoTheLevel();
    if (HasFatalFailure()) return;
    Pace();
    ASSERT_TRUE(StepUntil([] { return CountDownShown() == 2; })) << "no count-down here";
    Send({Value("leaving")});
    LeaveNow();
}

// The joiner's intro is the slower: both show "3", "2", "1" as many frames after the host's race
// start as each other, "GO!!" as the first count-down ends or as the other's word of its end
// comes, and from "GO!!" on neither shows a count-down; the race's time stands until "GO!!" on
// both. The joiner's game ends a second after its "GO!!", and the host's car races on to the
// finish. The host waits for that end at its "GO!!" without a frame, so that the leaving comes in
// the same frame of its race at any load (the joiner tells its count-down in a file, which needs
// no frame of the host's to read).
TEST_F(LanLeaveHost, BothCountDownTogetherAndTheJoinerLeavesAfterGo) {
    StartJoiner("CountsDownSlowlyAndLeavesAfterGo");
    if (HasFatalFailure()) return;
    ToTheLevel();
    if (HasFatalFailure()) return;
    Pace();
    ASSERT_TRUE(StepUntil([this] { return shown.count(kGo) > 0; })) << "no GO!!";
    paced = false;
    ASSERT_TRUE(harness::PeerSleepUntil([this] { return !owned->Running(); }, harness::kPeerStillSeconds))
        << "the joiner never left";
    std::vector<Value> theirs{Value("count-down")};
    std::ifstream told(SignalFile("count-down"));
    for (double n; told >> n;) theirs.push_back(n);
    ExpectInStep(CountDown(), theirs);
    ASSERT_TRUE(StepUntil([] { return Value(global[g::playercount]) == Value(1); })) << "the joiner's leaving never came";
    DriveToTheSummary(0);
    EXPECT_TRUE(JoinerSucceeded()) << "the joiner failed";
}

TEST_F(LanLeave, DISABLED_CountsDownSlowlyAndLeavesAfterGo) {
    JoinerIntoTheLevel(true);
    if (HasFatalFailure()) return;
    PacedToTheRace();
    if (HasFatalFailure()) return;
    holdIntro = false;
    const std::vector<Value> mine = CountDown();
    {
        std::ofstream out(SignalFile("count-down.tmp"));
        for (size_t k = 1; k < mine.size(); ++k) out << mine[k].Real() << " ";
    }
    std::rename(SignalFile("count-down.tmp").c_str(), SignalFile("count-down").c_str());
    game.Finish();
}

// A peer that lags takes no race time from the other: one stops stepping at its "3" until the
// other has shown "GO!!" by its own count-down, then goes on. The other's count-down runs out by
// itself and starts the race; the lagging one shows "GO!!" as that word comes, and neither's race
// time goes before its "GO!!".
TEST_F(LanLeaveHost, TheJoinerStoppingInTheCountDownTakesNoRaceTimeFromTheHost) {
    StartJoiner("StopsInTheCountDown");
    if (HasFatalFailure()) return;
    CountDownWithOneStopping(true, false);
}

TEST_F(LanLeave, DISABLED_StopsInTheCountDown) { CountDownWithOneStopping(false, true); }

TEST_F(LanLeaveHost, TheHostStoppingInTheCountDownTakesNoRaceTimeFromTheJoiner) {
    StartJoiner("CountsDownWhileTheHostStops");
    if (HasFatalFailure()) return;
    CountDownWithOneStopping(true, true);
}

TEST_F(LanLeave, DISABLED_CountsDownWhileTheHostStops) { CountDownWithOneStopping(false, false); }

// A peer that leaves takes no race time from the other: the joiner's game ends while its level
// intro still shows its first look, as the host's count-down begins. The host's count-down goes on
// to "GO!!" with the race's time standing and play held, and the race's clock runs from there.
TEST_F(LanLeaveHost, TheJoinerLeavingAtItsFirstLookTakesNoRaceTimeFromTheHost) {
    StartJoiner("LeavesAtItsFirstLook");
    if (HasFatalFailure()) return;
    ToTheLevel();
    if (HasFatalFailure()) return;
    // The host's intro, and so its race start, waits for the joiner's first look.
    ASSERT_TRUE(AwaitSignal("looking")) << "the joiner never came into the level";
    Pace();
    ASSERT_TRUE(StepUntil([] { return CountDownShown() == 3; })) << "no count-down here";
    // The count-down held where it is until the joiner has gone: its leaving comes in it.
    Signal("counting");
    ASSERT_TRUE(harness::PeerSleepUntil([this] { return !owned->Running(); }, harness::kPeerStillSeconds))
        << "the joiner never left";
    ASSERT_TRUE(StepUntil([] { return Value(global[g::playercount]) == Value(1); })) << "the joiner's leaving never came";
    EXPECT_TRUE(b::instance_exists(o::obj_togethermode_readytimer)) << "it came in the count-down";
    ASSERT_TRUE(StepUntil([this] { return shown.count(kGo) > 0; })) << "no GO!!";
    paced = false;
    const std::vector<Value> mine = CountDown();
    EXPECT_EQ(mine[4], Value(3 * Value(game.Global(g::room_speed)).Int())) << "GO!! as the count-down ran out";
    EXPECT_EQ(clockInCountDown, kRaceSeconds) << "the race's time went in the count-down";
    EXPECT_FALSE(playedInCountDown) << "play ran in the count-down";
    EXPECT_EQ(game.Get(o::obj_control, v::turntime), Value(kRaceSeconds)) << "at GO!!";
    // The race's clock runs from GO!!: two seconds on, two seconds less.
    for (int f = 0; f < 2 * Value(game.Global(g::room_speed)).Int() + 2; ++f) Frame();
    EXPECT_EQ(game.Get(o::obj_control, v::turntime), Value(kRaceSeconds - 2));
    EXPECT_TRUE(JoinerSucceeded()) << "the joiner failed";
}

TEST_F(LanLeave, DISABLED_LeavesAtItsFirstLook) {
    JoinerIntoTheLevel(true);
    if (HasFatalFailure()) return;
    // No frame from here: the intro's first look is the last this game shows.
    Signal("looking");
    ASSERT_TRUE(AwaitSignal("counting")) << "the host's count-down never began";
    EXPECT_EQ(Value(game.Get(o::obj_control, v::levelintro)), Value(1)) << "still at its first look";
    game.Finish();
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
    ASSERT_TRUE(StepUntil([] { return Reported("aside"); })) << "the joiner's car never stood aside";
    game.KeyDown('D');
    ASSERT_TRUE(StepUntil([] { return Value(global[g::finished][1]) == Value(1) && Value(global[g::time_check][1]) != Value(0); }))
        << "the host's car never finished: " << CarState();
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
    for (int f = 0; f < kLandedFrames; ++f) Frame();
    EXPECT_EQ(MineVar(v::fly1trick), Value(0)) << "no airplane for the drop";
    EXPECT_EQ(MineVar(v::fly2trick), Value(0)) << "no bird for the drop";
    EXPECT_EQ(Value(game.Global(g::trickpts)[0]), Value(0));
    // Out of the host's way: the car held still above where it came down, so that the host's car
    // drives by under it the same way at any load (a car it had to push past, whose place each
    // step is this peer's word, held it up or was pushed over the line).
    HoldAside();
    Send({Value("aside")});
    ASSERT_TRUE(StepUntil([] { return Reported("leave"); }));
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
    JoinerIntoTheLevel();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return Racing(); }));
    Send({Value("racing")});
    ToldTheHostLeft();
}

}  // namespace
}  // namespace session_test
