// The SDL output and capture devices under the tests' dummy driver, the capture conversion and
// ring, and the CD builtins over a media-control sender the test plays.
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "audio/audio_test_support.h"
#include "audio/cd_audio.h"
#include "audio/device_backends.h"
#include "audio/ring_buffer.h"
#include "harness/wait.h"

namespace {

// Waits until the condition holds: the device's thread works in real time, and the wait gives up
// only after 10 s and as many 5 ms sleeps both (harness/wait.h).
bool WaitFor(const std::function<bool()>& done) { return harness::SleepUntil(done, 10, 2000, 5); }

}  // namespace

TEST(SdlDevice, OpensUnderTheDummyDriverPullsBlocksAndCloses) {
    ASSERT_STREQ(getenv("SDL_AUDIODRIVER"), "dummy");
    testing::internal::CaptureStdout();
    ALCdevice_struct* device = alcOpenDevice(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(Audio_OpenedOutputKind(), AudioOutputKind::Sdl);
    EXPECT_EQ(device->format, AL_FORMAT_STEREO_FLOAT32);
    EXPECT_EQ(device->channelCount, 2);
    // 4800 frames are a tenth of a second at 48 kHz.
    EXPECT_TRUE(WaitFor([&] { return device->framesMixed.load() >= 4800; })) << device->framesMixed.load();
    EXPECT_TRUE(alcCloseDevice(device));
}

TEST(SdlDevice, CaptureListsOpensAndFillsItsRing) {
    const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list[0], 0) << "the dummy driver offers a capture device";
    testing::internal::CaptureStdout();
    EXPECT_EQ(alcCaptureOpenDevice("no such microphone", 16000, AL_FORMAT_MONO16, 32000), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "could not find device no such microphone\n");
    ALCdevice_struct* device = alcCaptureOpenDevice(list, 16000, AL_FORMAT_MONO16, 32000);
    ASSERT_NE(device, nullptr);
    alcCaptureStart(device);
    int32_t available = 0;
    EXPECT_TRUE(WaitFor([&] {
        alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &available);
        return available >= 100;
    }));
    std::vector<int16_t> samples(100, 7);
    alcCaptureSamples(device, samples.data(), 100);
    EXPECT_EQ(samples[0], 0);   // the dummy driver records silence
    alcCaptureStop(device);
    EXPECT_TRUE(alcCaptureCloseDevice(device));
}

TEST(Capture, PacketsBecome16BitMonoAt16000Hz) {
    std::vector<float> mono(480, 0.5f);
    std::vector<int16_t> out(2048);
    EXPECT_EQ(Capture_ConvertPacket(mono.data(), 480, 1, 32, 48000, out.data(), 2048), 160);
    EXPECT_EQ(out[0], (int16_t)(0.5f * 32767));
    // Beyond full scale a sample is held at the 16-bit limit instead of wrapping.
    std::vector<float> loud = {2.0f, -3.0f};
    EXPECT_EQ(Capture_ConvertPacket(loud.data(), 2, 1, 32, 16000, out.data(), 2048), 2);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32768);
    std::vector<float> stereo = {0.5f, -0.25f, 1.0f, 1.0f, 0.0f, 0.0f};
    EXPECT_EQ(Capture_ConvertPacket(stereo.data(), 3, 2, 32, 16000, out.data(), 2048), 3);
    EXPECT_EQ(out[0], (int16_t)((0.5f * 32767 - 0.25f * 32767) * 0.5f));
    EXPECT_EQ(out[1], 32767);
    const int16_t same[3] = {1, -2, 3};
    EXPECT_EQ(Capture_ConvertPacket(same, 3, 1, 16, 16000, out.data(), 2048), 3);
    EXPECT_EQ(out[1], -2);
}

TEST(Capture, TheRingKeepsOneByteFreeAndReadsWhatIsThere) {
    RingBuffer ring(8);
    const char data[] = "abcdefghij";
    EXPECT_EQ(ring.Write(data, 10), 7u);   // a full ring holds capacity - 1
    char out[16] = {};
    EXPECT_EQ(ring.Read(out, 3), 3u);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(ring.Write("XYZ", 3), 3u);   // wraps
    EXPECT_EQ(ring.Read(out, 16), 7u);
    EXPECT_EQ(std::string(out, 7), "defgXYZ");
    EXPECT_EQ(ring.Available(), 0u);
}

namespace {
std::vector<std::string> g_sent;
std::string g_tracks = "12", g_position = "03:02:15:40";
int PlayedCd(const char* command, char* reply, int size) {
    g_sent.push_back(command);
    std::string answer;
    std::string c = command;
    if (c == "status cdaudio media present") answer = "true";
    else if (c == "status cdaudio number of tracks") answer = g_tracks;
    else if (c == "status cdaudio mode") answer = "stopped";
    else if (c == "status cdaudio position") answer = g_position;
    snprintf(reply, (size_t)size, "%s", answer.c_str());
    return 0;
}
std::vector<std::string> Commands(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }
}  // namespace

TEST(CdAudio, CommandsAndRepliesWithAndWithoutADisc) {
    Function_FreeAll();
    CD_RegisterFunctions();
    // Without media control there is no disc.
    EXPECT_EQ(CallAudio("cd_present", {}), 0);
    EXPECT_EQ(CallAudio("cd_number", {}), 0);
    std::string reply = "x";
    CallAudio("MCI_command", {Str("status cdaudio mode")}, &reply);
    EXPECT_EQ(reply, "");

    CD_SetMciSender(PlayedCd);
    g_sent.clear();
    CallAudio("cd_play", {Real(3), Real(2)});
    EXPECT_EQ(g_sent, Commands({"open cdaudio", "status cdaudio media present", "set cdaudio time format tmsf wait"}));
    g_sent.clear();
    CallAudio("cd_play", {Real(0), Real(99)});
    EXPECT_EQ(g_sent.back(), "play cdaudio from 1");
    g_sent.clear();
    CallAudio("cd_play", {Real(2), Real(5)});
    EXPECT_EQ(g_sent.back(), "play cdaudio from 2 to 6");
    EXPECT_EQ(CallAudio("cd_paused", {}), 1);   // stopped counts as paused
    EXPECT_EQ(CallAudio("cd_track_position", {}), 135000);
    EXPECT_EQ(CallAudio("cd_track", {}), 3);
    EXPECT_EQ(CallAudio("cd_number", {}), 12);
    CD_SetMciSender(nullptr);
    Function_FreeAll();
}
