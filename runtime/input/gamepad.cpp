// The pad record, the slot table and the connection events.
#include "input/gamepad.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/async.h"
#include "core/console.h"
#include "data/data.h"

namespace {
// Holds plain pointers, null for an empty slot. The table functions here never delete a pad, so
// whoever created it must take it out before destroying it.
std::vector<GamepadDevice*> g_slots;

// At least one element is allocated, so a count of 0 still asks for a real block.
float* NewFloats(int n) { return (float*)calloc((size_t)(n > 0 ? n : 1), sizeof(float)); }
int32_t* NewInts(int n) { return (int32_t*)calloc((size_t)(n > 0 ? n : 1), sizeof(int32_t)); }

// Keeps the values that still fit, zeroes the new entries.
template <typename T>
T* Regrow(T* old, int oldCount, int newCount) {
    T* fresh = (T*)calloc((size_t)(newCount > 0 ? newCount : 1), sizeof(T));
    // Copies the smaller of both counts: from 4 to 6 entries keeps 4 and leaves two zeros, from 6
    // to 4 drops the last two.
    if (old) memcpy(fresh, old, sizeof(T) * (size_t)(oldCount < newCount ? oldCount : newCount));
    free(old);
    return fresh;
}

// Each of the two entries is a key, a number and a text: event_type carries its text beside 0.0,
// pad_index its number beside a null text.
void PostConnection(int slot, bool connected) {
    int map = DsMap_CreateFromArgs(2, "event_type", 0.0, connected ? "gamepad discovered" : "gamepad lost",
                                   "pad_index", (double)slot, (const char*)nullptr);
    Async_PostEvent(map, ASYNC_SYSTEM);
}
}  // namespace

GamepadDevice::GamepadDevice(int buttonCount, int axisCount) : buttonCount_(buttonCount), axisCount_(axisCount) {
    previousButtons_ = NewFloats(buttonCount);
    buttons_ = NewFloats(buttonCount);
    axes_ = NewFloats(axisCount);
    previousAxes_ = NewFloats(axisCount);
    hats_ = NewInts(0);
    previousHats_ = NewInts(0);
    Reset();
}

GamepadDevice::~GamepadDevice() {
    free(previousButtons_);
    free(buttons_);
    free(axes_);
    free(previousAxes_);
    free(hats_);
    free(previousHats_);
    free(guid_);
    for (int i = 0; i < optionCount_; ++i) {
        free(options_[i].name);
        RValue_Free(&options_[i].value);
    }
    free(options_);
    // A mapping from the database is shared and stays; one parsed from a string belongs to this
    // pad.
    if (mapping_ && !mapping_->inDatabase) delete mapping_;
}

// Clears current and previous readings together, so the next Edge compares against zeros. The
// options keep their names but lose their values and their changed marks.
void GamepadDevice::Reset() {
    memset(previousButtons_, 0, sizeof(float) * (size_t)buttonCount_);
    memset(buttons_, 0, sizeof(float) * (size_t)buttonCount_);
    memset(axes_, 0, sizeof(float) * (size_t)axisCount_);
    memset(previousAxes_, 0, sizeof(float) * (size_t)axisCount_);
    memset(hats_, 0, sizeof(int32_t) * (size_t)hatCount_);
    memset(previousHats_, 0, sizeof(int32_t) * (size_t)hatCount_);
    for (int i = 0; i < optionCount_; ++i) {
        RValue_Free(&options_[i].value);
        options_[i].value = RValue_Undefined();
        options_[i].changed = false;
    }
}

void GamepadDevice::SetConnected(bool connected) {
    bool old = connected_;
    connected_ = connected;
    // The event is posted only when the state really changes. The pad should be in its slot by
    // then, as Gamepad_SlotOf gives -1 for one that is not in the table.
    if (old != connected) PostConnection(Gamepad_SlotOf(this), connected);
    // A pad that goes away leaves nothing held behind: no release edge follows.
    if (!connected) Reset();
}

void GamepadDevice::SetDescription(const char* text) {
    if (!text || !strcmp(text, description_)) return;
    // A text longer than the field is cut to fit, terminator included.
    snprintf(description_, sizeof description_, "%s", text);
}

void GamepadDevice::SetGuid(const uint8_t* bytes) {
    // Must run while mapping_ still points at the old mapping, so that one owned by the pad is
    // freed before the lookup replaces the pointer.
    RemoveMapping();
    free(guid_);
    // 16 bytes at two hexadecimal digits each, plus the terminator. Each snprintf writes two
    // digits and a zero that the next one overwrites.
    guid_ = (char*)malloc(33);
    for (int i = 0; i < 16; ++i) snprintf(guid_ + 2 * i, 3, "%02x", bytes[i]);
    // The const is cast away only to fit the field, which also holds parsed mappings. A database
    // entry must not be changed or deleted through it; inDatabase guards the delete.
    mapping_ = const_cast<GamepadMapping*>(GamepadMapping_Find(bytes));
}

