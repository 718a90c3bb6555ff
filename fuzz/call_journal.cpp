/*
 * Records a sequence of byte strings in a file-backed shared mapping and splits such a sequence up
 * again. The layout is a magic, then records of a little-endian 32-bit length and its bytes, ended
 * by a zero length. Being shared, the mapping leaves written records in the file even if the
 * process dies before Close, which deletes it.
 */
#include "call_journal.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace call_journal {

namespace {

void PutU32(uint8_t* at, uint32_t v) {
    for (int k = 0; k < 4; ++k) at[k] = (uint8_t)(v >> (8 * k));
}

uint32_t GetU32(const uint8_t* at) {
    return (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

}  // namespace

bool IsSequence(const uint8_t* data, size_t size) {
    return size >= sizeof kSequenceMagic && memcmp(data, kSequenceMagic, sizeof kSequenceMagic) == 0;
}

// The pairs point into `data`, which must outlive them. A zero or overlong length ends the list,
// keeping the records before it.
std::vector<std::pair<const uint8_t*, size_t>> Calls(const uint8_t* data, size_t size) {
    std::vector<std::pair<const uint8_t*, size_t>> calls;
    if (!IsSequence(data, size)) return calls;
    size_t at = sizeof kSequenceMagic;
    while (at + 4 <= size) {
        const uint32_t length = GetU32(data + at);
        if (length == 0 || length > size - at - 4) break;
        calls.emplace_back(data + at + 4, length);
        at += 4 + length;
    }
    return calls;
}

bool Journal::Open(const std::string& path, size_t maxCalls, size_t maxCall) {
    Close();
    // The last 4 bytes leave room for the terminator after a full journal.
    const size_t size = sizeof kSequenceMagic + maxCalls * (4 + maxCall) + 4;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    if (ftruncate(fd, (off_t)size) != 0) {
        close(fd);
        unlink(path.c_str());
        return false;
    }
    void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED) {
        unlink(path.c_str());
        return false;
    }
    map_ = (uint8_t*)map;
    size_ = size;
    path_ = path;
    memcpy(map_, kSequenceMagic, sizeof kSequenceMagic);
    Clear();
    return true;
}

void Journal::Clear() {
    if (!map_) return;
    used_ = sizeof kSequenceMagic;
    PutU32(map_ + used_, 0);
}

// The length goes in last: until then the old zero still ends the list. A 3-byte call needs 11
// bytes free, and one that does not fit is dropped silently.
void Journal::Add(const uint8_t* data, size_t size) {
    if (!map_ || size == 0 || used_ + 4 + size + 4 > size_) return;
    memcpy(map_ + used_ + 4, data, size);
    PutU32(map_ + used_ + 4 + size, 0);
    PutU32(map_ + used_, (uint32_t)size);
    used_ += 4 + size;
}

void Journal::Close() {
    if (!map_) return;
    munmap(map_, size_);
    map_ = nullptr;
    unlink(path_.c_str());
}

}  // namespace call_journal
