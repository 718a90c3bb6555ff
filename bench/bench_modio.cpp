// The mod-service client on the packed game, against a fake service on loopback.
// BM_AddModRequest: `modio_add_mod` as the level upload calls it ("logo" a picture in the save
// area, "name", "summary", an empty "tags"), with a 4 MiB logo, timed from the call to its return:
// the picture loaded, copied into the multipart body and the request handed to the runtime. The
// upload builds its next request inside a reply's frame, so the call has to leave most of a
// 33-ms frame to the rest of it.
// Counter cpu_ms: the benchmark thread's CPU time per request, a plain number; the game's start,
// the map and the wait for each reply stay outside the timing, and so do two warm-up requests. A
// game that raised a runtime report fails the benchmark (Bench_GameRan).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench_clock.h"
#include "bench_run.h"
#include "data/save_area.h"
#include "game/modio/fake_mod_service.h"
#include "game_code.h"
#include "harness/game_harness.h"

using namespace tsl;

namespace {

constexpr size_t kLogoBytes = 4 << 20;
constexpr int kWarmUp = 2;
const char kLogo[] = "modio/temp/level.png";

int g_replies = 0;

TSL_SCRIPT(bench_modio_reply) {
    if (global[g::g_modio_status] == Value(200)) ++g_replies;
    return 0;
}

// Steps frames until `count` replies came, for at most 30 seconds.
bool WaitForReplies(GameHarness& game, int count) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (g_replies < count && std::chrono::steady_clock::now() < limit) game.Step(1);
    return g_replies >= count;
}

Value UploadMap() {
    Value map = b::ds_map_create();
    b::ds_map_set(map, "logo", kLogo);
    b::ds_map_set(map, "name", "Loop");
    b::ds_map_set(map, "summary", "Fast & short");
    b::ds_map_set(map, "tags", b::ds_list_create());
    return map;
}

void DestroyUploadMap(const Value& map) {
    b::ds_list_destroy(b::ds_map_find_value(map, "tags"));
    b::ds_map_destroy(map);
}

void BM_AddModRequest(benchmark::State& state) {
    FakeModService service;
    service.Json("POST", "/games/7/mods", 200, "{\"id\": 1}");
    GameHarness game;
    game.AddScript("bench_modio_reply", &tsl_Script_bench_modio_reply);
    if (!game.StartWithOptionsIni(service.OptionsIni()) || !game.StepToRoom(1, 30)) {
        state.SkipWithError(game.Error().empty() ? "the game does not reach the title menu" : game.Error().c_str());
        return;
    }
    std::string logo(kLogoBytes, '\0');
    for (size_t i = 0; i < logo.size(); ++i) logo[i] = (char)(i * 2654435761u >> 24);
    if (!LoadSave_WriteFile(kLogo, logo.data(), (int64_t)logo.size())) {
        state.SkipWithError("the logo cannot be written");
        return;
    }
    const int callback = game.ScriptIndex("bench_modio_reply");
    g_replies = 0;
    auto send = [&] {
        Frame frame("bench", nullptr, nullptr);
        Value map = UploadMap();
        const double start = ThreadNanoseconds();
        s::modio_add_mod(map, callback);
        const double spent = ThreadNanoseconds() - start;
        DestroyUploadMap(map);
        return spent;
    };
    {
        Frame frame("bench", nullptr, nullptr);
        s::modio_init(0, 7, "0123456789abcdef0123456789abcdef");
        s::modio_set_user_token("bench-token");
    }
    for (int i = 0; i < kWarmUp; ++i) send();
    if (!WaitForReplies(game, kWarmUp)) {
        state.SkipWithError("the service did not answer the warm-up uploads");
        return;
    }
    // The body the service read holds the whole logo.
    auto seen = service.Requests();
    if (seen.empty() || seen.back().body.size() <= kLogoBytes || seen.back().body.find(logo) == std::string::npos) {
        state.SkipWithError("the upload did not carry the logo");
        return;
    }

    double cpu = 0;
    int requests = 0;
    for (auto _ : state) {
        cpu += send();
        ++requests;
        state.PauseTiming();
        const bool answered = WaitForReplies(game, kWarmUp + requests);
        state.ResumeTiming();
        if (!answered) {
            state.SkipWithError("the service did not answer an upload");
            break;
        }
    }
    if (Bench_GameRan(state, game)) state.counters["cpu_ms"] = requests > 0 ? cpu / requests / 1e6 : 0;
    game.Finish();
}
BENCHMARK(BM_AddModRequest)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(30));

}  // namespace
