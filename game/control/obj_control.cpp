// The game-room controller: the start-up sequence in its create event, the font timer, the
// per-frame device and window checks, the life events of the game and of each room, and the
// function keys.
#include "campaign/progress_save.h"
#include "game_code.h"
#include "levels/level_document.h"
#include "rounds/rounds.h"

using namespace tsl;

namespace {

// Element i of a global array, or undefined when the global was never made an array: the
// destruction at game end skips containers that were never made, without a report.
Value ElementOf(GlobalId array, int i) {
    Value held = global[array].Peek();
    return is_array(held) && i < held.Length() ? Value(held.Peek(i)) : Value();
}

void DestroyListIfAny(const Value& handle) {
    if (s::qs_exists(handle, 2)) s::qs_list_destroy(handle);
}

void DestroyPriorityIfAny(const Value& handle) {
    if (s::qs_exists(handle, 6)) s::qs_priority_destroy(handle);
}

// A custom level the party cannot race is refused at its room start: the player is told, and the
// game goes back to the title menu, leaving any session.
void RefuseLevel(bool loaded) {
    global[g::loading_custom_level] = 0;
    Value name = s::scr_get_level_name();
    Value message = loaded ? s::loc("levelgroups", "unplayable", "This level has no start or no finish: ")
                           : s::loc("levelgroups", "unloadable", "This level could not be loaded: ");
    b::show_debug_message(Value("[Level] refused to race ") + name + (loaded ? ": no start or no finish" : ": not loaded"));
    b::show_message(message + name);
    s::rpc_net_reset();
    s::scr_restart_game();
}

}  // namespace

