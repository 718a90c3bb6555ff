// The menu host's frame: the step runs the shown page (and a sub-menu over it) through the menu
// framework, the GUI draw shows them, the alarms release the input locks and blink, the room
// start keeps the host only in the menu rooms, and destroy and clean-up free what it owns.
#include "controls/spent_controls.h"
#include "game_code.h"
#include "menudefs/page_keys.h"

using namespace tsl;

namespace {

// A modal screen (the add-players pop-up, the unlock menu) lays its overlay over the page.
bool ModalOpen() {
    Value overlay = global[g::grayout];
    return !(overlay == -4) && static_cast<bool>(b::instance_exists(overlay));
}

// A page shown anew opens with no field being typed into: an edit left open when the page was
// left last time is not carried into this visit.
void ClearEntryState(const Value& page) {
    if (!is_array(page)) return;
    Value custom = s::cmn_menu_get_custom(page);
    if (is_array(custom) && !(Value(custom[1]) == 0)) Shared(custom)[1] = 0;
}

// The notice of a web page that could not be opened, with its address, low on the screen above
// the back item's row: where no page puts its items, so that it lies across none of them (at the
// top it covered the mod level page's details, the level's size, date, tags and author).
void DrawWebNotice(Inst& self) {
    Value text = self[v::web_notice_text];
    if (!is_string(text) || text == "") return;
    if (global[g::current_time] >= self[v::web_notice_until]) {
        self[v::web_notice_text] = "";
        return;
    }
    // The outlined text takes its alignment as an argument and leaves it set.
    Value halign = b::draw_get_halign();
    s::draw_text_outline_ext_a(b::display_get_gui_width() / 2, b::display_get_gui_height() - 150, text, 2, 16777215, 1);
    b::draw_set_halign(halign);
}

}  // namespace

TSL_EVENT(obj_menu, Step, 0) {
    Value room = global[g::room];
    if (global[g::os_type] == 21 && (room == 1 || room == 6)) s::scr_switch_ensure_handheld();

    // A missing controller counts as not quitting.
    bool quitting = b::instance_exists(o::obj_control) && static_cast<bool>(o::obj_control[v::quiting]);
    if (!b::instance_exists(o::obj_game_info) && !quitting)
        self[v::game_info] = b::instance_create_layer(0, 0, "foreground", o::obj_game_info);

    Value shown = self[v::mr_current];
    Value shownSub = self[v::mr_submenu];
    // A page's own key checks (Escape on the editor's page) skip the step that switches to it
    // (below): the Escape that came back to it from another page is not taken again. A page shown
    // between steps is a new menu's first page (the pause or the editor's page), whose first step
    // comes a frame after the press that made the menu, when that press has passed.
    self[v::page_armed] = 1;
    if (!Same(shown, self[v::page_shown])) ClearEntryState(shown);
    s::cmn_menu_update(self[v::mr_current]);
    self[v::mr_height] = s::cmn_menu_get_height(self[v::mr_current]);
    if (!is_undefined(self[v::mr_submenu])) s::cmn_menu_update(self[v::mr_submenu]);

    // While a modal screen lies over the page only the screen takes the keys, and in the step it
    // closes the page takes none either: the key that closed it does not act on the page. A
    // campaign result still presenting its medal holds its page so too, until the step after its
    // panel is first drawn: a press made before the time and the medal show takes nothing away.
    bool modal = ModalOpen() || menudefs::ResultStillPresenting();
    bool wasModal = static_cast<bool>(self[v::modal_open]);
    self[v::modal_open] = modal ? 1 : 0;
    // One page takes the input in a step: the sub-menu while there is one.
    if (!modal && !wasModal) {
        if (!is_undefined(self[v::mr_submenu]))
            s::cmn_menu_step_auto(self[v::mr_submenu], self[v::mv_submenu_x], self[v::mv_submenu_y]);
        else
            s::cmn_menu_step_auto(self[v::mr_current]);
    }

    // A page switched during the step is updated and measured now, so this frame's draw shows it.
    if (!Same(self[v::mr_current], shown)) {
        self[v::mr_submenu] = Value();
        self[v::drawloading] = 0;
        self[v::page_armed] = 0;
        ClearEntryState(self[v::mr_current]);
        s::cmn_menu_update(self[v::mr_current]);
        self[v::mr_height] = s::cmn_menu_get_height(self[v::mr_current]);
    } else if (!is_undefined(self[v::mr_submenu]) && !Same(self[v::mr_submenu], shownSub)) {
        // So is a sub-menu put in place during the step (a level page after its level changed).
        s::cmn_menu_update(self[v::mr_submenu]);
    }
    self[v::page_shown] = self[v::mr_current];
    if (!is_undefined(self[v::mr_submenu])) {
        self[v::mv_submenu_x] = (double)(b::display_get_gui_width().Int64() / 2);
        self[v::mv_submenu_y] = 240;
    }

    if (self[v::canscroll] == 0 && self[v::alarm][1] == -1) self[v::alarm][1] = global[g::room_speed] / 6;

    // The language page keeps its loading flags while the new language loads.
    if (!Same(self[v::mr_current], self[v::mr_loc])) {
        if (b::instance_exists(o::obj_control)) o::obj_control[v::loading] = 0;
        self[v::drawloading] = 0;
    }
}

