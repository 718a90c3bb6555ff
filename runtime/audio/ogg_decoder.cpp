// Ogg Vorbis decoding over Tremor. The bytes are outside input: the memory source never reads
// past them, a stream's claimed size is checked before anything is allocated for it, and only
// mono and stereo streams at a usable rate open.
#include "audio/ogg_decoder.h"

#include <tremor/ivorbisfile.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>

#include "audio/audio_internal.h"
#include "audio/mixer.h"
#include "core/console.h"
#include "core/memory.h"

namespace {

// Rates outside this range would stall or overrun the mixer's fixed-point step.
constexpr long kMinRate = 1;
constexpr long kMaxRate = 384000;

size_t FileRead(void* destination, size_t size, size_t count, void* source) {
    return fread(destination, size, count, (FILE*)source);
}
int FileSeek(void* source, ogg_int64_t offset, int whence) {
    return fseeko((FILE*)source, (off_t)offset, whence);
}
// The stream closes its file itself, whether or not the decoder took it.
int FileClose(void*) { return 0; }
long FileTell(void* source) { return (long)ftello((FILE*)source); }

const ov_callbacks kMemoryCallbacks = {
    OggMemory_Read,
    OggMemory_Seek,
    OggMemory_Close,
    OggMemory_Tell,
};
const ov_callbacks kFileCallbacks = {FileRead, FileSeek, FileClose, FileTell};

// Gives a printable string even for a null sound, since the result goes straight to %s.
const char* SoundName(const AudioSound* s) {
    if (s && s->assetName) return s->assetName;
    return s && s->fileName ? s->fileName : "";
}

}  // namespace

// The finished text reaches the console as an argument to "%s", so a percent sign inside a sound's
// name is not taken for a conversion.
void Ogg_Report(OggReport* report, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (report) report->Add(text);
    else Console_Main("%s", text);
}

// The result counts bytes, which equals fread's item count when size is 1. A position at or past
// the end gives 0, which the decoder takes as the end of the data.
size_t OggMemory_Read(void* destination, size_t size, size_t count, void* source) {
    OggMemorySource* m = (OggMemorySource*)source;
    if (!m || !destination || size == 0 || count == 0) return 0;
    if (m->position < 0 || m->position >= m->size) return 0;
    const uint64_t left = (uint64_t)(m->size - m->position);
    // size × count may not fit; what is left bounds the copy either way.
    uint64_t wanted = count > UINT64_MAX / size ? UINT64_MAX : (uint64_t)size * count;
    // With 100 bytes, position 90 and a request for 4096, 10 bytes are copied and the position
    // becomes 100.
    uint64_t n = wanted < left ? wanted : left;
    memcpy(destination, m->data + m->position, (size_t)n);
    m->position += (int64_t)n;
    return (size_t)n;
}

// The two refusals differ: a target before the start leaves the position alone, one past the end
// moves it to the end. Both give -1.
int OggMemory_Seek(void* source, int64_t offset, int whence) {
    OggMemorySource* m = (OggMemorySource*)source;
    if (!m) return -1;
    int64_t base;
    switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = m->position; break;
        case SEEK_END: base = m->size; break;
        default: return -1;
    }
    // A place before the bytes would be read from outside them: refused like one past the end.
    if ((offset > 0 && base > INT64_MAX - offset) || (offset < 0 && base + offset < 0)) return -1;
    int64_t position = base + offset;
    // Landing exactly on the end is allowed: with 100 bytes, SEEK_SET 100 succeeds and the next
    // read gives 0, while 150 fails with the position set to 100.
    if (position > m->size) {
        m->position = m->size;
        return -1;
    }
    m->position = position;
    return 0;
}

// The bytes belong to the caller, so there is nothing to release.
int OggMemory_Close(void*) { return 0; }

long OggMemory_Tell(void* source) {
    OggMemorySource* m = (OggMemorySource*)source;
    return m ? (long)m->position : -1;
}

OggStream::OggStream() : vf(new OggVorbis_File()) {}

// Close has to run first, because ov_clear works on the state that vf points to.
OggStream::~OggStream() {
    Close();
    delete vf;
}

