// The Ogg player: four player threads stream Ogg Vorbis sounds onto the engine's sources, each
// channel keeping two 16 KB blocks queued and refilling a block once the mixer has played it.
// The main thread only leaves commands under a player's lock; the worker takes them once a pass.
#include "audio/ogg_player.h"

#include <chrono>
#include <cstring>
#include <system_error>

#include "audio/audio_internal.h"
#include "audio/mixer.h"
#include "core/console.h"
#include "core/memory.h"
#include "data/save_area.h"

// Turns play, stop and seek calls into streamed sound. A call finds its channel through PlayerOf
// and ChannelOf, which start a player on first need, and leaves a command there; Pass then opens,
// seeks, refills or closes the stream. When a sound ends or is stopped, Deactivate clears active,
// and OggPlayer_Tick sees that on the main thread and finishes the voice. Tick also prints the
// workers' errors and frees destroyed streams that nothing holds. OggPlayer_SetupChannels has to
// come first: without its table PlayerOf finds no player.
COggAudio g_Ogg;
std::atomic<bool> g_OggThreadless{false};

namespace {

constexpr int32_t kStreamPathMax = 1024;

char* CopyText(const char* text) {
    size_t n = strlen(text);
    char* copy = (char*)MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false);
    memcpy(copy, text, n + 1);
    return copy;
}

const char* SoundName(const AudioSound* s) {
    if (s && s->assetName) return s->assetName;
    return s && s->fileName ? s->fileName : "";
}

// Takes off the source the buffers the mixer has finished with. Called right after alSourceStop it
// empties the whole queue, since OpenAL counts all buffers of a stopped source as processed.
void UnqueueProcessed(uint32_t source) {
    int32_t processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (int32_t i = 0; i < processed; ++i) {
        uint32_t id = 0;
        alSourceUnqueueBuffers(source, 1, &id);
    }
}

void PrintErrors(int32_t owner, OggErrorText& errors) {
    std::string text = errors.Take();
    if (text.empty()) return;
    // The messages of the decoder do not all end their line.
    if (text.back() != '\n') text += '\n';
    Console_Main("(%d): %s", owner, text.c_str());
}

// Channels are dealt out in turn: with 4 players channel 6 belongs to player 6 % 4 = 2 and is its
// slot 6 / 4 = 1, which Start numbers 2 + 4 * 1 = 6. With start false a player that does not exist
// yet stays null, so a mere query creates no thread.
COggThread* PlayerOf(int32_t channel, bool start) {
    if (channel < 0 || channel >= g_Ogg.channelCount || g_Ogg.players.empty()) return nullptr;
    const int32_t p = channel % g_Ogg.playerCount;
    COggThread*& player = g_Ogg.players[(size_t)p];
    if (!player && start) {
        player = new COggThread();
        if (!player->Start(p, g_Ogg.playerCount, g_Ogg.channelCount / g_Ogg.playerCount)) {
            delete player;
            player = nullptr;
        }
    }
    return player;
}

SOggChannel* ChannelOf(int32_t channel, bool start) {
    COggThread* player = PlayerOf(channel, start);
    if (!player) return nullptr;
    size_t slot = (size_t)(channel / g_Ogg.playerCount);
    return slot < player->channels.size() ? player->channels[slot] : nullptr;
}

void QuitPlayers() {
    for (COggThread*& p : g_Ogg.players) {
        if (!p) continue;
        p->Quit();
        delete p;
        p = nullptr;
    }
}

}  // namespace

// ---- Error texts and channels ----

void OggErrorText::Add(const char* text) {
    std::lock_guard<std::mutex> l(lock_);
    // The text holds at most 2048 characters; later messages are lost until it is printed.
    if (text_.size() + strlen(text) < 2048) text_ += text;
}

std::string OggErrorText::Take() {
    std::lock_guard<std::mutex> l(lock_);
    // The swap empties the text while the lock is held, so a message added between a copy and a
    // clear cannot get lost.
    std::string out;
    out.swap(text_);
    return out;
}

