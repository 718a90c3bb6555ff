// The helicopter's delivery of a tank, one step a drawing: the lift's timing and sounds, the
// flight's wing beat, the approach once the player is ready (at 30 px it still flies, within it
// it snaps onto the start), the opening, the lowering and the release at 18 degrees, which stops
// every swing sound and hands the tank over with the release call.
#include "tank_room.h"

namespace tank_test {
namespace {

constexpr double kDropX = 2000, kDropY = 900;

class Delivery : public TankRoom {
protected:
    void SetUp() override {
        TankRoom::SetUp();
        if (HasFatalFailure()) return;
        o::obj_control[v::race] = 0;
        o::obj_control[v::build] = 1;
        global[g::startx][0] = kDropX;
        global[g::starty][0] = kDropY;
        global[g::playercartype][0] = 99;
        global[g::playercount] = 1;
        global[g::ready] = 0;
        global[g::playeruid][0] = global[g::g_rpc_net_local_uid];
        copter = b::instance_create_layer(1000, 500, "foreground", o::obj_player);
        global[g::player][0] = copter;
        TSL_WITH(copter) { s::scr_init_player(kKeyboard, 2, 0); }
    }
    void Run(int n = 1) {
        for (int k = 0; k < n; ++k) TSL_WITH(copter) { s::scr_draw_tankcopter(); }
    }
    double Var(VarId var) const { return Real(copter, var); }
    int SoundOf(VarId handle) const { return VoiceOf(at(copter)[handle]).sound; }
    void Place(double x, double y) {
        at(copter)[v::x] = x;
        at(copter)[v::y] = y;
        at(copter)[v::phy_position_x] = x;
        at(copter)[v::phy_position_y] = y;
    }

