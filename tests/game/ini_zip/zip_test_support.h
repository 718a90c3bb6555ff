// What the ZIP tests share: files in the save area, little-endian fields, raw deflate, hand-made
// archives, and the system's unzip as an outside judge.
#pragma once
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/save_area.h"
#include "ini_zip_test_support.h"

inline std::string SavePath(const std::string& name) { return std::string(LoadSave_SaveRoot()) + name; }

inline std::string ReadSaved(const std::string& name) {
    std::ifstream in(SavePath(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline bool SavedExists(const std::string& name) {
    struct stat st;
    return lstat(SavePath(name).c_str(), &st) == 0;
}

inline void Save(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(LoadSave_WriteFile(name.c_str(), bytes.data(), (int64_t)bytes.size()));
}

inline uint32_t U16(const std::string& b, size_t at) { return (uint8_t)b[at] | (uint8_t)b[at + 1] << 8; }
inline uint32_t U32(const std::string& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

inline void Put16(std::string& b, uint32_t v) {
    b.push_back((char)(v & 255));
    b.push_back((char)(v >> 8 & 255));
}
inline void Put32(std::string& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

inline uint32_t Crc(const std::string& data) { return (uint32_t)crc32(0, (const Bytef*)data.data(), (uInt)data.size()); }

// Raw deflate data (no zlib header or check value), as an archive holds it.
inline std::string Deflate(const std::string& data) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, (uLong)data.size()), '\0');
    zs.next_in = (Bytef*)data.data();
    zs.avail_in = (uInt)data.size();
    zs.next_out = (Bytef*)out.data();
    zs.avail_out = (uInt)out.size();
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline std::string Inflate(const std::string& raw) {
    z_stream zs{};
    inflateInit2(&zs, -MAX_WBITS);
    std::string out(1 << 20, '\0');
    zs.next_in = (Bytef*)raw.data();
    zs.avail_in = (uInt)raw.size();
    zs.next_out = (Bytef*)out.data();
    zs.avail_out = (uInt)out.size();
    int rc = inflate(&zs, Z_FINISH);
    out.resize(rc == Z_STREAM_END ? zs.total_out : 0);
    inflateEnd(&zs);
    return out;
}

// One entry of a hand-made archive: its local header's fields as given, whatever they claim.
struct RawEntry {
    std::string name;
    std::string data;            // as stored in the archive (deflated already when method is 8)
    uint32_t method = 0;
    uint32_t version = 20;
    std::string extra;
    int64_t compressedSize = -1;   // -1: the data's length
    int64_t size = -1;             // -1: the data's length
    uint32_t crc = 0;
};

inline std::string LocalEntry(const RawEntry& e) {
    std::string b;
    Put32(b, 0x04034B50);
    Put16(b, e.version);
    Put16(b, 2048);
    Put16(b, e.method);
    Put32(b, 0);
    Put32(b, e.crc);
    Put32(b, (uint32_t)(e.compressedSize < 0 ? e.data.size() : e.compressedSize));
    Put32(b, (uint32_t)(e.size < 0 ? e.data.size() : e.size));
    Put16(b, (uint32_t)e.name.size());
    Put16(b, (uint32_t)e.extra.size());
    return b + e.name + e.extra + e.data;
}

// A central-directory entry; mode is the Unix file mode kept in the high half of the external
// attributes (made by host 3).
inline std::string CentralEntry(const std::string& name, uint32_t mode, uint32_t offset) {
    std::string b;
    Put32(b, 0x02014B50);
    Put16(b, 3 << 8 | 20);
    Put16(b, 20);
    Put16(b, 2048);
    Put16(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put16(b, (uint32_t)name.size());
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, 0);
    Put32(b, mode << 16);
    Put32(b, offset);
    return b + name;
}

// The exit status of the system's unzip with these options on a file of the save area.
inline int Unzip(const std::string& options, const std::string& name) {
    std::string command = "unzip " + options + " '" + SavePath(name) + "' >/dev/null 2>&1";
    return std::system(command.c_str());
}

// One entry as the system's unzip extracts it.
inline std::string UnzipEntry(const std::string& archive, const std::string& entry) {
    std::string command = "unzip -p '" + SavePath(archive) + "' '" + entry + "'";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, p)) > 0) out.append(chunk, n);
        pclose(p);
    }
    return out;
}

// A buffer holding the bytes.
inline tsl::Value BufferOf(const std::string& bytes) {
    tsl::Value buffer = b::buffer_create((double)bytes.size(), tsl::k::buffer_fixed, 1);
    for (size_t i = 0; i < bytes.size(); ++i) b::buffer_poke(buffer, (double)i, tsl::k::buffer_u8, (uint8_t)bytes[i]);
    return buffer;
}
