// The rule sets the start-up writes and the shops built from them, on the packed game: the four
// gameplay presets, the Supermarket over the catalogue's rows and the unlocks, the Kiosk, loading
// a shop preset by name, the campaign's fixed shops and the built-in crate presets.
#include <functional>
#include <vector>

#include "presets_fixture.h"

namespace presets_test {
namespace {

// Parts per catalogue row of categories 0 to 5.
const int kRowLength[6] = {11, 9, 13, 12, 8, 4};

class BuiltIns : public Presets {
protected:
    // Unlocks the parts of categories 0 to 5 the rule names and locks the others, then rebuilds the
    // built-in shop presets as leaving the unlock menu does.
    void Unlock(const std::function<bool(int, int)>& unlocked) {
        for (int c = 0; c < 6; ++c)
            for (int p = 0; p < kRowLength[c]; ++p) global[g::part_locked][c][p] = unlocked(c, p) ? 0 : 1;
        s::scr_init_shop();
    }
    // One shelf of a shop preset file as "c,p,n" items.
    static std::vector<std::string> Shelf(const Value& map, int s) {
        Value cats = ListFromText(s::qs_map_find_value(map, Value("shelfcatlist") + b::string(s)));
        Value parts = ListFromText(s::qs_map_find_value(map, Value("shelfpartlist") + b::string(s)));
        Value counts = ListFromText(s::qs_map_find_value(map, Value("shelfpartcountlist") + b::string(s)));
        EXPECT_EQ(cats.Length(), parts.Length());
        EXPECT_EQ(cats.Length(), counts.Length());
        std::vector<std::string> items;
        for (int k = 0; k < cats.Length(); ++k)
            items.push_back(Joined(Value::Array(cats.Peek(k), parts.Peek(k), counts.Peek(k))));
        return items;
    }
    static void ExpectEmptyShelves() {
        for (int s = 0; s < 15; ++s)
            for (GlobalId lists : {g::shelfcatlist, g::shelfpartlist, g::shelfpartcountlist, g::shelfpartcount_copylist})
                EXPECT_EQ(s::qs_list_size(global[lists][s]), Value(0)) << "shelf " << s;
    }
    static Value Supermarket() { return s::scr_load_map_json_secure("settings/shop/Supermarket_settings.dat"); }
};

TEST_F(BuiltIns, GameplayPresetsHoldTheirTableKeyForKey) {
    Frame frame("test", nullptr, nullptr);
    const char* keys[] = {"rounds",  "btime",   "rtime",    "pts",      "deathstart", "spointer",    "cpointer",
                          "autoinv", "showinv", "keepinv", "maxbtime", "spdrun",     "skiptut", "showadvisor"};
    struct Case {
        const char* file;
        const char* name;
        double values[14];
    };
    const Case cases[] = {
        {"settings/noob.dat", "ultra noob", {12, 120, 90, 500, -1, 1, 1, 1, 1, -1, 360, -1, -1, 1}},
        {"settings/starter.dat", "Starter", {12, 90, 45, 200, -1, 1, 1, -1, 1, -1, 360, -1, -1, 1}},
        {"settings/pro.dat", "Pro", {10, 80, 45, 100, -1, 1, -1, -1, 1, -1, 300, -1, -1, -1}},
        {"settings/veteran.dat", "Veteran", {8, 60, 30, 0, 1, -1, -1, -1, -1, 1, 240, 1, 1, -1}},
    };
    // An edited Starter is what a start puts right.
    Write("settings/starter.dat", "{\"name\":\"Starter\",\"rounds\":99}");
    s::scr_init_settings_globals();
    for (const Case& c : cases) {
        Value map = s::scr_load_map_json(c.file);
        ASSERT_TRUE(s::qs_exists(map, 1)) << c.file;
        EXPECT_EQ(s::qs_map_size(map), Value(15)) << c.file;
        EXPECT_EQ(s::qs_map_find_value(map, "name"), Value(c.name)) << c.file;
        for (int k = 0; k < 14; ++k) {
            Value value = s::qs_map_find_value(map, keys[k]);
            EXPECT_FALSE(is_undefined(value)) << c.file << " " << keys[k];
            EXPECT_EQ(value, Value(c.values[k])) << c.file << " " << keys[k];
        }
        s::qs_map_destroy(map);
    }
    EXPECT_TRUE(fs::is_directory(Saved("namesettings")));
    // The start values alone: the round's limit above the game's.
    EXPECT_EQ(global[g::buildtime], Value(45));
    EXPECT_EQ(global[g::maxbuildtime], Value(30));
    EXPECT_EQ(global[g::gamerounds], Value(8));
}

TEST_F(BuiltIns, SupermarketFollowsTheUnlocksOverTheCatalogueRows) {
    Frame frame("test", nullptr, nullptr);
    std::string kiosk = ReadText(Saved("settings/shop/Kiosk_settings.dat"));
    // The default lock tables, as the start left them: 27 parts on 7 shelves.
    Value map = Supermarket();
    EXPECT_EQ(s::qs_map_find_value(map, "shelfcount"), Value(7));
    EXPECT_EQ(Shelf(map, 6), std::vector<std::string>({"4 6 5", "5 0 10", "5 1 5"}));
    s::qs_map_destroy(map);

    // Everything of categories 0 to 5: 57 parts, 15 shelves, the last holding one.
    Unlock([](int, int) { return true; });
    ExpectEmptyShelves();
    EXPECT_EQ(global[g::shelfcount], Value(15));
    map = Supermarket();
    EXPECT_EQ(s::qs_map_find_value(map, "shelfcount"), Value(15));
    EXPECT_EQ(Shelf(map, 13), std::vector<std::string>({"4 7 5", "5 0 10", "5 1 5", "5 2 5"}));
    EXPECT_EQ(Shelf(map, 14), std::vector<std::string>({"5 3 5"}));
    int items = 0;
    for (int s = 0; s < 15; ++s) {
        for (const std::string& item : Shelf(map, s)) {
            ++items;
            bool ball = item.rfind("5 0 ", 0) == 0;
            EXPECT_EQ(item.substr(item.rfind(' ') + 1), ball ? "10" : "5") << item;
        }
    }
    EXPECT_EQ(items, 57);
    s::qs_map_destroy(map);
    EXPECT_EQ(ReadText(Saved("settings/shop/Kiosk_settings.dat")), kiosk) << "the Kiosk ignores unlocks";

    // Eight parts fill two shelves exactly: the empty third is not counted.
    Unlock([](int c, int p) { return (c == 1 && p < 4) || (c == 4 && p < 4); });
    map = Supermarket();
    EXPECT_EQ(s::qs_map_find_value(map, "shelfcount"), Value(2));
    EXPECT_EQ(Shelf(map, 1), std::vector<std::string>({"4 0 5", "4 1 5", "4 2 5", "4 3 5"}));
    EXPECT_TRUE(is_undefined(s::qs_map_find_value(map, "shelfcatlist2")));
    s::qs_map_destroy(map);

    // Nothing unlocked: no shelf at all.
    Unlock([](int, int) { return false; });
    map = Supermarket();
    EXPECT_EQ(s::qs_map_find_value(map, "shelfcount"), Value(0));
    EXPECT_TRUE(is_undefined(s::qs_map_find_value(map, "shelfcatlist0")));
    s::qs_map_destroy(map);
    EXPECT_EQ(ReadText(Saved("settings/shop/Kiosk_settings.dat")), kiosk);
    ExpectEmptyShelves();
}

// A rebuild replaces the shelf lists and the scratch maps; the old ones are released, not left
// behind at every visit of the unlock menu.
TEST_F(BuiltIns, RebuildingTheShopReleasesWhatTheLastBuildMade) {
    Frame frame("test", nullptr, nullptr);
    Value oldShelf = global[g::shelfcatlist][3];
    Value oldCopy = global[g::shelfpartcount_copylist][14];
    Value oldMap = global[g::shopsettings][1];
    ASSERT_TRUE(s::qs_exists(oldShelf, 2));
    ASSERT_TRUE(s::qs_exists(oldMap, 1));
    Value oldCrates = global[g::cratecat_list];
    Value oldCrateMap = global[g::crate_settings][2];
    s::scr_init_shop();
    s::scr_init_crate_settings();
    EXPECT_FALSE(s::qs_exists(oldShelf, 2));
    EXPECT_FALSE(s::qs_exists(oldCopy, 2));
    EXPECT_FALSE(s::qs_exists(oldMap, 1));
    EXPECT_FALSE(s::qs_exists(oldCrates, 2));
    EXPECT_FALSE(s::qs_exists(oldCrateMap, 1));
    EXPECT_TRUE(s::qs_exists(global[g::shelfcatlist][3], 2));
    EXPECT_TRUE(s::qs_exists(global[g::cratecat_list], 2));
}

// A load takes each file's map into the table entry of its place in the listing; a built-in's map
// that entry held goes, instead of being left behind at every load.
TEST_F(BuiltIns, ALoadedPresetsMapReplacesTheOneItsEntryHeld) {
    Frame frame("test", nullptr, nullptr);
    Value caller = Caller();
    // Built anew, as the unlock menu rebuilds them: each entry holds the built-in's map.
    s::scr_init_shop();
    s::scr_init_crate_settings();
    std::vector<Value> shops, crates;
    for (int i = 0; i < 2; ++i) shops.push_back(global[g::shopsettings][i]);
    for (int i = 0; i < 4; ++i) crates.push_back(global[g::crate_settings][i]);
    for (const Value& map : shops) ASSERT_TRUE(s::qs_exists(map, 1));
    for (const Value& map : crates) ASSERT_TRUE(s::qs_exists(map, 1));
    // A name no file has: every file is read, and its map taken into its entry, on the way.
    TSL_WITH(caller) {
        s::scr_load_shop_settings_json("no such shop");
        s::scr_load_crate_settings_json("no such crate");
    }
    for (const Value& map : shops) EXPECT_FALSE(s::qs_exists(map, 1)) << "a shop map its entry held is gone";
    for (const Value& map : crates) EXPECT_FALSE(s::qs_exists(map, 1)) << "a crate map its entry held is gone";
    // The shop, found in no file, is built anew; the crate rules stay as they were.
    EXPECT_TRUE(s::qs_exists(global[g::shopsettings][0], 1));
    EXPECT_TRUE(s::qs_exists(global[g::cratecat_list], 2));
}

TEST_F(BuiltIns, LoadingShopPresetsByName) {
    Frame frame("test", nullptr, nullptr);
    Value caller = Caller();
    auto save = [](const std::string& file, const char* name, double shelves, double part) {
        Value map = s::qs_map_create();
        s::qs_map_replace(map, "settings_name", name);
        s::qs_map_replace(map, "shelfcount", shelves);
        for (int s = 0; s < shelves; ++s) {
            s::qs_map_replace(map, Value("shelfcatlist") + b::string(s), ListText({0}));
            s::qs_map_replace(map, Value("shelfpartlist") + b::string(s), ListText({part}));
            s::qs_map_replace(map, Value("shelfpartcountlist") + b::string(s), ListText({3}));
        }
        s::scr_save_map_json_secure(map, Value("settings/shop/") + Value(file.c_str()));
        s::qs_map_destroy(map);
    };
    // Two files of one name: the earlier in list order is loaded, whichever the folder gives first.
    save("twin_a.dat", "Twin", 1, 1);
    save("twin_b.dat", "Twin", 1, 2);
    TSL_WITH(caller) { s::scr_load_shop_settings_json("Twin"); }
    std::string first;
    for (int i = 0; i < at(caller)[v::shopsettingscount]; ++i) {
        Value file = at(caller)[v::settings_file][i];
        if (file == "twin_a.dat" || file == "twin_b.dat") {
            first = file.Text();
            break;
        }
    }
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(global[g::shelfcount], Value(1));
    EXPECT_EQ(Entries(global[g::shelfpartlist][0]), first == "twin_a.dat" ? "1" : "2") << first;
    EXPECT_EQ(Entries(global[g::shelfpartcount_copylist][0]), "3");

    // No shelf at all: nothing is offered.
    save("none.dat", "None", 0, 0);
    TSL_WITH(caller) { s::scr_load_shop_settings_json("None"); }
    EXPECT_EQ(global[g::shelfcount], Value(0));

    // A peer that joined another's game: a name its files carry changes nothing there, one they
    // lack rebuilds the built-ins and empties its shop.
    TSL_WITH(caller) { s::scr_load_shop_settings_json("Kiosk"); }
    ASSERT_EQ(global[g::shelfcount], Value(4));
    global[g::g_rpc_net_is_server] = 0;
    TSL_WITH(caller) { s::scr_load_shop_settings_json("Twin"); }
    EXPECT_EQ(global[g::shelfcount], Value(4));
    EXPECT_EQ(Entries(global[g::shelfpartlist][2]), "0 1 9 11");
    TSL_WITH(caller) { s::scr_load_shop_settings_json("Nowhere"); }
    EXPECT_EQ(global[g::shelfcount], Value(7)) << "the Supermarket's shelf count";
    ExpectEmptyShelves();
    global[g::g_rpc_net_is_server] = 1;

    // Everything unlocked: the Supermarket loads all fifteen shelves.
    Unlock([](int, int) { return true; });
    TSL_WITH(caller) { s::scr_load_shop_settings_json("Supermarket"); }
    EXPECT_EQ(global[g::shelfcount], Value(15));
    EXPECT_EQ(Entries(global[g::shelfcatlist][14]), "5");
    EXPECT_EQ(Entries(global[g::shelfpartlist][14]), "3");
    EXPECT_EQ(Entries(global[g::shelfpartcountlist][13]), "5 10 5 5");
}

TEST_F(BuiltIns, CampaignShopsPerLevel) {
    Frame frame("test", nullptr, nullptr);
    struct Case {
        double level;
        double budget;
        int shelves;
        // Per shelf: categories, parts, units.
        std::vector<std::vector<std::string>> stock;
    };
    const Case cases[] = {
        {7, 300, 2, {{"0 0 0 0", "1 2 3 4", "1 1 1 1"}, {"1 1 1 1", "0 1 2 3", "1 1 1 1"}}},
        {14, 200, 2, {{"0 0 1 2", "3 1 0 6", "1 1 1 1"}, {"2 3 4 4", "4 0 3 1", "1 1 1 1"}}},
        {18, 200, 2, {{"0 1 2 2", "1 0 0 5", "1 1 1 1"}, {"0 2", "3 2", "1 1"}}},
        {39, 300, 2, {{"1 1 2 2", "0 1 12 11", "1 1 1 1"}, {"4 4 0 0", "4 7 1 2", "1 1 1 1"}}},
        {40, 400, 2, {{"1 1 1 2", "0 3 6 11", "1 1 1 1"}, {"2 4 0 0", "4 4 2 3", "1 1 1 1"}}},
        {41, 500, 4,
         {{"0 0 0 0", "1 2 3 5", "2 1 1 2"},
          {"1 1 1 1", "0 1 3 6", "1 1 1 1"},
          {"2 2 2 2", "0 1 5 8", "1 1 1 1"},
          {"2 2 2 4", "9 11 12 4", "1 1 1 1"}}},
    };
    // Shelf 11 and up are not the campaign's.
    s::qs_list_add(global[g::shelfcatlist][11], 3);
    for (const Case& c : cases) {
        global[g::points][0] = 1;
        s::scr_load_sp_shop(c.level);
        EXPECT_EQ(global[g::points][0], Value(c.budget)) << c.level;
        EXPECT_EQ(global[g::shelfcount], Value(c.shelves)) << c.level;
        for (int s = 0; s < 11; ++s) {
            const bool stocked = s < c.shelves;
            EXPECT_EQ(Entries(global[g::shelfcatlist][s]), stocked ? c.stock[s][0] : "") << c.level << " shelf " << s;
            EXPECT_EQ(Entries(global[g::shelfpartlist][s]), stocked ? c.stock[s][1] : "") << c.level << " shelf " << s;
            EXPECT_EQ(Entries(global[g::shelfpartcountlist][s]), stocked ? c.stock[s][2] : "") << c.level << " shelf " << s;
        }
    }
    // Again for level 7, after a purchase: the same eight items, the budget given anew.
    s::qs_list_replace(global[g::shelfpartcountlist][0], 0, 0);
    global[g::points][0] = 20;
    s::scr_load_sp_shop(7);
    EXPECT_EQ(Entries(global[g::shelfcatlist][0]) + " " + Entries(global[g::shelfcatlist][1]), "0 0 0 0 1 1 1 1");
    EXPECT_EQ(Entries(global[g::shelfpartcountlist][0]), "1 1 1 1");
    EXPECT_EQ(global[g::points][0], Value(300));
    // A level without a shop empties the campaign's shelves and keeps the points and the count.
    for (double level : {1.0, 7.5}) {
        s::scr_load_sp_shop(level);
        for (int s = 0; s < 11; ++s) EXPECT_EQ(s::qs_list_size(global[g::shelfcatlist][s]), Value(0)) << level;
        EXPECT_EQ(global[g::points][0], Value(300)) << level;
        EXPECT_EQ(global[g::shelfcount], Value(2)) << level;
    }
    EXPECT_EQ(Entries(global[g::shelfcatlist][11]), "3");
}

TEST_F(BuiltIns, CratePresetsAndTheirStart) {
    Frame frame("test", nullptr, nullptr);
    Value balanced = s::scr_load_map_json_secure("settings/crates/balanced.dat");
    Value moving = ListFromText(s::qs_map_find_value(balanced, "cat2"));
    s::qs_map_destroy(balanced);
    EXPECT_EQ(moving.Length(), 30);
    int castles = 0, fields = 0;
    for (int i = 0; i < moving.Length(); ++i) {
        castles += Value(moving.Peek(i)) == 1;
        fields += Value(moving.Peek(i)) == 9;
    }
    EXPECT_EQ(castles, 5) << "bouncy castle";
    EXPECT_EQ(fields, 5) << "force field";

    // A user preset, and another saved over the built-in Basic's file.
    Value mine = s::qs_map_create();
    s::qs_map_replace(mine, "name", "Mine");
    s::qs_map_replace(mine, "maxparts", 2);
    s::qs_map_replace(mine, "cratecount", 3);
    s::scr_save_map_json_secure(mine, "settings/crates/mine.dat");
    s::qs_map_replace(mine, "name", "basic");
    s::scr_save_map_json_secure(mine, "settings/crates/basic.dat");
    s::qs_map_destroy(mine);
    std::string saved = ReadText(Saved("settings/crates/mine.dat"));

    global[g::playercount] = 3;
    s::scr_init_crate_settings();
    EXPECT_EQ(s::qs_list_size(global[g::cratecat_list]), Value(0));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s::qs_list_size(global[g::cratepart_list][k]), Value(0)) << k;
    for (int i = 4; i < 100; ++i) EXPECT_EQ(global[g::crate_settings][i], Value(0)) << i;
    EXPECT_EQ(global[g::maxpartsincrate], Value(1));
    EXPECT_EQ(global[g::extracrates], Value(1));
    EXPECT_EQ(global[g::cratecount], Value(3));
    EXPECT_EQ(ReadText(Saved("settings/crates/mine.dat")), saved);
    Value basic = s::scr_load_map_json_secure("settings/crates/basic.dat");
    EXPECT_EQ(s::qs_map_find_value(basic, "name"), Value("Basic"));
    s::qs_map_destroy(basic);
}

}  // namespace
}  // namespace presets_test
