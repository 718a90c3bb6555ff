// The particle builtins: the pending group and its shapes, the group table, particle data written
// into buffers, the maximum count, drawing with a sprite, the reports without a world, and the
// physics group's registration order.
#include <cstring>

#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/data.h"
#include "data/ds_list.h"
#include "graphics/batch.h"
#include "graphics/null/recording_device.h"
#include "particle_test_support.h"

using namespace part;

namespace {

// A 4 by 4 sprite with its origin at (1, 2) and three opaque white frames. Drawn unscaled for a
// particle at (100, 50), its quad starts at (99, 48), which is where the drawing test's expected
// corners come from.
datafile::SpriteDesc DropSprite() {
    datafile::SpriteDesc s;
    s.name = "spr_drop";
    s.width = s.height = 4;
    s.originX = 1;
    s.originY = 2;
    s.bboxRight = s.bboxBottom = 3;
    s.frames = 3;
    s.pictures.assign(3, std::vector<uint32_t>(16, 0xFFFFFFFFu));
    return s;
}

// Copies the used bytes, not the whole allocation, so the vector's size tells how much was written
// and later writes to the buffer don't change it. The index must name a live buffer, as the
// pointer is used unchecked.
std::vector<uint8_t> BufferBytes(int index) {
    IBuffer* b = Buffer_Get(index);
    return std::vector<uint8_t>(b->m_pData, b->m_pData + b->m_UsedSize);
}

// Reads a T at any byte offset. memcpy keeps this valid where the offset is not aligned for T; the
// caller must keep offset + sizeof(T) within the bytes.
template <typename T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
    T v;
    memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// The textured quads drawn since recording began: the top-left corner and colour of each.
struct Quad {
    float x, y;
    uint32_t colour;
};
// Flushes the batch first, since vertices still waiting in it are not among the device's draws
// yet. Each quad is six vertices, and the first of the six supplies its corner and colour.
std::vector<Quad> DrawnQuads(RecordingDevice* device) {
    GR_Batch_Flush();
    std::vector<Quad> out;
    for (const RecordedDraw& d : device->draws) {
        // Draws with another vertex size are passed over, because the cast below would misread
        // their data.
        if (d.stride != sizeof(VertexTextured)) continue;
        const auto* v = (const VertexTextured*)device->DrawVertices(d);
        // The bound i + 6 keeps the read within whole quads: 12 vertices give quads at 0 and 6,
        // and a leftover of fewer than six is dropped.
        for (uint32_t i = 0; i + 6 <= d.vertexCount; i += 6) out.push_back({v[i].x, v[i].y, v[i].colour});
    }
    return out;
}

}  // namespace

