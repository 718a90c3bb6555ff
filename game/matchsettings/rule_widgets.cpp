// The rule widgets: a numeric line (label, value, "<" and ">") and an on/off line (label and tick
// box), the parents every rule input is a child of. A widget makes its buttons a moment after it
// is made; only the server's buttons hover and click, and a click is a remote call naming the
// widget by its object number, whose body changes the value on every peer and marks the widget
// customised. The widget then marks its creator customised in every step.
#include <string>

#include "customiser_common.h"

using namespace tsl;
using namespace customisers;

namespace {

const char* const kMinusBody = "__lf_obj_min_btn_step_";
const char* const kPlusBody = "__lf_obj_plus_btn_step_";
const char* const kToggleBody = "__lf_obj_true_false_btn_step_";

constexpr int kPlusSound = 172;
constexpr int kMinusSound = 173;
constexpr int kLimitSound = 174;
constexpr int kToggleSound = 175;
constexpr int kTickOff = 438;
constexpr int kTickOn = 445;
constexpr double kBlack = 0;

// The inputs a button's call may name, by kind: a body that changed another object would set
// `count` and `custom` on it.
const int kNumericInputs[] = {139, 140, 141, 147, 148, 149, 151};
const int kOnOffInputs[] = {142, 143, 144, 145, 146, 150, 152};

template <size_t N>
bool NamesInput(const Args& args, const int (&inputs)[N], const char* body, const char* kind) {
    if (!ArgumentsGiven(args, 1, body)) return false;
    Value named = args[0];
    if (WholeIn(named, 0, 1000))
        for (int input : inputs)
            if (named == input) return true;
    Ignore(body, (std::string("naming no ") + kind + " rule input").c_str());
    return false;
}

void LabelAndHelp(Inst& self, bool numeric) {
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    b::draw_set_colour(kWhite);
    b::draw_set_halign(2);
    b::draw_text(self[v::x] - 60, self[v::y], self[v::text]);
    b::draw_set_halign(0);
    if (numeric) b::draw_text(self[v::x] + 24, self[v::y], b::string(self[v::count]));
    if (self[v::help] != "") b::draw_text(self[v::x] + 124, self[v::y], self[v::help]);
}

void WidgetDefaults(Inst& self) {
    self[v::text] = "";
    self[v::help] = "";
    self[v::creator] = -4;
    self[v::custom] = 0;
    self[v::workanyway] = 0;
    self[v::mini] = -4;
}

Value MakeButton(Inst& self, const Value& x, const Value& y, ObjectId kind) {
    Value button = b::instance_create_layer(x, y, "instances", kind);
    at(button)[v::creator] = self[v::id];
    at(button)[v::workanyway] = self[v::workanyway];
    return button;
}

void MeasureSample(Inst& self) {
    b::draw_set_font(global[g::fnt][0]);
    self[v::strw] = b::string_width(b::string(self[v::strw_ind]));
}

// While an overlay greys the screens out a button takes nothing, unless its widget works anyway.
bool GateOpen(Inst& self) {
    Value overlay = global[g::grayout];
    return overlay == -4 || (overlay && self[v::workanyway]);
}

// Hover, highlight and click of a button whose box lies strictly between the offsets.
void ButtonStep(Inst& self, double left, double right, double top, double bottom, int body) {
    if (!GateOpen(self)) return;
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    Value x = self[v::x], y = self[v::y];
    bool over = Inside(mx, my, x + left, y + top, x + right, y + bottom) && global[g::g_rpc_net_is_server];
    if (over) {
        self[v::mouse] = 1;
        self[v::col] = global[g::colour][3];
        s::mouse_over_btn();
    } else {
        self[v::mouse] = 0;
        self[v::col] = kWhite;
    }
    if (self[v::mouse] == 1 && s::scr_menu_clicked()) s::rpc_call(at(self[v::creator])[v::object_index], body);
}

void ArrowDraw(Inst& self, const char* arrow) {
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    b::draw_set_colour(self[v::col]);
    b::draw_text(self[v::x], self[v::y], arrow);
}

// A widget customised by a click tells its creator in every step; a creator not there yet (noone)
// or gone is told nothing.
void MarkCreator(Inst& self) {
    if (!Value(self[v::custom])) return;
    Value creator = self[v::creator];
    TSL_WITH(creator) { self[v::custom] = 1; }
}

void DestroyIfThere(const Value& id) {
    if (b::instance_exists(id)) b::instance_destroy(id);
}

// A plus or minus step of the named input on this peer. A peer without the input plays the
// refusal; so does an input whose value is no number (nothing to step from).
void Step(const Value& input, bool up) {
    if (!b::instance_exists(input)) {
        RestartSound(kLimitSound);
        return;
    }
    auto widget = at(input);
    widget[v::custom] = 1;
    Value count = widget[v::count];
    bool room = IsNumber(count) && (up ? count < widget[v::mx] : count > widget[v::mn]);
    if (!room) {
        RestartSound(kLimitSound);
        return;
    }
    widget[v::count] = up ? count + widget[v::fac] : count - widget[v::fac];
    RestartSound(up ? kPlusSound : kMinusSound);
}

}  // namespace

