// The menu host `obj_menu`: the one instance that keeps a page record for every menu page and
// the state the pages share. Its create event runs again after a language change (alarm 3), which
// rebuilds every record and text in the new language.
#include "game_code.h"
#include "menudefs/lan_address.h"

using namespace tsl;

namespace {

// The pages of a game with a controller, in the order their records are built.
void BuildControllerPages(Inst& self) {
    struct Page {
        VarId record;
        int script;
    };
    const Page pages[] = {
        {v::mr_multiplayer, si::mdef_multiplayer},
        {v::mr_singleplayer, si::mdef_singleplayer},
        {v::mr_resetsp, si::mdef_reset_singleplayer},
        {v::mr_lan, si::mdef_lan},
        {v::mr_steam, si::mdef_steam},
        {v::mr_options, si::mdef_options},
        {v::mr_party, si::mdef_party},
        {v::mr_levelselect, si::mdef_levelselect},
        {v::mr_gameplay_options, si::mdef_gameplay_options},
        {v::mr_gameplay_settings, si::mdef_adv_settings},
        {v::mr_crate_settings, si::mdef_crate_settings},
        {v::mr_shop_settings, si::mdef_shop_settings},
        {v::mr_graphics_options, si::mdef_graphic_options_new},
        {v::mr_sound_options, si::mdef_sound_options},
        {v::mr_setupgame, si::mdef_setupgame},
        {v::mr_names, si::mdef_getnames},
        {v::mr_leveledit, si::mdef_leveledit},
        {v::mr_savelevel, si::mdef_save_level_new},
        {v::mr_status_fail, si::mdef_rpc_status_fail},
        {v::mr_switch_multiplayer, si::mdef_switch_multiplayer},
        {v::mr_switch_mp_error, si::mdef_switch_mp_error},
        {v::mr_switch_select_user, si::mdef_switch_start},
        {v::mr_levelselect_endgame, si::mdef_levelselect_endgame},
        {v::mr_gamesum_sp, si::mdef_gamesum_sp},
        {v::mr_gamesum_mp, si::mdef_gamesum_mp},
        {v::mr_gamesum_tank, si::mdef_gamesum_tank},
    };
    for (const Page& page : pages) self[page.record] = s::cmn_menu_create(page.script);
}

// The state of the pages that belong to a game with a controller, in the order the pages expect
// it; texts are looked up now, in the language loaded at this moment.
void SetPageState(Inst& self) {
    self[v::blink] = 1;
    self[v::naming] = -1;
    self[v::savename] = s::loc("menu", "mylevel", "mylevel");
    self[v::lastsavename] = s::loc("menu", "mylevel", "mylevel");
    self[v::naming_save] = 0;
    self[v::naming_pad] = 0;
    self[v::savebtn][0] = s::loc("menu", "Save", "Save");
    self[v::savebtn][1] = s::loc("menu", "Overwrite?", "Overwrite?");
    self[v::savebtn][2] = s::loc("menu", "Saved", "Saved");
    self[v::overwriting] = 0;
    self[v::chooselevelsize] = 0;
    self[v::levelroom][0] = 106;
    self[v::levelroom][1] = 107;
    self[v::levelroom][2] = 108;
    self[v::rmname][0] = s::loc("menu", "small room size", "small level");
    self[v::rmname][1] = s::loc("menu", "medium room size", "medium level");
    self[v::rmname][2] = s::loc("menu", "large room size", "large level");
    self[v::selectedroomsize] = 1;
    self[v::loadlevel] = 0;
    self[v::darkbackground] = 0;
    self[v::confirmedsavename] = 0;
    self[v::customsetup] = 0;
    self[v::custom_setup_name] = "custom";
    self[v::selectedgameplaysetting] = 0;
    self[v::selectedshopsetting] = 0;
    self[v::shopsettingscount] = 0;
    for (VarId list : {v::sc, v::scat_list, v::spart_list, v::spartcountlist, v::ccat_list, v::cpartlist})
        self[list][0] = 0;
    self[v::selectedcratesetting] = 0;
    self[v::cratesettingscount] = 0;
    self[v::selectedlevel] = 0;
    self[v::lvlname] = global[g::mp_levelname][0];
    self[v::lselect] = self[v::lvlname];
    self[v::selectedmode] = 0;
    self[v::mode][0] = "alltogether";
    self[v::mode][1] = "farfaraway";
    self[v::modetext][0] = s::loc("menu", "together", "All together");
    self[v::modetext][1] = s::loc("menu", "turnbased", "Take turns");
    self[v::gamemodetext][0] = s::loc("menu_update", "race", "race");
    self[v::gamemodetext][1] = s::loc("menu_update", "tank battle", "tank battle");
    self[v::selectedgamemode] = 0;
    self[v::switch_session_type] = 0;
    self[v::switch_mmtype][0] = 1;
    self[v::switch_mmtype][1] = 2;
    self[v::switch_session_description][0] = s::loc("menu_update", "switch_public", "public");
    self[v::switch_session_description][1] = s::loc("menu_update", "switch_friends only", "friends only");
    self[v::game_info] = -4;
    self[v::lan_address] = menudefs::KeptLanAddress();
}

}  // namespace

