// Sync groups: one worker per group decodes every sound of the group block by block, adds the
// blocks into one 16-bit stream with a gain ramp per sound, and plays it on a source of its own,
// so the sounds stay sample-aligned: before each block a slot is sought to the frames produced
// so far modulo its own length.
#include <chrono>
#include <cstring>
#include <system_error>

#include "audio/audio_internal.h"
#include "audio/mixer.h"
#include "audio/ogg_player.h"
#include "core/console.h"
#include "core/memory.h"

namespace {

// Mixes several decoded sounds into one stream. OggPlayer_CreateSyncGroup makes a group,
// COggAudio_AddToSyncGroup fills its slots in order, and OggPlayer_PlaySyncGroup sets a flag that
// the worker's next Pass takes: OpenSlots opens the decoders and mixes the first block, and
// MixNext makes the later ones. framesProduced is the group's clock, by which MixNext places the
// slots. On the main thread COggAudio_UpdateSyncGroups hands the worker the current gains, prints
// its errors and frees a group that has ended.
constexpr float kAudible = 0.01f;
constexpr size_t kFirstTableSize = 8;

COggSyncThread* Group(int32_t index) {
    if (index < 0 || (size_t)index >= g_Ogg.syncGroups.size()) return nullptr;
    return g_Ogg.syncGroups[(size_t)index];
}

void UnqueueProcessed(uint32_t source) {
    int32_t processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (int32_t i = 0; i < processed; ++i) {
        uint32_t id = 0;
        alSourceUnqueueBuffers(source, 1, &id);
    }
}

// The entry becomes null and the table keeps its length, so the indices callers hold for other
// groups stay valid. Quit waits for the worker, so this can block for the rest of a pass.
void FreeGroup(int32_t index) {
    COggSyncThread* g = Group(index);
    if (!g) return;
    g->Quit();
    delete g;
    g_Ogg.syncGroups[(size_t)index] = nullptr;
    if (index + 1 > g_Ogg.destroyedHighWater) g_Ogg.destroyedHighWater = index + 1;
}

}  // namespace

