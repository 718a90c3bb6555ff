// The custom level saver in the editor room: what a level file holds, a level coming back part for
// part, the document kept in memory for a test drive, the terrain pictures, and the save names.
#include <filesystem>

#include "game/levels/level_room.h"

namespace levels_test {
namespace {

namespace fs = std::filesystem;

const char* const kBackgroundKeys[] = {"bg1x", "bg2x", "bg3x", "bg1y", "bg2y", "bg3y", "spr1", "spr2",
                                       "spr3", "col1", "col2", "col3", "sc1",  "sc2",  "sc3",  "st1",
                                       "st2",  "st3",  "a1",   "a2",   "a3",   "bg_maincol", "bgsaved"};

// The elements of a document's list, each as a line shows it.
std::vector<std::string> ListOf(const Value& document, const char* key) {
    std::vector<std::string> out;
    Value list = s::qs_map_find_value(document, key);
    for (Value i = 0; i < s::qs_list_size(list); ++i) out.push_back(Shown(s::qs_list_find_value(list, i)));
    return out;
}

using Lines = std::vector<std::string>;

class Saver : public EditorRoom {
protected:
    // The names of the files in the levels folder.
    Lines LevelFiles() const {
        Lines names;
        std::error_code error;
        for (const fs::directory_entry& e : fs::directory_iterator(files.Path("my_levels"), error))
            names.push_back(e.path().filename().string());
        return names;
    }
};

// A level of each static and course kind, fires with and without `recreate`, a hatch whose door
// it makes itself, and a terrain: saved as "mine" to its file, then loaded over other parts.
TEST_F(Saver, ALevelFileHoldsTheLevelAndBringsBackExactlyItsParts) {
    Value painted = Place(o::obj_platform_1x1, 312, 504);
    at(painted)[v::col] = 9957109;
    at(painted)[v::builder] = 1;
    at(painted)[v::phy_rotation] = 90;
    Place(o::obj_platform_3x1, 600, 504);
    Place(o::obj_ramp_3x2, 900, 600);
    Place(o::obj_ramp_3x2_flip, 1100, 600);
    Place(o::obj_checkpoint_1, 1000, 300);
    Place(o::obj_platform_startpos, 400, 900);
    Place(o::obj_platform_finish, 1500, 900);
    Place(o::obj_stay_fire, 700, 200);
    Value spent = Place(o::obj_stay_fire, 800, 200);
    at(spent)[v::recreate] = 0;
    Place(o::obj_hedge_down_place, 1300, 400);
    Place(o::obj_destruct_mountain, 1200, 720);
    game.Step(8);
    ASSERT_TRUE(b::instance_exists(o::obj_hedge_down)) << "the hatch has hung its door";
    // What stands at the save, but the spent fire and the door, which its hatch hangs again.
    Lines expected;
    for (const std::string& part : LevelParts())
        if (part.rfind("obj_hedge_down ", 0) != 0 && part.rfind("obj_stay_fire 800 ", 0) != 0) expected.push_back(part);
    ASSERT_EQ(expected.size(), LevelParts().size() - 2);

    Save("mine", 1);
    ASSERT_TRUE(files.Exists("my_levels/mine.dat"));
    EXPECT_FALSE(s::qs_exists(EditorMap(), 1)) << "a save to a file lets its document go";
    std::string text = files.Read("my_levels/mine.dat");
    EXPECT_NE(text.find("-4"), std::string::npos);
    EXPECT_NE(text.find("16777215"), std::string::npos);
    EXPECT_EQ(text.find("-4."), std::string::npos) << text;
    EXPECT_EQ(text.find("16777215."), std::string::npos) << text;

    Value document = ReadLevel("my_levels/mine.dat");
    ASSERT_TRUE(s::qs_exists(document, 1)) << text;
    for (const char* key : kListKeys) EXPECT_TRUE(s::qs_exists(s::qs_map_find_value(document, key), 2)) << key;
    for (const char* key : kBackgroundKeys) EXPECT_TRUE(s::qs_map_exists(document, key)) << key;
    EXPECT_EQ(s::qs_map_size(document), Value(34 + 3 + 23)) << "the lists, the three scalars and the background";
    EXPECT_EQ(s::qs_map_find_value(document, "startok"), Value(1));
    EXPECT_EQ(s::qs_map_find_value(document, "levelname"), Value("mine"));
    EXPECT_EQ(s::qs_map_find_value(document, "room"), Value("rm_editor_small"));
    EXPECT_EQ(s::qs_map_find_value(document, "bgsaved"), Value(1));
    EXPECT_EQ(ListOf(document, "partobj"), Lines{"obj_stay_fire"}) << "the spent fire is not made again";
    EXPECT_EQ(ListOf(document, "statobj"),
              (Lines{"obj_platform_1x1", "obj_platform_3x1", "obj_ramp_3x2", "obj_ramp_3x2_flip", "obj_hedge_down_place"}))
        << "the hatch's door comes back with the hatch";
    EXPECT_EQ(ListOf(document, "statobjcol")[0], "9957109");
    EXPECT_EQ(ListOf(document, "statobjb")[0], "1");
    EXPECT_EQ(ListOf(document, "statobjb")[1], "-4");
    EXPECT_EQ(ListOf(document, "statobjr")[0], "90");
    EXPECT_EQ(ListOf(document, "destobjspr"), Lines{"my_levels/mine_destruct_0.png"});
    EXPECT_TRUE(files.Exists("my_levels/mine_destruct_0.png"));
    s::qs_map_destroy(document);

    // Other parts stand in the room when the level is loaded through the index.
    Place(o::obj_platform_6x1, 200, 200);
    Place(o::obj_checkpoint_2, 1700, 300);
    Place(o::obj_ramp_3x1, 1500, 500);
    TSL_WITH(o::obj_control) { s::scr_index_custom_levels(); }
    ASSERT_EQ(global[g::custom_levelname][0], Value("mine"));
    global[g::loading_custom_level] = 1;
    TSL_WITH(o::obj_control) { s::scr_load_custom_level(0); }
    EXPECT_EQ(global[g::loading_custom_level], Value(0));
    EXPECT_EQ(LevelParts(), expected);
    game.Step(8);
    EXPECT_EQ(b::instance_number(o::obj_hedge_down), Value(1)) << "the hatch has hung its door again";
    // The terrain shows its saved picture, at the size of its grid.
    Value terrain = b::instance_find(o::obj_destruct_mountain, 0);
    EXPECT_NE(at(terrain)[v::sprite_index], b::object_get_sprite(o::obj_destruct_mountain));
    EXPECT_EQ(b::sprite_get_width(at(terrain)[v::sprite_index]), at(terrain)[v::width] * 24);
}

TEST_F(Saver, AnEmptyRoomGivesEmptyListsAndAStartNeedsAFinish) {
    Save("empty");
    Value map = EditorMap();
    for (const char* key : kListKeys) EXPECT_EQ(s::qs_list_size(s::qs_map_find_value(map, key)), Value(0)) << key;
    EXPECT_EQ(s::qs_map_find_value(map, "startok"), Value(0));
    EXPECT_EQ(s::qs_map_find_value(map, "levelname"), Value("empty"));

    Place(o::obj_platform_startpos, 400, 900);
    Place(o::obj_platform_startpos, 900, 900);
    Save("starts");
    EXPECT_EQ(s::qs_map_find_value(EditorMap(), "startok"), Value(0)) << "starts without a finish";
    Place(o::obj_platform_finish, 1500, 900);
    Save("both");
    EXPECT_EQ(s::qs_map_find_value(EditorMap(), "startok"), Value(1));
}

// A test drive keeps its document in the controller, refilled in place; a save to the file lets
// it go, and the next test drive makes a new one.
TEST_F(Saver, ATestDriveKeepsItsDocumentAndASaveToTheFileLetsItGo) {
    Place(o::obj_platform_1x1, 312, 504);
    Save("Save");
    Value first = EditorMap();
    Value firstNames = s::qs_map_find_value(first, "statobj");
    Place(o::obj_platform_2x1, 600, 504);
    Save("Save");
    EXPECT_TRUE(Same(EditorMap(), first)) << "the same map, refilled";
    EXPECT_FALSE(Same(s::qs_map_find_value(first, "statobj"), firstNames));
    EXPECT_EQ(s::qs_list_size(s::qs_map_find_value(first, "statobj")), Value(2));
    EXPECT_TRUE(Same(Value(at(editor)[v::stat_obj_list]), s::qs_map_find_value(first, "statobj")))
        << "the level-list variables are the document's lists";

    for (double flag : {0.0, 0.5}) {
        Save("Save", flag);
        EXPECT_FALSE(files.Exists("my_levels/Save.dat")) << flag;
        EXPECT_TRUE(s::qs_exists(EditorMap(), 1)) << flag;
    }
    Save("Save", 1);
    EXPECT_TRUE(files.Exists("my_levels/Save.dat"));
    EXPECT_FALSE(s::qs_exists(first, 1));
    Save("Save");
    EXPECT_TRUE(s::qs_exists(EditorMap(), 1));
    EXPECT_FALSE(Same(EditorMap(), first));
}

// Every save writes a picture per terrain: a test drive under the names it always had, a level
// file under names of its own, so that two levels never share pictures.
TEST_F(Saver, TerrainPicturesAreWrittenOnEverySaveUnderTheirLevelsNames) {
    Place(o::obj_destruct_mountain, 480, 720);
    Place(o::obj_destruct_banana, 1200, 720);
    game.Step(1);
    Save("Save");
    EXPECT_EQ(ListOf(EditorMap(), "destobjspr"), (Lines{"spr_destruct_0.png", "spr_destruct_1.png"}));
    EXPECT_TRUE(files.Exists("spr_destruct_0.png"));
    EXPECT_TRUE(files.Exists("spr_destruct_1.png"));
    EXPECT_FALSE(files.Exists("my_levels/Save.dat"));

    // A picture lost with the graphics device is painted again before it is saved.
    Value terrain = b::instance_find(o::obj_destruct_mountain, 0);
    b::surface_free(at(terrain)[v::surface]);
    Save("hills", 1);
    Save("dunes", 1);
    for (const char* file : {"my_levels/hills_destruct_0.png", "my_levels/hills_destruct_1.png",
                             "my_levels/dunes_destruct_0.png", "my_levels/dunes_destruct_1.png"})
        EXPECT_TRUE(files.Exists(file)) << file;
    Value hills = ReadLevel("my_levels/hills.dat");
    EXPECT_EQ(ListOf(hills, "destobjspr"), (Lines{"my_levels/hills_destruct_0.png", "my_levels/hills_destruct_1.png"}));
    s::qs_map_destroy(hills);
}

// A save name cannot reach outside "my_levels", nor hide its file: the file name and the stored
// name are mended alike, every letter keeping its case; a name of blanks only writes nothing.
TEST_F(Saver, SaveNamesArePlainFileNamesOfTheLevelFolder) {
    struct Case {
        const char* given;
        const char* stored;   // nullptr: refused
    };
    const Case cases[] = {
        {"../savegames/save", "___savegames_save"},   // would have written over the campaign save
        {"../a/b", "___a_b"},
        {"a\\b", "a_b"},
        {"tab\there", "tab_here"},
        {".hidden", "_hidden"},
        {".", "_"},
        {"..", "__"},
        {"a.b.", "a.b."},                              // only the dots it starts with
        {"MiXeD cAsE", "MiXeD cAsE"},
        {"loop de loop", "loop de loop"},
        {"n\xc3\xa4me", "n\xc3\xa4me"},               // letters beyond ASCII stay
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const Case& c : cases) {
        // Each name from an empty folder: a file an earlier row wrote proves nothing of this one.
        fs::remove_all(files.Path("my_levels"));
        const size_t before = LevelFiles().size();
        Save(c.given, 1);
        if (!c.stored) {
            EXPECT_EQ(LevelFiles().size(), before) << "\"" << c.given << "\" writes nothing";
            continue;
        }
        std::string file = std::string("my_levels/") + c.stored + ".dat";
        ASSERT_TRUE(files.Exists(file)) << c.given;
        Value document = ReadLevel(file);
        EXPECT_EQ(s::qs_map_find_value(document, "levelname"), Value(c.stored)) << c.given;
        s::qs_map_destroy(document);
    }
    EXPECT_FALSE(files.Exists("savegames/save.dat"));
    for (const std::string& name : LevelFiles()) EXPECT_NE(name[0], '.') << name;
}

// The level file is written beside the old one and renamed over it: a write that cannot finish
// leaves the old level whole.
TEST_F(Saver, AWriteThatFailsKeepsTheOldLevel) {
    Place(o::obj_platform_1x1, 312, 504);
    Save("mine", 1);
    std::string before = files.Read("my_levels/mine.dat");
    ASSERT_FALSE(before.empty());
    fs::create_directories(files.Path("my_levels/mine.dat.tmp"));
    Place(o::obj_platform_6x6, 900, 700);
    Save("mine", 1);
    EXPECT_EQ(files.Read("my_levels/mine.dat"), before);
}

}  // namespace
}  // namespace levels_test
