// A downloaded level's update archive, which comes from outside: the packed game is started once,
// a level made by the game's own saver (a start, two platforms, a finish in the small editor room)
// is installed as level 12345, and the game is taken back to the title menu. Each input is then the
// archive of an update of that level: written where the download puts it and handed to the level
// page's download completion with the bound data the page's "Update" gives it (the id, the data
// folder and the new record's text; the record map keeps the old record meanwhile).
//
// Whatever the input holds: no runtime error and no report; nothing is written outside
// "modio/temp/" and the level's folder, and nothing of the level's download is left under
// "modio/temp/"; the level stays listed, the old one with its config.json and file unchanged and
// alone in its folder, its record still in the map and one "Extraction failed for mod 12345: ..."
// shown, unless a checked new one replaced
// it whole (the new config.json, every level file one the index takes, no message). A replaced
// level is put back before the next input.
//
// Seeds: with FUZZ_MOD_ARCHIVE_SEEDS naming a folder, the start writes there archives of the game's
// ZIP writer: the saved level deflated and stored, two levels beside a text file, a level the
// document check refuses, and no level file.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/memory.h"
#include "data/save_area.h"
#include "fuzz_game_support.h"
#include "game_code.h"
#include "levels/level_document.h"
#include "modio/mod_install.h"
#include "script/builtins.h"
#include "script/error_hook.h"
#include "seed_file.h"

using namespace tsl;

namespace {

constexpr int kArchiveTitleRoom = 1;
constexpr int kArchiveEditorRoom = 106;
constexpr double kArchiveMod = 12345;
const char* const kArchiveFolder = "modio/mods/12345";
const char* const kArchiveOldRecord =
    "{\"id\":12345,\"name\":\"docks\",\"stats\":{\"mod_id\":12345},\"modfile\":{\"filehash\":{\"md5\":\"old\"}}}";
const char* const kArchiveNewRecord =
    "{\"id\":12345,\"name\":\"docks\",\"stats\":{\"mod_id\":12345},\"modfile\":{\"filehash\":{\"md5\":\"new\"},"
    "\"download\":{\"binary_url\":\"https://mods.invalid/12345.zip\"}}}";

int g_messages = 0;
std::string g_lastMessage;
std::string g_oldLevel;   // the installed level's file, as the saver wrote it

void ArchiveOnReport(const char* message, const char*, bool) {
    fprintf(stderr, "mod archive: a report came: %s\n", message);
    abort();
}

void ArchiveRequire(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "mod archive: %s\n", what);
    abort();
}

void ArchiveQuiet(RValue&, CInstance*, CInstance*, int, RValue*) {}

// The failure box would wait for a player; it is counted instead.
void CountMessage(RValue&, CInstance*, CInstance*, int argc, RValue* argv) {
    ++g_messages;
    g_lastMessage = argc > 0 && RValue_GetText(&argv[0]) ? RValue_GetText(&argv[0]) : "";
}

bool ArchiveInRoom(int room) {
    Frame frame("fuzz", nullptr, nullptr);
    return Value(global[g::room]) == room;
}

std::string SaveText(const std::string& name) {
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile(name.c_str(), &size);
    if (!bytes) return "(none)";
    std::string text(reinterpret_cast<const char*>(bytes), size);
    MemoryManager_Free(bytes);
    return text;
}

// Every file and folder of the game's folder (the save area's parent) outside "modio/temp/" and the
// level's folder, a file with its size and change time: what an input may not touch.
using Files = std::map<std::string, std::pair<long long, long long>>;

