// The tractor beam: it grows and fades, flies 20 pixels a step at its UFO's target and pulls that
// car towards itself with a force of 20, and vanishes when it reaches the car, touches a part or
// its UFO stops transporting or goes.
#include "large_traps_room.h"

namespace largetraps_test {
namespace {

constexpr int kVanish = 344;

class Beam : public LargeTraps {
protected:
    void SetUp() override {
        LargeTraps::SetUp();
        if (HasFatalFailure()) return;
        car = Car(0, 1000);
        ufo = Place(o::obj_ufo, 2500, 300);
        at(ufo)[v::alarm][0] = -1;
        // Capturing nothing, but transporting for its beams, and aiming at player 0.
        at(ufo)[v::transport] = 1;
        at(ufo)[v::canbeam] = 0;
        at(ufo)[v::alarm][2] = -1;
        Aim(0);
    }
    // The UFO's target for its beams, as its capture keeps it; it is held there every step.
    void Aim(double pl) { aim = pl; }
    void Frames(int n) {
        for (int k = 0; k < n; ++k) {
            at(ufo)[v::pl] = aim;
            at(ufo)[v::transport] = transport;
            at(ufo)[v::play] = -4;
            game.Step(1);
        }
    }
    Value MakeBeam(double x, double y) {
        Value beam = b::instance_create_layer(x, y, "foreground", o::obj_tractorbeam);
        at(beam)[v::creator] = ufo;
        at(beam)[v::pl] = 0;
        return beam;
    }

    Value car = -4, ufo = -4;
    double aim = 0, transport = 1;
};

// Without a target it only grows by 0.06 a step and fades by 0.03 from its ninth, where it is,
// pulling nothing.
TEST_F(Beam, WithoutATargetItGrowsAndFadesInPlace) {
    Aim(-4);
    Value beam = MakeBeam(1000, 600);
    CallRecorder force({"physics_apply_force"});
    for (int n = 1; n <= 30; ++n) {
        Frames(1);
        ASSERT_NEAR(Real(beam, v::image_xscale), 0.5 + 0.06 * n, 1e-5) << "step " << n;
        ASSERT_NEAR(Real(beam, v::image_yscale), 0.5 + 0.06 * n, 1e-5) << "step " << n;
        ASSERT_NEAR(Real(beam, v::image_alpha), 1 - 0.03 * std::max(0, n - 8), 1e-5) << "step " << n;
    }
    EXPECT_TRUE(force.calls.empty());
    EXPECT_NEAR(Real(beam, v::x), 1000, 0.5);
    EXPECT_NEAR(Real(beam, v::y), 600, 0.5);
    EXPECT_NE(Real(beam, v::sprite_index), kVanish);
}

// Each step it flies 20 pixels at the car's origin and pulls the car at its origin with 20
// towards itself; two beams pull twice, each towards its own.
TEST_F(Beam, FliesAtTheCarAndPullsItWithTwenty) {
    Value cx = at(car)[v::x], cy = at(car)[v::y];
    Value above = MakeBeam(cx.Real(), cy.Real() - 300);
    Value beside = MakeBeam(cx.Real() + 400, cy.Real());
    CallRecorder force({"physics_apply_force"});
    Frames(1);
    ASSERT_EQ(force.calls.size(), 2u);
    for (const RecordedCall& c : force.calls) {
        EXPECT_EQ(c.self, Value(car).Real()) << "the car's own force";
        EXPECT_NEAR(c.Arg(0), cx.Real(), 1e-3);
        EXPECT_NEAR(c.Arg(1), cy.Real(), 1e-3);
    }
    // Travelled 20 towards the car; the force points from the car to the beam.
    EXPECT_NEAR(Real(above, v::y), cy.Real() - 280, 0.5);
    EXPECT_NEAR(Real(beside, v::x), cx.Real() + 380, 0.5);
    EXPECT_NEAR(force.calls[0].Arg(2), 0, 1e-5);
    EXPECT_NEAR(force.calls[0].Arg(3), -20, 1e-5);
    EXPECT_NEAR(force.calls[1].Arg(2), 20, 1e-5);
    EXPECT_NEAR(force.calls[1].Arg(3), 0, 1e-5);
}

// Landing right on the car's origin leaves no direction; the pull of that step goes along +x.
// Reaching the car it vanishes in front of it, and pulls on until it is gone.
TEST_F(Beam, OnTheCarsOriginItPullsAlongX) {
    Value cx = at(car)[v::x], cy = at(car)[v::y];
    Value beam = MakeBeam(cx.Real() - 20, cy.Real());
    CallRecorder force({"physics_apply_force"});
    // Its step reads the car where the last world step left it.
    at(ufo)[v::pl] = 0;
    TSL_WITH(beam) { b::event_perform(k::ev_step, k::ev_step_normal); }
    ASSERT_EQ(force.calls.size(), 1u);
    EXPECT_EQ(force.calls[0].Arg(2), 20);
    EXPECT_EQ(force.calls[0].Arg(3), 0);
    EXPECT_EQ(Real(beam, v::sprite_index), kVanish);
    EXPECT_EQ(Real(beam, v::depth), 400);
    int frames = 0;
    while (Exists(beam) && frames < 20) {
        force.Clear();
        Frames(1);
        ++frames;
        if (Exists(beam)) {
            EXPECT_EQ(force.calls.size(), 1u) << "still pulling";
        }
    }
    EXPECT_FALSE(Exists(beam));
    EXPECT_LE(frames, 7) << "gone when the vanish wraps";
}

// It ends itself when its UFO goes or stops transporting, its target's car goes, or it touches a
// part; from then on a beam that lost its UFO pulls nothing.
TEST_F(Beam, EndsItself) {
    enum Cause { kUfoGone, kUfoResting, kCarGone, kPart };
    struct Case {
        const char* name;
        Cause cause;
        bool pulls;   // in the step it starts to vanish
    };
    const Case cases[] = {
        {"its UFO gone", kUfoGone, false},
        {"its UFO resting", kUfoResting, false},
        {"the target's car gone", kCarGone, false},
        {"a part in the way", kPart, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!Exists(ufo)) {
            ufo = Place(o::obj_ufo, 2500, 300);
            at(ufo)[v::alarm][0] = -1;
        }
        transport = 1;
        Aim(0);
        Value beam = MakeBeam(Real(car, v::x), 500);
        Value part = -4;
        switch (c.cause) {
        case kUfoGone: b::instance_destroy(ufo); break;
        case kUfoResting: transport = 0; break;
        case kCarGone:
            global[g::player][3] = -4;
            Aim(3);
            break;
        case kPart: part = Place(o::obj_platform_6x1, Real(beam, v::x), Real(beam, v::y)); break;
        }
        CallRecorder force({"physics_apply_force"});
        auto frame = [&] {
            if (Exists(ufo))
                Frames(1);
            else
                game.Step(1);
        };
        frame();
        EXPECT_EQ(Real(beam, v::sprite_index), kVanish);
        EXPECT_EQ(force.calls.size(), c.pulls ? 1u : 0u);
        for (int k = 0; k < 8 && Exists(beam); ++k) frame();
        EXPECT_FALSE(Exists(beam)) << "gone once the vanish wraps";
        if (part != -4) b::instance_destroy(part);
    }
}

}  // namespace
}  // namespace largetraps_test
