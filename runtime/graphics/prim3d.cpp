/*
 * Collects vertices for one primitive at a time in the shared builder `g_b` and submits them to
 * the vertex batch, or to a recorder when one is set. Prim3D_Begin resolves the texture and
 * empties the builder, the vertex calls append, and Prim3D_End submits. A run that outgrows the
 * builder is split by FlushFull, which carries over the vertices the next piece needs. The shapes
 * below are built on these same calls, with texture repeat switched on around them.
 */
#include "graphics/prim3d.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "graphics/batch.h"
#include "graphics/draw_quads.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/texture.h"

namespace {
// The one primitive under construction. `entry` is set only when the texture was given as a page
// entry; then `texture` is the page it lies on and the two sizes are that page's, which Map
// divides by.
struct Builder {
    int type = 0;
    int texture = -1;
    const TexturePageEntry* entry = nullptr;
    float textureWidth = 1, textureHeight = 1;
    Vertex3D vertices[PRIM3D_MAX_VERTICES];
    int count = 0;
    int capacity = PRIM3D_MAX_VERTICES;
};
Builder g_b;
Prim3DSink g_sink = nullptr;
void* g_sinkContext = nullptr;

// The lowest bit of a colour word tells its origin: cleared here for the current draw colour, set
// by GivenWord for a colour passed with the vertex.
uint32_t DrawWord() { return Draw_GetColour() & ~1u; }

// Alpha is clamped to 0..1 and truncated, not rounded: colour 0x204060 with alpha 0.5 gives 127
// and the word 0x7F204061.
uint32_t GivenWord(uint32_t colour, float alpha) {
    float a = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
    return ((uint32_t)(a * 255.0f) << 24) | ((colour | 1u) & 0xFFFFFFu);
}

// Turns coordinates within a page entry into coordinates within its page; without an entry they
// pass unchanged. With a target width of 64, a source x of 128 and a page 256 wide, u 0.5 becomes
// (32 + 128) / 256 = 0.625.
void Map(float* u, float* v) {
    if (!g_b.entry) return;
    *u = ((float)g_b.entry->targetWidth * *u + (float)g_b.entry->sourceX) / g_b.textureWidth;
    *v = ((float)g_b.entry->targetHeight * *v + (float)g_b.entry->sourceY) / g_b.textureHeight;
}

// Submits the full builder and restarts it so the primitive goes on unbroken: a line strip needs
// its last vertex again, a triangle strip its last two, a fan its centre and last. Lists carry
// nothing over, so their pieces must end on a whole primitive.
void FlushFull() {
    Vertex3D keep[2];
    int kept = 0;
    int n = g_b.count;
    switch (g_b.type) {
        case PRIMITIVE_LINESTRIP: keep[kept++] = g_b.vertices[n - 1]; break;
        case PRIMITIVE_TRIANGLESTRIP:
            keep[kept++] = g_b.vertices[n - 2];
            keep[kept++] = g_b.vertices[n - 1];
            break;
        case PRIMITIVE_TRIANGLEFAN:
            keep[kept++] = g_b.vertices[0];
            keep[kept++] = g_b.vertices[n - 1];
            break;
        default: break;
    }
    // The kept vertices were copied out first because they go back to the front of the same array.
    // Prim3D_End leaves the count alone, so it is set here.
    Prim3D_End();
    memcpy(g_b.vertices, keep, sizeof(Vertex3D) * (size_t)kept);
    g_b.count = kept;
}

void Add(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v) {
    if (g_b.count >= g_b.capacity) FlushFull();
    g_b.vertices[g_b.count++] = Vertex3D{x, y, z, nx, ny, nz, colour, u, v};
}

// Every shape draws with texture repeat on, and leaves the setting as it found it.
struct RepeatOn {
    bool saved;
    RepeatOn() : saved(GR_GetTextureRepeat()) {
        // Vertices already queued must go out under the old setting, so the flush comes before the
        // change; the destructor does the same for the shape's own vertices.
        GR_Batch_Flush();
        GR_SetTextureRepeat(true);
    }
    ~RepeatOn() {
        GR_Batch_Flush();
        GR_SetTextureRepeat(saved);
    }
};

constexpr float kPi = 3.1415927f;

// Cosines and sines around a full circle, with steps held to 3..128. Entry `steps` repeats the
// starting angle one turn on, so that strips and fans close, hence 129 places.
struct Ring {
    float c[129], s[129];
    int steps;
    explicit Ring(int requested) {
        steps = requested < 3 ? 3 : requested > 128 ? 128 : requested;
        for (int k = 0; k <= steps; ++k) {
            float a = (float)k * 2.0f * kPi / (float)steps;
            c[k] = std::cos(a);
            s[k] = std::sin(a);
        }
    }
};
}  // namespace

