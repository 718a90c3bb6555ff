// Preset files and preset calls as outside input, each case from a fresh start: signed files
// whose contents the game would never write, calls from the server carrying the same, and values
// of the wrong kind where a name or a rule belongs.
#include "presets_fixture.h"

namespace presets_test {
namespace {

class BadInput : public Presets {
protected:
    // A shop preset signed with the game's key, one shelf.
    static void SaveShop(const char* file, const char* name, std::initializer_list<double> cats,
                         std::initializer_list<double> parts, std::initializer_list<double> counts) {
        Value map = s::qs_map_create();
        s::qs_map_replace(map, "settings_name", name);
        s::qs_map_replace(map, "shelfcount", 1);
        s::qs_map_replace(map, "shelfcatlist0", ListText(cats));
        s::qs_map_replace(map, "shelfpartlist0", ListText(parts));
        s::qs_map_replace(map, "shelfpartcountlist0", ListText(counts));
        s::scr_save_map_json_secure(map, Value("settings/shop/") + Value(file));
        s::qs_map_destroy(map);
    }
    // A crate preset signed with the game's key.
    static void SaveCrates(const char* file, const char* name, const Value& maxparts, const Value& extra,
                           std::initializer_list<double> categories, std::initializer_list<double> platforms) {
        Value map = s::qs_map_create();
        s::qs_map_replace(map, "name", name);
        s::qs_map_replace(map, "maxparts", maxparts);
        s::qs_map_replace(map, "cratecount", extra);
        s::qs_map_replace(map, "categories", ListText(categories));
        s::qs_map_replace(map, "cat0", ListText(platforms));
        s::scr_save_map_json_secure(map, Value("settings/crates/") + Value(file));
        s::qs_map_destroy(map);
    }
    // The crate rules as the start choice left them: Balanced.
    static void ExpectBalancedRules() {
        EXPECT_EQ(s::qs_list_size(global[g::cratecat_list]), Value(13));
        EXPECT_EQ(s::qs_list_size(global[g::cratepart_list][2]), Value(30));
        EXPECT_EQ(global[g::maxpartsincrate], Value(1));
        EXPECT_EQ(global[g::extracrates], Value(1));
    }
    // What the debug console says while the function runs.
    template <class F>
    static std::string Console(F&& run) {
        ::testing::internal::CaptureStdout();
        run();
        return ::testing::internal::GetCapturedStdout();
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // Online, with this call sent by the server.
    static void FromTheServer() {
        global[g::g_rpc_net_is_active] = 1;
        global[g::g_rpc_net_server_uid] = 1;
        global[g::g_rpc_sender] = 1;
    }
};

TEST_F(BadInput, ShopItemsTheCatalogueLacksOrCountsPast999AreLeftOut) {
    Frame frame("test", nullptr, nullptr);
    // [9, 40] names no part (category 9 has one); 1000 is more than a shelf holds; a shorter part
    // list leaves the last item without a part.
    SaveShop("odd.dat", "Odd", {0, 9, 1, 2, 3}, {1, 40, 0, 5}, {5, 5, 1000, 999, 4});
    Value caller = Caller();
    std::string console = Console([&] { TSL_WITH(caller) { s::scr_load_shop_settings_json("Odd"); } });
    EXPECT_EQ(global[g::shelfcount], Value(1));
    EXPECT_EQ(Entries(global[g::shelfcatlist][0]), "0 2");
    EXPECT_EQ(Entries(global[g::shelfpartlist][0]), "1 5");
    EXPECT_EQ(Entries(global[g::shelfpartcountlist][0]), "5 999");
    EXPECT_EQ(Entries(global[g::shelfpartcount_copylist][0]), "5 999");
    EXPECT_NE(console.find("Shop preset file settings/shop/odd.dat: 3 item(s)"), std::string::npos) << console;
    EXPECT_TRUE(fs::exists(Saved("settings/shop/odd.dat")));
}

TEST_F(BadInput, CrateNumbersOutOfRangeMakeTheFileDamaged) {
    Frame frame("test", nullptr, nullptr);
    SaveCrates("many_parts.dat", "Many parts", 7, 1, {0}, {1});
    SaveCrates("many_crates.dat", "Many crates", 1, 21, {0}, {1});
    SaveCrates("no_number.dat", "No number", Value("2"), 1, {0}, {1});
    // Handed out rounded, as a user preset's 2.6 extra crates are.
    SaveCrates("rounded.dat", "Rounded", 3.6, -4.4, {0}, {1});
    Value caller = Caller();
    std::string console = Console([&] {
        TSL_WITH(caller) {
            s::scr_index_crate_settings();
            for (const char* name : {"Many parts", "Many crates", "No number"}) s::scr_load_crate_settings_json(name);
        }
    });
    for (const char* file : {"many_parts.dat", "many_crates.dat", "no_number.dat"}) {
        EXPECT_NE(console.find(std::string("preset file left as it is: settings/crates/") + file), std::string::npos)
            << file;
        EXPECT_TRUE(fs::exists(Saved(std::string("settings/crates/") + file))) << file;
    }
    ExpectBalancedRules();
    int corrupt = 0, rounded = 0;
    for (int i = 0; i < at(caller)[v::cratesettingscount]; ++i) {
        corrupt += global[g::cratesettingsname][i] == "corrupt_file";
        rounded += global[g::cratesettingsname][i] == "Rounded";
    }
    EXPECT_EQ(corrupt, 3);
    EXPECT_EQ(rounded, 1);
    TSL_WITH(caller) { s::scr_load_crate_settings_json("Rounded"); }
    EXPECT_EQ(global[g::maxpartsincrate], Value(4));
    EXPECT_EQ(global[g::extracrates], Value(-4));
}

TEST_F(BadInput, CrateEntriesOutsideTheCategoriesOrTheCatalogueAreLeftOut) {
    Frame frame("test", nullptr, nullptr);
    // Category 0 has parts 0 to 10.
    SaveCrates("odd.dat", "Odd", 2, 0, {0, 6, 2, -1, 5, 1.5}, {1, 11, 10, -2});
    Value caller = Caller();
    std::string console = Console([&] { TSL_WITH(caller) { s::scr_load_crate_settings_json("Odd"); } });
    EXPECT_EQ(Entries(global[g::cratecat_list]), "0 2 5");
    EXPECT_EQ(Entries(global[g::cratepart_list][0]), "1 10");
    EXPECT_EQ(s::qs_list_size(global[g::cratepart_list][2]), Value(0)) << "no cat2 in the file";
    EXPECT_EQ(global[g::maxpartsincrate], Value(2));
    EXPECT_NE(console.find("Crate preset file settings/crates/odd.dat: 5 entry(ies)"), std::string::npos) << console;
}

TEST_F(BadInput, CallsFromTheServerCarryingMisfitsAreToldInOneLine) {
    Frame frame("test", nullptr, nullptr);
    FromTheServer();
    Value empty = Value::Array();
    Value six = Value::Array(Value::Array(1, 11), empty, empty, empty, empty, Value::Array(3, 4));
    // Crates: numbers the drop cannot use change nothing.
    for (const Value& numbers : {Value::Array(1, 7), Value::Array(21, 1), Value::Array(1, 2.5), Value::Array("1", 1)}) {
        std::string console = Console(
            [&] { s::__lf_scr_load_crate_settings_json_(numbers[0], numbers[1], Value::Array(0), 0, six); });
        EXPECT_EQ(Count(console, "[RPC:Warn] "), 1) << console;
        ExpectBalancedRules();
    }
    // Misfit entries are left out, the rest applies.
    std::string console =
        Console([&] { s::__lf_scr_load_crate_settings_json_(-4, 0, Value::Array(0, 6, 5, "2"), 0, six); });
    EXPECT_EQ(Count(console, "[RPC:Warn] "), 1) << console;
    EXPECT_EQ(global[g::extracrates], Value(-4));
    EXPECT_EQ(global[g::maxpartsincrate], Value(0));
    EXPECT_EQ(Entries(global[g::cratecat_list]), "0 5");
    EXPECT_EQ(Entries(global[g::cratepart_list][0]), "1");
    EXPECT_EQ(Entries(global[g::cratepart_list][5]), "3") << "the wrecking ball's row has parts 0 to 3";

    // Shelves: items the catalogue lacks or counts past 999 are left out, once told.
    Value cats = Value::Array(Value::Array(0, 9, 1), Value::Array(2));
    Value parts = Value::Array(Value::Array(1, 40, 0), Value::Array(0));
    Value counts = Value::Array(Value::Array(5, 5, 1000), Value::Array(4));
    Value copies = Value::Array(Value::Array(5, 5, 1000), Value::Array(4));
    console = Console([&] { s::__lf_scr_load_shop_settings_json_(2, cats, parts, counts, copies); });
    EXPECT_EQ(Count(console, "[RPC:Warn] "), 1) << console;
    EXPECT_EQ(global[g::shelfcount], Value(2));
    EXPECT_EQ(Entries(global[g::shelfcatlist][0]), "0");
    EXPECT_EQ(Entries(global[g::shelfpartcountlist][0]), "5");
    EXPECT_EQ(Entries(global[g::shelfpartcount_copylist][1]), "4");
    // A shelf count the shop cannot hold, or shelves that are not there, change nothing.
    for (const Value& n : {Value(16), Value(1.5), Value(3), Value("2")}) {
        console = Console([&] { s::__lf_scr_load_shop_settings_json_(n, cats, parts, counts, copies); });
        EXPECT_EQ(Count(console, "[RPC:Warn] "), 1) << console;
        EXPECT_EQ(global[g::shelfcount], Value(2));
    }
    // Calls cut short: read past their end they would stop the game.
    global[g::gamerounds] = 8;
    for (auto call : {+[] { s::__lf_scr_load_shop_settings_json_(1, Value::Array()); },
                      +[] { s::__lf_scr_load_crate_settings_json_(1, 1, Value::Array(0)); },
                      +[] { s::__lf_scr_load_gamesettings_json_(3, 4, 5); },
                      +[] { s::__lf_obj_adv_gameplay_settings_step_(); }}) {
        console = Console(call);
        EXPECT_EQ(Count(console, "[RPC:Warn] "), 1) << console;
    }
    EXPECT_EQ(global[g::gamerounds], Value(8));
    EXPECT_EQ(global[g::shelfcount], Value(2));
    EXPECT_EQ(global[g::extracrates], Value(-4));
    global[g::g_rpc_net_is_active] = 0;
}

TEST_F(BadInput, AGameplayRuleThatIsNoNumberKeepsItsValue) {
    Frame frame("test", nullptr, nullptr);
    Write("settings/odd.dat",
          "{\"name\":\"Odd\",\"rounds\":\"x\",\"btime\":70,\"rtime\":[1],\"spdrun\":1,\"spointer\":\"on\"}");
    global[g::gamerounds] = 9;
    global[g::racetime] = 33;
    std::string console = Console([&] { TSL_WITH(Caller()) { s::scr_load_gamesettings_json("Odd"); } });
    EXPECT_EQ(Count(console, "[RPC:Warn] rules call: 3 rule(s)"), 1) << console;
    EXPECT_EQ(global[g::shoppointer], Value(1)) << "Starter's switch kept";
    EXPECT_TRUE(is_undefined(Value(global[g::checkpointer]))) << "absent: off";
    EXPECT_EQ(global[g::gamerounds], Value(9));
    EXPECT_EQ(global[g::racetime], Value(33));
    EXPECT_EQ(global[g::buildtime], Value(70));
    EXPECT_EQ(global[g::speedrunmode], Value(1));
    EXPECT_EQ(global[g::startingpoints], Value(200)) << "absent in the file: Starter's points kept";
}

// A name may be anything a file holds; one that is no text matches nothing, where comparing it
// with a preset name would stop the game.
TEST_F(BadInput, NamesThatAreNoTextMatchNothing) {
    Frame frame("test", nullptr, nullptr);
    Write("settings/number.dat", "{\"name\":5,\"rounds\":3}");
    Value shop = s::qs_map_create();
    s::qs_map_replace(shop, "settings_name", 5);
    s::qs_map_replace(shop, "shelfcount", 0);
    s::scr_save_map_json_secure(shop, "settings/shop/number.dat");
    s::qs_map_destroy(shop);
    SaveCrates("number.dat", "x", 1, 1, {0}, {1});
    Value crates = s::scr_load_map_json_secure("settings/crates/number.dat");
    s::qs_map_replace(crates, "name", 5);
    s::scr_save_map_json_secure(crates, "settings/crates/number.dat");
    s::qs_map_destroy(crates);
    Value caller = Caller();
    TSL_WITH(caller) {
        s::scr_index_gameplay_settings();
        s::scr_index_shop_settings();
        s::scr_index_crate_settings();
        s::scr_load_start_settings();
    }
    EXPECT_EQ(global[g::gamerounds], Value(12)) << "Starter";
    EXPECT_EQ(global[g::shelfcount], Value(7)) << "Supermarket";
    ExpectBalancedRules();
    int numbers = 0;
    for (int i = 0; i < at(caller)[v::gameplaysettingscount]; ++i) {
        Value shown = at(caller)[v::loc_gameplaysettingsname][i];
        numbers += is_real(shown) && shown == 5;
    }
    EXPECT_EQ(numbers, 1) << "shown as it is";
}

}  // namespace
}  // namespace presets_test
