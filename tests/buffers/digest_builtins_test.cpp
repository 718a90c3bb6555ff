// Digests and base64 of texts and files.
#include <string>

#include <gtest/gtest.h>

#include "builtin_call.h"
#include "save_area_fixture.h"

namespace {

// A result that is not a text becomes "<no text>", which keeps a refused file apart from a valid
// empty text. The characters are copied into the returned string while the holder still owns them.
std::string TextOf(const char* builtin, V arg) {
    Held r;
    CallBuiltin(r, builtin, {arg});
    const char* t = r.v.Kind() == VALUE_STRING ? RValue_GetText(&r.v) : nullptr;
    return t ? t : "<no text>";
}

TEST(DigestBuiltins, TextDigestsMatchTheStandards) {
    struct Case { const char* builtin; const char* text; const char* digest; };
    // Lengths are picked around the 64-byte block of both digests. The 80 digits need a second
    // block for their own bytes; the 56 letters fit in one, but the end mark and the 8-byte length
    // do not, so the padding spills into a second.
    const Case cases[] = {
        {"md5_string_utf8", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"md5_string_utf8", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"md5_string_utf8", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"md5_string_utf8", "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"sha1_string_utf8", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"sha1_string_utf8", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        // 16-bit units, little-endian: 61 00 62 00 63 00.
        {"md5_string_unicode", "abc", "ce1473cf80c6b3fda8e3dfc006adc315"},
        {"sha1_string_unicode", "abc", "9f04f41a848514162050e3d68c1a7abb441dc2b5"},
        // U+1F600 gives its low 16 bits, then the bits above: 00 F6 01 00.
        {"md5_string_unicode", "\xF0\x9F\x98\x80", "3a027bf5e5541e10f98dc576cc42b991"},
        {"md5_string_unicode", "", "d41d8cd98f00b204e9800998ecf8427e"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextOf(c.builtin, Str(c.text)), c.digest) << c.builtin << " " << c.text;
}

TEST(DigestBuiltins, Base64OfTexts) {
    struct Case { const char* builtin; const char* text; const char* result; };
    // Text that cannot be decoded gives an empty text and not a missing value, and decoding ends
    // at a space, so the second group is lost.
    const Case cases[] = {
        {"base64_encode", "", ""},
        {"base64_encode", "a", "YQ=="},
        {"base64_encode", "héllo", "aMOpbGxv"},
        {"base64_decode", "aMOpbGxv", "héllo"},
        {"base64_decode", "YWJj ZGVm", "abc"},
        // The decoded bytes hold a zero: the text ends there.
        {"base64_decode", "YQBi", "a"},
        {"base64_decode", "", ""},
        {"base64_decode", "@@@@", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TextOf(c.builtin, Str(c.text)), c.result) << c.builtin << " " << c.text;
}

using DigestFiles = SaveAreaTest;

TEST_F(DigestFiles, FileDigestsPreferTheSaveArea) {
    // The two files share a name but not their bytes, so the digest of "abc" shows that the save
    // area's copy was read.
    WriteDisk(save_ + "/both.txt", "abc");
    WriteDisk(game_ + "/both.txt", "game");
    WriteDisk(game_ + "/Shipped.TXT", "abc");
    // More than one read piece.
    WriteDisk(save_ + "/long.txt", std::string(5000, 'x'));
    EXPECT_EQ(TextOf("md5_file", Str("both.txt")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(TextOf("sha1_file", Str("both.txt")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The name differs in case from the file on disk and is still found in the game folder.
    EXPECT_EQ(TextOf("md5_file", Str("shipped.txt")), "900150983cd24fb0d6963f7d28e17f72");
    // Comparing with the digest of the same text in memory tests the piecewise read without a
    // fixed digest.
    EXPECT_EQ(TextOf("md5_file", Str("long.txt")), TextOf("md5_string_utf8", Str(std::string(5000, 'x').c_str())));
    EXPECT_EQ(TextOf("md5_file", Str("missing.txt")), "<no text>");
    // An absolute path outside the save area and the game folder gives no digest.
    EXPECT_EQ(TextOf("sha1_file", Str("/etc/hostname")), "<no text>");
}

}  // namespace
