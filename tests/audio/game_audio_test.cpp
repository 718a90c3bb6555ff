// Audio in a running game: audio groups loaded from beside the data file on their thread, the
// status event, -noaudio, the fall-back to the null device, and sounds that pack reads.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "audio/audio_test_support.h"
#include "core/async.h"
#include "data/data.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/ds_map.h"
#include "core/runner.h"
#include "graphics/graphics_test_support.h"
#include "net/debug_overlay.h"
#include "harness/game_harness.h"
#include "harness/wait.h"
#include "pack_sounds.h"

// A failed check names the device kind, not its bytes.
static void PrintTo(AudioOutputKind kind, std::ostream* os) {
    // Indexed by the enum's numeric value, so the order must follow the enumerators; a value past
    // the table prints as "?" rather than reading beyond it.
    static const char* const names[] = {"None", "Sdl", "Null"};
    const size_t i = (size_t)kind;
    *os << "AudioOutputKind::" << (i < std::size(names) ? names[i] : "?");
}

namespace {

// A wait's step beside the load and player threads, which work in real time: a frame, then a
// millisecond's pause.
std::function<void()> FrameAndPause(GameHarness& game) {
    return [&game] {
        game.Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
}

// What the hooks below record for the tests to compare. Nothing here locks it, so a test reads
// progress only after the event that ends the load has arrived.
struct Log {
    std::vector<std::string> events;
    std::vector<int32_t> progress;   // read on the load thread after each sound
};
Log g_log;

// Turns one entry of the current async event's map into text, so a test can compare whole events
// as strings. "?" stands for no map at all, "-" for a map without the key; a real is cut to an
// integer, so group 1 reads "1".
std::string MapValue(const char* key) {
    CDS_Map* m = DsMap_Get(g_AsyncLoad);
    if (!m) return "?";
    Held k(Str(key));
    DsMapNode* n = m->Find(&k.v);
    if (!n) return "-";
    if (n->value.Kind() == VALUE_REAL) return std::to_string((int)n->value.real);
    const char* t = RValue_GetText(&n->value);
    return t ? t : "";
}

// Joins two entries into one string per event: a finished load of group 1 is logged as
// "audiogroup_load 1".
void OnSaveLoad(CInstance*, CInstance*) { g_log.events.push_back(MapValue("type") + " " + MapValue("group_id")); }
void OnSystem(CInstance*, CInstance*) { g_log.events.push_back(MapValue("event_type") + " " + MapValue("status")); }

// The load thread waits at its start until the test has read the progress of a group not begun.
std::mutex g_gateLock;
std::condition_variable g_gate;
// Read and set under g_gateLock while a load may be waiting. Once true it stays true until the
// next SetUp, so later loads in the same test pass straight through.
bool g_open = false;
// Runs on the load thread, first with loaded 0 and then after each sound. The first call blocks
// until the gate opens, which freezes the group at "loading, nothing read yet"; the later calls
// record the progress visible at that moment.
void LoadHook(int32_t group, int32_t loaded) {
    if (loaded == 0) {
        std::unique_lock<std::mutex> l(g_gateLock);
        // The predicate covers a gate opened before the thread gets here: the wait then returns at
        // once instead of missing the notification.
        g_gate.wait(l, [] { return g_open; });
        return;
    }
    g_log.progress.push_back(AudioGroup_GetProgress(group));
}
void OpenGate() {
    std::lock_guard<std::mutex> l(g_gateLock);
    g_open = true;
    g_gate.notify_all();
}

// A game with one object whose two event handlers write to g_log. The harness is a member, so a
// test may finish one game and start another within its body, and TearDown ends whichever is left.
class GameAudio : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = Log{};
        g_open = false;
    }
    void TearDown() override {
        // The gate opens before the game is finished: a test that left early on a failed assertion
        // may still have the load thread waiting in LoadHook.
        OpenGate();
        harness_.Finish();
        // Removed only after the game has ended, so the hook stays in place for a load still under
        // way.
        AudioGroup_SetLoadHook(nullptr);
    }
    // One object listening for the save-load and system events, in a game of the sounds given.
    bool Start(std::vector<datafile::SoundDesc> sounds, std::vector<std::string> groups,
               std::vector<std::string> args = {}) {
        datafile::GameDesc game;
        game.optionFlags |= 0x4;   // new audio
        game.sounds = std::move(sounds);
        game.audioGroups = std::move(groups);
        game.objects.resize(1);
        game.objects[0].name = "ctl";
        // Comes after the object has its name, because the handler names given to harness_ contain
        // "ctl".
        harness_.BindEvents(game);
        datafile::RoomDesc room;
        room.name = "r";
        datafile::InstanceDesc in;
        room.instances = {in};
        game.rooms = {room};
        return harness_.Start(game, args);
    }
    // Runs frames until the condition holds: the load thread works in real time, and the wait
    // gives up only after 30 s and 5,000 frames both (harness/wait.h).
    bool StepUntil(const std::function<bool()>& done) {
        // The result is whether the condition came to hold, so callers assert on it to tell
        // success from giving up.
        return harness::WaitUntil(done, FrameAndPause(harness_), 30, 5000);
    }
    GameHarness harness_{{
        {"tsl_Object_ctl_Other_72", nullptr, OnSaveLoad},
        {"tsl_Object_ctl_Other_75", nullptr, OnSystem},
    }};
};

