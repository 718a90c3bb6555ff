// Reliable UDP: sequenced data packets kept and resent until acknowledged, and on the receiving
// side the CRC check, duplicate dropping and acknowledgement lists.
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/net_private.h"

namespace {
// Ring positions run from 0 to 254, so they fit the 8-bit indexes of RelyPeer.
constexpr int kHistory = 255;
constexpr double kAckInterval = 1.0;
constexpr double kResendInterval = 3.0;
// Acknowledgements go out once this many numbers wait, well before the history ring could wrap
// and make its waiting count read zero.
constexpr int kFlushAt = 128;
// A peer that never acknowledges is given up after this many resends (a minute).
constexpr int kMaxResends = 20;
// Senders remembered per socket; the longest-known one makes room for a new one.
constexpr int kMaxPeersPerSocket = 64;

// One sender as seen by one socket. The history is a ring: write is the next slot to fill, and
// acknowledged is the first number not yet confirmed. Equal indexes mean that nothing waits.
// Confirmed numbers stay in the ring, where they still serve to spot duplicates.
struct RelyPeer {
    std::string address;
    int port;
    int socketId;
    uint32_t history[kHistory];
    uint8_t acknowledged;
    uint8_t write;
    int64_t lastFlush;
};

// Holds the complete datagram, so a resend carries the same sequence number and the receiver can
// recognise it. The sent field is the time of the latest sending, not of the first.
struct RelyPending {
    uint32_t sequence;
    std::vector<uint8_t> datagram;
    std::string address;
    int port;
    int socketId;
    int64_t sent;
    int resends;
};

// One counter serves all sockets and peers, so an acknowledged number alone identifies the pending
// packet.
uint32_t g_sequence = 1;
std::list<std::unique_ptr<RelyPeer>> g_peers;
// Kept in order of sending time, oldest first; RELY_Update relies on that. The map below holds
// iterators into this list, so the two must change together.
std::list<RelyPending> g_pending;
std::unordered_map<uint32_t, std::list<RelyPending>::iterator> g_pendingBySequence;

uint32_t NextSequence() {
    uint32_t s = g_sequence++;
    // 0 is what an unused history entry holds, so it is never sent.
    if (g_sequence == 0) g_sequence = 1;
    return s;
}

double Seconds(int64_t micros) { return (double)micros / 1000000.0; }

// A negative difference means that write has wrapped: write 3 and acknowledged 250 give -247, plus
// 255 is 8, namely slots 250 to 254 and 0 to 2.
int Waiting(const RelyPeer& p) {
    int n = (int)p.write - (int)p.acknowledged;
    return n < 0 ? n + kHistory : n;
}

// Builds, sends and keeps one packet for resending, whatever the send gave.
int SendKept(uint8_t kind, int socketId, const char* address, int port, const uint8_t* payload, size_t size) {
    uint32_t sequence = NextSequence();
    RelyPending node{sequence, {}, address ? address : "", port, socketId, 0, 0};
    Rely_WritePacket(&node.datagram, kind, sequence, payload, size);
    int r = Network_SendUdpRaw(socketId, address, port, node.datagram.data(), node.datagram.size());
    node.sent = Net_Now();
    g_pending.push_back(std::move(node));
    g_pendingBySequence[sequence] = std::prev(g_pending.end());
    return r;
}

// The map entry goes first because its key is read from the node, which the second step destroys.
// The iterator passed in is invalid afterwards.
void FreePending(std::list<RelyPending>::iterator it) {
    g_pendingBySequence.erase(it->sequence);
    g_pending.erase(it);
}

void FlushAcks(RelyPeer& peer) {
    int count = Waiting(peer);
    if (count > 0) {
        std::vector<uint8_t> list((size_t)count * 4);
        for (int i = 0, at = peer.acknowledged; i < count; ++i, at = (at + 1) % kHistory)
            Net_WriteU32(list.data() + 4 * i, peer.history[at]);
        // The list is itself a kept packet with its own sequence number, so a lost acknowledgement
        // is resent like data.
        SendKept(RELY_ACK, peer.socketId, peer.address.c_str(), peer.port, list.data(), list.size());
    }
    peer.acknowledged = peer.write;
    peer.lastFlush = Net_Now();
}

RelyPeer* FindPeer(int socketId, const char* address, int port) {
    for (auto& p : g_peers)
        if (p->socketId == socketId && p->port == port && p->address == address) return p.get();
    return nullptr;
}

// Notes a sequence number from a sender; false for one already received.
bool RecordSequence(int socketId, const char* address, int port, uint32_t sequence) {
    RelyPeer* peer = FindPeer(socketId, address, port);
    if (!peer) {
        int known = 0;
        for (auto& p : g_peers) known += p->socketId == socketId ? 1 : 0;
        // New peers are added at the back, so the first match is the longest known. Its waiting
        // numbers are acknowledged before it is dropped, and the loop must end after the erase
        // because the iterator is gone.
        if (known >= kMaxPeersPerSocket) {
            for (auto it = g_peers.begin(); it != g_peers.end(); ++it)
                if ((*it)->socketId == socketId) {
                    FlushAcks(**it);
                    g_peers.erase(it);
                    break;
                }
        }
        auto fresh = std::make_unique<RelyPeer>();
        fresh->address = address;
        fresh->port = port;
        fresh->socketId = socketId;
        memset(fresh->history, 0, sizeof fresh->history);
        fresh->acknowledged = 0;
        fresh->write = 0;
        fresh->lastFlush = Net_Now();
        peer = fresh.get();
        g_peers.push_back(std::move(fresh));
    } else {
        // A number is recognised as long as it is among the last 255 recorded for this sender. A
        // duplicate is not entered again.
        for (uint32_t seen : peer->history)
            if (seen == sequence) {
                Net_Log("Already received packet %d from %s:%d\n", (int)sequence, address, port);
                return false;
            }
    }
    peer->history[peer->write] = sequence;
    peer->write = (uint8_t)((peer->write + 1) % kHistory);
    if (Waiting(*peer) >= kFlushAt) FlushAcks(*peer);
    return true;
}
}  // namespace

