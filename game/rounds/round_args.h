// What the round rules' call bodies and scripts check before they use a value.
#pragma once

#include <cmath>

#include "cars/race_args.h"
#include "game_code.h"

namespace rounds {

// A live instance named by its id: a free slot's noone, an object number or a number that names
// nothing is none.
inline bool Live(const tsl::Value& id) {
    using namespace tsl;
    if (!cars::FiniteNumber(id) || id.Real() < 100000) return false;
    return static_cast<bool>(b::instance_exists(id));
}

// A place a level can hold.
inline bool Place(const tsl::Value& x, const tsl::Value& y) {
    constexpr double kFarthest = 1e6;
    return cars::FiniteNumber(x) && cars::FiniteNumber(y) && std::fabs(x.Real()) <= kFarthest &&
           std::fabs(y.Real()) <= kFarthest;
}

// A race time in milliseconds, or a negative one meaning none.
inline bool Time(const tsl::Value& t) {
    constexpr double kLongest = 1e10;
    return cars::FiniteNumber(t) && std::fabs(t.Real()) <= kLongest;
}

// A body that takes nothing ignores a call that brings something.
inline bool NoArguments(const tsl::Args& args, const char* body) {
    using namespace tsl;
    if (args.Count() == 0) return true;
    s::rpc_warn(Value(body) + ": ignored a call with arguments it does not take");
    return false;
}

// In a session only the server starts a round; anything else is dropped without a word.
inline bool FromServer() {
    using namespace tsl;
    if (!Value(global[g::g_rpc_net_is_active])) return true;
    return global[g::g_rpc_sender] == global[g::g_rpc_net_server_uid];
}

}  // namespace rounds
