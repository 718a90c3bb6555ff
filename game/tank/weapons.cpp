// The weapon tables the cannon and the shot body share.
#include "tank/weapons.h"

#include <cmath>

using namespace tsl;

namespace tank {

int WeaponIndex(const Value& type) {
    if (!(is_real(type) || is_int32(type) || is_int64(type) || is_bool(type))) return -1;
    const double w = type.Real();
    // The negated range also turns NaN away, and 2.5 fails the trunc test, so the cast below loses
    // nothing.
    if (!(w >= 0 && w < kWeapons) || std::trunc(w) != w) return -1;
    return (int)w;
}

Value Ammo(const Value& w, const Value& p) {
    Value table = global[g::ammo].Peek();
    // The order matters: row `w` must be known to exist before its length is asked for.
    if (!is_array(table) || b::array_height_2d(table) <= w || b::array_length_2d(table, w) <= p) return 0;
    return global[g::ammo][w][p];
}

Value ReloadSteps(int weapon) {
    Value speed = global[g::room_speed];
    switch (weapon) {
        case 0: return speed / 2;
        case 1: return speed / 8;
        case 2: return speed / 15;
        case 3: return speed / 2;
        case 4: return speed;
        // Also taken for the -1 that WeaponIndex gives an unknown type: no wait at all.
        default: return 0;
    }
}

}  // namespace tank
