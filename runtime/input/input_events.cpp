// The frame's keyboard, legacy joystick and mouse stages: the step state becomes keyboard, key
// press, key release and mouse events. Every dispatch takes its own serial, so an instance made by
// an event does not receive the event that made it.
#include "core/game_data.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runner.h"
#include "graphics/window_mapping.h"
#include "input/input.h"
#include "input/input_private.h"
#include "platform/window.h"
#include "script/instance.h"

namespace {
// Turns one step's polled input into events on instances. Dispatch is the common path;
// EnterAndLeave walks the lists itself because it has to compare two pointer states. The mouse
// stage refreshes the room pointer once, then runs button, enter/leave and wheel events in a fixed
// order against that one position. The joystick stage sends its events under the mouse event type,
// working from a cached scan result and a presence word that Joystick_Reset puts back to their
// starting values.
float g_roomX = 0, g_roomY = 0;
int g_previousRoomX = 0, g_previousRoomY = 0;
uint32_t g_joystickPresence = 0x10000;
int g_joystickEvents = -1;   // -1 not yet worked out, else whether any object has one

// One dispatch of (type, subtype) to the instances of the objects that have it; with pointer set
// only to those under the room pointer.
void Dispatch(int type, int subtype, bool pointer) {
    int64_t serial = g_StageCounter++;
    int count;
    const int32_t* objects = Event_ObjectList(type, subtype, &count);
    for (int k = 0; k < count; ++k) {
        CObject* obj = Object_FindByIndex(objects[k]);
        if (!obj) continue;
        for (InstListNode* n = obj->ownInstances.first; n;) {
            // The link is read before the event runs, so the walk does not depend on a node that
            // the event's code may have removed.
            InstListNode* next = n->next;
            CInstance* inst = n->inst;
            if (inst->IsActive() && inst->creationStep <= serial &&
                (!pointer || inst->CollisionPoint(g_roomX, g_roomY, true)))
                Instance_PerformEvent(inst, inst, type, subtype);
            n = next;
        }
    }
}

void PointerEvent(int subtype) { Dispatch(EV_MOUSE, subtype, true); }

// Every instance of the enter and leave lists is tested once against the pointer, then those whose
// state changed hear of it.
void EnterAndLeave() {
    int64_t v = g_StageCounter++;
    for (int subtype : {10, 11}) {
        int count;
        const int32_t* objects = Event_ObjectList(EV_MOUSE, subtype, &count);
        for (int k = 0; k < count; ++k) {
            CObject* obj = Object_FindByIndex(objects[k]);
            if (!obj) continue;
            for (InstListNode* n = obj->ownInstances.first; n; n = n->next) {
                CInstance* inst = n->inst;
                if (!inst->IsActive() || inst->creationStep >= v) continue;
                // Stamping with v marks the instance as tested: if it turns up again through the
                // other list, creationStep >= v skips it. The passes below take higher serials, so
                // the stamp does not keep it from its events.
                inst->creationStep = v;
                // State 1 is inside, 2 outside, and bits 2 and 3 hold what changed. Outside to
                // inside gives 1 + 4 * 3 = 13, which contains the enter mask 5 but not the leave
                // mask 10; inside to outside gives 14, which contains 10 but not 5. Without a
                // change bits 2 and 3 stay clear and neither mask matches.
                int now = inst->CollisionPoint(g_roomX, g_roomY, true) ? 1 : 2;
                int old = inst->pointerOver & 3;
                inst->pointerOver = (uint16_t)(now + 4 * (old ^ now));
            }
        }
    }
    for (int subtype : {10, 11}) {
        int64_t serial = g_StageCounter++;
        int bits = subtype == 10 ? 4 | 1 : 8 | 2;
        int count;
        const int32_t* objects = Event_ObjectList(EV_MOUSE, subtype, &count);
        for (int k = 0; k < count; ++k) {
            CObject* obj = Object_FindByIndex(objects[k]);
            if (!obj) continue;
            for (InstListNode* n = obj->ownInstances.first; n;) {
                InstListNode* next = n->next;
                CInstance* inst = n->inst;
                if (inst->IsActive() && inst->creationStep <= serial && (inst->pointerOver & bits) == bits)
                    Instance_PerformEvent(inst, inst, EV_MOUSE, subtype);
                n = next;
            }
        }
    }
}

void HeldBlock() {
    bool any = false;
    for (int b = 1; b <= IO_MOUSE_BUTTONS; ++b) {
        // A press counts as held, so a button pressed and released within one step still gets its
        // held events. Button 1 sends 0 under the pointer, then 50 regardless of position.
        if (!IO_MouseButtonDown(b, 0) && !IO_MouseButtonPressed(b, 0)) continue;
        any = true;
        PointerEvent(b - 1);
        Event_PerformMouseEvent(49 + b);
    }
    if (!any) PointerEvent(3);
}

bool AnyObjectHasJoystickEvents() {
    for (int subtype = 16; subtype <= 43; ++subtype) {
        int count;
        Event_ObjectList(EV_MOUSE, subtype, &count);
        if (count > 0) return true;
    }
    return false;
}
}  // namespace