TSL_EVENT(obj_button_parent, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_plusmin_parent, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_plusmin_parent, Create, 0) {
    WidgetDefaults(self);
    self[v::count] = 0;
    self[v::mn] = 0;
    self[v::mx] = 10;
    self[v::fac] = 1;
    self[v::strw_ind] = 200;
    MeasureSample(self);
    self[v::plus] = -4;
    self[v::alarm][0] = global[g::room_speed] / 3 * 2;
}

// Measured again: the child may have set a longer sample since.
TSL_EVENT(obj_plusmin_parent, Alarm, 0) {
    MeasureSample(self);
    self[v::mini] = MakeButton(self, self[v::x], self[v::y], o::obj_min_btn);
    self[v::plus] = MakeButton(self, self[v::x] + self[v::strw] + 48, self[v::y], o::obj_plus_btn);
}

TSL_EVENT(obj_plusmin_parent, Step, 0) { MarkCreator(self); }

TSL_EVENT(obj_plusmin_parent, Draw, 64) { LabelAndHelp(self, true); }

TSL_EVENT(obj_plusmin_parent, Destroy, 0) {
    DestroyIfThere(self[v::plus]);
    DestroyIfThere(self[v::mini]);
}

TSL_EVENT(obj_true_false_parent, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_true_false_parent, Create, 0) {
    WidgetDefaults(self);
    self[v::count] = -1;
    self[v::alarm][0] = global[g::room_speed] / 6;
}

TSL_EVENT(obj_true_false_parent, Alarm, 0) {
    self[v::mini] = MakeButton(self, self[v::x] - 12, self[v::y] + 8, o::obj_true_false_btn);
}

TSL_EVENT(obj_true_false_parent, Step, 0) { MarkCreator(self); }

TSL_EVENT(obj_true_false_parent, Draw, 64) { LabelAndHelp(self, false); }

TSL_EVENT(obj_true_false_parent, Destroy, 0) { DestroyIfThere(self[v::mini]); }

TSL_EVENT(obj_plus_btn, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_plus_btn, Create, 0) {
    self[v::col] = kBlack;
    self[v::creator] = -4;
    self[v::workanyway] = 0;
}

TSL_EVENT(obj_plus_btn, Step, 0) { ButtonStep(self, -12, 32, 8, 32, si::__lf_obj_plus_btn_step_); }

TSL_EVENT(obj_plus_btn, Draw, 64) { ArrowDraw(self, ">"); }

TSL_EVENT(obj_min_btn, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_min_btn, Create, 0) {
    self[v::col] = kBlack;
    self[v::creator] = -4;
    self[v::workanyway] = 0;
}

TSL_EVENT(obj_min_btn, Step, 0) { ButtonStep(self, -12, 32, 8, 32, si::__lf_obj_min_btn_step_); }

TSL_EVENT(obj_min_btn, Draw, 64) { ArrowDraw(self, "<"); }

TSL_EVENT(obj_true_false_btn, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_true_false_btn, Create, 0) {
    self[v::col] = kWhite;
    self[v::creator] = -4;
    self[v::workanyway] = 0;
}

TSL_EVENT(obj_true_false_btn, Step, 0) { ButtonStep(self, -6, 32, 2, 22, si::__lf_obj_true_false_btn_step_); }

// The picture follows the value from the next frame on; a value neither on nor off keeps it.
TSL_EVENT(obj_true_false_btn, Draw, 64) {
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1, 0, self[v::col], 1);
    Value count = at(self[v::creator])[v::count];
    if (!IsNumber(count)) return;
    if (count == 1) self[v::sprite_index] = kTickOn;
    if (count == -1) self[v::sprite_index] = kTickOff;
}

TSL_SCRIPT(__lf_obj_min_btn_step_) {
    if (!FromServer()) return 0;
    if (!NamesInput(args, kNumericInputs, kMinusBody, "plus/minus")) return 0;
    Step(args[0], false);
    return 0;
}

TSL_SCRIPT(__lf_obj_plus_btn_step_) {
    if (!FromServer()) return 0;
    if (!NamesInput(args, kNumericInputs, kPlusBody, "plus/minus")) return 0;
    Step(args[0], true);
    return 0;
}

// A value that is no number (an absent switch of a user preset, which reads as off) turns on.
TSL_SCRIPT(__lf_obj_true_false_btn_step_) {
    if (!FromServer()) return 0;
    if (!NamesInput(args, kOnOffInputs, kToggleBody, "on/off")) return 0;
    Value input = args[0];
    if (b::instance_exists(input)) {
        at(input)[v::custom] = 1;
        Value count = at(input)[v::count];
        at(input)[v::count] = IsNumber(count) ? count * -1 : Value(1);
    }
    RestartSound(kToggleSound);
    return 0;
}