// Called once open is set, since a refusal goes through Close, which clears the decoder only for
// an open stream. Both rate limits are inclusive: 384000 passes, 384001 does not.
static bool CheckFormat(OggStream* s, const char* name, OggReport* report) {
    vorbis_info* info = ov_info(s->vf, -1);
    if (!info || (info->channels != 1 && info->channels != 2) || info->rate < kMinRate || info->rate > kMaxRate) {
        Ogg_Report(report, "Ogg stream %s has %d channels at %ld Hz: only mono or stereo plays\n", name,
                   info ? info->channels : 0, info ? info->rate : 0L);
        s->Close();
        return false;
    }
    s->channels = info->channels;
    s->rate = (int32_t)info->rate;
    return true;
}

bool OggStream::OpenMemory(const uint8_t* data, int64_t size, const char* name, OggReport* report) {
    Close();
    // The decoder is handed the address of this member, and the member points at the caller's
    // bytes, so both must stay in place until Close. Null data gets size 0, so reads find nothing.
    memory = OggMemorySource{data, data ? size : 0, 0};
    memset(vf, 0, sizeof *vf);
    int error = ov_open_callbacks(&memory, vf, nullptr, 0, kMemoryCallbacks);
    if (error != 0) {
        Ogg_Report(report, "Error %d opening ogg stream for %s\n", error, name ? name : "");
        memset(vf, 0, sizeof *vf);
        return false;
    }
    open = true;
    return CheckFormat(this, name ? name : "", report);
}

bool OggStream::Open(const AudioSound* sound, OggReport* report) {
    Close();
    if (!sound) return false;
    if (!sound->streamed) {
        // Missing bytes are reported with the decoder's own read error code, without calling the
        // decoder.
        if (!sound->oggData || sound->oggSize <= 0) {
            Ogg_Report(report, "Error %d opening ogg stream for %s\n", OV_EREAD, SoundName(sound));
            return false;
        }
        return OpenMemory(sound->oggData, sound->oggSize, SoundName(sound), report);
    }
    const char* path = sound->streamPath ? sound->streamPath : "";
    // A null or empty path skips fopen and falls into the same report as a file that does not
    // open.
    file = *path ? fopen(path, "rb") : nullptr;
    if (!file) {
        Ogg_Report(report, "Could not open Ogg file %s\n", path);
        return false;
    }
    memset(vf, 0, sizeof *vf);
    int error = ov_open_callbacks(file, vf, nullptr, 0, kFileCallbacks);
    if (error != 0) {
        Ogg_Report(report, "ov_open error %d\n", error);
        memset(vf, 0, sizeof *vf);
        // The decoder's close callback does nothing, so the file has to be closed here.
        fclose(file);
        file = nullptr;
        return false;
    }
    open = true;
    return CheckFormat(this, path, report);
}

// The decoder is cleared before its file is closed, as its callbacks use that file. Repeated calls
// do no harm: open and file are reset after the first.
void OggStream::Close() {
    if (open) ov_clear(vf);
    open = false;
    if (file) fclose(file);
    file = nullptr;
    channels = rate = 0;
}

// One call may give fewer bytes than length, so a caller that wants a full block has to loop. A
// closed stream gives 0, the same as the end.
long OggStream::Read(uint8_t* destination, int length) {
    if (!open || length <= 0) return 0;
    int bitstream = 0;
    return ov_read(vf, (char*)destination, length, &bitstream);
}

// The three seeks take different units: a byte offset in the compressed data, a sample frame, and
// milliseconds. On a closed stream each gives OV_EINVAL.
int OggStream::RawSeek(int64_t position) { return open ? ov_raw_seek(vf, position) : OV_EINVAL; }
int OggStream::PcmSeek(int64_t frame) { return open ? ov_pcm_seek(vf, frame) : OV_EINVAL; }
int OggStream::TimeSeek(int64_t milliseconds) { return open ? ov_time_seek(vf, milliseconds) : OV_EINVAL; }
int64_t OggStream::PcmTell() { return open ? ov_pcm_tell(vf) : -1; }
int64_t OggStream::PcmTotal() { return open ? ov_pcm_total(vf, -1) : -1; }

