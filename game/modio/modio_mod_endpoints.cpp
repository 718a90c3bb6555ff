// The mod service's endpoints over the mods of the game's entry (its user levels): the list the
// level browser pages through, one mod, and creating (with its logo), editing and deleting one.
#include "modio/modio_endpoint.h"

using namespace tsl;

namespace {

// Every field is sent only when the map holds it: without "logo", "name" or "summary" the
// service refuses the mod, where a missing name sent as text would name the level "null".
constexpr const char* kAddFieldsBeforeLogo[] = {"description", "homepage_url"};
constexpr const char* kAddFieldsBeforeTags[] = {"maturity_option", "metadata_blob", "name", "name_id", "stock",
                                                "summary"};
constexpr const char* kEditFields[] = {"description", "homepage_url", "maturity_option", "metadata_blob", "name",
                                       "name_id",     "status",       "stock",           "summary",       "visible"};

}  // namespace

TSL_SCRIPT(modio_get_all_mods) {
    Value filters = args[0], callback = args[1];
    Value data = modio::Optional(args, 2), sort = modio::Optional(args, 3);
    s::modio_core_req_start("GET", modio::GamePath(global[g::g_modio_game_id]) + Value("/mods"));
    modio::AuthorizeTokenOrKey();
    s::modio_core_req_add_filters(filters);
    if (!is_undefined(sort)) s::modio_core_req_add("_sort", sort);
    s::modio_core_req_send(callback, data);
    return 0;
}

TSL_SCRIPT(modio_get_mod) {
    Value mod = args[0], callback = args[1];
    Value data = modio::Optional(args, 2);
    s::modio_core_req_start("GET", modio::ModPath(mod));
    modio::AuthorizeTokenOrKey();
    s::modio_core_req_send(callback, data);
    return 0;
}

// Reads every value, the logo's bytes included, before it returns: the upload destroys the map
// and the picture at once.
TSL_SCRIPT(modio_add_mod) {
    Value params = args[0], callback = args[1];
    Value data = modio::Optional(args, 2);
    s::modio_core_req_start("POST", modio::GamePath(global[g::g_modio_game_id]) + Value("/mods"));
    modio::AuthorizeToken();
    s::modio_core_req_set_multipart();
    for (const char* field : kAddFieldsBeforeLogo) modio::AddPresent(params, field);
    modio::AddPresentFile(params, "logo");
    for (const char* field : kAddFieldsBeforeTags) modio::AddPresent(params, field);
    modio::AddPresentArray(params, "tags");
    modio::AddPresent(params, "visible");
    s::modio_core_req_send(callback, data);
    return 0;
}

TSL_SCRIPT(modio_edit_mod) {
    Value mod = args[0], params = args[1], callback = args[2];
    Value data = modio::Optional(args, 3);
    s::modio_core_req_start("PUT", modio::ModPath(mod));
    modio::AuthorizeToken();
    for (const char* field : kEditFields) modio::AddPresent(params, field);
    s::modio_core_req_send(callback, data);
    return 0;
}

TSL_SCRIPT(modio_delete_mod) {
    Value mod = args[0], callback = args[1];
    Value data = modio::Optional(args, 2);
    s::modio_core_req_start("DELETE", modio::ModPath(mod));
    modio::AuthorizeToken();
    s::modio_core_req_send(callback, data);
    return 0;
}
