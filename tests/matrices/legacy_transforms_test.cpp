// The legacy world transforms and 3D states, called by name in a major version 1 game (the only
// kind that registers them; the builtins of a process are those of its first game).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "drawing/drawing_test_support.h"
#include "graphics/batch.h"
#include "graphics/draw_state.h"
#include "graphics/lights.h"
#include "graphics/model3d.h"
#include "graphics/prim3d.h"
#include "harness/game_harness.h"
#include "matrices/matrix_test_support.h"

// The transform set by one call is still in force for the next, so the steps depend on their
// order. The values are small whole numbers, so each expected vertex can be worked out by hand.
TEST(LegacyTransforms, TheWorldStackInAMajorVersionOneGame) {
    InGame(1, [] {
        EXPECT_EQ(Call("d3d_transform_stack_empty").Real(), 1);
        Call("d3d_transform_set_translation", {10, 20, 30});
        // An empty stack makes top return 0 and leaves the current transform alone: (1, 1, 1)
        // still moves by (10, 20, 30) to (11, 21, 31).
        EXPECT_EQ(Call("d3d_transform_stack_top").Real(), 0) << "nothing to restore";
        EXPECT_EQ(Call("d3d_transform_vertex", {1, 1, 1}).Reals(), (std::vector<double>{11, 21, 31}));
        // A push saves the current translation without changing it, so all 51 entries hold the
        // same move. The ASSERT leaves only this lambda, and InGame still finishes the game
        // afterwards.
        for (int i = 0; i < 51; ++i) ASSERT_EQ(Call("d3d_transform_stack_push").Real(), 1) << "push " << i + 1;
        EXPECT_EQ(Call("d3d_transform_stack_push").Real(), 0) << "the 52nd";
        // Wiping the current transform first means that the (10, 20, 30) found below can only have
        // come from the saved entry.
        Call("d3d_transform_set_identity");
        EXPECT_EQ(Call("d3d_transform_stack_top").Real(), 1);
        EXPECT_EQ(Call("d3d_transform_vertex", {0, 0, 0}).Reals(), (std::vector<double>{10, 20, 30}));
        Call("d3d_transform_stack_clear");
        EXPECT_EQ(Call("d3d_transform_stack_pop").Real(), 0);
        // Transforms added apply after the existing one: scale then move.
        Call("d3d_transform_set_scaling", {2, 2, 2});
        // The order shows in the result: 3 * 2 + 1 = 7, while moving before scaling would give (3
        // + 1) * 2 = 8.
        Call("d3d_transform_add_translation", {1, 0, 0});
        EXPECT_EQ(Call("d3d_transform_vertex", {3, 0, 0}).Reals(), (std::vector<double>{7, 0, 0}));
        Call("d3d_transform_set_rotation_z", {90});
        // The first result serves as the expected value for the second, so this checks that the
        // two rotations agree and not which way they turn. Near absorbs the tiny remainders that a
        // 90 degree rotation leaves in floating point.
        std::vector<double> z = Near(Call("d3d_transform_vertex", {1, 0, 0}).Reals());
        Call("d3d_transform_set_rotation_axis", {0, 0, 1, 90});
        EXPECT_EQ(Near(Call("d3d_transform_vertex", {1, 0, 0}).Reals()), z) << "both rotations turn the same way";
        Call("d3d_transform_set_identity");
        EXPECT_EQ(Call("d3d_start").Real(), 1);
        EXPECT_TRUE(Graphics_Is3DMode());
        Call("d3d_end");
    });
}

// ---- The 3D primitive builder, models and lights ----

namespace {
// The batches a shape emits, in order: types[i] and counts[i] describe the same batch.
struct Recorded {
    std::vector<int> types, counts;
};
// The context comes back untyped, so whoever installs this callback must pass the address of a
// Recorded. The vertices are ignored because the tests look only at how a shape is divided.
void Note(void* context, int type, int count, const Vertex3D*) {
    auto* r = (Recorded*)context;
    r->types.push_back(type);
    r->counts.push_back(count);
}
}  // namespace

