// The tutorial sequences of the build round: the build tutorial (choose a part, place it, finish),
// the shop tutorial (browse, buy, sell, leave), and those of the wrecking ball and the saw. Each
// shows one step at a time on the GUI layer for player 0 and moves on when the player does what
// the step asks or a timer runs out; the last step ends it for good. Their Draw GUI events draw,
// take the advances and arm the timers; their Step events decide whether they show.
#include <algorithm>

#include "controls/prompts.h"
#include "tutorials/help.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kPlaceAction = 7;
constexpr double kConsole = 21;

struct Line {
    const char* key = nullptr;   // none: no line
    const char* text = "";
    int size = 3;
};

Value Partslist() { return global[g::partslist][0]; }

bool Building() { return o::obj_control[v::build] == 1 && o::obj_control[v::quiting] == 0; }

// Shown during the build round once player 0's inventory holds a part (an inventory emptied later
// keeps it shown), until finished; the pause menu hides it with its step kept, the end of the
// round starts it again from step 0. The inventory is asked only during the build round.
void Activation(bool inventoryHoldsAPart) {
    if (Building()) {
        if (inventoryHoldsAPart && self[v::tutdone] == 0) self[v::active] = 1;
        return;
    }
    self[v::active] = 0;
    if (o::obj_control[v::build] == 0) self[v::next] = 0;
}

void Initial() {
    self[v::active] = 0;
    self[v::next] = 0;
    self[v::tutdone] = 0;
    self[v::cannext] = 1;
    self[v::snd] = 0;
}

// The lines' x: a third of the GUI's width, half of it on the console.
Value Across() { return b::display_get_gui_width() / (global[g::os_type] == kConsole ? 2 : 3); }
Value Middle() { return b::display_get_gui_height() / 2; }

constexpr double kEdge = 24;   // GUI pixels a line keeps from the window's sides

// The middle of a line `width` wide as near `x` as keeps it inside the window: a long line at a
// third of the width ran off the window's left edge.
Value Inside(const Value& x, const Value& width) {
    const double w = Value(b::display_get_gui_width()).Real(), half = width.Real() / 2;
    return std::clamp(x.Real(), std::min(half + kEdge, w / 2), std::max(w - half - kEdge, w / 2));
}

// A text's width at a size code, in the font that size draws with.
Value WidthAt(const Value& text, int size) {
    s::draw_set_fnt_size(size, global[g::fntid]);
    return b::string_width(text);
}

void Draw(const Value& x, const Value& y, const Line& line) {
    if (!line.key) return;
    Value text = s::loc("billboards", line.key, line.text);
    s::draw_text_outline_ext_a(Inside(x, WidthAt(text, line.size)), y, text, line.size, global[g::shopcol], 1);
}

// A line that ends in the player's own control for it, the two centred together about `x`.
void DrawWithControl(const Value& x, const Value& y, const Line& line, const Value& pad, const Value& key) {
    Value text = s::loc("billboards", line.key, line.text);
    Value tw = WidthAt(text, line.size), kw = s::key_width(pad, key, 0, 2);
    Value left = Inside(x, tw + 12 + kw) - (tw + 12 + kw) / 2;
    s::draw_text_outline_ext_a(left + tw / 2, y, text, line.size, global[g::shopcol], 1);
    prompts::DrawFrom(left + tw + 12, y + 26, pad, key, 0, 2);
}

void Lines(const Value& x, const Value& y1, const Value& y2, const Line& first, const Line& second) {
    Draw(x, y1, first);
    Draw(x, y2, second);
}

// The opening sound, once per instance however often the sequence starts over.
void Opening() {
    if (self[v::snd] != 0) return;
    tutorials::Chime();
    self[v::snd] = 1;
}

bool Pressed() { return s::player_pressed(0, kPlaceAction) > 0.5 && self[v::cannext]; }

void Advance() {
    self[v::next] += 1;
    self[v::cannext] = 0;
    tutorials::Chime();
}

void Arm(int alarm, double seconds) {
    if (self[v::alarm][alarm] == -1) self[v::alarm][alarm] = global[g::room_speed] * seconds;
}

// After an advance presses are ignored for half a second, so one press never skips two steps.
void AdvanceLock() {
    if (self[v::cannext] == 0 && self[v::alarm][1] == -1) self[v::alarm][1] = global[g::room_speed] / 2;
}

void Finish() {
    self[v::active] = 0;
    self[v::tutdone] = 1;
}

bool At(int step) { return self[v::active] && self[v::next] == step; }

}  // namespace

