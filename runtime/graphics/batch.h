// The vertex batcher: every drawing routine reserves vertices here under a key of
// primitive type, device texture and vertex format; runs with an unchanged key become
// one draw call. Also the target clear and the five matrix slots the shaders read.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/gpu_state.h"

struct DeviceTexture;

enum PrimitiveType : int {
    PRIMITIVE_POINTLIST = 1,
    PRIMITIVE_LINELIST = 2,
    PRIMITIVE_LINESTRIP = 3,
    PRIMITIVE_TRIANGLELIST = 4,
    PRIMITIVE_TRIANGLESTRIP = 5,
    PRIMITIVE_TRIANGLEFAN = 6,
};

// Built-in vertex formats are named by their stride; user formats have this bit set.
enum VertexFormatCode : int {
    VERTEX_FORMAT_COLOUR = 16,     // x y z, colour
    VERTEX_FORMAT_TEXTURED = 24,   // u v, colour, x y z
    VERTEX_FORMAT_3D = 36,         // x y z, nx ny nz, colour, u v
    VERTEX_FORMAT_USER_BIT = 0x1000000,
};

struct VertexColour {
    float x, y, z;
    uint32_t colour;   // 0xAABBGGRR
};
struct VertexTextured {
    float u, v;
    uint32_t colour;
    float x, y, z;
};
struct Vertex3D {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(VertexColour) == 16 && sizeof(VertexTextured) == 24 && sizeof(Vertex3D) == 36);

enum MatrixSlot : int {
    MATRIX_VIEW = 0,
    MATRIX_PROJECTION = 1,
    MATRIX_WORLD = 2,
    MATRIX_WORLD_VIEW = 3,
    MATRIX_WORLD_VIEW_PROJECTION = 4,
};

// A device vertex buffer: one of the batcher's ring or a user vertex buffer.
struct D3DVertexBuffer {
    D3DVertexBuffer* next;
    uint32_t flags;   // 2: dynamic, written by the CPU
    uint32_t buffer;  // device handle
    int32_t format;
    uint32_t stride;
    uint32_t writeOffset;
    uint32_t size;
    uint64_t frame;   // frame of the last flush that wrote it
};

// count x stride bytes the caller fills completely before its next batcher call.
void* GR_Batch_Alloc(int primitiveType, DeviceTexture* texture, int format, int count);

// The open batch's key and where its vertices go: the batcher's own array or, on a device that
// lets buffers be filled in place, the ring buffer its draw will read (the batcher's own, read by
// GR_Batch_Reserve); and whether a recording is being made.
struct GR_BatchOpen {
    int type = -1;
    DeviceTexture* texture = nullptr;
    int format = 0;
    uint32_t stride = 0;
    bool noAppend = true;
    uint8_t* staging = nullptr;
    uint32_t capacity = 0;   // vertices the open batch can take there
    uint32_t staged = 0;
};
extern GR_BatchOpen& g_BatchOpen;
extern bool g_BatchRecording;

// The inline case alone: false, with nothing done, when GR_Batch_Reserve would go to GR_Batch_Alloc.
// While nothing else touches the batch, reserving n blocks one after another stays in this case
// exactly when the whole run fits, and hands out the run's blocks one after another: so a run
// taken at once is the blocks the single reserves would have given.
inline bool GR_Batch_TryReserve(int primitiveType, DeviceTexture* texture, int format, int count, void** block) {
    GR_BatchOpen& b = g_BatchOpen;
    if (!g_BatchRecording && b.type == primitiveType && b.texture == texture && b.format == format && !b.noAppend &&
        GPUState_DirtyCount == 0 && count >= 0 && b.staged + (uint32_t)count <= b.capacity) {
        *block = b.staging + (size_t)b.staged * b.stride;
        b.staged += (uint32_t)count;
        return true;
    }
    return false;
}
// The vertices GR_Batch_TryReserve would hand out at once under the key: 0 where it hands out none.
inline uint32_t GR_Batch_Room(int primitiveType, DeviceTexture* texture, int format) {
    const GR_BatchOpen& b = g_BatchOpen;
    if (!g_BatchRecording && b.type == primitiveType && b.texture == texture && b.format == format && !b.noAppend &&
        GPUState_DirtyCount == 0 && b.staged <= b.capacity)
        return b.capacity - b.staged;
    return 0;
}
// GR_Batch_Alloc, with the case of most draws inline: vertices that go on with the open batch,
// which has room for them, while no state waits to be handed down and no recording is made. The
// block handed out is the one GR_Batch_Alloc would hand out.
inline void* GR_Batch_Reserve(int primitiveType, DeviceTexture* texture, int format, int count) {
    void* block;
    if (GR_Batch_TryReserve(primitiveType, texture, format, count, &block)) return block;
    return GR_Batch_Alloc(primitiveType, texture, format, count);
}
// Gives back the last `count` vertices of the open batch.
void GR_Batch_Unreserve(int count);
// Sends the open batch; always ends by handing pending GPU state to the device.
void GR_Batch_Flush();
int GR_Batch_MaxVertices();
uint32_t GR_Batch_MinBufferBytes();
void GR_Batch_DrawBuffer(int primitiveType, int vertexCount, uint32_t byteOffset, int format, DeviceTexture* texture,
                         D3DVertexBuffer* vertexBuffer);
