// The legacy sound engine: CSound assets from SOND and the embedded sound table (read when the new
// engine is off), the small hardware layer that plays them with four sources per sound and
// tick-based fades, background music (an MP3 file, and a MIDI name played as the MP3 file of the
// same name) on the music player, and the sound start-up and shut-down both engines share.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/layers.h"
#include "audio/audio_internal.h"
#include "audio/legacy_music.h"
#include "audio/mixer.h"
#include "core/byte_reader.h"
#include "core/console.h"
#include "core/memory.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runner.h"
#include "data/save_area.h"
#include "script/code.h"

namespace {

// One loaded sound: a buffer shared by four sources, so up to four plays can overlap. volume
// excludes the master volume, which is multiplied in whenever a gain is set. While fadeTicks is
// above 0, each tick adds fadeStep to volume.
struct HardwareSound {
    uint32_t buffer = 0;
    uint32_t sources[4] = {};
    int32_t next = 0;
    float volume = 1.0f;
    int32_t fadeTicks = 0;
    float fadeStep = 0;
};

// What CSound::slot indexes. sound stays null for a slot that loaded no samples, such as an MP3
// that is played by name through the music player.
struct HardwareSlot {
    bool inUse = false;
    int32_t kind = 0;
    HardwareSound* sound = nullptr;
};

// g_sounds and g_soundNames run in parallel, and the position is the sound's id. Deleted or
// unreadable sounds stay as null entries so that later ids don't shift.
std::vector<CSound*> g_sounds;
std::vector<char*> g_soundNames;
std::vector<HardwareSlot> g_slots;
float g_masterVolume = 1.0f;
bool g_hardwareInitialised = false;
// Set by CreateSound just before loading; HardwareLoad gives this name to the new buffer.
std::string g_bufferName;

// The music as the sound layer sees it. The alias stands for one opened music file: a play opens
// the next one, and only a stop of music that still plays closes it (back to 0), so music that
// finished by itself stays open until the next play.
struct Music {
    // The name the music was started with. Stop and is-playing requests are matched against it.
    std::string current;
    float volume = 1.0f;
    int32_t fadeTicks = 0;
    float fadeStep = 0;
    int32_t alias = 0;
};
Music g_music;

// Null text gives an owned empty string, not null. The copy must be released with
// MemoryManager_Free.
char* CopyText(const char* text) {
    size_t n = text ? strlen(text) : 0;
    char* copy = (char*)MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false);
    if (n) memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

// Offset 0 stands for no text. The terminating zero must lie inside the file, otherwise a later
// strlen would run past its end.
const char* TextAt(const uint8_t* file, uint32_t fileSize, uint32_t offset) {
    if (!file || offset == 0 || offset >= fileSize) return nullptr;
    return memchr(file + offset, 0, fileSize - offset) ? (const char*)(file + offset) : nullptr;
}

void PrintError() {
    // alGetError clears the error it returns, so calling this after each step keeps an error from
    // being blamed on a later one.
    if (int32_t e = alGetError()) Console_Main("AL Error : %08x(%d)\n", (unsigned)e, e);
}

// Takes the first free slot or appends one. Growing the vector moves the HardwareSlot entries, so
// keep the index rather than a pointer to a slot; the HardwareSound objects are on the heap and
// don't move.
int32_t NewSlot(int32_t kind) {
    size_t i = 0;
    while (i < g_slots.size() && g_slots[i].inUse) ++i;
    if (i == g_slots.size()) g_slots.emplace_back();
    // Kind 3 is stored as 1, so the volume functions need only one test for music.
    g_slots[i] = HardwareSlot{true, kind == 3 ? 1 : kind, nullptr};
    return (int32_t)i;
}

// Null covers both a bad index, including the -1 of a sound without a slot, and a slot with no
// samples, so callers need a single check.
HardwareSound* SlotSound(int32_t slot) {
    if (slot < 0 || (size_t)slot >= g_slots.size()) return nullptr;
    return g_slots[(size_t)slot].sound;
}

// Null on failure. The caller stores that in the slot, which then exists but plays nothing.
HardwareSound* HardwareLoad(const uint8_t* image, int32_t length) {
    uint32_t buffer = alutCreateBufferFromFileImage(image, length);
    if (buffer == 0) {
        Console_Main("error on loading sfx\n");
        return nullptr;
    }
    if (int32_t e = alGetError()) {
        Console_Main("AL error on load %08x(%d)\n", (unsigned)e, e);
        return nullptr;
    }
    HardwareSound* h = new HardwareSound();
    h->buffer = buffer;
    alGenSources(4, h->sources);
    PrintError();
    // All four sources point to the same buffer, so the samples are held once.
    for (uint32_t source : h->sources) {
        alSourcei(source, AL_BUFFER, (int32_t)buffer);
        PrintError();
        alBufferSetName(buffer, g_bufferName.c_str());
        PrintError();
    }
    return h;
}

// Frames a fade of that many milliseconds lasts at the current speed (at least one).
int32_t FadeTicks(int32_t milliseconds) {
    // Used when neither the game speed nor a room supplies one.
    int32_t speed = 30;
    if (g_Version2 && g_GameSpeed.fps > 0) speed = (int32_t)g_GameSpeed.GetFPS();
    else if (Run_Room) speed = Run_Room->speed;
    // Whole milliseconds: at speed 60 a frame counts as 16 ms, so 500 ms lasts 31 ticks. A speed
    // above 1000 gives 0 here, which is raised to 1 to avoid dividing by zero below.
    int32_t frameMs = speed > 0 ? 1000 / speed : 1000;
    if (frameMs < 1) frameMs = 1;
    int32_t ticks = milliseconds / frameMs;
    return ticks < 1 ? 1 : ticks;
}

// Only sets up the fade; SoundHardware_Tick carries it out. It starts from the current volume, so
// a new fade takes over wherever a running one has got to. From 1.0 to 0.5 in 10 ticks the step is
// -0.05.
void HardwareSetVolume(HardwareSound* h, float volume, int32_t milliseconds) {
    if (!h) return;
    h->fadeTicks = FadeTicks(milliseconds);
    h->fadeStep = (volume - h->volume) / (float)h->fadeTicks;
}

// The comparison is case-sensitive: "theme.MP3" does not end with ".mp3".
bool EndsWith(const char* text, const char* ending) {
    size_t n = strlen(text), m = strlen(ending);
    return n >= m && !memcmp(text + n - m, ending, m);
}

// With no music opened the volume just stays in g_music, and PlayMP3 applies it once the next file
// plays.
void MusicVolume() {
    if (g_music.alias) LegacyMusic_SetVolume(g_music.volume);
}

bool MusicPlaying() { return g_music.alias != 0 && LegacyMusic_Playing(); }

void StopMusic() {
    // The name is dropped even if the music has already ended by itself, so later requests no
    // longer match it.
    g_music.current.clear();
    if (!MusicPlaying()) return;
    LegacyMusic_Stop();
    g_music.alias = 0;
}

void PlayMP3(const std::string& path, bool loop) {
    if (!g_music.current.empty()) StopMusic();
    g_music.current = path;
    // Raised before MusicVolume, which does nothing while alias is 0.
    ++g_music.alias;
    if (LegacyMusic_Play(path.c_str(), loop)) MusicVolume();
}

// A MIDI file is played as the MP3 file of the same name: "theme.mid" and "theme.midi" both as
// "theme.mp3".
void PlayMIDI(const std::string& path, bool loop) {
    const size_t dot = path.find_last_of('.');
    PlayMP3(path.substr(0, dot) + ".mp3", loop);
}

}  // namespace

