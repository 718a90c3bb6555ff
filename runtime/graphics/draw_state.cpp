/*
 * Keeps the draw colour, alpha, circle table and drawing flags in one process-wide struct that the
 * shape code reads through small accessors. It also collects the vertices of a user primitive: a
 * begin call picks type and texture, vertex calls fill a fixed list, and the end call copies that
 * list into the batch. Clears flush the batch first, which keeps them in call order with the
 * shapes around them.
 */
#include "graphics/draw_state.h"

#include <cmath>
#include <cstring>

#include "core/runtime_error.h"
#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/draw_quads.h"
#include "graphics/frame.h"
#include "graphics/window_mapping.h"
#include "graphics/texture.h"

namespace {
// The tables have one entry more than this, for the point that closes the circle.
constexpr int PRECISION_MAX = 64;

// A precision of 0 means that the circle table has not been built; Draw_GetCirclePrecision builds
// it on first use.
struct DrawState {
    uint32_t colour = 0xffffffffu;
    // Kept apart from the colour word, whose top byte can differ after Draw_SetColourWord.
    uint32_t alpha = 255;
    int precision = 0;
    float cosTable[PRECISION_MAX + 1] = {};
    float sinTable[PRECISION_MAX + 1] = {};
    bool cornerIds = false;
    bool swfAA = false;
    float swfAALevel = 1.0f;
    bool skeletonBlendModes = true;
};
DrawState g_Draw;

// Filled between begin and end. The entry pointer is borrowed and is read at each vertex, so it
// has to stay valid until the last one is added. The texture size matters only when an entry is
// set.
struct UserPrimitive {
    int type = 0;
    int texture = -1;
    const TexturePageEntry* entry = nullptr;
    float textureWidth = 1.0f, textureHeight = 1.0f;
    int count = 0;
    VertexTextured vertices[DRAW_PRIMITIVE_MAX_VERTICES];
};
UserPrimitive g_Primitive;

// Writes precision + 1 points. At 24 the step is 15 degrees, so point 6 is a quarter turn and
// point 24 lies at the full turn. The precision must be 1 to 64: zero would divide by zero and
// more would overrun the tables.
void BuildCircleTable(int precision) {
    g_Draw.precision = precision;
    const float pi = 3.1415927f;
    for (int i = 0; i <= precision; ++i) {
        float angle = (float)i * 2.0f * pi / (float)precision;
        g_Draw.cosTable[i] = (float)std::cos((double)angle);
        g_Draw.sinTable[i] = (float)std::sin((double)angle);
    }
}

void AddVertex(float x, float y, float u, float v, uint32_t colour) {
    // Further vertices are dropped: the list is a fixed array.
    if (g_Primitive.count >= DRAW_PRIMITIVE_MAX_VERTICES) return;
    // With a page entry, 0 to 1 spans the entry's own area and is mapped into the whole page. For
    // a width of 64 at sourceX 128 on a page 512 wide, u of 0.5 becomes (32 + 128) / 512 = 0.3125.
    if (g_Primitive.entry) {
        const TexturePageEntry* e = g_Primitive.entry;
        u = ((float)e->targetWidth * u + (float)e->sourceX) / g_Primitive.textureWidth;
        v = ((float)e->targetHeight * v + (float)e->sourceY) / g_Primitive.textureHeight;
    }
    // The depth is read per vertex, so a change of depth between two vertices shows within one
    // primitive.
    g_Primitive.vertices[g_Primitive.count++] = VertexTextured{u, v, colour, x, y, Graphics_GetDepth()};
}

// Too few vertices may give zero or a negative number, such as -1 for a strip of one vertex, so
// callers must test for less than 1.
int PrimitiveCount(int type, int n) {
    switch (type) {
        case PRIMITIVE_POINTLIST: return n;
        case PRIMITIVE_LINELIST: return n / 2;
        case PRIMITIVE_LINESTRIP: return n - 1;
        case PRIMITIVE_TRIANGLELIST: return n / 3;
        case PRIMITIVE_TRIANGLESTRIP: case PRIMITIVE_TRIANGLEFAN: return n - 2;
        default: return 0;
    }
}
}  // namespace

