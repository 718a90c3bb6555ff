// Files in a running game's save area, for tests that look at what the game wrote or give it a
// file to read.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "data/save_area.h"

struct SaveAreaFiles {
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
    // Modification time in nanoseconds, 0 for a missing file.
    int64_t Modified(const std::string& name) const {
        struct stat st;
        return stat(Path(name).c_str(), &st) == 0 ? st.st_mtim.tv_nsec + st.st_mtim.tv_sec * 1000000000LL : 0;
    }
};
