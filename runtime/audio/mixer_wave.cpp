// RIFF WAVE images turned into mixer buffers; the buffer points into the image (nothing is copied).
#include "audio/mixer.h"
#include "audio/wave.h"

uint32_t alutCreateBufferFromPCM(const void* data, int32_t size, int32_t channels, int32_t bits, int32_t rate) {
    int32_t format;
    if (channels == 1 && bits == 8) format = AL_FORMAT_MONO8;
    else if (channels == 1 && bits == 16) format = AL_FORMAT_MONO16;
    else if (channels == 2 && bits == 8) format = AL_FORMAT_STEREO8;
    else if (channels == 2 && bits == 16) format = AL_FORMAT_STEREO16;
    else return 0;
    uint32_t id = 0;
    alGenBuffers(1, &id);
    if (id == 0) return 0;
    alBufferData(id, format, data, size, rate);
    if (alGetError() != 0) {
        alDeleteBuffers(1, &id);
        return 0;
    }
    return id;
}

uint32_t alutCreateBufferFromFileImage(const void* image, int32_t size) {
    WaveInfo w;
    if (!Wave_Parse(image, size, &w)) return 0;
    // The size word is 32 bits; the buffer's is signed.
    if (w.size > 0x7fffffffu || w.rate > 0x7fffffffu) return 0;
    return alutCreateBufferFromPCM(w.data, (int32_t)w.size, w.channels, w.bits, (int32_t)w.rate);
}
