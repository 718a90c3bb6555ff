#include "graphics/batch.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "graphics/device.h"
#include "graphics/device_texture.h"
#include "graphics/display.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_internal.h"
#include "graphics/matrix.h"
#include "graphics/shader.h"
#include "graphics/texture.h"
#include "graphics/vertex_format.h"

namespace {
constexpr int MAX_VERTICES = 16384;
constexpr uint32_t MIN_BUFFER_BYTES = 0x90000;

struct BatchState : GR_BatchOpen {
    // The batcher's own array, where `staging` points unless the open batch is written straight
    // into the ring buffer its draw will read (`direct`, at `directOffset`).
    uint8_t* array = nullptr;
    uint32_t stagingBytes = 0;
    uint32_t limit = 0;   // vertices the open batch holds before it is sent: what the array holds
    D3DVertexBuffer* direct = nullptr;
    uint32_t directOffset = 0;
    bool movedOn = false;   // the open batch left the buffer it was opened in, or was opened past it
    // The last batch that outgrew the room left in its ring buffer, while the next of its key does
    // too: its key and bytes.
    int outgrewType = -1;
    DeviceTexture* outgrewTexture = nullptr;
    int outgrewFormat = 0;
    uint64_t outgrewBytes = 0;
    D3DVertexBuffer* ringFirst = nullptr;
    D3DVertexBuffer* ringCurrent = nullptr;
    int ringCount = 0;
    uint64_t frame = 1;
    int drawCalls = 0;
    float matrices[5][16];
    bool matricesReady = false;
};
BatchState g_Batch;

}  // namespace

GR_BatchOpen& g_BatchOpen = g_Batch;
bool g_BatchRecording = false;

struct BatchRecording {
    struct Segment {
        int type;
        DeviceTexture* texture;
        int32_t textureId;
        uint64_t contents;   // the slot's, when the recording ended
        int format;
        uint32_t stride;
        uint32_t count;
        size_t offset;
    };
    std::vector<Segment> segments;
    std::vector<uint8_t> bytes;
    uint32_t generation = 0;
    bool replayable = false;
};

