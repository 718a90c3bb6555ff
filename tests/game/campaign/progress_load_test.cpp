// Reading the two progress files back: the keys each load takes, the tables brought up to date,
// damaged and hostile files, and unlocks that outlive a restart.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "campaign/progress_read.h"
#include "campaign/progress_save.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "harness/save_area_files.h"

namespace campaign_test {
namespace {

using namespace tsl;

const char* const kMeta = "savegames/save.dat";
const char* const kCampaign = "savegames/sp_save.dat";

std::vector<double> Cells(const Value& array) {
    std::vector<double> cells;
    for (int i = 0; i < array.Length(); ++i) cells.push_back(Value(array.Peek(i)).Real());
    return cells;
}

std::vector<double> PartRow(int row) {
    std::vector<double> cells;
    int n = Value(b::array_length_2d(global[g::part_locked], row)).Int();
    for (int i = 0; i < n; ++i) cells.push_back(Value(global[g::part_locked][row][i]).Real());
    return cells;
}

// The text the writers keep of a table: a one-element list holding it.
Value ListText(const Value& element) {
    Value list = s::qs_list_create();
    s::qs_set(list, 0, element);
    Value text = s::qs_list_write(list);
    s::qs_list_destroy(list);
    return text;
}

Value NumberListText(std::initializer_list<double> numbers) {
    Value list = s::qs_list_create();
    for (double n : numbers) s::qs_list_add(list, n);
    Value text = s::qs_list_write(list);
    s::qs_list_destroy(list);
    return text;
}

// A progress file signed by the game's own writer, holding the keys the test puts in.
void WriteSigned(const char* name, const std::function<void(const Value&)>& fill) {
    Value map = s::qs_map_create();
    fill(map);
    s::scr_save_map_json_secure(map, name);
    s::qs_map_destroy(map);
}

class ProgressLoad : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Boot()); }
    void Boot() {
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
    }
    // The campaign load runs where the menus run it: in an instance, which the preset lookup needs.
    void LoadCampaign() {
        TSL_WITH(o::obj_control) { s::init_gamestate_sp(); }
    }
    GameHarness game;
    SaveAreaFiles files;
};

TEST_F(ProgressLoad, MetaFileKeysGoToTheirGlobals) {
    Frame frame("test", nullptr, nullptr);
    WriteSigned(kMeta, [](const Value& m) {
        s::qs_map_replace(m, "goldmedals", 3);
        s::qs_map_replace(m, "carwrecks", 12);
        s::qs_map_replace(m, "retries", 5);
        s::qs_map_replace(m, "wins", 4);
        s::qs_map_replace(m, "generated_bgs", 2);
        s::qs_map_replace(m, "mplevel", 7);
        s::qs_map_replace(m, "keys", 6);
        s::qs_map_replace(m, "setuprm", 0);
        s::qs_map_replace(m, "roommap120.0040", 1);
    });
    s::init_gamestate_mp();
    EXPECT_EQ(Value(global[g::gold_medals]), Value(3));
    EXPECT_EQ(Value(global[g::carwrecks]), Value(12));
    EXPECT_EQ(Value(global[g::retries]), Value(5));
    EXPECT_EQ(Value(global[g::matcheswon]), Value(4));
    EXPECT_EQ(Value(global[g::generated_bgs]), Value(2));
    EXPECT_EQ(Value(global[g::mp_level_locked]), Value(8)) << "the stored counter plus one";
    EXPECT_EQ(Value(global[g::keycount]), Value(6));
    EXPECT_EQ(Value(global[g::setuproom_nr]), Value(0));
    EXPECT_EQ(s::qs_map_find_value(global[g::gamestate], "roommap120.0040"), Value(1)) << "unknown keys stay";
    EXPECT_TRUE(files.Exists(kMeta));
}

// The held map destroyed before a load, through its handle or under it (its index freed, the
// handle still naming it), and the map the load reads takes that index: the map installed is kept,
// with the file's values, and not destroyed as the one it replaces.
class ProgressMapReused : public ProgressLoad, public ::testing::WithParamInterface<bool> {};

