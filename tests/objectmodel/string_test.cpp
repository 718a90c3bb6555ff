// String objects and String.prototype: UTF-16 positions over UTF-8 texts, the index members, and
// match, replace, search and split with texts and RegExps.
#include <algorithm>
#include <string>
#include <vector>

#include "objectmodel/js_private.h"
#include "objectmodel_fixture.h"

// Runs the String constructor and the methods of String.prototype inside a running game and
// compares each result as text. Every subject is a real String object built through the global
// constructor, so method lookup goes through the object as it would in a script. The tables hold
// plain RValues, and the objects and texts behind those made by RegExp and T are owned by keep_,
// which must outlive the calls. Results are flattened before comparison: null becomes "null" and
// an array becomes its elements joined by bars inside brackets. Errors gather in errors_, so a
// test that provokes one clears it before going on.
class Strings : public ObjectModelGame {
protected:
    void NewString(Held& out, const char* text) {
        RValue t = TextValue(text);
        CallGlobal("String", out, {t}, true);
        RValue_Free(&t);
    }
    // text.method(args...) on a String object of text; the result as text ("null" for null).
    std::string Call(const char* text, const char* method, std::initializer_list<RValue> args = {}) {
        Held s, r;
        NewString(s, text);
        CallMethod(s.Obj(), method, r, args);
        if (r.Kind() == VALUE_NULL) return "null";
        if (r.Obj() && JS_ArrayStore(r.Obj())) return "[" + Joined(r.Obj()) + "]";
        return TextOf(r.v);
    }
    std::string Joined(QxObjectBase* array) {
        std::string out;
        QxObjectBase* store = JS_ArrayStore(array);
        for (int32_t i = 0; i < store->slotCount; ++i) out.append(i ? "|" : "").append(TextOf(store->slots[i]));
        return out;
    }
    // The result is a plain RValue whose Held stays in keep_, so it can sit in a case table and
    // the caller must not free it.
    RValue RegExp(const char* pattern, const char* flags) {
        Held re;
        RValue p = TextValue(pattern), f = TextValue(flags);
        CallGlobal("RegExp", re, {p, f}, true);
        RValue_Free(&p);
        RValue_Free(&f);
        keep_.push_back(std::make_unique<Held>(re.v));
        return keep_.back()->v;
    }
    // Unlike TextValue, whose callers free the value themselves, this text belongs to keep_ and
    // lasts as long as the fixture.
    RValue T(const char* text) {
        keep_.push_back(std::make_unique<Held>());
        RValue_InitString(&keep_.back()->v, text);
        return keep_.back()->v;
    }
    // The unique_ptrs let the vector grow without moving or copying a Held.
    std::vector<std::unique_ptr<Held>> keep_;
};

TEST_F(Strings, ObjectsAndIndexMembers) {
    Held s, length, one, keys;
    NewString(s, "h\xc3\xa9llo");
    JS_GetPropertyValueRef(s.Obj(), &length.v, "length");
    // The text is six bytes long, but é is one UTF-16 unit, so the length is 5 and index 1 gives
    // both of its bytes.
    EXPECT_EQ(length.v.real, 5);
    JS_GetPropertyValueRef(s.Obj(), &one.v, "1");
    EXPECT_EQ(one.Text(), "\xc3\xa9");
    RValue object = Global("Object");
    CallMethod(object.obj, "keys", keys, {s.v});
    // The members come in the property map's order, which depends on the names' slot ids.
    std::string names = Joined(keys.Obj());
    std::sort(names.begin(), names.end());
    // The sort works on the characters of the joined text. Digits sort below the bar, so five
    // names and four separators become "01234||||"; "length" must not be among the keys.
    EXPECT_EQ(names, "01234||||") << Joined(keys.Obj());
    // An index must be in its canonical decimal form and below the length: "01" has a leading
    // zero, and "5" is one past the last unit.
    for (const char* notIndex : {"01", "-1", "5"}) {
        Held v;
        JS_GetPropertyValueRef(s.Obj(), &v.v, notIndex);
        EXPECT_TRUE(v.Kind() == VALUE_UNSET || v.Kind() == VALUE_UNDEFINED) << notIndex;
    }
    // String.prototype is not a String object.
    Held thrown;
    CallMethod(JS_Builtins.stringPrototype, "toString", thrown);
    EXPECT_NE(errors_->First().find("NoMessage"), std::string::npos);
    errors_->Clear();
    // A string value turns into a String object.
    Held wrapped;
    RValue text = TextValue("ab");
    EXPECT_EQ(F_JS_ToObject(&wrapped.v, &text), 0);
    RValue_Free(&text);
    ASSERT_NE(wrapped.Obj(), nullptr);
    EXPECT_STREQ(wrapped.Obj()->className, "String");
}

