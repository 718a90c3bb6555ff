// The jumping shark: its wait, its jump cycle and the bites it reports, in the running game and
// step by step; and the bite's body on every peer.
#include "level_objects_room.h"

namespace level_objects_test {
namespace {

constexpr double kSharkX = 1200, kSharkY = 720;   // a multiple of 24: the terrain keeps it

class Shark : public LevelObjects {
protected:
    static Value MakeShark() { return Make(o::obj_destruct_shark, kSharkX, kSharkY); }
    // One step of the shark's own, as the step stage runs it.
    static void StepShark(const Value& shark) {
        As(shark, [] { b::event_perform(k::ev_step, k::ev_step_normal); });
    }
    static double Y(const Value& shark) { return Real(shark, v::y); }
};

// The platform above the shark stays until the shark's first jump reaches it; the bite breaks it
// once, on the block grid, with one bite sound; the shark goes on jumping. The jump starts at the
// same step in two runs with the same seed.
TEST_F(Shark, WaitsJumpsAndBitesThePlatformAboveIt) {
    std::vector<int> starts;
    for (int run = 0; run < 2; ++run) {
        if (run) Restart(57);
        const double platformX = kSharkX + 240, platformY = kSharkY - 300;
        Value platform = Make(o::obj_platform_6x1, platformX, platformY);
        const double left = Real(platform, v::bbox_left), top = Real(platform, v::bbox_top);
        const double w = Real(platform, v::bbox_right) - left, h = Real(platform, v::bbox_bottom) - top;
        Value shark = MakeShark();
        ASSERT_EQ(Y(shark), kSharkY);
        CallRecorder rec({"part_particles_create", "audio_play_sound"});
        int start = -1, bite = -1;
        for (int step = 1; step <= 400 && bite < 0; ++step) {
            game.Step(1);
            if (start < 0 && Y(shark) < kSharkY) start = step;
            if (!Exists(platform)) bite = step;
        }
        ASSERT_GE(start, 120) << "run " << run;
        ASSERT_LE(start, 240) << "run " << run;
        EXPECT_EQ(start % 30, 0) << "whole seconds at 30 steps a second";
        ASSERT_GT(bite, start) << "the platform goes in the jump";
        starts.push_back(start);
        ASSERT_EQ(Sent(si::__lf_scr_shark_collide_).size(), 1u);
        EXPECT_EQ(Numbers(Sent(si::__lf_scr_shark_collide_)[0]),
                  (std::vector<double>{platformX, platformY, (double)o::obj_platform_6x1.index}));
        std::vector<std::pair<double, double>> blocks;
        for (const RecordedCall& c : rec.Of("part_particles_create"))
            if (c.args[3] == global[g::block].Peek()) blocks.push_back({c.Arg(1), c.Arg(2)});
        std::vector<std::pair<double, double>> grid;
        for (int i = 0; i < (int)w / 12; ++i)
            for (int j = 0; j < (int)h / 12; ++j) grid.push_back({left + 12 + 12 * i, top + 12 * j});
        EXPECT_EQ(blocks, grid) << "one block per 12-pixel cell of the 288 x 48 box";
        int bites = 0;
        for (const RecordedCall& c : rec.Of("audio_play_sound")) bites += c.Arg(0) == 2;
        EXPECT_EQ(bites, 1);
        // Up to the top, down past the start, and up again; the body follows.
        bool fell = false, roseAgain = false;
        for (int step = 0; step < 500 && !roseAgain; ++step) {
            game.Step(1);
            fell = fell || Real(shark, v::down) == 1;
            roseAgain = fell && Real(shark, v::up) == 1 && Y(shark) < kSharkY;
        }
        EXPECT_TRUE(roseAgain);
        EXPECT_NEAR(Real(shark, v::phy_position_y), Y(shark), 0.01);
        EXPECT_EQ(Sent(si::__lf_scr_shark_collide_).size(), 1u) << "nothing else to bite";
    }
    EXPECT_EQ(starts[0], starts[1]);
}

// The jump cycle step by step: a rise lasts 188 steps (the first, from its slower start, a little
// shorter), a fall the 48 steps it takes to pass the start; the step that turns a fall into a rise
// does not move. The body follows every move.
TEST_F(Shark, RisesAndFalls) {
    Value shark = MakeShark();
    EXPECT_EQ((std::vector<double>{Real(shark, v::up), Real(shark, v::down), Real(shark, v::go), Real(shark, v::spd),
                                   Real(shark, v::sspd), Real(shark, v::grav)}),
              (std::vector<double>{1, 0, 0, 0.1, 7.5, 0.01}));
    at(shark)[v::go] = 1;
    struct Run {
        bool rising;
        int steps;
        double moved;   // downward
    };
    std::vector<Run> runs;
    for (int step = 0; step < 440; ++step) {
        const double before = Y(shark);
        StepShark(shark);
        ASSERT_NEAR(Real(shark, v::phy_position_y), Y(shark), 0.01);
        const double dy = Y(shark) - before;
        if (dy == 0) continue;
        const bool rising = Real(shark, v::up) == 1;
        if (runs.empty() || runs.back().rising != rising) runs.push_back({rising, 0, 0});
        runs.back().steps += 1;
        runs.back().moved += dy;
    }
    ASSERT_GE(runs.size(), 3u);
    const Run expected[] = {{true, 188, -697.48}, {false, 48, 714.24}, {true, 188, -699.36}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(runs[k].steps, expected[k].steps) << "run " << k;
        EXPECT_NEAR(runs[k].moved, expected[k].moved, 0.01) << "run " << k;
    }
}

// Paused, the shark stands and reports nothing, but its frames still turn and a race still clears
// its overlay.
TEST_F(Shark, PausedItOnlyAnimates) {
    Value shark = MakeShark();
    at(shark)[v::go] = 1;
    for (int k = 0; k < 20; ++k) StepShark(shark);
    Value part = Make(o::obj_platform_6x1, kSharkX + 240, Y(shark) + 100);   // inside the shark
    global[g::pause] = 1;
    o::obj_control[v::race] = 1;
    at(shark)[v::dash] = 1;
    const double y = Y(shark), img = Real(shark, v::img);
    for (int k = 0; k < 10; ++k) StepShark(shark);
    EXPECT_EQ(Y(shark), y);
    EXPECT_NE(Real(shark, v::img), img);
    EXPECT_EQ(Real(shark, v::dash), 0);
    EXPECT_TRUE(Exists(part));
    EXPECT_TRUE(Sent(si::__lf_scr_shark_collide_).empty());
    global[g::pause] = 0;
    o::obj_control[v::race] = 0;
    StepShark(shark);
    EXPECT_FALSE(Exists(part)) << "unpaused, the overlap bites";
    EXPECT_EQ(Sent(si::__lf_scr_shark_collide_).size(), 1u);
}

// The shark and its overlay are drawn under the terrain at the animation's frame.
TEST_F(Shark, DrawsAtItsFrame) {
    Value shark = MakeShark();
    for (int k = 0; k < 7; ++k) StepShark(shark);
    const double img = Real(shark, v::img);
    ASSERT_GT(img, 1);
    for (double dash : {0.0, 1.0}) {
        at(shark)[v::dash] = dash;
        CallRecorder rec({"draw_sprite"});
        As(shark, [] { b::event_perform(k::ev_draw, 0); });
        std::vector<std::vector<double>> drawn;
        for (const RecordedCall& c : rec.Of("draw_sprite"))
            if (c.Arg(0) == 404 || c.Arg(0) == 405) drawn.push_back(Numbers(c));
        std::vector<std::vector<double>> expected = {{404, img, kSharkX, kSharkY}};
        if (dash == 1) expected.push_back({405, img, kSharkX, kSharkY});
        EXPECT_EQ(drawn, expected) << "dash " << dash;
    }
}

// The bite's body: three particles along the top of a 47 x 23 box, the part gone with one bite
// sound; a second copy of the call finds nothing and does nothing.
TEST_F(Shark, TheBiteBreaksThePartOnce) {
    Value part = Sized(o::obj_platform_2x1, 2000, 600, 47, 23);
    const double left = Real(part, v::bbox_left), top = Real(part, v::bbox_top);
    ASSERT_NEAR(Real(part, v::bbox_right) - left, 47, 0.01);
    ASSERT_NEAR(Real(part, v::bbox_bottom) - top, 23, 0.01);
    CallRecorder rec({"part_particles_create", "audio_play_sound"});
    for (int copy = 0; copy < 2; ++copy)
        s::__lf_scr_shark_collide_(2000, 600, o::obj_platform_2x1.index);
    EXPECT_FALSE(Exists(part));
    auto made = rec.Of("part_particles_create");
    ASSERT_EQ(made.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(made[i].Arg(1), left + 12 + 12 * i);
        EXPECT_EQ(made[i].Arg(2), top);
        EXPECT_EQ(made[i].args[3], global[g::block].Peek());
    }
    auto sounds = rec.Of("audio_play_sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(Numbers(sounds[0]), (std::vector<double>{2, 1, 0}));
}

}  // namespace
}  // namespace level_objects_test
