// The game's own JSON reader over outside text, as it reads a level, a save or a download: the
// packed game is started once with the test harness (the game's compiled code on its data file),
// then each input is read with qs_json_decode and a map it gives is destroyed again. A runtime
// error raised while reading is a finding: a bad text must come back as -1 with its error text.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "containers/qs_checks.h"
#include "harness/game_harness.h"
#include "script/builtins.h"

using namespace tsl;

namespace {
void OnError(const char* message, const char* report) {
    fprintf(stderr, "runtime error while reading JSON: %s\n%s\n", message, report);
    abort();
}
// Every bad input prints its error text; thousands a second would drown the fuzzer's own output.
void Quiet(RValue&, CInstance*, CInstance*, int, RValue*) {}
GameHarness* g_game = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Runtime_ErrorHook = OnError;
    g_game = new GameHarness();
    GameHarness* game = g_game;
    // No sound device: a mixer thread left running would outlive the game at the fuzzer's exit.
    if (!game->Start(std::vector<std::string>{"-noaudio"})) {
        fprintf(stderr, "fuzz_game_json: the packed game does not start: %s\n", game->Error().c_str());
        exit(1);
    }
    Function_TakeOver("show_debug_message", Quiet);
    // The game ends as a run ends, so that what it holds is given back before the leak check.
    atexit([] { g_game->Finish(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Script texts end at their first zero byte, as a text read from a file does.
    std::string text(reinterpret_cast<const char*>(data), size);
    Frame frame("fuzz", nullptr, nullptr);
    Value map = s::qs_json_decode(text.c_str());
    if (qs::IsKind(map, qs::kMap)) s::qs_map_destroy(map);
    return 0;
}