namespace {
// The recording being made, and the block the batcher handed out last while it is: the caller
// fills a block before its next batcher call, so the block is copied in then.
BatchRecording* g_recording = nullptr;
bool g_replaysRefused = false;
struct PendingBlock {
    const uint8_t* data = nullptr;
    int type = 0;
    DeviceTexture* texture = nullptr;
    int format = 0;
    uint32_t stride = 0, count = 0;
};
PendingBlock g_pending;
int g_recordedAllocs = 0;
bool g_allocFlushing = false;

bool Appends(int type) {
    return type != PRIMITIVE_LINESTRIP && type != PRIMITIVE_TRIANGLESTRIP && type != PRIMITIVE_TRIANGLEFAN;
}

void SealPending() {
    if (!g_recording || !g_pending.data) return;
    BatchRecording& r = *g_recording;
    const size_t n = (size_t)g_pending.count * g_pending.stride;
    BatchRecording::Segment* last = r.segments.empty() ? nullptr : &r.segments.back();
    if (last && last->type == g_pending.type && last->texture == g_pending.texture && last->format == g_pending.format &&
        Appends(g_pending.type)) {
        last->count += g_pending.count;
    } else {
        int32_t id = g_pending.texture ? g_pending.texture->textureId : -1;
        if (g_pending.texture && id < 0) r.replayable = false;
        r.segments.push_back({g_pending.type, g_pending.texture, id, 0, g_pending.format, g_pending.stride,
                              g_pending.count, r.bytes.size()});
    }
    r.bytes.insert(r.bytes.end(), g_pending.data, g_pending.data + n);
    g_pending = PendingBlock{};
}

// Something the recording cannot give again happened while it was being made.
void SpoilRecording() {
    if (g_recording) g_recording->replayable = false;
}

void EnsureMatrices() {
    if (g_Batch.matricesReady) return;
    for (float* m : g_Batch.matrices) Matrix_SetIdentity(m);
    g_Batch.matricesReady = true;
}

// Stride of a built-in kind or of a vertex format of the game's own.
uint32_t StrideOf(int format) {
    uint32_t stride = VertexFormat_Stride(format);
    if (stride) return stride;
    Console_Debug("Invalid vertex format: 0x%x\n", (unsigned)format);
    return 1;
}

// The input layouts through which the built-in programs read formats of the game's own.
struct UserLayout {
    int format;
    uint32_t layout;
};
std::vector<UserLayout> g_userLayouts;

uint32_t BuiltinLayoutFor(int format) {
    for (const UserLayout& l : g_userLayouts)
        if (l.format == format) return l.layout;
    GraphicsDevice* device = GR_Device();
    // Locations of the built-in programs' attributes for POSITION, COLOR, TEXCOORD and NORMAL.
    const int usages[4] = {1, 2, 4, 3};
    const uint32_t indexes[4] = {0, 0, 0, 0};
    InputElementDesc elements[4];
    int count = 0;
    uint32_t layout = 0;
    if (device && VertexFormat_InputElements(format, usages, indexes, 4, elements, &count) && count > 0)
        layout = device->CreateInputLayout(elements, count);
    g_userLayouts.push_back({format, layout});
    return layout;
}

uint32_t NextPowerOfTwo(uint64_t n) {
    uint64_t p = 1;
    while (p < n) p <<= 1;
    return (uint32_t)p;
}

D3DVertexBuffer* NewRingBuffer(uint32_t bytes, int format, uint32_t stride) {
    GraphicsDevice* device = GR_Device();
    D3DVertexBuffer* vb = (D3DVertexBuffer*)calloc(1, sizeof(D3DVertexBuffer));
    uint32_t size = bytes > MIN_BUFFER_BYTES ? bytes : MIN_BUFFER_BYTES;
    size = size / stride * stride;
    vb->flags = 2;
    vb->format = format;
    vb->stride = stride;
    vb->size = size;
    vb->buffer = device->CreateVertexBuffer(size, true);
    if (!g_Batch.ringFirst) {
        g_Batch.ringFirst = vb;
    } else {
        D3DVertexBuffer* last = g_Batch.ringFirst;
        while (last->next) last = last->next;
        last->next = vb;
    }
    ++g_Batch.ringCount;
    return vb;
}

// Once round the ring from the buffer after the current one, the first of at least `bytes` last
// written in an earlier frame, which can be overwritten without waiting for the GPU (the current
// one itself when it is the only such); null when there is none.
D3DVertexBuffer* FreeRingBuffer(uint64_t bytes) {
    D3DVertexBuffer* vb = g_Batch.ringCurrent;
    for (int i = 0; vb && i < g_Batch.ringCount; ++i) {
        vb = vb->next ? vb->next : g_Batch.ringFirst;
        if (vb->size >= bytes && vb->frame < g_Batch.frame) return vb;
    }
    return nullptr;
}

// The ring buffer the next `bytes` go to, with its write offset set.
D3DVertexBuffer* ChooseRingBuffer(uint32_t bytes, int format, uint32_t stride) {
    D3DVertexBuffer* cur = g_Batch.ringCurrent;
    if (cur) {
        uint32_t offset = (cur->writeOffset + stride - 1) / stride * stride;
        if ((uint64_t)offset + bytes <= cur->size) {
            cur->writeOffset = offset;
            return cur;
        }
        if (D3DVertexBuffer* vb = FreeRingBuffer(bytes)) {
            vb->writeOffset = 0;
            g_Batch.ringCurrent = vb;
            return vb;
        }
    }
    D3DVertexBuffer* vb = NewRingBuffer(bytes, format, stride);
    g_Batch.ringCurrent = vb;
    return vb;
}

void CloseBatch() {
    g_Batch.type = -1;
    g_Batch.noAppend = true;
    g_Batch.staged = 0;
    g_Batch.direct = nullptr;
    g_Batch.movedOn = false;
    g_Batch.staging = g_Batch.array;
    g_Batch.capacity = g_Batch.limit;
}

// The ring buffer the flush takes after the current one for a batch of `bytes` that does not fit
// there, if there is one (else it makes one).
D3DVertexBuffer* RingBufferAfterCurrent(uint64_t bytes) {
    D3DVertexBuffer* vb = FreeRingBuffer(bytes);
    return vb == g_Batch.ringCurrent ? nullptr : vb;
}

// Points the open batch at the start of `vb`, for at least `count` vertices.
bool WriteAtStart(D3DVertexBuffer* vb, uint32_t count) {
    GraphicsDevice* device = GR_Device();
    uint64_t room = vb->size / g_Batch.stride;
    if (room > g_Batch.limit) room = g_Batch.limit;
    if (!device || room == 0 || room < count) return false;
    void* p = device->WritableVertexMemory(vb->buffer, 0, (uint32_t)(room * g_Batch.stride));
    if (!p) return false;
    g_Batch.direct = vb;
    g_Batch.directOffset = 0;
    g_Batch.staging = (uint8_t*)p;
    g_Batch.capacity = (uint32_t)room;
    g_Batch.movedOn = true;
    return true;
}

// A new batch of a device whose buffers the batcher may fill in place is written where its draw
// will read it, when the ring buffer that draw would take has room for the first block: the
// place the flush would choose for any batch that fits there, so only the copy goes. What a batch
// holds before it is sent stays the array's size; outgrowing the room moves it on.
void OpenInRing(uint32_t count) {
    GraphicsDevice* device = GR_Device();
    D3DVertexBuffer* cur = g_Batch.ringCurrent;
    uint32_t stride = g_Batch.stride;
    if (!device || !cur || g_Batch.type == PRIMITIVE_TRIANGLEFAN) return;
    uint64_t offset = ((uint64_t)cur->writeOffset + stride - 1) / stride * stride;
    if (offset >= cur->size) return;
    uint64_t room = (cur->size - offset) / stride;
    if (room > g_Batch.limit) room = g_Batch.limit;
    // A batch like the last one that outgrew its room starts where that one went on, when it
    // would outgrow this room too: the sprites of one drawer come in runs of much the same size.
    if (g_Batch.type == g_Batch.outgrewType && g_Batch.texture == g_Batch.outgrewTexture &&
        g_Batch.format == g_Batch.outgrewFormat && room * stride < g_Batch.outgrewBytes) {
        D3DVertexBuffer* next = RingBufferAfterCurrent(g_Batch.outgrewBytes);
        if (next && WriteAtStart(next, count)) return;
    }
    if (room == 0 || room < count) return;
    void* p = device->WritableVertexMemory(cur->buffer, (uint32_t)offset, (uint32_t)(room * stride));
    if (!p) return;
    g_Batch.direct = cur;
    g_Batch.directOffset = (uint32_t)offset;
    g_Batch.staging = (uint8_t*)p;
    g_Batch.capacity = (uint32_t)room;
}

// The batch written in place outgrew its room, at `total` vertices: it goes on at the start of
// the ring buffer the flush would then take after the current one, else in the array.
void MoveOn(uint32_t total) {
    const uint8_t* from = g_Batch.staging;
    const size_t bytes = (size_t)g_Batch.staged * g_Batch.stride;
    D3DVertexBuffer* next = RingBufferAfterCurrent((uint64_t)total * g_Batch.stride);
    if (!next || next == g_Batch.direct || !WriteAtStart(next, total)) {
        g_Batch.direct = nullptr;
        g_Batch.staging = g_Batch.array;
        g_Batch.capacity = g_Batch.limit;
    }
    g_Batch.movedOn = true;
    memcpy(g_Batch.staging, from, bytes);
}

// Flushes the open batch without the closing state hand-down.
void DrawOpenBatch() {
    GraphicsDevice* device = GR_Device();
    if (g_Batch.type < 0) return;
    if (!device) {
        CloseBatch();
        return;
    }
    int type = g_Batch.type;
    uint32_t staged = g_Batch.staged;
    uint32_t stride = g_Batch.stride;
    bool fan = type == PRIMITIVE_TRIANGLEFAN;
    if (staged == 0 || (fan && staged < 3)) {
        CloseBatch();
        return;
    }
    uint32_t count = fan ? (staged - 2) * 3 : staged;
    uint32_t bytes = count * stride;
    D3DVertexBuffer* vb = ChooseRingBuffer(bytes, g_Batch.format, stride);
    const bool inPlace = vb == g_Batch.direct && vb->writeOffset == g_Batch.directOffset;
    if (g_Batch.movedOn) {
        g_Batch.outgrewType = type;
        g_Batch.outgrewTexture = g_Batch.texture;
        g_Batch.outgrewFormat = g_Batch.format;
        g_Batch.outgrewBytes = inPlace ? bytes : 0;
    } else if (type == g_Batch.outgrewType && g_Batch.texture == g_Batch.outgrewTexture &&
               g_Batch.format == g_Batch.outgrewFormat) {
        g_Batch.outgrewBytes = 0;
    }
    if (inPlace) {
        // Written where the draw reads.
        vb->frame = g_Batch.frame;
        GR_SetTexture(Shader_BaseSamplerSlot(), g_Batch.texture);
        GR_D3D_DrawVertices(type, (int)count, vb->writeOffset, g_Batch.format, vb);
        vb->writeOffset += bytes;
        ++g_Batch.drawCalls;
        CloseBatch();
        return;
    }
    uint8_t* dst = (uint8_t*)device->MapVertexBuffer(vb->buffer, vb->writeOffset, bytes, vb->writeOffset == 0);
    vb->frame = g_Batch.frame;
    if (dst) {
        if (fan) {
            // (first, k, k + 1) for every k: all triangles share the first vertex.
            const uint8_t* src = g_Batch.staging;
            for (uint32_t k = 1; k + 1 < staged; ++k) {
                memcpy(dst, src, stride);
                memcpy(dst + stride, src + k * stride, 2 * stride);
                dst += 3 * stride;
            }
        } else {
            // From the array, or from a ring buffer the batch was written into in vain.
            memmove(dst, g_Batch.staging, bytes);
        }
        device->UnmapVertexBuffer(vb->buffer);
        GR_SetTexture(Shader_BaseSamplerSlot(), g_Batch.texture);
        GR_D3D_DrawVertices(fan ? PRIMITIVE_TRIANGLELIST : type, (int)count, vb->writeOffset, g_Batch.format, vb);
    }
    vb->writeOffset += bytes;
    ++g_Batch.drawCalls;
    CloseBatch();
}

void RecomputeDerived(bool worldView) {
    float(&m)[5][16] = g_Batch.matrices;
    if (worldView) Matrix_Multiply(m[MATRIX_WORLD_VIEW], m[MATRIX_WORLD], m[MATRIX_VIEW]);
    Matrix_Multiply(m[MATRIX_WORLD_VIEW_PROJECTION], m[MATRIX_WORLD_VIEW], m[MATRIX_PROJECTION]);
}
}  // namespace