TEST_P(ProgressMapReused, AMapReadIntoTheIndexOfTheDestroyedOneIsKept) {
    Frame frame("test", nullptr, nullptr);
    const bool underTheHandle = GetParam();
    WriteSigned(kMeta, [](const Value& m) { s::qs_map_replace(m, "carwrecks", 12); });
    const Value stale = global[g::gamestate].Peek();
    ASSERT_TRUE(s::qs_exists(stale, 1)) << "the game holds a progress map";
    const Value staleIndex = s::qs_get_index(stale);
    if (underTheHandle) b::ds_map_destroy(staleIndex);
    else s::qs_map_destroy(stale);
    Value map;
    ASSERT_TRUE(campaign::LoadProgressFile(kMeta, &map));
    ASSERT_EQ(s::qs_get_index(map), staleIndex) << "the map read reuses the freed index";
    campaign::TakeProgressMap(g::gamestate, map);
    EXPECT_TRUE(s::qs_exists(global[g::gamestate], 1)) << "the map installed exists";
    EXPECT_EQ(s::qs_map_find_value(global[g::gamestate], "carwrecks"), Value(12));
    // The meta load itself, the held map destroyed the same way: its values are the file's.
    if (underTheHandle) b::ds_map_destroy(s::qs_get_index(global[g::gamestate]));
    else s::qs_map_destroy(global[g::gamestate].Peek());
    global[g::carwrecks] = 0;
    s::init_gamestate_mp();
    EXPECT_EQ(Value(global[g::carwrecks]), Value(12));
    EXPECT_TRUE(s::qs_exists(global[g::gamestate], 1));
    EXPECT_EQ(s::qs_map_find_value(global[g::gamestate], "carwrecks"), Value(12));
}

INSTANTIATE_TEST_SUITE_P(Destroyed, ProgressMapReused, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "UnderItsHandle" : "ThroughItsHandle"; });

