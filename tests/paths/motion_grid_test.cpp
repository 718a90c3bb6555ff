// Motion-planning grids: the table, cells and rectangles, routes worked out by hand, diagonal steps
// that may not cut corners, unreachable goals, the copy into a ds_grid, and instances marked by
// box or by shape in a running game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collision/collision_game.h"
#include "core/motion_planning.h"
#include "core/path.h"
#include "core/runner.h"
#include "data/data.h"
#include "data/ds_grid.h"
#include "harness/game_harness.h"
#include "paths/paths_test_support.h"

namespace {

struct Pt { float x, y; };

std::vector<Pt> PointsOf(const CPath& p) {
    std::vector<Pt> out;
    for (int i = 0; i < p.GetCount(); ++i) out.push_back({p.GetPoint(i).x, p.GetPoint(i).y});
    return out;
}

void ExpectPoints(const CPath& p, const std::vector<Pt>& expected, const char* what) {
    std::vector<Pt> got = PointsOf(p);
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].x, expected[i].x) << what << " point " << i;
        EXPECT_EQ(got[i].y, expected[i].y) << what << " point " << i;
        EXPECT_EQ(p.GetPoint((int)i).speed, 100) << what << " point " << i;
    }
}

// Every cell's value, column by column.
std::vector<int> Cells(int grid) {
    std::vector<int> out;
    const CGrid* g = MP_GridGet(grid);
    for (int i = 0; i < g->cellCount; ++i) out.push_back(g->cells[i]);
    return out;
}

struct Grids {
    ~Grids() { MP_GridFreeAll(); }
};

}  // namespace

