// The client side of the connect handshake and of the WebSocket upgrade, synchronous and one step
// a frame, and the frames a socket sends.
#include <poll.h>

#include <algorithm>
#include <cstring>

#include "net/net_private.h"

namespace {
// Each blocking wait gets this limit anew: a WebSocket connect may wait for the upgrade reply, the
// greeting and the confirmation in turn, so about 15 seconds in all.
constexpr int kSyncReadMs = 5000;
// An upgrade reply longer than this without its blank line is not an HTTP reply.
constexpr size_t kMaxReply = 65536;

// The size of an unmasked frame with n payload bytes: the header is 2 bytes up to 125, 4 up to
// 65535 and 10 beyond, so 125 gives 127 and 126 gives 130. The 4 mask bytes are not counted,
// because frames from a server carry none.
size_t FramedSize(size_t n) { return n + (n <= 125 ? 2 : n <= 65535 ? 4 : 10); }

// Sleeps until bytes arrive, but for at most 5 ms, so that the waiting loops soon get back to
// Network_ServiceServers and to their clock. The result of poll is not needed: the next read finds
// out what happened.
void WaitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 5);
}

// Net_Now is compared in microseconds, so 5000 ms becomes 5000000. A timeout of 0 or less has run
// out from the start, which turns the waiting loops into a single try.
bool TimedOut(int64_t start, int timeoutMs) { return timeoutMs <= 0 || Net_Now() - start > (int64_t)timeoutMs * 1000; }
}  // namespace

// The frame is built in sendBuffer, which is emptied first, so bytes must not point into it. The
// result is that of Send for the whole frame, header included.
int qxSocket::SendWebSocketFrame(const uint8_t* bytes, size_t size, bool framed, uint8_t firstByte) {
    if (Net_Debugging()) Net_LogDump("WRI : ", bytes, size);
    sendBuffer.clear();
    // The side that made the connection masks; a socket its server accepted never does.
    bool mask = owner == nullptr;
    Ws_WriteFrame(&sendBuffer, firstByte, bytes, size, framed, mask, (uint32_t)Net_Now());
    return Send(sendBuffer.data(), sendBuffer.size());
}

// Reads one handshake item. On a WebSocket that is the next whole message, whatever its length,
// and size only guides how much to ask for; otherwise it is size raw bytes. A timeout returns 0
// with null data and drops raw bytes already taken, so a caller that polls must first check that
// enough has come. The data lies in a static buffer shared by all sockets and holds until the next
// call.
size_t qxSocket::ReadSync(int timeoutMs, size_t size, const uint8_t** data) {
    static std::vector<uint8_t> s_read;
    s_read.clear();
    *data = nullptr;
    int64_t start = Net_Now();
    // While the upgrade reply is awaited the peer still sends HTTP text, which must not go to the
    // frame decoder.
    bool framing = type == SOCKET_TYPE_WEBSOCKET && handshakeState != HANDSHAKE_WS_REPLY;
    for (;;) {
        if (framing) {
            WsEvent ev;
            // Kept frames are looked at before the socket is read, since the message may have come
            // along with earlier bytes and nothing more may follow.
            while (frames.Next(&ev)) {
                if (ev.kind == WsKind::Message) {
                    s_read.assign(ev.bytes, ev.bytes + ev.size);
                    *data = s_read.data();
                    return s_read.size();
                }
                if (ev.kind == WsKind::Ping) {
                    SendWebSocketFrame(ev.bytes, ev.size, false, WS_PONG_FINAL);
                    continue;
                }
                // A close, an unknown frame or an oversized one: no message will come.
                if (ev.kind == WsKind::TooLarge) Close();
                return 0;
            }
        } else if (s_read.size() >= size) {
            *data = s_read.data();
            return s_read.size();
        }
        size_t want = size - s_read.size();
        // Asks for what is missing of a frame of the expected size: for size 12 with 5 bytes kept,
        // 14 - 5 = 9. If that much is kept and still no frame is whole, it goes on byte by byte,
        // as a request for 0 bytes would never make progress.
        if (framing) want = FramedSize(size) > frames.Kept() ? FramedSize(size) - frames.Kept() : 1;
        bool closed = false;
        size_t got = ReadAvailable(want, &closed);
        if (got > 0) {
            if (framing) frames.Feed(receive.data(), got);
            else s_read.insert(s_read.end(), receive.data(), receive.data() + got);
            continue;
        }
        if (closed || fd < 0) {
            // What came before the peer closed is shown by the caller's failure line.
            *data = s_read.empty() ? nullptr : s_read.data();
            return s_read.size();
        }
        // A server of this same program may be the one that has to answer.
        Network_ServiceServers();
        // Tested after the read, so a timeout of 0 still takes everything that has already
        // arrived. HandshakeStep relies on this.
        if (TimedOut(start, timeoutMs)) {
            if (timeoutMs > 0) Net_Log("Socket(%d): Synchronous read timed out.\n", id);
            return 0;
        }
        WaitReadable(fd);
    }
}