TSL_EVENT(obj_control, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_control, Create, 0) {
    self[v::onlineload] = 0;
    self[v::creating] = 1;
    self[v::saving] = 0;
    self[v::loading] = 0;
    self[v::reveal] = 100;
    self[v::tempsfxvol] = 0;

    // One controller lives for the whole game: a newer one removes itself, an older one goes.
    // A controller that removes itself stops here: the rest would set up the game again over
    // the live controller's state.
    Value count = b::instance_number(o::obj_control);
    if (count > 1) {
        for (Value i = 0; i < count; ++i) {
            Value inst = b::instance_find(o::obj_control, i);
            if (at(inst)[v::id] < self[v::id]) {
                b::instance_destroy();
                return;
            }
            if (at(inst)[v::id] != self[v::id]) {
                b::instance_destroy(inst);
                break;
            }
        }
    }

    b::draw_texture_flush();
    for (int sprite : {347, 310, 634, 637, 649}) b::sprite_prefetch(sprite);

    global[g::flipping] = -1;

    self[v::gamespeed] = 30;
    b::game_set_speed(self[v::gamespeed], 0);   // 0: frames per second

    s::scr_init_graphics_options();
    s::scr_init_unused_vars();

    global[g::buildversion] = 1.18;

    // The general globals read the GUI size, so it is set before them.
    b::display_set_gui_size(1920, 1080);

    self[v::quiting] = 0;
    self[v::mm] = -4;
    b::physics_world_update_speed(global[g::room_speed] * 2);

    self[v::screennum] = 0;
    self[v::takebgyoff] = 1;
    for (VarId var : {v::bgyoff0, v::bgyoff1, v::bgyoff2, v::bgyoff3, v::bgyoff4, v::bgyoff5, v::bgyoff6, v::bgyoff7})
        self[var] = 0;
    for (VarId var : {v::bgxstart0, v::bgxstart1, v::bgxstart2, v::bgxstart3, v::bgxstart4, v::bgxstart5, v::bgxstart6,
                      v::bgxstart7})
        self[var] = 0;
    self[v::secs] = 0;
    self[v::mins] = 0;
    self[v::msecs] = 0;

    global[g::inputdevice] = 1;
    self[v::drawgo] = 0;
    global[g::passedtime] = 0;
    global[g::starttime] = global[g::current_time];
    global[g::timing] = 1;
    self[v::timeset] = 0;
    self[v::playersdone] = 0;
    self[v::turntime] = 60;
    global[g::pausetimeset] = 0;
    global[g::pausestarttime] = 0;
    global[g::pausetime] = 0;
    global[g::pausetimeprev] = global[g::pausetime];
    global[g::tempstarttime] = global[g::starttime];

    // The console sets up the language here when no user account is open; elsewhere the first
    // room's language check has done it.
    if (global[g::os_type] == 21 && is_undefined(s::scr_switch_find_first_open_account())) {
        s::loc_init();
        s::loc_check();
        s::loc_check_font();
    }

    global[g::network] = 0;

    if (!b::instance_exists(o::obj_net_control)) {
        Value net = b::instance_create_layer(0, 0, "control", o::obj_net_control);
        at(net)[v::depth] = -700;
    }

    self[v::race] = 0;
    self[v::build] = 0;
    self[v::fly] = 1;
    self[v::tryagain] = 0;
    self[v::retrying_sp] = 0;
    self[v::drawvote] = 0;
    self[v::retryvote] = 0;
    self[v::buildvote] = 0;
    for (int p = 0; p < 4; ++p) self[v::vote][p] = 0;
    self[v::current_victor] = -1;
    self[v::celebrating_victory] = 0;
    self[v::victory_timer] = global[g::room_speed] * 3;
    self[v::victory_txt] = 0;
    self[v::draw_banner] = 0;
    self[v::draw_timer] = 0;
    self[v::ffa_pl] = 0;
    self[v::buildstart] = 0;
    self[v::firstbuildstart] = 0;
    for (int p = 0; p < 4; ++p) self[v::fbuildstart][p] = 0;
    self[v::startinit] = 0;

    self[v::grid_layer] = b::layer_create(350);
    if (!b::instance_exists(o::obj_grid_control)) b::instance_create_layer(0, 0, self[v::grid_layer], o::obj_grid_control);

    self[v::afterbuild_sp] = 0;
    self[v::curlevelname] = " ";
    self[v::curplayer] = 0;
    self[v::raceturn] = 0;
    self[v::buildturn] = 0;
    self[v::tutvote] = 0;
    self[v::alpha] = 1;
    self[v::openposlist] = s::qs_list_create();
    self[v::rndchck] = s::qs_priority_create();
    self[v::checkpointpos] = b::array_create(4, 0);
    self[v::startposoff][0] = 180;
    self[v::startposoff][1] = 60;
    self[v::startposoff][2] = -60;
    self[v::startposoff][3] = -180;
    self[v::levelintro] = 0;

    s::init_controls();
    s::scr_init_general_globals();
    s::scr_init_settings_globals();
    s::scr_init_colours();
    s::scr_init_trackparts_globals();
    s::scr_init_players_globals();
    s::scr_init_player_state_sprites();
    s::init_controls();

    s::scr_init_custom_level_dir();
    s::scr_index_custom_levels();

    if (!b::instance_exists(o::obj_ps)) b::instance_create_depth(self[v::x], self[v::y], 350, o::obj_ps);
    if (!b::instance_exists(o::obj_sound_control)) b::instance_create_depth(self[v::x], self[v::y], 0, o::obj_sound_control);
    if (!b::instance_exists(o::obj_action_text)) b::instance_create_depth(self[v::x], self[v::y], 0, o::obj_action_text);

    self[v::guiinit] = 0;
    b::window_set_cursor(-1);   // no cursor
    self[v::btimecheck] = s::qs_priority_create();
    self[v::ptscheck] = s::qs_priority_create();

    self[v::ordering] = 0;
    self[v::advisor] = -4;
    self[v::randomdrop] = 0;
    self[v::canclick] = 0;
    self[v::buildchoice] = 0;
    self[v::early_unlock] = 0;
    self[v::dropping] = 0;
    self[v::strs] = 0;
    self[v::pts] = 0;
    self[v::stash] = 0;
    self[v::playingcustom] = 0;
    self[v::steam_overlay] = 0;
    self[v::gamepad_lost] = 0;
    self[v::al1] = -1;

    s::init_gamestate_mp();
    s::scr_init_crate_settings();

    // The built-in Supermarket follows the unlocks just loaded: the old file goes first.
    if (b::file_exists("settings/shop/Supermarket_settings.dat")) b::file_delete("settings/shop/Supermarket_settings.dat");
    s::scr_init_shop();
    s::scr_check_masterpad();

    self[v::creating] = 0;

    // The menu comes last: its create event sees everything above.
    if (!b::instance_exists(o::obj_menu)) b::instance_create_layer(0, 0, "control", o::obj_menu);
}