bool OggStream_ReadInfo(AudioSound* sound, OggReport* report) {
    if (!sound) return false;
    if (sound->streamed && (!sound->streamPath || !*sound->streamPath)) {
        Ogg_Report(report, "can't find file for %s at %s\n", SoundName(sound), sound->streamPath ? sound->streamPath : "");
        return false;
    }
    OggStream stream;
    if (!stream.Open(sound, report)) return false;
    // The sound is written only from here on, after the open succeeded. An unknown (negative)
    // total is stored as 0 frames and length 0; otherwise 66150 frames at 44100 Hz give 1.5
    // seconds.
    int64_t total = stream.PcmTotal();
    sound->totalFrames = total > 0 ? total : 0;
    sound->sampleRate = stream.rate;
    sound->channels = stream.channels;
    sound->length = total > 0 ? (float)((double)total / stream.rate) : 0.0f;
    return true;
}

// Dividing the decoded size avoids overflow from multiplying the compressed one. The division
// rounds down, so 1000 compressed bytes allow up to 4100095 decoded bytes: 4100095 / 4096 gives
// 1000, one byte more gives 1001.
bool Ogg_DecodedSizeAllowed(int64_t decodedBytes, int64_t compressedBytes) {
    if (decodedBytes <= 0 || compressedBytes <= 0) return false;
    if (decodedBytes > OGG_MAX_DECODED_BYTES) return false;
    return decodedBytes / OGG_MAX_EXPANSION <= compressedBytes;
}

uint32_t DecompressOgg(AudioSound* sound) {
    if (!sound || !sound->oggData || sound->oggSize <= 0) return 0;
    const char* name = SoundName(sound);
    Console_Main("Decoding ogg %s ...\n", name);
    OggStream stream;
    if (!stream.OpenMemory(sound->oggData, sound->oggSize, name, nullptr)) return 0;
    const int64_t total = stream.PcmTotal();
    // Samples are 16-bit and only one or two channels open, so a frame is 2 or 4 bytes.
    const int64_t frameBytes = stream.channels == 1 ? 2 : 4;
    if (total == 0) {
        Console_Main("Ogg stream %s holds no samples\n", name);
        return 0;
    }
    // The total is what the last page claims: checked against the bytes there really are before
    // a block of that size is asked for.
    if (total < 0 || total > INT64_MAX / frameBytes || !Ogg_DecodedSizeAllowed(total * frameBytes, sound->oggSize)) {
        Console_Main("Ogg stream %s claims %lld frames, more than its %d bytes can hold\n", name, (long long)total,
                     sound->oggSize);
        return 0;
    }
    // The narrowing loses nothing: the check above caps the product at 256 MiB, well within 32
    // bits.
    const int32_t size = (int32_t)(total * frameBytes);
    uint8_t* data = (uint8_t*)MemoryManager_Alloc((size_t)size, __FILE__, __LINE__, false);
    if (!data) {
        Console_Main("ERROR: failed to allocate buffer of %d bytes for sound %s\n", size, name);
        return 0;
    }
    int32_t decoded = 0;
    // The decoder returns the sound in pieces, each appended after the last. An error or an early
    // end leaves the loop with what was decoded so far, and that part still becomes the buffer.
    while (decoded < size) {
        long n = stream.Read(data + decoded, size - decoded);
        if (n < 0) {
            Console_Main("ov_read error: %d\n", (int)n);
            break;
        }
        if (n == 0) break;
        decoded += (int32_t)n;
    }
    if (decoded != size) Console_Main("Ogg unexpected decompressed size: %d (expected: %d)\n", decoded, size);
    // Whole frames only: the mixer refuses a size that is not.
    decoded -= decoded % (int32_t)frameBytes;
    if (decoded <= 0) {
        MemoryManager_Free(data);
        return 0;
    }
    uint32_t buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, stream.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, data, decoded, stream.rate);
    if (Audio_CheckError("DecompressOgg: alBufferData") != 0 || buffer == 0) {
        // The buffer goes before the samples, so no buffer is left pointing at freed memory.
        if (buffer) alDeleteBuffers(1, &buffer);
        MemoryManager_Free(data);
        return 0;
    }
    // The sample block is not freed on success, because the mixer buffer points into it rather
    // than holding a copy.
    return buffer;
}
