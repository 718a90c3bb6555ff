// The Steam extension's start, run by the runtime at every start of the game, its version check
// and its controller calls. Arrays of controller ids and origins come back as signed 32-bit
// integers in the shared extension buffer, sized for the cached maxima.
#include "game_code.h"

using namespace tsl;

namespace {

// The extension's name in the start-up lines.
const char* const kName = "steam";
const int kExpectedVersion = 100;
const int kEntryBytes = 4;

// Reads count entries from the buffer's position into the array itself (array_set), so that a
// caller's array is filled in place and grows when shorter.
void Fill(const Value& array, const Value& count, const Value& buffer) {
    for (Value i = 0; i < count; ++i) b::array_set(array, i, b::buffer_read(buffer, k::buffer_s32));
}

// A maximum asked of the extension once: a negative answer counts as not asked.
template <class Ask>
Value CachedMaximum(GlobalId cache, Ask ask) {
    if (global[cache] < 0) global[cache] = ask();
    return global[cache];
}

// The origins of a digital or analog action through the shared buffer; a fourth argument that is
// an array is filled, anything else gives a new array.
template <class Raw>
Value Origins(const Args& args, Raw raw) {
    Value buffer = s::steam_tsl_prepare_buffer(s::steam_controller_get_max_origins() * kEntryBytes);
    Value count = raw(args[0], args[1], args[2], b::buffer_get_address(buffer));
    Value array = args.Count() > 3 ? args[3] : Value();
    return s::steam_controller_get_origins_raw(count, buffer, array);
}

}  // namespace

// Resets the extension's globals, starts its native side with the game's app id and joins the
// lobby named after "+connect_lobby" on the command line (the first such parameter only).
TSL_SCRIPT(steam_tsl_init_tsl) {
    global[g::g_steam_net_buffer] = -1;
    global[g::g_steam_controller_get_max_count] = -1;
    global[g::g_steam_controller_get_max_origins] = -1;
    Value appId = b::steam_get_app_id();
    b::show_debug_message(Value("Initializing ") + Value(kName) + Value(" with app_id ") + b::string(appId) +
                          Value("..."));
    bool ok = false;
    if (b::steam_tsl_is_available()) {
        ok = b::steam_tsl_init_cpp(appId) > 0;
        if (!ok) b::show_debug_message(Value("Failed to initialize ") + Value(kName) + Value("."));
    } else {
        b::show_debug_message(Value("Steam binary is not loaded."));
    }
    global[g::g_steam_tsl_initialized] = ok ? 1 : 0;
    if (!ok) return 0;
    Value count = b::parameter_count();
    for (Value i = 0; i < count; ++i) {
        Value parameter = b::parameter_string(i);
        if (!is_string(parameter) || parameter != Value("+connect_lobby")) continue;
        // Past the last parameter the runtime gives no text: the lobby text is then empty.
        Value text = b::parameter_string(i + 1);
        if (!is_string(text)) text = "";
        Value high = b::int64_from_string_high(text);
        Value low = b::int64_from_string_low(text);
        b::steam_lobby_join_id_raw(high, low);
        break;
    }
    return 0;
}

// A newer library counts as a mismatch too.
TSL_SCRIPT(steam_tsl_check_version) { return Value(b::steam_tsl_get_version() == kExpectedVersion ? 1 : 0); }

TSL_SCRIPT(steam_net_check_version) { return s::steam_tsl_check_version(); }

TSL_SCRIPT(steam_controller_get_max_count) {
    return CachedMaximum(g::g_steam_controller_get_max_count, [] { return b::steam_controller_get_max_count_raw(); });
}

TSL_SCRIPT(steam_controller_get_max_origins) {
    return CachedMaximum(g::g_steam_controller_get_max_origins,
                         [] { return b::steam_controller_get_max_origins_raw(); });
}

// Without an argument a new array of the connected controllers' ids; given an array, their number,
// the ids written into it.
TSL_SCRIPT(steam_controller_get_ids) {
    Value buffer = s::steam_tsl_prepare_buffer(s::steam_controller_get_max_count() * kEntryBytes);
    Value count = b::steam_controller_get_ids_raw(b::buffer_get_address(buffer));
    if (args.Count() < 1) {
        Value ids = b::array_create(count);
        Fill(ids, count, buffer);
        return ids;
    }
    // A first argument that is no array is written to all the same, and each write reports it.
    Fill(args[0], count, buffer);
    return count;
}

TSL_SCRIPT(steam_controller_get_digital_origins) {
    return Origins(args, [](const Value& c, const Value& set, const Value& action, const Value& address) {
        return b::steam_controller_get_digital_origins_raw(c, set, action, address);
    });
}

TSL_SCRIPT(steam_controller_get_analog_origins) {
    return Origins(args, [](const Value& c, const Value& set, const Value& action, const Value& address) {
        return b::steam_controller_get_analog_origins_raw(c, set, action, address);
    });
}

// The reads start at the buffer's position: the callers pass the shared buffer just rewound, and
// the extension writes through its address without moving it.
TSL_SCRIPT(steam_controller_get_origins_raw) {
    Value count = args[0], buffer = args[1];
    if (is_array(args[2])) {
        Fill(args[2], count, buffer);
        return count;
    }
    Value origins = b::array_create(count);
    Fill(origins, count, buffer);
    return origins;
}

TSL_SCRIPT(steam_controller_get_analog_x) { return b::steam_controller_get_analog_data(args[0], args[1], 2); }

TSL_SCRIPT(steam_controller_get_analog_y) { return b::steam_controller_get_analog_data(args[0], args[1], 3); }

TSL_SCRIPT(steam_controller_get_analog_mode) { return b::steam_controller_get_analog_data(args[0], args[1], 1); }

TSL_SCRIPT(steam_controller_get_analog_status) { return b::steam_controller_get_analog_data(args[0], args[1], 0); }
