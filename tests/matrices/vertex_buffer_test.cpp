// Vertex formats and vertex buffers in a running version-2 game: layouts, the validating writers
// and their reports, submission through the batcher in chunks, freezing, copies from buffers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "drawing/drawing_test_support.h"
#include "graphics/batch.h"
#include "graphics/vertex_format.h"
#include "harness/game_harness.h"
#include "matrices/matrix_test_support.h"

namespace {
// Builds a format from builtins that take no arguments, called in the order given, which is also
// the order of the elements in memory. The format is closed on return, so the next call can begin
// another.
int Format(std::initializer_list<const char*> adds) {
    Call("vertex_format_begin");
    for (const char* add : adds) Call(add);
    return (int)Call("vertex_format_end").Real();
}
}  // namespace

TEST(VertexFormats, LayoutIdsAndSemanticIndexes) {
    InGame([] {
        int id = Format({"vertex_format_add_position_3d", "vertex_format_add_colour", "vertex_format_add_textcoord"});
        // Ids count up from 16777216 (0x1000000), and the second format below gets the next one.
        // The exact number holds only in a game that has made no format yet.
        EXPECT_EQ(id, 16777216) << "the first format of the game";
        const VertexFormat* f = VertexFormat_Find(id);
        ASSERT_NE(f, nullptr);
        // Three position floats take 12 bytes, the colour 4 and the texture coordinates 8: offsets
        // 0, 12 and 16, and 24 bytes in all.
        EXPECT_EQ(f->stride, 24u);
        EXPECT_EQ(f->elements[1].offset, 12u);
        EXPECT_EQ(f->elements[2].offset, 16u);
        // One bit per element: three elements give binary 111, which is 7.
        EXPECT_EQ(f->completeMask, 7u);
        EXPECT_EQ(f->usageMask, 22u);
        int two = Format({"vertex_format_add_textcoord", "vertex_format_add_textcoord"});
        EXPECT_EQ(two, 16777217);
        // Two elements of the same kind are told apart by their index, 0 for the first and 1 for
        // the second.
        EXPECT_EQ(VertexFormat_Find(two)->elements[1].semanticIndex, 1u);
        Errors e;
        // Format has already ended its own format, so none is open at this point.
        Call("vertex_format_end", {}, &e);
        EXPECT_TRUE(e.Reported("vertex_format_end(): Can't end format, you haven't started one yet.")) << e.reported;
        Errors custom;
        Call("vertex_format_add_custom", {7, 1}, &custom);
        EXPECT_TRUE(custom.Reported("vertex_format_add_custom(): illegal types"));
        Call("vertex_format_delete", {two});
        EXPECT_EQ(VertexFormat_Find(two), nullptr);
    });
}

TEST(VertexBuffers, TheValidatingWritersCheckOrderAndRepeats) {
    InGame([] {
        // With two elements of the same kind, a writer has to pick the next unfilled one and not
        // the first that matches.
        int two = Format({"vertex_format_add_textcoord", "vertex_format_add_textcoord"});
        int vb = (int)Call("vertex_create_buffer").Real();
        Call("vertex_begin", {vb, two});
        Call("vertex_float2", {vb, 1, 2});
        Call("vertex_float2", {vb, 3, 4});
        Call("vertex_end", {vb});
        EXPECT_EQ(Call("vertex_get_number", {vb}).Real(), 1);
        const float* data = (const float*)VertexBuffer_Get(vb)->data;
        // The first element takes floats 0 and 1, so the second starts at float 2.
        EXPECT_EQ(data[2], 3.0f) << "the second float2 fills the second element";

        int posTex = Format({"vertex_format_add_position_3d", "vertex_format_add_textcoord"});
        Call("vertex_begin", {vb, posTex});
        std::string once = MainOutputOf([&] { Call("vertex_texcoord", {vb, 0.5, 0.5}); });
        Call("vertex_position_3d", {vb, 1, 2, 3});
        Call("vertex_end", {vb});
        // Still 1 and not 2: beginning again on the same buffer starts its count afresh. The
        // vertex counts although it was written out of order, since that only prints a warning.
        EXPECT_EQ(Call("vertex_get_number", {vb}).Real(), 1);
        const std::string warning =
            "warning - vertex_texcoord - vertex buffer is being filled out of order, should be filled in same order as "
            "format declaration\n";
        EXPECT_EQ(once, warning);
        int three = Format({"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_textcoord"});
        Call("vertex_begin", {vb, three});
        std::string twice = MainOutputOf([&] { Call("vertex_texcoord", {vb, 0.5, 0.5}); });
        // One warning for each element skipped: the texture coordinates come third here, after an
        // unwritten position and colour. In the format before, only the position was skipped.
        EXPECT_EQ(twice, warning + warning);
        Call("vertex_position", {vb, 1, 2});
        Errors again;
        // The colour is still missing, so the vertex is not complete and its position cannot be
        // written again. The same gap makes vertex_end raise an error below.
        Call("vertex_position", {vb, 1, 2}, &again);
        EXPECT_TRUE(again.Reported("VERTEX BUILDER: element already written, must write the whole vertex first\n\n"))
            << again.reported;
        Errors end;
        Call("vertex_end", {vb}, &end);
        EXPECT_TRUE(end.Raised("Must finish writing vertex before end."));
        EXPECT_EQ(Call("vertex_get_buffer_size", {Call("vertex_create_buffer_ext", {100}).Real()}).Real(), 256);
    });
}

