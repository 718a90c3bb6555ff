// The mod service's endpoints over game entries: the list of games, one game and editing one.
// They name the game by their argument, not the configured one.
#include "modio/modio_endpoint.h"

using namespace tsl;

namespace {

// Checked against the caller's map by modio_edit_game, in this order; a key of the map that isn't
// listed here is not sent.
constexpr const char* kEditFields[] = {
    "api_access_options", "community_options", "curation_option", "instructions", "instructions_url",
    "maturity_options",   "name",              "name_id",         "presentation_option", "revenue_options",
    "status",             "submission_option", "summary",         "ugc_name"};

}  // namespace

TSL_SCRIPT(modio_get_all_games) {
    Value filters = args[0], callback = args[1];
    Value data = modio::Optional(args, 2), sort = modio::Optional(args, 3);
    s::modio_core_req_start("GET", "/games");
    modio::AuthorizeTokenOrKey();
    s::modio_core_req_add_filters(filters);
    // Sort is the fourth argument, after data, so a caller who wants an order but has no data
    // still has to fill the third place.
    if (!is_undefined(sort)) s::modio_core_req_add("_sort", sort);
    s::modio_core_req_send(callback, data);
    return 0;
}

TSL_SCRIPT(modio_get_game) {
    Value game = args[0], callback = args[1];
    Value data = modio::Optional(args, 2);
    s::modio_core_req_start("GET", modio::GamePath(game));
    modio::AuthorizeTokenOrKey();
    s::modio_core_req_send(callback, data);
    return 0;
}

// The request is built up in the client's shared state, so the start comes first and the send
// last. This one calls AuthorizeToken, where the two reads above call AuthorizeTokenOrKey.
TSL_SCRIPT(modio_edit_game) {
    Value game = args[0], params = args[1], callback = args[2];
    Value data = modio::Optional(args, 3);
    s::modio_core_req_start("PUT", modio::GamePath(game));
    modio::AuthorizeToken();
    for (const char* field : kEditFields) modio::AddPresent(params, field);
    s::modio_core_req_send(callback, data);
    return 0;
}
