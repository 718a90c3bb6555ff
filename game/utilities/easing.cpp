// Easing curves of the GUI animations: a value on its way from start to start + change after
// time of duration (in the caller's steps), unclamped: times outside 0 to duration run the formula on.
#include "game_code.h"

using namespace tsl;

namespace {

// 2π as the curves have always written it, 15 significant digits.
const Value kTurn = 6.28318530717959;

}  // namespace

// Cubic ease-in.
TSL_SCRIPT(scr_ease_in) {
    Value time = args[0], start = args[1], change = args[2], duration = args[3];
    Value x = time / duration;
    return change * x * x * x + start;
}

// Quadratic ease-in-and-out.
TSL_SCRIPT(scr_ease_out) {
    Value time = args[0], start = args[1], change = args[2], duration = args[3];
    Value x = time / (duration / 2);
    if (x < 1) return change / 2 * x * x + start;
    x = x - 1;
    return (-change) / 2 * (x * (x - 2) - 1) + start;
}

// An elastic curve that overshoots the target and settles on it.
TSL_SCRIPT(scr_ease_in_elastic) {
    Value time = args[0], start = args[1], change = args[2], duration = args[3];
    if (time == 0) return start;
    Value x = time / duration;
    if (x == 1) return start + change;
    // No change has no curve (the phase would be the arc sine of 0 / 0): the value stays put.
    if (change.IsReal() && change.Real() == 0) return start;
    Value p = duration * 0.8;
    Value a = change;
    Value phase;
    if (a < b::abs(change)) {
        a = change;
        phase = p / 4;
    } else {
        phase = p / kTurn * b::arcsin(change / a);
    }
    return a * b::power(2, -10 * x) * b::sin((x * duration - phase) * kTurn / p) + change + start;
}