SOggChannel::SOggChannel() = default;

uint8_t* SOggChannel::Half(int32_t which) {
    if (!blocks) blocks = (uint8_t*)MemoryManager_Alloc(2 * OGG_BLOCK_BYTES, __FILE__, __LINE__, false);
    return blocks + which * OGG_BLOCK_BYTES;
}

// The source is not deleted here: a player's channels borrow theirs from g_Audio.sources.
// buffersMade stays false for the slots of a sync group, which own no mixer buffers.
SOggChannel::~SOggChannel() {
    stream.Close();
    if (buffersMade) alDeleteBuffers(2, buffers);
    MemoryManager_Free(blocks);
}

// ---- A player ----

COggThread::~COggThread() {
    Quit();
    for (SOggChannel* c : channels) delete c;
}

bool COggThread::Start(int32_t firstChannel, int32_t stride, int32_t slots) {
    // The highest channel of this player must have a source: for player 3 of 4 with 8 slots that
    // is 3 + 4 * 7 = 31, so at least 32 sources are needed.
    if (slots <= 0 || firstChannel + stride * (slots - 1) >= (int32_t)g_Audio.sources.size()) return false;
    first = firstChannel;
    for (int32_t i = 0; i < slots; ++i) {
        SOggChannel* c = new SOggChannel();
        c->channelNumber = firstChannel + stride * i;
        c->source = g_Audio.sources[(size_t)c->channelNumber];
        alGenBuffers(2, c->buffers);
        c->buffersMade = true;
        channels.push_back(c);
    }
    running = true;
    if (g_OggThreadless) return true;
    try {
        alive_ = true;
        thread_ = std::thread(&COggThread::Run, this);
    } catch (const std::system_error& e) {
        alive_ = false;
        running = false;
        Console_Main("Error %d creating ogg thread\n", e.code().value());
        return false;
    }
    return true;
}

void COggThread::Quit() {
    if (!running) return;
    {
        // The flag is set under the lock that Pass reads it under; the worker then leaves Run and
        // closes its channels in Finish before join returns. A threadless player has nothing to
        // join, so Finish runs on the calling thread.
        std::lock_guard<std::mutex> l(lock);
        quit = true;
    }
    if (thread_.joinable()) thread_.join();
    else Finish();
    running = false;
}

void COggThread::Run() {
    for (;;) {
        auto begin = std::chrono::steady_clock::now();
        if (!Pass()) break;
        auto spent = std::chrono::steady_clock::now() - begin;
        // The sleep is what the pass left of its 16 ms: after 5 ms of decoding it rests 11 ms. A
        // stereo block at 44100 Hz lasts 4096 / 44100 s, about 93 ms, so several passes fit into
        // the block that still plays while the other is refilled.
        auto rest = std::chrono::milliseconds(OGG_PASS_MS) - spent;
        if (rest > std::chrono::milliseconds(0)) std::this_thread::sleep_for(rest);
    }
    Finish();
}

void COggThread::Finish() {
    for (SOggChannel* c : channels)
        if (c->state != OGG_CLOSED) CloseChannel(c);
    alive_ = false;
}