TEST(PhysicsParticleBuiltins, PendingGroupShapes) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
    // A reference, not a copy: each call below changes the world's pending group in place and the
    // checks read it through this name.
    const PhysicsPendingGroup& pending = *World()->pendingGroup;

    // Half sizes of 0 count as one pixel: 0.1 metres at scale 0.1.
    Call("physics_particle_group_box", nullptr, {0, 0});
    ASSERT_EQ(pending.shapeKind, PENDING_SHAPE_POLYGON);
    ASSERT_EQ(pending.pointCount, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(std::fabs(pending.points[i].x), 0.1f);
        EXPECT_FLOAT_EQ(std::fabs(pending.points[i].y), 0.1f);
    }

    // The sign of the radius is dropped: -30 pixels at scale 0.1 gives 3 metres.
    Call("physics_particle_group_circle", nullptr, {-30});
    EXPECT_EQ(pending.shapeKind, PENDING_SHAPE_CIRCLE);
    EXPECT_FLOAT_EQ(pending.circle.m_radius, 3.0f);

    // A ninth point is ignored.
    Call("physics_particle_group_polygon", nullptr, {});
    // Nine points, 40 degrees apart on a circle of 100 pixels, one more than the pending group
    // keeps.
    for (int i = 0; i < 9; ++i) {
        double a = 2 * 3.14159265 * i / 9;
        Call("physics_particle_group_add_point", nullptr, {100 * std::cos(a), 100 * std::sin(a)});
    }
    ASSERT_EQ(pending.pointCount, 8);
    // Point 7 lies at 280 degrees, so x is about 1.74 metres. Had the ninth point replaced it, x
    // would be about 7.66, the value at 320 degrees.
    EXPECT_NEAR(pending.points[7].x, 10 * std::cos(2 * 3.14159265 * 7 / 9), 1e-5);

    // Ending twice without a new begin makes two groups from the same definition.
    Call("physics_particle_group_begin", nullptr, {0, 0, 300, 200, 30, 0, 0, 0, 0xFFFFFF, 1, 0.1, 7});
    // No shape is set between begin and these two ends, so both groups are filled from the polygon
    // of eight points built above.
    double a = Call("physics_particle_group_end", nullptr, {});
    double b = Call("physics_particle_group_end", nullptr, {});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_GT(Call("physics_particle_group_count", nullptr, {a}), 0);
    EXPECT_EQ(Call("physics_particle_group_count", nullptr, {a}), Call("physics_particle_group_count", nullptr, {b}));
    // The group's angle is the library's, begun at -30 degrees of it.
    EXPECT_NEAR(Call("physics_particle_group_get_angle", nullptr, {a}), -30, 1e-4);
    // The position goes through metres and back, 300 pixels to 30 metres to 300, hence a tolerance
    // instead of an exact match.
    EXPECT_NEAR(Call("physics_particle_group_get_x", nullptr, {a}), 300, 1e-3);
    EXPECT_NEAR(Call("physics_particle_group_get_y", nullptr, {a}), 200, 1e-3);
    // Nothing made particles in this world before the first group, so index 0 belongs to it. The 7
    // is the last argument of begin.
    EXPECT_EQ(System().userData[0], 7) << "the group's particles carry its category";

    // A polygon of two points has no area: the group is made without particles.
    Call("physics_particle_group_polygon", nullptr, {});
    Call("physics_particle_group_add_point", nullptr, {0, 0});
    Call("physics_particle_group_add_point", nullptr, {50, 0});
    double empty = Call("physics_particle_group_end", nullptr, {});
    // A group without particles still takes a slot in the table, so the answer is the next index,
    // 2, and not -1.
    EXPECT_EQ(empty, 2);
    EXPECT_EQ(Call("physics_particle_group_count", nullptr, {empty}), 0);

    // A shape whose lattice is far beyond what a system may hold fills nothing.
    Call("physics_particle_group_circle", nullptr, {1e7});
    // 1e7 pixels is 1e6 metres, so the circle's box is two million metres a side. The expected
    // count is 0, not a group filled part of the way.
    double huge = Call("physics_particle_group_end", nullptr, {});
    EXPECT_EQ(Call("physics_particle_group_count", nullptr, {huge}), 0);
}

TEST(PhysicsParticleBuiltins, GroupTableGrowsAndReusesFreeSlots) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
    // The table's size after each group. Each new size is the old one plus one, times 3/2, rounded
    // down: 0 gives 1, 1 gives 3, 3 gives 6, 6 gives 10 and 10 gives 16. It changes when a group
    // finds the table full, as group 6 does with six slots.
    const int sizes[] = {1, 3, 3, 6, 6, 6, 10, 10, 10, 10, 16};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(Call("physics_particle_group_end", nullptr, {}), i);
        EXPECT_EQ(World()->particleGroupSlots, sizes[i]) << "after group " << i;
    }
    Call("physics_particle_group_delete", nullptr, {4});
    // Slots 11 to 15 are free as well at this point, since the table holds 16, yet the freed slot
    // 4 is taken first.
    EXPECT_EQ(Call("physics_particle_group_end", nullptr, {}), 4);
    // Readers of a free slot or one outside the table answer 0.
    Call("physics_particle_group_delete", nullptr, {2});
    // Slot 2 lies inside the table but is empty, while 99 on the next line is past its 16 slots.
    // The two calls cover both ways of naming no group.
    EXPECT_EQ(Call("physics_particle_group_get_centre_x", nullptr, {2}), 0);
    EXPECT_EQ(Call("physics_particle_get_group_flags", nullptr, {99}), 0);
}

