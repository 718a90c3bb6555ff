// The two progress files as the game reads them back: the packed game is started once, then each
// input is written as "savegames/save.dat" and "savegames/sp_save.dat", first as it is and then
// signed with the game's key (so that the checks behind the digest are reached), and after each
// writing the campaign load and the meta-progress load run, and a star, a map and a key are placed
// in the campaign, whose Creates read their records; last the campaign is wiped and loaded again.
// Whatever the files hold, no runtime error and no report may come, and what the loads leave must
// be usable: lock tables of the current shape with cells 0 to 2, counts that are whole numbers, 50
// finite level times, and an inventory of catalogue parts no larger than an inventory.
//
// Built with FUZZ_PROGRESS_LEVELS (fuzz_progress_levels), each input's state is also played on: for
// each shape of state the loads leave that no input left before (FirstRun), a campaign level ends
// on it, and its result screen runs through its saves, its panel, its page and its leaderboard
// request; then that level is started in one of its four modes and played to its first round. A
// level's room takes nearly all of an input's time, and in the same target it held the loads'
// fuzzing to a few inputs a second: each target takes its own part at its own pace, and both check
// everything they reach.
//
// Seeds: with FUZZ_PROGRESS_FILES_SEEDS naming a folder, the start writes the JSON of the maps the
// loads leave on a fresh save area there, with variants holding values of the wrong form.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "core/room.h"
#include "data/save_area.h"
#include "fuzz_game_support.h"
#include "game_code.h"
#include "containers/qs_checks.h"
#include "presets/preset_files.h"
#include "script/builtins.h"
#include "script/error_hook.h"
#include "seed_file.h"

using namespace tsl;

namespace {

const char* const kFiles[] = {"savegames/save.dat", "savegames/sp_save.dat"};
const double kMostCount = 2147483647.0;
constexpr int kPlayRoom = 7;   // rm_empty
constexpr int kLevels = 43;

// A report the game goes on after (a damaged list text, a misused container) is a fault here too.
void OnReport(const char* message, const char*, bool) {
    fprintf(stderr, "progress files: a report came: %s\n", message);
    abort();
}

bool InRoom(int room) {
    Frame frame("fuzz", nullptr, nullptr);
    return Value(global[g::room]) == room;
}

void Quiet(RValue&, CInstance*, CInstance*, int, RValue*) {}

void Require(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "progress files: %s\n", what);
    abort();
}


bool Whole(const Value& v, double low, double high) { return presets::WholeIn(v, low, high); }

bool Finite(const Value& v) { return (is_real(v) || is_int32(v) || is_int64(v)) && std::isfinite(v.Real()); }

void WriteSeed(const std::string& folder, const char* name, const Value& map) {
    const std::string text = Value(s::qs_json_encode(map)).Text();
    WriteSeedFile(folder + "/" + name, text.data(), text.size());
}

void Load() {
    Value caller = b::instance_find(o::obj_control, 0);
    Require(static_cast<bool>(b::instance_exists(caller)), "the game controller is gone");
    // The loads begin from no maps, as each replaces the map it reads; the replaced ones would
    // otherwise pile up over a long run.
    for (GlobalId map : {g::gamestate, g::gamestate_sp})
        if (s::qs_exists(global[map], 1)) s::qs_map_destroy(global[map]);
    TSL_WITH(caller) {
        s::init_gamestate_sp();
        s::init_gamestate_mp();
    }
}

// A star, a map and a key placed in the play room in the campaign: their Creates read their records
// in the maps the loads left, withdraw a star counted before (and save the campaign file), and a
// map or key taken before goes at its first step. They go again at once.
struct Collectible {
    ObjectId object;
    double x, y;
};
const Collectible kCollectibles[] = {{o::obj_starface, 600, 900}, {o::obj_map, 900, 900}, {o::obj_key, 1200, 900}};

Value CollectibleKey(const Collectible& c) {
    return Value("rm_empty") + b::object_get_name(c.object.index) + b::string(c.x) + b::string(c.y);
}

