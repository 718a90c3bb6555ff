/*
 * Turns received bytes into messages and messages into bytes for four formats: stream packets,
 * WebSocket, the connect handshake and reliable UDP. It does no socket calls; callers pass bytes
 * in and send what comes out. The two decoders, PacketSplitter and WsDecoder, keep state: Feed
 * them a read, then call Next until it has nothing more, before the next Feed. What Next returns
 * points into a buffer and is not a copy, so use it before going on. Numbers are little-endian
 * through Net_ReadU32 and Net_WriteU32, except WebSocket lengths and close codes, which are
 * big-endian.
 */
#include "net/wire.h"

#include <cstdio>
#include <cstring>

#include "core/text_utils.h"
#include "data/digest.h"

// Built byte by byte, so p needs no alignment and the host's byte order does not matter: 01 02 00
// 00 gives 1 + 2 * 256 = 513. The casts come before the shifts, because a plain int could overflow
// at << 24.
uint32_t Net_ReadU32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

void Net_WriteU32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

std::string Net_HexDump(const uint8_t* bytes, size_t size) {
    std::string out;
    char cell[16];
    for (size_t row = 0; row < size; row += 16) {
        // The last row may be short: 20 bytes make one row of 16 and one of 4. It is not padded,
        // so its text column starts further left.
        size_t n = size - row < 16 ? size - row : 16;
        snprintf(cell, sizeof cell, "%08x :: ", (unsigned)row);
        out += cell;
        for (size_t i = 0; i < n; ++i) {
            snprintf(cell, sizeof cell, " %02x", bytes[row + i]);
            out += cell;
        }
        out += '\t';
        for (size_t i = 0; i < n; ++i) {
            uint8_t c = bytes[row + i];
            // Plain ranges instead of isalnum keep the dump independent of the locale. Spaces and
            // punctuation also show as a dot.
            bool shown = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            out += ' ';
            out += shown ? (char)c : '.';
        }
        out += '\n';
    }
    return out;
}

// ---- Stream packets ----

void PacketSplitter::Reset() {
    kept_.clear();
    joined_.clear();
    cur_ = end_ = nullptr;
    framed_ = false;
}

// Call it after Next has returned None, since cur_ and end_ are overwritten here and unread bytes
// would be lost. With nothing kept, the splitter reads straight from the caller's memory, which
// must stay valid until Next returns None.
void PacketSplitter::Feed(const uint8_t* bytes, size_t size) {
    if (!kept_.empty()) {
        // Appending to the kept bytes and swapping keeps a large packet that comes in many reads
        // linear in its size.
        kept_.insert(kept_.end(), bytes, bytes + size);
        joined_.swap(kept_);
        kept_.clear();
        cur_ = joined_.data();
        end_ = cur_ + joined_.size();
        return;
    }
    cur_ = bytes;
    end_ = bytes + size;
}

// Saves the unread rest for the next Feed. If that is the whole joined buffer, the vectors are
// swapped and nothing is copied; otherwise cur_ may point into joined_, so the copy has to come
// before the clear.
void PacketSplitter::Keep() {
    if (!joined_.empty() && cur_ == joined_.data() && end_ == joined_.data() + joined_.size())
        kept_.swap(joined_);
    else
        kept_.assign(cur_, end_);
    joined_.clear();
    cur_ = end_ = nullptr;
}

static bool BeginsLikeHeader(const uint8_t* p, size_t n) {
    static const uint8_t header[8] = {0xDE, 0xC0, 0xAD, 0xDE, 12, 0, 0, 0};
    return memcmp(p, header, n < 8 ? n : 8) == 0;
}

