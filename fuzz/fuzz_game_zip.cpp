// The game's ZIP reader (game scripts) over an archive file written from the input: every entry
// listed is extracted, one by one and all at once. Nothing may be written outside the folder the
// entries go to, and the only runtime error allowed is the reader's own note on an entry's version.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "data/save_area.h"
#include "fuzz_game_support.h"
#include "game_code.h"

using namespace tsl;

namespace {

bool VersionNote(const char* message) { return !strcmp(message, "Version 14 only"); }

// Every file of the game's folder (the save area's parent) that was not there at the start lies
// under the save area's "fuzz" folder: the archive and the entries extracted, nothing else.
std::set<std::string>& AtStart() {
    static std::set<std::string> files;
    return files;
}

template <class F>
void EachFile(F f) {
    namespace fs = std::filesystem;
    const fs::path top = fs::path(LoadSave_SaveRoot()).parent_path().parent_path();
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_directory()) f(it->path().string());
}

void CheckNothingEscaped() {
    const std::string allowed = std::string(LoadSave_SaveRoot()) + "fuzz/";
    EachFile([&](const std::string& path) {
        if (path.rfind(allowed, 0) == 0 || AtStart().count(path)) return;
        fprintf(stderr, "written outside the destination: %s\n", path.c_str());
        __builtin_trap();
    });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(VersionNote);
    EachFile([](const std::string& path) { AtStart().insert(path); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    if (!LoadSave_WriteFile("fuzz/in.zip", data, (int64_t)size)) return 0;
    Value reader = s::zip_reader_create("fuzz/in.zip");
    s::zip_reader_extract_all(reader, "fuzz/all");
    Value list = reader[1];
    for (Value i = 0; i < b::ds_list_size(list); ++i) {
        Value entry = b::ds_list_find_value(list, i);
        s::zip_reader_extract(reader, entry[3], "fuzz/one.bin");
    }
    s::zip_reader_destroy(reader);
    CheckNothingEscaped();
    std::error_code ec;
    std::filesystem::remove_all(std::string(LoadSave_SaveRoot()) + "fuzz", ec);
    return 0;
}