// The order fixes the sound indexes the tests use: 0 stays in the default group, and 1 to 3 go to
// group 1. Their differing sample counts tell them apart by length: sound 3 lasts 300 / 22050,
// about 0.0136 s.
std::vector<datafile::SoundDesc> GroupSounds() {
    return {WaveSound("snd_own", std::vector<int16_t>(100, 500)),
            WaveSound("snd_a", std::vector<int16_t>(100, 500), 22050, 1),
            WaveSound("snd_b", std::vector<int16_t>(200, 500), 22050, 1),
            WaveSound("snd_c", std::vector<int16_t>(300, 500), 22050, 1)};
}


TEST_F(GameAudio, AGroupLoadsFromBesideTheDataFileOnItsThread) {
    ASSERT_TRUE(Start(GroupSounds(), {"audiogroup_default", "ag_one"})) << harness_.Error();
    // Set before the load is asked for, so that the load thread meets the gate on its first call.
    AudioGroup_SetLoadHook(LoadHook);
    std::string name;
    CallAudio("audio_group_name", {Real(1)}, &name);
    EXPECT_EQ(name, "ag_one");
    EXPECT_EQ(CallAudio("audio_play_sound", {Real(1), Real(1), Real(0)}), -1);   // its group is not loaded
    EXPECT_EQ(CallAudio("audio_group_load", {Real(1)}), 1);
    // Exactly 0 whatever the thread's speed, because the hook holds it at the gate. The same hold
    // guarantees that the second request below finds the group still loading.
    EXPECT_EQ(CallAudio("audio_group_load_progress", {Real(1)}), 0);
    EXPECT_EQ(CallAudio("audio_group_load", {Real(1)}), 0);   // already loading
    OpenGate();
    // Two events are due: the system status, and the end of the group's load. The extra frames
    // that follow would bring out a duplicate of either.
    ASSERT_TRUE(StepUntil([] { return g_log.events.size() >= 2; }));
    harness_.Step(3);
    // One, two and three of the group's three sounds as whole percentages, cut rather than
    // rounded: 200 / 3 gives 66.
    EXPECT_EQ(g_log.progress, (std::vector<int32_t>{33, 66, 100}));
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"audio_system_status available", "audiogroup_load 1"}));
    EXPECT_EQ(CallAudio("audio_group_is_loaded", {Real(1)}), 1);
    EXPECT_EQ(CallAudio("audio_group_load_progress", {Real(1)}), 100);
    // The last argument makes it loop. Sound 2 lasts only 200 / 22050, about 9 ms, and played once
    // it could end by itself before the checks that it plays and that unloading stops it.
    double voice = CallAudio("audio_play_sound", {Real(2), Real(1), Real(1)});
    EXPECT_GE(voice, 400001);
    EXPECT_EQ(CallAudio("audio_is_playing", {Real(voice)}), 1);
    EXPECT_NEAR(CallAudio("audio_sound_length", {Real(3)}), 300.0 / 22050, 1e-6);

    // Unloading stops the group's voices; the data goes once none plays.
    EXPECT_EQ(CallAudio("audio_group_unload", {Real(1)}), 1);
    EXPECT_EQ(CallAudio("audio_is_playing", {Real(voice)}), 0);
    harness_.Step(1);
    EXPECT_EQ(CallAudio("audio_group_is_loaded", {Real(1)}), 0);
    // The gate is still open from before, so this second load does not wait in the hook.
    EXPECT_EQ(CallAudio("audio_group_load", {Real(1)}), 1);   // and it loads again
}

