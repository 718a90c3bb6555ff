// The reply-header reader: raw header text (the lines of one response, as they came from the
// peer) into name and value pairs. It reads exactly the bytes it is given, never past them, and
// the text need not end in a NUL.
#pragma once
#include <cstddef>

// Called once per header line, in order. The pieces point into the text and are not terminated.
typedef void (*HttpHeaderSink)(void* context, const char* name, size_t nameLength, const char* value,
                               size_t valueLength);

// The text is split at every CR and LF; a piece that holds ": " gives the name (before the first
// ": ") and the value (after it). Pieces without ": ", such as the status line, are skipped.
void HttpReq_ParseHeaders(const char* text, size_t length, HttpHeaderSink sink, void* context);
