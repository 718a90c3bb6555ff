#include "data/save_area.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/console.h"
#include "core/game_data.h"
#include "core/memory.h"
#include "core/runner.h"
#include "core/text_utils.h"

namespace {

// Lifts the name restriction: names outside the known folders are used as they are.
constexpr uint32_t OPTION_UNRESTRICTED_FILES = 0x10000000;

std::mutex g_mutex;
std::string g_saveRoot;        // with its trailing "/", or empty
std::string g_saveRootGame;    // the game name it was computed for
bool g_saveRootKnown = false;
std::string g_saveFolder;      // the save folder a game change named, or empty
std::string g_workingFolder;   // without trailing "/"; empty: the game folder
std::string g_launcherFolder;
StringList* g_readAllowed = nullptr;
StringList* g_writeAllowed = nullptr;

// The last failed write of this thread: where it went and the system's reason, for the one line
// that tells the player (writes run on worker threads too).
thread_local std::string t_failedPath;
thread_local std::string t_failedReason;

bool Fail(const char* path, const char* reason) {
    t_failedPath = path ? path : "";
    t_failedReason = reason;
    return false;
}
bool FailErrno(const char* path, int error) { return Fail(path, strerror(error)); }

std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return "/";
    return buffer;
}

// The name made absolute against the base folder, "\" read as "/", "." and ".." resolved
// and repeated separators folded, as the full-path step of a file name does. A trailing
// separator is kept (it names a folder). Empty for an empty name.
std::string FullPathFrom(const std::string& base, const char* name) {
    if (!name || !*name) return std::string();
    std::string s(name);
    for (char& c : s)
        if (c == '\\') c = '/';
    if (s[0] != '/') s = base + "/" + s;
    bool trailing = s.size() > 1 && s.back() == '/';
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == '/') ++i;
        size_t end = s.find('/', i);
        if (end == std::string::npos) end = s.size();
        std::string part = s.substr(i, end - i);
        i = end;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            size_t cut = out.find_last_of('/');
            out.resize(cut == std::string::npos ? 0 : cut);
            continue;
        }
        out += '/';
        out += part;
    }
    if (out.empty()) return "/";
    if (trailing) out += '/';
    return out;
}

bool IsRelative(const char* name) { return name && *name && name[0] != '/' && name[0] != '\\'; }

// The current directory is asked for only when the name is relative: names are mapped a hundred
// times a start, and each mapping tests them against several folders.
std::string FullPath(const char* name) {
    return FullPathFrom(IsRelative(name) ? CurrentDirectory() : std::string(), name);
}

