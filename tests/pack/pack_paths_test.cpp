// data/paths.json: read by pack in index order (null leaves an index empty), written into the PATH
// chunk and read back by the running game; bad entries refused by file, path and key.
#include <gtest/gtest.h>

#include "core/path.h"
#include "pack_code_names.h"
#include "pack_paths.h"
#include "pack_reader.h"
#include "pack_test_support.h"

// Checks the paths first in the GameDesc and then in the running game, where they have been
// through the written file.
TEST(PackPaths, PathsReachTheRunningGame) {
    DataDir dir;
    WriteText(dir.File("game.json"), R"({"name": "packpaths", "roomOrder": ["rm_a"]})");
    WriteText(dir.File("objects.json"), R"([{"name": "obj_a"}])");
    WriteText(dir.File("rooms/rm_a.json"), R"({"index": 0, "name": "rm_a", "instances": []})");
    // The null in the middle shows that an empty index is kept: path_hop must stay at 2, not move
    // up to 1. It also leaves out kind, closed and precision to show their defaults.
    WriteText(dir.File("paths.json"), R"([
        {"name": "path_loop", "kind": "smooth", "closed": true, "precision": 2,
         "points": [[0, 0, 100], [64, 0, 50], [64, 32, 100]]},
        null,
        {"name": "path_hop", "points": [[0, 0, 100], [0, -48, 80.5]]}
    ])");
    datafile::GameDesc game;
    std::string error;
    // Empty code names will do, as nothing in this description refers to code.
    ASSERT_TRUE(Pack_ReadGame(dir.path, PackCodeNames{}, &game, &error)) << error;
    ASSERT_EQ(game.paths.size(), 3u);
    EXPECT_FALSE(game.paths[1].present);

    GameHarness harness(std::vector<CodeScriptEntry>{});
    ASSERT_TRUE(harness.Start(game)) << harness.Error();
    // The count covers the empty index too, so it is 3 with only two paths present.
    EXPECT_EQ(Path_Count(), 3);
    EXPECT_FALSE(Path_Exists(1));
    const CPath* loop = Path_Data(Path_Find("path_loop"));
    ASSERT_NE(loop, nullptr);
    // Smooth comes out as 1, straight as 0.
    EXPECT_EQ(loop->GetKind(), 1);
    EXPECT_TRUE(loop->GetClosed());
    EXPECT_EQ(loop->GetPrecision(), 2);
    ASSERT_EQ(loop->GetCount(), 3);
    EXPECT_EQ(loop->GetPoint(1).x, 64);
    EXPECT_EQ(loop->GetPoint(1).speed, 50);
    // Absent keys: straight, closed, precision 4.
    const CPath* hop = Path_Data(2);
    ASSERT_NE(hop, nullptr);
    EXPECT_STREQ(Path_Name(2), "path_hop");
    EXPECT_EQ(hop->GetKind(), 0);
    EXPECT_TRUE(hop->GetClosed());
    EXPECT_EQ(hop->GetPrecision(), 4);
    // 80.5 is exact in a float, so plain equality holds.
    EXPECT_EQ(hop->GetPoint(1).speed, 80.5f);
    harness.Finish();
}

TEST(PackPaths, BadEntriesAreRefused) {
    struct Case { const char* json; const char* message; };
    // Two entries deserve care: precision 9 is one past the limit of 8, and 1e39 is a valid JSON
    // number that a float, which ends near 3.4e38, cannot hold. A path without a name is called by
    // its index.
    const Case cases[] = {
        {R"({"name": "p"})", "paths.json: an array of paths is expected"},
        {R"([{"kind": "smooth"}])", "paths.json: path 0 needs a name"},
        {R"([7])", "paths.json: path 0 must be an object or null"},
        {R"([{"name": "p", "kind": "curly"}])", "paths.json: p: kind must be straight or smooth"},
        {R"([{"name": "p", "precision": 9}])", "paths.json: p: precision must be from 0 to 8"},
        {R"([{"name": "p", "closed": 1}])", "paths.json: p: closed must be true or false"},
        {R"([{"name": "p", "points": [[0, 0]]}])", "paths.json: p: points must be a list of [x, y, speed]"},
        {R"([{"name": "p", "points": [[0, 0, "fast"]]}])", "paths.json: p: points must be a list of [x, y, speed]"},
        {R"([{"name": "p", "points": [[0, 0, 1e39]]}])", "paths.json: p: points must be a list of [x, y, speed]"},
        {R"([{"name": "p"}, {"name": "p"}])", "paths.json: p is named twice"},
    };
    // Calls Pack_ReadPaths directly, so the folder needs no game, object or room files.
    for (const Case& c : cases) {
        DataDir dir;
        WriteText(dir.File("paths.json"), c.json);
        std::vector<datafile::PathDesc> paths;
        std::string error;
        EXPECT_FALSE(Pack_ReadPaths(dir.path, &paths, &error)) << c.json;
        // The message may stand anywhere in the error, not only at its start.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << "\n" << error;
    }
    // No file: no paths.
    DataDir empty;
    std::vector<datafile::PathDesc> paths;
    std::string error;
    // A missing paths.json is a success with an empty list, unlike a file that is there but holds
    // something other than an array.
    EXPECT_TRUE(Pack_ReadPaths(empty.path, &paths, &error)) << error;
    EXPECT_TRUE(paths.empty());
}
