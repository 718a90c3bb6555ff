// The mod service's login and current-user endpoints: the e-mail code and its exchange for a
// token, the platform logins, the external link, and the logged-in user the game checks a stored
// token with.
#include "modio/modio_endpoint.h"

using namespace tsl;

namespace {

// A platform login carries the game's key in its URL and the platform's data alone in its body.
void PlatformLogin(const char* path, Args args) {
    Value appdata = args[0], callback = args[1];
    Value data = modio::Optional(args, 2);
    s::modio_core_req_start("POST", path);
    global[g::g_modio_core_req_url] +=
        Value("?api_key=") + s::modio_std_string_urlEncode(global[g::g_modio_core_api_key]);
    s::modio_core_req_add("appdata", appdata);
    s::modio_core_req_send(callback, data);
}

// The e-mail logins send the game's key in the body, after their own field.
void EmailLogin(const char* path, const char* field, Args args) {
    Value value = args[0], callback = args[1];
    Value data = modio::Optional(args, 2);
    s::modio_core_req_start("POST", path);
    s::modio_core_req_add(field, value);
    s::modio_core_req_add("api_key", global[g::g_modio_core_api_key]);
    s::modio_core_req_send(callback, data);
}

}  // namespace

TSL_SCRIPT(modio_email_request) {
    EmailLogin("/oauth/emailrequest", "email", args);
    return 0;
}

TSL_SCRIPT(modio_email_exchange) {
    EmailLogin("/oauth/emailexchange", "security_code", args);
    return 0;
}

TSL_SCRIPT(modio_steam_auth) {
    PlatformLogin("/external/steamauth", args);
    return 0;
}

TSL_SCRIPT(modio_galaxy_auth) {
    PlatformLogin("/external/galaxyauth", args);
    return 0;
}

// Posts to the path of the galaxy login, as the service's client always has; nothing calls it.
TSL_SCRIPT(modio_external_link) {
    Value service = args[0], serviceId = args[1], email = args[2], callback = args[3];
    Value data = modio::Optional(args, 4);
    s::modio_core_req_start("POST", "/external/galaxyauth");
    modio::AuthorizeToken();
    s::modio_core_req_add("service", service);
    s::modio_core_req_add("service_id", serviceId);
    s::modio_core_req_add("email", email);
    s::modio_core_req_send(callback, data);
    return 0;
}

TSL_SCRIPT(modio_get_authenticated_user) {
    Value callback = args[0];
    Value data = modio::Optional(args, 1);
    s::modio_core_req_start("GET", "/me");
    modio::AuthorizeToken();
    s::modio_core_req_send(callback, data);
    return 0;
}