void Event_PerformMouseEvent(int subtype) { Dispatch(EV_MOUSE, subtype, false); }

void Event_HandleKeyboard() {
    bool heldFlag, pressedFlag, releasedFlag;
    IO_AnyKeyFlags(&heldFlag, &pressedFlag, &releasedFlag);
    bool anyHeld = heldFlag || pressedFlag, anyPressed = pressedFlag, anyReleased = releasedFlag;
    for (int k = 8; k < IO_KEY_COUNT; ++k) {
        if (IO_KeyIsDown(k) || IO_KeyIsPressed(k)) {
            anyHeld = true;
            Dispatch(EV_KEYBOARD, k, false);
        }
        if (IO_KeyIsPressed(k)) {
            anyPressed = true;
            Dispatch(EV_KEYPRESS, k, false);
        }
        if (IO_KeyIsReleased(k)) {
            anyReleased = true;
            Dispatch(EV_KEYRELEASE, k, false);
        }
    }
    // For each type exactly one of the two subtypes goes out, after the single keys: 1 if any key
    // qualified, 0 if none did. The loop starts above both numbers, so no key code collides with
    // them.
    Dispatch(EV_KEYBOARD, anyHeld ? 1 : 0, false);
    Dispatch(EV_KEYPRESS, anyPressed ? 1 : 0, false);
    Dispatch(EV_KEYRELEASE, anyReleased ? 1 : 0, false);
}

void Event_HandleMouse() {
    if (!Window_IsVisible()) return;
    if (g_Version2) Gesture_Step();
    g_previousRoomX = (int)g_roomX;
    g_previousRoomY = (int)g_roomY;
    g_roomX = (float)Mouse_GetRoomX(0);
    g_roomY = (float)Mouse_GetRoomY(0);
    // Held events precede the press events without g_Version2 and follow them with it; only one of
    // the two calls runs in a step.
    if (!g_Version2) HeldBlock();
    for (int b = 1; b <= IO_MOUSE_BUTTONS; ++b) {
        if (!IO_MouseButtonPressed(b, 0)) continue;
        // Button 1 sends 4 under the pointer, then 12 and 53 regardless of position. Subtype 12
        // repeats for each button pressed in the step. Releases follow the same pattern with 7, 13
        // and 56.
        PointerEvent(b + 3);
        Event_PerformMouseEvent(12);
        Event_PerformMouseEvent(52 + b);
    }
    if (g_Version2) HeldBlock();
    for (int b = 1; b <= IO_MOUSE_BUTTONS; ++b) {
        if (!IO_MouseButtonReleased(b, 0)) continue;
        PointerEvent(b + 6);
        Event_PerformMouseEvent(13);
        Event_PerformMouseEvent(55 + b);
    }
    EnterAndLeave();
    if (IO_WheelUp(0)) Event_PerformMouseEvent(60);
    if (IO_WheelDown(0)) Event_PerformMouseEvent(61);
}

// ---- Legacy joysticks ----

void Joystick_Reset() {
    g_joystickPresence = 0x10000;
    g_joystickEvents = -1;
}

void Joystick_Detect() {
    // While the scan result is still -1 or is 0, the call leaves the presence word untouched.
    if (g_joystickEvents != 1) return;
    LegacyJoystickState state;
    for (int device = 0; device < 2; ++device) {
        if (LegacyJoystick_Read(device, &state)) g_joystickPresence |= 1u << device;
        else g_joystickPresence &= ~(1u << device);
    }
}

void Event_HandleJoystick() {
    if (g_Runner.noDirectInput) return;
    if (g_joystickEvents < 0) g_joystickEvents = AnyObjectHasJoystickEvents() ? 1 : 0;
    if (g_joystickEvents == 0) return;
    if (g_joystickPresence & 0x10000) {
        g_joystickPresence &= ~0x10000u;
        Joystick_Detect();
    }
    for (int device = 0; device < 2; ++device) {
        if (!(g_joystickPresence & (1u << device))) continue;
        LegacyJoystickState s;
        if (!LegacyJoystick_Read(device, &s)) continue;
        int base = device == 0 ? 16 : 31;
        // Axis values from 20000 to 44000 count as centred. On the first device x = 10000 sends 16
        // and x = 50000 sends 17; bit 2 of buttons sends 20 + 3 = 23, or 38 on the second device.
        if (s.axes[0] < 20000) Event_PerformMouseEvent(base);
        if (s.axes[0] > 44000) Event_PerformMouseEvent(base + 1);
        if (s.axes[1] < 20000) Event_PerformMouseEvent(base + 2);
        if (s.axes[1] > 44000) Event_PerformMouseEvent(base + 3);
        for (int n = 1; n <= 8; ++n)
            if (s.buttons & (1u << (n - 1))) Event_PerformMouseEvent((device == 0 ? 20 : 35) + n);
    }
}
