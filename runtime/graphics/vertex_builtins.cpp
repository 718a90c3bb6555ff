// The vertex-format and vertex-buffer builtins: formats built element by element, buffers filled
// by the validating writers (or the fast ones in release mode), submitted through the batcher or
// frozen into device buffers, and made from binary buffers.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/runtime_error.h"
#include "data/buffer.h"
#include "data/buffer_graphics.h"
#include "data/buffer_table.h"
#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/draw_colour.h"
#include "graphics/draw_quads.h"
#include "graphics/draw_state.h"
#include "graphics/shader.h"
#include "graphics/texture.h"
#include "graphics/vertex_format.h"
#include "script/builtin_table.h"
#include "script/code.h"

namespace {
// ---- Formats ----

VertexFormat* g_building = nullptr;
// The mask bit the next element gets. After 32 elements it has been shifted out to 0, which
// `AddNamed` reads as a full format. It is also 0 while no format is being built.
uint32_t g_nextBit = 0;
int32_t g_formatCounter = 0;
// Picks the writers' path: checked writes placed by element, or plain appending without argument
// checks.
bool g_validating = true;

void FormatError(const char* text) { RuntimeError_Report(text, false); }

// Elements are packed with no padding, each starting at the stride so far. Position 3D, colour and
// two texture coordinates get offsets 0, 12, 16 and 24, a stride of 32, bits 1, 2, 4 and 8, and a
// complete mask of 15.
void AddElement(int type, int usage) {
    VertexFormat* f = g_building;
    uint32_t offset = f->stride;
    f->elements = (VertexFormatElement*)realloc(f->elements, sizeof(VertexFormatElement) * (size_t)(f->count + 1));
    uint32_t index = 0;
    // The index counts earlier elements of the same usage, so the first texture coordinate is 0
    // and the second 1. Shader inputs are matched on usage and index together.
    for (int i = 0; i < f->count; ++i) index += f->elements[i].usage == usage;
    f->elements[f->count++] = VertexFormatElement{offset, type, usage, g_nextBit, index};
    f->completeMask |= g_nextBit;
    f->stride = offset + VertexElement_Size(type);
    f->usageMask |= 1u << usage;
    g_nextBit <<= 1;
}

// The script gets 0 whether or not the element was added; only the reported error tells a failure
// apart.
void AddNamed(BuiltinArgs& a, const char* name, int type, int usage) {
    a.SetReal(0);
    char text[160];
    if (!g_building) {
        snprintf(text, sizeof text, "%s(): haven't started a new format.", name);
        FormatError(text);
        return;
    }
    if (g_nextBit == 0) {
        snprintf(text, sizeof text, "%s(): Too many elements", name);
        FormatError(text);
        return;
    }
    AddElement(type, usage);
}

// Only one format can be under construction at a time. The result is -1 even on success, as the id
// does not exist until `vertex_format_end`.
void F_FormatBegin(BuiltinArgs& a) {
    a.SetReal(-1);
    if (a.argc != 0) {
        FormatError("vertex_format_begin(): Illegal argument count");
        return;
    }
    if (g_building) {
        FormatError("vertex_format_begin(): Can't start a new format, still creating another one.");
        return;
    }
    g_building = new VertexFormat{0, 0, nullptr, 0, 0, 0};
    g_nextBit = 1;
}
// Types 1 to 4 are that many floats, and 5 and 6 are four bytes in one word. The usages given here
// are 1 for position, 2 for colour, 3 for normals and 4 for texture coordinates.
void F_AddPosition(BuiltinArgs& a) { AddNamed(a, "vertex_format_add_position", 2, 1); }
void F_AddPosition3D(BuiltinArgs& a) { AddNamed(a, "vertex_format_add_position_3d", 3, 1); }
void F_AddColour(BuiltinArgs& a) { AddNamed(a, "vertex_format_add_colour", 5, 2); }
void F_AddNormal(BuiltinArgs& a) { AddNamed(a, "vertex_format_add_normal", 3, 3); }
void F_AddTexcoord(BuiltinArgs& a) { AddNamed(a, "vertex_format_add_textcoord", 2, 4); }

void F_AddCustom(BuiltinArgs& a) {
    a.SetReal(0);
    int type = a.Int(0), usage = a.Int(1);
    if (type < 1 || type > 6) {
        FormatError("vertex_format_add_custom(): illegal types");
        return;
    }
    if (usage < 1 || usage > 14) {
        FormatError("vertex_format_add_custom(): illegal usage");
        return;
    }
    // Usages 5 and 6 are filed as texture coordinates and share their numbering: a texture
    // coordinate followed by a custom element of usage 5 gives indexes 0 and 1 of usage 4.
    if (usage == 5 || usage == 6) usage = 4;
    if (g_building) AddElement(type, usage);
}

// Only here does the format get an id and become visible to `VertexFormat_Find`. The format table
// owns it from then on.
void F_FormatEnd(BuiltinArgs& a) {
    a.SetReal(-1);
    if (!g_building) {
        FormatError("vertex_format_end(): Can't end format, you haven't started one yet.");
        return;
    }
    VertexFormat* f = g_building;
    // The user bit sets these ids apart from the builtin format codes; `VertexFormat_Stride` looks
    // an id up only when the bit is set. It has to be set before the insert, which uses the id as
    // its key.
    f->id = g_formatCounter++ | VERTEX_FORMAT_USER_BIT;
    VertexFormat_Insert(f);
    // Forgotten here because the table now frees it; `VertexFormats_Reset` would otherwise free it
    // a second time.
    g_building = nullptr;
    g_nextBit = 0;
    a.SetReal(f->id);
}

void F_FormatDelete(BuiltinArgs& a) {
    // Vertices already batched may still name this format by id, so they are drawn before it goes.
    GR_Batch_Flush();
    VertexFormat_Remove(a.Int(0));
}

// ---- Buffers ----

void Fatal(const char* text) { RuntimeError_Report(text, true); }

void F_CreateBuffer(BuiltinArgs& a) {
    if (a.argc != 0) {
        Fatal("vertex_create_buffer: Illegal argument count");
        return;
    }
    a.SetReal(VertexBuffer_Create(32768));
}

void F_CreateBufferExt(BuiltinArgs& a) {
    uint32_t size = a.UInt(0);
    // A size past what one buffer can hold is cut to it rather than failing the allocation.
    if (size > (uint32_t)BUFFER_MAX_SIZE) size = (uint32_t)BUFFER_MAX_SIZE;
    // Small requests are raised to 256 bytes: 100 becomes 256.
    a.SetReal(VertexBuffer_Create(size < 256 ? 256 : size));
}

// Without `ext`, all used bytes of the source are copied and the vertex count follows from them.
// With it, the script gives a byte offset and a number of vertices, and those settle the size.
// Either way the result can be submitted or frozen at once, without `vertex_begin` or
// `vertex_end`.
void FromBuffer(BuiltinArgs& a, bool ext) {
    const char* prefix = ext ? "vertex_create_buffer_from_buffer_ext: " : "vertex_create_buffer_from_buffer: ";
    char text[200];
    a.SetReal(-1);
    auto fail = [&](const char* what) {
        snprintf(text, sizeof text, "%s%s", prefix, what);
        Fatal(text);
    };
    if (a.argc != (ext ? 4 : 2)) return fail("Illegal argument count");
    IBuffer* source = Buffer_Get(a.Int(0));
    if (!source) return fail("specified buffer doesn't exists");
    const VertexFormat* f = VertexFormat_Find(a.Int(1));
    if (!f || f->stride == 0) return fail("specified vertex format doesn't exist");
    int32_t used = source->m_UsedSize < 0 ? 0 : source->m_UsedSize;
    uint32_t size;
    int count;
    if (ext) {
        int64_t n = a.Int(3);
        // Multiplied in 64 bits, so a huge vertex count is refused instead of wrapping to a small
        // size.
        if (n < 0 || n * (int64_t)f->stride > BUFFER_MAX_SIZE) return fail("could not create vertex buffer");
        count = (int)n;
        size = (uint32_t)(n * f->stride);
    } else {
        size = (uint32_t)used < 256 ? 256 : (uint32_t)used;
        // Only whole vertices count: 100 bytes at a stride of 24 make 4 vertices, and the last 4
        // bytes are copied but never drawn.
        count = used / (int32_t)f->stride;
    }
    int index = VertexBuffer_Create(size);
    VertexBuffer* vb = VertexBuffer_Get(index);
    if (!vb) return fail("could not create vertex buffer");
    if (ext) {
        // From the offset, round the end of a wrap buffer, stopping at the end of any other.
        int32_t offset = a.Int(2);
        uint32_t copied = 0;
        int32_t total = source->m_Size;
        bool wrap = source->m_Type == BUFFER_WRAP && total > 0;
        // Brings any offset into the buffer, negative ones too: -4 in a buffer of 16 bytes becomes
        // 12.
        if (wrap) offset = ((offset % total) + total) % total;
        // For a wrap buffer of 16 bytes, offset 12 and 24 bytes wanted, the runs are 4, 16 and 4
        // bytes. An empty source or an offset outside a buffer that does not wrap copies nothing.
        while (copied < size && total > 0 && offset >= 0 && offset < total) {
            uint32_t run = (uint32_t)(total - offset);
            if (run > size - copied) run = size - copied;
            memcpy(vb->data + copied, source->m_pData + offset, run);
            copied += run;
            // Without wrapping there is one run at most, even if it falls short of the size.
            if (!wrap) break;
            offset = 0;
        }
        // The full size counts as used even when the source ran out; the rest holds the zeros
        // `VertexBuffer_Create` filled it with.
        vb->used = size;
    } else {
        if (used > 0) memcpy(vb->data, source->m_pData, (size_t)used);
        vb->used = (uint32_t)used;
    }
    // Set by hand, as no writer has counted these vertices.
    vb->vertexCount = count;
    vb->contentFormat = f->id;
    a.SetReal(index);
}
void F_CreateFromBuffer(BuiltinArgs& a) { FromBuffer(a, false); }
void F_CreateFromBufferExt(BuiltinArgs& a) { FromBuffer(a, true); }

void F_DeleteBuffer(BuiltinArgs& a) {
    a.SetReal(-1);
    if (a.argc != 1) {
        Fatal("vertex_delete_buffer: Illegal argument count");
        return;
    }
    if (!VertexBuffer_Get(a.Int(0))) {
        Fatal("vertex_delete_buffer: Invalid vertex buffer specified");
        return;
    }
    VertexBuffer_Delete(a.Int(0));
}

// Starts the buffer over but keeps its allocated bytes for the new vertices. A frozen buffer is
// refused because its CPU data has been freed.
void F_Begin(BuiltinArgs& a) {
    VertexBuffer* vb = VertexBuffer_Get(a.Int(0));
    const VertexFormat* f = VertexFormat_Find(a.Int(1));
    if (!f) {
        Runtime_RaiseError("Illegal vertex format specified");
        return;
    }
    if (!vb || vb->frozen) {
        Runtime_RaiseError("Illegal vertex buffer specified");
        return;
    }
    vb->used = 0;
    vb->vertexCount = 0;
    vb->elementsWritten = 0;
    vb->writtenMask = 0;
    vb->buildingFormat = f->id;
    vb->elementsPerVertex = f->count;
    // The pointer spares the fast writers a lookup on each write; the validating ones go by the id
    // stored above.
    vb->building = f;
}

void F_End(BuiltinArgs& a) {
    VertexBuffer* vb = VertexBuffer_Get(a.Int(0));
    if (!vb || vb->frozen) {
        Runtime_RaiseError("Illegal vertex buffer specified.");
        return;
    }
    // A set bit means some but not all elements of the current vertex were written. The fast
    // writers count elements instead and leave the mask alone, so they are not stopped here.
    if (vb->writtenMask != 0) {
        Runtime_RaiseError("Must finish writing vertex before end.");
        return;
    }
    // This hand-over makes the buffer fit to submit. Clearing the building format also makes
    // validating writers refuse further writes until the next `vertex_begin`.
    vb->contentFormat = vb->buildingFormat;
    vb->buildingFormat = -1;
    vb->building = nullptr;
    vb->writtenMask = 0;
}

// Makes room for one more vertex. With 256 bytes of capacity, 240 used and a stride of 24, the new
// capacity is 256 + 128 + 24 = 408. On failure the buffer keeps its old data and capacity.
bool Grow(VertexBuffer* vb, uint32_t stride) {
    if ((uint64_t)vb->capacity >= (uint64_t)vb->used + stride) return true;
    uint64_t capacity = (uint64_t)vb->capacity + vb->capacity / 2 + stride;
    if (capacity > (uint64_t)BUFFER_MAX_SIZE) return false;
    auto* grown = (uint8_t*)realloc(vb->data, (size_t)capacity);
    // The old block is still valid when `realloc` fails, so `data` is replaced only after this
    // check.
    if (!grown) return false;
    vb->data = grown;
    vb->capacity = (uint32_t)capacity;
    return true;
}

// The element a validating write fills; null (reported) when there is none.
const VertexFormatElement* NextElement(VertexBuffer* vb, const char* name, int type, int usage) {
    // Looked up again by id, so a format deleted since `vertex_begin` is reported instead of being
    // read through the stored pointer.
    const VertexFormat* f = vb->building ? VertexFormat_Find(vb->buildingFormat) : nullptr;
    if (!f) {
        Fatal("VERTEX BUILDER: vertex format invalid\n\n");
        return nullptr;
    }
    // Tells the two errors at the end apart: a matching element exists but is already written, or
    // the format has none.
    bool any = false;
    for (int i = 0; i < f->count; ++i) {
        const VertexFormatElement& e = f->elements[i];
        // A negative usage accepts any element of the right type, as the plain float and ubyte4
        // writers want.
        if (e.type != type || (usage >= 0 && e.usage != usage)) continue;
        any = true;
        // Passing over written elements lets repeated calls fill repeated elements: with two
        // texture coordinates, the second `vertex_texcoord` of a vertex goes to the second one.
        if (vb->writtenMask & e.bit) continue;
        // Only a warning, once per earlier element still missing: the value is written at its own
        // offset, so the vertex still comes out right. Writers without a usage skip the check.
        if (usage >= 0)
            for (int k = 0; k < i; ++k)
                if (f->elements[k].bit && !(vb->writtenMask & f->elements[k].bit))
                    Console_Main("warning - %s - vertex buffer is being filled out of order, should be filled in same "
                                 "order as format declaration\n",
                                 name);
        return &e;
    }
    Fatal(any ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
              : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
    return nullptr;
}

// Where the values go, after the checks of the validating writers or the growth of the fast ones.
uint8_t* WriteTarget(BuiltinArgs& a, int expected, const char* name, int type, int usage,
                     const VertexFormatElement** chosen, VertexBuffer** buffer) {
    VertexBuffer* vb = VertexBuffer_Get(a.Int(0));
    *buffer = vb;
    if (!g_validating) {
        // The fast path makes room before every element and drops the write without a report if
        // anything is amiss.
        if (!vb || vb->frozen || !vb->building || !Grow(vb, vb->building->stride)) return nullptr;
        *chosen = nullptr;
        // `Grow` reserved one stride, but a value can be wider than the whole vertex, such as four
        // floats in a format of one colour.
        if ((uint64_t)vb->used + VertexElement_Size(type) > vb->capacity) return nullptr;
        // The value goes straight after the last one, so in this mode the script must write the
        // elements in the order and with the types of the format.
        return vb->data + vb->used;
    }
    if (a.argc != expected) {
        Fatal("VERTEX BUILDER: Illegal argument count");
        return nullptr;
    }
    if (!vb || vb->frozen) {
        Fatal("VERTEX BUILDER: Illegal vertex buffer specified.");
        return nullptr;
    }
    if (vb->buildingFormat == -1) {
        Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
        return nullptr;
    }
    const VertexFormat* f = VertexFormat_Find(vb->buildingFormat);
    // Room is made only at the start of a vertex. It covers the full stride, so the later elements
    // need no growth.
    if (vb->writtenMask == 0 && f && !Grow(vb, f->stride)) return nullptr;
    const VertexFormatElement* e = NextElement(vb, name, type, usage);
    if (!e) return nullptr;
    *chosen = e;
    if ((uint64_t)vb->used + e->offset + VertexElement_Size(type) > vb->capacity) return nullptr;
    // `used` stays at the start of the vertex until it is complete, which lets elements be placed
    // in any order.
    return vb->data + vb->used + e->offset;
}

// For position 3D and colour, the fast path moves `used` by 12 and then by 4 and counts the vertex
// at the second element. The validating path sets bits 1 and 2 and moves `used` by 16 once the
// mask reaches 3.
void AfterWrite(VertexBuffer* vb, const VertexFormatElement* e, int type) {
    if (!g_validating) {
        vb->used += VertexElement_Size(type);
        if (++vb->elementsWritten >= vb->elementsPerVertex) {
            vb->elementsWritten = 0;
            ++vb->vertexCount;
        }
        return;
    }
    vb->writtenMask |= e->bit;
    const VertexFormat* f = VertexFormat_Find(vb->buildingFormat);
    if (f && vb->writtenMask == f->completeMask) {
        vb->writtenMask = 0;
        ++vb->vertexCount;
        vb->used += f->stride;
    }
}

void WriteFloats(BuiltinArgs& a, const char* name, int type, int usage, int n) {
    const VertexFormatElement* e = nullptr;
    VertexBuffer* vb;
    // One argument more than the floats, as the first is the buffer's index.
    uint8_t* at = WriteTarget(a, n + 1, name, type, usage, &e, &vb);
    // Null means the write was refused, so neither the mask nor the counts may move.
    if (!at) return;
    for (int i = 0; i < n; ++i) {
        float f = a.Float(i + 1);
        memcpy(at + i * 4, &f, 4);
    }
    AfterWrite(vb, e, type);
}

void WriteWord(BuiltinArgs& a, const char* name, int type, int usage, int expected, uint32_t word) {
    const VertexFormatElement* e = nullptr;
    VertexBuffer* vb;
    uint8_t* at = WriteTarget(a, expected, name, type, usage, &e, &vb);
    if (!at) return;
    memcpy(at, &word, 4);
    AfterWrite(vb, e, type);
}

void F_Position(BuiltinArgs& a) { WriteFloats(a, "vertex_position", 2, 1, 2); }
void F_Position3D(BuiltinArgs& a) { WriteFloats(a, "vertex_position_3d", 3, 1, 3); }
void F_Texcoord(BuiltinArgs& a) { WriteFloats(a, "vertex_texcoord", 2, 4, 2); }
void F_Normal(BuiltinArgs& a) { WriteFloats(a, "vertex_normal", 3, 3, 3); }
// With -1 as the usage, the value goes to the next unwritten element of that type, whatever it is
// used for.
void F_Float1(BuiltinArgs& a) { WriteFloats(a, "vertex_float1", 1, -1, 1); }
void F_Float2(BuiltinArgs& a) { WriteFloats(a, "vertex_float2", 2, -1, 2); }
void F_Float3(BuiltinArgs& a) { WriteFloats(a, "vertex_float3", 3, -1, 3); }
void F_Float4(BuiltinArgs& a) { WriteFloats(a, "vertex_float4", 4, -1, 4); }
void F_Colour(BuiltinArgs& a) {
    WriteWord(a, "vertex_colour", 5, 2, 3, Colour_WithAlpha(a.UInt(1), a.Float(2)));
}
void F_Argb(BuiltinArgs& a) { WriteWord(a, "vertex_argb", 5, 2, 2, a.UInt(1)); }
void F_Ubyte4(BuiltinArgs& a) {
    // The first value takes the lowest byte, so 1, 2, 3, 4 make 0x04030201. Each is cut to its low
    // eight bits: 257 becomes 1.
    uint32_t word = (a.UInt(1) & 0xff) | (a.UInt(2) & 0xff) << 8 | (a.UInt(3) & 0xff) << 16 | (a.UInt(4) & 0xff) << 24;
    WriteWord(a, "vertex_ubyte4", 6, -1, 5, word);
}

// The script's value is -1 for no texture, a texture id, or a handle to a page entry. Only values
// above the slot count are tried as handles, so the id of a freed texture gives null instead of
// being taken for one.
DeviceTexture* TextureOf(intptr_t value) {
    if (value == -1) return nullptr;
    if (value >= 0 && value <= INT_MAX && GR_Texture_Exists((int)value)) return GR_Texture_GetHandle((int)value);
    const TexturePageEntry* e = value > TextureTable_Count() ? PageEntry_FromHandle(value) : nullptr;
    return e ? GR_Texture_GetHandle(e->texture) : nullptr;
}

// Draws in one of three ways: a frozen buffer straight from its device buffer, a small one by
// copying it into the current batch, and a large list in chunks with a flush after each.
void F_Submit(BuiltinArgs& a) {
    a.SetReal(-1);
    VertexBuffer* vb = VertexBuffer_Get(a.Int(0));
    int type = a.Int(1);
    if (g_validating) {
        if (a.argc != 3) return Fatal("vertex_submit: Illegal argument count");
        if (!vb) return Fatal("vertex_submit: Illegal vertex buffer specified.");
        if (vb->contentFormat == -1) return Fatal("vertex_submit: Must finish with vertex_end() before submitting.");
        if (type < 1 || type > (vb->frozen ? 5 : 6)) return Fatal("vertex_submit: Primitive type error.");
    } else if (!vb || vb->contentFormat == -1 || type < 1 || type > 6) {
        return;
    }
    DeviceTexture* texture = TextureOf((intptr_t)a.Ptr(2));
    // A fan is never drawn from the device buffer. Since freezing also cleared the CPU data, a
    // frozen fan that gets this far draws nothing.
    if (vb->frozen && type != PRIMITIVE_TRIANGLEFAN) {
        if (!vb->device) return;   // nothing left on the CPU to freeze again from
        GR_Batch_DrawBuffer(type, vb->vertexCount, 0, vb->contentFormat, texture, vb->device);
        return;
    }
    const VertexFormat* f = VertexFormat_Find(vb->contentFormat);
    if (!f || f->stride == 0) return Fatal("vertex_submit: vertex format invalid");
    if (Shader_CurrentId() < 0 && !VertexFormat_HasPositionColour(f->usageMask))
        return Fatal("vertex_submit: vertex format not supported by fixed function emulation (at a minimum you need "
                     "position and colour)");
    if (!vb->data || vb->vertexCount <= 0) return;
    uint64_t bytes = (uint64_t)vb->vertexCount * f->stride;
    // Never read past the data, whatever the count says.
    int count = bytes <= vb->capacity ? vb->vertexCount : (int)(vb->capacity / f->stride);
    uint32_t limit = GR_Batch_MinBufferBytes();
    if ((uint64_t)count * f->stride < limit && count < GR_Batch_MaxVertices()) {
        // The batcher hands back memory for exactly `count` vertices, which has to be filled here.
        void* out = GR_Batch_Alloc(type, texture, f->id, count);
        memcpy(out, vb->data, (size_t)count * f->stride);
        return;
    }
    // Vertices per primitive, so that a chunk never ends inside one. Strips and fans depend on
    // earlier vertices and cannot be cut this way.
    int group = type == PRIMITIVE_POINTLIST ? 1 : type == PRIMITIVE_LINELIST ? 2 : type == PRIMITIVE_TRIANGLELIST ? 3 : 0;
    if (group == 0) return;   // strips and fans this large draw nothing
    int chunk = (int)(limit / f->stride);
    if (chunk > GR_Batch_MaxVertices()) chunk = GR_Batch_MaxVertices();
    // Rounded down to whole primitives: a limit of 1000 bytes at a stride of 24 allows 41
    // vertices, which becomes 39 for triangles.
    chunk -= chunk % group;
    // A stride larger than the limit gives a chunk of 0, and the loop below would then never
    // advance.
    if (chunk <= 0) return;
    for (int first = 0; first < count; first += chunk) {
        int n = count - first < chunk ? count - first : chunk;
        void* out = GR_Batch_Alloc(type, texture, f->id, n);
        memcpy(out, vb->data + (size_t)first * f->stride, (size_t)n * f->stride);
        GR_Batch_Flush();
    }
}

void F_Freeze(BuiltinArgs& a) {
    a.SetReal(-1);
    VertexBuffer* vb = VertexBuffer_Get(a.Int(0));
    if (g_validating) {
        if (a.argc != 1) return Fatal("vertex_freeze: Illegal argument count");
        if (!vb || vb->frozen) return Fatal("vertex_freeze: Illegal vertex buffer specified.");
        // A buffer between `vertex_begin` and `vertex_end` has no settled format to build the
        // device buffer from.
        if (vb->buildingFormat != -1) return Fatal("vertex_freeze: must end the vertex builder first");
    } else if (!vb || vb->frozen || vb->contentFormat == -1) {
        return;
    }
    // A failed freeze leaves the buffer as it was, so it can still be submitted from its CPU data.
    VertexBuffer_Freeze(vb);
}

void F_GetNumber(BuiltinArgs& a) {
    a.SetReal(0);
    if (a.argc != 1) return Fatal("vertex_get_number: Illegal argument count");
    VertexBuffer* vb = VertexBuffer_Get(a.Int(0));
    if (!vb) return Fatal("vertex_get_number: specified vertex buffer doesn't exists");
    // Counts finished vertices only; one that is partly written is not included yet.
    a.SetReal(vb->vertexCount);
}

void F_GetBufferSize(BuiltinArgs& a) {
    VertexBuffer* vb = VertexBuffer_Get(a.Int(0));
    if (!vb) {
        Runtime_RaiseError("Vertex Buffer index is out of range");
        a.SetReal(-1);
        return;
    }
    // The allocated size rather than the bytes written. Freezing does not change it.
    a.SetReal(vb->capacity);
}

// Lets the generic buffer code read a vertex buffer without knowing its type. A bad index returns
// false and leaves the outputs untouched. `data` is null for a frozen buffer, and the vertex size
// is 0 when the format is gone.
bool VertexBufferBytes(int32_t index, const uint8_t** data, int32_t* vertexCount, int32_t* vertexSize, bool* frozen,
                       bool* formatValid) {
    VertexBuffer* vb = VertexBuffer_Get(index);
    if (!vb) return false;
    const VertexFormat* f = VertexFormat_Find(vb->contentFormat);
    *data = vb->data;
    *frozen = vb->frozen;
    *formatValid = f != nullptr;
    *vertexSize = f ? (int32_t)f->stride : 0;
    int32_t count = vb->vertexCount;
    // The count is held to what the allocation can contain: at most 10 vertices of 24 bytes in
    // 256.
    if (f && f->stride && (uint64_t)count * f->stride > vb->capacity) count = (int32_t)(vb->capacity / f->stride);
    *vertexCount = count;
    return true;
}

// Both spellings of colour and of texcoord lead to the same function, so errors name only one of
// them.
const BuiltinRow kFormatRows[] = {
    BUILTIN_ROW("vertex_format_begin", 0, "", F_FormatBegin),
    BUILTIN_ROW("vertex_format_add_position", 0, "", F_AddPosition),
    BUILTIN_ROW("vertex_format_add_position_3d", 0, "", F_AddPosition3D),
    BUILTIN_ROW("vertex_format_add_colour", 0, "", F_AddColour),
    BUILTIN_ROW("vertex_format_add_color", 0, "", F_AddColour),
    BUILTIN_ROW("vertex_format_add_normal", 0, "", F_AddNormal),
    BUILTIN_ROW("vertex_format_add_textcoord", 0, "", F_AddTexcoord),
    BUILTIN_ROW("vertex_format_add_texcoord", 0, "", F_AddTexcoord),
    BUILTIN_ROW("vertex_format_add_custom", 2, "ii", F_AddCustom),
    BUILTIN_ROW("vertex_format_end", 0, "", F_FormatEnd),
    BUILTIN_ROW("vertex_format_delete", 1, "i", F_FormatDelete),
};

const BuiltinRow kBufferRows[] = {
    BUILTIN_ROW("vertex_create_buffer", 0, "", F_CreateBuffer),
    BUILTIN_ROW("vertex_create_buffer_ext", 1, "u", F_CreateBufferExt),
    BUILTIN_ROW("vertex_create_buffer_from_buffer", 2, "ii", F_CreateFromBuffer),
    BUILTIN_ROW("vertex_create_buffer_from_buffer_ext", 4, "iiii", F_CreateFromBufferExt),
    BUILTIN_ROW("vertex_delete_buffer", 1, "i", F_DeleteBuffer),
    BUILTIN_ROW("vertex_begin", 2, "ii", F_Begin),
    BUILTIN_ROW("vertex_end", 1, "i", F_End),
    BUILTIN_ROW("vertex_position", 3, "i|ff", F_Position),
    BUILTIN_ROW("vertex_position_3d", 4, "i|fff", F_Position3D),
    BUILTIN_ROW("vertex_colour", 3, "i|uf", F_Colour),
    BUILTIN_ROW("vertex_color", 3, "i|uf", F_Colour),
    BUILTIN_ROW("vertex_argb", 2, "i|u", F_Argb),
    BUILTIN_ROW("vertex_texcoord", 3, "i|ff", F_Texcoord),
    BUILTIN_ROW("vertex_normal", 4, "i|fff", F_Normal),
    BUILTIN_ROW("vertex_float1", 2, "i|f", F_Float1),
    BUILTIN_ROW("vertex_float2", 3, "i|ff", F_Float2),
    BUILTIN_ROW("vertex_float3", 4, "i|fff", F_Float3),
    BUILTIN_ROW("vertex_float4", 5, "i|ffff", F_Float4),
    BUILTIN_ROW("vertex_ubyte4", 5, "i|uuuu", F_Ubyte4),
    BUILTIN_ROW("vertex_submit", 3, "ii|p", F_Submit),
    BUILTIN_ROW("vertex_freeze", 1, "i", F_Freeze),
    BUILTIN_ROW("vertex_get_number", 1, "i", F_GetNumber),
    BUILTIN_ROW("vertex_get_buffer_size", 1, "i", F_GetBufferSize),
};
}  // namespace

// Best called between vertices: the two paths track a half-written vertex in different fields, and
// neither picks up the other's progress.
void VertexBuffer_SelectWriters(bool validating) { g_validating = validating; }

void VertexFormats_Reset() {
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    if (g_building) {
        // An unfinished format is not in the format table yet, so `VertexFormat_FreeAll` has not
        // freed it.
        free(g_building->elements);
        delete g_building;
    }
    g_building = nullptr;
    g_nextBit = 0;
    // Ids start over, so a format made after the reset can carry the id of an earlier one.
    g_formatCounter = 0;
    g_validating = true;
}

void InitVertexFormatFunctions() { Builtin_RegisterTable(kFormatRows); }

void InitVertexBufferFunctions() {
    Builtin_RegisterTable(kBufferRows);
    // Registers the accessor through which the buffer functions reach vertex buffers.
    Buffer_GraphicsServices.vertexBuffer = VertexBufferBytes;
}
