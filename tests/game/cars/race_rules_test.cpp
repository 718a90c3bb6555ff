// The car's race rules: a keyboard car driven to the finish, the finish's time and hints, the idle
// hint, the party room's start zone with its count, and the bodies that keep both equal on every
// peer.
#include <algorithm>
#include <cstdio>

#include "harness/call_recorder.h"
#include "race_room.h"

namespace cars_test {
namespace {

class RaceRules : public RaceRoom {};

// D held from the start position drives the car over the floor onto the finish: it is timed by
// the race clock, shows the finish sign and makes the winner's figure. The nose lift of the first
// 40 frames and the top speed on the flat are printed for the record.
TEST_F(RaceRules, HeldThrottleDrivesToTheFinish) {
    Value car = Join(0, 400, kFloorTop - 28);
    game.Step(10);
    ASSERT_EQ(Var(car, v::wheelcontact1), Value(1));
    ASSERT_EQ(Var(car, v::wheelcontact2), Value(1));
    double startRot = Real(car, v::phy_rotation);
    game.KeyDown(68);
    double lift = 0, top = 0;
    int frames = 0;
    for (; frames < 300 && global[g::finished][0] != 1; ++frames) {
        game.Step(1);
        for (VarId var : {v::x, v::y, v::phy_rotation, v::phy_speed_x, v::phy_speed_y, v::spd})
            ASSERT_FALSE(std::isnan(Real(car, var))) << "frame " << frames;
        if (frames < 40) lift = std::max(lift, startRot - Real(car, v::phy_rotation));
        if (Var(car, v::wheelcontact1) == 1 && Var(car, v::wheelcontact2) == 1) top = std::max(top, Real(car, v::phy_speed_x));
        EXPECT_EQ(Var(car, v::right), Value(1)) << "frame " << frames;
    }
    game.KeyUp(68);
    ASSERT_EQ(global[g::finished][0], Value(1)) << "not at the finish after 300 frames, at x " << Real(car, v::x);
    EXPECT_NEAR(Value(global[g::temptime][0]).Real(), 83.45, 1e-9);
    EXPECT_EQ(Var(car, v::timeset), Value(1));
    EXPECT_EQ(Var(car, v::info), Value(4));
    EXPECT_EQ(Var(car, v::showinfo), Value(1));
    Value windriver = Var(car, v::windriver);
    ASSERT_TRUE(Exists(windriver));
    EXPECT_EQ(at(windriver)[v::creator], car);
    EXPECT_EQ(b::instance_number(o::obj_windriver), Value(1));
    ASSERT_FALSE(sends->Of(si::__lf_scr_car_overhead_sync_temptime).empty());
    EXPECT_NEAR(sends->Of(si::__lf_scr_car_overhead_sync_temptime).back().args[1].Real(), 83.45, 1e-9);
    // Once finished the car is out of play: its inputs read -1 though D was held.
    game.KeyDown(68);
    game.Step(1);
    game.KeyUp(68);
    EXPECT_EQ(Var(car, v::right), Value(-1));
    EXPECT_EQ(Var(car, v::Y), Value(-1));
    std::printf("[figures] finish after %d frames; top speed on the flat %.2f px/frame (cap 40); nose lift in "
                "the first 40 frames %.2f degrees\n",
                frames, top, lift);
}

// On the finish, one step at a time: what is timed, what is sent, the hints and the camera alarm.
TEST_F(RaceRules, FinishTable) {
    struct Case {
        const char* what;
        double mycheckpoint, checkpointtime, time_check;
        const char* mode;
        int players;
        double turntime, alarm2;
        // Expected after one step.
        double finished, temptime, info, alarm2After, alarm7, sent;
    } cases[] = {
        {"a checkpoint missed", 0, 0, 0, "turns", 1, 60, -1, 0, 7, 1, 60, -1, 0},
        {"missed, hint timer running", 0, 0, 0, "turns", 1, 60, 12, 0, 7, 1, 12, -1, 0},
        {"the clock's time", 1, 0, 0, "turns", 1, 60, -1, 1, 83.45, 4, -1, -1, 1},
        {"after a checkpoint's time", 1, 10, 0, "turns", 1, 60, -1, 1, 93.45, 4, -1, -1, 1},
        {"time already taken", 1, 0, 1, "turns", 1, 60, -1, 1, 7, 4, -1, -1, 1},
        {"all together, two players", 1, 0, 0, "alltogether", 2, 60, -1, 1, 83.45, 4, -1, 120, 1},
        {"all together, alone", 1, 0, 0, "alltogether", 1, 60, -1, 1, 83.45, 4, -1, -1, 1},
        {"all together, turn nearly over", 1, 0, 0, "alltogether", 2, 9, -1, 1, 83.45, 4, -1, -1, 1},
    };
    global[g::checkpointcount] = 1;
    for (const Case& c : cases) {
        Value car = JoinRemote(3, kFinishX, kFloorTop - 28);
        global[g::finished][0] = 0;
        global[g::temptime][0] = 7;
        global[g::mycheckpoint][0] = c.mycheckpoint;
        global[g::checkpointtime][0] = c.checkpointtime;
        global[g::time_check][0] = c.time_check;
        global[g::gamemode] = c.mode;
        global[g::playercount] = c.players;
        o::obj_control[v::turntime] = c.turntime;
        at(car)[v::alarm][2] = c.alarm2;
        at(car)[v::alarm][7] = -1;
        at(car)[v::showinfo] = -1;
        at(car)[v::infotimer] = 30;
        sends->calls.clear();
        Overhead(car);
        EXPECT_EQ(global[g::finished][0], Value(c.finished)) << c.what;
        EXPECT_NEAR(Value(global[g::temptime][0]).Real(), c.temptime, 1e-9) << c.what;
        EXPECT_EQ(Var(car, v::info), Value(c.info)) << c.what;
        EXPECT_EQ(Var(car, v::showinfo), Value(1)) << c.what;
        EXPECT_EQ(Var(car, v::infotimer), Value(0)) << c.what;
        EXPECT_EQ(Value(at(car)[v::alarm][2]), Value(c.alarm2After)) << c.what;
        EXPECT_EQ(Value(at(car)[v::alarm][7]), Value(c.alarm7)) << c.what;
        EXPECT_EQ(sends->Of(si::__lf_scr_car_overhead_sync_temptime).size(), (size_t)c.sent) << c.what;
        EXPECT_EQ(Exists(Var(car, v::windriver)), c.finished == 1) << c.what;
        TSL_WITH(o::obj_windriver) { b::instance_destroy(); }
        b::instance_destroy(car);
    }
}

// A car that stays on the finish keeps being timed and sending its time, shows the sign while it
// fades, and makes one figure; after the sign, alarm 2 is kept running.
TEST_F(RaceRules, StayingOnTheFinish) {
    Value car = JoinRemote(3, kFinishX, kFloorTop - 28);
    Overhead(car);
    Value figure = Var(car, v::windriver);
    o::obj_control[v::secs] = 24;
    at(car)[v::showinfo] = -1;
    Overhead(car, 3);
    EXPECT_NEAR(Value(global[g::temptime][0]).Real(), 84.45, 1e-9);
    EXPECT_EQ(sends->Of(si::__lf_scr_car_overhead_sync_temptime).size(), 4u);
    EXPECT_EQ(Var(car, v::windriver), figure);
    EXPECT_EQ(b::instance_number(o::obj_windriver), Value(1));
    EXPECT_EQ(Var(car, v::showinfo), Value(1));
    // Faded out and driven off: the box is left to alarm 2, which is started when it is not
    // running. (An idle finished car would have it started by the idle hint first.)
    at(car)[v::right] = 1;
    at(car)[v::actiondrawalpha] = 0;
    at(car)[v::alarm][2] = -1;
    at(car)[v::x] = 1000;
    Overhead(car);
    EXPECT_EQ(Value(at(car)[v::alarm][2]), Value(60));
}

// The achievement is granted on the first finish when Steam runs, and not again once held.
TEST_F(RaceRules, MadeItAchievement) {
    struct Case {
        double initialised, held;
        size_t sets;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 0}};
    for (const Case& c : cases) {
        double initialised = c.initialised, held = c.held;
        CallRecorder spy({"steam_initialised", "steam_get_achievement", "steam_set_achievement"},
                         {{"steam_initialised", [=](const std::vector<Value>&) { return Value(initialised); }},
                          {"steam_get_achievement", [=](const std::vector<Value>&) { return Value(held); }},
                          {"steam_set_achievement", [](const std::vector<Value>&) { return Value(0); }}});
        Value car = JoinRemote(3, kFinishX, kFloorTop - 28);
        global[g::finished][0] = 0;
        Overhead(car);
        std::vector<RecordedCall> sets = spy.Of("steam_set_achievement");
        ASSERT_EQ(sets.size(), c.sets) << c.initialised << " " << c.held;
        if (!sets.empty()) {
            EXPECT_EQ(sets[0].args[0], Value("MADE_IT"));
        }
        b::instance_destroy(car);
    }
}

// Idling: the hint count, the box shown after four seconds with an encouragement at the start
// position and nothing elsewhere, kept hidden in a party room while counted at the start, and
// hidden again by any input.
TEST_F(RaceRules, IdleHintTable) {
    struct Case {
        const char* what;
        double x;
        double right, left, A, endturn;
        bool party;
        double hitstart, timer;
        // Expected after one step.
        double showinfo, timerAfter, alarm2;
        bool encouraged;
    } cases[] = {
        {"counting", 2000, 0, 0, 0, -1, false, 0, 50, -1, 51, -1, false},
        {"four seconds at the start", 400, 0, 0, 0, -1, false, 0, 119, 1, 120, 90, true},
        {"four seconds elsewhere", 2000, 0, 0, 0, -1, false, 0, 119, 1, 120, 90, false},
        {"out of play counts as idle", 2000, -1, -1, -1, -1, false, 0, 119, 1, 120, 90, false},
        {"party room, counted at the start", 400, 0, 0, 0, -1, true, 1, 119, -1, 120, -1, true},
        {"party room, not counted", 400, 0, 0, 0, -1, true, 0, 119, 1, 120, 90, true},
        {"steering", 2000, 1, 0, 0, -1, false, 0, 119, -1, 0, -1, false},
        {"jumping", 2000, 0, 0, 1, -1, false, 0, 119, -1, 0, -1, false},
        {"turn ended", 2000, 0, 0, 0, 1, false, 0, 119, -1, 0, -1, false},
    };
    for (const Case& c : cases) {
        global[g::partysetup_room][0] = c.party ? 7 : -1;
        Value car = Join(3, c.x, kFloorTop - 28);
        auto self = at(car);
        self[v::is_remote] = 1;
        self[v::right] = c.right;
        self[v::left] = c.left;
        self[v::A] = c.A;
        self[v::endturn] = c.endturn;
        self[v::hitstart] = c.hitstart;
        self[v::showinfo] = -1;
        self[v::info] = -4;
        self[v::infotimer] = c.timer;
        self[v::alarm][2] = -1;
        // No start platform here: the hitstart the case gives stays as it is.
        Overhead(car);
        EXPECT_EQ(Var(car, v::showinfo), Value(c.showinfo)) << c.what;
        EXPECT_EQ(Var(car, v::infotimer), Value(c.timerAfter)) << c.what;
        EXPECT_EQ(Value(at(car)[v::alarm][2]), Value(c.alarm2)) << c.what;
        double info = Real(car, v::info);
        if (c.timerAfter >= 120) {
            if (c.encouraged) EXPECT_TRUE(info == 5 || info == 6 || info == 7) << c.what << ": " << info;
            else EXPECT_EQ(info, 0) << c.what;
        } else {
            EXPECT_EQ(info, -4) << c.what;
        }
        // Out of the party room first: a car going there is brought back at its start.
        global[g::partysetup_room][0] = -1;
        b::instance_destroy(car);
    }
}

// Idling on: when alarm 2 hides the hint, the same frame shows it again with a new pick; the picks
// follow the seed.
TEST_F(RaceRules, IdleHintComesBackWithNewPicks) {
    Value car = JoinRemote(3, 400, kFloorTop - 28);
    at(car)[v::showinfo] = -1;
    at(car)[v::infotimer] = 119;
    at(car)[v::alarm][2] = -1;
    std::vector<double> picks;
    for (int round = 0; round < 4; ++round) {
        Overhead(car);
        ASSERT_EQ(Var(car, v::showinfo), Value(1));
        ASSERT_EQ(Value(at(car)[v::alarm][2]), Value(90));
        picks.push_back(Real(car, v::info));
        // The alarm-2 event, as the frame runs it before the step.
        TSL_WITH(car) { b::event_perform(k::ev_alarm, 2); }
        at(car)[v::alarm][2] = -1;
        ASSERT_EQ(Var(car, v::showinfo), Value(-1));
    }
    EXPECT_EQ(Var(car, v::infotimer), Value(123));
    for (double p : picks) EXPECT_TRUE(p == 5 || p == 6 || p == 7) << p;
    // The same seed gives the same picks.
    static std::vector<double> first;
    if (first.empty()) first = picks;
    EXPECT_EQ(picks, first);
}

// Online the idle hint is the owner's: the peer that plays the car picks it and sends what its box
// shows; another peer's copy, which reads none of the player's input, picks nothing of its own and
// shows what the owner sent (a stranger's word changes nothing).
TEST_F(RaceRules, OnlineTheIdleHintIsTheOwners) {
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_is_server] = 0;
    global[g::g_rpc_net_local_uid] = 2;
    global[g::playercount] = 1;
    Value car = JoinRemote(3, 400, kFloorTop - 28);
    auto idle = [&] {
        at(car)[v::showinfo] = -1;
        at(car)[v::info] = -4;
        at(car)[v::infotimer] = 119;
        at(car)[v::alarm][2] = -1;
        sends->calls.clear();
        Overhead(car);
    };

