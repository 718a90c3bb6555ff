// The GUI widgets on the packed game: the translucent rectangle, the immediate-mode buttons and
// the pop-up box, with the pointer placed in GUI pixels and the confirm input injected.
#include "gui_fixture.h"

namespace gui_test {
namespace {

// Every test draws widgets directly and reads the result off the recorded draw calls. The pointer
// position, the pressed key and the over flag persist between calls, so a test resets whichever of
// them its next check depends on.
class Widgets : public GuiGame {
protected:
    // The pointer placed, and leading: the mouse moved it there.
    void Point(double x, double y) {
        global[g::mouse_gui_x] = x;
        global[g::mouse_gui_y] = y;
        // Position alone is not enough: with this at 0 a button under the pointer neither lights
        // up nor confirms.
        global[g::mouseactive] = 1;
    }
    // Runs a frame with Enter held down, so that in the test's calls after it the confirm input
    // was pressed in this step.
    void PressEnter() {
        // The open frame has to end before the game steps. A new one takes its place below,
        // because the test's later calls and the next delete both go through this pointer.
        delete frame;
        game.KeyDown(13);
        game.Step(1);
        // Released only after the step, so that the step sees the key down. No further step runs
        // here, which is why the press still counts for each later call until the test steps
        // again.
        game.KeyUp(13);
        frame = new Frame("test", nullptr, nullptr);
    }
    static Value PointerOver() { return o::obj_menu_mouse[v::over]; }
};

TEST_F(Widgets, RectangleStretchesThePlainOrBlackSprite) {
    struct Case {
        double colour, alpha;
        int sprite;
    };
    // The third case repeats the first with another alpha, showing that the colour picks the
    // sprite and the alpha does not.
    for (const Case& c : {Case{0, 0.8, 493}, Case{255, 1, 492}, Case{0, 0.5, 493}}) {
        spy->Clear();
        // A value that is neither a case's alpha nor 1, so the check for 1 afterwards cannot pass
        // on a leftover.
        b::draw_set_alpha(0.3);
        EXPECT_EQ(s::scr_rectangle(10, 20, 300, 40, c.alpha, c.colour), Value(0));
        auto drawn = spy->Of("draw_sprite_stretched");
        ASSERT_EQ(drawn.size(), 1u);
        const double args[6] = {(double)c.sprite, 0, 10, 20, 300, 40};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(drawn[0].Arg((size_t)i), args[i]) << c.colour << " argument " << i;
        EXPECT_FLOAT_EQ(drawn[0].alpha, (float)c.alpha);
        EXPECT_FLOAT_EQ(Draw_GetAlpha(), 1) << "the caller's alpha is not given back";
        EXPECT_EQ(b::draw_get_colour(), Value(c.colour));
    }
}

TEST_F(Widgets, BoxButtonHitRectangleIncludesItsEdges) {
    // A button's width is its caption's width plus 48, a sum the placement and frame checks in the
    // other tests rely on too.
    const int w = WidthIn(FontOf(g::fnts, 0), "Save") + 48;
    // scr_draw_mbtn_ext: left edge at x, hit box from (x - 5, y) to (x - 5 + w, y + 30).
    struct Case {
        double x, y;
        bool over;
    };
    // Two opposite corners hit, then a miss half a pixel outside each of the four sides. An x of
    // 120 is inside for any caption, as w is at least 48 and the box so reaches 143 or more.
    const Case cases[] = {
        {95, 200, true},        {95.0 + w, 230, true},  {94.5, 210, false},
        {95.0 + w + 0.5, 210, false}, {120, 199.5, false}, {120, 230.5, false},
    };
    for (const Case& c : cases) {
        spy->Clear();
        // Cleared for each case, or the 1 left by an earlier hit would show up in a miss.
        o::obj_menu_mouse[v::over] = 0;
        Point(c.x, c.y);
        s::scr_draw_mbtn_ext(100, 200, "Save", 1, 0);
        auto box = spy->Of("draw_sprite_ext").at(0);
        auto text = spy->Of("draw_text").at(0);
        // Hovering swaps the colours: black box and white text instead of white box and black
        // text.
        EXPECT_EQ(box.Arg(7), c.over ? 0 : 16777215) << c.x << "," << c.y;
        EXPECT_EQ(text.colour, c.over ? 16777215u : 0u) << c.x << "," << c.y;
        EXPECT_EQ(PointerOver(), Value(c.over ? 1 : 0)) << "the pointer shows its over state";
    }
}

TEST_F(Widgets, BoxButtonLooksAndPlacement) {
    Point(-100, -100);
    const int font0 = FontOf(g::fnt, 0);
    // Drawn in another variant whose font is wider: still measured in variant 0.
    global[g::fntid] = 2;
    global[g::fnt][2] = 12;
    // Measured in capitals although the calls pass "play": these scripts raise the caption's case
    // before they size the box.
    const int w = WidthIn(font0, "PLAY") + 48;
    const int box = Value(global[g::textbox][2]).Int();
    struct Case {
        const char* script;
        double x1;
        int frame;
    };
    // The first two scripts centre the button on x, the third starts it there. The frame grows
    // with the width: w = 140 gives 5, w = 141 gives 6 and a centred left edge of 400 - 70.5 =
    // 329.5.
    const Case cases[] = {
        {"scr_draw_mbtn", 400 - w / 2.0, (int)std::ceil(w / 28.0)},
        {"scr_draw_mbtn_over", 400 - w / 2.0, (int)std::ceil(w / 28.0)},
        {"scr_draw_mbtn_faleft", 400, (int)std::ceil(w / 28.0)},
    };
    for (const Case& c : cases) {
        spy->Clear();
        // Both differ from the script's own centred text or from the usual default, so that giving
        // them back can be seen.
        b::draw_set_halign(2);
        b::draw_set_valign(1);
        Value r;
        std::string name = c.script;
        if (name == "scr_draw_mbtn") r = s::scr_draw_mbtn(400, 300, "play");
        else if (name == "scr_draw_mbtn_over") r = s::scr_draw_mbtn_over(400, 300, "play", 0);
        else r = s::scr_draw_mbtn_faleft(400, 300, "play");
        EXPECT_EQ(r, Value(0));
        auto sprite = spy->Of("draw_sprite_ext").at(0);
        auto text = spy->Of("draw_text").at(0);
        EXPECT_EQ(sprite.Arg(0), box) << c.script;
        EXPECT_EQ(sprite.Arg(1), c.frame) << c.script;
        EXPECT_DOUBLE_EQ(sprite.Arg(2), c.x1 - 7) << c.script;
        EXPECT_DOUBLE_EQ(sprite.Arg(3), 293);
        EXPECT_EQ(sprite.Arg(4), 1.4);
        EXPECT_EQ(sprite.Arg(7), 16777215);
        EXPECT_EQ(sprite.Arg(8), 0.8);
        EXPECT_EQ(text.Text(2), "PLAY");
        // The half width is a whole-number division here, unlike in x1. For w = 141 the text
        // stands at 329.5 + 70 = 399.5, half a pixel left of the centre.
        EXPECT_DOUBLE_EQ(text.Arg(0), c.x1 + (w / 2)) << c.script;
        EXPECT_EQ(text.Arg(1), 300);
        EXPECT_EQ(text.font, 12) << "drawn in the current variant";
        EXPECT_EQ(text.halign, 1);
        EXPECT_EQ(text.colour, 0u);
        EXPECT_EQ(b::draw_get_halign(), Value(2)) << "the caller's alignment is given back";
        EXPECT_EQ(b::draw_get_valign(), Value(1));
        EXPECT_EQ(b::draw_get_font(), Value(12));
    }
    // scr_draw_mbtn_ext: the small font, scale 1, the caption as given, selected look, its alpha.
    spy->Clear();
    // The fourth argument is the box's alpha, the fifth the selected flag. The pointer is still
    // far away, so the yellow below comes from the flag alone.
    s::scr_draw_mbtn_ext(100, 50, "Tab", 0, 1);
    auto sprite = spy->Of("draw_sprite_ext").at(0);
    const int ws = WidthIn(FontOf(g::fnts, 0), "Tab") + 48;
    EXPECT_EQ(sprite.Arg(1), std::ceil(ws / 20.0));
    EXPECT_EQ(sprite.Arg(2), 95);
    EXPECT_EQ(sprite.Arg(4), 1);
    EXPECT_EQ(sprite.Arg(7), Value(global[g::colour][1]).Real()) << "selected: the yellow box";
    EXPECT_EQ(sprite.Arg(8), 0) << "alpha 0: an invisible box on a working button";
    EXPECT_EQ(spy->Of("draw_text").at(0).Text(2), "Tab");
    EXPECT_EQ(spy->Of("draw_text").at(0).colour, 0u);
}

TEST_F(Widgets, WideCaptionsLoseTheirBoxButNotTheButton) {
    const int font = FontOf(g::fnt, 0), small = FontOf(g::fnts, 0);
    struct Case {
        int font, width;
        bool small, boxed;
    };
    // Frame 21 is the last one drawn. In the large font (540 + 48) / 28 is exactly 21, and one
    // pixel more rounds up to 22; in the small font (372 + 48) / 20 is 21 and 373 again gives 22.
    const Case cases[] = {{font, 540, false, true}, {font, 541, false, false}, {small, 372, true, true},
                          {small, 373, true, false}};
    for (const Case& c : cases) {
        std::string t = TextOfWidth(c.font, c.width);
        ASSERT_FALSE(t.empty()) << c.width;
        spy->Clear();
        // Just inside the left edge, so the hit does not depend on the caption's width.
        Point(102, 210);
        Value r = c.small ? s::scr_draw_mbtn_ext(100, 200, t.c_str(), 1, 0) : s::scr_draw_mbtn_faleft(100, 200, t.c_str());
        auto sprites = spy->Of("draw_sprite_ext");
        EXPECT_EQ(sprites.size(), c.boxed ? 1u : 0u) << c.width;
        if (c.boxed) {
            EXPECT_EQ(sprites[0].Arg(1), c.small ? 21 : 21) << c.width;
        }
        EXPECT_EQ(spy->Of("draw_text").size(), 1u);
        EXPECT_EQ(spy->Of("draw_text")[0].colour, 16777215u) << "still hovered";
        EXPECT_EQ(r, Value(0));
    }
}

TEST_F(Widgets, ConfirmCountsOnlyOverTheButtonOrWhileSelected) {
    PressEnter();
    Point(400, 310);   // over a button centred on 400 at y 300
    EXPECT_EQ(s::scr_draw_mbtn(400, 300, "ok"), Value(1));
    // The same press confirms a second button: the first call does not use it up.
    EXPECT_EQ(s::scr_draw_mbtn_faleft(395, 300, "ok"), Value(1));
    Point(10, 10);
    EXPECT_EQ(s::scr_draw_mbtn(400, 300, "ok"), Value(0)) << "the pointer is away";
    EXPECT_EQ(s::scr_draw_mbtn_ext(400, 300, "ok", 1, 1), Value(0)) << "selected alone does not confirm";
    spy->Clear();
    o::obj_menu_mouse[v::over] = 0;
    // Here the flag stands in for hovering altogether: white text, the pointer's over state and
    // the confirm. In scr_draw_mbtn_ext it left the confirm to the pointer.
    EXPECT_EQ(s::scr_draw_mbtn_over(400, 300, "ok", 1), Value(1)) << "selected confirms wherever the pointer is";
    EXPECT_EQ(spy->Of("draw_text").at(0).colour, 16777215u);
    EXPECT_EQ(PointerOver(), Value(1));
    // A pointer left resting over the button while the keys lead is over nothing: the confirm
    // fires nothing and the button is not drawn hovered.
    Point(400, 310);
    // No step has run since PressEnter, so the confirm is still live and the zeros below are due
    // to this flag.
    global[g::mouseactive] = 0;
    spy->Clear();
    o::obj_menu_mouse[v::over] = 0;
    EXPECT_EQ(s::scr_draw_mbtn(400, 300, "ok"), Value(0)) << "the resting pointer fires nothing";
    EXPECT_EQ(spy->Of("draw_text").at(0).colour, 0u) << "nor is the button drawn hovered";
    EXPECT_EQ(PointerOver(), Value(0));
    TSL_WITH(o::obj_control) { EXPECT_EQ(s::scr_draw_updown_btn(395, 300, 1), Value(0)) << "the arrow under it"; }
    // Without the confirm input nothing fires.
    delete frame;
    game.Step(1);
    frame = new Frame("test", nullptr, nullptr);
    // Point also sets mouseactive back to 1; otherwise the 0 below could come from the resting
    // pointer and not from the missing confirm.
    Point(400, 310);
    EXPECT_EQ(s::scr_draw_mbtn(400, 300, "ok"), Value(0));
}

TEST_F(Widgets, ArrowButtonMirrorsIntoTheSameSquare) {
    Value result;
    struct Case {
        double dir;
        double y, yscale;
    };
    // A negative scale draws upwards from y, so the mirrored arrow starts at 300 + 40 = 340 and
    // fills the same 300 to 340. Both 0 and -1 mirror it.
    for (const Case& c : {Case{1, 300, 1}, Case{0, 340, -1}, Case{-1, 340, -1}}) {
        spy->Clear();
        Point(0, 0);
        TSL_WITH(o::obj_control) { s::scr_draw_updown_btn(100, 300, c.dir); }
        auto sprite = spy->Of("draw_sprite_ext").at(0);
        EXPECT_EQ(sprite.Arg(0), 427);
        EXPECT_EQ(sprite.Arg(2), 100);
        EXPECT_EQ(sprite.Arg(3), c.y) << c.dir;
        EXPECT_EQ(sprite.Arg(4), 1);
        EXPECT_EQ(sprite.Arg(5), c.yscale) << c.dir;
        EXPECT_EQ(sprite.Arg(7), Value(global[g::colour][1]).Real());
        EXPECT_EQ(sprite.Arg(8), 1);
    }
    PressEnter();
    spy->Clear();
    Point(140, 340);   // the far corner counts
    // The script runs as the controller, and its result is carried out of the block in a variable
    // declared before it.
    TSL_WITH(o::obj_control) { result = s::scr_draw_updown_btn(100, 300, 1); }
    EXPECT_EQ(result, Value(1));
    EXPECT_EQ(spy->Of("draw_sprite_ext").at(0).Arg(7), Value(global[g::shopcol]).Real());
}

TEST_F(Widgets, PopupDimsPausesAndKeepsOnePointer) {
    // With no pointer left, the notice has to create one itself, and the second call must find it
    // instead of adding another.
    TSL_WITH(o::obj_menu_mouse) { b::instance_destroy(); }
    global[g::pause] = 0;
    const int font = FontOf(g::fnt, 0);
    const int bw = WidthIn(font, "OK") + 48;
    const double bx = 960 - bw / 2.0;
    // The hit box starts at bx - 5, so this is one pixel outside it.
    Point(bx - 6, 500);   // left of the button
    EXPECT_EQ(s::scr_draw_popup(960, 400, "Saved"), Value(0));
    EXPECT_EQ(s::scr_draw_popup(960, 400, "Saved"), Value(0));
    EXPECT_EQ(b::instance_number(o::obj_menu_mouse), Value(1)) << "one pointer over two frames";
    EXPECT_EQ(spy->Of("instance_create_depth").size(), 1u);
    EXPECT_EQ(global[g::pause], Value(1));
    auto dim = spy->Of("draw_rectangle").at(0);
    EXPECT_EQ(dim.Arg(2), b::display_get_gui_width().Real());
    EXPECT_EQ(dim.Arg(3), b::display_get_gui_height().Real());
    EXPECT_EQ(dim.colour, 0u);
    EXPECT_FLOAT_EQ(dim.alpha, 0.8);
    auto sprites = spy->Of("draw_sprite_ext");
    // Two calls with two boxes each: the notice's first, then its OK button's, 96 below the notice
    // at y 496.
    ASSERT_EQ(sprites.size(), 4u);
    const int w = WidthIn(font, "SAVED") + 48;
    EXPECT_EQ(sprites[0].Arg(1), std::ceil(w / 28.0));
    EXPECT_DOUBLE_EQ(sprites[0].Arg(2), 960 - w / 2.0 - 7);
    EXPECT_EQ(sprites[1].Arg(1), std::ceil(bw / 28.0));
    EXPECT_DOUBLE_EQ(sprites[1].Arg(3), 496 - 7);
    auto texts = spy->Of("draw_text");
    EXPECT_EQ(texts.at(0).Text(2), "SAVED");
    EXPECT_EQ(texts.at(1).Text(2), "OK");
    EXPECT_DOUBLE_EQ(texts.at(1).Arg(0), bx + bw / 2);
    EXPECT_FLOAT_EQ(Draw_GetAlpha(), 0.8f) << "the notice leaves its alpha";

    // A notice too wide for the widest box keeps its dimming, text and button.
    const std::string wide = TextOfWidth(font, 541);
    ASSERT_FALSE(wide.empty());
    spy->Clear();
    s::scr_draw_popup(960, 400, wide.c_str());
    // The one box left is the OK button's, as the notice would need frame 22.
    EXPECT_EQ(spy->Of("draw_sprite_ext").size(), 1u);
    EXPECT_EQ(spy->Of("draw_text").size(), 2u);
    EXPECT_EQ(spy->Of("draw_rectangle").size(), 1u);

    // Confirm away from the button leaves the notice up; on the button's edge it closes it.
    PressEnter();
    EXPECT_EQ(s::scr_draw_popup(960, 400, "Saved"), Value(0));
    EXPECT_EQ(global[g::pause], Value(1));
    // The bottom left corner of the hit box: 5 left of bx and 496 + 30 = 526 down, both edges
    // included.
    Point(bx - 5, 526);
    EXPECT_EQ(s::scr_draw_popup(960, 400, "Saved"), Value(1));
    EXPECT_EQ(global[g::pause], Value(1)) << "ending the pause is the caller's part";
}

}  // namespace
}  // namespace gui_test
