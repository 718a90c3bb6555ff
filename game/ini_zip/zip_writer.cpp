// The ZIP writer: an archive built in a growable buffer, one fixed form of the format (version 2.0
// headers, UTF-8 names, raw deflate or stored data, MS-DOS time stamps, nothing else). A user level
// is packed this way before its upload, and the archive goes out unchanged, so every byte of the
// layout is fixed.
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/save_area.h"
#include "game_code.h"

using namespace tsl;

namespace {

// The writer's slots.
enum WriterSlot : int { kOutput = 0, kEntries = 1, kOpen = 2, kSetting = 3 };
// An entry record's slots.
enum EntrySlot : int { kName = 0, kDeflated = 1, kCompressedSize = 2, kSize = 3, kCrc = 4, kDateTime = 5 };

constexpr double kLocalSignature = 0x04034B50;
constexpr double kCentralSignature = 0x02014B50;
constexpr double kEndSignature = 0x06054B50;
constexpr int kVersion = 20;
constexpr int kUtf8Names = 2048;

Value DosTime(const Value& dt) {
    return b::date_get_hour(dt) * 2048 + b::date_get_minute(dt) * 32 + div(b::date_get_second(dt), 2);
}
Value DosDate(const Value& dt) { return (b::date_get_year(dt) - 1980) * 512 + b::date_get_month(dt) * 32 + b::date_get_day(dt); }

void WriteU16(const Value& out, const Value& v) { b::buffer_write(out, k::buffer_u16, v); }
void WriteS32(const Value& out, const Value& v) { b::buffer_write(out, k::buffer_s32, v); }

}  // namespace

TSL_SCRIPT(zip_create) {
    Value writer = b::array_create(4);
    writer[kOpen] = 1;
    writer[kEntries] = b::ds_list_create();
    writer[kOutput] = b::buffer_create(128, k::buffer_grow, 1);
    writer[kSetting] = args.Count() > 0 ? args[0] : Value(-1);
    return writer;
}

TSL_SCRIPT(zip_add_buffer_ext) {
    Value writer = args[0];
    Value name = args[1];
    Value source = args[2];
    Value offset = args[3];
    Value size = args[4];
    if (!static_cast<bool>(writer[kOpen])) {
        // Appended behind the end record the entry would break the archive: it is dropped.
        b::show_error("Zip writer is already finalized.", false);
        return 0;
    }
    Value crc = s::zip_impl_crc32(source, offset, size);
    // Deflate the very bytes the checksum and the stored form take: buffer_compress alone would
    // cut the range to the part of the buffer written so far. An empty range gives no zlib stream
    // (-1), and is stored instead of ending the game on an illegal buffer.
    Value compressed = -1;
    if (writer[kSetting] != 0 && size > 0) {
        Value range = b::buffer_create(size, k::buffer_fixed, 1);
        b::buffer_copy(source, offset, size, range, 0);
        compressed = b::buffer_compress(range, 0, size);
        b::buffer_delete(range);
    }
    bool deflated = compressed != -1;
    Value compressedSize = deflated ? b::buffer_get_size(compressed) - 6 : size;

    Value out = writer[kOutput];
    WriteS32(out, kLocalSignature);
    WriteU16(out, kVersion);
    WriteU16(out, kUtf8Names);
    WriteU16(out, deflated ? 8 : 0);
    Value dt = b::date_current_datetime();
    WriteU16(out, DosTime(dt));
    WriteU16(out, DosDate(dt));
    b::buffer_write(out, k::buffer_u32, crc);
    WriteS32(out, compressedSize);
    WriteS32(out, size);
    WriteU16(out, b::string_byte_length(name));
    WriteU16(out, 0);
    b::buffer_write(out, k::buffer_text, name);
    Value entry = Value::Array(name, deflated ? 1 : 0, compressedSize, size, crc, dt);
    if (deflated) {
        // The zlib stream without its 2-byte header and its 4-byte Adler-32 is the raw deflate data.
        s::zip_impl_write(out, compressed, 2, compressedSize);
        b::buffer_delete(compressed);
    } else {
        s::zip_impl_write(out, source, offset, size);
    }
    b::ds_list_add(writer[kEntries], entry);
    return 0;
}

TSL_SCRIPT(zip_add_buffer) {
    Value buffer = args[2];
    s::zip_add_buffer_ext(args[0], args[1], buffer, 0, b::buffer_get_size(buffer));
    return 0;
}

// 1 when the file went in as the entry; 0 when it could not be read.
TSL_SCRIPT(zip_add_file) {
    Value buffer = b::buffer_load(args[2]);
    // A file that cannot be read adds nothing: buffer_load has said so on the console, and going
    // on with -1 would end the game on an illegal buffer.
    if (buffer == -1) return 0;
    s::zip_add_buffer(args[0], args[1], buffer);
    b::buffer_delete(buffer);
    return 1;
}