    global[g::playeruid][0] = 2;
    idle();
    ASSERT_EQ(Var(car, v::showinfo), Value(1)) << "this peer's car";
    ASSERT_EQ(sends->Of(si::__lf_scr_car_overhead_idle_hint).size(), 1u);
    const SentCall shown = sends->Of(si::__lf_scr_car_overhead_idle_hint)[0];
    EXPECT_EQ(shown.args[1], Value(1));
    EXPECT_EQ(shown.args[2], Var(car, v::info));
    at(car)[v::right] = 1;
    sends->calls.clear();
    Overhead(car);
    EXPECT_EQ(Var(car, v::showinfo), Value(-1)) << "driven on";
    ASSERT_EQ(sends->Of(si::__lf_scr_car_overhead_idle_hint).size(), 1u);
    EXPECT_EQ(sends->Of(si::__lf_scr_car_overhead_idle_hint)[0].args[1], Value(-1));
    at(car)[v::right] = 0;

    global[g::playeruid][0] = 1;
    idle();
    EXPECT_EQ(Var(car, v::showinfo), Value(-1)) << "the other peer's car";
    EXPECT_EQ(Var(car, v::infotimer), Value(119));
    EXPECT_TRUE(sends->Of(si::__lf_scr_car_overhead_idle_hint).empty());
    global[g::g_rpc_sender] = 3;
    s::__lf_scr_car_overhead_idle_hint(0, 1, 6);
    EXPECT_EQ(Var(car, v::showinfo), Value(-1)) << "a stranger's hint";
    global[g::g_rpc_sender] = 1;
    s::__lf_scr_car_overhead_idle_hint(0, 1, 6);
    EXPECT_EQ(Var(car, v::showinfo), Value(1));
    EXPECT_EQ(Var(car, v::info), Value(6));
    EXPECT_EQ(Value(at(car)[v::alarm][2]), Value(90)) << "hidden again by alarm 2, as on the owner's peer";
    s::__lf_scr_car_overhead_idle_hint(0, -1, 6);
    EXPECT_EQ(Var(car, v::showinfo), Value(-1));
    global[g::g_rpc_net_is_active] = 0;
    global[g::g_rpc_net_is_server] = 1;
    global[g::g_rpc_net_local_uid] = 1;
}

