// Drawing one line of a font: quads of glyph images from the font's picture (a page entry or the
// font's own glyph page), or sprite frames for a sprite font.
#include <cmath>
#include <cstring>
#include <vector>

#include "assets/font.h"
#include "assets/font_private.h"
#include "assets/sprite.h"
#include "assets/sprite_quad.h"
#include "graphics/batch.h"
#include "graphics/draw_colour.h"
#include "graphics/draw_quads.h"
#include "graphics/draw_state.h"
#include "graphics/texture.h"

bool Font_GlyphQuadsOneByOne = false;

namespace {
constexpr float kDegToRad = 0.017453292f;

// Where a texture font's glyph images come from.
struct GlyphSource {
    TextureEntry* texture = nullptr;
    float px = 0, py = 0;   // the page entry's place on its page
    bool fromEntry = false;
};

GlyphSource SourceOf(const CFontTZ* font) {
    GlyphSource s;
    if (font->pageEntry) {
        s.texture = GR_Texture_GetEntry(font->pageEntry->texture);
        s.px = font->pageEntry->sourceX;
        s.py = font->pageEntry->sourceY;
        s.fromEntry = true;
    } else if (font->ownTexture >= 0) {
        s.texture = GR_Texture_GetEntry(font->ownTexture);
    }
    return s;
}

// The glyph's image with a one-pixel border: from the page entry the texel inset widens it.
__attribute__((always_inline)) inline void GlyphUVs(const GlyphSource& s, const FontGlyph& g, float inset, float* uv) {
    float iw = s.texture->inverseWidth, ih = s.texture->inverseHeight;
    if (s.fromEntry) {
        uv[0] = (s.px + g.x - 1 - inset) * iw;
        uv[1] = (s.py + g.y - 1 - inset) * ih;
        uv[2] = (s.px + g.x - 1 + g.width + 2 + inset) * iw;
        uv[3] = (s.py + g.y - 1 + g.height + 2 + inset) * ih;
    } else {
        uv[0] = (float)(g.x - 1) * iw;
        uv[1] = (float)(g.y - 1) * ih;
        uv[2] = (float)(g.x - 1 + g.width + 2) * iw;
        uv[3] = (float)(g.y - 1 + g.height + 2) * ih;
    }
}

// The colour of the running position p along a line of length L; a line without width takes the
// first colour (the ratio would divide by zero).
uint32_t Along(uint32_t a, uint32_t b, float p, float length) {
    return Colour_Merge(a, b, length != 0.0f ? p / length : 0.0f);
}

void GeneralColours(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float p, float q, float length,
                    uint32_t out[4]) {
    out[0] = Along(c1, c2, p, length);
    out[1] = Along(c1, c2, q, length);
    out[2] = Along(c4, c3, q, length);
    out[3] = Along(c4, c3, p, length);
}

bool GeneralFromSource(const CFontTZ* font, const FontGlyph& g, float x, float y, float sx, float sy, float radians,
                       const uint32_t c[4], float alpha) {
    if (font->pageEntry)
        return GR_PageEntry_DrawGeneral(font->pageEntry, (float)(g.x - 1), (float)(g.y - 1), (float)(g.width + 2),
                                        (float)(g.height + 2), x, y, sx, sy, radians, c[0], c[1], c[2], c[3], alpha);
    return GR_Texture_DrawGeneral(font->ownTexture, (float)(g.x - 1), (float)(g.y - 1), (float)(g.width + 2),
                                  (float)(g.height + 2), x, y, sx, sy, radians, c[0], c[1], c[2], c[3], alpha);
}

// The glyph's quad of DrawTransformedColour, less the pen.
void PlanGlyph(const CFontTZ* font, const FontGlyph& g, float sx, float sy, float theta, float cs, float sn,
               const uint32_t c[4], float alpha, FontGlyphQuad* out) {
    out->offsetX = (float)(g.offset - 1) * cs * sx;
    out->offsetY = (float)(g.offset - 1) * sn * sx;
    out->advanceX = (float)g.shift * cs * sx;
    out->advanceY = (float)g.shift * sn * sx;
    const float left = (float)(g.x - 1), top = (float)(g.y - 1), w = (float)(g.width + 2), h = (float)(g.height + 2);
    out->drawn = font->pageEntry ? GR_PageEntry_PlanGeneral(font->pageEntry, left, top, w, h, sx, sy, theta, c[0], c[1],
                                                            c[2], c[3], alpha, &out->quad)
                                 : GR_Texture_PlanGeneral(font->ownTexture, left, top, w, h, sx, sy, theta, c[0], c[1],
                                                          c[2], c[3], alpha, &out->quad);
}

// The glyph's quad with the pen at (x, y) into the six vertices at v (reserved).
__attribute__((always_inline)) inline void WriteGlyphQuad(const FontGlyphQuad& g, float depth, float x, float y,
                                                          VertexTextured* v) {
    float c[8];
    GR_GeneralQuad_Corners(g.quad, x + g.offsetX, y - g.offsetY, c);
    const GeneralQuad& q = g.quad;
    Sprite_WriteQuadInto(v, depth, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], q.u0, q.v0, q.u1, q.v1, q.colours);
}

