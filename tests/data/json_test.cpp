// JSON text to and from maps and lists: json_decode's wrapping, the value mapping both ways, the
// number forms, the nesting limit, and the registration places of the JSON, unzip and CSV builtins.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include <random>
#include <string>

#include <json-c/json.h>

#include "core/memory.h"
#include "data/ds_table.h"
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

// json_encode writes straight from the structures; the tree json-c would write is the reference.
TEST_F(Json, EncodeWritesWhatTheJsonCTreeWrites) {
    auto treeText = [](const Value& map) {
        json_object* tree = Json_EncodeMap(g_DsMaps.Get((int32_t)map.Real()));
        std::string text = json_object_to_json_string_ext(tree, JSON_C_TO_STRING_SPACED);
        json_object_put(tree);
        return text;
    };
    auto written = [](const Value& map) {
        char* text = Json_EncodeMapText((int32_t)map.Real());
        std::string out = text;
        MemoryManager_Free(text);
        return out;
    };

    // Every byte in a key and a value, the controls and json-c's escapes among them.
    Value bytes = Call("ds_map_create");
    for (int c = 1; c < 256; ++c) {
        char text[4] = {'k', (char)c, 'v', 0};
        Call("ds_map_add", {bytes, text, text});
    }
    EXPECT_EQ(written(bytes), treeText(bytes));

    // Reals: the short forms, the halves the quick path must leave to the C library, and seeded
    // random values of every size, among them many with no exact six-decimal form.
    Value reals = Call("ds_list_create");
    const double fixed[] = {0.0, -0.0, 1e-7, -1e-7, 5e-7, -5e-7, 4.9999999e-7, 0.0000015, 0.0000025, 1.0000005,
                            2.675, 0.1, 1.0 / 3, -1.625, 123456.7890125, 999999999.9999995, 1e9, 1e15, 1e20,
                            1e300, -1e308, NAN, INFINITY, -INFINITY, 4503599627370497.0};
    for (double d : fixed) Call("ds_list_add", {reals, d});
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        double d;
        switch (i % 4) {
        case 0: d = std::ldexp((double)(random() >> 11), -(int)(random() % 80)); break;   // every binary scale
        case 1: d = (double)(int64_t)(random() % 2000001 - 1000000) / 1e6; break;           // six decimals
        case 2: d = ((double)(int64_t)(random() % 20000001) - 1e7) / 8.0 + 0.0000005; break; // near halves
        default: { uint64_t bits = random(); memcpy(&d, &bits, 8); }                       // any double
        }
        Call("ds_list_add", {reals, d});
    }

    // The reals as the C library's "%f" writes them (the tree writes them through the same
    // formatter as the writer, so it cannot be the reference here).
    std::string expected = "{ \"reals\": [";
    for (int i = 0; i < (int)Call("ds_list_size", {reals}).Real(); ++i) {
        double d = Call("ds_list_find_value", {reals, i}).Real();
        char text[400];
        if (std::isnan(d)) snprintf(text, sizeof text, "NaN");
        else if (std::isinf(d)) snprintf(text, sizeof text, d > 0 ? "Infinity" : "-Infinity");
        else snprintf(text, sizeof text, "%f", d);
        expected += (i ? ", " : " ") + std::string(text);
    }
    expected += " ] }";
    Value justReals = Call("ds_map_create");
    Call("ds_map_add_list", {justReals, "reals", reals});
    EXPECT_EQ(written(justReals), expected);

    Value nested = Call("ds_map_create");
    Call("ds_map_add_list", {nested, "reals", Call("ds_list_create")});
    Call("ds_list_copy", {Call("ds_map_find_value", {nested, "reals"}), reals});
    Call("ds_map_add_map", {nested, "empty", Call("ds_map_create")});
    Call("ds_map_add_list", {nested, "none", Call("ds_list_create")});
    Value kinds;
    RValue_SetNewArray(&kinds.v);
    const Value items[] = {Bool(false), Int32(7), Int64(int64_t(1) << 60), Undefined(), "x", 2.5};
    for (int i = 0; i < 6; ++i) RefArray_SetValue(&kinds.v, &items[i].v, i);
    Call("ds_map_add", {nested, "kinds", kinds});
    Call("ds_map_add", {nested, "deleted list", Value(9999)});
    Value inner = Call("ds_map_create");
    Call("ds_map_add", {inner, 3, "a number key"});
    Call("ds_map_add", {inner, "3", "the same text"});
    Call("ds_map_add_map", {nested, "mixed keys", inner});
    EXPECT_EQ(written(nested), treeText(nested));

    // Cut at the nesting limit in the same place.
    Value deep = Call("json_decode", {NestedObjects(JSON_NESTING_MAX).c_str()});
    Value outer = Call("ds_map_create");
    Call("ds_map_add_map", {outer, "b", deep});
    EXPECT_EQ(written(outer), treeText(outer));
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

