// The general globals of the start-up: menu placement, pointer, match flow, tank statistics,
// progress counters and containers, camera and campaign values, and the font timer's first arm.
#include "core/options_ini.h"
#include "game_code.h"
#include "game_config.h"
#include "levels/level_document.h"

using namespace tsl;

namespace {

bool IsConsole() { return global[g::os_type] == 21; }

// The GUI width cut toward zero and halved in whole numbers.
Value HalfGuiWidth() {
    double width = b::display_get_gui_width().Real();
    return static_cast<double>(static_cast<int64_t>(width) / 2);
}

// The start-up runs again for each new controller (the way back from a match to the main menu
// makes one) and the level tables after a language change: a container it makes replaces the one
// the global held, which goes.
void ReplaceContainer(GlobalId holder, int kind) {
    Value old = global[holder].Peek();
    if (!s::qs_exists(old, kind)) return;
    if (kind == 1) s::qs_map_destroy(old);
    else s::qs_list_destroy(old);
}

}  // namespace

TSL_SCRIPT(scr_init_general_globals) {
    global[g::recording] = 0;

    if (!IsConsole()) {
        global[g::menu_y] = 240;
        global[g::menu_x] = HalfGuiWidth();
    }
    if (IsConsole()) {
        global[g::menu_y] = 140;
        global[g::menu_x] = HalfGuiWidth();
    }

    global[g::tankgame] = 0;
    global[g::tankgame_end] = 0;
    global[g::tankbattles] = 0;
    global[g::deaths] = Value::Array(0, 0, 0, 0);
    for (int p = 0; p < 4; ++p) global[g::ammo][0][p] = 3;
    for (int weapon = 1; weapon <= 4; ++weapon)
        for (int p = 0; p < 4; ++p) global[g::ammo][weapon][p] = 0;
    global[g::shield] = Value::Array(0, 0, 0, 0);
    global[g::kills] = Value::Array(0, 0, 0, 0);
    global[g::falls] = Value::Array(0, 0, 0, 0);
    global[g::victories] = Value::Array(0, 0, 0, 0);
    global[g::tankupdate] = 1;

    if (!IsConsole()) {
        global[g::mouse_gui_x] = b::device_mouse_x_to_gui(0);
        global[g::mouse_gui_y] = b::device_mouse_y_to_gui(0);
        global[g::mouse_game_x] = b::device_mouse_x(0);
        global[g::mouse_game_y] = b::device_mouse_y(0);
    } else {
        global[g::mouse_gui_x] = b::display_get_gui_width() / 2;
        global[g::mouse_gui_y] = b::display_get_gui_height() / 2;
        global[g::mouse_game_x] = global[g::mouse_gui_x];
        global[g::mouse_game_y] = global[g::mouse_gui_y];
    }
    if (IsConsole()) s::scr_init_switch_globals();

    global[g::switchlevelname] = " ";
    global[g::freeride] = 0;
    global[g::winter] = 0;
    global[g::retries] = 0;
    global[g::carwrecks] = 0;
    global[g::matcheswon] = 0;
    global[g::generated_bgs] = 0;
    global[g::allow_replays] = 0;
    global[g::easycrates] = 1;
    global[g::typing] = 0;
    // The player's options.ini may name another phrase; the built-in one stays the default.
    const char* key = Options_SaveSigningKey();
    global[g::hmac_key] = key ? key : game_config::kSaveSigningKey;

    s::scr_init_levels();

    global[g::startinitialized] = 0;
    global[g::leveledit] = 0;
    global[g::masterpad] = 0;
    global[g::masterpad_set] = 0;
    b::show_debug_message("mp_lost in init");
    global[g::master_player] = 0;

    global[g::camposx] = 0;
    global[g::camposy] = 0;
    global[g::zoom_level] = 1;
    global[g::reloading_level] = 0;
    global[g::totalstars] = 0;
    global[g::starttogether] = 0;
    global[g::maxparts] = 4;
    global[g::current_gameround] = 0;
    global[g::checkpointcount] = 0;
    global[g::finishcount] = 0;
    global[g::checkpoint_r] = Value::Array(1, 1, 1, 1, 1);
    global[g::mouseactive] = 0;
    global[g::actiontxt] = " ";
    global[g::pointaction] = 0;
    global[g::gamemode] = "farfaraway";
    global[g::pause] = 0;
    global[g::playerpause] = 0;
    global[g::unpause] = 0;
    global[g::submenu] = Value::Array(-1, -1, -1, -1);
    global[g::spawnx] = 0;
    global[g::spawny] = 0;
    global[g::vipsinplay] = 0;
    global[g::usedvipsprite] = Value::Array(415, 415, 415, 415);

    // The font timer starts a third of a second from now, whatever the room speed.
    global[g::fntid] = 0;
    self[v::alarm][3] = global[g::room_speed] / 3;

    global[g::textbox] = Value::Array(452, 453, 454);
    global[g::gpbtn] = IsConsole() ? Value::Array(474, 474, 474) : Value::Array(471, 472, 473);
    global[g::ms_btn] = Value::Array(468, 469, 470);
    global[g::spcico] = Value::Array(475, 476, 477);

    global[g::grayout] = -4;
    global[g::ready] = 0;
    global[g::gameend] = 0;
    global[g::scrn_num] = 0;
    global[g::screenshake] = 0;
    global[g::switching] = 0;
    global[g::bgcol] = b::make_colour_rgb(127, 225, 255);
    global[g::playercount] = 0;
    global[g::deathcount] = 0;
    global[g::background_atmos] = -4;

    // Empty until the progress loaders fill or replace them.
    ReplaceContainer(g::gamestate_sp, 1);
    ReplaceContainer(g::gamestate, 1);
    global[g::gamestate_sp] = s::qs_map_create();
    global[g::gamestate] = s::qs_map_create();
    global[g::levelstate_sp] = b::array_create(101, 0);

    global[g::keycount] = 0;
    global[g::setuproom_nr] = 1;
    global[g::tutorialadvisor] = -1;
    global[g::skiptut] = -1;
    global[g::splevel_cratedrops][0] = 0;
    global[g::currentdrop] = 0;
    global[g::camx] = 0;
    global[g::camy] = 0;
    global[g::replay_playing] = 0;
    return 0;
}