// A copy on the ground keeps the owner's idle hint as long as the owner shows it: the give-up
// alarm the copy's own car rules arm on every step with the wheels down (two seconds) must not take
// it down a second early, and the owner's next pick, sent as its three seconds run out, starts the
// time again. The copy's alarm is seen at every arming phase the two peers' clocks can have.
TEST_F(RaceRules, OnlineACopyOnTheGroundShowsTheOwnersIdleHintForItsWholeTime) {
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_is_server] = 0;
    global[g::g_rpc_net_local_uid] = 2;
    global[g::playercount] = 1;
    Value car = JoinRemote(3, 400, kFloorTop - 28);
    global[g::playeruid][0] = 1;
    // The owner's hint, as its call arrives between two frames.
    auto owners = [&](int hint) {
        global[g::g_rpc_sender] = 1;
        s::__lf_scr_car_overhead_idle_hint(0, 1, hint);
    };
    game.Step(10);
    ASSERT_EQ(Var(car, v::wheelcontact1), Value(1));
    const int hintFrames = Value(global[g::room_speed]).Int() * 3;
    for (int phase : {1, 20, 45, 59}) {
        at(car)[v::alarm][2] = phase;
        owners(6);
        int shown = 0;
        for (int k = 0; k < hintFrames - 1; ++k) {
            game.Step(1);
            if (Var(car, v::showinfo) == Value(1)) ++shown;
        }
        EXPECT_EQ(shown, hintFrames - 1) << "the copy's alarm 2 stood at " << phase << " when the hint came";
        EXPECT_EQ(Var(car, v::info), Value(6));
        // The owner's next pick comes as its time runs out; without one the copy's hint goes.
        owners(5);
        game.Step(hintFrames - 1);
        EXPECT_EQ(Var(car, v::showinfo), Value(1)) << "the next pick starts the time again";
        game.Step(2);
        EXPECT_EQ(Var(car, v::showinfo), Value(-1)) << "three seconds after the last pick";
    }
    global[g::g_rpc_net_is_active] = 0;
    global[g::g_rpc_net_is_server] = 1;
    global[g::g_rpc_net_local_uid] = 1;
}

