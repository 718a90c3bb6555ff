// The LAN match end to end, two game processes over loopback: the host sets a two-round game up
// from its "quick" preset on the LAN page's party menu and starts the first level; both join in the
// set-up room by a key, walk to a parked car, get in and drive onto the start platform; in the level
// each test makes the same moving objects and props at the same starts, the players hold D in
// the races, place nothing in the builds and vote for the build when asked, and both reach the
// summary with the same results: the points, the winner and each player's stored times. At each
// race's end the host's test code changes the rotator and the hammer, and the joiner reports the
// walk that brought it, which must be what the host sent in that frame; the joiner reports each
// second of its turn clock, which must come with the host's tick of the frame the host began to
// show it, and what lies loose in the set-up room as it leaves it and the football after the
// summary, which must be where the host had them after as many frames from its word (each peer
// stamps its frames on the wire). The match also runs
// through a proxy that slows the link and stalls it for a moment, and one that stalls it past the
// session's limit. The joiner tells the host what it saw through peer_report, and ends only once the
// host has read its last report; a report the other peer waits for goes again every half second
// until it is no longer needed, since over UDP a busy machine may drop one.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>
#include <tuple>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "harness/call_builtin.h"
#include "harness/link_proxy.h"
#include "harness/send_spy.h"
#include "lan_peers_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

constexpr int kMatchSetupRoom = 3;
constexpr int kMatchLevelRoom = 9;
constexpr int kMatchJoinKey = 'X';
constexpr int kMatchCarKey = 13;
// The set-up room's drive: past the drivers' starts, half the way from the start platform's
// middle to its edge, near enough to a place, and the car's top speed there in pixels a step.
constexpr double kMatchPastStarts = 1600;
constexpr double kMatchPlatformHalf = 130;
constexpr double kMatchNear = 30;
constexpr double kMatchTopSpeed = 8;
constexpr const char* kMatchPeerEnv = "LAN_MATCH_PEER";
constexpr const char* kMatchPortEnv = "LAN_MATCH_PORT";

// The set both games make, by object and start, relative to the start platform: the football
// behind the starts, out of the cars' way and within reach of their sync, coming to rest on the
// platform's left end against the hall's wall (off the platform, past the room's left edge, it was
// thrown back into the room at every step by the wrap-around and fell on past the hall's floor,
// each peer's ball its own way), and the hazards high over the course. The football gets a dynamic box of its own, of the half extents and density
// given (none for the others).
struct MatchPiece {
    ObjectId object;
    double dx, dy;
    double halfWidth, halfHeight, density;
};
const MatchPiece kMatchSet[] = {
    {o::obj_football, -210, -450, 48, 48, 0.5}, {o::obj_rotator, 300, -900, 0, 0, 0},
    {o::obj_hammer, 900, -900, 0, 0, 0},        {o::obj_boxglove, 1300, -900, 0, 0, 0},
    {o::obj_plane, 1700, -900, 0, 0, 0},
};
// The level's course, bridged, runs on to the finish, and a finish in the first race ends the
// match before its second: a static wall of the level's own kind, clear of the start funnel,
// stands on the bridge over the gulf (whose top lies 336 px below the start platform's point) in
// the cars' way, 700 px high, so that the cars, dropping out of the gate onto the bridge, stay
// behind it. A loose prop will not do: each peer sends the props near its own
// car every step and takes the other's, so a heavy upright barrel in the way, pushed by both cars,
// was set back and forth between the two peers' views of it, and now and then a car came out past
// it and finished.
constexpr double kMatchWallX = 1300, kMatchWallHalfWidth = 48, kMatchWallHalfHeight = 350;
constexpr double kMatchWallBottom = 334;

