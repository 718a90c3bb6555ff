// The byte formats of the network layer, apart from any socket.
#include <zlib.h>

#include <gtest/gtest.h>

#include "data/digest.h"
#include "net/wire.h"
#include "net_test_support.h"

// A failed check names the kinds, not their bytes; beside the enums' own namespace, where the
// comparison finds them.
static void PrintTo(WsKind kind, std::ostream* os) {
    // The names are indexed by the enum's value, so they must stay in its order. A value past the
    // end prints as "?", and a negative one does too, since the cast to size_t makes it huge.
    static const char* const names[] = {"Message", "Ping", "Close", "Unknown", "TooLarge"};
    const size_t i = (size_t)kind;
    *os << "WsKind::" << (i < std::size(names) ? names[i] : "?");
}
static void PrintTo(RelyParse result, std::ostream* os) {
    // Kept in the order of RelyParse in the same way; inserting a result in the middle of the enum
    // needs a name inserted here.
    static const char* const names[] = {"Short", "BadCrc", "Plain", "Data", "Ack", "Unknown"};
    const size_t i = (size_t)result;
    *os << "RelyParse::" << (i < std::size(names) ? names[i] : "?");
}

namespace {
// Builds a debugger packet from three 32-bit words and the body. The last word is the total
// including the header itself: the body "abc" gives 12 + 3 = 15.
std::string DebugPacket(const std::string& body) {
    std::string h = U32(NET_DEBUG_MAGIC) + U32(NET_DEBUG_HEADER_SIZE) + U32((uint32_t)(12 + body.size()));
    return h + body;
}

// Every chunk the splitter gives for the reads, in order; "!" marks a refused length.
std::vector<std::string> Split(PacketSplitter& s, const std::vector<std::string>& reads) {
    std::vector<std::string> out;
    for (const std::string& r : reads) {
        s.Feed((const uint8_t*)r.data(), r.size());
        NetChunk c;
        // One read can complete several packets, so the splitter is drained until None before the
        // next read is fed.
        for (NetSplit k; (k = s.Next(&c)) != NetSplit::None;) {
            // The break leaves the inner loop alone; later reads of the same case would still be
            // fed.
            if (k == NetSplit::TooLarge) {
                out.push_back("!");
                break;
            }
            // The size is passed explicitly because the header words contain zero bytes, which
            // would end a C string early.
            out.emplace_back((const char*)c.bytes, c.size);
        }
    }
    return out;
}
}  // namespace

TEST(NetWire, PacketSplitterPutsPacketsTogetherAndPassesRawBytes) {
    // The bodies need one, two and three bytes to express their lengths: 5 is below 256, 300 is
    // above it and 70000 is above 65535.
    std::string a = Framed("hello"), b = Framed(std::string(300, 'x')), big = Framed(std::string(70000, 'q'));
    // Has the right magic but 13 as its header size, followed by two stray bytes. All 14 bytes
    // should come out unchanged as one raw chunk.
    std::string notTwelve = U32(NET_PACKET_MAGIC) + U32(13) + U32(1) + "zz";
    struct Case {
        const char* name;
        std::vector<std::string> reads;
        std::vector<std::string> chunks;
        // Bytes the splitter still holds after the last read. It is 100 for the cut-off packet and
        // 0 elsewhere.
        size_t kept;
    };
    // The cuts fall before, inside and after a header, so the splitter has to hold partial input
    // between reads. The last case declares one byte more than NET_MAX_MESSAGE and supplies just
    // the 12 header bytes: the length must be refused from the header, without waiting for the
    // data.
    const Case cases[] = {
        {"two packets in one read", {a + b}, {a, b}, 0},
        {"split after the header", {b.substr(0, 20), b.substr(20)}, {b}, 0},
        {"split inside the header after a packet", {a + b.substr(0, 5), b.substr(5)}, {a, b}, 0},
        {"large packet in many reads", {big.substr(0, 1000), big.substr(1000, 40000), big.substr(41000)}, {big}, 0},
        {"raw bytes stay one chunk", {"plain text here"}, {"plain text here"}, 0},
        {"short raw bytes before any packet", {"\xde\xc0"}, {"\xde\xc0"}, 0},
        {"magic without header size 12 is raw", {notTwelve}, {notTwelve}, 0},
        {"incomplete packet is kept", {b.substr(0, 100)}, {}, 100},
        {"debugger packet", {DebugPacket("abc") + a}, {DebugPacket("abc"), a}, 0},
        {"debugger total below a header is raw",
         {U32(NET_DEBUG_MAGIC) + U32(NET_DEBUG_HEADER_SIZE) + U32(3)},
         {U32(NET_DEBUG_MAGIC) + U32(NET_DEBUG_HEADER_SIZE) + U32(3)}, 0},
        {"length over the cap", {U32(NET_PACKET_MAGIC) + U32(12) + U32((uint32_t)NET_MAX_MESSAGE + 1)}, {"!"}, 0},
    };
    for (const Case& c : cases) {
        PacketSplitter s;
        EXPECT_EQ(Split(s, c.reads), c.chunks) << c.name;
        EXPECT_EQ(s.Kept(), c.kept) << c.name;
    }
}