// Alarm 4 is kept running while the car's points are drawn.
TEST_F(RaceRules, PointsAlarm) {
    Value car = JoinRemote(3, 2000, kFloorTop - 28);
    for (double drawpoints : {1.0, 0.0}) {
        at(car)[v::drawpoints] = drawpoints;
        at(car)[v::alarm][4] = -1;
        Overhead(car);
        EXPECT_EQ(Value(at(car)[v::alarm][4]), Value(drawpoints == 1 ? 30 : -1));
    }
    at(car)[v::drawpoints] = 1;
    at(car)[v::alarm][4] = 7;
    Overhead(car);
    EXPECT_EQ(Value(at(car)[v::alarm][4]), Value(7));
}

class StartZone : public RaceRoom {
protected:
    void SetUp() override {
        RaceRoom::SetUp();
        if (HasFatalFailure()) return;
        global[g::partysetup_room][0] = 7;
        platform = Make(o::obj_platform_start, 1500, kPlatformY);
        at(platform)[v::count] = 0;
        car = JoinRemote(3, 700, kFloorTop - 28);
        for (VarId var : {v::right, v::left, v::A}) at(car)[var] = 0;
    }
    void MoveTo(double x) {
        at(car)[v::x] = x;
        Overhead(car);
    }
    Value platform = -4, car = -4;
};