// Two refusals of the same group, first for a file with the wrong content and then for no file,
// told apart by the printed message since both calls return 0.
TEST_F(GameAudio, AGroupFileOfAnotherChunkStaysUnloaded) {
    ASSERT_TRUE(Start(GroupSounds(), {"audiogroup_default", "ag_one"})) << harness_.Error();
    std::string path = harness_.DataPath();
    path = path.substr(0, path.rfind('/')) + "/audiogroup1.dat";
    {
        // Opened for reading as well as writing so that the rest of the file is kept. The inner
        // scope closes the stream, which puts the change on disk before the load reads it.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // Offset 8 is where the name of the file's chunk stands; only its four letters change, and
        // everything after them stays as packed.
        f.seekp(8);
        f.write("AUDX", 4);
    }
    // The capture spans just this call, so the message must come from the call itself and not from
    // a later frame or thread.
    testing::internal::CaptureStdout();
    EXPECT_EQ(CallAudio("audio_group_load", {Real(1)}), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Format error loading audiogroup1.dat\n"), std::string::npos);
    harness_.Step(2);
    EXPECT_EQ(CallAudio("audio_group_is_loaded", {Real(1)}), 0);
    EXPECT_EQ(CallAudio("audio_group_load_progress", {Real(1)}), 0);
    // The earlier refusal must not leave the group marked as loading: the different message shows
    // that this request went to the file again.
    std::remove(path.c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(CallAudio("audio_group_load", {Real(1)}), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Failed to load audiogroup1.dat\n"), std::string::npos);
}

// Runs the same game twice on one harness, with the log cleared and the game finished between the
// rounds. Comparing the whole list after four frames catches a repeated event as well as a missing
// one.
TEST_F(GameAudio, TheStatusEventArrivesOnceWithAndWithoutAudio) {
    for (bool noAudio : {false, true}) {
        g_log = Log{};
        ASSERT_TRUE(Start(GroupSounds(), {"audiogroup_default", "ag_one"},
                          noAudio ? std::vector<std::string>{"-noaudio"} : std::vector<std::string>{}))
            << harness_.Error();
        harness_.Step(4);
        EXPECT_EQ(g_log.events, (std::vector<std::string>{"audio_system_status available"})) << noAudio;
        if (noAudio) {
            // Without audio these builtins give no usable number, which CallAudio hands back as
            // NaN, and NaN needs isnan because it compares unequal to everything. The availability
            // query still answers 1.
            EXPECT_TRUE(std::isnan(CallAudio("audio_play_sound", {Real(0), Real(1), Real(0)})));
            EXPECT_TRUE(std::isnan(CallAudio("audio_exists", {Real(0)})));
            EXPECT_EQ(CallAudio("audio_system_is_available", {}), 1);
        }
        harness_.Finish();
    }
}

TEST_F(GameAudio, TheNullDeviceTakesOverWhenNoOutputOpens) {
    const char* before = getenv("SDL_AUDIODRIVER");
    // Copied before setenv runs, since changing the variable may invalidate the pointer getenv
    // returned.
    std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    testing::internal::CaptureStdout();
    // 24000 samples at 48000 Hz make half a second: long enough to be seen playing right after the
    // start, short enough to wait for.
    datafile::SoundDesc half = WaveSound("snd_half", std::vector<int16_t>(24000, 100), 48000);
    bool started = Start({half}, {});
    std::string out = testing::internal::GetCapturedStdout();
    // Restored before the first assertion, because a failing ASSERT returns at once and would
    // leave the false driver name to the tests that follow.
    if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(started) << harness_.Error();
    EXPECT_NE(out.find("Could not initialize audio output device.  Falling back to use dummy output.\n"),
              std::string::npos);
    EXPECT_EQ(Audio_OpenedOutputKind(), AudioOutputKind::Null);
    double voice = CallAudio("audio_play_sound", {Real(0), Real(1), Real(0)});
    EXPECT_EQ(CallAudio("audio_is_playing", {Real(voice)}), 1);
    // The null device keeps time with the clock: the half-second sound ends.
    EXPECT_TRUE(StepUntil([&] { return CallAudio("audio_is_playing", {Real(voice)}) == 0; }));
}

// The audio view over the frame: a row per playing source; each buffer queued on a source is a
// 100-pixel bar in the row's colour, 105 pixels apart, the one playing marked at its position.
TEST_F(GameAudio, AudioDebugViewDrawsARowPerPlayingSource) {
    // 96000 samples at 48000 Hz are two seconds, and the sound also loops, so its row is sure to
    // be there in the recorded frame.
    ASSERT_TRUE(Start({WaveSound("snd_long", std::vector<int16_t>(96000, 100), 48000)}, {})) << harness_.Error();
    RecordingDevice* device = RecordingDevice_Get();
    ASSERT_NE(device, nullptr);
    double voice = CallAudio("audio_play_sound", {Real(0), Real(1), Real(1)});
    ASSERT_EQ(CallAudio("audio_is_playing", {Real(voice)}), 1);
    // 16-bit samples at 8000 Hz on one channel: each 16000-byte buffer queued below lasts one
    // second, so the first is still playing when the frame is recorded.
    int32_t queue = Audio_CreatePlayQueue(BUFFER_S16, 8000, 0);
    for (int i = 0; i < 2; ++i) {
        int32_t data = Buffer_Create(16000, BUFFER_FIXED, 1);
        // Nothing is written into the buffer, so its used size is set by hand to cover the bytes
        // queued next.
        Buffer_Get(data)->m_UsedSize = 16000;
        ASSERT_GE(Audio_QueueSound(queue, data, 0, 16000), 0);
    }
    ASSERT_GE(CallAudio("audio_play_sound", {Real(queue), Real(1), Real(0)}), 0);
    CallAudio("audio_debug", {Real(1)});
    ASSERT_EQ(g_Runner.debugFlags, DEBUG_OVERLAY_AUDIO);
    // A frame passes unrecorded first; then recording starts with an empty list, so the draws
    // examined belong to a single frame.
    harness_.Step(1);
    device->SetRecording(true);
    device->ClearRecords();
    harness_.Step(1);
    const float h = DebugOverlay_LineHeight();
    // With no line height the row ranges below would be empty and no text could fall inside them.
    ASSERT_GT(h, 2.0f);
    struct Rect { float x, y, w, h; uint32_t colour; };
    std::vector<Rect> rects;
    bool heading = false, firstRow = false;
    for (const RecordedDraw& d : device->draws) {
        const VertexTextured* v = (const VertexTextured*)device->DrawVertices(d);
        // Corner 1 is the top left, 0 lies below it and 2 lies to the right of 0, so width is
        // taken from corners 0 and 2 and height from 0 and 1.
        if (d.topology == PRIMITIVE_TRIANGLESTRIP && d.vertexCount == 4)
            rects.push_back({v[1].x, v[1].y, v[2].x - v[0].x, v[0].y - v[1].y, v[0].colour});
        if (d.topology == PRIMITIVE_TRIANGLELIST)
            for (uint32_t i = 0; i < d.vertexCount; ++i) {
                // White triangles are taken for text and sorted by height on the screen. With a
                // line height of 20, the heading covers y from 100 up to 120 and the first row
                // from 140 up to 160.
                if (v[i].colour != 0xFFFFFFFFu) continue;
                if (v[i].y >= 100 && v[i].y < 100 + h) heading = true;
                if (v[i].y >= 100 + 2 * h && v[i].y < 100 + 3 * h) firstRow = true;
            }
    }
    EXPECT_TRUE(heading) << "\"Audio Debug!\" at (10, 100)";
    EXPECT_TRUE(firstRow) << "the sound's row";
    std::vector<Rect> bars, markers;
    for (const Rect& r : rects) {
        // Bars and markers are both one line high; width and colour tell them apart, so other
        // quads of the frame fall through.
        if (r.w == 100 && r.h == h && r.colour == 0xFFFFFFFFu) bars.push_back(r);
        if (r.w == 1 && r.h == h && r.colour == 0xFFFF0000u) markers.push_back(r);
    }
    // The sound plays from its buffer without a queue: only the queue's row has bars.
    ASSERT_EQ(bars.size(), 2u);
    // One line below the first row, which belongs to the looping sound: at a line height of 20 the
    // bars start at y 160.
    EXPECT_EQ(bars[0].y, 100 + 3 * h);
    EXPECT_EQ(bars[1].x - bars[0].x, 105);
    // A single marker, lying within the first bar: only the buffer now playing carries one, and a
    // few frames into a one-second buffer it cannot have reached the second.
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_GE(markers[0].x, bars[0].x);
    EXPECT_LT(markers[0].x, bars[0].x + 100);

    // Switched off, the view is gone.
    CallAudio("audio_debug", {Real(0)});
    device->ClearRecords();
    harness_.Step(1);
    for (const RecordedDraw& d : device->draws) {
        const VertexTextured* v = (const VertexTextured*)device->DrawVertices(d);
        if (d.topology == PRIMITIVE_TRIANGLESTRIP && d.vertexCount == 4) {
            EXPECT_FALSE(v[2].x - v[0].x == 100 && v[0].colour == 0xFFFFFFFFu);
        }
    }
    device->SetRecording(false);
}

// Follows sounds from a folder's JSON files through Pack_ReadSounds into a running game, where
// their indexes, gain and lengths are checked.
TEST(PackSounds, TwoGroupsOfFilesAndTonesLoadBack) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("sounds"));
    // 441 samples at 44100 Hz are 10 ms, the length expected of sound 0 below.
    std::vector<uint8_t> wave = Wave16(std::vector<int16_t>(441, 300), 1, 44100);
    std::ofstream(dir.File("sounds/click.wav"), std::ios::binary).write((const char*)wave.data(), (std::streamsize)wave.size());
    std::ofstream(dir.File("audiogroups.json")) << R"(["audiogroup_default", "ag_one"])";
    // The null entry keeps its index as an absent sound, so snd_beep is sound 2 and not 1.
    std::ofstream(dir.File("sounds.json")) << R"([
        {"name": "snd_click", "file": "click.wav", "volume": 0.5},
        null,
        {"name": "snd_beep", "group": 1, "tone": {"hz": 880, "ms": 50, "rate": 22050, "wave": "square"}}
    ])";
    std::vector<datafile::SoundDesc> sounds;
    std::vector<std::string> groups;
    std::string error;
    ASSERT_TRUE(Pack_ReadSounds(dir.path, &sounds, &groups, &error)) << error;
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_FALSE(sounds[1].present);
    EXPECT_EQ(groups, (std::vector<std::string>{"audiogroup_default", "ag_one"}));

    GameHarness harness({});
    datafile::GameDesc game;
    game.optionFlags |= 0x4;   // new audio
    game.sounds = sounds;
    game.audioGroups = groups;
    datafile::RoomDesc room;
    room.name = "r";
    game.rooms = {room};
    ASSERT_TRUE(harness.Start(game)) << harness.Error();
    EXPECT_EQ(Audio_FindSound("snd_beep"), 2);
    EXPECT_FALSE(Audio_Exists(1));
    EXPECT_FLOAT_EQ((float)Audio_GetSoundGain(0), 0.5f);
    EXPECT_NEAR(Audio_GetSoundLength(0), 0.01, 1e-6);
    ASSERT_TRUE(AudioGroup_LoadGroup(1));
    // The result is not looked at here; the assertion on the next line fails if the wait gave up.
    harness::WaitUntil([] { return AudioGroup_IsLoaded(1); }, FrameAndPause(harness), 30, 5000);
    ASSERT_TRUE(AudioGroup_IsLoaded(1));
    // 22050 * 0.05 is 1102.5, and the tone has the whole 1102 samples, so the length falls
    // slightly short of 0.05 s.
    EXPECT_NEAR(Audio_GetSoundLength(2), 1102.0 / 22050, 1e-6);   // 50 ms at 22050 Hz
    harness.Finish();
}