// The plain form at given scales, shared by Draw and the unrotated DrawTransformed.
void DrawPlain(CFontTZ* font, float x, float y, const uint32_t* characters, float sx, float sy, uint32_t colour,
               float alpha) {
    if (!characters) return;
    const float y0 = y - (float)font->ascenderOffset * sy;
    if (font->spriteIndex >= 0) {
        CSprite* sprite = Sprite_Get(font->spriteIndex);
        if (!sprite) return;
        for (const uint32_t* c = characters; *c; ++c) {
            const FontGlyph* g = font->FindGlyph(*c);
            if (!g) continue;
            if (g->character != 32) sprite->Draw((float)g->width, x + (float)g->offset * sx, y0, sx, sy, 0, colour, alpha);
            x += (float)g->shift * sx;
        }
        return;
    }
    GlyphSource source = SourceOf(font);
    if (!source.texture) return;
    uint32_t colours[4];
    Draw_GetCornerColours(colour, alpha, colours);
    const float t = font->texelInset;
    const float depth = Graphics_GetDepth();
    DeviceTexture* texture = source.texture->texture;
    auto quad = [&](const FontGlyph* g, VertexTextured* v) __attribute__((always_inline)) {
        float left = x + (float)g->offset * sx - 1;
        float top = y0 - 1;
        float right = left + t + (float)(g->width + 2) * sx, bottom = top + t + (float)(g->height + 2) * sy;
        left -= t;
        top -= t;
        float uv[4];
        GlyphUVs(source, *g, t, uv);
        if (!v) v = (VertexTextured*)GR_Batch_Reserve(PRIMITIVE_TRIANGLELIST, texture, VERTEX_FORMAT_TEXTURED, 6);
        Sprite_WriteQuadInto(v, depth, left, top, right, top, right, bottom, left, bottom, uv[0], uv[1], uv[2], uv[3],
                             colours);
        x += (float)g->shift * sx;
    };
    if (font->cells || Font_GlyphQuadsOneByOne) {
        // A rasterised glyph may take a cell of the page as it is found, which can send the batch:
        // each glyph is found just before its quad is written.
        for (const uint32_t* c = characters; *c; ++c)
            if (const FontGlyph* g = font->FindGlyph(*c)) quad(g, nullptr);
        return;
    }
    // The glyphs of a font of the data file are found without side effects: a run of them is found
    // first and, after its first quad (which may open a batch), its other quads go into one block
    // when the open batch has room for them all, as each would have gone on its own.
    constexpr int kRun = 64;
    const FontGlyph* run[kRun];
    for (const uint32_t* c = characters; *c;) {
        int n = 0;
        for (; *c && n < kRun; ++c)
            if (const FontGlyph* g = font->FindGlyph(*c)) run[n++] = g;
        if (n == 0) break;
        quad(run[0], nullptr);
        void* block = nullptr;
        VertexTextured* v = n > 1 && GR_Batch_TryReserve(PRIMITIVE_TRIANGLELIST, texture, VERTEX_FORMAT_TEXTURED,
                                                         6 * (n - 1), &block)
                                ? (VertexTextured*)block
                                : nullptr;
        for (int i = 1; i < n; ++i) quad(run[i], v ? v + 6 * (i - 1) : nullptr);
    }
}
}  // namespace

void CFontTZ::Draw(float x, float y, const uint32_t* characters, uint32_t colour, float alpha) {
    DrawPlain(this, x, y, characters, xscale, yscale, colour, alpha);
}

