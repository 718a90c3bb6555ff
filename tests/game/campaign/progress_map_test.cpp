// The unlock and meta-progress map at start-up on an empty save area: the default lock tables, the
// texts the map keeps of them, and a second load that gives the defaults back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_code.h"
#include "harness/game_harness.h"

namespace campaign_test {
namespace {

using namespace tsl;

// One inner list per row, and the rows differ in length: 11 cells in row 0, none in rows 6 and 7.
// Whole vectors are compared, so a missing or extra cell fails like a wrong one.
const std::vector<std::vector<int>> kDefaultParts = {
    {0, 0, 0, 0, 1, 2, 2, 0, 1, 1, 0}, {0, 0, 0, 1, 1, 1, 0, 2, 2},       {0, 0, 1, 0, 1, 1, 1, 2, 0, 2, 1, 0, 1},
    {0, 0, 2, 0, 1, 1, 1, 2, 1, 0, 0, 1}, {0, 0, 2, 0, 0, 2, 0, 1},       {0, 0, 1, 2},
    {},                                   {},                              {0},
};

// Takes the length from the row itself, so an empty row gives an empty vector and no cell is read.
std::vector<int> Row(const Value& table, int row) {
    std::vector<int> cells;
    int n = Value(b::array_length_2d(table, row)).Int();
    for (int i = 0; i < n; ++i) cells.push_back(Value(Value(table)[row][i]).Int());
    return cells;
}

std::vector<int> Cars(const Value& table) {
    std::vector<int> cells;
    for (int i = 0; i < table.Length(); ++i) cells.push_back(Value(Value(table)[i]).Int());
    return cells;
}

// Element 0 of the one-element list a map key holds as text.
Value TableFromText(const Value& text) {
    Value list = s::qs_list_create();
    s::qs_list_read(list, text);
    // Fetched before the list is destroyed, because the callers read the table after the list is
    // gone.
    Value table = s::qs_get(list, 0);
    // EXPECT and not ASSERT: gtest's fatal assertions need a function that returns void.
    EXPECT_EQ(s::qs_list_size(list), Value(1));
    s::qs_list_destroy(list);
    return table;
}

// Used for the globals and for the tables read back from the map's texts; the last argument tells
// in a failure which of them was wrong.
void ExpectDefaults(const Value& parts, const Value& cars, const std::string& what) {
    const std::vector<int> defaultCars = {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(Cars(cars), defaultCars) << what;
    for (int row = 0; row < 9; ++row) EXPECT_EQ(Row(parts, row), kDefaultParts[row]) << what << " row " << row;
    // The loop stops at row 8, so a tenth row would pass it unseen; its length is asked for here.
    EXPECT_EQ(b::array_length_2d(parts, 9), Value(0)) << what << ": nine rows";
}

class ProgressMap : public ::testing::Test {
protected:
    // A fatal failure here keeps the test's body from running on a game that did not come up.
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
    }
    GameHarness game;
};

TEST_F(ProgressMap, AStartOnAnEmptySaveAreaHasTheDefaultLockTables) {
    Frame frame("test", nullptr, nullptr);
    ExpectDefaults(global[g::part_locked], global[g::car_locked], "globals");
    EXPECT_EQ(Value(global[g::keycount]), Value(0));
    EXPECT_EQ(Value(global[g::setuproom_nr]), Value(1));
    EXPECT_EQ(Value(global[g::mp_level_locked]), Value(6));
    Value map = global[g::gamestate];
    // Fatal, since the texts checked below are read out of this map.
    ASSERT_TRUE(s::qs_exists(map, 1));
    ASSERT_TRUE(s::qs_exists(global[g::gamestate_sp], 1));
    ExpectDefaults(TableFromText(s::qs_map_find_value(map, "lockeditems")),
                   TableFromText(s::qs_map_find_value(map, "lockedcars")), "the map's texts");
    EXPECT_TRUE(is_undefined(s::qs_map_find_value(map, "keys"))) << "only the tables are put in";
    EXPECT_TRUE(s::qs_exists(global[g::locked_items_list], 2));
    EXPECT_TRUE(s::qs_exists(global[g::locked_cars_list], 2));
}

// Unlocks made in memory go on a second load with no file; the map keeps its other keys.
TEST_F(ProgressMap, ASecondLoadGivesTheDefaultsBack) {
    Frame frame("test", nullptr, nullptr);
    Value map = global[g::gamestate];
    // Kept before the load, so that the last check can still ask about the old list.
    Value oldHolder = global[g::locked_items_list];
    s::qs_map_replace(map, "wins", 3);
    // The default here is 2, and 1 for car 4 below, so a load that left the tables alone would
    // fail the check.
    global[g::part_locked][0][5] = 0;
    global[g::car_locked][4] = 0;
    // Differs from the 0 found at start-up, so a reset would show.
    global[g::keycount] = 2;
    s::init_gamestate_mp();
    EXPECT_TRUE(Same(global[g::gamestate], map)) << "a live map stays";
    EXPECT_EQ(s::qs_map_find_value(map, "wins"), Value(3));
    ExpectDefaults(global[g::part_locked], global[g::car_locked], "globals");
    ExpectDefaults(TableFromText(s::qs_map_find_value(map, "lockeditems")),
                   TableFromText(s::qs_map_find_value(map, "lockedcars")), "the map's texts");
    EXPECT_EQ(Value(global[g::keycount]), Value(2)) << "the counters are not reset";
    EXPECT_FALSE(s::qs_exists(oldHolder, 2)) << "the old holder list goes";
}

}  // namespace
}  // namespace campaign_test