// Checks the greeting and sends the answer to it. The caller may pass a greeting it already holds,
// as FinishReply does; with null bytes it is read here. True means that the greeting matched and
// the answer was handed to the send call, not that the peer has it.
bool qxSocket::HandshakeAnswer(int timeoutMs, const uint8_t* bytes, size_t size) {
    if (!bytes) size = ReadSync(timeoutMs, TZV_GREETING_SIZE, &bytes);
    if (bytes && Tzv_IsGreeting(bytes, size)) {
        uint8_t answer[TZV_ANSWER_SIZE];
        Tzv_MakeAnswer(answer);
        if (type == SOCKET_TYPE_WEBSOCKET) SendWebSocketFrame(answer, sizeof answer, false);
        else Send(answer, sizeof answer);
        return true;
    }
    // The bytes have no terminating zero of their own, so the printed length is bounded by size.
    if (bytes && size > 0)
        Net_Log("Process Handshake failed size %d expected %d returned %.*s\n", (int)size, (int)TZV_GREETING_SIZE,
                (int)strnlen((const char*)bytes, size), (const char*)bytes);
    else
        Net_Log("Process Handshake failed size %d expected %d returned NULL buffer\n", (int)size,
                (int)TZV_GREETING_SIZE);
    return false;
}

bool qxSocket::HandshakeConfirm(int timeoutMs) {
    const uint8_t* bytes = nullptr;
    size_t size = ReadSync(timeoutMs, TZV_CONFIRM_SIZE, &bytes);
    if (bytes && Tzv_IsConfirmation(bytes, size)) return true;
    uint32_t words[3] = {0, 0, 0};
    // Takes only words that are there in full, for the log line: 10 bytes fill two of them and the
    // third stays 0.
    for (size_t i = 0; bytes && i < 3 && (i + 1) * 4 <= size; ++i) words[i] = Net_ReadU32(bytes + 4 * i);
    Net_Log("ProcessTZVHandshakeData2 failed size %d expected %d SIG1 %d SIG2 %d Size %d\n", (int)size,
            (int)TZV_CONFIRM_SIZE, (int)words[0], (int)words[1], (int)words[2]);
    return false;
}

// wsKey must be kept until the reply is in, because FinishReply checks the reply against it.
// Clearing early keeps bytes of a former reply out of the new one.
int qxSocket::SendWebSocketRequest(const char* host, int p) {
    uint64_t first = (uint64_t)Net_Now();
    uint64_t second = (uint64_t)Net_Now();
    wsKey = Ws_MakeKey(first, second);
    std::string request = Ws_UpgradeRequest(host, p, wsKey);
    early.clear();
    return Send((const uint8_t*)request.data(), request.size());
}

// Reads the reply's bytes into early until its blank line is there; false when it cannot be.
static bool GatherReply(qxSocket* s, bool* closed) {
    for (;;) {
        // Tested before the size limit, so a reply whose blank line comes just within the limit
        // still counts. A false result means full, closed or nothing to read yet; the caller tells
        // these apart by the size of early and by closed.
        if (Ws_HeaderEnd(s->early.data(), s->early.size())) return true;
        if (s->early.size() >= kMaxReply) return false;
        size_t got = s->ReadAvailable(kMaxReply - s->early.size(), closed);
        if (got == 0) return false;
        s->early.insert(s->early.end(), s->receive.data(), s->receive.data() + got);
    }
}

