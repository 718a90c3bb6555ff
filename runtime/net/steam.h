// The Steam layer. No Steam client library is available on this platform: a game that declares a
// Steam application tries to start the layer, reports that the library is missing, and runs on
// without Steam; every steam_* builtin then answers its "not up" value.
#pragma once

// Starts the layer once, from InitSteamFunctions, before the builtins are registered.
void Steam_Init();
// The frame's Steam callbacks (after the network update).
void Steam_Update();
void Steam_Shutdown();
bool Steam_IsInitialised();
// Starts the layer and registers the 82 steam_* builtins.
void InitSteamFunctions();
// Returns the layer to "not started", forgetting an earlier failure (a test's fresh start).
void Steam_ResetLayer();
