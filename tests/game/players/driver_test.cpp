// The driver on foot: standing, walking, jumping and wall-jumping on the empty room's floor, its
// footsteps, its hint, and the call bodies that swap it for a car and back.
#include <cstdio>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "assets/sprite.h"
#include "core/room.h"
#include "core/run.h"
#include "graphics/image_bitmap.h"
#include "game/gui/drawn_boxes.h"
#include "game_code.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"
#include "player_room.h"
#include "script/instance.h"

namespace {

using namespace tsl;
using players_test::PlayerRoom;

class Driver : public PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        global[g::ratio] = 1;
        game.Step(1);
    }
    void TearDown() override {
        spy.reset();
        PlayerRoom::TearDown();
    }
    void Spy(std::vector<std::string> names) { spy = std::make_unique<CallRecorder>(std::move(names)); }

    // Player `nr` joins on keyboard 69 as a driver on foot.
    static Value Make(double x, double y, int nr = 0) { return Join(nr, x, y, 0); }
    void Advance(int frames = 1) { game.Step(frames); }
    // Whether the driver's last sent state says it jumped.
    bool Jumped() const {
        auto sent = sends->Of(509);
        return !sent.empty() && sent.back().args.size() == 13 && static_cast<bool>(sent.back().args[12]);
    }
    static Value Get(const Value& id, VarId var) { return at(id)[var]; }

    std::unique_ptr<CallRecorder> spy;
};

TEST_F(Driver, SetUpMakesAnUprightBodyCentredOnTheFigure) {
    Value d = Make(300, 1100);
    EXPECT_EQ(Get(d, v::playerstate), Value(0));
    EXPECT_EQ(Get(d, v::sprite_index), Value(207));
    EXPECT_EQ(Get(d, v::outline_sprite), Value(205));
    EXPECT_EQ(Get(d, v::flying), Value(0));
    EXPECT_EQ(Get(d, v::wallleft), Value(-4));
    EXPECT_EQ(Get(d, v::walksound), Value(-4));
    EXPECT_EQ(Value(at(d)[v::alarm][0]), global[g::room_speed] * 4);
    EXPECT_EQ(Value(at(d)[v::alarm][2]), Value(-1)) << "outside a party room alarm 2 is left alone";
    EXPECT_NEAR(Get(d, v::grav).Real(), 0.8 / (Value(global[g::room_speed]).Real() / 30), 1e-9);
    EXPECT_EQ(Get(d, v::myfixture), Get(d, v::myfix));
    EXPECT_TRUE(static_cast<bool>(Get(d, v::phy_fixed_rotation)));
    EXPECT_TRUE(static_cast<bool>(Get(d, v::phy_bullet)));
    Advance(60);
    EXPECT_EQ(Get(d, v::flying), Value(0)) << "it stands on the floor";
    EXPECT_NEAR(Get(d, v::phy_rotation).Real(), 0, 1e-6);
}

TEST_F(Driver, WalksSevenPointTwoAStepJumpsAndLands) {
    Spy({"physics_apply_impulse"});
    Value d = Make(300, 1130);
    Advance(40);
    ASSERT_EQ(Get(d, v::flying), Value(0));
    EXPECT_EQ(Get(d, v::walk), Value(0));
    game.KeyDown('D');
    Advance(2);
    double before = Get(d, v::phy_position_x).Real();
    Advance(5);
    EXPECT_NEAR(Get(d, v::phy_position_x).Real() - before, 5 * 7.2, 0.5);
    EXPECT_EQ(Get(d, v::walk), Value(1));
    EXPECT_EQ(Get(d, v::image_xscale), Value(1));
    EXPECT_EQ(Get(d, v::sprite_index), Value(204));
    game.KeyUp('D');
    Advance(1);
    EXPECT_EQ(Get(d, v::walk), Value(0));

    spy->Clear();
    double ground = Get(d, v::y).Real(), top = ground;
    game.KeyDown(' ');
    Advance(1);
    game.KeyUp(' ');
    EXPECT_TRUE(Jumped());
    auto impulses = spy->Of("physics_apply_impulse");
    ASSERT_EQ(impulses.size(), 1u);
    EXPECT_EQ(impulses[0].Arg(2), 0);
    EXPECT_EQ(impulses[0].Arg(3), -40);
    bool flew = false, landed = false;
    for (int k = 0; k < 90 && !landed; ++k) {
        Advance(1);
        top = std::min(top, Get(d, v::y).Real());
        if (Get(d, v::flying) == 1) flew = true;
        else if (flew) landed = true;
    }
    EXPECT_TRUE(flew);
    EXPECT_TRUE(landed);
    // 2.0 x 1,044 px2 at 5/128 m/px is 3.19 kg, so the impulse of 40 starts the figure up at
    // 12.6 m/s (321.6 px/s). The world's gravity (10 m/s2, 256 px/s2) alone slows it while its
    // ground lines (50 px below the origin, 36 below its feet) still reach the floor, the first
    // 13.7 px; from there the extra 0.8 px a step every step adds 720 px/s2 more: the top comes
    // 61.5 px up, 1.3 times the figure's 46 px, over a 48-pixel cell.
    EXPECT_NEAR(Get(d, v::phy_mass).Real(), 2.0 * 1044 * 0.0390625 * 0.0390625, 1e-3);
    EXPECT_NEAR(ground - top, 61.5, 1.5) << "the jump's rise";
    // Jumping in the air does nothing.
    spy->Clear();
}

