// A player reads what each placeholder picture stands for and never a sprite's name: the mouse
// glyphs of a keyboard player's prompts show their buttons and the arrow-keys glyph the arrows;
// the language page's apply box says APPLY; and no text of the menu pages, the party pages or the
// controls screen lies on a placeholder that shows a name of its own. What a frame shows is read
// from the game's sprite descriptions, which the packed placeholder pictures show.
#include <json-c/json.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "game/gui/draw_spy.h"
#include "game/gui/drawn_boxes.h"
#include "harness/gui_picture.h"
#include "screen_fixture.h"

namespace placeholder_words_test {
namespace {

using namespace tsl;

// What a frame of a sprite shows a player: "art" for a picture of its own, "" for a plain frame
// (a text lies over it), the label of what the frame stands for, or else the sprite's name. A
// frame past the last is the one the runtime draws, counted round.
std::string FrameShows(double sprite, double frame) {
    static const std::vector<std::string>* names = nullptr;
    static std::map<int, std::vector<std::string>> labels;
    static std::map<int, std::string> kinds;
    static std::map<int, int> frames;
    if (!names) {
        auto* list = new std::vector<std::string>();
        json_object* root = json_object_from_file(SCRIVLET_DATA "/sprites.json");
        for (size_t i = 0; root && i < json_object_array_length(root); ++i) {
            json_object* o = json_object_array_get_idx(root, i);
            json_object *name, *v;
            list->push_back(o && json_object_object_get_ex(o, "name", &name) ? json_object_get_string(name) : "");
            if (!o) continue;
            frames[(int)i] = json_object_object_get_ex(o, "frames", &v) ? json_object_get_int(v) : 1;
            if (json_object_object_get_ex(o, "png", &v)) kinds[(int)i] = "art";
            else if (json_object_object_get_ex(o, "plain", &v) && json_object_get_boolean(v)) kinds[(int)i] = "";
            if (json_object_object_get_ex(o, "frameLabels", &v))
                for (size_t f = 0; f < json_object_array_length(v); ++f)
                    labels[(int)i].push_back(json_object_get_string(json_object_array_get_idx(v, f)));
        }
        json_object_put(root);
        names = list;
    }
    int s = (int)sprite;
    if (s < 0 || s >= (int)names->size()) return "no sprite";
    if (kinds.count(s)) return kinds[s];
    const std::vector<std::string>& l = labels[s];
    const int n = std::max(frames[s], 1), f = ((int)frame % n + n) % n;
    if (f < (int)l.size() && !l[(size_t)f].empty()) return l[(size_t)f];
    return (*names)[(size_t)s];
}

// The prompts of a keyboard player, in each font phase: the mouse buttons by their glyph's frame,
// the menu directions by the arrow-keys glyph on its cap.
class KeyboardPrompts : public controls_test::ControlsGame {};

TEST_F(KeyboardPrompts, MouseAndArrowGlyphsShowWhatTheyStandFor) {
    game.Step(2);
    Frame frame("test", nullptr, nullptr);
    TSL_WITH(o::obj_menu) { b::instance_destroy(); }
    gui_test::DrawSpy spy;
    const struct {
        double key;
        const char* shows;
    } mouse[] = {{1, "LMB"}, {3, "MMB"}, {2, "RMB"}};
    for (int phase = 0; phase < 3; ++phase) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        global[g::fntid] = phase;
        const double glyph = Value(global[g::ms_btn][phase]).Real();
        for (const auto& m : mouse) {
            for (int size : {1, 2, 3}) {
                spy.Clear();
                s::draw_key(300, 100, 0, m.key, 0, -2, size, -1);
                std::vector<gui_test::DrawCall> drawn = spy.Of("draw_sprite_ext");
                ASSERT_EQ(drawn.size(), 1u);
                EXPECT_EQ(drawn[0].Arg(0), glyph);
                EXPECT_EQ(FrameShows(drawn[0].Arg(0), drawn[0].Arg(1)), m.shows) << "size " << size;
            }
        }
        // The menu-right prompt stands for the four arrow keys: a cap showing nothing under the
        // glyph, a picture of the four arrows (ArrowKeysGlyph sees them).
        spy.Clear();
        s::draw_key(300, 100, 0, global[g::kb_key_uiright], 0, -2, 2, -1);
        std::vector<gui_test::DrawCall> drawn = spy.Of("draw_sprite_ext");
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(FrameShows(drawn[0].Arg(0), drawn[0].Arg(1)), "") << "the cap";
        EXPECT_EQ(FrameShows(drawn[1].Arg(0), drawn[1].Arg(1)), "art") << "the glyph";
    }
}

// The pages as a player walks them: every text stands on art of its own or on a plain box.
class PagesWords : public controls_screen_test::ControlsScreen {
protected:
    // The next frame's texts and sprites, the pointer aside.
    void Capture() {
        game.MouseMove(2, 2);
        game.Step(1);
        boxes = std::make_unique<gui_test::DrawnBoxes>();
        game.Step(1);
    }
    // Each text on a placeholder that shows its sprite's name, as "text on sprite".
    std::vector<std::string> NamesUnderTexts() const {
        std::vector<std::string> out;
        for (const gui_test::DrawnBox& t : boxes->Texts())
            for (const gui_test::DrawnBox& s : boxes->sprites)
                if (t.Meets(s, 1) && FrameShows(s.sprite, s.frame).rfind("spr_", 0) == 0)
                    out.push_back(t.Name() + " on " + s.Name());
        return out;
    }
    void ExpectNoNameUnderATextOn(const char* page) {
        SCOPED_TRACE(page);
        Capture();
        EXPECT_FALSE(boxes->Texts().empty());
        EXPECT_EQ(NamesUnderTexts(), std::vector<std::string>());
        boxes.reset();
    }
    void TearDown() override {
        boxes.reset();
        ControlsScreen::TearDown();
    }
    std::unique_ptr<gui_test::DrawnBoxes> boxes;
};

TEST_F(PagesWords, NoTextLiesOnAPlaceholdersName) {
    Start(true);
    if (HasFatalFailure()) return;
    const struct {
        const char* name;
        VarId page;
    } pages[] = {
        {"main", v::mr_main},         {"options", v::mr_options},     {"sound", v::mr_sound_options},
        {"graphics", v::mr_graphics_options}, {"gameplay", v::mr_gameplay_options},
        {"gameplay settings", v::mr_gameplay_settings}, {"language", v::mr_loc},
        {"multiplayer", v::mr_multiplayer},   {"singleplayer", v::mr_singleplayer},
    };
    for (const auto& p : pages) {
        ShowPage(p.page, 2);
        ExpectNoNameUnderATextOn(p.name);
    }
    // The language page's apply box says what it does.
    ShowPage(v::mr_loc, 2);
    Capture();
    std::vector<std::string> apply;
    for (const gui_test::DrawnBox& s : boxes->sprites)
        if (s.sprite == 490 || s.sprite == 491) apply.push_back(FrameShows(s.sprite, s.frame));
    EXPECT_EQ(apply, std::vector<std::string>({"APPLY"}));
    boxes.reset();

    // The controls screen, whose buttons carry "Reset defaults".
    ShowPage(v::mr_main, 2);
    WalkToScreen();
    if (HasFatalFailure()) return;
    ExpectNoNameUnderATextOn("controls");
}

TEST_F(PagesWords, NoTextOfThePartyPagesLiesOnAPlaceholdersName) {
    Start(true);
    if (HasFatalFailure()) return;
    // The party page of a local game, reached as a player reaches it.
    Choose(1);
    ASSERT_TRUE(Shows(v::mr_multiplayer));
    Choose(1);
    ASSERT_TRUE(game.StepToRoom(6, 30));
    game.Step(2);
    ASSERT_TRUE(Shows(v::mr_party));
    ExpectNoNameUnderATextOn("party");
    for (VarId page : {v::mr_setupgame, v::mr_names, v::mr_levelselect}) {
        ShowPage(page, 2);
        ExpectNoNameUnderATextOn("a page of the party");
    }
}

// The arrow-keys glyph as a player sees it on the real device: each of its four arrows stands as
// large as the letter on a key cap beside it (the build strip's caps, at the normal prompt size),
// where two rows of arrows squeezed into the cap's height were too small to read.
class ArrowKeysGlyph : public harness::GuiPicture {
protected:
    // The sizes (longer side) of the separate inked shapes of a picture, `ink` telling the pixels.
    static std::vector<int> ShapeSizes(const std::vector<uint32_t>& p, int w, int h,
                                       const std::function<bool(uint32_t)>& ink) {
        std::vector<int> seen((size_t)w * h, 0), sizes;
        for (int y0 = 0; y0 < h; ++y0)
            for (int x0 = 0; x0 < w; ++x0) {
                if (seen[(size_t)y0 * w + x0] || !ink(p[(size_t)y0 * w + x0])) continue;
                int left = x0, right = x0, top = y0, bottom = y0;
                std::vector<std::pair<int, int>> todo = {{x0, y0}};
                seen[(size_t)y0 * w + x0] = 1;
                while (!todo.empty()) {
                    auto [x, y] = todo.back();
                    todo.pop_back();
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            int nx = x + dx, ny = y + dy;
                            if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[(size_t)ny * w + nx]) continue;
                            if (!ink(p[(size_t)ny * w + nx])) continue;
                            seen[(size_t)ny * w + nx] = 1;
                            todo.push_back({nx, ny});
                        }
                }
                sizes.push_back(std::max(right - left, bottom - top) + 1);
            }
        return sizes;
    }
};

