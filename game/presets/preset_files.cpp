// The preset listings' shared helpers.
#include "preset_files.h"

#include <cmath>
#include <cstring>

using namespace tsl;

namespace presets {

// Overwrites the caller's settings_file from index 0 without clearing it, so names from an
// earlier, longer listing stay behind it; loop to the returned count, not to the array's length.
Value ListFolder(Inst& self, const char* mask) {
    Value count = 0;
    Value name = b::file_find_first(mask, 0);
    while (name != "") {
        self[v::settings_file][count] = name;
        ++count;
        name = b::file_find_next();
    }
    b::file_find_close();
    return count;
}

// Kind 1 asks for a map; the list checks pass 2.
bool IsMap(const Value& map) { return s::qs_exists(map, 1) ? true : false; }

Value Find(const Value& map, const char* key) {
    if (!IsMap(map)) return Value();
    return s::qs_map_find_value(map, key);
}

bool FromServer() {
    // Offline there is no sender to compare, so the call body runs directly.
    if (!Value(global[g::g_rpc_net_is_active])) return true;
    return global[g::g_rpc_sender] == global[g::g_rpc_net_server_uid];
}

bool ArgumentsGiven(const Args& args, int count, const char* call) {
    if (args.Count() >= count) return true;
    s::rpc_warn(Value(call) + Value(" call ignored: ") + b::string(args.Count()) + Value(" argument(s) where ") +
                b::string(count) + Value(" belong"));
    return false;
}

void ReportBadFile(const char* kind, const Value& path) {
    b::show_debug_message(Value("Damaged ") + Value(kind) + Value(" preset file left as it is: ") + path);
}

bool SameName(const Value& a, const Value& b) {
    if (!is_string(a) || !is_string(b)) return false;
    // A null text counts as empty, since strcmp must not get a null pointer. Case matters:
    // "starter" does not match "Starter".
    const char* x = a.Text();
    const char* y = b.Text();
    return std::strcmp(x ? x : "", y ? y : "") == 0;
}

bool WholeIn(const Value& value, double low, double high) {
    if (!(is_real(value) || is_int32(value) || is_int64(value))) return false;
    double d = value.Real();
    // With a range of 0 to 4, 3.0 passes while 2.5, 5 and NaN fail.
    return std::isfinite(d) && std::floor(d) == d && d >= low && d <= high;
}

void HoldMap(GlobalId table, const Value& i, const Value& map) {
    Value entries = global[table].Peek();
    if (is_array(entries) && i >= 0 && i < entries.Length()) {
        Value held = entries.Peek(static_cast<int>(i.Real()));
        // The crate loader destroys its map but leaves the handle in the table, so a dead handle
        // is skipped here. Without the Same test, storing a map over itself would destroy it.
        if (IsMap(held) && !Same(held, map)) s::qs_map_destroy(held);
    }
    global[table][i] = map;
}

bool CatalogueHas(const Value& category, const Value& part) {
    Value catalogue = global[g::trackpart].Peek();
    if (!is_array(catalogue)) return false;
    double rows = Value(b::array_height_2d(catalogue)).Real();
    // The category must be a valid row before its length is read. An empty catalogue gives the
    // range 0 to -1, which nothing fits.
    if (!WholeIn(category, 0, rows - 1)) return false;
    double length = Value(b::array_length_2d(catalogue, category)).Real();
    return WholeIn(part, 0, length - 1);
}

}  // namespace presets