void PlaceCollectibles() {
    Value was = global[g::gamemode];
    global[g::gamemode] = "sp_campaign";
    for (const Collectible& c : kCollectibles) {
        Value made = b::instance_create_layer(c.x, c.y, "instances", c.object);
        Require(at(made)[v::found] == 0 || at(made)[v::found] == 1, "a collectible is neither taken nor in play");
        b::instance_destroy(made);
    }
    global[g::gamemode] = was;
    // Gone from the room now, as a frame's end would take them: no frame runs between inputs.
    if (Run_Room) Run_Room->RemoveDestroyedInstances();
}

void WriteSeeds(const std::string& folder) {
    Frame frame("fuzz", nullptr, nullptr);
    Load();
    WriteSeed(folder, "meta_fresh", global[g::gamestate]);
    WriteSeed(folder, "campaign_fresh", global[g::gamestate_sp]);
    Value map = s::qs_map_create();
    for (const char* key : {"goldmedals", "carwrecks", "retries", "wins", "generated_bgs", "mplevel", "keys", "setuprm",
                            "splevel", "timerace", "live", "wrecks", "silvermedals", "bronzemedals", "stars",
                            "cartype", "pointinfo", "info", "speedrun"})
        s::qs_map_replace(map, key, 1);
    s::qs_map_replace(map, "lockeditems", s::qs_map_find_value(global[g::gamestate], "lockeditems"));
    s::qs_map_replace(map, "lockedcars", s::qs_map_find_value(global[g::gamestate], "lockedcars"));
    s::qs_map_replace(map, "leveltimes", s::qs_map_find_value(global[g::gamestate_sp], "leveltimes"));
    WriteSeed(folder, "all_keys", map);
    s::qs_map_replace(map, "wins", "many");
    s::qs_map_replace(map, "retries", 2.5);
    s::qs_map_replace(map, "splevel", -3);
    s::qs_map_replace(map, "setuprm", 7);
    s::qs_map_replace(map, "leveltimes", 4);
    s::qs_map_replace(map, "lockedcars", "2E01000001000000020000000500000001000000");
    WriteSeed(folder, "misfits", map);
    s::qs_map_destroy(map);
    // The collectibles' records, taken and of every other form.
    Value taken = s::qs_map_create();
    Value misfit = s::qs_map_create();
    s::qs_map_replace(taken, "stars", 2);
    s::qs_map_replace(misfit, "stars", 0);
    Value list = s::qs_list_create();
    s::qs_list_add(list, 1);
    const Value forms[] = {"1", 0.5, s::qs_list_write(list)};
    int k = 0;
    for (const Collectible& c : kCollectibles) {
        s::qs_map_replace(taken, CollectibleKey(c), 1);
        s::qs_map_replace(misfit, CollectibleKey(c), forms[k++]);
    }
    WriteSeed(folder, "collectibles_taken", taken);
    WriteSeed(folder, "collectibles_misfits", misfit);
    s::qs_list_destroy(list);
    s::qs_map_destroy(taken);
    s::qs_map_destroy(misfit);
}

void CheckState() {
    Value cars = global[g::car_locked];
    Require(is_array(cars) && cars.Length() == 17, "the car table is not of 17 cars");
    for (int i = 0; i < 17; ++i) Require(Whole(Value(cars.Peek(i)), 0, 2), "a car needs no 0 to 2 keys");
    Value parts = global[g::part_locked];
    Require(Value(b::array_height_2d(parts)).Int() == 9, "the part table is not of nine rows");
    for (int row = 0; row < 9; ++row) {
        int n = Value(b::array_length_2d(parts, row)).Int();
        for (int i = 0; i < n; ++i) Require(Whole(Value(global[g::part_locked][row][i]), 0, 2), "a part needs no 0 to 2 keys");
    }
    for (GlobalId count : {g::keycount, g::carwrecks, g::retries, g::matcheswon, g::generated_bgs, g::gold_medals,
                           g::silver_medals, g::bronze_medals, g::sp_lives, g::sp_wrecks, g::totalstars, g::sp_room})
        Require(Whole(global[count], 0, kMostCount), "a count is no whole number");
    Require(Whole(global[g::mp_level_locked], 0, kMostCount + 1), "the level unlock counter is no whole number");
    Require(Whole(global[g::setuproom_nr], 0, 1), "the set-up room is no entry of the set-up rooms");
    Require(Whole(global[g::playercartype][0], 0, 16), "the car type is no car");
    for (GlobalId number : {g::sp_time_race, g::draw_info, g::speedrunmode})
        Require(Finite(global[number]), "a number is not finite");
    Require(Finite(global[g::points][0]), "the points are not finite");
    Value times = global[g::sp_leveltime];
    Require(is_array(times) && times.Length() == 50, "the level times are not 50");
    for (int i = 0; i < 50; ++i) Require(Finite(Value(times.Peek(i))), "a level time is not finite");
    Value held = s::qs_list_to_array(global[g::partslist][0]);
    Value cats = s::qs_list_to_array(global[g::cat_info][0]);
    Value nums = s::qs_list_to_array(global[g::part_info][0]);
    Require(held.Length() <= Value(global[g::maxparts]).Int(), "the inventory holds more than it can");
    Require(held.Length() == cats.Length() && held.Length() == nums.Length(), "the inventory lists differ");
    for (int i = 0; i < held.Length(); ++i)
        Require(presets::CatalogueHas(Value(cats.Peek(i)), Value(nums.Peek(i))), "an inventory slot names no part");
}

