// Emulated file handles: a file is read whole into a grow buffer, worked on in memory and written
// back to the save area when its handle is closed (through name.tmp renamed over the name, so a
// failed write never leaves half a file). The file builtins, secure map files and game saves
// stand on them.
#pragma once
#include <cstdint>
#include <string>

class IBuffer;

struct LoadSaveFOpen {
    IBuffer* buffer;   // the whole file; its position is the file position, its used size the file size
    bool text;         // opened with "t": a UTF-8 byte-order mark at the start is skipped
    char* name;        // where closing writes: the save-area path; null when the handle cannot write
    bool writable;
};

// path: a disk path already mapped (LoadSave_SaveFileName or LoadSave_BundleFileName). Mode
// letters, each tested on its own: "t" text, "r" read, "w" write (empty), "a" append (read, write,
// position at the end), "+" writable. A handle that writes saves to the save-area form of the
// path, and is refused (null) when the path has none. Null also when a reading mode finds nothing
// and does not write.
LoadSaveFOpen* LoadSaveFOpen_fopen(const char* path, const char* mode);
// A read handle over a copy of size bytes (file_text_open_from_string).
LoadSaveFOpen* LoadSaveFOpen_FromMemory(const void* bytes, int32_t size);
// Frees the handle; a writable one is saved first. False when that save failed.
bool LoadSaveFOpen_fclose(LoadSaveFOpen* f);

// The next byte; at the end 0xFF, and the position still advances.
int LoadSaveFOpen_fgetc(LoadSaveFOpen* f);
// Writes the text with every lone line feed turned into CR LF; the bytes written.
int32_t LoadSaveFOpen_fputs(LoadSaveFOpen* f, const char* text);
// The text as the text files write it: a line feed without a carriage return before it becomes CR LF.
std::string FileText_WithCrLf(const char* text);
// Byte transfers at the position; the number of whole elements moved.
int32_t LoadSaveFOpen_fread(void* destination, int32_t size, int32_t count, LoadSaveFOpen* f);
int32_t FileHandle_Write(const void* source, int32_t size, int32_t count, LoadSaveFOpen* f);
// Skips white space and reads a decimal number, moving past it; false (and 0) when none is there.
bool LoadSaveFOpen_fscanReal(LoadSaveFOpen* f, double* out);
// origin 0 start, 1 current, 2 end; the new position (never below 0).
int32_t LoadSaveFOpen_fseek(LoadSaveFOpen* f, int32_t offset, int origin);
int32_t LoadSaveFOpen_ftell(const LoadSaveFOpen* f);
int32_t LoadSaveFOpen_Size(const LoadSaveFOpen* f);
bool LoadSaveFOpen_feof(const LoadSaveFOpen* f);
// True at the end or when the next byte is CR or LF.
bool LoadSaveFOpen_eoln(const LoadSaveFOpen* f);

// Line reading, each a new block (MemoryManager_Free):
// the rest of the line without its end (which stays for FileHandle_ReadLine); 0xFF bytes dropped.
char* FileHandle_ReadString(LoadSaveFOpen* f);
// The rest of the line through its LF (CR and LF kept), or to the end.
char* FileHandle_ReadLine(LoadSaveFOpen* f);
