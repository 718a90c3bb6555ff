// The level a LAN match is played on, and what both peers show of it, two game processes over
// loopback on a port both games' options.ini name: the host has looked at the single-player page
// (which leaves the campaign's first level in the match room) and keeps the party page's default
// level; both players join in the set-up room with one Return each, take a parked car, and the
// host's car pushes the parked cars by before each car is set on the start platform (the drive
// there is the LAN match test's). Both peers enter the first level, hold the same parked cars in
// the same places as the joiner leaves the set-up room as the host had them after as many frames
// from the host's word, and show the same awards on the summary; the
// host's next level from "Select next level" is the room both enter next. The joiner tells the
// host what it saw through peer_report. The games step as fast as they go: nothing here waits on
// the game's pace.
//
// And a match run by the host's saved rules (two rounds, races and build rounds of 20 s) to a
// summary without a winner, every race sat out: the joiner's result page shows, and "retry level"
// plays the level again on both by those rules, not by the start presets the result page's menu
// once loaded; each peer's race and build clocks and round count in the retried level, the
// joiner's against the host's.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "lan_peers_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

constexpr int kSetupRoom = 3;
constexpr int kRightKey = 39;
constexpr const char* kPortEnv = "LAN_LEVELS_PORT";
class LanLevels : public LanPeers {
protected:
    void Start(const std::string& firstPlayer, int lanPort) {
        // Two rounds, a race of 15 s, and a finish's points win the match at once.
        LanPeers::Start(firstPlayer, lanPort, "brief", BriefRules(15));
        // The host's frames go stamped, so that the joiner can say which of them its view of the
        // parked cars follows.
        harness::SendPeerStamps(game);
    }
    void Frame() override {
        game.Step(1);
        WatchTheSetUpRoom();
    }
    static bool InLevel(const Value& room) {
        return RoomNow() == room && b::instance_exists(o::obj_control) && b::instance_exists(o::obj_platform_startpos);
    }
    // The parked cars in each frame in the set-up room.
    void WatchTheSetUpRoom() {
        if (RoomNow() == Value(kSetupRoom)) parked.Note(BodiesNow({o::obj_dummy_parent}));
    }
    // The summary's awards once the server's results have come and the table shows.
    static bool AwardsShown() {
        if (!b::instance_exists(o::obj_game_summary)) return false;
        Value summary = b::instance_find(o::obj_game_summary, 0);
        return at(summary)[v::visible] == Value(1) && at(summary)[v::gray] == Value(1);
    }
    static std::vector<Value> Awards() {
        tsl::Frame frame("test", nullptr, nullptr);
        Value summary = b::instance_find(o::obj_game_summary, 0);
        auto sum = at(summary);
        Value praise = b::string(Value(global[g::playername])[sum[v::randomp]]) + Value(sum[v::tx])[sum[v::rtx]];
        return {Value("awards"), sum[v::win], sum[v::jumper], sum[v::flasher], sum[v::randomp], sum[v::rtx], praise};
    }

    PeerViews parked;
};

