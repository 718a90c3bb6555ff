// The controller's start-up on the packed game: the first room's language check hands over to
// room 1, whose controller sets up the game; its singletons, tables, keys and guards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/run.h"
#include "data/save_area.h"
#include "game_code.h"
#include "game_config.h"
#include "harness/game_harness.h"

namespace control_test {
namespace {

using namespace tsl;
namespace fs = std::filesystem;

// Boots a complete game for each test and checks what its controller left behind in globals,
// instances and files in the save area. The StartUp tests share a fixture that steps to room 1
// before the body runs, while the StartUpFiles tests build their own game because their files must
// be in place before it starts. Input and room changes only show after game.Step, so each check
// follows at least one step. Direct use of global[] or of the b:: and s:: functions happens under
// an open Frame, while game.Global and Controller are also called without one.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Steps until the game is in room 1 and has run its first step there.
bool ReachRoom1(GameHarness& game) {
    // The room is tested before each step, so a game already in room 1 gets exactly one step.
    // After 30 frames elsewhere the result is false, which callers turn into a failed assertion.
    for (int frame = 0; frame < 30; ++frame) {
        if (game.Global(g::room) == Value(1)) {
            game.Step(1);
            return true;
        }
        game.Step(1);
    }
    return false;
}

// True for folders as well as files, since stat succeeds on both. Any failure of stat counts as
// absent.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// GoogleTest makes a new fixture object for each test, so every test has its own game and changes
// to globals don't carry over through it.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(ReachRoom1(game));
    }
    // The name is appended with no separator, so this relies on the root ending in a slash.
    std::string Saved(const std::string& name) const { return std::string(LoadSave_SaveRoot()) + name; }
    Value Controller(VarId var) const { return game.Get(o::obj_control, var); }
    GameHarness game;
};

TEST_F(StartUp, ReachesRoom1WithOneOfEachSingleton) {
    Frame frame("test", nullptr, nullptr);
    const ObjectId singletons[] = {o::obj_control, o::obj_net_control, o::obj_sound_control, o::obj_grid_control,
                                   o::obj_menu,    o::obj_action_text, o::obj_ps};
    for (ObjectId object : singletons)
        EXPECT_EQ(b::instance_number(object), Value(1)) << "object " << object.index;
    EXPECT_EQ(game.Get(o::obj_net_control, v::depth), Value(-700));
    EXPECT_EQ(Controller(v::creating), Value(0));
    EXPECT_TRUE(b::part_system_exists(global[g::ps]));
    // The built-in presets were written.
    for (const char* file : {"settings/starter.dat", "settings/shop/Supermarket_settings.dat",
                             "settings/shop/Kiosk_settings.dat"})
        EXPECT_TRUE(Exists(Saved(file))) << file;
    EXPECT_TRUE(fs::is_directory(Saved("my_levels")));
}

