// One OS socket: connecting, sending, reading streams and datagrams, and turning what arrives into
// data events.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "net/net_private.h"

namespace {
// A stream read takes at most this much in one frame, so a flooding peer cannot hold the frame.
constexpr size_t kReadPerPass = 4u * 1024 * 1024;
// The loop in ReadDatagrams counts empty datagrams and retried reads against this too, so the work
// of one pass stays bounded whatever arrives.
constexpr int kDatagramsPerPass = 4096;
constexpr size_t kStreamGrowth = 16384;
constexpr size_t kDatagramGrowth = 32768;

void SetNonBlocking(int fd, bool on) {
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return;
    fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

void StoreAddress(char* text, const sockaddr_in& a) {
    const uint8_t* b = (const uint8_t*)&a.sin_addr.s_addr;
    snprintf(text, 64, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

// Waits for the events on one handle for at most ms milliseconds of the network clock, in short
// real slices (the clock may be a test's).
bool WaitFor(int fd, short events, int64_t ms) {
    int64_t start = Net_Now();
    for (;;) {
        pollfd p{fd, events, 0};
        int r = poll(&p, 1, 5);
        // Poll also returns above zero for an error or a hang-up, so true means that the handle
        // has news, not that a connect succeeded. The caller still has to read SO_ERROR.
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
        // The clock counts microseconds and ms is in milliseconds: a wait of 200 ends once more
        // than 200000 ticks have passed.
        if (Net_Now() - start > ms * 1000) return false;
    }
}
}  // namespace

bool Socket_IsStreamType(int32_t type) { return type == 0 || type == 3 || type == 6; }
// Types 4 and 5 are read by datagram rules although CreateOSSocket gives them a TCP handle, which
// is why ReadDatagrams treats zero bytes differently by type.
bool Socket_IsDatagramType(int32_t type) { return type == 1 || type == 4 || type == 5; }

// No receive buffer is made here. ReadAvailable and ReadDatagrams return at once while the buffer
// is empty, so AllocReceiveBuffer must be called before this socket can read.
qxSocket::qxSocket(int32_t t) : type(t) {}

// Takes over an open handle, which the destructor will close; the caller must not close it as
// well.
qxSocket::qxSocket(int handle, int32_t t, qxServer* server) : fd(handle), type(t), owner(server) {
    AllocReceiveBuffer(4096);
}

// Close covers the main handle alone, so the broadcast handle, opened on demand by Broadcast, is
// released separately.
qxSocket::~qxSocket() {
    Close();
    if (broadcastFd >= 0) close(broadcastFd);
}

void qxSocket::AllocReceiveBuffer(size_t size) { receive.assign(size, 0); }

bool qxSocket::CreateOSSocket() {
    if (fd >= 0) return true;
    if (type == SOCKET_TYPE_UDP) fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    else fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    return fd >= 0;
}

// Can be called repeatedly. Setting fd to -1 is also the signal other methods test: ReadStream
// reports the socket closed, the WebSocket loop stops, and Send refuses. Flags such as connecting
// and peerClosed are left as they are.
void qxSocket::Close() {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Returns -1 when the attempt has failed. In non-blocking mode 0 means just that the attempt is
// under way, and Update reports the outcome later; in blocking mode 0 means connected. A handle
// that is already open is used as it is.
int qxSocket::Connect(const char* host, int p) {
    uint32_t a;
    if (!Network_Resolve(host, &a)) return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = a;
    to.sin_port = htons((uint16_t)p);
    StoreAddress(address, to);
    port = p;
    if (fd < 0) fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Linger on with zero seconds makes closing the handle reset the connection and drop unsent
    // data instead of holding it in the closing states.
    linger l{1, 0};
    if (setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l) != 0)
        Net_Log("Error (0x%08x): Could not set socket option\n", errno);
    SetNonBlocking(fd, true);
    // State from an earlier connection is cleared so that the object can connect again:
    // half-received packets or frames left in the splitters would otherwise be joined to the new
    // peer's bytes. A handshake must be asked for after this call, because handshakeAfterConnect
    // is cleared here.
    peerClosed = false;
    connectError = 0;
    handshakeAfterConnect = false;
    handshakeWanted = false;
    handshaking = false;
    handshakeState = HANDSHAKE_START;
    splitter.Reset();
    frames.Reset();
    const bool failed = connect(fd, (const sockaddr*)&to, sizeof to) != 0 && errno != EINPROGRESS;
    // The cause is saved at once, since later system calls may overwrite errno.
    const int systemError = failed ? errno : 0;
    if (Network_NonBlockingConnect()) {
        // A connect the system refuses at once is still reported as its result, at the next
        // update, as one that fails later is: the script learns of it the one way, with its cause.
        connecting = true;
        connectStart = Net_Now();
        connectError = systemError;
        return 0;
    }
    if (failed) {
        Close();
        return -1;
    }
    // The handle is non-blocking at this point, so connect has normally returned with EINPROGRESS
    // and the waiting is done here, under the network's own time limit.
    if (!WaitFor(fd, POLLIN | POLLOUT, Network_ConnectTimeout())) {
        Net_Log("Socket timeout connecting\n");
        Close();
        return -1;
    }
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) {
        // A refused or unreachable peer is a failed connect, not a connected socket.
        Network_LogSocketError(error);
        Close();
        return -1;
    }
    // Blocking mode is restored for the connected handle. Send and ReadAvailable still do not
    // block inside the system call, as they pass MSG_DONTWAIT.
    SetNonBlocking(fd, false);
    return 0;
}

// Moves a pending connect forward without blocking, and then its handshake. The flag is cleared
// before a result is posted, so one attempt gives one result. The handshake block comes second, so
// a connect that completes here takes its first handshake step in the same call.
void qxSocket::Update() {
    if (connecting) {
        bool ready = false;
        // An error already stored by Connect skips the poll and goes straight to the failure
        // branch below.
        if (connectError == 0) {
            pollfd p{fd, POLLOUT, 0};
            ready = fd >= 0 && poll(&p, 1, 0) > 0;
        }
        if (ready) {
            socklen_t length = sizeof connectError;
            // A writable handle may also be one whose connect failed; SO_ERROR tells the two apart
            // and leaves the cause in connectError for the branch below.
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &connectError, &length);
            if (connectError == 0) {
                connecting = false;
                connectStart = 0;
                // With a handshake to come, the success is not posted yet: it is reported when
                // HandshakeStep gives 2.
                if (handshakeAfterConnect) {
                    handshakeState = HANDSHAKE_START;
                    handshaking = true;
                } else {
                    Network_PostConnectResult(this, true);
                }
            }
        }
        if (connecting && connectError != 0) {
            // Refused, or no way to the peer: nothing will come of waiting, so the attempt ends
            // now and says why, rather than at the end of the connect time-out.
            Network_LogSocketError(connectError);
            connecting = false;
            connectStart = 0;
            // The time-out is in milliseconds and the clock in microseconds, so 5000 allows
            // 5000000 ticks from connectStart.
            Close();
            Network_PostConnectResult(this, false);
        } else if (connecting && Net_Now() - connectStart > (int64_t)Network_ConnectTimeout() * 1000) {
            connecting = false;
            connectStart = 0;
            Close();
            Network_PostConnectResult(this, false);
        }
    }
    if (handshaking) {
        // 0 ends the attempt as failed and 2 as connected; with any other result handshaking stays
        // set and the next update takes another step.
        int r = HandshakeStep();
        if (r == 0) {
            handshaking = false;
            connectError = 0;
            Close();
            Network_PostConnectResult(this, false);
        } else if (r == 2) {
            handshaking = false;
            Network_PostConnectResult(this, true);
        }
    }
}

// Returns the number of bytes sent, which is below size if an error or time-out came part way, or
// -1 if nothing could be sent. A size of zero on an open handle gives 0.
int qxSocket::Send(const uint8_t* bytes, size_t size) {
    if (fd < 0) return -1;
    size_t sent = 0;
    // This limit applies to each wait for buffer space, not to the whole call: progress starts a
    // fresh wait. A send timeout of zero or less falls back to the connect time-out.
    int64_t waitMs = sendTimeout > 0 ? sendTimeout : Network_ConnectTimeout();
    while (sent < size) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error result; without it
        // SIGPIPE could end the process.
        ssize_t r = send(fd, bytes + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r > 0) {
            sent += (size_t)r;
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        // A full send buffer is waited out, so a packet never goes half onto the stream.
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, (int)std::min<int64_t>(waitMs, INT_MAX)) > 0) continue;
        }
        break;
    }
    if (sent == 0 && size > 0) return -1;
    return (int)std::min<size_t>(sent, INT_MAX);
}