// While a sink is set, Prim3D_End hands it the vertices and nothing reaches the batch; a null sink
// restores drawing.
void Prim3D_SetRecorder(Prim3DSink sink, void* context) {
    g_sink = sink;
    g_sinkContext = context;
}

// Drops whatever an earlier primitive left in the builder. A number naming an existing texture is
// taken first; other values above the table's count are tried as page entry handles. If neither
// resolves, the texture stays -1 and Map does nothing.
void Prim3D_Begin(int type, intptr_t texture) {
    g_b.count = 0;
    g_b.type = type;
    g_b.texture = -1;
    g_b.entry = nullptr;
    g_b.textureWidth = g_b.textureHeight = 1;
    if (texture >= 0 && texture <= INT_MAX && GR_Texture_Exists((int)texture)) {
        g_b.texture = (int)texture;
    } else if (texture != -1 && texture > TextureTable_Count()) {
        const TexturePageEntry* e = PageEntry_FromHandle(texture);
        if (e && GR_Texture_Exists(e->texture)) {
            const TextureEntry* t = GR_Texture_GetEntry(e->texture);
            g_b.entry = e;
            g_b.texture = e->texture;
            g_b.textureWidth = (float)t->width;
            g_b.textureHeight = (float)t->height;
        }
    }
    g_b.capacity = type == PRIMITIVE_TRIANGLELIST ? PRIM3D_MAX_VERTICES - 1 : PRIM3D_MAX_VERTICES;
}

// An unknown type or an empty builder submits nothing. The count is kept afterwards, so
// Prim3D_Count still reports it until the next Prim3D_Begin.
void Prim3D_End() {
    int n = g_b.count;
    if (g_b.type < PRIMITIVE_POINTLIST || g_b.type > PRIMITIVE_TRIANGLEFAN || n <= 0) return;
    if (g_sink) {
        g_sink(g_sinkContext, g_b.type, n, g_b.vertices);
        return;
    }
    void* out = GR_Batch_Alloc(g_b.type, GR_Texture_GetHandle(g_b.texture), VERTEX_FORMAT_3D, n);
    memcpy(out, g_b.vertices, sizeof(Vertex3D) * (size_t)n);
}

int Prim3D_Count() { return g_b.count; }

void Prim3D_Vertex(float x, float y, float z) { Add(x, y, z, 0, 0, 0, DrawWord(), 0, 0); }
void Prim3D_VertexColour(float x, float y, float z, uint32_t colour, float alpha) {
    Add(x, y, z, 0, 0, 0, GivenWord(colour, alpha), 0, 0);
}
void Prim3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz) {
    Add(x, y, z, nx, ny, nz, DrawWord(), 0, 0);
}
void Prim3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float alpha) {
    Add(x, y, z, nx, ny, nz, GivenWord(colour, alpha), 0, 0);
}
// Map works on this call's own copies of u and v. The variants without texture coordinates skip it
// and store 0, 0.
void Prim3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    Map(&u, &v);
    Add(x, y, z, nx, ny, nz, DrawWord(), u, v);
}
void Prim3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                      uint32_t colour, float alpha) {
    Map(&u, &v);
    Add(x, y, z, nx, ny, nz, GivenWord(colour, alpha), u, v);
}
void Prim3D_VertexTexture(float x, float y, float z, float u, float v) {
    Map(&u, &v);
    Add(x, y, z, 0, 0, 0, DrawWord(), u, v);
}
void Prim3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha) {
    Map(&u, &v);
    Add(x, y, z, 0, 0, 0, GivenWord(colour, alpha), u, v);
}

// ---- Shapes ----

