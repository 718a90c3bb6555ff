// The LAN match end to end, two game processes over loopback: the host sets a two-round game up
// from its "quick" preset on the LAN page's party menu and starts the first level; both join in the
// set-up room by a key, walk to a parked car, get in and drive onto the start platform; in the level
// each test makes the same moving objects and props at the same starts, the players hold D in
// the races, place nothing in the builds and vote for the build when asked, and both reach the
// summary with the same results. At each race's end the host's test code changes the rotator and
// the hammer, and the joiner reports what the walk brought it. The joiner tells the host what it
// saw through peer_report, and ends only once the host has read its last report.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "harness/call_builtin.h"
#include "harness/peer_process.h"
#include "harness/peer_session.h"
#include "session_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

constexpr int kMatchSetupRoom = 3;
constexpr int kMatchLevelRoom = 9;
constexpr int kMatchJoinKey = 'X';
constexpr int kMatchRightKey = 39;
constexpr int kMatchCarKey = 13;
constexpr const char* kMatchPeerEnv = "LAN_MATCH_PEER";
constexpr const char* kMatchPortEnv = "LAN_MATCH_PORT";

// The set both games make, by object and start, relative to the start platform: the football
// behind the starts, out of the cars' way and within reach of their sync, the barrel in their
// way, the hazards high over the course.
struct MatchPiece {
    ObjectId object;
    double dx, dy;
    bool loose;
};
const MatchPiece kMatchSet[] = {
    {o::obj_football, -400, -450, true}, {o::obj_oilbarrel, 300, -150, true}, {o::obj_rotator, 300, -900, false},
    {o::obj_hammer, 900, -900, false},  {o::obj_boxglove, 1300, -900, false}, {o::obj_plane, 1700, -900, false},
};

