// The index of downloaded levels over the save area's "modio/mods": which folders it lists, what
// it says of the ones it cannot list, and what a later run keeps and drops.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/ds_table.h"
#include "game/levels/level_room.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "harness/save_area_files.h"

namespace {

using namespace tsl;
namespace fs = std::filesystem;

class DownloadedLevels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        game.Step(1);
        frame = std::make_unique<Frame>("test", nullptr, nullptr);
    }
    void TearDown() override { frame.reset(); }

    // A level folder as the mod screens install it: its record and its level file.
    void Install(const std::string& folder, const std::string& config, const std::string& level,
                 const std::string& file = "level.dat") {
        files.Write("modio/mods/" + folder + "/config.json", config);
        files.Write("modio/mods/" + folder + "/data/" + file, level);
    }
    // A whole level map, without parts, named `name` and played in `room` (JSON text).
    static std::string Level(const std::string& name, const std::string& room) {
        std::string text = "{";
        for (const char* key : levels_test::kListKeys) text += std::string("\"") + key + "\":[],";
        return text + "\"levelname\":\"" + name + "\",\"room\":" + room + "}";
    }
    // What the debug console says while the index runs.
    static std::string Index() {
        ::testing::internal::CaptureStdout();
        s::scr_index_downloaded_levels();
        return ::testing::internal::GetCapturedStdout();
    }
    // The listed levels as "id name room", by id; the name is the one the lists show, which a
    // level whose record names none takes from its file.
    static std::vector<std::string> Listed() {
        std::vector<std::string> out;
        Value count = global[g::dl_level_count];
        EXPECT_EQ(Value(global[g::dl_level]).Length(), count.Int());
        EXPECT_EQ(Value(global[g::dl_level_id]).Length(), count.Int());
        for (int i = 0; i < count.Int(); ++i) {
            Value name = global[g::dl_levelname][i];
            out.push_back(std::to_string(Value(global[g::dl_level_id][i]).Int()) + " " +
                          (is_string(name) ? name.Text() : "(undefined)") + " " +
                          std::to_string(Value(global[g::dl_level_room][i]).Int()));
            Value record = s::qs_map_find_value(global[g::modio_config_map], global[g::dl_level_id][i]);
            if (!is_string(s::qs_map_find_value(record, "name"))) {
                EXPECT_EQ(s::qs_map_find_value(global[g::dl_level][i], "levelname"), name);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    GameHarness game;
    SaveAreaFiles files;
    std::unique_ptr<Frame> frame;
};

TEST_F(DownloadedLevels, CompleteFoldersNamedByDigitsAreListedAndTheRestSaySoOrNot) {
    Install("12", "{\"id\":12,\"name\":\"docks\"}", Level("docks", "\"rm_editor_medium\""));
    Install("007", "{\"id\":7}", Level("breeze", "106"));
    Install("4", "{\"id\":4}", Level("two files", "108"), "a.dat");
    files.Write("modio/mods/4/data/b.dat", Level("two files", "108"));
    Install("ab1", "{}", Level("letters", "106"));
    files.Write("modio/mods/55", "a loose file");
    files.Write("modio/mods/30/config.json", "{}");  // no data folder
    files.Write("modio/mods/31/config.json", "{}");
    files.Write("modio/mods/31/data/readme.txt", "no level here");
    Install("32", "not json", Level("bad record", "106"));
    Install("33", "{}", "{\"levelname\":");
    Install("34", "{}", Level("nowhere", "\"rm_nowhere\""));
    Install("35", "{}", Level("no room", "999"));
    Install("36", "{}", "{\"levelname\":\"roomless\"}");
    Install("37", "{}", Level("overworld", "\"rm_overworld\""));
    Install("38", "{}", Level("../escape", "106"));
    // Names that are a folder itself or its parent: loading the level would read that folder.
    Install("39", "{}", Level("..", "106"));
    Install("40", "{}", Level(".", "107"));

    std::string console = Index();
    const std::string base = "modio/mods/";
    EXPECT_EQ(Listed(), (std::vector<std::string>{"12 docks 107", "4 two files 108", "7 breeze 106"}));
    EXPECT_EQ(global[g::dl_level_count], Value(3));
    EXPECT_NE(console.find(base + "31 has no actual level files"), std::string::npos) << console;
    EXPECT_NE(console.find("Invalid JSON in " + base + "32/config.json"), std::string::npos) << console;
    EXPECT_NE(console.find("Invalid JSON in " + base + "33/data/level.dat"), std::string::npos) << console;
    for (const char* quiet : {"ab1", "55", "/30"})
        EXPECT_EQ(console.find(quiet), std::string::npos) << quiet << " is passed over without a word: " << console;
    // Levels the game cannot play are refused in one line each, and stay installed.
    for (const char* refused : {"34/data/level.dat: \"room\" names no editor room",
                                "35/data/level.dat: \"room\" names no editor room",
                                "36/data/level.dat: \"destobj\" missing" /* no whole level map */,
                                "37/data/level.dat: \"room\" names no editor room",
                                "38/data/level.dat: \"levelname\" is no plain file name",
                                "39/data/level.dat: \"levelname\" is no plain file name",
                                "40/data/level.dat: \"levelname\" is no plain file name"})
        EXPECT_NE(console.find(std::string("[Level] refused ") + base + refused), std::string::npos) << refused << console;
    EXPECT_TRUE(files.Exists("modio/mods/37/data/level.dat"));
    // The records are kept under the levels' ids.
    Value records = global[g::modio_config_map];
    EXPECT_EQ(s::qs_map_find_value(s::qs_map_find_value(records, 12), "name"), Value("docks"));
    EXPECT_EQ(s::qs_map_find_value(s::qs_map_find_value(records, 7), "id"), Value(7));
    EXPECT_EQ(s::qs_map_size(records), Value(3));
}

TEST_F(DownloadedLevels, ALaterRunListsOnlyWhatIsStillInstalled) {
    Install("12", "{}", Level("docks", "107"));
    Install("20", "{}", Level("snow", "108"));
    // A record the mod screens keep outlives a run that had no earlier levels to drop.
    global[g::modio_config_map] = s::qs_map_create();
    s::qs_map_set(global[g::modio_config_map], 999, "browsed");
    Index();
    ASSERT_EQ(Listed(), (std::vector<std::string>{"12 docks 107", "20 snow 108"}));
    EXPECT_EQ(s::qs_map_find_value(global[g::modio_config_map], 999), Value("browsed"));
    Value first = global[g::dl_level][0];

    fs::remove_all(files.Path("modio/mods/12"));
    Index();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"20 snow 108"}));
    EXPECT_FALSE(s::qs_exists(first, 1)) << "the earlier run's maps are gone";
    EXPECT_EQ(s::qs_map_size(global[g::modio_config_map]), Value(1));

    fs::remove_all(files.Path("modio/mods/20"));
    Index();
    EXPECT_EQ(global[g::dl_level_count], Value(0));
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(Value(global[g::dl_levelname]).Length(), 0);
    EXPECT_EQ(s::qs_map_size(global[g::modio_config_map]), Value(0));
}