TEST(PhysicsParticleBuiltins, JoiningMovesTheSecondGroupIntoTheFirst) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
    WaterSettings(3);
    double a = Group(0, 0, 100, 100, 7, 7);   // nine particles each
    // This particle takes index 9, between the first group's 0 to 8 and the second's 10 to 18. The
    // join therefore has to move particles to bring the two groups together in one run.
    Call("physics_particle_create", nullptr, {0, 400, 400, 0, 0, 0xFFFFFF, 1, 3});
    double b = Group(0, 1, 200, 100, 7, 7);
    Call("physics_particle_group_join", nullptr, {a, a});
    EXPECT_EQ(Call("physics_particle_group_count", nullptr, {a}), 9) << "a group does not join itself";
    Call("physics_particle_group_join", nullptr, {a, b});
    EXPECT_EQ(Call("physics_particle_group_count", nullptr, {a}), 18);
    EXPECT_EQ(Call("physics_particle_group_count", nullptr, {b}), 0);
    EXPECT_EQ(World()->particleGroups[(int)b], nullptr);
    // The first group was made without this flag; it comes from the second group.
    EXPECT_EQ(Call("physics_particle_get_group_flags", nullptr, {a}), 1);
    // The single particle made between them now follows the joined group.
    EXPECT_EQ(System().userData[18], 3);
    EXPECT_NEAR(Position(18).x, 400, 1e-3);
    // Nine particles centred on x 100 and nine on x 200 put the joined centre at 150.
    EXPECT_NEAR(Call("physics_particle_group_get_centre_x", nullptr, {a}), 150, 1e-3);
    h.Step(1);
    // 9 + 1 + 9: the join and the step after it neither lose nor repeat a particle.
    EXPECT_EQ(Count(), 19);
}

TEST(PhysicsParticleBuiltins, DataIntoBuffers) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
    Call("physics_particle_create", nullptr, {64, 10, 20, 30, -40, 0x332211, 0.5, 5});
    Call("physics_particle_create", nullptr, {128, 50, 60, 0, 0, 0xFFFFFF, 1, -2});
    Call("physics_particle_create", nullptr, {0, 70, 80, 1, 2, 0xFFFFFF, 1, 9});

    // Positions and velocities: 16 bytes a particle, and the position stays where it was.
    int buffer = Buffer_Create(1, BUFFER_GROW, 1);
    Buffer_Get(buffer)->Seek(BUFFER_SEEK_START, 0);
    // The mask picks the fields, here 2 for positions and 4 for velocities. The answer is -1 on
    // success too, the same as for the illegal index at the end of this test, so what was written
    // has to be checked in the buffer.
    EXPECT_EQ(Call("physics_particle_get_data", nullptr, {(double)buffer, 2 | 4}), -1);
    std::vector<uint8_t> bytes = BufferBytes(buffer);
    // Three particles of four floats each make 48 bytes, so the buffer of one byte had to grow.
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(Buffer_Get(buffer)->m_Position, 0);
    EXPECT_FLOAT_EQ(At<float>(bytes, 0), 10);
    EXPECT_FLOAT_EQ(At<float>(bytes, 4), 20);
    EXPECT_FLOAT_EQ(At<float>(bytes, 8), 30);
    EXPECT_FLOAT_EQ(At<float>(bytes, 12), -40);
    // The third particle starts at 2 * 16 = 32.
    EXPECT_FLOAT_EQ(At<float>(bytes, 32), 70);

    // Every field of one particle, at a position past the start.
    int one = Buffer_Create(64, BUFFER_GROW, 1);
    // Starting at 4 shifts every offset below: flags at 4, position at 8 and 12, velocity at 16
    // and 20, colour at 24 and category at 28.
    Buffer_Get(one)->Seek(BUFFER_SEEK_START, 4);
    Call("physics_particle_get_data_particle", nullptr, {0, (double)one, 1 | 2 | 4 | 8 | 16});
    bytes = BufferBytes(one);
    EXPECT_EQ(Buffer_Get(one)->m_Position, 4);
    EXPECT_EQ(At<uint32_t>(bytes, 4), 64u);
    EXPECT_FLOAT_EQ(At<float>(bytes, 8), 10);
    EXPECT_FLOAT_EQ(At<float>(bytes, 16), 30);
    // The colour given was 0x332211 with red in its low byte, so red is 0x11, green 0x22 and blue
    // 0x33; the buffer holds them with red and blue exchanged. Alpha 0.5 * 255 is 127.5, cut to
    // 0x7F.
    EXPECT_EQ(At<uint32_t>(bytes, 24), 0x7F112233u) << "a << 24 | r << 16 | g << 8 | b";
    EXPECT_EQ(At<int32_t>(bytes, 28), 5);

    // Outside the particles nothing is written.
    int none = Buffer_Create(1, BUFFER_GROW, 1);
    // The system holds particles 0 to 2, so 3 is the first index past the end and -1 is the one
    // before the start.
    Call("physics_particle_get_data_particle", nullptr, {3, (double)none, 1});
    Call("physics_particle_get_data_particle", nullptr, {-1, (double)none, 1});
    EXPECT_EQ(Buffer_Get(none)->m_UsedSize, 0);

    // A group's particles from its first to its last.
    WaterSettings(3);
    double slot = Group(0, 0, 500, 500, 7, 7);
    int group = Buffer_Create(1, BUFFER_GROW, 1);
    Call("physics_particle_group_get_data", nullptr, {slot, (double)group, 16});
    // Nine categories of four bytes. The three particles made singly at the top are not in the
    // group; with them the size would be 48.
    EXPECT_EQ(Buffer_Get(group)->m_UsedSize, 9 * 4);

    Reports reports;
    EXPECT_EQ(Call("physics_particle_get_data", nullptr, {999, 2}), -1);
    EXPECT_EQ(reports.reported, std::vector<std::string>{"Illegal Buffer Index"});
}