// Puts three 32-bit fields before the payload: the magic, the header size and the payload size.
// PostData checks the first two before it trusts the third. The result counts header bytes too, so
// a fully sent 5-byte payload returns 5 plus NET_PACKET_HEADER_SIZE.
int qxSocket::SendPacket(const uint8_t* bytes, size_t size) {
    if (Net_Debugging()) Net_LogDump("WRI : ", bytes, size);
    // Header and payload are joined in one reused buffer so that they go out through a single
    // Send.
    sendBuffer.resize(size + NET_PACKET_HEADER_SIZE);
    Net_WriteU32(sendBuffer.data(), NET_PACKET_MAGIC);
    Net_WriteU32(sendBuffer.data() + 4, NET_PACKET_HEADER_SIZE);
    Net_WriteU32(sendBuffer.data() + 8, (uint32_t)size);
    if (size) memcpy(sendBuffer.data() + NET_PACKET_HEADER_SIZE, bytes, size);
    return Send(sendBuffer.data(), sendBuffer.size());
}

// Gives 0 when the whole datagram was taken, -1 when the host does not resolve, -2 when the system
// refuses the send, and -3 when it took fewer bytes than asked.
int qxSocket::SendTo(const char* host, int p, const uint8_t* bytes, size_t size) {
    uint32_t a;
    if (!Network_Resolve(host, &a)) return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = a;
    to.sin_port = htons((uint16_t)p);
    ssize_t r = sendto(fd, bytes, size, MSG_NOSIGNAL, (const sockaddr*)&to, sizeof to);
    if (r < 0) {
        Network_LogSocketError(errno);
        return -2;
    }
    return (size_t)r < size ? -3 : 0;
}