// Touching a wall in the air, the figure clings to it and may jump off it, unless something
// solid is just above its head.
TEST_F(Driver, WallContactOnlyInTheAirAndNotUnderACeiling) {
    struct Case {
        const char* what;
        bool ceiling;
        bool wallRight;
        bool wallLeft;
    } cases[] = {
        {"a wall on the right", false, true, false},
        {"a wall on the left", false, false, true},
        {"walls on both sides", false, true, true},
        {"a wall under a ceiling", true, true, false},
    };
    Spy({"physics_apply_impulse"});
    std::vector<Value> drivers;
    // Each high above the floor and far from the others, with blocks beside the body's sides
    // (the body spans x +-12) and above its head. The pose sprites collide as the body itself: a
    // mask as wide as the 48-pixel picture would reach into any wall beside it, over the head.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        double x = 300 + 400 * i;
        drivers.push_back(Make(x, 400, 0));
        if (c.wallRight) b::instance_create_layer(x + 12 + 24, 420, "instances", o::obj_platform_1x1);
        if (c.wallLeft) b::instance_create_layer(x - 12 - 24, 420, "instances", o::obj_platform_1x1);
        if (c.ceiling) b::instance_create_layer(x, 400 - 10 - 24 - 2, "instances", o::obj_platform_1x1);
    }
    game.Step(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        Value d = drivers[i];
        at(d)[v::phy_position_x] = 300 + 400 * i;
        at(d)[v::phy_speed_y] = 2;  // falling: a wall jump may start
        TSL_WITH(d) s::scr_driver_control(6);
        EXPECT_EQ(Get(d, v::flying), Value(1));
        EXPECT_EQ(Get(d, v::wallright), Value(c.wallRight && !c.ceiling ? 1 : 0));
        EXPECT_EQ(Get(d, v::wallleft), Value(c.wallLeft && !c.ceiling ? 1 : 0));
        // A jump at the wall: straight up with 1.25 times the ground impulse; the right wall wins.
        spy->Clear();
        at(d)[v::is_remote] = 1;  // a copy keeps the jump it holds
        at(d)[v::A] = 1;
        at(d)[v::phy_speed_y] = 2;
        TSL_WITH(d) s::scr_driver_control(6);
        auto impulses = spy->Of("physics_apply_impulse");
        if (c.ceiling) {
            EXPECT_TRUE(impulses.empty()) << "no wall jump under a ceiling";
        } else {
            ASSERT_EQ(impulses.size(), 1u);
            EXPECT_EQ(impulses[0].Arg(3), -50);
            EXPECT_EQ(Get(d, v::walljumpl), Value(c.wallRight ? 1 : 0));
            EXPECT_EQ(Get(d, v::walljumpr), Value(c.wallRight ? 0 : 1));
            EXPECT_EQ(Value(at(d)[v::alarm][5]), Value(b::floor(global[g::room_speed] / 8))) << "an eighth of a second";
        }
        // Still rising, a second press does nothing.
        spy->Clear();
        at(d)[v::phy_speed_y] = -3;
        TSL_WITH(d) s::scr_driver_control(6);
        EXPECT_TRUE(spy->Of("physics_apply_impulse").empty());
        at(d)[v::A] = 0;
    }
}

