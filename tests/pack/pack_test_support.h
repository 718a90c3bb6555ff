// Small helpers of the pack tests: description files written into a temporary folder.
#pragma once
#include <fstream>
#include <string>

#include "harness/game_harness.h"

inline void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A description folder with game.json, objects.json and rooms/.
struct DataDir : TempDir {
    DataDir() {
        std::string cmd = "mkdir -p '" + File("rooms") + "'";
        if (system(cmd.c_str()) != 0) abort();
    }
};
