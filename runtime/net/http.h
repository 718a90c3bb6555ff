// HTTP and HTTPS requests over libcurl. A request is a record of the asynchronous request list
// (core/async.h); each runs on a worker thread of its own, at most HTTP_MAX_THREADS at once, the
// others waiting in the list in states 8 to 10 until a worker ends. When the async stage finds a
// worker ended it marks the request finished, and the request's completion callback builds the
// event map and names the event subtype.
//
// Replies are outside input: the body buffer grows with the bytes that really arrive (an
// announced Content-Length only feeds the progress reports), header lines are parsed within their
// buffer, certificates are verified, redirects stay on http and https and are bounded, and every
// failure ends the request with its "HttpError:" line.
#pragma once
#include <cstdint>

#include "core/async.h"

constexpr int HTTP_MAX_THREADS = 8;
// Every request starts with a body buffer of this many bytes.
constexpr int HTTP_BUFFER_SIZE = 131072;
// Redirects followed before a request fails.
constexpr int HTTP_MAX_REDIRECTS = 10;
// The largest body http_get and http_get_file take (a text held in memory, a file written whole):
// a reply that announces more is refused at its first byte, one that sends more is stopped there,
// and either ends as a request that got no reply.
constexpr int32_t HTTP_MAX_DOWNLOAD = 16 << 20;
// The user agent of every request.
constexpr const char* HTTP_USER_AGENT = "Tessarine HTTP";

// True for a text beginning "http://" or "https://" (compared as written).
bool HTTP_IsWebAddress(const char* text);

// Starters. The caller reads Async_NextRequestId() first: that is the id the request receives.
// Null when no request could be made (the line on the debug console says why); the user data is
// then still the caller's. A body limit above 0 caps the reply as HTTP_MAX_DOWNLOAD describes.
HTTP_REQ_CONTEXT* HTTP_Get(const char* url, AsyncProcessFunc completion, AsyncCleanupFunc cleanup, void* userData,
                           int32_t bodyLimit = 0);
// A form POST of the text (its length up to the terminating zero).
HTTP_REQ_CONTEXT* HTTP_Post(const char* url, const char* body, AsyncProcessFunc completion, AsyncCleanupFunc cleanup,
                            void* userData);
// Any verb with header lines ("Name: value" each ending in CR LF) and a body; a body length of -1
// takes the body as a text ending at its zero, a null body sends none.
HTTP_REQ_CONTEXT* HTTP_Request(const char* url, const char* verb, const char* headers, const uint8_t* body,
                               AsyncProcessFunc completion, AsyncCleanupFunc cleanup, void* userData,
                               int32_t bodyLength);

// The async stage's first step: every ended worker's request becomes finished (its error line
// printed), and a freed worker slot starts the oldest waiting request.
void HttpReq_Reap();
// Takes a request out of the request list and deletes it.
void HttpReq_Unlink(HTTP_REQ_CONTEXT* req);
// Stops every worker (the transfers are abandoned) and waits for them; the records stay in the
// request list for its own clean-up. Shut-down and the end of a game.
void HttpReq_StopWorkers();
// Workers running now.
int HttpReq_RunningCount();
// How long a peer may accept no connection or send nothing before its request ends, for the
// transfers started from now on: 60 seconds, or what a test sets (0 or less sets 60 again).
void HttpReq_SetStallSeconds(long seconds);

// The request's body so far and its size (for completion callbacks, after the worker ended).
const uint8_t* HttpReq_Body(const HTTP_REQ_CONTEXT* req);
int32_t HttpReq_BodySize(const HTTP_REQ_CONTEXT* req);
// Whether the transfer ended without error; a body cut short by a stall or a dropped connection
// is not the whole reply.
bool HttpReq_Complete(const HTTP_REQ_CONTEXT* req);
// Why a transfer that is not whole ended, in a word: "too large" (its body was refused for its
// size), "stalled" (the peer accepted no connection or sent nothing for the stall limit), "cut
// short" (a reply began and its connection ended before it was whole); null for a whole reply and
// for one that never began (refused, unreachable).
const char* HttpReq_Failure(const HTTP_REQ_CONTEXT* req);

// The http_* builtins, in their fixed order (the file group registers them after INI).
void Http_RegisterFunctions();

// Set by every HTTP builtin before it starts a request.
extern bool HttpInUse;

// The lines for the debug console ("HttpError:..."); unset, they go to the debug console.
typedef void (*HttpLogHook)(const char* text);
extern HttpLogHook Http_LogHook;
