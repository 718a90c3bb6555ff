// The mixer's context, sources, buffers and listener, and its utility layer.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/mixer_internal.h"
#include "core/console.h"
#include "core/memory.h"
#include "core/timing.h"

namespace {

// Keeps the state behind the OpenAL-shaped calls: a current context whose sources and buffers sit
// in linked lists and are found through tables indexed by id. The source, buffer and listener
// calls hold the context's lock for their whole body, because a device thread mixes from the same
// records. They look up the record, then change or read it, and leave a refusal in the calling
// thread's error word for alGetError. Setters pass over an unknown id in silence, while the
// single-value getters report it. alutInit and alutExit build and take down device and context as
// a pair.
std::atomic<ALCcontext*> g_current{nullptr};
// Each thread keeps its own error word: the group load thread and the main thread both call the
// mixer, and neither may take the other's error for its own.
thread_local int32_t t_lastError = 0;
// Set as the last step of a successful alutInit and cleared as the last step of a successful
// alutExit.
bool g_alutInitialised = false;

// Null stands for the Timing_Time clock.
std::atomic<AudioClockFunc> g_clock{nullptr};
std::atomic<int64_t> g_frameTime{0};
std::atomic<int64_t> g_lastMixTime{0};

bool Finite(float v) { return std::isfinite(v); }

// The current context locked for the scope; null when there is none.
struct ContextLock {
    // Kept for the whole scope so that the destructor unlocks the mutex that was locked, even if
    // another context has become current meanwhile.
    ALCcontext* context;
    ContextLock() : context(g_current.load()) {
        if (context) context->lock.lock();
    }
    ~ContextLock() {
        if (context) context->lock.unlock();
    }
    // A copy would unlock the same mutex a second time.
    ContextLock(const ContextLock&) = delete;
    ContextLock& operator=(const ContextLock&) = delete;
};

// The context's sources and buffers, and each source's queue, are lists linked both ways through
// one pair of a record's fields.
template <typename T, T* T::*Prev, T* T::*Next>
struct Links {
    // Overwrites both links of the item, so it must not be in a list that uses this pair. In an
    // empty list it becomes head and tail at once.
    static void Append(T*& head, T*& tail, T* item) {
        item->*Prev = tail;
        item->*Next = nullptr;
        if (tail) tail->*Next = item;
        else head = item;
        tail = item;
    }
    static void Unlink(T*& head, T*& tail, T* item) {
        if (item->*Prev) (item->*Prev)->*Next = item->*Next;
        else head = item->*Next;
        if (item->*Next) (item->*Next)->*Prev = item->*Prev;
        else tail = item->*Prev;
        // Cleared links let a buffer be queued again, since alSourceQueueBuffers refuses one whose
        // queue links are set. They also mean that a loop over the list must fetch the next item
        // before it unlinks this one.
        item->*Prev = item->*Next = nullptr;
    }
};
using SourceList = Links<ALsource, &ALsource::prev, &ALsource::next>;
using BufferList = Links<ALbuffer, &ALbuffer::prev, &ALbuffer::next>;
using QueueList = Links<ALbuffer, &ALbuffer::queuePrev, &ALbuffer::queueNext>;

// The buffer must be in this source's queue: one with null links from elsewhere would reset head
// and tail and lose the whole queue. The queued and processed counts are left to the caller.
void UnlinkFromQueue(ALsource* s, ALbuffer* b) { QueueList::Unlink(s->queueHead, s->queueTail, b); }

// Whether the `n` ids name `id`.
bool Named(const uint32_t* ids, int32_t n, uint32_t id) {
    for (int32_t i = 0; i < n; ++i)
        if (ids[i] == id) return true;
    return false;
}

// Frees every record of a list linked through `next`.
template <typename T, typename Free>
void FreeAll(T* head, Free free) {
    for (T* r = head; r;) {
        // Read before the record is freed, as the link goes with it.
        T* next = r->next;
        free(r);
        r = next;
    }
}

// Walks the queue because the links alone do not tell: the single buffer of a queue has null on
// both sides, just like a buffer in no queue.
bool InQueue(const ALsource* s, const ALbuffer* b) {
    for (const ALbuffer* q = s->queueHead; q; q = q->queueNext)
        if (q == b) return true;
    return false;
}

void FreeBuffer(ALbuffer* b) {
    // Bit 0 of flags, set by alBufferMarkOwned, says that the samples belong to the buffer.
    // Without it they are the creator's and stay.
    if (b->flags & 1) MemoryManager_Free(const_cast<uint8_t*>(b->data));
    MemoryManager_Free(b->name);
    delete b;
}

}  // namespace

