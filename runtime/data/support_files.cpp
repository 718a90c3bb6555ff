// File names, folders, attributes and the file search on the disk.
#include "data/support_files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/memory.h"

namespace {

char* NewText(const char* text, size_t length) {
    char* out = (char*)MemoryManager_Alloc(length + 1, __FILE__, __LINE__, false);
    if (length) memcpy(out, text, length);
    out[length] = 0;
    return out;
}
char* NewText(const std::string& s) { return NewText(s.data(), s.size()); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The position of the last separator, or -1.
long LastSeparator(const char* path) {
    long last = -1;
    for (long i = 0; path[i]; ++i)
        if (IsSeparator(path[i])) last = i;
    return last;
}

// "*" any run, "?" one character, letters without regard to case; "*.*" is every name. Greedy
// with one back-track point, so no mask can make the match slow.
bool MaskMatches(const char* mask, const char* name) {
    if (strcmp(mask, "*.*") == 0) return true;
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    const char* starMask = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*mask == '*') {
            starMask = ++mask;
            starName = name;
        } else if (*mask == '?' || (*mask && lower((unsigned char)*mask) == lower((unsigned char)*name))) {
            ++mask;
            ++name;
        } else if (starMask) {
            mask = starMask;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*mask == '*') ++mask;
    return *mask == 0;
}

uint32_t AttributesOf(const struct stat& st, const char* name) {
    uint32_t a = 0;
    if (S_ISDIR(st.st_mode)) a |= FA_DIRECTORY;
    else if (S_ISREG(st.st_mode)) a |= FA_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) a |= FA_READONLY;
    if (name[0] == '.') a |= FA_HIDDEN;
    return a;
}

struct FindList {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    size_t next = 0;
};
FindList g_find;

void SearchMask(const char* mask, uint32_t requested) {
    if (!mask || !*mask) return;
    long cut = LastSeparator(mask);
    std::string folder = cut < 0 ? std::string(".") : std::string(mask, cut == 0 ? 1 : (size_t)cut);
    const char* pattern = mask + cut + 1;
    if (!*pattern) return;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    int fd = dirfd(dir);
    while (struct dirent* e = readdir(dir)) {
        if (Support_IsDotEntry(e->d_name) || !MaskMatches(pattern, e->d_name)) continue;
        struct stat st;
        if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        uint32_t a = AttributesOf(st, e->d_name) & 0x37;
        bool passes = (a & FA_DIRECTORY) ? (requested & FA_DIRECTORY) != 0
                                          : (requested & ~(uint32_t)FA_DIRECTORY) == 0 || (requested & a) != 0;
        if (passes) FileFind_AddName(e->d_name);
    }
    closedir(dir);
}

// Deletes what the folder holds; fd is the open folder. Links and files are unlinked, folders
// opened without following a link and emptied first. The depth bound keeps a hostile tree from
// running out of descriptors.
bool EmptyFolder(int fd, int depth) {
    if (depth > 200) return false;
    struct stat self;
    // A folder without write permission cannot lose its entries: made writable first, as the
    // read-only flag of a file is cleared before deleting it elsewhere.
    if (fstat(fd, &self) == 0 && (self.st_mode & (S_IWUSR | S_IXUSR)) != (S_IWUSR | S_IXUSR))
        fchmod(fd, self.st_mode | S_IWUSR | S_IXUSR);
    int readFd = dup(fd);
    if (readFd < 0) return false;
    DIR* dir = fdopendir(readFd);
    if (!dir) {
        close(readFd);
        return false;
    }
    std::vector<std::string> entries;
    while (struct dirent* e = readdir(dir))
        if (!Support_IsDotEntry(e->d_name)) entries.push_back(e->d_name);
    closedir(dir);
    bool ok = true;
    for (const std::string& name : entries) {
        struct stat st;
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                ok = false;
                continue;
            }
            bool emptied = EmptyFolder(child, depth + 1);
            close(child);
            if (!emptied || unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) ok = false;
        } else if (unlinkat(fd, name.c_str(), 0) != 0) {
            ok = false;
        }
    }
    return ok;
}

std::string g_tempDirectory;

}  // namespace

// ---- File names ----

