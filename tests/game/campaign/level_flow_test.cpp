// A campaign level's flow, Part by Part: which levels have no build phase; the four start modes
// from the map and in the level's own room; the round starts; the race end and its order; the
// resets of an attempt; and the failed run.
#include <cmath>
#include <string>
#include <vector>

#include "campaign_level.h"
#include "harness/call_builtin.h"
#include "harness/call_recorder.h"

namespace campaign_test {
namespace {

constexpr int kBuildSound = 133, kRaceSound = 146;

class LevelFlow : public CampaignLevel {
protected:
    void SetUp() override {
        Boot();
        if (!HasFatalFailure()) OnTheMap();
    }
    // In the level's room, its race waiting at the start.
    void InLevel(int level = kLevel) {
        EnterLevel(0, level);
        ASSERT_FALSE(HasFatalFailure());
        game.Step(1);
    }
    static Value ControlId() { return b::instance_find(o::obj_control, 0); }
    static Value C(VarId var) { return at(ControlId())[var]; }
    template <class F>
    static void AsControl(F&& run) {
        TSL_WITH(ControlId()) { run(); }
    }
};

TEST_F(LevelFlow, TheLevelsWithoutABuildPhase) {
    Frame frame("test", nullptr, nullptr);
    std::vector<int> raceOnly;
    for (int level = 0; level <= 42; ++level) {
        global[g::current_splevel] = level;
        if (s::race_only_lvl() == 1) raceOnly.push_back(level);
        else EXPECT_EQ(s::race_only_lvl(), Value(0)) << level;
    }
    EXPECT_EQ(raceOnly, (std::vector<int>{0, 1, 2, 3, 12, 31, 36}));
}

// Each mode from the map and in the level's room. The attempt before: round 2, player one's third
// race, two stars, one car left, a wreck, ten retries; the camera kept at (400, 300).
TEST_F(LevelFlow, EachModeFromTheMapAndInPlace) {
    struct Case {
        int mode;
        bool inPlace;
        // What follows: a room change (a restart in place too), the loading picture, the counts.
        bool roomChange;
        double loading, round, playerround, lives, startbuild, retries, wrecks, tryagain;
    };
    const Case cases[] = {
        {0, false, true, 1, 0, 0, 3, 0, 10, 5, 0},  {1, false, true, 1, 0, 0, 3, 1, 10, 5, 0},
        {2, false, true, 1, 1, 2, 3, 0, 11, 5, 0},  {3, false, true, 1, 3, 3, 1, 0, 11, 6, 1},
        {1, true, false, 1, 0, 0, 3, 1, 10, 5, 0},  {2, true, false, 0, 1, 2, 3, 0, 11, 5, 0},
        {3, true, false, 0, 3, 3, 1, 0, 11, 6, 1},  {0, true, true, 1, 0, 0, 3, 0, 10, 5, 0},
    };
    const int room = LevelRoom(kLevel);
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.inPlace ? " in place" : " from the map"));
        if (c.inPlace && Global(g::room) != Value(room)) InLevel();
        if (!c.inPlace && Global(g::room) != Value(kOverworld)) {
            {
                Frame frame("test", nullptr, nullptr);
                b::room_goto(kOverworld);
            }
            ASSERT_TRUE(game.StepToRoom(kOverworld, 5));
        }
        Value marker;
        {
            Frame frame("test", nullptr, nullptr);
            marker = b::instance_create_layer(0, 0, "instances", o::obj_start4);   // a plain marker
            global[g::current_splevel] = kLevel;
            global[g::current_gameround] = 2;
            global[g::playerround][0] = 2;
            global[g::stars][0] = 2;
            global[g::sp_lives] = 1;
            global[g::startbuild] = 0;
            global[g::retries] = 10;
            global[g::sp_wrecks] = 5;
            global[g::death][0] = 1;
            global[g::camposx] = 400;
            global[g::camposy] = 300;
            global[g::startinitialized] = 1;
            for (VarId var : {v::loading, v::retrying_sp}) o::obj_control[var] = 0;
            // A try again the player left through the pause page: only a try again keeps it.
            o::obj_control[v::tryagain] = 1;
            o::obj_control[v::buildchoice] = 2;
            at(ControlId())[v::alarm][1] = -1;
            AsControl([&] { s::scr_start_level_sp(c.mode, kLevel); });

            EXPECT_EQ(C(v::loading), Value(c.loading));
            EXPECT_EQ(Value(global[g::current_gameround]), Value(c.round));
            EXPECT_EQ(Value(global[g::playerround][0]), Value(c.playerround));
            EXPECT_EQ(Value(global[g::stars][0]), Value(0));
            EXPECT_EQ(Value(global[g::sp_lives]), Value(c.lives));
            EXPECT_EQ(Value(global[g::startbuild]), Value(c.startbuild));
            EXPECT_EQ(Value(global[g::retries]), Value(c.retries));
            EXPECT_EQ(Value(global[g::sp_wrecks]), Value(c.wrecks));
            EXPECT_EQ(Value(global[g::death][0]), Value(0)) << "the attempt is reset";
            EXPECT_EQ(C(v::tryagain), Value(c.tryagain));
            EXPECT_EQ(C(v::retrying_sp), Value(c.mode == 2 ? 1 : 0));
            EXPECT_EQ(C(v::buildchoice), Value(0));
            EXPECT_EQ(Value(global[g::gameroom]), Value(room));
            EXPECT_EQ(Value(global[g::pause]), Value(0));
            if (c.mode == 3) {
                EXPECT_EQ(b::instance_number(o::obj_player), Value(0));
            }
            if (c.inPlace && !c.roomChange) {
                EXPECT_EQ(Value(at(ControlId())[v::alarm][1]), Value(5)) << "a sixth of a second";
                Value camera = global[g::view_camera][0];
                EXPECT_EQ(b::camera_get_view_x(camera), Value(400));
                EXPECT_EQ(b::camera_get_view_y(camera), Value(300));
                EXPECT_EQ(Value(global[g::startinitialized]), Value(c.mode == 2 ? 0 : 1));
            }
        }
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(global[g::room], Value(room));
        EXPECT_EQ(!static_cast<bool>(b::instance_exists(marker)), c.roomChange) << "the room starts over";
        if (!c.roomChange) b::instance_destroy(marker);
    }
}