    Value copter;
};

// The lift: 30 steps of the cannon rising by 3 with the swing sound, then 20 of the wings folding
// from frame 4 (the eject sound in the first alone), and the step after ends it.
TEST_F(Delivery, TheLiftRaisesTheCannonThenFoldsTheWings) {
    ASSERT_EQ(Var(v::heli_start), 1);
    ASSERT_EQ(Var(v::img), 4);
    Run();
    EXPECT_EQ(Var(v::canon_angle), 3);
    EXPECT_EQ(SoundOf(v::wingsopen), 347);
    Run(29);
    EXPECT_EQ(Var(v::canon_angle), 90);
    EXPECT_EQ(Var(v::img), 4);
    EXPECT_EQ(SoundOf(v::wingseject), -1) << "not before the wings move";
    Run();
    EXPECT_EQ(SoundOf(v::wingseject), 355);
    const Value eject = at(copter)[v::wingseject];
    EXPECT_NEAR(Var(v::img), 3.8, 1e-9);
    Run(19);
    EXPECT_EQ(Value(at(copter)[v::wingseject]), eject) << "the eject sound starts once";
    EXPECT_NEAR(Var(v::img), 0, 1e-5);
    EXPECT_EQ(Var(v::heli_start), 1);
    Run();
    EXPECT_EQ(Var(v::heli_start), 0);
}

// In flight at 60 steps a second the wings run 0, 0.25 ... 2 and back to 0; the swing sound stops.
TEST_F(Delivery, TheFlightBeatsTheWingsAtFifteenFramesASecond) {
    at(copter)[v::heli_start] = 0;
    at(copter)[v::img] = 0;
    global[g::room_speed] = 60;
    std::vector<double> frames;
    for (int k = 0; k < 10; ++k) {
        Run();
        frames.push_back(Var(v::img));
    }
    global[g::room_speed] = 30;
    EXPECT_EQ(frames, (std::vector<double>{0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 0, 0.25}));
}

// Ready at each distance from the drop point: 30 px still flies (2 px a step on each axis it is
// off, with its direction flags), within 30 it snaps on at the next step and the opening starts
// with its sound at frame 0.
TEST_F(Delivery, TheApproachFliesFromThirtyPixelsAndSnapsWithinThem) {
    struct Case {
        const char* what;
        double x, y;
        bool flies;
        double dx, dy, right, left, up, down;
    };
    const Case cases[] = {
        {"30 px to the left: flies right", kDropX - 30, kDropY, true, 2, 0, 1, 0, 0, 0},
        {"diagonally above and right: both axes", kDropX + 100, kDropY - 100, true, -2, 2, 0, 1, 0, 1},
        {"29 px below: snaps", kDropX, kDropY + 29, false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at(copter)[v::heli_start] = 0;
        at(copter)[v::heli_end] = 0;
        at(copter)[v::tankready] = 0;
        at(copter)[v::img] = 1;
        at(copter)[v::iamready] = 1;
        at(copter)[v::canon_angle] = 90;
        at(copter)[v::right] = 1;
        at(copter)[v::up] = 1;
        Place(c.x, c.y);
        std::string text = harness::CaptureConsole([&] { Run(); });
        EXPECT_NE(text.find("imready"), std::string::npos);
        EXPECT_EQ(Var(v::tankready), 1);
        if (c.flies) {
            EXPECT_EQ(Var(v::phy_position_x) - c.x, c.dx);
            EXPECT_EQ(Var(v::phy_position_y) - c.y, c.dy);
            EXPECT_EQ((std::vector<double>{Var(v::right), Var(v::left), Var(v::up), Var(v::down)}),
                      (std::vector<double>{c.right, c.left, c.up, c.down}))
                << "the flags cleared once, then set by the way to go";
            EXPECT_EQ(Var(v::heli_end), 0);
        } else {
            EXPECT_EQ(Var(v::heli_end), 1);
            EXPECT_EQ(Var(v::x), kDropX);
            EXPECT_EQ(Var(v::y), kDropY);
            EXPECT_NEAR(Var(v::img), 0.2, 1e-9) << "the opening from frame 0";
            EXPECT_EQ(SoundOf(v::wingsclose), 356);
            EXPECT_NE(text.find("dist < 30"), std::string::npos);
        }
    }
}

// At the drop point: 20 steps of opening, 24 of lowering to 18 degrees, and the next step lets
// the tank go: the release call with the player, the tank model and the place, every swing sound
// stopped (another helicopter's too), and a driverless tank counted ready.
TEST_F(Delivery, TheOpeningAndLoweringEndInTheRelease) {
    at(copter)[v::heli_start] = 0;
    at(copter)[v::iamready] = 1;
    at(copter)[v::canon_angle] = 90;
    Place(kDropX, kDropY);
    Run();
    ASSERT_EQ(Var(v::heli_end), 1);
    Run(19);
    EXPECT_NEAR(Var(v::img), 4, 1e-5);
    EXPECT_EQ(Var(v::canon_angle), 90) << "no lowering while the wings open";
    Run(24);
    EXPECT_EQ(Var(v::canon_angle), 18);
    ASSERT_TRUE(Exists(copter));
    Value other = b::audio_play_sound(347, 1, true);
    sends->calls.clear();
    Run();
    auto released = sends->Of(513);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(Numbers(released[0]), (std::vector<double>{0, 99, kDropX, kDropY}));
    EXPECT_FALSE(static_cast<bool>(b::audio_is_playing(other))) << "every swing sound stops";
    EXPECT_FALSE(Exists(copter));
    EXPECT_EQ(Value(global[g::ready]), Value(1));
    EXPECT_TRUE(Exists(global[g::playerdummy][0]));
}

// A player ready during the lift: the helicopter stays until the lift is over, then flies to its
// start and lets the tank go like any other.
TEST_F(Delivery, AReadyDuringTheLiftWaitsForItsEnd) {
    at(copter)[v::iamready] = 1;
    Run(10);
    EXPECT_EQ(Var(v::tankready), 0);
    EXPECT_EQ(Var(v::phy_position_x), 1000) << "no approach while lifting";
    Run(41);
    ASSERT_EQ(Var(v::heli_start), 0);
    EXPECT_EQ(Var(v::tankready), 1);
    sends->calls.clear();
    for (int k = 0; k < 2000 && Exists(copter); ++k) {
        Run();
        if (!Exists(copter)) break;
        // The flight itself moves the helicopter only in the game's steps; here the approach's
        // own 2 px a run carries it.
        at(copter)[v::x] = at(copter)[v::phy_position_x];
        at(copter)[v::y] = at(copter)[v::phy_position_y];
    }
    EXPECT_FALSE(Exists(copter)) << "the tank was let go";
    EXPECT_EQ(sends->Of(513).size(), 1u);
}

}  // namespace
}  // namespace tank_test