// Overwrites an error not yet fetched, so alGetError gives the latest one.
void Mixer_SetError(int32_t error) { t_lastError = error; }
ALCcontext* Mixer_Current() { return g_current.load(); }

// Takes no lock, so callers hold a ContextLock while they use the result. Null covers no context,
// an id past the table and the empty slot of a deleted source.
ALsource* Mixer_FindSource(ALCcontext* c, uint32_t id) {
    if (!c || id >= c->sourceById.size()) return nullptr;
    return c->sourceById[id];
}

ALbuffer* Mixer_FindBuffer(ALCcontext* c, uint32_t id) {
    if (!c || id >= c->bufferById.size()) return nullptr;
    return c->bufferById[id];
}

namespace {

// The record a getter reads for `out`, or null with the error set: no place to write the value
// (invalid value), or no record of that id (invalid name).
template <typename T>
T* ReadTarget(T* (*find)(ALCcontext*, uint32_t), ALCcontext* c, uint32_t id, const void* out) {
    if (!out) {
        Mixer_SetError(AL_INVALID_VALUE);
        return nullptr;
    }
    // With no current context the lookup gives null as well, so the caller sees an invalid name.
    T* record = find(c, id);
    if (!record) Mixer_SetError(AL_INVALID_NAME);
    return record;
}

template <typename T>
void SetById(std::vector<T*>& table, uint32_t id, T* record) {
    // New slots are filled with null, so ids between the old end and this one read as unknown.
    // Storing id 5 in a table of 3 makes it 6 long, with 3 and 4 empty.
    if (id >= table.size()) table.resize(id + 1, nullptr);
    table[id] = record;
}

}  // namespace

void Audio_SetClock(AudioClockFunc clock) { g_clock.store(clock); }
int64_t Audio_Time() {
    // Loaded once, so a clock reset by another thread between the test and the call cannot lead to
    // a call through null.
    AudioClockFunc f = g_clock.load();
    return f ? f() : Timing_Time();
}
void Mixer_SetFrameTime(int64_t time) { g_frameTime.store(time); }
int64_t Mixer_LastMixTime() { return g_lastMixTime.load(); }
void Mixer_SetLastMixTime(int64_t time) { g_lastMixTime.store(time); }

int32_t aluFormatChannels(int32_t format) {
    switch (format) {
        case AL_FORMAT_MONO8: case AL_FORMAT_MONO16: case AL_FORMAT_MONO_FLOAT32: case AL_FORMAT_MONO_DOUBLE: return 1;
        case AL_FORMAT_STEREO8: case AL_FORMAT_STEREO16: case AL_FORMAT_STEREO_FLOAT32: case AL_FORMAT_STEREO_DOUBLE: return 2;
        case AL_FORMAT_QUAD8: case AL_FORMAT_QUAD16: case AL_FORMAT_QUAD32:
        case AL_FORMAT_QUAD8_LOKI: case AL_FORMAT_QUAD16_LOKI: return 4;
        case AL_FORMAT_51CHN8: case AL_FORMAT_51CHN16: case AL_FORMAT_51CHN32: return 6;
        case AL_FORMAT_61CHN8: case AL_FORMAT_61CHN16: case AL_FORMAT_61CHN32: return 7;
        case AL_FORMAT_71CHN8: case AL_FORMAT_71CHN16: case AL_FORMAT_71CHN32: return 8;
        // Zero marks an unknown format. Whoever divides by channels times bytes must rule it out
        // first, as alBufferData does.
        default: return 0;
    }
}

// Bytes of one sample of one channel; times aluFormatChannels it gives a frame, so stereo 16-bit
// is 2 * 2 = 4 bytes.
int32_t aluFormatBytes(int32_t format) {
    switch (format) {
        case AL_FORMAT_MONO8: case AL_FORMAT_STEREO8: case AL_FORMAT_QUAD8: case AL_FORMAT_51CHN8:
        case AL_FORMAT_61CHN8: case AL_FORMAT_71CHN8: case AL_FORMAT_QUAD8_LOKI: return 1;
        case AL_FORMAT_MONO16: case AL_FORMAT_STEREO16: case AL_FORMAT_QUAD16: case AL_FORMAT_51CHN16:
        case AL_FORMAT_61CHN16: case AL_FORMAT_71CHN16: case AL_FORMAT_QUAD16_LOKI: return 2;
        case AL_FORMAT_MONO_FLOAT32: case AL_FORMAT_STEREO_FLOAT32: case AL_FORMAT_QUAD32:
        case AL_FORMAT_51CHN32: case AL_FORMAT_61CHN32: case AL_FORMAT_71CHN32: return 4;
        case AL_FORMAT_MONO_DOUBLE: case AL_FORMAT_STEREO_DOUBLE: return 8;
        default: return 0;
    }
}