TEST(PhysicsParticleBuiltins, MaximumCountRefusesNewParticles) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
    Call("physics_particle_set_max_count", nullptr, {3});
    EXPECT_EQ(Call("physics_particle_get_max_count", nullptr, {}), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Call("physics_particle_create", nullptr, {0, 100.0 + 20 * i, 100, 0, 0, 0xFFFFFF, 1, 0}), i);
    // The fourth particle goes over the maximum and is refused with -1, not put in place of an
    // older one.
    EXPECT_EQ(Call("physics_particle_create", nullptr, {0, 200, 100, 0, 0, 0xFFFFFF, 1, 0}), -1);
    // A group fills only up to the maximum; deleted particles make room after the next step.
    Call("physics_particle_delete", nullptr, {0});
    // The deleted particle still counts until a step removes it, so the system stays full here.
    EXPECT_EQ(Call("physics_particle_create", nullptr, {0, 200, 100, 0, 0, 0xFFFFFF, 1, 0}), -1);
    h.Step(1);
    double slot = Group(0, 0, 500, 500, 40, 40);
    // Two particles are left after the step, so a box with room for many more gets the single
    // place that remains.
    EXPECT_EQ(Call("physics_particle_group_count", nullptr, {slot}), 1);
    EXPECT_EQ(Count(), 3);
}

TEST(PhysicsParticleBuiltins, SettingsReadBackInPixels) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
    EXPECT_NEAR(Call("physics_particle_get_radius", nullptr, {}), 10, 1e-4) << "one metre at scale 0.1";
    WaterSettings(6);
    Call("physics_particle_set_gravity_scale", nullptr, {0.3});
    EXPECT_NEAR(Call("physics_particle_get_radius", nullptr, {}), 6, 1e-4);
    EXPECT_NEAR(Call("physics_particle_get_density", nullptr, {}), 0.6, 1e-6);
    EXPECT_NEAR(Call("physics_particle_get_damping", nullptr, {}), 0.2, 1e-6);
    EXPECT_NEAR(Call("physics_particle_get_gravity_scale", nullptr, {}), 0.3, 1e-6);
    // A radius or density of 0 would carry NaN into every particle: they are refused.
    Call("physics_particle_set_radius", nullptr, {0});
    // Both refused calls leave the earlier settings alone, so the readings below are still 6 and
    // 0.6.
    Call("physics_particle_set_density", nullptr, {-1});
    EXPECT_NEAR(Call("physics_particle_get_radius", nullptr, {}), 6, 1e-4);
    EXPECT_NEAR(Call("physics_particle_get_density", nullptr, {}), 0.6, 1e-6);
    // A position or velocity that is no number makes no particle.
    EXPECT_EQ(Call("physics_particle_create", nullptr, {0, NAN, 100, 0, 0, 0xFFFFFF, 1, 4}), -1);
    EXPECT_EQ(Call("physics_particle_create", nullptr, {0, 100, 100, INFINITY, 0, 0xFFFFFF, 1, 4}), -1);
    // Flags set by index and by category.
    Call("physics_particle_create", nullptr, {0, 100, 100, 0, 0, 0xFFFFFF, 1, 4});
    // The two refused particles above took no index, so the one of category 4 is index 0 and this
    // one, of category 5, is index 1.
    Call("physics_particle_create", nullptr, {0, 200, 100, 0, 0, 0xFFFFFF, 1, 5});
    Call("physics_particle_set_category_flags", nullptr, {5, 64});
    EXPECT_EQ(System().flags[0], 0u);
    EXPECT_EQ(System().flags[1], 64u);
    // Category 0 stands for every particle, so both now hold 128, and the 64 set on index 1 is
    // replaced.
    Call("physics_particle_set_category_flags", nullptr, {0, 128});
    Call("physics_particle_set_flags", nullptr, {0, 32});
    // No particle has index 7, and the call changes nothing.
    Call("physics_particle_set_flags", nullptr, {7, 32});
    // Setting flags replaces the old ones: adding 32 to the 128 already there would give 160.
    EXPECT_EQ(System().flags[0], 32u);
    EXPECT_EQ(System().flags[1], 128u);
}