// Works in two steps: the commands are copied and cleared under the lock, then carried out without
// it, so a caller that takes the lock does not wait for a decode. A command left during the second
// step stays for the next pass.
bool COggThread::Pass() {
    const size_t n = channels.size();
    uint8_t commands[256];
    std::vector<uint8_t> many;
    uint8_t* command = n <= sizeof commands ? commands : (many.resize(n), many.data());
    {
        std::lock_guard<std::mutex> l(lock);
        for (size_t i = 0; i < n; ++i) {
            SOggChannel* c = channels[i];
            command[i] = c->command;
            c->command = 0;
            if (command[i] & OGG_CMD_PLAY) {
                // The worker plays current and the main thread writes pending, so a new play can
                // replace pending while the old sound is still being decoded.
                c->current = c->pending;
                c->mask = c->listenerMask;
            }
            c->seekMilliseconds = (int32_t)(c->requestedSeek * 1000.0f);
        }
        if (quit) return false;
    }
    for (size_t i = 0; i < n; ++i) {
        SOggChannel* c = channels[i];
        const uint8_t cmd = command[i];
        if (cmd == 0 && c->state == OGG_CLOSED) continue;
        const bool stop = (cmd & OGG_CMD_STOP) != 0;
        if ((cmd & OGG_CMD_PLAY) || stop) {
            // A play closes whatever the channel still has open, so a new sound needs no stop
            // before it. A stop bit wins over the rest: a seek added to a stop is dropped.
            if (c->state != OGG_CLOSED) CloseChannel(c);
            if (stop) Deactivate(c);
        }
        if (!stop && (cmd & OGG_CMD_PLAY)) {
            StartChannel(c, (cmd & OGG_CMD_LOOP) != 0, (cmd & OGG_CMD_SEEK) ? c->seekMilliseconds : 0);
        } else if (!stop && (cmd & OGG_CMD_SEEK)) {
            SeekChannel(c, c->seekMilliseconds);
        }
        if (c->state != OGG_CLOSED) ServiceChannel(c);
    }
    return true;
}

void COggThread::Deactivate(SOggChannel* c) {
    std::lock_guard<std::mutex> l(lock);
    c->current = nullptr;
    // A command left meanwhile has armed the channel for a new sound, whose voice must not end.
    if (c->command == 0) c->active = false;
}

// Leaves active alone. The voice ends only through Deactivate, so a play can close the old sound
// without finishing the voice that the new one uses.
void COggThread::CloseChannel(SOggChannel* c) {
    alSourceStop(c->source);
    UnqueueProcessed(c->source);
    c->stream.Close();
    c->state = OGG_CLOSED;
    c->buffersConsumed = 0;
}

// Read may give fewer bytes than asked, so the loop runs until the block is full or the stream
// ends. A looping sound is rewound inside the block: one of 6000 bytes fills 16384 as 6000 + 6000
// + 4384, with no gap. A sound played once gives a short last block, handed over at its true
// length.
int32_t COggThread::Fill(SOggChannel* c, int32_t which) {
    uint8_t* half = c->Half(which);
    int32_t got = 0;
    bool rewound = false;
    while (got < OGG_BLOCK_BYTES) {
        long n = c->stream.Read(half + got, OGG_BLOCK_BYTES - got);
        if (n < 0) {
            Ogg_Report(&errors, "ov_read error: %d\n", (int)n);
            return -1;
        }
        if (n == 0) {
            // A looping stream that gives nothing even from its start would rewind for ever.
            if (c->state != OGG_LOOPING || rewound) break;
            if (int e = c->stream.RawSeek(0)) {
                Ogg_Report(&errors, "ov_raw_seek error %d\n", e);
                break;
            }
            rewound = true;
            continue;
        }
        rewound = false;
        got += (int32_t)n;
    }
    if (got > 0)
        alBufferData(c->buffers[which], c->stream.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, half, got,
                     c->stream.rate);
    return got;
}

// Needs state to be set beforehand, since Fill rewinds only in OGG_LOOPING. On false the channel
// is already closed and its voice let go, so the callers just return.
bool COggThread::QueueFirstBlocks(SOggChannel* c) {
    c->currentHalf = 0;
    const int32_t first = Fill(c, 0);
    if (first <= 0) {
        // A stream cut short before its first audio page opens but can never sound.
        if (first == 0) Ogg_Report(&errors, "Ogg stream %s holds no samples\n", SoundName(c->current));
        CloseChannel(c);
        Deactivate(c);
        return false;
    }
    const int32_t count = Fill(c, 1) > 0 ? 2 : 1;
    alSourceQueueBuffers(c->source, count, c->buffers);
    return true;
}

