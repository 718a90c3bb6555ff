// Texts that stand clear of each other: the stars board behind the start waits while a build round
// opens with its banner and its hint to the crates or the shop; the map's gold gate at level 10 keeps
// its boxes inside the window and names the levels whose gold is still to win; the map's car slot
// names its choice clear of the foot's buttons; level 8's shop tutorial stands inside the window and
// names the player's own control for scrolling the shop.
#include <cmath>
#include <string>
#include <vector>

#include "campaign_drive.h"
#include "game/gui/drawn_boxes.h"

namespace campaign_test {
namespace {

class TextsClear : public CampaignDrive {
protected:
    // The texts one frame draws, with where.
    std::vector<gui_test::DrawCall> DrawnTexts() {
        gui_test::DrawSpy spy;
        game.Step(1);
        return spy.Of("draw_text");
    }
    static bool Has(const std::vector<gui_test::DrawCall>& texts, const std::string& text) {
        for (const gui_test::DrawCall& c : texts)
            if (c.Text(2) == text) return true;
        return false;
    }
};

// Levels 6, 8 and 9 open their build rounds with "Get the crate!" or "Let's go shopping" and the
// arrow line under it, for six seconds; the helicopter flown onto the stars board meanwhile does not
// bring up "A star!" among them. Once they have gone, the board shows to the helicopter on it.
TEST_F(TextsClear, TheStarsBoardWaitsWhileABuildRoundOpens) {
    const std::vector<std::string> board = {"A star!", "Reduces your finish time by 5 seconds "};
    const std::vector<std::string> hints = {"Get the crate!", "Follow the little white arrow to the nearest crate.",
                                            "Let's go shopping", "Follow the little blue arrow to the nearest shop."};
    for (int level : {6, 8, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        WalkIn(level, 7);
        if (IsSkipped() || HasFatalFailure()) return;
        ToTheBuildRound();
        if (HasFatalFailure()) return;
        double bx, by;
        {
            Frame frame("test", nullptr, nullptr);
            Value stars = b::instance_find(o::obj_stars_help, 0);
            bx = Value(at(stars)[v::x]).Real();
            by = Value(at(stars)[v::y]).Real();
        }
        int hinted = 0, boardOverHints = 0, onBoard = 0;
        for (int k = 0; k < 8 * 30; ++k) {
            Steer(bx, by, 6);
            const std::vector<gui_test::DrawCall> texts = DrawnTexts();
            bool hint = false, tip = false;
            for (const std::string& t : hints) hint = hint || Has(texts, t);
            for (const std::string& t : board) tip = tip || Has(texts, t);
            hinted += hint;
            boardOverHints += hint && tip;
            const bool there = std::abs(CarVar(v::x) - bx) < 12 && std::abs(CarVar(v::y) - by) < 12;
            if (there && !hint && Control(v::buildstart) == Value(0)) onBoard += tip;
        }
        StopSteering();
        EXPECT_GT(hinted, 60) << "the opening's hint shows";
        EXPECT_EQ(boardOverHints, 0) << "frames with the stars board among the opening's hints";
        EXPECT_GT(onBoard, 0) << "the board shows to the helicopter on it once the opening has gone";
        TearDown();
    }
}

// Level 10 pointed at on a map with two golds: "3 gold medals required", and under it the levels
// before the gate without gold, each box inside the window though the marker stands near its right
// edge.
TEST_F(TextsClear, TheGoldGateStaysInsideTheWindowAndNamesTheLevelsStillToGiveGold) {
    Boot();
    if (IsSkipped() || HasFatalFailure()) return;
    MapWith(9, 2);
    if (HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        // Gold on levels 2 and 5, silver on 3, bronze on 4, the rest finished without a medal or not
        // at all.
        const double times[9] = {9.0, 7.0, 5.3, 11.7, 2.8, 0, 0, 6.6, 12.0};
        for (int l = 0; l < 9; ++l) global[g::sp_leveltime][l] = times[l];
    }
    game.Step(3);
    const auto [gx, gy] = Gui(10);
    PointAt(gx, gy);
    gui_test::DrawSpy spy;
    game.Step(1);
    const double guiW = [] {
        Frame frame("test", nullptr, nullptr);
        return Value(b::display_get_gui_width()).Real();
    }();
    auto inside = [&](const std::string& text) {
        for (const gui_test::DrawCall& c : spy.Of("draw_text")) {
            if (c.Text(2) != text) continue;
            Frame frame("test", nullptr, nullptr);
            b::draw_set_font(global[g::fnt][global[g::fntid]]);
            const double half = Value(b::string_width(text.c_str())).Real() / 2;
            EXPECT_GE(c.Arg(0) - half, 0) << text << " at " << c.Arg(0);
            EXPECT_LE(c.Arg(0) + half, guiW) << text << " at " << c.Arg(0);
            return true;
        }
        return false;
    };
    EXPECT_TRUE(inside("3 GOLD MEDALS REQUIRED"));
    EXPECT_TRUE(inside("GOLD STILL TO WIN ON 1 3 4 6 7 8 9")) << "the levels still to give gold";
    // The boxes behind them: each frame of the box sprite is drawn from its left edge, 30 pixels a
    // frame at half a width either side of the text's centre.
    Frame frame("test", nullptr, nullptr);
    const double box = Value(global[g::textbox][global[g::fntid]]).Real();
    int boxes = 0;
    for (const gui_test::DrawCall& c : spy.Of("draw_sprite_ext")) {
        if (c.Arg(0) != box || c.Arg(3) < gy - 20 || c.Arg(3) > gy + 120) continue;
        const double left = c.Arg(2), width = 30 * c.Arg(1);
        EXPECT_GE(left, 0);
        EXPECT_LE(left + width, guiW);
        ++boxes;
    }
    EXPECT_EQ(boxes, 2);
}

// Each marker pointed at on the map, every level open, and level 10 behind its gate: what the
// pointed marker shows under it (its best time in a box, or the gate's lines) stands clear of every
// other level's marker, medal badge and number.
TEST_F(TextsClear, WhatAPointedMarkerShowsStandsClearOfTheOtherMarkers) {
    Boot();
    if (IsSkipped() || HasFatalFailure()) return;
    struct Map {
        const char* name;
        double open, gold;
        std::vector<int> levels;
    };
    std::vector<int> every;
    for (int level = 1; level <= 43; ++level) every.push_back(level);
    const Map maps[] = {{"every level open", 42, 43, every}, {"level 10 behind its gate", 9, 2, {10}}};
    for (const Map& map : maps) {
        SCOPED_TRACE(map.name);
        MapWith(map.open, map.gold);
        if (HasFatalFailure()) return;
        {
            Frame frame("test", nullptr, nullptr);
            for (int l = 0; l < 43; ++l) global[g::sp_leveltime][l] = l < map.open ? 30 : 0;
        }
        game.Step(3);
        for (int level : map.levels) {
            SCOPED_TRACE("level " + std::to_string(level));
            const auto [gx, gy] = Gui(level);
            PointAt(gx, gy);
            game.Step(1);
            gui_test::DrawnBoxes boxes;
            game.Step(1);
            // What stands under the pointed marker: its lines (not the markers' numbers) and the
            // boxes drawn behind them.
            std::vector<gui_test::DrawnBox> shown;
            for (const gui_test::DrawnBox& t : boxes.Texts())
                if (t.top > gy + 20 && t.top < gy + 100 && std::fabs((t.left + t.right) / 2 - gx) < 400 &&
                    t.text.find_first_not_of("0123456789") != std::string::npos)
                    shown.push_back(t);
            ASSERT_FALSE(shown.empty()) << "something shows under the pointed marker";
            const double box = [] {
                Frame frame("test", nullptr, nullptr);
                return Value(global[g::textbox][global[g::fntid]]).Real();
            }();
            for (const gui_test::DrawnBox& b : boxes.SpritesOf({box}))
                if (b.top > gy + 20 && b.top < gy + 100) shown.push_back(b);
            std::vector<std::string> covered;
            for (const gui_test::DrawnBox& m : boxes.SpritesOf({kMarkerSprite, kBadgeSprite})) {
                if (std::fabs((m.left + m.right) / 2 - gx) < 1 && (m.top + m.bottom) / 2 < gy + 40) continue;
                for (const gui_test::DrawnBox& t : shown)
                    if (t.Meets(m)) covered.push_back(t.Name() + " over " + m.Name());
            }
            for (const gui_test::DrawnBox& n : boxes.Texts())
                if (n.text != std::to_string(level) && n.text.find_first_not_of("0123456789") == std::string::npos)
                    for (const gui_test::DrawnBox& t : shown)
                        if (t.Meets(n)) covered.push_back(t.Name() + " over " + n.Name());
            EXPECT_EQ(covered, std::vector<std::string>());
        }
    }
}

// The build choice of a finished level, opened on the map: its lines and its entries stand clear of
// the level's marker, which the choice draws lit at its place on the dimmed map, and of the
// marker's number, inside the window, for every level. The markers of the map's middle columns
// stood under "Level 14", the time and "Improve race time".
TEST_F(TextsClear, TheBuildChoiceStandsClearOfTheLevelsMarker) {
    Boot();
    if (IsSkipped() || HasFatalFailure()) return;
    MapWith(42, 43);
    if (HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        for (int l = 0; l < 43; ++l) global[g::sp_leveltime][l] = 30;
    }
    game.Step(3);
    const double marker = 481;
    for (int level = 1; level <= 43; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto [gx, gy] = Gui(level);
        Click(gx, gy);
        ASSERT_EQ(S(level, v::buildchoice), Value(3)) << "its choice opens";
        ASSERT_TRUE(StepUntil([&] { return S(level, v::canclick) == Value(1); }, 10));
        // The pointer goes to the corner, off every line.
        game.MouseMove(2, 2);
        game.Step(2);
        gui_test::DrawnBoxes boxes;
        game.Step(1);
        EXPECT_EQ(boxes.TextsWith("Level " + std::to_string(level)).size(), 1u);
        EXPECT_EQ(boxes.Overlapping(), std::vector<std::string>());
        std::vector<gui_test::DrawnBox> markers;
        for (const gui_test::DrawnBox& m : boxes.SpritesOf({marker}))
            if (std::fabs((m.left + m.right) / 2 - gx) < 1 && std::fabs((m.top + m.bottom) / 2 - gy) < 1) markers.push_back(m);
        ASSERT_EQ(markers.size(), 1u) << "the level's marker, lit at its place";
        std::vector<std::string> under;
        for (const gui_test::DrawnBox& t : boxes.Texts())
            if (t.text != std::to_string(level) && t.Meets(markers[0])) under.push_back(t.Name());
        EXPECT_EQ(under, std::vector<std::string>()) << "the lines over " << markers[0].Name();
        for (const gui_test::DrawnBox& t : boxes.Texts()) EXPECT_TRUE(t.left >= 0 && t.right <= 1920) << t.Name();
        // Cancelled, the map takes the next click.
        Tap(27);
        game.Step(20);
        ASSERT_EQ(S(level, v::buildchoice), Value(0));
    }
}

// The map's car slot stands in the foot's row, right of the unlock button: "choose a car player 1"
// while the player holds no car, "change car player 1 ?" while the keys stand on it, each clear of
// the unlock button's words and of every box's edge (it lay over the button, across its edge).
TEST_F(TextsClear, TheMapsCarSlotNamesItsChoiceClearOfTheFootsButtons) {
    Boot();
    if (IsSkipped() || HasFatalFailure()) return;
    MapWith(3);
    if (HasFatalFailure()) return;
    game.MouseMove(2, 2);
    game.Step(2);
    struct Case {
        const char* what;
        bool car;
        const char* text;
    } cases[] = {{"no car", false, "choose a car player 1"}, {"a car, the keys on the slot", true, "change car player 1 ?"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Frame frame("test", nullptr, nullptr);
            global[g::carselected][0] = c.car ? 1 : 0;
            global[g::playercartype][0] = 0;
        }
        // The keys walk the foot's row to the slot.
        const Value slot = First(o::obj_car_select);
        for (int guard = 0; c.car && guard < 12 && !(game.Get(slot, v::gpselected) == Value(1)); ++guard) {
            Tap(kDownKey);
            game.Step(8);
        }
        if (c.car) {
            ASSERT_EQ(game.Get(slot, v::gpselected), Value(1)) << "the keys reach the car slot";
        }
        game.Step(1);
        gui_test::DrawnBoxes boxes;
        game.Step(1);
        EXPECT_EQ(boxes.TextsWith(c.text).size(), 1u) << c.text;
        EXPECT_TRUE(boxes.TextsWith("  ").empty()) << "one blank between words";
        EXPECT_EQ(boxes.Overlapping(), std::vector<std::string>());
        // The key count stands on the unlock button's corner as its badge: only the slot's text is read.
        std::vector<std::string> across;
        for (const std::string& a : boxes.AcrossEdges(boxes.SpritesOf({452, 424})))
            if (a.find(c.text) != std::string::npos) across.push_back(a);
        EXPECT_EQ(across, std::vector<std::string>());
    }
}

// Level 8's shop entered in the build round: "explore the shop: scroll down twice with" and the
// key cap of the player's own down key after it, the first line over them, all inside the window;
// the key rebound, the cap names the new key. Scrolled down, the next step's lines stand inside too.
TEST_F(TextsClear, TheShopTutorialStandsInsideTheWindowAndNamesTheScrollKey) {
    for (int downKey : {40, 75}) {
        SCOPED_TRACE("the down key " + std::to_string(downKey));
        WalkIn(8, 7);
        if (IsSkipped() || HasFatalFailure()) return;
        {
            Frame frame("test", nullptr, nullptr);
            global[g::kb_key_uidown] = downKey;
        }
        ToTheBuildRound();
        if (HasFatalFailure()) return;
        IntoTheShop();
        if (HasFatalFailure()) return;
        const double guiW = [] {
            Frame frame("test", nullptr, nullptr);
            return Value(b::display_get_gui_width()).Real();
        }();
        auto inside = [&](const gui_test::DrawnBoxes& boxes, const std::string& text) {
            const std::vector<gui_test::DrawnBox> found = boxes.TextsWith(text);
            EXPECT_EQ(found.size(), 1u) << text;
            if (found.empty()) return gui_test::DrawnBox{};
            EXPECT_GE(found[0].left, 0) << found[0].Name();
            EXPECT_LE(found[0].right, guiW) << found[0].Name();
            return found[0];
        };
        {
            gui_test::DrawnBoxes boxes;
            game.Step(1);
            inside(boxes, "Nice! You've found the shop.");
            const gui_test::DrawnBox line = inside(boxes, "Explore the shop: scroll down twice with");
            // The key cap right after the line, on its height, inside the window, labelled with the key.
            std::vector<gui_test::DrawnBox> caps;
            for (const gui_test::DrawnBox& cap : boxes.SpritesOf({494}))
                if (cap.left >= line.right && cap.left < line.right + 40 && cap.top < line.bottom && cap.bottom > line.top)
                    caps.push_back(cap);
            ASSERT_EQ(caps.size(), 1u) << "the key's cap after the line";
            EXPECT_LE(caps[0].right, guiW);
            std::string label;
            {
                Frame frame("test", nullptr, nullptr);
                label = Value(s::draw_chr(downKey)).Text();
            }
            bool named = false;
            for (const gui_test::DrawnBox& t : boxes.Texts()) {
                const double cx = (t.left + t.right) / 2, cy = (t.top + t.bottom) / 2;
                named = named || (t.text == label && cx > caps[0].left && cx < caps[0].right && cy > caps[0].top &&
                                  cy < caps[0].bottom);
            }
            EXPECT_TRUE(named) << "the cap " << caps[0].Name() << " reads " << label;
        }
        for (int press = 0; press < 2; ++press) {   // from the inventory to the first shelf, then the second
            Tap(downKey);
            game.Step(20);
        }
        {
            gui_test::DrawnBoxes boxes;
            game.Step(1);
            inside(boxes, "Ok. Now you know what's for sale.");
            inside(boxes, "Spend them wise.");
        }
        TearDown();
    }
}

}  // namespace
}  // namespace campaign_test
