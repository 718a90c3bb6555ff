// The text styles on the packed game: font sizes, outlined text, boxed text and text in input
// fields, observed through the drawing builtins they call and the drawing state they leave.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graphics/batch.h"
#include "graphics/null/recording_device.h"
#include "gui/boxed_text.h"
#include "gui_fixture.h"
#include "harness/call_builtin.h"
#include "harness/gui_picture.h"

namespace gui_test {
namespace {

using FontSize = GuiGame;

TEST_F(FontSize, CodesSelectTheRegularFontOfTheVariantAndReturnTheOutlineDistance) {
    struct Case {
        double size, variant;
        GlobalId table;
        int element;
        double distance;
    };
    const Case cases[] = {
        {1, 0, g::fnts, 0, 2},  {2, 1, g::fnt, 1, 3},       {3, 2, g::fntl, 2, 6},
        {4, 0, g::fntxl, 0, 10}, {5, 2, g::fntxxl, 2, 18}, {6, 1, g::fntm, 1, 4},
        {2.000001, 0, g::fnt, 0, 3},   // within the tolerance of code 2
        {2, 1.9, g::fnt, 1, 3},        // the variant is truncated
    };
    for (const Case& c : cases) {
        b::draw_set_font(18);
        Value d = s::draw_set_fnt_size(c.size, c.variant);
        EXPECT_EQ(d, Value(c.distance)) << c.size;
        EXPECT_EQ(b::draw_get_font(), Value(FontOf(c.table, c.element))) << c.size << " variant " << c.variant;
    }
    // No code: nothing selected, undefined returned.
    b::draw_set_font(18);
    EXPECT_TRUE(is_undefined(s::draw_set_fnt_size(2.5, 0)));
    EXPECT_EQ(b::draw_get_font(), Value(18));
    // The second of two calls decides the font.
    s::draw_set_fnt_size(3, 0);
    s::draw_set_fnt_size(1, 0);
    EXPECT_EQ(b::draw_get_font(), Value(FontOf(g::fnts, 0)));
}

TEST_F(FontSize, BoldTwinsFollowTheCurrentVariant) {
    struct Case {
        double size;
        int fntid;
        int font;   // -1: the element fntid of the bold table given
        GlobalId table;
    };
    const Case cases[] = {
        {1, 2, 11, g::fnt}, {1, 0, 7, g::fnt},  {2, 1, 3, g::fnt},           {3, 2, 17, g::fnt},
        {4, 1, -1, g::fntxl_bold}, {5, 2, -1, g::fntxxl_bold}, {6, 0, -1, g::fntm_bold},
    };
    for (const Case& c : cases) {
        global[g::fntid] = c.fntid;
        b::draw_set_font(18);
        EXPECT_EQ(s::draw_set_fnt_size_bold(c.size), Value(0));
        int expected = c.font >= 0 ? c.font : FontOf(c.table, c.fntid);
        EXPECT_EQ(b::draw_get_font(), Value(expected)) << "size " << c.size << " fntid " << c.fntid;
    }
    b::draw_set_font(18);
    EXPECT_EQ(s::draw_set_fnt_size_bold(2.5), Value(0));
    EXPECT_EQ(b::draw_get_font(), Value(18));
}

using OutlinedText = GuiGame;

// While a reader of the draw calls listens (the batcher refusing replays), a ring's copies go call
// by call, each a draw_text_transformed_color the spy sees; otherwise they go to the text drawing
// at once and only the fill is a call.
struct CopiesCallByCall {
    bool was = GR_Batch_RefuseReplays(true);
    ~CopiesCallByCall() { GR_Batch_RefuseReplays(was); }
};

TEST_F(OutlinedText, BuiltInSetDrawsTheBoldUnderlayThenTheFill) {
    ASSERT_EQ(FontOf(g::fnt, 0), 0) << "the game's own font set is loaded";
    global[g::fntid] = 1;
    b::draw_set_valign(2);
    b::draw_set_alpha(0.3);
    Value w = s::draw_text_outline_ext_a(100, 50, "Race", 2, 255, 1);
    auto texts = spy->Of("draw_text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].font, 3) << "the bold twin of fnt[1]";
    EXPECT_EQ(texts[0].colour, 0u);
    EXPECT_EQ(texts[1].font, FontOf(g::fnt, 1));
    EXPECT_EQ(texts[1].colour, 255u);
    for (const DrawCall& t : texts) {
        EXPECT_EQ(t.Arg(0), 100);
        EXPECT_EQ(t.Arg(1), 50);
        EXPECT_FLOAT_EQ(t.alpha, 1) << "six arguments draw opaque";
        EXPECT_EQ(t.halign, 1);
        EXPECT_EQ(t.valign, 2) << "six arguments keep the vertical alignment";
    }
    EXPECT_EQ(w, Value(WidthIn(FontOf(g::fnt, 1), "Race")));
    EXPECT_EQ(b::draw_get_colour(), Value(255));
    EXPECT_EQ(b::draw_get_halign(), Value(1));
    EXPECT_EQ(b::draw_get_valign(), Value(2));

    // Seven and eight arguments: the vertical alignment only while drawing, the alpha left.
    spy->Clear();
    s::draw_text_outline_ext_a(100, 50, "Race", 2, 255, 0, 1, 0.5);
    for (const DrawCall& t : spy->Of("draw_text")) {
        EXPECT_EQ(t.valign, 1);
        EXPECT_FLOAT_EQ(t.alpha, 0.5);
    }
    EXPECT_EQ(b::draw_get_valign(), Value(2));
    EXPECT_NEAR(Draw_GetAlpha(), 0.5f, 0.004);
    EXPECT_EQ(s::draw_text_outline_ext_a(0, 0, "", 3, 0, 0), Value(0));
}

TEST_F(OutlinedText, OtherFontSetsDrawARingOfAHundredCopies) {
    // A language whose fonts were added at run time: fnt[0] is no longer font 0.
    for (int i = 0; i < 3; ++i) global[g::fnt][i] = 18;
    CopiesCallByCall calls;
    struct Case {
        double size, distance;
    };
    for (const Case& c : {Case{2, 3}, Case{5, 18}}) {
        spy->Clear();
        s::draw_text_outline_ext_a(200, 100, "Go", c.size, 65280, 1, 0, 0.4);
        auto draws = spy->Of("draw_text_transformed_color");
        ASSERT_EQ(draws.size(), 101u) << c.size;
        for (int k = 0; k < 100; ++k) {
            const DrawCall& d = draws[(size_t)k];
            double a = k * 3.6 * M_PI / 180;
            EXPECT_NEAR(d.Arg(0), 200 + c.distance * std::cos(a), 1e-4) << "copy " << k;
            EXPECT_NEAR(d.Arg(1), 100 - c.distance * std::sin(a), 1e-4) << "copy " << k;
            EXPECT_EQ(d.Arg(6), 0);
            EXPECT_EQ(d.Arg(10), 1) << "the rim is opaque whatever the alpha argument";
        }
        const DrawCall& fill = draws.back();
        EXPECT_EQ(fill.Arg(0), 200);
        EXPECT_EQ(fill.Arg(6), 65280);
        EXPECT_EQ(fill.Arg(10), 1);
        EXPECT_TRUE(spy->Of("draw_text").empty());
        EXPECT_EQ(b::draw_get_colour(), Value(0)) << "black is left current";
        EXPECT_NEAR(Draw_GetAlpha(), 0.4f, 0.004);
    }
}

// A ring of a text met a second time is kept; from then on the same text, font, place and colours
// give the device the same vertices without a single text draw (neither the copies, laid out at
// once, nor the fill), and any change lays it out again.
TEST_F(OutlinedText, ARingMetAgainIsGivenAgainFromItsKeptVertices) {
    for (int i = 0; i < 3; ++i) global[g::fnt][i] = 18;
    RecordingDevice* device = RecordingDevice_Get();
    ASSERT_NE(device, nullptr);
    device->SetRecording(true);
    struct Drawn {
        size_t textDraws;
        std::string vertices;
    };
    auto draw = [&](double x, double colour, const char* text, double size = 2) {
        GR_Batch_Flush();
        device->ClearRecords();
        spy->Clear();
        s::draw_text_outline_ext_a(x, 100, text, size, colour, 1);
        GR_Batch_Flush();
        Drawn d{spy->Of("draw_text_transformed_color").size(), ""};
        for (const RecordedDraw& r : device->draws)
            d.vertices.append((const char*)device->DrawVertices(r), r.vertexBytesLength);
        return d;
    };
    const Drawn fresh = draw(200, 65280, "Lap 2/3");
    ASSERT_EQ(fresh.textDraws, 1u) << "the fill";
    ASSERT_FALSE(fresh.vertices.empty());
    const Drawn kept = draw(200, 65280, "Lap 2/3");
    EXPECT_EQ(kept.textDraws, 1u) << "drawn and kept at its second meeting";
    EXPECT_EQ(kept.vertices, fresh.vertices);
    for (int frame = 0; frame < 2; ++frame) {
        const Drawn again = draw(200, 65280, "Lap 2/3");
        EXPECT_EQ(again.textDraws, 0u) << "given again, frame " << frame;
        EXPECT_EQ(again.vertices, fresh.vertices) << "the same vertices, frame " << frame;
    }
    struct Change {
        const char* name;
        double x, colour, size;
        const char* text;
    };
    for (const Change& c : {Change{"another place", 201, 65280, 2, "Lap 2/3"},
                            Change{"another colour", 200, 255, 2, "Lap 2/3"},
                            Change{"another size", 200, 65280, 1, "Lap 2/3"},
                            Change{"another text", 200, 65280, 2, "Lap 3/3"}})
        EXPECT_EQ(draw(c.x, c.colour, c.text, c.size).textDraws, 1u) << c.name;
    device->ClearRecords();
}

// The kept rings are the game's own: after a restart, where the device and the game's textures
// stay, and in the next game of the same process, whose textures may take the addresses of the
// last game's, a ring is laid out anew at its first two meetings and given again from its third,
// as in the first game.
TEST_F(OutlinedText, RingsKeptInOneGameAreNotGivenAgainInTheNext) {
    auto meetings = [&] {
        // A language whose fonts were added at run time: fnt[0] is no longer font 0.
        for (int i = 0; i < 3; ++i) global[g::fnt][i] = 18;
        std::vector<size_t> textDraws;
        for (int k = 0; k < 3; ++k) {
            spy->Clear();
            s::draw_text_outline_ext_a(200, 100, "Lap 2/3", 2, 65280, 1);
            GR_Batch_Flush();
            textDraws.push_back(spy->Of("draw_text_transformed_color").size());
        }
        return textDraws;
    };
    const std::vector<size_t> asInTheFirstGame = {1, 1, 0};
    ASSERT_EQ(meetings(), asInTheFirstGame);
    // The test's frame and spy go with the game they were made in.
    auto next = [&](bool restart) {
        delete spy;
        spy = nullptr;
        if (restart) {
            harness::CallBuiltin("game_restart");
            delete frame;
            frame = nullptr;
            game.Step(1);
        } else {
            delete frame;
            frame = nullptr;
            game.Finish();
            ASSERT_TRUE(game.Start()) << game.Error();
        }
        game.Step(2);
        frame = new Frame("test", nullptr, nullptr);
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        s::loc_check_font();
        global[g::fntid] = 0;
        spy = new DrawSpy();
    };
    for (bool restart : {true, false}) {
        next(restart);
        ASSERT_NE(spy, nullptr);
        EXPECT_EQ(meetings(), asInTheFirstGame) << (restart ? "after a restart" : "in the next game");
    }
}

// A text that changes every frame (the race line's clock, the race clock) is never kept: its ring's
// copies are laid out once and drawn at all their places at once. They draw what the copies drawn
// call by call draw: the same vertices, and on a surface the same pixels, in the fonts added at run
// time for Russian, at the race line's size and others, in the hundred-copy ring and in the ninety
// copies of draw_text_outline_ext and its kin, while the clock's digits first come onto the glyph
// pages and after; each way meets new glyphs first in turn.
TEST_F(OutlinedText, AChangingTextsRingDrawsAsItsCopiesCallByCall) {
    global[g::locfile] = "localization/Russian.ini";
    s::loc_check_font();
    ASSERT_NE(Value(global[g::fnt][0]), Value(0)) << "the Russian fonts are added at run time";
    RecordingDevice* device = RecordingDevice_Get();
    ASSERT_NE(device, nullptr);
    device->SetRecording(true);
    // What one way draws: its vertices and the text draws the spy saw, or the pixels on a surface.
    // The ring members: the builtin each copy is a call of, and the copies.
    struct Member {
        const char* name;
        std::function<void(const char*, double, double, double)> draw;
        const char* builtin;
        size_t copies;
    };
    const Member members[] = {
        {"draw_text_outline_ext_a",
         [](const char* t, double size, double colour, double halign) {
             s::draw_text_outline_ext_a(20, 32, t, size, colour, halign);
         },
         "draw_text_transformed_color", 100},
        {"draw_text_outline_ext",
         [](const char* t, double size, double colour, double halign) {
             b::draw_set_halign(halign);
             s::draw_text_outline_ext(20.25, 32, t, size, colour);
         },
         "draw_text", 90},
        {"draw_text_outline_ext_v2",
         [](const char* t, double size, double colour, double halign) {
             s::draw_text_outline_ext_v2(21, 31.5, t, size, colour, halign);
         },
         "draw_text", 90},
        {"draw_text_outline_ext_a_backup",
         [](const char* t, double size, double colour, double halign) {
             s::draw_text_outline_ext_a_backup(19.5, 33, t, size, colour, halign, 1);
         },
         "draw_text", 90},
    };
    const Member* member = &members[0];
    auto vertices = [&](bool callByCall, const std::function<void()>& draw, size_t* textDraws) {
        const bool was = GR_Batch_RefuseReplays(callByCall);
        GR_Batch_Flush();
        device->ClearRecords();
        spy->Clear();
        draw();
        GR_Batch_Flush();
        *textDraws = spy->Of(member->builtin).size();
        std::string bytes;
        for (const RecordedDraw& r : device->draws) bytes.append((const char*)device->DrawVertices(r), r.vertexBytesLength);
        device->ClearRecords();
        GR_Batch_RefuseReplays(was);
        return bytes;
    };
    auto pixels = [&](bool callByCall, const std::function<void()>& draw) {
        const bool was = GR_Batch_RefuseReplays(callByCall);
        std::vector<uint32_t> p = harness::DrawnOn(0xff808080u, 360, 64, draw);
        GR_Batch_RefuseReplays(was);
        return p;
    };
    struct Case {
        double size, colour, halign;
    };
    const double raceYellow = 249 + 195 * 256 + 30 * 65536;
    const Case cases[] = {{2, raceYellow, 0}, {1, 16777215, 1}, {3, 8421504, 2}};
    for (const Member& m : members) {
        member = &m;
        for (int run = 0; run < 24; ++run) {
            const Case& c = cases[run / 8];
            const int frame = run % 8;
            const bool callByCallFirst = frame % 2 == 1;
            // The clock a frame on, in hundredths; another reading for the picture.
            auto text = [&](int hundredths) {
                return std::to_string(frame) + " - время" + std::to_string(12 + frame * 7 + hundredths / 100) + "." +
                       std::to_string(10 + hundredths % 90);
            };
            const std::string seen = text(frame * 13), shown = text(frame * 13 + 1);
            auto draw = [&](const std::string& t) { return [&c, &m, t] { m.draw(t.c_str(), c.size, c.colour, c.halign); }; };
            size_t draws[2];
            const std::string first = vertices(callByCallFirst, draw(seen), &draws[0]);
            const std::string second = vertices(!callByCallFirst, draw(seen), &draws[1]);
            EXPECT_EQ(draws[callByCallFirst ? 0 : 1], m.copies + 1) << m.name << " call by call: the copies and the fill";
            EXPECT_EQ(draws[callByCallFirst ? 1 : 0], 1u) << m.name << " at once: only the fill is a call";
            ASSERT_FALSE(first.empty()) << m.name;
            EXPECT_TRUE(first == second) << m.name << " " << seen << " at size " << c.size << ": the vertices differ";
            const std::vector<uint32_t> a = pixels(callByCallFirst, draw(shown)), b = pixels(!callByCallFirst, draw(shown));
            EXPECT_TRUE(a == b) << m.name << " " << shown << " at size " << c.size << ": the pixels differ";
            int dark = 0;
            for (uint32_t p : a) dark += (p & 0xFFFFFFu) == 0;
            EXPECT_GT(dark, 50) << m.name << ": the black rim is on the surface";
        }
    }
}

TEST_F(OutlinedText, RingMembersPlaceTheirCopies) {
    CopiesCallByCall calls;
    // draw_text_colour_outline: four copies from 0 degrees, then the fill.
    s::draw_text_colour_outline(50, 60, 7, 255, 65280, 1, 0, 0, 1, 10, 4, 1, 1, 0);
    auto draws = spy->Of("draw_text_transformed_color");
    ASSERT_EQ(draws.size(), 5u);
    const double expected[5][2] = {{60, 60}, {50, 50}, {40, 60}, {50, 70}, {50, 60}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(draws[(size_t)i].Arg(0), expected[i][0], 1e-9) << i;
        EXPECT_NEAR(draws[(size_t)i].Arg(1), expected[i][1], 1e-9) << i;
    }
    EXPECT_EQ(draws[4].Text(2), "7") << "a number is drawn as its text";
    EXPECT_EQ(draws[4].Arg(6), 255);
    EXPECT_EQ(draws[4].Arg(8), 65280) << "the bottom colour of the gradient";

    // draw_text_outline_bla: copies from 45 degrees in the rim colour, the caller's colour after.
    spy->Clear();
    b::draw_set_colour(16711680);
    s::draw_text_outline_bla(100, 100, "a#b", 10, 255, 4);
    auto texts = spy->Of("draw_text");
    ASSERT_EQ(texts.size(), 5u);
    const double angles[4] = {45, 135, 225, 315};
    for (int i = 0; i < 4; ++i) {
        double a = angles[i] * M_PI / 180;
        EXPECT_NEAR(texts[(size_t)i].Arg(0), 100 + 10 * std::cos(a), 1e-4);
        EXPECT_NEAR(texts[(size_t)i].Arg(1), 100 - 10 * std::sin(a), 1e-4);
        EXPECT_EQ(texts[(size_t)i].colour, 255u);
    }
    EXPECT_EQ(texts[4].colour, 16711680u);
    EXPECT_EQ(texts[4].Text(2), "a\r\nb");
    EXPECT_EQ(b::draw_get_colour(), Value(16711680));

    // draw_text_outline: eight rim copies round the fill, which sits 2 pixels up.
    spy->Clear();
    s::draw_text_outline(100, 100, "x");
    texts = spy->Of("draw_text");
    ASSERT_EQ(texts.size(), 9u);
    EXPECT_EQ(texts[7].Arg(0), 98);
    EXPECT_EQ(texts[7].Arg(1), 100);
    EXPECT_EQ(texts[8].Arg(0), 100);
    EXPECT_EQ(texts[8].Arg(1), 98);
    EXPECT_EQ(texts[8].colour, (uint32_t)Value(global[g::colour][3]).Int());

    // A step count that could never close the circle draws the fill alone.
    spy->Clear();
    s::draw_text_colour_outline(0, 0, "x", 0, 0, 1, 0, 0, 1, 3, 0, 1, 1, 0);
    s::draw_text_outline_bla(0, 0, "x", 3, 0, -2);
    EXPECT_EQ(spy->Of("draw_text_transformed_color").size(), 1u);
    EXPECT_EQ(spy->Of("draw_text").size(), 1u);
}

TEST_F(OutlinedText, NinetyCopyMembers) {
    CopiesCallByCall calls;
    for (int i = 0; i < 3; ++i) global[g::fnt][i] = 18;
    b::draw_set_halign(2);
    s::draw_text_outline_ext(10, 20, "t", 1, 255);
    auto texts = spy->Of("draw_text");
    ASSERT_EQ(texts.size(), 91u);
    EXPECT_NEAR(texts[1].Arg(0), 10 + 2 * std::cos(4 * M_PI / 180), 1e-4) << "size 1 is 2 pixels away, 4 degrees on";
    EXPECT_EQ(texts[90].colour, 255u);
    EXPECT_EQ(texts[90].halign, 0);
    // The first variant draws the ring in every font set, with its alignment argument.
    global[g::fnt][0] = 0;
    spy->Clear();
    s::draw_text_outline_ext_v2(10, 20, "t", 3, 255, 1);
    texts = spy->Of("draw_text");
    ASSERT_EQ(texts.size(), 91u);
    EXPECT_NEAR(texts[0].Arg(0), 16, 1e-9);
    EXPECT_EQ(texts[90].halign, 1);
}

using BoxedText = GuiGame;

TEST_F(BoxedText, TheBoxIsWholeThirtyPixelStepsFittedToTheText) {
    global[g::fntid] = 2;
    const int font = FontOf(g::fnt, 2);
    const std::string w60 = TextOfWidth(font, 60), w61 = TextOfWidth(font, 61);
    ASSERT_FALSE(w60.empty());
    ASSERT_FALSE(w61.empty());
    const std::string wide(200, 'W');
    const int box = Value(global[g::textbox][2]).Int();
    struct Case {
        std::string text;
        int frame;
        double align, boxX, textX;
    };
    const Case cases[] = {
        {w60, 3, 1, 500 - 45, 500},
        {w61, 4, 1, 500 - 60, 500},
        {"", 1, 1, 500 - 15, 500},
        {wide, 21, 1, 500 - 315, 500},   // the widest frame, overrun
        {w60, 3, 0, 500, 510},
        {w60, 3, 2, 500 - 90, 490},
    };
    for (const Case& c : cases) {
        spy->Clear();
        s::draw_text_boxed(500, 300, c.text.c_str(), 255, 16777215, c.align);
        auto sprites = spy->Of("draw_sprite_ext");
        auto texts = spy->Of("draw_text");
        ASSERT_EQ(sprites.size(), 1u) << c.text;
        ASSERT_EQ(texts.size(), 1u);
        const DrawCall& s = sprites[0];
        EXPECT_EQ(s.Arg(0), box);
        EXPECT_EQ(s.Arg(1), c.frame) << c.text;
        EXPECT_DOUBLE_EQ(s.Arg(2), c.boxX) << c.text << " alignment " << c.align;
        EXPECT_DOUBLE_EQ(s.Arg(3), 295.5);
        EXPECT_EQ(s.Arg(4), 1.5);
        EXPECT_EQ(s.Arg(7), 16777215);
        EXPECT_EQ(s.Arg(8), 0.8);
        EXPECT_DOUBLE_EQ(texts[0].Arg(0), c.textX);
        EXPECT_EQ(texts[0].halign, (int)c.align);
        EXPECT_EQ(texts[0].colour, 255u);
        EXPECT_EQ(texts[0].font, font);
    }
    EXPECT_EQ(b::draw_get_colour(), Value(16777215));
}

// The box the hints keep clear of each other by is the box draw_text_boxed draws, and a text too
// wide for the widest frame, which overruns it, is boxed by its own width.
TEST_F(BoxedText, TheBoxLaidForACentredTextIsTheOneDrawnOrTheTextsOwnWidth) {
    const std::string wide(60, 'W');
    for (const std::string& text : {std::string("go"), std::string("grab a car"), std::string(""), wide}) {
        SCOPED_TRACE(text);
        spy->Clear();
        const boxed_text::Box box = boxed_text::Centred(500, 300, text.c_str());
        s::draw_text_boxed(500, 300, text.c_str(), 255, 16777215);
        auto sprites = spy->Of("draw_sprite_ext");
        auto texts = spy->Of("draw_text");
        ASSERT_EQ(sprites.size(), 1u);
        ASSERT_EQ(texts.size(), 1u);
        const DrawCall& drawn = sprites[0];
        const double frameWidth = 30 * drawn.Arg(1);   // frame k is 20·k wide, drawn at 1.5
        const double textWidth = WidthIn(texts[0].font, texts[0].Text(2));
        EXPECT_DOUBLE_EQ(box.top.Real(), drawn.Arg(3));
        EXPECT_DOUBLE_EQ(box.bottom.Real(), drawn.Arg(3) + 1.5 * Value(b::sprite_get_height(drawn.Arg(0))).Real());
        EXPECT_DOUBLE_EQ(box.left.Real() + box.right.Real(), 1000) << "centred on x";
        EXPECT_LE(box.left.Real(), 500 - textWidth / 2) << "the box holds the text";
        EXPECT_GE(box.right.Real(), 500 + textWidth / 2) << "the box holds the text";
        if (textWidth <= frameWidth) {
            EXPECT_DOUBLE_EQ(box.left.Real(), drawn.Arg(2)) << "the frame drawn";
            EXPECT_DOUBLE_EQ(box.right.Real(), drawn.Arg(2) + frameWidth) << "the frame drawn";
        } else {
            EXPECT_DOUBLE_EQ(box.right.Real() - box.left.Real(), textWidth) << "wider than the widest frame";
        }
    }
}

TEST_F(BoxedText, DefaultsAndLineBreaks) {
    const int font = FontOf(g::fnt, 0);
    s::draw_text_boxed(400, 200, "go", 255);
    EXPECT_TRUE(spy->Of("draw_sprite_ext").empty()) << "four arguments: no box";
    auto texts = spy->Of("draw_text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text(2), "GO");
    EXPECT_EQ(texts[0].halign, 1);
    EXPECT_EQ(texts[0].Arg(0), 400);
    EXPECT_EQ(b::draw_get_colour(), Value(16777215));

    // Two lines, centred as one block on the box's middle; the box keeps the sprite's height.
    spy->Clear();
    s::draw_text_boxed(400, 200, "a#b", 0, 0);
    texts = spy->Of("draw_text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text(2), "A\r\nB");
    int h = HeightIn(font, "A\r\nB");
    EXPECT_EQ(h, 2 * HeightIn(font, "M"));
    EXPECT_DOUBLE_EQ(texts[0].Arg(1), 195.5 + 36 * 1.5 / 2 - h / 2.0);
    EXPECT_EQ(spy->Of("draw_sprite_ext")[0].Arg(5), 1.5);
}

TEST_F(BoxedText, ScrollerValuesShareTheMarkersBox) {
    b::draw_set_valign(2);
    s::draw_text_boxed_scroller(300, 100, 5, 0, 16777215);
    s::draw_text_boxed_scroller(300, 100, "ab", 0, 16777215);
    auto sprites = spy->Of("draw_sprite_ext");
    ASSERT_EQ(sprites.size(), 2u);
    int k = (int)std::ceil(WidthIn(FontOf(g::fnt, 0), "*MAXIMUMWIDTHX*") / 30.0) + 1;
    for (const DrawCall& s : sprites) {
        EXPECT_EQ(s.Arg(1), k);
        EXPECT_DOUBLE_EQ(s.Arg(2), 300 - 15.0 * k);
    }
    auto texts = spy->Of("draw_text");
    EXPECT_EQ(texts[1].Text(2), "AB");
    EXPECT_EQ(texts[1].valign, 1);
    EXPECT_DOUBLE_EQ(texts[1].Arg(1), 95.5 + 27);
    EXPECT_EQ(b::draw_get_valign(), Value(2));
    EXPECT_EQ(b::draw_get_halign(), Value(1));
}

TEST_F(BoxedText, WidthOfABoxedText) {
    const int font = FontOf(g::fnt, 0);
    b::draw_set_font(18);
    EXPECT_EQ(s::string_width_boxed(""), Value(30));
    EXPECT_EQ(s::string_width_boxed("abc"), Value((std::ceil(WidthIn(font, "ABC") / 30.0) + 1) * 30));
    EXPECT_EQ(s::string_width_boxed("abc", 0), Value((std::ceil(WidthIn(font, "abc") / 30.0) + 1) * 30));
    EXPECT_EQ(b::draw_get_font(), Value(18)) << "the caller's font is given back";
}

TEST_F(BoxedText, EdgeLayoutsRoundTheirFrames) {
    const int small = FontOf(g::fnts, 0);
    // draw_text_boxed_small: 30, 50 and 70 pixels give 1.5, 2.5 and 3.5 steps, rounded to even.
    struct Case {
        int width, frame;
    };
    for (const Case& c : {Case{30, 3}, Case{50, 3}, Case{70, 5}}) {
        std::string t = TextOfWidth(small, c.width);
        ASSERT_FALSE(t.empty()) << c.width;
        spy->Clear();
        s::draw_text_boxed_small(400, 300, t.c_str(), 0, 16777215);
        auto sprite = spy->Of("draw_sprite_ext").at(0);
        auto text = spy->Of("draw_text").at(0);
        int h = HeightIn(small, t);
        EXPECT_EQ(sprite.Arg(1), c.frame) << c.width;
        EXPECT_DOUBLE_EQ(sprite.Arg(2), 400 - c.width / 2.0 - 10);
        EXPECT_DOUBLE_EQ(sprite.Arg(3), 300 - (h + 28) - 4);
        EXPECT_DOUBLE_EQ(text.Arg(1), 300 - (h + 28)) << "the label stands above y";
        EXPECT_EQ(text.halign, 1);
    }

    // draw_text_boxed_alpha: box at the alpha, text 0.2 more (limited to 1), alpha 1 after.
    spy->Clear();
    b::draw_set_alpha(0.3);
    s::draw_text_boxed_alpha(100, 100, "hi", 0, 16777215, 0.9);
    EXPECT_EQ(spy->Of("draw_sprite_ext").at(0).Arg(8), 0.9);
    EXPECT_FLOAT_EQ(spy->Of("draw_text").at(0).alpha, 1);
    EXPECT_EQ(spy->Of("draw_text").at(0).Text(2), "HI");
    EXPECT_FLOAT_EQ(Draw_GetAlpha(), 1);

    // draw_text_boxed_large_ext_alpha: box 0.2 less than the alpha, text at the caller's alpha.
    spy->Clear();
    b::draw_set_alpha(0.6);
    s::draw_text_boxed_large_ext_alpha(100, 100, 0, "hi", 0, 16777215, 0, 1);
    EXPECT_DOUBLE_EQ(spy->Of("draw_sprite_ext").at(0).Arg(8), 0.8);
    EXPECT_FLOAT_EQ(spy->Of("draw_text").at(0).alpha, 0.6f);
    EXPECT_EQ(spy->Of("draw_text").at(0).Text(2), "hi") << "the aligned members keep the case";
}

TEST_F(BoxedText, AlignedLayoutsPlaceTextAndBoxFromTheAlignment) {
    const int font = FontOf(g::fnt, 0);
    const std::string text = "Saving";
    const int w = WidthIn(font, text), h = HeightIn(font, text);
    struct Case {
        double align, placement, boxX, boxY, textY;
        int halign;
    };
    const Case cases[] = {
        {-1, 0, 500 - 14, 300 - 4.2, 300, 0},
        {0, 0, 500 - w / 2.0 - 14, 300 - 4.2, 300, 1},
        {1, 0, 500 - w - 14.0, 300 - 4.2, 300, 2},
        {-1, 1, 500 - 14, 300 - (h + 48) - 4.2, 300.0 - (h + 48), 0},
    };
    for (const Case& c : cases) {
        spy->Clear();
        s::draw_text_boxed_ext(500, 300, c.placement, text.c_str(), 0, 16777215, c.align);
        auto sprite = spy->Of("draw_sprite_ext").at(0);
        auto drawn = spy->Of("draw_text").at(0);
        EXPECT_NEAR(sprite.Arg(2), c.boxX, 1e-9) << c.align << "/" << c.placement;
        EXPECT_NEAR(sprite.Arg(3), c.boxY, 1e-9) << c.align << "/" << c.placement;
        EXPECT_EQ(sprite.Arg(1), std::nearbyint(w / 28.0) + 2);
        EXPECT_EQ(drawn.Arg(0), 500);
        EXPECT_DOUBLE_EQ(drawn.Arg(1), c.textY);
        EXPECT_EQ(drawn.halign, c.halign);
    }
    // The large banner gives the caller's font and alignment back.
    b::draw_set_font(18);
    b::draw_set_halign(2);
    s::draw_text_boxed_large_ext(500, 300, 0, "Vote", 0, 16777215, 0);
    EXPECT_EQ(b::draw_get_font(), Value(18));
    EXPECT_EQ(b::draw_get_halign(), Value(2));
    EXPECT_EQ(b::draw_get_colour(), Value(16777215));
}

using InputField = GuiGame;

TEST_F(InputField, TheFieldFitsTheWrappedTextWithAnEightPixelMargin) {
    const int font = FontOf(g::fnt, 0);
    const int m = HeightIn(font, "M");
    b::draw_set_alpha(0.2);
    EXPECT_EQ(s::draw_text_in_field(100, 200, "", 2, -1, 1380, 1, 16777215, 14120960), Value(0));
    auto field = spy->Of("draw_roundrect_ext").at(0);
    const double empty[7] = {92, 192, 108, 208, 5, 5, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(field.Arg((size_t)i), empty[i]) << i;
    EXPECT_EQ(field.colour, 14120960u);
    EXPECT_FLOAT_EQ(Draw_GetAlpha(), 1);

    // Two words on two lines, in the centred variant, at half alpha.
    spy->Clear();
    Value h = s::draw_text_in_field_center(400, 200, "one#two", 2, -1, 1200, 0.5, 8421504, 0);
    EXPECT_EQ(h, Value(2 * m));
    field = spy->Of("draw_roundrect_ext").at(0);
    int w = std::max(WidthIn(font, "one"), WidthIn(font, "two"));
    EXPECT_DOUBLE_EQ(field.Arg(0), 400 - w / 2.0 - 8);
    EXPECT_DOUBLE_EQ(field.Arg(2), 400 + w / 2.0 + 8);
    EXPECT_EQ(field.Arg(3), 200 + 2 * m + 8);
    EXPECT_FLOAT_EQ(field.alpha, 0.5);
    auto text = spy->Of("draw_text_ext").at(0);
    EXPECT_EQ(text.Arg(0), 400);
    EXPECT_EQ(text.Text(2), "one\r\ntwo");
    EXPECT_EQ(text.Arg(4), 1200);
    EXPECT_FLOAT_EQ(text.alpha, 1);
    EXPECT_EQ(text.colour, 8421504u);
    EXPECT_EQ(text.halign, 1);

    // A word wider than the wrap width stays whole and widens the field.
    spy->Clear();
    const std::string word = "Unbreakable";
    const int ww = WidthIn(font, word);
    s::draw_text_in_field(100, 100, ("a " + word).c_str(), 2, -1, ww - 10, 1, 0, 0);
    field = spy->Of("draw_roundrect_ext").at(0);
    EXPECT_EQ(field.Arg(2), 100 + ww + 8);
    EXPECT_EQ(field.Arg(3), 100 + 2 * m + 8);
    EXPECT_EQ(b::draw_get_halign(), Value(0));
}

}  // namespace
}  // namespace gui_test
