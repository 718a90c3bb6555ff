// The game's JSON reader and writer on the packed game (options as qs_init sets them: call stacks
// recorded in every handle), over a synthetic level document of about 200 KB shaped like the level
// editor's: seven instance families as parallel lists of object names, positions, builders,
// rotations, colours and flips, the three scalar keys and the background keys.
// Counter MB_per_s: megabytes (10^6 bytes) of JSON text per second, a plain number; start-up,
// document build and warm-up stay outside the timing, and so does destroying what a read made.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game_code.h"
#include "bench_run.h"
#include "harness/game_harness.h"

using namespace tsl;

namespace {

// Builds one reproducible level document, then measures encoding it to text and decoding that text
// back. Doc starts the game and builds the document on first use, and both benchmarks share the
// result. Each first checks in its warm-up that the output matches the stored text, then sums the
// time of the JSON calls alone. Report turns that sum into throughput and reads g_game, so Doc
// must have run before it.
constexpr int kWarmUp = 3;
constexpr size_t kTargetBytes = 200 * 1024;

// The live map and its encoding. The text is both the reader's input and the reference for the
// warm-up checks.
struct Document {
    Value map;
    std::string text;
};

// Appends one family of `count` instances: a list per key, element k of each for instance k.
void AddFamily(const Value& doc, const std::string& prefix, int count, uint32_t& seed, bool builder, bool rotation,
               bool flip, bool colour) {
    // A linear congruential generator modulo 2^32. The low 8 bits are dropped because they repeat
    // after short periods, which would show in the small remainders taken below. The seed is held
    // by reference, so each family continues the sequence where the last one stopped.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    static const char* const kNames[] = {"obj_platform_1x1", "obj_platform_6x1", "obj_ramp_3x2_flip", "obj_glassblock",
                                         "obj_hammer",       "obj_rotator",      "obj_elevator",      "obj_tree"};
    // Attaches the list while it is still empty; the loop below fills it through the returned
    // handle.
    auto list = [&](const std::string& key) {
        Value l = s::qs_list_create();
        s::qs_map_add_list(doc, key.c_str(), l);
        return l;
    };
    Value names = list(prefix), xs = list(prefix + "x"), ys = list(prefix + "y");
    // A list that isn't wanted stays a default Value and adds no key. The same flag guards its
    // adds in the loop, so it is never written to.
    Value builders = builder ? list(prefix + "b") : Value(), rotations = rotation ? list(prefix + "r") : Value();
    Value flips = flip ? list(prefix + "flip") : Value(), colours = colour ? list(prefix + "col") : Value();
    for (int k = 0; k < count; ++k) {
        s::qs_list_add(names, kNames[next() % 8]);
        s::qs_list_add(xs, (double)(next() % 4000) + (next() % 2 ? 0.5 : 0.0));
        s::qs_list_add(ys, (double)(next() % 2000));
        if (builder) s::qs_list_add(builders, next() % 3 == 0 ? -4.0 : (double)(next() % 4));
        // Half the rotations are multiples of 90 up to 270, and the rest are quotients such as 100
        // / 97 with long fractions, so both short and long numbers are written and read.
        if (rotation) s::qs_list_add(rotations, next() % 2 ? (double)(next() % 4 * 90) : (double)(next() % 36000) / 97.0);
        if (flip) s::qs_list_add(flips, next() % 2 ? 1.0 : -1.0);
        if (colour) s::qs_list_add(colours, (double)(next() % 16777216));
    }
}

