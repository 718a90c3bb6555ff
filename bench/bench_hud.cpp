// The in-round HUD of a four-player build phase, on the packed game: the empty play room made the
// match's room with the controller in its build phase, four helicopters on the keyboard with their
// shop arrows pointing at a shopping bag, four HUD panels with full inventories over a full shelf,
// players 0 and 1 in the shop (one buying, one selling). After 60 untimed frames one iteration is
// one whole frame, step to draw-GUI end on the recording device (records cleared untimed).
// Counters: cpu_ms, the benchmark thread's CPU time per frame but the recording device's rasteriser's
// (which stands in for the graphics card); raster_ms, the rasteriser's; wall_ms, the frame in wall time.
#include <benchmark/benchmark.h>

#include "game_bench.h"


#include "core/run.h"
#include "game_code.h"
#include "graphics/null/recording_device.h"
#include "harness/game_harness.h"
#include "script/code.h"

using namespace tsl;

namespace {

constexpr int kWarmUp = 60;
constexpr int kKeyboard = 69;

// Player `slot`'s helicopter on the keyboard (its arrow made with it) and its panel as the
// controller's room start makes it.
void Join(int slot) {
    global[g::playerpad][slot] = kKeyboard;
    global[g::playeruid][slot] = global[g::g_rpc_net_local_uid];
    Value heli = b::instance_create_layer(600 + 800 * slot, 600, "instances", o::obj_player);
    global[g::player][slot] = heli;
    TSL_WITH(heli) { s::scr_init_player(kKeyboard, 2, slot); }
    global[g::playercount] += 1;
}

void Panels() {
    for (Value i = 0; i < global[g::playercount]; ++i) {
        Value panel = b::instance_create_depth(o::obj_control[v::x], o::obj_control[v::y], 0, o::obj_player_gui);
        global[g::gui][i] = panel;
        at(panel)[v::playernr] = i;
        at(panel)[v::pad] = global[g::playerpad][i];
    }
}

// Four parts in every inventory and four stocked items on the shelf shown.
void Fill() {
    const int parts[4][2] = {{1, 2}, {0, 1}, {2, 5}, {4, 4}};
    for (int p = 0; p < 4; ++p) {
        for (GlobalId list : {g::partslist, g::cat_info, g::part_info}) s::qs_list_clear(global[list][p]);
        for (const auto& part : parts) {
            s::qs_list_add(global[g::partslist][p], global[g::trackpart][part[0]][part[1]]);
            s::qs_list_add(global[g::cat_info][p], part[0]);
            s::qs_list_add(global[g::part_info][p], part[1]);
        }
        global[g::points][p] = 40 + 30 * p;
        global[g::playername][p] = "Player with a long name";
    }
    global[g::shelfcount] = 1;
    for (GlobalId list : {g::shelfcatlist, g::shelfpartlist, g::shelfpartcountlist}) {
        if (!s::qs_exists(global[list][0], 2)) global[list][0] = s::qs_list_create();
        s::qs_list_clear(global[list][0]);
    }
    const int shelf[4][3] = {{1, 2, 3}, {0, 1, 0}, {2, 5, 4}, {3, 0, 2}};
    for (int i = 0; i < 4; ++i) {
        s::qs_list_set(global[g::shelfcatlist][0], i, shelf[i][0]);
        s::qs_list_set(global[g::shelfpartlist][0], i, shelf[i][1]);
        s::qs_list_set(global[g::shelfpartcountlist][0], i, shelf[i][2]);
    }
}

// The shop open for players 0 (buying) and 1 (selling), on the player and the panel.
void OpenShops() {
    for (int p = 0; p < 2; ++p) {
        auto panel = at(global[g::gui][p]);
        panel[v::shop] = 1;
        panel[v::buying] = p == 0 ? 1 : 0;
        panel[v::selling] = p == 0 ? 0 : 1;
        at(global[g::player][p])[v::shop] = 1;
    }
}

void BM_HudFrame4(benchmark::State& state) {
    GameHarness game;
    if (!Bench_EnterEmptyRoom(game, 65, state)) return;
    {
        Frame frame("bench", nullptr, nullptr);
        // The game room from here on. (Entered as the game room, the controller would start a
        // whole round, which this frame does not need.)
        global[g::gameroom] = 7;
        // The controller's own match interface is not what this measures.
        o::obj_control[v::visible] = 0;
        o::obj_control[v::build] = 1;
        o::obj_control[v::fly] = 1;
        o::obj_control[v::race] = 0;
        o::obj_control[v::levelintro] = 0;
        global[g::gameend] = 1;
        global[g::gamemode] = "farfaraway";
        global[g::tankgame] = 0;
        global[g::autoselectinv] = -1;
        global[g::shoppointer] = 1;
        for (double x = 144; x < 3840; x += 288) b::instance_create_layer(x, 1200, "instances", o::obj_platform_6x1);
        for (int slot = 0; slot < 4; ++slot) Join(slot);
        Panels();
        Fill();
        b::instance_create_layer(1900, 1100, "instances", o::obj_shoppingbag);
    }
    RecordingDevice* device = RecordingDevice_Get();
    if (device) device->SetRecording(true);
    for (int i = 0; i < kWarmUp; ++i) {
        if (i == 1) {
            Frame frame("bench", nullptr, nullptr);
            OpenShops();
        }
        game.Step(1);
        if (device) device->ClearRecords();
    }
    if (!game.Running()) {
        state.SkipWithError("the game stopped in the warm-up");
        return;
    }
    {
        Frame frame("bench", nullptr, nullptr);
        if (b::instance_number(o::obj_player_gui) != 4 || b::instance_number(o::obj_pointer_shop) != 4) {
            state.SkipWithError("the panels or the shop arrows are missing");
            return;
        }
        for (int p = 0; p < 4; ++p) {
            auto panel = at(global[g::gui][p]);
            if (panel[v::inventory] != 1 || panel[v::shop] != (p < 2 ? 1 : 0)) {
                state.SkipWithError("a panel is not in the build phase's inventory or shop");
                return;
            }
        }
    }
    // A frame whose panels draw little measures too little: against a frame with the panels
    // hidden, the panels' own draws must hold at least their thirty sprites each.
    if (device) {
        auto frameBytes = [&](bool shown) {
            {
                Frame frame("bench", nullptr, nullptr);
                TSL_WITH(o::obj_player_gui) { target::self[v::visible] = shown ? 1 : 0; }
            }
            device->ClearRecords();
            game.Step(1);
            return device->VertexBytes().size();
        };
        size_t hidden = frameBytes(false), shown = frameBytes(true);
        const size_t sprite = 6 * 24;   // two triangles of position, colour and texture coordinates
        if (shown < hidden + 4 * 30 * sprite) {
            state.SkipWithError("the panels draw less than a panel's sprites each");
            return;
        }
        device->ClearRecords();
    }
    Bench_TimeFrames(state, game, [&](int) {
        if (device) device->ClearRecords();
    });
}

}  // namespace

BENCHMARK(BM_HudFrame4)->Unit(benchmark::kMillisecond)->Apply(Bench_LongRun);