TEST(PackSounds, OggKindsAreEncodedAndPlayInAGame) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("sounds"));
    // 4410 samples at 22050 Hz are 0.2 s, the same length as the 200 ms tone, so both encoded
    // sounds must report 0.2 after decoding.
    std::vector<uint8_t> wave = Wave16(std::vector<int16_t>(4410, 3000), 1, 22050);
    std::ofstream(dir.File("sounds/beep.wav"), std::ios::binary).write((const char*)wave.data(), (std::streamsize)wave.size());
    std::filesystem::copy_file(std::string(OGG_FIXTURES) + "/mono_half.ogg", dir.File("sounds/music.ogg"));
    std::ofstream(dir.File("sounds.json")) << R"([
        {"name": "snd_tone", "kind": 102, "tone": {"hz": 440, "ms": 200, "rate": 22050}},
        {"name": "snd_beep", "kind": 103, "file": "beep.wav", "quality": 0.1},
        {"name": "snd_music", "kind": 100, "file": "music.ogg"}
    ])";
    std::vector<datafile::SoundDesc> sounds;
    std::vector<std::string> groups;
    std::string error;
    ASSERT_TRUE(Pack_ReadSounds(dir.path, &sounds, &groups, &error)) << error;
    ASSERT_EQ(sounds.size(), 3u);
    for (int i : {0, 1}) {
        // An assertion rather than an expectation, because the comparison below reads four bytes.
        // "OggS" opens every Ogg page, so it shows that the tone and the WAVE file were really
        // encoded.
        ASSERT_GE(sounds[(size_t)i].data.size(), 4u) << i;
        EXPECT_EQ(memcmp(sounds[(size_t)i].data.data(), "OggS", 4), 0) << i;
    }
    EXPECT_EQ(sounds[0].fileName, "snd_tone.ogg");
    // A streamed sound carries no embedded data: its bytes go into stream unchanged, compared here
    // with the whole fixture.
    EXPECT_TRUE(sounds[2].data.empty());
    std::ifstream fixture(std::string(OGG_FIXTURES) + "/mono_half.ogg", std::ios::binary);
    EXPECT_EQ(sounds[2].stream,
              std::vector<uint8_t>(std::istreambuf_iterator<char>(fixture), std::istreambuf_iterator<char>()));

    GameHarness harness({});
    datafile::GameDesc game;
    game.optionFlags |= 0x4;   // new audio
    game.sounds = sounds;
    datafile::RoomDesc room;
    room.name = "r";
    game.rooms = {room};
    ASSERT_TRUE(harness.Start(game)) << harness.Error();
    std::string data = harness.DataPath();
    // The streamed file lies beside the data file under the sound's name, not the name music.ogg
    // it was packed from.
    EXPECT_TRUE(std::filesystem::exists(data.substr(0, data.rfind('/')) + "/snd_music.ogg"));
    EXPECT_NEAR(CallAudio("audio_sound_length", {Real(0)}), 0.2, 1e-6);
    EXPECT_NEAR(CallAudio("audio_sound_length", {Real(1)}), 0.2, 1e-6);
    EXPECT_EQ(CallAudio("audio_sound_length", {Real(2)}), 0.5);
    // Each kind plays on the player threads (or from its decoded buffer) and ends.
    for (int sound = 0; sound < 3; ++sound) {
        double voice = CallAudio("audio_play_sound", {Real(sound), Real(1), Real(0)});
        EXPECT_EQ(CallAudio("audio_is_playing", {Real(voice)}), 1) << sound;
        // Ends the wait on any answer but 1; the check after it then demands exactly 0, so both a
        // sound that never ends and an unexpected answer fail.
        auto ended = [&] { return CallAudio("audio_is_playing", {Real(voice)}) != 1; };
        harness::WaitUntil(ended, FrameAndPause(harness), 30, 5000);
        EXPECT_EQ(CallAudio("audio_is_playing", {Real(voice)}), 0) << sound;
    }
    harness.Finish();
}

