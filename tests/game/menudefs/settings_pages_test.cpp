// The rule settings pages: the general rules with their selectors, wrap-arounds and preset choice
// and the preset save in two stages, and the crate and shop pages beside their customisers.
#include "harness/save_area_files.h"
#include "pages_fixture.h"

namespace menu_test {
namespace {

const int kRight = 39;
const int kLeft = 37;
const int kEnter = 13;

using Lines = std::vector<std::string>;

// Adds to the shared page fixture what these tests repeat: expected coordinates as text, and the
// way onto the rules page.
class SettingsPages : public PagesGame {
protected:
    // A GUI coordinate: the height plus the offset, or half the width (the whole width when asked)
    // plus the offset.
    std::string Gui(bool height, int offset, bool wholeWidth = false) {
        // The display size functions are called inside a frame, as the tests do for their other
        // direct calls into the game.
        Frame frame("test", nullptr, nullptr);
        Value size = height ? b::display_get_gui_height() : b::display_get_gui_width();
        // Halving applies to the width alone, so Gui(true, -100) is the height less 100,
        // Gui(false, 260) is half the width plus 260, and Gui(false, -400, true) is the full width
        // less 400.
        return std::to_string(Value(height || wholeWidth ? size + offset : size / 2 + offset).Int());
    }
    // The general rules page, entered from the gameplay hub as a player enters it.
    void OpenRules() {
        // Item 0 of the hub is its header, so the button for the general rules is item 1. A failed
        // assertion here returns from this helper only, and the calling test runs on.
        Show(v::mr_gameplay_options);
        PressOn(1, accept);
        ASSERT_TRUE(Showing(v::mr_gameplay_settings));
    }
    Value Count(VarId var) { return HostVar(var); }
};

// The fifteen items are a cursor move, the header, six toggles (2 to 7), five scrollers (8 to 12),
// the preset selector (13) and back (14). The other tests on this page press items by these
// indices, so a new or moved rule shifts their numbers too.
TEST_F(SettingsPages, TheRulePageListsEveryRuleWhereItsColumnStands) {
    OpenRules();
    Lines items = Items();
    ASSERT_EQ(items.size(), 15u) << "no save controls before a rule changes";
    EXPECT_EQ(items[0], "at " + Gui(false, 0) + ",140");
    EXPECT_EQ(items[1], "header:Gameplay Settings");
    const char* flags[] = {"lose car = lose checkpoint:", "empty inventory after build:", "shop/crate direction arrow:",
                           "checkpoint direction arrow:", "autoselect inventory items:", "show controls info:"};
    for (int i = 0; i < 6; ++i) {
        std::string prefix = "toggle@" + Gui(false, -100) + "," + std::to_string(460 + 60 * i) + ":" + flags[i] + "=";
        // rfind with position 0 only matches at the start of the text. The value after the equals
        // sign is left open, so the test does not depend on which preset is loaded.
        EXPECT_EQ(items[2 + i].rfind(prefix, 0), 0u) << items[2 + i];
    }
    const char* numbers[] = {"max (build) rounds:", "race time limit:", "build time limit (round):",
                             "build time limit (game):", "starting points:"};
    for (int i = 0; i < 5; ++i) {
        std::string prefix = "scroller@" + Gui(false, 260) + "," + std::to_string(460 + 80 * i) + ":" + numbers[i] + "=";
        EXPECT_EQ(items[8 + i].rfind(prefix, 0), 0u) << items[8 + i];
    }
    // The preset selector has no label, which is why the equals sign directly follows the colon.
    EXPECT_EQ(items[13].rfind("scroller@" + Gui(false, 0) + ",340:=", 0), 0u) << items[13];
    EXPECT_EQ(items[14], "back");
    EXPECT_EQ(HostVar(v::darkbackground), Value(1));
    Press(back);
    EXPECT_TRUE(Showing(v::mr_gameplay_options));
    EXPECT_EQ(HostVar(v::darkbackground), Value(0));
}

// The items used are 8 for rounds, 9 for race time, 10 and 11 for the two build times and 12 for
// starting points.
TEST_F(SettingsPages, NumberRulesWrapAtTheirEndsAndKeepAnOffGridValueUntilTheyWrap) {
    OpenRules();
    struct Case {
        int item;
        GlobalId var;
        double from;
        int key;
        double to;
    };
    // A step wraps only from a value already at or past the end. Race time steps by 5 up to 120,
    // so 118 goes to 123 and only the next press gives 20. Rounds run from 2 to 50: a value of 1
    // wraps to 50 on the left key but steps normally to 2 on the right.
    const Case cases[] = {
        {9, g::racetime, 120, kRight, 20},      {9, g::racetime, 20, kLeft, 120},
        {8, g::gamerounds, 50, kRight, 2},      {8, g::gamerounds, 2, kLeft, 50},
        {9, g::racetime, 118, kRight, 123},     {9, g::racetime, 123, kRight, 20},
        {8, g::gamerounds, 1, kLeft, 50},       {8, g::gamerounds, 1, kRight, 2},
        {12, g::startingpoints, 0, kLeft, 5000}, {12, g::startingpoints, 5000, kRight, 0},
        {11, g::maxbuildtime, 980, kRight, 1000}, {10, g::buildtime, 25, kLeft, 20},
    };
    // Each case writes its own start value, so the cases do not depend on their order.
    for (const Case& c : cases) {
        {
            Frame frame("test", nullptr, nullptr);
            global[c.var] = c.from;
        }
        PressOn(c.item, c.key);
        EXPECT_EQ(game.Global(c.var), Value(c.to)) << "item " << c.item << " from " << c.from;
    }
}

TEST_F(SettingsPages, AChangedRuleShowsTheSaveStepsAndAPresetChoiceHidesThem) {
    OpenRules();
    Value before = game.Global(g::death_restart);
    PressOn(2, accept);
    // An off rule may be stored as -1 as well as 0, so the expected value follows from whether the
    // old one counts as true; 1 - before would give 2 for -1.
    EXPECT_EQ(game.Global(g::death_restart), Value(before ? 0 : 1));
    EXPECT_EQ(HostVar(v::customsetup), Value(1));
    // The proposed name carries the number after the presets already listed: with three of them it
    // is "settings4".
    std::string proposal = "settings" + std::to_string(Value(HostVar(v::gameplaysettingscount) + 1).Int());
    Lines items = Items();
    // The cursor move and the name field are inserted at 13 and 14, ahead of the selector, which
    // moves to 15, and back, which moves to 16.
    ASSERT_EQ(items.size(), 17u);
    EXPECT_EQ(items[13], "at " + Gui(false, 0) + "," + Gui(true, -100));
    EXPECT_EQ(items[14], "input:save settings:=" + proposal + "/20");
    EXPECT_EQ(items[15], "scroller@" + Gui(false, 0) + ",340:=" + proposal) << "the selector shows the save name";
    // Stepping the selector loads a listed preset, which ends the custom setup and takes the two
    // save items away again.
    PressOn(15, kRight);
    EXPECT_EQ(HostVar(v::customsetup), Value(0));
    EXPECT_EQ(Items().size(), 15u);
}

TEST_F(SettingsPages, ANamedPresetIsSavedAndListedAndThePageReturnsToTheHub) {
    OpenRules();
    // Raising the rounds makes the setup custom; without a changed rule there would be no name
    // field at item 14.
    PressOn(8, kRight);
    // The name field opens on accept, takes the typed text and delivers it on Enter.
    PressOn(14, accept);
    {
        Frame frame("test", nullptr, nullptr);
        global[g::keyboard_string] = "mine";
    }
    Press(kEnter);
    EXPECT_EQ(HostVar(v::confirmedsavename), Value(1));
    // The name is read back from the host, since the file check below needs the name the page
    // really saves under.
    Value name = HostVar(v::custom_setup_name);
    Lines items = Items();
    ASSERT_EQ(items.size(), 17u);
    // Confirming the name replaces the field with a button at the same index and moves the cursor
    // down from 100 to 70 above the bottom edge.
    EXPECT_EQ(items[13], "at " + Gui(false, 0) + "," + Gui(true, -70));
    EXPECT_EQ(items[14], "button:save & exit");
    // Must be read before the button fires, because saving raises the count.
    Value countBefore = HostVar(v::gameplaysettingscount);
    PressOn(14, accept);
    EXPECT_TRUE(Showing(v::mr_gameplay_options));
    EXPECT_EQ(HostVar(v::darkbackground), Value(0));
    EXPECT_TRUE(SaveAreaFiles().Exists("settings/" + std::string(name.Text()) + ".dat")) << name.Text();
    EXPECT_EQ(HostVar(v::gameplaysettingscount), countBefore + 1) << "the new preset is listed at once";
}

TEST_F(SettingsPages, TheCratePageWrapsItsRulesAndSavesOnlyBesideAReadyCustomiser) {
    Show(v::mr_crate_settings);
    std::string x = Gui(false, 0), h150 = Gui(true, -150), h70 = Gui(true, -70);
    {
        Frame frame("test", nullptr, nullptr);
        // Both rules start at their upper ends, so one press to the right wraps each: extra crates
        // from 3 to -1, parts from 4 to 0.
        global[g::extracrates] = 3;
        global[g::maxpartsincrate] = 4;
    }
    Tick();
    EXPECT_EQ(Items(), Lines({"scroller@" + x + "," + h150 + ":extra / less crate(s):=3",
                              "scroller@" + x + "," + h70 + ":max parts in crate:=4",
                              "at " + Gui(false, -400, true) + "," + Gui(true, -110), "back"}))
        << "without a customiser there is nothing to save";
    PressOn(0, kRight);
    EXPECT_EQ(game.Global(g::extracrates), Value(-1));
    PressOn(1, kRight);
    EXPECT_EQ(game.Global(g::maxpartsincrate), Value(0));
    // Zero parts is a choice of its own, shown as random, and the left key wraps from it back to
    // 4.
    EXPECT_EQ(Items()[1], "scroller@" + x + "," + h70 + ":max parts in crate:=0 = random (max 4)");
    PressOn(1, kLeft);
    EXPECT_EQ(game.Global(g::maxpartsincrate), Value(4));

    Value customiser;
    {
        Frame frame("test", nullptr, nullptr);
        customiser = b::instance_create_depth(0, 0, 0, o::obj_crate_customiser);
        // One weighted part: the customiser's step then finds something chosen.
        at(customiser)[v::cat_chance][0] = 1;
        at(customiser)[v::part_chance][0][0] = 1;
    }
    Tick();
    std::string proposal = "custom_" + std::to_string(Value(HostVar(v::cratesettingscount) + 1).Int());
    EXPECT_EQ(Items()[0], "link") << "the customiser's tiles come first in the keys order";
    // The customiser's link takes index 0 and pushes the rest down by one: scrollers at 1 and 2,
    // the cursor at 3, the name field at 4.
    EXPECT_EQ(Items()[4], "input:save settings:=" + proposal + "/18");
    // The customiser's help leaves the back item alone, and the help button the keys close it by.
    AsHost([](Inst& self) { self[v::hide] = 1; });
    Tick();
    EXPECT_EQ(Items(), Lines({"link", "back"}));
    Press(back);
    EXPECT_TRUE(Showing(v::mr_gameplay_options));
    // Leaving without a save also drops the proposed name, so it does not carry over to the next
    // page.
    EXPECT_EQ(HostVar(v::custom_setup_name), Value("custom"));
    EXPECT_EQ(HostVar(v::hide), Value(0)) << "the next customiser starts without its help";
    Frame frame("test", nullptr, nullptr);
    EXPECT_FALSE(static_cast<bool>(b::instance_exists(o::obj_crate_customiser))) << "nothing saved, customiser gone";
}

TEST_F(SettingsPages, TheShopPageNamesThePresetOnlyWhileTheShopHoldsStock) {
    Show(v::mr_shop_settings);
    std::string cursor = "at " + Gui(false, 0) + "," + Gui(true, -100);
    // Without a customiser the shop page has no rules of its own, just the cursor move and back.
    EXPECT_EQ(Items(), Lines({cursor, "back"}));
    Value customiser;
    {
        Frame frame("test", nullptr, nullptr);
        customiser = b::instance_create_depth(0, 0, 0, o::obj_shop_customiser);
    }
    Tick();
    EXPECT_EQ(Items(), Lines({"link", cursor, "back"})) << "an empty shop cannot be saved";
    {
        Frame frame("test", nullptr, nullptr);
        // A single stocked entry is enough for the name field to appear after the next tick.
        at(customiser)[v::stock][0][0] = 1;
    }
    Tick();
    // The number comes from the shop presets' own count, apart from those of the crates and the
    // general rules.
    std::string proposal = "custom_" + std::to_string(Value(HostVar(v::shopsettingscount) + 1).Int());
    EXPECT_EQ(Items(), Lines({"link", cursor, "input:save settings:=" + proposal + "/20", "back"}));
    EXPECT_EQ(HostVar(v::darkbackground), Value(1));
    Press(back);
    EXPECT_TRUE(Showing(v::mr_gameplay_options));
    EXPECT_EQ(HostVar(v::darkbackground), Value(0));
    Frame frame("test", nullptr, nullptr);
    EXPECT_FALSE(static_cast<bool>(b::instance_exists(o::obj_shop_customiser)));
}

}  // namespace
}  // namespace menu_test