TSL_SCRIPT(zip_finalize) {
    Value writer = args[0];
    Shared(writer)[kOpen] = 0;
    Value out = writer[kOutput];
    Value entries = writer[kEntries];
    Value localOffset = 0;
    Value directorySize = 0;
    for (Value i = 0; i < b::ds_list_size(entries); ++i) {
        Value entry = b::ds_list_find_value(entries, i);
        Value name = entry[kName];
        Value nameLength = b::string_byte_length(name);
        Value dt = entry[kDateTime];
        Value compressedSize = entry[kCompressedSize];
        WriteS32(out, kCentralSignature);
        WriteU16(out, kVersion);   // made by
        WriteU16(out, kVersion);   // needed to extract
        WriteU16(out, kUtf8Names);
        WriteU16(out, static_cast<bool>(entry[kDeflated]) ? 8 : 0);
        WriteU16(out, DosTime(dt));
        WriteU16(out, DosDate(dt));
        b::buffer_write(out, k::buffer_u32, entry[kCrc]);
        WriteS32(out, compressedSize);
        WriteS32(out, entry[kSize]);
        WriteU16(out, nameLength);
        WriteU16(out, 0);   // extra field
        WriteU16(out, 0);   // comment
        WriteU16(out, 0);   // disk
        WriteU16(out, 0);   // internal attributes
        WriteS32(out, 0);   // external attributes
        WriteS32(out, localOffset);
        b::buffer_write(out, k::buffer_text, name);
        directorySize += nameLength + 46;
        localOffset += nameLength + 30 + compressedSize;
    }
    Value count = b::ds_list_size(entries);
    WriteS32(out, kEndSignature);
    WriteU16(out, 0);
    WriteU16(out, 0);
    WriteU16(out, count);
    WriteU16(out, count);
    WriteS32(out, directorySize);
    WriteS32(out, localOffset);
    WriteU16(out, 0);
    return 0;
}

// 1 when the archive reached its file; 0 when the save area refused the write, which is said on
// the console with the file and the system's reason (the old file, if any, stays as it was).
// buffer_save_ext writes as this does but cannot answer, and an archive that never reached the
// disk must not be taken for one that did.
TSL_SCRIPT(zip_save) {
    Value writer = args[0];
    Value path = args[1];
    if (static_cast<bool>(writer[kOpen])) s::zip_finalize(writer);
    Value out = writer[kOutput];
    Value size = b::buffer_tell(out);
    IBuffer* bytes = is_real(out) ? Buffer_Get((int32_t)out.Real()) : nullptr;
    if (!bytes) return 0;
    Value file = is_string(path) ? path : b::string(path);
    if (bytes->Save(file.Text() ? file.Text() : "", 0, (int32_t)size.Real())) return 1;
    LoadSave_ReportFailedWrite();
    return 0;
}

TSL_SCRIPT(zip_get_buffer) {
    Value writer = args[0];
    if (static_cast<bool>(writer[kOpen])) s::zip_finalize(writer);
    return writer[kOutput];
}

TSL_SCRIPT(zip_destroy) {
    Value writer = args[0];
    b::buffer_delete(writer[kOutput]);
    Shared(writer)[kOutput] = -1;
    b::ds_list_destroy(writer[kEntries]);
    Shared(writer)[kEntries] = -1;
    Shared(writer)[kOpen] = 0;
    return 0;
}

TSL_SCRIPT(zip_impl_crc32) {
    Value buffer = args[0];
    Value offset = args[1];
    Value size = args[2];
    uint32_t crc = 0xFFFFFFFFu;
    // The standard reflected CRC-32 of zlib and the ZIP format, without a table.
    for (Value i = offset; i < offset + size; ++i) {
        uint32_t x = (crc ^ (uint32_t)b::buffer_peek(buffer, i, k::buffer_u8).Int64()) & 255u;
        for (int bit = 0; bit < 8; ++bit) x = (x & 1u) ? (x >> 1) ^ 0xEDB88320u : x >> 1;
        crc = x ^ (crc >> 8);
    }
    return Value::Adopt(RValue_Int64((int64_t)(crc ^ 0xFFFFFFFFu)));
}

TSL_SCRIPT(zip_impl_write) {
    Value dest = args[0];
    Value source = args[1];
    Value sourceOffset = args[2];
    Value size = args[3];
    Value position = b::buffer_tell(dest);
    Value end = position + size;
    Value capacity = b::buffer_get_size(dest);
    if (end > capacity) {
        // Doubling keeps a large archive from being copied once per entry; an empty buffer would
        // never double up to the end.
        if (capacity < 1) capacity = 1;
        while (capacity < end) capacity *= 2;
        b::buffer_resize(dest, capacity);
    }
    b::buffer_copy(source, sourceOffset, size, dest, position);
    b::buffer_seek(dest, k::buffer_seek_start, end);
    return 0;
}
