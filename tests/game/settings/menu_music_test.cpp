// The menu track on the packed game: it plays in the title room and stops when the sound is
// muted.
#include <gtest/gtest.h>

#include "game_code.h"
#include "harness/game_harness.h"

namespace settings_test {
namespace {

using namespace tsl;

TEST(MenuMusic, TheMenuTrackPlaysInTheMenuRoomAndStopsWhenMuted) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
    game.Step(2);
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_TRUE(b::audio_is_playing(371));
        EXPECT_EQ(o::obj_sound_control[v::music], Value(371));
        EXPECT_EQ(o::obj_sound_control[v::fade], Value(1)) << "it starts silent and fades in";
        o::obj_sound_control[v::mutemaster] = 1;
    }
    game.Step(1);
    Frame frame("test", nullptr, nullptr);
    EXPECT_FALSE(b::audio_is_playing(371));
}

}  // namespace
}  // namespace settings_test
