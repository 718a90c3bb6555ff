// options.ini beside the game file: the Windows section (vertex buffers, sync method, sleep
// margin) and the DEFAULT section (orientation, debug, trace). The command line wins over it for
// the keys it also sets.
#pragma once

class IniFile;

// Settings options.ini keeps that nothing here reads yet.
struct IniOptions {
    bool vertexBufferFirst = true;    // VertexBufferMethod 0: the single default vertex buffer
    bool vertexBufferSecond = false;  // VertexBufferMethod 2
    bool alternateSync = false;
    bool orientLandscape = true, orientLandscapeFlipped = true;
    bool orientPortrait = true, orientPortraitFlipped = true;
};
extern IniOptions g_IniOptions;

// The "SaveSigningKey" of the "Game" section: the phrase the game signs its save files with, when
// the player's options.ini gives one; null otherwise (the game then keeps its built-in phrase).
const char* Options_SaveSigningKey();

// The "ModServiceURL" of the "Game" section: the mod service's API base URL in place of the
// game's own live and test ones, or null. Only an "https://" address is taken, or an "http://" one
// whose host is 127.0.0.1 or localhost; any other value is refused with one line on the main
// console, and the game keeps its own.
const char* Options_ModServiceUrl();

// The port a LAN game is hosted on and joined at: "LanPort" of the "Game" section, 1 to 65535,
// else kDefaultLanPort. Any other value is refused with one line on the main console.
inline constexpr int kDefaultLanPort = 5394;
int Options_LanPort();

// Reads the document, the Windows section first. Missing keys leave the values as they are.
void Options_ReadIni(const IniFile* document);
void Options_ReadWindowsSection(const IniFile* document);
// The loader's step: options.ini in the game file's folder, when it exists, becomes the current
// INI document and is read by Options_ReadIni.
void Options_LoadIniBesideGame();
