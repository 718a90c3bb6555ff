// The mixer's block: 64 mono 16-bit 22,050 Hz looping voices, panned around the listener and
// ramping their gains every block, mixed into a stereo 16-bit 48 kHz device, one 10 ms block
// (480 frames) per iteration after 100 untimed blocks. Beside them, the legacy engine's background
// music: a looping stereo MP3 at 24 kHz on its own source, the music player's pass (which decodes
// a 16 KB block whenever the mixer has played one) timed with each block.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "audio/audio_test_support.h"
#include "audio/legacy_music.h"
#include "audio/mp3_decoder.h"

namespace {

void MixVoices(benchmark::State& state, bool music) {
    const int voices = (int)state.range(0);
    MixerContext mixer(AL_FORMAT_STEREO16, 48000);
    std::vector<int16_t> samples(22050);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (int16_t)(12000 * sin((double)i * 0.05));
    uint32_t buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), (int32_t)(samples.size() * 2), 22050);
    std::vector<uint32_t> sources((size_t)voices);
    alGenSources(voices, sources.data());
    for (int v = 0; v < voices; ++v) {
        float angle = (float)v / (float)voices * 6.2831853f;
        alSourcei(sources[(size_t)v], AL_BUFFER, (int32_t)buffer);
        alSourcei(sources[(size_t)v], AL_LOOPING, 1);
        alSourcei(sources[(size_t)v], AL_DISTANCE_MODEL, AL_INVERSE_DISTANCE_CLAMPED);
        alSource3f(sources[(size_t)v], AL_POSITION, 5 * cosf(angle), 0, 5 * sinf(angle));
        alSourcePlay(sources[(size_t)v]);
    }
    if (music) {
        LegacyMusic_SetThreadless(true);
        Mp3Stream* stream = new Mp3Stream();
        const std::string path = MP3_FIXTURES "/tone_stereo_24000.mp3";
        if (!stream->OpenFile(path.c_str())) {
            state.SkipWithError(("the music does not open: " + std::string(stream->Error())).c_str());
            delete stream;
            return;
        }
        LegacyMusic_PlayStream(stream, path.c_str(), true);
    }
    std::vector<int16_t> out(480 * 2);
    int block = 0;
    // Every block each voice asks for a new gain, so every block ramps.
    auto mixBlock = [&] {
        if (music) LegacyMusic_RunPass();
        for (int v = 0; v < voices; ++v)
            alSourcef(sources[(size_t)v], AL_GAIN, 0.5f + 0.4f * sinf((float)(block + v) * 0.3f));
        aluMixData(mixer.device, out.data(), 480);
        aluUpdateSources(mixer.device, 480);
        ++block;
    };
    for (int i = 0; i < 100; ++i) mixBlock();
    double totalMicros = 0;
    int64_t blocks = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        mixBlock();
        totalMicros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++blocks;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["us_per_block"] = blocks ? totalMicros / (double)blocks : 0;
    if (music) {
        if (!LegacyMusic_Playing()) state.SkipWithError("the music stopped");
        LegacyMusic_Quit();
        LegacyMusic_SetThreadless(false);
    }
}

void BM_Mix(benchmark::State& state) { MixVoices(state, false); }
void BM_MixWithMusic(benchmark::State& state) { MixVoices(state, true); }
BENCHMARK(BM_Mix)->Arg(64);
BENCHMARK(BM_MixWithMusic)->Arg(64);

}  // namespace