// Up a wall by wall jumps: held towards a 288-pixel block and pressing jump, the figure jumps
// off the floor, and at the block's face, falling, jumps off it again and again (50 up each time,
// 83 px of rise), each jump pushing it away and holding it back to the face, until it stands on
// the block's top. Every pose sprite collides as the body, so the face is no ceiling over its head.
TEST_F(Driver, ClimbsABlockByWallJumps) {
    const double face = 600 - 144, blockTop = players_test::kFloorY - 24 - 288;
    b::instance_create_layer(600, blockTop + 144, "instances", o::obj_platform_6x6);
    Value d = Make(face - 60, players_test::kFloorY - 24 - 36);
    Advance(20);
    ASSERT_EQ(Get(d, v::flying), Value(0));
    int wallJumps = 0, pressedAt = -9;
    bool onTop = false;
    game.KeyDown('D');
    for (int f = 0; f < 300 && !onTop; ++f) {
        bool press = f - pressedAt >= 2 && (Get(d, v::flying) == 0 ? f > 10 : Get(d, v::phy_speed_y).Real() >= 0);
        if (press) {
            game.KeyDown(' ');
            pressedAt = f;
        }
        Advance(1);
        if (press) game.KeyUp(' ');
        if (Get(d, v::walljumpl) == 1 && press) ++wallJumps;
        onTop = Get(d, v::flying) == 0 && Get(d, v::x).Real() > face + 12 && Get(d, v::y).Real() < blockTop;
    }
    game.KeyUp('D');
    EXPECT_TRUE(onTop) << "the figure at " << Get(d, v::x).Real() << ", " << Get(d, v::y).Real();
    EXPECT_GE(wallJumps, 2);
    EXPECT_LE(wallJumps, 4) << "83 px a wall jump over 288 px";
}

TEST_F(Driver, FootstepsPauseWhenTheFigureStopsAndResumeWhenItWalksOn) {
    Spy({"audio_play_sound_on", "audio_pause_sound", "audio_resume_sound", "audio_stop_sound"});
    ASSERT_TRUE(game.WaitForAudioGroups());
    Value d = Make(300, 1130);
    Advance(40);
    spy->Clear();
    game.KeyDown('D');
    Advance(1);
    auto started = spy->Of("audio_play_sound_on");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_GE(started[0].Arg(1), 62);
    EXPECT_LE(started[0].Arg(1), 70);
    Value step = Get(d, v::walksound);
    ASSERT_TRUE(static_cast<bool>(Value(b::audio_is_playing(step))));
    game.KeyUp('D');
    Advance(1);
    auto paused = spy->Of("audio_pause_sound");
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0].args[0], step);
    for (const auto& c : spy->Of("audio_stop_sound")) EXPECT_NE(c.args[0], step) << "a paused footstep is not stopped";
    spy->Clear();
    game.KeyDown('D');
    Advance(1);
    game.KeyUp('D');
    auto resumed = spy->Of("audio_resume_sound");
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0].args[0], step);
    EXPECT_TRUE(spy->Of("audio_play_sound_on").empty()) << "the paused footstep goes on, no new one";
    EXPECT_EQ(Get(d, v::walksound), step);
}

// What the sounds make of the state the control leaves: water or dry footsteps, a jump that
// restarts its sound, and a landing's one sound.
TEST_F(Driver, WaterFootstepsJumpAndLandingSounds) {
    Spy({"audio_play_sound_on", "audio_stop_sound"});
    ASSERT_TRUE(game.WaitForAudioGroups());
    Value d = Make(300, 1130);
    auto sound = [&](double walk, double water, double jump, double landing) {
        spy->Clear();
        at(d)[v::walk] = walk;
        at(d)[v::inwater] = water;
        at(d)[v::just_jumped] = jump;
        at(d)[v::landing] = landing;
        TSL_WITH(d) s::scr_sound_driver();
        std::vector<double> played;
        for (const auto& c : spy->Of("audio_play_sound_on")) played.push_back(c.Arg(1));
        return played;
    };
    auto dry = sound(1, 0, 0, 0);
    ASSERT_EQ(dry.size(), 1u);
    Value dryStep = Get(d, v::walksound);
    // Into the water: the dry footstep stops and a water one starts on the same step.
    auto wet = sound(1, 1, 0, 0);
    ASSERT_EQ(wet.size(), 1u);
    EXPECT_TRUE(wet[0] == 71 || wet[0] == 72) << wet[0];
    ASSERT_FALSE(spy->Of("audio_stop_sound").empty());
    EXPECT_EQ(spy->Of("audio_stop_sound")[0].args[0], dryStep);
    // Out again: the water footstep stops.
    Value wetStep = Get(d, v::wwalksound);
    auto back = sound(1, 0, 0, 0);
    EXPECT_EQ(spy->Of("audio_stop_sound")[0].args[0], wetStep);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(back[0] >= 62 && back[0] <= 70) << back[0];

    EXPECT_EQ(sound(0, 0, 1, 0), (std::vector<double>{73}));
    Value first = Get(d, v::jumpsound);
    EXPECT_EQ(sound(0, 0, 1, 0), (std::vector<double>{73}));
    bool restarted = false;
    for (const auto& c : spy->Of("audio_stop_sound")) restarted = restarted || c.args[0] == first;
    EXPECT_TRUE(restarted) << "a second jump restarts the sound";

    EXPECT_EQ(sound(0, 1, 0, 1), (std::vector<double>{75})) << "a landing in water";
    EXPECT_EQ(Get(d, v::landing), Value(0));
    EXPECT_EQ(sound(0, 0, 0, 1), (std::vector<double>{74}));
    EXPECT_TRUE(sound(0, 0, 0, 0).empty());
}

