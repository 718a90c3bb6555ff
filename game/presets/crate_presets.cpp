// Crate presets: the crate rule globals with the four built-in presets, the preset list, the
// loader whose call body gives every peer the chosen crate rules, and the crate editor's saver.
#include <cstdlib>
#include <cstring>

#include "game_code.h"
#include "preset_files.h"

using namespace tsl;

namespace {

struct BuiltIn {
    const char* name;
    const char* file;
    double maxparts;
    double extra;
    int categoryEntries[6];
    // Each category's part list in stored order: "n" one entry, "nxk" k entries n.
    const char* parts[6];
};

const BuiltIn kBuiltIns[] = {
    {"Basic", "settings/crates/basic.dat", 1, 0, {3, 3, 1, 0, 0, 3},
     {"1x4 2x5 3x3", "0x4 1x4 2x2 3 4 6", "0x3 1x2 8x2", "0x2 1 3x2 4 5", "0 1 2 1 3", "0x3 1x2 2"}},
    {"Lucky day", "settings/crates/luckyday.dat", 1, 4, {4, 4, 4, 4, 1, 2},
     {"0 1x2 2x2 3 4x2 5x2 6 7x2 8 9", "0x2 1x2 2x3 3x2 4x2 5 6x2 7x2 8x2",
      "0x2 1 2 3 4 5 6 7x2 8x2 9x3 10 11x3 12x3", "0x2 1 2 3x2 4 5 6x2 7x2 8x3 9x3 10x2 11x2",
      "0 1x2 2 3x3 4x4 5x2 6 7x2", "0x2 1x2 2x3"}},
    {"Balanced", "settings/crates/balanced.dat", 1, 1, {3, 3, 2, 2, 1, 2},
     {"1x4 2x5 3x2 4 5 6 7 8 9", "0x4 1x4 2x2 3x3 4 5 6 8",
      "0x2 1x5 2x2 3x2 4x2 5 6 7 8x2 9x5 10x2 11x3 12x2", "0x3 1x2 2 3x4 4x3 5 6 8 9 10 11",
      "0 1 2 3x2 4 6 7", "0x4 1x3 2"}},
    {"Fire Rain", "settings/crates/FireRain.dat", 1, 1, {1, 1, 2, 3, 1, 2},
     {"1 2 3 4 5 6", "0 1x2 2 3x3 4 5 6x2 7x2 8", "0 1x2 2x2 3 4 5 6 7 8x2 9x2",
      "0 1x2 2x2 3x3 4x3 5 6x3 7x3 8x3 9x3", "0x6 1x7 2x4 4x2 3x6 4", "0x6 1x8 2x2"}},
};

// Appends the entries a stored-order text names to the list.
void AddParts(const Value& list, const char* text) {
    const char* p = text;
    while (*p) {
        char* end = nullptr;
        long part = std::strtol(p, &end, 10);
        long times = 1;
        if (*end == 'x') times = std::strtol(end + 1, &end, 10);
        for (long k = 0; k < times; ++k) s::qs_list_add(list, static_cast<double>(part));
        p = end;
        while (*p == ' ') ++p;
    }
}

Value CratePath(const Value& file) { return Value("settings/crates/") + file; }

Value DisplayName(const Value& name) {
    for (const char* builtIn : {"Basic", "Lucky day", "Balanced", "Fire Rain"})
        if (name == builtIn) return s::loc("settings names", builtIn, builtIn);
    return name;
}

bool CrateListsExist() { return s::qs_exists(global[g::cratecat_list].Peek(), 2) ? true : false; }

// A number the rules can take from a file: the value itself, 0 when it is none.
Value Rounded(const Value& value) {
    if (is_real(value) || is_int32(value) || is_int64(value)) return b::round(value);
    return 0;
}

}  // namespace

TSL_SCRIPT(scr_init_crate_settings) {
    if (!b::directory_exists("settings/crates")) b::directory_create("settings/crates");
    global[g::crate_settings] = b::array_create(100, 0);
    for (int entry = 0; entry < 4; ++entry) global[g::crate_settings][entry] = s::qs_map_create();
    global[g::cratecount] = global[g::playercount];
    global[g::maxpartsincrate] = 1;
    global[g::extracrates] = 0;
    global[g::cratesettingsname][0] = "Basic";
    global[g::cratecat_list] = s::qs_list_create();
    for (int c = 0; c < 6; ++c) global[g::cratepart_list][c] = s::qs_list_create();
    for (int entry = 0; entry < 4; ++entry) {
        const BuiltIn& preset = kBuiltIns[entry];
        Value map = global[g::crate_settings][entry];
        global[g::maxpartsincrate] = preset.maxparts;
        global[g::extracrates] = preset.extra;
        Value categories = global[g::cratecat_list];
        for (int c = 0; c < 6; ++c)
            for (int k = 0; k < preset.categoryEntries[c]; ++k) s::qs_list_add(categories, c);
        for (int c = 0; c < 6; ++c) AddParts(global[g::cratepart_list][c], preset.parts[c]);
        for (int c = 0; c < 6; ++c) {
            Value list = global[g::cratepart_list][c];
            s::qs_map_replace(map, Value("cat") + b::string(c), s::qs_list_write(list));
            s::qs_list_clear(list);
        }
        s::qs_map_replace(map, "categories", s::qs_list_write(categories));
        s::qs_list_clear(categories);
        s::qs_map_replace(map, "name", preset.name);
        s::qs_map_replace(map, "maxparts", global[g::maxpartsincrate]);
        s::qs_map_replace(map, "cratecount", global[g::extracrates]);
        s::scr_save_map_json_secure(map, preset.file);
    }
    return 0;
}

