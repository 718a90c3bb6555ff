// Spellings of game code the facade refuses when it is compiled. The test builds this file once
// with -DREFUSE=0, which must compile, and once per case with -DREFUSE=<n>, which must fail with an
// error on the line marked REFUSED(n): so each case fails for its spelling and for nothing else.
#include "game_code.h"

using namespace tsl;

Value Spellings(Args args, Value h) {
    Value element = args[0][1];        // an argument's element reads
    Shared(args[0])[1] = -1;           // and is written in the array itself
    h[1] = -1;                         // a kept value takes element writes
    global[g::flipping] = 1;           // a user global
    global[g::room_speed] = 30;        // a builtin global
    Value now = global[g::current_time];   // a read-only builtin global reads
#if REFUSE == 1
    args[0][1] = -1;                   // REFUSED(1): the element of a copy, lost with it
#elif REFUSE == 2
    Value::Array(1, 2)[0] = 3;         // REFUSED(2): the element of a value made for the moment
#elif REFUSE == 3
    b::game_end() = 1;                 // REFUSED(3): a call's result
#elif REFUSE == 4
    global[v::flipping] = 1;           // REFUSED(4): a variable name where a global is asked for
#elif REFUSE == 5
    Value depth = global[g::depth];    // REFUSED(5): an instance variable has no global form
#elif REFUSE == 6
    global[g::current_time] = 2;       // REFUSED(6): a read-only builtin global
#endif
    return element + now;
}
