// Action prompts and the remapping pages' key caps on the packed game, drawn on the recording
// device: which cap, glyph and label each device and binding gets, where, and the widths the
// prompts answer and estimate.
#include "controls_fixture.h"
#include "game/gui/draw_spy.h"

namespace controls_test {
namespace {

using gui_test::DrawCall;
using gui_test::DrawSpy;

// All three colour bytes are equal in both constants (255 each here, 128 each in the grey), so the
// values read the same in red-first or blue-first order.
const int kWhite = 16777215;
const int kGrey = 8421504;

// Runs the game for two steps, then keeps one script frame and one draw spy open for the test
// body. Tests call the scripts directly and read back what the spy recorded, so a test that draws
// more than once clears the spy between draws.
class Prompts : public ControlsGame {
protected:
    void SetUp() override {
        ControlsGame::SetUp();
        game.Step(2);
        // Made after the steps. The one test that has to step the game again deletes this frame
        // first and makes a new one, which TearDown then deletes.
        frame = new Frame("test", nullptr, nullptr);
        // The title menu draws over what this test looks at, and its language page sets the menu
        // fonts to its preview font; the language's own set comes back.
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        s::loc_check_font();
        s::init_controls();
        // Phase 0 is the starting state: mouse glyphs come from sprite 468 and pad glyphs from
        // 471. With phase 1 they come from 469 and 472.
        global[g::fntid] = 0;
        // The player index passed to the scripts picks a device from this table: 0 and 3 are pad
        // players, 1 plays on the keyboard and 2 has no device yet. The two lines after the loop
        // overwrite its value, so they must follow it.
        for (int i = 0; i < 4; ++i) global[g::playerpad][i] = 70;
        global[g::playerpad][1] = 69;
        global[g::playerpad][2] = 0;
        // Captions measured with string_width in a test body use the font selected here, so their
        // widths depend on it.
        b::draw_set_font(Value(global[g::fnt][0]));
        // Created last, after the scripts that prepare the controls have run.
        spy = new DrawSpy();
    }
    // The spy goes before the frame, the reverse of the order in which they were made.
    void TearDown() override {
        delete spy;
        delete frame;
    }
    // Argument positions follow draw_sprite_ext: 0 sprite, 1 frame, 2 and 3 position, 4 and 5
    // scales, 6 rotation, 7 colour, 8 alpha.
    std::vector<DrawCall> Sprites() const { return spy->Of("draw_sprite_ext"); }
    static int Font(GlobalId table, int i) { return Value(global[table][i]).Int(); }
    static double Colour(int i) { return Value(global[g::colour][i]).Real(); }
    // The parameters stand in the order in which the prompt joins the four labels, so 87, 65, 83,
    // 68 reads WASD.
    static void SetMenuKeys(int up, int left, int down, int right) {
        global[g::kb_key_uiup] = up;
        global[g::kb_key_uileft] = left;
        global[g::kb_key_uidown] = down;
        global[g::kb_key_uiright] = right;
    }
    Frame* frame = nullptr;
    DrawSpy* spy = nullptr;
};

// When the key asked for is the menu's right key, the prompt stands for all four menu keys: their
// joined labels, or the arrows' glyph if the four are the arrows. Another key shows its own label.
TEST_F(Prompts, KeyCapsByLabelLength) {
    // Checked before the loop overwrites the menu keys, while the value left by init_controls is
    // still there.
    ASSERT_EQ(global[g::kb_key_uiright], Value(39));
    struct Case {
        const char* name;
        int up, left, down, right;
        double key, align;
        // One less than the number of letters, up to 6: SPC gives 2, WASD gives 3, and a joined
        // label of twelve letters still gets 6.
        int frame;
        // The cap's middle. Half a cap counts as 24 + 10 * frame: with x at 300, SPC (frame 2)
        // lies at 344 when left-aligned, a centred cap stays at 300, and frame 6 right-aligned
        // lies at 216. An alignment of 7 acts like -1, so J lies at 324.
        double capX;
        const char* label;   // null: the arrow-keys glyph
        // The width the prompt answers, 54 + 20 * frame: 54 for J, 94 for SPC, 174 for the widest
        // cap. The alignment does not change it.
        double result;
    };
    const Case cases[] = {
        // The arrows' glyph, a row of four, takes the cap of five letters.
        {"default menu keys", 38, 37, 40, 39, 39, -1, 4, 364, nullptr, 134},
        {"menu keys on WASD", 87, 65, 83, 68, 68, 0, 3, 300, "WASD", 114},
        {"only the right arrow kept", 38, 37, 83, 39, 39, 1, 6, 300 - 84, "UpLeftSRight", 174},
        {"twelve characters", 38, 37, 161, 39, 39, -1, 6, 384, "UpLeftrSHRight", 174},
        {"a plain key", 38, 37, 40, 39, 32, -1, 2, 344, "SPC", 94},
        {"a letter", 38, 37, 40, 39, 74, 7, 0, 324, "J", 54},
    };
    for (const Case& c : cases) {
        SetMenuKeys(c.up, c.left, c.down, c.right);
        spy->Clear();
        // The arguments are x, y, pad code, key code, caption, player, size and alignment. Player
        // -2 asks for the keyboard prompt whatever the devices are, and a caption of 0 means none.
        EXPECT_EQ(s::draw_key(300, 100, 32769, c.key, 0, -2, 2, c.align), Value(c.result)) << c.name;
        auto sprites = Sprites();
        ASSERT_GE(sprites.size(), 1u) << c.name;
        EXPECT_EQ(sprites[0].Arg(0), 494) << c.name;
        EXPECT_EQ(sprites[0].Arg(1), c.frame) << c.name;
        EXPECT_EQ(sprites[0].Arg(2), c.capX) << c.name;
        EXPECT_EQ(sprites[0].Arg(3), 100);
        EXPECT_EQ(sprites[0].Arg(4), 1);
        // The arrows are a second sprite laid on the cap at the same x, with no text, so the label
        // checks below do not apply.
        if (!c.label) {
            ASSERT_EQ(sprites.size(), 2u);
            EXPECT_EQ(sprites[1].Arg(0), 495);
            EXPECT_EQ(sprites[1].Arg(2), c.capX);
            EXPECT_TRUE(spy->Of("draw_text").empty());
            continue;
        }
        EXPECT_EQ(sprites.size(), 1u) << c.name;
        auto texts = spy->Of("draw_text");
        ASSERT_FALSE(texts.empty()) << c.name;
        // The label may be drawn more than once. The last call lies on top, so its colour is the
        // one seen.
        const DrawCall& fill = texts.back();
        EXPECT_EQ(fill.Text(2), c.label) << c.name;
        EXPECT_EQ(fill.Arg(0), c.capX);
        EXPECT_EQ(fill.Arg(1), 116);
        EXPECT_EQ(fill.halign, 1);
        EXPECT_EQ(fill.valign, 1);
        EXPECT_EQ(fill.colour, (uint32_t)kWhite);
    }
}

// The player decides whether the pad code or the key code is used: -1 forces the pad, -2 the
// keyboard, and 0 to 3 look up the player's device. Both codes are passed in each case, so a wrong
// choice shows up as a wrong sprite.
TEST_F(Prompts, DevicesChooseTheGlyph) {
    global[g::fntid] = 1;
    struct Case {
        const char* name;
        double pad, key, caption_width_marker;
        int player;
        // Sizes 1, 2 and 3 draw at scales 0.5, 1 and 1.4.
        double size, align;
        int sprite, frame;
        // The answer is 52 times the scale, so 26 for the small glyph. At size 2 the glyph is
        // raised by 4, from 100 to 96, and a centred one moves 24 to the left, from 300 to 276.
        // The large centred one keeps both coordinates.
        double x, y, scale, result;
    };
    const double font0 = Font(g::fnt, 0);
    (void)font0;
    const Case cases[] = {
        // A pad player, a player with no device yet and a forced pad prompt all see the pad.
        {"pad slot", 32769, 39, 0, 2, 2, -1, 472, 0, 300, 96, 1, 52},
        {"no device yet", 32786, 39, 0, 0, 2, -1, 472, 4, 300, 96, 1, 52},
        {"left stick across", 32785, 39, 0, -1, 2, -1, 472, 4, 300, 96, 1, 52},
        {"d-pad right", 32784, 39, 0, -1, 3, -1, 472, 12, 300, 100, 1.4, 52 * 1.4},
        {"stick click, small", 32780, 39, 0, -1, 1, -1, 472, 17, 300, 100, 0.5, 26},
        // Keyboard players see mouse glyphs for mouse bindings.
        {"right button centred", 32769, 2, 0, 1, 2, 0, 469, 2, 276, 96, 1, 52},
        {"right button right-aligned", 32769, 2, 0, 1, 2, 1, 469, 2, 300, 96, 1, 52},
        {"middle button, large", 32769, 3, 0, 1, 3, 0, 469, 1, 300, 100, 1.4, 52 * 1.4},
        {"left button", 32769, 1, 0, -2, 2, -1, 469, 0, 300, 96, 1, 52},
    };
    for (const Case& c : cases) {
        spy->Clear();
        EXPECT_EQ(s::draw_key(300, 100, c.pad, c.key, 0, c.player, c.size, c.align), Value(c.result)) << c.name;
        auto sprites = Sprites();
        ASSERT_EQ(sprites.size(), 1u) << c.name;
        EXPECT_EQ(sprites[0].Arg(0), c.sprite) << c.name;
        EXPECT_EQ(sprites[0].Arg(1), c.frame) << c.name;
        EXPECT_EQ(sprites[0].Arg(2), c.x) << c.name;
        EXPECT_EQ(sprites[0].Arg(3), c.y) << c.name;
        // Both scales are compared, as a glyph must not be stretched.
        EXPECT_EQ(sprites[0].Arg(4), c.scale) << c.name;
        EXPECT_EQ(sprites[0].Arg(5), c.scale) << c.name;
    }
    // The phase picks the glyph sprite: phase 0 draws from 468 and 471.
    global[g::fntid] = 0;
    spy->Clear();
    s::draw_key(300, 100, 32769, 2, 0, 1, 2, -1);
    s::draw_key(300, 100, 32769, 2, 0, 0, 2, -1);
    s::draw_key(300, 100, 32769, 39, 0, 1, 2, -1);
    auto sprites = Sprites();
    // Three prompts but four sprites: the mouse and pad glyphs take one each, the arrow key takes
    // a cap and the glyph on it.
    ASSERT_EQ(sprites.size(), 4u);
    EXPECT_EQ(sprites[0].Arg(0), 468);
    EXPECT_EQ(sprites[1].Arg(0), 471);
    EXPECT_EQ(sprites[3].Arg(0), 495);
    EXPECT_EQ(sprites[3].Arg(1), 0);
}

// A pad or mouse glyph makes room for its caption, while a key cap is placed by its alignment
// alone.
TEST_F(Prompts, CaptionsShiftGlyphsButNotKeyCaps) {
    // The blank after the word belongs to the caption's width, so it is measured with it.
    const int space = Value(b::string_width("Jump ")).Int();
    struct Case {
        const char* name;
        double key;
        int player;
        // The expected x is 300, plus the caption's width (half of it when centred), plus 22 at
        // size 2 or 11 at size 1. For a caption 50 wide, that is 372 left-aligned, 347 centred and
        // 361 for the small mouse glyph. SPC stays at 344, the place it has without a caption.
        double size, align, x;
    };
    const Case cases[] = {
        {"pad, caption before the glyph", 39, -1, 2, -1, 300.0 + space + 22},
        {"pad, centred caption", 39, -1, 2, 0, 300 + space / 2.0 + 22},
        {"pad, right alignment takes the whole caption", 39, -1, 2, 1, 300.0 + space + 22},
        {"mouse, small", 1, 1, 1, -1, 300.0 + space + 11},
        {"key cap: the alignment alone", 32, 1, 2, -1, 344},
        {"key cap, small: full size", 32, 1, 1, 0, 300},
    };
    for (const Case& c : cases) {
        spy->Clear();
        // The ninth argument is the opacity, which must reach the sprite's alpha.
        s::draw_key(300, 100, 32770, c.key, "Jump", c.player, c.size, c.align, 0.5);
        auto sprites = Sprites();
        ASSERT_FALSE(sprites.empty()) << c.name;
        EXPECT_DOUBLE_EQ(sprites[0].Arg(2), c.x) << c.name;
        EXPECT_EQ(sprites[0].Arg(8), 0.5) << c.name;
        if (c.key == 32) {
            EXPECT_EQ(sprites[0].Arg(4), 1) << "a key cap keeps its size";
        }
    }
}

// key_width answers without drawing, and for key caps its estimate can differ from what draw_key
// returns: the default arrows give 158 here and 134 when drawn, J gives 51 and 54.
TEST_F(Prompts, WidthsEstimatedBeforeDrawing) {
    // Read from the sprite so the expected widths follow the artwork. 471 is the pad sprite of
    // phase 0, which SetUp selects.
    const double pad = b::sprite_get_width(471).Real();
    struct Case {
        const char* name;
        int up, left, down, right;
        double key;
        int player;
        // Only pad glyphs scale with the size. A cap of three characters gives 92 at size 2 and at
        // size 3, while the pad glyph is 1.4 times as wide at size 3. A size outside 1 to 3 counts
        // as full size.
        double size, result;
        int font;   // the table whose element 0 stays selected
    };
    const Case cases[] = {
        {"arrows, the localised word", 38, 37, 40, 39, 39, -2, 2, 158, 0},
        {"remapped menu keys measure the movement keys", 87, 65, 83, 68, 68, 1, 2, 114, 0},
        {"one character", 38, 37, 40, 39, 74, 1, 1, 51, 1},
        {"three characters", 38, 37, 40, 39, 32, 1, 3, 92, 2},
        {"five characters", 38, 37, 40, 39, 16, 1, 2, 126, 0},
        {"a mouse button as a cap", 38, 37, 40, 39, 1, 1, 2, 92, 0},
        {"pad glyph, large", 38, 37, 40, 39, 39, 0, 3, pad * 1.4, 2},
        {"pad glyph, odd size", 38, 37, 40, 39, 39, -1, 7, pad, 0},
    };
    // Indexed by the case's font number: the regular table for size 2 and for an odd size, the
    // second for size 1, the third for size 3.
    const GlobalId tables[3] = {g::fnt, g::fnts, g::fntl};
    for (const Case& c : cases) {
        SetMenuKeys(c.up, c.left, c.down, c.right);
        // The font is set anew before each call, so the one found afterwards cannot be left over
        // from the previous case.
        b::draw_set_font(18);
        EXPECT_EQ(s::key_width(32769, c.key, c.player, c.size), Value(c.result)) << c.name;
        EXPECT_EQ(b::draw_get_font(), Value(Font(tables[c.font], 0))) << c.name;
    }
}

TEST_F(Prompts, MissingArgumentsAndLabelsAsText) {
    // Arguments count from 0, so x to size fill 0 to 6 and the missing alignment is number 7. The
    // expectation has to be set before the call that raises the error.
    game.ExpectError("referencing argument index out of range 7");
    s::draw_key(300, 100, 32769, 32, 0, 1, 2);

    // draw_chr_gp: the label after the prefix and one blank, then the regular font.
    b::draw_set_font(18);
    // Measured while font 18 is selected, because the first label is placed and drawn in that
    // font. Afterwards the script selects the regular font, and the second call runs in it.
    const int prefixWidth = Value(b::string_width("Press ")).Int();
    spy->Clear();
    // The prefix itself is not drawn. It only moves the label to the right by its width and one
    // blank, so two calls give two texts.
    s::draw_chr_gp(32, 50, 60, "Press");
    // A prefix of 0 means none: the label starts at x itself.
    s::draw_chr_gp(65, 50, 60, 0);
    auto texts = spy->Of("draw_text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Arg(0), 50 + prefixWidth);
    EXPECT_EQ(texts[0].Text(2), std::string(s::draw_chr(32).Text()));
    EXPECT_EQ(texts[0].font, 18);
    EXPECT_EQ(texts[1].Arg(0), 50);
    EXPECT_EQ(texts[1].Text(2), "A");
    EXPECT_EQ(b::draw_get_font(), Value(Font(g::fnt, 0)));
}

using KeyButton = Prompts;

// Keys and the mouse wheel get a wide cap with text, pad buttons a narrower one with a glyph. The
// flagged colour wins over the selected one for the box, while the text turns grey by selection
// alone.
TEST_F(KeyButton, LabelsGlyphsAndBoxes) {
    // The pointer is moved far off every cap, since hovering would change the colours under test.
    global[g::mouse_gui_x] = -500;
    global[g::mouse_gui_y] = -500;
    struct Case {
        Value code;
        bool selected, flagged;
        const char* text;   // null: no text
        int glyph;          // -1: none
        // The frame also gives the cap's width, 20 pixels for each step: 140 for frame 7 and 100
        // for frame 5. The box is placed by its left edge, so around x = 500 they start at 430 and
        // 450.
        int boxFrame;
        double box;         // colour
        double textColour;
    };
    const Case cases[] = {
        {0, false, true, "?", -1, 7, Colour(2), 0},
        {36, false, false, "HME", -1, 7, kWhite, 0},
        {112, false, false, "F1", -1, 7, kWhite, 0},
        {123, true, false, "F12", -1, 7, Colour(1), kGrey},
        {65, false, false, "A", -1, 7, kWhite, 0},
        {48, false, false, "0", -1, 7, kWhite, 0},
        {111, false, false, "O", -1, 7, kWhite, 0},
        {110, false, false, "N", -1, 7, kWhite, 0},
        {162, false, false, "CTRL", -1, 7, kWhite, 0},
        {17, false, false, "CTRL", -1, 7, kWhite, 0},
        {160, false, false, "LSH", -1, 7, kWhite, 0},
        {2, false, false, "RMB", -1, 7, kWhite, 0},
        {32781, false, false, nullptr, 14, 5, kWhite, 0},
        {32784, false, false, nullptr, 12, 5, kWhite, 0},
        {32786, false, false, nullptr, 4, 5, kWhite, 0},
        {32774, true, true, nullptr, 6, 5, Colour(2), kGrey},
        {32780, false, false, nullptr, 17, 5, kWhite, 0},
        {"m_scroll", true, true, "SCROLL", -1, 7, kGrey, kGrey},
        {13, false, false, "ENTER", -1, 7, kWhite, 0},
        {27, false, false, "ESC", -1, 7, kWhite, 0},
        {37, false, false, "LEFT", -1, 7, kWhite, 0},
        {39, false, false, "RIGHT", -1, 7, kWhite, 0},
        {40, false, false, "DOWN", -1, 7, kWhite, 0},
    };
    for (const Case& c : cases) {
        spy->Clear();
        EXPECT_EQ(s::draw_key_button(500, 200, c.code, 1, c.selected, c.flagged), Value(0));
        // Used in failure messages only. Codes are numbers except the wheel's, which is a string,
        // so the two need different conversions.
        std::string name = is_string(c.code) ? std::string(c.code.Text()) : std::to_string(c.code.Int());
        auto sprites = Sprites();
        // The box is drawn first, so index 0 is the box and index 1, if there, the glyph.
        ASSERT_EQ(sprites.size(), c.glyph >= 0 ? 2u : 1u) << name;
        EXPECT_EQ(sprites[0].Arg(1), c.boxFrame) << name;
        EXPECT_EQ(sprites[0].Arg(2), 500 - 10 * c.boxFrame) << name;
        EXPECT_EQ(sprites[0].Arg(7), c.box) << name;
        auto texts = spy->Of("draw_text");
        if (c.text) {
            ASSERT_EQ(texts.size(), 1u) << name;
            EXPECT_EQ(texts[0].Text(2), c.text) << name;
            EXPECT_EQ(texts[0].colour, (uint32_t)c.textColour) << name;
            EXPECT_EQ(texts[0].halign, 1);
            // On the middle of the face the cap shows above the next row's (rows stand 32 apart),
            // and within it.
            EXPECT_EQ(texts[0].valign, 1);
            EXPECT_EQ(texts[0].Arg(1), 216) << name;
            // The label has to be measured in the font it was drawn with, so the current font is
            // kept aside and selected again before the next case.
            const int font = b::draw_get_font().Int();
            b::draw_set_font(texts[0].font);
            EXPECT_LE(b::string_width(c.text).Real(), 20 * c.boxFrame) << name << " within the cap's width";
            EXPECT_LE(b::string_height(c.text).Real(), 32) << name << " within the face's height";
            b::draw_set_font(font);
        } else {
            EXPECT_TRUE(texts.empty()) << name;
        }
        if (c.glyph >= 0) {
            EXPECT_EQ(sprites[1].Arg(0), Value(global[g::gpbtn][0]).Real());
            EXPECT_EQ(sprites[1].Arg(1), c.glyph) << name;
            EXPECT_EQ(sprites[1].Arg(3), 216) << "on the face's middle";
            EXPECT_EQ(sprites[1].Arg(4), 0.5);
        }
        // After drawing a cap the script leaves left alignment and white behind, whatever it used
        // for the label.
        EXPECT_EQ(b::draw_get_halign(), Value(0));
        EXPECT_EQ(b::draw_get_colour(), Value(kWhite));
    }
}

TEST_F(KeyButton, HoverClickAndVisibility) {
    // The hover rectangle: 2 to 38 pixels below y, 70 each side for keys, 50 for pad buttons.
    struct Case {
        Value code;
        // The edges count as inside: with the cap at (500, 200), a key is hit at 430 and 570 and
        // at 202 and 238, but not at 201.5 or 570.5.
        double x, y;
        bool over;
    };
    const Case cases[] = {
        {65, 430, 202, true},  {65, 570, 238, true},  {65, 500, 201.5, false}, {65, 570.5, 220, false},
        {32769, 450, 220, true}, {32769, 449.5, 220, false}, {"m_scroll", 500, 220, true},
    };
    // Hovering needs the mouse in the lead. With 0 here no cap would light up.
    global[g::mouseactive] = 1;
    for (const Case& c : cases) {
        global[g::mouse_gui_x] = c.x;
        global[g::mouse_gui_y] = c.y;
        // A hovered cap sets this mark to 1. It is cleared before each call so that an earlier hit
        // cannot pass for this one.
        o::obj_menu_mouse[v::over] = 0;
        spy->Clear();
        s::draw_key_button(500, 200, c.code, 1, false, false);
        // Hovering swaps the colours: the box goes from white to black and its text from black to
        // white.
        double expectedBox = c.over ? 0 : kWhite;
        if (is_string(c.code)) expectedBox = kGrey;   // the wheel's box is grey whatever its state
        EXPECT_EQ(Sprites().at(0).Arg(7), expectedBox) << c.x << "," << c.y;
        auto texts = spy->Of("draw_text");
        if (!texts.empty()) {
            EXPECT_EQ(texts[0].colour, c.over ? (uint32_t)kWhite : 0u) << c.x << "," << c.y;
        }
        EXPECT_EQ(o::obj_menu_mouse[v::over], Value(c.over ? 1 : 0));
    }

    // A press over a visible cap clicks it; a hidden cap neither draws nor clicks nor marks.
    delete frame;
    game.KeyDown(13);
    game.Step(1);
    // No step follows the release, so the press is still the current input when the cap below is
    // drawn.
    game.KeyUp(13);
    frame = new Frame("test", nullptr, nullptr);
    global[g::mouse_gui_x] = 500;
    global[g::mouse_gui_y] = 220;
    global[g::mouseactive] = 1;
    EXPECT_EQ(s::draw_key_button(500, 200, 65, 1, false, false), Value(1));
    // While the keys lead the pointer resting there is over nothing: Return clicks no cap.
    global[g::mouseactive] = 0;
    o::obj_menu_mouse[v::over] = 0;
    spy->Clear();
    EXPECT_EQ(s::draw_key_button(500, 200, 65, 1, false, false), Value(0));
    EXPECT_EQ(Sprites().at(0).Arg(7), kWhite);
    EXPECT_EQ(o::obj_menu_mouse[v::over], Value(0));
    spy->Clear();
    o::obj_menu_mouse[v::over] = 0;
    // Right alignment is set as a marker. A drawn cap would put it back to 0, so finding 2
    // afterwards shows that the hidden one returned without touching the drawing state.
    b::draw_set_halign(2);
    EXPECT_EQ(s::draw_key_button(500, 200, 65, 0, false, false), Value(0));
    EXPECT_TRUE(spy->calls.empty());
    EXPECT_EQ(o::obj_menu_mouse[v::over], Value(0));
    EXPECT_EQ(b::draw_get_halign(), Value(2));
    global[g::mouse_gui_x] = 0;
    EXPECT_EQ(s::draw_key_button(500, 200, 65, 1, false, false), Value(0)) << "the press is away from the cap";
}


// A language whose key names are longer than the remap pages' caps (a cap of seven letters leaves a
// label 128 of its 140 pixels): each such label is drawn smaller, as large as the cap leaves room
// for and no larger, on the face's middle; a name that fits is drawn as it is.
TEST_F(KeyButton, ALabelWiderThanItsCapIsDrawnSmallerToFitIt) {
    // The labels are drawn in capitals whatever the file holds, so the cases expect LEERTASTE for
    // Leertaste. Alt is the name that fits and must stay at full size.
    Write("long_key_names.ini",
          "[input]\nkeyspace=\"Leertaste\"\nkey_enter=\"Eingabetaste\"\nkeybackspc=\"Rueckschritt\"\n"
          "keypagedown=\"Bild abwaerts\"\nkeyalt=\"Alt\"\n[input_update]\nmousescroll=\"Mausrad drehen\"\n");
    const Value locfile = global[g::locfile];
    global[g::locfile] = "long_key_names.ini";
    s::loc_reload();
    global[g::mouse_gui_x] = -500;
    global[g::mouse_gui_y] = -500;
    // 140 is seven steps of 20 pixels. The room of 128 leaves 6 free on either side of a centred
    // label.
    constexpr double kCap = 140, kRoom = 128;
    struct Case {
        Value code;
        const char* text;
        bool wider;   // than the room the cap leaves
    };
    const Case cases[] = {
        {32, "LEERTASTE", true},      {13, "EINGABETASTE", true},     {8, "RUECKSCHRITT", true},
        {34, "BILD ABWAERTS", true},  {"m_scroll", "MAUSRAD DREHEN", true}, {18, "ALT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        spy->Clear();
        s::draw_key_button(500, 200, c.code, 1, false, false);
        auto sprites = Sprites();
        ASSERT_EQ(sprites.size(), 1u);
        ASSERT_EQ(sprites[0].Arg(1), 7) << "a cap of seven letters";
        ASSERT_EQ(sprites[0].Arg(2), 500 - kCap / 2);
        auto plain = spy->Of("draw_text"), smaller = spy->Of("draw_text_transformed_color");
        // One label and one way of drawing it: draw_text at full size or the transformed call when
        // shrunk, not both.
        ASSERT_EQ(plain.size() + smaller.size(), 1u);
        const DrawCall& label = plain.empty() ? smaller[0] : plain[0];
        EXPECT_EQ(label.Text(2), c.text);
        const int font = b::draw_get_font().Int();
        b::draw_set_font(label.font);
        const double width = b::string_width(c.text).Real();
        b::draw_set_font(font);
        // Checks the case itself first: the name really is wider than the room, or fits it, in the
        // font in use.
        ASSERT_EQ(width > kRoom, c.wider) << width << " pixels at full size";
        EXPECT_EQ(plain.empty(), c.wider) << "drawn smaller only when wider than the cap leaves room for";
        // A label drawn by draw_text has no scale arguments, so the checks below apply to shrunk
        // ones only.
        if (plain.empty() != c.wider || !c.wider) continue;
        // The scale should be close to 128 / width: a label 160 pixels wide is drawn at 0.8. The
        // checks below accept a drawn width from 127 to 128.
        const double scale = label.Arg(3);
        EXPECT_EQ(label.Arg(4), scale) << "shrunk alike both ways";
        EXPECT_LE(width * scale, kRoom + 1e-6) << "within the cap: " << width * scale << " pixels";
        EXPECT_GE(width * scale, kRoom - 1) << "as large as the cap leaves room for";
        EXPECT_EQ(label.Arg(0), 500) << "on the cap's middle";
        EXPECT_EQ(label.Arg(1), 216);
        EXPECT_EQ(label.halign, 1);
        EXPECT_EQ(label.valign, 1);
    }
    // The name alone changes no text. The reload after it brings the earlier strings back.
    global[g::locfile] = locfile;
    s::loc_reload();
}

}  // namespace
}  // namespace controls_test
