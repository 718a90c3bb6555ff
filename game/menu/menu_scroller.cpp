// The scroller: a value between a left and a right arrow with a caption above, stepped by the
// left and right input while selected or by a click on an arrow. It holds no value: it fires with
// the step (-1 or +1), and the page changes its own value in the run that follows.
#include "menu_items.h"

using namespace tsl;
using namespace menu_items;

namespace {

const int kWhite = 16777215;
const int kBlack = 0;
const int kBoxHeight = 50;
const int kArrowGap = 10;
const int kLeftClick = 172;
const int kRightClick = 173;
const int kRight = 0;
const int kLeft = 2;

// One arrow of a scroller: its glyph, the step it reports, the direction that steps it and its
// click sound.
struct Arrow {
    const char* glyph;
    int step;
    int direction;
    int sound;
};
const Arrow kArrows[2] = {{"<", -1, kLeft, kLeftClick}, {">", 1, kRight, kRightClick}};

// How far the caption stands above the scroller by the language alone.
int CaptionOffset() {
    if (global[g::lang] == "Arabic") return 30;
    return IdeographLanguage() ? 26 : 30;
}

// The font a column scroller's caption is drawn in.
Value CaptionFont() {
    return global[g::lang] == "Arabic" ? global[g::fnts][global[g::fntid]] : global[g::fnt][global[g::fntid]];
}

// Where a scroller's boxes lie around (x, y): the value box, as wide as the marker text whatever
// the value, and each arrow box beside it.
struct Geometry {
    Value x, y, valueWidth;
    Value centre[2], width[2];
};

Value ValueBoxWidth() { return s::string_width_boxed("*maximumwidthx*", 1); }

Geometry Measure(const Value& x, const Value& y, const Value& valueWidth) {
    Geometry g;
    g.x = x;
    g.y = y;
    g.valueWidth = valueWidth;
    for (int i = 0; i < 2; ++i) {
        g.width[i] = s::string_width_boxed(kArrows[i].glyph, 0);
        // Half the two widths in whole pixels, the fraction dropped.
        Value half = Value((double)((valueWidth + g.width[i]).Int64() / 2));
        g.centre[i] = kArrows[i].step < 0 ? x - half - kArrowGap : x + half + kArrowGap;
    }
    return g;
}

bool OverArrow(const Geometry& g, int i) {
    return static_cast<bool>(s::mouse_gui_in_area(g.centre[i] - g.width[i] / 2, g.y, g.width[i], kBoxHeight));
}

// The pointer on an arrow is on the scroller, as it is on the value box.
void NoteArrowHover(const Geometry& g) {
    for (int i = 0; i < 2; ++i)
        if (MouseActive() && OverArrow(g, i)) global[g::g_cmn_menu_pointer_seen] = 1;
}

// Selected: the pointer on the value box, or the core's selection while the keys lead.
bool Selected(const Value& x, const Value& y, const Value& valueWidth) {
    return SelectedLook(x - valueWidth / 2, y, x + valueWidth / 2, y + kBoxHeight);
}

void Draw(const Geometry& g, const Value& text, const Value& caption, bool free) {
    bool selected = Selected(g.x, g.y, g.valueWidth);
    NoteArrowHover(g);
    for (int i = 0; i < 2; ++i) {
        bool over = OverArrow(g, i) && MouseActive();
        bool lit;
        if (selected && static_cast<bool>(global[g::mc_dir_held][kArrows[i].direction])) {
            // A held direction shows its arrow pressed in.
            lit = false;
        } else if (over) {
            selected = true;
            lit = true;
        } else {
            lit = selected;
        }
        s::draw_text_boxed(g.centre[i], g.y, kArrows[i].glyph, lit ? kWhite : kBlack, lit ? kBlack : kWhite);
        // The value box is drawn after each arrow, so the right arrow's hover lights it too.
        s::draw_text_boxed_scroller(g.x, g.y, text, selected ? kWhite : kBlack, selected ? kBlack : kWhite);
    }
    if (free || global[g::lang] == "Arabic") b::draw_set_font(global[g::fnts][global[g::fntid]]);
    b::draw_text(g.x, g.y - CaptionRaise(caption, b::draw_get_font(), CaptionOffset()), caption);
}

// The step a pointer press (or accept while the pointer leads) on an arrow reports, with its
// click; 0 when the press is elsewhere or there is none.
int PointerStep(const Geometry& g) {
    NoteArrowHover(g);
    bool press = static_cast<bool>(global[g::mc_mouse_pressed]) || (ConfirmPressed() && MouseActive());
    if (!press) return 0;
    for (int i = 0; i < 2; ++i) {
        if (OverArrow(g, i)) {
            PlayRestarted(kArrows[i].sound);
            return kArrows[i].step;
        }
    }
    return 0;
}

bool PointerPending() { return static_cast<bool>(global[g::mc_mouse_pressed]) || ConfirmPressed(); }

Value Pressed(int direction) { return Value(global[g::mc_dir_pressed][direction]); }

}  // namespace

