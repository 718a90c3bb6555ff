// The audio engine's sound tables: SOND, AUDO and AGRP, start-up, the sounds' data, the channel
// count and shut-down.
#include <cstring>

#include "audio/audio_internal.h"
#include "audio/mixer.h"
#include "audio/ogg_decoder.h"
#include "core/byte_reader.h"
#include "core/console.h"
#include "core/memory.h"
#include "core/options.h"
#include "core/runner.h"

// Holds the engine's one state record and carries the sounds from the game file to the mixer and
// back out again. Audio_Load builds a record for each table entry, Audio_WAVs points the records
// of one group at their bytes, and AudioSound_LoadData then turns those bytes into a mixer buffer
// or leaves them for the Ogg player, so the three have to run in that order. Changes to the sound
// table or to a sound's group also raise soundGroupChanges, by which an index of group members is
// known to be out of date. Shut-down goes the other way: voices and players stop first, then
// sources, sounds and voice records are released.
AudioEngine g_Audio;

namespace {

// The copy comes from the memory manager and must go back through MemoryManager_Free, not delete.
// Null stays null, so an asset without a readable name has a null entry in the name table.
char* CopyText(const char* text) {
    if (!text) return nullptr;
    size_t n = strlen(text);
    char* copy = (char*)MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false);
    memcpy(copy, text, n + 1);
    return copy;
}

// A zero-terminated text at an offset of the file, or null when it does not end inside it.
const char* TextAt(const uint8_t* file, uint32_t fileSize, uint32_t offset) {
    // Offset 0 stands for no text.
    if (!file || offset == 0 || offset >= fileSize) return nullptr;
    return memchr(file + offset, 0, fileSize - offset) ? (const char*)(file + offset) : nullptr;
}

void DeleteSounds(std::vector<AudioSound*>& table) {
    for (AudioSound*& s : table) {
        if (!s) continue;
        // Deleting the record alone would leave its texts and mixer buffer behind, so they are
        // released first.
        AudioSound_Free(s);
        delete s;
        s = nullptr;
    }
    table.clear();
    ++g_Audio.soundGroupChanges;
}

}  // namespace

bool Audio_Off() { return g_Runner.noAudio; }
bool Audio_NewEngine() { return g_Options.newAudio; }

bool Audio_Load(const uint8_t* chunk, uint32_t length, const uint8_t* file, uint32_t fileSize) {
    Console_Verbose("Audio_Load()\n");
    ByteReader r(chunk, length);
    uint32_t n = r.U32();
    // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and pass. A table that does not fit returns before the old sounds are touched.
    if (r.failed || !r.Has((uint64_t)n * 4)) {
        Console_Main("Audio_Load: the sound table does not fit its chunk\n");
        return true;
    }
    for (AudioSound* s : g_Audio.sounds) {
        if (s) AudioSound_Free(s);
        delete s;
    }
    // The name table owns the names; a sound's assetName only points into it, which is why
    // AudioSound_Free leaves it alone.
    for (char* name : g_Audio.names) MemoryManager_Free(name);
    g_Audio.sounds.assign(n, nullptr);
    g_Audio.names.assign(n, nullptr);
    ++g_Audio.soundGroupChanges;
    for (uint32_t k = 0; k < n; ++k) {
        uint32_t offset = r.U32();
        // A skipped or unreadable entry leaves a null at its place, so a sound's id stays equal to
        // its position in the table.
        if (offset == 0) continue;
        ByteReader e(file, fileSize, offset);
        uint32_t name = e.U32();
        int32_t kind = e.I32();
        e.U32();   // extension: the legacy engine's
        uint32_t fileName = e.U32();
        e.U32();   // effect flags
        float volume = e.F32();
        e.U32();   // pan
        int32_t group = e.I32();
        int32_t audioFile = e.I32();
        if (e.failed) {
            Console_Main("Audio_Load: sound %u lies outside the file\n", k);
            continue;
        }
        AudioSound* s = new AudioSound();
        const char* fileText = TextAt(file, fileSize, fileName);
        s->fileName = CopyText(fileText ? fileText : "");
        s->gain = volume;
        s->length = -1.0f;
        s->group = group;
        s->audioFileIndex = audioFile;
        // Zero means no buffer here, as 0xffffffff does in a new record; AudioSound_FreeBuffer
        // returns early on both.
        s->mixerBuffer = 0;
        // Below 100, any positive kind is both streamed and compressed. Of the rest, 100 sets both
        // flags, 102 only compressed and 103 only decompressOnLoad; any other kind sets none and
        // is loaded as a plain file image.
        if (kind < 100) {
            s->streamed = s->compressed = kind > 0;
        } else if (kind == 100) {
            s->streamed = s->compressed = true;
        } else if (kind == 102) {
            s->compressed = true;
        } else if (kind == 103) {
            s->decompressOnLoad = true;
        }
        g_Audio.sounds[k] = s;
        g_Audio.names[k] = CopyText(TextAt(file, fileSize, name));
        s->assetName = g_Audio.names[k];
    }
    return true;
}

