#include "core/async.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "core/async_services.h"
#include "net/http.h"
#include "script/instance.h"

int32_t g_AsyncLoad = -1;

namespace {
std::recursive_mutex& HttpMutex() {
    static std::recursive_mutex* m = new std::recursive_mutex;   // created on first use, never destroyed
    return *m;
}
HTTP_REQ_CONTEXT* g_head = nullptr;
int32_t g_nextId = 0;

struct PostedEvent {
    int map, subtype, buffer;
};

int PostedProcess(HTTP_REQ_CONTEXT*, void* userData, int* mapIndex) {
    PostedEvent* e = (PostedEvent*)userData;
    *mapIndex = e->map;
    return e->subtype;
}

void PostedCleanup(HTTP_REQ_CONTEXT* req) {
    PostedEvent* e = (PostedEvent*)req->userData;
    if (!e) return;
    if (AsyncMap_Exists(e->map)) AsyncMap_Destroy(e->map);
    if (e->buffer >= 0) Async_DestroyBuffer(e->buffer);
    delete e;
    req->userData = nullptr;
}

void Unlink(HTTP_REQ_CONTEXT* req) {
    for (HTTP_REQ_CONTEXT** link = &g_head; *link; link = &(*link)->next)
        if (*link == req) {
            *link = req->next;
            req->next = nullptr;
            return;
        }
}
}  // namespace

void Async_Lock() { HttpMutex().lock(); }
int32_t Async_NextRequestId() {
    std::lock_guard<std::recursive_mutex> http(HttpMutex());
    return g_nextId;
}
int32_t Async_TakeRequestId() {
    std::lock_guard<std::recursive_mutex> http(HttpMutex());
    return g_nextId++;
}
HTTP_REQ_CONTEXT* Async_ListHead() { return g_head; }
void Async_Unlink(HTTP_REQ_CONTEXT* req) {
    std::lock_guard<std::recursive_mutex> http(HttpMutex());
    Unlink(req);
}
void Async_Unlock() { HttpMutex().unlock(); }

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* u, int size, AsyncProcessFunc p, AsyncCleanupFunc c, void* ud,
                                   bool append) {
    std::lock_guard<std::recursive_mutex> http(HttpMutex());
    AsyncDsLock ds;
    if (size > 0) {
        data = (uint8_t*)malloc((size_t)size);
        memset(data, 0xff, (size_t)size);
        dataSize = size;
    }
    userData = ud;
    url = u ? strdup(u) : nullptr;
    process = p;
    cleanup = c;
    id = g_nextId++;
    headerMap = AsyncMap_Create();
    if (append) {
        HTTP_REQ_CONTEXT** link = &g_head;
        while (*link) link = &(*link)->next;
        *link = this;
    } else {
        next = g_head;
        g_head = this;
    }
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
    std::lock_guard<std::recursive_mutex> http(HttpMutex());
    free(data);
    free(url);
    if (headerMap >= 0) {
        AsyncDsLock ds;
        if (AsyncMap_Exists(headerMap)) AsyncMap_Destroy(headerMap);
    }
}

HTTP_REQ_CONTEXT* Async_PostEventWithBuffer(int mapIndex, int bufferIndex, int subtype) {
    std::lock_guard<std::recursive_mutex> http(HttpMutex());
    HTTP_REQ_CONTEXT* req =
        new HTTP_REQ_CONTEXT(nullptr, 0, PostedProcess, PostedCleanup, new PostedEvent{mapIndex, subtype, bufferIndex}, true);
    req->state = ASYNC_COMPLETE;
    return req;
}

HTTP_REQ_CONTEXT* Async_PostEvent(int mapIndex, int subtype) { return Async_PostEventWithBuffer(mapIndex, -1, subtype); }

void Async_SetState(HTTP_REQ_CONTEXT* req, int state) {
    std::lock_guard<std::recursive_mutex> http(HttpMutex());
    req->state = state;
}

