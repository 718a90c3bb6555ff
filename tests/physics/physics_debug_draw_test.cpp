// The physics debug drawings (the world's view through the library's drawer and one body's view)
// and the debug setting of options.ini that reports the library's failed checks.
#include <filesystem>
#include <fstream>

#include "graphics/batch.h"
#include "graphics/draw_state.h"
#include "graphics/null/recording_device.h"
#include "particle_test_support.h"
#include "physics/physics_internal.h"

using namespace part;

namespace {

// One primitive of a recorded draw: its topology and its vertices' positions and colours.
struct Primitive {
    int topology;
    std::vector<b2Vec2> points;
    std::vector<uint32_t> colours;
};

std::vector<Primitive> Drawn(RecordingDevice* device) {
    GR_Batch_Flush();
    std::vector<Primitive> out;
    for (const RecordedDraw& d : device->draws) {
        Primitive p{d.topology, {}, {}};
        const uint8_t* bytes = device->DrawVertices(d);
        for (uint32_t i = 0; i < d.vertexCount; ++i) {
            if (d.stride == sizeof(VertexColour)) {
                const auto* v = (const VertexColour*)bytes + i;
                p.points.push_back({v->x, v->y});
                p.colours.push_back(v->colour);
            } else if (d.stride == sizeof(VertexTextured)) {
                const auto* v = (const VertexTextured*)bytes + i;
                p.points.push_back({v->x, v->y});
                p.colours.push_back(v->colour);
            }
        }
        out.push_back(p);
    }
    return out;
}

void ExpectPoint(const b2Vec2& got, float x, float y, const std::string& what) {
    EXPECT_NEAR(got.x, x, 1e-3) << what;
    EXPECT_NEAR(got.y, y, 1e-3) << what;
}

}  // namespace

TEST(PhysicsDebugDraw, WorldViewFollowsTheFlags) {
    struct Case {
        uint32_t flags;
        int topology;      // of every draw; 0 when nothing is drawn
        size_t vertices;   // over all draws
    };
    const Case cases[] = {
        {1, PRIMITIVE_TRIANGLELIST, 6},   // the box as two filled triangles
        {16, 0, 0},                       // the script's obb and core-shape bits draw nothing
        {32, 0, 0},
        {2, 0, 0},                        // no joints
        {4, PRIMITIVE_LINELIST, 4},       // the centre of mass: two short lines
        {8, PRIMITIVE_LINELIST, 8},       // the bounding box: four lines
    };
    for (const Case& c : cases) {
        GameHarness h({});
        ASSERT_TRUE(h.Start(ParticleGame(h, 10))) << h.Error();
        CInstance* box = Run_Room->CreateInstance(200, 150, 0);
        BindBox(box, 20, 10, 1);
        RecordingDevice* device = RecordingDevice_Get();
        device->SetRecording(true);
        device->ClearRecords();
        Call("physics_world_draw_debug", box, {(double)c.flags});
        std::vector<Primitive> drawn = Drawn(device);
        device->SetRecording(false);
        std::vector<b2Vec2> v;
        std::vector<uint32_t> colours;
        for (const Primitive& p : drawn) {
            EXPECT_EQ(p.topology, c.topology) << "flags " << c.flags;
            v.insert(v.end(), p.points.begin(), p.points.end());
            colours.insert(colours.end(), p.colours.begin(), p.colours.end());
        }
        const size_t vertices = v.size();
        EXPECT_EQ(vertices, c.vertices) << "flags " << c.flags;
        EXPECT_EQ(World()->debugRender->GetFlags(), 0u) << "the drawer's flags go back to 0";
        if (c.flags == 1 && vertices == 6) {
            ExpectPoint(v[0], 180, 140, "first triangle");
            ExpectPoint(v[1], 220, 140, "first triangle");
            ExpectPoint(v[2], 220, 160, "first triangle");
            ExpectPoint(v[3], 180, 140, "second triangle");
            ExpectPoint(v[4], 220, 160, "second triangle");
            ExpectPoint(v[5], 180, 160, "second triangle");
            // An awake dynamic body's colour (0.9, 0.7, 0.7), each channel x 256.
            EXPECT_EQ(Draw_GetColour() & 0xFFFFFF, 0xB3B3E6u);
        }
        if (c.flags == 4 && vertices == 4) {
            ExpectPoint(v[0], 200, 150, "x axis");
            ExpectPoint(v[1], 204, 150, "x axis");
            ExpectPoint(v[3], 200, 154, "y axis");
            EXPECT_EQ(colours[0] & 0xFFFFFF, 0x0000FFu) << "red";
            EXPECT_EQ(colours[2] & 0xFFFFFF, 0xFF0000u) << "blue";
        }
    }
}

