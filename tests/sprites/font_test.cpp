// Fonts: the FONT chunk in both layouts and damaged, glyph lookup and its fallback, sprite fonts,
// the font table, fonts rasterised from files and their glyph page.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

#include "assets/font_private.h"
#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/draw_state.h"
#include "sprite_test_support.h"

namespace {
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The face the packed game includes as its CJK fallback.
constexpr const char* kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

uint32_t FloatWord(float f) {
    uint32_t u;
    memcpy(&u, &f, 4);
    return u;
}

// One FONT entry written word by word, as a damaged or unusual file may hold it.
struct RawFont {
    uint32_t sizeWord = 12;
    uint32_t packed = 32;
    uint32_t last = 127;
    int32_t ascender = 0;
    std::vector<std::vector<int16_t>> glyphs = {{'A', 0, 0, 4, 6, 5, 0, 0}};
    // Damage: the entry's page entry, the glyph list's count and one glyph offset.
    uint32_t pageEntry = 0;
    long glyphCount = -1;
    uint32_t badGlyphOffset = 0;
};

std::vector<uint8_t> FontFile(const RawFont& f, int bytecodeVersion, uint32_t entryCount = 1, uint32_t entryOffset = 0) {
    datafile::DataFileWriter w;
    w.BeginChunk("FONT");
    w.U32(entryCount);
    size_t slot = w.Placeholder();
    w.PatchHere(slot);
    if (entryOffset) w.Patch(slot, entryOffset);
    w.String("fnt_raw");
    w.String("Raw Face");
    w.U32(f.sizeWord);
    w.U32(1);   // bold
    w.U32(0);
    w.U32(f.packed);
    w.U32(f.last);
    w.U32(f.pageEntry);
    w.F32(1);
    w.F32(1);
    if (bytecodeVersion >= 17) w.I32(f.ascender);
    w.U32(f.glyphCount >= 0 ? (uint32_t)f.glyphCount : (uint32_t)f.glyphs.size());
    std::vector<size_t> slots;
    for (size_t i = 0; i < f.glyphs.size(); ++i) slots.push_back(w.Placeholder());
    for (size_t i = 0; i < f.glyphs.size(); ++i) {
        w.PatchHere(slots[i]);
        w.Bytes(f.glyphs[i].data(), 16);
    }
    if (f.badGlyphOffset) w.Patch(slots[0], f.badGlyphOffset);
    w.EndChunk();
    return w.Finish();
}

TEST(FontChunk, FieldsInBothLayouts) {
    struct Case {
        const char* what;
        int version;
        uint32_t sizeWord, packed;
        float size;
        int first, charset, antialias, ascender;
    };
    const Case cases[] = {
        {"negative word: the float -size", 17, FloatWord(-11.0f), 32, 11.0f, 32, 0, 0, 3},
        {"fractional size", 17, FloatWord(-10.5f), 32, 10.5f, 32, 0, 0, 3},
        {"a plain integer size", 17, 11, 32, 11.0f, 32, 0, 0, 3},
        {"older data: always an integer", 16, 11, 32, 11.0f, 32, 0, 0, 0},
        {"packed first, charset, antialias", 17, 12, 32 | 1u << 16 | 3u << 24, 12.0f, 32, 1, 2, 3},
        {"packed first only", 17, 12, 65, 12.0f, 65, 0, 0, 3},
    };
    for (const Case& c : cases) {
        RawFont raw;
        raw.sizeWord = c.sizeWord;
        raw.packed = c.packed;
        raw.ascender = 3;
        raw.glyphs = {{'A', 1, 2, 4, 6, 5, -1, 0}, {'B', 6, 2, 4, 9, 5, 0, 0}};
        LoadedAssets assets(FontFile(raw, c.version), c.version, true);
        ASSERT_TRUE(assets.ok) << c.what << ": " << GameData_Error();
        CFontTZ* font = Font_Get(0);
        ASSERT_NE(font, nullptr) << c.what;
        EXPECT_EQ(font->GetSize(), c.size) << c.what;
        EXPECT_EQ(font->GetFirst(), c.first) << c.what;
        EXPECT_EQ(font->charset, c.charset) << c.what;
        EXPECT_EQ(font->antialias, c.antialias) << c.what;
        EXPECT_EQ(font->ascenderOffset, c.ascender) << c.what;
        EXPECT_EQ(font->glyphCount, 2) << c.what;
        EXPECT_EQ(font->lineHeight, 9) << c.what;
        EXPECT_STREQ(Font_GetName(0), "fnt_raw") << c.what;
        EXPECT_STREQ(font->GetFontName(), "Raw Face") << c.what;
        EXPECT_TRUE(font->GetBold()) << c.what;
    }
}

TEST(FontChunk, DamagedChunksAreRefusedWithAReason) {
    struct Case {
        const char* what;
        RawFont font;
        uint32_t entries, entryOffset;
        const char* reason;
    };
    RawFont glyphCount;
    glyphCount.glyphCount = 0x40000000;
    RawFont glyphOutside;
    glyphOutside.badGlyphOffset = 0x7FFFFFF0;
    RawFont entryOutside;
    entryOutside.pageEntry = 0x7FFFFFF0;
    RawFont entryOdd;
    entryOdd.pageEntry = 9;
    const Case cases[] = {
        {"entry count past the chunk", RawFont{}, 1000, 0, "the font list does not fit its chunk"},
        {"entry outside the file", RawFont{}, 1, 0x7FFFFFF0, "lies outside the file"},
        {"glyph count past the file", glyphCount, 1, 0, "has a glyph list that does not fit the file"},
        {"glyph outside the file", glyphOutside, 1, 0, "has a glyph outside the file"},
        {"page entry outside the file", entryOutside, 1, 0, "names a texture page entry outside the file"},
        {"page entry off its alignment", entryOdd, 1, 0, "names a texture page entry outside the file"},
    };
    for (const Case& c : cases) {
        LoadedAssets assets(FontFile(c.font, 17, c.entries, c.entryOffset), 17, true);
        EXPECT_FALSE(assets.ok) << c.what;
        EXPECT_NE(GameData_Error().find(c.reason), std::string::npos) << c.what << ": " << GameData_Error();
    }
}

// A font of A and B (and U+25AF when asked) on a picture of its own.
datafile::FontDesc PictureFont(bool withFallback) {
    datafile::FontDesc f;
    f.name = "fnt_pic";
    f.faceName = "Pic";
    f.pictureWidth = 32;
    f.pictureHeight = 16;
    f.picture = Solid(32, 16, 0xffffffffu);
    f.glyphs = {{'A', 2, 2, 4, 8, 6, 0}, {'B', 8, 2, 4, 8, 7, 1}};
    if (withFallback) f.glyphs.push_back({0x25AF, 14, 2, 4, 8, 5, 0});
    return f;
}

TEST(FontGlyphs, MissingCharactersFallBackToTheBoxOrNothing) {
    DrawingDisplay display;
    {
        LoadedAssets assets({}, {PictureFont(true)});
        CFontTZ* font = Font_Get(0);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->FindGlyph('C')->character, 0x25AF);
        EXPECT_EQ(font->FindGlyph(0x1F600)->character, 0x25AF);   // beyond 16 bits: in no table
        const uint32_t text[] = {'A', 'C', 'B', 0};
        EXPECT_EQ(font->GetTextWidth(text), 6 + 5 + 7);
    }
    LoadedAssets assets({}, {PictureFont(false)});
    CFontTZ* font = Font_Get(0);
    EXPECT_EQ(font->FindGlyph('C'), nullptr);
    display.Clear();
    const uint32_t text[] = {'A', 'C', 'B', 0};
    font->Draw(10, 20, text, 0xFFFFFF, 1);
    std::vector<DrawnQuad> quads = TexturedQuads(display);
    ASSERT_EQ(quads.size(), 2u);
    // B follows A by A's shift: the missing character neither draws nor moves the pen.
    EXPECT_FLOAT_EQ(quads[0].x, 10 + 0 - 1);
    EXPECT_FLOAT_EQ(quads[1].x, 10 + 6 + 1 - 1);
    EXPECT_FLOAT_EQ(quads[1].y, 20 - 1);
}

