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
#include "harness/save_area_files.h"

namespace controls_test {

using namespace tsl;

inline const char* const kMapFile = "settings/general/controls_map.dat";

class ControlsGame : public ::testing::Test, protected SaveAreaFiles {
protected:
    void SetUp() override { ASSERT_TRUE(game.Start()) << game.Error(); }
    // The file's modification time, after making it older than any write now could be, so that a
    // rewrite shows.
    int64_t Age(const std::string& name) const {
        const struct timespec old[2] = {{978307200, 0}, {978307200, 0}};
        utimensat(AT_FDCWD, Path(name).c_str(), old, 0);
        return Modified(name);
    }
    GameHarness game;
};

}  // namespace controls_test
