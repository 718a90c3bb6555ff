// String objects and String.prototype: positions count UTF-16 code units over the runtime's UTF-8
// texts; match, replace, search and split also take RegExp objects.
#include <clocale>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include <locale.h>

#include "library/utf8.h"
#include "objectmodel/gc.h"
#include "objectmodel/js_private.h"
#include "objectmodel/object_model.h"
#include "objectmodel/text_helpers.h"
#include "script/qx_object.h"
#include "script/variables.h"

namespace {

// A null object, or one without a className, counts as no match, so callers can pass the outcome
// of JS_Self unchecked. The comparison is exact: "[[String]]", the class of the prototype made
// below, is not "String".
bool IsClass(const QxObjectBase* o, const char* name) { return o && o->className && !strcmp(o->className, name); }

// Frees the old value before storing the new one. The text goes through c_str(), so it ends at its
// first zero byte.
void SetResultText(RValue& result, const std::string& text) {
    RValue_Free(&result);
    RValue_InitString(&result, text.c_str());
}

// S: this as text. Status 1 throws TypeError "NoMessage" where the method asks for it.
bool ThisText(CInstance* self, std::string* out, bool throwOnFailure) {
    // When JS_Self yields no object, the conversion runs on undefined.
    RValue thisValue = RValue_Undefined();
    if (QxObjectBase* o = JS_Self(self)) JS_SetObject(&thisValue, o);
    RValue text = RValue_Undefined();
    int status = JS_ToString(&text, &thisValue);
    if (status == 0) *out = JS_Text(&text);
    RValue_Free(&text);
    if (status == 1 && throwOnFailure) JS_ThrowTypeError("NoMessage");
    // On false, *out is unwritten and callers return with result untouched. A nonzero status other
    // than 1 throws nothing here, even with throwOnFailure set.
    return status == 0;
}

// An argument as text; status 1 throws TypeError "NoMessage".
bool ArgText(int argc, RValue* args, int n, std::string* out) {
    // An argument beyond argc is converted as undefined, so callers need not check argc first.
    RValue undefined = RValue_Undefined();
    RValue text = RValue_Undefined();
    int status = JS_ToString(&text, n < argc ? &args[n] : &undefined);
    if (status == 0) *out = JS_Text(&text);
    RValue_Free(&text);
    if (status == 1) JS_ThrowTypeError("NoMessage");
    return status == 0;
}

// Reads a position argument, saturating at the int32_t limits because casting an out-of-range
// double to int32_t is undefined in C++. The missing value applies when the argument is absent; an
// explicit undefined still goes through JS_ToInteger.
int32_t ArgPosition(int argc, RValue* args, int n, int32_t missing) {
    if (n >= argc) return missing;
    double d = JS_ToInteger(&args[n]);
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return (int32_t)d;
}

// Encodes one code point as one to four UTF-8 bytes, for example 0x20AC as E2 82 AC. Surrogates
// take the three-byte branch like any other value in their range, which is what lets UnitsToUTF8
// keep a lone one.
void AppendCodePoint(std::string* out, uint32_t cp) {
    if (cp <= 0x7F) {
        out->push_back((char)cp);
    } else if (cp <= 0x7FF) {
        out->push_back((char)(0xC0 | (cp >> 6)));
        out->push_back((char)(0x80 | (cp & 0x3F)));
    } else if (cp <= 0xFFFF) {
        out->push_back((char)(0xE0 | (cp >> 12)));
        out->push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back((char)(0x80 | (cp & 0x3F)));
    } else {
        // The 0x07 mask keeps the lead byte within F0 to F7, even for a value above 0x10FFFF.
        out->push_back((char)(0xF0 | ((cp >> 18) & 0x07)));
        out->push_back((char)(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back((char)(0x80 | (cp & 0x3F)));
    }
}

// UTF-16 units [from, to) as UTF-8: pairs join, lone surrogates stay as they are.
std::string UnitsToUTF8(const uint16_t* units, int32_t from, int32_t to) {
    std::string out;
    for (int32_t i = from; i < to; ++i) {
        uint32_t u = units[i];
        // The partner must also lie before `to`, so a range that ends between two halves yields
        // the high half alone. For D83D DE00 the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < to && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            AppendCodePoint(&out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
            continue;
        }
        AppendCodePoint(&out, u);
    }
    return out;
}

// Positions outside the text read as 0, which covers the INT32_MIN and INT32_MAX that ArgPosition
// saturates to.
uint16_t UnitAt(const C_UTF16String& s, int32_t index) {
    return (index < 0 || index >= s.length) ? 0 : s.units[index];
}

// ---- The String object ----

void StringGetOwnHook(QxObjectBase* obj, RValue* out, const char* name) {
    // Ordinary lookup goes first, so real members and characters stored by an earlier read are
    // returned at once. Index members start out undefined, which is why undefined continues below
    // just as unset does.
    JS_DefaultGetOwnHook(obj, out, name);
    if (out->Kind() != VALUE_UNDEFINED && out->Kind() != VALUE_UNSET) return;
    RValue nameValue = RValue_Undefined();
    RValue_InitString(&nameValue, name ? name : "");
    double index = JS_ToInteger(&nameValue);
    RValue_Free(&nameValue);
    // A name is an index only if its number turns back into the same text: "01" becomes 1, then
    // "1", and fails. Taking the magnitude makes "-1" fail too, since it comes back as "1"; the
    // bounds test below relies on that, as it checks the upper end alone.
    RValue back = RValue_Undefined(), magnitude = RValue_Real(std::fabs(index));
    JS_ToString(&back, &magnitude);
    bool isIndex = name && !strcmp(JS_Text(&back), name);
    RValue_Free(&back);
    *out = RValue_Unset();
    // From here a name that is no index reports unset, while an index past the end reports
    // undefined.
    if (!isIndex) return;
    *out = RValue_Undefined();
    RValue utf16 = RValue_Unset();
    JS_DefaultGetOwnHook(obj, &utf16, "[[PrimitiveValue_UTF16]]");
    // The pointer was stored as an OwnedPointer*, so it must be cast back through that same base
    // before reaching the derived type.
    const C_UTF16String* units = utf16.Kind() == VALUE_PTR ? static_cast<const C_UTF16String*>((OwnedPointer*)utf16.ptr) : nullptr;
    if (!units || index >= units->length) return;
    // The property handed back is borrowed, so the one-character text is kept in the index's own
    // member, which held undefined until now.
    std::string text = UnitsToUTF8(units->units, (int32_t)index, (int32_t)index + 1);
    RValue t = RValue_Undefined();
    RValue_InitString(&t, text.c_str());
    JS_AddMember(obj, name, &t, 7);
    RValue_Free(&t);
    // Looks the member up again so that out refers to the stored text and not to the temporary t,
    // which has been freed.
    JS_DefaultGetOwnHook(obj, out, name);
    out->flags = 1;
}

// ---- Methods ----

void String_ValueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QxObjectBase* o = JS_Self(self);
    // The internal value is read only from String objects; any other this, including none at all,
    // gets a TypeError.
    if (!IsClass(o, "String")) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    RValue v = RValue_Unset();
    JS_GetPropertyValueRef(o, &v, "[[PrimitiveValue]]");
    SetResultText(result, v.Kind() == VALUE_STRING ? JS_Text(&v) : "");
    RValue_Free(&v);
}

// The position counts UTF-16 units, so asking for one half of a surrogate pair returns that half
// alone, encoded in three bytes. A missing argument means position 0.
void String_CharAt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    std::string s;
    if (!ThisText(self, &s, true)) return;
    C_UTF16String u(s.c_str());
    int32_t i = ArgPosition(argc, args, 0, 0);
    SetResultText(result, i < 0 || i >= u.length ? std::string() : UnitsToUTF8(u.units, i, i + 1));
}