class LanMatch : public ::testing::Test {
protected:
    void Start(const std::string& firstPlayer) {
        save = std::make_unique<SaveArea>(firstPlayer);
        std::ofstream(save->File("settings/quick.dat"))
            << "{\"name\": \"quick\", \"rounds\": 2, \"btime\": 10, \"rtime\": 20, \"pts\": 300, \"deathstart\": 1, "
               "\"spointer\": -1, \"cpointer\": -1, \"autoinv\": 1, \"showinv\": -1, \"keepinv\": 1, \"maxbtime\": 400}";
        harness::AddPeerScripts(game);
        ASSERT_TRUE(game.Start()) << game.Error();
        StepToTitle(game);
        ASSERT_TRUE(MenuShows(v::mr_main));
    }
    void TearDown() override {
        game.Finish();
        save.reset();
    }
    bool StepUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { Frame(); }, done);
    }
    // One frame, and what the match asks of a player that frame.
    void Frame() {
        game.Step(1);
        Play();
    }
    static bool Reported(const char* what) { return !Report(what).empty(); }
    static std::vector<Value> Report(const char* what) {
        for (const std::vector<Value>& r : harness::PeerReports())
            if (!r.empty() && r[0] == Value(what)) return r;
        return {};
    }
    void Send(std::vector<Value> values) {
        tsl::Frame frame("test", nullptr, nullptr);
        const int report = game.ScriptIndex("peer_report");
        while (values.size() < 8) values.push_back(Value());
        s::rpc_call_ns(values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], report);
    }

    // The player this peer drives: the slot its uid holds.
    static Value Mine() {
        for (int p = 0; p < 4; ++p)
            if (Value(global[g::playeruid][p]) == Value(global[g::g_rpc_net_local_uid])) return global[g::player][p];
        return -4;
    }
    // A variable of that player, -1 while there is none (between a driver and its car).
    static Value MineVar(VarId var) {
        Value p = Mine();
        return b::instance_exists(p) ? Value(at(p)[var]) : Value(-1);
    }
    static Value DummyOf(const Value& player) {
        CInstance* inst = Instance_FindById(IndexOf(player));
        RValue r = RValue_Undefined();
        if (!inst || !Var(inst, v::dummy.id).Get(&r)) return -4;
        return Value::Adopt(r);
    }
    static bool Control(VarId var) {
        return b::instance_exists(o::obj_control) && Value(o::obj_control[var]) == Value(1);
    }

    // The party menu's set-up: "quick" under "Setup game", "Done", the first level, "start game".
    void SetUpAndStart() {
        Choose(game, "Setup game");
        ASSERT_TRUE(MenuShows(v::mr_setupgame));
        Select(game, 1);
        for (int k = 0; k < 12; ++k) {
            Value menu = MenuHost();
            Value names = game.Get(menu, v::loc_gameplaysettingsname);
            if (Value(names[game.Get(menu, v::selectedgameplaysetting)]) == Value("quick")) break;
            Press(game, kMatchRightKey);
        }
        Choose(game, "Done");
        ASSERT_TRUE(MenuShows(v::mr_party));
        EXPECT_EQ(game.Global(g::gamerounds), Value(2));
        EXPECT_EQ(game.Global(g::racetime), Value(20));
        EXPECT_EQ(game.Global(g::buildtime), Value(10));
        EXPECT_EQ(game.Global(g::gameroom), Value(kMatchLevelRoom));
        Choose(game, "start game");
    }

    // In the set-up room: in by the join key, on foot to the nearest parked car, into it, and onto
    // the start platform, towards it until the car stands on it and stays there.
    void BoardAndDrive() {
        ASSERT_TRUE(StepUntil([this] { return game.Global(g::room) == Value(kMatchSetupRoom); }));
        game.Step(2);
        game.KeyTap(kMatchJoinKey);
        ASSERT_TRUE(StepUntil([] { return static_cast<bool>(b::instance_exists(Mine())); })) << "never joined";
        // Towards `target` (an instance, or its x): the key held is the one that faces it.
        int held = 0;
        auto towards = [&](const std::function<Value()>& target) {
            tsl::Frame frame("test", nullptr, nullptr);
            Value me = Mine(), x = target();
            int key = 0;
            if (b::instance_exists(me) && x > -1e8) key = x > Value(at(me)[v::x]) ? 'D' : 'A';
            if (key != held) {
                if (held) game.KeyUp(held);
                if (key) game.KeyDown(key);
                held = key;
            }
        };
        auto release = [&] {
            if (held) game.KeyUp(held);
            held = 0;
        };
        auto nearestCar = [] {
            Value me = Mine(), nearest = -4;
            if (b::instance_exists(me)) nearest = b::instance_nearest(at(me)[v::x], at(me)[v::y], o::obj_dummy_parent);
            return b::instance_exists(nearest) ? Value(at(nearest)[v::x]) : Value(-1e9);
        };
        const bool atCar = harness::PeerFramesUntil([&] { towards(nearestCar); Frame(); },
            [] { return static_cast<bool>(b::instance_exists(DummyOf(Mine()))); });
        release();
        ASSERT_TRUE(atCar) << "never reached a parked car";
        game.KeyTap(kMatchCarKey);
        ASSERT_TRUE(StepUntil([] { return MineVar(v::playerstate) == Value(1); })) << "never got in";
        // The joiner sets off once the host's car stands on the platform: two cars on the way at
        // once may hold each other up.
        if (!static_cast<bool>(Value(global[g::g_rpc_net_is_server])))
            ASSERT_TRUE(StepUntil([] {
                return !b::instance_exists(o::obj_platform_start) || Value(o::obj_platform_start[v::count]) >= Value(1);
            }));
        // On the platform, or already on the way to the level.
        auto on = [this] {
            return MineVar(v::hitstart) == Value(1) || game.Global(g::room) != Value(kMatchSetupRoom);
        };
        auto platform = [] {
            return b::instance_exists(o::obj_platform_start) ? Value(o::obj_platform_start[v::x]) : Value(-1e9);
        };
        for (int attempt = 0; attempt < 10; ++attempt) {
            // A car held up on its way (by the other car, or a bump taken too slowly) backs off a
            // second and runs at it again; held up again, it may have tipped onto its end, where
            // neither key moves it: the driver gets out and back in, as a player would, and the
            // car it takes stands on its wheels.
            double lastX = MineVar(v::x).Real();
            int still = 0, backing = 0, stucks = 0, righting = 0, rightingFor = 0;
            const bool reached = harness::PeerFramesUntil([&] {
                if (righting > 0) {
                    if (++rightingFor > 300) righting = 0;   // try driving again
                    if (righting == 1) {
                        release();
                        game.KeyTap(kMatchCarKey);
                        righting = 2;
                    } else if (righting == 2 && MineVar(v::playerstate) == Value(0) &&
                               b::instance_exists(DummyOf(Mine()))) {
                        game.KeyTap(kMatchCarKey);
                        righting = 3;
                    } else if (righting == 3 && MineVar(v::playerstate) == Value(1)) {
                        righting = 0;
                    }
                    Frame();
                    lastX = MineVar(v::x).Real();
                    return;
                }
                const double x = MineVar(v::x).Real();
                still = std::abs(x - lastX) < 0.5 ? still + 1 : 0;
                lastX = x;
                if (still > 90) {
                    still = 0;
                    if (++stucks % 2 == 0) {
                        righting = 1;
                        rightingFor = 0;
                        Frame();
                        return;
                    }
                    backing = 60;
                }
                if (backing > 0) {
                    --backing;
                    towards([&] { return Value(2 * x - platform().Real()); });
                } else {
                    towards(platform);
                }
                Frame();
            }, on);
            release();
            ASSERT_TRUE(reached) << "never reached the start platform: car at " << MineVar(v::x).Real() << ", "
                                 << MineVar(v::y).Real() << " state " << MineVar(v::playerstate).Real() << " on the "
                                 << (static_cast<bool>(Value(global[g::g_rpc_net_is_server])) ? "host" : "joiner")
                                 << ", the platform counting " << Value(o::obj_platform_start[v::count]).Real();
            for (int f = 0; f < 60 && on() && game.Global(g::room) == Value(kMatchSetupRoom); ++f) Frame();
            if (on() || game.Global(g::room) != Value(kMatchSetupRoom)) return;
        }
        FAIL() << "the car never stayed on the start platform";
    }

    // The match's set, made once in the level room; the props and the hammer are stand-ins: the
    // props get a dynamic box of their own, the hammer the state its own events would give it.
    void MakeTheSet() {
        tsl::Frame frame("test", nullptr, nullptr);
        const double x0 = Value(o::obj_platform_startpos[v::x]).Real();
        const double y0 = Value(o::obj_platform_startpos[v::y]).Real();
        for (const MatchPiece& piece : kMatchSet) {
            Value id = b::instance_create_layer(x0 + piece.dx, y0 + piece.dy, "instances", piece.object);
            if (piece.loose) {
                if (!is_undefined(Value(at(id)[v::phy_active])))
                    harness::CallBuiltinOn("physics_remove_fixture", id, {id, 0});
                Value fixture = harness::CallBuiltinOn("physics_fixture_create", -4, {});
                harness::CallBuiltinOn("physics_fixture_set_box_shape", -4, {fixture, 48, 48});
                harness::CallBuiltinOn("physics_fixture_set_density", -4, {fixture, 0.5});
                // The group the level's parts share, with which they collide.
                harness::CallBuiltinOn("physics_fixture_set_collision_group", -4, {fixture, 1});
                harness::CallBuiltinOn("physics_fixture_bind", id, {fixture, id});
                harness::CallBuiltinOn("physics_fixture_delete", -4, {fixture});
            }
            if (piece.object.index == o::obj_hammer.index) {
                at(id)[v::coll] = 0;
                at(id)[v::flip] = 1;
            }
        }
        made = true;
    }

    // What a player does in this frame: D held in races, the build vote when asked; the host's
    // rotator and hammer changed for the walk at a race's end; the joiner's report of the first
    // frame the host's walk reached it.
    void Play() {
        tsl::Frame frame("test", nullptr, nullptr);
        if (global[g::room] != Value(kMatchLevelRoom) || !b::instance_exists(o::obj_control)) return;
        if (!made && b::instance_exists(o::obj_platform_startpos)) MakeTheSet();
        const bool race = Control(v::race) && !b::instance_exists(o::obj_game_summary);
        if (race != holding) {
            race ? game.KeyDown('D') : game.KeyUp('D');
            holding = race;
            if (race) ++raceStarts;
        }
        if (Control(v::drawvote) && ++voteWait % 30 == 0) game.KeyTap(Value(global[g::kb_key_votebuild]).Int());
        Value rotator = b::instance_find(o::obj_rotator, 0), hammer = b::instance_find(o::obj_hammer, 0);
        if (!b::instance_exists(rotator) || !b::instance_exists(hammer)) return;
        const bool server = static_cast<bool>(Value(global[g::g_rpc_net_is_server]));
        // Held through the race's end, while both peers' walks go every step: one the joiner's walk
        // overwrote here within a step is followed by another of the host's own.
        if (server && race && Value(o::obj_control[v::turntime]) <= Value(1)) {
            at(rotator)[v::rot] = 9000 + 90 * races;
            at(rotator)[v::dir] = 180;
            at(rotator)[v::turns] = 1;
            at(rotator)[v::alarm][0] = 40;
            at(hammer)[v::flip] = -1;
            changing = true;
        } else if (server && changing) {
            changing = false;
            ++races;
        }
        const double rot = Value(at(rotator)[v::rot]).Real();
        if (!server && rot >= 9000 && rot != lastSeen) {
            lastSeen = rot;
            Send({Value("walk"), rot, at(rotator)[v::dir], at(rotator)[v::turns], at(rotator)[v::alarm][0],
                  at(hammer)[v::flip]});
        }
    }

    // Steps to the summary and reads the results: finishtime and points of both players, the
    // summary's winner.
    std::vector<Value> ToSummary() {
        EXPECT_TRUE(StepUntil([] { return static_cast<bool>(b::instance_exists(o::obj_game_summary)); })) << "no summary";
        game.Step(5);
        tsl::Frame frame("test", nullptr, nullptr);
        Value summary = b::instance_find(o::obj_game_summary, 0);
        return {Value("results"), global[g::finishtime][0], global[g::finishtime][1], global[g::points][0],
                global[g::points][1], b::instance_exists(summary) ? Value(at(summary)[v::win]) : Value(-99)};
    }
    static Value Football() {
        tsl::Frame frame("test", nullptr, nullptr);
        Value ball = b::instance_find(o::obj_football, 0);
        return b::instance_exists(ball) ? ball : Value(-4);
    }

    // A UDP transport in place of the session's, as the TCP one is put in by the LAN page.
    static void UseUdp() {
        Value adapter = global[g::g_rpc_net_adapter];
        if (is_array(adapter)) CallScriptIndex(adapter[1]);
        global[g::g_rpc_net_adapter] = s::rpc_adapter_udp_create();
    }
    void HostToLevel(const char* mode);
    void CompareWithTheJoiner();

    std::unique_ptr<SaveArea> save;
    GameHarness game;
    std::unique_ptr<harness::PeerProcess> joiner;
    bool made = false, holding = false, changing = false;
    int races = 0, voteWait = 0, raceStarts = 0;
    double lastSeen = -1;
};