// ---- Context ----

ALCcontext* alcCreateContext(ALCdevice_struct* device, const int32_t*) {
    // The attributes are ignored, and the context takes no part in anything until
    // alcMakeContextCurrent is called with it.
    ALCcontext* c = new ALCcontext();
    c->device = device;
    return c;
}

void alcDestroyContext(ALCcontext* c) {
    if (!c) return;
    // A copy, because a failed exchange writes the actual current context into it. If another
    // context is current, that one stays.
    ALCcontext* expected = c;
    g_current.compare_exchange_strong(expected, nullptr);
    // Nothing mixes a context that is not current, so its records can go with it.
    auto deleteSource = [](ALsource* s) { delete s; };
    FreeAll(c->sourceHead, deleteSource);
    // Deleted sources wait here and are no longer in the main list, so both lists have to be
    // freed.
    FreeAll(c->freeList, deleteSource);
    FreeAll(c->bufferHead, FreeBuffer);
    delete c;
}

bool alcMakeContextCurrent(ALCcontext* c) {
    // The swap comes before the wait, so calls that start from now on already use the new context
    // while the old one finishes its block.
    ALCcontext* old = g_current.exchange(c);
    // A device thread may be inside a block of the old context: let it finish before returning.
    if (old && old != c) std::lock_guard<std::recursive_mutex> wait(old->lock);
    return true;
}

ALCcontext* alcGetCurrentContext() { return g_current.load(); }
ALCdevice_struct* alcGetContextsDevice(ALCcontext* c) { return c ? c->device : nullptr; }
// Leaves the device's error in place, unlike alGetError, which clears what it returns.
int32_t alcGetError(ALCdevice_struct* device) { return device ? device->error : 0; }

// ---- Sources ----

void alGenSources(int32_t n, uint32_t* ids) {
    ContextLock l;
    ALCcontext* c = l.context;
    if (!c || n <= 0 || !ids) return;
    for (int32_t i = 0; i < n; ++i) {
        // Records of deleted sources are used first and keep their id, so the id table grows only
        // when none is free. The free list is linked through next alone; Append then sets both
        // links anew.
        ALsource* s = c->freeList;
        if (s) {
            c->freeList = s->next;
        } else {
            s = new ALsource();
            s->id = c->nextSourceId++;
        }
        SourceList::Append(c->sourceHead, c->sourceTail, s);
        SetById(c->sourceById, s->id, s);
        ids[i] = s->id;
    }
}

void alDeleteSources(int32_t n, const uint32_t* ids) {
    ContextLock l;
    ALCcontext* c = l.context;
    if (!c || n <= 0 || !ids) return;
    // Walks the sources rather than the ids, so an id that is unknown or given twice does no harm.
    for (ALsource* s = c->sourceHead; s;) {
        ALsource* next = s->next;
        if (Named(ids, n, s->id)) {
            SourceList::Unlink(c->sourceHead, c->sourceTail, s);
            // The record is kept for alGenSources, with next now serving as the free list's link.
            // That is why the loop took the following source beforehand.
            s->next = c->freeList;
            c->freeList = s;
            // From here the id reads as unknown until alGenSources hands it out again.
            c->sourceById[s->id] = nullptr;
        }
        s = next;
    }
}

