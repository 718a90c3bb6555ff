// The game camera's step: the camera switch, the zoom levels, following the players, the build
// phase's clamp, the automatic zoom, the look-around and the screen shake.
#include "camera_fixture.h"
#include "harness/call_recorder.h"

#include <tuple>

namespace camera_test {
namespace {

class GameCamera : public CameraTest {
protected:
    void Play(uint32_t seed = 1) {
        Begin(seed);
        MakeCamera();
        o::obj_control[v::levelintro] = 0;
        o::obj_control[v::race] = 1;
        o::obj_control[v::build] = 0;
        global[g::switching] = 0;
        global[g::screenshake] = 0;
        SetView(0, 0, 1920, 1080);
    }
    Value Cam(VarId var) const { return at(camera)[var]; }
};

TEST_F(GameCamera, TheSwitchGlidesAtTheRoomSpeedAndSnapsOnArrival) {
    Play();
    global[g::room_speed] = 60;
    global[g::switching] = 1;
    at(camera)[v::vcentx] = 2000 + 960;
    at(camera)[v::vcenty] = 500 + 540;
    SetView(1000, 500, 1920, 1080);
    std::vector<double> xs;
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(global[g::switching], Value(1)) << "step " << k;
        As(camera, [] { s::scr_camswitch(); });
        xs.push_back(ViewX());
    }
    EXPECT_EQ(xs, (std::vector<double>{1144, 1288, 1432, 1576, 1720, 1864, 2000}));
    EXPECT_EQ(global[g::switching], Value(0));
    // Vertically the speed is 72 at 60 steps a second: a distance of exactly one step snaps.
    global[g::switching] = 1;
    at(camera)[v::vcenty] = 500 + 540 + 72;
    As(camera, [] { s::scr_camswitch(); });
    EXPECT_EQ(ViewY(), 572);
    EXPECT_EQ(global[g::switching], Value(0));
}

TEST_F(GameCamera, ZoomPressesCycleTheLevelsAndRoomEndResetsThem) {
    Play();
    global[g::playerpad][0] = 69;
    std::vector<double> levels;
    for (int k = 0; k < 4; ++k) {
        game->KeyTap(global[g::kb_key_zoom].Peek().Int());
        game->Step(1);
        levels.push_back(global[g::zoom_level].Peek().Real());
    }
    EXPECT_EQ(levels, (std::vector<double>{1.5, 0.5, 1, 1.5}));
    TSL_WITH(camera) { b::event_perform(k::ev_other, k::ev_room_end); }
    EXPECT_EQ(global[g::zoom_level], Value(1));
}

TEST_F(GameCamera, WithTwoPlayersOnlyPlayerZerosZoomPressCounts) {
    Play();
    Player(0, 1000, 1000);
    Player(1, 1200, 1000);
    global[g::playerpad][1] = 69;   // player 0 plays on no device here
    game->KeyTap(global[g::kb_key_zoom].Peek().Int());
    game->Step(1);
    EXPECT_EQ(global[g::zoom_level], Value(1));
    // With that player alone, its own press counts.
    TSL_WITH(global[g::player][0].Peek()) { b::instance_destroy(); }
    game->KeyTap(global[g::kb_key_zoom].Peek().Int());
    game->Step(1);
    EXPECT_EQ(global[g::zoom_level], Value(1.5));
}

// Who is followed: one step with two players, one of them changed as the case says.
TEST_F(GameCamera, FollowsTheLocalPlayersStillInTheRace) {
    Play();
    struct Case {
        const char* what;
        bool build, secondOut, secondReady;
        double expectX;
    };
    const Case cases[] = {
        {"both in the race", false, false, false, 2000},
        {"one out in the race", false, true, false, 1000},
        {"one out in the build phase", true, true, false, 2000},
        {"one ready", false, false, true, 1000},
        {"one ready in the build phase", true, false, true, 1000},
    };
    Value p0 = Player(0, 1000, 1000);
    Value p1 = Player(1, 3000, 1000);
    for (const Case& c : cases) {
        o::obj_control[v::build] = c.build ? 1 : 0;
        o::obj_control[v::race] = c.build ? 0 : 1;
        global[g::death][1] = c.secondOut ? 1 : 0;
        at(p1)[v::iamready] = c.secondReady ? 1 : 0;
        SetView(0, 0, 1920, 1080);
        game->Step(1);
        EXPECT_EQ(Cam(v::vcentx), Value(c.expectX)) << c.what;
        EXPECT_EQ(global[g::camx], Value(c.expectX)) << c.what;
        EXPECT_EQ(Cam(v::x), Value(c.expectX)) << c.what;
    }
}

TEST_F(GameCamera, WhenNoLocalPlayerIsFollowedAllPlayersAre) {
    Play();
    Player(0, 1000, 1000);
    Player(1, 3000, 2000);
    global[g::playeruid][0] = 7;
    global[g::playeruid][1] = 8;
    global[g::g_rpc_net_local_uid] = 7;
    global[g::stopcamfollow][0] = 1;
    global[g::g_rpc_net_is_active] = 1;
    As(camera, [] { s::cam_step(); });
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(Cam(v::vcentx), Value(2000));
    EXPECT_EQ(Cam(v::vcenty), Value(1500));
}

TEST_F(GameCamera, WithPlayersPresentButNoneFollowedTheTargetStays) {
    Play();
    Player(0, 1000, 1000);
    game->Step(1);
    global[g::death][0] = 1;
    game->Step(1);
    EXPECT_EQ(Cam(v::vcentx), Value(1000));
    EXPECT_EQ(Cam(v::vcenty), Value(1000));
}

TEST_F(GameCamera, TheBuildPhaseHoldsTheViewWithinTheRoomMargin) {
    Play();
    o::obj_control[v::build] = 1;
    o::obj_control[v::race] = 0;
    Value p0 = Player(0, -100, 1000);
    game->Step(1);
    EXPECT_EQ(Cam(v::vcentx), Value(1920 / 2 - 960));
    // The right edge likewise, and in the race the target is never held.
    // A car moves with its body, and its wheels with it, or their joints pull it back.
    const double dx = 3840 + 100 - Value(at(p0)[v::phy_position_x]).Real();
    for (VarId part : {v::wheel, v::wheel2}) at(at(p0)[part])[v::phy_position_x] += dx;
    at(p0)[v::phy_position_x] += dx;
    at(p0)[v::x] = 3840 + 100;   // read by the camera before the world next steps
    SetView(0, 0, 1920, 1080);
    game->Step(1);
    EXPECT_EQ(Cam(v::vcentx), Value(3840 + 960 - 960));
    o::obj_control[v::build] = 0;
    o::obj_control[v::race] = 1;
    SetView(0, 0, 1920, 1080);
    game->Step(1);
    EXPECT_EQ(Cam(v::vcentx), Value(3840 + 100));
}

TEST_F(GameCamera, WithNoPlayerLeftTheTargetFreezesAtTheViewCentre) {
    Play();
    Value p0 = Player(0, 1000, 1000);
    game->Step(1);
    SetView(300, 200, 1920, 1080);
    TSL_WITH(p0) { b::instance_destroy(); }
    game->Step(1);
    EXPECT_EQ(Cam(v::vcentx), Value(300 + 960));
    EXPECT_EQ(Cam(v::vcenty), Value(200 + 540));
    SetView(900, 900, 1920, 1080);
    game->Step(1);
    EXPECT_EQ(Cam(v::vcentx), Value(300 + 960)) << "frozen once";
    EXPECT_EQ(ViewX(), 300) << "the view goes back onto the frozen target";
}

TEST_F(GameCamera, TwoLocalPlayersAtOppositeEdgesWidenTheViewTwiceInAStep) {
    Play();
    SetView(1000, 500, 1920, 1080);
    Player(0, 1100, 1000);          // inside the left margin of 400
    Player(1, 1000 + 1900, 1000);   // inside the right margin
    As(camera, [] { s::cam_step(); });
    EXPECT_EQ(ViewW(), 1920 + 2 * 15);
    EXPECT_EQ(ViewH(), 1080 + 2 * 8.4375);
    EXPECT_EQ(global[g::ratio], Value((1920 + 30) / 1920.0));
}

TEST_F(GameCamera, ShakeJittersAndTintsForOneSecondThenGivesTheColourBack) {
    Play();
    int speed = Value(global[g::room_speed]).Int();
    Value base = global[g::bgcol];
    global[g::screenshake] = 1;
    int shaken = 0;
    for (int k = 0; k < speed + 2; ++k) {
        game->Step(1);
        if (global[g::screenshake] == 1) ++shaken;
    }
    EXPECT_EQ(shaken, speed);
    EXPECT_EQ(global[g::screenshake], Value(0));
    EXPECT_EQ(b::layer_background_get_blend(global[g::background_atmos]), base);
}

// The shake's draws, green then x then y, over the frames of a shake that shake.
std::vector<std::tuple<int, int, int>> ShakeDraws(GameHarness& game, const Value& camera, int frames) {
    std::vector<std::tuple<int, int, int>> draws;
    global[g::screenshake] = 1;
    for (int k = 0; k < frames; ++k) {
        game.Step(1);
        if (global[g::screenshake] != 1) continue;
        int c = b::layer_background_get_blend(global[g::background_atmos]).Int();
        EXPECT_EQ(c & 255, 237);
        EXPECT_EQ(c >> 16, 28);
        Value view = global[g::view_camera][0];
        double dx = b::camera_get_view_x(view).Real() - (Value(at(camera)[v::vcentx]).Real() - 960);
        double dy = b::camera_get_view_y(view).Real() - (Value(at(camera)[v::vcenty]).Real() - 540);
        draws.emplace_back((c >> 8) & 255, (int)dx, (int)dy);
    }
    return draws;
}

TEST_F(GameCamera, ShakeDrawsRepeatOnARerunWithOneSeed) {
    Play(5);
    auto first = ShakeDraws(*game, camera, 10);
    ASSERT_EQ(first.size(), 10u);
    Finish();
    Play(5);
    EXPECT_EQ(ShakeDraws(*game, camera, 10), first);
}

// Every shaken step draws afresh, in this order, the tint's green (28 to 205) and the view's x
// and y offsets from the target (-15 to 15 each): the same seed drawn again gives what the step
// placed.
TEST_F(GameCamera, EachShakenStepPlacesTheViewAndTintItDrew) {
    Play(5);
    global[g::screenshake] = 1;
    for (int seed = 0; seed < 20; ++seed) {
        b::random_set_seed(seed);
        As(camera, [] { s::cam_step(); });
        const double x = ViewX() - (Value(at(camera)[v::vcentx]).Real() - 960);
        const double y = ViewY() - (Value(at(camera)[v::vcenty]).Real() - 540);
        const Value tint = b::layer_background_get_blend(global[g::background_atmos]);
        b::random_set_seed(seed);
        const Value green = b::irandom_range(28, 205);
        const double dx = b::irandom_range(-15, 15).Real(), dy = b::irandom_range(-15, 15).Real();
        EXPECT_EQ(tint, b::make_colour_rgb(237, green, 28)) << "seed " << seed;
        EXPECT_EQ(x, dx) << "seed " << seed;
        EXPECT_EQ(y, dy) << "seed " << seed;
    }
}

TEST_F(GameCamera, AShakeRequestOtherThanOnePlacesNothing) {
    Play();
    global[g::screenshake] = 2;
    SetView(123, 45, 1920, 1080);
    game->Step(3);
    EXPECT_EQ(ViewX(), 123);
    EXPECT_EQ(global[g::screenshake], Value(2));
}

// The look-around's steps at 60 a second with the look held to the right by the mouse.
TEST_F(GameCamera, LookAroundTestsItsLimitBeforeTheStep) {
    Play();
    Player(0, 1000, 1000);
    global[g::room_speed] = 60;
    global[g::m_btn_look] = 1;
    for (auto [from, to] : {std::pair{1990.0, 2000.0}, {1995.0, 2005.0}, {2000.0, 2000.0}}) {
        at(camera)[v::xlook] = from;
        game->MouseDown(1);
        game->MouseMove(1900, 540);
        game->Step(1);
        EXPECT_EQ(Cam(v::mouse_right), Value(1));
        EXPECT_EQ(Cam(v::xlook), Value(to)) << from;
    }
    game->MouseUp(1);
}

TEST_F(GameCamera, LookAroundReturnsAndKeepsTheDeadBandEdges) {
    Play();
    Player(0, 1000, 1000);
    global[g::m_btn_look] = 1;
    // 100 comes back by 48 - 1 the first step at 30 a second, 48 is neither moved nor snapped.
    at(camera)[v::xlook] = 100;
    at(camera)[v::xsmooth] = 0;
    at(camera)[v::ylook] = 27;
    game->Step(1);
    EXPECT_EQ(Cam(v::xlook), Value(53));
    EXPECT_EQ(Cam(v::ylook), Value(27));
    at(camera)[v::xlook] = 48;
    game->Step(1);
    EXPECT_EQ(Cam(v::xlook), Value(48));
    at(camera)[v::xlook] = 30;
    game->Step(1);
    EXPECT_EQ(Cam(v::xlook), Value(0));
    EXPECT_EQ(Cam(v::xsmooth), Value(0));
}

TEST_F(GameCamera, NothingLooksInTogetherModeTheBuildPhaseOrATank) {
    Play();
    Value p0 = Player(0, 1000, 1000);
    struct Case {
        const char* what;
        const char* mode;
        int build, tank;
    };
    for (Case c : {Case{"together", "alltogether", 0, 0}, Case{"build", "ffa", 1, 0}, Case{"tank", "ffa", 0, 1}}) {
        global[g::gamemode] = c.mode;
        o::obj_control[v::build] = c.build;
        o::obj_control[v::race] = 1 - c.build;
        at(p0)[v::tank] = c.tank;
        at(camera)[v::xlook] = 100;
        game->Step(1);
        EXPECT_EQ(Cam(v::xlook), Value(100)) << c.what;
    }
}

// The look cursor follows the pointer while the look button is held, never in the editor.
TEST_F(GameCamera, TheLookCursorShowsWhileTheLookButtonIsHeld) {
    Play();
    global[g::m_btn_look] = 1;
    global[g::mouse_gui_x] = 700;
    global[g::mouse_gui_y] = 300;
    game->MouseDown(1);
    game->Step(1);
    global[g::mouse_gui_x] = 700;
    global[g::mouse_gui_y] = 300;
    CallRecorder spy({"draw_sprite"});
    TSL_WITH(camera) { b::event_perform(k::ev_draw, k::ev_gui); }
    ASSERT_EQ(spy.Of("draw_sprite").size(), 1u);
    EXPECT_EQ(spy.Of("draw_sprite")[0].args[0], Value(467));
    EXPECT_EQ(spy.Of("draw_sprite")[0].args[2], Value(700));
    EXPECT_EQ(spy.Of("draw_sprite")[0].args[3], Value(300));
    spy.Clear();
    global[g::leveledit] = 1;
    TSL_WITH(camera) { b::event_perform(k::ev_draw, k::ev_gui); }
    global[g::leveledit] = 0;
    game->MouseUp(1);
    game->Step(1);
    TSL_WITH(camera) { b::event_perform(k::ev_draw, k::ev_gui); }
    EXPECT_TRUE(spy.calls.empty());
}

}  // namespace
}  // namespace camera_test