char* Filename_GetExtension(const char* path) {
    if (!path) return NewText("", 0);
    const char* name = path + LastSeparator(path) + 1;
    const char* dot = strrchr(name, '.');
    return dot ? NewText(dot, strlen(dot)) : NewText("", 0);
}

char* Filename_GetDirectory(const char* path) {
    if (!path) return NewText("", 0);
    long cut = LastSeparator(path);
    return cut < 0 ? NewText("", 0) : NewText(path, (size_t)cut);
}

char* Filename_GetName(const char* path) {
    if (!path) return NewText("", 0);
    const char* name = path + LastSeparator(path) + 1;
    return NewText(name, strlen(name));
}

char* Filename_GetDrive(const char* path) {
    if (path && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':')
        return NewText(path, 2);
    return NewText("", 0);
}

// ---- Files and folders ----

bool Support_FileExists(const char* path) {
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool Support_DirectoryExists(const char* path) {
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Folders are made for the save area, whose files are the player's alone.
bool Support_CreateDirectory(const char* path) {
    return path && *path && (mkdir(path, 0700) == 0 || (errno == EEXIST && Support_DirectoryExists(path)));
}

bool Support_CreateDirectoryTree(const char* path) {
    if (!path) return false;
    std::string p(path);
    if (!p.empty() && IsSeparator(p.back())) p.pop_back();
    if (p.size() <= 2 || Support_DirectoryExists(p.c_str())) return true;
    long cut = LastSeparator(p.c_str());
    if (cut > 0 && !Support_CreateDirectoryTree(p.substr(0, (size_t)cut).c_str())) return false;
    return Support_CreateDirectory(p.c_str());
}

bool Support_DeleteDirectoryTree(const char* path) {
    if (!path || !*path) return false;
    std::string p(path);
    while (p.size() > 1 && IsSeparator(p.back())) p.pop_back();
    long cut = LastSeparator(p.c_str());
    std::string parent = cut < 0 ? std::string(".") : cut == 0 ? std::string("/") : p.substr(0, (size_t)cut);
    std::string name = p.substr((size_t)(cut + 1));
    if (name.empty() || Support_IsDotEntry(name.c_str())) return false;
    int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) return false;
    // Opened through its parent without following a link: the folder deleted is the one named,
    // and a link standing in its place is left alone.
    int fd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    bool ok = false;
    if (fd >= 0) {
        EmptyFolder(fd, 0);
        close(fd);
        ok = unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
    }
    close(parentFd);
    return ok;
}

void Support_StripTrailingBackslash(char* path) {
    if (!path) return;
    size_t n = strlen(path);
    if (n > 0 && IsSeparator(path[n - 1])) path[n - 1] = 0;
}

bool Support_IsDotEntry(const char* name) {
    return name && name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

char* Support_GetCurrentDirectory() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return NewText("", 0);
    return NewText(buffer, strlen(buffer));
}

void Support_InitTempDirectory() {
    const char* tmp = getenv("TMPDIR");
    g_tempDirectory = tmp && tmp[0] == '/' ? tmp : "/tmp";
}

char* Support_GetTempDirectory() {
    if (g_tempDirectory.empty()) Support_InitTempDirectory();
    return NewText(g_tempDirectory);
}

char* File_GetTempDirectory() { return Support_GetTempDirectory(); }

uint32_t Support_FileAttributes(const char* path) {
    struct stat st;
    if (!path || !*path || lstat(path, &st) != 0) return 0;
    std::string p(path);
    while (p.size() > 1 && IsSeparator(p.back())) p.pop_back();
    return AttributesOf(st, p.c_str() + LastSeparator(p.c_str()) + 1);
}

// ---- The file search ----

void File_FindFirst(const char* firstMask, const char* secondMask, uint32_t attributes) {
    SearchMask(firstMask, attributes);
    SearchMask(secondMask, attributes);
}

bool FileFind_AddName(const char* name) {
    if (!name || Support_IsDotEntry(name)) return false;
    if (!g_find.seen.insert(name).second) return false;
    g_find.names.push_back(name);
    return true;
}

const char* FileFind_Next() {
    if (g_find.next >= g_find.names.size()) return nullptr;
    return g_find.names[g_find.next++].c_str();
}

void FileFind_Clear() {
    g_find.names.clear();
    g_find.seen.clear();
    g_find.next = 0;
}

void Support_LoadHook() {}
void Support_ShutdownHook() {}