TEST_F(Strings, CodeUnitsAndPositions) {
    const char* grin = "\xf0\x9f\x98\x80";   // U+1F600
    struct Case {
        const char* text;
        const char* method;
        std::vector<RValue> args;
        const char* expected;
    };
    // U+1F600 less 0x10000 is 0xF600: its top ten bits give 0xD800 + 0x3D = 55357, its low ten
    // 0xDC00 + 0x200 = 56832. A slice through the pair keeps the lone half as three bytes. A start
    // of -5 for lastIndexOf counts as 0, so "a" is found and "c" is not. substring swaps 4 and 1,
    // while slice gives an empty text. Literals break after \x9f because a following e would be
    // read as another hex digit.
    const std::vector<Case> cases = {
        {grin, "charCodeAt", {RValue_Real(0)}, "55357"},
        {grin, "charCodeAt", {RValue_Real(1)}, "56832"},
        {grin, "slice", {RValue_Real(0), RValue_Real(1)}, "\xed\xa0\xbd"},
        {"abc", "charCodeAt", {RValue_Real(5)}, "0"},
        {"abc", "charAt", {RValue_Real(5)}, ""},
        {"abc", "charAt", {RValue_Real(1)}, "b"},
        {"abc", "lastIndexOf", {T("a"), RValue_Real(-5)}, "0"},
        {"abc", "lastIndexOf", {T("c"), RValue_Real(-5)}, "-1"},
        {"abc", "indexOf", {T(""), RValue_Real(10)}, "3"},
        {"abc", "lastIndexOf", {T("")}, "3"},
        {"abcabc", "indexOf", {T("c"), RValue_Real(3)}, "5"},
        {"abcdef", "slice", {RValue_Real(-2)}, "ef"},
        {"abcdef", "slice", {RValue_Real(4), RValue_Real(1)}, ""},
        {"abcdef", "substring", {RValue_Real(4), RValue_Real(1)}, "bcd"},
        {"abc", "concat", {T("d"), RValue_Real(1)}, "abcd1"},
        {"abc", "localeCompare", {T("abd")}, "-1"},
        {"  x y  ", "trim", {}, "x y"},
        {"    ", "trim", {}, ""},
        {"\vx", "trim", {}, "\vx"},
        {"Stra\xc3\x9f" "e \xc3\x89t\xc3\xa9", "toUpperCase", {}, "STRA\xc3\x9f" "E \xc3\x89T\xc3\x89"},
        {"\xc3\x89T\xc3\x89", "toLowerCase", {}, "\xc3\xa9t\xc3\xa9"},
    };
    for (const Case& c : cases) {
        Held s, r;
        NewString(s, c.text);
        // Call takes an initializer_list, which cannot be made from a vector at run time, so the
        // method is fetched and called by hand on a modifiable copy of the arguments.
        std::vector<RValue> args = c.args;
        RValue f = RValue_Unset();
        JS_GetProperty(s.Obj(), &f, c.method);
        // This must stop the test before f.obj is cast to a CScriptRef.
        ASSERT_TRUE(JS_IsCallable(&f)) << c.method;
        JS_CallFunctionObject(s.Obj(), &r.v, static_cast<CScriptRef*>(f.obj), (int)args.size(), args.data());
        EXPECT_EQ(TextOf(r.v), c.expected) << c.text << "." << c.method;
    }
    Call("a", "toLocaleUpperCase");
    EXPECT_NE(errors_->First().find("unimplemented function"), std::string::npos);
    errors_->Clear();
    // fromCharCode: pairs join, values are truncated modulo 2^16, 0 ends the text.
    RValue ctor = Global("String");
    struct From {
        std::vector<RValue> args;
        const char* expected;
    };
    // 0xD83D and 0xDE00 join to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. 65.9 drops to 65, "A",
    // and -1 wraps to 0xFFFF, which is three bytes in UTF-8.
    const std::vector<From> froms = {
        {{RValue_Real(0xD83D), RValue_Real(0xDE00)}, grin},
        {{RValue_Real(65.9), RValue_Real(-1)}, "A\xef\xbf\xbf"},
        {{RValue_Real(0x7F)}, "\x7f"},
        {{RValue_Real(66), RValue_Real(0), RValue_Real(67)}, "B"},
    };
    for (const From& f : froms) {
        Held r;
        std::vector<RValue> args = f.args;
        RValue fn = RValue_Unset();
        JS_GetProperty(ctor.obj, &fn, "fromCharCode");
        JS_CallFunctionObject(ctor.obj, &r.v, static_cast<CScriptRef*>(fn.obj), (int)args.size(), args.data());
        EXPECT_EQ(r.Text(), f.expected);
    }
}