// A damaged file keeps its place in the list, marked as the shop list marks one, and stays on
// disk: the player's other presets are never removed because of it.
TSL_SCRIPT(scr_index_crate_settings) {
    if (!CrateListsExist()) s::scr_init_crate_settings();
    Value count = presets::ListFolder(self, "settings/crates/*.dat");
    self[v::cratesettingscount] = count;
    for (Value i = 0; i < count; ++i) {
        Value path = CratePath(self[v::settings_file][i]);
        Value map = s::scr_load_map_json_secure(path);
        if (presets::IsMap(map)) {
            Value name = s::qs_map_find_value(map, "name");
            self[v::loc_cratesettingsname][i] = DisplayName(name);
            global[g::cratesettingsname][i] = name;
            s::qs_map_destroy(map);
        } else {
            presets::ReportBadFile("crate", path);
            global[g::cratesettingsname][i] = "corrupt_file";
            self[v::loc_cratesettingsname][i] = "boe!";
        }
    }
    return 0;
}

TSL_SCRIPT(scr_load_crate_settings_json) {
    Value wanted = args[0];
    Value found = -1;
    self[v::levelcount] = 0;
    if (!CrateListsExist()) s::scr_init_crate_settings();
    Value count = presets::ListFolder(self, "settings/crates/*.dat");
    self[v::levelcount] = count;
    for (Value i = 0; i < count; ++i) {
        Value path = CratePath(self[v::settings_file][i]);
        Value map = s::scr_load_map_json_secure(path);
        // A damaged file is skipped and left in place; it can never be the match.
        if (!presets::IsMap(map)) {
            presets::ReportBadFile("crate", path);
            continue;
        }
        global[g::crate_settings][i] = map;
        global[g::cratesettingsname][i] = s::qs_map_find_value(map, "name");
        self[v::cratecount][i] = s::qs_map_find_value(map, "cratecount");
        self[v::mp][i] = s::qs_map_find_value(map, "maxparts");
        if (global[g::cratesettingsname][i] == wanted) {
            found = i;
            self[v::ccat_list][i] = s::qs_list_create();
            Value categories = s::qs_map_find_value(map, "categories");
            if (is_string(categories)) s::qs_list_read(self[v::ccat_list][i], categories);
            for (int k = 0; k < 6; ++k) {
                self[v::cpartlist][i][k] = s::qs_list_create();
                Value parts = s::qs_map_find_value(map, Value("cat") + b::string(k));
                if (is_string(parts)) s::qs_list_read(self[v::cpartlist][i][k], parts);
            }
            s::qs_map_destroy(map);
            break;
        }
        s::qs_map_destroy(map);
    }
    // No readable file carries the name: nothing to hand out, the rules stay as they are.
    if (found == -1) return 0;
    if (global[g::g_rpc_net_is_server]) {
        Value partArrays = b::array_create(6);
        for (int k = 0; k < 6; ++k) partArrays[k] = s::qs_list_to_array(self[v::cpartlist][found][k]);
        s::rpc_call(Rounded(self[v::cratecount][found]), Rounded(self[v::mp][found]),
                    s::qs_list_to_array(self[v::ccat_list][found]), global[g::playercount] + global[g::extracrates],
                    partArrays, si::__lf_scr_load_crate_settings_json_);
    }
    s::qs_list_destroy(self[v::ccat_list][found]);
    for (int k = 0; k < 6; ++k) s::qs_list_destroy(self[v::cpartlist][found][k]);
    self[v::selected] = found;
    return 0;
}

// The crate rules call, on every peer.
TSL_SCRIPT(__lf_scr_load_crate_settings_json_) {
    if (!presets::FromServer()) return 0;
    Value extra = args[0], maxparts = args[1], categories = args[2], parts = args[4];
    b::show_debug_message(Value::Array(extra, maxparts, categories, args[3], parts));
    // A call whose lists are not lists changes nothing.
    if (!is_array(categories) || !is_array(parts) || parts.Length() < 6) return 0;
    global[g::extracrates] = extra;
    global[g::cratecount] = global[g::playercount] + global[g::extracrates];
    global[g::maxpartsincrate] = maxparts;
    s::qs_list_copy_array(global[g::cratecat_list], categories);
    for (int k = 0; k < 6; ++k) s::qs_list_copy_array(global[g::cratepart_list][k], parts[k]);
    return 0;
}

TSL_SCRIPT(scr_save_crate_settings_json) {
    if (!Value(global[g::g_rpc_net_is_server])) return 0;
    Value n = s::get_settings_count("settings/crates/*.dat");
    Value entries = global[g::crate_settings].Peek();
    Value held = is_array(entries) && n < entries.Length() ? Value(entries.Peek(static_cast<int>(n.Real()))) : Value();
    if (!s::qs_exists(held, 1)) global[g::crate_settings][n] = s::qs_map_create();
    Value map = global[g::crate_settings][n];
    s::qs_map_replace(map, "name", self[v::custom_setup_name]);
    s::qs_map_replace(map, "maxparts", global[g::maxpartsincrate]);
    s::qs_map_replace(map, "cratecount", global[g::extracrates]);
    for (int k = 0; k < 6; ++k) {
        Value list = self[v::temppartlist][k];
        s::qs_map_replace(map, Value("cat") + b::string(k), s::qs_list_write(list));
        s::qs_list_destroy(list);
    }
    Value categories = self[v::tempcatlist];
    s::qs_map_replace(map, "categories", s::qs_list_write(categories));
    s::qs_list_destroy(categories);
    s::scr_save_map_json_secure(map, Value("settings/crates/") + b::string(self[v::custom_setup_name]) + ".dat");
    s::qs_map_destroy(map);
    return 0;
}
