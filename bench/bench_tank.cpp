// BM_TankBattleFrame: a tank battle frame on the packed game, from a returning player's save area.
// Four players (the keyboard and three pads) enter the first arena as a tank match enters it; its
// build round, every helicopter's delivery, the battle start and the round-start banner run
// untimed. Then one iteration is one whole frame of the battle: every tank drives (D held, the
// pads' left sticks pushed right, then A and left, half a volley each) and turns its cannon by
// held input (the right-stick keys and the pads' right sticks, 10 frames one way, then each way
// for 20 frames in turn), so every cannon sends its angle call 636 every frame. Every 60 frames,
// untimed, the tanks are put back at their starts and each fires two bombs and two bullets along
// y 120 through the shot call, all one way at one speed and evenly spaced, since shots that meet
// blow each other up (16 shots in flight, wrapping at the arena's sides, 8 bombs sending their
// probe 609 every frame); the shots leave the line a little upwards, and the last volley's shots
// go, untimed, before they land; ammunition boxes the battle drops above the ground are taken
// away untimed before they fall through a volley. At least 600 frames.
// A runtime report, a frame not run, a tank wrecked or without its cannon, a cannon that did not
// turn both ways or missed its angle call in a frame, no bomb probe at all or fewer than 8 a frame
// fail it.
// Counters: cpu_ms, the benchmark thread's CPU time per frame but the recording device's rasteriser's
// (which stands in for the graphics card); raster_ms, the rasteriser's; wall_ms, the frame in wall time.
// share_636 and share_609, the part of cpu_ms spent in the angle and probe bodies; calls_636 and
// calls_609, how many of each body ran a frame.
#include <benchmark/benchmark.h>

#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>

#include "game_bench.h"

#include "core/run.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "script/scripts.h"

using namespace tsl;

