// The controls screen's pages as drawn, read as boxes: on the keyboard, gamepad and mouse pages, at
// the top of the list, part way down and scrolled to its end, no row's label or dot leader lies
// over a scroll arrow or its hint (a row scrolled out of the list is drawn nowhere), and each
// arrow points the way its hint says; and the arrow-keys glyph of a key prompt lies within its
// key cap.
#include <json-c/json.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/gui/drawn_boxes.h"
#include "screen_fixture.h"

namespace controls_screen_test {
namespace {

using gui_test::DrawnBox;
using gui_test::DrawnBoxes;

constexpr double kScrollArrow = 427, kKeyCap = 494, kArrowKeys = 495;
const std::string kUpArrow = "\u2191", kDownArrow = "\u2193";

// What the first frame of a sprite shows: its first "frameLabels" entry in data/sprites.json.
std::string FirstFrameLabel(const std::string& sprite) {
    std::string out;
    json_object* root = json_object_from_file(SCRIVLET_DATA "/sprites.json");
    if (!root) return out;
    for (size_t i = 0; i < json_object_array_length(root); ++i) {
        json_object* o = json_object_array_get_idx(root, i);
        json_object *name, *labels;
        if (!o || !json_object_object_get_ex(o, "name", &name) || sprite != json_object_get_string(name)) continue;
        if (json_object_object_get_ex(o, "frameLabels", &labels) && json_object_array_length(labels) > 0)
            out = json_object_get_string(json_object_array_get_idx(labels, 0));
    }
    json_object_put(root);
    return out;
}

// The arrow a player sees: the sprite's own, turned over when it is drawn mirrored top to bottom.
std::string SeenArrow(const DrawnBox& arrow) {
    std::string own = FirstFrameLabel("spr_427");
    bool mirrored = arrow.args.size() > 5 && arrow.args[5] < 0;
    if (!mirrored) return own;
    return own == kUpArrow ? kDownArrow : own == kDownArrow ? kUpArrow : own;
}

class PagesDrawn : public ControlsScreen {
protected:
    void TearDown() override {
        boxes.reset();
        ControlsScreen::TearDown();
    }
    // The next frame's boxes.
    void Capture() {
        boxes.reset();
        boxes = std::make_unique<DrawnBoxes>();
        game.Step(1);
    }
    // The texts, a row's dot leader (its dots in a line, each over the next) taken as one.
    std::vector<DrawnBox> Texts() const {
        std::vector<DrawnBox> out;
        for (const DrawnBox& t : boxes->Texts()) {
            if (t.text == "." && !out.empty() && out.back().text == "..." && out.back().top == t.top &&
                t.left <= out.back().right) {
                out.back().right = std::max(out.back().right, t.right);
                continue;
            }
            out.push_back(t);
            if (t.text == ".") out.back().text = "...";
        }
        return out;
    }
    // Each text that lies over a scroll arrow or over the arrow's hint ("scroll down for more").
    std::vector<std::string> OverTheScrolling() const {
        std::vector<DrawnBox> texts = Texts(), marks = boxes->SpritesOf({kScrollArrow});
        for (const DrawnBox& t : texts)
            if (t.text.find("scroll") != std::string::npos) marks.push_back(t);
        std::vector<std::string> out;
        for (const DrawnBox& t : texts)
            for (const DrawnBox& m : marks)
                if (t.text != m.text && t.Meets(m, 1)) out.push_back(t.Name() + " over " + m.Name());
        return out;
    }
    std::unique_ptr<DrawnBoxes> boxes;
};

TEST_F(PagesDrawn, NoRowLiesOverTheScrollArrows) {
    Open();
    if (IsSkipped() || HasFatalFailure()) return;
    struct Case {
        const char* page;   // the tab's caption; null for the page the screen opens on
        double scroll;      // the list's scroll: its top, or past its end (the wheel's limit)
    };
    const Case cases[] = {
        {nullptr, 0},   {nullptr, -384}, {nullptr, -1072}, {"Gamepad controls", 0}, {"Gamepad controls", -400},
        {"Mouse controls", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page ? c.page : "Keyboard controls") + " at " + std::to_string((int)c.scroll));
        boxes.reset();
        if (c.page) ClickCaption(c.page);
        if (HasFatalFailure()) return;
        Set(v::scroll, c.scroll);
        game.Step(2);
        Capture();
        EXPECT_FALSE(boxes->Texts().empty());
        EXPECT_EQ(OverTheScrolling(), std::vector<std::string>());
        // Each arrow points the way its hint says the list goes on.
        for (const DrawnBox& arrow : boxes->SpritesOf({kScrollArrow})) {
            bool down = arrow.top > 540;
            EXPECT_EQ(SeenArrow(arrow), down ? kDownArrow : kUpArrow) << arrow.Name();
            EXPECT_EQ(boxes->TextsWith(down ? "scroll down" : "scroll up").size(), 1u) << arrow.Name();
        }
    }
}

// The keys' focus frame on a row of each page stands clear of the rows below it: it reached down
// over the next row's key label. It still holds its own row's label and key label, from their
// tops. (The rows' line boxes run into each other, 38 pixels high at 32 apart, so the row above
// is not judged by its box.)
TEST_F(PagesDrawn, TheFocusFrameStandsClearOfTheNextRow) {
    Open();
    if (IsSkipped() || HasFatalFailure()) return;
    struct Case {
        const char* page;   // the tab's caption; null for the page the screen opens on
        int row;
    };
    const Case cases[] = {{nullptr, 0}, {nullptr, 1}, {nullptr, 12}, {"Gamepad controls", 2}, {"Mouse controls", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page ? c.page : "Keyboard controls") + ", row " + std::to_string(c.row));
        boxes.reset();
        if (c.page) {
            ClickCaption(c.page);
            if (HasFatalFailure()) return;
            // Back to the keys: the focus frame is drawn while they lead.
            WalkTo(kTabBand, 0);
            if (HasFatalFailure()) return;
        }
        WalkTo(kRowBand, c.row);
        if (HasFatalFailure()) return;
        DrawnBox frame;
        bool found = false;
        for (const DrawCall& call : DrawnIn())
            if (call.name == "draw_rectangle" && call.Arg(4) == 1) {
                DrawnBox r{call.Arg(0), call.Arg(1), call.Arg(2), call.Arg(3)};
                if (!found) frame = r;
                frame.left = std::min(frame.left, r.left);
                frame.top = std::min(frame.top, r.top);
                frame.right = std::max(frame.right, r.right);
                frame.bottom = std::max(frame.bottom, r.bottom);
                found = true;
            }
        ASSERT_TRUE(found) << "no focus frame drawn";
        Capture();
        const int top = RowY(c.row), next = RowY(c.row + 1);
        std::vector<DrawnBox> drawn = Texts();
        for (const DrawnBox& b : boxes->sprites)
            if (b.Width() < 1000) drawn.push_back(b);   // not the dimmed backdrop
        int own = 0;
        for (const DrawnBox& b : drawn) {
            if (b.top >= next - 1) {
                EXPECT_FALSE(b.Meets(frame, 1)) << b.Name() << " under the frame " << frame.Name();
            }
            if (b.sprite < 0 && std::abs(b.top - top) <= 1 && b.left >= frame.left && b.right <= frame.right) {
                EXPECT_LE(frame.top, b.top) << b.Name();
                ++own;
            }
        }
        EXPECT_GE(own, 2) << "the row's label and its key label";
    }
}

// The arrow keys' prompt, as the help lines and the build strip draw it (size 2) and small (size
// 1): its glyph within its cap.
TEST_F(PagesDrawn, TheArrowKeysGlyphLiesWithinItsCap) {
    Open();
    if (IsSkipped() || HasFatalFailure()) return;
    Frame frame("test", nullptr, nullptr);
    ASSERT_EQ(global[g::kb_key_uiright], Value(39));
    ASSERT_EQ(global[g::kb_key_uidown], Value(40));
    for (double size : {2, 1}) {
        for (double align : {-1, 0, 1}) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", alignment " << align);
            DrawnBoxes drawn;
            s::draw_key(600, 500, global[g::gp_axis_uihor], global[g::kb_key_uiright], 0, -2, size, align);
            std::vector<DrawnBox> caps = drawn.SpritesOf({kKeyCap}), glyphs = drawn.SpritesOf({kArrowKeys});
            ASSERT_EQ(caps.size(), 1u);
            ASSERT_EQ(glyphs.size(), 1u);
            EXPECT_TRUE(caps[0].Holds(glyphs[0])) << glyphs[0].Name() << " outside " << caps[0].Name();
        }
    }
}

}  // namespace
}  // namespace controls_screen_test
