// The sound controller: one persistent instance that owns the music, the audio groups and the
// volume state. Its start-up, the emitters other objects hand over for freeing, and the volumes
// written back when it goes. The music it plays from room to room is room_music.cpp's, its
// volume keys and overlay volume_keys.cpp's.
#include "game_code.h"
#include "settings/sound_control.h"

using namespace tsl;

namespace {

constexpr int kLinearDistance = 3;
constexpr int kChannels = 256;
constexpr int kLayers[] = {364, 365, 366, 367};
// An emitter list shorter than this waits for the next clean-up.
constexpr int kEmitterBatch = 10;

}  // namespace

TSL_EVENT(obj_sound_control, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_sound_control, Create, 0) {
    b::audio_falloff_set_model(kLinearDistance);
    b::ini_open(settings::kVolumeFile);
    global[g::mastervol] = settings::ReadVolume("master", 1);
    global[g::maxmuvol] = settings::ReadVolume("music", 0.6);
    global[g::maxsfxvol] = settings::ReadVolume("sfx", 1);
    b::ini_close();
    global[g::muvol] = global[g::mastervol] * global[g::maxmuvol];
    global[g::sfxvol] = global[g::mastervol] * global[g::maxsfxvol];
    self[v::muvol_fac] = 1;
    self[v::fade] = 0;
    self[v::fadeimg] = 1;
    self[v::alpha] = 1;
    self[v::mutemaster] = -1;
    self[v::controlling] = 0;
    self[v::mastervolprev] = 1;
    self[v::music] = 370;
    self[v::rm] = b::choose(364, 365);
    self[v::bm] = b::choose(366, 367);
    b::audio_channel_num(kChannels);
    // The groups load in the background; nothing waits for them.
    for (int group = 1; group <= 12; ++group) b::audio_group_load(group);
    if (b::audio_group_is_loaded(1)) b::show_debug_message("loaded");
    // The layers are only put in the group here, silent; the step starts it in the match room.
    self[v::sg] = b::audio_create_sync_group(true);
    for (int track : kLayers) {
        b::audio_play_in_sync_group(self[v::sg], track);
        b::audio_sound_gain(track, 0, 0);
    }
    self[v::endtune] = b::choose(369, 368);
    self[v::voltype] = 0;
    self[v::destroy_emitterlist] = s::qs_list_create();
}

// Emitters are freed in batches: a list of fewer than ten waits. Ids freed meanwhile by their
// owners are skipped, and dropped with the rest.
TSL_EVENT(obj_sound_control, Alarm, 2) {
    Value list = self[v::destroy_emitterlist];
    Value n = s::qs_list_size(list);
    if (n >= kEmitterBatch) {
        for (Value i = 0; i < n; ++i) {
            Value emitter = s::qs_list_find_value(list, i);
            if (b::audio_emitter_exists(emitter)) b::audio_emitter_free(emitter);
        }
        s::qs_list_clear(list);
    }
    self[v::alarm][2] = global[g::room_speed] * settings::kCleanUpSeconds;
}

TSL_EVENT(obj_sound_control, Destroy, 0) { settings::WriteVolumes(true); }

TSL_EVENT(obj_sound_control, Other, 3) { settings::WriteVolumes(); }

