// Grids: cells, areas, arithmetic, searches, region copies, resizing and sorting.
#include <set>

#include "core/random.h"
#include "data/ds_grid.h"
#include "ds_test_support.h"

using DsGrid = DsTest;

namespace {
// The grid's cells as text rows ("0" for reals, the text for strings), y outer.
std::vector<std::string> Rows(const Value& grid) {
    // Reads go through the script built-ins, one call per cell, so the grid has to be live and the
    // result shows what a script would see.
    std::vector<std::string> rows;
    int w = (int)Call("ds_grid_width", {grid}).Real(), h = (int)Call("ds_grid_height", {grid}).Real();
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            Value c = Call("ds_grid_get", {grid, x, y});
            if (x) row += ' ';
            // The cast drops the fraction: 7.000000001 and 7 would both print as 7. Tests that
            // care about tiny differences compare Real() instead.
            row += c.Kind() == VALUE_STRING ? c.Text() : std::to_string((int)c.Real());
        }
        rows.push_back(row);
    }
    return rows;
}
}  // namespace

TEST_F(DsGrid, CellsAndTheirBounds) {
    // Valid cells are x 0 to 2 and y 0 to 1, so [3,0] and [0,2] below are the first positions past
    // each edge.
    Value g = Call("ds_grid_create", {3, 2});
    EXPECT_EQ(Call("ds_grid_width", {g}).Real(), 3);
    EXPECT_EQ(Call("ds_grid_height", {g}).Real(), 2);
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"0 0 0", "0 0 0"}));
    Call("ds_grid_set", {g, 2, 1, "v"});
    EXPECT_EQ(Call("ds_grid_get", {g, 2, 1}).Text(), "v");
    // The post form returns what the cell held before the write ("v", while "w" goes in); the pre
    // form returns the value just written.
    EXPECT_EQ(Call("ds_grid_set_post", {g, 2, 1, "w"}).Text(), "v");
    EXPECT_EQ(Call("ds_grid_set_pre", {g, 2, 1, "u"}).Text(), "u");

    // The expected text names grid 0, so g has to be the first grid created here. A bad read also
    // has a result, undefined, while bad writes show up in the console text.
    ConsoleCapture console;
    EXPECT_TRUE(Call("ds_grid_get", {g, 3, 0}).IsUndefined());
    Call("ds_grid_set", {g, 0, 2, 1});
    Call("ds_grid_add", {g, -1, 0, 1});
    EXPECT_EQ(console.Take(),
              "Grid 0, index out of bounds reading [3,0] - size is [3,2]\n"
              "Grid 0, index out of bounds writing [0,2] - size is [3,2]\n"
              "Grid 0, index out of bounds writing [-1,0] - size is [3,2]\n");
}

// Two strings join and two numbers combine. With mixed kinds, add overwrites the cell with the new
// value, while multiply leaves the cell as it was. A bool cell counts as a number: true + 2 gives
// 3.
TEST_F(DsGrid, AddAndMultiplyByKinds) {
    struct Case { Value cell; const char* op; Value value; Value expected; };
    const std::vector<Case> cases = {
        {"a", "ds_grid_add", "b", "ab"},
        {"a", "ds_grid_add", 2, 2},             // one string: the value replaces the cell
        {1, "ds_grid_add", "b", "b"},
        {1, "ds_grid_add", 2, 3},
        {3, "ds_grid_multiply", "b", 3},        // a string never multiplies
        {"a", "ds_grid_multiply", 2, "a"},
        {3, "ds_grid_multiply", 2, 6},
        {Bool(true), "ds_grid_add", 2, 3},
    };
    Value g = Call("ds_grid_create", {1, 1});
    for (const Case& c : cases) {
        // The cell is written afresh for every row of the table, so no case depends on the result
        // of the one before it.
        Call("ds_grid_set", {g, 0, 0, c.cell});
        Call(c.op, {g, 0, 0, c.value});
        Value got = Call("ds_grid_get", {g, 0, 0});
        EXPECT_TRUE(Same(got, c.expected)) << Describe(c.cell) << " " << c.op << " " << Describe(c.value) << " gave "
                                           << Describe(got);
    }
    // Concatenation is not cut at any fixed length.
    std::string long1(900, 'x'), long2(900, 'y');
    Call("ds_grid_set", {g, 0, 0, long1.c_str()});
    Call("ds_grid_add", {g, 0, 0, long2.c_str()});
    EXPECT_EQ(Call("ds_grid_get", {g, 0, 0}).Text(), long1 + long2);
}

