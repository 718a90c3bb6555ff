// The JSON writer: the one-line text byte for byte, the number text, escapes, keys, marks, the
// depth limit and the warnings at each level.
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "json_fixture.h"

namespace json_test {
namespace {

std::string Encode(const Value& map) { return s::qs_json_encode(map).Text(); }

// The text string_format(value, 0, 16) gives, stripped of trailing zeros and then of a point, as
// the writer's text of a real is defined.
std::string Stripped(double value) {
    Value text = b::string_format(value, 0, 16);
    std::string s = text.Text();
    size_t i = s.size();
    while (i > 0) {
        if (s[i - 1] == '0') {
            --i;
            continue;
        }
        if (s[i - 1] == '.') --i;
        break;
    }
    return s.substr(0, i);
}

TEST_F(GameJson, ARealsTextHasAtMostSixteenDecimals) {
    JSON_FRAME();
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {3, "3"},
        {100, "100"},
        {0.5, "0.5"},
        {-2.25, "-2.25"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {123.456, "123.4560000000000031"},
        {0.000123, "0.000123"},
        {1e21, "1000000000000000000000"},
        {1e-17, "0"},
        {-1e-17, "-0"},
        {-0.0, "-0"},
        {1.23456789e-12, "0.0000000000012346"},
        {0.99999999999999999, "1"},
        {4.9e-324, "0"},
        {9223372036854775807.0, "9223372036854775808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Str(s::qs_json_std_Std_string(c.value)), c.text);
        EXPECT_EQ(Stripped(c.value), c.text);
    }
    // Not-a-number and the infinities have no digits to strip: the formatting's letters, padded.
    EXPECT_EQ(Str(s::qs_json_std_Std_string(INFINITY)), "              inf");
    EXPECT_EQ(Str(s::qs_json_std_Std_string(-INFINITY)), Stripped(-INFINITY));
    EXPECT_EQ(Str(s::qs_json_std_Std_string(NAN)), Stripped(NAN));
    EXPECT_EQ(Str(s::qs_json_std_Std_string(Value())), "null");
    EXPECT_EQ(Str(s::qs_json_std_Std_string("text")), "text");
    EXPECT_EQ(Str(s::qs_json_std_Std_string(true)), "1");
}

// The writer works the decimals out from the real's bits; they agree with the C library's
// "%.16f", ties to even included, over the whole range it handles itself and past it.
TEST_F(GameJson, ARealsTextAgreesWithTheFormattingEverywhere) {
    JSON_FRAME();
    std::mt19937_64 random(35);
    std::vector<double> values = {std::ldexp(1.0, -17), std::ldexp(3.0, -18), std::ldexp(1.0, -54),
                                  0.5e-16,             1.5e-16,              2.5e-16,
                                  9.2233720368547748e18, 9.2233720368547758e18, 1e300,
                                  std::ldexp(1.0, -1074), 0.1 + 0.2,          1e16 + 0.5};
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random();
        double d;
        memcpy(&d, &bits, sizeof d);
        int scale = (int)(random() % 140) - 70;
        double v = std::ldexp(std::fmod(std::fabs(d), 1.0) + 0.5, scale);
        if (std::isfinite(v)) values.push_back(random() % 2 ? v : -v);
        values.push_back((double)(int64_t)(random() % 2000001) / 1000.0);
    }
    for (double v : values) ASSERT_EQ(Str(s::qs_json_std_Std_string(v)), Stripped(v)) << std::hexfloat << v;
}

TEST_F(GameJson, TheTextIsOneLineByteForByte) {
    JSON_FRAME();
    Value map = s::qs_map_create();
    EXPECT_EQ(Encode(map), "{}");
    s::qs_map_set(map, "a", "b");
    EXPECT_EQ(Encode(map), "{\"a\":\"b\"}");

    Value doc = s::qs_map_create();
    Value list = s::qs_list_create();
    s::qs_list_add(list, 1, 2.5, "x", Value(), true, false);
    s::qs_map_add_list(doc, "l", list);
    Value empty = s::qs_list_create();
    s::qs_map_add_list(doc, "e", empty);
    std::string text = Encode(doc);
    // Members come in the map's own order; check each one's text.
    EXPECT_NE(text.find("\"l\":[1,2.5,\"x\",null,1,0]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"e\":[]"), std::string::npos) << text;
    EXPECT_EQ(text.size(), strlen("{\"l\":[1,2.5,\"x\",null,1,0],\"e\":[]}"));

    // Strings: seven bytes are escaped, every other byte is written as it is.
    Value strings = s::qs_map_create();
    s::qs_map_set(strings, "s", "tab\tlf\ncr\rq\"bs\\b\bf\f one\x01 slash/ \xc3\xa9");
    EXPECT_EQ(Encode(strings), "{\"s\":\"tab\\tlf\\ncr\\rq\\\"bs\\\\b\\bf\\f one\x01 slash/ \xc3\xa9\"}");
    s::qs_map_set(strings, "s", "");
    EXPECT_EQ(Encode(strings), "{\"s\":\"\"}");
    s::qs_map_set(strings, "s", "\"");
    EXPECT_EQ(Encode(strings), "{\"s\":\"\\\"\"}");
    EXPECT_TRUE(DebugMessages().empty());
}

TEST_F(GameJson, KeysAndNumbersOfEveryKind) {
    JSON_FRAME();
    Value map = s::qs_map_create();
    b::ds_map_set(map.Peek(1), 3, "three");
    EXPECT_EQ(Encode(map), "{\"3\":\"three\"}");
    b::ds_map_clear(map.Peek(1));
    b::ds_map_set(map.Peek(1), 2.5, 1);
    EXPECT_EQ(Encode(map), "{\"2.50\":1}") << "a number key is the runtime's text of it";
    b::ds_map_clear(map.Peek(1));
    b::ds_map_set(map.Peek(1), "k", Value::Adopt(RValue_Int32(5)));
    EXPECT_EQ(Encode(map), "{\"k\":5}");
    b::ds_map_set(map.Peek(1), "k", Value::Adopt(RValue_Int64(-9007199254740993LL)));
    EXPECT_EQ(Encode(map), "{\"k\":-9007199254740993}");
    b::ds_map_set(map.Peek(1), "k", true);
    EXPECT_EQ(Encode(map), "{\"k\":1}");
    // A key that is neither a string nor a number is warned about and written as its text, so that
    // the member still reads back.
    b::ds_map_clear(map.Peek(1));
    b::ds_map_set(map.Peek(1), Value(), 1);
    EXPECT_EQ(Encode(map), "{\"null\":1}");
    ASSERT_EQ(DebugMessages().size(), 1u);
    EXPECT_EQ(DebugMessages()[0], "JSON does not support non-string/number keys: [undefined] null");
}

TEST_F(GameJson, NestedContainersNeedTheirMark) {
    JSON_FRAME();
    Value outer = s::qs_map_create();
    Value inner = s::qs_map_create();
    Value innerId = inner.Peek(1);
    s::qs_map_set(inner, "x", 1);
    s::qs_map_set(outer, "m", inner);
    const std::string id = b::string(innerId).Text();
    EXPECT_EQ(Encode(outer), "{\"m\":" + id + "}");
    ASSERT_EQ(DebugMessages().size(), 1u);
    EXPECT_EQ(DebugMessages()[0].rfind("This map wasn't marked and thus is written as a number: [array] ", 0), 0u);

    DebugMessages().clear();
    global[g::g_qs_option_no_json_mark] = 1;
    EXPECT_EQ(Encode(outer), "{\"m\":{\"x\":1}}");
    EXPECT_TRUE(DebugMessages().empty());
    global[g::g_qs_option_no_json_mark] = 0;

    // A marked map that was destroyed is null; the same map unmarked is -1, with the warning.
    Value marked = s::qs_map_create();
    Value child = s::qs_map_create();
    s::qs_map_add_map(marked, "c", child);
    s::qs_map_destroy(child);
    EXPECT_EQ(Encode(marked), "{\"c\":null}");
    EXPECT_EQ(Encode(outer), "{\"m\":" + id + "}");
    s::qs_map_destroy(inner);
    EXPECT_EQ(Encode(outer), "{\"m\":-1}");

    // A plain array is written as an array of its first row, with a warning.
    DebugMessages().clear();
    Value arrays = s::qs_map_create();
    s::qs_map_set(arrays, "a", Value::Array(1, "two"));
    EXPECT_EQ(Encode(arrays), "{\"a\":[1,\"two\"]}");
    ASSERT_EQ(DebugMessages().size(), 1u);
    EXPECT_EQ(DebugMessages()[0].rfind("Writing non-list arrays into JSON is undocumented behaviour: [array] ", 0), 0u);

    // A value JSON cannot hold is written as its text, with a warning.
    DebugMessages().clear();
    s::qs_map_set(arrays, "a", Value::Adopt(RValue_Ptr((void*)0x1234)));
    std::string pointer = b::string(Value::Adopt(RValue_Ptr((void*)0x1234))).Text();
    EXPECT_EQ(Encode(arrays), "{\"a\":\"" + pointer + "\"}");
    ASSERT_EQ(DebugMessages().size(), 1u);
    EXPECT_EQ(DebugMessages()[0], "Not a supported JSON value: [ptr] " + pointer);

    // A handle of another kind is the plain array it is.
    DebugMessages().clear();
    global[g::g_qs_debug_callstack] = 0;
    Value quiet = s::qs_stack_create();
    global[g::g_qs_debug_callstack] = 1;
    s::qs_map_set(arrays, "a", quiet);
    EXPECT_EQ(Encode(arrays), "{\"a\":[[[\"qs\"],\"stack\"]," + std::string(b::string(quiet.Peek(1)).Text()) + ",null]}");
    EXPECT_EQ(DebugMessages().size(), 3u);
}

// A map holding itself is written down to the depth limit; each value one level deeper is null,
// with one warning for each.
TEST_F(GameJson, TheDepthLimitCutsACycle) {
    JSON_FRAME();
    Value map = s::qs_map_create();
    s::qs_map_add_map(map, "self", map);
    std::string text = Encode(map);
    std::string expected;
    for (int i = 0; i <= 100; ++i) expected += "{\"self\":";
    expected += "null";
    for (int i = 0; i <= 100; ++i) expected += "}";
    EXPECT_EQ(text, expected);
    ASSERT_EQ(DebugMessages().size(), 1u);
    EXPECT_EQ(DebugMessages()[0].rfind("Maximum encoding depth (100) exceeded, check for circular references.: [array] ", 0),
              0u);
    global[g::g_qs_option_max_json_depth] = 0;
    Value flat = s::qs_map_create();
    s::qs_map_set(flat, "n", 1);
    EXPECT_EQ(Encode(flat), "{\"n\":null}");
    global[g::g_qs_option_max_json_depth] = 100;
}

// The warning level: none, a debug line, a non-fatal report, a fatal one; the text is written all
// the same.
TEST_F(GameJson, WarningsFollowTheirLevel) {
    JSON_FRAME();
    Value map = s::qs_map_create();
    s::qs_map_set(map, "a", Value::Array(1));
    const std::string warning = "Writing non-list arrays into JSON is undocumented behaviour: [array] " +
                                std::string(b::string(Value::Array(1)).Text());
    global[g::g_qs_debug_json_encode] = 0;
    EXPECT_EQ(Encode(map), "{\"a\":[1]}");
    EXPECT_TRUE(DebugMessages().empty());
    EXPECT_TRUE(ShownErrors().empty());
    global[g::g_qs_debug_json_encode] = 2;
    game_.ExpectError(warning);
    EXPECT_EQ(Encode(map), "{\"a\":[1]}");
    global[g::g_qs_debug_json_encode] = 3;
    game_.ExpectError(warning);
    EXPECT_EQ(Encode(map), "{\"a\":[1]}");
    global[g::g_qs_debug_json_encode] = 1;
    EXPECT_TRUE(DebugMessages().empty());
    ASSERT_EQ(ShownErrors().size(), 2u);
    EXPECT_EQ(ShownErrors()[0].text, warning);
    EXPECT_FALSE(ShownErrors()[0].abort);
    EXPECT_EQ(ShownErrors()[1].text, warning);
    EXPECT_TRUE(ShownErrors()[1].abort);
}

TEST_F(GameJson, OnlyALiveMapIsWritten) {
    JSON_FRAME();
    Value list = s::qs_list_create();
    game_.ExpectError("Expected a map, got qs::list (id " + std::string(b::string(list.Peek(1)).Text()) +
                      "), created from\r\n  tsl_Script_qs_list_create:1\r\n  test:1");
    EXPECT_EQ(Encode(list), "");
    Value map = s::qs_map_create();
    s::qs_map_destroy(map);
    game_.ExpectError("This map is already destroyed from:\r\n  tsl_Script_qs_map_destroy:1\r\n  test:1");
    EXPECT_EQ(Encode(map), "");
}

// A text written after a longer one holds nothing of it; reading the text back gives the values.
TEST_F(GameJson, AWrittenTextReadsBack) {
    JSON_FRAME();
    Value doc = s::qs_json_decode("{\"name\":\"level \\\"1\\\"\",\"xs\":[1,-2.5,1e3,0.1],\"deep\":{\"d\":[[{}]]},\"t\":true}");
    ASSERT_TRUE(is_array(doc)) << ErrorText();
    std::string first = Encode(doc);
    Value back = s::qs_json_decode(first.c_str());
    ASSERT_TRUE(is_array(back));
    EXPECT_EQ(Encode(back), first);
    EXPECT_EQ(s::qs_get(back, "xs", 2), Value(1000));
    EXPECT_EQ(s::qs_get(back, "t"), Value(1));
    EXPECT_TRUE(is_real(s::qs_get(back, "t"))) << "a bool comes back as a real";
    Value small = s::qs_map_create();
    EXPECT_EQ(Encode(small), "{}");
}

}  // namespace
}  // namespace json_test