void* GR_Batch_Alloc(int primitiveType, DeviceTexture* texture, int format, int count) {
    if (count < 0) count = 0;
    if (g_recording) {
        SealPending();
        // State changed after the recording's first draw would not be changed again by a replay.
        if (g_recordedAllocs++ > 0 && GPUState_AnyDirty()) SpoilRecording();
    }
    uint32_t hold;
    bool opened = false;
    bool goesOn = g_Batch.type == primitiveType && g_Batch.texture == texture && g_Batch.format == format &&
                  !g_Batch.noAppend && !GPUState_AnyDirty();
    if (goesOn && g_Batch.staged + (uint32_t)count <= g_Batch.capacity) {
        hold = g_Batch.staged;
    } else if (goesOn && g_Batch.staged + (uint32_t)count <= g_Batch.limit) {
        MoveOn(g_Batch.staged + (uint32_t)count);
        hold = g_Batch.staged;
    } else {
        opened = true;
        uint32_t flushed = g_Batch.staged;
        bool didNotFit = g_Batch.type >= 0 && flushed + (uint32_t)count > g_Batch.limit;
        g_allocFlushing = true;
        GR_Batch_Flush();
        g_allocFlushing = false;
        g_Batch.type = primitiveType;
        g_Batch.texture = texture;
        g_Batch.format = format;
        g_Batch.stride = StrideOf(format);
        g_Batch.noAppend = primitiveType == PRIMITIVE_LINESTRIP || primitiveType == PRIMITIVE_TRIANGLESTRIP ||
                           primitiveType == PRIMITIVE_TRIANGLEFAN;
        // A batch that outgrew the array makes it grow to hold such a batch next time.
        hold = (didNotFit && flushed + (uint32_t)count <= (uint32_t)MAX_VERTICES) ? flushed : 0;
    }
    uint64_t needed = (uint64_t)(hold + (uint32_t)count) * g_Batch.stride;
    if (needed > g_Batch.stagingBytes) {
        uint32_t size = NextPowerOfTwo(needed);
        uint8_t* grown = (uint8_t*)realloc(g_Batch.array, size);
        if (!grown) abort();
        g_Batch.array = grown;
        g_Batch.stagingBytes = size;
    }
    if (opened) {
        // At this batch's stride: an array grown for narrower vertices holds fewer of these.
        g_Batch.limit = g_Batch.stagingBytes / g_Batch.stride;
        g_Batch.staging = g_Batch.array;
        g_Batch.capacity = g_Batch.limit;
        OpenInRing((uint32_t)count);
    }
    void* p = g_Batch.staging + (size_t)g_Batch.staged * g_Batch.stride;
    g_Batch.staged += (uint32_t)count;
    if (g_recording) g_pending = PendingBlock{(const uint8_t*)p, primitiveType, texture, format, g_Batch.stride,
                                              (uint32_t)count};
    return p;
}