TEST(PhysicsParticleBuiltins, DrawingSelectsByMaskAndCategory) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0, {DropSprite()}))) << h.Error();
    Call("physics_particle_create", nullptr, {0, 100, 50, 0, 0, 0x0000FF, 1, 4});
    Call("physics_particle_create", nullptr, {64, 200, 50, 0, 0, 0xFFFFFF, 0.5, 4});
    Call("physics_particle_create", nullptr, {128, 300, 50, 0, 0, 0xFFFFFF, 1, 5});
    RecordingDevice* device = RecordingDevice_Get();
    ASSERT_NE(device, nullptr);
    device->SetRecording(true);

    struct Case {
        double mask, category;
        std::vector<float> xs;   // quads' left edges: the particle's x - origin 1
    };
    // Category 0 takes any category. In the case {128, 4}, the first particle has no flags and
    // passes the mask, the second fails since 64 & 128 is 0, and the third passes the mask but is
    // of category 5; that leaves the one quad at 99.
    const Case cases[] = {
        {0, 0, {99}},                 // water particles pass every mask
        {64, 0, {99, 199}},
        {64 | 128, 0, {99, 199, 299}},
        {128, 4, {99}},
        {128, 5, {299}},
        {0, 6, {}},
    };
    for (const Case& c : cases) {
        // Without this, the quads of earlier cases would be counted again.
        device->ClearRecords();
        // Frame 4 is past the sprite's three frames, and the particles are drawn all the same.
        Call("physics_particle_draw", nullptr, {c.mask, c.category, 0, 4});
        std::vector<Quad> quads = DrawnQuads(device);
        ASSERT_EQ(quads.size(), c.xs.size()) << "mask " << c.mask << " category " << c.category;
        for (size_t i = 0; i < quads.size(); ++i) {
            EXPECT_FLOAT_EQ(quads[i].x, c.xs[i]);
            // The particle's y of 50 less the sprite's origin of 2.
            EXPECT_FLOAT_EQ(quads[i].y, 48);
        }
    }
    device->ClearRecords();
    Call("physics_particle_draw", nullptr, {64, 0, 0, 1});
    std::vector<Quad> quads = DrawnQuads(device);
    ASSERT_EQ(quads.size(), 2u);
    // Vertex colours keep red in the low byte with alpha on top, unlike the order written into
    // buffers: 0x0000FF with alpha 1 becomes 0xFF0000FF.
    EXPECT_EQ(quads[0].colour, 0xFF0000FFu) << "the particle's own colour and alpha";
    EXPECT_EQ(quads[1].colour, 0x7FFFFFFFu);

    // The extended form: scaled about the particle, one colour for all, and an angle below the
    // threshold left unrotated.
    device->ClearRecords();
    Call("physics_particle_draw_ext", nullptr, {0, 0, 0, 0, 2, 3, 0.01, 0x00FF00, 2});
    quads = DrawnQuads(device);
    ASSERT_EQ(quads.size(), 1u);
    // The origin is scaled along with the sprite: 100 - 1 * 2 = 98, and 50 - 2 * 3 = 44 for y.
    EXPECT_FLOAT_EQ(quads[0].x, 98);
    EXPECT_FLOAT_EQ(quads[0].y, 44);
    // An alpha of 2 is held to 1, so the top byte is 0xFF.
    EXPECT_EQ(quads[0].colour, 0xFF00FF00u);

    // No sprite, nothing drawn.
    device->ClearRecords();
    // The game has one sprite, index 0, so 12 names none.
    Call("physics_particle_draw", nullptr, {0, 0, 12, 0});
    EXPECT_TRUE(DrawnQuads(device).empty());

    // Seeded particles of mixed flags and categories: every mask and category draws the particles
    // the rule selects, in order.
    const uint32_t flagChoices[] = {0, 4, 32, 64, 128, 64 | 128, 4 | 32 | 128};
    const int categories[] = {0, 4, 5, -3};
    uint32_t seed = 99;
    // A fixed seed gives the same particles on every run. The shift drops the low eight bits,
    // which repeat with short periods in a generator that wraps at a power of two.
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    struct Made {
        uint32_t flags;
        int category;
        float x;
    };
    // Starts with the three particles made at the top of the test, which are still in the system
    // and are drawn with the rest.
    std::vector<Made> made = {{0, 4, 100}, {64, 4, 200}, {128, 5, 300}};
    for (int k = 0; k < 333; ++k) {
        // Values in braces are evaluated from left to right, so the flags always take the first
        // number and the category the second. Each particle gets its own x, two pixels from the
        // last, so a quad's left edge tells which particle it shows.
        Made m{flagChoices[next() % 7], categories[next() % 4], 400.0f + 2.0f * (float)k};
        made.push_back(m);
        Call("physics_particle_create", nullptr, {(double)m.flags, m.x, 50, 0, 0, 0xFFFFFF, 1, (double)m.category});
    }
    for (uint32_t mask : {0u, 4u, 32u, 64u, 128u, 192u, 0xFFFFFFFFu})
        for (int category : {0, 4, 5, -3, 7}) {
            // Worked out from the list alone, in the order of creation, so the comparison below
            // checks the order of drawing as well as the choice. Category 7 belongs to no particle
            // and expects an empty list.
            std::vector<float> expected;
            for (const Made& m : made)
                if ((m.flags == 0 || (mask & m.flags) != 0) && (category == 0 || m.category == category))
                    expected.push_back(m.x - 1);
            device->ClearRecords();
            Call("physics_particle_draw", nullptr, {(double)mask, (double)category, 0, 4});
            std::vector<Quad> drawn = DrawnQuads(device);
            ASSERT_EQ(drawn.size(), expected.size()) << "mask " << mask << " category " << category;
            for (size_t i = 0; i < drawn.size(); ++i) EXPECT_FLOAT_EQ(drawn[i].x, expected[i]) << i;
        }
    device->SetRecording(false);
}

