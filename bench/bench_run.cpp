// What every benchmark program links: its entry point, Google Benchmark's own except that the
// program exits with 1 when any benchmark ended with an error (SkipWithError), so that a benchmark
// whose game stopped fails the run, and ctest's smoke run, instead of printing a figure of nothing;
// and the check of what a benchmark's game ran.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_run.h"
#include "harness/game_harness.h"

namespace {

std::vector<std::function<void()>>& EndWork() {
    static std::vector<std::function<void()>> work;
    return work;
}

// The reporter the command line asks for (--benchmark_format console or json, --benchmark_color,
// --benchmark_counters_tabular), with every run it is given counted when it ended in an error.
class ErrorCounter : public benchmark::BenchmarkReporter {
public:
    explicit ErrorCounter(BenchmarkReporter* shown) : shown_(shown) {}
    bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) errors += run.error_occurred ? 1 : 0;
        shown_->ReportRuns(runs);
    }
    void Finalize() override { shown_->Finalize(); }
    int errors = 0;

private:
    std::unique_ptr<BenchmarkReporter> shown_;
};

const char* Flag(int argc, char** argv, const char* name) {
    const size_t length = strlen(name);
    for (int i = 1; i < argc; ++i)
        if (!strncmp(argv[i], name, length) && argv[i][length] == '=') return argv[i] + length + 1;
    return nullptr;
}

benchmark::BenchmarkReporter* ShownReporter(int argc, char** argv) {
    const char* format = Flag(argc, argv, "--benchmark_format");
    if (format && !strcmp(format, "json")) return new benchmark::JSONReporter();
    const char* color = Flag(argc, argv, "--benchmark_color");
    const char* tabular = Flag(argc, argv, "--benchmark_counters_tabular");
    const bool colored = color ? strcmp(color, "false") != 0 && strcmp(color, "no") != 0 : isatty(STDOUT_FILENO) != 0;
    const bool table = tabular && (!strcmp(tabular, "true") || !strcmp(tabular, "yes"));
    int options = benchmark::ConsoleReporter::OO_None;
    if (colored) options |= benchmark::ConsoleReporter::OO_Color;
    if (table) options |= benchmark::ConsoleReporter::OO_Tabular;
    return new benchmark::ConsoleReporter((benchmark::ConsoleReporter::OutputOptions)options);
}

}  // namespace

bool Bench_GameRan(benchmark::State& state, const GameHarness& game, int64_t framesRun) {
    if (!game.Unannounced().empty()) {
        state.SkipWithError(("the game raised a runtime report: " + game.Unannounced()).c_str());
        return false;
    }
    const int64_t timed = (int64_t)state.iterations();
    if (framesRun >= 0 && framesRun < timed) {
        const std::string why = "the game stopped: " + std::to_string(framesRun) + " of " + std::to_string(timed) +
                                " timed frames ran";
        state.SkipWithError(why.c_str());
        return false;
    }
    return true;
}

namespace {
// The long run's count, 0 outside it (a count that does not read as a positive number is none).
int64_t LongRunFrames() {
    const char* text = getenv("SCRIVLET_BENCH_FRAMES");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long long n = strtoll(text, &end, 10);
    return *end == 0 && n > 0 ? (int64_t)n : 0;
}
}  // namespace

int64_t Bench_Iterations(int64_t n, int64_t smoke) {
    if (const int64_t frames = LongRunFrames()) return frames;
    return getenv("SCRIVLET_BENCH_SMOKE") ? smoke : n;
}

void Bench_LongRun(benchmark::internal::Benchmark* b) {
    if (const int64_t frames = LongRunFrames()) b->Iterations(frames);
}

bool Bench_AtEnd(std::function<void()> work) {
    EndWork().push_back(std::move(work));
    return true;
}

int main(int argc, char** argv) {
    // The frame benchmarks time the main thread: the sound is mixed on the device's thread, as in
    // play, and not in the steps as seeded tests mix it.
    GameHarness::MixAudioInSteps(false);
    ErrorCounter reporter(ShownReporter(argc, argv));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The long run names its benchmarks by a filter: one that matches nothing has tested nothing.
    if (ran == 0 && LongRunFrames()) {
        fprintf(stderr, "the long run's filter matched no benchmark\n");
        return 1;
    }
    for (const auto& work : EndWork()) work();
    if (reporter.errors) fprintf(stderr, "%d benchmark run(s) ended with an error\n", reporter.errors);
    return reporter.errors ? 1 : 0;
}