void String_CharCodeAt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    std::string s;
    if (!ThisText(self, &s, true)) return;
    C_UTF16String u(s.c_str());
    RValue_Free(&result);
    // The value is the UTF-16 unit, not a byte: for "€" position 0 gives 8364, although the UTF-8
    // text holds three bytes.
    result = RValue_Real(UnitAt(u, ArgPosition(argc, args, 0, 0)));
}

void String_FromCharCode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    std::vector<uint16_t> units;
    for (int i = 0; i < argc; ++i) {
        RValue n = RValue_Real(0);
        JS_ToNumber(&n, &args[i], false);
        double d = n.Kind() == VALUE_INT64 ? (double)n.v64 : n.real;
        uint16_t u = 0;
        // Reduces the number modulo 65536 after dropping its fraction: 65601 gives 65. fmod keeps
        // the sign, so the cast goes through int64_t before the unsigned types, and -1 wraps to
        // 0xFFFF. NaN and the infinities leave u at 0.
        if (std::isfinite(d) && d != 0) u = (uint16_t)(uint32_t)(int64_t)std::fmod(std::trunc(d), 65536.0);
        if (u == 0) break;   // a code unit 0 ends the text
        units.push_back(u);
    }
    // Units are encoded together after the loop, so a surrogate pair passed as two arguments joins
    // into one four-byte character.
    SetResultText(result, units.empty() ? std::string() : UnitsToUTF8(units.data(), 0, (int32_t)units.size()));
}

