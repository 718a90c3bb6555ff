// The players' names file on the packed game: defaults for whatever the file lacks, only the
// "names" section read, and reading never writes the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "data/save_area.h"
#include "game_code.h"
#include "harness/game_harness.h"

namespace {

using namespace tsl;

const char* const kNames = "settings/general/names.ini";

class PlayerNames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        game.Step(2);
    }
    bool FileExists() const {
        struct stat st;
        return stat((std::string(LoadSave_SaveRoot()) + kNames).c_str(), &st) == 0;
    }
    // Runs the script as the menu object would, on the controller instance.
    void Load() {
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(o::obj_control) { s::scr_init_names(); }
    }
    std::string Name(int i) { return game.Global(g::playername).Peek(i).Text(); }
    std::string Of(VarId var, int i) { return game.Get(o::obj_control, var).Peek(i).Text(); }
    GameHarness game;
};

TEST_F(PlayerNames, WithoutAFileEveryPlayerHasTheDefaultAndNothingIsWritten) {
    ASSERT_FALSE(FileExists());
    Load();
    for (int i = 0; i < 4; ++i) {
        std::string expected = "player " + std::to_string(i + 1);
        EXPECT_EQ(Name(i), expected);
        EXPECT_EQ(Of(v::name, i), expected);
        EXPECT_EQ(Of(v::lastname, i), expected);
        EXPECT_EQ(Of(v::blnk, i), "");
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Of(v::sname, i),
                  std::string(s::loc("inputs", ("pnames" + std::to_string(i + 1)).c_str(), expected.c_str()).Text()));
    }
    EXPECT_FALSE(FileExists());
}

TEST_F(PlayerNames, OnlyTheNamesSectionIsRead) {
    const std::string text = "[other]\r\np1=\"nobody\"\r\n[names]\r\np3=\"ace\"\r\n";
    ASSERT_TRUE(LoadSave_WriteFile(kNames, text.data(), (int64_t)text.size()));
    Load();
    EXPECT_EQ(Name(0), "player 1");
    EXPECT_EQ(Name(1), "player 2");
    EXPECT_EQ(Name(2), "ace");
    EXPECT_EQ(Name(3), "player 4");
    EXPECT_EQ(Of(v::name, 2), "ace");
    // A name changed in memory and not saved is replaced by the file's again.
    {
        Frame frame("test", nullptr, nullptr);
        global[g::playername][2] = "changed";
    }
    Load();
    EXPECT_EQ(Name(2), "ace");
}

}  // namespace