// "grab a car" shows under a new driver until a driverless body names itself at it, and stays
// gone when the driver walks away; the name shows while the texts are on.
TEST_F(Driver, TheHintShowsUntilABodyNamesItself) {
    Spy({"draw_text"});
    Value d = Make(300, 1130);
    global[g::playername][0] = "ann";
    auto hints = [&] {
        spy->Clear();
        TSL_WITH(d) s::scr_driver_draw_info();
        int n = 0;
        for (const auto& c : spy->Of("draw_text")) n += c.args[2] == Value("GRAB A CAR");
        return n;
    };
    Advance(30);
    EXPECT_EQ(hints(), 1);
    global[g::draw_info] = 0;
    EXPECT_EQ(hints(), 0);
    global[g::draw_info] = 1;
    at(d)[v::showinfo] = -1;
    EXPECT_EQ(hints(), 0);
    at(d)[v::showinfo] = 1;

    // A parked body ahead: the driver walks into it.
    Value body = b::instance_create_layer(Get(d, v::x).Real() + 200, 1150, "instances", o::obj_cardummy_3);
    Advance(20);
    EXPECT_EQ(Get(d, v::dummy), Value(-4));
    game.KeyDown('D');
    auto touching = [&] {
        Value hit = 0;
        TSL_WITH(d) hit = b::place_meeting(Get(d, v::x), Get(d, v::y), body);
        return static_cast<bool>(hit);
    };
    for (int k = 0; k < 90 && !touching(); ++k) Advance(1);
    game.KeyUp('D');
    ASSERT_TRUE(touching());
    // Each step that finds the driver at the body without the car key clears the name; the
    // frame's drawing that follows names the body again.
    EXPECT_EQ(Get(d, v::dummy), body);
    EXPECT_EQ(Get(d, v::cartype), Get(body, v::cartype));
    EXPECT_EQ(hints(), 0);
    b::instance_destroy(body);
    Advance(2);
    EXPECT_EQ(hints(), 0) << "the driver keeps the body it last stood at";
}

// Drivers side by side at the start each show their name and "grab a car", and none draws over
// another's: the later players' stand under the earlier's. Drivers apart show theirs at their own
// place, all at one height.
TEST_F(Driver, DriversSideBySideShowTheirHintsApart) {
    // The title's language page left its preview font in the menu fonts; the language's own come
    // back, whose outlined names are drawn afresh every frame.
    s::loc_check_font();
    for (double gap : {600.0, 40.0}) {
        SCOPED_TRACE(gap);
        for (int p = 0; p < 3; ++p) {
            global[g::playername][p] = Value(("player " + std::to_string(p + 1)).c_str());
            Make(300 + gap * p, 1130, p);
        }
        Advance(30);
        std::vector<gui_test::DrawnBox> shown;
        {
            gui_test::DrawnBoxes drawn;
            game.Step(1);
            for (const gui_test::DrawnBox& t : drawn.Texts())
                if (t.text == "GRAB A CAR" || t.text.rfind("player ", 0) == 0) shown.push_back(t);
            for (const gui_test::DrawnBox& box : drawn.SpritesOf({452, 453, 454})) shown.push_back(box);
        }
        ASSERT_EQ(shown.size(), 9u) << "three names, three hints and their boxes";
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                // A hint stands in its own box.
                if (shown[i].Holds(shown[j], 1) || shown[j].Holds(shown[i], 1)) continue;
                EXPECT_FALSE(shown[i].Meets(shown[j], 1)) << shown[i].Name() << " over " << shown[j].Name();
            }
        std::vector<double> tops(3, -1);
        for (const gui_test::DrawnBox& t : shown)
            if (t.text.rfind("player ", 0) == 0) tops[(size_t)(t.text.back() - '1')] = t.top;
        if (gap > 500) EXPECT_TRUE(tops[0] == tops[1] && tops[1] == tops[2]) << "apart, at one height";
        else EXPECT_TRUE(tops[0] < tops[1] && tops[1] < tops[2]) << "side by side, one under the other";
        TSL_WITH(o::obj_player) { b::instance_destroy(); }
        game.Step(2);
    }
}

