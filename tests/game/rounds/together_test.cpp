// The all-together race: the race start on every peer, the end check that counts the players done
// and records their next starts, the race end's choice between the summary, the vote and the next
// build round, and the bodies that carry these between peers.
#include "harness/pending_script.h"
#include "round_room.h"
#include "rounds/rounds.h"

namespace rounds_test {
namespace {

constexpr double kStartX = 600, kStartY = 1100;   // the level's start marker
constexpr double kCpX = 2000, kCpY = 1000;        // checkpoint 2's marker
constexpr double kLevelStartY = kStartY - 560;
constexpr double kCpStartY = kCpY - 72;

class Together : public RoundRoom {
protected:
    void SetUp() override {
        RoundRoom::SetUp();
        MatchHere();
        global[g::gamemode] = "alltogether";
        global[g::tankgame] = 0;
        global[g::gameend] = 0;
        global[g::playercount] = 2;
        global[g::current_gameround] = 0;
        global[g::gamerounds] = 3;
        global[g::racetime] = 45;
        global[g::death_restart] = -1;
        for (GlobalId a : {g::finished, g::death, g::doneracing, g::time_check, g::mycheckpoint, g::temptime,
                           g::checkpointtime, g::finishtime, g::racestart, g::playerround, g::roundmagic})
            global[a] = Value::Array(0, 0, 0, 0);
        global[g::startx] = Value::Array(10, 20, 30, 40);
        global[g::starty] = Value::Array(11, 21, 31, 41);
        global[g::dummydir] = Value::Array(1, 1, 1, 1);
        start = b::instance_create_layer(kStartX, kStartY, "instances", o::obj_start1);
        cp = b::instance_create_layer(kCpX, kCpY, "instances", o::obj_cp_2);
        auto c = at(Control());
        c[v::playersdone] = 0;
        c[v::turntime] = 30;
        c[v::race] = 1;
        c[v::build] = 0;
        c[v::raceturn] = 0;
        SetAlarm(0, -1);
    }
    static void Check() {
        AsControl([] { s::scr_check_race_end_togehtermode(); });
    }
    static void RaceEnd() {
        AsControl([] { s::scr_race_end_togethermode(); });
    }
    static double G(GlobalId a, int i) { return Value(global[a][i]).Real(); }
    static std::vector<double> Four(GlobalId a) {
        std::vector<double> out;
        for (int i = 0; i < 4; ++i) out.push_back(G(a, i));
        return out;
    }
    static std::vector<double> Args(const players_test::SentCall& c) {
        std::vector<double> out;
        for (const Value& a : c.args) out.push_back(a.Real());
        return out;
    }
    Value start, cp;
};

// Finished and destroyed is a finish, recorded and counted once however often the check runs.
TEST_F(Together, AFinishedAndDestroyedPlayerCountsOnce) {
    global[g::finished][0] = 1;
    global[g::death][0] = 1;
    global[g::temptime][0] = 12345;
    Check();
    Check();
    EXPECT_EQ(C(v::playersdone), Value(1));
    ASSERT_EQ(sends->Of(si::__lf_scr_check_race_end_togehtermode_).size(), 1u);
    EXPECT_EQ(Args(sends->Of(si::__lf_scr_check_race_end_togehtermode_)[0]), (std::vector<double>{0, 12345}));
    EXPECT_TRUE(sends->Of(si::__lf_scr_check_race_end_togehtermode_1).empty());
    EXPECT_EQ(G(g::checkpointtime, 0), 12345);
    EXPECT_EQ(G(g::finishtime, 0), 12345);
    // Player 1 still races, so the race goes on.
    EXPECT_EQ(Alarm(0), Value(-1));
    EXPECT_EQ(global[g::gameend], Value(0));
}

// A lost car or a player done by choice: where the next race starts, with what time, and which
// report says so. The count rises through the report, which the sender runs too.
TEST_F(Together, ALostCarOrADeclaredEndRecordsTheNextStart) {
    struct Case {
        const char* what;
        double rule;
        double checkpoint;
        bool lost;   // else declared done
        double x, y, time, checkpointAfter;
        int body;
    };
    const Case cases[] = {
        {"lost, rule -1, at checkpoint 2", -1, 2, true, kCpX, kCpStartY, 5000, 2,
         si::__lf_scr_check_race_end_togehtermode_1},
        {"lost, rule -1, no checkpoint", -1, 0, true, kStartX, kLevelStartY, 0, 0,
         si::__lf_scr_check_race_end_togehtermode_1},
        {"lost, rule 1, at checkpoint 2", 1, 2, true, kStartX, kLevelStartY, 0, 0,
         si::__lf_scr_check_race_end_togehtermode_1},
        // The start-up rule value 0 is taken as -1.
        {"lost, rule 0, at checkpoint 2", 0, 2, true, kCpX, kCpStartY, 5000, 2,
         si::__lf_scr_check_race_end_togehtermode_1},
        {"done, at checkpoint 2", 1, 2, false, kCpX, kCpStartY, 5000, 2, si::__lf_scr_check_race_end_togehtermode_2},
        {"done, no checkpoint", -1, 0, false, kStartX, kLevelStartY, 0, 0, si::__lf_scr_check_race_end_togehtermode_2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sends->calls.clear();
        at(Control())[v::playersdone] = 0;
        global[g::time_check] = Value::Array(0, 0, 0, 0);
        global[g::death] = Value::Array(c.lost ? 1 : 0, 0, 0, 0);
        global[g::doneracing] = Value::Array(c.lost ? 0 : 1, 0, 0, 0);
        global[g::death_restart] = c.rule;
        global[g::mycheckpoint][0] = c.checkpoint;
        global[g::temptime][0] = 5000;
        Check();
        Check();
        EXPECT_EQ(C(v::playersdone), Value(1));
        EXPECT_EQ(G(g::startx, 0), c.x);
        EXPECT_EQ(G(g::starty, 0), c.y);
        EXPECT_EQ(G(g::checkpointtime, 0), c.time);
        EXPECT_EQ(G(g::temptime, 0), c.time);
        EXPECT_EQ(G(g::mycheckpoint, 0), c.checkpointAfter);
        EXPECT_EQ(sends->Bodies(), std::vector<int>{c.body});
        if (!sends->calls.empty()) {
            EXPECT_EQ(Args(sends->calls[0]), (std::vector<double>{0, c.x, c.y, c.time}));
        }
        // Player 1 is untouched.
        EXPECT_EQ(G(g::startx, 1), 20);
    }
}

// Only the player's own peer reports a lost car; the others count it when the report arrives.
TEST_F(Together, AnotherPeersPlayerIsCountedByItsReport) {
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_local_uid] = 5;
    global[g::playeruid] = Value::Array(9, 5, 0, 0);
    global[g::death][0] = 1;
    Check();
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(G(g::time_check, 0), 1);
    EXPECT_EQ(C(v::playersdone), Value(0));
    EXPECT_TRUE(sends->calls.empty());
    Send(si::__lf_scr_check_race_end_togehtermode_1, {0, 700, 300, -1});
    EXPECT_EQ(C(v::playersdone), Value(1));
    EXPECT_EQ(G(g::startx, 0), 700);
    EXPECT_EQ(G(g::starty, 0), 300);
    EXPECT_EQ(G(g::checkpointtime, 0), 0);
}

// Every peer sends its own reading of a finish, and the readings come in a different order on
// each peer: in a session only the record from the player's own peer sets the times, whichever
// comes last, so both peers end with the owner's reading.
TEST_F(Together, AFinishKeepsTheTimeOfThePlayersOwnPeer) {
    global[g::playeruid] = Value::Array(9, 5, 0, 0);
    global[g::g_rpc_net_is_active] = 1;
    struct Record {
        double sender, time;
    };
    const std::vector<std::vector<Record>> orders = {{{9, 990}, {5, 1000}}, {{5, 1000}, {9, 990}}};
    for (const std::vector<Record>& order : orders) {
        global[g::finishtime] = Value::Array(0, 0, 0, 0);
        global[g::checkpointtime] = Value::Array(0, 0, 0, 0);
        for (const Record& r : order) {
            global[g::g_rpc_sender] = r.sender;
            EXPECT_EQ(Warnings(si::__lf_scr_check_race_end_togehtermode_, {0, r.time}), 0);
        }
        EXPECT_EQ(G(g::finishtime, 0), 990) << "the record of player 0's own peer, uid 9";
        EXPECT_EQ(G(g::checkpointtime, 0), 990);
    }
    global[g::g_rpc_net_is_active] = 0;
}

// Time up: each player still racing is reported with its next start, -1 for a player without a
// checkpoint, and the report ends the race for all at once.
TEST_F(Together, TimeUpEndsTheRaceForEverybody) {
    global[g::mycheckpoint][0] = 2;
    global[g::temptime] = Value::Array(7000, 3000, 0, 0);
    global[g::timing] = 1;
    at(Control())[v::turntime] = 0;
    global[g::mycheckpoint][1] = 0;
    Check();
    const auto reports = sends->Of(si::__lf_scr_check_race_end_togehtermode_3);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(Args(reports[0]), (std::vector<double>{0, 7000, kCpX, kCpStartY}));
    EXPECT_EQ(Args(reports[1]), (std::vector<double>{1, -1, kStartX, kLevelStartY}));
    EXPECT_EQ(C(v::playersdone), Value(2));
    EXPECT_EQ(G(g::checkpointtime, 0), 7000);
    EXPECT_EQ(G(g::temptime, 1), 0);
    EXPECT_EQ(global[g::timing], Value(0));
    EXPECT_EQ(G(g::starty, 1), kLevelStartY);
    // The race end followed in the same step: the players stand at different points, so the next
    // build round comes a second later.
    EXPECT_EQ(Alarm(0), global[g::room_speed]);
}

TEST_F(Together, TheRaceEndsChoice) {
    struct Case {
        const char* what;
        double round;
        std::vector<double> finished, checkpoints;
        bool over, vote, build;
        bool sent;   // the summary goes to every peer
    };
    const Case cases[] = {
        {"somebody finished", 1, {0, 1, 0, 0}, {2, 3}, true, false, false, true},
        // Every slot is looked at, whatever the number of players.
        {"a slot past the players finished", 1, {0, 0, 0, 1}, {2, 3}, true, false, false, true},
        {"nobody finished the last round", 3, {0, 0, 0, 0}, {2, 3}, true, false, false, false},
        {"all at the start in round 0", 0, {0, 0, 0, 0}, {0, 0}, false, false, true, false},
        {"at different points", 1, {0, 0, 0, 0}, {1, 2}, false, false, true, false},
        {"all at the start later", 1, {0, 0, 0, 0}, {0, 0}, false, true, false, false},
        {"all at one checkpoint", 0, {0, 0, 0, 0}, {2, 2}, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sends->calls.clear();
        TSL_WITH(o::obj_game_summary) { b::instance_destroy(); }
        global[g::gameend] = 0;
        SetAlarm(0, -1);
        global[g::current_gameround] = c.round;
        global[g::death] = Value::Array(1, 1, 0, 0);
        for (int i = 0; i < 4; ++i) global[g::finished][i] = c.finished[i];
        for (int i = 0; i < 2; ++i) global[g::mycheckpoint][i] = c.checkpoints[i];
        at(Control())[v::playersdone] = 2;
        at(Control())[v::x] = 321;
        at(Control())[v::y] = 123;
        if (c.vote && harness::Pending("scr_vote_race_build")) Unwritten("scr_vote_race_build");
        RaceEnd();
        EXPECT_EQ(global[g::gameend], Value(c.over ? 1 : 0));
        EXPECT_EQ(Value(b::instance_number(o::obj_game_summary)).Int(), c.over ? 1 : 0);
        // Made here, the summary stands at the controller; the body makes it where the call runs.
        if (c.over && !c.sent) {
            EXPECT_EQ(game.Get(o::obj_game_summary, v::x), Value(321));
            EXPECT_EQ(game.Get(o::obj_game_summary, v::y), Value(123));
        }
        EXPECT_EQ(sends->Of(si::__lf_scr_race_end_togethermode_).size(), c.sent ? 1u : 0u);
        // Without the call only the summary's own message goes out, which it sends wherever made.
        if (!c.sent) {
            std::vector<int> own;
            if (c.over) own.push_back(si::__lf_obj_game_summary_create_);
            EXPECT_EQ(sends->Bodies(), own);
        }
        EXPECT_EQ(Alarm(0), c.build ? global[g::room_speed] : Value(-1));
        EXPECT_EQ(G(g::death, 0), c.build ? 0 : 1);
        if (c.vote && !harness::Pending("scr_vote_race_build")) {
            EXPECT_EQ(C(v::drawvote), Value(1));
        }
        // Asked again in the next step: one summary, and the next build round is not put off.
        if (c.build) SetAlarm(0, 7);
        if (!c.vote) RaceEnd();
        EXPECT_EQ(Value(b::instance_number(o::obj_game_summary)).Int(), c.over ? 1 : 0);
        if (c.build) {
            EXPECT_EQ(Alarm(0), Value(7));
        }
    }
}

// The race end parks each player's car body at its next start, by its place at its checkpoint and
// the checkpoint's direction, and clears the end records.
TEST_F(Together, TheRaceEndParksTheCarBodies) {
    Value model = global[g::playerdummy][0];
    ASSERT_TRUE(b::object_exists(model));
    TSL_WITH(model) { b::instance_destroy(); }
    global[g::playerdummy][1] = model;
    Value parked = b::instance_create_layer(50, 50, "instances", model);
    // At different checkpoints in round 0: the next build round follows, no vote.
    global[g::mycheckpoint] = Value::Array(2, 3, 0, 0);
    for (int k : {0, 2, 3}) global[g::checkpoint_r][k] = -1;
    global[g::cp_position] = Value::Array(0, 1, 0, 0);
    global[g::startx] = Value::Array(1000, 1100, 0, 0);
    global[g::starty] = Value::Array(500, 600, 0, 0);
    global[g::time_check] = Value::Array(1, 1, 0, 0);
    global[g::doneracing] = Value::Array(1, 0, 0, 0);
    global[g::current_gameround] = 0;
    at(Control())[v::playersdone] = 2;
    RaceEnd();
    EXPECT_EQ(C(v::startposoff)[0], Value(-180));
    EXPECT_EQ(C(v::startposoff)[1], Value(-60));
    // Both players share the model: its one body takes player 0's place, then player 1's.
    EXPECT_EQ(Value(b::instance_number(model)).Int(), 1);
    EXPECT_EQ(at(parked)[v::x], Value(1100 - 60));
    EXPECT_EQ(at(parked)[v::y], Value(600));
    EXPECT_EQ(at(parked)[v::image_xscale], Value(-1));
    EXPECT_EQ(G(g::time_check, 0), 0);
    EXPECT_EQ(G(g::doneracing, 0), 0);
    // Without a body in the room one is made.
    TSL_WITH(model) { b::instance_destroy(); }
    global[g::playercount] = 1;
    global[g::mycheckpoint][0] = 0;
    RaceEnd();
    ASSERT_EQ(Value(b::instance_number(model)).Int(), 1);
    Value made = b::instance_find(model, 0);
    EXPECT_EQ(at(made)[v::x], Value(1000 - 180));
    EXPECT_EQ(at(made)[v::y], Value(500));
    EXPECT_EQ(at(made)[v::layer], b::layer_get_id("instances"));
}

// Every peer counts the places of arrival at a checkpoint off its own copies of the cars, so two
// cars that came within a frame of each other come in one order on the host and in the other on
// a joiner. The joiner starts the next race's cars by the host's places: the places along the
// start that its race end made from its own are made again from the host's. A call from another
// peer than the server changes nothing, and before the first race (whose cars drop through the
// funnel by their players' numbers) only the places are kept.
TEST_F(Together, APeerStartsTheCarsByTheHostsPlacesOfArrival) {
    global[g::current_gameround] = 1;
    global[g::mycheckpoint] = Value::Array(2, 2, 0, 0);
    global[g::checkpoint_r][2] = 1;
    global[g::cp_position] = Value::Array(1, 0, 2, 3);
    RaceEnd();
    ASSERT_EQ(C(v::startposoff)[0], Value(60)) << "this peer saw player 1 come first";
    ASSERT_EQ(C(v::startposoff)[1], Value(180));
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_server_uid] = 9;
    global[g::g_rpc_sender] = 5;
    Send(si::__lf_scr_togethermode_start_places, {0, 1, 2, 3});
    EXPECT_EQ(Four(g::cp_position), (std::vector<double>{1, 0, 2, 3})) << "a joiner's word";
    EXPECT_EQ(C(v::startposoff)[0], Value(60));
    global[g::g_rpc_sender] = 9;
    Send(si::__lf_scr_togethermode_start_places, {0, 1, 2, 3});
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(Four(g::cp_position), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(C(v::startposoff)[0], Value(180));
    EXPECT_EQ(C(v::startposoff)[1], Value(60));
    global[g::current_gameround] = 0;
    Send(si::__lf_scr_togethermode_start_places, {1, 0, 2, 3});
    EXPECT_EQ(Four(g::cp_position), (std::vector<double>{1, 0, 2, 3}));
    EXPECT_EQ(C(v::startposoff)[0], Value(180)) << "the first race's starts go by the players' numbers";
}

class TogetherStart : public Together {
protected:
    void SetUp() override {
        Together::SetUp();
        at(Control())[v::race] = 0;
        at(Control())[v::build] = 1;
        at(Control())[v::levelintro] = 0;
        at(Control())[v::startposoff] = Value::Array(180, 60, -60, -180);
        global[g::startinitialized] = 0;
        global[g::playercount] = 0;
        copters[0] = Join(0, 800, 400, 2);
        copters[1] = Join(1, 1600, 400, 2);
        at(copters[1])[v::shop] = 1;
        crate = b::instance_create_layer(900, 300, "foreground", o::obj_crate);
        toolbox = b::instance_create_layer(1000, 300, "foreground", o::obj_toolbox);
    }
    Value copters[2], crate, toolbox;
};

// The host's start: one call, which replaces each helicopter by a car at its start and holds the
// race for the count-down.
TEST_F(TogetherStart, TheHostStartsTheRaceForEveryPeer) {
    // The build round ends within two seconds of its crates' "GO!!".
    at(Control())[v::drawgo] = 1;
    at(Control())[v::alarm][11] = 40;
    const double bagX = Value(at(copters[1])[v::x]).Real();
    const double bagY = Value(at(copters[1])[v::y]).Real() - 96;
    global[g::cp_position] = Value::Array(1, 0, 2, 3);
    AsControl([] { s::scr_togethermode_start_raceround(); });
    EXPECT_EQ(sends->Of(si::__lf_scr_togethermode_start_raceround_1).size(), 1u);
    // Its places of arrival go first, for every peer to start the cars by.
    ASSERT_GE(sends->calls.size(), 2u);
    EXPECT_EQ(sends->calls[0].body, si::__lf_scr_togethermode_start_places);
    EXPECT_EQ(Args(sends->calls[0]), (std::vector<double>{1, 0, 2, 3}));
    EXPECT_EQ(sends->calls[1].body, si::__lf_scr_togethermode_start_raceround_1);
    // The bag of the player who had the shop open drops 96 above it, and the clean-up of the
    // same start takes it again.
    const auto bags = sends->Of(si::__lf_scr_togethermode_start_raceround_1_);
    ASSERT_EQ(bags.size(), 1u);
    EXPECT_EQ(Args(bags[0]), (std::vector<double>{bagX, bagY}));
    EXPECT_EQ(Value(b::instance_number(o::obj_shoppingbag)).Int(), 0);
    EXPECT_FALSE(Exists(crate));
    EXPECT_FALSE(Exists(toolbox));
    const double offsets[2] = {180, 60};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Exists(copters[i]));
        Value car = global[g::player][i];
        ASSERT_TRUE(Exists(car));
        EXPECT_EQ(at(car)[v::playerstate], Value(1));
        EXPECT_EQ(at(car)[v::playernr], Value(i));
        EXPECT_EQ(at(car)[v::x], Value(kStartX + offsets[i]));
        EXPECT_EQ(at(car)[v::y], Value(kLevelStartY));
        EXPECT_EQ(G(g::racestart, i), 1);
        EXPECT_EQ(G(g::playerround, i), 1);
    }
    EXPECT_EQ(Value(b::instance_number(o::obj_player)).Int(), 2);
    EXPECT_EQ(C(v::race), Value(1));
    EXPECT_EQ(C(v::build), Value(0));
    EXPECT_EQ(C(v::raceturn), Value(2));
    EXPECT_EQ(C(v::turntime), Value(45));
    EXPECT_EQ(Alarm(2), global[g::room_speed]);
    EXPECT_EQ(global[g::pause], Value(1));
    EXPECT_EQ(global[g::timing], Value(0));
    EXPECT_EQ(C(v::drawgo), Value(0)) << "the build round's \"GO!!\" is not over the count-down";
    EXPECT_EQ(Alarm(11), -1);
    // The controller stands at the last player's start.
    EXPECT_EQ(C(v::x), Value(kStartX + 60));
    EXPECT_EQ(C(v::y), Value(kLevelStartY));
}

// A part where a car's place lies (a level's slope in the corner by a wall, a part a build round
// laid over a checkpoint) has the car made clear above it, the nearest height within two units,
// rather than inside it, where it was pushed out sideways or wedged under the part; the count-down
// puts the car at that height. A car whose place is clear is made where it always was, and one
// under a part too tall to clear stays at its place.
TEST_F(TogetherStart, ACarWhosePlaceAPartCoversIsMadeClearAboveIt) {
    const double x1 = kStartX + 60;
    // A 3 x 2 slope whose box reaches 22 px above the foot of player 1's hull, overlapping its end.
    b::instance_create_layer(x1 - 24 - 72, kLevelStartY - 2 + 48, "instances", o::obj_ramp_3x2);
    AsControl([] { s::scr_togethermode_start_raceround(); });
    Value car0 = global[g::player][0], car1 = global[g::player][1];
    ASSERT_TRUE(Exists(car0) && Exists(car1));
    EXPECT_EQ(at(car0)[v::y], Value(kLevelStartY)) << "nothing at its place";
    EXPECT_EQ(at(car1)[v::x], Value(x1));
    EXPECT_EQ(at(car1)[v::y], Value(kLevelStartY - 24)) << "its hull's foot on the slope's top";
    // The count-down puts each car at that height.
    sends->calls.clear();
    b::instance_create_layer(0, 0, "instances", o::obj_togethermode_readytimer);
    const auto puts = sends->Of(si::__lf_obj_togethermode_readytimer_create_);
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(Args(puts[0]), (std::vector<double>{kStartX + 180, kLevelStartY, 0}));
    EXPECT_EQ(Args(puts[1]), (std::vector<double>{x1, kLevelStartY - 24, 1}));
    TSL_WITH(o::obj_togethermode_readytimer) { b::instance_destroy(); }
    // A block over the whole reach above the place: no height within two units clears it.
    b::instance_create_layer(x1, kLevelStartY - 72, "instances", o::obj_platform_6x1);
    b::instance_create_layer(x1, kLevelStartY - 120, "instances", o::obj_platform_6x1);
    Value stays;
    AsControl([&] { stays = rounds::StartClearOfParts(x1, kLevelStartY); });
    EXPECT_EQ(stays, Value(kLevelStartY));
}

// Who may start a race: only the host, never over a summary or during the intro; a start call
// from a peer other than the server changes nothing.
TEST_F(TogetherStart, OnlyTheHostStartsAndOnlyItsCallCounts) {
    auto started = [] { return C(v::race) == Value(1); };
    global[g::g_rpc_net_is_server] = 0;
    AsControl([] { s::scr_togethermode_start_raceround(); });
    global[g::g_rpc_net_is_server] = 1;
    EXPECT_TRUE(sends->calls.empty());
    at(Control())[v::levelintro] = 1;
    AsControl([] { s::scr_togethermode_start_raceround(); });
    at(Control())[v::levelintro] = 0;
    EXPECT_TRUE(sends->calls.empty());
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_sender] = 2;
    std::string said = Console([] { s::__lf_scr_togethermode_start_raceround_1(); });
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(Count(said, "[RPC:Warn]"), 0) << said;
    EXPECT_FALSE(started());
    EXPECT_TRUE(Exists(copters[0]));
    Value summary = b::instance_create_layer(0, 0, "foreground", o::obj_game_summary);
    sends->calls.clear();
    AsControl([] { s::scr_togethermode_start_raceround(); });
    s::__lf_scr_togethermode_start_raceround_1();
    EXPECT_TRUE(sends->calls.empty());
    EXPECT_FALSE(started());
    b::instance_destroy(summary);
    // Offline, a player whose device is gone keeps what it has; its round counters still reset.
    global[g::playerpad][1] = -1;
    s::__lf_scr_togethermode_start_raceround_1();
    EXPECT_TRUE(started());
    EXPECT_TRUE(Exists(copters[1]));
    EXPECT_EQ(Value(global[g::player][1]), copters[1]);
    EXPECT_EQ(G(g::racestart, 1), 1);
    EXPECT_FALSE(Exists(copters[0]));
}

