// What the text and GUI tests share: the packed game started past its language check (the
// game's own font set loaded), a frame of the test's own to call the scripts from, and the
// drawing builtins watched.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game/gui/draw_spy.h"
#include "game_code.h"
#include "harness/game_harness.h"

namespace gui_test {

using namespace tsl;

class GuiGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        game.Step(2);
        frame = new Frame("test", nullptr, nullptr);
        // The title menu draws over what this test looks at, and its language page sets the menu
        // fonts to its preview font; the language's own set comes back.
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        s::loc_check_font();
        global[g::fntid] = 0;
        spy = new DrawSpy();
    }
    void TearDown() override {
        delete spy;
        delete frame;
    }
    static int FontOf(GlobalId table, int variant) { return Value(global[table][variant]).Int(); }
    static int Fntid() { return Value(global[g::fntid]).Int(); }
    // The width of a text in a font, as the scripts measure it.
    static int WidthIn(int font, const std::string& text) {
        Value previous = b::draw_get_font();
        b::draw_set_font(font);
        int w = b::string_width(text.c_str()).Int();
        b::draw_set_font(previous);
        return w;
    }
    static int HeightIn(int font, const std::string& text) {
        Value previous = b::draw_get_font();
        b::draw_set_font(font);
        int h = b::string_height(text.c_str()).Int();
        b::draw_set_font(previous);
        return h;
    }
    // A text of capitals, digits and marks exactly `width` pixels wide in the font ("" when the
    // search finds none): a run of "M" for the bulk, then runs of up to three characters, so edge
    // cases of a layout can be met exactly.
    static std::string TextOfWidth(int font, int width) {
        std::string prefix;
        while (WidthIn(font, prefix + "M") < width - 120) prefix += "M";
        const std::string alphabet = "I1JLTFEAHMW0.-:!|";
        for (char a : alphabet)
            for (char c : alphabet)
                for (char e : alphabet)
                    for (int na = 0; na <= 12; ++na)
                        for (int nc = 0; nc <= 3; ++nc)
                            for (int ne = 0; ne <= 2; ++ne) {
                                std::string t = prefix + std::string((size_t)na, a) + std::string((size_t)nc, c) +
                                                std::string((size_t)ne, e);
                                if (!t.empty() && WidthIn(font, t) == width) return t;
                            }
        return "";
    }

    GameHarness game;
    Frame* frame = nullptr;
    DrawSpy* spy = nullptr;
};

}  // namespace gui_test