// Any peer may send any body: a call that names no player, no driverless body or no car model,
// or whose arguments are too few or no numbers, changes nothing and says so in one line.
TEST_F(Driver, MisfitSwapCallsChangeNothingAndWarnOnce) {
    Value d = Make(300, 1130);
    Value parked = b::instance_create_layer(700, 1150, "instances", o::obj_cardummy_3);
    global[g::ready] = 0;
    Advance(2);
    const double nan = std::nan("");
    using Call = std::function<void()>;
    struct Case {
        const char* what;
        Call call;
    } cases[] = {
        {"511 with too few arguments", [] { s::__lf_scr_driver_takecar_(0, 43, 3, 300, 1100, 69); }},
        {"511 naming player 4", [] { s::__lf_scr_driver_takecar_(4, 43, 3, 300, 1100, 69, -4); }},
        {"511 naming player 0.5", [] { s::__lf_scr_driver_takecar_(0.5, 43, 3, 300, 1100, 69, -4); }},
        {"511 naming the controller", [] { s::__lf_scr_driver_takecar_(0, 1, 3, 300, 1100, 69, -4); }},
        {"511 naming every instance", [] { s::__lf_scr_driver_takecar_(0, -3, 3, 300, 1100, 69, -4); }},
        {"511 naming the bodies' parent", [] { s::__lf_scr_driver_takecar_(0, 267, 3, 300, 1100, 69, -4); }},
        {"511 naming model 20", [] { s::__lf_scr_driver_takecar_(0, 43, 20, 300, 1100, 69, -4); }},
        {"511 with a text", [] { s::__lf_scr_driver_takecar_(0, 43, 3, "300", 1100, 69, -4); }},
        {"511 at no place", [nan] { s::__lf_scr_driver_takecar_(0, 43, 3, nan, 1100, 69, -4); }},
        {"511 far past any level", [] { s::__lf_scr_driver_takecar_(0, 43, 3, 1e40, 1100, 69, -4); }},
        {"512 far past any level", [] { s::__lf_scr_driver_leavecar_(0, 3, 300, -2e6, 69); }},
        {"513 far past any level", [] { s::__lf_scr_tankopter_to_dummy(0, 99, 300, 1e39); }},
        {"512 with too few arguments", [] { s::__lf_scr_driver_leavecar_(0, 3, 300, 1100); }},
        {"512 naming model 17 past the bodies", [] { s::__lf_scr_driver_leavecar_(0, 20, 300, 1100, 69); }},
        {"512 naming model 1000", [] { s::__lf_scr_driver_leavecar_(0, 1000, 300, 1100, 69); }},
        {"512 naming player -1", [] { s::__lf_scr_driver_leavecar_(-1, 3, 300, 1100, 69); }},
        {"513 with an array", [] { s::__lf_scr_tankopter_to_dummy(0, Value::Array(99), 300, 1100); }},
        {"513 naming model -1", [] { s::__lf_scr_tankopter_to_dummy(0, -1, 300, 1100); }},
        {"513 with too few arguments", [] { s::__lf_scr_tankopter_to_dummy(0, 99, 300); }},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        c.call();
        std::string console = ::testing::internal::GetCapturedStdout();
        int warnings = 0;
        for (size_t at = console.find("[RPC:Warn] "); at != std::string::npos; at = console.find("[RPC:Warn] ", at + 1))
            ++warnings;
        EXPECT_EQ(warnings, 1) << c.what << "\n" << console;
        EXPECT_TRUE(Exists(d)) << c.what;
        EXPECT_TRUE(Exists(parked)) << c.what;
        EXPECT_EQ(b::instance_number(o::obj_player), Value(1)) << c.what;
        EXPECT_EQ(global[g::ready], Value(0)) << c.what;
        EXPECT_EQ(Value(global[g::playercartype][0]), Value(0)) << c.what;
    }
    Advance(2);
    EXPECT_TRUE(Exists(d));
}