void COggThread::StartChannel(SOggChannel* c, bool loop, int32_t milliseconds) {
    // A sound that does not open can never end by itself: its voice is let go at once.
    if (!c->current || !c->stream.Open(c->current, &errors)) {
        Deactivate(c);
        return;
    }
    c->loop = loop;
    c->state = loop ? OGG_LOOPING : OGG_ONCE;
    c->buffersConsumed = 0;
    alGetError();
    alSourcei(c->source, AL_BUFFER, 0);
    if (int32_t e = alGetError()) Ogg_Report(&errors, "AL Error %x detaching buffer", e);
    // Looping is done by Fill. With AL_LOOPING on, the source would repeat its queued blocks and
    // not report them as processed, so none would be refilled.
    alSourcei(c->source, AL_LOOPING, 0);
    if (int32_t e = alGetError()) Ogg_Report(&errors, "AL Error %x set looping to false", e);
    if (milliseconds > 0)
        if (int e = c->stream.TimeSeek(milliseconds)) Ogg_Report(&errors, "ov_time_seek error %d\n", e);
    c->startSeconds = milliseconds > 0 ? (float)milliseconds / 1000.0f : 0.0f;
    if (!QueueFirstBlocks(c)) return;
    alSetDefaultListenerMask(c->mask);
    alSourcePlay(c->source);
    // The default mask is the context's, which the main thread sets too: the source gets its own.
    alSourceSetListenerMask(c->source, c->mask);
}

void COggThread::SeekChannel(SOggChannel* c, int32_t milliseconds) {
    if (c->state == OGG_CLOSED) return;
    int32_t before = 0;
    alGetSourcei(c->source, AL_SOURCE_STATE, &before);
    alSourceStop(c->source);
    UnqueueProcessed(c->source);
    c->buffersConsumed = 0;
    // The stream may have run out while its last blocks were still playing. Without this line
    // OGG_ENDED would stay and nothing would be refilled after the seek.
    c->state = c->loop ? OGG_LOOPING : OGG_ONCE;
    if (int e = c->stream.TimeSeek(milliseconds > 0 ? milliseconds : 0))
        Ogg_Report(&errors, "ov_time_seek error %d\n", e);
    c->startSeconds = milliseconds > 0 ? (float)milliseconds / 1000.0f : 0.0f;
    if (!QueueFirstBlocks(c)) return;
    alSourcePlay(c->source);
    alSourceSetListenerMask(c->source, c->mask);
    alSourcef(c->source, AL_SAMPLE_OFFSET, 0);
    if (before == AL_PAUSED) alSourcePause(c->source);
}

// A sound of 40000 bytes played once goes through as 16384 + 16384 + 7232: the first buffer that
// comes back takes the 7232 bytes, the second finds no data and sets OGG_ENDED, and the third
// return is only counted. The source has then run dry, and its stopped state closes the channel.
void COggThread::ServiceChannel(SOggChannel* c) {
    int32_t processed = 0;
    alGetSourcei(c->source, AL_BUFFERS_PROCESSED, &processed);
    for (int32_t i = 0; i < processed; ++i) {
        uint32_t id = 0;
        alSourceUnqueueBuffers(c->source, 1, &id);
        if (id == 0) break;
        ++c->buffersConsumed;
        if (c->state == OGG_ENDED) continue;
        const int32_t which = id == c->buffers[0] ? 0 : 1;
        if (Fill(c, which) <= 0) c->state = OGG_ENDED;
        else alSourceQueueBuffers(c->source, 1, &id);
    }
    int32_t state = 0;
    alGetSourcei(c->source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) return;
    if (c->state == OGG_ENDED) {
        CloseChannel(c);
        Deactivate(c);
    } else {
        // An underrun: the mixer ran dry before the next block arrived.
        alSourcePlay(c->source);
        alSourceSetListenerMask(c->source, c->mask);
    }
}

// ---- The player's main-thread side ----

