// The action builtins on a small game: the relative rule and its reset at each event, motion,
// alarms, time lines, lives, conditions, creation reports and the particle slots.
#include <string>
#include <vector>

#include "assets/particles.h"
#include "builtins/builtin_test_support.h"
#include "instances/game_builtins_support.h"
#include "script/builtin_variables.h"

using namespace game_builtins_test;
using namespace builtin_test;

namespace {

// Counts runs of the no-more-lives event. It outlives a single game, so the constructor below sets
// it to zero.
int g_noMoreLives = 0;
// Makes the very call the test makes itself, so a different result can come only from the relative
// flag.
void user0(CInstance* self, CInstance*) { Call(self, "action_move_to", {10, 0}); }
void no_more_lives(CInstance*, CInstance*) { ++g_noMoreLives; }

constexpr int kMover = 0, kOther = 1;

struct ActionGame {
    // The names tie each function to an event of obj_mover: Other_10 is what event_user 0 runs,
    // and Other_6 runs when the lives are used up.
    GameHarness harness{std::vector<CodeScriptEntry>{
        {"tsl_Object_obj_mover_Other_10", nullptr, user0},
        {"tsl_Object_obj_mover_Other_6", nullptr, no_more_lives},
    }};
    CInstance* self = nullptr;
    ActionGame() {
        datafile::GameDesc game = OneRoom({Object("obj_mover"), Object("obj_other")},
                                          {At(kMover, 100, 50), At(kOther, 300, 300), At(kOther, 400, 400)});
        // The events are bound to the description before Start builds the game from it; the
        // instance can be fetched only after that.
        harness.BindEvents(game);
        EXPECT_TRUE(harness.Start(game)) << harness.Error();
        self = Instances(kMover).at(0);
        g_noMoreLives = 0;
    }
    // The flag is global, so a test that leaves it set would make the next game begin relative.
    ~ActionGame() { g_GameValues.relative = false; }
};

}  // namespace

TEST(ActionBuiltins, RelativeMovesAndEachEventStartsAbsolute) {
    ActionGame g;
    Call(g.self, "action_set_relative", {1});
    Call(g.self, "action_move_to", {10, 0});
    EXPECT_EQ(g.self->x, 110);
    EXPECT_EQ(g.self->y, 50);
    // The user event runs the same call absolute, and the caller's flag is back afterwards.
    Call(g.self, "event_user", {0});
    // Absolute inside the event, so the mover lands on 10, 0 and not on 120, 50.
    EXPECT_EQ(g.self->x, 10);
    EXPECT_EQ(g.self->y, 0);
    EXPECT_TRUE(g_GameValues.relative);
    // The flag is still set: the speed goes from 0 to 2 and then to 5.
    Call(g.self, "action_set_hspeed", {2});
    Call(g.self, "action_set_hspeed", {3});
    EXPECT_EQ(g.self->hspeed, 5);
    // A stopped alarm reads -1 but counts as 0 for a relative change, so 5 gives 5, not 4. The
    // running alarm below goes from 3 to 8.
    g.self->SetAlarm(0, -1);
    Call(g.self, "action_set_alarm", {5, 0});
    EXPECT_EQ(g.self->GetAlarm(0), 5);
    g.self->SetAlarm(1, 3);
    Call(g.self, "action_set_alarm", {5, 1});
    EXPECT_EQ(g.self->GetAlarm(1), 8);
    // Without a time-line record the position reads -1, so 10 relative gives 9.
    Call(g.self, "action_set_timeline_position", {10});
    ASSERT_NE(g.self->pathTimeline, nullptr);
    EXPECT_EQ(g.self->pathTimeline->timelinePosition, 9);
    Call(g.self, "action_create_object", {kOther, 5, 5});
    std::vector<CInstance*> others = Instances(kOther);
    ASSERT_EQ(others.size(), 3u);
    // Relative to the mover, which the event left at 10, 0: 10 + 5 and 0 + 5.
    EXPECT_EQ(others.back()->x, 15);
    EXPECT_EQ(others.back()->y, 5);
    g.harness.Finish();
}

TEST(ActionBuiltins, MoveByDirectionTexts) {
    ActionGame g;
    // Nine characters mark the directions, row by row. The sixth is to the right, direction 0; the
    // fifth, in the middle, means stop.
    Call(g.self, "action_move", {"000001000", 4});
    EXPECT_EQ(g.self->speed, 4);
    EXPECT_EQ(g.self->direction, 0);
    EXPECT_FLOAT_EQ(g.self->hspeed, 4);
    // With no direction marked nothing changes, so the speed of 9 is not taken over.
    Call(g.self, "action_move", {"000000000", 9});
    EXPECT_EQ(g.self->speed, 4);
    Call(g.self, "action_move", {"000010000", 4});
    EXPECT_EQ(g.self->speed, 0);
    EXPECT_EQ(g.self->direction, 0);
    {
        ExpectReports(g.harness, {"Wrong argument to action_move()."},
            [&] { Call(g.self, "action_move", {"0000", 4}); });
    }
    EXPECT_EQ(g.self->speed, 0);
    g.harness.Finish();
}

