// What the effects' call bodies share: a received call's arguments are checked before use.
#pragma once

#include <cmath>

#include "game_code.h"

namespace effects {

// The first `count` arguments are numbers (a peer may send them as reals or as integers), or the
// call is dropped with one warning naming the body.
inline bool NumberArgs(const tsl::Args& args, int count, const char* body) {
    using namespace tsl;
    bool ok = args.Count() >= count;
    for (int k = 0; ok && k < count; ++k) {
        Value a = args.Peek(k);
        ok = is_real(a) || is_int32(a) || is_int64(a);
    }
    if (!ok) s::rpc_warn(Value(body) + ": ignored a call whose arguments are not numbers");
    return ok;
}

// As NumberArgs, and every one of them finite: a position or an index that is infinite or not a
// number names nothing a peer could mean.
inline bool FiniteArgs(const tsl::Args& args, int count, const char* body) {
    using namespace tsl;
    bool ok = args.Count() >= count;
    for (int k = 0; ok && k < count; ++k) {
        Value a = args.Peek(k);
        ok = (is_real(a) || is_int32(a) || is_int64(a)) && std::isfinite(a.Real());
    }
    if (!ok) s::rpc_warn(Value(body) + ": ignored a call whose arguments are not finite numbers");
    return ok;
}

}  // namespace effects
