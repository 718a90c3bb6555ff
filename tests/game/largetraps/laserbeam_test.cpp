// The laser beam under a creator of the test's own (no game object makes one): it traces down to
// the first thing it meets, burns a car there each drawn frame, sprays flames and smoke from the
// point, and now and then starts a fire there through its call body, the same in two seeded runs.
#include "large_traps_room.h"

namespace largetraps_test {
namespace {

constexpr int kSegmentSprite = 134;

class Laser : public LargeTraps {
protected:
    // A beam hung under a creator at (x, y), named in the same event as the beam's own creator.
    Value Hang(double x, double y) {
        creator = b::instance_create_layer(x, y, "instances", o::obj_anchor);
        Value beam = b::instance_create_layer(x, y + 72, "instances", o::obj_laserbeam);
        at(beam)[v::creator] = creator;
        return beam;
    }
    // The beam's segments drawn in one frame, by their y.
    static std::vector<double> Segments(const CallRecorder& draws, const Value& beam) {
        std::vector<double> out;
        for (const RecordedCall& c : draws.Of("draw_sprite_ext"))
            if (c.self == beam.Real() && c.Arg(0) == kSegmentSprite) out.push_back(c.Arg(3));
        return out;
    }

    Value creator = -4;
};

// A car under the beam: the trace stops at the first sample point whose segment meets it, 5 off
// the car's condition each drawn frame, and five steps after the first, 25 flames and 5 smokes
// from 48 below that point.
TEST_F(Laser, BurnsTheCarItMeets) {
    Value car = Car(0, 1000);
    Value beam = Hang(1000, 600);
    CallRecorder draws({"draw_sprite_ext", "part_particles_create"});
    std::vector<double> hp;
    for (int f = 1; f <= 6; ++f) {
        if (f == 6) draws.Clear();
        game.Step(1);
        hp.push_back(Real(car, v::criticalhp));
    }
    EXPECT_EQ(hp, (std::vector<double>{95, 90, 85, 80, 75, 70}));
    const double coly = Real(beam, v::coly);
    const double y = Real(beam, v::y);
    EXPECT_EQ(std::fmod(coly - y, 48), 0) << "a sample point";
    Value there, above;
    TSL_WITH(beam) {
        there = b::instance_place(1000, coly, o::obj_player);
        above = b::instance_place(1000, coly - 48, o::obj_player);
    }
    EXPECT_EQ(there, car);
    EXPECT_EQ(above, Value(-4)) << "the first point that meets it";
    std::vector<double> segments = Segments(draws, beam);
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments.front(), y);
    EXPECT_EQ(segments.back(), coly);
    int flames = 0, smokes = 0, elsewhere = 0;
    for (const RecordedCall& c : draws.Of("part_particles_create")) {
        const bool flame = c.args[3] == global[g::flameredexplsmall].Peek();
        const bool smoke = c.args[3] == global[g::smokeexpl].Peek();
        if (!flame && !smoke) continue;
        if (c.Arg(1) != 1000 || c.Arg(2) != coly + 48 || c.Arg(4) != 1) ++elsewhere;
        flames += flame;
        smokes += smoke;
    }
    EXPECT_EQ(flames, 25);
    EXPECT_EQ(smokes, 5);
    EXPECT_EQ(elsewhere, 0);
}

// Where the trace ends, in one drawn frame.
TEST_F(Laser, WhereTheTraceEnds) {
    struct Case {
        const char* name;
        double x, y;          // the creator
        bool obstacleFirst;   // a platform at the first sample point
        bool creatorGone;
        int segments;
        double coly;          // -1: the first sample point (for a beam gone orphaned, where it last stopped)
        bool armed;
    };
    const Case cases[] = {
        {"nothing in the way: 100 segments", 1000, -5000, false, false, 100, 10000, false},
        {"something at the first point", 2000, 300, true, false, 1, -1, true},
        {"below the floor: the room's bottom stops it", 1000, 1228, false, false, 19, 2164, true},
        {"its creator gone: nothing, the last point kept", 3000, 300, true, true, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value beam = Hang(c.x, c.y);
        Value part = c.obstacleFirst ? Place(o::obj_platform_6x1, c.x, c.y + 72 + 12) : Value(-4);
        game.Step(1);   // the beam takes its place under the creator
        if (c.creatorGone) b::instance_destroy(creator);
        at(beam)[v::alarm][0] = -1;
        CallRecorder draws({"draw_sprite_ext"});
        game.Step(1);
        std::vector<double> segments = Segments(draws, beam);
        ASSERT_EQ((int)segments.size(), c.segments);
        const double y = Real(beam, v::y);
        for (size_t k = 0; k < segments.size(); ++k) EXPECT_EQ(segments[k], y + 48 * (double)k);
        if (c.segments == 100) {
            EXPECT_EQ(segments.back(), y + 4752);
        }
        EXPECT_EQ(Real(beam, v::coly), c.coly < 0 ? y : c.coly);
        EXPECT_EQ(Value(at(beam)[v::alarm][0]).Real() >= 0, c.armed);
        b::instance_destroy(beam);
        if (Exists(creator)) b::instance_destroy(creator);
        if (part != -4) b::instance_destroy(part);
    }
}

// A beam that a level's own data places has no creator: it draws and burns nothing, and the game
// goes on.
TEST_F(Laser, ABeamWithoutACreatorDrawsNothing) {
    Value car = Car(0, 1000);
    Value beam = b::instance_create_layer(1000, 700, "instances", o::obj_laserbeam);
    CallRecorder draws({"draw_sprite_ext"});
    game.Step(10);
    EXPECT_TRUE(Segments(draws, beam).empty());
    EXPECT_EQ(Real(car, v::criticalhp), 100);
    EXPECT_EQ(Real(beam, v::coly), 10000);
}

// The fire roll: in a seeded run the fire is started through its call on the same impact as in a
// rerun, and the call makes one fire at the last traced point.
TEST_F(Laser, StartsItsFireOnTheSameImpactInARerun) {
    auto run = [&] {
        Hang(1500, 700);
        std::vector<int> frames;
        for (int f = 1; f <= 200; ++f) {
            const size_t before = Sent(si::__lf_obj_laserbeam_alarm0_).size();
            const int fires = Count(o::obj_fire);
            game.Step(1);
            auto calls = Sent(si::__lf_obj_laserbeam_alarm0_);
            if (calls.size() > before) {
                frames.push_back(f);
                EXPECT_EQ(Count(o::obj_fire), fires + 1) << "the call's fire";
                EXPECT_EQ(Numbers(calls.back())[0], 1500);
            }
        }
        return frames;
    };
    const std::vector<int> first = run();
    ASSERT_FALSE(first.empty()) << "no fire in 200 frames, about 40 impacts";
    Rerun();
    EXPECT_EQ(run(), first);
}

}  // namespace
}  // namespace largetraps_test