// Bound to the field itself, so it follows every change, including the reset, which assigns into
// the same object.
const bool& g_DrawCornerIds = g_Draw.cornerIds;

void Draw_ResetState() {
    // This assignment also clears the circle table, so the table has to be built after it.
    g_Draw = DrawState{};
    BuildCircleTable(24);
}

void Draw_SetColour(uint32_t colour) { g_Draw.colour = g_Draw.alpha << 24 | (colour & 0xffffffu); }
// Alpha is not taken from the word: the next Draw_SetColour or Draw_SetAlpha puts the separately
// kept byte back on top.
void Draw_SetColourWord(uint32_t word) { g_Draw.colour = word; }
uint32_t Draw_GetColour() { return g_Draw.colour; }

void Draw_SetAlpha(float alpha) {
    // Written so that NaN becomes 0 as well.
    if (!(alpha > 0.0f)) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    // Truncated, so 0.5 gives 127. The colour word is rebuilt next to carry the new byte at once.
    g_Draw.alpha = (uint32_t)(alpha * 255.0f);
    g_Draw.colour = g_Draw.alpha << 24 | (g_Draw.colour & 0xffffffu);
}

float Draw_GetAlpha() { return (float)g_Draw.alpha / 255.0f; }
uint32_t Draw_GetAlphaByte() { return g_Draw.alpha; }

void Draw_SetCirclePrecision(int precision) {
    if (precision < 4) precision = 4;
    if (precision > PRECISION_MAX) precision = PRECISION_MAX;
    // Clearing the low two bits turns 30 into 28. The rounded rectangle relies on this to cut the
    // circle into four equal arcs.
    BuildCircleTable(precision & ~3);
}

int Draw_GetCirclePrecision() {
    if (g_Draw.precision == 0) BuildCircleTable(24);
    return g_Draw.precision;
}

// The clamp keeps the read inside the array, not inside the current precision; past that, an entry
// is no point of the present circle.
float Draw_CircleCos(int i) { return g_Draw.cosTable[i < 0 ? 0 : i > PRECISION_MAX ? PRECISION_MAX : i]; }
float Draw_CircleSin(int i) { return g_Draw.sinTable[i < 0 ? 0 : i > PRECISION_MAX ? PRECISION_MAX : i]; }

uint32_t Colour_AlphaRounded(float alpha) {
    float a = alpha * 255.0f;
    if (!(a > 0.0f)) a = 0.0f;
    if (a > 255.0f) a = 255.0f;
    // An alpha of 0.5 gives 127.5 and so 128, where the truncating Draw_SetAlpha gives 127.
    return (uint32_t)std::nearbyint(a);
}

void Draw_MarkCorners(uint32_t words[4]) {
    if (!g_Draw.cornerIds) return;
    // Bits 0 and 16 together spell the corner number. Four words of 0xffffffff become 0xfffefffe,
    // 0xfffeffff, 0xfffffffe and 0xffffffff, a change of at most one step in two channels.
    constexpr uint32_t BITS = 0x10001u;
    words[0] = words[0] & ~BITS;
    words[1] = (words[1] & ~BITS) | 0x1u;
    words[2] = (words[2] & ~BITS) | 0x10000u;
    words[3] = words[3] | BITS;
}

void Draw_GetCornerColours(uint32_t colour, float alpha, uint32_t out[4]) {
    uint32_t w = Colour_WithAlpha(colour, alpha);
    out[0] = out[1] = out[2] = out[3] = w;
    Draw_MarkCorners(out);
}

void Draw_EnableCornerIds(bool on) { g_Draw.cornerIds = on; }
bool Draw_CornerIdsEnabled() { return g_Draw.cornerIds; }
void Draw_EnableSwfAA(bool on) { g_Draw.swfAA = on; }
bool Draw_SwfAAEnabled() { return g_Draw.swfAA; }