bool Audio_WAVs(const uint8_t* chunk, uint32_t length, const uint8_t* file, uint32_t fileSize, int32_t group) {
    Console_Verbose("Audio_WAVs()\n");
    ByteReader r(chunk, length);
    uint32_t m = r.U32();
    if (r.failed || !r.Has((uint64_t)m * 4)) m = 0;
    const bool noGroups = AudioGroup_Count() == 0;
    for (AudioSound* s : g_Audio.sounds) {
        if (!s) continue;
        // Without audio groups each sound belongs to group 0. This must come before the group test
        // below, or a sound still naming another group would get no data.
        if (noGroups && s->group != 0) {
            s->group = 0;
            ++g_Audio.soundGroupChanges;
        }
        if (s->group != group) continue;
        // Cleared first, so a sound whose entry is missing or bad has no data, and
        // AudioSound_LoadData passes over it.
        s->data = nullptr;
        if (s->audioFileIndex < 0 || (uint32_t)s->audioFileIndex >= m) continue;
        uint32_t offset;
        // The entries follow the 4-byte count: audio file 3 has its offset at byte 16 of the
        // chunk. The value is copied out since the chunk need not be aligned for a 32-bit read.
        memcpy(&offset, chunk + 4 + (size_t)s->audioFileIndex * 4, 4);
        // With a file of 100 bytes and an entry at 60, the length word ends at 64 and the length
        // may be at most 36.
        uint32_t size;
        // The entry's length word and its bytes must both lie inside the file.
        if (offset == 0 || !ReadU32At(file, fileSize, offset, &size) || size > fileSize - offset - 4) {
            if (offset != 0) Console_Main("Audio_WAVs: the data of a sound lies outside the file\n");
            continue;
        }
        // Points into the file's memory without a copy, so the file must stay loaded as long as
        // the sound may be loaded or decoded from it.
        s->data = file + offset;
    }
    return true;
}

void Audio_Init(void* hardware) {
    g_Audio.hardware = hardware;
    g_Audio.suspended = false;
    if (Audio_Off()) {
        // Turning the new engine off as well lets the functions that ask only Audio_NewEngine
        // leave early too.
        g_Options.newAudio = false;
        return;
    }
    if (!Audio_NewEngine()) return;
    if (!g_Audio.listener) g_Audio.listener = new AudioListener();
    // With the default limit of 127 this makes 128 sources, and Audio_CreateSources then sets the
    // limit to 128.
    Audio_CreateSources(g_Audio.voiceLimit + 1);
    alDistanceModel(AL_INVERSE_DISTANCE);
    AudioListener& l = *g_Audio.listener;
    for (int i = 0; i < 3; ++i) l.position[i] = 0;
    l.at[0] = 0, l.at[1] = 0, l.at[2] = 1;
    l.up[0] = 0, l.up[1] = 1, l.up[2] = 0;
    Audio_CheckError("Audio_Init");
}