// The plain rule: a binary search of the table as it stands (in order or not), then U+25AF's glyph.
const FontGlyph* SearchedGlyph(const CFontTZ& font, uint32_t c) {
    int found = -1;
    if (c <= 0xFFFF) {
        int low = 0, high = font.glyphCount - 1;
        while (low <= high && found < 0) {
            int middle = low + (high - low) / 2;
            uint16_t at = font.glyphs[middle].character;
            if (at == c) found = middle;
            else if (at < c) low = middle + 1;
            else high = middle - 1;
        }
    }
    if (found >= 0) return &font.glyphs[found];
    return c == 0x25AF ? nullptr : SearchedGlyph(font, 0x25AF);
}

// Tables in order, out of order (as a damaged file may hold them), with repeats, with and
// without the fallback glyph, empty; each font asked many times over, then given a new table as
// the loaders give one.
TEST(FontGlyphs, LookupsAnswerAsTheTableSearch) {
    std::mt19937 random(1406);
    CFontTZ font;
    for (int table = 0; table < 300; ++table) {
        const int count = table % 50 == 0 ? 0 : (int)(random() % 160);
        free(font.glyphs);
        font.glyphs = (FontGlyph*)calloc((size_t)std::max(count, 1), sizeof(FontGlyph));
        font.glyphCount = count;
        for (int i = 0; i < count; ++i) {
            uint32_t pick = random() % 24;
            font.glyphs[i].character = pick == 0 ? 0x25AF : pick == 1 ? 0xFFFF : (uint16_t)(random() % 200);
            font.glyphs[i].shift = (int16_t)i;
        }
        if (table % 3 != 0)
            std::stable_sort(font.glyphs, font.glyphs + count,
                             [](const FontGlyph& a, const FontGlyph& b) { return a.character < b.character; });
        font.ForgetGlyphLookups();
        for (int ask = 0; ask < 600; ++ask) {
            uint32_t pick = random() % 40;
            uint32_t c = pick == 0 ? 0x25AF : pick == 1 ? 0x10000u + 'A' : pick == 2 ? 0xFFFF : random() % 260;
            ASSERT_EQ(font.FindGlyph(c), SearchedGlyph(font, c)) << "table " << table << " character " << c;
        }
    }
    // A cleared font finds nothing, whatever it answered before.
    font.Clear();
    for (uint32_t c = 0; c < 200; ++c) EXPECT_EQ(font.FindGlyph(c), nullptr);
}