namespace tutorials {

void Chime() { b::audio_play_sound(kHelpChime, 1, false); }

bool SequenceShowing() {
    for (ObjectId sequence : {o::obj_build_help, o::obj_shop_help, o::obj_wrecking_help, o::obj_saw_help}) {
        if (!b::instance_exists(sequence)) continue;
        bool showing = false;
        TSL_WITH(sequence) { showing = showing || self[v::active] == 1; }
        if (showing) return true;
    }
    return false;
}

bool BuildOpeningShowing() {
    if (!b::instance_exists(o::obj_control) || global[g::gamemode] != "sp_campaign") return false;
    return o::obj_control[v::buildstart] == 1 && o::obj_control[v::race] == 0;
}

bool ResultPageUp() { return static_cast<bool>(b::instance_exists(o::obj_game_summary_sp)); }

void HoldPrompt(const Value& x, const Value& y, const Value& pad, const Value& key, const char* textKey,
                const char* text) {
    Value kw = s::key_width(pad, key, 0, 3);
    Value px = x - (kw + 12) / 2;
    Value tw = s::draw_text_outline_ext_a(px, y, s::loc("billboards", textKey, text), 3, global[g::shopcol], 1);
    // The glyph stands from 12 pixels past the text, a pad's as well as a key cap.
    prompts::DrawFrom(px + tw / 2 + 12, y + 34, pad, key, 0, 2);
}

}  // namespace tutorials

// ---- The build tutorial ----

TSL_EVENT(obj_build_help, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_build_help, Create, 0) { Initial(); }
TSL_EVENT(obj_build_help, Step, 0) { Activation(Building() && !s::qs_list_empty(Partslist())); }
TSL_EVENT(obj_build_help, Alarm, 0) { Finish(); }
TSL_EVENT(obj_build_help, Alarm, 1) { self[v::cannext] = 1; }
TSL_EVENT(obj_build_help, Draw, 0) {}
// Each step's block is its own test, so the step an advance leads to draws in the same frame.
TSL_EVENT(obj_build_help, Draw, 64) {
    Value x = Across(), y1 = Middle() - 260, y2 = Middle() - 200;
    if (At(0)) {
        Opening();
        Lines(x, y1, y2, {"buildhelp0", "Great! look at your inventory.", 3}, {"buildhelp1", "And CHOOSE a nice ramp.", 3});
        if (Pressed()) Advance();
    }
    if (At(1)) {
        Lines(x, y1, y2, {"buildhelp2", "Perfect!", 3}, {"buildhelp3", "Now PLACE it in a smart position.", 6});
        if (Pressed()) Advance();
    }
    if (At(2)) {
        Lines(x, y1, y2, {"buildhelp4", "Allright.", 3}, {"buildhelp5", "When you are done", 3});
        tutorials::HoldPrompt(x, y2 + 60, global[g::gp_key_cardone], global[g::kb_key_cardone], "startbuildhint2",
                              "Hold ");
        Arm(0, 3);
    }
    AdvanceLock();
}

// ---- The shop tutorial ----

// Shown only while player 0 is inside the shop: leaving hides it with its step and its timers
// going on.
TSL_EVENT(obj_shop_help, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_shop_help, Create, 0) { Initial(); }
TSL_EVENT(obj_shop_help, Step, 0) {
    Value p0 = global[g::player][0];
    if (Building() && b::instance_exists(p0)) {
        self[v::active] = at(p0)[v::shop] == 1 && self[v::tutdone] == 0 ? 1 : 0;
        return;
    }
    self[v::active] = 0;
    if (o::obj_control[v::build] == 0) self[v::next] = 0;
}
TSL_EVENT(obj_shop_help, Alarm, 0) { Finish(); }
TSL_EVENT(obj_shop_help, Alarm, 1) { self[v::cannext] = 1; }
TSL_EVENT(obj_shop_help, Alarm, 2) { self[v::next] += 1; }
TSL_EVENT(obj_shop_help, Draw, 0) {}
TSL_EVENT(obj_shop_help, Draw, 64) {
    Value x = Across(), y1 = Middle() + 20, y2 = Middle() + 80;
    if (At(0)) {
        Opening();
        // The shelves are scrolled with the down control, the key or the pad's d-pad.
        Draw(x, y1, {"shophelp0", "Nice! You've found the shop.", 6});
        DrawWithControl(x, y2, {"shophelp1", "Explore the shop: scroll down twice with", 6}, global[g::gp_key_down],
                        global[g::kb_key_uidown]);
        Value hud = global[g::gui][0];
        if (b::instance_exists(hud) && at(hud)[v::shelf] == 1 && self[v::cannext]) Advance();
    }
    if (At(1)) {
        Draw(x, y1, {"shophelp2", "Ok. Now you know what's for sale.", 6});
        // The points named are the player's own, as the shop's counter shows them: a campaign
        // carries its points from level to level, so the text's 200 is seldom what the player has.
        Value points = b::string(b::floor(global[g::points][0]));
        Value have = b::string_replace_all(s::loc("billboards", "shophelp3", "You have 200 points. Spend them wise."), "200", points);
        s::draw_text_outline_ext_a(Inside(x, WidthAt(have, 6)), y2, have, 6, global[g::shopcol], 1);
        if (s::qs_list_size(Partslist()) > 0 && self[v::cannext]) Advance();
    }
    if (At(2)) {
        Lines(x, y1, y2, {"shophelp4", "You can SELL stuff too.", 6}, {"shophelp5", "Just switch back up to your inventory.", 6});
        Arm(2, 8);
    }
    if (At(3)) {
        Lines(x, y1, y2, {"shophelp6", "When you have the parts you need...", 6},
              {"shophelp7", "Go fix the track. Goodluck.", 6});
        Arm(0, 8);
    }
    AdvanceLock();
}