// A race of two through the controller's events: the race start, the count-down, a finish and a
// lost car; the finish ends the match on every peer.
TEST_F(TogetherStart, ARaceThroughTheController) {
    global[g::pause] = 0;
    at(Control())[v::quiting] = 0;
    Run(k::ev_alarm, 1);
    ASSERT_EQ(C(v::race), Value(1));
    AsControl([] { s::scr_check_player_ready(); });
    ASSERT_EQ(Value(b::instance_number(o::obj_togethermode_readytimer)).Int(), 1);
    TSL_WITH(o::obj_togethermode_readytimer) { CallBuiltin("event_perform", k::ev_alarm, 0); }
    EXPECT_EQ(global[g::pause], Value(0));
    EXPECT_EQ(global[g::timing], Value(1));
    EXPECT_EQ(Four(g::racestart), (std::vector<double>{0, 0, 0, 0}));

    auto dispatch = [] { AsControl([] { s::scr_switch_rounds_and_turns_new(); }); };
    dispatch();
    EXPECT_EQ(C(v::playersdone), Value(0));
    global[g::finished][0] = 1;
    global[g::temptime][0] = 31250;
    global[g::death][1] = 1;
    global[g::mycheckpoint][1] = 2;
    global[g::temptime][1] = 9000;
    dispatch();
    EXPECT_EQ(C(v::playersdone), Value(2));
    EXPECT_EQ(G(g::finishtime, 0), 31250);
    EXPECT_EQ(G(g::starty, 1), kCpStartY);
    EXPECT_EQ(global[g::gameend], Value(1));
    EXPECT_EQ(Value(b::instance_number(o::obj_game_summary)).Int(), 1);
    EXPECT_EQ(sends->Of(si::__lf_scr_race_end_togethermode_).size(), 1u);
    // The match is over: the dispatcher leaves the race alone.
    dispatch();
    EXPECT_EQ(sends->Of(si::__lf_scr_race_end_togethermode_).size(), 1u);
}

