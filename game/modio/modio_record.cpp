// Reading the mod service's replies and level records by kind.
#include "modio/modio_record.h"

#include <cmath>
#include <cstring>
#include <strings.h>

using namespace tsl;

namespace modio {

Value CheckedCopy(const Value& reply) {
    if (!b::ds_exists(reply, k::ds_type_map)) return -1;
    // The round trip through JSON text rebuilds nested lists and maps as checked values; a decode
    // that yields no live map falls to -1 below.
    Value copy = s::qs_json_decode(b::json_encode(reply));
    return s::qs_exists(copy, 1) ? copy : Value(-1);
}

Value Lookup(const Value& map, std::initializer_list<const char*> keys) {
    Value at = map;
    for (const char* key : keys) {
        // Tested before each step but not after the last, so the value returned can be of any kind
        // and callers judge it themselves.
        if (!s::qs_exists(at, 1)) return Value();
        at = s::qs_map_find_value(at, key);
    }
    return at;
}

Value TextAt(const Value& map, std::initializer_list<const char*> keys, int limit) {
    Value text = Lookup(map, keys);
    if (!is_string(text)) return "";
    return b::string_length(text) > limit ? b::string_copy(text, 1, limit) : text;
}

Value NumberAt(const Value& map, std::initializer_list<const char*> keys) {
    Value n = Lookup(map, keys);
    // An absent value is no real, so it ends here too, along with NaN and the infinities.
    if (!is_real(n) || !std::isfinite(n.Real())) return Value();
    return n;
}

Value WholeAt(const Value& map, std::initializer_list<const char*> keys, double low, double high) {
    Value n = NumberAt(map, keys);
    if (is_undefined(n)) return n;
    const double d = n.Real();
    // Both bounds are allowed: for 1 to 2147483647, 7 passes, while 7.5 and 0 read as undefined.
    if (d != std::floor(d) || d < low || d > high) return Value();
    return n;
}

Value AddressAt(const Value& map, std::initializer_list<const char*> keys) {
    Value text = Lookup(map, keys);
    if (!is_string(text) || !text.Text()) return Value();
    const char* t = text.Text();
    // A scheme is read whatever its case ("HTTPS://" is a web address too).
    const bool web = (strncasecmp(t, "https://", 8) == 0 && t[8]) || (strncasecmp(t, "http://", 7) == 0 && t[7]);
    return web ? text : Value();
}

// An id sent as text, such as "12", is not converted and reads as undefined.
Value ModId(const Value& record) { return WholeAt(record, {"stats", "mod_id"}, 1, kMaxWhole); }

}  // namespace modio