void alSourcef(uint32_t id, int32_t parameter, float value) {
    ContextLock l;
    ALsource* s = Mixer_FindSource(l.context, id);
    if (!s) return;
    // Both limits are allowed. NaN and infinities are refused, and a refused value leaves the old
    // setting as it was.
    auto inRange = [&](float lo, float hi) {
        if (!Finite(value) || value < lo || value > hi) {
            Mixer_SetError(AL_INVALID_VALUE);
            return false;
        }
        return true;
    };
    // The largest finite float, so a range of 0 to kAny means any finite value that is not
    // negative.
    constexpr float kAny = 3.4028235e38f;
    switch (parameter) {
        case AL_CONE_INNER_ANGLE: if (inRange(0, 360)) s->coneInnerAngle = value; break;
        case AL_CONE_OUTER_ANGLE: if (inRange(0, 360)) s->coneOuterAngle = value; break;
        // Zero is accepted but stored as 0.001, so the pitch set here does not reach 0.
        case AL_PITCH: if (inRange(0, kAny)) s->pitch = value < 0.001f ? 0.001f : value; break;
        case AL_GAIN: if (inRange(0, kAny)) s->gain = value; break;
        case AL_REFERENCE_DISTANCE: if (inRange(0, kAny)) s->referenceDistance = value; break;
        case AL_ROLLOFF_FACTOR: if (inRange(0, kAny)) s->rolloffFactor = value; break;
        case AL_MAX_DISTANCE: if (inRange(0, kAny)) s->maxDistance = value; break;
        case AL_MIN_GAIN: if (inRange(0, 1)) s->minGain = value; break;
        case AL_MAX_GAIN: if (inRange(0, 1)) s->maxGain = value; break;
        case AL_CONE_OUTER_GAIN: if (inRange(0, 1)) s->coneOuterGain = value; break;
        case AL_DOPPLER_FACTOR: if (inRange(0, 1)) s->dopplerFactor = value; break;
        case AL_SEC_OFFSET:
            if (inRange(0, kAny) && s->current) {
                double frames = (double)value * s->current->frequency;
                // Seconds become frames at the current buffer's rate: 1.5 at 44100 Hz is frame
                // 66150. Without a buffer there is no rate and the call changes nothing. The limit
                // is needed because converting a larger double to uint32_t is undefined.
                s->sampleOffset = frames >= 4294967295.0 ? 0xffffffffu : (uint32_t)frames;
            }
            break;
        case AL_SAMPLE_OFFSET:
            // As a float the limit is 4294967296; the next float below it, 4294967040, still fits
            // the cast.
            if (inRange(0, kAny)) s->sampleOffset = value >= 4294967295.0f ? 0xffffffffu : (uint32_t)value;
            break;
        case AL_BYTE_OFFSET: inRange(0, kAny); break;
        default: Mixer_SetError(AL_INVALID_ENUM); break;
    }
}

void alSourcei(uint32_t id, int32_t parameter, int32_t value) {
    ContextLock l;
    ALsource* s = Mixer_FindSource(l.context, id);
    if (!s) return;
    switch (parameter) {
        case AL_SOURCE_RELATIVE:
        case AL_LOOPING:
            if (value != 0 && value != 1) Mixer_SetError(AL_INVALID_VALUE);
            else if (parameter == AL_LOOPING) s->looping = value == 1;
            else s->relative = value == 1;
            break;
        case AL_BUFFER:
            // A playing or paused source keeps its buffer; the caller has to stop it first.
            if (s->state != AL_INITIAL && s->state != AL_STOPPED) {
                Mixer_SetError(AL_INVALID_VALUE);
                break;
            }
            // An id that names no buffer, as 0 is used by the music player, detaches the current
            // one. The queue itself is not touched.
            s->current = Mixer_FindBuffer(l.context, (uint32_t)value);
            s->sampleOffset = 0;
            // Buffers still queued can no longer be unqueued after this, as alSourceUnqueueBuffers
            // goes by this count. Unqueue first and detach afterwards.
            if (!s->current) s->buffersProcessed = 0;
            break;
        case AL_DISTANCE_MODEL: s->distanceModel = value; break;
        case AL_NONPOSITIONAL: s->nonPositional = value != 0; break;
        default: Mixer_SetError(AL_INVALID_ENUM); break;
    }
}

