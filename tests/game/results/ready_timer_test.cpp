// The all-together count-down: the cars put at their starts, the seconds shown, the race started
// on its end, the two call bodies with their checks, and the ways it is hidden or abandoned.
#include <cmath>
#include <cstring>

#include "../players/player_room.h"
#include "game/gui/draw_spy.h"
#include "harness/console_capture.h"
#include "harness/pending_script.h"

namespace results_test {
namespace {

using namespace tsl;
using gui_test::DrawCall;
using gui_test::DrawSpy;

double Real(const Value& v) { return v.Real(); }

using harness::Pending;

class ReadyTimer : public players_test::PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        if (HasFatalFailure()) return;
        global[g::gamemode] = "alltogether";
        global[g::tankgame] = 0;
        global[g::g_rpc_net_is_active] = 0;
        global[g::g_rpc_net_is_server] = 1;
        car0 = Join(0, 400, players_test::kFloorY - 100);
        car1 = Join(1, 800, players_test::kFloorY - 100);
        walker = Join(2, 1200, players_test::kFloorY - 100, 0);
        const double xs[] = {1000, 1400, 1800}, offsets[] = {0, 48, 96}, dirs[] = {1, -1, 1};
        o::obj_control[v::startposoff] = Value::Array(offsets[0], offsets[1], offsets[2], 0);
        for (int p = 0; p < 3; ++p) {
            global[g::startx][p] = xs[p];
            global[g::starty][p] = 1000;
            global[g::dummydir][p] = dirs[p];
            global[g::racestart][p] = 1;
        }
        o::obj_control[v::quiting] = 0;
        o::obj_control[v::levelintro] = 0;
        o::obj_control[v::race] = 1;
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        s::loc_check_font();
        global[g::fntid] = 0;
        game.Step(1);
        spy = new DrawSpy();
    }
    void TearDown() override {
        delete spy;
        spy = nullptr;
        PlayerRoom::TearDown();
    }

    void AnnounceSync() {
        if (Pending("scr_sync_dynamic_objects")) game.ExpectError("not implemented: scr_sync_dynamic_objects");
    }

    // The number of seconds drawn in the last frame ("" when none).
    std::string Seconds() const {
        std::string shown;
        for (const DrawCall& c : spy->Of("draw_text"))
            if (c.Arg(0) == 960 && std::fabs(c.Arg(1) - 1080 * 0.63) < 1e-6 && c.colour != 0) shown = c.Text(2);
        return shown;
    }
    bool DrawnText(const std::string& text) const {
        for (const DrawCall& c : spy->Of("draw_text"))
            if (c.Text(2) == text) return true;
        return false;
    }

    template <class F>
    static std::string Console(F&& run) { return harness::CaptureConsole(run); }

    Value car0 = -4, car1 = -4, walker = -4;
    DrawSpy* spy = nullptr;
};

// Made in the controller's step, the count-down shows 4 for one frame, then 3, 2 and 1 for a second each less the
// frame of its end; 90 frames on it starts the race and goes.
TEST_F(ReadyTimer, CountsDownAndStartsTheRace) {
    // The controller's readiness check makes it in its step, once player 0 waits at the start.
    TSL_WITH(o::obj_togethermode_readytimer) { b::instance_destroy(); }
    b::audio_stop_sound(139);   // the tick of the one the room's start made
    global[g::racestart][0] = 1;
    CallRecorder sounds({"audio_play_sound"});
    spy->Clear();
    game.Step(1);
    ASSERT_EQ(b::instance_number(o::obj_togethermode_readytimer), Value(1));
    EXPECT_EQ(global[g::starttogether], Value(1));
    EXPECT_EQ(Seconds(), "4");
    EXPECT_TRUE(DrawnText(" ready?"));
    EXPECT_TRUE(DrawnText("race starting in..."));
    ASSERT_FALSE(sounds.Of("audio_play_sound").empty());
    EXPECT_EQ(sounds.Of("audio_play_sound")[0].Arg(0), 139);
    std::string shown = Seconds();
    int runs[4] = {0, 0, 0, 0};
    for (int frame = 1; frame < 90; ++frame) {
        spy->Clear();
        game.Step(1);
        std::string now = Seconds();
        ASSERT_FALSE(now.empty()) << "frame " << frame;
        runs[std::stoi(now) - 1] += 1;
        EXPECT_LE(std::stoi(now), std::stoi(shown)) << "frame " << frame;
        shown = now;
    }
    EXPECT_EQ(runs[2], 30);
    EXPECT_EQ(runs[1], 30);
    EXPECT_EQ(runs[0], 29);
    EXPECT_EQ(global[g::racestart][0], Value(1)) << "not yet";
    EXPECT_EQ(global[g::starttogether], Value(1));
    AnnounceSync();
    spy->Clear();
    game.Step(1);
    EXPECT_FALSE(b::instance_exists(o::obj_togethermode_readytimer));
    EXPECT_EQ(Seconds(), "");
    EXPECT_EQ(global[g::starttogether], Value(0));
    for (int p = 0; p < 3; ++p) EXPECT_EQ(global[g::racestart][p], Value(0)) << p;
    EXPECT_EQ(global[g::timing], Value(1));
    EXPECT_EQ(global[g::starttime], global[g::current_time]);
    EXPECT_EQ(o::obj_control[v::drawgo], Value(1));
}