void GR_Batch_Unreserve(int count) {
    if (g_Batch.type < 0 || count <= 0) return;
    if (g_recording) {
        if (g_pending.data && (uint32_t)count <= g_pending.count) g_pending.count -= (uint32_t)count;
        else SpoilRecording();
    }
    g_Batch.staged = (uint32_t)count >= g_Batch.staged ? 0 : g_Batch.staged - (uint32_t)count;
}

void GR_Batch_Flush() {
    if (g_recording) {
        SealPending();
        if (!g_allocFlushing) SpoilRecording();
    }
    DrawOpenBatch();
    // The next batch is drawn with the state that is current while it fills.
    GPUState_Apply();
}

int GR_Batch_MaxVertices() { return MAX_VERTICES; }
uint32_t GR_Batch_MinBufferBytes() { return MIN_BUFFER_BYTES; }

void GR_Batch_DrawBuffer(int primitiveType, int vertexCount, uint32_t byteOffset, int format, DeviceTexture* texture,
                         D3DVertexBuffer* vertexBuffer) {
    if (!vertexBuffer) return;
    SpoilRecording();
    GR_Batch_Flush();
    GR_SetTexture(Shader_BaseSamplerSlot(), texture);
    GR_D3D_DrawVertices(primitiveType, vertexCount, byteOffset, format, vertexBuffer);
    ++g_Batch.drawCalls;
}

