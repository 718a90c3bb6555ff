// The "Sound.." builtin group: the legacy "sound_" builtins, the CD builtins and the "audio_"
// builtins, in their fixed order. Under -noaudio an audio or sound builtin returns before reading
// its arguments and leaves the result undefined; the CD builtins, audio_system_is_available and
// audio_sound_is_playable ignore the switch, and audio_stop_recording does not look at it.
#include "audio/audio_internal.h"
#include "audio/cd_audio.h"
#include "core/console.h"
#include "core/runner.h"
#include "core/runtime_error.h"
#include "data/data.h"
#include "script/builtin_table.h"
#include "script/builtins.h"

namespace {

// The text of a number-valued key in DsMap_CreateFromArgs.
const char* const kNoText = nullptr;

// Handler and Kinds are template arguments, so each pair becomes a function of its own with the
// plain signature a table row can point to. The switch is tested on each call, not at
// registration, so the rows exist whether or not audio is on.
template <BuiltinHandler Handler, uint64_t Kinds>
void AudioEntry(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    if (g_Runner.noAudio) return;
    BuiltinTable_Entry<Handler, Kinds>(result, self, other, argc, args);
}

// Builds one table row. The kinds string has one letter per argument and is packed at compile
// time; its length must equal argc. The letters go with the accessors the handlers use: i with
// Int, r with Real, f with Float, u with UInt, b with Bool, s with Str, while arguments marked v
// are not read by any handler here.
#define AUDIO_ROW(name, argc, kinds, handler) \
    BuiltinRow { name, argc, &AudioEntry<handler, BuiltinKinds_Pack(kinds)> }

// ---- Legacy sounds ----

// The legacy sound of argument 0, or null after "Sound does not exist.".
CSound* LegacySound(BuiltinArgs& a) {
    // Callers must test the result, as the report does not end the handler by itself.
    CSound* s = Sound_Get(a.Int(0));
    if (!s) RuntimeError_Report("Sound does not exist.", false);
    return s;
}

// Shared body of sound_play and sound_loop. With the new engine on it leaves before the lookup, so
// a missing sound is not reported then; most of the legacy handlers follow the same order.
void PlayLegacy(BuiltinArgs& a, bool loop) {
    if (Audio_NewEngine()) return;
    CSound* s = LegacySound(a);
    if (!s) return;
    // Fetched once, so that the play call and the volume call below act on the same slot.
    int32_t slot = s->GetSoundId();
    Sound_PlaySlot(s->fileName, slot, loop);
    // Applies the volume kept in the sound after the slot has been started, so a value set earlier
    // with sound_volume also holds for this play.
    Sound_SetSlotVolumeNow(slot, (float)s->volume);
}
void F_SoundPlay(BuiltinArgs& a) { PlayLegacy(a, false); }
void F_SoundLoop(BuiltinArgs& a) { PlayLegacy(a, true); }
void F_SoundStop(BuiltinArgs& a) {
    if (Audio_NewEngine()) return;
    if (CSound* s = LegacySound(a)) Sound_StopSlot(s->fileName, s->slot);
}
void F_SoundStopAll(BuiltinArgs&) {
    if (!Audio_NewEngine()) Sound_StopAll();
}
// Looks the sound up directly instead of through LegacySound, so a missing sound answers false
// without an error message. With the new engine on, no result is set at all.
void F_SoundIsPlaying(BuiltinArgs& a) {
    if (Audio_NewEngine()) return;
    CSound* s = Sound_Get(a.Int(0));
    a.SetBool(s && Sound_IsPlayingSlot(s->fileName, s->slot));
}
void F_SoundVolume(BuiltinArgs& a) {
    if (Audio_NewEngine()) return;
    if (CSound* s = LegacySound(a)) {
        // Stored as well as sent to the slot: PlayLegacy reads it back the next time the sound is
        // started.
        s->volume = a.Real(1);
        Sound_SetSlotVolumeNow(s->slot, (float)s->volume);
    }
}
// Changes the slot only and leaves the stored volume alone. A sound with volume 0.8 that was faded
// to 0 is back at 0.8 on its next sound_play.
void F_SoundFade(BuiltinArgs& a) {
    if (Audio_NewEngine()) return;
    if (CSound* s = LegacySound(a)) Sound_SetSlotVolume(s->slot, (float)a.Real(1), a.Int(2));
}
void F_SoundGlobalVolume(BuiltinArgs& a) {
    if (!Audio_NewEngine()) Sound_SetMasterVolume((float)a.Real(0));
}
// Accepted and without effect: only the sound is checked.
void F_SoundCheckOnly(BuiltinArgs& a) {
    if (!Audio_NewEngine()) LegacySound(a);
}
// Has no engine test, unlike F_SoundCheckOnly, so a missing sound is reported with either engine.
// The 3D velocity, distance and cone builtins use it.
void F_SoundCheckAlways(BuiltinArgs& a) { LegacySound(a); }
// For builtins that take no sound argument and have no effect, so there is nothing to check.
void F_Nothing(BuiltinArgs&) {}

// ---- Ids, system and channels ----

void F_AudioSystem(BuiltinArgs& a) { a.SetReal(Audio_NewEngine() ? 1 : 0); }
// A constant, whichever engine is on; audio_system is the builtin that tells the two engines
// apart, with 1 for the new one and 0 for the old.
void F_AudioSystemIsAvailable(BuiltinArgs& a) { a.SetReal(1.0); }
// Serves both audio_exists and audio_sound_is_playable, so the second answers only whether the id
// exists. The two rows differ in how they treat the -noaudio switch.
void F_AudioExists(BuiltinArgs& a) { a.SetBool(Audio_Exists(a.Int(0))); }
void F_AudioGetType(BuiltinArgs& a) { a.SetReal(Audio_GetType(a.Int(0))); }
void F_AudioGetName(BuiltinArgs& a) { a.SetString(Audio_GetName(a.Int(0))); }
void F_AudioChannelNum(BuiltinArgs& a) { Audio_SetChannelCount(a.Int(0)); }

// ---- Voices ----

void F_PlaySound(BuiltinArgs& a) { a.SetReal(Audio_PlaySoundSimple(a.Int(0), a.Real(1), a.Int(2) >= 1)); }
// The loop argument is compared with 1 rather than read as a bool, so 0 and negative numbers play
// the sound once. The other two play builtins use the same test.
void F_PlaySoundOn(BuiltinArgs& a) { a.SetReal(Audio_PlaySound(a.Int(0), a.Int(1), a.Int(2) >= 1, a.Real(3))); }
// Arguments 1 to 6 are passed on as reals in script order, so the loop flag sits at 7 and the last
// real at 8. The kinds string of the row has its second i in that same place.
void F_PlaySoundAt(BuiltinArgs& a) {
    a.SetReal(Audio_PlaySoundAt(a.Int(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), a.Real(6),
                                a.Int(7) >= 1, a.Real(8)));
}
// This and the other handlers that only give an order set no result, so the script gets whatever
// the entry code left there.
void F_StopSound(BuiltinArgs& a) { Audio_StopSound(a.Int(0)); }
void F_PauseSound(BuiltinArgs& a) { Audio_PauseSound(a.Int(0)); }
void F_ResumeSound(BuiltinArgs& a) { Audio_ResumeSound(a.Int(0)); }
void F_PauseAll(BuiltinArgs&) { Audio_PauseAll(); }
void F_ResumeAll(BuiltinArgs&) { Audio_ResumeAll(); }
void F_StopAll(BuiltinArgs&) { Audio_StopAll(); }
void F_IsPlaying(BuiltinArgs& a) { a.SetBool(Audio_IsPlaying(a.Int(0))); }
void F_IsPaused(BuiltinArgs& a) { a.SetBool(Audio_IsPaused(a.Int(0))); }
void F_SoundGain(BuiltinArgs& a) { Audio_SoundGain(a.Int(0), a.Float(1), a.Int(2)); }
void F_SoundPitch(BuiltinArgs& a) { Audio_SoundPitch(a.Int(0), a.Float(1)); }
void F_SoundGetGain(BuiltinArgs& a) { a.SetReal(Audio_GetSoundGain(a.Int(0))); }
void F_SoundGetPitch(BuiltinArgs& a) { a.SetReal(Audio_GetSoundPitch(a.Int(0))); }
void F_SoundLength(BuiltinArgs& a) { a.SetReal(Audio_GetSoundLength(a.Int(0))); }
void F_SetTrackPosition(BuiltinArgs& a) { Audio_SetTrackPos(a.Int(0), a.Float(1)); }
void F_GetTrackPosition(BuiltinArgs& a) { a.SetReal(Audio_GetTrackPos(a.Int(0))); }
void F_SoundGetListenerMask(BuiltinArgs& a) { a.SetReal(Audio_GetVoiceListenerMask(a.Int(0))); }
// The mask is read as unsigned, so its top bit is not taken for a sign. The row marks the argument
// with u to match, and the emitter and default mask setters do the same.
void F_SoundSetListenerMask(BuiltinArgs& a) { Audio_SetVoiceListenerMask(a.Int(0), a.UInt(1)); }

// ---- Emitters, listener, falloff ----

void F_EmitterCreate(BuiltinArgs& a) { a.SetReal(Audio_EmitterCreate()); }
void F_EmitterFree(BuiltinArgs& a) { Audio_EmitterFree(a.Int(0)); }
void F_EmitterExists(BuiltinArgs& a) { a.SetBool(Audio_EmitterExists(a.Int(0))); }
void F_EmitterPosition(BuiltinArgs& a) { Audio_EmitterPosition(a.Int(0), a.Real(1), a.Real(2), a.Real(3)); }
void F_EmitterVelocity(BuiltinArgs& a) { Audio_EmitterVelocity(a.Int(0), a.Real(1), a.Real(2), a.Real(3)); }
void F_EmitterGain(BuiltinArgs& a) { Audio_EmitterGain(a.Int(0), a.Real(1)); }
void F_EmitterPitch(BuiltinArgs& a) { Audio_EmitterPitch(a.Int(0), a.Real(1)); }
void F_EmitterFalloff(BuiltinArgs& a) { Audio_EmitterFalloff(a.Int(0), a.Real(1), a.Real(2), a.Real(3)); }
// One handler for eight getters, with the value to fetch fixed by the row: 0 is gain, 1 pitch, 2
// to 4 the position x, y, z, and 5 to 7 the velocity vx, vy, vz. The numbers are passed straight
// to Audio_EmitterGet, so both sides must keep the same numbering.
template <int Which>
void F_EmitterGet(BuiltinArgs& a) { a.SetReal(Audio_EmitterGet(a.Int(0), Which)); }
void F_EmitterGetListenerMask(BuiltinArgs& a) { a.SetReal(Audio_EmitterGetListenerMask(a.Int(0))); }
void F_EmitterSetListenerMask(BuiltinArgs& a) { Audio_EmitterSetListenerMask(a.Int(0), a.UInt(1)); }

void F_ListenerPosition(BuiltinArgs& a) { Audio_ListenerPosition(a.Real(0), a.Real(1), a.Real(2)); }
void F_ListenerVelocity(BuiltinArgs& a) { Audio_ListenerVelocity(a.Real(0), a.Real(1), a.Real(2)); }
void F_ListenerOrientation(BuiltinArgs& a) {
    Audio_ListenerOrientation(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5));
}
// The listener builtins that name a listener act for listener 0 only.
void F_ListenerSetPosition(BuiltinArgs& a) {
    // Argument 0 is the listener, so the coordinates start at 1. The call is the one
    // audio_listener_position makes; for another listener nothing happens and nothing is reported.
    if (a.Int(0) == 0) Audio_ListenerPosition(a.Real(1), a.Real(2), a.Real(3));
}
void F_ListenerSetVelocity(BuiltinArgs& a) {
    if (a.Int(0) == 0) Audio_ListenerVelocity(a.Real(1), a.Real(2), a.Real(3));
}
void F_ListenerSetOrientation(BuiltinArgs& a) {
    // The same six values as audio_listener_orientation, moved up by one for the listener index,
    // which is why the row has seven arguments.
    if (a.Int(0) == 0) Audio_ListenerOrientation(a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), a.Real(6));
}
void F_ListenerGetData(BuiltinArgs& a) {
    // Another listener gets -1 instead of a map, so a script has to test the result before using
    // it as a map id. SetReal is returned here only to leave the handler in one statement.
    if (a.Int(0) != 0) return a.SetReal(-1);
    // Twelve floats in four groups of three: position at 0, velocity at 3, look-at at 6 and up at
    // 9. The keys below rely on this order.
    float v[12];
    Audio_ListenerData(v);
    // The first argument counts the entries, and each entry is a key, a number and a text. Adding
    // or removing a key means changing the count too. All values here are numbers, so each text is
    // kNoText.
    a.SetReal(DsMap_CreateFromArgs(12, "x", (double)v[0], kNoText, "y", (double)v[1], kNoText, "z", (double)v[2],
                                   kNoText, "vx", (double)v[3], kNoText, "vy", (double)v[4], kNoText, "vz",
                                   (double)v[5], kNoText, "lookat_x", (double)v[6], kNoText, "lookat_y", (double)v[7],
                                   kNoText, "lookat_z", (double)v[8], kNoText, "up_x", (double)v[9], kNoText, "up_y",
                                   (double)v[10], kNoText, "up_z", (double)v[11], kNoText));
}
void F_MasterGain(BuiltinArgs& a) { Audio_MasterGain(a.Real(0)); }
// Listener 0 reaches the same master gain as audio_master_gain; a call for another index is
// ignored.
void F_SetMasterGain(BuiltinArgs& a) {
    if (a.Int(0) == 0) Audio_MasterGain(a.Real(1));
}
// Another listener answers 0, which a script cannot tell from a master gain that really is 0.
void F_GetMasterGain(BuiltinArgs& a) { a.SetReal(a.Int(0) == 0 ? Audio_GetMasterGain() : 0); }
// A fixed 1, in keeping with the listener handlers here that accept index 0 alone.
void F_GetListenerCount(BuiltinArgs& a) { a.SetReal(1); }
void F_GetListenerInfo(BuiltinArgs& a) {
    // The same answer for an unknown listener as in F_ListenerGetData: -1 and no map.
    if (a.Int(0) != 0) return a.SetReal(-1);
    // The name entry is the one with a text, so its number is just a filler 0.0. The mask is a
    // constant 1 and does not follow audio_set_listener_mask.
    a.SetReal(DsMap_CreateFromArgs(3, "name", 0.0, "default", "mask", 1.0, kNoText, "index", 0.0, kNoText));
}
// Reads the default mask that audio_set_listener_mask writes; the masks of single sounds and
// emitters have builtins of their own.
void F_GetListenerMask(BuiltinArgs& a) { a.SetReal(Audio_GetDefaultListenerMask()); }
void F_SetListenerMask(BuiltinArgs& a) { Audio_SetDefaultListenerMask(a.UInt(0)); }
void F_FalloffSetModel(BuiltinArgs& a) { Audio_FalloffSetModel(a.Int(0)); }

