// The editor's help line on a 1920 x 1080 GUI, drawn from (180, 830) on the keyboard: for each help
// kind of the held part the prompts, texts and icons where each element ends the last, the choose
// prompt when nothing is held, the pick-up line, and player one taken onto the pad that presses its
// "a" button.
#include <SDL2/SDL_gamecontroller.h>

#include <set>

#include "editor_room.h"
#include "game/gui/drawn_boxes.h"

namespace editor_test {
namespace help_line {

constexpr double kLineX = 180, kLineY = 830;
constexpr int kKeyCap = 494;
constexpr int kRotateFrame = 1, kFlipFrame = 0;
// A text's place is read from where the element after it starts.
constexpr double kAnywhere = -1;

// One element of the line as the player sees it: a sprite frame at a point, or a text at a point.
struct Shown {
    bool text;
    double sprite;
    double frame;
    double x, y;
    std::string words;
    bool operator==(const Shown& o) const {
        return text == o.text && x == o.x && y == o.y && (text ? words == o.words : sprite == o.sprite && frame == o.frame);
    }
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
    if (s.text) return os << "text \"" << s.words << "\" at (" << s.x << ", " << s.y << ")";
    return os << "sprite " << s.sprite << "/" << s.frame << " at (" << s.x << ", " << s.y << ")";
}

class EditorHelpLine : public EditorRoom {
protected:
    // The line laid out as the layout rules give it, element after element.
    struct Layout {
        double x = kLineX;
        std::vector<Shown> out;
        // A mouse button's glyph hangs 4 pixels above the line at this size, its left edge at the
        // element's place; what follows starts 6 pixels past it.
        void Mouse(int frame) {
            Value sprite = global[g::ms_btn][global[g::fntid]];
            out.push_back({false, sprite.Real(), (double)frame, x + Value(b::sprite_get_xoffset(sprite)).Real(), kLineY - 4, ""});
            x += Value(b::sprite_get_width(sprite)).Real() + 6;
        }
        // A key's cap is centred on its own width, 28 + 20 per character of its label.
        void Key(const Value& key) {
            int n = Value(b::string_length(s::draw_chr(key))).Int();
            double w = 28 + 20 * n;
            out.push_back({false, kKeyCap, (double)(n - 1), x + w / 2, kLineY, ""});
            x += w + 6;
        }
        // A pad button's glyph hangs as a mouse button's does, in the frame the prompts give it.
        void Pad(const Value& button) {
            Value sprite = global[g::gpbtn][global[g::fntid]];
            out.push_back({false, sprite.Real(), PadFrame(button), x + Value(b::sprite_get_xoffset(sprite)).Real(), kLineY - 4, ""});
            x += Value(b::sprite_get_width(sprite)).Real() + 6;
        }
        // The frame of the pad glyph the prompts draw for the button.
        static double PadFrame(const Value& button) {
            const Value device = global[g::playerpad][0];
            global[g::playerpad][0] = 0;
            CallRecorder r({"draw_sprite_ext"});
            s::draw_key(0, 0, button, 0, 0, 0, 2, -1);
            global[g::playerpad][0] = device;
            return r.calls.empty() ? -1 : r.calls[0].Arg(1);
        }
        void Text(const char* words) {
            out.push_back({true, 0, 0, kAnywhere, kLineY, words});
            s::draw_set_fnt_size(2, global[g::fntid]);
            x += Value(b::string_width(words)).Real();
        }
        void Gap() { x += 12; }
        // An icon's left edge stands at the element's place: it is drawn at its origin from there.
        void Icon(int frame) {
            Value icon = global[g::spcico][global[g::fntid]];
            out.push_back({false, icon.Real(), (double)frame, x + Value(b::sprite_get_xoffset(icon)).Real(), kLineY, ""});
            x += 68;
        }
    };

    // What the editor drew on the line this frame, in the order drawn: sprites on it (a mouse
    // glyph just above it), and the help texts it measured to lay out what follows (an outlined
    // text is measured by its drawing; a ring drawn before may be replayed without its own calls).
    std::vector<Shown> DrawnLine() {
        static const std::set<std::string> kHelpWords = {"place", "deploy", "drop", "pick up", "use", "to saw (hold)",
                                                         "delete", "choose", "Test"};
        CallRecorder r({"draw_sprite_ext", "string_width"});
        game.Step(1);
        std::vector<Shown> out;
        for (const RecordedCall& c : r.calls) {
            if (c.self != editor.Real()) continue;
            if (c.name == "draw_sprite_ext") {
                if (c.Arg(3) == kLineY || c.Arg(3) == kLineY - 4) out.push_back({false, c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3), ""});
                continue;
            }
            std::string words = Value(c.args[0]).Text();
            if (kHelpWords.count(words)) out.push_back({true, 0, 0, kAnywhere, kLineY, words});
        }
        return out;
    }

