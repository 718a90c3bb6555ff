// The editor's interface as a player meets it on a 1920 x 1080 GUI: the build menu's rows, the
// tool column and its tools, the help line kind by kind, and what the GUI shows in each state
// (the veil behind a menu, nothing while the upload picture is pending, the stop prompt during a
// test drive, the reminder, the paint palette and its clicks).
#include <algorithm>

#include "editor_room.h"

namespace editor_test {
namespace interface {

constexpr int kButton = 424;

class EditorInterface : public EditorRoom {
protected:
    // The texts drawn this frame: the fill of an outlined text stands at the text's own point.
    static std::vector<RecordedCall> TextsAt(const CallRecorder& r, double x, double y) {
        std::vector<RecordedCall> out;
        for (const char* name : {"draw_text", "draw_text_transformed_color"})
            for (const RecordedCall& c : r.Of(name))
                if (c.Arg(0) == x && c.Arg(1) == y) out.push_back(c);
        return out;
    }
    static bool Drew(const CallRecorder& r, const std::string& text, double x, double y) {
        for (const RecordedCall& c : TextsAt(r, x, y))
            if (std::string(Value(c.args[2]).Text()) == text) return true;
        return false;
    }
    // The button sprite's draws at a point, as (frame, tint, alpha).
    static std::vector<RecordedCall> ButtonsAt(const CallRecorder& r, double x, double y) {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : r.Of("draw_sprite_ext"))
            if (c.Arg(0) == kButton && c.Arg(2) == x && c.Arg(3) == y) out.push_back(c);
        return out;
    }
};

TEST_F(EditorInterface, BuildMenuRowsHoverAndClicks) {
    Settle();
    PointAt(900, 300);
    {
        CallRecorder r({"draw_sprite_ext"});
        game.Step(1);
        const double xs[] = {200, 272, 344, 416, 488, 560, 632, 704};
        for (double x : xs) EXPECT_EQ(ButtonsAt(r, x, 980).size(), 2u) << x;
        EXPECT_TRUE(ButtonsAt(r, 776, 980).empty()) << "no ninth button: category 5 has none";
        // The part row is active at the start, the category row faded.
        EXPECT_DOUBLE_EQ(ButtonsAt(r, 200, 980)[0].Arg(8), 0.6);
        EXPECT_DOUBLE_EQ(ButtonsAt(r, 200, 920)[0].Arg(8), 1);
        EXPECT_EQ(ButtonsAt(r, 200, 980)[1].Arg(1), 1) << "the selected category's frame";
        EXPECT_EQ(ButtonsAt(r, 200, 980)[0].Arg(7), kWhite);
        EXPECT_EQ(ButtonsAt(r, 272, 980)[0].Arg(7), game.Global(g::shopcol).Real());
    }
    // Category 7: a click shows its parts from (632, 920) and leaves the held part as it was.
    Hold(1, 2);
    PointAt(632, 980);
    Click();
    EXPECT_EQ(Ed(v::cat_selected), Value(7));
    EXPECT_EQ(Ed(v::cat), Value(1));
    EXPECT_EQ(Ed(v::part), Value(2));
    EXPECT_EQ(Ed(v::selecting_cat), Value(1));
    {
        CallRecorder r({"draw_sprite_ext"});
        game.Step(1);
        EXPECT_EQ(ButtonsAt(r, 632, 920).size(), 2u);
        EXPECT_EQ(ButtonsAt(r, 704, 920).size(), 2u);
        EXPECT_DOUBLE_EQ(ButtonsAt(r, 632, 920)[0].Arg(8), 0.6) << "the part row faded now";
    }
    // A hovered part's text at (164, 1020), "#" breaking the line; a click holds it.
    {
        CallRecorder r({"draw_text", "draw_text_transformed_color"});
        PointAt(704, 920);
        std::string info = Value(at(editor)[v::partinfotxt][7][1]).Text();
        std::string shown = info;
        for (char& ch : shown)
            if (ch == '#') ch = '\n';
        EXPECT_TRUE(Drew(r, shown, 164, 1020)) << info;
    }
    Click();
    EXPECT_EQ(Ed(v::partchosen), Value(1));
    EXPECT_EQ(Ed(v::cat), Value(7)) << "a part click holds it";
    EXPECT_EQ(Ed(v::part), Value(1));
    EXPECT_EQ(Ed(v::part_selected), Value(1));

    // In paint mode clicks change nothing; an edge is outside.
    at(editor)[v::partchosen] = 0;
    at(editor)[v::painting] = 1;
    game.Step(4);
    PointAt(200, 980);
    Click();
    EXPECT_EQ(Ed(v::cat_selected), Value(7)) << "paint mode";
    at(editor)[v::painting] = -1;
    double w = Value(b::sprite_get_width(kButton)).Real();
    game.Step(4);
    PointAt(200 + w / 2, 980);
    Click();
    EXPECT_EQ(Ed(v::cat_selected), Value(7)) << "on the edge";
    PointAt(200 + w / 2 - 1, 980);
    Click();
    EXPECT_EQ(Ed(v::cat_selected), Value(0)) << "just inside";
}

TEST_F(EditorInterface, ToolColumnAndItsTools) {
    Settle();
    PointAt(900, 300);
    {
        CallRecorder r({"draw_sprite_ext"});
        game.Step(1);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(ButtonsAt(r, 1820, 680 + 72 * i).size(), 1u) << i;
    }
    // Paint twice: on, then off.
    PointAt(1820, 752);
    Click();
    EXPECT_EQ(Ed(v::painting), Value(1));
    game.Step(4);
    Click();
    EXPECT_EQ(Ed(v::painting), Value(-1));
    EXPECT_EQ(Ed(v::m_selected), Value(1));

    // Zoom flips every camera's switch.
    game.Step(4);
    Value before = game.Get(o::obj_camera, v::zm);
    PointAt(1820, 824);
    Click();
    EXPECT_EQ(game.Get(o::obj_camera, v::zm), Value(before == 0 ? 1 : 0));
    game.Step(4);
    Click();
    EXPECT_EQ(game.Get(o::obj_camera, v::zm), Value(before == 0 ? 0 : 1)) << "and back";

    // A held part waits in the stash on the column and comes back off it; in paint mode it stays.
    Hold(1, 2);
    PointAt(1820, 968);
    EXPECT_EQ(Ed(v::partchosen), Value(0));
    EXPECT_EQ(Ed(v::tpart), Value(2));
    EXPECT_EQ(Ed(v::tcat), Value(1));
    PointAt(900, 300);
    EXPECT_EQ(Ed(v::partchosen), Value(1));
    EXPECT_EQ(Ed(v::cat), Value(1));
    EXPECT_EQ(Ed(v::part), Value(2));
    EXPECT_EQ(Ed(v::tpart), Value(99));
    PointAt(1820, 968);
    at(editor)[v::painting] = 1;
    PointAt(900, 300);
    EXPECT_EQ(Ed(v::partchosen), Value(0)) << "held back in paint mode";
    at(editor)[v::painting] = -1;
    game.Step(1);
    EXPECT_EQ(Ed(v::partchosen), Value(1));

    // With `recording` the label shows, the key prompt not.
    global[g::recording] = 1;
    PointAt(1820, 968);
    {
        CallRecorder r({"draw_sprite_ext", "draw_text", "draw_text_transformed_color"});
        game.Step(1);
        for (const RecordedCall& c : r.Of("draw_sprite_ext"))
            EXPECT_FALSE(c.Arg(2) == 1748 && c.Arg(3) == 968) << "a prompt drawn";
    }
    global[g::recording] = 0;

    // Menu: the editor's page with the level's name, once.
    global[g::custom_levelname][global[g::currentlevel]] = "hill";
    Click();
    ASSERT_EQ(Count(o::obj_menu), 1);
    Value menu = b::instance_find(o::obj_menu, 0);
    EXPECT_TRUE(Same(at(menu)[v::mr_current], at(menu)[v::mr_leveledit]));
    EXPECT_EQ(at(menu)[v::savename], Value("hill"));
    EXPECT_EQ(at(menu)[v::lvlname], Value("hill"));
    TSL_WITH(editor) s::scr_open_editor_menu();
    EXPECT_EQ(Count(o::obj_menu), 1) << "a second one opens nothing";
}

// In paint mode the palette stands where the hover labels of the tools below Test end (and the
// key prompts of Zoom and Menu): the tool column, each button with its label and prompt, is drawn
// after it, whole on top of it, not cut by it.
TEST_F(EditorInterface, TheToolLabelsLieOverThePaintPalette) {
    Settle();
    PointAt(900, 300);
    at(editor)[v::painting] = 1;
    for (int i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        PointAt(1820, 680 + 72 * i);
        for (int k = 0; k < 5 && !(Ed(v::inmenu) == Value(1) && Ed(v::m_selected) == Value(i)); ++k) game.Step(1);
        ASSERT_EQ(Ed(v::m_selected), Value(i)) << "the pointer on the tool";
        CallRecorder r({"draw_sprite", "draw_sprite_ext"});
        game.Step(1);
        int palette = -1, firstButton = -1, hovered = -1;
        for (size_t k = 0; k < r.calls.size(); ++k) {
            const RecordedCall& c = r.calls[k];
            if (c.self != editor.Real()) continue;
            if (c.name == "draw_sprite" && c.Arg(0) == 487 && palette < 0) palette = (int)k;
            if (c.name == "draw_sprite_ext" && c.Arg(0) == kButton && firstButton < 0) firstButton = (int)k;
            if (c.name == "draw_sprite_ext" && c.Arg(0) == kButton && c.Arg(3) == 680 + 72 * i) hovered = (int)k;
        }
        ASSERT_GE(palette, 0) << "the palette";
        ASSERT_GE(hovered, 0) << "the hovered button";
        EXPECT_LT(palette, firstButton) << "the column over the palette";
    }
}

TEST_F(EditorInterface, WhatEachStateDraws) {
    Settle();
    PointAt(900, 300);
    // Paint mode: a click in cell [0, 0] sets its colour; x 1674 is a border.
    at(editor)[v::painting] = 1;
    Hold(1, 0);
    PointAt(1650, 700);
    Click();
    EXPECT_EQ(Ed(v::col), Value(9957109));
    EXPECT_EQ(Ed(v::canselect), Value(0));
    EXPECT_EQ(Ed(v::partchosen), Value(0));
    at(editor)[v::col] = 0;
    game.Step(6);
    PointAt(1674, 700);
    Click();
    EXPECT_EQ(Ed(v::col), Value(0)) << "a border hits no cell";
    at(editor)[v::painting] = -1;

    // The reminder at (960, 100) in colour 1, for 150 steps.
    TSL_WITH(editor) s::scr_test_level();
    {
        CallRecorder r({"draw_text_transformed_color"});
        game.Step(1);
        bool shown = false;
        for (const RecordedCall& c : CallsOf(r, "draw_text_transformed_color", editor))
            shown = shown || (c.Arg(0) == 960 && c.Arg(1) == 100 && c.Arg(6) == 2016249 &&
                              std::string(Value(c.args[2]).Text()) == "Please place start and finish.");
        EXPECT_TRUE(shown) << "the reminder at (960, 100) in colour 1";
    }
    game.Step(148);
    EXPECT_EQ(Ed(v::remind_start), Value(1));
    game.Step(1);
    EXPECT_EQ(Ed(v::remind_start), Value(0)) << "150 steps";

    // A pending picture: nothing.
    at(editor)[v::taking_screenshot] = 100;
    {
        CallRecorder r({"draw_sprite_ext", "draw_text", "draw_text_transformed_color"});
        game.Step(1);
        for (const RecordedCall& c : r.calls) EXPECT_NE(c.self, editor.Real()) << c.name;
    }
    at(editor)[v::taking_screenshot] = 0;

    // A menu: only the veil at 0.8.
    TSL_WITH(editor) s::scr_open_editor_menu();
    {
        CallRecorder r({"draw_sprite_ext", "draw_sprite_stretched", "draw_set_alpha"});
        game.Step(1);
        std::vector<RecordedCall> mine;
        for (const RecordedCall& c : r.calls)
            if (c.self == editor.Real()) mine.push_back(c);
        ASSERT_FALSE(mine.empty());
        bool veil = false;
        for (size_t i = 0; i < mine.size(); ++i)
            if (mine[i].name == "draw_sprite_stretched") {
                veil = mine[i].Arg(2) == 0 && mine[i].Arg(3) == 0 && mine[i].Arg(4) == 1920 && mine[i].Arg(5) == 1080;
                EXPECT_TRUE(i > 0 && mine[i - 1].name == "draw_set_alpha");
            }
        EXPECT_TRUE(veil);
        for (const RecordedCall& c : mine) EXPECT_NE(c.name, "draw_sprite_ext");
    }
}

// A hover frame stands only where the pointer is: on a category button, a part button and the
// tools Test, Generate background and Menu in turn, each frame goes when the pointer moves on, and
// over the level none is left.
TEST_F(EditorInterface, AHoverFrameStandsOnlyWhereThePointerIs) {
    constexpr double kHoverFrame = 2;
    Settle();
    // The buttons drawn in the hover frame this frame, by their points.
    auto hovered = [&] {
        CallRecorder r({"draw_sprite_ext"});
        game.Step(1);
        std::vector<std::pair<double, double>> out;
        for (const RecordedCall& c : CallsOf(r, "draw_sprite_ext", editor))
            if (c.Arg(0) == kButton && c.Arg(1) == kHoverFrame) out.push_back({c.Arg(2), c.Arg(3)});
        return out;
    };
    struct Spot {
        const char* what;
        double x, y;
    };
    const Spot spots[] = {
        {"category 1", 272, 980}, {"category 3", 416, 980}, {"part 2", 344, 920}, {"part 3", 416, 920},
        {"Test", 1820, 680},      {"Generate background", 1820, 896},          {"Menu", 1820, 968},
        {"category 2", 344, 980},
    };
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.what);
        PointAt(spot.x, spot.y);
        EXPECT_EQ(hovered(), (std::vector<std::pair<double, double>>{{spot.x, spot.y}}));
    }
    PointAt(900, 300);
    EXPECT_TRUE(hovered().empty()) << "over the level";
}

}  // namespace interface
}  // namespace editor_test