void String_Concat(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    std::string s;
    if (!ThisText(self, &s, false)) return;
    for (int i = 0; i < argc; ++i) {
        std::string piece;
        // The joined text is still local here, so a failing argument leaves result as it was,
        // whatever was appended before.
        if (!ArgText(argc, args, i, &piece)) return;
        s += piece;
    }
    SetResultText(result, s);
}

void String_IndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    std::string s, search;
    if (!ThisText(self, &s, false) || !ArgText(argc, args, 0, &search)) return;
    // Both texts become UTF-16 first because the result is a unit position: "a" in "€a" is found
    // at 1, not at byte 3.
    C_UTF16String u(s.c_str()), n(search.c_str());
    int32_t start = ArgPosition(argc, args, 1, 0);
    if (start < 0) start = 0;
    // A start past the end is pulled back to the length, so IndexOf receives a value from 0 to
    // u.length.
    if (start > u.length) start = u.length;
    RValue_Free(&result);
    result = RValue_Real(u.IndexOf(n, start));
}

void String_LastIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    std::string s, search;
    if (!ThisText(self, &s, false) || !ArgText(argc, args, 0, &search)) return;
    C_UTF16String u(s.c_str()), n(search.c_str());
    // 64-bit arithmetic keeps the subtraction below from overflowing. The cap is the last place
    // where the needle still fits, so memcmp stays inside the text: for "abc" in "abcabc" the
    // start drops from 6 to 3 and matches there.
    int64_t start = ArgPosition(argc, args, 1, u.length);
    if (start > (int64_t)u.length - n.length) start = (int64_t)u.length - n.length;
    if (start < 0) start = 0;
    int32_t found = -1;
    // With a needle longer than the text, the clamp above has turned a negative start into 0, so
    // this test is what stops the comparison from reading past the end.
    if (n.length <= u.length)
        for (int64_t p = start; p >= 0; --p)
            if (n.length == 0 || memcmp(u.units + p, n.units, (size_t)n.length * 2) == 0) {
                found = (int32_t)p;
                break;
            }
    RValue_Free(&result);
    result = RValue_Real(found);
}

void String_LocaleCompare(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    std::string s, that;
    if (!ThisText(self, &s, false) || !ArgText(argc, args, 0, &that)) return;
    // Compares bytes as unsigned char, without any locale: "B" (0x42) sorts before "a" (0x61). The
    // sign alone is kept, since strcmp does not promise a particular magnitude.
    int c = strcmp(s.c_str(), that.c_str());
    RValue_Free(&result);
    result = RValue_Real(c < 0 ? -1 : c > 0 ? 1 : 0);
}

// [start, end) in code units as slice reads them; substring clamps both and orders them.
void Range(int argc, RValue* args, int32_t length, bool clamp, int32_t* start, int32_t* end) {
    // The values are 64-bit so that adding the length to INT32_MIN, or negating nothing at all,
    // cannot overflow.
    int64_t a = ArgPosition(argc, args, 0, 0);
    // An explicit undefined as end means the length, just like a missing one; ArgPosition alone
    // covers only the missing case.
    int64_t b = (argc > 1 && args[1].Kind() != VALUE_UNDEFINED) ? ArgPosition(argc, args, 1, length) : length;
    if (clamp) {
        a = a < 0 ? 0 : a > length ? length : a;
        b = b < 0 ? 0 : b > length ? length : b;
        // substring accepts its bounds in either order: (4, 1) on five units becomes [1, 4).
        if (a > b) std::swap(a, b);
    } else {
        // For slice a negative bound counts from the end and stops at 0. With length 5, (-3, -1)
        // becomes [2, 4).
        a = a < 0 ? std::max<int64_t>(length + a, 0) : std::min<int64_t>(a, length);
        b = b < 0 ? std::max<int64_t>(length + b, 0) : std::min<int64_t>(b, length);
    }
    *start = (int32_t)a;
    *end = (int32_t)b;
}

void SliceOrSubstring(RValue& result, CInstance* self, int argc, RValue* args, bool clamp) {
    std::string s;
    if (!ThisText(self, &s, false)) return;
    C_UTF16String u(s.c_str());
    int32_t a, b;
    Range(argc, args, u.length, clamp, &a, &b);
    // slice does not reorder its bounds, so start can exceed end here; that gives the empty text.
    SetResultText(result, b > a ? UnitsToUTF8(u.units, a, b) : std::string());
}

void String_Slice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) { SliceOrSubstring(result, self, argc, args, false); }
void String_Substring(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) { SliceOrSubstring(result, self, argc, args, true); }

