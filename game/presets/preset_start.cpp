// The match rules, crate rules and shop stock the start-up sets, with the built-in presets.
#include "game_code.h"

using namespace tsl;

namespace {

void MakeFolder(const char* name) {
    if (!b::directory_exists(name)) b::directory_create(name);
}

}  // namespace

// The default rules, the preset folders and the four built-in gameplay presets, rewritten at
// every start whatever the player did to them.
TSL_SCRIPT(scr_init_settings_globals) {
    global[g::gamerounds] = 8;
    global[g::maxbuildtime] = 30;
    global[g::buildtime] = 45;
    global[g::racetime] = 60;
    global[g::startingpoints] = 100;
    global[g::death_restart] = 0;
    global[g::keepinvitems] = 1;
    global[g::shoppointer] = 0;
    global[g::checkpointer] = 0;
    global[g::autoselectinv] = 0;
    global[g::draw_info] = 1;
    global[g::gameplaysettingsname][0] = "starter";

    MakeFolder("settings");
    MakeFolder("namesettings");

    static const char* const kKeys[] = {"rounds",  "btime",   "rtime",    "pts",    "deathstart",
                                        "spointer", "cpointer", "autoinv", "showinv", "keepinv",
                                        "maxbtime", "spdrun",  "skiptut",  "showadvisor"};
    struct Preset {
        const char* file;
        const char* name;
        double values[14];
    };
    static const Preset kPresets[] = {
        {"settings/noob.dat", "ultra noob", {12, 120, 90, 500, -1, 1, 1, 1, 1, -1, 360, -1, -1, 1}},
        {"settings/starter.dat", "Starter", {12, 90, 45, 200, -1, 1, 1, -1, 1, -1, 360, -1, -1, 1}},
        {"settings/pro.dat", "Pro", {10, 80, 45, 100, -1, 1, -1, -1, 1, -1, 300, -1, -1, -1}},
        {"settings/veteran.dat", "Veteran", {8, 60, 30, 0, 1, -1, -1, -1, -1, 1, 240, 1, 1, -1}},
    };
    for (const Preset& preset : kPresets) {
        Value map = s::qs_map_create();
        s::qs_map_add(map, "name", preset.name);
        for (int k = 0; k < 14; ++k) s::qs_map_add(map, kKeys[k], preset.values[k]);
        s::scr_save_map_json(map, preset.file);
        s::qs_map_destroy(map);
    }
    return 0;
}

// The Supermarket: every unlocked part of categories 0 to 5 in catalogue order, four to a shelf
// across category boundaries, five of each (ten wrecking balls). Returns the shelves used.
TSL_SCRIPT(scr_fill_supermarket) {
    int shelf = 0, slot = 0;
    Value catalogue = global[g::trackpart].Peek();
    for (int c = 0; c <= 5; ++c) {
        Value parts = b::array_length_2d(catalogue, c);
        for (Value p = 0; p < parts; ++p) {
            if (global[g::part_locked][c][p] != 0) continue;
            s::qs_list_add(global[g::shelfcatlist][shelf], c);
            s::qs_list_add(global[g::shelfpartlist][shelf], p);
            ++slot;
            s::qs_list_add(global[g::shelfpartcountlist][shelf], c == 5 && p == 0 ? 10 : 5);
            if (slot == 4) {
                ++shelf;
                slot = 0;
            }
        }
    }
    // The shelf the last full one opened holds nothing: it is not counted.
    if (s::qs_list_size(global[g::shelfcatlist][shelf]) == 0) --shelf;
    return shelf + 1;
}

namespace {

// Writes the first `shelves` shelves into the preset map, each list cleared right after it is
// written, and saves the map signed.
void WriteShop(const Value& map, int shelves, const char* name, const char* file) {
    for (int s = 0; s < shelves; ++s) {
        Value number = b::string(s);
        for (GlobalId lists : {g::shelfcatlist, g::shelfpartlist, g::shelfpartcountlist}) {
            const char* key = lists.id == g::shelfcatlist.id    ? "shelfcatlist"
                              : lists.id == g::shelfpartlist.id ? "shelfpartlist"
                                                                : "shelfpartcountlist";
            Value list = global[lists][s];
            s::qs_map_replace(map, Value(key) + number, s::qs_list_write(list));
            s::qs_list_clear(list);
        }
    }
    s::qs_map_replace(map, "shelfcount", shelves);
    s::qs_map_replace(map, "settings_name", name);
    s::scr_save_map_json_secure(map, file);
}

// What an earlier run made: the shelf lists and the scratch maps still live (the loader and the
// saver destroy the maps they use). Nothing else holds them: the shop screens read the shelves
// through the globals, and the shop editor works on lists of its own.
void ReleaseShop() {
    for (GlobalId lists : {g::shelfcatlist, g::shelfpartlist, g::shelfpartcountlist, g::shelfpartcount_copylist}) {
        Value held = global[lists].Peek();
        for (int s = 0; s < held.Length(); ++s)
            if (s::qs_exists(held.Peek(s), 2)) s::qs_list_destroy(held.Peek(s));
    }
    Value maps = global[g::shopsettings].Peek();
    for (int i = 0; i < maps.Length(); ++i)
        if (s::qs_exists(maps.Peek(i), 1)) s::qs_map_destroy(maps.Peek(i));
}

}  // namespace

// The shelf lists, the two built-in shop presets written signed, and empty shelves.
TSL_SCRIPT(scr_init_shop) {
    ReleaseShop();
    global[g::shopsettings] = b::array_create(100, 0);
    global[g::shopsettings][0] = s::qs_map_create();
    global[g::shopsettings][1] = s::qs_map_create();
    MakeFolder("settings/shop");
    global[g::shopsettingsname][0] = "Supermarket";
    global[g::shopsettingsname][1] = "Kiosk";
    global[g::shelfcount] = 15;
    for (int s = 0; s < 15; ++s) {
        global[g::shelfcatlist][s] = s::qs_list_create();
        global[g::shelfpartlist][s] = s::qs_list_create();
        global[g::shelfpartcountlist][s] = s::qs_list_create();
        global[g::shelfpartcount_copylist][s] = s::qs_list_create();
    }
    global[g::shelfcount] = s::scr_fill_supermarket();
    WriteShop(global[g::shopsettings][0], static_cast<int>(Value(global[g::shelfcount]).Real()), "Supermarket",
              "settings/shop/Supermarket_settings.dat");

    // The Kiosk's fixed stock: per shelf, four items of (category, part, count).
    static const int kKiosk[4][4][3] = {
        {{0, 1, 8}, {0, 2, 8}, {0, 3, 8}, {0, 4, 8}},
        {{1, 0, 8}, {1, 1, 8}, {1, 2, 8}, {1, 3, 8}},
        {{2, 0, 4}, {2, 1, 4}, {2, 9, 4}, {2, 11, 4}},
        {{4, 1, 2}, {4, 4, 2}, {5, 0, 10}, {5, 1, 8}},
    };
    for (int field = 0; field < 3; ++field) {
        GlobalId lists = field == 0 ? g::shelfcatlist : field == 1 ? g::shelfpartlist : g::shelfpartcountlist;
        for (int s = 0; s < 4; ++s)
            for (int item = 0; item < 4; ++item) s::qs_list_add(global[lists][s], kKiosk[s][item][field]);
    }
    WriteShop(global[g::shopsettings][1], 4, "Kiosk", "settings/shop/Kiosk_settings.dat");
    return 0;
}
