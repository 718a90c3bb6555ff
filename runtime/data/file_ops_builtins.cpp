// File operations, folders, the file search, file names and launching programs. Every name goes
// through the save-area mapping: reads and tests look in the save area and then among the game's
// own files, changes reach only the save area.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/console.h"
#include "core/memory.h"
#include "core/runner.h"
#include "data/file_private.h"
#include "data/save_area.h"
#include "data/support_files.h"
#include "script/builtins.h"

namespace {

void SetReal(RValue& result, double d) { RValue_SetReal(&result, d); }
// The old content is cleared before the assignment, because overwriting the struct alone would
// lose track of whatever the result held.
void SetBool(RValue& result, bool b) {
    RValue_Clear(&result);
    result = RValue_Bool(b);
}
void SetString(RValue& result, const char* text) {
    RValue_Clear(&result);
    RValue_InitString(&result, text ? text : "");
}
// Takes a new memory-manager text as the result's string.
void SetText(RValue& result, char* text) {
    // SetString has to finish before the free below, since text is still the source of the
    // characters; a null text arrives as an empty string.
    SetString(result, text);
    MemoryManager_Free(text);
}

// An empty path, which is what the mapping hands out for a refused name, is answered without
// asking the disk. stat follows symbolic links, so a link to a folder counts as a folder.
bool IsDirectory(const char* path) {
    struct stat st;
    return path[0] && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The save-area root without its trailing separator, as the mapping spells paths.
std::string SaveRootFolder() {
    // Trimming stops at one character, so "/data/save//" becomes "/data/save" while a bare "/"
    // stays as it is.
    std::string root = LoadSave_SaveRoot();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

// Copies in pieces into name.tmp and renames it over the destination, so an old destination stays
// whole until the copy is complete.
bool CopyFile(const char* source, const char* destination) {
    // The source is opened first: when it cannot be read, no temporary file is created and the
    // destination is not touched.
    int in = open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // The temporary file sits beside the destination because rename replaces a file in one step
    // only within one file system.
    std::string temp = std::string(destination) + ".tmp";
    // O_TRUNC empties a leftover from an interrupted copy. O_NOFOLLOW makes the open fail when the
    // temporary name is a symbolic link, instead of writing through it.
    int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (out < 0) {
        close(in);
        return false;
    }
    char piece[4096];
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, piece, sizeof piece);
        // A signal can interrupt the read before any byte arrives; that is no failure, so the read
        // is tried again. Zero bytes is the end of the file and leaves ok set.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        // write may accept fewer bytes than asked. With n = 4096 and a first write of 1000, done
        // becomes 1000 and the next round offers the remaining 3096 from there.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, piece + done, (size_t)(n - done));
            if (w < 0 && errno == EINTR) continue;
            // Zero counts as failure too, otherwise the loop would spin without progress. The
            // break leaves only the inner loop, which is why ok is tested again after it.
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    close(in);
    // The bytes are forced to disk before the rename; otherwise a power loss could leave the new
    // name pointing at contents that were never stored.
    if (ok && fsync(out) != 0) ok = false;
    // The close is done even after a failure so the descriptor is released, and its own error
    // counts because a file system may report a late write error here.
    if (close(out) != 0) ok = false;
    if (ok && rename(temp.c_str(), destination) != 0) ok = false;
    // A failed copy takes its partial file away, so no ".tmp" remains in the folder after an
    // ordinary error.
    if (!ok) unlink(temp.c_str());
    return ok;
}

// ---- File operations ----

FILE_BUILTIN(F_FileExists) {
    FILE_NEED_ARGS(1);
    const char* name = File_ArgText(args, 0);
    SetBool(result, name && (LoadSave_BundleFileExists(name) || LoadSave_SaveFileExists(name)));
}

FILE_BUILTIN(F_FileDelete) {
    FILE_NEED_ARGS(1);
    const char* name = File_ArgText(args, 0);
    // The existence test looks in the save area alone, so a name found only among the game's own
    // files gives false and nothing is deleted.
    SetBool(result, name && LoadSave_SaveFileExists(name) && LoadSave_DeleteFile(name));
}

FILE_BUILTIN(F_FileRename) {
    FILE_NEED_ARGS(2);
    const char* from = File_ArgText(args, 0);
    const char* to = File_ArgText(args, 1);
    char a[LOADSAVE_NAME_MAX], b[LOADSAVE_NAME_MAX];
    // The chain stops at the first failure, so a and b are both filled whenever ok is true. Only a
    // file already in the save area can be renamed.
    bool ok = from && to && LoadSave_SaveFileExists(from) && File_MapSave(from, a, sizeof a) && File_MapSave(to, b, sizeof b);
    if (ok) {
        // An existing file of the new name is kept, never silently replaced.
        struct stat st;
        // lstat also sees a symbolic link whose target is gone, so such a link blocks the rename.
        // Any error other than ENOENT means the new name could not be checked and refuses as well.
        // Parent folders are not created here, unlike in F_FileCopy: a missing one makes rename
        // fail and the result false.
        ok = lstat(b, &st) != 0 && errno == ENOENT && rename(a, b) == 0;
    }
    SetBool(result, ok);
}

FILE_BUILTIN(F_FileCopy) {
    FILE_NEED_ARGS(2);
    const char* from = File_ArgText(args, 0);
    const char* to = File_ArgText(args, 1);
    // Failure is set beforehand so that both early returns report -1; only a completed copy
    // replaces it with 0.
    SetReal(result, -1);
    char source[LOADSAVE_NAME_MAX], destination[LOADSAVE_NAME_MAX];
    if (!File_MapExisting(from, source, sizeof source)) {
        Console_Debug("Unable to open source file %s\n", from ? from : "");
        return;
    }
    // The order matters: the parent folder must exist before CopyFile opens its temporary file
    // there. A failure in any of the three steps gives the same message.
    if (!File_MapSave(to, destination, sizeof destination) || !File_CreateParentDirectory(destination) ||
        !CopyFile(source, destination)) {
        Console_Debug("Unable to open destination file %s\n", to ? to : "");
        return;
    }
    SetReal(result, 0);
}

// ---- Folders ----

FILE_BUILTIN(F_DirectoryExists) {
    FILE_NEED_ARGS(1);
    const char* name = File_ArgText(args, 0);
    char path[LOADSAVE_NAME_MAX];
    bool found = false;
    // One path buffer serves both places in turn; the game's own files are asked only when the
    // save area has no such folder.
    if (name) {
        LoadSave_SaveFileName(path, sizeof path, name);
        found = IsDirectory(path);
        if (!found) {
            LoadSave_BundleFileName(path, sizeof path, name);
            found = IsDirectory(path);
        }
    }
    SetBool(result, found);
}

FILE_BUILTIN(F_DirectoryCreate) {
    FILE_NEED_ARGS(1);
    char path[LOADSAVE_NAME_MAX];
    // The last test looks at what is really on disk, so true is reported only when a folder stands
    // at the path afterwards.
    bool ok = File_MapSave(File_ArgText(args, 0), path, sizeof path) && Support_CreateDirectoryTree(path) &&
              IsDirectory(path);
    SetBool(result, ok);
}

FILE_BUILTIN(F_DirectoryDestroy) {
    FILE_NEED_ARGS(1);
    char path[LOADSAVE_NAME_MAX];
    if (!File_MapSave(File_ArgText(args, 0), path, sizeof path)) return;
    // The mapping never names the save area itself; kept as a second guard, since destroying it
    // would take every save of the game with it.
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    // Both sides have lost their trailing separators by now, so "/data/save/" and "/data/save"
    // compare as equal.
    if (p == SaveRootFolder()) return;
    Support_DeleteDirectoryTree(p.c_str());
}

// ---- The file search ----

FILE_BUILTIN(F_FileFindFirst) {
    FILE_NEED_ARGS(2);
    // The search is shared state that F_FileFindNext continues, so only one can be open. Clearing
    // comes before the mask is checked, which means a null mask also ends the previous search.
    FileFind_Clear();
    const char* mask = File_ArgText(args, 0);
    uint32_t attributes = (uint32_t)Real_ToInt64(Arg_GetReal(args, 1));
    if (!mask) return SetString(result, "");
    char saveMask[LOADSAVE_NAME_MAX], bundleMask[LOADSAVE_NAME_MAX];
    LoadSave_SaveFileName(saveMask, sizeof saveMask, mask);
    // The folder part is mapped on its own so that its letter case is matched against the
    // game's files; the wildcard part is matched by the search.
    std::string m = mask;
    // Either separator ends the folder part. For "maps\*.txt" cut is 4: "maps" is mapped alone,
    // then "/" and "*.txt" are joined to the mapped folder.
    size_t cut = m.find_last_of("/\\");
    // A mask without a folder, or whose only separator is its first character, has no folder part
    // to map and goes through the mapping whole.
    if (cut != std::string::npos && cut > 0) {
        char folder[LOADSAVE_NAME_MAX];
        LoadSave_BundleFileName(folder, sizeof folder, m.substr(0, cut).c_str());
        std::string joined = folder[0] ? std::string(folder) + "/" + m.substr(cut + 1) : std::string();
        // A joined mask that does not fit becomes empty. Cutting it short would leave a different
        // pattern, which could match names the script did not ask for.
        snprintf(bundleMask, sizeof bundleMask, "%s", joined.size() < sizeof bundleMask ? joined.c_str() : "");
    } else {
        LoadSave_BundleFileName(bundleMask, sizeof bundleMask, mask);
    }
    File_FindFirst(saveMask, bundleMask, attributes);
    // The first name is drawn by the same call that file_find_next uses, so the two builtins walk
    // one sequence.
    SetString(result, FileFind_Next());
}

FILE_BUILTIN(F_FileFindNext) { SetString(result, FileFind_Next()); }

FILE_BUILTIN(F_FileFindClose) { FileFind_Clear(); }

FILE_BUILTIN(F_FileAttributes) {
    FILE_NEED_ARGS(1);
    const char* name = File_ArgText(args, 0);
    uint32_t bits = 0;
    if (name) {
        char path[LOADSAVE_NAME_MAX];
        LoadSave_SaveFileName(path, sizeof path, name);
        bits = Support_FileAttributes(path);
        // Zero bits are read as "not there", which sends the lookup on to the game's own files.
        // The attributes of the two places are never merged.
        if (!bits) {
            LoadSave_BundleFileName(path, sizeof path, name);
            bits = Support_FileAttributes(path);
        }
    }
    SetReal(result, bits);
}

// ---- File names ----

FILE_BUILTIN(F_FilenameName) {
    FILE_NEED_ARGS(1);
    SetText(result, Filename_GetName(File_ArgText(args, 0)));
}

// The folder of the name; for a bare name, the folder where the file is found. False when a bare
// name is in neither place.
bool FolderOf(const char* name, std::string* folder) {
    char* d = Filename_GetDirectory(name);
    *folder = d;
    // The assignment has copied the characters into the string, so the memory manager's text can
    // go at once.
    MemoryManager_Free(d);
    // A name that carries a folder is answered from its text alone, whether or not the file
    // exists; the disk is consulted only for a bare name.
    if (!folder->empty()) return true;
    char path[LOADSAVE_NAME_MAX];
    if (!File_MapExisting(name, path, sizeof path)) return false;
    d = Filename_GetDirectory(path);
    *folder = d;
    MemoryManager_Free(d);
    return true;
}

FILE_BUILTIN(F_FilenamePath) {
    FILE_NEED_ARGS(1);
    const char* name = File_ArgText(args, 0);
    if (!name) return Runtime_RaiseError("null string passed to filename_path");
    std::string folder;
    // A bare name found nowhere leaves the result unwritten, which is different from an empty
    // string.
    if (!FolderOf(name, &folder)) return;
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return;
    SetString(result, (folder + "\\").c_str());
}

FILE_BUILTIN(F_FilenameDir) {
    FILE_NEED_ARGS(1);
    const char* name = File_ArgText(args, 0);
    if (!name) return Runtime_RaiseError("null string passed to filename_dir");
    std::string folder;
    if (!FolderOf(name, &folder)) return;
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    SetString(result, folder.c_str());
}

FILE_BUILTIN(F_FilenameDrive) {
    FILE_NEED_ARGS(1);
    SetText(result, Filename_GetDrive(File_ArgText(args, 0)));
}

FILE_BUILTIN(F_FilenameExt) {
    FILE_NEED_ARGS(1);
    SetText(result, Filename_GetExtension(File_ArgText(args, 0)));
}

FILE_BUILTIN(F_FilenameChangeExt) {
    FILE_NEED_ARGS(2);
    const char* name = File_ArgText(args, 0);
    const char* ext = File_ArgText(args, 1);
    if (!name) name = "";
    if (!ext) ext = "";
    std::string s = name;
    // The dot of the last name part: a dot in a folder name is no extension.
    size_t sep = s.find_last_of("/\\");
    size_t dot = s.find_last_of('.');
    // Both positions are compared: in "a.b/file" the dot is at 1 and the separator at 3, so the
    // name has no extension and ".txt" is appended to give "a.b/file.txt".
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) {
        s.resize(dot);
        s += ext;
    } else {
        // The missing dot is supplied only here: "save" with "txt" gives "save.txt", and an empty
        // extension leaves the name unchanged.
        if (ext[0] && ext[0] != '.') s += '.';
        s += ext;
    }
    SetString(result, s.c_str());
}

// ---- Launching ----

FILE_BUILTIN(F_ExecuteProgram) {
    FILE_NEED_ARGS(3);
    const char* program = File_ArgText(args, 0);
    const char* arguments = File_ArgText(args, 1);
    bool wait = Arg_GetBool(args, 2);
    char* folder = Support_GetCurrentDirectory();
    // A null program skips the launch and is reported as a failure, while null arguments mean an
    // empty argument text. The folder text must live until this call returns.
    bool ok = program && Support_ExecuteProgram(program, arguments ? arguments : "", folder, wait);
    MemoryManager_Free(folder);
    if (!ok) Console_Debug("Cannot execute %s\n", program ? program : "");
    SetReal(result, ok ? 0 : -1);
}

FILE_BUILTIN(F_ExecuteShell) {
    FILE_NEED_ARGS(2);
    const char* file = File_ArgText(args, 0);
    if (!file) return SetReal(result, 0);
    const char* parameters = File_ArgText(args, 1);
    char* folder = Support_GetCurrentDirectory();
    bool ok = Support_ShellOpen(file, parameters ? parameters : "", folder);
    MemoryManager_Free(folder);
    if (!ok) Console_Debug("Cannot execute %s\n", file);
    SetReal(result, ok ? 0 : -1);
}

FILE_BUILTIN(F_ParameterCount) { SetReal(result, Runner_ParameterCount()); }

// An index outside the parameters gives no text: the result stays undefined.
FILE_BUILTIN(F_ParameterString) {
    FILE_NEED_ARGS(1);
    if (const char* text = Runner_ParameterString(Arg_GetInt32(args, 0))) SetString(result, text);
}

FILE_BUILTIN(F_EnvironmentGetVariable) {
    FILE_NEED_ARGS(1);
    const char* name = File_ArgText(args, 0);
    // getenv must not be given null, hence the test. A variable that is unset and one set to
    // nothing both reach the script as an empty string.
    const char* value = name ? getenv(name) : nullptr;
    SetString(result, value ? value : "");
}

}  // namespace

