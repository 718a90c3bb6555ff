// Paths: the interpolated line (straight and smoothed), position queries, edits and transforms,
// the path table, and the PATH chunk written by the data-file writer and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/path.h"
#include "core/runner.h"
#include "core/runtime_error.h"
#include "data_writer.h"
#include "game_writer.h"
#include "script/value.h"

namespace {

struct Item { float x, y; };

std::vector<Item> ItemsOf(const CPath& p) {
    std::vector<Item> out;
    for (int i = 0; i < p.GetItemCount(); ++i) out.push_back({p.Items()[i].x, p.Items()[i].y});
    return out;
}

void ExpectItems(const CPath& p, const std::vector<Item>& expected, const char* what) {
    std::vector<Item> got = ItemsOf(p);
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].x, expected[i].x) << what << " vertex " << i;
        EXPECT_FLOAT_EQ(got[i].y, expected[i].y) << what << " vertex " << i;
    }
}

// A path of the given points (speed 100), kind and closed flag.
void Fill(CPath& p, const std::vector<Item>& points, int kind, bool closed, int precision = 4) {
    p.Clear();
    p.SetKind(kind);
    p.SetClosed(closed);
    p.SetPrecision(precision);
    for (const Item& i : points) p.AddPoint(i.x, i.y, 100);
}

}  // namespace

TEST(Path, NewPathsAreClosedStraightLinesWithPrecisionFour) {
    CPath p;
    EXPECT_EQ(p.GetKind(), PATH_KIND_STRAIGHT);
    EXPECT_TRUE(p.GetClosed());
    EXPECT_EQ(p.GetPrecision(), 4);
    EXPECT_EQ(p.GetLength(), 0);
    p.AddPoint(0, 0, 100);
    p.AddPoint(30, 0, 100);
    p.AddPoint(30, 40, 100);
    // The closing segment back to the first point counts: 30 + 40 + 50.
    ExpectItems(p, {{0, 0}, {30, 0}, {30, 40}, {0, 0}}, "closed straight");
    EXPECT_FLOAT_EQ(p.GetLength(), 120);
    p.SetClosed(false);
    ExpectItems(p, {{0, 0}, {30, 0}, {30, 40}}, "open straight");
    EXPECT_FLOAT_EQ(p.GetLength(), 70);
}

TEST(Path, SettersKeepTheirRanges) {
    CPath p;
    struct Case { int given, stored; };
    for (Case c : {Case{12, 8}, Case{-3, 0}, Case{5, 5}}) {
        p.SetPrecision(c.given);
        EXPECT_EQ(p.GetPrecision(), c.stored) << "precision " << c.given;
    }
    for (Case c : {Case{2, 0}, Case{-1, 0}, Case{1, 1}, Case{0, 0}}) {
        p.SetKind(c.given);
        EXPECT_EQ(p.GetKind(), c.stored) << "kind " << c.given;
    }
    PathPoint outside = p.GetPoint(-1);
    EXPECT_EQ(outside.x, 0);
    EXPECT_EQ(outside.y, 0);
    EXPECT_EQ(outside.speed, 1);
}

TEST(Path, SmoothLinesSubdivideTheCorners) {
    CPath p;
    // Open, precision 1: one curve vertex per corner, M = (S + 2K + E) / 4.
    Fill(p, {{0, 0}, {100, 0}, {100, 100}}, PATH_KIND_SMOOTH, false, 1);
    ExpectItems(p, {{0, 0}, {87.5f, 12.5f}, {100, 100}}, "precision 1");
    // Precision 2: the halves of the corner are subdivided once more.
    p.SetPrecision(2);
    ExpectItems(p, {{0, 0}, {71.875f, 3.125f}, {87.5f, 12.5f}, {96.875f, 28.125f}, {100, 100}}, "precision 2");
    // Precision 0: only the ends; two points: the straight segment.
    p.SetPrecision(0);
    ExpectItems(p, {{0, 0}, {100, 100}}, "precision 0");
    Fill(p, {{0, 0}, {50, 20}}, PATH_KIND_SMOOTH, false, 4);
    ExpectItems(p, {{0, 0}, {50, 20}}, "two points");
    // A corner whose control point lies within 4 units of both ends gives its midpoint only.
    Fill(p, {{0, 0}, {4, 0}, {4, 4}}, PATH_KIND_SMOOTH, false, 8);
    ExpectItems(p, {{0, 0}, {3.5f, 0.5f}, {4, 4}}, "tight corner");
    // Closed: every point is a corner, and the first curve vertex closes the line.
    Fill(p, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, PATH_KIND_SMOOTH, true, 1);
    ExpectItems(p, {{87.5f, 12.5f}, {87.5f, 87.5f}, {12.5f, 87.5f}, {12.5f, 12.5f}, {87.5f, 12.5f}}, "closed");
}

