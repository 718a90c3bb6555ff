// The wrecking ball's smash on every peer: the block grid over the struck part, the ball and its
// anchor gone with it, the counters of its builder and the gold monkey of every fourth smash.
#include "level_objects_room.h"

namespace level_objects_test {
namespace {

class WreckingBall : public LevelObjects {
protected:
    void SetUp() override {
        LevelObjects::SetUp();
        Join(0, 600, 1000);
        for (int p = 0; p < 4; ++p) {
            global[g::partsdestroyed][p] = 0;
            global[g::monkeymagic][p] = 0;
        }
    }
    // A ball of player 0 hanging from its anchor (the ball's own events are later work).
    static Value Ball(double x = 2500, double y = 1500) {
        Value anchor = Make(o::obj_anchor, x, y - 300);
        Value ball = Make(o::obj_kogel, x, y);
        auto k = at(ball);
        k[v::builder] = 0;
        k[v::creator] = anchor;
        k[v::active] = 1;
        return ball;
    }
    static void Smash(const Value& part, double counted) {
        s::__lf_scr_kogel_collide_2(0, at(part)[v::xstart], at(part)[v::ystart], at(part)[v::object_index], counted);
    }
};

TEST_F(WreckingBall, TheStruckPartBreaksIntoAGrid) {
    struct Case {
        double w, h;
        int columns, rows;
    };
    for (Case c : {Case{96, 24, 8, 2}, Case{95, 23, 7, 1}, Case{11, 48, 0, 4}}) {
        Value ball = Ball();
        Value anchor = at(ball)[v::creator];
        Value part = Sized(o::obj_platform_2x1, 1500, 600, c.w, c.h);
        ASSERT_EQ(Real(part, v::bbox_right) - Real(part, v::bbox_left), c.w);
        ASSERT_EQ(Real(part, v::bbox_bottom) - Real(part, v::bbox_top), c.h);
        const double left = Real(part, v::bbox_left), top = Real(part, v::bbox_top);
        CallRecorder rec({"part_particles_create", "audio_play_sound"});
        Smash(part, 1);
        auto made = rec.Of("part_particles_create");
        ASSERT_EQ((int)made.size(), c.columns * c.rows) << c.w << " x " << c.h;
        for (int i = 0; i < c.columns; ++i)
            for (int j = 0; j < c.rows; ++j) {
                EXPECT_EQ(made[i * c.rows + j].Arg(1), left + 12 + 12 * i);
                EXPECT_EQ(made[i * c.rows + j].Arg(2), top + 12 * j);
            }
        for (const Value& gone : {part, ball, anchor}) EXPECT_FALSE(Exists(gone));
        auto sounds = rec.Of("audio_play_sound");
        ASSERT_EQ(sounds.size(), 2u);
        EXPECT_EQ(Numbers(sounds[0]), (std::vector<double>{23, 0.6, 0}));
        EXPECT_EQ(Numbers(sounds[1]), (std::vector<double>{12, 1, 0}));
    }
    EXPECT_EQ(global[g::partsdestroyed][0], Value(3));
}

// Outside the campaign each smash counts towards the gold monkey (dropped 1,000 pixels above the
// ball at the fourth) and a static part also as destroyed; in the campaign only player 0's
// destroyed parts count, and no monkey comes.
TEST_F(WreckingBall, CountersAndTheGoldMonkey) {
    struct Case {
        const char* mode;
        ObjectId part;
        double counted;
        double destroyed, magic;   // player 0's, after the smash
        bool monkey;
    };
    const Case cases[] = {
        {"alltogether", o::obj_platform_2x1, 1, 1, 1, false},
        {"alltogether", o::obj_dynamic_parent, 0, 1, 2, false},
        {"alltogether", o::obj_platform_2x1, 1, 2, 3, false},
        {"alltogether", o::obj_dynamic_parent, 0, 2, 0, true},   // the fourth
        {"sp_campaign", o::obj_dynamic_parent, 0, 3, 0, false},
        {"sp_campaign", o::obj_platform_2x1, 1, 4, 0, false},
    };
    for (const Case& c : cases) {
        global[g::gamemode] = c.mode;
        Value ball = Ball(2500, 1500);
        Smash(Make(c.part, 1500, 600), c.counted);
        EXPECT_EQ(global[g::partsdestroyed][0], Value(c.destroyed)) << c.mode << " " << c.counted;
        EXPECT_EQ(global[g::monkeymagic][0], Value(c.magic)) << c.mode << " " << c.counted;
        ASSERT_EQ(Count(o::obj_gold_monkey), c.monkey ? 1 : 0);
        if (c.monkey) {
            Value monkey = All(o::obj_gold_monkey)[0];
            EXPECT_EQ((std::vector<double>{Real(monkey, v::x), Real(monkey, v::y)}), (std::vector<double>{2500, 500}));
            b::instance_destroy(monkey);
        }
    }
    global[g::gamemode] = "alltogether";   // the campaign's game end would save its progress
}

// The smash acts only from the machine that owns the builder, only on a ball of his, and not at
// all when the part is gone.
TEST_F(WreckingBall, OnlyTheBuildersMachineAndOnlyOnce) {
    Value ball = Ball();
    Value part = Make(o::obj_platform_2x1, 1500, 600);
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_sender] = Value(global[g::playeruid][0]).Real() + 5;
    Smash(part, 1);
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_TRUE(Exists(part));
    EXPECT_TRUE(Exists(ball));
    at(ball)[v::builder] = 1;
    Smash(part, 1);
    EXPECT_TRUE(Exists(part)) << "no ball of player 0";
    at(ball)[v::builder] = 0;
    Smash(part, 1);
    EXPECT_FALSE(Exists(part));
    CallRecorder rec({"audio_play_sound"});
    Value other = Ball();
    s::__lf_scr_kogel_collide_2(0, 1500, 600, o::obj_platform_2x1.index, 1);
    EXPECT_TRUE(rec.calls.empty()) << "a late copy: no sound";
    EXPECT_TRUE(Exists(other));
    EXPECT_EQ(global[g::partsdestroyed][0], Value(1));
}

}  // namespace
}  // namespace level_objects_test