// Lines of a font of the data file give the same draws whether a run of glyphs goes into the batch
// at once or glyph by glyph: lines of up to 300 characters (some the font lacks) at random scales,
// between sprites of another picture, over many batches filled to their end.
TEST(FontGlyphs, RunsOfGlyphQuadsDrawAsGlyphByGlyph) {
    // Each way on a device and batcher of its own from the start, so that buffers and offsets match.
    auto draws = [&](bool oneByOne) {
        DrawingDisplay display(256, 256);
        LoadedAssets assets({SpriteWithPictures("spr", 4, 4, {Solid(4, 4, 0xff00ff00u)})}, {PictureFont(true)});
        CFontTZ* font = Font_Get(0);
        CSprite* sprite = Sprite_Get(0);
        std::vector<std::string> out;
        if (!font || !sprite) return out;
        Font_GlyphQuadsOneByOne = oneByOne;
        std::mt19937 random(8128);
        display.Clear();
        const uint32_t pick[] = {'A', 'B', 'C', 0x25AF, 'A', 'B', ' '};
        for (int line = 0; line < 1500; ++line) {
            for (int n = (int)(random() % 3); n > 0; --n) sprite->Draw(0, (float)(random() % 200), 8, 1, 1, 0, 0xFFFFFF, 1);
            // A triangle of plain colour now and then ends the batch of textured quads.
            if (random() % 50 == 0) {
                auto* v = (VertexColour*)GR_Batch_Reserve(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_COLOUR, 3);
                for (int k = 0; k < 3; ++k) v[k] = VertexColour{(float)k, (float)line, 0, 0xFF0000FFu};
            }
            std::vector<uint32_t> text((size_t)(random() % 301));
            for (uint32_t& c : text) c = pick[random() % 7];
            text.push_back(0);
            float x = (float)(random() % 100), y = (float)(random() % 100);
            if (random() % 2) font->Draw(x, y, text.data(), 0xFFFFFF, 1);
            else font->DrawTransformed(x, y, text.data(), 0.5f + (float)(random() % 8) / 4, 2, 0, 0x80FF40, 0.5f);
        }
        for (const RecordedDraw& d : display.Draws()) {
            std::string bytes((const char*)display.device->DrawVertices(d), d.vertexBytesLength);
            out.push_back(std::to_string(d.topology) + " " + std::to_string(d.texture) + " " +
                          std::to_string(d.buffer) + " " + std::to_string(d.byteOffset) + " " +
                          std::to_string(d.vertexCount) + " " + bytes);
        }
        Font_GlyphQuadsOneByOne = false;
        return out;
    };
    std::vector<std::string> runs = draws(false), single = draws(true);
    ASSERT_GT(runs.size(), 50u) << "lines start batches and fill them";
    ASSERT_EQ(runs.size(), single.size());
    for (size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i], single[i]) << "draw " << i;
}

