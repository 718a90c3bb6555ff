// The build phase's panel as a player reads it, from what is drawn: the info line of the selected
// inventory slot stands past the panel's portrait, clear of it, of the slots and of every other
// text, for an empty slot and for the longest part name the game has.
#include "game/gui/drawn_boxes.h"
#include "panel_room.h"

namespace shop_test {
namespace {

constexpr int kPortrait = 429, kSlot = 424;

class PanelTexts : public PanelRoom {};

TEST_F(PanelTexts, TheInfoLineStandsPastThePortraitClearOfTheRest) {
    Helicopters(1);
    // The language's own fonts, as the title's language page leaves them once a language is chosen.
    s::loc_check_font();
    global[g::fntid] = 0;
    const Value panel = Panel(0);
    at(panel)[v::inventory] = 1;
    struct Case {
        const char* what;
        int cat, part;   // -1: the slot is empty
        const char* info;
    } cases[] = {{"an empty slot", -1, -1, "nothing in here"},
                 {"the longest part name", 2, 8, "rotating platform"},
                 {"a short one", 2, 1, "bouncy castle"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.cat >= 0) Give(0, c.cat, c.part);
        at(panel)[v::selected] = c.cat >= 0 ? s::qs_list_size(global[g::partslist][0]) - 1 : Value(3);
        game.Step(2);
        gui_test::DrawnBoxes boxes;
        TSL_WITH(panel) { b::event_perform(k::ev_draw, 64); }
        ASSERT_EQ(boxes.TextsWith(c.info).size(), 1u) << c.info;
        const gui_test::DrawnBox info = boxes.TextsWith(c.info)[0];
        std::vector<std::string> against;
        for (const gui_test::DrawnBox& s : boxes.SpritesOf({kPortrait, kSlot}))
            if (info.Meets(s, 1)) against.push_back(s.Name());
        EXPECT_EQ(against, std::vector<std::string>()) << info.Name();
        for (const std::string& o : boxes.Overlapping())
            EXPECT_EQ(o.find(c.info), std::string::npos) << o;
    }
}

// The right-hand group, the price, "/" and the points, stands clear of the inventory slots under
// it, with the shop closed and open and for a player with many points: from 20 pixels down, the
// points' "100" reached 6 pixels into the last slot.
TEST_F(PanelTexts, ThePriceAndPointsStandClearOfTheSlots) {
    Helicopters(1);
    s::loc_check_font();
    global[g::fntid] = 0;
    const Value panel = Panel(0);
    at(panel)[v::inventory] = 1;
    Give(0, 2, 1);
    at(panel)[v::selected] = 0;
    const struct {
        const char* what;
        int shop;
        double points;
        std::vector<std::string> group;
    } cases[] = {{"the shop closed", 0, 100, {"100"}},
                 {"selling in the shop", 1, 100, {"80", "/", "100"}},
                 {"many points", 1, 12345, {"80", "/", "12345"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::points][0] = c.points;
        at(panel)[v::shop] = c.shop;
        at(panel)[v::selling] = 1;
        at(panel)[v::buying] = 0;
        // The panel slides to its place for the shop.
        game.Step(40);
        gui_test::DrawnBoxes boxes;
        TSL_WITH(panel) { b::event_perform(k::ev_draw, 64); }
        const std::vector<gui_test::DrawnBox> slots = boxes.SpritesOf({kSlot});
        ASSERT_FALSE(slots.empty());
        for (const std::string& text : c.group) {
            std::vector<gui_test::DrawnBox> drawn;
            for (const gui_test::DrawnBox& t : boxes.Texts())
                if (t.text == text) drawn.push_back(t);
            ASSERT_EQ(drawn.size(), 1u) << text;
            std::vector<std::string> against;
            for (const gui_test::DrawnBox& s : slots)
                if (drawn[0].Meets(s, 1)) against.push_back(s.Name());
            EXPECT_EQ(against, std::vector<std::string>()) << drawn[0].Name();
        }
        EXPECT_EQ(boxes.Overlapping(), std::vector<std::string>());
    }
}

}  // namespace
}  // namespace shop_test
