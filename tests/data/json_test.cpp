// JSON text to and from maps and lists: json_decode's wrapping, the value mapping both ways, the
// number forms, the nesting limit, and the registration places of the JSON, unzip and CSV builtins.
#include <string>

#include "data/json.h"
#include "ds_test_support.h"

using Json = DsTest;

namespace {

Value Find(const Value& map, const char* key) { return Call("ds_map_find_value", {map, key}); }

std::string Encode(const Value& map) { return Call("json_encode", {map}).Text(); }

// n objects, each holding the next under "a".
std::string NestedObjects(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "{\"a\":";
    text += "1";
    for (int i = 0; i < n; ++i) text += "}";
    return text;
}

int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

int Id(const char* name) {
    int id = -1;
    Code_FindFunctionId(name, &id);
    return id;
}

}  // namespace

TEST_F(Json, DecodeWrapsWhatIsNotAnObject) {
    // An array is read under "default" as it stands.
    Value m = Call("json_decode", {"[1,2]"});
    ASSERT_GE(m.Real(), 0);
    Value list = Find(m, "default");
    ASSERT_EQ(Call("ds_list_size", {list}).Real(), 2);
    EXPECT_EQ(Call("ds_list_find_value", {list, 0}).Real(), 1);
    EXPECT_EQ(Call("ds_list_find_value", {list, 1}).Real(), 2);

    struct Case { Value input; const char* expected; };
    const Case cases[] = {
        {"hello", "hello"},                 // a bare word becomes one string
        {3, "3.00"},                        // a number becomes its text with two decimals
        {"  42  ", "  42  "},               // not an object: the whole text, blanks and all
        {"", ""},
        {"{a:1", "{a:1"},                   // an object that does not parse is read as a string
    };
    for (const Case& c : cases) {
        Value got = Call("json_decode", {c.input});
        ASSERT_GE(got.Real(), 0) << Describe(c.input);
        Value v = Find(got, "default");
        EXPECT_EQ(v.Kind(), VALUE_STRING) << Describe(c.input);
        EXPECT_EQ(v.Text(), c.expected) << Describe(c.input);
    }

    // A quote inside breaks both wrappings.
    EXPECT_EQ(Call("json_decode", {"say \"hi\""}).Real(), -1);
    EXPECT_EQ(Call("json_decode", {"{\"a\":1"}).Real(), -1);
    // A byte-order mark is skipped.
    Value bom = Call("json_decode", {"\xEF\xBB\xBF{\"k\": \"v\"}"});
    EXPECT_EQ(Find(bom, "k").Text(), "v");
}

TEST_F(Json, DecodeMapsEveryJsonKind) {
    Value m = Call("json_decode", {"{\"t\": true, \"f\": false, \"n\": null, \"i\": 7, \"d\": 2.5, \"s\": \"x\","
                                   " \"o\": {\"k\": [3]}, \"big\": \"@i64@1000000000000001$i64$\","
                                   " \"short\": \"@i64@$i64$\"}"});
    ASSERT_GE(m.Real(), 0);
    struct Case { const char* key; Value expected; };
    const Case cases[] = {
        {"t", 1},                           // a boolean reads back as a real, not a bool
        {"f", 0},
        {"n", Undefined()},
        {"i", 7},
        {"d", 2.5},
        {"s", "x"},
        {"big", Int64((int64_t(1) << 60) + 1)},
        {"short", "@i64@$i64$"},            // the tags alone are only ten characters
    };
    for (const Case& c : cases) {
        Value got = Find(m, c.key);
        EXPECT_TRUE(Same(got, c.expected)) << c.key << " gave " << Describe(got);
    }
    Value inner = Find(m, "o");
    Value list = Find(inner, "k");
    EXPECT_EQ(Call("ds_list_find_value", {list, 0}).Real(), 3);
    // The nested structures belong to the map: destroying it takes them along.
    Call("ds_map_destroy", {m});
    EXPECT_EQ(Call("ds_exists", {inner, DS_TYPE_MAP}).Real(), 0);
    EXPECT_EQ(Call("ds_exists", {list, DS_TYPE_LIST}).Real(), 0);
}

TEST_F(Json, EncodeWritesTheRuntimeForms) {
    struct Case { Value value; const char* text; };
    const Case cases[] = {
        {1.5, "{ \"v\": 1.500000 }"},                                 // reals with six decimals
        {"a/b\"", "{ \"v\": \"a\\/b\\\"\" }"},                        // json-c's escapes
        {Undefined(), "{ \"v\": null }"},
        {Bool(true), "{ \"v\": true }"},
        {Int32(-4), "{ \"v\": -4 }"},
        {Int64(2147483646), "{ \"v\": 2147483646 }"},
        {Int64(-2147483647), "{ \"v\": -2147483647 }"},
        {Int64(int64_t(1) << 40), "{ \"v\": 1099511627776.000000 }"},    // a double holds it
        {Int64((int64_t(1) << 60) + 1), "{ \"v\": \"@i64@1000000000000001$i64$\" }"},
        {Int64(-1 - (int64_t(1) << 60)), "{ \"v\": \"@i64@efffffffffffffff$i64$\" }"},
    };
    for (const Case& c : cases) {
        Value m = Call("ds_map_create");
        Call("ds_map_add", {m, "v", c.value});
        EXPECT_EQ(Encode(m), c.text) << Describe(c.value);
        Call("ds_map_destroy", {m});
    }
    EXPECT_EQ(Encode(Call("ds_map_create")), "{ }");
    Value bad = Call("json_encode", {999});
    EXPECT_EQ(bad.Kind(), VALUE_STRING);
    EXPECT_EQ(bad.Text(), "") << "an index that names no map gives no text";
}

