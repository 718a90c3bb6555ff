// The ZIP reader: walks the local file headers from the archive's first byte, lists the entries
// by name and writes one or all of them out as files, stored entries as they are and deflated ones
// inflated. Nothing in the game calls it, but an archive is outside input all the same: every
// header is checked against the archive's size, entries whose names would leave the folder they
// are extracted to, or that are links, are refused, and inflating is bounded.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game_code.h"
#include "ini_zip/real_text.h"

using namespace tsl;

namespace {

// The reader's slots: the archive buffer, the list and the map of entry records, and the number
// of entries refused while walking (which make extracting everything report a failure).
enum ReaderSlot : int { kArchive = 0, kList = 1, kMap = 2, kRefused = 3 };
// An entry record's slots.
enum EntrySlot : int {
    kFlags = 0,
    kMethod = 1,
    kTimeDate = 2,
    kName = 3,
    kCompressed = 4,
    kCompressedSize = 5,
    kSize = 6,
    kCrc = 7,
    kDataOffset = 8,
};

constexpr int kLocalHeaderSize = 30;
constexpr int kCentralHeaderSize = 46;
constexpr double kLocalSignature = 67324752;     // 0x04034B50
constexpr double kCentralSignature = 33639248;   // 0x02014B50
// What one entry may inflate to: the limit buffer_decompress keeps as well.
constexpr double kEntryMax = 256.0 * 1024 * 1024;

// A name that would lead out of the folder it is extracted into: absolute (a leading separator or
// a drive) or with a ".." part. Both "/" and "\" separate folders in game paths.
bool EscapesFolder(const std::string& name) {
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
    if (name.size() >= 2 && name[1] == ':') return true;
    size_t start = 0;
    for (;;) {
        size_t end = name.find_first_of("/\\", start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

Value Peek(const Value& buffer, double at, double type) { return b::buffer_peek(buffer, at, type); }

// Names the central directory marks as symbolic links (a Unix host's file mode): the local headers
// the walk reads do not say so.
std::vector<std::string> LinkNames(const Value& archive, double pos, double size) {
    std::vector<std::string> names;
    while (pos + kCentralHeaderSize <= size && Peek(archive, pos, k::buffer_s32) == kCentralSignature) {
        int madeBy = Peek(archive, pos + 4, k::buffer_u16).Int();
        int64_t attributes = Peek(archive, pos + 38, k::buffer_u32).Int64();
        double nameLength = Peek(archive, pos + 28, k::buffer_u16).Real();
        double skip = nameLength + Peek(archive, pos + 30, k::buffer_u16).Real() + Peek(archive, pos + 32, k::buffer_u16).Real();
        if (pos + kCentralHeaderSize + nameLength > size) break;
        if ((madeBy >> 8) == 3 && ((attributes >> 16) & 0xF000) == 0xA000) {
            std::string name;
            for (double i = 0; i < nameLength; ++i)
                name.push_back((char)Peek(archive, pos + kCentralHeaderSize + i, k::buffer_u8).Int());
            names.push_back(name.substr(0, strlen(name.c_str())));
        }
        pos += kCentralHeaderSize + skip;
    }
    return names;
}

// Raw deflate data (RFC 1951) of the archive inflated into a new buffer, or -1 when it does not
// inflate or inflates to more than the entry's recorded size.
Value InflateRaw(const Value& archive, double offset, double size, double limit) {
    std::vector<uint8_t> in((size_t)size);
    for (size_t i = 0; i < in.size(); ++i) in[i] = (uint8_t)Peek(archive, offset + (double)i, k::buffer_u8).Int();
    // One byte more than the limit tells a stream that goes on past it; the room grows as the data
    // does, so a header that claims a large size costs nothing until the data bears it out.
    const size_t most = (size_t)limit + 1;
    std::vector<uint8_t> out(std::min(most, std::max<size_t>(4096, in.size() * 4)));
    z_stream zs;
    memset(&zs, 0, sizeof zs);
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return -1;
    zs.next_in = in.data();
    zs.avail_in = (uInt)in.size();
    int rc = Z_OK;
    for (;;) {
        zs.next_out = out.data() + zs.total_out;
        zs.avail_out = (uInt)(out.size() - zs.total_out);
        rc = inflate(&zs, Z_FINISH);
        if ((rc != Z_BUF_ERROR && rc != Z_OK) || zs.avail_out > 0 || out.size() >= most) break;
        out.resize(std::min(most, out.size() * 2));
    }
    size_t produced = zs.total_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced > (size_t)limit) return -1;
    Value result = b::buffer_create((double)produced, k::buffer_fixed, 1);
    for (size_t i = 0; i < produced; ++i) b::buffer_poke(result, (double)i, k::buffer_u8, out[i]);
    return result;
}

// Forgets every entry of that name: the list's records and the map's.
void Forget(const Value& reader, const std::string& name) {
    Value list = reader[kList];
    for (Value i = b::ds_list_size(list) - 1; i >= 0; --i) {
        Value entry = b::ds_list_find_value(list, i);
        Value entryName = entry[kName];
        if (entryName.Text() && name == entryName.Text()) b::ds_list_delete(list, i);
    }
    b::ds_map_delete(reader[kMap], name.c_str());
}

void Refuse(const Value& reader) { Shared(reader)[kRefused] = reader[kRefused] + 1; }

}  // namespace

TSL_SCRIPT(zip_reader_init) {
    global[g::g_zip_reader_string_buf] = -1;
    return 0;
}

TSL_SCRIPT(zip_reader_file_create) { return b::array_create(9, 0); }

TSL_SCRIPT(zip_reader_create) {
    Value path = args[0];
    Value reader = b::array_create(4, 0);
    reader[kMap] = b::ds_map_create();
    reader[kList] = b::ds_list_create();
    Value archive = b::buffer_load(path);
    reader[kArchive] = archive;
    if (global[g::g_zip_reader_string_buf] == -1)
        global[g::g_zip_reader_string_buf] = b::buffer_create(1024, k::buffer_grow, 1);
    // A file that cannot be loaded reads as an archive with no entries.
    if (archive == -1) return reader;
    Value names = global[g::g_zip_reader_string_buf];
    double size = b::buffer_get_size(archive).Real();
    double pos = 0;
    // Each header must lie whole inside the archive; the walk ends quietly at the first one that
    // does not, or at anything that is not a local header (the central directory).
    while (pos + kLocalHeaderSize <= size && Peek(archive, pos, k::buffer_s32) == kLocalSignature) {
        Value entry = s::zip_reader_file_create();
        if (Peek(archive, pos + 4, k::buffer_u16) != 20) b::show_error("Version 14 only", false);
        Value method = Peek(archive, pos + 8, k::buffer_u16);
        entry[kFlags] = Peek(archive, pos + 6, k::buffer_u16);
        entry[kMethod] = method;
        entry[kCompressed] = (method.Int() >> 3) & 1;
        entry[kTimeDate] = Peek(archive, pos + 10, k::buffer_s32);
        entry[kCrc] = Peek(archive, pos + 14, k::buffer_u32);
        Value compressedSize = Peek(archive, pos + 18, k::buffer_s32);
        Value uncompressedSize = Peek(archive, pos + 22, k::buffer_s32);
        entry[kCompressedSize] = compressedSize;
        entry[kSize] = uncompressedSize;
        double nameLength = Peek(archive, pos + 26, k::buffer_u16).Real();
        double extraLength = Peek(archive, pos + 28, k::buffer_u16).Real();
        double nameOffset = pos + kLocalHeaderSize;
        double dataOffset = nameOffset + nameLength + extraLength;
        double dataLength = (static_cast<bool>(entry[kCompressed]) ? compressedSize : uncompressedSize).Real();
        // An entry whose name or data would run past the end leaves nothing to walk on to.
        if (dataOffset > size || dataLength < 0 || dataOffset + dataLength > size) {
            Refuse(reader);
            break;
        }
        b::buffer_copy(archive, nameOffset, nameLength, names, 0);
        b::buffer_poke(names, nameLength, k::buffer_u8, 0);
        b::buffer_seek(names, k::buffer_seek_start, 0);
        Value name = b::buffer_read(names, k::buffer_string);
        entry[kName] = name;
        entry[kDataOffset] = dataOffset;
        pos = dataOffset + dataLength;
        double inflated = uncompressedSize.Real();
        if (EscapesFolder(name.Text() ? name.Text() : "") || inflated < 0 || inflated > kEntryMax) {
            Refuse(reader);
            continue;
        }
        b::ds_map_set(reader[kMap], name, entry);
        b::ds_list_add(reader[kList], entry);
    }
    for (const std::string& link : LinkNames(archive, pos, size)) {
        Forget(reader, link);
        Refuse(reader);
    }
    return reader;
}

TSL_SCRIPT(zip_reader_extract) {
    Value reader = args[0];
    Value name = args[1];
    Value path = args[2];
    Value entry = b::ds_map_find_value(reader[kMap], name);
    if (is_undefined(entry)) return 0;
    Value archive = reader[kArchive];
    if (!static_cast<bool>(entry[kCompressed])) {
        b::buffer_save_ext(archive, path, entry[kDataOffset], entry[kSize]);
        return 1;
    }
    Value inflated = InflateRaw(archive, Value(entry[kDataOffset]).Real(), Value(entry[kCompressedSize]).Real(),
                                Value(entry[kSize]).Real());
    if (inflated == -1) return 0;
    b::buffer_save(inflated, path);
    b::buffer_delete(inflated);
    return 1;
}

TSL_SCRIPT(zip_reader_extract_all) {
    Value reader = args[0];
    Value folder = args[1];
    Value list = reader[kList];
    Value n = b::ds_list_size(list);
    Value result = reader[kRefused] > 0 ? 0 : 1;
    for (Value i = 0; i < n; ++i) {
        Value entry = b::ds_list_find_value(list, i);
        Value name = entry[kName];
        Value path = folder + "/" + name;
        if (s::zip_reader_extract(reader, name, path) == 0) result = 0;
    }
    return result;
}

TSL_SCRIPT(zip_reader_destroy) {
    Value reader = args[0];
    b::buffer_delete(reader[kArchive]);
    b::ds_list_destroy(reader[kList]);
    b::ds_map_destroy(reader[kMap]);
    return 0;
}

TSL_SCRIPT(zip_reader_std_Std_string) {
    Value value = args[0];
    if (is_undefined(value)) return "null";
    if (is_string(value)) return value;
    if (is_real(value)) return ini::RealText16(value);
    return b::string(value);
}
