// Random builtins: every number comes from the runtime's one generator, so a seed reproduces a game.
#include <ctime>

#include "core/random.h"
#include "core/timing.h"
#include "library/library.h"
#include "library/library_private.h"
#include "script/builtins.h"

namespace {

// An integer in 0 .. magnitude - 1 from two words (63 bits). A magnitude of 0 stands for 2^64, the
// span of the widest irandom_range, which the 63 bits then cover as far as they reach.
uint64_t DrawBelow(uint64_t magnitude) {
    uint64_t w1 = Random_Next();
    uint64_t w2 = Random_Next();
    uint64_t r = ((w2 & 0x7FFFFFFFu) << 32) | w1;
    return magnitude ? r % magnitude : r;
}

// irandom: both ends included. Magnitudes are unsigned, so n at either end of the int64 range works.
double IRandom(int64_t n) {
    uint64_t magnitude = n >= 0 ? (uint64_t)n + 1 : (uint64_t)0 - (uint64_t)n + 1;
    uint64_t r = DrawBelow(magnitude);
    // r stays below 2^63, so it fits either sign.
    return n >= 0 ? (double)(int64_t)r : (double)-(int64_t)r;
}

double IRandomRange(int64_t a, int64_t b) {
    int64_t low = a < b ? a : b, high = a < b ? b : a;
    uint64_t span = (uint64_t)high - (uint64_t)low;
    return (double)(int64_t)((uint64_t)low + DrawBelow(span + 1));
}

// The raw clock reading the first randomize starts from, in the place of the start-up counter.
int64_t StartCounter() {
    static const int64_t start = [] {
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
    }();
    return start;
}

BUILTIN(F_Random) { LIBRARY_ARGS(1); RValue_SetReal(&result, Direct_random(Arg_GetReal(args, 0))); }
BUILTIN(F_RandomRange) {
    LIBRARY_ARGS(2);
    double a = Arg_GetReal(args, 0), b = Arg_GetReal(args, 1);
    RValue_SetReal(&result, Direct_random_range(a, b));
}
BUILTIN(F_IRandom) { LIBRARY_ARGS(1); RValue_SetReal(&result, IRandom(Arg_GetInt64(args, 0))); }
BUILTIN(F_IRandomRange) {
    LIBRARY_ARGS(2);
    int64_t a = Arg_GetInt64(args, 0), b = Arg_GetInt64(args, 1);
    RValue_SetReal(&result, IRandomRange(a, b));
}
BUILTIN(F_Choose) { Direct_choose(result, argc, args); }

BUILTIN(F_RandomSetSeed) {
    LIBRARY_ARGS(1);
    Random_SetSeed(Arg_GetUInt32(args, 0));
    RValue_SetReal(&result, 0);
}
BUILTIN(F_RandomGetSeed) { RValue_SetReal(&result, (double)Random_GetSeed()); }

BUILTIN(F_Randomize) {
    uint32_t seed;
    if (!Random_SourcedSeed(&seed)) {
        uint64_t t = (uint64_t)(Timing_Time() + StartCounter());
        uint32_t lo = (uint32_t)t, hi = (uint32_t)(t >> 32);
        seed = (lo + hi) ^ (uint32_t)((t >> 16) & 0xFFFF) ^ (lo << 16);
    }
    Random_SetSeed(seed);
    RValue_SetReal(&result, (double)seed);
}

BUILTIN(F_RandomUseOldVersion) {
    LIBRARY_ARGS(1);
    Random_UseOldVersion(Arg_GetInt32(args, 0) > 0);
    RValue_SetReal(&result, 0);
}

}  // namespace

double Direct_random(double x) { return Random_Real(1.0) * x; }

double Direct_random_range(double a, double b) {
    double low = a < b ? a : b;
    double span = a < b ? b - a : a - b;
    return low + Random_Real(1.0) * span;
}

double Direct_irandom(int64_t n) { return IRandom(n); }
double Direct_irandom_range(int64_t a, int64_t b) { return IRandomRange(a, b); }

void Direct_choose(RValue& result, int argc, const RValue* args) {
    RValue_Free(&result);
    if (argc <= 0) {
        result = RValue_Real(0);
        return;
    }
    int32_t i = Random_IRandom(argc);
    if (i > argc - 1) i = argc - 1;
    RValue_Copy(&result, &args[i]);
}

void Library_RegisterRandomFunctions() {
    Function_Add("random", F_Random, 1);
    Function_Add("random_range", F_RandomRange, 2);
    Function_Add("irandom", F_IRandom, 1);
    Function_Add("irandom_range", F_IRandomRange, 2);
    Function_Add("choose", F_Choose, -1);
    Function_Add("random_set_seed", F_RandomSetSeed, 1);
    Function_Add("random_get_seed", F_RandomGetSeed, 0);
    Function_Add("randomize", F_Randomize, 0);
    Function_Add("randomise", F_Randomize, 0);
    Function_Add("random_use_old_version", F_RandomUseOldVersion, 1);
}