// Created once, on the first call, and kept for the life of the process. It covers character types
// only and leaves the process locale alone. A null value means newlocale failed, which ChangeCase
// handles.
locale_t CaseLocale() {
    static locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
    return l;
}

// Maps the text one code point at a time to exactly one code point. The encoded length may still
// change, so the outcome is built in a new string and not in place.
void ChangeCase(RValue& result, CInstance* self, bool upper) {
    std::string s;
    if (!ThisText(self, &s, false)) return;
    std::string out;
    locale_t l = CaseLocale();
    const char* p = s.c_str();
    while (*p) {
        uint32_t cp = UTF8_StepDecode(&p);
        if (cp == 0) break;
        // Values beyond the Unicode range skip the mapping and are passed on as decoded.
        if (cp <= 0x10FFFF) {
            if (l) cp = (uint32_t)(upper ? towupper_l((wint_t)cp, l) : towlower_l((wint_t)cp, l));
            else if (cp < 0x80) cp = (uint32_t)(upper ? toupper((int)cp) : tolower((int)cp));
        }
        AppendCodePoint(&out, cp);
    }
    SetResultText(result, out);
}

void String_ToLowerCase(RValue& result, CInstance* self, CInstance*, int, RValue*) { ChangeCase(result, self, false); }
void String_ToUpperCase(RValue& result, CInstance* self, CInstance*, int, RValue*) { ChangeCase(result, self, true); }
void String_Unimplemented(RValue&, CInstance*, CInstance*, int, RValue*) { JS_ThrowReferenceError("unimplemented function"); }

bool IsTrimSpace(uint32_t cp) {
    // Tests decoded code points, so 0xA0 here stands for the two-byte sequence C2 A0, not for a
    // lone byte.
    return cp == 9 || cp == 10 || cp == 12 || cp == 13 || cp == 32 || cp == 0xA0 || cp == 0x2028 || cp == 0x2029;
}

void String_Trim(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    std::string s;
    if (!ThisText(self, &s, false)) return;
    const char* p = s.c_str();
    // Byte offsets: first is where the first kept character starts, last is just past the latest
    // one. Inner spaces survive because last moves on again after them: "  a b " gives 2 and 5, so
    // three bytes are kept. If first is never set, the text was all space.
    size_t first = std::string::npos, last = 0;
    while (*p) {
        const char* at = p;
        uint32_t cp = UTF8_StepDecode(&p);
        if (cp == 0) break;
        if (!IsTrimSpace(cp)) {
            if (first == std::string::npos) first = (size_t)(at - s.c_str());
            last = (size_t)(p - s.c_str());
        }
    }
    SetResultText(result, first == std::string::npos ? std::string() : s.substr(first, last - first));
}

// The regexp argument of match and search: a RegExp object, or one made from the value.
bool RegExpArgument(int argc, RValue* args, RValue* holder) {
    RValue undefined = RValue_Undefined();
    const RValue* a = argc > 0 ? &args[0] : &undefined;
    if (a->Kind() == VALUE_OBJECT && IsClass(a->obj, "RegExp")) {
        // The holder belongs to the caller on success and failure alike, and both callers free it
        // in either case.
        RValue_Copy(holder, a);
        return true;
    }
    RValue arg;
    RValue_Copy(&arg, a);
    JS_RegExp_Construct(*holder, nullptr, nullptr, 1, &arg);
    RValue_Free(&arg);
    // Construction can fail by throwing or by leaving no object; callers read holder->obj only
    // after true.
    return holder->Kind() == VALUE_OBJECT && !JS_Unwinding();
}

bool Global(QxObjectBase* re) {
    RValue v = RValue_Unset();
    JS_GetPropertyValueRef(re, &v, "global");
    // An absent or undefined property counts as off before any conversion to bool.
    bool on = v.Kind() != VALUE_UNSET && v.Kind() != VALUE_UNDEFINED && RValue_ToBool(&v);
    RValue_Free(&v);
    return on;
}

// Looks exec up on the object at each call, so a replacement set by a script is honoured. If it is
// not callable, *out keeps the value the caller gave it, so callers start with undefined.
// Exceptions are detected through JS_Unwinding.
void CallExec(QxObjectBase* re, const std::string& s, RValue* out) {
    RValue exec = RValue_Unset();
    JS_GetProperty(re, &exec, "exec");
    RValue arg = RValue_Undefined();
    RValue_InitString(&arg, s.c_str());
    if (JS_IsCallable(&exec)) JS_CallFunctionObject(re, out, static_cast<CScriptRef*>(exec.obj), 1, &arg);
    RValue_Free(&arg);
}

