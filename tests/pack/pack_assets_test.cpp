// Sprites and fonts as pack makes them, read back by the running game: placeholder frames, polygon
// masks, fonts of many ranges or of listed characters from package fonts, and the probe's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "assets/font.h"
#include "assets/sprite.h"
#include "graphics/image_codecs.h"
#include "pack_code_names.h"
#include "pack_fonts.h"
#include "pack_included.h"
#include "pack_placeholder.h"
#include "pack_probe.h"
#include "pack_reader.h"
#include "pack_sprites.h"
#include "pack_test_support.h"

namespace {
// A game of the given sprites and fonts and one empty room, started in the harness.
bool StartWith(GameHarness& harness, const std::vector<datafile::SpriteDesc>& sprites,
               const std::vector<datafile::FontDesc>& fonts) {
    datafile::GameDesc game;
    game.sprites = sprites;
    game.fonts = fonts;
    datafile::ObjectDesc o;
    o.name = "obj_a";
    game.objects = {o};
    datafile::RoomDesc room;
    room.name = "rm_a";
    game.rooms = {room};
    return harness.Start(game);
}
}  // namespace

TEST(PackPlaceholders, FramesDifferAndShowOutlineAndLabel) {
    DataDir dir;
    WriteText(dir.File("sprites.json"), R"([{"name": "spr_three", "width": 120, "height": 64, "frames": 3}])");
    std::vector<datafile::SpriteDesc> sprites;
    std::map<std::string, int> names;
    std::string error;
    ASSERT_TRUE(Pack_ReadSprites(dir.path, &sprites, &names, &error)) << error;
    const datafile::SpriteDesc& s = sprites[0];
    ASSERT_EQ(s.pictures.size(), 3u);
    EXPECT_NE(s.pictures[0], s.pictures[1]);
    EXPECT_NE(s.pictures[1], s.pictures[2]);
    EXPECT_NE(s.pictures[0], s.pictures[2]);
    const uint32_t fill = Pack_PlaceholderColour("spr_three");
    const std::vector<uint32_t>& p = s.pictures[0];
    auto at = [&](int x, int y) { return p[(size_t)y * 120 + (size_t)x]; };
    const uint32_t outline = at(0, 0);
    EXPECT_NE(outline, fill);
    EXPECT_EQ(outline >> 24, 0xffu);
    // Darker than the fill in every channel.
    for (int shift : {0, 8, 16}) EXPECT_LT(outline >> shift & 0xff, fill >> shift & 0xff);
    EXPECT_EQ(at(119, 63), outline);
    EXPECT_EQ(at(60, 4), fill);
    // The label: outline-coloured pixels in the middle band, away from the frame number's corner.
    int label = 0;
    for (int y = 20; y < 44; ++y)
        for (int x = 30; x < 90; ++x) label += at(x, y) == outline;
    EXPECT_GT(label, 20);
    // Too small for a label: the flat shape and its outline only.
    WriteText(dir.File("sprites.json"), R"([{"name": "spr_dot", "width": 6, "height": 6, "mask": "ellipse"}])");
    sprites.clear();
    names.clear();
    ASSERT_TRUE(Pack_ReadSprites(dir.path, &sprites, &names, &error)) << error;
    EXPECT_EQ(sprites[0].pictures[0][0], 0u);   // outside the ellipse
}