// Every complete level is listed, so that the mod screens know it is installed; only one with a
// start and a finish is marked ready for a race.
TEST_F(DownloadedLevels, OnlyALevelWithAStartAndAFinishIsReadyToRace) {
    auto withParts = [](const std::string& name, const std::vector<std::string>& parts) {
        std::string text = Level(name, "106"), objects, xs;
        for (const std::string& part : parts) {
            objects += (objects.empty() ? "\"" : ",\"") + part + "\"";
            xs += xs.empty() ? "600" : ",1400";
        }
        for (const auto& [key, list] : {std::pair<std::string, std::string>{"cpobj", objects}, {"cpobjx", xs}, {"cpobjy", xs}})
            text.replace(text.find("\"" + key + "\":[]"), key.size() + 5, "\"" + key + "\":[" + list + "]");
        return text;
    };
    Install("12", "{}", withParts("whole", {"obj_platform_startpos", "obj_platform_finish"}));
    Install("13", "{}", withParts("no finish", {"obj_platform_startpos"}));
    Install("14", "{}", withParts("no start", {"obj_platform_finish"}));
    Index();
    ASSERT_EQ(Listed(), (std::vector<std::string>{"12 whole 106", "13 no finish 106", "14 no start 106"}));
    std::vector<std::string> ready;
    for (int i = 0; i < 3; ++i)
        ready.push_back(std::to_string(Value(global[g::dl_level_id][i]).Int()) + ":" +
                        std::to_string(Value(global[g::dl_lvl_ready][i]).Int()));
    std::sort(ready.begin(), ready.end());
    EXPECT_EQ(ready, (std::vector<std::string>{"12:1", "13:0", "14:0"}));
}