bool Sound_LegacyOff() { return g_Runner.noAudio; }

// ---- Chunks and tables ----

void Sound_Clear() {
    for (CSound* s : g_sounds) {
        // Reset frees the strings and the file data the sound owns. embedded points into the game
        // file and is not freed.
        if (s) s->Reset();
        delete s;
    }
    g_sounds.clear();
    for (char* n : g_soundNames) MemoryManager_Free(n);
    g_soundNames.clear();
}

// Returns true even for a table that doesn't fit, which is logged and leaves no sounds. Entries
// with offset 0 or a truncated record stay null and keep their id.
bool Sound_Init(const uint8_t* chunk, uint32_t length, const uint8_t* file, uint32_t fileSize) {
    Console_Verbose("Sound_Init()\n");
    Sound_Clear();
    ByteReader r(chunk, length);
    uint32_t count = r.U32();
    // Checked before the tables are sized, so a damaged count can't cause a huge allocation. The
    // product is 64-bit because 0x40000000 * 4 would wrap to 0 in 32 bits.
    if (r.failed || !r.Has((uint64_t)count * 4)) {
        Console_Main("Sound_Init: the sound table does not fit its chunk\n");
        return true;
    }
    g_sounds.assign(count, nullptr);
    g_soundNames.assign(count, nullptr);
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t offset = r.U32();
        if (offset == 0) continue;
        ByteReader e(file, fileSize, offset);
        // The reads must stay in this order, as each one moves the reader on to the next field.
        uint32_t name = e.U32();
        int32_t kind = e.I32();
        uint32_t extension = e.U32(), fileName = e.U32();
        int32_t effects = e.I32();
        float volume = e.F32(), pan = e.F32();
        int32_t preload = e.I32(), dataIndex = e.I32();
        if (e.failed) continue;
        CSound* s = new CSound();
        s->kind = kind;
        s->extension = CopyText(TextAt(file, fileSize, extension));
        s->fileName = CopyText(TextAt(file, fileSize, fileName));
        s->effects = effects;
        s->volume = volume;
        s->pan = pan;
        s->preload = preload != 0;
        s->embeddedIndex = dataIndex;
        g_sounds[k] = s;
        g_soundNames[k] = CopyText(TextAt(file, fileSize, name));
    }
    return true;
}