int32_t OggPlayer_Play(int32_t channel, AudioSound* sound, bool loop, float start, uint32_t mask, int32_t syncGroup) {
    if (!sound) return -1;
    if (sound->streamed && !sound->streamPath) {
        Console_Main("COggAudio::PlaySound- could not find audio file for sound %s\n", SoundName(sound));
        return -1;
    }
    if (syncGroup != -1) return COggAudio_AddToSyncGroup(syncGroup, sound, loop, start, mask);
    COggThread* player = PlayerOf(channel, true);
    SOggChannel* c = ChannelOf(channel, true);
    if (!player || !c) return -1;
    {
        std::lock_guard<std::mutex> l(player->lock);
        // Assigned, not added to the old bits, so a stop or seek not yet taken is replaced.
        c->command = (uint8_t)(OGG_CMD_PLAY | (loop ? OGG_CMD_LOOP : 0) | (start > 0 ? OGG_CMD_SEEK : 0));
        c->requestedSeek = start > 0 ? start : 0;
        c->pending = sound;
        c->listenerMask = mask;
        // Set here rather than by the worker, so that OggPlayer_Tick does not finish the new voice
        // before the worker has started it.
        c->active = true;
        c->buffersConsumed = 0;
    }
    alBufferSetName(c->buffers[0], SoundName(sound));
    alBufferSetName(c->buffers[1], SoundName(sound));
    return channel / g_Ogg.playerCount;
}

void OggPlayer_PauseChannel(int32_t channel) {
    if (!ChannelOf(channel, false)) return;
    uint32_t source = g_Audio.sources[(size_t)channel];
    int32_t state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(source);
}

void OggPlayer_ResumeChannel(int32_t channel) {
    if (!ChannelOf(channel, false)) return;
    uint32_t source = g_Audio.sources[(size_t)channel];
    int32_t state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) alSourcePlay(source);
}

void OggPlayer_SeekChannel(int32_t channel, float seconds) {
    COggThread* player = PlayerOf(channel, true);
    SOggChannel* c = ChannelOf(channel, true);
    if (!player || !c) return;
    std::lock_guard<std::mutex> l(player->lock);
    // Added to the bits already there, so a play not yet taken keeps its sound and loop bit and
    // simply starts at this position.
    c->command |= OGG_CMD_SEEK;
    c->requestedSeek = seconds > 0 ? seconds : 0;
}

void OggPlayer_StopChannel(int32_t channel) {
    COggThread* player = PlayerOf(channel, true);
    SOggChannel* c = ChannelOf(channel, true);
    if (!player || !c) return;
    std::lock_guard<std::mutex> l(player->lock);
    // Replaces a play or seek not yet taken. active stays set until the worker has closed the
    // stream, so the sound counts as held until then.
    c->command = OGG_CMD_STOP;
}

void OggPlayer_StopAll() {
    for (COggThread* p : g_Ogg.players) {
        if (!p) continue;
        std::lock_guard<std::mutex> l(p->lock);
        for (SOggChannel* c : p->channels) c->command = OGG_CMD_STOP;
    }
}

void OggPlayer_SetupChannels(int32_t count) {
    QuitPlayers();
    g_Ogg.playerCount = OGG_PLAYERS;
    // Rounded down so that the players all get the same number of slots: 30 channels with 4
    // players become 28. The players themselves start on first use.
    g_Ogg.channelCount = count > 0 ? count - count % g_Ogg.playerCount : 0;
    g_Ogg.players.assign((size_t)g_Ogg.playerCount, nullptr);
}

void OggPlayer_Quit() {
    QuitPlayers();
    COggAudio_QuitSyncGroups();
    g_Ogg.players.clear();
    g_Ogg.channelCount = 0;
    g_Ogg.debugSyncGroup = -1;
}