// Started again in place (a build start, "Improve race time", a try again), the level keeps its
// room and instances but not the pieces a broken piggy bank left lying in the course.
TEST_F(LevelFlow, AnInPlaceStartClearsTheLoosePiecesOfTheTryBefore) {
    InLevel();
    if (HasFatalFailure()) return;
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        Value marker;
        {
            Frame frame("test", nullptr, nullptr);
            marker = b::instance_create_layer(0, 0, "instances", o::obj_start4);
            for (ObjectId piece : {o::obj_piggybank_part, o::obj_piggybank_part1, o::obj_piggybank_part2,
                                   o::obj_piggybank_part3})
                b::instance_create_layer(600, 300, "instances", piece);
            ASSERT_EQ(b::instance_number(o::obj_debris_parent), Value(4));
            global[g::current_splevel] = kLevel;
            AsControl([&] { s::scr_start_level_sp(mode, kLevel); });
        }
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        ASSERT_EQ(global[g::room], Value(LevelRoom(kLevel)));
        EXPECT_TRUE(b::instance_exists(marker)) << "the level started again in place";
        EXPECT_EQ(b::instance_number(o::obj_debris_parent), Value(0));
        b::instance_destroy(marker);
    }
}

// Only two levels take long enough to put back for an in-place try again to show the loading
// picture; a mode no caller passes changes nothing.
TEST_F(LevelFlow, AnInPlaceTryAgainShowsTheLoadingPictureAtSixAndTwentyOneOnly) {
    const std::pair<int, double> cases[] = {{4, 0}, {6, 1}, {21, 1}, {22, 0}};
    for (const auto& [level, loading] : cases) {
        SCOPED_TRACE(level);
        InLevel(level);
        if (HasFatalFailure()) return;
        Frame frame("test", nullptr, nullptr);
        o::obj_control[v::loading] = 0;
        AsControl([&] { s::scr_start_level_sp(3, level); });
        EXPECT_EQ(C(v::loading), Value(loading));
        EXPECT_EQ(global[g::room], Value(LevelRoom(level)));
    }
    Frame frame("test", nullptr, nullptr);
    const Value retries = global[g::retries], round = global[g::current_gameround];
    o::obj_control[v::buildchoice] = 2;
    Value pointer = b::instance_create_layer(0, 0, "foreground", o::obj_menu_mouse);
    AsControl([] { s::scr_start_level_sp(4, 22); });
    EXPECT_EQ(global[g::retries], retries);
    EXPECT_EQ(global[g::current_gameround], round);
    EXPECT_EQ(C(v::buildchoice), Value(2));
    EXPECT_TRUE(b::instance_exists(pointer));
}

