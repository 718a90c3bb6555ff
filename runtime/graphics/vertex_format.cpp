// Vertex formats and vertex buffers: the records, the element layout handed to the device, and
// the buffers' growth, freezing and byte reversal. The builtins are in vertex_builtins.cpp.
#include "graphics/vertex_format.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "graphics/batch.h"
#include "graphics/device.h"

namespace {
// Owns the finished formats, keyed by their id with the user bit included.
std::unordered_map<int, VertexFormat*> g_formats;
// The result of the last lookup, since the writers ask for the same format again and again. It
// must be cleared whenever that format is freed.
const VertexFormat* g_lastFound = nullptr;
// A buffer's position here is the index scripts hold, so buffers are never moved; null marks a
// free place.
std::vector<VertexBuffer*> g_buffers;

void FreeFormat(VertexFormat* f) {
    free(f->elements);
    delete f;
}
}  // namespace

uint32_t VertexElement_Size(int type) {
    switch (type) {
        case 1: return 4;
        case 2: return 8;
        case 3: return 12;
        case 4: return 16;
        case 5:
        case 6: return 4;
        // An unknown type takes no room, so it adds nothing to a stride.
        default: return 0;
    }
}

const VertexFormat* VertexFormat_Find(int id) {
    if (g_lastFound && g_lastFound->id == id) return g_lastFound;
    auto it = g_formats.find(id);
    // A miss stores null, so an id that fails now is looked up afresh next time and found once it
    // has been inserted.
    g_lastFound = it == g_formats.end() ? nullptr : it->second;
    return g_lastFound;
}

// Formats under construction and their registration live with the builtins; these two are theirs.
void VertexFormat_Insert(VertexFormat* f) { g_formats[f->id] = f; }

bool VertexFormat_Remove(int id) {
    auto it = g_formats.find(id);
    if (it == g_formats.end()) return false;
    // Must come before the free: `VertexFormat_Find` reads the id through this pointer.
    if (g_lastFound == it->second) g_lastFound = nullptr;
    FreeFormat(it->second);
    g_formats.erase(it);
    return true;
}

uint32_t VertexFormat_Stride(int code) {
    // The code of a builtin format is its own stride in bytes.
    if (code == VERTEX_FORMAT_COLOUR || code == VERTEX_FORMAT_TEXTURED || code == VERTEX_FORMAT_3D) return (uint32_t)code;
    const VertexFormat* f = (code & VERTEX_FORMAT_USER_BIT) ? VertexFormat_Find(code) : nullptr;
    return f ? f->stride : 0;
}

// Finds, for each shader input, the element with the same usage and index. Inputs without one are
// left out, so `count` can be below `inputs`; `out` needs room for all of them. If input 2 wants
// usage 4 with index 1, it gets location 2 and the offset of the second texture coordinate.
bool VertexFormat_InputElements(int code, const int* usages, const uint32_t* indexes, int inputs,
                                InputElementDesc* out, int* count) {
    const VertexFormat* f = VertexFormat_Find(code);
    *count = 0;
    if (!f) return false;
    for (int i = 0; i < inputs; ++i)
        for (int e = 0; e < f->count; ++e) {
            const VertexFormatElement& el = f->elements[e];
            if (el.usage != usages[i] || el.semanticIndex != indexes[i]) continue;
            InputElementDesc d{};
            d.location = (uint32_t)i;
            d.offset = el.offset;
            switch (el.type) {
                case 5: d.components = 4, d.type = INPUT_UBYTE_NORM; break;
                case 6: d.components = 4, d.type = INPUT_UBYTE; break;
                // For the float types the type number is also the number of components.
                default: d.components = el.type, d.type = INPUT_FLOAT; break;
            }
            out[(*count)++] = d;
            break;
        }
    return true;
}

void VertexFormat_FreeAll() {
    // Batched vertices may still refer to these formats, so they are drawn first.
    GR_Batch_Flush();
    for (auto& entry : g_formats) FreeFormat(entry.second);
    g_formats.clear();
    g_lastFound = nullptr;
}

// ---- Vertex buffers ----

VertexBuffer* VertexBuffer_Get(int index) {
    return index >= 0 && (size_t)index < g_buffers.size() ? g_buffers[(size_t)index] : nullptr;
}

