// Spent controls (controls/spent_controls.h): the list of them, kept in the global
// `spent_controls` as one number per control, and the controller's begin step that forgets those
// let go.
#include "controls/spent_controls.h"

#include <cmath>

using namespace tsl;

namespace {

// A control as one number: a key is its code, a mouse button 300 past its number, a pad button
// 1000 past its slot's 32 numbers and its place among the pad's button and axis constants.
constexpr int kMouseBase = 300;
constexpr int kPadBase = 1000;
constexpr int kPadStride = 32;
constexpr int kFirstPadButton = 32769;
constexpr int kLastPadButton = 32788;
// Key 0 is "no key" and key 1 "any key": neither is a key of its own.
constexpr int kFirstKey = 2;
constexpr int kLastKey = 255;
constexpr int kAnyKey = 1;
constexpr int kMouseButtons = 3;

bool WholeIn(const Value& v, double low, double high) {
    if (!v.IsReal()) return false;
    double d = v.Real();
    return d >= low && d <= high && static_cast<double>(static_cast<int64_t>(d)) == d;
}

int PadCode(int device, int button) { return kPadBase + device * kPadStride + (button - kFirstPadButton); }

Value List() { return global[g::spent_controls].Peek(); }

bool Listed(int code) {
    Value list = List();
    if (!is_array(list)) return false;
    for (int32_t i = 0; i < list.Length(); ++i)
        if (list.Peek(i) == code) return true;
    return false;
}

// The state of one control in this step: down, pressed or released.
struct Reading {
    bool down = false, pressed = false, released = false;
    bool Any() const { return down || pressed || released; }
};

Reading ReadKey(int key) {
    return {static_cast<bool>(b::keyboard_check(key)), static_cast<bool>(b::keyboard_check_pressed(key)),
            static_cast<bool>(b::keyboard_check_released(key))};
}

Reading ReadMouse(int button) {
    return {static_cast<bool>(b::mouse_check_button(button)), static_cast<bool>(b::mouse_check_button_pressed(button)),
            static_cast<bool>(b::mouse_check_button_released(button))};
}

// The pad's axis constants follow its buttons: an axis is down while its stick is pushed past half
// way either side, and neither goes down nor comes up in a step of its own.
constexpr int kFirstPadAxis = 32785;

Reading ReadPad(int device, int button) {
    if (button >= kFirstPadAxis) return {std::abs(Value(b::gamepad_axis_value(device, button)).Real()) > 0.5, false, false};
    return {static_cast<bool>(b::gamepad_button_check(device, button)),
            static_cast<bool>(b::gamepad_button_check_pressed(device, button)),
            static_cast<bool>(b::gamepad_button_check_released(device, button))};
}

Reading ReadCode(int code) {
    if (code >= kPadBase) {
        int device = (code - kPadBase) / kPadStride;
        return ReadPad(device, kFirstPadButton + (code - kPadBase) % kPadStride);
    }
    if (code > kMouseBase) return ReadMouse(code - kMouseBase);
    return ReadKey(code);
}

}  // namespace

void controls::SpendHeldControls() {
    Value list = Value::Array();
    int32_t n = 0;
    auto add = [&](int code) {
        if (!Listed(code)) list[n++] = code;
    };
    // Any key at all down, pressed or released first: most steps that close a page hold none.
    if (ReadKey(kAnyKey).Any())
        for (int key = kFirstKey; key <= kLastKey; ++key)
            if (ReadKey(key).Any()) add(key);
    for (int button = 1; button <= kMouseButtons; ++button)
        if (ReadMouse(button).Any()) add(kMouseBase + button);
    int devices = Value(b::gamepad_get_device_count()).Int();
    for (int device = 0; device < devices; ++device) {
        if (!b::gamepad_is_connected(device)) continue;
        for (int button = kFirstPadButton; button <= kLastPadButton; ++button)
            if (ReadPad(device, button).Any()) add(PadCode(device, button));
    }
    if (n == 0) return;
    Value old = List();
    if (is_array(old))
        for (int32_t i = 0; i < old.Length(); ++i) list[n++] = old.Peek(i);
    global[g::spent_controls] = list;
}

void controls::SpendKey(const Value& key) {
    if (!WholeIn(key, kFirstKey, kLastKey) || Listed(key.Int())) return;
    Value list = Value::Array();
    int32_t n = 0;
    list[n++] = key.Int();
    Value old = List();
    if (is_array(old))
        for (int32_t i = 0; i < old.Length(); ++i) list[n++] = old.Peek(i);
    global[g::spent_controls] = list;
}

void controls::ForgetReleasedControls() {
    Value list = List();
    if (!is_array(list) || list.Length() == 0) return;
    Value kept = Value::Array();
    int32_t n = 0;
    for (int32_t i = 0; i < list.Length(); ++i) {
        int code = list.Peek(i).Int();
        Reading r = ReadCode(code);
        // A press in this step is a new one: the spent press came up between the steps. A control
        // that comes up in this step stays spent through it, so that its release acts on nothing.
        if (r.pressed || !(r.down || r.released)) continue;
        kept[n++] = code;
    }
    if (n != list.Length()) global[g::spent_controls] = kept;
}

bool controls::KeySpent(const Value& key) { return WholeIn(key, kFirstKey, kLastKey) && Listed(key.Int()); }

bool controls::MouseSpent(const Value& button) {
    return WholeIn(button, 1, kMouseButtons) && Listed(kMouseBase + button.Int());
}

bool controls::PadSpent(const Value& device, const Value& button) {
    return WholeIn(device, 0, 1000) && WholeIn(button, kFirstPadButton, kLastPadButton) &&
           Listed(PadCode(device.Int(), button.Int()));
}

bool controls::Key(const Value& key, int mode) {
    Value on = mode == 1    ? b::keyboard_check_pressed(key)
               : mode == -1 ? b::keyboard_check_released(key)
                            : b::keyboard_check(key);
    return static_cast<bool>(on) && !KeySpent(key);
}

bool controls::Mouse(const Value& button, int mode) {
    Value on = mode == 1    ? b::mouse_check_button_pressed(button)
               : mode == -1 ? b::mouse_check_button_released(button)
                            : b::mouse_check_button(button);
    return static_cast<bool>(on) && !MouseSpent(button);
}

bool controls::Pad(const Value& device, const Value& button, int mode) {
    Value on = mode == 1    ? b::gamepad_button_check_pressed(device, button)
               : mode == -1 ? b::gamepad_button_check_released(device, button)
                            : b::gamepad_button_check(device, button);
    return static_cast<bool>(on) && !PadSpent(device, button);
}

// The game controller's begin step comes before every step event of the frame, so the readings of
// the frame all see the list as this step leaves it.
TSL_EVENT(obj_control, Step, 1) { controls::ForgetReleasedControls(); }
