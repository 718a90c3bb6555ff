// Text: line breaks and wrapping, measuring, alignment, the default font and the text builtins.
#include "sprite_test_support.h"

namespace {
std::vector<std::string> Lines(const char* text, int width) {
    TextLines lines;
    Text_SplitLines(text, width, &lines);
    std::vector<std::string> out;
    for (int i = 0; i < lines.count; ++i) {
        std::string line;
        for (const uint32_t* c = lines.Line(i); *c; ++c) line += (char)*c;
        out.push_back(line);
    }
    return out;
}

std::string Show(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "[" + l + "]";
    return out;
}

struct Text : testing::Test {
    DrawingDisplay display;
    void SetUp() override {
        g_Version2 = true;
        Text_Reset();
    }
    void TearDown() override {
        Text_Shutdown();
        g_Version2 = true;
    }
};

// Every glyph of the built-in default font advances 9 pixels.
TEST_F(Text, LineBreaksAndWrapping) {
    ASSERT_EQ(Text_FontInUse()->GetGlyphShift('a'), 9);
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"A\r\nB", -1, {"A", "B"}},             // CR LF is one break
        {"A\n\rB", -1, {"A", "B"}},             // so is LF CR
        {"A\n\nB", -1, {"A", "", "B"}},         // two LFs: an empty line between
        {"A\r\n\nB", -1, {"A", "B"}},           // the LF after the pair pairs with its CR again
        {"A\n", -1, {"A"}},                     // no empty last line
        {"A\n\n", -1, {"A", ""}},
        {"", -1, {}},
        {"a  b ", -1, {"a  b "}},               // without a limit spaces stay
        {"abc def", 40, {"abc", "def"}},        // "abc d" (45) does not fit: break after abc
        {"abc  def", 50, {"abc", " def"}},      // spaces before the break go, the one after stays
        {"abcdefgh ij", 30, {"abcdefgh", "ij"}},   // a word wider than the limit is its own line
        {"ab\ncd ef", 30, {"ab", "cd", "ef"}},
        {"abc", 0, {}},                         // a limit of 0 gives no lines
        {"ab\ncd", 5, {}},                      // nor one below the first character
        {"abc\r\ndef", 100, {"abc", "def"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(Lines(c.text, c.width)), Show(c.lines)) << "\"" << c.text << "\" within " << c.width;
}

TEST_F(Text, HashIsALineBreakOnlyInOlderData) {
    g_Version2 = false;
    EXPECT_EQ(Show(Lines("a#b", -1)), "[a][b]");
    EXPECT_EQ(Show(Lines("a\\#b", -1)), "[a#b]");
    g_Version2 = true;
    EXPECT_EQ(Show(Lines("a#b", -1)), "[a#b]");
}

TEST_F(Text, MeasuringLinesAndSeparations) {
    const int line = Text_FontInUse()->GetLineHeight();
    ASSERT_GT(line, 0);
    struct Case {
        const char* text;
        int separation, width;
        int w, h;
    };
    const Case cases[] = {
        {"", -1, -1, 0, 0},
        {"abc", -1, -1, 27, line},
        {"a\nbb\nc", -1, -1, 18, 3 * line},          // a negative separation is the line height
        {"a\nbb\nc", 30, -1, 18, line + 2 * 30},
        {"abc def", -1, 40, 27, 2 * line},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text_GetWidth(c.text, c.separation, c.width), c.w) << c.text;
        EXPECT_EQ(Text_GetHeight(c.text, c.separation, c.width), c.h) << c.text;
    }
    EXPECT_EQ(Call("string_width", {""}).Real(), 0);
    EXPECT_EQ(Call("string_height", {""}).Real(), 0);
    EXPECT_EQ(Call("string_width_ext", {"abc def", -1, 40}).Real(), 27);
}

// The drawing and measuring calls share one split of the last text; each call must still see its
// own text's lines, whatever was split before it and in which data version.
TEST_F(Text, EachCallMeasuresItsOwnTextWhateverWasSplitBefore) {
    const int line = Text_FontInUse()->GetLineHeight();
    char text[] = "abc def";
    struct Step {
        const char* text;   // null: the buffer above, as it stands
        int width;
        bool version2;
        int lines;
    };
    const Step steps[] = {
        {nullptr, -1, true, 1},
        {nullptr, 40, true, 2},     // a limit splits anew
        {nullptr, -1, true, 1},     // and the unlimited split after it too
        {"a#b", -1, false, 2},      // older data: "#" breaks
        {"a#b", -1, true, 1},       // the same bytes in version-2 data do not
        {"a#b", -1, false, 2},
        {"a\\#b", -1, false, 1},   // an escaped "#" does not
    };
    for (const Step& s : steps) {
        g_Version2 = s.version2;
        const char* t = s.text ? s.text : text;
        EXPECT_EQ(Text_GetHeight(t, -1, s.width), s.lines * line) << t << " within " << s.width;
    }
    g_Version2 = true;
    // The same buffer with other bytes in it, as a builtin's text buffer is reused.
    EXPECT_EQ(Text_GetWidth(text, -1, -1), 63);
    text[3] = '\n';
    EXPECT_EQ(Text_GetWidth(text, -1, -1), 27);
    EXPECT_EQ(Text_GetHeight(text, -1, -1), 2 * line);
    // A text longer than any kept one, then a short one, then the long one again.
    std::string longText(300, 'a');
    longText[150] = '\n';
    EXPECT_EQ(Text_GetHeight(longText.c_str(), -1, -1), 2 * line);
    EXPECT_EQ(Text_GetHeight("a", -1, -1), line);
    longText[150] = 'a';
    EXPECT_EQ(Text_GetHeight(longText.c_str(), -1, -1), line);
    EXPECT_EQ(Text_GetWidth(longText.c_str(), -1, -1), 300 * 9);
}

