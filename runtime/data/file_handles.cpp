// Emulated file handles over grow buffers.
#include "data/file_handles.h"

#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "core/memory.h"
#include "data/buffer.h"
#include "data/save_area.h"

namespace {

// Keeps an open file as a growing memory buffer: the buffer's position is the file position and
// its used size is the file length, while its capacity may be larger. Opening turns the mode
// letters into flags, loads the bytes and fixes the save path. Reads, writes, seeks and the text
// scanners then share that one position and touch no disk. Closing writes the used bytes of a
// writable handle and frees it, so changes are lost if a handle is never closed, and a closed
// handle must not be used again.
int32_t Position(const LoadSaveFOpen* f) { return f->buffer->m_Position; }
int32_t Size(const LoadSaveFOpen* f) { return f->buffer->m_UsedSize; }

char* CopyName(const char* name) {
    size_t n = strlen(name);
    // The extra byte is the terminating zero. The copy belongs to the handle and is freed by
    // LoadSaveFOpen_fclose.
    char* copy = (char*)MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false);
    memcpy(copy, name, n + 1);
    return copy;
}

// Room for the bytes up to end. The capacity grows by doubling so that a file written a byte at a
// time is not copied whole on every byte; the file's size stays the used size.
bool Reserve(IBuffer* b, int64_t end) {
    // The end is a 64-bit number, so a position plus a length cannot wrap before it is compared
    // with the limit.
    if (end > BUFFER_MAX_SIZE) return false;
    if (end <= b->m_Size) return true;
    // From capacity 0 a one-byte write reserves 256; at 256 a need for 257 gives 512, and a need
    // for 1000 gives exactly 1000.
    int64_t capacity = (int64_t)b->m_Size * 2;
    if (capacity < 256) capacity = 256;
    if (capacity < end) capacity = end;
    if (capacity > BUFFER_MAX_SIZE) capacity = BUFFER_MAX_SIZE;
    // The position is put back after Resize, so the write continues at the same byte whatever
    // resizing does to it.
    int32_t position = b->m_Position;
    b->Resize((int32_t)capacity);
    b->m_Position = position;
    // Success is judged by the capacity actually reached, so a failed growth makes the caller
    // write nothing.
    return b->m_Size >= end;
}

// Plain ASCII tests, so what counts as a blank or digit does not change with the locale.
bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return c;
}

// Copies by length and adds the terminating zero. The caller owns the block and frees it with
// MemoryManager_Free.
char* NewText(const std::string& s) {
    char* text = (char*)MemoryManager_Alloc(s.size() + 1, __FILE__, __LINE__, false);
    memcpy(text, s.data(), s.size());
    text[s.size()] = 0;
    return text;
}

}  // namespace

LoadSaveFOpen* LoadSaveFOpen_fopen(const char* path, const char* mode) {
    if (!path || !*path || !mode) return nullptr;
    // For example "rt" only reads, "rw" loads the file and can save it, "a+" does the same from
    // the end, and "wb+" starts empty because it has neither r nor a. The letter b has no effect.
    bool text = strchr(mode, 't') != nullptr;
    bool append = strchr(mode, 'a') != nullptr;
    bool reads = append || strchr(mode, 'r') != nullptr;
    bool writes = append || strchr(mode, 'w') != nullptr || strchr(mode, '+') != nullptr;

    char savePath[LOADSAVE_NAME_MAX] = {0};
    if (writes) {
        // A handle that would write where the save area does not reach is refused at once,
        // rather than accepting writes that closing would drop.
        LoadSave_SaveFileName(savePath, sizeof savePath, path);
        if (!savePath[0]) return nullptr;
    }
    int32_t size = 0;
    uint8_t* data = reads ? LoadSave_ReadFile(path, &size) : nullptr;
    // A missing file is a failure only for a handle that cannot write; "rw" and "a" go on with an
    // empty buffer.
    if (!data && !writes) return nullptr;

    LoadSaveFOpen* f = new LoadSaveFOpen{};
    f->text = text;
    if (data) {
        f->buffer = new Buffer_Standard(data, size, BUFFER_GROW, 1, true);
        // The file's bytes count as written: a handle that reads and writes saves the whole file
        // with its changes, never only the part before the furthest write.
        f->buffer->m_UsedSize = size;
        // The mark is stepped over but stays in the buffer, so sizes and offsets still count its
        // three bytes. A text holding only the mark is at its end at once.
        if (text && size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) f->buffer->m_Position = 3;
        if (append) f->buffer->m_Position = size;
    } else {
        f->buffer = new Buffer_Standard(0, BUFFER_GROW, 1);
    }
    if (writes) {
        File_CreateParentDirectory(savePath);
        // The save path is stored, not the path that was read. A bundled file opened for reading
        // and writing is thus loaded from the bundle and saved in the save area.
        f->name = CopyName(savePath);
        f->writable = true;
    }
    return f;
}