// A folder in the form the prefix tests use: absolute, no trailing separator (except "/").
std::string FolderPath(const std::string& folder) {
    if (folder.empty()) return std::string();
    std::string f = FullPath(folder.c_str());
    if (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
}

// Whether path lies in folder. The test stops at a separator, so "/x/game2" is not inside
// "/x/game" (a bare byte-prefix test lets a sibling folder pass for the save area). rest gets the
// part after the folder and its separator.
bool Within(const std::string& path, const std::string& folder, std::string* rest) {
    if (folder.empty()) return false;
    if (folder == "/") {
        if (path.empty() || path[0] != '/') return false;
        if (rest) *rest = path.substr(1);
        return true;
    }
    if (path.compare(0, folder.size(), folder) != 0) return false;
    if (path.size() == folder.size()) {
        if (rest) rest->clear();
        return true;
    }
    if (path[folder.size()] != '/') return false;
    if (rest) *rest = path.substr(folder.size() + 1);
    return true;
}

std::string Join(const std::string& folder, const std::string& rest) {
    if (folder == "/") return "/" + rest;
    return rest.empty() ? folder : folder + "/" + rest;
}

// The path with every symbolic link of its existing part resolved; the part below the deepest
// existing folder is kept as it is (it holds no links yet). Empty when a link cannot be
// resolved, which covers a dangling link that a later open would follow.
std::string ResolveExisting(std::string path) {
    if (path.empty() || path[0] != '/') return std::string();
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string rest;   // the missing parts, each with its leading "/"
    for (;;) {
        struct stat st;
        if (lstat(path.c_str(), &st) == 0) {
            char resolved[PATH_MAX];
            if (!realpath(path.c_str(), resolved)) return std::string();
            std::string base = resolved;
            if (base == "/") return rest.empty() ? base : rest;
            return base + rest;
        }
        if ((errno != ENOENT && errno != ENOTDIR) || path == "/") return std::string();
        size_t cut = path.find_last_of('/');
        rest = path.substr(cut) + rest;
        path = cut == 0 ? std::string("/") : path.substr(0, cut);
    }
}

// A name mapped into the save area must stay there on the disk too: a link inside the area that
// leads out of it would let a script write anywhere. The area's own folder is never a file name.
bool StaysInSaveArea(const std::string& mapped, const std::string& root) {
    std::string realRoot = ResolveExisting(root);
    std::string realPath = ResolveExisting(mapped);
    if (realRoot.empty() || realPath.empty()) return false;
    std::string rest;
    return Within(realPath, realRoot, &rest) && !rest.empty();
}

std::string SaveRootLocked() {
    const char* game = g_Header.projectName ? g_Header.projectName : "";
    if (g_saveRootKnown && g_saveRootGame == game) return g_saveRoot;
    g_saveRootKnown = true;
    g_saveRootGame = game;
    g_saveRoot.clear();
    if (!g_saveFolder.empty()) {
        g_saveRoot = g_saveFolder;
        Console_Verbose("SavePrePend = %s\n", g_saveRoot.c_str());
        return g_saveRoot;
    }
    // The name comes from the data file: it is one folder name, never a path.
    std::string name = game;
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    if (name.empty() || name == "." || name == "..") return g_saveRoot;
    std::string base;
    const char* xdg = getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = getenv("HOME");
        std::string homeDir = home && home[0] == '/' ? home : "";
        if (homeDir.empty()) {
            if (struct passwd* pw = getpwuid(getuid()))
                if (pw->pw_dir && pw->pw_dir[0] == '/') homeDir = pw->pw_dir;
        }
        if (homeDir.empty()) return g_saveRoot;
        base = homeDir + "/.local/share";
    }
    g_saveRoot = Join(FolderPath(base), name) + "/";
    Console_Verbose("SavePrePend = %s\n", g_saveRoot.c_str());
    return g_saveRoot;
}

std::string GameFolder() {
    std::string g = FolderPath(Runner_GetGameDirectory());
    // Without a loaded game the current directory stands in for the game's folder.
    return g.empty() ? FolderPath(CurrentDirectory()) : g;
}

bool Unrestricted() { return (g_Header.flags & OPTION_UNRESTRICTED_FILES) != 0; }

std::string SaveFileNameLocked(const char* name) {
    const std::string cwd = CurrentDirectory();
    std::string a = FullPathFrom(cwd, name);
    if (a.empty()) return std::string();
    std::string rootText = SaveRootLocked();
    std::string s = FolderPath(rootText);
    std::string d = FolderPath(cwd);
    std::string w = g_workingFolder.empty() ? GameFolder() : g_workingFolder;
    std::string rest;
    std::string result;
    // A name already in the save area stays where it is. Checked first because the current
    // directory is often the home folder, which holds the save area: redirecting such a name
    // again would nest the area inside itself.
    if (!s.empty() && Within(a, s, &rest)) {
        result = a;
    } else if (!s.empty() && Within(a, d, &rest)) {
        result = Join(s, rest);
    } else if (!s.empty() && Within(a, w, &rest)) {
        result = Join(s, rest);
    } else if (!g_launcherFolder.empty() && Within(a, g_launcherFolder, nullptr)) {
        result = a;
        if (StringList_Matches(g_writeAllowed, a.c_str()))
            Console_Verbose("Warning! Save location - redirected to  parent app working dir: '%s'\n", rootText.c_str());
        return result;
    } else if (Unrestricted() || StringList_Matches(g_writeAllowed, a.c_str())) {
        return a;
    } else {
        Console_Debug("Error! not allowing file operation with filename '%s'.\n", a.c_str());
        return std::string();
    }
    if (StringList_Matches(g_writeAllowed, a.c_str()))
        Console_Verbose("Warning! Save location - redirected to: '%s'\n", result.c_str());
    // "." and the like name the area itself, and links must not lead out of it.
    if (!StaysInSaveArea(result, s)) return std::string();
    return result;
}

