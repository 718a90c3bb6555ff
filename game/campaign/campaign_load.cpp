// The campaign progress map: the campaign globals reset to their load values, then read back from
// "savegames/sp_save.dat", and the meta-progress map taken from "savegames/save.dat"; and the wipe
// of the campaign, which deletes its files and loads again.
#include <cmath>
#include <vector>

#include "campaign/progress_read.h"
#include "game_code.h"
#include "presets/preset_files.h"

using namespace tsl;

namespace {

const char* const kCampaignFile = "savegames/sp_save.dat";
const char* const kMetaFile = "savegames/save.dat";
const int kLevelStates = 101;
const int kLevelTimes = 50;
const int kCarModels = 17;
const int kWipedLevelStates = 30;

void ClearIfList(const Value& list) {
    if (s::qs_exists(list, 2)) s::qs_list_clear(list);
}

// The first player's inventory is read as a whole: the three lists run in parallel, so they are
// taken only when they agree, slot by slot, on parts of the catalogue, and hold no more than an
// inventory does; otherwise all three count as missing and stay empty.
void ReadInventory(const campaign::ProgressReader& in) {
    const int most = Value(global[g::maxparts]).Int();
    const char* const keys[] = {"partlist", "catinfo", "partinfo"};
    Value texts[3];
    std::vector<campaign::ListElement> lists[3];
    for (int k = 0; k < 3; ++k)
        if (!in.ListText(keys[k], most, &texts[k], &lists[k])) return;
    const size_t n = lists[0].size();
    if (lists[1].size() != n || lists[2].size() != n) return;
    for (size_t i = 0; i < n; ++i) {
        if (lists[0][i].isArray || lists[1][i].isArray || lists[2][i].isArray) return;
        Value category = lists[1][i].number, part = lists[2][i].number;
        if (!presets::CatalogueHas(category, part)) return;
        if (!(Value(global[g::trackpart][category][part]) == lists[0][i].number)) return;
    }
    const Value targets[] = {global[g::partslist][0], global[g::cat_info][0], global[g::part_info][0]};
    for (const Value& list : targets)
        if (!s::qs_exists(list, 2)) return;
    for (int k = 0; k < 3; ++k) s::qs_list_read(targets[k], texts[k]);
}

// The best times: one array of at most 50 finite numbers, any slot it lacks 0 (no time yet), so
// that every level index reads a time.
void ReadLevelTimes(const campaign::ProgressReader& in) {
    Value text;
    std::vector<campaign::ListElement> elements;
    if (!in.ListText("leveltimes", 1, &text, &elements) || elements.size() != 1 || !elements[0].isArray) return;
    const auto& rows = elements[0].rows;
    if (rows.size() > 1 || (!rows.empty() && rows[0].size() > (size_t)kLevelTimes)) return;
    const std::vector<double> times = rows.empty() ? std::vector<double>() : rows[0];
    for (double t : times)
        if (!std::isfinite(t)) return;
    s::qs_list_read(global[g::sp_leveltime_list], text);
    Value table = Value::Array();
    for (int i = 0; i < kLevelTimes; ++i) table[i] = i < (int)times.size() ? times[i] : 0.0;
    global[g::sp_leveltime] = table;
}

// Step by step as the campaign file is read: each key that holds a value of its form replaces
// its global's load value; "splevel" the progress counter, which also opens the levels up to it.
void ReadCampaign(const Value& map) {
    campaign::ProgressReader in(map);
    Value v;
    if (in.Finite("timerace", &v)) global[g::sp_time_race] = v;
    const double levels = Value(b::array_length_1d(global[g::splevel])).Real();
    global[g::sp_room] = in.Whole("splevel", 0, levels, &v) ? v : Value(0);
    if (in.Count("goldmedals", &v)) global[g::gold_medals] = v;
    if (in.Count("silvermedals", &v)) global[g::silver_medals] = v;
    if (in.Count("bronzemedals", &v)) global[g::bronze_medals] = v;
    if (in.Count("live", &v)) global[g::sp_lives] = v;
    if (in.Count("wrecks", &v)) global[g::sp_wrecks] = v;
    if (in.Count("partsplaced", &v)) global[g::partsplaced][0] = v;
    if (in.Count("partsdestroyed", &v)) global[g::partsdestroyed][0] = v;
    if (in.Count("cratescollected", &v)) global[g::cratescollected][0] = v;
    if (in.Finite("pointinfo", &v)) global[g::points][0] = v;
    if (in.Count("stars", &v)) global[g::totalstars] = v;
    ReadInventory(in);
    if (in.Whole("cartype", 0, kCarModels - 1, &v)) global[g::playercartype][0] = v;
    if (in.Finite("info", &v)) global[g::draw_info] = v;
    if (in.Finite("speedrun", &v)) global[g::speedrunmode] = v;
    global[g::keepinvitems] = 0;
    global[g::autoselectinv] = -1;
    global[g::checkpointer] = 1;
    global[g::shoppointer] = 1;
    ReadLevelTimes(in);
}

}  // namespace