// A peer's call can arrive while a room without physics runs (a menu between two levels): the
// bodies that make a car, a driver or a driverless body ignore it there, with one warning each,
// instead of setting up an instance that has no body.
TEST_F(Driver, SwapsAndRespawnsInARoomWithoutPhysicsAreIgnored) {
    Value d = Make(300, 1130);
    Value parked = b::instance_create_layer(700, 1150, "instances", o::obj_cardummy_3);
    global[g::ready] = 0;
    Advance(2);
    using Call = std::function<void()>;
    struct Case {
        const char* what;
        Call call;
    } cases[] = {
        {"511", [] { s::__lf_scr_driver_takecar_(0, o::obj_cardummy_3.index, 3, 700, 1100, 69, -4); }},
        {"512", [] { s::__lf_scr_driver_leavecar_(0, 3, 300, 1100, 69); }},
        {"513", [] { s::__lf_scr_tankopter_to_dummy(0, 99, 300, 1100); }},
        {"508", [] { s::__lf_obj_player_destroy_(69, 0, 300, 1100); }},
        {"the left-behind body", [] { s::__lf_obj_player_destroy_1(0, 300, 1100); }},
    };
    CPhysicsWorld* world = Run_Room->physicsWorld;
    Run_Room->physicsWorld = nullptr;
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        c.call();
        std::string console = ::testing::internal::GetCapturedStdout();
        int warnings = 0;
        for (size_t at = console.find("[RPC:Warn] "); at != std::string::npos; at = console.find("[RPC:Warn] ", at + 1))
            ++warnings;
        EXPECT_EQ(warnings, 1) << c.what << "\n" << console;
        EXPECT_NE(console.find("room without physics"), std::string::npos) << c.what << "\n" << console;
        EXPECT_TRUE(Exists(d)) << c.what;
        EXPECT_TRUE(Exists(parked)) << c.what;
        EXPECT_EQ(b::instance_number(o::obj_player), Value(1)) << c.what;
        EXPECT_EQ(b::instance_number(o::obj_cardummy_3), Value(1)) << c.what;
        EXPECT_EQ(global[g::ready], Value(0)) << c.what;
    }
    Run_Room->physicsWorld = world;
    Advance(2);
    EXPECT_TRUE(Exists(d));
}

// Bodies 512 and 513 come only from the peer that owns the player, online or not; 511 checks
// the owner only online. A call from elsewhere does nothing and says nothing.
TEST_F(Driver, OnlyTheOwnersSwapsCount) {
    Value d = Make(300, 1130);
    global[g::ready] = 0;
    Value owner = global[g::playeruid][0];
    global[g::g_rpc_sender] = owner + 5;
    ::testing::internal::CaptureStdout();
    s::__lf_scr_driver_leavecar_(0, 3, 300, 1100, 69);
    s::__lf_scr_tankopter_to_dummy(0, 99, 300, 1100);
    global[g::g_rpc_net_is_active] = 1;
    s::__lf_scr_driver_takecar_(0, 43, 3, 300, 1100, 69, -4);
    global[g::g_rpc_net_is_active] = 0;
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(console.find("[RPC:"), std::string::npos) << console;
    EXPECT_TRUE(Exists(d));
    EXPECT_EQ(global[g::ready], Value(0));
    EXPECT_EQ(b::instance_number(o::obj_cardummy_99), Value(0));
    global[g::g_rpc_sender] = owner;
}

// The helicopter lets the tank go: the player waits as a driverless tank body, and one more
// player is ready on every peer that runs the call.
TEST_F(Driver, SettingATankDownLeavesABodyAndCountsOneReady) {
    Value d = Make(300, 1000, 1);
    global[g::ready] = 2;
    global[g::g_rpc_sender] = global[g::playeruid][1];
    s::__lf_scr_tankopter_to_dummy(1, 99, 640, 900);
    EXPECT_FALSE(Exists(d));
    Value body = global[g::playerdummy][1];
    ASSERT_TRUE(Exists(body));
    EXPECT_EQ(Get(body, v::object_index), Value(o::obj_cardummy_99.index));
    EXPECT_EQ(Get(body, v::x), Value(640));
    EXPECT_EQ(Get(body, v::y), Value(900));
    EXPECT_EQ(Get(body, v::playernr), Value(1));
    EXPECT_EQ(Value(global[g::playercartype][1]), Value(99));
    EXPECT_EQ(global[g::ready], Value(3));
    // The player is gone already: a second call finds nobody.
    s::__lf_scr_tankopter_to_dummy(1, 99, 640, 900);
    EXPECT_EQ(global[g::ready], Value(3));
    Advance(2);
}

