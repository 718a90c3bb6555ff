// HTTP requests: the records, the eight worker slots, the workers over libcurl and the per-frame
// reap. Workers touch only their own record (its body buffer, counters, error text and reply
// headers); the counters the async stage reports while a body arrives change under the request
// list lock. The thread table is the main thread's alone.
#include "net/http.h"

#include <curl/curl.h>

#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/console.h"
#include "data/data.h"
#include "net/http_headers.h"
#include "net/http_private.h"

bool HttpInUse = false;
HttpLogHook Http_LogHook = nullptr;

namespace {

// The reply headers of one response are kept up to this size; a larger block ends the request.
constexpr size_t kMaxHeaderBytes = 1u << 20;
// The counters are 32-bit: a body that would pass them ends the request.
constexpr int64_t kMaxBody = INT32_MAX - 1;
// A peer that accepts no connection, or sends nothing for this long, ends the request.
constexpr long kStallSeconds = 60;
// The limit the next transfers take: kStallSeconds unless a test has set a shorter one.
std::atomic<long> g_stallSeconds{kStallSeconds};

enum HttpKind { KIND_GET, KIND_POST, KIND_FULL };

// The room of the largest request body sent so far, kept for the next request's copy: an upload
// of megabytes copies its body into memory already touched rather than a fresh mapping (blocks of
// a megabyte and more are mappings of their own, faulted in page by page and given back when
// freed). One such room at most, of a megabyte or more; a larger body's replaces it. Smaller
// bodies come from the heap, which keeps their memory anyway.
constexpr size_t kKeptBodyBytes = 1u << 20;
std::mutex g_spareLock;
std::vector<uint8_t> g_spareBody;
int64_t g_spareTakes = 0;   // bodies copied into the kept room: the only sign that it served

// Fills a request's body with the bytes, in the kept room when it holds them.
void TakeBody(std::vector<uint8_t>& body, const uint8_t* bytes, size_t count) {
    if (count >= kKeptBodyBytes) {
        std::lock_guard<std::mutex> lock(g_spareLock);
        if (g_spareBody.capacity() >= count && g_spareBody.capacity() > body.capacity()) {
            body.swap(g_spareBody);
            ++g_spareTakes;
        }
    }
    body.assign(bytes, bytes + count);
}

// A finished request's body room becomes the kept one when it is the larger.
void KeepBody(std::vector<uint8_t>& body) {
    if (body.capacity() < kKeptBodyBytes) return;
    std::lock_guard<std::mutex> lock(g_spareLock);
    if (body.capacity() > g_spareBody.capacity()) {
        body.clear();
        body.swap(g_spareBody);
    }
}

struct HttpRequest : HTTP_REQ_CONTEXT {
    HttpKind kind;
    std::vector<uint8_t> body;   // the request body
    bool hasBody = false;
    std::string verb, headerText;
    std::string error;           // "%s: %s\n" once something failed
    std::string rawHeaders;      // the header lines of the latest response
    bool gotResponse = false;    // a final response's status was read
    bool bodyBegun = false;      // the final response's first body bytes came
    int64_t bodyLimit = kMaxBody;   // a body past this ends the request with none
    bool tooLarge = false;       // the body was refused: the request ends as one without a reply
    bool complete = false;       // the transfer ended without error: the body is the whole reply
    bool timedOut = false;       // the peer accepted no connection or sent nothing for the stall limit
    bool cut = false;            // a reply began and its connection ended before the reply was whole
    CURL* easy = nullptr;         // the worker's transfer while it runs
    std::thread worker;
    std::atomic<bool> ended{false};

    HttpRequest(const char* u, HttpKind k, AsyncProcessFunc completion, AsyncCleanupFunc cleanup, void* ud)
        : HTTP_REQ_CONTEXT(u, HTTP_BUFFER_SIZE, completion, cleanup, ud, false), kind(k) {}
    ~HttpRequest() override {
        // Records are deleted only after their worker was joined; this is the last guard.
        if (worker.joinable()) worker.join();
        KeepBody(body);
    }
};

HttpRequest* g_slots[HTTP_MAX_THREADS];
int g_running = 0;
std::atomic<bool> g_stopping{false};
bool g_curlReady = false;

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (Http_LogHook) Http_LogHook(text);
    else Console_Debug("%s", text);
}

