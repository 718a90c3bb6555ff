/*
 * Drives the vertex batcher on a headless recording device and checks the draws that come out.
 * Vertices go into room handed out by GR_Batch_Alloc or GR_Batch_Reserve, a flush turns them into
 * device draws, and the tests read those back from the device's records, bytes included. The
 * batcher and the render state are shared through global calls, so the fixture empties the records
 * before each test, and tests that change a state and go on drawing set it back. One long run is
 * made twice, with and without filling in place, to compare its draws. The last group records a
 * stretch of drawing, replays it and checks when a replay must be refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_internal.h"
#include "graphics/matrix.h"
#include "graphics/texture.h"
#include "graphics_test_support.h"

namespace {
// Appends six list vertices, which can merge with a neighbouring quad of the same texture. The
// loop index goes into each vertex, so lost or reordered vertices show up when bytes are compared.
void Quad(DeviceTexture* texture, uint32_t colour = 0xffffffffu) {
    VertexTextured* v = (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, texture, VERTEX_FORMAT_TEXTURED, 6);
    for (int i = 0; i < 6; ++i) v[i] = {0, 0, colour, (float)i, 0, 0};
}

// Four zeroed vertices. Every byte is written because some tests compare the drawn bytes as a
// whole.
void Strip(DeviceTexture* texture) {
    VertexTextured* v = (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLESTRIP, texture, VERTEX_FORMAT_TEXTURED, 4);
    memset(v, 0, 4 * sizeof *v);
}

// Members are built in the order written, so the display is running before the textures are made
// on its device, and it is shut down after the other members have gone.
struct GraphicsBatcher : testing::Test {
    HeadlessDisplay display;
    DeviceTexture* a = GR_D3D_CreateTexture(8, 8, 0, 0, TEXTURE_KIND_RGBA8);
    DeviceTexture* b = GR_D3D_CreateTexture(8, 8, 0, 0, TEXTURE_KIND_RGBA8);
    void SetUp() override {
        WarmUpBatcher();
        // The count is taken and dropped so that a test which takes it later sees its own draws
        // only.
        GR_Batch_TakeDrawCallCount();
        display.device->ClearRecords();
    }
    std::vector<RecordedDraw>& Draws() { return display.device->draws; }
};

TEST_F(GraphicsBatcher, RunsOfTheSameKeyMergeAndAChangedKeyFlushes) {
    Quad(a);
    Quad(a);
    Quad(b);
    GR_Batch_Flush();
    ASSERT_EQ(Draws().size(), 2u);
    // The two quads on the first texture merge, 6 + 6 = 12 vertices; the third has another texture
    // and so closes that batch.
    EXPECT_EQ(Draws()[0].vertexCount, 12u);
    EXPECT_EQ(Draws()[0].texture, GR_D3D_TextureHandle(a));
    EXPECT_EQ(Draws()[0].shaderSet, SHADER_SET_TEXTURED);
    EXPECT_EQ(Draws()[1].vertexCount, 6u);
    EXPECT_EQ(Draws()[1].texture, GR_D3D_TextureHandle(b));
    EXPECT_EQ(GR_Batch_TakeDrawCallCount(), 2);
}

// The room of the open batch is what it hands out at once, and what reserving it block by block
// hands out in turn; a batch of another key, a batch under changed state and a recording have none.
TEST_F(GraphicsBatcher, TheOpenBatchsRoomIsWhatItHandsOutInline) {
    Quad(a);
    const uint32_t room = GR_Batch_Room(PRIMITIVE_TRIANGLELIST, a, VERTEX_FORMAT_TEXTURED);
    ASSERT_GE(room, 6u);
    void* block = nullptr;
    // Takes the whole room in one piece and keeps its address, against which the blocks handed out
    // one by one are checked further down.
    ASSERT_TRUE(GR_Batch_TryReserve(PRIMITIVE_TRIANGLELIST, a, VERTEX_FORMAT_TEXTURED, (int)room, &block));
    EXPECT_EQ(GR_Batch_Room(PRIMITIVE_TRIANGLELIST, a, VERTEX_FORMAT_TEXTURED), 0u);
    void* more = nullptr;
    EXPECT_FALSE(GR_Batch_TryReserve(PRIMITIVE_TRIANGLELIST, a, VERTEX_FORMAT_TEXTURED, 1, &more)) << "full";
    // Giving all of it back puts the batch where it was, so the loop must hand out the same
    // addresses again.
    GR_Batch_Unreserve((int)room);
    // Blocks are taken only while six vertices still fit. A room of 100 would give 16 blocks, 96
    // vertices, and leave four over.
    for (uint32_t k = 0; k + 6 <= room; k += 6)
        ASSERT_EQ(GR_Batch_Reserve(PRIMITIVE_TRIANGLELIST, a, VERTEX_FORMAT_TEXTURED, 6),
                  (void*)((VertexTextured*)block + k))
            << "block " << k / 6;
    // The division comes first so that exactly the vertices reserved by the loop are given back,
    // 96 in the example of 100, and not the whole room.
    GR_Batch_Unreserve((int)(room / 6 * 6));
    EXPECT_EQ(GR_Batch_Room(PRIMITIVE_TRIANGLELIST, a, VERTEX_FORMAT_TEXTURED), room);
    EXPECT_EQ(GR_Batch_Room(PRIMITIVE_TRIANGLELIST, b, VERTEX_FORMAT_TEXTURED), 0u) << "another texture";
    EXPECT_EQ(GR_Batch_Room(PRIMITIVE_TRIANGLESTRIP, a, VERTEX_FORMAT_TEXTURED), 0u) << "another primitive";
    // The open batch was filled under the old state, so nothing more may join it until the change
    // has been handed down.
    GPUState_SetRenderState(RS_ALPHABLENDENABLE, 0);
    EXPECT_EQ(GR_Batch_Room(PRIMITIVE_TRIANGLELIST, a, VERTEX_FORMAT_TEXTURED), 0u) << "state to hand down";
    // Each change of state is followed by a flush, so that no change is pending when the next quad
    // opens a fresh batch.
    GR_Batch_Flush();
    GPUState_SetRenderState(RS_ALPHABLENDENABLE, 1);
    GR_Batch_Flush();
    Quad(a);
    BatchRecording* recording = GR_Batch_NewRecording();
    ASSERT_TRUE(GR_Batch_BeginRecording(recording));
    EXPECT_EQ(GR_Batch_Room(PRIMITIVE_TRIANGLELIST, a, VERTEX_FORMAT_TEXTURED), 0u) << "while recording";
    GR_Batch_EndRecording();
    GR_Batch_FreeRecording(recording);
    // The batch opened before the recording is still open, and its room can be had again once the
    // recording ends.
    EXPECT_GT(GR_Batch_Room(PRIMITIVE_TRIANGLELIST, a, VERTEX_FORMAT_TEXTURED), 0u);
}

TEST_F(GraphicsBatcher, StripsAndFansAreNeverAppendedTo) {
    Strip(a);
    Strip(a);
    VertexColour* fan = (VertexColour*)GR_Batch_Alloc(PRIMITIVE_TRIANGLEFAN, nullptr, VERTEX_FORMAT_COLOUR, 3);
    memset(fan, 0, 3 * sizeof *fan);
    fan = (VertexColour*)GR_Batch_Alloc(PRIMITIVE_TRIANGLEFAN, nullptr, VERTEX_FORMAT_COLOUR, 3);
    memset(fan, 0, 3 * sizeof *fan);
    GR_Batch_Flush();
    ASSERT_EQ(Draws().size(), 4u);
    // Two strips of four run together would make one draw of eight vertices. Joined strips would
    // also draw a stray triangle between the shapes.
    for (const RecordedDraw& d : Draws()) EXPECT_NE(d.vertexCount, 8u);
}

TEST_F(GraphicsBatcher, AFanIsDrawnAsTrianglesSharingItsFirstVertex) {
    VertexColour* v = (VertexColour*)GR_Batch_Alloc(PRIMITIVE_TRIANGLEFAN, nullptr, VERTEX_FORMAT_COLOUR, 5);
    // The index goes into x, so each vertex drawn tells which fan vertex it was copied from.
    for (int i = 0; i < 5; ++i) v[i] = {(float)i, 0, 0, 0};
    GR_Batch_Flush();
    ASSERT_EQ(Draws().size(), 1u);
    const RecordedDraw& d = Draws()[0];
    EXPECT_EQ(d.topology, PRIMITIVE_TRIANGLELIST);
    // A fan of n vertices holds n - 2 triangles: 5 gives 3 triangles, sent as 9 list vertices.
    ASSERT_EQ(d.vertexCount, 9u);
    const VertexColour* out = (const VertexColour*)display.device->DrawVertices(d);
    const float expected[9] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i].x, expected[i]) << "vertex " << i;

    // Fewer than three vertices draw nothing.
    v = (VertexColour*)GR_Batch_Alloc(PRIMITIVE_TRIANGLEFAN, nullptr, VERTEX_FORMAT_COLOUR, 2);
    memset(v, 0, 2 * sizeof *v);
    GR_Batch_Flush();
    EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(GraphicsBatcher, ABatchIsDrawnWithTheStateCurrentWhileItFilled) {
    Quad(a);
    // The change comes while the first quad still waits in the open batch. That quad must be drawn
    // with blending on all the same, though its vertices have not been flushed yet.
    GPUState_SetRenderState(RS_ALPHABLENDENABLE, 0);
    Quad(a);
    GR_Batch_Flush();
    ASSERT_EQ(Draws().size(), 2u) << "the state change splits the run";
    EXPECT_TRUE(Draws()[0].blend.enable);
    EXPECT_FALSE(Draws()[1].blend.enable);
}

TEST_F(GraphicsBatcher, VertexBytesArriveAsWritten) {
    VertexTextured* v = (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, a, VERTEX_FORMAT_TEXTURED, 3);
    v[0] = {0.25f, 0.5f, 0x80ff0000u, 1, 2, 3};
    v[1] = {1, 1, 0xffffffffu, 4, 5, 6};
    v[2] = {0, 1, 0x12345678u, 7, 8, 9};
    VertexTextured copy[3];
    // The copy is made before the flush, since the room handed out is the caller's only until
    // then.
    memcpy(copy, v, sizeof copy);
    GR_Batch_Flush();
    ASSERT_EQ(Draws().size(), 1u);
    // Five floats and one colour word, 6 * 4 = 24 bytes.
    EXPECT_EQ(Draws()[0].stride, 24u);
    EXPECT_EQ(memcmp(display.device->DrawVertices(Draws()[0]), copy, sizeof copy), 0);
}

TEST_F(GraphicsBatcher, BigBatchesGetTheirOwnBufferAndBusyBuffersAreNotReused) {
    const uint32_t minBytes = GR_Batch_MinBufferBytes();
    // 16384 + 1000 vertices of 36 bytes: past the smallest ring buffer.
    Vertex3D* v = (Vertex3D*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_3D, 16383);
    memset(v, 0, 16383 * sizeof *v);
    // This merges with the block before it: 16383 + 1002 = 17385 vertices, 625860 bytes. Both
    // counts divide by three, so the list is made of whole triangles.
    v = (Vertex3D*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_3D, 1002);
    memset(v, 0, 1002 * sizeof *v);
    // Counted after the filling and just before the flush, so that the one new buffer is put down
    // to the flush.
    int buffersBefore = display.device->buffersCreated;
    GR_Batch_Flush();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].vertexCount, 17385u);
    ASSERT_EQ(display.device->buffersCreated, buffersBefore + 1);
    EXPECT_EQ(display.device->bufferSizes.back(), 17385u * 36u) << "exactly the batch, past the smallest size";
    EXPECT_GT(17385u * 36u, minBytes);

    // Another batch that does not fit what is left: every buffer was used this frame.
    int ring = GR_Batch_RingBufferCount();
    // 16383 vertices take 589788 bytes. The buffer just made was sized for its own batch exactly
    // and has no room left, so a further one is needed.
    v = (Vertex3D*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_3D, 16383);
    memset(v, 0, 16383 * sizeof *v);
    GR_Batch_Flush();
    EXPECT_EQ(GR_Batch_RingBufferCount(), ring + 1) << "a buffer used in this frame is never overwritten";

    // In a later frame the old buffers are free again.
    GR_Batch_BeginFrame();
    ring = GR_Batch_RingBufferCount();
    for (int i = 0; i < 2; ++i) {
        v = (Vertex3D*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_3D, 16383);
        memset(v, 0, 16383 * sizeof *v);
        GR_Batch_Flush();
    }
    EXPECT_EQ(GR_Batch_RingBufferCount(), ring);
}

// Vertices written where the draw reads them, on a device that allows it, reach the device as
// the copy from the batcher's array brought them: the same draws, at the same places in the same
// buffers, with the same bytes, through batches that outgrow the room left in a ring buffer or the
// array, ring buffers taken round again in later frames, fans, strips, state changes, vertices
// given back and replays.
std::vector<std::string> DrawsOfABusyRun(bool fillsInPlace, int* maps) {
    HeadlessDisplay display;
    // Set before the first vertices are asked for, so that the whole run goes one way.
    display.device->fillsInPlace = fillsInPlace;
    DeviceTexture* a = GR_D3D_CreateTexture(8, 8, 0, 0, TEXTURE_KIND_RGBA8);
    DeviceTexture* b = GR_D3D_CreateTexture(8, 8, 0, 0, TEXTURE_KIND_RGBA8);
    // The texture used in the recording has to be in the texture table, otherwise the recording
    // could not be replayed.
    int slotA = GR_Texture_Register(a, 8, 8);
    // The array as large as the run needs, so that neither run grows it.
    GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_COLOUR, 70000);
    GR_Batch_Unreserve(70000);
    GR_Batch_Flush();
    display.device->ClearRecords();
    // Taken after the warm-up, whose maps must not count in the comparison of the two runs.
    const int mapsBefore = display.device->vertexMaps;
    // A fixed seed gives both runs the same vertex words. It is carried on from call to call, so
    // two blocks do not hold the same bytes and a swapped or stale block is noticed.
    uint32_t seed = 20261231;
    auto alloc = [&](int type, DeviceTexture* t, int format, int count) {
        uint32_t* w = (uint32_t*)GR_Batch_Alloc(type, t, format, count);
        // The low byte of the format is the size of a vertex in bytes: six textured vertices of 24
        // bytes make 36 words. The unsigned arithmetic wraps, which is well defined.
        for (size_t i = 0; i < (size_t)count * (size_t)(format & 0xff) / 4; ++i) w[i] = seed = seed * 1664525u + 1013904223u;
    };
    BatchRecording* recording = GR_Batch_NewRecording();
    for (int frame = 0; frame < 5; ++frame) {
        GR_Batch_BeginFrame();
        // The texture changes every 700 blocks, so 2500 blocks give four runs, of 700, 700, 700
        // and 400 quads.
        for (int i = 0; i < 2500; ++i) alloc(PRIMITIVE_TRIANGLELIST, (i / 700) % 2 ? b : a, VERTEX_FORMAT_TEXTURED, 6);
        // Gives back half of the last block, so the batch ends in the middle of a quad's six
        // vertices and the next ones must follow from there.
        GR_Batch_Unreserve(3);
        // Runs of one key, each about half a ring buffer, split by changes of state.
        for (int run = 0; run < 3; ++run) {
            GPUState_SetRenderState(RS_ALPHABLENDENABLE, run % 2);
            for (int i = 0; i < 2000; ++i) alloc(PRIMITIVE_TRIANGLELIST, a, VERTEX_FORMAT_TEXTURED, 6);
        }
        GPUState_SetRenderState(RS_ALPHABLENDENABLE, frame % 2);
        for (int i = 0; i < 1000; ++i) alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_COLOUR, 3);
        alloc(PRIMITIVE_TRIANGLEFAN, nullptr, VERTEX_FORMAT_COLOUR, 7);
        alloc(PRIMITIVE_TRIANGLESTRIP, a, VERTEX_FORMAT_TEXTURED, 4);
        alloc(PRIMITIVE_LINELIST, nullptr, VERTEX_FORMAT_COLOUR, 2);
        // Recorded once in the second frame and replayed in the three frames after it, when ring
        // buffers have been taken round and the blend state may differ.
        if (frame == 1) {
            EXPECT_TRUE(GR_Batch_BeginRecording(recording));
        }
        for (int i = 0; i < 20; ++i) alloc(PRIMITIVE_TRIANGLELIST, a, VERTEX_FORMAT_TEXTURED, 6);
        if (frame == 1) GR_Batch_EndRecording();
        if (frame >= 2) GR_Batch_Replay(recording);
        // Past what the array holds at the widest stride: sent in the middle of the run.
        if (frame % 2 == 0)
            for (int i = 0; i < 100; ++i) alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_3D, 600);
        GR_Batch_Flush();
    }
    GR_Batch_FreeRecording(recording);
    GPUState_SetRenderState(RS_ALPHABLENDENABLE, 1);
    GR_Batch_Flush();
    std::vector<std::string> out;
    // The buffer, offset and stride are part of the text, so the comparison covers where the
    // vertices were put as well as what they hold. The vertex bytes are added with their length,
    // since a zero byte would otherwise end the string early.
    for (const RecordedDraw& d : display.device->draws)
        out.push_back(std::to_string(d.topology) + " " + std::to_string(d.shaderSet) + " " + std::to_string(d.buffer) +
                      " @" + std::to_string(d.byteOffset) + " x" + std::to_string(d.vertexCount) + " /" +
                      std::to_string(d.stride) + " t" + std::to_string(d.texture) + " b" +
                      std::to_string(d.blend.enable) + " " +
                      std::string((const char*)display.device->DrawVertices(d), d.vertexBytesLength));
    // One entry more than there are draws, so a run that needed another ring buffer fails the
    // comparison too.
    out.push_back("ring buffers " + std::to_string(GR_Batch_RingBufferCount()));
    *maps = display.device->vertexMaps - mapsBefore;
    GR_Texture_Free(slotA);
    return out;
}

TEST(GraphicsBatcherInPlace, VerticesWrittenWhereTheDrawReadsThemArriveAsTheCopyBroughtThem) {
    int mapsInPlace = 0, mapsCopied = 0;
    const std::vector<std::string> inPlace = DrawsOfABusyRun(true, &mapsInPlace);
    const std::vector<std::string> copied = DrawsOfABusyRun(false, &mapsCopied);
    ASSERT_EQ(inPlace.size(), copied.size());
    // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both strings in full,
    // thousands of raw vertex bytes; the first 60 characters hold the readable part.
    for (size_t i = 0; i < copied.size(); ++i)
        EXPECT_TRUE(inPlace[i] == copied[i]) << "draw " << i << ": " << inPlace[i].substr(0, 60) << " | "
                                              << copied[i].substr(0, 60);
    // Guards against two runs that agree because they drew next to nothing.
    EXPECT_GT(copied.size(), 40u);
    // If the device's permission were ignored both runs would map equally often and the draws
    // would still agree, so the number of maps is what shows that the other path was taken.
    EXPECT_LT(mapsInPlace * 2, mapsCopied) << "most batches were written in place";
}

// An array grown for narrow vertices holds fewer wide ones: a batch of those is sent before it
// writes past the array.
TEST_F(GraphicsBatcher, ABatchOfWiderVerticesIsSentBeforeItOutgrowsTheArray) {
    // 131072 colour vertices of 16 bytes fill the 2 MiB, but at 36 bytes the same array holds
    // 58254 vertices. The 100000 written below therefore need at least two draws.
    GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_COLOUR, 100000);
    GR_Batch_Unreserve(100000);
    GR_Batch_Flush();   // the array: 2 MiB, 131072 colour vertices
    display.device->ClearRecords();
    std::vector<Vertex3D> written;
    for (int i = 0; i < 100; ++i) {
        Vertex3D* v = (Vertex3D*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_3D, 1000);
        // Each vertex carries its own number, 0 to 99999, which a float holds exactly, so a vertex
        // lost, doubled or out of place changes the comparison.
        for (int k = 0; k < 1000; ++k) v[k] = {(float)(i * 1000 + k), 0, 0, 0, 0, 0, 0xff0000ffu, 0, 0};
        // Copied at once, as a later call may send the batch and use the same memory again.
        written.insert(written.end(), v, v + 1000);
    }
    GR_Batch_Flush();
    ASSERT_GE(Draws().size(), 2u);
    EXPECT_LE(Draws()[0].vertexCount, (2u << 20) / 36u);
    std::vector<Vertex3D> drawn;
    // The draws are put end to end: where the batcher split the run is left open, but nothing may
    // be missing at the seams.
    for (const RecordedDraw& d : Draws()) {
        const Vertex3D* v = (const Vertex3D*)display.device->DrawVertices(d);
        drawn.insert(drawn.end(), v, v + d.vertexCount);
    }
    ASSERT_EQ(drawn.size(), written.size());
    EXPECT_EQ(memcmp(drawn.data(), written.data(), written.size() * sizeof(Vertex3D)), 0);
}

TEST_F(GraphicsBatcher, UnknownVertexFormatsAreReported) {
    std::string out = DebugOutputOf([&] {
        // Room is still handed out for a format nobody knows, so the caller can write without
        // checking. The fault is reported in the output and the draw is dropped at the flush.
        void* p = GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_USER_BIT | 5, 3);
        memset(p, 0, 3);
        GR_Batch_Flush();
    });
    EXPECT_NE(out.find("Invalid vertex format: 0x1000005\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Draw failed due to invalid input layout\n"), std::string::npos) << out;
    EXPECT_TRUE(Draws().empty());
}

TEST_F(GraphicsBatcher, MatrixSlotsDeriveWorldViewAndProjection) {
    float world[16], view[16], projection[16], wv[16], wvp[16], expected[16];
    Matrix_BuildTRS(world, 3, 0, 0, 0, 0, 0, 1, 1, 1);
    Matrix_BuildTRS(view, 0, 5, 0, 0, 0, 0, 2, 2, 2);
    Matrix_BuildOrtho(projection, 100, 50, 1, 10);
    GR_SetMatrices(world, view, projection);
    GR_GetMatrix(MATRIX_WORLD_VIEW, wv);
    // The product is world first, then view. The bytes are compared exactly, which works because
    // the expected value comes from the same multiplication on the same inputs.
    Matrix_Multiply(expected, world, view);
    EXPECT_EQ(memcmp(wv, expected, sizeof wv), 0);

    // Only a projection: world-view stays, world-view-projection follows.
    float world2[16];
    Matrix_BuildTRS(world2, 9, 9, 9, 0, 0, 0, 1, 1, 1);
    float before[16];
    GR_GetMatrix(MATRIX_WORLD_VIEW, before);
    Matrix_BuildOrtho(projection, 200, 80, 1, 10);
    // A null matrix means that this one stays as it was. The combined matrix must still be worked
    // out anew from the kept world-view and the new projection.
    GR_SetMatrices(nullptr, nullptr, projection);
    GR_GetMatrix(MATRIX_WORLD_VIEW, wv);
    EXPECT_EQ(memcmp(wv, before, sizeof wv), 0);
    GR_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, wvp);
    Matrix_Multiply(expected, before, projection);
    EXPECT_EQ(memcmp(wvp, expected, sizeof wvp), 0);
}

TEST_F(GraphicsBatcher, ClearsAreWholeTargetClearsOrDrawnInsideTheViewport) {
    GR_D3D_ClearTargets(0xff336699u, 1.0f, 0, 7);
    ASSERT_EQ(display.device->clears.size(), 1u);
    EXPECT_TRUE(Draws().empty());
    // The lowest byte of the colour word is red: 0xff336699 has red 0x99, green 0x66, blue 0x33
    // and alpha 0xff.
    EXPECT_FLOAT_EQ(display.device->clears[0].rgba[0], 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(display.device->clears[0].rgba[3], 1.0f);

    // 16 x 16 pixels of a 64 x 64 target. A device clear would wipe the pixels outside it too, so
    // the clear becomes a strip of four vertices in the clear colour.
    GR_SetViewport(8, 8, 16, 16);
    GR_D3D_ClearTargets(0xff336699u, 1.0f, 0, 1);
    EXPECT_EQ(display.device->clears.size(), 1u) << "a part of the target is not a device clear";
    ASSERT_EQ(Draws().size(), 1u);
    const RecordedDraw& d = Draws()[0];
    EXPECT_EQ(d.topology, PRIMITIVE_TRIANGLESTRIP);
    EXPECT_EQ(d.vertexCount, 4u);
    EXPECT_EQ(d.viewport[2], 16);
    // Blending is off and the four channels are written, so the colour replaces what was there, as
    // a clear does, instead of mixing with it.
    EXPECT_FALSE(d.blend.enable);
    EXPECT_EQ(d.blend.writeMask, 15u);
    const VertexColour* v = (const VertexColour*)display.device->DrawVertices(d);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].colour, 0xff336699u);

    // The block is restored after the drawn clear.
    Quad(a);
    GR_Batch_Flush();
    EXPECT_TRUE(Draws().back().blend.enable);
}

// Recordings: what the batcher was given, given again. Textures of the texture table, as drawing
// always uses.
struct BatchRecordings : GraphicsBatcher {
    int slotA = GR_Texture_Register(a, 8, 8), slotB = GR_Texture_Register(b, 8, 8);
    BatchRecording* recording = GR_Batch_NewRecording();
    ~BatchRecordings() override { GR_Batch_FreeRecording(recording); }
    // The draws the flush gives, each as its topology, texture, count and vertex bytes.
    std::vector<std::string> Flushed() {
        GR_Batch_Flush();
        std::vector<std::string> out;
        for (const RecordedDraw& d : Draws())
            out.push_back(std::to_string(d.topology) + " " + std::to_string(d.texture) + " " +
                          std::to_string(d.vertexCount) + " " +
                          std::string((const char*)display.device->DrawVertices(d), d.vertexBytesLength));
        display.device->ClearRecords();
        return out;
    }
};

TEST_F(BatchRecordings, AReplayGivesTheSameDrawsAsTheDrawingDid) {
    auto draw = [&] {
        Quad(a, 0xff0000ffu);
        Quad(a, 0xff00ff00u);
        Strip(a);
        Strip(a);
        Quad(b);
    };
    draw();
    const std::vector<std::string> fresh = Flushed();
    // The two quads merge, the strips stay apart and the quad on the other texture stands alone: 1
    // + 2 + 1 draws.
    ASSERT_EQ(fresh.size(), 4u);
    ASSERT_TRUE(GR_Batch_BeginRecording(recording));
    // The refused second start must leave the running recording as it is; the drawing that follows
    // still goes into it.
    EXPECT_FALSE(GR_Batch_BeginRecording(recording)) << "one recording at a time";
    draw();
    ASSERT_TRUE(GR_Batch_EndRecording());
    EXPECT_EQ(Flushed(), fresh) << "recording changes nothing of the drawing";
    // 26 vertices of 24 bytes, 624 bytes: the recording holds the vertices as given.
    EXPECT_EQ(GR_Batch_RecordingBytes(recording), (6 + 6 + 4 + 4 + 6) * sizeof(VertexTextured));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(GR_Batch_Replay(recording));
        EXPECT_EQ(Flushed(), fresh) << "replay " << i;
    }
    // A replay joins the run before it, as the drawing would have.
    Quad(a);
    ASSERT_TRUE(GR_Batch_Replay(recording));
    // The quad joins the first run of the replay, 6 + 12 = 18 vertices, so there are still four
    // draws and not five.
    EXPECT_EQ(Flushed().size(), 4u);
}

TEST_F(BatchRecordings, WhatAReplayCouldNotRepeatLeavesNoReplay) {
    // Each case puts one step between two quads of a recording. The end of the recording then
    // reports that it cannot be replayed, and a later replay must return false and draw nothing.
    struct Case {
        const char* name;
        std::function<void()> between;   // between two quads of the recording
    };
    DeviceTexture* outside = GR_D3D_CreateTexture(8, 8, 0, 0, TEXTURE_KIND_RGBA8);
    const Case cases[] = {
        {"a flush", [] { GR_Batch_Flush(); }},
        {"a change of state", [] { GPUState_SetRenderState(RS_ALPHABLENDENABLE, 0); }},
        {"a texture outside the table", [&] { Quad(outside); }},
        {"vertices given back beyond the last block", [] { GR_Batch_Unreserve(12); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(GR_Batch_BeginRecording(recording)) << c.name;
        Quad(a);
        c.between();
        Quad(a);
        EXPECT_FALSE(GR_Batch_EndRecording()) << c.name;
        // The drawing itself went on during the failed recording, so its draws are cleared away
        // here; otherwise the check that the replay draws nothing would find them.
        Flushed();
        EXPECT_FALSE(GR_Batch_Replay(recording)) << c.name;
        EXPECT_TRUE(Flushed().empty()) << c.name << ": nothing drawn";
        // Undoes the case that turned blending off. The flush hands the change down, so that the
        // next recording does not start with one pending.
        GPUState_SetRenderState(RS_ALPHABLENDENABLE, 1);
        GR_Batch_Flush();
    }
    GR_D3D_FreeTexture(outside);
}

// A reader of the draw calls refuses replays: while refused a kept recording draws nothing and
// says so (its caller draws anew), no recording begins, and once allowed again the kept one plays.
TEST_F(BatchRecordings, RefusedReplaysDrawNothingAndBeginNoRecording) {
    ASSERT_TRUE(GR_Batch_BeginRecording(recording));
    Quad(a);
    ASSERT_TRUE(GR_Batch_EndRecording());
    const std::vector<std::string> kept = Flushed();
    // The call returns the setting it replaces: false here, and true when replays are allowed
    // again below.
    EXPECT_FALSE(GR_Batch_RefuseReplays(true));
    EXPECT_FALSE(GR_Batch_Replay(recording));
    EXPECT_TRUE(Flushed().empty());
    BatchRecording* other = GR_Batch_NewRecording();
    EXPECT_FALSE(GR_Batch_BeginRecording(other));
    Quad(a);
    EXPECT_EQ(Flushed(), kept) << "drawing goes on as ever";
    GR_Batch_FreeRecording(other);
    EXPECT_TRUE(GR_Batch_RefuseReplays(false));
    // Refusing did not spoil the kept recording; it needs no new drawing to be played again.
    ASSERT_TRUE(GR_Batch_Replay(recording));
    EXPECT_EQ(Flushed(), kept);
}

// A texture written over where it stands may show something else where the recording samples it
// (a glyph page whose cell went to another glyph).
TEST_F(BatchRecordings, AReplayIsRefusedOnceItsTexturesAreGoneOrWrittenOver) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<uint32_t> pixels(64, 0xff00ff00u);
    const Case cases[] = {
        {"its texture's slot freed", [&] { GR_Texture_Free(slotB); }},
        {"a new device", [] { GR_D3D_NewDeviceGeneration(); }},
        {"part of its texture written over", [&] { GR_D3D_UpdateTextureRect(b, 2, 2, 3, 3); }},
        {"its texture given new pixels", [&] { GR_D3D_SetPixels(b, 8, 8, pixels.data()); }},
        {"pixels written into its texture on the device", [&] { GR_D3D_WriteTexturePixels(pixels.data(), b, 1, 1, 4, 4); }},
    };
    for (const Case& c : cases) {
        // The same recording object is used in each round, so one whose replay was refused can be
        // recorded afresh.
        ASSERT_TRUE(GR_Batch_BeginRecording(recording)) << c.name;
        Quad(a);
        Quad(b);
        ASSERT_TRUE(GR_Batch_EndRecording()) << c.name;
        Flushed();
        // Replayed once before the change, so that the refusal afterwards can be put down to the
        // change alone.
        ASSERT_TRUE(GR_Batch_Replay(recording)) << c.name;
        Flushed();
        c.change();
        EXPECT_FALSE(GR_Batch_Replay(recording)) << c.name;
        EXPECT_TRUE(Flushed().empty()) << c.name;
        // The first case frees the slot of this texture, so each round ends with a new texture and
        // slot for the next. The first texture is kept throughout and is recorded again in every
        // round.
        b = GR_D3D_CreateTexture(8, 8, 0, 0, TEXTURE_KIND_RGBA8);
        slotB = GR_Texture_Register(b, 8, 8);
    }
}

}  // namespace
