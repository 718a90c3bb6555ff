// A pad player reads which button to press: every pad prompt and every gamepad cap draws the frame
// of the glyph sprite whose picture shows that button's name (the frame labels the packed
// placeholder pictures show, read from the game's sprite descriptions), in every font phase.
#include <json-c/json.h>

#include <map>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "game/gui/draw_spy.h"
#include "screen_fixture.h"

namespace controls_test {
namespace {

using gui_test::DrawCall;
using gui_test::DrawSpy;

// What each frame of a sprite shows, by the sprite's name: its "frameLabels" in data/sprites.json.
std::vector<std::string> FrameLabels(const std::string& sprite) {
    std::vector<std::string> out;
    json_object* root = json_object_from_file(SCRIVLET_DATA "/sprites.json");
    if (!root) return out;
    for (size_t i = 0; i < json_object_array_length(root); ++i) {
        json_object* o = json_object_array_get_idx(root, i);
        json_object *name, *labels;
        if (!o || !json_object_object_get_ex(o, "name", &name) || sprite != json_object_get_string(name)) continue;
        if (json_object_object_get_ex(o, "frameLabels", &labels))
            for (size_t f = 0; f < json_object_array_length(labels); ++f)
                out.push_back(json_object_get_string(json_object_array_get_idx(labels, f)));
    }
    json_object_put(root);
    return out;
}

// Every pad control, as the controls pages and prompts name it, with the name a player reads.
struct Button {
    double code;
    const char* name;
};
const Button kButtons[] = {
    {32769, "A"},            {32770, "B"},            {32771, "X"},            {32772, "Y"},
    {32773, "LB"},           {32774, "RB"},           {32775, "LT"},           {32776, "RT"},
    {32777, "BACK"},         {32778, "START"},        {32779, "L3"},           {32780, "R3"},
    {32781, "D\u2191"},      {32782, "D\u2193"},      {32783, "D\u2190"},      {32784, "D\u2192"},
    {32785, "LS"},           {32786, "LS"},           {32787, "RS"},           {32788, "RS"},
};

class PadGlyphNames : public ControlsGame {
protected:
    void SetUp() override {
        ControlsGame::SetUp();
        game.Step(2);
        frame = new Frame("test", nullptr, nullptr);
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        s::init_controls();
        spy = new DrawSpy();
    }
    void TearDown() override {
        delete spy;
        delete frame;
    }
    // The name the glyph drawn last shows, "" when no glyph of the phase's sprite was drawn.
    std::string GlyphShown(int phase) {
        double sprite = Value(global[g::gpbtn][phase]).Real();
        std::string name = "spr_" + std::to_string((int)sprite);
        if (!labels.count(name)) labels[name] = FrameLabels(name);
        const std::vector<std::string>& frames = labels[name];
        std::string shown;
        for (const DrawCall& c : spy->Of("draw_sprite_ext"))
            if (c.Arg(0) == sprite) shown = c.Arg(1) >= 0 && c.Arg(1) < frames.size() ? frames[(size_t)c.Arg(1)] : "?";
        return shown;
    }
    Frame* frame = nullptr;
    DrawSpy* spy = nullptr;
    std::map<std::string, std::vector<std::string>> labels;
};

TEST_F(PadGlyphNames, EveryPromptAndCapShowsItsButtonsName) {
    for (int phase = 0; phase < 3; ++phase) {
        global[g::fntid] = phase;
        for (const Button& button : kButtons) {
            SCOPED_TRACE(std::to_string((int)button.code) + " in phase " + std::to_string(phase));
            // The forced pad prompt at each size the game draws, and the remapping pages' cap.
            for (int size : {1, 2, 3}) {
                spy->Clear();
                s::draw_key(300, 100, button.code, 39, 0, -1, size, -1);
                EXPECT_EQ(GlyphShown(phase), button.name) << "prompt of size " << size;
            }
            spy->Clear();
            s::draw_key_button(500, 200, button.code, 1, false, false);
            EXPECT_EQ(GlyphShown(phase), button.name) << "cap";
        }
    }
    // The labels are what the packed pictures show: every frame of the glyph sprites has one.
    for (const char* sprite : {"spr_471", "spr_472", "spr_473", "spr_474"})
        EXPECT_EQ(FrameLabels(sprite).size(), 18u) << sprite;
}

}  // namespace
}  // namespace controls_test

