// The menu core on the packed game: registration and trigger runs, hashes, the selection kept
// across rebuilds, selection moves, the input pass and heights, on a page the test describes.
#include "menu_fixture.h"

namespace menu_test {
namespace {

// Gives no answer to the selectability query, and an undefined answer counts as selectable; Fixed
// answers 0 and is passed over. The label is also what the item's hash is made from.
Item Sel(const char* label, double height = 60) { return {label, Value(), height}; }
Item Fixed(const char* label, double height = 60) { return {label, 0, height}; }

class MenuCore : public MenuGame {
protected:
    // Opens its own Frame, so a test can call it before it has one.
    void Update(const Value& menu) {
        Frame frame("test", nullptr, nullptr);
        s::cmn_menu_update(menu);
    }
    // Slot 5 of the menu record holds the selected index, -1 when nothing is selected.
    Value Select(const Value& menu) { return Slot(menu, 5); }
};

// An update runs the page definition, which stores one call per item. An input pass then asks the
// stored items, and one that fires makes the definition run again with that item's call answering
// true. The page logs a trueAt entry per run, so the size of the log counts the runs.
TEST_F(MenuCore, RegistersEachRunAndFiresOnlyTheTriggeredItemInTheRerun) {
    TestPage().items = {Sel("a"), Sel("b"), Sel("c")};
    Value menu = NewMenu();
    EXPECT_EQ(Slot(menu, 6), Value(0)) << "creation does not run the definition";
    Update(menu);
    EXPECT_EQ(Slot(menu, 6), Value(3));
    EXPECT_EQ(Slot(menu, 1), Value(9)) << "each item: script, count, one argument";
    EXPECT_EQ(Select(menu), Value(0)) << "the first selectable item is selected";
    // While items register, their calls answer false, so the page logs -1 for this run.
    ASSERT_EQ(TestPage().trueAt, std::vector<int>({-1}));

    TestPage().items[2].fires = true;
    TestPage().items[2].value = 5;
    Frame frame("test", nullptr, nullptr);
    // Items a and b move the cursor by their heights, then c triggers with 5. The rerun logs index
    // 2 and sees 5 in the result global, which is undefined again once the pass is over.
    s::cmn_menu_input(menu, 10, 20);
    ASSERT_EQ(TestPage().trueAt.size(), 2u);
    EXPECT_EQ(TestPage().trueAt[1], 2);
    EXPECT_EQ(TestPage().resultSeen[1], Value(5));
    EXPECT_EQ(Slot(menu, 6), Value(3)) << "the count comes back after the rerun";
    EXPECT_EQ(Slot(menu, 1), Value(9)) << "the rerun registers nothing";
    EXPECT_TRUE(is_undefined(global[g::g_cmn_menu_x]));
    EXPECT_TRUE(is_undefined(global[g::g_cmn_menu_y]));
    EXPECT_EQ(global[g::g_cmn_menu_trigger_index], Value(-1));
    EXPECT_TRUE(is_undefined(global[g::g_cmn_menu_result]));

    // Two items ready to fire: the first registered wins and the rest see no input event.
    TestPage().items[1].fires = true;
    s::cmn_menu_input(menu);
    EXPECT_EQ(TestPage().trueAt.back(), 1);
    // No item fires: no rerun.
    for (Item& item : TestPage().items) item.fires = false;
    // A pass with nothing armed must leave the log at this size.
    size_t runs = TestPage().trueAt.size();
    s::cmn_menu_input(menu);
    EXPECT_EQ(TestPage().trueAt.size(), runs);
}

TEST_F(MenuCore, AnEmptyPageAndItemsOutsideAPass) {
    Value menu = NewMenu();
    Update(menu);
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Slot(menu, 6), Value(0));
    EXPECT_EQ(Slot(menu, 1), Value(0));
    // Index 3 here and index 0 below both lie outside an empty menu, so dispatch and can_select
    // answer 0 without reaching an item.
    EXPECT_EQ(s::cmn_menu_dispatch(menu, 3), Value(0));
    EXPECT_EQ(s::cmn_menu_get_height(menu), Value(0));
    EXPECT_EQ(s::cmn_menu_shift_select(menu, 1), Value(0));
    EXPECT_EQ(s::cmn_menu_can_select(menu, 0), Value(0));
    // With no pass running there is no current menu for an item to join, so the add reports the
    // error and returns 0.
    game.ExpectError("Not in a menu!");
    EXPECT_EQ(s::cmn_menu_add(1, 2), Value(0));
}

// A stored call takes two slots plus one per argument. Seven arguments use 1 + 1 + 7 = 9 slots;
// eight use 10, which brings the length to 19 and puts the last argument at index 18.
TEST_F(MenuCore, EightArgumentsAreReportedAndStillWork) {
    Value menu = NewMenu();
    Frame frame("test", nullptr, nullptr);
    // Items register into the menu named here, so setting it by hand lets add work without running
    // a definition. The end of the test clears it again.
    global[g::g_cmn_menu_current_menu] = menu;
    s::cmn_menu_add(7, 1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(Slot(menu, 1), Value(9));
    game.ExpectError("Too many arguments!");
    s::cmn_menu_add(7, 1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(Slot(menu, 1), Value(19));
    EXPECT_EQ(Slot(menu, 6), Value(2));
    EXPECT_EQ(Value(Slot(menu, 0)[18]), Value(8));
    global[g::g_cmn_menu_current_menu] = Value();
}

TEST_F(MenuCore, EqualHashesAreNumberedInOrder) {
    // The undefined label and the number 5 both hash as the empty string, so the second of them is
    // numbered like any other duplicate.
    TestPage().items = {Sel("h"), Sel("h"), Sel("h"), {Value(), Value(), 60}, {5, Value(), 60}};
    Value menu = NewMenu();
    Update(menu);
    Frame frame("test", nullptr, nullptr);
    // Kept apart from the digits: inside one literal, a 1 right after the escape would be read as
    // part of a longer hex escape.
    std::string esc(1, '\x1b');
    EXPECT_EQ(s::cmn_menu_get_hash(menu, 0), Value("h"));
    EXPECT_EQ(s::cmn_menu_get_hash(menu, 1), Value(("h" + esc + "1").c_str()));
    EXPECT_EQ(s::cmn_menu_get_hash(menu, 2), Value(("h" + esc + "2").c_str()));
    EXPECT_EQ(s::cmn_menu_get_hash(menu, 3), Value(""));
    EXPECT_EQ(s::cmn_menu_get_hash(menu, 4), Value((esc + "1").c_str())) << "a number is no hash";
    EXPECT_EQ(s::cmn_menu_get_hash(menu, 5), Value(""));
    // Unlike can_select, get_hash does not take -1 as the last item.
    EXPECT_EQ(s::cmn_menu_get_hash(menu, -1), Value(""));
}

TEST_F(MenuCore, TheSelectionFollowsItsItemAcrossRebuilds) {
    TestPage().items = {Sel("a"), Sel("b"), Fixed("c"), Sel("d"), Sel("e")};
    Value menu = NewMenu();
    Update(menu);
    {
        Frame frame("test", nullptr, nullptr);
        s::cmn_menu_set_select(menu, 3);
    }
    // Two items inserted before the selected one.
    TestPage().items = {Sel("a"), Sel("x"), Sel("y"), Sel("b"), Fixed("c"), Sel("d"), Sel("e")};
    Update(menu);
    // The selected d moved from index 3 to 5 because x and y now stand before it.
    EXPECT_EQ(Select(menu), Value(5));
    // The selected item goes: the nearest earlier item that is still there, "c", cannot be
    // selected, so the selection moves on to the next selectable item.
    TestPage().items = {Sel("a"), Sel("x"), Sel("y"), Sel("b"), Fixed("c"), Sel("e")};
    Update(menu);
    EXPECT_EQ(Select(menu), Value(5));
    // The index is 5 as before, so the hash is checked too: it shows that the selection passed
    // from d to e.
    EXPECT_EQ(Value(Slot(menu, 4)[5]), Value("e"));
    // Nothing earlier is left: the first selectable item.
    TestPage().items = {Fixed("z"), Sel("q")};
    Update(menu);
    EXPECT_EQ(Select(menu), Value(1));
    // A stale index past the old count restarts at the first selectable item.
    {
        Frame frame("test", nullptr, nullptr);
        s::cmn_menu_set_select(menu, 99);
        EXPECT_EQ(Select(menu), Value(99)) << "set_select stores any value";
    }
    Update(menu);
    EXPECT_EQ(Select(menu), Value(1));
    // Without a rebuild only the update pass runs.
    size_t runs = TestPage().trueAt.size();
    Frame frame("test", nullptr, nullptr);
    // A second argument of 0 leaves the definition out, so the page logs no further run.
    s::cmn_menu_update(menu, 0);
    EXPECT_EQ(TestPage().trueAt.size(), runs);
}

TEST_F(MenuCore, SelectionMoves) {
    // Items 0 to 3 with only 1 and 3 selectable.
    TestPage().items = {Fixed("a"), Sel("b"), Fixed("c"), Sel("d")};
    Value menu = NewMenu();
    Update(menu);
    Frame frame("test", nullptr, nullptr);
    // The changed column says whether the index ends up different. Without wrap, 9 from 1 stops at
    // 3, the last selectable item. With wrap, 1 from 3 passes the fixed item 0 and lands on 1,
    // while 2 or 9 from 1 ends on 1 again and reports 0. From -1, a step forward takes the first
    // selectable item and a step back does nothing.
    struct Case {
        int from;
        int delta;
        int wrap;
        int changed;
        int to;
    } cases[] = {
        {1, 2, 0, 1, 3},   {1, 2, 1, 0, 1},  {3, 1, 0, 0, 3},  {3, 1, 1, 1, 1}, {-1, 1, 0, 1, 1},
        {-1, -1, 0, 0, -1}, {1, 9, 0, 1, 3}, {1, 9, 1, 0, 1},  {3, -1, 0, 1, 1}, {1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        s::cmn_menu_set_select(menu, c.from);
        // The two forms check that leaving the wrap argument out means no wrap.
        Value changed = c.wrap ? s::cmn_menu_shift_select(menu, c.delta, 1) : s::cmn_menu_shift_select(menu, c.delta);
        EXPECT_EQ(changed, Value(c.changed)) << "from " << c.from << " by " << c.delta << " wrap " << c.wrap;
        EXPECT_EQ(Select(menu), Value(c.to)) << "from " << c.from << " by " << c.delta << " wrap " << c.wrap;
    }
    EXPECT_EQ(s::cmn_menu_can_select(menu, -1), Value(1)) << "-1 is the last item";
    EXPECT_EQ(s::cmn_menu_can_select(menu, 4), Value(0)) << "count is the first item";
    EXPECT_EQ(s::cmn_menu_can_select(menu, 1), Value(1)) << "no answer counts as selectable";
}

// The search for a selectable item has to end even when there is none: the selection is -1 and a
// shift reports no change.
TEST_F(MenuCore, OnlyLabelsLeaveNothingSelected) {
    TestPage().items = {Fixed("a"), Fixed("b")};
    Value menu = NewMenu();
    Update(menu);
    EXPECT_EQ(Select(menu), Value(-1));
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(s::cmn_menu_shift_select(menu, 1), Value(0));
}

TEST_F(MenuCore, HeightsAreSummedCachedAndOverridden) {
    TestPage().items = {Sel("a", 60), Sel("b", 80), Sel("c", 80), {"u", Value(), Value()}};
    Value menu = NewMenu();
    Update(menu);
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(s::cmn_menu_get_height(menu), Value(220)) << "an undefined height adds nothing";
    // An item counts while its index is below the limit: 1.5 takes items 0 and 1, 60 + 80 = 140,
    // the same as 2. A limit past the count, such as 9, stops at the last item.
    struct {
        double limit;
        double sum;
    } cases[] = {{2, 140}, {0, 0}, {1.5, 140}, {3, 220}, {9, 220}};
    // Measuring asks the items through the same globals, and must leave a result that is already
    // there as it found it.
    global[g::g_cmn_menu_result] = "kept";
    for (auto c : cases)
        EXPECT_EQ(s::cmn_menu_get_height_until(menu, c.limit), Value(c.sum)) << "limit " << c.limit;
    EXPECT_EQ(global[g::g_cmn_menu_result], Value("kept"));
    global[g::g_cmn_menu_result] = Value();
    // The height set by hand is returned even after item 0 grows to 1000. The next update drops
    // it, and the sum becomes 1000 + 80 + 80 = 1160, the undefined height again adding nothing.
    s::cmn_menu_set_height(menu, 500);
    TestPage().items[0].height = 1000;
    EXPECT_EQ(s::cmn_menu_get_height(menu), Value(500)) << "no item is asked";
    s::cmn_menu_update(menu);
    EXPECT_EQ(s::cmn_menu_get_height(menu), Value(1160)) << "a registration pass measures again";
}

TEST_F(MenuCore, DrawStacksItemsAndRestoresTheCurrentMenu) {
    TestPage().items = {Sel("a"), Sel("b")};
    Value menu = NewMenu();
    Update(menu);
    Frame frame("test", nullptr, nullptr);
    // A marker in place of a real menu: the draw must put back whatever value was current before
    // it, so that it can run inside another menu's pass.
    global[g::g_cmn_menu_current_menu] = "outer";
    s::cmn_menu_draw(menu, 5, 7);
    EXPECT_EQ(TestPage().drawn, 2);
    EXPECT_TRUE(is_undefined(global[g::g_cmn_menu_x]));
    EXPECT_TRUE(is_undefined(global[g::g_cmn_menu_y]));
    EXPECT_EQ(global[g::g_cmn_menu_current_menu], Value("outer"));
    global[g::g_cmn_menu_current_menu] = Value();
}

}  // namespace
}  // namespace menu_test
