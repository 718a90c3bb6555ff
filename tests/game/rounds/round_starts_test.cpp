// The phase starts of the party modes: the build round (helicopters, the round's reset, the
// crates it drops, the summary after the last round) and the turn-based race turn (the host's
// pick of the racer, the turn's set-up on every peer, the shopping bag, the server's guard).
#include <algorithm>
#include <cmath>

#include "turn_room.h"

namespace rounds_test {
namespace {

using players_test::SentCall;

constexpr int kBuildSound = 133;

class RoundStarts : public TurnRoom {
protected:
    void SetUp() override {
        TurnRoom::SetUp();
        if (HasFatalFailure()) return;
        Course(2);
        global[g::startinitialized] = 1;
        global[g::buildtime] = 45;
        global[g::racetime] = 20;
        global[g::extracrates] = 3;
    }
    static void BuildStart() {
        AsControl([] { s::scr_ffa_start_buildround(); });
    }
    static int Number(ObjectId object) { return Value(b::instance_number(object)).Int(); }
};

TEST_F(RoundStarts, ABuildRoundGivesEveryPlayerAHelicopter) {
    // Slot 2 has no device: it keeps what it had.
    global[g::player][2] = 12345;
    global[g::death] = Value::Array(1, 1, 1, 1);
    Value oldCar = Player(0);
    at(Control())[v::raceturn] = 2;
    at(Control())[v::vote][1] = 1;
    at(Control())[v::buildvote] = 1;
    at(Control())[v::turntime] = 0;
    global[g::ready] = 2;
    // A shop placement still pending from before is called off.
    Value spawner = b::instance_create_layer(1000, 500, "instances", o::obj_shop_spawner);
    at(spawner)[v::alarm][0] = 50;
    // The race ended under a count-down still running and its "GO!!" still shown.
    at(Control())[v::startposoff] = Value::Array(0, 0, 0, 0);
    b::instance_create_layer(0, 0, "instances", o::obj_togethermode_readytimer);
    at(Control())[v::drawgo] = 1;
    at(Control())[v::alarm][11] = 40;
    game.WaitForAudioGroups();
    Watch({"audio_play_sound"});
    BuildStart();
    EXPECT_EQ(Number(o::obj_togethermode_readytimer), 0) << "no count-down over the build round";
    EXPECT_EQ(C(v::drawgo), Value(0));
    EXPECT_EQ(Value(at(Control())[v::alarm][11]), Value(-1));
    EXPECT_EQ(Value(at(spawner)[v::alarm][0]), Value(-1));
    EXPECT_EQ(global[g::current_gameround], Value(1));
    EXPECT_EQ(C(v::build), Value(1));
    EXPECT_EQ(C(v::race), Value(0));
    EXPECT_EQ(C(v::buildstart), Value(1));
    EXPECT_EQ(C(v::turntime), Value(45));
    EXPECT_EQ(C(v::raceturn), Value(0));
    EXPECT_EQ(C(v::buildvote), Value(0));
    EXPECT_EQ(C(v::vote)[1], Value(0));
    EXPECT_EQ(global[g::ready], Value(0));
    EXPECT_EQ(C(v::i), Value(4));
    EXPECT_FALSE(Exists(oldCar));
    for (int i = 0; i < 2; ++i) {
        Value copter = Player(i);
        ASSERT_TRUE(Exists(copter)) << i;
        EXPECT_EQ(at(copter)[v::playerstate], Value(2)) << i;
        EXPECT_EQ(at(copter)[v::playernr], Value(i)) << i;
        EXPECT_EQ(at(copter)[v::iamready], Value(0)) << i;
        EXPECT_EQ(at(copter)[v::x], C(v::cstartx)[i]) << i;
        EXPECT_EQ(at(copter)[v::y], C(v::cstarty)[i]) << i;
        EXPECT_EQ(global[g::death][i], Value(0)) << i;
    }
    EXPECT_EQ(global[g::player][2], Value(12345));
    EXPECT_EQ(global[g::death][2], Value(1));
    ASSERT_EQ(Calls("audio_play_sound").size(), 1u);
    EXPECT_EQ(Calls("audio_play_sound")[0].Arg(0), kBuildSound);
}

// The build round's crates: one per player and the extra ones, numbered by their drop.
TEST_F(RoundStarts, ABuildRoundDropsItsCrates) {
    BuildStart();
    Run(k::ev_alarm, 5);   // the drop the build-start banner times
    std::vector<double> numbers;
    TSL_WITH(o::obj_crate) { numbers.push_back(Value(target::self[v::index]).Real()); }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(global[g::cratecount], Value(5));
}

// After the last round the build start shows the summary instead, at the view's centre.
TEST_F(RoundStarts, AfterTheLastRoundTheSummary) {
    global[g::current_gameround] = 3;
    Value car = Player(0);
    // The match room's view, as the controller's drawing makes it.
    Value camera = b::camera_create_view(0, 0, 3840, 2160, 0, -1, -1, -1, 0, 0);
    global[g::view_camera][0] = camera;
    b::camera_set_view_pos(camera, 100, 50);
    BuildStart();
    EXPECT_EQ(b::camera_get_view_width(camera), Value(1920));
    EXPECT_EQ(b::camera_get_view_height(camera), Value(1080));
    ASSERT_EQ(Number(o::obj_game_summary), 1);
    Value summary = b::instance_find(o::obj_game_summary, 0);
    EXPECT_EQ(Value(at(summary)[v::x]), Value(100 + 960));
    EXPECT_EQ(Value(at(summary)[v::y]), Value(50 + 540));
    EXPECT_EQ(global[g::pause], Value(1));
    EXPECT_EQ(global[g::current_gameround], Value(3));
    EXPECT_TRUE(Exists(car));
    EXPECT_EQ(C(v::build), Value(0));
    // A match that ended otherwise starts nothing either.
    b::instance_destroy(o::obj_game_summary);
    global[g::current_gameround] = 1;
    global[g::gameend] = 1;
    BuildStart();
    EXPECT_EQ(global[g::current_gameround], Value(1));
    EXPECT_EQ(Number(o::obj_game_summary), 0);
    EXPECT_TRUE(Exists(car));
}

// The lowest player still due a turn races; each start counts the turn.
TEST_F(RoundStarts, TheHostPicksTheRacersInOrder) {
    Join(2, 500, 900);
    Join(3, 600, 900);
    global[g::current_gameround] = 2;
    global[g::playerround] = Value::Array(2, 3, 2, 2);
    auto rounds = [] {
        std::vector<double> out;
        for (int i = 0; i < 4; ++i) out.push_back(Value(global[g::playerround][i]).Real());
        return out;
    };
    global[g::startx][0] = 640;
    global[g::starty][0] = 928;
    StartTurn();
    EXPECT_EQ(C(v::ffa_pl), Value(0));
    EXPECT_EQ(rounds(), (std::vector<double>{3, 3, 2, 2}));
    // The start goes to every peer with the racer's start point.
    std::vector<SentCall> starts = sends->Of(si::__lf_scr_ffa_start_raceround_2);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].args.size(), 3u);
    EXPECT_EQ(starts[0].args[0], Value(0));
    EXPECT_EQ(starts[0].args[1], Value(640));
    EXPECT_EQ(starts[0].args[2], Value(928));
    StartTurn();
    EXPECT_EQ(C(v::ffa_pl), Value(2));
    EXPECT_EQ(C(v::raceturn), Value(2));
    EXPECT_EQ(rounds(), (std::vector<double>{3, 3, 3, 2}));
    // Only the racer is on the track.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Value(b::instance_exists(Player(i))), Value(i == 2)) << i;
}

