// Fonts: the font table (fonts of the FONT chunk, fonts rasterised from font files at run time,
// fonts made from sprites), glyph lookup with its fallback, and the drawing of one line of 32-bit
// characters in its four forms. Splitting text into lines and the current font are text_draw.h's.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/draw_quads.h"

struct TexturePageEntry;
struct GlyphPage;
struct GlyphPageCell;

// One glyph, the 16-byte record of the FONT chunk (kerning pairs are not kept).
struct FontGlyph {
    uint16_t character;
    int16_t x, y;           // top-left of the image on the font's picture; -1, -1 when not in the page
    int16_t width, height;  // sprite fonts: width is the sprite frame
    int16_t shift;          // advance in pixels
    int16_t offset;         // image offset from the pen position
    int16_t kerningCount;
};
static_assert(sizeof(FontGlyph) == 16, "glyph records are 16 bytes");

// A line of DrawTransformedColour laid out once, to be drawn at any number of places: the place
// is first moved back by `lift` (the ascender along the turned vertical); then each glyph's quad
// stands at the pen moved by its offset, and the pen moves on by its advance (the y parts taken
// away: the pen goes up a line turned counter-clockwise).
struct FontGlyphQuad {
    GeneralQuad quad;
    bool drawn;
    float offsetX, offsetY, advanceX, advanceY;
};
// A line whose quads are all drawn from one picture, none turned or moved (the common line) is
// also kept in short: each quad's corners are the pen plus its offset, plus 0 or its width and
// height.
struct FontPlainGlyph {
    float offsetX, offsetY, advanceX, advanceY, width, height;
    float u0, v0, u1, v1;
    uint32_t colours[4];
};
struct FontLineLayout {
    float liftX = 0, liftY = 0;
    std::vector<FontGlyphQuad> glyphs;
    bool plain = false;
    std::vector<FontPlainGlyph> plainGlyphs;
};

// A line of Draw laid out once, to be drawn at any number of places, in the steps Draw takes at a
// place: the line's top is the place less the scaled ascender and the one-pixel border; a glyph's
// left edge is the pen plus its scaled offset less the border, its right and bottom edges those
// plus the texel inset and its scaled width and height, the outer edges then less the inset; the
// pen moves on by the scaled advance.
struct FontDrawnGlyph {
    float offset, width, height, advance;
    float u0, v0, u1, v1;
};
struct FontDrawnLine {
    DeviceTexture* texture = nullptr;
    float ascent = 0, inset = 0;
    uint32_t colours[4] = {0, 0, 0, 0};
    std::vector<FontDrawnGlyph> glyphs;
};

class CFontTZ {
public:
    char* name = nullptr;          // face or file name (owned)
    float size = 12.0f;
    int32_t ascenderOffset = 0;    // subtracted (times the y scale) from every line's y
    uint8_t bold = 0, italic = 0;
    int32_t charset = 0;
    int32_t antialias = 0;
    int32_t first = 32, last = 128;
    int32_t spriteIndex = -1;      // the sprite a sprite font draws with
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t lineHeight = 0;        // the greatest glyph height
    int32_t ownTexture = -1;       // the glyph page of a rasterised font
    TexturePageEntry* pageEntry = nullptr;
    int32_t glyphCount = 0;
    FontGlyph* glyphs = nullptr;   // sorted by character (owned)
    float xscale = 1.0f, yscale = 1.0f;
    float texelInset = 0.0f;       // 0.5 for the legacy built-in font
    uint8_t* fileImage = nullptr;  // the font file a rasterised font keeps for its face
    int32_t fileSize = 0;
    GlyphPage* page = nullptr;
    GlyphPageCell** cells = nullptr;  // parallel to glyphs, rasterised fonts only
    bool ownsPageEntry = false;

    CFontTZ() { ForgetGlyphLookups(); }
    virtual ~CFontTZ();
    CFontTZ(const CFontTZ&) = delete;
    CFontTZ& operator=(const CFontTZ&) = delete;

    // Releases everything and restores the defaults of a new font.
    void Clear();
    const char* GetFontName() const { return name; }
    float GetSize() const { return size; }
    bool GetBold() const { return bold != 0; }
    bool GetItalic() const { return italic != 0; }
    int GetFirst() const { return first; }
    int GetLast() const { return last; }
    // The page entry's address when there is one, else the own texture id.
    intptr_t GetTextureEntry() const;

    // The glyph of a character, else the glyph of U+25AF, else null. A rasterised glyph gets its
    // place in the glyph page here.
    FontGlyph* FindGlyph(uint32_t character);
    // Whether FindGlyph finds every glyph of the line as it stands: a rasterised font's with its
    // metrics read and its place on the page (the lookup then only stamps its cell).
    bool GlyphsReady(const uint32_t* characters);
    // Every change of the glyph table (a load, a sort) ends with this: lookups remembered from the
    // old table would name the wrong glyphs.
    void ForgetGlyphLookups();
    int GetGlyphShift(uint32_t character);
    // The line height times the y scale, truncated.
    int GetLineHeight() const;
    // Sum of the scaled advances, truncated after every character; characters end at a 0.
    int GetTextWidth(const uint32_t* characters);