TSL_EVENT(obj_menu, Draw, 64) {
    if (self[v::darkbackground] == 1)
        s::scr_rectangle(0, 0, b::display_get_gui_width(), b::display_get_gui_height(), 0.8, 0);

    // The page under a modal screen is not drawn: the screen stands clear over the overlay.
    if (self[v::use_new_menu] && !ModalOpen()) {
        bool submenu = !is_undefined(self[v::mr_submenu]);
        Value mouse = global[g::mouseactive];
        // The page under a sub-menu is drawn with the pointer off, so nothing on it lights up.
        if (submenu) global[g::mouseactive] = 0;
        s::cmn_menu_draw_auto(self[v::mr_current]);
        if (submenu) {
            global[g::mouseactive] = mouse;
            s::cmn_menu_draw(self[v::mr_submenu], self[v::mv_submenu_x], self[v::mv_submenu_y]);
        }
    }

    DrawWebNotice(self);

    if (!b::code_is_compiled() && !Value(global[g::debug_mode])) {
        Value font = b::draw_get_font();
        Value halign = b::draw_get_halign();
        Value valign = b::draw_get_valign();
        Value colour = b::draw_get_color();
        const char* tag = "Development build";
        s::draw_text_outline_ext(b::display_get_gui_width() - 10 - b::string_width(tag), 10, tag, 2, 16777215);
        b::draw_set_font(font);
        b::draw_set_halign(halign);
        b::draw_set_valign(valign);
        b::draw_set_colour(colour);
    }
}

TSL_EVENT(obj_menu, Alarm, 0) { self[v::canselect] = 1; }

TSL_EVENT(obj_menu, Alarm, 1) { self[v::canscroll] = 1; }

// The text cursor's blink: it goes on by itself only on the pages that type.
TSL_EVENT(obj_menu, Alarm, 2) {
    self[v::blink] = self[v::blink] ? 0 : 1;
    if (Same(self[v::mr_current], self[v::mr_names]) || Same(self[v::mr_current], self[v::mr_leveledit]))
        self[v::alarm][2] = global[g::room_speed] / 2;
}

// Rooms 1 and 6 are the menu rooms; anywhere else the host goes.
TSL_EVENT(obj_menu, Other, 4) {
    if (global[g::room] != 1 && global[g::room] != 6) {
        b::instance_destroy();
        b::show_debug_message("roomstart destroy menu");
    }
    if (global[g::os_type] == 21 && global[g::room] == 1 && is_undefined(s::scr_switch_find_first_open_account()))
        self[v::mr_current] = self[v::mr_switch_select_user];
    self[v::controllerswitch] = 0;
}

TSL_EVENT(obj_menu, Destroy, 0) {
    b::show_debug_message("menu is gone");
    // The press that closed the menu was the menu's: what lies under it (the level editor, a
    // race, a build round, a tank battle) does not take it as well, in this step or while it is
    // held.
    controls::SpendHeldControls();
    if (b::instance_exists(self[v::game_info])) b::instance_destroy(self[v::game_info]);
}

TSL_EVENT(obj_menu, CleanUp, 0) { s::ml_cleanup(); }