// ---- The wrecking ball tutorial ----

namespace {

constexpr int kKeyboardPad = 69;

// The ball swings after its helicopter, so the keys that swing it are the helicopter's: the four
// movement keys on the keyboard, the left stick on a pad.
Value SwingKeys() {
    if (global[g::playerpad][0] != kKeyboardPad)
        return s::loc("billboards", "wreckhelp5", "Fly with the left stick: the ball swings after the helicopter.");
    Value keys = s::draw_chr(global[g::kb_key_up]) + " " + s::draw_chr(global[g::kb_key_left]) + " " +
                 s::draw_chr(global[g::kb_key_down]) + " " + s::draw_chr(global[g::kb_key_right]);
    return s::loc("billboards", "wreckhelp4", "Fly with") + " " + keys + s::loc("billboards", "wreckhelp6", ": the ball swings after the helicopter.");
}

}  // namespace

TSL_EVENT(obj_wrecking_help, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_wrecking_help, Create, 0) { Initial(); }
TSL_EVENT(obj_wrecking_help, Step, 0) { Activation(Building() && s::qs_list_size(Partslist()) > 0); }
TSL_EVENT(obj_wrecking_help, Alarm, 0) { Finish(); }
TSL_EVENT(obj_wrecking_help, Alarm, 1) { self[v::cannext] = 1; }
TSL_EVENT(obj_wrecking_help, Draw, 0) {}
TSL_EVENT(obj_wrecking_help, Draw, 64) {
    Value x = Across(), y1 = Middle() - 200, y2 = Middle() - 120;
    if (At(0)) {
        Opening();
        Lines(x, y1, y2, {"buildhelp0", "Great! look at your inventory.", 3}, {"wreckhelp0", "And CHOOSE a wrecking ball.", 3});
        if (Pressed()) Advance();
    }
    if (At(1)) {
        Lines(x, y1, y2, {"wreckhelp1", "Ok. Now DEPLOY it in an open spot", 6}, {});
        // A press where the placer cannot put the ball down leaves it in the inventory: the step
        // asks for the ball out, not for the key.
        if (b::instance_exists(o::obj_sloopkogel) && self[v::cannext]) Advance();
    }
    if (At(2)) {
        Lines(x, y1, y2, {"wreckhelp2", "Carefull now.", 3},
              {"wreckhelp3", "Swing the ball against the object you wish to demolish.", 2});
        s::draw_text_outline_ext_a(x, y2 + 50, SwingKeys(), 2, global[g::shopcol], 1);
        Arm(0, 3);
    }
    AdvanceLock();
}

// ---- The saw tutorial ----

TSL_EVENT(obj_saw_help, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_saw_help, Create, 0) { Initial(); }
TSL_EVENT(obj_saw_help, Step, 0) { Activation(Building() && !s::qs_list_empty(Partslist())); }
TSL_EVENT(obj_saw_help, Alarm, 1) { self[v::cannext] = 1; }
TSL_EVENT(obj_saw_help, Draw, 0) {}
// The place press that the last step's prompt shows ends it, silently and at once.
TSL_EVENT(obj_saw_help, Draw, 64) {
    Value x = b::display_get_gui_width() / 2, y1 = Middle() - 260, y2 = Middle() - 200;
    if (At(0)) {
        Opening();
        Lines(x, y1, y2, {"buildhelp0", "Great! look at your inventory.", 6}, {"sawhelp0", "And CHOOSE a saw.", 6});
        if (Pressed()) Advance();
    }
    if (At(1)) {
        Lines(x, y1, y2, {"sawhelp1", "Use it to cut through the banana.", 6}, {"sawhelp2", "You can use it a few seconds.", 6});
        tutorials::HoldPrompt(x, y2 + 60, global[g::gp_key_place], global[g::kb_key_place], "sawhelp3", "Hold ");
        if (Pressed()) Finish();
    }
    AdvanceLock();
}