void String_Match(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    std::string s;
    if (!ThisText(self, &s, true)) return;
    RValue reValue = RValue_Undefined();
    if (!RegExpArgument(argc, args, &reValue)) {
        RValue_Free(&reValue);
        return;
    }
    QxObjectBase* re = reValue.obj;
    // Without the global flag the result is whatever exec returns, groups included.
    if (!Global(re)) {
        RValue_Free(&result);
        result = RValue_Undefined();
        CallExec(re, s, &result);
        RValue_Free(&reValue);
        return;
    }
    // The loop depends on exec advancing lastIndex from call to call, so it has to begin at 0,
    // whatever an earlier use left there.
    RValue zero = RValue_Real(0);
    JS_PutPropertyStatus(re, &zero, "lastIndex", false);
    RValue list = RValue_Undefined();
    QxObjectBase* array = JS_NewArray(&list, 8);
    QxObjectBase* store = JS_ArrayStore(array);
    int32_t previous = 0;
    uint32_t n = 0;
    for (;;) {
        RValue m = RValue_Undefined();
        CallExec(re, s, &m);
        if (m.Kind() != VALUE_OBJECT || JS_Unwinding()) {
            RValue_Free(&m);
            break;
        }
        RValue li = RValue_Unset();
        JS_GetPropertyValueRef(re, &li, "lastIndex");
        int32_t lastIndex = li.Kind() == VALUE_UNSET ? 0 : Arg_GetInt32(&li, 0);
        RValue_Free(&li);
        if (lastIndex == previous) {
            RValue bumped = RValue_Real((double)lastIndex + 1);
            JS_PutPropertyStatus(re, &bumped, "lastIndex", false);
            ++lastIndex;
        }
        RValue first = RValue_Unset();
        JS_GetPropertyValueRef(m.obj, &first, "0");
        // A result without member "0" is stored as undefined, so no unset value enters the array.
        if (first.Kind() == VALUE_UNSET) first = RValue_Undefined();
        JS_ArrayStore_Set(store, n, &first);
        // The flags are set after JS_ArrayStore_Set, which puts the value into slot n first.
        store->slots[n++].flags = 7;
        RValue_Free(&first);
        RValue_Free(&m);
        previous = lastIndex;
    }
    RValue_Free(&result);
    if (n == 0) {
        RValue_Free(&list);
        result = RValue_Null();
    } else {
        // Ownership of the array moves to result, so list must not be freed on this path.
        result = list;
    }
    RValue_Free(&reValue);
}

// Match records of a RegExp over s: one search, or (global) every match with at most 100 kept.
std::vector<RegExpMatch> CollectMatches(QxObjectBase* re, const std::string& s, bool global) {
    std::vector<RegExpMatch> list;
    // Positions here are byte offsets into the UTF-8 text, unlike the unit positions of indexOf
    // and slice.
    int32_t n = (int32_t)s.size(), at = 0;
    if (global) {
        RValue zero = RValue_Real(0);
        JS_PutPropertyStatus(re, &zero, "lastIndex", false);
    }
    for (;;) {
        // Filled with start and end offsets in pairs, v[2g] and v[2g + 1] for group g, so there is
        // room for 50 pairs.
        int v[100], groups = 0;
        int end = RegExp_ExecAt(re, s.c_str(), n, v, 100, &groups, at);
        if (end < 0 || JS_Unwinding()) break;
        if (list.size() < 100) {
            RegExpMatch m;
            m.count = groups;
            for (int g = 0; g < groups && g < 33; ++g) {
                RegExpMatch::Group group;
                group.start = v[2 * g];
                group.end = v[2 * g + 1];
                // A group that took no part in the match has a negative start; its text stays
                // empty.
                group.set = v[2 * g] >= 0;
                if (group.set) group.text.assign(s.c_str() + v[2 * g], (size_t)(v[2 * g + 1] - v[2 * g]));
                m.groups.push_back(group);
            }
            if (m.groups.empty()) {
                // Too many groups for the vector: the whole match is still known from its pair.
                RegExpMatch::Group whole;
                whole.start = v[0];
                whole.end = v[1];
                whole.set = true;
                whole.text.assign(s.c_str() + v[0], (size_t)(v[1] - v[0]));
                m.groups.push_back(whole);
                m.count = 1;
            }
            list.push_back(std::move(m));
        }
        if (!global) break;
        // An empty match at the search's start moves one byte on, so it is not found again.
        at = end == at ? end + 1 : end;
        // Position n itself is still searched, so a match at the very end is found. An empty match
        // there moves on to n + 1, which ends the loop.
        if (at > n) break;
    }
    return list;
}

