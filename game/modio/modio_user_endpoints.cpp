// The mod service's lists of what belongs to the logged-in user: subscriptions, events, games,
// mods and mod files. The token alone authorises them; the game's key is never sent.
#include "modio/modio_endpoint.h"

using namespace tsl;

namespace {

void UserList(const char* path, Args args) {
    Value filters = args[0], callback = args[1];
    Value data = modio::Optional(args, 2);
    s::modio_core_req_start("GET", path);
    modio::AuthorizeToken();
    s::modio_core_req_add_filters(filters);
    s::modio_core_req_send(callback, data);
}

}  // namespace

TSL_SCRIPT(modio_get_user_subscriptions) {
    UserList("/me/subscribed", args);
    return 0;
}

TSL_SCRIPT(modio_get_user_events) {
    UserList("/me/events", args);
    return 0;
}

TSL_SCRIPT(modio_get_user_games) {
    UserList("/me/games", args);
    return 0;
}

TSL_SCRIPT(modio_get_user_mods) {
    UserList("/me/mods", args);
    return 0;
}

TSL_SCRIPT(modio_get_user_modfiles) {
    UserList("/me/files", args);
    return 0;
}
