// The save area and the mapping of the game's file names onto the disk.
//
// A name a script gives is relative to the game, not to the disk. Reads look in the save area
// ($XDG_DATA_HOME/<game>/, default ~/.local/share/<game>/) first and then among the game's own
// files (the folder of the game data file, matched case-insensitively); writes and deletes only
// ever reach the save area, or a file the player picked in a dialog (the allow-lists). Both "/"
// and "\" separate folders. A refused name maps to the empty text, which names no file: every
// open, test, read, write and delete on it fails, so a refused name behaves as a missing file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Mapped names fit a 2048-byte text area (2047 bytes and a NUL); longer ones are refused.
constexpr int LOADSAVE_NAME_MAX = 2048;

// Start-up hook: forgets the save root so the next use recomputes it (the environment and the
// game's name are read again). Tests call it after changing XDG_DATA_HOME.
void LoadSave_Init();
// The save root with its trailing "/", or "" when the game has no name or no home folder is
// known. Computed on first use and logged as "SavePrePend = %s".
const char* LoadSave_SaveRoot();
// The save root of the games that follow, in place of the one their name gives (a game started by
// qxv_player_run with its save folder); null or "" goes back to the name's. Kept until changed.
void LoadSave_SetSaveFolder(const char* folder);

// Where the name is written (and read first). 0, or -1 with empty text for a null name; a refused
// name gives 0 and empty text.
int LoadSave_SaveFileName(char* out, int size, const char* name);
// Where the name is found among the game's own files (letter case resolved against the disk).
int LoadSave_BundleFileName(char* out, int size, const char* name);
bool LoadSave_SaveFileExists(const char* name);
bool LoadSave_BundleFileExists(const char* name);

// A new block (MemoryManager_Free) with the file's bytes and a NUL after them, or null.
uint8_t* LoadSave_ReadSaveFile(const char* name, int32_t* outSize);
uint8_t* LoadSave_ReadBundleFile(const char* name, int32_t* outSize);
// Who may read a file the runtime creates: everyone the player's file creation mask lets (the
// usual 0666 less the mask), or the player alone (0600), for a file that holds a secret such as a
// login token.
enum FileAccess { FILE_SHARED, FILE_PRIVATE };
// Writes the whole block to the save-mapped name through name.tmp renamed over name; creates the
// folders above it. True when every byte reached the file.
bool LoadSave_WriteFile(const char* name, const void* bytes, int64_t count, FileAccess access = FILE_SHARED);
// A file written in pieces, for contents too large to hold whole: the pieces go to name.tmp, which
// is renamed over the name only when the write is finished, so a failed or abandoned write leaves
// the old file as it was.
struct LoadSaveWriter;
// Null when the save-mapped name is refused or cannot be created (its folders are made first).
LoadSaveWriter* LoadSave_BeginWrite(const char* name, FileAccess access = FILE_SHARED);
// The same for a path already mapped.
LoadSaveWriter* LoadSave_BeginDiskWrite(const char* path, FileAccess access = FILE_SHARED);
// False when a byte failed to reach the file; the writer must still be finished or abandoned.
bool LoadSave_WritePiece(LoadSaveWriter* writer, const void* bytes, int64_t count);
// Renames the written file into place when every piece was written; frees the writer either way.
bool LoadSave_FinishWrite(LoadSaveWriter* writer);
// Removes what was written and frees the writer; the old file stays.
void LoadSave_AbandonWrite(LoadSaveWriter* writer);
// After a write above returned false (on the same thread): the file it was for and the system's
// reason ("No space left on device", "Not a directory", ...).
const char* LoadSave_FailedWritePath();
const char* LoadSave_FailedWriteReason();
// Says so on the debug console: "ERROR!!! :: Failed to write file: <path>: <reason>".
void LoadSave_ReportFailedWrite();
// True when the save-mapped file was deleted; the game's own files are never touched.
bool LoadSave_DeleteFile(const char* name);

// Plain disk paths, for callers that mapped the name already.
uint8_t* LoadSave_ReadFile(const char* path, int32_t* outSize);
// True when the path is a regular file that opens for reading.
bool LoadSave_CanOpen(const char* path);
FILE* LoadSave_fopen(const char* path, const char* mode);
// The atomic write of LoadSave_WriteFile for a path already mapped (INI files, file handles).
bool LoadSave_WriteDiskFile(const char* path, const void* bytes, int64_t count, FileAccess access = FILE_SHARED);
// Creates the folders above the path; false when one cannot be made.
bool File_CreateParentDirectory(const char* path);

// Allow-lists: files picked in open and save dialogs (exact), and prefixes added by the
// "temprloc" group option and installed workshop items.
void LoadSave_AllowRead(const char* path, bool prefix);
void LoadSave_AllowWrite(const char* path, bool prefix);
void LoadSave_ClearAllowLists();
// The working folder (the game data file's folder as named at start-up; the game folder until
// set) and the launcher folder of a game started through a game change ("" for none).
void LoadSave_SetWorkingDirectory(const char* folder);
void LoadSave_SetLauncherDirectory(const char* folder);
