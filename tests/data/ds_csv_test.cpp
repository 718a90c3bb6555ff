// Comma-separated text into grids of strings.
#include <cstring>

#include "data/ds_grid.h"
#include "ds_test_support.h"

using DsCsv = DsTest;

namespace {
// Cells row by row, "|" between cells, "#" for a cell that still holds the grid's 0.
std::vector<std::string> Cells(int32_t index) {
    std::vector<std::string> rows;
    CDS_Grid* g = DsGrid_Get(index);
    for (int y = 0; y < g->Height(); ++y) {
        std::string row;
        for (int x = 0; x < g->Width(); ++x) {
            const RValue* c = g->Cell(x, y);
            if (x) row += '|';
            row += c->kind == VALUE_STRING ? RValue_GetText(c) : "#";
        }
        rows.push_back(row);
    }
    return rows;
}
}  // namespace

TEST_F(DsCsv, FieldsLinesAndQuotes) {
    struct Case { const char* text; std::vector<std::string> rows; };
    const Case cases[] = {
        {"a,b\r\nc,d\r\n", {"a|b", "c|d"}},
        {"a,b\nc,d\n", {"a|b", "c|d", "|#"}},                 // LF ends count a row more
        {"a,\"b,c\",d", {"a|b,c|d"}},                          // a quoted comma
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"|x"}},           // doubled quotes give one
        {"1,2,3\n4", {"1|2|3", "4|#|#"}},                      // every cell a string; short lines keep 0
        {"a,b\n1,2,3", {"a|b", "1|2"}},                        // fields past the width are dropped
        {"a\n\n\nb", {"a", "b", "", "#"}},                     // blank lines: rows without lines
        {"x\ry", {"x", "y"}},
        {"\"\",\"q\"", {"|q"}},
    };
    for (const Case& c : cases) {
        int32_t grid = DsGrid_FromCsvText(c.text, strlen(c.text));
        ASSERT_GE(grid, 0) << c.text;
        EXPECT_EQ(Cells(grid), c.rows) << c.text;
    }
    EXPECT_EQ(DsGrid_FromCsvText("", 0), -1);
}

TEST_F(DsCsv, TheBuiltinNeedsAName) {
    EXPECT_EQ(Call("load_csv", {3}).Real(), -1);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "load_csv - parameter should be a filename");
    EXPECT_EQ(Call("load_csv", {"no such file.csv"}).Real(), -1);
}
