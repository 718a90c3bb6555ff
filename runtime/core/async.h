// Asynchronous requests: work finished outside the frame reports back through one request list,
// and the async stage delivers each finished request as an Other event (subtypes 60-75).
#pragma once
#include <cstdint>

struct HTTP_REQ_CONTEXT;

// Builds the event map and gives the event subtype (60 or more runs an event).
typedef int (*AsyncProcessFunc)(HTTP_REQ_CONTEXT* req, void* userData, int* mapIndex);
typedef void (*AsyncCleanupFunc)(HTTP_REQ_CONTEXT* req);
typedef void (*AsyncProgressFunc)(HTTP_REQ_CONTEXT* req);

// 5 and 6 mark an HTTP request sent (6: a POST with headers), 8 to 10 one waiting for a worker
// (form POST, GET, request with a verb and headers).
enum AsyncState : int32_t {
    ASYNC_WORKING = 1, ASYNC_PROGRESS = 3, ASYNC_SENT = 5, ASYNC_SENT_POST = 6, ASYNC_COMPLETE = 7,
    ASYNC_WAIT_POST = 8, ASYNC_WAIT_GET = 9, ASYNC_WAIT_FULL = 10,
};

enum AsyncSubtype : int32_t {
    ASYNC_IMAGE_LOADED = 60, ASYNC_SOUND_LOADED = 61, ASYNC_HTTP = 62, ASYNC_DIALOG = 63,
    ASYNC_IAP = 66, ASYNC_CLOUD = 67, ASYNC_NETWORKING = 68, ASYNC_STEAM = 69, ASYNC_SOCIAL = 70,
    ASYNC_PUSH = 71, ASYNC_SAVE_LOAD = 72, ASYNC_AUDIO_RECORDING = 73, ASYNC_AUDIO_PLAYBACK = 74,
    ASYNC_SYSTEM = 75,
};

struct HTTP_REQ_CONTEXT {
    HTTP_REQ_CONTEXT* next = nullptr;
    uint8_t* data = nullptr;
    void* userData = nullptr;
    char* url = nullptr;
    AsyncProcessFunc process = nullptr;
    AsyncCleanupFunc cleanup = nullptr;
    AsyncProgressFunc progress = nullptr;
    bool active = true;
    int32_t state = ASYNC_WORKING;
    int32_t id = 0;
    int32_t status = 200;
    int32_t headerMap = -1;
    int32_t isDialog = 0;
    int32_t dataSize = 0;
    int32_t received = 0;
    int32_t contentLength = -1;

    // Links the record into the request list (appended, or pushed at the head).
    HTTP_REQ_CONTEXT(const char* url, int size, AsyncProcessFunc process, AsyncCleanupFunc cleanup,
                     void* userData, bool append);
    virtual ~HTTP_REQ_CONTEXT();
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;
};

// The id the next request will take: HTTP, dialogs, posted events and Steam share one counter,
// so ids are unique among them. Callers that start a request read it first and return it.
int32_t Async_NextRequestId();
// Takes an id from the counter (read, then increment) for work kept outside the request list.
int32_t Async_TakeRequestId();
// The request list from its head, for the HTTP layer's walk; hold the lock while walking.
HTTP_REQ_CONTEXT* Async_ListHead();
// Takes a record out of the list without deleting it; under the lock.
void Async_Unlink(HTTP_REQ_CONTEXT* req);

// Posts a finished result: the map is delivered (and then destroyed) in the next async stage.
HTTP_REQ_CONTEXT* Async_PostEvent(int mapIndex, int subtype);
HTTP_REQ_CONTEXT* Async_PostEventWithBuffer(int mapIndex, int bufferIndex, int subtype);
// Changes a record's state from any thread.
void Async_SetState(HTTP_REQ_CONTEXT* req, int state);
// The request list lock ("HttpMutex"); recursive, so event code may start requests.
void Async_Lock();
void Async_Unlock();
// Runs Other (7, subtype) for every instance with it; only 60-64 and 66-75 are accepted.
void Event_PerformAsync(int subtype);
// Deletes every pending request (shut-down).
void Async_FreeAll();
// The id the next request will receive (the counter is not advanced).
int32_t Async_NextId();
int Async_PendingCount();

// The map of the current asynchronous event (-1 outside one): the builtin `async_load`.
extern int32_t g_AsyncLoad;
