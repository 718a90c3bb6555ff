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
        if (presets::SameName(name, builtIn)) return s::loc("settings names", builtIn, builtIn);
    return name;
}

bool CrateListsExist() { return s::qs_exists(global[g::cratecat_list].Peek(), 2) ? true : false; }

// The ranges of the two crate numbers: parts per crate (0 draws one to four) and extra crates.
constexpr double kMostParts = 4;
constexpr double kFewestExtra = -4;
constexpr double kMostExtra = 20;
constexpr int kCategories = 6;

// A number of a preset file as the load hands it out: rounded to the nearest whole number, a
// value exactly halfway to the even neighbour. Undefined for a value that is no number.
Value Rounded(const Value& value) {
    if (is_real(value) || is_int32(value) || is_int64(value)) return b::round(value);
    return Value();
}

// A crate preset whose numbers fall outside what the crate drop can use (handed out rounded) is
// damaged: the preset files lie in the save area, open to players and downloads, and the
// signature only shows that the game wrote the file.
bool CrateNumbersFit(const Value& map) {
    return presets::WholeIn(Rounded(s::qs_map_find_value(map, "maxparts")), 0, kMostParts) &&
           presets::WholeIn(Rounded(s::qs_map_find_value(map, "cratecount")), kFewestExtra, kMostExtra);
}

// The category list keeps the categories 0 to 5, each category's part list the parts the
// catalogue has; the rest is left out. Returns the number of entries left out.
int KeepCrateEntries(Value& categories, Value& parts) {
    int dropped = 0;
    Value kept = Value::Array();
    int n = 0;
    for (int i = 0; i < categories.Length(); ++i) {
        Value c = categories.Peek(i);
        if (presets::WholeIn(c, 0, kCategories - 1)) kept[n++] = c;
        else ++dropped;
    }
    categories = kept;
    Value keptParts = b::array_create(kCategories);
    for (int k = 0; k < kCategories; ++k) {
        Value list = k < parts.Length() ? Value(parts.Peek(k)) : Value();
        Value keptList = Value::Array();
        int m = 0;
        if (is_array(list)) {
            for (int i = 0; i < list.Length(); ++i) {
                Value p = list.Peek(i);
                if (presets::CatalogueHas(k, p)) keptList[m++] = p;
                else ++dropped;
            }
        } else if (!is_undefined(list)) {
            ++dropped;
        }
        keptParts[k] = keptList;
    }
    parts = keptParts;
    return dropped;
}

// What an earlier run made and still lives: the crate lists and the preset maps.
void ReleaseCrateRules() {
    if (CrateListsExist()) s::qs_list_destroy(global[g::cratecat_list].Peek());
    Value lists = global[g::cratepart_list].Peek();
    for (int k = 0; k < lists.Length(); ++k)
        if (s::qs_exists(lists.Peek(k), 2)) s::qs_list_destroy(lists.Peek(k));
    Value maps = global[g::crate_settings].Peek();
    for (int i = 0; i < maps.Length(); ++i)
        if (s::qs_exists(maps.Peek(i), 1)) s::qs_map_destroy(maps.Peek(i));
}

}  // namespace

TSL_SCRIPT(scr_init_crate_settings) {
    ReleaseCrateRules();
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
        if (presets::IsMap(map) && CrateNumbersFit(map)) {
            Value name = s::qs_map_find_value(map, "name");
            self[v::loc_cratesettingsname][i] = DisplayName(name);
            global[g::cratesettingsname][i] = name;
            s::qs_map_destroy(map);
        } else {
            if (presets::IsMap(map)) s::qs_map_destroy(map);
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
        if (!presets::IsMap(map) || !CrateNumbersFit(map)) {
            if (presets::IsMap(map)) s::qs_map_destroy(map);
            presets::ReportBadFile("crate", path);
            continue;
        }
        presets::HoldMap(g::crate_settings, i, map);
        global[g::cratesettingsname][i] = s::qs_map_find_value(map, "name");
        self[v::cratecount][i] = s::qs_map_find_value(map, "cratecount");
        self[v::mp][i] = s::qs_map_find_value(map, "maxparts");
        if (presets::SameName(global[g::cratesettingsname][i], wanted)) {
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
        Value categories = s::qs_list_to_array(self[v::ccat_list][found]);
        int dropped = KeepCrateEntries(categories, partArrays);
        if (dropped > 0)
            b::show_debug_message(Value("Crate preset file ") + CratePath(self[v::settings_file][found]) + Value(": ") +
                                  b::string(dropped) +
                                  Value(" entry(ies) naming no category from 0 to 5 or no catalogue part left out"));
        s::rpc_call(Rounded(self[v::cratecount][found]), Rounded(self[v::mp][found]), categories,
                    global[g::playercount] + global[g::extracrates], partArrays,
                    si::__lf_scr_load_crate_settings_json_);
    }
    s::qs_list_destroy(self[v::ccat_list][found]);
    for (int k = 0; k < 6; ++k) s::qs_list_destroy(self[v::cpartlist][found][k]);
    self[v::selected] = found;
    return 0;
}

// The crate rules call, on every peer. The server's arguments are outside input too: numbers the
// crate drop cannot use, or lists that are no lists, make the call change nothing; categories
// outside 0 to 5 and parts the catalogue lacks are left out. Either is told in one warning line.
TSL_SCRIPT(__lf_scr_load_crate_settings_json_) {
    if (!presets::FromServer()) return 0;
    if (!presets::ArgumentsGiven(args, 5, "crate rules")) return 0;
    Value extra = args[0], maxparts = args[1], categories = args[2], parts = args[4];
    b::show_debug_message(Value::Array(extra, maxparts, categories, args[3], parts));
    if (!presets::WholeIn(extra, kFewestExtra, kMostExtra) || !presets::WholeIn(maxparts, 0, kMostParts) ||
        !is_array(categories) || !is_array(parts)) {
        s::rpc_warn(Value("crate rules call ignored: extra crates ") + b::string(extra) + Value(", parts per crate ") +
                    b::string(maxparts) + Value(" out of range or its lists are no lists"));
        return 0;
    }
    int dropped = KeepCrateEntries(categories, parts);
    if (dropped > 0)
        s::rpc_warn(Value("crate rules call: ") + b::string(dropped) +
                    Value(" entry(ies) naming no category from 0 to 5 or no catalogue part left out"));
    global[g::extracrates] = extra;
    global[g::cratecount] = global[g::playercount] + global[g::extracrates];
    global[g::maxpartsincrate] = maxparts;
    s::qs_list_copy_array(global[g::cratecat_list], categories);
    for (int k = 0; k < kCategories; ++k) s::qs_list_copy_array(global[g::cratepart_list][k], parts[k]);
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
    // The file takes the name made safe; the preset keeps the name as typed.
    Value file = Value("settings/crates/") + s::scr_safe_file_name(self[v::custom_setup_name]) + ".dat";
    s::scr_save_map_json_secure(map, file);
    s::qs_map_destroy(map);
    return 0;
}
