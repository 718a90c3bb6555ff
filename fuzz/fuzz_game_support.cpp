#include "fuzz_game_support.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "assets/camera.h"
#include "assets/particles.h"
#include "audio/audio.h"
#include "audio/audio_internal.h"
#include "core/object.h"
#include "core/options.h"
#include "core/path.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runtime_error.h"
#include "data/buffer_table.h"
#include "data/ds_table.h"
#include "fuzz_folder.h"
#include "fuzz_process.h"
#include "graphics/surface.h"
#include "harness/game_harness.h"
#include "physics/physics.h"
#include "script/error_hook.h"
#include "script/instance.h"

namespace {

FuzzGameAllowed g_allowed = nullptr;
GameHarness* game = nullptr;

void OnError(const char* message, const char* report) {
    Error_ResetState();
    if (g_allowed && g_allowed(message)) {
        if (New_Room == ROOM_CHANGE_ABORT) New_Room = ROOM_CHANGE_NONE;
        return;
    }
    fprintf(stderr, "unexpected runtime error: %s\n%s\n", message, report);
    abort();
}

std::vector<std::pair<const char*, ScriptFunction>>& ExtraScripts() {
    static std::vector<std::pair<const char*, ScriptFunction>> scripts;
    return scripts;
}
}  // namespace

void FuzzGame_AddScript(const char* name, ScriptFunction script) { ExtraScripts().emplace_back(name, script); }

void FuzzGame_Step(int frames) {
    if (game) game->Step(frames);
}

namespace {
// The game's random numbers and clock are the harness's seeded ones, so that every start is the
// same game and a sequence of inputs plays the same way again.
constexpr uint32_t kSeed = 1;

void StartGame() {
    game = new GameHarness();
    for (const auto& [name, script] : ExtraScripts()) game->AddScript(name, script);
    game->Seed(kSeed);
    if (!game->Start()) {
        fprintf(stderr, "the packed game did not start: %s\n", game->Error().c_str());
        abort();
    }
    // A report's dialog, without a display, is its text in one line on the standard error: none
    // is shown while the consoles are quiet (fuzz_process.h), whose console line says it too.
    if (Fuzz_ConsoleQuiet()) g_Options.errorDialogs = false;
}
}  // namespace

void FuzzGame_Restart() {
    if (!game) return;
    game->Finish();
    delete game;
    StartGame();
}

void FuzzGame_Start(FuzzGameAllowed allowed) {
    if (game) return;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    g_allowed = allowed;
    // The harnesses' folders (one at each start of the game) are made in a folder that goes at
    // every end of the process, a time-out, a crash or a kill among them.
    setenv("TMPDIR", FuzzFolder_Make("scrivlet-fuzz").c_str(), 1);
    // Taken before the start, the errors stay this target's own rather than the harness's.
    Runtime_ErrorHook = OnError;
    StartGame();
    // The game ends before the process does: its audio thread must not outlive the mixer's data.
    // The harness goes with it, and with the harness its folder.
    atexit([] {
        game->Finish();
        delete game;
        game = nullptr;
    });
}

namespace {
template <typename T>
int Live(const DsIndexTable<T>& table) {
    int n = 0;
    for (int32_t i = 0; i < table.count; ++i) n += table.slots[i] != nullptr;
    return n;
}

// A freed emitter keeps its slot and record for the next one made, and the audio engine's count
// is of the slots holding a record: the live ones are counted here, or an emitter left alive
// would show only once the table outgrew its highest mark.
int SoundEmitters() {
    int n = 0;
    for (const AudioEmitter* e : g_Audio.emitters) n += e && e->active;
    return n;
}

int Cameras() {
    int n = 0;
    for (int id = 0; id < CCameraManager::SlotCount(); ++id) n += CCameraManager::GetCamera(id) != nullptr;
    return n;
}

struct Resource {
    const char* name;
    int (*count)();
};
const Resource kResources[] = {
    {"sound emitters", SoundEmitters},
    {"lists", [] { return Live(g_DsLists); }},
    {"maps", [] { return Live(g_DsMaps); }},
    {"grids", [] { return Live(g_DsGrids); }},
    {"stacks", [] { return Live(g_DsStacks); }},
    {"queues", [] { return Live(g_DsQueues); }},
    {"priority queues", [] { return Live(g_DsPriorities); }},
    {"buffers", [] { return (int)Buffer_Count(); }},
    {"surfaces", Surface_Count},
    {"paths", Path_CountUsed},
    {"cameras", Cameras},
    {"particle systems", ParticleSystem_CountInUse},
    {"particle types", ParticleType_CountInUse},
    {"particle emitters", ParticleEmitter_CountInUse},
    {"physics joints", PhysicsJoint_Count},
    {"fixture definitions", PhysicsFixture_Count},
};
constexpr int kResourceCount = (int)(sizeof kResources / sizeof kResources[0]);
}  // namespace

FuzzGameHeld FuzzGame_Held() {
    FuzzGameHeld held;
    held.counts.assign((size_t)Object_Count() + kResourceCount, 0);
    if (Run_Room)
        for (const InstanceDepthList* list : {&Run_Room->active, &Run_Room->deactivated})
            for (CInstance* i = list->first; i; i = i->next)
                if (!(i->flags & INST_DEAD) && i->object_index >= 0 && i->object_index < Object_Count())
                    ++held.counts[(size_t)i->object_index];
    for (int k = 0; k < kResourceCount; ++k) held.counts[(size_t)Object_Count() + k] = kResources[k].count();
    return held;
}

std::string FuzzGame_MoreHeld(const FuzzGameHeld& before, const FuzzGameHeld& after, bool instances) {
    std::string more;
    const size_t objects = (size_t)Object_Count();
    for (size_t k = instances ? 0 : objects; k < after.counts.size() && k < before.counts.size(); ++k) {
        if (after.counts[k] <= before.counts[k]) continue;
        if (!more.empty()) more += ", ";
        const char* name = k < objects ? Object_Name((int)k) : kResources[k - objects].name;
        more += std::string(k < objects ? "instances of " : "") + (name ? name : "?") + " " +
                std::to_string(before.counts[k]) + " -> " + std::to_string(after.counts[k]);
    }
    return more;
}
