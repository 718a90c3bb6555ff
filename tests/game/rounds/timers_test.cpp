// The controller's round timers: the turn clock's ticks and its idle cases, the race start held
// by a pause, and the build-round, banner, crate and order timers by game mode.
#include <string>

#include "harness/pending_script.h"
#include "round_room.h"

namespace rounds_test {
namespace {

constexpr int kTick = 139;

class Timers : public RoundRoom {
protected:
    void SetUp() override {
        RoundRoom::SetUp();
        global[g::gamemode] = "farfaraway";
        global[g::tankgame] = 0;
        global[g::pause] = 0;
        at(Control())[v::race] = 1;
        at(Control())[v::build] = 0;
        at(Control())[v::drawvote] = 0;
        Watch({"audio_play_sound", "gamepad_is_connected"});
    }
    std::vector<double> Ticks() const {
        std::vector<double> out;
        for (const RecordedCall& c : Calls("audio_play_sound")) out.push_back(c.Arg(0));
        return out;
    }
};

TEST_F(Timers, TheLastFiveSecondsTick) {
    struct Case {
        double before;
        bool sound;
    };
    const Case cases[] = {{7, false}, {6, true}, {5, true}, {2, true}, {1, false}, {0, false}, {-3, false}};
    for (const Case& c : cases) {
        calls->Clear();
        at(Control())[v::turntime] = c.before;
        SetAlarm(2, 0);
        Run(k::ev_alarm, 2);
        EXPECT_EQ(C(v::turntime), Value(c.before - 1)) << c.before;
        EXPECT_EQ(Alarm(2), Value(30)) << "the next tick a second later, from " << c.before;
        EXPECT_EQ(Ticks(), c.sound ? std::vector<double>{kTick} : std::vector<double>{}) << "from " << c.before;
    }
    // The sound goes out with priority 1, not looping.
    at(Control())[v::turntime] = 4;
    calls->Clear();
    Run(k::ev_alarm, 2);
    ASSERT_EQ(Calls("audio_play_sound").size(), 1u);
    EXPECT_EQ(Calls("audio_play_sound")[0].Arg(1), 1);
    EXPECT_FALSE(static_cast<bool>(Calls("audio_play_sound")[0].args[2]));
}

// The builder's own build time left caps a hot-seat build turn; both then fall together.
TEST_F(Timers, AHotSeatBuilderCapsTheTurn) {
    global[g::gamemode] = "hotseat";
    at(Control())[v::race] = 0;
    at(Control())[v::build] = 1;
    at(Control())[v::ffa_pl] = 2;
    global[g::player_btime] = Value::Array(40, 40, 7, 40);
    at(Control())[v::turntime] = 20;
    Run(k::ev_alarm, 2);
    EXPECT_EQ(global[g::player_btime][2], Value(6));
    EXPECT_EQ(C(v::turntime), Value(6));
    Run(k::ev_alarm, 2);
    EXPECT_EQ(global[g::player_btime][2], Value(5));
    EXPECT_EQ(C(v::turntime), Value(5));
    EXPECT_EQ(global[g::player_btime][1], Value(40)) << "only the builder's time runs";
    // A racing hot-seat turn leaves the build times alone.
    at(Control())[v::race] = 1;
    at(Control())[v::build] = 0;
    Run(k::ev_alarm, 2);
    EXPECT_EQ(global[g::player_btime][2], Value(5));
    EXPECT_EQ(C(v::turntime), Value(4));
}

// Each case leaves the clock idle: no tick, no second counted, no sound.
TEST_F(Timers, TheClockRestsWhereNoTurnRuns) {
    struct Case {
        const char* what;
        void (*set)();
        void (*undo)();
    };
    const Case cases[] = {
        {"the vote", [] { at(Control())[v::drawvote] = 1; }, [] { at(Control())[v::drawvote] = 0; }},
        {"a summary", [] { b::instance_create_layer(0, 0, "instances", o::obj_game_summary); },
         [] { b::instance_destroy(o::obj_game_summary); }},
        {"the tank battle", [] { global[g::tankgame] = 1; }, [] { global[g::tankgame] = 0; }},
        {"the pause", [] { global[g::pause] = 1; }, [] { global[g::pause] = 0; }},
        {"no phase", [] { at(Control())[v::race] = 0; }, [] { at(Control())[v::race] = 1; }},
    };
    for (const Case& c : cases) {
        c.set();
        at(Control())[v::turntime] = 5;
        SetAlarm(2, -1);
        Run(k::ev_alarm, 2);
        EXPECT_EQ(C(v::turntime), Value(5)) << c.what;
        EXPECT_EQ(Alarm(2), Value(-1)) << c.what;
        c.undo();
    }
    EXPECT_TRUE(Ticks().empty());
    // A tank game builds with a turn clock all the same.
    global[g::tankgame] = 1;
    at(Control())[v::race] = 0;
    at(Control())[v::build] = 1;
    at(Control())[v::turntime] = 5;
    Run(k::ev_alarm, 2);
    EXPECT_EQ(C(v::turntime), Value(4));
}

// A pause holds the race start: no start positions, no pad touched, no round started.
TEST_F(Timers, APausedRaceStartStartsNothing) {
    global[g::pause] = 1;
    Run(k::ev_alarm, 1);
    EXPECT_TRUE(Calls("gamepad_is_connected").empty());
    global[g::pause] = 0;
    at(Control())[v::levelintro] = 1;   // the turn-based start waits for the intro
    Unwritten("scr_ffa_start_raceround");
    Run(k::ev_alarm, 1);
    EXPECT_EQ(Calls("gamepad_is_connected").size(), 30u) << "every pad slot stops vibrating";
}

// Each mode starts its own rounds; the tank game goes by its flag. A start not written yet says
// so; a written one is seen by the phase it switches to.
TEST_F(Timers, RoundStartsByMode) {
    struct Case {
        const char* mode;
        double tank;
        const char* build;
        const char* race;
        bool seen;   // the starts' phases are looked at
    };
    const Case cases[] = {
        {"farfaraway", 0, "scr_ffa_start_buildround", "scr_ffa_start_raceround", false},
        {"alltogether", 0, "scr_ffa_start_buildround", "scr_togethermode_start_raceround", true},
        {"hotseat", 0, "scr_hs_start_buildround", "scr_hs_start_raceround", true},
        {"tank", 1, "scr_tankgame_start_buildround", "scr_tankgame_start_battle", false},
    };
    // One player with build time left, in the first of three rounds of a level with its start.
    b::instance_create_layer(600, 1100, "instances", o::obj_start1);
    // Each mode starts from the same round state: a written start changes it for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        global[g::playercount] = 1;
        global[g::playerpad][0] = players_test::kKeyboard;
        global[g::player_btime] = Value::Array(40, 40, 40, 40);
        global[g::playerbuildround] = Value::Array(0, 0, 0, 0);
        // A hot-seat match opens with a race: after the first build round come those who raced
        // round 0.
        const double raced = std::string(c.mode) == "hotseat" ? 1 : 0;
        global[g::playerround] = Value::Array(raced, 0, 0, 0);
        global[g::current_gameround] = 0;
        global[g::gamerounds] = 3;
        global[g::gameend] = 0;
        global[g::pause] = 0;
        at(Control())[v::buildturn] = 0;
        at(Control())[v::raceturn] = 0;
        at(Control())[v::levelintro] = 0;
        global[g::gamemode] = c.mode;
        global[g::tankgame] = c.tank;
        at(Control())[v::build] = 0;
        at(Control())[v::race] = 0;
        // Each mode starts from the first round: an earlier mode's starts have moved it on.
        global[g::current_gameround] = 0;
        global[g::gameend] = 0;
        at(Control())[v::buildturn] = 0;
        at(Control())[v::raceturn] = 0;
        TSL_WITH(o::obj_game_summary) b::instance_destroy();
        if (harness::Pending(c.build)) Unwritten(c.build);
        Run(k::ev_alarm, 0);
        if (c.seen && !harness::Pending(c.build)) {
            EXPECT_EQ(C(v::build), Value(1));
        }
        global[g::pause] = 0;
        if (harness::Pending(c.race)) Unwritten(c.race);
        Run(k::ev_alarm, 1);
        if (c.seen && !harness::Pending(c.race)) {
            EXPECT_EQ(C(v::race), Value(1));
            EXPECT_EQ(C(v::build), Value(0));
        }
    }
    // A mode no rule knows starts nothing.
    global[g::gamemode] = "other";
    global[g::tankgame] = 0;
    Run(k::ev_alarm, 0);
    Run(k::ev_alarm, 1);
}

TEST_F(Timers, BannersCratesAndOrder) {
    // The build-start banner ends and the pause with it.
    at(Control())[v::buildstart] = 1;
    global[g::pause] = 1;
    global[g::unpause] = 0;
    Run(k::ev_alarm, 4);
    EXPECT_EQ(C(v::buildstart), Value(0));
    EXPECT_EQ(global[g::pause], Value(0));
    EXPECT_EQ(global[g::unpause], Value(1));

    // The crates drop and the match clock starts.
    at(Control())[v::fly] = 0;
    global[g::timing] = 0;
    Run(k::ev_alarm, 5);
    EXPECT_GT(b::instance_number(o::obj_crate), 0) << "the party drop";
    EXPECT_EQ(C(v::fly), Value(1));
    EXPECT_EQ(global[g::timing], Value(1));
    global[g::tankgame] = 1;
    Value before = b::instance_number(o::obj_crate);
    Run(k::ev_alarm, 5);
    EXPECT_EQ(b::instance_number(o::obj_crate), before + 2 * global[g::playercount]) << "the tank game's drop";

    // Alarm 9: the tank game's ammunition (its drop looks for free places: the crates' tests follow
    // it further), else the end of the hot-seat start order.
    at(Control())[v::build] = 0;
    Watch({"place_empty"});
    Run(k::ev_alarm, 9);
    const size_t looked = Calls("place_empty").size();
    EXPECT_GT(looked, 0u) << "the ammunition drop";
    global[g::tankgame] = 0;
    at(Control())[v::ordering] = 1;
    Run(k::ev_alarm, 9);
    EXPECT_EQ(C(v::ordering), Value(0));
    EXPECT_EQ(Calls("place_empty").size(), looked) << "no ammunition outside the tank game";

    at(Control())[v::drawgo] = 1;
    Run(k::ev_alarm, 11);
    EXPECT_EQ(C(v::drawgo), Value(0));
}

}  // namespace
}  // namespace rounds_test
