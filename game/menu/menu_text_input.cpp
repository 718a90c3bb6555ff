// Text input fields of the menu pages, and the pseudo-item that moves the layout cursor. A field
// shows its value until it is opened (accept while selected, or a click on it); it then shows and
// edits the runtime's typed-text buffer until Enter, the pad's accept or a press anywhere fires it with the
// typed text, or Escape closes it. The edit state belongs to the page (element 1 of its custom
// array: 0 idle, 1 editing, 2 just closed until the page's draw ends the step), not to a field.
#include "menu_items.h"

using namespace tsl;
using namespace menu_items;

namespace {

const int kWhite = 16777215;
const int kBlack = 0;
const int kGrey = 8421504;
const int kFieldBlue = 14120960;
// An idle field: darker than a field being typed into, so the two are never taken for each other.
const int kFieldIdle = 4210752;
// The menus' own text size, for the outlined label of the older field.
const int kLabelSize = 2;
const int kKeyClick = 176;
const int kOpenClose = 150;
const int kFieldHeight = 80;
// The rounded field stands this far out around its text.
const int kFieldMargin = 8;
// The cursor moves further than the height the field reports.
const int kAdvance = 90;

bool IsEmptyText(const Value& v) { return is_string(v) && v == ""; }

Value EntryState() { return Value(s::cmn_menu_get_custom(global[g::g_cmn_menu_current_menu])[1]); }

void SetEntryState(int state) {
    Value custom = s::cmn_menu_get_custom(global[g::g_cmn_menu_current_menu]);
    Shared(custom)[1] = state;
}

// A field opened on a value it keeps from before (the LAN page's address) holds that value as a
// selected text: the first key typed replaces it, a deletion clears it, and the accept keeps it.
// The kept text lies in element 2 of the page's custom array while it is selected.
Value KeptText() {
    Value custom = s::cmn_menu_get_custom(global[g::g_cmn_menu_current_menu]);
    return custom.Length() > 2 ? Value(custom[2]) : Value();
}

void SetKeptText(const Value& text) {
    Value custom = s::cmn_menu_get_custom(global[g::g_cmn_menu_current_menu]);
    Shared(custom)[2] = text;
}

// The typed-text buffer once a key has been pressed on a selected kept text: the characters typed
// after it, or nothing for a deletion. True while the kept text is still selected.
bool SettleKeptText() {
    Value kept = KeptText();
    if (!is_string(kept)) return false;
    Value typed = global[g::keyboard_string];
    if (typed == kept) return true;
    Value n = b::string_length(kept);
    bool added = b::string_length(typed) > n && b::string_copy(typed, 1, n) == kept;
    global[g::keyboard_string] = added ? b::string_delete(typed, 1, n) : Value("");
    SetKeptText(Value());
    return false;
}

// A field keeps at least the size of a short name and one line, so that an empty one, or one
// holding a letter or two, can still be seen and clicked. Measured in the current font.
Value MinimumWidth() { return b::string_width("MMMMMMMM"); }

// What a field shows this pass and how the pointer stands to it.
struct Field {
    Value x, y;
    Value text = "";
    bool placeholder = false;
    bool editing = false;   // the selected field while the page edits
    bool keptSelected = false;   // editing, with the kept value still selected
    bool hovered = false;
    bool highlighted = false;
    Value w, h;
};

// The two fields differ in where they sit, how they measure and what they edit.
struct Kind {
    int fieldOffset;
    bool upperAndCut;   // the typed text upper-cased and cut to the maximum length
    bool boxed;         // measured as a text box, 50 high for the pointer
};
const Kind kInput1{40, true, false};
const Kind kInputOld{30, false, true};

Field Prepare(const Kind& kind, const Value& value, const Value& maxLength, const Value& placeholder) {
    Field f;
    f.x = global[g::g_cmn_menu_x];
    f.y = global[g::g_cmn_menu_y] + kind.fieldOffset;
    Value font = global[g::fnt][global[g::fntid]];
    if (IsActive() && EntryState() != 0) {
        f.editing = true;
        f.hovered = true;
        f.highlighted = true;
        if (!kind.boxed) b::draw_set_font(font);
        // Runs in the input and the draw pass alike, so a key sounds twice in its step.
        if (b::keyboard_check_pressed(1)) b::audio_play_sound(kKeyClick, 1, 0);
        f.keptSelected = SettleKeptText();
        if (kind.upperAndCut) {
            Value typed = b::string_upper(global[g::keyboard_string]);
            if (b::string_length(typed) < maxLength) {
                f.text = typed;
            } else {
                f.text = b::string_copy(typed, 0, maxLength);
                global[g::keyboard_string] = f.text;
                if (f.keptSelected) SetKeptText(f.text);
            }
            // A field being typed into shows its placeholder while nothing is typed; the
            // placeholder is only shown, never part of the text.
            if (IsEmptyText(f.text) && !is_undefined(placeholder)) {
                f.text = placeholder;
                f.placeholder = true;
            }
        } else {
            f.text = global[g::keyboard_string];
        }
    } else {
        if (IsEmptyText(value) && !is_undefined(placeholder)) {
            f.text = placeholder;
            f.placeholder = true;
        } else {
            f.text = value;
        }
    }
    if (kind.boxed) {
        f.w = s::string_width_boxed(f.text, 0);
        f.h = 50;
    } else {
        b::draw_set_font(font);
        f.h = b::max(b::string_height_ext(f.text, -1, 1200), b::string_height("Q"));
        f.w = b::max(b::string_width(f.text), MinimumWidth());
    }
    if (!f.editing) {
        // The older field is hit on its box; this one on the rounded field drawn 8 pixels around
        // its text, so that a click on the field as it shows opens it.
        Value m = kind.boxed ? 0 : kFieldMargin;
        f.hovered = Hovered(f.x - f.w / 2 - m, f.y - m, f.x + f.w / 2 + m, f.y + f.h + m);
        f.highlighted = f.hovered || (KeysLead() && IsActive());
    }
    return f;
}

// The caret shows for 350 ms of every 700.
bool CaretOn() { return Value(global[g::current_time]) % 700 < 350; }

void DrawField(Inst& self, const Kind& kind, const Field& f, const Value& label) {
    b::draw_set_halign(1);
    bool editing = f.editing;
    if (kind.boxed) {
        // Black on no backdrop was black on the title scene, which is black: the label is outlined
        // white there instead, which reads on a dark scene and a light one alike.
        if (static_cast<bool>(self[v::darkbackground])) {
            b::draw_set_colour(kWhite);
            b::draw_text(f.x, f.y - 38, label);
        } else {
            s::draw_text_outline_ext_a(f.x, f.y - 38, label, kLabelSize, kWhite, 1);
        }
        int textColour = f.placeholder ? kGrey : f.highlighted ? kWhite : kBlack;
        int fieldColour = f.highlighted ? (editing ? kFieldBlue : kBlack) : kWhite;
        s::draw_text_boxed(f.x, f.y, f.text, textColour, fieldColour);
        if (editing && CaretOn()) {
            Value caretX = f.x + b::string_width(b::string_upper(f.text)) / 2;
            b::draw_sprite_stretched(492, 0, caretX, f.y, 2, b::string_height("Q"));
        }
        return;
    }
    b::draw_set_colour(kWhite);
    b::draw_text(f.x, f.y - 48, label);
    int textColour = f.placeholder ? kGrey : kWhite;
    int fieldColour = f.highlighted ? (editing ? kFieldBlue : kBlack) : kFieldIdle;
    // A kept text that the next key replaces is shown selected, in the field's colours turned round.
    if (f.keptSelected) {
        textColour = kFieldBlue;
        fieldColour = kWhite;
    }
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    Value shown = b::string_upper(f.text);
    if (editing && CaretOn() && !f.keptSelected) shown = shown + "_";
    s::draw_text_in_field_center(f.x, f.y, shown, 2, -1, 1200, 0.5, textColour, fieldColour, MinimumWidth());
    // The selected field's dark fill vanishes on a dark scene, and an empty one has no text to
    // show it by: a white rim marks it, around the field as drawn.
    if (f.highlighted && !editing) {
        b::draw_set_font(global[g::fnt][global[g::fntid]]);
        Value w = b::max(b::string_width_ext(b::string_hash_to_newline(shown), -1, 1200), MinimumWidth());
        Value h = b::max(b::string_height_ext(b::string_hash_to_newline(shown), -1, 1200), b::string_height("Q"));
        b::draw_set_colour(kWhite);
        b::draw_roundrect_ext(f.x - w / 2 - kFieldMargin, f.y - kFieldMargin, f.x + w / 2 + kFieldMargin,
                              f.y + h + kFieldMargin, 5, 5, 1);
    }
}

// The input pass: accept or close an open edit, or open one. The answer, or undefined after the
// cursor's move.
Value Input(const Kind& kind, const Field& f, const Value& value, const Value& placeholder, bool selectKept) {
    bool click = static_cast<bool>(global[g::mc_mouse_pressed]);
    if (EntryState() != 0) {
        if (IsActive()) {
            // A press anywhere accepts, not only one on the field. Of the keyboard only Enter does:
            // the accept binding may be a key that types (Space, a letter), and a name typed with
            // it would end at its first blank or that letter.
            bool padAccept = static_cast<bool>(b::gamepad_button_check_pressed(global[g::masterpad], global[g::gp_key_a]));
            if (b::keyboard_check_pressed(13) || click || padAccept) {
                SetEntryState(2);
                b::audio_play_sound(kOpenClose, 1, 0);
                return s::cmn_menu_trigger(global[g::keyboard_string]);
            }
            // Escape, or the pad's back button, the pad's Escape, closes the field alone.
            if (b::keyboard_check_released(27) || b::gamepad_button_check_pressed(global[g::masterpad], global[g::gp_key_b])) {
                SetEntryState(2);
                b::audio_play_sound(kOpenClose, 1, 0);
            }
        }
    } else if (f.hovered ? (click || ConfirmPressed()) : KeyConfirm()) {
        b::audio_play_sound(kOpenClose, 1, 0);
        // A clicked field becomes the selected one; with keys it already is.
        if (f.hovered) s::cmn_menu_set_select(global[g::g_cmn_menu_current_menu], global[g::g_cmn_menu_current_index]);
        // The edit starts from the value; an empty one starts empty, whatever its placeholder.
        global[g::keyboard_string] = kind.upperAndCut ? value : b::string(value);
        SetKeptText(selectKept && is_string(value) && !IsEmptyText(value) ? Value(global[g::keyboard_string]) : Value());
        SetEntryState(1);
    }
    AdvanceY(kAdvance);
    return Value();
}

}  // namespace