// The host's side: hosting (over TCP by the LAN page's button; over UDP, which no menu has, by the
// calls that button makes with a UDP transport in place, on port 0), the joiner started with the
// mode and the port, the party menu's set-up and the match into the level.
void LanMatch::HostToLevel(const char* mode) {
    Start("Ann");
    Choose(game, "multiplayer");
    Choose(game, "LAN");
    ASSERT_TRUE(MenuShows(v::mr_lan));
    int port = 5394;
    if (std::string(mode) == "udp") {
        {
            tsl::Frame frame("test", nullptr, nullptr);
            global[g::g_rpc_net_local_name] = global[g::playername][0];
            UseUdp();
            s::rpc_net_host(0);
            b::room_goto(6);
            TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        }
        port = harness::SessionPort();
        ASSERT_GT(port, 0);
    } else {
        Choose(game, "host");
    }
    ASSERT_TRUE(game.StepToRoom(6, 5));
    joiner = std::make_unique<harness::PeerProcess>(
        "lan_match_peer", "LanMatch.DISABLED_Joiner",
        std::vector<std::pair<std::string, std::string>>{{kMatchPeerEnv, mode}, {kMatchPortEnv, std::to_string(port)}});
    ASSERT_TRUE(joiner->Started());
    ASSERT_TRUE(StepUntil([] { return LobbyItems().size() == 5; })) << "the joiner never came";
    Press(game, kAccept);
    ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_party); }));
    SetUpAndStart();
    BoardAndDrive();
    ASSERT_TRUE(StepUntil([this] { return game.Global(g::room) == Value(kMatchLevelRoom); }));
}