void Draw_SetSwfAALevel(float level) {
    if (!(level > 0.0f)) level = 0.0f;
    g_Draw.swfAALevel = level > 1.0f ? 1.0f : level;
}

float Draw_GetSwfAALevel() { return g_Draw.swfAALevel; }
void Draw_EnableSkeletonBlendModes(bool on) { g_Draw.skeletonBlendModes = on; }
bool Draw_SkeletonBlendModesEnabled() { return g_Draw.skeletonBlendModes; }

void Draw_Clear(uint32_t colourWord) {
    // Shapes still waiting were drawn before the clear; without the flush they would come out on
    // top of it.
    GR_Batch_Flush();
    GR_D3D_ClearTargets(colourWord, 1.0f, 0, 7);
}

void Draw_ClearAlpha(uint32_t colour, float alpha) {
    float a = alpha < 0.0f || !(alpha == alpha) ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
    Draw_Clear((uint32_t)(a * 255.0f) << 24 | (colour & 0xffffffu));
}

void Draw_PrimitiveBegin(int type, intptr_t texture) {
    // Everything is reset first, so each early return below leaves a usable primitive without a
    // texture.
    g_Primitive.count = 0;
    g_Primitive.type = type;
    g_Primitive.texture = -1;
    g_Primitive.entry = nullptr;
    if (texture == -1) return;
    // The range is checked before the narrowing cast, or a large handle could lose its upper bits
    // and pass for a texture id.
    if (texture >= INT32_MIN && texture <= INT32_MAX && GR_Texture_Exists((int)texture)) {
        g_Primitive.texture = (int)texture;
        return;
    }
    const TexturePageEntry* entry = texture >= 16385 ? PageEntry_FromHandle(texture) : nullptr;
    TextureEntry* page = entry ? GR_Texture_GetEntry(entry->texture) : nullptr;
    if (!page) {
        RuntimeError_Report("Illegal texture supplied.", true);
        return;
    }
    g_Primitive.texture = entry->texture;
    g_Primitive.entry = entry;
    // The page size is recovered from its inverse, so 1/512 gives 512. An inverse that is not
    // positive gives 1, which keeps the later division defined.
    g_Primitive.textureWidth = page->inverseWidth > 0.0f ? 1.0f / page->inverseWidth : 1.0f;
    g_Primitive.textureHeight = page->inverseHeight > 0.0f ? 1.0f / page->inverseHeight : 1.0f;
}

void Draw_Vertex(float x, float y) { AddVertex(x, y, 0.0f, 0.0f, g_Draw.colour); }

void Draw_VertexColour(float x, float y, uint32_t colour, float alpha) {
    AddVertex(x, y, 0.0f, 0.0f, Colour_WithAlpha(colour, alpha));
}

void Draw_VertexTexture(float x, float y, float u, float v) { AddVertex(x, y, u, v, g_Draw.colour); }

void Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha) {
    AddVertex(x, y, u, v, Colour_WithAlpha(colour, alpha));
}

void Draw_PrimitiveEnd() {
    int n = g_Primitive.count;
    // An unknown type counts as zero primitives and stops here too, before anything is allocated.
    if (PrimitiveCount(g_Primitive.type, n) < 1) return;
    DeviceTexture* texture = g_Primitive.texture >= 0 ? GR_Texture_GetHandle(g_Primitive.texture) : nullptr;
    void* out = GR_Batch_Alloc(g_Primitive.type, texture, VERTEX_FORMAT_TEXTURED, n);
    // The batch gets a copy and the list is left alone, so a second end call draws the same
    // primitive again.
    memcpy(out, g_Primitive.vertices, sizeof(VertexTextured) * (size_t)n);
}

int Draw_PrimitiveVertexCount() { return g_Primitive.count; }

uint32_t Draw_GetPixel(int x, int y) {
    // A room point: through the view being drawn to the pixel it landed on.
    int wx, wy;
    View_RoomToWindowCurrent((float)x, (float)y, &wx, &wy);
    return GR_GetScreenPixel(wx, wy);
}
