// The options hub and its pages that stay in the menu, driven as the menu host drives them with
// keys injected as a player gives them: the items each page registers, its page switches, the
// settings its items change and the settings files its back item writes.
#include "harness/save_area_files.h"
#include "pages_fixture.h"

namespace menu_test {
namespace {

const int kDown = 40;
const int kRight = 39;
const int kLeft = 37;

using Lines = std::vector<std::string>;

class OptionsPages : public PagesGame {
protected:
    // Gives the middle of the GUI width as text, for building the expected toggle lines, which
    // include the position. Taking it from the running display keeps the expectations free of a
    // fixed width.
    std::string Half() {
        Frame frame("test", nullptr, nullptr);
        return std::to_string(Value(b::display_get_gui_width() / 2).Int());
    }
};

TEST_F(OptionsPages, TheHubLeadsToEachPageAndBack) {
    // Items are compared as text in the order they were registered. The header is item 0, so the
    // first button is item 1; the item numbers passed to PressOn count the same way.
    Show(v::mr_options);
    EXPECT_EQ(Items(), Lines({"header:Options", "button:Controls", "button:gameplay", "button:graphics", "button:sound",
                              "button:language", "back"}));
    // Each button opens its page; the gameplay, graphics and sound pages come back here.
    struct Case {
        int item;
        VarId page;
    };
    // The hub is shown afresh on each pass, so a page that fails to come back does not spoil the
    // passes after it.
    for (Case c : {Case{2, v::mr_gameplay_options}, Case{3, v::mr_graphics_options}, Case{4, v::mr_sound_options}}) {
        Show(v::mr_options);
        PressOn(c.item, accept);
        EXPECT_TRUE(Showing(c.page)) << "item " << c.item;
        Press(back);
        EXPECT_TRUE(Showing(v::mr_options)) << "back from item " << c.item;
    }
    PressOn(5, accept);
    EXPECT_TRUE(Showing(v::mr_loc));
    Show(v::mr_options);
    Press(back);
    EXPECT_TRUE(Showing(v::mr_main));
}

TEST_F(OptionsPages, ControlsHandsTheScreenToTheRemappingScreenWithTheMasterPad) {
    {
        Frame frame("test", nullptr, nullptr);
        // The pad number is set before the button is pressed, because the remapping screen must
        // receive it when it is created.
        global[g::masterpad] = 3;
    }
    Show(v::mr_options);
    PressOn(1, accept);
    Frame frame("test", nullptr, nullptr);
    // The id in host is now that of a destroyed instance, so nothing after this point may press
    // keys or read host variables through it.
    EXPECT_FALSE(static_cast<bool>(b::instance_exists(host))) << "the page's host goes in the same pass";
    ASSERT_TRUE(static_cast<bool>(b::instance_exists(o::obj_controls_customizer)));
    EXPECT_EQ(game.Get(o::obj_controls_customizer, v::pad), Value(3));
}

TEST_F(OptionsPages, TheGameplayHubOpensTheRulePageOnTheStarterRules) {
    Show(v::mr_gameplay_options);
    EXPECT_EQ(Items(), Lines({"header:Options", "button:general", "button:crates", "button:shop", "back"}));
    Value starter;
    // The Starter rules are loaded once to learn their race time, then the time is overwritten
    // with 95 and the saved-name flag is raised. Both leftovers must be gone once the page opens.
    // The race time check only means something while the Starter value differs from 95.
    AsHost([&](Inst& self) {
        s::scr_load_gamesettings_json("Starter");
        starter = global[g::racetime];
        global[g::racetime] = 95;
        self[v::confirmedsavename] = 1;
    });
    PressOn(1, accept);
    EXPECT_TRUE(Showing(v::mr_gameplay_settings));
    EXPECT_EQ(HostVar(v::confirmedsavename), Value(0));
    EXPECT_EQ(game.Global(g::racetime), starter) << "the Starter rules replace the unsaved ones";
}

TEST_F(OptionsPages, GraphicsTogglesApplyAtOnceAndBackWritesEveryKey) {
    {
        Frame frame("test", nullptr, nullptr);
        global[g::vsync] = 2;  // a hand-edited file's value counts as on
        global[g::font_ani] = 0;
        // No item on the page shows the resolution, yet the back item must still write it. The
        // value 7 makes it recognisable in the file.
        global[g::resolution] = 7;
    }
    Show(v::mr_graphics_options);
    std::string x = Half();
    EXPECT_EQ(Items(), Lines({"header:Graphics Options", "toggle@" + x + ",360:Fullscreen=off",
                              "toggle@" + x + ",420:Vsync=on", "toggle@" + x + ",480:Font animation=off",
                              "toggle@" + x + ",540:Scrivlet animation=on", "toggle@" + x + ",600:Backgrounds=on",
                              "back"}));
    // Vsync starts at 2 here, so switching it off must give a plain 0; a toggle computed as 1
    // minus the value would leave -1. The globals are checked before the page is left, as the
    // change may not wait for the back item.
    PressOn(2, accept);
    EXPECT_EQ(game.Global(g::vsync), Value(0));
    PressOn(3, accept);
    EXPECT_EQ(game.Global(g::font_ani), Value(1));
    Press(back);
    EXPECT_TRUE(Showing(v::mr_options));
    // The file is read only after the back item has run. The numbers are stored as quoted text
    // with six decimals, and the search ignores sections and the order of keys.
    std::string ini = SaveAreaFiles().Read("graphics_settings.ini");
    for (const char* line : {"windowed=\"0.000000\"", "vsync=\"0.000000\"", "resolution=\"7.000000\"",
                             "font_ani=\"1.000000\"", "scrivlet_ani=\"1.000000\"", "showbackground=\"1.000000\""})
        EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
}

TEST_F(OptionsPages, VolumesStepByTenthsWrapAtBothEndsAndBackWritesThem) {
    {
        Frame frame("test", nullptr, nullptr);
        // The three volumes start at the top, at the bottom and in between. Stored as 0 to 1, they
        // are shown as 10, 0 and 6.
        global[g::mastervol] = 1;
        global[g::maxsfxvol] = 0;
        global[g::maxmuvol] = 0.6;
    }
    Show(v::mr_sound_options);
    EXPECT_EQ(Items(), Lines({"header:Sound setup", "scroller:Master volume=10", "scroller:Sfx volume=0",
                              "scroller:Music volume=6", "back"}));
    PressOn(1, kRight);
    EXPECT_EQ(game.Global(g::mastervol), Value(0)) << "right at the top wraps to the bottom";
    PressOn(2, kLeft);
    EXPECT_EQ(game.Global(g::maxsfxvol), Value(1)) << "left at the bottom wraps to the top";
    // Ten steps right from 0 reach the top although ten tenths do not add up to exactly 1.
    for (int i = 0; i < 10; ++i) PressOn(1, kRight);
    // Adding 0.1 ten times in doubles gives 0.9999999999999999. The page must still show 10, and
    // the next press must wrap to 0. An exact comparison with 1 would miss the top and need one
    // more press.
    EXPECT_EQ(Items()[1], "scroller:Master volume=10");
    PressOn(1, kRight);
    EXPECT_EQ(Items()[1], "scroller:Master volume=0");
    Press(back);
    EXPECT_TRUE(Showing(v::mr_options));
    std::string ini = SaveAreaFiles().Read("settings/general/vol.ini");
    // The music volume was never touched and is written back as it was, while the other two carry
    // the values reached by wrapping.
    for (const char* line : {"master=\"0.000000\"", "music=\"0.600000\"", "sfx=\"1.000000\""})
        EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
}

TEST_F(OptionsPages, TheLanguagePageStepsThroughTheLanguagesInTheirPreviewFonts) {
    Show(v::mr_loc);
    EXPECT_EQ(Items(), Lines({"header_image:488", "scroller:=English", "image_button:490,491"}));
    // The languages are numbered 0 to 13, so a step left from 0 lands on 13 and a step right from
    // there returns to 0.
    PressOn(1, kLeft);
    EXPECT_EQ(HostVar(v::selectedlanguage), Value(13)) << "left from the first gives the last";
    PressOn(1, kRight);
    EXPECT_EQ(HostVar(v::selectedlanguage), Value(0)) << "right from the last gives the first";
    for (int i = 0; i < 3; ++i) PressOn(1, kRight);
    EXPECT_EQ(HostVar(v::selectedlanguage), Value(3));
    Frame frame("test", nullptr, nullptr);
    // The fonts are checked before the accept key is pressed: scrolling alone already switches the
    // first three slots of both font arrays.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Value(global[g::fnt])[i], Value(26)) << "fnt " << i;
        EXPECT_EQ(Value(global[g::fntl])[i], Value(26)) << "fntl " << i;
    }
    PressOn(2, accept);
    EXPECT_EQ(game.Global(g::lang_id), Value(3));
    EXPECT_EQ(HostVar(v::drawloading), Value(1));
    EXPECT_EQ(game.Get(o::obj_control, v::loading), Value(1));
    // One step is still left when the test ends, so whatever this alarm does when it fires is not
    // exercised here.
    EXPECT_EQ(Value(at(host)[v::alarm][3]), Value(1)) << "set to two steps, one of which has run";
}

TEST_F(OptionsPages, TheEditorsStartPageOffersNewAndTheSizeChoice) {
    Show(v::mr_leveledit);
    EXPECT_EQ(Items(), Lines({"header:Level Editor", "button:New", "back"})) << "no own level: no Load row";
    // The button rebuilds the item list without leaving the page. The gap counts as an item too,
    // which puts the size scroller at index 2 for the presses below.
    PressOn(1, accept);
    // Room above the scroller for its caption.
    EXPECT_EQ(Items(), Lines({"header:Level Editor", "gap:30", "scroller:Level size=medium level", "button:Start", "back"}));
    // The first press goes from medium to the largest size and the second wraps round to small.
    PressOn(2, kRight);
    PressOn(2, kRight);
    EXPECT_EQ(Items()[2], "scroller:Level size=small level") << "right from the largest wraps to the smallest";
    // Back leads straight to the main page, even from the size choice, and not to the list with
    // the New button.
    Press(back);
    EXPECT_TRUE(Showing(v::mr_main));
}

}  // namespace
}  // namespace menu_test
