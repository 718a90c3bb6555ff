// The medal award as the campaign level's result makes it: its elastic slide, the ring of sparkles
// that follows it, the shrink, and the fireworks two steps after, with their sounds and the motion
// they leave on the shared particle types.
#include <cmath>
#include <vector>

#include "assets/particles.h"
#include "collectibles_room.h"

namespace tutorials_test {
namespace {

class MedalAward : public CollectiblesRoom {
protected:
    // A first run of level 1 in five seconds, a gold medal, ended as the race end makes the result.
    Value GoldResult() {
        global[g::gamemode] = "sp_campaign";
        TSL_WITH(o::obj_control) { s::init_gamestate_sp(); }
        global[g::playercount] = 1;
        global[g::playername][0] = "Ann";
        global[g::current_splevel] = 0;
        global[g::finished][0] = 1;
        global[g::finishtime][0] = 5;
        global[g::stars][0] = 0;
        b::instance_create_layer(960, 540, "foreground", o::obj_game_summary_sp);
        EXPECT_EQ(Count(o::obj_medal), 1);
        return b::instance_find(o::obj_medal, 0);
    }
    // The particles the medal emitted: each call's point and count.
    struct Emitted {
        double x, y, type, count;
    };
    static std::vector<RecordedCall> ByMedal(const CallRecorder& calls, const char* name, const Value& medal) {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : calls.Of(name))
            if (c.self == medal.Real()) out.push_back(c);
        return out;
    }
    static std::vector<Emitted> Of(const CallRecorder& calls, const Value& medal) {
        std::vector<Emitted> out;
        for (const RecordedCall& c : calls.Of("part_particles_create"))
            if (c.self == medal.Real()) out.push_back({c.Arg(1), c.Arg(2), c.Arg(3), c.Arg(4)});
        return out;
    }
};

TEST_F(MedalAward, SlidesShrinksAndGoesOffInFireworks) {
    // View 0 away from the room's corner, so that the particles show its offset.
    Value camera = global[g::view_camera][0];
    b::camera_set_view_pos(camera, 500, 300);
    Value medal = GoldResult();
    auto m = at(medal);
    EXPECT_EQ(m[v::sprite_index], Value(505));
    EXPECT_EQ(m[v::x], Value(-300));
    EXPECT_EQ(m[v::y], Value(540));
    EXPECT_EQ(m[v::dest], Value(1620));
    EXPECT_EQ(m[v::endscale], Value(0.8));

    const double pull = 1920;   // dest - start: the whole GUI width
    auto elastic = [&](double t) {
        if (t == 0) return -300.0;
        const double tau = t / 40;
        return -300 + pull * (1 + std::pow(2, -10 * tau) * std::sin(2.5 * M_PI * (tau - 0.2)));
    };
    const double ring = 260, jitter = 10 * std::sqrt(2.0);
    const double ringCounts[] = {3, 2, 2};   // magicstar, star3, magicstar_xl
    for (int step = 1; step <= 46; ++step) {
        const double mx = Value(m[v::x]).Real(), my = Value(m[v::y]).Real();
        const double cx = Value(b::camera_get_view_x(camera)).Real(), cy = Value(b::camera_get_view_y(camera)).Real();
        CallRecorder calls({"part_particles_create", "audio_play_sound", "audio_sound_gain"});
        Frames(1);
        const std::vector<Emitted> made = Of(calls, medal);
        double count = 0;
        for (const Emitted& e : made) count += e.count;
        SCOPED_TRACE("step " + std::to_string(step));
        if (step <= 40) {
            EXPECT_NEAR(Value(m[v::x]).Real(), elastic(step - 1), 0.01);
            EXPECT_EQ(m[v::time], Value(step));
            EXPECT_EQ(m[v::image_xscale], Value(1));
        } else if (step <= 44) {
            EXPECT_NEAR(Value(m[v::scale]).Real(), 1 - 0.05 * (step - 40), 1e-9);
            EXPECT_EQ(m[v::image_yscale], m[v::scale]);
        }
        if (step <= 45) {
            // The ring: 5 points, each 3 + 2 + 2 particles within 10 pixels of it, around where the
            // medal stood before the step moved it.
            ASSERT_EQ(made.size(), 15u);
            EXPECT_EQ(count, 35);
            for (size_t k = 0; k < made.size(); ++k) {
                const double d = std::hypot(made[k].x - cx - mx, made[k].y - cy - my);
                EXPECT_GE(d, ring - jitter);
                EXPECT_LE(d, ring + jitter);
                EXPECT_EQ(made[k].count, ringCounts[k % 3]);
            }
            EXPECT_EQ(m[v::fireworks], Value(0));
            EXPECT_TRUE(ByMedal(calls, "audio_play_sound", medal).empty());
        }
        if (step == 45) {
            EXPECT_EQ(m[v::alarm][0], Value(1)) << "armed the step after the last shrink";
        }
        if (step == 46) {
            // The alarm: a random bang at priority 0.1, the two explosions at gain 5 at once, and 16
            // bursts of one particle of each of five types, from points 60 pixels away.
            EXPECT_EQ(m[v::fireworks], Value(1));
            std::vector<RecordedCall> sounds = ByMedal(calls, "audio_play_sound", medal);
            ASSERT_EQ(sounds.size(), 3u);
            EXPECT_TRUE(sounds[0].Arg(0) >= 25 && sounds[0].Arg(0) <= 27) << sounds[0].Arg(0);
            EXPECT_EQ(sounds[0].Arg(1), 0.1);
            EXPECT_EQ(sounds[1].Arg(0), 28);
            EXPECT_EQ(sounds[2].Arg(0), 1);
            for (int k = 1; k <= 2; ++k) EXPECT_EQ(sounds[k].Arg(1), 1);
            std::vector<RecordedCall> gains = ByMedal(calls, "audio_sound_gain", medal);
            ASSERT_EQ(gains.size(), 2u);
            for (const RecordedCall& g : gains) {
                EXPECT_EQ(g.Arg(1), 5);
                EXPECT_EQ(g.Arg(2), 0);
            }
            ASSERT_EQ(made.size(), 80u);
            EXPECT_EQ(count, 80);
            const double types[] = {Value(global[g::smokeexpl]).Real(), Value(global[g::line]).Real(),
                                    Value(global[g::star]).Real(), Value(global[g::flameredexpl]).Real(),
                                    Value(global[g::flameyelexpl]).Real()};
            for (size_t k = 0; k < made.size(); ++k) {
                EXPECT_EQ(made[k].type, types[k % 5]);
                EXPECT_NEAR(std::hypot(made[k].x - cx - mx, made[k].y - cy - my), 60, 0.01);
                if (k % 5) {
                    EXPECT_EQ(made[k].x, made[k - 1].x) << "one point for a burst's five";
                }
            }
        }
    }
    EXPECT_NEAR(elastic(8), 1620, 1e-9);
    EXPECT_NEAR(elastic(12), 1790, 1);
    // Done: it stays where it settled, at 0.8, and the smoke keeps the motion the fireworks gave it.
    const double settled = Value(m[v::x]).Real();
    EXPECT_NEAR(settled, 1620, 0.023e-2 * pull);
    Frames(30);
    ASSERT_TRUE(Exists(medal));
    EXPECT_EQ(m[v::x], Value(settled));
    EXPECT_EQ(m[v::image_xscale], Value(0.8));
    EXPECT_EQ(m[v::alarm][0], Value(-1));
    const ParticleType* smoke = ParticleType_Get(Value(global[g::smokeexpl]).Int());
    ASSERT_NE(smoke, nullptr);
    EXPECT_FLOAT_EQ(smoke->speedMin, 6);
    EXPECT_FLOAT_EQ(smoke->speedMax, 8);
    EXPECT_FLOAT_EQ(smoke->speedIncrement, -0.08f);
    EXPECT_FLOAT_EQ(smoke->alpha1, 1);
    EXPECT_FLOAT_EQ(smoke->alpha3, 0.7f) << "fading from 1 to 0.7 over its life";
    EXPECT_FLOAT_EQ(smoke->gravityAmount, 0);
    EXPECT_FLOAT_EQ(smoke->directionWiggle, 0.1f);
    EXPECT_FLOAT_EQ(smoke->orientationWiggle, 0.01f);
}

}  // namespace
}  // namespace tutorials_test