// A frame that stands for something (a pad button's glyph) shows its label as large as the frame
// holds it, on one line or two, arrows too, in place of the sprite's name and the frame number; a
// label list of the wrong length, or of other than texts, is refused.
TEST(PackPlaceholders, FrameLabelsAreShownLargeInPlaceOfTheName) {
    DataDir dir;
    WriteText(dir.File("sprites.json"),
              R"([{"name": "spr_pad", "width": 64, "height": 64, "frames": 5,
                    "frameLabels": ["A", "D-PAD\nUP", "", "D\u2191", "D?"]}])");
    std::vector<datafile::SpriteDesc> sprites;
    std::map<std::string, int> names;
    std::string error;
    ASSERT_TRUE(Pack_ReadSprites(dir.path, &sprites, &names, &error)) << error;
    const datafile::SpriteDesc& s = sprites[0];
    ASSERT_EQ(s.pictures.size(), 5u);
    const uint32_t fill = Pack_PlaceholderColour("spr_pad");
    // The box round the label's pixels (the outline's colour inside the 2-pixel rim).
    struct Box { int left = 64, top = 64, right = -1, bottom = -1; };
    auto inked = [&](int frame) {
        const std::vector<uint32_t>& p = s.pictures[(size_t)frame];
        const uint32_t outline = p[0];
        Box b;
        for (int y = 2; y < 62; ++y)
            for (int x = 2; x < 62; ++x)
                if (p[(size_t)y * 64 + (size_t)x] != fill && p[(size_t)y * 64 + (size_t)x] == outline) {
                    b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                }
        return b;
    };
    const Box a = inked(0), up = inked(1), unlabelled = inked(2);
    // One letter fills most of the frame's height, centred; nothing in the number's corner.
    EXPECT_GE(a.bottom - a.top, 30) << "the letter is large";
    EXPECT_LE(std::abs((a.left + a.right) - 63), 3) << "centred across";
    EXPECT_LE(std::abs((a.top + a.bottom) - 63), 6) << "centred down";
    EXPECT_GT(a.left, 12) << "no frame number in the corner";
    // Two lines: both within the frame, the block spanning most of it.
    EXPECT_GE(up.right - up.left, 40);
    EXPECT_GE(up.bottom - up.top, 24);
    // An empty label leaves the frame as every placeholder is: the name, small, in the middle.
    EXPECT_LT(unlabelled.bottom - unlabelled.top, a.bottom - a.top);
    EXPECT_NE(s.pictures[0], s.pictures[2]);
    // A d-pad direction's arrow, written in UTF-8, is drawn as the arrow, not as a missing "?".
    EXPECT_NE(s.pictures[3], s.pictures[4]);
    EXPECT_GE(inked(3).bottom - inked(3).top, 20);

    for (const char* bad : {R"([{"name": "spr_pad", "width": 64, "height": 64, "frames": 2, "frameLabels": ["A"]}])",
                            R"([{"name": "spr_pad", "width": 64, "height": 64, "frameLabels": [1]}])"}) {
        WriteText(dir.File("sprites.json"), bad);
        sprites.clear();
        names.clear();
        EXPECT_FALSE(Pack_ReadSprites(dir.path, &sprites, &names, &error)) << bad;
        EXPECT_NE(error.find("frameLabels"), std::string::npos) << error;
    }
}

// Each of the four arrows a d-pad direction's glyph shows is drawn as itself: not as the "?" of a
// character the label font lacks, and no two alike.
TEST(PackPlaceholders, EachDpadArrowIsDrawnAsItself) {
    DataDir dir;
    WriteText(dir.File("sprites.json"),
              R"([{"name": "spr_pad", "width": 64, "height": 64, "frames": 5,
                    "frameLabels": ["D?", "D\u2190", "D\u2191", "D\u2192", "D\u2193"]}])");
    std::vector<datafile::SpriteDesc> sprites;
    std::map<std::string, int> names;
    std::string error;
    ASSERT_TRUE(Pack_ReadSprites(dir.path, &sprites, &names, &error)) << error;
    const std::vector<std::vector<uint32_t>>& frames = sprites[0].pictures;
    ASSERT_EQ(frames.size(), 5u);
    const char* const arrows[] = {"", "left (U+2190)", "up (U+2191)", "right (U+2192)", "down (U+2193)"};
    for (size_t a = 1; a < 5; ++a) {
        EXPECT_TRUE(frames[a] != frames[0]) << "the arrow " << arrows[a] << " is drawn as a missing \"?\"";
        for (size_t b = 1; b < a; ++b) EXPECT_TRUE(frames[a] != frames[b]) << arrows[a] << " is drawn as " << arrows[b];
    }
}

