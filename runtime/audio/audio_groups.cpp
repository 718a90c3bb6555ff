// Audio groups: group 0 lives in the game data file and is always loaded; every other group's
// sound data is the file "audiogroup<n>.dat" beside it, loaded on request on a thread of its own
// and unloaded once none of its sounds plays.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "audio/audio_internal.h"
#include "audio/mixer.h"
#include "core/async.h"
#include "core/byte_reader.h"
#include "core/console.h"
#include "core/memory.h"
#include "data/data.h"
#include "data/save_area.h"

namespace {

// The text of a number-valued key in DsMap_CreateFromArgs.
const char* const kNoText = nullptr;

// A group goes round these in order and back to unloaded. The values index kStateNames, so the two
// lists must stay in step.
enum GroupState : int32_t { GROUP_UNLOADED = 0, GROUP_LOADING = 1, GROUP_LOADED = 2, GROUP_UNLOADING = 3 };
const char* const kStateNames[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};

// The load thread does not change state: it clears running, and AudioGroup_Update then moves the
// group on. The lock guards soundsLoaded and percentage, which the loading side writes while
// others ask for the progress.
struct AudioGroup {
    int32_t state = GROUP_UNLOADED;
    int32_t index = 0;
    int32_t soundCount = 0;
    int32_t soundsListed = 0;
    int32_t soundsLoaded = 0;
    int32_t percentage = 0;
    // Owned by the group. Its sounds' data points into this block, so it must outlive their use of
    // it.
    uint8_t* fileBlock = nullptr;
    char* name = nullptr;
    std::thread thread;
    std::atomic<bool> running{false};
    std::mutex lock;
    // Borrowed from g_Audio.sounds by AudioGroup_CollectSounds; the group does not delete them.
    std::vector<AudioSound*> sounds;
};

// Held by pointer because a mutex and an atomic cannot be moved, and because a load thread keeps
// its group's address while it runs.
std::vector<AudioGroup*> g_groups;
std::atomic<AudioGroupLoadHook> g_loadHook{nullptr};
std::atomic<bool> g_threadless{false};

AudioGroup* Group(int32_t index) {
    if (index < 0 || (size_t)index >= g_groups.size()) return nullptr;
    return g_groups[(size_t)index];
}

// The state must be one of the four values above, as it picks the name printed.
void SetState(AudioGroup* g, int32_t state) {
    g->state = state;
    Console_Main("Audio group %d -> %s\n", g->index, kStateNames[state]);
}

// Runs on the group's thread, or in the caller when threadless. The hook gets 0 before the first
// sound is prepared. Clearing running comes last, since AudioGroup_Update takes it to mean that
// the sounds are ready.
void LoadThread(AudioGroup* g) {
    if (AudioGroupLoadHook hook = g_loadHook.load()) hook(g->index, 0);
    Audio_PrepareGroupSounds(g->index);
    g->running = false;
}

}  // namespace

void AudioGroup_SetLoadHook(AudioGroupLoadHook hook) { g_loadHook.store(hook); }
void AudioGroup_SetThreadless(bool threadless) { g_threadless.store(threadless); }

// The chunk is a count followed by that many file offsets, each leading to the offset of a name. A
// table that does not fit, or a count of zero, leaves the present groups alone and still returns
// true.
bool AudioGroup_Load(const uint8_t* chunk, uint32_t length, const uint8_t* file, uint32_t fileSize) {
    Console_Verbose("AudioGroup_Load()\n");
    ByteReader r(chunk, length);
    uint32_t count = r.U32();
    // The size is worked out in 64 bits: a count of 0x40000001 times 4 would wrap to 4 in 32 bits
    // and pass the test.
    if (r.failed || !r.Has((uint64_t)count * 4)) {
        Console_Main("AudioGroup_Load: the group table does not fit its chunk\n");
        return true;
    }
    if (count == 0) return true;
    AudioGroup_CreateTable((int32_t)count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = r.U32(), nameOffset = 0;
        const char* name = nullptr;
        // A name is taken only if its terminating zero lies inside the file, which keeps strlen
        // below within bounds. Otherwise the group still exists, without a name.
        if (entry != 0 && ReadU32At(file, fileSize, entry, &nameOffset) && nameOffset != 0 && nameOffset < fileSize &&
            memchr(file + nameOffset, 0, fileSize - nameOffset))
            name = (const char*)(file + nameOffset);
        AudioGroup* g = g_groups[i];
        MemoryManager_Free(g->name);
        g->name = nullptr;
        if (name) {
            size_t n = strlen(name);
            g->name = (char*)MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false);
            memcpy(g->name, name, n + 1);
        }
    }
    return true;
}

