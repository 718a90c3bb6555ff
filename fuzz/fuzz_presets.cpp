// The preset files as the menus read them: the packed game is started once, then each input is
// written as a gameplay, a shop and a crate preset in the save area (the two signed kinds also
// re-signed with the game's key, so that the checks behind the signature are reached), the three
// folders are listed and each of these presets is loaded by the name its listing found. Whatever
// the files hold, no runtime error may come, the shop may offer at most 15 shelves, every shelf
// item and crate list entry must name a part of the catalogue, the number rules stay numbers and
// the switches numbers or absent.
//
// Seeds: with FUZZ_PRESETS_SEEDS naming a folder, the start writes the JSON of the built-in
// presets there, with variants of them that the checks must refuse or trim.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "data/save_area.h"
#include "fuzz_game_support.h"
#include "game_code.h"
#include "script/builtins.h"
#include "seed_file.h"

using namespace tsl;

namespace {

// The files each input becomes; the listings find them beside the built-in presets.
struct File {
    const char* folder;
    const char* name;
    bool sign;
};
const File kFiles[] = {
    {"settings/", "fuzz.dat", false},
    {"settings/shop/", "fuzz.dat", false},
    {"settings/shop/", "fuzz_signed.dat", true},
    {"settings/crates/", "fuzz.dat", false},
    {"settings/crates/", "fuzz_signed.dat", true},
};

// Parts per catalogue row, read once at the start.
std::vector<int> g_rows;

// A damaged file is named on the debug console, and a misfit call told there; thousands a second
// would drown the fuzzer's own output.
void Quiet(RValue&, CInstance*, CInstance*, int, RValue*) {}

void Require(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "presets: %s\n", what);
    abort();
}

bool Whole(const Value& v, double low, double high) {
    if (!(is_real(v) || is_int32(v) || is_int64(v))) return false;
    double d = v.Real();
    return std::isfinite(d) && std::floor(d) == d && d >= low && d <= high;
}

bool CataloguePart(const Value& c, const Value& p) {
    if (!Whole(c, 0, (double)g_rows.size() - 1)) return false;
    return Whole(p, 0, g_rows[(size_t)c.Real()] - 1);
}

