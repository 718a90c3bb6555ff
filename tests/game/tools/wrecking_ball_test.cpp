// The wrecking ball: put down, its anchor hangs below the helicopter, holds it in tool mode and
// the ball on its rope below. In the strip the ball carves a hole at its point every step, the
// breaking sound starts once and the release timer once; out of it the sound stops and the strip
// is marked carved once; the release comes 15 seconds after the first contact; a glitch block and
// a platform end it. A call from a machine that does not own the builder changes nothing.
#include "tools_room.h"

namespace tools_test {
namespace {

constexpr double kRopeY = 144 + 192;   // the ball below the helicopter: the anchor, then the rope

class Ball : public ToolsRoom {
protected:
    void SetUp() override {
        ToolsRoom::SetUp();
        game.WaitForAudioGroups();
        heli = Copter(0, 1400, kStripY - 600);
        Copter(1, 3000, 300);
        anchor = Put(0, 5, 0, 1400, kStripY - 600 + 144);
        ball = at(anchor)[v::kogel];
    }
    // The helicopter held at (x, y) and the ball brought to rest below it.
    void HangAt(double x, double y) {
        Hover(heli, x, y);
        at(ball)[v::phy_position_x] = x;
        at(ball)[v::phy_position_y] = y + kRopeY;
        at(ball)[v::phy_speed_x] = 0;
        at(ball)[v::phy_speed_y] = 0;
        at(ball)[v::x] = x;   // as the world's step leaves it
        at(ball)[v::y] = y + kRopeY;
    }
    int Plays(const CallRecorder& rec, double sound) const {
        int n = 0;
        for (const RecordedCall& c : rec.Of("audio_play_sound")) n += c.Arg(0) == sound;
        return n;
    }
    Value heli, anchor, ball;
};

TEST_F(Ball, HangsOnItsRopeAndDrivesTheHelicopter) {
    ASSERT_TRUE(Exists(ball));
    EXPECT_EQ(at(ball)[v::creator], anchor);
    Frames(2);
    EXPECT_EQ(at(ball)[v::builder], Value(0)) << "handed its builder";
    EXPECT_EQ(at(heli)[v::saw], Value(1));
    HangAt(1400, 200);
    Frames(30);
    EXPECT_NEAR(Real(anchor, v::y), Real(heli, v::y) + 144, 0.01);
    EXPECT_NEAR(Real(ball, v::x), Real(anchor, v::x), 8);
    EXPECT_NEAR(Real(ball, v::y), Real(anchor, v::y) + 192, 8) << "hanging at the rope's length";
    b::instance_destroy(anchor);
    EXPECT_FALSE(Exists(ball)) << "the anchor takes its ball";
    EXPECT_EQ(at(heli)[v::saw], Value(-1));
}

TEST_F(Ball, CarvesTheStripAndIsReleased15SecondsAfterTheFirstContact) {
    const double x = 1500, y = kStripY + 48 - kRopeY;   // the ball at the strip's middle
    HangAt(x, y - 400);
    Frames(2);
    CallRecorder rec({"audio_play_sound", "audio_stop_sound", "part_particles_create"});
    sends->calls.clear();
    HangAt(x, y);
    int firstContact = -1;
    for (int k = 0; k < 5; ++k) {
        Frames(1);
        if (firstContact < 0 && !Sent(si::__lf_obj_kogel_step_3).empty()) firstContact = k;
        HangAt(x, y);
    }
    ASSERT_EQ(firstContact, 0) << "in contact from the first step in the strip";
    auto carves = Sent(si::__lf_obj_kogel_step_3);
    ASSERT_EQ(carves.size(), 5u);
    EXPECT_EQ(carves[0].args[0], Value(0));
    const double cx = carves[0].args[1].Real(), cy = carves[0].args[2].Real();
    EXPECT_NEAR(cx, x, 4);
    EXPECT_NEAR(cy, kStripY + 48, 4);
    for (double dx : {-24.0, 0.0, 24.0}) EXPECT_FALSE(Solid(cx + dx, cy)) << "a hole of 48 at the ball";
    EXPECT_TRUE(Solid(cx + 96, cy)) << "only 48 wide";
    EXPECT_EQ(Plays(rec, 46), 1) << "the breaking loop starts once";
    EXPECT_EQ(at(ball)[v::alarm][0], Value(450 - 4)) << "armed once, at the first contact";
    auto particles = rec.Of("part_particles_create");
    ASSERT_EQ(particles.size(), 5u);
    for (const RecordedCall& p : particles) {
        EXPECT_LE(std::abs(p.Arg(1) - cx), 24 + 4);
        EXPECT_LE(std::abs(p.Arg(2) - cy), 24 + 4);
    }

    // Out of the strip: the sound stops and the strip is marked carved, once.
    const Value loop = at(ball)[v::sndbreak];
    HangAt(x, y - 400);
    Frames(1);
    EXPECT_FALSE(Sent(si::__lf_obj_kogel_step_4).empty());
    bool stopped = false;
    for (const RecordedCall& c : rec.Of("audio_stop_sound")) stopped = stopped || c.args[0] == loop;
    EXPECT_TRUE(stopped);
    EXPECT_EQ(at(strip)[v::sculpted], Value(1));
    EXPECT_EQ(at(ball)[v::destructprev], Value(-4));
    at(strip)[v::sculpted] = 0;
    HangAt(x, y - 400);
    Frames(1);
    EXPECT_EQ(at(strip)[v::sculpted], Value(0)) << "marked once";

    // Back in for a while: the timer runs on from the first contact.
    HangAt(x + 300, y);
    for (int k = 0; k < 20; ++k) {
        Frames(1);
        HangAt(x + 300, y);
    }
    EXPECT_EQ(Plays(rec, 46), 2) << "a new contact, the loop again";
    const int left = Value(at(ball)[v::alarm][0]).Int();
    EXPECT_EQ(left, 450 - 4 - 2 - 20);
    HangAt(x, y - 400);
    Frames(left - 1);
    EXPECT_TRUE(Exists(ball));
    EXPECT_TRUE(Sent(si::__lf_obj_kogel_alarm0_1).empty());
    Frames(1);
    ASSERT_EQ(Sent(si::__lf_obj_kogel_alarm0_1).size(), 1u);
    EXPECT_EQ(Sent(si::__lf_obj_kogel_alarm0_1)[0].args, (std::vector<Value>{0}));
    EXPECT_FALSE(Exists(ball));
    EXPECT_FALSE(Exists(anchor));
    EXPECT_EQ(at(heli)[v::saw], Value(-1));
}

TEST_F(Ball, AGlitchBlockEndsIt) {
    HangAt(1400, 200);
    Frames(2);
    Value glitch = b::instance_create_layer(Real(ball, v::x) - 300, Real(ball, v::y) - 200, "instances", o::obj_glitch);
    at(glitch)[v::sprite_index] = 339;
    at(glitch)[v::des] = 0;
    CallRecorder rec({"audio_play_sound"});
    Frames(1);
    ASSERT_EQ(Sent(si::__lf_obj_kogel_step_5).size(), 1u);
    EXPECT_EQ(Sent(si::__lf_obj_kogel_step_5)[0].args,
              (std::vector<Value>{0, at(glitch)[v::xstart], at(glitch)[v::ystart]}));
    EXPECT_EQ(at(glitch)[v::des], Value(1));
    EXPECT_FALSE(Exists(ball));
    EXPECT_FALSE(Exists(anchor));
    EXPECT_EQ(Plays(rec, 7), 1);
}

TEST_F(Ball, APlatformItSwingsIntoIsSmashed) {
    HangAt(kRightPlatformX - 600, kPlatformY - kRopeY);
    Frames(2);
    game.KeyDown(kKeyD);
    for (int k = 0; k < 90 && Exists(ball); ++k) Frames(1);
    game.KeyUp(kKeyD);
    ASSERT_FALSE(Sent(si::__lf_scr_kogel_collide_2).empty());
    EXPECT_EQ(Sent(si::__lf_scr_kogel_collide_2)[0].args,
              (std::vector<Value>{0, kRightPlatformX, kPlatformY, (double)o::obj_platform_6x1.index, 1}));
    EXPECT_FALSE(Exists(rightPlatform));
    EXPECT_FALSE(Exists(ball));
    EXPECT_FALSE(Exists(anchor));
    EXPECT_EQ(global[g::partsdestroyed][0], Value(1));
}

// The host's ball on a peer that receives calls from a machine that does not own player 0.
TEST_F(Ball, AnotherMachinesCallChangesNothing) {
    const double x = 1500, y = kStripY + 48;
    HangAt(x, y - kRopeY);
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_sender] = Value(global[g::playeruid][0]).Real() + 5;
    s::__lf_obj_kogel_step_3(0, x, y);
    s::__lf_obj_kogel_alarm0_1(0);
    s::__lf_obj_kogel_step_5(0, 0, 0);
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_TRUE(Solid(x, y));
    EXPECT_EQ(at(ball)[v::alarm][0], Value(-1));
    EXPECT_TRUE(Exists(ball));
    EXPECT_TRUE(Exists(anchor));
    EXPECT_EQ(at(ball)[v::active], Value(1));
}

}  // namespace
}  // namespace tools_test
