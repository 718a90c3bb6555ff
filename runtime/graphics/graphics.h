// What the main loop needs of the graphics layer. Headless runs (and runs without a
// display) draw into the recording device, which keeps nothing unless told to.
#pragma once
#include <cstdint>

// Opens the window and the OpenGL device (or, headless, the recording device) and
// starts the display at the game's window size. False when that fails. A display mode
// (width, height, frequency, bits; -1 leaves one as it is) is chosen first when given.
bool Graphics_Init(int width, int height, uint32_t headerFlags, bool headless, const int* displayMode = nullptr);
// Pumps the window's events, applies pending window-size and display resets, then
// opens the frame with every GPU state handed down afresh.
void Graphics_BeginFrame();
// Closes the frame; with present the picture is shown (and paced).
void Graphics_EndFrame(bool present);
void Graphics_Shutdown();

// The main step's frame rate and, with vertical-blank timing, blanks per game frame.
void Graphics_SetFrameTiming(int framesPerSecond, int vblanksPerFrame);
// True once the window was asked to close.
bool Graphics_QuitRequested();
