// Inside the network layer: the socket and server objects, the socket table and its lock, the
// event builders and the reliable-UDP layer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/net.h"
#include "net/wire.h"

class qxServer;

// Socket states.
enum : int32_t {
    SOCKET_NEW = 0,
    SOCKET_GREETED = 1,        // server side: the greeting went out, the answer is awaited
    SOCKET_CONNECTED = 2,
    SOCKET_CLOSED = 3,
    SOCKET_AWAIT_UPGRADE = 4,  // server side: the WebSocket upgrade request is awaited
};

// Handshake states of a connecting client.
enum : int32_t { HANDSHAKE_START = 0, HANDSHAKE_GREETING = 1, HANDSHAKE_CONFIRM = 3, HANDSHAKE_WS_REPLY = 4 };

constexpr int32_t SOCKET_TYPE_TCP = 0, SOCKET_TYPE_UDP = 1, SOCKET_TYPE_BLUETOOTH = 2, SOCKET_TYPE_WEBSOCKET = 6;

// Whether a socket type is read as a stream (0, 3, 6) or as datagrams (1, 4, 5).
bool Socket_IsStreamType(int32_t type);
bool Socket_IsDatagramType(int32_t type);

// What became of a socket after its bytes were handled.
enum class ReadOutcome { Alive, Closed, Gone };

class qxSocket {
public:
    explicit qxSocket(int32_t type);
    // An accepted connection: its handle, the server's type, a 4096-byte receive buffer.
    qxSocket(int handle, int32_t type, qxServer* owner);
    ~qxSocket();
    qxSocket(const qxSocket&) = delete;
    qxSocket& operator=(const qxSocket&) = delete;

    void AllocReceiveBuffer(size_t size);
    bool HasReceiveBuffer() const { return !receive.empty(); }
    // UDP for type 1, TCP for every other type; false when the system refuses.
    bool CreateOSSocket();
    int Connect(const char* host, int port);
    void Update();
    // One send of the bytes (waiting up to the send time-out for a full send buffer): the bytes
    // sent, or -1.
    int Send(const uint8_t* bytes, size_t size);
    int SendPacket(const uint8_t* bytes, size_t size);
    int SendTo(const char* host, int port, const uint8_t* bytes, size_t size);
    int SendDatagram(const char* host, int port, const uint8_t* bytes, size_t size, bool framed);
    int Broadcast(int port, const uint8_t* bytes, size_t size);
    int Bind(int port);
    int Listen(int backlog);
    int Accept();
    int SetLinger();
    int SetTimeouts(int receiveMs, int sendMs);
    int BytesAvailable() const;
    void GetPeerName();
    void Close();

    // Reads what a stream delivered and hands it on (to the server's client handling when a
    // server is given, else as data events).
    ReadOutcome ReadStream(qxServer* server);
    void ReadDatagrams();
    // Reads up to wanted bytes into the receive buffer from its start; sets closed when the peer
    // closed the stream or the connection failed.
    size_t ReadAvailable(size_t wanted, bool* closed);
    // Bytes of a stream, after the WebSocket framing when there is one; false when the socket was
    // freed on the way.
    bool HandleStreamBytes(qxServer* server, const uint8_t* bytes, size_t size);
    // One data event with the bytes (the packet header stripped when there is one).
    void PostData(const uint8_t* bytes, size_t size);

    // The connect handshake and the WebSocket layer (handshake.cpp).
    int ConnectWithHandshake(const char* host, int port, bool handshake);
    int HandshakeStep();
    bool HandshakeAnswer(int timeoutMs, const uint8_t* bytes, size_t size);
    bool HandshakeConfirm(int timeoutMs);
    int SendWebSocketRequest(const char* host, int port);
    int ReadWebSocketReply(int timeoutMs, bool handshake);
    int SendWebSocketFrame(const uint8_t* bytes, size_t size, bool framed, uint8_t firstByte = WS_BINARY_FINAL);
    // Reads exactly size bytes (one message on a framed WebSocket) within the time-out, keeping
    // the servers of this program served meanwhile; 0 when they did not come.
    size_t ReadSync(int timeoutMs, size_t size, const uint8_t** data);

    int fd = -1;
    int broadcastFd = -1;
    int32_t type;
    int32_t state = SOCKET_NEW;
    bool connecting = false;
    // The system's error of a connect that failed (0 while none did): a connect refused or with no
    // way to its peer, given by the connect itself or by the pending connect, ends at the next
    // update; the connect result says why (Network_ConnectFailure).
    int connectError = 0;
    bool handshakeAfterConnect = false;
    bool handshakeWanted = false;
    bool handshaking = false;
    bool relyOn = false;
    bool peerClosed = false;      // a plain client's peer closed: nothing more will come
    int32_t handshakeState = HANDSHAKE_START;
    int64_t handshakeStart = 0;   // also when an accepted client was accepted
    int64_t connectStart = 0;
    std::vector<uint8_t> receive;
    std::vector<uint8_t> sendBuffer;
    PacketSplitter splitter;
    WsDecoder frames;
    // A server-side client's upgrade request or handshake answer gathered across reads; a
    // client's upgrade reply likewise.
    std::vector<uint8_t> early;
    std::string wsKey;
    int32_t id = -1;
    char address[64] = {};
    int32_t port = 0;
    int32_t peerPort = 0;
    int32_t receiveTimeout = 120;
    int32_t sendTimeout = 120;
    qxServer* owner = nullptr;
};