// The lists show a level by the name the service gave it, the one the player chose it by on the
// service's page; a record with no name that shows anything leaves the name inside the level file.
TEST_F(DownloadedLevels, ALevelIsListedByItsServiceNameElseByItsFileName) {
    const std::string longName(150, 'x');
    struct Case {
        const char* folder;
        std::string record;   // the config.json the mod screens wrote
        const char* shown;
    } cases[] = {
        {"12", "{\"id\":12,\"name\":\"Stand-in Ramp Run\"}", "Stand-in Ramp Run"},
        {"13", "{\"id\":13}", "WALKB1"},
        {"14", "{\"name\":\"\"}", "WALKB1"},
        {"15", "{\"name\":\"   \"}", "WALKB1"},
        {"16", "{\"name\":42}", "WALKB1"},
        {"17", "{\"name\":{\"en\":\"x\"}}", "WALKB1"},
        {"18", "{\"name\":\"two\\nlines\\r\"}", "two lines "},
        {"19", "{\"name\":\"" + longName + "\"}", ""},
    };
    for (const Case& c : cases) Install(c.folder, c.record, Level("WALKB1", "106"));
    Index();
    ASSERT_EQ(global[g::dl_level_count], Value(8));
    for (int i = 0; i < 8; ++i) {
        const std::string id = std::to_string(Value(global[g::dl_level_id][i]).Int());
        for (const Case& c : cases) {
            if (id != c.folder) continue;
            SCOPED_TRACE(c.record);
            const std::string expected = std::string(c.shown).empty() ? longName.substr(0, 100) : c.shown;
            EXPECT_EQ(Value(global[g::dl_levelname][i]), Value(expected.c_str()));
            EXPECT_EQ(s::qs_map_find_value(global[g::dl_level][i], "levelname"), Value("WALKB1")) << "the level keeps its own";
        }
    }
}

// Each rebuild destroys what the last one made: the level maps and the records, with the maps nested
// in them, and the record of a folder whose id another folder took too. The data-structure table
// holds as many maps after ten rebuilds as after one, and after the last level goes, as before the
// first came.
TEST_F(DownloadedLevels, RebuildsLeaveNoMapsOfTheirOwnBehind) {
    auto liveMaps = [] {
        int live = 0;
        for (int32_t i = 0; i < g_DsMaps.count; ++i) live += g_DsMaps.Get(i) != nullptr;
        return live;
    };
    const std::string record = "{\"id\":12,\"name\":\"docks\",\"modfile\":{\"filehash\":{\"md5\":\"a\"}}}";
    global[g::modio_config_map] = s::qs_map_create();
    const int before = liveMaps();
    Install("12", record, Level("docks", "107"));
    Install("012", record, Level("docks again", "107"));
    Install("20", "{\"id\":20,\"stats\":{\"mod_id\":20}}", Level("snow", "108"));
    Install("21", record, Level("nowhere", "999"));   // refused: its maps go at once
    Index();
    ASSERT_EQ(Listed(), (std::vector<std::string>{"12 docks 107", "12 docks 107", "20 snow 108"}));
    const int once = liveMaps();
    EXPECT_GT(once, before);
    for (int rebuild = 2; rebuild <= 10; ++rebuild) {
        Index();
        EXPECT_EQ(liveMaps(), once) << "rebuild " << rebuild;
    }
    EXPECT_EQ(s::qs_map_find_value(s::qs_map_find_value(global[g::modio_config_map], 20), "id"), Value(20));
    for (const char* folder : {"12", "012", "20", "21"}) fs::remove_all(files.Path(std::string("modio/mods/") + folder));
    Index();
    EXPECT_EQ(global[g::dl_level_count], Value(0));
    EXPECT_EQ(liveMaps(), before) << "every map the index made is gone with its level";
}