// A placeholder a text is drawn over ("plain") shows its shape and outline and no name or number;
// one kept to a box of its frame ("pictureBox") is clear round the box, its name or label within
// the box, its mask and collision box those of the whole frame still. Both are refused for art,
// a box outside the frame, and plain with labels.
TEST(PackPlaceholders, PlainFramesAndPictureBoxes) {
    DataDir dir;
    WriteText(dir.File("sprites.json"), R"([
        {"name": "spr_box", "width": 120, "height": 40, "frames": 2, "plain": true},
        {"name": "spr_icon", "width": 64, "height": 64, "collision": "precise", "pictureBox": [12, 12, 51, 51]},
        {"name": "spr_mark", "width": 64, "height": 64, "pictureBox": [12, 34, 51, 51], "frameLabels": ["KEY"]},
        {"name": "spr_full", "width": 64, "height": 64, "collision": "precise"}])");
    std::vector<datafile::SpriteDesc> sprites;
    std::map<std::string, int> names;
    std::string error;
    ASSERT_TRUE(Pack_ReadSprites(dir.path, &sprites, &names, &error)) << error;
    ASSERT_EQ(sprites.size(), 4u);
    // Plain: inside the two-pixel rim every pixel is the fill.
    const uint32_t boxFill = Pack_PlaceholderColour("spr_box");
    for (const std::vector<uint32_t>& p : sprites[0].pictures)
        for (int y = 2; y < 38; ++y)
            for (int x = 2; x < 118; ++x) ASSERT_EQ(p[(size_t)y * 120 + (size_t)x], boxFill) << x << "," << y;
    EXPECT_EQ(sprites[0].pictures[0], sprites[0].pictures[1]) << "no frame number tells them apart";

    // The picture box: clear outside, the outline on its edge.
    struct Inked { int left = 64, top = 64, right = -1, bottom = -1; };
    auto at = [&](int s, int x, int y) { return sprites[(size_t)s].pictures[0][(size_t)y * 64 + (size_t)x]; };
    int misplaced = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) misplaced += ((at(1, x, y) >> 24) != 0) != (x >= 12 && x <= 51 && y >= 12 && y <= 51);
    EXPECT_EQ(misplaced, 0) << "pixels drawn outside the box or left clear inside it";
    const uint32_t iconFill = Pack_PlaceholderColour("spr_icon");
    EXPECT_NE(at(1, 12, 12), iconFill) << "the outline runs on the box's edge";
    EXPECT_EQ(at(1, 16, 40), iconFill);
    // The label of a mark kept to the lower part of its frame is centred in that part.
    const uint32_t markOutline = at(2, 12, 34);
    Inked label;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (x > 14 && x < 49 && y > 36 && y < 49 && at(2, x, y) == markOutline) {
                label.left = std::min(label.left, x), label.right = std::max(label.right, x);
                label.top = std::min(label.top, y), label.bottom = std::max(label.bottom, y);
            }
    ASSERT_GE(label.right, 0) << "the label is drawn in the box";
    EXPECT_LE(std::abs((label.left + label.right) - 63), 4) << "centred across the box";
    EXPECT_LE(std::abs((label.top + label.bottom) - (34 + 51)), 4) << "centred down the box";
    // The mask and the box of the whole frame, as without the picture box.
    EXPECT_EQ(sprites[1].masks, sprites[3].masks);
    EXPECT_EQ(sprites[1].bboxLeft, sprites[3].bboxLeft);
    EXPECT_EQ(sprites[1].bboxTop, sprites[3].bboxTop);
    EXPECT_EQ(sprites[1].bboxRight, sprites[3].bboxRight);
    EXPECT_EQ(sprites[1].bboxBottom, sprites[3].bboxBottom);

    {
        std::vector<uint32_t> red(64, 0xff0000ffu);
        uint8_t* png = nullptr;
        size_t size = 0;
        ASSERT_TRUE(Image_EncodePNG(red.data(), 8, 8, &png, &size));
        std::ofstream(dir.File("art.png"), std::ios::binary).write((const char*)png, (std::streamsize)size);
        free(png);
    }
    for (const char* bad : {R"([{"name": "spr_a", "width": 64, "height": 64, "pictureBox": [12, 12, 64, 51]}])",
                            R"([{"name": "spr_a", "width": 64, "height": 64, "pictureBox": [12, 12, 51]}])",
                            R"([{"name": "spr_a", "width": 64, "height": 64, "pictureBox": [40, 12, 20, 51]}])",
                            R"([{"name": "spr_a", "png": "art.png", "pictureBox": [1, 1, 6, 6]}])",
                            R"([{"name": "spr_a", "png": "art.png", "plain": true}])",
                            R"([{"name": "spr_a", "width": 64, "height": 64, "plain": true, "frameLabels": ["A"]}])"}) {
        WriteText(dir.File("sprites.json"), bad);
        sprites.clear();
        names.clear();
        EXPECT_FALSE(Pack_ReadSprites(dir.path, &sprites, &names, &error)) << bad;
    }
}

