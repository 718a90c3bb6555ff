// The flipper: the half somersault it gives a car on its pad, forwards or backwards by its flip,
// once and again every two seconds and a step while the car stays; its red rest, its sound, and a
// car driven over it.
#include "moving_room.h"

namespace moving_test {
namespace {

class Flippers : public MovingRoom {
protected:
    static constexpr double kPadY = kFloorY - 24 - 24;   // its mask lying on the floor

    // The pad's own step, as the runtime runs it.
    static void StepOf(const Value& flipper) { Perform(flipper, k::ev_step, 0); }
    static void Unflip(const Value& car) {
        at(car)[v::flipping] = 0;
        at(car)[v::backflipping] = 0;
    }
};

// The car is held where it rests, and its flip fields cleared after every step, so each flip the
// pad gives is seen in the step it comes.
TEST_F(Flippers, ACarOnItIsFlippedOnceThenEverySixtyOneSteps) {
    Value car = CarOn(0, 1900, kFloorY - 24);
    game.Step(20);
    Value flipper = Flipper(1900, kPadY);
    const double x = X(car), y = Y(car);
    std::vector<int> flips;
    for (int k = 1; k <= 150; ++k) {
        MoveCar(car, x, y);
        at(car)[v::phy_rotation] = 0;
        at(car)[v::phy_angular_velocity] = 0;
        game.Step(1);
        if (Var(car, v::backflipping) == 1) flips.push_back(k);
        Unflip(car);
    }
    EXPECT_EQ(flips, (std::vector<int>{1, 62, 123}));
}

TEST_F(Flippers, ItsFlipChoosesTheWayAndItsMirror) {
    struct Case {
        double flip;
        double xscale, flipping, backflipping;   // -1: left as it was
    };
    const Case cases[] = {{1, -1, 1, 0}, {-1, 1, 0, 1}, {0, 1, -1, -1}};
    Voices voices;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flip);
        Value car = CarOn(0, 1900, kFloorY - 24);
        at(car)[v::phy_rotation] = 30;
        at(car)[v::flipping] = 7;
        at(car)[v::backflipping] = 7;
        at(car)[v::startrot] = 7;
        Value flipper = Flipper(1900, kPadY, c.flip == 1 ? 1 : -1);
        at(flipper)[v::flip] = c.flip;
        const size_t sounds = voices.Of(flipper).size();
        StepOf(flipper);
        EXPECT_EQ(Var(flipper, v::image_xscale), Value(c.xscale));
        EXPECT_EQ(Var(car, v::flipping), Value(c.flipping < 0 ? 7 : c.flipping));
        EXPECT_EQ(Var(car, v::backflipping), Value(c.backflipping < 0 ? 7 : c.backflipping));
        EXPECT_NEAR(Real(Var(car, v::startrot)), c.flipping < 0 ? 7 : 30, 1e-3) << "from its tilt";
        EXPECT_EQ(Var(flipper, v::canflip), Value(0)) << "resting, whether or not it flipped";
        ASSERT_EQ(voices.Of(flipper).size(), sounds + 1);
        const Voices::Play p = voices.Of(flipper).back();
        EXPECT_GE(p.sound, 237);
        EXPECT_LE(p.sound, 240);
        EXPECT_EQ(p.priority, 0.6);
        EXPECT_NEAR(p.gain, Real(Var(flipper, v::g)), 1e-9);
        b::instance_destroy(flipper);
        b::instance_destroy(car);
    }
}

// The pad tests no mode: a driver's player instance gets the fields too. Of two cars on it, only
// the one the mask test finds.
TEST_F(Flippers, AnyPlayerOnItAndOnlyOneOfTwo) {
    Value car = CarOn(0, 1900, kFloorY - 24);
    at(car)[v::playerstate] = 0;
    Value flipper = Flipper(1900, kPadY, 1);
    StepOf(flipper);
    EXPECT_EQ(Var(car, v::flipping), Value(1));
    b::instance_destroy(flipper);
    Unflip(car);

    Value second = CarOn(1, 1910, kFloorY - 24);
    flipper = Flipper(1905, kPadY, 1);
    StepOf(flipper);
    EXPECT_EQ(Real(Var(car, v::flipping)) + Real(Var(second, v::flipping)), 1);
}

// Armed it is drawn untinted, resting in the red of the colour table's third entry; at its own
// x-scale, upright whatever its angle.
TEST_F(Flippers, ItIsDrawnRedWhileItRests) {
    Value flipper = Flipper(1900, 600, 1);
    at(flipper)[v::image_angle] = 30;
    game.Step(1);
    CallRecorder spy({"draw_sprite_ext"});
    Perform(flipper, k::ev_draw, 0);
    at(flipper)[v::canflip] = 0;
    Perform(flipper, k::ev_draw, 0);
    ASSERT_EQ(spy.calls.size(), 2u);
    for (const RecordedCall& c : spy.calls) {
        EXPECT_EQ(c.Arg(0), 285);
        EXPECT_EQ(c.Arg(2), 1900);
        EXPECT_EQ(c.Arg(3), 600);
        EXPECT_EQ(c.Arg(4), -1);
        EXPECT_EQ(c.Arg(5), 1);
        EXPECT_EQ(c.Arg(6), 0);
        EXPECT_EQ(c.Arg(8), 1);
    }
    EXPECT_EQ(spy.calls[0].Arg(7), 16777215);
    EXPECT_EQ(spy.calls[1].Arg(7), 4481510) << "rgb 230, 97, 68";
}

// Driven over the pad, a car is spun by its car control until it is half a turn from where it
// was, and comes down on the floor again.
TEST_F(Flippers, ACarDrivenOverItTurnsHalfOverAndLands) {
    Value flipper = Flipper(1900, kPadY, 1);
    Value car = CarOn(0, 1500, kFloorY - 24);
    game.Step(20);
    game.KeyDown(68);   // D: drive right
    double startrot = 0;
    int flipped = -1;
    for (int k = 0; k < 120 && flipped < 0; ++k) {
        game.Step(1);
        if (Var(car, v::flipping) == 1) {
            flipped = k;
            startrot = Real(Var(car, v::startrot));
        }
    }
    game.KeyUp(68);
    ASSERT_GE(flipped, 0) << "never reached the pad";
    EXPECT_EQ(Var(flipper, v::canflip), Value(0));
    int spun = -1;
    for (int k = 0; k < 60 && spun < 0; ++k) {
        game.Step(1);
        if (Var(car, v::flipping) == 0) spun = k;
    }
    ASSERT_GE(spun, 0) << "still spinning";
    EXPECT_LE(Real(Var(car, v::phy_rotation)), startrot - 180 + 1e-3) << "half a turn";
    EXPECT_LE(spun, 30) << "at 540 degrees a second, slowed by the floor";
    bool landed = false;
    for (int k = 0; k < 90 && !landed; ++k) {
        game.Step(1);
        landed = std::abs(Real(Var(car, v::phy_speed_y))) < 0.5 && Real(Var(car, v::y)) > kFloorY - 24 - 80;
    }
    EXPECT_TRUE(landed) << "the car at y " << Real(Var(car, v::y));
}

}  // namespace
}  // namespace moving_test
