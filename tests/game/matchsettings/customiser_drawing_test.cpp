// What the two customisers draw on the recording device in a frame of the crate and shop pages:
// the tiles' tints and places, the lock marks, the counts, the title and the warning, and the help
// button that swaps the grid for the help panel.
#include "customiser_fixture.h"
#include "game/gui/draw_spy.h"

namespace matchsettings_test {
namespace {

using gui_test::DrawCall;
using gui_test::DrawSpy;

// The screens are put at x = 641, on pixels the test window reaches.
constexpr double kAtX = 641;
constexpr double kCrateTop = 300, kShopTop = 240;
constexpr double kHelpX = 1860, kHelpY = 60;
const char* const kWarning = "please choose at least one part";

class CustomiserDrawing : public Customiser {
protected:
    void TearDown() override {
        spy_.reset();
        Customiser::TearDown();
    }
    void Open(const char* button) {
        StartOnTitle();
        if (HasFatalFailure()) return;
        // The builtins it watches exist once the game has started.
        spy_ = std::make_unique<DrawSpy>();
        Walk(button);
        if (HasFatalFailure()) return;
        game.Step(21);
        AsScreen([](Inst& self) { self[v::x] = kAtX; });
        PointAway();
    }
    // The calls of the next frame.
    void NextFrame() {
        spy_->Clear();
        game.Step(1);
    }
    std::vector<DrawCall> Sprites(double sprite, double x, double y) const {
        std::vector<DrawCall> found;
        for (const DrawCall& c : spy().Of("draw_sprite_ext"))
            if (c.Arg(0) == sprite && c.Arg(2) == x && c.Arg(3) == y) found.push_back(c);
        return found;
    }
    // The tint of the first tile (sprite 424, frame 0) drawn at the point; -1 when none is.
    double TileTint(double x, double y) const {
        for (const DrawCall& c : Sprites(424, x, y))
            if (c.Arg(1) == 0) return c.Arg(7);
        return -1;
    }
    std::vector<DrawCall> Texts(const std::string& text) const {
        std::vector<DrawCall> found;
        for (const DrawCall& c : spy().Of("draw_text"))
            if (c.Text(2) == text) found.push_back(c);
        return found;
    }
    bool TextAt(const std::string& text, double x, double y, uint32_t colour) const {
        for (const DrawCall& c : Texts(text))
            if (c.Arg(0) == x && c.Arg(1) == y && c.colour == colour) return true;
        return false;
    }
    // The help button clicked with the menu's name confirmed: it toggles the help once and plays
    // its sound once.
    void ClickHelp() {
        {
            tsl::Frame frame("test", nullptr, nullptr);
            o::obj_menu[v::confirmedsavename] = 1;
        }
        ForgetSounds();
        game.MouseDown(1);
        NextFrame();
        game.MouseUp(1);
        EXPECT_EQ(Plays(kHelpSound), 1);
        EXPECT_EQ(HostVar(v::confirmedsavename), Value(0));
    }
    // The help panel of the frame: its field's colour and the text, wrap width and top drawn on it.
    void ExpectHelpPanel(const std::string& text, double top) const {
        std::vector<DrawCall> field = spy().Of("draw_roundrect_ext");
        ASSERT_EQ(field.size(), 1u);
        EXPECT_EQ(field[0].colour, kHelpBlue);
        std::vector<DrawCall> lines = spy().Of("draw_text_ext");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].Text(2), text);
        EXPECT_EQ(lines[0].Arg(1), top);
        EXPECT_EQ(lines[0].Arg(4), 1380) << "wrapped at 1380";
        EXPECT_EQ(lines[0].colour, kWhite);
    }

    const DrawSpy& spy() const { return *spy_; }

private:
    std::unique_ptr<DrawSpy> spy_;
};