// ---- Deprecated music ----

template <const char* const* Name>
void F_Deprecated(BuiltinArgs&) { Console_Main("%s :: deprecated function\n", *Name); }
// Kept apart from F_Deprecated because it has to give an answer: after the message the script
// reads 0, not playing.
void F_MusicIsPlaying(BuiltinArgs& a) {
    Console_Main("audio_music_is_playing :: deprecated function\n");
    a.SetReal(0);
}
// A string literal cannot be a template argument, but the address of a constant with static
// storage can. Each name is therefore a variable of its own, and F_Deprecated follows the pointer
// to print it.
const char* const kPlayMusic = "audio_play_music";
const char* const kStopMusic = "audio_stop_music";
const char* const kPauseMusic = "audio_pause_music";
const char* const kResumeMusic = "audio_resume_music";
const char* const kMusicGain = "audio_music_gain";

// ---- Groups and debugging ----

void F_GroupLoad(BuiltinArgs& a) { a.SetBool(AudioGroup_LoadGroup(a.Int(0))); }
void F_GroupUnload(BuiltinArgs& a) { a.SetBool(AudioGroup_Unload(a.Int(0))); }
void F_GroupIsLoaded(BuiltinArgs& a) { a.SetBool(AudioGroup_IsLoaded(a.Int(0))); }
// Returned as a number, while the load, unload and is-loaded handlers of the groups answer with a
// bool.
void F_GroupLoadProgress(BuiltinArgs& a) { a.SetReal(AudioGroup_GetProgress(a.Int(0))); }
void F_GroupName(BuiltinArgs& a) { a.SetString(AudioGroup_GetName(a.Int(0))); }
void F_GroupStopAll(BuiltinArgs& a) { Audio_StopGroup(a.Int(0)); }
void F_GroupSetGain(BuiltinArgs& a) { Audio_GroupSetGain(a.Int(0), a.Float(1), a.Int(2)); }
// Assigns the whole flag word instead of switching a single bit, so this and
// audio_sync_group_debug replace each other's setting and the last call wins.
void F_AudioDebug(BuiltinArgs& a) { g_Runner.debugFlags = a.Bool(0) ? 16 : 0; }