TEST(PhysicsDebugDraw, BodyViewDrawsItsFixturesAndJoints) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
    CInstance* wheel = Run_Room->CreateInstance(100, 100, 0);
    CInstance* arm = Run_Room->CreateInstance(130, 100, 0);
    BindCircle(wheel, 10, 1);
    BindBox(arm, 20, 5, 1);
    ASSERT_GT(Call("physics_joint_revolute_create", wheel,
                   {(double)wheel->id, (double)arm->id, 110, 100, 0, 0, 0, 0, 0, 0, 0}), 0);
    RecordingDevice* device = RecordingDevice_Get();
    device->SetRecording(true);
    device->ClearRecords();
    Draw_SetColour(0x123456);
    Call("physics_draw_debug", wheel, {});
    std::vector<Primitive> drawn = Drawn(device);
    device->SetRecording(false);

    std::vector<b2Vec2> outline, lines;
    for (const Primitive& p : drawn) {
        for (uint32_t c : p.colours) EXPECT_EQ(c & 0xFFFFFF, 0x123456u) << "the current draw colour";
        std::vector<b2Vec2>& into = p.topology == PRIMITIVE_LINESTRIP ? outline : lines;
        into.insert(into.end(), p.points.begin(), p.points.end());
    }
    ASSERT_GE(outline.size(), 8u);
    for (const b2Vec2& v : outline) EXPECT_NEAR(std::hypot(v.x - 100, v.y - 100), 10, 1e-3);
    ASSERT_EQ(lines.size(), 4u) << "the X at the anchor";
    ExpectPoint(lines[0], 108, 98, "X");
    ExpectPoint(lines[1], 112, 102, "X");
    ExpectPoint(lines[2], 108, 102, "X");
    ExpectPoint(lines[3], 112, 98, "X");

    // Without a body record nothing is drawn.
    CInstance* loose = Run_Room->CreateInstance(300, 300, 0);
    device->SetRecording(true);
    device->ClearRecords();
    Call("physics_draw_debug", loose, {});
    EXPECT_TRUE(Drawn(device).empty());
    device->SetRecording(false);
}

TEST(PhysicsDebugDraw, DrawerOutlinesParticlesInTheirOwnColours) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
    const b2Vec2 centres[2] = {{10, 20}, {30, 5}};        // metres
    const uint32_t colours[2] = {0x80332211, 0xFF00FF00};   // bytes r, g, b, a from the low one up
    RecordingDevice* device = RecordingDevice_Get();
    device->SetRecording(true);
    device->ClearRecords();
    World()->debugRender->DrawParticles(centres, 0.5f, colours, 2);
    std::vector<Primitive> drawn = Drawn(device);
    device->SetRecording(false);
    ASSERT_EQ(drawn.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        for (const b2Vec2& v : drawn[(size_t)k].points)
            EXPECT_NEAR(std::hypot(v.x - centres[k].x * 10, v.y - centres[k].y * 10), 5, 1e-3) << "particle " << k;
        EXPECT_EQ(drawn[(size_t)k].colours[0] & 0xFFFFFF, colours[k] & 0xFFFFFF) << "particle " << k;
    }
}

TEST(PhysicsDebugDraw, OptionsDebugSettingReportsRefusedChecks) {
    struct Case {
        const char* ini;   // null: no options.ini
        bool reported;
    };
    const Case cases[] = {{"[DEFAULT]\nDebug=1\n", true}, {"[DEFAULT]\nDebug=0\n", false}, {nullptr, false}};
    for (const Case& c : cases) {
        Reports reports;
        GameHarness h({});
        if (c.ini) {
            std::ofstream out(std::filesystem::path(h.DataPath()).parent_path() / "options.ini");
            out << c.ini;
        }
        ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
        CInstance* arm = Run_Room->CreateInstance(100, 100, 0);
        BindBox(arm, 10, 10, 1);
        reports.Clear();
        EXPECT_EQ(Call("physics_joint_revolute_create", arm, {-1, -1, 100, 100, 0, 0, 0, 0, 0, 0, 0}), -1);
        EXPECT_EQ(!reports.reported.empty(), c.reported) << (c.ini ? c.ini : "no options.ini");
        h.Finish();
        Physics_RemoveErrorHandler();
    }
}

// A body's view wholly out of sight draws nothing; one that reaches into sight, if only by a
// joint's line, is drawn whole.
TEST(PhysicsDebugDraw, BodyViewOutOfSightIsLeftOut) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
    CInstance* near = Run_Room->CreateInstance(100, 100, 0);
    CInstance* far = Run_Room->CreateInstance(-5000, -5000, 0);
    CInstance* hung = Run_Room->CreateInstance(-5000, 100, 0);
    BindBox(near, 10, 10, 0);
    BindBox(far, 10, 10, 1);
    BindBox(hung, 10, 10, 1);
    // The hung box slides along x from its anchor at the near box.
    ASSERT_GT(Call("physics_joint_prismatic_create", near,
                   {(double)near->id, (double)hung->id, 100, 100, 1, 0, 0, 0, 0, 0, 0, 0, 0}),
              0);
    RecordingDevice* device = RecordingDevice_Get();
    struct Case {
        CInstance* inst;
        size_t points;   // the box's four sides and, for the hung one, its joint's line
        const char* what;
    };
    for (const Case& c : {Case{far, 0, "far out of sight"}, Case{hung, 10, "out of sight, its joint in sight"},
                          Case{near, 8 + 2, "in sight"}}) {
        device->SetRecording(true);
        device->ClearRecords();
        Call("physics_draw_debug", c.inst, {});
        size_t points = 0;
        for (const Primitive& p : Drawn(device)) points += p.points.size();
        device->SetRecording(false);
        EXPECT_EQ(points, c.points) << c.what;
    }
}
