// The game's own JSON reader over outside text, as it reads a level, a save or a download: the
// packed game is started once, then each input is read with qs_json_decode and a map it gives is
// destroyed again. No runtime error is allowed: a bad text comes back as -1 with its error text.
#include <string>

#include "containers/qs_checks.h"
#include "fuzz_game_support.h"
#include "script/builtins.h"

using namespace tsl;

namespace {
// Every bad input prints its error text; thousands a second would drown the fuzzer's own output.
void Quiet(RValue&, CInstance*, CInstance*, int, RValue*) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(nullptr);
    Function_TakeOver("show_debug_message", Quiet);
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