void alSource3f(uint32_t id, int32_t parameter, float x, float y, float z) {
    ContextLock l;
    ALsource* s = Mixer_FindSource(l.context, id);
    if (!s) return;
    float* target = parameter == AL_POSITION ? s->position
                  : parameter == AL_DIRECTION ? s->direction
                  : parameter == AL_VELOCITY ? s->velocity : nullptr;
    if (!target) {
        Mixer_SetError(AL_INVALID_ENUM);
        return;
    }
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

// A source that is initial or stopped reports offset 0, whatever its sampleOffset still holds.
static bool OffsetsReadable(const ALsource* s) { return s->state == AL_PLAYING || s->state == AL_PAUSED; }

void alGetSourcef(uint32_t id, int32_t parameter, float* out) {
    ContextLock l;
    ALsource* s = ReadTarget(Mixer_FindSource, l.context, id, out);
    if (!s) return;
    switch (parameter) {
        case AL_CONE_INNER_ANGLE: *out = s->coneInnerAngle; break;
        case AL_CONE_OUTER_ANGLE: *out = s->coneOuterAngle; break;
        case AL_PITCH: *out = s->pitch; break;
        // Gives appliedGain, not the gain that alSourcef stored, so a value just set need not read
        // back.
        case AL_GAIN: *out = s->appliedGain; break;
        case AL_MIN_GAIN: *out = s->minGain; break;
        case AL_MAX_GAIN: *out = s->maxGain; break;
        case AL_REFERENCE_DISTANCE: *out = s->referenceDistance; break;
        case AL_ROLLOFF_FACTOR: *out = s->rolloffFactor; break;
        case AL_CONE_OUTER_GAIN: *out = s->coneOuterGain; break;
        case AL_MAX_DISTANCE: *out = s->maxDistance; break;
        // Frame 66150 at 44100 Hz reads as 1.5. The test of the rate avoids a division by zero.
        case AL_SEC_OFFSET:
            *out = OffsetsReadable(s) && s->current && s->current->frequency > 0
                       ? (float)((double)s->sampleOffset / s->current->frequency) : 0.0f;
            break;
        case AL_SAMPLE_OFFSET: *out = OffsetsReadable(s) ? (float)s->sampleOffset : 0.0f; break;
        case AL_BYTE_OFFSET: *out = 0; break;
        case AL_DOPPLER_FACTOR: *out = s->dopplerFactor; break;
        default: Mixer_SetError(AL_INVALID_ENUM); break;
    }
}

static int32_t Truncate(float v) {
    // Written as a negation so that NaN lands here too and gives 0. The limits matter because
    // casting a float outside the int range is undefined.
    if (!(v > -2147483648.0f)) return v != v ? 0 : INT32_MIN;
    if (v >= 2147483647.0f) return INT32_MAX;
    return (int32_t)v;
}

void alGetSourcei(uint32_t id, int32_t parameter, int32_t* out) {
    ContextLock l;
    ALsource* s = ReadTarget(Mixer_FindSource, l.context, id, out);
    if (!s) return;
    switch (parameter) {
        case AL_SOURCE_RELATIVE: *out = s->relative; break;
        case AL_CONE_INNER_ANGLE: *out = Truncate(s->coneInnerAngle); break;
        case AL_CONE_OUTER_ANGLE: *out = Truncate(s->coneOuterAngle); break;
        case AL_LOOPING: *out = s->looping; break;
        // Tells whether a buffer is attached, as 1 or 0, not which one.
        case AL_BUFFER: *out = s->current ? 1 : 0; break;
        case AL_SOURCE_STATE: *out = s->state; break;
        case AL_BUFFERS_QUEUED: *out = s->buffersQueued; break;
        case AL_BUFFERS_PROCESSED: *out = s->buffersProcessed; break;
        case AL_REFERENCE_DISTANCE: *out = Truncate(s->referenceDistance); break;
        case AL_ROLLOFF_FACTOR: *out = Truncate(s->rolloffFactor); break;
        case AL_MAX_DISTANCE: *out = Truncate(s->maxDistance); break;
        // Integer division gives whole seconds: frame 66150 at 44100 Hz reads as 1.
        case AL_SEC_OFFSET:
            *out = OffsetsReadable(s) && s->current && s->current->frequency > 0
                       ? (int32_t)(s->sampleOffset / (uint32_t)s->current->frequency) : 0;
            break;
        case AL_SAMPLE_OFFSET: *out = OffsetsReadable(s) ? (int32_t)s->sampleOffset : 0; break;
        case AL_BYTE_OFFSET: *out = 0; break;
        case AL_SOURCE_TYPE: *out = s->sourceType; break;
        case AL_DOPPLER_FACTOR: *out = Truncate(s->dopplerFactor); break;
        case AL_DISTANCE_MODEL: *out = s->distanceModel; break;
        default: Mixer_SetError(AL_INVALID_ENUM); break;
    }
}

void Mixer_GetSourceStates(const uint32_t* ids, int32_t n, int32_t* states) {
    ContextLock l;
    for (int32_t i = 0; i < n; ++i) {
        const ALsource* s = Mixer_FindSource(l.context, ids[i]);
        // With no current context each lookup fails, so the whole array becomes -1.
        states[i] = s ? s->state : -1;
    }
}

void alSourcePlay(uint32_t id) {
    ContextLock l;
    ALsource* s = Mixer_FindSource(l.context, id);
    if (!s) return;
    // Taken before the state is overwritten, because it decides below between resuming and
    // restarting.
    int32_t previous = s->state;
    s->state = AL_PLAYING;
    // Replaces a mask set earlier, so alSourceSetListenerMask has an effect on this play only when
    // called after it.
    s->listenerMask = l.context->defaultListenerMask;
    s->playTime = g_frameTime.load();
    s->firstMix = true;
    // A paused source goes on where it was. From any other state, playing included, it starts
    // again at frame 0.
    if (previous != AL_PAUSED) {
        s->sampleOffset = 0;
        s->offsetFraction = 0;
    }
    s->delayedStartFrames = 0;
}

void alSourcePause(uint32_t id) {
    ContextLock l;
    if (ALsource* s = Mixer_FindSource(l.context, id)) s->state = AL_PAUSED;
}

void alSourceStop(uint32_t id) {
    ContextLock l;
    if (ALsource* s = Mixer_FindSource(l.context, id)) {
        s->state = AL_STOPPED;
        // Counts the whole queue as played, so the caller can unqueue everything at once. The
        // music player's Close depends on this.
        s->buffersProcessed = s->buffersQueued;
    }
}

void alSourceQueueBuffers(uint32_t id, int32_t n, const uint32_t* ids) {
    ContextLock l;
    ALsource* s = Mixer_FindSource(l.context, id);
    if (!s || n <= 0 || !ids) return;
    for (int32_t i = 0; i < n; ++i) {
        // An unknown id or a buffer already in a queue is skipped without an error, and the rest
        // are still added.
        ALbuffer* b = Mixer_FindBuffer(l.context, ids[i]);
        // A buffer lives in one queue at a time; queuing it twice would tie the list in a knot.
        if (!b || InQueue(s, b) || b->queueNext || b->queuePrev) continue;
        QueueList::Append(s->queueHead, s->queueTail, b);
        // Must match the length of the queue, since alSourceStop copies it into the processed
        // count.
        ++s->buffersQueued;
    }
    // A source that already has a buffer keeps its place; the new ones wait behind it.
    if (!s->current) s->current = s->queueHead;
}

void alSourceUnqueueBuffers(uint32_t id, int32_t n, uint32_t* ids) {
    ContextLock l;
    ALsource* s = Mixer_FindSource(l.context, id);
    if (!s || n <= 0) return;
    // All or nothing: asking for 2 when 1 is processed removes none and leaves ids unwritten. A
    // caller that set its id to 0 beforehand can tell by that.
    if (s->buffersProcessed < n) {
        Mixer_SetError(AL_INVALID_VALUE);
        return;
    }
    // Buffers leave from the head, so they come back in the order they were queued.
    for (int32_t i = 0; i < n && s->queueHead; ++i) {
        ALbuffer* b = s->queueHead;
        UnlinkFromQueue(s, b);
        if (ids) ids[i] = b->id;
        // The caller may refill or delete the buffer now, so the source must not go on pointing at
        // it.
        if (s->current == b) s->current = nullptr;
        --s->buffersQueued;
        --s->buffersProcessed;
    }
}

void alSourceSetListenerMask(uint32_t id, uint32_t mask) {
    ContextLock l;
    if (ALsource* s = Mixer_FindSource(l.context, id)) s->listenerMask = mask;
}

void alSetDefaultListenerMask(uint32_t mask) {
    ContextLock l;
    // Reaches a source at its next alSourcePlay; those already playing keep the mask they have.
    if (l.context) l.context->defaultListenerMask = mask;
}

void alDistanceModel(int32_t model) {
    ContextLock l;
    if (!l.context) return;
    // Accepts 0 or one of the six models, whose values run without a gap from 0xD001 to 0xD006.
    if (model == 0 || (model >= AL_INVERSE_DISTANCE && model <= AL_EXPONENT_DISTANCE_CLAMPED))
        l.context->distanceModel = model;
    else
        Mixer_SetError(AL_INVALID_VALUE);
}

// ---- Buffers ----

void alGenBuffers(int32_t n, uint32_t* ids) {
    ContextLock l;
    ALCcontext* c = l.context;
    if (!c || n <= 0 || !ids) return;
    for (int32_t i = 0; i < n; ++i) {
        ALbuffer* b = new ALbuffer();
        // Buffer ids count up and are not used again, so the id of a deleted buffer stays unknown.
        b->id = c->nextBufferId++;
        // The default name must come from MemoryManager as well, because FreeBuffer and
        // alBufferSetName release it there. Five bytes hold the four letters and the ending zero.
        b->name = (char*)MemoryManager_Alloc(5, __FILE__, __LINE__, false);
        memcpy(b->name, "test", 5);
        BufferList::Append(c->bufferHead, c->bufferTail, b);
        SetById(c->bufferById, b->id, b);
        ids[i] = b->id;
    }
}

void alDeleteBuffers(int32_t n, const uint32_t* ids) {
    ContextLock l;
    ALCcontext* c = l.context;
    if (!c || n <= 0 || !ids) return;
    for (ALbuffer* b = c->bufferHead; b;) {
        if (!Named(ids, n, b->id)) {
            b = b->next;
            continue;
        }
        // A source still holding the buffer would read freed memory on the device thread: it
        // lets go first.
        for (ALsource* s = c->sourceHead; s; s = s->next) {
            if (InQueue(s, b)) {
                UnlinkFromQueue(s, b);
                --s->buffersQueued;
                // Keeps processed from passing queued: with 2 of 2 processed, removing one leaves
                // 1 of 1.
                if (s->buffersProcessed > s->buffersQueued) s->buffersProcessed = s->buffersQueued;
            }
            if (s->current == b) {
                s->current = nullptr;
                s->sampleOffset = 0;
            }
        }
        BufferList::Unlink(c->bufferHead, c->bufferTail, b);
        // Without this a later lookup of the id would return the freed record.
        c->bufferById[b->id] = nullptr;
        FreeBuffer(b);
        // The record just freed cannot lead to the next, so the walk starts over at the head. It
        // ends because each restart has one buffer less to find.
        b = c->bufferHead;
    }
}

void alBufferData(uint32_t id, int32_t format, const void* data, int32_t size, int32_t frequency) {
    ContextLock l;
    ALbuffer* b = Mixer_FindBuffer(l.context, id);
    if (!b) return;
    // This and the checks below come before the first change, so a refused call leaves the buffer
    // with its old samples.
    if (size <= 0) {
        Mixer_SetError(AL_INVALID_VALUE);
        return;
    }
    // Takes mono and stereo in 8-bit, 16-bit, float and double. The formats with more channels are
    // refused here although the format helpers know them.
    bool known = (format >= AL_FORMAT_MONO8 && format <= AL_FORMAT_STEREO16) ||
                 (format >= AL_FORMAT_MONO_FLOAT32 && format <= AL_FORMAT_STEREO_DOUBLE);
    if (!known) {
        Mixer_SetError(AL_INVALID_ENUM);
        return;
    }
    int32_t frameSize = aluFormatChannels(format) * aluFormatBytes(format);
    // Only whole frames are taken. With 4-byte stereo frames, 16384 bytes make 4096 frames, while
    // 16382 leave 2 over and are refused. The format check above keeps frameSize from being 0.
    if (size % frameSize != 0) {
        Mixer_SetError(AL_INVALID_VALUE);
        return;
    }
    // A rate of 0 or less would stall the resample step and divide the offsets by zero.
    if (frequency <= 0) {
        Mixer_SetError(AL_INVALID_VALUE);
        return;
    }
    // Owned samples are freed when other memory replaces them, and the mark goes too, so the new
    // samples belong to the caller until marked. Passing the same pointer again keeps both.
    if ((b->flags & 1) && b->data != data) {
        MemoryManager_Free(const_cast<uint8_t*>(b->data));
        b->flags &= ~1u;
    }
    b->data = (const uint8_t*)data;
    b->size = size;
    b->format = format;
    b->frequency = frequency;
    b->frameSize = frameSize;
    b->frameCount = size / frameSize;
}

void alGetBufferi(uint32_t id, int32_t parameter, int32_t* out) {
    ContextLock l;
    ALbuffer* b = ReadTarget(Mixer_FindBuffer, l.context, id, out);
    if (!b) return;
    switch (parameter) {
        case AL_FREQUENCY: *out = b->frequency; break;
        case AL_BITS: *out = aluFormatBytes(b->format) * 8; break;
        case AL_CHANNELS: *out = aluFormatChannels(b->format); break;
        case AL_SIZE: *out = b->size; break;
        default: Mixer_SetError(AL_INVALID_ENUM); break;
    }
}

bool alIsBuffer(uint32_t id) {
    ContextLock l;
    return Mixer_FindBuffer(l.context, id) != nullptr;
}

void alBufferMarkOwned(uint32_t id) {
    ContextLock l;
    // Call it after alBufferData, which drops the mark when the data changes. The samples must
    // come from MemoryManager_Alloc, since they are freed with MemoryManager_Free.
    if (ALbuffer* b = Mixer_FindBuffer(l.context, id)) b->flags |= 1;
}

void alBufferSetName(uint32_t id, const char* name) {
    ContextLock l;
    ALbuffer* b = Mixer_FindBuffer(l.context, id);
    if (!b) return;
    // Every start of a sound names its buffer again, nearly always with the name it has.
    if (b->name && strcmp(b->name, name ? name : "") == 0) return;
    // A caller passing the buffer's own name pointer has already returned above, so name is not
    // the memory freed here.
    MemoryManager_Free(b->name);
    // A null name is stored as an empty string in a single byte.
    size_t n = name ? strlen(name) : 0;
    b->name = (char*)MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false);
    if (n) memcpy(b->name, name, n);
    b->name[n] = 0;
}

