// The level archives the level page's tests serve, made as a player's upload makes them: a level
// made in the editor through its pages (a new level of the medium size, its start, platforms,
// checkpoints and finish from the build menu, saved by name through the editor's save page),
// packed as "level.dat" by the game's ZIP writer. Each name is made once, in a game of its own that
// ends before the test's game starts.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "game_code.h"
#include "harness/game_harness.h"
#include "harness/returning_player.h"
#include "party_road.h"

namespace modio_screens_test {

struct SavedLevel {
    std::string level;     // the level file's bytes
    std::string archive;   // the archive of it alone
};

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The editor room the levels are made in: the medium one, 107.
constexpr int kSavedLevelSize = 1;
constexpr int kSavedLevelRoom = 107;

inline const SavedLevel& SavedLevelArchive(const std::string& name) {
    static std::map<std::string, SavedLevel> made;
    auto found = made.find(name);
    if (found != made.end()) return found->second;
    SavedLevel out;
    {
        ReturningPlayer area;
        GameHarness maker;
        maker.Seed(91);
        EXPECT_TRUE(maker.Start()) << maker.Error();
        for (int k = 0; k < 30 && !(maker.Global(g::room) == Value(1) && Command_InstanceNumber(o::obj_menu.index) == 1); ++k)
            maker.Step(1);
        maker.Step(1);
        editor_test::party_road::PartyRoad road(maker);
        road.MakeLevel(kSavedLevelSize, name);
        {
            Frame frame("test", nullptr, nullptr);
            Value writer = s::zip_create();
            s::zip_add_file(writer, "level.dat", (std::string("my_levels/") + name + ".dat").c_str());
            s::zip_save(writer, (std::string("my_levels/") + name + ".zip").c_str());
            s::zip_destroy(writer);
        }
        out.level = ReadWhole(area.File("scrivlet/my_levels/" + name + ".dat"));
        out.archive = ReadWhole(area.File("scrivlet/my_levels/" + name + ".zip"));
        EXPECT_NE(out.level.find("\"obj_platform_finish\""), std::string::npos) << out.level;
        EXPECT_EQ(out.archive.compare(0, 4, "PK\x03\x04"), 0);
        maker.Finish();
    }
    return made.emplace(name, out).first->second;
}

}  // namespace modio_screens_test
