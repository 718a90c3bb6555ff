// What the sound-control tests share: the packed game seeded from a returning player's save area
// (files of the test's own written into it before the start), brought to the title room; the
// mixer's clock made the game's frame clock, so that a fade of a second lasts 30 steps; the gains
// of sound assets as the mixer holds them; a room entered as the match room.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/audio_internal.h"
#include "audio/mixer.h"
#include "core/timing.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "harness/returning_player.h"
#include "harness/save_area_files.h"

namespace settings_test {

using namespace tsl;

constexpr const char* kVolumeFile = "settings/general/vol.ini";
constexpr int kKeyM = 77;
constexpr int kTitleRoom = 1;
constexpr int kPlayRoom = 7;
constexpr int kRaceLayers[] = {364, 365};
constexpr int kBuildLayers[] = {366, 367};
constexpr int kMenuTrack = 371;
constexpr int kPartyTrack = 370;
// One sound of each effect group, by group.
constexpr int kGroupSound[13] = {0, 3, 12, 2, 139, 108, 134, 1, 147, 368, 50, 60, 106};
// The title scene's classic fly car sound: in the group that is always loaded, as loud as group 12.
constexpr int kTitleFlyCarSound = 105;
constexpr int kEffectGroups[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};

// A sound asset's gain as the mixer holds it, with the fade it runs (ms 0: none).
struct Gain {
    double now, target, ms;
};
inline Gain GainOf(int sound) {
    AudioSound* s = Audio_GetSound(sound);
    if (!s) return {-1, -1, -1};
    const bool fading = s->fadeEndTime != 0;
    return {s->gain, fading ? s->fadeTargetGain : s->gain,
            fading ? (double)(int64_t)(s->fadeEndTime - s->fadeStartTime) / 1000.0 : 0.0};
}

inline void ExpectAsLoudAsTheTitleGroup(const char* what) {
    Gain car = GainOf(kTitleFlyCarSound), group = GainOf(kGroupSound[12]);
    EXPECT_EQ((std::vector<double>{car.now, car.target, car.ms}), (std::vector<double>{group.now, group.target, group.ms}))
        << what;
}

class SoundGame : public ::testing::Test {
protected:
    void TearDown() override {
        delete frame;
        frame = nullptr;
        Audio_SetClock(nullptr);
    }

    // The game started with the seed and `files` in its save area, stepped into the title room.
    void Start(const std::map<std::string, std::string>& files = {}, uint32_t seed = 88) {
        for (const auto& [name, text] : files) {
            std::filesystem::path path = player.File("scrivlet/" + name);
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << text;
        }
        game.Seed(seed);
        ASSERT_TRUE(game.Start()) << game.Error();
        Audio_SetClock(&Timing_GameTime);
        ASSERT_TRUE(game.StepToRoom(kTitleRoom, 30)) << "the title menu";
        frame = new Frame("test", nullptr, nullptr);
    }

    // The room entered with the title's menu host gone.
    void Enter(int room) {
        b::room_goto(room);
        ASSERT_TRUE(game.StepToRoom(room, 5)) << room;
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
    }

    // The empty play room made the match room, with the round flow idle: the phase flags are the
    // test's to set.
    void EnterMatchRoom() {
        Enter(kPlayRoom);
        global[g::gameend] = 1;
        o::obj_control[v::visible] = 0;
        for (VarId phase : {v::race, v::build, v::levelintro}) o::obj_control[phase] = 0;
        global[g::gameroom] = kPlayRoom;
    }

    Value Control(VarId var) const { return o::obj_sound_control[var]; }
    std::string File(const std::string& name) const { return files.Exists(name) ? files.Read(name) : "<none>"; }

    ReturningPlayer player;
    GameHarness game;
    SaveAreaFiles files;
    Frame* frame = nullptr;
};

// The lines of a volume file, sorted: the section and the three keys as the game writes them, the
// order of the keys being the INI writer's.
inline std::multiset<std::string> VolumeLines(const std::string& text) {
    std::multiset<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.insert(text.substr(start, end - start));
    if (start < text.size()) lines.insert("<no CR LF>" + text.substr(start));
    return lines;
}
inline std::multiset<std::string> VolumeLines(double master, double music, double sfx) {
    char text[200];
    snprintf(text, sizeof text, "[volume]\r\nmaster=\"%f\"\r\nmusic=\"%f\"\r\nsfx=\"%f\"\r\n", master, music, sfx);
    return VolumeLines(std::string(text));
}

}  // namespace settings_test