// A placeholder that frames what is drawn under it ("outline", a bar's frame over the bar's fill) is
// its outline alone: the two-pixel rim drawn, everything inside it clear, no name; its mask is the
// whole frame's. It is refused for art, with "plain" and with labels.
TEST(PackPlaceholders, OutlineFramesAreClearInside) {
    DataDir dir;
    WriteText(dir.File("sprites.json"), R"([
        {"name": "spr_frame", "width": 300, "height": 20, "collision": "precise", "outline": true},
        {"name": "spr_full", "width": 300, "height": 20, "collision": "precise"}])");
    std::vector<datafile::SpriteDesc> sprites;
    std::map<std::string, int> names;
    std::string error;
    ASSERT_TRUE(Pack_ReadSprites(dir.path, &sprites, &names, &error)) << error;
    ASSERT_EQ(sprites.size(), 2u);
    const std::vector<uint32_t>& p = sprites[0].pictures[0];
    const uint32_t rim = p[0];
    EXPECT_EQ(rim >> 24, 0xffu) << "the rim is drawn";
    int wrong = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 300; ++x) {
            const bool onRim = x < 2 || y < 2 || x >= 298 || y >= 18;
            const uint32_t pixel = p[(size_t)y * 300 + (size_t)x];
            wrong += onRim ? pixel != rim : pixel != 0u;
        }
    EXPECT_EQ(wrong, 0) << "pixels off the rim drawn, or the rim not all of its colour";
    EXPECT_EQ(sprites[0].masks, sprites[1].masks);
    EXPECT_EQ(sprites[0].bboxRight, sprites[1].bboxRight);
    EXPECT_EQ(sprites[0].bboxBottom, sprites[1].bboxBottom);

    {
        std::vector<uint32_t> red(64, 0xff0000ffu);
        uint8_t* png = nullptr;
        size_t size = 0;
        ASSERT_TRUE(Image_EncodePNG(red.data(), 8, 8, &png, &size));
        std::ofstream(dir.File("art.png"), std::ios::binary).write((const char*)png, (std::streamsize)size);
        free(png);
    }
    for (const char* bad : {R"([{"name": "spr_a", "png": "art.png", "outline": true}])",
                            R"([{"name": "spr_a", "width": 64, "height": 64, "outline": true, "plain": true}])",
                            R"([{"name": "spr_a", "width": 64, "height": 64, "outline": true, "frameLabels": ["A"]}])"}) {
        WriteText(dir.File("sprites.json"), bad);
        sprites.clear();
        names.clear();
        EXPECT_FALSE(Pack_ReadSprites(dir.path, &sprites, &names, &error)) << bad;
    }
}

TEST(PackPlaceholders, PolygonMasksAndFrameBoxes) {
    DataDir dir;
    WriteText(dir.File("sprites.json"), R"([
        {"name": "spr_tri", "width": 40, "height": 40, "mask": "polygon", "points": [[0, 0], [40, 0], [0, 40]]},
        {"name": "spr_steps", "width": 40, "height": 20, "frames": 2, "separateMasks": true, "mask": "polygon",
         "points": [[[0, 0], [10, 0], [10, 10], [0, 10]], [[20, 0], [40, 0], [40, 20], [20, 20]]]},
        {"name": "spr_grow", "width": 32, "height": 32, "frames": 2, "frameBoxes": [[0, 0, 7, 7], [0, 0, 31, 31]]}
    ])");
    std::vector<datafile::SpriteDesc> sprites;
    std::map<std::string, int> names;
    std::string error;
    ASSERT_TRUE(Pack_ReadSprites(dir.path, &sprites, &names, &error)) << error;
    EXPECT_EQ(sprites[0].collision, datafile::SPRITE_COLLIDE_PRECISE);
    EXPECT_EQ(sprites[1].masks.size(), 2u);
    EXPECT_EQ((std::vector<int>{sprites[1].bboxLeft, sprites[1].bboxRight}), (std::vector<int>{0, 39}));
    // Frames of different sizes: the first frame's picture stops at its box.
    EXPECT_EQ(sprites[2].pictures[0][(size_t)8 * 32 + 8], 0u);
    EXPECT_NE(sprites[2].pictures[1][(size_t)8 * 32 + 8], 0u);

    GameHarness harness({});
    ASSERT_TRUE(StartWith(harness, sprites, {})) << harness.Error();
    struct Case { int sprite, frame, px, py; bool hit; };
    const Case cases[] = {
        {0, 0, 5, 5, true},     // inside the triangle
        {0, 0, 35, 35, false},  // beyond its long side
        {0, 0, 37, 1, true},    // just inside the long side
        {1, 0, 5, 5, true},     // frame 0 has the small square
        {1, 0, 30, 10, false},
        {1, 1, 30, 10, true},   // frame 1 the large one
        {1, 1, 5, 5, false},
    };
    for (const Case& c : cases) {
        CSprite* s = Sprite_Get(c.sprite);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->CollidePoint(c.frame, 0, 0, 1, 1, 0, c.px, c.py), c.hit)
            << "sprite " << c.sprite << " frame " << c.frame << " at " << c.px << ", " << c.py;
    }
    harness.Finish();
}

