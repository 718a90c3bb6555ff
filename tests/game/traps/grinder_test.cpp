// The grinder: it shuttles with its anchor 100 pixels either side of its start along the axis its
// turn gives, 5 pixels a step at 30 steps a second; a car on it is ground for 50 points at most
// every half second, health first, then the damage reserve, and marked for the builder; it rests
// for its builder where players take turns; rubbing on static parts spends its readiness.
#include "traps_room.h"

namespace traps_test {
namespace {

class Grinder : public Traps {
protected:
    static Value Anchor(const Value& grinder) { return at(grinder)[v::anchor]; }
};

// After its sixth of a second the grinder goes the way its turn says, anchor and grinder by the
// same 5 pixels a step, and turns once the anchor has passed 100 pixels from its start.
TEST_F(Grinder, ShuttlesAlongTheAxisItsTurnGives) {
    struct Case {
        double rot;
        VarId axis;
        double first;   // the first move's sign
    };
    const Case cases[] = {{90, v::x, -1}, {270, v::x, 1}, {0, v::y, 1}, {180, v::y, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("rot " + std::to_string((int)c.rot));
        Value grinder = Place(o::obj_grinder, 1800, 600, -4, c.rot);
        Value anchor = Anchor(grinder);
        const double start = Real(anchor, c.axis);
        game.Step(4);   // its first direction comes in the fifth frame, and its first move
        std::vector<double> moves, at;
        double last = start, low = start, high = start;
        for (int f = 0; f < 120; ++f) {
            game.Step(1);
            const double now = Real(anchor, c.axis);
            moves.push_back(now - last);
            at.push_back(now);
            low = std::min(low, now);
            high = std::max(high, now);
            last = now;
            EXPECT_NEAR(Real(grinder, c.axis), now, 30) << "the grinder goes with its anchor";
        }
        EXPECT_NEAR(moves[0], 5 * c.first, 1e-4);
        // 5 a step, but for the step that turns it at the far end, which tests the way back
        // before the turn and so stands still.
        int still = 0;
        for (size_t k = 0; k < moves.size(); ++k) {
            if (std::abs(moves[k]) > 1e-4) {
                EXPECT_NEAR(std::abs(moves[k]), 5, 1e-4) << k;
                continue;
            }
            ++still;
            EXPECT_GT(at[k], start + 100) << "standing still only at the far end";
        }
        EXPECT_GE(still, 1);
        EXPECT_GE(low, start - 100 - 5 - 1e-4);
        EXPECT_LE(high, start + 100 + 5 + 1e-4);
        EXPECT_LT(low, start - 100) << "it reached the turning point";
        EXPECT_GT(high, start + 100);
        b::instance_destroy(grinder);
        b::instance_destroy(anchor);
        game.Step(1);
    }
}

// At 60 steps a second the grinder goes 2.5 pixels a step; a turn that is not a quarter turn
// never travels.
TEST_F(Grinder, HalfTheStepAtSixtyStepsASecondAndNoneAtOtherTurns) {
    global[g::room_speed] = 60;
    Value grinder = Place(o::obj_grinder, 1800, 600, -4, 90);
    Value odd = Place(o::obj_grinder, 2600, 600, -4, 45);
    game.Step((int)Alarm(grinder, 1));
    const double x0 = Real(Anchor(grinder), v::x), odd0 = Real(Anchor(odd), v::x), oddy = Real(Anchor(odd), v::y);
    game.Step(1);
    EXPECT_NEAR(Real(Anchor(grinder), v::x) - x0, -2.5, 1e-4);
    game.Step(10);
    EXPECT_EQ(Real(odd, v::go), 0);
    EXPECT_NEAR(Real(Anchor(odd), v::x), odd0, 1e-6);
    EXPECT_NEAR(Real(Anchor(odd), v::y), oddy, 1e-6);
    global[g::room_speed] = 30;
}

// Player 0's car resting on player 1's grinder as it shuttles: 100/100, then 50/100, 0/50 and
// 0/0, each hit at least 15 steps after the last; the car is marked for player 1.
TEST_F(Grinder, GrindsACarHealthFirstAtMostEveryHalfSecond) {
    Value rival = Car(1, 3400);
    // Resting first: in a turn mode, with its builder there, the grinder stands and spares.
    Race("farfaraway");
    Value grinder = Place(o::obj_grinder, 1800, 800, 1, 90);
    game.Step(2);
    Value car = Car(0, 1800, 800 - 72 - 28 - 10, 45);
    // On the grinder's top, which its slider lets give way by up to 24 pixels.
    ASSERT_NEAR(Real(car, v::y), 800 - 72 - 28 + 12, 20) << "the car rests on the grinder";
    EXPECT_EQ(Real(car, v::hp), 100) << "spared";
    EXPECT_EQ(Real(grinder, v::image_speed), 0) << "standing still";
    Fresh(car);
    Race("alltogether");
    std::vector<std::pair<double, double>> states{{100, 100}};
    std::vector<int> frames;
    for (int f = 1; f <= 80 && states.size() < 4; ++f) {
        game.Step(1);
        const std::pair<double, double> now{Real(car, v::hp), Real(car, v::criticalhp)};
        if (now != states.back()) {
            states.push_back(now);
            frames.push_back(f);
            if (states.size() == 2) {
                EXPECT_EQ(Real(car, v::grinded), 1);
                EXPECT_EQ(Real(car, v::trapbuilder), 1);
            }
        }
    }
    EXPECT_EQ(states, (std::vector<std::pair<double, double>>{{100, 100}, {50, 100}, {0, 50}, {0, 0}}));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_GE(frames[1] - frames[0], 15);
    EXPECT_GE(frames[2] - frames[1], 15);
    (void)rival;
}

// One hit at a time on the running trap's events: 30 health goes to 0 and 50 from the reserve,
// marked by the second rule only; the level's grinder marks nobody; a rub on a static part spends
// the readiness, so a car touching right after is not hit.
TEST_F(Grinder, OneHitAndWhatSpendsIt) {
    Value car = Car(0, 600);
    Value platform = Place(o::obj_platform_1x1, 3000, 400, -4);
    struct Case {
        const char* name;
        double builder, hp;
        bool rubbed;
        double hpAfter, critAfter;
        bool marked;
    };
    const Case cases[] = {
        {"30 health", 1, 30, false, 0, 50, true},
        {"the level's", -4, 100, false, 50, 100, false},
        {"after a rub", 1, 100, true, 100, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value grinder = Place(o::obj_grinder, 1800, 600, c.builder, 45);
        Fresh(car);
        at(car)[v::hp] = c.hp;
        at(car)[v::grinded] = 0;
        at(car)[v::trapbuilder] = -4;
        if (c.rubbed) Event(grinder, k::ev_collision, o::obj_static_parent.index, platform);
        Event(grinder, k::ev_collision, o::obj_player.index, car);
        EXPECT_EQ(Real(car, v::hp), c.hpAfter);
        EXPECT_EQ(Real(car, v::criticalhp), c.critAfter);
        EXPECT_EQ(Real(car, v::grinded), c.marked ? 1 : 0);
        EXPECT_EQ(Real(car, v::trapbuilder), c.marked ? 1 : -4);
        EXPECT_EQ(Real(grinder, v::spark), 0);
        EXPECT_EQ(Alarm(grinder, 0), 15) << "ready again in half a second";
        Value anchor = Anchor(grinder);
        b::instance_destroy(grinder);
        EXPECT_TRUE(Exists(anchor)) << "the anchor is not the grinder's to remove";
        b::instance_destroy(anchor);
    }
}

}  // namespace
}  // namespace traps_test
