// The index of the player's own levels: what it lists and counts, the stored names, files written
// over several lines, the maps of an earlier run, and whether a save name is taken.
#include <filesystem>
#include <iterator>

#include "harness/console_capture.h"

#include "game/levels/level_room.h"
#include "levels/level_document.h"

namespace levels_test {
namespace {

namespace fs = std::filesystem;

class Index : public EditorRoom {
protected:
    static void Run() {
        TSL_WITH(o::obj_control) { s::scr_index_custom_levels(); }
    }
    static int Count(GlobalId count) { return Value(global[count]).Int(); }
    // The listed levels as "name ready room", sorted: the file search's order is the platform's.
    static std::vector<std::string> Listed() {
        std::vector<std::string> out;
        for (int i = 0; i < Count(g::custom_level_tot_count); ++i)
            out.push_back(Shown(Value(global[g::custom_levelname])[i]) + " " + Shown(Value(global[g::custom_lvl_ready])[i]) +
                          " " + Shown(Value(global[g::room_to_use])[i]));
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Index, ThreeLevelsOneReadyAreListedUnderTheirStoredNames) {
    Place(o::obj_platform_startpos, 400, 900);
    Place(o::obj_platform_finish, 1500, 900);
    Save("ready", 1);
    TSL_WITH(o::obj_platform_finish) { b::instance_destroy(); }
    Save("unready", 1);
    // The same level written over several lines, and one whose file bears another name.
    std::string text = files.Read("my_levels/unready.dat");
    std::string lines;
    for (char c : text) lines += c == ',' ? std::string(",\r\n") : std::string(1, c);
    files.Write("my_levels/lines.dat", lines);
    fs::rename(files.Path("my_levels/unready.dat"), files.Path("my_levels/other.dat"));
    text = files.Read("my_levels/lines.dat");
    ASSERT_NE(text.find("\r\n"), std::string::npos);

    Run();
    EXPECT_EQ(Count(g::custom_level_tot_count), 3);
    EXPECT_EQ(Count(g::custom_level_count), 1);
    // "other.dat" and "lines.dat" both hold the level stored as "unready".
    EXPECT_EQ(Listed(), (std::vector<std::string>{"ready 1 106", "unready 0 106", "unready 0 106"}));
    Value kept = global[g::custom_level][0];
    EXPECT_TRUE(s::qs_exists(kept, 1));
    EXPECT_TRUE(s::qs_exists(s::qs_map_find_value(kept, "statobj"), 2)) << "the whole map is kept";

    // The next run decodes its own maps and lets the last run's go.
    Run();
    EXPECT_FALSE(s::qs_exists(kept, 1));
    EXPECT_EQ(Count(g::custom_level_tot_count), 3);

    // An empty folder lists nothing; what an earlier run listed stays beyond the counts.
    for (const char* file : {"my_levels/ready.dat", "my_levels/other.dat", "my_levels/lines.dat"})
        fs::remove(files.Path(file));
    Run();
    EXPECT_EQ(Count(g::custom_level_tot_count), 0);
    EXPECT_EQ(Count(g::custom_level_count), 0);
    EXPECT_TRUE(is_string(Value(global[g::custom_levelname])[0]));
}

// A level whose stored name is no plain file name (the folder itself, its parent, a path) is not
// listed: the loader would open the file by that name. Each is refused in one line.
TEST_F(Index, AStoredNameThatIsNoPlainFileNameIsRefused) {
    Place(o::obj_platform_startpos, 400, 900);
    Place(o::obj_platform_finish, 1500, 900);
    Save("ready", 1);
    const std::string text = files.Read("my_levels/ready.dat");
    const std::string stored = "\"levelname\":\"ready\"";
    ASSERT_NE(text.find(stored), std::string::npos) << text;
    const char* const names[] = {"..", ".", "a/b", "../up"};
    for (size_t k = 0; k < std::size(names); ++k) {
        std::string bad = text;
        bad.replace(bad.find(stored), stored.size(), std::string("\"levelname\":\"") + names[k] + "\"");
        files.Write("my_levels/bad" + std::to_string(k) + ".dat", bad);
    }
    const std::string console = harness::CaptureConsole([] { Run(); });
    EXPECT_EQ(Listed(), (std::vector<std::string>{"ready 1 106"}));
    for (size_t k = 0; k < std::size(names); ++k)
        EXPECT_NE(console.find("[Level] refused my_levels/bad" + std::to_string(k) +
                               ".dat: \"levelname\" is no plain file name"),
                  std::string::npos)
            << names[k] << ": " << console;
}

// Freeing the own levels' maps empties the index with them: a reader of the index (the level
// select offers the own levels by its count) lists none of the freed levels, whose maps are gone.
TEST_F(Index, FreeingTheMapsEmptiesTheIndex) {
    Place(o::obj_platform_startpos, 400, 900);
    Place(o::obj_platform_finish, 1500, 900);
    Save("first", 1);
    Save("second", 1);
    Run();
    ASSERT_EQ(Listed(), (std::vector<std::string>{"first 1 106", "second 1 106"}));
    const std::vector<Value> freed = {global[g::custom_level][0], global[g::custom_level][1]};

    levels::DropOwnLevels();
    for (const Value& map : freed) EXPECT_FALSE(s::qs_exists(map, 1));
    EXPECT_EQ(Count(g::custom_level_tot_count), 0);
    EXPECT_TRUE(Listed().empty());
    // A freeing with nothing listed frees nothing, and the next index lists the folder again.
    levels::DropOwnLevels();
    Run();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"first 1 106", "second 1 106"}));
}

TEST_F(Index, CheckOverwriteTellsWhetherTheFileIsThere) {
    Save("taken", 1);
    struct Case {
        const char* path;
        double expected;
    };
    for (const Case& c : {Case{"my_levels/taken.dat", 1}, Case{"my_levels/free.dat", 0}, Case{"my_levels/taken", 0}})
        EXPECT_EQ(s::check_overwrite(c.path), Value(c.expected)) << c.path;
}

}  // namespace
}  // namespace levels_test
