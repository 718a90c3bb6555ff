// A save area of the test's own in which a language (English unless named, with its number in the
// game's list of languages) was chosen at an earlier start, as a returning player's is: the game
// opens on the title page with that language's fonts instead of the first start's language page,
// which draws in its preview font until a language is applied. Made before the game starts;
// XDG_DATA_HOME as it was comes back when it goes.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/save_area.h"
#include "harness/game_harness.h"

class ReturningPlayer {
public:
    explicit ReturningPlayer(const std::string& language = "English", int languageId = 0) {
        const char* previous = getenv("XDG_DATA_HOME");
        hadPrevious_ = previous != nullptr;
        if (previous) previous_ = previous;
        setenv("XDG_DATA_HOME", dir_.path.c_str(), 1);
        LoadSave_Init();
        // The save area is named after the game.
        std::filesystem::path file = dir_.File("scrivlet/settings/general/locsettings.ini");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "[langselected]\nselected=\"1.000000\"\nlang=\"" << language << "\"\nlang_id=\""
                            << languageId << ".000000\"\n";
    }
    ~ReturningPlayer() {
        if (hadPrevious_) setenv("XDG_DATA_HOME", previous_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        LoadSave_Init();
    }
    // A file of the save area's folder.
    std::string File(const std::string& name) const { return dir_.File(name); }
    ReturningPlayer(const ReturningPlayer&) = delete;
    ReturningPlayer& operator=(const ReturningPlayer&) = delete;

private:
    TempDir dir_;
    std::string previous_;
    bool hadPrevious_ = false;
};