void GamepadDevice::SetMappingFromString(const char* text) {
    RemoveMapping();
    mapping_ = GamepadMapping_Parse(text);
}

// Safe to call with no mapping set, and always leaves the pointer null.
void GamepadDevice::RemoveMapping() {
    if (mapping_ && !mapping_->inDatabase) delete mapping_;
    mapping_ = nullptr;
}

char* GamepadDevice::GetMappingString() const { return mapping_ ? GamepadMapping_ToString(mapping_) : nullptr; }

float GamepadDevice::HalfAxisValue(int code, const float* axes) const {
    // Strips the flag bits to leave the bare axis index.
    int axis = code & ~(GAMEPAD_AXIS_AS_BUTTON | GAMEPAD_NEGATIVE_HALF | 0x4000);
    if (axis < 0 || axis >= axisCount_) return 0;
    float v = axes[axis], d = axisDeadZone;
    if (code & GAMEPAD_NEGATIVE_HALF) return v < -d ? std::fabs(v) : 0.0f;
    return v > d ? v : 0.0f;
}

// The analogue value. ButtonDown compares the same value with the threshold.
float GamepadDevice::ButtonValue(int code) const {
    if (code < 0) return 0;
    if (code & GAMEPAD_AXIS_AS_BUTTON) return HalfAxisValue(code, axes_);
    return code < buttonCount_ ? buttons_[code] : 0.0f;
}

bool GamepadDevice::ButtonDown(int code) const {
    if (code < 0) return false;
    if (code & GAMEPAD_AXIS_AS_BUTTON) return HalfAxisValue(code, axes_) >= buttonThreshold;
    return code < buttonCount_ && buttons_[code] >= buttonThreshold;
}

// Finds a change between the last two readings. With a threshold of 0.5, going from 0.3 to 0.6 is
// a press and from 0.6 to 0.3 a release; staying at 0.6 is neither.
bool GamepadDevice::Edge(int code, bool pressed) const {
    if (code < 0) return false;
    float now, before;
    if (code & GAMEPAD_AXIS_AS_BUTTON) {
        now = HalfAxisValue(code, axes_);
        before = HalfAxisValue(code, previousAxes_);
    } else {
        if (code >= buttonCount_) return false;
        now = buttons_[code];
        before = previousButtons_[code];
    }
    float t = buttonThreshold;
    return pressed ? now >= t && before < t : now < t && before >= t;
}

bool GamepadDevice::ButtonPressed(int code) const { return Edge(code, true); }
bool GamepadDevice::ButtonReleased(int code) const { return Edge(code, false); }

float GamepadDevice::AxisValue(int code) const {
    if (code < 0) return 0;
    // The mirror case of a half axis: a button read as an axis, with its value passed on without a
    // dead zone.
    if (code & GAMEPAD_AXIS_AS_BUTTON) {
        int button = code & ~GAMEPAD_AXIS_AS_BUTTON;
        return button < buttonCount_ ? buttons_[button] : 0.0f;
    }
    float sign = 1;
    int axis = code;
    if (code & GAMEPAD_NEGATED_AXIS) {
        sign = -1;
        axis = code & ~GAMEPAD_NEGATED_AXIS;
    }
    if (axis >= axisCount_) return 0;
    float v = axes_[axis], d = axisDeadZone, r;
    // Values inside the dead zone become 0 and the rest is stretched to the full range, so there
    // is no jump at its edge. With a zone of 0.2, 0.6 becomes 0.5, -0.6 becomes -0.5 and 1 stays
    // 1. A zone of 1 or more is handled apart, as it would divide by zero or less.
    if (d > 0) {
        float s = v >= 0 ? 1.0f : -1.0f;
        if (std::fabs(v) < d) r = 0;
        else if (d >= 1) r = s;
        else r = s * (std::fabs(v) - d) / (1 - d);
    } else {
        r = v;
    }
    return r * sign;
}

int GamepadDevice::HatValue(int hat) const { return hat >= 0 && hat < hatCount_ ? hats_[hat] : 0; }

void GamepadDevice::SetVibration(float left, float right) {
    auto clamp = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
    vibrationLeft = clamp(left);
    vibrationRight = clamp(right);
}

void GamepadDevice::SetState(const float* buttons, const float* axes) {
    // The current values become the previous ones before new ones arrive. Each call is therefore
    // one reading: a second call with the same values ends a press edge.
    memcpy(previousButtons_, buttons_, sizeof(float) * (size_t)buttonCount_);
    memcpy(previousAxes_, axes_, sizeof(float) * (size_t)axisCount_);
    // The arrays must hold at least as many values as the pad has, so Resize comes first when the
    // counts change. With a null array the old values stay, and no edge shows for them.
    if (buttons) memcpy(buttons_, buttons, sizeof(float) * (size_t)buttonCount_);
    if (axes) memcpy(axes_, axes, sizeof(float) * (size_t)axisCount_);
}