// Made between frames: each car is put at its start plus its offset and faces its start's way; a
// driver on foot stays where it is.
TEST_F(ReadyTimer, PlacesTheCars) {
    Value walkerX = at(walker)[v::x];
    b::instance_create_layer(0, 0, "instances", o::obj_togethermode_readytimer);
    EXPECT_EQ(at(car0)[v::x], Value(1000));
    EXPECT_EQ(at(car1)[v::x], Value(1448));
    EXPECT_EQ(at(car1)[v::y], Value(1000));
    EXPECT_EQ(at(car0)[v::flipx], Value(-1));
    EXPECT_EQ(at(car1)[v::flipx], Value(1));
    EXPECT_EQ(at(car1)[v::image_xscale], Value(-1));
    EXPECT_EQ(at(walker)[v::x], walkerX);
    TSL_WITH(o::obj_togethermode_readytimer) { b::instance_destroy(); }

    // The tank game places at the start itself and names the battle.
    global[g::tankgame] = 1;
    b::instance_create_layer(0, 0, "instances", o::obj_togethermode_readytimer);
    EXPECT_EQ(at(car1)[v::x], Value(1400));
    spy->Clear();
    game.Step(1);
    EXPECT_TRUE(DrawnText("battle starting in..."));
    EXPECT_EQ(Seconds(), "3");
    global[g::tankgame] = 0;
}