namespace {

constexpr int kTankPlayers = 4;
constexpr int kKeyA = 65, kKeyD = 68, kKeyRightStick = 39, kKeyLeftStick = 37;
constexpr int kVolley = 60;
constexpr double kShotY = 120;
constexpr double kShotSpeed = 40;
// Every shot leaves the line 8 degrees up: the arc keeps the bombs above the tanks' raised
// barrels on the hills (their tips about y 380) for the whole volley, and the bullets, at the
// same turn and speed, neither catch a bomb nor come down on the ground before the volley ends,
// where the blast of a bullet's last bounce would take a bomb passing over.
constexpr double kShotTurn = -8;
constexpr int kStickPush = 24000;
// Below every shot of a volley before it goes (the shots come down to about y 320 by its end).
constexpr double kBandFoot = 500;
constexpr double kHealth = 100000;

// A body's time, added up while the benchmark runs: its row of the script table is swapped for
// one that times the call.
struct TimedBody {
    int index = -1;
    const CodeScriptEntry* original = nullptr;
    CodeScriptEntry timed{};
    double ns = 0;
    int64_t calls = 0;
};
TimedBody g_timed[2];

template <int K>
RValue& TimedCall(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
    const double t0 = ThreadNanoseconds();
    RValue& out = g_timed[K].original->script(self, other, result, argc, argv);
    g_timed[K].ns += ThreadNanoseconds() - t0;
    ++g_timed[K].calls;
    return out;
}

template <int K>
bool TimeBody(int index) {
    CScript* s = Script_Get(index);
    if (!s || !s->entry || !s->entry->script) return false;
    TimedBody& t = g_timed[K];
    t.index = index;
    t.original = s->entry;
    t.timed = {s->entry->name, &TimedCall<K>, nullptr};
    t.ns = 0;
    t.calls = 0;
    s->entry = &t.timed;
    return true;
}

void UntimeBodies() {
    for (TimedBody& t : g_timed) {
        if (t.index < 0) continue;
        Script_Get(t.index)->entry = t.original;
        t.index = -1;
    }
}

void BM_TankBattleFrame(benchmark::State& state) {
    ReturningPlayer player;
    GameHarness game;
    // Arena 23 with every seed; the seed draws the battle's own chances (its drops), and with 21 a
    // bomb of the 31st volley came back over the edge into something and went, the frame then one
    // of seven bombs.
    game.Seed(22);
    if (!game.Start()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    game.StepToRoom(1, 30);
    std::vector<int> pads;
    for (int k = 0; k < kTankPlayers - 1; ++k) pads.push_back(game.AttachController());
    if (std::find(pads.begin(), pads.end(), -1) != pads.end()) {
        state.SkipWithError("no virtual pads");
        return;
    }
    game.Step(2);
    int arena = 0;
    {
        Frame frame("bench", nullptr, nullptr);
        std::vector<int> slots;
        for (int k = 0; k < 12; ++k)
            if (static_cast<bool>(b::gamepad_is_connected(k))) slots.push_back(k);
        if ((int)slots.size() < kTankPlayers - 1) {
            state.SkipWithError("the pads are not seen");
            return;
        }
        global[g::tankgame] = 1;
        global[g::gamemode] = "tank";
        global[g::buildtime] = 30;
        global[g::playercount] = kTankPlayers;
        global[g::playerpad] = Value::Array(69, slots[0], slots[1], slots[2]);
        for (int i = 0; i < 4; ++i) {
            global[g::playercartype][i] = 99;
            global[g::playeruid][i] = global[g::g_rpc_net_local_uid];
            global[g::player][i] = -4;
            global[g::playerdummy][i] = -4;
        }
        global[g::startinitialized] = 0;
        global[g::currentlevel] = 0;
        arena = Value(global[g::tanklevel][0]).Int();
        global[g::gameroom] = arena;
        global[g::room] = arena;
    }
    if (!game.StepToRoom(arena, 5)) {
        state.SkipWithError("the first arena is not entered");
        return;
    }
    game.Step(6);
    {
        Frame frame("bench", nullptr, nullptr);
        for (int i = 0; i < kTankPlayers; ++i) {
            Value copter = global[g::player][i];
            if (!b::instance_exists(copter)) {
                state.SkipWithError("a player has no helicopter in the build round");
                return;
            }
            at(copter)[v::iamready] = 1;
        }
    }
    // Delivery, battle start and the banner, untimed.
    bool running = false;
    for (int k = 0; k < 1200 && !running; ++k) {
        game.Step(1);
        Frame frame("bench", nullptr, nullptr);
        running = Value(o::obj_control[v::race]) == Value(1) && Value(global[g::pause]) == Value(0);
    }
    if (!running) {
        state.SkipWithError("the battle did not start");
        return;
    }
    Value tanks[kTankPlayers];
    double startX[kTankPlayers], startY[kTankPlayers];
    {
        Frame frame("bench", nullptr, nullptr);
        for (int i = 0; i < kTankPlayers; ++i) {
            tanks[i] = global[g::player][i];
            startX[i] = Value(global[g::startx][i]).Real();
            startY[i] = Value(global[g::starty][i]).Real() - 28;
        }
    }
    game.Step(2);   // the cannons mount
    // The battle's clock runs down whatever the tanks do, and at 0 the round is decided and the
    // tanks go: it is put back every frame, untimed, so that a run of any length stays one battle.
    double battleClock = 0;
    {
        Frame frame("bench", nullptr, nullptr);
        battleClock = Value(o::obj_control[v::turntime]).Real();
    }

    double lowest[kTankPlayers], highest[kTankPlayers];
    std::fill(lowest, lowest + kTankPlayers, 0);
    std::fill(highest, highest + kTankPlayers, 0);
    bool wrecked = false;
    auto volley = [&] {
        Frame frame("bench", nullptr, nullptr);
        // The last volley's shots go before they land, so that the ground and the tanks stay whole.
        for (ObjectId shot : {o::obj_tankbomb, o::obj_tankbullet}) {
            std::vector<Value> flying;
            TSL_WITH(shot) { flying.push_back(target::self[v::id]); }
            for (const Value& id : flying) b::instance_destroy(id);
        }
        for (int i = 0; i < kTankPlayers; ++i) {
            if (!b::instance_exists(tanks[i])) {
                wrecked = true;
                continue;
            }
            // The cannon goes back with its tank: left behind, its joint would tear and the cannon
            // spend frames remounting rather than turning.
            Value cannon = at(tanks[i])[v::tankcanon];
            const double dx = startX[i] - Value(at(tanks[i])[v::phy_position_x]).Real();
            const double dy = startY[i] - Value(at(tanks[i])[v::phy_position_y]).Real();
            Bench_PutCarBack(tanks[i], startX[i], startY[i]);
            if (b::instance_exists(cannon)) {
                auto c = at(cannon);
                c[v::phy_position_x] += dx;
                c[v::phy_position_y] += dy;
                c[v::phy_speed_x] = 0;
                c[v::phy_speed_y] = 0;
                c[v::phy_angular_velocity] = 0;
            }
            global[g::ammo][0][i] = 100;
            global[g::ammo][1][i] = 100;
            for (int k = 0; k < 4; ++k) {
                const int weapon = k < 2 ? 0 : 1;
                // Shots that meet blow each other up: all sixteen go one way at one speed, evenly
                // spaced along the line, so none catches another before the next volley.
                const double x = 60 + 120 * (4 * i + k);
                Value number = global[g::g_tankbomb_id];
                global[g::g_tankbomb_id] += 1;
                CallScriptIndex(si::__lf_obj_tankcanon_step_end_1, x, kShotY, i, kShotTurn, number,
                                kShotSpeed, weapon, 15);
            }
        }
    };
    auto between = [&](int frames) {
        if (frames % kVolley == 0) volley();
        // Driven forward for half a volley and back for the other half: driven one way for the
        // whole of it, a tank sinks past the tank game's fall line (280 px above the room's
        // bottom) and is counted out every frame, its cannon torn off and remounted.
        const bool ahead = frames % kVolley < kVolley / 2;
        game.KeyUp(ahead ? kKeyA : kKeyD);
        game.KeyDown(ahead ? kKeyD : kKeyA);
        for (int pad : pads) game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, ahead ? kStickPush : -kStickPush);
        // Half a turn first: its first six calls take fine steps, so from the mount's 0 the
        // barrel then swings -15 to 45, both ways of its rest, 3 degrees a call (the controls
        // turn it the same way whichever way the tank faces).
        const bool right = (frames + 10) / 20 % 2 == 0;
        game.KeyUp(right ? kKeyLeftStick : kKeyRightStick);
        game.KeyDown(right ? kKeyRightStick : kKeyLeftStick);
        for (int pad : pads) game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, right ? kStickPush : -kStickPush);
        Frame frame("bench", nullptr, nullptr);
        o::obj_control[v::turntime] = battleClock;
        // The battle drops ammunition boxes anywhere above ground: one falling through the
        // volley's band blows up a bomb it meets, and the frame is then one of fewer shots. Taken
        // away untimed while they are above the band's foot; the special crates, which appear
        // just above the middle bridge, stay.
        {
            std::vector<Value> boxes;
            TSL_WITH(o::obj_ammobox_parent) {
                if (Value(target::self[v::y]).Real() < kBandFoot) boxes.push_back(target::self[v::id]);
            }
            for (const Value& id : boxes) b::instance_destroy(id);
        }
        for (int i = 0; i < kTankPlayers; ++i) {
            if (!b::instance_exists(tanks[i])) continue;
            // Topped up untimed: a crate landing on a tank or a passing shot would wreck it, and a
            // battle of fewer tanks is another frame.
            at(tanks[i])[v::criticalhp] = kHealth;
            Value cannon = at(tanks[i])[v::tankcanon];
            if (!b::instance_exists(cannon)) continue;
            const double adjust = Value(at(cannon)[v::adjust]).Real();
            lowest[i] = std::min(lowest[i], adjust);
            highest[i] = std::max(highest[i], adjust);
        }
    };
    if (!TimeBody<0>(si::__lf_obj_tankcanon_step_end_) || !TimeBody<1>(si::__lf_obj_tankbomb_step_)) {
        UntimeBodies();
        state.SkipWithError("the bodies are not in the script table");
        return;
    }
    const bool ran = Bench_TimeFrames(state, game, between);
    UntimeBodies();
    for (int key : {kKeyA, kKeyD}) game.KeyUp(key);
    for (int key : {kKeyRightStick, kKeyLeftStick}) game.KeyUp(key);
    if (!ran) return;
    const double cpu = state.counters["cpu_ms"] * 1e6 * (double)state.iterations();
    state.counters["share_636"] = cpu > 0 ? g_timed[0].ns / cpu : 0;
    state.counters["share_609"] = cpu > 0 ? g_timed[1].ns / cpu : 0;
    bool whole = true, turned = true;
    {
        Frame frame("bench", nullptr, nullptr);
        for (int i = 0; i < kTankPlayers; ++i) {
            Value cannon = b::instance_exists(tanks[i]) ? Value(at(tanks[i])[v::tankcanon]) : Value(-4);
            whole = whole && b::instance_exists(cannon) && Value(at(cannon)[v::tankjoint]) != -1;
            turned = turned && lowest[i] <= -12 && highest[i] >= 42;
        }
    }
    const int64_t frames = (int64_t)state.iterations();
    state.counters["calls_636"] = frames > 0 ? (double)g_timed[0].calls / (double)frames : 0;
    state.counters["calls_609"] = frames > 0 ? (double)g_timed[1].calls / (double)frames : 0;
    if (wrecked || !whole) state.SkipWithError("a tank was wrecked or lost its cannon");
    else if (frames >= 60 && !turned) state.SkipWithError("a cannon did not turn both ways");
    else if (g_timed[0].calls < kTankPlayers * frames) state.SkipWithError("a cannon missed its angle call in a frame");
    else if (frames >= 2 && g_timed[1].calls == 0) state.SkipWithError("no bomb sent its probe");
    else if (g_timed[1].calls < 2 * kTankPlayers * frames)
        state.SkipWithError("a bomb went before the next volley: fewer than 8 probes a frame");
    game.Finish();
}
BENCHMARK(BM_TankBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(600, 2));

}  // namespace