void ReplaceWithRegExp(RValue& result, const std::string& s, QxObjectBase* re, const RValue* replacement) {
    bool global = Global(re);
    bool callable = JS_IsCallable(replacement);
    RValue text = RValue_Undefined();
    // Replacement text is converted before the search, so a failed conversion returns before any
    // matching starts. A callable is kept as it is and run during expansion.
    if (!callable) {
        int status = JS_ToString(&text, replacement);
        if (status != 0) {
            RValue_Free(&text);
            if (status == 1) JS_ThrowTypeError("NoMessage");
            return;
        }
    }
    std::vector<RegExpMatch> matches = CollectMatches(re, s, global);
    if (JS_Unwinding()) {
        RValue_Free(&text);
        return;
    }
    std::string out;
    if (matches.empty()) out = s;
    else JS_ExpandReplacement(&out, callable, callable ? replacement : &text, s.c_str(), 0, matches.data(), (int)matches.size());
    RValue_Free(&text);
    // A callback may have thrown during expansion; the partial text is then dropped and result
    // stays untouched.
    if (!JS_Unwinding()) SetResultText(result, out);
}

void String_Replace(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    std::string s;
    if (!ThisText(self, &s, true)) return;
    RValue undefined = RValue_Undefined();
    const RValue* search = argc > 0 ? &args[0] : &undefined;
    const RValue* replacement = argc > 1 ? &args[1] : &undefined;
    if (search->Kind() == VALUE_OBJECT && IsClass(search->obj, "RegExp")) {
        ReplaceWithRegExp(result, s, search->obj, replacement);
        return;
    }
    std::string needle;
    if (!ArgText(argc, args, 0, &needle)) return;
    // A text needle is looked for once, so only its first occurrence is replaced.
    size_t at = s.empty() ? std::string::npos : s.find(needle);
    if (at == std::string::npos) {
        SetResultText(result, s);
        return;
    }
    std::string before = s.substr(0, at), after = s.substr(at + needle.size());
    std::string out = before;
    if (JS_IsCallable(replacement)) {
        RValue callArgs[3];
        RValue_InitString(&callArgs[0], needle.c_str());
        callArgs[1] = RValue_Real((double)at);
        RValue_InitString(&callArgs[2], s.c_str());
        RValue returned = RValue_Undefined();
        int status = JS_CallFunctionObject(JS_GlobalObject(), &returned, static_cast<CScriptRef*>(replacement->obj), 3, callArgs);
        // The arguments are freed before the status is examined, so the failure exit below has no
        // need to release them.
        for (RValue& a : callArgs) RValue_Free(&a);
        RValue text = RValue_Undefined();
        // The returned value is converted only if the call succeeded; a failed conversion then
        // leaves through the same exit.
        if (status == 0 && !JS_Unwinding()) status = JS_ToString(&text, &returned);
        RValue_Free(&returned);
        if (status != 0 || JS_Unwinding()) {
            RValue_Free(&text);
            return;
        }
        out += JS_Text(&text);
        RValue_Free(&text);
    } else {
        std::string x;
        if (!ArgText(argc, args, 1, &x)) return;
        // Expands $$, $&, $` and $' while reading x, so inserted text is not scanned again.
        // Replacing "b" in "abc" by "[$`$&$']" gives "a[abc]c". A final lone $ and unknown pairs
        // such as $1 are copied unchanged.
        for (size_t c = 0; c < x.size(); ++c) {
            if (x[c] != '$' || c + 1 >= x.size()) {
                out.push_back(x[c]);
                continue;
            }
            char next = x[++c];
            if (next == '$') out.push_back('$');
            else if (next == '&') out += needle;
            else if (next == '`') out += before;
            else if (next == '\'') out += after;
            else {
                out.push_back('$');
                out.push_back(next);
            }
        }
    }
    out += after;
    SetResultText(result, out);
}

void String_Search(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    std::string s;
    if (!ThisText(self, &s, true)) return;
    RValue reValue = RValue_Undefined();
    // reValue is freed whether or not a RegExp was obtained; result changes only if one was.
    if (RegExpArgument(argc, args, &reValue)) {
        RValue_Free(&result);
        result = RValue_Real(RegExp_Search(reValue.obj, s.c_str()));
    }
    RValue_Free(&reValue);
}

// *n serves as both the next free slot and the number of pieces so far, so it advances only after
// the store.
void Append(QxObjectBase* store, uint32_t* n, const std::string& piece) {
    RValue v = RValue_Undefined();
    RValue_InitString(&v, piece.c_str());
    JS_ArrayStore_Set(store, *n, &v);
    ++*n;
    RValue_Free(&v);
}

