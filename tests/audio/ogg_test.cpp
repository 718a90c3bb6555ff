// Ogg Vorbis sounds on a threadless test device, with the Ogg player's passes run by hand: decoded
// lengths, the three Ogg kinds playing to their end, looping streams, seeking, broken streams and
// sync groups, and the sync-group debug view over a running game's frame. The fixtures are tones the encoder program made at build time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "audio/audio_internal.h"
#include "audio/audio_test_support.h"
#include "audio/ogg_decoder.h"
#include "audio/ogg_player.h"
#include "core/options.h"
#include "core/runner.h"
#include "graphics/graphics_test_support.h"
#include "harness/game_harness.h"
#include "net/debug_overlay.h"

namespace {

std::vector<uint8_t> Fixture(const char* name) {
    std::ifstream in(std::string(OGG_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An Ogg sound of a fixture: kind 102 and 103 carry the bytes, kind 100 streams them from its file.
datafile::SoundDesc OggSound(const std::string& name, const char* fixture, int kind) {
    datafile::SoundDesc s;
    s.name = name;
    s.kind = kind;
    s.extension = ".ogg";
    s.fileName = name + ".ogg";
    if (kind == 100) s.stream = Fixture(fixture);
    else s.data = Fixture(fixture);
    return s;
}

// The engine on a test device (48000 Hz stereo) with the sounds given; stream files go into the
// game's folder, and the Ogg player runs its passes only when a test steps.
class OggEngine : public ::testing::Test {
protected:
    void Start(const std::vector<datafile::SoundDesc>& sounds) {
        g_Runner.noAudio = false;
        g_Options.newAudio = true;
        g_Runner.gamePath = folder_.File("data.win");
        std::string error;
        ASSERT_TRUE(datafile::WriteStreamFiles(sounds, folder_.path, &error)) << error;
        OggPlayer_SetThreadless(true);
        Function_FreeAll();
        InitAudioFunctions();
        file_ = std::make_unique<SoundFile>(sounds);
        file_->Load();
        Audio_Init(nullptr);
        Audio_PrepareSounds();
    }
    void TearDown() override {
        Audio_Quit();
        Sound_FreeAll_Engine();
        OggPlayer_SetThreadless(false);
        Function_FreeAll();
        g_Options.newAudio = false;
        g_Runner.gamePath.clear();
    }
    // One frame: the players' pass, a frame's worth of mixing, then the engine's tick.
    void Step(int32_t frames = 1600) {
        OggPlayer_RunPasses();
        mixer_.device->Mix16(frames);
        g_testNow += (int64_t)frames * 1000000 / 48000;
        Audio_Tick();
    }
    // Steps until the voice has stopped playing; the frames mixed meanwhile, or -1.
    int64_t StepsUntilSilent(int32_t voice, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (!Audio_IsPlaying(voice)) return (int64_t)i * 1600;
            Step();
        }
        return -1;
    }
    MixerContext mixer_;
    TempDir folder_;
    std::unique_ptr<SoundFile> file_;
};

// Where the page of that number begins (0 is the first).
size_t PageOffset(const std::vector<uint8_t>& ogg, int page) {
    size_t at = 0;
    for (int i = 0; i < page && at + 27 <= ogg.size(); ++i) {
        size_t segments = ogg[at + 26], body = 0;
        for (size_t k = 0; k < segments; ++k) body += ogg[at + 27 + k];
        at += 27 + segments + body;
    }
    return at;
}

// Writes a page's checksum again after its bytes were changed, so the page itself is accepted.
void FixPageChecksum(std::vector<uint8_t>& ogg, size_t at) {
    size_t segments = ogg[at + 26], body = 0;
    for (size_t k = 0; k < segments; ++k) body += ogg[at + 27 + k];
    memset(&ogg[at + 22], 0, 4);
    uint32_t crc = 0;
    for (size_t i = at; i < at + 27 + segments + body; ++i) {
        crc ^= (uint32_t)ogg[i] << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    memcpy(&ogg[at + 22], &crc, 4);
}

// The stereo fixture with a hole: its last page's sequence number skips one, so the decoder finds
// a page missing after the first second and a half.
std::vector<uint8_t> Holed() {
    std::vector<uint8_t> ogg = Fixture("stereo_2s.ogg");
    size_t last = PageOffset(ogg, 3);
    ogg[last + 18] += 1;
    FixPageChecksum(ogg, last);
    return ogg;
}

std::string Captured(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}


TEST(OggDecoder, DecodesTheFramesThatWereEncoded) {
    MixerContext mixer;
    struct Case { const char* fixture; int32_t channels, rate; int64_t frames; };
    const Case cases[] = {{"mono_1s.ogg", 1, 22050, 22050}, {"stereo_2s.ogg", 2, 48000, 96000},
                          {"mono_half.ogg", 1, 22050, 11025}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Fixture(c.fixture);
        OggStream stream;
        ASSERT_TRUE(stream.OpenMemory(bytes.data(), (int64_t)bytes.size(), c.fixture, nullptr)) << c.fixture;
        EXPECT_EQ(stream.channels, c.channels) << c.fixture;
        EXPECT_EQ(stream.rate, c.rate) << c.fixture;
        EXPECT_EQ(stream.PcmTotal(), c.frames) << c.fixture;
        int64_t decoded = 0;
        uint8_t block[4096];
        for (long n; (n = stream.Read(block, sizeof block)) > 0;) decoded += n;
        EXPECT_EQ(decoded / (c.channels * 2), c.frames) << c.fixture;

        // Decoded whole, as a sound decoded on load is.
        AudioSound sound;
        sound.oggData = bytes.data();
        sound.oggSize = (int32_t)bytes.size();
        testing::internal::CaptureStdout();
        uint32_t buffer = DecompressOgg(&sound);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(buffer, 0u) << c.fixture;
        int32_t size = 0, frequency = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        alGetBufferi(buffer, AL_FREQUENCY, &frequency);
        EXPECT_EQ(size / (c.channels * 2), c.frames) << c.fixture;
        EXPECT_EQ(frequency, c.rate) << c.fixture;
        alBufferMarkOwned(buffer);
        alDeleteBuffers(1, &buffer);
    }
}

TEST(OggDecoder, TheMemorySourceStaysInsideItsBytes) {
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    OggMemorySource m{bytes, 10, 0};
    uint8_t out[16] = {};
    EXPECT_EQ(OggMemory_Read(out, 4, 2, &m), 8u);
    EXPECT_EQ(OggMemory_Read(out, 4, 2, &m), 2u);   // only what is left
    EXPECT_EQ(OggMemory_Read(out, 1, 1, &m), 0u);
    struct Case { int64_t offset; int whence; int result; long position; };
    const Case cases[] = {
        {3, SEEK_SET, 0, 3}, {2, SEEK_CUR, 0, 5}, {0, SEEK_END, 0, 10}, {-4, SEEK_CUR, 0, 6},
        {11, SEEK_SET, -1, 10},      // past the end: the position stops at the end and the seek fails
        {-20, SEEK_CUR, -1, 10},     // before the start: refused, the position stays
        {INT64_MAX, SEEK_CUR, -1, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OggMemory_Seek(&m, c.offset, c.whence), c.result) << c.offset << " " << c.whence;
        EXPECT_EQ(OggMemory_Tell(&m), c.position) << c.offset << " " << c.whence;
    }
    // A size × count that overflows still copies no more than is there.
    m.position = 8;
    EXPECT_EQ(OggMemory_Read(out, SIZE_MAX / 2, 4, &m), 2u);
    // The decoded size a stream claims is held to a ceiling and to its compressed size.
    EXPECT_TRUE(Ogg_DecodedSizeAllowed(44100, 4000));
    EXPECT_FALSE(Ogg_DecodedSizeAllowed(OGG_MAX_DECODED_BYTES + 2, 1 << 30));
    EXPECT_FALSE(Ogg_DecodedSizeAllowed(4096 * 100 + 4096, 100));
    EXPECT_FALSE(Ogg_DecodedSizeAllowed(0, 100));
}

TEST_F(OggEngine, LengthsComeFromTheStreams) {
    Start({OggSound("snd_mono", "mono_1s.ogg", 102), OggSound("snd_stereo", "stereo_2s.ogg", 100),
           OggSound("snd_loaded", "stereo_2s.ogg", 103)});
    EXPECT_EQ(CallAudio("audio_sound_length", {Real(0)}), 1.0);
    EXPECT_EQ(CallAudio("audio_sound_length", {Real(1)}), 2.0);
    EXPECT_NEAR(CallAudio("audio_sound_length", {Real(2)}), 2.0, 1e-6);
    EXPECT_EQ(CallAudio("audio_get_type", {Real(1)}), 1);   // streamed
    EXPECT_EQ(CallAudio("audio_get_type", {Real(0)}), 0);
}

TEST_F(OggEngine, EachOggKindPlaysToItsEnd) {
    Start({OggSound("snd_compressed", "mono_1s.ogg", 102), OggSound("snd_loaded", "mono_1s.ogg", 103),
           OggSound("snd_streamed", "mono_1s.ogg", 100)});
    for (int32_t sound = 0; sound < 3; ++sound) {
        int32_t voice = Audio_PlaySoundSimple(sound, 1, false);
        ASSERT_GT(voice, AUDIO_VOICE_BASE) << sound;
        EXPECT_TRUE(Audio_IsPlaying(voice)) << sound;
        int64_t frames = StepsUntilSilent(voice);
        // One second at the device's 48000 Hz, give or take a frame's mixing and the queued blocks.
        EXPECT_GE(frames, 48000 - 1600) << sound;
        EXPECT_LE(frames, 48000 + 3 * 1600) << sound;
    }
}

TEST_F(OggEngine, PlayersStartOnTheirFirstChannelAndAMissingStreamFileFails) {
    Start({OggSound("snd_one", "mono_1s.ogg", 102), OggSound("snd_gone", "mono_1s.ogg", 100)});
    std::filesystem::remove(folder_.File("snd_gone.ogg"));
    // Channel 6 of four players: player 2, its slot 1; the other players stay unstarted.
    EXPECT_EQ(OggPlayer_Play(6, Audio_GetSound(0), false, 0, 1, -1), 1);
    EXPECT_NE(g_Ogg.players[2], nullptr);
    EXPECT_EQ(g_Ogg.players[0], nullptr);
    EXPECT_EQ(g_Ogg.players[3], nullptr);
    std::string out = Captured([] { EXPECT_EQ(OggPlayer_Play(1, Audio_GetSound(1), false, 0, 1, -1), -1); });
    EXPECT_EQ(out, "COggAudio::PlaySound- could not find audio file for sound snd_gone\n");
    // Played as a voice, it never starts.
    int32_t voice = -1;
    Captured([&] { voice = Audio_PlaySoundSimple(1, 1, false); });
    EXPECT_FALSE(Audio_IsPlaying(voice));
}

TEST_F(OggEngine, ALoopingStreamOutlivesThreeOfItsLengths) {
    Start({OggSound("snd_loop", "mono_half.ogg", 100)});
    int32_t voice = Audio_PlaySoundSimple(0, 1, true);
    for (int i = 0; i < 70; ++i) Step();   // 70 × 1/30 s: well past 3 × 0.5 s
    EXPECT_TRUE(Audio_IsPlaying(voice));
    SOggChannel* channel = COggAudio_FindChannel(0, -1);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->state, OGG_LOOPING);
    // More blocks went by than the sound holds three times over.
    EXPECT_GT((int64_t)channel->buffersConsumed * 8192, 3 * 11025);
    // A stop reaches the channel, which closes, and the voice is let go.
    Audio_StopSound(voice);
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_EQ(channel->state, OGG_CLOSED);
    EXPECT_FALSE(g_Audio.voices[0]->active);
}

// A soft stop ends in the engine's updates, while the decoder lets the voice go in its own pass,
// which may come many frames later: in between, the sound no longer plays.
TEST_F(OggEngine, AStoppedStreamDoesNotPlayWhileItsDecoderCatchesUp) {
    Start({OggSound("snd_loop", "mono_half.ogg", 102)});
    Audio_PlaySoundSimple(0, 1, true);
    for (int i = 0; i < 3; ++i) Step();
    ASSERT_TRUE(Audio_IsPlaying(0));
    Audio_StopSound(0);
    for (int i = 0; i < 6; ++i) {
        Audio_Tick();
        EXPECT_FALSE(Audio_IsPlaying(0)) << "update " << i;
    }
    EXPECT_TRUE(g_Audio.voices[0]->active) << "the decoder has not let it go yet";
    Step();
    EXPECT_FALSE(g_Audio.voices[0]->active);
}

TEST_F(OggEngine, ATrackPositionReadsBackWithinABlock) {
    Start({OggSound("snd_long", "stereo_2s.ogg", 102)});
    int32_t voice = Audio_PlaySoundSimple(0, 1, false);
    Step();
    Step();
    Audio_SetTrackPos(voice, 0.5f);
    Step();
    const double block = 4096.0 / 48000;   // one 16 KB block of 16-bit stereo
    EXPECT_NEAR(Audio_GetTrackPos(voice), 0.5, block);
    // Seeking a paused voice leaves it paused at the new place.
    Audio_PauseSound(voice);
    Audio_SetTrackPos(voice, 1.25f);
    Step();
    EXPECT_TRUE(Audio_IsPaused(voice));
    EXPECT_NEAR(Audio_GetTrackPos(voice), 1.25, block);
    Audio_ResumeSound(voice);
    Step();
    EXPECT_FALSE(Audio_IsPaused(voice));
    EXPECT_GT(Audio_GetTrackPos(voice), 1.25);
}

TEST_F(OggEngine, ABrokenStreamStopsItsVoiceWithAReport) {
    datafile::SoundDesc holed = OggSound("snd_holed", "stereo_2s.ogg", 102);
    holed.data = Holed();
    Start({OggSound("snd_cut", "mono_cut.ogg", 102), OggSound("snd_cut_streamed", "mono_cut.ogg", 100), holed});
    struct Case { int32_t sound; const char* report; int64_t atLeast; };
    const Case cases[] = {
        {0, "(0): Ogg stream snd_cut holds no samples\n", 0},
        {1, "(0): Ogg stream snd_cut_streamed holds no samples\n", 0},
        {2, "(0): ov_read error: -3\n", 48000},   // plays up to the hole first
    };
    for (const Case& c : cases) {
        int32_t voice = Audio_PlaySoundSimple(c.sound, 1, false);
        int64_t frames = -1;
        std::string out = Captured([&] { frames = StepsUntilSilent(voice, 200); });
        EXPECT_GE(frames, c.atLeast) << c.sound;
        EXPECT_NE(out.find(c.report), std::string::npos) << c.sound << ": " << out;
        EXPECT_FALSE(g_Audio.voices[0]->active) << c.sound;
    }
}

TEST(OggDecodeOnLoad, BrokenStreamsSaySo) {
    MixerContext mixer;
    std::vector<uint8_t> cut = Fixture("mono_cut.ogg");
    AudioSound sound;
    sound.assetName = "snd_x";
    auto decode = [&](const std::vector<uint8_t>& bytes, uint32_t* buffer) {
        sound.oggData = bytes.data();
        sound.oggSize = (int32_t)bytes.size();
        return Captured([&] { *buffer = DecompressOgg(&sound); });
    };
    uint32_t buffer = 1;
    EXPECT_EQ(decode(cut, &buffer), "Decoding ogg snd_x ...\nOgg stream snd_x holds no samples\n");
    EXPECT_EQ(buffer, 0u);
    // A packet the decoder throws away: the buffer holds what did decode, and the size says so.
    std::vector<uint8_t> dropped = Fixture("stereo_2s.ogg");
    size_t page = PageOffset(dropped, 2);
    dropped[page + 27 + dropped[page + 26]] |= 1;   // the first packet no longer reads as audio
    FixPageChecksum(dropped, page);
    std::string out = decode(dropped, &buffer);
    EXPECT_NE(out.find("Ogg unexpected decompressed size: "), std::string::npos) << out;
    ASSERT_NE(buffer, 0u);
    int32_t size = 0;
    alGetBufferi(buffer, AL_SIZE, &size);
    EXPECT_GT(size, 0);
    EXPECT_LT(size, 96000 * 4);
    alBufferMarkOwned(buffer);
    alDeleteBuffers(1, &buffer);
    // A hole ends the decode with its report.
    std::vector<uint8_t> holed = Holed();
    out = decode(holed, &buffer);
    EXPECT_NE(out.find("ov_read error: -3\n"), std::string::npos) << out;
    if (buffer) {
        alBufferMarkOwned(buffer);
        alDeleteBuffers(1, &buffer);
    }
    // Bytes that are no Ogg at all.
    const std::vector<uint8_t> junk = {'O', 'g', 'g', 'S', 0, 2, 0, 0};
    out = decode(junk, &buffer);
    EXPECT_EQ(buffer, 0u);
    EXPECT_NE(out.find("opening ogg stream for snd_x\n"), std::string::npos) << out;
}

TEST_F(OggEngine, SyncGroupSlotsFollowTheFramesProducedModuloTheirLengths) {
    Start({OggSound("snd_one", "mono_1s.ogg", 102), OggSound("snd_half", "mono_half.ogg", 102),
           OggSound("snd_loaded", "mono_1s.ogg", 103)});
    Audio_SetChannelCount(16);   // four players of four channels: four slots a group
    int32_t group = Audio_CreateSyncGroup(true);
    ASSERT_GE(group, 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 1), 1);
    std::string out = Captured([&] { EXPECT_EQ(Audio_PlayInSyncGroup(group, 2), -1); });
    EXPECT_EQ(out, "Error: cannot play uncompressed sounds in a sync group\n");
    CallAudio("audio_start_sync_group", {Real(group)});
    EXPECT_EQ(CallAudio("audio_sync_group_is_playing", {Real(group)}), 1);
    COggSyncThread* g = g_Ogg.syncGroups[(size_t)group];
    OggPlayer_RunPasses();   // opens both slots and queues two blocks
    ASSERT_EQ(g->framesProduced.load(), 2 * 8192);
    const int64_t lengths[2] = {22050, 11025};
    double lastPosition = OggPlayer_GetSyncGroupPosition(group);
    int64_t quietAt = -1;
    for (int block = 0; block < 50; ++block) {
        // The second sound is silent for blocks 20 to 29: not decoded, it stays where it was, and
        // once audible again it is back in step.
        if (block == 20 || block == 30) {
            Audio_SoundGain(1, block == 20 ? 0.0f : 1.0f, 0);
            Audio_Tick();
        }
        // One block of 8192 frames at 22050 Hz is about 17833 frames at the device's 48000 Hz.
        mixer_.device->Mix16(17834);
        OggPlayer_RunPasses();
        const int64_t produced = g->framesProduced.load();
        ASSERT_EQ(produced, (int64_t)(block + 3) * 8192) << block;
        ASSERT_EQ(g->slots[0]->stream.PcmTell(), produced % lengths[0]) << block;
        const int64_t tell = g->slots[1]->stream.PcmTell();
        if (block == 21) quietAt = tell;   // the block of the fade itself still decodes
        if (block > 21 && block < 30) ASSERT_EQ(tell, quietAt) << block;
        else if (block != 21 && block != 20) {
            ASSERT_EQ(tell, produced % lengths[1]) << block;
        }
        double position = OggPlayer_GetSyncGroupPosition(group);
        EXPECT_GT(position, lastPosition) << block;
        lastPosition = position;
    }
    // A second play request while playing is refused with its report.
    CallAudio("audio_start_sync_group", {Real(group)});
    OggPlayer_RunPasses();
    out = Captured([] { Audio_Tick(); });
    EXPECT_NE(out.find("OggSyncThread already playing, ignoring new play request\n"), std::string::npos) << out;
    CallAudio("audio_stop_sync_group", {Real(group)});
    EXPECT_EQ(CallAudio("audio_sync_group_is_playing", {Real(group)}), 0);
    CallAudio("audio_destroy_sync_group", {Real(group)});
    EXPECT_EQ(CallAudio("audio_sync_group_get_track_pos", {Real(group)}), -1);
}

TEST_F(OggEngine, AFifthSoundInAGroupOfFourIsRefused) {
    Start({OggSound("snd_one", "mono_1s.ogg", 102)});
    Audio_SetChannelCount(16);
    int32_t group = Audio_CreateSyncGroup(false);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), i);
    std::string out = Captured([&] { EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), -1); });
    EXPECT_EQ(out, "Too many sounds added to sync group, not adding this one.\n");
    // A group that does not loop plays its sounds once and goes idle.
    OggPlayer_PlaySyncGroup(group);
    for (int i = 0; i < 200 && OggPlayer_IsSyncGroupPlaying(group); ++i) {
        mixer_.device->Mix16(4800);
        OggPlayer_RunPasses();
    }
    EXPECT_FALSE(OggPlayer_IsSyncGroupPlaying(group));
}

