// The level archives the level page's tests serve, made as a player's upload makes them: a level
// file written by the game's saver from the small editor room (a start, two platforms, a finish),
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

namespace modio_screens_test {

struct SavedLevel {
    std::string level;     // the level file's bytes
    std::string archive;   // the archive of it alone
};

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline const SavedLevel& SavedLevelArchive(const std::string& name) {
    static std::map<std::string, SavedLevel> made;
    auto found = made.find(name);
    if (found != made.end()) return found->second;
    SavedLevel out;
    {
        ReturningPlayer area;
        GameHarness maker;
        EXPECT_TRUE(maker.Start()) << maker.Error();
        EXPECT_TRUE(maker.StepToRoom(1, 30)) << "the title menu";
        maker.Step(1);
        {
            Frame frame("test", nullptr, nullptr);
            global[g::leveledit] = 1;
            b::room_goto(106);
        }
        EXPECT_TRUE(maker.StepToRoom(106, 5)) << "the editor room";
        maker.Step(1);
        {
            Frame frame("test", nullptr, nullptr);
            Value editor = b::instance_find(o::obj_level_editor, 0);
            b::instance_create_layer(400, 824, "instances", o::obj_platform_startpos);
            b::instance_create_layer(808, 800, "instances", o::obj_platform_6x1);
            b::instance_create_layer(1096, 800, "instances", o::obj_platform_6x1);
            b::instance_create_layer(1504, 824, "instances", o::obj_platform_finish);
            TSL_WITH(editor) { s::scr_save_custom_level(name.c_str(), 1); }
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