// A true fifth argument opens the field with the value it holds selected: typing replaces it.
TSL_SCRIPT(mc_input1) {
    Value label = args[0];
    Value value = args[1];
    Value maxLength = args[2];
    Value placeholder = ArgOr(args, 3, Value());
    bool selectKept = static_cast<bool>(ArgOr(args, 4, 0));
    int event = CurrentEvent();
    switch (event) {
        case kRegister:
            if (selectKept) return s::cmn_menu_add(si::mc_input1, label, value, maxLength, placeholder, 1);
            return s::cmn_menu_add(si::mc_input1, label, value, maxLength, placeholder);
        case kHash: return label;
        case kHeightQuery: return kFieldHeight;
        case kDraw: {
            Field f = Prepare(kInput1, value, maxLength, placeholder);
            DrawField(self, kInput1, f, label);
            AdvanceY(kAdvance);
            return Value();
        }
        case kInput: return Input(kInput1, Prepare(kInput1, value, maxLength, placeholder), value, placeholder, selectKept);
        default: return Value();
    }
}

TSL_SCRIPT(mc_input) {
    Value label = args[0];
    Value value = args[1];
    Value placeholder = ArgOr(args, 2, Value());
    switch (CurrentEvent()) {
        case kRegister: return s::cmn_menu_add(si::mc_input, label, value, placeholder);
        case kHash: return label;
        case kHeightQuery: return kFieldHeight;
        case kDraw: {
            Field f = Prepare(kInputOld, value, Value(), placeholder);
            DrawField(self, kInputOld, f, label);
            AdvanceY(kAdvance);
            return Value();
        }
        case kInput: return Input(kInputOld, Prepare(kInputOld, value, Value(), placeholder), value, placeholder, false);
        default: return Value();
    }
}

// Moves the layout cursor for the items after it; it takes no room and is never selected.
TSL_SCRIPT(mc_reposition) {
    Value x = args.Peek(0);
    Value y = args.Peek(1);
    int event = CurrentEvent();
    if (event == kRegister) s::cmn_menu_add(si::mc_reposition, x, y);
    if (event == kRegister || event == kDraw || event == kInput) {
        global[g::g_cmn_menu_x] = x;
        global[g::g_cmn_menu_y] = y;
        return Value();
    }
    if (event == kHeightQuery || event == kSelectableQuery) return 0;
    return Value();
}