// ---- Buffer sounds, queues, streams, sync groups ----

void F_CreateBufferSound(BuiltinArgs& a) {
    // The arguments go through in script order: data buffer, type, rate, offset, length, layout.
    // The range checks are all in Audio_CreateBufferSound, which answers -1 when it refuses; there
    // is no engine test at this level.
    a.SetReal(Audio_CreateBufferSound(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5)));
}
void F_FreeBufferSound(BuiltinArgs& a) { a.SetReal(Audio_FreeBufferSound(a.Int(0))); }
void F_CreatePlayQueue(BuiltinArgs& a) {
    // Without the new engine the answer is -1, the same value a refused creation gives, so a
    // script needs only one test for failure.
    a.SetReal(Audio_NewEngine() ? Audio_CreatePlayQueue(a.Int(0), a.Int(1), a.Int(2)) : -1);
}
// Here the answer without the new engine is 0, which is also what Audio_FreePlayQueue returns for
// an id that names no queue. Success is 1.
void F_FreePlayQueue(BuiltinArgs& a) { a.SetReal(Audio_NewEngine() ? Audio_FreePlayQueue(a.Int(0)) : 0); }
void F_QueueSound(BuiltinArgs& a) {
    // A result other than -1 is the id of the queue's voice, so it can be passed to builtins that
    // take a playing sound.
    a.SetReal(Audio_NewEngine() ? Audio_QueueSound(a.Int(0), a.Int(1), a.Int(2), a.Int(3)) : -1);
}
void F_CreateStream(BuiltinArgs& a) { a.SetReal(Audio_CreateStream(a.Str(0))); }
void F_DestroyStream(BuiltinArgs& a) { a.SetReal(Audio_DestroyStream(a.Int(0))); }
// Looping is read as a real above 0, so 0.5 loops while 0 and negative numbers do not. This
// differs from the play builtins, which want at least 1.
void F_CreateSyncGroup(BuiltinArgs& a) { a.SetReal(Audio_CreateSyncGroup(a.Real(0) > 0)); }
void F_DestroySyncGroup(BuiltinArgs& a) { OggPlayer_DestroySyncGroup(a.Int(0)); }
void F_PlayInSyncGroup(BuiltinArgs& a) {
    // The row takes four arguments, but only the group and the sound are read; the last two are
    // marked v and have no effect.
    a.SetReal(Audio_NewEngine() ? Audio_PlayInSyncGroup(a.Int(0), a.Int(1)) : -1);
}
void F_StartSyncGroup(BuiltinArgs& a) { OggPlayer_PlaySyncGroup(a.Int(0)); }
void F_PauseSyncGroup(BuiltinArgs& a) { OggPlayer_PauseSyncGroup(a.Int(0)); }
void F_ResumeSyncGroup(BuiltinArgs& a) { OggPlayer_ResumeSyncGroup(a.Int(0)); }
void F_StopSyncGroup(BuiltinArgs& a) { OggPlayer_StopSyncGroup(a.Int(0)); }
void F_SyncGroupGetTrackPos(BuiltinArgs& a) { a.SetReal(OggPlayer_GetSyncGroupPosition(a.Int(0))); }
// The engine is tested first, so without the new engine the Ogg player is not asked and the answer
// is false.
void F_SyncGroupIsPlaying(BuiltinArgs& a) { a.SetBool(Audio_NewEngine() && OggPlayer_IsSyncGroupPlaying(a.Int(0))); }
void F_SyncGroupDebug(BuiltinArgs& a) {
    const int32_t group = a.Int(0);
    // Group -1 turns the debug output off. The index goes to the Ogg player in both cases, so -1
    // also replaces the group chosen before.
    g_Runner.debugFlags = group != -1 ? 32 : 0;
    OggPlayer_SetDebugSyncGroup(group);
}