TEST_F(DsGrid, RegionsAndDisksClipToTheGrid) {
    Value g = Call("ds_grid_create", {3, 2});
    // The corners (5,5) and (-3,1) span x -3 to 5 and y 1 to 5. Clipped to a 3 by 2 grid that
    // leaves x 0 to 2 on row 1, so one row of sevens appears.
    Call("ds_grid_set_region", {g, 5, 5, -3, 1, 7});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"0 0 0", "7 7 7"})) << "corners in any order, clipped";

    Value d = Call("ds_grid_create", {3, 3});
    // A cell belongs to the disk when its distance from the centre is at most the radius. The four
    // neighbours lie at distance 1, the diagonal ones at about 1.41.
    Call("ds_grid_set_disk", {d, 1, 1, 1, 1});
    EXPECT_EQ(Rows(d), (std::vector<std::string>{"0 1 0", "1 1 1", "0 1 0"})) << "no diagonal cells";
    // Radius 0.5 around (0,0) reaches that one cell: 0 + 5 = 5. Multiplying row 0 by 3 then turns
    // 5 1 0 into 15 3 0.
    Call("ds_grid_add_disk", {d, 0, 0, 0.5, 5});
    Call("ds_grid_multiply_region", {d, 0, 0, 2, 0, 3});
    EXPECT_EQ(Rows(d), (std::vector<std::string>{"15 3 0", "1 1 1", "0 1 0"}));
    // Neither NaN nor 1e300 can be converted to an integer cell position, and C++ leaves such a
    // conversion undefined. The area therefore has to come out empty before any cell index is
    // formed.
    Call("ds_grid_set_disk", {d, std::nan(""), 1, 1, 9});
    Call("ds_grid_set_disk", {d, 1e300, 1, 1, 9});
    Call("ds_grid_set_region", {d, 10, 10, 20, 20, 9});
    EXPECT_EQ(Rows(d), (std::vector<std::string>{"15 3 0", "1 1 1", "0 1 0"})) << "areas outside touch nothing";
}

TEST_F(DsGrid, SearchesOverAreas) {
    Value g = Call("ds_grid_create", {3, 1});
    Call("ds_grid_set", {g, 0, 0, 4});
    Call("ds_grid_set", {g, 1, 0, 7});
    // This differs from 7 by 1e-9, which the searches treat as equal. The maximum is compared with
    // exactly 7, so it shows that the earlier cell is kept and not replaced by its equal.
    Call("ds_grid_set", {g, 2, 0, 7.000000001});
    EXPECT_EQ(Call("ds_grid_get_max", {g, 0, 0, 2, 0}).Real(), 7) << "the first of two equal cells";
    EXPECT_EQ(Call("ds_grid_get_min", {g, 0, 0, 2, 0}).Real(), 4);
    EXPECT_TRUE(Call("ds_grid_get_max", {g, 5, 5, 6, 6}).IsUndefined()) << "no cell";
    EXPECT_EQ(Call("ds_grid_value_exists", {g, 0, 0, 2, 0, 7}).Real(), 1);
    // Columns 1 and 2 both match 7; the first one is reported. A value that is not found gives -1,
    // as the next line shows for 8.
    EXPECT_EQ(Call("ds_grid_value_x", {g, 0, 0, 2, 0, 7}).Real(), 1);
    EXPECT_EQ(Call("ds_grid_value_y", {g, 0, 0, 2, 0, 8}).Real(), -1);
    EXPECT_EQ(Call("ds_grid_value_disk_x", {g, 2, 0, 1, 7}).Real(), 1);

    Call("ds_grid_set", {g, 0, 0, 2});
    Call("ds_grid_set", {g, 1, 0, "a"});
    Call("ds_grid_set", {g, 2, 0, 4});
    // The text is left out of the divisor too: (2 + 4) / 2 = 3, where dividing by three cells
    // would give 2. The disk of radius 1 around column 1 covers the same three cells.
    EXPECT_EQ(Call("ds_grid_get_mean", {g, 0, 0, 2, 0}).Real(), 3) << "only reals count";
    EXPECT_EQ(Call("ds_grid_get_disk_sum", {g, 1, 0, 1}).Real(), 6);
    EXPECT_EQ(Call("ds_grid_get_disk_mean", {g, 1, 0, 1}).Real(), 3);
    // Checked before the region sum, so the single error counted after it must come from that
    // call.
    EXPECT_TRUE(raised.empty());
    Call("ds_grid_get_sum", {g, 0, 0, 2, 0});
    EXPECT_EQ(raised.size(), 1u) << "the region sum reads every cell as a number";

    Value m = Call("ds_grid_create", {2, 1});
    Call("ds_grid_set", {m, 0, 0, 1});
    Call("ds_grid_set", {m, 1, 0, "a"});
    {
        // This capture ends with its block, before the second one below starts. Each of the two
        // calls covers both cells of m and gives one warning.
        ConsoleCapture console;
        Call("ds_grid_get_min", {m, 0, 0, 1, 0});
        Call("ds_grid_get_disk_max", {m, 0, 0, 2});
        EXPECT_EQ(console.Take(),
                  "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n"
                  "Warning:: ds_grid_get_disk_max called on grid with mix of strings and numerical values\n");
    }
    // The switch takes no grid, so it applies to all of them. The minimum of the mixed cells is
    // still 1 without checking; what goes away is the warning.
    Ds_SelectGridAccessors(false);
    ConsoleCapture quiet;
    EXPECT_EQ(Call("ds_grid_get_min", {m, 0, 0, 1, 0}).Real(), 1);
    EXPECT_EQ(quiet.Take(), "") << "no warning with checking off";
}