    void SetUp() override {
        EditorRoom::SetUp();
        if (HasFatalFailure()) return;
        Settle();
        // Away from the tool column, whose hover hides the line.
        PointAt(900, 300);
        // The prompts' animation steps the font group every few frames: held at the first.
        global[g::font_ani] = 0;
        global[g::fntid] = 0;
    }
};

TEST_F(EditorHelpLine, EachHelpKindOfTheHeldPart) {
    const Value rotKey = global[g::kb_key_rotate], flipKey = global[g::kb_key_flip];
    struct Case {
        int kind;
        const char* words;  // the place prompt's text; null: no part prompt
        bool rotate, flip;
    };
    const Case cases[] = {
        {0, "place", false, false}, {1, "place", true, false}, {2, "place", true, true},
        {3, "deploy", false, false}, {4, "drop", false, false}, {5, "pick up", false, false},
        {6, "use", false, false},   {7, "to saw (hold)", false, false}, {8, "place", false, true},
        {9, nullptr, false, false},
    };
    Hold(1, 2);
    const Value kept = global[g::parthelptxt][1][2];
    for (const Case& c : cases) {
        global[g::parthelptxt][1][2] = c.kind;
        Layout want;
        if (c.words) {
            want.Key(global[g::kb_key_place]);
            want.Text(c.words);
            if (c.rotate) {
                want.Gap();
                want.Key(rotKey);
                want.Icon(kRotateFrame);
            }
            if (c.flip) {
                if (!c.rotate) want.Gap();
                want.Key(flipKey);
                want.Icon(kFlipFrame);
            }
        }
        EXPECT_EQ(DrawnLine(), want.out) << "help kind " << c.kind;
    }
    global[g::parthelptxt][1][2] = kept;

    // Kind 2: the flip prompt's cap begins 68 pixels after the rotate icon.
    global[g::parthelptxt][1][2] = 2;
    std::vector<Shown> line = DrawnLine();
    const double rotIcon = Value(global[g::spcico][0]).Real();
    double iconX = -1, capLeft = -1;
    for (const Shown& e : line) {
        if (e.sprite == rotIcon && e.frame == kRotateFrame) iconX = e.x - Value(b::sprite_get_xoffset(rotIcon)).Real();
        if (e.sprite == kKeyCap && iconX >= 0 && capLeft < 0) capLeft = e.x - (28 + 20 * (e.frame + 1)) / 2;
    }
    EXPECT_EQ(capLeft, iconX + 68);
    global[g::parthelptxt][1][2] = kept;
}

// The keyboard's line names the key of each deed that acts at this moment, in one row: the choose
// key (Return), the pick-up key (R) and the delete key over a placed part, the place key, and the
// test key while it tests, that is with an empty hand or when it is a key of its own.
TEST_F(EditorHelpLine, TheKeyboardsLineNamesTheKeysThatAct) {
    constexpr int kKeyT = 84;
    struct Case {
        const char* name;
        int partchosen, cat;
        bool under;       // a placed part under the pointer
        int testKey;      // the test key's binding
        bool choose, part, pickup, test;
    };
    // The held part (1, 2) is of kind 1 here: place, then the rotate prompt. A placed part under
    // the pointer is picked up only with nothing held.
    const Case cases[] = {
        {"nothing held", 0, 99, false, kKeyE, true, false, false, true},
        {"a part named but not held", 0, 1, false, kKeyE, true, false, false, true},
        {"held", 1, 1, false, kKeyE, false, true, false, false},
        {"a placed part under the pointer, one held", 1, 1, true, kKeyE, false, true, false, false},
        {"a placed part under the pointer, nothing held", 0, 99, true, kKeyE, true, false, true, true},
        {"held, the test key one of its own", 1, 1, false, kKeyT, false, true, false, true},
    };
    const Value kept = global[g::parthelptxt][1][2];
    const Value testKey = global[g::kb_key_start2];
    global[g::parthelptxt][1][2] = 1;
    for (const Case& c : cases) {
        Hold(1, 2);
        at(editor)[v::partchosen] = c.partchosen;
        at(editor)[v::cat] = c.cat;
        global[g::kb_key_start2] = c.testKey;
        Value placed = -4;
        if (c.under)
            placed = Place(o::obj_platform_6x1, Value(global[g::mouse_game_x]).Real(), Value(global[g::mouse_game_y]).Real(), 0, 3);
        if (c.under) game.Step(1);
        Layout l;
        if (c.choose) {
            l.Key(global[g::kb_key_spawn]);
            l.Text("choose");
        }
        if (c.pickup) {
            l.Gap();
            l.Key(global[g::kb_key_rotate]);
            l.Text("pick up");
            l.Gap();
            l.Key(global[g::kb_key_flip]);
            l.Text("delete");
        }
        if (c.part) {
            l.Key(global[g::kb_key_place]);
            l.Text("place");
            l.Gap();
            l.Key(global[g::kb_key_rotate]);
            l.Icon(kRotateFrame);
        }
        if (c.test) {
            l.Gap();
            l.Key(c.testKey);
            l.Text("Test");
        }
        EXPECT_EQ(DrawnLine(), l.out) << c.name;
        if (c.under) {
            b::instance_destroy(placed);
            game.Step(1);
        }
    }
    global[g::kb_key_start2] = testKey;
    global[g::parthelptxt][1][2] = kept;
}

// A pad player's line names the pad's test button last, after whatever the rows before it show: the
// button is one of its own, which drives whatever the hand holds (the line read "A choose" alone).
TEST_F(EditorHelpLine, ThePadsLineNamesItsTestButton) {
    struct Case {
        const char* name;
        int partchosen, cat;
        bool under;   // a placed part under the pointer
    };
    const Case cases[] = {
        {"nothing held", 0, 99, false},
        {"held", 1, 1, false},
        {"a placed part under the pointer, nothing held", 0, 99, true},
    };
    const Value kept = global[g::parthelptxt][1][2];
    const Value device = global[g::playerpad][0];
    global[g::parthelptxt][1][2] = 1;
    global[g::playerpad][0] = 0;
    for (const Case& c : cases) {
        Hold(1, 2);
        at(editor)[v::partchosen] = c.partchosen;
        at(editor)[v::cat] = c.cat;
        Value placed = -4;
        if (c.under) {
            placed = Place(o::obj_platform_6x1, Value(global[g::mouse_game_x]).Real(), Value(global[g::mouse_game_y]).Real(), 0, 3);
            game.Step(1);
        }
        Layout l;
        if (c.under) {
            l.Pad(global[g::gp_key_shopinout]);
            l.Text("pick up");
            l.Gap();
            l.Pad(global[g::gp_key_flip]);
            l.Text("delete");
        } else if (c.partchosen == 0) {
            l.Pad(global[g::gp_key_confirm]);
            l.Text("choose");
        } else {
            l.Pad(global[g::gp_key_place]);
            l.Text("place");
            l.Gap();
            l.Pad(global[g::gp_key_rotate]);
            l.Icon(kRotateFrame);
        }
        l.Gap();
        l.Pad(global[g::gp_key_start2]);
        l.Text("Test");
        EXPECT_EQ(DrawnLine(), l.out) << c.name;
        if (c.under) {
            b::instance_destroy(placed);
            game.Step(1);
        }
    }
    global[g::playerpad][0] = device;
    global[g::parthelptxt][1][2] = kept;
}

// Every prompt and icon of the line stands clear of the others, on the keyboard and on a pad, for
// the kinds that put icons after their prompts (the texts between them are placed by their widths,
// which the layout test above checks).
TEST_F(EditorHelpLine, EachElementStandsClearOfTheOthers) {
    const std::set<double> kElements = {494, 468, 469, 470, 471, 472, 473, 475, 476, 477};
    Hold(1, 2);
    const Value kept = global[g::parthelptxt][1][2];
    const Value device = global[g::playerpad][0];
    for (double pad : {69.0, 0.0}) {
        global[g::playerpad][0] = pad;
        for (int kind : {1, 2, 8}) {
            SCOPED_TRACE((pad == 69 ? "keyboard, kind " : "pad, kind ") + std::to_string(kind));
            global[g::parthelptxt][1][2] = kind;
            std::vector<gui_test::DrawnBox> line;
            {
                gui_test::DrawnBoxes drawn;
                game.Step(1);
                for (const gui_test::DrawnBox& b : drawn.SpritesOf(kElements))
                    if (b.top <= kLineY + 16 && b.bottom >= kLineY + 16) line.push_back(b);
            }
            // On a pad the test button's glyph ends the line.
            EXPECT_EQ(line.size(), (kind == 2 ? 5u : 3u) + (pad == 69 ? 0 : 1)) << "the prompts and icons";
            for (size_t i = 0; i < line.size(); ++i)
                for (size_t j = i + 1; j < line.size(); ++j)
                    EXPECT_FALSE(line[i].Meets(line[j], 1)) << line[i].Name() << " over " << line[j].Name();
        }
    }
    global[g::playerpad][0] = device;
    global[g::parthelptxt][1][2] = kept;
}

TEST_F(EditorHelpLine, ThePadsAButtonTakesPlayerOneOntoThePad) {
    const int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(1);
    global[g::gp_key_a] = 32769;  // the pad's bottom face button
    global[g::masterpad] = 3;
    // While recording the line is not drawn, yet the switch still happens.
    global[g::recording] = 1;
    game.Step(2);
    EXPECT_EQ(Value(global[g::playerpad][0]), Value(69)) << "no button, no switch";
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    game.Step(1);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(game.Global(g::masterpad), Value(0));
    EXPECT_EQ(Value(global[g::playerpad][0]), Value(0));
    global[g::recording] = 0;
}

}  // namespace help_line
}  // namespace editor_test
