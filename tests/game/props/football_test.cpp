// The football: the car that touches it makes it its player's, a counted touch bounces and waits for
// the ball to leave its player; in a race it stands in for that player over the finish; a shown
// spike or falling out pops it. The diamond: falling out it pops and a new one drops in from above
// at the x the current player's machine sends.
#include "props_room.h"

namespace props_test {
namespace {

constexpr double kBallY = kFloorTop - 48;

class Football : public PropsRoom {
protected:
    int Bounces(const Value& ball) const {
        int n = 0;
        for (double s : SoundsOf(ball)) n += s == 278 || s == 279;
        return n;
    }
    int Pops(const CallRecorder& made) const {
        int n = 0;
        for (const RecordedCall& c : made.Of("instance_create_layer")) n += c.Arg(3) == o::obj_ball_explo.index;
        return n;
    }
};

// A driver on foot or a helicopter changes nothing; a car makes the ball its player's and counts
// once, with a bounce; a second car takes the ball over uncounted and silent.
TEST_F(Football, TheCarThatTouchesItLast) {
    Value ball = PutDown(kFootball, 1000, kBallY);
    EXPECT_EQ(Var(ball, v::cat), Value(4));
    EXPECT_EQ(Var(ball, v::part), Value(4));
    EXPECT_NEAR(Body(ball)->GetFixtureList()->GetRestitution(), 0.6, 1e-6);
    Value driver = Join(0, 2000, 1100, 0);
    Value copter = Join(1, 2400, 600, 2);
    Value car = Join(2, 2800, kFloorTop - 32, 1);
    Value second = Join(3, 3300, kFloorTop - 32, 1);
    at(car)[v::ballhitcount] = 0;
    at(second)[v::ballhitcount] = 0;
    for (const Value& who : {driver, copter}) {
        at(ball)[v::spdprev] = 8;
        Collide(ball, who, 98);
        EXPECT_EQ(Var(ball, v::pl), Value(-4));
        EXPECT_EQ(Var(ball, v::cancount), Value(1));
    }
    EXPECT_EQ(Bounces(ball), 0);
    at(ball)[v::spdprev] = 8;
    Collide(ball, car, 98);
    EXPECT_EQ(Var(ball, v::pl), Value(2));
    EXPECT_EQ(Var(car, v::ballhitcount), Value(1));
    EXPECT_EQ(Var(ball, v::cancount), Value(0));
    EXPECT_EQ(Bounces(ball), 1);
    EndSounds(ball);
    at(ball)[v::spdprev] = 8;
    Collide(ball, second, 98);
    EXPECT_EQ(Var(ball, v::pl), Value(3)) << "taken over";
    EXPECT_EQ(Var(second, v::ballhitcount), Value(0)) << "uncounted";
    EXPECT_EQ(Var(car, v::ballhitcount), Value(1));
    EXPECT_EQ(Bounces(ball), 1) << "silent";
}

// More than 100 pixels from its player the ball counts again, in a race only.
TEST_F(Football, ReArmedAwayFromItsPlayerInARace) {
    Value ball = PutDown(kFootball, 1000, kBallY);
    Value car = Join(0, 1400, kFloorTop - 32, 1);
    game.Step(5);
    at(ball)[v::pl] = 0;
    struct Case {
        double carX, race, cancount;
    };
    const Case cases[] = {{1400, 0, 0}, {1400, 1, 1}, {1150, 1, 0}};
    for (const Case& c : cases) {
        at(car)[v::x] = c.carX;
        at(ball)[v::cancount] = 0;
        o::obj_control[v::race] = c.race;
        StepEvent(ball);
        EXPECT_EQ(Num(ball, v::cancount), c.cancount) << c.carX << " in a race " << c.race;
    }
}

// Over the finish on behalf of its player: with checkpoints missing the player is told so in every
// step; with all of them passed the player finishes once, its time recorded once and sent in every
// step, its message once, one celebration.
TEST_F(Football, OverTheFinishForItsPlayer) {
    Value ball = PutDown(kFootball, 1000, kBallY);
    b::instance_create_layer(1000, kFloorTop + 60, "instances", o::obj_platform_finish);
    Value car = Join(0, 2400, kFloorTop - 32, 1);
    game.Step(5);
    o::obj_control[v::race] = 1;
    at(ball)[v::pl] = 0;
    at(car)[v::timeset] = 0;
    at(car)[v::alarm][2] = -1;
    global[g::checkpointcount] = 2;
    global[g::mycheckpoint][0] = 1;
    global[g::finished][0] = 0;
    global[g::temptime][0] = 0;
    global[g::checkpointtime][0] = 5;
    for (int k = 0; k < 3; ++k) {
        at(car)[v::info] = -1;
        at(car)[v::showinfo] = 0;
        StepEvent(ball);
        EXPECT_EQ(Num(car, v::info), 1) << k;
        EXPECT_EQ(Num(car, v::showinfo), 1) << k;
        EXPECT_EQ(Num(car, v::infotimer), 0) << k;
    }
    EXPECT_EQ(Value(at(car)[v::alarm][2]), Value(60)) << "the pop-up goes in two seconds";
    EXPECT_EQ(global[g::finished][0], Value(0));
    EXPECT_TRUE(Sent(si::__lf_scr_car_overhead_sync_temptime).empty());

    global[g::mycheckpoint][0] = 2;
    o::obj_control[v::mins] = 1;
    o::obj_control[v::secs] = 2;
    o::obj_control[v::msecs] = 50;
    for (int k = 0; k < 3; ++k) {
        at(car)[v::info] = -1;
        StepEvent(ball);
        o::obj_control[v::secs] = 3 + k;
        EXPECT_EQ(Num(car, v::info), k == 0 ? 4 : -1) << k;
        EXPECT_EQ(Num(car, v::showinfo), 1) << k;
    }
    EXPECT_EQ(global[g::temptime][0], Value(67.5)) << "the time at its first step over the finish";
    EXPECT_EQ(Num(car, v::timeset), 1);
    EXPECT_EQ(global[g::finished][0], Value(1));
    auto sent = Sent(si::__lf_scr_car_overhead_sync_temptime);
    ASSERT_EQ(sent.size(), 3u);
    for (const SentCall& c : sent) EXPECT_EQ((std::vector<double>{c.args[0].Real(), c.args[1].Real()}), (std::vector<double>{0, 67.5}));
    Value cheer = Only(o::obj_windriver);
    EXPECT_EQ(Var(cheer, v::creator), car);
    EXPECT_EQ(Var(car, v::windriver), cheer);
    EXPECT_EQ(Var(cheer, v::depth), Value(-100));
}

// A shown spike pops it once, falling onto it or falling out onto it; a hidden one lets it by.
TEST_F(Football, AShownSpikePopsIt) {
    // A spike of a platform out of the way, drawn out (visible) while it ejects, as the platform's
    // wave has it, and hidden in between.
    Value spike = b::instance_create_layer(1000, kBallY, "instances", o::obj_spike);
    at(spike)[v::creator] = b::instance_create_layer(3000, 200, "instances", o::obj_platform_1x1);
    at(spike)[v::mask_index] = 368;
    Value ball = PutDown(kFootball, 1000, 600);
    CallRecorder made({"instance_create_layer"});
    game.Step(60);
    ASSERT_TRUE(Exists(spike));
    EXPECT_EQ(Var(spike, v::visible), Value(false));
    EXPECT_TRUE(Exists(ball)) << "a hidden spike";
    // Ejecting again at each step, so that it is out whenever the ball lands.
    Put(ball, 1000, 600);
    ASSERT_TRUE(StepUntil([&] {
        at(spike)[v::eject] = 1;
        return !Exists(ball);
    }, 90));
    EXPECT_EQ(Pops(made), 1);
    Value pop = Only(o::obj_ball_explo);
    EXPECT_EQ(SoundsOf(pop), std::vector<double>{282});
    ASSERT_TRUE(StepUntil([&] { return !Exists(pop); }, 10)) << "one run of its animation";

    made.Clear();
    Value fallen = PutDown(kFootball, 2000, 600);
    Value low = b::instance_create_layer(2000, Value(global[g::room_height]).Real() + 20, "instances", o::obj_spike);
    at(low)[v::mask_index] = 368;
    at(low)[v::visible] = 1;
    Put(fallen, 2000, Value(global[g::room_height]).Real() + 20);
    StepEvent(fallen);
    EXPECT_FALSE(Exists(fallen));
    EXPECT_EQ(Pops(made), 1) << "below the room and on a spike: one pop";
}

class Diamond : public PropsRoom {};

// Below the room it pops and goes; on the machine whose turn it is a new diamond drops in at
// (x, -400), x drawn there and sent; where it is nobody's turn none does.
TEST_F(Diamond, FallingOutItDropsInAgainFromAbove) {
    for (double build : {1.0, 0.0}) {
        SCOPED_TRACE(build);
        o::obj_control[v::build] = build;
        sends->calls.clear();
        Value gem = PutDown(kDiamond, 1000, 600);
        EXPECT_EQ(Var(gem, v::cat), Value(4));
        EXPECT_EQ(Var(gem, v::part), Value(7));
        Put(gem, 1000, Value(global[g::room_height]).Real() + 10);
        game.Step(1);
        ASSERT_TRUE(Exists(gem));
        EXPECT_EQ(Var(gem, v::sprite_index), Value(344));
        EXPECT_EQ(Var(gem, v::respawn), Value(1));
        ASSERT_TRUE(StepUntil([&] { return !Exists(gem); }, 10)) << "one run of the pop";
        auto sent = Sent(si::__lf_obj_diamond_destroy_respawn_diamond);
        ASSERT_EQ(sent.size(), build ? 1u : 0u);
        auto gems = All(o::obj_diamond);
        ASSERT_EQ(gems.size(), build ? 1u : 0u);
        if (build) {
            const double x = sent[0].args[0].Real();
            EXPECT_TRUE(x >= 0 && x <= Value(global[g::room_width]).Real() && x == std::trunc(x)) << x;
            EXPECT_EQ(Var(gems[0], v::xstart), Value(x));
            EXPECT_EQ(Var(gems[0], v::ystart), Value(-400));
            b::instance_destroy(gems[0], false);
        }
    }
}

// The respawn body takes one finite x within the room, in a room with a physics world; a misfit
// makes nothing and is warned of once.
TEST_F(Diamond, TheRespawnBodyChecksItsX) {
    const double width = Value(global[g::room_width]).Real();
    std::string warned = harness::CaptureConsole([&] {
        s::__lf_obj_diamond_destroy_respawn_diamond(-1);
        s::__lf_obj_diamond_destroy_respawn_diamond(width + 1);
        s::__lf_obj_diamond_destroy_respawn_diamond("7");
        s::__lf_obj_diamond_destroy_respawn_diamond();
        WithoutPhysics([] { s::__lf_obj_diamond_destroy_respawn_diamond(100); });
    });
    EXPECT_EQ(harness::CountOf(warned, "[RPC:Warn] "), 5) << warned;
    EXPECT_EQ(Count(o::obj_diamond), 0);
    s::__lf_obj_diamond_destroy_respawn_diamond(width);
    s::__lf_obj_diamond_destroy_respawn_diamond(0);
    EXPECT_EQ(Count(o::obj_diamond), 2);
}

}  // namespace
}  // namespace props_test
