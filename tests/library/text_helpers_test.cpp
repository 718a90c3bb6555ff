// The object model's UTF-16 copy of a text, its search, and the small append routines.
#include <string>
#include <vector>

#include "objectmodel/text_helpers.h"
#include "library_test_support.h"

namespace {

// Checks the conversion of UTF-8 text to UTF-16, the search over the converted units, and the
// routines that decode or append text one piece at a time. Conversion results are copied into
// vectors by their stated length, so a wrong length shows up as a wrong list of units. Search
// positions count those units, while the append routines work in bytes.
std::vector<uint16_t> Units(const C_UTF16String& s) { return std::vector<uint16_t>(s.units, s.units + s.length); }

// Beyond U+FFFF a character takes two units: U+1F600 less 0x10000 is 0xF600, whose upper ten bits
// 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
TEST(TextHelpers, Utf16Copy) {
    struct Case { const char* utf8; std::vector<uint16_t> units; };
    const Case cases[] = {
        {"a\xC3\xA9", {0x0061, 0x00E9}},
        {"\xD0\x96", {0x0416}},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},   // a surrogate pair
        {"", {}},
        {"a\xC3", {0x0061}},                     // cut short by the NUL: the text ends there
    };
    for (const Case& c : cases) {
        C_UTF16String s(c.utf8);
        EXPECT_EQ(s.length, (int32_t)c.units.size()) << c.utf8;
        EXPECT_EQ(Units(s), c.units) << c.utf8;
    }
}

// Starting at 2 in "abcabc" skips the match at 1 and finds the one at 4. The emoji fills units 1
// and 2, which puts the y at 3.
TEST(TextHelpers, IndexOf) {
    struct Case { const char* text; const char* needle; int32_t start; int32_t expected; };
    const Case cases[] = {
        {"abcd", "", 10, 4},      // an empty needle gives min(start, length)
        {"abcd", "", 2, 2},
        {"abc", "bc", 0, 1},
        {"abc", "cd", 0, -1},     // the needle does not fit
        {"abcabc", "bc", 2, 4},
        {"abc", "a", 3, -1},
        {"x\xF0\x9F\x98\x80y", "y", 0, 3},   // positions count code units
    };
    for (const Case& c : cases) {
        C_UTF16String text(c.text), needle(c.needle);
        EXPECT_EQ(text.IndexOf(needle, c.start), c.expected) << c.needle << " in " << c.text << " from " << c.start;
    }
}

TEST(TextHelpers, StepDecodeAndAppends) {
    const char* text = "\xC3\xA9z";
    const char* reader = text;
    EXPECT_EQ(UTF8_StepDecode(&reader), 0xE9u);
    EXPECT_EQ(UTF8_StepDecode(&reader), (uint32_t)'z');
    // At the NUL the decoder returns 0 and leaves the cursor there, so a further call cannot run
    // past the text.
    EXPECT_EQ(UTF8_StepDecode(&reader), 0u);
    EXPECT_EQ(reader, text + 3);

    // The return values count the bytes written with the NUL, not the new length: "bc" gives 3
    // though the text is then four characters long.
    char buffer[16] = "a";
    EXPECT_EQ(TextBuffer_AppendChar(buffer, '$'), 2);
    EXPECT_STREQ(buffer, "a$");
    EXPECT_EQ(TextBuffer_AppendChar(buffer, 0), 1);
    EXPECT_STREQ(buffer, "a$");
    EXPECT_EQ(TextBuffer_AppendText(buffer, "bc"), 3);
    EXPECT_STREQ(buffer, "a$bc");

    TextBuffer builder = {nullptr, 0, 0};
    StringBuilder_Append(&builder, "ab");
    // A null text adds nothing, so the length is 2 bytes from "ab" plus 2 for the one accented
    // letter.
    StringBuilder_Append(&builder, nullptr);
    StringBuilder_Append(&builder, "\xC3\xA9");
    EXPECT_STREQ(builder.text, "ab\xC3\xA9");
    EXPECT_EQ(builder.length, 4);
    TextBuffer_Free(&builder);
}

}  // namespace
