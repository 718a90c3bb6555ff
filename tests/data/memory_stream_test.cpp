// CStream: hexadecimal text, little-endian readers and writers, growth, borrowed blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "core/memory.h"
#include "data/memory_stream.h"

namespace {
// ToHexText hands over a block that the caller must release, so the text is copied into a
// std::string first. A null result becomes "", which lets a test compare a stream without text
// directly.
std::string HexOf(const CStream& s) {
    char* text = s.ToHexText();
    std::string out = text ? text : "";
    MemoryManager_Free(text);
    return out;
}
}  // namespace

TEST(MemoryStream, HexTextBothWays) {
    CStream s;
    // Both letter cases are mixed in one text: 0a gives 10 and FF gives 255.
    s.FromHexText("0aFFz1");
    ASSERT_EQ(s.GetSize(), 2) << "the pair z1 ends the bytes";
    EXPECT_EQ(s.GetBuffer()[0], 0x0A);
    EXPECT_EQ(s.GetBuffer()[1], 0xFF);
    EXPECT_EQ(s.GetPosition(), 0);

    s.FromHexText("");
    EXPECT_EQ(s.GetSize(), 2) << "an empty text changes nothing";
    // The new text replaces the old content instead of adding to it: the two bytes from before are
    // gone and only AB remains.
    s.FromHexText("ABC");
    EXPECT_EQ(s.GetSize(), 1) << "a lone last digit is not a pair";

    CStream w;
    EXPECT_EQ(HexOf(w), "") << "nothing written gives no text";
    // The low byte comes first, so 1 is written as 01 00 00 00. The double 1.0 has the bits
    // 3FF0000000000000 and therefore ends in F03F.
    w.WriteInt32(1);
    EXPECT_EQ(HexOf(w), "01000000");
    w.WriteDouble(1.0);
    EXPECT_EQ(HexOf(w), "01000000000000000000F03F");
}

TEST(MemoryStream, WritesGrowAndTextsCarryTheirLength) {
    CStream s;
    // A null text is written as its length alone, four zero bytes. "hi" then adds the length 2 and
    // the bytes 68 69, with no NUL behind them.
    s.WriteString(nullptr);
    EXPECT_EQ(HexOf(s), "00000000");
    s.WriteString("hi");
    EXPECT_EQ(HexOf(s), "000000000200000068" "69");
    EXPECT_GE(s.GetSize(), s.GetPosition()) << "the size is the capacity while writing";

    // Doubling: a 10-byte write into 8 bytes of capacity grows to max(16, 18).
    CStream g(8);
    // These 8 bytes fill the capacity exactly, so the next write needs 8 + 10 = 18 bytes, more
    // than the doubled 16.
    g.WriteInt64(1);
    uint8_t ten[10] = {};
    EXPECT_EQ(g.Write(ten, 10), 10);
    EXPECT_EQ(g.GetSize(), 18);
    EXPECT_EQ(g.Write(ten, 0), 0);
    EXPECT_EQ(g.Write(nullptr, 4), 0);
    EXPECT_EQ(g.Write(ten, -1), 0) << "a count with its top bit set writes nothing";
}

TEST(MemoryStream, ReadsStopAtTheEnd) {
    CStream s;
    s.FromHexText("0100000002000000" "05000000414243");   // 1, 2, then a text of length 5 holding 3 bytes
    EXPECT_EQ(s.ReadInt32(), 1u);
    EXPECT_EQ(s.ReadInt32(), 2u);
    // The two integers used 8 of the 15 bytes and the length uses 4 more, which leaves 3 for a
    // text that claims 5. The result ends in a NUL and belongs to the caller.
    char* text = s.ReadString();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "ABC") << "a text past the end is cut to the bytes present";
    MemoryManager_Free(text);
    int64_t at = s.GetPosition();
    EXPECT_EQ(s.ReadInt32(), 0u);
    EXPECT_EQ(s.ReadDouble(), 0.0);
    EXPECT_EQ(s.GetPosition(), at) << "a short read does not move";
    EXPECT_EQ(s.ReadString(), nullptr);

    // Origin 1 counts from the current position. Seek does not stop at 0, so the position turns
    // negative here, and it is Read and Write that have to refuse it.
    s.Seek(-100, 1);
    uint8_t buffer[4];
    EXPECT_EQ(s.Read(buffer, 4), 0) << "a position before the start reads nothing";
    EXPECT_EQ(s.Write(buffer, 4), 0) << "and writes nothing";
    // Origin 2 counts from the end: 15 bytes less 2 gives position 13.
    EXPECT_EQ(s.Seek(-2, 2), s.GetSize() - 2);
    EXPECT_EQ(s.Seek(5, 7), s.GetSize() - 2) << "an unknown origin leaves the position";
}

