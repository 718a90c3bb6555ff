// Level files and texts from outside, as the game meets them: the packed game is started once and
// brought into the small editor room with the level editor on; then each input is
//   - a level file "my_levels/fuzz.dat", indexed and loaded as the chosen level of the index;
//   - a host's level text, loaded by the controller's room start;
//   - a downloaded level's ".dat", indexed.
// Whatever the input holds, no runtime error and no report may come; a load makes no instance
// outside the level families (and what their parts make); a refused level leaves the room as it
// was; and what the indexes list is a level of a plain name in an editor room.
//
// Seeds: with FUZZ_LEVEL_FILES_SEEDS naming a folder, the start writes there the level map of a
// room of many kinds of parts as the saver makes it, an empty one, and one of values out of form.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "data/save_area.h"
#include "fuzz_game_support.h"
#include "game_code.h"
#include "level_load_check.h"
#include "levels/level_document.h"
#include "script/builtins.h"
#include "script/error_hook.h"
#include "seed_file.h"

using namespace tsl;

namespace {

constexpr int kEditorRoom = 106;
const char* const kLevelFile = "my_levels/fuzz.dat";
const char* const kDownloaded = "modio/mods/1/data/level.dat";

void OnReport(const char* message, const char*, bool) {
    fprintf(stderr, "level files: a report came: %s\n", message);
    abort();
}

void Require(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "level files: %s\n", what);
    abort();
}

void Quiet(RValue&, CInstance*, CInstance*, int, RValue*) {}

bool InRoom(int room) {
    Frame frame("fuzz", nullptr, nullptr);
    return Value(global[g::room]) == room;
}

Value Editor() { return b::instance_find(o::obj_level_editor, 0); }

// An empty level, loaded to clear what the last input left.
void ClearLevel() {
    Value empty = s::qs_map_create();
    const char* const keys[] = {"destobj", "destobjx", "destobjy", "destobjspr", "cpobj", "cpobjx", "cpobjy",
                                "statobjcol", "statobj", "statobjx", "statobjy", "statobjb", "statobjr", "dynobj",
                                "dynobjx", "dynobjy", "dynobjb", "dynobjr", "dynobjflip", "gooobj", "gooobjx",
                                "gooobjy", "gooobjb", "gooobjr", "goophyrot", "specobj", "specobjx", "specobjy",
                                "specobjb", "specobjr", "specobjflip", "partobj", "partobjx", "partobjy"};
    for (const char* key : keys) s::qs_map_add_list(empty, key, s::qs_list_create());
    TSL_WITH(Editor()) { s::scr_load_custom_level_json(empty); }
    s::qs_map_destroy(empty);
}

void CheckListed(GlobalId count, GlobalId names, GlobalId rooms, const char* index) {
    int n = Value(global[count]).Int();
    Require(n == 0 || n == 1, "an index lists what is not there");
    if (n == 0) return;
    Require(levels::IsPlainName(Value(global[names][0])), index);
    Require(levels::EditorRoom(Value(global[rooms][0])) >= 0, index);
}

// Whether the level loaded.
bool AsFile(const std::string& bytes) {
    Require(LoadSave_WriteFile(kLevelFile, bytes.data(), (int64_t)bytes.size()), "the input could not be written");
    TSL_WITH(o::obj_control) { s::scr_index_custom_levels(); }
    CheckListed(g::custom_level_tot_count, g::custom_levelname, g::room_to_use, "the custom index listed a misfit");
    // Chosen from a list made before the file changed, the level loads or is refused whole.
    global[g::custom_levelname][0] = "fuzz";
    global[g::loading_custom_level] = 1;
    fuzz_levels::Snapshot before = fuzz_levels::Take();
    TSL_WITH(o::obj_control) { s::scr_load_custom_level(0); }
    bool refused = global[g::loading_custom_level] == 1;
    fuzz_levels::CheckLoad("level files", before, refused, "level file");
    return !refused;
}

bool AsHostText(const std::string& bytes) {
    Value text = bytes.c_str();
    Value document;
    bool accepted = levels::DecodeLevelText(text, "the fuzzer", &document);
    if (accepted) s::qs_map_destroy(document);
    global[g::custom_level_json_str] = text;
    global[g::loading_custom_level] = 1;
    fuzz_levels::Snapshot before = fuzz_levels::Take();
    TSL_WITH(o::obj_control) { tsl_Object_obj_control_Other_4(Frame::Current()->self.p, Frame::Current()->self.p); }
    fuzz_levels::CheckLoad("level files", before, !accepted, "host's text");
    return accepted;
}