// The round starts: a sound already playing is not started again, a carried shop leaves no bag,
// a build round takes 300 seconds whatever the rules say, and the round that follows a build
// start waits at nobody's start.
TEST_F(LevelFlow, TheRoundStarts) {
    InLevel();
    if (HasFatalFailure()) return;
    Frame frame("test", nullptr, nullptr);
    const Value horn = global[g::snd_horn][global[g::playercartype][0]];
    for (bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "the sounds playing" : "the sounds silent");
        CallRecorder calls({"audio_play_sound", "audio_is_playing", "instance_create_layer"},
                           {{"audio_is_playing", [&](const std::vector<Value>&) { return Value(playing); }}});
        global[g::buildtime] = 45;
        global[g::gameend] = 0;
        global[g::startbuild] = 0;
        at(ControlId())[v::cstartx][0] = 1000;   // where a failed run put the helicopter's start
        at(ControlId())[v::cstarty][0] = 1500;
        AsControl([] { s::scr_sp_start_buildround(); });
        EXPECT_EQ(C(v::turntime), Value(300));
        EXPECT_EQ(C(v::buildstart), Value(1));
        EXPECT_EQ(C(v::build), Value(1));
        EXPECT_EQ(C(v::race), Value(0));
        Value copter = global[g::player][0];
        ASSERT_TRUE(b::instance_exists(copter));
        EXPECT_EQ(at(copter)[v::playerstate], Value(2));
        EXPECT_EQ(Value(at(copter)[v::x]), Value(1000));

        // The helicopter in the shop when the race starts.
        at(copter)[v::shop] = 1;
        const double bx = Value(at(copter)[v::x]).Real(), by = Value(at(copter)[v::y]).Real() - 96;
        global[g::startbuild] = 1;
        global[g::racestart][0] = 0;
        global[g::pause] = 0;
        o::obj_control[v::loading] = 1;
        AsControl([] { s::scr_sp_start_raceround(); });
        EXPECT_EQ(b::instance_number(o::obj_shoppingbag), Value(0)) << "no bag left behind";
        int bags = 0;
        for (const RecordedCall& call : calls.Of("instance_create_layer"))
            bags += call.Arg(0) == bx && call.Arg(1) == by && call.Arg(3) == o::obj_shoppingbag.index;
        EXPECT_EQ(bags, 1) << "made where the shop was, then cleared with the others";
        EXPECT_EQ(C(v::race), Value(1));
        EXPECT_EQ(Value(global[g::racestart][0]), Value(0)) << "a build start's race waits at nobody's start";
        EXPECT_EQ(Value(global[g::pause]), Value(0));
        EXPECT_EQ(C(v::loading), Value(1));

        int build = 0, race = 0, horns = 0;
        for (const RecordedCall& call : calls.Of("audio_play_sound")) {
            build += call.Arg(0) == kBuildSound;
            race += call.Arg(0) == kRaceSound;
            horns += Value(call.Arg(0)) == horn;
        }
        EXPECT_EQ(build, playing ? 0 : 1);
        EXPECT_EQ(race, playing ? 0 : 1);
        EXPECT_EQ(horns, playing ? 0 : 1);
    }

    // A level already won starts no build round; the map and a multiplayer summary start no race.
    global[g::gameend] = 1;
    global[g::switching] = 0;
    const Value round = global[g::current_gameround];
    AsControl([] { s::scr_sp_start_buildround(); });
    EXPECT_EQ(Value(global[g::switching]), Value(1));
    EXPECT_EQ(global[g::current_gameround], round);
    Value summary = b::instance_create_layer(0, 0, "foreground", o::obj_game_summary);
    const Value rounds = global[g::playerround][0];
    AsControl([] { s::scr_sp_start_raceround(); });
    EXPECT_EQ(Value(global[g::playerround][0]), rounds) << "stopped before the count";
    b::instance_destroy(summary);
}