// Into the zone counts the car once, out takes it off, in again counts it again; every start
// platform counts, the first one's zone decides.
TEST_F(StartZone, DrivingInAndOut) {
    Value second = Make(o::obj_platform_start, 3000, kPlatformY);
    at(second)[v::count] = 5;
    struct Step {
        double x;
        double hitstart, count, second;
    } steps[] = {
        {700, 0, 0, 5},    // away
        {1500, 1, 1, 6},   // in
        {1750, 1, 1, 6},   // staying in, near the zone's edge
        {2000, 0, 0, 5},   // out
        {1300, 1, 1, 6},   // in again
        {3000, 0, 0, 5},   // at the second platform: its zone does not count
    };
    for (const Step& s : steps) {
        MoveTo(s.x);
        EXPECT_EQ(Var(car, v::hitstart), Value(s.hitstart)) << s.x;
        EXPECT_EQ(Var(platform, v::count), Value(s.count)) << s.x;
        EXPECT_EQ(Var(second, v::count), Value(s.second)) << s.x;
    }
    EXPECT_EQ(sends->Of(si::__lf_scr_car_overhead_).size(), 2u);
    EXPECT_EQ(sends->Of(si::__lf_scr_car_overhead_1).size(), 2u);
}

// Outside a party room, or with no start platform, nothing is sent wherever the car is.
TEST_F(StartZone, NothingSentOutsideAPartyRoom) {
    global[g::partysetup_room][0] = -1;
    MoveTo(1500);
    b::instance_destroy(platform);
    global[g::partysetup_room][0] = 7;
    MoveTo(1500);
    EXPECT_TRUE(sends->Of(si::__lf_scr_car_overhead_).empty());
    EXPECT_EQ(Var(car, v::hitstart), Value(0));
    // A count-in that still arrives sets the flag and counts nowhere.
    s::__lf_scr_car_overhead_(0);
    EXPECT_EQ(Var(car, v::hitstart), Value(1));
}

