// Destructible terrain's grid on the packed game: set-up, density editing, the marching-squares
// case table, the fixtures bound from it and round holes, down to a box falling through one.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

#include "terrain_fixture.h"

namespace terrain_test {
namespace {

using Grid = TerrainTest;

TEST_F(Grid, SetUpLaysOutCellsPointsAndOneSquarePerCell) {
    struct Case {
        int w, h;
        double x, y;
        int width, height;
        double snappedX, snappedY;
    };
    const Case cases[] = {
        {100, 50, 50, 30, 5, 3, 48, 24},
        {48, 48, -30, 10, 2, 2, -24, 0},
        {49, 24, 47.9, 0, 3, 1, 24, 0},
    };
    for (const Case& c : cases) {
        Value t = Terrain(c.x, c.y, SolidSprite(c.w, c.h), false);
        SCOPED_TRACE(c.w);
        EXPECT_EQ(Var(t, v::width), Value(c.width));
        EXPECT_EQ(Var(t, v::height), Value(c.height));
        EXPECT_EQ(Var(t, v::x), Value(c.snappedX));
        EXPECT_EQ(Var(t, v::y), Value(c.snappedY));
        for (VarId var : {v::triangles, v::wireframe, v::sculpted, v::dirty_regions}) EXPECT_EQ(Var(t, var), Value(0));
        EXPECT_EQ(Var(t, v::surface), Value(-4));
        EXPECT_EQ(Var(t, v::tempsprite), Value(-4));
        int count = 0;
        for (int i = 0; i <= c.width; ++i)
            for (int j = 0; j <= c.height; ++j) {
                EXPECT_EQ(Value(at(t)[v::grid_index][i][j]), Value(count++));
                EXPECT_EQ(Density(t, i, j), Value(0));
                EXPECT_EQ(Point(t, v::polygons, i, j), Value(0));
            }
        for (int i = 0; i < c.width; ++i)
            for (int j = 0; j < c.height; ++j) {
                Value g = at(t)[v::grid_index][i][j];
                EXPECT_GE(Value(at(t)[v::bindfix][g]).Real(), 0);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(Value(at(t)[v::trianglefix][g][k]), Value(-4));
                    EXPECT_EQ(Value(at(t)[v::trianglebindfix][g][k]), Value(-4));
                }
            }
        EXPECT_EQ(Fixtures(t).size(), (size_t)(c.width * c.height));
    }
    // 100 x 50: 24 points, point (2, 1) is 9, the last cell (4, 2) is 18; cell (2, 1)'s square.
    Value t = Terrain(0, 0, SolidSprite(100, 50), false);
    EXPECT_EQ(Value(at(t)[v::grid_index][2][1]), Value(9));
    EXPECT_EQ(Value(at(t)[v::grid_index][4][2]), Value(18));
    EXPECT_EQ(Value(at(t)[v::grid_index][5][3]), Value(23));
    EXPECT_EQ(Outline(t, Value(at(t)[v::bindfix][9])),
              (std::vector<std::pair<int, int>>{{48, 24}, {48, 47}, {71, 24}, {71, 47}}));
    // Set up again over a smaller sprite: entries past the new grid keep their values.
    at(t)[v::density][20] = 0.7;
    TSL_WITH(t) { s::destruct_init(SolidSprite(48, 48), 24, -1); }
    EXPECT_EQ(Var(t, v::width), Value(2));
    EXPECT_EQ(Value(at(t)[v::density][20]), Value(0.7));
    EXPECT_EQ(Value(at(t)[v::density][8]), Value(0));
}

TEST_F(Grid, DensityEditing) {
    // The mask covers the left half: columns 0 to 2 of a 6 x 3 grid lie on it.
    int half = MakeSprite(144, 72, [](int x, int) { return x < 60 ? kOpaque | 0xffffffu : 0u; });
    Value t = Terrain(0, 0, half);
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 3; ++j)
            EXPECT_EQ(Density(t, i, j), Value(i <= 2 && j < 3 ? 1 : 0)) << i << "," << j;
    EXPECT_EQ(Var(t, v::dirty_regions), Value(1));   // one whole-grid rebuild
    EXPECT_EQ(Fixtures(t).size(), (size_t)ExpectedFixtures(t));