// The host's race start as each peer of a LAN match takes it, the build round ended by the done
// binding of this peer's player (Shift on the keyboard, Y on a pad), who holds it on: through the
// count-down and five seconds past "GO!!" the hold fills no gauge and ends no race turn, on the host
// and on the joiner; let go and held again, it ends the turn. The other peer's player is read from
// its own peer's word, not from this machine's controls.
struct Peer {
    const char* name;
    bool host, pad;
};
void PrintTo(const Peer& p, std::ostream* os) { *os << p.name; }

class TogetherStartOnAPeer : public TogetherStart, public ::testing::WithParamInterface<Peer> {};

TEST_P(TogetherStartOnAPeer, AHoldCarriedIntoTheRaceEndsNoTurnUntilPressedAgain) {
    const Peer& peer = GetParam();
    constexpr int kShift = 16, kPadY = 3;
    constexpr double kHost = 1, kJoiner = 2;
    const int local = peer.host ? 0 : 1, remote = 1 - local;
    int pad = -1;
    if (peer.pad) {
        pad = game.AttachController();
        ASSERT_GE(pad, 0) << "no pad could be attached (SDL's virtual pads)";
        game.Step(2);
        global[g::playerpad][local] = pad;
    }
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_is_server] = peer.host ? 1 : 0;
    global[g::g_rpc_net_local_uid] = peer.host ? kHost : kJoiner;
    global[g::playeruid][0] = kHost;
    global[g::playeruid][1] = kJoiner;
    auto hold = [&](bool down) {
        if (peer.pad) game.PadButton(pad, kPadY, down);
        else down ? game.KeyDown(kShift) : game.KeyUp(kShift);
    };
    auto gauge = [](int slot) {
        Value car = global[g::player][slot];
        return b::instance_exists(car) && at(car)[v::playerstate] == 1 ? Value(at(car)[v::readyimg]).Real() : -1;
    };
    hold(true);
    game.Step(2);
    // The host's call, as it arrives on this peer.
    global[g::g_rpc_sender] = kHost;
    s::__lf_scr_togethermode_start_raceround_1();
    ASSERT_EQ(C(v::race), Value(1));
    ASSERT_EQ(gauge(local), 0);
    int go = -1;
    for (int k = 0; k < 10 * 60 && (go < 0 || k < go + 5 * 60); ++k) {
        game.Step(1);
        if (go < 0 && global[g::pause] == Value(0)) go = k;
        ASSERT_EQ(gauge(local), 0) << "the hold carried into the race, " << k << " steps after its start (\"GO!!\" at " << go << ")";
        ASSERT_EQ(G(g::doneracing, local), 0) << k << " steps after the start";
    }
    ASSERT_GE(go, 0) << "the count-down ends";
    EXPECT_TRUE(sends->Of(si::__lf_scr_car_draw_info_done_racing).empty());
    EXPECT_EQ(gauge(remote), 0) << "the other peer's player is not read here";
    hold(false);
    game.Step(2);
    hold(true);
    bool ended = false;
    for (int k = 0; k < 3 * 60 && !ended; ++k) {
        game.Step(1);
        ended = !sends->Of(si::__lf_scr_car_draw_info_done_racing).empty();
    }
    hold(false);
    EXPECT_TRUE(ended) << "a hold begun in the race ends the turn";
    EXPECT_EQ(gauge(remote), 0);
    global[g::g_rpc_net_is_active] = 0;
    global[g::g_rpc_net_is_server] = 1;
}