// Reuses the lowest free index before growing. The data starts as zeros, which
// `vertex_create_buffer_from_buffer_ext` relies on for a source that is too short.
int VertexBuffer_Create(uint32_t size) {
    auto* vb = (VertexBuffer*)calloc(1, sizeof(VertexBuffer));
    vb->data = (uint8_t*)calloc(size ? size : 1, 1);
    vb->capacity = size;
    vb->buildingFormat = vb->contentFormat = -1;
    for (size_t i = 0; i < g_buffers.size(); ++i)
        if (!g_buffers[i]) {
            g_buffers[i] = vb;
            return (int)i;
        }
    size_t first = g_buffers.size();
    // Grows to 32 places, then 64, 128 and so on, the new ones null and so free.
    g_buffers.resize(first == 0 ? 32 : first * 2, nullptr);
    g_buffers[first] = vb;
    return (int)first;
}

static void ReleaseDevice(VertexBuffer* vb) {
    if (!vb->device) return;
    D3DVertexBuffer_Release(vb->device);
    free(vb->device);
    vb->device = nullptr;
}

void VertexBuffer_Delete(int index) {
    VertexBuffer* vb = VertexBuffer_Get(index);
    if (!vb) return;
    ReleaseDevice(vb);
    free(vb->data);
    free(vb);
    g_buffers[(size_t)index] = nullptr;
}

void VertexBuffer_FreeAll() {
    for (size_t i = 0; i < g_buffers.size(); ++i) VertexBuffer_Delete((int)i);
    g_buffers.clear();
}

// Frozen buffers stay marked as frozen but have no CPU data left to rebuild from, so submitting
// them afterwards draws nothing.
void VertexBuffer_ReleaseDeviceBuffers() {
    for (VertexBuffer* vb : g_buffers)
        if (vb) ReleaseDevice(vb);
}

bool VertexBuffer_Freeze(VertexBuffer* vb) {
    const VertexFormat* f = VertexFormat_Find(vb->contentFormat);
    uint32_t stride = f ? f->stride : VertexFormat_Stride(vb->contentFormat);
    if (!vb->data || stride == 0) return false;
    auto* d = (D3DVertexBuffer*)calloc(1, sizeof(D3DVertexBuffer));
    D3DVertexBuffer_Init(d);
    D3DVertexBuffer_Create(d, vb->contentFormat, vb->vertexCount, 0);
    // Nothing in `vb` has been touched yet, so a failure here leaves it usable.
    if (!d->buffer && vb->vertexCount > 0) {
        D3DVertexBuffer_Release(d);
        free(d);
        return false;
    }
    uint64_t bytes = (uint64_t)vb->vertexCount * stride;
    // No more than the bytes really written are uploaded, even if the count asks for more.
    if (bytes > vb->used) bytes = vb->used;
    D3DVertexBuffer_Update(d, vb->data, (uint32_t)bytes);
    ReleaseDevice(vb);
    vb->device = d;
    vb->frozen = true;
    // The device buffer now holds the only copy, which is why a frozen buffer cannot be written
    // again.
    free(vb->data);
    vb->data = nullptr;
    return true;
}

// Reverses each four-byte component of `n` vertices in place, from byte `start`. A negative `size`
// means no known end and is refused with `wrap`, which needs a length to wrap at.
void VertexFormat_ByteSwap(uint8_t* data, const VertexFormat* f, int n, int start, int size, bool wrap) {
    if (!data || !f || f->stride == 0 || n <= 0 || start < 0 || (size < 0 && wrap)) return;
    int stride = (int)f->stride;
    // Cut to the whole vertices that fit: 5 vertices of 24 bytes from byte 10 of 100 become 90 /
    // 24 = 3.
    if (!wrap && size >= 0 && (int64_t)start + (int64_t)n * stride > size) n = (size - start) / stride;
    // No byte range is passed over twice, as a second swap would undo the first. A size of 0 also
    // makes `n` 0 here, so the loop never divides by it.
    if (wrap && (int64_t)n * stride > size) n = size / stride;
    int at = wrap && size > 0 ? start % size : start;
    for (int v = 0; v < n; ++v) {
        for (int e = 0; e < f->count; ++e) {
            uint32_t bytes = VertexElement_Size(f->elements[e].type);
            for (uint32_t c = 0; c + 4 <= bytes; c += 4) {
                int p = at + (int)f->elements[e].offset + (int)c;
                if (wrap) p %= size;
                // A component that would run past the end is left alone, even in a wrap buffer.
                if (p < 0 || (size >= 0 && p + 4 > size)) continue;
                uint8_t* q = data + p;
                uint8_t t0 = q[0], t1 = q[1];
                // Bytes 11 22 33 44 become 44 33 22 11; the first two are saved beforehand because
                // they are overwritten first.
                q[0] = q[3], q[1] = q[2], q[2] = t1, q[3] = t0;
            }
        }
        at = wrap ? (at + stride) % size : at + stride;
    }
}