void Audio_CreateSources(int32_t count) {
    g_Audio.channelCount = count;
    g_Audio.voiceLimit = count - 1;
    g_Audio.sources.assign((size_t)(count > 0 ? count : 0), 0);
    if (count > 0) alGenSources(count, g_Audio.sources.data());
    if (int32_t e = alGetError()) Console_Main("Error creating audio sources %d\n", e);
    OggPlayer_SetupChannels(count);
    g_Audio.voiceLimit = count;
    // The voices' tables are made as large as the sources allow at once: grown while the game
    // plays, each new height of voices sounding at once would keep more memory from then on.
    const size_t places = (size_t)(count > 0 ? count : 0);
    g_Audio.voices.reserve(places);
    g_Audio.voiceSounds.reserve(places);
    g_Audio.voiceIds.reserve(places);
    g_Audio.voicePlaceOfId.reserve(places);
    g_Audio.voicePlacesOfSound.reserve(places);
    Audio_CheckError("Audio_CreateSources");
}

int32_t Audio_ChannelCount() { return g_Audio.channelCount; }

void Audio_SetChannelCount(int32_t count) {
    if (!Audio_NewEngine()) return;
    // The least result is 4: a request below 2 is raised to 2, and 2 % 4 adds another 2.
    if (count < 2) count = 2;
    count += count % 4;
    if (count == g_Audio.channelCount) return;
    Console_Main("Audio setting channel count to %d\n", count);
    for (AudioVoice* v : g_Audio.voices) Audio_StopVoice(v, true);
    OggPlayer_StopAll();
    // The players end before their sources go: a recycled source id must not reach a player.
    OggPlayer_SetupChannels(0);
    // A source lets go of its buffer before it is deleted.
    for (uint32_t source : g_Audio.sources) alSourcei(source, AL_BUFFER, 0);
    if (!g_Audio.sources.empty()) alDeleteSources((int32_t)g_Audio.sources.size(), g_Audio.sources.data());
    g_Audio.sources.clear();
    // The emitters forget the voices before the records go.
    for (AudioEmitter* e : g_Audio.emitters)
        if (e)
            for (AudioVoice*& slot : e->voices) slot = nullptr;
    for (AudioVoice* v : g_Audio.voices) delete v;
    g_Audio.voices.clear();
    // The places belong to the voices just deleted; Audio_CreateSources makes room for new ones
    // but does not empty these tables.
    Audio_ClearVoicePlaces();
    Audio_CreateSources(count);
}

void Audio_PrepareSounds() {
    if (Audio_Off() || !Audio_NewEngine()) return;
    // The groups gather their sounds before any is loaded. The loop then offers all sounds as
    // group 0, and AudioSound_LoadData turns away those of other groups.
    AudioGroup_CollectSounds();
    for (AudioSound* s : g_Audio.sounds)
        if (s) AudioSound_LoadData(s, 0);
}

void Audio_PrepareGroupSounds(int32_t group) {
    for (AudioSound* s : g_Audio.sounds) {
        if (!s || s->group != group) continue;
        AudioSound_LoadData(s, group);
        // Counted whether or not the load gave a buffer, so a sound without data does not keep the
        // group from reaching its full count.
        AudioGroup_CountLoaded(group);
    }
}

void AudioSound_LoadData(AudioSound* s, int32_t group) {
    if (Audio_Off() || !s || !s->data) return;
    if (AudioGroup_Count() == 0) {
        if (s->group != 0) ++g_Audio.soundGroupChanges;
        s->group = 0;
    } else if (s->group != group) {
        return;
    }
    uint32_t size;
    // The entry starts with its length word, and the sound's bytes follow four bytes in.
    memcpy(&size, s->data, 4);
    const uint8_t* bytes = s->data + 4;
    if (s->streamed) {
        // With the path gone, the stream's file is looked up afresh. The bytes in memory are not
        // used for a streamed sound, so this test comes before the one for compressed, which is
        // often set along with it.
        MemoryManager_Free(s->streamPath);
        s->streamPath = nullptr;
        return;
    }
    if (s->decompressOnLoad) {
        s->oggData = bytes;
        s->oggSize = (int32_t)size;
        // Loading again replaces the buffer, so the old one goes before the sound is decoded whole
        // into a new one.
        AudioSound_FreeBuffer(s);
        uint32_t buffer = DecompressOgg(s);
        if (buffer != 0) {
            alBufferMarkOwned(buffer);
            s->mixerBuffer = buffer;
        }
        return;
    }
    if (s->compressed) {
        // Decoded while playing, by the Ogg player.
        s->oggData = bytes;
        s->oggSize = (int32_t)size;
        return;
    }
    if (s->mixerBuffer != 0 && s->mixerBuffer != 0xffffffffu && alIsBuffer(s->mixerBuffer)) AudioSound_FreeBuffer(s);
    // Reading the error clears it, so the test after the call sees only what the call itself
    // caused.
    alGetError();
    uint32_t buffer = alutCreateBufferFromFileImage(bytes, (int32_t)size);
    if (alGetError() == 0 && buffer != 0) s->mixerBuffer = buffer;
}

