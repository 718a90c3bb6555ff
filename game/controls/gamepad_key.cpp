// The one control held on a pad, as a single code: what the gamepad remapping page captures.
#include "game_code.h"

using namespace tsl;

// The lowest held button wins, and any held button wins over a deflected stick axis; an axis
// counts by the script's equality, so a reading within its tolerance of 0 is at rest.
TSL_SCRIPT(gamepad_key) {
    Value pad = args[0];
    if (!b::gamepad_is_connected(pad)) return -1;
    for (int code = 32769; code <= 32784; ++code)
        if (b::gamepad_button_check(pad, code)) return code;
    for (int code = 32785; code <= 32788; ++code)
        if (b::gamepad_axis_value(pad, code) != 0) return code;
    return -1;
}
