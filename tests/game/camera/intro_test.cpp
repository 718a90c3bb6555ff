// The level intro: the pan and the narrowing to the start platform, its end, the loading screen,
// the skip and the call that ends it on every machine.
#include "camera_fixture.h"

namespace camera_test {
namespace {

class Intro : public CameraTest {
protected:
    // The intro as the controller's room start sets it: a view one and a half rooms wide, right of
    // the room, and the start platform at (sx, sy).
    void Open(double sx = 1500, double sy = 1500, int width = 0, int height = 0) {
        Begin(1, width, height);
        MakeCamera();
        start = b::instance_create_layer(sx, sy, "instances", o::obj_start1);
        global[g::gamemode] = "ffa";
        o::obj_control[v::levelintro] = 1;
        o::obj_control[v::loading] = 1;
        double w = Value(global[g::room_width]).Real() * 1.5;
        SetView(Value(global[g::room_width]).Real() + 400, Value(global[g::room_height]).Real() / 5, w, w / 16 * 9);
    }
    Value start = -4;
};

TEST_F(Intro, PansByTheRoomSpeedAndNarrowsByWholeSteps) {
    Open();
    for (auto [speed, dx, dy] : {std::tuple{30, 48.0, 8.0}, {60, 24.0, 4.0}}) {
        global[g::room_speed] = speed;
        double x = ViewX(), y = ViewY(), w = ViewW(), h = ViewH();
        game->Step(1);
        EXPECT_EQ(ViewX(), x - dx) << speed;
        EXPECT_EQ(ViewY(), y - dy) << speed;
        EXPECT_EQ(ViewW(), w - 30) << speed;
        EXPECT_EQ(ViewH(), h - 16.875) << speed;
    }
}

// A 3850-wide room starts the view at 5775 wide: whole steps of 30 would pass 1920.
TEST_F(Intro, EndsOnTheBaseViewAlsoInARoomNotAMultipleOfTwenty) {
    Open(1500, 1500, 3850, 2160);
    int speed = Value(global[g::room_speed]).Int();
    int steps = 0;
    while (o::obj_control[v::levelintro] == 1 && steps < 2000) {
        game->Step(1);
        ++steps;
    }
    ASSERT_EQ(o::obj_control[v::levelintro], Value(0)) << "the intro never ended";
    EXPECT_EQ(ViewW(), 1920);
    EXPECT_EQ(ViewH(), 1080);
    EXPECT_EQ(ViewX(), 1500 - 960);
    EXPECT_EQ(ViewY(), 1500 - 540);
    EXPECT_EQ(o::obj_control[v::alarm][1], Value(speed / 5));
    EXPECT_EQ(global[g::switching], Value(1));
    EXPECT_EQ(global[g::screenshake], Value(0));
}

TEST_F(Intro, InTogetherModeEndsAboveTheStart) {
    Open(1500, 1500);
    global[g::gamemode] = "alltogether";
    for (int k = 0; k < 2000 && o::obj_control[v::levelintro] == 1; ++k) game->Step(1);
    ASSERT_EQ(o::obj_control[v::levelintro], Value(0));
    EXPECT_EQ(at(camera)[v::vcenty], Value(1500 - 560));
    EXPECT_EQ(ViewY(), 1500 - 560 - 540);
}

TEST_F(Intro, TheLoadingScreenClearsOnceTheViewIsLeftOfTheLoadingEdge) {
    Open();
    double edge = Value(global[g::room_width]).Real() + 398;
    at(start)[v::y] = ViewY() + ViewH() / 2;
    SetView(edge + 48, ViewY(), ViewW(), ViewH());
    game->Step(1);   // at edge + 48 when read: stays
    game->Step(1);   // at the edge itself: stays
    EXPECT_EQ(o::obj_control[v::loading], Value(1));
    game->Step(1);
    EXPECT_EQ(o::obj_control[v::loading], Value(0));
    // In the campaign the intro never clears it.
    o::obj_control[v::loading] = 1;
    global[g::gamemode] = "sp_campaign";
    game->Step(2);
    EXPECT_EQ(o::obj_control[v::loading], Value(1));
    global[g::gamemode] = "ffa";   // the campaign's game end would save a campaign never loaded
}

TEST_F(Intro, PlayerZerosJumpSkipsOffline) {
    Open();
    global[g::playerpad][0] = 69;
    game->Step(1);
    game->KeyTap(Value(global[g::kb_key_jump]).Int());
    game->Step(1);
    EXPECT_EQ(o::obj_control[v::levelintro], Value(0));
    EXPECT_EQ(ViewW(), 1920);
    EXPECT_EQ(ViewX(), 1500 - 960);
    EXPECT_EQ(ViewY(), 1500 - 540);
    EXPECT_EQ(global[g::switching], Value(1));
}

TEST_F(Intro, WhilePausedNothingMoves) {
    Open();
    global[g::pause] = 1;
    double x = ViewX(), w = ViewW();
    game->Step(3);
    global[g::pause] = 0;
    EXPECT_EQ(ViewX(), x);
    EXPECT_EQ(ViewW(), w);
}

TEST_F(Intro, TheEndCallPlacesTheViewAndEndsTheIntro) {
    Open();
    s::__lf_cam_step_(500, 300, 1920, 1080, 12);
    EXPECT_EQ(ViewX(), -460);
    EXPECT_EQ(ViewY(), -240);
    EXPECT_EQ(ViewW(), 1920);
    EXPECT_EQ(ViewH(), 1080);
    EXPECT_EQ(o::obj_control[v::levelintro], Value(0));
    EXPECT_EQ(o::obj_control[v::alarm][1], Value(12));
    EXPECT_EQ(global[g::screenshake], Value(0));
    EXPECT_EQ(global[g::switching], Value(1));
}

TEST_F(Intro, InASessionAClientsEndCallChangesNothing) {
    Open();
    double x = ViewX();
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_sender] = Value(global[g::g_rpc_net_server_uid]) + 1;
    s::__lf_cam_step_(500, 300, 1920, 1080, 12);
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(ViewX(), x);
    EXPECT_EQ(o::obj_control[v::levelintro], Value(1));
}

// A peer's call that is not a view and a delay is ignored with one warning.
TEST_F(Intro, AMisfitEndCallIsIgnoredWithOneWarning) {
    Open();
    double x = ViewX();
    double nan = std::nan("");
    double inf = 1.0 / 0.0;
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"four arguments", [] { s::__lf_cam_step_(500, 300, 1920, 1080); }},
        {"text", [] { s::__lf_cam_step_("500", 300, 1920, 1080, 12); }},
        {"not a number", [&] { s::__lf_cam_step_(nan, 300, 1920, 1080, 12); }},
        {"infinite", [&] { s::__lf_cam_step_(500, inf, 1920, 1080, 12); }},
        {"no width", [] { s::__lf_cam_step_(500, 300, 0, 1080, 12); }},
        {"negative height", [] { s::__lf_cam_step_(500, 300, 1920, -1080, 12); }},
        {"negative delay", [] { s::__lf_cam_step_(500, 300, 1920, 1080, -1); }},
    };
    for (const Case& c : cases) {
        std::string console = Console(c.call);
        EXPECT_EQ(Count(console, "[RPC:Warn] "), 1) << c.what << ": " << console;
        EXPECT_EQ(ViewX(), x) << c.what;
        EXPECT_EQ(o::obj_control[v::levelintro], Value(1)) << c.what;
    }
}

}  // namespace
}  // namespace camera_test