void SetError(HttpRequest* r, const char* function, const char* message) {
    char text[512];
    snprintf(text, sizeof text, "%s: %s\n", function, message);
    r->error = text;
}

// The one library handle, opened on the first request and kept for the process.
bool OpenInternet() {
    if (g_curlReady) return true;
    CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
        Log("%s: %s\n", "InternetOpen", curl_easy_strerror(code));
        return false;
    }
    g_curlReady = true;
    return true;
}

// ---- the worker ----

size_t OnBody(char* bytes, size_t size, size_t count, void* user) {
    HttpRequest* r = (HttpRequest*)user;
    size_t n = size * count;
    if (n == 0) return 0;
    if (!r->bodyBegun) {
        // The first body bytes of the final response: its headers are in, the body is on its way.
        r->bodyBegun = true;
        r->gotResponse = true;
        curl_off_t length = -1;
        curl_easy_getinfo(r->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        Async_Lock();
        r->contentLength = length < 0 ? -1 : (int32_t)(length > INT32_MAX ? INT32_MAX : length);
        r->state = ASYNC_PROGRESS;
        Async_Unlock();
        if (length > r->bodyLimit) {
            r->tooLarge = true;
            SetError(r, "InternetReadFile", "reply too large");
            return 0;
        }
    }
    if ((int64_t)r->received + (int64_t)n > r->bodyLimit) {
        r->tooLarge = true;
        SetError(r, "InternetReadFile", "reply too large");
        return 0;
    }
    // Grown by half whenever the bytes just read do not fit, never to an announced length.
    int64_t needed = (int64_t)r->received + (int64_t)n;
    if (needed > r->dataSize) {
        int64_t size64 = r->dataSize > 0 ? r->dataSize : HTTP_BUFFER_SIZE;
        while (size64 < needed) size64 += size64 / 2;
        if (size64 > kMaxBody) size64 = kMaxBody;
        uint8_t* grown = (uint8_t*)realloc(r->data, (size_t)size64);
        if (!grown) {
            SetError(r, "InternetReadFile", "out of memory");
            return 0;
        }
        r->data = grown;
        r->dataSize = (int32_t)size64;
    }
    memcpy(r->data + r->received, bytes, n);
    Async_Lock();
    r->received += (int32_t)n;
    Async_Unlock();
    return n;
}

bool HasHeader(const std::string& text, const char* name) {
    size_t n = strlen(name), start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end - start > n && strncasecmp(text.c_str() + start, name, n) == 0 && text[start + n] == ':') return true;
        start = end + 1;
    }
    return false;
}

size_t OnHeader(char* bytes, size_t size, size_t count, void* user) {
    HttpRequest* r = (HttpRequest*)user;
    size_t n = size * count;
    // Each response (a redirect, an interim 100, a proxy's reply) begins with its status line;
    // only the last one's headers are kept.
    if (n >= 5 && memcmp(bytes, "HTTP/", 5) == 0) r->rawHeaders.clear();
    if (r->rawHeaders.size() + n > kMaxHeaderBytes) {
        SetError(r, "HttpQueryInfo", "reply headers too large");
        return 0;
    }
    r->rawHeaders.append(bytes, n);
    // The blank line ends a head. A final response's head (not an interim 1xx one's, nor that of a
    // redirect the library follows) begins the reply: a connection that ends after it cut the
    // reply short, body or none.
    if (n <= 2 && (bytes[0] == '\r' || bytes[0] == '\n')) {
        long code = 0;
        curl_easy_getinfo(r->easy, CURLINFO_RESPONSE_CODE, &code);
        const bool followed = code >= 300 && code < 400 && HasHeader(r->rawHeaders, "Location");
        if (code >= 200 && !followed) r->gotResponse = true;
    }
    return n;
}

int OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return g_stopping.load() ? 1 : 0; }

bool IsTokenText(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (c <= ' ' || c >= 127 || strchr("\"(),/:;<=>?@[\\]{}", c)) return false;
    return true;
}

void Perform(HttpRequest* r) {
    std::string problem;
    std::string url = HttpReq_RequestedUrl(r->url, &problem);
    if (url.empty()) {
        SetError(r, "InternetCanonicalizeUrl", problem.c_str());
        return;
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        SetError(r, "InternetConnect", "out of memory");
        return;
    }
    r->easy = easy;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, HTTP_USER_AGENT);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, (long)HTTP_MAX_REDIRECTS);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    const long stall = g_stallSeconds.load();
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, stall);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stall);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, r);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, r);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);

    struct curl_slist* headers = nullptr;
    bool acceptAny = true;
    int state = ASYNC_SENT;
    const char* body = r->body.empty() ? "" : (const char*)r->body.data();
    if (r->kind == KIND_GET) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        acceptAny = false;
    } else if (r->kind == KIND_POST) {
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)r->body.size());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body);
    } else {
        // The verb goes on the request line as it is: only a plain token is sent.
        if (!IsTokenText(r->verb)) {
            SetError(r, "HttpOpenRequest", "the verb is not a plain word");
            r->easy = nullptr;
            curl_easy_cleanup(easy);
            return;
        }
        if (r->verb == "GET") {
            acceptAny = false;
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (r->verb == "POST") {
            state = ASYNC_SENT_POST;
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
        } else if (r->verb == "HEAD") {
            state = ASYNC_WORKING;
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else {
            state = ASYNC_WORKING;
        }
        if (r->verb != "GET" && r->verb != "POST" && r->verb != "HEAD")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r->verb.c_str());
        if (r->hasBody && r->verb != "HEAD") {
            if (r->verb == "GET") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "GET");
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)r->body.size());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body);
        } else if (r->verb == "POST") {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)0);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
        }
        size_t start = 0;
        const std::string& text = r->headerText;
        while (start < text.size()) {
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos) end = text.size();
            if (end > start) headers = curl_slist_append(headers, text.substr(start, end - start).c_str());
            start = end + 1;
        }
        // Only the caller's headers go out: none of the library's own form defaults.
        if (!HasHeader(text, "Content-Type")) headers = curl_slist_append(headers, "Content-Type:");
        if (!acceptAny && HasHeader(text, "Accept")) acceptAny = true;
    }
    if (!acceptAny) headers = curl_slist_append(headers, "Accept:");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    Async_SetState(r, state);

    CURLcode result = curl_easy_perform(easy);
    r->complete = result == CURLE_OK && !r->tooLarge;
    r->timedOut = !r->complete && !r->tooLarge && result == CURLE_OPERATION_TIMEDOUT;
    r->cut = !r->complete && !r->tooLarge && !r->timedOut && (result == CURLE_PARTIAL_FILE || r->gotResponse);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (r->tooLarge) {
        // Nothing of a refused body is kept: no part of it is a reply.
        Async_Lock();
        r->received = 0;
        Async_Unlock();
        r->rawHeaders.clear();
    } else if (result == CURLE_OK || r->received > 0) {
        // A final response was read: its status and headers are the request's.
        r->gotResponse = true;
        Async_Lock();
        r->status = (int32_t)status;
        r->contentLength = length < 0 ? -1 : (int32_t)(length > INT32_MAX ? INT32_MAX : length);
        Async_Unlock();
    } else {
        r->rawHeaders.clear();
    }
    if (result != CURLE_OK && r->error.empty()) {
        const char* message = errorText[0] ? errorText : curl_easy_strerror(result);
        const char* function = "InternetReadFile";
        if (result == CURLE_URL_MALFORMAT) function = "HttpOpenRequest";
        else if (r->received == 0) function = "HttpSendRequest";
        SetError(r, function, message);
    }
    curl_slist_free_all(headers);
    r->easy = nullptr;
    curl_easy_cleanup(easy);
}

