// Checked priority queues and grids: the operations reach the runtime with the handle's id and
// their other arguments unchanged, and give the runtime's answer or 0.
#include "containers_fixture.h"

namespace containers_test {
namespace {

// Converts through the runtime's own string call, so an expected report quotes a value in the same
// text form the scripts' dumps use.
std::string Text(const Value& v) { return b::string(v).Text(); }

TEST_F(Containers, PriorityQueuesPassTheirCallsThrough) {
    CONTAINERS_FRAME();
    Value queue = s::qs_priority_create();
    // A fresh handle has three slots: the tag at 0, the runtime id at 1 and the call stack at 2.
    EXPECT_EQ(queue.Length(), 3);
    EXPECT_EQ(s::qs_priority_empty(queue), Value(true));
    EXPECT_EQ(s::qs_priority_add(queue, "low", 1), Value(0));
    s::qs_priority_add(queue, "high", 9);
    s::qs_priority_add(queue, "mid", 5);
    EXPECT_EQ(s::qs_priority_size(queue), Value(3));
    EXPECT_EQ(s::qs_priority_find_min(queue), Value("low"));
    EXPECT_EQ(s::qs_priority_find_max(queue), Value("high"));
    // Moving "mid" from 5 to 0 puts it below "low" at 1, so the next delete_min must give "mid"
    // and not "low".
    s::qs_priority_change_priority(queue, "mid", 0);
    EXPECT_EQ(s::qs_priority_find_priority(queue, "mid"), Value(0));
    EXPECT_EQ(s::qs_priority_delete_min(queue), Value("mid"));
    EXPECT_EQ(s::qs_priority_delete_max(queue), Value("high"));
    // "low" is the last entry left, so removing it by value empties the queue for the delete that
    // follows.
    s::qs_priority_delete_value(queue, "low");
    EXPECT_EQ(s::qs_priority_delete_min(queue), Value(0)) << "an empty queue's delete gives the runtime's 0";

    s::qs_priority_add(queue, "a", 2);
    Value copy = s::qs_priority_create();
    s::qs_priority_copy(copy, queue);
    Value text = s::qs_priority_write(copy);
    // The copy is written by the script and the source by the builtin on its raw id, so equal
    // texts show that the contents were copied.
    EXPECT_EQ(text, b::ds_priority_write(queue.Peek(1)));
    s::qs_priority_clear(copy);
    EXPECT_EQ(s::qs_priority_size(copy), Value(0));
    // The text was taken before the clear, so "a" can only come back through the read.
    EXPECT_EQ(s::qs_priority_read(copy, text), Value(0));
    EXPECT_EQ(s::qs_priority_find_min(copy), Value("a"));

    // A destroyed destination is reported before the source is looked at.
    s::qs_priority_destroy(copy);
    game_.ExpectError("This priority is already destroyed from:" + Trace("qs_priority_destroy"));
    EXPECT_EQ(s::qs_priority_copy(copy, 5), Value(0));
    game_.ExpectError("Expected a priority, got `5` (number)");
    s::qs_priority_copy(queue, 5);
    // Only the priority tag itself passes.
    game_.ExpectError("Expected a priority, got `" + Text(Value::Array(global[g::g_qs_priority_t], 0)) + "` (array)");
    s::qs_priority_size(Value::Array(global[g::g_qs_priority_t], 0));
    // A hand-built array passes when it has all three slots, the real tag and a live id. The size
    // is 1 because "a" is still in the queue after the refused copy.
    EXPECT_EQ(s::qs_priority_size(Value::Array(global[g::g_qs_priority_t], queue.Peek(1), Value())), Value(1));
}

TEST_F(Containers, GridsLifeCycleAndCells) {
    CONTAINERS_FRAME();
    // A fractional size loses its fraction: 2.9 gives a width of 2.
    Value grid = s::qs_grid_create(2.9, 3);
    EXPECT_EQ(s::qs_grid_width(grid), Value(2));
    EXPECT_EQ(s::qs_grid_height(grid), Value(3));
    s::qs_grid_resize(grid, 4, 4);
    EXPECT_EQ(s::qs_grid_width(grid), Value(4));
    s::qs_grid_clear(grid, 1);
    struct Cell {
        Value x, y;
        int cellX, cellY;   // the cell written, -1 for none
    };
    // Coordinates are cut toward zero, so -0.5 reaches cell 0, where rounding down would miss the
    // grid. -1 stays outside, and the text "3" is taken as the number 3.
    const Cell cells[] = {{1.9, 2.2, 1, 2}, {-0.5, 0, 0, 0}, {-1, 0, -1, -1}, {"3", 3, 3, 3}};
    int n = 10;
    for (const Cell& c : cells) {
        EXPECT_EQ(s::qs_grid_set(grid, c.x, c.y, n), Value(0));
        if (c.cellX >= 0) {
            // Read back with the builtin on the raw id, so the check of the write does not lean on
            // qs_grid_get.
            EXPECT_EQ(b::ds_grid_get(grid.Peek(1), c.cellX, c.cellY), Value(n)) << Text(c.x);
        }
        // Advances for the row without a cell too, so each row writes its own number: 10 to (1,
        // 2), 11 to (0, 0) and 13 to (3, 3).
        ++n;
    }
    EXPECT_TRUE(is_undefined(s::qs_grid_get(grid, 9, 9)));
    EXPECT_EQ(s::qs_grid_get(grid, 1.5, 2), Value(10));

    // A handle in a cell stays a plain handle: the outer grid's destroy leaves it alive.
    Value inner = s::qs_grid_create(1, 1);
    s::qs_grid_set(grid, 0, 1, inner);
    EXPECT_TRUE(Same(s::qs_grid_get(grid, 0, 1), inner));
    Value copy = s::qs_grid_create(1, 1);
    s::qs_grid_copy(copy, grid);
    // The destination was made 1 by 1; the copy gives it the source's size.
    EXPECT_EQ(s::qs_grid_width(copy), Value(4));
    s::qs_grid_destroy(grid);
    EXPECT_EQ(Value(grid.Peek(1)), Value(-1));
    EXPECT_EQ(s::qs_grid_width(inner), Value(1));
    // Switched off only after the outer grid's destroy. That grid therefore keeps its trace, while
    // inner's destroy records none, and each report below follows what its own handle recorded.
    global[g::g_qs_debug_callstack] = 0;
    s::qs_grid_destroy(inner);
    game_.ExpectError("This grid is already destroyed.\r\n(qs_debug_callstack is disabled)");
    EXPECT_EQ(s::qs_grid_get(inner, 0, 0), Value(0));
    game_.ExpectError("This grid is already destroyed from:" + Trace("qs_grid_destroy"));
    s::qs_grid_copy(grid, copy);
    // A priority handle is named in the grid report.
    Value queue = s::qs_priority_create();
    // The queue was made with call stacks off, so its dump ends after the id with no "created
    // from" part.
    game_.ExpectError("Expected a grid, got qs::priority (id " + Text(queue.Peek(1)) + ")");
    EXPECT_EQ(s::qs_grid_width(queue), Value(0));
}

TEST_F(Containers, GridRegionsStatisticsSearchAndOrder) {
    CONTAINERS_FRAME();
    Value grid = s::qs_grid_create(4, 4);
    Value id = grid.Peek(1);
    // Both corners belong to a region. Cell (1, 1) lies in this one and the next, so it ends as 2
    // + 3 = 5.
    s::qs_grid_set_region(grid, 0, 0, 1, 1, 2);
    s::qs_grid_add_region(grid, 1, 1, 2, 2, 3);
    s::qs_grid_multiply(grid, 0, 0, 5);
    s::qs_grid_add(grid, 3, 3, 1);
    s::qs_grid_multiply_region(grid, 3, 3, 3, 3, 4);
    // A radius of 0.5 covers just the centre cell, which goes 7, then 7 + 1 = 8, then 8 * 2 = 16.
    s::qs_grid_set_disk(grid, 3, 0, 0.5, 7);
    s::qs_grid_add_disk(grid, 3, 0, 0.5, 1);
    s::qs_grid_multiply_disk(grid, 3, 0, 0.5, 2);
    // The entry for (3, 0) is only a filler: the loop skips that cell and its 16 is checked
    // afterwards.
    const int expected[4][4] = {{10, 2, 0, 0}, {2, 5, 3, 0}, {0, 3, 3, 0}, {0, 0, 0, 4}};   // [y][x]
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (x != 3 || y != 0) {
                EXPECT_EQ(s::qs_grid_get(grid, x, y), Value(expected[y][x])) << x << "," << y;
            }
    EXPECT_EQ(s::qs_grid_get(grid, 3, 0), Value(16));

    // The four cells are 10, 2, 2 and 5, which also gives the mean of 19 / 4 below.
    EXPECT_EQ(s::qs_grid_get_sum(grid, 0, 0, 1, 1), Value(19));
    EXPECT_EQ(s::qs_grid_get_max(grid, 0, 0, 3, 3), Value(16));
    EXPECT_EQ(s::qs_grid_get_min(grid, 0, 0, 1, 1), Value(2));
    EXPECT_EQ(s::qs_grid_get_mean(grid, 0, 0, 1, 1), Value(19.0 / 4));
    EXPECT_EQ(s::qs_grid_get_disk_sum(grid, 1, 1, 1), b::ds_grid_get_disk_sum(id, 1, 1, 1));
    EXPECT_EQ(s::qs_grid_get_disk_min(grid, 1, 1, 1), b::ds_grid_get_disk_min(id, 1, 1, 1));
    EXPECT_EQ(s::qs_grid_get_disk_max(grid, 1, 1, 1), b::ds_grid_get_disk_max(id, 1, 1, 1));
    EXPECT_EQ(s::qs_grid_get_disk_mean(grid, 1, 1, 1), b::ds_grid_get_disk_mean(id, 1, 1, 1));
    // A region wholly outside the grid has no maximum, so the answer is undefined, while its sum
    // is 0.
    EXPECT_TRUE(is_undefined(s::qs_grid_get_max(grid, 10, 10, 12, 12)));
    EXPECT_EQ(s::qs_grid_get_sum(grid, 10, 10, 12, 12), Value(0));
    EXPECT_EQ(s::qs_grid_value_exists(grid, 0, 0, 3, 3, 5), Value(1));
    EXPECT_EQ(s::qs_grid_value_x(grid, 0, 0, 3, 3, 5), Value(1));
    EXPECT_EQ(s::qs_grid_value_y(grid, 0, 0, 3, 3, 3), Value(2)) << "column by column: (1, 2) before (2, 1)";
    EXPECT_EQ(s::qs_grid_value_x(grid, 0, 0, 3, 3, 99), Value(-1));
    EXPECT_EQ(s::qs_grid_value_exists(grid, 0, 0, 3, 3, 99), Value(0));
    EXPECT_EQ(s::qs_grid_value_disk_exists(grid, 0, 0, 1, 2), Value(1));
    // The disk holds 2 at both (1, 0) and (0, 1); column 0 is searched first, so (0, 1) is found.
    EXPECT_EQ(s::qs_grid_value_disk_x(grid, 0, 0, 1, 2), Value(0));
    EXPECT_EQ(s::qs_grid_value_disk_y(grid, 0, 0, 1, 2), Value(1));

    // The grid-region operations take the source's runtime id; a handle is the builtin's type error.
    Value source = s::qs_grid_create(2, 2);
    s::qs_grid_clear(source, 1);
    s::qs_grid_set_grid_region(grid, s::qs_get_index(source), 0, 0, 1, 1, 2, 2);
    // Adds the source's single 1 to the 1 just copied to (2, 2), giving 2; (3, 3) keeps the copied
    // 1 in place of its earlier 4.
    s::qs_grid_add_grid_region(grid, s::qs_get_index(source), 0, 0, 0, 0, 2, 2);
    s::qs_grid_multiply_grid_region(grid, s::qs_get_index(source), 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(s::qs_grid_get(grid, 2, 2), Value(2));
    EXPECT_EQ(s::qs_grid_get(grid, 3, 3), Value(1));
    game_.ExpectError("ds_grid_set_grid_region argument 2 incorrect type (array) expecting a Number (QxVI32)");
    s::qs_grid_set_grid_region(grid, source, 0, 0, 1, 1, 0, 0);

    // Sorting by a column, shuffling and reading keep the values; a query on a non-grid gives 0.
    s::qs_grid_sort(grid, 0, false);
    EXPECT_EQ(s::qs_grid_get(grid, 0, 0), Value(10));
    // Shuffling moves the cells unpredictably, so the total is what can be compared, here and
    // after the read.
    Value before = s::qs_grid_get_sum(grid, 0, 0, 3, 3);
    EXPECT_EQ(s::qs_grid_shuffle(grid), Value(0));
    EXPECT_EQ(s::qs_grid_get_sum(grid, 0, 0, 3, 3), before);
    Value text = s::qs_grid_write(grid);
    Value other = s::qs_grid_create(1, 1);
    EXPECT_EQ(s::qs_grid_read(other, text), Value(0));
    // The read replaces the size as well: the 1 by 1 grid becomes 4 wide.
    EXPECT_EQ(s::qs_grid_width(other), Value(4));
    EXPECT_EQ(s::qs_grid_get_sum(other, 0, 0, 3, 3), before);
    game_.ExpectError("Expected a grid, got `3` (number)");
    EXPECT_EQ(s::qs_grid_get_max(3, 0, 0, 1, 1), Value(0));
}

}  // namespace
}  // namespace containers_test