bool GR_Batch_CanDrawDirect(int primitiveType);
bool GR_Batch_KeepsFrozenBuffers();
bool VertexFormat_HasPositionColour(uint32_t usageMask);
void GR_D3D_DrawVertices(int primitiveType, int vertexCount, uint32_t byteOffset, int format, D3DVertexBuffer* buffer);
void GR_Batch_BeginFrame();
void GR_Batch_Init();

// A run of batched drawing kept as the vertices the batcher was given, with their primitive,
// texture and format, to be given to the batcher again as they were: the same draws, none of the
// work that made them.
struct BatchRecording;
BatchRecording* GR_Batch_NewRecording();
void GR_Batch_FreeRecording(BatchRecording* recording);
// Starts keeping what the batcher is given, the recording emptied first; false while another
// recording is being made.
bool GR_Batch_BeginRecording(BatchRecording* recording);
// Stops. False when what was drawn cannot be given again as it stands: a flush or a change of
// drawing state between its draws, a draw outside the batcher, a texture outside the texture table.
bool GR_Batch_EndRecording();
// Gives the kept vertices to the batcher; false, drawing nothing, for a recording that cannot be
// given again or one whose textures are no longer those of their slots (or of this device), or
// show something else since (their slots' `contents` changed).
bool GR_Batch_Replay(const BatchRecording* recording);
// The bytes of vertices the recording holds.
size_t GR_Batch_RecordingBytes(const BatchRecording* recording);
// While refused, no recording begins and none is given again: every run is drawn call by call, as
// the same vertices, so a reader of the draw calls (a test's) meets each of them. Gives the
// previous setting.
bool GR_Batch_RefuseReplays(bool refuse);
bool GR_Batch_ReplaysRefused();
void GR_Batch_FreeAll();
void GR_Batch_FrameEndHook();
// The draw calls of the frame so far; reading resets the count.
int GR_Batch_TakeDrawCallCount();
// The batch key's texture, cleared when that texture is released.
DeviceTexture* GR_Batch_CurrentTexture();
void GR_Batch_ForgetTexture(DeviceTexture* texture);
int GR_Batch_RingBufferCount();

void D3DVertexBuffer_Init(D3DVertexBuffer* vb);
bool D3DVertexBuffer_Create(D3DVertexBuffer* vb, int format, int vertexCount, uint32_t flags);
void D3DVertexBuffer_Release(D3DVertexBuffer* vb);
void D3DVertexBuffer_Update(D3DVertexBuffer* vb, const void* data, uint32_t length);

// Colour 0xAABBGGRR; flags bit 0 clears colour, bit 1 depth and stencil.
void GR_D3D_ClearTargets(uint32_t colour, float depth, uint32_t stencil, uint32_t flags);
// Fills the current target's viewport with `colour` (0xAABBGGRR) by a colour clear, when a draw
// of a quad over it would write the same pixels: the colour opaque, no user shader, one colour
// target, the device state a plain write (StateManager_OpaqueDrawIsPlainWrite) and no recording
// under way. A clear of the whole target costs the device no pixel shading. False, with nothing
// drawn, otherwise (the earlier batch is flushed either way).
bool GR_D3D_ClearForOpaqueFill(uint32_t colour);

// Slots 0 view, 1 projection, 2 world; 3 and 4 follow from them.
void GR_SetMatrix(int slot, const float* matrix);
// Any of the three may be null (kept).
void GR_SetMatrices(const float* world, const float* view, const float* projection);
void GR_GetMatrix(int slot, float* out);
// Back to identity slots and an empty batch, for a fresh display.
void GR_Batch_ResetMatrices();
