// The platform groups: the misc group's window, clipboard and GIF places; "Wexo.." (operating
// system, platform services, display and device input, other platforms' names); the Windows 8 and
// UWP stubs; the push-notification stubs. And the platform machinery that runs each frame: the
// achievement queue with its cache file, the platform callbacks and the pause event.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

void Misc_RegisterWindowFunctions();
void InitWexoFunctions();
void InitWin8Functions();
void InitPushFunctions();
// The hooks of the stubs: nothing to do on this platform.
void Win8_Shutdown();
void Push_Update();

// ---- The achievement queue (platform_services.cpp) ----
struct AchievementEntry {
    int32_t kind;
    std::string name;
    uint32_t value;   // an integer or a float's bits, as the kind says
};
// Reads the records of a cache file in order; a last record cut short by the end is dropped.
std::vector<AchievementEntry> AchievementCache_Parse(const uint8_t* bytes, size_t size);
// The cache file's bytes for the entries.
std::vector<uint8_t> AchievementCache_Serialise(const std::vector<AchievementEntry>& entries);

// Loads the queue from "<user>achievementcache.dat" in the save area, when the queue is empty.
void AchievementQueue_Load();
// Writes the queue (nothing for an empty queue, so the file keeps its last content).
void AchievementQueue_Save();
// Appends an entry and saves the queue; false (nothing changed) while more than 2048 are queued.
bool AchievementQueue_Add(int32_t kind, const char* name, uint32_t value);
int AchievementQueue_Count();
const AchievementEntry* AchievementQueue_At(int index);
void AchievementQueue_Clear();
bool Achievements_Available();

// Once a frame in the input stage: the queue step and the pause handling.
void Platform_Step();
// Once a frame in the asynchronous stage: script calls a platform queued (none on this one).
void PlatformCallbacks_Run();
// The window lost the focus to another program: os_is_paused reads 1 in the next frame.
void Platform_RegisterPauseEvent();
bool Platform_IsPaused();
// The services' builtins, in their families (registered by InitWexoFunctions).
void Platform_RegisterAchievementFunctions();
void Platform_RegisterCloudFunctions();
void Platform_RegisterAdsFunctions();
void Platform_RegisterSocialFunctions();
void Platform_RegisterAnalyticsFunctions();
void Platform_RegisterOtherPlatformFunctions();
void Platform_RegisterWinPhoneFunctions();