TEST(PackFonts, RangesAndCharactersFromPackageFonts) {
    DataDir dir;
    WriteText(dir.File("fonts.json"), R"([
        {"name": "fnt_cjk", "file": "wqy-microhei.ttc", "size": 8, "ranges": [[19968, 40959], [44032, 55203]]},
        {"name": "fnt_preview", "file": "wqy-microhei.ttc", "size": 16, "characters": "中文日本語한국인 "}
    ])");
    std::vector<datafile::FontDesc> fonts;
    std::string error;
    ASSERT_TRUE(Pack_ReadFonts(dir.path, &fonts, &error)) << error;
    GameHarness harness({});
    ASSERT_TRUE(StartWith(harness, {}, fonts)) << harness.Error();
    CFontTZ* cjk = Font_Get(0);
    ASSERT_NE(cjk, nullptr);
    EXPECT_GT(cjk->glyphCount, 20000);
    for (uint32_t c : {0x4E2Du, 0xD55Cu}) {
        const FontGlyph* g = cjk->FindGlyph(c);
        ASSERT_NE(g, nullptr) << std::hex << c;
        EXPECT_EQ(g->character, c);
        EXPECT_GT(g->width, 0);
    }
    CFontTZ* preview = Font_Get(1);
    ASSERT_NE(preview, nullptr);
    std::set<uint32_t> held;
    for (int i = 0; i < preview->glyphCount; ++i) held.insert(preview->glyphs[i].character);
    EXPECT_EQ(held, (std::set<uint32_t>{' ', 0x4E2D, 0x6587, 0x65E5, 0x672C, 0x8A9E, 0xD55C, 0xAD6D, 0xC778}));
    harness.Finish();
}

namespace {
// The inked box of a glyph in its font's line: columns from the pen, rows from the line's top as
// drawn (the ascender offset taken back), with the coverage at a point of that line.
struct Ink {
    int left = 1 << 20, right = -(1 << 20), top = 1 << 20, bottom = -(1 << 20);
};
int CoverageAt(const datafile::FontDesc& f, const datafile::FontGlyphDesc& g, int column, int row) {
    int cx = column - g.offset, cy = row + f.ascenderOffset;
    if (cx < 0 || cx >= g.width || cy < 0 || cy >= g.height) return 0;
    return (int)(f.picture[(size_t)(g.y + cy) * f.pictureWidth + (size_t)(g.x + cx)] >> 24);
}
Ink InkOf(const datafile::FontDesc& f, const datafile::FontGlyphDesc& g) {
    Ink ink;
    for (int cy = 0; cy < g.height; ++cy)
        for (int cx = 0; cx < g.width; ++cx)
            if (f.picture[(size_t)(g.y + cy) * f.pictureWidth + (size_t)(g.x + cx)] >> 24) {
                ink.left = std::min(ink.left, cx + g.offset);
                ink.right = std::max(ink.right, cx + g.offset);
                ink.top = std::min(ink.top, cy - f.ascenderOffset);
                ink.bottom = std::max(ink.bottom, cy - f.ascenderOffset);
            }
    return ink;
}
}  // namespace