TEST(PhysicsParticleBuiltins, WithoutAWorldEachReportsItsName) {
    struct Case {
        const char* builtin;
        std::vector<double> args;
        const char* name;   // in the report
        bool minusOne;      // the result is -1
    };
    // The reported name is not always the builtin's own: both draw forms report
    // physics_particles_draw, and several getters report a name without "get_".
    const Case cases[] = {
        {"physics_particle_create", {0, 0, 0, 0, 0, 0, 1, 0}, "physics_particle_create", true},
        {"physics_particle_count", {}, "physics_particle_count", true},
        {"physics_particle_draw", {0, 0, 0, 0}, "physics_particles_draw", false},
        {"physics_particle_draw_ext", {0, 0, 0, 0, 1, 1, 0, 0, 1}, "physics_particles_draw", false},
        {"physics_particle_get_data", {0, 2}, "physics_particle_data", true},
        {"physics_particle_get_data_particle", {0, 0, 2}, "physics_particle_get_data_particle", true},
        {"physics_particle_get_max_count", {}, "physics_particle_max_count", true},
        {"physics_particle_get_radius", {}, "physics_particle_radius", true},
        {"physics_particle_get_gravity_scale", {}, "physics_particle_gravity_scale", true},
        {"physics_particle_set_radius", {6}, "physics_particle_set_radius", false},
        {"physics_particle_delete_region_box", {0, 0, 1, 1}, "physics_particle_delete_region_box", false},
        {"physics_particle_group_end", {}, "physics_particle_group_end", true},
        {"physics_particle_group_get_centre_x", {0}, "physics_particle_group_get_centre_x", true},
        {"physics_particle_get_group_flags", {0}, "physics_particle_get_group_flags", true},
    };
    GameHarness h({});
    datafile::GameDesc game = ParticleGame(h, 0);
    // The room starts without a physics world, which is what makes each call below report.
    game.rooms[0].physics = false;
    ASSERT_TRUE(h.Start(game)) << h.Error();
    Reports reports;
    for (const Case& c : cases) {
        reports.Clear();
        std::vector<RValue> values;
        for (double d : c.args) values.push_back(RValue_Real(d));
        // 7 is a mark no builtin here answers: a result still 7 afterwards shows the call left it
        // alone, where the others set -1.
        RValue result = RValue_Real(7);
        // Called through the function table, so that the result can be given a value beforehand.
        Function_Get(Code_FindFunctionId(c.builtin))->function(result, nullptr, nullptr, (int)values.size(), values.data());
        EXPECT_EQ(reports.reported, std::vector<std::string>{std::string(c.name) +
                                                             "() The current room does not have a physics world representation"})
            << c.builtin;
        EXPECT_EQ(result.real, c.minusOne ? -1 : 7) << c.builtin;
    }
}

