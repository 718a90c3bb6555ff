// The menu's text input fields on the packed game: opening an edit with keys or a click, typing
// through the runtime's typed-text buffer, accepting and cancelling, the sounds, and how the
// fields and the cursor move lay out a page.
#include "graphics/draw_state.h"
#include "graphics/surface.h"
#include "harness/call_recorder.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

const int kEnter = 13;
const int kEscape = 27;
const int kDown = 40;

class MenuTextInput : public ItemsGame {
protected:
    // The step the menu host makes, its draw included (the draw ends a closed edit).
    void Step() { Tick(true); }
    void Key(int key) {
        game.KeyDown(key);
        Step();
        game.KeyUp(key);
        Step();
    }
    void TypeText(const std::string& text) {
        game.Type(text);
        Step();
    }
    Value Entry() {
        Value state;
        AsHost([&] { state = Value(s::cmn_menu_get_custom(menu)[1]); });
        return state;
    }
    Value Buffer() { return game.Global(g::keyboard_string); }
    void Clear() {
        AsHost([] {
            global[g::keyboard_string] = "";
            b::audio_stop_sound(150);
            b::audio_stop_sound(176);
        });
    }
    void PointAt(int gx, int gy) {
        game.MouseMove(10 + (++moves % 2), 10);
        Step();
        AsHost([&] {
            at(host)[v::x] = gx;
            at(host)[v::y] = gy;
        });
        Step();
        ASSERT_EQ(game.Global(g::mouseactive), Value(1));
    }
    void Click() {
        game.MouseDown(1);
        Step();
        game.MouseUp(1);
        Step();
    }
    int moves = 0;
    std::vector<Value> results;
};

TEST_F(MenuTextInput, KeysOpenTheFieldTypingIsCutAndEnterDeliversTheText) {
    Value name = "";
    Open([&] {
        if (s::mc_input1("level name:", name, 5)) {
            results.push_back(global[g::g_cmn_menu_result]);
            name = global[g::g_cmn_menu_result];
        }
        if (s::mc_button("save")) fired.push_back("save");
    });
    Step();
    ASSERT_EQ(Select(), Value(0));
    EXPECT_EQ(Entry(), Value(0));
    Clear();
    AsHost([] { global[g::keyboard_string] = "junk"; });
    Key(kEnter);
    EXPECT_EQ(Entry(), Value(1)) << "accept on the selected field opens it";
    EXPECT_TRUE(Playing(150));
    EXPECT_EQ(Buffer(), Value("")) << "the edit starts from the value";
    EXPECT_TRUE(results.empty());

    TypeText("ab");
    EXPECT_TRUE(Playing(176)) << "a key while editing clicks";
    EXPECT_EQ(Buffer(), Value("ab")) << "not cut yet, so not upper-cased";
    TypeText("cdefg");
    EXPECT_EQ(Buffer(), Value("ABCDE")) << "cut to the maximum length and upper-cased";
    Clear();
    AsHost([] { global[g::keyboard_string] = "ABCDE"; });
    Key(kEnter);
    EXPECT_EQ(results, std::vector<Value>({"ABCDE"}));
    EXPECT_TRUE(Playing(150));
    EXPECT_EQ(Entry(), Value(0)) << "closed, then idle after the page's draw";
    EXPECT_TRUE(fired.empty());

    // A text never cut is delivered as typed.
    Key(kEnter);
    ASSERT_EQ(Entry(), Value(1));
    EXPECT_EQ(Buffer(), Value("ABCDE"));
    AsHost([] { global[g::keyboard_string] = ""; });
    TypeText("Ab");
    Key(kEnter);
    EXPECT_EQ(results.back(), Value("Ab"));
}

TEST_F(MenuTextInput, EscapeClosesWithoutFiringAndAZeroLengthTakesNothing) {
    Value name = "old";
    int maxLength = 10;
    Open([&] {
        if (s::mc_input1("name:", name, maxLength)) results.push_back(global[g::g_cmn_menu_result]);
    });
    Step();
    Key(kEnter);
    ASSERT_EQ(Entry(), Value(1));
    EXPECT_EQ(Buffer(), Value("old"));
    TypeText("er");
    game.KeyDown(kEscape);
    Step();
    EXPECT_EQ(Entry(), Value(1)) << "Escape acts when it goes up";
    game.KeyUp(kEscape);
    Step();
    EXPECT_EQ(Entry(), Value(0));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(Buffer(), Value("older")) << "the buffer keeps the typed text";

    maxLength = 0;
    Step();
    Key(kEnter);
    TypeText("xyz");
    EXPECT_EQ(Buffer(), Value("")) << "a length of 0 empties the buffer at every pass";
}

