// The bouncy castle: its platform on the spring, the capture when it starts to rise and the
// launch when it is back up or stands still, the spring's force by depth and room speed, the
// castle drawn behind it as it sinks, and a car dropped onto it.
#include "graphics/batch.h"
#include "graphics/null/recording_device.h"
#include "moving_room.h"

namespace moving_test {
namespace {

class Castles : public MovingRoom {
protected:
    static constexpr double kX = 1900, kY = 900;
    static constexpr double kTop = kY - 24;

    // The castle with a car standing on it, come to rest and then held: from here on the tests
    // run the castle's step themselves. (A car standing on it keeps it bouncing by fractions of a
    // pixel, each landing a capture and each rise a launch.)
    void SetUpCastle() {
        castle = Castle(kX, kY);
        car = CarOn(0, kX, kTop);
        game.Step(45);
        carY = Real(Var(car, v::y));
        Rest();
    }
    void Rest() {
        at(castle)[v::eject] = 1;
        at(castle)[v::mf] = 200;
        at(castle)[v::up] = 0;
        at(castle)[v::launchcar] = -4;
    }
    // The platform's depth and last depth as its step reads them, the car kept in the box above it.
    void Press(double depth, double previous) {
        at(castle)[v::y] = Real(Var(castle, v::ystart)) + depth;
        at(castle)[v::forceprev] = previous;
        at(car)[v::y] = carY + depth;
    }
    void StepOf() { Perform(castle, k::ev_step, 0); }
    double MotorForce() {
        Value joint = at(Var(castle, v::anchor))[v::springjoint];
        return Real(b::physics_joint_get_value(joint, k::phy_joint_max_motor_force));
    }
    // The forces the castle's step gave, by the instance they went to.
    static std::vector<RecordedCall> Pushes(const CallRecorder& spy) { return spy.Of("physics_apply_force"); }

    Value castle, car;
    double carY = 0;
};

TEST_F(Castles, ItsCompanionsAndItsSpring) {
    SetUpCastle();
    EXPECT_EQ(Var(castle, v::object_index), Value(o::obj_spring_platform.index));
    Value anchor = Var(castle, v::anchor), bck = Var(castle, v::bck);
    EXPECT_EQ(Var(anchor, v::object_index), Value(o::obj_spring.index));
    EXPECT_EQ(Var(anchor, v::creator), castle);
    EXPECT_EQ(Var(bck, v::creator), castle);
    EXPECT_EQ(Body(anchor)->GetType(), b2_staticBody);
    EXPECT_EQ(Body(castle)->GetType(), b2_dynamicBody);
    EXPECT_NEAR(Body(castle)->GetFixtureList()->GetDensity(), 0.3, 1e-6);
    EXPECT_EQ(Var(bck, v::x), Var(castle, v::x));
    EXPECT_EQ(Var(bck, v::y), Var(castle, v::y));
    // The spring holds the platform and a car standing on it at the top, the car hopping by
    // fractions of a pixel: each landing is a capture, each launch a bounce.
    const double bounces = Real(Var(car, v::bounces));
    for (int k = 0; k < 60; ++k) {
        game.Step(1);
        EXPECT_NEAR(Y(castle), kY, 1);
        EXPECT_LE(MotorForce(), 202);
    }
    EXPECT_GT(Real(Var(car, v::bounces)), bounces);
    // Without a car it stands still: no capture, the spring at rest.
    Value empty = Castle(kX + 700, kY);
    for (int k = 0; k < 60; ++k) {
        game.Step(1);
        EXPECT_EQ(Var(empty, v::up), Value(0));
        EXPECT_EQ(Var(empty, v::eject), Value(1));
        EXPECT_EQ(Var(empty, v::mf), Value(200));
    }
    // The platform takes both with it.
    b::instance_destroy(castle);
    EXPECT_FALSE(Exists(anchor));
    EXPECT_FALSE(Exists(bck));
}

// Rising from its depth, it captures the car and stiffens the spring by twice the depth over a
// base of 40 (200 at 30 steps a second); back at the top it pushes the car up with a quarter of
// that, once, at the car's origin 16 pixels down.
TEST_F(Castles, TheCaptureAndTheLaunchByDepthAndSpeed) {
    struct Case {
        double speed, depth;
        double mf, push;
    };
    const Case cases[] = {{60, 140, 320, -80}, {30, 140, 480, -120}, {60, 20, 80, -20}};
    SetUpCastle();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " at " + std::to_string(c.depth));
        global[g::room_speed] = c.speed;
        const double bounces = Real(Var(car, v::bounces));
        at(car)[v::spring] = 0;
        CallRecorder spy({"physics_apply_force"});
        Press(c.depth, c.depth + 1);
        StepOf();
        EXPECT_EQ(Var(castle, v::up), Value(1));
        EXPECT_EQ(Var(castle, v::eject), Value(0));
        EXPECT_EQ(Var(castle, v::launchcar), car);
        EXPECT_EQ(Var(castle, v::mf), Value(c.mf));
        EXPECT_EQ(MotorForce(), c.mf) << "the spring's force from now on";
        EXPECT_TRUE(Pushes(spy).empty()) << "not yet";
        Press(0, c.depth);
        StepOf();
        const std::vector<RecordedCall> pushes = Pushes(spy);
        ASSERT_EQ(pushes.size(), 1u);
        EXPECT_EQ(pushes[0].self, Real(car));
        EXPECT_NEAR(pushes[0].Arg(0), Real(Var(car, v::x)), 1e-6);
        EXPECT_NEAR(pushes[0].Arg(1), Real(Var(car, v::y)) + 16, 1e-6);
        EXPECT_EQ(pushes[0].Arg(2), 0);
        EXPECT_EQ(pushes[0].Arg(3), c.push);
        EXPECT_EQ(Var(car, v::spring), Value(1));
        EXPECT_EQ(Real(Var(car, v::bounces)), bounces + 1) << "a car in play";
        EXPECT_EQ(Var(castle, v::eject), Value(1));
        EXPECT_EQ(Var(castle, v::mf), Value(200));
        EXPECT_EQ(MotorForce(), 200);
    }
}