// Grows the document until its text reaches 204,800 bytes. The seed is reset on each try, so the
// final document depends only on its size step. Maps that fall short are destroyed; the one
// returned stays alive for the benchmarks.
Document Build() {
    Frame frame("bench", nullptr, nullptr);
    for (int perFamily = 100;; perFamily += 20) {
        uint32_t seed = 35;
        Value doc = s::qs_map_create();
        AddFamily(doc, "destobj", perFamily / 4, seed, false, false, false, false);
        AddFamily(doc, "cpobj", 8, seed, false, false, false, false);
        AddFamily(doc, "statobj", perFamily * 2, seed, true, true, false, true);
        AddFamily(doc, "dynobj", perFamily, seed, true, true, true, false);
        AddFamily(doc, "gooobj", 4, seed, true, true, false, false);
        AddFamily(doc, "specobj", perFamily / 2, seed, true, true, true, false);
        AddFamily(doc, "partobj", perFamily / 4, seed, false, false, false, false);
        s::qs_map_replace(doc, "startok", 1);
        // The quotes inside the name make both directions handle escaped characters.
        s::qs_map_replace(doc, "levelname", "Bench level \"one\"");
        s::qs_map_replace(doc, "room", "rm_custom_level");
        for (const char* key : {"bg1x", "bg2x", "bg3x", "bg1y", "bg2y", "bg3y", "sc1", "sc2", "sc3", "st1", "st2", "st3",
                                "a1", "a2", "a3", "bg_maincol", "bgsaved"})
            s::qs_map_replace(doc, key, 0.25);
        for (const char* key : {"spr1", "spr2", "spr3", "col1", "col2", "col3"}) s::qs_map_replace(doc, key, Value());
        std::string text = s::qs_json_encode(doc).Text();
        if (text.size() >= kTargetBytes) return {doc, text};
        s::qs_map_destroy(doc);
    }
}

GameHarness* g_game = nullptr;

// Neither the game nor the document is deleted, since later benchmarks use the same map handle. A
// failed start ends the process, so callers always get a valid document.
const Document& Doc() {
    static Document* doc = nullptr;
    if (doc) return *doc;
    GameHarness* game = g_game = new GameHarness();
    if (!game->Start()) {
        fprintf(stderr, "bench_game_json: the packed game does not start: %s\n", game->Error().c_str());
        exit(1);
    }
    doc = new Document(Build());
    return *doc;
}

void Report(benchmark::State& state, size_t bytes, double seconds) {
    if (!Bench_GameRan(state, *g_game)) return;
    // With 204,800 bytes, 100 iterations in 2 seconds give 10.24 MB/s. A zero time reports 0
    // instead of dividing by it.
    state.counters["MB_per_s"] = seconds > 0 ? (double)bytes * (double)state.iterations() / seconds / 1e6 : 0.0;
    state.counters["bytes"] = (double)bytes;
}

void BM_GameJsonWrite(benchmark::State& state) {
    const Document& doc = Doc();
    Frame frame("bench", nullptr, nullptr);
    for (int i = 0; i < kWarmUp; ++i) {
        Value text = s::qs_json_encode(doc.map);
        if (text.Text() != doc.text) {
            state.SkipWithError("the written text changed");
            return;
        }
    }
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Value text = s::qs_json_encode(doc.map);
        // The clock is read before the text goes out of scope, so releasing it isn't counted.
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(text.Length());
    }
    Report(state, doc.text.size(), seconds);
}
BENCHMARK(BM_GameJsonWrite)->Unit(benchmark::kMillisecond);

void BM_GameJsonRead(benchmark::State& state) {
    const Document& doc = Doc();
    Frame frame("bench", nullptr, nullptr);
    Value text = doc.text.c_str();
    for (int i = 0; i < kWarmUp; ++i) {
        Value map = s::qs_json_decode(text);
        // Encoding the decoded map again compares the whole document, including the order of keys,
        // in one string comparison. The array test comes first so that a failed decode isn't
        // passed to the encoder.
        if (!is_array(map) || s::qs_json_encode(map).Text() != doc.text) {
            state.SkipWithError("the read document differs");
            return;
        }
        s::qs_map_destroy(map);
    }
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Value map = s::qs_json_decode(text);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Destroyed after the clock is read, so maps don't pile up across iterations and MB_per_s
        // leaves the cost out. The library's own time column still includes it.
        s::qs_map_destroy(map);
    }
    Report(state, doc.text.size(), seconds);
}
BENCHMARK(BM_GameJsonRead)->Unit(benchmark::kMillisecond);

}  // namespace