// The path as the disk spells it: each missing part below the game folder is matched against
// the folder's entries without regard to letter case. The path as given when nothing matches.
std::string ResolveCase(const std::string& path, const std::string& gameFolder) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) return path;
    std::string rest;
    if (!Within(path, gameFolder, &rest) || rest.empty()) return path;
    std::string current = gameFolder;
    size_t i = 0;
    while (i < rest.size()) {
        size_t end = rest.find('/', i);
        if (end == std::string::npos) end = rest.size();
        std::string part = rest.substr(i, end - i);
        i = end + 1;
        if (part.empty()) continue;
        std::string exact = Join(current, part);
        if (lstat(exact.c_str(), &st) == 0) {
            current = exact;
            continue;
        }
        DIR* dir = opendir(current.c_str());
        if (!dir) return path;
        std::string found;
        while (struct dirent* e = readdir(dir)) {
            if (strcasecmp(e->d_name, part.c_str()) == 0) {
                found = e->d_name;
                break;
            }
        }
        closedir(dir);
        if (found.empty()) return path;
        current = Join(current, found);
    }
    if (path.back() == '/') current += '/';
    return current;
}

std::string BundleFileNameLocked(const char* name) {
    std::string g = GameFolder();
    // A relative name is the game's wherever the process stands: from a folder inside the game
    // folder (a test's, or a subfolder the program was started from) it would otherwise be taken
    // as that folder's own, and the files beside the game data file would not be found. A name
    // that climbs out of the game folder is judged by the rules below, as before.
    if (IsRelative(name)) {
        std::string inGame = FullPathFrom(g, name);
        if (Within(inGame, g, nullptr)) return ResolveCase(inGame, g);
    }
    const std::string cwd = CurrentDirectory();
    std::string a = FullPathFrom(cwd, name);
    if (a.empty()) return std::string();
    std::string d = FolderPath(cwd);
    std::string rest;
    std::string result;
    if (Within(a, d, &rest)) {
        result = Within(a, g, nullptr) ? a : Join(g, rest);
    } else if (!g_workingFolder.empty() && Within(a, g_workingFolder, &rest)) {
        result = Join(g, rest);
    } else if (Unrestricted() || StringList_Matches(g_readAllowed, a.c_str())) {
        return a;
    } else {
        return std::string();
    }
    return ResolveCase(result, g);
}

int CopyOut(const std::string& mapped, char* out, int size) {
    if (!out || size <= 0) return -1;
    // A name too long for the text area is refused, never cut: a cut name is another file.
    if ((int64_t)mapped.size() >= size || (int64_t)mapped.size() >= LOADSAVE_NAME_MAX) {
        out[0] = 0;
        return 0;
    }
    memcpy(out, mapped.c_str(), mapped.size() + 1);
    return 0;
}

}  // namespace

void LoadSave_Init() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_saveRootKnown = false;
    g_saveRoot.clear();
}

void LoadSave_SetSaveFolder(const char* folder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_saveFolder = folder && folder[0] ? FolderPath(folder) : std::string();
    if (!g_saveFolder.empty() && g_saveFolder.back() != '/') g_saveFolder += '/';
    g_saveRootKnown = false;
    g_saveRoot.clear();
}

const char* LoadSave_SaveRoot() {
    std::lock_guard<std::mutex> lock(g_mutex);
    SaveRootLocked();
    return g_saveRoot.c_str();
}

int LoadSave_SaveFileName(char* out, int size, const char* name) {
    if (!name) {
        if (out && size > 0) out[0] = 0;
        return -1;
    }
    std::string mapped;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        mapped = SaveFileNameLocked(name);
    }
    return CopyOut(mapped, out, size);
}

int LoadSave_BundleFileName(char* out, int size, const char* name) {
    if (!name) {
        if (out && size > 0) out[0] = 0;
        return -1;
    }
    std::string mapped;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        mapped = BundleFileNameLocked(name);
    }
    return CopyOut(mapped, out, size);
}

bool LoadSave_SaveFileExists(const char* name) {
    char path[LOADSAVE_NAME_MAX];
    LoadSave_SaveFileName(path, sizeof path, name);
    return LoadSave_CanOpen(path);
}

bool LoadSave_BundleFileExists(const char* name) {
    char path[LOADSAVE_NAME_MAX];
    LoadSave_BundleFileName(path, sizeof path, name);
    return LoadSave_CanOpen(path);
}

