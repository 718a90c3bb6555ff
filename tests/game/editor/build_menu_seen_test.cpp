// What a player sees of the editor's build menu, on the real device: the selected part and the
// selected category show their frame over their icons after each key and each press of the pad's
// d-pad, the button the pointer was last over shows its hover frame, and a category that is not
// the selected one shows its tint round its icon. Each is checked by drawing the button again from
// the frame's own sprites, with and without the mark: a mark under an opaque icon changes nothing.
#include <SDL2/SDL_gamecontroller.h>

#include <optional>

#include "editor_room.h"
#include "game/gui/drawn_picture.h"
#include "harness/background_pads.h"
#include "harness/gl_probe.h"

namespace editor_test {
namespace seen {

using gui_test::DrawnBox;
using gui_test::DrawnBoxes;
using gui_test::Spot;

constexpr int kButton = 424;
constexpr double kSeen = 0.15;   // of a button's pixels: an outline of two pixels is 12 %
constexpr double kCategoryY = 980, kPartY = 920;

class BuildMenuSeen : public EditorRoom {
protected:
    void SetUp() override {}
    void TearDown() override {
        boxes_.reset();
        EditorRoom::TearDown();
        backgroundPads_.reset();
    }
    // The editor in a window, its lock-outs passed, the pointer over the level away from the menu;
    // with `withPad` a pad joined as the menus' pad.
    void Open(bool withPad) {
        if (withPad) backgroundPads_.emplace();
        game.UseWindow(true);
        if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
        Enter(kSmallRoom);
        if (HasFatalFailure()) return;
        if (withPad) {
            pad_ = game.AttachController();
            if (pad_ < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
            game.Step(1);
            global[g::masterpad] = pad_;
        }
        Settle();
        PointAt(900, 300);
        boxes_ = std::make_unique<DrawnBoxes>();
    }
    std::vector<DrawnBox> NextFrame() {
        boxes_->Clear();
        game.Step(1);
        return boxes_->sprites;
    }
    // Category i's button: the row closes up over category 5, which has none.
    static double CategoryX(int i) { return 200 + 72 * i - (i > 5 ? 72 : 0); }
    // The share of the button's pixels its selected or hover frame changes.
    static double FrameSeen(const std::vector<DrawnBox>& sprites, double x, double y) {
        return gui_test::SeenShare(sprites, Spot::Around(x, y, 64, 64), [](DrawnBox& s) {
            if (s.sprite == kButton && s.frame != 0) s.call.clear();
        });
    }
    // The share its tint changes: the button drawn white instead.
    static double TintSeen(const std::vector<DrawnBox>& sprites, double x, double y) {
        return gui_test::SeenShare(sprites, Spot::Around(x, y, 64, 64), [](DrawnBox& s) {
            if (s.sprite == kButton && s.call == "draw_sprite_ext") s.args[7] = kWhite;
        });
    }
    static bool FrameAt(const std::vector<DrawnBox>& sprites, double frame, double x, double y) {
        for (const DrawnBox& s : sprites)
            if (s.sprite == kButton && s.frame == frame && s.args[2] == x && s.args[3] == y) return true;
        return false;
    }
    // After a move: the selected category's and the selected part's frames drawn and seen.
    void ExpectSelectionSeen() {
        int cat = Ed(v::cat_selected).Int(), part = Ed(v::part_selected).Int();
        double cx = CategoryX(cat), px = CategoryX(cat) + 72 * part;
        std::vector<DrawnBox> sprites = NextFrame();
        EXPECT_TRUE(FrameAt(sprites, 1, cx, kCategoryY)) << "the selected category's frame";
        EXPECT_GE(FrameSeen(sprites, cx, kCategoryY), kSeen) << "seen over the category's icon";
        EXPECT_TRUE(FrameAt(sprites, 1, px, kPartY)) << "the selected part's frame";
        EXPECT_GE(FrameSeen(sprites, px, kPartY), kSeen) << "seen over the part's icon";
    }
    void Press(int key) {
        if (pad_ < 0) {
            Tap(key);
        } else {
            const int button = key == kLeft ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                               : key == kRight ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                               : key == kUp    ? SDL_CONTROLLER_BUTTON_DPAD_UP
                                               : SDL_CONTROLLER_BUTTON_DPAD_DOWN;
            game.PadButton(pad_, button, true);
            game.Step(1);
            game.PadButton(pad_, button, false);
        }
        Settle();
    }
    // The walk: along the parts, down to the categories and along them, each move seen.
    void Walk() {
        struct Move {
            const char* what;
            int key;
            int cat, part;   // the selection after it
        };
        const Move moves[] = {
            {"the first part, as the editor opens", 0, 0, 0},
            {"Right to the second part", kRight, 0, 1},
            {"Right to the third", kRight, 0, 2},
            {"Left back", kLeft, 0, 1},
            {"Down to the categories: the part row starts again", kDown, 0, 0},
            {"Right to the second category", kRight, 1, 0},
            {"Right to the third", kRight, 2, 0},
            {"Up to its parts", kUp, 2, 0},
            {"Right to its second part", kRight, 2, 1},
        };
        for (const Move& m : moves) {
            SCOPED_TRACE(m.what);
            if (m.key) Press(m.key);
            EXPECT_EQ(Ed(v::cat_selected).Int(), m.cat);
            EXPECT_EQ(Ed(v::part_selected).Int(), m.part);
            ExpectSelectionSeen();
        }
    }

    std::unique_ptr<DrawnBoxes> boxes_;
    int pad_ = -1;
    std::optional<BackgroundPads> backgroundPads_;
};

TEST_F(BuildMenuSeen, TheSelectionIsSeenOverTheIconsAfterEachKey) {
    Open(false);
    if (IsSkipped() || HasFatalFailure()) return;
    Walk();
}

TEST_F(BuildMenuSeen, TheSelectionIsSeenOverTheIconsAfterEachPadButton) {
    Open(true);
    if (IsSkipped() || HasFatalFailure()) return;
    Walk();
}

// Under the pointer: the part and the category last hovered show their hover frame over their
// icons; the categories not selected show their tint round their icons.
TEST_F(BuildMenuSeen, TheHoverAndTheTintsAreSeenUnderThePointer) {
    Open(false);
    if (IsSkipped() || HasFatalFailure()) return;
    const double part = CategoryX(0) + 72 * 3, category = CategoryX(4);
    for (double y : {kPartY, kCategoryY}) {
        double x = y == kPartY ? part : category;
        SCOPED_TRACE(y == kPartY ? "a part" : "a category");
        PointAt(x + 1, y + 1);
        std::vector<DrawnBox> sprites = NextFrame();
        EXPECT_TRUE(FrameAt(sprites, 2, x, y)) << "the hover frame is drawn on the button";
        EXPECT_GE(FrameSeen(sprites, x, y), kSeen) << "and seen over its icon";
    }
    std::vector<DrawnBox> sprites = NextFrame();
    for (int c : {1, 4, 7}) EXPECT_GE(TintSeen(sprites, CategoryX(c), kCategoryY), kSeen) << "category " << c;
}

}  // namespace seen
}  // namespace editor_test