namespace controls_screen_test {
namespace {

// The gamepad page as it opens: each visible row's cap shows the name of the button bound to the
// row, in the key column and on the row: the glyph stands within its row's band (from its label's
// top to the next row's), its middle within the label's line, so the first row's glyph stands
// below the list's top.
TEST_F(ControlsScreen, TheGamepadPagesCapsNameTheirRowsButtonsOnTheirRows) {
    Open();
    if (IsSkipped() || HasFatalFailure()) return;
    ClickCaption("Gamepad controls");
    ASSERT_EQ(S(v::remap_gpad), Value(1));
    std::map<double, std::string> names;
    for (const controls_test::Button& button : controls_test::kButtons) names[button.code] = button.name;
    {
        Frame frame("test", nullptr, nullptr);
        global[g::font_ani] = 0;
        global[g::fntid] = 0;
    }
    game.Step(1);
    const double sprite = Value(GlobalRow(g::gpbtn, 0)).Real();
    const std::vector<std::string> labels = controls_test::FrameLabels("spr_" + std::to_string((int)sprite));
    ASSERT_EQ(labels.size(), 18u);
    double half = 0, line = 0;
    {
        Frame frame("test", nullptr, nullptr);
        half = Value(b::sprite_get_height(sprite)).Real() * 0.25;   // drawn at half its size
        b::draw_set_font(GlobalRow(g::fnts, 0));
        line = Value(b::string_height("M")).Real();
    }
    std::vector<DrawCall> calls = DrawnIn();
    // Each cap's glyph, by the y its cap's box is drawn at: the glyph follows its box.
    const double box = Value(GlobalRow(g::textbox, 0)).Real();
    std::map<double, DrawCall> glyphs;
    double capY = -1;
    for (const DrawCall& c : calls) {
        if (c.name != "draw_sprite_ext") continue;
        if (c.Arg(0) == box && c.Arg(2) == CapX() - 50) capY = c.Arg(3);
        if (c.Arg(0) == sprite && c.Arg(2) == CapX() && capY >= 0) glyphs.emplace(capY, c);
    }
    int shown = 0;
    for (int row = 0; row < 28; ++row) {
        const double y = RowY(row);
        if (y < 170 || y > GuiH() - 220) continue;   // outside the visible band
        SCOPED_TRACE("row " + std::to_string(row));
        const std::string label = Value(Value(S(v::tgp))[row]).Text();
        double labelY = -1;
        for (const DrawCall& c : calls)
            if (c.name == "draw_text" && c.Arg(0) == 50 && c.Text(2) == label) labelY = c.Arg(1);
        ASSERT_GE(labelY, 0) << "the row's label drawn";
        ASSERT_EQ(glyphs.count(labelY), 1u) << "the row's cap and its glyph";
        const DrawCall* glyph = &glyphs.at(labelY);
        const double frame = glyph->Arg(1);
        EXPECT_EQ(frame >= 0 && frame < labels.size() ? labels[(size_t)frame] : "?", names[Row(v::gp, row).Real()]);
        EXPECT_EQ(glyph->Arg(4), 0.5);
        EXPECT_GE(glyph->Arg(3) - half, labelY) << "not above its row";
        EXPECT_LE(glyph->Arg(3) + half, labelY + 32) << "not into the next row";
        EXPECT_LE(glyph->Arg(3), labelY + line) << "its middle within the label's line";
        ++shown;
    }
    EXPECT_GE(shown, 10) << "the page shows its rows";
}

}  // namespace
}  // namespace controls_screen_test
