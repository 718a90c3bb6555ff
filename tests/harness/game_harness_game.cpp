// The harness on the game itself: kept apart so that only the tests that run the game link it.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/save_area.h"
#include "game_link.h"
#include "harness/game_harness.h"

// Ties the harness to the game's own code: the constructor stores the link and call-body hooks,
// and both start methods settle dataPath_ before handing it to Begin. They return false with the
// reason in error_ when ownGame_ is false.
GameHarness::GameHarness() : ownGame_(true) {
    link_ = Game_LinkCode;
    markBodies_ = &GameHarness::MarkGameBodies;
}

void GameHarness::MarkGameBodies(const GameHarness& harness) {
    Game_ClearAddedCallBodies();
    // The lists are parallel: the shorter one bounds the loop, and an index with a null body stays
    // unmarked.
    for (size_t i = 0; i < harness.extraIndexes_.size() && i < harness.extraBodies_.size(); ++i)
        if (harness.extraBodies_[i]) Game_MarkCallBody(harness.extraIndexes_[i]);
}

bool GameHarness::Start(std::vector<std::string> extraArgs) {
    if (!ownGame_) {
        error_ = "only the game itself starts the build's data.win";
        return false;
    }
    dataPath_ = SCRIVLET_DATA_WIN;
    return Begin(dataPath_, std::move(extraArgs));
}

bool GameHarness::StartWithOptionsIni(const std::string& optionsIni, std::vector<std::string> extraArgs) {
    namespace fs = std::filesystem;
    if (!ownGame_) {
        error_ = "only the game itself starts the build's data.win";
        return false;
    }
    const fs::path build = fs::path(SCRIVLET_DATA_WIN).parent_path();
    const fs::path beside = fs::path(dir_.path) / "game";
    std::error_code failed;
    fs::create_directories(beside, failed);
    for (const fs::directory_entry& entry : fs::directory_iterator(build, failed)) {
        const std::string name = entry.path().filename().string();
        if (name == "data.win") fs::copy_file(entry.path(), beside / name, fs::copy_options::overwrite_existing, failed);
        else if (name.rfind("audiogroup", 0) == 0 || name == "fonts" || name == "localization") {
            // create_symlink fails on an existing name, so a link left by an earlier start goes
            // first; removing a missing one is no error.
            fs::remove(beside / name, failed);
            fs::create_symlink(entry.path(), beside / name, failed);
        }
        if (failed) {
            error_ = "cannot lay out the game's folder: " + failed.message();
            return false;
        }
    }
    // The temporary stream closes with this statement, so the text is written out before Begin
    // runs.
    std::ofstream(beside / "options.ini", std::ios::binary) << optionsIni;
    dataPath_ = (beside / "data.win").string();
    return Begin(dataPath_, std::move(extraArgs));
}