uint8_t* LoadSave_ReadSaveFile(const char* name, int32_t* outSize) {
    char path[LOADSAVE_NAME_MAX];
    LoadSave_SaveFileName(path, sizeof path, name);
    return LoadSave_ReadFile(path, outSize);
}

uint8_t* LoadSave_ReadBundleFile(const char* name, int32_t* outSize) {
    char path[LOADSAVE_NAME_MAX];
    LoadSave_BundleFileName(path, sizeof path, name);
    return LoadSave_ReadFile(path, outSize);
}

bool LoadSave_WriteFile(const char* name, const void* bytes, int64_t count, FileAccess access) {
    char path[LOADSAVE_NAME_MAX];
    LoadSave_SaveFileName(path, sizeof path, name);
    if (!path[0]) return Fail(name, "the name lies outside the save area");
    return LoadSave_WriteDiskFile(path, bytes, count, access);
}

const char* LoadSave_FailedWritePath() { return t_failedPath.c_str(); }
const char* LoadSave_FailedWriteReason() { return t_failedReason.c_str(); }

void LoadSave_ReportFailedWrite() {
    Console_Debug("ERROR!!! :: Failed to write file: %s: %s\n", t_failedPath.c_str(), t_failedReason.c_str());
}

bool LoadSave_DeleteFile(const char* name) {
    char path[LOADSAVE_NAME_MAX];
    LoadSave_SaveFileName(path, sizeof path, name);
    if (!path[0]) return false;
    struct stat st;
    if (lstat(path, &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return unlink(path) == 0;
}

uint8_t* LoadSave_ReadFile(const char* path, int32_t* outSize) {
    if (outSize) *outSize = 0;
    if (!path || !*path) return nullptr;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    // Buffers and streams count in 32 bits: a larger file cannot be held.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size >= INT32_MAX) {
        close(fd);
        return nullptr;
    }
    size_t size = (size_t)st.st_size;
    uint8_t* block = (uint8_t*)MemoryManager_Alloc(size + 1, __FILE__, __LINE__, false);
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, block + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += (size_t)n;
    }
    close(fd);
    // A file that shrank while it was read gives what was there.
    block[done] = 0;
    if (outSize) *outSize = (int32_t)done;
    return block;
}

bool LoadSave_CanOpen(const char* path) {
    if (!path || !*path) return false;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // A folder opens for reading on this system but is no file.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return ok;
}

FILE* LoadSave_fopen(const char* path, const char* mode) {
    if (!path || !*path || !mode) return nullptr;
    return fopen(path, mode);
}

bool File_CreateParentDirectory(const char* path) {
    if (!path || !*path) return Fail(path, "no file is named");
    std::string p(path);
    size_t cut = p.find_last_of('/');
    if (cut == std::string::npos || cut == 0) return true;
    p.resize(cut);
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != '/') continue;
        std::string part = p.substr(0, i);
        // The save area holds the player's own files (the mod service's token among them): the
        // folders made for it are the player's alone.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return FailErrno(path, errno);
    }
    struct stat st;
    if (stat(p.c_str(), &st) != 0) return FailErrno(path, errno);
    if (!S_ISDIR(st.st_mode)) return FailErrno(path, ENOTDIR);
    return true;
}

struct LoadSaveWriter {
    std::string path;
    std::string temp;
    int fd = -1;
    bool ok = true;
};

LoadSaveWriter* LoadSave_BeginDiskWrite(const char* path, FileAccess access) {
    if (!path || !*path) {
        Fail(path, "the name lies outside the save area");
        return nullptr;
    }
    if (!File_CreateParentDirectory(path)) return nullptr;
    LoadSaveWriter* w = new LoadSaveWriter;
    w->path = path;
    w->temp = w->path + ".tmp";
    const bool mine = access == FILE_PRIVATE;
    w->fd = open(w->temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mine ? 0600 : 0666);
    // A temporary file left by an earlier write keeps the mode it was made with: a private one
    // is set to the player's alone before a byte goes in.
    int error = w->fd < 0 ? errno : 0;
    if (w->fd >= 0 && mine && fchmod(w->fd, 0600) != 0) {
        error = errno;
        close(w->fd);
        unlink(w->temp.c_str());
        w->fd = -1;
    }
    if (w->fd < 0) {
        FailErrno(path, error);
        delete w;
        return nullptr;
    }
    return w;
}