// ---- Recording ----

void F_StartRecording(BuiltinArgs& a) { a.SetReal(Audio_StartRecording(a.Int(0))); }
void F_StopRecording(BuiltinArgs& a) { a.SetReal(Audio_StopRecording(a.Int(0))); }
void F_GetRecorderCount(BuiltinArgs& a) { a.SetReal(Audio_GetRecorderCount()); }
void F_GetRecorderInfo(BuiltinArgs& a) { a.SetReal(Audio_GetRecorderInfo(a.Int(0))); }

}  // namespace

// Registers the three sets in turn: legacy sounds, CD, then audio. The order of the calls and of
// the rows within each table is part of the result, so a row put in the middle would move all the
// builtins that come after it.
void InitAudioFunctions() {
    // Static, so the rows outlive this call. Several names share one handler; what differs between
    // them is argc and kinds, which still have to match the script's call even where the handler
    // reads just the first argument or none.
    static const BuiltinRow kSoundRows[] = {
        AUDIO_ROW("sound_play", 1, "i", F_SoundPlay),
        AUDIO_ROW("sound_loop", 1, "i", F_SoundLoop),
        AUDIO_ROW("sound_stop", 1, "i", F_SoundStop),
        AUDIO_ROW("sound_stop_all", 0, "", F_SoundStopAll),
        AUDIO_ROW("sound_isplaying", 1, "i", F_SoundIsPlaying),
        AUDIO_ROW("sound_volume", 2, "ir", F_SoundVolume),
        AUDIO_ROW("sound_fade", 3, "iri", F_SoundFade),
        AUDIO_ROW("sound_pan", 2, "ir", F_SoundCheckOnly),
        AUDIO_ROW("sound_background_tempo", 1, "r", F_Nothing),
        AUDIO_ROW("sound_global_volume", 1, "r", F_SoundGlobalVolume),
        AUDIO_ROW("sound_set_search_directory", 1, "s", F_Nothing),
        AUDIO_ROW("sound_effect_set", 2, "ii", F_SoundCheckOnly),
        AUDIO_ROW("sound_effect_chorus", 8, "irrrrrrr", F_SoundCheckOnly),
        AUDIO_ROW("sound_effect_compressor", 7, "irrrrrr", F_SoundCheckOnly),
        AUDIO_ROW("sound_effect_echo", 6, "irrrrr", F_SoundCheckOnly),
        AUDIO_ROW("sound_effect_flanger", 8, "irrrrrrr", F_SoundCheckOnly),
        AUDIO_ROW("sound_effect_gargle", 3, "irr", F_SoundCheckOnly),
        AUDIO_ROW("sound_effect_equalizer", 4, "irrr", F_SoundCheckOnly),
        AUDIO_ROW("sound_effect_reverb", 5, "irrrr", F_SoundCheckOnly),
        AUDIO_ROW("sound_3d_set_sound_position", 4, "irrr", F_SoundCheckOnly),
        AUDIO_ROW("sound_3d_set_sound_velocity", 4, "irrr", F_SoundCheckAlways),
        AUDIO_ROW("sound_3d_set_sound_distance", 3, "irr", F_SoundCheckAlways),
        AUDIO_ROW("sound_3d_set_sound_cone", 7, "irrrrrr", F_SoundCheckAlways),
    };
    // The array is passed without a count, so adding a row needs no second change here.
    Builtin_RegisterTable(kSoundRows);
    // Has to stay between the two tables, so that the CD builtins keep their place after the
    // legacy sounds and before the audio ones.
    CD_RegisterFunctions();
    // AUDIO_ROW puts AudioEntry in front of the handler, while BUILTIN_ROW goes round it. A new
    // row therefore chooses its behaviour under -noaudio by the macro it uses; the handlers
    // contain no test of their own.
    static const BuiltinRow kAudioRows[] = {
        AUDIO_ROW("audio_listener_position", 3, "rrr", F_ListenerPosition),
        AUDIO_ROW("audio_listener_velocity", 3, "rrr", F_ListenerVelocity),
        AUDIO_ROW("audio_listener_orientation", 6, "rrrrrr", F_ListenerOrientation),
        AUDIO_ROW("audio_emitter_position", 4, "irrr", F_EmitterPosition),
        AUDIO_ROW("audio_emitter_velocity", 4, "irrr", F_EmitterVelocity),
        AUDIO_ROW("audio_system", 0, "", F_AudioSystem),
        AUDIO_ROW("audio_emitter_create", 0, "", F_EmitterCreate),
        AUDIO_ROW("audio_emitter_free", 1, "i", F_EmitterFree),
        AUDIO_ROW("audio_play_sound", 3, "iri", F_PlaySound),
        AUDIO_ROW("audio_play_sound_on", 4, "iiir", F_PlaySoundOn),
        AUDIO_ROW("audio_play_sound_at", 9, "irrrrrrir", F_PlaySoundAt),
        AUDIO_ROW("audio_falloff_set_model", 1, "i", F_FalloffSetModel),
        AUDIO_ROW("audio_stop_sound", 1, "i", F_StopSound),
        AUDIO_ROW("audio_pause_sound", 1, "i", F_PauseSound),
        AUDIO_ROW("audio_resume_sound", 1, "i", F_ResumeSound),
        AUDIO_ROW("audio_pause_all", 0, "", F_PauseAll),
        AUDIO_ROW("audio_resume_all", 0, "", F_ResumeAll),
        AUDIO_ROW("audio_is_playing", 1, "i", F_IsPlaying),
        AUDIO_ROW("audio_is_paused", 1, "i", F_IsPaused),
        AUDIO_ROW("audio_exists", 1, "i", F_AudioExists),
        BUILTIN_ROW("audio_system_is_available", 0, "", F_AudioSystemIsAvailable),
        BUILTIN_ROW("audio_sound_is_playable", 1, "i", F_AudioExists),
        AUDIO_ROW("audio_master_gain", 1, "r", F_MasterGain),
        AUDIO_ROW("audio_emitter_exists", 1, "i", F_EmitterExists),
        AUDIO_ROW("audio_get_type", 1, "i", F_AudioGetType),
        AUDIO_ROW("audio_emitter_gain", 2, "ir", F_EmitterGain),
        AUDIO_ROW("audio_emitter_pitch", 2, "ir", F_EmitterPitch),
        AUDIO_ROW("audio_emitter_falloff", 4, "irrr", F_EmitterFalloff),
        AUDIO_ROW("audio_channel_num", 1, "i", F_AudioChannelNum),
        AUDIO_ROW("audio_play_music", 2, "vv", F_Deprecated<&kPlayMusic>),
        AUDIO_ROW("audio_stop_music", 0, "", F_Deprecated<&kStopMusic>),
        AUDIO_ROW("audio_pause_music", 0, "", F_Deprecated<&kPauseMusic>),
        AUDIO_ROW("audio_resume_music", 0, "", F_Deprecated<&kResumeMusic>),
        AUDIO_ROW("audio_music_is_playing", 0, "", F_MusicIsPlaying),
        AUDIO_ROW("audio_music_gain", 2, "vv", F_Deprecated<&kMusicGain>),
        AUDIO_ROW("audio_sound_gain", 3, "ifi", F_SoundGain),
        AUDIO_ROW("audio_sound_pitch", 2, "if", F_SoundPitch),
        AUDIO_ROW("audio_stop_all", 0, "", F_StopAll),
        AUDIO_ROW("audio_sound_length", 1, "i", F_SoundLength),
        AUDIO_ROW("audio_emitter_get_gain", 1, "i", F_EmitterGet<0>),
        AUDIO_ROW("audio_emitter_get_pitch", 1, "i", F_EmitterGet<1>),
        AUDIO_ROW("audio_emitter_get_x", 1, "i", F_EmitterGet<2>),
        AUDIO_ROW("audio_emitter_get_y", 1, "i", F_EmitterGet<3>),
        AUDIO_ROW("audio_emitter_get_z", 1, "i", F_EmitterGet<4>),
        AUDIO_ROW("audio_emitter_get_vx", 1, "i", F_EmitterGet<5>),
        AUDIO_ROW("audio_emitter_get_vy", 1, "i", F_EmitterGet<6>),
        AUDIO_ROW("audio_emitter_get_vz", 1, "i", F_EmitterGet<7>),
        AUDIO_ROW("audio_listener_set_position", 4, "irrr", F_ListenerSetPosition),
        AUDIO_ROW("audio_listener_set_velocity", 4, "irrr", F_ListenerSetVelocity),
        AUDIO_ROW("audio_listener_set_orientation", 7, "irrrrrr", F_ListenerSetOrientation),
        AUDIO_ROW("audio_listener_get_data", 1, "i", F_ListenerGetData),
        AUDIO_ROW("audio_set_master_gain", 2, "ir", F_SetMasterGain),
        AUDIO_ROW("audio_get_master_gain", 1, "i", F_GetMasterGain),
        AUDIO_ROW("audio_sound_get_gain", 1, "i", F_SoundGetGain),
        AUDIO_ROW("audio_sound_get_pitch", 1, "i", F_SoundGetPitch),
        AUDIO_ROW("audio_get_name", 1, "i", F_AudioGetName),
        AUDIO_ROW("audio_sound_set_track_position", 2, "if", F_SetTrackPosition),
        AUDIO_ROW("audio_sound_get_track_position", 1, "i", F_GetTrackPosition),
        AUDIO_ROW("audio_group_load", 1, "i", F_GroupLoad),
        AUDIO_ROW("audio_group_unload", 1, "i", F_GroupUnload),
        AUDIO_ROW("audio_group_is_loaded", 1, "i", F_GroupIsLoaded),
        AUDIO_ROW("audio_group_load_progress", 1, "i", F_GroupLoadProgress),
        AUDIO_ROW("audio_group_name", 1, "i", F_GroupName),
        AUDIO_ROW("audio_group_stop_all", 1, "i", F_GroupStopAll),
        AUDIO_ROW("audio_group_set_gain", 3, "ifi", F_GroupSetGain),
        AUDIO_ROW("audio_create_buffer_sound", 6, "iiiiii", F_CreateBufferSound),
        AUDIO_ROW("audio_free_buffer_sound", 1, "i", F_FreeBufferSound),
        AUDIO_ROW("audio_create_play_queue", 3, "iii", F_CreatePlayQueue),
        AUDIO_ROW("audio_free_play_queue", 1, "i", F_FreePlayQueue),
        AUDIO_ROW("audio_queue_sound", 4, "iiii", F_QueueSound),
        AUDIO_ROW("audio_start_recording", 1, "i", F_StartRecording),
        BUILTIN_ROW("audio_stop_recording", 1, "i", F_StopRecording),
        AUDIO_ROW("audio_get_recorder_count", 0, "", F_GetRecorderCount),
        AUDIO_ROW("audio_get_recorder_info", 1, "i", F_GetRecorderInfo),
        AUDIO_ROW("audio_sound_get_listener_mask", 1, "i", F_SoundGetListenerMask),
        AUDIO_ROW("audio_sound_set_listener_mask", 2, "iu", F_SoundSetListenerMask),
        AUDIO_ROW("audio_emitter_get_listener_mask", 1, "i", F_EmitterGetListenerMask),
        AUDIO_ROW("audio_emitter_set_listener_mask", 2, "iu", F_EmitterSetListenerMask),
        AUDIO_ROW("audio_get_listener_mask", 0, "", F_GetListenerMask),
        AUDIO_ROW("audio_set_listener_mask", 1, "u", F_SetListenerMask),
        AUDIO_ROW("audio_get_listener_info", 1, "i", F_GetListenerInfo),
        AUDIO_ROW("audio_get_listener_count", 0, "", F_GetListenerCount),
        AUDIO_ROW("audio_create_sync_group", 1, "r", F_CreateSyncGroup),
        AUDIO_ROW("audio_destroy_sync_group", 1, "i", F_DestroySyncGroup),
        AUDIO_ROW("audio_play_in_sync_group", 4, "iivv", F_PlayInSyncGroup),
        AUDIO_ROW("audio_start_sync_group", 1, "i", F_StartSyncGroup),
        AUDIO_ROW("audio_pause_sync_group", 1, "i", F_PauseSyncGroup),
        AUDIO_ROW("audio_resume_sync_group", 1, "i", F_ResumeSyncGroup),
        AUDIO_ROW("audio_stop_sync_group", 1, "i", F_StopSyncGroup),
        AUDIO_ROW("audio_sync_group_get_track_pos", 1, "i", F_SyncGroupGetTrackPos),
        AUDIO_ROW("audio_sync_group_debug", 1, "i", F_SyncGroupDebug),
        AUDIO_ROW("audio_sync_group_is_playing", 1, "i", F_SyncGroupIsPlaying),
        AUDIO_ROW("audio_create_stream", 1, "s", F_CreateStream),
        AUDIO_ROW("audio_destroy_stream", 1, "i", F_DestroyStream),
        AUDIO_ROW("audio_debug", 1, "b", F_AudioDebug),
    };
    // Comes last, after both tables and the CD set are in place, so rows appended to the end of
    // this table leave the positions of the earlier builtins in the group as they are.
    Builtin_RegisterTable(kAudioRows);
}