void AsDownload(const std::string& bytes) {
    Require(LoadSave_WriteFile(kDownloaded, bytes.data(), (int64_t)bytes.size()), "the input could not be written");
    TSL_WITH(o::obj_control) { s::scr_index_downloaded_levels(); }
    CheckListed(g::dl_level_count, g::dl_levelname, g::dl_level_room, "the downloaded index listed a misfit");
}

void WriteSeed(const std::string& folder, const char* name, const Value& map) {
    const std::string text = Value(s::qs_json_encode(map)).Text();
    WriteSeedFile(folder + "/" + name, text.data(), text.size());
}

void WriteSeeds(const std::string& folder) {
    Frame frame("fuzz", nullptr, nullptr);
    const std::pair<ObjectId, std::pair<double, double>> parts[] = {
        {o::obj_platform_1x1, {312, 504}},    {o::obj_platform_6x1, {600, 504}},   {o::obj_ramp_3x2, {900, 600}},
        {o::obj_ramp_3x2_flip, {1100, 600}},  {o::obj_glassblock, {1300, 600}},    {o::obj_hedge_down_place, {1500, 400}},
        {o::obj_checkpoint_1, {1000, 300}},   {o::obj_platform_startpos, {400, 900}},
        {o::obj_platform_finish, {1500, 900}}, {o::obj_stay_fire, {700, 200}},     {o::obj_destruct_mountain, {480, 720}}};
    for (const auto& [object, at] : parts) b::instance_create_layer(at.first, at.second, "instances", object);
    Value editor = Editor();
    TSL_WITH(editor) { s::scr_save_custom_level("seed"); }
    Value map = at(editor)[v::levelmap];
    WriteSeed(folder, "parts", map);
    s::qs_map_replace(map, "levelname", "seed");
    s::qs_list_replace(s::qs_map_find_value(map, "statobjb"), 0, 7);
    s::qs_list_replace(s::qs_map_find_value(map, "statobjcol"), 0, -1);
    s::qs_list_replace(s::qs_map_find_value(map, "statobjr"), 0, "turned");
    s::qs_list_replace(s::qs_map_find_value(map, "statobjx"), 1, 1e9);
    s::qs_list_replace(s::qs_map_find_value(map, "statobj"), 2, "obj_control");
    s::qs_map_replace(map, "spr1", "obj_control");
    s::qs_map_replace(map, "sc1", -3);
    WriteSeed(folder, "misfits", map);
    ClearLevel();
    TSL_WITH(editor) { s::scr_save_custom_level("empty"); }
    WriteSeed(folder, "empty", at(editor)[v::levelmap]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(nullptr);
    for (int step = 0; step < 30 && !InRoom(1); ++step) FuzzGame_Step(1);
    Require(InRoom(1), "the title menu did not come");
    FuzzGame_Step(1);
    {
        Frame frame("fuzz", nullptr, nullptr);
        global[g::leveledit] = 1;
        b::room_goto(kEditorRoom);
    }
    for (int step = 0; step < 5 && !InRoom(kEditorRoom); ++step) FuzzGame_Step(1);
    Require(InRoom(kEditorRoom), "the editor room was not entered");
    {
        Frame frame("fuzz", nullptr, nullptr);
        // The editor controller the menu pointer looks at, neither test-driving nor painting.
        Value editor = b::instance_create_layer(0, 0, "instances", o::obj_level_editor);
        at(editor)[v::testing] = 0;
        at(editor)[v::painting] = 0;
        at(editor)[v::levelmap] = 0;
        LoadSave_WriteFile("modio/mods/1/config.json", "{}", 2);
    }
    FuzzGame_Step(1);
    if (const char* seeds = getenv("FUZZ_LEVEL_FILES_SEEDS")) {
        WriteSeeds(seeds);
        EndIfSeedsFailed("fuzz_level_files", seeds);
    }
    Function_TakeOver("show_debug_message", Quiet);
    RuntimeError_ReportHook = OnReport;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bool loaded = false;
    {
        Frame frame("fuzz", nullptr, nullptr);
        loaded = AsFile(bytes);
    }
    // A level that loaded runs a frame: its parts' own events must stand what it gave them.
    if (loaded) FuzzGame_Step(1);
    {
        Frame frame("fuzz", nullptr, nullptr);
        if (loaded) ClearLevel();
        loaded = AsHostText(bytes);
    }
    if (loaded) FuzzGame_Step(1);
    Frame frame("fuzz", nullptr, nullptr);
    if (loaded) ClearLevel();
    AsDownload(bytes);
    return 0;
}
