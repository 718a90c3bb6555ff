// The index of the levels downloaded from the mod service: every complete level folder under
// "modio/mods" of the save area whose level passes the document check and names itself and an
// editor room plainly, decoded into the parallel lists the level-select page and the mod browser
// read. A level is listed by the name the service gave it, the one the player chose it by, and by
// the name inside its file where the service gave none.
#include "levels/level_document.h"
#include "modio/modio_record.h"

using namespace tsl;

namespace {

// A file's text up to its first zero byte, or undefined when it cannot be loaded. An empty file
// is the empty text: reading past the end of an empty buffer is an error of its own.
Value LoadText(const Value& path) {
    Value buffer = b::buffer_load(path);
    if (buffer < 0) return Value();
    Value text = "";
    if (b::buffer_get_size(buffer) > 0) text = b::buffer_read(buffer, 11);
    b::buffer_delete(buffer);
    return text;
}

bool Invalid(const Value& decoded) { return is_real(decoded) && decoded == -1; }

// The record the index stored under the id, destroyed: the map keeps only the handle, so emptying
// it or storing another record under the same id would leave the record (and every map nested in
// it) held by the data-structure table for the rest of the run, a set for every rebuild. Two folders
// of one id store under it twice; the second visit finds the record gone.
void DropRecord(const Value& id) {
    Value record = s::qs_map_find_value(global[g::modio_config_map], id);
    if (s::qs_exists(record, 1)) s::qs_map_destroy(record);
}

// The service's name of the level in its record, cut as the mod screens cut it; undefined when the
// record has none that shows anything.
Value ServiceName(const Value& config) {
    Value name = modio::TextAt(config, {"name"}, modio::kNameLength);
    // Line breaks would break the name's row; a name of blanks alone shows nothing.
    name = b::string_replace_all(b::string_replace_all(name, "\r", " "), "\n", " ");
    if (b::string_replace_all(name, " ", "") == "") return Value();
    return name;
}

}  // namespace

TSL_SCRIPT(scr_index_downloaded_levels) {
    Value base = "modio/mods";
    if (!b::directory_exists(base)) return 0;
    base = base + "/";

    Value names = s::qs_list_create();
    Value name = b::file_find_first(base + "*.*", 16);
    while (name != "") {
        if (name == b::string_digits(name)) {
            Value folder = base + name;
            if (b::directory_exists(folder) && b::file_exists(folder + "/config.json") &&
                b::directory_exists(folder + "/data"))
                s::qs_list_add(names, name);
        }
        name = b::file_find_next();
    }
    b::file_find_close();

    // The mod service's controller makes the record map; until one has, the index makes it, so
    // that an installed level does not stop the game on a map nobody made.
    if (!s::qs_exists(global[g::modio_config_map].Peek(), 1)) global[g::modio_config_map] = s::qs_map_create();
    levels::DropDownloadedLevels();
    global[g::dl_level] = Value::Array();
    global[g::dl_levelname] = Value::Array();
    global[g::dl_level_room] = Value::Array();
    global[g::dl_level_id] = Value::Array();
    global[g::dl_lvl_ready] = Value::Array();
    Value count = 0;

    Value kept = s::qs_list_size(names);
    for (Value k = 0; k < kept; ++k) {
        Value entry = s::qs_list_find_value(names, k);
        Value folder = base + entry;
        Value file = b::file_find_first(folder + "/data/*.dat", 0);
        b::file_find_close();
        if (file == "") {
            b::show_debug_message(folder + " has no actual level files");
            continue;
        }
        Value configText = LoadText(folder + "/config.json");
        if (is_undefined(configText)) {
            b::show_debug_message(Value("Failed to load config.json for ") + folder);
            continue;
        }
        Value levelPath = folder + "/data/" + file;
        Value levelText = LoadText(levelPath);
        if (is_undefined(levelText)) {
            b::show_debug_message(Value("Failed to load ") + file + " for " + folder);
            continue;
        }
        Value config = s::qs_json_decode(configText);
        if (Invalid(config)) {
            b::show_debug_message(Value("Invalid JSON in ") + folder + "/config.json");
            continue;
        }
        if (!levels::CheckLevelText(levelText, levelPath)) {
            s::qs_map_destroy(config);
            continue;
        }
        Value level = s::qs_json_decode(levelText);
        if (Invalid(level)) {
            b::show_debug_message(Value("Invalid JSON in ") + levelPath);
            s::qs_map_destroy(config);
            continue;
        }
        // A level that is no whole level map, or whose name or room the game cannot play it by, is
        // left out, and its decoded maps go with it.
        Value levelname = s::qs_map_find_value(level, "levelname");
        double room = -1;
        bool fits = levels::CheckLevelDocument(level, levelPath);
        if (fits) {
            room = levels::EditorRoom(s::qs_map_find_value(level, "room"));
            if (!levels::IsPlainName(levelname)) levels::Refuse(levelPath, "\"levelname\" is no plain file name");
            else if (room < 0) levels::Refuse(levelPath, "\"room\" names no editor room");
            fits = levels::IsPlainName(levelname) && room >= 0;
        }
        if (!fits) {
            s::qs_map_destroy(level);
            s::qs_map_destroy(config);
            continue;
        }
        Value id = b::real(entry);
        for (Value i = 0; i < count; ++i)
            if (global[g::dl_level_id][i] == id) {
                DropRecord(id);
                break;
            }
        s::qs_map_set(global[g::modio_config_map], id, config);
        global[g::dl_level][count] = level;
        Value shown = ServiceName(config);
        global[g::dl_levelname][count] = is_undefined(shown) ? levelname : shown;
        global[g::dl_level_room][count] = room;
        global[g::dl_level_id][count] = id;
        // Listed whole, so that the mod screens know it is installed; the party's level select
        // passes over a level without a start or a finish.
        global[g::dl_lvl_ready][count] = levels::LevelReady(level, room) ? 1 : 0;
        ++count;
    }
    global[g::dl_level_count] = count;
    s::qs_list_destroy(names);
    return 0;
}

namespace levels {

void DropDownloadedLevels() {
    Value previous = global[g::dl_level].Peek();
    if (!is_array(previous) || previous.Length() == 0) return;
    for (Value i = 0; i < previous.Length(); ++i)
        if (s::qs_exists(previous[i], 1)) s::qs_map_destroy(previous[i]);
    Value ids = global[g::dl_level_id].Peek();
    bool records = static_cast<bool>(s::qs_exists(global[g::modio_config_map].Peek(), 1));
    if (records && is_array(ids))
        for (Value i = 0; i < ids.Length(); ++i) DropRecord(ids[i]);
    if (records) s::qs_map_clear(global[g::modio_config_map]);
    global[g::dl_level] = Value::Array();
    global[g::dl_level_id] = Value::Array();
}

}  // namespace levels