LoadSaveFOpen* LoadSaveFOpen_FromMemory(const void* bytes, int32_t size) {
    if (size < 0) size = 0;
    LoadSaveFOpen* f = new LoadSaveFOpen{};
    f->buffer = new Buffer_Standard(size, BUFFER_GROW, 1);
    if (size > 0 && bytes) memcpy(f->buffer->m_pData, bytes, (size_t)size);
    // Null bytes give an empty file whatever size says. The name stays null and writable false, so
    // closing this handle writes nothing to disk.
    f->buffer->m_UsedSize = bytes ? size : 0;
    return f;
}

bool LoadSaveFOpen_fclose(LoadSaveFOpen* f) {
    if (!f) return false;
    bool ok = true;
    // The used size is written, not the capacity, so the spare room from growing never reaches the
    // file. The handle is freed even when the save fails, so the caller cannot try again with it.
    if (f->writable && f->name) ok = LoadSave_WriteDiskFile(f->name, f->buffer->m_pData, Size(f));
    MemoryManager_Free(f->name);
    delete f->buffer;
    delete f;
    return ok;
}

int LoadSaveFOpen_fgetc(LoadSaveFOpen* f) {
    IBuffer* b = f->buffer;
    if (b->m_Position >= 0 && b->m_Position < b->m_UsedSize) return b->m_pData[b->m_Position++];
    // The advance stops at the largest 32-bit value, so the position cannot overflow. Since 0xFF
    // may also be a real byte, only LoadSaveFOpen_feof tells the end apart.
    if (b->m_Position < INT32_MAX) ++b->m_Position;
    return 0xFF;
}

int32_t LoadSaveFOpen_fread(void* destination, int32_t size, int32_t count, LoadSaveFOpen* f) {
    if (!f || !destination || size <= 0 || count <= 0) return 0;
    IBuffer* b = f->buffer;
    int64_t left = (int64_t)b->m_UsedSize - b->m_Position;
    if (left <= 0) return 0;
    int64_t elements = (int64_t)count;
    // Only whole elements are moved: three elements of 4 bytes with 10 bytes left give 2, and the
    // last 2 bytes stay unread.
    if (elements * size > left) elements = left / size;
    memcpy(destination, b->m_pData + b->m_Position, (size_t)(elements * size));
    b->m_Position += (int32_t)(elements * size);
    return (int32_t)elements;
}

int32_t FileHandle_Write(const void* source, int32_t size, int32_t count, LoadSaveFOpen* f) {
    if (!f || !f->writable || !source || size <= 0 || count <= 0) return 0;
    IBuffer* b = f->buffer;
    int64_t n = (int64_t)size * count;
    int64_t end = (int64_t)b->m_Position + n;
    // All or nothing: when the room cannot be made, neither the contents nor the position changes.
    if (!Reserve(b, end)) return 0;
    memcpy(b->m_pData + b->m_Position, source, (size_t)n);
    b->m_Position = (int32_t)end;
    // Overwriting inside the file keeps its length: 3 bytes at position 4 of a 10-byte file end at
    // 7 and the size stays 10. One byte written at position 20 makes it 21.
    if (end > b->m_UsedSize) b->m_UsedSize = (int32_t)end;
    return count;
}

std::string FileText_WithCrLf(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        // The test for the first character keeps p[-1] inside the text. "a\nb\r\n" becomes
        // "a\r\nb\r\n", with the existing pair unchanged.
        if (*p == '\n' && (p == text || p[-1] != '\r')) out += '\r';
        out += *p;
    }
    return out;
}

int32_t LoadSaveFOpen_fputs(LoadSaveFOpen* f, const char* text) {
    if (!f || !text) return 0;
    std::string out = FileText_WithCrLf(text);
    if (out.empty()) return 0;
    // The count is that of the converted text, so "a\n" gives 3.
    return FileHandle_Write(out.data(), 1, (int32_t)out.size(), f) ? (int32_t)out.size() : 0;
}

