// Shop presets: the list the menus offer, the shop editor's saver, and the loader whose call body
// gives every peer the chosen preset's shelves.
#include "game_code.h"
#include "preset_files.h"

using namespace tsl;

namespace {

// The live shop has this many shelves.
constexpr int kShelves = 15;
// The shop editor always writes this many shelves, whatever its shelf count.
constexpr int kEditorShelves = 10;

struct ShelfKey {
    const char* prefix;
    VarId working;
};
const ShelfKey kShelfKeys[] = {
    {"shelfcatlist", v::scat_list}, {"shelfpartlist", v::spart_list}, {"shelfpartcountlist", v::spartcountlist}};

Value ShopPath(const Value& file) { return Value("settings/shop/") + file; }

// Element i of an array held in a global, undefined when the global or the element is missing.
Value Element(GlobalId var, const Value& i) {
    Value array = global[var].Peek();
    if (!is_array(array) || i < 0 || i >= array.Length()) return Value();
    return array.Peek(static_cast<int>(i.Real()));
}

bool ShelfListsExist() { return s::qs_exists(Element(g::shelfcatlist, 0), 2) ? true : false; }

// A shelf count a preset can be applied with: a whole number of shelves the live shop has.
bool UsableShelfCount(const Value& count) {
    if (!(is_real(count) || is_int32(count) || is_int64(count))) return false;
    double n = count.Real();
    return n >= 0 && n <= kShelves && n == static_cast<int>(n);
}

}  // namespace

TSL_SCRIPT(scr_index_shop_settings) {
    self[v::shopsettingscount] = 0;
    if (!ShelfListsExist()) s::scr_init_shop();
    Value count = presets::ListFolder(self, "settings/shop/*.dat");
    self[v::shopsettingscount] = count;
    for (Value i = 0; i < count; ++i) {
        Value path = ShopPath(self[v::settings_file][i]);
        Value map = s::scr_load_map_json_secure(path);
        if (presets::IsMap(map)) {
            Value name = s::qs_map_find_value(map, "settings_name");
            if (name == "Supermarket")
                self[v::loc_shopsettingsname][i] = s::loc("settings names", "Supermarket", "Supermarket");
            else if (name == "Kiosk")
                self[v::loc_shopsettingsname][i] = s::loc("settings names", "Kiosk", "Kiosk");
            else
                self[v::loc_shopsettingsname][i] = name;
            global[g::shopsettingsname][i] = name;
            s::qs_map_destroy(map);
        } else {
            presets::ReportBadFile("shop", path);
            global[g::shopsettingsname][i] = "corrupt_file";
            self[v::loc_shopsettingsname][i] = "boe!";
        }
    }
    return 0;
}

TSL_SCRIPT(scr_save_shop_settings_json) {
    Value n = s::get_settings_count("settings/shop/*.dat");
    if (!Value(global[g::g_rpc_net_is_server])) return 0;
    if (!s::qs_exists(Element(g::shopsettings, n), 1)) global[g::shopsettings][n] = s::qs_map_create();
    Value map = global[g::shopsettings][n];
    s::qs_map_replace(map, "settings_name", self[v::custom_setup_name]);
    s::qs_map_replace(map, "shelfcount", self[v::scount]);
    const struct {
        const char* prefix;
        VarId lists;
    } kEditorLists[] = {{"shelfcatlist", v::temp_shelfcatlist},
                        {"shelfpartlist", v::temp_shelfpartlist},
                        {"shelfpartcountlist", v::temp_shelfpartcountlist}};
    for (const auto& lists : kEditorLists) {
        for (int shelf = 0; shelf < kEditorShelves; ++shelf) {
            Value list = self[lists.lists][shelf];
            s::qs_map_replace(map, Value(lists.prefix) + b::string(shelf), s::qs_list_write(list));
            s::qs_list_destroy(list);
        }
    }
    s::scr_save_map_json_secure(map, Value("settings/shop/") + b::string(self[v::custom_setup_name]) + ".dat");
    s::qs_map_destroy(map);
    return 0;
}