// Judges a gathered reply and takes the frames that came behind it. 0 failed (closed), 1
// upgraded, 2 upgraded with the greeting that followed already answered.
static int FinishReply(qxSocket* s, bool handshake) {
    std::vector<uint8_t> reply;
    // The swap leaves early empty, so these bytes cannot be judged or counted a second time.
    reply.swap(s->early);
    if (!Ws_ReplyAccepts(reply.data(), reply.size(), s->wsKey)) {
        s->Close();
        return 0;
    }
    // The end is the offset of the first byte behind the blank line: with an end of 129 in a reply
    // of 140 bytes, the last 11 are already frame data and go to the decoder.
    size_t end = Ws_HeaderEnd(reply.data(), reply.size());
    if (!end || end >= reply.size()) return 1;
    s->frames.Feed(reply.data() + end, reply.size() - end);
    if (!handshake) {
        s->HandleStreamBytes(nullptr, nullptr, 0);
        return 1;
    }
    WsEvent ev;
    while (s->frames.Next(&ev)) {
        if (ev.kind == WsKind::Ping) {
            s->SendWebSocketFrame(ev.bytes, ev.size, false, WS_PONG_FINAL);
            continue;
        }
        if (ev.kind != WsKind::Message) return 1;
        // The greeting is copied, so that it no longer depends on the decoder's storage while the
        // answer is sent.
        std::vector<uint8_t> greeting(ev.bytes, ev.bytes + ev.size);
        return s->HandshakeAnswer(0, greeting.data(), greeting.size()) ? 2 : 1;
    }
    return 1;
}

// Blocks until the reply is gathered, the connection ends or time runs out, then returns
// FinishReply's 0, 1 or 2. The state is switched for the wait, so that other code sees a socket
// expecting HTTP text, and put back before frames are handled.
int qxSocket::ReadWebSocketReply(int timeoutMs, bool handshake) {
    int32_t saved = handshakeState;
    handshakeState = HANDSHAKE_WS_REPLY;
    int64_t start = Net_Now();
    bool complete = false;
    for (;;) {
        bool closed = false;
        complete = GatherReply(this, &closed);
        if (complete || closed || fd < 0 || early.size() >= kMaxReply) break;
        Network_ServiceServers();
        if (TimedOut(start, timeoutMs)) {
            if (timeoutMs > 0) Net_Log("Socket(%d): Synchronous read timed out.\n", id);
            break;
        }
        WaitReadable(fd);
    }
    handshakeState = saved;
    return FinishReply(this, handshake);
}

// Returns 0 for success, the error of Connect, or -1 after a failed handshake, with the socket
// closed. If the connection is still being made, 0 only means that it has begun, and the rest is
// left to HandshakeStep.
int qxSocket::ConnectWithHandshake(const char* host, int p, bool handshake) {
    int r = Connect(host, p);
    if (r != 0) {
        Net_Log("Socket ConnectWrap failed error:%d\n", r);
        return r;
    }
    if (connecting) {
        handshakeWanted = handshake;
        handshakeAfterConnect = true;
        return 0;
    }
    bool answered = false;
    if (type == SOCKET_TYPE_WEBSOCKET) {
        SendWebSocketRequest(host, p);
        int reply = ReadWebSocketReply(kSyncReadMs, handshake);
        // No Close is needed here: FinishReply has closed the socket when it returns 0.
        if (reply == 0) {
            Net_Log("Socket(%d): synchronous WebSocket handshake failed.\n", id);
            return -1;
        }
        Net_Log("Socket(%d): synchronous WebSocket handshake completed.\n", id);
        answered = reply == 2;
    }
    if (!handshake) return 0;
    if (!answered && !HandshakeAnswer(kSyncReadMs, nullptr, 0)) {
        Net_Log("Socket(%d): synchronous handshake step 1 failed.\n", id);
        Close();
        return -1;
    }
    Net_Log("Socket(%d): synchronous handshake step 1 completed.\n", id);
    if (HandshakeConfirm(kSyncReadMs)) {
        Net_Log("Socket(%d): synchronous handshake step 2 completed.\n", id);
        return 0;
    }
    Net_Log("Socket(%d): synchronous handshake step 2 failed.\n", id);
    Close();
    return -1;
}