// What the joiner reports of the match against the host's own: the results, the walk's rotator and
// hammer, the football at rest.
void LanMatch::CompareWithTheJoiner() {
    std::vector<Value> mine = ToSummary();
    ASSERT_TRUE(StepUntil([] { return Reported("results"); })) << "the joiner never reached the summary";
    std::vector<Value> theirs = Report("results");
    theirs.resize(mine.size());
    EXPECT_EQ(theirs, mine) << "finish times, points and the winner";
    EXPECT_GE(races, 1) << "the host changed the rotator before a walk";
    const std::vector<Value> walk = Report("walk");
    ASSERT_EQ(walk.size(), 8u) << "the host's walk never reached the joiner";
    EXPECT_EQ(std::fmod(walk[1].Real() - 9000, 90), 0);
    EXPECT_EQ(walk[2], Value(180));
    EXPECT_EQ(walk[3], Value(1));
    EXPECT_NEAR(walk[4].Real(), 40, 2) << "the alarm within a step or two";
    EXPECT_EQ(walk[5], Value(-1)) << "the hammer's flip";
    ASSERT_TRUE(StepUntil([] { return Reported("ball"); }));
    const std::vector<Value> ball = Report("ball");
    Value mineBall = Football();
    ASSERT_TRUE(b::instance_exists(mineBall));
    EXPECT_NEAR(ball[1].Real(), Value(at(mineBall)[v::x]).Real(), 1);
    EXPECT_NEAR(ball[2].Real(), Value(at(mineBall)[v::y]).Real(), 1);
    EXPECT_EQ(game.Unannounced(), "");
    Send({Value("done")});
    ASSERT_TRUE(StepUntil([] { return Reported("bye"); }));
    EXPECT_TRUE(joiner->Succeeded()) << "the joiner failed";
}

