// The glitch block: it flickers out for ten steps in every 120, silences the game's effect and
// music groups for a lone player within 400 pixels of its centre, fades out for its builder where
// players take turns and vanishes under his car in the joint race, and goes after its destruction
// once struck.
#include "traps_room.h"

namespace traps_test {
namespace {

class Glitch : public Traps {
protected:
    // The gains the block's step set, by audio group.
    static std::map<int, double> Groups(const CallRecorder& rec) {
        std::map<int, double> out;
        for (const auto& c : rec.Of("audio_group_set_gain")) out[(int)c.Arg(0)] = c.Arg(1);
        return out;
    }
};

// One player 399 pixels from the centre (300 right of and 200 below the origin): groups 1 to 11
// go silent; at 400 they come back to the effects and music volumes. With two players in the
// match they are never silenced.
TEST_F(Glitch, ALonePlayerNearItHearsNothingElse) {
    Value car = Car(0, 1200);
    global[g::playercount] = 1;
    global[g::sfxvol] = 0.7;
    global[g::muvol] = 0.4;
    struct Case {
        double distance;
        int players;
        bool muted;
    };
    for (Case c : {Case{399, 1, true}, Case{400, 1, false}, Case{399, 2, false}, Case{100, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.distance) + " with " + std::to_string(c.players));
        global[g::playercount] = c.players;
        const double cx = Real(car, v::x) - c.distance, cy = Real(car, v::y);
        Value glitch = Place(o::obj_glitch, cx - 300, cy - 200, -4);
        CallRecorder gains({"audio_group_set_gain"});
        Event(glitch, k::ev_step, k::ev_step_normal);
        std::map<int, double> set = Groups(gains);
        ASSERT_EQ(set.size(), 11u);
        for (int group = 1; group <= 11; ++group)
            EXPECT_NEAR(set[group], c.muted ? 0 : group == 9 ? 0.4 : 0.7, 1e-9) << "group " << group;
        EXPECT_EQ(gains.calls.front().Arg(0), 1) << "in the order of the groups";
        b::instance_destroy(glitch);
    }
}

// The level's block in the joint race: it flickers out every 120 steps from its fourth second on.
// The flicker's own timer, set by the alarm that starts it, is lowered in that same alarm stage,
// so the block stays hidden 9 steps, a third of a second less the one it starts in.
TEST_F(Glitch, FlickersOutEvery120Steps) {
    Value glitch = Place(o::obj_glitch, 1000, 300, -4);
    std::vector<int> hidden;
    for (int f = 1; f <= 369; ++f) {
        game.Step(1);
        if (!Value(at(glitch)[v::visible])) hidden.push_back(f);
    }
    std::vector<int> expected;
    for (int start : {120, 240, 360})
        for (int k = 0; k < 9; ++k) expected.push_back(start + k);
    EXPECT_EQ(hidden, expected);
}

// Where players take turns a player's block fades out in the race while he is there, gone after
// ten steps, its noise stopped; in the joint race it vanishes while his car touches it and comes
// back when it leaves, while another car changes nothing.
TEST_F(Glitch, SparesItsBuilder) {
    Value rival = Car(1, 3400);
    Race("farfaraway");
    Value glitch = Place(o::obj_glitch, 1000, 300);
    for (int f = 1; f <= 10; ++f) {
        game.Step(1);
        EXPECT_NEAR(Real(glitch, v::alpha), 1 - 0.1 * f, 1e-9) << f;
        EXPECT_EQ(Value(at(glitch)[v::visible]).Real() > 0.5, f < 10) << "step " << f;
    }
    EXPECT_EQ(Real(glitch, v::idle), 1);
    EXPECT_FALSE(b::audio_is_playing(at(glitch)[v::snd]).Real() > 0.5);
    b::instance_destroy(glitch);

    Race("alltogether");
    Value own = Place(o::obj_glitch, Real(rival, v::x) - 300, Real(rival, v::y) - 200);
    Event(own, k::ev_step, k::ev_step_normal);
    EXPECT_EQ(Real(own, v::idle), 1);
    EXPECT_EQ(Real(own, v::alpha), 0);
    EXPECT_FALSE(Value(at(own)[v::visible]).Real() > 0.5);
    at(own)[v::builder] = 0;   // another player's car: the last state stays
    Event(own, k::ev_step, k::ev_step_normal);
    EXPECT_FALSE(Value(at(own)[v::visible]).Real() > 0.5);
    at(own)[v::builder] = 1;
    at(own)[v::x] = 3000;
    at(own)[v::y] = 1500;
    Event(own, k::ev_step, k::ev_step_normal);
    EXPECT_EQ(Real(own, v::idle), 0);
    EXPECT_EQ(Real(own, v::alpha), 1);
    EXPECT_TRUE(Value(at(own)[v::visible]).Real() > 0.5);
}

// Struck (`des` set by the wrecking ball's or the concrete monkey's body), the block shows its
// destruction and goes at its end, its noise stopped.
TEST_F(Glitch, StruckItPlaysItsDestructionAndGoes) {
    Value glitch = Place(o::obj_glitch, 1000, 300, -4);
    game.Step(2);
    at(glitch)[v::des] = 1;
    int shown = 0;
    for (int f = 0; f < 60 && Exists(glitch); ++f) {
        game.Step(1);
        if (Exists(glitch) && Real(glitch, v::sprite_index) == 340) ++shown;
    }
    EXPECT_FALSE(Exists(glitch)) << "it never went";
    EXPECT_EQ(shown, 8) << "every frame of the destruction";
}

}  // namespace
}  // namespace traps_test