bool LoadSaveFOpen_fscanReal(LoadSaveFOpen* f, double* out) {
    *out = 0;
    IBuffer* b = f->buffer;
    const uint8_t* d = b->m_pData;
    int32_t n = b->m_UsedSize;
    int32_t p = b->m_Position < 0 ? 0 : b->m_Position;
    while (p < n && IsSpace(d[p])) ++p;
    // The blanks stay skipped even when no number follows. Line ends count as blanks, so the
    // number may stand on a later line.
    b->m_Position = p;
    // Sign, digits, a fraction and an exponent that has digits: the decimal form only.
    int32_t q = p;
    if (q < n && (d[q] == '+' || d[q] == '-')) ++q;
    int32_t digits = 0;
    while (q < n && IsDigit(d[q])) ++q, ++digits;
    if (q < n && d[q] == '.') {
        ++q;
        while (q < n && IsDigit(d[q])) ++q, ++digits;
    }
    // A lone sign or point has no digits and is refused, while ".5" and "5." are accepted.
    if (digits == 0) return false;
    // The exponent is taken only if it has digits: "1.5e3x" gives 1500 and stops at x, while "2e"
    // gives 2 and stops at e.
    if (q < n && (d[q] == 'e' || d[q] == 'E')) {
        int32_t e = q + 1;
        if (e < n && (d[e] == '+' || d[e] == '-')) ++e;
        if (e < n && IsDigit(d[e])) {
            while (e < n && IsDigit(d[e])) ++e;
            q = e;
        }
    }
    // The buffer has no terminating zero, so the checked bytes are copied out. The conversion sees
    // only them, so "0x10" gives 0 and leaves the x unread.
    std::string number((const char*)d + p, (size_t)(q - p));
    *out = strtod_l(number.c_str(), nullptr, CLocale());
    b->m_Position = q;
    return true;
}

int32_t LoadSaveFOpen_fseek(LoadSaveFOpen* f, int32_t offset, int origin) {
    IBuffer* b = f->buffer;
    // An origin other than 1 or 2 counts from the start. The sum is 64-bit and clamped: offset -9
    // from position 5 gives 0.
    int64_t base = origin == 1 ? b->m_Position : origin == 2 ? b->m_UsedSize : 0;
    int64_t p = base + offset;
    if (p < 0) p = 0;
    if (p > BUFFER_MAX_SIZE) p = BUFFER_MAX_SIZE;
    b->m_Position = (int32_t)p;
    return b->m_Position;
}

int32_t LoadSaveFOpen_ftell(const LoadSaveFOpen* f) { return Position(f); }
int32_t LoadSaveFOpen_Size(const LoadSaveFOpen* f) { return Size(f); }
// True as soon as the position reaches the size, without a failed read first as C's feof needs. An
// empty file is at its end from the start.
bool LoadSaveFOpen_feof(const LoadSaveFOpen* f) { return Position(f) >= Size(f); }

bool LoadSaveFOpen_eoln(const LoadSaveFOpen* f) {
    // The end is tested first so that the byte looked at below lies within the file.
    if (LoadSaveFOpen_feof(f)) return true;
    uint8_t c = f->buffer->m_pData[Position(f)];
    return c == '\r' || c == '\n';
}

char* FileHandle_ReadString(LoadSaveFOpen* f) {
    std::string s;
    IBuffer* b = f->buffer;
    if (b->m_Position < 0) b->m_Position = 0;
    while (b->m_Position < b->m_UsedSize) {
        uint8_t c = b->m_pData[b->m_Position];
        // The line end is left unread, so at a line end the text is empty and the position does
        // not move.
        if (c == '\r' || c == '\n') break;
        ++b->m_Position;
        if (c != 0xFF) s += (char)c;
    }
    return NewText(s);
}

char* FileHandle_ReadLine(LoadSaveFOpen* f) {
    std::string s;
    IBuffer* b = f->buffer;
    if (b->m_Position < 0) b->m_Position = 0;
    while (b->m_Position < b->m_UsedSize) {
        uint8_t c = b->m_pData[b->m_Position++];
        s += (char)c;
        // Only LF ends the line, so a lone CR is an ordinary character: "a\rb\n" comes back whole.
        // At the end of the file the text is empty.
        if (c == '\n') break;
    }
    return NewText(s);
}