// The old table goes first, which waits for any load still running in it.
void AudioGroup_CreateTable(int32_t count) {
    AudioGroup_DestroyTable();
    for (int32_t i = 0; i < count; ++i) {
        AudioGroup* g = new AudioGroup();
        g->index = i;
        g_groups.push_back(g);
    }
}

void AudioGroup_DestroyTable() {
    for (AudioGroup* g : g_groups) {
        // The thread works on the group and its file block, so it must finish before either is
        // freed. Destroying a std::thread that is still joinable would also end the program.
        if (g->thread.joinable()) g->thread.join();
        MemoryManager_Free(g->fileBlock);
        MemoryManager_Free(g->name);
        delete g;
    }
    g_groups.clear();
}

int32_t AudioGroup_Count() { return (int32_t)g_groups.size(); }
bool AudioGroup_Exists(int32_t index) { return Group(index) != nullptr; }

// Must run once the sounds and the group table are both there, because AudioGroup_LoadGroup
// refuses a group with no sounds counted. A sound whose group number is not in the table is listed
// nowhere.
void AudioGroup_CollectSounds() {
    for (AudioGroup* g : g_groups) {
        g->soundCount = g->soundsListed = 0;
        g->sounds.clear();
    }
    for (AudioSound* s : g_Audio.sounds)
        if (s)
            if (AudioGroup* g = Group(s->group)) ++g->soundCount;
    for (AudioSound* s : g_Audio.sounds) {
        AudioGroup* g = s ? Group(s->group) : nullptr;
        if (!g || g->soundsListed >= g->soundCount) continue;
        g->sounds.push_back(s);
        ++g->soundsListed;
    }
}

// Reads the file and binds the sounds in the caller; only preparing them is left to the thread.
// True means that the load has begun, not that the group can be used yet.
bool AudioGroup_LoadGroup(int32_t index) {
    AudioGroup* g = Group(index);
    if (index == 0 || !g || g->soundCount == 0 || g->state != GROUP_UNLOADED) return false;
    char name[128];
    snprintf(name, sizeof name, "audiogroup%d.dat", index);
    int32_t size = 0;
    uint8_t* block = LoadSave_ReadBundleFile(name, &size);
    if (!block) {
        Console_Main("Failed to load %s\n", name);
        return false;
    }
    // The tag is at byte 8, the size at 12 and the data from 16, so a 1000-byte file can hold a
    // chunk of at most 984 bytes. The length test comes first to keep the other reads inside a
    // short block.
    uint32_t chunkSize = 0;
    // The AUDO chunk must be there and lie wholly inside the file.
    if (size < 16 || memcmp(block + 8, "AUDO", 4) != 0 || !ReadU32At(block, (uint32_t)size, 12, &chunkSize) ||
        chunkSize == 0 || chunkSize > (uint32_t)size - 16) {
        Console_Main("Format error loading %s\n", name);
        MemoryManager_Free(block);
        return false;
    }
    // Assigning a new thread over one that is still joinable would end the program.
    if (g->thread.joinable()) g->thread.join();
    MemoryManager_Free(g->fileBlock);
    g->fileBlock = block;
    SetState(g, GROUP_LOADING);
    {
        std::lock_guard<std::mutex> l(g->lock);
        g->soundsLoaded = 0;
        g->percentage = 0;
    }
    Audio_WAVs(block + 16, chunkSize, block, (uint32_t)size, index);
    // Set before the thread starts, not by it. Otherwise AudioGroup_Update could find the group
    // loading with nothing running and call it loaded too early.
    g->running = true;
    // Threadless, the whole load is done before this returns, but the group still shows as loading
    // until the next AudioGroup_Update.
    if (g_threadless.load()) LoadThread(g);
    else g->thread = std::thread(LoadThread, g);
    return true;
}

