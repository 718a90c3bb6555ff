// The network layer's byte formats, apart from any socket: the packet header and the stream
// splitter, WebSocket frames and the HTTP upgrade, the connect handshake's messages and the
// reliable-UDP header. Everything here reads bytes that came from outside, so every length is
// checked against what is there and against NET_MAX_MESSAGE before it is used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/net.h"

constexpr uint32_t NET_PACKET_MAGIC = 0xDEADC0DE;
constexpr uint32_t NET_PACKET_HEADER_SIZE = 12;
constexpr uint32_t NET_DEBUG_MAGIC = 0xBE11C0DE;
constexpr uint32_t NET_DEBUG_HEADER_SIZE = 44;

uint32_t Net_ReadU32(const uint8_t* p);
void Net_WriteU32(uint8_t* p, uint32_t v);
// Rows of 16 bytes: offset, the bytes in hex, a tab, the bytes as letters and digits ("." else).
std::string Net_HexDump(const uint8_t* bytes, size_t size);

// ---- Stream packets ----

struct NetChunk {
    const uint8_t* bytes;
    size_t size;
};

enum class NetSplit { None, Chunk, TooLarge };

// Splits what a stream delivers into packets: a packet header gives the packet's length, a
// debugger header its total length, and anything else is one raw chunk. An incomplete packet is
// kept and completed by the next block.
class PacketSplitter {
public:
    // Starts on a new block (valid until Next gives None); kept bytes go in front of it.
    void Feed(const uint8_t* bytes, size_t size);
    // The next packet or raw chunk of the block. TooLarge when a header declares more than
    // NET_MAX_MESSAGE: the block is dropped and the stream cannot be trusted any more.
    NetSplit Next(NetChunk* out);
    size_t Kept() const { return kept_.size(); }
    void Reset();

private:
    void Keep();

    std::vector<uint8_t> kept_;
    std::vector<uint8_t> joined_;
    const uint8_t* cur_ = nullptr;
    const uint8_t* end_ = nullptr;
    // Once a whole framed packet came, a tail shorter than a header that begins like one is the
    // start of the next packet, not raw data.
    bool framed_ = false;
};

// ---- WebSocket ----

enum class WsKind { Message, Ping, Close, Unknown, TooLarge };

struct WsEvent {
    WsKind kind;
    const uint8_t* bytes;   // the message or ping payload, valid until the next Feed or Next
    size_t size;
    int closeCode;          // -1 when the close frame carried none
    int opcode;
    int firstByte;
    size_t left;            // bytes dropped with an unknown frame, from its start
};

// Decodes the frames of a WebSocket stream. Fragments are joined into one message; pongs are
// skipped; a close or unknown frame drops whatever follows it.
class WsDecoder {
public:
    void Feed(const uint8_t* bytes, size_t size);
    // False when no whole frame is left (an incomplete one is kept for the next Feed).
    bool Next(WsEvent* out);
    size_t Kept() const { return data_.size() - pos_; }
    void Reset();

private:
    void DropAll();

    std::vector<uint8_t> data_;
    size_t pos_ = 0;
    std::vector<uint8_t> message_;
    std::vector<uint8_t> yielded_;
};

// The first byte of the frames this runtime writes: FIN and binary, or FIN and pong.
constexpr uint8_t WS_BINARY_FINAL = 0x82;
constexpr uint8_t WS_PONG_FINAL = 0x8A;

// Appends one frame: header, the masking key when masking, the packet header when framed, and the
// bytes (the key covers the packet header and the bytes).
void Ws_WriteFrame(std::vector<uint8_t>* out, uint8_t firstByte, const uint8_t* bytes, size_t size, bool framed,
                   bool mask, uint32_t key);
// Base64 of two clock readings, each eight bytes least significant first.
std::string Ws_MakeKey(uint64_t first, uint64_t second);
// Base64 of the SHA-1 of the key followed by the protocol's GUID.
std::string Ws_AcceptValue(const std::string& key);
std::string Ws_UpgradeRequest(const char* host, int port, const std::string& key);
std::string Ws_UpgradeReply(const std::string& accept);
// The offset just past the first blank line ("\r\n\r\n"), or 0 when there is none yet.
size_t Ws_HeaderEnd(const uint8_t* bytes, size_t size);
// The server's reading of an upgrade request: true with the key, or false with the reason.
bool Ws_ParseUpgradeRequest(const uint8_t* bytes, size_t size, std::string* key, const char** failure);
// Whether a reply switches protocols with the accept value of the key.
bool Ws_ReplyAccepts(const uint8_t* bytes, size_t size, const std::string& key);

// ---- The connect handshake ----

constexpr size_t TZV_GREETING_SIZE = 18;
constexpr size_t TZV_ANSWER_SIZE = 16;
constexpr size_t TZV_CONFIRM_SIZE = 12;
extern const uint8_t TZV_GREETING[TZV_GREETING_SIZE];   // "TZ:Vardon-Connect" and a zero
extern const uint8_t TZV_REFUSAL[6];                    // "TZ:BYE", no zero
constexpr uint32_t TZV_CLIENT_SIGNATURE_1 = 0x5A2C7E11;
constexpr uint32_t TZV_CLIENT_SIGNATURE_2 = 0x3B9D04A7;
constexpr uint32_t TZV_SERVER_SIGNATURE_1 = 0x71E6C3D2;
constexpr uint32_t TZV_SERVER_SIGNATURE_2 = 0x0C48F95B;

void Tzv_MakeAnswer(uint8_t out[TZV_ANSWER_SIZE]);
void Tzv_MakeConfirmation(uint8_t out[TZV_CONFIRM_SIZE]);
bool Tzv_IsGreeting(const uint8_t* bytes, size_t size);
// Only the first three words count; the last four bytes are not examined.
bool Tzv_IsAnswer(const uint8_t* bytes, size_t size);
bool Tzv_IsConfirmation(const uint8_t* bytes, size_t size);

// ---- Reliable UDP ----

constexpr uint8_t RELY_PLAIN = 0, RELY_DATA = 1, RELY_ACK = 2;
constexpr size_t RELY_HEADER_SIZE = 12;
constexpr size_t RELY_PLAIN_HEADER_SIZE = 8;

// A whole kind-1 or kind-2 datagram with its CRC.
void Rely_WritePacket(std::vector<uint8_t>* out, uint8_t kind, uint32_t sequence, const uint8_t* payload,
                      size_t size);

enum class RelyParse { Short, BadCrc, Plain, Data, Ack, Unknown };

struct RelyHeader {
    RelyParse result;
    uint32_t sequence;
    size_t payloadOffset;
};

RelyHeader Rely_ParseHeader(const uint8_t* bytes, size_t size);
