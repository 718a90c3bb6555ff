// A queued game load over outside bytes, in a running headless game: a small game of two rooms
// (one persistent), layers of every saved kind, views with cameras, a path and user variables is
// written with the data-file writer and started once; each input is queued as a buffer and the
// next frame restores it (or refuses it) and runs on. A game that ended is started again, and the
// game as it started is loaded back after every input. No audio device is opened: its thread
// would outlive the process's static data at exit.
//
// Seeds: with FUZZ_GAME_SAVE_SEEDS naming a folder, the start writes saves of the game there.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runner.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/game_save.h"
#include "data/save_area.h"
#include "data_writer.h"
#include "fuzz_folder.h"
#include "game_writer.h"
#include "input/input.h"
#include "net/debug_messages.h"
#include "script/code.h"
#include "script/error_hook.h"
#include "script/instance.h"
#include "script/variables.h"
#include "seed_file.h"

namespace {
RValue& Nothing(CInstance*, CInstance*, RValue& result, int, RValue**) { return result; }
CodeScriptEntry g_rows[] = {{"tsl_fuzz_0", Nothing, nullptr}};
CodeVariableEntry g_hp{"hp", 0}, g_tag{"tag", 1};
CodeVariableEntry* g_variables[] = {&g_hp, &g_tag, nullptr};

void Link(CompiledCodeTables* t) {
    static CodeBuiltinEntry* noBuiltins[] = {nullptr};
    g_hp.id = 0;
    g_tag.id = 1;
    t->functionCount = 1;
    t->scripts = g_rows;
    t->globalVariableCount = t->instanceVariableCount = 2;
    t->variables = g_variables;
    t->builtins = noBuiltins;
    t->stackTraceTop = &StackTrace_Top;
}

void Quiet(const char*, const char*) {}

datafile::ObjectDesc Object(const char* name, bool solid, bool persistent) {
    datafile::ObjectDesc o;
    o.name = name;
    o.sprite = 0;
    o.solid = solid;
    o.persistent = persistent;
    return o;
}

datafile::InstanceDesc At(int object, int x, int y) {
    datafile::InstanceDesc i;
    i.object = object;
    i.x = x;
    i.y = y;
    return i;
}

datafile::GameDesc Game() {
    datafile::GameDesc game;
    game.gameId = 77;
    datafile::SpriteDesc sprite;
    sprite.name = "spr_box";
    sprite.width = sprite.height = 8;
    sprite.bboxRight = sprite.bboxBottom = 7;
    sprite.bboxMode = 1;
    sprite.masks.push_back(std::vector<uint8_t>(64, 1));
    game.sprites = {sprite};
    game.objects = {Object("obj_a", false, false), Object("obj_b", true, false), Object("obj_p", false, true)};
    datafile::PathDesc path;
    path.name = "pth";
    path.points = {{0, 0, 100}, {64, 0, 100}, {64, 64, 100}};
    game.paths = {path};
    datafile::RoomViewDesc view;
    view.wview = 320;
    view.hview = 240;
    datafile::RoomDesc home;
    home.name = "r_home";
    home.persistent = true;
    home.viewsEnabled = true;
    home.views = {view};
    home.instances = {At(0, 10, 20), At(1, 30, 40), At(2, 50, 60)};
    home.tiles = {datafile::RoomTileDesc{}};
    datafile::LayerDesc instances;
    instances.name = "Instances";
    instances.id = 1;
    instances.instances = {0, 1, 2};
    datafile::LayerDesc back;
    back.name = "Back";
    back.id = 2;
    back.type = datafile::LAYER_BACKGROUND;
    back.depth = 100;
    back.bgSprite = 0;
    datafile::LayerDesc assets;
    assets.name = "Assets";
    assets.id = 3;
    assets.type = datafile::LAYER_ASSETS;
    assets.sprites = {datafile::LayerSpriteDesc{}};
    assets.sprites[0].sprite = 0;
    assets.tiles = {datafile::LayerTileDesc{}};
    assets.tiles[0].sprite = 0;
    assets.tiles[0].width = assets.tiles[0].height = 4;
    datafile::LayerDesc map;
    map.name = "Map";
    map.id = 4;
    map.type = datafile::LAYER_TILEMAP;
    map.width = map.height = 2;
    map.cells = {1, 2, 3, 4};
    home.layers = {instances, back, assets, map};
    datafile::RoomDesc away;
    away.name = "r_away";
    away.viewsEnabled = true;
    away.views = {view};
    away.instances = {At(1, 100, 100)};
    datafile::LayerDesc awayInstances;
    awayInstances.name = "Instances";
    awayInstances.id = 1;
    awayInstances.instances = {0};
    away.layers = {awayInstances};
    game.rooms = {home, away};
    return game;
}

std::string g_dataPath;

// The game as it stands after its start, saved: every input is loaded into it, and it is loaded
// again after the input, so that an input gives back the game it loaded and the next meets the
// same one (a find replays alone, and libFuzzer's count of blocks made and freed in an input sees
// what the input's own load and frames left).
std::vector<uint8_t> g_started;

bool Start() {
    std::string error;
    if (!Runner_BeginRun("scrivlet", {"-game", g_dataPath, "-noerrors", "-noaudio"}, &error)) {
        fprintf(stderr, "fuzz_game_save: the game does not start: %s\n", error.c_str());
        return false;
    }
    return true;
}

// The bytes as a buffer of their own, queued for the next frame's load; the buffer's index.
int32_t QueueLoad(const uint8_t* data, size_t size) {
    void* copy = MemoryManager_Alloc(size ? size : 1, __FILE__, __LINE__, false);
    if (size) memcpy(copy, data, size);
    int32_t index = Buffer_CreateFromMemory(copy, (int32_t)size, true);
    GameLoad_QueueBuffer(index);
    return index;
}

// The started game loaded at once, as the next frame's start would load it: a game loaded from
// its save holds its rooms, layers and cameras as every load leaves them, which a game just
// started does not yet.
void GiveBackTheStartedGame() {
    const int32_t index = QueueLoad(g_started.data(), g_started.size());
    GameLoad_ProcessQueued();
    Buffer_Destroy(index);
}

void WriteSeed(const char* folder, const char* name) {
    Buffer_Standard buffer(1024, BUFFER_GROW, 1);
    GameSave_Write(&buffer);
    WriteSeedFile(std::string(folder) + "/" + name, buffer.m_pData, (size_t)buffer.m_Position);
}

// The game in a state of every kind the save holds, saved into the seed folder.
void WriteSeeds(const char* folder) {
    WriteSeed(folder, "start");
    if (CInstance* a = Run_Room ? Run_Room->active.first : nullptr) {
        RValue* hp = a->GetVarSlot(0);
        RValue_Free(hp);
        *hp = RValue_Real(3);
        a->SetAlarm(2, 9);
        a->StartPath(0, 2, 1, 0, false, 1);
        IO_AddVirtualKey(0, 0, 16, 16, 65);
    }
    for (int i = 0; i < 3; ++i) Run_MainStep();
    New_Room = 1;
    Run_MainStep();
    Run_MainStep();
    WriteSeed(folder, "away");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The game's data file and its save area, in a folder that goes at every end of the process.
    const std::string folder = FuzzFolder_Make("fuzz_game_save");
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    g_dataPath = folder + "/data.win";
    datafile::GameDesc game = Game();
    datafile::AssignInstanceIds(game);
    std::string error;
    if (!datafile::WriteFileAtomic(g_dataPath, datafile::WriteGame(game), &error)) abort();
    Code_SetLinkFunction(Link);
    Runner_SetWindowless(true);
    g_FrameLimiting = false;
    // Errors the loaded game runs into are its own; they must not end the process.
    Runtime_ErrorHook = Quiet;
    if (!Start()) abort();
    {
        Buffer_Standard started(1024, BUFFER_GROW, 1);
        GameSave_Write(&started);
        g_started.assign(started.m_pData, started.m_pData + started.m_Position);
    }
    // The game ends before the process's static data goes, as at the end of a run.
    atexit([] { Runner_EndRun(); });
    if (const char* seeds = getenv("FUZZ_GAME_SAVE_SEEDS")) {
        WriteSeeds(seeds);
        EndIfSeedsFailed("fuzz_game_save", seeds);
    }
    GiveBackTheStartedGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // The load, then a frame of the loaded game.
    int32_t index = QueueLoad(data, size);
    Run_MainStep();
    Run_MainStep();
    Buffer_Destroy(index);
    // A game that ended starts again; either way it is given back the game it started as.
    if (!Run_Running) {
        Runner_EndRun();
        if (!Start()) abort();
    }
    GiveBackTheStartedGame();
    // The loads' notes for the remote debugger are taken as a connected debugger takes them; no
    // debugger is there to read them here.
    Debug_ClearMessages();
    return 0;
}
