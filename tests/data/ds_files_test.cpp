// Readers that take whole files: load_csv and CStream::LoadFile, through the save area first and
// then the game's own files.
#include "buffers/save_area_fixture.h"
#include "data/data.h"
#include "data/ds_grid.h"
#include "data/memory_stream.h"
#include "ds_test_support.h"

using DataFiles = SaveAreaTest;

TEST_F(DataFiles, LoadCsvPrefersTheSaveArea) {
    WriteDisk(game_ + "/levels.csv", "a,b\r\n");
    int32_t grid = DsGrid_LoadCsvFile("levels.csv");
    ASSERT_GE(grid, 0);
    EXPECT_STREQ(RValue_GetText(DsGrid_Get(grid)->Cell(1, 0)), "b");

    WriteDisk(save_ + "/levels.csv", "x\r\n");
    grid = DsGrid_LoadCsvFile("levels.csv");
    ASSERT_GE(grid, 0);
    EXPECT_EQ(DsGrid_Get(grid)->Width(), 1);
    EXPECT_STREQ(RValue_GetText(DsGrid_Get(grid)->Cell(0, 0)), "x");

    EXPECT_EQ(DsGrid_LoadCsvFile("missing.csv"), -1);
    WriteDisk(save_ + "/empty.csv", "");
    EXPECT_EQ(DsGrid_LoadCsvFile("empty.csv"), -1) << "a file without lines";
    Ds_FreeAll();
}

TEST_F(DataFiles, LoadCsvBuiltinSplitsQuotedFields) {
    // Rows follow the line-end scan: a text ending in LF has one row more than it has lines.
    WriteDisk(save_ + "/line.csv", "a,\"b,c\",d\n");
    Value grid = Call("load_csv", {"line.csv"});
    ASSERT_GE(grid.Real(), 0);
    CDS_Grid* g = DsGrid_Get((int32_t)grid.Real());
    ASSERT_EQ(g->Width(), 3);
    EXPECT_EQ(g->Height(), 2);
    const char* fields[] = {"a", "b,c", "d"};
    for (int x = 0; x < 3; ++x) EXPECT_STREQ(RValue_GetText(g->Cell(x, 0)), fields[x]) << x;
    Ds_FreeAll();
}

TEST_F(DataFiles, StreamLoadsAFileFromAnOffset) {
    WriteDisk(game_ + "/blob.bin", "0123456789");
    CStream s;
    s.LoadFile("blob.bin", 4);
    ASSERT_EQ(s.GetSize(), 6);
    EXPECT_EQ(std::string((const char*)s.GetBuffer(), 6), "456789");
    s.LoadFile("blob.bin", 50);
    EXPECT_EQ(s.GetSize(), 0) << "an offset past the end leaves nothing";
    s.LoadFile("missing.bin", 0);
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.GetBuffer(), nullptr);
}
