// Operating-system support for files, folders, file names, the file search, processes and
// dialogs. Paths here are disk paths (already mapped by the save area); texts are UTF-8. Every
// new text is a MemoryManager block the caller frees with MemoryManager_Free.
#pragma once
#include <cstdint>

// ---- File names ----
// From the last "." of the last name part (dot included), or "".
char* Filename_GetExtension(const char* path);
// Up to, not including, the last "\" or "/"; "" when there is none.
char* Filename_GetDirectory(const char* path);
// After the last "\" or "/", or the whole path.
char* Filename_GetName(const char* path);
// The drive part ("C:"), or "".
char* Filename_GetDrive(const char* path);

// ---- Files and folders ----
// An existing file that is neither a folder nor a device.
bool Support_FileExists(const char* path);
bool Support_DirectoryExists(const char* path);
bool Support_CreateDirectory(const char* path);
// Creates the folder and every missing folder above it; true when it exists afterwards.
bool Support_CreateDirectoryTree(const char* path);
// Deletes the folder with everything in it; true when the folder was removed. Links are removed
// as links, never followed, and a path that is itself a link is not a folder to delete.
bool Support_DeleteDirectoryTree(const char* path);
// Removes one trailing "\" or "/".
void Support_StripTrailingBackslash(char* path);
bool Support_IsDotEntry(const char* name);
char* Support_GetCurrentDirectory();
// The temporary folder ($TMPDIR, else /tmp), chosen once.
void Support_InitTempDirectory();
char* Support_GetTempDirectory();
char* File_GetTempDirectory();

// Attribute bits of a file as the game knows them.
enum FileAttribute : uint32_t {
    FA_READONLY = 1, FA_HIDDEN = 2, FA_SYSFILE = 4, FA_DIRECTORY = 0x10, FA_ARCHIVE = 0x20,
};
// The bits of the entry at path (links not followed); 0 when there is none.
uint32_t Support_FileAttributes(const char* path);

// ---- The file search ----
// Searches each mask in turn (a disk path whose last part may hold "*" and "?", matched without
// regard to letter case) and adds every entry that passes the attribute filter to the name list.
void File_FindFirst(const char* firstMask, const char* secondMask, uint32_t attributes);
// Adds a name unless it is "." or "..", or the list holds it already; true when added.
bool FileFind_AddName(const char* name);
// The next name of the list, or null at its end.
const char* FileFind_Next();
void FileFind_Clear();

// ---- Processes ----
// Starts the program with the arguments (split at blanks, double quotes grouping) in the folder,
// never through a shell; with wait it returns when the program ended, pumping the window's events
// meanwhile. True when the program started.
bool Support_ExecuteProgram(const char* program, const char* arguments, const char* folder, bool wait);
// Opens the file or URL with its associated program (an executable file is run with the
// parameters), never through a shell. True when the opener started.
bool Support_ShellOpen(const char* file, const char* parameters, const char* folder);
void Support_LoadHook();
void Support_ShutdownHook();

// ---- Dialogs ----
// A file dialog; true and the chosen full name in out when the player confirms. filter is the
// game's form "Text|*.txt|All|*.*"; folder, name and title may be null; a saved name without an
// extension takes the default one.
bool Dialog_PickFile(bool save, const char* filter, const char* defaultName, const char* folder, const char* title,
                     const char* defaultExtension, char* out, int size);
// The open-file dialog; true and the chosen full name in out when the player confirms. The
// filter is the game's form: "Text|*.txt|All|*.*".
bool Dialog_OpenFile(const char* filter, char* out, int size);
// The open-file dialog for any file; a new text or null.
char* Dialog_OpenAnyFile();