// No game sends 574; when a peer does, the game goes on for everybody with one line in the log.
TEST_F(Driver, TheRetiredLeaveCallOnlyLogs) {
    Value d = Make(300, 1130);
    ::testing::internal::CaptureStdout();
    CallScriptIndex(574, 1, 2);
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("[RPC:Warn] Unused?"), std::string::npos) << console;
    Advance(3);
    EXPECT_TRUE(game.Running());
    EXPECT_TRUE(Exists(d));
}

// A driver walks to a parked body and presses the car key: the body and its wheels go, and the
// player is a car of the body's model where the driver stood. Out again in the party room, the
// car leaves a body of its model where it stands and a driver above it, and nobody respawns.
TEST_F(Driver, WalkingToAParkedCarGettingInAndOutAgain) {
    Spy({"audio_play_sound"});
    ASSERT_TRUE(game.WaitForAudioGroups());
    Value d = Make(300, 1130);
    Value parked = b::instance_create_layer(700, 1150, "instances", o::obj_cardummy_3);
    Advance(20);
    Value wheels = b::instance_number(o::obj_wheel_parent);
    ASSERT_GT(wheels, 0) << "the parked body stands on its wheels";
    game.KeyDown('D');
    for (int k = 0; k < 120 && Get(d, v::dummy) != parked; ++k) Advance(1);
    ASSERT_EQ(Get(d, v::dummy), parked);
    game.KeyTap(13);
    Advance(1);
    game.KeyUp('D');
    EXPECT_FALSE(Exists(d));
    EXPECT_FALSE(Exists(parked));
    EXPECT_EQ(b::instance_number(o::obj_cardummy_3), Value(0));
    Value car = global[g::player][0];
    ASSERT_TRUE(Exists(car));
    // The body's wheels go with it: the wheels left are the two the new car was built on.
    ASSERT_EQ(b::instance_number(o::obj_wheel_parent), Value(2));
    for (int k = 0; k < 2; ++k) {
        Value w = b::instance_find(o::obj_wheel_parent, k);
        EXPECT_TRUE(w == Get(car, v::wheel) || w == Get(car, v::wheel2)) << "wheel " << k;
        EXPECT_EQ(Get(w, v::creator), car);
    }
    EXPECT_EQ(Get(car, v::playerstate), Value(1));
    EXPECT_EQ(Get(car, v::cartype), Value(3));
    EXPECT_EQ(Get(car, v::takecar), Value(1));
    EXPECT_EQ(Get(car, v::showinfo), Value(1));
    EXPECT_EQ(Value(global[g::playercartype][0]), Value(3));
    EXPECT_EQ(Value(global[g::playerdummy][0]), Value(66));
    int enterSounds = 0;
    for (const auto& c : spy->Of("audio_play_sound")) enterSounds += c.Arg(0) == 101;
    EXPECT_EQ(enterSounds, 1);
    EXPECT_EQ(b::instance_number(o::obj_player), Value(1));

    // Out again, in the party room, from a car that had reached the start platform.
    MakePartyRoom();
    Value start = b::instance_create_layer(2000, 1100, "instances", o::obj_platform_start);
    at(start)[v::count] = 2;
    Advance(5);
    at(car)[v::hitstart] = 1;
    Value cx = Get(car, v::x), cy = Get(car, v::y);
    Value sensors[] = {Get(car, v::roofcol), Get(car, v::frcol)};
    TSL_WITH(car) s::scr_driver_leavecar();
    EXPECT_FALSE(Exists(car));
    for (const Value& sensor : sensors) EXPECT_FALSE(Exists(sensor)) << "the car's sensors go with it";
    EXPECT_EQ(Get(start, v::count), Value(1));
    ASSERT_EQ(b::instance_number(o::obj_cardummy_3), Value(1));
    Value left = b::instance_find(o::obj_cardummy_3, 0);
    EXPECT_EQ(Get(left, v::x), cx);
    EXPECT_EQ(Get(left, v::y), cy);
    Value driver = global[g::player][0];
    ASSERT_TRUE(Exists(driver));
    EXPECT_EQ(Get(driver, v::playerstate), Value(0));
    EXPECT_EQ(Get(driver, v::x), cx);
    EXPECT_EQ(Get(driver, v::y), cy - 48);
    Advance(90);
    EXPECT_EQ(b::instance_number(o::obj_player), Value(1)) << "leaving is no wreck: no respawn";
    EXPECT_EQ(global[g::player][0], driver);
}

