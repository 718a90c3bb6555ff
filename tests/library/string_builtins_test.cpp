// String builtins called as the game calls them, under the "C" and a UTF-8 locale.
#include <string>
#include <vector>

#include "core/memory.h"
#include "library/string_functions.h"
#include "library_test_support.h"

namespace {

struct Case {
    const char* fn;
    std::vector<Value> args;
    Expect expected;
};

void RunTable(const std::vector<Case>& cases) {
    InEachLocale([&] {
        for (const Case& c : cases) {
            Reports reports;
            Value got = Call(c.fn, c.args);
            std::string name = c.fn;
            for (const Value& a : c.args)
                if (a.Kind() == VALUE_STRING) name.append(" '").append(a.Text()).append("'");
                else name.append(" ").append(std::to_string(a.Real()));
            EXPECT_TRUE(Matches(got, c.expected)) << name;
            EXPECT_TRUE(reports.raised.empty() && reports.reported.empty()) << name << " reported something";
        }
    });
}

TEST(StringBuiltins, MeasureAndPick) {
    RunTable({
        {"string_length", {"héllo"}, 5},
        {"string_byte_length", {"héllo"}, 6},
        {"string_char_at", {"héllo", 2}, "é"},
        {"string_byte_at", {"héllo", 2}, 195},
        {"string_char_at", {"abc", 0}, "a"},
        {"string_char_at", {"abc", -5}, "a"},
        {"string_char_at", {"abc", 4}, ""},
        {"string_ord_at", {"abc", 4}, -1},
        {"string_ord_at", {"héllo", 2}, 233},
        {"string_byte_at", {"abc", 10}, 99},    // limited to the last byte
        {"string_byte_at", {"abc", 0}, 97},
        {"string_byte_at", {"", 1}, 0},         // no byte to fall back to: 0, nothing read before the text
        {"ord", {"é"}, 233},
        {"ord", {""}, 0},
        {"string_length", {5}, 1},              // numbers are read as their text
    });
}

TEST(StringBuiltins, CutAndJoin) {
    RunTable({
        {"string_copy", {"hello", 0, 2}, "he"},
        {"string_copy", {"hello", 4, 10}, "lo"},
        {"string_copy", {"hello", 9, 2}, ""},
        {"string_copy", {"hello", 2, 0}, ""},
        {"string_copy", {"hello", 2, -3}, ""},
        {"string_copy", {"héllo", 2, 2}, "él"},
        {"string_delete", {"hello", 2, 2}, "hlo"},
        {"string_delete", {"hello", 5, 10}, "hell"},
        {"string_delete", {"hello", 0, 1}, "hello"},
        {"string_delete", {"hello", 6, 1}, "hello"},
        {"string_delete", {"héllo", 2, 1}, "hllo"},
        {"string_insert", {"X", "abc", 0}, "Xabc"},
        {"string_insert", {"X", "abc", 9}, "abcX"},
        {"string_insert", {"é", "abc", 2}, "aébc"},
        {"string_repeat", {"ab", 3}, "ababab"},
        {"string_repeat", {"ab", -1}, ""},
        {"string_repeat", {"ab", 0}, ""},
    });
}

TEST(StringBuiltins, SearchCountReplace) {
    RunTable({
        {"string_pos", {"l", "hello"}, 3},
        {"string_pos", {"", "hello"}, 0},
        {"string_pos", {"z", "hello"}, 0},
        {"string_pos", {"l", ""}, 0},
        {"string_pos", {"ll", "héllo"}, 3},     // characters, not bytes
        {"string_count", {"aa", "aaaa"}, 3},     // overlapping matches count
        {"string_count", {"a", "banana"}, 3},
        {"string_count", {"é", "ééa"}, 2},
        {"string_count", {"", "héllo"}, 5},      // an empty needle matches at every character
        {"string_count", {"a", ""}, 0},
        {"string_replace", {"a-b-c", "-", "+"}, "a+b-c"},
        {"string_replace_all", {"a-b-c", "-", "+"}, "a+b+c"},
        {"string_replace_all", {"aaa", "aa", "b"}, "ba"},   // left to right, no overlap
        {"string_replace_all", {"abc", "", "x"}, "abc"},    // an empty needle never matches
        {"string_replace_all", {"ééé", "é", "e"}, "eee"},
        {"string_replace", {"", "a", "b"}, ""},
    });
}

TEST(StringBuiltins, CodesFiltersAndNewlines) {
    RunTable({
        {"chr", {0}, ""},
        {"chr", {233}, "\xC3\xA9"},
        {"chr", {-1}, "\x7F"},                   // codes below 128 keep their low seven bits
        {"chr", {-128}, ""},
        {"chr", {0x1F600}, "\xF0\x9F\x98\x80"},
        {"ansi_char", {233}, "\xE9"},            // one byte, not UTF-8
        {"ansi_char", {256}, ""},
        {"string_letters", {"a1-B2é"}, "aB"},
        {"string_digits", {"a1-B2é"}, "12"},
        {"string_lettersdigits", {"a1-B2é"}, "a1B2"},
        {"string_hash_to_newline", {"a#b"}, "a\r\nb"},
        {"string_hash_to_newline", {"a\\#b"}, "a\\#b"},
        {"string_hash_to_newline", {"#"}, "\r\n"},
        {"string_hash_to_newline", {5}, "5"},
        {"string", {5}, "5"},
        {"string", {2.5}, "2.50"},
        {"string", {Undefined()}, "undefined"},
    });
}

TEST(StringBuiltins, Format) {
    RunTable({
        {"string_format", {3.14159, 4, 2}, "   3.14"},
        {"string_format", {1234.5678, 0, 2}, "1234.57"},
        {"string_format", {7, 3, 0}, "  7"},
        {"string_format", {"abc", 9, 9}, "abc"},  // a string comes back unchanged
        {"string_format", {5, -3, -2}, "5"},      // negative sizes count as 0
        {"string_format", {-2.5, 6, 1}, "    -2.5"},
        // At most 255 characters, whatever width or precision is asked for.
        {"string_format", {1, 300, 0}, std::string(255, ' ')},
        {"string_format", {1.5, 0, 1000}, "1." + std::string(253, '0').replace(0, 1, "5")},
        {"string_format", {1, 2000000000, 2000000000}, std::string(255, ' ')},
    });
}

// Case mapping does not depend on the process locale: "C" maps as a UTF-8 locale does.
TEST(StringBuiltins, CaseMappingOfEveryScript) {
    RunTable({
        {"string_upper", {"héllo wörld"}, "HÉLLO WÖRLD"},
        {"string_lower", {"ÀÉÎ"}, "àéî"},
        {"string_upper", {"straße"}, "STRAßE"},  // no one-character upper case
        {"string_upper", {"ÿ"}, "Ÿ"},            // Latin-1 to Latin Extended-A
        {"string_upper", {"ąčĳ"}, "ĄČĲ"},
        {"string_upper", {"ıi"}, "II"},
        {"string_lower", {"İ"}, "i"},
        {"string_upper", {"ǅ"}, "Ǆ"},             // title case has both mappings
        {"string_lower", {"ǅ"}, "ǆ"},
        {"string_upper", {"αβγ ς"}, "ΑΒΓ Σ"},
        {"string_lower", {"ΑΒΓ"}, "αβγ"},
        {"string_upper", {"привет"}, "ПРИВЕТ"},
        {"string_lower", {"ЖЁ"}, "жё"},
        {"string_upper", {"ȿ"}, "Ȿ"},             // two bytes become three
        {"string_lower", {"Ɐ"}, "ɐ"},             // three become two
        {"string_upper", {"😀a"}, "😀A"},         // beyond U+FFFF unchanged
        {"string_upper", {"a\xC3"}, "A\xC3"},     // a cut-off character is kept as it is
        {"string_lower", {"A\xC3"}, "a\xC3"},
        {"string_lower", {""}, ""},
    });
}

TEST(StringBuiltins, ReportsAndNeutralResults) {
    InEachLocale([] {
        Reports reports;
        EXPECT_TRUE(Matches(Call("string_set_byte_at", {"abc", 1, 65}), "Abc"));
        EXPECT_TRUE(Matches(Call("string_set_byte_at", {"abc", 2, 0}), "a"));   // a zero byte ends the text
        EXPECT_TRUE(reports.reported.empty());
        EXPECT_TRUE(Matches(Call("string_set_byte_at", {"abc", 0, 65}), "abc"));
        EXPECT_TRUE(Matches(Call("string_set_byte_at", {"abc", 4, 65}), "abc"));
        EXPECT_EQ(reports.reported, std::vector<std::string>(2, "string_set_byte_at : index beyond end of string"));
        EXPECT_TRUE(reports.raised.empty());

        // A wrong kind is the argument reader's report; the builtin goes on with the empty text.
        reports.Clear();
        EXPECT_TRUE(Matches(Call("string_length", {Undefined()}), 0));
        ASSERT_EQ(reports.raised.size(), 1u);
        EXPECT_EQ(reports.raised[0], "string_length argument 1 incorrect type (undefined) expecting a String (QxVS)");

        // A call with fewer arguments than the builtin reads reports the missing ones instead of
        // reading past the caller's arguments.
        reports.Clear();
        EXPECT_TRUE(Matches(Call("string_copy", {"hello"}), ""));
        EXPECT_EQ(reports.raised.size(), 2u);
        EXPECT_TRUE(Matches(Call("string_insert", {}), ""));
    });
}

TEST(StringBuiltins, RepeatTooLargeIsRefused) {
    Reports reports;
    char* out = String_Repeat("abcd", 1 << 30);   // 4 GiB does not fit the 32-bit sizes
    EXPECT_EQ(out, nullptr);
    Value v = Call("string_repeat", {"abcd", 1 << 30});
    EXPECT_TRUE(Matches(v, ""));
}

}  // namespace