TEST(NetWire, WebSocketFramesHaveTheirSizesAndMasks) {
    std::string payload(200, 'p');
    std::vector<uint8_t> client, server, small, framed, huge;
    // 200 bytes exceed the 125 that fit in the short length field, so two length bytes follow: 2 +
    // 2 + 4 mask bytes + 200 = 208. The server's frame has no mask and comes to 204.
    Ws_WriteFrame(&client, WS_BINARY_FINAL, (const uint8_t*)payload.data(), 200, false, true, 0x11223344);
    Ws_WriteFrame(&server, WS_BINARY_FINAL, (const uint8_t*)payload.data(), 200, false, false, 0);
    Ws_WriteFrame(&small, WS_BINARY_FINAL, TZV_GREETING, TZV_GREETING_SIZE, false, false, 0);
    // The first flag puts the packet header in front of the payload and the second turns masking
    // on.
    Ws_WriteFrame(&framed, WS_BINARY_FINAL, (const uint8_t*)"ab", 2, true, true, 0xA1B2C3D4);
    std::string big(70000, 'b');
    Ws_WriteFrame(&huge, WS_BINARY_FINAL, (const uint8_t*)big.data(), big.size(), false, false, 0);
    EXPECT_EQ(client.size(), 208u);
    EXPECT_EQ(server.size(), 204u);
    // The greeting's 18 bytes fit the short length field, leaving a header of 2 bytes.
    EXPECT_EQ(small.size(), 20u);
    // 0x80 marks the final fragment and 2 is the binary opcode.
    EXPECT_EQ(client[0], 0x82);
    // 0x80 says that a mask follows; 126 says that the length is in the next two bytes. The mask
    // key therefore starts at offset 4 and the payload at offset 8.
    EXPECT_EQ(client[1], 0x80 | 126);
    EXPECT_EQ(client[4], 0x44);   // the key, least significant byte first
    EXPECT_EQ(client[8], 'p' ^ 0x44);
    // 127 announces an eight-byte length, needed because 70000 is over 65535. The header is then 2
    // + 8 = 10 bytes.
    EXPECT_EQ(huge[1], 127);
    EXPECT_EQ(huge.size(), 70000u + 10);

    // Every one decodes back to its payload; the framed one carries the packet header.
    struct Case {
        std::vector<uint8_t>* frame;
        std::string want;
    };
    const Case cases[] = {{&client, payload}, {&server, payload}, {&framed, Framed("ab")}, {&huge, big}};
    for (const Case& c : cases) {
        WsDecoder d;
        d.Feed(c.frame->data(), c.frame->size());
        WsEvent ev;
        ASSERT_TRUE(d.Next(&ev));
        EXPECT_EQ(ev.kind, WsKind::Message);
        EXPECT_EQ(std::string((const char*)ev.bytes, ev.size), c.want);
        // One frame must give exactly one event, with nothing left to report.
        EXPECT_FALSE(d.Next(&ev));
    }
}

