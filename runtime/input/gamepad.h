// Game pads: a table of slots, each holding one pad's connection, its button, axis and hat values of
// this frame and the one before, its threshold and dead zone, description, product GUID and
// mapping. Slots 0 to 3 hold the game controllers (the standard layout, read as the XInput pads the
// game was written for), slots 4 to 11 other joysticks (raw, or in the standard layout through a
// mapping string). Every change of a pad's connection posts a system event.
#pragma once
#include <cstdint>

#include "script/value.h"

constexpr int GAMEPAD_MAPPING_ENTRIES = 21;
constexpr int GAMEPAD_CONTROLLER_SLOTS = 4;
constexpr int GAMEPAD_JOYSTICK_SLOTS = 8;
constexpr int GAMEPAD_DESCRIPTION_MAX = 512;

// Code bits of the reading operations.
constexpr int GAMEPAD_AXIS_AS_BUTTON = 0x1000;
constexpr int GAMEPAD_NEGATIVE_HALF = 0x2000;
constexpr int GAMEPAD_NEGATED_AXIS = 0x8000;

enum GamepadMappingKind : int32_t { MAPPING_NONE = 0, MAPPING_AXIS = 1, MAPPING_BUTTON = 2, MAPPING_HAT = 3 };

struct GamepadMappingEntry {
    int32_t kind = MAPPING_NONE;
    int32_t index = -1;
    int32_t hatMask = -1;
    int32_t flags = 0;   // 1 leading "+", 2 leading "-", 4 trailing "~" (kept, not applied)
};

struct GamepadMapping {
    GamepadMapping* next = nullptr;
    char* guid = nullptr;
    char* name = nullptr;
    int32_t platform = 0;
    bool inDatabase = false;
    GamepadMappingEntry entries[GAMEPAD_MAPPING_ENTRIES];
    ~GamepadMapping();
};

struct GamepadOption {
    char* name;
    RValue value;
    bool changed;
};

class GamepadDevice {
public:
    GamepadDevice(int buttonCount, int axisCount);
    ~GamepadDevice();
    GamepadDevice(const GamepadDevice&) = delete;
    GamepadDevice& operator=(const GamepadDevice&) = delete;

    void Reset();
    void SetConnected(bool connected);
    bool Connected() const { return connected_; }
    void SetDescription(const char* text);
    const char* Description() const { return description_; }
    // Sets the GUID text from the 16 bytes and takes the database's mapping for it.
    void SetGuid(const uint8_t* bytes16);
    void SetMappingFromString(const char* text);
    void RemoveMapping();
    // A new text (free) or null when there is no mapping.
    char* GetMappingString() const;
    const char* GetGuid() const { return guid_; }
    const GamepadMapping* Mapping() const { return mapping_; }

    bool ButtonDown(int code) const;
    bool ButtonPressed(int code) const;
    bool ButtonReleased(int code) const;
    float ButtonValue(int code) const;
    float AxisValue(int code) const;
    int ButtonCount() const { return connected_ ? buttonCount_ : 0; }
    int AxisCount() const { return connected_ ? axisCount_ : 0; }
    int HatCount() const { return connected_ ? hatCount_ : 0; }
    int HatValue(int hat) const;

    float buttonThreshold = 0.5f;
    float axisDeadZone = 0.0f;
    float vibrationLeft = 0, vibrationRight = 0;
    void SetVibration(float left, float right);

    // New arrays of the pad's counts (null leaves that kind as it is).
    void SetState(const float* buttons, const float* axes);
    void SetStateWithHats(const float* buttons, const float* axes, const int32_t* hats);
    void Resize(int buttonCount, int axisCount);
    void ResizeWithHats(int buttonCount, int axisCount, int hatCount);
    int RawButtonCount() const { return buttonCount_; }
    int RawAxisCount() const { return axisCount_; }

    GamepadOption* FindOption(const char* name);
    bool SetOption(const char* name, const RValue* value);
    void SetColour(int colour) { (void)colour; }

private:
    float HalfAxisValue(int code, const float* axes) const;
    bool Edge(int code, bool pressed) const;

    bool connected_ = false;
    int buttonCount_ = 0, axisCount_ = 0, hatCount_ = 0;
    float* previousButtons_ = nullptr;
    float* buttons_ = nullptr;
    float* axes_ = nullptr;
    float* previousAxes_ = nullptr;
    int32_t* hats_ = nullptr;
    int32_t* previousHats_ = nullptr;
    GamepadMapping* mapping_ = nullptr;
    char* guid_ = nullptr;
    char description_[GAMEPAD_DESCRIPTION_MAX] = {};
    GamepadOption* options_ = nullptr;
    int optionCount_ = 0;
};

// ---- The slot table ----
int Gamepad_Count();
GamepadDevice* Gamepad_Get(int slot);
// Resizes the table (new slots empty); never deletes pads.
void Gamepad_SetCount(int count);
void Gamepad_SetSlot(int slot, GamepadDevice* pad);
int Gamepad_SlotOf(const GamepadDevice* pad);
// "gamepad discovered" again for every connected pad (after a game restart).
void Gamepad_PostDiscovered();

// ---- The back end (the window system's game controllers and joysticks) ----
// Window set-up: the eight joystick pads made and the slots laid out (4 + 8, or 4 with
// -nodirectinput); the pads present are connected.
void Gamepad_CreateAll();
void Gamepad_FreeAll();
// The device list read again (a device came or went).
void Gamepad_DevicesChanged();
// True while the window system's controller subsystem is up.
bool Gamepad_IsSupported();
// Whether slots 0 to 3 connect: bit 2 of the game's option mask.
bool Gamepad_ControllersEnabled();
// A joystick's raw reading through its mapping: 17 standard buttons (the mapping's back is 16) and 4
// standard axes, then the raw buttons and axes the mapping leaves unused, in raw order. Hats stay.
void Gamepad_ApplyMapping(GamepadDevice* pad, const float* rawButtons, int rawButtonCount, const float* rawAxes,
                          int rawAxisCount, const int32_t* rawHats, int rawHatCount);

// ---- Mapping strings ----
// A new pad-owned mapping, or null when the text does not parse.
GamepadMapping* GamepadMapping_Parse(const char* text);
// Lines of mapping strings into the database; the number added.
int GamepadMapping_ParseDatabase(const char* text, int64_t length);
int GamepadMapping_LoadFile(const char* name);
// A new text (free).
char* GamepadMapping_ToString(const GamepadMapping* mapping);
const GamepadMapping* GamepadMapping_Find(const uint8_t* bytes16);
void GamepadMapping_AddToDatabase(GamepadMapping* mapping);
const GamepadMapping* GamepadMapping_DatabaseHead();
void GamepadMapping_FreeDatabase();
// The built-in database text.
const char* GamepadMapping_BuiltinText();

// ---- Translation of the gamepad constants ----
int Gamepad_TranslateButtonCode(int slot, int code);
int Gamepad_TranslateAxisCode(int slot, int code);