const Peer kPeers[] = {{"host, keyboard", true, false},
                       {"host, pad", true, true},
                       {"joiner, keyboard", false, false},
                       {"joiner, pad", false, true}};
INSTANTIATE_TEST_SUITE_P(Peers, TogetherStartOnAPeer, ::testing::ValuesIn(kPeers), [](const auto& info) {
    return std::string(info.param.host ? "Host" : "Joiner") + (info.param.pad ? "Pad" : "Keyboard");
});

// A call from a peer that does not fit its body is ignored with one warning and changes nothing.
TEST_F(Together, TheBodiesCheckTheirArguments) {
    struct Misfit {
        int body;
        std::vector<Value> args;
    };
    const double nan = std::nan("");
    const Misfit misfits[] = {
        {si::__lf_scr_check_race_end_togehtermode_, {}},
        {si::__lf_scr_check_race_end_togehtermode_, {4, 100}},
        {si::__lf_scr_check_race_end_togehtermode_, {0.5, 100}},
        {si::__lf_scr_check_race_end_togehtermode_, {0, "100"}},
        {si::__lf_scr_check_race_end_togehtermode_, {0, nan}},
        {si::__lf_scr_check_race_end_togehtermode_1, {0, 1, 2}},
        {si::__lf_scr_check_race_end_togehtermode_1, {-1, 1, 2, 3}},
        {si::__lf_scr_check_race_end_togehtermode_1, {0, 1e9, 2, 3}},
        {si::__lf_scr_check_race_end_togehtermode_2, {0, 1, "2", 3}},
        {si::__lf_scr_check_race_end_togehtermode_2, {0, 1, 2, nan}},
        {si::__lf_scr_check_race_end_togehtermode_3, {0, 1, 2}},
        {si::__lf_scr_check_race_end_togehtermode_3, {7, -1, 2, 3}},
        {si::__lf_scr_check_race_end_togehtermode_3, {0, -1, 2, nan}},
        {si::__lf_scr_race_end_togethermode_, {1}},
        {si::__lf_scr_togethermode_start_raceround_1, {0}},
        {si::__lf_scr_togethermode_start_raceround_1_, {100}},
        {si::__lf_scr_togethermode_start_raceround_1_, {100, "y"}},
        {si::__lf_scr_togethermode_start_raceround_1_, {-2e6, 5}},
        {si::__lf_scr_togethermode_start_places, {0, 1, 2}},
        {si::__lf_scr_togethermode_start_places, {0, 1, 2, 4}},
        {si::__lf_scr_togethermode_start_places, {0, 0.5, 2, 3}},
        {si::__lf_scr_togethermode_start_places, {0, 1, "2", 3}},
        {si::__lf_scr_togethermode_start_places, {0, 1, 2, nan}},
    };
    const std::vector<double> places = Four(g::cp_position);
    for (const Misfit& m : misfits) {
        EXPECT_EQ(Warnings(m.body, m.args), 1) << m.body << " with " << m.args.size();
    }
    EXPECT_EQ(C(v::playersdone), Value(0));
    EXPECT_EQ(Four(g::cp_position), places);
    EXPECT_EQ(G(g::startx, 0), 10);
    EXPECT_EQ(C(v::race), Value(1));
    EXPECT_EQ(Value(b::instance_number(o::obj_game_summary)).Int(), 0);
    EXPECT_EQ(Value(b::instance_number(o::obj_shoppingbag)).Int(), 0);
    // Fitting calls act, the time-out for every player at once.
    Send(si::__lf_scr_check_race_end_togehtermode_3, {1, 4000, 900, 800});
    EXPECT_EQ(C(v::playersdone), Value(2));
    EXPECT_EQ(G(g::checkpointtime, 1), 4000);
    Send(si::__lf_scr_togethermode_start_raceround_1_, {100, 200});
    EXPECT_EQ(Value(b::instance_number(o::obj_shoppingbag)).Int(), 1);
}

}  // namespace
}  // namespace rounds_test