// Turns each sound's embeddedIndex into a pointer to its data. It walks g_sounds, so Sound_Init
// has to run first.
bool Wave_Init(const uint8_t* chunk, uint32_t length, const uint8_t* file, uint32_t fileSize) {
    Console_Verbose("Wave_Init()\n");
    ByteReader r(chunk, length);
    uint32_t count = r.U32();
    if (r.failed || !r.Has((uint64_t)count * 4)) return true;
    for (CSound* s : g_sounds) {
        if (!s || s->embeddedIndex < 0 || (uint32_t)s->embeddedIndex >= count) continue;
        uint32_t offset, size;
        // The 4 skips the count at the start of the chunk. memcpy is used because the chunk need
        // not be aligned for a 32-bit read.
        memcpy(&offset, chunk + 4 + (size_t)s->embeddedIndex * 4, 4);
        // The length word must be read successfully before the subtraction, which would wrap if
        // offset + 4 lay beyond the file. With fileSize 1000 and offset 900, size may be at most
        // 96.
        if (offset == 0 || !ReadU32At(file, fileSize, offset, &size) || size > fileSize - offset - 4) continue;
        // Points to the length word, not to the samples, and into the caller's file, which must
        // stay in memory as long as the sounds do.
        s->embedded = file + offset;
    }
    return true;
}

void Sound_PrepareAll() {
    for (CSound* s : g_sounds)
        if (s) s->Preload();
}

CSound* Sound_Get(int32_t index) {
    if (index < 0 || (size_t)index >= g_sounds.size()) return nullptr;
    return g_sounds[(size_t)index];
}
bool Sound_Exists(int32_t index) { return Sound_Get(index) != nullptr; }
int32_t Sound_Count() { return (int32_t)g_sounds.size(); }

// Returns the lowest id when several sounds share a name. Deleted sounds have no name and are
// passed over.
int32_t Sound_Find(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_soundNames.size(); ++i)
        if (g_soundNames[i] && !strcmp(g_soundNames[i], name)) return (int32_t)i;
    return -1;
}

const char* Sound_GetName(int32_t index) {
    if (index < 0 || (size_t)index >= g_soundNames.size() || !g_soundNames[(size_t)index]) return "<undefined>";
    return g_soundNames[(size_t)index];
}

// Both tables grow before the load, so they stay the same length. A failed load returns -1 but
// leaves its null entry, and the next sound added gets the id after it.
int32_t Sound_Add(const char* file, int32_t kind, bool preload) {
    g_sounds.push_back(nullptr);
    g_soundNames.push_back(CopyText(file));
    CSound* s = new CSound();
    if (!s->LoadFromFile(file, kind, preload)) {
        delete s;
        return -1;
    }
    g_sounds.back() = s;
    return (int32_t)g_sounds.size() - 1;
}