// A driver standing still a few pixels beside a body, where the masks do not meet (as one who walked
// into it stops while the pushed body slides on), is offered it, and at the car key is in the car.
TEST_F(Driver, StandingStillBesideABodyHeIsOfferedItAndGetsIn) {
    Value parked = b::instance_create_layer(700, 1150, "instances", o::obj_cardummy_3);
    Value d = Make(300, 1130);
    Advance(20);
    // Its mask's right edge 4 pixels short of the body's left one: apart, within the reach of 8.
    const double gap = Get(parked, v::bbox_left).Real() - Get(d, v::bbox_right).Real();
    at(d)[v::phy_position_x] = Get(d, v::phy_position_x).Real() + gap - 4;
    Advance(2);
    ASSERT_EQ(Get(parked, v::bbox_left).Real() - Get(d, v::bbox_right).Real(), 4) << "standing where he was put";
    bool apart = false, reached = false;
    TSL_WITH(d) {
        const Value x = target::self[v::x], y = target::self[v::y];
        apart = !static_cast<bool>(b::place_meeting(x, y, parked));
        reached = static_cast<bool>(b::place_meeting(x + 8, y, parked));
    }
    ASSERT_TRUE(apart) << "the masks do not meet";
    ASSERT_TRUE(reached) << "the body within the reach of a driver standing still";
    EXPECT_EQ(Get(d, v::dummy), parked) << "offered the body";
    game.KeyTap(13);
    Advance(1);
    EXPECT_FALSE(Exists(d)) << "the driver got in";
    Value car = global[g::player][0];
    ASSERT_TRUE(Exists(car));
    EXPECT_EQ(Get(car, v::playerstate), Value(1)) << "in the car";
    EXPECT_EQ(Get(car, v::cartype), Value(3));
    EXPECT_FALSE(Exists(parked));
}

// In the set-up room, with another player's driver on the same parked car: one press of the door
// key gets in, the key held on from it keeps the player in his car, and a hold begun in the car
// gets him out again into a body of the car's own model.
TEST_F(Driver, OnePressGetsInAndTheKeyHeldOnDoesNotGetOut) {
    MakePartyRoom();
    Value parked = b::instance_create_layer(700, 1150, "instances", o::obj_cardummy_3);
    Value d = Make(300, 1130);
    Advance(20);
    game.KeyDown('D');
    for (int k = 0; k < 120 && Get(d, v::dummy) != parked; ++k) Advance(1);
    game.KeyUp('D');
    ASSERT_EQ(Get(d, v::dummy), parked);
    // The second player's driver set down at the body's other end, on it too.
    Value beside = Join(1, Get(parked, v::bbox_right).Real() - 12, Get(d, v::y).Real(), 0, 70);
    Advance(2);
    ASSERT_TRUE(Exists(beside));
    EXPECT_EQ(Get(beside, v::dummy), parked) << "both are offered it";
    ASSERT_EQ(Get(d, v::dummy), parked) << "offered the car with another driver on it";

    game.KeyDown(13);
    Advance(1);
    Value car = global[g::player][0];
    ASSERT_TRUE(Exists(car));
    EXPECT_EQ(Get(car, v::playerstate), Value(1)) << "one press";
    EXPECT_EQ(Get(car, v::cartype), Value(3));
    Advance(90);
    EXPECT_TRUE(Exists(car)) << "three seconds of the key held on";
    EXPECT_EQ(Get(car, v::readyimg), Value(0));
    EXPECT_EQ(b::instance_number(o::obj_cardummy_3), Value(0));
    game.KeyUp(13);
    Advance(2);

    game.KeyDown(13);
    Advance(60);
    game.KeyUp(13);
    Advance(1);
    EXPECT_FALSE(Exists(car)) << "a hold begun in the car";
    Value driver = global[g::player][0];
    ASSERT_TRUE(Exists(driver));
    EXPECT_EQ(Get(driver, v::playerstate), Value(0));
    EXPECT_EQ(b::instance_number(o::obj_cardummy_3), Value(1)) << "the body of the car's own model";
}

}  // namespace
