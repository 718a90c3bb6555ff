// What the controls tests share: the packed game started with an empty save area, and the
// control-mapping file read and written there.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/save_area.h"
#include "game_code.h"
#include "harness/game_harness.h"

namespace controls_test {

using namespace tsl;

inline const char* const kMapFile = "settings/general/controls_map.dat";

class ControlsGame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.Start()) << game.Error(); }
    std::string Path(const std::string& name) const { return std::string(LoadSave_SaveRoot()) + name; }
    bool Exists(const std::string& name) const {
        struct stat st;
        return stat(Path(name).c_str(), &st) == 0;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& name, const std::string& bytes) const {
        ASSERT_TRUE(LoadSave_WriteFile(name.c_str(), bytes.data(), (int64_t)bytes.size()));
    }
    // The file's modification time, after making it older than any write now could be, so that a
    // rewrite shows.
    int64_t Age(const std::string& name) const {
        const struct timespec old[2] = {{978307200, 0}, {978307200, 0}};
        utimensat(AT_FDCWD, Path(name).c_str(), old, 0);
        return Modified(name);
    }
    int64_t Modified(const std::string& name) const {
        struct stat st;
        return stat(Path(name).c_str(), &st) == 0 ? st.st_mtim.tv_nsec + st.st_mtim.tv_sec * 1000000000LL : 0;
    }
    GameHarness game;
};

}  // namespace controls_test