TEST_F(RoundStarts, ARaceTurnStartsHeld) {
    global[g::startx][1] = 1700;
    global[g::starty][1] = 900;
    global[g::dummydir][1] = -1;
    global[g::playerround] = Value::Array(1, 0, 0, 0);
    b::instance_create_layer(100, 100, "foreground", o::obj_crate);
    b::instance_create_layer(200, 100, "foreground", o::obj_toolbox);
    at(Control())[v::mm] = b::instance_create_layer(300, 100, "instances", o::obj_crate);
    at(Control())[v::build] = 1;
    at(Control())[v::timeset] = 1;
    global[g::timing] = 1;
    global[g::passedtime] = 500;
    global[g::ready] = 2;
    StartTurn();
    EXPECT_EQ(C(v::ffa_pl), Value(1));
    Value car = Player(1);
    ASSERT_TRUE(Exists(car));
    EXPECT_EQ(at(car)[v::playerstate], Value(1));
    EXPECT_EQ(at(car)[v::x], Value(1700));
    EXPECT_EQ(at(car)[v::y], Value(900));
    EXPECT_EQ(at(car)[v::flipx], Value(1));
    EXPECT_EQ(at(points[1])[v::curplayer], Value(1));
    EXPECT_EQ(C(v::race), Value(1));
    EXPECT_EQ(C(v::build), Value(0));
    EXPECT_EQ(C(v::timeset), Value(0));
    EXPECT_EQ(C(v::turntime), Value(20));
    EXPECT_EQ(Alarm(2), Value(30));
    EXPECT_EQ(C(v::mm), Value(-4));
    EXPECT_EQ(global[g::racestart][1], Value(1));
    EXPECT_EQ(global[g::pause], Value(1));
    EXPECT_EQ(global[g::timing], Value(0));
    EXPECT_EQ(global[g::passedtime], Value(0));
    EXPECT_EQ(global[g::ready], Value(0));
    EXPECT_EQ(Number(o::obj_crate) + Number(o::obj_toolbox), 0);
}