TEST(Path, PositionsWalkTheLine) {
    CPath p;
    p.SetClosed(false);
    p.AddPoint(0, 0, 100);
    p.AddPoint(100, 0, 50);
    p.AddPoint(100, 100, 150);
    struct Case { float t, x, y, speed; };
    const Case cases[] = {
        {0.25f, 50, 0, 75},      // half the first segment
        {0.5f, 100, 0, 50},      // exactly on the middle vertex
        {0.75f, 100, 50, 100},
        {-2, 0, 0, 100},         // before the start: the first vertex
        {7, 100, 100, 150},      // past the end: the last vertex
    };
    for (const Case& c : cases) {
        float x, y, s;
        p.GetPosition(c.t, &x, &y, &s);
        EXPECT_FLOAT_EQ(x, c.x) << "t " << c.t;
        EXPECT_FLOAT_EQ(y, c.y) << "t " << c.t;
        EXPECT_FLOAT_EQ(s, c.speed) << "t " << c.t;
    }
    CPath empty;
    EXPECT_EQ(empty.GetX(0.5f), 0);
    EXPECT_EQ(empty.GetSpeed(0.5f), 100);
    // A single point (or a line of length 0) answers its first vertex everywhere.
    CPath one;
    one.AddPoint(7, 9, 30);
    EXPECT_EQ(one.GetX(0.5f), 7);
    EXPECT_EQ(one.GetSpeed(0.9f), 30);
}

TEST(Path, EditsAndTransformsRebuildTheLine) {
    CPath p;
    p.SetClosed(false);
    p.AddPoint(0, 0, 100);
    p.AddPoint(10, 0, 100);
    p.InsertPoint(2, 10, 20, 100);    // at the count: appends
    p.InsertPoint(4, 99, 99, 100);    // past it: nothing
    p.InsertPoint(-1, 99, 99, 100);
    ASSERT_EQ(p.GetCount(), 3);
    EXPECT_FLOAT_EQ(p.GetLength(), 30);
    // The box of the points is (0, 0)-(10, 20), centre (5, 10).
    p.Mirror();
    ExpectItems(p, {{10, 0}, {0, 0}, {0, 20}}, "mirror");
    p.Flip();
    ExpectItems(p, {{10, 20}, {0, 20}, {0, 0}}, "flip");
    p.Scale(2, 0.5f);
    ExpectItems(p, {{15, 15}, {-5, 15}, {-5, 5}}, "scale");
    p.Shift(5, -5);
    ExpectItems(p, {{20, 10}, {0, 10}, {0, 0}}, "shift");
    p.Reverse();
    ExpectItems(p, {{0, 0}, {0, 10}, {20, 10}}, "reverse");
    p.Rotate(90);   // about (10, 5): x' = c*x + s*y, y' = c*y - s*x
    std::vector<Item> got = ItemsOf(p);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(got[0].x, 5, 1e-4);
    EXPECT_NEAR(got[0].y, 15, 1e-4);
    EXPECT_NEAR(got[2].x, 15, 1e-4);
    EXPECT_NEAR(got[2].y, -5, 1e-4);
    p.ChangePoint(1, 1, 2, 3);
    EXPECT_EQ(p.GetPoint(1).speed, 3);
    p.DeletePoint(0);
    p.DeletePoint(5);
    EXPECT_EQ(p.GetCount(), 2);
    EXPECT_EQ(p.GetPoint(0).x, 1);
    CPath other;
    other.Assign(&p);
    other.Append(&other);   // its own points, doubled
    EXPECT_EQ(other.GetCount(), 4);
    EXPECT_FALSE(other.GetClosed());
    EXPECT_EQ(other.GetPoint(2).x, 1);
}

