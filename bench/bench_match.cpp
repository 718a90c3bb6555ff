// A frame of a party race on the packed game: four players of an "alltogether" match in the first
// course (room 9), player 0 on the keyboard holding D and players 1 to 3 on gamepads with their
// sticks to the right, over a course with 40 parts put down through the part-creation body
// (platforms, ramps both ways, curved ramps and ice platforms above the cars' floor). The set-up
// runs untimed: Seed(1), a returning player's save area (English chosen at an earlier start), the
// recording graphics device, the match started by its own controller (level intro skipped with
// the jump key, the race start and its count-down), the cars set apart on the floor and 60 frames
// driven. One iteration is one whole frame; every 120 frames the cars are put back at their
// places, untimed, so that nobody reaches the finish.
// Counters: cpu_ms, the benchmark thread's CPU time per frame; wall_ms, the same in wall time.
#include <benchmark/benchmark.h>

#include "game_bench.h"

#include "core/run.h"
#include "graphics/null/recording_device.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "script/instance.h"

using namespace tsl;

namespace {

constexpr int kCourseRoom = 9;
constexpr int kParts = 40;
constexpr int kWarmUp = 60;
constexpr int kPutBack = 120;
constexpr int kKeyD = 68;
constexpr int kKeySpace = 32;
constexpr int kStickRight = 32767;
// Where the cars stand when put back: on the course floor, apart, a little before the first
// checkpoint. (The race's own start offsets stack four cars on one another.)
constexpr double kStartX[4] = {300, 600, 900, 1200};
constexpr double kRestY = 1748;

// The parts of the course, in turn; all of them stand still.
constexpr Bench_PartKind kKinds[] = {
    {0, 3, false},   // 6x1 platform
    {1, 1, false},   // 3x2 ramp
    {1, 1, true},    // 3x2 ramp, the other way
    {1, 3, false},   // 6x2 ramp
    {1, 3, true},    // 6x2 ramp, the other way
    {1, 8, false},   // the pie slice, a curved ramp
    {1, 8, true},    // the pie slice, the other way
    {0, 7, false},   // ice platform
};
constexpr int kKindCount = sizeof kKinds / sizeof kKinds[0];

int PlacedParts() {
    int made = 0;
    for (ObjectId o : {o::obj_static_parent, o::obj_dynamic_parent}) made += b::instance_number(o).Int();
    return made;
}

// Every car back at its place on the floor, standing still, its race not yet finished.
void PutBack() {
    for (int slot = 0; slot < 4; ++slot) {
        Value car = global[g::player][slot];
        if (b::instance_exists(car)) Bench_PutCarBack(car, kStartX[slot], kRestY);
    }
}

void BM_MatchFrame(benchmark::State& state) {
    ReturningPlayer player;
    GameHarness game;
    game.Seed(1);
    if (!game.Start()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    game.StepToRoom(1, 30);
    int pads[3];
    for (int& pad : pads) pad = game.AttachController();
    game.Step(2);
    {
        Frame frame("bench", nullptr, nullptr);
        global[g::gamemode] = "alltogether";
        global[g::tankgame] = 0;
        // Long enough that the race outlasts the timed frames.
        global[g::racetime] = 600;
        global[g::gameroom] = kCourseRoom;
        global[g::playercount] = 4;
        for (int slot = 0; slot < 4; ++slot) {
            global[g::playerpad][slot] = slot == 0 ? 69 : pads[slot - 1];
            global[g::playeruid][slot] = global[g::g_rpc_net_local_uid];
            global[g::player][slot] = -4;
        }
        global[g::room] = kCourseRoom;
    }
    if (!game.StepToRoom(kCourseRoom, 10)) {
        state.SkipWithError("the game does not reach the first course");
        return;
    }
    {
        Frame frame("bench", nullptr, nullptr);
        Value hud = build_test::ShopHud(0, 69);
        Value was = global[g::gui][0].Peek();
        global[g::gui][0] = hud;
        // Two rows of parts high above where the cars start, every other ten turned about.
        for (int i = 0; i < kParts; ++i) {
            int column = i % 20, row = i / 20;
            Bench_PlaceOne(hud, kKinds[i % kKindCount], 96 + column * 192, 500 + row * 240, (i / 10) % 2 ? 0 : 180);
        }
        b::instance_destroy(hud);
        global[g::gui][0] = was;
        if (PlacedParts() < kParts) {
            state.SkipWithError("the creation body did not make every part");
            return;
        }
    }
    game.KeyTap(kKeySpace);
    // The race starts and counts down; the start is released when every racer waits no more.
    auto racing = [&] {
        Frame frame("bench", nullptr, nullptr);
        if (!(o::obj_control[v::race] == 1) || !(global[g::pause] == 0)) return false;
        for (int slot = 0; slot < 4; ++slot)
            if (!b::instance_exists(global[g::player][slot]) || global[g::racestart][slot] != 0) return false;
        return true;
    };
    for (int frame = 0; frame < 600 && !racing(); ++frame) game.Step(1);
    if (!racing()) {
        state.SkipWithError("the race does not get past its count-down");
        return;
    }
    {
        Frame frame("bench", nullptr, nullptr);
        PutBack();
    }
    game.KeyDown(kKeyD);
    for (int pad : pads) game.PadAxis(pad, 0, kStickRight);
    game.Step(kWarmUp);
    // A frame of cars that do not drive measures nothing: every car must have left its start.
    {
        Frame frame("bench", nullptr, nullptr);
        for (int slot = 0; slot < 4; ++slot) {
            Value car = global[g::player][slot];
            if (!b::instance_exists(car) || !(Value(at(car)[v::x]).Real() - kStartX[slot] > 100)) {
                state.SkipWithError("a car did not drive in the warm-up");
                return;
            }
        }
    }
    // The frame draws on the recording device, which copies what it is given; its records are
    // cleared between frames, untimed.
    RecordingDevice* device = RecordingDevice_Get();
    if (device) device->SetRecording(true);
    Bench_TimeFrames(state, game, [&](int frames) {
        if (frames % kPutBack == 0) {
            Frame frame("bench", nullptr, nullptr);
            PutBack();
        }
        if (device) device->ClearRecords();
    });
    game.KeyUp(kKeyD);
    game.Finish();
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(600));

}  // namespace