COggSyncThread::~COggSyncThread() {
    Quit();
    for (SOggChannel* s : slots) delete s;
    // OpenAL will not delete a buffer that a source still holds, so the source is stopped, emptied
    // and deleted before the buffers.
    if (source) {
        alSourceStop(source);
        UnqueueProcessed(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    if (buffers_[0]) alDeleteBuffers(2, buffers_);
    MemoryManager_Free(mixBlock_);
}

bool COggSyncThread::Start(int32_t groupIndex, int32_t capacity, bool loop) {
    index = groupIndex;
    looping = loop;
    mixBlock_ = (uint8_t*)MemoryManager_Alloc(2 * OGG_BLOCK_BYTES + 127, __FILE__, __LINE__, true);
    // Rounds up to the next multiple of 128, for which the 127 spare bytes are there: address 4112
    // gives (4112 + 127) & ~127 = 4224. The memory has to be freed through mixBlock_, as mix_ may
    // point inside it.
    mix_ = (uint8_t*)(((uintptr_t)mixBlock_ + 127) & ~(uintptr_t)127);
    alGenSources(1, &source);
    alSourcef(source, AL_GAIN, 0);
    alSourcei(source, AL_DISTANCE_MODEL, 0);
    alSourcei(source, AL_NONPOSITIONAL, 1);
    alGenBuffers(2, buffers_);
    for (int32_t i = 0; i < capacity; ++i) slots.push_back(new SOggChannel());
    if (g_OggThreadless) return true;
    try {
        alive_ = true;
        thread_ = std::thread(&COggSyncThread::Run, this);
    } catch (const std::system_error& e) {
        alive_ = false;
        Console_Main("Error %d creating ogg thread\n", e.code().value());
        return false;
    }
    return true;
}

// May be called twice, as FreeGroup does by way of the destructor: the second time there is no
// thread to join, and finished_ makes Finish return at once.
void COggSyncThread::Quit() {
    {
        std::lock_guard<std::mutex> l(lock);
        quit = true;
    }
    if (thread_.joinable()) thread_.join();
    else Finish();
}

void COggSyncThread::Run() {
    for (;;) {
        auto begin = std::chrono::steady_clock::now();
        if (!Pass()) break;
        auto rest = std::chrono::milliseconds(OGG_PASS_MS) - (std::chrono::steady_clock::now() - begin);
        if (rest > std::chrono::milliseconds(0)) std::this_thread::sleep_for(rest);
    }
    Finish();
}

void COggSyncThread::Finish() {
    if (finished_) return;
    finished_ = true;
    alSourceStop(source);
    UnqueueProcessed(source);
    for (SOggChannel* s : slots)
        if (s->state != OGG_CLOSED) CloseSlot(s);
    alive_ = false;
}

int32_t COggSyncThread::FrameBytes() const { return firstChannels_ == 2 ? 4 : 2; }

void COggSyncThread::CloseSlot(SOggChannel* s) {
    s->stream.Close();
    s->state = OGG_CLOSED;
    s->decoding = false;
    Publish(s);
}

// Relaxed stores: the view needs no order with the mixing, and a few stores a block cost nothing
// beside decoding 16 KB.
void COggSyncThread::Publish(SOggChannel* s) {
    s->shown.position.store(s->stream.PcmTell(), std::memory_order_relaxed);
    s->shown.syncLength.store(s->syncLength, std::memory_order_relaxed);
    s->shown.channels.store(s->stream.channels, std::memory_order_relaxed);
    s->shown.rate.store(s->stream.rate, std::memory_order_relaxed);
}

void COggSyncThread::GiveBlock(uint32_t buffer, const uint8_t* half) {
    alBufferData(buffer, firstChannels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, half, OGG_BLOCK_BYTES,
                 firstRate_);
}

// A looping sound wraps inside the block and so stays on the group's clock. With 10000 stereo
// frames, a block begun at frame 8192 reads 1808 frames, rewinds and reads 2288 more; the next
// block wants 12288 % 10000 = 2288, just where the decoder stands, so no seek is needed.
int32_t COggSyncThread::DecodeBlock(SOggChannel* s, bool rewind) {
    uint8_t* half = s->Half(s->currentHalf);
    int32_t got = 0;
    bool rewound = false;
    while (got < OGG_BLOCK_BYTES) {
        long n = s->stream.Read(half + got, OGG_BLOCK_BYTES - got);
        if (n < 0) {
            Ogg_Report(&errors, "ov_read error: %d\n", (int)n);
            // An error counts as no data, even if part of the block was decoded; the callers then
            // close the slot.
            return 0;
        }
        if (n == 0) {
            if (!rewind || rewound) break;
            if (int e = s->stream.RawSeek(0)) {
                Ogg_Report(&errors, "ov_raw_seek error %d\n", e);
                break;
            }
            rewound = true;
            continue;
        }
        rewound = false;
        got += (int32_t)n;
    }
    return got;
}

// Adds the block sample by sample with no conversion, so the sounds of a group need the channel
// count and rate of the first. The gain runs in a straight line from the last block's value to
// target, which avoids a click: from 0 to 1 over 8192 samples, sample 4096 gets 0.5. Sums are held
// within 32767 either way, because converting a larger float to int16_t is undefined.
void COggSyncThread::AddBlock(SOggChannel* s, const uint8_t* block, int32_t bytes, float target, uint8_t* half) {
    const int32_t n = bytes / 2;
    const float g0 = s->previousGain, g1 = target;
    for (int32_t i = 0; i < n; ++i) {
        int16_t sample, sum;
        memcpy(&sample, block + i * 2, 2);
        memcpy(&sum, half + i * 2, 2);
        const float gain = (float)i / (float)n * (g1 - g0) + g0;
        float v = (float)sum + (float)sample * gain;
        if (v > 32767.0f) v = 32767.0f;
        if (v < -32767.0f) v = -32767.0f;
        const int16_t out = (int16_t)v;
        memcpy(half + i * 2, &out, 2);
    }
    s->currentHalf ^= 1;
    s->previousGain = g1;
}

// Mixes the group's first block into a half that has to be silent already. A slot's gain starts at
// its current value, so the first block has no ramp. A slot below kAudible is opened but not
// decoded. False means that a sound did not open or gave no length.
bool COggSyncThread::OpenSlots(int32_t count) {
    slotsOpen_ = 0;
    for (SOggChannel* s : slots)
        if (s->state != OGG_CLOSED) CloseSlot(s);
    uint8_t* half = mix_ + currentHalf_ * OGG_BLOCK_BYTES;
    for (int32_t i = 0; i < count && (size_t)i < slots.size(); ++i) {
        SOggChannel* s = slots[(size_t)i];
        if (!s->current) continue;
        const float gain = s->soundGain.load();
        s->previousGain = gain;
        // Set before the open, so that COggAudio_SyncGroupsHold already counts the sound while the
        // decoder starts to read its data.
        s->decoding = true;
        if (!s->stream.Open(s->current, &errors)) {
            s->decoding = false;
            errors.Add("failed to open stream file!");
            return false;
        }
        const int64_t total = s->stream.PcmTotal();
        // Positions are taken modulo the length: a stream that gives none cannot stay in step.
        if (total <= 0) {
            CloseSlot(s);
            errors.Add("failed to open stream file!");
            return false;
        }
        s->state = OGG_LOOPING;
        s->currentHalf = 0;
        s->buffersConsumed = 0;
        s->syncLength = total;
        // Counts up to the last slot opened, not how many are open; MixNext skips the closed ones
        // in between.
        slotsOpen_ = i + 1;
        if (i == 0) {
            firstChannels_ = s->stream.channels;
            firstRate_ = s->stream.rate;
        }
        Publish(s);
        if (gain < kAudible) continue;
        if (s->seekMilliseconds > 0)
            if (int e = s->stream.TimeSeek(s->seekMilliseconds)) Ogg_Report(&errors, "ov_time_seek error %d\n", e);
        int32_t n = DecodeBlock(s, true);
        if (n == 0) {
            CloseSlot(s);
            std::lock_guard<std::mutex> l(lock);
            s->active = false;
            continue;
        }
        AddBlock(s, s->Half(s->currentHalf), n, gain, half);
        Publish(s);
    }
    return true;
}

void COggSyncThread::MixNext(uint8_t* half) {
    const int64_t produced = framesProduced.load();
    for (int32_t i = 0; i < slotsOpen_; ++i) {
        SOggChannel* s = slots[(size_t)i];
        if (s->state == OGG_CLOSED) continue;
        // A fade to silence still gets its last block: when the gain drops from 1 to 0,
        // previousGain is 1 and the block ramps down to 0. From the next block on both are below
        // kAudible and the slot is skipped.
        const float gain = s->soundGain.load();
        // Quiet slots cost nothing; they realign by one seek when they become audible.
        if (!(s->previousGain >= kAudible || gain >= kAudible)) continue;
        {
            std::lock_guard<std::mutex> l(lock);
            if (!s->active) continue;
        }
        ++s->buffersConsumed;
        // Without looping a slot that has played its length is done: the modulo below would take
        // it back to its start for ever.
        if (!looping && produced >= s->syncLength) {
            s->state = OGG_ENDED;
            CloseSlot(s);
            std::lock_guard<std::mutex> l(lock);
            s->active = false;
            continue;
        }
        // syncLength is above 0 for any open slot, as OpenSlots turns away the others. After three
        // stereo blocks 12288 frames are produced, so a sound of 5000 frames continues at 2288.
        // The seek is made only if the decoder is somewhere else, such as after a quiet spell.
        const int64_t target = produced % s->syncLength;
        if (s->stream.PcmTell() != target)
            if (int e = s->stream.PcmSeek(target)) Ogg_Report(&errors, "ov_pcm_seek error %d\n", e);
        int32_t n = DecodeBlock(s, looping);
        if (n == 0) {
            s->state = OGG_ENDED;
            CloseSlot(s);
            std::lock_guard<std::mutex> l(lock);
            s->active = false;
            continue;
        }
        AddBlock(s, s->Half(s->currentHalf), n, gain, half);
        Publish(s);
    }
}

// Takes the requests and slot commands under the lock, then works without it. A slot command only
// sets which sound the slot holds; its decoder opens with the next play request, so sounds can be
// added one by one and still start together.
bool COggSyncThread::Pass() {
    if (finished_) return false;
    bool stop, play, pause, resume;
    int32_t added;
    {
        std::lock_guard<std::mutex> l(lock);
        stop = stopRequest;
        play = playRequest;
        pause = pauseRequest;
        resume = resumeRequest;
        stopRequest = playRequest = pauseRequest = resumeRequest = false;
        added = soundsAddedShared;
        for (SOggChannel* s : slots) {
            if (s->command & OGG_CMD_PLAY) {
                s->current = s->pending;
                s->mask = s->listenerMask;
                s->seekMilliseconds = (s->command & OGG_CMD_SEEK) ? (int32_t)(s->requestedSeek * 1000.0f) : 0;
            }
            s->command = 0;
        }
        if (ended || quit) return false;
    }
    int32_t state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    const int32_t framesPerBlock = OGG_BLOCK_BYTES / FrameBytes();

    if (play) {
        if (state == AL_PLAYING) {
            errors.Add("OggSyncThread already playing, ignoring new play request\n");
            return true;
        }
        // AddBlock adds to what is already in the half, so without clearing, old sound would be
        // mixed into the new.
        memset(mix_, 0, 2 * OGG_BLOCK_BYTES);
        framesProduced = 0;
        positionBase = 0;
        alSourceStop(source);
        UnqueueProcessed(source);
        currentHalf_ = 0;
        // One sound that cannot be opened ends the whole group: ended makes the next Pass return
        // false, the worker finishes, and COggAudio_UpdateSyncGroups frees the group.
        if (!OpenSlots(added)) {
            std::lock_guard<std::mutex> l(lock);
            ended = true;
            return true;
        }
        // Counted again because OpenSlots has just taken the format from slot 0: 16384 bytes are
        // 4096 frames in stereo but 8192 in mono.
        const int32_t frames = OGG_BLOCK_BYTES / FrameBytes();
        GiveBlock(buffers_[0], mix_);
        framesProduced += frames;
        positionBase = framesProduced.load();
        MixNext(mix_ + OGG_BLOCK_BYTES);
        GiveBlock(buffers_[1], mix_ + OGG_BLOCK_BYTES);
        framesProduced += frames;
        alSourceQueueBuffers(source, 2, buffers_);
        const uint32_t mask = slots.empty() ? 1 : slots[0]->mask;
        alSetDefaultListenerMask(mask);
        alSourcePlay(source);
        alSourceSetListenerMask(source, mask);
        alSourcef(source, AL_GAIN, 1);
        currentHalf_ = 0;
        // While this is set the worker still has data to supply, so a stopped source has run dry
        // and is started again. Once it is clear, a stopped source means that the group is done.
        slotsInUse_ = true;
    }
    if (stop) {
        alSourceStop(source);
        UnqueueProcessed(source);
        slotsInUse_ = false;
        for (SOggChannel* s : slots)
            if (s->state != OGG_CLOSED) CloseSlot(s);
    }

    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || (state == AL_STOPPED && slotsInUse_)) {
        int32_t processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        for (int32_t i = 0; i < processed; ++i) {
            uint32_t id = 0;
            alSourceUnqueueBuffers(source, 1, &id);
            if (id == 0 || !slotsInUse_) continue;
            uint8_t* half = mix_ + (id == buffers_[0] ? 0 : OGG_BLOCK_BYTES);
            memset(half, 0, OGG_BLOCK_BYTES);
            // Has to come before framesProduced is raised below, since MixNext takes it as the
            // start of the block it mixes.
            MixNext(half);
            GiveBlock(id, half);
            currentHalf_ ^= 1;
            framesProduced += framesPerBlock;
            positionBase += framesPerBlock;
            alSourceQueueBuffers(source, 1, &id);
        }
        if (state == AL_STOPPED && slotsInUse_) {
            alSourcePlay(source);
            ++failures;
        }
        // A group that does not loop ends with its data: once no slot decodes, the queued blocks
        // play out and the group goes idle.
        bool anyOpen = false;
        // A slot too quiet to be mixed still counts as open, so a looping group faded down to
        // silence keeps running and can fade in again.
        for (int32_t i = 0; i < slotsOpen_; ++i) anyOpen = anyOpen || slots[(size_t)i]->state != OGG_CLOSED;
        if (slotsInUse_ && !anyOpen) slotsInUse_ = false;
    } else if (state == AL_STOPPED && !slotsInUse_) {
        std::lock_guard<std::mutex> l(lock);
        playing = false;
    }

    // Read once more, as the steps above may have started or stopped the source. A play and a
    // pause taken in one pass leave the group started but paused.
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (pause && state == AL_PLAYING) alSourcePause(source);
    else if (resume && state == AL_PAUSED) alSourcePlay(source);
    return true;
}

// ---- The main thread's side ----

int32_t OggPlayer_CreateSyncGroup(bool looping) {
    if (g_Ogg.syncGroups.size() < kFirstTableSize) g_Ogg.syncGroups.resize(kFirstTableSize, nullptr);
    // The lowest free index is used again. With all 8 first entries taken, the table grows to 16
    // and the new group gets index 8.
    size_t index = 0;
    while (index < g_Ogg.syncGroups.size() && g_Ogg.syncGroups[index]) ++index;
    if (index == g_Ogg.syncGroups.size()) g_Ogg.syncGroups.resize(index + kFirstTableSize, nullptr);
    COggSyncThread* g = new COggSyncThread();
    const int32_t capacity = g_Ogg.playerCount > 0 ? g_Ogg.channelCount / g_Ogg.playerCount : 0;
    if (!g->Start((int32_t)index, capacity, looping)) {
        delete g;
        return -1;
    }
    g_Ogg.syncGroups[index] = g;
    return (int32_t)index;
}

int32_t COggAudio_AddToSyncGroup(int32_t group, AudioSound* sound, bool loop, float start, uint32_t mask) {
    COggSyncThread* g = Group(group);
    if (!g) return -1;
    // Slots are handed out in order and not given back, even after a stop, so a group takes at
    // most slots.size() sounds in its life. With 32 channels and 4 players that is 8.
    const int32_t slot = g->soundsAdded;
    if ((size_t)slot >= g->slots.size()) {
        Console_Main("Too many sounds added to sync group, not adding this one.\n");
        return -1;
    }
    ++g->soundsAdded;
    SOggChannel* s = g->slots[(size_t)slot];
    // Set now, so that the first block has the right gain even if the worker opens the slot before
    // the next update.
    s->soundGain = sound->gain;
    std::lock_guard<std::mutex> l(g->lock);
    g->soundsAddedShared = g->soundsAdded;
    s->command = (uint8_t)(OGG_CMD_PLAY | (loop ? OGG_CMD_LOOP : 0) | (start > 0 ? OGG_CMD_SEEK : 0));
    s->requestedSeek = start > 0 ? start : 0;
    s->pending = sound;
    s->listenerMask = mask;
    s->active = true;
    s->buffersConsumed = 0;
    return slot;
}

void OggPlayer_DestroySyncGroup(int32_t group) {
    FreeGroup(group);
    if (g_Ogg.debugSyncGroup == group) g_Ogg.debugSyncGroup = -1;
}

void OggPlayer_PlaySyncGroup(int32_t group) {
    COggSyncThread* g = Group(group);
    if (!g || g->soundsAdded == 0) return;
    std::lock_guard<std::mutex> l(g->lock);
    g->playRequest = true;
    // Set at once, so that OggPlayer_IsSyncGroupPlaying answers true before the worker has taken
    // the request.
    g->playing = true;
}

void OggPlayer_StopSyncGroup(int32_t group) {
    COggSyncThread* g = Group(group);
    if (!g) return;
    std::lock_guard<std::mutex> l(g->lock);
    g->stopRequest = true;
    g->playing = false;
}

void OggPlayer_PauseSyncGroup(int32_t group) {
    if (COggSyncThread* g = Group(group)) {
        std::lock_guard<std::mutex> l(g->lock);
        g->pauseRequest = true;
    }
}

void OggPlayer_ResumeSyncGroup(int32_t group) {
    if (COggSyncThread* g = Group(group)) {
        std::lock_guard<std::mutex> l(g->lock);
        g->resumeRequest = true;
    }
}

bool OggPlayer_IsSyncGroupPlaying(int32_t group) {
    COggSyncThread* g = Group(group);
    if (!g) return false;
    std::lock_guard<std::mutex> l(g->lock);
    return g->playing;
}

double OggPlayer_GetSyncGroupPosition(int32_t group) {
    COggSyncThread* g = Group(group);
    if (!g) return -1;
    float offset = 0;
    alGetSourcef(g->source, AL_SAMPLE_OFFSET, &offset);
    AudioSound* first = nullptr;
    {
        std::lock_guard<std::mutex> l(g->lock);
        if (!g->slots.empty()) first = g->slots[0]->pending;
    }
    int32_t rate = 44100;
    if (first) {
        // The header is read with the lock released, so that file access here does not hold up the
        // worker.
        if (first->sampleRate <= 0) {
            if (first->streamed) OggPlayer_ResolveStreamFile(first);
            else OggStream_ReadInfo(first);
        }
        if (first->sampleRate > 0) rate = first->sampleRate;
    }
    return ((double)offset + (double)g->positionBase.load()) / rate;
}

void OggPlayer_SetDebugSyncGroup(int32_t group) { g_Ogg.debugSyncGroup = group; }

void COggAudio_UpdateSyncGroups() {
    for (size_t i = 0; i < g_Ogg.syncGroups.size(); ++i) {
        COggSyncThread* g = g_Ogg.syncGroups[i];
        if (!g) continue;
        // Printed before a group can be freed below; otherwise the message telling why it ended
        // would go with it.
        std::string text = g->errors.Take();
        if (!text.empty()) {
            if (text.back() != '\n') text += '\n';
            Console_Main("(%d): %s", g->index, text.c_str());
        }
        // The worker reads the gains of its sounds from here: fades happen on the main thread.
        for (SOggChannel* s : g->slots) {
            AudioSound* sound;
            {
                std::lock_guard<std::mutex> l(g->lock);
                sound = s->pending;
            }
            if (sound) s->soundGain = sound->gain;
        }
        bool ended;
        {
            std::lock_guard<std::mutex> l(g->lock);
            ended = g->ended;
        }
        // The worker only sets the flag and the group is freed here, since Quit joins the thread
        // and a thread cannot join itself.
        if (ended) FreeGroup((int32_t)i);
    }
}

void COggAudio_QuitSyncGroups() {
    for (size_t i = 0; i < g_Ogg.syncGroups.size(); ++i) FreeGroup((int32_t)i);
    g_Ogg.syncGroups.clear();
}

// Answers one of two questions. With a sound, it is held as long as a group has it in a slot,
// playing or not, because pending is not cleared when the sound ends; destroying the group lets it
// go. With a null sound, it asks for the data group instead, and a group that is idle with its
// decoders closed does not count.
bool COggAudio_SyncGroupsHold(const AudioSound* sound, int32_t group) {
    for (COggSyncThread* g : g_Ogg.syncGroups) {
        if (!g) continue;
        std::lock_guard<std::mutex> l(g->lock);
        for (SOggChannel* s : g->slots) {
            if (sound && (s->pending == sound || s->current == sound)) return true;
            // A group's data may go only while no sync group plays one of its sounds.
            if (!sound && (g->playing || s->decoding) && s->pending && s->pending->group == group) return true;
        }
    }
    return false;
}