// A placeholder is only shown: grey while the field is empty, opened or not, and never put into
// what is typed or delivered. Typing over an empty field gives the typed text alone.
TEST_F(MenuTextInput, APlaceholderShowsWhileTheFieldIsEmptyAndIsNeverPartOfTheText) {
    struct Case {
        const char* what;
        Value value;
        Value placeholder;
        const char* typed;
        const char* opened;     // the field as it shows once opened, before any key
        bool openedGrey;
        const char* typedShown;
        const char* delivered;
    } cases[] = {
        {"an e-mail typed over the hint", "", "your@email.com", "walker@example.com", "YOUR@EMAIL.COM", true,
         "WALKER@EXAMPLE.COM", "walker@example.com"},
        {"a search typed over the example", "", "Big mama", "ramp", "BIG MAMA", true, "RAMP", "ramp"},
        {"an empty field accepted untouched", "", "Big mama", "", "BIG MAMA", true, "BIG MAMA", ""},
        {"a value with a placeholder", "old", "hint", "er", "OLD", false, "OLDER", "older"},
        {"no placeholder", "", Value(), "ab", "", false, "AB", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        Value value = c.value;
        Open([&] {
            bool fired = is_undefined(c.placeholder) ? static_cast<bool>(s::mc_input1("name:", value, 50))
                                                     : static_cast<bool>(s::mc_input1("name:", value, 50, c.placeholder));
            if (fired) results.push_back(global[g::g_cmn_menu_result]);
        });
        Step();
        Clear();
        // What the field draws, and in which colour: a stand-in for the field's text drawing.
        std::vector<std::pair<std::string, int>> drawn;
        CallRecorder texts({"draw_text_ext"}, {{"draw_text_ext", [&](const std::vector<Value>& a) {
                                                    std::string t = a[2].Text() ? a[2].Text() : "";
                                                    if (!t.empty() && t.back() == '_') t.pop_back();   // the caret
                                                    drawn.push_back({t, b::draw_get_colour().Int()});
                                                    return Value(0);
                                                }}});
        auto shown = [&] {
            drawn.clear();
            Step();
            return drawn.empty() ? std::pair<std::string, int>{"(nothing)", -1} : drawn.back();
        };
        Key(kEnter);
        ASSERT_EQ(Entry(), Value(1));
        EXPECT_EQ(Buffer(), Value(c.value)) << "the edit starts from the value alone";
        auto opened = shown();
        EXPECT_EQ(opened.first, c.opened);
        EXPECT_EQ(opened.second, c.openedGrey ? 8421504 : 16777215);
        TypeText(c.typed);
        auto typed = shown();
        EXPECT_EQ(typed.first, c.typedShown);
        EXPECT_EQ(typed.second, *c.typed || !c.openedGrey ? 16777215 : 8421504);
        Key(kEnter);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], Value(c.delivered));
    }
}

// The arrows while a field is typed into: the selection stays on the field being edited, so the
// field drawn in its edit is the one Return ends, and no other item is fired behind it.
TEST_F(MenuTextInput, TheArrowsKeepTheSelectionOnAFieldBeingTypedInto) {
    Open([&] {
        if (s::mc_input1("search:", "", 50, "Big mama")) results.push_back(Value("search:") + global[g::g_cmn_menu_result]);
        if (s::mc_input1("other:", "", 50)) results.push_back(Value("other:") + global[g::g_cmn_menu_result]);
    });
    Step();
    Clear();
    Key(kEnter);
    TypeText("x");
    Key(kDown);
    EXPECT_EQ(Select(), Value(0));
    EXPECT_EQ(Entry(), Value(1));
    Key(kEnter);
    EXPECT_EQ(Entry(), Value(0));
    EXPECT_EQ(results, std::vector<Value>({"search:x"}));
    Key(kDown);
    EXPECT_EQ(Select(), Value(1)) << "the arrows move the selection again once the edit is over";
}

