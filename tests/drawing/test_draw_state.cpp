// The draw state and the vertices the shapes write, read back from the recording device. Fans
// arrive there as triangle lists: (v0, v1, v2), (v0, v2, v3), ...
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/drawing_test_support.h"
#include "graphics/draw_colour.h"

namespace {
struct P {
    float x, y;
};

// Checks only as many vertices as are expected, so a longer list passes on its leading ones. The
// ASSERT returns from this helper alone: a list that is too short is never indexed past its end,
// but the calling test carries on.
template <typename V>
void ExpectCorners(const std::vector<V>& v, std::initializer_list<P> expected, const char* what) {
    ASSERT_GE(v.size(), expected.size()) << what;
    size_t i = 0;
    for (const P& p : expected) {
        EXPECT_FLOAT_EQ(v[i].x, p.x) << what << " vertex " << i;
        EXPECT_FLOAT_EQ(v[i].y, p.y) << what << " vertex " << i;
        ++i;
    }
}

TEST(DrawState, AlphaAndColourStayInStep) {
    DrawingDisplay display;
    Call("draw_set_alpha", {0.5});
    // The quotient is taken in float and then widened because the value read back has only float
    // precision; 127.0 / 255.0 in double would differ by more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(Call("draw_get_alpha").Real(), (double)(127.0f / 255.0f)) << "0.5 x 255 truncates to 127";
    Call("draw_set_colour", {0x123456});
    EXPECT_EQ(Draw_GetColour(), 0x7f123456u) << "setting the colour keeps the alpha byte";
    EXPECT_EQ(Call("draw_get_color").Real(), 0x123456);
    // Out-of-range alphas are clamped, not wrapped: 2 reads back as 1, and -3 gives an alpha byte
    // of 0 with the colour bytes untouched.
    Call("draw_set_alpha", {2});
    EXPECT_DOUBLE_EQ(Call("draw_get_alpha").Real(), 1.0);
    Call("draw_set_alpha", {-3});
    EXPECT_EQ(Draw_GetColour(), 0x00123456u);
}

TEST(DrawState, CirclePrecisionIsAMultipleOfFourFrom4To64) {
    DrawingDisplay display;
    // Pairs of the precision asked for and the one kept: 30 drops to the multiple below, 28, while
    // 2 and 100 are pulled to the limits 4 and 64.
    const int cases[][2] = {{30, 28}, {2, 4}, {100, 64}, {24, 24}, {7, 4}};
    for (const auto& c : cases) {
        Call("draw_set_circle_precision", {c[0]});
        EXPECT_EQ(Call("draw_get_circle_precision").Real(), c[1]) << "asked " << c[0];
    }
}

TEST(DrawState, CornerIdsMarkTheLowBitsOfRedAndBlue) {
    DrawingDisplay display;
    uint32_t out[4];
    Draw_GetCornerColours(0xffffff, 1.0f, out);
    for (uint32_t c : out) EXPECT_EQ(c, 0xffffffffu) << "off, all corners are the colour";
    Call("shader_enable_corner_id", {1});
    Draw_GetCornerColours(0xffffff, 1.0f, out);
    // Bit 0 of the corner's index lands in the lowest bit of red (bit 0) and bit 1 in the lowest
    // bit of blue (bit 16). Corner 1 therefore keeps red at ff and turns blue to fe; corner 2 does
    // the reverse.
    const uint32_t expected[4] = {0xfffefffeu, 0xfffeffffu, 0xfffffffeu, 0xffffffffu};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], expected[i]) << "corner " << i;
    Call("shader_enable_corner_id", {0});
}

