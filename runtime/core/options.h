// Game options: the OPTN chunk (and later options.ini and the command line).
#pragma once
#include <cstdint>

struct GameOptions {
    bool fullScreen = false, interpolate = false, newAudio = false, option3 = false, showCursor = true;
    int32_t scale = 100;
    bool option5 = false, option6 = false;
    uint32_t windowColour = 0xffffff;
    bool changeResolution = false;
    int32_t colourDepth = 0, resolution = 0, frequency = 0;
    bool option8 = false;
    int32_t value9 = 0;
    bool fullScreenKey = true;
    bool options10to14[5] = {true, true, true, true, true};
    int32_t value10 = 0;
    bool freezeWhenInactive = false, option16 = true;
    const char* loadBarText = nullptr;
    bool option17 = false;
    int32_t value14 = 255;
    bool option18 = true, option20 = false, option22 = false;
    bool abortOnAllErrors = false;
    bool option23 = false, option24 = false, option25 = false, noSandbox = false;
    bool errorDialogs = true;
    int32_t constantCount = 0;
    const char** constantNames = nullptr;
    const char** constantValues = nullptr;
    int32_t sleepMargin = 10;
    uint32_t drawColour = 0, initialDrawColour = 0;
    int32_t versionMajor = 0, versionMinor = 0;
};
extern GameOptions g_Options;

void Option_SetDefaults();
// Reads the OPTN chunk body at an absolute offset of the file image.
bool Option_Main(const uint8_t* data, uint32_t body, uint32_t length);
// Only the change-resolution option and its three settings, for the display-mode change at start.
bool Option_ReadDisplaySettings(const uint8_t* data, uint32_t body, uint32_t length);