    struct Case {
        int i, j;
        double value, stored;
        int x1, y1, x2, y2;   // the cells rebuilt; x1 < 0 when nothing is
    };
    const Case cases[] = {
        {1, 1, 2, 1, 0, 0, 2, 2},
        {4, 2, -0.5, 0, 3, 1, 5, 3},
        {0, 0, 0.3, 0.3, 0, 0, 1, 1},
        {6, 3, 1, 1, 5, 2, 6, 3},
        {-1, 0, 1, 0, -1, 0, 0, 0},
        {7, 0, 1, 0, -1, 0, 0, 0},
        {0, -1, 1, 0, -1, 0, 0, 0},
        {0, 4, 1, 0, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.i) + "," + std::to_string(c.j));
        Value before = Var(t, v::dirty_regions);
        s::destruct_density_set(t, c.i, c.j, c.value);
        if (c.x1 < 0) {
            EXPECT_EQ(Var(t, v::dirty_regions), before);
            continue;
        }
        EXPECT_EQ(Density(t, c.i, c.j), Value(c.stored));
        ASSERT_EQ(Var(t, v::dirty_regions), before + 1);
        Value n = before;
        EXPECT_EQ((std::vector<Value>{at(t)[v::dirty_x1][n], at(t)[v::dirty_y1][n], at(t)[v::dirty_x2][n],
                                      at(t)[v::dirty_y2][n]}),
                  (std::vector<Value>{c.x1, c.y1, c.x2, c.y2}));
        EXPECT_EQ(Fixtures(t).size(), (size_t)ExpectedFixtures(t));
    }
    // A region call stores its density only under the mask, and rebuilds the whole grid.
    s::destruct_set_density_region(t, 0, 0, 1, 1, 0.3);
    EXPECT_EQ(Density(t, 1, 1), Value(0.3));
    EXPECT_EQ(Value(at(t)[v::dirty_x2][Var(t, v::dirty_regions) - 1]), Value(6));
    s::destruct_set_density_region(t, 4, 0, 5, 1, 1);
    EXPECT_EQ(Density(t, 4, 0), Value(0));
}

TEST_F(Grid, EdgeFraction) {
    struct Case { double a, b, f; };
    const Case cases[] = {{1, 0, 0.5}, {0, 1, 0.5}, {0.5, 0.500005, 0.5}, {1, 0.5, 1}, {0.5, 1, 0}, {0.8, 0.2, 0.5},
                          {0.6, 0, 1.0 / 6}};
    for (const Case& c : cases) EXPECT_NEAR(s::__interpolate(c.a, c.b).Real(), c.f, 1e-9) << c.a << " " << c.b;
    EXPECT_EQ(s::__linear_interpolate(2, 6, 0.25), Value(3));
}

