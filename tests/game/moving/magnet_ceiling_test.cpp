// The magnetic ceiling: the platform's box below it and the car it hands over, the magnet made a
// sixth of a second later, one step of the magnet's hold (the pull, the attach range, the stick
// and its sense, the ends), its sounds, the jump's release and cool-down, a pause, the pair's end,
// and a car driven under it and slid along it.
#include "moving_room.h"

namespace moving_test {
namespace {

class MagnetCeilings : public MovingRoom {
protected:
    static constexpr double kX = 1900, kY = 900;
    static constexpr int kPad = 0;   // a pad slot with no pad in it: the stick reads what `stick` says

    void SetUp() override {
        MovingRoom::SetUp();
        voices = std::make_unique<Voices>();
        stick = std::make_unique<CallRecorder>(
            std::vector<std::string>{"gamepad_axis_value", "physics_apply_force", "audio_emitter_free"},
            std::map<std::string, CallRecorder::StandIn>{
                {"gamepad_axis_value", [this](const std::vector<Value>&) { return Value(lx); }}});
        ceiling = MagnetCeiling(kX, kY);
        game.Step(5);
        magnet = Only(o::obj_sucker);
    }

    // A car of player 0 hanging in the air at (x, y) turned by `turn`, handed to the magnet as the
    // platform hands it over. Its player's device is then a pad whose stick the test sets.
    Value Hang(double x, double y, double turn = 0) {
        if (car == Value(-4)) car = Join(0, x, y, 1);
        global[g::playerpad][0] = kPad;
        MoveCar(car, x, y);
        at(car)[v::x] = x;
        at(car)[v::y] = y;
        at(car)[v::phy_rotation] = turn;
        at(magnet)[v::car] = car;
        return car;
    }
    // The magnet where the last physics step left it, `dx` from the platform's centre.
    void MagnetAt(double dx) {
        at(magnet)[v::phy_position_x] = kX + dx;
        at(magnet)[v::x] = kX + dx;
    }
    void StepOf(const Value& id) { Perform(id, k::ev_step, 0); }
    // The magnet's sounds started from the `from`-th on.
    std::vector<double> SoundsSince(size_t from) const {
        std::vector<double> all = voices->Sounds(magnet);
        return std::vector<double>(all.begin() + (long)std::min(from, all.size()), all.end());
    }
    void EndSounds() {
        for (const Voices::Play& p : voices->Of(magnet)) voices->End(p.voice);
    }

    void TearDown() override {
        stick.reset();
        voices.reset();
        MovingRoom::TearDown();
    }