bool GR_Batch_CanDrawDirect(int primitiveType) { return primitiveType != PRIMITIVE_TRIANGLEFAN; }
bool GR_Batch_KeepsFrozenBuffers() { return true; }
bool VertexFormat_HasPositionColour(uint32_t usageMask) { return (usageMask & 2) && (usageMask & 4); }

void GR_D3D_DrawVertices(int primitiveType, int vertexCount, uint32_t byteOffset, int format, D3DVertexBuffer* buffer) {
    GraphicsDevice* device = GR_Device();
    if (!device || !buffer) return;
    int topology = (primitiveType >= PRIMITIVE_LINELIST && primitiveType <= PRIMITIVE_TRIANGLESTRIP)
                       ? primitiveType
                       : PRIMITIVE_POINTLIST;
    uint32_t program = 0, layout = 0;
    if (Shader_PrepareDraw(format, &program, &layout)) {
        if (!layout) {
            Console_Debug("Draw failed due to invalid input layout\n");
            return;
        }
        StateManager_Apply(false);
        device->DrawProgram(topology, program, layout, buffer->buffer, byteOffset, StrideOf(format),
                            (uint32_t)vertexCount);
        return;
    }
    int set = 0;
    switch (format) {
        case VERTEX_FORMAT_COLOUR: set = SHADER_SET_COLOUR; break;
        case VERTEX_FORMAT_TEXTURED: set = SHADER_SET_TEXTURED; break;
        case VERTEX_FORMAT_3D: set = StateManager_LightingEnabled() ? SHADER_SET_3D_LIT : SHADER_SET_3D; break;
        default: break;
    }
    if (set == 0 && (format & VERTEX_FORMAT_USER_BIT)) {
        const VertexFormat* f = VertexFormat_Find(format);
        uint32_t layout = f ? BuiltinLayoutFor(format) : 0;
        if (!layout) {
            Console_Debug("Draw failed due to invalid input layout\n");
            return;
        }
        StateManager_Apply(true);
        device->DrawSetWithLayout(topology, (f->usageMask & (1u << 4)) ? SHADER_SET_TEXTURED : SHADER_SET_COLOUR, layout,
                                  buffer->buffer, byteOffset, f->stride, (uint32_t)vertexCount);
        return;
    }
    if (set == 0) {
        Console_Debug("Draw failed due to invalid input layout\n");
        return;
    }
    StateManager_Apply(true);
    // The format's stride, not the buffer's: ring buffers carry batches of every format.
    device->Draw(topology, set, buffer->buffer, byteOffset, (uint32_t)format, (uint32_t)vertexCount);
}

