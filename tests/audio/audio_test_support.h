// A threadless output device, a mixer context on it with a clock the test moves, sound chunks made
// by the data-file writer, and builtin calls through the dispatcher.
#pragma once
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio.h"
#include "audio/audio_device.h"
#include "audio/mixer.h"
#include "data_writer.h"
#include "script/builtins.h"
#include "script/value_test_support.h"
#include "sound_writer.h"

// Mixes only when the test asks; its format is chosen at construction.
struct TestDevice : ALCdevice_struct {
    explicit TestDevice(int32_t deviceFormat = AL_FORMAT_STEREO16, int32_t rate = 48000) {
        format = deviceFormat;
        frequency = rate;
        aluInitPanning(this);
    }
    // One block: mixed into the returned samples, then the sources advance.
    std::vector<int16_t> Mix16(int32_t frames) {
        std::vector<int16_t> out((size_t)frames * (size_t)aluFormatChannels(format));
        aluMixData(this, out.data(), frames);
        aluUpdateSources(this, frames);
        return out;
    }
    std::vector<float> MixFloat(int32_t frames) {
        std::vector<float> out((size_t)frames * (size_t)aluFormatChannels(format));
        aluMixData(this, out.data(), frames);
        aluUpdateSources(this, frames);
        return out;
    }
};

// The audio clock of the test, in microseconds.
inline int64_t g_testNow = 1000000;
inline int64_t TestClock() { return g_testNow; }

// A current context on a test device, with the test clock.
struct MixerContext {
    TestDevice* device;
    ALCcontext* context;
    explicit MixerContext(int32_t format = AL_FORMAT_STEREO16, int32_t rate = 48000) {
        g_testNow = 1000000;
        Audio_SetClock(TestClock);
        Mixer_SetLastMixTime(0);
        Mixer_SetFrameTime(0);
        device = new TestDevice(format, rate);
        context = alcCreateContext(device, nullptr);
        alcMakeContextCurrent(context);
        alGetError();
    }
    ~MixerContext() {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        delete device;
        Audio_SetClock(nullptr);
    }
};

// A 16-bit PCM WAVE of the samples.
inline std::vector<uint8_t> Wave16(const std::vector<int16_t>& samples, int channels, int rate) {
    return datafile::WaveImage(samples, channels, rate);
}

// A file image holding SOND, AGRP (when there are groups) and AUDO, and where each chunk's body is.
struct SoundFile {
    std::vector<uint8_t> bytes;
    uint32_t sond = 0, sondLength = 0, agrp = 0, agrpLength = 0, audo = 0, audoLength = 0;
    explicit SoundFile(const std::vector<datafile::SoundDesc>& sounds, const std::vector<std::string>& groups = {}) {
        datafile::DataFileWriter w;
        datafile::WriteSoundChunks(w, sounds, groups);
        bytes = w.Finish();
        for (uint32_t pos = 8; pos + 8 <= bytes.size();) {
            uint32_t length;
            memcpy(&length, bytes.data() + pos + 4, 4);
            if (!memcmp(bytes.data() + pos, "SOND", 4)) sond = pos + 8, sondLength = length;
            if (!memcmp(bytes.data() + pos, "AGRP", 4)) agrp = pos + 8, agrpLength = length;
            if (!memcmp(bytes.data() + pos, "AUDO", 4)) audo = pos + 8, audoLength = length;
            pos += 8 + length;
        }
    }
    // Reads the chunks as the chunk walk does with the new engine on.
    void Load() const {
        const uint32_t n = (uint32_t)bytes.size();
        Audio_Load(bytes.data() + sond, sondLength, bytes.data(), n);
        if (agrp) AudioGroup_Load(bytes.data() + agrp, agrpLength, bytes.data(), n);
        Audio_WAVs(bytes.data() + audo, audoLength, bytes.data(), n, 0);
    }
};

inline datafile::SoundDesc WaveSound(const std::string& name, const std::vector<int16_t>& samples, int rate = 48000,
                                     int group = 0, int channels = 1) {
    datafile::SoundDesc s;
    s.name = name;
    s.group = group;
    s.data = Wave16(samples, channels, rate);
    return s;
}

// Calls a registered builtin through the dispatcher; the result is a real (NaN otherwise).
inline double CallAudio(const char* name, std::initializer_list<V> args, std::string* text = nullptr) {
    int id = -1;
    EXPECT_TRUE(Code_FindFunctionId(name, &id)) << name;
    if (id < 0) return NAN;
    std::vector<RValue> values;
    for (const V& a : args) values.push_back(Make(a));
    std::vector<RValue*> argv;
    for (RValue& v : values) argv.push_back(&v);
    Held result;
    Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), id, argv.data());
    for (RValue& v : values) RValue_Free(&v);
    if (text && result.v.Kind() == VALUE_STRING) *text = RValue_GetText(&result.v) ? RValue_GetText(&result.v) : "";
    return result.v.Kind() == VALUE_REAL ? result.v.real : NAN;
}