TEST(DrawShapes, RectanglesAreSortedAndNudgedOffWholeEdges) {
    DrawingDisplay display;
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
        float left, top, right, bottom;
    };
    // Only the right and bottom edges are nudged, by 0.01 and only when whole. In the last case x
    // sorts to 5..30 and the right edge becomes 30.01, the bottom 40.25 stays, and the whole top
    // edge 2 is left alone.
    const Case cases[] = {
        {"whole edges", 10, 10, 20, 20, 10, 10, 20.01f, 20.01f},
        {"reversed, fractional", 20.5f, 10, 10, 20.5f, 10, 10, 20.5f, 20.5f},
        {"one whole, one not", 30, 40.25f, 5, 2, 5, 2, 30.01f, 40.25f},
    };
    for (const Case& c : cases) {
        // Vertices gathers everything recorded since the last clear, so without this each case
        // would be compared with the first case's rectangle.
        display.Clear();
        Call("draw_rectangle", {c.x1, c.y1, c.x2, c.y2, 0});
        std::vector<VertexTextured> v = display.Vertices<VertexTextured>();
        ASSERT_EQ(v.size(), 9u) << c.name << ": a five-vertex fan is three triangles";
        // These six are the fan's first two triangles, corners 0, 1, 2 and 0, 2, 3. The third
        // triangle, which uses the fan's fifth vertex, is counted above but its position is not
        // compared.
        ExpectCorners(v, {{c.left, c.top}, {c.right, c.top}, {c.right, c.bottom}, {c.left, c.top}, {c.right, c.bottom},
                          {c.left, c.bottom}},
                      c.name);
    }
}

TEST(DrawShapes, AnOutlinedRectangleLightsItsCorners) {
    DrawingDisplay display;
    Call("draw_rectangle", {10, 10, 20, 20, 1});
    std::vector<RecordedDraw> draws = display.Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].topology, PRIMITIVE_LINESTRIP);
    // Four sides as one strip take five vertices, the last returning to the first corner.
    EXPECT_EQ(draws[0].vertexCount, 5u);
    EXPECT_EQ(draws[1].topology, PRIMITIVE_POINTLIST);
    EXPECT_EQ(draws[1].vertexCount, 4u);
}

TEST(DrawShapes, FansDrawAloneWhileTrianglesMerge) {
    DrawingDisplay display;
    for (int i = 0; i < 3; ++i) Call("draw_rectangle", {i * 10, 0, i * 10 + 5, 5, 0});
    EXPECT_EQ(display.Draws().size(), 3u) << "every filled rectangle is its own fan";
    display.Clear();
    for (int i = 0; i < 3; ++i) Call("draw_triangle", {i * 10, 0, i * 10 + 5, 0, i * 10, 5, 0});
    std::vector<RecordedDraw> draws = display.Draws();
    ASSERT_EQ(draws.size(), 1u) << "filled triangles share one batch";
    EXPECT_EQ(draws[0].vertexCount, 9u);
}

TEST(DrawShapes, WideLinesAndArrows) {
    DrawingDisplay display;
    Call("draw_line_width", {0, 0, 10, 0, 4});
    // Vertices skips draws whose stride is not sizeof(V), so the type named here must match the
    // format the shape writes; a different stride would leave the list empty.
    std::vector<VertexColour> v = display.Vertices<VertexColour>();
    // Half width 2 across a horizontal line: the fan (0, 2), (10, 2), (10, -2), (0, -2).
    ExpectCorners(v, {{0, 2}, {10, 2}, {10, -2}, {0, 2}, {10, -2}, {0, -2}}, "wide line");

    display.Clear();
    // Start and end coincide, so there is no direction to lay a width or an arrow head across.
    Call("draw_line_width", {5, 5, 5, 5, 4});
    Call("draw_arrow", {7, 7, 7, 7, 10});
    EXPECT_TRUE(display.Draws().empty()) << "zero lengths draw nothing";

    Call("draw_arrow", {0, 0, 30, 0, 9});
    std::vector<VertexTextured> head = display.Vertices<VertexTextured>();
    // s = 9: the head (30 - 9, 3), (30, 0), (30 - 9, -3).
    ExpectCorners(head, {{21, 3}, {30, 0}, {21, -3}}, "arrow head");
}

