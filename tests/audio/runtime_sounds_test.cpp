// Sounds made at run time on a threadless test device: buffer sounds from data buffers, play
// queues and the playback events they post, streams of Ogg files, and recorders on a test capture
// device. The engine's events are taken by a hook instead of the async list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>

#include "audio/audio_internal.h"
#include "audio/audio_test_support.h"
#include "core/async.h"
#include "core/async_services.h"
#include "core/options.h"
#include "core/runner.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/data.h"
#include "data/ds_map.h"
#include "harness/game_harness.h"

namespace {

// Holds copies only, since the map and buffer of an event are destroyed as soon as the hook has
// read them.
struct Event {
    int32_t subtype;
    std::map<std::string, double> values;
    std::vector<uint8_t> bytes;   // the posted buffer's used bytes
};
std::vector<Event> g_events;

// The hook owns what it is handed: it copies the map and the buffer into an Event, then destroys
// both, so the copying has to come first. A playback event names its data buffer by number in the
// map, and that buffer outlives the event, as the queue test relies on.
void TakeEvent(int32_t map, int32_t buffer, int32_t subtype) {
    Event e{subtype, {}, {}};
    // Each value is read as a number, and a key without text is filed under the empty string.
    if (CDS_Map* m = DsMap_Get(map))
        for (DsMapNode* n = m->FindFirst(); n; n = m->FindNext(&n->key))
            e.values[RValue_GetText(&n->key) ? RValue_GetText(&n->key) : ""] = n->value.real;
    if (IBuffer* b = Buffer_Get(buffer)) e.bytes.assign(b->m_pData, b->m_pData + b->m_UsedSize);
    AsyncMap_Destroy(map);
    // A negative index means the event came without a buffer.
    if (buffer >= 0) Buffer_Destroy(buffer);
    g_events.push_back(e);
}

// A fixed data buffer holding the samples.
int32_t SampleBuffer(const std::vector<int16_t>& samples) {
    // Two bytes a sample, so 1600 samples make a 3200-byte buffer.
    int32_t index = Buffer_Create((int32_t)(samples.size() * 2), BUFFER_FIXED, 1);
    IBuffer* b = Buffer_Get(index);
    memcpy(b->m_pData, samples.data(), samples.size() * 2);
    // The memcpy goes straight to the memory, so the used size must be set by hand. A buffer whose
    // used size is zero counts as empty and gets refused.
    b->m_UsedSize = b->m_Size;
    return index;
}

// The capture device of the tests: one microphone whose samples the test feeds.
std::vector<int16_t> g_fed;
// Opens with any settings and hands out samples in the order they were fed, treating a frame as
// one 16-bit sample.
struct TestMicrophone : ALCdevice_struct {
    bool OpenCapture(int32_t, int32_t) override { return true; }
    void CaptureSamples(void* destination, int32_t frames) override {
        // Asked for more than was fed, it gives what there is and leaves the rest of the
        // destination untouched.
        size_t n = std::min(g_fed.size(), (size_t)frames);
        memcpy(destination, g_fed.data(), n * 2);
        // Samples taken are removed, so the next count covers only what is still waiting.
        g_fed.erase(g_fed.begin(), g_fed.begin() + (ptrdiff_t)n);
    }
    int32_t AvailableSamples() override { return (int32_t)g_fed.size(); }
};
// The device index is ignored, as there is a single microphone; each opening gets a new device
// object, all of them drawing on the same g_fed.
const CaptureBackend kTestCapture = {
    [](char* out, int size) { snprintf(out, (size_t)size, "%s", "Test Microphone"); },
    [](int) -> ALCdevice_struct* { return new TestMicrophone(); },
};

class RuntimeSounds : public ::testing::Test {
protected:
    // The hook, the capture backend and the threadless switch are set before the engine starts, so
    // it runs under them from its first call. Functions are cleared before they are registered,
    // which keeps leftovers of an earlier test out.
    void SetUp() override {
        g_events.clear();
        g_fed.clear();
        g_Runner.noAudio = false;
        g_Options.newAudio = true;
        // The game path points into the temporary folder, which is where a stream named by a bare
        // file name is looked up.
        g_Runner.gamePath = folder_.File("data.win");
        Audio_SetEventHook(TakeEvent);
        Capture_SetBackend(&kTestCapture);
        OggPlayer_SetThreadless(true);
        Function_FreeAll();
        InitAudioFunctions();
        file_ = std::make_unique<SoundFile>(std::vector<datafile::SoundDesc>{WaveSound("snd_a", {1, 2, 3})});
        file_->Load();
        Audio_Init(nullptr);
        Audio_PrepareSounds();
    }
    // The engine quits first, while the buffers its sounds and queues may still hold exist and the
    // hook can still take an event; only then are the buffers destroyed and the global settings
    // put back.
    void TearDown() override {
        Audio_Quit();
        Sound_FreeAll_Engine();
        Buffer_DestroyAll();
        Function_FreeAll();
        OggPlayer_SetThreadless(false);
        Capture_SetBackend(nullptr);
        Audio_SetEventHook(nullptr);
        g_Options.newAudio = false;
        g_Runner.gamePath.clear();
    }
    // One turn of the engine by hand: decode, mix, move the clock, then let the engine notice what
    // ended. The default 1600 frames are 1/30 s at 48000 Hz.
    void Step(int32_t frames = 1600) {
        OggPlayer_RunPasses();
        mixer_.device->Mix16(frames);
        // Microseconds, rounded down: 1600 frames give 33333. The 64-bit cast comes before the
        // multiplication, which would overflow 32 bits from 2148 frames on.
        g_testNow += (int64_t)frames * 1000000 / 48000;
        Audio_Tick();
    }
    MixerContext mixer_;
    TempDir folder_;
    std::unique_ptr<SoundFile> file_;
};

// Returns what f printed to stdout. Calls must not be nested, because the test library allows one
// stdout capture at a time.
std::string Captured(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST_F(RuntimeSounds, ABufferSoundFromA16BitBufferPlaysAndEnds) {
    int32_t data = SampleBuffer(std::vector<int16_t>(1600, 8000));
    // An offset and length of 0 take the whole buffer: 1600 samples at 16000 Hz, or 0.1 s.
    int32_t sound = (int32_t)CallAudio("audio_create_buffer_sound", {Real(data), Real(BUFFER_S16), Real(16000), Real(0),
                                                                      Real(0), Real(0)});
    ASSERT_EQ(sound, AUDIO_BUFFER_SOUND_BASE);
    EXPECT_NEAR(CallAudio("audio_sound_length", {Real(sound)}), 0.1, 1e-6);
    EXPECT_EQ(CallAudio("audio_exists", {Real(sound)}), 0);   // buffer sounds are not "existing" assets
    // The sound keeps its own copy of the bytes: the data buffer may change under it.
    memset(Buffer_Get(data)->m_pData, 0, 3200);
    int32_t voice = (int32_t)CallAudio("audio_play_sound", {Real(sound), Real(1), Real(0)});
    ASSERT_GT(voice, AUDIO_VOICE_BASE);
    // Mixes without the clock or the tick, so the voice is still early in its 4800 frames. A
    // nonzero sample here shows the copy is being played, as the data buffer is all zeros by now.
    std::vector<int16_t> out = mixer_.device->Mix16(480);
    EXPECT_NE(out[200], 0);
    EXPECT_EQ(CallAudio("audio_is_playing", {Real(voice)}), 1);
    for (int i = 0; i < 4; ++i) Step();   // 0.1 s at 16000 Hz is 4800 frames at 48000 Hz
    EXPECT_EQ(CallAudio("audio_is_playing", {Real(voice)}), 0);
    // Held by the sound, the data buffer cannot be deleted; freed, the sound gives it back.
    EXPECT_EQ(Buffer_Get(data)->m_UserCount, 1);
    EXPECT_EQ(CallAudio("audio_free_buffer_sound", {Real(sound)}), 1);
    EXPECT_EQ(Buffer_Get(data)->m_UserCount, 0);
    EXPECT_EQ(CallAudio("audio_free_buffer_sound", {Real(sound)}), 0);
}

// A buffer sound freed in the middle of its fade takes the fade with it: the sound made next in
// its place keeps its own gain, and fades by the clock when it is faded itself.
TEST_F(RuntimeSounds, ABufferSoundFreedInItsFadeLeavesNoFadeToTheNextInItsPlace) {
    int32_t data = SampleBuffer(std::vector<int16_t>(1600, 8000));
    // Takes the same data every time, so a difference between two sounds can only come from state
    // left behind.
    auto make = [&] {
        return (int32_t)CallAudio("audio_create_buffer_sound",
                                  {Real(data), Real(BUFFER_S16), Real(16000), Real(0), Real(0), Real(0)});
    };
    int32_t sound = make();
    ASSERT_EQ(sound, AUDIO_BUFFER_SOUND_BASE);
    // Fades from 1 to 0 over 1000 ms; one step of about 33 ms is enough to bring the gain below 1.
    CallAudio("audio_sound_gain", {Real(sound), Real(0), Real(1000)});
    Step();
    EXPECT_LT(CallAudio("audio_sound_get_gain", {Real(sound)}), 1.0);
    EXPECT_EQ(CallAudio("audio_free_buffer_sound", {Real(sound)}), 1);
    // The same id again shows that the freed place was reused, without which the checks below
    // would prove nothing.
    ASSERT_EQ(make(), sound);
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(CallAudio("audio_sound_get_gain", {Real(sound)}), 1.0);
    CallAudio("audio_sound_gain", {Real(sound), Real(0.5), Real(1000)});
    // Thirty steps would add up to 999990 microseconds, just short of the second, because each
    // step is rounded down; 31 make 1033323.
    for (int i = 0; i < 31; ++i) Step();   // 31 steps of 1/30 s: past the fade's end
    EXPECT_FLOAT_EQ((float)CallAudio("audio_sound_get_gain", {Real(sound)}), 0.5f);
    // A fade that has reached its end must also leave the list.
    EXPECT_TRUE(g_Audio.fadingSounds.empty());
    EXPECT_EQ(CallAudio("audio_free_buffer_sound", {Real(sound)}), 1);
}

TEST_F(RuntimeSounds, BufferSoundRatesPartsAndRefusals) {
    int32_t data = SampleBuffer(std::vector<int16_t>(1000, 100));   // 2000 bytes
    // A null report marks a case that must succeed; otherwise the call must return -1 and print
    // the text.
    struct Case { int32_t type, rate, offset, length, layout; double seconds; const char* report; };
    // A length of 0 runs from the offset to the end. From byte 100, 1900 bytes remain, which is
    // 950 samples or 0.95 s at 1000 Hz. Among the refusals, 1000 + 1001 passes the 2000 bytes by
    // one, 3 bytes are no whole number of 16-bit samples, and layout 3 is one beyond the last
    // valid one.
    const Case cases[] = {
        {BUFFER_S16, 500, 0, 0, 0, 1000.0 / 1000, nullptr},             // the rate rises to 1000
        {BUFFER_S16, 96000, 0, 0, 0, 1000.0 / 48000, nullptr},          // and falls to 48000
        {BUFFER_S16, 1000, 100, 0, 0, 950.0 / 1000, nullptr},           // from byte 100 to the end
        {BUFFER_U8, 1000, 0, 400, 1, 200.0 / 1000, nullptr},            // 8-bit stereo: two bytes a frame
        {BUFFER_S16, 1000, 1000, 1001, 0, -1,
         "audio_create_buffer_sound: not enough data in buffer to create sound with offset 1000 length 1001"},
        {BUFFER_S16, 1000, 0, 3, 0, -1,
         "audio_create_buffer_sound: can't create buffer from this data - please check the parameters"},
        {BUFFER_S16, 1000, 0, 0, 3, -1, "audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d"},
        {BUFFER_F32, 1000, 0, 0, 0, -1, "audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)"},
    };
    for (const Case& c : cases) {
        // Starts at a value the call does not return for a refusal, so the -1 checked below must
        // come from the call.
        int32_t sound = -2;
        std::string out = Captured([&] { sound = Audio_CreateBufferSound(data, c.type, c.rate, c.offset, c.length, c.layout); });
        if (!c.report) {
            ASSERT_GE(sound, AUDIO_BUFFER_SOUND_BASE) << c.rate << " " << c.offset;
            EXPECT_NEAR(Audio_GetSoundLength(sound), c.seconds, 1e-6) << c.rate << " " << c.offset;
            Audio_FreeBufferSound(sound);
        } else {
            EXPECT_EQ(sound, -1) << c.report;
            EXPECT_NE(out.find(c.report), std::string::npos) << out;
        }
    }
    EXPECT_EQ(Buffer_Get(data)->m_UserCount, 0);   // a refused sound holds nothing
    std::string out = Captured([] { EXPECT_EQ(Audio_CreateBufferSound(77, BUFFER_S16, 1000, 0, 0, 0), -1); });
    EXPECT_EQ(out, "audio_create_buffer_sound: Invalid buffer id: 77\n");
    // Sixteen bytes are allocated but none written, so the used size is what makes it empty.
    int32_t empty = Buffer_Create(16, BUFFER_GROW, 1);
    out = Captured([&] { EXPECT_EQ(Audio_CreateBufferSound(empty, BUFFER_S16, 1000, 0, 0, 0), -1); });
    EXPECT_EQ(out, "audio_create_buffer_sound: not queueing data, buffer " + std::to_string(empty) + " is empty\n");
}

TEST_F(RuntimeSounds, AQueuePostsEachBufferItFinishedInPlayOrder) {
    int32_t queue = (int32_t)CallAudio("audio_create_play_queue", {Real(BUFFER_S16), Real(16000), Real(0)});
    ASSERT_EQ(queue, AUDIO_QUEUE_BASE);
    std::vector<int32_t> data;
    int32_t voice = -1;
    for (int i = 0; i < 3; ++i) {
        // 800 samples at 16000 Hz last 0.05 s.
        data.push_back(SampleBuffer(std::vector<int16_t>(800, (int16_t)(1000 * (i + 1)))));
        voice = (int32_t)CallAudio("audio_queue_sound", {Real(queue), Real(data.back()), Real(0), Real(0)});
        ASSERT_GT(voice, AUDIO_VOICE_BASE);
    }
    // A buffer sound in a queue is the queue's to free.
    EXPECT_EQ(Audio_FreeBufferSound(AUDIO_BUFFER_SOUND_BASE), 0);
    double played = CallAudio("audio_play_sound", {Real(queue), Real(1), Real(0)});
    // Voice numbers keep rising: playing the queue gives a higher one than queueing its last
    // buffer did.
    EXPECT_GT(played, voice);
    EXPECT_EQ(CallAudio("audio_play_sound", {Real(queue), Real(1), Real(0)}), -1);   // already playing
    // The three buffers fill 7200 output frames, or four and a half steps, so six are enough; the
    // limit keeps a missing event from looping forever.
    for (int i = 0; i < 6 && g_events.size() < 3; ++i) Step();   // 3 × 0.05 s
    ASSERT_EQ(g_events.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_events[(size_t)i].subtype, ASYNC_AUDIO_PLAYBACK);
        EXPECT_EQ(g_events[(size_t)i].values["queue_id"], queue);
        EXPECT_EQ(g_events[(size_t)i].values["buffer_id"], data[(size_t)i]) << i;
        EXPECT_EQ(g_events[(size_t)i].values["queue_shutdown"], 0) << i;
        // By the time its event is seen, the data buffer is no longer held and could be reused or
        // deleted.
        EXPECT_EQ(Buffer_Get(data[(size_t)i])->m_UserCount, 0) << i;
    }
    EXPECT_EQ(g_Audio.bufferSounds[0], nullptr);   // each played buffer sound is gone
    Step();
    EXPECT_EQ(CallAudio("audio_free_play_queue", {Real(queue)}), 1);
    Step();
    // Every buffer was already handed back by playing, so freeing the queue posts nothing more.
    EXPECT_EQ(g_events.size(), 3u);
    EXPECT_EQ(CallAudio("audio_free_play_queue", {Real(queue)}), 0);
}

TEST_F(RuntimeSounds, FreeingAQueueHandsItsBuffersBackAsShutDown) {
    int32_t queue = Audio_CreatePlayQueue(BUFFER_U8, 8000, 1);
    // Both bytes of 0x7f7f are equal, so the 8-bit queue reads the same level throughout.
    int32_t a = SampleBuffer(std::vector<int16_t>(400, 0x7f7f)), b = SampleBuffer(std::vector<int16_t>(400, 0x7f7f));
    Audio_QueueSound(queue, a, 0, 0);
    Audio_QueueSound(queue, b, 0, 0);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    // The events are there without a Step: freeing the queue posts them itself, in the order of
    // queueing, though nothing was ever played.
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0].values["buffer_id"], a);
    EXPECT_EQ(g_events[1].values["buffer_id"], b);
    for (const Event& e : g_events) EXPECT_EQ(e.values.at("queue_shutdown"), 1);
    std::string out = Captured([&] { EXPECT_EQ(Audio_QueueSound(queue, a, 0, 0), -1); });
    EXPECT_EQ(out, "audio_queue_buffer_sound : Invalid queue id: " + std::to_string(queue) + "\n");
    out = Captured([] { EXPECT_EQ(Audio_CreatePlayQueue(BUFFER_S32, 8000, 0), -1); });
    EXPECT_NE(out.find("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)"), std::string::npos);
}