    // Made once the game runs, whose builtins they take over.
    std::unique_ptr<Voices> voices;
    std::unique_ptr<CallRecorder> stick;   // the stick's reading, and the pulls
    double lx = 0;                         // what the stick reads
    Value ceiling, magnet, car = -4;
};

TEST_F(MagnetCeilings, TheMagnetComesASixthOfASecondAfterThePlatform) {
    EXPECT_EQ(Var(magnet, v::host), ceiling);
    EXPECT_EQ(Var(ceiling, v::sucker), magnet);
    EXPECT_EQ(Var(magnet, v::depth), Value(50));
    EXPECT_NEAR(X(magnet), kX, 1e-3);
    EXPECT_NEAR(Y(magnet), kY, 1e-3);
    EXPECT_EQ(Body(magnet)->GetType(), b2_staticBody);
    EXPECT_TRUE(Body(magnet)->GetFixtureList()->IsSensor());
    EXPECT_EQ(Body(ceiling)->GetType(), b2_staticBody);
    EXPECT_EQ(Var(ceiling, v::col), Value(16777215));
    struct Case {
        double speed;
        int steps;
    };
    for (Case c : {Case{30, 5}, Case{60, 10}}) {
        SCOPED_TRACE(c.speed);
        global[g::room_speed] = c.speed;
        Value second = MagnetCeiling(kX, 400);
        for (int k = 1; k <= c.steps; ++k) {
            game.Step(1);
            EXPECT_EQ(Var(second, v::sucker) != -4, k == c.steps) << k;
        }
        b::instance_destroy(second);
    }
}

// One step of the magnet's hold, from a car placed relative to the platform's centre and the
// magnet placed as the last physics step left it.
TEST_F(MagnetCeilings, OneStepOfTheHold) {
    struct Case {
        const char* what;
        double dx, turn, stick;
        double attached;     // before the step
        double magnetDx;     // before the step
        double attachedAfter, magnetAfter, activeAfter;
        std::vector<double> sounds;
    };
    const Case cases[] = {
        {"straight below", 0, 0, 0, 0, 0, 1, 0, 1, {242, 243}},
        {"below, the magnet aside", 0, 0, 0, 0, 30, 1, 0, 1, {242, 243}},
        {"130 right: pulled, not attached", 130, 0, 0, 0, 0, 0, 0, 1, {242}},
        {"130 right, attached before", 130, 0, 0, 1, 0, 0, 0, 1, {241}},
        {"120 right: outside", 120, 0, 0, 0, 0, 0, 0, 1, {242}},
        {"119 right: inside", 119, 0, 0, 0, 0, 1, 119, 1, {242, 243}},
        {"held still", 40, 0, 0, 1, 40, 1, 40, 1, {}},
        {"stick at 0.05", 40, 0, 0.05, 1, 40, 1, 40, 1, {}},
        {"stick at -0.05", 40, 0, -0.05, 1, 40, 1, 40, 1, {}},
        {"stick right", 40, 0, 0.06, 1, 40, 1, 55, 1, {242}},
        {"stick left", 40, 0, -1, 1, 40, 1, 25, 1, {242}},
        {"turned 45", 40, 45, 1, 1, 40, 1, 25, 1, {242}},
        {"turned 225", 40, 225, 1, 1, 40, 1, 25, 1, {242}},
        {"turned -135", 40, -135, 1, 1, 40, 1, 25, 1, {242}},
        {"turned -315", 40, -315, 1, 1, 40, 1, 25, 1, {242}},
        {"turned 44.9", 40, 44.9, 1, 1, 40, 1, 55, 1, {242}},
        {"right, short of the end", 130, 0, 1, 0, 105, 0, 120, 1, {242}},
        {"stick at 0.05 at the end", 130, 0, 0.05, 0, 120, 0, 120, 1, {242}},
        // Released: it creeps back by 2 in the same step.
        {"right at the end", 130, 0, 1, 0, 120, 0, 118, 0, {242}},
        {"left at the end", -130, 0, -1, 0, -120, 0, -118, 0, {242}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hang(kX + c.dx, kY + 60, c.turn);
        MagnetAt(c.magnetDx);
        at(magnet)[v::attached] = c.attached;
        at(magnet)[v::active] = 1;
        at(magnet)[v::alarm][0] = -1;
        at(ceiling)[v::active] = 1;
        at(ceiling)[v::car] = car;
        EndSounds();
        lx = c.stick;
        const size_t sounds = voices->Of(magnet).size();
        stick->Clear();
        StepOf(magnet);
        EXPECT_EQ(Var(magnet, v::attached), Value(c.attachedAfter));
        EXPECT_NEAR(X(magnet) - kX, c.magnetAfter, 1e-3);
        EXPECT_EQ(Var(magnet, v::active), Value(c.activeAfter));
        EXPECT_EQ(SoundsSince(sounds), c.sounds);
        // The pull: 300 at the car's origin, towards where the magnet stood at the step's start.
        const std::vector<RecordedCall> pulls = stick->Of("physics_apply_force");
        ASSERT_EQ(pulls.size(), 1u);
        EXPECT_EQ(pulls[0].self, Real(car));
        EXPECT_NEAR(pulls[0].Arg(0), kX + c.dx, 1e-3);
        EXPECT_NEAR(pulls[0].Arg(1), kY + 60, 1e-3);
        const double dx = c.magnetDx - c.dx, d = std::hypot(dx, 60.0);
        EXPECT_NEAR(pulls[0].Arg(2), 300 * dx / d, 1e-3);
        EXPECT_NEAR(pulls[0].Arg(3), -300 * 60 / d, 1e-3);
        if (dx == 0) {
            EXPECT_EQ(Var(magnet, v::dir), Value(90));
            EXPECT_NEAR(Real(Var(magnet, v::xforce)), 0, 1e-9);
            EXPECT_NEAR(Real(Var(magnet, v::yforce)), -300, 1e-9);
        }
        if (c.activeAfter == 0) {
            EXPECT_EQ(Var(magnet, v::car), Value(-4));
            EXPECT_EQ(Var(ceiling, v::car), Value(-4));
            EXPECT_EQ(Var(ceiling, v::active), Value(0));
            EXPECT_EQ(Value(at(magnet)[v::alarm][0]), Value(10)) << "a third of a second";
            EXPECT_EQ(Var(magnet, v::sprite_index), Value(271));
        } else {
            EXPECT_EQ(Var(magnet, v::sprite_index), Value(272));
        }
    }
}

// The hum is no loop: pulling, it starts again in the first step after it ends; held still, it
// does not play. Sliding starts it when it is not playing.
TEST_F(MagnetCeilings, TheHumWhilePullingAndHolding) {
    Hang(kX + 130, kY + 60);
    MagnetAt(0);
    StepOf(magnet);
    ASSERT_EQ(voices->Sounds(magnet), std::vector<double>{242});
    const Voices::Play hum = voices->Of(magnet)[0];
    EXPECT_EQ(hum.priority, 0.8);
    EXPECT_NEAR(hum.gain, 0.8 * Real(Var(magnet, v::g)), 1e-9);
    StepOf(magnet);
    EXPECT_EQ(voices->Of(magnet).size(), 1u) << "still playing";
    voices->End(hum.voice);
    StepOf(magnet);
    EXPECT_EQ(voices->Sounds(magnet), (std::vector<double>{242, 242}));
    // Attached, the hum stops and the attach sound plays once.
    Hang(kX + 20, kY + 60);
    StepOf(magnet);
    EXPECT_TRUE(voices->stopped.count(voices->Of(magnet)[1].voice));
    EXPECT_EQ(voices->Sounds(magnet).back(), 243);
    EXPECT_NEAR(voices->Of(magnet).back().gain, Real(Var(magnet, v::g)), 1e-9);
    const size_t held = voices->Of(magnet).size();
    for (int k = 0; k < 3; ++k) {
        EndSounds();
        StepOf(magnet);
    }
    EXPECT_EQ(voices->Of(magnet).size(), held) << "silent while held still";
}

// Of two cars under it only the one the platform's box test returns is pulled.
TEST_F(MagnetCeilings, OfTwoCarsOnlyTheOneFound) {
    Hang(kX - 40, kY + 60);
    Value second = Join(1, kX + 40, kY + 60, 1);
    at(second)[v::x] = kX + 40;
    at(second)[v::y] = kY + 60;
    StepOf(ceiling);
    const Value found = Var(ceiling, v::car);
    ASSERT_TRUE(found == car || found == second);
    EXPECT_EQ(Var(magnet, v::car), found) << "handed over";
    stick->Clear();
    StepOf(magnet);
    ASSERT_EQ(stick->Of("physics_apply_force").size(), 1u);
    EXPECT_EQ(stick->Of("physics_apply_force")[0].self, Real(found));
}

// The box reaches from the platform's line 96 pixels down and 144 pixels either side; a car's
// bounding box only has to reach into it.
TEST_F(MagnetCeilings, TheBoxBelowThePlatform) {
    Hang(kX, kY + 60);
    const double up = kY + 60 - Real(Var(car, v::bbox_top));
    const double left = kX - Real(Var(car, v::bbox_left));
    struct Case {
        const char* what;
        double top, leftEdge;   // of the car's bounding box
        bool found;
    };
    const Case cases[] = {
        {"reaching in from below", kY + 95, kX, true},
        {"wholly below", kY + 97, kX, false},
        {"reaching in from the side", kY + 40, kX + 143, true},
        {"wholly aside", kY + 40, kX + 145, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at(car)[v::x] = c.leftEdge + left;
        at(car)[v::y] = c.top + up;
        StepOf(ceiling);
        EXPECT_EQ(Var(ceiling, v::car), c.found ? car : Value(-4));
    }
    // Switched off during a cool-down, it finds nobody.
    at(car)[v::x] = kX;
    at(car)[v::y] = kY + 60;
    at(ceiling)[v::active] = 0;
    StepOf(ceiling);
    EXPECT_EQ(Var(ceiling, v::car), Value(-4));
    EXPECT_EQ(Var(magnet, v::car), Value(-4));
}

// Jumping lets go at once; at 60 steps a second the platform finds the car again 20 steps later.
TEST_F(MagnetCeilings, AJumpLetsGoAndTheCoolDownEndsAThirdOfASecondLater) {
    global[g::room_speed] = 60;
    car = Join(0, kX, kY + 60, 1);
    game.Step(10);
    ASSERT_EQ(Var(magnet, v::car), car);
    ASSERT_EQ(Var(magnet, v::attached), Value(1));
    game.KeyTap(Value(global[g::kb_key_jump]).Int());
    game.Step(1);
    EXPECT_EQ(Var(magnet, v::active), Value(0));
    EXPECT_EQ(Var(ceiling, v::car), Value(-4));
    std::vector<int> found;
    for (int k = 1; k <= 25; ++k) {
        game.Step(1);
        if (Var(ceiling, v::car) == car) found.push_back(k);
    }
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0], 20);
    EXPECT_EQ(Var(magnet, v::active), Value(1));
}

// Paused, the magnet neither pulls nor slides, creeps back nor sounds.
TEST_F(MagnetCeilings, PausedNothingMovesOrSounds) {
    global[g::pause] = 1;
    Hang(kX + 40, kY + 60);
    MagnetAt(10);
    lx = 1;
    stick->Clear();
    StepOf(magnet);
    EXPECT_TRUE(stick->Of("physics_apply_force").empty());
    EXPECT_TRUE(voices->Of(magnet).empty());
    EXPECT_NEAR(X(magnet), kX + 10, 1e-3);
    at(magnet)[v::car] = -4;
    StepOf(magnet);
    EXPECT_NEAR(X(magnet), kX + 10, 1e-3) << "nor creeps back";
    global[g::pause] = 0;
    StepOf(magnet);
    EXPECT_NEAR(X(magnet), kX + 8, 1e-3) << "2 a step towards its start";
}

// Either one's end takes the other, each once: the magnet's emitter is freed once.
TEST_F(MagnetCeilings, EitherEndTakesTheOther) {
    stick->Clear();
    b::instance_destroy(ceiling);
    EXPECT_FALSE(Exists(magnet));
    EXPECT_EQ(stick->Of("audio_emitter_free").size(), 1u);
    Value second = MagnetCeiling(kX, kY);
    game.Step(5);
    Value secondMagnet = Var(second, v::sucker);
    stick->Clear();
    b::instance_destroy(secondMagnet);
    EXPECT_FALSE(Exists(second));
    EXPECT_EQ(stick->Of("audio_emitter_free").size(), 1u);
}

// Driven under it, a car is drawn up to the ceiling; with the stick held right the magnet ends
// each step 15 pixels right of where the car was, the car follows, and it is let go once the
// magnet has reached 120 pixels right of the platform's centre.
TEST_F(MagnetCeilings, ACarDrivenUnderItIsDrawnUpAndSlidAlong) {
    b::instance_destroy(ceiling);
    ceiling = MagnetCeiling(1500, 1050);
    car = CarOn(0, 1250, kFloorY - 24);
    game.Step(5);
    magnet = Var(ceiling, v::sucker);
    const double floorY = Real(Var(car, v::y));
    game.KeyDown(68);   // D: drive, and the stick right
    bool held = false;
    for (int k = 0; k < 60 && !held; ++k) {
        game.Step(1);
        held = Var(magnet, v::attached) == 1;
    }
    game.KeyUp(68);
    ASSERT_TRUE(held) << "never came under it";
    game.Step(20);
    EXPECT_LT(Real(Var(car, v::y)), floorY - 40) << "drawn up";
    EXPECT_EQ(Var(magnet, v::active), Value(1));
    // Held still at the ceiling's left half, then slid right.
    MoveCar(car, 1440, Y(car));
    for (Value part : {car, Var(car, v::wheel), Var(car, v::wheel2)}) {
        at(part)[v::phy_speed_x] = 0;
        at(part)[v::phy_speed_y] = 0;
    }
    game.Step(10);
    ASSERT_EQ(Var(magnet, v::attached), Value(1));
    game.KeyDown(68);
    int released = -1;
    double before = X(car);
    for (int k = 0; k < 60 && released < 0; ++k) {
        const double magnetX = Real(Var(magnet, v::x));
        game.Step(1);
        if (Var(magnet, v::active) == 0) {
            released = k;
            EXPECT_GE(magnetX, 1500 + 120) << "let go at the end";
            break;
        }
        EXPECT_LT(magnetX, 1500 + 120);
        EXPECT_NEAR(X(magnet), before + 15, 1e-3) << "step " << k;
        EXPECT_GT(X(car), before - 1) << "the car follows";
        before = X(car);
    }
    game.KeyUp(68);
    ASSERT_GT(released, 10);
    EXPECT_GT(X(car), 1500 + 100) << "dragged along";
    EXPECT_LT(Real(Var(car, v::y)), floorY - 40) << "under the ceiling to the end";
}

}  // namespace
}  // namespace moving_test