TEST(DrawShapes, EllipsesFollowTheCircleTable) {
    DrawingDisplay display;
    Call("draw_set_circle_precision", {8});
    Call("draw_circle", {50, 40, 10, 1});
    std::vector<VertexColour> outline = display.Vertices<VertexColour>(PRIMITIVE_LINESTRIP);
    // With precision 8 the strip needs a ninth point, equal to the first, to close the circle.
    ASSERT_EQ(outline.size(), 9u) << "points 0..P";
    EXPECT_NEAR(outline[0].x, 60, 1e-4);
    EXPECT_NEAR(outline[2].y, 50, 1e-4) << "point 2 of 8 is a quarter turn, y down";
    EXPECT_FLOAT_EQ(outline[8].x, outline[0].x);

    display.Clear();
    Call("draw_ellipse_colour", {0, 0, 20, 10, 0x0000ff, 0x00ff00, 0});
    std::vector<VertexTextured> fill = display.Vertices<VertexTextured>();
    // Each of the 8 triangles starts with the fan's centre, so vertex 0 is the centre of the box,
    // (10, 5), and vertex 1 lies on the edge.
    ASSERT_EQ(fill.size(), 24u) << "P triangles";
    EXPECT_EQ(fill[0].colour, 0xff0000ffu) << "centre colour";
    EXPECT_EQ(fill[1].colour, 0xff00ff00u) << "edge colour";
    EXPECT_FLOAT_EQ(fill[0].x, 10);
    EXPECT_FLOAT_EQ(fill[0].y, 5);
}

TEST(DrawShapes, RoundRectsHavePrecisionPlusSixVertices) {
    DrawingDisplay display;
    Call("draw_roundrect", {0, 0, 40, 20, 0});
    std::vector<RecordedDraw> draws = display.Draws();
    ASSERT_EQ(draws.size(), 1u);
    // The precision is not set here, so 24 is the one a new display starts with: 30 fan vertices
    // make 28 triangles, or 84 listed vertices.
    EXPECT_EQ(draws[0].vertexCount, (24u + 6 - 2) * 3) << "a fan of P + 6 vertices";
    display.Clear();
    Call("draw_roundrect_ext", {0, 0, 40, 20, 8, 8, 1});
    draws = display.Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].topology, PRIMITIVE_LINESTRIP);
    EXPECT_EQ(draws[0].vertexCount, 30u);
    const VertexTextured* v = (const VertexTextured*)display.device->DrawVertices(draws[0]);
    // The outline keeps the fill's count of 30, with the first arc point standing twice at the
    // front and once more at the end to close the strip.
    EXPECT_FLOAT_EQ(v[0].x, v[1].x) << "an outline starts at the first arc point, not the centre";
    EXPECT_FLOAT_EQ(v[29].x, v[1].x);
}

TEST(DrawShapes, GivenColoursTakeTheDrawAlpha) {
    DrawingDisplay display;
    Call("draw_set_alpha", {0.5});
    // The colour's own top byte, ff, is dropped in favour of the draw alpha, 0.5 x 255 truncated
    // to 7f.
    Call("draw_point_colour", {1, 2, (double)0xff112233u});
    std::vector<VertexColour> v = display.Vertices<VertexColour>();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].colour, 0x7f112233u);
}