// The JSON text of a signed file, before its "#".
std::string JsonOf(const char* path) {
    std::ifstream in(std::string(LoadSave_SaveRoot()) + path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.substr(0, text.find('#'));
}

void WriteSeed(const std::string& folder, const char* name, const std::string& text) {
    WriteSeedFile(folder + "/" + name, text.data(), text.size());
}

// The list text of the numbers, as the presets store a list.
Value ListText(std::initializer_list<double> entries) {
    Value list = s::qs_list_create();
    for (double e : entries) s::qs_list_add(list, e);
    Value text = s::qs_list_write(list);
    s::qs_list_destroy(list);
    return text;
}

void WriteSeeds(const std::string& folder) {
    Frame frame("fuzz", nullptr, nullptr);
    WriteSeed(folder, "starter", JsonOf("settings/starter.dat"));
    WriteSeed(folder, "kiosk", JsonOf("settings/shop/Kiosk_settings.dat"));
    WriteSeed(folder, "balanced", JsonOf("settings/crates/balanced.dat"));
    WriteSeed(folder, "broken", "{\"name\":\"Pro\",\"rounds\":");
    WriteSeed(folder, "rules_no_numbers", "{\"name\":5,\"rounds\":\"x\",\"btime\":[1],\"pts\":{}}");
    // A shop holding an item the catalogue lacks and a count past 999, over more shelves than a
    // shop has; and a crate preset with numbers out of range and a category 6.
    Value map = s::qs_map_create();
    s::qs_map_replace(map, "settings_name", "Odd");
    s::qs_map_replace(map, "shelfcount", 2);
    s::qs_map_replace(map, "shelfcatlist0", ListText({0, 9, 1}));
    s::qs_map_replace(map, "shelfpartlist0", ListText({1, 40, 0}));
    s::qs_map_replace(map, "shelfpartcountlist0", ListText({5, 5, 1000}));
    s::qs_map_replace(map, "shelfcatlist1", "not a list");
    WriteSeed(folder, "shop_misfits", Value(s::qs_json_encode(map)).Text());
    s::qs_map_replace(map, "shelfcount", 16);
    WriteSeed(folder, "shop_too_many_shelves", Value(s::qs_json_encode(map)).Text());
    s::qs_map_destroy(map);
    map = s::qs_map_create();
    s::qs_map_replace(map, "name", "Odd");
    s::qs_map_replace(map, "maxparts", 2);
    s::qs_map_replace(map, "cratecount", -4);
    s::qs_map_replace(map, "categories", ListText({0, 6, 2, 1.5}));
    s::qs_map_replace(map, "cat0", ListText({1, 11}));
    WriteSeed(folder, "crates_misfits", Value(s::qs_json_encode(map)).Text());
    s::qs_map_replace(map, "maxparts", 7);
    WriteSeed(folder, "crates_too_many_parts", Value(s::qs_json_encode(map)).Text());
    s::qs_map_destroy(map);
}

// Lists the folder with the listing given, then loads each of this input's files by the name the
// listing found for it.
void LoadEach(const Value& caller, void (*list)(), GlobalId names, VarId count, const char* prefix,
              void (*load)(const Value&)) {
    TSL_WITH(caller) { list(); }
    int n = Value(at(caller)[count]).Int();
    for (int i = 0; i < n; ++i) {
        Value file = at(caller)[v::settings_file][i];
        if (!is_string(file) || std::string(file.Text()).rfind(prefix, 0) != 0) continue;
        Value name = global[names][i];
        // The listing names a damaged file "corrupt_file", and a load of that name finds no file
        // (the shop then starts again from its built-in presets, written anew): the same work
        // whatever the input held, done for the first such file only.
        if (is_string(name) && name == "corrupt_file") {
            static bool loaded = false;
            if (loaded) continue;
            loaded = true;
        }
        TSL_WITH(caller) { load(name); }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(nullptr);
    // To the title menu: the catalogue, the unlocks, the crate rules and the shelves are set up,
    // and the start choice has applied the default presets.
    for (int step = 0; step < 30; ++step) {
        FuzzGame_Step(1);
        Frame frame("fuzz", nullptr, nullptr);
        if (global[g::room] == 1) break;
    }
    Frame frame("fuzz", nullptr, nullptr);
    Require(global[g::room] == 1, "the title menu did not come");
    Value catalogue = global[g::trackpart].Peek();
    Require(is_array(catalogue), "the catalogue is not there");
    int rows = Value(b::array_height_2d(catalogue)).Int();
    for (int c = 0; c < rows; ++c) g_rows.push_back(Value(b::array_length_2d(catalogue, c)).Int());
    if (const char* seeds = getenv("FUZZ_PRESETS_SEEDS")) {
        WriteSeeds(seeds);
        EndIfSeedsFailed("fuzz_presets", seeds);
    }
    // One built-in preset of each shop and crate kind stays beside the input's files, so that a name
    // an input shares with it is still met; the others read the same way each time, and decoding
    // and checking them at every listing was most of an input's time.
    for (const char* file : {"settings/shop/Supermarket_settings.dat", "settings/crates/FireRain.dat",
                             "settings/crates/luckyday.dat", "settings/crates/basic.dat"})
        Require(LoadSave_DeleteFile(file), "a built-in preset is not where the start left it");
    Function_TakeOver("show_debug_message", Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    std::string raw(reinterpret_cast<const char*>(data), size);
    // A text file is read line by line with the line ends dropped, and a script text ends at its
    // first zero byte: the signature covers what the reader will see.
    std::string text;
    for (char ch : raw) {
        if (ch == 0) break;
        if (ch != '\n' && ch != '\r') text += ch;
    }
    Frame frame("fuzz", nullptr, nullptr);
    Value digest = s::sha1_string_utf8_hmac(global[g::hmac_key], Value(text.c_str()));
    std::string signedText = text + "#" + digest.Text() + "#";
    for (const File& file : kFiles) {
        const std::string& bytes = file.sign ? signedText : raw;
        std::string path = std::string(file.folder) + file.name;
        Require(LoadSave_WriteFile(path.c_str(), bytes.data(), (int64_t)bytes.size()), "the input could not be written");
    }

    Value caller = b::instance_find(o::obj_control, 0);
    Require(static_cast<bool>(b::instance_exists(caller)), "the game controller is gone");
    LoadEach(caller, [] { s::scr_index_gameplay_settings(); }, g::gameplaysettingsname, v::gameplaysettingscount,
             "fuzz", [](const Value& name) { s::scr_load_gamesettings_json(name); });
    LoadEach(caller, [] { s::scr_index_shop_settings(); }, g::shopsettingsname, v::shopsettingscount, "fuzz",
             [](const Value& name) { s::scr_load_shop_settings_json(name); });
    LoadEach(caller, [] { s::scr_index_crate_settings(); }, g::cratesettingsname, v::cratesettingscount, "fuzz",
             [](const Value& name) { s::scr_load_crate_settings_json(name); });

    Require(Whole(global[g::shelfcount], 0, 15), "the shop offers shelves it does not have");
    for (int s = 0; s < 15; ++s) {
        Value cats = s::qs_list_to_array(global[g::shelfcatlist][s]);
        Value parts = s::qs_list_to_array(global[g::shelfpartlist][s]);
        Value counts = s::qs_list_to_array(global[g::shelfpartcountlist][s]);
        Value copies = s::qs_list_to_array(global[g::shelfpartcount_copylist][s]);
        Require(cats.Length() == parts.Length() && cats.Length() == counts.Length(), "a shelf's lists differ in length");
        for (int k = 0; k < cats.Length(); ++k) {
            Require(CataloguePart(cats.Peek(k), parts.Peek(k)), "a shelf item names no catalogue part");
            Require(Whole(counts.Peek(k), 0, 999), "a shelf item holds no count from 0 to 999");
        }
        for (int k = 0; k < copies.Length(); ++k) Require(Whole(copies.Peek(k), 0, 999), "a stock copy is no count");
    }
    Value categories = s::qs_list_to_array(global[g::cratecat_list]);
    for (int i = 0; i < categories.Length(); ++i)
        Require(Whole(categories.Peek(i), 0, 5), "a crate category is none of 0 to 5");
    for (int c = 0; c < 6; ++c) {
        Value parts = s::qs_list_to_array(global[g::cratepart_list][c]);
        for (int i = 0; i < parts.Length(); ++i)
            Require(CataloguePart(c, parts.Peek(i)), "a crate part names no catalogue part");
    }
    Require(Whole(global[g::maxpartsincrate], 0, 4) && Whole(global[g::extracrates], -4, 20),
            "the crate numbers are out of range");
    for (GlobalId rule : {g::gamerounds, g::buildtime, g::maxbuildtime, g::racetime, g::startingpoints}) {
        Value value = global[rule];
        Require(is_real(value) || is_int32(value) || is_int64(value), "a number rule is no number");
    }
    for (GlobalId rule : {g::death_restart, g::shoppointer, g::checkpointer, g::autoselectinv, g::draw_info,
                          g::keepinvitems, g::speedrunmode, g::skiptut, g::tutorialadvisor}) {
        Value value = global[rule].Peek();
        Require(is_real(value) || is_int32(value) || is_int64(value) || is_bool(value) || is_undefined(value),
                "a switch is neither a number nor absent");
    }
    return 0;
}
