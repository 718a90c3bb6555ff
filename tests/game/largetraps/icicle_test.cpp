// The icicles of an ice platform: their growth by stages on delays drawn from their position (the
// same in a rerun), the fall of a grown one onto a car and its shattering and regrowth, a car that
// drives into a hanging one, and the ways an icicle ends.
#include <map>

#include "large_traps_room.h"

namespace largetraps_test {
namespace {

class Icicles : public LargeTraps {
protected:
    // An ice platform of player 1 that grows no icicles of its own.
    static Value QuietPlatform(double x, double y) {
        Value platform = Place(o::obj_platform_ice, x, y);
        auto p = at(platform);
        p[v::alarm][0] = -1;
        p[v::iciclecount] = 3;
        p[v::maxicicles] = 3;
        return platform;
    }
    // An icicle at (x, y) as its platform makes one.
    static Value Grow(const Value& platform, double x, double y) {
        Value icicle = b::instance_create_layer(x, y, "instances", o::obj_icicle);
        at(icicle)[v::creator] = platform;
        return icicle;
    }
    static void Stages(const Value& icicle, bool drop) {
        TSL_WITH(icicle) { s::scr_icicle_stages(drop ? 1 : 0); }
    }
    // The icicles standing at a start point.
    static std::vector<Value> At(double x, double y) {
        std::vector<Value> out;
        for (const Value& i : All(o::obj_icicle))
            if (Real(i, v::xstart) == x && Real(i, v::ystart) == y) out.push_back(i);
        return out;
    }
};

// When each icicle reached each stage, by its start point: the frame it was made, then the frames
// of stages 1 to 4 (-1: not reached).
using Lives = std::map<std::pair<double, double>, std::vector<int>>;

// An ice platform's icicles: stage 0 for irandom(180) steps, stages 1 and 2 each for the same 4 to
// 12 whole seconds, stage 3 for one, then stage 4 comes loose; the delays follow from the start
// point alone, and a rerun with the same seed shows the same steps.
TEST_F(Icicles, GrowByStagesOnTheSameStepsInARerun) {
    auto run = [&] {
        Place(o::obj_platform_ice, 2000, 300);
        Lives lives;
        // The first icicle of each spot is followed; a regrown one starts over and is not.
        std::map<double, bool> followed;
        for (int f = 1; f <= 1300; ++f) {
            game.Step(1);
            for (const Value& i : All(o::obj_icicle)) {
                const std::pair<double, double> start{Real(i, v::xstart), Real(i, v::ystart)};
                if (!followed.count(i.Real())) {
                    followed[i.Real()] = !lives.count(start);
                    if (followed[i.Real()]) lives[start] = {f, -1, -1, -1, -1};
                }
                if (!followed[i.Real()]) continue;
                const int stage = (int)Real(i, v::image_index);
                if (stage > 0 && lives[start][stage] < 0) lives[start][stage] = f;
            }
        }
        return lives;
    };
    const Lives first = run();
    ASSERT_EQ(first.size(), 3u) << "three icicles under a platform";
    for (const auto& [start, frames] : first) {
        SCOPED_TRACE(start.first);
        b::random_set_seed(start.first + start.second * 65536);
        const int wait = b::irandom(180).Int();
        b::random_set_seed(start.first + start.second * 65536);
        const int hold = b::irandom_range(4, 12).Int() * 30;
        if (wait == 0) {
            EXPECT_EQ(frames[1], -1) << "a first draw of 0 never grows";
            continue;
        }
        EXPECT_EQ(frames[1] - frames[0], wait);
        EXPECT_EQ(frames[2] - frames[1], hold);
        EXPECT_EQ(frames[3] - frames[2], hold);
        EXPECT_EQ(frames[4] - frames[3], 30);
    }
    Rerun();
    EXPECT_EQ(run(), first);
}

// A grown icicle falling straight onto a car: 50 off its condition and 5 times its speed, a hit
// so hard it ends the icicle the step after; it shatters and grows again where it started. Falling
// straight down it stops dead on the roof, so it is pushed sideways a little before it lands:
// the speed it keeps along the roof is what the speed's share of the hit reads.
TEST_F(Icicles, AFallingIcicleHurtsTheCarAndShatters) {
    Value car = Car(0, 1000);
    Value platform = QuietPlatform(1000, 100);
    Value icicle = Grow(platform, 1000, 100);
    at(icicle)[v::image_index] = 4;
    Stages(icicle, false);
    ASSERT_EQ(Real(icicle, v::loose), 1);
    struct Hit {
        double hp, speed;
    };
    std::vector<Hit> hits;
    CallRecorder rec({"audio_play_sound_on", "part_particles_create"},
                     {{"audio_play_sound_on", [&](const std::vector<Value>& a) {
                           if (a[1].Real() >= 86 && a[1].Real() <= 89 && Exists(icicle))
                               hits.push_back({Real(car, v::criticalhp), Real(icicle, v::phy_speed)});
                           return Value(900);
                       }}});
    int frames = 0;
    bool pushed = false;
    while (hits.empty() && frames < 120) {
        game.Step(1);
        ++frames;
        if (!pushed && Exists(icicle) && Real(icicle, v::y) > 950) {
            at(icicle)[v::phy_speed_x] = 10;
            pushed = true;
        }
    }
    ASSERT_EQ(hits.size(), 2u) << "the upright fall and the speed";
    EXPECT_EQ(hits[0].hp, 50);
    EXPECT_GT(hits[1].speed, 3) << "its speed after the hit";
    EXPECT_GT(Real(icicle, v::damage), 10) << "a hit hard enough to end it";
    EXPECT_NEAR(hits[1].hp, 50 - 5 * hits[1].speed, 1e-6);
    EXPECT_EQ(Sent(si::__lf_scr_icicle_collide_).size(), 1u) << "the hit told to every peer";
    ASSERT_TRUE(Exists(icicle)) << "it ends the step after";
    rec.Clear();
    game.Step(1);
    EXPECT_FALSE(Exists(icicle));
    int glass = 0;
    for (const RecordedCall& c : rec.Of("part_particles_create"))
        if (c.args[3] == global[g::glasparticle].Peek() && c.Arg(4) >= 1 && c.Arg(4) <= 4) ++glass;
    EXPECT_EQ(glass, 1) << "one burst of 1 to 4 shards";
    std::vector<Value> again = At(1000, 100);
    ASSERT_EQ(again.size(), 1u) << "grown again at its start";
    EXPECT_EQ(Value(at(again[0])[v::creator]), platform);
    EXPECT_EQ(Real(again[0], v::image_index), 0);
    EXPECT_EQ(Real(again[0], v::loose), 0);
}

// A car driving into a hanging icicle knocks it loose through the hit's call and, the icicle above
// it and upright, loses (stage + 1) x 10.
TEST_F(Icicles, ACarDrivingIntoAHangingIcicleKnocksItLoose) {
    Value car = Car(0, 1300);
    Value platform = QuietPlatform(1600, 1044);
    Value icicle = Grow(platform, 1600, 1044);
    at(icicle)[v::alarm][0] = -1;
    at(icicle)[v::image_index] = 3;
    Stages(icicle, false);
    ASSERT_EQ(Real(icicle, v::loose), 0);
    game.KeyDown(kKeyD);
    for (int f = 0; f < 90 && Sent(si::__lf_scr_icicle_collide_).empty(); ++f) game.Step(1);
    game.KeyUp(kKeyD);
    ASSERT_EQ(Sent(si::__lf_scr_icicle_collide_).size(), 1u) << "the car never met it";
    EXPECT_EQ(Real(icicle, v::loose), 1);
    EXPECT_EQ(Real(icicle, v::image_index), 3) << "loose at its stage";
    EXPECT_EQ(Real(car, v::criticalhp), 60);
}

// The ways an icicle ends, or does not grow again.
TEST_F(Icicles, EndsAndRegrowth) {
    Value platform = QuietPlatform(2000, 300);
    // A first draw of 0: the alarm never runs, and the icicle stays at stage 0.
    double zeroX = -1;
    for (double x = 1000; x < 3000 && zeroX < 0; ++x) {
        b::random_set_seed(x + 300 * 65536);
        if (b::irandom(180) == 0) zeroX = x;
    }
    ASSERT_GT(zeroX, 0);
    {
        Value icicle = Grow(platform, zeroX, 300);
        EXPECT_EQ(Value(at(icicle)[v::alarm][0]), Value(0));
        game.Step(400);
        EXPECT_EQ(Real(icicle, v::image_index), 0);
        EXPECT_EQ(Value(at(icicle)[v::alarm][0]), Value(-1));
        b::instance_destroy(icicle, false);
    }
    // A static part in the space below the start stops the regrowth; a level being loaded leaves
    // nothing; its emitter goes either way.
    struct Case {
        const char* name;
        bool partBelow, reloading;
    };
    for (const Case& c : {Case{"a part below", true, false}, Case{"a reload", false, true}}) {
        SCOPED_TRACE(c.name);
        Value icicle = Grow(platform, 2000, 300);
        Value emitter = at(icicle)[v::emitter];
        Value part = c.partBelow ? Place(o::obj_platform_1x1, 2000, 300 + 60) : Value(-4);
        global[g::reloading_level] = c.reloading ? 1 : 0;
        CallRecorder rec({"part_particles_create"});
        b::instance_destroy(icicle);
        global[g::reloading_level] = 0;
        EXPECT_TRUE(At(2000, 300).empty()) << "not grown again";
        EXPECT_EQ(rec.calls.size(), c.reloading ? 0u : 1u);
        EXPECT_FALSE(b::audio_emitter_exists(emitter).Real() > 0.5);
        if (part != -4) b::instance_destroy(part);
    }
    // The fourth impact sound ends it the step after; the impacts ring higher each time.
    {
        Value icicle = Grow(platform, 2500, 1140);   // its tip in the floor
        Stages(icicle, true);
        CallRecorder rec({"audio_sound_pitch", "audio_is_playing", "audio_play_sound_on"},
                         {{"audio_is_playing", [](auto&) { return Value(0); }},
                          {"audio_play_sound_on", [](auto&) { return Value(900); }}});
        std::vector<double> pitches;
        for (int k = 0; k < 4; ++k) {
            at(icicle)[v::phy_speed_y] = 5;
            Step(icicle);
            ASSERT_TRUE(Exists(icicle)) << "impact " << k + 1;
        }
        for (const RecordedCall& p : rec.Of("audio_sound_pitch")) pitches.push_back(std::round(p.Arg(1) * 10) / 10);
        EXPECT_EQ(pitches, (std::vector<double>{1, 1.2, 1.4, 1.6}));
        EXPECT_EQ(Real(icicle, v::soundcount), 4);
        Step(icicle);
        EXPECT_FALSE(Exists(icicle));
    }
    // Its platform gone, it goes the next step, hanging or loose, and grows no more.
    {
        Value hanging = Grow(platform, 2000, 300);
        Value loose = Grow(platform, 1900, 300);
        Stages(loose, true);
        b::instance_destroy(platform);
        game.Step(1);
        EXPECT_FALSE(Exists(hanging));
        EXPECT_FALSE(Exists(loose));
        EXPECT_EQ(Count(o::obj_icicle), 0);
    }
}

}  // namespace
}  // namespace largetraps_test
