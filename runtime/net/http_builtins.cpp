// The HTTP builtins: their argument handling and the maps their completions post (HTTP event,
// subtype 62). A reply arrives as text, into a file of the save area, or into a buffer.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/async.h"
#include "core/console.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/data.h"
#include "data/ds_map.h"
#include "data/save_area.h"
#include "net/http.h"
#include "script/builtin_table.h"
#include "script/code.h"

namespace {

enum ReplyKind { REPLY_TEXT, REPLY_FILE, REPLY_BUFFER };

struct HttpReply {
    ReplyKind kind;
    std::string file;        // the local name as the script gave it
    int32_t buffer = -1;
};

void FreeReply(HTTP_REQ_CONTEXT* req) {
    delete (HttpReply*)req->userData;
    req->userData = nullptr;
}

int FinishReply(HTTP_REQ_CONTEXT* req, void* userData, int* mapIndex) {
    HttpReply* reply = (HttpReply*)userData;
    const uint8_t* body = HttpReq_Body(req);
    int32_t size = HttpReq_BodySize(req);
    const char* url = req->url ? req->url : "";
    // A body cut short (the peer stalled or dropped the connection mid-reply) is a failed request:
    // it is never written as the file asked for, and no reply kind reports it as a success.
    bool whole = HttpReq_Complete(req);
    double status = size > 0 && whole ? 0 : -1;
    if (reply->kind == REPLY_FILE) {
        bool written = whole && size > 0 && LoadSave_WriteFile(reply->file.c_str(), body, size);
        // A download that failed says why, so that a stalled one and one cut off can be told apart.
        const char* failure = HttpReq_Failure(req);
        *mapIndex = DsMap_CreateFromArgs(7, "id", (double)req->id, (const char*)nullptr, "url", 0.0, url, "result", 0.0,
                                         reply->file.c_str(), "http_status", (double)req->status, (const char*)nullptr,
                                         "response_headers", (double)req->headerMap, (const char*)nullptr, "status",
                                         written ? 0.0 : -1.0, (const char*)nullptr, "failure", 0.0,
                                         written || !failure ? "" : failure);
    } else if (reply->kind == REPLY_BUFFER) {
        double position = 0;
        if (IBuffer* b = Buffer_Get(reply->buffer)) {
            int32_t end = size > 0 ? Buffer_CopyMemoryToBuffer(b, body, size, 0, size, b->m_Position, true,
                                                               b->m_Type == BUFFER_WRAP, false)
                                   : -1;
            if (end >= 0) b->m_Position = end;
            position = b->m_Position;
            if (--b->m_UserCount < 0) {
                Console_Debug("Decrementing buffer ref count to less than zero\n");
                b->m_UserCount = 0;
            }
        }
        *mapIndex = DsMap_CreateFromArgs(8, "id", (double)req->id, (const char*)nullptr, "url", 0.0, url, "result",
                                         position, (const char*)nullptr, "http_status", (double)req->status,
                                         (const char*)nullptr, "response_headers", (double)req->headerMap,
                                         (const char*)nullptr, "contentLength", (double)size, (const char*)nullptr,
                                         "sizeDownloaded", (double)size, (const char*)nullptr, "status", status,
                                         (const char*)nullptr);
    } else {
        std::string text(body ? (const char*)body : "", body ? (size_t)size : 0);
        *mapIndex = DsMap_CreateFromArgs(6, "id", (double)req->id, (const char*)nullptr, "url", 0.0, url, "result", 0.0,
                                         text.c_str(), "http_status", (double)req->status, (const char*)nullptr,
                                         "response_headers", (double)req->headerMap, (const char*)nullptr, "status",
                                         status, (const char*)nullptr);
    }
    return ASYNC_HTTP;
}

bool IsNumber(const RValue& v) {
    int k = v.Kind();
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

bool HasLineBreak(const char* text) { return text && (strchr(text, '\r') || strchr(text, '\n')); }

void F_HttpGet(BuiltinArgs& a) {
    HttpInUse = true;
    a.SetReal(-1);
    const char* url = a.Str(0);
    if (!HTTP_IsWebAddress(url)) return;
    int32_t id = Async_NextRequestId();
    HttpReply* reply = new HttpReply{REPLY_TEXT, {}, -1};
    if (!HTTP_Get(url, FinishReply, FreeReply, reply, HTTP_MAX_DOWNLOAD)) delete reply;
    a.SetReal(id);
}

void F_HttpGetFile(BuiltinArgs& a) {
    HttpInUse = true;
    a.SetReal(-1);
    const char* url = a.Str(0);
    const char* local = a.Str(1);
    if (!HTTP_IsWebAddress(url)) return;
    // The folders of the file are made now; the file is written when the reply is complete.
    char path[LOADSAVE_NAME_MAX];
    LoadSave_SaveFileName(path, sizeof path, local);
    if (path[0]) File_CreateParentDirectory(path);
    int32_t id = Async_NextRequestId();
    HttpReply* reply = new HttpReply{REPLY_FILE, local ? local : "", -1};
    if (!HTTP_Get(url, FinishReply, FreeReply, reply, HTTP_MAX_DOWNLOAD)) delete reply;
    a.SetReal(id);
}

void F_HttpPostString(BuiltinArgs& a) {
    HttpInUse = true;
    a.SetReal(-1);
    const char* url = a.Str(0);
    if (!HTTP_IsWebAddress(url)) return;
    int32_t id = Async_NextRequestId();
    HttpReply* reply = new HttpReply{REPLY_TEXT, {}, -1};
    if (!HTTP_Post(url, a.Str(1), FinishReply, FreeReply, reply)) delete reply;
    a.SetReal(id);
}

// The header lines of a map, "key: value" each with CR LF, in the map's order. A "Content-Length"
// given as a string shortens the body (never lengthens it past what there is) and its line
// carries the length that is sent.
std::string HeaderLines(int32_t mapIndex, int64_t available, int64_t* bodyLength) {
    std::string lines;
    DsLockGuard lock;
    CDS_Map* map = DsMap_Get(mapIndex);
    if (!map) return lines;
    for (DsMapNode* n = map->FindFirst(); n; n = map->Next(n)) {
        char* key = RValue_ToNewText(&n->key);
        char* value = RValue_ToNewText(&n->value);
        // A line break inside a key or value would start a header of its own.
        if (HasLineBreak(key) || HasLineBreak(value)) {
            Console_Debug("http_request: header \"%s\" holds a line break and is not sent\n", key ? key : "");
        } else if (key && strcmp(key, "Content-Length") == 0 && n->value.Kind() == VALUE_STRING) {
            int64_t length = strtoll(value ? value : "", nullptr, 10);
            if (length < 0) length = 0;
            if (length > available) length = available;
            if (*bodyLength < 0 || length < *bodyLength) *bodyLength = length;
            lines += "Content-Length: " + std::to_string(*bodyLength < 0 ? length : *bodyLength) + "\r\n";
        } else {
            lines += std::string(key ? key : "") + ": " + (value ? value : "") + "\r\n";
        }
        Code_FreeMemory(key);
        Code_FreeMemory(value);
    }
    return lines;
}

void F_HttpRequest(BuiltinArgs& a) {
    HttpInUse = true;
    a.SetReal(-1);
    const char* url = a.Str(0);
    if (!HTTP_IsWebAddress(url)) return;
    const char* method = a.Str(1);
    const RValue& headerArg = a.Value(2);
    const RValue& bodyArg = a.Value(3);

    const uint8_t* body = nullptr;
    int64_t available = 0;        // bytes the body really has
    int64_t bodyLength = -1;      // -1: the text up to its end
    int32_t receiver = -1;
    if (bodyArg.Kind() == VALUE_STRING) {
        const char* text = RValue_GetText(&bodyArg);
        body = (const uint8_t*)(text ? text : "");
        available = (int64_t)strlen((const char*)body);
    } else if (IsNumber(bodyArg)) {
        int32_t index = (int32_t)RValue_ToReal(&bodyArg);
        if (IBuffer* b = Buffer_Get(index)) {
            if (b->m_UsedSize > 0) {
                body = b->m_pData;
                available = bodyLength = b->m_UsedSize;
            } else {
                // An empty buffer takes the reply instead; it stays in use until the reply is in.
                receiver = index;
                ++b->m_UserCount;
            }
        }
    }
    std::string headers = IsNumber(headerArg) ? HeaderLines((int32_t)RValue_ToReal(&headerArg), available, &bodyLength)
                                              : std::string();
    if (body && bodyLength < 0) bodyLength = available;
    int32_t id = Async_NextRequestId();
    HttpReply* reply = new HttpReply{receiver >= 0 ? REPLY_BUFFER : REPLY_TEXT, {}, receiver};
    if (!HTTP_Request(url, method, headers.c_str(), body, FinishReply, FreeReply, reply, (int32_t)bodyLength)) {
        delete reply;
        if (IBuffer* b = Buffer_Get(receiver))
            if (b->m_UserCount > 0) --b->m_UserCount;
    }
    a.SetReal(id);
}

void F_HttpGetRequestCrossOrigin(BuiltinArgs& a) { a.SetString(""); }
void F_HttpSetRequestCrossOrigin(BuiltinArgs&) {}
}  // namespace

void Http_RegisterFunctions() {
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("http_get", 1, "s", F_HttpGet),
        BUILTIN_ROW("http_get_file", 2, "ss", F_HttpGetFile),
        BUILTIN_ROW("http_post_string", 2, "ss", F_HttpPostString),
        BUILTIN_ROW("http_request", 4, "ssvv", F_HttpRequest),
        BUILTIN_ROW("http_get_request_crossorigin", 0, "", F_HttpGetRequestCrossOrigin),
        BUILTIN_ROW("http_set_request_crossorigin", 1, "v", F_HttpSetRequestCrossOrigin),
    };
    Builtin_RegisterTable(kRows);
}
