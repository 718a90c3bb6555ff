// What the sound controller's files share: the three volume settings of "settings/general/vol.ini"
// as the controller, its volume overlay and the sound setup screen read and write them, and the
// period of the emitter clean-up.
#pragma once

namespace tsl {
class Value;
}

namespace settings {

// The volume file's path, and its section.
extern const char* const kVolumeFile;
extern const char* const kVolumeSection;

// The key read from the open INI file with `fallback` when it is missing; a value that is no
// finite number also gives `fallback`, as it would otherwise reach every gain and be saved again.
tsl::Value ReadVolume(const char* key, double fallback);

// The three settings written to the volume file, "master" first, then "music" and "sfx" or, for the
// controller's destroy event, "sfx" and "music"; the file is closed and stored.
void WriteVolumes(bool sfxBeforeMusic = false);

// The controller's emitter clean-up (its alarm 2) comes every this many seconds.
constexpr int kCleanUpSeconds = 15;

}  // namespace settings
