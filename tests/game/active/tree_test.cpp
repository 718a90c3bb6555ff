// The tree placed as the placer sends it: its dress for the season, its weld, its freeze in the
// build phase, its bump, its burning ticks and its felling by the wrecking ball.
#include <cmath>

#include "game/moving/moving_room.h"

namespace active_test {
namespace {

using namespace tsl;
using moving_test::MovingRoom;

constexpr double kTreeX = 1500, kTreeY = 1176;   // standing on the floor

class Tree : public MovingRoom {
protected:
    static Value PlaceTree() { return Place(2, 4, kTreeX, kTreeY, 0); }
    static double Num(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }
};

// In winter the snowy variant with a particle emitter of its own; otherwise one of the three
// others and no emitter.
TEST_F(Tree, DressedForTheSeason) {
    global[g::winter] = 1;
    Value winter = PlaceTree();
    EXPECT_EQ(Num(winter, v::bg_sprite), 299);
    EXPECT_NE(Num(winter, v::em), -4);
    global[g::winter] = 0;
    for (int k = 0; k < 12; ++k) {
        Value t = b::instance_create_layer(200 + 250 * k, 500, "instances", o::obj_tree);
        const double s = Num(t, v::bg_sprite);
        EXPECT_TRUE(s == 298 || s == 302 || s == 303) << s;
        EXPECT_EQ(Num(t, v::em), -4);
    }
}

// Jointless for five steps, then welded to a new anchor where it was put, whatever moved it since;
// frozen while players build.
TEST_F(Tree, WeldedAtItsStartAfterFiveSteps) {
    Value tree = PlaceTree();
    EXPECT_EQ(Num(tree, v::weld), -1);
    game.Step(2);
    at(tree)[v::phy_position_x] = kTreeX + 40;
    game.Step(2);
    EXPECT_EQ(Num(tree, v::weld), -1) << "four steps";
    EXPECT_FALSE(Exists(at(tree)[v::anchor]));
    game.Step(1);
    EXPECT_GE(Num(tree, v::weld), 1);
    Value anchor = at(tree)[v::anchor];
    ASSERT_TRUE(Exists(anchor));
    EXPECT_EQ(Num(anchor, v::x), kTreeX);
    EXPECT_NEAR(Num(tree, v::phy_position_x), kTreeX, 1e-3) << "back at its start";

    o::obj_control[v::build] = 1;
    game.Step(1);
    EXPECT_EQ(Value(at(tree)[v::phy_active]), Value(0));
    o::obj_control[v::build] = 0;
    game.Step(1);
    EXPECT_EQ(Value(at(tree)[v::phy_active]), Value(1));
    b::instance_destroy(tree);
    EXPECT_FALSE(Exists(anchor)) << "the anchor goes with it";
}

// A car's contact bumps while the weld's pull is at most 5, once while the bump sounds; a pull
// above 5 or a helicopter's contact none.
TEST_F(Tree, ABumpWhileTheWeldGivesLittle) {
    moving_test::Voices voices;
    Value tree = PlaceTree();
    Value car = Join(0, 1000, 600);
    Value heli = Join(1, 2500, 600, 2);
    voices.plays.clear();
    auto bump = [&](const Value& with) {
        TSL_WITH(with) {
            TSL_WITH(tree) { CallBuiltin("event_perform", k::ev_collision, 98); }
        }
    };
    at(tree)[v::reactionForce] = 5;
    bump(heli);
    EXPECT_TRUE(voices.Sounds(tree).empty()) << "a helicopter";
    bump(car);
    EXPECT_EQ(voices.Sounds(tree), std::vector<double>{233});
    bump(car);
    EXPECT_EQ(voices.Sounds(tree).size(), 1u) << "still sounding";
    voices.End(voices.plays.back().voice);
    at(tree)[v::reactionForce] = 5.01;
    bump(car);
    EXPECT_EQ(voices.Sounds(tree).size(), 1u) << "above 5";
}

// Each tick burns a unit; the shared flame types are sized by what is left, and the fire's size
// picks its sound.
TEST_F(Tree, BurningTicks) {
    moving_test::Voices voices;
    Value tree = PlaceTree();
    struct Case {
        double hp;
        double red0, red1;
    };
    const Case cases[] = {{100, 0.127, 0.147}, {1, 0.82, 0.84}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        at(tree)[v::hp] = c.hp;
        CallRecorder sizes({"part_type_size"});
        Perform(tree, k::ev_alarm, 0);
        EXPECT_EQ(Num(tree, v::hp), c.hp - 1);
        auto calls = sizes.Of("part_type_size");
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_NEAR(calls[0].Arg(1), c.red0, 1e-9);
        EXPECT_NEAR(calls[0].Arg(2), c.red1, 1e-9);
        EXPECT_NEAR(calls[1].Arg(1), c.red0 - 0.1, 1e-9);
        EXPECT_NEAR(calls[1].Arg(2), c.red1 - 0.1, 1e-9);
    }
    at(tree)[v::fire] = 1;
    struct Loud {
        double hp, size, sound;
    };
    for (const Loud& l : {Loud{28, 0.651, 258}, Loud{13, 0.756, 257}}) {
        SCOPED_TRACE(l.hp);
        at(tree)[v::hp] = l.hp;
        Perform(tree, k::ev_alarm, 0);
        EXPECT_NEAR(Num(tree, v::firesize), l.size, 1e-9);
        Perform(tree, k::ev_step, k::ev_step_normal);
        ASSERT_FALSE(voices.Sounds(tree).empty());
        EXPECT_EQ(voices.Sounds(tree).back(), l.sound);
    }
}

// The wrecking ball's ball fells it: a log of no hit points where it stood, turned a quarter from
// it, and the ball gone.
TEST_F(Tree, TheWreckingBallFellsItIntoALog) {
    Value tree = PlaceTree();
    game.Step(6);
    at(tree)[v::fire] = 1;
    Value ball = b::instance_create_layer(Num(tree, v::x), Num(tree, v::y) - 96, "instances", o::obj_kogel);
    const double x = Num(tree, v::x), y = Num(tree, v::y), angle = Num(tree, v::image_angle);
    Perform(tree, k::ev_step, k::ev_step_normal);
    EXPECT_FALSE(Exists(tree));
    EXPECT_FALSE(Exists(ball));
    Value log = b::instance_nearest(x, y, o::obj_log);
    ASSERT_TRUE(Exists(log));
    EXPECT_EQ(Num(log, v::x), x);
    EXPECT_EQ(Num(log, v::y), y);
    EXPECT_NEAR(Num(log, v::phy_rotation), angle - 90, 1e-3);
    EXPECT_EQ(Num(log, v::hp), 0);
    EXPECT_EQ(Num(log, v::fire), 0) << "the tree's fire stays behind";
}

}  // namespace
}  // namespace active_test
