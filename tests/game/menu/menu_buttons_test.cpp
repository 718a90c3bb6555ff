// The menu's buttons, toggles and back item on the packed game, driven as the menu host drives
// them, with keys and pad buttons injected as a player gives them: selection, firing, the press
// sounds, heights and the selection kept across rebuilds.
#include <SDL2/SDL_gamecontroller.h>

#include "audio/audio.h"
#include "audio/audio_internal.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

const int kDown = 40;
const int kUp = 38;

// Voices of the sound asset playing now: a restarted sound shows one.
int Copies(int sound) {
    int n = 0;
    for (AudioVoice* voice : g_Audio.voices)
        if (voice && voice->active && voice->stopCountdown == 0 && voice->soundId == sound &&
            Audio_IsPlaying(voice->voiceId))
            ++n;
    return n;
}

class MenuButtons : public ItemsGame {
protected:
    void SetUp() override {
        ItemsGame::SetUp();
        if (HasFatalFailure()) return;
        Frame frame("test", nullptr, nullptr);
        accept = Value(global[g::kb_key_spawn]).Int();
        back = Value(global[g::kb_key_quit]).Int();
    }
    // A key held for one step, then let go for one.
    void Press(int key) {
        game.KeyDown(key);
        Tick();
        game.KeyUp(key);
        Tick();
    }
    void StopSounds() {
        AsHost([] {
            for (int sound : {150, 171, 175}) b::audio_stop_sound(sound);
        });
    }
    Value Height() {
        Value h;
        AsHost([&] { h = s::cmn_menu_get_height(menu); });
        return h;
    }
    int accept = 0;
    int back = 0;
};

TEST_F(MenuButtons, KeysMoveTheSelectionAndAcceptFiresOnlyTheSelectedButton) {
    Open([&] {
        if (s::mc_button("play")) fired.push_back("play");
        if (s::mc_button("options", 0, "more")) fired.push_back("options");
        if (s::mc_button("locked", 4)) fired.push_back("locked");
        if (s::mc_exit()) fired.push_back("back");
    });
    EXPECT_EQ(Select(), Value(0));
    EXPECT_EQ(Height(), Value(60 + 80 + 60)) << "a caption makes a row of 80; the back item takes none";

    game.KeyDown(kDown);
    Tick();
    EXPECT_EQ(Select(), Value(1));
    EXPECT_EQ(Copies(171), 1);
    game.KeyUp(kDown);
    Tick();
    game.KeyDown(kDown);
    Tick();
    EXPECT_EQ(Select(), Value(2)) << "a disabled button can still be selected";
    EXPECT_EQ(Copies(171), 1) << "a second move restarts the move sound";
    game.KeyUp(kDown);
    Tick();
    // The back item is never reached by moving.
    Press(kDown);
    EXPECT_EQ(Select(), Value(2));

    StopSounds();
    Press(accept);
    EXPECT_TRUE(fired.empty()) << "a disabled button never fires";
    EXPECT_EQ(Copies(150), 0);

    Press(kUp);
    EXPECT_EQ(Select(), Value(1));
    StopSounds();
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"options"}));
    EXPECT_EQ(Copies(150), 1);
    EXPECT_EQ(Copies(175), 0);
}

TEST_F(MenuButtons, TheBackKeyFiresTheBackItemWhereverTheSelectionIs) {
    Open([&] {
        if (s::mc_button("play")) fired.push_back("play");
        if (s::mc_exit()) fired.push_back("back");
        if (s::mc_button("quit")) fired.push_back("quit");
    });
    Press(kDown);
    EXPECT_EQ(Select(), Value(2)) << "the move passes over the back item";
    StopSounds();
    Press(back);
    EXPECT_EQ(fired, std::vector<std::string>({"back"}));
    EXPECT_EQ(Copies(150), 1);
    // Accept with the pointer inactive fires the selected button, never the back item.
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"back", "quit"}));
}

