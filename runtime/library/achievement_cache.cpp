// The achievement cache file: a plain sequence of records {kind: 4 bytes little-endian, name: its
// bytes and a zero, value: 4 bytes little-endian}. One checked reader, so a damaged or cut file
// gives the complete records before the damage and nothing else.
#include <cstring>

#include "library/platform_builtins.h"

namespace {

constexpr size_t kMaxRecords = 2049;   // the queue takes no more

uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }

}  // namespace

std::vector<AchievementEntry> AchievementCache_Parse(const uint8_t* bytes, size_t size) {
    std::vector<AchievementEntry> out;
    size_t at = 0;
    while (bytes && at < size) {
        if (size - at < 4) break;
        int32_t kind = (int32_t)ReadU32(bytes + at);
        size_t nameAt = at + 4;
        const void* zero = memchr(bytes + nameAt, 0, size - nameAt);
        if (!zero) break;   // a name that runs off the end: the record is cut short
        size_t nameEnd = (size_t)((const uint8_t*)zero - bytes);
        if (size - (nameEnd + 1) < 4) break;
        AchievementEntry e;
        e.kind = kind;
        e.name.assign((const char*)bytes + nameAt, nameEnd - nameAt);
        e.value = ReadU32(bytes + nameEnd + 1);
        out.push_back(std::move(e));
        at = nameEnd + 5;
        if (out.size() >= kMaxRecords) break;
    }
    return out;
}

std::vector<uint8_t> AchievementCache_Serialise(const std::vector<AchievementEntry>& entries) {
    std::vector<uint8_t> out;
    for (const AchievementEntry& e : entries) {
        for (int i = 0; i < 4; ++i) out.push_back((uint8_t)((uint32_t)e.kind >> (8 * i)));
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(0);
        for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(e.value >> (8 * i)));
    }
    return out;
}