// ---- Listener ----

void alListener3f(int32_t parameter, float x, float y, float z) {
    ContextLock l;
    if (!l.context) return;
    ALlistener& li = l.context->listener;
    // Orientation is refused here because it takes six values; it goes through alListenerfv.
    float* target = parameter == AL_POSITION ? li.position : parameter == AL_VELOCITY ? li.velocity : nullptr;
    if (!target) {
        Mixer_SetError(AL_INVALID_ENUM);
        return;
    }
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

void alListenerf(int32_t parameter, float value) {
    ContextLock l;
    if (!l.context) return;
    if (parameter != AL_GAIN) {
        Mixer_SetError(AL_INVALID_ENUM);
        return;
    }
    // Written as a negation so that NaN is refused along with negative values.
    if (!(value >= 0)) {
        Mixer_SetError(AL_INVALID_VALUE);
        return;
    }
    l.context->listener.gain = value;
}

void alListenerfv(int32_t parameter, const float* v) {
    ContextLock l;
    if (!l.context || !v) return;
    ALlistener& li = l.context->listener;
    switch (parameter) {
        case AL_POSITION: memcpy(li.position, v, sizeof li.position); break;
        case AL_VELOCITY: memcpy(li.velocity, v, sizeof li.velocity); break;
        case AL_GAIN: li.gain = v[0]; break;
        case AL_ORIENTATION:
            // The caller must pass six floats for an orientation: the first three are the at
            // vector, the next three the up vector.
            memcpy(li.at, v, sizeof li.at);
            memcpy(li.up, v + 3, sizeof li.up);
            break;
        default: Mixer_SetError(AL_INVALID_ENUM); break;
    }
}

// ---- Errors and the utility layer ----

int32_t alGetError() {
    int32_t e = t_lastError;
    // Reading clears the word, so a caller can drop an old error first and then test just its own
    // calls, as the music player's Start does.
    t_lastError = 0;
    return e;
}

// The output device's thread must not outlive the process's statics (the mix blocks among them)
// when the process exits with the device still open.
static void CloseAtExit() { alutExit(); }

bool alutInit(int* argc, char** argv) {
    // Refuses a second start, and a call that gives one of argc and argv without the other.
    if (g_alutInitialised || ((argc == nullptr) != (argv == nullptr))) return false;
    static bool exitHookSet = false;
    // Registered once however often the layer is started and ended, and tried again at the next
    // start if atexit refused.
    if (!exitHookSet) exitHookSet = atexit(CloseAtExit) == 0;
    ALCdevice_struct* device = alcOpenDevice(nullptr);
    if (!device) return false;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // Accepts null, so this path also serves a context that was not created. The context goes
        // before the device it points to.
        alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    g_alutInitialised = true;
    return true;
}

bool alutExit() {
    // Lets the exit hook do nothing after an ordinary alutExit.
    if (!g_alutInitialised) return false;
    ALCcontext* context = g_current.load();
    // Comes first: it waits for a block being mixed, and calls made afterwards find no context
    // instead of one about to be freed.
    if (!alcMakeContextCurrent(nullptr)) return false;
    ALCdevice_struct* device = context ? context->device : nullptr;
    // The device thread ends before the context it mixed goes.
    bool ok = true;
    if (device) {
        // Read while the device is still open, since it must not be touched once closed.
        if (alcGetError(device) != 0) ok = false;
        if (!alcCloseDevice(device)) ok = false;
    }
    // The device is closed by now, so the context must not keep a pointer to it.
    if (context) context->device = nullptr;
    alcDestroyContext(context);
    if (!ok) return false;
    g_alutInitialised = false;
    return true;
}
