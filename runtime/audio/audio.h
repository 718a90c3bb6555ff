// The audio engine as the rest of the runtime reaches it: the sound tables read from SOND, AUDO
// and AGRP, start-up and shut-down, voices, emitters and the listener, audio groups, the per-frame
// tick, and the legacy sound engine behind the "sound_" builtins.
//
// Audio ids: 0..n-1 sound assets, 100000+ buffer sounds, 200000+ play queues, 300000+ streams,
// 400001 upward voices (one playing instance of a sound).
#pragma once
#include <cstdint>

constexpr int32_t AUDIO_BUFFER_SOUND_BASE = 100000;
constexpr int32_t AUDIO_QUEUE_BASE = 200000;
constexpr int32_t AUDIO_STREAM_BASE = 300000;
constexpr int32_t AUDIO_VOICE_BASE = 400000;

struct AudioSound;
struct AudioVoice;

// ---- Builtin registration (the "Sound.." group) ----
void InitAudioFunctions();

// ---- Chunk readers (new engine) ----
// Offsets inside the chunks count from `file`, which holds fileSize bytes.
bool Audio_Load(const uint8_t* chunk, uint32_t length, const uint8_t* file, uint32_t fileSize);
bool Audio_WAVs(const uint8_t* chunk, uint32_t length, const uint8_t* file, uint32_t fileSize, int32_t group);
bool AudioGroup_Load(const uint8_t* chunk, uint32_t length, const uint8_t* file, uint32_t fileSize);

// ---- Start-up, preparation and shut-down ----
// The sound step of the resource preparation: the hardware layer (device and mixer context), the
// engine, then the sounds' data. Nothing starts under -noaudio.
void Sound_Prepare();
// The shut-down step: the engine, the mixer context and the device.
void Sound_Quit();
// Forgets every table of both engines (a new game in the same process).
void Sound_FreeAll();
// The per-frame sound update: the legacy engine's tick, then Audio_Tick.
void Sound_Tick();
// While audio is suspended both ticks do nothing: no fade of either engine advances, no gain,
// emitter position or listener reaches the mixer and no queue buffer is handed back; the sounds
// themselves play on in the mixer. Clear at the start of every game.
void Audio_SetSuspended(bool suspended);
bool Audio_Suspended();
void Audio_Init(void* hardware);
void Audio_PrepareSounds();
void Audio_Quit();
void Audio_Tick();
// The audio debug view over the frame, in the debug overlay's window pixels: one row per playing,
// paused or stopped mixer source with its buffer queue. Nothing without a mixer context.
void Audio_DebugDraw();
// The sync-group debug view: the group `audio_sync_group_debug` chose, its source's queue and a
// line per slot; only the count of groups while none is chosen.
void COggAudio_DebugDraw();
// The "audio_system_status" event, once after the first room has started.
void Audio_PostSystemStatus();
// The game end: every voice stops at once.
void Audio_StopAllImmediately();

// ---- Sounds ----
AudioSound* Audio_GetSound(int32_t id);
bool Audio_Exists(int32_t id);
int32_t Audio_FindSound(const char* name);
const char* Audio_GetName(int32_t id);
int32_t Audio_GetType(int32_t id);
int32_t Audio_SoundCount();
void Audio_SetChannelCount(int32_t count);
int32_t Audio_ChannelCount();
bool Audio_IsGroupIdle(int32_t group);
int32_t Audio_CheckError(const char* label);

// ---- Voices ----
int32_t Audio_PlaySoundSimple(int32_t sound, double priority, bool loop);
int32_t Audio_PlaySoundAt(int32_t sound, double x, double y, double z, double reference, double maximum,
                          double factor, bool loop, double priority);
int32_t Audio_PlaySound(int32_t emitter, int32_t sound, bool loop, double priority);
void Audio_StopSound(int32_t id);
void Audio_StopAll();
void Audio_StopGroup(int32_t group);
void Audio_PauseSound(int32_t id);
void Audio_ResumeSound(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();
bool Audio_IsPlaying(int32_t id);
bool Audio_IsPaused(int32_t id);
void Audio_SoundGain(int32_t id, float gain, int32_t milliseconds);
double Audio_GetSoundGain(int32_t id);
void Audio_SoundPitch(int32_t id, float pitch);
double Audio_GetSoundPitch(int32_t id);
void Audio_SetVoiceListenerMask(int32_t id, uint32_t mask);
uint32_t Audio_GetVoiceListenerMask(int32_t id);
double Audio_GetSoundLength(int32_t id);
void Audio_SetTrackPos(int32_t id, float seconds);
double Audio_GetTrackPos(int32_t id);
void Audio_GroupSetGain(int32_t group, float gain, int32_t milliseconds);

// ---- Buffer sounds, play queues, streams and sync groups ----
// A buffer sound from a data buffer's bytes: its id, or -1 (with the report).
int32_t Audio_CreateBufferSound(int32_t buffer, int32_t type, int32_t rate, int32_t offset, int32_t length,
                                int32_t layout);
// 1 freed, 0 not a buffer sound.
int32_t Audio_FreeBufferSound(int32_t id);
int32_t Audio_CreatePlayQueue(int32_t type, int32_t rate, int32_t layout);
// The queue's voice id, or -1.
int32_t Audio_QueueSound(int32_t queue, int32_t buffer, int32_t offset, int32_t length);
int32_t Audio_FreePlayQueue(int32_t queue);
// A stream of an Ogg file found in the save area or among the game's files; -1 when not found.
int32_t Audio_CreateStream(const char* name);
int32_t Audio_DestroyStream(int32_t id);
int32_t Audio_CreateSyncGroup(bool looping);
// The slot of the sound in the group, or -1.
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t sound);