TEST_F(Castles, TheCapturedCarIsTheOneThrown) {
    Voices voices;
    Value other = CarOn(1, kX + 600, kFloorY - 24);
    SetUpCastle();
    // The sounds of its bouncing so far have ended.
    for (const Voices::Play& p : voices.Of(castle)) voices.End(p.voice);
    const size_t before = voices.Of(castle).size();
    auto sounds = [&] {
        std::vector<Voices::Play> all = voices.Of(castle);
        return std::vector<Voices::Play>(all.begin() + (long)before, all.end());
    };
    const double otherY = Real(Var(other, v::y));
    struct Case {
        const char* what;
        bool carAtCapture, otherAfter;
        double state;   // the captured car's playerstate
        bool pushed;
    };
    const Case cases[] = {
        {"a car that leaves after the capture", true, false, 1, true},
        {"one that comes after it", false, true, 1, false},
        {"a driver's player", true, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at(car)[v::playerstate] = c.state;
        at(car)[v::spring] = 0;
        const double bounces = Real(Var(car, v::bounces));
        CallRecorder spy({"physics_apply_force"});
        Press(100, 101);
        if (!c.carAtCapture) at(car)[v::y] = carY + 400;
        StepOf();
        EXPECT_EQ(Var(castle, v::launchcar), c.carAtCapture ? car : Value(-4));
        Press(0, 100);
        at(car)[v::y] = carY + 400;   // gone from the box
        if (c.otherAfter) {
            at(other)[v::x] = kX;
            at(other)[v::y] = carY;
        }
        StepOf();
        ASSERT_EQ(Pushes(spy).size(), c.pushed ? 1u : 0u);
        if (c.pushed) {
            EXPECT_EQ(Pushes(spy)[0].self, Real(car));
        }
        EXPECT_EQ(Var(car, v::spring), Value(c.pushed ? 1 : 0));
        EXPECT_EQ(Real(Var(car, v::bounces)), bounces + (c.pushed && c.state == 1 ? 1 : 0));
        EXPECT_EQ(Var(other, v::spring), Value(0));
        EXPECT_EQ(Var(castle, v::eject), Value(1));
        EXPECT_EQ(Var(castle, v::mf), Value(200));
        at(other)[v::x] = kX + 600;
        at(other)[v::y] = otherY;
    }
    at(car)[v::playerstate] = 1;
    // One sound for the two throws, none for the capture of nobody: the first still plays at the
    // second, which starts no other and leaves its gain.
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0].sound, 219);
    EXPECT_EQ(sounds()[0].priority, 0.5);
    const double gain = sounds()[0].gain;
    voices.End(sounds()[0].voice);
    Press(100, 101);
    StepOf();
    Press(0, 100);
    StepOf();
    ASSERT_EQ(sounds().size(), 2u) << "once it has ended";
    EXPECT_EQ(sounds()[1].sound, 219);
    EXPECT_NEAR(sounds()[0].gain, gain, 1e-9);
}