class qxServer {
public:
    qxServer();
    ~qxServer();
    qxServer(const qxServer&) = delete;
    qxServer& operator=(const qxServer&) = delete;

    int Create(int32_t type, int32_t port, int32_t maximum);
    void SetId(int32_t id);
    void Process();
    // What a client sent; false when the client was dropped (its socket is gone).
    bool ClientData(qxSocket* socket, const uint8_t* bytes, size_t size);
    bool RemoveClient(qxSocket* socket);
    bool AcceptWebSocket(qxSocket* socket, const uint8_t* bytes, size_t size);
    bool IsStream() const { return Socket_IsStreamType(type); }

    qxSocket* listener = nullptr;
    // The listening socket and every accepted client; a new one takes the first free slot.
    std::vector<qxSocket*> slots;
    std::vector<uint8_t> datagram;
    int32_t id = -1;
    bool raw = false;
    int32_t type = 0;
    int32_t maxClients = 1014;
    int32_t clientCount = 0;

private:
    void AcceptOne();
    void ProcessDatagrams();
    bool AddClient(qxSocket* socket);
    // Takes a client out after a failed handshake: no event.
    void DropClient(qxSocket* socket);
    // The client answered correctly or upgraded on a raw server.
    void ClientReady(qxSocket* socket);
};

// ---- The socket table ----

constexpr int SOCKET_TABLE_SIZE = 1024;

struct SocketEntry {
    uint8_t inUse;
    uint8_t ownedByServer;
    qxSocket* socket;
    qxServer* server;
};
extern SocketEntry g_SocketTable[SOCKET_TABLE_SIZE];

// "SocketMutex": recursive; the table, every socket and server, the reliable-UDP lists. Always
// taken before "DsMutex".
void SocketMutex_Lock();
void SocketMutex_Unlock();
struct SocketLock {
    SocketLock() { SocketMutex_Lock(); }
    ~SocketLock() { SocketMutex_Unlock(); }
    SocketLock(const SocketLock&) = delete;
    SocketLock& operator=(const SocketLock&) = delete;
};

int SocketTable_Alloc();
void Network_DestroySocket(int id);
int Network_FreeSocketOf(qxSocket* socket);
void Network_ServiceServers();
// The socket an entry's operations use: its own, or its server's listening socket; null when
// the id is outside the table or free.
qxSocket* Network_EntrySocket(int id);

void Network_PostConnectEvent(int serverId, int socketId, int port, int otherPort, const char* ip, bool connected);
// The event's "ip" and "port" come from the socket that received.
void Network_PostDataEvent(int id, const qxSocket* from, const uint8_t* bytes, size_t size);
void Network_PostConnectResult(const qxSocket* socket, bool succeeded);
// The cause a failed connect result names under "error": "refused" (the peer's system refused the
// connection), "unreachable" (no way led to the peer) or "timeout" (nothing answered in time, or
// the peer never completed the handshake). The system error of the connect, 0 for a time-out.
const char* Network_ConnectFailure(int systemError);

// The network_send_udp_raw path by socket id: the datagram's length or a negative code.
int Network_SendUdpRaw(int socketId, const char* host, int port, const uint8_t* bytes, size_t size);

// Resolves a host ("localhost", dotted decimal, or a name) to its first IPv4 address (network
// byte order); false when it cannot be resolved.
bool Network_Resolve(const char* host, uint32_t* address);
bool Network_ResolveToText(const char* host, char out[16]);

void Network_SetConnectTimeout(int32_t ms);
void Network_SetNonBlockingConnect(bool on);

int64_t Net_Now();
// -networkdebug
bool Net_Debugging();
void Net_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Net_Error(const char* message);
// The label, then the bytes as hex-dump rows, each row its own line so none is cut.
void Net_LogDump(const char* label, const uint8_t* bytes, size_t size);
// The line for the last socket error, for the codes that have one.
void Network_LogSocketError(int error);

// ---- Reliable UDP ----

int RELY_SendData(int socketId, const char* address, int port, const uint8_t* bytes, size_t size);
// Checks a datagram; true with the payload to deliver.
bool RELY_Receive(int socketId, const uint8_t* bytes, size_t size, const char* address, int port,
                  const uint8_t** payload, size_t* payloadSize);
void RELY_Update();
// Forgets the peers of a socket and the packets it still had to resend.
void RELY_ForgetSocket(int socketId);
void RELY_FreeAll();

// The number of sockets and servers in the table (tests).
int Network_EntriesInUse();
// Reliable-UDP bookkeeping (tests): packets awaiting acknowledgement, and peers of a socket.
int RELY_PendingCount();
int RELY_PeerCount(int socketId);