TEST_F(Json, EachTextIsItsOwnAfterALongerOne) {
    // The writer's buffer outlives a text: a short text written after a long one, and a list of
    // many maps (whose loads are started ahead of their writing), come out whole and alone.
    Value big = Call("ds_map_create");
    Value parts = Call("ds_list_create");
    std::string expected = "{ \"parts\": [ ";
    for (int i = 0; i < 300; ++i) {
        Value part = Call("ds_map_create");
        Call("ds_map_add", {part, "id", i});
        Call("ds_list_add", {parts, part});
        Call("ds_list_mark_as_map", {parts, i});
        char record[48];
        snprintf(record, sizeof record, "%s{ \"id\": %d.000000 }", i ? ", " : "", i);
        expected += record;
    }
    expected += " ] }";
    Call("ds_map_add_list", {big, "parts", parts});
    EXPECT_EQ(Encode(big), expected);
    Value small = Call("ds_map_create");
    Call("ds_map_add", {small, "a", 1});
    EXPECT_EQ(Encode(small), "{ \"a\": 1.000000 }");
    EXPECT_EQ(Encode(big), expected);
}

TEST_F(Json, ATextIsWrittenToItsZeroByteWhateverLengthItsRecordGives) {
    // The writer sizes its room by a string's recorded length but copies to the zero byte: a
    // record that says less (here nothing, or one byte) than a text longer than any buffer the
    // writer keeps, escapes spread through it, or more than its text, still gives json-c's text.
    auto treeText = [](const Value& map) {
        json_object* tree = Json_EncodeMap(g_DsMaps.Get((int32_t)map.Real()));
        std::string text = json_object_to_json_string_ext(tree, JSON_C_TO_STRING_SPACED);
        json_object_put(tree);
        return text;
    };
    std::string longText(18 << 20, 'a');
    for (size_t i = 0; i < longText.size(); i += 997) longText[i] = "\"\n\x01/\\"[i % 5];
    const int32_t saidLengths[] = {0, 1, 3};
    for (int32_t said : saidLengths) {
        Value text(longText.c_str());
        Value key("key\twith\x02 escapes");
        Value m = Call("ds_map_create");
        Call("ds_map_add", {m, key, text});
        Call("ds_map_add", {m, "short", "ab/"});
        text.v.str->length = said;
        key.v.str->length = said;
        Value shortText = Find(m, "short");
        shortText.v.str->length = 1000;   // more than its three bytes
        const std::string expected = treeText(m);
        char* written = Json_EncodeMapText((int32_t)m.Real());
        ASSERT_NE(written, nullptr);
        EXPECT_TRUE(std::string(written) == expected) << "recorded length " << said;
        MemoryManager_Free(written);
        Call("ds_map_destroy", {m});
    }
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

namespace {

// The document as json-c's tree read into maps and lists gives it, the way the reader took every
// text before it read them itself: the reference for what the reader gives. -1 for no object.
int32_t ThroughTheTree(const std::string& text) {
    json_tokener* tok = json_tokener_new_ex(JSON_NESTING_MAX + 1);
    json_object* parsed = json_tokener_parse_ex(tok, text.c_str(), (int)text.size() + 1);
    const bool ok = json_tokener_get_error(tok) == json_tokener_success && json_object_is_type(parsed, json_type_object);
    json_tokener_free(tok);
    const int32_t map = ok ? Json_DecodeObjectToMap(parsed) : -1;
    json_object_put(parsed);
    return map;
}

// Whether two decoded structures hold the same keys in the same order, the same values bit for
// bit, and nested structures claimed at the same places relative to each document's first.
struct Twins {
    int32_t mapBase[2], listBase[2];
    std::string difference;

    bool Values(const RValue& a, const RValue& b, const std::string& at) {
        const uint32_t marks = DS_MARK_MAP | DS_MARK_LIST;
        if ((a.kind & marks) != (b.kind & marks) || a.Kind() != b.Kind()) return Differ(at, "kinds");
        if (a.kind & DS_MARK_MAP) return Maps(Real_ToInt32(a.real), Real_ToInt32(b.real), at);
        if (a.kind & DS_MARK_LIST) {
            const int32_t ia = Real_ToInt32(a.real), ib = Real_ToInt32(b.real);
            if (ia - listBase[0] != ib - listBase[1]) return Differ(at, "list claimed elsewhere");
            const CDS_List* la = g_DsLists.Get(ia);
            const CDS_List* lb = g_DsLists.Get(ib);
            if (!la || !lb || la->Size() != lb->Size()) return Differ(at, "list sizes");
            for (int32_t i = 0; i < la->Size(); ++i)
                if (!Values(*la->Get(i), *lb->Get(i), at + "[" + std::to_string(i) + "]")) return false;
            return true;
        }
        if (a.Kind() == VALUE_STRING) {
            if (a.str->length != b.str->length || memcmp(a.str->text, b.str->text, (size_t)a.str->length) != 0)
                return Differ(at, "texts");
            return true;
        }
        if (a.Kind() == VALUE_UNDEFINED) return true;
        if (a.v64 != b.v64) return Differ(at, "values " + std::to_string(a.real) + " and " + std::to_string(b.real));
        return true;
    }
    bool Maps(int32_t ia, int32_t ib, const std::string& at) {
        if (ia - mapBase[0] != ib - mapBase[1]) return Differ(at, "map claimed elsewhere");
        const CDS_Map* ma = g_DsMaps.Get(ia);
        const CDS_Map* mb = g_DsMaps.Get(ib);
        if (!ma || !mb || ma->Size() != mb->Size()) return Differ(at, "map sizes");
        for (DsMapNode *na = ma->FindFirst(), *nb = mb->FindFirst(); na && nb; na = ma->Next(na), nb = mb->Next(nb)) {
            if (strcmp(na->key.str->text, nb->key.str->text) != 0) return Differ(at, "keys in another order");
            if (!Values(na->value, nb->value, at + "." + na->key.str->text)) return false;
        }
        return true;
    }
    bool Differ(const std::string& at, const std::string& what) {
        difference = at + ": " + what;
        return false;
    }
};

// The lowest index either table would give a structure claimed now.
int32_t NextFree(int32_t count, void* const* slots) {
    for (int32_t i = 0; i < count; ++i)
        if (!slots[i]) return i;
    return count;
}

// A random document of the forms the reader takes and of the ones it leaves to json-c.
std::string RandomDocument(std::mt19937& random, int depth) {
    auto pick = [&](int n) { return (int)(random() % (uint32_t)n); };
    static const char* const scalars[] = {
        "0", "-0", "-0.0", "7", "-12", "2.5", "1e5", "1E-5", "-3.25e+2", "0.1", "123456789012345678",
        "-123456789012345678", "1234567890123456789", "18446744073709551615", "99999999999999999999",
        "3.14159265358979323846", "1e400", "-1e400", "1e-400", "5e-324", "0.30000000000000004", "1.7976931348623157e308",
        "true", "false", "null", "TRUE", "NaN", "Infinity", "-Infinity", "01", "1.", ".5", "+1", "0x10",
        "\"\"", "\"wood\"", "\"a\\\"b\"", "\"\\u00e9t\\u00C9\"", "\"\\u20ac\\u0041\"", "\"\\ud83d\\ude00\"",
        "\"\\ud83d\"", "\"nul\\u0000here\"", "\"tab\\t\\n\\/\\b\\f\\r\\\\\"", "\"\\x41\"", "\"raw\ttab\"",
        "\"@i64@1000000000000001$i64$\"", "\"@i64@$i64$\"", "\"\xc3\xa9\xff\"", "'single'",
        "\"a text longer than the twenty-four bytes shared\""};
    static const char* const blanks[] = {"", "", "", " ", "\n  ", "\t", "\r\n", "\v", "\f", "/* c */", "// c\n"};
    auto blank = [&] { return std::string(blanks[pick(pick(8) ? 6 : 11)]); };
    if (depth > 3 || pick(3) == 0) return scalars[pick(sizeof scalars / sizeof *scalars)];
    std::string out;
    const int n = pick(5);
    if (pick(2)) {
        static const char* const keys[] = {"id", "x", "y", "kind", "a", "", "props", "mat", "\\u006b", "k\\\"q",
                                           "a key longer than the twenty-four bytes shared"};
        out = "{" + blank();
        for (int i = 0; i < n; ++i) {
            if (i) out += "," + blank();
            out += std::string("\"") + keys[pick(sizeof keys / sizeof *keys)] + "\"" + blank() + ":" + blank() +
                   RandomDocument(random, depth + 1) + blank();
        }
        if (n && pick(10) == 0) out += ",";
        out += "}";
    } else {
        out = "[" + blank();
        for (int i = 0; i < n; ++i) {
            if (i) out += "," + blank();
            out += RandomDocument(random, depth + 1) + blank();
        }
        if (n && pick(10) == 0) out += ",";
        out += "]";
    }
    return out;
}

}  // namespace

// The reader takes most texts itself; whatever it takes or leaves to json-c, the maps and lists
// are those json-c's tree gives, claimed in the same order, and a text json-c refuses is refused.
TEST_F(Json, DecodeGivesWhatJsonCsTreeGives) {
    std::vector<std::string> documents = {
        "{}", "{ }", "{\"a\": {}, \"b\": []}", "{\"a\": 1, \"b\": 2, \"a\": {\"c\": [3]}}", "{\"a\": 1} trailing",
        "{\"a\": 1,}", "{\"a\": [1,]}", "{'a': 1}", "\xEF\xBB\xBF{\"k\": 1}", "[1, 2]", "{\"a\" 1}", "{\"a\": }",
        "{\"a\": 1 \"b\": 2}", "{\"a\": tru}", "{\"a\": \"open}", "{\"a\":\v1}", "{\"a\": -}", "{\"a\": 1e}",
        "{\"a\": 1.5e+}", NestedObjects(JSON_NESTING_MAX - 1), NestedObjects(JSON_NESTING_MAX),
        NestedObjects(JSON_NESTING_MAX + 1), "{\"a\":" + std::string(JSON_NESTING_MAX - 2, '[') + "1" +
        std::string(JSON_NESTING_MAX - 2, ']') + "}"};
    // Many short texts, keys and values by turns, as a table of file types has them.
    std::string table = "{";
    for (int i = 0; i < 700; ++i)
        table += (i ? ",\"type/" : "\"type/") + std::to_string(i) + "\":[\"e" + std::to_string(i) + "\",\"f" + std::to_string(i * 7) + "\"]";
    documents.push_back(table + "}");
    std::mt19937 random(140);
    for (int i = 0; i < 600; ++i) documents.push_back("{\"d\": " + RandomDocument(random, 1) + "}");
    for (const std::string& text : documents) {
        const int32_t mapsBefore = NextFree(g_DsMaps.count, (void* const*)g_DsMaps.slots);
        const int32_t listsBefore = NextFree(g_DsLists.count, (void* const*)g_DsLists.slots);
        const int32_t got = Json_DecodeText(text.c_str(), -1);
        Twins twins;
        twins.mapBase[0] = mapsBefore;
        twins.listBase[0] = listsBefore;
        twins.mapBase[1] = NextFree(g_DsMaps.count, (void* const*)g_DsMaps.slots);
        twins.listBase[1] = NextFree(g_DsLists.count, (void* const*)g_DsLists.slots);
        const int32_t want = ThroughTheTree(text);
        ASSERT_EQ(got >= 0, want >= 0) << text;
        if (got >= 0) {
            EXPECT_TRUE(twins.Maps(got, want, "")) << twins.difference << " in " << text;
            DsMap_DestroyByBuiltin(want);
            DsMap_DestroyByBuiltin(got);
        }
        ASSERT_EQ(NextFree(g_DsMaps.count, (void* const*)g_DsMaps.slots), mapsBefore) << "a structure left behind: " << text;
        ASSERT_EQ(NextFree(g_DsLists.count, (void* const*)g_DsLists.slots), listsBefore) << text;
    }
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