TEST_F(Json, Int64SurvivesTheRoundTrip) {
    const int64_t values[] = {(int64_t(1) << 60) + 1, INT64_MIN + 1, INT64_MAX, -(int64_t(1) << 60) - 3};
    for (int64_t v : values) {
        Value m = Call("ds_map_create");
        Call("ds_map_add", {m, "v", Int64(v)});
        Value back = Call("json_decode", {Encode(m).c_str()});
        Value got = Find(back, "v");
        ASSERT_EQ(got.Kind(), VALUE_INT64) << v;
        EXPECT_EQ(got.v.v64, v);
    }
}

TEST_F(Json, NestedStructuresRoundTrip) {
    Value m = Call("ds_map_create");
    Value list = Call("ds_list_create");
    Call("ds_list_add", {list, 1, "two"});
    Value inner = Call("ds_map_create");
    Call("ds_map_add", {inner, "deep", 0.25});
    Call("ds_list_add", {list, inner});
    Call("ds_list_mark_as_map", {list, 2});
    Call("ds_map_add_list", {m, "list", list});
    Call("ds_map_add", {m, 5, "number key"});   // written under its text
    std::string text = Encode(m);
    EXPECT_NE(text.find("\"5\": \"number key\""), std::string::npos) << text;
    EXPECT_NE(text.find("[ 1.000000, \"two\", { \"deep\": 0.250000 } ]"), std::string::npos) << text;

    Value back = Call("json_decode", {text.c_str()});
    EXPECT_EQ(Encode(back), text);
}

TEST_F(Json, NestingIsBoundedBothWays) {
    // At the limit the text is read; one level deeper it is refused, without a crash.
    Value atLimit = Call("json_decode", {NestedObjects(JSON_NESTING_MAX).c_str()});
    EXPECT_GE(atLimit.Real(), 0);
    EXPECT_EQ(Call("json_decode", {NestedObjects(JSON_NESTING_MAX + 1).c_str()}).Real(), -1);
    const std::string emptyInside = std::string(JSON_NESTING_MAX, '[') + std::string(JSON_NESTING_MAX, ']');
    EXPECT_EQ(Json_DecodeText(("{\"a\":" + emptyInside + "}").c_str(), -1), -1) << "an empty container counts too";
    // An array gains the wrapping object's level.
    std::string arrays = std::string(JSON_NESTING_MAX - 1, '[') + std::string(JSON_NESTING_MAX - 1, ']');
    EXPECT_GE(Call("json_decode", {arrays.c_str()}).Real(), 0);
    EXPECT_EQ(Call("json_decode", {("[" + arrays + "]").c_str()}).Real(), -1);

    // A map that holds itself is written down to the limit, where the nesting ends in null; the
    // text reads back.
    Value self = Call("ds_map_create");
    ASSERT_EQ(Call("ds_map_add_map", {self, "self", self}).Real(), 1);
    std::string text = Encode(self);
    EXPECT_EQ(CountOf(text, "\"self\""), JSON_NESTING_MAX);
    EXPECT_EQ(CountOf(text, "null"), 1);
    EXPECT_GE(Call("json_decode", {text.c_str()}).Real(), 0);
    // A list that holds itself the same way.
    Value loop = Call("ds_list_create");
    Call("ds_list_add", {loop, loop});
    Call("ds_list_mark_as_list", {loop, 0});
    Value holder = Call("ds_map_create");
    Call("ds_map_add_list", {holder, "loop", loop});
    EXPECT_EQ(CountOf(Encode(holder), "["), JSON_NESTING_MAX - 1);
}

TEST_F(Json, DecodeIntoAMapAddsItsMembers) {
    Value m = Call("ds_map_create");
    Call("ds_map_add", {m, "kept", 1});
    EXPECT_EQ(Json_DecodeText("{\"added\": 2, \"kept\": 9}", (int32_t)m.Real()), -1);
    EXPECT_EQ(Find(m, "added").Real(), 2);
    EXPECT_EQ(Find(m, "kept").Real(), 1) << "an existing key keeps its value";
    EXPECT_EQ(Json_DecodeText("[1]", -1), -1) << "only an object makes a map";
    EXPECT_EQ(Json_DecodeText("{oops", -1), -1);
}

TEST_F(Json, RegistrationPlaces) {
    // The secure map builtins follow ds_map_read; in the file group JSON and unzip come before
    // load_csv.
    const int read = Id("ds_map_read");
    ASSERT_GE(read, 0);
    EXPECT_EQ(Id("ds_map_secure_save"), read + 1);
    EXPECT_EQ(Id("ds_map_secure_load"), read + 2);
    EXPECT_EQ(Id("ds_map_secure_load_buffer"), read + 3);
    EXPECT_EQ(Id("ds_map_secure_save_buffer"), read + 4);
    const int encode = Id("json_encode");
    ASSERT_GE(encode, 0);
    EXPECT_EQ(Id("json_decode"), encode + 1);
    EXPECT_EQ(Id("zip_unzip"), encode + 2);
    EXPECT_EQ(Id("load_csv"), encode + 3);
    EXPECT_EQ(Id("ini_section_delete") + 1, Id("http_get")) << "the HTTP builtins follow INI";
    EXPECT_EQ(Id("http_set_request_crossorigin") + 1, encode) << "JSON follows the HTTP builtins";
}
