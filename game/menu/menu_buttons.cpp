// The pressable menu items: text buttons in the column and at free positions, the sprite button,
// the on/off toggles built on them, and the back item in the GUI's bottom-right corner. A button
// fires in the input pass by answering the trigger; the core then runs the page again, in which
// the fired button's call is true and the page runs its action.
#include "menu_items.h"

using namespace tsl;
using namespace menu_items;

namespace {

const int kWhite = 16777215;
const int kBlack = 0;
const int kLightGrey = 13421772;
const int kGrey = 10066329;
const int kMidGrey = 8421504;
const int kFieldBlue = 14120960;
const int kClick = 150;
const int kToggleSound = 175;
// Height of a text button's pointer box, from the row top down.
const int kBoxHeight = 50;

Value Colour1() { return Value(global[g::colour][1]); }

// A caption is anything but the number 0; pages pass a text for one.
bool HasCaption(const Value& caption) { return !NumberIs(caption, 0); }

int ButtonHeight(const Value& caption) { return HasCaption(caption) ? 80 : 60; }

// How far a button's caption stands above the button by the language alone, and the font it is
// drawn in.
int CaptionOffset() { return IdeographLanguage() ? 26 : 30; }
Value CaptionFont() {
    return global[g::lang] == "Arabic" ? global[g::fnts][global[g::fntid]] : global[g::fnt][global[g::fntid]];
}
Value RoomAbove(const Value& caption) {
    return HasCaption(caption) ? CaptionRoom(caption, CaptionFont(), CaptionOffset()) : Value(0);
}

// A press counts for a button when keys lead and it is the selected item, or when the pointer
// presses (or confirms) inside its box, selected or not.
bool KeyPress() { return KeyConfirm(); }
bool PointerPress() { return static_cast<bool>(global[g::mc_mouse_pressed]) || (ConfirmPressed() && MouseActive()); }

Value StateText(const Value& value) {
    return static_cast<bool>(value) ? s::loc("menu", "option_on", "on") : s::loc("menu", "option_off", "off");
}

// Fires a text button: its press sound, then the trigger that makes the core run the page again.
Value FireButton(Inst& self) {
    if (static_cast<bool>(self[v::toggle])) {
        if (b::audio_is_playing(kToggleSound)) {
            b::audio_stop_sound(kToggleSound);
            b::audio_play_sound(kToggleSound, 1, 0);
            b::audio_sound_gain(kToggleSound, 0.6, 0);
        } else {
            b::audio_play_sound(kToggleSound, 1, 0);
        }
        self[v::toggle] = 0;
    } else {
        b::audio_play_sound(kClick, 1, 0);
    }
    return s::cmn_menu_trigger(1);
}

// The centred box of a free-position button, for the pointer: as wide as its text's box, 50 high
// from its top.
bool CentredBoxHovered(const Value& x, const Value& y, const Value& text) {
    Value w = s::string_width_boxed(text, 0);
    return Hovered(x - w / 2, y, x + w / 2, y + kBoxHeight);
}

// A free-position text button in its look: under the pointer, or selected while the keys lead;
// style 1 fills it with the first menu colour.
void DrawFreeButton(Inst& self, const Value& x, const Value& y, const Value& text, const Value& style) {
    bool selected = CentredBoxHovered(x, y, text) || (KeysLead() && IsActive());
    self[v::col1] = selected ? kWhite : kBlack;
    self[v::col2] = selected ? Value(kBlack) : NumberIs(style, 1) ? Colour1() : Value(kWhite);
    s::draw_text_boxed(x, y, text, self[v::col1], self[v::col2]);
}

// A free-position text button's input pass: the accept key, or a press inside its box, fires it.
Value FreeButtonInput(Inst& self, const Value& x, const Value& y, const Value& text) {
    if (KeyPress()) return FireButton(self);
    if (CentredBoxHovered(x, y, text) && PointerPress()) return FireButton(self);
    return Value();
}

// The back item's box in the GUI's bottom-right corner, from the GUI's current size and the text.
void CornerBox(const Value& text, Value* w, Value* x, Value* y) {
    *w = s::string_width_boxed(text);
    *x = b::display_get_gui_width() - *w - 20;
    *y = b::display_get_gui_height() - 70;
}

}  // namespace