// The font animation: frames 0, 1, 2 every 8 frames at 30 per second, the same time at any speed.
TSL_EVENT(obj_control, Alarm, 3) {
    if (global[g::font_ani]) {
        if (global[g::fntid] < 2) global[g::fntid] += 1;
        else global[g::fntid] = 0;
        self[v::alarm][3] = 8 * (global[g::room_speed] / 30);
    } else {
        global[g::fntid] = 0;
    }
}

// The per-frame input-device, pause, screenshot, overlay and window checks, then the round work.
TSL_EVENT(obj_control, Step, 0) {
    s::scr_check_masterpad();
    s::scr_quit();
    s::scr_screenshotsteam();
    s::scr_steam_overlay();
    s::check_windowed();
    rounds::ControllerStep(self);
}

// Game start: the fonts of the chosen language.
TSL_EVENT(obj_control, Other, 2) { s::loc_check_font(); }

// The controller that leaves with its room (the way back to the main menu) takes the containers
// of its own: the menu room's new one makes its own. A newer controller that removed itself at
// once never made any.
TSL_EVENT(obj_control, CleanUp, 0) {
    Value list = self[v::openposlist].Peek();
    if (s::qs_exists(list, 2)) s::qs_list_destroy(list);
    for (VarId queue : {v::rndchck, v::btimecheck, v::ptscheck}) {
        Value held = self[queue].Peek();
        if (s::qs_exists(held, 6)) s::qs_priority_destroy(held);
    }
}

// Game end: the campaign's progress (campaign only), then the long-lived containers, then the
// language-loaded key, and last the language file, which stays open from the first room on.
TSL_EVENT(obj_control, Other, 3) {
    if (global[g::gamemode] == "sp_campaign") {
        campaign::SaveCampaignProgress();
        campaign::SaveMetaProgress();
    }
    for (int i = 0; i < 3; ++i) {
        DestroyListIfAny(ElementOf(g::part_info, i));
        DestroyListIfAny(ElementOf(g::cat_info, i));
        DestroyListIfAny(ElementOf(g::partslist, i));
    }
    DestroyListIfAny(global[g::cratecat_list].Peek());
    for (int i = 0; i < 5; ++i) DestroyListIfAny(ElementOf(g::cratepart_list, i));
    DestroyPriorityIfAny(self[v::rndchck]);
    DestroyListIfAny(self[v::openposlist]);
    DestroyPriorityIfAny(self[v::btimecheck]);
    DestroyPriorityIfAny(self[v::ptscheck]);
    for (int i = 0; i < 12; ++i) {
        DestroyListIfAny(ElementOf(g::shelfcatlist, i));
        DestroyListIfAny(ElementOf(g::shelfpartlist, i));
        DestroyListIfAny(ElementOf(g::shelfpartcountlist, i));
        DestroyListIfAny(ElementOf(g::shelfpartcount_copylist, i));
    }
    b::ini_open("settings/general/locsettings.ini");
    b::ini_write_real("langloaded", "Loaded", -1);
    b::ini_close();
    s::loc_init();
}