void CFontTZ::DrawColour(float x, float y, const uint32_t* characters, uint32_t c1, uint32_t c2, uint32_t c3,
                         uint32_t c4, float alpha) {
    if (!characters) return;
    const float sx = xscale, sy = yscale;
    const float y0 = y - (float)ascenderOffset * sy;
    const float length = (float)GetTextWidth(characters);
    CSprite* sprite = spriteIndex >= 0 ? Sprite_Get(spriteIndex) : nullptr;
    if (spriteIndex >= 0 && !sprite) return;
    if (!sprite && !SourceOf(this).texture) return;
    float p = 0;
    for (const uint32_t* c = characters; *c; ++c) {
        const FontGlyph* g = FindGlyph(*c);
        if (!g) continue;
        float q = p + (float)g->shift * sx;
        uint32_t colours[4];
        GeneralColours(c1, c2, c3, c4, p, q, length, colours);
        if (sprite) {
            if (g->character != 32)
                sprite->DrawGeneral(g->width, 0, 0, (float)sprite->width, (float)sprite->height,
                                    x + (float)g->offset * sx, y0, sx, sy, 0, colours[0], colours[1], colours[2],
                                    colours[3], alpha);
        } else if (pageEntry) {
            GeneralFromSource(this, *g, x + (float)g->offset - 1, y0 - 1, sx, sy, 0, colours, alpha);
        } else {
            GeneralFromSource(this, *g, x + (float)g->offset - 1, y0 - 1, 1, 1, 0, colours, alpha);
        }
        x += (float)g->shift * sx;
        p = q;
    }
}

void CFontTZ::DrawTransformed(float x, float y, const uint32_t* characters, float sx, float sy, float angle,
                              uint32_t colour, float alpha) {
    if (std::fabs(angle) < 0.001f) {
        DrawPlain(this, x, y, characters, sx, sy, colour, alpha);
        return;
    }
    if (!characters) return;
    const float theta = angle * kDegToRad, sn = std::sin(theta), cs = std::cos(theta);
    const float asc = (float)ascenderOffset;
    x -= sn * sy * asc;
    y -= cs * sy * asc;
    if (spriteIndex >= 0) {
        CSprite* sprite = Sprite_Get(spriteIndex);
        if (!sprite) return;
        for (const uint32_t* c = characters; *c; ++c) {
            const FontGlyph* g = FindGlyph(*c);
            if (!g) continue;
            if (g->character != 32)
                sprite->Draw((float)g->width, x + (float)g->offset * cs * sx, y - (float)g->offset * sn * sx, sx, sy,
                             angle, colour, alpha);
            x += (float)g->shift * cs * sx;
            y -= (float)g->shift * sn * sx;
        }
        return;
    }
    GlyphSource source = SourceOf(this);
    if (!source.texture) return;
    uint32_t colours[4];
    Draw_GetCornerColours(colour, alpha, colours);
    const float t = texelInset;
    for (const uint32_t* c = characters; *c; ++c) {
        const FontGlyph* g = FindGlyph(*c);
        if (!g) continue;
        const float a = (float)(g->width + 2) * sx, b = (float)(g->height + 2) * sy;
        const float px = x + (float)g->offset * cs * sx - 1, py = y - (float)g->offset * sn * sx + 1;
        const float trx = px + a * cs, tr_y = py - a * sn;
        float uv[4];
        GlyphUVs(source, *g, t, uv);
        Sprite_WriteQuad(source.texture->texture, px - t, py - t, trx - t, tr_y - t, trx + b * sn + t, tr_y + b * cs + t,
                         px + b * sn + t, py + b * cs + t, uv[0], uv[1], uv[2], uv[3], colours);
        x += (float)g->shift * cs * sx;
        y -= (float)g->shift * sn * sx;
    }
}