// The campaign wiped and loaded again on what the loads and the level left: it must leave the same
// kind of state.
void Wipe() {
    Frame frame("fuzz", nullptr, nullptr);
    global[g::gamemode] = "sp_campaign";
    TSL_WITH(b::instance_find(o::obj_control, 0)) { s::reset_sp_gamestate(); }
    CheckState();
}

#ifdef FUZZ_PROGRESS_LEVELS
// The level in `current_splevel` started as its callers start it, from the play room, on what the
// loads and the level's result left; its room runs until the level's first round has started, then
// the play room comes back.
void LevelStart(int mode) {
    int room;
    {
        Frame frame("fuzz", nullptr, nullptr);
        global[g::gamemode] = "sp_campaign";
        global[g::playercount] = 1;
        global[g::playerpad][0] = 69;
        Value level = global[g::current_splevel];
        room = Value(global[g::splevel][level]).Int();
        TSL_WITH(b::instance_find(o::obj_control, 0)) { s::scr_start_level_sp(mode, level); }
    }
    for (int step = 0; step < 5 && !InRoom(room); ++step) FuzzGame_Step(1);
    Require(InRoom(room), "the level's room was not entered");
    {
        // The build grid's picture, drawn cell by cell into its surface in the room's second
        // frame, reads nothing the files hold and was most of a level's time: it is not drawn.
        Frame frame("fuzz", nullptr, nullptr);
        TSL_WITH(o::obj_grid_control) { target::self[v::alarm][0] = -1; }
    }
    // The round starts a sixth of a second into the room.
    FuzzGame_Step(8);
    {
        Frame frame("fuzz", nullptr, nullptr);
        Value control = b::instance_find(o::obj_control, 0);
        Require(at(control)[v::race] == 1 || at(control)[v::build] == 1 || global[g::startbuild] == 1,
                "the level's first round did not start");
        global[g::gamemode] = "farfaraway";
        b::room_goto(kPlayRoom);
    }
    for (int step = 0; step < 5 && !InRoom(kPlayRoom); ++step) FuzzGame_Step(1);
    Require(InRoom(kPlayRoom), "the play room did not come back");
    Frame frame("fuzz", nullptr, nullptr);
    TSL_WITH(o::obj_menu) { b::instance_destroy(); }
}