TEST_F(Grid, CaseTable) {
    Value t = Terrain(0, 0, SolidSprite(240, 120), false);   // 10 x 5 cells, all empty
    // Corners TL, TR, BL, BR at 1 or 0 for each case: triangle counts, all clockwise-reversible
    // (negative area on screen), covering the solid part of the cell.
    const int counts[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 0};
    const double areas[16] = {0, 0.125, 0.125, 0.5, 0.125, 0.25, 0.5, 0.875, 0.125, 0.5, 0.25, 0.875, 0.5, 0.875, 0.875, 0};
    for (int kase = 0; kase < 16; ++kase) {
        SCOPED_TRACE(kase);
        SetDensity(t, 2, 3, kase & 8 ? 1 : 0);
        SetDensity(t, 3, 3, kase & 4 ? 1 : 0);
        SetDensity(t, 3, 4, kase & 2 ? 1 : 0);
        SetDensity(t, 2, 4, kase & 1 ? 1 : 0);
        s::destruct_update_region(t, 2, 3, 3, 4);
        ASSERT_EQ(Point(t, v::polygons, 2, 3), Value(counts[kase]));
        double area = 0;
        for (int k = 0; k < counts[kase]; ++k) {
            std::vector<double> p = Triangle(t, 2, 3, k);
            double signedArea = 0.5 * ((p[2] - p[0]) * (p[5] - p[1]) - (p[3] - p[1]) * (p[4] - p[0]));
            EXPECT_LT(signedArea, 0) << "triangle " << k;
            area -= signedArea;
        }
        EXPECT_NEAR(area / (24 * 24), areas[kase], 1e-9);
        EXPECT_EQ(Var(t, v::triangles), Value(counts[kase]));
    }
    struct Exact {
        double tl, tr, bl, br;
        int k;
        std::vector<double> points;
    };
    const Exact exact[] = {
        {1, 0, 0, 0, 0, {48, 84, 60, 72, 48, 72}},   // case 8, edge points at the midpoints
        {1, 0.5, 0.5, 0.5, 0, {48, 96, 72, 72, 48, 72}},   // edge points on the empty corners
        {0.5, 1, 1, 1, 0, {48, 72, 48, 72, 72, 96}},   // zero area, still stored
    };
    for (const Exact& e : exact) {
        SetDensity(t, 2, 3, e.tl);
        SetDensity(t, 3, 3, e.tr);
        SetDensity(t, 2, 4, e.bl);
        SetDensity(t, 3, 4, e.br);
        s::destruct_update_region(t, 2, 3, 3, 4);
        EXPECT_EQ(Triangle(t, 2, 3, e.k), e.points);
    }
    EXPECT_EQ(Point(t, v::polygons, 2, 3), Value(3));
    // Every corner at 0.5 is empty here, 0.51 whole: neither stores a triangle.
    for (double d : {0.5, 0.51}) {
        for (auto [i, j] : {std::pair{2, 3}, {3, 3}, {2, 4}, {3, 4}}) SetDensity(t, i, j, d);
        s::destruct_update_region(t, 2, 3, 3, 4);
        EXPECT_EQ(Point(t, v::polygons, 2, 3), Value(0)) << d;
    }
}

TEST_F(Grid, RegionBoundsAndTheDirtyList) {
    Value t = Terrain(0, 0, SolidSprite(240, 120));   // 10 x 5
    at(t)[v::dirty_regions] = 0;
    const size_t fixtures = Fixtures(t).size();
    struct Case {
        double x1, y1, x2, y2;
        std::vector<double> recorded;
        int removed;   // square fixtures of whole cells taken away; -1: all that were left
    };
    const Case cases[] = {
        {0, 2, -1, 5, {0, 2, -1, 5}, 0},
        {2.5, 0, 3.5, 1, {2, 0, 4, 1}, 2},
        {-3, -3, 1000, 1000, {0, 0, 10, 5}, -1},
    };
    for (const Case& c : cases) {
        Value n = Var(t, v::dirty_regions);
        s::destruct_update_region(t, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Var(t, v::dirty_regions), n + 1);
        EXPECT_EQ((std::vector<double>{Value(at(t)[v::dirty_x1][n]).Real(), Value(at(t)[v::dirty_y1][n]).Real(),
                                       Value(at(t)[v::dirty_x2][n]).Real(), Value(at(t)[v::dirty_y2][n]).Real()}),
                  c.recorded);
        if (c.removed >= 0) {
            EXPECT_EQ(fixtures - Fixtures(t).size(), (size_t)c.removed) << c.x1;
        }
    }
    EXPECT_EQ(Var(t, v::dirty_regions), Value(3));
    EXPECT_EQ(Fixtures(t).size(), 0u);
    // The fixtures come back only through the fixture rebuild of the same rectangle.
    s::destruct_update_fixtures_region(t, 0, 0, 10, 5);
    EXPECT_EQ(Fixtures(t).size(), (size_t)ExpectedFixtures(t));
}

