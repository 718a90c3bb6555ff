// The per-frame room draw (Draw_Room is declared with the layers) and what it shares: GUI space,
// the application surface's copy into the window, and the render size a room asks for.
#pragma once
#include <cstdint>

// display_set_gui_size: -1 follows the application surface.
void GUI_SetSize(int width, int height);
// display_set_gui_maximise: offsets of 2147483648.0 stay unset.
void GUI_SetMaximise(float xscale, float yscale, float xoffset, float yoffset);
int GUI_GetWidth();
int GUI_GetHeight();
// The GUI size as display_set_gui_size left it: -1 for a side that is not set.
void GUI_GetSetSize(int* width, int* height);
// Reading the game data: settings back to their start and the GUI-drawing flag cleared.
void GUI_Reset();
bool GUI_IsDrawing();
// Viewport and projection of GUI space; also run when the surface stack empties during GUI drawing.
void GUI_Begin();
void GUI_ApplyProjection();
// GUI matrix and inverse (16 floats each) with the scales and offsets used.
void GUI_ComputeTransform(float* matrix, float* inverse, float* sx, float* sy, float* tx, float* ty);
const float* GUI_InverseMatrix();

// Letterboxed when keepAspect is set; resetStates draws it unblended and marks every state dirty.
void AppSurface_DrawToWindow(int surface, float x, float y, float width, float height, bool keepAspect,
                             bool resetStates);
// The render size covering the room's visible view ports (or the room); at room start.
void Window_SizeToRoom();
// The port records and the views' following, once per frame before any view draws.
void Views_Update();
// Hands the window mapping what it needs of rooms and cameras (at start-up).
void RoomDraw_InstallServices();
// The start of the chunk walk: backgrounds, layer pools, the application surface, view records,
// GUI settings and, in version-2 games, the cameras with the default one.
void RoomDraw_BeginGameData();
// After the ROOM chunk: cameras made later never take the rooms' template camera slots.
void RoomDraw_RoomsLoaded();
// The end of a game: cameras and backgrounds freed, the application surface's state back to its start.
void RoomDraw_EndGameData();
// Frames drawn: the image of the cursor sprite.
int32_t Cursor_ImageCounter();
void Cursor_ResetImageCounter();
// A loaded game's counter.
void Cursor_SetImageCounter(int32_t frames);