TEST_F(CustomiserDrawing, CrateTilesAreTintedByWeightAndMarkedByLock) {
    Open("crates");
    if (HasFatalFailure()) return;
    NextFrame();
    // Row i is drawn centred at y + 32 + 72 × i.
    auto row = [](int i) { return kCrateTop + 32 + 72 * i; };
    EXPECT_TRUE(TextAt(kWarning, kAtX - 36, kCrateTop + 440, kRed)) << "nothing chosen yet";
    EXPECT_EQ(Sprites(424, kAtX + 100, row(0)).size(), 0u) << "a category at 0 hides its parts";

    AsScreen([](Inst& self) {
        for (int i = 0; i < 5; ++i) self[v::cat_chance][i] = i;
        for (int j = 0; j < 5; ++j) self[v::part_chance][1][j] = j;
        const double locks[] = {1, 2, 3, 0.5, -1};
        for (int j = 0; j < 4; ++j) global[g::part_locked][1][5 + j] = locks[j];
    });
    game.Step(1);
    NextFrame();
    const double tints[] = {16777215, 9960958, 1430254, 1415918, 1396462};
    for (int w = 0; w < 5; ++w) {
        EXPECT_EQ(TileTint(kAtX, row(w)), tints[w]) << "category at weight " << w;
        double x = kAtX + 100 + 72 * w;
        EXPECT_EQ(TileTint(x, row(1)), tints[w]) << "part at weight " << w;
        // The part's icon (sheet 511, frame j) takes its tile's tint; the category's stays white.
        bool icon = false;
        for (const DrawCall& c : Sprites(511, x, row(1))) icon = icon || (c.Arg(1) == w && c.Arg(7) == tints[w]);
        EXPECT_TRUE(icon) << "part icon " << w;
    }
    for (const DrawCall& c : Sprites(538, kAtX, row(2))) EXPECT_EQ(c.Arg(7), kWhite);
    struct Lock {
        int part;
        double once, more;   // how many of each mark
    };
    const Lock locks[] = {{5, 1, 0}, {6, 0, 1}, {7, 0, 1}, {8, 0, 0}, {0, 0, 0}};
    for (const Lock& l : locks) {
        double x = kAtX + 100 + 72 * l.part;
        EXPECT_EQ(Sprites(456, x, row(1)).size(), l.once) << "part " << l.part;
        EXPECT_EQ(Sprites(457, x, row(1)).size(), l.more) << "part " << l.part;
    }
    EXPECT_TRUE(Texts(kWarning).empty()) << "a part is chosen";

    // The title stands on the grid's top, in the menus' green.
    std::vector<DrawCall> title = Texts("Fill the crates");
    bool green = false;
    for (const DrawCall& c : title) green = green || (c.colour == kGreen && c.Arg(0) == kAtX && c.Arg(1) < kCrateTop);
    EXPECT_TRUE(green);
}

TEST_F(CustomiserDrawing, CrateHelpButtonSwapsTheGridForThePanel) {
    Open("crates");
    if (HasFatalFailure()) return;
    NextFrame();
    EXPECT_EQ(TileTint(kHelpX, kHelpY), kWhite);
    // An edge of the button's box is outside it.
    PointAt(kHelpX - 32, kHelpY);
    NextFrame();
    EXPECT_EQ(TileTint(kHelpX, kHelpY), kWhite);
    game.MouseDown(1);
    game.Step(1);
    game.MouseUp(1);
    EXPECT_EQ(Var(v::help), Value(0)) << "a click on the edge";

    PointAt(kHelpX, kHelpY);
    NextFrame();
    EXPECT_EQ(TileTint(kHelpX, kHelpY), kYellow);
    ClickHelp();
    EXPECT_EQ(Var(v::help), Value(1));
    EXPECT_EQ(HostVar(v::hide), Value(1));
    // Shown in the frame of the click, the button still under the pointer.
    ExpectHelpPanel("Set the spawn chance for each crate type. Spawn chances increase by clicking (multiple times) on "
                    "a crate type icon. The colours indicate the chance. Do the same for the item types in the crates. "
                    "With the keys, the arrows pick an icon and Return raises its chance.",
                    kCrateTop + 20);
    EXPECT_EQ(TileTint(kHelpX, kHelpY), kYellow);
    EXPECT_EQ(TileTint(kAtX, kCrateTop + 32), -1) << "no grid under the panel";
    EXPECT_TRUE(Texts(kWarning).empty());
    PointAway();
    NextFrame();
    EXPECT_EQ(TileTint(kHelpX, kHelpY), kHelpBlue);

    PointAt(kHelpX, kHelpY);
    ClickHelp();
    EXPECT_EQ(Var(v::help), Value(0));
    EXPECT_EQ(HostVar(v::hide), Value(0));
    EXPECT_EQ(TileTint(kAtX, kCrateTop + 32), kWhite) << "the grid again";
}