TEST_F(LanLevels, BothPeersRaceTheLevelTheHostChoseAndShowTheSame) {
    const int port = harness::FreeTcpPort();
    Start("Ann", port);
    if (HasFatalFailure()) return;
    // A look at the single-player page, and back.
    Choose(game, "singleplayer");
    ASSERT_TRUE(MenuShows(v::mr_singleplayer));
    Press(game, kBack);
    ASSERT_TRUE(MenuShows(v::mr_main));
    Choose(game, "multiplayer");
    Choose(game, "LAN");
    Choose(game, "host");
    ASSERT_TRUE(game.StepToRoom(6, 5));
    ASSERT_TRUE(StepUntil([] { return harness::SessionPort() > 0 || MenuShows(v::mr_status_fail); }));
    ASSERT_FALSE(MenuShows(v::mr_status_fail)) << "port " << port << " was found free, then taken before the host bound it";
    harness::PeerProcess joiner("lan_levels_peer", "LanLevels.DISABLED_Joiner", {{kPortEnv, std::to_string(port)}});
    ASSERT_TRUE(joiner.Started());
    ASSERT_TRUE(StepUntil([] { return LobbyItems().size() == 5; })) << "the joiner never came";
    Press(game, kAccept);
    ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_party); }));
    ChooseRules("brief");
    ASSERT_FALSE(HasFatalFailure());
    // The level button names the first level: the default the host keeps.
    const Value first = game.Global(g::mplevel)[0];
    const std::string firstName = Value(game.Global(g::mp_levelname)[0]).Text();
    const std::vector<std::string> party = MenuItems();
    ASSERT_NE(std::find(party.begin(), party.end(), "button:" + firstName), party.end()) << "the level button";
    Choose(game, "start game");

    // The set-up room: one Return joins; into a parked car, and into the parked cars left on the
    // start's left, pushing them; out of the joiner's way; then the joiner's turn, and once its car
    // stands on the start platform (a car alone there would start the match), onto the platform
    // beside it.
    ASSERT_TRUE(StepUntil([this] { return RoomNow() == Value(kSetupRoom); }));
    game.Step(2);
    JoinByOneReturn();
    if (HasFatalFailure()) return;
    Board();
    if (HasFatalFailure()) return;
    game.KeyDown('A');
    for (int f = 0; f < 120; ++f) Frame();
    game.KeyUp('A');
    // Out of the joiner's way, short of the platform.
    SetAt(PlatformX() - 700);
    for (int f = 0; f < 30; ++f) Frame();
    Send({Value("pushed")});
    ASSERT_TRUE(StepUntil([] {
        return b::instance_exists(o::obj_platform_start) && Value(o::obj_platform_start[v::count]) >= Value(1);
    })) << "the joiner's car never stood on the platform";
    SetOnThePlatform(130);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([this] { return InLevel(game.Global(g::gameroom)); })) << "the match never began";
    EXPECT_EQ(RoomNow(), first) << "the level on the party page's button";
    ASSERT_TRUE(StepUntil([] { return Reported("loose"); }));
    parked.ExpectSame(Value(Report("loose")[1]).Text(), "the parked cars");
    ASSERT_TRUE(StepUntil([] { return Reported("room"); }));
    EXPECT_EQ(Report("room")[1], first) << "the room the joiner entered";

    // The race: the host's car drives to the finish, which wins the match.
    ASSERT_TRUE(StepUntil([] {
        return b::instance_exists(o::obj_game_summary) ||
               (b::instance_exists(o::obj_control) && o::obj_control[v::race] == 1 && global[g::racestart][0] == 0 &&
                global[g::pause] == 0);
    }));
    game.KeyDown('D');
    ASSERT_TRUE(StepUntil([] { return static_cast<bool>(b::instance_exists(o::obj_game_summary)); })) << "no summary";
    game.KeyUp('D');
    ASSERT_TRUE(StepUntil([] { return AwardsShown() && MenuShows(v::mr_gamesum_mp); }));
    ASSERT_TRUE(StepUntil([] { return Reported("awards"); }));
    std::vector<Value> theirs = Report("awards");
    theirs.resize(7);
    EXPECT_EQ(theirs, Awards()) << "winner, award players, the praised player and the praise as each shows them";
    // The winner is a player whose car finished: the host's, or the joiner's, resting in its way
    // where the joiner's word of it put it, pushed over the line ahead of it.
    const int winner = Value(Awards()[1]).Int();
    ASSERT_TRUE(winner == 0 || winner == 1) << "a winner";
    EXPECT_EQ(Value(game.Global(g::finished)[winner]), Value(1)) << "the winner's car finished";

    // "continue", the next level, "Start game": both enter it.
    game.Step(1);
    Choose(game, "continue");
    ASSERT_TRUE(MenuShows(v::mr_levelselect_endgame));
    std::vector<std::string> items = MenuItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].rfind("scroller", 0) == 0) Select(game, (int)i);
    Press(game, kRightKey);
    ASSERT_EQ(game.Global(g::currentlevel), Value(1));
    const Value next = game.Global(g::mplevel)[1];
    Choose(game, "Start game");
    ASSERT_TRUE(StepUntil([&] { return InLevel(next); })) << "the next level";
    ASSERT_TRUE(StepUntil([] { return Reported("next room"); }));
    EXPECT_EQ(Report("next room")[1], next) << "the room the joiner entered next";
    EXPECT_EQ(game.Unannounced(), "");
    Send({Value("done")});
    ASSERT_TRUE(StepUntil([] { return Reported("bye"); }));
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
}

