// The bodies of the tools and the shots on outside input: a call that names no player 0 to 3,
// carries no finite position or shot number, too few arguments or an object the body does not
// make is dropped with one "[RPC:Warn] " line and changes nothing.
#include <limits>

#include "tools_room.h"

namespace tools_test {
namespace {

// One table-driven test: it sets up a live target for each kind of call, sends the malformed calls
// one after another into that shared room, then checks that the targets, the terrain and the
// counters are as they were. No frames run between the calls and the final checks, so a difference
// found there comes from a call and not from a timer or physics step.
class BodyChecks : public ToolsRoom {};

TEST_F(BodyChecks, AMisfitIsDroppedWithOneWarning) {
    Copter(0, 400, 400);
    Value saw = Put(0, 5, 3, 400, 400);
    Value anchor = Put(0, 5, 0, 400, 544);
    Value ball = at(anchor)[v::kogel];
    Value bomb = b::instance_create_layer(1500, 648, "foreground", o::obj_tankbomb);
    // Player 0 and shot 1 match the leading arguments of the bomb cases whose fault lies in a
    // coordinate, so a missing target cannot be what stops those calls.
    at(bomb)[v::builder] = 0;
    at(bomb)[v::index] = 1;
    Value bullet = b::instance_create_layer(1600, 648, "foreground", o::obj_tankbullet);
    at(bullet)[v::builder] = 0;
    at(bullet)[v::index] = 1;
    // NaN compares false with every number, so a plain "below or above the range" test would let
    // it through; infinity needs its own case.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        int body;
        std::vector<Value> args;
    };
    const Case cases[] = {
        {"saw: no arguments", si::__lf_obj_saw_step_end_, {}},
        {"saw: player 4", si::__lf_obj_saw_step_end_, {4, 1500, 648}},
        {"saw: a text", si::__lf_obj_saw_step_end_, {"0", 1500, 648}},
        {"saw: NaN", si::__lf_obj_saw_step_end_, {0, nan, 648}},
        {"bomb: a fraction of a player", si::__lf_obj_tankbomb_step_, {0.5, 1, 1500, 648}},
        {"bomb: infinite y", si::__lf_obj_tankbomb_step_, {0, 1, 1500, inf}},
        {"bomb: no shot number", si::__lf_obj_tankbomb_step_, {0, Value(), 1500, 648}},
        {"bullet: no terrain argument", si::__lf_obj_tankbullet_collision_obj_destruct_parent_, {0, 1, 1500, 648}},
        {"bullet: player -1", si::__lf_obj_tankbullet_collision_obj_destruct_parent_, {-1, 1, 1500, 648, strip}},
        {"release: none", si::__lf_obj_kogel_alarm0_1, {}},
        {"release: player 9", si::__lf_obj_kogel_alarm0_1, {9}},
        {"carve: NaN", si::__lf_obj_kogel_step_3, {0, nan, 648}},
        {"carve: player -4", si::__lf_obj_kogel_step_3, {-4, 1500, 648}},
        {"leave: a text", si::__lf_obj_kogel_step_4, {"a"}},
        {"glitch: two arguments", si::__lf_obj_kogel_step_5, {0, 1}},
        {"collectible: a platform", si::__lf_obj_magicexplosion_alarm0_, {(double)o::obj_platform_2x1.index, 0}},
        {"collectible: player 4", si::__lf_obj_magicexplosion_alarm0_, {(double)o::obj_pigeon.index, 4}},
        {"collectible: no player", si::__lf_obj_magicexplosion_alarm0_, {(double)o::obj_love.index}},
    };
    Value explosion = Put(0, 5, 1, 3000, 300);
    // Starting from 1 rather than 0 makes both a further count and a reset to 0 visible at the
    // end.
    global[g::roundmagic][0] = 1;
    for (const Case& c : cases) {
        std::string text;
        int warnings = Warnings(
            [&] {
                // The number of arguments is itself under test, so each count needs its own call:
                // "release: player 9" passes one, "bullet: player -1" passes five through the
                // default. An empty Value() still counts as an argument. A case with six would
                // silently lose its last.
                switch (c.args.size()) {
                case 0: CallScriptIndex(c.body); break;
                case 1: CallScriptIndex(c.body, c.args[0]); break;
                case 2: CallScriptIndex(c.body, c.args[0], c.args[1]); break;
                case 3: CallScriptIndex(c.body, c.args[0], c.args[1], c.args[2]); break;
                case 4: CallScriptIndex(c.body, c.args[0], c.args[1], c.args[2], c.args[3]); break;
                default: CallScriptIndex(c.body, c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]); break;
                }
            },
            &text);
        EXPECT_EQ(warnings, 1) << c.what << ": " << text;
    }
    // Checked once after the loop, so a failure from here on does not tell which case caused it.
    for (const Value& id : {saw, anchor, ball, bomb, bullet, explosion}) EXPECT_TRUE(Exists(id));
    EXPECT_TRUE(Solid(1500, 648));
    EXPECT_EQ(at(ball)[v::alarm][0], Value(-1));
    EXPECT_EQ(Count(o::obj_pigeon) + Count(o::obj_love), 0);
    EXPECT_EQ(global[g::roundmagic][0], Value(1));
}

}  // namespace
}  // namespace tools_test
