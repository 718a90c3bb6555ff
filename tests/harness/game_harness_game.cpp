// The harness on the game itself: kept apart so that only the tests that run the game link it.
#include <cstdlib>

#include "data/save_area.h"
#include "game_link.h"
#include "harness/game_harness.h"

GameHarness::GameHarness() : ownGame_(true) {
    link_ = Game_LinkCode;
    markBodies_ = &GameHarness::MarkGameBodies;
}

void GameHarness::MarkGameBodies(const GameHarness& harness) {
    Game_ClearAddedCallBodies();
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