void Shape3D_Block(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v) {
    RepeatOn repeat;
    Prim3D_Begin(PRIMITIVE_TRIANGLELIST, texture);
    struct Corner { float a, b, u, v; };
    const Corner faceXY[2][6] = {
        {{x1, y1, 0, 0}, {x1, y2, 0, v}, {x2, y2, h, v}, {x2, y2, h, v}, {x2, y1, h, 0}, {x1, y1, 0, 0}},
        {{x1, y1, 0, 0}, {x2, y1, h, 0}, {x2, y2, h, v}, {x2, y2, h, v}, {x1, y2, 0, v}, {x1, y1, 0, 0}},
    };
    // Writes past Add and its capacity check, relying on the 36 vertices (six faces of two
    // triangles) fitting in a builder just emptied.
    auto put = [](float x, float y, float z, float nx, float ny, float nz, float u, float vv) {
        Map(&u, &vv);
        g_b.vertices[g_b.count++] = Vertex3D{x, y, z, nx, ny, nz, DrawWord(), u, vv};
    };
    for (const Corner& c : faceXY[0]) put(c.a, c.b, z1, 0, 0, -1, c.u, c.v);
    for (const Corner& c : faceXY[1]) put(c.a, c.b, z2, 0, 0, 1, c.u, c.v);
    const Corner y2Face[6] = {{x1, z1, 0, 0}, {x1, z2, 0, v}, {x2, z2, h, v}, {x2, z2, h, v}, {x2, z1, h, 0}, {x1, z1, 0, 0}};
    for (const Corner& c : y2Face) put(c.a, y2, c.b, 0, 1, 0, c.u, c.v);
    // A corner's a and b are whichever two axes the face spans, here y and z. Corner order differs
    // between opposite faces so that, with ordered coordinates, each winds the same way seen from
    // outside.
    const Corner x2Face[6] = {{y2, z1, 0, 0}, {y2, z2, 0, v}, {y1, z2, h, v}, {y1, z2, h, v}, {y1, z1, h, 0}, {y2, z1, 0, 0}};
    for (const Corner& c : x2Face) put(x2, c.a, c.b, 1, 0, 0, c.u, c.v);
    const Corner y1Face[6] = {{x2, z1, 0, 0}, {x2, z2, 0, v}, {x1, z2, h, v}, {x1, z2, h, v}, {x1, z1, h, 0}, {x2, z1, 0, 0}};
    for (const Corner& c : y1Face) put(c.a, y1, c.b, 0, -1, 0, c.u, c.v);
    const Corner x1Face[6] = {{y1, z1, 0, 0}, {y1, z2, 0, v}, {y2, z2, h, v}, {y2, z2, h, v}, {y2, z1, h, 0}, {y1, z1, 0, 0}};
    for (const Corner& c : x1Face) put(x1, c.a, c.b, -1, 0, 0, c.u, c.v);
    Prim3D_End();
}

// A fan of the centre and `steps` + 1 rim points. `down` walks the rim backwards, so the lower cap
// winds to face away from the upper one. All its vertices share one texture coordinate.
static void Cap(const Ring& r, float cx, float cy, float rx, float ry, float z, float nz, float v, bool down,
                intptr_t texture) {
    Prim3D_Begin(PRIMITIVE_TRIANGLEFAN, texture);
    Prim3D_VertexNormalTexture(cx, cy, z, 0, 0, nz, 0, v);
    for (int i = 0; i <= r.steps; ++i) {
        int k = down ? r.steps - i : i;
        Prim3D_VertexNormalTexture(r.c[k] * rx + cx, r.s[k] * ry + cy, z, 0, 0, nz, 0, v);
    }
    Prim3D_End();
}

void Shape3D_Cone(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v,
                  bool closed, int steps) {
    RepeatOn repeat;
    Ring r(steps);
    float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    Prim3D_Begin(PRIMITIVE_TRIANGLESTRIP, texture);
    for (int k = 0; k <= r.steps; ++k) {
        float u = (float)k * h / (float)r.steps;
        // The tip is repeated at each step because each copy carries its own u.
        Prim3D_VertexNormalTexture(cx, cy, z2, 0, 0, 1, u, v);
        Prim3D_VertexNormalTexture(r.c[k] * rx + cx, r.s[k] * ry + cy, z1, r.c[k], r.s[k], 0, u, 0);
    }
    Prim3D_End();
    if (closed) Cap(r, cx, cy, rx, ry, z1, -1, 0, true, texture);
}

