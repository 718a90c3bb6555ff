// MD5, SHA-1 and the runtime's CRC-32 against their published test vectors.
#include <gtest/gtest.h>

#include <string>

#include "data/digest.h"

// Runs the digest functions over known messages and compares their hex text, or the 32-bit CRC
// value, with the expected result. MD5 and SHA-1 are driven both by one call over the whole
// message and through a context that is reset, fed, then closed; the digest is read from the
// context after closing. Hex buffers hold two digits a byte and the terminating zero: 33
// characters for MD5's 16 bytes, 41 for SHA-1's 20.
TEST(Digest, Md5TestSuite) {
    struct Case { const char* text; const char* hex; };
    const Case cases[] = {   // RFC 1321, appendix A.5
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        char hex[33];
        MD5_HexOf(c.text, strlen(c.text), hex);
        EXPECT_STREQ(hex, c.hex) << '"' << c.text << '"';
    }
}

TEST(Digest, Md5InPiecesMatchesWhole) {
    // Updates that straddle the 64-byte block boundary in every way.
    std::string text(200, 0);
    // 7 is odd, so the 200 bytes all differ even where the sum wraps past 255; a piece lost,
    // repeated or misplaced would change the input.
    for (size_t i = 0; i < text.size(); ++i) text[i] = (char)(i * 7 + 3);
    char whole[33];
    MD5_HexOf(text.data(), text.size(), whole);
    // With 65, one byte is left waiting after the first block and the second update must complete
    // that block; with 64, the first update ends exactly on the boundary.
    for (size_t split : {1u, 55u, 56u, 63u, 64u, 65u, 127u, 199u}) {
        MD5_CTX ctx;
        MD5Init(&ctx);
        MD5Update(&ctx, text.data(), split);
        MD5Update(&ctx, text.data() + split, text.size() - split);
        MD5Final(&ctx);
        char hex[33];
        MD5_ToHex(ctx.digest, hex);
        EXPECT_STREQ(hex, whole) << "split at " << split;
    }
}

TEST(Digest, Sha1TestVectors) {
    struct Case { std::string text; const char* hex; };
    // The second message is 56 bytes, too long for the padding and 8-byte length to share its
    // block; the million bytes fill exactly 15625 blocks.
    const Case cases[] = {   // FIPS 180-1 appendices A and B, and the empty message
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    };
    for (const Case& c : cases) {
        char hex[41];
        SHA1_HexOf(c.text.data(), c.text.size(), hex);
        EXPECT_STREQ(hex, c.hex) << "length " << c.text.size();
    }
}

TEST(Digest, Sha1ResultTwiceAndInputAfterResult) {
    SHA1Context ctx;
    SHA1_Reset(&ctx);
    SHA1_Input(&ctx, "abc", 3);
    ASSERT_TRUE(SHA1_Result(&ctx));
    char first[41], second[41];
    SHA1_ToHex(ctx.digest, first);
    ASSERT_TRUE(SHA1_Result(&ctx)) << "a second result pads nothing more";
    SHA1_ToHex(ctx.digest, second);
    EXPECT_STREQ(first, second);
    EXPECT_STREQ(first, "a9993e364706816aba3e25717850c26c9cd0d89d");

    SHA1_Input(&ctx, "x", 1);
    EXPECT_TRUE(ctx.corrupted) << "input after the result marks the context";
    EXPECT_FALSE(SHA1_Result(&ctx));
}

TEST(Digest, Crc32WithoutFinalInversion) {
    EXPECT_EQ(Crc32_Calc("abc", 3), 0xCADBBE3Du);   // the usual CRC-32 of "abc" is 0x352441C2
    // No input leaves the all-ones starting value, and null text counts as empty.
    EXPECT_EQ(Crc32_Calc("", 0), 0xFFFFFFFFu);
    EXPECT_EQ(Crc32_CalcText(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(Crc32_CalcText("abc"), 0xCADBBE3Du);
    EXPECT_EQ(~Crc32_Calc("123456789", 9), 0xCBF43926u) << "the complement is the standard check value";
}