TEST_F(LanMatch, TwoPeersPlayAMatchToTheSameResults) {
    HostToLevel("tcp");
    if (HasFatalFailure()) return;
    CompareWithTheJoiner();
}

TEST_F(LanMatch, OverUdpTheMatchEndsAlike) {
    HostToLevel("udp");
    if (HasFatalFailure()) return;
    CompareWithTheJoiner();
}

// The joiner's game ends in the second race: the host tells its player so and plays on alone to
// the summary, with the points its player had.
TEST_F(LanMatch, TheJoinerLeavingInTheSecondRaceLeavesTheHostToFinishAlone) {
    HostToLevel("joiner leaves");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return Reported("leaving"); }));
    const Value points = game.Global(g::points)[0];
    ASSERT_TRUE(StepUntil([this] { return game.Global(g::playercount) == Value(1); })) << "the joiner never left";
    EXPECT_TRUE(joiner->Succeeded()) << "the joiner failed";
    EXPECT_EQ(game.Get(Net(), v::popup_message), Value("Bo left the game. "));
    EXPECT_TRUE(StepUntil([] { return static_cast<bool>(b::instance_exists(o::obj_game_summary)); })) << "no summary";
    // Kept, not reset: a trick the host's car lands on its own way to the summary may add to them.
    EXPECT_GE(Value(game.Global(g::points)[0]).Real(), points.Real()) << "the host's player keeps his points";
    EXPECT_EQ(game.Unannounced(), "");
}