constexpr const char* kRetryPortEnv = "LAN_RETRY_PORT";

class LanRetry : public LanPeers {
protected:
    void Start(const std::string& firstPlayer, int lanPort) {
        LanPeers::Start(firstPlayer, lanPort, "custom",
                        "{\"name\": \"custom\", \"rounds\": 2, \"btime\": 20, \"rtime\": 20, \"pts\": 300, "
                        "\"deathstart\": 1, \"spointer\": -1, \"cpointer\": -1, \"autoinv\": 1, \"showinv\": -1, "
                        "\"keepinv\": 1, \"maxbtime\": 45}");
    }
    // A frame, the build vote when asked (as a player answers it, a press now and then), and in
    // the retried level the clocks of its first race and first build round.
    void Frame() override {
        game.Step(1);
        tsl::Frame frame("test", nullptr, nullptr);
        if (!b::instance_exists(o::obj_control)) return;
        if (Value(o::obj_control[v::drawvote]) == Value(1) && ++voteWait % 30 == 0)
            game.KeyTap(Value(global[g::kb_key_votebuild]).Int());
        if (!retried || b::instance_exists(o::obj_game_summary)) return;
        const bool race = Value(o::obj_control[v::race]) == Value(1);
        const bool build = Value(o::obj_control[v::build]) == Value(1);
        const double clock = Value(o::obj_control[v::turntime]).Real();
        if (!raceDone) {
            if (race) raceMost = std::max(raceMost, clock);
            raceDone = raceMost >= 0 && !race;
        } else if (!buildDone) {
            if (build) {
                buildMost = std::max(buildMost, clock);
                buildRound = Value(global[g::current_gameround]).Real();
            }
            buildDone = buildMost >= 0 && !build;
        }
    }
    // The match's phase: its room, the race, the build round, the vote, the summary.
    static std::string Phase() {
        tsl::Frame frame("test", nullptr, nullptr);
        std::string at = std::to_string(RoomNow().Int());
        if (b::instance_exists(o::obj_control))
            for (VarId var : {v::race, v::build, v::drawvote}) at += Value(o::obj_control[var]) == Value(1) ? "1" : "0";
        return at + (b::instance_exists(o::obj_game_summary) ? "s" : "");
    }
    // Steps phase by phase, each race, vote and build round a wait of its own, until `done`.
    bool StepThroughPhases(const std::function<bool()>& done) {
        for (int phase = 0; phase < 40 && !done(); ++phase) {
            const std::string at = Phase();
            if (!StepUntil([&] { return done() || Phase() != at; })) return false;
        }
        return done();
    }
    static bool PageShown() {
        if (!b::instance_exists(o::obj_game_summary) || !MenuShows(v::mr_gamesum_mp)) return false;
        return at(b::instance_find(o::obj_game_summary, 0))[v::visible] == Value(1);
    }
    // The rules and the retried level's clocks: rounds, race time, build time, the most the race
    // clock and the build clock showed, and the build round's number.
    std::vector<Value> Retried() const {
        return {Value("retried"), game.Global(g::gamerounds), game.Global(g::racetime), game.Global(g::buildtime),
                raceMost, buildMost, buildRound};
    }

