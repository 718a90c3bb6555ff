// Background music of the legacy sound engine, through the "sound_" builtins with the new engine
// off: MP3 files beside the game played on a threadless test device whose mixed samples the tests
// read, the music player's passes and the sound tick run by hand once a frame. The fixtures are a
// second of a 441 Hz tone (mono, 22050 Hz) and of a 660 Hz tone (stereo, 24000 Hz), half of full
// scale, made once with lame.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "audio/audio_internal.h"
#include "audio/audio_test_support.h"
#include "audio/legacy_music.h"
#include "audio/mp3_decoder.h"
#include "core/options.h"
#include "core/runner.h"
#include "harness/game_harness.h"
#include "harness/wait.h"

namespace {

std::vector<uint8_t> Mp3Fixture(const char* name) {
    std::ifstream in(std::string(MP3_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A legacy sound of the music kind whose file is `file` (its extension taken from the name).
datafile::SoundDesc MusicSound(const std::string& name, const std::string& file, float volume = 1) {
    datafile::SoundDesc s;
    s.name = name;
    s.kind = 1;
    s.extension = file.substr(file.find_last_of('.'));
    s.fileName = file;
    s.volume = volume;
    return s;
}

ALCdevice_struct* MakeTestDevice() { return new TestDevice(AL_FORMAT_STEREO16, 48000); }

// The largest left-channel sample of a block, as a share of full scale.
double Level(const std::vector<int16_t>& block) {
    int peak = 0;
    for (size_t i = 0; i < block.size(); i += 2) peak = std::max(peak, std::abs((int)block[i]));
    return peak / 32768.0;
}

std::string Printed(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

// The legacy engine of a game whose data holds the sounds given, its files in the game's folder;
// the device that sound start-up opens is a test device.
class LegacyMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Runner.noAudio = false;
        g_Options.newAudio = false;
        g_Runner.gamePath = folder_.File("data.win");
        g_testNow = 1000000;
        Audio_SetClock(TestClock);
        Mixer_SetLastMixTime(0);
        Mixer_SetFrameTime(0);
        Playback_SetMaker(MakeTestDevice);
        LegacyMusic_SetThreadless(true);
        Function_FreeAll();
        InitAudioFunctions();
    }
    void TearDown() override {
        Sound_Quit();
        Sound_FreeAll();
        LegacyMusic_SetThreadless(false);
        Playback_SetMaker(nullptr);
        Audio_SetClock(nullptr);
        Function_FreeAll();
        g_Runner.gamePath.clear();
        g_Runner.noAudio = false;
    }
    void Start(const std::vector<datafile::SoundDesc>& sounds) {
        file_ = std::make_unique<SoundFile>(sounds);
        const uint32_t n = (uint32_t)file_->bytes.size();
        Sound_Init(file_->bytes.data() + file_->sond, file_->sondLength, file_->bytes.data(), n);
        Wave_Init(file_->bytes.data() + file_->audo, file_->audoLength, file_->bytes.data(), n);
        Sound_Prepare();
        device_ = g_Runner.noAudio ? nullptr : (TestDevice*)alcGetContextsDevice(alcGetCurrentContext());
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder_.File(name), std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    }
    // One frame of the game at 30 frames a second: the player's pass, the frame's samples, the tick.
    std::vector<int16_t> Step() {
        LegacyMusic_RunPass();
        std::vector<int16_t> out = device_->Mix16(1600);
        Sound_Tick();
        return out;
    }
    // The level of the last of that many frames.
    double LevelAfter(int frames) {
        std::vector<int16_t> out;
        for (int i = 0; i < frames; ++i) out = Step();
        return Level(out);
    }
    bool Playing(int sound) { return CallAudio("sound_isplaying", {Real(sound)}) == 1; }

    TempDir folder_;
    std::unique_ptr<SoundFile> file_;
    TestDevice* device_ = nullptr;
};


TEST_F(LegacyMusicTest, AnMp3LoopsAtTheMusicVolumeAndStopsAtOnce) {
    Write("music.mp3", Mp3Fixture("tone_mono_22050.mp3"));
    Start({MusicSound("snd_music", "music.mp3"), WaveSound("snd_click", std::vector<int16_t>(100, 0))});
    CallAudio("sound_loop", {Real(0)});
    EXPECT_TRUE(Playing(0));
    const double full = LevelAfter(3);
    // Half of full scale, on both sides of a stereo device.
    EXPECT_GT(full, 0.3);
    EXPECT_LT(full, 0.55);
    // The master volume scales sounds, not the music.
    CallAudio("sound_global_volume", {Real(0.25)});
    // Past the file's one second the music goes on from its start.
    EXPECT_NEAR(LevelAfter(60), full, 0.02);
    EXPECT_TRUE(Playing(0));
    CallAudio("sound_stop", {Real(0)});
    EXPECT_FALSE(Playing(0));
    EXPECT_EQ(LevelAfter(1), 0);
    EXPECT_EQ(LevelAfter(30), 0);
}

TEST_F(LegacyMusicTest, MusicPlayedOnceEndsAfterItsSecondAndANewPlayStopsTheCurrent) {
    Write("a.mp3", Mp3Fixture("tone_mono_22050.mp3"));
    Write("b.mp3", Mp3Fixture("tone_stereo_24000.mp3"));
    Start({MusicSound("snd_a", "a.mp3"), MusicSound("snd_b", "b.mp3")});
    CallAudio("sound_play", {Real(0)});
    EXPECT_GT(LevelAfter(20), 0.3);
    EXPECT_TRUE(Playing(0));
    EXPECT_EQ(LevelAfter(15), 0);   // 35 frames are more than a second
    EXPECT_FALSE(Playing(0));
    // Stopping music that has ended changes nothing, and the next music plays.
    EXPECT_EQ(Printed([] { CallAudio("sound_stop", {Real(0)}); }), "");
    CallAudio("sound_loop", {Real(0)});
    EXPECT_GT(LevelAfter(5), 0.3);
    // A new play takes the place of the looping music: once it has played its second, all is quiet.
    CallAudio("sound_play", {Real(1)});
    EXPECT_FALSE(Playing(0));
    EXPECT_TRUE(Playing(1));
    EXPECT_GT(LevelAfter(10), 0.3);
    EXPECT_EQ(LevelAfter(30), 0);
    EXPECT_FALSE(Playing(1));
}

TEST_F(LegacyMusicTest, VolumeAndFadeOverTheFramesOfASecond) {
    Write("music.mp3", Mp3Fixture("tone_mono_22050.mp3"));
    Start({MusicSound("snd_music", "music.mp3")});
    // The master volume is not the music's, at its start or in its fade.
    CallAudio("sound_global_volume", {Real(0.25)});
    CallAudio("sound_loop", {Real(0)});
    const double full = LevelAfter(3);
    EXPECT_GT(full, 0.3);
    // A fade of 1000 ms at 30 frames a second (no room) takes 30 ticks: halfway at 15.
    CallAudio("sound_fade", {Real(0), Real(0.5), Real(1000)});
    // Each frame's samples are mixed before its tick and ramp from the gain of the tick two frames
    // back to the last one's: the loudest sample of frame n is at 1 - (n - 2) / 60.
    EXPECT_NEAR(LevelAfter(15) / full, 1 - 13 / 60.0, 0.005);
    EXPECT_NEAR(LevelAfter(16) / full, 1 - 29 / 60.0, 0.005);
    // The 30th tick reached half, and the fade is over.
    EXPECT_NEAR(LevelAfter(1) / full, 0.5, 0.005);
    EXPECT_NEAR(LevelAfter(10) / full, 0.5, 0.005);
    // The volume set at once, and kept by the next play of the sound.
    CallAudio("sound_volume", {Real(0), Real(0.2)});
    EXPECT_NEAR(LevelAfter(2), full * 0.2, 0.02);
    CallAudio("sound_play", {Real(0)});
    EXPECT_NEAR(LevelAfter(3), full * 0.2, 0.02);
    // A fade past silence stays silent.
    CallAudio("sound_fade", {Real(0), Real(-1), Real(100)});
    EXPECT_EQ(LevelAfter(5), 0);
    EXPECT_TRUE(Playing(0));
}

// The mixer may play the two blocks out before the worker's next pass (a worker held up for a
// second): the source stops, and the pass that follows refills it and starts it again.
TEST_F(LegacyMusicTest, MusicThatRanDryGoesOnAtTheNextPass) {
    Write("music.mp3", Mp3Fixture("tone_mono_22050.mp3"));
    Start({MusicSound("snd_music", "music.mp3")});
    CallAudio("sound_loop", {Real(0)});
    ASSERT_GT(LevelAfter(3), 0.3);
    for (int frame = 0; frame < 30; ++frame) device_->Mix16(1600);
    EXPECT_EQ(Level(device_->Mix16(1600)), 0) << "both blocks played out";
    EXPECT_TRUE(Playing(0));
    EXPECT_GT(LevelAfter(3), 0.3) << "playing again";
    EXPECT_GT(LevelAfter(40), 0.3) << "and on, round its loop";
}

// A decoder fault of music that another play replaced is nobody's: the worker meets it in the middle
// of a block it decodes for the old music (its file a pipe the test feeds, held empty while the
// worker waits on it), after the new play was asked for, and nothing is printed; the new music
// plays. The worker's pass runs on a thread of the test's, the game thread's calls on this one.
TEST_F(LegacyMusicTest, AFaultOfMusicThatWasReplacedIsNotPrinted) {
    const std::vector<uint8_t> tone = Mp3Fixture("tone_mono_22050.mp3");
    Write("b.mp3", Mp3Fixture("tone_stereo_24000.mp3"));
    const std::string pipePath = folder_.File("a.mp3");
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    Start({MusicSound("snd_a", "a.mp3"), MusicSound("snd_b", "b.mp3")});
    void (*wasPipe)(int) = signal(SIGPIPE, SIG_IGN);
    int writer = -1;
    std::thread opener([&] { writer = open(pipePath.c_str(), O_WRONLY); });
    auto feed = [&](const uint8_t* bytes, size_t n) {
        while (n > 0) {
            ssize_t put = write(writer, bytes, n);
            if (put <= 0) return;
            bytes += put;
            n -= (size_t)put;
        }
    };
    auto unread = [&] {
        int n = 0;
        ioctl(writer, FIONREAD, &n);
        return n;
    };
    // The play opens the pipe and reads its first frame on this thread.
    std::thread head([&] {
        opener.join();
        feed(tone.data(), 1000);
    });
    std::string said = Printed([] { CallAudio("sound_play", {Real(0)}); });
    head.join();
    ASSERT_GE(writer, 0);
    EXPECT_EQ(said, "");
    // The worker's pass takes the play and decodes its first block, which needs more than the pipe
    // gives: once it has read all there is, it waits on the pipe.
    std::thread pass([] { LegacyMusic_RunPass(); });
    feed(tone.data() + 1000, 400);
    harness::SleepUntil([&] { return unread() == 0; }, 10, 2000, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(unread(), 0) << "the worker read the pipe";
    // The new play is asked for; then the old music's stream goes bad and the worker meets it.
    said = Printed([] { CallAudio("sound_play", {Real(1)}); });
    const std::vector<uint8_t> zeros(65536, 0);
    feed(zeros.data(), zeros.size());
    close(writer);
    pass.join();
    said += Printed([&] {
        EXPECT_GT(LevelAfter(5), 0.3) << "the new music plays";
        EXPECT_TRUE(Playing(1));
    });
    EXPECT_EQ(said.find("error getting mp3 status"), std::string::npos) << said;
    signal(SIGPIPE, wasPipe);
}

// A play whose file does not open, after the music before it was stopped, leaves no music playing:
// neither the stopped one nor the one asked for.
TEST_F(LegacyMusicTest, AFileThatDoesNotOpenAfterAStopIsNotPlaying) {
    Write("music.mp3", Mp3Fixture("tone_mono_22050.mp3"));
    Start({MusicSound("snd_music", "music.mp3"), MusicSound("snd_missing", "missing.mp3")});
    for (bool passBetween : {false, true}) {
        SCOPED_TRACE(passBetween ? "a pass between" : "no pass between");
        CallAudio("sound_loop", {Real(0)});
        ASSERT_GT(LevelAfter(3), 0.3);
        CallAudio("sound_stop", {Real(0)});
        if (passBetween) LevelAfter(2);
        const std::string said = Printed([] { CallAudio("sound_play", {Real(1)}); });
        EXPECT_NE(said.find("error opening mp3 file"), std::string::npos) << said;
        EXPECT_FALSE(Playing(1));
        EXPECT_FALSE(Playing(0));
        EXPECT_EQ(LevelAfter(3), 0);
        EXPECT_FALSE(Playing(1));
    }
}

// While audio is suspended the sound tick does nothing: a fade of 30 ticks holds where it was and
// runs its remaining ticks once the flag is lifted, ten frames later than it would have.
TEST_F(LegacyMusicTest, TheSoundTickDoesNothingWhileAudioIsSuspended) {
    Write("music.mp3", Mp3Fixture("tone_mono_22050.mp3"));
    Start({MusicSound("snd_music", "music.mp3")});
    CallAudio("sound_loop", {Real(0)});
    const double full = LevelAfter(3);
    ASSERT_GT(full, 0.3);
    CallAudio("sound_fade", {Real(0), Real(0.5), Real(1000)});
    LevelAfter(10);
    const double held = LevelAfter(2);
    Audio_SetSuspended(true);
    EXPECT_NEAR(LevelAfter(10), held - full * 1 / 60.0, 0.01) << "the last tick's ramp ends, nothing follows";
    const double during = LevelAfter(1);
    EXPECT_NEAR(LevelAfter(1), during, 0.002) << "the fade holds";
    Audio_SetSuspended(false);
    // Twelve ticks had run, and each of the remaining eighteen moves the volume by 1/60: ten
    // frames on it has not reached half, twenty frames on it has and stays there.
    EXPECT_LT(LevelAfter(5), during - 0.02);
    EXPECT_GT(LevelAfter(5) / full, 0.55);
    EXPECT_NEAR(LevelAfter(10) / full, 0.5, 0.005) << "the thirtieth tick reached half";
    EXPECT_NEAR(LevelAfter(5) / full, 0.5, 0.005);
}

TEST_F(LegacyMusicTest, AMidiNamePlaysTheMp3OfTheSameName) {
    for (const char* name : {"theme.mid", "theme.midi"}) {
        SCOPED_TRACE(name);
        Write("theme.mp3", Mp3Fixture("tone_mono_22050.mp3"));
        Start({MusicSound("snd_theme", name)});
        std::string said = Printed([&] { CallAudio("sound_loop", {Real(0)}); });
        EXPECT_EQ(said, "");
        EXPECT_TRUE(Playing(0));
        EXPECT_GT(LevelAfter(3), 0.3);
        CallAudio("sound_stop", {Real(0)});
        EXPECT_FALSE(Playing(0));
        EXPECT_EQ(LevelAfter(2), 0);
        Sound_Quit();
        Sound_FreeAll();
    }
}

TEST_F(LegacyMusicTest, FilesThatDoNotPlayAreReportedOnce) {
    const std::vector<uint8_t> tone = Mp3Fixture("tone_mono_22050.mp3");
    std::vector<uint8_t> garbled(tone.begin(), tone.begin() + 600);
    srand(7);
    for (int i = 0; i < 200000; ++i) garbled.push_back((uint8_t)(rand() & 0xff));
    std::vector<uint8_t> cut(tone.begin(), tone.begin() + (ptrdiff_t)tone.size() / 2);
    std::vector<uint8_t> both = tone;
    const std::vector<uint8_t> stereo = Mp3Fixture("tone_stereo_24000.mp3");
    both.insert(both.end(), stereo.begin(), stereo.end());
    Write("text.mp3", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'm', 'p', '3'});
    Write("empty.mp3", {});
    Write("garbled.mp3", garbled);
    Write("cut.mp3", cut);
    Write("both.mp3", both);
    std::filesystem::create_directory(folder_.File("folder.mp3"));
    // Three gigabytes, as holes: of nothing, and the tone followed by nothing.
    Write("nothing.mp3", {});
    std::filesystem::resize_file(folder_.File("nothing.mp3"), 3ull << 30);
    Write("huge.mp3", tone);
    std::filesystem::resize_file(folder_.File("huge.mp3"), 3ull << 30);
    const std::string dir = folder_.path + "/";
    struct Case {
        const char* file;
        std::string onPlay;       // printed by the play
        std::string later;        // printed once while it plays on
        int framesHeard;          // about how many frames sound
    };
    const Case cases[] = {
        {"missing.mp3", "error opening mp3 file " + dir + "missing.mp3 - No such file or directory\n", "", 0},
        {"text.mp3", "error opening mp3 file " + dir + "text.mp3 - ", "", 0},
        {"empty.mp3", "error opening mp3 file " + dir + "empty.mp3 - ", "", 0},
        {"folder.mp3", "error opening mp3 file " + dir + "folder.mp3 - ", "", 0},
        {"nothing.mp3", "error opening mp3 file " + dir + "nothing.mp3 - ", "", 0},
        {"garbled.mp3", "", "error getting mp3 status - ", 0},
        {"huge.mp3", "", "error getting mp3 status - ", 30},
        // Half the file plays half a second and ends; two files one after the other play both.
        {"cut.mp3", "", "", 15},
        {"both.mp3", "", "", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Start({MusicSound("snd", c.file)});
        std::string said = Printed([] { CallAudio("sound_play", {Real(0)}); });
        if (c.onPlay.empty()) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(said.rfind(c.onPlay, 0), 0u) << said;
        }
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.onPlay.empty() ? 0 : 1) << said;
        if (!c.onPlay.empty()) {
            EXPECT_FALSE(Playing(0));
        }
        int heard = 0;
        said = Printed([&] {
            for (int i = 0; i < 90; ++i) {
                if (Level(Step()) > 0.1) ++heard;
                Playing(0);
            }
        });
        if (c.later.empty()) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(said.rfind(c.later, 0), 0u) << said;
        }
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.later.empty() ? 0 : 1) << said;
        EXPECT_NEAR(heard, c.framesHeard, 2);
        EXPECT_FALSE(Playing(0));
        Sound_Quit();
        Sound_FreeAll();
    }
}