// The race's end: a finish wins over a lost car and the time up in the same step and is handled
// once; the time is up at 0, not at 1; a lost race keeps the camera of its first lost step.
TEST_F(LevelFlow, TheRaceEnd) {
    InLevel();
    if (HasFatalFailure()) return;
    Frame frame("test", nullptr, nullptr);
    struct Case {
        const char* what;
        double finished, death, turntime, startbuild;
        bool over, won;
    };
    const Case cases[] = {
        {"racing", 0, 0, 1, 0, false, false},
        {"time up at 0", 0, 0, 0, 0, true, false},
        {"time up below 0", 0, 0, -1, 0, true, false},
        {"car lost", 0, 1, 50, 0, true, false},
        {"a build to come", 0, 0, 50, 1, true, false},
        {"finished, lost and out of time", 1, 1, 0, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSL_WITH(o::obj_game_summary_sp) { b::instance_destroy(); }
        global[g::gameend] = 0;
        global[g::finished][0] = c.finished;
        global[g::death][0] = c.death;
        global[g::startbuild] = c.startbuild;
        global[g::temptime][0] = 12.5;
        global[g::playerround][0] = 2;   // a failed race tries the level again
        global[g::retries] = 0;
        o::obj_control[v::turntime] = c.turntime;
        o::obj_control[v::timeset] = 0;
        o::obj_control[v::tryagain] = 0;
        AsControl([] { s::scr_switch_rounds_and_turns_sp_race(); });
        EXPECT_EQ(C(v::timeset), Value(c.over && !c.startbuild ? 1 : c.won ? 1 : 0));
        EXPECT_EQ(b::instance_number(o::obj_game_summary_sp), Value(c.won ? 1 : 0));
        EXPECT_EQ(Value(global[g::gameend]), Value(c.won ? 1 : 0));
        EXPECT_EQ(C(v::tryagain), Value(c.over && !c.won ? 1 : 0)) << "the failed run's try again";
        if (c.won) {
            EXPECT_EQ(Value(global[g::finishtime][0]), Value(12.5));
            EXPECT_EQ(Value(global[g::checkpointtime][0]), Value(12.5));
            EXPECT_EQ(Value(global[g::timing]), Value(0));
        }
    }
    // The win is handled once; a summary already up gets no second one, and the level is won.
    global[g::temptime][0] = 99;
    AsControl([] { s::scr_switch_rounds_and_turns_sp_race(); });
    EXPECT_EQ(b::instance_number(o::obj_game_summary_sp), Value(1));
    EXPECT_EQ(Value(global[g::finishtime][0]), Value(12.5));
    o::obj_control[v::timeset] = 0;
    global[g::gameend] = 0;
    AsControl([] { s::scr_switch_rounds_and_turns_sp_race(); });
    EXPECT_EQ(b::instance_number(o::obj_game_summary_sp), Value(1));
    EXPECT_EQ(Value(global[g::gameend]), Value(1));
    TSL_WITH(o::obj_game_summary_sp) { b::instance_destroy(); }

    // A lost car, the camera moved on between two steps: the first step's place is kept.
    Value camera = global[g::view_camera][0];
    global[g::finished][0] = 0;
    global[g::death][0] = 1;
    global[g::startbuild] = 0;
    global[g::playerround][0] = 1;   // the first race: back to building, asked every step
    o::obj_control[v::timeset] = 0;
    at(ControlId())[v::alarm][0] = -1;
    b::camera_set_view_pos(camera, 700, 500);
    AsControl([] { s::scr_switch_rounds_and_turns_sp_race(); });
    global[g::death][0] = 1;
    b::camera_set_view_pos(camera, 900, 800);
    AsControl([] { s::scr_switch_rounds_and_turns_sp_race(); });
    EXPECT_EQ(Value(global[g::camposx]), Value(700));
    EXPECT_EQ(Value(global[g::camposy]), Value(500));
}

// The parked car goes back to the start: all of them when there are some, a new one when none.
TEST_F(LevelFlow, TheRaceEndPutsTheParkedCarBack) {
    InLevel();
    if (HasFatalFailure()) return;
    Frame frame("test", nullptr, nullptr);
    Value parked = global[g::playerdummy][0];
    const Value sx = global[g::startx][0], sy = global[g::starty][0];
    global[g::finished][0] = 1;
    for (int already : {0, 2}) {
        SCOPED_TRACE(already);
        TSL_WITH(parked) { b::instance_destroy(); }
        for (int k = 0; k < already; ++k) b::instance_create_layer(100 + 50 * k, 100, "instances", parked);
        AsControl([] { s::scr_switch_rounds_and_turns_sp_race_end(); });
        EXPECT_EQ(b::instance_number(parked), Value(already ? already : 1));
        TSL_WITH(parked) {
            EXPECT_EQ(Value(target::self[v::x]), sx);
            EXPECT_EQ(Value(target::self[v::y]), sy);
        }
    }
}

// The resets of an attempt: the emptied build stays a live map and its file stays; player one's
// attempt goes, other players' and the controller's `timeset` stay; and without a controller the
// globals and the inventory still go.
TEST_F(LevelFlow, TheResetsOfAnAttempt) {
    InLevel();
    if (HasFatalFailure()) return;
    Frame frame("test", nullptr, nullptr);
    AsControl([] { s::scr_save_sp_track_json(kLevel, 1, 1); });
    const std::string file = "savegames/leveldata_" + std::to_string(kLevel) + ".dat";
    ASSERT_TRUE(files.Exists(file));
    const std::string bytes = files.Read(file);
    Value state = global[g::levelstate_sp][kLevel];
    ASSERT_GT(Value(s::qs_map_size(state)).Int(), 0);
    s::scr_delete_level_build_sp(kLevel);
    EXPECT_TRUE(s::qs_exists(state, 1));
    EXPECT_EQ(s::qs_map_size(state), Value(0));
    EXPECT_TRUE(Same(global[g::levelstate_sp][kLevel], state));
    EXPECT_EQ(files.Read(file), bytes);
    s::scr_delete_level_build_sp(kLevel + 1);   // never stored: nothing to empty

    const GlobalId perPlayer[] = {g::death,         g::timeraced,   g::finishtime,       g::finished,
                                  g::stopcamfollow, g::temptime,    g::checkpointtime,   g::mycheckpoint,
                                  g::playerbuildround, g::racestart};
    for (bool withController : {true, false}) {
        SCOPED_TRACE(withController ? "with the controller" : "without a controller");
        for (GlobalId a : perPlayer) global[a] = Value::Array(7, 7, 7, 7);
        for (GlobalId g : {g::timing, g::ready, g::gameend, g::deathcount, g::finishcount}) global[g] = 7;
        s::qs_list_add(global[g::partslist][0], 1);
        s::qs_list_add(global[g::cat_info][0], 0);
        s::qs_list_add(global[g::part_info][0], 1);
        s::qs_list_add(global[g::partslist][1], 1);
        global[g::racetime] = 40;
        for (VarId var : {v::secs, v::mins, v::msecs, v::race, v::build, v::buildstart, v::raceturn, v::buildturn})
            o::obj_control[var] = 7;
        o::obj_control[v::timeset] = 1;
        o::obj_control[v::turntime] = 3;
        if (!withController) harness::CallBuiltin("instance_deactivate_object", o::obj_control.index);
        s::scr_reset_lvl_vars();
        if (!withController) harness::CallBuiltin("instance_activate_object", o::obj_control.index);
        for (GlobalId a : perPlayer) {
            EXPECT_EQ(Value(global[a][0]), Value(0)) << a.id;
            EXPECT_EQ(Value(global[a][1]), Value(7)) << a.id;
        }
        for (GlobalId g : {g::timing, g::ready, g::gameend, g::deathcount, g::finishcount})
            EXPECT_EQ(Value(global[g]), Value(0)) << g.id;
        for (GlobalId list : {g::partslist, g::cat_info, g::part_info}) EXPECT_EQ(s::qs_list_size(global[list][0]), Value(0));
        EXPECT_EQ(s::qs_list_size(global[g::partslist][1]), Value(1));
        s::qs_list_clear(global[g::partslist][1]);
        for (VarId var : {v::secs, v::mins, v::msecs, v::race, v::build, v::buildstart, v::raceturn, v::buildturn})
            EXPECT_EQ(C(var), Value(withController ? 0 : 7)) << var.id;
        EXPECT_EQ(C(v::turntime), Value(withController ? 40 : 3));
        EXPECT_EQ(C(v::timeset), Value(1));
    }
}

// The failed run of a level's first race goes back to building where the car stands or, after a
// wreck, at the level's start, with the wreck counted once; a second already running is not
// started again. A level without a build phase, or a later race, tries the level again.
TEST_F(LevelFlow, TheFailedRun) {
    InLevel();
    if (HasFatalFailure()) return;
    Frame frame("test", nullptr, nullptr);
    Value car = global[g::player][0];
    ASSERT_TRUE(b::instance_exists(car));
    Value control = ControlId();
    struct Case {
        const char* what;
        int level;
        double playerround, death, alarm0;
        bool tryAgain;
        double wrecksUp, alarmAfter;
    };
    const Case cases[] = {
        {"the first race, the car standing", kLevel, 1, 0, -1, false, 0, 30},
        {"the first race, a second running", kLevel, 1, 0, 12, false, 0, 12},
        {"the first race, a wreck", kLevel, 1, 1, -1, false, 1, 30},
        {"a later race", kLevel, 2, 0, -1, true, 0, -1},
        {"a level without a build phase, its first race, a wreck", 2, 1, 1, -1, true, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!b::instance_exists(car)) {
            car = b::instance_create_layer(global[g::startx][0], global[g::starty][0], "foreground", o::obj_player);
            global[g::player][0] = car;
            Value pad = global[g::playerpad][0];
            TSL_WITH(car) { s::scr_init_player(pad, 1, 0); }
        }
        global[g::current_splevel] = c.level;
        global[g::playerround][0] = c.playerround;
        global[g::death][0] = c.death;
        global[g::sp_wrecks] = 0;
        global[g::pause] = 1;
        global[g::playerpause] = 1;
        global[g::racestart][0] = 1;
        at(control)[v::alarm][0] = c.alarm0;
        at(control)[v::alarm][1] = -1;
        at(control)[v::tryagain] = 0;
        at(control)[v::cstartx][0] = -1;
        at(control)[v::cstarty][0] = -1;
        const double carX = Value(at(car)[v::x]).Real(), carY = Value(at(car)[v::y]).Real();
        AsControl([] { s::scr_fail_choice_sp(); });
        EXPECT_EQ(at(control)[v::tryagain], Value(c.tryAgain ? 1 : 0));
        EXPECT_EQ(Value(global[g::sp_wrecks]), Value(c.wrecksUp));
        EXPECT_EQ(Value(global[g::death][0]), Value(0));
        EXPECT_EQ(Value(at(control)[v::alarm][0]), Value(c.alarmAfter));
        if (c.tryAgain) continue;
        EXPECT_EQ(Value(global[g::pause]), Value(0));
        EXPECT_EQ(Value(global[g::playerpause]), Value(0));
        EXPECT_EQ(Value(global[g::racestart][0]), Value(0));
        if (c.death == 0) {
            EXPECT_EQ(Value(at(control)[v::cstartx][0]), Value(carX));
            EXPECT_EQ(Value(at(control)[v::cstarty][0]), Value(carY - 72));
            EXPECT_EQ(Value(global[g::spawnx]), Value(carX));
        } else {
            EXPECT_EQ(Value(at(control)[v::cstartx][0]), Value(o::obj_start1[v::x]) - 128) << "the level's start";
        }
    }
}

}  // namespace
}  // namespace campaign_test
