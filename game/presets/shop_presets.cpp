// Shop presets: the list the menus offer, the shop editor's saver, and the loader whose call body
// gives every peer the chosen preset's shelves.
#include <algorithm>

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
bool UsableShelfCount(const Value& count) { return presets::WholeIn(count, 0, kShelves); }

// The most units of one item a shelf may hold.
constexpr double kMostUnits = 999;

// The entry at k, undefined past the end (or for no array).
Value At(const Value& array, int k) {
    if (!is_array(array) || k >= array.Length()) return Value();
    return array.Peek(k);
}

// The items of one shelf given as parallel arrays, keeping only those whose category and part
// name a catalogue part and whose counts are whole numbers from 0 to 999: the preset files lie
// in the save area, open to players and downloads, and a shop item the catalogue lacks has no
// object to buy. An entry missing from one of the arrays drops its item. The arrays come back
// parallel; the result is the number of items dropped.
int KeepShopItems(Value& cats, Value& parts, Value& counts, Value* copies) {
    int length = std::max({cats.Length(), parts.Length(), counts.Length(), copies ? copies->Length() : 0});
    Value keptCats = Value::Array(), keptParts = Value::Array(), keptCounts = Value::Array(),
          keptCopies = Value::Array();
    int kept = 0;
    for (int k = 0; k < length; ++k) {
        Value c = At(cats, k), p = At(parts, k), n = At(counts, k);
        Value copy = copies ? At(*copies, k) : Value(0);
        if (!presets::CatalogueHas(c, p) || !presets::WholeIn(n, 0, kMostUnits) ||
            !presets::WholeIn(copy, 0, kMostUnits))
            continue;
        keptCats[kept] = c;
        keptParts[kept] = p;
        keptCounts[kept] = n;
        keptCopies[kept] = copy;
        ++kept;
    }
    cats = keptCats;
    parts = keptParts;
    counts = keptCounts;
    if (copies) *copies = keptCopies;
    return length - kept;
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
            if (presets::SameName(name, "Supermarket"))
                self[v::loc_shopsettingsname][i] = s::loc("settings names", "Supermarket", "Supermarket");
            else if (presets::SameName(name, "Kiosk"))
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
    // The file takes the name made safe; the preset keeps the name as typed.
    Value file = Value("settings/shop/") + s::scr_safe_file_name(self[v::custom_setup_name]) + ".dat";
    s::scr_save_map_json_secure(map, file);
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
        presets::HoldMap(g::shopsettings, i, map);
        global[g::shopsettingsname][i] = s::qs_map_find_value(map, "settings_name");
        if (!presets::SameName(global[g::shopsettingsname][i], wanted)) {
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
        int dropped = 0;
        for (Value j = 0; j < shelves; ++j) {
            for (const ShelfKey& key : kShelfKeys) self[key.working][i][j] = s::qs_list_create();
            for (const ShelfKey& key : kShelfKeys) {
                Value text = s::qs_map_find_value(map, Value(key.prefix) + b::string(j));
                if (is_string(text)) s::qs_list_read(self[key.working][i][j], text);
            }
            Value cats = s::qs_list_to_array(self[v::scat_list][i][j]);
            Value parts = s::qs_list_to_array(self[v::spart_list][i][j]);
            Value counts = s::qs_list_to_array(self[v::spartcountlist][i][j]);
            int gone = KeepShopItems(cats, parts, counts, nullptr);
            if (gone == 0) continue;
            dropped += gone;
            s::qs_list_copy_array(self[v::scat_list][i][j], cats);
            s::qs_list_copy_array(self[v::spart_list][i][j], parts);
            s::qs_list_copy_array(self[v::spartcountlist][i][j], counts);
        }
        if (dropped > 0)
            b::show_debug_message(Value("Shop preset file ") + path + Value(": ") + b::string(dropped) +
                                  Value(" item(s) naming no catalogue part or holding no count from 0 to 999 left out"));
        s::qs_map_destroy(map);
        break;
    }
    if (index == -1) {
        s::scr_init_shop();
        return 0;
    }
    Value n = self[v::sc][index];
    // A peer that joined another player's game takes its shelves from the server's call: the
    // working lists have served.
    if (!Value(global[g::g_rpc_net_is_server])) {
        for (Value j = 0; j < n; ++j)
            for (const ShelfKey& key : kShelfKeys) s::qs_list_destroy(self[key.working][index][j]);
        return 0;
    }
    global[g::shelfcount] = n;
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
// The server's arguments are outside input too: a call that names more shelves than the shop has,
// or than it carries, changes nothing, and items the catalogue lacks or with counts outside 0 to
// 999 are left out; either is told in one warning line.
TSL_SCRIPT(__lf_scr_load_shop_settings_json_) {
    if (!presets::FromServer()) return 0;
    if (!presets::ArgumentsGiven(args, 5, "shop shelves")) return 0;
    Value n = args[0];
    Value cats = args[1], parts = args[2], counts = args[3], copies = args[4];
    bool fits = UsableShelfCount(n);
    for (const Value* arrays : {&cats, &parts, &counts, &copies})
        fits = fits && is_array(*arrays) && Value(arrays->Length()) >= n;
    if (!fits) {
        s::rpc_warn(Value("shop shelves call ignored: shelf count ") + b::string(n) +
                    Value(" is no whole number from 0 to 15 or the shelves are missing"));
        return 0;
    }
    int shelves = static_cast<int>(n.Real());
    int dropped = 0;
    Value keptCats = b::array_create(n), keptParts = b::array_create(n), keptCounts = b::array_create(n),
          keptCopies = b::array_create(n);
    for (int j = 0; j < shelves; ++j) {
        Value c = cats.Peek(j), p = parts.Peek(j), k = counts.Peek(j), copy = copies.Peek(j);
        dropped += KeepShopItems(c, p, k, &copy);
        keptCats[j] = c;
        keptParts[j] = p;
        keptCounts[j] = k;
        keptCopies[j] = copy;
    }
    if (dropped > 0)
        s::rpc_warn(Value("shop shelves call: ") + b::string(dropped) +
                    Value(" item(s) naming no catalogue part or holding no count from 0 to 999 left out"));
    global[g::shelfcount] = n;
    for (int j = 0; j < shelves; ++j) {
        s::qs_list_copy_array(global[g::shelfcatlist][j], keptCats[j]);
        s::qs_list_copy_array(global[g::shelfpartlist][j], keptParts[j]);
        s::qs_list_copy_array(global[g::shelfpartcountlist][j], keptCounts[j]);
        s::qs_list_copy_array(global[g::shelfpartcount_copylist][j], keptCopies[j]);
    }
    return 0;
}
