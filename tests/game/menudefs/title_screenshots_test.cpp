// The game's screenshot key over the title menu, drawn on the real OpenGL device (Mesa in the test
// runs): each press leaves a numbered image of the window in the save area's "Screens" folder.
// With SCRIVLET_SCREENSHOT_DIR set, the images are also copied there under names of their own
// (that is how docs/screenshots is made).
#include <algorithm>
#include <filesystem>
#include <vector>

#include "harness/screenshot_check.h"
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

// A run of rows holding white text (white pixels in at least three columns), gaps of a few rows
// bridged: the columns and rows the text covers.
struct Band {
    int x0, x1, y0, y1;
    int Centre() const { return (x0 + x1) / 2; }
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};

// The bands of white in the upper half of the picture, top first. The page's header and its
// selected button are the only white of the title scene there: the header is drawn white on its
// outline, and the selected button's text turns white.
std::vector<Band> WhiteBands(const screenshot::Picture& p) {
    std::vector<Band> bands;
    int gap = 0;
    for (int y = 0; y < p.h / 2; ++y) {
        int x0 = p.w, x1 = -1, count = 0;
        for (int x = 0; x < p.w; ++x)
            if ((p.At(x, y) & 0xFFFFFFu) == 0xFFFFFFu) x0 = std::min(x0, x), x1 = std::max(x1, x), ++count;
        if (count < 3) {
            ++gap;
            continue;
        }
        if (bands.empty() || gap > 4) bands.push_back({x0, x1, y, y});
        Band& b = bands.back();
        b.x0 = std::min(b.x0, x0), b.x1 = std::max(b.x1, x1), b.y1 = y;
        gap = 0;
    }
    return bands;
}

class TitleScreenshots : public TitleMenu {
protected:
    // Presses the screenshot key and checks that the numbered image of the whole window appears.
    screenshot::Picture Shoot(int number, const char* copyName) {
        screenshot::Picture picture;
        // The title scene's picture is busy: a tenth of it at least differs from its corner.
        screenshot::ShootAndCheck(game, SavePath("Screens/Screen_" + std::to_string(number) + ".png"), copyName, 10,
                                  &picture);
        return picture;
    }
    // The page's header and its selected button, white, one above the other and centred; the
    // header in the larger letters.
    std::vector<Band> HeaderAndSelection(const screenshot::Picture& p) {
        std::vector<Band> bands = WhiteBands(p);
        EXPECT_EQ(bands.size(), 2u) << "the header and the selected button";
        if (bands.size() < 2) return {};
        for (const Band& b : bands) EXPECT_NEAR(b.Centre(), p.w / 2, p.w / 50) << "centred";
        EXPECT_GT(bands[0].Height(), bands[1].Height()) << "the header's letters are the larger";
        return bands;
    }
};

TEST_F(TitleScreenshots, TheTitleMenuAndTheOptionsPage) {
    Start(true, true);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(Shows(v::mr_main));
    EXPECT_FALSE(std::filesystem::exists(SavePath("Screens"))) << "the folder comes with the first image";
    // The title scene's flyers and burning car get under way before the picture.
    game.Step(120);
    screenshot::Picture title = Shoot(0, "title_menu.png");
    if (HasFatalFailure()) return;
    std::vector<Band> titleBands = HeaderAndSelection(title);
    Choose(4);
    ASSERT_TRUE(Shows(v::mr_options));
    game.Step(30);
    screenshot::Picture options = Shoot(1, "options.png");
    if (HasFatalFailure()) return;
    std::vector<Band> optionsBands = HeaderAndSelection(options);
    // The texts are the pages' own: "Main menu" is wider than "Options", "MULTIPLAYER" than
    // "CONTROLS"; the rows stay where the page layout puts them.
    if (titleBands.size() == 2 && optionsBands.size() == 2) {
        EXPECT_GT(titleBands[0].Width(), optionsBands[0].Width());
        EXPECT_GT(titleBands[1].Width(), optionsBands[1].Width());
        for (int i = 0; i < 2; ++i) EXPECT_NEAR(titleBands[i].y0, optionsBands[i].y0, 4) << "row " << i;
    }
}

// The level editor's page with the load row open, as "Load" leaves it: the caption "level:" over
// the level choice stands clear of "NEW" above it, with room between their letters (the caption
// used to sit right where the button ended). The bands: the header, "NEW" (selected, so white)
// and the caption.
TEST_F(TitleScreenshots, TheEditorPagesLevelCaptionStandsClearOfNew) {
    Start(true, true);
    if (IsSkipped() || HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        global[g::custom_levelname][0] = "mylevel";
        global[g::custom_level_tot_count] = 1;
        TSL_WITH(o::obj_menu) {
            target::self[v::mr_current] = target::self[v::mr_leveledit];
            target::self[v::loadlevel] = 1;
            target::self[v::lvlname] = "mylevel";
        }
    }
    game.Step(5);
    screenshot::Picture page = Shoot(0, nullptr);
    if (HasFatalFailure()) return;
    std::vector<Band> bands = WhiteBands(page);
    ASSERT_EQ(bands.size(), 3u);
    const double between = (bands[2].y0 - bands[1].y1) * 1080.0 / page.h;
    // 22 when the caption stood where the button's box ends.
    EXPECT_GE(between, 36) << "GUI pixels between the letters of NEW and of the caption";
}

// The mod service's code page over the title scene, where nothing darkens the scene: the code
// field's label (here the service's instruction) reads white on it, under the page's own label.
TEST_F(TitleScreenshots, TheCodePagesFieldLabelReadsOnTheTitleScene) {
    Start(true, true);
    if (IsSkipped() || HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        global[g::g_modio_ensure_login_prompt] = "Look in your inbox";
        TSL_WITH(o::obj_menu) {
            target::self[v::darkbackground] = 0;
            target::self[v::mr_current] = s::cmn_menu_create(si::__lf_scr_modio_ensure_login_enter_code);
        }
    }
    game.Step(5);
    screenshot::Picture page = Shoot(0, nullptr);
    if (HasFatalFailure()) return;
    std::vector<Band> bands = WhiteBands(page);
    ASSERT_EQ(bands.size(), 2u) << "the page's label and the field's";
    EXPECT_NEAR(bands[1].Centre(), page.w / 2, page.w / 50) << "centred over the field";
    EXPECT_LT(bands[1].Width(), bands[0].Width()) << "\"Look in your inbox\" is the shorter";
}

}  // namespace
}  // namespace title_menu_test