TEST_F(MenuButtons, TheMasterPadMovesAcceptsAndGoesBack) {
    int pad = game.AttachController();
    if (pad < 0) GTEST_SKIP() << "no pad subsystem here";
    Open([&] {
        if (s::mc_button("play")) fired.push_back("play");
        if (s::mc_button("options")) fired.push_back("options");
        if (s::mc_exit()) fired.push_back("back");
    });
    auto tap = [&](int button) {
        game.PadButton(pad, button, true);
        Tick();
        game.PadButton(pad, button, false);
        Tick();
    };
    Tick();
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(Select(), Value(1));
    StopSounds();
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(fired, std::vector<std::string>({"options"}));
    EXPECT_EQ(Copies(150), 1);
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(fired, std::vector<std::string>({"options", "back"}));
}

TEST_F(MenuButtons, ATogglePlaysTheToggleSoundAndItsPageSwitchesTheSetting) {
    bool full = true;
    Open([&] {
        if (s::mc_toggle("fullscreen", full ? 1 : 0)) {
            fired.push_back("fullscreen");
            full = !full;
        }
        if (s::mc_button("apply")) fired.push_back("apply");
    });
    Value hash;
    AsHost([&] { hash = s::cmn_menu_get_hash(menu, 0); });
    EXPECT_EQ(hash, Value("fullscreen: on")) << "no language file: the English state texts";
    EXPECT_EQ(HostVar(v::toggle), Value(1)) << "the toggle marks the running instance in every call";

    StopSounds();
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"fullscreen"}));
    EXPECT_FALSE(full);
    EXPECT_EQ(Copies(175), 1);
    EXPECT_EQ(Copies(150), 0);
    AsHost([&] { hash = s::cmn_menu_get_hash(menu, 0); });
    EXPECT_EQ(hash, Value("fullscreen: off")) << "the hash follows the state";
    EXPECT_EQ(Select(), Value(0)) << "the selection stays on the toggle whose text changed";

    // A second press while the sound still plays restarts it, at gain 0.6.
    Press(accept);
    EXPECT_TRUE(full);
    EXPECT_EQ(Copies(175), 1);
    EXPECT_NEAR(Audio_GetSoundGain(175), 0.6, 1e-6);
}

TEST_F(MenuButtons, AButtonUsesUpTheToggleMarkAndThenClicks) {
    Open([&] {
        if (s::mc_button("play")) fired.push_back("play");
    });
    AsHost([&] { at(host)[v::toggle] = 1; });
    StopSounds();
    Press(accept);
    EXPECT_EQ(Copies(175), 1) << "marked by a toggle item: the toggle sound";
    EXPECT_EQ(Copies(150), 0);
    EXPECT_EQ(HostVar(v::toggle), Value(0)) << "the firing button clears the mark";
    StopSounds();
    Press(accept);
    EXPECT_EQ(Copies(150), 1);
    EXPECT_EQ(Copies(175), 0);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(MenuButtons, TheSelectionFollowsItsButtonAcrossRebuilds) {
    bool extra = false;
    Open([&] {
        if (extra && s::mc_button("new")) fired.push_back("new");
        if (s::mc_button("play")) fired.push_back("play");
        if (s::mc_button("options")) fired.push_back("options");
        if (s::mc_exit()) fired.push_back("back");
    });
    Press(kDown);
    ASSERT_EQ(Select(), Value(1));
    extra = true;
    Tick();
    EXPECT_EQ(Select(), Value(2)) << "still on options";
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"options"}));
    extra = false;
    Tick();
    EXPECT_EQ(Select(), Value(1));
}

TEST_F(MenuButtons, FreePositionItemsTakeNoRoomAndFireWhenSelected) {
    bool on = false;
    Open([&] {
        if (s::mc_button_flex_pos("yes", 300, 500)) fired.push_back("yes");
        if (s::mc_toggle_flex_pos("sound", 600, 500, on ? 1 : 0)) {
            fired.push_back("sound");
            on = !on;
        }
        if (s::mc_button("play")) fired.push_back("play");
    });
    EXPECT_EQ(Height(), Value(60));
    StopSounds();
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"yes"}));
    EXPECT_EQ(Copies(175), 1) << "the free toggle's registration marked the host";
    Press(kDown);
    EXPECT_EQ(Select(), Value(1));
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"yes", "sound"}));
    EXPECT_TRUE(on);
    Value hash;
    AsHost([&] { hash = s::cmn_menu_get_hash(menu, 0); });
    EXPECT_EQ(hash, Value("")) << "free-position items give no hash";
}

}  // namespace
}  // namespace menu_test