// Repeated calls count once; online, only the owner's calls count, on the owner's own run too.
TEST_F(StartZone, OwnerAndRepeats) {
    struct Case {
        const char* what;
        bool online;
        double sender;
        int body;
        double hitstart, count;
    } cases[] = {
        {"count in", false, 0, si::__lf_scr_car_overhead_, 1, 1},
        {"count in again", false, 0, si::__lf_scr_car_overhead_, 1, 1},
        {"count out", false, 0, si::__lf_scr_car_overhead_1, 0, 0},
        {"count out again", false, 0, si::__lf_scr_car_overhead_1, 0, 0},
        {"online, from a stranger", true, 20, si::__lf_scr_car_overhead_, 0, 0},
        {"online, from the owner", true, 10, si::__lf_scr_car_overhead_, 1, 1},
        {"online, out from a stranger", true, 20, si::__lf_scr_car_overhead_1, 1, 1},
    };
    for (const Case& c : cases) {
        global[g::g_rpc_net_is_active] = c.online ? 1 : 0;
        global[g::g_rpc_net_local_uid] = 10;
        global[g::playeruid][0] = 10;
        global[g::g_rpc_sender] = c.sender;
        CallScriptIndex(c.body, 0);
        EXPECT_EQ(Var(car, v::hitstart), Value(c.hitstart)) << c.what;
        EXPECT_EQ(Var(platform, v::count), Value(c.count)) << c.what;
    }
    global[g::g_rpc_net_is_active] = 0;
}