// The builtins have internal linkage, so this table is the way they become reachable by name from
// outside.
void File_RegisterOperationFunctions() {
    Function_Add("file_exists", F_FileExists, 1);
    Function_Add("file_delete", F_FileDelete, 1);
    Function_Add("file_rename", F_FileRename, 2);
    Function_Add("file_copy", F_FileCopy, 2);
    Function_Add("directory_exists", F_DirectoryExists, 1);
    Function_Add("directory_create", F_DirectoryCreate, 1);
    Function_Add("directory_destroy", F_DirectoryDestroy, 1);
    Function_Add("file_find_first", F_FileFindFirst, 2);
    Function_Add("file_find_next", F_FileFindNext, 0);
    Function_Add("file_find_close", F_FileFindClose, 0);
    Function_Add("file_attributes", F_FileAttributes, 2);
    Function_Add("filename_name", F_FilenameName, 1);
    Function_Add("filename_path", F_FilenamePath, 1);
    Function_Add("filename_dir", F_FilenameDir, 1);
    Function_Add("filename_drive", F_FilenameDrive, 1);
    Function_Add("filename_ext", F_FilenameExt, 1);
    Function_Add("filename_change_ext", F_FilenameChangeExt, 2);
    Function_Add("execute_program", F_ExecuteProgram, 3);
    Function_Add("execute_shell", F_ExecuteShell, 2);
    Function_Add("parameter_count", F_ParameterCount, 0);
    Function_Add("parameter_string", F_ParameterString, 1);
    Function_Add("environment_get_variable", F_EnvironmentGetVariable, 1);
}