    // One line of characters (ending at a 0); colours are 0xBBGGRR, alpha 0..1, angle in degrees.
    void Draw(float x, float y, const uint32_t* characters, uint32_t colour, float alpha);
    // c1 top-left, c2 top-right, c3 bottom-right, c4 bottom-left of the line.
    void DrawColour(float x, float y, const uint32_t* characters, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                    float alpha);
    // The scales are used whole (the caller multiplies in the font's own).
    void DrawTransformed(float x, float y, const uint32_t* characters, float xscale, float yscale, float angle,
                         uint32_t colour, float alpha);
    void DrawTransformedColour(float x, float y, const uint32_t* characters, float xscale, float yscale, float angle,
                               uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
    // The line of DrawTransformedColour with these arguments laid out; false for a font that
    // only DrawTransformedColour draws (a sprite font, a font without its picture). Its glyphs are
    // looked up here: a rasterised font's must be on its page already for the layout to stay true.
    bool LayOutTransformedColour(const uint32_t* characters, float xscale, float yscale, float angle, uint32_t c1,
                                 uint32_t c2, uint32_t c3, uint32_t c4, float alpha, FontLineLayout* layout);
    // The line of Draw laid out in the same way; false for a sprite font and a font without its
    // picture.
    bool LayOut(const uint32_t* characters, uint32_t colour, float alpha, FontDrawnLine* line);

    // Frees the glyph page texture (at graphics shut-down).
    void ReleaseTexture();

    // Fills the font from a FONT entry at an absolute offset of the game data; false (with the load
    // error recorded) when the entry does not fit the file.
    bool LoadFromChunk(uint32_t entryOffset, int slot);
    // Rasterised font: reads the file (save area first, then the game's own files) and prepares the
    // glyph table and page. Failures leave an empty font and a message on the debug console.
    void LoadFreeType(const char* fileName);
    // Sprite font over the characters of a UTF-8 text.
    void LoadFromSprite(int sprite, const char* text, bool proportional, int separation);

private:
    // The table's binary search: its answer for a table out of order (a damaged file) is what
    // this search gives, remembered or not.
    int SearchGlyph(uint32_t character) const;
    // FindGlyph's choice of glyph, without the glyph page: -1 for none.
    int GlyphIndex(uint32_t character);
    // The search's answers for the first characters, which nearly all text is made of, taken at
    // their first lookup (kUnasked before); valid for the table they were taken from.
    static constexpr int kRemembered = 128;
    static constexpr int32_t kUnasked = -2;
    int32_t lookups_[kRemembered];
    const FontGlyph* lookupsOf_ = nullptr;
    int32_t lookupsCount_ = 0;
};

// Settings of run-time fonts (font_set_dynamic_texture_size, font_add_enable_aa).
extern int Font_DefaultTextureSize;
extern bool Font_AntialiasEnabled;

// The font table.
void Font_Init();
// Reads the FONT chunk; false (with the load error recorded) for a damaged chunk.
bool Font_LoadChunk(const uint8_t* chunk, uint32_t length);
CFontTZ* Font_Get(int index);
bool Font_Exists(int index);
int Font_Number();
const char* Font_GetName(int index);
int Font_Find(const char* name);
int Font_Add(const char* fileName, float size, bool bold, bool italic, int first, int last);
int Font_AddSprite(int sprite, int first, bool proportional, int separation);
int Font_AddSpriteExt(int sprite, const char* text, bool proportional, int separation);
bool Font_ReplaceSprite(int index, int sprite, int first, bool proportional, int separation);
bool Font_ReplaceSpriteExt(int index, int sprite, const char* text, bool proportional, int separation);
bool Font_Delete(int index);
// At shut-down: every font's texture released, then the table emptied.
void Font_Shutdown();

// The frame number glyph cells are stamped with. A cell whose glyph was drawn in the current frame
// is only reused after a batch flush. The frame's end advances it.
void Font_AdvanceFrame();
int32_t Font_CurrentFrame();
// Glyph images drawn into the glyph pages of rasterised fonts so far: a glyph drawn again after
// its cell went to another counts again.
int64_t Font_RasterisedGlyphCount();

// The quads DrawTransformedColour writes at (x, y), from its layout.
void Font_DrawLaidOut(const FontLineLayout& layout, float x, float y);
// Font_DrawLaidOut at each of `penCount` pens in turn (x, y pairs), pen k drawing
// lines[k % lineCount]: the copies of a text of several lines go one after another, each line by
// line. The same vertices in the same order; where the open batch has room for all that is left,
// it is taken at once.
void Font_DrawLaidOutAt(const FontLineLayout* const* lines, int lineCount, const float* pens, int penCount);
// CFontTZ::Draw at each pen in turn from its laid-out lines, in the same way.
void Font_DrawAt(const FontDrawnLine* const* lines, int lineCount, const float* pens, int penCount);

int UTF32_Length(const uint32_t* characters);

// The built-in default fonts: version-2 data gets the bold monospaced "builtin", older data the
// legacy "debug" font. Null when its picture cannot be made.
CFontTZ* Font_CreateDefault(bool version2);

// The builtins font_get_uvs and font_get_texture.
struct RValue;
struct CInstance;
void Font_BuiltinGetUVs(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void Font_BuiltinGetTexture(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
