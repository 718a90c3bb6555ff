// The Steam layer's life cycle. The Steamworks client library is never present here, so a start
// attempt always fails the way a missing library fails, and the layer stays down for the run.
#include "net/steam.h"

#include "core/console.h"
#include "core/game_data.h"

namespace {
bool g_bSteamInitialised = false;
bool g_initFailed = false;
const char* g_errorText = nullptr;

// The library is looked for by its platform name and never found on this system.
bool LoadSteamLib() {
    // 126: the system's "module not found" code for a library that is not there.
    Console_Debug("ERROR: Failed to load steam_api.dll error %d\n", 126);
    g_errorText = "Error loading steam_api.dll";
    return false;
}
}  // namespace

void Steam_Init() {
    if (g_bSteamInitialised || g_initFailed) {
        Console_Debug("Steam already initialised\n");
        return;
    }
    // No steam_appid.txt is written beside the executable: nothing here reads it, and the program's
    // folder may well be read-only.
    if (g_Header.steamId == 0) return;
    Console_Debug("Steam_Init\n");
    if (!LoadSteamLib()) Console_Debug("Failed LoadSteamLib() call: %s\n", g_errorText);
    g_initFailed = true;
    if (g_errorText) Console_Debug("SteamInit failed: %s\n", g_errorText);
    else Console_Debug("SteamInit failed with no msg\n");
}

// The layer never comes up here, so there are no callbacks to run and nothing to close.
void Steam_Update() {}

void Steam_Shutdown() {
    if (!g_bSteamInitialised) Console_Debug("Not shutting down steam as it is not initialised\n");
}

bool Steam_IsInitialised() { return g_bSteamInitialised; }

void Steam_ResetLayer() {
    g_bSteamInitialised = false;
    g_initFailed = false;
    g_errorText = nullptr;
}
