// A server: its listening socket and the clients it accepted, greeted, read and dropped; or, for
// a datagram server, the datagrams its socket receives.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "net/net_private.h"

namespace {
// Counts slot 0, which holds the listener, so at most 1023 clients fit.
constexpr size_t kMaxSlots = 1024;
// Bounds one pass, so a steady flood of datagrams cannot keep ProcessDatagrams from returning.
constexpr int kDatagramsPerPass = 4096;

// Sends the refusal and lets the connection go.
void Refuse(qxSocket* client) {
    if (client->Send(TZV_REFUSAL, sizeof TZV_REFUSAL) < (int)sizeof TZV_REFUSAL) Net_Log("send error");
    client->Close();
    delete client;
}
}  // namespace

qxServer::qxServer() : datagram(65536) {}

// Only the listener is released here; accepted clients have entries of their own in the socket
// table and are not touched.
qxServer::~qxServer() { delete listener; }

// Opens, sets up and binds the listener, and listens for stream types. Returns 0 or a failure
// code; after a failed open, bind or listen, listener is null again, which makes Process do
// nothing.
int qxServer::Create(int32_t t, int32_t p, int32_t maximum) {
    maxClients = maximum;
    type = t;
    if (!(t == 0 || t == 1 || t == 3 || t == 4 || t == 5 || t == 6)) return -1;
    delete listener;
    listener = new qxSocket(t);
    qxSocket* s = listener;
    if (t == 0 || t == SOCKET_TYPE_WEBSOCKET || t == SOCKET_TYPE_UDP) {
        if (!s->CreateOSSocket()) Net_Log("Error: Can't create socket\n");
    }
    bool opened = s->fd >= 0;
    if (opened && t != SOCKET_TYPE_UDP) {
        int one = 1;
        // Linger off: closing returns at once, while the system still tries to deliver data
        // already queued.
        linger l{0, 0};
        if (setsockopt(s->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0) {
            Net_Log("Error (0x%8x): Could not set socket option\n", errno);
            opened = false;
        } else if (setsockopt(s->fd, SOL_SOCKET, SO_LINGER, &l, sizeof l) != 0) {
            Net_Log("Error (0x%08x): Could not set socket option\n", errno);
            opened = false;
        }
    }
    if (opened) {
        // Process runs as part of the caller's loop, so reads and accepts on the listener must not
        // wait.
        int flags = fcntl(s->fd, F_GETFL, 0);
        if (flags < 0 || fcntl(s->fd, F_SETFL, flags | O_NONBLOCK) != 0) Net_Log("Error: Can't put socket into ASYNC mode\n");
        s->SetTimeouts(120, 120);
    }
    if (s->fd < 0) {
        Net_Log("Error: Can't open main server socket\n");
        delete listener;
        listener = nullptr;
        return -1;
    }
    int r = s->Bind(p);
    if (r != 0) {
        Net_Log("cannot bind port ");
        delete listener;
        listener = nullptr;
        return r;
    }
    if (Socket_IsStreamType(t)) {
        r = s->Listen(5);
        if (r != 0) {
            Net_Log("cannot listen on selected port");
            delete listener;
            listener = nullptr;
            return r;
        }
    }
    // Port 0 asks the system for a free port: events carry the one it gave.
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    s->port = p;
    if (p == 0 && getsockname(s->fd, (sockaddr*)&bound, &length) == 0) s->port = ntohs(bound.sin_port);
    // The listener takes slot 0 for the server's lifetime. AddClient therefore places clients from
    // 1 up, and RemoveClient and the timeout loop start there.
    slots.assign(1, s);
    return 0;
}

void qxServer::SetId(int32_t newId) {
    id = newId;
    if (listener) listener->id = newId;
}

// Reuses the first empty slot before growing the list. It does not touch clientCount, which
// AcceptOne raises once the client is fully entered.
bool qxServer::AddClient(qxSocket* socket) {
    for (qxSocket*& slot : slots)
        if (!slot) {
            slot = socket;
            return true;
        }
    if (slots.size() >= kMaxSlots) return false;
    slots.push_back(socket);
    return true;
}

// The slot is emptied, not erased, so the other indexes stay valid for Process, which may be
// walking the list. False means the socket held no slot and the count is unchanged.
bool qxServer::RemoveClient(qxSocket* socket) {
    for (size_t i = 1; i < slots.size(); ++i)
        if (slots[i] == socket) {
            slots[i] = nullptr;
            --clientCount;
            return true;
        }
    return false;
}

// The socket may not be used after this call. No disconnect event is posted, as this is for
// clients the script was never told about.
void qxServer::DropClient(qxSocket* socket) {
    RemoveClient(socket);
    Network_FreeSocketOf(socket);
}

// The one place where a client becomes connected: after accept for raw servers, after the upgrade
// for raw WebSocket ones, and after a correct greeting answer for the rest.
void qxServer::ClientReady(qxSocket* socket) {
    socket->state = SOCKET_CONNECTED;
    Network_PostConnectEvent(id, socket->id, socket->port, socket->peerPort, socket->address, true);
}

// Takes one waiting connection. A client over the limit, or without a free entry or slot, is sent
// the refusal and deleted.
void qxServer::AcceptOne() {
    int handle = listener->Accept();
    if (handle < 0) return;
    qxSocket* client = new qxSocket(handle, type, this);
    if (clientCount >= maxClients) {
        client->GetPeerName();
        Net_Log("Client Refused: %s\n", client->address);
        Refuse(client);
        return;
    }
    int entry = SocketTable_Alloc();
    // With no entry AddClient is not called, so there is no slot to undo. With an entry but no
    // slot, the entry is given back.
    if (entry < 0 || !AddClient(client)) {
        if (entry >= 0) g_SocketTable[entry] = SocketEntry{0, 0, nullptr, nullptr};
        client->GetPeerName();
        Net_Log("Client Refused: %s\n", client->address);
        Refuse(client);
        return;
    }
    g_SocketTable[entry].ownedByServer = 1;
    g_SocketTable[entry].socket = client;
    client->id = entry;
    ++clientCount;
    client->GetPeerName();
    Net_Log("Client(%d) Connected: %s\n", entry, client->address);
    client->port = listener->port;
    // Starts the time limit that Process applies to clients that have not finished the handshake.
    client->handshakeStart = Net_Now();
    if (!raw && type != SOCKET_TYPE_WEBSOCKET) {
        client->state = SOCKET_GREETED;
        if (client->Send(TZV_GREETING, TZV_GREETING_SIZE) < (int)TZV_GREETING_SIZE) {
            Net_Log("send error");
            // A client that could not be greeted can never answer: it goes with its entry.
            DropClient(client);
            return;
        }
    }
    // A WebSocket peer speaks first with its upgrade request, so no greeting goes out yet;
    // AcceptWebSocket sends it later.
    if (type == SOCKET_TYPE_WEBSOCKET) client->state = SOCKET_AWAIT_UPGRADE;
    else if (raw) ClientReady(client);
}

// One pass without waiting: accept at most one client, read those that are ready, then drop
// clients whose handshake took too long.
void qxServer::Process() {
    SocketLock lock;
    if (!listener) return;
    if (!IsStream()) {
        ProcessDatagrams();
        return;
    }
    std::vector<qxSocket*> polled;
    std::vector<pollfd> fds;
    // Works on a copy, because accepting and reading can change slots. Empty slots get fd -1,
    // which poll ignores, so both vectors keep the same indexes as slots.
    for (qxSocket* s : slots) {
        polled.push_back(s);
        fds.push_back(pollfd{s ? s->fd : -1, POLLIN, 0});
    }
    int ready = poll(fds.data(), fds.size(), 0);
    if (ready < 0) Network_LogSocketError(errno);
    for (size_t i = 0; ready > 0 && i < polled.size(); ++i) {
        qxSocket* s = polled[i];
        // The comparison with slots[i] skips a client that an earlier step of this pass removed,
        // whose pointer may no longer be valid.
        if (!s || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)) || i >= slots.size() || slots[i] != s) continue;
        if (s == listener) {
            AcceptOne();
            continue;
        }
        ReadOutcome outcome = s->ReadStream(this);
        if (outcome != ReadOutcome::Closed) continue;
        Net_Log("Client(%d) Disconnected: %s\n", s->id, s->address);
        // Noted before the socket is freed, because the event needs them afterwards.
        int32_t notedState = s->state, notedPort = s->port, notedPeerPort = s->peerPort;
        std::string notedAddress = s->address;
        RemoveClient(s);
        s->Close();
        s->state = SOCKET_CLOSED;
        int freed = Network_FreeSocketOf(s);
        // A client still in one of these states was never announced by ClientReady, so the script
        // gets no disconnect for it.
        if (notedState != SOCKET_NEW && notedState != SOCKET_GREETED)
            Network_PostConnectEvent(id, freed, notedPort, notedPeerPort, notedAddress.c_str(), false);
    }
    // Idle connected clients stay; only a client that never answers the greeting or the upgrade
    // is let go, so that a silent peer cannot hold an entry for ever.
    int64_t now = Net_Now(), limit = (int64_t)Network_ConnectTimeout() * 1000;
    for (size_t i = 1; i < slots.size(); ++i) {
        qxSocket* s = slots[i];
        if (!s || (s->state != SOCKET_GREETED && s->state != SOCKET_AWAIT_UPGRADE)) continue;
        if (now - s->handshakeStart <= limit) continue;
        Net_Log("Client(%d) handshake timed out: %s\n", s->id, s->address);
        DropClient(s);
    }
}