void OggPlayer_Tick() {
    for (COggThread* p : g_Ogg.players) {
        if (!p || !p->running) continue;
        PrintErrors(p->first, p->errors);
        for (SOggChannel* c : p->channels) {
            if (c->channelNumber < 0 || (size_t)c->channelNumber >= g_Audio.voices.size()) continue;
            AudioVoice* v = g_Audio.voices[(size_t)c->channelNumber];
            if (!v || !v->active || !v->oggPlayed) continue;
            bool active;
            {
                std::lock_guard<std::mutex> l(p->lock);
                active = c->active;
            }
            // Called with the lock released: a thread cannot take a std::mutex twice, so a call
            // from in there that needs this player's lock would hang.
            if (!active) Audio_FinishVoice(v);
        }
    }
    // Destroyed streams go once nothing plays them any more, the newest first.
    for (size_t i = g_Audio.streams.size(); i-- > 0;) {
        AudioSound* s = g_Audio.streams[i];
        if (!s || !s->destroyed || OggPlayer_HoldsSound(s)) continue;
        AudioSound_Free(s);
        delete s;
        g_Audio.streams[i] = nullptr;
    }
    COggAudio_UpdateSyncGroups();
}

bool OggPlayer_HoldsSound(const AudioSound* sound) {
    for (COggThread* p : g_Ogg.players) {
        if (!p) continue;
        std::lock_guard<std::mutex> l(p->lock);
        // pending keeps the last sound even after it has ended, so active decides whether it still
        // counts.
        for (SOggChannel* c : p->channels)
            if (c->active && (c->current == sound || c->pending == sound)) return true;
    }
    return COggAudio_SyncGroupsHold(sound, -1);
}

bool OggPlayer_HoldsGroup(int32_t group) {
    for (COggThread* p : g_Ogg.players) {
        if (!p) continue;
        std::lock_guard<std::mutex> l(p->lock);
        for (SOggChannel* c : p->channels) {
            if (!c->active) continue;
            if ((c->current && c->current->group == group) || (c->pending && c->pending->group == group)) return true;
        }
    }
    return COggAudio_SyncGroupsHold(nullptr, group);
}

SOggChannel* COggAudio_FindChannel(int32_t channel, int32_t group) {
    if (group == -1) return ChannelOf(channel, false);
    if (group < 0 || (size_t)group >= g_Ogg.syncGroups.size() || !g_Ogg.syncGroups[(size_t)group]) return nullptr;
    for (SOggChannel* s : g_Ogg.syncGroups[(size_t)group]->slots)
        if (s->channelNumber == channel) return s;
    return nullptr;
}

bool OggPlayer_ChannelPosition(int32_t channel, int32_t* buffersConsumed, float* startSeconds) {
    SOggChannel* c = COggAudio_FindChannel(channel, -1);
    if (!c) return false;
    *buffersConsumed = c->buffersConsumed.load();
    *startSeconds = c->startSeconds.load();
    return true;
}

void OggPlayer_ResolveStreamFile(AudioSound* sound) {
    if (!sound || !sound->streamed) return;
    if (!sound->streamPath) {
        char path[kStreamPathMax];
        LoadSave_BundleFileName(path, sizeof path, sound->fileName ? sound->fileName : "");
        if (path[0] && LoadSave_CanOpen(path)) sound->streamPath = CopyText(path);
    }
    if (sound->streamPath && sound->sampleRate <= 0) OggStream_ReadInfo(sound);
}

float OggPlayer_Length(AudioSound* sound) {
    if (!sound) return -1.0f;
    if (sound->streamed) {
        OggPlayer_ResolveStreamFile(sound);
        if (!sound->streamPath) OggStream_ReadInfo(sound);   // reports the missing file
        return sound->length;
    }
    OggStream_ReadInfo(sound);
    return sound->length;
}

// Read only when a worker is started, so it has to be set before the first sound plays; players
// already running keep their threads.
void OggPlayer_SetThreadless(bool threadless) { g_OggThreadless = threadless; }

// Does the passes of the players and groups on the calling thread. Pass uses the streams without a
// lock, so this must not run beside worker threads.
void OggPlayer_RunPasses() {
    for (COggThread* p : g_Ogg.players)
        if (p && p->running) p->Pass();
    for (COggSyncThread* g : g_Ogg.syncGroups)
        if (g) g->Pass();
}