TSL_EVENT(obj_menu, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_menu, Create, 0) {
    // A new host replaces the old one: its destroy event takes the round information panel along.
    if (b::instance_exists(o::obj_menu)) {
        TSL_WITH(o::obj_menu) {
            if (self[v::id] != other[v::id]) b::instance_destroy();
        }
    }
    b::show_debug_message("menu is here");

    self[v::draw_loading] = 0;
    for (VarId request : {v::email, v::search, v::sec_code_sw, v::temp_upload_desc, v::temp_upload_name,
                          v::templevelname, v::tempname})
        self[request] = "";

    global[g::mouseactive] = 0;
    self[v::canselect] = 0;
    self[v::canscroll] = 1;
    self[v::select] = -1;
    self[v::pad] = global[g::masterpad];
    self[v::selected] = 1;
    self[v::draw_gamepad_message] = -1;
    self[v::gametype] = 0;
    self[v::online] = 0;
    self[v::hide] = 0;
    self[v::curmenu] = 0;
    self[v::levelmap] = 1;
    self[v::controllerswitch] = 0;

    if (b::instance_exists(o::obj_control)) {
        self[v::loc_cratesettingsname][0] = "";
        self[v::loc_shopsettingsname][0] = "";
        self[v::loc_gameplaysettingsname][0] = "";
        s::langmenu_init();
        self[v::flocprev] = 0;
        self[v::floc] = 28;
        // On a result screen the names stay as the match left them.
        if (!b::instance_exists(o::obj_game_summary) && !b::instance_exists(o::obj_game_summary_sp)) s::scr_init_names();
        SetPageState(self);
        BuildControllerPages(self);
        self[v::save_exists] = b::file_exists("savegames/sp_save.dat");
        // The tank game's result screen keeps the presets of its match; the console indexes them
        // only once a user account is open.
        if (!b::instance_exists(o::obj_game_summary_tankgame) &&
            (global[g::os_type] != 21 || !is_undefined(s::scr_switch_find_first_open_account()))) {
            s::scr_index_gameplay_settings();
            s::scr_index_shop_settings();
            s::scr_index_crate_settings();
            // The pause page over a match in play keeps the match's rules too: loading the start
            // presets there put a tank match's 30 s build rounds back to the "Starter" preset's
            // 90 for the rest of the match, and a party's rules to that preset's. So does the
            // result page, whose "retry level" and next level play on by the rules the match was
            // set up with (on the host they would go to every peer); a new match set up from the
            // menus loads its presets on its own pages.
            const bool overMatch =
                static_cast<bool>(o::obj_control[v::quiting]) || b::instance_exists(o::obj_game_summary);
            if (!overMatch) s::scr_load_start_settings();
        }
    }

    self[v::ml_index] = 0;
    self[v::ml_count] = 0;
    self[v::ml_json] = Value::Array();
    self[v::ml_id] = Value::Array();

    self[v::mr_loc] = s::cmn_menu_create(si::mdef_loc);
    self[v::mr_main] = s::cmn_menu_create(si::mdef_main);
    self[v::mr_quit] = s::cmn_menu_create(si::mdef_quit);

    self[v::mr_submenu] = Value();
    self[v::use_new_menu] = 1;
    if (global[g::start_loc] == 1) self[v::mr_current] = self[v::mr_loc];
    else self[v::mr_current] = self[v::mr_main];

    self[v::mr_height] = 0;
    self[v::page_shown] = Value();
    self[v::page_armed] = 0;
    self[v::modal_open] = 0;
    self[v::web_notice_text] = "";
    self[v::web_notice_until] = 0;
    self[v::col1] = 16777215;
    self[v::col2] = 0;
    self[v::next] = 1;
    self[v::game_info] = -4;

    if (b::instance_exists(o::obj_menu_mouse)) self[v::mm] = b::instance_find(o::obj_menu_mouse, 0);
    else self[v::mm] = b::instance_create_depth(self[v::x], self[v::y], -100, o::obj_menu_mouse);

    self[v::toggle] = 0;
    self[v::pad] = 0;
    self[v::logo] = -4;
}