// The x of each vertex is its index, so the output shows which vertices were repeated at a batch
// boundary.
TEST(Prim3D, FullArraysKeepStripsWholeAndListsUnsplit) {
    DrawingDisplay display;
    display.Clear();
    Prim3D_Begin(PRIMITIVE_TRIANGLESTRIP, -1);
    for (int i = 0; i < 1000; ++i) Prim3D_Vertex((float)i, (float)(i % 2), 0);
    EXPECT_EQ(display.Draws().size(), 0u) << "1,000 vertices fit";
    // Vertex 1,001 finds the array full. The first 1,000 are drawn and the last two are carried
    // over, because the next strip triangle needs them: 1,000 + 2 + 1 = 1,003 vertices in all.
    Prim3D_Vertex(1000, 0, 0);
    Prim3D_End();
    std::vector<Vertex3D> v = display.Vertices<Vertex3D>();
    ASSERT_EQ(v.size(), 1003u);
    EXPECT_EQ(v[1000].x, 998.0f) << "the new batch starts with the last two vertices";
    EXPECT_EQ(v[1001].x, 999.0f);
    EXPECT_EQ(v[1002].x, 1000.0f);
    // A list shares no vertices between triangles, so only whole triangles leave: 1,000 = 3 * 333
    // + 1, and the odd vertex waits for the rest of its triangle.
    Prim3D_Begin(PRIMITIVE_TRIANGLELIST, -1);
    for (int i = 0; i < 1000; ++i) Prim3D_Vertex((float)i, 0, 0);
    EXPECT_EQ(Prim3D_Count(), 1) << "999 drawn, one pending";
    Prim3D_End();
    // Colours: the draw colour with bit 0 cleared, a given colour with it set.
    display.Clear();
    Draw_SetColourWord(0xFF0000FFu);
    Prim3D_Begin(PRIMITIVE_POINTLIST, -1);
    Prim3D_Vertex(0, 0, 0);
    // An alpha of 0.5 becomes 0x7F (127.5 cut down), and setting bit 0 turns 0x7F00FF00 into
    // 0x7F00FF01.
    Prim3D_VertexColour(0, 0, 0, 0x00FF00, 0.5f);
    Prim3D_End();
    v = display.Vertices<Vertex3D>();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].colour, 0xFF0000FEu);
    EXPECT_EQ(v[1].colour, 0x7F00FF01u);
    // The draw colour is shared state that would otherwise carry over into later tests.
    Draw_ResetState();
}

TEST(Prim3D, RoundShapesClampTheirStepsAndBandTheEllipsoid) {
    DrawingDisplay display;
    // Steps are held to 3..128, so 1 gives the same as 3, and 500 the same as 128. Each band is a
    // strip of 2 * (steps + 1) vertices, the extra pair closing the ring: 2 * 129 = 258 and 2 * 4
    // = 8.
    struct Case { int steps, bands, ringVertices; };
    for (Case c : {Case{128, 64, 258}, Case{3, 2, 8}, Case{1, 2, 8}, Case{500, 64, 258}}) {
        Recorded r;
        Prim3D_SetRecorder(Note, &r);
        Shape3D_Ellipsoid(0, 0, 0, 10, 10, 10, -1, 1, 1, c.steps);
        // The recorder holds a pointer to r, which dies at the end of this pass, so it has to be
        // removed here.
        Prim3D_SetRecorder(nullptr, nullptr);
        EXPECT_EQ((int)r.types.size(), c.bands) << c.steps << " steps";
        EXPECT_EQ(r.counts[0], c.ringVertices) << c.steps << " steps";
    }
    Recorded closed;
    Prim3D_SetRecorder(Note, &closed);
    Shape3D_Cylinder(0, 0, 0, 10, 10, 10, -1, 1, 1, true, 24);
    Shape3D_Wall(0, 0, 0, 0, 0, 10, -1, 1, 1);   // no length in its plane: nothing
    Prim3D_SetRecorder(nullptr, nullptr);
    EXPECT_EQ(closed.types, (std::vector<int>{PRIMITIVE_TRIANGLEFAN, PRIMITIVE_TRIANGLESTRIP, PRIMITIVE_TRIANGLEFAN}));
    // With 24 steps a cap is a centre, 24 rim points and the first rim point again, 26 in all. The
    // side is 25 pairs, 50 vertices. The wall would have shown up as a fourth entry.
    EXPECT_EQ(closed.counts, (std::vector<int>{26, 50, 26}));
}

// Five strip vertices make three triangles, stored as a list of 3 * 3 = 9 vertices. Here too x is
// the vertex's index.
TEST(Models, AStripOfFiveRecordsNineAndRecoloursWithTheDrawColour) {
    DrawingDisplay display;
    int m = (int)Call("d3d_model_create").Real();
    Call("d3d_model_primitive_begin", {m, 5});
    for (int i = 0; i < 4; ++i) Call("d3d_model_vertex", {m, i, i % 2, 0});
    Call("d3d_model_vertex_colour", {m, 4, 0, 0, 0x00FF00, 1});
    Call("d3d_model_primitive_end", {m});
    // The colour is set after the vertices were added, yet the check on t[0] finds it: vertices
    // without their own colour take it when the model is drawn.
    Draw_SetColourWord(0xFF0000FFu);
    Call("d3d_model_draw", {m, 0, 0, 0, -1});
    int counts[3];
    ASSERT_TRUE(Model_RecordedCounts(m, -1, counts));
    EXPECT_EQ(counts[0], 9);
    const Vertex3D* t = Model_RecordedTriangles(m, -1);
    // Strip triangle 1, 2, 3 is stored as 3, 2, 1, because every second triangle of a strip winds
    // the other way and a list has to keep the facing uniform.
    EXPECT_EQ(t[3].x, 3.0f) << "the second triangle is reversed";
    EXPECT_EQ(t[5].x, 1.0f);
    EXPECT_EQ(t[0].colour, 0xFF0000FEu);
    Draw_SetColourWord(0xFFFF0000u);
    Call("d3d_model_draw", {m, 0, 0, 0, -1});
    // Bit 0 tells the two kinds of vertex apart: clear in t[0], which follows the draw colour, and
    // set in t[8], which is strip vertex 4 with its own green.
    t = Model_RecordedTriangles(m, -1);
    EXPECT_EQ(t[0].colour, 0xFFFF0000u) << "the draw-colour vertices take the new colour";
    EXPECT_EQ(t[8].colour, 0xFF00FF01u) << "the given colour stays";
    Draw_ResetState();
    Call("d3d_model_destroy", {m});
}