void CFontTZ::DrawTransformedColour(float x, float y, const uint32_t* characters, float sx, float sy, float angle,
                                    uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    if (!characters) return;
    const float theta = angle * kDegToRad, sn = std::sin(theta), cs = std::cos(theta);
    const float asc = (float)ascenderOffset;
    x -= sn * sy * asc;
    y -= cs * sy * asc;
    const float length = (float)GetTextWidth(characters);
    CSprite* sprite = spriteIndex >= 0 ? Sprite_Get(spriteIndex) : nullptr;
    if (spriteIndex >= 0 && !sprite) return;
    if (!sprite && !SourceOf(this).texture) return;
    float p = 0;
    for (const uint32_t* c = characters; *c; ++c) {
        const FontGlyph* g = FindGlyph(*c);
        if (!g) continue;
        bool spriteSpace = sprite && g->character == 32;
        float q = spriteSpace ? p : p + (float)g->shift * xscale;
        uint32_t colours[4];
        GeneralColours(c1, c2, c3, c4, p, q, length, colours);
        if (sprite) {
            if (!spriteSpace)
                sprite->DrawGeneral(g->width, 0, 0, (float)sprite->width, (float)sprite->height,
                                    x + (float)g->offset * cs * sx, y - (float)g->offset * sn * sx, sx, sy, angle,
                                    colours[0], colours[1], colours[2], colours[3], alpha);
            x += (float)g->shift * cs * sx;
            y -= (float)g->shift * sn * sx;
        } else {
            // A rasterised glyph is found just before its quad is written (see DrawPlain).
            FontGlyphQuad quad;
            PlanGlyph(this, *g, sx, sy, theta, cs, sn, colours, alpha, &quad);
            if (quad.drawn)
                WriteGlyphQuad(quad, Graphics_GetDepth(), x, y,
                               (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, quad.quad.texture,
                                                               VERTEX_FORMAT_TEXTURED, 6));
            x += quad.advanceX;
            y -= quad.advanceY;
        }
        p = q;
    }
}

bool CFontTZ::GlyphsReady(const uint32_t* characters) {
    if (!cells || !characters) return true;
    for (const uint32_t* c = characters; *c; ++c) {
        const int found = GlyphIndex(*c);
        if (found >= 0 && !GlyphPage_Ready(this, found)) return false;
    }
    return true;
}

bool CFontTZ::LayOutTransformedColour(const uint32_t* characters, float sx, float sy, float angle, uint32_t c1,
                                      uint32_t c2, uint32_t c3, uint32_t c4, float alpha, FontLineLayout* layout) {
    layout->glyphs.clear();
    if (!characters || spriteIndex >= 0 || !SourceOf(this).texture) return false;
    const float theta = angle * kDegToRad, sn = std::sin(theta), cs = std::cos(theta);
    const float asc = (float)ascenderOffset;
    layout->liftX = sn * sy * asc;
    layout->liftY = cs * sy * asc;
    const float length = (float)GetTextWidth(characters);
    float p = 0;
    for (const uint32_t* c = characters; *c; ++c) {
        const FontGlyph* g = FindGlyph(*c);
        if (!g) continue;
        float q = p + (float)g->shift * xscale;
        uint32_t colours[4];
        GeneralColours(c1, c2, c3, c4, p, q, length, colours);
        layout->glyphs.emplace_back();
        PlanGlyph(this, *g, sx, sy, theta, cs, sn, colours, alpha, &layout->glyphs.back());
        p = q;
    }
    layout->plainGlyphs.clear();
    layout->plain = !layout->glyphs.empty();
    for (const FontGlyphQuad& g : layout->glyphs) {
        const GeneralQuad& k = g.quad;
        if (!g.drawn || k.turned || k.moved[0] || k.moved[1] || k.texture != layout->glyphs[0].quad.texture) {
            layout->plain = false;
            break;
        }
        layout->plainGlyphs.push_back(FontPlainGlyph{g.offsetX, g.offsetY, g.advanceX, g.advanceY, k.cornerX[1],
                                                     k.cornerY[2], k.u0, k.v0, k.u1, k.v1,
                                                     {k.colours[0], k.colours[1], k.colours[2], k.colours[3]}});
    }
    return true;
}

bool CFontTZ::LayOut(const uint32_t* characters, uint32_t colour, float alpha, FontDrawnLine* line) {
    line->glyphs.clear();
    if (!characters || spriteIndex >= 0) return false;
    const GlyphSource source = SourceOf(this);
    if (!source.texture) return false;
    const float sx = xscale, sy = yscale, t = texelInset;
    line->texture = source.texture->texture;
    line->ascent = (float)ascenderOffset * sy;
    line->inset = t;
    Draw_GetCornerColours(colour, alpha, line->colours);
    for (const uint32_t* c = characters; *c; ++c) {
        const FontGlyph* g = FindGlyph(*c);
        if (!g) continue;
        float uv[4];
        GlyphUVs(source, *g, t, uv);
        line->glyphs.push_back(FontDrawnGlyph{(float)g->offset * sx, (float)(g->width + 2) * sx,
                                              (float)(g->height + 2) * sy, (float)g->shift * sx, uv[0], uv[1], uv[2],
                                              uv[3]});
    }
    return true;
}