void GR_Batch_BeginFrame() {
    SealPending();
    SpoilRecording();
    ++g_Batch.frame;
    CloseBatch();
}

void GR_Batch_Init() {
    GR_Batch_FreeAll();
    EnsureMatrices();
}

void GR_Batch_FreeAll() {
    SealPending();
    SpoilRecording();
    GraphicsDevice* device = GR_Device();
    for (const UserLayout& l : g_userLayouts)
        if (device && l.layout) device->DestroyInputLayout(l.layout);
    g_userLayouts.clear();
    D3DVertexBuffer* vb = g_Batch.ringFirst;
    while (vb) {
        D3DVertexBuffer* next = vb->next;
        if (device && vb->buffer) device->DestroyVertexBuffer(vb->buffer);
        free(vb);
        vb = next;
    }
    g_Batch.ringFirst = g_Batch.ringCurrent = nullptr;
    g_Batch.ringCount = 0;
    CloseBatch();
}

void GR_Batch_FrameEndHook() {}

int GR_Batch_TakeDrawCallCount() {
    int n = g_Batch.drawCalls;
    g_Batch.drawCalls = 0;
    return n;
}

DeviceTexture* GR_Batch_CurrentTexture() { return g_Batch.texture; }

void GR_Batch_ForgetTexture(DeviceTexture* texture) {
    if (g_Batch.texture == texture) g_Batch.texture = nullptr;
}

int GR_Batch_RingBufferCount() { return g_Batch.ringCount; }

void D3DVertexBuffer_Init(D3DVertexBuffer* vb) { memset(vb, 0, sizeof *vb); }

bool D3DVertexBuffer_Create(D3DVertexBuffer* vb, int format, int vertexCount, uint32_t flags) {
    GraphicsDevice* device = GR_Device();
    vb->format = format;
    vb->stride = StrideOf(format);
    vb->flags = flags;
    vb->size = (uint32_t)(vertexCount < 0 ? 0 : vertexCount) * vb->stride;
    vb->writeOffset = 0;
    vb->buffer = device ? device->CreateVertexBuffer(vb->size, (flags & 2) != 0) : 0;
    return true;
}

void D3DVertexBuffer_Release(D3DVertexBuffer* vb) {
    GraphicsDevice* device = GR_Device();
    if (device && vb->buffer) device->DestroyVertexBuffer(vb->buffer);
    vb->buffer = 0;
}

void D3DVertexBuffer_Update(D3DVertexBuffer* vb, const void* data, uint32_t length) {
    GraphicsDevice* device = GR_Device();
    if (!device || !vb->buffer) return;
    device->UpdateVertexBuffer(vb->buffer, data, length < vb->size ? length : vb->size);
}

void GR_SetMatrix(int slot, const float* matrix) {
    if (!GR_Device() || slot < MATRIX_VIEW || slot > MATRIX_WORLD) return;
    GR_Batch_Flush();
    EnsureMatrices();
    memcpy(g_Batch.matrices[slot], matrix, 16 * sizeof(float));
    RecomputeDerived(true);
    StateManager_FlagGroups(GROUP_VS_MATRICES);
    Shader_OnMatricesChanged();
}

