// The mod service's media endpoints: a game's header, icon and logo, a mod's images, logo and
// linked models and videos, and deleting a mod's media. A file part switches the request to
// multipart; the list fields after it then become form parts, and without one they go url-encoded.
#include "modio/modio_endpoint.h"

using namespace tsl;

namespace {

Value ModMediaPath(const Value& mod) { return modio::ModPath(mod) + Value("/media"); }

}  // namespace

TSL_SCRIPT(modio_add_game_media) {
    Value game = args[0], params = args[1], callback = args[2];
    Value data = modio::Optional(args, 3);
    s::modio_core_req_start("POST", modio::GamePath(game) + Value("/media"));
    modio::AuthorizeToken();
    for (const char* field : {"header", "icon", "logo"}) modio::AddPresentFile(params, field);
    s::modio_core_req_send(callback, data);
    return 0;
}

TSL_SCRIPT(modio_add_mod_media) {
    Value mod = args[0], params = args[1], callback = args[2];
    Value data = modio::Optional(args, 3);
    s::modio_core_req_start("POST", ModMediaPath(mod));
    modio::AuthorizeToken();
    modio::AddPresentFile(params, "images");
    modio::AddPresentFile(params, "logo");
    modio::AddPresentArray(params, "sketchfab");
    modio::AddPresentArray(params, "youtube");
    s::modio_core_req_send(callback, data);
    return 0;
}

// Here "images" is a list of the images to remove, not a file.
TSL_SCRIPT(modio_delete_mod_media) {
    Value mod = args[0], params = args[1], callback = args[2];
    Value data = modio::Optional(args, 3);
    s::modio_core_req_start("DELETE", ModMediaPath(mod));
    modio::AuthorizeToken();
    for (const char* field : {"images", "sketchfab", "youtube"}) modio::AddPresentArray(params, field);
    s::modio_core_req_send(callback, data);
    return 0;
}