Files Untouchable() {
    namespace fs = std::filesystem;
    const std::string root = LoadSave_SaveRoot();
    const std::string temp = root + "modio/temp/", level = root + kArchiveFolder + "/";
    const fs::path top = fs::path(root).parent_path().parent_path();
    Files files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string path = it->path().string(), inside = path + "/";
        if (inside.rfind(temp, 0) == 0 || inside.rfind(level, 0) == 0) continue;
        struct stat st{};
        if (lstat(path.c_str(), &st) != 0) continue;
        // A folder counts by being there: its time changes with what moves in and out below it.
        if (S_ISDIR(st.st_mode)) files[path] = {-1, -1};
        else files[path] = {(long long)st.st_size, (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return files;
}

// The level folder's entries, sorted, each followed by a space.
std::string LevelFolderHolds() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(LoadSave_SaveRoot()) / kArchiveFolder;
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        names.push_back(it->path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names) out += name + " ";
    return out;
}

Files& AtStart() {
    static Files files;
    return files;
}

// The installed level as the page found it: its folder, and its record in the map by an index run.
void InstallOld() {
    b::directory_destroy(kArchiveFolder);
    ArchiveRequire(LoadSave_WriteFile("modio/mods/12345/config.json", kArchiveOldRecord, strlen(kArchiveOldRecord)),
                   "the old record could not be written");
    ArchiveRequire(LoadSave_WriteFile("modio/mods/12345/data/level.dat", g_oldLevel.data(), (int64_t)g_oldLevel.size()),
                   "the old level could not be written");
    s::scr_index_downloaded_levels();
}

Value Md5(const Value& record) {
    if (!(s::qs_exists(record, 1) == Value(1))) return Value();
    return s::qs_get(record, "modfile", "filehash", "md5");
}

// The archive the game's ZIP writer makes of these entries (deflated unless `stored`).
void WriteArchive(const std::string& folder, const char* name, std::initializer_list<std::pair<const char*, std::string>> entries,
                  bool stored = false) {
    Value writer = s::zip_create(stored ? Value(0) : Value(-1));
    for (const auto& [entry, text] : entries) {
        Value buffer = b::buffer_create(text.size() + 1, k::buffer_fixed, 1);
        b::buffer_write(buffer, k::buffer_text, text.c_str());
        s::zip_add_buffer_ext(writer, entry, buffer, 0, (double)text.size());
        b::buffer_delete(buffer);
    }
    Value out = s::zip_get_buffer(writer);
    const int size = b::buffer_tell(out).Int();
    std::string bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = (char)b::buffer_peek(out, i, k::buffer_u8).Int();
    s::zip_destroy(writer);
    WriteSeedFile(folder + "/" + name, bytes.data(), bytes.size());
}

// In the editor room: the level the saver makes of a start, two platforms and a finish, under
// `name`, as its file's text.
std::string SavedLevel(const Value& editor, const char* name) {
    TSL_WITH(editor) { s::scr_save_custom_level(name); }
    return Value(s::qs_json_encode(at(editor)[v::levelmap])).Text();
}

void MakeLevels() {
    {
        Frame frame("fuzz", nullptr, nullptr);
        global[g::leveledit] = 1;
        b::room_goto(kArchiveEditorRoom);
    }
    for (int step = 0; step < 5 && !ArchiveInRoom(kArchiveEditorRoom); ++step) FuzzGame_Step(1);
    ArchiveRequire(ArchiveInRoom(kArchiveEditorRoom), "the editor room was not entered");
    {
        Frame frame("fuzz", nullptr, nullptr);
        Value editor = b::instance_find(o::obj_level_editor, 0);
        if (editor < 0) editor = b::instance_create_layer(0, 0, "instances", o::obj_level_editor);
        at(editor)[v::testing] = 0;
        at(editor)[v::painting] = 0;
        at(editor)[v::levelmap] = 0;
        b::instance_create_layer(400, 824, "instances", o::obj_platform_startpos);
        b::instance_create_layer(808, 800, "instances", o::obj_platform_6x1);
        b::instance_create_layer(1096, 800, "instances", o::obj_platform_6x1);
        b::instance_create_layer(1504, 824, "instances", o::obj_platform_finish);
        g_oldLevel = SavedLevel(editor, "old docks");
        if (const char* seeds = getenv("FUZZ_MOD_ARCHIVE_SEEDS")) {
            const std::string level = SavedLevel(editor, "new docks");
            WriteArchive(seeds, "saved_deflated", {{"level.dat", level}});
            WriteArchive(seeds, "saved_stored", {{"level.dat", level}}, true);
            WriteArchive(seeds, "two_levels", {{"a.dat", level}, {"readme.txt", "hello"}, {"b.dat", SavedLevel(editor, "other")}});
            WriteArchive(seeds, "refused_level", {{"level.dat", "{\"levelname\":\"x\",\"room\":106}"}});
            WriteArchive(seeds, "no_level", {{"readme.txt", "hello"}});
            EndIfSeedsFailed("fuzz_mod_archive", seeds);
        }
        global[g::leveledit] = 0;
        b::room_goto(kArchiveTitleRoom);
    }
    for (int step = 0; step < 30 && !ArchiveInRoom(kArchiveTitleRoom); ++step) FuzzGame_Step(1);
    ArchiveRequire(ArchiveInRoom(kArchiveTitleRoom), "the title menu did not come back");
    FuzzGame_Step(2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(nullptr);
    for (int step = 0; step < 30 && !ArchiveInRoom(kArchiveTitleRoom); ++step) FuzzGame_Step(1);
    ArchiveRequire(ArchiveInRoom(kArchiveTitleRoom), "the title menu did not come");
    FuzzGame_Step(1);
    MakeLevels();
    Function_TakeOver("show_debug_message", ArchiveQuiet);
    Function_TakeOver("show_message", CountMessage);
    RuntimeError_ReportHook = ArchiveOnReport;
    Frame frame("fuzz", nullptr, nullptr);
    ArchiveRequire(b::instance_exists(o::obj_menu) && b::instance_exists(o::obj_modio),
                   "the title menu has no menu object or mod-service controller");
    InstallOld();
    ArchiveRequire(global[g::dl_level_count] == 1, "the saved level was not listed");
    AtStart() = Untouchable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    Frame frame("fuzz", nullptr, nullptr);
    const Value path = modio::ArchivePath(kArchiveMod);
    ArchiveRequire(LoadSave_WriteFile(path.Text(), data, (int64_t)size), "the input could not be written");
    // What "Update" leaves: the old record in the map, the new one's text in the download's data.
    ArchiveRequire(Md5(s::qs_map_find_value(global[g::modio_config_map], kArchiveMod)) == "old",
                   "the old level's record is not in the map");
    Value fresh = s::qs_json_decode(kArchiveNewRecord);
    const Value freshText = s::qs_json_encode(fresh);
    s::qs_map_destroy(fresh);
    g_messages = 0;
    s::__lf_mdef_modio_item_menu_zip_dl(Value(), path, Value::Array(kArchiveMod, Value(kArchiveFolder) + "/data", freshText));

    const Files now = Untouchable();
    if (now != AtStart()) {
        for (const auto& [file, stamp] : now)
            if (!AtStart().count(file) || AtStart().at(file) != stamp) fprintf(stderr, "mod archive: written: %s\n", file.c_str());
        for (const auto& [file, stamp] : AtStart())
            if (!now.count(file)) fprintf(stderr, "mod archive: gone: %s\n", file.c_str());
        ArchiveRequire(false, "a file outside modio/temp/ and the level's folder changed");
    }
    ArchiveRequire(!b::directory_exists("modio/temp/12345") && !b::file_exists(path), "the download left files under modio/temp/");
    const std::string config = SaveText(std::string(kArchiveFolder) + "/config.json");
    const bool replaced = config == Value(freshText).Text();
    if (replaced) {
        ArchiveRequire(g_messages == 0, "an accepted archive showed a message");
        ArchiveRequire(Md5(s::qs_map_find_value(global[g::modio_config_map], kArchiveMod)) == "new",
                       "the new level's record is not in the map");
    } else {
        ArchiveRequire(config == kArchiveOldRecord, "a refused archive changed config.json");
        ArchiveRequire(SaveText(std::string(kArchiveFolder) + "/data/level.dat") == g_oldLevel,
                       "a refused archive changed the old level");
        ArchiveRequire(LevelFolderHolds() == "config.json data data/level.dat ", "a refused archive left files in the level's folder");
        ArchiveRequire(g_messages == 1 && g_lastMessage.rfind("Extraction failed for mod 12345: ", 0) == 0,
                       "a refused archive did not say so once");
        ArchiveRequire(Md5(s::qs_map_find_value(global[g::modio_config_map], kArchiveMod)) == "old",
                       "a refused archive changed the old record in the map");
    }
    s::scr_index_downloaded_levels();
    ArchiveRequire(global[g::dl_level_count] == 1 && global[g::dl_level_id][0] == kArchiveMod, "the level is no longer listed");
    if (!replaced) {
        ArchiveRequire(Value(s::qs_map_find_value(Value(global[g::dl_level])[0], "levelname")) == "old docks",
                       "another level than the old one is listed");
    } else {
        // Every level file of the new set is one the index takes.
        std::vector<Value> files;
        for (Value name = b::file_find_first(Value(kArchiveFolder) + "/data/*.dat", 0); name != ""; name = b::file_find_next())
            files.push_back(Value(kArchiveFolder) + "/data/" + name);
        b::file_find_close();
        for (const Value& file : files) {
            Value text;
            Value document;
            ArchiveRequire(levels::ReadLevelFile(file, file, &text) && levels::DecodeLevelText(text, file, &document),
                           "an installed level file is no level");
            s::qs_map_destroy(document);
        }
        InstallOld();
    }
    return 0;
}
