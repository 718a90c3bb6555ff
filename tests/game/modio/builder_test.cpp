// The mod-service client's texts: the URL encoder, the rendering of values, and the fields the
// builder writes for them (truth values, lists, filters), read back from the request buffer.
#include "modio_fixture.h"

namespace modio_test {
namespace {

using namespace tsl;

// Calls the client's text functions directly in a started game and compares what they produce byte
// for byte: encoded URLs, rendered values and request fields. For fields, a request is started,
// the fields are added, and the body is read back from the request buffer without being sent. The
// encoder keeps its tables and buffers in globals between calls, so the order of its cases is part
// of the test.
class ModioBuilder : public ModioFixture {
protected:
    // The game starts after the base SetUp, since its options come from the fixture's service.
    void SetUp() override {
        ModioFixture::SetUp();
        StartGame(service.OptionsIni());
    }
};

TEST_F(ModioBuilder, UrlEncoderKeepsTheUnreservedBytesAndEscapesEveryOtherInUpperCaseHex) {
    Frame frame("test", nullptr, nullptr);
    // 3000 blanks become 9000 characters, as each turns into the three of "%20", so both the input
    // and the output have to grow.
    const std::string longText(3000, ' ');
    std::string longEncoded;
    for (int i = 0; i < 3000; ++i) longEncoded += "%20";
    struct Case {
        Value text;
        std::string encoded;
    };
    // The escaping works on bytes and not on characters: the two UTF-8 bytes of one letter give
    // "%C3%A4", and a lone 0xFF, which is not valid UTF-8, still gives "%FF". A number is turned
    // into text first.
    const Case cases[] = {
        {"a b/c", "a%20b%2Fc"},
        {"x+y=z&w", "x%2By%3Dz%26w"},
        {"it's (ok)!", "it's%20(ok)!"},
        {"100%", "100%25"},
        {"\xC3\xA4", "%C3%A4"},
        {"", ""},
        {"~_.-*", "~_.-*"},
        {"\n", "%0A"},
        {"\xFF", "%FF"},
        {longText.c_str(), longEncoded},   // input and output well past the buffers' first 1024 bytes
        {"ab", "ab"},                      // after the long one: only its own bytes
        {5, "5"},
    };
    for (const Case& c : cases) {
        Value encoded = s::modio_std_string_urlEncode(c.text);
        ASSERT_TRUE(is_string(encoded));
        EXPECT_EQ(std::string(encoded.Text()), c.encoded) << Value(b::string(c.text)).Text();
    }
    // The tables and both buffers were made by the first encoding and serve every later one.
    Value in = global[g::g_modio_std_string_urlEncode_in], out = global[g::g_modio_std_string_urlEncode_out];
    // Taken after the cases have run, so these are the values that the next call must find and
    // leave in place.
    Value esc = global[g::g_modio_std_string_urlEncode_esc], hex = global[g::g_modio_std_string_urlEncode_hex];
    s::modio_std_string_urlEncode("again");
    EXPECT_GE(in.Real(), 0);
    // Input and output need separate buffers; sharing one would overwrite bytes not yet read, as
    // an escape is longer than its source.
    EXPECT_NE(in.Real(), out.Real());
    EXPECT_EQ(Value(global[g::g_modio_std_string_urlEncode_in]).Real(), in.Real());
    EXPECT_EQ(Value(global[g::g_modio_std_string_urlEncode_out]).Real(), out.Real());
    // Same compares identity, not contents, so a table rebuilt with equal entries would fail here.
    EXPECT_TRUE(Same(global[g::g_modio_std_string_urlEncode_esc].Peek(), esc));
    EXPECT_TRUE(Same(global[g::g_modio_std_string_urlEncode_hex].Peek(), hex));
}

TEST_F(ModioBuilder, ValuesAreRenderedWithTheirDigitsAndNoTrailingZeros) {
    Frame frame("test", nullptr, nullptr);
    struct Case {
        Value value;
        const char* text;
    };
    // 0.1 + 0.2 is really 0.30000000000000004; at sixteen decimals that is 0.3 followed by zeros,
    // which are dropped, while a third keeps all sixteen digits. Zeros before the decimal point
    // count: 100 stays "100".
    const Case cases[] = {
        {12, "12"},   {2.5, "2.5"},         {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.3333333333333333"},
        {-0.5, "-0.5"}, {Value(), "null"}, {100, "100"},       {0, "0"},
        {"ab c", "ab c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(Value(s::modio_std_Std_string(c.value)).Text()), c.text) << c.text;
}

// The fields of a url-encoded body as the builder writes them, for one request each.
TEST_F(ModioBuilder, FieldsOfTruthValuesListsAndFilters) {
    Frame frame("test", nullptr, nullptr);
    Value tags = b::ds_list_create();
    b::ds_list_add(tags, "a");
    b::ds_list_add(tags, "b");
    Value none = b::ds_list_create();
    // The fields come as a function because they must be added after the loop has started the
    // request.
    struct Case {
        const char* what;
        std::function<void()> fields;
        std::string body;
    };
    // Truth needs more than one half: 0.5 is false and 0.6 is true. An undefined truth value
    // writes no field, so five values give four, whereas undefined passed to the plain add is
    // written as "null".
    const Case cases[] = {
        {"truth values",
         [] {
             for (Value v : {Value(1), Value(0), Value(0.5), Value(0.6), Value()}) s::modio_core_req_add_bool("b", v);
         },
         "b=true&b=false&b=false&b=true"},
        {"a list", [&] { s::modio_core_req_add_array("tags", tags); }, "tags[]=a&tags[]=b"},
        {"an empty list and none", [&] {
             s::modio_core_req_add_array("tags", none);
             s::modio_core_req_add_array("tags", Value());
         }, ""},
        {"undefined", [] { s::modio_core_req_add("v", Value()); }, "v=null"},
        {"filters",
         [] {
             // Eight entries give seven fields: the one whose first item is the number 12 is
             // skipped. The maximum is written with two decimals, 2.50, but the equal filter keeps
             // 2.5. Names are encoded like values, so "a&b" becomes "a%26b" and cannot split the
             // field.
             s::modio_core_req_add_filters(Value::Array(
                 s::modio_filter_in("id", Value::Array(12, 7)), s::modio_filter_max("id", 2.5),
                 s::modio_filter_equal("id", 2.5), Value::Array(12, "x", 1), s::modio_filter_not_equal("name", "A B"),
                 s::modio_filter_like("a&b", "c"), s::modio_filter_bitwise_and("f", 6),
                 s::modio_filter_full_text("x y")));
         },
         "id-in=12%2C7&id-max=2.50&id=2.5&name-not=A%20B&a%26b-lk=c&f-bitwise-and=6&_q=x%20y"},
        {"no filters", [] {
             s::modio_core_req_add_filters(Value::Array());
             s::modio_core_req_add_filters(Value());
         }, ""},
    };
    for (const Case& c : cases) {
        // Starting a request discards the previous body, so the cases do not run into each other.
        s::modio_core_req_start("POST", "/x");
        c.fields();
        EXPECT_EQ(BuiltBytes(), c.body) << c.what;
    }
    // A method other than exactly "GET" puts its fields in the body.
    s::modio_core_req_start("get", "/x");
    s::modio_core_req_add("a", 1);
    EXPECT_EQ(BuiltBytes(), "a=1");
    EXPECT_EQ(std::string(Value(b::ds_map_find_value(global[g::g_modio_req_tsl_req_headers], "Content-Type")).Text()),
              "application/x-www-form-urlencoded");
    // Lists are not freed by themselves. They go after the loop, as the cases hold them by
    // reference.
    b::ds_list_destroy(tags);
    b::ds_list_destroy(none);
}

TEST_F(ModioBuilder, ArrayHelpersMakeNewArraysAndJoinRenderedItems) {
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(std::string(Value(s::modio_std_array_join(Value::Array("a", "b", "c"), ",")).Text()), "a,b,c");
    EXPECT_EQ(std::string(Value(s::modio_std_array_join(Value::Array(2.5, 12), "; ")).Text()), "2.5; 12");
    EXPECT_EQ(std::string(Value(s::modio_std_array_join(Value::Array(), ",")).Text()), "");
    Value f = s::modio_filter_full_text("x");
    Value empty = Value::Array();
    // An undefined side counts as an empty array. The filter inside is the same array as before
    // and not a copy, so changing it through one would show in the other.
    Value joined = s::modio_std_array_concat(Value(), Value::Array(f));
    ASSERT_EQ(joined.Length(), 1);
    EXPECT_TRUE(Same(joined.Peek(0), f));
    Value fresh = s::modio_std_array_concat(empty, empty);
    EXPECT_EQ(fresh.Length(), 0);
    // Even with nothing to join the result is a new array, so a caller can add to it without
    // touching its inputs.
    EXPECT_FALSE(Same(fresh, empty));
    // Being joined left the filter as it was. A full-text filter has two items, the others built
    // from a name and a value have three.
    EXPECT_EQ(f.Length(), 2);
    EXPECT_EQ(Value(s::modio_filter_equal("a", 1)).Length(), 3);
}

}  // namespace
}  // namespace modio_test