// A 2 x 2 grid with density 1 only at its centre: one triangle a cell, each bound reversed.
TEST_F(Grid, HandComputedTriangles) {
    Value t = Terrain(0, 0, SolidSprite(48, 48), false);
    SetDensity(t, 1, 1, 1);
    s::destruct_update_region(t, 0, 0, 2, 2);
    s::destruct_update_fixtures_region(t, 0, 0, 2, 2);
    struct Cell { int i, j; std::vector<double> points; };
    const Cell cells[] = {
        {0, 0, {24, 12, 12, 24, 24, 24}},
        {1, 0, {36, 24, 24, 12, 24, 24}},
        {0, 1, {12, 24, 24, 36, 24, 24}},
        {1, 1, {24, 36, 36, 24, 24, 24}},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::to_string(c.i) + "," + std::to_string(c.j));
        ASSERT_EQ(Point(t, v::polygons, c.i, c.j), Value(1));
        EXPECT_EQ(Triangle(t, c.i, c.j, 0), c.points);
        Value g = at(t)[v::grid_index][c.i][c.j];
        EXPECT_EQ(Value(at(t)[v::bindfix][g]), Value(-4));
        // The physics layer takes clockwise outlines only: a bound id says the order was reversed.
        Value bound = at(t)[v::trianglebindfix][g][0];
        ASSERT_GE(bound.Real(), 0);
        std::vector<std::pair<int, int>> expected;
        for (int p = 0; p < 3; ++p) expected.push_back({(int)c.points[2 * p], (int)c.points[2 * p + 1]});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Outline(t, bound), expected);
    }
    EXPECT_EQ(Fixtures(t).size(), 4u);
    EXPECT_EQ(Var(t, v::triangles), Value(4));
}

TEST_F(Grid, FixturesOfCells) {
    Value t = Terrain(0, 0, SolidSprite(240, 120));
    // Cell (2, 3) loses its square and gets it back, (48, 72) to (71, 95); cell (3, 3)'s starts at 72.
    s::destruct_update_region(t, 2, 3, 4, 4);
    EXPECT_EQ(Value(at(t)[v::bindfix][at(t)[v::grid_index][2][3]]), Value(-4));
    s::destruct_update_fixtures_region(t, 2, 3, 4, 4);
    EXPECT_EQ(Outline(t, at(t)[v::bindfix][at(t)[v::grid_index][2][3]]),
              (std::vector<std::pair<int, int>>{{48, 72}, {48, 95}, {71, 72}, {71, 95}}));
    EXPECT_EQ(Outline(t, at(t)[v::bindfix][at(t)[v::grid_index][3][3]])[0], (std::pair<int, int>{72, 72}));
    // A whole cell that holds its square gets nothing new; an empty rectangle binds nothing.
    const size_t before = Fixtures(t).size();
    s::destruct_update_fixtures_region(t, 0, 0, 9, 4);
    s::destruct_update_fixtures_region(t, 3, 0, 3, 5);
    EXPECT_EQ(Fixtures(t).size(), before);
    // Four corners at exactly 0.5: no triangles, but a square.
    for (auto [i, j] : {std::pair{5, 1}, {6, 1}, {5, 2}, {6, 2}}) SetDensity(t, i, j, 0.5);
    s::destruct_update_region(t, 5, 1, 6, 2);
    s::destruct_update_fixtures_region(t, 5, 1, 6, 2);
    EXPECT_EQ(Point(t, v::polygons, 5, 1), Value(0));
    EXPECT_GE(Value(at(t)[v::bindfix][at(t)[v::grid_index][5][1]]).Real(), 0);
    // Clearing past the grid clears exactly the grid; densities stay.
    s::destruct_clear_region(t, -5, -5, 20, 15);
    EXPECT_EQ(Fixtures(t).size(), 0u);
    EXPECT_EQ(Var(t, v::triangles), Value(0));
    EXPECT_EQ(Density(t, 0, 0), Value(1));
}

