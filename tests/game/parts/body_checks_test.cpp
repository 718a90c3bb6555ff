// A peer's call is outside input: every body of the level objects checks its arguments first and
// ignores a misfit with one warning, before it touches anything; the bodies that make physics
// instances make none in a room without a physics world.
#include "level_objects_room.h"

namespace level_objects_test {
namespace {

// Each test takes a State snapshot, makes its calls and compares a second snapshot with the first.
// A call therefore counts as ignored only if no counted instance came or went and none of the
// values read back moved.
class BodyChecks : public LevelObjects {
protected:
    void SetUp() override {
        LevelObjects::SetUp();
        Join(0, 600, 1000);
        o::obj_control[v::build] = 1;
        // One slot for each of the four players, 0 to 3. State reads slot 0 back, the player the
        // mine, the tank projectiles, the ball and the hammer below name as their builder.
        for (int p = 0; p < 4; ++p) global[g::partsdestroyed][p] = 0;
        // One of everything the bodies look for, each where a well-formed call would find it.
        Make(o::obj_platform_2x1, 1000, 500);
        Make(o::obj_oilbarrel, 1200, 500);
        Make(o::obj_tree, 1400, 800);
        Value log = Make(o::obj_log, 1600, 500);
        // State reads this back, so a log set alight by a refused call shows up as a difference.
        at(log)[v::fire] = 0;
        Value mine = Make(o::obj_landmine, 1800, 500);
        at(mine)[v::builder] = 0;
        // All three carry index 1 and builder 0, the numbers several of the bomb and bullet calls
        // below pass, so that those calls have a projectile they could act on.
        for (ObjectId p : {o::obj_tankbomb, o::obj_tankbullet, o::obj_tankfire}) {
            Value id = Make(p, 2000, 500);
            at(id)[v::index] = 1;
            at(id)[v::builder] = 0;
        }
        Value snowman = Make(o::obj_snowman, 2200, 500);
        // Finite hit points make bad damage visible: 30 less infinity is minus infinity, and 30
        // less NaN is NaN, which is unequal even to itself. Either one would set State apart from
        // its first reading.
        at(snowman)[v::hp] = 30;
        Value icicle = Make(o::obj_icicle, 2400, 500);
        at(icicle)[v::hp] = 30;
        Value ball = Make(o::obj_kogel, 2600, 500);
        at(ball)[v::builder] = 0;
        Value hammer = Make(o::obj_hammer, 2800, 500);
        at(hammer)[v::builder] = 0;
    }
    // What a body could change: how many of each kind there are, and what it would write.
    static std::vector<double> State() {
        std::vector<double> out;
        // The list also names kinds that SetUp puts down none of, such as coal, crates and the log
        // halves. They catch a body that creates something, while the placed kinds catch one that
        // destroys its target.
        for (ObjectId o : {o::obj_platform_2x1, o::obj_oilbarrel, o::obj_tree, o::obj_log, o::obj_landmine,
                           o::obj_tankbomb, o::obj_tankbullet, o::obj_tankfire, o::obj_snowman, o::obj_icicle,
                           o::obj_kogel, o::obj_hammer, o::obj_explosion, o::obj_fire, o::obj_coal, o::obj_crate,
                           o::obj_halflog_left, o::obj_halflog_right})
            out.push_back(Count(o));
        // These reads go through the object and not a kept id, which is enough because SetUp
        // places one of each. The order of the entries must stay fixed, since two snapshots are
        // compared position by position.
        out.push_back(Value(o::obj_log[v::fire]).Real());
        out.push_back(Value(o::obj_snowman[v::hp]).Real());
        out.push_back(Value(o::obj_icicle[v::hp]).Real());
        out.push_back(Value(o::obj_landmine[v::x]).Real());
        out.push_back(Value(global[g::partsdestroyed][0]).Real());
        return out;
    }
};

TEST_F(BodyChecks, AMisfitIsIgnoredWithOneWarning) {
    // The lambdas that use these locals capture them by reference, so they must be declared before
    // the table and may only be called while this test is running.
    const double nan = NAN, inf = INFINITY;
    const double control = o::obj_control.index, platform = o::obj_platform_2x1.index, tree = o::obj_tree.index;
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    // Most calls repeat a position from SetUp and spoil something else: the icicle cases point at
    // the real icicle at (2400, 500) and pass infinity or NaN as damage. Builders and players of
    // -4, -1, 0.5, 4 and 7 fall outside the whole numbers 0 to 3. Coal counts of 3 and 1.5 are
    // refused, while the test without a physics world passes 2. An object index must be whole as
    // well, hence the platform's plus a half.
    const Case cases[] = {
        {"bite: too few", [] { s::__lf_scr_shark_collide_(1000, 500); }},
        {"bite: text", [&] { s::__lf_scr_shark_collide_("1000", 500, platform); }},
        {"bite: no part", [&] { s::__lf_scr_shark_collide_(0, 0, control); }},
        {"bite: no object", [] { s::__lf_scr_shark_collide_(1000, 500, 99999); }},
        {"bite: half an object", [&] { s::__lf_scr_shark_collide_(1000, 500, platform + 0.5); }},
        {"icicle: endless damage", [&] { s::__lf_scr_icicle_collide_(2400, 500, inf); }},
        {"icicle: no damage", [&] { s::__lf_scr_icicle_collide_(2400, 500, nan); }},
        {"snowman: the controller", [&] { s::__lf_scr_snowman_collide_(0, 0, 10, control); }},
        {"snowman: no damage", [&] { s::__lf_scr_snowman_collide_(2200, 500, nan, o::obj_snowman.index); }},
        {"ball: builder 7", [&] { s::__lf_scr_kogel_collide_2(7, 1000, 500, platform, 1); }},
        {"ball: builder 0.5", [&] { s::__lf_scr_kogel_collide_2(0.5, 1000, 500, platform, 1); }},
        {"ball: the controller", [&] { s::__lf_scr_kogel_collide_2(0, 0, 0, control, 1); }},
        {"hammer: builder -1", [&] { s::__lf_scr_hammer_impact(-1, 1000, 500, platform); }},
        {"hammer: the controller", [&] { s::__lf_scr_hammer_impact(0, 0, 0, control); }},
        {"hammer: no position", [&] { s::__lf_scr_hammer_impact(0, nan, 500, platform); }},
        {"catch fire: the controller", [&] { s::__lf_scr_wood_step_fire_catch_fire(control, 0, 0); }},
        {"burn up: 3 coals", [&] { s::__lf_scr_wood_step_fire_burn_up(tree, 1400, 800, 3, 1400, 800); }},
        {"burn up: 1.5 coals", [&] { s::__lf_scr_wood_step_fire_burn_up(tree, 1400, 800, 1.5, 1400, 800); }},
        {"burn up: the platform", [&] { s::__lf_scr_wood_step_fire_burn_up(platform, 1000, 500, 1, 0, 0); }},
        {"burn up: no place", [&] { s::__lf_scr_wood_step_fire_burn_up(tree, 1400, 800, 1, inf, 800); }},
        {"crack up: a tree", [&] { s::__lf_scr_wood_step_fire_crack_up(tree, 1400, 800, 0, 0, 0, 0); }},
        {"crack up: no turn", [&] { s::__lf_scr_wood_step_fire_crack_up(o::obj_log.index, 1600, 500, 0, 0, nan, 0); }},
        {"crack up: no fire", [&] { s::__lf_scr_wood_step_fire_crack_up(o::obj_log.index, 1600, 500, 1600, 500, 1e40); }},
        {"barrel: text", [] { s::__lf_scr_oilbarrel_collide_("1200", 500); }},
        {"barrel: too few", [] { s::__lf_scr_oilbarrel_collide_(1200); }},
        {"mine: player 4", [] { s::scr_landmine_start(1800, 500, 0, 0, 4); }},
        {"mine: no place", [&] { s::scr_landmine_implode(1800, 500, nan, 0); }},
        {"bomb hit: shooter -4", [&] { s::__lf_scr_tankbomb_collide_(1, -4, 1, 1000, 500, platform); }},
        {"bomb hit: the controller", [&] { s::__lf_scr_tankbomb_collide_(1, 0, 1, 0, 0, control); }},
        {"bomb hit: no number", [&] { s::__lf_scr_tankbomb_collide_(nan, 0, 1, 1000, 500, platform); }},
        {"bombs: no place", [&] { s::__lf_obj_tankbomb_collision_obj_tankbomb_explode(1, inf, 0); }},
        {"bullet: text", [] { s::__lf_obj_tankbullet_collision_obj_tankbomb_explode("1", 1, 0, 0); }},
        {"bounce: the controller", [&] { s::__lf_scr_tankbomb_ricochet_explode(control, 1, 0, 0); }},
        {"bounce: too few", [] { s::__lf_scr_tankbomb_ricochet_explode(o::obj_tankbomb.index, 1); }},
        {"fire: too few", [] { s::__lf_obj_tankfire_set_on_fire(1, 0); }},
    };
    // Taken once for the whole table, so a change made by one case also fails the cases after it.
    // The first name reported is the one to look at.
    const std::vector<double> before = State();
    for (const Case& c : cases) {
        std::string text;
        // The call runs inside Warnings, which is why State is compared only afterwards. Exactly
        // one is required: none would mean a misfit dropped silently, two that it was reported
        // twice. The collected text is printed on failure.
        EXPECT_EQ(Warnings(c.call, &text), 1) << c.name << ": " << text;
        EXPECT_EQ(State(), before) << c.name;
    }
}

// Coals and a log's halves are instances of a level's world: in a room without one, the bodies
// that make them leave everything as it is.
TEST_F(BodyChecks, NoCoalsOrHalvesWithoutAPhysicsWorld) {
    const std::vector<double> before = State();
    // The arguments name the tree and the log where SetUp put them, so it is the room that is put
    // to the test here. Only the crack-up call has its warnings counted; the burn-up call is
    // judged by State alone.
    WithoutPhysics([] {
        s::__lf_scr_wood_step_fire_burn_up(o::obj_tree.index, 1400, 800, 2, 1400, 800);
        std::string text;
        EXPECT_EQ(Warnings([] { s::__lf_scr_wood_step_fire_crack_up(o::obj_log.index, 1600, 500, 1600, 500, 0, 1); },
                           &text), 1) << text;
    });
    // Covers both calls at once: the tree and the log must still be there, and no coal or half may
    // have been added.
    EXPECT_EQ(State(), before);
}

}  // namespace
}  // namespace level_objects_test