NetSplit PacketSplitter::Next(NetChunk* out) {
    size_t left = (size_t)(end_ - cur_);
    if (!cur_ || left == 0) {
        joined_.clear();
        cur_ = end_ = nullptr;
        return NetSplit::None;
    }
    if (left >= NET_PACKET_HEADER_SIZE) {
        uint32_t magic = Net_ReadU32(cur_), second = Net_ReadU32(cur_ + 4);
        uint64_t total = 0;
        if (magic == NET_PACKET_MAGIC && second == NET_PACKET_HEADER_SIZE) {
            uint32_t length = Net_ReadU32(cur_ + 8);
            // Checked before waiting for the body; otherwise a huge length would make the splitter
            // keep gathering bytes for it. Reset also drops whatever followed in this read.
            if (length > NET_MAX_MESSAGE) {
                Reset();
                return NetSplit::TooLarge;
            }
            // This length leaves the header out, while the debug form's number below already
            // includes its header. The sum is 64-bit, so it cannot wrap.
            total = NET_PACKET_HEADER_SIZE + (uint64_t)length;
        } else if (magic == NET_DEBUG_MAGIC && second == NET_DEBUG_HEADER_SIZE) {
            total = Net_ReadU32(cur_ + 8);
            if (total > NET_MAX_MESSAGE + NET_DEBUG_HEADER_SIZE) {
                Reset();
                return NetSplit::TooLarge;
            }
            // A total shorter than the header would never move on.
            if (total < NET_PACKET_HEADER_SIZE) total = 0;
        }
        if (total != 0) {
            if (left < total) {
                Keep();
                return NetSplit::None;
            }
            out->bytes = cur_;
            out->size = (size_t)total;
            cur_ += total;
            // From here on the stream is known to use packet headers, so a short tail may be the
            // start of another one.
            if (magic == NET_PACKET_MAGIC) framed_ = true;
            return NetSplit::Chunk;
        }
    } else if (framed_ && BeginsLikeHeader(cur_, left)) {
        // Held back until the rest of the header arrives. Before any framed packet has been seen,
        // such a tail goes out at once as raw data, so a peer that sends short unframed messages
        // is not kept waiting.
        Keep();
        return NetSplit::None;
    }
    // No usable header: everything left in this read becomes one raw chunk.
    out->bytes = cur_;
    out->size = left;
    cur_ = end_;
    return NetSplit::Chunk;
}

// ---- WebSocket ----

void WsDecoder::Reset() {
    data_.clear();
    pos_ = 0;
    message_.clear();
    yielded_.clear();
}

void WsDecoder::DropAll() {
    data_.clear();
    pos_ = 0;
}

void WsDecoder::Feed(const uint8_t* bytes, size_t size) {
    // Used bytes are removed here and not in Next, so payload pointers into data_ are not shifted
    // while events are being read.
    if (pos_ > 0) {
        data_.erase(data_.begin(), data_.begin() + (ptrdiff_t)pos_);
        pos_ = 0;
    }
    data_.insert(data_.end(), bytes, bytes + size);
}

