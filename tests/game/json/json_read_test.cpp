// The JSON reader and its token readers: error texts with their byte positions, the values and
// containers it builds, numbers and string escapes byte for byte, and what it leaves behind.
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "json_fixture.h"

namespace json_test {
namespace {

// The map's value under "default", as it lies.
Value Default(const Value& map) { return b::ds_map_find_value(map.Peek(1), "default"); }

bool IsHandleOf(const Value& v, GlobalId tag) {
    return v.Length() > 2 && Same(v.Peek(0), global[tag].Peek());
}

TEST_F(GameJson, EachBadTextGivesItsErrorAndPosition) {
    JSON_FRAME();
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "Unexpected end of input at position 0."},
        {"   ", "Unexpected end of input at position 3."},
        {"{", "Unclosed {} at position 1."},
        {"  [", "Unclosed [] at position 3."},
        {"{\"a\":1", "Unclosed {} at position 1."},
        {"{\"a\":", "Unexpected end of input at position 5."},
        {"{\"a\"", "Unexpected end of input at position 4."},
        {"nul", "Unexpected character `n` at position 0."},
        {"nulx", "Unexpected character `n` at position 0."},
        {"[true,tru", "Unexpected character `t` at position 6."},
        {"[,1]", "Unexpected character `,` at position 1."},
        {"{,}", "Unexpected character `,` at position 1."},
        {"{\"a\":1,,\"b\":2}", "Unexpected character `,` at position 7."},
        {"{\"a\":1 \"b\":2}", "Unexpected character `\"` at position 7."},
        {"{\"a\" 1}", "Unexpected character `1` at position 5."},
        {"{1:2}", "Unexpected character `1` at position 1."},
        {"[1 2]", "Unexpected character `2` at position 3."},
        {"+1", "Unexpected character `+` at position 0."},
        {"[.5]", "Unexpected character `.` at position 1."},
        {"\xc3\xa9", "Unexpected character <unicode> at position 0."},
        {"{\"a\":[1,{\"b\":2]}", "Unexpected character `]` at position 14."},
        {"[1,[2,{\"x\":", "Unexpected end of input at position 11."},
        {"[1,{\"x\":1", "Unclosed {} at position 4."},
        // Strings: an escape letter outside the table at its own index, a string left open at its
        // opening quote, also when the text ends inside a \u escape or right after a backslash.
        {"[\"abc", "Unclosed string at position 1."},
        {"\"a\\x\"", "Unexpected character `x` at position 3."},
        {"\"a\\U0041\"", "Unexpected character `U` at position 3."},
        {"\"\\\xc3\xa9\"", "Unexpected character <unicode> at position 2."},
        {"\"\\u12", "Unclosed string at position 0."},
        {"  \"ab\\", "Unclosed string at position 2."},
        // Numbers, each followed by a comma: the index of the number's first byte.
        {"[01,", "Invalid number at position 1."},
        {"[00,", "Invalid number at position 1."},
        {"[-01,", "Invalid number at position 1."},
        {"[0e5,", "Invalid number at position 1."},
        {"[-,", "Invalid number at position 1."},
        {"[-.5,", "Invalid number at position 1."},
        {"[1.,", "Invalid number at position 1."},
        {"[1e,", "Invalid number at position 1."},
        {"[1e+,", "Invalid number at position 1."},
        {"[1..2,", "Invalid number at position 1."},
        {"[1e2e3,", "Invalid number at position 1."},
        {"[1-2,", "Invalid number at position 1."},
        {"[--1,", "Invalid number at position 1."},
        {"[1+2,", "Invalid number at position 1."},
        {"1e", "Invalid number at position 0."},
        {"1e+", "Invalid number at position 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DebugMessages().clear();
        Value r = s::qs_json_decode(c.text.c_str());
        EXPECT_TRUE(Same(r, Value(-1))) << b::string(r).Text();
        EXPECT_EQ(ErrorText(), c.error);
        ASSERT_EQ(DebugMessages().size(), 1u);
        EXPECT_EQ(DebugMessages()[0], c.error);
    }
}

// Nesting is bounded so that no text can exhaust the native stack: the 129th level is refused at
// its opening bracket, and a failed read leaves no container behind.
TEST_F(GameJson, NestingDeeperThanTheBoundIsAReadError) {
    JSON_FRAME();
    global[g::g_qs_debug_active] = 1;
    std::string deep = "{\"a\":" + std::string(127, '[') + std::string(127, ']') + "}";
    Value ok = s::qs_json_decode(deep.c_str());
    ASSERT_TRUE(is_array(ok)) << ErrorText();
    EXPECT_EQ(b::ds_map_size(global[g::g_qs_active_lists]), Value(127));
    s::qs_map_destroy(ok);
    EXPECT_EQ(b::ds_map_size(global[g::g_qs_active_lists]), Value(0));

    std::string tooDeep = "{\"a\":" + std::string(128, '[') + "{}" + std::string(128, ']') + "}";
    Value r = s::qs_json_decode(tooDeep.c_str());
    EXPECT_TRUE(Same(r, Value(-1)));
    EXPECT_EQ(ErrorText(), "Nesting deeper than 128 levels at position 132.");
    EXPECT_EQ(b::ds_map_size(global[g::g_qs_active_lists]), Value(0));
    EXPECT_EQ(b::ds_map_size(global[g::g_qs_active_maps]), Value(0));
    global[g::g_qs_debug_active] = 0;
}

TEST_F(GameJson, TopValuesAndContainers) {
    JSON_FRAME();
    Value empty = s::qs_json_decode("{}");
    EXPECT_EQ(empty.Length(), 3);
    EXPECT_TRUE(IsHandleOf(empty, g::g_qs_map_t));
    EXPECT_EQ(s::qs_map_size(empty), Value(0));

    // A top value that is no object comes back under "default", stored as it is.
    Value list = s::qs_json_decode("[]");
    EXPECT_EQ(list.Length(), 3);
    Value inner = Default(list);
    EXPECT_TRUE(IsHandleOf(inner, g::g_qs_list_t)) << "a list under default is not marked";
    EXPECT_EQ(s::qs_list_size(inner), Value(0));

    Value five = Default(s::qs_json_decode("5"));
    EXPECT_TRUE(is_real(five) && five == 5);
    Value yes = Default(s::qs_json_decode(" true "));
    EXPECT_TRUE(is_bool(yes) && yes);
    Value no = Default(s::qs_json_decode("false"));
    EXPECT_TRUE(is_bool(no) && !no);
    EXPECT_TRUE(is_undefined(Default(s::qs_json_decode("null"))));
    EXPECT_EQ(Str(Default(s::qs_json_decode("\"x\""))), "x");
    // A literal is read to its last letter; what follows the top value is never looked at.
    EXPECT_TRUE(Default(s::qs_json_decode("truex")));

    // Trailing commas, repeated keys, text after the value.
    EXPECT_EQ(s::qs_list_size(Default(s::qs_json_decode("[1,]"))), Value(1));
    EXPECT_EQ(s::qs_map_size(s::qs_json_decode("{\"a\":1,}")), Value(1));
    EXPECT_EQ(s::qs_map_find_value(s::qs_json_decode("{\"a\":1,\"a\":2}"), "a"), Value(2));
    Value trailing = s::qs_json_decode("{\"a\":1} and more");
    EXPECT_EQ(s::qs_map_find_value(trailing, "a"), Value(1));
    EXPECT_EQ(global[g::g_qs_json_offset], Value(7)) << "the offset stays just past the value";

    // Nested containers are stored behind marks, and their parents flagged.
    Value nested = s::qs_json_decode(" {\"a\" : {\"b\":[1, \"two\", null]}}");
    ASSERT_EQ(nested.Length(), 4);
    EXPECT_TRUE(Same(nested.Peek(3), global[g::g_qs_has_mark_t].Peek()));
    Value mark = b::ds_map_find_value(nested.Peek(1), "a");
    ASSERT_TRUE(qs::IsMark(mark));
    Value map = mark.Peek(1);
    ASSERT_EQ(map.Length(), 4);
    Value listMark = b::ds_map_find_value(map.Peek(1), "b");
    ASSERT_TRUE(qs::IsMark(listMark));
    Value items = listMark.Peek(1);
    EXPECT_EQ(items.Length(), 3) << "a list without marked children is not flagged";
    EXPECT_EQ(s::qs_list_find_value(items, 0), Value(1));
    EXPECT_EQ(Str(s::qs_list_find_value(items, 1)), "two");
    EXPECT_TRUE(is_undefined(s::qs_list_find_value(items, 2)));
    EXPECT_EQ(s::qs_get(nested, "a", "b", 0), Value(1));
    s::qs_map_destroy(nested);
    EXPECT_EQ(Value(items.Peek(1)), Value(-1)) << "the marked children go with the map";
}

// Each container is read by a qs_json_decode_rec of its own: the call stack its handle records
// names one more reader frame per level, taken when its closing bracket was read.
TEST_F(GameJson, HandlesRecordTheReadersCallStack) {
    JSON_FRAME();
    Value outer = s::qs_json_decode("{\"a\":[{}]}");
    Value list = s::qs_map_find_value(outer, "a");
    Value innermost = s::qs_list_find_value(list, 0);
    auto frames = [](const Value& h) {
        std::string text;
        Value trace = h.Peek(2);
        for (int i = 0; i < trace.Length(); ++i)
            if (is_string(trace.Peek(i))) text += std::string(trace.Peek(i).Text()) + " ";
        return text;
    };
    EXPECT_EQ(frames(outer), "tsl_Script_qs_json_decode_rec:1 tsl_Script_qs_json_decode:1 test:1 ");
    EXPECT_EQ(frames(list),
              "tsl_Script_qs_json_decode_rec:1 tsl_Script_qs_json_decode_rec:1 tsl_Script_qs_json_decode:1 test:1 ");
    EXPECT_EQ(Value(innermost.Peek(2)).Length(), 6);
    // With call stacks off the trace is undefined; the "default" map takes its own.
    global[g::g_qs_debug_callstack] = 0;
    Value quiet = s::qs_json_decode("[[]]");
    EXPECT_TRUE(is_undefined(quiet.Peek(2)));
    EXPECT_TRUE(is_undefined(Value(Default(quiet)).Peek(2)));
    global[g::g_qs_debug_callstack] = 1;
}

// A failed read and a repeated key leave no container behind that nobody can reach.
TEST_F(GameJson, NothingIsLeftOfAFailedReadOrAReplacedChild) {
    JSON_FRAME();
    global[g::g_qs_debug_active] = 1;
    EXPECT_TRUE(Same(s::qs_json_decode("[{\"a\":[1]},[[]],{},x]"), Value(-1)));
    EXPECT_TRUE(Same(s::qs_json_decode("{\"a\":{},\"b\":[{}], \"c\""), Value(-1)));
    EXPECT_EQ(b::ds_map_size(global[g::g_qs_active_maps]), Value(0));
    EXPECT_EQ(b::ds_map_size(global[g::g_qs_active_lists]), Value(0));
    Value map = s::qs_json_decode("{\"a\":{\"x\":1},\"a\":{\"y\":2}}");
    EXPECT_EQ(b::ds_map_size(global[g::g_qs_active_maps]), Value(2));
    EXPECT_EQ(s::qs_get(map, "a", "y"), Value(2));
    s::qs_map_destroy(map);
    EXPECT_EQ(b::ds_map_size(global[g::g_qs_active_maps]), Value(0));
    global[g::g_qs_debug_active] = 0;
}

TEST_F(GameJson, StringsAndTheirEscapesByteForByte) {
    JSON_FRAME();
    struct Case {
        std::string json;
        std::string bytes;
    };
    const Case cases[] = {
        {"\"\"", ""},
        {"\"\\n\"", "\n"},
        {"\"a\\\"b\"", "a\"b"},
        {"\"\\\\\\/\"", "\\/"},
        {"\"\\b\\f\\r\\t\"", "\b\f\r\t"},
        {"\"\\u0041\"", "A"},
        {"\"\\u00e9\\u00E9\"", "\xc3\xa9\xc3\xa9"},
        {"\"\\u20AC\"", "\xe2\x82\xac"},
        {"\"\\u07FF\"", "\xdf\xbf"},
        {"\"\\u0800\"", "\xe0\xa0\x80"},
        {"\"\\uD83D\\uDE00\"", "\xed\xa0\xbd\xed\xb8\x80"},
        {"\"\\u12G4\"", "\xe1\x88\x84"},
        {"\"x\\u0000y\"", "x"},
        {"\"tab\there\nline \xc3\xa9\x01\"", "tab\there\nline \xc3\xa9\x01"},
        {"\"plain, then\\tescaped\"", "plain, then\tescaped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Value v = Default(s::qs_json_decode(c.json.c_str()));
        ASSERT_TRUE(is_string(v));
        EXPECT_EQ(Str(v), c.bytes);
    }
}

// The string reader on its own: the offset moves past the closing quote, and stays where the
// caller put it when the string fails.
TEST_F(GameJson, TheStringReaderHandsOnItsOffset) {
    JSON_FRAME();
    s::qs_json_decode("0");   // the buffer and the text's end are set by a read
    b::buffer_seek(global[g::g_qs_json_buffer], 0, 0);
    b::buffer_write(global[g::g_qs_json_buffer], 13, "\"\",\"open");
    global[g::g_qs_json_length] = 8;
    global[g::g_qs_json_offset] = 1;
    EXPECT_EQ(Str(s::qs_json_decode_string()), "");
    EXPECT_EQ(global[g::g_qs_json_offset], Value(2));
    global[g::g_qs_json_offset] = 4;
    EXPECT_TRUE(Same(s::qs_json_decode_string(), global[g::g_qs_error]));
    EXPECT_EQ(ErrorText(), "Unclosed string at position 3.");
    EXPECT_EQ(global[g::g_qs_json_offset], Value(4));
    EXPECT_TRUE(Same(s::qs_json_error(7, "Some text"), global[g::g_qs_error]));
    EXPECT_EQ(ErrorText(), "Some text at position 7.");
}

TEST_F(GameJson, NumbersAsTheReaderConvertsThem) {
    JSON_FRAME();
    struct Case {
        const char* text;
        double value;      // NAN for not-a-number
        bool atEndOnly;    // a byte after it makes it invalid
    };
    const Case cases[] = {
        {"0", 0, false},           {"10", 10, false},           {"0.5", 0.5, false},
        {"-12.25", -12.25, false}, {"1.5e3", 1500, false},      {"1.e5", 100000, false},
        {"0.01", 0.01, false},     {"0.1", 0.1, false},         {"123.456", 123.456, false},
        {"1E5", NAN, false},       {"1e-5", NAN, false},        {"1e+5", NAN, false},
        {"1e5.5", NAN, false},     {"12e5.5", NAN, false},      {"1e5-3", NAN, false},
        {"1e400", INFINITY, false}, {"-0.e5", -0.0, false},     {"9007199254740993", 9007199254740992.0, false},
        {"123456789012345678901234567890", 1.2345678901234568e29, false},
        {"1.", 1, true},           {"-", NAN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const char* after : {"", ","}) {
            if (c.atEndOnly && *after) continue;
            std::string text = std::string("[") + c.text + after + "]";
            if (!*after) text = c.text;
            Value map = s::qs_json_decode(text.c_str());
            ASSERT_TRUE(is_array(map)) << ErrorText();
            Value v = Default(map);
            if (*after) v = s::qs_list_find_value(v, 0);
            ASSERT_TRUE(is_real(v));
            if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(v.Real()));
            else EXPECT_EQ(v.Real(), c.value);
        }
    }
    Value zero = Default(s::qs_json_decode("-0"));
    EXPECT_TRUE(std::signbit(zero.Real())) << "-0 is minus zero";
    // The byte after a number stops it and stays as it was in the text.
    s::qs_json_decode("[12]");
    EXPECT_EQ(b::buffer_peek(global[g::g_qs_json_buffer], 3, 1), Value(']'));
}

// Numbers the reader converts without the runtime's text reading agree with it bit for bit.
TEST_F(GameJson, NumbersAgreeWithTheRuntimesReading) {
    JSON_FRAME();
    std::mt19937_64 random(35);
    std::string list = "[";
    std::vector<std::string> texts;
    for (int i = 0; i < 4000; ++i) {
        std::string t = random() % 4 == 0 ? "-" : "";
        int whole = 1 + (int)(random() % 17);
        t += (char)('1' + random() % 9);
        for (int k = 1; k < whole; ++k) t += (char)('0' + random() % 10);
        if (random() % 2) {
            t += '.';
            int fraction = 1 + (int)(random() % 18);
            for (int k = 0; k < fraction; ++k) t += (char)('0' + random() % 10);
        }
        if (random() % 4 == 0) t.append("e").append(std::to_string(random() % 30));
        texts.push_back(t);
        list += (i ? "," : "") + t;
    }
    list += "]";
    Value read = Default(s::qs_json_decode(list.c_str()));
    ASSERT_EQ(s::qs_list_size(read), Value((double)texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
        Value mine = s::qs_list_find_value(read, (double)i);
        Value runtime = b::real(texts[i].c_str());
        EXPECT_EQ(memcmp(&mine.Raw().real, &runtime.Raw().real, sizeof(double)), 0) << texts[i];
    }
}

// The conversion script on its own takes any text, counting characters as the string builtins do.
TEST_F(GameJson, ParseFloatRefusesAllButOneNumberForm) {
    JSON_FRAME();
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"1.", 1},         {"1.e5", 100000}, {"-2.5", -2.5}, {"1e5", 100000}, {"e5", NAN},
                          {"1E5", NAN},      {"1e-5", NAN},    {"1.5e3.", NAN}, {"1e5.5", NAN},  {"", NAN},
                          {"-", NAN},        {"1.2.3", NAN},   {"\xc3\xa9" "1", NAN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Value v = s::qs_json_std_Std_parseFloat(c.text);
        if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(v.Real()));
        else EXPECT_EQ(v.Real(), c.value);
    }
}

// A text read after a longer one is read only to its own end, never into the bytes the longer one
// left in the buffer.
TEST_F(GameJson, AShortTextNeverBorrowsFromALongerOne) {
    JSON_FRAME();
    ASSERT_TRUE(is_array(s::qs_json_decode("[123456789, \"a long string value\", {\"k\": true}]")));
    EXPECT_TRUE(Same(s::qs_json_decode("[1"), Value(-1)));
    EXPECT_EQ(ErrorText(), "Unclosed [] at position 1.");
    EXPECT_TRUE(Same(s::qs_json_decode("[12"), Value(-1)));
    EXPECT_EQ(ErrorText(), "Unclosed [] at position 1.");
    EXPECT_TRUE(Same(s::qs_json_decode("[\"a lo"), Value(-1)));
    EXPECT_EQ(ErrorText(), "Unclosed string at position 1.");
    EXPECT_TRUE(Same(s::qs_json_decode("[tr"), Value(-1)));
    EXPECT_EQ(ErrorText(), "Unexpected character `t` at position 1.");
    EXPECT_EQ(s::qs_list_find_value(Default(s::qs_json_decode("[1]")), 0), Value(1));
}

}  // namespace
}  // namespace json_test
