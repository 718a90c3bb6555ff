// The rotating platform: its quarter turns every three seconds and a step, the limits they leave
// and the orientation the motor drives it to, its sound at every turn, a pause that puts the next
// turn off, and what its end takes with it.
#include "moving_room.h"

namespace moving_test {
namespace {

using Rotators = MovingRoom;

constexpr int kLowerLimit = 19;
constexpr int kUpperLimit = 20;

double Limit(const Value& part, int field) { return Real(b::physics_joint_get_value(at(part)[v::joint], field)); }

// The steps, counted from the placement, at which `rot` grows, over `steps` steps.
std::vector<int> TurnSteps(GameHarness& game, const Value& part, int steps) {
    std::vector<int> turns;
    double rot = Real(at(part)[v::rot]);
    for (int k = 1; k <= steps; ++k) {
        game.Step(1);
        if (Real(at(part)[v::rot]) != rot) turns.push_back(k);
        rot = Real(at(part)[v::rot]);
    }
    return turns;
}

TEST_F(Rotators, FourQuarterTurnsMakeAFullTurnTowardsTheMirrorsSide) {
    struct Case {
        double flip;
        double xscale;
        double lower, upper;   // after four turns
        double turned;         // the body's orientation then, once still
    };
    const Case cases[] = {{1, -1, -360, 360, -360}, {-1, 1, 0, 360, 360}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flip);
        Voices voices;
        Value listener = CarOn(0, 1900, kFloorY - 24);
        Value rotator = Rotator(1900, 600, c.flip);
        ASSERT_EQ(Var(rotator, v::object_index), Value(o::obj_rotator.index));
        EXPECT_EQ(Var(rotator, v::flip), Value(c.flip));
        Value pivot = Var(rotator, v::anchor);
        EXPECT_EQ(Var(pivot, v::object_index), Value(o::obj_rotator_anchor_mask.index));
        EXPECT_EQ(Body(pivot)->GetType(), b2_staticBody);
        EXPECT_TRUE(Body(pivot)->GetFixtureList()->IsSensor());
        EXPECT_EQ(Limit(rotator, kLowerLimit), 0);
        EXPECT_EQ(Limit(rotator, kUpperLimit), 0);
        // The first Step arms the alarm; the turn comes 90 steps after it, each next one 91 after.
        EXPECT_EQ(TurnSteps(game, rotator, 365), (std::vector<int>{91, 182, 273, 364}));
        EXPECT_EQ(Var(rotator, v::image_xscale), Value(c.xscale));
        EXPECT_EQ(Var(rotator, v::rot), Value(360));
        EXPECT_NEAR(Limit(rotator, kLowerLimit), c.lower, 1e-3);
        EXPECT_NEAR(Limit(rotator, kUpperLimit), c.upper, 1e-3);
        game.Step(45);
        EXPECT_NEAR(Real(Var(rotator, v::phy_rotation)), c.turned, 2) << "pressed against the driven limit";
        EXPECT_NEAR(X(rotator), 1900, 0.5) << "on its pivot";
        EXPECT_NEAR(Y(rotator), 600, 0.5);
        // Sound 299 at every turn, at the gain of the listening car's distance: full within 100
        // pixels, none at 900.
        EXPECT_EQ(voices.Sounds(rotator), (std::vector<double>(4, 299)));
        const double d = std::hypot(Real(Var(listener, v::x)) - 1900, Real(Var(listener, v::y)) - 600);
        for (const Voices::Play& p : voices.Of(rotator)) {
            EXPECT_EQ(p.priority, 1);
            EXPECT_NEAR(p.gain, (800 - (d - 100)) / 800, 0.01);
        }
        b::instance_destroy(rotator);
        b::instance_destroy(listener);
    }
}

// A pause takes back the pending turn; the next comes three seconds after the pause ends.
TEST_F(Rotators, APausePutsTheNextTurnOff) {
    Value rotator = Rotator(1900, 600);
    game.Step(60);
    global[g::pause] = 1;
    game.Step(60);
    EXPECT_EQ(Value(at(rotator)[v::alarm][0]), Value(-1));
    EXPECT_EQ(Var(rotator, v::rot), Value(0)) << "no turn while paused";
    // The first step unpaused arms the alarm, as the first step after the placement does.
    global[g::pause] = 0;
    EXPECT_EQ(TurnSteps(game, rotator, 95), std::vector<int>{91});
}

// Its end stops the last turn's sound, frees its emitter and takes the pivot, and the joint with it.
TEST_F(Rotators, ItsEndStopsItsLastSoundAndTakesItsPivot) {
    Voices voices;
    Value rotator = Rotator(1900, 600);
    at(rotator)[v::alarm][0] = 1;
    game.Step(2);
    at(rotator)[v::alarm][0] = 1;
    game.Step(2);
    const std::vector<Voices::Play> plays = voices.Of(rotator);
    ASSERT_EQ(plays.size(), 2u);
    const Value emitter = Var(rotator, v::emitter), pivot = Var(rotator, v::anchor);
    EXPECT_TRUE(static_cast<bool>(b::audio_emitter_exists(emitter)));
    b::instance_destroy(rotator);
    EXPECT_EQ(voices.stopped, std::set<double>{plays[1].voice}) << "only the last sound";
    EXPECT_FALSE(static_cast<bool>(b::audio_emitter_exists(emitter)));
    EXPECT_FALSE(Exists(pivot));
}

}  // namespace
}  // namespace moving_test