    // The numbers of a report of Retried's, as sent (eight values, the last ones nil).
    static std::vector<double> Numbers(const std::vector<Value>& report) {
        std::vector<double> out;
        for (size_t k = 1; k < report.size() && k < 7; ++k) out.push_back(is_real(report[k]) ? report[k].Real() : -999);
        return out;
    }

    int voteWait = 0;
    bool retried = false, raceDone = false, buildDone = false;
    double raceMost = -1, buildMost = -1, buildRound = -1;
};

TEST_F(LanRetry, ARetriedLevelRunsByTheHostsRulesOnBoth) {
    const int port = harness::FreeTcpPort();
    Start("Ann", port);
    if (HasFatalFailure()) return;
    Choose(game, "multiplayer");
    Choose(game, "LAN");
    Choose(game, "host");
    ASSERT_TRUE(game.StepToRoom(6, 5));
    ASSERT_TRUE(StepUntil([] { return harness::SessionPort() > 0 || MenuShows(v::mr_status_fail); }));
    ASSERT_FALSE(MenuShows(v::mr_status_fail)) << "port " << port << " was found free, then taken before the host bound it";
    harness::PeerProcess joiner("lan_retry_peer", "LanRetry.DISABLED_Joiner", {{kRetryPortEnv, std::to_string(port)}});
    ASSERT_TRUE(joiner.Started());
    ASSERT_TRUE(StepUntil([] { return LobbyItems().size() == 5; })) << "the joiner never came";
    Press(game, kAccept);
    ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_party); }));
    ChooseRules("custom");
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Value> custom{2, 20, 20};
    ASSERT_EQ((std::vector<Value>{game.Global(g::gamerounds), game.Global(g::racetime), game.Global(g::buildtime)}),
              custom);
    Choose(game, "start game");

    // The set-up room: one Return joins, into a parked car, short of the platform; once the
    // joiner's car stands on the start platform, onto the platform beside it.
    ASSERT_TRUE(StepUntil([this] { return RoomNow() == Value(kSetupRoom); }));
    game.Step(2);
    JoinByOneReturn();
    if (HasFatalFailure()) return;
    Board();
    if (HasFatalFailure()) return;
    SetAt(PlatformX() - 700);
    for (int f = 0; f < 30; ++f) Frame();
    Send({Value("boarded")});
    ASSERT_TRUE(StepUntil([] {
        return b::instance_exists(o::obj_platform_start) && Value(o::obj_platform_start[v::count]) >= Value(1);
    })) << "the joiner's car never stood on the platform";
    SetOnThePlatform(130);
    if (HasFatalFailure()) return;
    const Value level = game.Global(g::gameroom);
    ASSERT_TRUE(StepUntil([&] { return RoomNow() == level && b::instance_exists(o::obj_control); })) << "the match never began";

    // Every race sat out: nobody finishes, and the page offers "retry level" once the joiner's
    // page shows too.
    ASSERT_TRUE(StepThroughPhases([] { return PageShown(); })) << "no result page: " << Phase();
    ASSERT_TRUE(StepUntil([] { return Reported("page"); })) << "the joiner's result page never showed";
    EXPECT_EQ(Report("page")[1], Value(1)) << "the joiner's summary shows";
    const std::vector<std::string> page = MenuItems();
    ASSERT_NE(std::find(page.begin(), page.end(), "button:retry level"), page.end());
    game.Step(1);
    Choose(game, "retry level");
    retried = true;
    ASSERT_TRUE(StepUntil([&] { return RoomNow() == level && !b::instance_exists(o::obj_game_summary); }));
    ASSERT_TRUE(StepThroughPhases([this] { return buildDone; })) << "the retried level's build round: " << Phase();
    const std::vector<double> mine = Numbers(Retried());
    EXPECT_EQ(mine, (std::vector<double>{2, 20, 20, 20, 20 - 1, 1}))
        << "rounds, race and build time; the race clock, the build clock (its first second ticks in the frame the "
           "round starts) and the round";
    ASSERT_TRUE(StepUntil([] { return Reported("retried"); })) << "the joiner never played the retried level";
    std::vector<double> theirs = Numbers(Report("retried"));
    ASSERT_EQ(theirs.size(), mine.size());
    // The joiner's build clock shows the round's whole time until the host's first tick of it
    // comes, a frame or more after its own start of the round.
    EXPECT_NEAR(theirs[4], 20, 1) << "the joiner's build clock";
    theirs[4] = mine[4];
    EXPECT_EQ(theirs, mine) << "the joiner's rules, race clock and round against the host's";
    EXPECT_EQ(game.Unannounced(), "");
    Send({Value("done")});
    ASSERT_TRUE(StepUntil([] { return Reported("bye"); }));
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
}