int Async_PendingCount() {
    std::lock_guard<std::recursive_mutex> http(HttpMutex());
    int n = 0;
    for (HTTP_REQ_CONTEXT* r = g_head; r; r = r->next) ++n;
    return n;
}

void Async_FreeAll() {
    // Workers write into their records until they end: stop them before the records go.
    HttpReq_StopWorkers();
    std::lock_guard<std::recursive_mutex> http(HttpMutex());
    while (HTTP_REQ_CONTEXT* r = g_head) {
        g_head = r->next;
        if (r->cleanup) r->cleanup(r);
        delete r;
    }
}

void Event_PerformAsync(int subtype) {
    if (subtype < 60 || subtype > 75 || subtype == 65) return;
    int64_t stamp = g_StageCounter++;
    int count;
    const int32_t* objects = Event_ObjectList(EV_OTHER, subtype, &count);
    for (int k = 0; k < count; ++k) {
        CObject* obj = Object_FindByIndex(objects[k]);
        if (!obj) continue;
        for (InstListNode* n = obj->ownInstances.first; n;) {
            InstListNode* next = n->next;
            CInstance* inst = n->inst;
            if (inst->IsActive() && inst->creationStep <= stamp) Instance_PerformEvent(inst, inst, EV_OTHER, subtype);
            n = next;
        }
    }
}

// One delivery taken from the list under both locks, then run with no lock held, so game code
// in the event never runs while a worker waits on the request list.
struct Delivery {
    HTTP_REQ_CONTEXT* finished = nullptr;   // unlinked, to be processed and deleted
    int progressMap = -1;                   // a progress report to deliver
};

// The walk over the request list: from the head, or on from the record after a progress report.
struct Walk {
    bool started = false;
    HTTP_REQ_CONTEXT* next = nullptr;
};

static bool TakeNext(Walk* walk, Delivery* out) {
    std::lock_guard<std::recursive_mutex> http(HttpMutex());
    AsyncDsLock ds;
    HTTP_REQ_CONTEXT* r = walk->started ? walk->next : g_head;
    walk->started = true;
    for (; r; r = r->next) {
        if (!r->active) continue;
        if (r->progress) r->progress(r);
        if (r->state == ASYNC_PROGRESS && r->process) {
            int map = AsyncMap_Create();
            AsyncMap_AddReal(map, "id", r->id);
            AsyncMap_AddReal(map, "status", 1);
            AsyncMap_AddString(map, "url", r->url ? r->url : "");
            AsyncMap_AddReal(map, "contentLength", r->contentLength);
            AsyncMap_AddReal(map, "sizeDownloaded", r->received);
            out->progressMap = map;
            walk->next = r->next;
            return true;
        }
        if (r->state == ASYNC_COMPLETE) {
            Unlink(r);
            out->finished = r;
            // Records made or finished by the event are seen in this stage: walk again from the head.
            walk->started = false;
            return true;
        }
    }
    return false;
}

void Event_HandleAsync() {
    // Requests whose worker has ended become finished before the walk, so they arrive this stage.
    HttpReq_Reap();
    Walk walk;
    Delivery d;
    // Bounded so that a request that re-posts itself in its own event cannot hold the frame forever.
    for (int guard = 0; guard < 100000 && TakeNext(&walk, &d); ++guard) {
        if (d.progressMap >= 0) {
            g_AsyncLoad = d.progressMap;
            Event_PerformAsync(ASYNC_HTTP);
            g_AsyncLoad = -1;
            AsyncMap_Destroy(d.progressMap);
        } else if (HTTP_REQ_CONTEXT* r = d.finished) {
            int map = -1;
            int subtype = r->process ? r->process(r, r->userData, &map) : 0;
            if (subtype >= 60) {
                g_AsyncLoad = map;
                Event_PerformAsync(subtype);
                g_AsyncLoad = -1;
            }
            if (map >= 0 && AsyncMap_Exists(map)) AsyncMap_Destroy(map);
            if (r->cleanup) r->cleanup(r);
            delete r;
        }
        d = Delivery{};
    }
}

int32_t Async_NextId() { return g_nextId; }