TEST(PhysicsParticleBuiltins, PolygonRegionFromAList) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
    // All three lie at y 100. At that height the triangle below reaches from x 175 to 225, so it
    // holds the middle one and neither neighbour.
    for (float x : {100.0f, 200.0f, 300.0f}) Call("physics_particle_create", nullptr, {0, x, 100, 0, 0, 0xFFFFFF, 1, 0});
    int list = DsList_Create();
    // A triangle round the middle particle, then a lone coordinate that makes no point.
    for (double v : {150.0, 50.0, 250.0, 50.0, 200.0, 150.0, 999.0}) {
        RValue value = RValue_Real(v);
        DsList_Get(list)->Add(&value);
    }
    // Two points make no region.
    int line = DsList_Create();
    // The box round these two points holds all three particles, so deleting by it would leave
    // fewer than the two expected at the end.
    for (double v : {0.0, 0.0, 400.0, 200.0}) {
        RValue value = RValue_Real(v);
        DsList_Get(line)->Add(&value);
    }
    Call("physics_particle_delete_region_poly", nullptr, {(double)line});
    Reports reports;
    Call("physics_particle_delete_region_poly", nullptr, {(double)list});
    // An index no list has, which accounts for the single report expected.
    Call("physics_particle_delete_region_poly", nullptr, {(double)list + 50});
    EXPECT_EQ(reports.reported, std::vector<std::string>{"Data structure with index does not exist."});
    // The deletions take effect in a step, so the count is read after one.
    h.Step(1);
    ASSERT_EQ(Count(), 2);
    // The particles after the deleted one move down: the one at x 300 was index 2 and is now index
    // 1.
    EXPECT_NEAR(Position(1).x, 300, 1e-3);
}

