// The snow emitter and the water splashes on the packed game in the empty room (speed 30).
#include <cmath>
#include <set>

#include "liquid_fixture.h"

namespace effects_test {
namespace {

using SnowAndSplashes = LiquidTest;

// Outside winter the emitter is gone after its Create and leaves no emitter in the effect system.
TEST_F(SnowAndSplashes, NoSnowOutsideWinter) {
    auto emitters = [] {
        int n = 0;
        for (int k = 0; k < 64; ++k) n += Value(CallBuiltin("part_emitter_exists", -4, {global[g::ps], k})) ? 1 : 0;
        return n;
    };
    global[g::winter] = 0;
    const int before = emitters();
    Value snow = Make(1000, 100, o::obj_snow_emitter);
    EXPECT_FALSE(Exists(snow));
    EXPECT_EQ(emitters(), before);
}

// In winter: a stream over the whole room from 600 px above to 600 px below it, and bursts of one
// powder flake of category 3, 4 or 5 per 650 px of the room's width (begun), each at most 650 px
// above the view's top less 100; the next burst within two seconds; none in the title room; gone
// at the room's end.
TEST_F(SnowAndSplashes, WinterSnowsInBursts) {
    global[g::winter] = 1;
    Value snow = Make(1000, 100, o::obj_snow_emitter);
    ASSERT_TRUE(Exists(snow));
    Value em = at(snow)[v::em];
    EXPECT_LE(Value(at(snow)[v::alarm][0]).Real(), 30);
    {
        CallRecorder calls({"part_emitter_region", "part_emitter_stream"});
        at(snow)[v::alarm][0] = -1;
        game.Step(1);
        std::vector<RecordedCall> regions = calls.Of("part_emitter_region");
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_EQ(regions[0].args, (std::vector<Value>{global[g::ps], em, 0, 3840, -600, 2160 + 600, 0, 0}));
        std::vector<RecordedCall> streams = calls.Of("part_emitter_stream");
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(streams[0].args, (std::vector<Value>{global[g::ps], em, global[g::pt_snow], 1}));
        const double next = Value(at(snow)[v::alarm][0]).Real();
        EXPECT_TRUE(next >= -1 && next <= 60) << next;
    }
    const double top = Value(b::camera_get_view_y(global[g::view_camera][0])).Real() - 100;
    std::set<int> categories;
    for (const auto& [width, flakes] : {std::pair{2000.0, 4}, std::pair{1300.0, 2}, std::pair{650.0, 1}}) {
        global[g::room_width] = width;
        for (int burst = 0; burst < 8; ++burst) {
            b::physics_particle_delete_region_box(0, 0, 100000, 100000);
            game.Step(1);
            Perform(snow);
            std::vector<Particle> made = Particles();
            ASSERT_EQ((int)made.size(), flakes) << width;
            for (const Particle& p : made) {
                EXPECT_EQ(p.flags, 64u);
                categories.insert(p.category);
                EXPECT_LE(p.y, top + 1e-3) << width;
                EXPECT_GE(p.y, top - 650 - 1e-3) << width;
            }
        }
    }
    EXPECT_EQ(categories, (std::set<int>{3, 4, 5}));
    global[g::room_width] = 3840;
    CallBuiltin("event_perform", snow, {k::ev_other, k::ev_room_end});
    EXPECT_FALSE(Exists(snow));
    EXPECT_FALSE(Value(CallBuiltin("part_emitter_exists", -4, {global[g::ps], em})));

    global[g::room] = 1;
    ASSERT_TRUE(game.StepToRoom(1, 10));
    Value title = Make(1000, 100, o::obj_snow_emitter);
    const int before = Count();
    Perform(title);
    EXPECT_EQ(Count(), before) << "the title room only streams";
}

// Alone in the effect system, a wave's drops after each of its eight ticks, one a step at speed 30;
// it is gone after the eighth. The smaller wave makes three bursts and is gone after the eighth
// tick too; the plunge splash bursts up to ten and ten drops and is gone in its Create.
TEST_F(SnowAndSplashes, WavesBurstOverEightTicks) {
    struct Case {
        ObjectId wave;
        std::vector<int> counts;
    };
    const Case cases[] = {{o::obj_wave, {60, 110, 160, 160, 160, 160, 160, 240}},
                          {o::obj_wave_exit, {30, 60, 90, 90, 90, 90, 90, 90}}};
    for (const Case& c : cases) {
        b::part_particles_clear(global[g::ps]);
        Value wave = Make(1000, 1000, c.wave);
        std::vector<int> counts;
        for (int step = 0; step < 8; ++step) {
            ASSERT_TRUE(Exists(wave)) << c.wave.index << " at step " << step;
            game.Step(1);
            counts.push_back(Value(CallBuiltin("part_particles_count", -4, {global[g::ps]})).Int());
        }
        EXPECT_EQ(counts, c.counts) << c.wave.index;
        EXPECT_FALSE(Exists(wave)) << c.wave.index;
    }
    std::set<int> seen;
    for (int k = 0; k < 30; ++k) {
        b::part_particles_clear(global[g::ps]);
        Value splash = Make(1000, 1000, o::obj_plunch);
        EXPECT_FALSE(Exists(splash));
        const int n = Value(CallBuiltin("part_particles_count", -4, {global[g::ps]})).Int();
        EXPECT_LE(n, 20);
        seen.insert(n);
    }
    EXPECT_GE(seen.size(), 5u) << "the counts are drawn";
}

}  // namespace
}  // namespace effects_test
