// The input services the library builtins call, until the input subsystem lands with them; their
// quiet forms are in pending_services.cpp. Both leave when input arrives.
#pragma once

constexpr int IO_VIRTUAL_KEY_SLOTS = 128;

void IO_Clear();
bool IO_MouseButtonDown(int button, int device);
bool IO_MouseButtonReleased(int button, int device);
int IO_GetMouseButton(int device);
bool IO_MouseCheckHeld(int device, int button);
bool IO_MouseCheckPressed(int device, int button);
bool IO_MouseCheckReleased(int device, int button);
int IO_GetDeviceMouseX(int device);
int IO_GetDeviceMouseY(int device);
void Matrix_TransformXY(float x, float y, float* outX, float* outY);
int IO_AddVirtualKey(int x, int y, int w, int h, int key);
void IO_DeleteVirtualKey(int slot);
void IO_SetVirtualKeyVisible(int slot, bool visible);
bool Dialog_ShowQuestion(const char* caption, const char* prompt);
void HighScore_Clear();
void HighScore_Draw(int x1, int y1, int x2, int y2);
float Display_GetDpiX();
float Display_GetDpiY();