TEST(VertexBuffers, LargeListsGoInChunksStripsNotAtAllAndFrozenFansAreRefused) {
    InGame([] {
        RecordingDevice* device = RecordingDevice_Get();
        ASSERT_NE(device, nullptr);
        int fmt = Format({"vertex_format_add_position_3d", "vertex_format_add_colour", "vertex_format_add_normal",
                          "vertex_format_add_textcoord"});
        // 12 bytes of position, 4 of colour, 12 of normal and 8 of texture coordinates.
        ASSERT_EQ(VertexFormat_Find(fmt)->stride, 36u);
        int vb = (int)Call("vertex_create_buffer").Real();
        Call("vertex_begin", {vb, fmt});
        VertexBuffer_SelectWriters(false);   // the fast writers fill it quicker
        for (int i = 0; i < 20000; ++i) {
            Call("vertex_position_3d", {vb, i, 0, 0});
            Call("vertex_colour", {vb, 0xFFFFFF, 1});
            Call("vertex_normal", {vb, 0, 0, 1});
            Call("vertex_texcoord", {vb, 0, 0});
        }
        // The choice of writers is shared by all buffers, so the validating ones are put back
        // before any check can leave the test early.
        VertexBuffer_SelectWriters(true);
        Call("vertex_end", {vb});
        ASSERT_EQ(Call("vertex_get_number", {vb}).Real(), 20000);
        device->SetRecording(true);
        device->ClearRecords();
        Call("vertex_submit", {vb, 4, -1});
        // Submitted vertices wait in the batcher, so without a flush the device might not have
        // recorded the draws yet.
        GR_Batch_Flush();
        std::vector<uint32_t> counts;
        for (const RecordedDraw& d : device->draws) counts.push_back(d.vertexCount);
        // The first chunk is 3 * 5461 = 16383 vertices, so no triangle is split between draws. The
        // remaining 3617 bring the total to 20000.
        EXPECT_EQ(counts, (std::vector<uint32_t>{16383, 3617}));
        device->ClearRecords();
        Call("vertex_submit", {vb, 5, -1});
        GR_Batch_Flush();
        // A strip cannot simply be cut the way a list can, since neighbouring triangles share
        // vertices.
        EXPECT_TRUE(device->draws.empty()) << "a strip this large draws nothing";
        Call("vertex_freeze", {vb});
        Errors fan;
        Call("vertex_submit", {vb, 6, -1}, &fan);
        EXPECT_TRUE(fan.Reported("vertex_submit: Primitive type error.")) << fan.reported;
        device->ClearRecords();
        Call("vertex_submit", {vb, 4, -1});
        // No flush comes before this check: the draw of a frozen buffer reaches the device without
        // waiting in the batcher, and it is not cut into chunks.
        ASSERT_EQ(device->draws.size(), 1u) << "a frozen buffer draws whole";
        EXPECT_EQ(device->draws[0].vertexCount, 20000u);
        device->SetRecording(false);
    });
}
