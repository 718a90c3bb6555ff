// The tagged value encoding of remote calls: the checked cursor that every read of outside bytes
// passes first, and the library's shared helpers for its own scripts.
#pragma once
#include <cstdint>

#include "game_code.h"

class IBuffer;

namespace rpc {

// Containers nest at most this deep, in both directions: deeper input is refused before anything
// is built, and the writer writes nil in place of a deeper value.
inline constexpr int kMaxDepth = 64;

// The outcome of checking encoded values: the offset just after them, or a refusal with the byte
// at which it was found and its reason.
struct ValueCheck {
    bool ok;
    int32_t end;
    int32_t badAt;
    const char* reason;
    // Whether a map, list or buffer lies anywhere in the values.
    bool handles;
    // Room for the reason's numbers.
    char text[96];
};

// Checks one whole encoded value at pos in data[0, size): every tag, payload, count and nesting
// level, without building anything.
ValueCheck CheckValue(const uint8_t* data, int32_t size, int32_t pos);

// The same for the payload of container kind 0 to 4 at pos (what follows the tag and kind byte).
ValueCheck CheckPayload(const uint8_t* data, int32_t size, int32_t pos, int kind);

// The buffer behind an index, or null.
IBuffer* BufferAt(const tsl::Value& index);
IBuffer* BufferAt(const RValue& index);

// Writes one value at the buffer's position (rpc_impl_write).
void WriteValue(const tsl::Value& buffer, const tsl::Value& value);
// Reads one value at the buffer's position (rpc_impl_read); a refused value reads undefined and
// sets refused.
tsl::Value ReadValue(const tsl::Value& buffer, bool* refused = nullptr);

// Ends a server's link to a client as the silence limit does: the departure callback with (uid,
// status), the link and its user gone from every table, and the user-left packet (69, uid,
// status) to the other clients.
void EndLink(const tsl::Value& link, int status);

// The name a user joining now takes: the one given, or for an empty one the default name of the
// place the user takes in the session's user list ("player 2" for the second).
tsl::Value NameInSession(const tsl::Value& given);

// Logs at the library's levels through its log callback: 1 info, 2 warn, 3 error.
void Log(int level, const tsl::Value& message);

// The text of a value for log lines and messages (rpc_std_Std_string).
tsl::Value Text(const tsl::Value& value);

}  // namespace rpc