// The new sound is loaded before the old one is touched, so a failure leaves the old one in place.
// The id keeps its name in g_soundNames.
bool Sound_Replace(int32_t index, const char* file, int32_t kind, bool preload) {
    if (index < 0 || (size_t)index >= g_sounds.size()) return false;
    CSound* s = new CSound();
    if (!s->LoadFromFile(file, kind, preload)) {
        delete s;
        return false;
    }
    if (CSound* old = g_sounds[(size_t)index]) {
        old->Reset();
        delete old;
    }
    g_sounds[(size_t)index] = s;
    return true;
}

bool Sound_Delete(int32_t index) {
    // Sound_Get also checks the range, which makes index valid for both tables below.
    CSound* s = Sound_Get(index);
    if (!s) return false;
    s->Reset();
    delete s;
    g_sounds[(size_t)index] = nullptr;
    MemoryManager_Free(g_soundNames[(size_t)index]);
    g_soundNames[(size_t)index] = nullptr;
    return true;
}

// ---- CSound ----

void CSound::Reset() {
    MemoryManager_Free(extension);
    MemoryManager_Free(fileName);
    MemoryManager_Free(fileData);
    extension = fileName = nullptr;
    fileData = nullptr;
    fileSize = 0;
    // -1 matches no kind in CreateSound, so a reset sound gets no slot until it is loaded again.
    kind = -1;
    volume = 1.0;
    pan = 0.0;
    effects = 0;
    preload = true;
    slot = -1;
}

// Fails before changing any member if the path can't be mapped or opened. The mapped name is used
// to reach the file, while extension and fileName come from the path as given: "music/theme.mp3"
// gives ".mp3" and "theme.mp3".
bool CSound::LoadFromFile(const char* path, int32_t newKind, bool newPreload) {
    char mapped[LOADSAVE_NAME_MAX];
    if (!path) return false;
    LoadSave_BundleFileName(mapped, sizeof mapped, path);
    if (!mapped[0] || !LoadSave_CanOpen(mapped))
        return false;
    const char* dot = strrchr(path, '.');
    const char* slash = strrchr(path, '/');
    // Either kind of slash may separate folders; the later one in the path counts.
    if (const char* back = strrchr(path, '\\'); back && (!slash || back > slash)) slash = back;
    MemoryManager_Free(extension);
    MemoryManager_Free(fileName);
    // A dot inside a folder name is not an extension: "a.b/tune" gives an empty one.
    extension = CopyText(dot && (!slash || dot > slash) ? dot : "");
    fileName = CopyText(slash ? slash + 1 : path);
    MemoryManager_Free(fileData);
    fileData = LoadSave_ReadFile(mapped, &fileSize);
    kind = newKind;
    preload = newPreload;
    if (preload) CreateSound();
    return true;
}

// Gives the sound a slot and, where there is sample data, a loaded HardwareSound. Without data, or
// with an unknown kind, slot keeps its earlier value, -1 after a Reset.
int32_t CSound::CreateSound() {
    g_bufferName = fileName ? fileName : "";
    // Such a sound gets a slot without samples, because Sound_PlaySlot starts MP3 files by name.
    // It returns before the volume call at the end.
    if (kind != 0 && extension && !strncmp(extension, ".mp3", 4)) {
        slot = NewSlot(kind);
        return slot;
    }
    if (kind == 0 || kind == 1 || kind == 2) {
        if (!fileData && !embedded) return slot;
        int32_t s = NewSlot(kind);
        // Embedded data is preferred to file data, except for kind 1, which loads from file data
        // only.
        if (embedded && kind != 1) {
            uint32_t size;
            // The first four bytes hold the length; the sound image follows them.
            memcpy(&size, embedded, 4);
            g_slots[(size_t)s].sound = HardwareLoad(embedded + 4, (int32_t)size);
        } else if (fileData) {
            g_slots[(size_t)s].sound = HardwareLoad(fileData, fileSize);
        }
        slot = s;
    } else if (kind == 3) {
        slot = NewSlot(3);
    } else {
        return slot;
    }
    // 0 ms is still a fade of one tick, so the volume takes effect at the next SoundHardware_Tick.
    // For kinds 1 and 3 this sets the volume of the shared music.
    Sound_SetSlotVolume(slot, (float)volume, 0);
    return slot;
}

