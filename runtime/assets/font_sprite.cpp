// Fonts made from sprites: one glyph per frame.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/font.h"
#include "assets/sprite.h"
#include "graphics/texture.h"
#include "library/utf8.h"

namespace {
// Builds a font whose glyphs are the frames of a sprite, pairing the nth character of a UTF-8
// string with the nth frame. The entry points that take a first character write out that run of
// characters as text, as long as the sprite has frames, and hand it to their Ext counterparts.
// LoadFromSprite measures one glyph per pair, adds a space when the string gives none, and sorts
// the result by character. Measurements are held to -32768..32767 on their way into the glyph.
int16_t Clamp16(int64_t v) { return (int16_t)std::max<int64_t>(-32768, std::min<int64_t>(32767, v)); }

// Characters are 16-bit: a skeleton sprite's frame count (0x7FFFFFFF) would otherwise ask for
// billions of them.
std::string CharactersFrom(int first, int count) {
    count = std::min(count, 0x10000);
    std::string text;
    char buffer[8];
    for (int i = 0; i < count; ++i) {
        char* end = buffer;
        UTF8_AddChar(&end, (uint32_t)(first + i));
        text.append(buffer, (size_t)(end - buffer));
    }
    return text;
}
}  // namespace

void CFontTZ::LoadFromSprite(int sprite, const char* text, bool proportional, int separation) {
    // Clearing comes before the sprite check, so a missing or frameless sprite leaves the font
    // cleared.
    Clear();
    CSprite* s = Sprite_Get(sprite);
    if (!s || s->frameCount <= 0) return;
    spriteIndex = sprite;

    std::vector<uint16_t> characters;
    for (const char* p = text ? text : ""; *p;) characters.push_back((uint16_t)UTF8_GetChar(&p));
    // Surplus characters or frames get no glyph: five characters on a three-frame sprite make
    // three glyphs.
    int count = (int)std::min<size_t>(characters.size(), (size_t)s->frameCount);
    // The space is looked for among the characters that get a glyph: one left out would never be
    // drawn nor advanced over.
    bool hasSpace = std::find(characters.begin(), characters.begin() + count, (uint16_t)32) != characters.begin() + count;
    int total = count + (hasSpace ? 0 : 1);

    glyphs = (FontGlyph*)calloc((size_t)std::max(total, 1), sizeof(FontGlyph));
    glyphCount = total;
    int widest = -999;
    for (int j = 0; j < count; ++j) {
        int left = 0, right = s->width;
        if (proportional) {
            const TexturePageEntry* e = (s->kind != SPRITE_VECTOR && s->frames) ? s->frames[j] : nullptr;
            if (e) {
                left = e->targetX;
                right = left + e->targetWidth;
            } else {
                SpriteBox r = s->GetFrameOpaqueRect(j);
                left = r.left;
                right = r.right;
            }
        }
        FontGlyph& g = glyphs[j];
        g.character = characters[(size_t)j];
        // The width field carries the frame number, because the sort below parts a glyph's
        // position from its frame.
        g.width = Clamp16(j);
        g.height = Clamp16(s->height);
        // A proportional frame with targetX 3 and targetWidth 8, at separation 2, has left 3 and
        // right 11, so shift 10 and offset -3.
        g.shift = Clamp16((int64_t)separation + right - left);
        g.offset = Clamp16(-(int64_t)left);
        if (g.character != 32 && g.shift > widest) widest = g.shift;
    }
    if (!hasSpace) {
        FontGlyph& g = glyphs[count];
        g.character = 32;
        g.width = Clamp16(count);
        g.height = Clamp16(s->height);
        g.shift = Clamp16(widest);
    }
    // Stable, so glyphs of a character given twice stay in frame order.
    std::stable_sort(glyphs, glyphs + total, [](const FontGlyph& a, const FontGlyph& b) { return a.character < b.character; });
    ForgetGlyphLookups();
    first = total > 0 ? glyphs[0].character : 0;
    last = first + total;
    lineHeight = s->height;
}

int Font_AddSprite(int sprite, int first, bool proportional, int separation) {
    CSprite* s = Sprite_Get(sprite);
    return Font_AddSpriteExt(sprite, CharactersFrom(first, s ? s->frameCount : 0).c_str(), proportional, separation);
}

bool Font_ReplaceSprite(int index, int sprite, int first, bool proportional, int separation) {
    CSprite* s = Sprite_Get(sprite);
    return Font_ReplaceSpriteExt(index, sprite, CharactersFrom(first, s ? s->frameCount : 0).c_str(), proportional,
                                 separation);
}
