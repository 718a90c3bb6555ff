// The cloud platform: what makes it puff and vanish, the jump it counts, the call it sends, its
// return as a new cloud (at once when the round cannot wait), a touch in a pause, its sounds, and
// the timings at 60 steps a second.
#include "moving_room.h"

namespace moving_test {
namespace {

class Clouds : public MovingRoom {
protected:
    // Steps until no obj_cloud is left (at most `limit`); the steps taken.
    int UntilGone(int limit) {
        int k = 0;
        while (k < limit && Count(o::obj_cloud) > 0) {
            game.Step(1);
            ++k;
        }
        return k;
    }
};

TEST_F(Clouds, ALandingCarCountsOneJumpAndSendsTheTouchUntilTheCloudVanishes) {
    Value cloud = Cloud(1900, 700);
    EXPECT_EQ(Body(cloud)->GetType(), b2_dynamicBody);
    Value car = Join(0, 1900, 600, 1);
    std::vector<int> sentSteps;
    size_t sent = 0;
    for (int k = 0; k < 90 && Count(o::obj_cloud) > 0; ++k) {
        game.Step(1);
        const std::vector<SentCall> calls = Sent(si::__lf_obj_cloud_step_);
        for (size_t i = sent; i < calls.size(); ++i) {
            sentSteps.push_back(k);
            ASSERT_EQ(calls[i].args.size(), 2u);
            EXPECT_EQ(calls[i].args[0], Value(1900));
            EXPECT_EQ(calls[i].args[1], Value(700));
        }
        sent = calls.size();
    }
    ASSERT_EQ(Count(o::obj_cloud), 0) << "vanished";
    ASSERT_EQ(sentSteps.size(), 10u) << "one call in each step of the third of a second";
    for (size_t i = 1; i < sentSteps.size(); ++i) EXPECT_EQ(sentSteps[i], sentSteps[0] + (int)i);
    EXPECT_EQ(Var(car, v::cloudjumping), Value(1));
    Value vanisher = Only(o::obj_cloud_destroy);
    EXPECT_NEAR(Real(Var(vanisher, v::x)), 1900, 1);
    EXPECT_EQ(Var(vanisher, v::sx), Value(1900));
    EXPECT_EQ(Var(vanisher, v::sy), Value(700));
}

// Only a wheel or a player in a car touches it: a driver on foot and a helicopter leave it be.
TEST_F(Clouds, ADriverOnFootOrAHelicopterLeaveItBe) {
    Value cloud = Cloud(1900, 700);
    Value driver = Join(0, 1850, 640, 0);
    Value copter = Join(1, 1950, 660, 2);
    for (int k = 0; k < 40; ++k) {
        MoveCar(copter, 1950, 660);   // held in the touch area
        game.Step(1);
    }
    EXPECT_NEAR(Real(Var(driver, v::y)), 700 - 24 - 20, 30) << "the driver stands on it";
    EXPECT_TRUE(Exists(cloud));
    EXPECT_EQ(Value(at(cloud)[v::alarm][0]), Value(-1));
    EXPECT_EQ(Var(cloud, v::carhit), Value(0));
    EXPECT_TRUE(Sent(si::__lf_obj_cloud_step_).empty());
}

// A movable part lying over it makes it vanish, counting no jump and telling nobody.
TEST_F(Clouds, AMovablePartOverItMakesItVanishWithoutAJump) {
    Cloud(1900, 700);
    Elevator(1900 + 150, 700 + 200);   // the shaft, a sensor, reaches over the cloud's end
    const int steps = UntilGone(30);
    EXPECT_EQ(steps, 11) << "a puff, then a third of a second";
    EXPECT_EQ(Count(o::obj_cloud_destroy), 1);
    EXPECT_TRUE(Sent(si::__lf_obj_cloud_step_).empty());
}

// The touch (here the call from a peer) puffs with its sound; the cloud vanishes with the
// vanishing sound on the vanishing cloud's emitter, and comes back after the animation and three
// seconds as a new cloud: the level's, white, with the return sound on its emitter.
TEST_F(Clouds, ItComesBackAsANewCloud) {
    ASSERT_TRUE(game.WaitForAudioGroups());
    Value cloud = Cloud(1900, 700);
    EXPECT_EQ(Var(cloud, v::builder), Value(0)) << "placed by player 0";
    at(cloud)[v::col] = 255;
    Value anchor = Var(cloud, v::anchor), emitter = Var(cloud, v::emitter);
    CallRecorder sounds({"audio_play_sound_on"});
    s::__lf_obj_cloud_step_(1900, 700);
    game.Step(1);
    ASSERT_EQ(sounds.calls.size(), 1u);
    EXPECT_EQ(sounds.calls[0].args[0], emitter);
    EXPECT_EQ(sounds.calls[0].Arg(1), 229);
    EXPECT_EQ(sounds.calls[0].Arg(3), 5) << "priority";
    EXPECT_EQ(Value(at(cloud)[v::alarm][0]), Value(10));
    EXPECT_EQ(UntilGone(20), 10);
    EXPECT_FALSE(Exists(anchor));
    Value vanisher = Only(o::obj_cloud_destroy);
    ASSERT_EQ(sounds.calls.size(), 2u);
    EXPECT_EQ(sounds.calls[1].args[0], Var(vanisher, v::emitter));
    EXPECT_EQ(sounds.calls[1].Arg(1), 230);

    int shown = 0;
    while (Var(vanisher, v::visible) && shown < 60) {
        game.Step(1);
        ++shown;
    }
    EXPECT_EQ(shown, 6) << "its six-frame animation";
    // Three seconds, counted from the step that ended the animation.
    game.Step(88);
    EXPECT_EQ(Count(o::obj_cloud), 0);
    game.Step(1);
    Value back = Only(o::obj_cloud);
    EXPECT_FALSE(Exists(vanisher));
    EXPECT_NE(back, cloud);
    EXPECT_EQ(Var(back, v::xstart), Value(1900));
    EXPECT_EQ(Var(back, v::ystart), Value(700));
    EXPECT_EQ(Var(back, v::builder), Value(-4));
    EXPECT_EQ(Var(back, v::col), Value(16777215));
    EXPECT_TRUE(Exists(Var(back, v::anchor)));
    ASSERT_EQ(sounds.calls.size(), 3u);
    EXPECT_EQ(sounds.calls[2].args[0], Var(back, v::emitter));
    EXPECT_EQ(sounds.calls[2].Arg(1), 13);
    EXPECT_TRUE(static_cast<bool>(b::audio_emitter_exists(Var(back, v::emitter))));
}

TEST_F(Clouds, ItComesBackAtOnceWhenTheRoundCannotWait) {
    struct Case {
        const char* what;
        std::function<void()> set, clear;
    };
    const Case cases[] = {
        {"paused", [] { global[g::pause] = 1; }, [] { global[g::pause] = 0; }},
        {"quitting", [] { o::obj_control[v::quiting] = 1; }, [] { o::obj_control[v::quiting] = 0; }},
        {"a car explosion",
         [] { b::instance_create_layer(100, 100, "instances", o::obj_carexplosion); },
         [] { TSL_WITH(o::obj_carexplosion) { b::instance_destroy(); } }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cloud(1900, 700);
        s::__lf_obj_cloud_step_(1900, 700);
        ASSERT_EQ(UntilGone(20), 11);
        game.Step(2);
        ASSERT_EQ(Count(o::obj_cloud_destroy), 1);
        c.set();
        game.Step(1);
        EXPECT_EQ(Count(o::obj_cloud_destroy), 0);
        EXPECT_EQ(Count(o::obj_cloud), 1);
        c.clear();
        TSL_WITH(o::obj_cloud) { b::instance_destroy(); }
    }
}

// A touch while paused is kept: the puff and the wait begin in the first step after the pause.
TEST_F(Clouds, ATouchInAPauseVanishesItAfterThePause) {
    Value cloud = Cloud(1900, 700);
    global[g::pause] = 1;
    s::__lf_obj_cloud_step_(1900, 700);
    game.Step(20);
    EXPECT_EQ(Var(cloud, v::destroy), Value(1));
    EXPECT_EQ(Value(at(cloud)[v::alarm][0]), Value(-1));
    global[g::pause] = 0;
    game.Step(1);
    EXPECT_EQ(Var(cloud, v::destroy), Value(0));
    EXPECT_EQ(UntilGone(20), 10);
}

TEST_F(Clouds, AtSixtyStepsASecondItWaitsTwiceAsManySteps) {
    global[g::room_speed] = 60;
    Cloud(1900, 700);
    s::__lf_obj_cloud_step_(1900, 700);
    EXPECT_EQ(UntilGone(40), 21);
    Value vanisher = Only(o::obj_cloud_destroy);
    for (int k = 0; k < 60 && Var(vanisher, v::visible); ++k) game.Step(1);
    game.Step(178);
    EXPECT_EQ(Count(o::obj_cloud), 0);
    game.Step(1);
    EXPECT_EQ(Count(o::obj_cloud), 1) << "180 steps from the end of the animation";
}

// The call finds the cloud by its start position alone; a misfit is ignored with one warning.
TEST_F(Clouds, TheTouchCallFindsTheCloudByItsStart) {
    Value here = Cloud(1900, 700), elsewhere = Cloud(900, 700);
    s::__lf_obj_cloud_step_(1900.000001, 700);
    EXPECT_EQ(Var(here, v::destroy), Value(1)) << "within the runtime's tolerance";
    EXPECT_EQ(Var(elsewhere, v::destroy), Value(0));
    at(here)[v::destroy] = 0;
    const double nan = NAN, inf = INFINITY;
    const std::vector<std::function<void()>> misfits = {
        [] { s::__lf_obj_cloud_step_(1900); },
        [] { s::__lf_obj_cloud_step_("1900", 700); },
        [&] { s::__lf_obj_cloud_step_(nan, 700); },
        [&] { s::__lf_obj_cloud_step_(1900, inf); },
    };
    for (size_t k = 0; k < misfits.size(); ++k) {
        std::string out = harness::CaptureConsole(misfits[k]);
        EXPECT_EQ(harness::CountOf(out, "[RPC:Warn] "), 1) << k << ": " << out;
        EXPECT_EQ(Var(here, v::destroy), Value(0)) << k;
    }
}

}  // namespace
}  // namespace moving_test
