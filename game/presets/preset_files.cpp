// The preset listings' shared helpers.
#include "preset_files.h"

using namespace tsl;

namespace presets {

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

bool IsMap(const Value& map) { return s::qs_exists(map, 1) ? true : false; }

Value Find(const Value& map, const char* key) {
    if (!IsMap(map)) return Value();
    return s::qs_map_find_value(map, key);
}

bool FromServer() {
    if (!Value(global[g::g_rpc_net_is_active])) return true;
    return global[g::g_rpc_sender] == global[g::g_rpc_net_server_uid];
}

void ReportBadFile(const char* kind, const Value& path) {
    b::show_debug_message(Value("Damaged ") + Value(kind) + Value(" preset file left as it is: ") + path);
}

}  // namespace presets
