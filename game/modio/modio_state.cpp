// The mod-service client's state: its start values when the game begins (and begins again), the
// configuration the controller gives it, the player's token and the one-shot paging.
#include "core/options_ini.h"
#include "game_code.h"
#include "game_config.h"
#include "modio/modio_mimetypes.h"

using namespace tsl;

namespace {

// The player's options.ini may point the client at another service (a local one while testing);
// it then stands for both the live and the test service.
const char* ServiceUrl(bool test) {
    if (const char* url = Options_ModServiceUrl()) return url;
    return test ? game_config::kModServiceTestUrl : game_config::kModServiceLiveUrl;
}

}  // namespace

TSL_SCRIPT(modio_preinit) {
    global[g::g_modio_std_array_join_buf] = Value();
    // The encoder builds its tables and buffers when it is first used.
    global[g::g_modio_std_string_urlEncode_in] = -1;
    global[g::g_modio_std_string_urlEncode_out] = -1;
    global[g::g_modio_std_string_urlEncode_esc] = Value();
    global[g::g_modio_std_string_urlEncode_hex] = Value();
    global[g::g_modio_game_id] = -1;
    global[g::g_modio_status] = 200;
    global[g::g_modio_error_text] = Value();
    global[g::g_modio_core_api_key] = Value();
    global[g::g_modio_core_user_token] = Value();
    global[g::g_modio_core_req_server] = ServiceUrl(false);
    global[g::g_modio_core_req_buf] = b::buffer_create(1024, k::buffer_grow, 1);
    global[g::g_modio_core_req_multipart_seed] = 48271;
    global[g::g_modio_core_req_pagination] = 0;
    global[g::g_modio_core_req_pagination_offset] = 0;
    global[g::g_modio_core_req_pagination_limit] = 10;
    global[g::g_modio_core_req_filters] = Value::Array();
    global[g::g_modio_core_req_multipart_boundary_chars] =
        "_-abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    global[g::g_modio_req_tsl_req_headers] = b::ds_map_create();
    global[g::g_modio_req_tsl_http_map] = b::ds_map_create();
    global[g::g_modio_mimetypes_map] = modio::MimeTypesTable();
    return 0;
}

TSL_SCRIPT(modio_init) {
    global[g::g_modio_core_api_key] = args[2];
    global[g::g_modio_core_environment] = args[0];
    global[g::g_modio_core_req_server] = ServiceUrl(args[0] == Value(1));
    global[g::g_modio_game_id] = args[1];
    return 0;
}

TSL_SCRIPT(modio_set_user_token) {
    global[g::g_modio_core_user_token] = args[0];
    return 0;
}

TSL_SCRIPT(modio_set_pagination) {
    global[g::g_modio_core_req_pagination] = 1;
    global[g::g_modio_core_req_pagination_offset] = args[0];
    global[g::g_modio_core_req_pagination_limit] = args[1];
    return 0;
}
