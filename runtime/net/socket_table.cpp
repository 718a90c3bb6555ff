// The socket table, its lock, the settings, the Networking events and the frame's network stage.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "core/async.h"
#include "core/console.h"
#include "core/memory.h"
#include "core/runner.h"
#include "core/runtime_error.h"
#include "core/timing.h"
#include "data/buffer_table.h"
#include "data/data.h"
#include "net/net_private.h"

// An id is an index into this table. An entry can hold a socket or a server, and holds neither
// just after SocketTable_Alloc.
SocketEntry g_SocketTable[SOCKET_TABLE_SIZE];
NetworkClock Network_Clock = Timing_Time;
NetworkTextHook Network_ErrorHook = nullptr;
// Setting this also turns logging on: Net_Log and Net_LogDump return early when there is no hook
// and the console is not verbose.
NetworkTextHook Network_LogHook = nullptr;
// Called by Post with the map's id just before the event is queued; unlike the error and log
// hooks, it does not replace the normal path.
NetworkEventHook Network_EventHook = nullptr;

namespace {
// The mutex has to be recursive: Network_FreeSocketOf holds it while calling
// Network_DestroySocket, which takes it again. A plain mutex would lock up there.
std::recursive_mutex& SocketMutex() {
    static std::recursive_mutex* m = new std::recursive_mutex;   // created on first use, never destroyed
    return *m;
}

// One past the highest id ever taken: the frame's pass and the server service stop there.
int g_tableEnd = 0;

int32_t g_connectTimeout = 50000;
bool g_nonBlockingConnect = false;
// Fills the text place in DsMap_CreateFromArgs, which takes a key, a number and a text for each
// entry. Numeric entries pass this null; text entries pass 0.0 and their string.
const char* const kNoText = nullptr;
}  // namespace

void SocketMutex_Lock() { SocketMutex().lock(); }
void SocketMutex_Unlock() { SocketMutex().unlock(); }

int32_t Network_ConnectTimeout() { return g_connectTimeout; }
bool Network_NonBlockingConnect() { return g_nonBlockingConnect; }
void Network_SetConnectTimeout(int32_t ms) { g_connectTimeout = ms; }
void Network_SetNonBlockingConnect(bool on) { g_nonBlockingConnect = on; }
void Network_ResetSettings() {
    g_connectTimeout = 50000;
    g_nonBlockingConnect = false;
}

int64_t Net_Now() { return Network_Clock ? Network_Clock() : Timing_Time(); }

bool Net_Debugging() { return g_Runner.networkDebug; }

