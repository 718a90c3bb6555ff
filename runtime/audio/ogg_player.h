// The Ogg player's records: a channel (one streamed voice, or one slot of a sync group), a player
// thread serving every P-th channel, a sync group, and the player itself.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/ogg_decoder.h"

struct AudioSound;

constexpr int32_t OGG_BLOCK_BYTES = 16384;
constexpr int32_t OGG_PLAYERS = 4;
constexpr int32_t OGG_PASS_MS = 16;

// Command bits a channel takes from the main thread.
enum : uint8_t { OGG_CMD_PLAY = 1, OGG_CMD_LOOP = 2, OGG_CMD_STOP = 8, OGG_CMD_SEEK = 0x10 };
// Channel states.
enum : int32_t { OGG_CLOSED = 0, OGG_ONCE = 1, OGG_LOOPING = 2, OGG_ENDED = 3 };

// The owner's error text: workers append, the per-frame update prints and clears it.
class OggErrorText : public OggReport {
public:
    void Add(const char* text) override;
    // The text so far, emptied.
    std::string Take();

private:
    std::mutex lock_;
    std::string text_;
};

struct SOggChannel {
    OggStream stream;
    uint8_t* blocks = nullptr;          // two halves of OGG_BLOCK_BYTES, made by the first Half
    int32_t currentHalf = 0;
    uint32_t buffers[2] = {};
    uint32_t source = 0;                // mixer source id; 0 in a sync group
    int32_t channelNumber = -1;
    AudioSound* current = nullptr;      // written by the worker under the owner's lock
    int32_t state = OGG_CLOSED;
    bool buffersMade = false;
    // Under the owner's lock:
    bool active = false;
    uint8_t command = 0;
    AudioSound* pending = nullptr;
    uint32_t listenerMask = 1;
    float requestedSeek = 0;
    // Read by the main thread for track positions.
    std::atomic<int32_t> buffersConsumed{0};
    std::atomic<float> startSeconds{0};
    int32_t seekMilliseconds = 0;
    float previousGain = 1;
    int64_t syncLength = INT64_MAX;
    bool loop = false;                  // the worker's copy of the play command's loop bit
    uint32_t mask = 1;                  // the worker's copy of the listener mask
    // A sync-group slot: the sound's gain as the main thread last saw it, and whether the worker
    // has a decoder open on the sound.
    std::atomic<float> soundGain{1};
    std::atomic<bool> decoding{false};
    // What the sync-group debug view shows of the slot, published by the worker after each block
    // it decodes and when it opens or closes the slot, so the main thread never reads the decoder
    // while the worker uses it.
    struct Shown {
        std::atomic<int64_t> position{-1};      // the decoder's frame position; -1 while closed
        std::atomic<int64_t> syncLength{INT64_MAX};
        std::atomic<int32_t> channels{0}, rate{0};
    } shown;

    SOggChannel();
    ~SOggChannel();
    // Half `which` of the blocks, made at the worker's first decode into them: the players make a
    // channel for each of their places at start-up, most of which never play. A half is read only
    // as far as its decoder wrote it, so it is not cleared.
    uint8_t* Half(int32_t which);
    SOggChannel(const SOggChannel&) = delete;
    SOggChannel& operator=(const SOggChannel&) = delete;
};

// One player: k channels, channel i serving channel number first + stride × i.
class COggThread {
public:
    ~COggThread();
    bool Start(int32_t first, int32_t stride, int32_t slots);
    void Quit();
    // One pass of the worker; false once it has been told to quit.
    bool Pass();

    std::mutex lock;                    // "OggMutex"
    OggErrorText errors;
    std::vector<SOggChannel*> channels;
    int32_t first = 0;
    bool quit = false;                  // under the lock
    bool running = false;

private:
    void Run();
    void CloseChannel(SOggChannel* c);
    void StartChannel(SOggChannel* c, bool loop, int32_t milliseconds);
    void SeekChannel(SOggChannel* c, int32_t milliseconds);
    void ServiceChannel(SOggChannel* c);
    // Decodes into the half of the buffer and gives it to that buffer; the bytes decoded, or -1
    // after a decoder error.
    int32_t Fill(SOggChannel* c, int32_t which);
    bool QueueFirstBlocks(SOggChannel* c);
    void Deactivate(SOggChannel* c);
    void Finish();

    std::thread thread_;
    std::atomic<bool> alive_{false};
};

class COggSyncThread {
public:
    ~COggSyncThread();
    bool Start(int32_t index, int32_t capacity, bool looping);
    void Quit();
    bool Pass();

    std::mutex lock;                    // "OggMutex"
    OggErrorText errors;
    std::vector<SOggChannel*> slots;
    int32_t soundsAdded = 0;            // main thread
    int32_t soundsAddedShared = 0;      // the same, under the lock for the worker
    int32_t index = 0;
    std::atomic<int64_t> positionBase{0};
    std::atomic<int64_t> framesProduced{0};
    std::atomic<int32_t> failures{0};
    // Under the lock:
    bool ended = false, quit = false;
    bool stopRequest = false, playRequest = false, pauseRequest = false, resumeRequest = false;
    bool playing = false;
    bool looping = false;
    uint32_t source = 0;

private:
    void Run();
    bool OpenSlots(int32_t count);
    void MixNext(uint8_t* half);
    void AddBlock(SOggChannel* slot, const uint8_t* block, int32_t bytes, float target, uint8_t* half);
    int32_t DecodeBlock(SOggChannel* slot, bool rewind);
    void CloseSlot(SOggChannel* slot);
    static void Publish(SOggChannel* slot);
    void GiveBlock(uint32_t buffer, const uint8_t* half);
    void Finish();
    int32_t FrameBytes() const;

    uint8_t* mixBlock_ = nullptr;
    uint8_t* mix_ = nullptr;            // two halves, aligned to 128 bytes
    uint32_t buffers_[2] = {};
    int32_t currentHalf_ = 0;
    bool slotsInUse_ = false;
    bool finished_ = false;
    int32_t slotsOpen_ = 0;
    int32_t firstChannels_ = 1, firstRate_ = 44100;
    std::thread thread_;
    std::atomic<bool> alive_{false};
};

struct COggAudio {
    std::vector<COggThread*> players;   // P entries, null until started
    std::vector<COggSyncThread*> syncGroups;
    int32_t destroyedHighWater = 0;
    int32_t playerCount = OGG_PLAYERS;
    int32_t channelCount = 0;           // N, a multiple of P
    int32_t debugSyncGroup = -1;
};
extern COggAudio g_Ogg;
extern std::atomic<bool> g_OggThreadless;

// A channel's record for a voice channel (group -1) or the slot of a sync group holding it.
SOggChannel* COggAudio_FindChannel(int32_t channel, int32_t group);
// Adds a sound to a sync group: its slot, or -1.
int32_t COggAudio_AddToSyncGroup(int32_t group, AudioSound* sound, bool loop, float start, uint32_t mask);
void COggAudio_UpdateSyncGroups();
void COggAudio_QuitSyncGroups();
bool COggAudio_SyncGroupsHold(const AudioSound* sound, int32_t group);
