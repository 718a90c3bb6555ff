// JSON on a level-sized document (9,000 part records, each with a nested list and map, about
// 1 MB of text): json_decode into maps and lists and json_encode of the result, against
// json-c alone on the same work (its tokener; its deep copy of the parsed tree serialised). MB_per_s
// counts megabytes of the document per second of wall time; each of ours should reach at least a
// third of its baseline in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <json-c/json.h>

#include "core/memory.h"
#include "data/data.h"
#include "data/json.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int PART_COUNT = 9000;

const std::string& Document() {
    static const std::string text = [] {
        static const char* materials[] = {"wood", "steel", "rubber", "glass"};
        std::string t = "{\"name\": \"bench level\", \"version\": 3, \"parts\": [";
        char record[256];
        for (int i = 0; i < PART_COUNT; ++i) {
            snprintf(record, sizeof record,
                     "%s{\"id\": %d, \"kind\": %d, \"x\": %.3f, \"y\": %.1f, \"joints\": [%d, %d], "
                     "\"props\": {\"hue\": %d, \"mat\": \"%s\"}}",
                     i ? ", " : "", i, i % 40, i * 1.625 - 4000.0, (i % 97) * 12.5, i - 1, i + 1, (i * 37) % 360,
                     materials[i % 4]);
            t += record;
        }
        t += "]}";
        return t;
    }();
    return text;
}

// Wall time of the timed regions only; building and freeing around them is not counted.
struct WallTimer {
    Clock::time_point start;
    double seconds = 0;
    void Begin() { start = Clock::now(); }
    void End() { seconds += std::chrono::duration<double>(Clock::now() - start).count(); }
    void Report(benchmark::State& state) const {
        double megabytes = (double)Document().size() * (double)state.iterations() / 1e6;
        state.counters["MB_per_s"] = seconds > 0 ? megabytes / seconds : 0;
    }
};

void BM_JsonDecode(benchmark::State& state) {
    const char* text = Document().c_str();
    DsMap_DestroyByBuiltin(Json_DecodeText(text, -1));   // warm-up
    WallTimer timer;
    for (auto _ : state) {
        timer.Begin();
        int32_t map = Json_DecodeText(text, -1);
        timer.End();
        if (map < 0) state.SkipWithError("the document did not decode");
        DsMap_DestroyByBuiltin(map);
    }
    timer.Report(state);
}

void BM_JsonEncode(benchmark::State& state) {
    int32_t map = Json_DecodeText(Document().c_str(), -1);
    MemoryManager_Free(Json_EncodeMapText(map));   // warm-up
    WallTimer timer;
    for (auto _ : state) {
        timer.Begin();
        char* text = Json_EncodeMapText(map);
        timer.End();
        MemoryManager_Free(text);
    }
    timer.Report(state);
    DsMap_DestroyByBuiltin(map);
}

void BM_JsonCParse(benchmark::State& state) {
    const char* text = Document().c_str();
    json_object_put(json_tokener_parse(text));   // warm-up
    WallTimer timer;
    for (auto _ : state) {
        timer.Begin();
        json_object* parsed = json_tokener_parse(text);
        json_object_put(parsed);
        timer.End();
    }
    timer.Report(state);
}

void BM_JsonCCopySerialise(benchmark::State& state) {
    json_object* parsed = json_tokener_parse(Document().c_str());
    WallTimer timer;
    auto once = [&](bool timed) {
        if (timed) timer.Begin();
        json_object* copy = nullptr;
        json_object_deep_copy(parsed, &copy, nullptr);
        const char* text = json_object_to_json_string_ext(copy, JSON_C_TO_STRING_SPACED);
        benchmark::DoNotOptimize(text);
        json_object_put(copy);
        if (timed) timer.End();
    };
    once(false);   // warm-up
    for (auto _ : state) once(true);
    timer.Report(state);
    json_object_put(parsed);
}

}  // namespace

BENCHMARK(BM_JsonDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonCParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonCCopySerialise)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
