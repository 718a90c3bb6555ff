// The linear and potential-field planners in a running game: directions, single steps against
// walls, the path forms (which put the instance back) and the potential field's fan and dead ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "collision/collision_game.h"
#include "core/motion_planning.h"
#include "core/path.h"
#include "core/runner.h"
#include "harness/game_harness.h"
#include "paths/paths_test_support.h"

using paths_test::Call;

TEST(MotionSteps, PointDirection) {
    struct Case { float x1, y1, x2, y2, degrees; };
    const Case cases[] = {
        {0, 0, 1, 1, 315},     // down and right on screen
        {0, 0, 0, -5, 90},     // straight up
        {0, 0, 0, 5, 270},
        {3, 3, 3, 3, 0},       // no distance
        {0, 0, -1, 0, 180},
        {0, 0, 1, -1, 45},
        {0, 0, 2, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MP_PointDirection(c.x1, c.y1, c.x2, c.y2), c.degrees, 1e-4)
            << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
}

TEST(MotionSteps, PotentialSettingsStayAtLeastOne) {
    MotionPotential_SetSettings(0, 0, 0, false);
    const MotionPotentialSettings& s = MotionPotential_GetSettings();
    EXPECT_EQ(s.maxrot, 1);
    EXPECT_EQ(s.rotstep, 1);
    EXPECT_EQ(s.ahead, 1);
    EXPECT_FALSE(s.onspot);
    MotionPotential_SetSettings(45, NAN, 2.5f, true);
    EXPECT_EQ(s.maxrot, 45);
    EXPECT_EQ(s.rotstep, 1);
    EXPECT_EQ(s.ahead, 2.5f);
    MotionPotential_ResetSettings();
    EXPECT_EQ(s.maxrot, 30);
    EXPECT_EQ(s.rotstep, 10);
    EXPECT_EQ(s.ahead, 3);
    EXPECT_TRUE(s.onspot);
}

namespace {

// A 16 x 16 mover at (0, 100) and solid walls where the test puts them (object 1).
struct PlannerGame {
    GameHarness h{std::vector<CodeScriptEntry>{}};
    CInstance* mover = nullptr;
    explicit PlannerGame(std::vector<datafile::InstanceDesc> walls, datafile::SpriteDesc wall = collision_test::Sprite("spr_wall", 16, 16, false)) {
        using namespace collision_test;
        walls.insert(walls.begin(), At(0, 0, 100));
        datafile::GameDesc game = Game({Sprite("spr_mover", 16, 16, false), wall},
                                       {Object("mover", 0), Object("wall", 1, true), Object("ghost", 1)}, walls);
        game.paths.push_back(paths_test::Line("p_route", {}));
        h.BindEvents(game);
        EXPECT_TRUE(h.Start(game)) << h.Error();
        mover = Instances(0)[0];
        MotionPotential_ResetSettings();
    }
    ~PlannerGame() { h.Finish(); }
};

}  // namespace

TEST(MotionSteps, LinearStepsStopAtWalls) {
    {
        PlannerGame g({collision_test::At(1, 40, 100)});
        CInstance* m = g.mover;
        // One step of 10 towards (100, 100): not there yet.
        EXPECT_EQ(Call("mp_linear_step", m, {100, 100, 10, 0}), 0);
        EXPECT_EQ(m->x, 10);
        EXPECT_EQ(m->direction, 0);
        // The next step would overlap the wall at 40 from x = 25 on.
        m->SetPosition(20, 100);
        EXPECT_EQ(Call("mp_linear_step", m, {100, 100, 10, 0}), 0);
        EXPECT_EQ(m->x, 20);
        // A goal within one step that is blocked still answers 1, and nothing moves.
        EXPECT_EQ(Call("mp_linear_step", m, {30, 100, 15, 0}), 1);
        EXPECT_EQ(m->x, 20);
        // Standing on the goal.
        EXPECT_EQ(Call("mp_linear_step", m, {20, 100, 5, 0}), 1);
    }
    // A non-solid instance blocks only when every instance counts, or as the object form's target.
    PlannerGame g({collision_test::At(2, 40, 100)});
    CInstance* m = g.mover;
    struct Case { const char* name; const char* builtin; double last; float x; };
    const Case cases[] = {
        {"solid ones only", "mp_linear_step", 0, 30},
        {"every instance", "mp_linear_step", 1, 20},
        {"the ghost's object", "mp_linear_step_object", 2, 20},
        {"an object without instances", "mp_linear_step_object", 1, 30},
    };
    for (const Case& c : cases) {
        m->SetPosition(20, 100);
        EXPECT_EQ(Call(c.builtin, m, {100, 100, 10, c.last}), 0) << c.name;
        EXPECT_EQ(m->x, c.x) << c.name;
    }
}

TEST(MotionSteps, LinearPathsRecordTheStepsAndPutTheInstanceBack) {
    PlannerGame g({collision_test::At(1, 100, 100)});
    CInstance* m = g.mover;
    m->SetDirection(123);
    CPath* route = Path_Data(0);
    // Free way: the positions stepped through, then the goal.
    EXPECT_EQ(Call("mp_linear_path", m, {0, 30, 100, 10, 0}), 1);
    ASSERT_EQ(route->GetCount(), 4);
    EXPECT_EQ(route->GetPoint(0).x, 0);
    EXPECT_EQ(route->GetPoint(2).x, 20);
    EXPECT_EQ(route->GetPoint(3).x, 30);
    EXPECT_EQ(route->GetKind(), PATH_KIND_STRAIGHT);
    EXPECT_FALSE(route->GetClosed());
    EXPECT_EQ(m->x, 0);
    EXPECT_EQ(m->direction, 123);
    // Blocked: the steps up to the wall, and no goal.
    EXPECT_EQ(Call("mp_linear_path", m, {0, 200, 100, 20, 0}), 0);
    EXPECT_EQ(route->GetCount(), 5);   // 0, 20, 40, 60, 80
    EXPECT_EQ(route->GetPoint(4).x, 80);
    EXPECT_EQ(m->x, 0);
    // From the goal itself: the position and the goal.
    EXPECT_EQ(Call("mp_linear_path", m, {0, 0, 100, 10, 0}), 1);
    EXPECT_EQ(route->GetCount(), 2);
    // A step size that is not positive changes nothing.
    EXPECT_EQ(Call("mp_linear_path", m, {0, 50, 100, 0, 0}), 0);
    EXPECT_EQ(route->GetCount(), 2);
    // A missing path is reported (not fatal) and gives no result.
    g_Runner.noErrors = true;
    Error_ResetState();
    g.h.ExpectError("Trying to assign to a non-existing path.");
    EXPECT_TRUE(std::isnan(Call("mp_linear_path", m, {7, 50, 100, 10, 0})));
    EXPECT_NE(paths_test::TakeReport().find("Trying to assign to a non-existing path."), std::string::npos);
}

TEST(MotionSteps, PotentialStepsTurnAwayFromWalls) {
    // A thin wall across the line to the goal, 7 below the mover's top edge.
    PlannerGame g({collision_test::At(1, 40, 107)}, collision_test::Sprite("spr_thin", 16, 2, false));
    CInstance* m = g.mover;
    m->SetPosition(20, 100);
    // Steps of 20 looking one step ahead, turns of up to 90: the goal's direction and 10 and 20
    // degrees either way meet the wall; at 30 both sides are free and the clockwise one (down on
    // screen) is tried first.
    Call("mp_potential_settings", m, {90, 10, 1, 1});
    EXPECT_EQ(Call("mp_potential_step", m, {200, 100, 20, 0}), 0);
    EXPECT_NEAR(m->direction, 330, 1e-3);
    EXPECT_NEAR(m->x, 20 + 20 * std::cos(30 * M_PI / 180), 1e-3);
    EXPECT_NEAR(m->y, 110, 1e-3);
    // Open way: straight at the goal; the last step lands on it.
    Call("mp_potential_settings", m, {30, 10, 3, 1});
    m->SetPosition(10, 300);
    m->SetDirection(0);
    EXPECT_EQ(Call("mp_potential_step", m, {20, 300, 6, 0}), 0);
    EXPECT_NEAR(m->x, 16, 1e-4);
    EXPECT_EQ(Call("mp_potential_step", m, {20, 300, 6, 0}), 1);
    EXPECT_EQ(m->x, 20);
    // Facing away from the goal, only directions within 30 degrees of the current one are tried:
    // the first is the goal's direction less 150.
    m->SetPosition(10, 300);
    m->SetDirection(180);
    EXPECT_EQ(Call("mp_potential_step", m, {100, 300, 4, 0}), 0);
    EXPECT_NEAR(m->direction, 210, 1e-3);
    EXPECT_NEAR(m->x, 10 - 4 * std::cos(30 * M_PI / 180), 1e-3);
    EXPECT_NEAR(m->y, 302, 1e-3);
}

TEST(MotionSteps, PotentialPaths) {
    // Walls all around the mover's spot at (0, 500); open ground elsewhere.
    datafile::SpriteDesc big = collision_test::Sprite("spr_wall", 200, 200, false);
    PlannerGame g({collision_test::At(1, -100, 400)}, big);
    CInstance* m = g.mover;
    CPath* route = Path_Data(0);
    m->SetPosition(0, 100);
    EXPECT_EQ(Call("mp_potential_path", m, {0, 100, 100, 10, 2, 0}), 1);
    // Start, nine steps of 10, the goal.
    ASSERT_EQ(route->GetCount(), 11);
    EXPECT_EQ(route->GetPoint(9).x, 90);
    EXPECT_EQ(route->GetPoint(10).x, 100);
    EXPECT_EQ(m->x, 0);
    // A dead end: nothing is ever free, the instance turns on the spot, and the length stays the
    // same for 101 steps in a row.
    m->SetPosition(0, 500);
    m->SetDirection(45);
    EXPECT_EQ(Call("mp_potential_path", m, {0, 300, 500, 4, 4, 0}), 0);
    EXPECT_EQ(route->GetCount(), 102);
    EXPECT_EQ(m->x, 0);
    EXPECT_EQ(m->y, 500);
    EXPECT_EQ(m->direction, 45);
    // Boxed in, a single step turns on the spot by the largest turn, unless that is switched off.
    EXPECT_EQ(Call("mp_potential_step", m, {300, 500, 4, 0}), 0);
    EXPECT_NEAR(m->direction, 75, 1e-3);
    Call("mp_potential_settings", m, {30, 10, 3, 0});
    EXPECT_EQ(Call("mp_potential_step", m, {300, 500, 4, 0}), 0);
    EXPECT_NEAR(m->direction, 75, 1e-3);
    // A factor below 1 changes nothing.
    EXPECT_EQ(Call("mp_potential_path", m, {0, 300, 500, 4, 0.5, 0}), 0);
    EXPECT_EQ(route->GetCount(), 102);
}
