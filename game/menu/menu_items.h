// What the menu items share: the pass being run, the layout cursor, the pointer test, the caption
// placement by language and the press sounds.
#pragma once
#include "game_code.h"

namespace menu_items {

using namespace tsl;

// The passes the core runs over a page's items.
enum Event {
    kRegister = 0,
    kHash = 1,
    kUpdate = 2,
    kDraw = 3,
    kInput = 4,
    kHeightQuery = 5,
    kSelectableQuery = 6,
};

// The pass in progress; -1 when no pass has set one.
inline int CurrentEvent() {
    Value event(global[g::g_cmn_menu_current_event].Peek());
    return is_real(event) || is_int32(event) || is_int64(event) ? event.Int() : -1;
}

// A page's optional argument, or its default when the page left it out.
inline Value ArgOr(const Args& args, int i, const Value& fallback) {
    return args.Count() > i ? Value(args[i]) : fallback;
}

// A number equal to n; a text never is (pages pass an empty text as a plain style).
inline bool NumberIs(const Value& v, double n) {
    return (is_real(v) || is_bool(v) || is_int32(v) || is_int64(v)) && v == n;
}

inline bool IsActive() { return static_cast<bool>(global[g::g_cmn_menu_current_active]); }
inline bool MouseActive() { return static_cast<bool>(global[g::mouseactive]); }

// The pointer in GUI pixels lies in the rectangle, edges included.
inline bool PointerIn(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    return static_cast<bool>(b::point_in_rectangle(global[g::mouse_gui_x], global[g::mouse_gui_y], x1, y1, x2, y2));
}

// The pointer lies on the item's box while the mouse leads; the page is told, so that in its next
// pass the keys know whether the pointer has an item.
inline bool Hovered(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    if (!MouseActive() || !PointerIn(x1, y1, x2, y2)) return false;
    global[g::g_cmn_menu_pointer_seen] = 1;
    return true;
}

// The keys act on the selection, and it is shown, unless the mouse leads with the pointer on one
// of the page's items: a pointer resting beside the items leaves the keys a selection to act on.
inline bool KeysLead() { return !MouseActive() || !static_cast<bool>(global[g::g_cmn_menu_pointer_on_item]); }

// Whether a field of the page being run is typed into, or was closed in this step: its keys are
// characters then, for no other item to take.
inline bool PageTyping() {
    Value menu = global[g::g_cmn_menu_current_menu];
    if (!is_array(menu)) return false;
    Value custom = s::cmn_menu_get_custom(menu);
    return is_array(custom) && custom.Length() > 1 && !(Value(custom[1]) == 0);
}

// The confirm of the keys and the pads: the accept binding, the pad's accept button, or Space.
// While a field is typed into, Space is a character: a button under the pointer, or selected, is
// not pressed by the blank of a name.
inline bool ConfirmPressed() {
    return static_cast<bool>(global[g::mc_accept_pressed]) ||
           (static_cast<bool>(global[g::mc_space_pressed]) && !PageTyping());
}

// A confirm for the selected item: pressed while the keys lead.
inline bool KeyConfirm() { return IsActive() && KeysLead() && ConfirmPressed(); }

// Shown as selected: under the pointer, or the core's selection while the keys lead.
inline bool SelectedLook(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    bool hovered = Hovered(x1, y1, x2, y2);
    return hovered || (KeysLead() && IsActive());
}

inline void AdvanceY(const Value& height) { global[g::g_cmn_menu_y] += height; }

// A language written in ideographs sits its captions a little lower over their box.
inline bool IdeographLanguage() {
    Value lang = global[g::lang];
    return lang == "Chinese" || lang == "Korean" || lang == "Japanese";
}

// How far a caption stands above its item's row: the language's raise, or more where the caption's
// font draws it taller, so that it ends 2 pixels over the item's box (whose top lies 4.5 pixels
// above the row). Measured in the font given, the one the caption is drawn in.
inline Value CaptionRaise(const Value& caption, const Value& font, int raise) {
    Value previous = b::draw_get_font();
    b::draw_set_font(font);
    Value height = b::string_height(caption);
    b::draw_set_font(previous);
    return b::max(raise, height + 6.5);
}

// The room a captioned item leaves above its row, so that a caption raised past what the layout's
// rows allow stays clear of the box of the item above (80 pixels higher, 49.5 deep): none for a
// caption that shows nothing.
inline Value CaptionRoom(const Value& caption, const Value& font, int raise) {
    if (!is_string(caption) || b::string_replace_all(caption, " ", "") == "") return 0;
    return b::max(0, b::ceil(CaptionRaise(caption, font, raise) - 28.5));
}

// Starts the sound again from its beginning, so a quick second press never doubles it.
inline void PlayRestarted(int sound) {
    if (b::audio_is_playing(sound)) b::audio_stop_sound(sound);
    b::audio_play_sound(sound, 1, 0);
}

}  // namespace menu_items