TEST(Path, DrawnVerticesFollowTheLength) {
    CPath p;
    p.SetClosed(false);
    p.AddPoint(0, 0, 100);
    p.AddPoint(1, 0, 100);
    EXPECT_EQ(p.DrawVertexCount(), 0);   // a quarter of the length rounds to 0
    p.ChangePoint(1, 10, 0, 100);
    EXPECT_EQ(p.DrawVertexCount(), 2);   // 2.5 rounds to even
    p.SetClosed(true);
    EXPECT_EQ(p.DrawVertexCount(), 6);   // length 20: five, and one more for a closed path
    // A path far longer than any screen is drawn with at most 4,194,304 vertices.
    p.ChangePoint(1, 1.0e9f, 0, 100);
    EXPECT_EQ(p.DrawVertexCount(), (1 << 22) + 1);
}

TEST(PathTable, AddFindDuplicateAssignDelete) {
    Path_FreeAll();
    g_Runner.noErrors = true;
    int a = Path_Add(), b = Path_Add();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_STREQ(Path_Name(b), "__newpath1");
    Path_Data(a)->AddPoint(1, 2, 100);
    int copy = Path_Duplicate(a);
    EXPECT_EQ(copy, 2);
    EXPECT_STREQ(Path_Name(copy), "__newpath2");
    EXPECT_EQ(Path_Data(copy)->GetCount(), 1);
    EXPECT_EQ(Path_Duplicate(7), -1);
    EXPECT_EQ(Path_Find("__newpath1"), 1);
    EXPECT_EQ(Path_Find("__NEWPATH1"), -1);   // letter case counts
    EXPECT_TRUE(Path_Delete(1));
    EXPECT_EQ(Path_Find("__newpath1"), -1);   // deleted indices are skipped
    EXPECT_STREQ(Path_Name(1), "<undefined>");
    EXPECT_EQ(Path_Count(), 3);
    EXPECT_EQ(Path_CountUsed(), 2);
    EXPECT_EQ(Path_Add(), 3);                 // never reusing the deleted index
    // An empty target gets a new path; out of range or a missing source refuse.
    EXPECT_TRUE(Path_Assign(1, a));
    EXPECT_EQ(Path_Data(1)->GetCount(), 1);
    EXPECT_FALSE(Path_Assign(9, a));
    EXPECT_FALSE(Path_Assign(a, 9));
    Error_ResetState();
    EXPECT_FALSE(Path_Assign(a, a));
    ASSERT_NE(Error_LastText(), nullptr);
    EXPECT_NE(std::string(Error_LastText()->text).find("ERROR: Can not assign a path to itself!"), std::string::npos);
    Error_ResetState();
    Path_FreeAll();
    EXPECT_EQ(Path_Count(), 0);
}

namespace {

// The body offset of a chunk of a whole data file.
uint32_t ChunkBody(const std::vector<uint8_t>& file, const char* tag) {
    for (uint32_t pos = 8; pos + 8 <= file.size();) {
        uint32_t length;
        memcpy(&length, &file[pos + 4], 4);
        if (!memcmp(&file[pos], tag, 4)) return pos + 8;
        pos += 8 + length;
    }
    return 0;
}

// Reads the PATH chunk of a data file as the loader does.
bool LoadPaths(const std::vector<uint8_t>& file) {
    g_GameData = file.data();
    g_GameDataSize = (uint32_t)file.size();
    uint32_t body = ChunkBody(file, "PATH");
    uint32_t length;
    memcpy(&length, &file[body - 4], 4);
    bool ok = Path_Load(&file[body], length);
    g_GameData = nullptr;
    g_GameDataSize = 0;
    return ok;
}

datafile::GameDesc PathGame() {
    datafile::GameDesc game;
    datafile::PathDesc smooth;
    smooth.name = "path_arc";
    smooth.kind = 1;
    smooth.closed = false;
    smooth.precision = 3;
    smooth.points = {{0, 0, 100}, {50, -40, 80}, {100, 0, 60.5f}};
    datafile::PathDesc odd;
    odd.name = "path_odd";
    odd.kind = 7;           // stored as given, drawn straight
    odd.precision = 12;     // stored as given
    odd.points = {{1, 2, 3}};
    datafile::PathDesc deep;
    deep.name = "path_deep";
    deep.kind = 1;
    deep.precision = 1000;  // stored as given; the curve goes no deeper than precision 8
    deep.points = {{0, 0, 100}, {3.0e6f, 0, 100}, {3.0e6f, 3.0e6f, 100}};
    datafile::PathDesc gap;
    gap.present = false;
    game.paths = {smooth, gap, odd, deep};
    return game;
}

}  // namespace