// The finish time body: the owner's time replaces each peer's own; a stranger's, or one for a
// player without an instance here, is not stored.
TEST_F(StartZone, FinishTimeFromTheOwnerOnly) {
    global[g::g_rpc_net_local_uid] = 10;
    global[g::playeruid][0] = 10;
    global[g::playeruid][1] = 10;
    global[g::temptime][0] = 80;
    global[g::temptime][1] = 80;
    struct Case {
        bool online;
        double sender, player, time, expected0, expected1;
    } cases[] = {
        {false, 0, 0, 83.45, 83.45, 80},
        {true, 20, 0, 90, 83.45, 80},
        {true, 10, 0, 91, 91, 80},
        {true, 10, 1, 92, 91, 80},   // player 1 has no car here
    };
    for (const Case& c : cases) {
        global[g::g_rpc_net_is_active] = c.online ? 1 : 0;
        global[g::g_rpc_sender] = c.sender;
        s::__lf_scr_car_overhead_sync_temptime(c.player, c.time);
        EXPECT_EQ(global[g::temptime][0], Value(c.expected0)) << c.sender << " " << c.time;
        EXPECT_EQ(global[g::temptime][1], Value(c.expected1)) << c.sender << " " << c.time;
    }
    global[g::g_rpc_net_is_active] = 0;
}

// Any peer may send anything: a call of the wrong shape changes nothing and says so once.
TEST_F(StartZone, MisfitCallsAreDroppedWithOneWarning) {
    global[g::temptime][0] = 80;
    const Value info = Var(car, v::info);
    struct Case {
        const char* what;
        int body;
        std::vector<Value> args;
    } cases[] = {
        {"no player", si::__lf_scr_car_overhead_, {}},
        {"text for the player", si::__lf_scr_car_overhead_, {"0"}},
        {"player 4", si::__lf_scr_car_overhead_, {4}},
        {"player 0.5", si::__lf_scr_car_overhead_1, {0.5}},
        {"an extra argument", si::__lf_scr_car_overhead_, {0, 1}},
        {"no time", si::__lf_scr_car_overhead_sync_temptime, {0}},
        {"endless time", si::__lf_scr_car_overhead_sync_temptime, {0, HUGE_VAL}},
        {"no number for a time", si::__lf_scr_car_overhead_sync_temptime, {0, std::nan("")}},
        {"an array for a time", si::__lf_scr_car_overhead_sync_temptime, {0, Value::Array(1)}},
        {"negative player", si::__lf_scr_car_overhead_sync_temptime, {-1, 5}},
        {"a hint of no kind", si::__lf_scr_car_overhead_idle_hint, {0, 1, 2}},
        {"a shown flag of 2", si::__lf_scr_car_overhead_idle_hint, {0, 2, 5}},
        {"no hint", si::__lf_scr_car_overhead_idle_hint, {0, 1}},
        {"a hint for player 4", si::__lf_scr_car_overhead_idle_hint, {4, 1, 5}},
    };
    for (const Case& c : cases) {
        std::string console = Console([&] {
            switch (c.args.size()) {
                case 0: CallScriptIndex(c.body); break;
                case 1: CallScriptIndex(c.body, c.args[0]); break;
                case 2: CallScriptIndex(c.body, c.args[0], c.args[1]); break;
                default: CallScriptIndex(c.body, c.args[0], c.args[1], c.args[2]); break;
            }
        });
        EXPECT_EQ(Count(console, "[RPC:Warn] "), 1) << c.what << ": " << console;
        EXPECT_EQ(Var(car, v::hitstart), Value(0)) << c.what;
        EXPECT_EQ(Var(platform, v::count), Value(0)) << c.what;
        EXPECT_EQ(global[g::temptime][0], Value(80)) << c.what;
        EXPECT_EQ(Var(car, v::info), info) << c.what;
    }
}