// Advances the handshake without blocking: 0 failed and closed, 1 call again, 2 done. A WebSocket
// goes from start to the upgrade reply, then to the greeting, or straight to the confirmation if
// the greeting came with the reply. Each stage restarts handshakeStart and so has the whole
// connect timeout to itself.
int qxSocket::HandshakeStep() {
    int64_t now = Net_Now();
    bool expired = now - handshakeStart > (int64_t)Network_ConnectTimeout() * 1000;
    bool ws = type == SOCKET_TYPE_WEBSOCKET;
    switch (handshakeState) {
    case HANDSHAKE_START:
        handshakeStart = now;
        if (ws) {
            Net_Log("Starting WebSocket handshake for socket(%d) at t=%lld\n", id, (long long)now);
            SendWebSocketRequest(address, port);
            handshakeState = HANDSHAKE_WS_REPLY;
            return 1;
        }
        if (!handshakeWanted) return 2;
        Net_Log("Starting TZV handshake for socket(%d) at t=%lld\n", id, (long long)now);
        handshakeState = HANDSHAKE_GREETING;
        return 1;
    case HANDSHAKE_GREETING: {
        // Bytes already moved into the decoder no longer show in the socket's count, so both are
        // added.
        int n = BytesAvailable() + (int)frames.Kept();
        Net_Log("Socket(%d): Waiting for handshake step 1 (have %d, need %d)\n", id, n, (int)TZV_GREETING_SIZE);
        // On a WebSocket the greeting is inside a frame: wait for the whole frame.
        size_t need = ws ? FramedSize(TZV_GREETING_SIZE) : TZV_GREETING_SIZE;
        // The timeout matters only while bytes are missing; a greeting that is complete by now is
        // accepted even if it came late.
        if ((size_t)n < need) {
            if (!expired) return 1;
            Net_Log("Socket(%d): Handshake step 1 timed out (start=%lld, now=%lld).\n", id, (long long)handshakeStart,
                    (long long)now);
            Close();
            return 0;
        }
        if (!HandshakeAnswer(0, nullptr, 0)) {
            Net_Log("Socket(%d): Handshake step 1 failed (format mismatch).\n", id);
            Close();
            return 0;
        }
        Net_Log("Socket(%d): Handshake step 1 completed.\n", id);
        handshakeStart = now;
        handshakeState = HANDSHAKE_CONFIRM;
        return 1;
    }
    case HANDSHAKE_CONFIRM: {
        int n = BytesAvailable() + (int)frames.Kept();
        Net_Log("Socket(%d): Waiting for handshake step 2 (have %d, need %d)\n", id, n, (int)TZV_CONFIRM_SIZE);
        size_t need = ws ? FramedSize(TZV_CONFIRM_SIZE) : TZV_CONFIRM_SIZE;
        if ((size_t)n < need) {
            if (!expired) return 1;
            Net_Log("Socket(%d): Handshake step 2 timed out (start=%lld, now=%lld).\n", id, (long long)handshakeStart,
                    (long long)now);
            Close();
            return 0;
        }
        if (!HandshakeConfirm(0)) {
            Net_Log("Socket(%d): Handshake step 2 failed (format mismatch).\n", id);
            Close();
            return 0;
        }
        Net_Log("Socket(%d): Handshake completed.\n", id);
        return 2;
    }
    case HANDSHAKE_WS_REPLY: {
        // The reply is gathered across frames until its blank line has come.
        bool closed = false;
        bool complete = GatherReply(this, &closed);
        int n = (int)early.size() + BytesAvailable();
        Net_Log("Socket(%d): Waiting for websocket handshake (have %d, need %d)\n", id, n, 13);
        // A closed connection or a full buffer does not wait for the timeout but goes on to
        // FinishReply, which judges what was gathered.
        if (!complete && !closed && fd >= 0 && early.size() < kMaxReply) {
            if (!expired) return 1;
            Net_Log("Socket(%d): WebSocket handshake expired (start=%lld, now=%lld).\n", id, (long long)handshakeStart,
                    (long long)now);
            Close();
            return 0;
        }
        int reply = FinishReply(this, handshakeWanted);
        if (reply == 0) return 0;
        Net_Log("Socket(%d): WebSocket handshake completed.\n", id);
        if (!handshakeWanted) return 2;
        handshakeStart = now;
        if (reply == 2) {
            Net_Log("Socket(%d): Handshake step 1 completed (was after WS handshake).\n", id);
            handshakeState = HANDSHAKE_CONFIRM;
        } else {
            handshakeState = HANDSHAKE_GREETING;
        }
        return 1;
    }
    // A state without a step of its own ends the connection, as waiting in it would never finish.
    default:
        Close();
        return 0;
    }
}