// The outlined twin of a font: drawn at the same point as the regular font, each glyph is the
// regular glyph grown by the outline on every side, and the pen moves exactly as far.
TEST(PackFonts, OutlineGrowsEachGlyphAroundTheSameAdvance) {
    DataDir dir;
    WriteText(dir.File("fonts.json"), R"([
        {"name": "fnt_regular", "file": "DejaVuSans.ttf", "size": 24, "characters": " AHWgo|"},
        {"name": "fnt_rim", "file": "DejaVuSans.ttf", "size": 24, "characters": " AHWgo|", "outline": 3, "bold": true},
        {"name": "fnt_mono", "file": "DejaVuSans.ttf", "size": 18, "characters": "Hg", "antialias": false},
        {"name": "fnt_mono_rim", "file": "DejaVuSans.ttf", "size": 18, "characters": "Hg", "antialias": false, "outline": 2}
    ])");
    std::vector<datafile::FontDesc> fonts;
    std::string error;
    ASSERT_TRUE(Pack_ReadFonts(dir.path, &fonts, &error)) << error;
    ASSERT_EQ(fonts.size(), 4u);
    struct Pair { size_t regular, rim; int n; };
    for (const Pair& p : {Pair{0, 1, 3}, Pair{2, 3, 2}}) {
        const datafile::FontDesc& regular = fonts[p.regular];
        const datafile::FontDesc& rim = fonts[p.rim];
        const int n = p.n;
        EXPECT_EQ(regular.ascenderOffset, 0);
        EXPECT_EQ(rim.ascenderOffset, 0);
        ASSERT_EQ(rim.glyphs.size(), regular.glyphs.size());
        for (size_t i = 0; i < regular.glyphs.size(); ++i) {
            const datafile::FontGlyphDesc& r = regular.glyphs[i];
            const datafile::FontGlyphDesc& o = rim.glyphs[i];
            const std::string c = rim.name + " '" + (char)r.character + "'";
            EXPECT_EQ(o.shift, r.shift) << c;
            EXPECT_EQ(o.height, r.height) << c;
            if (r.character == ' ') {
                EXPECT_EQ(o.width, r.width);
                continue;
            }
            EXPECT_EQ(o.width, r.width + 2 * n) << c;
            EXPECT_EQ(o.offset, r.offset - n) << c;
            // The ink reaches the outline's distance beyond the regular ink on all four sides, up
            // to the line's top and bottom ('g' and '|' reach the bottom).
            Ink ri = InkOf(regular, r), oi = InkOf(rim, o);
            EXPECT_EQ(oi.left, ri.left - n) << c;
            EXPECT_EQ(oi.right, ri.right + n) << c;
            EXPECT_EQ(oi.top, std::max(ri.top - n, 0)) << c;
            EXPECT_EQ(oi.bottom, std::min(ri.bottom + n, r.height - 1)) << c;
            // A rim, not a ring: wherever the regular glyph has ink, its twin is solid.
            int uncovered = 0;
            for (int row = ri.top; row <= ri.bottom; ++row)
                for (int column = ri.left; column <= ri.right; ++column)
                    if (CoverageAt(regular, r, column, row) > 0 && CoverageAt(rim, o, column, row) < 255) ++uncovered;
            EXPECT_EQ(uncovered, 0) << c;
        }
    }

    // In the running game the twin's lines are the regular font's, so every alignment matches.
    GameHarness harness({});
    ASSERT_TRUE(StartWith(harness, {}, fonts)) << harness.Error();
    ASSERT_NE(Font_Get(0), nullptr);
    ASSERT_NE(Font_Get(1), nullptr);
    EXPECT_EQ(Font_Get(1)->GetLineHeight(), Font_Get(0)->GetLineHeight());
    EXPECT_EQ(Font_Get(1)->GetGlyphShift('W'), Font_Get(0)->GetGlyphShift('W'));
    harness.Finish();
}

TEST(PackFonts, CharactersTheFaceLacksAndBadListsAreRefused) {
    struct Case { const char* json; const char* expected; };
    const Case cases[] = {
        {R"([{"name": "f", "file": "DejaVuSans.ttf", "characters": "A中"}])", "fonts.json: f: the face lacks U+4E2D"},
        {R"([{"name": "f", "file": "DejaVuSans.ttf", "ranges": [[70000, 70010]]}])", "fonts.json: f: ranges must be"},
        {R"([{"name": "f", "file": "DejaVuSans.ttf", "ranges": [[66, 65]]}])", "fonts.json: f: ranges must be"},
        {R"([{"name": "f", "file": "DejaVuSans.ttf", "characters": "\ud83d\ude00"}])", "fonts.json: f: characters must be"},
        {R"([{"name": "f", "file": "DejaVuSans.ttf", "characters": "a", "ranges": [[65, 66]]}])", "fonts.json: f: takes ranges or characters"},
        {R"([{"name": "f", "file": "DejaVuSans.ttf", "characters": "a", "first": 32}])", "fonts.json: f: ranges and characters replace"},
        {R"([{"name": "f", "file": "DejaVuSans.ttf", "outline": 0}])", "fonts.json: f: outline must be from 1 to 32"},
        {R"([{"name": "f", "file": "DejaVuSans.ttf", "outline": 33}])", "fonts.json: f: outline must be from 1 to 32"},
        {R"([{"name": "f", "file": "DejaVuSans.ttf", "outline": 2.5}])", "fonts.json: f: outline must be a whole number"},
        {R"([{"name": "f", "file": "DejaVuSans.ttf", "outline": "3"}])", "fonts.json: f: outline must be a whole number"},
    };
    for (const Case& c : cases) {
        DataDir dir;
        WriteText(dir.File("fonts.json"), c.json);
        std::vector<datafile::FontDesc> fonts;
        std::string error;
        EXPECT_FALSE(Pack_ReadFonts(dir.path, &fonts, &error)) << c.json;
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.json << " gave: " << error;
    }
}