bool WsDecoder::Next(WsEvent* out) {
    for (;;) {
        size_t left = data_.size() - pos_;
        // An incomplete frame returns false with pos_ unchanged, here and below, and is parsed
        // again from its first byte after the next Feed.
        if (left < 2) return false;
        uint8_t* frame = data_.data() + pos_;
        int opcode = frame[0] & 0x0f;
        bool fin = (frame[0] & 0x80) != 0;
        bool known = opcode <= 2 || (opcode >= 8 && opcode <= 10);
        if (!known) {
            *out = WsEvent{WsKind::Unknown, nullptr, 0, -1, opcode, frame[0], left};
            // Without a known opcode the rest cannot be relied on to hold frames, so it is
            // dropped.
            DropAll();
            return true;
        }
        bool masked = (frame[1] & 0x80) != 0;
        // Values up to 125 are the length itself; 126 and 127 announce 2 or 8 further bytes, high
        // byte first. For example, 126 followed by 01 00 means 256 bytes of payload after a 4-byte
        // header, or 8 bytes with a mask key.
        uint64_t length = frame[1] & 0x7f;
        size_t header = 2;
        if (length == 126) {
            if (left < 4) return false;
            length = ((uint64_t)frame[2] << 8) | frame[3];
            header = 4;
        } else if (length == 127) {
            if (left < 10) return false;
            length = 0;
            for (int i = 0; i < 8; ++i) length = (length << 8) | frame[2 + i];
            header = 10;
        }
        if (length > NET_MAX_MESSAGE) {
            *out = WsEvent{WsKind::TooLarge, nullptr, 0, -1, opcode, frame[0], left};
            Reset();
            return true;
        }
        size_t keyAt = header;
        if (masked) header += 4;
        // Subtracting after the first test cannot go below zero, and it avoids adding a 64-bit
        // length to header.
        if (left < header || left - header < length) return false;
        uint8_t* payload = frame + header;
        // Unmasks in place, and so must wait until the frame is complete: a frame parsed twice
        // would be XORed twice and come out masked again.
        if (masked)
            for (size_t i = 0; i < length; ++i) payload[i] ^= frame[keyAt + (i & 3)];
        pos_ += header + (size_t)length;
        switch (opcode) {
        case 8: {
            // The code is big-endian: 03 E8 gives 3 * 256 + 232 = 1000. A close frame with fewer
            // than two payload bytes reports -1.
            int code = length >= 2 ? (payload[0] << 8) | payload[1] : -1;
            *out = WsEvent{WsKind::Close, nullptr, 0, code, opcode, frame[0], 0};
            DropAll();
            return true;
        }
        case 9:
            *out = WsEvent{WsKind::Ping, payload, (size_t)length, -1, opcode, frame[0], 0};
            return true;
        // A pong needs no answer and makes no event, so the loop goes on to the next frame.
        case 10:
            continue;
        default:
            break;
        }
        if (fin && opcode != 0) {
            *out = WsEvent{WsKind::Message, payload, (size_t)length, -1, opcode, frame[0], 0};
            return true;
        }
        // A first fragment starts afresh and throws away an unfinished message; continuation
        // frames have opcode 0 and are added to it.
        if (opcode != 0) message_.clear();
        // Each fragment may be within the limit while their sum is not, so the sum is tested
        // before adding.
        if (message_.size() + length > NET_MAX_MESSAGE) {
            *out = WsEvent{WsKind::TooLarge, nullptr, 0, -1, opcode, frame[0], left};
            Reset();
            return true;
        }
        message_.insert(message_.end(), payload, payload + length);
        if (fin) {
            // yielded_ keeps the bytes alive for the caller while message_ is free for the next
            // message. The event carries the last frame's opcode, so a text message sent as opcode
            // 1 and then 0 arrives here with 0.
            yielded_.swap(message_);
            message_.clear();
            *out = WsEvent{WsKind::Message, yielded_.data(), yielded_.size(), -1, opcode, frame[0], 0};
            return true;
        }
    }
}

// Appends to out without clearing it. With framed set, the packet header counts as part of the
// payload, in the length as well as under the mask. A masked length of 300 is written as FE 01 2C,
// followed by the key.
void Ws_WriteFrame(std::vector<uint8_t>* out, uint8_t firstByte, const uint8_t* bytes, size_t size, bool framed,
                   bool mask, uint32_t key) {
    uint64_t length = size + (framed ? NET_PACKET_HEADER_SIZE : 0);
    out->push_back(firstByte);
    uint8_t maskBit = mask ? 0x80 : 0;
    if (length <= 125) {
        out->push_back(maskBit | (uint8_t)length);
    } else if (length <= 65535) {
        out->push_back(maskBit | 126);
        out->push_back((uint8_t)(length >> 8));
        out->push_back((uint8_t)length);
    } else {
        out->push_back(maskBit | 127);
        for (int i = 7; i >= 0; --i) out->push_back((uint8_t)(length >> (8 * i)));
    }
    uint8_t keyBytes[4];
    Net_WriteU32(keyBytes, key);
    if (mask) out->insert(out->end(), keyBytes, keyBytes + 4);
    // The mask index counts from the first payload byte, so the start is taken after the key has
    // been written.
    size_t start = out->size();
    if (framed) {
        uint8_t header[NET_PACKET_HEADER_SIZE];
        Net_WriteU32(header, NET_PACKET_MAGIC);
        Net_WriteU32(header + 4, NET_PACKET_HEADER_SIZE);
        Net_WriteU32(header + 8, (uint32_t)size);
        out->insert(out->end(), header, header + NET_PACKET_HEADER_SIZE);
    }
    if (size) out->insert(out->end(), bytes, bytes + size);
    if (mask)
        for (size_t i = start; i < out->size(); ++i) (*out)[i] ^= keyBytes[(i - start) & 3];
}