// The level tables: groups, the built-in multiplayer levels, the campaign and tank rooms, the
// party set-up rooms and the empty "My Levels" and "Downloads" tables. Run again after a language
// change, it puts every value back to its start, the levels the tables held freed; the language
// change keeps the save's progress (the party levels open, the campaign level reached) itself.
TSL_SCRIPT(scr_init_levels) {
    global[g::levelgroupname][0] = s::loc("menu_update", "Scrivlet Pellmar", "Scrivlet Pellmar");
    global[g::levelgroupname][1] = s::loc("levelgroups", "group2", "My Levels");
    global[g::levelgroupname][2] = s::loc("levelgroups", "group3", "Downloads");
    global[g::levelgroup] = 0;

    struct Level {
        const char* section;
        const char* key;
        const char* english;
        int room;
    };
    static constexpr Level kLevels[] = {
        {"levelname", "l2", "Collosseum", 9},    {"levelname", "21", "Harbour", 16},
        {"levelname", "20", "Downhill", 19},     {"levelname", "l6", "A hot day", 15},
        {"levelname", "l1", "Strawberry", 12},   {"levelname_new", "23", "Snow Time", 20},
        {"levelname", "22", "Mothership", 10},   {"levelname", "l0", "The breeze", 8},
        {"levelname", "l4", "Inferno", 18},      {"levelname", "l5", "Brocolli", 13},
        {"levelname", "l8", "Going home", 14},   {"levelname", "l9", "The beast", 17},
    };
    for (int i = 0; i < 12; ++i)
        global[g::mp_levelname][i] = b::string_upper(s::loc(kLevels[i].section, kLevels[i].key, kLevels[i].english));
    for (int i = 0; i < 12; ++i) global[g::mplevel][i] = kLevels[i].room;
    global[g::mp_level_locked] = 6;

    // A run after a language change or for a new controller: the maps the indexes decoded go
    // before their tables start again empty, else each run would keep a set for good.
    levels::DropOwnLevels();
    levels::DropDownloadedLevels();
    global[g::custom_level] = b::array_create(100);
    global[g::dl_level] = Value::Array();
    global[g::dl_level_id] = Value::Array();
    global[g::dl_level_room] = Value::Array();
    global[g::dl_level_count] = 0;
    global[g::dl_lvl_ready] = Value::Array();

    global[g::startbuild] = 0;
    // Campaign order, with three runs of rooms swapped.
    static constexpr int kCampaignRooms[43] = {42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 58,
                                               57, 56, 59, 60, 61, 62, 63, 65, 64, 66, 67, 68, 69, 70, 71,
                                               72, 74, 73, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84};
    for (int i = 0; i < 43; ++i) global[g::splevel][i] = kCampaignRooms[i];
    for (int i = 0; i < 17; ++i) global[g::tanklevel][i] = 23 + i;

    ReplaceContainer(g::tanklevel_list, 2);
    global[g::tanklevel_list] = s::qs_list_create();
    global[g::tanklevel_listpos] = 0;

    global[g::currentlevel] = 0;
    global[g::gameroom] = global[g::mplevel][global[g::currentlevel]];

    global[g::partysetup_room] = Value::Array(3, 4);
    global[g::sp_room] = 0;
    global[g::loading_custom_level] = 0;
    global[g::custom_level_json_str] = Value();
    global[g::custom_level_remote_name] = Value();

    global[g::custom_levelname][0] = " ";
    global[g::custom_lvl_ready][0] = 0;
    global[g::custom_level_count] = 0;
    global[g::custom_level_tot_count] = 0;
    global[g::dl_levelname][0] = " ";
    global[g::room_to_use][0] = 0;

    for (Value i = 0; i < 43; ++i) global[g::leaderboard][i] = Value("lb") + b::string(i);
    return 0;
}

// The palette and the accent colour.
TSL_SCRIPT(scr_init_colours) {
    Value orange = b::make_colour_rgb(230, 97, 68);
    Value green = b::make_colour_rgb(141, 198, 63);
    Value lightBlue = b::make_colour_rgb(156, 219, 244);
    Value yellow = b::make_colour_rgb(249, 195, 30);
    global[g::colour][0] = 16777215;
    global[g::colour][1] = yellow;
    global[g::colour][2] = orange;
    global[g::colour][3] = green;
    global[g::colour][4] = lightBlue;
    global[g::colour][5] = 0;
    global[g::colour][6] = 8421504;
    global[g::colour][7] = b::make_colour_rgb(44, 171, 226);
    // A copy of the value, not a link to element 1.
    global[g::colour][8] = global[g::colour][1];
    global[g::colour][9] = b::make_colour_rgb(237, 28, 36);
    global[g::colour][10] = b::make_colour_rgb(89, 178, 56);
    global[g::shopcol] = b::make_colour_rgb(0, 174, 240);
    return 0;
}