void qxServer::ProcessDatagrams() {
    pollfd p{listener->fd, POLLIN, 0};
    if (listener->fd < 0 || poll(&p, 1, 0) <= 0) return;
    for (int k = 0; k < kDatagramsPerPass; ++k) {
        size_t pending = (size_t)listener->BytesAvailable();
        while (pending > datagram.size()) datagram.resize(datagram.size() + 32768);
        sockaddr_in from{};
        socklen_t length = sizeof from;
        ssize_t r = recvfrom(listener->fd, datagram.data(), datagram.size(), MSG_DONTWAIT, (sockaddr*)&from, &length);
        if (r < 0) {
            // Neither error ends the pass: EINTR is an interrupted call, and ECONNREFUSED reports
            // an earlier datagram that its target refused.
            if (errno == EINTR || errno == ECONNREFUSED) continue;
            return;
        }
        // An empty UDP datagram is legal; it is skipped without an event and the pass goes on.
        if (r == 0) {
            if (type != SOCKET_TYPE_UDP) return;
            continue;
        }
        if (length >= sizeof from && from.sin_family == AF_INET) {
            // The address is in network byte order, so its bytes in memory are already the dotted
            // parts from left to right. The listener carries the sender of the datagram about to
            // be delivered, so this must come before ClientData.
            const uint8_t* b = (const uint8_t*)&from.sin_addr.s_addr;
            snprintf(listener->address, sizeof listener->address, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
            listener->port = ntohs(from.sin_port);
            listener->peerPort = listener->port;
        }
        ClientData(listener, datagram.data(), (size_t)r);
    }
}

// Sends incoming bytes where the socket's state calls for: to the script, to the upgrade, or to
// the greeting check. False means the socket was dropped and must not be used again; bytes in any
// other state are ignored.
bool qxServer::ClientData(qxSocket* socket, const uint8_t* bytes, size_t size) {
    if (!IsStream() || socket->state == SOCKET_CONNECTED) {
        socket->PostData(bytes, size);
        return true;
    }
    if (socket->state == SOCKET_AWAIT_UPGRADE) return AcceptWebSocket(socket, bytes, size);
    if (socket->state != SOCKET_GREETED) return true;
    // The answer may come in pieces; its first 12 bytes decide.
    socket->early.insert(socket->early.end(), bytes, bytes + size);
    // If 5 bytes arrive and then 7, the first call only stores them and the second makes the
    // decision.
    if (socket->early.size() < 12) return true;
    bool correct = Tzv_IsAnswer(socket->early.data(), socket->early.size());
    socket->early.clear();
    if (!correct) {
        Net_Log("ERROR: login failed\n");
        DropClient(socket);
        return false;
    }
    uint8_t confirmation[TZV_CONFIRM_SIZE];
    Tzv_MakeConfirmation(confirmation);
    // The confirmation goes out before ClientReady, so the peer has it ahead of anything the
    // script sends in reply to the connect event.
    if (type == SOCKET_TYPE_WEBSOCKET) socket->SendWebSocketFrame(confirmation, sizeof confirmation, false);
    else socket->Send(confirmation, sizeof confirmation);
    ClientReady(socket);
    return true;
}

// Answers the HTTP upgrade request. A raw server's client is then connected; otherwise the
// greeting now goes out in a frame and the client's answer is checked by ClientData like that of
// other stream clients.
bool qxServer::AcceptWebSocket(qxSocket* socket, const uint8_t* bytes, size_t size) {
    std::string key;
    const char* failure = nullptr;
    if (!Ws_ParseUpgradeRequest(bytes, size, &key, &failure)) {
        Net_Log("Socket(%d): WS handshake failed (%s).\n", socket->id, failure);
        // Compares the message text itself, so rewording it in Ws_ParseUpgradeRequest would
        // silently end this dump.
        if (strcmp(failure, "first packet isn't a HTTP request") == 0) {
            std::string dump = "Request data:";
            char cell[8];
            for (size_t i = 0; i < size; ++i) {
                uint8_t c = bytes[i];
                // Printable characters are shown as they are and others in hex, so 'G' followed by
                // a carriage return gives " G 0d".
                snprintf(cell, sizeof cell, c < 0x20 || c >= 0x80 ? " %02x" : " %c", c);
                dump += cell;
            }
            Net_Log("%s\n", dump.c_str());
        }
        DropClient(socket);
        return false;
    }
    std::string reply = Ws_UpgradeReply(Ws_AcceptValue(key));
    socket->Send((const uint8_t*)reply.data(), reply.size());
    Net_Log("Socket(%d): WebSocket handshake completed, switching to WS protocol.\n", socket->id);
    if (raw) {
        ClientReady(socket);
    } else {
        socket->state = SOCKET_GREETED;
        socket->SendWebSocketFrame(TZV_GREETING, TZV_GREETING_SIZE, false);
    }
    return true;
}