// A page that passes a true third argument takes a confirm on the scroller too: it then fires
// with the step 0. A fourth argument is room left above the scroller for its caption, so that
// scrollers one under another keep each caption clear of the box above it; a caption taller than
// the rows allow takes the room it needs whatever the page gives. A fifth names the scroller for
// the selection to follow, as a button's fourth does (a button that opens into the scroller).
TSL_SCRIPT(mc_scroller) {
    Value text = args[0];
    Value caption = args[1];
    const int kItemHeight = 80;
    Value room = args.Count() > 3 ? Value(args[3]) : Value(0);
    if (CurrentEvent() == kHeightQuery || CurrentEvent() == kDraw || CurrentEvent() == kInput)
        room = b::max(room, CaptionRoom(caption, CaptionFont(), CaptionOffset()));
    switch (CurrentEvent()) {
        case kRegister:
            if (args.Count() > 4) return s::cmn_menu_add(si::mc_scroller, text, caption, args[2], args[3], args[4]);
            if (args.Count() > 3) return s::cmn_menu_add(si::mc_scroller, text, caption, args[2], args[3]);
            if (args.Count() > 2) return s::cmn_menu_add(si::mc_scroller, text, caption, args[2]);
            return s::cmn_menu_add(si::mc_scroller, text, caption);
        case kHash: return args.Count() > 4 ? Value(args[4]) : Value();
        case kHeightQuery: return room + kItemHeight;
        case kDraw: {
            AdvanceY(room);
            Value x = global[g::g_cmn_menu_x], y = global[g::g_cmn_menu_y];
            Draw(Measure(x, y, ValueBoxWidth()), text, caption, false);
            AdvanceY(kItemHeight);
            return Value();
        }
        case kInput: {
            AdvanceY(room);
            Value x = global[g::g_cmn_menu_x], y = global[g::g_cmn_menu_y];
            Geometry g = Measure(x, y, ValueBoxWidth());
            if (Selected(x, y, g.valueWidth)) {
                // Both directions at once play both clicks and step nowhere.
                if (Pressed(kLeft)) PlayRestarted(kLeftClick);
                if (Pressed(kRight)) PlayRestarted(kRightClick);
                Value step = Pressed(kRight) - Pressed(kLeft);
                if (step != 0) return s::cmn_menu_trigger(step);
                // Confirmed while selected: by the keys while they lead, or with the pointer on its value.
                bool confirmable = args.Count() > 2 && static_cast<bool>(args[2]);
                if (confirmable && ConfirmPressed()) return s::cmn_menu_trigger(0);
            }
            int step = PointerStep(g);
            if (step != 0) return s::cmn_menu_trigger(step);
            AdvanceY(kItemHeight);
            return Value();
        }
        default: return Value();
    }
}

TSL_SCRIPT(mc_scroller_flex_pos) {
    Value x = args[0];
    Value y = args[1];
    Value text = args[2];
    Value caption = args[3];
    switch (CurrentEvent()) {
        case kRegister: return s::cmn_menu_add(si::mc_scroller_flex_pos, x, y, text, caption);
        case kHeightQuery: return 0;
        case kDraw: Draw(Measure(x, y, ValueBoxWidth()), text, caption, true); return Value();
        case kInput: {
            Value valueWidth = ValueBoxWidth();
            if (Selected(x, y, valueWidth)) {
                Value step = Pressed(kRight) - Pressed(kLeft);
                if (step != 0) {
                    if (Pressed(kLeft)) PlayRestarted(kLeftClick);
                    if (Pressed(kRight)) PlayRestarted(kRightClick);
                    return s::cmn_menu_trigger(step);
                }
            }
            // The arrows are measured only when a press may land on one or the pointer on them counts.
            if (!PointerPending()) {
                if (MouseActive()) NoteArrowHover(Measure(x, y, valueWidth));
                return Value();
            }
            int step = PointerStep(Measure(x, y, valueWidth));
            if (step != 0) return s::cmn_menu_trigger(step);
            return Value();
        }
        default: return Value();
    }
}

// The index a scroller's step leads to over an array, wrapping at both ends; read in the run
// after the scroller fired, unchanged at any other time.
TSL_SCRIPT(mc_scroller_loop_array) {
    Value n = b::array_length_1d(args[0]);
    Value index = args[1];
    Value step = global[g::g_cmn_menu_result];
    if (NumberIs(step, 1)) index = index < n - 1 ? index + 1 : Value(0);
    if (NumberIs(step, -1)) index = index <= 0 ? n - 1 : index - 1;
    return index;
}
