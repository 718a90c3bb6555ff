// Level-state files as the campaign meets them: the packed game is started once and brought into
// the campaign room of level 7 in "sp_campaign", laid out with platforms, a checkpoint, the start
// and the finish, a fire and two carved terrains; then each input is written as
// "savegames/leveldata_7.dat", as it stands and signed with the game's key, and loaded by the
// level-state loader and by the older one. Whatever the input holds, no runtime error and no report
// may come; a refused file leaves the room as it was; a load makes no instance outside the level
// families (and what their parts make). After a load the level is put back from memory.
//
// Seeds: with FUZZ_LEVEL_STATE_SEEDS naming a folder, the start writes there the level's document
// as the saver makes it (the JSON text, which the run signs), the whole signed file, an empty
// document and one with values out of form.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/save_area.h"
#include "fuzz_game_support.h"
#include "game_code.h"
#include "level_load_check.h"
#include "script/builtins.h"
#include "script/error_hook.h"
#include "seed_file.h"

using namespace tsl;

namespace {

constexpr int kCampaignRoom = 48;
constexpr double kLevel = 7;
const char* const kStateFile = "savegames/leveldata_7.dat";

void OnReport(const char* message, const char*, bool) {
    fprintf(stderr, "level state: a report came: %s\n", message);
    abort();
}

void Require(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "level state: %s\n", what);
    abort();
}

void Quiet(RValue&, CInstance*, CInstance*, int, RValue*) {}

bool InRoom(int room) {
    Frame frame("fuzz", nullptr, nullptr);
    return Value(global[g::room]) == room;
}

Value Control() { return b::instance_find(o::obj_control, 0); }

// The level as laid out at the start, kept apart from levelstate_sp.
Value g_level;

Value Entry() { return global[g::levelstate_sp][kLevel]; }

// The level laid out at the start, put back from memory.
void PutLevelBack() {
    global[g::levelstate_sp][kLevel] = g_level;
    TSL_WITH(Control()) { s::scr_load_sp_track_json(kLevel); }
    global[g::levelstate_sp][kLevel] = 0;
}

void LayOut() {
    auto place = [](ObjectId object, double x, double y) { return b::instance_create_layer(x, y, "instances", object); };
    Value painted = place(o::obj_platform_1x1, 312, 504);
    at(painted)[v::col] = 9957109;
    at(painted)[v::builder] = 1;
    at(painted)[v::phy_position_x] = 412;
    place(o::obj_platform_3x1, 600, 504);
    place(o::obj_checkpoint_1, 1000, 300);
    place(o::obj_platform_startpos, 400, 900);
    place(o::obj_platform_finish, 1500, 900);
    place(o::obj_stay_fire, 700, 200);
    Value banana = place(o::obj_destruct_banana, 1920, 1200);
    Value strawberry = place(o::obj_destruct_aardbei, 2400, 1200);
    for (const Value& t : {banana, strawberry}) s::destruct_make_hole(t, 2400, 1380, 100, true);
}

// The input signed with the game's key over its text as the signed-file reader sees it: up to the
// first zero byte, the line ends dropped.
std::string Signed(const std::string& bytes) {
    std::string json;
    for (char c : bytes) {
        if (c == 0) break;
        if (c != '\n' && c != '\r') json += c;
    }
    Value digest = s::sha1_string_utf8_hmac(global[g::hmac_key], json.c_str());
    return json + "#" + digest.Text() + "#";
}

void WriteSeed(const std::string& folder, const char* name, const std::string& bytes) {
    WriteSeedFile(folder + "/" + name, bytes.data(), bytes.size());
}

