// Bytes from a peer through the network layer's readers. One source, four targets:
//   FUZZ_NET_STREAM     the stream's packet splitter, fed in pieces
//   FUZZ_NET_RELY       the reliable-UDP header and its acknowledgement lists
//   FUZZ_NET_UPGRADE    the WebSocket upgrade request and reply, and the handshake messages
//   FUZZ_NET_WEBSOCKET  WebSocket frames, fed in pieces
// The first byte of the stream and WebSocket inputs chooses how the rest is cut into reads, so
// that frames and packets split across reads are exercised.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "net/wire.h"

namespace {
volatile uint32_t g_sink;

[[maybe_unused]] void Touch(const uint8_t* bytes, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += bytes[i];
    g_sink = sum;
}

// Cuts the input into reads whose lengths follow the seed byte.
template <typename Feed>
void InPieces(const uint8_t* data, size_t size, Feed feed) {
    if (size == 0) return;
    uint32_t seed = data[0] | 1u;
    size_t at = 1;
    while (at < size) {
        seed = seed * 1103515245u + 12345u;
        size_t n = 1 + (seed >> 16) % 97;
        if (n > size - at) n = size - at;
        feed(data + at, n);
        at += n;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if defined(FUZZ_NET_STREAM)
    PacketSplitter splitter;
    size_t fed = 0, out = 0;
    bool refused = false;
    InPieces(data, size, [&](const uint8_t* piece, size_t n) {
        if (refused) return;
        // The splitter reads from a block the size of the read, as it would from a socket.
        std::vector<uint8_t> block(piece, piece + n);
        fed += n;
        splitter.Feed(block.data(), block.size());
        NetChunk c;
        for (NetSplit k; (k = splitter.Next(&c)) != NetSplit::None;) {
            if (k == NetSplit::TooLarge) {
                refused = true;
                return;
            }
            if (c.size == 0) __builtin_trap();
            Touch(c.bytes, c.size);
            if (c.size >= 12 && Net_ReadU32(c.bytes) == NET_PACKET_MAGIC && Net_ReadU32(c.bytes + 4) == 12 &&
                c.size != 12 + (size_t)Net_ReadU32(c.bytes + 8))
                __builtin_trap();   // a framed packet is exactly its header's length
            out += c.size;
        }
    });
    if (!refused && out + splitter.Kept() != fed) __builtin_trap();
#elif defined(FUZZ_NET_RELY)
    RelyHeader h = Rely_ParseHeader(data, size);
    if (h.result == RelyParse::Data || h.result == RelyParse::Ack || h.result == RelyParse::Plain) {
        if (h.payloadOffset > size) __builtin_trap();
        Touch(data + h.payloadOffset, size - h.payloadOffset);
        for (size_t at = h.payloadOffset; h.result == RelyParse::Ack && at + 4 <= size; at += 4)
            g_sink = Net_ReadU32(data + at);
        // A packet this program would write reads back exactly.
        if (h.result != RelyParse::Plain && data[5] == 0 && data[6] == 0 && data[7] == 0) {
            std::vector<uint8_t> again;
            Rely_WritePacket(&again, data[4], h.sequence, data + 12, size - 12);
            if (again.size() != size || memcmp(again.data(), data, size) != 0) __builtin_trap();
        }
    }
#elif defined(FUZZ_NET_UPGRADE)
    std::string key;
    const char* failure = nullptr;
    bool ok = Ws_ParseUpgradeRequest(data, size, &key, &failure);
    if (ok == (failure != nullptr) || key.size() > size) __builtin_trap();
    if (Ws_HeaderEnd(data, size) > size) __builtin_trap();
    std::string guess = size >= 24 ? std::string((const char*)data, 24) : std::string("AAAAAAAAAAAAAAAAAAAAAA==");
    g_sink = Ws_ReplyAccepts(data, size, guess) ? 1 : 0;
    g_sink = Tzv_IsGreeting(data, size) + Tzv_IsAnswer(data, size) + Tzv_IsConfirmation(data, size);
    // What the server would send back reads as an accepting reply.
    if (ok) {
        std::string reply = Ws_UpgradeReply(Ws_AcceptValue(key));
        if (!Ws_ReplyAccepts((const uint8_t*)reply.data(), reply.size(), key)) __builtin_trap();
    }
#elif defined(FUZZ_NET_WEBSOCKET)
    WsDecoder decoder;
    bool stopped = false;
    InPieces(data, size, [&](const uint8_t* piece, size_t n) {
        if (stopped) return;
        decoder.Feed(piece, n);
        WsEvent ev;
        while (decoder.Next(&ev)) {
            if (ev.kind == WsKind::Message || ev.kind == WsKind::Ping) {
                Touch(ev.bytes, ev.size);
                if (ev.size > NET_MAX_MESSAGE) __builtin_trap();
                // The frame this runtime would write for the payload decodes to the same bytes.
                std::vector<uint8_t> frame;
                Ws_WriteFrame(&frame, WS_BINARY_FINAL, ev.bytes, ev.size, false, (ev.size & 1) != 0, 0x9E3779B9u);
                WsDecoder again;
                again.Feed(frame.data(), frame.size());
                WsEvent back;
                if (!again.Next(&back) || back.kind != WsKind::Message || back.size != ev.size ||
                    (ev.size && memcmp(back.bytes, ev.bytes, ev.size) != 0))
                    __builtin_trap();
            } else if (ev.kind == WsKind::TooLarge) {
                stopped = true;
                return;
            }
        }
    });
#endif
    return 0;
}
