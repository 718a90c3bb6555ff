// Loose pieces, burning wheels and the lightning bolt on the packed game, in the empty room.
#include <cmath>

#include "effects_fixture.h"

namespace effects_test {
namespace {

class Debris : public EffectsTest {
protected:
    void SetUp() override { Begin(7); }
    // No gravity: a piece stays where the test puts it.
    void Weightless() { CallBuiltin("physics_world_gravity", -4, {0, 0}); }
    // The pitches sounds were given, to a millionth.
    std::vector<double> Pitches() const {
        std::vector<double> out;
        for (const Call& c : spy->Of("audio_sound_pitch")) out.push_back(std::round(c.args[1].Real() * 1e6) / 1e6);
        return out;
    }
};

// A car part lying on a track part knocks whenever it moves faster than 1 and its last knock has
// ended: four times, each higher, and it is gone at the step after the fourth.
TEST_F(Debris, PiecesKnockFourTimesRisingAndGoTheStepAfter) {
    for (ObjectId kind : {o::obj_debris, o::obj_smalldebris}) {
        Weightless();
        Value ground = Thing(800, 800, o::obj_static_parent, SolidSprite(400, 400));
        Value piece = Make(1000, 1000, kind);
        spy->calls.clear();
        int steps = 0;
        while (Exists(piece) && steps < 20) {
            at(piece)[v::phy_speed_x] = 5;
            at(piece)[v::phy_speed_y] = 0;
            b::audio_stop_sound(at(piece)[v::impact]);
            Value before = at(piece)[v::soundcount];
            game.Step(1);
            ++steps;
            if (before == 4) {
                EXPECT_FALSE(Exists(piece)) << "the step after the fourth knock";
            }
        }
        EXPECT_EQ(steps, 5) << kind.index;
        EXPECT_EQ(Pitches(), (std::vector<double>{1, 1.2, 1.4, 1.6}));
        // Sparks and a puff where the piece went.
        EXPECT_EQ(ParticlesOf(global[g::esparkpixl]), 6);
        b::instance_destroy(ground);
        game.Step(1);
    }
}

// Resting (speed 1 or less) on a part makes no sound, however long.
TEST_F(Debris, ASlowPieceMakesNoSound) {
    Weightless();
    Thing(800, 800, o::obj_static_parent, SolidSprite(400, 400));
    Value piece = Make(1000, 1000, o::obj_smalldebris);
    spy->calls.clear();
    for (int k = 0; k < 10; ++k) {
        at(piece)[v::phy_speed_x] = 1;
        at(piece)[v::phy_speed_y] = 0;
        game.Step(1);
    }
    EXPECT_TRUE(Exists(piece));
    EXPECT_EQ(at(piece)[v::soundcount], Value(0));
    EXPECT_EQ(at(piece)[v::col], Value(1));
}

// Every piece throws one burst of 22 flames at its first tick; only a burning one goes on, and
// putting out its budget leaves exactly one more.
TEST_F(Debris, APieceThrowsOneBurstUnlessItBurns) {
    Weightless();
    Value red = global[g::flamered][2];
    Value cold = Make(500, 500, o::obj_debris);
    at(cold)[v::fire] = 0;
    Value hot = Make(1500, 500, o::obj_debris);
    at(hot)[v::fire] = 1;
    spy->calls.clear();
    game.Step(1);
    EXPECT_EQ(ParticlesOf(red), 20);  // 10 per piece
    EXPECT_EQ(at(cold)[v::fire], Value(0));
    at(hot)[v::hp] = 0;
    spy->calls.clear();
    game.Step(10);
    EXPECT_EQ(ParticlesOf(red), 10) << "one burst more, from the burning piece";
    EXPECT_EQ(at(hot)[v::fire], Value(0));
}

// A wheel left alone throws 50 bursts, then stops with no budget and no fire; one below the room
// goes at once.
TEST_F(Debris, ABurningWheelThrowsFiftyBursts) {
    Weightless();
    Value wheel = Make(1000, 500, o::obj_burnwheel);
    Value red = global[g::flamered][3], yellow = global[g::flameyel][3];
    spy->calls.clear();
    game.Step(5 * 50 + 20);
    EXPECT_EQ(ParticlesOf(red), 50 * 10);
    EXPECT_EQ(ParticlesOf(yellow), 50 * 12);
    EXPECT_EQ(at(wheel)[v::hp], Value(0));
    EXPECT_EQ(at(wheel)[v::fire], Value(0));
    Value trac = Make(1000, 500, o::obj_burnwheeltrac);
    at(trac)[v::phy_position_y] = 2200;
    game.Step(2);  // the instance follows its body at the world step
    EXPECT_FALSE(Exists(trac));
}

// The small debris: nine white particles of category 2, at the explosion's height, within 10 px,
// all thrown straight up.
// Nine white particles of category 2 at the explosion's height, each up to 10 units to one side
// or the other, thrown straight up at 2000.
TEST_F(Debris, DebrisParticlesAreThrownUp) {
    Value before = CallBuiltin("physics_particle_count", -4, {});
    CallRecorder made({"physics_particle_create"});
    Make(1000, 1000, o::obj_particle_debrissmall);
    EXPECT_EQ(Value(CallBuiltin("physics_particle_count", -4, {})) - before, Value(9));
    ASSERT_EQ(made.calls.size(), 9u);
    bool left = false, right = false;
    for (const RecordedCall& c : made.calls) {
        ASSERT_EQ(c.args.size(), 8u);
        const double x = c.Arg(1);
        EXPECT_TRUE(x > 990 && x < 1010) << x;
        left = left || x < 1000;
        right = right || x > 1000;
        // flags, y, velocity, colour, alpha, category
        EXPECT_EQ((std::vector<double>{c.Arg(0), c.Arg(2), c.Arg(3), c.Arg(4), c.Arg(5), c.Arg(6), c.Arg(7)}),
                  (std::vector<double>{0, 1000, 0, -2000, 16777215, 1, 2}));
    }
    EXPECT_TRUE(left && right) << "both sides of the explosion";
}

// The fish bone's knock call finds the bone by its start on every peer; a call for no bone or
// with a bad argument does nothing, the latter with one warning.
TEST_F(Debris, FishBoneKnocksThroughItsCall) {
    Weightless();
    Value bone = Make(700, 300, o::obj_fishbone);
    for (int k = 0; k < 3; ++k) CallScriptIndex(si::__lf_obj_fishbone_step_, 700, 300);
    EXPECT_EQ(at(bone)[v::soundcount], Value(3));
    CallScriptIndex(si::__lf_obj_fishbone_step_, 701, 300);
    EXPECT_EQ(at(bone)[v::soundcount], Value(3));
    CallScriptIndex(si::__lf_obj_fishbone_step_, "x", 300);
    CallScriptIndex(si::__lf_obj_fishbone_step_, 700, 300);
    EXPECT_FALSE(Exists(bone)) << "gone with the fourth sound";
    EXPECT_EQ(Pitches(), (std::vector<double>{1, 1.2, 1.4, 1.6}));
}

// A bolt grows 24 to 48 px a point and strikes below an empty room within h / 24 + 2 points, with
// one flash of 182 particles and one fire per strike.
TEST_F(Debris, ABoltStrikesBelowAnEmptyRoom) {
    const double top = 1500, h = 2160 - top;
    Value bolt = Make(1000, top, o::obj_lightning);
    spy->calls.clear();
    Value lastStep = 0, xs, ys;
    for (int k = 0; k < 200 && Exists(bolt); ++k) {
        lastStep = at(bolt)[v::step];
        xs = at(bolt)[v::xnext];
        ys = at(bolt)[v::ynext];
        game.Step(1);
    }
    ASSERT_FALSE(Exists(bolt));
    EXPECT_LE(lastStep.Real() + 1, h / 24 + 2);
    double px = 1000, py = top;
    for (int k = 0; k <= lastStep.Int(); ++k) {
        double dx = xs.Peek(k).Real() - px, dy = ys.Peek(k).Real() - py;
        EXPECT_GE(dy, 24);
        EXPECT_LE(dy, 48);
        EXPECT_LE(std::fabs(dx), 48);
        EXPECT_EQ(dx, std::floor(dx));
        px += dx;
        py += dy;
    }
    game.Step(1);  // the flash bursts at the next alarm stage
    Value flashes = b::instance_number(o::obj_lightexplosion), fires = b::instance_number(o::obj_fire);
    TSL_WITH(o::obj_lightexplosion) { EXPECT_GT(Value(target::self[v::y]).Real(), 2160); }
    EXPECT_GE(flashes, Value(1));
    EXPECT_EQ(flashes, fires);
    EXPECT_EQ(ParticlesOf(global[g::smokeexpl]) + ParticlesOf(global[g::lightline]) + ParticlesOf(global[g::star]),
              182 * flashes.Int());
}

// Neither forks nor strikes come from a machine that is not the current player's.
TEST_F(Debris, OnlyTheCurrentPlayersMachineStrikes) {
    o::obj_control[v::race] = 0;
    Value bolt = Make(1000, 1500, o::obj_lightning);
    game.Step(100);
    EXPECT_FALSE(Exists(bolt));
    EXPECT_EQ(b::instance_number(o::obj_lightexplosion), Value(0));
    EXPECT_EQ(b::instance_number(o::obj_lightning), Value(0));
}

// The strike call makes one flash and one fire at the sent point; a bad point, nothing.
TEST_F(Debris, TheStrikeCallMakesAFlashAndAFire) {
    CallScriptIndex(si::__lf_obj_lightning_step_, 500, 600);
    CallScriptIndex(si::__lf_obj_lightning_step_, 500);
    CallScriptIndex(si::__lf_obj_lightning_alarm0_, "a", 600);
    EXPECT_EQ(b::instance_number(o::obj_lightexplosion), Value(1));
    EXPECT_EQ(b::instance_number(o::obj_fire), Value(1));
    EXPECT_EQ(b::instance_number(o::obj_lightning), Value(0));
    EXPECT_EQ(o::obj_lightexplosion[v::x], Value(500));
    EXPECT_EQ(o::obj_fire[v::y], Value(600));
}

// The drifting sprite rests until its alarm, then leaves to the left faster every step; one left
// of the room goes at its first step. The flash and the tyre bang go with their animations.
TEST_F(Debris, SmallEffectsRunTheirCourse) {
    Value drift = Make(1000, 300, o::obj_awesome);
    at(drift)[v::alarm][0] = 2;
    game.Step(1);
    EXPECT_EQ(at(drift)[v::x], Value(1000));
    game.Step(1);
    EXPECT_EQ(at(drift)[v::x], Value(1000 - 54));
    game.Step(1);
    EXPECT_EQ(at(drift)[v::x], Value(1000 - 54 - 58));
    Value gone = Make(-300, 300, o::obj_awesome);
    game.Step(1);
    EXPECT_FALSE(Exists(gone));
    Value bang = b::instance_create_layer(500, 500, "foreground", o::obj_wheelbang);
    Value flash = b::instance_create_layer(500, 500, "foreground", o::obj_lightexplosion);
    game.Step(40);
    EXPECT_FALSE(Exists(bang));
    EXPECT_FALSE(Exists(flash));
}

// What a seeded run draws: the bolt's points, the flash's directions and the pieces' throws.
struct Drawn {
    std::vector<double> values;
};

// One seeded run of its own game.
struct SeededRun : EffectsTest {
    void TestBody() override {}
    Drawn Run(uint32_t seed) {
        Begin(seed);
        Drawn d;
        Value piece = Make(600, 600, o::obj_debris);
        d.values.push_back(Value(at(piece)[v::phy_speed_x]).Real());
        d.values.push_back(Value(at(piece)[v::phy_speed_y]).Real());
        Value bolt = Make(1000, 1500, o::obj_lightning);
        for (int k = 0; k < 200 && Exists(bolt); ++k) {
            Value n = at(bolt)[v::step];
            d.values.push_back(Value(at(bolt)[v::xnext][n]).Real());
            game.Step(1);
        }
        game.Step(2);
        for (const Call& c : spy->Of("part_type_direction")) d.values.push_back(c.args[1].Real());
        TearDown();
        return d;
    }
};

Drawn RunWith(uint32_t seed) {
    SeededRun run;
    return run.Run(seed);
}

TEST(Seeded, OneSeedRepeatsTheDrawsAnotherChangesThem) {
    Drawn first = RunWith(11);
    Drawn again = RunWith(11);
    Drawn different = RunWith(12);
    EXPECT_GT(first.values.size(), 100u);
    EXPECT_EQ(first.values, again.values);
    EXPECT_NE(first.values, different.values);
}

}  // namespace
}  // namespace effects_test