// Older, shorter tables are completed with the cells later versions added; larger ones are cut to
// the tables there are.
TEST_F(ProgressLoad, StoredLockTablesAreBroughtUpToDate) {
    Frame frame("test", nullptr, nullptr);
    // Twelve cars, 0 to 9 all free and 10, 11 free too: 10 and up are locked again.
    global[g::car_locked] = Value::Array(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    Value cars = ListText(global[g::car_locked]);
    // Row 0 with eight cells and [0, 7] still locked, rows 1 to 5 only: row 2 of 10 cells, row 3 of
    // 12, row 4 of 8 and row 1 of 3.
    global[g::part_locked] = Value::Array();
    const std::vector<std::vector<double>> stored = {
        {2, 2, 2, 2, 2, 2, 2, 1}, {2, 2, 2}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
        {2, 2, 2, 2, 2, 2, 2, 2}, {2, 2, 2, 2}};
    for (size_t r = 0; r < stored.size(); ++r)
        for (size_t c = 0; c < stored[r].size(); ++c) global[g::part_locked][(int)r][(int)c] = stored[r][c];
    Value parts = ListText(global[g::part_locked]);
    WriteSigned(kMeta, [&](const Value& m) {
        s::qs_map_replace(m, "lockedcars", cars);
        s::qs_map_replace(m, "lockeditems", parts);
    });
    s::init_gamestate_mp();

    EXPECT_EQ(Cells(global[g::car_locked]),
              (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}));
    struct Case {
        int row;
        std::vector<double> cells;
        const char* why;
    };
    const Case cases[] = {
        {0, {2, 2, 2, 2, 2, 2, 2, 0, 1, 1, 0}, "[0, 7] free always, 8 to 10 added"},
        {1, {2, 2, 2, 1, 1, 1, 0, 2, 2}, "cells a short row lacks keep their defaults"},
        {2, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0, 1}, "10 to 12 added"},
        {3, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, "a whole row stays as stored"},
        {4, {2, 2, 2, 2, 2, 2, 2, 2}, "a whole row stays as stored"},
        {5, {2, 2, 2, 2}, "a whole row stays as stored"},
        {6, {}, "no locks"},
        {7, {}, "no locks"},
        {8, {0}, "[8, 0] added"},
    };
    for (const Case& c : cases) EXPECT_EQ(PartRow(c.row), c.cells) << "row " << c.row << ": " << c.why;
    EXPECT_EQ(b::array_length_2d(global[g::part_locked], 9), Value(0));

    // Nineteen cars and a row 0 of fourteen cells: what lies past the tables is left out.
    global[g::car_locked] = Value::Array(0, 0, 0, 0, 0, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0);
    cars = ListText(global[g::car_locked]);
    for (int c = 11; c < 14; ++c) global[g::part_locked][0][c] = 2;
    global[g::part_locked][0][7] = 1;
    parts = ListText(global[g::part_locked]);
    WriteSigned(kMeta, [&](const Value& m) {
        s::qs_map_replace(m, "lockedcars", cars);
        s::qs_map_replace(m, "lockeditems", parts);
    });
    s::init_gamestate_mp();
    EXPECT_EQ(Cells(global[g::car_locked]),
              (std::vector<double>{0, 0, 0, 0, 0, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(PartRow(0), (std::vector<double>{2, 2, 2, 2, 2, 2, 2, 0, 1, 1, 0}));
}

// A valid digest over values of the wrong form: each counts as missing, and no report comes.
TEST_F(ProgressLoad, HostileMetaValuesLoadAsMissing) {
    Frame frame("test", nullptr, nullptr);
    global[g::carwrecks] = 9;
    global[g::retries] = 8;
    global[g::matcheswon] = 7;
    global[g::keycount] = 2;
    global[g::mp_level_locked] = 6;
    global[g::part_locked][0][3] = -1;
    Value negativeCell = ListText(global[g::part_locked]);
    WriteSigned(kMeta, [&](const Value& m) {
        s::qs_map_replace(m, "wins", "many");
        s::qs_map_replace(m, "retries", 2.5);
        s::qs_map_replace(m, "carwrecks", -1);
        s::qs_map_replace(m, "keys", 1e12);
        s::qs_map_replace(m, "setuprm", 7);
        s::qs_map_replace(m, "mplevel", "7");
        s::qs_map_replace(m, "lockeditems", negativeCell);
        // A list text whose array claims five rows it does not hold: the list reader would report it.
        s::qs_map_replace(m, "lockedcars", "2E01000001000000020000000500000001000000");
    });
    s::init_gamestate_mp();
    EXPECT_EQ(Value(global[g::matcheswon]), Value(7));
    EXPECT_EQ(Value(global[g::retries]), Value(8));
    EXPECT_EQ(Value(global[g::carwrecks]), Value(9));
    EXPECT_EQ(Value(global[g::keycount]), Value(2));
    EXPECT_EQ(Value(global[g::setuproom_nr]), Value(1));
    EXPECT_EQ(Value(global[g::mp_level_locked]), Value(6));
    EXPECT_EQ(PartRow(0), (std::vector<double>{0, 0, 0, 0, 1, 2, 2, 0, 1, 1, 0})) << "the default table";
    EXPECT_EQ(Cells(global[g::car_locked]), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));

    // Text that is no list at all, a list of two tables and a table of texts count as missing too.
    WriteSigned(kMeta, [&](const Value& m) {
        s::qs_map_replace(m, "lockedcars", "not a list");
        s::qs_map_replace(m, "lockeditems", NumberListText({1, 2}));
    });
    s::init_gamestate_mp();
    EXPECT_EQ(Cells(global[g::car_locked]), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(PartRow(2), (std::vector<double>{0, 0, 1, 0, 1, 1, 1, 2, 0, 2, 1, 0, 1}));
}

// A flipped byte fails the digest: the next start keeps the file aside as "save.dat.bad" and
// begins from the defaults, and the next save writes a whole file again.
TEST_F(ProgressLoad, AFlippedByteSetsTheFileAsideAtTheNextStart) {
    {
        Frame frame("test", nullptr, nullptr);
        global[g::car_locked][4] = 0;
        WriteSigned(kMeta, [](const Value& m) {
            s::qs_map_replace(m, "keys", 4);
            s::qs_map_replace(m, "lockedcars", ListText(global[g::car_locked]));
        });
    }
    std::string bytes = files.Read(kMeta);
    ASSERT_GT(bytes.size(), 50u);
    bytes[bytes.find("keys") + 1] ^= 0x01;
    files.Write(kMeta, bytes);
    game.Finish();
    ASSERT_NO_FATAL_FAILURE(Boot());
    EXPECT_FALSE(files.Exists(kMeta));
    EXPECT_EQ(files.Read(std::string(kMeta) + ".bad"), bytes);
    EXPECT_EQ(game.Global(g::keycount), Value(0));
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Value(global[g::car_locked][4]), Value(1));

    global[g::carwrecks] = 3;
    campaign::SaveMetaProgress();
    Value back = s::scr_load_map_json_secure(kMeta);
    ASSERT_TRUE(s::qs_exists(back, 1)) << "the digest holds";
    EXPECT_EQ(s::qs_map_find_value(back, "carwrecks"), Value(3));
}

// The unlock screen spends keys and saves the tables: a new start reads them back.
TEST_F(ProgressLoad, UnlocksSurviveANewStart) {
    {
        Frame frame("test", nullptr, nullptr);
        global[g::keycount] = 5;
        ASSERT_EQ(Value(global[g::part_locked][0][5]), Value(2));
        for (int key = 0; key < 2; ++key) {
            global[g::part_locked][0][5] -= 1;
            global[g::keycount] -= 1;
        }
        global[g::car_locked][4] -= 1;
        global[g::keycount] -= 1;
        Value state = global[g::gamestate];
        s::qs_map_replace(state, "lockeditems", ListText(global[g::part_locked]));
        s::qs_map_replace(state, "lockedcars", ListText(global[g::car_locked]));
        s::qs_map_replace(state, "keys", global[g::keycount]);
        s::scr_save_map_json_secure(state, kMeta);
    }
    game.Finish();
    ASSERT_NO_FATAL_FAILURE(Boot());
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Value(global[g::part_locked][0][5]), Value(0));
    EXPECT_EQ(Value(global[g::car_locked][4]), Value(0));
    EXPECT_EQ(Value(global[g::keycount]), Value(2));
    EXPECT_EQ(Value(global[g::part_locked][0][4]), Value(1)) << "other cells keep their locks";
}