TEST(ActionBuiltins, LivesConditionsAndTransforms) {
    ActionGame g;
    Call(g.self, "action_set_life", {3});
    // Falling from 3 to 0 runs the event; going on from 0 to -1 must not run it again.
    Call(g.self, "action_set_life", {0});
    EXPECT_EQ(g_noMoreLives, 1);
    Call(g.self, "action_set_life", {-1});
    EXPECT_EQ(g_noMoreLives, 1);

    // Operation 1 asks for fewer: 2 instances are fewer than 3. After one more is created 3 < 3
    // fails, while operation 0, equality, holds.
    EXPECT_EQ(CallReal(g.self, "action_if_number", {kOther, 3, 1}), 1);
    Call(g.self, "action_create_object", {kOther, 0, 0});
    EXPECT_EQ(CallReal(g.self, "action_if_number", {kOther, 3, 1}), 0);
    EXPECT_EQ(CallReal(g.self, "action_if_number", {kOther, 3, 0}), 1);
    // The numbers differ by a millionth and still count as equal.
    EXPECT_EQ(CallReal(g.self, "action_if_variable", {1, 1.000001, 0}), 1);
    EXPECT_EQ(CallReal(g.self, "action_if_variable", {1, 2, 1}), 1);
    EXPECT_EQ(CallReal(g.self, "action_if_variable", {1, 2, 4}), 0);
    // One side or less leaves nothing to chance, so the answer is certain.
    for (double sides : {1.0, 0.5}) EXPECT_EQ(CallReal(g.self, "action_if_dice", {sides}), 1) << sides;

    // The last argument, 3, mirrors both ways, which negates the scales 2 and 1.
    Call(g.self, "action_sprite_transform", {2, 1, 0, 3});
    EXPECT_EQ(g.self->image_xscale, -2);
    EXPECT_EQ(g.self->image_yscale, -1);
    // Puts the scales back to 1, so that from here the colour alone decides whether the plain-draw
    // flag is set.
    Call(g.self, "action_sprite_transform", {1, 1, 0, 0});
    Call(g.self, "action_sprite_color", {0xFFFFFF, 1});
    EXPECT_TRUE(g.self->flags & INST_PLAIN_DRAW);
    Call(g.self, "action_sprite_color", {0xFF, 1});
    EXPECT_FALSE(g.self->flags & INST_PLAIN_DRAW);

    {
        ExpectReports(g.harness, {"Creating instance for non-existing object: 999"},
            [&] { Call(g.self, "action_create_object", {999, 0, 0}); });
    }
    EXPECT_EQ(Instances(kOther).size(), 3u);
    g.harness.Finish();
}

// Particles alive in every system the game has: the action slots keep a system of their own.
int LiveParticles() {
    int total = 0;
    // Numbers of systems that no longer exist are skipped.
    for (int i = 0; i < ParticleSystem_Count(); ++i)
        if (ParticleSystem_Exists(i)) total += Particles_Count(i);
    return total;
}

TEST(ActionBuiltins, ParticleSlotsNeedTheirEmitter) {
    ActionGame g;
    {
        ExpectReports(g.harness, {"The particle emitter must first be created."},
            [&] { Call(g.self, "action_partemit_burst", {0, 0, 5}); });
    }
    EXPECT_EQ(LiveParticles(), 0);
    // A life of 10 to 20 steps keeps the particles alive for the count below.
    Call(g.self, "action_parttype_life", {0, 10, 20});
    Call(g.self, "action_partemit_create", {0, 0, 0, 10, 0, 10});
    Call(g.self, "action_partemit_burst", {0, 0, 5});
    EXPECT_EQ(LiveParticles(), 5) << "the burst makes its five particles at once";
    // Destroying the emitter empties the slot; creating gives the slot a new one.
    Call(g.self, "action_partemit_destroy", {0});
    {
        ExpectReports(g.harness, {"The particle emitter must first be created."},
            [&] { Call(g.self, "action_partemit_stream", {0, 0, 5}); });
    }
    Call(g.self, "action_partemit_create", {0, 0, 0, 10, 0, 10});
    Call(g.self, "action_partemit_stream", {0, 0, 5});
    // Slots outside the sixteen are ignored without a report.
    Call(g.self, "action_parttype_life", {16, 1, 2});
    g.harness.Finish();
}
