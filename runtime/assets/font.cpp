// The font table, the font record, the FONT chunk and glyph lookup.
#include "assets/font.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/font_private.h"
#include "core/byte_reader.h"
#include "core/console.h"
#include "core/game_data.h"
#include "core/memory.h"
#include "graphics/draw_quads.h"
#include "graphics/texture.h"

int Font_DefaultTextureSize = 1024;
bool Font_AntialiasEnabled = true;

namespace {
// A font's index is its place here, and g_names runs parallel to it. Slots are set to null rather
// than erased, since erasing would renumber the fonts after them.
std::vector<CFontTZ*> g_fonts;
std::vector<char*> g_names;
int32_t g_frame = 0;

constexpr uint32_t kFallbackCharacter = 0x25AF;

// Truncation toward zero kept inside the int range: scales come from the file and from scripts, so
// sums can be infinite or NaN (which gives 0).
int TruncateToInt(double v) {
    // NaN is the one value unequal to itself. It would pass both range tests below and reach the
    // cast, which is undefined for it.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return (int)v;
}

bool Damaged(int slot, const char* what) {
    return GameData_Fail("The game data file is damaged: font %d %s", slot, what);
}

// Gives a malloc copy that the caller releases with free; null text becomes an empty string.
char* CopyText(const char* text) {
    size_t n = text ? strlen(text) : 0;
    char* out = (char*)malloc(n + 1);
    if (n) memcpy(out, text, n);
    out[n] = 0;
    return out;
}

// The table owns the font from here on. The name carries the slot, so a font added to a table of
// two gets slot 2 and "__newfont2".
int Append(CFontTZ* font) {
    int slot = (int)g_fonts.size();
    g_fonts.push_back(font);
    char text[64];
    snprintf(text, sizeof text, "__newfont%d", slot);
    g_names.push_back(CopyText(text));
    return slot;
}
}  // namespace

// --- CFontTZ ---

CFontTZ::~CFontTZ() { Clear(); }

void CFontTZ::Clear() {
    // Comes first, while the glyphs, cells and file image still exist: a FreeType face opened from
    // memory reads that memory until it is closed.
    FreeType_ReleaseFont(this);
    free(glyphs);
    glyphs = nullptr;
    glyphCount = 0;
    free(cells);
    cells = nullptr;
    if (ownTexture >= 0) GR_Texture_Free(ownTexture);
    ownTexture = -1;
    // A font from the FONT chunk points into the game data, which must not be freed here; only an
    // entry the font owns is unregistered and released with its texture.
    if (ownsPageEntry && pageEntry) {
        PageEntry_Unregister(pageEntry);
        GR_Texture_Free(pageEntry->texture);
        free(pageEntry);
    }
    pageEntry = nullptr;
    ownsPageEntry = false;
    MemoryManager_Free(fileImage);
    fileImage = nullptr;
    fileSize = 0;
    free(name);
    name = nullptr;
    size = 12.0f;
    ascenderOffset = 0;
    bold = italic = 0;
    first = 32;
    last = 128;
    spriteIndex = -1;
    xscale = yscale = 1.0f;
    texelInset = 0.0f;
    textureWidth = textureHeight = 0;
    lineHeight = 0;
    ForgetGlyphLookups();
}

// The result is either an address or a texture id, and -1 when the font has neither.
intptr_t CFontTZ::GetTextureEntry() const {
    return pageEntry ? (intptr_t)pageEntry : (intptr_t)ownTexture;
}

// Needs the table sorted by character. With characters 32, 65, 66 and 97, a search for 66 tries
// index 1, moves low to 2 and finds it there. An empty table starts with high at -1 and gives -1
// at once.
int CFontTZ::SearchGlyph(uint32_t character) const {
    // Table characters are 16-bit: a character above that range is in no table.
    if (character > 0xFFFF) return -1;
    int low = 0, high = glyphCount - 1;
    uint16_t key = (uint16_t)character;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        uint16_t c = glyphs[middle].character;
        if (c == key) return middle;
        if (c < key) low = middle + 1; else high = middle - 1;
    }
    return -1;
}

void CFontTZ::ForgetGlyphLookups() {
    std::fill(lookups_, lookups_ + kRemembered, kUnasked);
    lookupsOf_ = glyphs;
    lookupsCount_ = glyphCount;
}

// A remembered -1 means the table lacks the character, while kUnasked means nobody has searched
// yet. The fallback is looked up afresh each time and ends the recursion after one step, because a
// missing fallback gives -1 itself.
int CFontTZ::GlyphIndex(uint32_t character) {
    int found;
    if (character < (uint32_t)kRemembered) {
        // Notices a table with another address or count. One sorted or refilled in place looks the
        // same here, so such a change has to call ForgetGlyphLookups itself.
        if (lookupsOf_ != glyphs || lookupsCount_ != glyphCount) ForgetGlyphLookups();
        found = lookups_[character];
        if (found == kUnasked) found = lookups_[character] = SearchGlyph(character);
    } else {
        found = SearchGlyph(character);
    }
    if (found >= 0) return found;
    return character == kFallbackCharacter ? -1 : GlyphIndex(kFallbackCharacter);
}