// A fourth argument names the button for the selection to follow in place of its text, for a
// button whose text changes while it is the selection (a name being typed, its cursor blinking).
TSL_SCRIPT(mc_button) {
    Value text = args[0];
    Value style = ArgOr(args, 1, 0);
    Value caption = ArgOr(args, 2, 0);
    switch (CurrentEvent()) {
        case kRegister:
            if (args.Count() > 3) return s::cmn_menu_add(si::mc_button, text, style, caption, args[3]);
            return s::cmn_menu_add(si::mc_button, text, style, caption);
        case kHash: return args.Count() > 3 ? Value(args[3]) : text;
        case kHeightQuery: return RoomAbove(caption) + ButtonHeight(caption);
        case kDraw: {
            AdvanceY(RoomAbove(caption));
            Value x = global[g::g_cmn_menu_x], y = global[g::g_cmn_menu_y];
            bool leftAligned = NumberIs(style, 2);
            Value w = s::string_width_boxed(text, 0);
            Value left = leftAligned ? x : x - w / 2;
            bool selected = SelectedLook(left, y, left + w, y + kBoxHeight);
            Value textColour, boxColour;
            if (NumberIs(style, 4)) {
                textColour = selected ? kWhite : kMidGrey;
                boxColour = selected ? kGrey : kLightGrey;
            } else if (NumberIs(style, 5)) {
                // A text held selected, which the next key typed replaces: white on the blue of a
                // field being typed into, as a selection is shown, unlike both a selected button
                // (white on black) and another (black on white).
                textColour = kWhite;
                boxColour = kFieldBlue;
            } else if (selected) {
                textColour = kWhite;
                boxColour = kBlack;
            } else {
                textColour = kBlack;
                boxColour = NumberIs(style, 1) ? Colour1() : NumberIs(style, 3) ? Value(global[g::shopcol]) : Value(kWhite);
            }
            s::draw_text_boxed(x, y, text, textColour, boxColour, leftAligned ? 0 : 1);
            if (HasCaption(caption)) {
                if (global[g::lang] == "Arabic") b::draw_set_font(global[g::fnts][global[g::fntid]]);
                b::draw_text(x, y - CaptionRaise(caption, b::draw_get_font(), CaptionOffset()), caption);
            }
            AdvanceY(ButtonHeight(caption));
            return Value();
        }
        case kInput: {
            AdvanceY(RoomAbove(caption));
            if (NumberIs(style, 4)) {
                AdvanceY(ButtonHeight(caption));
                return 0;
            }
            if (KeyPress()) return FireButton(self);
            if (MouseActive()) {
                Value x = global[g::g_cmn_menu_x], y = global[g::g_cmn_menu_y];
                Value w = s::string_width_boxed(text, 0);
                Value left = NumberIs(style, 2) ? x : x - w / 2;
                if (Hovered(left, y, left + w, y + kBoxHeight) && PointerPress()) return FireButton(self);
            }
            AdvanceY(ButtonHeight(caption));
            return Value();
        }
        default: return Value();
    }
}

TSL_SCRIPT(mc_button_flex_pos) {
    Value text = args[0];
    Value x = args[1];
    Value y = args[2];
    Value style = ArgOr(args, 3, 0);
    switch (CurrentEvent()) {
        case kRegister: return s::cmn_menu_add(si::mc_button_flex_pos, text, x, y, style);
        case kHeightQuery: return 0;
        case kDraw: {
            DrawFreeButton(self, x, y, text, style);
            return Value();
        }
        case kInput: return FreeButtonInput(self, x, y, text);
        default: return Value();
    }
}

// The sprite button takes one pointer area for its highlight and its press: the sprite's bounding
// box as drawn, whose top lies on the row top, cut to the 60-pixel row so that it never reaches
// into the next item.
TSL_SCRIPT(mc_button_image) {
    Value sprite = args[0];
    Value spriteSelected = args[1];
    const int kRow = 60;
    int event = CurrentEvent();
    switch (event) {
        case kRegister: return s::cmn_menu_add(si::mc_button_image, sprite, spriteSelected);
        case kHeightQuery: return kRow;
        case kDraw:
        case kInput: {
            Value x = global[g::g_cmn_menu_x], y = global[g::g_cmn_menu_y];
            Value ox = b::sprite_get_xoffset(sprite) - b::sprite_get_bbox_left(sprite);
            Value oy = b::sprite_get_yoffset(sprite) - b::sprite_get_bbox_top(sprite);
            Value left = x - ox;
            Value right = left + (b::sprite_get_bbox_right(sprite) - b::sprite_get_bbox_left(sprite));
            Value bottom = y + b::min(b::sprite_get_bbox_bottom(sprite) - b::sprite_get_bbox_top(sprite), kRow);
            if (event == kDraw) {
                bool selected = SelectedLook(left, y, right, bottom);
                b::draw_sprite_ext(selected ? spriteSelected : sprite, global[g::fntid], x, y + oy, 1, 1, 0,
                                   selected ? Colour1() : Value(kWhite), 1);
            } else if (KeyPress() || (Hovered(left, y, right, bottom) && PointerPress())) {
                b::audio_play_sound(kClick, 1, 0);
                return s::cmn_menu_trigger(1);
            }
            AdvanceY(kRow);
            return Value();
        }
        default: return Value();
    }
}

