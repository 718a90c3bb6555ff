// The title scene in the harness's seed mode: two runs with the same seed and input are the same
// game, frame for frame, down to the drawn vertices; another seed is another game. The game's
// clock moves one frame per step, at the title's speed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "assets/particles.h"
#include "builtin_call.h"
#include "game_code.h"
#include "graphics/batch.h"
#include "graphics/null/recording_device.h"
#include "harness/game_harness.h"
#include "script/builtins.h"

namespace menuhost_test {
namespace {

using namespace tsl;

// Builtin variables the game's lists do not name.
Value Builtin(int32_t id) { return global[GlobalReadOnlyId{id}].Read(); }

// The title scene from its first frame in room 1.
void StartTitle(GameHarness& game, uint32_t seed) {
    game.Seed(seed);
    ASSERT_TRUE(game.Start()) << game.Error();
    ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
}

// What a title run leaves behind that chance or the clock could move.
struct TitleState {
    std::vector<double> elements;      // per obj_bg_element: id, image_index, spd, x, y, path, path position
    std::vector<double> flyerAlarms;
    double particles = -1;
    std::vector<uint8_t> vertexBytes;  // of the last step
    double seedAfterRandomize = -1;

    bool operator==(const TitleState&) const = default;
};

// 300 steps in room 1 with the mouse moved at step 40 and the down arrow tapped at step 90; with
// clearParticles the shared particle system is emptied before the last step.
TitleState RunTitle(uint32_t seed, bool clearParticles = false) {
    TitleState out;
    GameHarness game;
    StartTitle(game, seed);
    if (::testing::Test::HasFatalFailure()) return out;
    RecordingDevice* device = RecordingDevice_Get();
    EXPECT_NE(device, nullptr);
    if (!device) return out;
    device->SetRecording(true);
    for (int step = 1; step <= 300; ++step) {
        if (step == 40) game.MouseMove(700, 420);
        if (step == 90) game.KeyTap(40);   // the down arrow
        if (step == 300 && clearParticles) {
            Frame frame("test", nullptr, nullptr);
            b::part_particles_clear(global[g::ps]);
        }
        device->ClearRecords();
        EXPECT_EQ(game.Step(1), 1);
    }
    EXPECT_EQ(game.Global(g::room), Value(1));
    out.vertexBytes = device->VertexBytes();
    device->SetRecording(false);

    Frame frame("test", nullptr, nullptr);
    TSL_WITH(o::obj_bg_element) {
        for (int32_t var : {(int32_t)BV_id, (int32_t)BV_image_index, v::spd.id, (int32_t)BV_x, (int32_t)BV_y,
                            (int32_t)BV_path_index, (int32_t)BV_path_position})
            out.elements.push_back(Value(frame.self[VarId{var}]).Real());
    }
    const ObjectId flyers[] = {o::obj_menuufo,          o::obj_menurocket,       o::obj_menuplane,
                               o::obj_menuflycar_classic, o::obj_menuflycar_jeep, o::obj_menuflycar_race,
                               o::obj_menuflycar_van};
    for (ObjectId flyer : flyers) {
        TSL_WITH(flyer) {
            for (int n = 0; n < 3; ++n) out.flyerAlarms.push_back(Value(frame.self[v::alarm][n]).Real());
        }
    }
    out.particles = Call("part_particles_count", Value(global[g::ps])).Real();
    b::randomize();
    out.seedAfterRandomize = Call("random_get_seed").Real();
    return out;
}

TEST(TitleSeedMode, TheSameSeedAndInputGiveTheSameScene) {
    const TitleState first = RunTitle(5);
    if (HasFatalFailure()) return;
    const TitleState second = RunTitle(5);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(first.elements.empty());
    ASSERT_FALSE(first.flyerAlarms.empty());
    ASSERT_FALSE(first.vertexBytes.empty());
    EXPECT_GT(first.particles, 0) << "the burning car keeps the shared system busy";
    EXPECT_EQ(first.elements, second.elements);
    EXPECT_EQ(first.flyerAlarms, second.flyerAlarms);
    EXPECT_EQ(first.particles, second.particles);
    EXPECT_TRUE(first.vertexBytes == second.vertexBytes) << first.vertexBytes.size() << " and "
                                                         << second.vertexBytes.size() << " bytes";
    EXPECT_EQ(first.seedAfterRandomize, second.seedAfterRandomize);

    // The burning car's particles are among the drawn vertices: without them the frame differs.
    const TitleState cleared = RunTitle(5, true);
    if (HasFatalFailure()) return;
    EXPECT_EQ(cleared.elements, first.elements);
    EXPECT_LT(cleared.particles, first.particles);
    EXPECT_FALSE(cleared.vertexBytes == first.vertexBytes);

    const TitleState other = RunTitle(6);
    if (HasFatalFailure()) return;
    ASSERT_EQ(other.elements.size(), first.elements.size());
    // Ids and positions may agree by chance; the drawn pictures, speeds and paths do not all.
    EXPECT_NE(other.elements, first.elements);
    int differing = 0;
    for (size_t i = 0; i < first.elements.size(); i += 7) {
        for (size_t k = 1; k < 7; ++k) differing += other.elements[i + k] != first.elements[i + k];
    }
    EXPECT_GT(differing, (int)first.elements.size() / 7) << "most elements differ under another seed";
    EXPECT_NE(other.seedAfterRandomize, first.seedAfterRandomize);
}

// The burning car's particles, step by step: how many there are and the vertex bytes of the shared
// system drawn on its own, folded into one FNV-1a digest per seed. The digests were taken from the
// particle step as it stood before it moved to columns (with the particle controller's own flame
// and smoke types); any rearrangement of the step for speed must draw the same bytes from the same
// random draws, and a change to the burning car's or the controller's types, or to the texture pages
// (a sprite added to the data moves the particles' images on them), must take them again.
uint64_t BurningCarDigest(uint32_t seed, int steps) {
    uint64_t digest = 14695981039346656037ull;
    auto fold = [&](const void* data, size_t length) {
        for (size_t i = 0; i < length; ++i) {
            digest ^= ((const uint8_t*)data)[i];
            digest *= 1099511628211ull;
        }
    };
    GameHarness game;
    StartTitle(game, seed);
    if (::testing::Test::HasFatalFailure()) return 0;
    RecordingDevice* device = RecordingDevice_Get();
    EXPECT_NE(device, nullptr);
    if (!device) return 0;
    int system = -1;
    {
        Frame frame("test", nullptr, nullptr);
        system = (int)Value(global[g::ps]).Real();
    }
    size_t drawn = 0;
    for (int step = 0; step < steps; ++step) {
        EXPECT_EQ(game.Step(1), 1);
        int32_t count = Particles_Count(system);
        fold(&count, sizeof count);
        device->SetRecording(true);
        device->ClearRecords();
        ParticleSystem_Draw(system);
        GR_Batch_Flush();
        fold(device->VertexBytes().data(), device->VertexBytes().size());
        drawn += device->VertexBytes().size();
        device->SetRecording(false);
    }
    EXPECT_GT(drawn, 100000u) << "the car burns from the start";
    return digest;
}

TEST(TitleSeedMode, TheBurningCarDrawsThePinnedParticles) {
    struct Case {
        uint32_t seed;
        uint64_t digest;
    };
    for (Case c : {Case{5, 0x57b37458042bae22ull}, Case{6, 0x5ab22f383ff22959ull}}) {
        uint64_t digest = BurningCarDigest(c.seed, 240);
        if (HasFatalFailure()) return;
        EXPECT_EQ(digest, c.digest) << "seed " << c.seed << std::hex << ": 0x" << digest;
    }
}

TEST(TitleSeedMode, TheClockMovesOneFramePerStep) {
    GameHarness game;
    game.Seed(5);
    ASSERT_TRUE(game.Start()) << game.Error();
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Call("get_timer"), Value(0));
        EXPECT_EQ(Builtin(BV_current_time), Value(0));
        EXPECT_EQ(Call("date_current_datetime"), Value(((double)GameHarness::SeedDate + 0.5) / 86400 + 25569));
        // Noon UTC keeps the date's month whatever the machine's zone.
        EXPECT_EQ(Builtin(BV_current_year), Value(2024));
        EXPECT_EQ(Builtin(BV_current_month), Value(6));
    }
    double date0 = 0;
    {
        Frame frame("test", nullptr, nullptr);
        date0 = Call("date_current_datetime").Real();
    }
    int64_t deltaSum = 0;
    for (int step = 1; step <= 30; ++step) {
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        ASSERT_EQ(Call("game_get_speed", 0), Value(30)) << "the title's speed";
        int64_t delta = (int64_t)Builtin(BV_delta_time).Real();
        EXPECT_TRUE(delta == 33333 || delta == 33334) << "step " << step << ": " << delta;
        deltaSum += delta;
        EXPECT_EQ(Call("get_timer"), Value((double)(step * 1000000LL / 30))) << step;
    }
    EXPECT_EQ(deltaSum, 1000000);
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Builtin(BV_current_time), Value(1000));
        EXPECT_NEAR(Call("date_current_datetime").Real() - date0, 1.0 / 86400, 1e-9);
        EXPECT_EQ(Builtin(BV_current_second), Value(1));
    }
    game.Step(70);
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Builtin(BV_current_time), Value(3333));   // 100 × 1000 / 30, cut
        EXPECT_EQ(Builtin(BV_fps), Value(30));
    }
    // Thirty steps are one second wherever they start.
    double timer = 0, time = 0;
    {
        Frame frame("test", nullptr, nullptr);
        timer = Call("get_timer").Real();
        time = Builtin(BV_current_time).Real();
    }
    game.Step(30);
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Call("get_timer").Real() - timer, 1000000);
        EXPECT_EQ(Builtin(BV_current_time).Real() - time, 1000);
        timer = Call("get_timer").Real();
        b::game_set_speed(60, 0);
    }
    game.Step(1);
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Call("get_timer").Real() - timer, 1000000 / 60);
        EXPECT_EQ(Builtin(BV_delta_time), Value(1000000 / 60));
    }
    game.Step(59);
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Call("get_timer").Real() - timer, 1000000);
}

}  // namespace
}  // namespace menuhost_test
