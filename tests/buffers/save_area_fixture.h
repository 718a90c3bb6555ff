// A game folder, a save area under a temporary XDG_DATA_HOME and the current directory set to the
// game folder, all restored when the test ends.
#pragma once
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/game_data.h"
#include "core/runner.h"
#include "data/save_area.h"
#include "harness/game_harness.h"

// Gives each test a private game folder and save area, then puts the process back as it was. SetUp
// first records the current directory, the environment variable and the globals it will change,
// points them into a temporary folder and starts the save layer anew; TearDown reverses this and
// starts it again on the old values. The static helpers touch the disk directly or ask the save
// layer for its names. A subclass with its own TearDown has to call this one last, while its own
// clean-up can still use the folders.
class SaveAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        savedCwd_ = cwd;
        // The flag keeps a variable that was not set apart from one set to an empty text, so
        // TearDown knows whether to unset it.
        if (const char* xdg = getenv("XDG_DATA_HOME")) savedXdg_ = xdg, hadXdg_ = true;
        savedName_ = g_Header.projectName;
        savedFlags_ = g_Header.flags;
        savedGamePath_ = g_Runner.gamePath;

        char resolved[4096];
        // Symbolic links in the temporary path are resolved, so paths built from root_ match what
        // getcwd reports after the chdir.
        ASSERT_NE(realpath(tmp_.path.c_str(), resolved), nullptr);
        root_ = resolved;
        game_ = root_ + "/game";
        xdg_ = root_ + "/xdg";
        mkdir(game_.c_str(), 0777);
        setenv("XDG_DATA_HOME", xdg_.c_str(), 1);
        g_Header.projectName = "TestGame";
        g_Header.flags = 0;
        g_Runner.gamePath = game_ + "/data.win";
        ASSERT_EQ(chdir(game_.c_str()), 0);
        // Called after the name, the paths and the current directory are in place, as TearDown
        // does with the old ones.
        LoadSave_Init();
        LoadSave_ClearAllowLists();
        LoadSave_SetWorkingDirectory(nullptr);
        LoadSave_SetLauncherDirectory(nullptr);
        save_ = xdg_ + "/TestGame";
    }

    void TearDown() override {
        // EXPECT and not ASSERT: a failure here must not skip the restoring steps below.
        EXPECT_EQ(chdir(savedCwd_.c_str()), 0);
        if (hadXdg_) setenv("XDG_DATA_HOME", savedXdg_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        g_Header.projectName = savedName_;
        g_Header.flags = savedFlags_;
        g_Runner.gamePath = savedGamePath_;
        LoadSave_ClearAllowLists();
        LoadSave_SetWorkingDirectory(nullptr);
        LoadSave_Init();
    }

    static void WriteDisk(const std::string& path, const std::string& bytes) {
        // The path needs a slash, and its folder must hold no single quote because it goes through
        // the shell in quotes.
        std::string dir = path.substr(0, path.find_last_of('/'));
        std::string cmd = "mkdir -p '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadDisk(const std::string& path) {
        // A missing file reads as an empty string, so use Exists to tell the two apart.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool Exists(const std::string& path) {
        struct stat st;
        // lstat does not follow links, so a link whose target is gone still counts as existing.
        return lstat(path.c_str(), &st) == 0;
    }
    static std::string SaveName(const std::string& name) {
        char out[LOADSAVE_NAME_MAX];
        LoadSave_SaveFileName(out, sizeof out, name.c_str());
        return out;
    }
    static std::string BundleName(const std::string& name) {
        char out[LOADSAVE_NAME_MAX];
        LoadSave_BundleFileName(out, sizeof out, name.c_str());
        return out;
    }

    TempDir tmp_;
    std::string root_, game_, xdg_, save_;

private:
    std::string savedCwd_, savedXdg_, savedGamePath_;
    bool hadXdg_ = false;
    const char* savedName_ = "";
    uint32_t savedFlags_ = 0;
};