TSL_SCRIPT(mc_toggle) {
    self[v::toggle] = 1;
    Value caption = ArgOr(args, 2, 0);
    return s::mc_button(args[0] + ": " + StateText(args[1]), 0, caption);
}

TSL_SCRIPT(mc_toggle_flex_pos) {
    self[v::toggle] = 1;
    return s::mc_toggle_button_flex_pos(StateText(args[3]), args[1], args[2], args[0]);
}

TSL_SCRIPT(mc_toggle_button_flex_pos) {
    Value text = args[0];
    Value x = args[1];
    Value y = args[2];
    Value label = args[3];
    Value style = ArgOr(args, 4, 2);
    switch (CurrentEvent()) {
        case kRegister: return s::cmn_menu_add(si::mc_toggle_button_flex_pos, text, x, y, label, style);
        case kHeightQuery: return 0;
        case kDraw: {
            DrawFreeButton(self, x, y, text, style);
            // The label ends 40 pixels left of the state text, measured in the font the box left.
            b::draw_set_halign(2);
            b::draw_text(x - (b::string_width(text) / 2 + 40), y, label);
            return Value();
        }
        case kInput: return FreeButtonInput(self, x, y, text);
        default: return Value();
    }
}

TSL_SCRIPT(mc_exit) {
    Value text = args.Count() > 0 ? Value(args[0]) : s::loc("menu", "Back", "Back");
    switch (CurrentEvent()) {
        case kRegister: return s::cmn_menu_add(si::mc_exit, text);
        case kHeightQuery: return 0;
        // The arrows reach it after the page's last item, as they reach every other button.
        case kDraw: {
            Value w, x, y;
            CornerBox(text, &w, &x, &y);
            bool highlighted = SelectedLook(x, y, x + w, y + kBoxHeight);
            self[v::col1] = highlighted ? kWhite : kBlack;
            self[v::col2] = highlighted ? kBlack : kWhite;
            s::draw_text_boxed(x + w / 2, y, text, self[v::col1], self[v::col2]);
            return Value();
        }
        case kInput: {
            // The back input fires it from anywhere on the page, whichever item is selected, but
            // not while a field is being typed into: there Escape closes the field alone, and the
            // page with what was typed on it stays.
            Value custom = s::cmn_menu_get_custom(global[g::g_cmn_menu_current_menu]);
            bool typing = is_array(custom) && !(Value(custom[1]) == 0);
            bool fire = (static_cast<bool>(global[g::mc_back_pressed]) || KeyPress()) && !typing;
            Value w, x, y;
            CornerBox(text, &w, &x, &y);
            // Measured whether or not it fires: a pointer on it is a pointer on an item.
            if (Hovered(x, y, x + w, y + kBoxHeight) && PointerPress()) fire = true;
            if (!fire) return Value();
            b::audio_play_sound(kClick, 1, 0);
            // A page left from its back item comes back on its first item: the selection left on
            // BACK took the next Return straight back out. Left by the back input from another
            // item, it comes back on that item.
            if (IsActive()) s::cmn_menu_set_select(global[g::g_cmn_menu_current_menu], -1);
            return s::cmn_menu_trigger(1);
        }
        default: return Value();
    }
}

// A button object of the room (one that draws and fires itself) taken into the page's order: it
// takes no room in the column and draws nothing of its own; while it is the selection and the keys
// lead, the object is marked selected for its next step, in which it shows so and takes the
// confirm itself. The object clears the mark once it has read it, so a page that no longer shows
// the link leaves it unmarked. Given a true second argument, the object also takes Up and Down while
// it is the selection, to move a focus of its own, and moves the page's selection on itself.
TSL_SCRIPT(mc_object_link) {
    Value target = args[0];
    switch (CurrentEvent()) {
        case kRegister:
            return args.Count() > 1 ? s::cmn_menu_add(si::mc_object_link, target, args[1])
                                    : s::cmn_menu_add(si::mc_object_link, target);
        case kHash: return Value("object link ") + b::string(target);
        case kHeightQuery: return 0;
        case kSelectableQuery: return b::instance_exists(target) ? 1 : 0;
        case kDraw:
            if (b::instance_exists(target)) at(target)[v::gpselected] = KeysLead() && IsActive() ? 1 : 0;
            return Value();
        default: return Value();
    }
}