// Online, a car's times are its owner's: the peer that drives it reads them off its race clock and
// sends them; every other peer's copy of the car passes the checkpoint and reaches the finish
// later, and takes the owner's times instead of reading its own clock or sending anything. The
// owner's checkpoint time and finish time here (41.5 and 90) are not this clock's (1:23.45).
TEST_F(RaceRules, OnlineACarsTimesAreItsOwners) {
    struct Case {
        const char* what;
        double owner;                           // uid of the peer that drives player 0
        double atCheckpoint, atFinish;          // temptime after the checkpoint, after three finish steps
        size_t sentAtCheckpoint, sentAtFinish;  // times this peer sent
    } cases[] = {
        {"this peer's car", 2, 83.45, 83.45, 1, 3},
        {"the other peer's car", 1, 41.5, 90, 0, 0},
    };
    global[g::checkpointcount] = 1;
    global[g::playercount] = 1;
    global[g::gamemode] = "turns";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value car = JoinRemote(3, 1500, kFloorTop - 28);
        Value checkpoint = Make(o::obj_checkpoint_1, 1500, kPlatformY);
        at(checkpoint)[v::position] = 1;
        global[g::g_rpc_net_is_active] = 1;
        global[g::g_rpc_net_is_server] = 0;
        global[g::g_rpc_net_local_uid] = 2;
        global[g::playeruid][0] = c.owner;
        at(car)[v::is_remote] = c.owner != 2;
        global[g::finished][0] = 0;
        global[g::mycheckpoint][0] = 0;
        global[g::checkpointtime][0] = 0;
        global[g::time_check][0] = 0;
        global[g::temptime][0] = 0;
        sends->calls.clear();
        // The owner's checkpoint time comes before this peer's copy gets there.
        global[g::g_rpc_sender] = 1;
        s::__lf_scr_car_overhead_sync_temptime(0, 41.5);
        if (c.owner == 2) global[g::temptime][0] = 0;
        TSL_WITH(car) { s::scr_checkpoint(checkpoint); }
        EXPECT_EQ(global[g::mycheckpoint][0], Value(1)) << "every copy passes the checkpoint";
        EXPECT_NEAR(Value(global[g::temptime][0]).Real(), c.atCheckpoint, 1e-9) << "at the checkpoint";
        EXPECT_EQ(sends->Of(si::__lf_scr_car_overhead_sync_temptime).size(), c.sentAtCheckpoint) << "at the checkpoint";

        // The owner's finish time, then this copy on the finish for three steps.
        sends->calls.clear();
        s::__lf_scr_car_overhead_sync_temptime(0, 90);
        if (c.owner == 2) global[g::temptime][0] = 0;
        at(car)[v::x] = kFinishX;
        Overhead(car, 3);
        EXPECT_EQ(global[g::finished][0], Value(1));
        EXPECT_NEAR(Value(global[g::temptime][0]).Real(), c.atFinish, 1e-9) << "on the finish";
        EXPECT_EQ(sends->Of(si::__lf_scr_car_overhead_sync_temptime).size(), c.sentAtFinish) << "on the finish";
        for (const SentCall& sent : sends->Of(si::__lf_scr_car_overhead_sync_temptime))
            EXPECT_NEAR(sent.args[1].Real(), 83.45, 1e-9) << "the owner sends its own clock's time";
        global[g::g_rpc_net_is_active] = 0;
        global[g::g_rpc_net_is_server] = 1;
        global[g::g_rpc_net_local_uid] = 1;
        TSL_WITH(o::obj_windriver) { b::instance_destroy(); }
        b::instance_destroy(car);
        b::instance_destroy(checkpoint);
    }
}

// The checkpoint pointer comes back at the car while racing in the game room, not while building
// nor in another room.
TEST_F(RaceRules, CheckpointPointerComesBack) {
    Value car = JoinRemote(3, 2000, kFloorTop - 28);
    struct Case {
        double checkpointer, gameroom, build;
        bool made;
    } cases[] = {{1, 7, 0, true}, {1, 7, 1, false}, {1, 8, 0, false}, {0, 7, 0, false}};
    for (const Case& c : cases) {
        TSL_WITH(o::obj_pointer_cp) { b::instance_destroy(); }
        global[g::checkpointer] = c.checkpointer;
        global[g::gameroom] = c.gameroom;
        o::obj_control[v::build] = c.build;
        Overhead(car);
        Value pointer = Var(car, v::c_pointer);
        EXPECT_EQ(Exists(pointer), c.made) << c.checkpointer << c.gameroom << c.build;
        if (c.made) {
            EXPECT_EQ(at(pointer)[v::creator], car);
            EXPECT_EQ(at(pointer)[v::x], Var(car, v::x));
        }
    }
}

}  // namespace
}  // namespace cars_test
