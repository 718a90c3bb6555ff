// MP3 bytes from outside, as the legacy engine's music plays them: the decoder read to its end in
// the player's blocks, rewound and read again; then the same bytes through the music player (its
// passes run by hand on a threadless device), looping, with volume changes, the playing query and
// a stop. Nothing may crash or run on without end.
#include <cstring>
#include <vector>

#include "audio/legacy_music.h"
#include "audio/mixer.h"
#include "audio/mp3_decoder.h"
#include "fuzz_audio_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ALCcontext* context = FuzzAudio_OpenContext();

    // The decoder alone: every block to the end, then a rewind and one block more.
    {
        Mp3Stream stream;
        if (stream.OpenMemory(data, size)) {
            static uint8_t block[16384];
            // Samples come in whole frames of the format the stream reports with them.
            int32_t n;
            while ((n = stream.Read(block, sizeof block)) > 0)
                if (n % (stream.channels * 2) != 0 || stream.rate <= 0) __builtin_trap();
            if (stream.Rewind()) stream.Read(block, sizeof block);
        }
    }

    // The player: a looping play of the bytes, mixed a frame at a time.
    LegacyMusic_SetThreadless(true);
    Mp3Stream* stream = new Mp3Stream();
    if (!stream->OpenMemory(data, size)) {
        delete stream;
    } else if (LegacyMusic_PlayStream(stream, "fuzz", true)) {
        for (int frame = 0; frame < 40; ++frame) {
            LegacyMusic_RunPass();
            FuzzAudio_Mix(1600);
            if (frame == 10) LegacyMusic_SetVolume(0.5f);
            if (frame == 20) LegacyMusic_SetVolume(-3.0f);
            LegacyMusic_Playing();
            LegacyMusic_Tick();
        }
        LegacyMusic_Stop();
        LegacyMusic_RunPass();
        FuzzAudio_Mix(1600);
    }
    LegacyMusic_Quit();
    alGetError();
    FuzzAudio_CloseContext(context);
    return 0;
}
