#include "core/options_ini.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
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
std::string g_ModServiceUrl;
bool g_HasModServiceUrl = false;
int g_LanPort = kDefaultLanPort;

// "True" and "False", else a non-zero integer is true.
bool ReadBoolean(const IniFile* d, const char* key, bool current) {
    const char* value = d->ReadString("DEFAULT", key, nullptr);
    if (!value) return current;
    if (strcmp(value, "True") == 0) return true;
    if (strcmp(value, "False") == 0) return false;
    return d->ReadInt("DEFAULT", key, 0) != 0;
}

// Every request to the mod service carries the game's key or the player's token, so only a
// secure address is taken, or a plain one that stays on this machine: the host exactly 127.0.0.1
// or localhost, with no user part in front of it and at most a port after it.
bool IsAcceptedServiceUrl(const char* url) {
    if (strncmp(url, "https://", 8) == 0) return url[8] != '\0';
    if (strncmp(url, "http://", 7) != 0) return false;
    const char* host = url + 7;
    size_t authority = strcspn(host, "/?#");
    std::string text(host, authority);
    if (text.find('@') != std::string::npos) return false;
    size_t colon = text.find(':');
    std::string name = text.substr(0, colon);
    if (colon != std::string::npos) {
        std::string port = text.substr(colon + 1);
        if (port.empty() || port.size() > 5 || strspn(port.c_str(), "0123456789") != port.size()) return false;
    }
    return name == "127.0.0.1" || strcasecmp(name.c_str(), "localhost") == 0;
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
    if (const char* url = d->ReadString("Game", "ModServiceURL", nullptr)) {
        if (IsAcceptedServiceUrl(url)) {
            g_ModServiceUrl = url;
            g_HasModServiceUrl = true;
        } else {
            // The address itself is not repeated: it may carry a name and password.
            Console_Main("options.ini: ModServiceURL is not used: the mod service is reached over HTTPS only, "
                         "or plain HTTP to 127.0.0.1 or localhost\n");
        }
    }
    if (const char* port = d->ReadString("Game", "LanPort", nullptr)) {
        // Only a whole number of the ports a host can listen on: "0" would let the system pick one
        // that no joiner could be told.
        char* end = nullptr;
        long value = strtol(port, &end, 10);
        if (end != port && *end == '\0' && value >= 1 && value <= 65535)
            g_LanPort = (int)value;
        else
            Console_Main("options.ini: LanPort \"%.40s\" is not used: a port is a number from 1 to 65535\n", port);
    }
}

const char* Options_SaveSigningKey() { return g_HasSaveSigningKey ? g_SaveSigningKey.c_str() : nullptr; }

const char* Options_ModServiceUrl() { return g_HasModServiceUrl ? g_ModServiceUrl.c_str() : nullptr; }

int Options_LanPort() { return g_LanPort; }

void Options_LoadIniBesideGame() {
    // A key belongs to the game file it was read beside, not to one run before it.
    g_SaveSigningKey.clear();
    g_HasSaveSigningKey = false;
    g_ModServiceUrl.clear();
    g_HasModServiceUrl = false;
    g_LanPort = kDefaultLanPort;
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