TEST_F(Strings, MatchReplaceSearchSplit) {
    struct Case {
        const char* text;
        const char* method;
        std::vector<RValue> args;
        const char* expected;
    };
    // A text pattern replaces its first match only. In "aXbX" that match is at 1, so $` is "a" and
    // $' is "bX". The pattern x* matches emptily at 0, 1, 2 and 3, giving four dashes; the search
    // must step on after an empty match or it would never end. Groups captured by a split
    // separator join the result.
    const std::vector<Case> cases = {
        {"a-b-c", "split", {T("-")}, "[a|b|c]"},
        {"a-b-c", "split", {T("-"), RValue_Real(2)}, "[a|b]"},
        {"", "split", {T("")}, "[]"},
        {"", "split", {T("x")}, "[]"},
        {"abc", "split", {T("")}, "[a|b|c]"},
        {"abc", "split", {}, "[abc]"},
        {"a1b22c", "split", {RegExp("\\d+", "")}, "[a|b|c]"},
        {"a1b2c", "split", {RegExp("(\\d)", "")}, "[a|1|b|2|c]"},
        {"aXbX", "replace", {T("X"), T("[$&]")}, "a[X]bX"},
        {"aXbX", "replace", {T("X"), T("$$")}, "a$bX"},
        {"aXbX", "replace", {T("X"), T("$")}, "a$bX"},
        {"aXbX", "replace", {T("X"), T("<$`|$'>")}, "a<a|bX>bX"},
        {"abcabc", "replace", {RegExp("a(b)c", "g"), T("x")}, "xx"},
        {"abcabc", "replace", {RegExp("a(b)c", ""), T("[$1]")}, "[b]abc"},
        {"abc", "replace", {RegExp("x*", "g"), T("-")}, "-a-b-c-"},
        {"abc", "replace", {RegExp("z", "g"), T("-")}, "abc"},
        {"xaxbx", "match", {RegExp("x", "g")}, "[x|x|x]"},
        {"abc", "match", {RegExp("z", "g")}, "null"},
        {"abc", "match", {T("b")}, "[b]"},
        {"abc", "search", {T("c")}, "2"},
        {"abc", "search", {RegExp("z", "")}, "-1"},
    };
    for (const Case& c : cases) {
        Held s, r;
        NewString(s, c.text);
        std::vector<RValue> args = c.args;
        RValue f = RValue_Unset();
        JS_GetProperty(s.Obj(), &f, c.method);
        JS_CallFunctionObject(s.Obj(), &r.v, static_cast<CScriptRef*>(f.obj), (int)args.size(), args.data());
        std::string got = r.Kind() == VALUE_NULL ? "null"
                          : (r.Obj() && JS_ArrayStore(r.Obj())) ? "[" + Joined(r.Obj()) + "]"
                                                                : TextOf(r.v);
        EXPECT_EQ(got, c.expected) << c.text << "." << c.method;
        // Finding nothing is an ordinary result: the null and -1 cases must leave no error either.
        EXPECT_TRUE(errors_->First().empty()) << errors_->First();
    }
}