TEST_F(OggEngine, AGroupPlayingInASyncGroupIsNotIdle) {
    datafile::SoundDesc music = OggSound("snd_music", "mono_1s.ogg", 102);
    music.group = 1;
    datafile::SoundDesc own = OggSound("snd_own", "mono_half.ogg", 102);
    g_Runner.noAudio = false;
    g_Options.newAudio = true;
    OggPlayer_SetThreadless(true);
    file_ = std::make_unique<SoundFile>(std::vector<datafile::SoundDesc>{own, music},
                                        std::vector<std::string>{"default", "music"});
    file_->Load();
    Audio_Init(nullptr);
    Audio_PrepareSounds();
    EXPECT_TRUE(Audio_IsGroupIdle(1));
    // Group 1's data is not in this file: the sound is pointed at group 0's bytes for the test.
    AudioSound* s = Audio_GetSound(1);
    s->oggData = Audio_GetSound(0)->oggData;
    s->oggSize = Audio_GetSound(0)->oggSize;
    int32_t group = Audio_CreateSyncGroup(true);
    OggPlayer_Play(-1, s, false, 0, 1, group);
    OggPlayer_PlaySyncGroup(group);
    OggPlayer_RunPasses();
    EXPECT_FALSE(Audio_IsGroupIdle(1));
    OggPlayer_StopSyncGroup(group);
    OggPlayer_RunPasses();
    EXPECT_TRUE(Audio_IsGroupIdle(1));
}