// A text drawn at many places at once (an outline ring's copies) gives the device what drawing it
// at each place in turn gives, draw for draw and byte for byte, in the transformed form with its
// colours and in the plain form in the draw colour: in a font of the data file (a glyph trimmed at
// the page's edge among them), in fonts rasterised at run time on a large page and on a page too
// small for a line (cells go to other glyphs within one copy), in a sprite font and in the default
// font; over broken lines, every alignment, turned and scaled, in gradients, at places that cross
// powers of two (where adding an offset rounds), between sprites of another picture, across frames
// and batches filled to their end, and while the batcher records.
TEST(FontGlyphs, ATextDrawnAtManyPlacesAtOnceDrawsAsAtEachPlaceInTurn) {
    TempSaveArea area;
    std::ifstream in(kDejaVu, std::ios::binary);
    std::vector<char> face((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(face.empty()) << kDejaVu;
    ASSERT_TRUE(LoadSave_WriteFile("sans.ttf", face.data(), (int64_t)face.size()));
    datafile::FontDesc picture = PictureFont(true);
    picture.glyphs.insert(picture.glyphs.begin(), {' ', 0, 0, 2, 6, 3, -1});   // at the page's corner: trimmed
    struct Drawn {
        std::vector<std::string> draws;
        std::vector<uint32_t> pages;
        int64_t rasterised = 0;
    };
    auto drawn = [&](bool atOnce) {
        Drawn out;
        DrawingDisplay display(256, 256);
        LoadedAssets assets({SpriteWithPictures("spr", 4, 4, {Solid(4, 4, 0xff00ff00u)}),
                             SpriteWithPictures("spr_glyphs", 6, 8, {Solid(6, 8, 0xffffffffu), Solid(6, 8, 0xff0000ffu)})},
                            {picture});
        Font_DefaultTextureSize = 1024;
        const int large = Font_Add("sans.ttf", 18, true, false, 32, 127);
        Font_DefaultTextureSize = 64;
        const int cramped = Font_Add("sans.ttf", 24, false, false, 32, 127);
        Font_DefaultTextureSize = 1024;
        const int sprites = Font_AddSpriteExt(1, "AB", true, 1);
        const int fonts[] = {0, large, cramped, sprites, -1};
        CSprite* sprite = Sprite_Get(0);
        if (!sprite || !Font_Get(large) || !Font_Get(cramped)) return out;
        const int64_t rasterisedBefore = Font_RasterisedGlyphCount();
        std::mt19937 random(2718);
        auto pick = [&](int n) { return (int)(random() % (uint32_t)n); };
        const char* const pieces[] = {"A", "B", " ", "0", "12", ":", "-", "time", "\n", "W", "iq", "\xd0\xb6", "AB\nBA"};
        const float scales[] = {1, 1, 0.5f, 2, 1.25f};
        const float angles[] = {0, 0, 0, 30, -90, 0.00001f, 200};
        std::vector<float> places;
        for (int round = 0; round < 240; ++round) {
            Text_SetFont(fonts[pick(5)]);
            Text_SetHAlign(pick(3));
            Text_SetVAlign(pick(3));
            std::string text;
            for (int n = pick(12); n > 0; --n) text += pieces[pick(13)];
            const float xscale = scales[pick(5)], yscale = scales[pick(5)], angle = angles[pick(7)];
            const uint32_t top = random() & 0xFFFFFF, bottom = pick(2) ? top : random() & 0xFFFFFF;
            const float alpha = pick(2) ? 1.0f : (float)pick(256) / 255.0f;
            // Rings about places just below and above powers of two, and a few about zero.
            const float centre = pick(4) == 0 ? 0.0f : (float)(1 << (4 + pick(7))) + (float)pick(5) - 2.5f;
            const int count = pick(8) == 0 ? pick(3) : 20 + pick(100);
            places.clear();
            for (int k = 0; k < count; ++k) {
                const double a = 2 * M_PI * k / count, d = 1 + pick(6);
                places.push_back(k == 0 && centre == 0 ? -0.0f : (float)(centre + d * std::cos(a)));
                places.push_back((float)(centre / 2 - d * std::sin(a)));
            }
            for (int n = pick(3); n > 0; --n) sprite->Draw(0, (float)pick(200), 8, 1, 1, 0, 0xFFFFFF, 1);
            struct Kept {
                BatchRecording* r = GR_Batch_NewRecording();
                ~Kept() { GR_Batch_FreeRecording(r); }
            } kept;
            const bool recording = pick(6) == 0 && GR_Batch_BeginRecording(kept.r);
            // Every third ring in the plain form, in the draw colour and alpha.
            const bool plain = pick(3) == 0;
            Draw_SetColour(top);
            Draw_SetAlpha(alpha);
            if (atOnce && plain) {
                Text_DrawAt(places.data(), count, text.c_str(), -1, -1);
            } else if (atOnce) {
                Text_DrawTransformedColourAt(places.data(), count, text.c_str(), -1, -1, xscale, yscale, angle, top, top,
                                             bottom, bottom, alpha);
            } else {
                for (int k = 0; k < count; ++k) {
                    if (plain)
                        Text_Draw(places[2 * k], places[2 * k + 1], text.c_str(), -1, -1);
                    else
                        Text_DrawTransformedColour(places[2 * k], places[2 * k + 1], text.c_str(), -1, -1, xscale,
                                                   yscale, angle, top, top, bottom, bottom, alpha);
                }
            }
            if (recording && GR_Batch_EndRecording()) GR_Batch_Replay(kept.r);
            if (pick(4) == 0) Font_AdvanceFrame();
        }
        for (const RecordedDraw& d : display.Draws()) {
            std::string bytes((const char*)display.device->DrawVertices(d), d.vertexBytesLength);
            out.draws.push_back(std::to_string(d.topology) + " " + std::to_string(d.texture) + " " +
                                std::to_string(d.buffer) + " " + std::to_string(d.byteOffset) + " " +
                                std::to_string(d.vertexCount) + " " + bytes);
        }
        for (int font : {large, cramped}) {
            DeviceTexture* page = GR_Texture_GetHandle(Font_Get(font)->ownTexture);
            if (page && page->pixels) out.pages.insert(out.pages.end(), page->pixels, page->pixels + page->width * page->height);
        }
        out.rasterised = Font_RasterisedGlyphCount() - rasterisedBefore;
        Font_Init();
        // The default font too is made anew by the next way, on its display.
        Text_Shutdown();
        return out;
    };
    const Drawn atOnce = drawn(true), inTurn = drawn(false);
    ASSERT_GT(inTurn.draws.size(), 100u) << "rings start batches and fill them";
    ASSERT_EQ(atOnce.draws.size(), inTurn.draws.size());
    for (size_t i = 0; i < inTurn.draws.size(); ++i) ASSERT_EQ(atOnce.draws[i], inTurn.draws[i]) << "draw " << i;
    EXPECT_GT(inTurn.rasterised, 200) << "the cramped page gave its cells to other glyphs within lines";
    EXPECT_EQ(atOnce.rasterised, inTurn.rasterised);
    EXPECT_FALSE(inTurn.pages.empty());
    EXPECT_TRUE(atOnce.pages == inTurn.pages) << "the glyph pages end alike";
}

TEST(FontTable, SpriteFontsAndTheTable) {
    DrawingDisplay display;
    // Four frames of 8 x 10 whose visible columns widen from frame to frame.
    std::vector<std::vector<uint32_t>> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(Picture(8, 10, [i](int x, int) { return x <= 2 + i ? 0xffffffffu : 0u; }));
    LoadedAssets assets{{SpriteWithPictures("spr_glyphs", 8, 10, frames)}};
    int font = Font_AddSpriteExt(0, "ABC", true, 1);
    CFontTZ* f = Font_Get(font);
    ASSERT_EQ(f->glyphCount, 4);   // A, B, C and an appended space
    EXPECT_EQ(f->glyphs[0].character, ' ');
    EXPECT_EQ(f->GetGlyphShift('A'), 1 + 3);   // separation + the visible width of frame 0
    EXPECT_EQ(f->GetGlyphShift('C'), 1 + 5);
    EXPECT_EQ(f->GetGlyphShift(' '), 1 + 5);   // the widest shift
    EXPECT_EQ(f->GetFirst(), ' ');
    EXPECT_EQ(f->GetLast(), ' ' + 4);
    EXPECT_EQ(f->lineHeight, 10);

    int fromFirst = Font_AddSprite(0, 'a', false, 0);
    EXPECT_EQ(Font_Get(fromFirst)->glyphCount, 5);   // a b c d and a space
    EXPECT_EQ(Font_Get(fromFirst)->GetGlyphShift('d'), 8);

    // Names: exact and case-sensitive; deleted slots stay empty and are never reused.
    EXPECT_EQ(Font_Find("__newfont0"), font);
    EXPECT_EQ(Font_Find("__NEWFONT0"), -1);
    EXPECT_TRUE(Font_Delete(font));
    EXPECT_FALSE(Font_Delete(font));
    EXPECT_EQ(Font_Find("__newfont0"), -1);
    EXPECT_STREQ(Font_GetName(font), "<undefined>");
    EXPECT_EQ(Font_AddSpriteExt(0, "x", false, 0), 2);
    EXPECT_EQ(Font_AddSpriteExt(99, "x", false, 0), 3);   // a missing sprite gives an empty font
    EXPECT_EQ(Font_Get(3)->glyphCount, 0);
    Errors errors;
    CallAs(nullptr, "font_get_texture", {77}, &errors);
    EXPECT_TRUE(errors.Reported("trying to get texture from non-existing font")) << errors.reported;
}

// A proportional sprite font's glyphs, drawn scaled and turned with one colour or in gradients,
// each start where the glyphs before it end: their shifts (a separation of 1 beside 3 and 4
// visible columns), scaled by the x scale, along the turned line from the text's place.
TEST(FontTable, SpriteFontGlyphsDrawnTransformedFollowEachOther) {
    DrawingDisplay display(256, 256);
    std::vector<std::vector<uint32_t>> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(Picture(8, 10, [i](int x, int) { return x <= 2 + i ? 0xffffffffu : 0u; }));
    LoadedAssets assets{{SpriteWithPictures("spr_glyphs", 8, 10, frames)}};
    struct TextState {
        ~TextState() { Text_Shutdown(); }
    } state;
    Text_SetFont(Font_AddSpriteExt(0, "ABC", true, 1));
    Text_SetHAlign(0);
    Text_SetVAlign(0);
    const float X = 100, Y = 120, xscale = 2;
    const float pens[3] = {0, 4 * xscale, (4 + 5) * xscale};
    for (bool gradient : {false, true})
        for (float angle : {0.0f, 90.0f, 30.0f}) {
            SCOPED_TRACE(std::string(gradient ? "in gradients" : "one colour") + " at " + std::to_string(angle));
            display.Clear();
            if (gradient) Text_DrawTransformedColour(X, Y, "ABC", -1, -1, xscale, 1, angle, 0xFF, 0xFF00, 0xFF00, 0xFF, 1);
            else Text_DrawTransformed(X, Y, "ABC", -1, -1, xscale, 1, angle);
            std::vector<DrawnQuad> quads = TexturedQuads(display);
            ASSERT_EQ(quads.size(), 3u);
            const double a = angle * M_PI / 180;
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(quads[(size_t)k].x, X + pens[k] * std::cos(a), 1e-3) << "glyph " << k;
                EXPECT_NEAR(quads[(size_t)k].y, Y - pens[k] * std::sin(a), 1e-3) << "glyph " << k;
            }
        }
}

struct FreeTypeFonts : testing::Test {
    DrawingDisplay display;
    TempSaveArea area;
    void SetUp() override {
        std::ifstream in(kDejaVu, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << kDejaVu;
        ASSERT_TRUE(LoadSave_WriteFile("sans.ttf", bytes.data(), (int64_t)bytes.size()));
        ASSERT_TRUE(LoadSave_WriteFile("broken.ttf", "not a font at all", 17));
        Font_Init();
    }
    void TearDown() override {
        Font_Init();
        Font_DefaultTextureSize = 1024;
    }
};

TEST_F(FreeTypeFonts, AddedFontsAndTheirFailures) {
    std::string output = DebugOutputOf([] { Font_Add("sans.ttf", 12, true, false, -5, 1000); });
    CFontTZ* font = Font_Get(0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFirst(), 0);
    EXPECT_EQ(font->GetLast(), 255);
    EXPECT_TRUE(font->GetBold());
    EXPECT_GT(font->glyphCount, 1000);
    EXPECT_GT(font->lineHeight, 0);
    EXPECT_NE(output.find("Font character (0021) glyph="), std::string::npos) << output;
    EXPECT_EQ(CallAs(nullptr, "font_get_uvs", {0, 0}).Reals(), (std::vector<double>{0, 0, 1, 1}));

    struct Case {
        const char* file;
        float size;
        const char* message;
    };
    const Case cases[] = {
        {"missing.ttf", 12, "FreeType :: unable to find font file missing.ttf\n"},
        {"broken.ttf", 12, ":: Unable to open font file broken.ttf\n"},
        {"sans.ttf", 0, ":: Unable to set font pixel size\n"},
        {"sans.ttf", NAN, ":: Unable to set font pixel size\n"},
        {"sans.ttf", 1e9f, ":: Unable to set font pixel size\n"},
    };
    for (const Case& c : cases) {
        int index = -1;
        std::string text = DebugOutputOf([&] { index = Font_Add(c.file, c.size, false, false, 32, 127); });
        EXPECT_NE(text.find(c.message), std::string::npos) << c.file << ": " << text;
        ASSERT_NE(Font_Get(index), nullptr) << c.file;
        EXPECT_EQ(Font_Get(index)->glyphCount, 0) << c.file;   // usable but empty
        const uint32_t abc[] = {'a', 'b', 'c', 0};
        EXPECT_EQ(Font_Get(index)->GetTextWidth(abc), 0) << c.file;
    }
}

// The faces of one file share its bytes: a face outlives the deletion of its sibling, and a file
// written over between two adds is read again. A page gets its pixels when it is first drawn.
TEST_F(FreeTypeFonts, FacesOfOneFileShareItsBytesWhileTheFileStaysTheSame) {
    int small = Font_Add("sans.ttf", 12, false, false, 32, 127);
    int large = Font_Add("sans.ttf", 20, false, false, 32, 127);
    ASSERT_GT(Font_Get(small)->glyphCount, 100);
    ASSERT_GT(Font_Get(large)->glyphCount, 100);
    DeviceTexture* page = GR_Texture_GetHandle(Font_Get(large)->ownTexture);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pixels, nullptr) << "an undrawn page holds no pixels";
    const uint32_t w[] = {'W', 0};
    const int smallWidth = Font_Get(small)->GetTextWidth(w);
    ASSERT_TRUE(Font_Delete(small));
    CFontTZ* font = Font_Get(large);
    EXPECT_GT(font->GetTextWidth(w), smallWidth) << "the larger face still reads the file";
    display.Clear();
    font->Draw(0, 0, w, 0xFFFFFF, 1);
    ASSERT_NE(page->pixels, nullptr);
    const FontGlyph* g = font->FindGlyph('W');
    int covered = 0;
    for (int y = g->y; y < g->y + g->height; ++y)
        for (int x = g->x; x < g->x + g->width; ++x) covered += (page->pixels[(size_t)y * page->width + x] >> 24) != 0;
    EXPECT_GT(covered, g->width * g->height / 4) << "the glyph's image reached the page";

    ASSERT_TRUE(LoadSave_WriteFile("sans.ttf", "not a font at all", 17));
    std::string text = DebugOutputOf([] { Font_Add("sans.ttf", 20, false, false, 32, 127); });
    EXPECT_NE(text.find(":: Unable to open font file sans.ttf"), std::string::npos) << text;
    EXPECT_EQ(font->GetTextWidth(w), font->FindGlyph('W')->shift) << "the face kept the bytes it was made from";
}

// Every face lists its file's characters under 0x10000 in code order, the made-up space among
// them, whichever face of the file read the character map; a file written over is read anew.
TEST_F(FreeTypeFonts, EachFaceListsItsOwnFilesCharacters) {
    auto charactersOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<uint16_t> out;
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        if (FT_Init_FreeType(&library) != 0) return out;
        if (FT_New_Memory_Face(library, (const FT_Byte*)bytes.data(), (FT_Long)bytes.size(), 0, &face) == 0 &&
            FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
            FT_UInt index;
            for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
                if (c < 0x10000) out.push_back((uint16_t)c);
            out.push_back(32);
            std::stable_sort(out.begin(), out.end());
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
        return out;
    };
    auto listed = [](int font) {
        const CFontTZ* f = Font_Get(font);
        std::vector<uint16_t> out;
        for (int i = 0; f && i < f->glyphCount; ++i) out.push_back(f->glyphs[i].character);
        return out;
    };
    const std::vector<uint16_t> sans = charactersOf(kDejaVu), cjk = charactersOf(kMicroHei);
    ASSERT_GT(sans.size(), 1000u);
    ASSERT_GT(cjk.size(), 20000u);
    const int small = Font_Add("sans.ttf", 12, false, false, 32, 127);
    const int large = Font_Add("sans.ttf", 20, false, false, 32, 127);
    EXPECT_EQ(listed(small), sans);
    EXPECT_EQ(listed(large), sans);

    std::ifstream in(kMicroHei, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(LoadSave_WriteFile("sans.ttf", bytes.data(), (int64_t)bytes.size()));
    const int other = Font_Add("sans.ttf", 20, false, false, 32, 127);
    EXPECT_EQ(listed(other), cjk);
    EXPECT_EQ(listed(large), sans) << "a face made before keeps its own table";
}

// The glyph record of a character as it stands, without the lookup that would give it a cell.
const FontGlyph* Peek(const CFontTZ* font, uint32_t c) {
    for (int i = 0; i < font->glyphCount; ++i)
        if (font->glyphs[i].character == c) return &font->glyphs[i];
    return nullptr;
}

// A small page holds a handful of cells: the least recently assigned one is reused, and only a cell
// whose glyph was drawn in the same frame costs a batch flush first.
TEST_F(FreeTypeFonts, GlyphPageCellsAreReusedLeastRecentFirst) {
    Font_DefaultTextureSize = 64;
    int index = Font_Add("sans.ttf", 12, false, false, 32, 127);
    CFontTZ* font = Font_Get(index);
    ASSERT_GT(font->glyphCount, 100);
    display.Clear();
    auto drawOne = [&](uint32_t c) {
        const uint32_t text[] = {c, 0};
        font->Draw(0, 0, text, 0xFFFFFF, 1);
    };
    drawOne('A');
    ASSERT_NE(Peek(font, 'A')->x, -1);
    // Draw new letters in the same frame until A loses its cell: that draw flushed first.
    uint32_t c = 'B';
    size_t draws = 0;
    for (; c < 'z'; ++c) {
        draws = display.device->draws.size();
        drawOne(c);
        if (Peek(font, 'A')->x == -1) break;
    }
    ASSERT_LT(c, (uint32_t)'z') << "A never lost its cell";
    EXPECT_EQ(display.device->draws.size(), draws + 1) << "no flush before A's cell was overwritten";

    // In a later frame the next eviction needs no flush.
    Font_AdvanceFrame();
    GR_Batch_Flush();
    uint32_t victim = 'B';
    uint32_t next = c + 1;
    draws = display.device->draws.size();
    for (; next < 'z' && Peek(font, victim)->x != -1; ++next) drawOne(next);
    EXPECT_EQ(Peek(font, victim)->x, -1);
    EXPECT_EQ(display.device->draws.size(), draws) << "a cell from an earlier frame was reused with a flush";
}
// A caption of a large font, drawn as the outlined texts draw it (the ring of copies, then the
// fill): its glyphs all fit the page, so the first frame rasterises each once and later frames none.
// Cells as wide as the face's widest advance left room for fewer glyphs than the caption has, and
// each copy of the ring then rasterised the whole caption again.
TEST_F(FreeTypeFonts, ALargeCaptionFitsItsPageAndIsRasterisedOnce) {
    CFontTZ* font = Font_Get(Font_Add("sans.ttf", 145, true, false, 32, 127));
    ASSERT_NE(font, nullptr);
    ASSERT_GT(font->lineHeight, 200);
    DeviceTexture* page = GR_Texture_GetHandle(font->ownTexture);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->width, 1024);
    auto text = [](const char* s) {
        std::vector<uint32_t> t(s, s + strlen(s));
        t.push_back(0);
        return t;
    };
    const std::vector<uint32_t> lines[] = {text("NEXT LEVEL"), text("UNLOCKED!!")};
    auto frame = [&] {
        const int64_t before = Font_RasterisedGlyphCount();
        for (int copy = 0; copy < 9; ++copy)
            for (size_t l = 0; l < 2; ++l) font->Draw(copy % 3, 230 * l + copy / 3, lines[l].data(), 0, 1);
        Font_AdvanceFrame();
        return Font_RasterisedGlyphCount() - before;
    };
    display.Clear();
    // N E X T L V U O C K D ! and the face's own space (the made-up one has no image), each once.
    EXPECT_LE(frame(), 13);
    EXPECT_EQ(frame(), 0);
    for (const char* c = "NEXTLVUOCKD!"; *c; ++c) EXPECT_NE(Peek(font, (uint32_t)*c)->x, -1) << *c;
}

// Glyphs of all widths over many frames on a small page, with cells going to new glyphs all along:
// no glyph's drawn box (its image and the pixel round it) reaches another's or past the page, and
// each glyph in the page shows the image it was drawn with, as a page of its own shows it.
TEST_F(FreeTypeFonts, PackedGlyphsKeepToTheirOwnPlaces) {
    const int size = 24;
    Font_DefaultTextureSize = 128;
    CFontTZ* font = Font_Get(Font_Add("sans.ttf", size, false, false, 32, 127));
    Font_DefaultTextureSize = 1024;
    CFontTZ* alone = Font_Get(Font_Add("sans.ttf", size, false, false, 32, 127));
    ASSERT_NE(font, nullptr);
    ASSERT_NE(alone, nullptr);
    DeviceTexture* page = GR_Texture_GetHandle(font->ownTexture);
    DeviceTexture* reference = GR_Texture_GetHandle(alone->ownTexture);
    ASSERT_EQ(page->width, 128);
    display.Clear();
    const std::string characters = "iIl!.,:WMm@%QwABCDEFGHjkpqy0123456789";
    std::mt19937 random(7);
    const int64_t before = Font_RasterisedGlyphCount();
    for (int step = 0; step < 400; ++step) {
        const uint32_t text[] = {(uint32_t)characters[random() % characters.size()], 0};
        font->Draw(0, 0, text, 0xFFFFFF, 1);
        if (step % 5 == 4) Font_AdvanceFrame();
        struct Box {
            uint32_t c;
            int left, right, y;
        };
        std::vector<Box> boxes;
        for (int i = 0; i < font->glyphCount; ++i) {
            const FontGlyph& g = font->glyphs[i];
            if (g.x == -1 || g.character == 32) continue;
            ASSERT_GE(g.x - 1, 0) << (char)g.character;
            ASSERT_LE(g.x + g.width + 1, page->width) << (char)g.character;
            ASSERT_LE(g.y + font->lineHeight, page->height) << (char)g.character;
            for (const Box& b : boxes)
                ASSERT_FALSE(b.y == g.y && b.left < g.x + g.width + 1 && g.x - 1 < b.right)
                    << (char)b.c << " and " << (char)g.character << " share pixels at step " << step;
            boxes.push_back({g.character, g.x - 1, g.x + g.width + 1, g.y});
        }
    }
    EXPECT_GT(Font_RasterisedGlyphCount() - before, (int64_t)characters.size()) << "the page was full and cells went";
    // Pages of a few pixels, which a script may ask for, hold one glyph at a time, cut.
    for (int tiny : {1, 4, 9}) {
        Font_DefaultTextureSize = tiny;
        CFontTZ* small = Font_Get(Font_Add("sans.ttf", size, false, false, 32, 127));
        Font_DefaultTextureSize = 1024;
        ASSERT_NE(small, nullptr);
        const uint32_t text[] = {'W', 'i', '!', 'W', 0};
        small->Draw(0, 0, text, 0xFFFFFF, 1);
        Font_AdvanceFrame();
        small->Draw(0, 0, text, 0xFFFFFF, 1);
        EXPECT_NE(Peek(small, 'W')->x, -1) << tiny;
        EXPECT_EQ(Peek(small, 'i')->x, -1) << tiny;
    }
    GR_Batch_Flush();
    for (char c : characters) {
        const FontGlyph* g = Peek(font, (uint32_t)c);
        if (g->x == -1) continue;
        const FontGlyph* r = alone->FindGlyph((uint32_t)c);
        for (int y = 0; y < font->lineHeight; ++y)
            for (int x = -1; x <= g->width; ++x)
                ASSERT_EQ(page->pixels[(size_t)(g->y + y) * page->width + g->x + x],
                          reference->pixels[(size_t)(r->y + y) * reference->width + r->x + x])
                    << c << " at " << x << ", " << y;
    }
}

// A drawing the batcher kept (the outlined texts keep their rings so) is given again only while the
// page it samples shows what it showed: once the cell of its glyph went to another glyph, the kept
// UVs would show that glyph, and the replay is refused. Drawn anew, the text samples its own glyph
// in its new cell.
TEST_F(FreeTypeFonts, AKeptDrawingIsRefusedOnceItsGlyphsCellHoldsAnother) {
    Font_DefaultTextureSize = 64;
    CFontTZ* font = Font_Get(Font_Add("sans.ttf", 12, false, false, 32, 127));
    Font_DefaultTextureSize = 1024;
    CFontTZ* alone = Font_Get(Font_Add("sans.ttf", 12, false, false, 32, 127));
    ASSERT_NE(font, nullptr);
    ASSERT_NE(alone, nullptr);
    DeviceTexture* page = GR_Texture_GetHandle(font->ownTexture);
    ASSERT_NE(page, nullptr);
    auto bytes = [](const std::vector<VertexTextured>& v) { return std::string((const char*)v.data(), v.size() * sizeof v[0]); };
    const uint32_t a[] = {'A', 0};
    display.Clear();
    font->Draw(10, 10, a, 0xFFFFFF, 1);
    const std::string fresh = bytes(display.Vertices<VertexTextured>());
    ASSERT_FALSE(fresh.empty());

    struct Kept {
        BatchRecording* r = GR_Batch_NewRecording();
        ~Kept() { GR_Batch_FreeRecording(r); }
    } kept;
    display.Clear();
    ASSERT_TRUE(GR_Batch_BeginRecording(kept.r));
    font->Draw(10, 10, a, 0xFFFFFF, 1);
    ASSERT_TRUE(GR_Batch_EndRecording());
    display.Clear();
    ASSERT_TRUE(GR_Batch_Replay(kept.r));
    EXPECT_EQ(bytes(display.Vertices<VertexTextured>()), fresh) << "given again while the page stays";

    // Letters of later frames until another glyph stands where A stood.
    const FontGlyph was = *Peek(font, 'A');
    auto placeTaken = [&] {
        for (int i = 0; i < font->glyphCount; ++i)
            if (font->glyphs[i].character != 'A' && font->glyphs[i].x == was.x && font->glyphs[i].y == was.y) return true;
        return false;
    };
    uint32_t c = 'B';
    for (; c < 'z' && !(Peek(font, 'A')->x == -1 && placeTaken()); ++c) {
        Font_AdvanceFrame();
        const uint32_t one[] = {c, 0};
        font->Draw(0, 0, one, 0xFFFFFF, 1);
    }
    ASSERT_LT(c, (uint32_t)'z') << "A's cell never went to another glyph";
    display.Clear();
    EXPECT_FALSE(GR_Batch_Replay(kept.r));
    EXPECT_TRUE(display.Draws().empty()) << "a refused replay draws nothing";

    font->Draw(10, 10, a, 0xFFFFFF, 1);
    const std::vector<VertexTextured> anew = display.Vertices<VertexTextured>();
    ASSERT_EQ(anew.size() * sizeof anew[0], fresh.size());
    const FontGlyph* g = Peek(font, 'A');
    ASSERT_NE(g->x, -1);
    float u = 1, v = 1;
    for (const VertexTextured& p : anew) {
        u = std::min(u, p.u);
        v = std::min(v, p.v);
    }
    EXPECT_FLOAT_EQ(u * (float)page->width, (float)(g->x - 1));
    EXPECT_FLOAT_EQ(v * (float)page->height, (float)(g->y - 1));
    const FontGlyph* r = alone->FindGlyph('A');
    DeviceTexture* reference = GR_Texture_GetHandle(alone->ownTexture);
    for (int y = 0; y < font->lineHeight; ++y)
        for (int x = -1; x <= g->width; ++x)
            ASSERT_EQ(page->pixels[(size_t)(g->y + y) * page->width + g->x + x],
                      reference->pixels[(size_t)(r->y + y) * reference->width + r->x + x])
                << "A's image at " << x << ", " << y;
}

// The page handed out to a script (font_get_texture) is blank wherever no glyph is, and keeps the
// glyphs drawn or measured before.
TEST_F(FreeTypeFonts, HandingThePageOutKeepsTheGlyphsOnIt) {
    const int index = Font_Add("sans.ttf", 20, false, false, 32, 127);
    CFontTZ* font = Font_Get(index);
    ASSERT_NE(font, nullptr);
    DeviceTexture* page = GR_Texture_GetHandle(font->ownTexture);
    const uint32_t text[] = {'W', 'g', 0};
    display.Clear();
    font->Draw(0, 0, text, 0xFFFFFF, 1);
    GR_Batch_Flush();
    std::vector<std::vector<uint32_t>> before;
    for (uint32_t c : {'W', 'g'}) {
        const FontGlyph* g = Peek(font, c);
        ASSERT_NE(g->x, -1);
        std::vector<uint32_t> box;
        for (int y = 0; y < font->lineHeight; ++y)
            for (int x = -1; x <= g->width; ++x) box.push_back(page->pixels[(size_t)(g->y + y) * page->width + g->x + x]);
        before.push_back(box);
    }
    CallAs(nullptr, "font_get_texture", {index});
    size_t k = 0;
    for (uint32_t c : {'W', 'g'}) {
        const FontGlyph* g = Peek(font, c);
        std::vector<uint32_t> box;
        for (int y = 0; y < font->lineHeight; ++y)
            for (int x = -1; x <= g->width; ++x) box.push_back(page->pixels[(size_t)(g->y + y) * page->width + g->x + x]);
        EXPECT_EQ(box, before[k++]) << (char)c << " kept its image";
    }
    EXPECT_EQ(page->pixels[(size_t)(page->height - 1) * page->width + page->width - 1], 0x00FFFFFFu) << "blank elsewhere";
}

// A face of tens of thousands of glyphs: a glyph's metrics are read from the face when first looked
// up, and a width measured before drawing is the width after, and FreeType's own for that glyph.
TEST_F(FreeTypeFonts, LargeFaceMetricsAreReadOnFirstLookup) {
    std::ifstream in(kMicroHei, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << kMicroHei;
    ASSERT_TRUE(LoadSave_WriteFile("cjk.ttc", bytes.data(), (int64_t)bytes.size()));
    constexpr float kSize = 15;
    CFontTZ* font = Font_Get(Font_Add("cjk.ttc", kSize, false, false, 32, 127));
    ASSERT_NE(font, nullptr);
    ASSERT_GT(font->glyphCount, 20000);
    const uint32_t characters[] = {'A', 0xE9, 0x416, 0x3042, 0x4E2D, 0x6587, 0x8A9E, 0x9F8D, 0xAC00, 0xD55C};

    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library, (const FT_Byte*)bytes.data(), (FT_Long)bytes.size(), 0, &face), 0);
    ASSERT_EQ(FT_Set_Char_Size(face, 0, (FT_F26Dot6)(kSize * 64), 96, 96), 0);
    ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
    auto pixels = [](long v) { return (int)((v + 63) >> 6); };

    std::vector<FontGlyph> before;
    for (uint32_t c : characters) {
        ASSERT_NE(FT_Get_Char_Index(face, c), 0u) << std::hex << c;
        EXPECT_EQ(Peek(font, c)->shift, 0) << "read before anything asked: " << std::hex << c;
        const uint32_t one[] = {c, 0};
        const int width = font->GetTextWidth(one);
        const FontGlyph* g = font->FindGlyph(c);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->character, c);
        EXPECT_EQ(width, g->shift);
        ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT), 0);
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        EXPECT_EQ(g->shift, pixels(m.horiAdvance)) << std::hex << c;
        EXPECT_EQ(g->width, pixels(m.width)) << std::hex << c;
        EXPECT_EQ(g->offset, pixels(m.horiBearingX)) << std::hex << c;
        EXPECT_EQ(g->height, pixels(m.height + face->size->metrics.ascender - m.horiBearingY)) << std::hex << c;
        before.push_back(*g);
    }
    std::vector<uint32_t> text(std::begin(characters), std::end(characters));
    text.push_back(0);
    font->Draw(0, 0, text.data(), 0xFFFFFF, 1);
    for (size_t i = 0; i < before.size(); ++i) {
        const FontGlyph* g = font->FindGlyph(characters[i]);
        EXPECT_EQ(g->width, before[i].width);
        EXPECT_EQ(g->height, before[i].height);
        EXPECT_EQ(g->shift, before[i].shift);
        EXPECT_EQ(g->offset, before[i].offset);
        EXPECT_NE(g->x, -1);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
}  // namespace
