// The mod service's endpoints over the files of one mod: listing them, reading one, uploading one
// (the level's archive) and editing and deleting one.
#include "modio/modio_endpoint.h"

using namespace tsl;

namespace {

Value FilesPath(const Value& mod) { return modio::ModPath(mod) + Value("/files"); }
Value FilePath(const Value& mod, const Value& file) { return FilesPath(mod) + Value("/") + b::string(file); }

}  // namespace

TSL_SCRIPT(modio_get_all_modfiles) {
    Value mod = args[0], filters = args[1], callback = args[2];
    Value data = modio::Optional(args, 3);
    s::modio_core_req_start("GET", FilesPath(mod));
    modio::AuthorizeTokenOrKey();
    s::modio_core_req_add_filters(filters);
    s::modio_core_req_send(callback, data);
    return 0;
}

TSL_SCRIPT(modio_get_modfile) {
    Value mod = args[0], file = args[1], callback = args[2];
    Value data = modio::Optional(args, 3);
    s::modio_core_req_start("GET", FilePath(mod, file));
    modio::AuthorizeTokenOrKey();
    s::modio_core_req_send(callback, data);
    return 0;
}

// The archive is taken into the body before the call returns: the upload deletes it at once. A
// map without "filedata" sends no file part, and the service refuses the upload.
TSL_SCRIPT(modio_add_modfile) {
    Value params = args[1];
    Value mod = args[0], callback = args[2];
    Value data = modio::Optional(args, 3);
    s::modio_core_req_start("POST", FilesPath(mod));
    modio::AuthorizeToken();
    s::modio_core_req_set_multipart();
    modio::AddPresentBool(params, "active");
    modio::AddPresent(params, "changelog");
    modio::AddPresentFile(params, "filedata");
    for (const char* field : {"filehash", "metadata_blob", "version"}) modio::AddPresent(params, field);
    s::modio_core_req_send(callback, data);
    return 0;
}

// Only a file's details change: "filedata" and "filehash" in the map are not sent.
TSL_SCRIPT(modio_edit_modfile) {
    Value params = args[2];
    Value mod = args[0], file = args[1], callback = args[3];
    Value data = modio::Optional(args, 4);
    s::modio_core_req_start("PUT", FilePath(mod, file));
    modio::AuthorizeToken();
    modio::AddPresentBool(params, "active");
    for (const char* field : {"changelog", "metadata_blob", "version"}) modio::AddPresent(params, field);
    s::modio_core_req_send(callback, data);
    return 0;
}

TSL_SCRIPT(modio_delete_modfile) {
    Value mod = args[0], file = args[1], callback = args[2];
    Value data = modio::Optional(args, 3);
    s::modio_core_req_start("DELETE", FilePath(mod, file));
    modio::AuthorizeToken();
    s::modio_core_req_send(callback, data);
    return 0;
}