int RELY_SendData(int socketId, const char* address, int port, const uint8_t* bytes, size_t size) {
    SocketLock lock;
    int r = SendKept(RELY_DATA, socketId, address, port, bytes, size);
    // The 12 header bytes are taken off, so a raw result of 17 returns 5. A raw result from 0 to
    // 12 covers no payload and gives -4. The packet is kept for resending in either case.
    if (r >= 13) return r - 12;
    return r < 0 ? r : -4;
}

// True means that there is a payload for the caller; it points into bytes and is not a copy. Plain
// packets are passed on without any duplicate check.
bool RELY_Receive(int socketId, const uint8_t* bytes, size_t size, const char* address, int port,
                  const uint8_t** payload, size_t* payloadSize) {
    SocketLock lock;
    RelyHeader h = Rely_ParseHeader(bytes, size);
    switch (h.result) {
    case RelyParse::Short:
        return false;
    case RelyParse::BadCrc:
        Net_Log("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address, port);
        return false;
    case RelyParse::Unknown:
        Net_Log("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", address, port);
        return false;
    case RelyParse::Plain:
        break;
    case RelyParse::Data:
        if (!RecordSequence(socketId, address, port, h.sequence)) return false;
        break;
    case RelyParse::Ack:
        if (!RecordSequence(socketId, address, port, h.sequence)) return false;
        // Trailing bytes that do not make up a whole 4-byte number are ignored, and so are numbers
        // no longer pending.
        for (size_t at = RELY_HEADER_SIZE; at + 4 <= size; at += 4) {
            auto it = g_pendingBySequence.find(Net_ReadU32(bytes + at));
            if (it != g_pendingBySequence.end()) FreePending(it->second);
        }
        return false;
    }
    *payload = bytes + h.payloadOffset;
    *payloadSize = size - h.payloadOffset;
    return true;
}

void RELY_Update() {
    SocketLock lock;
    if (g_peers.empty() && g_pending.empty()) return;
    int64_t now = Net_Now();
    for (auto& p : g_peers)
        if (Seconds(now - p->lastFlush) > kAckInterval && Waiting(*p) > 0) FlushAcks(*p);
    // The clock is read again because the flushes above may have added packets stamped later than
    // the first reading.
    now = Net_Now();
    while (!g_pending.empty()) {
        auto it = g_pending.begin();
        // The list is in sending order, so nothing behind the first packet that is not yet due can
        // be due either.
        if (Seconds(now - it->sent) <= kResendInterval) break;
        // A packet that gets no answer is resent at about 3, 6 and so on up to 60 seconds, and
        // dropped about 3 seconds after the last of these.
        if (it->resends >= kMaxResends) {
            Net_Log("RELY: packet %d to %s:%d never acknowledged, giving up.\n", (int)it->sequence,
                    it->address.c_str(), it->port);
            FreePending(it);
            continue;
        }
        int r = Network_SendUdpRaw(it->socketId, it->address.c_str(), it->port, it->datagram.data(), it->datagram.size());
        // A failed resend drops the packet at once, whereas SendKept keeps it even when the first
        // send fails.
        if (r < 0) {
            FreePending(it);
            continue;
        }
        ++it->resends;
        it->sent = now;
        // Moving the node to the back restores the time order and ends the loop once all due
        // packets are handled. A splice keeps iterators valid, so the map needs no update.
        g_pending.splice(g_pending.end(), g_pending, it);
    }
}

// Acknowledgements still waiting for this socket's peers are discarded, not sent.
void RELY_ForgetSocket(int socketId) {
    SocketLock lock;
    g_peers.remove_if([socketId](const std::unique_ptr<RelyPeer>& p) { return p->socketId == socketId; });
    for (auto it = g_pending.begin(); it != g_pending.end();) {
        // The successor is taken first, since FreePending may destroy the current node.
        auto next = std::next(it);
        if (it->socketId == socketId) FreePending(it);
        it = next;
    }
}

// The sequence counter is not reset, so later packets do not reuse the numbers just dropped.
void RELY_FreeAll() {
    SocketLock lock;
    g_peers.clear();
    g_pending.clear();
    g_pendingBySequence.clear();
}

// Counts unacknowledged packets of all sockets, acknowledgement lists included.
int RELY_PendingCount() {
    SocketLock lock;
    return (int)g_pending.size();
}

int RELY_PeerCount(int socketId) {
    SocketLock lock;
    int n = 0;
    for (auto& p : g_peers) n += p->socketId == socketId ? 1 : 0;
    return n;
}