TEST_F(Grid, HoleFallOff) {
    Value t = Terrain(0, 0, SolidSprite(480, 360));   // 20 x 15, solid but for the last column and row
    s::destruct_make_hole(t, 240, 168, 48, 1);        // on grid point (10, 7)
    struct Case { int i, j; double density; };
    const Case cases[] = {{10, 7, 0}, {11, 7, 0}, {9, 7, 0}, {11, 8, 0.0476}, {12, 7, 0.4815}, {12, 8, 0.6563},
                          {12, 9, 1}, {8, 5, 1}, {13, 7, 1}};
    for (const Case& c : cases) EXPECT_NEAR(Density(t, c.i, c.j).Real(), c.density, 1e-4) << c.i << "," << c.j;
    // The rectangle reaches four cells each way; carving again changes no density.
    Value n = Var(t, v::dirty_regions) - 1;
    EXPECT_EQ((std::vector<Value>{at(t)[v::dirty_x1][n], at(t)[v::dirty_y1][n], at(t)[v::dirty_x2][n],
                                  at(t)[v::dirty_y2][n]}),
              (std::vector<Value>{6, 3, 14, 11}));
    std::vector<double> first;
    for (int g = 0; g < 21 * 16; ++g) first.push_back(Value(at(t)[v::density][g]).Real());
    s::destruct_make_hole(t, 240, 168, 48, 1);
    for (int g = 0; g < 21 * 16; ++g) EXPECT_EQ(Value(at(t)[v::density][g]).Real(), first[(size_t)g]);
    EXPECT_EQ(Fixtures(t).size(), (size_t)ExpectedFixtures(t));

    // Radius 0 still cuts: corners within 16.2 px stop being solid.
    s::destruct_make_hole(t, 72 + 12, 72, 0, 1);
    EXPECT_FALSE(Density(t, 3, 3));
    EXPECT_FALSE(Density(t, 4, 3));
    EXPECT_EQ(Density(t, 2, 3), Value(1));
    // Filling never lowers a density, and brings a hole's centre back.
    s::destruct_make_hole(t, 240, 168, 48, 0);
    EXPECT_EQ(Density(t, 10, 7), Value(1));
    EXPECT_EQ(Density(t, 12, 9), Value(1));
    // A centre left of the grid clamps to column 0; one past the right edge reaches the last column.
    s::destruct_make_hole(t, -1, 100, 24, 1);
    EXPECT_EQ(Value(at(t)[v::dirty_x1][Var(t, v::dirty_regions) - 1]), Value(0));
    s::destruct_make_hole(t, 470, 100, 24, 1);
    EXPECT_EQ(Value(at(t)[v::dirty_x2][Var(t, v::dirty_regions) - 1]), Value(20));
    EXPECT_EQ(Fixtures(t).size(), (size_t)ExpectedFixtures(t));
}

