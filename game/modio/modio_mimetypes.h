// The mod-service client's media-type table: the JSON text it carries, and the table it makes of
// it when the client is set up.
#pragma once
#include "game_code.h"

namespace modio {

// An object of media type to its list of extensions.
extern const char* const kMimeTypesJson;
// A new map of extension to media type.
tsl::Value MimeTypesTable();

}  // namespace modio
