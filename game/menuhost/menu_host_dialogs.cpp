// The menu host's answers to the pages' text dialogs, and the language change the language page
// asks for.
#include "game_code.h"
#include "game_config.h"

using namespace tsl;

namespace {

// A reply belongs to a request only while the request variable holds that dialog's id. The
// variables hold "" until a page opens its dialog, and a number is never compared with that text:
// a reply to a dialog of another object matches nothing.
bool Answers(const Value& request, const Value& id) { return is_real(request) && is_real(id) && request == id; }

// The text's first `limit` characters when it has `from` characters or more.
Value Cut(const Value& text, int from, int limit) {
    return b::string_length(text) >= from ? b::string_copy(text, 1, limit) : text;
}

}  // namespace

TSL_EVENT(obj_menu, Other, 63) {
    Value reply = self[v::async_load];
    Value id = b::ds_map_find_value(reply, "id");
    Value status = b::ds_map_find_value(reply, "status");
    Value text = b::ds_map_find_value(reply, "result");
    bool filled = static_cast<bool>(status) && is_string(text) && text != "";

    if (Answers(self[v::tempname], id) && filled) {
        self[v::custom_setup_name] = Cut(text, 18, 18);
        self[v::confirmedsavename] = 1;
    }
    if (Answers(self[v::templevelname], id) && filled) global[g::switchlevelname] = Cut(text, 20, 20);
    if (Answers(self[v::temp_upload_name], id) && filled) global[g::modio_upload_name] = Cut(text, 31, 30);
    if (Answers(self[v::temp_upload_desc], id) && filled) global[g::modio_upload_desc] = text;
    if (Answers(self[v::sec_code_sw], id) && filled) {
        self[v::mr_current] = s::cmn_menu_create(si::__lf_scr_modio_ensure_login_enter_code_checking_code);
        s::modio_email_exchange(text, si::__lf_scr_modio_ensure_login_enter_code_check);
    }
    if (Answers(self[v::search], id) && filled) s::scr_modio_get_all_mods(Value::Array(s::modio_filter_full_text(text)));
    if (Answers(self[v::email], id) && filled && text != game_config::kEmailHint) {
        self[v::mr_current] = s::cmn_menu_create(si::__lf_scr_modio_ensure_login_enter_email_looking_up_email);
        s::modio_email_request(text, si::__lf_scr_modio_ensure_login_enter_email_want_code);
    }
}

// The language chosen on the language page: saved, its fonts and texts loaded, and every page
// built again so that its labels are in the new language.
TSL_EVENT(obj_menu, Alarm, 3) {
    bool console = global[g::os_type] == 21;
    global[g::langselected] = 1;
    global[g::lang] = self[v::language][self[v::selectedlanguage]];
    if (console) {
        b::switch_save_data_unmount();
        b::switch_save_data_mount(global[g::switch_my_account_id]);
    }
    b::ini_open("settings/general/locsettings.ini");
    b::ini_write_string("langselected", "lang", global[g::lang]);
    b::ini_write_real("langselected", "lang_id", self[v::selectedlanguage]);
    b::ini_write_real("langselected", "selected", 1);
    global[g::locfile] = b::ini_read_string("langfiles", global[g::lang], "localization/English.ini");
    global[g::lang_id] = self[v::selectedlanguage];
    Value selected = b::ini_read_real("langselected", "selected", 0);
    b::ini_close();
    if (console) b::switch_save_data_commit();

    s::loc_check_font();
    s::loc_reload();
    global[g::start_loc] = 0;
    b::show_debug_message(Value("checklangselected: ") + b::string(selected));

    b::event_perform(0, 0);
    // The level tables come back in the new language with no saved level in them: the player's own
    // levels and the downloaded ones are listed again, at the places they had, or the editor's pages
    // would offer none until the party page lists them, and the mod screens none as installed.
    // The progress the save gave stays as it was: left at the tables' start values, the party
    // levels the campaign opened showed locked until the next start, and a game end after the
    // single-player page had loaded the campaign wrote its first level over the level reached.
    Value openPartyLevels = global[g::mp_level_locked];
    Value campaignLevel = global[g::sp_room];
    s::scr_init_levels();
    global[g::mp_level_locked] = openPartyLevels;
    global[g::sp_room] = campaignLevel;
    s::scr_index_custom_levels();
    s::scr_index_downloaded_levels();
    self[v::lvlname] = global[g::mp_levelname][0];
    self[v::lselect] = self[v::lvlname];
    self[v::mr_current] = self[v::mr_main];
}
