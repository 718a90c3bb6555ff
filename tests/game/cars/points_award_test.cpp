// The points award: the pop-up at the car in GUI units, the award sound, the points added at once
// under the 9999 cap, and the action text; the modes that keep no score; and the award bodies of
// the tricks and the hanging, checked and guarded.
#include <cmath>
#include <string>
#include <vector>

#include "harness/call_recorder.h"
#include "harness/console_capture.h"
#include "points_room.h"

namespace cars_test {
namespace {

class PointsAward : public PointsRoom {};

TEST_F(PointsAward, PaysAtOnceUnderTheCapWithPopupSoundAndText) {
    Value car = MakeCar(3, 600, kFloorTop - 28);
    game.Step(2);
    global[g::ratio] = 2;
    struct Case {
        double start, award, now;
    };
    const Case cases[] = {
        {9990, 30, 9999},   // over the cap: capped at once
        {9969, 30, 9999},   // 9999 exactly is not below the cap: set to it
        {10, -30, -20},     // a penalty has no floor
        {-20, -30, -50},
        {100, 25, 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        global[g::points][0] = c.start;
        at(o::obj_action_text)[v::timerset] = 1;
        const size_t before = Popups().size();
        CallRecorder rec({"audio_play_sound"});
        Award(car, c.award, "nice one");
        EXPECT_EQ(Points(0), Value(c.now));
        EXPECT_EQ(Points(1), Value(0));
        auto popups = Popups();
        ASSERT_EQ(popups.size(), before + 1);
        Value popup = popups.front();
        for (const Value& p : popups)
            if (at(p)[v::id] > at(popup)[v::id]) popup = p;
        EXPECT_EQ(Var(popup, v::pts), Value(c.award));
        EXPECT_EQ(Var(popup, v::pl), Value(0));
        Value camera = global[g::view_camera][0];
        EXPECT_NEAR(Var(popup, v::x).Real(), (Var(car, v::x) - b::camera_get_view_x(camera)).Real() * 2, 1e-6);
        EXPECT_NEAR(Var(popup, v::y).Real(), (Var(car, v::y) - b::camera_get_view_y(camera)).Real() * 2, 1e-6);
        auto sounds = rec.Of("audio_play_sound");
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].Arg(0), 157);
        EXPECT_EQ(sounds[0].Arg(1), 1);
        EXPECT_EQ(sounds[0].Arg(2), 0);
        EXPECT_EQ(ActionText(), "nice one");
        EXPECT_EQ(Value(global[g::pointaction]), Value(1));
        EXPECT_EQ(Value(o::obj_action_text[v::pl]), Value(0));
        EXPECT_EQ(Value(o::obj_action_text[v::timerset]), Value(0));   // the display's timer restarts
    }
}

// The pop-up adds its points again when it ends: twice the award in all below the cap.
TEST_F(PointsAward, PopupLandingPaysAgain) {
    Value car = MakeCar(3, 600, kFloorTop - 28);
    game.Step(2);
    struct Case {
        double start, award, now, landed;
    };
    const Case cases[] = {
        {9990, 30, 9999, 9999},
        {9969, 30, 9999, 9999},
        {10, -30, -20, -50},
        {100, 25, 125, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        global[g::points][0] = c.start;
        Award(car, c.award, "again");
        EXPECT_EQ(Points(0), Value(c.now));
        for (int f = 0; f < 30 && !Popups().empty(); ++f) game.Step(1);
        EXPECT_TRUE(Popups().empty());
        EXPECT_EQ(Points(0), Value(c.landed));
    }
}

// A third argument names the player paid, the display's player too.
TEST_F(PointsAward, ThirdArgumentNamesThePlayer) {
    Value car = MakeCar(3, 600, kFloorTop - 28);
    global[g::points][2] = 40;
    TSL_WITH(car) { s::scr_car_points_add(20, "for two", 2); }
    EXPECT_EQ(Points(2), Value(60));
    EXPECT_EQ(Points(0), Value(0));
    auto popups = Popups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(Var(popups[0], v::pl), Value(2));
    EXPECT_EQ(Value(o::obj_action_text[v::pl]), Value(2));
}

// The campaign, the editor and the tank game: no pop-up, no sound, no points; the text still goes
// to the display.
TEST_F(PointsAward, ModesWithoutScoreShowTheTextOnly) {
    Value car = MakeCar(3, 600, kFloorTop - 28);
    const char* modes[] = {"campaign", "editor", "tank game"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(modes[k]);
        global[g::gamemode] = k == 0 ? "sp_campaign" : "farfaraway";
        global[g::leveledit] = k == 1 ? 1 : 0;
        global[g::tankgame] = k == 2 ? 1 : 0;
        global[g::points][0] = 70;
        global[g::pointaction] = 0;
        CallRecorder rec({"audio_play_sound"});
        Award(car, 30, modes[k]);
        EXPECT_EQ(Points(0), Value(70));
        EXPECT_TRUE(Popups().empty());
        EXPECT_TRUE(rec.Of("audio_play_sound").empty());
        EXPECT_EQ(ActionText(), modes[k]);
        EXPECT_EQ(Value(global[g::pointaction]), Value(1));
    }
    global[g::gamemode] = "farfaraway";
    global[g::leveledit] = 0;
    global[g::tankgame] = 0;
}

// Every award body pays its points to the guarded player with its message; the hanging penalty
// carries its points in the body.
TEST_F(PointsAward, BodiesPayWithTheirMessages) {
    MakeCar(3, 600, kFloorTop - 28);
    struct Case {
        int body;
        double points;
        const char* text;
    };
    const Case cases[] = {
        {si::__lf_scr_car_points_, 30, "gymnastics!"},
        {si::__lf_scr_car_points_1, 25, "airplane!!"},
        {si::__lf_scr_car_points_17, 50, "is it a bird?"},
        {si::__lf_scr_car_points_18, 20, "steady driving!"},
        {si::__lf_scr_car_points_19, 50, "squirrel!"},
        {si::__lf_scr_car_points_20, 100, "spider car!!"},
        {si::__lf_scr_car_points_21, 80, "put it out!"},
        {si::__lf_scr_car_points_22, 100, "cloud killer"},
        {si::__lf_scr_car_points_23, 60, "froggy style"},
        {si::__lf_scr_car_points_24, 80, "stuck in the middle"},
        {si::__lf_scr_car_points_25, 50, "wrong game"},
        {si::__lf_scr_car_points_26, 50, "fisherman"},
        {si::__lf_scr_car_points_27, 50, "made it anyway"},
        {si::__lf_scr_car_points_28, 75, "I am a firestarter"},
        {si::__lf_scr_car_points_29, 50, "almost gone"},
        {si::__lf_scr_car_points_30, 50, "close call"},
        {si::__lf_scr_car_points_31, 17, "back in action"},
        {si::__lf_scr_car_points_hang_, 70, "what?!"},
        {si::__lf_scr_car_points_hang_1, 15, "where am I?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        global[g::points][0] = 100;
        CallScriptIndex(c.body, 0, c.points);
        EXPECT_EQ(Points(0), Value(100 + c.points));
        EXPECT_EQ(ActionText(), c.text);
    }
    global[g::points][0] = 100;
    CallScriptIndex(si::__lf_scr_car_points_hang_2, 0);
    EXPECT_EQ(Points(0), Value(70));
    EXPECT_EQ(ActionText(), "what?!");
}

// Online, a body from a peer that does not own the player pays nothing; misfit calls are ignored
// with one warning each, and a player without a car is no misfit but pays nothing either.
TEST_F(PointsAward, BodiesGuardAndCheckTheirArguments) {
    MakeCar(3, 600, kFloorTop - 28);
    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid][0] = 10;
    global[g::g_rpc_sender] = 20;
    CallScriptIndex(si::__lf_scr_car_points_, 0, 30);
    CallScriptIndex(si::__lf_scr_car_points_hang_2, 0);
    EXPECT_EQ(Points(0), Value(0));
    global[g::g_rpc_sender] = 10;
    CallScriptIndex(si::__lf_scr_car_points_, 0, 30);
    EXPECT_EQ(Points(0), Value(30));
    global[g::g_rpc_net_is_active] = 0;

    struct Case {
        const char* what;
        int body;
        std::vector<Value> args;
        bool warns;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"no arguments", si::__lf_scr_car_points_17, {}, true},
        {"player only", si::__lf_scr_car_points_17, {0}, true},
        {"text player", si::__lf_scr_car_points_17, {"0", 50}, true},
        {"player 4", si::__lf_scr_car_points_17, {4, 50}, true},
        {"player 0.5", si::__lf_scr_car_points_17, {0.5, 50}, true},
        {"text points", si::__lf_scr_car_points_17, {0, "50"}, true},
        {"NaN points", si::__lf_scr_car_points_17, {0, nan}, true},
        {"array points", si::__lf_scr_car_points_17, {0, Value::Array(1)}, true},
        {"three arguments", si::__lf_scr_car_points_17, {0, 50, 1}, true},
        {"penalty with points", si::__lf_scr_car_points_hang_2, {0, 50}, true},
        {"penalty of a text", si::__lf_scr_car_points_hang_2, {"x"}, true},
        {"player without a car", si::__lf_scr_car_points_17, {3, 50}, false},
        {"penalty without a car", si::__lf_scr_car_points_hang_2, {3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string console = harness::CaptureConsole([&] {
            switch (c.args.size()) {
            case 0: CallScriptIndex(c.body); break;
            case 1: CallScriptIndex(c.body, c.args[0]); break;
            case 2: CallScriptIndex(c.body, c.args[0], c.args[1]); break;
            default: CallScriptIndex(c.body, c.args[0], c.args[1], c.args[2]); break;
            }
        });
        EXPECT_EQ(harness::CountOf(console, "[RPC:Warn] "), c.warns ? 1 : 0) << console;
        for (int p = 0; p < 4; ++p) EXPECT_EQ(Points(p), Value(p == 0 ? 30 : 0));
    }
}

}  // namespace
}  // namespace cars_test