TEST(PathChunk, WrittenPathsReadBackAsGiven) {
    datafile::GameDesc game = PathGame();
    std::vector<uint8_t> file = datafile::WriteGame(game);
    ASSERT_TRUE(LoadPaths(file)) << GameData_Error();
    ASSERT_EQ(Path_Count(), 4);
    EXPECT_FALSE(Path_Exists(1));
    for (int i : {0, 2}) {
        const datafile::PathDesc& d = game.paths[(size_t)i];
        const CPath* p = Path_Data(i);
        ASSERT_NE(p, nullptr) << d.name;
        EXPECT_STREQ(Path_Name(i), d.name.c_str());
        EXPECT_EQ(p->GetKind(), d.kind) << d.name;
        EXPECT_EQ(p->GetClosed(), d.closed) << d.name;
        EXPECT_EQ(p->GetPrecision(), d.precision) << d.name;
        ASSERT_EQ(p->GetCount(), (int)d.points.size()) << d.name;
        for (int k = 0; k < p->GetCount(); ++k) {
            EXPECT_EQ(p->GetPoint(k).x, d.points[(size_t)k].x) << d.name << " point " << k;
            EXPECT_EQ(p->GetPoint(k).y, d.points[(size_t)k].y) << d.name << " point " << k;
            EXPECT_EQ(p->GetPoint(k).speed, d.points[(size_t)k].speed) << d.name << " point " << k;
        }
    }
    // The smooth record's line is the same as a path built by hand.
    CPath built;
    built.SetClosed(false);
    built.SetKind(1);
    built.SetPrecision(3);
    for (auto& pt : game.paths[0].points) built.AddPoint(pt.x, pt.y, pt.speed);
    EXPECT_EQ(Path_Data(0)->GetItemCount(), built.GetItemCount());
    EXPECT_EQ(Path_Data(0)->GetLength(), built.GetLength());
    EXPECT_EQ(Path_Find("path_odd"), 2);
    const CPath* deepPath = Path_Data(3);
    ASSERT_NE(deepPath, nullptr);
    EXPECT_EQ(deepPath->GetPrecision(), 1000);
    CPath eight;
    eight.Assign(deepPath);
    eight.SetPrecision(8);
    EXPECT_EQ(deepPath->GetItemCount(), eight.GetItemCount());
    Path_FreeAll();
}

TEST(PathChunk, DamagedRecordsAreRefused) {
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>& file, uint32_t body);
        const char* text;
    };
    auto put = [](std::vector<uint8_t>& f, uint32_t at, uint32_t v) { memcpy(&f[at], &v, 4); };
    (void)put;
    const Case cases[] = {
        {"count past the chunk", [](std::vector<uint8_t>& f, uint32_t body) {
             uint32_t v = 0x40000000;
             memcpy(&f[body], &v, 4);
         }, "path list does not fit"},
        {"record past the file", [](std::vector<uint8_t>& f, uint32_t body) {
             uint32_t v = (uint32_t)f.size() - 8;
             memcpy(&f[body + 4], &v, 4);
         }, "path 0 lies outside the file"},
        {"point count past the file", [](std::vector<uint8_t>& f, uint32_t body) {
             uint32_t record;
             memcpy(&record, &f[body + 4], 4);
             uint32_t v = 0x7fffffff;
             memcpy(&f[record + 16], &v, 4);
         }, "path 0 lies outside the file"},
        {"negative point count", [](std::vector<uint8_t>& f, uint32_t body) {
             uint32_t record;
             memcpy(&record, &f[body + 4], 4);
             uint32_t v = 0xffffffff;
             memcpy(&f[record + 16], &v, 4);
         }, "path 0 lies outside the file"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = datafile::WriteGame(PathGame());
        c.damage(file, ChunkBody(file, "PATH"));
        GameData_Set(nullptr, 0);   // forgets the previous failure
        EXPECT_FALSE(LoadPaths(file)) << c.name;
        EXPECT_NE(GameData_Error().find(c.text), std::string::npos) << c.name << ": " << GameData_Error();
        Path_FreeAll();
    }
    GameData_Set(nullptr, 0);
}