void Shape3D_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v,
                      bool closed, int steps) {
    RepeatOn repeat;
    Ring r(steps);
    float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    if (closed) Cap(r, cx, cy, rx, ry, z2, 1, v, false, texture);
    Prim3D_Begin(PRIMITIVE_TRIANGLESTRIP, texture);
    for (int k = 0; k <= r.steps; ++k) {
        float u = (float)k * h / (float)r.steps;
        float px = r.c[k] * rx + cx, py = r.s[k] * ry + cy;
        Prim3D_VertexNormalTexture(px, py, z2, r.c[k], r.s[k], 0, u, v);
        Prim3D_VertexNormalTexture(px, py, z1, r.c[k], r.s[k], 0, u, 0);
    }
    Prim3D_End();
    if (closed) Cap(r, cx, cy, rx, ry, z1, -1, 0, true, texture);
}

void Shape3D_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v,
                       int steps) {
    RepeatOn repeat;
    Ring r(steps);
    float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    float cz = (z1 + z2) / 2, rz = (z2 - z1) / 2;
    // Half as many bands as steps, rounded up: 8 steps give 4 bands of 45 degrees, from the z2
    // pole to the z1 pole. Each band is a strip of its own, and the normals are the unit sphere's,
    // not rescaled by the radii.
    int rings = (r.steps + 1) / 2;
    for (int j = 0; j < rings; ++j) {
        float a = (float)j * kPi / (float)rings, b = (float)(j + 1) * kPi / (float)rings;
        float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
        Prim3D_Begin(PRIMITIVE_TRIANGLESTRIP, texture);
        for (int k = 0; k <= r.steps; ++k) {
            float u = (float)k * h / (float)r.steps;
            Prim3D_VertexNormalTexture(r.c[k] * sa * rx + cx, r.s[k] * sa * ry + cy, ca * rz + cz, r.c[k] * sa,
                                       r.s[k] * sa, ca, u, (float)j * v / (float)rings);
            Prim3D_VertexNormalTexture(r.c[k] * sb * rx + cx, r.s[k] * sb * ry + cy, cb * rz + cz, r.c[k] * sb,
                                       r.s[k] * sb, cb, u, (float)(j + 1) * v / (float)rings);
        }
        Prim3D_End();
    }
}

void Shape3D_Floor(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v) {
    float m = std::sqrt((z2 - z1) * (z2 - z1) + (x2 - x1) * (x2 - x1));
    // No extent in x and z leaves no normal to divide out; returning before RepeatOn also avoids
    // its flushes.
    if (m == 0) return;
    RepeatOn repeat;
    // The slope runs along x only: from x 0, z 0 to x 4, z 3 the length is 5 and the normal (-0.6,
    // 0, 0.8).
    float nx = -(z2 - z1) / m, nz = (x2 - x1) / m;
    Prim3D_Begin(PRIMITIVE_TRIANGLEFAN, texture);
    Prim3D_VertexNormalTexture(x1, y1, z1, nx, 0, nz, 0, 0);
    Prim3D_VertexNormalTexture(x1, y2, z1, nx, 0, nz, 0, v);
    Prim3D_VertexNormalTexture(x2, y2, z2, nx, 0, nz, h, v);
    Prim3D_VertexNormalTexture(x2, y1, z2, nx, 0, nz, h, 0);
    Prim3D_End();
}

void Shape3D_Wall(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v) {
    float m = std::sqrt((y2 - y1) * (y2 - y1) + (x2 - x1) * (x2 - x1));
    if (m == 0) return;
    RepeatOn repeat;
    // The horizontal perpendicular of the wall's line: from (0, 0) to (3, 4) it is (0.8, -0.6).
    float nx = (y2 - y1) / m, ny = -(x2 - x1) / m;
    Prim3D_Begin(PRIMITIVE_TRIANGLEFAN, texture);
    Prim3D_VertexNormalTexture(x1, y1, z1, nx, ny, 0, 0, 0);
    Prim3D_VertexNormalTexture(x2, y2, z1, nx, ny, 0, h, 0);
    Prim3D_VertexNormalTexture(x2, y2, z2, nx, ny, 0, h, v);
    Prim3D_VertexNormalTexture(x1, y1, z2, nx, ny, 0, 0, v);
    Prim3D_End();
}