TEST_F(LegacyMusicTest, TheWorkerThreadKeepsTheMusicGoingAndStopsIt) {
    LegacyMusic_SetThreadless(false);
    Write("music.mp3", Mp3Fixture("tone_mono_22050.mp3"));
    Start({MusicSound("snd_music", "music.mp3")});
    CallAudio("sound_loop", {Real(0)});
    // The blocks the worker refills keep coming: two seconds of frames, each mixed once the source
    // plays and holds a block it has not played, every one heard. The mix waits for the worker rather than
    // racing it: a busy machine may hold the worker's thread back past any pace the test keeps.
    auto blockWaiting = [] {
        int32_t queued = 0, processed = 0, state = 0;
        alGetSourcei(LegacyMusic_Source(), AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(LegacyMusic_Source(), AL_BUFFERS_PROCESSED, &processed);
        alGetSourcei(LegacyMusic_Source(), AL_SOURCE_STATE, &state);
        return state == AL_PLAYING && queued > processed;
    };
    int heard = 0;
    for (int i = 0; i < 60; ++i) {
        harness::SleepUntil(blockWaiting, 10, 1000, 1);
        if (Level(device_->Mix16(1600)) > 0.3) ++heard;
        Sound_Tick();
    }
    EXPECT_EQ(heard, 60);
    EXPECT_TRUE(Playing(0));
    CallAudio("sound_stop", {Real(0)});
    bool quiet = false;
    harness::SleepUntil([&] { return quiet = Level(device_->Mix16(1600)) == 0; }, 10, 1000, 10);
    EXPECT_TRUE(quiet);
    EXPECT_FALSE(Playing(0));
}

TEST_F(LegacyMusicTest, NothingPlaysOrOpensWithoutAudio) {
    g_Runner.noAudio = true;
    Write("music.mp3", Mp3Fixture("tone_mono_22050.mp3"));
    Start({MusicSound("snd_music", "music.mp3")});
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    Sound_PlaySlot("music.mp3", 0, true);
    EXPECT_FALSE(Sound_IsPlayingSlot("music.mp3", 0));
    EXPECT_EQ(LegacyMusic_Source(), 0u);
}

TEST(Mp3Decoder, DecodesTheFramesThatWereEncoded) {
    struct Case { const char* fixture; int32_t channels, rate; int64_t frames; };
    const Case cases[] = {{"tone_mono_22050.mp3", 1, 22050, 22050}, {"tone_stereo_24000.mp3", 2, 24000, 24000}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Mp3Fixture(c.fixture);
        Mp3Stream stream;
        ASSERT_TRUE(stream.OpenMemory(bytes.data(), bytes.size())) << c.fixture;
        EXPECT_EQ(stream.channels, c.channels) << c.fixture;
        EXPECT_EQ(stream.rate, c.rate) << c.fixture;
        // Read twice, the second time after a rewind, in blocks of the player's size.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<uint8_t> block(16384);
            int64_t bytesRead = 0;
            int32_t n;
            while ((n = stream.Read(block.data(), (int32_t)block.size())) > 0) bytesRead += n;
            EXPECT_EQ(n, 0) << stream.Error();
            EXPECT_EQ(bytesRead, c.frames * c.channels * 2) << c.fixture;
            ASSERT_TRUE(stream.Rewind());
        }
    }
}

}  // namespace
