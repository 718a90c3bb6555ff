// RegExp objects on PCRE2: construction and its errors, exec, test and toString, the search that
// keeps "lastIndex", and the expansion of replacement texts.
#include <string>
#include <vector>

#include "objectmodel/js_private.h"
#include "objectmodel_fixture.h"

// Make and Exec go through the script-visible constructor and method, while Matches calls the
// search function directly. Expand joins the two: it builds the expression, gathers its matches
// and applies a replacement text to them.
class RegExps : public ObjectModelGame {
protected:
    // new RegExp(pattern, flags); flags null leaves the second argument out.
    void Make(Held& out, const char* pattern, const char* flags = nullptr) {
        RValue p = TextValue(pattern);
        // Only a null pointer leaves the argument out; an empty string is passed on as flags that
        // set nothing.
        if (flags) {
            RValue f = TextValue(flags);
            CallGlobal("RegExp", out, {p, f}, true);
            RValue_Free(&f);
        } else {
            CallGlobal("RegExp", out, {p}, true);
        }
        RValue_Free(&p);
    }
    void Exec(Held& out, QxObjectBase* re, const char* text) {
        RValue t = TextValue(text);
        CallMethod(re, "exec", out, {t});
        RValue_Free(&t);
    }
    // Reads numbered elements and named members such as "index" alike. Undefined gets a marker of
    // its own so that it cannot be confused with a group that matched the text "undefined".
    std::string Element(QxObjectBase* array, const char* name) {
        Held v;
        JS_GetPropertyValueRef(array, &v.v, name);
        if (v.Kind() == VALUE_UNDEFINED) return "<undefined>";
        return TextOf(v.v);
    }
    double LastIndex(QxObjectBase* re) {
        Held v;
        JS_GetPropertyValueRef(re, &v.v, "lastIndex");
        return v.v.real;
    }
    // Every match of re in subject from offset 0 as match records (a global search).
    std::vector<RegExpMatch> Matches(QxObjectBase* re, const char* subject, bool global) {
        std::vector<RegExpMatch> list;
        int32_t n = (int32_t)strlen(subject), at = 0, previous = -1;
        for (;;) {
            int v[100], groups = 0;
            // Returns the end offset of the whole match, or a negative number for none. v receives
            // a start and end pair for each group, at 2g and 2g + 1, with group 0 the whole match.
            int end = RegExp_ExecAt(re, subject, n, v, 100, &groups, at);
            if (end < 0) break;
            RegExpMatch m;
            m.count = groups;
            for (int g = 0; g < groups; ++g) {
                RegExpMatch::Group group;
                group.start = v[2 * g];
                group.end = v[2 * g + 1];
                // A group that took no part has a negative start; its text must stay empty, since
                // the offsets cannot be used.
                group.set = v[2 * g] >= 0;
                if (group.set) group.text.assign(subject + v[2 * g], (size_t)(v[2 * g + 1] - v[2 * g]));
                m.groups.push_back(group);
            }
            list.push_back(m);
            if (!global) break;
            // A match that ends where the last one did is empty, and searching from the same place
            // would find it forever, so the next start moves one byte on. That may pass the end of
            // the subject, where RegExp_ExecAt answers -1 and the loop ends.
            at = end == previous ? end + 1 : end;
            previous = end;
        }
        return list;
    }
    std::string Expand(const char* pattern, const char* subject, const char* replacement, bool global) {
        Held re;
        Make(re, pattern, global ? "g" : "");
        std::vector<RegExpMatch> list = Matches(re.Obj(), subject, global);
        std::string out;
        RValue r = TextValue(replacement);
        // The output holds the unmatched text around the matches too: "b" replaced by "[$&]" in
        // "abc" gives "a[b]c".
        JS_ExpandReplacement(&out, false, &r, subject, 0, list.data(), (int)list.size());
        RValue_Free(&r);
        if (list.empty()) out = subject;
        return out;
    }
};