TEST_F(DsGrid, GridRegionCopiesAndShiftsOntoItself) {
    Value g = Call("ds_grid_create", {4, 2});
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) Call("ds_grid_set", {g, x, y, x + 10 * y});
    // Source and target overlap. Copying left to right in place would smear column 0 over the row
    // and give 0 0 0 0, so a shift to the right has to read each cell before it is overwritten.
    Call("ds_grid_set_grid_region", {g, g, 0, 0, 3, 1, 1, 0});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"0 0 1 2", "10 10 11 12"})) << "every column moved right";
    // The opposite shift needs the opposite order: going right to left in place would turn 0 0 1 2
    // into 2 2 2 2. Column 3 is outside the target and keeps its value.
    Call("ds_grid_set_grid_region", {g, g, 1, 0, 3, 1, 0, 0});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"0 1 2 2", "10 11 12 12"})) << "and back left";

    Value s = Call("ds_grid_create", {2, 2});
    Call("ds_grid_clear", {s, 5});
    // With x at -1 and y at 1, source column 0 falls left of the grid and source row 1 falls below
    // it. One cell remains, (0,1), where 10 + 5 = 15.
    Call("ds_grid_add_grid_region", {g, s, 0, 0, 1, 1, -1, 1});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"0 1 2 2", "15 11 12 12"})) << "a negative position clips the source";
    reported.clear();
    Call("ds_grid_set_grid_region", {g, 9, 0, 0, 1, 1, 0, 0});
    EXPECT_EQ(BadIndexReports(), 1);
}

TEST_F(DsGrid, ResizeKeepsTheOverlap) {
    Value g = Call("ds_grid_create", {3, 2});
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) Call("ds_grid_set", {g, x, y, 1 + x + 3 * y});
    // The rows were 1 2 3 and 4 5 6. Column 2 is dropped, the surviving cells keep their x and y,
    // and the new row is filled with 0.
    Call("ds_grid_resize", {g, 2, 3});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"1 2", "4 5", "0 0"}));
    // 100000 by 100000 is 10^10 cells, more than a 32-bit count can hold. The refusal must leave
    // the old grid whole, so the width is still 2 afterwards.
    Call("ds_grid_resize", {g, 100000, 100000});
    ASSERT_EQ(reported.size(), 1u) << "a size that cannot be held is refused";
    EXPECT_EQ(Call("ds_grid_width", {g}).Real(), 2);
    EXPECT_EQ(Call("ds_grid_create", {100000, 100000}).Real(), -1);
}