TEST_F(ArrowKeysGlyph, EachArrowStandsAsLargeAsACapsLetter) {
    ASSERT_EQ(global[g::kb_key_uiright], Value(39));
    ASSERT_EQ(global[g::kb_key_uidown], Value(40));
    const int kGlyph = 495;
    // The letter on the cap of a one-letter key, white on the cap.
    const int cw = 120, ch = 40;
    std::vector<uint32_t> cap = OnGrey(cw, ch, [&] { s::draw_key(cw / 2, 0, 0, 69, 0, -2, 2, 0); });
    std::vector<int> letters = ShapeSizes(cap, cw, ch, [](uint32_t c) { return (c & 0xffffff) == 0xffffff; });
    ASSERT_FALSE(letters.empty()) << "no letter drawn on the cap";
    const int letter = *std::max_element(letters.begin(), letters.end());
    for (int phase = 0; phase < 3; ++phase) {
        SCOPED_TRACE("font phase " + std::to_string(phase));
        const int w = static_cast<int>(b::sprite_get_width(kGlyph).Real());
        const int h = static_cast<int>(b::sprite_get_height(kGlyph).Real());
        std::vector<uint32_t> glyph = OnGrey(w, h, [&] {
            b::draw_sprite_ext(kGlyph, phase, b::sprite_get_xoffset(kGlyph), 0, 1, 1, 0, 16777215, 1);
        });
        // Everything the glyph draws off the grey ground: four shapes apart, one an arrow.
        std::vector<int> arrows = ShapeSizes(glyph, w, h, [&](uint32_t c) { return (c | 0xff000000u) != kGrey; });
        ASSERT_EQ(arrows.size(), 4u) << "four arrows";
        for (int a : arrows) EXPECT_GE(a, letter) << "an arrow of " << a << " pixels beside a letter of " << letter;
    }
}

}  // namespace
}  // namespace placeholder_words_test