LoadSaveWriter* LoadSave_BeginWrite(const char* name, FileAccess access) {
    char path[LOADSAVE_NAME_MAX];
    LoadSave_SaveFileName(path, sizeof path, name);
    return LoadSave_BeginDiskWrite(path, access);
}

bool LoadSave_WritePiece(LoadSaveWriter* w, const void* bytes, int64_t count) {
    if (!w || count < 0 || (count > 0 && !bytes)) return false;
    const uint8_t* p = (const uint8_t*)bytes;
    int64_t done = 0;
    while (w->ok && done < count) {
        ssize_t n = write(w->fd, p + done, (size_t)(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing and gives no error has found the disk full.
            FailErrno(w->path.c_str(), n < 0 ? errno : ENOSPC);
            w->ok = false;
        } else {
            done += n;
        }
    }
    return w->ok;
}

bool LoadSave_FinishWrite(LoadSaveWriter* w) {
    if (!w) return false;
    bool ok = w->ok;
    if (ok && fsync(w->fd) != 0) ok = FailErrno(w->path.c_str(), errno);
    if (close(w->fd) != 0 && ok) ok = FailErrno(w->path.c_str(), errno);
    if (ok && rename(w->temp.c_str(), w->path.c_str()) != 0) ok = FailErrno(w->path.c_str(), errno);
    if (!ok) unlink(w->temp.c_str());
    delete w;
    return ok;
}

void LoadSave_AbandonWrite(LoadSaveWriter* w) {
    if (!w) return;
    close(w->fd);
    unlink(w->temp.c_str());
    delete w;
}

namespace {

// Whether the file at the path holds these bytes already, as the write would leave it: a file of its
// own (no link to it or from it) that the player owns, the player's alone when it is to be private.
// The game writes its settings back at every start as it read them: each such write made a file
// anew and waited for the disk (fsync) for the bytes the file held.
bool HoldsAlready(const char* path, const void* bytes, int64_t count, FileAccess access) {
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == geteuid() &&
                st.st_size == count && (access != FILE_PRIVATE || (st.st_mode & 077) == 0);
    // Read in pieces, so that a large file that differs is left at its first differing piece.
    constexpr int64_t kPiece = 64 << 10;
    std::string piece;
    const uint8_t* want = (const uint8_t*)bytes;
    for (int64_t done = 0; same && done < count;) {
        piece.resize((size_t)std::min(kPiece, count - done));
        ssize_t n = read(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        same = n > 0 && memcmp(piece.data(), want + done, (size_t)n) == 0;
        done += n;
    }
    close(fd);
    return same;
}

}  // namespace

bool LoadSave_WriteDiskFile(const char* path, const void* bytes, int64_t count, FileAccess access) {
    if (!path || !*path) return Fail(path, "the name lies outside the save area");
    if (count < 0 || (count > 0 && !bytes)) return Fail(path, "nothing to write was given");
    if (HoldsAlready(path, bytes, count, access)) return true;
    // The old file stays whole until the new one is complete: write beside it, then rename over.
    LoadSaveWriter* w = LoadSave_BeginDiskWrite(path, access);
    if (!w) return false;
    LoadSave_WritePiece(w, bytes, count);
    return LoadSave_FinishWrite(w);
}

void LoadSave_AllowRead(const char* path, bool prefix) {
    if (!path || !*path) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    StringList_Add(&g_readAllowed, FullPath(path).c_str(), prefix);
}

void LoadSave_AllowWrite(const char* path, bool prefix) {
    if (!path || !*path) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    StringList_Add(&g_writeAllowed, FullPath(path).c_str(), prefix);
}

void LoadSave_ClearAllowLists() {
    std::lock_guard<std::mutex> lock(g_mutex);
    StringList_Free(&g_readAllowed);
    StringList_Free(&g_writeAllowed);
}

void LoadSave_SetWorkingDirectory(const char* folder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_workingFolder = folder && *folder ? FolderPath(folder) : std::string();
}

void LoadSave_SetLauncherDirectory(const char* folder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_launcherFolder = folder && *folder ? FolderPath(folder) : std::string();
}