TEST(DrawShapes, HealthBarColourAndParts) {
    DrawingDisplay display;
    const uint32_t minC = 0x0000ff, maxC = 0x00ff00;
    Call("draw_healthbar", {0, 0, 100, 10, 50, 0x000000, minC, maxC, 0, 0, 0});
    std::vector<VertexTextured> bar = display.Vertices<VertexTextured>();
    ASSERT_FALSE(bar.empty());
    // The mask leaves the alpha byte out, because Colour_Merge returns only the 24 colour bits.
    EXPECT_EQ(bar[0].colour & 0xffffffu, Colour_Merge(minC, maxC, 0.5f)) << "at 50 the bar is the middle colour";
    EXPECT_NEAR(bar[1].x, 50.01, 1e-4) << "grows to the right by half (a whole edge is nudged)";

    display.Clear();
    // At value 0 the bar itself adds no draw, which is why the background comes first and only the
    // border follows it.
    Call("draw_healthbar", {0, 0, 100, 10, 0, 0x333333, minC, maxC, 0, 1, 1});
    std::vector<RecordedDraw> draws = display.Draws();
    ASSERT_EQ(draws.size(), 3u) << "background fill, and the border as a strip and its corners";
    const VertexTextured* back = (const VertexTextured*)display.device->DrawVertices(draws[0]);
    EXPECT_EQ(back[0].colour, 0xff333333u);
}

TEST(DrawPrimitives, VertexLimitAndEmptyShapes) {
    DrawingDisplay display;
    Call("draw_primitive_begin", {PRIMITIVE_POINTLIST});
    // The loop runs one past the limit, and the extra call must neither raise the count nor
    // discard the vertices already held.
    for (int i = 0; i < 1002; ++i) Call("draw_vertex", {i, 0});
    EXPECT_EQ(Draw_PrimitiveVertexCount(), 1001) << "the 1,002nd vertex is ignored";
    Call("draw_primitive_end");
    std::vector<RecordedDraw> draws = display.Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertexCount, 1001u);

    display.Clear();
    Call("draw_primitive_begin", {PRIMITIVE_TRIANGLEFAN});
    Call("draw_vertex", {0, 0});
    Call("draw_vertex", {5, 0});
    Call("draw_primitive_end");
    EXPECT_TRUE(display.Draws().empty()) << "a fan of two vertices is no triangle";
}

TEST(DrawPrimitives, VerticesCarryTheirColours) {
    DrawingDisplay display;
    Call("draw_set_colour", {0x00ff00});
    Call("draw_primitive_begin", {PRIMITIVE_TRIANGLELIST});
    Call("draw_vertex", {0, 0});
    Call("draw_vertex_colour", {10, 0, 0x0000ff, 0.5});
    Call("draw_vertex_texture_colour", {0, 10, 0.25, 0.75, 0xff0000, 1});
    Call("draw_primitive_end");
    // The three calls give different amounts of detail yet end up in one vertex format: the plain
    // vertex takes the current draw colour, the others their own colour and alpha, with 0.5 stored
    // as 7f.
    std::vector<VertexTextured> v = display.Vertices<VertexTextured>();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].colour, 0xff00ff00u);
    EXPECT_EQ(v[1].colour, 0x7f0000ffu);
    EXPECT_EQ(v[2].colour, 0xffff0000u);
    EXPECT_FLOAT_EQ(v[2].u, 0.25f);
    EXPECT_FLOAT_EQ(v[2].v, 0.75f);
}

TEST(DrawPrimitives, ATextureMustBeATextureIdOrAPageEntry) {
    DrawingDisplay display;
    Errors errors;
    Call("draw_primitive_begin_texture", {PRIMITIVE_TRIANGLELIST, 5000}, &errors);
    EXPECT_TRUE(errors.Reported("Illegal texture supplied.")) << errors.reported;
    // Call writes the reported text only when an error occurred, so an old report would linger and
    // let the next check pass, or make None() fail, without this reset.
    errors = Errors{};
    Call("draw_primitive_begin_texture", {PRIMITIVE_TRIANGLELIST, 123456789}, &errors);
    EXPECT_TRUE(errors.Reported("Illegal texture supplied.")) << "a large number that is no entry is refused";
    errors = Errors{};
    Call("draw_primitive_begin_texture", {PRIMITIVE_TRIANGLELIST, GR_WhiteTextureId()}, &errors);
    EXPECT_TRUE(errors.None());
}
}  // namespace