TEST_F(RuntimeSounds, StreamsPlayFromTheirFileAndGoOnceReleased) {
    std::filesystem::copy_file(std::string(OGG_FIXTURES) + "/mono_half.ogg", folder_.File("music.ogg"));
    std::string out = Captured([] { EXPECT_EQ(CallAudio("audio_create_stream", {Str("none.ogg")}), -1); });
    EXPECT_NE(out.find("audio_create_stream : could not file file 'none.ogg'\n"), std::string::npos) << out;
    int32_t stream = (int32_t)CallAudio("audio_create_stream", {Str("music.ogg")});
    ASSERT_EQ(stream, AUDIO_STREAM_BASE);
    EXPECT_EQ(CallAudio("audio_sound_length", {Real(stream)}), 0.5);
    EXPECT_EQ(CallAudio("audio_get_type", {Real(stream)}), 1);
    int32_t voice = (int32_t)CallAudio("audio_play_sound", {Real(stream), Real(1), Real(0)});
    int steps = 0;
    // The limit turns a voice that never ends into a failed check instead of a hang.
    for (; steps < 100 && Audio_IsPlaying(voice); ++steps) Step();
    EXPECT_GE(steps, 14);   // half a second is 15 frames of 1/30 s
    EXPECT_LT(steps, 100);
    // Destroyed while playing: the voice stops, the id answers as no sound, and the record goes
    // once the player has let the channel go.
    voice = (int32_t)CallAudio("audio_play_sound", {Real(stream), Real(1), Real(1)});
    Step();
    EXPECT_EQ(CallAudio("audio_destroy_stream", {Real(stream)}), 1);
    // The second call still succeeds, because the record stays until the player has released it;
    // after the steps below the same call gives -1.
    EXPECT_EQ(CallAudio("audio_destroy_stream", {Real(stream)}), 1);
    EXPECT_EQ(CallAudio("audio_sound_length", {Real(stream)}), -1);
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(g_Audio.streams[0], nullptr);
    EXPECT_EQ(CallAudio("audio_destroy_stream", {Real(stream)}), -1);
    out = Captured([] { EXPECT_EQ(CallAudio("audio_destroy_stream", {Real(5)}), -1); });
    EXPECT_EQ(out, "audio_destroy_stream : Invalid stream id: 5\n");
}