void GamepadDevice::SetStateWithHats(const float* buttons, const float* axes, const int32_t* hats) {
    SetState(buttons, axes);
    memcpy(previousHats_, hats_, sizeof(int32_t) * (size_t)hatCount_);
    if (hats) memcpy(hats_, hats, sizeof(int32_t) * (size_t)hatCount_);
}

// Both the current and the previous array are resized, as SetState and Edge use one count for the
// two. Surviving values are kept, so a held button does not read as pressed again.
void GamepadDevice::Resize(int buttonCount, int axisCount) {
    if (buttonCount < 0) buttonCount = 0;
    if (axisCount < 0) axisCount = 0;
    if (buttonCount != buttonCount_) {
        buttons_ = Regrow(buttons_, buttonCount_, buttonCount);
        previousButtons_ = Regrow(previousButtons_, buttonCount_, buttonCount);
        buttonCount_ = buttonCount;
    }
    if (axisCount != axisCount_) {
        axes_ = Regrow(axes_, axisCount_, axisCount);
        previousAxes_ = Regrow(previousAxes_, axisCount_, axisCount);
        axisCount_ = axisCount;
    }
}

void GamepadDevice::ResizeWithHats(int buttonCount, int axisCount, int hatCount) {
    Resize(buttonCount, axisCount);
    if (hatCount < 0) hatCount = 0;
    if (hatCount != hatCount_) {
        hats_ = Regrow(hats_, hatCount_, hatCount);
        previousHats_ = Regrow(previousHats_, hatCount_, hatCount);
        hatCount_ = hatCount;
    }
}

// Names match without regard to case; the first match wins.
GamepadOption* GamepadDevice::FindOption(const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < optionCount_; ++i)
        if (!strcasecmp(options_[i].name, name)) return &options_[i];
    return nullptr;
}

bool GamepadDevice::SetOption(const char* name, const RValue* value) {
    GamepadOption* o = FindOption(name);
    if (!o) return false;
    RValue_Free(&o->value);
    // The freed value is made undefined before the copy, so nothing stale remains. A null value
    // leaves the option undefined, yet still marked as changed.
    o->value = RValue_Undefined();
    if (value) RValue_Copy(&o->value, value);
    o->changed = true;
    // Options are not created here: an unknown name returns false and changes nothing.
    return true;
}

// ---- The slot table ----

int Gamepad_Count() { return (int)g_slots.size(); }

GamepadDevice* Gamepad_Get(int slot) { return slot >= 0 && slot < (int)g_slots.size() ? g_slots[(size_t)slot] : nullptr; }

void Gamepad_SetCount(int count) {
    Console_Debug("Attempting to set gamepadcount to %d\n", count);
    if (count < 0) count = 0;
    // New slots start empty. When the table shrinks, the pads beyond the end are dropped from it
    // but not destroyed.
    if (count != (int)g_slots.size()) g_slots.resize((size_t)count, nullptr);
}

void Gamepad_SetSlot(int slot, GamepadDevice* pad) {
    if (slot >= 0 && slot < (int)g_slots.size()) g_slots[(size_t)slot] = pad;
}

int Gamepad_SlotOf(const GamepadDevice* pad) {
    for (size_t i = 0; i < g_slots.size(); ++i)
        if (g_slots[i] == pad) return (int)i;
    return -1;
}

// Posts a discovered event for each pad already connected, without a change of state as
// SetConnected needs.
void Gamepad_PostDiscovered() {
    for (size_t i = 0; i < g_slots.size(); ++i)
        if (g_slots[i] && g_slots[i]->Connected()) PostConnection((int)i, true);
}

// ---- Translation ----

int Gamepad_TranslateButtonCode(int slot, int code) {
    // Codes below 0x8000 are already plain indices and pass unchanged.
    if (code < 0x8000) return code;
    static const int xinput[16] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
    // 0x8001 gives n 0, which is button 12 on a controller slot and button 0 on the others.
    // Outside the sixteen known codes a controller slot gives 0, and any other slot gets the code
    // back as it came.
    int n = code - 0x8001;
    if (slot < GAMEPAD_CONTROLLER_SLOTS) return n >= 0 && n < 16 ? xinput[n] : 0;
    return n >= 0 && n < 16 ? n : code;
}

