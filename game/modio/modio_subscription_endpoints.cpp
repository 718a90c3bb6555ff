// The mod service's subscriptions of the logged-in user to a mod, and the events and statistics
// it records of mods: of every mod of a game (named by the argument) or of one mod of the
// configured game.
#include "modio/modio_endpoint.h"

using namespace tsl;

namespace {

// A subscription's request carries no field of its own, only the method tells the two apart.
void Subscription(const char* method, Args args) {
    Value mod = args[0], callback = args[1];
    Value data = modio::Optional(args, 2);
    s::modio_core_req_start(method, modio::ModPath(mod) + Value("/subscribe"));
    modio::AuthorizeToken();
    s::modio_core_req_send(callback, data);
}

void OfEveryMod(const char* what, Args args) {
    Value game = args[0], filters = args[1], callback = args[2];
    Value data = modio::Optional(args, 3);
    s::modio_core_req_start("GET", modio::GamePath(game) + Value(what));
    modio::AuthorizeTokenOrKey();
    s::modio_core_req_add_filters(filters);
    s::modio_core_req_send(callback, data);
}

void OfOneMod(const char* what, Args args) {
    Value mod = args[0], callback = args[1];
    Value data = modio::Optional(args, 2);
    s::modio_core_req_start("GET", modio::ModPath(mod) + Value(what));
    modio::AuthorizeTokenOrKey();
    s::modio_core_req_send(callback, data);
}

}  // namespace

TSL_SCRIPT(modio_subscribe) {
    Subscription("POST", args);
    return 0;
}

TSL_SCRIPT(modio_unsubscribe) {
    Subscription("DELETE", args);
    return 0;
}

TSL_SCRIPT(modio_get_all_mod_events) {
    OfEveryMod("/mods/events", args);
    return 0;
}

TSL_SCRIPT(modio_get_mod_events) {
    OfOneMod("/events", args);
    return 0;
}

TSL_SCRIPT(modio_get_all_mod_stats) {
    OfEveryMod("/mods/stats", args);
    return 0;
}

TSL_SCRIPT(modio_get_mod_stats) {
    OfOneMod("/stats", args);
    return 0;
}