// The count is copied under the lock and the hook called after it is released: a hook that asks
// for the progress takes the same mutex, which cannot be locked twice by one thread.
void AudioGroup_CountLoaded(int32_t index) {
    AudioGroup* g = Group(index);
    if (!g) return;
    int32_t loaded;
    {
        std::lock_guard<std::mutex> l(g->lock);
        loaded = ++g->soundsLoaded;
        // Whole percent, rounded down: 3 of 8 sounds gives 37.
        g->percentage = g->soundCount > 0 ? loaded * 100 / g->soundCount : 0;
    }
    if (AudioGroupLoadHook hook = g_loadHook.load()) hook(index, loaded);
}

// Only a loaded group can be unloaded, and never group 0. This stops the voices; the memory is
// released by AudioGroup_Update once the group is idle.
bool AudioGroup_Unload(int32_t index) {
    AudioGroup* g = Group(index);
    if (index == 0 || !g || g->state != GROUP_LOADED) return false;
    SetState(g, GROUP_UNLOADING);
    for (AudioVoice* v : g_Audio.voices) {
        if (!v->active) continue;
        AudioSound* s = Audio_SoundRecord(v->soundId);
        if (s && s->group == index) Audio_StopVoice(v, true);
    }
    return true;
}

bool AudioGroup_IsLoaded(int32_t index) {
    if (index == 0) return true;
    AudioGroup* g = Group(index);
    return g && g->state == GROUP_LOADED;
}

// A group that is unloaded or unloading gives 0, as does an unknown index.
int32_t AudioGroup_GetProgress(int32_t index) {
    if (index == 0) return 100;
    AudioGroup* g = Group(index);
    if (!g) return 0;
    if (g->state == GROUP_LOADED) return 100;
    // A loading group always has its load under way (on its thread or already done in place).
    // The thread's handle is not looked at: the load hook asks for the progress on the load
    // thread itself, while the main thread may still be storing the handle of the thread it
    // has just started.
    if (g->state == GROUP_LOADING) {
        std::lock_guard<std::mutex> l(g->lock);
        return g->percentage;
    }
    return 0;
}

const char* AudioGroup_GetName(int32_t index) {
    AudioGroup* g = Group(index);
    return g && g->name ? g->name : "<undefined>";
}

// Finishes what loading and unloading began, so it has to be called regularly for either to
// complete. Group 0 is passed over.
void AudioGroup_Update() {
    for (size_t i = 1; i < g_groups.size(); ++i) {
        AudioGroup* g = g_groups[i];
        if (g->state == GROUP_UNLOADING) {
            // While a sound of the group is still in use the block must stay, so the group is
            // tried again on the next call.
            if (!Audio_IsGroupIdle(g->index)) continue;
            for (AudioSound* s : g->sounds) {
                AudioSound_FreeBuffer(s);
                // The data lived in the file block that goes now; a later load binds it again.
                s->data = nullptr;
                s->oggData = nullptr;
            }
            MemoryManager_Free(g->fileBlock);
            g->fileBlock = nullptr;
            SetState(g, GROUP_UNLOADED);
        } else if (g->state == GROUP_LOADING && !g->running) {
            SetState(g, GROUP_LOADED);
            // The thread clears running as its last act, so this join hardly waits.
            if (g->thread.joinable()) g->thread.join();
            // Posted only for a load that completed; a load that could not start is told by the
            // false from AudioGroup_LoadGroup alone.
            int32_t map = DsMap_CreateFromArgs(2, "type", 0.0, "audiogroup_load", "group_id", (double)g->index, kNoText);
            Async_PostEvent(map, ASYNC_SAVE_LOAD);
        }
    }
}