TEST_F(MenuTextInput, AClickOpensAnUnselectedFieldAndAPressAnywhereAccepts) {
    Open([&] {
        if (s::mc_input1("first:", "ONE", 16)) results.push_back(Value("first:") + global[g::g_cmn_menu_result]);
        if (s::mc_input1("second:", "TWO", 16)) results.push_back(Value("second:") + global[g::g_cmn_menu_result]);
    });
    Step();
    // Rows from the menu position (400, 100) advance 90: the second field's text starts at 230.
    PointAt(400, 232);
    Click();
    EXPECT_EQ(Select(), Value(1)) << "the clicked field becomes the selected one";
    EXPECT_EQ(Entry(), Value(1));
    EXPECT_EQ(Buffer(), Value("TWO"));
    PointAt(20, 20);
    Click();
    EXPECT_EQ(results, std::vector<Value>({"second:TWO"}));
    // Between the fields' rounded boxes, drawn 8 pixels around each text: nothing opens.
    double h = 0;
    AsHost([&] {
        b::draw_set_font(global[g::fnt][global[g::fntid]]);
        h = Value(b::string_height_ext("ONE", -1, 1200)).Real();
    });
    const int between = (140 + (int)h + 8 + 230 - 8) / 2;
    ASSERT_LT(140 + h + 8, between);
    PointAt(400, between);
    Click();
    EXPECT_EQ(Entry(), Value(0));
}

// An empty field keeps the size of a short name: it is drawn that wide, a click inside that box
// opens it, and with the pointer resting beside the page Return opens the selected one.
TEST_F(MenuTextInput, AnEmptyFieldIsDrawnAtItsSizeAndOpensOnAClickAndOnReturn) {
    Open([&] {
        if (s::mc_button("save")) fired.push_back("save");
        if (s::mc_input1("host address:", "", 50)) results.push_back(global[g::g_cmn_menu_result]);
    });
    Step();
    std::vector<double> widths;
    CallRecorder boxes({"draw_roundrect_ext"}, {{"draw_roundrect_ext", [&](const std::vector<Value>& a) {
                                                    widths.push_back((a[2] - a[0]).Real());
                                                    return Value(0);
                                                }}});
    double minimum = 0;
    AsHost([&] {
        b::draw_set_font(global[g::fnt][global[g::fntid]]);
        minimum = Value(b::string_width("MMMMMMMM")).Real();
    });
    ASSERT_GT(minimum, 20);
    Step();
    ASSERT_FALSE(widths.empty());
    EXPECT_GE(widths[0], minimum + 16) << "the field with its margins";

    // The button's row is 60 high from 100: the field's box starts 40 below the next row, at 200.
    PointAt(400 + (int)(minimum / 2) - 4, 210);
    Click();
    EXPECT_EQ(Entry(), Value(1)) << "a click near the edge of the empty field opens it";
    EXPECT_EQ(Select(), Value(1));
    Key(kEnter);
    EXPECT_EQ(results, std::vector<Value>({""}));
    Key(kDown);   // nothing below: the selection stays on the field
    Key(38);
    ASSERT_EQ(Select(), Value(0));
    Key(kDown);
    ASSERT_EQ(Select(), Value(1));
    PointAt(20, 20);
    Key(kEnter);
    EXPECT_EQ(Entry(), Value(1)) << "Return with the pointer resting beside the page";
    EXPECT_TRUE(fired.empty());
}

// The field's fill tells its three states apart: idle and unselected, selected, and being typed
// into; an idle field is never drawn in the blue of one being edited.
TEST_F(MenuTextInput, AnIdleFieldIsNotDrawnAsOneBeingEdited) {
    Open([&] {
        if (s::mc_button("host")) fired.push_back("host");
        if (s::mc_input1("host address:", "", 50)) results.push_back(global[g::g_cmn_menu_result]);
    });
    Step();
    CallRecorder calls({"draw_set_colour", "draw_roundrect_ext"});
    // The colour set last before the field's filled box in the next step.
    auto fill = [&] {
        calls.Clear();
        Step();
        double colour = -1, set = -1;
        for (const RecordedCall& c : calls.calls) {
            if (c.name == "draw_set_colour") set = c.Arg(0);
            else if (c.Arg(6) == 0) colour = set;
        }
        return colour;
    };
    const double kEditBlue = 14120960;
    double idle = fill();
    EXPECT_NE(idle, kEditBlue) << "idle, the selection on the button";
    EXPECT_NE(idle, 0);
    Key(kDown);
    ASSERT_EQ(Select(), Value(1));
    EXPECT_EQ(fill(), 0) << "selected: black, with its rim";
    Key(kEnter);
    ASSERT_EQ(Entry(), Value(1));
    EXPECT_EQ(fill(), kEditBlue) << "being typed into";
    Key(kEnter);
    Key(38);
    EXPECT_EQ(fill(), idle) << "idle again once the edit is over";
    EXPECT_TRUE(fired.empty());
}

