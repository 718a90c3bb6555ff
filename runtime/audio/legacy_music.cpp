// The music player of the legacy engine. The game thread opens a stream (reading no further than
// its first frame) and leaves it with a play request under the player's lock; the worker takes it
// at its next pass, decodes a block into each of its two buffers, queues them on the music source
// and refills each one once the mixer has played it, as the Ogg player's channels do.
#include "audio/legacy_music.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "audio/mixer.h"
#include "audio/mp3_decoder.h"
#include "core/console.h"
#include "core/memory.h"
#include "data/save_area.h"

namespace {

constexpr int32_t kBlockBytes = 16384;
constexpr int32_t kPassMs = 16;

class MusicPlayer {
public:
    ~MusicPlayer();
    // The source, its buffers and the worker; false with the reason when one cannot be had.
    bool Start(std::string* reason);
    // One pass of the worker; false once it has been told to quit.
    bool Pass();

    std::mutex lock;
    // Under the lock: what the game thread asks for...
    Mp3Stream* pending = nullptr;
    bool loopRequest = false, playRequest = false, stopRequest = false, quit = false;
    uint64_t generation = 0;      // the number of the last play asked for
    // ...and what the worker answers about that play.
    bool playing = false;
    std::string fault;            // a decoder fault not yet printed
    uint32_t source = 0;

private:
    void Run();
    void Close();
    void Begin();
    void Service();
    // Decodes the next block into that half and gives it to that buffer: the bytes, 0 at the end
    // of a stream that does not loop, -1 after a fault.
    int32_t Fill(int32_t which);
    void Fault(const char* text);
    void Finished();

    uint32_t buffers_[2] = {};
    uint8_t* blocks_ = nullptr;
    Mp3Stream* current_ = nullptr;
    uint64_t currentGeneration_ = 0;
    bool loop_ = false;
    // The stream has given its last block: the source plays out what it holds.
    bool ended_ = false;
    std::thread thread_;
};

MusicPlayer* g_player = nullptr;
std::atomic<bool> g_threadless{false};
float g_gain = 1.0f;

void UnqueueProcessed(uint32_t source) {
    int32_t processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (int32_t i = 0; i < processed; ++i) {
        uint32_t id = 0;
        alSourceUnqueueBuffers(source, 1, &id);
    }
}

MusicPlayer* Player(std::string* reason) {
    if (!g_player) {
        MusicPlayer* p = new MusicPlayer();
        if (!p->Start(reason)) {
            delete p;
            return nullptr;
        }
        g_player = p;
    }
    return g_player;
}

void PrintFault(MusicPlayer* p) {
    std::string fault;
    {
        std::lock_guard<std::mutex> l(p->lock);
        fault.swap(p->fault);
    }
    if (!fault.empty()) Console_Main("error getting mp3 status - %s\n", fault.c_str());
}

}  // namespace

// ---- The worker ----

