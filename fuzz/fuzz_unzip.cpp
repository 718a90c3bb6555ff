// ZIP archives unpacked into the save area. Each input is written into the save area as an
// archive and unpacked; no file may then lie anywhere under the fuzz folder but in the destination
// (and the archive itself), and nothing may crash. The save area lives under a fresh folder of the
// process's own (fuzz_folder.h: in TMPDIR, else on a memory file system where there is one, so the
// runs are not held up by the disk), which goes however the process ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <ftw.h>
#include <sys/stat.h>

#include "core/game_data.h"
#include "data/save_area.h"
#include "data/unzip.h"
#include "fuzz_folder.h"

namespace {

std::string g_root;       // the fuzz folder
std::string g_game;       // the game's own folder (the current directory)
std::string g_save;       // the save area
std::string g_archive;
std::string g_output;
// A small bound keeps each run quick; the bound's own path is exercised all the more.
constexpr int64_t TOTAL_LIMIT = 8 << 20;

bool Inside(const std::string& path, const std::string& folder) {
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

int CheckEntry(const char* path, const struct stat*, int type, struct FTW*) {
    if (type == FTW_D || type == FTW_DP) return 0;
    std::string p = path;
    if (p == g_archive || Inside(p, g_output)) return 0;
    fprintf(stderr, "a file outside the destination: %s\n", path);
    abort();
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    remove(path);
    return 0;
}

}  // namespace

std::string Runner_GetGameDirectory() { return g_game; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_root = FuzzFolder_Make("scrivlet-fuzz-unzip");
    g_game = g_root + "/game";
    mkdir(g_game.c_str(), 0777);
    setenv("XDG_DATA_HOME", (g_root + "/xdg").c_str(), 1);
    g_Header.projectName = "FuzzGame";
    LoadSave_Init();
    g_save = g_root + "/xdg/FuzzGame";
    g_archive = g_save + "/in.zip";
    g_output = g_save + "/out";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!LoadSave_WriteDiskFile(g_archive.c_str(), data, (int64_t)size)) abort();
    Zip_Unzip(g_archive.c_str(), g_output.c_str(), TOTAL_LIMIT);
    nftw(g_root.c_str(), CheckEntry, 16, FTW_PHYS);
    nftw(g_output.c_str(), RemoveEntry, 16, FTW_PHYS | FTW_DEPTH);
    return 0;
}
