// JSON on a level-sized document (9,000 part records, each with a nested list and map, about
// 1 MB of text): json_decode into maps and lists and json_encode of the result, against json-c
// alone on the same work, the same steps timed on both sides: a decode is the text read into a
// tree and the tree freed; an encode is a tree written to a text the caller owns and that text
// freed. MB_per_s counts megabytes of the document per second of wall time; each of ours should
// reach at least 0.4 of its baseline (at most 2.5 times its time) in the same run, and the
// program ends with the two ratios (ours over json-c's).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <json-c/json.h>

#include "bench_run.h"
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

// The last MB_per_s of each benchmark, for the ratios.
std::map<std::string, double>& Rates() {
    static std::map<std::string, double> rates;
    return rates;
}

// Wall time of the timed regions only; what is built around them is not counted.
struct WallTimer {
    Clock::time_point start;
    double seconds = 0;
    void Begin() { start = Clock::now(); }
    void End() { seconds += std::chrono::duration<double>(Clock::now() - start).count(); }
    void Report(benchmark::State& state, const char* name) const {
        double megabytes = (double)Document().size() * (double)state.iterations() / 1e6;
        state.counters["MB_per_s"] = seconds > 0 ? megabytes / seconds : 0;
        Rates()[name] = seconds > 0 ? megabytes / seconds : 0;
    }
};

void BM_JsonDecode(benchmark::State& state) {
    const char* text = Document().c_str();
    DsMap_DestroyByBuiltin(Json_DecodeText(text, -1));   // warm-up
    WallTimer timer;
    for (auto _ : state) {
        timer.Begin();
        int32_t map = Json_DecodeText(text, -1);
        bool decoded = map >= 0;
        DsMap_DestroyByBuiltin(map);
        timer.End();
        if (!decoded) state.SkipWithError("the document did not decode");
    }
    timer.Report(state, "BM_JsonDecode");
}

void BM_JsonEncode(benchmark::State& state) {
    int32_t map = Json_DecodeText(Document().c_str(), -1);
    MemoryManager_Free(Json_EncodeMapText(map));   // warm-up
    WallTimer timer;
    for (auto _ : state) {
        timer.Begin();
        char* text = Json_EncodeMapText(map);
        benchmark::DoNotOptimize(text);
        MemoryManager_Free(text);
        timer.End();
    }
    timer.Report(state, "BM_JsonEncode");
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
    timer.Report(state, "BM_JsonCParse");
}

// json-c writes every call anew into a buffer the tree keeps; the text is copied out, since ours
// hands the caller a text of its own.
void BM_JsonCSerialise(benchmark::State& state) {
    json_object* parsed = json_tokener_parse(Document().c_str());
    WallTimer timer;
    auto once = [&](bool timed) {
        if (timed) timer.Begin();
        size_t length = 0;
        const char* text = json_object_to_json_string_length(parsed, JSON_C_TO_STRING_SPACED, &length);
        char* owned = (char*)malloc(length + 1);
        memcpy(owned, text, length + 1);
        benchmark::DoNotOptimize(owned);
        free(owned);
        if (timed) timer.End();
    };
    once(false);   // warm-up
    for (auto _ : state) once(true);
    timer.Report(state, "BM_JsonCSerialise");
    json_object_put(parsed);
}

}  // namespace

BENCHMARK(BM_JsonDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonCParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonCSerialise)->Unit(benchmark::kMillisecond);

// Once every benchmark has run: how ours compares with json-c, each direction's rate over its.
[[maybe_unused]] const bool kRatios = Bench_AtEnd([] {
    auto ratio = [](const char* label, const char* ours, const char* theirs) {
        auto o = Rates().find(ours), t = Rates().find(theirs);
        if (o != Rates().end() && t != Rates().end() && t->second > 0)
            printf("%s_ratio %.3f (%s over %s)\n", label, o->second / t->second, ours, theirs);
    };
    ratio("decode", "BM_JsonDecode", "BM_JsonCParse");
    ratio("encode", "BM_JsonEncode", "BM_JsonCSerialise");
});