void WorkerMain(HttpRequest* r) {
    Perform(r);
    r->ended.store(true, std::memory_order_release);
}

int WaitingState(HttpKind kind) {
    return kind == KIND_POST ? ASYNC_WAIT_POST : kind == KIND_FULL ? ASYNC_WAIT_FULL : ASYNC_WAIT_GET;
}

void AddHeader(void* context, const char* name, size_t nameLength, const char* value, size_t valueLength) {
    std::string n(name, nameLength), v(value, valueLength);
    // A name already in the map keeps its first value.
    DsMap_AddStringLocked(*(int32_t*)context, n.c_str(), v.c_str());
}

// Starts the worker, or leaves the request waiting when every slot is taken. False when the
// request was given up (and deleted): a starter's caller still holds its user data then, while a
// request that waited had its caller long gone, so its clean-up releases the user data.
bool StartThread(HttpRequest* r, bool waited) {
    if (g_running >= HTTP_MAX_THREADS) {
        Async_SetState(r, WaitingState(r->kind));
        return true;
    }
    try {
        r->worker = std::thread(WorkerMain, r);
    } catch (const std::exception& e) {
        Log("%s: %s\n", "Create Http Thread", e.what());
        if (waited && r->cleanup) r->cleanup(r);
        HttpReq_Unlink(r);
        return false;
    }
    g_slots[g_running++] = r;
    return true;
}

// The waiting request nearest the tail of the list is the oldest one.
void StartWaiting() {
    HttpRequest* oldest = nullptr;
    Async_Lock();
    for (HTTP_REQ_CONTEXT* q = Async_ListHead(); q; q = q->next)
        if (q->state == ASYNC_WAIT_POST || q->state == ASYNC_WAIT_GET || q->state == ASYNC_WAIT_FULL)
            oldest = static_cast<HttpRequest*>(q);
    if (oldest) oldest->state = ASYNC_WORKING;
    Async_Unlock();
    if (oldest) StartThread(oldest, true);
}

HttpRequest* Make(const char* url, HttpKind kind, AsyncProcessFunc completion, AsyncCleanupFunc cleanup,
                  void* userData) {
    if (!OpenInternet()) return nullptr;
    return new HttpRequest(url, kind, completion, cleanup, userData);
}
}  // namespace

std::string HttpReq_RequestedUrl(const char* text, std::string* error) {
    CURLU* u = curl_url();
    if (!u) {
        *error = "out of memory";
        return "";
    }
    // Blanks are written as %20, as a browser writes them; nothing else is re-encoded.
    std::string given;
    for (const char* c = text ? text : ""; *c; ++c) given += *c == ' ' ? std::string("%20") : std::string(1, *c);
    std::string out;
    CURLUcode code = curl_url_set(u, CURLUPART_URL, given.c_str(), 0);
    if (code == CURLUE_OK) {
        curl_url_set(u, CURLUPART_PASSWORD, nullptr, 0);
        char* scheme = nullptr;
        char* port = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        // Port 443 is the secure port whatever the scheme says.
        if (curl_url_get(u, CURLUPART_PORT, &port, 0) == CURLUE_OK && scheme && strcmp(scheme, "http") == 0 &&
            strcmp(port, "443") == 0)
            curl_url_set(u, CURLUPART_SCHEME, "https", 0);
        curl_free(scheme);
        curl_free(port);
        char* full = nullptr;
        code = curl_url_get(u, CURLUPART_URL, &full, 0);
        if (code == CURLUE_OK && full) out = full;
        curl_free(full);
    }
    if (out.empty()) *error = curl_url_strerror(code);
    curl_url_cleanup(u);
    return out;
}

HttpKeptBody HttpReq_KeptBody() {
    std::lock_guard<std::mutex> lock(g_spareLock);
    return {g_spareBody.capacity(), g_spareTakes};
}

void HttpReq_DropKeptBody() {
    std::lock_guard<std::mutex> lock(g_spareLock);
    std::vector<uint8_t>().swap(g_spareBody);
}

