// Services whose subsystems have not landed yet, in their quiet form. Each entry leaves this
// file when its subsystem arrives.
#include "core/run.h"
#include "data/json.h"
#include "script/instance.h"

// The script object model writes a struct as an object of its properties; until it is built a
// struct is written as null.
json_object* JS_ObjectToJson(const RValue*) { return nullptr; }

// Input: no keys, buttons, pointers, virtual keys, dialogs or high scores until it lands.
#include "core/input_pending.h"
void IO_Clear() {}
bool IO_MouseButtonDown(int, int) { return false; }
bool IO_MouseButtonReleased(int, int) { return false; }
int IO_GetMouseButton(int) { return 0; }
bool IO_MouseCheckHeld(int, int) { return false; }
bool IO_MouseCheckPressed(int, int) { return false; }
bool IO_MouseCheckReleased(int, int) { return false; }
int IO_GetDeviceMouseX(int) { return 0; }
int IO_GetDeviceMouseY(int) { return 0; }
void Matrix_TransformXY(float x, float y, float* outX, float* outY) { *outX = x; *outY = y; }
int IO_AddVirtualKey(int, int, int, int, int) { return -1; }
void IO_DeleteVirtualKey(int) {}
void IO_SetVirtualKeyVisible(int, bool) {}
bool Dialog_ShowQuestion(const char*, const char*) { return false; }
void HighScore_Clear() {}
void HighScore_Draw(int, int, int, int) {}
float Display_GetDpiX() { return 96; }
float Display_GetDpiY() { return 96; }