void GR_SetMatrices(const float* world, const float* view, const float* projection) {
    if (!GR_Device()) return;
    GR_Batch_Flush();
    EnsureMatrices();
    if (world) memcpy(g_Batch.matrices[MATRIX_WORLD], world, 16 * sizeof(float));
    if (view) memcpy(g_Batch.matrices[MATRIX_VIEW], view, 16 * sizeof(float));
    if (projection) memcpy(g_Batch.matrices[MATRIX_PROJECTION], projection, 16 * sizeof(float));
    RecomputeDerived(world || view);
    StateManager_FlagGroups(GROUP_VS_MATRICES);
    Shader_OnMatricesChanged();
}

void GR_GetMatrix(int slot, float* out) {
    EnsureMatrices();
    if (slot < 0 || slot > MATRIX_WORLD_VIEW_PROJECTION) {
        Matrix_SetIdentity(out);
        return;
    }
    memcpy(out, g_Batch.matrices[slot], 16 * sizeof(float));
}

void GR_Batch_ResetMatrices() {
    g_Batch.matricesReady = false;
    EnsureMatrices();
    CloseBatch();
}

void GR_D3D_ClearTargets(uint32_t colour, float depth, uint32_t stencil, uint32_t flags) {
    GraphicsDevice* device = GR_Device();
    if (!device || (flags & 3) == 0) return;

    // Targets of the top of the render-target stack, each made ready first.
    DeviceTexture* targets[4];
    int targetCount = 0;
    for (int slot = 0; slot < 4; ++slot) {
        DeviceTexture* t = GR_GetRenderTarget(slot);
        if (!t) continue;
        GR_D3D_EnsureResident(t, false, -1);
        targets[targetCount++] = t;
    }
    int tw, th;
    if (targetCount == 0) {
        tw = Display_GetBackBufferWidth();
        th = Display_GetBackBufferHeight();
    } else {
        tw = targets[0]->width;
        th = targets[0]->height;
    }
    const float rgba[4] = {(float)(colour & 0xff) / 255.0f, (float)((colour >> 8) & 0xff) / 255.0f,
                           (float)((colour >> 16) & 0xff) / 255.0f, (float)((colour >> 24) & 0xff) / 255.0f};
    int vp[4];
    GR_GetDeviceViewport(vp);
    if (vp[0] == 0 && vp[1] == 0 && vp[2] == tw && vp[3] == th) {
        GR_Batch_Flush();
        device->ClearTargets((flags & 1) != 0, rgba, (flags & 2) != 0);
        return;
    }

    // A viewport smaller than the target: the clear is drawn, so that it stays inside.
    float saved[3][16], identity[16];
    GR_GetMatrix(MATRIX_WORLD, saved[0]);
    GR_GetMatrix(MATRIX_VIEW, saved[1]);
    GR_GetMatrix(MATRIX_PROJECTION, saved[2]);
    Matrix_SetIdentity(identity);
    GR_SetMatrix(MATRIX_WORLD, identity);
    ViewBounds_Invalidate();
    GR_SetMatrix(MATRIX_VIEW, identity);
    ViewBounds_Invalidate();
    GR_SetMatrix(MATRIX_PROJECTION, identity);
    ViewBounds_Invalidate();

    StateManager_SaveStates();
    StateManager_SetState(RS_CULLMODE, 0);
    StateManager_SetState(RS_ALPHATESTENABLE, 0);
    StateManager_SetState(RS_ALPHABLENDENABLE, 0);
    StateManager_SetState(RS_COLORWRITEENABLE, (flags & 1) ? 15 : 0);
    if (flags & 2) {
        StateManager_SetState(RS_ZENABLE, 1);
        StateManager_SetState(RS_ZFUNC, 8);
        StateManager_SetState(RS_ZWRITEENABLE, 1);
    } else {
        StateManager_SetState(RS_ZENABLE, 0);
    }
    bool pushed = false;
    if (targetCount > 1) pushed = GR_PushRenderTargets();
    int passes = targetCount > 1 ? targetCount : 1;
    for (int i = 0; i < passes; ++i) {
        if (targetCount > 1) {
            GR_SetRenderTarget(0, targets[i]);
            for (int slot = 1; slot < 4; ++slot) GR_SetRenderTarget(slot, nullptr);
        }
        VertexColour* v = (VertexColour*)GR_Batch_Alloc(PRIMITIVE_TRIANGLESTRIP, nullptr, VERTEX_FORMAT_COLOUR, 4);
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        for (int k = 0; k < 4; ++k) v[k] = {corners[k][0], corners[k][1], depth, colour};
        DrawOpenBatch();
    }
    if (pushed) GR_PopRenderTargets();
    (void)stencil;
    GR_SetMatrix(MATRIX_WORLD, saved[0]);
    GR_SetMatrix(MATRIX_VIEW, saved[1]);
    GR_SetMatrix(MATRIX_PROJECTION, saved[2]);
    StateManager_RestoreStates();
}