// The language page's apply sets the level tables up again in the new language and lists the
// player's own levels and the downloaded ones anew: each level is offered at the place it had, the
// downloaded ones with their records, and the maps the last listing decoded go with it, so that
// applying again and again holds as many maps and lists as applying once.
TEST_F(DownloadedLevels, ALanguageAppliedAgainKeepsEveryLevelWhereItWasAndHoldsNoMore) {
    auto live = [](const auto& table) {
        int n = 0;
        for (int32_t i = 0; i < table.count; ++i) n += table.slots[i] != nullptr;
        return n;
    };
    Install("12", "{\"id\":12,\"name\":\"docks\",\"modfile\":{\"filehash\":{\"md5\":\"a\"}}}", Level("docks", "107"));
    Install("20", "{\"id\":20}", Level("snow", "108"));
    files.Write("my_levels/mine.dat", Level("mine", "106"));
    files.Write("my_levels/yours.dat", Level("yours", "107"));
    // Listed as the game lists them once the folders hold them.
    TSL_WITH(o::obj_control) {
        s::scr_index_custom_levels();
        s::scr_index_downloaded_levels();
    }
    // What the tables offer, place by place.
    auto offered = [] {
        std::vector<std::string> out;
        for (int i = 0; i < Value(global[g::custom_level_tot_count]).Int(); ++i)
            out.push_back("own " + std::to_string(i) + " " + Value(global[g::custom_levelname][i]).Text() + " " +
                          std::to_string(Value(global[g::room_to_use][i]).Int()) + " " +
                          Value(s::qs_map_find_value(global[g::custom_level][i], "levelname")).Text());
        for (int i = 0; i < Value(global[g::dl_level_count]).Int(); ++i) {
            Value id = global[g::dl_level_id][i];
            Value record = s::qs_map_find_value(global[g::modio_config_map], id);
            out.push_back("download " + std::to_string(i) + " " + std::to_string(id.Int()) + " " +
                          Value(global[g::dl_levelname][i]).Text() + " " +
                          std::to_string(Value(global[g::dl_level_room][i]).Int()) + " " +
                          Value(s::qs_map_find_value(global[g::dl_level][i], "levelname")).Text() + " record " +
                          std::to_string(Value(s::qs_map_find_value(record, "id")).Int()));
        }
        return out;
    };
    const std::vector<std::string> listed = offered();
    ASSERT_EQ(listed.size(), 4u) << ::testing::PrintToString(listed);
    auto apply = [&] {
        Value host = b::instance_find(o::obj_menu, 0);
        at(host)[v::alarm][3] = 1;
        frame.reset();
        game.Step(2);
        frame = std::make_unique<Frame>("test", nullptr, nullptr);
    };
    apply();
    EXPECT_EQ(offered(), listed) << "after the first apply";
    const int maps = live(g_DsMaps), lists = live(g_DsLists);
    for (int again = 2; again <= 5; ++again) {
        apply();
        EXPECT_EQ(offered(), listed) << "apply " << again;
        EXPECT_EQ(live(g_DsMaps), maps) << "apply " << again;
        EXPECT_EQ(live(g_DsLists), lists) << "apply " << again;
    }
}

TEST_F(DownloadedLevels, WithoutTheModsFolderNothingChanges) {
    EXPECT_EQ(Index(), "");
    EXPECT_EQ(global[g::dl_level_count], Value(0));
    EXPECT_EQ(global[g::dl_levelname][0], Value(" ")) << "the level tables' start";
    EXPECT_EQ(Value(global[g::dl_level]).Length(), 0);
}

}  // namespace
