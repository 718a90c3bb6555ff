// The props' shared scripts: the bounce knocks of the football and the diamond, fire in the wooden
// props (catching, the burn tick, cracking and burning up, and their bodies) and the splinters and
// sound of a burnt-out tree or half log.
#include <map>

#include "level_objects_room.h"

namespace level_objects_test {
namespace {

class Props : public LevelObjects {
protected:
    // A prop with its own emitter at (x, y).
    static Value Prop(ObjectId object, double x, double y) {
        Value id = Make(object, x, y);
        at(id)[v::emitter] = b::audio_emitter_create();
        return id;
    }
    // A wooden prop as its create event leaves it: not burning, whole, its burn tick idle.
    static Value Wood(ObjectId object, double x, double y, double hp = 10, double fire = 0) {
        Value id = Prop(object, x, y);
        at(id)[v::hp] = hp;
        at(id)[v::fire] = fire;
        return id;
    }
    static void StepFire(const Value& wood) {
        As(wood, [] { s::scr_wood_step_fire(); });
    }
};

// A knock needs a speed above 5 before the contact and a change in it; its gain falls from 1 at
// 300 pixels from the listener to 0 at 1,300.
TEST_F(Props, BouncesKnockWhenFastEnough) {
    struct Case {
        double spdprev, distance;
        bool knocks;
        double gain;
    };
    const Case cases[] = {
        {5, 0, false, 0}, {5.5, 0, true, 1}, {5.5, 300, true, 1}, {8, 800, true, 0.5}, {8, 1300, true, 0},
    };
    for (ObjectId object : {o::obj_football, o::obj_diamond}) {
        const bool ball = object.index == o::obj_football.index;
        const std::set<double> sounds = ball ? std::set<double>{278, 279} : std::set<double>{283, 284, 285};
        for (const Case& c : cases) {
            Value prop = Prop(object, 1000, 800);
            at(prop)[v::spdprev] = c.spdprev;
            ListenAt(1000 + c.distance, 800);
            CallRecorder rec({"audio_play_sound_on", "audio_sound_gain"},
                             {{"audio_play_sound_on", [](auto&) { return Value(77); }}});
            As(prop, [&] {
                if (ball) s::scr_ball_collide();
                else s::scr_diamond_collide();
            });
            auto knocks = rec.Of("audio_play_sound_on");
            ASSERT_EQ(knocks.size(), c.knocks ? 1u : 0u) << c.spdprev << " at " << c.distance;
            if (c.knocks) {
                EXPECT_EQ(sounds.count(knocks[0].Arg(1)), 1u) << knocks[0].Arg(1);
                EXPECT_EQ((std::vector<double>{knocks[0].Arg(2), knocks[0].Arg(3)}), (std::vector<double>{0, 1}));
                auto gain = rec.Of("audio_sound_gain");
                ASSERT_EQ(gain.size(), 1u);
                EXPECT_EQ(gain[0].Arg(0), 77);
                EXPECT_NEAR(gain[0].Arg(1), c.gain, 1e-9) << c.distance;
            }
            b::instance_destroy(prop);
        }
    }
}

// What sets a wooden prop alight on the machine whose turn it is: a fire source (a car's blast
// only for a tree) or a burning neighbour; the body then lights it.
TEST_F(Props, WoodCatchesFromFireAndBurningNeighbours) {
    struct Case {
        const char* name;
        ObjectId wood;
        ObjectId source;
        double sourceFire;   // -1: the source is no wooden prop
        bool catches;
    };
    const Case cases[] = {
        {"a fire by a log", o::obj_log, o::obj_fire, -1, true},
        {"a car's blast by a tree", o::obj_tree, o::obj_carexplosion, -1, true},
        {"a car's blast by a log", o::obj_log, o::obj_carexplosion, -1, false},
        {"a burning log by a tree", o::obj_tree, o::obj_log, 1, true},
        {"a cold log by a tree", o::obj_tree, o::obj_log, 0, false},
        {"nothing by a tree", o::obj_tree, o::obj_platform_2x1, -1, false},
    };
    o::obj_control[v::build] = 1;
    for (const Case& c : cases) {
        sends->calls.clear();
        Value wood = Wood(c.wood, 1500, 900);
        Value source = c.sourceFire >= 0 ? Wood(c.source, 1520, 890, 10, c.sourceFire) : Make(c.source, 1500, 880);
        StepFire(wood);
        EXPECT_EQ(Real(wood, v::fire), c.catches ? 1 : 0) << c.name;
        auto sent = Sent(si::__lf_scr_wood_step_fire_catch_fire);
        ASSERT_EQ(sent.size(), c.catches ? 1u : 0u) << c.name;
        if (c.catches) {
            EXPECT_EQ(Numbers(sent[0]), (std::vector<double>{(double)c.wood.index, 1500, 900})) << c.name;
        }
        // Lit, its burn tick is armed in the same step.
        EXPECT_EQ(Value(at(wood)[v::alarm][0]) >= 0, c.catches) << c.name;
        for (const Value& id : {wood, source})
            if (Exists(id)) b::instance_destroy(id);
    }
}

// A burning prop's tick is armed on every machine, 0 to half a second ahead; nothing is decided
// on a machine whose turn it is not, nor in the editor outside a test play.
TEST_F(Props, TheBurnTickAndWhoDecides) {
    Value tree = Wood(o::obj_tree, 1500, 900, 0, 1);
    std::set<double> ticks;
    for (int k = 0; k < 400; ++k) {
        at(tree)[v::alarm][0] = -1;
        StepFire(tree);
        ticks.insert(Value(at(tree)[v::alarm][0]).Real());
    }
    EXPECT_EQ(*ticks.begin(), 0);
    EXPECT_EQ(*ticks.rbegin(), 15) << "half a second at 30 steps a second";
    EXPECT_EQ(ticks.size(), 16u);
    at(tree)[v::alarm][0] = 7;
    StepFire(tree);
    EXPECT_EQ(Value(at(tree)[v::alarm][0]), Value(7)) << "a counting tick is left alone";
    EXPECT_TRUE(Sent(si::__lf_scr_wood_step_fire_burn_up).empty()) << "nobody's turn: no decision";
    EXPECT_TRUE(Exists(tree));

    // In the editor, a cold prop by a fire with no hit points left: nothing at all until the test
    // play runs.
    Value log = Wood(o::obj_log, 2500, 900, 0, 0);
    Value fire = Make(o::obj_fire, 2500, 880);
    o::obj_control[v::build] = 1;
    global[g::leveledit] = 1;
    StepFire(log);
    EXPECT_EQ(Real(log, v::fire), 0);
    EXPECT_TRUE(sends->calls.empty());
    Value editor = Make(o::obj_level_editor, 0, 0);
    at(editor)[v::testing] = 1;
    StepFire(log);
    EXPECT_EQ(Sent(si::__lf_scr_wood_step_fire_catch_fire).size(), 1u);
    EXPECT_EQ(Sent(si::__lf_scr_wood_step_fire_crack_up).size(), 1u);
    b::instance_destroy(editor);
    b::instance_destroy(fire);
}

// A log out of hit points cracks into two halves 75 pixels to either side along its axis (a
// vertical log's turned a quarter more), each with the log's fire and turn; the crack's sound.
TEST_F(Props, ALogCracksIntoHalves) {
    struct Case {
        ObjectId log;
        double rotation, fire, turn;
    };
    const Case cases[] = {{o::obj_log, 30, 0, 30}, {o::obj_log_vert, 30, 1, 120}};
    o::obj_control[v::build] = 1;
    for (const Case& c : cases) {
        Value log = Wood(c.log, 1800, 700, 0, c.fire);
        at(log)[v::phy_rotation] = c.rotation;
        CallRecorder rec({"audio_play_sound"});
        StepFire(log);
        EXPECT_FALSE(Exists(log));
        auto sent = Sent(si::__lf_scr_wood_step_fire_crack_up);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NEAR(Numbers(sent[0])[5], c.turn, 1e-4);
        sends->calls.clear();
        for (auto [half, side] : {std::pair{o::obj_halflog_left, -1}, std::pair{o::obj_halflog_right, 1}}) {
            ASSERT_EQ(Count(half), 1);
            Value h = All(half)[0];
            const double rad = c.turn * M_PI / 180;
            EXPECT_NEAR(Real(h, v::x), 1800 + side * 75 * std::cos(rad), 1e-3) << c.turn;
            EXPECT_NEAR(Real(h, v::y), 700 + side * 75 * std::sin(rad), 1e-3) << c.turn;
            EXPECT_EQ(Real(h, v::fire), c.fire);
            EXPECT_NEAR(Real(h, v::phy_rotation), c.turn, 1e-3);
            b::instance_destroy(h);
        }
        auto sounds = rec.Of("audio_play_sound");
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(Numbers(sounds[0]), (std::vector<double>{308, 1, 0}));
    }
}

// Anything else out of hit points burns up into 0, 1 or 2 coals, a quarter, a half and a quarter
// of the time, standing one pixel apart from the point the sender saw.
TEST_F(Props, WoodBurnsUpIntoCoals) {
    o::obj_control[v::build] = 1;
    std::map<int, int> counts;
    const int kDraws = 4000;
    for (int k = 0; k < kDraws; ++k) {
        Value half = Wood(o::obj_halflog, 600, 700, 0, 1);
        const int before = Count(o::obj_coal);
        StepFire(half);
        ASSERT_FALSE(Exists(half));
        const int coals = Count(o::obj_coal) - before;
        counts[coals] += 1;
        if (coals == 2) {
            auto made = All(o::obj_coal);
            EXPECT_EQ((std::vector<double>{Real(made[before], v::x), Real(made[before], v::y),
                                           Real(made[before + 1], v::x), Real(made[before + 1], v::y)}),
                      (std::vector<double>{600, 700, 600, 699}));
        }
        // Gone instances leave the room at the end of a frame.
        if (Count(o::obj_coal) > 200) {
            TSL_WITH(o::obj_coal) { b::instance_destroy(); }
            game.Step(1);
        }
    }
    EXPECT_EQ(counts.size(), 3u);
    EXPECT_NEAR(counts[0] / (double)kDraws, 0.25, 0.03);
    EXPECT_NEAR(counts[1] / (double)kDraws, 0.5, 0.03);
    EXPECT_NEAR(counts[2] / (double)kDraws, 0.25, 0.03);
}

// A burnt-out tree scatters one splinter per 6-pixel cell of its box, the rows from its top edge
// and the columns from 6 pixels in, and cracks at its place; nothing while a level is rebuilt.
TEST_F(Props, ABurntOutTreeSplinters) {
    struct Case {
        double w, h;
        bool reloading;
        int columns, rows;
    };
    const Case cases[] = {{100, 300, false, 16, 50}, {5, 300, false, 0, 50}, {100, 300, true, 0, 0}};
    for (const Case& c : cases) {
        Value tree = Sized(o::obj_tree, 1200, 1100, c.w, c.h);
        at(tree)[v::emitter] = b::audio_emitter_create();
        ASSERT_EQ(Real(tree, v::bbox_right) - Real(tree, v::bbox_left), c.w);
        ASSERT_EQ(Real(tree, v::bbox_bottom) - Real(tree, v::bbox_top), c.h);
        global[g::reloading_level] = c.reloading ? 1 : 0;
        ListenAt(1200 + 1200, 1100);   // beyond the fall-off: the gain below zero, applied as it is
        CallRecorder rec({"part_particles_create", "audio_play_sound_on", "audio_sound_gain"},
                         {{"audio_play_sound_on", [](auto&) { return Value(55); }}});
        As(tree, [] { s::scr_wood_destroy(); });
        global[g::reloading_level] = 0;
        auto made = rec.Of("part_particles_create");
        const int n = c.w < 6 ? 0 : c.columns * c.rows;
        ASSERT_EQ((int)made.size(), n) << c.w << " x " << c.h;
        if (n) {
            const double left = Real(tree, v::bbox_left), top = Real(tree, v::bbox_top);
            EXPECT_EQ((std::vector<double>{made[0].Arg(1), made[0].Arg(2)}), (std::vector<double>{left + 6, top}));
            EXPECT_EQ((std::vector<double>{made[1].Arg(1), made[1].Arg(2)}), (std::vector<double>{left + 6, top + 6}));
            EXPECT_EQ((std::vector<double>{made.back().Arg(1), made.back().Arg(2)}),
                      (std::vector<double>{left + 6 * c.columns, top + 6 * (c.rows - 1)}));
            EXPECT_EQ(made[0].args[3], global[g::bblock].Peek());
        }
        auto sounds = rec.Of("audio_play_sound_on");
        ASSERT_EQ(sounds.size(), c.reloading ? 0u : 1u);
        if (!c.reloading) {
            EXPECT_EQ(sounds[0].Arg(1), 15);
            EXPECT_NEAR(rec.Of("audio_sound_gain")[0].Arg(1), (800 - (1200 - 200)) / 800.0, 1e-9);
        }
        b::instance_destroy(tree);
    }
}

}  // namespace
}  // namespace level_objects_test