void Net_Log(const char* format, ...) {
    if (!Network_LogHook && !Console_IsVerbose()) return;
    char text[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (Network_LogHook) Network_LogHook(text);
    else Console_Debug("%s", text);
}

void Net_LogDump(const char* label, const uint8_t* bytes, size_t size) {
    if (!Network_LogHook && !Console_IsVerbose()) return;
    Net_Log("%s", label);
    std::string dump = Net_HexDump(bytes, size);
    // Goes line by line, because Net_Log cuts text after 4095 characters. Each piece keeps its
    // newline: with a newline at position 2 of a 5-character dump, the first pass logs positions 0
    // to 2 and moves to 3, and the second finds no newline and ends at 5.
    for (size_t at = 0; at < dump.size();) {
        size_t end = dump.find('\n', at);
        end = end == std::string::npos ? dump.size() : end + 1;
        Net_Log("%s", dump.substr(at, end - at).c_str());
        at = end;
    }
}

void Net_Error(const char* message) {
    if (Network_ErrorHook) Network_ErrorHook(message);
    else RuntimeError_Report(message, false);
}

void Network_LogSocketError(int error) {
    const char* line = nullptr;
    switch (error) {
    case EINTR: line = "Error (WSAEINTR): interrupted system call\n"; break;
    case EBADF: line = "Error (WSAEBADF): bad file number\n"; break;
    case EACCES: line = "Error (WSAEACCES): permission denied\n"; break;
    case EFAULT: line = "Error (WSAEFAULT): bad address\n"; break;
    case EINVAL: line = "Error (WSAEINVAL): invalid argument\n"; break;
    case EMFILE: line = "Error (WSAEMFILE): too many open files\n"; break;
    case EWOULDBLOCK: line = "Error (WSAEWOULDBLOCK): operation would block\n"; break;
    case EINPROGRESS: line = "Error (WSAEINPROGRESS): operation now in progress\n"; break;
    case EALREADY: line = "Error (WSAEALREADY): operation already in progress\n"; break;
    case ENOTSOCK: line = "Error (WSAENOTSOCK): socket operation on non-socket\n"; break;
    case EDESTADDRREQ: line = "Error (WSAEDESTADDRREQ): destination address required\n"; break;
    case EPROTOTYPE: line = "Error (WSAEPROTOTYPE): protocol wrong type for socket\n"; break;
    case EPROTONOSUPPORT: line = "Error (WSAEPROTONOSUPPORT): protocol not suppported\n"; break;
    case EOPNOTSUPP: line = "Error (WSAEOPNOTSUPP): operation not supported on socket\n"; break;
    case ETIMEDOUT: line = "Error (WSAETIMEDOUT): Connection timed out.\n"; break;
    case ECONNREFUSED: line = "Error (WSAECONNREFUSED): Connection refused.\n"; break;
    default: break;
    }
    if (line) Net_Log("%s", line);
}

// Gives the first IPv4 address found, in network byte order. Numeric text is converted directly;
// other names go to the resolver, which can block. *address is left alone when the result is
// false.
bool Network_Resolve(const char* host, uint32_t* address) {
    if (!host) return false;
    if (strcmp(host, "localhost") == 0) host = "127.0.0.1";
    in_addr a;
    if (inet_pton(AF_INET, host, &a) == 1) {
        *address = a.s_addr;
        return true;
    }
    addrinfo* answer = nullptr;
    if (getaddrinfo(host, nullptr, nullptr, &answer) != 0) return false;
    bool found = false;
    for (addrinfo* i = answer; i && !found; i = i->ai_next)
        if (i->ai_family == AF_INET && i->ai_addr) {
            *address = ((const sockaddr_in*)i->ai_addr)->sin_addr.s_addr;
            found = true;
        }
    freeaddrinfo(answer);
    return found;
}

bool Network_ResolveToText(const char* host, char out[16]) {
    uint32_t a;
    if (!Network_Resolve(host, &a)) return false;
    const uint8_t* b = (const uint8_t*)&a;
    snprintf(out, 16, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    return true;
}

// ---- The table ----

int SocketTable_Alloc() {
    SocketLock lock;
    for (int id = 0; id < SOCKET_TABLE_SIZE; ++id) {
        SocketEntry& e = g_SocketTable[id];
        if (e.inUse) continue;
        // Clears leftovers and claims the id at once, so the next call cannot hand it out again
        // while the caller is still creating its socket.
        e = SocketEntry{1, 0, nullptr, nullptr};
        // Freeing an entry does not lower the mark; Network_Shutdown resets it. Taking id 4 makes
        // it 5, and it stays 5 after id 4 is freed.
        if (id >= g_tableEnd) g_tableEnd = id + 1;
        return id;
    }
    return -1;
}

// Takes no lock, so a caller has to hold it for as long as it uses the pointer, as
// Network_SendUdpRaw does. For a server, the listener is returned.
qxSocket* Network_EntrySocket(int id) {
    if (id < 0 || id >= SOCKET_TABLE_SIZE || !g_SocketTable[id].inUse) return nullptr;
    SocketEntry& e = g_SocketTable[id];
    if (e.socket) return e.socket;
    return e.server ? e.server->listener : nullptr;
}

void Network_DestroySocket(int id) {
    if (id < 0 || id >= SOCKET_TABLE_SIZE) return;
    SocketLock lock;
    SocketEntry& e = g_SocketTable[id];
    if (!e.inUse) return;
    // Marking the entry free first makes a repeated call return at once, and keeps the loops below
    // from treating this entry as a live server or client.
    e.inUse = 0;
    e.ownedByServer = 0;
    if (qxServer* server = e.server) {
        for (int other = 0; other < SOCKET_TABLE_SIZE; ++other) {
            SocketEntry& c = g_SocketTable[other];
            // RemoveClient is asked only about server-owned sockets, and a true answer picks out
            // those that belong to this server; clients of other servers stay.
            if (!c.ownedByServer || !c.socket || !server->RemoveClient(c.socket)) continue;
            c.socket->Close();
            delete c.socket;
            c = SocketEntry{0, 0, nullptr, nullptr};
        }
        delete server;
    }
    if (qxSocket* socket = e.socket) {
        // Servers must drop their pointer before the delete below, or they would be left with one
        // to freed memory.
        for (int other = 0; other < SOCKET_TABLE_SIZE; ++other)
            if (g_SocketTable[other].inUse && g_SocketTable[other].server)
                g_SocketTable[other].server->RemoveClient(socket);
        socket->Close();
        socket->state = SOCKET_CLOSED;
        delete socket;
    }
    e.socket = nullptr;
    e.server = nullptr;
    // A later socket may take this id: it must not inherit this one's peers or resends.
    RELY_ForgetSocket(id);
}

int Network_FreeSocketOf(qxSocket* socket) {
    SocketLock lock;
    for (int id = 0; id < SOCKET_TABLE_SIZE; ++id)
        if (g_SocketTable[id].inUse && g_SocketTable[id].socket == socket) {
            Network_DestroySocket(id);
            return id;
        }
    return -1;
}

void Network_ServiceServers() {
    SocketLock lock;
    for (int id = 0; id < g_tableEnd; ++id)
        if (g_SocketTable[id].inUse && g_SocketTable[id].server) g_SocketTable[id].server->Process();
}

int Network_EntriesInUse() {
    SocketLock lock;
    int n = 0;
    for (const SocketEntry& e : g_SocketTable) n += e.inUse ? 1 : 0;
    return n;
}

int Network_SendUdpRaw(int socketId, const char* host, int port, const uint8_t* bytes, size_t size) {
    SocketLock lock;
    qxSocket* s = Network_EntrySocket(socketId);
    if (!s) return -1;
    return s->SendDatagram(host, port, bytes, size, false);
}

// ---- Events ----

static void Post(int map, int buffer) {
    if (Network_EventHook) Network_EventHook(map);
    if (buffer >= 0) Async_PostEventWithBuffer(map, buffer, ASYNC_NETWORKING);
    else Async_PostEvent(map, ASYNC_NETWORKING);
}

void Network_PostConnectEvent(int serverId, int socketId, int port, int otherPort, const char* ip, bool connected) {
    SocketLock lock;
    // Type 1 is a connect and 2 a disconnect; the functions below use 3 for data and 4 for the
    // result of a connect attempt.
    int map = DsMap_CreateFromArgs(6, "type", connected ? 1.0 : 2.0, kNoText, "id", (double)serverId, kNoText,
                                   "socket", (double)socketId, kNoText, "port", (double)port, kNoText,
                                   "other_port", (double)otherPort, kNoText, "ip", 0.0, ip ? ip : "");
    Post(map, -1);
}

void Network_PostDataEvent(int id, const qxSocket* from, const uint8_t* bytes, size_t size) {
    SocketLock lock;
    // A fixed buffer of exactly the payload, handed over with the event and freed after it.
    void* block = nullptr;
    if (size) {
        block = MemoryManager_Alloc(size, __FILE__, __LINE__, false);
        // Copied, because the event outlives this call and the caller's bytes need not. An empty
        // payload skips this step and makes a buffer of size 0 from a null block.
        memcpy(block, bytes, size);
    }
    int buffer = Buffer_CreateFromMemory(block, (int32_t)size, true);
    int map = DsMap_CreateFromArgs(6, "type", 3.0, kNoText, "id", (double)id, kNoText, "buffer", (double)buffer,
                                   kNoText, "size", (double)size, kNoText, "ip", 0.0, from->address, "port",
                                   (double)from->port, kNoText);
    Post(map, buffer);
}

const char* Network_ConnectFailure(int systemError) {
    switch (systemError) {
    case 0:
    case ETIMEDOUT: return "timeout";
    case ECONNREFUSED: return "refused";
    default: return "unreachable";   // no route, no network, the host down or gone
    }
}

void Network_PostConnectResult(const qxSocket* socket, bool succeeded) {
    SocketLock lock;
    int map = DsMap_CreateFromArgs(6, "type", 4.0, kNoText, "socket", (double)socket->id, kNoText, "id",
                                   (double)socket->id, kNoText, "succeeded", succeeded ? 1.0 : 0.0, kNoText, "ip",
                                   0.0, socket->address, "port", (double)socket->port, kNoText);
    // A failure says why, so that a script can tell a refusal from a host that does not answer.
    if (!succeeded) DsMap_AddStringLocked(map, "error", Network_ConnectFailure(socket->connectError));
    Post(map, -1);
}

// ---- The frame ----

void Network_Update() {
    // Held for the whole pass, so no other thread that takes the lock can free an entry between
    // its test and its use.
    SocketLock lock;
    for (int id = 0; id < g_tableEnd; ++id) {
        SocketEntry& e = g_SocketTable[id];
        if (!e.inUse) continue;
        if (e.socket) e.socket->Update();
        if (e.server) {
            e.server->Process();
            continue;
        }
        // Read again after Update instead of being kept from before it, so an entry emptied in the
        // meantime gives null and is passed over.
        qxSocket* s = e.socket;
        if (!s || !s->HasReceiveBuffer() || e.ownedByServer || s->connecting || s->handshaking) continue;
        if (Socket_IsStreamType(s->type)) s->ReadStream(nullptr);
        else if (Socket_IsDatagramType(s->type)) s->ReadDatagrams();
    }
    RELY_Update();
}

void Network_Shutdown() {
    // Runs before RELY_FreeAll, since each entry destroyed still calls RELY_ForgetSocket. The mark
    // goes back to 0 last, when the loop has emptied the table.
    for (int id = 0; id < SOCKET_TABLE_SIZE; ++id) Network_DestroySocket(id);
    SocketLock lock;
    RELY_FreeAll();
    g_tableEnd = 0;
}