// ---- Recording ----
int32_t Audio_GetRecorderCount();
// A new map describing the capture device, or -1.
int32_t Audio_GetRecorderInfo(int32_t device);
int32_t Audio_StartRecording(int32_t device);
int32_t Audio_StopRecording(int32_t recorder);

// ---- Emitters, listener, falloff ----
int32_t Audio_EmitterCreate();
void Audio_EmitterFree(int32_t emitter);
bool Audio_EmitterExists(int32_t emitter);
void Audio_EmitterPosition(int32_t emitter, double x, double y, double z);
void Audio_EmitterVelocity(int32_t emitter, double x, double y, double z);
void Audio_EmitterGain(int32_t emitter, double gain);
void Audio_EmitterPitch(int32_t emitter, double pitch);
void Audio_EmitterFalloff(int32_t emitter, double reference, double maximum, double factor);
void Audio_EmitterSetListenerMask(int32_t emitter, uint32_t mask);
// Which value of an emitter: 0 gain, 1 pitch, 2-4 x y z, 5-7 vx vy vz.
double Audio_EmitterGet(int32_t emitter, int which);
uint32_t Audio_EmitterGetListenerMask(int32_t emitter);
int32_t Audio_EmitterCount();
void Audio_ListenerPosition(double x, double y, double z);
void Audio_ListenerVelocity(double x, double y, double z);
void Audio_ListenerOrientation(double ax, double ay, double az, double ux, double uy, double uz);
// The twelve values: position, velocity, at, up.
void Audio_ListenerData(float out[12]);
void Audio_MasterGain(double gain);
double Audio_GetMasterGain();
uint32_t Audio_GetDefaultListenerMask();
void Audio_SetDefaultListenerMask(uint32_t mask);
void Audio_FalloffSetModel(int32_t model);
int32_t Audio_FalloffModel();

// ---- Audio groups ----
bool AudioGroup_LoadGroup(int32_t index);
bool AudioGroup_Unload(int32_t index);
bool AudioGroup_IsLoaded(int32_t index);
int32_t AudioGroup_GetProgress(int32_t index);
const char* AudioGroup_GetName(int32_t index);
int32_t AudioGroup_Count();
// Called by the load thread when it starts (loaded 0) and after each sound it prepared; tests use
// it to watch the progress.
typedef void (*AudioGroupLoadHook)(int32_t group, int32_t loaded);
void AudioGroup_SetLoadHook(AudioGroupLoadHook hook);
// Threadless, a group's sounds are prepared inside AudioGroup_LoadGroup, and the next update takes
// the group in: a seeded test's game then loads at the same frame however busy the machine is.
void AudioGroup_SetThreadless(bool threadless);

// ---- The legacy sound engine (SOND and the embedded sound table when the new engine is off) ----
struct CSound {
    int32_t kind = -1;
    char* extension = nullptr;
    char* fileName = nullptr;
    uint8_t* fileData = nullptr;   // bytes of a file loaded at run time
    int32_t fileSize = 0;
    bool preload = true;
    int32_t effects = 0;
    double volume = 1.0, pan = 0.0;
    int32_t slot = -1;
    const uint8_t* embedded = nullptr;   // length word, then a WAVE image, inside the game data
    int32_t embeddedIndex = -1;

    void Reset();
    bool LoadFromFile(const char* path, int32_t kind, bool preload);
    int32_t CreateSound();
    void Preload();
    int32_t GetSoundId();
    void Free() { slot = -1; }
};
// Whether the new audio engine is on (the legacy builtins then return at once).
bool Audio_NewEngine();
// Plays, stops or tests a legacy sound's hardware slot.
void Sound_PlaySlot(const char* name, int32_t slot, bool loop);
bool Sound_IsPlayingSlot(const char* name, int32_t slot);
void Sound_StopSlot(const char* name, int32_t slot);
bool Sound_Init(const uint8_t* chunk, uint32_t length, const uint8_t* file, uint32_t fileSize);
bool Wave_Init(const uint8_t* chunk, uint32_t length, const uint8_t* file, uint32_t fileSize);
void Sound_Clear();
void Sound_PrepareAll();
int32_t Sound_Add(const char* file, int32_t kind, bool preload);
bool Sound_Replace(int32_t index, const char* file, int32_t kind, bool preload);
bool Sound_Delete(int32_t index);
CSound* Sound_Get(int32_t index);
bool Sound_Exists(int32_t index);
int32_t Sound_Find(const char* name);
const char* Sound_GetName(int32_t index);
int32_t Sound_Count();