TEST_F(CustomiserDrawing, ShopSlotsCountsTitleAndHelp) {
    Open("shop");
    if (HasFatalFailure()) return;
    NextFrame();
    EXPECT_TRUE(TextAt(kWarning, kAtX - 36, kShopTop + 440, kRed));
    bool titled = false;
    for (const DrawCall& c : Texts("Fill the shop"))
        titled = titled || (c.Arg(0) == kAtX - 36 && c.Arg(1) == kShopTop - 100 && c.colour == kGreen);
    EXPECT_TRUE(titled);

    AsScreen([](Inst&) {
        s::__lf_obj_shop_customiser_step_(0, 3, 10);
        s::__lf_obj_shop_customiser_step_(2, 5, 1);
        global[g::part_locked][0][4] = 1;
        global[g::part_locked][0][5] = 2;
    });
    NextFrame();
    int empty = 0;
    for (const DrawCall& c : spy().Of("draw_sprite_ext")) {
        if (c.Arg(0) != 424 || c.Arg(8) != 0.2) continue;
        ++empty;
        EXPECT_EQ(c.Arg(7), kYellow);
        int slot = (int)((c.Arg(2) - (kAtX - 340)) / 72), shelf = (int)((c.Arg(3) - kShopTop) / 72);
        EXPECT_EQ(c.Arg(2), kAtX - 340 + 72 * slot);
        EXPECT_EQ(c.Arg(3), kShopTop + 72 * shelf);
        EXPECT_TRUE(slot >= 0 && slot < 4 && shelf >= 0 && shelf < 10) << c.Arg(2) << "," << c.Arg(3);
    }
    EXPECT_EQ(empty, 40) << "every place of the ten shelves";
    // Slot 0 of shelf 0 holds ten of part (0, 3); its count stands 12 right of and below its centre.
    double sx = kAtX - 340, sy = kShopTop;
    bool filled = false;
    for (const DrawCall& c : Sprites(424, sx, sy)) filled = filled || (c.Arg(8) == 1 && c.Arg(7) == kYellow);
    EXPECT_TRUE(filled);
    EXPECT_TRUE(TextAt("10", sx + 12, sy + 12, kWhite));
    EXPECT_TRUE(TextAt("1", sx + 72 + 12, sy + 12, kWhite));
    EXPECT_TRUE(Texts(kWarning).empty());
    EXPECT_EQ(TileTint(kAtX, kShopTop + 72 * 2), kGreen) << "a category tile";
    EXPECT_EQ(Sprites(456, kAtX + 100 + 72 * 4, kShopTop).size(), 1u);
    EXPECT_EQ(Sprites(457, kAtX + 100 + 72 * 5, kShopTop).size(), 1u);
    EXPECT_EQ(Sprites(456, kAtX + 100 + 72 * 3, kShopTop).size() + Sprites(457, kAtX + 100 + 72 * 3, kShopTop).size(),
              0u);

    PointAt(kHelpX, kHelpY);
    ClickHelp();
    EXPECT_EQ(Var(v::help), Value(1));
    EXPECT_EQ(HostVar(v::hide), Value(1)) << "the page hides while the panel shows";
    ExpectHelpPanel("Select track parts (right) to add to the shop shelves (left). Each slot on a shelf can contain 10 "
                    "of the same items. To remove a track part from a slot select it on the shelves.",
                    kShopTop);
    EXPECT_EQ(TileTint(sx, sy), -1) << "no shelves under the panel";
    ClickHelp();
    EXPECT_EQ(HostVar(v::hide), Value(0));
}

}  // namespace
}  // namespace matchsettings_test
