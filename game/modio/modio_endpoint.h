// What the mod-service client's endpoint scripts share: their optional trailing arguments, the
// paths of the game's entry, the two forms of authorisation, and the fields of a parameter map,
// each sent only when the map holds a value for it.
#pragma once
#include "game_code.h"

namespace modio {

// Argument `index` when the call passed it, else undefined: the count decides, not the value.
inline tsl::Value Optional(const tsl::Args& args, int index) {
    return args.Count() > index ? args[index] : tsl::Value();
}
// "/games/" and a game's id as the runtime's `string` writes it (1234, 2.50, a text as it is).
tsl::Value GamePath(const tsl::Value& gameId);
// "/games/" G "/mods/" M, G the configured game.
tsl::Value ModPath(const tsl::Value& modId);

// The player's token as the "Authorization" header, or without one the game's key as the
// request's first field.
void AuthorizeTokenOrKey();
// The player's token as the "Authorization" header. Without a token no header is formed (joining
// "Bearer " and undefined is a runtime error): the service's refusal reaches the callback.
void AuthorizeToken();

// The parameter map's value under `name`, sent under the same name when it is not undefined: as
// text, as "true" or "false", one field per element of a list, or as a file part.
void AddPresent(const tsl::Value& map, const char* name);
void AddPresentBool(const tsl::Value& map, const char* name);
void AddPresentArray(const tsl::Value& map, const char* name);
void AddPresentFile(const tsl::Value& map, const char* name);

}  // namespace modio