namespace {
// WriteGlyphQuad for a quad neither turned nor moved: its corners' terms are 0 and its width
// across, 0 and its height down.
__attribute__((always_inline)) inline void WritePlainQuad(const FontPlainGlyph& g, float depth, float x, float y,
                                                          VertexTextured* v) {
    const float gx = x + g.offsetX, gy = y - g.offsetY;
    const float x0 = gx + 0.0f, x1 = gx + g.width, y0 = gy + 0.0f, y1 = gy + g.height;
    Sprite_WriteQuadInto(v, depth, x0, y0, x1, y0, x1, y1, x0, y1, g.u0, g.v0, g.u1, g.v1, g.colours);
}

void DrawPlainLaidOut(const FontLineLayout& layout, DeviceTexture* texture, float depth, float x, float y) {
    const FontPlainGlyph* g = layout.plainGlyphs.data();
    const FontPlainGlyph* end = g + layout.plainGlyphs.size();
    WritePlainQuad(*g, depth, x, y,
                   (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, texture, VERTEX_FORMAT_TEXTURED, 6));
    x += g->advanceX;
    y -= g->advanceY;
    ++g;
    void* block = nullptr;
    if (g != end &&
        GR_Batch_TryReserve(PRIMITIVE_TRIANGLELIST, texture, VERTEX_FORMAT_TEXTURED, 6 * (int)(end - g), &block)) {
        for (VertexTextured* v = (VertexTextured*)block; g != end; ++g, v += 6) {
            WritePlainQuad(*g, depth, x, y, v);
            x += g->advanceX;
            y -= g->advanceY;
        }
        return;
    }
    for (; g != end; ++g) {
        WritePlainQuad(*g, depth, x, y,
                       (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, texture, VERTEX_FORMAT_TEXTURED, 6));
        x += g->advanceX;
        y -= g->advanceY;
    }
}
}  // namespace

void Font_DrawLaidOut(const FontLineLayout& layout, float x, float y) {
    x -= layout.liftX;
    y -= layout.liftY;
    const float depth = Graphics_GetDepth();
    if (layout.plain) {
        DrawPlainLaidOut(layout, layout.glyphs[0].quad.texture, depth, x, y);
        return;
    }
    const FontGlyphQuad* g = layout.glyphs.data();
    const FontGlyphQuad* end = g + layout.glyphs.size();
    // The first quad may open a batch; the line's other quads then go into one block when the
    // open batch has room for them all, as each would have gone on its own (they share the
    // font's picture). Else each is reserved alone.
    for (; g != end && !g->drawn; ++g) {
        x += g->advanceX;
        y -= g->advanceY;
    }
    if (g == end) return;
    WriteGlyphQuad(*g, depth, x, y,
                   (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, g->quad.texture, VERTEX_FORMAT_TEXTURED, 6));
    DeviceTexture* texture = g->quad.texture;
    x += g->advanceX;
    y -= g->advanceY;
    ++g;
    int rest = 0;
    bool oneTexture = true;
    for (const FontGlyphQuad* k = g; k != end; ++k)
        if (k->drawn) {
            ++rest;
            oneTexture = oneTexture && k->quad.texture == texture;
        }
    void* block = nullptr;
    VertexTextured* v = rest > 0 && oneTexture &&
                                GR_Batch_TryReserve(PRIMITIVE_TRIANGLELIST, texture, VERTEX_FORMAT_TEXTURED, 6 * rest,
                                                    &block)
                            ? (VertexTextured*)block
                            : nullptr;
    for (; g != end; ++g) {
        if (g->drawn) {
            VertexTextured* quad = v ? v : (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, g->quad.texture,
                                                                           VERTEX_FORMAT_TEXTURED, 6);
            WriteGlyphQuad(*g, depth, x, y, quad);
            if (v) v += 6;
        }
        x += g->advanceX;
        y -= g->advanceY;
    }
}