void String_Split(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    std::string s;
    if (!ThisText(self, &s, true)) return;
    RValue list = RValue_Undefined();
    QxObjectBase* array = JS_NewArray(&list, 8);
    QxObjectBase* store = JS_ArrayStore(array);
    uint32_t n = 0;
    // The largest uint64_t stands for no limit: the 32-bit n cannot reach it. Converted values of
    // 0x80000000 and above leave it in place.
    uint64_t limit = UINT64_MAX;
    if (argc > 1 && args[1].Kind() != VALUE_UNDEFINED) {
        RValue l = RValue_Real(0);
        JS_ToUint32Status(&l, &args[1]);
        uint32_t u = (uint32_t)(l.Kind() == VALUE_REAL ? l.real : Arg_GetInt32(&l, 0));
        if (u < 0x80000000u) limit = u;
    }
    // Hands the array over to result, so callers return right after it and do not free list.
    auto finish = [&] {
        RValue_Free(&result);
        result = list;
    };
    if (argc == 0 || args[0].Kind() == VALUE_UNDEFINED) {
        Append(store, &n, s);
        return finish();
    }
    const RValue* sep = &args[0];
    bool isRegExp = sep->Kind() == VALUE_OBJECT && IsClass(sep->obj, "RegExp");
    std::string r;
    // The separator is converted before the limit of 0 is considered, so a conversion error still
    // surfaces with that limit.
    if (!isRegExp && !ArgText(argc, args, 0, &r)) {
        RValue_Free(&list);
        return;
    }
    if (limit == 0) return finish();
    int32_t length = (int32_t)s.size();
    if (!isRegExp) {
        if (length == 0) {
            // Splitting an empty text gives an empty array for an empty separator and one empty
            // piece for any other.
            if (!r.empty()) Append(store, &n, s);
            return finish();
        }
        // p is where the current piece starts and q is the place being tested. "a,b," split at ","
        // yields "a", "b" and, after the loop, an empty last piece.
        int32_t p = 0, q = 0;
        while (q != length) {
            if (s.compare((size_t)q, r.size(), r) != 0) {
                ++q;
                continue;
            }
            int32_t e = q + (int32_t)r.size();
            // Only an empty separator can end where the piece starts. Moving q on first gives each
            // piece some content: "abc" becomes "a", "b", "c".
            if (e == p) {
                ++q;
                continue;
            }
            Append(store, &n, s.substr((size_t)p, (size_t)(q - p)));
            if (n == limit) return finish();
            p = e;
            q = p;
        }
        Append(store, &n, s.substr((size_t)p));
        return finish();
    }
    QxObjectBase* re = sep->obj;
    int v[100];
    if (length == 0) {
        int groups = 0;
        // This is only a test for a match, so lastIndex is read beforehand and written back
        // afterwards.
        RValue saved = RValue_Unset();
        JS_GetPropertyValueRef(re, &saved, "lastIndex");
        bool empty = RegExp_ExecAt(re, "", 0, v, 100, &groups, 0) >= 0;
        if (saved.Kind() != VALUE_UNSET) JS_PutPropertyStatus(re, &saved, "lastIndex", false);
        RValue_Free(&saved);
        if (!empty) Append(store, &n, s);
        return finish();
    }
    int32_t p = 0, q = 0;
    uint64_t count = 0;
    while (q < length) {
        int groups = 0;
        int32_t from = q;
        int end = RegExp_ExecAt(re, s.c_str(), length, v, 100, &groups, from);
        // Default advance for a match that is not used below, so that the loop always makes
        // progress.
        q = from + 1;
        if (end < 0) break;
        int32_t b = v[0], e = v[1];
        // Skips a match that ends where the piece began, and an empty one at the end of the text.
        // For "a1b" and /(\d)/ the match is [1, 2), so "a" and the captured "1" are added, and "b"
        // follows after the loop.
        if (e != p && b < length) {
            Append(store, &n, s.substr((size_t)p, (size_t)std::max(0, b - p)));
            // count includes captured groups as well as pieces, so the limit can be reached in the
            // middle of one match's groups.
            if (++count == limit) return finish();
            q = e;
            for (int g = 1; g < groups && g < 33; ++g) {
                Append(store, &n, v[2 * g] >= 0 ? s.substr((size_t)v[2 * g], (size_t)(v[2 * g + 1] - v[2 * g])) : std::string());
                if (++count == limit) return finish();
            }
            p = q;
        }
    }
    // substr throws for a start beyond the size, hence the cap at length.
    Append(store, &n, s.substr((size_t)std::min(p, length)));
    finish();
}

