// The pick-up test and the call checks the collectibles share.
#include "tutorials/collectibles.h"

#include <cmath>

using namespace tsl;

namespace tutorials {
namespace {

bool IsNumber(const Value& a) { return is_real(a) || is_int32(a) || is_int64(a); }

// The type test comes first, so Real() is read only from a number; NaN and the infinities then
// fail isfinite.
bool Finite(const Value& a) { return IsNumber(a) && std::isfinite(a.Real()); }

bool PlayerIn(const Value& a) {
    if (!Finite(a)) return false;
    double n = a.Real();
    // 2.0 passes; 2.5 fails the trunc test, -1 and 4 the range.
    return n == std::trunc(n) && n >= 0 && n <= 3;
}

void Warn(const char* body, const char* what) { s::rpc_warn(Value(body) + ": ignored a call " + what); }

}  // namespace

Value Taker(bool tanks) {
    using target::self;
    // Only one overlapping player is looked at: if that one fails a test below, no other is tried
    // in this step.
    Value p = b::instance_place(self[v::x], self[v::y], o::obj_player);
    if (p == -4) return -4;
    auto car = at(p);
    if (car[v::playerstate] != 1) return -4;
    if (!tanks && car[v::tank] != 0) return -4;
    if (!s::player_is_current()) return -4;
    return p;
}

bool StartAndPlayer(const Args& args, const char* body) {
    // The count is tested first, so a short call is refused before any Peek; arguments past the
    // third are ignored.
    if (args.Count() < 3 || !Finite(args.Peek(0)) || !Finite(args.Peek(1))) {
        Warn(body, "whose start position is not two finite numbers");
        return false;
    }
    if (!PlayerIn(args.Peek(2))) {
        Warn(body, "naming no player 0 to 3");
        return false;
    }
    return true;
}

bool PlayerAndPoints(const Args& args, const char* body) {
    // A call with one argument stops here too, so the Peek(1) below has a value to read.
    if (args.Count() < 2 || !PlayerIn(args.Peek(0))) {
        Warn(body, "naming no player 0 to 3");
        return false;
    }
    if (!Finite(args.Peek(1))) {
        Warn(body, "whose points are not a finite number");
        return false;
    }
    return true;
}

bool Taken(const Value& record) { return IsNumber(record) && record == 1; }

// Reads `key` from the running instance, so that must be set first, as Begin in map_key.cpp does.
bool RecordedIn(const Value& map) { return Taken(s::qs_map_find_value(map, target::self[v::key])); }

}  // namespace tutorials