// Releases what the record owns but not the record, which its caller deletes. The pointers are set
// to null so that a second call finds nothing to free twice.
void AudioSound_Free(AudioSound* s) {
    if (!s) return;
    MemoryManager_Free(s->fileName);
    s->fileName = nullptr;
    MemoryManager_Free(s->streamPath);
    s->streamPath = nullptr;
    AudioSound_FreeBuffer(s);
}

void AudioSound_FreeBuffer(AudioSound* s) {
    if (!s || s->mixerBuffer == 0 || s->mixerBuffer == 0xffffffffu) return;
    if (alIsBuffer(s->mixerBuffer)) {
        alDeleteBuffers(1, &s->mixerBuffer);
        // Marks the buffer as gone: its number may be given to another sound's buffer, which a
        // second call must not delete.
        s->mixerBuffer = 0xffffffffu;
    }
}

void Audio_Quit() {
    if (Audio_NewEngine()) {
        Audio_StopAllRecorders();
        for (AudioVoice* v : g_Audio.voices) Audio_StopVoice(v, true);
        OggPlayer_StopAll();
    }
    // The players and sync groups end before the sounds and sources they read go.
    OggPlayer_Quit();
    // A group still loading finishes on its thread before the sounds it fills go; no source reads
    // a group's file any more once the voices have stopped.
    AudioGroup_DestroyTable();
    if (Audio_NewEngine()) {
        // The emitters outlive this function, so their slots must not keep pointers to the voices
        // deleted at its end.
        for (AudioEmitter* e : g_Audio.emitters)
            if (e)
                for (AudioVoice*& slot : e->voices) slot = nullptr;
        for (uint32_t source : g_Audio.sources) alSourcei(source, AL_BUFFER, 0);
        if (!g_Audio.sources.empty()) alDeleteSources((int32_t)g_Audio.sources.size(), g_Audio.sources.data());
        g_Audio.sources.clear();
    }
    // The sounds go before the names, since each assetName points into the name table.
    DeleteSounds(g_Audio.sounds);
    for (char* name : g_Audio.names) MemoryManager_Free(name);
    g_Audio.names.clear();
    Audio_FreeRuntimeSounds();
    DeleteSounds(g_Audio.bufferSounds);
    DeleteSounds(g_Audio.queues);
    DeleteSounds(g_Audio.streams);
    for (AudioVoice* v : g_Audio.voices) delete v;
    g_Audio.voices.clear();
    Audio_ClearVoicePlaces();
}

void Sound_FreeAll_Engine() {
    // Audio_Quit has to come first: the tables hold plain pointers, and the new AudioEngine
    // assigned below would drop them without freeing anything.
    Audio_Quit();
    AudioGroup_DestroyTable();
    for (AudioEmitter* e : g_Audio.emitters) delete e;
    delete g_Audio.listener;
    // The counts go on from where they were: what was worked out from the old tables (each
    // group's sounds) must not pass for the new ones'.
    const uint64_t groupChanges = g_Audio.soundGroupChanges, gainChanges = g_Audio.soundGainChanges;
    g_Audio = AudioEngine{};
    g_Audio.soundGroupChanges = groupChanges + 1;
    g_Audio.soundGainChanges = gainChanges + 1;
}