TEST_F(RegExps, ConstructionAndItsErrors) {
    struct Case {
        const char* pattern;
        const char* flags;
        const char* error;   // null: builds
    } const cases[] = {
        {"a", "gg", "malformed flags in RegExp"},
        {"a", "x", "malformed flags in RegExp"},
        {"(", nullptr, "SyntaxError"},
        {"a", "gim", nullptr},
    };
    for (const Case& c : cases) {
        // The error of the previous case must go first, or First() would return it for this one.
        errors_->Clear();
        Held re;
        Make(re, c.pattern, c.flags);
        if (c.error) EXPECT_NE(errors_->First().find(c.error), std::string::npos) << c.pattern << " " << errors_->First();
        else EXPECT_TRUE(errors_->First().empty()) << errors_->First();
    }
    errors_->Clear();
    Held source, copy, text, bad;
    Make(source, "a", "g");
    CallGlobal("RegExp", copy, {source.v}, true);
    CallMethod(copy.Obj(), "toString", text);
    EXPECT_EQ(text.Text(), "/a/g") << "new RegExp(/a/g) copies source and flags";
    RValue i = TextValue("i");
    // Flags beside an existing RegExp object are refused, even though the same call without them
    // copies it.
    CallGlobal("RegExp", bad, {source.v, i}, true);
    RValue_Free(&i);
    EXPECT_NE(errors_->First().find("flags is not undefined at RegExp construction"), std::string::npos);
    errors_->Clear();
    Held all, allText;
    Make(all, "a", "mig");
    CallMethod(all.Obj(), "toString", allText);
    // toString writes the flags in a fixed order, whatever order they were given in.
    EXPECT_EQ(allText.Text(), "/a/gim");
    Held plain, thrown;
    JS_SetObject(&plain.v, JS_NewObject());
    RValue f = Global("RegExp");
    // toString is taken from the RegExp prototype and called on a plain object by hand, because
    // CallMethod would look the name up on that object and find the general toString instead.
    QxObjectBase* proto = f.obj->FindSlot(0)->obj;
    RValue toString = RValue_Unset();
    JS_GetProperty(proto, &toString, "toString");
    JS_CallFunctionObject(plain.Obj(), &thrown.v, static_cast<CScriptRef*>(toString.obj), 0, nullptr);
    EXPECT_NE(errors_->First().find("NoMessage"), std::string::npos) << "toString of a plain object";
    errors_->Clear();
    // Calling RegExp as a function constructs.
    Held called, calledText;
    RValue p = TextValue("x");
    CallGlobal("RegExp", called, {p});
    RValue_Free(&p);
    CallMethod(called.Obj(), "toString", calledText);
    EXPECT_EQ(calledText.Text(), "/x/");
}

TEST_F(RegExps, ExecAndTest) {
    Held re, m;
    Make(re, "b");
    Exec(m, re.Obj(), "abc");
    ASSERT_NE(m.Obj(), nullptr);
    EXPECT_EQ(Element(m.Obj(), "0"), "b");
    EXPECT_EQ(Element(m.Obj(), "index"), "1");
    EXPECT_EQ(Element(m.Obj(), "input"), "abc");
    EXPECT_EQ(Element(m.Obj(), "length"), "1");
    // A global exec walks through the matches and ends with null and lastIndex 0.
    Held g, first, second, third;
    Make(g, "X", "g");
    // The first search starts at 0, finds the X at 1 and leaves lastIndex 2; the second starts
    // there, finds the X at 3 and leaves 4. The third finds nothing, gives null and resets
    // lastIndex to 0.
    Exec(first, g.Obj(), "aXaX");
    Exec(second, g.Obj(), "aXaX");
    Exec(third, g.Obj(), "aXaX");
    EXPECT_EQ(Element(first.Obj(), "index"), "1");
    EXPECT_EQ(Element(second.Obj(), "index"), "3");
    EXPECT_EQ(third.Kind(), (uint32_t)VALUE_NULL);
    EXPECT_EQ(LastIndex(g.Obj()), 0);
    // Optional groups that took no part are undefined; lastIndex is the end of the whole match.
    Held opt, optMatch, ab, abMatch;
    Make(opt, "(a)(b)?");
    Exec(optMatch, opt.Obj(), "a");
    // The length counts the whole match and both groups, even the one that took no part.
    EXPECT_EQ(Element(optMatch.Obj(), "length"), "3");
    EXPECT_EQ(Element(optMatch.Obj(), "2"), "<undefined>");
    Make(ab, "(a)b", "g");
    Exec(abMatch, ab.Obj(), "ab");
    // Group 1 ends at 1, so 2 shows that the end of the whole match is stored.
    EXPECT_EQ(LastIndex(ab.Obj()), 2);
    // Offsets count bytes of the UTF-8 text.
    Held a, aMatch;
    Make(a, "a");
    // The two escapes form one character, yet the index is 2. The literal is split because a
    // following "a" would be read as another hex digit of the escape.
    Exec(aMatch, a.Obj(), "\xc3\xa9" "a");
    EXPECT_EQ(Element(aMatch.Obj(), "index"), "2");
    // test does not move lastIndex.
    Held t, yes;
    Make(t, "c", "g");
    RValue s = TextValue("abc");
    CallMethod(t.Obj(), "test", yes, {s});
    RValue_Free(&s);
    EXPECT_EQ(yes.v.real, 1.0);
    EXPECT_EQ(LastIndex(t.Obj()), 0);
}