MusicPlayer::~MusicPlayer() {
    {
        std::lock_guard<std::mutex> l(lock);
        quit = true;
    }
    if (thread_.joinable()) thread_.join();
    Close();
    delete pending;
    if (source) {
        alSourceStop(source);
        UnqueueProcessed(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    if (buffers_[0]) alDeleteBuffers(2, buffers_);
    MemoryManager_Free(blocks_);
}

bool MusicPlayer::Start(std::string* reason) {
    alGetError();
    alGenSources(1, &source);
    if (source == 0 || alGetError() != 0) {
        *reason = "no mixer source could be had";
        return false;
    }
    alSourcef(source, AL_GAIN, g_gain);
    alSourcei(source, AL_DISTANCE_MODEL, 0);
    alSourcei(source, AL_NONPOSITIONAL, 1);
    alGenBuffers(2, buffers_);
    blocks_ = (uint8_t*)MemoryManager_Alloc(2 * kBlockBytes, __FILE__, __LINE__, true);
    if (g_threadless) return true;
    try {
        thread_ = std::thread(&MusicPlayer::Run, this);
    } catch (const std::system_error& e) {
        *reason = e.what();
        return false;
    }
    return true;
}

void MusicPlayer::Run() {
    for (;;) {
        auto begin = std::chrono::steady_clock::now();
        if (!Pass()) break;
        auto rest = std::chrono::milliseconds(kPassMs) - (std::chrono::steady_clock::now() - begin);
        if (rest > std::chrono::milliseconds(0)) std::this_thread::sleep_for(rest);
    }
}

bool MusicPlayer::Pass() {
    bool play, stop;
    Mp3Stream* next = nullptr;
    uint64_t asked = 0;
    {
        std::lock_guard<std::mutex> l(lock);
        if (quit) return false;
        play = playRequest;
        stop = stopRequest;
        playRequest = stopRequest = false;
        if (play) {
            next = pending;
            pending = nullptr;
            loop_ = loopRequest;
            asked = generation;
        }
    }
    if ((play || stop) && current_) Close();
    if (play && next) {
        current_ = next;
        currentGeneration_ = asked;
        Begin();
    }
    if (current_) Service();
    return true;
}

void MusicPlayer::Close() {
    if (!current_) return;
    alSourceStop(source);
    UnqueueProcessed(source);
    alSourcei(source, AL_BUFFER, 0);
    delete current_;
    current_ = nullptr;
    ended_ = false;
}

void MusicPlayer::Fault(const char* text) {
    std::lock_guard<std::mutex> l(lock);
    // A fault of music that was replaced meanwhile is no longer anybody's.
    if (currentGeneration_ == generation && fault.empty()) fault = text;
}

void MusicPlayer::Finished() {
    Close();
    std::lock_guard<std::mutex> l(lock);
    if (currentGeneration_ == generation) playing = false;
}

int32_t MusicPlayer::Fill(int32_t which) {
    uint8_t* half = blocks_ + which * kBlockBytes;
    int32_t got = current_->Read(half, kBlockBytes);
    if (got == 0 && loop_) {
        if (!current_->Rewind()) {
            Fault(current_->Error());
            return -1;
        }
        // A stream that gives nothing even from its start ends here instead of rewinding for ever.
        got = current_->Read(half, kBlockBytes);
    }
    if (got < 0) {
        Fault(current_->Error());
        return -1;
    }
    if (got > 0)
        alBufferData(buffers_[which], current_->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, half, got,
                     current_->rate);
    return got;
}

void MusicPlayer::Begin() {
    ended_ = false;
    if (Fill(0) <= 0) {
        Finished();
        return;
    }
    const int32_t second = Fill(1);
    if (second <= 0) ended_ = true;
    alSourceQueueBuffers(source, second > 0 ? 2 : 1, buffers_);
    alSourcePlay(source);
}

void MusicPlayer::Service() {
    int32_t processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (int32_t i = 0; i < processed; ++i) {
        uint32_t id = 0;
        alSourceUnqueueBuffers(source, 1, &id);
        if (id == 0) break;
        if (ended_) continue;
        if (Fill(id == buffers_[0] ? 0 : 1) <= 0) ended_ = true;
        else alSourceQueueBuffers(source, 1, &id);
    }
    int32_t state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) return;
    if (ended_) Finished();
    else alSourcePlay(source);   // an underrun: the mixer ran dry before the next block came
}

// ---- The game thread's side ----

bool LegacyMusic_Play(const char* path, bool loop) {
    if (!path) path = "";
    // A relative name is the game folder's; an absolute one is taken as it is where the game may
    // read it.
    char mapped[LOADSAVE_NAME_MAX];
    LoadSave_BundleFileName(mapped, sizeof mapped, path);
    const char* shown = mapped[0] ? mapped : path;
    Mp3Stream* stream = new Mp3Stream();
    if (!mapped[0] || !stream->OpenFile(mapped)) {
        Console_Main("error opening mp3 file %s - %s\n", shown, mapped[0] ? stream->Error() : strerror(EACCES));
        delete stream;
        return false;
    }
    return LegacyMusic_PlayStream(stream, shown, loop);
}

bool LegacyMusic_PlayStream(Mp3Stream* stream, const char* name, bool loop) {
    std::string reason;
    MusicPlayer* p = Player(&reason);
    if (!p) {
        Console_Main("error playing file for %s - %s\n", name ? name : "", reason.c_str());
        delete stream;
        return false;
    }
    // The fault of the music this one replaces is still told.
    PrintFault(p);
    std::lock_guard<std::mutex> l(p->lock);
    delete p->pending;
    p->pending = stream;
    p->loopRequest = loop;
    p->playRequest = true;
    ++p->generation;
    p->playing = true;
    return true;
}

void LegacyMusic_SetVolume(float volume) {
    // The volume as whole thousandths, as the media layer the music was written for took it.
    double thousandths = std::trunc((double)volume * 1000.0);
    if (!(thousandths > 0)) thousandths = 0;
    if (thousandths > 1000) thousandths = 1000;
    g_gain = (float)(thousandths / 1000.0);
    if (g_player) alSourcef(g_player->source, AL_GAIN, g_gain);
}

bool LegacyMusic_Playing() {
    if (!g_player) return false;
    PrintFault(g_player);
    std::lock_guard<std::mutex> l(g_player->lock);
    return g_player->playing;
}

void LegacyMusic_Stop() {
    if (!g_player) return;
    std::lock_guard<std::mutex> l(g_player->lock);
    delete g_player->pending;
    g_player->pending = nullptr;
    g_player->playRequest = false;
    g_player->stopRequest = true;
    g_player->playing = false;
}

void LegacyMusic_Tick() {
    if (g_player) PrintFault(g_player);
}

void LegacyMusic_Quit() {
    delete g_player;
    g_player = nullptr;
    g_gain = 1.0f;
}

void LegacyMusic_SetThreadless(bool threadless) { g_threadless = threadless; }

void LegacyMusic_RunPass() {
    if (g_player && g_threadless) g_player->Pass();
}

uint32_t LegacyMusic_Source() { return g_player ? g_player->source : 0; }
