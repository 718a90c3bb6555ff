// The UTF-8 routines and the growable text buffer.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory.h"
#include "library/utf8.h"
#include "library_test_support.h"

namespace {

std::string Take(char* block) {
    std::string s = block ? block : "";
    MemoryManager_Free(block);
    return s;
}

TEST(Utf8, EncodeAndDecodeRoundTrip) {
    struct Case { uint32_t cp; const char* bytes; };
    const Case cases[] = {
        {0x41, "A"},
        {0xE9, "\xC3\xA9"},
        {0x416, "\xD0\x96"},
        {0x20AC, "\xE2\x82\xAC"},
        {0x1F600, "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        char buffer[8] = {};
        char* w = buffer;
        UTF8_AddChar(&w, c.cp);
        EXPECT_EQ(std::string(buffer, (size_t)(w - buffer)), c.bytes) << std::hex << c.cp;
        EXPECT_EQ(UTF8_EncodedLength(c.cp), (int)strlen(c.bytes)) << std::hex << c.cp;
        const char* r = c.bytes;
        EXPECT_EQ(UTF8_GetChar(&r), c.cp) << std::hex << c.cp;
        EXPECT_EQ(r, c.bytes + strlen(c.bytes)) << std::hex << c.cp;
    }
    // Above U+10FFFF only the low 21 bits are encoded.
    char buffer[8] = {};
    char* w = buffer;
    UTF8_AddChar(&w, 0x01E00041);
    const char* r = buffer;
    EXPECT_EQ(w - buffer, 4);
    EXPECT_EQ(UTF8_GetChar(&r), 0x1E00041u & 0x1FFFFF);
}

// Texts cut short inside a character: every routine stops at the terminating NUL. The texts sit in
// blocks of exactly their size, so a read past the end is caught by the address sanitizer.
TEST(Utf8, SequenceCutShortByTheEndStopsThere) {
    struct Case { const char* text; int32_t length; };
    const Case cases[] = {
        {"a\xE2\x82", 2},         // three-byte lead with one continuation byte
        {"\xF0\x9F", 1},          // four-byte lead with one
        {"\xC3", 1},              // a lone lead byte
        {"ab\x80", 3},            // a stray continuation byte leads a character of its own
    };
    for (const Case& c : cases) {
        size_t n = strlen(c.text) + 1;
        char* exact = (char*)malloc(n);
        memcpy(exact, c.text, n);
        EXPECT_EQ(UTF8_Length(exact), c.length) << c.text;
        const char* p = exact;
        for (int i = 0; i < 8; ++i) UTF8_GetChar(&p);
        EXPECT_EQ(p, exact + n - 1) << "cursor stops on the NUL";
        EXPECT_EQ(UTF8_FindLastOf(exact, '/', '\\'), nullptr);
        EXPECT_EQ(UTF8_StrPos("z", exact), -1);
        free(exact);
    }
}

TEST(Utf8, CompareByCodePoints) {
    struct Case { const char* a; const char* b; int32_t n; int32_t expected; };
    const Case cases[] = {
        {"abc", "abd", 3, 'c' - 'd'},
        {"abc", "abd", 2, 0},           // only the first n characters count
        {"ab", "ab", 5, 0},             // both end together
        {"a", "", 1, 'a'},              // the end counts as 0
        {"\xC3\xA9", "e", 1, 0xE9 - 'e'},
        {"x", "y", 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(UTF8_strncmp(c.a, c.b, c.n), c.expected) << c.a << " / " << c.b;

    struct Caseless { const char* a; const char* b; int32_t expected; };
    const Caseless caseless[] = {
        {"ABC", "abc", 0},
        {"a", "B", 'a' - 'B'},          // the difference of the unmapped code points
        {"\xC3\x89", "\xC3\xA9", 0xC9 - 0xE9},   // only ASCII letters fold
    };
    for (const Caseless& c : caseless) EXPECT_EQ(UTF8_strcasecmp(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(Utf8, SearchAndFind) {
    const char* text = "h\xC3\xA9llo";
    EXPECT_EQ(UTF8_StrStr("", "a"), nullptr);
    EXPECT_EQ(UTF8_StrStr(text, ""), text);
    EXPECT_EQ(UTF8_StrStr(text, "llo"), text + 3);
    EXPECT_EQ(UTF8_StrStr(text, "lol"), nullptr);
    EXPECT_EQ(UTF8_StrPos("l", text), 2);   // characters, not bytes
    EXPECT_EQ(UTF8_StrPos("", text), -1);
    EXPECT_EQ(UTF8_StrPos("l", ""), -1);

    const char* path = "dir/sub\\file.t\xC3\xA9xt";
    EXPECT_EQ(UTF8_FindLastOf(path, '/', '\\'), path + 7);
    EXPECT_EQ(UTF8_FindLastOf(path, '.', '.'), path + 12);
    EXPECT_EQ(UTF8_FindLastOf(path, 0xE9, 0xE9), path + 14);
}

TEST(Utf8, SubstringDeleteAppendReplace) {
    char* out = nullptr;
    UTF8_Substring(&out, "h\xC3\xA9llo", 1, 3);
    EXPECT_STREQ(out, "\xC3\xA9ll");
    UTF8_Substring(&out, "hello", 9, 2);   // frees the previous text
    EXPECT_STREQ(out, "");
    MemoryManager_Free(out);

    char text[] = "h\xC3\xA9llo";
    UTF8_DeleteChars(text, 2, 2);
    EXPECT_STREQ(text, "hlo");

    char* joined = nullptr;
    String_Append(&joined, "ab");
    String_Append(&joined, nullptr);
    String_Append(&joined, "\xC3\xA9");
    EXPECT_EQ(Take(joined), "ab\xC3\xA9");

    char* replaced = nullptr;
    String_Replace(&replaced, "a-b-c", "-", "+", true);
    EXPECT_EQ(Take(replaced), "a+b+c");
}

TEST(Utf8, BuilderGrowsByHalf) {
    StringBuilder b = {nullptr, 0, 0};
    char* at = StringBuilder_Reserve(&b, 10);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(b.capacity, 15);
    memset(at, 'x', 10);
    b.length = 10;
    StringBuilder_Reserve(&b, 10);
    EXPECT_EQ(b.capacity, 22);      // 15 * 3 / 2 covers 10 + 10
    StringBuilder_Reserve(&b, 100);
    EXPECT_EQ(b.capacity, 165);     // (10 + 100) * 3 / 2 when half again is not enough
    EXPECT_EQ(std::string(b.text, 10), "xxxxxxxxxx");
    TextBuffer_Free(&b);
}

}  // namespace
