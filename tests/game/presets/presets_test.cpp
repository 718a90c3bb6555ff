// The preset files on the packed game: the built-ins the start-up writes, the listings, the
// loaders and their call bodies, user presets saved and loaded back, and damaged files.
#include "presets_fixture.h"

namespace presets_test {
namespace {

// Each file is read back through the secure loader, the one that expects a signed file, so a map
// that exists already shows the file was accepted. The kind number 1 in the existence check stands
// for a map, as 2 does for a list elsewhere in these tests.
TEST_F(Presets, BuiltInCratePresetsAreWrittenSigned) {
    Frame frame("test", nullptr, nullptr);
    struct Case {
        const char* file;
        const char* name;
        // Compared with the file's "cratecount" key, which holds the crates added on top of the
        // player count, not the total. Once a preset is loaded, this number is found in
        // extracrates.
        double extra;
        int categories;
        // The number that completes the key of the one part list checked: 4 reads "cat4".
        int cat;
        const char* parts;
    };
    const Case cases[] = {
        {"basic.dat", "Basic", 0, 10, 4, "0 1 2 1 3"},
        {"luckyday.dat", "Lucky day", 4, 19, 5, "0 0 1 1 2 2 2"},
        {"balanced.dat", "Balanced", 1, 13, 4, "0 1 2 3 3 4 6 7"},
        {"FireRain.dat", "Fire Rain", 1, 10, 4,
         "0 0 0 0 0 0 1 1 1 1 1 1 1 2 2 2 2 4 4 3 3 3 3 3 3 4"},  // stored order, not sorted
    };
    for (const Case& c : cases) {
        Value map = s::scr_load_map_json_secure(Value("settings/crates/") + c.file);
        // An assertion and not an expectation, because the lookups below need a live map to read
        // from.
        ASSERT_TRUE(s::qs_exists(map, 1)) << c.file;
        EXPECT_EQ(s::qs_map_find_value(map, "name"), Value(c.name)) << c.file;
        EXPECT_EQ(s::qs_map_find_value(map, "maxparts"), Value(1)) << c.file;
        EXPECT_EQ(s::qs_map_find_value(map, "cratecount"), Value(c.extra)) << c.file;
        EXPECT_EQ(ListFromText(s::qs_map_find_value(map, "categories")).Length(), c.categories) << c.file;
        // The joined text pins order and repeats as well as members: Basic's "0 1 2 1 3" holds
        // part 1 twice, and a loader or writer that sorted or removed duplicates would fail here.
        EXPECT_EQ(Joined(ListFromText(s::qs_map_find_value(map, Value("cat") + b::string(c.cat)))), c.parts)
            << c.file;
        // The part lists stop at "cat5", matching the six lists of cratepart_list.
        EXPECT_TRUE(is_undefined(s::qs_map_find_value(map, "cat6"))) << c.file;
        // The loader hands over a new map that the caller must destroy, otherwise one would stay
        // behind for each case.
        s::qs_map_destroy(map);
    }
    // The title menu's host loads the start choice, Balanced, whose categories fill the list.
    EXPECT_EQ(s::qs_list_size(global[g::cratecat_list]), Value(13));
    EXPECT_EQ(global[g::extracrates], Value(1));
    // The four built-in files take entries 0 to 3, so entry 4 is the first one still holding its
    // empty value of 0.
    EXPECT_EQ(global[g::crate_settings][4], Value(0));
}

// Checks that a listing counts files and not distinct names: a user file repeating a built-in's
// name gets an entry of its own.
TEST_F(Presets, ListingsNameEveryPresetFile) {
    Frame frame("test", nullptr, nullptr);
    Write("settings/mine.dat", "{\"name\":\"ultra noob\",\"rounds\":3}");
    // The listings run as the controller because they write their counts and display names into
    // the calling instance's table, while the plain names go into global tables.
    TSL_WITH(Caller()) {
        s::scr_index_gameplay_settings();
        s::scr_index_shop_settings();
        s::scr_index_crate_settings();
    }
    Value caller = Caller();
    // Four built-in gameplay presets and the file just written make 5; the shop and crate folders
    // hold only their built-ins, 2 and 4.
    EXPECT_EQ(at(caller)[v::gameplaysettingscount], Value(5));
    EXPECT_EQ(at(caller)[v::shopsettingscount], Value(2));
    EXPECT_EQ(at(caller)[v::cratesettingscount], Value(4));
    // Names and display names by position, whatever order the folder gives.
    int noobs = 0, starters = 0;
    for (int i = 0; i < 5; ++i) {
        Value name = global[g::gameplaysettingsname][i];
        Value shown = at(caller)[v::loc_gameplaysettingsname][i];
        if (name == "ultra noob") {
            ++noobs;
            EXPECT_EQ(shown, Value("Ultra noob"));
        }
        if (name == "Starter") ++starters;
    }
    EXPECT_EQ(noobs, 2) << "the built-in and the user's file both list";
    EXPECT_EQ(starters, 1);
    bool kiosk = false;
    // The Kiosk may stand in either entry, so the result gathers over both instead of fixing a
    // position.
    for (int i = 0; i < 2; ++i) kiosk = kiosk || global[g::shopsettingsname][i] == "Kiosk";
    EXPECT_TRUE(kiosk);
}

TEST_F(Presets, StartChoiceAppliesStarterSupermarketAndBalanced) {
    Frame frame("test", nullptr, nullptr);
    // Set before the load, because the loader works out the crate total from it: Balanced's 1
    // extra crate and 3 players give the 4 expected below.
    global[g::playercount] = 3;
    TSL_WITH(Caller()) {
        s::scr_index_gameplay_settings();
        s::scr_index_shop_settings();
        s::scr_index_crate_settings();
        s::scr_load_start_settings();
    }
    Value caller = Caller();
    // The selected values are positions in the listing's name tables. Folder order is not fixed,
    // so the test looks the name up and never compares the position itself.
    EXPECT_EQ(global[g::gameplaysettingsname][at(caller)[v::selectedgameplaysetting]], Value("Starter"));
    EXPECT_EQ(global[g::shopsettingsname][at(caller)[v::selectedshopsetting]], Value("Supermarket"));
    EXPECT_EQ(global[g::cratesettingsname][at(caller)[v::selectedcratesetting]], Value("Balanced"));
    struct Case {
        const char* rule;
        GlobalId var;
        Value expected;
    };
    // The gameplay rows are Starter's stored values under their variable names, where a switch is
    // 1 for on and -1 for off. The two build times are easily confused: buildtime is the 90 stored
    // as "btime", maxbuildtime the 360 stored as "maxbtime".
    const Case cases[] = {
        {"gamerounds", g::gamerounds, 12}, {"buildtime", g::buildtime, 90},     {"maxbuildtime", g::maxbuildtime, 360},
        {"racetime", g::racetime, 45},     {"startingpoints", g::startingpoints, 200}, {"death_restart", g::death_restart, -1},
        {"checkpointer", g::checkpointer, 1}, {"autoselectinv", g::autoselectinv, -1}, {"speedrunmode", g::speedrunmode, -1},
        {"tutorialadvisor", g::tutorialadvisor, 1}, {"maxpartsincrate", g::maxpartsincrate, 1},
        {"extracrates", g::extracrates, 1}, {"cratecount", g::cratecount, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(Value(global[c.var]), c.expected) << c.rule;
    EXPECT_EQ(s::qs_list_size(global[g::cratecat_list]), Value(13));
    EXPECT_EQ(s::qs_list_size(global[g::cratepart_list][2]), Value(30));
    // The Supermarket holds the 27 parts the default lock table leaves free, four to a shelf.
    EXPECT_EQ(global[g::shelfcount], Value(7));
    // Shelves fill straight across a category's end: this one takes parts 7 and 10 of category 0,
    // then starts category 1 with its parts 0 and 1. The three lists of a shelf run in parallel,
    // so entry k of each describes the same item.
    EXPECT_EQ(Joined(s::qs_list_to_array(global[g::shelfcatlist][1])), "0 0 1 1");
    EXPECT_EQ(Joined(s::qs_list_to_array(global[g::shelfpartlist][1])), "7 10 0 1");
    EXPECT_EQ(Joined(s::qs_list_to_array(global[g::shelfcatlist][6])), "4 5 5");
    EXPECT_EQ(Joined(s::qs_list_to_array(global[g::shelfpartlist][6])), "6 0 1");
    // Part 0 of category 5 is stocked with 10 units and the other parts with 5, hence the 10 in
    // the middle.
    EXPECT_EQ(Joined(s::qs_list_to_array(global[g::shelfpartcountlist][6])), "5 10 5");
}

// Loads by name without a listing call in the test first. Index 3 is the last of the four shelves,
// so a loader that stopped one short would fail on it.
TEST_F(Presets, KioskReachesEveryShelfWithItsStockCopy) {
    Frame frame("test", nullptr, nullptr);
    TSL_WITH(Caller()) { s::scr_load_shop_settings_json("Kiosk"); }
    EXPECT_EQ(global[g::shelfcount], Value(4));
    EXPECT_EQ(Joined(s::qs_list_to_array(global[g::shelfpartlist][2])), "0 1 9 11");
    EXPECT_EQ(Joined(s::qs_list_to_array(global[g::shelfpartcountlist][3])), "2 2 10 8");
    // Right after a load the copy list holds the same units as the count list, entry for entry.
    EXPECT_EQ(Joined(s::qs_list_to_array(global[g::shelfpartcount_copylist][3])), "2 2 10 8");
}

// For each kind of preset the test saves, changes or clears live values, then loads, so that what
// it reads back has to come from the file.
TEST_F(Presets, UserPresetsRoundTrip) {
    Frame frame("test", nullptr, nullptr);
    Value caller = Caller();
    // Gameplay: the rules as they stand, under the typed name; switches toggled off store 0.
    global[g::gamerounds] = 5;
    global[g::maxbuildtime] = 77;
    global[g::shoppointer] = 0;
    at(caller)[v::custom_setup_name] = "Mine";
    TSL_WITH(caller) { s::scr_save_gamesettings_json("settings/Mine.dat"); }
    // Different from the saved 5 and 77; otherwise a load that did nothing would pass. The speed
    // run switch is turned on for the same reason, to show that the load replaces it.
    global[g::gamerounds] = 1;
    global[g::maxbuildtime] = 1;
    global[g::speedrunmode] = 1;
    TSL_WITH(caller) { s::scr_load_gamesettings_json("Mine"); }
    EXPECT_EQ(global[g::gamerounds], Value(5));
    EXPECT_EQ(global[g::maxbuildtime], Value(77));
    EXPECT_EQ(global[g::shoppointer], Value(0));
    EXPECT_TRUE(is_undefined(Value(global[g::speedrunmode]))) << "a user preset has no spdrun: it is off";
    // The load also records which entry it took, as a position in the name table.
    EXPECT_EQ(global[g::gameplaysettingsname][at(caller)[v::selected]], Value("Mine"));

    // Shop: the editor's ten shelves of working lists, two in use.
    at(caller)[v::scount] = 2;
    for (int shelf = 0; shelf < 10; ++shelf) {
        at(caller)[v::temp_shelfcatlist][shelf] = s::qs_list_create();
        at(caller)[v::temp_shelfpartlist][shelf] = s::qs_list_create();
        at(caller)[v::temp_shelfpartcountlist][shelf] = s::qs_list_create();
    }
    s::qs_list_add(at(caller)[v::temp_shelfcatlist][1], 3);
    s::qs_list_add(at(caller)[v::temp_shelfpartlist][1], 7);
    s::qs_list_add(at(caller)[v::temp_shelfpartcountlist][1], 9);
    // Takes no path: the file name comes from custom_setup_name, still "Mine" from the gameplay
    // part above.
    TSL_WITH(caller) { s::scr_save_shop_settings_json(); }
    EXPECT_TRUE(fs::exists(Saved("settings/shop/Mine.dat")));
    TSL_WITH(caller) { s::scr_load_shop_settings_json("Mine"); }
    EXPECT_EQ(global[g::shelfcount], Value(2));
    // Shelf 0 was left empty on purpose. An empty shelf inside the count is saved and loaded as
    // empty, and shelf 1 does not move up into its place.
    EXPECT_EQ(s::qs_list_size(global[g::shelfcatlist][0]), Value(0));
    EXPECT_EQ(Joined(s::qs_list_to_array(global[g::shelfpartlist][1])), "7");
    EXPECT_EQ(Joined(s::qs_list_to_array(global[g::shelfpartcount_copylist][1])), "9");

    // Crates: the customiser's lists and the live scalars.
    at(caller)[v::tempcatlist] = s::qs_list_create();
    s::qs_list_add(at(caller)[v::tempcatlist], 2);
    s::qs_list_add(at(caller)[v::tempcatlist], 5);
    for (int k = 0; k < 6; ++k) {
        at(caller)[v::temppartlist][k] = s::qs_list_create();
        // Each list gets its own value, k + 1, so lists stored under the wrong category would
        // show: list 4 must come back as "5".
        s::qs_list_add(at(caller)[v::temppartlist][k], k + 1);
    }
    global[g::maxpartsincrate] = 0;
    global[g::extracrates] = 2.6;
    TSL_WITH(caller) { s::scr_save_crate_settings_json(); }
    global[g::extracrates] = 0;
    global[g::playercount] = 2;
    TSL_WITH(caller) {
        s::scr_index_crate_settings();
        s::scr_load_crate_settings_json("Mine");
    }
    EXPECT_EQ(global[g::extracrates], Value(3)) << "2.6 is handed out rounded";
    // The 3 rounded extra crates and the 2 players.
    EXPECT_EQ(global[g::cratecount], Value(5));
    EXPECT_EQ(global[g::maxpartsincrate], Value(0));
    EXPECT_EQ(Joined(s::qs_list_to_array(global[g::cratecat_list])), "2 5");
    EXPECT_EQ(Joined(s::qs_list_to_array(global[g::cratepart_list][4])), "5");
}

TEST_F(Presets, MissingFoldersGiveEmptyListingsAndRebuiltShop) {
    Frame frame("test", nullptr, nullptr);
    Value caller = Caller();
    fs::remove_all(Saved("settings"));
    // Differs from Starter's 12 rounds, so an applied preset would be noticed.
    global[g::gamerounds] = 6;
    TSL_WITH(caller) {
        s::scr_index_gameplay_settings();
        s::scr_load_gamesettings_json("Starter");
        s::scr_index_crate_settings();
        s::scr_load_crate_settings_json("Balanced");
    }
    EXPECT_EQ(at(caller)[v::gameplaysettingscount], Value(0));
    EXPECT_EQ(global[g::gamerounds], Value(6)) << "nothing to apply: the rules stay";
    EXPECT_EQ(at(caller)[v::cratesettingscount], Value(0));
    // A shop preset that no file carries rebuilds the built-in shop files and empties the shop; the
    // shelf count is the Supermarket's.
    TSL_WITH(caller) { s::scr_load_shop_settings_json("Kiosk"); }
    EXPECT_TRUE(fs::exists(Saved("settings/shop/Kiosk_settings.dat")));
    // The count and the stock part ways here: 7 comes from the rebuilt Supermarket although Kiosk,
    // with its 4 shelves, was asked for, and the lists checked next are all empty.
    EXPECT_EQ(global[g::shelfcount], Value(7));
    for (int shelf = 0; shelf < 15; ++shelf)
        EXPECT_EQ(s::qs_list_size(global[g::shelfcatlist][shelf]), Value(0)) << "shelf " << shelf;
}

TEST_F(Presets, DamagedFilesAreRefusedWithTheirMessageAndLeftInPlace) {
    Frame frame("test", nullptr, nullptr);
    Value caller = Caller();
    // Carries the name of a real preset but no categories. A loader that matched on the name alone
    // could pick this file, and the check for 13 categories below would then fail. The gameplay
    // file is damaged differently: its JSON breaks off in the middle.
    const std::string bad = "{\"name\":\"Balanced\"}#0000000000000000000000000000000000000000#";
    Write("settings/crates/aaa_bad.dat", bad);
    Write("settings/shop/aaa_bad.dat", bad);
    Write("settings/aaa_bad.dat", "{\"name\": \"Pro\", \"rounds\": ");
    ::testing::internal::CaptureStdout();
    TSL_WITH(caller) {
        s::scr_index_gameplay_settings();
        s::scr_index_shop_settings();
        s::scr_index_crate_settings();
        s::scr_load_start_settings();
    }
    // Ends the capture only after both the listings and the loads have run, so a message from
    // either is found. It also gives the console back before the checks start.
    std::string console = ::testing::internal::GetCapturedStdout();
    for (const char* file : {"settings/crates/aaa_bad.dat", "settings/shop/aaa_bad.dat", "settings/aaa_bad.dat"}) {
        EXPECT_NE(console.find(std::string("preset file left as it is: ") + file), std::string::npos) << file;
        EXPECT_TRUE(fs::exists(Saved(file))) << file;
    }
    // Refusing a file must not rewrite it either, so the text is compared whole.
    EXPECT_EQ(ReadText(Saved("settings/crates/aaa_bad.dat")), bad);
    // Every other preset keeps its place; the damaged ones are marked and never applied.
    EXPECT_EQ(at(caller)[v::cratesettingscount], Value(5));
    EXPECT_EQ(at(caller)[v::shopsettingscount], Value(3));
    int corrupt = 0;
    // Adds 1 for each entry that carries the marker name, wherever the folder order put it.
    for (int i = 0; i < 5; ++i) corrupt += global[g::cratesettingsname][i] == "corrupt_file";
    EXPECT_EQ(corrupt, 1);
    EXPECT_EQ(s::qs_list_size(global[g::cratecat_list]), Value(13)) << "Balanced still loads";
    EXPECT_EQ(global[g::gamerounds], Value(12)) << "Starter still applies";
    EXPECT_TRUE(fs::exists(Saved("settings/crates/balanced.dat")));
}

TEST_F(Presets, CallBodiesActOnlyOnTheServersCalls) {
    Frame frame("test", nullptr, nullptr);
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_server_uid] = 1;
    global[g::g_rpc_sender] = 2;
    // These three values are chosen to differ from what the calls below carry, so that a call that
    // got through would show.
    global[g::gamerounds] = 8;
    global[g::shelfcount] = 0;
    global[g::extracrates] = 1;
    Value empty = Value::Array();
    Value six = Value::Array(empty, empty, empty, empty, empty, empty);
    // Sent as peer 2 while the server is peer 1, so this call and the two after it must change
    // nothing. The leading arguments 3 to 7 are all different, which lets the later checks tell
    // swapped arguments apart.
    s::__lf_scr_load_gamesettings_json_(3, 4, 5, 6, 7, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    s::__lf_scr_load_shop_settings_json_(1, Value::Array(empty), Value::Array(empty), Value::Array(empty),
                                         Value::Array(empty));
    s::__lf_scr_load_crate_settings_json_(7, 1, empty, 0, six);
    EXPECT_EQ(global[g::gamerounds], Value(8));
    EXPECT_EQ(global[g::shelfcount], Value(0));
    EXPECT_EQ(global[g::extracrates], Value(1));
    // From the server the rules arrive in the call's order: the game build time comes third.
    global[g::g_rpc_sender] = 1;
    s::__lf_scr_load_gamesettings_json_(3, 4, 5, 6, 7, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(global[g::buildtime], Value(4));
    EXPECT_EQ(global[g::maxbuildtime], Value(5));
    EXPECT_EQ(global[g::racetime], Value(6));
    // A shelves call naming more shelves than the shop has changes nothing.
    s::__lf_scr_load_shop_settings_json_(16, six, six, six, six);
    EXPECT_EQ(global[g::shelfcount], Value(0));
    global[g::g_rpc_net_is_active] = 0;
}

// A typed preset name becomes one file name inside its folder; the preset keeps the name as typed.
TEST_F(Presets, TypedNamesMakeSafeFileNames) {
    Frame frame("test", nullptr, nullptr);
    struct Case {
        // A Value and not a string, because the last case passes the number 12.
        Value name;
        const char* file;
    };
    // Each replaced character becomes one underscore, so the length is kept: both slashes of
    // "../savegames/save" turn into underscores and its dots stay. Dots alone are replaced only
    // where the whole name is "." or "..", and an empty name also gives "_"; "..." passes
    // unchanged.
    const Case cases[] = {
        {"mine", "mine"},
        {"a/b", "a_b"},
        {"a\\b", "a_b"},
        {"../savegames/save", ".._savegames_save"},
        {"tab\there", "tab_here"},
        {"bell\x07\x7f", "bell__"},
        {"", "_"},
        {".", "_"},
        {"..", "_"},
        {"...", "..."},
        {". .", ". ."},
        {"caf\xc3\xa9", "caf\xc3\xa9"},   // letters beyond ASCII stay
        {12, "12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s::scr_safe_file_name(c.name), Value(c.file)) << (is_string(c.name) ? c.name.Text() : "a number");

    // Both savers: the campaign save is never the file they write.
    Value caller = Caller();
    at(caller)[v::custom_setup_name] = "../savegames/save";
    // With no shelf in use and all lists empty, the savers still write their files; only names and
    // places matter here.
    at(caller)[v::scount] = 0;
    for (int shelf = 0; shelf < 10; ++shelf)
        for (VarId lists : {v::temp_shelfcatlist, v::temp_shelfpartlist, v::temp_shelfpartcountlist})
            at(caller)[lists][shelf] = s::qs_list_create();
    at(caller)[v::tempcatlist] = s::qs_list_create();
    for (int k = 0; k < 6; ++k) at(caller)[v::temppartlist][k] = s::qs_list_create();
    TSL_WITH(caller) {
        s::scr_save_shop_settings_json();
        s::scr_save_crate_settings_json();
    }
    EXPECT_FALSE(fs::exists(Saved("savegames/save.dat")));
    EXPECT_TRUE(fs::exists(Saved("settings/shop/.._savegames_save.dat")));
    EXPECT_TRUE(fs::exists(Saved("settings/crates/.._savegames_save.dat")));
    Value map = s::scr_load_map_json_secure("settings/crates/.._savegames_save.dat");
    ASSERT_TRUE(s::qs_exists(map, 1)) << "written signed";
    // Only the file name is altered. The map keeps the typed text with its slashes, which is the
    // name the listings and loaders go by.
    EXPECT_EQ(s::qs_map_find_value(map, "name"), Value("../savegames/save"));
    s::qs_map_destroy(map);
}

}  // namespace
}  // namespace presets_test
