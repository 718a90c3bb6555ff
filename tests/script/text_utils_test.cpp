/*
 * Checks the Base64 codec, the conversion of hash signs to newlines, the prefix lists, some small
 * conversions and the growth of the text builder against literal tables. Two helpers wrap the
 * codec's raw buffers in std::string so that the tables can be compared directly. The newline test
 * switches the global g_Version2 and leaves it false; texts from the conversion functions are
 * released by the tests with MemoryManager_Free.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/layers.h"
#include "core/memory.h"
#include "core/text_utils.h"
#include "script/value.h"

namespace {

// Four characters per started group of three bytes, plus the terminator: 4 bytes need 4 * 2 + 1 =
// 9. The result is read up to its first zero, so Base64_Encode must write one.
std::string Encode(const std::string& bytes) {
    std::vector<char> out(4 * ((bytes.size() + 2) / 3) + 1, '?');
    Base64_Encode((const uint8_t*)bytes.data(), bytes.size(), out.data());
    return out.data();
}

// The returned count, not a terminator, sets the length, so zero bytes inside the data survive. A
// size of 0 still gets a one-byte buffer.
std::string Decode(const char* text, int size = 64, bool terminate = false) {
    std::vector<uint8_t> out(size > 0 ? size : 1, 0xEE);
    int n = Base64_Decode(text, size, out.data(), terminate);
    return std::string((const char*)out.data(), n);
}

TEST(Base64, EncodesAndDecodesRfc4648) {
    struct Case { const char* bytes; const char* text; };
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\x00\x01", "//4AAQ=="},
    };
    for (const Case& c : cases) {
        // strlen would stop at the zero inside ff fe 00 01 and give 2.
        std::string bytes(c.bytes, c.bytes[0] == '\xff' ? 4 : strlen(c.bytes));
        EXPECT_EQ(Encode(bytes), c.text) << c.text;
        EXPECT_EQ(Decode(c.text), bytes) << c.text;
        EXPECT_EQ(Base64_DecodedSize(c.text), (int)bytes.size()) << c.text;
    }
    std::string all;
    for (int k = 0; k < 256; ++k) all.push_back((char)k);
    EXPECT_EQ(Decode(Encode(all).c_str(), 300), all);
}

TEST(Base64, BadOrShortInput) {
    struct Case { const char* text; const char* decoded; };
    const Case cases[] = {
        {"Zm9v!Ym9v", "foo"},   // stops at the first character outside the alphabet
        {"Zm=9v", "f"},         // and at the first "="
        {"Zm9vY", "foo"},       // a lone last character carries no byte
        {"Zm9vYm", "foob"},     // an unpadded last group of two gives one byte
        {"\xc3\xa9Zm9v", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.text), c.decoded) << c.text;
    EXPECT_EQ(Base64_DecodedSize("Zm9vY"), 3);
    EXPECT_EQ(Base64_DecodedSize(nullptr), 0);

    // The output size is respected, with room kept for the terminator when asked.
    EXPECT_EQ(Decode("Zm9vYmFy", 4, false), "foob");
    // With 4 bytes of room one goes to the terminator, leaving 3 for data; the 0xEE filler shows
    // that the zero was written by the call.
    std::vector<uint8_t> out(4, 0xEE);
    EXPECT_EQ(Base64_Decode("Zm9vYmFy", 4, out.data(), true), 3);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(Base64_Decode("Zm9v", 0, out.data(), true), 0);
}

TEST(TextUtils, HashNewlines) {
    g_Version2 = false;
    char text[] = "a#b\\#c";
    // The array is edited in place: the escaped hash loses its backslash, so 6 characters become
    // 5.
    EXPECT_EQ(Text_ConvertHashNewlines(text), 5);
    EXPECT_STREQ(text, "a\nb#c");
    char utf8[] = "\xc3\xa9#\xe2\x82\xac";
    // The result counts characters, not bytes: 2 + 1 + 3 bytes give 3.
    EXPECT_EQ(Text_ConvertHashNewlines(utf8), 3);
    EXPECT_STREQ(utf8, "\xc3\xa9\n\xe2\x82\xac");
    g_Version2 = true;
    char kept[] = "a#\xc3\xa9";
    EXPECT_EQ(Text_ConvertHashNewlines(kept), 3);
    EXPECT_STREQ(kept, "a#\xc3\xa9");
    g_Version2 = false;
}

TEST(TextUtils, StringListsWithPrefixes) {
    StringList* list = nullptr;
    StringList_Add(&list, "saves/", true);
    StringList_Add(&list, "options.ini", false);
    struct Case { const char* text; bool prefix; bool any; };
    const Case cases[] = {
        {"saves/slot1.dat", true, true}, {"saves/", true, true}, {"save", false, false},
        {"options.ini", false, true}, {"options.ini.bak", false, false}, {"", false, false},
    };
    // Only entries added with true match by their beginning; options.ini was added with false and
    // needs the whole text.
    for (const Case& c : cases) {
        EXPECT_EQ(StringList_MatchesPrefix(list, c.text), c.prefix) << c.text;
        EXPECT_EQ(StringList_Matches(list, c.text), c.any) << c.text;
    }
    EXPECT_STREQ(list->text, "options.ini");   // new entries go to the head
    StringList_Free(&list);
    EXPECT_EQ(list, nullptr);
}

TEST(TextUtils, SmallConversions) {
    const uint32_t powers[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {1000, 1024}, {0x80000000u, 0x80000000u}, {0x80000001u, 0}};
    for (const auto& p : powers) EXPECT_EQ(NextPowerOfTwo(p[0]), p[1]) << p[0];

    // Only the low byte of each unit is kept, so 0x20ac becomes 0xac.
    const uint16_t wide[] = {'a', 0x00e9, 0x20ac, 0};
    char* narrow = Text_WideToNarrow(wide);
    EXPECT_STREQ(narrow, "a\xe9\xac");
    MemoryManager_Free(narrow);

    struct Case { const char* path; const char* value; };
    const Case dirs[] = {{"/home/game/", "/home/game/"}, {"C:\\game\\", "C:\\game\\"}, {"/home/game", "/home/game\\"}};
    for (const Case& c : dirs) {
        RValue v = RValue_Real(1);
        Value_SetDirectory(&v, c.path);
        EXPECT_STREQ(RValue_GetText(&v), c.value);
        RValue_Free(&v);
    }

    setenv("SCRIVLET_TEST_VARIABLE", "value", 1);
    char* found = Platform_GetEnvironmentVariable("scrivlet_test_variable");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found, "value");
    MemoryManager_Free(found);
    EXPECT_EQ(Platform_GetEnvironmentVariable("SCRIVLET_NO_SUCH_VARIABLE"), nullptr);
}

TEST(TextUtils, BuilderGrowsByHalf) {
    TextBuilder b = {nullptr, 0, 0};
    TextBuilder_Append(&b, "abc");
    EXPECT_EQ(b.capacity, 6);   // 4 needed, times 3/2
    // 3 characters held, 5 new and a terminator make 9, which exceeds 6; integer division then
    // drops the half of 13.5.
    TextBuilder_Append(&b, "defgh");
    EXPECT_EQ(b.capacity, 13);  // 9 not enough, so (3 + 6) * 3/2
    EXPECT_STREQ(b.storage, "abcdefgh");
    TextBuilder_Free(&b);
}

}  // namespace