// Escapes and classes read as JavaScript reads them.
TEST_F(RegExps, JavaScriptSyntax) {
    // Several of these differ from PCRE2's defaults. "[]" is an empty class that matches nothing,
    // "[^]" matches even a newline, and a backreference to a group that took no part matches empty
    // text, so "(a)?\1b" finds "b".
    struct Case {
        const char* pattern;
        const char* flags;
        const char* subject;
        const char* match;   // null: no match
    } const cases[] = {
        {"\\u0041", "", "xAy", "A"},
        {"[]", "", "abc", nullptr},
        {"[^]", "", "\n", "\n"},
        {"a[^]c", "", "a\nc", "a\nc"},
        {"ABC", "i", "xabc", "abc"},
        {"^b", "m", "a\nb", "b"},
        {"^b", "", "a\nb", nullptr},
        {"(a)?\\1b", "", "b", "b"},
    };
    for (const Case& c : cases) {
        Held re, m;
        Make(re, c.pattern, c.flags);
        ASSERT_TRUE(errors_->First().empty()) << c.pattern << ": " << errors_->First();
        Exec(m, re.Obj(), c.subject);
        if (!c.match) {
            EXPECT_EQ(m.Kind(), (uint32_t)VALUE_NULL) << c.pattern;
            // A null result has no elements to look at.
            continue;
        }
        ASSERT_NE(m.Obj(), nullptr) << c.pattern;
        EXPECT_EQ(Element(m.Obj(), "0"), c.match) << c.pattern;
    }
}

TEST_F(RegExps, SearchKeepsLastIndexAndReplacementsExpand) {
    Held re;
    Make(re, "a(b)c");
    std::vector<RegExpMatch> once = Matches(re.Obj(), "abcabc", false);
    ASSERT_EQ(once.size(), 1u);
    // The expression has no g flag, yet the direct search still records its end.
    EXPECT_EQ(LastIndex(re.Obj()), 3) << "the end of the whole match, not of group 1";
    int v[30], groups = 0;
    // Start 4 is past the length 3. The failed search also resets the lastIndex of 3 left by the
    // search above.
    EXPECT_EQ(RegExp_ExecAt(re.Obj(), "abc", 3, v, 30, &groups, 4), -1) << "a start past the end";
    EXPECT_EQ(LastIndex(re.Obj()), 0);
    const char* twelve = "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)";
    // A two-digit reference counts only if that group exists: "$12" gives "l" with twelve groups,
    // but with three it is group 1 followed by a literal 2, "a2". "$0" is the whole match and "$2"
    // without such a group is empty, so "$0$1$2" turns the b of "abc" into "bb". A dollar sign
    // that starts no known reference stays as it is.
    struct Case {
        const char* pattern;
        const char* subject;
        const char* replacement;
        bool global;
        const char* expected;
    } const cases[] = {
        {"a(b)c", "abcabc", "x", true, "xx"},
        {"b", "abc", "[$&]", false, "a[b]c"},
        {"b", "abc", "$$", false, "a$c"},
        {"b", "abc", "$'", false, "acc"},
        {"b", "abc", "$`", false, "aac"},
        {"b", "abc", "x$", false, "ax$c"},
        {"b", "abc", "$x", false, "a$xc"},
        {"(b)", "abc", "$0$1$2", false, "abbc"},
        {twelve, "abcdefghijkl", "$12", false, "l"},
        {twelve, "abcdefghijkl", "$1x", false, "ax"},
        {"(a)(b)(c)", "abc", "$12", false, "a2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expand(c.pattern, c.subject, c.replacement, c.global), c.expected) << c.pattern << " / " << c.replacement;
}