TEST(MemoryStream, BorrowedBlocksAreNeverWritten) {
    uint8_t block[4] = {1, 2, 3, 4};
    CStream s;
    s.Wrap(block, 4);
    // Four bytes from position 2 end at 6, past the 4 borrowed ones. The private copy must both
    // grow and keep the bytes before the position, which is why byte 0 is checked to be 1 still.
    s.SetPosition(2);
    s.WriteInt32(0xAABBCCDD);
    EXPECT_EQ(block[2], 3) << "a write to a wrapped block goes to a private copy";
    EXPECT_EQ(block[3], 4);
    EXPECT_EQ(s.GetBuffer()[0], 1);
    EXPECT_EQ(s.GetBuffer()[2], 0xDD);

    CStream r;
    r.Wrap(block, 4);
    r.Unscramble(7, 0, 0);
    EXPECT_EQ(block[0], 1) << "unscrambling a wrapped block works on a copy";

    CStream source;
    source.Wrap(block, 4);
    source.SetPosition(1);
    CStream view;
    // From position 1 of 4 only 3 bytes are left of the 100 asked for. With true the view points
    // into the block itself, so the block must outlive it.
    EXPECT_EQ(view.ReadStream(&source, 100, true), 3) << "a reference covers only the bytes there";
    EXPECT_EQ(view.GetSize(), 3);
    EXPECT_EQ(view.GetBuffer(), block + 1);
}

TEST(MemoryStream, UnscrambleInvertsTheSeededTable) {
    uint8_t table[256];
    CStream::ScrambleTable(12345, table);
    uint8_t seen[256] = {};
    // Unscrambling needs an inverse, which exists only if no two bytes map to the same value. The
    // 256 steps must therefore hit each of the 256 slots once.
    for (int i = 0; i < 256; ++i) seen[table[i]]++;
    for (int i = 0; i < 256; ++i) ASSERT_EQ(seen[i], 1) << "a permutation: value " << i;

    std::string plain = "the quick brown fox";
    CStream s;
    for (char c : plain) {
        // The cast keeps a negative char from becoming a negative index.
        uint8_t b = table[(uint8_t)c];
        s.Write(&b, 1);
    }
    s.Unscramble(12345, 0, 0);
    // The length comes from the plain text, because the size of a written stream is its capacity
    // and can be larger.
    EXPECT_EQ(std::string((const char*)s.GetBuffer(), plain.size()), plain);
}

TEST(MemoryStream, ZlibBlocksInflate) {
    std::string plain(5000, 0);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = (char)('a' + i % 7);
    // compressBound gives the worst case for the output buffer; compress then overwrites
    // packedSize with the real length, which the cases below rely on.
    uLongf packedSize = compressBound(plain.size());
    std::vector<uint8_t> packed(packedSize);
    ASSERT_EQ(compress(packed.data(), &packedSize, (const Bytef*)plain.data(), plain.size()), Z_OK);

    // withLength puts a 32-bit length before the block, and keep says how many bytes of the block
    // are really written after it.
    struct Case { const char* what; bool withLength; size_t keep; bool inflates; };
    const Case cases[] = {
        {"a length and its block", true, packedSize, true},
        {"positioned at its end: the whole stream", false, packedSize, true},
        {"a block that ends early", true, packedSize / 2, false},
        {"a length past the end", true, 0, false},
    };
    for (const Case& c : cases) {
        CStream source;
        // The length always states the full block, even when keep writes less of it, and that
        // mismatch makes the damaged cases.
        if (c.withLength) source.WriteInt32((uint32_t)packedSize);
        source.Write(packed.data(), (int64_t)c.keep);
        source.Write("tail", 4);
        CStream in;
        // A count of 0 takes the whole stream although the source stands at its end after the
        // writes.
        in.ReadStream(&source, 0, false);
        in.SetPosition(0);
        if (!c.withLength) {
            in.Free();
            in.Wrap(packed.data(), (int64_t)packedSize);
            // A position equal to the size makes the whole stream count as the block, with no
            // length read first.
            in.SetPosition((int64_t)packedSize);
        }
        testing::internal::CaptureStdout();
        CStream* out = in.ZDecompressStream();
        std::string console = testing::internal::GetCapturedStdout();
        // The closing line is expected on the console after a failure as well as after a success.
        EXPECT_NE(console.find("Done ZDecompressStream\n"), std::string::npos) << c.what;
        if (!c.inflates) {
            EXPECT_EQ(out, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(out, nullptr) << c.what;
        EXPECT_EQ(out->GetPosition(), 0);
        ASSERT_EQ(out->GetSize(), (int64_t)plain.size()) << c.what;
        EXPECT_EQ(std::string((const char*)out->GetBuffer(), plain.size()), plain) << c.what;
        // The inflated stream is a new object that the caller deletes; a refused block gives null
        // and leaves nothing to delete.
        delete out;
    }
}