TEST_F(StartUp, GlobalsMatchTheirTables) {
    Frame frame("test", nullptr, nullptr);
    // Colours are packed with red in the lowest byte, then green, then blue: 249 + 195 * 256 + 30
    // * 65536 = 2016249. The grey expected for colour[6], 8421504, is 128 in all three bytes.
    const double yellow = 249 + 195 * 256 + 30 * 65536;
    // Both values are read while the array is being built, so every row is a snapshot from before
    // the first comparison. That lets one row expect another global's value, as tempstarttime does
    // with starttime.
    struct Case {
        const char* name;
        Value actual;
        Value expected;
    };
    const Case cases[] = {
        {"gameroom", global[g::gameroom], 9},
        {"splevel[14]", global[g::splevel][14], 58},
        {"splevel[16]", global[g::splevel][16], 56},
        {"splevel[42]", global[g::splevel][42], 84},
        {"tanklevel[16]", global[g::tanklevel][16], 39},
        {"mplevel[11]", global[g::mplevel][11], 17},
        {"mp_level_locked", global[g::mp_level_locked], 6},
        {"mp_levelname[0]", global[g::mp_levelname][0], "COLLOSSEUM"},
        {"mp_levelname[3]", global[g::mp_levelname][3], "A HOT DAY"},
        {"levelgroupname[1]", global[g::levelgroupname][1], "My Levels"},
        {"leaderboard[10]", global[g::leaderboard][10], "lb10"},
        {"leaderboard[42]", global[g::leaderboard][42], "lb42"},
        {"custom_levelname[0]", global[g::custom_levelname][0], " "},
        {"dl_level length", Value(global[g::dl_level]).Length(), 0},
        {"custom_level length", Value(global[g::custom_level]).Length(), 100},
        {"menu_x", global[g::menu_x], 960},
        {"menu_y", global[g::menu_y], 240},
        {"gpbtn[2]", global[g::gpbtn][2], 473},
        {"ammo[0][3]", global[g::ammo][0][3], 3},
        {"ammo[4][3]", global[g::ammo][4][3], 0},
        {"levelstate_sp length", Value(global[g::levelstate_sp]).Length(), 101},
        {"checkpoint_r length", Value(global[g::checkpoint_r]).Length(), 5},
        {"switchlevelname", global[g::switchlevelname], " "},
        {"gamemode", global[g::gamemode], "farfaraway"},
        {"setuproom_nr", global[g::setuproom_nr], 1},
        {"hmac_key", global[g::hmac_key], game_config::kSaveSigningKey},
        {"colour[1]", global[g::colour][1], yellow},
        {"colour[8]", global[g::colour][8], yellow},
        {"colour[6]", global[g::colour][6], 8421504},
        {"colour length", Value(global[g::colour]).Length(), 11},
        {"shopcol", global[g::shopcol], 0 + 174 * 256 + 240 * 65536},
        {"buildversion", global[g::buildversion], 1.18},
        {"flipping", global[g::flipping], -1},
        {"network", global[g::network], 0},
        {"pausetimeprev", global[g::pausetimeprev], 0},
        {"tempstarttime", global[g::tempstarttime], global[g::starttime]},
        {"timing", global[g::timing], 1},
        {"draw_info", global[g::draw_info], 1},
        {"curlevelname", Controller(v::curlevelname), " "},
        {"victory_timer", Controller(v::victory_timer), 90},
        {"turntime", Controller(v::turntime), 60},
        {"startposoff[3]", Controller(v::startposoff)[3], -180},
        {"advisor", Controller(v::advisor), -4},
        {"al1", Controller(v::al1), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
    // The second argument is the kind of structure asked for: 2 for openposlist and 6 for the
    // other three. An id checked against the wrong kind would not prove that the right table was
    // made.
    for (VarId var : {v::openposlist, v::rndchck, v::btimecheck, v::ptscheck})
        EXPECT_TRUE(s::qs_exists(Controller(var), var.id == v::openposlist.id ? 2 : 6)) << var.id;
    EXPECT_TRUE(s::qs_exists(global[g::gamestate], 1));
    EXPECT_TRUE(s::qs_exists(global[g::gamestate_sp], 1));
}

TEST_F(StartUp, FontTimerCyclesWhileTheAnimationIsOn) {
    Frame frame("test", nullptr, nullptr);
    std::vector<double> seen;
    for (int i = 0; i < 40; ++i) {
        game.Step(1);
        double id = Value(global[g::fntid]).Real();
        // Only changes are recorded, so the test doesn't depend on how many steps each value
        // lasts, as long as three changes fit into the 40 steps.
        if (seen.empty() || seen.back() != id) seen.push_back(id);
    }
    ASSERT_GE(seen.size(), 4u);
    // The cycle may be caught at any point, so the expected values count on from the first one
    // seen: starting at 2, the next three must be 0, 1 and 2.
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(seen[i], static_cast<double>((static_cast<int>(seen[0]) + i) % 3)) << i;
    // Switched off, the next tick resets the frame and the timer stays idle.
    global[g::font_ani] = 0;
    // Leaves time for the tick already pending to run. An alarm at -1 is not counting, so nothing
    // will start the cycle again by itself.
    game.Step(10);
    EXPECT_EQ(Value(global[g::fntid]), Value(0));
    EXPECT_EQ(Value(o::obj_control[v::alarm][3]), Value(-1));
}

TEST_F(StartUp, FunctionKeys) {
    Frame frame("test", nullptr, nullptr);
    // A marker value: U alone must leave the 7 alone, and U with Shift must replace it with 40.
    global[g::keycount] = 7;
    game.KeyTap(85);   // U alone
    game.Step(1);
    EXPECT_EQ(Value(global[g::keycount]), Value(7));
    // Shift is held for a step of its own before U arrives, so it is already down when the tap is
    // handled.
    game.KeyDown(160);   // left Shift
    game.Step(1);
    game.KeyTap(85);
    game.Step(1);
    game.KeyUp(160);
    EXPECT_EQ(Value(global[g::keycount]), Value(40));

    // Key 113 is F2. A step after each tap makes the three taps separate presses, giving pictures
    // 0 to 2 and leaving the counter at 3, the next number.
    for (int shot = 0; shot < 3; ++shot) {
        game.KeyTap(113);
        game.Step(1);
    }
    for (int shot = 0; shot < 3; ++shot)
        EXPECT_TRUE(Exists(Saved("Screens/Screen_" + std::to_string(shot) + ".png"))) << shot;
    EXPECT_FALSE(Exists(Saved("Screens/Screen_3.png")));
    EXPECT_EQ(Controller(v::screennum), Value(3));

    Value before = global[g::draw_info];
    // Key 114 is F3. It flips the sign of draw_info, so a start value of 1 goes to -1 and back to
    // 1.
    game.KeyTap(114);
    game.Step(1);
    EXPECT_EQ(Value(global[g::draw_info]), -before);
    game.KeyTap(114);
    game.Step(1);
    EXPECT_EQ(Value(global[g::draw_info]), before);
}

// Every controller counts its pictures from 0: after a return to the title (a new controller) the
// pictures already in the folder are passed over, never written over.
TEST_F(StartUp, ScreenshotsAfterAReturnToTheTitleAreNewFiles) {
    game.KeyTap(113);
    game.Step(1);
    const std::string first = Saved("Screens/Screen_0.png");
    ASSERT_TRUE(Exists(first));
    // The player's picture, told apart from any the game could write.
    { std::ofstream(first, std::ios::binary | std::ios::trunc) << "the player's first picture"; }
    {
        Frame frame("test", nullptr, nullptr);
        s::scr_restart_game();
    }
    // The return ends in room 1, where the game already is, so a step is run first to let the
    // restart begin before waiting for that room.
    game.Step(1);
    ASSERT_TRUE(game.StepToRoom(1, 30));
    game.Step(2);
    ASSERT_EQ(Controller(v::screennum), Value(0)) << "a new controller";
    // The new counter starts at 0, finds that picture taken and moves on to 1, then 2. Two taps
    // therefore leave it at 3, one more than the number of pictures taken.
    for (int shot = 0; shot < 2; ++shot) {
        game.KeyTap(113);
        game.Step(1);
    }
    EXPECT_EQ(ReadText(first), "the player's first picture");
    for (int shot : {1, 2}) {
        const std::string path = Saved("Screens/Screen_" + std::to_string(shot) + ".png");
        // rfind with position 0 can match only at the start, so this tests for the PNG signature.
        // The hex escape stops before the P, which is not a hex digit.
        EXPECT_EQ(ReadText(path).rfind("\x89PNG", 0), 0u) << path << " is a picture";
    }
    EXPECT_FALSE(Exists(Saved("Screens/Screen_3.png")));
    EXPECT_EQ(Controller(v::screennum), Value(3));
}

TEST_F(StartUp, ASecondControllerRemovesItselfAndLeavesTheLiveState) {
    Frame frame("test", nullptr, nullptr);
    Value live = game.Get(o::obj_control, v::id);
    Value openpos = Controller(v::openposlist);
    Value started = global[g::starttime];
    // Marks the running state: a second controller that set up the globals again would overwrite
    // the 12.
    global[g::keycount] = 12;
    Value second = b::instance_create_layer(0, 0, "control", o::obj_control);
    game.Step(1);
    EXPECT_FALSE(b::instance_exists(second));
    EXPECT_EQ(b::instance_number(o::obj_control), Value(1));
    EXPECT_EQ(game.Get(o::obj_control, v::id), live);
    EXPECT_TRUE(Same(Controller(v::openposlist), openpos));
    EXPECT_EQ(Value(global[g::starttime]), started);
    EXPECT_EQ(Value(global[g::keycount]), Value(12)) << "the general globals were not set again";
    EXPECT_EQ(b::instance_number(o::obj_menu), Value(1));
    EXPECT_EQ(b::instance_number(o::obj_net_control), Value(1));
}

TEST_F(StartUp, APadConnectedLaterBecomesTheMasterPad) {
    int pad = game.AttachController();
    // FAIL returns from the test, so a negative pad number never reaches PadAxis.
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(2);
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Value(global[g::masterpad_set]), Value(0)) << "a pad that does nothing is not chosen";
    game.PadAxis(pad, 1, 32767);   // the left stick pushed down
    game.Step(2);
    EXPECT_EQ(Value(global[g::masterpad_set]), Value(1));
    EXPECT_EQ(Value(global[g::masterpad]), Value(0));
}

TEST_F(StartUp, RoomStartResetsTheNetworkIds) {
    Frame frame("test", nullptr, nullptr);
    global[g::g_tankbomb_id] = 5;
    global[g::g_goo_id] = 6;
    global[g::net_crate_id] = 7;
    // Room 1 is the current room, so this starts it over. The change waits for the end of the
    // running step, which is why the ids are checked after stepping.
    b::room_goto(1);
    game.Step(2);
    for (GlobalId id : {g::g_tankbomb_id, g::g_goo_id, g::net_crate_id}) EXPECT_EQ(Value(global[id]), Value(0)) << id.id;
    EXPECT_EQ(b::instance_number(o::obj_menu), Value(1)) << "room 1 keeps its one menu";
}

TEST(StartUpFiles, AnExistingSupermarketPresetIsReplaced) {
    TempDir xdg;
    // The text is copied because setenv may invalidate what getenv returned. Afterwards the
    // pointer serves only to tell an unset variable from an empty one.
    const char* previous = getenv("XDG_DATA_HOME");
    std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", xdg.path.c_str(), 1);
    // Run after the variable changes so that the save area is looked up under the temporary
    // folder, and again at the end once the old value is back.
    LoadSave_Init();
    // The save area is named after the game, which is known only once its data file is read.
    std::string file = xdg.File("scrivlet/settings/shop/Supermarket_settings.dat");
    fs::create_directories(fs::path(file).parent_path());
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // game starts. The folders come first because ofstream does not create them.
    std::ofstream(file) << "edited by the player";
    {
        GameHarness game;
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(ReachRoom1(game));
            std::string text = ReadText(file);
        EXPECT_EQ(text.find("edited"), std::string::npos);
        EXPECT_NE(text.find("\"settings_name\":\"Supermarket\""), std::string::npos) << text;
        game.Finish();
    }
    if (previous) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    LoadSave_Init();
}

// The signing phrase comes from "SaveSigningKey" in the "Game" section of options.ini beside the
// data file when the player's machine gives one.
TEST(StartUpFiles, SigningPhraseFromOptionsIni) {
    fs::path build = SCRIVLET_BUILD_DIR;
    TempDir beside;
    // Only the listed entries are carried over, so the options.ini written below is the only one
    // beside the copied data file.
    for (const fs::directory_entry& entry : fs::directory_iterator(build)) {
        std::string name = entry.path().filename().string();
        // The data file is copied: the runner follows a link to the folder it lies in.
        if (name == "data.win") fs::copy_file(entry.path(), fs::path(beside.path) / name);
        else if (name.rfind("audiogroup", 0) == 0 || name == "fonts" || name == "localization")
            fs::create_symlink(entry.path(), fs::path(beside.path) / name);
    }
    // The lines end in \r\n while the expected phrase has no \r, so this also checks that the line
    // ending is dropped.
    std::ofstream(beside.File("options.ini")) << "[Game]\r\nSaveSigningKey=a phrase of the player's own\r\n";
    GameHarness game;
    ASSERT_TRUE(game.Start(std::vector<std::string>{"-game", beside.File("data.win")})) << game.Error();
    ASSERT_TRUE(ReachRoom1(game));
    EXPECT_EQ(game.Global(g::hmac_key), Value("a phrase of the player's own")) << game.Global(g::hmac_key).Text();
    game.Finish();
}

}  // namespace
}  // namespace control_test