int Gamepad_TranslateAxisCode(int slot, int code) {
    if (code < 0x8000) return code;
    int n = code - 0x8011;
    if (slot < GAMEPAD_CONTROLLER_SLOTS) {
        // The controllers' vertical axes count up as positive: they are read negated, so a stick
        // pushed down reads positive as on the other pads.
        static const int xinput[4] = {0, GAMEPAD_NEGATED_AXIS | 1, 2, GAMEPAD_NEGATED_AXIS | 3};
        return n >= 0 && n < 4 ? xinput[n] : 0;
    }
    return n >= 0 && n < 4 ? n : code;
}

// ---- A joystick through its mapping ----

namespace {
struct RawReading {
    const float* buttons;
    int buttonCount;
    const float* axes;
    int axisCount;
    const int32_t* hats;
    int hatCount;
    // Written while the entries are read, although the reading is passed as const: the pointers
    // are fixed, not the bytes behind them. They mark the raw inputs a mapping has taken.
    uint8_t* buttonUsed;
    uint8_t* axisUsed;
};

bool HatPressed(const RawReading& raw, const GamepadMappingEntry& e) {
    // A hat is a set of direction bits, so one that points diagonally can press two mapped buttons
    // at once.
    return e.index >= 0 && e.index < raw.hatCount && (raw.hats[e.index] & e.hatMask) != 0;
}

float EntryAsButton(const RawReading& raw, const GamepadMappingEntry& e) {
    switch (e.kind) {
        case MAPPING_AXIS:
            // Moves the axis range from -1..1 to 0..1: -1 gives 0, a centred axis 0.5 and 1 gives
            // 1. The axis is not marked as used, so it also stays available among the extra axes.
            return e.index >= 0 && e.index < raw.axisCount ? (raw.axes[e.index] + 1.0f) * 0.5f : 0.0f;
        case MAPPING_BUTTON:
            if (e.index < 0 || e.index >= raw.buttonCount) return 0;
            raw.buttonUsed[e.index] = 1;
            return raw.buttons[e.index];
        case MAPPING_HAT: return HatPressed(raw, e) ? 1.0f : 0.0f;
        default: return 0;
    }
}

// Only a raw axis is marked as used here; a button that drives an axis remains among the extra
// buttons as well.
float EntryAsAxis(const RawReading& raw, const GamepadMappingEntry& e) {
    switch (e.kind) {
        case MAPPING_AXIS:
            if (e.index < 0 || e.index >= raw.axisCount) return 0;
            raw.axisUsed[e.index] = 1;
            return raw.axes[e.index];
        case MAPPING_BUTTON: return e.index >= 0 && e.index < raw.buttonCount ? raw.buttons[e.index] : 0.0f;
        case MAPPING_HAT: return HatPressed(raw, e) ? 1.0f : 0.0f;
        default: return 0;
    }
}
}  // namespace

void Gamepad_ApplyMapping(GamepadDevice* pad, const float* rawButtons, int rawButtonCount, const float* rawAxes,
                          int rawAxisCount, const int32_t* rawHats, int rawHatCount) {
    const GamepadMapping* m = pad ? pad->Mapping() : nullptr;
    if (!m) return;
    // Sized for the case in which no raw input is taken: 17 mapped buttons and 4 mapped axes,
    // followed by every raw one.
    std::vector<float> buttons((size_t)(17 + rawButtonCount), 0.0f), axes((size_t)(4 + rawAxisCount), 0.0f);
    std::vector<uint8_t> buttonUsed((size_t)rawButtonCount + 1, 0), axisUsed((size_t)rawAxisCount + 1, 0);
    RawReading raw{rawButtons, rawButtonCount, rawAxes, rawAxisCount, rawHats, rawHatCount,
                   buttonUsed.data(), axisUsed.data()};
    // Entries 0 to 15 are buttons, 16 to 19 the four axes, and entry 20 is one more button, stored
    // at index 16. All of them must be read before the loops below, which rely on the finished
    // marks.
    for (int i = 0; i < 16; ++i) buttons[(size_t)i] = EntryAsButton(raw, m->entries[i]);
    buttons[16] = EntryAsButton(raw, m->entries[20]);
    for (int i = 0; i < 4; ++i) axes[(size_t)i] = EntryAsAxis(raw, m->entries[16 + i]);
    int nb = 17, na = 4;
    // Raw buttons the mapping did not take follow from index 17 in their own order. With 12 raw
    // buttons of which 10 are taken, the last two land at 17 and 18 and the pad has 19.
    for (int i = 0; i < rawButtonCount; ++i)
        if (!buttonUsed[(size_t)i]) buttons[(size_t)nb++] = rawButtons[i];
    for (int i = 0; i < rawAxisCount; ++i)
        if (!axisUsed[(size_t)i]) axes[(size_t)na++] = rawAxes[i];
    // Comes before SetState, which copies as many values as the pad's counts say.
    pad->Resize(nb, na);
    pad->SetState(buttons.data(), axes.data());
}