namespace {

// One vertex of overlay text as the recording device saw it.
struct TextVertex {
    float x, y, u, v;
    uint32_t colour;
    bool operator<(const TextVertex& o) const {
        return std::tie(y, x, u, v, colour) < std::tie(o.y, o.x, o.u, o.v, o.colour);
    }
    bool operator==(const TextVertex& o) const {
        return x == o.x && y == o.y && u == o.u && v == o.v && colour == o.colour;
    }
};

// The text drawn between y 98 and 300, left out the buffer ids on the bars (red on black): the
// view's lines and their outlines (the frame's own full-window quad reaches below), sorted so that
// two drawings of the same lines compare equal.
std::vector<TextVertex> ViewText(const RecordingDevice* device) {
    std::vector<TextVertex> out;
    for (const RecordedDraw& d : device->draws) {
        if (d.topology != PRIMITIVE_TRIANGLELIST || d.stride != sizeof(VertexTextured)) continue;
        const VertexTextured* v = (const VertexTextured*)device->DrawVertices(d);
        for (uint32_t i = 0; i < d.vertexCount; ++i)
            if (v[i].y >= 98 && v[i].y < 300 && v[i].colour != 0xFFFF0000u && v[i].colour != 0xFF000000u)
                out.push_back({v[i].x, v[i].y, v[i].u, v[i].v, v[i].colour});
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct Rect {
    float x, y, w, h;
    uint32_t colour;
};
std::vector<Rect> Rects(const RecordingDevice* device) {
    std::vector<Rect> out;
    for (const RecordedDraw& d : device->draws) {
        if (d.topology != PRIMITIVE_TRIANGLESTRIP || d.vertexCount != 4) continue;
        const VertexTextured* v = (const VertexTextured*)device->DrawVertices(d);
        out.push_back({v[1].x, v[1].y, v[2].x - v[0].x, v[0].y - v[1].y, v[0].colour});
    }
    return out;
}

struct Line {
    float y;
    uint32_t colour;
    std::string text;
};

// The same lines drawn by the overlay's own text call, as the view should have drawn them.
std::vector<TextVertex> Expected(RecordingDevice* device, const std::vector<Line>& lines) {
    device->ClearRecords();
    DebugOverlay_SetupState();
    for (const Line& l : lines) DebugOverlay_Printf(10, l.y, 0x0FF00000u, l.colour, "%s", l.text.c_str());
    DebugOverlay_RestoreState();
    std::vector<TextVertex> out = ViewText(device);
    device->ClearRecords();
    return out;
}

std::string SlotLine(int slot, const char* name, SOggChannel* s) {
    char text[256];
    const int64_t position = s->stream.PcmTell(), length = s->syncLength;
    snprintf(text, sizeof text, "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)", slot, name,
             (long long)position, s->stream.channels, s->stream.rate, (long long)length,
             (long long)(position % length));
    return text;
}

}  // namespace

// A group of two Ogg streams, paused so that its colour does not hang on the output's pace: the
// header, a bar per queued block, the count, and a line per slot with the decoder's own figures;
// the count alone once the group is gone; nothing with the view off.
TEST(SyncGroupDebugView, DrawsTheChosenGroupOverTheFrame) {
    GameHarness game({});
    datafile::GameDesc desc;
    desc.optionFlags |= 0x4;   // new audio
    desc.sounds = {OggSound("snd_one", "mono_1s.ogg", 102), OggSound("snd_half", "mono_half.ogg", 102)};
    datafile::RoomDesc room;
    room.name = "r";
    desc.rooms = {room};
    ASSERT_TRUE(game.Start(desc)) << game.Error();
    RecordingDevice* device = RecordingDevice_Get();
    ASSERT_NE(device, nullptr);
    OggPlayer_SetThreadless(true);
    struct Threaded {
        ~Threaded() { OggPlayer_SetThreadless(false); }
    } threaded;
    Audio_SetChannelCount(16);   // four slots a group
    const int32_t group = (int32_t)CallAudio("audio_create_sync_group", {Real(1)});
    ASSERT_EQ(group, 0);
    ASSERT_EQ(CallAudio("audio_play_in_sync_group", {Real(group), Real(0)}), 0);
    ASSERT_EQ(CallAudio("audio_play_in_sync_group", {Real(group), Real(1)}), 1);
    CallAudio("audio_start_sync_group", {Real(group)});
    OggPlayer_RunPasses();   // opens both slots and queues two blocks
    CallAudio("audio_pause_sync_group", {Real(group)});
    OggPlayer_RunPasses();
    COggSyncThread* g = g_Ogg.syncGroups[(size_t)group];
    ASSERT_EQ(g->slots.size(), 4u);

    // What the worker published is what its decoders say (no worker runs beside the test).
    for (SOggChannel* s : g->slots) {
        EXPECT_EQ(s->shown.position.load(), s->stream.PcmTell());
        EXPECT_EQ(s->shown.syncLength.load(), s->syncLength);
        EXPECT_EQ(s->shown.channels.load(), s->stream.channels);
        EXPECT_EQ(s->shown.rate.load(), s->stream.rate);
    }
    EXPECT_EQ(g->slots[0]->syncLength, 22050);
    EXPECT_EQ(g->slots[1]->syncLength, 11025);
    EXPECT_GT(g->slots[1]->stream.PcmTell(), 0);

    device->SetRecording(true);
    device->ClearRecords();
    game.Step(1);
    EXPECT_TRUE(ViewText(device).empty()) << "no view before it is asked for";

    CallAudio("audio_sync_group_debug", {Real(group)});
    ASSERT_EQ(g_Runner.debugFlags, DEBUG_OVERLAY_SYNC_GROUPS);
    device->ClearRecords();
    game.Step(1);
    const std::vector<TextVertex> drawn = ViewText(device);
    const std::vector<Rect> rects = Rects(device);

    const float h = DebugOverlay_LineHeight();
    const uint32_t paused = 0xFF00FFFFu;
    char header[128];
    snprintf(header, sizeof header, "Audio Sync Count 1 Debug 0, 4 channels, %d fails", g->failures.load());
    std::vector<Line> lines = {{100, 0xFFFFFFFFu, header}, {100 + 2 * h, paused, "2 buffers queued"}};
    const char* names[4] = {"snd_one", "snd_half", "NULL", "NULL"};
    for (int i = 0; i < 4; ++i) lines.push_back({100 + (3 + i) * h, paused, SlotLine(i, names[i], g->slots[(size_t)i])});
    EXPECT_EQ(lines[4].text, "Channel 2 : NULL : -1 bytes 0 channels 0 hz synclen 9223372036854775807 (-1)");
    const std::vector<TextVertex> expected = Expected(device, lines);
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(drawn == expected) << drawn.size() << " text vertices drawn, " << expected.size() << " expected";

    std::vector<Rect> bars, markers;
    for (const Rect& r : rects) {
        if (r.w == 100 && r.h == h && r.colour == paused) bars.push_back(r);
        if (r.w == 1 && r.h == h && r.colour == 0xFFFF0000u) markers.push_back(r);
    }
    ASSERT_EQ(bars.size(), 2u) << "a bar per queued block";
    EXPECT_EQ(bars[0].x, 10);
    EXPECT_EQ(bars[0].y, 100 + h);
    EXPECT_EQ(bars[1].x - bars[0].x, 105);
    ASSERT_EQ(markers.size(), 1u) << "the block playing, marked";
    EXPECT_EQ(markers[0].y, 100 + h);
    EXPECT_GE(markers[0].x, 10);
    EXPECT_LT(markers[0].x, 215);

    // The group gone, only the count of groups is left.
    CallAudio("audio_destroy_sync_group", {Real(group)});
    device->ClearRecords();
    game.Step(1);
    const std::vector<TextVertex> alone = ViewText(device);
    EXPECT_TRUE(alone == Expected(device, {{100, 0xFFFFFFFFu, "Audio Sync Count 0"}}));

    // Switched off with -1: nothing is drawn.
    CallAudio("audio_sync_group_debug", {Real(-1)});
    EXPECT_EQ(g_Runner.debugFlags, 0);
    device->ClearRecords();
    game.Step(1);
    EXPECT_TRUE(ViewText(device).empty());
    for (const Rect& r : Rects(device)) EXPECT_FALSE(r.w == 100 && r.h == h) << "a bar left";
    device->SetRecording(false);
    game.Finish();
}

}  // namespace