// Sounds without the preload flag wait for their first GetSoundId.
void CSound::Preload() {
    if (preload) CreateSound();
}

// A sound whose creation failed still has slot -1, so the next call tries again.
int32_t CSound::GetSoundId() {
    if (slot < 0) CreateSound();
    return slot;
}

// ---- The hardware layer ----

// A process may exit while a game still runs (no game end ran): the voices, players, group loads
// and the output device would go on mixing, decoding and loading on their threads while the
// process destroys the statics they read. The game end's own audio step runs then instead; after
// a game end it finds nothing to do.
static void SoundHardware_QuitAtExit() { SoundHardware_Quit(); }

void SoundHardware_Create() {
    g_masterVolume = 1.0f;
    if (!g_Runner.noAudio) {
        // Registered once, after the statics of the program were built, so it runs before any of
        // them is destroyed.
        static bool exitHookSet = false;
        if (!exitHookSet) exitHookSet = atexit(SoundHardware_QuitAtExit) == 0;
        // A game before this one in the process may have left its music playing.
        LegacyMusic_Quit();
        g_hardwareInitialised = true;
        g_music = Music{};
        int zero = 0;
        char* none[] = {nullptr};
        alutInit(&zero, none);
        PrintError();
    }
    // Runs with audio off as well. Slot numbers handed out earlier mean nothing after this.
    for (HardwareSlot& s : g_slots) delete s.sound;
    g_slots.clear();
    Audio_Init(nullptr);
}

void SoundHardware_Quit() {
    // The flag is cleared at the end, so a second call, such as the one at process exit, returns
    // here.
    if (!g_hardwareInitialised || g_Runner.noAudio) return;
    Audio_Quit();
    // The music source is the mixer context's: it goes first.
    LegacyMusic_Quit();
    alutExit();
    g_music = Music{};
    g_hardwareInitialised = false;
}

void SoundHardware_Tick() {
    if (Audio_Off() || Audio_Suspended() || !g_hardwareInitialised) return;
    Audio_CheckError("SoundHardware::Tick");
    for (HardwareSlot& slot : g_slots) {
        HardwareSound* h = slot.sound;
        if (!h || h->fadeTicks <= 0) continue;
        h->volume += h->fadeStep;
        // Keeps the volume within 0 to 1 when a target outside that range or rounding in the steps
        // carries it past.
        if (h->volume < 0) h->volume = 0;
        if (h->volume > 1) h->volume = 1;
        --h->fadeTicks;
        for (uint32_t source : h->sources) {
            int32_t state = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            // Idle sources are skipped, as Sound_PlaySlot sets the gain when it starts one.
            if (state == AL_PLAYING) alSourcef(source, AL_GAIN, g_masterVolume * h->volume);
        }
    }
    if (g_music.fadeTicks > 0) {
        --g_music.fadeTicks;
        g_music.volume += g_music.fadeStep;
        MusicVolume();
    }
    LegacyMusic_Tick();
}

// The name decides first: an MP3 or MIDI name goes to the music player and slot is ignored.
// Anything else plays the slot's samples.
void Sound_PlaySlot(const char* name, int32_t slot, bool loop) {
    if (g_Runner.noAudio) return;
    if (name && EndsWith(name, ".mp3")) {
        PlayMP3(name, loop);
        g_music.current = name;
        return;
    }
    if (name && (EndsWith(name, ".mid") || EndsWith(name, ".midi"))) {
        PlayMIDI(name, loop);
        // PlayMP3 has stored the ".mp3" path here. Callers ask by the name they played, so
        // "theme.mid" is put back for Sound_IsPlayingSlot and Sound_StopSlot to match.
        g_music.current = name;
        return;
    }
    HardwareSound* h = SlotSound(slot);
    if (!h) return;
    uint32_t source = h->sources[h->next];
    // The sources take turns: plays use 0, 1, 2, 3 and then 0 again, so a fifth play restarts the
    // first source even if it is still sounding.
    h->next = (h->next + 1) % 4;
    alSourcef(source, AL_GAIN, h->volume * g_masterVolume);
    PrintError();
    alSourcei(source, AL_LOOPING, loop ? 1 : 0);
    PrintError();
    alSourcePlay(source);
    PrintError();
}

