// Whether a game script is listed but not written yet: tests of paths that reach one announce its
// "not implemented" or wait for it.
#pragma once
#include <cstring>
#include <string>

#include "game_code.h"
#include "harness/game_harness.h"

namespace harness {

inline bool Pending(const char* name) {
    for (const auto& entry : game_lists::kScriptList)
        if (entry.name && std::strcmp(entry.name, name) == 0) return entry.kind == game_lists::SCRIPT_KIND_PENDING;
    return false;
}

// While `name` is not written, announces its "not implemented" report `times` times: once for
// each of the frames about to run that reach it. The report is taken and the frame goes on, so a
// test asserts what the frame does around the script.
inline void AnnouncePending(GameHarness& game, const char* name, int times = 1) {
    if (!Pending(name)) return;
    for (int i = 0; i < times; ++i) game.ExpectError(std::string("not implemented: ") + name);
}

}  // namespace harness
