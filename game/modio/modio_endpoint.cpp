// The parts every endpoint script of the mod-service client is made of (modio_endpoint.h).
#include "modio/modio_endpoint.h"

using namespace tsl;

namespace modio {

// The path makers only return text, while the other helpers here add to the one request being
// built, so an endpoint calls those between modio_core_req_start and modio_core_req_send.
Value GamePath(const Value& gameId) { return Value("/games/") + b::string(gameId); }

// The configured game is read at each call: game 5 and level 12 give "/games/5/mods/12".
Value ModPath(const Value& modId) {
    return GamePath(global[g::g_modio_game_id]) + Value("/mods/") + b::string(modId);
}

void AuthorizeTokenOrKey() {
    // Only undefined counts as logged out; an empty text would still go out as a header.
    Value token = global[g::g_modio_core_user_token];
    if (!is_undefined(token)) s::modio_core_req_set_header("Authorization", Value("Bearer ") + token);
    else s::modio_core_req_add("api_key", global[g::g_modio_core_api_key]);
}

void AuthorizeToken() {
    Value token = global[g::g_modio_core_user_token];
    if (!is_undefined(token)) s::modio_core_req_set_header("Authorization", Value("Bearer ") + token);
}

void AddPresent(const Value& map, const char* name) {
    // A missing key reads as undefined, so it is skipped, while 0 or "" is still sent.
    Value value = b::ds_map_find_value(map, name);
    if (!is_undefined(value)) s::modio_core_req_add(name, value);
}

void AddPresentBool(const Value& map, const char* name) {
    Value value = b::ds_map_find_value(map, name);
    // Tested against undefined, not for truth, so that a stored false is sent too.
    if (!is_undefined(value)) s::modio_core_req_add_bool(name, value);
}

void AddPresentArray(const Value& map, const char* name) {
    Value value = b::ds_map_find_value(map, name);
    if (!is_undefined(value)) s::modio_core_req_add_array(name, value);
}

void AddPresentFile(const Value& map, const char* name) {
    Value value = b::ds_map_find_value(map, name);
    if (!is_undefined(value)) s::modio_core_req_add_file(name, value);
}

}  // namespace modio