// The campaign's level `level` ends with the player through in nine seconds, as the race end makes
// its result screen; the screen runs until its page is up, then it and what it made go.
void LevelResult(int level) {
    {
        Frame frame("fuzz", nullptr, nullptr);
        global[g::playercount] = 1;
        global[g::gamemode] = "sp_campaign";
        global[g::current_splevel] = level;
        global[g::playername][0] = "Ann";
        global[g::finished][0] = 1;
        global[g::finishtime][0] = 9;
        global[g::stars][0] = 0;
        Value screen = b::instance_create_layer(960, 540, "foreground", o::obj_game_summary_sp);
        // Its page and its panel come after a second and after the medal's three; brought forward
        // to the next frames, they are reached at a few frames' cost.
        for (int alarm : {0, 1})
            if (Value(at(screen)[v::alarm][alarm]) > 1) at(screen)[v::alarm][alarm] = 1 + alarm;
    }
    FuzzGame_Step(4);
    Frame frame("fuzz", nullptr, nullptr);
    Require(b::instance_number(o::obj_game_summary_sp) == 1, "the level result is gone");
    TSL_WITH(o::obj_game_summary_sp) { b::instance_destroy(); }
    TSL_WITH(o::obj_medal) { b::instance_destroy(); }
    TSL_WITH(o::obj_menu) { b::instance_destroy(); }
}

// The level's result and start run on the state the loads left: many inputs leave one met before
// (a file whose signature fails loads as no file at all, a text that does not parse as none), and
// nearly all others one that differs only in values the loads checked into their ranges or keys
// they never read, on which a level plays as it did. Each shape of state is run on once, on the
// level and in the mode of the input that first left it: for each map, how many of its values are
// numbers, texts, containers and anything else. A level's room was nearly all of an input's time.
std::string Shape(const Value& map) {
    if (!s::qs_exists(map, 1)) return "-";
    int numbers = 0, texts = 0, containers = 0, others = 0;
    Value id = qs::Id(map);
    Value key = b::ds_map_find_first(id);
    for (Value i = 0; i < b::ds_map_size(id); ++i) {
        Value v = b::ds_map_find_value(id, key);
        if (qs::IsMark(v)) ++containers;
        else if (is_string(v)) ++texts;
        else if (is_real(v) || is_int32(v) || is_int64(v) || is_bool(v)) ++numbers;
        else ++others;
        key = b::ds_map_find_next(id, key);
    }
    return std::to_string(numbers) + "n" + std::to_string(texts) + "t" + std::to_string(containers) + "c" +
           std::to_string(others) + "o";
}

bool FirstRun() {
    static std::unordered_set<std::string> seen;
    Frame frame("fuzz", nullptr, nullptr);
    return seen.insert(Shape(global[g::gamestate]) + "/" + Shape(global[g::gamestate_sp])).second;
}
#endif

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(nullptr);
    // The result screens run in a play room, without the title's menu host.
    for (int step = 0; step < 30 && !InRoom(1); ++step) FuzzGame_Step(1);
    Require(InRoom(1), "the title menu did not come");
    FuzzGame_Step(1);
    {
        Frame frame("fuzz", nullptr, nullptr);
        b::room_goto(kPlayRoom);
    }
    for (int step = 0; step < 5 && !InRoom(kPlayRoom); ++step) FuzzGame_Step(1);
    Require(InRoom(kPlayRoom), "the play room was not entered");
    {
        Frame frame("fuzz", nullptr, nullptr);
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        global[g::g_rpc_net_is_active] = 0;
        global[g::g_rpc_net_is_server] = 1;
    }
    FuzzGame_Step(1);
    if (const char* seeds = getenv("FUZZ_PROGRESS_FILES_SEEDS")) {
        WriteSeeds(seeds);
        EndIfSeedsFailed("fuzz_progress_files", seeds);
    }
    Function_TakeOver("show_debug_message", Quiet);
    RuntimeError_ReportHook = OnReport;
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
    {
        Frame frame("fuzz", nullptr, nullptr);
        Value digest = s::sha1_string_utf8_hmac(global[g::hmac_key], Value(text.c_str()));
        const std::string signedText = text + "#" + digest.Text() + "#";
        const std::string* inputs[] = {&raw, &signedText};
        for (const std::string* bytes : inputs) {
            for (const char* file : kFiles)
                Require(LoadSave_WriteFile(file, bytes->data(), (int64_t)bytes->size()), "the input could not be written");
            Load();
            CheckState();
            PlaceCollectibles();
        }
    }
#ifdef FUZZ_PROGRESS_LEVELS
    if (FirstRun()) {
        LevelResult(size > 0 ? data[0] % kLevels : 0);
        LevelStart(size > 1 ? data[1] % 4 : 0);
    }
#endif
    Wipe();
    return 0;
}