TEST(PhysicsParticleBuiltins, PhysicsGroupRegistersInItsFixedOrder) {
    // The table's order is part of the test: row i must have the id of the first row plus i. A
    // builtin added, removed or moved inside the group shifts every id after it.
    struct Row {
        const char* name;
        int argc;
    };
    const Row rows[] = {
        {"physics_world_create", 1}, {"physics_world_gravity", 2}, {"physics_world_update_speed", 1},
        {"physics_world_update_iterations", 1}, {"physics_world_draw_debug", 1}, {"physics_pause_enable", 1},
        {"physics_fixture_create", 0}, {"physics_fixture_set_kinematic", 1}, {"physics_fixture_set_awake", 2},
        {"physics_fixture_set_density", 2}, {"physics_fixture_set_restitution", 2}, {"physics_fixture_set_friction", 2},
        {"physics_fixture_set_collision_group", 2}, {"physics_fixture_set_sensor", 2}, {"physics_fixture_set_linear_damping", 2},
        {"physics_fixture_set_angular_damping", 2}, {"physics_fixture_set_circle_shape", 2}, {"physics_fixture_set_box_shape", 3},
        {"physics_fixture_set_edge_shape", 5}, {"physics_fixture_set_polygon_shape", 1}, {"physics_fixture_set_chain_shape", 2},
        {"physics_fixture_add_point", 3}, {"physics_fixture_bind", 2}, {"physics_fixture_bind_ext", 4},
        {"physics_fixture_delete", 1}, {"physics_apply_force", 4}, {"physics_apply_impulse", 4},
        {"physics_apply_angular_impulse", 1}, {"physics_apply_local_force", 4}, {"physics_apply_local_impulse", 4},
        {"physics_apply_torque", 1}, {"physics_mass_properties", 4}, {"physics_draw_debug", 0},
        {"physics_test_overlap", 4}, {"physics_remove_fixture", 2}, {"physics_get_friction", 1},
        {"physics_get_density", 1}, {"physics_get_restitution", 1}, {"physics_set_friction", 2},
        {"physics_set_density", 2}, {"physics_set_restitution", 2}, {"physics_joint_distance_create", 7},
        {"physics_joint_rope_create", 8}, {"physics_joint_revolute_create", 11}, {"physics_joint_prismatic_create", 13},
        {"physics_joint_pulley_create", 12}, {"physics_joint_wheel_create", 12}, {"physics_joint_gear_create", 5},
        {"physics_joint_weld_create", 8}, {"physics_joint_friction_create", 7}, {"physics_joint_enable_motor", 2},
        {"physics_joint_get_value", 2}, {"physics_joint_set_value", 3}, {"physics_joint_delete", 1},
        {"physics_particle_create", 8}, {"physics_particle_delete", 1}, {"physics_particle_delete_region_circle", 3},
        {"physics_particle_delete_region_box", 4}, {"physics_particle_delete_region_poly", 1}, {"physics_particle_set_flags", 2},
        {"physics_particle_set_category_flags", 2}, {"physics_particle_draw", 4}, {"physics_particle_draw_ext", 9},
        {"physics_particle_count", 0}, {"physics_particle_get_data", 2}, {"physics_particle_get_data_particle", 2},
        {"physics_particle_get_max_count", 0}, {"physics_particle_get_radius", 0}, {"physics_particle_get_density", 0},
        {"physics_particle_get_damping", 0}, {"physics_particle_get_gravity_scale", 0}, {"physics_particle_set_max_count", 1},
        {"physics_particle_set_radius", 1}, {"physics_particle_set_density", 1}, {"physics_particle_set_damping", 1},
        {"physics_particle_set_gravity_scale", 1}, {"physics_particle_group_begin", 12}, {"physics_particle_group_circle", 2},
        {"physics_particle_group_box", 3}, {"physics_particle_group_polygon", 1}, {"physics_particle_group_add_point", 3},
        {"physics_particle_group_end", 0}, {"physics_particle_group_join", 2}, {"physics_particle_group_delete", 1},
        {"physics_particle_group_count", 1}, {"physics_particle_group_get_data", 3}, {"physics_particle_group_get_mass", 1},
        {"physics_particle_group_get_inertia", 1}, {"physics_particle_group_get_centre_x", 1},
        {"physics_particle_group_get_centre_y", 1}, {"physics_particle_group_get_vel_x", 1},
        {"physics_particle_group_get_vel_y", 1}, {"physics_particle_group_get_ang_vel", 1}, {"physics_particle_group_get_x", 1},
        {"physics_particle_group_get_y", 1}, {"physics_particle_group_get_angle", 1}, {"physics_particle_set_group_flags", 2},
        {"physics_particle_get_group_flags", 1},
    };
    // Ties the loop's bound of 98 to the table, so a changed number of rows stops the build
    // instead of leaving rows untested.
    static_assert(sizeof rows / sizeof rows[0] == 98);
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
    const int first = Code_FindFunctionId(rows[0].name);
    // An unknown first name has to stop the test here, as every id below is counted from it.
    ASSERT_GE(first, 0);
    for (int i = 0; i < 98; ++i) {
        EXPECT_EQ(Code_FindFunctionId(rows[i].name), first + i) << rows[i].name;
        const RFunction* entry = nullptr;
        BuiltinFunction fn = nullptr;
        // No row expects -2, so a count that Function_GetInfo leaves unset fails the comparison.
        int argc = -2;
        Function_GetInfo(first + i, &entry, &fn, &argc);
        EXPECT_EQ(argc, rows[i].argc) << rows[i].name;
    }
}