TEST(Models, TextFormsSaveAndLoad) {
    DrawingDisplay display;
    TempSaveArea area;
    int m = (int)Call("d3d_model_create").Real();
    Call("d3d_model_primitive_begin", {m, 4});
    for (int i = 0; i < 3; ++i) Call("d3d_model_vertex", {m, i, 0, 0});
    Call("d3d_model_primitive_end", {m});
    // The builtin gets a bare name, and the file is then found through area.Path, so the save
    // lands in the temporary area.
    Call("d3d_model_save", {m, "tri.txt"});
    std::string text;
    if (FILE* f = fopen(area.Path("tri.txt").c_str(), "rb")) {
        char buffer[4096];
        size_t n = fread(buffer, 1, sizeof buffer, f);
        text.assign(buffer, n);
        fclose(f);
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // After the version, 100, comes the command count: one begin, three vertices and one end make
    // 5. Every line has a type and ten values, with unused ones written as zero.
    EXPECT_EQ(text.rfind("100\n5\n0     4.0000     0.0000     0.0000     0.0000     0.0000     0.0000     0.0000"
                         "     0.0000     0.0000     0.0000\n2     0.0000",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\n1     0.0000"), std::string::npos);
    // A closed cylinder of 24 steps keeps both through a save and a load.
    Call("d3d_model_clear", {m});
    Call("d3d_model_cylinder", {m, 0, 0, 0, 1, 1, 1, 1, 1, 1, 24});
    Call("d3d_model_save", {m, "cyl.txt"});
    // A second model receives the load, so the cylinder found in it must have come from the file.
    int loaded = (int)Call("d3d_model_create").Real();
    EXPECT_EQ(Call("d3d_model_load", {loaded, "cyl.txt"}).Real(), 1);
    const ModelCommand* c = Model_GetCommand(loaded, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type, MODEL_CYLINDER);
    // The ten arguments after the model fill v[0] to v[9], which puts the closed flag at 8 and the
    // steps at 9. Both are read as integers, unlike the float coordinates.
    EXPECT_EQ(c->v[8].i, 1);
    EXPECT_EQ(c->v[9].i, 24);
    EXPECT_EQ(Call("d3d_model_load", {loaded, "missing.txt"}).Real(), 0);
    // Damaged texts: another version, a count past the lines, no terminator, NULs.
    struct Case { std::string text; int commands; };
    const Case cases[] = {
        {"101\n1\n2 1 2 3\n", 0},
        {"100\n5\n2 1 2 3\n2 4\n", 2},
        {std::string("\r\n") + '\0' + "100\n1\n2 1 2 3 ", 1},
        {"100\n-3\n2 1\n", 0},
        {"100", 0},
    };
    for (const Case& k : cases) {
        // The same model is used throughout, so the counts also show that a text replaces the
        // earlier commands: two are followed by one, not three. The length is passed along because
        // one text contains a NUL.
        Model_FromText(loaded, k.text.data(), k.text.size());
        EXPECT_EQ(Model_CommandCount(loaded), k.commands) << k.text;
    }
    // "2 4" keeps the earlier line's other values.
    Model_FromText(loaded, cases[1].text.data(), cases[1].text.size());
    // The first line leaves 1, 2, 3 and the second overwrites only the first value, giving 4, 2,
    // 3.
    EXPECT_EQ(Model_GetCommand(loaded, 1)->v[0].f, 4.0f);
    EXPECT_EQ(Model_GetCommand(loaded, 1)->v[1].f, 2.0f);
    Call("d3d_model_destroy", {m});
    Call("d3d_model_destroy", {loaded});
}

TEST(Lights, OutOfRangeIndexesAreReported) {
    DrawingDisplay display;
    Errors e;
    Call("d3d_light_enable", {-1, 1}, &e);
    EXPECT_TRUE(e.Reported("Light index out of range - must be between 0 and 7 (inclusive)")) << e.reported;
    // The direction (0, 0, -2) comes back in v[2] to v[4] as (0, 0, 1): scaled to unit length and
    // with its sign turned.
    Call("d3d_light_define_direction", {0, 0, 0, -2, 0xFFFFFF});
    double v[7];
    ASSERT_TRUE(Light_Get(0, v));
    EXPECT_EQ(v[4], 1.0);
    EXPECT_EQ(v[5], 1.0);
    EXPECT_EQ(v[2] == 0 && v[3] == 0, true);
    // Lights are shared state, so the one defined here is removed for later tests.
    Lights_Reset();
}
