// The hot-seat match on one machine: who builds and who races in which order, what a race turn's
// end records and what follows it, and the hand-over from builder to builder and to the race.
#include "harness/pending_script.h"
#include "round_room.h"

namespace rounds_test {
namespace {

constexpr double kStartX = 600, kStartY = 1100;   // the level's start marker
constexpr double kCpX = 2000, kCpY = 1000;        // checkpoint 2's marker

class HotSeat : public RoundRoom {
protected:
    void SetUp() override {
        RoundRoom::SetUp();
        MatchHere();
        global[g::gamemode] = "hotseat";
        global[g::tankgame] = 0;
        global[g::gameend] = 0;
        global[g::playercount] = 4;
        global[g::current_gameround] = 0;
        global[g::gamerounds] = 3;
        global[g::buildtime] = 30;
        global[g::racetime] = 60;
        global[g::draw_info] = 0;
        global[g::death_restart] = -1;
        for (int i = 0; i < 4; ++i) global[g::playerpad][i] = players_test::kKeyboard;
        for (GlobalId a : {g::finished, g::death, g::mycheckpoint, g::temptime, g::checkpointtime, g::finishtime,
                           g::racestart, g::playerround, g::playerbuildround, g::startposition})
            global[a] = Value::Array(0, 0, 0, 0);
        global[g::player_btime] = Value::Array(40, 40, 40, 40);
        global[g::points] = Value::Array(0, 0, 0, 0);
        global[g::startx] = Value::Array(700, 800, 900, 1000);
        global[g::starty] = Value::Array(900, 900, 900, 900);
        start = b::instance_create_layer(kStartX, kStartY, "instances", o::obj_start1);
        cp = b::instance_create_layer(kCpX, kCpY, "instances", o::obj_cp_2);
        auto c = at(Control());
        c[v::race] = 0;
        c[v::build] = 0;
        c[v::raceturn] = 0;
        c[v::buildturn] = 0;
        c[v::timeset] = 0;
        c[v::levelintro] = 0;
        c[v::ordering] = 0;
        for (int n : {0, 1, 9}) SetAlarm(n, -1);
    }
    static void BuildStart() {
        AsControl([] { s::scr_hs_start_buildround(); });
    }
    static void RaceStart() {
        AsControl([] { s::scr_hs_start_raceround(); });
    }
    static void TurnCheck() {
        AsControl([] { s::scr_switch_rounds_and_turns_hs_race(); });
    }
    static void BuildEnd() {
        AsControl([] { s::scr_switch_rounds_and_turns_hs_build_end(); });
    }
    static double G(GlobalId a, int i) { return Value(global[a][i]).Real(); }
    static std::vector<double> Four(GlobalId a) {
        std::vector<double> out;
        for (int i = 0; i < 4; ++i) out.push_back(G(a, i));
        return out;
    }
    static int Players() { return Value(b::instance_number(o::obj_player)).Int(); }
    static int Summaries() { return Value(b::instance_number(o::obj_game_summary)).Int(); }
    // The player objects of the field, as one builder's helicopter or one driver's car.
    static void ExpectAlone(int player, double state) {
        ASSERT_EQ(Players(), 1);
        Value only = b::instance_find(o::obj_player, 0);
        EXPECT_EQ(Value(global[g::player][player]), only);
        EXPECT_EQ(at(only)[v::playernr], Value(player));
        EXPECT_EQ(at(only)[v::playerstate], Value(state));
    }
    // Build starts until nobody is left to build in the round; the builders in their order.
    std::vector<double> Builders() {
        std::vector<double> order;
        for (int k = 0; k < 4; ++k) {
            BuildStart();
            if (C(v::turntime) == Value(0)) break;
            order.push_back(C(v::ffa_pl).Real());
            ExpectAlone(static_cast<int>(order.back()), 2);
            EXPECT_EQ(C(v::build), Value(1));
            EXPECT_EQ(C(v::race), Value(0));
        }
        return order;
    }
    std::vector<double> Drivers() {
        std::vector<double> order;
        for (int k = 0; k < 4; ++k) {
            RaceStart();
            order.push_back(C(v::ffa_pl).Real());
            ExpectAlone(static_cast<int>(order.back()), 1);
            EXPECT_EQ(G(g::racestart, static_cast<int>(order.back())), 1);
        }
        return order;
    }
    Value start, cp;
};

// Round 0 goes by number, the highest building first; once all have built no helicopter comes
// and the turn is over at once.
TEST_F(HotSeat, RoundZeroBuildsFromTheHighestNumber) {
    global[g::draw_info] = 1;
    at(Control())[v::buildstart] = 0;
    EXPECT_EQ(Builders(), (std::vector<double>{3, 2, 1, 0}));
    EXPECT_EQ(C(v::buildturn), Value(4));
    EXPECT_EQ(Four(g::playerbuildround), (std::vector<double>{1, 1, 1, 1}));
    // The first turn showed the start order, by number.
    EXPECT_EQ(Four(g::startposition), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(C(v::ordering), Value(1));
    EXPECT_EQ(Alarm(9), global[g::room_speed] * 3);
    BuildStart();
    EXPECT_EQ(C(v::turntime), Value(0));
    EXPECT_EQ(C(v::ffa_pl), Value(0));
    // No banner over the information screens of round 0.
    EXPECT_EQ(C(v::buildstart), Value(0));
}

// Later the most points build first, a tie to the lower number; the start order puts the least
// build time left first.
TEST_F(HotSeat, LaterRoundsBuildByPoints) {
    global[g::current_gameround] = 1;
    global[g::playerbuildround] = Value::Array(1, 1, 1, 1);
    global[g::points] = Value::Array(5, 9, 9, 2);
    global[g::player_btime] = Value::Array(30, 20, 40, 10);
    global[g::draw_info] = 1;
    at(Control())[v::buildstart] = 0;
    EXPECT_EQ(Builders(), (std::vector<double>{1, 2, 0, 3}));
    EXPECT_EQ(Four(g::startposition), (std::vector<double>{2, 1, 3, 0}));
    EXPECT_EQ(C(v::buildstart), Value(1));
}

// A player out of build time is passed over and counted as built; when nobody has time left the
// match ends at once, with the summary at the view's centre.
TEST_F(HotSeat, OutOfBuildTime) {
    global[g::current_gameround] = 1;
    global[g::playerbuildround] = Value::Array(1, 1, 1, 1);
    global[g::player_btime] = Value::Array(0, 20, 20, 20);
    BuildStart();
    EXPECT_EQ(C(v::ffa_pl), Value(1));
    EXPECT_EQ(G(g::playerbuildround, 0), 2);
    EXPECT_EQ(C(v::buildturn), Value(2));
    // Somebody was passed over before the first turn, so the start order was not shown.
    EXPECT_EQ(C(v::ordering), Value(0));

    global[g::player_btime] = Value::Array(0, 0, 0, 0);
    Value camera = b::camera_create_view(100, 50, 640, 480, 0, -1, -1, -1, 0, 0);
    global[g::view_camera][0] = camera;
    BuildStart();
    ASSERT_EQ(Summaries(), 1);
    EXPECT_EQ(game.Get(o::obj_game_summary, v::x), Value(100 + 960));
    EXPECT_EQ(game.Get(o::obj_game_summary, v::y), Value(50 + 540));
    EXPECT_EQ(global[g::pause], Value(1));
}

TEST_F(HotSeat, TheLastRoundEndsTheMatchAtTheBuildStart) {
    global[g::current_gameround] = 3;
    BuildStart();
    EXPECT_EQ(Summaries(), 1);
    EXPECT_EQ(Players(), 0);
}

// Race turns: round 0 by number; later the most build time left first, a tie to the lower number,
// and a player without build time still races.
TEST_F(HotSeat, TheRaceOrder) {
    EXPECT_EQ(Drivers(), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(Four(g::startposition), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(C(v::raceturn), Value(4));

    global[g::current_gameround] = 2;
    global[g::playerround] = Value::Array(2, 2, 2, 2);
    global[g::player_btime] = Value::Array(40, 0, 40, 10);
    at(Control())[v::raceturn] = 0;
    at(Control())[v::ordering] = 0;
    EXPECT_EQ(Drivers(), (std::vector<double>{0, 2, 3, 1}));
    EXPECT_EQ(Four(g::startposition), (std::vector<double>{0, 3, 1, 2}));
    EXPECT_EQ(Four(g::playerround), (std::vector<double>{3, 3, 3, 3}));
    EXPECT_EQ(C(v::ordering), Value(1));
}

// The driver's car stands at its resume point in place of its parked body; the field is cleared
// of the last phase's loose objects; the race waits for the driver's start.
TEST_F(HotSeat, ARaceTurnStartsAtTheResumePoint) {
    Value model = global[g::playerdummy][0];
    Value parked = b::instance_create_layer(700, 900, "instances", model);
    Value copter = Join(2, 1500, 400, 2);
    at(copter)[v::shop] = 1;
    Value crate = b::instance_create_layer(900, 300, "foreground", o::obj_crate);
    Value toolbox = b::instance_create_layer(1000, 300, "foreground", o::obj_toolbox);
    global[g::playercount] = 4;
    global[g::timing] = 1;
    RaceStart();
    ExpectAlone(0, 1);
    Value car = global[g::player][0];
    EXPECT_EQ(at(car)[v::x], Value(700));
    EXPECT_EQ(at(car)[v::y], Value(900));
    EXPECT_FALSE(Exists(parked));
    EXPECT_FALSE(Exists(copter));
    EXPECT_FALSE(Exists(crate));
    EXPECT_FALSE(Exists(toolbox));
    EXPECT_EQ(Value(b::instance_number(o::obj_shoppingbag)).Int(), 0);
    EXPECT_EQ(C(v::race), Value(1));
    EXPECT_EQ(C(v::build), Value(0));
    EXPECT_EQ(C(v::turntime), Value(60));
    EXPECT_EQ(Alarm(2), global[g::room_speed]);
    EXPECT_EQ(global[g::pause], Value(1));
    EXPECT_EQ(global[g::timing], Value(0));
    // During the intro, or over a summary, nothing starts.
    at(Control())[v::levelintro] = 1;
    RaceStart();
    EXPECT_EQ(C(v::ffa_pl), Value(0));
    EXPECT_EQ(C(v::raceturn), Value(1));
}

// A completed build round opens the next game round; with nobody able to build any more the match
// moves to its last round, in which everybody races once more.
TEST_F(HotSeat, TheRaceStartAfterABuildRound) {
    at(Control())[v::buildturn] = 4;
    global[g::playerround] = Value::Array(1, 1, 1, 1);
    RaceStart();
    EXPECT_EQ(global[g::current_gameround], Value(1));
    EXPECT_EQ(C(v::buildturn), Value(0));
    EXPECT_EQ(C(v::ffa_pl), Value(0));

    at(Control())[v::buildturn] = 4;
    global[g::player_btime] = Value::Array(0, 0, 0, 0);
    at(Control())[v::raceturn] = 0;
    RaceStart();
    EXPECT_EQ(global[g::current_gameround], Value(3));
    EXPECT_EQ(C(v::ffa_pl), Value(0));
    EXPECT_EQ(Four(g::playerround), (std::vector<double>{4, 3, 3, 3}));
}

// With nobody due to race the round ends as after its last turn: here the next build round.
TEST_F(HotSeat, NobodyLeftToRaceEndsTheRound) {
    global[g::playerround] = Value::Array(1, 1, 1, 1);
    at(Control())[v::build] = 1;
    RaceStart();
    EXPECT_EQ(Players(), 0);
    EXPECT_EQ(C(v::race), Value(0));
    EXPECT_EQ(C(v::build), Value(0));
    EXPECT_EQ(C(v::raceturn), Value(4));
    EXPECT_EQ(Alarm(0), global[g::room_speed]);
}

// The end of a race turn that is not the round's last: where the player resumes, with what time,
// and when the next driver starts. The car body is parked at the resume point.
TEST_F(HotSeat, ARaceTurnsEnd) {
    struct Case {
        const char* what;
        double rule;
        bool finished, lost;
        double checkpoint;
        double x, y, time, checkpointAfter, seconds;
        bool clockStops;
    };
    const Case cases[] = {
        // Below the checkpoint would be under its platform: the turn-based point, 72 above.
        {"lost past checkpoint 2", -1, false, true, 2, kCpX, kCpY - 72, 5000, 2, 1, false},
        {"lost without a checkpoint", -1, false, true, 0, kStartX, kStartY, 0, 0, 1, true},
        {"lost under rule 1", 1, false, true, 2, kStartX, kStartY, 0, 0, 1, true},
        {"time up past checkpoint 2", 1, false, false, 2, kCpX, kCpY - 72, 5000, 2, 1, false},
        {"time up without a checkpoint", -1, false, false, 0, kStartX, kStartY, 0, 0, 1, true},
        {"finished", -1, true, false, 2, 700, 900, 5000, 2, 4, true},
    };
    Value model = global[g::playerdummy][0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSL_WITH(model) { b::instance_destroy(); }
        auto ctl = at(Control());
        ctl[v::ffa_pl] = 0;
        ctl[v::raceturn] = 1;
        ctl[v::race] = 1;
        ctl[v::timeset] = 0;
        ctl[v::turntime] = c.finished || c.lost ? 20 : 0;
        SetAlarm(1, -1);
        global[g::startx][0] = 700;
        global[g::starty][0] = 900;
        global[g::death_restart] = c.rule;
        global[g::finished][0] = c.finished ? 1 : 0;
        global[g::death][0] = c.lost ? 1 : 0;
        global[g::mycheckpoint][0] = c.checkpoint;
        global[g::temptime][0] = 5000;
        global[g::checkpointtime][0] = 0;
        global[g::timing] = 1;
        TurnCheck();
        EXPECT_EQ(G(g::startx, 0), c.x);
        EXPECT_EQ(G(g::starty, 0), c.y);
        EXPECT_EQ(G(g::checkpointtime, 0), c.time);
        EXPECT_EQ(G(g::mycheckpoint, 0), c.checkpointAfter);
        if (c.finished) {
            EXPECT_EQ(G(g::finishtime, 0), 5000);
        }
        EXPECT_EQ(global[g::timing], Value(c.clockStops ? 0 : 1));
        EXPECT_EQ(Alarm(1), global[g::room_speed] * c.seconds);
        EXPECT_EQ(G(g::death, 0), 0);
        ASSERT_EQ(Value(b::instance_number(model)).Int(), 1);
        Value body = b::instance_find(model, 0);
        EXPECT_EQ(at(body)[v::x], Value(c.x));
        EXPECT_EQ(at(body)[v::y], Value(c.y));
        // The end is recorded once: a later step moves nothing and keeps the alarm.
        SetAlarm(1, 3);
        global[g::startx][0] = 1;
        TurnCheck();
        EXPECT_EQ(G(g::startx, 0), 1);
        EXPECT_EQ(Alarm(1), Value(3));
    }
}

// After the round's last turn: a finisher or the last round ends the match; all at one point past
// the very start vote; otherwise the next build round follows.
TEST_F(HotSeat, TheRoundsEnd) {
    struct Case {
        const char* what;
        double round;
        std::vector<double> finished, checkpoints;
        bool over, vote, build;
    };
    const Case cases[] = {
        {"a finisher, rounds to go", 1, {0, 0, 0, 1}, {2, 3}, true, false, false},
        {"the last round, nobody finished", 3, {0, 0, 0, 0}, {2, 3}, true, false, false},
        {"round 0, all at the start", 0, {0, 0, 0, 0}, {0, 0}, false, false, true},
        {"at different points", 1, {0, 0, 0, 0}, {2, 3}, false, false, true},
        {"all at checkpoint 2", 1, {0, 0, 0, 0}, {2, 2}, false, true, false},
        {"all at the start later", 2, {0, 0, 0, 0}, {0, 0}, false, true, false},
    };
    global[g::playercount] = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSL_WITH(o::obj_game_summary) { b::instance_destroy(); }
        global[g::gameend] = 0;
        SetAlarm(0, -1);
        SetAlarm(1, -1);
        auto ctl = at(Control());
        ctl[v::ffa_pl] = 1;
        ctl[v::raceturn] = 2;
        ctl[v::timeset] = 0;
        ctl[v::turntime] = 0;
        ctl[v::x] = 77;
        ctl[v::y] = 88;
        global[g::current_gameround] = c.round;
        for (int i = 0; i < 4; ++i) global[g::finished][i] = c.finished[i];
        for (int i = 0; i < 2; ++i) global[g::mycheckpoint][i] = c.checkpoints[i];
        global[g::death] = Value::Array(0, 1, 0, 0);
        if (c.vote && harness::Pending("scr_vote_race_build")) Unwritten("scr_vote_race_build");
        AsControl([] { s::scr_switch_rounds_and_turns_hs_race_end(); });
        EXPECT_EQ(global[g::gameend], Value(c.over ? 1 : 0));
        ASSERT_EQ(Summaries(), c.over ? 1 : 0);
        if (c.over) {
            EXPECT_EQ(game.Get(o::obj_game_summary, v::x), Value(77));
        }
        EXPECT_EQ(Alarm(0), c.build ? global[g::room_speed] : Value(-1));
        EXPECT_EQ(Alarm(1), Value(-1));
        EXPECT_EQ(G(g::death, 1), c.build ? 0 : 1);
        if (c.vote && !harness::Pending("scr_vote_race_build")) {
            EXPECT_EQ(C(v::drawvote), Value(1));
        }
    }
}

// A builder's turn hands over to the next builder a second later with a fresh turn, the last to
// the race half a second later; an alarm already running is not pushed back.
TEST_F(HotSeat, ABuildTurnsEnd) {
    global[g::playercount] = 2;
    at(Control())[v::buildturn] = 1;
    at(Control())[v::turntime] = 0;
    at(Control())[v::race] = 1;
    at(Control())[v::raceturn] = 2;
    global[g::ready] = 1;
    BuildEnd();
    EXPECT_EQ(Alarm(0), global[g::room_speed]);
    EXPECT_EQ(C(v::turntime), Value(30));
    EXPECT_EQ(C(v::race), Value(0));
    EXPECT_EQ(C(v::raceturn), Value(0));
    EXPECT_EQ(global[g::ready], Value(0));
    SetAlarm(0, 5);
    BuildEnd();
    EXPECT_EQ(Alarm(0), Value(5));
    EXPECT_EQ(Alarm(1), Value(-1));

    at(Control())[v::buildturn] = 2;
    BuildEnd();
    EXPECT_EQ(Alarm(1), global[g::room_speed] / 2);
    SetAlarm(1, 2);
    BuildEnd();
    EXPECT_EQ(Alarm(1), Value(2));
}

// A two-player match of one round through the controller's own events, from the race that opens
// the level: the dispatcher hands each race turn on, then each build turn and then the race of
// round 1, whose end closes the match.
TEST_F(HotSeat, AMatchOfOneRoundThroughTheController) {
    global[g::playercount] = 2;
    global[g::gamerounds] = 1;
    global[g::playerdummy][1] = Value(global[g::dummycar])[1];
    ASSERT_TRUE(b::object_exists(global[g::playerdummy][1]));
    auto dispatch = [] { AsControl([] { s::scr_switch_rounds_and_turns_new(); }); };
    // The player in turn runs out of time (a driver) or declares ready (a builder); the alarm the
    // dispatcher armed then fires, with the pause already lifted by the turn's start.
    auto next = [&](int alarm, double steps) {
        dispatch();
        EXPECT_EQ(Alarm(alarm), Value(steps)) << "alarm " << alarm;
        SetAlarm(alarm, -1);
        global[g::pause] = 0;
        Run(k::ev_alarm, alarm);
    };
    auto raceTurn = [&](int driver) {
        EXPECT_EQ(C(v::race), Value(1));
        EXPECT_EQ(C(v::ffa_pl), Value(driver));
        ExpectAlone(driver, 1);
        at(Control())[v::turntime] = 0;
    };
    auto buildTurn = [&](int builder) {
        EXPECT_EQ(C(v::build), Value(1));
        EXPECT_EQ(C(v::ffa_pl), Value(builder));
        ExpectAlone(builder, 2);
        global[g::ready] = 1;
    };
    Run(k::ev_alarm, 1);
    raceTurn(0);
    next(1, 30);
    raceTurn(1);
    // Player 0's car waits parked at its start.
    EXPECT_EQ(Value(b::instance_number(global[g::playerdummy][0])).Int(), 1);
    // Round 0 with everybody still at the start: no vote, the build round follows.
    next(0, 30);
    buildTurn(1);
    next(0, 30);
    buildTurn(0);
    next(1, 15);
    EXPECT_EQ(global[g::current_gameround], Value(1));
    raceTurn(0);
    next(1, 30);
    raceTurn(1);
    dispatch();
    EXPECT_EQ(global[g::gameend], Value(1));
    EXPECT_EQ(Summaries(), 1);
    EXPECT_EQ(Alarm(0), Value(-1));
    EXPECT_EQ(Alarm(1), Value(-1));
}

}  // namespace
}  // namespace rounds_test
