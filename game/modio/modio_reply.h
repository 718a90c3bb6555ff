// What the mod-service client's sending, its reply handler and its controller share: the pending
// entries and the answer of a request that never got a reply.
#pragma once
#include "game_code.h"

namespace modio {

// A request unanswered this long after it was sent (the game's clock, `current_time`) is answered
// as one that got no reply: the runtime's own limit only ends a transfer that goes silent, not one
// that trickles.
inline constexpr double kReplyLimitMs = 120000;
// A body longer than this is not decoded: the request counts as one that got no reply.
inline constexpr int kMaxReplyBytes = 4 << 20;

// Files the pending entry of request `id`: its callback, its data and the time it was sent.
void FileEntry(const tsl::Value& id, const tsl::Value& callback, const tsl::Value& data);
// Answers, as getting no reply, every pending request sent kReplyLimitMs or more ago.
void AnswerOverdue();
// The service's error text in a reply body, read as the client reads a reply's (an "error"
// object's "message" and "errors"), cut to the same length; undefined when the body holds none.
tsl::Value ServiceErrorText(const tsl::Value& body);

}  // namespace modio
