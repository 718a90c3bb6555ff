// The two settings files: the display options in "graphics_settings.ini" and the volume levels in
// "settings/general/vol.ini", each value a real printed with six decimals; their writers, and the
// volume file's reading and writing shared by the sound controller and the sound setup screen.
#include <cmath>

#include "game_code.h"
#include "settings/sound_control.h"

using namespace tsl;

namespace settings {

const char* const kVolumeFile = "settings/general/vol.ini";
const char* const kVolumeSection = "volume";

Value ReadVolume(const char* key, double fallback) {
    Value read = b::ini_read_real(kVolumeSection, key, fallback);
    if (!std::isfinite(read.Real())) return fallback;
    return read;
}

void WriteVolumes(bool sfxBeforeMusic) {
    b::ini_open(kVolumeFile);
    b::ini_write_real(kVolumeSection, "master", global[g::mastervol]);
    if (sfxBeforeMusic) b::ini_write_real(kVolumeSection, "sfx", global[g::maxsfxvol]);
    b::ini_write_real(kVolumeSection, "music", global[g::maxmuvol]);
    if (!sfxBeforeMusic) b::ini_write_real(kVolumeSection, "sfx", global[g::maxsfxvol]);
    b::ini_close();
}

}  // namespace settings

namespace {

// The console keeps its files in save data that is mounted around a write and committed after it.
void MountSaveData() {
    if (global[g::os_type] != 21) return;
    b::switch_save_data_unmount();
    b::switch_save_data_mount(global[g::switch_my_account_id]);
}

void CommitSaveData() {
    if (global[g::os_type] == 21) b::switch_save_data_commit();
}

}  // namespace

TSL_SCRIPT(scr_save_graphics_settings_ini) {
    MountSaveData();
    b::ini_open("graphics_settings.ini");
    b::ini_write_real("graphic_settings", "windowed", global[g::windowed]);
    b::ini_write_real("graphic_settings", "vsync", global[g::vsync]);
    b::ini_write_real("graphic_settings", "resolution", global[g::resolution]);
    b::ini_write_real("graphic_settings", "font_ani", global[g::font_ani]);
    b::ini_write_real("graphic_settings", "scrivlet_ani", global[g::scrivlet_ani]);
    b::ini_write_real("graphic_settings", "showbackground", global[g::showbackground]);
    b::ini_close();
    CommitSaveData();
    return 0;
}

TSL_SCRIPT(scr_save_sound_settings_ini) {
    MountSaveData();
    b::ini_open("settings/general/vol.ini");
    b::ini_write_real("volume", "master", global[g::mastervol]);
    b::ini_write_real("volume", "music", global[g::maxmuvol]);
    b::ini_write_real("volume", "sfx", global[g::maxsfxvol]);
    b::ini_close();
    CommitSaveData();
    return 0;
}