std::string Ws_MakeKey(uint64_t first, uint64_t second) {
    uint8_t raw[16];
    for (int i = 0; i < 8; ++i) {
        raw[i] = (uint8_t)(first >> (8 * i));
        raw[8 + i] = (uint8_t)(second >> (8 * i));
    }
    // 16 bytes become 24 Base64 characters, and the 20-byte digest below becomes 28; both fit with
    // the closing zero.
    char text[32];
    Base64_Encode(raw, sizeof raw, text);
    return text;
}

std::string Ws_AcceptValue(const std::string& key) {
    static const char kGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    SHA1Context ctx;
    SHA1_Reset(&ctx);
    SHA1_Input(&ctx, key.data(), key.size());
    // The key's text is hashed as it stands, not decoded first, and the - 1 leaves out the
    // literal's closing zero, which would change the digest.
    SHA1_Input(&ctx, kGuid, sizeof kGuid - 1);
    SHA1_Result(&ctx);
    uint8_t digest[20];
    for (int i = 0; i < 5; ++i) {
        // The digest words are written high byte first, as SHA-1 defines; copying them from memory
        // would reverse each word on a little-endian machine.
        digest[4 * i] = (uint8_t)(ctx.digest[i] >> 24);
        digest[4 * i + 1] = (uint8_t)(ctx.digest[i] >> 16);
        digest[4 * i + 2] = (uint8_t)(ctx.digest[i] >> 8);
        digest[4 * i + 3] = (uint8_t)ctx.digest[i];
    }
    char text[32];
    Base64_Encode(digest, sizeof digest, text);
    return text;
}

std::string Ws_UpgradeRequest(const char* host, int port, const std::string& key) {
    std::string out = "GET / HTTP/1.1\r\nHost: ";
    out += host ? host : "";
    out.append(":").append(std::to_string(port)).append("\r\n");
    out += "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key + "\r\n";
    out += "Sec-WebSocket-Version: 13\r\n\r\n";
    return out;
}

std::string Ws_UpgradeReply(const std::string& accept) {
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Accept: " + accept + "\r\n\r\n";
}

// Returns the offset just past the blank line, or 0 while it has not arrived. For "GET" followed
// by two line ends the match is at 3 and the result is 7. Writing the test as i + 4 <= size also
// handles inputs under 4 bytes.
size_t Ws_HeaderEnd(const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i + 4 <= size; ++i)
        if (bytes[i] == '\r' && bytes[i + 1] == '\n' && bytes[i + 2] == '\r' && bytes[i + 3] == '\n') return i + 4;
    return 0;
}

