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
    self[v::fade] = 0;
    self[v::mutemaster] = -1;
    self[v::music] = 370;
}

// Stand-in until the sound controller is written: of the step's music, only the menu track, heard
// in the menu rooms and faded out elsewhere; the match layers, the party and end tunes, the
// elevator factor and the effect group gains come with the real event.
TSL_EVENT(obj_sound_control, Step, 0) {
    Value room = global[g::room];
    bool menuRoom = room == 1 || room == 6 || room == 41;
    global[g::muvol] = global[g::mastervol] * global[g::maxmuvol];
    global[g::sfxvol] = global[g::mastervol] * global[g::maxsfxvol];
    if (self[v::mutemaster] == -1) {
        if (menuRoom) self[v::music] = s::play_music(371);
        else s::stop_music(371);
    } else if (b::audio_is_playing(self[v::music])) {
        b::audio_stop_sound(self[v::music]);
    }
}

// The fade-in has run its course: the music follows the volume again.
TSL_EVENT(obj_sound_control, Alarm, 0) { self[v::fade] = 0; }

// Starts the track silent and looping, fades it in over half a second at the next call, and from
// then on keeps it at the music volume.
TSL_SCRIPT(play_music) {
    Value track = args[0];
    if (b::audio_is_playing(track)) {
        if (b::audio_sound_get_gain(track) == 0) {
            b::audio_sound_gain(track, global[g::muvol] * 0.7, 500);
            self[v::alarm][0] = global[g::room_speed];
        }
    } else {
        b::audio_play_sound(track, 10, true);
        b::audio_sound_gain(track, 0, 0);
        self[v::fade] = 1;
    }
    if (self[v::fade] == 0) b::audio_sound_gain(track, global[g::muvol] * 0.7, 0);
    return track;
}

// Fades a playing track out over 300 ms and stops it once its gain reads 0.
TSL_SCRIPT(stop_music) {
    Value track = args[0];
    if (b::audio_is_playing(track)) {
        b::audio_sound_gain(track, 0, 300);
        if (b::audio_sound_get_gain(track) == 0) b::audio_stop_sound(track);
    }
    return 0;
}