// Each case breaks one rule and expects the complete message, so a changed wording or a different
// check answering first fails the test.
TEST(PackSounds, RefusalsNameTheSound) {
    struct Case { const char* sounds; const char* message; };
    const Case cases[] = {
        {R"([{"name": "snd_gone", "file": "gone.wav"}])", "sounds.json: snd_gone: cannot read sounds/gone.wav"},
        {R"([{"name": "snd_music", "kind": 100, "file": "x.ogg"}])", "sounds.json: snd_music: cannot read sounds/x.ogg"},
        {R"([{"name": "snd_odd", "kind": 104, "tone": {}}])",
         "sounds.json: snd_odd has kind 104: the kinds are 100 (streamed Ogg), 101 (WAVE), 102 (compressed Ogg) and 103 "
         "(Ogg decoded on load)"},
        {R"([{"name": "snd_fake", "kind": 102, "file": "text.ogg"}])", "sounds.json: snd_fake: sounds/text.ogg is not an Ogg file"},
        {R"([{"name": "snd_loud", "kind": 102, "quality": 2, "tone": {}}])",
         "sounds.json: snd_loud: the quality must lie between -0.1 and 1"},
        {R"([{"name": "snd_bad", "kind": 102, "file": "text.wav"}])",
         "sounds.json: snd_bad: cannot encode Ogg Vorbis: the encoder failed"},
        {R"([{"name": "../escape", "kind": 100, "tone": {}}])",
         "sounds.json: ../escape: a streamed sound's name must be a plain file name"},
        {R"([{"name": "snd_far", "group": 4, "tone": {}}])",
         "sounds.json: snd_far names audio group 4, which audiogroups.json does not have"},
        {R"([{"name": "snd_bare"}])", "sounds.json: snd_bare needs a \"file\" or a \"tone\""},
        {R"([{"name": "snd_text", "file": "text.wav"}])",
         "sounds.json: snd_text: sounds/text.wav is not an 8- or 16-bit PCM WAVE of one or two channels"},
    };
    // A new folder for each case. Only text.wav and text.ogg exist in it, both with content that
    // is no audio: gone.wav and x.ogg fail on reading, while the text files get as far as the
    // format check or the encoder.
    for (const Case& c : cases) {
        TempDir dir;
        std::filesystem::create_directories(dir.File("sounds"));
        std::ofstream(dir.File("sounds/text.wav")) << "not a wave";
        std::ofstream(dir.File("sounds/text.ogg")) << "not an ogg";
        std::ofstream(dir.File("sounds.json")) << c.sounds;
        std::vector<datafile::SoundDesc> sounds;
        std::vector<std::string> groups;
        std::string error;
        EXPECT_FALSE(Pack_ReadSounds(dir.path, &sounds, &groups, &error)) << c.sounds;
        EXPECT_EQ(error, c.message);
    }
}