TEST_F(DsGrid, SortByColumnAndShuffle) {
    Value g = Call("ds_grid_create", {2, 4});
    const double keys[] = {3, 1, 4, 2};
    for (int y = 0; y < 4; ++y) {
        Call("ds_grid_set", {g, 0, y, keys[y]});
        // Column 1 records the row a key started in, so a sort that moved keys without the rest of
        // their row would show: key 3 has to stay beside "0".
        Call("ds_grid_set", {g, 1, y, (std::to_string(y)).c_str()});
    }
    Call("ds_grid_sort", {g, 0, 1});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"1 1", "2 3", "3 0", "4 2"})) << "whole rows move";
    Call("ds_grid_sort", {g, 0, 0});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"4 2", "3 0", "2 3", "1 1"}));
    // These are the first positions outside on either side. The grid is in descending order here,
    // and an ascending sort by either real column would put another row on top.
    for (int column : {2, -1}) {
        Call("ds_grid_sort", {g, column, 1});
        EXPECT_EQ(Rows(g)[0], "4 2") << "column " << column << " outside the grid does nothing";
    }

    // Values within the precision of each other are not a strict order; sorting must still end
    // inside the grid.
    Value many = Call("ds_grid_create", {1, 500});
    // The values run from 1 to 1 + 2.4e-8 in steps of 0.4e-8. Neighbours can count as equal while
    // the ends of the run do not, so equality does not carry over from pair to pair. Reaching the
    // end of the sort is the check; no order is expected.
    for (int y = 0; y < 500; ++y) Call("ds_grid_set", {many, 0, y, 1 + (y % 7) * 0.4e-8});
    Call("ds_grid_sort", {many, 0, 1});

    Random_SetSeed(7);
    Call("ds_grid_shuffle", {g});
    std::vector<std::string> rows = Rows(g);
    // The shuffle is compared cell by cell, without asking that rows stay together. Keys 1 to 4
    // and labels 0 to 3 make eight cells, with 1, 2 and 3 occurring twice.
    std::multiset<std::string> cells;
    for (const std::string& r : rows) {
        cells.insert(r.substr(0, r.find(' ')));
        cells.insert(r.substr(r.find(' ') + 1));
    }
    EXPECT_EQ(cells, (std::multiset<std::string>{"0", "1", "1", "2", "2", "3", "3", "4"}));
}

TEST_F(DsGrid, DirectAccessorsFollowTheCheckingSwitch) {
    int32_t g = DsGrid_Create(2, 2);
    RValue v = RValue_Real(5);
    Direct_ds_grid_set(g, 1, 1, &v);
    Value out;
    Direct_ds_grid_get(&out.v, g, 1, 1);
    EXPECT_EQ(out.Real(), 5);
    {
        ConsoleCapture console;
        // out still holds 5 from the read above, so undefined here proves that a failed read
        // overwrites the result.
        Direct_ds_grid_get(&out.v, g, -1, 0);
        EXPECT_TRUE(out.IsUndefined());
        // A dead grid index goes to the error reports and not to the console, which is why the
        // console text has one line and the report count is 1.
        Direct_ds_grid_set(77, 0, 0, &v);
        EXPECT_EQ(console.Take(), "Grid 0, index out of bounds reading [-1,0] - size is [2,2]\n");
        EXPECT_EQ(BadIndexReports(), 1);
    }
    Ds_SelectGridAccessors(false);
    reported.clear();
    ConsoleCapture console;
    // The same two kinds of failure again, a dead index and a cell outside the 2 by 2 grid. With
    // checking off both writes are dropped without a word, and a bad read still gives undefined.
    Direct_ds_grid_set(77, 0, 0, &v);
    Direct_ds_grid_set(g, 5, 5, &v);
    EXPECT_TRUE(Call("ds_grid_get", {g, 9, 9}).IsUndefined());
    EXPECT_EQ(console.Take(), "") << "unchecked forms say nothing";
    EXPECT_TRUE(reported.empty());
}

TEST_F(DsGrid, AGridWithoutRowsHoldsNothingToWalk) {
    // 2^26 columns and no rows: every walk over it must end at once, and its text holds no cell.
    Value g = Call("ds_grid_create", {1 << 26, 0});
    ASSERT_GE(g.Real(), 0);
    // Rows 0 to 5 clip to nothing. The search is for 0, the value fresh cells hold, so a hit would
    // mean that a cell outside the grid had been read.
    EXPECT_EQ(Call("ds_grid_value_exists", {g, 0, 0, 1 << 26, 5, 0}).Real(), 0);
    EXPECT_TRUE(Call("ds_grid_get_max", {g, 0, 0, 1 << 26, 5}).IsUndefined());
    Call("ds_grid_set_region", {g, 0, 0, 1 << 26, 5, 1});
    Value text = Call("ds_grid_write", {g});
    EXPECT_EQ(text.Text(), "5A0200000000000400000000");
    // Starting at 1 by 1 makes both sizes differ from the stored ones, so the read has to replace
    // width and height even though no cell follows them.
    Value back = Call("ds_grid_create", {1, 1});
    Call("ds_grid_read", {back, text});
    EXPECT_EQ(Call("ds_grid_width", {back}).Real(), 1 << 26);
    EXPECT_EQ(Call("ds_grid_height", {back}).Real(), 0);
}
