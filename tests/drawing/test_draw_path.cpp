// draw_path and mp_grid_draw on the recording device: the path's line strip (one vertex per four
// units of length) moved to start at the given point or left at its own coordinates, and the
// grid's cells as filled rectangles in red and green.
#include <gtest/gtest.h>

#include "core/motion_planning.h"
#include "core/path.h"
#include "drawing/drawing_test_support.h"

TEST(DrawPath, LineStripAlongThePath) {
    DrawingDisplay display;
    Path_FreeAll();
    int open = Path_Add();
    CPath* p = Path_Data(open);
    p->SetClosed(false);
    p->AddPoint(0, 0, 100);
    p->AddPoint(40, 0, 100);
    Draw_SetColour(0x00ff00);
    struct Case { const char* name; double x, y, absolute; float firstX, firstY; };
    const Case cases[] = {
        {"moved to start at (100, 50)", 100, 50, 0, 100, 50},
        {"at its own coordinates", 100, 50, 1, 0, 0},
    };
    for (const Case& c : cases) {
        display.Clear();
        Errors errors;
        Call("draw_path", {open, c.x, c.y, c.absolute}, &errors);
        EXPECT_TRUE(errors.None()) << c.name;
        std::vector<RecordedDraw> draws = display.Draws();
        ASSERT_EQ(draws.size(), 1u) << c.name;
        EXPECT_EQ(draws[0].topology, PRIMITIVE_LINESTRIP) << c.name;
        // Length 40: ten vertices at t = 0, 0.1, ... 0.9 (an open path stops short of its end).
        std::vector<VertexColour> v = display.Vertices<VertexColour>();
        ASSERT_EQ(v.size(), 10u) << c.name;
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_NEAR(v[i].x, c.firstX + 4.0f * (float)i, 1e-4) << c.name << " vertex " << i;
            EXPECT_EQ(v[i].y, c.firstY) << c.name << " vertex " << i;
            EXPECT_EQ(v[i].z, Graphics_GetDepth()) << c.name;
            EXPECT_EQ(v[i].colour, 0xff00ff00u) << c.name;
        }
    }
    // A closed square of length 160: 40 vertices and one more, starting at the first point.
    int square = Path_Add();
    for (auto [x, y] : {std::pair{0, 0}, {40, 0}, {40, 40}, {0, 40}}) Path_Data(square)->AddPoint(x, y, 100);
    display.Clear();
    Call("draw_path", {square, 10, 10, 0});
    std::vector<VertexColour> v = display.Vertices<VertexColour>();
    ASSERT_EQ(v.size(), 41u);
    EXPECT_EQ(v[0].x, 10);
    EXPECT_EQ(v[0].y, 10);
    // Too short to draw (length below 2), and a missing path, which is reported.
    int dot = Path_Add();
    Path_Data(dot)->AddPoint(5, 5, 100);
    display.Clear();
    Errors errors;
    Call("draw_path", {dot, 0, 0, 0}, &errors);
    EXPECT_TRUE(errors.None());
    Call("draw_path", {99, 0, 0, 0}, &errors);
    EXPECT_TRUE(errors.Reported("Trying to drawn non-existing path."));
    EXPECT_TRUE(display.Draws().empty());
    Path_FreeAll();
}

TEST(DrawPath, GridCellsRedWhenForbidden) {
    DrawingDisplay display;
    int g = MP_GridCreate(10, 20, 2, 1, 8, 6);
    MP_GridAddCell(g, 1, 0);
    Call("mp_grid_draw", {g});
    std::vector<VertexTextured> v = display.Vertices<VertexTextured>();
    ASSERT_EQ(v.size(), 18u);   // two filled rectangles
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(v[i].colour, 0xff008000u) << "free cell vertex " << i;
        EXPECT_EQ(v[9 + i].colour, 0xff0000ffu) << "forbidden cell vertex " << i;
        EXPECT_GE(v[i].x, 10);
        EXPECT_LE(v[i].x, 18.01f);
        EXPECT_GE(v[9 + i].x, 18);
        EXPECT_LE(v[9 + i].x, 26.01f);
        EXPECT_GE(v[i].y, 20);
        EXPECT_LE(v[i].y, 26.01f);
    }
    MP_GridFreeAll();
}