// A grown font of included.json comes from the build's "generated" folder under the name both the
// build and pack derive; a partial or bad entry is refused naming the file, and a font the build has
// not grown stops the copy.
TEST(PackIncluded, GrownFontsComeFromTheBuildsGeneratedFolder) {
    EXPECT_EQ(Pack_GrownFontName("DejaVuSans.ttf", 18, 160), "DejaVuSans-grown-18-at-160.ttf");
    struct Case {
        const char* entry;
        const char* expected;   // the error's start, or "" for a good entry
    };
    const Case cases[] = {
        {R"("font": "DejaVuSans.ttf", "grow": 18, "atSize": 160)", ""},
        {R"("font": "DejaVuSans.ttf", "grow": 18)", "included.json: fonts/f.otf: a grown font names its font, grow and atSize"},
        {R"("grow": 18, "atSize": 160)", "included.json: fonts/f.otf: a grown font names its font, grow and atSize"},
        {R"("font": "DejaVuSans.ttf", "grow": 0, "atSize": 160)", "included.json: fonts/f.otf: grow is 1 to 64"},
        {R"("font": "DejaVuSans.ttf", "grow": 2.5, "atSize": 160)", "included.json: fonts/f.otf: grow is 1 to 64"},
        {R"("font": "Nowhere.ttf", "grow": 18, "atSize": 160)", "included.json: fonts/f.otf: font Nowhere.ttf is not among"},
    };
    for (const Case& c : cases) {
        DataDir dir;
        WriteText(dir.File("included.json"), std::string(R"([{"file": "fonts/f.otf", )") + c.entry + "}]");
        std::vector<PackIncludedFile> files;
        std::string error;
        bool ok = Pack_ReadIncluded(dir.path, &files, &error);
        EXPECT_EQ(ok, !*c.expected) << c.entry << ": " << error;
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "expected " << c.expected << "\n     got " << error;
        if (!ok) continue;
        ASSERT_EQ(files.size(), 1u);
        EXPECT_TRUE(files[0].grown);
        EXPECT_EQ(files[0].source, "DejaVuSans-grown-18-at-160.ttf");
        // Not grown yet: the copy says so; grown, it lies beside the program.
        TempDir out;
        int copied = 0;
        EXPECT_FALSE(Pack_CopyIncluded(dir.path, out.path, &copied, &error));
        EXPECT_EQ(error, "included.json: fonts/f.otf: the build has not grown DejaVuSans-grown-18-at-160.ttf");
        std::string made = "mkdir -p '" + out.File("generated") + "'";
        ASSERT_EQ(system(made.c_str()), 0);
        WriteText(out.File("generated/DejaVuSans-grown-18-at-160.ttf"), "grown");
        EXPECT_TRUE(Pack_CopyIncluded(dir.path, out.path, &copied, &error)) << error;
        EXPECT_EQ(copied, 1);
        std::ifstream copy(out.File("fonts/f.otf"));
        std::string text;
        copy >> text;
        EXPECT_EQ(text, "grown");
    }
}

TEST(PackProbe, PacksBelowFourMegabytes) {
    DataDir dir;
    WritePackProbe(dir.path);
    datafile::GameDesc game;
    std::string error;
    ASSERT_TRUE(Pack_ReadGame(dir.path, PackCodeNames{}, &game, &error)) << error;
    std::vector<uint8_t> bytes = datafile::WriteGame(game);
    EXPECT_LT(bytes.size(), 4u << 20);
    // Placeholders collide by their box: no sprite of the probe stores a mask.
    for (const datafile::SpriteDesc& s : game.sprites) EXPECT_TRUE(s.masks.empty()) << s.name;
}
