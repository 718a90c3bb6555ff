// Ogg Vorbis streams over a sound's bytes in memory or over a file, through Tremor's vorbisfile
// interface, and the whole-sound decode behind "decompress on load". The decoder's state stays
// behind a pointer so that no Tremor header reaches the rest of the runtime.
#pragma once
#include <cstdint>
#include <cstdio>

struct AudioSound;
struct OggVorbis_File;

// Where a decoder working off the main thread leaves its messages (the owner's error text, which
// the per-frame update prints); null prints on the main console at once.
class OggReport {
public:
    virtual ~OggReport() = default;
    virtual void Add(const char* text) = 0;
};
// Formats one message (at most 255 characters) into the report, or onto the console without one.
void Ogg_Report(OggReport* report, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The memory source the decoder reads through: a sound's bytes and a read position.
struct OggMemorySource {
    const uint8_t* data = nullptr;
    int64_t size = 0;
    int64_t position = 0;
};
// The callbacks given to the decoder for a memory source (read, seek, close, tell). Reads never
// pass the end of the bytes and a seek outside them fails with -1.
size_t OggMemory_Read(void* destination, size_t size, size_t count, void* source);
int OggMemory_Seek(void* source, int64_t offset, int whence);
int OggMemory_Close(void* source);
long OggMemory_Tell(void* source);

// One open stream. Only mono and stereo streams open: every buffer the player fills is 16-bit mono
// or stereo.
struct OggStream {
    OggStream();
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    // Opens the sound's stream: its file when it is streamed (the resolved stream path), else its
    // Ogg bytes in memory. Failures are reported ("Could not open Ogg file %s\n", "ov_open error
    // %d\n", "Error %d opening ogg stream for %s\n") and give false.
    bool Open(const AudioSound* sound, OggReport* report);
    // Opens bytes in memory directly (the fuzz target and DecompressOgg).
    bool OpenMemory(const uint8_t* data, int64_t size, const char* name, OggReport* report);
    void Close();
    bool IsOpen() const { return open; }

    // ov_read: bytes of 16-bit interleaved samples, 0 at the end, negative on a decoder error.
    long Read(uint8_t* destination, int length);
    int RawSeek(int64_t position);
    int PcmSeek(int64_t frame);
    int TimeSeek(int64_t milliseconds);
    int64_t PcmTell();
    // ov_pcm_total of the whole stream; negative when it is not known.
    int64_t PcmTotal();

    OggVorbis_File* vf;
    OggMemorySource memory;
    FILE* file = nullptr;
    bool open = false;
    int32_t channels = 0;
    int32_t rate = 0;
};

// Opens the sound's stream once and records its length, rate, channels and total frames; false
// (the sound unchanged) when it does not open. "can't find file for %s at %s\n" when a streamed
// sound's file is missing.
bool OggStream_ReadInfo(AudioSound* sound, OggReport* report = nullptr);

// The most bytes a whole-sound decode may allocate, and how many times its compressed size the
// decoded size may be: the frame count a stream's last page claims is outside input.
constexpr int64_t OGG_MAX_DECODED_BYTES = 256ll << 20;
constexpr int64_t OGG_MAX_EXPANSION = 4096;
// Whether a claimed decoded size may be allocated for compressed bytes of the size given.
bool Ogg_DecodedSizeAllowed(int64_t decodedBytes, int64_t compressedBytes);

// Decodes the sound's Ogg bytes whole into a new mixer buffer (16-bit mono or stereo at the
// stream's rate); 0 on failure. The caller makes the buffer own its samples (alBufferMarkOwned).
uint32_t DecompressOgg(AudioSound* sound);
