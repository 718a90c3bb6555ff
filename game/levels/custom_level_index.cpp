// The folder of the player's own levels and their index: every level file of "my_levels" that
// passes the document check and names itself and an editor room plainly, in parallel global lists
// with the number listed and the number ready to play.
#include "levels/level_document.h"

using namespace tsl;

namespace {

bool IsNumber(const Value& value) { return is_real(value) || is_bool(value) || is_int32(value) || is_int64(value); }

// A level is ready to play with its stored flag and a start and a finish that a load into its room
// would build.
bool Ready(const Value& document, double room) {
    Value startok = s::qs_map_find_value(document, "startok");
    return IsNumber(startok) && startok == 1 && levels::LevelReady(document, room);
}

}  // namespace

TSL_SCRIPT(scr_init_custom_level_dir) {
    if (!b::directory_exists("my_levels")) b::directory_create("my_levels");
    return 0;
}

TSL_SCRIPT(scr_index_custom_levels) {
    if (!b::directory_exists("my_levels/")) return 0;
    Value files = Value::Array();
    int found = 0;
    Value name = b::file_find_first("my_levels/*.dat", 0);
    while (name != "") {
        files[found++] = name;
        name = b::file_find_next();
    }
    b::file_find_close();
    self[v::level_file] = files;

    // The maps of the last run go: every run decodes its own.
    levels::DropOwnLevels();

    int listed = 0, ready = 0;
    for (int i = 0; i < found; ++i) {
        Value path = Value("my_levels/") + files[i];
        Value text, document;
        if (!levels::ReadLevelFile(path, path, &text)) continue;
        // A file written over several lines is read as its lines joined.
        text = b::string_replace_all(b::string_replace_all(text, "\r", ""), "\n", "");
        if (!levels::DecodeLevelText(text, path, &document)) continue;
        // The loader opens a listed level by its stored name, and plays it in its stored room.
        Value levelname = s::qs_map_find_value(document, "levelname");
        double room = levels::EditorRoom(s::qs_map_find_value(document, "room"));
        if (!levels::IsPlainName(levelname) || room < 0) {
            levels::Refuse(path, room < 0 ? "\"room\" names no editor room" : "\"levelname\" is no plain file name");
            s::qs_map_destroy(document);
            continue;
        }
        bool isReady = Ready(document, room);
        global[g::custom_level][listed] = document;
        global[g::custom_levelname][listed] = levelname;
        global[g::custom_lvl_ready][listed] = isReady ? 1 : 0;
        global[g::room_to_use][listed] = room;
        ++listed;
        if (isReady) ++ready;
    }
    global[g::custom_level_count] = ready;
    global[g::custom_level_tot_count] = listed;
    return 0;
}

namespace levels {

void DropOwnLevels() {
    Value previous = global[g::custom_level].Peek();
    Value held = global[g::custom_level_tot_count].Peek();
    if (is_array(previous) && !is_undefined(held))
        for (Value i = 0; i < held && i < previous.Length(); ++i)
            if (s::qs_exists(previous[i], 1)) s::qs_map_destroy(previous[i]);
    global[g::custom_level_tot_count] = 0;
}

bool LevelReady(const Value& document, double room) {
    return CountEntries(document, kCp, o::obj_platform_startpos, room) > 0 &&
           CountEntries(document, kCp, o::obj_platform_finish, room) > 0;
}

Value MissingForRace(bool hasStart, bool hasFinish) {
    if (hasStart && hasFinish) return "";
    if (hasStart) return s::loc("menu_update", "level missing finish", "no finish");
    if (hasFinish) return s::loc("menu_update", "level missing start", "no start");
    return s::loc("menu_update", "level missing both", "no start and no finish");
}

Value OwnLevelMissing(const Value& level) {
    Value readyTable = global[g::custom_lvl_ready].Peek();
    if (is_array(readyTable) && level < readyTable.Length() && readyTable[level] == 1) return "";
    Value documents = global[g::custom_level].Peek();
    Value rooms = global[g::room_to_use].Peek();
    Value names = global[g::custom_levelname].Peek();
    // The entry is the level's own document only while the index that listed the level holds it.
    if (is_array(documents) && is_array(rooms) && is_array(names) && level < documents.Length() &&
        level < rooms.Length() && level < names.Length() && level < global[g::custom_level_tot_count] &&
        s::qs_exists(documents[level], 1) && s::qs_map_find_value(documents[level], "levelname") == names[level]) {
        Value document = documents[level];
        double room = Value(rooms[level]).Real();
        Value missing = MissingForRace(CountEntries(document, kCp, o::obj_platform_startpos, room) > 0,
                                       CountEntries(document, kCp, o::obj_platform_finish, room) > 0);
        if (missing != "") return missing;
    }
    return MissingForRace(false, false);
}

}  // namespace levels

TSL_SCRIPT(check_overwrite) { return b::file_exists(args[0]) ? 1 : 0; }