void String_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    std::string text;
    if (argc > 0) {
        RValue t = RValue_Undefined();
        int status = JS_ToString(&t, &args[0]);
        if (status == 0) text = JS_Text(&t);
        RValue_Free(&t);
        if (status == 1) JS_ThrowTypeError("Could not convert argument to a string in new String");
        if (status != 0) return;
    }
    QxObjectBase* o = JS_NewObject();
    JS_MakePlain(o, JS_Builtins.stringPrototype, "String");
    // This hook is what turns the undefined index members added below into characters when they
    // are read.
    o->getOwnProperty = StringGetOwnHook;
    RValue_Free(&result);
    JS_SetObject(&result, o);
    RValue v = RValue_Undefined();
    RValue_InitString(&v, text.c_str());
    JS_AddMember(o, "[[PrimitiveValue]]", &v, 0);
    RValue_Free(&v);
    C_UTF16String* units = new C_UTF16String(text.c_str());
    // Read now because units may be deleted a few lines further on.
    int32_t length = units->length;
    RValue p = RValue_Ptr(static_cast<OwnedPointer*>(units));
    JS_AddMember(o, "[[PrimitiveValue_UTF16]]", &p, 0);
    // The flag makes the member the owner of the UTF-16 copy. If the member cannot be found,
    // nothing else owns the copy, so it is deleted here.
    if (RValue* cell = o->FindSlotByName("[[PrimitiveValue_UTF16]]")) cell->flags |= RVALUE_FLAG_OWNED;
    else delete units;
    RValue undefined = RValue_Undefined();
    // Gives every unit position a member of its own without building its text; StringGetOwnHook
    // stores the character on first read. The buffer fits the ten digits of the largest int32_t
    // and the terminator.
    for (int32_t i = 0; i < length; ++i) {
        char name[16];
        snprintf(name, sizeof name, "%d", i);
        JS_AddMember(o, name, &undefined, 7);
    }
    RValue n = RValue_Real(length);
    JS_AddMember(o, "length", &n, 0);
}

}  // namespace

// Gives the constructor external linkage, since String_Construct is local to the unnamed
// namespace.
void JS_String_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    String_Construct(result, self, other, argc, args);
}

void JS_StringPrototype_Init() {
    QxObjectBase* proto = JS_NewObject();
    proto->className = "[[String]]";
    // String_Construct takes its prototype from here, so this function must run before the first
    // String object is made.
    JS_Builtins.stringPrototype = proto;
    RValue zero = RValue_Real(0), empty = RValue_Undefined();
    RValue_InitString(&empty, "");
    JS_AddMember(proto, "length", &zero, 0);
    JS_AddMember(proto, "[[PrimitiveValue]]", &empty, 0);
    RValue_Free(&empty);
    static const struct {
        const char* name;
        BuiltinFunction fn;
        int length;
    } methods[] = {
        {"toString", String_ValueOf, 0}, {"valueOf", String_ValueOf, 0}, {"charAt", String_CharAt, 1},
        {"charCodeAt", String_CharCodeAt, 1}, {"concat", String_Concat, 1}, {"indexOf", String_IndexOf, 1},
        {"lastIndexOf", String_LastIndexOf, 1}, {"localeCompare", String_LocaleCompare, 1}, {"match", String_Match, 1},
        {"replace", String_Replace, 2}, {"search", String_Search, 1}, {"slice", String_Slice, 2},
        {"split", String_Split, 2}, {"substring", String_Substring, 2}, {"toLowerCase", String_ToLowerCase, 0},
        {"toLocaleLowerCase", String_Unimplemented, 0}, {"toUpperCase", String_ToUpperCase, 0},
        {"toLocaleUpperCase", String_Unimplemented, 0}, {"trim", String_Trim, 0},
    };
    for (const auto& m : methods) JS_AddMethod(proto, m.name, m.fn, m.length);
    // Calling String and using it with new take different functions: JS_String_Call for the first,
    // JS_String_Construct for the second.
    CScriptRef* ctor = JS_NewFunction(JS_String_Call, 1, JS_String_Construct);
    JS_Builtins.stringConstructor = ctor;
    // Added to the constructor itself, so scripts reach it as String.fromCharCode and not through
    // a text.
    JS_AddMethod(ctor, "fromCharCode", String_FromCharCode, 1, 0);
    RValue v;
    JS_SetObject(&v, ctor);
    JS_AddMember(proto, "constructor", &v, 0);
    JS_AddGlobal("String", &v, 0);
    // v is reused for the opposite link: the prototype already names its constructor, and slot 0
    // of the constructor now refers to the prototype.
    JS_SetObject(&v, proto);
    JS_AddMemberSlot(ctor, 0, &v, 0);
}