// What drawing leaves on the recording device.
std::vector<uint8_t> Drawn(const std::function<void()>& draw) {
    RecordingDevice* device = RecordingDevice_Get();
    EXPECT_NE(device, nullptr);
    if (!device) return {};
    GR_Batch_Flush();
    device->SetRecording(true);
    device->ClearRecords();
    draw();
    GR_Batch_Flush();
    std::vector<uint8_t> bytes = device->VertexBytes();
    device->SetRecording(false);
    return bytes;
}

// The castle behind the platform: its own picture and its walls at rest; pressed, the frame of
// its depth and the walls squashed to what is left of 200 pixels.
TEST_F(Castles, TheCastleSquashesAsThePlatformSinks) {
    SetUpCastle();
    Value bck = Var(castle, v::bck);
    const double x = Real(Var(bck, v::x)), y = Real(Var(bck, v::y));
    const Value frame = Var(bck, v::image_index);
    struct Case {
        double depth;
        double castleFrame, scale;   // castleFrame -1: its own picture
    };
    const Case cases[] = {{0, -1, 1}, {70, 5, 0.65}, {140, 10, 0.3}};
    std::vector<uint8_t> seen[3];
    for (int k = 0; k < 3; ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.depth);
        at(castle)[v::force] = c.depth;
        at(castle)[v::y] = Real(Var(castle, v::ystart)) + c.depth;
        seen[k] = Drawn([&] { Perform(bck, k::ev_draw, 0); });
        const std::vector<uint8_t> expected = Drawn([&] {
            if (c.castleFrame < 0) {
                b::draw_sprite(281, frame, x, y);
                b::draw_sprite(283, frame, x, y);
            } else {
                b::draw_sprite(281, c.castleFrame, x, y);
                b::draw_sprite_ext(283, frame, x, y, 1, c.scale, 0, 16777215, 1);
            }
        });
        EXPECT_FALSE(expected.empty());
        EXPECT_TRUE(seen[k] == expected);
        if (c.castleFrame >= 0) {
            EXPECT_EQ(Var(bck, v::img), Value(c.castleFrame));
        }
    }
    EXPECT_FALSE(seen[0] == seen[1]);
    EXPECT_FALSE(seen[1] == seen[2]);
    // Without its platform the castle draws nothing and goes at the end of the step.
    b::instance_destroy(Var(castle, v::anchor));
    Value lone = b::instance_create_layer(x, y, "bg_instances", o::obj_spring_platform_bck);
    EXPECT_TRUE(Drawn([&] { Perform(lone, k::ev_draw, 0); }).empty());
    game.Step(1);
    EXPECT_FALSE(Exists(lone));
}

// Dropped from 192 pixels, a car presses the platform down against its spring and is thrown as
// the platform comes back up.
TEST_F(Castles, ACarDroppedOnItPressesItAndIsThrown) {
    castle = Castle(kX, kY);
    game.Step(10);
    car = Join(0, kX, kTop - 32 - 192, 1);
    CallRecorder spy({"physics_apply_force"});
    double deepest = 0;
    int thrown = -1;
    for (int k = 0; k < 120 && thrown < 0; ++k) {
        game.Step(1);
        deepest = std::max(deepest, Real(Var(castle, v::y)) - kY);
        for (const RecordedCall& c : Pushes(spy))
            if (c.self == Real(car) && c.Arg(2) == 0) thrown = k;
    }
    std::printf("the dropped car pressed the castle %.1f pixels deep\n", deepest);
    RecordProperty("depth", std::to_string(deepest));
    EXPECT_GT(deepest, 5) << "a landing car presses it";
    EXPECT_LE(deepest, 140.5) << "the spring gives way 140 pixels at most";
    ASSERT_GE(thrown, 0) << "never thrown";
    EXPECT_EQ(Var(car, v::bounces), Value(1));
    EXPECT_EQ(Var(castle, v::eject), Value(1));
}

}  // namespace
}  // namespace moving_test