bool GR_D3D_ClearForOpaqueFill(uint32_t colour) {
    if (!GR_Device() || (colour >> 24) != 0xFFu || g_BatchRecording) return false;
    if ((Shader_IsDirty() ? Shader_PendingId() : Shader_CurrentId()) != -1) return false;
    for (int slot = 1; slot < 4; ++slot)
        if (GR_GetRenderTarget(slot)) return false;
    // The state the fill would be drawn with: the earlier batch's, then what is pending.
    GR_Batch_Flush();
    if (!StateManager_OpaqueDrawIsPlainWrite()) return false;
    // A viewport smaller than the target is cleared by a draw inside it, as the fill would be.
    GR_D3D_ClearTargets(colour, 1.0f, 0, 1);
    return true;
}

// ---- Recordings ----

BatchRecording* GR_Batch_NewRecording() { return new BatchRecording; }

void GR_Batch_FreeRecording(BatchRecording* recording) {
    if (!recording) return;
    if (g_recording == recording) {
        g_recording = nullptr;
        g_BatchRecording = false;
        g_pending = PendingBlock{};
    }
    delete recording;
}

bool GR_Batch_BeginRecording(BatchRecording* recording) {
    if (!recording || g_recording || g_replaysRefused) return false;
    recording->segments.clear();
    recording->bytes.clear();
    recording->generation = GR_D3D_DeviceGeneration();
    recording->replayable = true;
    g_recording = recording;
    g_BatchRecording = true;
    g_pending = PendingBlock{};
    g_recordedAllocs = 0;
    return true;
}

bool GR_Batch_EndRecording() {
    if (!g_recording) return false;
    SealPending();
    // What each texture shows now: a glyph put on its page while the text was drawn is part of the
    // drawing. A cell given up meanwhile was not drawn in this frame (that would have flushed).
    for (BatchRecording::Segment& s : g_recording->segments) {
        if (!s.texture) continue;
        const TextureEntry* e = GR_Texture_GetEntry(s.textureId);
        if (!e || e->texture != s.texture) g_recording->replayable = false;
        else s.contents = e->contents;
    }
    bool replayable = g_recording->replayable;
    g_recording = nullptr;
    g_BatchRecording = false;
    return replayable;
}

bool GR_Batch_RefuseReplays(bool refuse) {
    bool was = g_replaysRefused;
    g_replaysRefused = refuse;
    return was;
}

bool GR_Batch_ReplaysRefused() { return g_replaysRefused; }

bool GR_Batch_Replay(const BatchRecording* recording) {
    if (g_replaysRefused) return false;
    if (!recording || !recording->replayable || recording->generation != GR_D3D_DeviceGeneration()) return false;
    // The slots are asked, never the textures: a texture that went may have left its record
    // freed. A texture made since at the same address has other contents, as has one whose pixels
    // were written over (a glyph page whose cell now holds another glyph).
    for (const BatchRecording::Segment& s : recording->segments) {
        if (!s.texture) continue;
        const TextureEntry* e = GR_Texture_GetEntry(s.textureId);
        if (!e || e->texture != s.texture || e->contents != s.contents) return false;
    }
    for (const BatchRecording::Segment& s : recording->segments) {
        void* p = GR_Batch_Alloc(s.type, s.texture, s.format, (int)s.count);
        memcpy(p, recording->bytes.data() + s.offset, (size_t)s.count * s.stride);
    }
    return true;
}

size_t GR_Batch_RecordingBytes(const BatchRecording* recording) { return recording ? recording->bytes.size() : 0; }