TEST_F(ProgressLoad, AFreshCampaignLoadGivesTheLoadValues) {
    Frame frame("test", nullptr, nullptr);
    global[g::sp_lives] = 1;
    global[g::sp_room] = 7;
    global[g::current_splevel] = 5;
    LoadCampaign();
    EXPECT_EQ(Value(global[g::sp_lives]), Value(3));
    EXPECT_EQ(Value(global[g::sp_room]), Value(0));
    EXPECT_EQ(Value(global[g::current_splevel]), Value(0));
    EXPECT_EQ(Value(global[g::gameroom]), Value(global[g::splevel][0]));
    EXPECT_EQ(Cells(global[g::sp_leveltime]), std::vector<double>(50, 0.0));
    Value list = s::qs_list_create();
    s::qs_list_read(list, s::qs_map_find_value(global[g::gamestate_sp], "leveltimes"));
    EXPECT_EQ(s::qs_list_size(list), Value(1));
    EXPECT_EQ(Cells(s::qs_get(list, 0)), std::vector<double>(50, 0.0));
    s::qs_list_destroy(list);
    EXPECT_EQ(Value(global[g::buildtime]), Value(300));
    EXPECT_EQ(Value(global[g::racetime]), Value(90));
}

TEST_F(ProgressLoad, CampaignFileKeysGoToTheirGlobals) {
    Frame frame("test", nullptr, nullptr);
    const double first = Value(global[g::trackpart][0][1]).Real(), second = Value(global[g::trackpart][2][3]).Real();
    global[g::sp_leveltime] = Value::Array(8.5, 0, 12.25);
    Value times = ListText(global[g::sp_leveltime]);
    WriteSigned(kCampaign, [&](const Value& m) {
        s::qs_map_replace(m, "splevel", 4);
        s::qs_map_replace(m, "timerace", 93.5);
        s::qs_map_replace(m, "goldmedals", 2);
        s::qs_map_replace(m, "silvermedals", 1);
        s::qs_map_replace(m, "bronzemedals", 3);
        s::qs_map_replace(m, "wrecks", 6);
        s::qs_map_replace(m, "partsplaced", 11);
        s::qs_map_replace(m, "partsdestroyed", 2);
        s::qs_map_replace(m, "cratescollected", 5);
        s::qs_map_replace(m, "pointinfo", -40);
        s::qs_map_replace(m, "stars", 9);
        s::qs_map_replace(m, "cartype", 3);
        s::qs_map_replace(m, "info", 0);
        s::qs_map_replace(m, "speedrun", 1);
        s::qs_map_replace(m, "partlist", NumberListText({first, second}));
        s::qs_map_replace(m, "catinfo", NumberListText({0, 2}));
        s::qs_map_replace(m, "partinfo", NumberListText({1, 3}));
        s::qs_map_replace(m, "leveltimes", times);
    });
    WriteSigned(kMeta, [](const Value& m) { s::qs_map_replace(m, "wins", 2); });
    global[g::matcheswon] = 0;
    LoadCampaign();
    struct Case {
        GlobalId var;
        double expected;
    };
    // Offline no preset's rules follow the file's "info" and "speedrun".
    const Case cases[] = {{g::sp_room, 4},      {g::sp_time_race, 93.5}, {g::gold_medals, 2}, {g::silver_medals, 1},
                          {g::bronze_medals, 3}, {g::sp_wrecks, 6},       {g::totalstars, 9},  {g::sp_lives, 3},
                          {g::draw_info, 0},     {g::speedrunmode, 1}};
    for (const Case& c : cases) EXPECT_EQ(Value(global[c.var]), Value(c.expected)) << "global " << c.var.id;
    EXPECT_EQ(Value(global[g::partsplaced][0]), Value(11));
    EXPECT_EQ(Value(global[g::partsdestroyed][0]), Value(2));
    EXPECT_EQ(Value(global[g::cratescollected][0]), Value(5));
    EXPECT_EQ(Value(global[g::points][0]), Value(-40));
    EXPECT_EQ(Value(global[g::playercartype][0]), Value(3));
    EXPECT_EQ(Cells(s::qs_list_to_array(global[g::partslist][0])), (std::vector<double>{first, second}));
    EXPECT_EQ(Cells(s::qs_list_to_array(global[g::cat_info][0])), (std::vector<double>{0, 2}));
    EXPECT_EQ(Cells(s::qs_list_to_array(global[g::part_info][0])), (std::vector<double>{1, 3}));
    std::vector<double> expectedTimes(50, 0.0);
    expectedTimes[0] = 8.5;
    expectedTimes[2] = 12.25;
    EXPECT_EQ(Cells(global[g::sp_leveltime]), expectedTimes) << "a short table is padded with no-time slots";
    EXPECT_EQ(s::qs_map_find_value(global[g::gamestate], "wins"), Value(2)) << "the meta map is taken in";
    EXPECT_EQ(Value(global[g::matcheswon]), Value(0)) << "but none of its keys read";
}