TEST_F(Text, DrawTextWithoutAFontDrawsTheDefaultFont) {
    display.Clear();
    Draw_SetColour(0x00FF00);
    Call("draw_text", {10, 20, "Hi!"});
    std::vector<DrawnQuad> quads = TexturedQuads(display);
    ASSERT_EQ(quads.size(), 3u);
    CFontTZ* font = Text_FontInUse();
    EXPECT_STREQ(font->GetFontName(), "DejaVu Sans Mono");
    EXPECT_EQ(font->GetSize(), 11.0f);
    EXPECT_TRUE(font->GetBold());
    EXPECT_EQ(font->glyphCount, 96);
    // Glyphs advance by their shift; the colour is the draw colour with the draw alpha.
    const FontGlyph* h = font->FindGlyph('H');
    EXPECT_FLOAT_EQ(quads[0].x, 10 + h->offset - 1);
    EXPECT_FLOAT_EQ(quads[1].x, 10 + 9 + font->FindGlyph('i')->offset - 1);
    EXPECT_EQ(quads[0].colour, 0xFF00FF00u);

    // A number argument is drawn as its text.
    display.Clear();
    Call("draw_text", {0, 0, 42});
    EXPECT_EQ(TexturedQuads(display).size(), 2u);
}

// A sprite font whose one glyph "x" is 5 pixels wide shows where alignment puts a line.
TEST_F(Text, AlignmentMovesLinesByTheirWidth) {
    LoadedAssets assets{{SpriteWithPictures("spr_x", 5, 10, {Solid(5, 10, 0xffffffffu)})}};
    int font = Font_AddSpriteExt(0, "x", false, 0);
    Text_SetFont(font);
    ASSERT_EQ(Text_GetFont(), font);
    struct Case {
        int halign, valign;
        bool transformed;
        float x, y;   // where the glyph's top-left corner lands, for text at (30, 30)
    };
    const Case cases[] = {
        {1, 0, false, 28, 30},     // centre: -(5 / 2) in integers
        {2, 0, false, 25, 30},     // right
        {1, 0, true, 25, 30},      // centre, transformed with x scale 2: -(5 x 2 x 0.5)
        {0, 1, false, 30, 25},     // middle: -(10 x 1) / 2
        {0, 2, false, 30, 20},     // bottom
        {7, 0, false, 30, 30},     // a bad alignment is left
    };
    for (const Case& c : cases) {
        Text_SetHAlign(c.halign);
        Text_SetVAlign(c.valign);
        display.Clear();
        if (c.transformed) Text_DrawTransformed(30, 30, "x", -1, -1, 2, 1, 0);
        else Text_Draw(30, 30, "x", -1, -1);
        std::vector<DrawnQuad> quads = TexturedQuads(display);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(quads[0].x, c.x) << "halign " << c.halign << " valign " << c.valign;
        EXPECT_FLOAT_EQ(quads[0].y, c.y) << "halign " << c.halign << " valign " << c.valign;
    }
    EXPECT_EQ(Call("draw_get_halign").Real(), 0);
    Call("draw_set_halign", {2});
    EXPECT_EQ(Call("draw_get_halign").Real(), 2);
    Font_Delete(font);
    // A deleted current font falls back to the default font; the index stays.
    EXPECT_EQ(Text_FontInUse()->glyphCount, 96);
    EXPECT_EQ(Text_GetFont(), font);
}

TEST_F(Text, ResetAtGameEnd) {
    Text_SetHAlign(2);
    Text_SetVAlign(1);
    Draw_SetColour(0x123456);
    Draw_SetAlpha(0.5f);
    Text_Reset();
    EXPECT_EQ(Text_GetFont(), -1);
    EXPECT_EQ(Text_GetHAlign(), 0);
    EXPECT_EQ(Text_GetVAlign(), 0);
    EXPECT_EQ(Draw_GetColour(), 0xFF000000u);
    EXPECT_EQ(Draw_GetAlpha(), 1.0f);
}
}  // namespace
