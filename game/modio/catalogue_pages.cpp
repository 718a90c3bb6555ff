// The catalogue ("get levels"), the list page with its tiles, and the catalogue's search page and
// its two confirmations. They only start work: the list request and the login finish later and
// change the page themselves. On the console the catalogue and its small pages are laid out at
// 1408 × 792 and the lists its buttons start at 1664 × 936.
#include "game_code.h"
#include "game_config.h"
#include "modio/modio_screens.h"

using namespace tsl;

namespace {

constexpr int kHeaderSprite = 451;
constexpr int kSearchLength = 50;
const char* const kSearchExample = "Big mama";

bool OnConsole() { return global[g::os_type] == 21; }

Value Text(const char* key) { return s::loc("menu_update", key, key); }

void SmallPages() { s::scr_switch_set_guisize(1408, 792); }
void ListPages() { s::scr_switch_set_guisize(1664, 936); }

Value Catalogue() { return s::cmn_menu_create(si::mdef_modio_catalogue); }

}  // namespace

namespace modio {

bool ListsInstalled() {
    Value filters = global[g::_scr_modio_get_all_mods_filters];
    if (!is_array(filters) || filters.Length() != 1) return false;
    Value filter = filters[0];
    return is_array(filter) && filter.Length() > 1 && Value(filter[0]) == 5 && Value(filter[1]) == "id";
}

void ShowTitleScene() {
    TSL_WITH(o::obj_logo) { target::self[v::visible] = 1; }
    s::scr_backgrounds_visible(global[g::showbackground], 1);
}

}  // namespace modio

TSL_SCRIPT(mdef_modio_catalogue) {
    if (b::display_get_gui_width() != 1408) SmallPages();
    s::mc_header_image_text(kHeaderSprite, Text("get levels"));
    if (s::mc_button(Text("popular"))) {
        s::scr_modio_get_all_mods(Value::Array(), 0, "-popularitytoday");
        ListPages();
    }
    if (s::mc_button(Text("newest"))) {
        s::scr_modio_get_all_mods(Value::Array(), 0, "-date_updated");
        ListPages();
    }
    if (s::mc_button(Text("search"))) self[v::mr_current] = s::cmn_menu_create(si::__lf_mdef_modio_catalogue_search);
    if (s::mc_button(Text("installed"))) {
        s::scr_modio_get_all_mods(Value::Array(s::modio_filter_in("id", global[g::dl_level_id])));
        ListPages();
    }
    if (!OnConsole() && s::mc_button(Text("web version"))) s::scr_open_web_page(game_config::kModServiceWebPage);
    if (global[g::g_modio_is_logged_in]) {
        if (s::mc_button(Text("log out"))) {
            self[v::mr_current] = s::cmn_menu_create(si::__lf_mdef_modio_catalogue_sure_log_out);
            SmallPages();
        }
    } else if (s::mc_button(Text("log in"))) {
        s::scr_modio_ensure_login(0, si::__lf_mdef_modio_catalogue_logged_in);
        SmallPages();
    }
    if (s::mc_exit()) {
        self[v::mr_current] = self[v::mr_main];
        SmallPages();
        modio::ShowTitleScene();
    }
    return 0;
}

TSL_SCRIPT(mdef_modio_browse) {
    s::mc_reposition(50, 50);
    Value offset = global[g::_scr_modio_get_all_mods_offset];
    Value limit = global[g::_scr_modio_get_all_mods_limit];
    // The counter counts the tiles shown: records the list left out (no level id, past the
    // list's bound) are no levels of this page, nor of the total as far as this page knows.
    Value shown = self[v::ml_count];
    Value leftOut = b::max(0, global[g::_scr_modio_get_all_mods_count] - shown);
    Value total = b::max(offset + shown, global[g::_scr_modio_get_all_mods_total] - leftOut);
    // A page without levels says so: "LEVEL 1-0 / 0" counted levels that are not there.
    Value counter = shown > 0 ? s::sfmti(Text("level") + " %1-%2 / %3", offset + 1, offset + shown, total)
                    : modio::ListsInstalled() ? Text("no levels installed")
                                       : Text("no levels found");
    s::mc_label(counter, 0);
    if (global[g::_scr_modio_get_all_mods_prev] && s::mc_button(Text("Previous page"), 2))
        s::scr_modio_get_all_mods(global[g::_scr_modio_get_all_mods_filters], b::max(0, offset - limit),
                                  global[g::_scr_modio_get_all_mods_sort]);
    for (Value i = 0; i < self[v::ml_count]; ++i) {
        if (s::mc_modio_level(self[v::ml_json][i], 1)) {
            self[v::ml_index] = i;
            self[v::mr_submenu] = s::cmn_menu_create(si::mdef_modio_item_menu);
        }
    }
    if (global[g::_scr_modio_get_all_mods_next] && s::mc_button(Text("Next page"), 2))
        s::scr_modio_get_all_mods(global[g::_scr_modio_get_all_mods_filters], offset + limit,
                                  global[g::_scr_modio_get_all_mods_sort]);
    if (is_undefined(self[v::mr_submenu]) && s::mc_exit()) self[v::mr_current] = Catalogue();
    return 0;
}

TSL_SCRIPT(__lf_mdef_modio_catalogue_search) {
    s::mc_label(Text("search"));
    if (!OnConsole()) {
        if (s::mc_input1(Text("Mod name"), "", kSearchLength, kSearchExample)) {
            // Sent as the field showed it: in capitals, at most 50 characters.
            Value text = b::string_upper(global[g::g_cmn_menu_result]);
            if (b::string_length(text) > kSearchLength) text = b::string_copy(text, 1, kSearchLength);
            s::scr_modio_get_all_mods(Value::Array(s::modio_filter_full_text(text)));
        }
    } else if (s::mc_button(Text("search"))) {
        self[v::search] = b::get_string_async(Text("Mod name"), kSearchExample);
    }
    if (s::mc_exit()) self[v::mr_current] = Catalogue();
    return 0;
}

TSL_SCRIPT(__lf_mdef_modio_catalogue_sure_log_out) {
    s::mc_label(Text("are you sure?"));
    if (s::mc_button(Text("yes"))) {
        s::modio_set_user_token(Value());
        global[g::g_modio_is_logged_in] = false;
        b::file_delete("modio.token");
        self[v::mr_current] = self[v::mr_main];
        // The main menu comes back as the catalogue's back leaves it.
        modio::ShowTitleScene();
    }
    if (s::mc_button(Text("no"))) self[v::mr_current] = Catalogue();
    else if (s::mc_exit()) self[v::mr_current] = Catalogue();
    return 0;
}

TSL_SCRIPT(__lf_mdef_modio_catalogue_logged_in) {
    TSL_WITH(o::obj_menu) {
        self[v::mr_current] = s::cmn_menu_create(si::__lf_mdef_modio_catalogue_logged_in_logged_in_ok);
    }
    return 0;
}

TSL_SCRIPT(__lf_mdef_modio_catalogue_logged_in_logged_in_ok) {
    s::mc_label(Text("Successfully logged in!"));
    if (s::mc_button(Text("ok"))) self[v::mr_current] = Catalogue();
    else if (s::mc_exit()) self[v::mr_current] = Catalogue();
    return 0;
}
