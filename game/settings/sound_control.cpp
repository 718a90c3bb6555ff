// The sound controller.
#include "game_code.h"

using namespace tsl;

// Stand-in until the sound controller is written: the three volume settings from
// "settings/general/vol.ini" (master 1, music 0.6 and effects 1 when missing), the effective music
// and effect volumes, and the audio groups 1 to 12 loading in the background. The music layers
// and the listener come with the real event.
TSL_EVENT(obj_sound_control, Create, 0) {
    b::ini_open("settings/general/vol.ini");
    global[g::mastervol] = b::ini_read_real("volume", "master", 1);
    global[g::maxmuvol] = b::ini_read_real("volume", "music", 0.6);
    global[g::maxsfxvol] = b::ini_read_real("volume", "sfx", 1);
    b::ini_close();
    global[g::muvol] = global[g::mastervol] * global[g::maxmuvol];
    global[g::sfxvol] = global[g::mastervol] * global[g::maxsfxvol];
    for (int group = 1; group <= 12; ++group) b::audio_group_load(group);
    if (b::audio_group_is_loaded(1)) b::show_debug_message("loaded");
}