FontGlyph* CFontTZ::FindGlyph(uint32_t character) {
    const int found = GlyphIndex(character);
    if (found < 0) return nullptr;
    // Only rasterised fonts have cells. Metrics are read first, then a glyph at -1, -1 gets a
    // place, and the touch stamps it with the current frame so that its cell is not taken while
    // the glyph is still waiting to be drawn.
    if (cells) {
        GlyphPage_LoadMetrics(this, found);
        FontGlyph& g = glyphs[found];
        if (g.x == -1 && g.y == -1) GlyphPage_AssignCell(this, found, g_frame, antialias != 0);
        GlyphPage_Touch(this, found, g_frame);
    }
    return &glyphs[found];
}

int CFontTZ::GetGlyphShift(uint32_t character) {
    const FontGlyph* g = FindGlyph(character);
    return g ? g->shift : 0;
}

int CFontTZ::GetTextWidth(const uint32_t* characters) {
    if (!characters) return 0;
    float w = 0;
    // Fractions are dropped at each character, not at the end: two advances of 7 at a scale of 1.5
    // give 10, then 20.5 cut to 20, not 21. A character with neither glyph nor fallback adds
    // nothing.
    for (const uint32_t* c = characters; *c; ++c)
        if (const FontGlyph* g = FindGlyph(*c)) w = (float)TruncateToInt(w + (float)g->shift * xscale);
    return TruncateToInt(w);
}

// Fields are read in file order, so none can be skipped or moved. A false return can leave the
// font half filled; Clear or the destructor releases what it holds.
bool CFontTZ::LoadFromChunk(uint32_t entryOffset, int slot) {
    Clear();
    const bool format17 = g_Header.bytecodeVersion >= 17;
    ByteReader r(g_GameData, g_GameDataSize, entryOffset);
    r.U32();   // resource name: the table's
    uint32_t faceOffset = r.U32();
    uint32_t sizeWord = r.U32();
    bold = r.U32() != 0;
    italic = r.U32() != 0;
    uint32_t packed = r.U32();
    last = (int32_t)r.U32();
    uint32_t entry = r.U32();
    xscale = r.F32();
    yscale = r.F32();
    // The field exists only from version 17 on; reading it in older data would shift everything
    // after it.
    if (format17) ascenderOffset = r.I32();
    uint32_t count = r.U32();
    if (r.failed) return Damaged(slot, "does not fit the file");
    // Divides what is left rather than multiplying the count, which could overflow 32 bits. This
    // also bounds the allocation below.
    if (count > (r.size - r.pos) / 4) return Damaged(slot, "has a glyph list that does not fit the file");

    const char* face = GameData_String(faceOffset);
    if (faceOffset != 0 && !face) return Damaged(slot, "has a font name outside the file");
    name = CopyText(face);
    // From version 17 a size with the top bit set is a negated float, otherwise it is an integer.
    // The word 0xC1400000 is -12.0 and gives 12.
    if (format17 && (int32_t)sizeWord < 0) {
        float negated;
        memcpy(&negated, &sizeWord, 4);
        size = -negated;
    } else {
        size = (float)(int32_t)sizeWord;
    }
    // The low 16 bits are the first character, the next 8 the charset and the top 8 the antialias
    // level plus one. 0x02010020 gives 32, 1 and 1. A zero byte leaves its field as it was.
    first = (int32_t)(packed & 0xFFFF);
    if ((packed >> 16) & 0xFF) charset = (int32_t)((packed >> 16) & 0xFF);
    if (packed >> 24) antialias = (int32_t)(packed >> 24) - 1;

    if (entry != 0) {
        // Drawing reads the entry's 16-bit fields in place.
        if (entry > g_GameDataSize || g_GameDataSize - entry < sizeof(TexturePageEntry) || (entry & 1))
            return Damaged(slot, "names a texture page entry outside the file");
        pageEntry = (TexturePageEntry*)const_cast<uint8_t*>(g_GameData + entry);
        textureWidth = pageEntry->sourceWidth;
        textureHeight = pageEntry->sourceHeight;
    }

    // Asks for at least one record, so a font without glyphs does not depend on what calloc(0)
    // returns.
    glyphs = (FontGlyph*)calloc(count ? count : 1, sizeof(FontGlyph));
    glyphCount = (int32_t)count;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = r.U32();
        // Testing the offset first keeps the subtraction from wrapping; adding the record size to
        // a huge offset could wrap and pass.
        if (at > g_GameDataSize || g_GameDataSize - at < sizeof(FontGlyph))
            return Damaged(slot, "has a glyph outside the file");
        memcpy(&glyphs[i], g_GameData + at, sizeof(FontGlyph));
        if (glyphs[i].height > lineHeight) lineHeight = glyphs[i].height;
    }
    ForgetGlyphLookups();
    return true;
}

