// The JSON pretty printer: lines, tabs, the blank after a colon, trimmed numbers, strings kept
// byte for byte, and texts it gives back unchanged.
#include <string>

#include "json_fixture.h"

namespace json_test {
namespace {

std::string Pretty(const char* text) { return s::json_beautify(text).Text(); }

TEST_F(GameJson, ThePrettyPrinterLaysOutEachValue) {
    JSON_FRAME();
    struct Case {
        const char* text;
        const char* pretty;
    };
    const Case cases[] = {
        {"[1.50,2.0,[],[3]]", "[\r\n\t1.5,\r\n\t2,\r\n\t[],\r\n\t[\r\n\t\t3\r\n\t]\r\n]"},
        {"{\"a\":1,\"b\":{\"c\":\"x\"}}", "{\r\n\t\"a\": 1,\r\n\t\"b\": {\r\n\t\t\"c\": \"x\"\r\n\t}\r\n}"},
        {"  { \"a\" :\t[ ] ,\n\"b\": { \n } }  ", "{\r\n\t\"a\": [],\r\n\t\"b\": {}\r\n}"},
        {"{\"a\":\n1}", "{\r\n\t\"a\": 1\r\n}"},
        {"1.50", "1.5"},
        {" true", "true"},
        {"[10,100,0.000,-0.10,1.500e10,1e-05]", "[\r\n\t10,\r\n\t100,\r\n\t0,\r\n\t-0.1,\r\n\t1.5e10,\r\n\t1e-05\r\n]"},
        {"\"a b, [1.50]: {x}\\\" 2.0\"", "\"a b, [1.50]: {x}\\\" 2.0\""},
        {"[\"q\"]", "[\r\n\t\"q\"\r\n]"},
        {"]]1", "\r\n]\r\n]1"},
        {"[", "[\r\n\t"},
        {"{\"a\":", "{\r\n\t\"a\": "},
    };
    for (const Case& c : cases) EXPECT_EQ(Pretty(c.text), c.pretty) << c.text;
}

// A text in which the scan copies nothing comes back as the very argument.
TEST_F(GameJson, TextsWithNothingToLayOutComeBackAsTheyAre) {
    JSON_FRAME();
    for (const char* text : {"", "\"a string\"", "true", "null", "\"x\\\"y\""}) {
        Value argument = text;
        Value result = s::json_beautify(argument);
        EXPECT_TRUE(Same(result, argument)) << text;
    }
    // A long text and then a short one: nothing of the first is left in the second.
    Pretty("[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20]");
    EXPECT_EQ(Pretty("[7]"), "[\r\n\t7\r\n]");
}

TEST_F(GameJson, ASliceIsCopiedToTheWritePosition) {
    JSON_FRAME();
    Value source = b::buffer_create(8, 0, 1);
    b::buffer_write(source, 13, "abcdefgh");
    Value target = b::buffer_create(2, 0, 1);
    b::buffer_write(target, 1, 'x');
    s::buffer_write_slice(target, source, 2, 6);
    EXPECT_EQ(b::buffer_tell(target), Value(5));
    EXPECT_GE(b::buffer_get_size(target).Real(), 5.0) << "a fixed buffer is resized too";
    b::buffer_write(target, 1, 0);
    b::buffer_seek(target, 0, 0);
    EXPECT_EQ(Str(b::buffer_read(target, 11)), "xcdef");
    s::buffer_write_slice(target, source, 4, 4);
    EXPECT_EQ(b::buffer_tell(target), Value(6));
}

}  // namespace
}  // namespace json_test
