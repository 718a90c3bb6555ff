// What `pack` makes of the description's sprites and fonts: frames placed on texture pages (art or
// placeholder shapes) and fonts rasterised from font files, read back by the runtime's readers.
#include <fstream>

#include "harness/game_harness.h"
#include "pack_fonts.h"
#include "pack_sprites.h"
#include "sprite_test_support.h"

namespace {
// The stream is closed when the function returns, so the text is flushed to the file before a
// reader opens it. A file already there is overwritten.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
}

TEST(PackAssets, FontsAndPlaceholderSpritesReachTheRuntime) {
    TempDir dir;
    // The null in the middle of the list keeps its place: fnt_small is font 0, index 1 is an empty
    // slot and fnt_mono is font 2, as the checks below expect.
    WriteText(dir.File("fonts.json"),
              R"([{"name": "fnt_small", "file": "DejaVuSans.ttf", "size": 9, "first": 32, "last": 126},
                  null,
                  {"name": "fnt_mono", "file": "DejaVuSansMono-Bold.ttf", "size": 14.5, "bold": true}])");
    WriteText(dir.File("sprites.json"), R"([{"name": "spr_disc", "width": 12, "height": 12, "frames": 2, "mask": "ellipse"}])");
    std::vector<datafile::FontDesc> fonts;
    std::vector<datafile::SpriteDesc> sprites;
    std::map<std::string, int> names;
    std::string error;
    ASSERT_TRUE(Pack_ReadFonts(dir.path, &fonts, &error)) << error;
    ASSERT_TRUE(Pack_ReadSprites(dir.path, &sprites, &names, &error)) << error;
    // The null entry is counted too, so two real fonts give a size of 3.
    ASSERT_EQ(fonts.size(), 3u);

    // Declared before the assets, so it is destroyed after them.
    DrawingDisplay display;
    LoadedAssets assets(sprites, fonts);
    ASSERT_TRUE(assets.ok) << GameData_Error();
    CFontTZ* small = Font_Get(0);
    ASSERT_NE(small, nullptr);
    EXPECT_FALSE(Font_Exists(1));
    EXPECT_EQ(Font_Find("fnt_mono"), 2);
    // Both ends of the range count: 32 to 126 gives 95 glyphs.
    EXPECT_EQ(small->glyphCount, 126 - 32 + 1);
    EXPECT_EQ(Font_Get(2)->GetSize(), 14.5f);
    EXPECT_TRUE(Font_Get(2)->GetBold());
    ASSERT_NE(small->pageEntry, nullptr);
    // Proportional: an i is narrower than an m.
    EXPECT_LT(small->GetGlyphShift('i'), small->GetGlyphShift('m'));
    // One character to an element, ended by a zero; the two before it should give one quad each.
    const uint32_t text[] = {'H', 'i', 0};
    display.Clear();
    small->Draw(4, 4, text, 0xFFFFFF, 1);
    EXPECT_EQ(TexturedQuads(display).size(), 2u);

    // The placeholder frames have the mask's shape: the corners are clear, so the page entry is
    // trimmed inside the frame.
    CSprite* disc = Sprite_Get(0);
    ASSERT_NE(disc, nullptr);
    // This must hold before frames[1] is read below, so a wrong count ends the test here.
    ASSERT_EQ(disc->frameCount, 2);
    ASSERT_NE(disc->frames[1], nullptr);
    EXPECT_EQ(disc->frames[1]->boundingWidth, 12);
    EXPECT_LE(disc->frames[1]->sourceWidth, 12);
    display.Clear();
    disc->Draw(1, 20, 20, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(TexturedQuads(display).size(), 1u);
}

TEST(PackAssets, FontDescriptionsThatCannotBeRasterised) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each reason is a fragment, looked for anywhere in the error, so wording around it may
    // change. In the duplicate-name case either entry alone would be acceptable; only the pair is
    // refused.
    const Case cases[] = {
        {R"([{"file": "DejaVuSans.ttf"}])", "a font needs a name"},
        {R"([{"name": "f", "file": "nowhere.ttf"}])", "neither in data/ nor among the system fonts"},
        {R"([{"name": "f", "file": "../secret.ttf"}])", "needs a font file"},
        {R"([{"name": "f", "file": "DejaVuSans.ttf", "size": 0}])", "size is from 1 to 200"},
        {R"([{"name": "f", "file": "DejaVuSans.ttf", "first": 90, "last": 80}])", "first and last"},
        {R"([{"name": "f", "file": "DejaVuSans.ttf"}, {"name": "f", "file": "DejaVuSans.ttf"}])", "two fonts are named f"},
        {R"({"name": "f"})", "the fonts are a list"},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so no description is left over from the one before.
        TempDir dir;
        WriteText(dir.File("fonts.json"), c.json);
        std::vector<datafile::FontDesc> fonts;
        std::string error;
        EXPECT_FALSE(Pack_ReadFonts(dir.path, &fonts, &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << ": " << error;
    }
}
}  // namespace
