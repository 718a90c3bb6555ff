// The physics debug drawings (the world's view through the library's drawer and one body's view)
// and the debug setting of options.ini that reports the library's failed checks.
#include <array>
#include <bit>
#include <filesystem>
#include <fstream>
#include <random>

#include "graphics/batch.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/null/recording_device.h"
#include "particle_test_support.h"
#include "physics/physics_internal.h"

using namespace part;

namespace {

// One primitive of a recorded draw: its topology and its vertices' positions and colours.
struct Primitive {
    // One of the PRIMITIVE_ values. Points and colours run in parallel, one entry of each per
    // vertex.
    int topology;
    std::vector<b2Vec2> points;
    std::vector<uint32_t> colours;
};

// Returns everything recorded since the last ClearRecords, one entry per draw. The flush comes
// first because primitives still waiting in the batch have not reached the device; call this while
// recording is still on, or they are lost.
std::vector<Primitive> Drawn(RecordingDevice* device) {
    GR_Batch_Flush();
    std::vector<Primitive> out;
    for (const RecordedDraw& d : device->draws) {
        Primitive p{d.topology, {}, {}};
        const uint8_t* bytes = device->DrawVertices(d);
        for (uint32_t i = 0; i < d.vertexCount; ++i) {
            // The stride tells the two vertex layouts apart. A draw with another stride still
            // yields an entry, but one without points.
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
    // Each flag gets a fresh game, and no frame is stepped, so the box stays exactly where it was
    // created in spite of the gravity.
    for (const Case& c : cases) {
        GameHarness h({});
        ASSERT_TRUE(h.Start(ParticleGame(h, 10))) << h.Error();
        CInstance* box = Run_Room->CreateInstance(200, 150, 0);
        BindBox(box, 20, 10, 1);
        RecordingDevice* device = RecordingDevice_Get();
        device->SetRecording(true);
        // Drops whatever was recorded earlier, so that only the debug drawing is counted.
        device->ClearRecords();
        Call("physics_world_draw_debug", box, {(double)c.flags});
        std::vector<Primitive> drawn = Drawn(device);
        device->SetRecording(false);
        std::vector<b2Vec2> v;
        std::vector<uint32_t> colours;
        for (const Primitive& p : drawn) {
            // When nothing should be drawn this loop has no rounds; the vertex count below then
            // carries the check.
            EXPECT_EQ(p.topology, c.topology) << "flags " << c.flags;
            v.insert(v.end(), p.points.begin(), p.points.end());
            colours.insert(colours.end(), p.colours.begin(), p.colours.end());
        }
        const size_t vertices = v.size();
        EXPECT_EQ(vertices, c.vertices) << "flags " << c.flags;
        EXPECT_EQ(World()->debugRender->GetFlags(), 0u) << "the drawer's flags go back to 0";
        // The size is tested again because a failed EXPECT does not stop the test and the indices
        // below need six vertices. The colour is read from the draw state the drawing leaves
        // behind, with red in the low byte: 0.9 x 256 gives 230 (0xE6), 0.7 x 256 gives 179
        // (0xB3).
        if (c.flags == 1 && vertices == 6) {
            // The box spans 200 ± 20 by 150 ± 10. Both triangles start at its first corner, as in
            // a fan: corners 0, 1, 2 and then 0, 2, 3.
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
            // Each axis is 4 pixels long, which is 0.4 metres at the scale of 0.1.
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
    // Both bodies must be bound before this, as the joint connects them. The anchor (110, 100) is
    // on the wheel's rim and inside the arm.
    ASSERT_GT(Call("physics_joint_revolute_create", wheel,
                   {(double)wheel->id, (double)arm->id, 110, 100, 0, 0, 0, 0, 0, 0, 0}), 0);
    RecordingDevice* device = RecordingDevice_Get();
    device->SetRecording(true);
    device->ClearRecords();
    // A colour unlike any usual default, to show that this view draws in the current colour,
    // whereas the world's view picks its own.
    Draw_SetColour(0x123456);
    Call("physics_draw_debug", wheel, {});
    std::vector<Primitive> drawn = Drawn(device);
    device->SetRecording(false);

    std::vector<b2Vec2> outline, lines;
    for (const Primitive& p : drawn) {
        for (uint32_t c : p.colours) EXPECT_EQ(c & 0xFFFFFF, 0x123456u) << "the current draw colour";
        // The circle's outline comes as a line strip and the joint's mark as separate lines, so
        // the topology is enough to sort them.
        std::vector<b2Vec2>& into = p.topology == PRIMITIVE_LINESTRIP ? outline : lines;
        into.insert(into.end(), p.points.begin(), p.points.end());
    }
    ASSERT_GE(outline.size(), 8u);
    for (const b2Vec2& v : outline) EXPECT_NEAR(std::hypot(v.x - 100, v.y - 100), 10, 1e-3);
    // Two strokes of two vertices. The arm's box would add eight more, so this also shows that the
    // view leaves out the body at the joint's other end.
    ASSERT_EQ(lines.size(), 4u) << "the X at the anchor";
    // The strokes reach 2 pixels from the anchor (110, 100) in x and y.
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
    // The drawer is called directly and takes metres. At scale 0.1 the centre (10, 20) lands on
    // pixel (100, 200) and the radius 0.5 becomes 5 pixels.
    World()->debugRender->DrawParticles(centres, 0.5f, colours, 2);
    std::vector<Primitive> drawn = Drawn(device);
    device->SetRecording(false);
    // One primitive per particle, in the order given; the loop relies on this to match index k.
    ASSERT_EQ(drawn.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        for (const b2Vec2& v : drawn[(size_t)k].points)
            EXPECT_NEAR(std::hypot(v.x - centres[k].x * 10, v.y - centres[k].y * 10), 5, 1e-3) << "particle " << k;
        // The mask leaves out alpha, so the 0x80 of the first colour plays no part in the
        // comparison.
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
        // The file goes beside the game's data and must exist before Start. The stream closes at
        // the end of this block, which puts the text on disk in time.
        if (c.ini) {
            std::ofstream out(std::filesystem::path(h.DataPath()).parent_path() / "options.ini");
            out << c.ini;
        }
        ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
        CInstance* arm = Run_Room->CreateInstance(100, 100, 0);
        BindBox(arm, 10, 10, 1);
        // Forgets anything reported while starting and binding, so that only the joint call below
        // can fill the list.
        reports.Clear();
        // The ids -1 name no instance, so the joint is refused and -1 comes back in all three
        // cases. The setting changes only whether the refusal is reported.
        EXPECT_EQ(Call("physics_joint_revolute_create", arm, {-1, -1, 100, 100, 0, 0, 0, 0, 0, 0, 0}), -1);
        EXPECT_EQ(!reports.reported.empty(), c.reported) << (c.ini ? c.ini : "no options.ini");
        h.Finish();
        // Keeps an error handler installed under Debug=1 from staying on into the next case or
        // test.
        Physics_RemoveErrorHandler();
    }
}

// A body's view wholly out of sight draws nothing; one that reaches into sight, if only by a
// joint's line, is drawn whole.
TEST(PhysicsDebugDraw, BodyViewOutOfSightIsLeftOut) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
    // Density 0 makes this box static; the other two are dynamic. No frame is stepped, so all
    // three stay in place.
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
        // Counted in vertices: four sides of two make 8, and the joint's line adds 2. Both jointed
        // boxes give 10, since the joint belongs to each of them.
        size_t points;   // the box's four sides and, for the hung one, its joint's line
        const char* what;
    };
    for (const Case& c : {Case{far, 0, "far out of sight"}, Case{hung, 10, "out of sight, its joint in sight"},
                          Case{near, 8 + 2, "in sight"}}) {
        device->SetRecording(true);
        device->ClearRecords();
        Call("physics_draw_debug", c.inst, {});
        size_t points = 0;
        // Summed over all draws, so the result does not depend on how the lines were split into
        // batches.
        for (const Primitive& p : Drawn(device)) points += p.points.size();
        device->SetRecording(false);
        EXPECT_EQ(points, c.points) << c.what;
    }
}

// Bodies of polygons and circles, turned, in sight, out of it and astride its edges: each draws as
// the plain rule does, every side from its own two corners, and only when some corner or circle
// can be seen (the cull rectangle with two pixels of margin).
TEST(PhysicsDebugDraw, BodyViewDrawsAsEachSideFromItsOwnCorners) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
    RecordingDevice* device = RecordingDevice_Get();
    // A fixed seed, so that a failing body number can be reproduced on the next run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 1);
    const float s = World()->scale;
    int drawnBodies = 0, culledBodies = 0;
    for (int k = 0; k < 80; ++k) {
        CInstance* inst = Run_Room->CreateInstance(0, 0, 0);
        // Every body has this circle, with a radius of 4 to 24 pixels, and up to two polygons
        // besides. Box2D puts a new fixture at the head of the list, so the circle comes last in
        // the walks below.
        BindCircle(inst, 4 + 20 * u(rng), 1);
        b2Body* body = inst->physicsObject->body;
        for (int f = 0, extra = (int)(rng() % 3); f < extra; ++f) {
            b2Vec2 pts[8];
            // 3 to 8 corners; 8 is the size of pts and Box2D's default limit for a polygon.
            const int count = 3 + (int)(rng() % 6);
            for (int i = 0; i < count; ++i) {
                // The jitter of at most 0.3 is smaller than the narrowest step, 6.28 / 8 = 0.785,
                // so the corners keep their order around the centre.
                float angle = (float)i / (float)count * 6.2831853f + 0.3f * u(rng);
                // In metres, because the shape goes straight to the library: 1 to 7 metres are 10
                // to 70 pixels.
                float r = 1 + 6 * u(rng);
                pts[i].Set(r * std::cos(angle) + 3 * u(rng), r * std::sin(angle));
            }
            b2PolygonShape poly;
            // Set builds the convex hull and may drop corners that fall inside it. The loops below
            // therefore go by m_count and not by count.
            poly.Set(pts, count);
            body->CreateFixture(&poly, 1);
        }
        // Around the room's 1000 x 800 view and well beyond it.
        body->SetTransform(b2Vec2((1400 * u(rng) - 200) * s, (1200 * u(rng) - 200) * s), 6.2831853f * u(rng));

        // The plain rule's lines and extent.
        const b2Transform& xf = body->GetTransform();
        // Filled in the order of the fixture list and later consumed from the front in a second
        // walk of the same list. The two walks must stay alike.
        std::vector<std::array<float, 4>> lines;
        std::vector<std::array<float, 3>> circles;
        // Starts as an inverted, empty extent that the first point replaces. A circle widens it by
        // its radius on all four sides, a corner by nothing.
        float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        auto point = [&](float x, float y, float r) {
            left = std::min(left, x - r);
            top = std::min(top, y - r);
            right = std::max(right, x + r);
            bottom = std::max(bottom, y + r);
        };
        for (b2Fixture* fx = body->GetFixtureList(); fx; fx = fx->GetNext()) {
            if (fx->GetShape()->GetType() == b2Shape::e_circle) {
                // The body's position serves as the circle's centre because BindCircle puts the
                // circle on the body's origin; the body's turn then has no effect on it.
                const b2Vec2 o = (1 / s) * xf.p;
                circles.push_back({o.x, o.y, fx->GetShape()->m_radius / s});
                point(o.x, o.y, std::fabs(fx->GetShape()->m_radius / s));
                continue;
            }
            auto* poly = static_cast<const b2PolygonShape*>(fx->GetShape());
            for (int32 i = 0; i < poly->m_count; ++i) {
                // Transformed in metres first and scaled to pixels afterwards. The comparison at
                // the end is bit for bit, so another order of operations could fail through
                // rounding alone.
                b2Vec2 a = (1 / s) * b2Mul(xf, poly->m_vertices[i]);
                // The last side returns to corner 0: four corners give 0-1, 1-2, 2-3 and 3-0.
                b2Vec2 b = (1 / s) * b2Mul(xf, poly->m_vertices[i + 1 < poly->m_count ? i + 1 : 0]);
                lines.push_back({a.x, a.y, b.x, b.y});
                point(a.x, a.y, 0);
                point(b.x, b.y, 0);
            }
        }
        int rect[4];
        // Brings the cull rectangle up to date before it is read. Its entries are used as left,
        // top, right and bottom.
        GR_UpdateCullRect();
        GR_GetCullRect(rect);
        // Strict comparisons, so a body exactly at the margin counts as seen: with the left edge
        // at 0, a right extent of -2 is drawn and one of -3 is culled.
        const bool seen = !(bottom + 2 < (float)rect[1] || top - 2 > (float)rect[3] || right + 2 < (float)rect[0] ||
                            left - 2 > (float)rect[2]);
        (seen ? drawnBodies : culledBodies)++;

        device->SetRecording(true);
        device->ClearRecords();
        // Draws the expected picture with the ordinary draw functions. For a body out of sight
        // nothing is drawn, so the expected list stays empty.
        if (seen) {
            for (b2Fixture* fx = body->GetFixtureList(); fx; fx = fx->GetNext()) {
                // The fixtures in the body's order, as the view walks them.
                if (fx->GetShape()->GetType() == b2Shape::e_circle) {
                    const std::array<float, 3>& c = circles.front();
                    Draw_Circle(c[0], c[1], c[2], true);
                    circles.erase(circles.begin());
                    continue;
                }
                const int32 count = static_cast<const b2PolygonShape*>(fx->GetShape())->m_count;
                for (int32 i = 0; i < count; ++i) {
                    Draw_Line(lines.front()[0], lines.front()[1], lines.front()[2], lines.front()[3]);
                    lines.erase(lines.begin());
                }
            }
        }
        // How the batcher splits a run of draws into records is its own affair (the first draws
        // of a process split where later ones do not): runs of one topology are compared whole.
        auto merged = [](std::vector<Primitive> drawn) {
            std::vector<Primitive> out;
            for (Primitive& p : drawn) {
                // Line strips are kept apart, because joining two of them would add a segment
                // between their ends. Only points are merged; the first draw's colours remain and
                // are not compared.
                if (!out.empty() && out.back().topology == p.topology && p.topology != PRIMITIVE_LINESTRIP)
                    out.back().points.insert(out.back().points.end(), p.points.begin(), p.points.end());
                else
                    out.push_back(std::move(p));
            }
            return out;
        };
        // Drawn flushes before it reads, so nothing of the expected picture is left in the batch
        // to turn up among the records of the second drawing.
        const std::vector<Primitive> expected = merged(Drawn(device));
        device->ClearRecords();
        World()->DrawBodyDebug(inst);
        const std::vector<Primitive> got = merged(Drawn(device));
        device->SetRecording(false);
        ASSERT_EQ(got.size(), expected.size()) << "body " << k << (seen ? " in sight" : " out of sight");
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].topology, expected[i].topology) << "body " << k << " draw " << i;
            ASSERT_EQ(got[i].points.size(), expected[i].points.size()) << "body " << k << " draw " << i;
            // The bit_cast compares x and y together as raw bits, which is stricter than ==: 0.0
            // and -0.0 count as different.
            for (size_t j = 0; j < got[i].points.size(); ++j)
                ASSERT_TRUE(std::bit_cast<uint64_t>(got[i].points[j]) == std::bit_cast<uint64_t>(expected[i].points[j]))
                    << "body " << k << " draw " << i << " vertex " << j;
        }
    }
    // Makes sure the random positions exercised both outcomes. If all 80 bodies were culled, the
    // loop would only have compared empty lists.
    EXPECT_GT(drawnBodies, 10);
    EXPECT_GT(culledBodies, 10);
}