TEST_F(LanRetry, DISABLED_Joiner) {
    Start("Bo", harness::PeerPort(kRetryPortEnv));
    if (HasFatalFailure()) return;
    JoinFromTheTitle();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([this] { return RoomNow() == Value(kSetupRoom); }));
    ASSERT_TRUE(StepUntil([] { return Reported("boarded"); })) << "the host never took its car";
    JoinByOneReturn();
    if (HasFatalFailure()) return;
    Board();
    if (HasFatalFailure()) return;
    SetOnThePlatform(-130);
    if (HasFatalFailure()) return;
    const Value level = game.Global(g::gameroom);
    ASSERT_TRUE(StepUntil([&] { return RoomNow() == level && b::instance_exists(o::obj_control); }));
    ASSERT_TRUE(StepThroughPhases([] { return PageShown(); })) << "no result page: " << Phase();
    Send({Value("page"), at(b::instance_find(o::obj_game_summary, 0))[v::visible]});
    ASSERT_TRUE(StepUntil([] { return !b::instance_exists(o::obj_game_summary); })) << "no retry";
    retried = true;
    ASSERT_TRUE(StepThroughPhases([this] { return buildDone; })) << "the retried level's build round: " << Phase();
    Send(Retried());
    ASSERT_TRUE(StepUntil([] { return Reported("done"); }));
    const int read = harness::PeerReportsRead();
    Send({Value("bye")});
    ASSERT_TRUE(StepUntil([read] { return harness::PeerReportsRead() > read; }));
    EXPECT_EQ(game.Unannounced(), "");
}

TEST_F(LanLevels, DISABLED_Joiner) {
    Start("Bo", harness::PeerPort(kPortEnv));
    if (HasFatalFailure()) return;
    JoinFromTheTitle();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([this] { return RoomNow() == Value(kSetupRoom); }));
    // In once the host's car has pushed the parked cars by, by one Return; a car, and onto the
    // platform.
    ASSERT_TRUE(StepUntil([] { return Reported("pushed"); })) << "the host never took its car";
    JoinByOneReturn();
    if (HasFatalFailure()) return;
    Board();
    if (HasFatalFailure()) return;
    SetOnThePlatform(-130);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([this] { return InLevel(game.Global(g::gameroom)); }));
    Send({Value("loose"), parked.Latest().c_str()});
    Send({Value("room"), RoomNow()});
    ASSERT_TRUE(StepUntil([] { return AwardsShown(); })) << "no summary from the host";
    Send(Awards());
    const Value first = RoomNow();
    ASSERT_TRUE(StepUntil([&] { return RoomNow() != first && InLevel(RoomNow()); })) << "no next level";
    Send({Value("next room"), RoomNow()});
    ASSERT_TRUE(StepUntil([] { return Reported("done"); }));
    const int read = harness::PeerReportsRead();
    Send({Value("bye")});
    ASSERT_TRUE(StepUntil([read] { return harness::PeerReportsRead() > read; }));
    EXPECT_EQ(game.Unannounced(), "");
}

}  // namespace
}  // namespace session_test