int qxSocket::SendDatagram(const char* host, int p, const uint8_t* bytes, size_t size, bool framed) {
    const uint8_t* out = bytes;
    size_t length = size;
    if (framed) {
        sendBuffer.resize(size + NET_PACKET_HEADER_SIZE);
        Net_WriteU32(sendBuffer.data(), NET_PACKET_MAGIC);
        Net_WriteU32(sendBuffer.data() + 4, NET_PACKET_HEADER_SIZE);
        Net_WriteU32(sendBuffer.data() + 8, (uint32_t)size);
        if (size) memcpy(sendBuffer.data() + NET_PACKET_HEADER_SIZE, bytes, size);
        out = sendBuffer.data();
        length = sendBuffer.size();
    }
    int r = SendTo(host, p, out, length);
    // SendTo's 0 is turned into the number of bytes sent, header included if framed; its negative
    // codes pass through unchanged.
    return r < 0 ? r : (int)length;
}

int qxSocket::Broadcast(int p, const uint8_t* bytes, size_t size) {
    // Broadcasts use a UDP handle of their own, so they work whatever type the main handle has. It
    // is opened at the first call and kept for later ones.
    if (broadcastFd < 0) {
        broadcastFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
        if (broadcastFd < 0) return -1;
        int one = 1;
        // The system refuses to send to the broadcast address unless this option is set.
        setsockopt(broadcastFd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    to.sin_port = htons((uint16_t)p);
    ssize_t r = sendto(broadcastFd, bytes, size, MSG_NOSIGNAL, (const sockaddr*)&to, sizeof to);
    if (r < 0) {
        Network_LogSocketError(errno);
        return -2;
    }
    return (size_t)r < size ? -3 : 0;
}

// Binds on all local IPv4 interfaces. Address reuse is switched on just for the second try, after
// a plain bind has failed.
int qxSocket::Bind(int p) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    at.sin_port = htons((uint16_t)p);
    int r = bind(fd, (const sockaddr*)&at, sizeof at);
    if (r == 0) return 0;
    Net_Log("Error (0x%8x): Can't bind port\n", errno);
    Net_Log("Setting SO_REUSEADDR and retrying...");
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    r = bind(fd, (const sockaddr*)&at, sizeof at);
    if (r != 0) Net_Log("Error (0x%8x): Can't bind port even with SO_REUSEADDR\n", errno);
    return r;
}

int qxSocket::Listen(int backlog) {
    int r = listen(fd, backlog);
    if (r != 0) Net_Log("Error: Can't listen to socket\n");
    return r;
}

int qxSocket::Accept() {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    // The new handle is non-blocking and belongs to the caller. Having nobody waiting also returns
    // -1, but without a log line, since that is the normal answer when polling.
    int handle = accept4(fd, (sockaddr*)&from, &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (handle < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK) Network_LogSocketError(errno);
        return -1;
    }
    return handle;
}

int qxSocket::SetLinger() {
    linger l{1, 0};
    int r = setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    if (r != 0) Net_Log("Error (0x%08x): Could not set socket option\n", errno);
    return r;
}

// The values are kept as well as given to the system: Send works out its wait from sendTimeout,
// because MSG_DONTWAIT bypasses the system's own send limit.
int qxSocket::SetTimeouts(int receiveMs, int sendMs) {
    receiveTimeout = receiveMs;
    sendTimeout = sendMs;
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000. A negative
    // value is replaced below by zero, which to the system means no limit.
    timeval r{receiveMs / 1000, (receiveMs % 1000) * 1000};
    timeval s{sendMs / 1000, (sendMs % 1000) * 1000};
    if (receiveMs < 0) r = timeval{0, 0};
    if (sendMs < 0) s = timeval{0, 0};
    int a = setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &r, sizeof r);
    int b = setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &s, sizeof s);
    return a != 0 ? a : b;
}