namespace {
// Points into the received bytes without closing zeros, so compare by length and do not keep it
// longer than the buffer.
struct HeaderLine {
    const char* name;
    size_t nameLength;
    const char* value;
    size_t valueLength;
};

// Calls visit for each line that has a ":"; the value starts two characters after it and never
// runs past the line's end. Stops when visit returns false.
template <typename Visit>
void ForEachHeader(const uint8_t* bytes, size_t size, Visit visit) {
    const char* text = (const char*)bytes;
    size_t i = 0;
    while (i < size) {
        size_t start = i;
        while (i < size && text[i] != '\r' && text[i] != '\n') ++i;
        size_t end = i;
        if (i < size && text[i] == '\r') ++i;
        if (i < size && text[i] == '\n') ++i;
        const void* colon = memchr(text + start, ':', end - start);
        if (!colon) continue;
        size_t nameEnd = (size_t)((const char*)colon - text);
        // In "Upgrade: websocket" the colon is at 7, so the value starts at 9 and is 9 long. For a
        // line that ends at its colon, the value is empty.
        size_t valueStart = nameEnd + 2 < end ? nameEnd + 2 : end;
        HeaderLine line{text + start, nameEnd - start, text + valueStart, end - valueStart};
        if (!visit(line)) return;
    }
}

bool NameIs(const HeaderLine& line, const char* name) {
    size_t n = strlen(name);
    return line.nameLength == n && memcmp(line.name, name, n) == 0;
}

bool NameIsAnyCase(const HeaderLine& line, const char* name) {
    size_t n = strlen(name);
    if (line.nameLength != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char a = line.name[i], b = name[i];
        if (a >= 'A' && a <= 'Z') a = (char)(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = (char)(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

bool Contains(const char* text, size_t size, const char* word) {
    size_t n = strlen(word);
    for (size_t i = 0; i + n <= size; ++i)
        if (memcmp(text + i, word, n) == 0) return true;
    return false;
}
}  // namespace

bool Ws_ParseUpgradeRequest(const uint8_t* bytes, size_t size, std::string* key, const char** failure) {
    if (size < 4 || memcmp(bytes, "GET", 3) != 0) {
        *failure = "first packet isn't a HTTP request";
        return false;
    }
    bool upgrade = false, connection = false, haveKey = false;
    const char* bad = nullptr;
    ForEachHeader(bytes, size, [&](const HeaderLine& line) {
        if (NameIs(line, "Upgrade")) {
            if (line.valueLength < 9 || memcmp(line.value, "websocket", 9) != 0) {
                bad = "'Upgrade' is not 'websocket'";
                return false;
            }
            upgrade = true;
        } else if (NameIs(line, "Connection")) {
            if (!Contains(line.value, line.valueLength, "Upgrade")) {
                bad = "'Connection' does not contain 'Upgrade'";
                return false;
            }
            connection = true;
        } else if (NameIs(line, "Sec-WebSocket-Key")) {
            key->assign(line.value, line.valueLength);
            haveKey = true;
        }
        return true;
    });
    // A wrong header is reported before a missing one, and missing ones in the order key,
    // Connection, Upgrade. *failure is set only when the result is false, but *key may have been
    // filled even then.
    if (bad) *failure = bad;
    else if (!haveKey) *failure = "'Sec-WebSocket-Key' was not sent";
    else if (!connection) *failure = "'Connection' was not sent";
    else if (!upgrade) *failure = "'Upgrade' was not sent";
    else return true;
    return false;
}

bool Ws_ReplyAccepts(const uint8_t* bytes, size_t size, const std::string& key) {
    if (size < 12 || memcmp(bytes, "HTTP/1.1 101", 12) != 0) return false;
    // Limits the search to the headers, so that bytes after the blank line are not taken for one.
    size_t end = Ws_HeaderEnd(bytes, size);
    std::string expected = Ws_AcceptValue(key);
    bool accepted = false;
    ForEachHeader(bytes, end ? end : size, [&](const HeaderLine& line) {
        if (!NameIsAnyCase(line, "Sec-WebSocket-Accept")) return true;
        // The first such header decides. Lengths are compared first, so memcmp stays within the
        // line.
        accepted = line.valueLength == expected.size() && memcmp(line.value, expected.data(), expected.size()) == 0;
        return false;
    });
    return accepted;
}

// ---- The connect handshake ----

const uint8_t TZV_GREETING[TZV_GREETING_SIZE] = {'T', 'Z', ':', 'V', 'a', 'r', 'd', 'o', 'n',
                                                  '-', 'C', 'o', 'n', 'n', 'e', 'c', 't', 0};
// Exactly six bytes with no closing zero, so it must be used by size and not as a C string.
const uint8_t TZV_REFUSAL[6] = {'T', 'Z', ':', 'B', 'Y', 'E'};

void Tzv_MakeAnswer(uint8_t out[TZV_ANSWER_SIZE]) {
    Net_WriteU32(out, TZV_CLIENT_SIGNATURE_1);
    Net_WriteU32(out + 4, TZV_CLIENT_SIGNATURE_2);
    Net_WriteU32(out + 8, (uint32_t)TZV_ANSWER_SIZE);
    // The fourth word is zero; Tzv_IsAnswer looks at the first three.
    Net_WriteU32(out + 12, 0);
}

void Tzv_MakeConfirmation(uint8_t out[TZV_CONFIRM_SIZE]) {
    Net_WriteU32(out, TZV_SERVER_SIGNATURE_1);
    Net_WriteU32(out + 4, TZV_SERVER_SIGNATURE_2);
    Net_WriteU32(out + 8, (uint32_t)TZV_CONFIRM_SIZE);
}

bool Tzv_IsGreeting(const uint8_t* bytes, size_t size) {
    return size == TZV_GREETING_SIZE && memcmp(bytes, TZV_GREETING, TZV_GREETING_SIZE) == 0;
}

bool Tzv_IsAnswer(const uint8_t* bytes, size_t size) {
    return size >= 12 && Net_ReadU32(bytes) == TZV_CLIENT_SIGNATURE_1 &&
           Net_ReadU32(bytes + 4) == TZV_CLIENT_SIGNATURE_2 && Net_ReadU32(bytes + 8) == TZV_ANSWER_SIZE;
}

bool Tzv_IsConfirmation(const uint8_t* bytes, size_t size) {
    return size == TZV_CONFIRM_SIZE && Net_ReadU32(bytes) == TZV_SERVER_SIGNATURE_1 &&
           Net_ReadU32(bytes + 4) == TZV_SERVER_SIGNATURE_2 && Net_ReadU32(bytes + 8) == TZV_CONFIRM_SIZE;
}

// ---- Reliable UDP ----

void Rely_WritePacket(std::vector<uint8_t>* out, uint8_t kind, uint32_t sequence, const uint8_t* payload,
                      size_t size) {
    // Zeroing the whole packet leaves bytes 5 to 7 at a known value; they lie under the checksum
    // too.
    out->assign(RELY_HEADER_SIZE + size, 0);
    uint8_t* p = out->data();
    p[4] = kind;
    Net_WriteU32(p + 8, sequence);
    if (size) memcpy(p + RELY_HEADER_SIZE, payload, size);
    // Written last, because it covers everything from byte 4 on: kind, sequence and payload.
    Net_WriteU32(p, Crc32_Calc(p + 4, out->size() - 4));
}

RelyHeader Rely_ParseHeader(const uint8_t* bytes, size_t size) {
    RelyHeader h{RelyParse::Short, 0, 0};
    if (size < RELY_PLAIN_HEADER_SIZE) return h;
    uint8_t kind = bytes[4];
    // Kinds other than RELY_PLAIN need the longer header, since the sequence is read from bytes 8
    // to 11. An unknown kind in a packet below that size is therefore reported as Short.
    if (kind != RELY_PLAIN && size < RELY_HEADER_SIZE) return h;
    // Comes before the switch, so a damaged kind byte shows up as BadCrc and is not acted on.
    if (Crc32_Calc(bytes + 4, size - 4) != Net_ReadU32(bytes)) {
        h.result = RelyParse::BadCrc;
        return h;
    }
    switch (kind) {
    case RELY_PLAIN:
        h.result = RelyParse::Plain;
        h.payloadOffset = RELY_PLAIN_HEADER_SIZE;
        break;
    case RELY_DATA:
    case RELY_ACK:
        h.result = kind == RELY_DATA ? RelyParse::Data : RelyParse::Ack;
        h.sequence = Net_ReadU32(bytes + 8);
        h.payloadOffset = RELY_HEADER_SIZE;
        break;
    default:
        h.result = RelyParse::Unknown;
        break;
    }
    return h;
}
