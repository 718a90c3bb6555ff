// Whether a game script is listed but not written yet: tests of paths that reach one announce its
// "not implemented" or wait for it.
#pragma once
#include <cstring>

#include "game_code.h"

namespace harness {

inline bool Pending(const char* name) {
    for (const auto& entry : game_lists::kScriptList)
        if (entry.name && std::strcmp(entry.name, name) == 0) return entry.kind == game_lists::SCRIPT_KIND_PENDING;
    return false;
}

}  // namespace harness