TEST_F(MenuTextInput, FieldsReportEightyButTakeNinetyAndTheCursorMoveTakesNothing) {
    std::vector<double> seen;
    DrawProbe() = [&] { seen.push_back(Value(global[g::g_cmn_menu_y]).Real()); };
    int probe = game.ScriptIndex("test_draw_probe");
    Open([&] {
        s::mc_input1("a:", "x", 5);
        s::mc_draw(probe);
        s::mc_input("b:", "y");
        s::mc_draw(probe);
        s::mc_reposition(300, 700);
        s::mc_draw(probe);
        s::mc_button("go");
    });
    AsHost([&] {
        at(host)[v::darkbackground] = 1;
        EXPECT_EQ(s::cmn_menu_get_height(menu), Value(80 + 80 + 60));
        EXPECT_EQ(s::cmn_menu_can_select(menu, 4), Value(0)) << "the cursor move is never selected";
        s::cmn_menu_draw_auto(menu);
    });
    EXPECT_EQ(seen, std::vector<double>({190, 280, 700}));
    AsHost([&] {
        EXPECT_EQ(s::cmn_menu_get_hash(menu, 0), Value("a:"));
        EXPECT_EQ(s::cmn_menu_get_hash(menu, 2), Value("b:"));
    });
}

// The older field's label stands on the title scene, which is black: plain white where a backdrop
// darkens the scene, outlined in white where none does; drawn black it would not be seen at all.
TEST_F(MenuTextInput, TheOlderFieldsLabelShowsOnTheBlackTitleScene) {
    double top = -1;
    DrawProbe() = [&] { top = Value(global[g::g_cmn_menu_y]).Real(); };
    int probe = game.ScriptIndex("test_draw_probe");
    Open([&] {
        s::mc_draw(probe);
        s::mc_input("code:", 1234);
    });
    for (int dark : {0, 1}) {
        SCOPED_TRACE(dark ? "a backdrop" : "no backdrop");
        constexpr int kWidth = 1920, kHeight = 400;
        std::vector<uint32_t> pixels((size_t)kWidth * kHeight, 0);
        AsHost([&] {
            at(host)[v::darkbackground] = dark;
            int id = Surface_Create(kWidth, kHeight, -1);
            ASSERT_GE(id, 0);
            ASSERT_TRUE(Surface_PushTarget(0, id));
            Draw_Clear(0xff000000u);
            s::cmn_menu_draw_auto(menu);
            ASSERT_TRUE(Surface_PopTarget());
            uint32_t* p = Surface_ReadPixels(id, 0, 0, kWidth, kHeight);
            ASSERT_NE(p, nullptr);
            pixels.assign(p, p + pixels.size());
            free(p);
            Surface_Free(id, true);
        });
        ASSERT_GE(top, 0);
        // The label's line: from 38 px above the field (which stands 30 below the item's top) to
        // above the field's box.
        const int from = (int)top - 8, to = (int)top + 30;
        int light = 0;
        for (int y = std::max(0, from); y < std::min(kHeight, to); ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t c = pixels[(size_t)y * kWidth + x];
                if ((c & 0xff) > 0xc0 && ((c >> 8) & 0xff) > 0xc0 && ((c >> 16) & 0xff) > 0xc0) ++light;
            }
        EXPECT_GT(light, 150) << "the label's white strokes, rows " << from << " to " << to;
    }
}

TEST_F(MenuTextInput, TheOlderFieldEditsTheBufferAsTypedWithoutALimit) {
    Open([&] {
        if (s::mc_input("code:", 1234)) results.push_back(global[g::g_cmn_menu_result]);
    });
    AsHost([&] { at(host)[v::darkbackground] = 0; });
    Step();
    Key(kEnter);
    EXPECT_EQ(Buffer(), Value("1234")) << "the value as text";
    TypeText("abcdefghijklmnopqrstu");
    EXPECT_EQ(Buffer(), Value("1234abcdefghijklmnopqrstu"));
    Key(kEnter);
    EXPECT_EQ(results, std::vector<Value>({"1234abcdefghijklmnopqrstu"}));
}

}  // namespace
}  // namespace menu_test
