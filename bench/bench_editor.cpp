// The level editor at work, on the packed game: the large editor room (108, 3840 x 2160, shown
// whole) with N parts laid in rows over it (platforms, ramps both ways, glass blocks, hatches, ice
// platforms), a ramp held, and the pointer moving across the room so that the placer follows it and
// tests its ghost against the parts every frame. After 60 untimed frames one iteration is one whole
// frame, step to draw on the recording device (records cleared and the mouse moved, untimed),
// the editor's interface drawn with it: the build menu, the tool column and the help line (a frame
// after the timing checks that each was drawn).
// Counters: cpu_ms, the benchmark thread's CPU time per frame but the recording device's rasteriser's
// (which stands in for the graphics card); raster_ms, the rasteriser's; wall_ms, the frame in wall time. A
// game that raised a runtime report or stopped fails the benchmark (Bench_TimeFrames).
#include <benchmark/benchmark.h>

#include "game_bench.h"

#include <cmath>

#include "game_code.h"
#include "graphics/null/recording_device.h"
#include "harness/builtin_spy.h"
#include "harness/game_harness.h"

using namespace tsl;

namespace {

constexpr int kLargeRoom = 108;
constexpr int kWarmUp = 60;

struct Kind {
    ObjectId object;
    int cat, part;
};
const Kind kKinds[] = {
    {o::obj_platform_6x1, 0, 3},  {o::obj_ramp_3x2, 1, 1},        {o::obj_ramp_3x2_flip, 1, 1},
    {o::obj_ramp_6x2, 1, 3},      {o::obj_ramp_6x2_flip, 1, 3},   {o::obj_glassblock, 0, 5},
    {o::obj_platform_3x1, 0, 2},  {o::obj_hedge_down_place, 0, 6}, {o::obj_platform_ice, 0, 7},
    {o::obj_platform_2x1, 0, 1},
};

// The interface's sprites of one frame: the button sprite in the tool column and in the build
// menu's category row, and the help line's first prompt (the keyboard player's key cap at its
// start, centred on its own width past the line's start).
struct InterfaceSeen {
    int tools = 0, categories = 0, help = 0;
};
InterfaceSeen g_seen;
BuiltinFunction g_drawSpriteExt = nullptr;
void CountInterface(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    if (argc >= 4) {
        const double sprite = Value(args[0]).Real(), x = Value(args[2]).Real(), y = Value(args[3]).Real();
        if (sprite == 424 && x == 1820) ++g_seen.tools;
        if (sprite == 424 && y == 980) ++g_seen.categories;
        if (sprite == 494 && y == 830 && x >= 180 && x < 260) ++g_seen.help;
    }
    g_drawSpriteExt(result, self, other, argc, args);
}

InterfaceSeen OneFrameOfInterface(GameHarness& game) {
    g_seen = {};
    g_drawSpriteExt = TakeOverBuiltin("draw_sprite_ext", CountInterface);
    game.Step(1);
    Function_TakeOver("draw_sprite_ext", g_drawSpriteExt);
    return g_seen;
}

int LevelParts() {
    int n = 0;
    for (ObjectId parent : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent})
        n += Value(b::instance_number(parent)).Int();
    return n;
}

// The parts in rows 192 apart and 144 apart, as the editor's placement leaves them.
void LayParts(const Value& editor, int parts) {
    for (int i = 0; i < parts; ++i) {
        const Kind& k = kKinds[i % 10];
        double x = 96 + (i % 20) * 192, y = 240 + (i / 20) * 130;
        Value id = b::instance_create_layer(x, y, "instances", k.object);
        auto p = at(id);
        p[v::creator] = editor;
        p[v::cat] = k.cat;
        p[v::part] = k.part;
        p[v::rot] = 0;
    }
}

// The pointer's window point for frame n: a slow sweep back and forth over the room.
void MovePointer(GameHarness& game, int n) {
    double t = n * 0.02;
    int x = 100 + static_cast<int>(std::fabs(std::fmod(t * 300, 2000.0) - 1000.0));
    int y = 60 + static_cast<int>(250 + 200 * std::sin(t));
    game.MouseMove(x, y);
}

void BM_EditorFrame(benchmark::State& state) {
    const int parts = (int)state.range(0);
    GameHarness game;
    game.Seed(91);
    if (!game.Start()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    game.StepToRoom(1, 30);
    game.Step(1);
    {
        Frame frame("bench", nullptr, nullptr);
        global[g::leveledit] = 1;
        global[g::playerpad][0] = 69;
        b::room_goto(kLargeRoom);
    }
    if (!game.StepToRoom(kLargeRoom, 5)) {
        state.SkipWithError("the game does not reach the large editor room");
        return;
    }
    Value editor, placer;
    {
        Frame frame("bench", nullptr, nullptr);
        editor = b::instance_find(o::obj_level_editor, 0);
        if (!b::instance_exists(editor) || !b::instance_exists(at(editor)[v::placer])) {
            state.SkipWithError("no editor or no placer in the editor room");
            return;
        }
        placer = at(editor)[v::placer];
        LayParts(editor, parts);
        if (LevelParts() < parts) {
            state.SkipWithError("not every part was made");
            return;
        }
        auto e = at(editor);
        e[v::cat] = 1;
        e[v::part] = 1;
        e[v::partchosen] = 1;
    }
    RecordingDevice* device = RecordingDevice_Get();
    if (device) device->SetRecording(true);
    for (int i = 0; i < kWarmUp; ++i) {
        MovePointer(game, i);
        game.Step(1);
        if (device) device->ClearRecords();
    }
    if (!game.Running()) {
        state.SkipWithError("the game stopped in the warm-up");
        return;
    }
    {
        Frame frame("bench", nullptr, nullptr);
        if (at(placer)[v::partchosen] != 1 || at(placer)[v::sprite_index] != 254) {
            state.SkipWithError("the placer does not hold the ramp");
            return;
        }
    }
    int moved = kWarmUp;
    // How far the placer went, read every tenth frame.
    double lowX = 1e9, highX = -1e9;
    const bool ran = Bench_TimeFrames(state, game, [&](int frames) {
        if (device) device->ClearRecords();
        MovePointer(game, moved++);
        if (frames % 10 == 0) {
            Frame frame("bench", nullptr, nullptr);
            double x = Value(at(placer)[v::x]).Real();
            lowX = std::min(lowX, x);
            highX = std::max(highX, x);
        }
    });
    if (ran) {
        const InterfaceSeen seen = OneFrameOfInterface(game);
        Frame frame("bench", nullptr, nullptr);
        if (LevelParts() < parts) state.SkipWithError("parts were lost while timed");
        else if (state.iterations() >= 100 && highX - lowX < 1000)
            state.SkipWithError("the placer did not follow the pointer");
        else if (seen.tools < 5 || seen.categories < 8 || seen.help < 1)
            state.SkipWithError("the editor's interface was not drawn");
    }
    if (!device) state.SetLabel("no recording device");
    game.Finish();
}
BENCHMARK(BM_EditorFrame)->Arg(300)->Unit(benchmark::kMillisecond)->Apply(Bench_LongRun);

}  // namespace
