// Sounds scripts make at run time: buffer sounds (PCM from a data buffer), play queues (a voice
// that plays buffer sounds one after another and reports each one it finished) and streams (an
// Ogg Vorbis file played from disk), and the engine's side of the sync-group builtins.
#include <cstring>

#include "audio/audio_internal.h"
#include "audio/mixer.h"
#include "core/async.h"
#include "core/console.h"
#include "core/memory.h"
#include "core/runtime_error.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/data.h"
#include "data/save_area.h"

namespace {

// The text of a number-valued key in DsMap_CreateFromArgs.
const char* const kNoText = nullptr;

// Queue ids fill the half-open range from AUDIO_QUEUE_BASE up to AUDIO_STREAM_BASE, so the first
// stream id is already outside it. Only the number is tested; whether a queue exists under it is
// left to the record lookup.
bool IsQueueId(int32_t id) { return id >= AUDIO_QUEUE_BASE && id < AUDIO_STREAM_BASE; }

// Only layout 1 is stereo; 0 and 2 both give a mono format. A type other than BUFFER_U8 is taken
// as 16-bit, which holds because Audio_CreateBufferSound has already refused everything but the
// two supported types.
int32_t FormatOf(int32_t type, int32_t layout) {
    const bool stereo = layout == 1;
    if (type == BUFFER_U8) return stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    return stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// The first empty slot of a table, else grown by `growth` slots.
size_t TakeSlot(std::vector<AudioSound*>& table, size_t growth) {
    // The lowest hole wins, so the id of a freed sound is given out again to a later one.
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i]) return i;
    // The old size is the index of the first new slot: a full table of 16 grown by 16 returns 16
    // and leaves 17 to 31 empty for later calls. The table holds pointers, so the records
    // themselves do not move when it grows.
    size_t slot = table.size();
    table.resize(table.size() + growth, nullptr);
    return slot;
}

// The terminating zero is copied too, hence n + 1. The text must not be null, and the block
// belongs to the caller.
char* CopyText(const char* text) {
    size_t n = strlen(text);
    char* copy = (char*)MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false);
    memcpy(copy, text, n + 1);
    return copy;
}

// Undoes the count taken at the end of Audio_CreateBufferSound. The data buffer is looked up again
// by index, so one that no longer exists is passed over quietly.
void DropReference(int32_t bufferIndex) {
    IBuffer* b = Buffer_Get(bufferIndex);
    if (!b) return;
    if (--b->m_UserCount < 0) {
        Console_Main("Decrementing buffer ref count to less than zero\n");
        b->m_UserCount = 0;
    }
}

// Frees a buffer sound's record (its mixer buffer and its samples go with it) and empties its slot.
void FreeBufferSoundSlot(size_t slot) {
    // The slot must hold a record: it is used without a test, and both callers check first.
    AudioSound* s = g_Audio.bufferSounds[slot];
    const int32_t id = AUDIO_BUFFER_SOUND_BASE + (int32_t)slot;
    // Voices are stopped while the record still exists, since a voice left playing would go on
    // using the mixer buffer that is about to be released.
    for (AudioVoice* v : g_Audio.voices)
        if (v->soundId == id) Audio_StopVoice(v, true);
    DropReference(s->bufferIndex);
    AudioSound_Free(s);
    delete s;
    g_Audio.bufferSounds[slot] = nullptr;
}

// The range test comes first because Audio_SoundRecord also resolves ids of other kinds, which
// must not pass for queues.
AudioSound* QueueRecord(int32_t id) { return IsQueueId(id) ? Audio_SoundRecord(id) : nullptr; }

}  // namespace

// ---- Buffer sounds ----

