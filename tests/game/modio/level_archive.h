// Level archives made byte by byte, the way the game's ZIP writer lays them out (local headers
// of version 20, a central directory, an end record), with the faults a test plants: another
// version, a recorded size that lies, a symbolic link, a cut.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace modio_screens_test {

struct ArchiveEntry {
    std::string name;
    std::string data;
    bool deflate = false;
    int version = 20;
    long recordedSize = -1;   // the size the headers give; the data's own when negative
    bool link = false;        // marked in the central directory as a symbolic link
};

inline void Put16(std::string& out, unsigned v) {
    out.push_back((char)(v & 0xFF));
    out.push_back((char)((v >> 8) & 0xFF));
}
inline void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline std::string Deflated(const std::string& data) {
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, data.size()) + 16, '\0');
    zs.next_in = (Bytef*)data.data();
    zs.avail_in = (uInt)data.size();
    zs.next_out = (Bytef*)out.data();
    zs.avail_out = (uInt)out.size();
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline std::string Archive(const std::vector<ArchiveEntry>& entries) {
    std::string out, central;
    for (const ArchiveEntry& e : entries) {
        std::string body = e.deflate ? Deflated(e.data) : e.data;
        uint32_t crc = (uint32_t)crc32(0, (const Bytef*)e.data.data(), (uInt)e.data.size());
        uint32_t size = e.recordedSize >= 0 ? (uint32_t)e.recordedSize : (uint32_t)e.data.size();
        uint32_t at = (uint32_t)out.size();
        Put32(out, 0x04034B50);
        Put16(out, e.version);
        Put16(out, 0);
        Put16(out, e.deflate ? 8 : 0);
        Put32(out, 0);
        Put32(out, crc);
        Put32(out, (uint32_t)body.size());
        Put32(out, size);
        Put16(out, (unsigned)e.name.size());
        Put16(out, 0);
        out += e.name + body;
        Put32(central, 0x02014B50);
        Put16(central, e.link ? 0x0314 : 20);
        Put16(central, e.version);
        Put16(central, 0);
        Put16(central, e.deflate ? 8 : 0);
        Put32(central, 0);
        Put32(central, crc);
        Put32(central, (uint32_t)body.size());
        Put32(central, size);
        Put16(central, (unsigned)e.name.size());
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, e.link ? 0xA1FF0000u : 0);
        Put32(central, at);
        central += e.name;
    }
    uint32_t start = (uint32_t)out.size();
    out += central;
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, (unsigned)entries.size());
    Put16(out, (unsigned)entries.size());
    Put32(out, (uint32_t)central.size());
    Put32(out, start);
    Put16(out, 0);
    return out;
}

}  // namespace modio_screens_test