AudioSound* Audio_SoundRecord(int32_t id) {
    if (id < 0) return nullptr;
    // Asset ids are plain table positions. The other kinds each have a range of their own, counted
    // from its base: AUDIO_QUEUE_BASE + 3 is queues[3]. A voice id gives null.
    if ((size_t)id < g_Audio.sounds.size()) return g_Audio.sounds[(size_t)id];
    if (id >= AUDIO_BUFFER_SOUND_BASE && id < AUDIO_QUEUE_BASE) {
        size_t i = (size_t)(id - AUDIO_BUFFER_SOUND_BASE);
        return i < g_Audio.bufferSounds.size() ? g_Audio.bufferSounds[i] : nullptr;
    }
    if (id >= AUDIO_QUEUE_BASE && id < AUDIO_STREAM_BASE) {
        size_t i = (size_t)(id - AUDIO_QUEUE_BASE);
        return i < g_Audio.queues.size() ? g_Audio.queues[i] : nullptr;
    }
    if (id >= AUDIO_STREAM_BASE && id < AUDIO_VOICE_BASE) {
        size_t i = (size_t)(id - AUDIO_STREAM_BASE);
        AudioSound* s = i < g_Audio.streams.size() ? g_Audio.streams[i] : nullptr;
        // A destroyed stream may still have its record in the table, but it is no longer found by
        // its id.
        return s && !s->destroyed ? s : nullptr;
    }
    return nullptr;
}

AudioSound* Audio_GetSound(int32_t id) { return Audio_SoundRecord(id); }

int32_t Audio_SoundCount() { return (int32_t)g_Audio.sounds.size(); }

bool Audio_Exists(int32_t id) {
    if (Audio_Off()) return false;
    if (id >= 0 && (size_t)id < g_Audio.sounds.size()) return g_Audio.sounds[(size_t)id] != nullptr;
    if (id >= AUDIO_QUEUE_BASE && id < AUDIO_VOICE_BASE) return true;
    if (id >= AUDIO_VOICE_BASE) {
        AudioVoice* v = Audio_FindVoice(id);
        if (!v) return false;
        // An Ogg voice counts as long as its record is found, without a look at its source. Other
        // voices must be playing or paused.
        if (v->oggPlayed) return true;
        int32_t state = Audio_SourceState(v);
        return state == AL_PLAYING || state == AL_PAUSED;
    }
    return false;
}

int32_t Audio_FindSound(const char* name) {
    if (!name) return -1;
    int32_t found = -1;
    // The search runs to the end, so of two sounds with the same name the later one is found: at 2
    // and 5, the answer is 5.
    for (size_t i = 0; i < g_Audio.names.size(); ++i)
        if (g_Audio.names[i] && !strcmp(g_Audio.names[i], name)) found = (int32_t)i;
    return found;
}

// Only assets have names. The text belongs to the name table and is gone after the next Audio_Load
// or Audio_Quit, so a caller that keeps it must copy it.
const char* Audio_SoundName(int32_t id) {
    if (id >= 0 && (size_t)id < g_Audio.names.size() && g_Audio.names[(size_t)id]) return g_Audio.names[(size_t)id];
    return "<undefined>";
}

const char* Audio_GetName(int32_t id) {
    if (!Audio_NewEngine()) return "<undefined>";
    // A voice answers with the name of the sound it plays.
    if (id >= AUDIO_VOICE_BASE) {
        AudioVoice* v = Audio_FindVoice(id);
        return v ? Audio_SoundName(v->soundId) : "<undefined>";
    }
    return Audio_SoundName(id);
}

int32_t Audio_GetType(int32_t id) {
    if (Audio_Off()) return -1;
    AudioSound* s = Audio_SoundRecord(id);
    if (!s) return -1;
    // Only streaming counts: a sound that is compressed but not streamed gives 0.
    return s->streamed ? 1 : 0;
}

bool Audio_IsGroupIdle(int32_t group) {
    for (AudioVoice* v : g_Audio.voices) {
        if (!v || !v->active) continue;
        // A voice whose sound is no longer found holds no group back.
        AudioSound* s = Audio_SoundRecord(v->soundId);
        if (s && s->group == group) return false;
    }
    // Sync groups play without voices: their decoders read the group's data too.
    return !OggPlayer_HoldsGroup(group);
}

int32_t Audio_CheckError(const char* label) {
    // Reading the error also clears it, so a label fits only when the check directly follows the
    // calls it names.
    int32_t e = alGetError();
    if (e != 0) {
        if (label) Console_Main("OpenAL error: %d (%s)\n", e, label);
        else Console_Main("OpenAL error: %d\n", e);
    }
    return e;
}