TEST(NetWire, WebSocketDecoderJoinsFragmentsAnswersControlFramesAndKeepsPartialFrames) {
    // Takes the first byte as it is, so that a test can choose the FIN bit and the opcode freely,
    // including combinations a normal sender would not use. The key has no effect when mask is
    // false.
    auto frame = [](uint8_t first, const std::string& p, bool mask) {
        std::vector<uint8_t> f;
        Ws_WriteFrame(&f, first, (const uint8_t*)p.data(), p.size(), false, mask, 0x5EED1234);
        return std::string(f.begin(), f.end());
    };
    // Text without FIN, then a continuation with FIN: one message.
    std::string stream = frame(0x01, "Hello, ", true) + frame(0x89, "png", true) + frame(0x80, "world", true) +
                         frame(0x8A, "pong", false) + frame(0x82, "next", false);
    // The stream has five frames but gives three events: the two fragments become one message, and
    // the pong is consumed silently.
    WsDecoder d;
    // Fed one byte at a time, the frames still come out whole.
    std::vector<std::string> got;
    for (char c : stream) {
        // The address is that of a loop variable, so the decoder has to keep the byte itself and
        // not the pointer.
        d.Feed((const uint8_t*)&c, 1);
        WsEvent ev;
        while (d.Next(&ev)) got.push_back((ev.kind == WsKind::Ping ? "ping:" : "msg:") + std::string((const char*)ev.bytes, ev.size));
    }
    // The ping comes first although it was sent after "Hello, ": a control frame may sit between
    // fragments and must be answered without waiting for the message to finish or disturbing it.
    EXPECT_EQ(got, (std::vector<std::string>{"ping:png", "msg:Hello, world", "msg:next"}));

    struct Case {
        const char* name;
        std::string bytes;
        WsKind kind;
        // The status expected for a close, or -1 if the frame carries none. It is not compared for
        // the other kinds.
        int code;
    };
    // The status is big-endian: 0x03e8 is 1000. "bye" is a separate literal because \xe8 followed
    // by "b" would be read as one longer hex escape. The oversized frame is built by hand, with an
    // explicit size of 10 to keep its zero bytes; it declares 0xff000000 bytes and holds no
    // payload, so the header alone must get it refused.
    const Case cases[] = {
        {"close with a status", frame(0x88, std::string("\x03\xe8", 2) + "bye", true) + frame(0x82, "lost", false),
         WsKind::Close, 1000},
        {"close without a status", frame(0x88, "", false), WsKind::Close, -1},
        {"unknown opcode", frame(0x83, "x", false) + frame(0x82, "lost", false), WsKind::Unknown, -1},
        {"length over the cap", std::string("\x82\x7f\x00\x00\x00\x00\xff\x00\x00\x00", 10), WsKind::TooLarge, -1},
    };
    for (const Case& c : cases) {
        WsDecoder dec;
        dec.Feed((const uint8_t*)c.bytes.data(), c.bytes.size());
        WsEvent ev;
        ASSERT_TRUE(dec.Next(&ev)) << c.name;
        EXPECT_EQ(ev.kind, c.kind) << c.name;
        if (c.kind == WsKind::Close) {
            EXPECT_EQ(ev.closeCode, c.code) << c.name;
        }
        EXPECT_FALSE(dec.Next(&ev)) << c.name << ": what follows is dropped";
        // After a close, an unknown opcode or an oversized length the decoder discards its buffer,
        // so the "lost" frames are neither reported nor kept.
        EXPECT_EQ(dec.Kept(), 0u) << c.name;
    }
}