// Room start: every room gets the network ids reset and the particles moved on; the game room
// sets up the match.
TSL_EVENT(obj_control, Other, 4) {
    s::scr_reset_net_ids();
    if (global[g::room] == 1 && self[v::creating] == 0 && !b::instance_exists(o::obj_menu))
        b::instance_create_layer(0, 0, "control", o::obj_menu);
    for (Value i = 0; i < global[g::playercount]; ++i) {
        if (global[g::playerpad][i] == global[g::masterpad]) {
            global[g::master_player] = i;
            break;
        }
    }
    if (b::part_system_exists(global[g::ps])) b::part_system_update(global[g::ps]);

    if (global[g::leveledit] || (self[v::playingcustom] && !s::check_partyroom())) {
        if (global[g::loading_custom_level]) {
            const bool editing = static_cast<bool>(global[g::leveledit]);
            bool loaded = false;
            if (!is_undefined(global[g::custom_level_json_str])) {
                // The host's level text is outside input: one that is no level map is refused
                // whole, and the room stays as it is.
                Value text = global[g::custom_level_json_str];
                global[g::custom_level_json_str] = Value();
                global[g::loading_custom_level] = 0;
                Value level;
                if (levels::DecodeLevelText(text, "the host's level", &level)) {
                    loaded = levels::LoadLevelMap(level, "the host's level");
                    s::qs_map_destroy(level);
                }
            } else if (!editing && global[g::levelgroup] == 2) {
                // A downloaded level played again (a restart) comes from where it was installed.
                loaded = levels::LoadDownloadedLevel(global[g::currentlevel]);
            } else {
                s::scr_load_custom_level(global[g::currentlevel]);
                loaded = global[g::loading_custom_level] == 0;
            }
            // A party never waits in a room without its level, or without a race on it.
            if (!editing && (!loaded || !levels::RoomPlayable())) {
                RefuseLevel(loaded);
                return;
            }
        }
    }

    if (global[g::room] != global[g::gameroom]) {
        self[v::guiinit] = 0;
    } else {
        s::scr_backgrounds_visible(global[g::showbackground]);
        global[g::startinitialized] = 0;
        if (global[g::os_type] != 21) s::scr_check_player_devices();
        else global[g::inputdevice] = 0;
        if (global[g::gamemode] != "sp_campaign" && !Value(global[g::tankgame])) {
            self[v::levelintro] = 1;
            self[v::curlevelname] = s::scr_get_level_name();
            Value camera = global[g::view_camera][0];
            Value width = global[g::room_width] * 1.5;
            b::camera_set_view_size(camera, width, width / 16 * 9);
            b::camera_set_view_pos(camera, global[g::room_width] + 400, global[g::room_height] / 5);
            for (int p = 0; p < 4; ++p) global[g::points][p] = global[g::startingpoints];
        }
        if (global[g::tankgame]) self[v::alarm][0] = global[g::room_speed] / 6;
        else self[v::alarm][1] = global[g::room_speed] / 6;
        global[g::checkpointcount] = b::instance_number(o::obj_checkpoint_parent) - 1;
        if (global[g::gamemode] == "sp_campaign") {
            b::camera_set_view_pos(global[g::view_camera][0], global[g::camposx], global[g::camposy]);
            s::scr_save_sp_track_json(100, 1, 0);
        }
        // The panels go with the room they were made in: a level entered straight from another
        // (the next level chosen at a match's end, a level played again) makes its own.
        if (!b::instance_exists(o::obj_player_gui)) self[v::guiinit] = 0;
        if (self[v::guiinit] == 0) {
            for (Value i = 0; i < global[g::playercount]; ++i) {
                Value hud = b::instance_create_depth(self[v::x], self[v::y], 0, o::obj_player_gui);
                global[g::gui][i] = hud;
                at(hud)[v::playernr] = i;
                at(hud)[v::pad] = global[g::playerpad][i];
            }
            self[v::guiinit] = 1;
        }
    }
    self[v::takebgyoff] = 1;
}

// Shift+U grants 40 keys (set, not added).
TSL_EVENT(obj_control, KeyPress, 85) {
    if (b::keyboard_check(16)) global[g::keycount] = 40;
}

// F2: a numbered screenshot; the number rises even when the save fails. The count starts at 0
// with every controller, so a number whose picture is already in the folder (an earlier run's, or
// one taken before a return to the title) is passed over: a picture is never written over. The
// name beside the game lands in the save area's "Screens" folder; its separators are this
// system's, so the name printed when a save fails is the file's own.
TSL_EVENT(obj_control, KeyPress, 113) {
    Value name;
    for (;;) {
        name = global[g::working_directory] + "Screens/Screen_" + b::string(self[v::screennum]) + ".png";
        if (!b::file_exists(name)) break;
        self[v::screennum] += 1;
    }
    b::screen_save(name);
    self[v::screennum] += 1;
}

// F3: the information above cars and drivers on or off.
TSL_EVENT(obj_control, KeyPress, 114) {
    if (global[g::os_type] != 21) global[g::draw_info] = -global[g::draw_info];
}