// Each load that reads a file takes its map in place of the one the global held, and that one goes
// (the meta map by both loads); a load that finds no file keeps the map it has.
TEST_F(ProgressLoad, AMapReadInPlaceOfAnotherLeavesNoMapBehind) {
    Frame frame("test", nullptr, nullptr);
    WriteSigned(kCampaign, [](const Value& m) { s::qs_map_replace(m, "splevel", 2); });
    WriteSigned(kMeta, [](const Value& m) { s::qs_map_replace(m, "wins", 2); });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const Value campaign = global[g::gamestate_sp], meta = global[g::gamestate];
        ASSERT_TRUE(static_cast<bool>(s::qs_exists(campaign, 1)));
        ASSERT_TRUE(static_cast<bool>(s::qs_exists(meta, 1)));
        LoadCampaign();
        EXPECT_FALSE(static_cast<bool>(s::qs_exists(campaign, 1))) << "the campaign map it replaced is gone";
        EXPECT_FALSE(static_cast<bool>(s::qs_exists(meta, 1))) << "the meta map it replaced is gone";
        EXPECT_EQ(s::qs_map_find_value(global[g::gamestate_sp], "splevel"), Value(2));
        EXPECT_EQ(s::qs_map_find_value(global[g::gamestate], "wins"), Value(2));
        const Value loadedMeta = global[g::gamestate];
        TSL_WITH(o::obj_control) { s::init_gamestate_mp(); }
        EXPECT_FALSE(static_cast<bool>(s::qs_exists(loadedMeta, 1))) << "the meta load takes its own in its place";
        EXPECT_TRUE(static_cast<bool>(s::qs_exists(global[g::gamestate], 1)));
    }
    b::file_delete(kCampaign);
    b::file_delete(kMeta);
    const Value kept = global[g::gamestate_sp];
    LoadCampaign();
    EXPECT_TRUE(Same(Value(global[g::gamestate_sp]), kept)) << "no file: the map stays";
    EXPECT_TRUE(static_cast<bool>(s::qs_exists(kept, 1)));
}