// Offline, a slot whose device is gone keeps its avatar, and a racer who still has one keeps it.
TEST_F(RoundStarts, AnAbsentDeviceKeepsItsSlot) {
    Value car = Player(1);
    global[g::playerpad][1] = kNoDevice;
    global[g::playerround] = Value::Array(1, 0, 0, 0);
    StartTurn();
    EXPECT_EQ(C(v::ffa_pl), Value(1));
    EXPECT_EQ(Player(1), car);
    EXPECT_TRUE(Exists(car));
    EXPECT_FALSE(Exists(Player(0)));
    EXPECT_EQ(global[g::racestart][1], Value(1));
}

// A player in the shop at the turn's start leaves a shopping bag above him; offline the same start
// clears it again.
TEST_F(RoundStarts, AShopperLeavesABag) {
    at(Player(1))[v::shop] = 1;
    at(Player(1))[v::x] = 2000;
    at(Player(1))[v::y] = 800;
    Watch({"instance_create_layer"});
    StartTurn();
    bool bag = false;
    for (const RecordedCall& c : Calls("instance_create_layer"))
        if (c.Arg(3) == o::obj_shoppingbag.index) bag = c.Arg(0) == 2000 && c.Arg(1) == 704;
    EXPECT_TRUE(bag);
    EXPECT_EQ(Number(o::obj_shoppingbag), 0);
}

// Nobody is due a turn: the round is over as after its last turn.
TEST_F(RoundStarts, NobodyLeftToDrive) {
    global[g::current_gameround] = 1;
    global[g::playerround] = Value::Array(2, 2, 0, 0);
    global[g::mycheckpoint] = Value::Array(1, 2, 0, 0);
    at(Control())[v::ffa_pl] = 1;
    StartTurn();
    EXPECT_EQ(Alarm(0), Value(30));
    EXPECT_EQ(C(v::raceturn), Value(0));
    EXPECT_TRUE(sends->Of(si::__lf_scr_ffa_start_raceround_2).empty());
    global[g::finished][1] = 1;
    SetAlarm(0, -1);
    StartTurn();
    EXPECT_EQ(global[g::gameend], Value(1));
    EXPECT_EQ(Number(o::obj_game_summary), 1);
    EXPECT_EQ(Alarm(0), Value(-1));
}

// While the network runs only the host's start is obeyed; a summary or the level intro stops a
// start, and without players the match is left.
TEST_F(RoundStarts, WhoMayStartATurn) {
    global[g::playerround] = Value::Array(1, 0, 0, 0);
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_sender] = 2;
    EXPECT_EQ(Warnings(si::__lf_scr_ffa_start_raceround_2, {1, 0, 0}), 0);
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_NE(C(v::race), Value(1));
    EXPECT_TRUE(Exists(Player(0)));

    at(Control())[v::levelintro] = 1;
    StartTurn();
    at(Control())[v::levelintro] = 0;
    EXPECT_NE(C(v::race), Value(1));
    b::instance_create_layer(0, 0, "instances", o::obj_game_summary);
    StartTurn();
    s::__lf_scr_ffa_start_raceround_2(1, 0, 0);
    EXPECT_NE(C(v::race), Value(1));
    EXPECT_EQ(global[g::playerround][1], Value(0));

    const std::vector<Value> misfits[] = {{}, {1, 0}, {4, 0, 0}, {1, "0", 0}, {1, 0, NAN}, {0.5, 0, 0}};
    for (const std::vector<Value>& call : misfits)
        EXPECT_EQ(Warnings(si::__lf_scr_ffa_start_raceround_2, call), 1) << call.size();
    const std::vector<Value> bags[] = {{}, {1}, {1, "2"}, {INFINITY, 0}, {1, 2, 3}};
    for (const std::vector<Value>& call : bags)
        EXPECT_EQ(Warnings(si::__lf_scr_ffa_start_raceround_2_, call), 1) << call.size();
    EXPECT_EQ(Number(o::obj_shoppingbag), 0);
    EXPECT_EQ(Warnings(si::__lf_scr_ffa_start_raceround_2_, {400, 500}), 0);
    EXPECT_EQ(Number(o::obj_shoppingbag), 1);
}

TEST_F(RoundStarts, WithoutPlayersTheMatchIsLeft) {
    global[g::playercount] = 0;
    StartTurn();
    // Left for the menu room: the controller goes with this room.
    EXPECT_EQ(Value(o::obj_control[v::persistent]), Value(0));
    EXPECT_TRUE(sends->Of(si::__lf_scr_ffa_start_raceround_2).empty());
}

}  // namespace
}  // namespace rounds_test