TEST(MotionGrid, TableCellsAndRectangles) {
    Grids cleanup;
    int a = MP_GridCreate(0, 0, 4, 3, 10, 10);
    int b = MP_GridCreate(0, 0, 1, 1, 10, 10);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(MP_GridCount(), 2);
    MP_GridDestroy(0);
    EXPECT_EQ(MP_GridCreate(0, 0, 2, 2, 10, 10), 0);   // the destroyed slot is taken again
    EXPECT_EQ(MP_GridCreate(0, 0, -1, 2, 10, 10), -1);
    MP_GridDestroy(0);
    int g = MP_GridCreate(0, 0, 4, 3, 10, 10);
    ASSERT_EQ(g, 0);
    MP_GridAddCell(g, 3, 2);
    MP_GridAddCell(g, 4, 0);   // outside: nothing
    struct Case { int column, row, value; };
    for (Case c : {Case{3, 2, -1}, Case{0, 0, 0}, Case{4, 0, -1}, Case{0, -1, -1}, Case{2, 3, -1}})
        EXPECT_EQ(MP_GridGetCell(g, c.column, c.row), c.value) << c.column << "," << c.row;
    EXPECT_EQ(MP_GridGetCell(9, 0, 0), -1);
    MP_GridClearCell(g, 3, 2);
    EXPECT_EQ(MP_GridGetCell(g, 3, 2), 0);
    // A rectangle whose right edge lies just left of the grid still marks column 0: the division
    // truncates towards zero.
    MP_GridAddRectangle(g, -5, 0, -1, 0);
    EXPECT_EQ(Cells(g), (std::vector<int>{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Corners in any order, clamped to the grid.
    MP_GridAddRectangle(g, 100, 25, 15, 12);
    EXPECT_EQ(Cells(g), (std::vector<int>{-1, 0, 0, 0, -1, -1, 0, -1, -1, 0, -1, -1}));
    MP_GridClearRectangle(g, 25, 25, 39, 29);
    EXPECT_EQ(Cells(g), (std::vector<int>{-1, 0, 0, 0, -1, -1, 0, -1, 0, 0, -1, 0}));
    MP_GridClearAll(g);
    EXPECT_EQ(Cells(g), std::vector<int>(12, 0));
    // A grid of empty cells takes no rectangle (and divides by nothing).
    int flat = MP_GridCreate(0, 0, 3, 3, 0, 10);
    MP_GridAddRectangle(flat, 0, 0, 50, 50);
    EXPECT_EQ(Cells(flat), std::vector<int>(9, 0));
}

TEST(MotionGrid, RouteAroundAWall) {
    Grids cleanup;
    // 4 x 3 cells of 16 at (100, 50); column 1 is forbidden in rows 0 and 1.
    int g = MP_GridCreate(100, 50, 4, 3, 16, 16);
    MP_GridAddRectangle(g, 116, 50, 131, 81);
    CPath path;
    ASSERT_TRUE(MP_GridPath(g, &path, 108, 58, 140, 58, false));
    // Down, across and up through the centres of the cells passed.
    ExpectPoints(path, {{108, 58}, {108, 74}, {108, 90}, {124, 90}, {140, 90}, {140, 74}, {140, 58}}, "around");
    EXPECT_EQ(path.GetKind(), PATH_KIND_STRAIGHT);
    EXPECT_FALSE(path.GetClosed());
    // The wave is gone again.
    EXPECT_EQ(Cells(g), (std::vector<int>{0, 0, 0, -1, -1, 0, 0, 0, 0, 0, 0, 0}));
    // Start and goal in one cell: the start point and the goal point.
    ASSERT_TRUE(MP_GridPath(g, &path, 101, 51, 110, 60, true));
    ExpectPoints(path, {{101, 51}, {110, 60}}, "same cell");
}

TEST(MotionGrid, DiagonalStepsNeverCutACorner) {
    Grids cleanup;
    int g = MP_GridCreate(0, 0, 2, 2, 10, 10);
    CPath path;
    ASSERT_TRUE(MP_GridPath(g, &path, 5, 5, 15, 15, true));
    ExpectPoints(path, {{5, 5}, {15, 15}}, "open diagonal");
    // With the cell to the right forbidden the wave may not pass its corner.
    MP_GridAddCell(g, 1, 0);
    ASSERT_TRUE(MP_GridPath(g, &path, 5, 5, 15, 15, true));
    ExpectPoints(path, {{5, 5}, {5, 15}, {15, 15}}, "past a forbidden corner");
    ASSERT_TRUE(MP_GridPath(g, &path, 5, 5, 15, 15, false));
    ExpectPoints(path, {{5, 5}, {5, 15}, {15, 15}}, "no diagonals");
}

TEST(MotionGrid, FailuresLeaveThePathAsItWas) {
    Grids cleanup;
    // The goal is free but walled off.
    int g = MP_GridCreate(0, 0, 3, 1, 10, 10);
    MP_GridAddCell(g, 1, 0);
    CPath path;
    path.AddPoint(1, 2, 3);
    struct Case { const char* name; int grid, xs, ys, xg, yg; };
    const Case cases[] = {
        {"unreachable goal", g, 5, 5, 25, 5},
        {"start outside", g, -1, 5, 25, 5},
        {"goal past the right edge", g, 5, 5, 30, 5},
        {"goal in a forbidden cell", g, 5, 5, 15, 5},
        {"missing grid", 7, 5, 5, 25, 5},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(MP_GridPath(c.grid, &path, c.xs, c.ys, c.xg, c.yg, true)) << c.name;
        EXPECT_EQ(path.GetCount(), 1) << c.name;
        EXPECT_EQ(Cells(g), (std::vector<int>{0, -1, 0})) << c.name;
    }
    EXPECT_FALSE(MP_GridPath(g, nullptr, 5, 5, 5, 5, true));
}

TEST(MotionGrid, WideWavesGrowTheQueue) {
    Grids cleanup;
    // From the middle of 2501 x 2501 cells the wave's front passes the queue's first 4,096 entries.
    int g = MP_GridCreate(0, 0, 2501, 2501, 1, 1);
    CPath path;
    ASSERT_TRUE(MP_GridPath(g, &path, 1250, 1250, 0, 0, false));
    // 2,500 steps: the start, the 2,499 cells between (centres at whole cells) and the goal.
    EXPECT_EQ(path.GetCount(), 2501);
    EXPECT_FLOAT_EQ(path.GetLength(), 2500);
    // Diagonal steps along the diagonal itself.
    ASSERT_TRUE(MP_GridPath(g, &path, 1250, 1250, 0, 0, true));
    EXPECT_EQ(path.GetCount(), 1251);
}

TEST(MotionGrid, CopyIntoADsGrid) {
    Grids cleanup;
    g_Runner.noErrors = true;
    Error_ResetState();
    int g = MP_GridCreate(0, 0, 2, 3, 10, 10);
    MP_GridAddCell(g, 1, 2);
    int fits = DsGrid_Create(2, 3), other = DsGrid_Create(3, 2);
    MP_GridToDsGrid(g, fits);
    EXPECT_EQ(paths_test::TakeReport(), "");
    CDS_Grid* d = DsGrid_Get(fits);
    EXPECT_EQ(d->Cell(1, 2)->real, -1);
    EXPECT_EQ(d->Cell(0, 2)->real, 0);
    MP_GridToDsGrid(g, other);
    EXPECT_NE(paths_test::TakeReport().find("Error, grid sizes do not match (mp_grid_to_ds_grid) "), std::string::npos);
    MP_GridToDsGrid(5, fits);
    EXPECT_NE(paths_test::TakeReport().find("Invalid source or destination grid"), std::string::npos);
    Ds_FreeAll();
}

namespace {
int g_grid = -1;
void MarkCells(CInstance* self, CInstance*) {
    g_grid = (int)paths_test::Call("mp_grid_create", self, {0, 0, 6, 2, 10, 10});
    // Not precise: the box's cells by its box, the precise sprite's by its shape all the same.
    paths_test::Call("mp_grid_add_instances", self, {(double)g_grid, 1, 0});
    paths_test::Call("mp_grid_add_instances", self, {(double)g_grid, 2, 0});
}
}  // namespace

TEST(MotionGrid, InstancesMarkTheirBoxesOrShapes) {
    using namespace collision_test;
    GameHarness h({{"tsl_Object_marker_Create_0", nullptr, MarkCells}});
    // A 20 x 10 box at (0, 0) covers cells 0-1 of row 0 (its right edge, 19, in column 1); the
    // shape at (30, 0) is solid in its left half only, so of its box's cells only column 3 is met.
    std::vector<std::string> half(10, "##########..........");
    datafile::GameDesc game = Game({Sprite("spr_box", 20, 10, false), Sprite("spr_half", 20, 10, true, half)},
                                   {Object("marker", -1), Object("box", 0), Object("half", 1)},
                                   {At(1, 0, 0), At(2, 30, 0), At(0, 0, 0)});
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    ASSERT_GE(g_grid, 0);
    // Column-major, two rows a column.
    EXPECT_EQ(Cells(g_grid), (std::vector<int>{-1, 0, -1, 0, 0, 0, -1, 0, 0, 0, 0, 0}));
    h.Finish();
    MP_GridFreeAll();
}