// The host's game ends in the second race: the joiner's failure page says "Disconnected! ", and
// its "Main menu" leads to the title room.
TEST_F(LanMatch, TheHostLeavingInTheSecondRaceDisconnectsTheJoiner) {
    HostToLevel("host leaves");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([this] { return raceStarts >= 2; })) << "no second race";
    for (int f = 0; f < 60; ++f) Frame();
    game.Finish();
    EXPECT_TRUE(joiner->Succeeded()) << "the joiner failed";
}

TEST_F(LanMatch, DISABLED_Joiner) {
    const char* given = getenv(kMatchPeerEnv);
    ASSERT_TRUE(given) << "started by the host test";
    const std::string mode = given;
    Start("Bo");
    Choose(game, "multiplayer");
    Choose(game, "LAN");
    ASSERT_TRUE(MenuShows(v::mr_lan));
    if (mode == "udp") {
        tsl::Frame frame("test", nullptr, nullptr);
        global[g::g_rpc_net_local_name] = global[g::playername][0];
        UseUdp();
        s::rpc_net_join("127.0.0.1", harness::PeerPort(kMatchPortEnv));
        b::room_goto(6);
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
    } else {
        Select(game, 1);
        Press(game, kAccept);
        game.Type("127.0.0.1");
        game.Step(1);
        Press(game, kAccept);
        Choose(game, "join");
    }
    ASSERT_TRUE(game.StepToRoom(6, 5));
    ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_party); }));
    // Bo joins once Ann has.
    ASSERT_TRUE(StepUntil([this] { return game.Global(g::room) == Value(kMatchSetupRoom); }));
    ASSERT_TRUE(StepUntil([this] { return game.Global(g::playercount) == Value(1); }));
    BoardAndDrive();
    ASSERT_TRUE(StepUntil([this] { return game.Global(g::room) == Value(kMatchLevelRoom); }));
    if (mode == "joiner leaves") {
        ASSERT_TRUE(StepUntil([this] { return raceStarts >= 2; })) << "no second race";
        for (int f = 0; f < 60; ++f) Frame();
        const int read = harness::PeerReportsRead();
        Send({Value("leaving")});
        ASSERT_TRUE(StepUntil([read] { return harness::PeerReportsRead() > read; }));
        return;   // the game ends with the test
    }
    if (mode == "host leaves") {
        ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_status_fail); })) << "no failure page";
        game.Step(1);
        EXPECT_EQ(MenuItems(), (std::vector<std::string>{"header:Disconnected! ", "button:Main menu"}));
        Press(game, kAccept);
        EXPECT_TRUE(game.StepToRoom(1, 120));
        return;
    }
    Send(ToSummary());
    // The props rest where the host's calls put them.
    game.Step(60);
    Value ball = Football();
    {
        tsl::Frame frame("test", nullptr, nullptr);
        Send({Value("ball"), b::instance_exists(ball) ? Value(at(ball)[v::x]) : Value(-1e9),
              b::instance_exists(ball) ? Value(at(ball)[v::y]) : Value(-1e9)});
    }
    ASSERT_TRUE(StepUntil([] { return Reported("done"); }));
    const int read = harness::PeerReportsRead();
    Send({Value("bye")});
    ASSERT_TRUE(StepUntil([read] { return harness::PeerReportsRead() > read; }));
    EXPECT_EQ(game.Unannounced(), "");
}

}  // namespace
}  // namespace session_test
