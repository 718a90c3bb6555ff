// options.ini beside the game file, and the command line winning over it.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/options.h"
#include "core/options_ini.h"
#include "core/runner.h"
#include "core/timing.h"
#include "data/file_builtins.h"
#include "data/ini_file.h"
#include "harness/console_capture.h"
#include "harness/game_harness.h"

namespace {

// Feeds INI text to Options_ReadIni and checks the process-wide settings it changes: g_Options,
// g_Runner, g_IniOptions, the timing margin and the LAN port. Most tests pass the text straight in
// through Read; the last starts a real game with an options.ini beside its data file. SetUp saves
// or resets these globals and TearDown puts them back, as a value left behind would alter later
// tests in the same process. Where a setting was also given on the command line, the flag in
// g_Runner must win.
class OptionsIni : public ::testing::Test {
protected:
    void SetUp() override {
        savedRunner_ = g_Runner;
        savedMargin_ = g_Options.sleepMargin;
        savedTiming_ = Timing_SleepMargin;
        g_IniOptions = IniOptions{};
    }
    void TearDown() override {
        g_Runner = savedRunner_;
        g_Options.sleepMargin = savedMargin_;
        Timing_SleepMargin = savedTiming_;
        g_IniOptions = IniOptions{};
        // Loading a game can leave its options.ini as the current document, which the next test
        // would otherwise find open.
        Ini_CloseCurrent();
    }
    // The document is gone when this returns, so what Options_ReadIni keeps must be in the globals
    // by then.
    static void Read(const char* text) {
        IniFile d;
        d.ParseText(text);
        Options_ReadIni(&d);
    }
    RunnerSettings savedRunner_;
    int savedMargin_ = 0, savedTiming_ = 0;
};

TEST_F(OptionsIni, SleepMargin) {
    struct Case { const char* text; bool given; int expected; };
    const Case cases[] = {
        {"[Windows]\nSleepMargin=5\n", false, 5},
        {"[Windows]\nSleepMargin=-3\n", false, 0},
        {"[Windows]\nSleepMargin=5\n", true, 2},   // -sleepmargin 2 on the command line wins
        {"[Windows]\nOther=5\n", false, 2},        // a missing key leaves the value
    };
    for (const Case& c : cases) {
        // Both margins start at 2, so an expected 2 means that the text changed nothing. A
        // negative margin is raised to 0.
        g_Options.sleepMargin = Timing_SleepMargin = 2;
        g_Runner.sleepMarginGiven = c.given;
        Read(c.text);
        EXPECT_EQ(g_Options.sleepMargin, c.expected) << c.text;
        // The margin is held in two places, which must move together.
        EXPECT_EQ(Timing_SleepMargin, c.expected) << c.text;
    }
}

TEST_F(OptionsIni, VertexBuffersSyncDebugAndTrace) {
    // Method 2 switches the first vertex buffer way off and the second on. Debug=1 also sets the
    // debug flags to 2. Turning portrait off leaves landscape on, as the text does not name it.
    Read("[Windows]\nVertexBufferMethod=2\nAlternateSyncMethod=1\n[DEFAULT]\nDebug=1\nTrace=1\nOrientPortrait=False\n");
    EXPECT_FALSE(g_IniOptions.vertexBufferFirst);
    EXPECT_TRUE(g_IniOptions.vertexBufferSecond);
    EXPECT_TRUE(g_IniOptions.alternateSync);
    EXPECT_TRUE(g_Runner.debug);
    EXPECT_EQ(g_Runner.debugFlags, 2);
    EXPECT_TRUE(g_Runner.trace);
    EXPECT_FALSE(g_IniOptions.orientPortrait);
    EXPECT_TRUE(g_IniOptions.orientLandscape);

    g_IniOptions = IniOptions{};
    g_Runner.multiVB = true;       // -multivb and -manualvsync were given
    g_Runner.manualVSync = true;
    // The same two Windows lines as above now change nothing, because the command line flags are
    // set. Debug is still on from the first half, so the false below shows that Debug=0 clears it.
    // The 7 for OrientLandscape does not switch it off.
    Read("[Windows]\nVertexBufferMethod=2\nAlternateSyncMethod=1\n[DEFAULT]\nDebug=0\nOrientLandscape=7\n");
    EXPECT_TRUE(g_IniOptions.vertexBufferFirst);
    EXPECT_FALSE(g_IniOptions.vertexBufferSecond);
    EXPECT_FALSE(g_IniOptions.alternateSync);
    EXPECT_FALSE(g_Runner.debug);
    EXPECT_TRUE(g_IniOptions.orientLandscape);
}

// The LAN port: a whole number of the ports a host can listen on is taken; anything else is
// refused with one line and keeps the port before it; a game loaded without the key is back at
// 5394.
TEST_F(OptionsIni, LanPortTakesOnlyAPortAHostCanListenOn) {
    struct Case { const char* value; int expected; };
    const Case cases[] = {
        {"6000", 6000}, {"1", 1}, {"65535", 65535}, {"0", 4000}, {"65536", 4000},
        {"-5", 4000}, {"x", 4000}, {"60a", 4000},
    };
    for (const Case& c : cases) {
        // Each row starts from a port of 4000, so a refused value shows as 4000 still standing.
        // The text "60a" is refused whole, not read as 60.
        Read("[Game]\nLanPort=4000\n");
        ASSERT_EQ(Options_LanPort(), 4000);
        const std::string text = std::string("[Game]\nLanPort=") + c.value + "\n";
        const std::string said = harness::CaptureConsole([&] { Read(text.c_str()); });
        EXPECT_EQ(Options_LanPort(), c.expected) << c.value;
        // An expected 4000 also marks the row as refused, so a row that accepts 4000 itself would
        // not fit this check.
        EXPECT_EQ(harness::CountOf(said, "LanPort"), c.expected == 4000 ? 1 : 0) << c.value << ": " << said;
    }
    GameHarness harness({});
    datafile::GameDesc game;
    game.rooms = {datafile::RoomDesc{}};
    game.rooms[0].name = "rm_init";
    ASSERT_TRUE(harness.Start(game)) << harness.Error();
    // The last row left the port at 4000, and this game has no options.ini, so the default can
    // only come from loading the game.
    EXPECT_EQ(Options_LanPort(), kDefaultLanPort) << "the port belongs to the game file it was read beside";
    harness.Finish();
}

TEST_F(OptionsIni, ReadWhenTheGameLoadsAndBecomesTheCurrentDocument) {
    GameHarness harness({});
    // Cuts the file name off the data path, since options.ini is looked for in the folder of the
    // data file.
    std::string folder = harness.DataPath().substr(0, harness.DataPath().find_last_of('/'));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game starts and reads it.
    std::ofstream(folder + "/options.ini") << "[Windows]\r\nSleepMargin=7\r\n[game]\r\nlevel=3\r\n";
    datafile::GameDesc game;
    game.objects.resize(1);
    game.objects[0].name = "obj_control";
    datafile::RoomDesc room;
    room.name = "rm_init";
    game.rooms = {room};
    ASSERT_TRUE(harness.Start(game)) << harness.Error();
    EXPECT_EQ(g_Options.sleepMargin, 7);
    IniFile* current = Ini_GetCurrent();
    ASSERT_NE(current, nullptr);
    // The section game holds no option of the program; the game can read its own values from the
    // same document without opening it.
    EXPECT_STREQ(current->ReadString("game", "level", ""), "3");
    harness.Finish();
}

}  // namespace
