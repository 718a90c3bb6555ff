// The audio engine on a threadless device with a clock the test moves: channels, ids, voices and
// their stealing, fades, soft stops, emitters and falloff, and the builtins' registration.
#include <cmath>
#include <gtest/gtest.h>

#include "audio/audio_internal.h"
#include "audio/audio_test_support.h"
#include "core/memory.h"
#include "core/options.h"
#include "core/runner.h"

namespace {

// The engine started on a test device with the sounds given, as the sound start-up does.
class Engine : public ::testing::Test {
protected:
    void Start(const std::vector<datafile::SoundDesc>& sounds, const std::vector<std::string>& groups = {}) {
        g_Runner.noAudio = false;
        g_Options.newAudio = true;
        file_ = std::make_unique<SoundFile>(sounds, groups);
        file_->Load();
        Audio_Init(nullptr);
        Audio_PrepareSounds();
    }
    void TearDown() override {
        Audio_Quit();
        Sound_FreeAll_Engine();
        g_Options.newAudio = false;
    }
    void Tick(int64_t at) {
        g_testNow = at;
        Audio_Tick();
    }
    MixerContext mixer_;
    std::unique_ptr<SoundFile> file_;
};

std::vector<int16_t> Tone(size_t n) { return std::vector<int16_t>(n, 1000); }


TEST_F(Engine, ChannelCountsRoundUpAndTheSameCountChangesNothing) {
    Start({WaveSound("a", Tone(10))});
    EXPECT_EQ(Audio_ChannelCount(), 128);
    struct Case { int32_t asked, got; };
    const Case cases[] = {{1, 4}, {2, 4}, {3, 6}, {4, 4}, {5, 6}, {7, 10}};
    for (const Case& c : cases) {
        Audio_SetChannelCount(c.asked);
        EXPECT_EQ(Audio_ChannelCount(), c.got) << c.asked;
    }
    testing::internal::CaptureStdout();
    Audio_SetChannelCount(7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Engine, IdsNamesAndTheFirstVoice) {
    Start({WaveSound("same", Tone(10)), WaveSound("other", Tone(10)), WaveSound("same", Tone(10))});
    struct Case { int32_t id; bool exists; };
    const Case cases[] = {{0, true}, {2, true}, {3, false}, {-1, false}, {100000, false}, {250000, true},
                          {399999, true}, {400001, false}};
    for (const Case& c : cases) EXPECT_EQ(Audio_Exists(c.id), c.exists) << c.id;
    EXPECT_EQ(Audio_FindSound("same"), 2);   // the last of equal names
    EXPECT_EQ(Audio_FindSound("none"), -1);
    EXPECT_EQ(Audio_PlaySoundSimple(1, 1, false), 400001);
    EXPECT_TRUE(Audio_Exists(400001));
    EXPECT_STREQ(Audio_GetName(400001), "other");
    EXPECT_STREQ(Audio_GetName(7), "<undefined>");
    EXPECT_EQ(Audio_PlaySoundSimple(9, 1, false), 0);   // no such sound
    EXPECT_EQ(Audio_GetType(0), 0);
    EXPECT_EQ(Audio_GetType(400001), -1);
    EXPECT_NEAR(Audio_GetSoundLength(0), 10.0 / 48000, 1e-9);
}

TEST_F(Engine, The129thVoiceStealsTheFirstLowestPriorityBelowItsOwn) {
    Start({WaveSound("loop", Tone(100))});
    std::vector<int32_t> ids;
    for (int k = 0; k < 128; ++k) {
        double priority = (k == 57 || k == 90) ? 3 : 10 + k;
        ids.push_back(Audio_PlaySoundSimple(0, priority, true));
        ASSERT_GT(ids.back(), 0) << k;
    }
    int32_t stealer = Audio_PlaySoundSimple(0, 5, true);
    EXPECT_EQ(stealer, ids.back() + 1);
    EXPECT_FALSE(Audio_IsPlaying(ids[57]));
    EXPECT_TRUE(Audio_IsPlaying(ids[90]));
    EXPECT_TRUE(Audio_IsPlaying(stealer));
    EXPECT_EQ(g_Audio.voices[57]->voiceId, stealer);
    // Equal to the lowest left is not below it: no voice.
    EXPECT_EQ(Audio_PlaySoundSimple(0, 3, true), -1);
    // A soft-stopped voice is the first to be taken.
    Audio_StopSound(ids[100]);
    int32_t next = Audio_PlaySoundSimple(0, 1, true);
    EXPECT_GT(next, 0);
    EXPECT_EQ(g_Audio.voices[100]->voiceId, next);
}

TEST_F(Engine, AFadeReachesItsTargetOnTheFirstFrameAfterItsEnd) {
    Start({WaveSound("loop", Tone(100)), WaveSound("hum", Tone(100))});
    Tick(1000000);
    int32_t voice = Audio_PlaySoundSimple(0, 1, true);
    Audio_SoundGain(voice, 0.0f, 1000);
    EXPECT_EQ(Audio_GetSoundGain(voice), 1.0);
    Tick(1500000);
    EXPECT_NEAR(Audio_GetSoundGain(voice), 0.5, 1e-6);
    Tick(2000000);   // exactly at the end: the value is the target, the fade still runs
    EXPECT_NEAR(Audio_GetSoundGain(voice), 0.0, 1e-6);
    EXPECT_NE(g_Audio.voices[0]->fadeEndTime, 0u);
    Tick(2000001);
    EXPECT_EQ(Audio_GetSoundGain(voice), 0.0);
    EXPECT_EQ(g_Audio.voices[0]->fadeEndTime, 0u);
    // A sound's own fade, and a change to the gain it has is no change.
    Audio_SoundGain(0, 0.25f, 1000);
    Tick(3000001);
    EXPECT_FLOAT_EQ((float)Audio_GetSoundGain(0), 0.25f);
    // A gain past a float's range, as a product of absurd volumes gives one, or no number is 0.
    for (double bad : {1e39, (double)INFINITY, (double)NAN}) {
        Audio_SoundGain(0, 0.5f, 0);
        Audio_SoundGain(0, (float)bad, 0);
        EXPECT_EQ(Audio_GetSoundGain(0), 0.0) << bad;
    }
    // A fade of the sound begun after its last one ended runs by the clock as well.
    Audio_SoundGain(0, 1.0f, 1000);
    Tick(3500001);
    EXPECT_NEAR(Audio_GetSoundGain(0), 0.5, 1e-6);
    Tick(4000002);
    EXPECT_FLOAT_EQ((float)Audio_GetSoundGain(0), 1.0f);
    // Two sounds' fades: the one that ends first leaves the other running by the clock.
    Audio_SoundGain(0, 0.0f, 1000);
    Audio_SoundGain(1, 0.0f, 3000);
    Tick(5000003);
    EXPECT_EQ(Audio_GetSoundGain(0), 0.0);
    EXPECT_NEAR(Audio_GetSoundGain(1), 2.0 / 3.0, 1e-6);
    Tick(6000002);
    EXPECT_NEAR(Audio_GetSoundGain(1), 1.0 / 3.0, 1e-6);
    Tick(7000003);
    EXPECT_EQ(Audio_GetSoundGain(1), 0.0);
    // And a fade begun once none runs is taken up again; one begun anew every frame, as an
    // engine's hum follows its speed, goes on from where the last one had come.
    Tick(8000000);
    Audio_SoundGain(1, 1.0f, 1000);
    Tick(8500000);
    EXPECT_NEAR(Audio_GetSoundGain(1), 0.5, 1e-6);
    for (int frame = 1; frame <= 30; ++frame) {
        Audio_SoundGain(1, 0.0f, 1000);
        Tick(8500000 + frame * 10000);
    }
    EXPECT_NEAR(Audio_GetSoundGain(1), 0.5 * std::pow(0.99, 30), 1e-5);
}

// A group faded in every step to the gain its sounds have, as the sound control fades its groups,
// changes no gain and leaves no fade running for the frame update; a sound of it set apart is
// faded back by the clock, and a fade to another gain reaches every sound and ends.
TEST_F(Engine, AGroupFadedEveryStepToTheGainItHasLeavesNoFadeRunning) {
    Start({WaveSound("a", Tone(100)), WaveSound("b", Tone(100)), WaveSound("c", Tone(100))});
    Tick(1000000);
    for (int frame = 1; frame <= 40; ++frame) {
        Audio_GroupSetGain(0, 1.0f, 1000);
        Tick(1000000 + frame * 33333);
        for (int id = 0; id < 3; ++id) ASSERT_EQ(Audio_GetSoundGain(id), 1.0) << frame;
    }
    for (int id = 0; id < 3; ++id) EXPECT_EQ(g_Audio.sounds[id]->fadeEndTime, 0u) << id;
    EXPECT_TRUE(g_Audio.fadingSounds.empty());
    Audio_SoundGain(1, 0.5f, 0);
    Tick(3000000);
    Audio_GroupSetGain(0, 1.0f, 1000);
    Tick(3500000);
    EXPECT_NEAR(Audio_GetSoundGain(1), 0.75, 1e-6);
    EXPECT_EQ(Audio_GetSoundGain(0), 1.0);
    Tick(4000001);
    EXPECT_EQ(Audio_GetSoundGain(1), 1.0);
    Audio_GroupSetGain(0, 0.25f, 1000);
    Audio_GroupSetGain(0, 0.25f, 1000);   // the same fade again at once: it runs on unchanged
    Tick(4500001);
    for (int id = 0; id < 3; ++id) EXPECT_NEAR(Audio_GetSoundGain(id), 0.625, 1e-6) << id;
    Tick(5000002);
    for (int id = 0; id < 3; ++id) EXPECT_FLOAT_EQ((float)Audio_GetSoundGain(id), 0.25f) << id;
    EXPECT_TRUE(g_Audio.fadingSounds.empty());
    // A sound of the group faded by itself to the gain it has, as the music's silent layers are in
    // every step, keeps it; set apart after that, the group's next fade still takes it back.
    Audio_SoundGain(2, 0.25f, 500);
    Audio_GroupSetGain(0, 0.25f, 1000);
    Tick(5200000);
    EXPECT_FLOAT_EQ((float)Audio_GetSoundGain(2), 0.25f);
    Audio_SoundGain(2, 0.75f, 0);
    Audio_GroupSetGain(0, 0.25f, 1000);
    Tick(5700000);
    EXPECT_NEAR(Audio_GetSoundGain(2), 0.5, 1e-6);
    Tick(6200001);
    EXPECT_FLOAT_EQ((float)Audio_GetSoundGain(2), 0.25f);
    // A sound whose own fade away from the group's gain has just begun, still at that gain: the
    // group's fade in the same tick takes it back all the same.
    Audio_SoundGain(1, 0.75f, 1000);
    Audio_GroupSetGain(0, 0.25f, 1000);
    Tick(7300000);
    EXPECT_FLOAT_EQ((float)Audio_GetSoundGain(1), 0.25f);
    // A setting at once, with none running, and the same one again.
    Audio_GroupSetGain(0, 0.5f, 0);
    Audio_GroupSetGain(0, 0.5f, 0);
    for (int id = 0; id < 3; ++id) EXPECT_EQ(Audio_GetSoundGain(id), 0.5) << id;
}

// While audio is suspended the frame update does nothing: fades hold where they were, a soft stop
// waits, no gain reaches the source; once it is lifted the update goes on by the clock.
TEST_F(Engine, TheFrameUpdateDoesNothingWhileAudioIsSuspended) {
    Start({WaveSound("loop", Tone(100))});
    Tick(1000000);
    int32_t fading = Audio_PlaySoundSimple(0, 1, true);
    int32_t stopping = Audio_PlaySoundSimple(0, 1, true);
    Audio_SoundGain(fading, 0.0f, 1000);
    Audio_SetSuspended(true);
    EXPECT_TRUE(Audio_Suspended());
    Audio_StopSound(stopping);
    const int32_t countdown = g_Audio.voices[1]->stopCountdown;
    for (int64_t at : {1250000, 1500000, 1750000}) {
        Tick(at);
        EXPECT_EQ(Audio_GetSoundGain(fading), 1.0) << at;
        EXPECT_EQ(g_Audio.voices[1]->stopCountdown, countdown) << at;
    }
    float gain = -1;
    alGetSourcef(Audio_VoiceSource(g_Audio.voices[0]), AL_GAIN, &gain);
    EXPECT_EQ(gain, 1.0f) << "no gain reached the source";
    Audio_SetSuspended(false);
    Tick(1750000);
    EXPECT_NEAR(Audio_GetSoundGain(fading), 0.25, 1e-6);
    EXPECT_NE(g_Audio.voices[1]->stopCountdown, countdown);
    // A new start of the engine begins unsuspended.
    Audio_SetSuspended(true);
    Audio_Init(nullptr);
    EXPECT_FALSE(Audio_Suspended());
}

TEST_F(Engine, ASoftStopIsSilentAtOnceAndStopsInTheSecondUpdate) {
    Start({WaveSound("loop", Tone(100))});
    int32_t voice = Audio_PlaySoundSimple(0, 1, true);
    uint32_t source = Audio_VoiceSource(g_Audio.voices[0]);
    Audio_StopSound(voice);
    EXPECT_EQ(g_Audio.voices[0]->gain, 0.0f);
    EXPECT_FALSE(Audio_IsPlaying(voice));   // no longer found by its id
    mixer_.device->Mix16(480);
    float applied = 1;
    alGetSourcef(source, AL_GAIN, &applied);
    EXPECT_EQ(applied, 0.0f);
    Tick(1100000);
    EXPECT_TRUE(g_Audio.voices[0]->active);
    EXPECT_EQ(g_Audio.voices[0]->gain, 0.0f);
    Tick(1200000);
    EXPECT_FALSE(g_Audio.voices[0]->active);
    int32_t state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
}

TEST_F(Engine, PausedSoundsCountAsPlayingAndPitchIsClamped) {
    Start({WaveSound("loop", Tone(100))});
    int32_t voice = Audio_PlaySoundSimple(0, 1, true);
    Audio_PauseSound(0);
    EXPECT_TRUE(Audio_IsPaused(voice));
    EXPECT_TRUE(Audio_IsPlaying(0));
    Audio_ResumeSound(voice);
    EXPECT_FALSE(Audio_IsPaused(0));
    Audio_SoundPitch(0, 1000);
    EXPECT_FLOAT_EQ((float)Audio_GetSoundPitch(0), 256);
    Audio_SoundPitch(voice, 0);
    EXPECT_FLOAT_EQ((float)Audio_GetSoundPitch(voice), 0.0039f);
    // A start position past the sound's length keeps the one before; new voices start there.
    Audio_SetTrackPos(0, 1.0f / 4800);
    Audio_SetTrackPos(0, 5.0f);
    EXPECT_FLOAT_EQ((float)Audio_GetTrackPos(0), 1.0f / 4800);
    int32_t late = Audio_PlaySoundSimple(0, 1, false);
    EXPECT_NEAR(Audio_GetTrackPos(late), 10.0 / 48000, 1e-7);
}

TEST_F(Engine, EmittersAndFalloff) {
    Start({WaveSound("loop", Tone(100)), WaveSound("short", Tone(10))});
    std::vector<int32_t> emitters;
    for (int k = 0; k < 5; ++k) emitters.push_back(Audio_EmitterCreate());
    EXPECT_EQ(emitters, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    Audio_EmitterGain(2, 0.3);
    Audio_EmitterGain(2, -1);   // ignored
    EXPECT_FLOAT_EQ((float)Audio_EmitterGet(2, 0), 0.3f);
    Audio_EmitterFree(2);
    EXPECT_FALSE(Audio_EmitterExists(2));
    EXPECT_EQ(Audio_EmitterCreate(), 2);
    EXPECT_FLOAT_EQ((float)Audio_EmitterGet(2, 0), 1.0f);   // reset
    for (int k = 5; k < 9; ++k) Audio_EmitterCreate();
    EXPECT_EQ(g_Audio.emitters.size(), 16u);   // the ninth grew the table by eight

    Audio_EmitterPosition(1, 30, 0, 0);
    int32_t voice = Audio_PlaySound(1, 1, false, 1);
    ASSERT_GT(voice, 0);
    EXPECT_EQ(Audio_PlaySound(40, 0, false, 1), -1);
    mixer_.device->Mix16(480);   // "short" ends inside the block
    Tick(1100000);
    EXPECT_FALSE(g_Audio.voices[0]->active);   // released from its emitter
    EXPECT_EQ(g_Audio.emitters[1]->voices[0], nullptr);

    testing::internal::CaptureStdout();
    Audio_FalloffSetModel(9);
    EXPECT_EQ(Audio_FalloffModel(), 9);
    Audio_PlaySoundAt(0, 1, 2, 3, 10, 100, 1, false, 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Attempting to set audio falloff to unknown model\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Audio falloff is an unknown model\n"), std::string::npos) << out;
}

TEST_F(Engine, BuiltinsAreRegisteredInTheirOrderAndTheDeprecatedOnesSaySo) {
    Start({WaveSound("a", Tone(10))});
    Function_FreeAll();
    InitAudioFunctions();
    EXPECT_EQ(Function_Count(), 137);
    const char* probes[][2] = {{"sound_play", "0"}, {"cd_init", "23"}, {"MCI_command", "41"},
                               {"audio_listener_position", "42"}, {"audio_debug", "136"}};
    for (auto& p : probes) {
        int id = -1;
        ASSERT_TRUE(Code_FindFunctionId(p[0], &id)) << p[0];
        EXPECT_EQ(id, atoi(p[1])) << p[0];
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(CallAudio("audio_music_is_playing", {}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "audio_music_is_playing :: deprecated function\n");
    EXPECT_EQ(CallAudio("audio_system", {}), 1);
    CallAudio("audio_channel_num", {Real(5)});
    EXPECT_EQ(Audio_ChannelCount(), 6);
    EXPECT_EQ(CallAudio("audio_exists", {Real(250000)}), 1);
    EXPECT_EQ(CallAudio("audio_get_listener_info", {Real(1)}), -1);
    EXPECT_EQ(CallAudio("audio_get_listener_count", {}), 1);
    EXPECT_EQ(CallAudio("audio_group_load", {Real(0)}), 0);
    EXPECT_EQ(CallAudio("audio_group_is_loaded", {Real(0)}), 1);
    EXPECT_EQ(CallAudio("audio_group_load_progress", {Real(0)}), 100);
    // With the new engine on, legacy sounds do nothing and report nothing...
    EXPECT_TRUE(std::isnan(CallAudio("sound_play", {Real(0)})));
    // ...but the three 3D checks still look for the (empty) legacy table.
    testing::internal::CaptureStdout();
    CallAudio("sound_3d_set_sound_cone", {Real(0), Real(0), Real(0), Real(0), Real(0), Real(0), Real(0)});
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Sound does not exist."), std::string::npos);
    // Under -noaudio an audio builtin answers nothing; audio_system_is_available still does.
    g_Runner.noAudio = true;
    EXPECT_TRUE(std::isnan(CallAudio("audio_play_sound", {Real(0), Real(1), Real(0)})));
    EXPECT_EQ(CallAudio("audio_system_is_available", {}), 1);
    EXPECT_EQ(CallAudio("audio_sound_is_playable", {Real(0)}), 0);
    g_Runner.noAudio = false;
    Function_FreeAll();
}

// A voice taken over by another sound is found by the new sound's id only, for the playing state and
// for a gain set on the sound; so after the voices are made anew for another channel count.
TEST_F(Engine, AVoiceTakenOverIsFoundByItsNewSound) {
    Start({WaveSound("a", Tone(100)), WaveSound("b", Tone(100))});
    int32_t first = Audio_PlaySoundSimple(0, 1, true);
    ASSERT_GT(Audio_PlaySoundSimple(1, 1, true), 0);
    EXPECT_TRUE(Audio_IsPlaying(0));
    Audio_StopSound(first);
    Tick(1100000);
    Tick(1200000);
    ASSERT_FALSE(g_Audio.voices[0]->active);
    ASSERT_GT(Audio_PlaySoundSimple(1, 1, true), 0);
    ASSERT_EQ(g_Audio.voices[0]->soundId, 1) << "the stopped voice is the one taken";
    EXPECT_FALSE(Audio_IsPlaying(0));
    EXPECT_TRUE(Audio_IsPlaying(1));
    Audio_SoundGain(1, 0.5f, 0);
    mixer_.device->Mix16(480);
    for (int k = 0; k < 2; ++k) {
        float applied = 0;
        alGetSourcef(Audio_VoiceSource(g_Audio.voices[(size_t)k]), AL_GAIN, &applied);
        EXPECT_FLOAT_EQ(applied, 0.5f) << "voice " << k;
    }
    Audio_SetChannelCount(8);
    EXPECT_FALSE(Audio_IsPlaying(1)) << "the voices went with the old channels";
    ASSERT_GT(Audio_PlaySoundSimple(0, 1, true), 0);
    EXPECT_TRUE(Audio_IsPlaying(0));
    EXPECT_FALSE(Audio_IsPlaying(1));
}

// Voices by their ids: each play's voice answers to its own id alone, a taken-over voice no longer
// to its old one, and neither id survives the voices being made anew.
TEST_F(Engine, VoicesAnswerToTheirOwnIds) {
    Start({WaveSound("a", Tone(100)), WaveSound("b", Tone(100))});
    int32_t first = Audio_PlaySoundSimple(0, 1, true), second = Audio_PlaySoundSimple(1, 1, true);
    Audio_SoundGain(second, 0.25f, 0);
    EXPECT_EQ(Audio_GetSoundGain(first), 1.0);
    EXPECT_EQ(Audio_GetSoundGain(second), 0.25);
    Audio_StopSound(first);
    Tick(1100000);
    Tick(1200000);
    int32_t third = Audio_PlaySoundSimple(1, 1, true);
    ASSERT_EQ(g_Audio.voices[0]->voiceId, third) << "the stopped voice is the one taken";
    EXPECT_FALSE(Audio_IsPlaying(first));
    EXPECT_TRUE(Audio_IsPlaying(third));
    EXPECT_TRUE(Audio_IsPlaying(second));
    Audio_SetChannelCount(8);
    EXPECT_FALSE(Audio_IsPlaying(second));
    EXPECT_FALSE(Audio_IsPlaying(third));
    int32_t fourth = Audio_PlaySoundSimple(0, 1, true);
    EXPECT_GT(fourth, third);
    EXPECT_TRUE(Audio_IsPlaying(fourth));
}

// A sound that has ended holds nothing of the voices' tables, however it ended: stopped at once,
// stopped softly and let run down, or run out on an emitter; and a sound started again asks the
// memory manager for nothing (its buffer keeps its name).
TEST_F(Engine, AnEndedSoundLeavesTheVoiceTablesAsItFoundThem) {
    Start({WaveSound("loop", Tone(100000)), WaveSound("short", Tone(10))});
    const int32_t emitter = Audio_EmitterCreate();
    enum End { kAtOnce, kSoftly, kRunOut };
    const struct {
        const char* what;
        End end;
    } cases[] = {{"stopped at once", kAtOnce}, {"stopped softly", kSoftly}, {"run out on an emitter", kRunOut}};
    int64_t now = 1000000;
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const int64_t asked = MemoryManager_ThreadBlocksAsked();
            const int32_t voice = c.end == kAtOnce  ? Audio_PlaySoundSimple(0, 1, true)
                                  : c.end == kSoftly ? Audio_PlaySoundAt(0, 1, 2, 0, 10, 100, 1, true, 1)
                                                     : Audio_PlaySound(emitter, 1, false, 1);
            ASSERT_GT(voice, 0);
            if (round == 1) {
                EXPECT_EQ(MemoryManager_ThreadBlocksAsked(), asked) << "blocks asked to start it again";
            }
            EXPECT_TRUE(Audio_IsPlaying(voice));
            if (c.end == kAtOnce) Audio_StopAllImmediately();
            if (c.end == kSoftly) Audio_StopSound(voice);
            if (c.end == kRunOut) mixer_.device->Mix16(480);
            for (int tick = 0; tick < 3; ++tick) Tick(now += 100000);
            EXPECT_FALSE(Audio_IsPlaying(voice));
            EXPECT_TRUE(g_Audio.voicePlaceOfId.empty()) << "voice ids still placed: " << g_Audio.voicePlaceOfId.size();
            EXPECT_TRUE(g_Audio.voicePlacesOfSound.empty()) << "sounds still counted: " << g_Audio.voicePlacesOfSound.size();
        }
}

}  // namespace