void WriteSeeds(const std::string& folder) {
    Frame frame("fuzz", nullptr, nullptr);
    TSL_WITH(Control()) { s::scr_save_sp_track_json(kLevel, 1, true); }
    std::string json = Value(s::qs_json_encode(Entry())).Text();
    WriteSeed(folder, "document", json);
    std::ifstream file(std::string(LoadSave_SaveRoot()) + kStateFile, std::ios::binary);
    WriteSeed(folder, "signed", std::string(std::istreambuf_iterator<char>(file), {}));
    Value misfits = s::qs_json_decode(json.c_str());
    s::qs_list_replace(s::qs_map_find_value(misfits, "statobjb"), 0, 7);
    s::qs_list_replace(s::qs_map_find_value(misfits, "statobjr"), 0, "turned");
    s::qs_list_replace(s::qs_map_find_value(misfits, "statobjx"), 1, 1e9);
    s::qs_list_replace(s::qs_map_find_value(misfits, "cpobj"), 0, "obj_control");
    s::qs_list_replace(s::qs_map_find_value(misfits, "destobjspr"), 0, "../spr_destruct_7_0.png");
    s::qs_list_replace(s::qs_map_find_value(misfits, "destobjspr"), 1, "spr_destruct_7_0.png");
    s::qs_map_delete(misfits, "gooobj");
    WriteSeed(folder, "misfits", Value(s::qs_json_encode(misfits)).Text());
    s::qs_map_destroy(misfits);
    WriteSeed(folder, "empty", "{}");
    s::qs_map_destroy(Entry());
    global[g::levelstate_sp][kLevel] = 0;
}

// One load of the file as it now stands; whether the loader took it.
bool LoadWith(bool older) {
    Frame frame("fuzz", nullptr, nullptr);
    global[g::levelstate_sp][kLevel] = 0;
    fuzz_levels::Snapshot before = fuzz_levels::Take();
    TSL_WITH(Control()) {
        if (older) s::load_sp_track_backup(kLevel);
        else s::scr_load_sp_track_json(kLevel);
    }
    // Either loader stores the document it accepted in the level's entry.
    Value entry = Entry();
    bool accepted = !(is_real(entry) && entry == 0);
    fuzz_levels::CheckLoad("level state", before, !accepted, older ? "older loader" : "loader");
    Require(global[g::reloading_level] == 0 && global[g::loading_custom_level] == 0, "a load left its flags set");
    if (!older && accepted) s::qs_map_destroy(entry);
    global[g::levelstate_sp][kLevel] = 0;
    return accepted;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(nullptr);
    // The game's end saves the campaign's progress in campaign mode, which is not set up here; the
    // handler runs before the game is finished (handlers run last registered first).
    atexit([] {
        Frame frame("fuzz", nullptr, nullptr);
        global[g::gamemode] = "farfaraway";
    });
    for (int step = 0; step < 30 && !InRoom(1); ++step) FuzzGame_Step(1);
    Require(InRoom(1), "the title menu did not come");
    FuzzGame_Step(1);
    {
        Frame frame("fuzz", nullptr, nullptr);
        global[g::current_splevel] = kLevel;
        b::room_goto(kCampaignRoom);
    }
    for (int step = 0; step < 5 && !InRoom(kCampaignRoom); ++step) FuzzGame_Step(1);
    Require(InRoom(kCampaignRoom), "the campaign room was not entered");
    {
        Frame frame("fuzz", nullptr, nullptr);
        global[g::gamemode] = "sp_campaign";
        LayOut();
    }
    FuzzGame_Step(1);
    if (const char* seeds = getenv("FUZZ_LEVEL_STATE_SEEDS")) {
        WriteSeeds(seeds);
        EndIfSeedsFailed("fuzz_level_state", seeds);
    }
    {
        Frame frame("fuzz", nullptr, nullptr);
        TSL_WITH(Control()) { s::scr_save_sp_track_json(kLevel, 1, false); }
        g_level = Entry();
        global[g::levelstate_sp][kLevel] = 0;
    }
    Function_TakeOver("show_debug_message", Quiet);
    RuntimeError_ReportHook = OnReport;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string forms[2];
    {
        Frame frame("fuzz", nullptr, nullptr);
        forms[0] = bytes;
        forms[1] = Signed(bytes);
    }
    for (const std::string& form : forms) {
        for (bool older : {false, true}) {
            Require(LoadSave_WriteFile(kStateFile, form.data(), (int64_t)form.size()), "the input could not be written");
            if (!LoadWith(older)) continue;
            // A level that loaded runs a frame: its parts' own events must stand what it gave them.
            FuzzGame_Step(1);
            Frame frame("fuzz", nullptr, nullptr);
            PutLevelBack();
        }
    }
    return 0;
}