TSL_SCRIPT(init_gamestate_sp) {
    if (!s::qs_exists(global[g::gamestate_sp], 1)) global[g::gamestate_sp] = s::qs_map_create();
    if (!s::qs_exists(global[g::gamestate], 1)) global[g::gamestate] = s::qs_map_create();
    global[g::levelstate_sp] = b::array_create(kLevelStates, 0);
    global[g::current_splevel] = 0;
    ClearIfList(global[g::partslist][0]);
    ClearIfList(global[g::cat_info][0]);
    ClearIfList(global[g::part_info][0]);
    global[g::sp_leveltime] = b::array_create(kLevelTimes, 0);
    global[g::sp_wrecks] = 0;
    global[g::sp_time_race] = 0;
    global[g::sp_room] = 0;
    global[g::gold_medals] = 0;
    global[g::silver_medals] = 0;
    global[g::bronze_medals] = 0;
    Value level = global[g::current_splevel];
    global[g::gameroom] = global[g::splevel][level];
    global[g::sp_lives] = 3;
    global[g::speedrunmode] = 0;
    global[g::totalstars] = 0;
    global[g::stars][0] = 0;

    // The holder is new on every load; the last one goes.
    Value oldHolder = global[g::sp_leveltime_list].Peek();
    if (s::qs_exists(oldHolder, 2)) s::qs_list_destroy(oldHolder);
    global[g::sp_leveltime_list] = s::qs_list_create();
    s::qs_set(global[g::sp_leveltime_list], 0, global[g::sp_leveltime]);
    s::qs_map_replace(global[g::gamestate_sp], "leveltimes", s::qs_list_write(global[g::sp_leveltime_list]));

    Value map;
    if (b::file_exists(kCampaignFile) && campaign::LoadProgressFile(kCampaignFile, &map)) {
        campaign::TakeProgressMap(g::gamestate_sp, map);
        ReadCampaign(map);
    }
    if (b::file_exists(kMetaFile) && campaign::LoadProgressFile(kMetaFile, &map))
        campaign::TakeProgressMap(g::gamestate, map);

    // Only a session's host hands the "starter" rules to its peers; offline the call would put the
    // preset's rules over the options the file just gave.
    if (global[g::g_rpc_net_is_active]) s::scr_load_gamesettings_json("starter");
    global[g::buildtime] = 300;
    global[g::racetime] = 90;
    global[g::checkpointer] = 1;
    global[g::shoppointer] = 1;
    if (global[g::os_type] == 21) global[g::draw_info] = 1;
    return 0;
}

// The level-state files go by number whatever the number of levels; the campaign map stays the live
// map it was, so the keys of the collectibles found stay in memory until the map is replaced.
TSL_SCRIPT(reset_sp_gamestate) {
    for (int n = 0; n < kWipedLevelStates; ++n) {
        Value name = Value("savegames/leveldata_") + b::string(n) + ".dat";
        if (b::file_exists(name)) b::file_delete(name);
    }
    if (b::file_exists(kCampaignFile)) b::file_delete(kCampaignFile);
    s::init_gamestate_sp();
    return 0;
}