TEST_F(RuntimeSounds, ARecorderPostsWhatItCapturedOnceMoreThanATenthOfASecondIsThere) {
    EXPECT_EQ(CallAudio("audio_get_recorder_count", {}), 1);
    int32_t info = (int32_t)CallAudio("audio_get_recorder_info", {Real(0)});
    CDS_Map* m = DsMap_Get(info);
    ASSERT_NE(m, nullptr);
    Held key(Str("name"));
    ASSERT_NE(m->Find(&key.v), nullptr);
    EXPECT_STREQ(RValue_GetText(&m->Find(&key.v)->value), "Test Microphone");
    std::string out = Captured([] { EXPECT_EQ(CallAudio("audio_get_recorder_info", {Real(1)}), -1); });
    EXPECT_EQ(out, "audio_get_recorder_info: device 1 no longer attached\n");

    // Success is 0 here, and refusal is -1.
    EXPECT_EQ(CallAudio("audio_start_recording", {Real(0)}), 0);
    out = Captured([] { EXPECT_EQ(CallAudio("audio_start_recording", {Real(0)}), -1); });
    EXPECT_EQ(out, "audio_start_recording: device 0 already recording\n");
    for (int i = 0; i < 1600; ++i) g_fed.push_back((int16_t)i);
    Step();
    EXPECT_TRUE(g_events.empty());   // exactly a tenth of a second: not yet
    // Falling values after rising ones tell the two batches apart. The 1600 samples fed before are
    // not lost: together they make 2000 samples, the 4000 bytes expected below.
    for (int i = 0; i < 400; ++i) g_fed.push_back((int16_t)(-i));
    Step();
    ASSERT_EQ(g_events.size(), 1u);
    const Event& e = g_events[0];
    EXPECT_EQ(e.subtype, ASYNC_AUDIO_RECORDING);
    EXPECT_EQ(e.values.at("data_len"), 4000);
    EXPECT_EQ(e.values.at("channel_index"), 0);
    ASSERT_EQ(e.bytes.size(), 4000u);
    int16_t first, last;
    // Byte 2 starts sample 1, since sample 0 is 0 and would look like silence; byte 3998 starts
    // sample 1999, the last of the second batch, -399.
    memcpy(&first, e.bytes.data() + 2, 2);
    memcpy(&last, e.bytes.data() + 3998, 2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, -399);
    EXPECT_TRUE(g_fed.empty());

    EXPECT_EQ(CallAudio("audio_stop_recording", {Real(0)}), 0);
    out = Captured([] { EXPECT_EQ(CallAudio("audio_stop_recording", {Real(0)}), -1); });
    EXPECT_EQ(out, "audio_stop_recording : recorder 0 is not currently recording\n");
}
