// MP3 decoding for the legacy engine's background music: libmpg123 over a file or a memory image,
// giving 16-bit samples at the stream's own rate and channel count, a block at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct mpg123_handle_struct;

class Mp3Stream {
public:
    Mp3Stream() = default;
    ~Mp3Stream();
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    // Opens the stream and reads as far as its first frame (no samples are decoded yet); false,
    // with the reason in Error(), when the file cannot be read or holds no MPEG audio.
    bool OpenFile(const char* path);
    // The same over bytes the caller keeps alive while the stream is open.
    bool OpenMemory(const uint8_t* data, size_t size);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }

    // Decodes up to `bytes` bytes of samples, all in the format that `rate` and `channels` give
    // after the call. Fewer come back only where the stream ends or its format changes (the next
    // call goes on in the new format). 0 at the end of the stream, -1 after a decoder error.
    int32_t Read(uint8_t* out, int32_t bytes);
    // Back to the first frame; false (with the reason) when the stream cannot seek.
    bool Rewind();
    const char* Error() const { return error_.c_str(); }

    int32_t rate = 0;
    int32_t channels = 0;

    // Where the decoder reads from: a file descriptor, or a memory image.
    struct Source {
        int fd = -1;
        const uint8_t* data = nullptr;
        int64_t size = 0, position = 0;
    };

private:
    bool Open();
    bool ReadFormat(int32_t* outRate, int32_t* outChannels);

    mpg123_handle_struct* handle_ = nullptr;
    Source source_;
    std::string error_;
    // A format change met after samples of the old format were returned, for the next call.
    bool changePending_ = false;
    // A decoder fault met after samples were decoded, for the next call.
    bool errorPending_ = false;
    int32_t pendingRate_ = 0, pendingChannels_ = 0;
};
