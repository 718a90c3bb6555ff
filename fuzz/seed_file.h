// The seed writers' one way to put a file down: written beside its name and renamed over it, so a
// seed is whole or absent. A write that fails (a corpus folder that is not there, a full disk) is
// said on the error stream with the file and the system's reason, and the writer then ends with
// exit code 1 (SeedFilesExitCode), so a run that wrote nothing never passes for one that wrote
// its seeds. A fuzz target that writes its seeds as it starts (FUZZ_<TARGET>_SEEDS=<folder>) ends
// there the same way (EndIfSeedsFailed).
#pragma once
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

inline bool g_SeedFileFailed = false;

inline bool WriteSeedFile(const std::string& path, const void* data, size_t size) {
    const std::string temporary = path + ".tmp";
    FILE* f = fopen(temporary.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "%s: %s\n", path.c_str(), strerror(errno));
        g_SeedFileFailed = true;
        return false;
    }
    const bool written = fwrite(data, 1, size, f) == size;
    const int writeError = errno;
    if (fclose(f) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        fprintf(stderr, "%s: %s\n", path.c_str(), strerror(written ? errno : writeError));
        remove(temporary.c_str());
        g_SeedFileFailed = true;
        return false;
    }
    return true;
}

inline int SeedFilesExitCode() { return g_SeedFileFailed ? 1 : 0; }

// After a fuzz target's seeds: when one was not written, a line naming the folder and the process
// ends with SeedFilesExitCode() (its exit handlers run, so the game it started ends as usual).
inline void EndIfSeedsFailed(const char* target, const char* folder) {
    if (!g_SeedFileFailed) return;
    fprintf(stderr, "%s: the seeds were not written into %s\n", target, folder);
    exit(SeedFilesExitCode());
}
