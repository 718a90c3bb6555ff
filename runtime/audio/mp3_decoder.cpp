#include "audio/mp3_decoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <mpg123.h>

namespace {

mpg123_ssize_t SourceRead(void* handle, void* out, size_t bytes) {
    Mp3Stream::Source* s = (Mp3Stream::Source*)handle;
    if (s->fd >= 0) {
        for (;;) {
            ssize_t n = read(s->fd, out, bytes);
            if (n >= 0 || errno != EINTR) return n;
        }
    }
    int64_t left = s->size - s->position;
    if (left <= 0) return 0;
    size_t n = (uint64_t)left < bytes ? (size_t)left : bytes;
    memcpy(out, s->data + s->position, n);
    s->position += (int64_t)n;
    return (mpg123_ssize_t)n;
}

off_t SourceSeek(void* handle, off_t offset, int whence) {
    Mp3Stream::Source* s = (Mp3Stream::Source*)handle;
    if (s->fd >= 0) return lseek(s->fd, offset, whence);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->position : whence == SEEK_END ? s->size : -1;
    if (base < 0) return -1;
    // Offsets from the input itself: the sum must not overflow, and stays within the image.
    if (offset < 0 ? -(int64_t)offset > base : (int64_t)offset > s->size - base) return -1;
    s->position = base + offset;
    return (off_t)s->position;
}

void InitOnce() {
    // Needed by libmpg123 before 1.27 and harmless after.
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

Mp3Stream::~Mp3Stream() { Close(); }

bool Mp3Stream::OpenFile(const char* path) {
    Close();
    source_ = Source{};
    source_.fd = open(path, O_RDONLY | O_CLOEXEC);
    if (source_.fd < 0) {
        error_ = strerror(errno);
        return false;
    }
    return Open();
}

bool Mp3Stream::OpenMemory(const uint8_t* data, size_t size) {
    Close();
    source_ = Source{};
    source_.data = data;
    source_.size = (int64_t)size;
    return Open();
}

bool Mp3Stream::Open() {
    InitOnce();
    error_.clear();
    changePending_ = errorPending_ = false;
    int err = MPG123_OK;
    handle_ = mpg123_new(nullptr, &err);
    if (!handle_) {
        error_ = mpg123_plain_strerror(err);
        Close();
        return false;
    }
    // No printing of its own; tags are skipped rather than kept, so a tag that claims a huge
    // size costs no memory.
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_SKIP_ID3V2, 0);
    // 16-bit samples at every rate the decoder knows, mono or stereo as the stream is.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(handle_, SourceRead, SourceSeek, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle_, &source_) != MPG123_OK || !ReadFormat(&rate, &channels)) {
        error_ = mpg123_strerror(handle_);
        Close();
        return false;
    }
    return true;
}

bool Mp3Stream::ReadFormat(int32_t* outRate, int32_t* outChannels) {
    long r = 0;
    int c = 0, encoding = 0;
    if (mpg123_getformat(handle_, &r, &c, &encoding) != MPG123_OK) return false;
    if (encoding != MPG123_ENC_SIGNED_16 || r <= 0 || (c != 1 && c != 2)) return false;
    *outRate = (int32_t)r;
    *outChannels = c;
    return true;
}

void Mp3Stream::Close() {
    if (handle_) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
        handle_ = nullptr;
    }
    if (source_.fd >= 0) close(source_.fd);
    source_.fd = -1;
}

int32_t Mp3Stream::Read(uint8_t* out, int32_t bytes) {
    if (!handle_) return -1;
    if (errorPending_) {
        errorPending_ = false;
        return -1;
    }
    if (changePending_) {
        rate = pendingRate_;
        channels = pendingChannels_;
        changePending_ = false;
    }
    int32_t got = 0;
    // A change follows samples: a stream that only ever changes format is broken.
    int changes = 0;
    while (got < bytes) {
        size_t done = 0;
        int r = mpg123_read(handle_, out + got, (size_t)(bytes - got), &done);
        got += (int32_t)done;
        if (r == MPG123_OK) {
            if (done == 0) break;
            continue;
        }
        if (r == MPG123_NEW_FORMAT) {
            int32_t newRate = 0, newChannels = 0;
            if (!ReadFormat(&newRate, &newChannels)) {
                error_ = "the stream changed to a format that cannot be played";
                return -1;
            }
            if (got == 0) {
                if (++changes > 8) {
                    error_ = "the stream changes its format without samples between";
                    return -1;
                }
                rate = newRate;
                channels = newChannels;
                continue;
            }
            pendingRate_ = newRate;
            pendingChannels_ = newChannels;
            changePending_ = true;
            break;
        }
        if (r == MPG123_DONE) break;
        error_ = mpg123_strerror(handle_);
        // The samples decoded before the fault still play; the fault comes with the next call.
        if (got < (channels == 2 ? 4 : 2)) return -1;
        errorPending_ = true;
        break;
    }
    // Whole frames only: a decoder cut short mid-frame leaves no half sample for the mixer.
    const int32_t frame = channels == 2 ? 4 : 2;
    return got - got % frame;
}

bool Mp3Stream::Rewind() {
    if (!handle_) return false;
    if (mpg123_seek(handle_, 0, SEEK_SET) < 0) {
        error_ = mpg123_strerror(handle_);
        return false;
    }
    return true;
}