// The create body moves only a car; a misfit is ignored with one warning.
TEST_F(ReadyTimer, CreateBodyChecksItsCall) {
    s::__lf_obj_togethermode_readytimer_create_(700, 900, 1);
    EXPECT_EQ(at(car1)[v::x], Value(700));
    EXPECT_EQ(at(car1)[v::y], Value(900));
    Value walkerX = at(walker)[v::x];
    s::__lf_obj_togethermode_readytimer_create_(700, 900, 2);
    EXPECT_EQ(at(walker)[v::x], walkerX) << "a driver on foot";
    s::__lf_obj_togethermode_readytimer_create_(700, 900, 3);   // nobody in slot 3

    struct Case {
        const char* what;
        std::vector<Value> args;
    } cases[] = {
        {"nothing", {}},
        {"player 4", {1, 2, 4}},
        {"player -1", {1, 2, -1}},
        {"player 0.5", {1, 2, 0.5}},
        {"x not a number", {std::nan(""), 2, 0}},
        {"y endless", {1, HUGE_VAL, 0}},
        {"text for x", {"1", 2, 0}},
        {"an array for y", {1, Value::Array(1), 0}},
        {"an extra argument", {1, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        std::string console = Console([&] {
            switch (c.args.size()) {
                case 0: CallScriptIndex(si::__lf_obj_togethermode_readytimer_create_); break;
                case 3: CallScriptIndex(si::__lf_obj_togethermode_readytimer_create_, c.args[0], c.args[1], c.args[2]); break;
                default:
                    CallScriptIndex(si::__lf_obj_togethermode_readytimer_create_, c.args[0], c.args[1], c.args[2], c.args[3]);
                    break;
            }
        });
        EXPECT_EQ(harness::CountOf(console, "[RPC:Warn] "), 1) << c.what << ": " << console;
        EXPECT_EQ(at(car0)[v::x], Value(400)) << c.what;
        EXPECT_EQ(at(car1)[v::x], Value(700)) << c.what;
    }
}

// Run by two peers' timers, the end body arms the round timer once and shows the start signal for
// two seconds from the last; a call with arguments changes nothing.
TEST_F(ReadyTimer, EndBodyRunTwice) {
    o::obj_control[v::alarm][2] = -1;
    o::obj_control[v::race] = 0;
    global[g::pause] = 1;
    s::__lf_obj_togethermode_readytimer_alarm0_();
    EXPECT_EQ(Value(o::obj_control[v::alarm][2]), Value(30));
    EXPECT_EQ(Value(o::obj_control[v::alarm][11]), Value(60));
    EXPECT_EQ(o::obj_control[v::drawgo], Value(1));
    EXPECT_EQ(global[g::pause], Value(0));
    EXPECT_EQ(global[g::unpause], Value(1));
    EXPECT_EQ(global[g::timing], Value(1));
    for (int p = 0; p < 3; ++p) EXPECT_EQ(global[g::racestart][p], Value(0)) << p;
    double first = Real(global[g::starttime]);
    // The controller's round timer and signal run meanwhile (their events are the round rules').
    game.Step(10);
    o::obj_control[v::alarm][2] = 20;
    o::obj_control[v::alarm][11] = 50;
    s::__lf_obj_togethermode_readytimer_alarm0_();
    EXPECT_EQ(Value(o::obj_control[v::alarm][2]), Value(20)) << "armed once";
    EXPECT_EQ(Value(o::obj_control[v::alarm][11]), Value(60)) << "the signal's two seconds start again";
    EXPECT_EQ(global[g::starttime], global[g::current_time]) << "the clock takes the last";
    EXPECT_GT(Real(global[g::starttime]), first);

    global[g::racestart][0] = 1;
    std::string console = Console([&] { CallScriptIndex(si::__lf_obj_togethermode_readytimer_alarm0_, 1); });
    EXPECT_EQ(harness::CountOf(console, "[RPC:Warn] "), 1) << console;
    EXPECT_EQ(global[g::racestart][0], Value(1));
}

// The first peer's count-down to end starts the race everywhere: a count-down still running here
// goes with it, so none draws its last second over the "GO!!". A start that comes once the race
// has ended, over the build round, starts nothing.
TEST_F(ReadyTimer, TheFirstStartEndsTheOtherCountDownsAndNoneStartsABuildRound) {
    o::obj_control[v::alarm][2] = -1;
    global[g::timing] = 0;
    // The room's start made one; a second stands for another count-down still running.
    b::instance_create_layer(0, 0, "instances", o::obj_togethermode_readytimer);
    ASSERT_EQ(b::instance_number(o::obj_togethermode_readytimer), Value(2));
    s::__lf_obj_togethermode_readytimer_alarm0_();
    EXPECT_EQ(b::instance_number(o::obj_togethermode_readytimer), Value(0)) << "this peer's count-down goes";
    EXPECT_EQ(global[g::timing], Value(1));
    spy->Clear();
    game.Step(1);
    EXPECT_EQ(Seconds(), "") << "no second drawn after the start";

    // The race over and the build round begun: a late start changes nothing.
    o::obj_control[v::race] = 0;
    o::obj_control[v::build] = 1;
    o::obj_control[v::drawgo] = 0;
    o::obj_control[v::alarm][11] = -1;
    global[g::timing] = 0;
    global[g::starttime] = 1234;
    for (int p = 0; p < 3; ++p) global[g::racestart][p] = 1;
    s::__lf_obj_togethermode_readytimer_alarm0_();
    EXPECT_EQ(global[g::timing], Value(0));
    EXPECT_EQ(global[g::starttime], Value(1234));
    for (int p = 0; p < 3; ++p) EXPECT_EQ(global[g::racestart][p], Value(1)) << p;
    EXPECT_EQ(o::obj_control[v::drawgo], Value(0));
    EXPECT_EQ(Value(o::obj_control[v::alarm][11]), Value(-1));
    o::obj_control[v::build] = 0;
}

// Offline a quit abandons the count-down without starting the race; online it only hides it.
// During the level intro nothing is drawn but the seconds run.
TEST_F(ReadyTimer, QuitAndIntro) {
    CallRecorder sounds({"audio_play_sound"});
    b::instance_create_layer(0, 0, "instances", o::obj_togethermode_readytimer);
    global[g::starttogether] = 1;
    o::obj_control[v::levelintro] = 1;
    spy->Clear();
    game.Step(5);
    EXPECT_EQ(Seconds(), "");
    EXPECT_TRUE(sounds.Of("audio_play_sound").empty());
    EXPECT_EQ(Value(o::obj_togethermode_readytimer[v::alarm][0]), Value(85));
    o::obj_control[v::levelintro] = 0;

    global[g::g_rpc_net_is_active] = 1;
    o::obj_control[v::quiting] = 1;
    spy->Clear();
    game.Step(2);
    EXPECT_TRUE(b::instance_exists(o::obj_togethermode_readytimer)) << "online it counts on unseen";
    EXPECT_EQ(Seconds(), "");
    global[g::g_rpc_net_is_active] = 0;
    game.Step(1);
    EXPECT_FALSE(b::instance_exists(o::obj_togethermode_readytimer));
    EXPECT_EQ(global[g::starttogether], Value(0));
    EXPECT_EQ(global[g::racestart][0], Value(1)) << "the race was not started";
    o::obj_control[v::quiting] = 0;
}

}  // namespace
}  // namespace results_test