TSL_SCRIPT(scr_load_shop_settings_json) {
    Value wanted = args[0];
    Value index = -1;
    self[v::shopsettingscount] = 0;
    if (!ShelfListsExist()) {
        s::scr_init_shop();
        s::scr_index_shop_settings();
    }
    Value count = presets::ListFolder(self, "settings/shop/*.dat");
    self[v::shopsettingscount] = count;
    for (Value i = 0; i < count; ++i) {
        Value path = ShopPath(self[v::settings_file][i]);
        Value map = s::scr_load_map_json_secure(path);
        if (!presets::IsMap(map)) {
            presets::ReportBadFile("shop", path);
            continue;
        }
        global[g::shopsettings][i] = map;
        global[g::shopsettingsname][i] = s::qs_map_find_value(map, "settings_name");
        if (global[g::shopsettingsname][i] != wanted) {
            s::qs_map_destroy(map);
            continue;
        }
        Value shelves = s::qs_map_find_value(map, "shelfcount");
        // A shelf count the live shop cannot hold (or no number at all) would index shelves that
        // do not exist: the file is refused like a damaged one and the search goes on.
        if (!UsableShelfCount(shelves)) {
            presets::ReportBadFile("shop", path);
            s::qs_map_destroy(map);
            continue;
        }
        index = i;
        self[v::sc][i] = shelves;
        for (Value j = 0; j < shelves; ++j) {
            for (const ShelfKey& key : kShelfKeys) self[key.working][i][j] = s::qs_list_create();
            for (const ShelfKey& key : kShelfKeys) {
                Value text = s::qs_map_find_value(map, Value(key.prefix) + b::string(j));
                if (is_string(text)) s::qs_list_read(self[key.working][i][j], text);
            }
        }
        s::qs_map_destroy(map);
        break;
    }
    if (index == -1) {
        s::scr_init_shop();
        return 0;
    }
    if (!Value(global[g::g_rpc_net_is_server])) return 0;
    global[g::shelfcount] = self[v::sc][index];
    Value n = global[g::shelfcount];
    Value cats = b::array_create(n), parts = b::array_create(n), counts = b::array_create(n),
          copies = b::array_create(n);
    for (Value j = 0; j < n; ++j) {
        cats[j] = s::qs_list_to_array(self[v::scat_list][index][j]);
        parts[j] = s::qs_list_to_array(self[v::spart_list][index][j]);
        counts[j] = s::qs_list_to_array(self[v::spartcountlist][index][j]);
        copies[j] = s::qs_list_to_array(self[v::spartcountlist][index][j]);
        for (const ShelfKey& key : kShelfKeys) s::qs_list_destroy(self[key.working][index][j]);
    }
    s::rpc_call(n, cats, parts, counts, copies, si::__lf_scr_load_shop_settings_json_);
    return 0;
}

// The shelves call: every peer's live shelves become the preset's, stock and stock copy alike.
TSL_SCRIPT(__lf_scr_load_shop_settings_json_) {
    if (!presets::FromServer()) return 0;
    Value n = args[0];
    Value cats = args[1], parts = args[2], counts = args[3], copies = args[4];
    // A call that names more shelves than the shop has, or than it carries, changes nothing.
    if (!UsableShelfCount(n)) return 0;
    for (const Value* arrays : {&cats, &parts, &counts, &copies})
        if (!is_array(*arrays) || Value(arrays->Length()) < n) return 0;
    global[g::shelfcount] = n;
    for (Value j = 0; j < n; ++j) {
        s::qs_list_copy_array(global[g::shelfcatlist][j], cats[j]);
        s::qs_list_copy_array(global[g::shelfpartlist][j], parts[j]);
        s::qs_list_copy_array(global[g::shelfpartcountlist][j], counts[j]);
        s::qs_list_copy_array(global[g::shelfpartcount_copylist][j], copies[j]);
    }
    return 0;
}
