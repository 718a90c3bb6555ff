// Writing the campaign progress and the meta progress to their signed files.
#include "campaign/progress_save.h"

#include "game_code.h"

using namespace tsl;

namespace campaign {

namespace {

// The first element of a global array, or undefined when it holds none.
Value FirstOf(GlobalId array) {
    Value held = global[array].Peek();
    return is_array(held) && held.Length() > 0 ? Value(held.Peek(0)) : Value();
}

// A list that does not exist leaves what the map already holds under its key.
void PutList(const Value& map, const char* key, GlobalId array) {
    Value list = FirstOf(array);
    if (s::qs_exists(list, 2)) s::qs_map_replace(map, key, s::qs_list_write(list));
}

}  // namespace

void PutCampaignProgress() {
    if (!s::qs_exists(global[g::gamestate_sp], 1)) global[g::gamestate_sp] = s::qs_map_create();
    Value sp = global[g::gamestate_sp];
    s::qs_map_replace(sp, "splevel", global[g::sp_room]);
    s::qs_map_replace(sp, "timerace", global[g::sp_time_race]);
    s::qs_map_replace(sp, "live", global[g::sp_lives]);
    s::qs_map_replace(sp, "wrecks", global[g::sp_wrecks]);
    s::qs_map_replace(sp, "goldmedals", global[g::gold_medals]);
    s::qs_map_replace(sp, "silvermedals", global[g::silver_medals]);
    s::qs_map_replace(sp, "bronzemedals", global[g::bronze_medals]);
    s::qs_map_replace(sp, "partsplaced", global[g::partsplaced][0]);
    s::qs_map_replace(sp, "partsdestroyed", global[g::partsdestroyed][0]);
    s::qs_map_replace(sp, "cratescollected", global[g::cratescollected][0]);
    PutList(sp, "partlist", g::partslist);
    PutList(sp, "catinfo", g::cat_info);
    PutList(sp, "partinfo", g::part_info);
    s::qs_map_replace(sp, "pointinfo", global[g::points][0]);
}

void SaveCampaignProgress() {
    PutCampaignProgress();
    s::scr_save_map_json_secure(global[g::gamestate_sp], "savegames/sp_save.dat");
}

void PutMetaProgress() {
    Value state = global[g::gamestate];
    s::qs_map_replace(state, "carwrecks", global[g::carwrecks]);
    s::qs_map_replace(state, "retries", global[g::retries]);
    s::qs_map_replace(state, "wins", global[g::matcheswon]);
    s::qs_map_replace(state, "generated_bgs", global[g::generated_bgs]);
}

void SaveMetaProgress() {
    PutMetaProgress();
    s::scr_save_map_json_secure(global[g::gamestate], "savegames/save.dat");
}

}  // namespace campaign