namespace {
// The quads of the lines drawn at many pens at once are written from stamps: the six vertices of
// each glyph's quad with all but their places (texture coordinates, colours, the depth), as
// Sprite_WriteQuadInto writes them, the places left 0. Reused from call to call, so that drawing
// allocates nothing once they have grown.
std::vector<VertexTextured> g_stamps;
std::vector<size_t> g_stampsOf;

void AddStamp(float depth, float u0, float v0, float u1, float v1, const uint32_t* colours) {
    const VertexTextured at[6] = {{u0, v0, colours[0], 0, 0, depth}, {u1, v0, colours[1], 0, 0, depth},
                                  {u1, v1, colours[2], 0, 0, depth}, {u1, v1, colours[2], 0, 0, depth},
                                  {u0, v1, colours[3], 0, 0, depth}, {u0, v0, colours[0], 0, 0, depth}};
    g_stamps.insert(g_stamps.end(), at, at + 6);
}

// A stamp's quad with the corners (x0, y0) top-left to (x1, y1) bottom-right: the bytes of
// Sprite_WriteQuadInto for that rectangle.
__attribute__((always_inline)) inline void Stamp(VertexTextured* v, const VertexTextured* stamp, float x0, float y0,
                                                 float x1, float y1) {
    memcpy(v, stamp, 6 * sizeof(VertexTextured));
    // Top-left, top-right, bottom-right twice, bottom-left, top-left.
    v[0].x = x0, v[0].y = y0;
    v[1].x = x1, v[1].y = y0;
    v[2].x = x1, v[2].y = y1;
    v[3].x = x1, v[3].y = y1;
    v[4].x = x0, v[4].y = y1;
    v[5].x = x0, v[5].y = y0;
}

// The two short forms drawn at many pens: a pen's line is begun (Start), and each of its quads in
// turn gives its corners and moves the pen on (Next).
struct LaidOutForm {
    using Line = FontLineLayout;
    struct Pen {
        float x, y;
    };
    static int64_t Quads(const Line& l) { return (int64_t)l.plainGlyphs.size(); }
    static void Stamps(const Line& l, float depth) {
        for (const FontPlainGlyph& g : l.plainGlyphs) AddStamp(depth, g.u0, g.v0, g.u1, g.v1, g.colours);
    }
    // As Font_DrawLaidOut and WritePlainQuad take them.
    static Pen Start(const Line& l, float x, float y) { return Pen{x - l.liftX, y - l.liftY}; }
    __attribute__((always_inline)) static void Next(const Line& l, int64_t j, Pen* pen, float* x0, float* y0,
                                                    float* x1, float* y1) {
        const FontPlainGlyph& g = l.plainGlyphs[(size_t)j];
        const float gx = pen->x + g.offsetX, gy = pen->y - g.offsetY;
        *x0 = gx + 0.0f;
        *y0 = gy + 0.0f;
        *x1 = gx + g.width;
        *y1 = gy + g.height;
        pen->x += g.advanceX;
        pen->y -= g.advanceY;
    }
};

struct DrawnForm {
    using Line = FontDrawnLine;
    // The line's top less the inset, and the top plus the inset to which a glyph's height is added.
    struct Pen {
        float x, top, below;
    };
    static int64_t Quads(const Line& l) { return (int64_t)l.glyphs.size(); }
    static void Stamps(const Line& l, float depth) {
        for (const FontDrawnGlyph& g : l.glyphs) AddStamp(depth, g.u0, g.v0, g.u1, g.v1, l.colours);
    }
    // As DrawPlain takes them.
    static Pen Start(const Line& l, float x, float y) {
        const float top = y - l.ascent - 1;
        return Pen{x, top - l.inset, top + l.inset};
    }
    __attribute__((always_inline)) static void Next(const Line& l, int64_t j, Pen* pen, float* x0, float* y0,
                                                    float* x1, float* y1) {
        const FontDrawnGlyph& g = l.glyphs[(size_t)j];
        const float left = pen->x + g.offset - 1;
        *x0 = left - l.inset;
        *x1 = left + l.inset + g.width;
        *y0 = pen->top;
        *y1 = pen->below + g.height;
        pen->x += g.advance;
    }
};

// The vertices of the quads of every pen's line in turn (pen k drawing lines[k % lineCount]), all
// from one texture, reserved as reserving each quad alone in turn would: as many as the open batch
// has room for at once, then one through GR_Batch_Alloc, which sends or moves the batch on.
template <typename Form>
void StampAtPens(const typename Form::Line* const* lines, int lineCount, const float* pens, int penCount,
                 DeviceTexture* texture) {
    using Line = typename Form::Line;
    int64_t left = 0;
    for (int k = 0, i = 0; k < penCount; ++k, i = i + 1 == lineCount ? 0 : i + 1) left += Form::Quads(*lines[i]);
    if (left <= 0) return;
    g_stamps.clear();
    g_stampsOf.clear();
    const float depth = Graphics_GetDepth();
    for (int n = 0; n < lineCount; ++n) {
        g_stampsOf.push_back(g_stamps.size());
        Form::Stamps(*lines[n], depth);
    }
    // The next quad: glyph j of pen k's line i.
    int k = 0, i = 0;
    int64_t j = 0;
    typename Form::Pen pen = Form::Start(*lines[0], pens[0], pens[1]);
    while (left > 0) {
        int64_t n = (int64_t)GR_Batch_Room(PRIMITIVE_TRIANGLELIST, texture, VERTEX_FORMAT_TEXTURED) / 6;
        if (n > left) n = left;
        void* block = nullptr;
        if (n <= 0 || !GR_Batch_TryReserve(PRIMITIVE_TRIANGLELIST, texture, VERTEX_FORMAT_TEXTURED, (int)(6 * n), &block)) {
            n = 1;
            block = GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, texture, VERTEX_FORMAT_TEXTURED, 6);
        }
        left -= n;
        VertexTextured* v = (VertexTextured*)block;
        while (n > 0) {
            const Line& l = *lines[i];
            const int64_t quads = Form::Quads(l);
            const int64_t m = quads - j < n ? quads - j : n;
            const VertexTextured* stamp = g_stamps.data() + g_stampsOf[(size_t)i] + 6 * j;
            for (int64_t end = j + m; j < end; ++j, v += 6, stamp += 6) {
                float x0, y0, x1, y1;
                Form::Next(l, j, &pen, &x0, &y0, &x1, &y1);
                Stamp(v, stamp, x0, y0, x1, y1);
            }
            n -= m;
            // On to the next pen with a quad.
            while (j == Form::Quads(*lines[i]) && k + 1 < penCount) {
                ++k;
                i = i + 1 == lineCount ? 0 : i + 1;
                j = 0;
                pen = Form::Start(*lines[i], pens[2 * k], pens[2 * k + 1]);
            }
        }
    }
}
}  // namespace

