// The harness on the game itself: kept apart so that only the tests that run the game link it.
#include <cstdlib>

#include "data/save_area.h"
#include "game_link.h"
#include "harness/game_harness.h"

GameHarness::GameHarness() : ownGame_(true) { link_ = Game_LinkCode; }

bool GameHarness::Start(std::vector<std::string> extraArgs) {
    if (!ownGame_) {
        error_ = "only the game itself starts the build's data.win";
        return false;
    }
    dataPath_ = SCRIVLET_DATA_WIN;
    // The game writes into a save area of this test's own, never the player's.
    saveArea_ = dir_.File("save");
    if (const char* xdg = getenv("XDG_DATA_HOME")) {
        savedXdg_ = xdg;
        hadXdg_ = true;
    }
    setenv("XDG_DATA_HOME", saveArea_.c_str(), 1);
    LoadSave_Init();
    return Begin(dataPath_, std::move(extraArgs));
}