bool Sound_IsPlayingSlot(const char* name, int32_t slot) {
    if (g_Runner.noAudio) return false;
    // Music that has ended by itself still matches by name, and MusicPlaying then answers false.
    if (name && !g_music.current.empty() && g_music.current == name) return MusicPlaying();
    HardwareSound* h = SlotSound(slot);
    if (!h) return false;
    for (uint32_t source : h->sources) {
        int32_t state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return true;
    }
    return false;
}

// A name equal to the current music stops the music and leaves the slot alone. Otherwise all four
// sources stop, so overlapping plays of the sound end together.
void Sound_StopSlot(const char* name, int32_t slot) {
    if (g_Runner.noAudio) return;
    if (name && !g_music.current.empty() && g_music.current == name) {
        StopMusic();
        return;
    }
    if (HardwareSound* h = SlotSound(slot))
        for (uint32_t source : h->sources) alSourceStop(source);
}

void Sound_StopAll() {
    if (g_Runner.noAudio) return;
    for (HardwareSlot& s : g_slots)
        if (s.sound)
            for (uint32_t source : s.sound->sources) alSourceStop(source);
    StopMusic();
}

void Sound_SetSlotVolume(int32_t slot, float volume, int32_t milliseconds) {
    if (g_Runner.noAudio || slot < 0 || (size_t)slot >= g_slots.size()) return;
    // There is one music volume, shared by all music slots, so the fade goes to g_music and not to
    // the slot.
    if (g_slots[(size_t)slot].kind == 1) {
        g_music.fadeTicks = FadeTicks(milliseconds);
        g_music.fadeStep = (volume - g_music.volume) / (float)g_music.fadeTicks;
        return;
    }
    HardwareSetVolume(g_slots[(size_t)slot].sound, volume, milliseconds);
}

// The volume set at once, as sound_play and sound_volume do: a music slot's is the music's.
void Sound_SetSlotVolumeNow(int32_t slot, float volume) {
    if (g_Runner.noAudio || slot < 0 || (size_t)slot >= g_slots.size()) return;
    HardwareSound* h = SlotSound(slot);
    // Unlike the fading version, a kind 1 slot that did load samples has its own sources set
    // instead of the music.
    if (!h && g_slots[(size_t)slot].kind == 1) {
        g_music.volume = volume;
        g_music.fadeTicks = 0;
        MusicVolume();
        return;
    }
    if (!h) return;
    h->volume = volume;
    // Ends a running fade, which would otherwise move the volume away again on the next tick.
    h->fadeTicks = 0;
    for (uint32_t source : h->sources) alSourcef(source, AL_GAIN, g_masterVolume * h->volume);
}

void Sound_SetMasterVolume(float volume) {
    // Only stored: a source picks it up at its next play, fade tick or direct volume change. The
    // music volume does not include it.
    if (!g_Runner.noAudio) g_masterVolume = volume;
}

// ---- The sound step of the preparation, the frame update and shut-down ----

void Sound_Prepare() {
    // This empties the slot list, so it must come before Sound_PrepareAll, whose new slots would
    // otherwise be lost.
    SoundHardware_Create();
    if (g_Runner.noAudio) return;
    // With the new engine on, the legacy sounds are not preloaded.
    if (!Audio_NewEngine()) Sound_PrepareAll();
    Audio_PrepareSounds();
}

void Sound_Tick() {
    if (g_Runner.noAudio) return;
    SoundHardware_Tick();
    Audio_Tick();
}

void Sound_Quit() { SoundHardware_Quit(); }

void Sound_FreeAll() {
    // Sounds and slots are cleared together, because CSound::slot is an index into g_slots.
    Sound_Clear();
    for (HardwareSlot& s : g_slots) delete s.sound;
    g_slots.clear();
    Sound_FreeAll_Engine();
}
