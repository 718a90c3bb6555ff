// The INI document: the grammar as files are read, the written text, and values that must read
// back whole.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/memory.h"
#include "data/ini_file.h"

namespace {

// Checks the INI document by itself, without the builtins or the disk: text goes in through
// ParseText, values are read or changed by section and key, and the text comes back through
// BuildText. Built wraps that last step, copying by the length BuildText reports and freeing the
// buffer, which belongs to the caller. The tests pin down how loosely written text is read, how
// strictly it is written, and that a value survives the trip from one document to another.
std::string Built(const IniFile& f) {
    size_t n = 0;
    char* text = f.BuildText(&n);
    std::string s(text, n);
    MemoryManager_Free(text);
    return s;
}

TEST(IniFile, ParsesTheFilesAsTheGameWritesAndEditsThem) {
    struct Case { const char* text; const char* section; const char* key; const char* expected; };
    // An expected nullptr means the key must not be found. Inside quotes ";" and "#" are plain
    // characters and the text after the closing quote is dropped, so the line x = "q;#" junk gives
    // q;#. A quote that is never closed ends with its line.
    const Case cases[] = {
        {"[a]\nx = 5 ; note\n", "a", "x", "5"},
        {"[a]\r\nx=\r\ny=1\r\n", "a", "x", nullptr},      // an empty value drops the entry
        {"[a]\r\nx=\r\ny=1\r\n", "a", "y", "1"},
        {"[a]\nx= ; only a comment\ny=2", "a", "x", nullptr},
        {"[a]\nx=\"1.500000\"\r\n", "a", "x", "1.500000"},
        {"[a]\nx = \"q;#\" junk\n", "a", "x", "q;#"},
        {"[a]\nx = 'single'\n", "a", "x", "single"},
        {"[a]\nx = \"unclosed\ny=1", "a", "x", "unclosed"},
        {"[a]\nx = \"\"\n", "a", "x", ""},                  // a quoted empty value is kept
        {"[a]\nx\t=\tspaced out \t\n", "a", "x", "spaced out"},
        {"[a]\nx=#FF0000\n", "a", "x", nullptr},            // "#" after "=" starts a comment
        {"[a]\nx=a#b\n", "a", "x", "a"},
        {"x=1\n[a]\ny=2", "a", "x", nullptr},               // before the first section: dropped
        {"; top [comment]\n[a]\ny=2", "a", "y", "2"},
        {"\xEF\xBB\xBF[a]\nk=v", "a", "k", "v"},
        {"[a]\nfoo\nbar=1", "a", "foo\nbar", "1"},          // a line without "=" joins the next key
        {"[a] x=1\n", "a", "x", "1"},                       // after "]" the line goes on
        {"[a]\nx=1\nx=2\n", "a", "x", "2"},                 // the newest of a repeated key
        {"[a]\nx=1\n[a]\nx=3\n", "a", "x", "3"},
        {"[a]\nx=1\n", "A", "x", nullptr},                  // names are case-sensitive
        {"[ a b ]\nx=1\n", " a b ", "x", "1"},
        {"[a]\nx=1\n[b\ny=2", "a", "x", "1"},               // a header without "]" ends the text
        {"[a]\nno equals at all", "a", "no equals at all", nullptr},
        {"", "a", "x", nullptr},
    };
    for (const Case& c : cases) {
        IniFile f;
        f.ParseText(c.text);
        // The null default separates a missing entry from an empty one: x= gives null, while x=""
        // gives an empty text.
        const char* got = f.ReadString(c.section, c.key, nullptr);
        if (c.expected) {
            ASSERT_NE(got, nullptr) << c.text;
            EXPECT_STREQ(got, c.expected) << c.text;
        } else {
            EXPECT_EQ(got, nullptr) << c.text;
        }
    }
}

TEST(IniFile, WrittenTextListsNewestFirstAndQuotesEveryValue) {
    IniFile f;
    f.ParseText("[a]\nx=1\ny=two\n[b]\nz=3\n");
    // A new key goes to the front of its section and a new section to the front of the document.
    // So w comes out before z in b, and c before b and a.
    f.WriteString("b", "w", "1.500000");
    // A null value is stored as an empty one; the key exists and is written as k="".
    f.WriteString("c", "k", nullptr);
    EXPECT_EQ(Built(f), "[c]\r\nk=\"\"\r\n[b]\r\nw=\"1.500000\"\r\nz=\"3\"\r\n[a]\r\ny=\"two\"\r\nx=\"1\"\r\n");
    // The size counts the characters of the text without a closing zero.
    EXPECT_EQ(f.TextSize(), Built(f).size());
    // Deleting tells whether there was something to delete, so the same call gives true once and
    // false after that.
    EXPECT_TRUE(f.DeleteKey("a", "y"));
    EXPECT_FALSE(f.DeleteKey("a", "y"));
    EXPECT_TRUE(f.DeleteSection("b"));
    EXPECT_FALSE(f.DeleteSection("b"));
    EXPECT_EQ(Built(f), "[c]\r\nk=\"\"\r\n[a]\r\nx=\"1\"\r\n");
}

TEST(IniFile, ValuesReadBackWhole) {
    const char* values[] = {
        "plain", "", "  padded  ", "semi;colon # hash", "Bob \"The Hammer\" Jones", "it's",
        "both \" and '", "\"", "'", "\"\"", "ends with \"", "'starts'",
    };
    for (const char* v : values) {
        IniFile out;
        out.WriteString("player", "name", v);
        IniFile in;
        // The string from Built is gone at the end of this statement, so the value read below must
        // be held by the document itself.
        in.ParseText(Built(out).c_str());
        const char* got = in.ReadString("player", "name", nullptr);
        ASSERT_NE(got, nullptr) << v;
        EXPECT_STREQ(got, v) << Built(out);
    }
    // Line ends cannot be held by a value; they must not split the file into other keys.
    IniFile out;
    // Written unchanged, this value would put admin=1 on a line of its own, where it would be read
    // as a second key. The carriage return and the line feed each become a space, hence the two
    // spaces in the expected text.
    out.WriteString("player", "name", "evil\r\nadmin=1");
    IniFile in;
    in.ParseText(Built(out).c_str());
    EXPECT_STREQ(in.ReadString("player", "name", ""), "evil  admin=1");
    EXPECT_EQ(in.FindKey("player", "admin"), nullptr);
}

// Leading spaces and a sign are accepted, reading stops at the first other character, and numbers
// too large for 32 bits stop at the nearest limit.
TEST(IniFile, ReadIntTakesTheLeadingDigits) {
    struct Case { const char* value; int32_t expected; };
    const Case cases[] = {
        {"12abc", 12}, {"-3", -3}, {" 7", 7}, {"x", 0}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
    };
    for (const Case& c : cases) {
        IniFile f;
        f.WriteString("s", "k", c.value);
        // No row expects 55, so a wrongly used default would show. The value "x" gives 0: the
        // default is for a missing key, not for one without digits.
        EXPECT_EQ(f.ReadInt("s", "k", 55), c.expected) << c.value;
    }
    IniFile f;
    EXPECT_EQ(f.ReadInt("s", "missing", 55), 55);
}

TEST(IniFile, SystemCommandIsNeverStored) {
    IniFile f;
    // The whole section is reserved, not just the flush key, so OTHER is dropped as well.
    f.WriteString("SYSTEM_COMMAND", "OTHER", "NOW");
    // The document was made without a file name, so here a flush must simply leave it empty.
    f.WriteString("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW");
    EXPECT_EQ(f.FindSection("SYSTEM_COMMAND"), nullptr);
    EXPECT_EQ(Built(f), "");
}

}  // namespace
