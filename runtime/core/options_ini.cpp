#include "core/options_ini.h"

#include <cstring>
#include <string>

#include "core/console.h"
#include "core/options.h"
#include "core/runner.h"
#include "core/timing.h"
#include "data/ini_file.h"
#include "data/save_area.h"
#include "input/input.h"
#include "physics/physics.h"

IniOptions g_IniOptions;

namespace {

std::string g_SaveSigningKey;
bool g_HasSaveSigningKey = false;

// "True" and "False", else a non-zero integer is true.
bool ReadBoolean(const IniFile* d, const char* key, bool current) {
    const char* value = d->ReadString("DEFAULT", key, nullptr);
    if (!value) return current;
    if (strcmp(value, "True") == 0) return true;
    if (strcmp(value, "False") == 0) return false;
    return d->ReadInt("DEFAULT", key, 0) != 0;
}

}  // namespace

void Options_ReadWindowsSection(const IniFile* d) {
    if (!d) return;
    if (!g_Runner.multiVB && !g_Runner.noVB && d->FindKey("Windows", "VertexBufferMethod")) {
        switch (d->ReadInt("Windows", "VertexBufferMethod", -1)) {
        case 0: g_IniOptions.vertexBufferFirst = true; g_IniOptions.vertexBufferSecond = false; break;
        case 1: g_IniOptions.vertexBufferFirst = false; g_IniOptions.vertexBufferSecond = false; break;
        case 2: g_IniOptions.vertexBufferFirst = false; g_IniOptions.vertexBufferSecond = true; break;
        default: break;
        }
    }
    if (!g_Runner.manualVSync && d->FindKey("Windows", "AlternateSyncMethod"))
        g_IniOptions.alternateSync = d->ReadInt("Windows", "AlternateSyncMethod", 0) != 0;
    if (!g_Runner.sleepMarginGiven && d->FindKey("Windows", "SleepMargin")) {
        int margin = d->ReadInt("Windows", "SleepMargin", 0);
        if (margin < 0) margin = 0;
        g_Options.sleepMargin = margin;
        Timing_SleepMargin = margin;
    }
}

void Options_ReadIni(const IniFile* d) {
    if (!d) return;
    Options_ReadWindowsSection(d);
    // The orientations go to the platform's orientation hook, which does nothing here.
    g_IniOptions.orientLandscape = ReadBoolean(d, "OrientLandscape", g_IniOptions.orientLandscape);
    g_IniOptions.orientLandscapeFlipped = ReadBoolean(d, "OrientLandscapeFlipped", g_IniOptions.orientLandscapeFlipped);
    g_IniOptions.orientPortrait = ReadBoolean(d, "OrientPortrait", g_IniOptions.orientPortrait);
    g_IniOptions.orientPortraitFlipped = ReadBoolean(d, "OrientPortraitFlipped", g_IniOptions.orientPortraitFlipped);
    if (d->FindKey("DEFAULT", "Debug")) {
        g_Runner.debug = d->ReadInt("DEFAULT", "Debug", 0) != 0;
        if (g_Runner.debug) {
            g_Runner.debugFlags = 2;
            // Debug mode reports the physics library's failed checks, as the -debug option does.
            Physics_InstallErrorHandler();
        }
    }
    if (d->FindKey("DEFAULT", "Trace")) g_Runner.trace = d->ReadInt("DEFAULT", "Trace", 0) != 0;
    IO_ReadVirtualButtonOptions(d);
    if (const char* key = d->ReadString("Game", "SaveSigningKey", nullptr)) {
        g_SaveSigningKey = key;
        g_HasSaveSigningKey = true;
    }
}

const char* Options_SaveSigningKey() { return g_HasSaveSigningKey ? g_SaveSigningKey.c_str() : nullptr; }

void Options_LoadIniBesideGame() {
    // A key belongs to the game file it was read beside, not to one run before it.
    g_SaveSigningKey.clear();
    g_HasSaveSigningKey = false;
    // A game file named without a folder lies in the current directory.
    std::string path = Runner_GetGameDirectory();
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += "options.ini";
    Console_Verbose("Checking if INIFile exists at %s\n", path.c_str());
    if (!LoadSave_CanOpen(path.c_str())) return;
    Console_Verbose("INIFile %s Exists, loading....\n", path.c_str());
    IniFile* document = IniFile::Load(path.c_str());
    if (!document) return;
    Ini_SetCurrent(document);
    Options_ReadIni(document);
}