// A hole rebuilds the cells its square reaches as if each were made anew: the same triangles and
// the same fixtures, whether a cell kept the fixtures of a shape the hole left or had them bound
// again. The twin has the square cleared before each hole, so that every cell of it is made from
// nothing.
TEST_F(Grid, AHoleRebuildsItsSquareAsFromNothing) {
    // What each fixture of the body is, sorted (the physics world's order aside): its outline and
    // every setting the walk gives it.
    using Fixture = std::tuple<std::vector<std::pair<int, int>>, float, float, float, bool, int, int, int, int>;
    auto fixtures = [](const Value& t) {
        std::vector<Fixture> out;
        const float scale = Run_Room->physicsWorld->scale;
        for (b2Fixture* f : Fixtures(t)) {
            const auto* shape = static_cast<const b2PolygonShape*>(f->GetShape());
            std::vector<std::pair<int, int>> points;
            for (int k = 0; k < shape->m_count; ++k)
                points.push_back({(int)std::lround(shape->m_vertices[k].x / scale),
                                  (int)std::lround(shape->m_vertices[k].y / scale)});
            std::sort(points.begin(), points.end());
            const b2Filter& filter = f->GetFilterData();
            out.emplace_back(points, f->GetDensity(), f->GetFriction(), f->GetRestitution(), f->IsSensor(),
                             filter.categoryBits, filter.maskBits, filter.groupIndex, (int)f->GetBody()->GetType());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    auto triangles = [&](const Value& t) {
        std::vector<std::vector<double>> out;
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 15; ++j)
                for (int k = 0; k < Point(t, v::polygons, i, j).Int(); ++k) out.push_back(Triangle(t, i, j, k));
        return out;
    };
    // Every stored fixture id of the grid, by cell: the square's, then each triangle's.
    auto ids = [](const Value& t) {
        std::vector<double> out;
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 15; ++j) {
                Value g = at(t)[v::grid_index][i][j];
                out.push_back(Value(at(t)[v::bindfix][g]).Real());
                for (int k = 0; k < 3; ++k) out.push_back(Value(at(t)[v::trianglebindfix][g][k]).Real());
            }
        return out;
    };
    Value t = Terrain(0, 0, SolidSprite(480, 360));   // 20 x 15 cells of 24
    Value twin = Terrain(0, 480, SolidSprite(480, 360));
    // A saw's path: a cut, the same cut again, steps along it and one into fresh ground.
    const double path[][2] = {{240, 168}, {240, 168}, {246, 168}, {252, 171}, {300, 171}, {100, 60}};
    for (size_t step = 0; step < std::size(path); ++step) {
        const auto [x, y] = path[step];
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        // The square of a radius-48 hole: three cells of reach and one more each way.
        const int cx = (int)std::floor(x / 24), cy = (int)std::floor(y / 24);
        s::destruct_clear_region(twin, std::max(0, cx - 4), std::max(0, cy - 4), std::min(20, cx + 4),
                                 std::min(15, cy + 4));
        s::destruct_make_hole(twin, x, y + 480, 48, 1);
        const std::vector<double> before = ids(t);
        s::destruct_make_hole(t, x, y, 48, 1);
        if (step == 1) {
            EXPECT_EQ(ids(t), before) << "the same cut again keeps every fixture";
        }
        EXPECT_EQ(triangles(t), triangles(twin));
        EXPECT_EQ(Var(t, v::triangles), Var(twin, v::triangles));
        EXPECT_EQ(fixtures(t), fixtures(twin));
        EXPECT_EQ(Fixtures(t).size(), (size_t)ExpectedFixtures(t));
    }
}

// A box resting on a strip of terrain falls through a hole carved under it.
TEST_F(Grid, BoxFallsThroughAHole) {
    Value strip = Terrain(0, 480, SolidSprite(480, 48));
    CInstance* boxInst = Command_CreateInstance(240, 460, o::obj_dynamic_parent.index);
    Value box = boxInst->id;
    TSL_WITH(box) {
        Value fix = b::physics_fixture_create();
        b::physics_fixture_set_polygon_shape(fix);
        for (auto [px, py] : {std::pair{-12, -12}, {12, -12}, {12, 12}, {-12, 12}}) b::physics_fixture_add_point(fix, px, py);
        b::physics_fixture_set_density(fix, 1);
        b::physics_fixture_bind(fix, box);
        b::physics_fixture_delete(fix);
    }
    game.Step(45);
    const double resting = Var(box, v::y).Real();
    EXPECT_NEAR(resting, 480 - 12, 3) << "the box rests on the strip";
    s::destruct_make_hole(strip, 240, 504, 96, 1);
    EXPECT_EQ(Fixtures(strip).size(), (size_t)ExpectedFixtures(strip));
    // The hole's cells: one fixture per stored triangle plus one per whole cell.
    game.Step(45);
    EXPECT_GT(Var(box, v::y).Real(), 560) << "the box fell through";
}

}  // namespace
}  // namespace terrain_test
