// The thunder and rain clouds: their drift and turns, the rider carried along, the thunder
// cloud's bolts and their readiness, and the rain cloud's showers.
#include "moving_room.h"

namespace moving_test {
namespace {

class DriftingClouds : public MovingRoom {
protected:
    // Static platforms that cover the points 123 px either side of (x, y) without touching a
    // cloud there.
    static void HemIn(double x, double y) {
        b::instance_create_layer(x - 100 - 144, y, "instances", o::obj_platform_6x1);
        b::instance_create_layer(x + 100 + 144, y, "instances", o::obj_platform_6x1);
    }
    // A car let down on the cloud and left to come to rest on it.
    Value Rider(const Value& cloud) {
        Value car = Join(0, X(cloud), Y(cloud) - 80, 1);
        game.Step(20);
        return car;
    }
    // The bolts the game asked for since the spy began.
    std::vector<SentCall> Bolts() const { return Sent(si::__lf_obj_thundercloud_step_); }
};

// Out 300 px and past it by at most a step, then back: the left end's turning step already moves
// right, the right end's stands.
TEST_F(DriftingClouds, BothDriftThreePixelsAStepWithinTheirRange) {
    for (int kind : {7, 6}) {
        SCOPED_TRACE(kind == 7 ? "thunder" : "rain");
        Value cloud = Place(2, kind, 1900, 500);
        Value anchor = Var(cloud, v::anchor);
        EXPECT_EQ(Var(anchor, v::y), Value(524)) << "24 below";
        std::vector<double> xs;
        for (int k = 0; k < 420; ++k) {
            game.Step(1);
            xs.push_back(X(anchor));
            EXPECT_NEAR(X(cloud), xs.back(), 0.5) << k;
        }
        const double lowest = *std::min_element(xs.begin(), xs.end());
        const double highest = *std::max_element(xs.begin(), xs.end());
        EXPECT_GE(lowest, 1900 - 303 - 1e-2);
        EXPECT_LE(lowest, 1900 - 300 + 1e-2);
        EXPECT_GE(highest, 1900 + 300 - 1e-2);
        EXPECT_LE(highest, 1900 + 303 + 1e-2);
        int standing = 0;
        double previous = 1900;
        for (size_t k = 0; k < xs.size(); ++k) {
            const double step = std::abs(xs[k] - previous);
            if (step < 1e-3) {
                ++standing;
                EXPECT_GT(xs[k], 1900) << "stands only at the right end";
            } else {
                EXPECT_NEAR(step, 3, 1e-2) << k;
            }
            previous = xs[k];
        }
        EXPECT_EQ(standing, 1);
        b::instance_destroy(cloud);
    }
}

// With parts ahead both ways the cloud stands, turns twice a step and ends it drifting left: its
// rider goes 3 px left every step.
TEST_F(DriftingClouds, HemmedInItStandsAndItsRiderGoesLeft) {
    Value cloud = ThunderCloud(1900, 700);
    HemIn(1900, 700);
    Value car = Rider(cloud);
    const double x = X(cloud);
    for (int k = 0; k < 5; ++k) {
        const double carX = X(car);
        game.Step(1);
        EXPECT_NEAR(X(cloud), x, 0.3);
        EXPECT_EQ(Var(cloud, v::left), Value(1));
        EXPECT_EQ(Var(cloud, v::right), Value(0));
        EXPECT_NEAR(X(car) - carX, -3, 0.5) << k;
    }
}

// A landing draws one bolt 16 px under the cloud; a car that stays draws one more only when the
// timer started before it landed runs out, and then no more.
TEST_F(DriftingClouds, ALandingCarDrawsOneBolt) {
    o::obj_control[v::race] = 1;
    o::obj_control[v::ffa_pl] = 0;
    Value cloud = ThunderCloud(1900, 700);
    CallRecorder made({"instance_create_layer"});
    Value car = Join(0, 1900, 620, 1);
    std::vector<int> boltSteps;
    size_t seen = 0;
    for (int k = 0; k < 200; ++k) {
        const double x = Real(Var(cloud, v::x)), y = Real(Var(cloud, v::y));
        game.Step(1);
        const std::vector<SentCall> bolts = Bolts();
        for (size_t i = seen; i < bolts.size(); ++i) {
            boltSteps.push_back(k);
            EXPECT_NEAR(bolts[i].args[0].Real(), x, 0.5);
            EXPECT_NEAR(bolts[i].args[1].Real(), y + 16, 0.5);
        }
        seen = bolts.size();
    }
    EXPECT_LT(std::abs(X(car) - X(cloud)), 96) << "carried along all the while";
    ASSERT_EQ(boltSteps.size(), 2u);
    EXPECT_LT(boltSteps[0], 15) << "on landing";
    EXPECT_EQ(boltSteps[1], 60) << "the timer of the first step, before the car came";
    // Each call made its bolt here, behind the instances (where a bolt's own forks are not made).
    int lightning = 0;
    for (const RecordedCall& c : made.calls)
        if (c.Arg(3) == o::obj_lightning.index && c.args[2] == Value("bg_instances")) ++lightning;
    EXPECT_EQ(lightning, 2);
    EXPECT_EQ(Var(car, v::playerstate), Value(1));
}

// On a machine whose player has no turn the landing is noted and nothing is sent.
TEST_F(DriftingClouds, NoBoltFromAMachineWithoutTheTurn) {
    Value cloud = ThunderCloud(1900, 700);
    HemIn(1900, 700);
    Join(0, 1900, 620, 1);
    game.Step(30);
    EXPECT_TRUE(Bolts().empty());
    EXPECT_EQ(Var(cloud, v::canhopon), Value(0));
    EXPECT_EQ(Var(cloud, v::hopon), Value(0));
}

TEST_F(DriftingClouds, TheBoltCallIsCheckedAndNeedsItsLayer) {
    const double nan = NAN;
    const std::vector<std::function<void()>> misfits = {
        [] { s::__lf_obj_thundercloud_step_(1900); },
        [] { s::__lf_obj_thundercloud_step_(1900, "716"); },
        [&] { s::__lf_obj_thundercloud_step_(nan, 716); },
    };
    for (size_t k = 0; k < misfits.size(); ++k) {
        std::string out = harness::CaptureConsole(misfits[k]);
        EXPECT_EQ(harness::CountOf(out, "[RPC:Warn] "), 1) << k << ": " << out;
    }
    EXPECT_EQ(Count(o::obj_lightning), 0);
    s::__lf_obj_thundercloud_step_(1900, 716);
    EXPECT_EQ(Count(o::obj_lightning), 1);
    Value bolt = Only(o::obj_lightning);
    EXPECT_EQ(Var(bolt, v::x), Value(1900));
    EXPECT_EQ(Var(bolt, v::y), Value(716));
    // A room without the layer behind the instances: the start room.
    global[g::room] = 1;
    ASSERT_TRUE(game.StepToRoom(1, 10));
    std::string out = harness::CaptureConsole([] { s::__lf_obj_thundercloud_step_(500, 500); });
    EXPECT_EQ(harness::CountOf(out, "[RPC:Warn] "), 1) << out;
    EXPECT_EQ(Count(o::obj_lightning), 0);
}

// Eight drops 24 px apart across the cloud, each 32 to 120 px below it, with one rain sound, or
// both winter sounds.
TEST_F(DriftingClouds, ALandingMakesAShower) {
    ASSERT_TRUE(game.WaitForAudioGroups());
    for (bool winter : {false, true}) {
        SCOPED_TRACE(winter ? "winter" : "summer");
        global[g::winter] = winter ? 1 : 0;
        Value cloud = RainCloud(1900, 700);
        HemIn(1900, 700);
        CallRecorder spy({"instance_create_layer", "audio_play_sound_on"});
        Value car = Join(0, 1900, 620, 1);
        std::vector<RecordedCall> drops, sounds;
        double cloudX = 0, cloudY = 0;
        for (int k = 0; k < 30 && drops.empty(); ++k) {
            spy.Clear();
            cloudX = Real(Var(cloud, v::x));
            cloudY = Real(Var(cloud, v::y));
            game.Step(1);
            for (const RecordedCall& c : spy.calls) {
                if (c.name == "instance_create_layer" && c.Arg(3) == o::obj_particle_rain.index &&
                    c.self == Real(cloud))
                    drops.push_back(c);
                if (c.name == "audio_play_sound_on" && c.self == Real(cloud)) sounds.push_back(c);
            }
        }
        ASSERT_EQ(drops.size(), 8u);
        for (size_t k = 0; k < drops.size(); ++k) {
            EXPECT_NEAR(drops[k].Arg(0), cloudX - 96 + 24 * (double)k, 1e-3) << k;
            const double below = drops[k].Arg(1) - cloudY;
            bool listed = false;
            for (double r : {32, 48, 72, 100, 120}) listed = listed || std::abs(below - r) < 1e-3;
            EXPECT_TRUE(listed) << k << ": " << below;
            EXPECT_EQ(drops[k].args[2], Value("instances"));
        }
        std::vector<double> played;
        for (const RecordedCall& c : sounds) {
            EXPECT_EQ(c.args[0], Var(cloud, v::emitter));
            played.push_back(c.Arg(1));
        }
        if (winter) {
            EXPECT_EQ(played, (std::vector<double>{315, 316}));
        } else {
            ASSERT_EQ(played.size(), 1u);
            EXPECT_TRUE(played[0] == 217 || played[0] == 218) << played[0];
        }
        b::instance_destroy(car);
        b::instance_destroy(cloud);
        TSL_WITH(o::obj_platform_6x1) {
            if (std::abs(Real(target::self[v::y]) - 700) < 1) b::instance_destroy();
        }
    }
    global[g::winter] = 0;
}

// The next shower waits for a step with no wheel on the deck.
TEST_F(DriftingClouds, TheNextShowerWaitsForAnEmptyDeck) {
    Value cloud = RainCloud(1900, 700);
    Value car = Rider(cloud);
    const int showered = Count(o::obj_particle_rain);
    EXPECT_EQ(showered, 8);
    EXPECT_EQ(Var(cloud, v::light), Value(0));
    game.Step(30);
    EXPECT_EQ(Count(o::obj_particle_rain), showered) << "staying, carried along, brings no more";
    const double dx = X(car) - X(cloud), dy = Y(car) - Y(cloud);
    // The car's box follows its body at the end of the step: each move takes two steps to be seen.
    MoveCar(car, 600, 900);
    game.Step(2);
    EXPECT_EQ(Var(cloud, v::light), Value(1));
    MoveCar(car, X(cloud) + dx, Y(cloud) + dy);
    game.Step(2);
    EXPECT_EQ(Count(o::obj_particle_rain), showered + 8);
}

// The rain cloud's step distance is fixed when it is made; the thunder cloud works its out
// afresh.
TEST_F(DriftingClouds, TheRainCloudKeepsTheStepItWasMadeWith) {
    Value rain = RainCloud(1300, 500), thunder = ThunderCloud(2500, 500);
    EXPECT_EQ(Var(rain, v::spd), Value(3));
    game.Step(2);
    global[g::room_speed] = 60;
    const double rx = X(rain), tx = X(thunder);
    game.Step(1);
    EXPECT_NEAR(X(rain) - rx, -3, 1e-2);
    EXPECT_NEAR(X(thunder) - tx, -1.5, 1e-2);
}

}  // namespace
}  // namespace moving_test