TEST_F(GameAudio, WithTheNewEngineOffTheLegacySoundsPlay) {
    datafile::SoundDesc legacy = WaveSound("snd_old", std::vector<int16_t>(48000, 300));
    legacy.kind = 0;   // a normal legacy sound
    // Built here rather than through Start, which would set the option flag that turns the new
    // engine on.
    datafile::GameDesc game;
    game.sounds = {legacy};
    datafile::RoomDesc room;
    room.name = "r";
    game.rooms = {room};
    ASSERT_TRUE(harness_.Start(game)) << harness_.Error();
    EXPECT_EQ(CallAudio("audio_system", {}), 0);
    EXPECT_EQ(Sound_Count(), 1);
    EXPECT_STREQ(Sound_GetName(0), "snd_old");
    CallAudio("sound_loop", {Real(0)});
    EXPECT_EQ(CallAudio("sound_isplaying", {Real(0)}), 1);
    CallAudio("sound_stop", {Real(0)});
    EXPECT_EQ(CallAudio("sound_isplaying", {Real(0)}), 0);
    // A missing sound: the check reports it, the query answers false without a report.
    testing::internal::CaptureStdout();
    EXPECT_EQ(CallAudio("sound_isplaying", {Real(5)}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Sound does not exist."), std::string::npos);
    // Announced before the call that raises it. Index 5 is past the only sound, so sound_pan
    // reports the error that sound_isplaying above kept quiet about.
    harness_.ExpectError("Sound does not exist.");
    testing::internal::CaptureStdout();
    CallAudio("sound_pan", {Real(5), Real(0)});
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Sound does not exist."), std::string::npos);
    // The new engine's operations behave as with no sounds.
    EXPECT_EQ(CallAudio("audio_play_sound", {Real(0), Real(1), Real(0)}), -1);
}

}  // namespace
