// The built-in default fonts, drawn when no font is set.
#include <cstdlib>
#include <cstring>

#include "assets/font.h"
#include "assets/font_default_data.h"
#include "graphics/draw_quads.h"
#include "graphics/texture.h"

// Builds a font from one of two compiled-in data sets. It makes a texture from the picture, wraps
// that in a page entry covering the whole picture, and fills the font's own glyph array from the
// table. The texture comes first, so a failure there returns null before the font or its entry is
// allocated.
CFontTZ* Font_CreateDefault(bool version2) {
    const DefaultFontData& d = version2 ? Font_BuiltinData : Font_DebugData;
    // The picture is program data: the texture may keep pointing at it.
    int texture = GR_Texture_CreateFromData(d.png, d.pngSize);
    if (texture < 0) return nullptr;
    CFontTZ* font = new CFontTZ();
    size_t n = strlen(d.faceName);
    font->name = (char*)malloc(n + 1);
    memcpy(font->name, d.faceName, n + 1);
    font->size = d.size;
    font->bold = d.bold;
    font->first = d.first;
    font->last = d.last;
    if (version2) {
        font->charset = 1;
        font->antialias = 2;
    } else {
        font->antialias = 3;
        // GlyphUVs and the quad code widen each glyph by this much on every side.
        font->texelInset = 0.5f;
    }
    // Zeroed memory leaves sourceX and sourceY at 0, so glyph positions count from the picture's
    // top-left corner.
    TexturePageEntry* entry = (TexturePageEntry*)calloc(1, sizeof(TexturePageEntry));
    entry->sourceWidth = entry->targetWidth = entry->boundingWidth = (int16_t)d.width;
    entry->sourceHeight = entry->targetHeight = entry->boundingHeight = (int16_t)d.height;
    entry->texture = (int16_t)texture;
    PageEntry_Register(entry);
    font->pageEntry = entry;
    font->ownsPageEntry = true;
    font->textureWidth = d.width;
    font->textureHeight = d.height;
    font->glyphs = (FontGlyph*)calloc((size_t)d.glyphCount, sizeof(FontGlyph));
    font->glyphCount = d.glyphCount;
    for (int i = 0; i < d.glyphCount; ++i) {
        const DefaultFontGlyph& s = d.glyphs[i];
        font->glyphs[i] = FontGlyph{s.character, s.x, s.y, s.width, s.height, s.shift, s.offset, 0};
        // Keeps the tallest glyph: heights 9, 14, 12 raise a lineHeight of 0 to 14.
        if (s.height > font->lineHeight) font->lineHeight = s.height;
    }
    font->ForgetGlyphLookups();
    return font;
}
