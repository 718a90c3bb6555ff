// Secure map files of checked maps: the map crosses to the runtime's protected map format as JSON
// text through one temporary runtime map, destroyed at once, with its nested maps and lists.
#include "containers/qs_checks.h"

using namespace tsl;

namespace {

// Saves the map through a temporary runtime map with `save` (file or buffer); its result.
template <class Save>
Value SaveThrough(const Value& map, Save save) {
    Value text = s::qs_json_encode(map);
    Value temporary = b::json_decode(text);
    Value result = save(temporary);
    b::ds_map_destroy(temporary);
    return result;
}

// The checked map of a temporary runtime map `load` gave, or its negative result unchanged.
Value LoadThrough(const Value& temporary) {
    if (temporary < 0) return temporary;
    Value text = b::json_encode(temporary);
    Value map = s::qs_json_decode(text);
    b::ds_map_destroy(temporary);
    return map;
}

}  // namespace

TSL_SCRIPT(qs_map_secure_save) {
    Value file = args[1];
    return SaveThrough(args[0], [&](const Value& m) { return b::ds_map_secure_save(m, file); });
}

TSL_SCRIPT(qs_map_secure_save_buffer) {
    Value buffer = args[1];
    return SaveThrough(args[0], [&](const Value& m) { return b::ds_map_secure_save_buffer(m, buffer); });
}

// A new checked map from a protected map file, its nested objects and arrays marked child maps
// and lists; -1 when the file cannot be opened or was not written on this machine.
TSL_SCRIPT(qs_map_secure_load) { return LoadThrough(b::ds_map_secure_load(args[0])); }

TSL_SCRIPT(qs_map_secure_load_buffer) { return LoadThrough(b::ds_map_secure_load_buffer(args[0])); }