class LanMatch : public LanPeers {
protected:
    void Start(const std::string& firstPlayer, int lanPort) {
        LanPeers::Start(firstPlayer, lanPort, "quick",
                        "{\"name\": \"quick\", \"rounds\": 2, \"btime\": 10, \"rtime\": 10, \"pts\": 300, "
                        "\"deathstart\": 1, \"spointer\": -1, \"cpointer\": -1, \"autoinv\": 1, \"showinv\": -1, "
                        "\"keepinv\": 1, \"maxbtime\": 400}");
        if (HasFatalFailure()) return;
        // Each peer's frames go stamped; the host keeps the walk it sent, and each peer notes, of
        // the calls it reads, the walk's and the turn clock's.
        harness::SendPeerStamps(game);
        walkSent = std::make_unique<harness::SendSpy>(std::vector<int>{kRotatorBody, kHammerBody});
        harness::PeerSpyOnReceivedCalls([this](const harness::ReceivedCall& call) { Heard(call); },
                                        {kRotatorBody, kHammerBody, kTickBody});
    }
    static constexpr int kRotatorBody = si::__lf_scr_sync_dynamic_objects_sync_rotator1;
    static constexpr int kHammerBody = si::__lf_scr_sync_dynamic_objects_sync_hammer;
    static constexpr int kTickBody = si::__lf_obj_control_alarm_2_turn_clock;
    // The walk: the rotator's state (rot, dir, turns, alarm) and the hammer's flip the other peer
    // sent in one frame, and that frame.
    struct Walk {
        int64_t frame = -1;
        double rot = 0, dir = 0, turns = 0, alarm = 0, flip = 0;
        std::vector<Value> Report(const char* what) const {
            return {Value(what), (double)frame, rot, dir, turns, alarm, flip};
        }
    };
    // A call of the other's as it ran here: the host's walk with the rotator changed (rot from
    // 9000), the rotator and the hammer as its rotator's call and then the hammer's, which came in
    // the same frame of the host's, left them; the frame of the host's turn-clock tick that ran
    // last.
    void Heard(const harness::ReceivedCall& call) {
        if (!call.remote) return;
        if (call.body == kTickBody && call.args.size() == 5) {
            lastTick = (int64_t)call.sentIn;
            lastTickRanIn = (int64_t)call.ranIn;
            lastTickSecond = call.args[4].Int();
        }
        Value rotator = b::instance_find(o::obj_rotator, 0), hammer = b::instance_find(o::obj_hammer, 0);
        if (!b::instance_exists(rotator) || !b::instance_exists(hammer)) return;
        if (call.body == kRotatorBody && call.args.size() == 6 && call.args[2].Real() >= 9000) {
            auto r = at(rotator);
            heardRotator = {(int64_t)call.sentIn,         Value(r[v::rot]).Real(),       Value(r[v::dir]).Real(),
                            Value(r[v::turns]).Real(), Value(r[v::alarm][0]).Real(), 0};
        }
        if (call.body == kHammerBody && call.args.size() == 5 && heardRotator.frame == (int64_t)call.sentIn) {
            Walk walk = heardRotator;
            walk.flip = Value(at(hammer)[v::flip]).Real();
            if (firstWalk.frame < 0) firstWalk = walk;
            heardRotator = Walk();
        }
    }
    // The walk this peer sent in `frame`: its rotator's and hammer's calls there.
    Walk SentIn(int64_t frame) const {
        Walk walk;
        for (const harness::SentCall& c : walkSent->calls) {
            if ((int64_t)c.sentIn != frame) continue;
            if (c.body == kRotatorBody && c.args.size() == 6) {
                walk.frame = frame;
                walk.rot = c.args[2].Real();
                walk.dir = c.args[3].Real();
                walk.turns = c.args[4].Real();
                walk.alarm = c.args[5].Real();
            }
            if (c.body == kHammerBody && c.args.size() == 5) walk.flip = c.args[3].Real();
        }
        return walk;
    }
    bool StepUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { Frame(); }, done);
    }
    // One frame, what the match asks of a player that frame, and the kept reports again every
    // half second. Over the proxy and over UDP both games keep the game's own pace, a frame every
    // 1/30 s, so that the link's delay and stall, and the datagrams a peer held back by a busy
    // machine finds waiting for it, are what they would be in play: stepped as fast as the machine
    // goes, a game lives through ten seconds in one, and sends ten seconds' datagrams, which
    // overflow the socket of a peer starved for a tenth of a second (a lost call, over UDP, is
    // lost). The TCP match keeps it while the turn clock is watched: flat out a phase's ten seconds
    // pass in one, and a joiner a busy machine holds back that long shows none of their seconds
    // (each it shows is checked against the host's tick of it, whatever the pace).
    void Frame() {
        if (paced && (!pacedWhileTheClockRuns || ClockWatched())) {
            const auto next = lastFrame + std::chrono::microseconds(1000000 / 30);
            std::this_thread::sleep_until(next);
            lastFrame = std::max(next, std::chrono::steady_clock::now() - std::chrono::milliseconds(100));
        }
        game.Step(1);
        ++frames;
        Play();
        if (!kept.empty() && ++keptWait % 30 == 0)
            for (const std::vector<Value>& k : kept) Send(k);
        WatchTheClock();
        WatchTheSetUpRoom();
        Link();
    }
    // The last report of `what` read so far.
    static std::vector<Value> LatestReport(const char* what) {
        const auto& reports = harness::PeerReports();
        for (auto r = reports.rbegin(); r != reports.rend(); ++r)
            if (!r->empty() && (*r)[0] == Value(what)) return *r;
        return {};
    }
    // A report the other peer waits for, sent now and again every half second until the test lets
    // it go (a newer one of the same kind takes its place): over UDP a datagram may be lost on a
    // busy machine. Reports are read by what they say, so one that comes twice changes nothing.
    void Keep(const std::vector<Value>& values) {
        Send(values);
        for (std::vector<Value>& k : kept)
            if (k[0] == values[0]) {
                k = values;
                return;
            }
        kept.push_back(values);
    }
    // Lets the kept reports go, and runs half a second so that the answers to those on their way
    // come before a count of answers is taken.
    void LetGo() {
        kept.clear();
        for (int f = 0; f < 30; ++f) Frame();
    }

    static Value DummyOf(const Value& player) {
        CInstance* inst = Instance_FindById(IndexOf(player));
        RValue r = RValue_Undefined();
        if (!inst || !Var(inst, v::dummy.id).Get(&r)) return -4;
        return Value::Adopt(r);
    }
    // What a peer's match stands at, for a failure to say where it stopped.
    std::string MatchState() {
        tsl::Frame frame("test", nullptr, nullptr);
        std::ostringstream out;
        auto real = [](const Value& v) { return is_real(v) || is_int32(v) || is_int64(v) || is_bool(v) ? v.Real() : -999; };
        out << "room " << real(global[g::room]) << ", race starts seen " << raceStarts << ", round "
            << real(global[g::current_gameround]) << " of " << real(global[g::gamerounds]) << ", players "
            << real(global[g::playercount]) << ", summary " << b::instance_exists(o::obj_game_summary).Real();
        if (b::instance_exists(o::obj_control)) {
            for (VarId var : {v::race, v::build, v::drawvote, v::turntime, v::playersdone, v::levelintro}) {
                Value got;
                CInstance* control = Instance_FindById(IndexOf(b::instance_find(o::obj_control, 0)));
                RValue r = RValue_Undefined();
                if (control && Var(control, var.id).Get(&r)) got = Value::Adopt(r);
                out << ", " << var.id << "=" << real(got);
            }
            out << ", alarms";
            for (int a = 0; a < 4; ++a) out << " " << real(Value(o::obj_control[v::alarm][a]));
        }
        for (int p = 0; p < 2; ++p)
            out << "; player " << p << " finished " << real(Value(global[g::finished][p])) << " death "
                << real(Value(global[g::death][p])) << " points " << real(Value(global[g::points][p])) << " at "
                << real(MineVarOf(p, v::x)) << "," << real(MineVarOf(p, v::y));
        return out.str();
    }
    static Value MineVarOf(int p, VarId var) {
        Value pl = global[g::player][p];
        return b::instance_exists(pl) ? Value(at(pl)[var]) : Value(-1);
    }
    static bool Control(VarId var) {
        return b::instance_exists(o::obj_control) && Value(o::obj_control[var]) == Value(1);
    }


    // The party menu's set-up: "quick" under "Setup game", "Done", the first level, "start game".
    void SetUpAndStart() {
        ChooseRules("quick");
        if (HasFatalFailure()) return;
        EXPECT_EQ(game.Global(g::gamerounds), Value(2));
        EXPECT_EQ(game.Global(g::racetime), Value(10));
        EXPECT_EQ(game.Global(g::buildtime), Value(10));
        EXPECT_EQ(game.Global(g::gameroom), Value(kMatchLevelRoom));
        Choose(game, "start game");
    }

    // In the set-up room: in by the join key, on foot to the nearest parked car, into it, and onto
    // the start platform. The two players take turns where their ways would cross, as players in
    // one room would: a car driven through the other's driver on foot, or through the place the
    // driver is set down by the join key, is thrown up and may land on its end. The host joins as
    // soon as its room is there (the joiner's game may still be on its way in), boards and waits
    // in its car past the starts; the joiner joins once the host's car is by, boards, and sets off
    // once the host's car stands on the platform, on the platform's other half.
    void BoardAndDrive() {
        ASSERT_TRUE(StepUntil([this] { return game.Global(g::room) == Value(kMatchSetupRoom); }));
        const bool server = static_cast<bool>(Value(global[g::g_rpc_net_is_server]));
        game.Step(2);
        if (!server) {
            ASSERT_TRUE(StepUntil([] { return PlayersPast(kMatchPastStarts) >= 1; })) << "the host's car never came by";
        }
        game.KeyTap(kMatchJoinKey);
        ASSERT_TRUE(StepUntil([] { return static_cast<bool>(b::instance_exists(Mine())); })) << "never joined";
        Board();
        if (HasFatalFailure()) return;
        if (server) {
            Drive([] { return Value(kMatchPastStarts + 150); });
            if (HasFatalFailure()) return;
            ASSERT_TRUE(StepUntil([] { return PlayersInCars() == 2; })) << "the joiner never got into a car";
        } else {
            ASSERT_TRUE(StepUntil([] {
                return !b::instance_exists(o::obj_platform_start) || Value(o::obj_platform_start[v::count]) >= Value(1);
            })) << "the host's car never stood on the platform";
        }
        // On the platform, or already on the way to the level.
        auto on = [this] {
            return MineVar(v::hitstart) == Value(1) || game.Global(g::room) != Value(kMatchSetupRoom);
        };
        const double side = server ? kMatchPlatformHalf : -kMatchPlatformHalf;
        auto spot = [side] {
            return b::instance_exists(o::obj_platform_start) ? Value(o::obj_platform_start[v::x] + side) : Value(-1e9);
        };
        for (int attempt = 0; attempt < 5; ++attempt) {
            Drive(spot);
            if (HasFatalFailure()) return;
            for (int f = 0; f < 60 && on() && game.Global(g::room) == Value(kMatchSetupRoom); ++f) Frame();
            if (on() || game.Global(g::room) != Value(kMatchSetupRoom)) return;
        }
        FAIL() << "the car never stayed on the start platform";
    }

    // How many players' cars stand past `x`, and how many players are in cars, as this peer sees them.
    static int PlayersPast(double x) {
        int n = 0;
        for (int p = 0; p < 4; ++p) {
            Value pl = global[g::player][p];
            if (b::instance_exists(pl) && Value(at(pl)[v::playerstate]) == Value(1) && Value(at(pl)[v::x]).Real() > x) ++n;
        }
        return n;
    }
    static int PlayersInCars() {
        int n = 0;
        for (int p = 0; p < Value(global[g::playercount]).Int(); ++p) {
            Value pl = global[g::player][p];
            if (b::instance_exists(pl) && Value(at(pl)[v::playerstate]) == Value(1)) ++n;
        }
        return n;
    }

    // The keys held, one at a time: A, D or the car door.
    void Hold(int key) {
        if (key == held) return;
        if (held) game.KeyUp(held);
        if (key) game.KeyDown(key);
        held = key;
    }

    // On foot to the nearest parked car and into it.
    void Board() {
        auto nearestCar = [] {
            Value me = Mine(), nearest = -4;
            if (b::instance_exists(me)) nearest = b::instance_nearest(at(me)[v::x], at(me)[v::y], o::obj_dummy_parent);
            return b::instance_exists(nearest) ? Value(at(nearest)[v::x]) : Value(-1e9);
        };
        const bool atCar = harness::PeerFramesUntil([&] {
            tsl::Frame frame("test", nullptr, nullptr);
            Value me = Mine(), x = nearestCar();
            Hold(b::instance_exists(me) && x > -1e8 ? (x > Value(at(me)[v::x]) ? 'D' : 'A') : 0);
            Frame();
        }, [] { return static_cast<bool>(b::instance_exists(DummyOf(Mine()))); });
        Hold(0);
        ASSERT_TRUE(atCar) << "never reached a parked car";
        game.KeyTap(kMatchCarKey);
        ASSERT_TRUE(StepUntil([] { return MineVar(v::playerstate) == Value(1); })) << "never got in";
    }

    // Drives towards the place `target` gives until the car stands still there, or the room ends.
    // The car is driven as a player feathers the throttle: flat out
    // over the join lines of the floor's parts a car tips nose down, catches a corner and is
    // thrown onto its end. A car held up on its way backs off and runs at it again; one tipped
    // over, where neither key moves it, is left by the door key (held until the driver stands)
    // and taken again, standing on its wheels.
    void Drive(const std::function<Value()>& target) {
        int still = 0, tipped = 0, backing = 0, stucks = 0;
        double lastX = MineVar(v::x).Real();
        const bool reached = harness::PeerFramesUntil([&] {
            tsl::Frame frame("test", nullptr, nullptr);
            const double x = MineVar(v::x).Real(), vx = MineVar(v::phy_speed_x).Real();
            const double angle = std::fmod(std::fmod(MineVar(v::phy_rotation).Real(), 360) + 360, 360);
            tipped = MineVar(v::playerstate) == Value(1) && angle > 45 && angle < 315 ? tipped + 1 : 0;
            if (tipped > 45) {
                tipped = 0;
                Righten(target().Real() > x ? 'A' : 'D');
                lastX = MineVar(v::x).Real();
                return;
            }
            const double to = target().Real() - x;
            still = std::abs(x - lastX) < 0.5 && std::abs(to) > kMatchNear ? still + 1 : 0;
            lastX = x;
            if (still > 90) {
                still = 0;
                if (++stucks % 3 == 0) {
                    Righten(to > 0 ? 'A' : 'D');
                    return;
                }
                backing = 45;
            }
            double want = std::clamp(to * 0.05, -kMatchTopSpeed, kMatchTopSpeed);
            if (backing > 0) {
                --backing;
                want = to > 0 ? -kMatchTopSpeed / 2 : kMatchTopSpeed / 2;
            }
            if (vx < want - 1) Hold('D');
            else if (vx > want + 1) Hold('A');
            else Hold(0);
            Frame();
        }, [&] {
            if (HasFatalFailure() || game.Global(g::room) != Value(kMatchSetupRoom)) return true;
            const double x = MineVar(v::x).Real(), vx = MineVar(v::phy_speed_x).Real();
            return std::abs(target().Real() - x) < kMatchNear && std::abs(vx) < 0.5;
        });
        Hold(0);
        ASSERT_TRUE(reached) << "never reached x " << target().Real() << ": car at " << MineVar(v::x).Real() << ", "
                             << MineVar(v::y).Real() << " turned " << MineVar(v::phy_rotation).Real() << " state "
                             << MineVar(v::playerstate).Real() << " on the "
                             << (static_cast<bool>(Value(global[g::g_rpc_net_is_server])) ? "host" : "joiner")
                             << ", the platform counting " << Value(o::obj_platform_start[v::count]).Real();
    }

    // Out of the car by the door key, off the body it leaves (the driver stands on its roof) on
    // the side it came from, and back in from there.
    void Righten(int back) {
        Hold(kMatchCarKey);
        const bool out = harness::PeerFramesUntil([this] { Frame(); }, [this] {
            return MineVar(v::playerstate) == Value(0) || game.Global(g::room) != Value(kMatchSetupRoom);
        });
        Hold(0);
        ASSERT_TRUE(out) << "never got out of the car";
        if (game.Global(g::room) != Value(kMatchSetupRoom)) return;
        Hold(back);
        for (int f = 0; f < 20; ++f) Frame();
        Hold(0);
        Board();
    }

    // The match's set, made once in the level room; the props and the hammer are stand-ins: the
    // props get a dynamic box of their own, the hammer the state its own events would give it.
    void MakeTheSet() {
        tsl::Frame frame("test", nullptr, nullptr);
        const double x0 = Value(o::obj_platform_startpos[v::x]).Real();
        const double y0 = Value(o::obj_platform_startpos[v::y]).Real();
        for (const MatchPiece& piece : kMatchSet) {
            Value id = b::instance_create_layer(x0 + piece.dx, y0 + piece.dy, "instances", piece.object);
            if (piece.density > 0) {
                if (!is_undefined(Value(at(id)[v::phy_active])))
                    harness::CallBuiltinOn("physics_remove_fixture", id, {id, 0});
                Value fixture = harness::CallBuiltinOn("physics_fixture_create", -4, {});
                harness::CallBuiltinOn("physics_fixture_set_box_shape", -4, {fixture, piece.halfWidth, piece.halfHeight});
                harness::CallBuiltinOn("physics_fixture_set_density", -4, {fixture, piece.density});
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
        Value wall = b::instance_create_layer(x0 + kMatchWallX, y0 + kMatchWallBottom - kMatchWallHalfHeight, "instances",
                                              o::obj_static_parent);
        Value fixture = harness::CallBuiltinOn("physics_fixture_create", -4, {});
        harness::CallBuiltinOn("physics_fixture_set_box_shape", -4, {fixture, kMatchWallHalfWidth, kMatchWallHalfHeight});
        harness::CallBuiltinOn("physics_fixture_set_density", -4, {fixture, 0});
        harness::CallBuiltinOn("physics_fixture_bind", wall, {fixture, wall});
        harness::CallBuiltinOn("physics_fixture_delete", -4, {fixture});
        made = true;
    }

    // What a player does in this frame: D held in races, the build vote when asked; the host's
    // rotator and hammer changed for the walk at a race's end; the joiner's report of the first
    // walk of the host's that brought the change, as it came.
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
        // overwrote here within a step is followed by another of the host's own. A race ends as its
        // time runs out, or earlier once every player is done (the cars held up by the wall).
        const bool ending = Value(o::obj_control[v::turntime]) <= Value(1) ||
                            Value(o::obj_control[v::playersdone]) >= Value(global[g::playercount]);
        if (server && race && ending) {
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
        if (!server && firstWalk.frame >= 0 && !walkKept) {
            walkKept = true;
            Keep(firstWalk.Report("walk"));
        }
    }

    // Steps to the summary and reads the results once they hold still: finishtime and points of
    // both players, the summary's winner. Each peer ends the match by itself, off its own clock,
    // and an award keeps paying after its game's summary came: the award's second half when its
    // pop-up lands, and the awards the other peer's car won before that peer's race ended, which
    // reach this one later. So the joiner reads once the host has told it its own summary came
    // (the host's awards all on their way), and each reads once no pop-up flies and the points
    // have held for a second.
    std::vector<Value> ToSummary() {
        EXPECT_TRUE(StepUntil([] { return static_cast<bool>(b::instance_exists(o::obj_game_summary)); })) << "no summary";
        const bool server = static_cast<bool>(Value(global[g::g_rpc_net_is_server]));
        if (!server) {
            EXPECT_TRUE(StepUntil([] { return Reported("summary"); })) << "the host never reached the summary";
        }
        Settle();
        if (server) Keep({Value("summary")});
        return Results();
    }
    void Settle() {
        std::vector<Value> last;
        int still = 0;
        EXPECT_TRUE(StepUntil([&] {
            std::vector<Value> now = Results();
            still = now == last && !b::instance_exists(o::obj_actionscore) ? still + 1 : 0;
            last = now;
            return still > 30;
        })) << "the points never held still";
    }
    // The points, the winner and the stored times: each player's finish time and the time he
    // starts the next race with.
    static std::vector<Value> Results() {
        tsl::Frame frame("test", nullptr, nullptr);
        Value summary = b::instance_find(o::obj_game_summary, 0);
        return {Value("results"),
                global[g::finishtime][0],
                global[g::finishtime][1],
                global[g::points][0],
                global[g::points][1],
                b::instance_exists(summary) ? Value(at(summary)[v::win]) : Value(-99),
                global[g::checkpointtime][0],
                global[g::checkpointtime][1]};
    }

    // The turn clock: the joiner reports each second it shows in a build or race phase, with the
    // host's frame of the tick of that second that ran in the frame it began to show it (-1 when
    // none did); the host notes the frame at which it began to show each one, and checks every
    // second the joiner reports but the phase's first (which each peer sets itself as its phase
    // starts) against it: the joiner showed it as the host's tick of it came, the one sent in the
    // frame the host began to show it.
    using Second = std::tuple<int, int, int>;   // round, build (1) or race (0), seconds left
    // The host's frame of the tick that made this peer show `second` in the frame just run: the
    // tick of that second, run in this frame; -1 when the second came otherwise.
    int64_t TickOf(const Second& second) const {
        const bool came = lastTickRanIn == (int64_t)harness::PeerFrameNow() && lastTickSecond == std::get<2>(second);
        return came ? lastTick : -1;
    }
    // Whether the level's turn clock runs: a build or race phase, before the summary.
    static bool TheClockRuns() {
        tsl::Frame frame("test", nullptr, nullptr);
        return global[g::room] == Value(kMatchLevelRoom) && b::instance_exists(o::obj_control) &&
               !b::instance_exists(o::obj_game_summary) && (Control(v::build) || Control(v::race));
    }
    // The turn clock is watched through the first round and the second round's build, each
    // second of them at the game's pace: the second race's clock is the same clock again, and a
    // phase at that pace is ten seconds of the suite's.
    bool ClockWatched() {
        if (!TheClockRuns()) return false;
        tsl::Frame frame("test", nullptr, nullptr);
        const int round = Value(global[g::current_gameround]).Int();
        if (watchedRound < 0) watchedRound = round;
        return round == watchedRound || (round == watchedRound + 1 && Control(v::build));
    }
    void WatchTheClock() {
        if (!ClockWatched()) return;
        tsl::Frame frame("test", nullptr, nullptr);
        const bool build = Control(v::build);
        const Second now{Value(global[g::current_gameround]).Int(), build ? 1 : 0,
                         Value(o::obj_control[v::turntime]).Int()};
        const bool server = static_cast<bool>(Value(global[g::g_rpc_net_is_server]));
        if (now != shown) {
            shown = now;
            if (server) shownAt.emplace(now, (int64_t)harness::PeerFrameNow());
            else Send({Value("clock"), std::get<0>(now), std::get<1>(now), std::get<2>(now), (double)TickOf(now)});
        }
        if (!server) return;
        const auto& reports = harness::PeerReports();
        for (; clockRead < reports.size(); ++clockRead) {
            const std::vector<Value>& r = reports[clockRead];
            if (r.size() < 5 || r[0] != Value("clock")) continue;
            const Second theirs{r[1].Int(), r[2].Int(), r[3].Int()};
            const int first = std::get<1>(theirs) ? Value(global[g::buildtime]).Int() : Value(global[g::racetime]).Int();
            if (std::get<2>(theirs) >= first || std::get<2>(theirs) <= 0) continue;
            ++clockChecked;
            auto seen = shownAt.find(theirs);
            char line[200];
            if (seen == shownAt.end()) {
                snprintf(line, sizeof line, "round %d %s %d s: the joiner showed it before the host did",
                         std::get<0>(theirs), std::get<1>(theirs) ? "build" : "race", std::get<2>(theirs));
                clockFaults.push_back(line);
            } else if (r[4].Real() != (double)seen->second) {
                snprintf(line, sizeof line,
                         "round %d %s %d s: the joiner showed it with the tick of frame %lld (-1: with none of the "
                         "host's), the host from frame %lld",
                         std::get<0>(theirs), std::get<1>(theirs) ? "build" : "race", std::get<2>(theirs),
                         (long long)r[4].Real(), (long long)seen->second);
                clockFaults.push_back(line);
            }
        }
    }

    // What lies loose in the set-up room and comes of the room's own pieces (the snowman, its head
    // and their chunks of snow) in each frame there, and the football in the level room's (PeerViews);
    // the joiner's view of the pieces as it leaves the room goes to the host.
    void WatchTheSetUpRoom() {
        tsl::Frame frame("test", nullptr, nullptr);
        const bool inRoom = global[g::room] == Value(kMatchSetupRoom);
        if (inRoom) {
            pieces.Note(BodiesNow({o::obj_snowman, o::obj_snowman_head, o::obj_snowman_part_big, o::obj_snowman_part_head}));
        } else if (wasInSetUpRoom && !static_cast<bool>(Value(global[g::g_rpc_net_is_server]))) {
            Keep({Value("loose"), pieces.Latest().c_str()});
        }
        wasInSetUpRoom = inRoom;
        if (global[g::room] == Value(kMatchLevelRoom) && b::instance_exists(o::obj_football)) ball.Note(BodiesNow({o::obj_football}));
    }

    // The proxy's part, on the host: the link slowed from the start; at the first race's start a
    // stall, of three seconds and back to a link without delay, or past the session's limit.
    void Link() {
        if (!proxy || linkDone || raceStarts < 1) return;
        if (!stallStart) {
            proxy->Stall(longStall ? std::chrono::milliseconds(600000) : std::chrono::milliseconds(3000));
            stallStart = true;
            stalledAt = std::chrono::steady_clock::now();
            return;
        }
        if (!longStall && std::chrono::steady_clock::now() - stalledAt > std::chrono::seconds(3)) {
            proxy->SetDelay(std::chrono::milliseconds(0));
            linkDone = true;
        }
    }
    // A UDP transport in place of the session's, as the TCP one is put in by the LAN page.
    static void UseUdp() {
        Value adapter = global[g::g_rpc_net_adapter];
        if (is_array(adapter)) CallScriptIndex(adapter[1]);
        global[g::g_rpc_net_adapter] = s::rpc_adapter_udp_create();
    }
    void HostToLevel(const char* mode);
    void CompareWithTheJoiner();

    std::unique_ptr<harness::PeerProcess> joiner;
    std::vector<std::vector<Value>> kept;
    int keptWait = 0;
    bool made = false, holding = false, changing = false;
    int held = 0;
    int races = 0, voteWait = 0, raceStarts = 0;
    std::unique_ptr<harness::SendSpy> walkSent;
    Walk heardRotator, firstWalk;
    bool walkKept = false;
    int64_t lastTick = -1, lastTickRanIn = -1;
    int lastTickSecond = -1;
    int64_t frames = 0;
    Second shown{-1, -1, -1};
    std::map<Second, int64_t> shownAt;
    size_t clockRead = 0;
    int clockChecked = 0;
    int watchedRound = -1;
    std::vector<std::string> clockFaults;
    PeerViews pieces, ball;
    bool wasInSetUpRoom = false;
    std::unique_ptr<harness::LinkProxy> proxy;
    bool longStall = false, stallStart = false, linkDone = false;
    bool paced = false, pacedWhileTheClockRuns = false;
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point stalledAt;
};

// The host's side: hosting (over TCP by the LAN page's button, on a port found free that the
// game's options.ini names; over UDP, which no menu has, by the calls that button makes with a UDP
// transport in place, on port 0), the joiner started with the mode and the port, the party menu's
// set-up and the match into the level.
void LanMatch::HostToLevel(const char* mode) {
    int port = harness::FreeTcpPort();
    const std::string how = mode;
    paced = how == "tcp" || how == "udp" || how == "slow link" || how == "stalled link";
    pacedWhileTheClockRuns = how == "tcp";
    Start("Ann", port);
    if (HasFatalFailure()) return;
    Choose(game, "multiplayer");
    Choose(game, "LAN");
    ASSERT_TRUE(MenuShows(v::mr_lan));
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
    ASSERT_TRUE(StepUntil([] { return harness::SessionPort() > 0 || MenuShows(v::mr_status_fail); }));
    ASSERT_FALSE(MenuShows(v::mr_status_fail)) << "port " << port << " was found free, then taken before the host bound it";
    // Through the proxy the joiner joins the proxy's port, which leads to the host's.
    int joinAt = port;
    if (how == "slow link" || how == "stalled link") {
        proxy = std::make_unique<harness::LinkProxy>(port);
        ASSERT_GT(proxy->Port(), 0) << "the proxy could not listen";
        proxy->SetDelay(std::chrono::milliseconds(150));
        longStall = how == "stalled link";
        joinAt = proxy->Port();
    }
    joiner = std::make_unique<harness::PeerProcess>(
        "lan_match_peer", "LanMatch.DISABLED_Joiner",
        std::vector<std::pair<std::string, std::string>>{{kMatchPeerEnv, mode}, {kMatchPortEnv, std::to_string(joinAt)}});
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
    ToSummary();
    ASSERT_TRUE(StepUntil([] { return Reported("results"); })) << "the joiner never reached the summary";
    // The joiner's awards were all on their way before its results.
    Settle();
    // An award that lands after the summaries reaches both peers, each at its own moment: the
    // joiner sends its results again whenever they change, and the two must come to agree.
    std::vector<Value> mine, theirs;
    StepUntil([&] {
        mine = Results();
        theirs = LatestReport("results");
        theirs.resize(mine.size());
        return theirs == mine;
    });
    EXPECT_EQ(theirs, mine) << "finish times, points, the winner and the times the players start with";
    // What lay loose in the set-up room as the joiner left it, against the host's view after as
    // many frames from its word.
    ASSERT_TRUE(StepUntil([] { return Reported("loose"); }));
    pieces.ExpectSame(Value(Report("loose")[1]).Text(), "the pieces of the set-up room");
    EXPECT_GE(races, 1) << "the host changed the rotator before a walk; the host: " << MatchState();
    // Over UDP the walk's report may have been lost once and come again after the results.
    EXPECT_TRUE(StepUntil([] { return Reported("walk"); })) << "the host: " << MatchState();
    const std::vector<Value> walk = Report("walk");
    ASSERT_EQ(walk.size(), 8u) << "the host's walk never reached the joiner";
    // What the joiner took is what the host sent in that frame, and that walk carried the host's
    // change: the rotator's turn, way, count and alarm, and the hammer's flip.
    const Walk sent = SentIn((int64_t)walk[1].Real());
    ASSERT_GE(sent.frame, 0) << "the host sent no walk in frame " << walk[1].Real();
    EXPECT_EQ(sent.Report("walk"), std::vector<Value>(walk.begin(), walk.begin() + 7)) << "the walk as sent and as taken";
    EXPECT_EQ(std::fmod(sent.rot - 9000, 90), 0);
    EXPECT_EQ(sent.dir, 180);
    EXPECT_EQ(sent.turns, 1);
    EXPECT_NEAR(sent.alarm, 40, 2) << "the alarm within a step or two";
    EXPECT_EQ(sent.flip, -1) << "the hammer's flip";
    // The props rest where the host's calls put them: the football as the joiner last had it,
    // against the host's after as many frames from its word.
    ASSERT_TRUE(StepUntil([] { return Reported("ball"); }));
    ball.ExpectSame(Value(Report("ball")[1]).Text(), "the football");
    EXPECT_EQ(game.Unannounced(), "");
    Keep({Value("done")});
    ASSERT_TRUE(StepUntil([] { return Reported("bye"); }));
    EXPECT_TRUE(joiner->Succeeded()) << "the joiner failed";
}

TEST_F(LanMatch, TwoPeersPlayAMatchToTheSameResults) {
    HostToLevel("tcp");
    if (HasFatalFailure()) return;
    CompareWithTheJoiner();
    EXPECT_GE(clockChecked, 10) << "the joiner's turn clock was heard";
    EXPECT_EQ(clockFaults, std::vector<std::string>{}) << "the turn clock as the host showed it";
}

// 150 ms each way, from the lobby on; at the first race's start a stall of three seconds, then a
// link without delay: the match goes on to the summary with the same results on both.
TEST_F(LanMatch, ThroughASlowLinkThatStallsAMomentTheMatchEndsAlike) {
    HostToLevel("slow link");
    if (HasFatalFailure()) return;
    CompareWithTheJoiner();
    EXPECT_TRUE(linkDone) << "the stall came and went";
    EXPECT_GT(proxy->Carried(0), 0u);
}

// A stall past the session's limit (15 s without a word) at the first race's start: the host says
// the joiner left and plays on alone to the summary, the joiner's failure page says it was
// disconnected; neither waits for ever. The host keeps the game's pace, a frame every 1/30 s at
// most, so the frames to the race's start and the limit's 450 after it fit in a minute of that
// pace, 1,800 frames, and in fewer on a busy machine: more would be a wait past the limit.
TEST_F(LanMatch, ALinkStalledPastTheSessionsLimitEndsTheMatchOnBoth) {
    HostToLevel("stalled link");
    if (HasFatalFailure()) return;
    const int64_t began = frames;
    ASSERT_TRUE(StepUntil([this] { return game.Global(g::playercount) == Value(1); })) << "the joiner never left";
    EXPECT_LE(frames - began, 60 * 30) << "the host's frames until the joiner was dropped";
    paced = false;   // alone, the host needs no pace of the link's to keep
    EXPECT_EQ(game.Get(Net(), v::popup_message), Value("Bo left the game. "));
    // Alone, the host's own frames bring the summary: what is left of the match, however much that
    // is. Where the drop falls the session's limit in seconds decides, so on a busy machine it falls
    // frames earlier, and more of the match is left than the peers' waits allow a game alone. The
    // bound is the whole match's: each round's race and build with a minute and a half for the
    // count-downs, the votes and the pages between them.
    const int alone = Value(game.Global(g::gamerounds)).Int() *
                      (Value(game.Global(g::racetime)).Int() + Value(game.Global(g::buildtime)).Int() + 90) * 30;
    int ran = 0;
    for (; ran < alone && !b::instance_exists(o::obj_game_summary); ++ran) Frame();
    EXPECT_TRUE(static_cast<bool>(b::instance_exists(o::obj_game_summary))) << "no summary after " << ran << " frames alone";
    EXPECT_TRUE(joiner->Succeeded()) << "the joiner failed";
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
    ASSERT_TRUE(StepUntil([] { return Reported("leaving"); })) << "the host: " << MatchState();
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
    paced = mode == "tcp" || mode == "udp" || mode == "slow link" || mode == "stalled link";
    pacedWhileTheClockRuns = mode == "tcp";
    Start("Bo", harness::PeerPort(kMatchPortEnv));
    if (HasFatalFailure()) return;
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
        JoinByTheAddress();
    }
    ASSERT_TRUE(game.StepToRoom(6, 5));
    // The party page, or past it already: on a busy machine the host may set the game up and
    // start it before this game's next frames come.
    ASSERT_TRUE(StepUntil([this] { return MenuShows(v::mr_party) || game.Global(g::room) == Value(kMatchSetupRoom); }));
    // Bo joins once Ann has, who joined as soon as her room was there.
    ASSERT_TRUE(StepUntil([this] { return game.Global(g::playercount) == Value(1); }));
    BoardAndDrive();
    ASSERT_TRUE(StepUntil([this] { return game.Global(g::room) == Value(kMatchLevelRoom); }));
    if (mode == "joiner leaves") {
        ASSERT_TRUE(StepUntil([this] { return raceStarts >= 2; })) << "no second race: " << MatchState();
        for (int f = 0; f < 30; ++f) Frame();
        LetGo();
        const int read = harness::PeerReportsRead();
        Send({Value("leaving")});
        ASSERT_TRUE(StepUntil([read] { return harness::PeerReportsRead() > read; }));
        return;   // the game ends with the test
    }
    if (mode == "host leaves" || mode == "stalled link") {
        kept.clear();   // the host reads none of them, and the link is going
        ASSERT_TRUE(StepUntil([] { return MenuShows(v::mr_status_fail); })) << "no failure page";
        game.Step(1);
        EXPECT_EQ(MenuItems(), (std::vector<std::string>{"header:Disconnected! ", "button:Main menu"}));
        Press(game, kAccept);
        EXPECT_TRUE(game.StepToRoom(1, 120));
        return;
    }
    std::vector<Value> sent = ToSummary();
    Keep(sent);
    // The props rest where the host's calls put them.
    for (int f = 0; f < 60; ++f) Frame();
    Keep({Value("ball"), ball.Latest().c_str()});
    ASSERT_TRUE(StepUntil([&] {
        std::vector<Value> now = Results();
        if (now != sent) Keep(sent = now);
        return Reported("done");
    })) << "the joiner: " << MatchState();
    LetGo();
    const int read = harness::PeerReportsRead();
    Keep({Value("bye")});
    ASSERT_TRUE(StepUntil([read] { return harness::PeerReportsRead() > read; }));
    EXPECT_EQ(game.Unannounced(), "");
}

}  // namespace
}  // namespace session_test