void CFontTZ::ReleaseTexture() {
    if (ownTexture >= 0) GR_Texture_Free(ownTexture);
    // Without this the destructor would free the same texture again.
    ownTexture = -1;
}

int CFontTZ::GetLineHeight() const { return TruncateToInt((float)lineHeight * yscale); }

int UTF32_Length(const uint32_t* characters) {
    int n = 0;
    if (characters)
        while (characters[n]) ++n;
    return n;
}

void Font_AdvanceFrame() { ++g_frame; }
int32_t Font_CurrentFrame() { return g_frame; }

// --- the table ---

void Font_Init() {
    FreeType_Init();
    // Deleted and empty slots are null, which delete and free both accept.
    for (CFontTZ* f : g_fonts) delete f;
    for (char* n : g_names) free(n);
    g_fonts.clear();
    g_names.clear();
}

bool Font_LoadChunk(const uint8_t* chunk, uint32_t length) {
    Font_Init();
    ByteReader r(chunk, length);
    uint32_t count = r.U32();
    // The length is at least 4 once the count has been read, so length - 4 cannot wrap.
    if (r.failed || count > (length - 4) / 4)
        return GameData_Fail("The game data file is damaged: the font list does not fit its chunk");
    g_fonts.assign(count, nullptr);
    g_names.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = r.U32();
        // An empty entry keeps its null slot, so the fonts after it keep their indices.
        if (offset == 0) continue;
        uint32_t nameOffset = 0;
        if (!ReadU32At(g_GameData, g_GameDataSize, offset, &nameOffset)) return Damaged((int)i, "lies outside the file");
        const char* resourceName = GameData_String(nameOffset);
        if (!resourceName) return Damaged((int)i, "has no name inside the file");
        CFontTZ* font = new CFontTZ();
        // Stored before loading, so that after a failed load the next Font_Init still finds and
        // frees the font.
        g_fonts[i] = font;
        g_names[i] = CopyText(resourceName);
        if (!font->LoadFromChunk(offset, (int)i)) return false;
    }
    return true;
}

CFontTZ* Font_Get(int index) {
    return (index >= 0 && (size_t)index < g_fonts.size()) ? g_fonts[(size_t)index] : nullptr;
}

bool Font_Exists(int index) { return Font_Get(index) != nullptr; }

// Counts null slots too, so it is the bound for indices rather than the number of live fonts.
int Font_Number() { return (int)g_fonts.size(); }

const char* Font_GetName(int index) {
    if (!Font_Exists(index) || !g_names[(size_t)index]) return "<undefined>";
    return g_names[(size_t)index];
}

int Font_Find(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_fonts.size(); ++i)
        if (g_fonts[i] && g_names[i] && strcmp(g_names[i], name) == 0) return (int)i;
    return -1;
}

// Settings go in before LoadFreeType, which works from them. The range is cut to 0 to 255, so -5
// to 1000 becomes 0 to 255. The slot is returned even when the file cannot be loaded.
int Font_Add(const char* fileName, float size, bool bold, bool italic, int first, int last) {
    CFontTZ* font = new CFontTZ();
    font->name = CopyText(fileName);
    font->size = size;
    font->bold = bold;
    font->italic = italic;
    font->first = first > 0 ? first : 0;
    font->last = last < 255 ? last : 255;
    font->charset = 0;
    font->antialias = Font_AntialiasEnabled ? 3 : 0;
    int slot = Append(font);
    font->LoadFreeType(fileName);
    return slot;
}

int Font_AddSpriteExt(int sprite, const char* text, bool proportional, int separation) {
    CFontTZ* font = new CFontTZ();
    font->LoadFromSprite(sprite, text, proportional, separation);
    return Append(font);
}

// Only the range is tested, so an emptied slot can be filled again. The index and the table's name
// stay as they were.
bool Font_ReplaceSpriteExt(int index, int sprite, const char* text, bool proportional, int separation) {
    if (index < 0 || (size_t)index >= g_fonts.size()) return false;
    CFontTZ* font = new CFontTZ();
    font->LoadFromSprite(sprite, text, proportional, separation);
    delete g_fonts[(size_t)index];
    g_fonts[(size_t)index] = font;
    return true;
}

// The slot stays empty; Append adds at the end and never reuses it.
bool Font_Delete(int index) {
    if (!Font_Exists(index)) return false;
    delete g_fonts[(size_t)index];
    g_fonts[(size_t)index] = nullptr;
    free(g_names[(size_t)index]);
    g_names[(size_t)index] = nullptr;
    return true;
}

void Font_Shutdown() {
    for (CFontTZ* f : g_fonts)
        if (f) f->ReleaseTexture();
    Font_Init();
}