void Font_DrawLaidOutAt(const FontLineLayout* const* lines, int lineCount, const float* pens, int penCount) {
    if (lineCount <= 0 || penCount <= 0) return;
    // At once only lines in short, all from one picture; else each pen's line on its own.
    DeviceTexture* texture = lines[0]->plain ? lines[0]->glyphs[0].quad.texture : nullptr;
    for (int i = 0; i < lineCount && texture; ++i)
        if (!lines[i]->plain || lines[i]->glyphs[0].quad.texture != texture) texture = nullptr;
    if (texture) {
        StampAtPens<LaidOutForm>(lines, lineCount, pens, penCount, texture);
        return;
    }
    for (int k = 0, i = 0; k < penCount; ++k, i = i + 1 == lineCount ? 0 : i + 1)
        Font_DrawLaidOut(*lines[i], pens[2 * k], pens[2 * k + 1]);
}

void Font_DrawAt(const FontDrawnLine* const* lines, int lineCount, const float* pens, int penCount) {
    if (lineCount <= 0 || penCount <= 0) return;
    bool oneTexture = true;
    for (int i = 0; i < lineCount; ++i) oneTexture = oneTexture && lines[i]->texture == lines[0]->texture;
    if (oneTexture) {
        StampAtPens<DrawnForm>(lines, lineCount, pens, penCount, lines[0]->texture);
        return;
    }
    for (int k = 0, i = 0; k < penCount; ++k, i = i + 1 == lineCount ? 0 : i + 1)
        StampAtPens<DrawnForm>(&lines[i], 1, &pens[2 * k], 1, lines[i]->texture);
}
