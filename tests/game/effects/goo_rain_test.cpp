// The goo splat and the raindrop on the packed game in the empty room: what they pour, how long
// goo lasts (alike from one seed), the drop's drawing and its end below the room.
#include <cmath>
#include <set>

#include "liquid_fixture.h"

namespace effects_test {
namespace {

using GooRain = LiquidTest;

// Six tensile particles of the goo categories, up to 6 px above or below the splat on its line,
// gone with the splat three to eight whole seconds later at the room's speed.
TEST_F(GooRain, GooLastsThreeToEightSeconds) {
    struct Case {
        double speed;
        std::set<double> lives;
    };
    const Case cases[] = {{30, {90, 120, 150, 180, 210, 240}}, {60, {180, 240, 300, 360, 420, 480}}};
    for (const Case& c : cases) {
        global[g::room_speed] = c.speed;
        std::set<double> seen;
        for (int k = 0; k < 12; ++k) {
            Value goo = Make(1000, 900, o::obj_particle_goo);
            std::vector<Particle> made = Particles();
            ASSERT_EQ(made.size(), 6u);
            for (const Particle& p : made) {
                EXPECT_NEAR(p.x, 1000, 1e-3);
                EXPECT_LE(std::fabs(p.y - 900), 6 + 1e-3);
                EXPECT_TRUE(p.category >= 7 && p.category <= 9) << p.category;
                EXPECT_EQ(p.flags, 128u);
            }
            const double life = Value(at(goo)[v::alarm][0]).Real();
            EXPECT_EQ(c.lives.count(life), 1u) << c.speed << ": " << life;
            seen.insert(life);
            game.Step((int)life - 1);
            ASSERT_TRUE(Exists(goo));
            EXPECT_EQ(Count(), 6);
            game.Step(1);
            EXPECT_FALSE(Exists(goo)) << c.speed << ": " << life;
            EXPECT_EQ(Count(), 0) << c.speed << ": " << life;
        }
        EXPECT_GE(seen.size(), 3u) << c.speed << ": the lives are drawn";
    }
}

// Two runs from one seed pour their splats alike and end them alike.
TEST(GooSeed, AlikeInTwoRunsWithOneSeed) {
    auto run = [] {
        std::vector<double> out;
        GameHarness game;
        game.Seed(96);
        EXPECT_TRUE(game.Start()) << game.Error();
        game.StepToRoom(1, 30);
        game.Step(1);
        {
            Frame enter("test", nullptr, nullptr);
            global[g::room] = 7;
        }
        game.StepToRoom(7, 5);
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        for (int k = 0; k < 4; ++k) {
            Value goo = b::instance_create_layer(600 + 600 * k, 900, "instances", o::obj_particle_goo);
            out.push_back(Value(at(goo)[v::alarm][0]).Real());
        }
        for (const Particle& p : LiquidTest::Particles()) out.insert(out.end(), {p.y, (double)p.category});
        return out;
    };
    std::vector<double> first = run();
    EXPECT_EQ(first.size(), 4u + 2 * 24u);
    EXPECT_EQ(run(), first);
}

// One drop: three loose particles and a group (one particle at the radius of 6, five at winter's
// 3, which a room entered in winter takes), all of one category drawn for the drop, up to 6 px off
// its point (3 in winter); snow in winter but for the one room whose water stays water.
TEST_F(GooRain, ADropPoursThreeParticlesAndAGroupOfOneCategory) {
    struct Case {
        const char* what;
        double winter, room;
        unsigned flags;
        int low, high;   // the categories
        double spread;
        size_t group;
    };
    const Case cases[] = {
        {"rain", 0, 7, 0, 10, 12, 6, 1},
        {"winter", 1, 7, 64, 4, 6, 3, 1},
        {"winter in room 78", 1, 78, 0, 10, 12, 3, 5},
    };
    for (const Case& c : cases) {
        if (Value(global[g::room]) != c.room) {
            global[g::room] = c.room;
            ASSERT_TRUE(game.StepToRoom((int)c.room, 10)) << c.what;
        }
        global[g::winter] = c.winter;
        std::set<int> categories;
        double furthest = 0;
        for (int k = 0; k < 12; ++k) {
            b::physics_particle_delete_region_box(0, 0, 100000, 100000);
            game.Step(1);
            Value drop = Make(1000, 900, o::obj_particle_rain);
            std::vector<Particle> made = Particles();
            ASSERT_EQ(made.size(), 3 + c.group) << c.what;
            for (const Particle& p : made) {
                EXPECT_EQ(p.category, made[0].category) << c.what;
                EXPECT_EQ(p.flags, c.flags) << c.what;
            }
            // The loose particles (made first) and the group's centre on the drop's line.
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(made[k].x, 1000, 1e-3) << c.what;
                furthest = std::max(furthest, std::fabs(made[k].y - 900));
            }
            EXPECT_NEAR(Value(at(drop)[v::xx]).Real(), 1000, 1e-3) << c.what;
            furthest = std::max(furthest, std::fabs(Value(at(drop)[v::yy]).Real() - 900));
            categories.insert(made[0].category);
            EXPECT_EQ(Value(b::physics_particle_group_count(at(drop)[v::wgrp])), Value((double)c.group)) << c.what;
            b::instance_destroy(drop);
        }
        EXPECT_GE(*categories.begin(), c.low) << c.what;
        EXPECT_LE(*categories.rbegin(), c.high) << c.what;
        EXPECT_LE(furthest, c.spread + 1e-3) << c.what;
        EXPECT_GT(furthest, c.spread / 2) << c.what << ": the spread is drawn";
    }
}

// The drop draws its raindrop on its centre (not in winter) and itself where it began.
TEST_F(GooRain, ADropDrawsItsRaindropOutsideWinter) {
    for (double winter : {0.0, 1.0}) {
        global[g::winter] = winter;
        Value drop = Make(1000, 900, o::obj_particle_rain);
        game.Step(12);
        CallRecorder draws({"draw_sprite", "draw_self"});
        game.Step(1);
        std::vector<RecordedCall> drops = DrawsOf(draws, 591);
        if (winter == 0) {
            ASSERT_EQ(drops.size(), 1u);
            EXPECT_EQ(drops[0].Arg(2), Value(at(drop)[v::xx]).Real());
            EXPECT_EQ(drops[0].Arg(3), Value(at(drop)[v::yy]).Real());
        } else {
            EXPECT_TRUE(drops.empty());
        }
        std::vector<RecordedCall> selves = draws.Of("draw_self");
        ASSERT_EQ(selves.size(), 1u) << winter;
        EXPECT_EQ(selves[0].self, Value(drop).Real());
        b::instance_destroy(drop);
    }
}

// A drop whose centre is below the room goes at its tick, after that tick's tests; one whose group
// the sweep emptied goes at the next; its emitter goes with it, its particles stay.
TEST_F(GooRain, ADropEndsBelowTheRoom) {
    Weightless();
    const double bottom = Value(global[g::room_height]).Real();
    Value drop = Make(1000, 900, o::obj_particle_rain);
    Value emitter = at(drop)[v::emitter];
    ASSERT_TRUE(StepToEve(drop));
    MoveGroup(at(drop)[v::wgrp], 0, bottom + 100 - CentreY(at(drop)[v::wgrp]));
    Value fire = Make(1000, CentreY(at(drop)[v::wgrp]) + 24, o::obj_fire);
    game.Step(1);
    EXPECT_FALSE(Exists(drop));
    EXPECT_NEAR(Value(at(fire)[v::timer]).Real(), -1.0 / 30, 1e-9) << "put out, then a step of falling";
    EXPECT_FALSE(Value(b::audio_emitter_exists(emitter)));
    EXPECT_EQ(Count(), 4);

    Value swept = Make(2000, 900, o::obj_particle_rain);
    ASSERT_TRUE(StepToEve(swept));
    game.Step(1);
    MoveGroup(at(swept)[v::wgrp], 0, bottom + 100 - CentreY(at(swept)[v::wgrp]));
    b::physics_particle_delete_region_box(1920, bottom + 1000, 1920, 1000);
    game.Step(1);
    ASSERT_TRUE(Exists(swept));
    ASSERT_TRUE(StepToEve(swept));
    game.Step(1);
    EXPECT_FALSE(Exists(swept));
}

}  // namespace
}  // namespace effects_test
