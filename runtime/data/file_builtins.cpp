// The file-handle builtins: binary files, text files and the old single file, each a handle in a
// table of 32 (handle 0 is never given; text record 0 is the single file). Registration of every
// file builtin starts here.
#include "data/file_builtins.h"

#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>

#include "core/console.h"
#include "core/memory.h"
#include "core/runtime_error.h"
#include "data/buffer.h"
#include "data/ds_builtins.h"
#include "data/file_handles.h"
#include "data/file_private.h"
#include "data/ini_file.h"
#include "data/save_area.h"
#include "data/support_files.h"
#include "net/http.h"
#include "script/builtins.h"

// Turns script calls into work on emulated file handles: a builtin looks up a record in one of two
// tables and passes that record's handle to the LoadSaveFOpen functions. Opening finds a free
// record, maps the name to a disk path and fills the record, whose index is the number the script
// gets. Closing saves written data and resets the record, which frees the slot. Binary and text
// files have separate tables, so one number can stand for a file in each. The single file needs no
// number: its builtins act on text record 0 and close what it held before opening another.
FileReportHook File_ReportHook = nullptr;

namespace {

// Searches start at 1, so a table gives out handles 1 to 31 and the 32nd simultaneous open is
// refused.
constexpr int FILE_SLOTS = 32;
constexpr const char* TOO_MANY = "Cannot open another file (maximum exceeded).";
// The old single file reads and writes lines of at most this many bytes.
constexpr size_t SINGLE_LINE_MAX = 1024;

// The script's mode argument maps onto these: 0 reads, 1 writes, and any other number means read
// and write.
enum BinaryMode { BIN_READ = 0, BIN_WRITE = 1, BIN_READ_WRITE = 2 };
enum TextState { TEXT_FREE = 0, TEXT_READING = 1, TEXT_WRITING = 2 };

// A binary record is free exactly when its handle is null. The name is the mapped disk path, kept
// so that a rewrite can open the same file again.
struct BinaryRecord {
    std::string name;
    int mode = BIN_READ;
    LoadSaveFOpen* handle = nullptr;
};
// A text record is free when its state is TEXT_FREE, so state and handle must be set and reset
// together. The state also decides which builtins accept the record.
struct TextRecord {
    std::string name;
    int state = TEXT_FREE;
    LoadSaveFOpen* handle = nullptr;
};

BinaryRecord g_binary[FILE_SLOTS];
TextRecord g_text[FILE_SLOTS];   // record 0: the single file

void SetReal(RValue& result, double d) { RValue_SetReal(&result, d); }
void SetBool(RValue& result, bool b) {
    RValue_Clear(&result);
    result = RValue_Bool(b);
}
// Takes a new memory-manager text as the result's string.
void SetText(RValue& result, char* text) {
    // The result is set before the text is freed, because RValue_InitString reads from it. A null
    // text gives an empty string.
    RValue_Clear(&result);
    RValue_InitString(&result, text ? text : "");
    MemoryManager_Free(text);
}

// A real goes straight through Real_ToInt32; other kinds are left to Arg_GetInt32. It also
// converts plain integers such as a seek offset, a mode or a byte value, not just handles.
int32_t Handle(const RValue* args, int n) {
    return args[n].Kind() == VALUE_REAL ? Real_ToInt32(args[n].real) : Arg_GetInt32(args, n);
}

// Gives null for a number outside 1 to 31 or a closed record. The range is tested before the table
// is indexed, so a script may pass any integer.
BinaryRecord* OpenBinary(int32_t h) {
    return h >= 1 && h < FILE_SLOTS && g_binary[h].handle ? &g_binary[h] : nullptr;
}
// Also demands the given state, so a file opened for writing is refused by the reading builtins
// and the other way round. Handle 0 is refused, which keeps the single file out of reach of the
// numbered builtins.
TextRecord* TextIn(int32_t h, int state) {
    return h >= 1 && h < FILE_SLOTS && g_text[h].state == state && g_text[h].handle ? &g_text[h] : nullptr;
}

void CloseBinary(BinaryRecord& r) {
    LoadSaveFOpen_fclose(r.handle);
    // Resetting the record drops the freed handle and makes the slot available again.
    r = BinaryRecord{};
}
// A written file reaches the disk only here; when it cannot (a full disk, a folder in the way of
// its temporary file) the old file stays as it was and the game goes on, so the loss is said once.
void CloseText(TextRecord& r) {
    // The close stands first in the condition so that it happens whatever the state is. The state
    // must be tested before the reset below wipes it.
    if (!LoadSaveFOpen_fclose(r.handle) && r.state == TEXT_WRITING) LoadSave_ReportFailedWrite();
    r = TextRecord{};
}

// The lowest free index wins, so a closed handle's number is soon given to another file and a
// script must not keep using it. Gives -1 when the table is full.
int FreeBinarySlot() {
    for (int i = 1; i < FILE_SLOTS; ++i)
        if (!g_binary[i].handle) return i;
    return -1;
}
int FreeTextSlot() {
    for (int i = 1; i < FILE_SLOTS; ++i)
        if (g_text[i].state == TEXT_FREE) return i;
    return -1;
}

// ---- Binary files ----

FILE_BUILTIN(F_FileBinOpen) {
    FILE_NEED_ARGS(2);
    // The failure value is set first, so each early return below already leaves -1 as the handle.
    SetReal(result, -1);
    int slot = FreeBinarySlot();
    if (slot < 0) return File_Report(TOO_MANY);
    const char* name = File_ArgText(args, 0);
    int32_t m = Handle(args, 1);
    int mode = m == 0 ? BIN_READ : m == 1 ? BIN_WRITE : BIN_READ_WRITE;
    char path[LOADSAVE_NAME_MAX];
    // An existing file is preferred; otherwise the name is mapped into the save area so that a
    // writing mode can create it. If both mappings fail, path is left empty and
    // LoadSaveFOpen_fopen refuses it.
    if (!File_MapExisting(name, path, sizeof path)) File_MapSave(name, path, sizeof path);
    // "rw" loads what is there and stays writable, while "wb" starts empty. With "rb" a missing
    // file gives null, and so the handle stays -1.
    LoadSaveFOpen* f = LoadSaveFOpen_fopen(path, mode == BIN_READ ? "rb" : mode == BIN_WRITE ? "wb" : "rw");
    if (!f) {
        Console_Debug("Error opening binary file %s\n", name ? name : "");
        return;
    }
    // The record is filled only after the open succeeded, so a failed open leaves the slot free.
    g_binary[slot].name = path;
    g_binary[slot].mode = mode;
    g_binary[slot].handle = f;
    SetReal(result, slot);
}

FILE_BUILTIN(F_FileBinRewrite) {
    FILE_NEED_ARGS(1);
    BinaryRecord* r = OpenBinary(Handle(args, 0));
    if (!r) return File_Report("Trying to rewrite unopened file.");
    // The old handle is closed first, which saves any pending writes, and then the same path is
    // opened empty, since "wb+" has no letter that reads. The script's handle number stays valid.
    LoadSaveFOpen_fclose(r->handle);
    r->handle = LoadSaveFOpen_fopen(r->name.c_str(), "wb+");
    // The record becomes write-only even if it was opened for reading, so a later byte read is
    // reported as an error.
    r->mode = BIN_WRITE;
    // Without a handle the record is reset, so the number is refused from here on.
    if (!r->handle) *r = BinaryRecord{};
}

FILE_BUILTIN(F_FileBinClose) {
    FILE_NEED_ARGS(1);
    BinaryRecord* r = OpenBinary(Handle(args, 0));
    if (!r) return File_Report("Trying to close unopened file.");
    CloseBinary(*r);
}

FILE_BUILTIN(F_FileBinPosition) {
    FILE_NEED_ARGS(1);
    BinaryRecord* r = OpenBinary(Handle(args, 0));
    if (!r) return File_Report("File is not opened.");
    SetReal(result, LoadSaveFOpen_ftell(r->handle));
}

FILE_BUILTIN(F_FileBinSize) {
    FILE_NEED_ARGS(1);
    BinaryRecord* r = OpenBinary(Handle(args, 0));
    if (!r) return File_Report("File is not opened.");
    // This is the length in memory, so bytes written but not yet saved are counted.
    SetReal(result, LoadSaveFOpen_Size(r->handle));
}

FILE_BUILTIN(F_FileBinSeek) {
    FILE_NEED_ARGS(2);
    BinaryRecord* r = OpenBinary(Handle(args, 0));
    if (!r) return File_Report("File is not opened.");
    // The offset counts from the start and is clamped by LoadSaveFOpen_fseek. It may lie past the
    // end, where the next byte read fails.
    LoadSaveFOpen_fseek(r->handle, Handle(args, 1), 0);
}

FILE_BUILTIN(F_FileBinReadByte) {
    FILE_NEED_ARGS(1);
    BinaryRecord* r = OpenBinary(Handle(args, 0));
    if (!r) return File_Report("File is not opened.");
    uint8_t byte = 0;
    // A write-only record is refused before the buffer is touched, although the buffer could
    // supply bytes. Reading at the end takes the same path: a report, and 0 as the result.
    if (r->mode == BIN_WRITE || LoadSaveFOpen_fread(&byte, 1, 1, r->handle) != 1) {
        File_Report("Error reading byte.");
        return SetReal(result, 0);
    }
    SetReal(result, byte);
}

FILE_BUILTIN(F_FileBinWriteByte) {
    FILE_NEED_ARGS(2);
    BinaryRecord* r = OpenBinary(Handle(args, 0));
    if (!r) return File_Report("File is not opened.");
    // Writing to a file opened for reading is ignored without a report.
    if (r->mode == BIN_READ) return;
    // Only the low eight bits are kept: 256 is written as 0, 257 as 1 and -1 as 255.
    uint8_t byte = (uint8_t)Handle(args, 1);
    FileHandle_Write(&byte, 1, 1, r->handle);
}

// ---- Text files ----

FILE_BUILTIN(F_FileTextOpenFromString) {
    FILE_NEED_ARGS(1);
    SetReal(result, -1);
    int slot = FreeTextSlot();
    if (slot < 0) return File_Report(TOO_MANY);
    // Only a real string is accepted here; numbers are not turned into text as File_ArgText would
    // do.
    if (args[0].Kind() != VALUE_STRING) {
        Console_Debug("ERROR!!! :: wrong type for filename\n");
        return;
    }
    const char* text = RValue_GetText(&args[0]);
    // The length is taken with strlen, so the text ends at its first zero byte. The handle is not
    // writable, so closing it saves nothing.
    g_text[slot].handle = LoadSaveFOpen_FromMemory(text, text ? (int32_t)strlen(text) : 0);
    g_text[slot].name = "FileFromString";
    g_text[slot].state = TEXT_READING;
    SetReal(result, slot);
}

FILE_BUILTIN(F_FileTextOpenRead) {
    FILE_NEED_ARGS(1);
    SetReal(result, -1);
    int slot = FreeTextSlot();
    if (slot < 0) return File_Report(TOO_MANY);
    const char* name = File_ArgText(args, 0);
    char path[LOADSAVE_NAME_MAX];
    // The file is opened only when the name maps to an existing one; reading never creates a file.
    LoadSaveFOpen* f = File_MapExisting(name, path, sizeof path) ? LoadSaveFOpen_fopen(path, "rt") : nullptr;
    if (!f) {
        Console_Debug("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
        return;
    }
    g_text[slot] = TextRecord{path, TEXT_READING, f};
    SetReal(result, slot);
}

// Opens the save-area file for writing ("w") or appending ("a+"); the handle or -1.
void OpenTextForWriting(RValue& result, const RValue* args, bool append) {
    SetReal(result, -1);
    int slot = FreeTextSlot();
    if (slot < 0) return File_Report(TOO_MANY);
    const char* name = File_ArgText(args, 0);
    char path[LOADSAVE_NAME_MAX];
    LoadSaveFOpen* f = nullptr;
    if (File_MapSave(name, path, sizeof path)) {
        // The copy must come before the open, because the open reads the whole file at once. A
        // file that exists only in the bundle is thus extended in the save area rather than
        // started empty.
        if (append) File_CopyBundleToSave(name, path);
        f = LoadSaveFOpen_fopen(path, append ? "a+" : "w");
    }
    if (!f) {
        Console_Debug("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
        return;
    }
    // The path is copied into the record's string, so the local array may go out of scope.
    g_text[slot] = TextRecord{path, TEXT_WRITING, f};
    SetReal(result, slot);
}

FILE_BUILTIN(F_FileTextOpenWrite) {
    FILE_NEED_ARGS(1);
    OpenTextForWriting(result, args, false);
}

FILE_BUILTIN(F_FileTextOpenAppend) {
    FILE_NEED_ARGS(1);
    OpenTextForWriting(result, args, true);
}

FILE_BUILTIN(F_FileTextClose) {
    FILE_NEED_ARGS(1);
    int32_t h = Handle(args, 0);
    if (h < 1 || h >= FILE_SLOTS) return File_Report("Trying to close text file that has not been opened.");
    // Either state may be closed, so TextIn, which asks for one state, is not used. Closing an
    // already free record in range does nothing and gives no report.
    if (g_text[h].state != TEXT_FREE) CloseText(g_text[h]);
}

// Reports once and gives null when the handle cannot be read; callers then return and leave result
// as it was.
TextRecord* Reading(const RValue* args) {
    TextRecord* r = TextIn(Handle(args, 0), TEXT_READING);
    if (!r) File_Report("File is not opened for reading.");
    return r;
}
TextRecord* Writing(const RValue* args) {
    TextRecord* r = TextIn(Handle(args, 0), TEXT_WRITING);
    if (!r) File_Report("File not opened for writing.");
    return r;
}

FILE_BUILTIN(F_FileTextReadString) {
    FILE_NEED_ARGS(1);
    // Stops before the line end and does not pass it. With "ab\r\ncd" two calls give "ab" and then
    // an empty string, until file_text_readln takes the "\r\n".
    if (TextRecord* r = Reading(args)) SetText(result, FileHandle_ReadString(r->handle));
}

FILE_BUILTIN(F_FileTextReadReal) {
    FILE_NEED_ARGS(1);
    TextRecord* r = Reading(args);
    if (!r) return;
    // When no number is found the result is 0 and the position stays at the offending character.
    // From "12 abc" the first call gives 12 and the next ones give 0.
    double d = 0;
    LoadSaveFOpen_fscanReal(r->handle, &d);
    SetReal(result, d);
}

FILE_BUILTIN(F_FileTextReadln) {
    FILE_NEED_ARGS(1);
    // The returned text includes the line end, and the position moves to the start of the next
    // line.
    if (TextRecord* r = Reading(args)) SetText(result, FileHandle_ReadLine(r->handle));
}

FILE_BUILTIN(F_FileTextEof) {
    FILE_NEED_ARGS(1);
    if (TextRecord* r = Reading(args)) SetBool(result, LoadSaveFOpen_feof(r->handle));
}

FILE_BUILTIN(F_FileTextEoln) {
    FILE_NEED_ARGS(1);
    if (TextRecord* r = Reading(args)) SetBool(result, LoadSaveFOpen_eoln(r->handle));
}

FILE_BUILTIN(F_FileTextWriteString) {
    FILE_NEED_ARGS(2);
    TextRecord* r = Writing(args);
    // The argument is converted only when the handle is good. A value with no text form gives
    // null, and then nothing is written.
    const char* text = r ? File_ArgText(args, 1) : nullptr;
    if (text) LoadSaveFOpen_fputs(r->handle, text);
}

FILE_BUILTIN(F_FileTextWriteReal) {
    FILE_NEED_ARGS(2);
    TextRecord* r = Writing(args);
    if (!r) return;
    char number[512];
    // %g keeps six significant digits, so 3.14159265 is written as "3.14159 ". The trailing blank
    // separates consecutive numbers for file_text_read_real.
    File_FormatNumber(number, sizeof number, "%g ", Arg_GetReal(args, 1));
    LoadSaveFOpen_fputs(r->handle, number);
}

FILE_BUILTIN(F_FileTextWriteln) {
    FILE_NEED_ARGS(1);
    if (TextRecord* r = Writing(args)) LoadSaveFOpen_fputs(r->handle, "\r\n");
}

// ---- The old single file (text record 0) ----
// Its names go through the save-area mapping like every other file name, so it reads the save
// area and the game's files and writes only the save area, never a path anywhere on the disk.

TextRecord& Single() { return g_text[0]; }

void CloseSingle() {
    if (Single().state != TEXT_FREE) CloseText(Single());
}

FILE_BUILTIN(F_FileOpenRead) {
    FILE_NEED_ARGS(1);
    // The previous file is closed even if the new open fails. Closing first also saves it, so a
    // file just written can be opened again for reading with its new contents.
    CloseSingle();
    char path[LOADSAVE_NAME_MAX];
    if (!File_MapExisting(File_ArgText(args, 0), path, sizeof path)) return;
    if (LoadSaveFOpen* f = LoadSaveFOpen_fopen(path, "rt")) Single() = TextRecord{path, TEXT_READING, f};
}

void OpenSingleForWriting(const RValue* args, bool append) {
    CloseSingle();
    const char* name = File_ArgText(args, 0);
    char path[LOADSAVE_NAME_MAX];
    LoadSaveFOpen* f = nullptr;
    if (name && File_MapSave(name, path, sizeof path)) {
        if (append) File_CopyBundleToSave(name, path);
        // "w+" acts like "w" here: the file starts empty, and the plus adds nothing to a mode that
        // already writes.
        f = LoadSaveFOpen_fopen(path, append ? "a+" : "w+");
    }
    // The previous file has been closed by now, so after this report no single file is open.
    if (!f) return File_Report(append ? "Error opening file for appending." : "Error opening file for writing.");
    Single() = TextRecord{path, TEXT_WRITING, f};
}

FILE_BUILTIN(F_FileOpenWrite) {
    FILE_NEED_ARGS(1);
    OpenSingleForWriting(args, false);
}

FILE_BUILTIN(F_FileOpenAppend) {
    FILE_NEED_ARGS(1);
    OpenSingleForWriting(args, true);
}

FILE_BUILTIN(F_FileClose) { CloseSingle(); }

// The message is a parameter because the end-of-file test words its report differently from the
// reads.
LoadSaveFOpen* SingleReading(const char* message) {
    if (Single().state == TEXT_READING) return Single().handle;
    File_Report(message);
    return nullptr;
}
LoadSaveFOpen* SingleWriting() {
    if (Single().state == TEXT_WRITING) return Single().handle;
    File_Report("File not opened for writing.");
    return nullptr;
}

// A line of the single file cut at its limit ends on a whole UTF-8 character; the rest of the
// line is left for the next read.
size_t CutToCharacter(const std::string& s, size_t limit) {
    if (s.size() <= limit) return s.size();
    // Steps back while the byte at the cut continues a character. With limit 1024 and a three-byte
    // character starting at 1022, n goes 1024, 1023, 1022 and the whole character is left for
    // later.
    size_t n = limit;
    while (n > 0 && ((unsigned char)s[n] & 0xC0) == 0x80) --n;
    return n;
}

FILE_BUILTIN(F_FileReadString) {
    LoadSaveFOpen* f = SingleReading("File not opened for reading.");
    if (!f) return;
    // The start is remembered because the read below passes the whole line, and a cut line needs
    // the position moved back.
    int32_t start = LoadSaveFOpen_ftell(f);
    char* line = FileHandle_ReadString(f);
    std::string s(line);
    MemoryManager_Free(line);
    size_t keep = CutToCharacter(s, SINGLE_LINE_MAX);
    // An ASCII line of 1500 bytes gives 1024 bytes now and 476 on the next call. Only the call
    // that reaches the line end consumes it.
    if (keep < s.size()) {
        LoadSaveFOpen_fseek(f, start + (int32_t)keep, 0);
    } else if (!LoadSaveFOpen_feof(f)) {
        // The line end is consumed; CR LF is one line end, as a text-mode read sees it.
        int c = LoadSaveFOpen_fgetc(f);
        // The end test comes before the peek at the next byte, so a CR that is the last byte of
        // the file does not cause a read past the contents.
        if (c == '\r' && !LoadSaveFOpen_feof(f) && f->buffer->m_pData[LoadSaveFOpen_ftell(f)] == '\n')
            LoadSaveFOpen_fgetc(f);
    }
    s.resize(keep);
    RValue_Clear(&result);
    RValue_InitString(&result, s.c_str());
}

FILE_BUILTIN(F_FileReadReal) {
    LoadSaveFOpen* f = SingleReading("File not opened for reading.");
    if (!f) return;
    double d = 0;
    LoadSaveFOpen_fscanReal(f, &d);
    SetReal(result, d);
}

FILE_BUILTIN(F_FileReadln) {
    LoadSaveFOpen* f = SingleReading("File not opened for reading.");
    if (!f) return;
    int32_t start = LoadSaveFOpen_ftell(f);
    char* line = FileHandle_ReadLine(f);
    std::string s(line);
    MemoryManager_Free(line);
    // The cut is measured before the CR is removed, so that keep still counts bytes of the file
    // and the seek lands on the first byte not returned.
    size_t keep = CutToCharacter(s, SINGLE_LINE_MAX);
    if (keep < s.size()) LoadSaveFOpen_fseek(f, start + (int32_t)keep, 0);
    s.resize(keep);
    // A text-mode read sees CR LF as LF.
    if (s.size() >= 2 && s[s.size() - 1] == '\n' && s[s.size() - 2] == '\r') s.erase(s.size() - 2, 1);
    RValue_Clear(&result);
    RValue_InitString(&result, s.c_str());
}

FILE_BUILTIN(F_FileEof) {
    LoadSaveFOpen* f = SingleReading("File is not opened for reading.");
    if (f) SetBool(result, LoadSaveFOpen_feof(f));
}

FILE_BUILTIN(F_FileWriteString) {
    FILE_NEED_ARGS(1);
    LoadSaveFOpen* f = SingleWriting();
    const char* text = f ? File_ArgText(args, 0) : nullptr;
    if (text) LoadSaveFOpen_fputs(f, text);
}

FILE_BUILTIN(F_FileWriteReal) {
    FILE_NEED_ARGS(1);
    LoadSaveFOpen* f = SingleWriting();
    if (!f) return;
    // %f writes large values in full: the largest double takes 309 digits, a point and four
    // decimals, 315 characters with a sign, which fits.
    char number[512];
    // At least ten characters with four decimals, padded on the left: 3.14159 becomes four blanks
    // and "3.1416". Values filling the width get no blank between them.
    File_FormatNumber(number, sizeof number, "%10.4f", Arg_GetReal(args, 0));
    LoadSaveFOpen_fputs(f, number);
}

FILE_BUILTIN(F_FileWriteln) {
    if (LoadSaveFOpen* f = SingleWriting()) LoadSaveFOpen_fputs(f, "\r\n");
}

}  // namespace

// ---- Shared helpers ----

void File_Report(const char* message) {
    // An installed hook replaces the runtime-error report; the message does not go to both.
    if (File_ReportHook) File_ReportHook(message);
    else RuntimeError_Report(message, false);
}

int File_FormatNumber(char* out, int size, const char* format, double value) {
    // The decimal point must not depend on the system language: "0,5" would be read back as 0,
    // since the number reader stops at the comma. The locale object is made once and kept.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    // uselocale changes only the calling thread, and the previous locale is put back before
    // returning. If newlocale failed, nothing is switched and nothing restored.
    locale_t previous = cLocale ? uselocale(cLocale) : (locale_t)0;
    int n = snprintf(out, (size_t)size, format, value);
    if (previous) uselocale(previous);
    return n;
}

// Null means that the value has no text form, which callers treat as a failed name or as nothing
// to write. A string without text counts as empty instead.
const char* File_ArgText(const RValue* args, int n) {
    switch (args[n].Kind()) {
    case VALUE_STRING: {
        const char* text = RValue_GetText(&args[n]);
        return text ? text : "";
    }
    case VALUE_REAL: case VALUE_BOOL: case VALUE_INT32: case VALUE_INT64:
        return Arg_GetString(args, n);
    default:
        return nullptr;
    }
}

bool File_MapExisting(const char* name, char* out, int size) {
    // An empty out is the failure result, so it is set before any early return and callers may
    // pass it on to LoadSaveFOpen_fopen.
    out[0] = 0;
    if (!name) return false;
    // The save area is asked first, so a saved copy hides the bundled file of the same name.
    if (LoadSave_SaveFileExists(name)) LoadSave_SaveFileName(out, size, name);
    else if (LoadSave_BundleFileExists(name)) LoadSave_BundleFileName(out, size, name);
    return out[0] != 0;
}

// Unlike File_MapExisting, this does not ask whether the file exists; it only fails when the name
// has no place in the save area.
bool File_MapSave(const char* name, char* out, int size) {
    out[0] = 0;
    if (!name) return false;
    LoadSave_SaveFileName(out, size, name);
    return out[0] != 0;
}

void File_CopyBundleToSave(const char* name, const char* savePath) {
    // An existing save file is never overwritten by the bundled one, so earlier appended text
    // survives.
    if (LoadSave_SaveFileExists(name) || !LoadSave_BundleFileExists(name)) return;
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadBundleFile(name, &size);
    if (!bytes) return;
    LoadSave_WriteDiskFile(savePath, bytes, size);
    MemoryManager_Free(bytes);
}

void File_ClearHandleTables() {
    // Both loops start at 0, so the single file in text record 0 is closed and saved as well.
    for (BinaryRecord& r : g_binary)
        if (r.handle) CloseBinary(r);
    for (TextRecord& r : g_text)
        if (r.state != TEXT_FREE) CloseText(r);
}

void Files_CloseAll() {
    File_ClearHandleTables();
    FileFind_Clear();
    Ini_CloseCurrent();
}

void File_RegisterHandleFunctions() {
    // The last number is the argument count and agrees with FILE_NEED_ARGS in the builtin; those
    // registered with 0 make no such check. Change the two together.
    Function_Add("file_bin_open", F_FileBinOpen, 2);
    Function_Add("file_bin_rewrite", F_FileBinRewrite, 1);
    Function_Add("file_bin_close", F_FileBinClose, 1);
    Function_Add("file_bin_position", F_FileBinPosition, 1);
    Function_Add("file_bin_size", F_FileBinSize, 1);
    Function_Add("file_bin_seek", F_FileBinSeek, 2);
    Function_Add("file_bin_read_byte", F_FileBinReadByte, 1);
    Function_Add("file_bin_write_byte", F_FileBinWriteByte, 2);
    Function_Add("file_text_open_from_string", F_FileTextOpenFromString, 1);
    Function_Add("file_text_open_read", F_FileTextOpenRead, 1);
    Function_Add("file_text_open_write", F_FileTextOpenWrite, 1);
    Function_Add("file_text_open_append", F_FileTextOpenAppend, 1);
    Function_Add("file_text_close", F_FileTextClose, 1);
    Function_Add("file_text_read_string", F_FileTextReadString, 1);
    Function_Add("file_text_read_real", F_FileTextReadReal, 1);
    Function_Add("file_text_readln", F_FileTextReadln, 1);
    Function_Add("file_text_eof", F_FileTextEof, 1);
    Function_Add("file_text_eoln", F_FileTextEoln, 1);
    Function_Add("file_text_write_string", F_FileTextWriteString, 2);
    Function_Add("file_text_write_real", F_FileTextWriteReal, 2);
    Function_Add("file_text_writeln", F_FileTextWriteln, 1);
    Function_Add("file_open_read", F_FileOpenRead, 1);
    Function_Add("file_open_write", F_FileOpenWrite, 1);
    Function_Add("file_open_append", F_FileOpenAppend, 1);
    Function_Add("file_close", F_FileClose, 0);
    Function_Add("file_read_string", F_FileReadString, 0);
    Function_Add("file_read_real", F_FileReadReal, 0);
    Function_Add("file_readln", F_FileReadln, 0);
    Function_Add("file_eof", F_FileEof, 0);
    Function_Add("file_write_string", F_FileWriteString, 1);
    Function_Add("file_write_real", F_FileWriteReal, 1);
    Function_Add("file_writeln", F_FileWriteln, 0);
}

void InitFileFunctions() {
    // Clearing comes first, so handles left from an earlier run are saved and released before the
    // functions are registered again.
    File_ClearHandleTables();
    File_RegisterHandleFunctions();
    File_RegisterOperationFunctions();
    Ini_RegisterFunctions();
    Http_RegisterFunctions();
    File_RegisterJsonZipFunctions();
    Ds_RegisterCsvFunctions();
}
