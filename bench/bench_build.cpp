// A built course in the build phase, on the packed game: the empty play room (3840 x 2160) with
// N parts put down through the part-creation body (platforms, ramps both ways, curved ramps, glass
// blocks, hatches, ice platforms), four helicopters flying on the keyboard with their placers
// holding parts, and the build grid shown. After 100 untimed frames one iteration is one whole
// frame, step to draw on the recording device (records cleared untimed); every 60 frames the helicopters are put back at
// their starts and the build round's clock where the warm-up left it, untimed, so that they stay in
// the room and the round in its build phase however long the run.
// Counters: cpu_ms, the benchmark thread's CPU time per frame but the recording device's rasteriser's
// (which stands in for the graphics card); raster_ms, the rasteriser's; wall_ms, the frame in wall time.
#include <benchmark/benchmark.h>

#include "game_bench.h"

#include <cmath>
#include <string>

#include "core/run.h"
#include "graphics/null/recording_device.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "script/instance.h"

using namespace tsl;

namespace {

constexpr int kWarmUp = 100;
constexpr int kPutBack = 60;
constexpr int kKeyD = 68, kKeyE = 69;
constexpr double kStartX[4] = {400, 1200, 2000, 2800};
constexpr double kStartY = 240;

// The parts of the course, in turn.
constexpr Bench_PartKind kKinds[] = {
    {0, 3, false},   // 6x1 platform
    {1, 1, false},   // 3x2 ramp
    {1, 1, true},    // 3x2 ramp, the other way
    {1, 3, false},   // 6x2 ramp
    {1, 3, true},    // 6x2 ramp, the other way
    {1, 8, false},   // the pie slice, a curved ramp
    {1, 8, true},    // the pie slice, the other way
    {0, 5, false},   // glass block
    {0, 6, false},   // hatch
    {0, 7, false},   // ice platform
};

// Player `slot`'s helicopter on the keyboard, and its HUD as the shop leaves it.
Value Join(int slot) {
    global[g::playerpad][slot] = 69;
    global[g::playeruid][slot] = global[g::g_rpc_net_local_uid];
    Value heli = b::instance_create_layer(kStartX[slot], kStartY, "instances", o::obj_player);
    global[g::player][slot] = heli;
    TSL_WITH(heli) { s::scr_init_player(69, 2, slot); }
    global[g::playercount] += 1;
    Value hud = build_test::ShopHud(slot, 69);
    global[g::gui][slot] = hud;
    return hud;
}

// Each HUD takes a part in hand, its placer is made, and it holds it.
void Hold(const Value& hud, int slot) {
    const Bench_PartKind& k = kKinds[slot * 2 + 1];
    s::qs_list_add(global[g::partslist][slot], global[g::trackpart][k.cat][k.part]);
    s::qs_list_add(global[g::cat_info][slot], k.cat);
    s::qs_list_add(global[g::part_info][slot], k.part);
    auto h = at(hud);
    h[v::cat] = k.cat;
    h[v::part] = k.part;
    h[v::curpart] = global[g::trackpart][k.cat][k.part];
    h[v::partchosen] = 1;
    h[v::partcount] = 1;
    Bench_SetBuildTable(hud, false);
    TSL_WITH(hud) { s::scr_init_trackpartplacer(); }
}

void HudSteps() {
    TSL_WITH(o::obj_player_gui) {
        s::scr_init_trackpartplacer();
        s::scr_place_trackpart();
    }
}

void PutBack(const Value* helis) {
    for (int slot = 0; slot < 4; ++slot) {
        auto h = at(helis[slot]);
        CInstance* inst = Instance_FindById(IndexOf(helis[slot]));
        if (inst && inst->physicsObject) {
            h[v::phy_position_x] = kStartX[slot];
            h[v::phy_position_y] = kStartY;
            h[v::phy_speed_x] = 0;
            h[v::phy_speed_y] = 0;
        } else {
            h[v::x] = kStartX[slot];
            h[v::y] = kStartY;
        }
    }
}

// The course: rows of parts 144 apart below the helicopters' band, every other ten turned about;
// false when the creation body did not make every part.
bool BuildCourse(const Value& hud, int parts) {
    for (int i = 0; i < parts; ++i) {
        int column = i % 20, row = i / 20;
        double x = 96 + column * 192, y = 576 + row * 144;
        Bench_PlaceOne(hud, kKinds[i % 10], x, y, (i / 10) % 2 ? 0 : 180);
    }
    int made = 0;
    for (ObjectId o : {o::obj_static_parent, o::obj_dynamic_parent}) made += b::instance_number(o).Int();
    return made >= parts;
}

void BM_BuiltCourseFrame(benchmark::State& state) {
    const int parts = (int)state.range(0);
    GameHarness game;
    if (!Bench_EnterEmptyRoom(game, 61, state)) return;
    Value helis[4], huds[4];
    {
        Frame frame("bench", nullptr, nullptr);
        // The game room from here on: the build grid is built and shown there. (Entered as the
        // game room, the controller would start a whole round, which this frame does not need.)
        global[g::gameroom] = 7;
        o::obj_control[v::build] = 1;
        o::obj_control[v::fly] = 1;
        o::obj_control[v::race] = 0;
        o::obj_control[v::levelintro] = 0;
        for (int slot = 0; slot < 4; ++slot) {
            huds[slot] = Join(slot);
            helis[slot] = global[g::player][slot];
        }
        if (!BuildCourse(huds[0], parts)) {
            state.SkipWithError("the creation body did not make every part");
            return;
        }
        for (int slot = 0; slot < 4; ++slot) Hold(huds[slot], slot);
    }
    // The frame draws on the recording device, which copies what it is given; its records are
    // cleared after each frame, untimed.
    RecordingDevice* device = RecordingDevice_Get();
    if (device) device->SetRecording(true);
    game.KeyDown(kKeyD);
    for (int i = 0; i < kWarmUp; ++i) {
        if (i % kPutBack == 0) {
            Frame frame("bench", nullptr, nullptr);
            PutBack(helis);
        }
        game.Step(1);
        if (device) device->ClearRecords();
        Frame frame("bench", nullptr, nullptr);
        HudSteps();
    }
    if (!game.Running()) {
        state.SkipWithError("the game stopped in the warm-up");
        return;
    }
    Value turnLeft;
    {
        Frame frame("bench", nullptr, nullptr);
        // The build round's clock (a minute) would run out under a long run, and the race it
        // starts replaces the helicopters held here: each put-back sets it to where the warm-up
        // left it, so that every timed frame is a frame of the same build round.
        turnLeft = o::obj_control[v::turntime];
        // A frame of helicopters that do not fly measures too little: each has left its start.
        for (int slot = 0; slot < 4; ++slot) {
            if (!(Value(at(helis[slot])[v::x]).Real() - kStartX[slot] > 50)) {
                state.SkipWithError("a helicopter did not fly in the warm-up");
                return;
            }
        }
        for (int slot = 0; slot < 4; ++slot) {
            if (!b::instance_exists(at(huds[slot])[v::placer])) {
                state.SkipWithError("a placer is missing after the warm-up");
                return;
            }
        }
        if (b::instance_number(o::obj_grid_control) < 1 || !b::surface_exists(o::obj_grid_control[v::gridsurf])) {
            state.SkipWithError("no build grid");
            return;
        }
    }
    Bench_TimeFrames(
        state, game,
        [&](int frames) {
            if (device) device->ClearRecords();
            if (frames % kPutBack == 0) {
                Frame frame("bench", nullptr, nullptr);
                PutBack(helis);
                o::obj_control[v::turntime] = turnLeft;
            }
        },
        [] {
            Frame frame("bench", nullptr, nullptr);
            HudSteps();
        });
    game.KeyUp(kKeyD);
    if (!device) state.SetLabel("no recording device");
    game.Finish();
}
BENCHMARK(BM_BuiltCourseFrame)->Arg(200)->Unit(benchmark::kMillisecond)->Apply(Bench_LongRun);

// ---- The demolition tools at work ----

constexpr double kTerrainX = 1560, kTerrainY = 100;   // a 480 x 360 piece above the course
constexpr double kToolX = 1400;
// Where each tool's helicopter starts: the saws cut the terrain's upper and lower halves, the
// ball (336 below its helicopter) its middle, the hand flies below it.
constexpr double kToolY[4] = {190, 370, 280 - 336, 520};

Value LayTerrain() { return b::instance_create_layer(kTerrainX, kTerrainY, "instances", o::obj_destruct_banana); }

// A tool put down for player `slot` at (x, y) through the part-creation body, as its HUD sends it.
Value PlaceTool(const Value& hud, int slot, int cat, int part, double x, double y) {
    s::qs_list_add(global[g::partslist][slot], global[g::trackpart][cat][part]);
    s::qs_list_add(global[g::cat_info][slot], cat);
    s::qs_list_add(global[g::part_info][slot], part);
    auto h = at(hud);
    h[v::cat] = cat;
    h[v::part] = part;
    h[v::partcount] = s::qs_list_size(global[g::partslist][slot]);
    s::__lf_scr_place_trackpart_(cat, part, slot, 0, x, y, 0, -4, -10000, -10000, -1);
    return h[v::placepart];
}

// The terrain's points that are no longer solid.
int Carved(const Value& terrain) {
    auto t = at(terrain);
    const int w = Value(t[v::width]).Int(), h = Value(t[v::height]).Int();
    int n = 0;
    for (int i = 0; i <= w; ++i)
        for (int j = 0; j <= h; ++j) n += Value(t[v::density][t[v::grid_index][i][j]]).Real() <= 0.5;
    return n;
}

// The built course of BM_BuiltCourseFrame and, above it, a 480 x 360 terrain that two saws and a
// wrecking ball cut while a fourth helicopter carries the hand tool with a ramp in hand; all four
// fly right on the keyboard with the place action held, the tools driving their helicopters. After
// 100 untimed frames one iteration is one whole frame, step to draw on the recording device; every
// 60 frames, untimed, the helicopters and the ball go back to their starts, the ball's release
// timer is stopped and the terrain is laid anew: the recording device's pictures are blank, so
// once the carved terrain has made its mask from its picture it rebuilds itself empty. The frame
// fails when a tool has gone, a cycle carved nothing or the game ran fewer frames than timed.
// Counters: cpu_ms, the benchmark thread's CPU time per frame but the recording device's rasteriser's
// (which stands in for the graphics card); raster_ms, the rasteriser's; wall_ms, the frame in wall time;
// large_blocks_made and large_blocks_reused over all the timed frames: the sprite each cycle makes of
// the carved terrain's picture (512 x 512 on the device) takes the block the last one left, so
// none is made afresh.
// What the two hold: while a placer sits on the cut terrain, its step reads the picture back and
// makes it the mask every frame (sprite_create_from_surface of the 480 x 360 surface), so the
// surface's waiting draws are rasterised every frame: that is raster_ms, the flushes' own thread
// time less page decodes. cpu_ms is the rest of the thread's time: the mask made from the picture
// read back, the carving, the draw, the physics and the other steps. BM_RawBox2DStep/500
// (bench_physics), run beside it, gives the processor's own pace.
// What the two weigh, by instructions and cache lines, which do not follow the machine: under
// callgrind with its cache simulation at this machine's sizes (--cache-sim=yes --LL=524288,8,64
// --D1=32768,8,64 --I1=32768,8,64, collecting only in GameHarness::Step and HudSteps), the
// difference between SCRIVLET_BENCH_FRAMES=200 and =100 over 100 gives 37.96 M instructions a
// timed frame, of which RecordingDevice::Flush (raster_ms) 34.35 M and the game's share 3.61 M:
// the draw (1.23 M, of which the four HUD panels' GUI draw 0.51 M, nearly all of it text and
// sprites painted), the carving, the physics step (0.47 M, Box2D's own code most of it), the mask
// made from the picture read back (0.47 M), the placers (0.2 M) and the helicopters, ball and
// icicles. What the game's share waits on is the lines it brings in from beyond its core's
// 512 KB: some 11.8 K lines of code and 21 K of data (15 K read, 6 K written) a frame. A frame's code
// and data are several times the L2, so each stage fetches its lines afresh every frame, and at a
// few tens of nanoseconds a line that is the whole of cpu_ms. It runs at under one instruction a
// cycle, and its time follows whatever else shares the last-level cache and the memory: the same
// build gave 0.9 ms and 2.5 ms within the hour, at loads from 1 to 30, every stage of the frame
// slower by the same factor, while BM_RawBox2DStep/500, whose world fits in the L2, held at
// 1.6-2.0 ms; in one quiet quarter hour it gave 0.85-0.98 ms in five runs of seven, with
// BM_RawBox2DStep/500 at 1.61-1.71 ms. The code's lines weigh as much as its instructions: built
// with profile feedback (GCC's -fprofile-use, trained on this program) the same code brings in
// 8.1 K lines of code a frame instead of 10.9 K, its cold paths laid apart, and ran 11 % faster
// in alternating runs; the code put on huge pages ran no faster, and built for AVX2 it ran 1 %
// fewer instructions for 5 % more lines. Nor is the time spread evenly over a cycle of 60
// frames: the 40 or so frames in which the tools carve the terrain and the placer's step converts
// it take two to three times the others (in one run, 0.6-0.9 ms at the cycle's start and end,
// 1.5-2.6 ms in its middle, one frame of 5 ms where the carved terrain rebuilds itself from its
// mask). The rasteriser is not what the game
// waits on: rasterised on a thread of its own, kept off the game thread's processor, the draw and
// the steps after the read-back took as long as before. Compare builds in the same minutes, run in
// turn, with the line counts beside: they alone repeat.
void BM_ToolFrame(benchmark::State& state) {
    const int parts = (int)state.range(0);
    GameHarness game;
    if (!Bench_EnterEmptyRoom(game, 61, state)) return;
    Value helis[4], huds[4], saws[2], anchor, hand, terrain;
    {
        Frame frame("bench", nullptr, nullptr);
        global[g::gameroom] = 7;
        global[g::gamemode] = "alltogether";
        o::obj_control[v::build] = 1;
        o::obj_control[v::fly] = 1;
        o::obj_control[v::race] = 0;
        o::obj_control[v::levelintro] = 0;
        for (int slot = 0; slot < 4; ++slot) {
            huds[slot] = Join(slot);
            helis[slot] = global[g::player][slot];
        }
        if (!BuildCourse(huds[0], parts)) {
            state.SkipWithError("the creation body did not make every part");
            return;
        }
        terrain = LayTerrain();
        for (int slot = 0; slot < 2; ++slot) saws[slot] = PlaceTool(huds[slot], slot, 5, 3, kToolX, kToolY[slot]);
        anchor = PlaceTool(huds[2], 2, 5, 0, kToolX, kToolY[2] + 144);
        hand = PlaceTool(huds[3], 3, 5, 2, kToolX + 144, kToolY[3]);
        Value all[] = {saws[0], saws[1], anchor, hand};
        for (const Value& t : all)
            if (!b::instance_exists(t)) {
                state.SkipWithError("a tool was not put down");
                return;
            }
    }
    Value ball = at(anchor)[v::kogel];
    auto putBack = [&] {
        for (int slot = 0; slot < 4; ++slot) {
            auto h = at(helis[slot]);
            h[v::phy_position_x] = kToolX;
            h[v::phy_position_y] = kToolY[slot];
            h[v::phy_speed_x] = 0;
            h[v::phy_speed_y] = 0;
        }
        if (b::instance_exists(ball)) {
            auto k = at(ball);
            k[v::phy_position_x] = kToolX;
            k[v::phy_position_y] = kToolY[2] + 336;
            k[v::phy_speed_x] = 0;
            k[v::phy_speed_y] = 0;
            k[v::alarm][0] = -1;
        }
    };
    bool carvedEveryCycle = true;
    // The build round's clock is set back with the rest, as in BM_BuiltCourseFrame: its end would
    // start the race, which replaces the helicopters.
    Value turnLeft;
    auto cycle = [&] {
        carvedEveryCycle = carvedEveryCycle && Carved(terrain) > 0;
        b::instance_destroy(terrain);
        terrain = LayTerrain();
        putBack();
        o::obj_control[v::turntime] = turnLeft;
    };
    RecordingDevice* device = RecordingDevice_Get();
    if (device) device->SetRecording(true);
    // The place action is held from here on: the saws cut while it is; the fourth HUD takes its
    // ramp only after the press, which would put the ramp down.
    game.KeyDown(kKeyD);
    game.KeyDown(kKeyE);
    game.Step(1);
    {
        Frame frame("bench", nullptr, nullptr);
        HudSteps();
        s::qs_list_add(global[g::partslist][3], global[g::trackpart][1][1]);
        s::qs_list_add(global[g::cat_info][3], 1);
        s::qs_list_add(global[g::part_info][3], 1);
        auto h = at(huds[3]);
        h[v::selected] = s::qs_list_size(global[g::partslist][3]) - 1;
        h[v::cat] = 1;
        h[v::part] = 1;
        h[v::curpart] = global[g::trackpart][1][1];
        h[v::partchosen] = 1;
        putBack();
        turnLeft = o::obj_control[v::turntime];
    }
    for (int i = 1; i < kWarmUp; ++i) {
        if (i % kPutBack == 0) {
            Frame frame("bench", nullptr, nullptr);
            cycle();
        }
        game.Step(1);
        if (device) device->ClearRecords();
        Frame frame("bench", nullptr, nullptr);
        HudSteps();
    }
    double started = 0;
    {
        Frame frame("bench", nullptr, nullptr);
        started = Value(global[g::current_time]).Real();
    }
    const bool ran = Bench_TimeFrames(
        state, game,
        [&](int frames) {
            if (device) device->ClearRecords();
            if (frames % kPutBack == 0) {
                Frame frame("bench", nullptr, nullptr);
                cycle();
            }
        },
        [] {
            Frame frame("bench", nullptr, nullptr);
            HudSteps();
        });
    game.KeyUp(kKeyD);
    game.KeyUp(kKeyE);
    if (ran) {
        Frame frame("bench", nullptr, nullptr);
        const double clocked = (Value(global[g::current_time]).Real() - started) * 30 / 1000;
        const double frames = (double)state.iterations();
        bool tools = b::instance_exists(saws[0]) && b::instance_exists(saws[1]) && b::instance_exists(ball) &&
                     b::instance_exists(hand);
        if (std::abs(clocked - frames) > 0.5) state.SkipWithError("the game's clock ran fewer frames than timed");
        else if (!tools) state.SkipWithError("a tool went under the timing");
        else if (!carvedEveryCycle) state.SkipWithError("a cycle carved nothing");
    }
    if (!device) state.SetLabel("no recording device");
    game.Finish();
}
BENCHMARK(BM_ToolFrame)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(600));

}  // namespace