TEST_F(ProgressLoad, HostileCampaignValuesLoadAsMissing) {
    Frame frame("test", nullptr, nullptr);
    Value part = Value(global[g::trackpart][0][1]);
    WriteSigned(kCampaign, [&](const Value& m) {
        s::qs_map_replace(m, "splevel", -3);
        s::qs_map_replace(m, "live", "three");
        s::qs_map_replace(m, "leveltimes", 12);
        s::qs_map_replace(m, "cartype", 40);
        s::qs_map_replace(m, "stars", 1.5);
        s::qs_map_replace(m, "partlist", NumberListText({1, 1, 1, 1, 1, 1, 1, 1, 1}));
        s::qs_map_replace(m, "catinfo", NumberListText({0, 0, 0, 0, 0, 0, 0, 0, 0}));
        s::qs_map_replace(m, "partinfo", NumberListText({1, 1, 1, 1, 1, 1, 1, 1, 1}));
    });
    global[g::playercartype][0] = 2;
    LoadCampaign();
    EXPECT_EQ(Value(global[g::sp_room]), Value(0));
    EXPECT_EQ(Value(global[g::sp_lives]), Value(3));
    EXPECT_EQ(Value(global[g::totalstars]), Value(0));
    EXPECT_EQ(Value(global[g::playercartype][0]), Value(2));
    EXPECT_EQ(Cells(global[g::sp_leveltime]), std::vector<double>(50, 0.0));
    EXPECT_EQ(s::qs_list_size(global[g::partslist][0]), Value(0)) << "nine parts are more than an inventory holds";

    // Just past the ends: car model 17 of the seventeen (0 to 16), and a table of two rows.
    Value rows = b::array_create(1, 8.5);
    rows[1][0] = 9.5;
    ASSERT_EQ(b::array_height_2d(rows), Value(2));
    WriteSigned(kCampaign, [&](const Value& m) {
        s::qs_map_replace(m, "cartype", 17);
        s::qs_map_replace(m, "leveltimes", ListText(rows));
    });
    LoadCampaign();
    EXPECT_EQ(Value(global[g::playercartype][0]), Value(2));
    EXPECT_EQ(Cells(global[g::sp_leveltime]), std::vector<double>(50, 0.0));

    // Lists that disagree: a part that is not the catalogue's entry for its slot.
    WriteSigned(kCampaign, [&](const Value& m) {
        s::qs_map_replace(m, "partlist", NumberListText({part.Real() + 1000}));
        s::qs_map_replace(m, "catinfo", NumberListText({0}));
        s::qs_map_replace(m, "partinfo", NumberListText({1}));
    });
    LoadCampaign();
    EXPECT_EQ(s::qs_list_size(global[g::partslist][0]), Value(0));
    EXPECT_EQ(s::qs_list_size(global[g::cat_info][0]), Value(0));
}

// A campaign file that fails its digest is set aside and the load is that of a fresh save area; a
// meta file that fails is set aside too, and the meta map kept.
TEST_F(ProgressLoad, ACampaignFileFailingItsDigestIsSetAside) {
    Frame frame("test", nullptr, nullptr);
    WriteSigned(kCampaign, [](const Value& m) { s::qs_map_replace(m, "splevel", 4); });
    std::string bytes = files.Read(kCampaign);
    bytes[1] ^= 0x20;
    files.Write(kCampaign, bytes);
    files.Write(kMeta, "{}#0000000000000000000000000000000000000000#");
    Value meta = global[g::gamestate];
    LoadCampaign();
    EXPECT_FALSE(files.Exists(kCampaign));
    EXPECT_FALSE(files.Exists(kMeta));
    EXPECT_EQ(files.Read(std::string(kCampaign) + ".bad"), bytes);
    EXPECT_EQ(files.Read(std::string(kMeta) + ".bad"), "{}#0000000000000000000000000000000000000000#");
    EXPECT_EQ(Value(global[g::sp_room]), Value(0));
    EXPECT_TRUE(Same(global[g::gamestate], meta));
}

}  // namespace
}  // namespace campaign_test
