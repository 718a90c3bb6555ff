// Drawing one line of a font: quads of glyph images from the font's picture (a page entry or the
// font's own glyph page), or sprite frames for a sprite font.
#include <cmath>

#include "assets/font.h"
#include "assets/font_private.h"
#include "assets/sprite.h"
#include "assets/sprite_quad.h"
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
        } else {
            GeneralFromSource(this, *g, x + (float)(g->offset - 1) * cs * sx, y - (float)(g->offset - 1) * sn * sx, sx,
                              sy, theta, colours, alpha);
        }
        x += (float)g->shift * cs * sx;
        y -= (float)g->shift * sn * sx;
        p = q;
    }
}