int32_t Audio_CreateBufferSound(int32_t bufferIndex, int32_t type, int32_t rate, int32_t offset, int32_t length,
                                int32_t layout) {
    if (type != BUFFER_U8 && type != BUFFER_S16) {
        Error_Display("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    IBuffer* b = Buffer_Get(bufferIndex);
    if (!b) {
        Console_Main("audio_create_buffer_sound: Invalid buffer id: %d\n", bufferIndex);
        return -1;
    }
    if (b->m_UsedSize <= 0) {
        Console_Main("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", bufferIndex);
        return -1;
    }
    // The rate is clamped, not refused: 500 becomes 1000 and 96000 becomes 48000.
    if (rate < 1000) rate = 1000;
    if (rate > 48000) rate = 48000;
    if (layout < 0 || layout > 2) {
        Error_Display("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    if (offset < 0) offset = 0;
    const int64_t used = b->m_UsedSize;
    // The sum is taken in 64 bits so that a large offset plus a large length cannot wrap and pass.
    // With 1000 bytes used and offset 600, length 400 just fits and 500 is refused.
    if (length < 0 || used < (int64_t)offset + length) {
        Console_Main("audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d",
                     offset, length);
        return -1;
    }
    // Length 0 means the rest of the buffer: 1000 used bytes and offset 600 give 400. The check
    // above keeps this from going negative; an offset equal to the used size leaves 0, and then no
    // samples are copied.
    if (length == 0) length = (int32_t)(used - offset);

    const size_t slot = TakeSlot(g_Audio.bufferSounds, 16);
    const int32_t id = AUDIO_BUFFER_SOUND_BASE + (int32_t)slot;
    AudioSound* s = new AudioSound();
    g_Audio.bufferSounds[slot] = s;
    // Gives up the record and empties its slot. It runs only before the data buffer's user count
    // is raised, so there is no reference to drop.
    auto fail = [&]() {
        AudioSound_Free(s);
        delete s;
        g_Audio.bufferSounds[slot] = nullptr;
        return -1;
    };
    // Clears an error left by earlier calls, so that the next check speaks for alGenBuffers alone.
    alGetError();
    uint32_t buffer = 0;
    alGenBuffers(1, &buffer);
    if (Audio_CheckError("Audio_CreateBufferSound(1)") != 0 || buffer == 0) return fail();
    s->mixerBuffer = buffer;
    // The sound keeps its own copy of the bytes: the data buffer may be resized or grown later,
    // which moves its block while the mixer thread still reads the sound.
    uint8_t* samples = length > 0 ? (uint8_t*)MemoryManager_Alloc((size_t)length, __FILE__, __LINE__, false) : nullptr;
    if (samples) memcpy(samples, b->m_pData + offset, (size_t)length);
    const int32_t format = FormatOf(type, layout);
    alBufferData(buffer, format, samples, length, rate);
    // Until alBufferMarkOwned is reached the sample block still belongs to this function, so the
    // failure path has to free it by hand.
    if (Audio_CheckError("Audio_CreateBufferSound(2)") != 0) {
        MemoryManager_Free(samples);
        Console_Main("audio_create_buffer_sound: can't create buffer from this data - please check the parameters");
        return fail();
    }
    alBufferMarkOwned(buffer);
    // A 16-bit stereo frame is 2 channels of 2 bytes, so 4 bytes: 176400 bytes at 44100 Hz are
    // 44100 frames, a length of 1 second. The integer division drops an incomplete last frame.
    const int32_t frameBytes = aluFormatChannels(format) * aluFormatBytes(format);
    s->channels = layout == 1 ? 2 : 1;
    s->sampleRate = rate;
    s->length = (float)((double)(length / frameBytes) / rate);
    s->bufferIndex = bufferIndex;
    // Counted last, when nothing can fail any more, so that each counted use has a live record
    // whose freeing takes it back.
    ++b->m_UserCount;
    return id;
}

int32_t Audio_FreeBufferSound(int32_t id) {
    // Subtracting in 64 bits keeps a very negative id from wrapping round to a valid slot.
    const int64_t slot = (int64_t)id - AUDIO_BUFFER_SOUND_BASE;
    if (slot < 0 || slot >= (int64_t)g_Audio.bufferSounds.size() || !g_Audio.bufferSounds[(size_t)slot]) return 0;
    // A buffer sound still in a queue is the queue's to free once played: deleting its mixer
    // buffer now would leave the queue pointing at freed memory.
    if (g_Audio.bufferSounds[(size_t)slot]->queued) return 0;
    FreeBufferSoundSlot((size_t)slot);
    return 1;
}

// ---- Play queues ----

int32_t Audio_CreatePlayQueue(int32_t type, int32_t rate, int32_t layout) {
    if (layout < 0 || layout > 2) {
        Error_Display("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    // Only the lower bound is applied here; the upper limit of 48000 takes effect when each sound
    // is created from this rate.
    if (rate < 1000) rate = 1000;
    if (type != BUFFER_U8 && type != BUFFER_S16) {
        Error_Display("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    // The record holds just the format, rate and layout that Audio_QueueSound gives each sound. No
    // voice exists until the first sound is queued.
    const size_t slot = TakeSlot(g_Audio.queues, 1);
    const int32_t id = AUDIO_QUEUE_BASE + (int32_t)slot;
    AudioSound* q = new AudioSound();
    q->queueFormat = type;
    q->sampleRate = rate;
    q->queueLayout = layout;
    q->isQueue = true;
    q->channels = 1;
    q->length = 0;
    g_Audio.queues[slot] = q;
    Console_Main("create queue %d\n", id);
    return id;
}

// Returns the id of the voice that plays the queue, not of the buffer sound made here, or -1 on
// failure.
int32_t Audio_QueueSound(int32_t queue, int32_t bufferIndex, int32_t offset, int32_t length) {
    AudioSound* q = QueueRecord(queue);
    if (!q) {
        Console_Main("audio_queue_buffer_sound : Invalid queue id: %d\n", queue);
        return -1;
    }
    // Type, rate and layout come from the queue, so its sounds share one format; OpenAL refuses
    // buffers of differing formats on one source.
    const int32_t soundId = Audio_CreateBufferSound(bufferIndex, q->queueFormat, q->sampleRate, offset, length,
                                                    q->queueLayout);
    AudioSound* s = Audio_SoundRecord(soundId);
    if (soundId < AUDIO_BUFFER_SOUND_BASE || !s) {
        Console_Main("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", soundId);
        return -1;
    }
    // Found by its id each time: a voice record the queue once had may since have gone with a
    // change of the channel count.
    AudioVoice* v = Audio_FindQueueVoice(queue);
    if (!v) v = Audio_PrepareQueueVoice(queue, q);
    if (!v) {
        // The sound is not marked queued yet, so this call does free it.
        Audio_FreeBufferSound(soundId);
        return -1;
    }
    const uint32_t source = Audio_VoiceSource(v);
    if (s->mixerBuffer != 0 && s->mixerBuffer != 0xffffffffu) {
        alGetError();
        alSourceQueueBuffers(source, 1, &s->mixerBuffer);
        // Once marked, Audio_FreeBufferSound leaves the sound alone and Audio_ProcessQueue frees
        // it after playback.
        if (alGetError() != 0) Console_Main("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
        else s->queued = true;
        // A looping source never reports its buffers as processed, so with looping on nothing
        // would be handed back.
        alSourcei(source, AL_LOOPING, 0);
    }
    if (alGetError() != 0) Console_Main("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
    return v->voiceId;
}

void Audio_ProcessQueue(AudioVoice* voice, int32_t queueId, bool shutdown) {
    if (!voice) return;
    const uint32_t source = Audio_VoiceSource(voice);
    int32_t processed = 0;
    // The count is read once; a buffer that finishes during the loop waits for the next call.
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (int32_t i = 0; i < processed; ++i) {
        uint32_t buffer = 0;
        // Unqueued before its sound is freed, because OpenAL does not delete a buffer still
        // attached to a source.
        alSourceUnqueueBuffers(source, 1, &buffer);
        int32_t dataBuffer = -1;
        for (size_t slot = 0; slot < g_Audio.bufferSounds.size(); ++slot) {
            AudioSound* s = g_Audio.bufferSounds[slot];
            if (!s || buffer == 0 || s->mixerBuffer != buffer) continue;
            // Read before the record is deleted below. If no record matches, -1 is what the event
            // reports.
            dataBuffer = s->bufferIndex;
            s->queued = false;
            // The queue's voice carries the queue's id and not this sound's, so the voice loop in
            // there does not stop it.
            FreeBufferSoundSlot(slot);
            break;
        }
        // The event names the script's data buffer rather than the buffer sound, and
        // queue_shutdown is 1 only when the queue is being freed.
        if (IsQueueId(voice->soundId)) {
            int32_t map = DsMap_CreateFromArgs(3, "queue_id", (double)queueId, kNoText, "buffer_id", (double)dataBuffer,
                                               kNoText, "queue_shutdown", shutdown ? 1.0 : 0.0, kNoText);
            Audio_PostEvent(map, -1, ASYNC_AUDIO_PLAYBACK);
        }
    }
}

// Handles at most one voice per queue and passes over voices whose stop countdown is running.
void Audio_ProcessQueues() {
    for (size_t i = 0; i < g_Audio.queues.size(); ++i) {
        if (!g_Audio.queues[i]) continue;
        const int32_t id = AUDIO_QUEUE_BASE + (int32_t)i;
        for (AudioVoice* v : g_Audio.voices) {
            if (v->stopCountdown != 0 || v->soundId != id) continue;
            Audio_ProcessQueue(v, id, false);
            break;
        }
    }
}

int32_t Audio_FreePlayQueue(int32_t queue) {
    const int64_t slot = (int64_t)queue - AUDIO_QUEUE_BASE;
    // The range test comes first, so the slot cannot be negative by the time it is cast to an
    // index.
    if (!IsQueueId(queue) || slot >= (int64_t)g_Audio.queues.size() || !g_Audio.queues[(size_t)slot]) return 0;
    AudioSound* q = g_Audio.queues[(size_t)slot];
    if (AudioVoice* v = Audio_FindQueueVoice(queue)) {
        const uint32_t source = Audio_VoiceSource(v);
        // Playing and stopping marks every queued buffer processed, so each is handed back.
        alSourcePlay(source);
        alSourceStop(source);
        // Must run before the voice is stopped for good, while its source still holds the buffers.
        // It posts one event per buffer; a queue that never got a voice posts none.
        Audio_ProcessQueue(v, queue, true);
        Audio_StopVoice(v, true);
    }
    AudioSound_Free(q);
    delete q;
    g_Audio.queues[(size_t)slot] = nullptr;
    return 1;
}

// ---- Streams ----

int32_t Audio_CreateStream(const char* name) {
    char path[LOADSAVE_NAME_MAX];
    path[0] = 0;
    // The save area is searched first, so a saved file hides a bundled one of the same name. A
    // path left empty means neither was found.
    if (name && LoadSave_SaveFileExists(name)) LoadSave_SaveFileName(path, sizeof path, name);
    else if (name && LoadSave_BundleFileExists(name)) LoadSave_BundleFileName(path, sizeof path, name);
    if (!path[0]) {
        Console_Main("audio_create_stream : could not file file '%s'\n", name ? name : "");
        return -1;
    }
    const size_t slot = TakeSlot(g_Audio.streams, 1);
    const int32_t id = AUDIO_STREAM_BASE + (int32_t)slot;
    AudioSound* s = new AudioSound();
    s->streamed = s->compressed = true;
    s->fileName = CopyText(path);
    s->streamPath = CopyText(path);
    // The file is not opened here, so there is no mixer buffer and the length is still 0.
    s->mixerBuffer = 0;
    s->length = 0;
    g_Audio.streams[slot] = s;
    Console_Main("create stream %d\n", id);
    return id;
}

int32_t Audio_DestroyStream(int32_t id) {
    if (id < AUDIO_STREAM_BASE || id >= AUDIO_VOICE_BASE) {
        Console_Main("audio_destroy_stream : Invalid stream id: %d\n", id);
        return -1;
    }
    const size_t slot = (size_t)(id - AUDIO_STREAM_BASE);
    if (slot >= g_Audio.streams.size() || !g_Audio.streams[slot]) return -1;
    // The record stays in its slot after this, so TakeSlot cannot give the id to a new stream
    // while the old one is still in use.
    for (AudioVoice* v : g_Audio.voices)
        if (v->soundId == id) Audio_StopVoice(v, true);
    // Freed by the Ogg player's frame update once no channel plays it any more.
    g_Audio.streams[slot]->destroyed = true;
    return 1;
}

// ---- Sync groups ----

int32_t Audio_CreateSyncGroup(bool looping) {
    int32_t group = OggPlayer_CreateSyncGroup(looping);
    Audio_CheckError("Audio_CreateSyncGroup");
    return group;
}

int32_t Audio_PlayInSyncGroup(int32_t group, int32_t sound) {
    AudioSound* s = Audio_SoundRecord(sound);
    if (!s) {
        Console_Main("Error: no sound exists for soundid %d\n", sound);
        return -1;
    }
    if (!s->OggPlayed()) {
        Console_Main("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    if (!AudioGroup_IsLoaded(s->group)) {
        Console_Main("%s: Audio Group %d is not loaded\n", Audio_SoundName(sound), s->group);
        return -1;
    }
    // A sound made by Audio_CreateStream already has its path; other streamed sounds have theirs
    // looked up here when it is missing.
    if (s->streamed && !s->streamPath) OggPlayer_ResolveStreamFile(s);
    return OggPlayer_Play(-1, s, false, 0.0f, 1, group);
}

// Frees buffer sounds only, queued ones included. The table keeps its size with every slot empty;
// queues and streams are not touched.
void Audio_FreeRuntimeSounds() {
    for (size_t i = 0; i < g_Audio.bufferSounds.size(); ++i)
        if (AudioSound* s = g_Audio.bufferSounds[i]) {
            DropReference(s->bufferIndex);
            AudioSound_Free(s);
            delete s;
            g_Audio.bufferSounds[i] = nullptr;
        }
}
