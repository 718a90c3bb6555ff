// What a player sees of the crate and shop screens' marks, on the real device: the tile the keys,
// the pad or the pointer stand on shows its focus frame over its icon, a category's weight shows
// in its tile's tint round its icon, and the help button lit by the keys or the pointer shows its
// tint round its "?". Each is checked by drawing the tile again from the frame's own sprites, with
// and without the mark: a mark drawn under an opaque icon changes nothing a player can see.
#include <SDL2/SDL_gamecontroller.h>

#include <functional>
#include <optional>

#include "customiser_fixture.h"
#include "game/gui/drawn_picture.h"
#include "harness/background_pads.h"

namespace matchsettings_test {
namespace {

using gui_test::DrawnBox;
using gui_test::DrawnBoxes;
using gui_test::Spot;

constexpr int kTile = 424;
// Past this share of a tile's pixels a mark reads at a glance; an outline of two pixels is 12 %.
constexpr double kSeen = 0.15;

class FocusSeen : public Customiser {
protected:
    void TearDown() override {
        boxes_.reset();
        Customiser::TearDown();
        backgroundPads_.reset();
    }
    // The screen opened by the menu keys in a window, slid in, the keys leading on it; with
    // `withPad`, a pad joined first as the menus' pad.
    void Open(const char* button, bool withPad = false) {
        if (withPad) backgroundPads_.emplace();
        StartOnTitle(true);
        if (IsSkipped() || HasFatalFailure()) return;
        if (withPad) {
            pad_ = game.AttachController();
            if (pad_ < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
            game.Step(1);
            Frame frame("test", nullptr, nullptr);
            global[g::masterpad] = pad_;
        }
        Walk(button);
        if (HasFatalFailure()) return;
        game.Step(21);
        crate_ = std::string(button) == "crates";
        boxes_ = std::make_unique<DrawnBoxes>();
    }
    // The sprites of the next frame.
    std::vector<DrawnBox> NextFrame() {
        boxes_->Clear();
        game.Step(1);
        return boxes_->sprites;
    }
    // The centre of the tile the keys' focus is on (the help button for row -1).
    std::pair<double, double> FocusCentre() const {
        double row = Var(v::keyrow).Real(), offset = Var(v::keyx).Real();
        if (row < 0) return {GuiWidth() - 60, 60};
        return TileCentre(row, offset);
    }
    // A tile's centre by its row and its centre's offset right of the screen's x.
    std::pair<double, double> TileCentre(double row, double offset) const {
        double x = Var(v::x).Real(), y = Var(v::y).Real();
        return {x + offset, y + (crate_ ? 32 : 0) + 72 * row};
    }
    double GuiWidth() const {
        Frame frame("test", nullptr, nullptr);
        return Value(b::display_get_gui_width()).Real();
    }
    // Whether the frame drew the focus frame (the tile's frame 1) at the point.
    static bool FocusFrameAt(const std::vector<DrawnBox>& sprites, std::pair<double, double> at) {
        for (const DrawnBox& s : sprites)
            if (s.sprite == kTile && s.frame == 1 && s.args[2] == at.first && s.args[3] == at.second) return true;
        return false;
    }
    // The share of the tile's pixels its focus or hover frame changes, as the frame drew the tile.
    static double FrameSeen(const std::vector<DrawnBox>& sprites, std::pair<double, double> at) {
        Frame frame("test", nullptr, nullptr);
        return gui_test::SeenShare(sprites, Spot::Around(at.first, at.second, 64, 64), [](DrawnBox& s) {
            if (s.sprite == kTile && s.frame != 0) s.call.clear();
        });
    }
    // The share its tile's tint changes: the tile drawn white instead.
    static double TintSeen(const std::vector<DrawnBox>& sprites, std::pair<double, double> at) {
        Frame frame("test", nullptr, nullptr);
        return gui_test::SeenShare(sprites, Spot::Around(at.first, at.second, 64, 64), [](DrawnBox& s) {
            if (s.sprite == kTile && s.frame == 0 && s.call == "draw_sprite_ext") s.args[7] = kWhite;
        });
    }
    // After a move: the focus on the tile expected, its frame drawn there and seen over the icon.
    void ExpectFocusSeenOn(double row, double offset) {
        EXPECT_EQ(Var(v::keyrow).Real(), row);
        if (row >= 0) {
            EXPECT_EQ(Var(v::keyx).Real(), offset);
        }
        std::vector<DrawnBox> sprites = NextFrame();
        std::pair<double, double> at = FocusCentre();
        if (row < 0) {
            EXPECT_GE(TintSeen(sprites, at), kSeen) << "the focused help button's lit tint";
            return;
        }
        EXPECT_TRUE(FocusFrameAt(sprites, at)) << "the focus frame is drawn on the focused tile";
        EXPECT_GE(FrameSeen(sprites, at), kSeen) << "the focus frame is seen over the icon";
    }
    void PadTap(int pad, int button) {
        game.PadButton(pad, button, true);
        game.Step(1);
        game.PadButton(pad, button, false);
        game.Step(2);
    }

    bool crate_ = true;
    int pad_ = -1;
    std::optional<BackgroundPads> backgroundPads_;
    std::unique_ptr<DrawnBoxes> boxes_;
};

struct Move {
    const char* what;
    int key;                  // the menu key; the pad's d-pad or A stands for it
    double row, offset;       // the focus after it (row -1: the help button)
};

int PadButtonFor(int key) {
    switch (key) {
        case 37: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case 38: return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case 39: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        case 40: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        default: return SDL_CONTROLLER_BUTTON_A;
    }
}

// The crate screen's walk: the first category weighted, its parts walked, the next category, back
// and up to the help button.
const Move kCrateMoves[] = {
    {"the first category, as the screen opens", 0, 0, 0},
    {"Return weights it: its parts show", 13, 0, 0},
    {"Right to its first part", 39, 0, 100},
    {"Right to its second", 39, 0, 172},
    {"Return weights that part", 13, 0, 172},
    {"Left back to the first part", 37, 0, 100},
    {"Down to the second category", 40, 1, 0},
    {"Down to the third", 40, 2, 0},
    {"Up", 38, 1, 0},
    {"Up to the first row, the nearest tile", 38, 0, 0},
    {"Up to the help button", 38, -1, 0},
};

TEST_F(FocusSeen, TheCrateFocusIsSeenOverEachIconAfterEachKey) {
    Open("crates");
    if (IsSkipped() || HasFatalFailure()) return;
    for (const Move& m : kCrateMoves) {
        SCOPED_TRACE(m.what);
        if (m.key) Press(m.key);
        ExpectFocusSeenOn(m.row, m.offset);
    }
    // A weighted category shows its weight in its tile's tint round its icon.
    EXPECT_EQ(Value(Var(v::cat_chance)[0]).Real(), 1);
    EXPECT_GE(TintSeen(NextFrame(), TileCentre(0, 0)), kSeen) << "the weight's tint";
}

TEST_F(FocusSeen, TheCrateFocusIsSeenOverEachIconAfterEachPadButton) {
    Open("crates", true);
    if (IsSkipped() || HasFatalFailure()) return;
    for (const Move& m : kCrateMoves) {
        SCOPED_TRACE(m.what);
        if (m.key) PadTap(pad_, PadButtonFor(m.key));
        ExpectFocusSeenOn(m.row, m.offset);
    }
}

// Under the pointer: the hovered tile's frame is seen over its icon, on a category and on a part,
// and the hovered help button's tint round its "?".
TEST_F(FocusSeen, TheCrateHoverIsSeenUnderThePointer) {
    Open("crates");
    if (IsSkipped() || HasFatalFailure()) return;
    Press(kAccept);   // the first category weighted: its parts show
    ASSERT_EQ(Var(v::cat_chance)[0], Value(1));
    // The category tiles hang from their row's top in the hit test: the centre is 32 below it.
    for (auto tile : {TileCentre(2, 0), TileCentre(0, 172)}) {
        SCOPED_TRACE(std::to_string(tile.first) + "," + std::to_string(tile.second));
        PointNear(tile.first, tile.second);
        if (HasFatalFailure()) return;
        std::vector<DrawnBox> sprites = NextFrame();
        EXPECT_TRUE(FocusFrameAt(sprites, tile)) << "the hover frame is drawn on the tile";
        EXPECT_GE(FrameSeen(sprites, tile), kSeen) << "the hover frame is seen over the icon";
    }
    PointNear(GuiWidth() - 60, 60);
    if (HasFatalFailure()) return;
    EXPECT_GE(TintSeen(NextFrame(), {GuiWidth() - 60, 60}), kSeen) << "the hovered help button's tint";
}

// The shop screen's walk: one of the catalogue's first part added to a shelf, the shelf's slot it
// went to, the catalogue again and the next category's parts.
const Move kShopMoves[] = {
    {"the catalogue's first part, as the screen opens", 0, 0, 100},
    {"Return adds one to the first shelf", 13, 0, 100},
    {"Left to the slot it went to", 37, 0, -340},
    {"Right back to the part", 39, 0, 100},
    {"Right to the next part", 39, 0, 172},
    {"Down to the next category's parts", 40, 1, 172},
};

// The shop screen: the catalogue's first part focused as it opens, one added to a shelf, the
// shelf's slot reached and the catalogue again, each focus seen over its icon, by the keys and
// under the pointer.
TEST_F(FocusSeen, TheShopFocusAndHoverAreSeenOverTheirIcons) {
    Open("shop");
    if (IsSkipped() || HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        global[g::part_locked][0][0] = 0;
    }
    for (const Move& m : kShopMoves) {
        SCOPED_TRACE(m.what);
        if (m.key) Press(m.key);
        ExpectFocusSeenOn(m.row, m.offset);
    }
    for (auto tile : {TileCentre(2, 100 + 72 * 2), TileCentre(0, -340)}) {
        SCOPED_TRACE(std::to_string(tile.first) + "," + std::to_string(tile.second));
        PointNear(tile.first, tile.second);
        if (HasFatalFailure()) return;
        std::vector<DrawnBox> sprites = NextFrame();
        EXPECT_TRUE(FocusFrameAt(sprites, tile)) << "the hover frame is drawn on the tile";
        EXPECT_GE(FrameSeen(sprites, tile), kSeen) << "the hover frame is seen over the icon";
    }
}

// The same walk of the shop by the menus' pad: its d-pad and A, the pointer never moved.
TEST_F(FocusSeen, TheShopFocusIsSeenOverEachIconAfterEachPadButton) {
    Open("shop", true);
    if (IsSkipped() || HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        global[g::part_locked][0][0] = 0;
    }
    for (const Move& m : kShopMoves) {
        SCOPED_TRACE(m.what);
        if (m.key) PadTap(pad_, PadButtonFor(m.key));
        ExpectFocusSeenOn(m.row, m.offset);
    }
}

}  // namespace
}  // namespace matchsettings_test