TEST(NetWire, UpgradeRequestIsReadWithinItsLines) {
    const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
    // The accept value of the protocol's own example.
    EXPECT_EQ(Ws_AcceptValue(key), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    EXPECT_EQ(Ws_UpgradeRequest("example.com", 80, key),
              "GET / HTTP/1.1\r\nHost: example.com:80\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    // A WebSocket key is 16 bytes in base64, which makes six groups of four characters.
    EXPECT_EQ(Ws_MakeKey(1, 2).size(), 24u);

    struct Case {
        const char* name;
        std::string request;
        const char* failure;   // null: accepted
    };
    // Ends its own line only; the cases that want the blank line closing the headers add a second
    // line break.
    const std::string k = "Sec-WebSocket-Key: " + key + "\r\n";
    // The accepted requests show how little is required: bare newlines, no HTTP version and no
    // closing blank line all pass, and Upgrade may be one item of a Connection list. The refused
    // ones pin down which message is given. A wrong Upgrade value is reported even though the
    // other headers are missing too, and a value on the following line does not count as the
    // header's own.
    const Case cases[] = {
        {"complete", "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n" + k + "\r\n", nullptr},
        {"bare newlines", "GET /\nUpgrade: websocket\nConnection: Upgrade\n" + k, nullptr},
        {"lower-case Connection", "GET / HTTP/1.1\r\nUpgrade: websocket\r\nconnection: Upgrade\r\n" + k + "\r\n",
         "'Connection' was not sent"},
        {"no key", "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n", "'Sec-WebSocket-Key' was not sent"},
        {"no upgrade", "GET / HTTP/1.1\r\nConnection: Upgrade\r\n" + k, "'Upgrade' was not sent"},
        {"wrong upgrade", "GET / HTTP/1.1\r\nUpgrade: h2c\r\n", "'Upgrade' is not 'websocket'"},
        {"empty upgrade at the end", "GET / HTTP/1.1\r\nUpgrade:", "'Upgrade' is not 'websocket'"},
        {"upgrade value in the next line", "GET /\r\nUpgrade:\r\nwebsocket\r\n", "'Upgrade' is not 'websocket'"},
        {"connection without upgrade", "GET /\r\nConnection: close\r\n", "'Connection' does not contain 'Upgrade'"},
        {"not a request", "POST / HTTP/1.1\r\n", "first packet isn't a HTTP request"},
        {"too short", "GET", "first packet isn't a HTTP request"},
    };
    for (const Case& c : cases) {
        // An exact-size copy, so reading past the end would be caught.
        std::vector<uint8_t> bytes(c.request.begin(), c.request.end());
        std::string gotKey;
        const char* failure = nullptr;
        bool ok = Ws_ParseUpgradeRequest(bytes.data(), bytes.size(), &gotKey, &failure);
        EXPECT_EQ(ok, c.failure == nullptr) << c.name;
        // failure is meaningful just for a refused request, and gotKey for an accepted one.
        if (c.failure) {
            EXPECT_STREQ(failure, c.failure) << c.name;
        } else {
            EXPECT_EQ(gotKey, key) << c.name;
        }
    }

    std::string reply = Ws_UpgradeReply(Ws_AcceptValue(key));
    EXPECT_TRUE(Ws_ReplyAccepts((const uint8_t*)reply.data(), reply.size(), key));
    // The same reply must fail for a different key, since the accept value ties the reply to the
    // request it answers.
    EXPECT_FALSE(Ws_ReplyAccepts((const uint8_t*)reply.data(), reply.size(), "AAAAAAAAAAAAAAAAAAAAAA=="));
    // Carries the correct accept value under status 200, so the refusal can come from nothing but
    // the status line.
    std::string notSwitching = "HTTP/1.1 200 OK\r\nSec-WebSocket-Accept: " + Ws_AcceptValue(key) + "\r\n\r\n";
    EXPECT_FALSE(Ws_ReplyAccepts((const uint8_t*)notSwitching.data(), notSwitching.size(), key));
    // The end is the offset just past the blank line; the reply has no body, so that is its full
    // size.
    EXPECT_EQ(Ws_HeaderEnd((const uint8_t*)reply.data(), reply.size()), reply.size());
}

TEST(NetWire, HandshakeMessages) {
    // Reading it as a C string relies on the closing zero, which is part of the message: 17
    // characters and the zero make 18, and 17 bytes are refused below.
    EXPECT_EQ(std::string((const char*)TZV_GREETING), "TZ:Vardon-Connect");
    EXPECT_TRUE(Tzv_IsGreeting(TZV_GREETING, 18));
    EXPECT_FALSE(Tzv_IsGreeting(TZV_GREETING, 17));
    uint8_t answer[16], confirm[12];
    Tzv_MakeAnswer(answer);
    Tzv_MakeConfirmation(confirm);
    EXPECT_TRUE(Tzv_IsAnswer(answer, 16));
    EXPECT_TRUE(Tzv_IsAnswer(answer, 12));   // the last four bytes are not examined
    EXPECT_FALSE(Tzv_IsAnswer(answer, 11));
    EXPECT_TRUE(Tzv_IsConfirmation(confirm, 12));
    EXPECT_FALSE(Tzv_IsConfirmation(answer, 12));
    // Changes the third word, bytes 8 to 11, which is the last part that is examined, unlike the
    // four bytes after it.
    Net_WriteU32(answer + 8, 15);
    EXPECT_FALSE(Tzv_IsAnswer(answer, 16));
    uint32_t sigs[] = {TZV_CLIENT_SIGNATURE_1, TZV_CLIENT_SIGNATURE_2, TZV_SERVER_SIGNATURE_1, TZV_SERVER_SIGNATURE_2};
    // Compares all six pairs, as two equal signatures would let one handshake message pass for
    // another.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) EXPECT_NE(sigs[i], sigs[j]);
}

TEST(NetWire, ReliableHeaderCrcIsTheComplementOfTheStandardCrc) {
    std::vector<uint8_t> packet;
    Rely_WritePacket(&packet, RELY_DATA, 7, nullptr, 0);
    ASSERT_EQ(packet.size(), 12u);
    // The checksum occupies the first four bytes and covers all that follows, here the 8 bytes of
    // kind and sequence number.
    uLong standard = crc32(0, packet.data() + 4, 8);
    // uLong can be 64 bits wide, so the complement is cut to 32 bits before comparing.
    EXPECT_EQ(Net_ReadU32(packet.data()), (uint32_t)~standard);
    EXPECT_EQ(packet[4], 1);
    EXPECT_EQ(Net_ReadU32(packet.data() + 8), 7u);

    std::vector<uint8_t> data, ack, plain(8, 0), unknown;
    Rely_WritePacket(&data, RELY_DATA, 9, (const uint8_t*)"abc", 3);
    Rely_WritePacket(&ack, RELY_ACK, 10, (const uint8_t*)"\1\0\0\0", 4);
    // A plain packet has no sequence number: four bytes of checksum and a zero word, hence the
    // payload offset of 8. Its checksum must come from Crc32_Calc, not from zlib's crc32, because
    // the two are complements.
    Net_WriteU32(plain.data(), Crc32_Calc(plain.data() + 4, 4));
    // The checksum is valid here, so the packet is refused for its kind alone.
    Rely_WritePacket(&unknown, 5, 11, nullptr, 0);
    std::vector<uint8_t> corrupt = data;
    // Flips the lowest bit of the last payload byte, turning 'c' into 'b', to show that the
    // checksum covers the payload as well as the header.
    corrupt.back() ^= 1;
    // 11 bytes are one too few for the header, so this must be Short and not a checksum failure.
    std::vector<uint8_t> shortData(data.begin(), data.begin() + 11);
    struct Case {
        const char* name;
        std::vector<uint8_t>* bytes;
        RelyParse result;
        size_t offset;
    };
    const Case cases[] = {
        {"data", &data, RelyParse::Data, 12},      {"ack", &ack, RelyParse::Ack, 12},
        {"plain", &plain, RelyParse::Plain, 8},    {"unknown kind", &unknown, RelyParse::Unknown, 0},
        {"corrupt", &corrupt, RelyParse::BadCrc, 0}, {"short", &shortData, RelyParse::Short, 0},
    };
    for (const Case& c : cases) {
        RelyHeader h = Rely_ParseHeader(c.bytes->data(), c.bytes->size());
        EXPECT_EQ(h.result, c.result) << c.name;
        // An offset of 0 marks a result without a payload, for which the offset is not checked.
        if (c.offset) {
            EXPECT_EQ(h.payloadOffset, c.offset) << c.name;
        }
    }
}

TEST(NetWire, HexDumpRows) {
    // 19 bytes fill one row of 16 and leave 3 for a second, whose offset is 0x10. In the text
    // column both the control byte 0x01 and '-' appear as dots, and the short row is not padded.
    std::string bytes = "ABCDEFGHIJKLMNOP\x01-z";
    EXPECT_EQ(Net_HexDump((const uint8_t*)bytes.data(), bytes.size()),
              "00000000 ::  41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50\t A B C D E F G H I J K L M N O P\n"
              "00000010 ::  01 2d 7a\t . . z\n");
}