// Gives 0 for a closed handle and a failed query as well as for no data, so 0 does not show that
// the connection is still up.
int qxSocket::BytesAvailable() const {
    int n = 0;
    if (fd < 0 || ioctl(fd, FIONREAD, &n) != 0) return 0;
    return n;
}

void qxSocket::GetPeerName() {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    // On failure the previous address and peer port stay in place.
    if (getpeername(fd, (sockaddr*)&peer, &length) != 0) return;
    StoreAddress(address, peer);
    peerPort = ntohs(peer.sin_port);
}

// ---- Reading ----

size_t qxSocket::ReadAvailable(size_t wanted, bool* closed) {
    if (receive.empty() || fd < 0) return 0;
    // The pending count only sizes the buffer: reading goes on until the system has no more.
    size_t pending = (size_t)BytesAvailable();
    size_t limit = std::min(wanted, kReadPerPass);
    // The growth is bounded by the read limit: with 100000 bytes pending and a 4096-byte buffer it
    // becomes 116384 bytes, the extra 16384 leaving room for data that arrives meanwhile.
    if (pending > receive.size()) receive.resize(std::min(pending, limit) + kStreamGrowth);
    size_t got = 0;
    while (got < limit) {
        // The buffer must grow before room is computed. A recv with no room would return 0, which
        // the code below takes for the peer closing.
        if (got == receive.size()) receive.resize(receive.size() + kStreamGrowth);
        size_t room = std::min(receive.size() - got, limit - got);
        ssize_t r = recv(fd, receive.data() + got, room, MSG_DONTWAIT);
        if (r > 0) {
            // Bytes read before the end of the stream are still returned along with the closed
            // flag, so the last data is not lost.
            got += (size_t)r;
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        *closed = true;
        break;
    }
    return got;
}

// Data is handed on before a close is reported. Gone means that ClientData returned false, and
// from then on no member of this socket is touched on the way out.
ReadOutcome qxSocket::ReadStream(qxServer* server) {
    if (peerClosed) return ReadOutcome::Closed;
    bool closed = false;
    size_t n = ReadAvailable(SIZE_MAX, &closed);
    if (n > 0 && !HandleStreamBytes(server, receive.data(), n)) return ReadOutcome::Gone;
    // A length over the cap closed the socket on the way.
    if (fd < 0) closed = true;
    if (closed) {
        // A plain client is never told; it simply stops reading.
        if (!server) peerClosed = true;
        return ReadOutcome::Closed;
    }
    return ReadOutcome::Alive;
}

// Splits one block of a stream into packets and hands each on.
static bool DeliverPackets(qxSocket* s, qxServer* server, const uint8_t* bytes, size_t size) {
    // The splitter keeps an unfinished packet between calls, so a packet may be spread over
    // several reads or WebSocket messages.
    s->splitter.Feed(bytes, size);
    NetChunk chunk;
    for (;;) {
        NetSplit r = s->splitter.Next(&chunk);
        if (r == NetSplit::None) return true;
        if (r == NetSplit::TooLarge) {
            Net_Log("Socket(%d): packet length over %zu bytes, closing.\n", s->id, NET_MAX_MESSAGE);
            // The result is still true after this: false is kept for ClientData's refusal.
            // ReadStream notices the close from fd.
            s->Close();
            s->peerClosed = true;
            return true;
        }
        if (server) {
            if (!server->ClientData(s, chunk.bytes, chunk.size)) return false;
        } else {
            s->PostData(chunk.bytes, chunk.size);
        }
    }
}

// Before the upgrade, bytes are gathered as a request; after it they run through the frame reader,
// and the messages in them through the packet splitter. Plain streams go to the splitter directly.
// False means that the server refused the data and the caller must stop.
bool qxSocket::HandleStreamBytes(qxServer* server, const uint8_t* bytes, size_t size) {
    if (server && state == SOCKET_AWAIT_UPGRADE) {
        // The upgrade request may come in pieces: it is read once its blank line is there.
        if (early.size() + size > 16384) {
            early.clear();
            return server->ClientData(this, bytes, size);
        }
        early.insert(early.end(), bytes, bytes + size);
        size_t end = Ws_HeaderEnd(early.data(), early.size());
        // Fewer than three bytes are compared as far as they go, so a lone "GE" still counts as a
        // possible request and waits for more. Anything that does not start this way is passed on
        // without waiting for a blank line.
        bool looksLikeRequest = memcmp(early.data(), "GET", std::min<size_t>(early.size(), 3)) == 0;
        if (!end && looksLikeRequest) return true;
        std::vector<uint8_t> request;
        // The bytes move to a local vector, so they stay valid during ClientData and the gathering
        // buffer is already empty.
        request.swap(early);
        size_t used = end ? end : request.size();
        if (!server->ClientData(this, request.data(), used)) return false;
        // Bytes behind the blank line already belong to the upgraded connection: with 320 gathered
        // and a 300-byte request, the last 20 are handled again here. The test that the state has
        // changed keeps this from recurring for ever.
        if (used < request.size() && state != SOCKET_AWAIT_UPGRADE && fd >= 0)
            return HandleStreamBytes(server, request.data() + used, request.size() - used);
        return true;
    }
    if (type != SOCKET_TYPE_WEBSOCKET) return DeliverPackets(this, server, bytes, size);
    frames.Feed(bytes, size);
    WsEvent ev;
    // Handling an event may close the socket, so the handle is tested again before another frame
    // is taken.
    while (fd >= 0 && frames.Next(&ev)) {
        switch (ev.kind) {
        case WsKind::Message:
            if (!DeliverPackets(this, server, ev.bytes, ev.size)) return false;
            break;
        case WsKind::Ping:
            // The answer carries the ping's own payload back, as the WebSocket protocol requires.
            SendWebSocketFrame(ev.bytes, ev.size, false, WS_PONG_FINAL);
            break;
        case WsKind::Close:
            // The close frame is just logged; the socket is treated as closed when the stream
            // itself ends.
            if (ev.closeCode >= 0) Net_Log("Socket(%d): Connection closed, error code %d.\n", id, ev.closeCode);
            else Net_Log("Socket(%d): Connection closed, no error.\n", id);
            break;
        case WsKind::Unknown:
            Net_Log("Socket(%d): Unknown WebSocket opcode %d (header is 0x%x, length is %d)\n", id, ev.opcode,
                    ev.firstByte, (int)ev.left);
            break;
        case WsKind::TooLarge:
            Net_Log("Socket(%d): WebSocket frame over %zu bytes, closing.\n", id, NET_MAX_MESSAGE);
            Close();
            peerClosed = true;
            break;
        }
    }
    return true;
}

void qxSocket::PostData(const uint8_t* bytes, size_t size) {
    if (Net_Debugging()) Net_LogDump("RCV : ", bytes, size);
    const uint8_t* payload = bytes;
    size_t length = size;
    // The size is tested first so that the header reads stay inside the block. Data without a
    // matching header is posted whole.
    if (size >= NET_PACKET_HEADER_SIZE && Net_ReadU32(bytes) == NET_PACKET_MAGIC &&
        Net_ReadU32(bytes + 4) == NET_PACKET_HEADER_SIZE) {
        payload = bytes + NET_PACKET_HEADER_SIZE;
        // The declared length is cut to what is present: a header claiming 100 bytes with 50
        // behind it posts 50.
        length = std::min<size_t>(Net_ReadU32(bytes + 8), size - NET_PACKET_HEADER_SIZE);
    }
    Network_PostDataEvent(id, this, payload, length);
}

// Reads until nothing is waiting or the pass limit is reached. Address, port and peerPort describe
// the sender of the latest datagram, so they must be set before the data event is posted.
void qxSocket::ReadDatagrams() {
    if (fd < 0 || receive.empty()) return;
    for (int k = 0; k < kDatagramsPerPass; ++k) {
        // A buffer of 64 KB holds any datagram; only a smaller one needs the pending size.
        if (receive.size() < 65536) {
            // The part of a datagram that does not fit is discarded by the system, so the buffer
            // must be large enough before the read.
            size_t pending = (size_t)BytesAvailable();
            while (pending > receive.size()) receive.resize(receive.size() + kDatagramGrowth);
        }
        sockaddr_in from{};
        socklen_t length = sizeof from;
        ssize_t r = recvfrom(fd, receive.data(), receive.size(), MSG_DONTWAIT, (sockaddr*)&from, &length);
        if (r < 0) {
            // A refusal left by an earlier send says nothing about the datagrams behind it.
            if (errno == EINTR || errno == ECONNREFUSED) continue;
            return;
        }
        // An empty datagram carries nothing, but those behind it must still be read. On a stream
        // (types 4 and 5) zero bytes mean the peer closed.
        if (r == 0) {
            if (type != SOCKET_TYPE_UDP) return;
            continue;
        }
        // A stream handle need not fill in a sender, in which case the earlier address is kept.
        if (length >= sizeof from && from.sin_family == AF_INET) {
            StoreAddress(address, from);
            port = ntohs(from.sin_port);
            peerPort = port;
        }
        // RELY_Receive gives false for acknowledgements, duplicates and damaged packets, which
        // therefore raise no event. The payload it returns points into the receive buffer and must
        // be used before the next read.
        if (relyOn) {
            const uint8_t* payload;
            size_t payloadSize;
            if (RELY_Receive(id, receive.data(), (size_t)r, address, port, &payload, &payloadSize))
                PostData(payload, payloadSize);
        } else {
            PostData(receive.data(), (size_t)r);
        }
    }
}