bool HTTP_IsWebAddress(const char* text) {
    return text && (strncmp(text, "http://", 7) == 0 || strncmp(text, "https://", 8) == 0);
}

HTTP_REQ_CONTEXT* HTTP_Get(const char* url, AsyncProcessFunc completion, AsyncCleanupFunc cleanup, void* userData,
                           int32_t bodyLimit) {
    HttpRequest* r = Make(url, KIND_GET, completion, cleanup, userData);
    if (!r) return nullptr;
    if (bodyLimit > 0) r->bodyLimit = bodyLimit;
    return StartThread(r, false) ? r : nullptr;
}

HTTP_REQ_CONTEXT* HTTP_Post(const char* url, const char* body, AsyncProcessFunc completion, AsyncCleanupFunc cleanup,
                            void* userData) {
    HttpRequest* r = Make(url, KIND_POST, completion, cleanup, userData);
    if (!r) return nullptr;
    if (body) TakeBody(r->body, (const uint8_t*)body, strlen(body));
    r->hasBody = true;
    return StartThread(r, false) ? r : nullptr;
}

HTTP_REQ_CONTEXT* HTTP_Request(const char* url, const char* verb, const char* headers, const uint8_t* body,
                               AsyncProcessFunc completion, AsyncCleanupFunc cleanup, void* userData,
                               int32_t bodyLength) {
    HttpRequest* r = Make(url, KIND_FULL, completion, cleanup, userData);
    if (!r) return nullptr;
    r->verb = verb ? verb : "GET";
    r->headerText = headers ? headers : "";
    if (body) {
        size_t n = bodyLength < 0 ? strlen((const char*)body) : (size_t)bodyLength;
        TakeBody(r->body, body, n);
        r->hasBody = true;
    }
    return StartThread(r, false) ? r : nullptr;
}

void HttpReq_Reap() {
    for (int i = 0; i < g_running; ++i) {
        HttpRequest* r = g_slots[i];
        if (!r->ended.load(std::memory_order_acquire)) continue;
        r->worker.join();
        if (!r->error.empty()) Log("HttpError:%s\n", r->error.c_str());
        if (r->gotResponse && r->headerMap >= 0)
            HttpReq_ParseHeaders(r->rawHeaders.data(), r->rawHeaders.size(), AddHeader, &r->headerMap);
        Async_SetState(r, ASYNC_COMPLETE);
        // The last slot moves here and is looked at in the next frame.
        g_slots[i] = g_slots[g_running - 1];
        g_slots[--g_running] = nullptr;
        if (g_running == HTTP_MAX_THREADS - 1) StartWaiting();
    }
}

void HttpReq_Unlink(HTTP_REQ_CONTEXT* req) {
    Async_Unlink(req);
    delete req;
}

void HttpReq_StopWorkers() {
    g_stopping.store(true);
    for (int i = 0; i < g_running; ++i) {
        if (g_slots[i]->worker.joinable()) g_slots[i]->worker.join();
        g_slots[i] = nullptr;
    }
    g_running = 0;
    g_stopping.store(false);
}

int HttpReq_RunningCount() { return g_running; }

void HttpReq_SetStallSeconds(long seconds) { g_stallSeconds.store(seconds > 0 ? seconds : kStallSeconds); }

const uint8_t* HttpReq_Body(const HTTP_REQ_CONTEXT* req) { return req->data; }
int32_t HttpReq_BodySize(const HTTP_REQ_CONTEXT* req) { return req->received; }
bool HttpReq_Complete(const HTTP_REQ_CONTEXT* req) {
    const HttpRequest* r = dynamic_cast<const HttpRequest*>(req);
    return r && r->complete;
}
const char* HttpReq_Failure(const HTTP_REQ_CONTEXT* req) {
    const HttpRequest* r = dynamic_cast<const HttpRequest*>(req);
    if (!r || r->complete) return nullptr;
    if (r->tooLarge) return "too large";
    if (r->timedOut) return "stalled";
    if (r->cut) return "cut short";
    return nullptr;
}
