// The audio readers over outside bytes, each followed by the mixer reading what they bound:
//   FUZZ_AUDIO_CHUNKS: a game data file; three chunk places taken from its first 24 bytes are read
//     as SOND, AGRP and AUDO, the sounds' data is prepared, and every sound is played and mixed.
//   FUZZ_AUDIO_WAVE: one WAVE image made into a buffer, played looping at a high pitch and mixed.
//   FUZZ_AUDIO_GROUP_FILE: "audiogroup1.dat" for a game of three group-1 sounds, loaded on its
//     thread, played and mixed, then unloaded.
#include <cstring>
#include <thread>
#include <vector>

#include "audio/audio_internal.h"
#include "audio/mixer.h"
#include "core/options.h"
#include "fuzz_audio_support.h"

namespace {

[[maybe_unused]] void PlayEverySound() {
    for (int32_t i = 0; i < Audio_SoundCount(); ++i) {
        Audio_PlaySoundSimple(i, 1.0, (i & 1) != 0);
        Audio_GetSoundLength(i);
    }
    for (int block = 0; block < 4; ++block) {
        FuzzAudio_Mix(480);
        Audio_Tick();
    }
}

#ifdef FUZZ_AUDIO_GROUP_FILE
// SOND with three sounds of group 1 (audio file indexes 0, 1, 2) and AGRP with two groups, as a
// game data file whose chunks the readers are handed.
struct GameFile {
    std::vector<uint8_t> bytes;
    uint32_t sond = 0, sondLength = 0, agrp = 0, agrpLength = 0;
};

void Put(std::vector<uint8_t>& b, uint32_t v) {
    uint8_t w[4];
    memcpy(w, &v, 4);
    b.insert(b.end(), w, w + 4);
}

GameFile MakeGame() {
    GameFile g;
    std::vector<uint8_t>& b = g.bytes;
    b.assign(16, 0);
    uint32_t name = (uint32_t)b.size();
    b.insert(b.end(), {'s', 0, 'g', 0});
    uint32_t entries = (uint32_t)b.size();
    for (uint32_t k = 0; k < 3; ++k) {
        Put(b, name);
        Put(b, 101);
        Put(b, name);
        Put(b, name);
        Put(b, 0);
        float one = 1.0f;
        uint32_t bits;
        memcpy(&bits, &one, 4);
        Put(b, bits);
        Put(b, 0);
        Put(b, 1);
        Put(b, k);
    }
    g.sond = (uint32_t)b.size();
    Put(b, 3);
    for (uint32_t k = 0; k < 3; ++k) Put(b, entries + k * 36);
    g.sondLength = (uint32_t)b.size() - g.sond;
    uint32_t groupEntries = (uint32_t)b.size();
    Put(b, name + 2);
    Put(b, name + 2);
    g.agrp = (uint32_t)b.size();
    Put(b, 2);
    Put(b, groupEntries);
    Put(b, groupEntries + 4);
    g.agrpLength = (uint32_t)b.size() - g.agrp;
    return g;
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    g_Options.newAudio = true;
    ALCcontext* context = FuzzAudio_OpenContext();
#if defined(FUZZ_AUDIO_CHUNKS)
    if (size >= 24) {
        std::vector<uint8_t> file(data, data + size);
        const uint32_t n = (uint32_t)file.size();
        uint32_t place[6];
        memcpy(place, file.data(), sizeof place);
        auto chunk = [&](int i, uint32_t* start, uint32_t* length) {
            *start = place[i * 2] % n;
            *length = place[i * 2 + 1] % (n - *start + 1);
        };
        uint32_t s, l;
        chunk(0, &s, &l);
        Audio_Load(file.data() + s, l, file.data(), n);
        chunk(1, &s, &l);
        AudioGroup_Load(file.data() + s, l, file.data(), n);
        chunk(2, &s, &l);
        Audio_WAVs(file.data() + s, l, file.data(), n, 0);
        Audio_Init(nullptr);
        Audio_PrepareSounds();
        PlayEverySound();
        Audio_Quit();
        Sound_FreeAll_Engine();
    }
#elif defined(FUZZ_AUDIO_WAVE)
    uint32_t buffer = alutCreateBufferFromFileImage(data, (int32_t)size);
    if (buffer != 0) {
        uint32_t source = 0;
        alGenSources(1, &source);
        alSourcei(source, AL_BUFFER, (int32_t)buffer);
        alSourcei(source, AL_LOOPING, 1);
        alSourcef(source, AL_PITCH, 3.7f);
        alSourcePlay(source);
        FuzzAudio_Mix(480);
        alSourcei(source, AL_LOOPING, 0);
        for (int i = 0; i < 3; ++i) FuzzAudio_Mix(1600);
        int32_t value;
        alGetBufferi(buffer, AL_BITS, &value);
        alGetSourcei(source, AL_SOURCE_STATE, &value);
        alSourceStop(source);
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
    }
    alGetError();
#elif defined(FUZZ_AUDIO_GROUP_FILE)
    static const GameFile game = MakeGame();
    Audio_Load(game.bytes.data() + game.sond, game.sondLength, game.bytes.data(), (uint32_t)game.bytes.size());
    AudioGroup_Load(game.bytes.data() + game.agrp, game.agrpLength, game.bytes.data(), (uint32_t)game.bytes.size());
    Audio_Init(nullptr);
    Audio_PrepareSounds();
    FuzzAudio_SetGroupFile(data, size);
    if (AudioGroup_LoadGroup(1)) {
        while (!AudioGroup_IsLoaded(1)) {
            Audio_Tick();
            std::this_thread::yield();
        }
        PlayEverySound();
        AudioGroup_Unload(1);
        Audio_Tick();
    }
    Audio_Quit();
    Sound_FreeAll_Engine();
#endif
    FuzzAudio_CloseContext(context);
    return 0;
}
