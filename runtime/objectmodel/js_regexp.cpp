// RegExp objects on PCRE2 (8-bit, byte offsets, no UTF mode): the constructor, exec, test and
// toString, the lastIndex-keeping search the String methods share, and the expansion of a
// replacement text or function over a list of matches.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "objectmodel/gc.h"
#include "objectmodel/js_private.h"
#include "objectmodel/object_model.h"
#include "script/qx_object.h"
#include "script/variables.h"

namespace {

// What PCRE1's JavaScript compatibility became: \u escapes, [] and [^] as JavaScript reads them,
// and a back reference to an unset group matching the empty text.
const uint32_t kJavaScriptOptions = PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF;

// Compares the className text, so RegExp.prototype passes too: JS_RegExpPrototype_Init gives it
// the same name. A search on the prototype therefore gets past this check and ends at the null
// test in SearchFrom.
bool IsRegExp(const QxObjectBase* o) { return o && o->className && !strcmp(o->className, "RegExp"); }

// The compiled pattern a RegExp object keeps in its first native field (RegExp.prototype has none).
const pcre2_code* JS_RegExpCode(const QxObjectBase* regexp) {
    return regexp ? static_cast<const pcre2_code*>(regexp->nativeData1) : nullptr;
}

// A member that is absent or undefined reads as false, so callers need no existence check of their
// own. The fetched value is freed here.
bool BoolMember(QxObjectBase* o, const char* name) {
    RValue v = RValue_Unset();
    JS_GetPropertyValueRef(o, &v, name);
    bool on = v.Kind() != VALUE_UNSET && v.Kind() != VALUE_UNDEFINED && RValue_ToBool(&v);
    RValue_Free(&v);
    return on;
}

// Same reading rule as BoolMember: an absent or undefined member counts as 0, which makes a global
// search begin at the start of the text.
int32_t IntMember(QxObjectBase* o, const char* name) {
    RValue v = RValue_Unset();
    JS_GetPropertyValueRef(o, &v, name);
    int32_t n = (v.Kind() == VALUE_UNSET || v.Kind() == VALUE_UNDEFINED) ? 0 : Arg_GetInt32(&v, 0);
    RValue_Free(&v);
    return n;
}

// Callers pass raise as true when storing the end of a match and false when resetting to 0 after a
// failed search.
void PutLastIndex(QxObjectBase* o, double value, bool raise) {
    RValue v = RValue_Real(value);
    JS_PutPropertyStatus(o, &v, "lastIndex", raise);
}

// The lines the debug console gets for a failed search (a runaway search ends on PCRE2's match
// limit and reports as an unknown error, as before).
void ReportMatchError(int code, const char* unknownLine) {
    // The codes are PCRE2's but the printed names are PCRE1's. PCRE2_ERROR_INTERNAL, for one, is
    // reported as UNKNOWN_NODE.
    switch (code) {
    case PCRE2_ERROR_NULL: Console_Debug("PCRE_ERROR_NULL error\n"); break;
    case PCRE2_ERROR_BADOPTION: Console_Debug("PCRE_ERROR_BADOPTION error\n"); break;
    case PCRE2_ERROR_BADMAGIC: Console_Debug("PCRE_ERROR_BADMAGIC error\n"); break;
    case PCRE2_ERROR_INTERNAL: Console_Debug("PCRE_ERROR_UNKNOWN_NODE error\n"); break;
    case PCRE2_ERROR_NOMEMORY: Console_Debug("PCRE_ERROR_NOMEMORY error\n"); break;
    default: Console_Debug("%s", unknownLine); break;
    }
}

// One PCRE2 search with a vector of k ints (k / 3 pairs): the match count (0 when the groups did
// not fit), -1 for no match, another negative code for an error. The pairs are copied to v.
int MatchOnce(const pcre2_code* code, const char* subject, int32_t length, int32_t start, int* v, int k) {
    // Two thirds of k hold the pairs and the rest stays unused: k = 100 gives 33 pairs, k = 30
    // gives 10. PCRE2 needs at least one pair, hence the minimum.
    uint32_t pairs = (uint32_t)(k / 3);
    if (pairs == 0) pairs = 1;
    pcre2_match_data* data = pcre2_match_data_create(pairs, nullptr);
    if (!data) return PCRE2_ERROR_NOMEMORY;
    int r = pcre2_match(code, (PCRE2_SPTR)subject, (PCRE2_SIZE)length, (PCRE2_SIZE)start, 0, data, nullptr);
    // Zero is a success as well: the text matched but had more groups than pairs, and the pairs
    // that fit are still filled in.
    if (r >= 0) {
        const PCRE2_SIZE* o = pcre2_get_ovector_pointer(data);
        uint32_t n = pcre2_get_ovector_count(data);
        // The second condition matters for a small k, where the minimum of one pair could exceed
        // the vector: with k = 1 nothing is written, with k = 2 just the whole match.
        for (uint32_t i = 0; i < n && (int)(2 * i + 1) < k; ++i) {
            // PCRE2 marks a group that took no part with the largest size value; -1 stands for it
            // here, so callers can test for a start >= 0.
            v[2 * i] = o[2 * i] == PCRE2_UNSET ? -1 : (int)o[2 * i];
            v[2 * i + 1] = o[2 * i + 1] == PCRE2_UNSET ? -1 : (int)o[2 * i + 1];
        }
    }
    pcre2_match_data_free(data);
    return r;
}

// The search loop exec, test and String.prototype.search share: retries one byte further on
// each "no match" and gives up on an error.
int SearchFrom(const pcre2_code* code, const char* s, int32_t n, int32_t* start, int* v, int k, const char* unknownLine) {
    // A missing pattern is reported and treated as a failed search, leaving *start as it was.
    if (!code) {
        Console_Debug("PCRE_ERROR_NULL error\n");
        return -1;
    }
    // The end position n is included because a pattern may match the empty text there. With n = 3,
    // a start of 3 is still tried, while 4 or a negative start returns -1 without searching.
    while (*start >= 0 && *start <= n) {
        int r = MatchOnce(code, s, n, *start, v, k);
        // Passes 0 through as a match, so callers must test found < 0 for failure and not found <=
        // 0.
        if (r >= 0) return r;
        if (r != PCRE2_ERROR_NOMATCH) {
            ReportMatchError(r, unknownLine);
            return -1;
        }
        ++*start;
    }
    return -1;
}

int CaptureCount(const pcre2_code* code) {
    uint32_t n = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &n);
    return (int)n;
}

// A missing argument is converted as the undefined value. Status 1 throws the TypeError here;
// another nonzero status just returns false, and the caller frees the text in both cases.
bool ThisText(int argc, RValue* args, RValue* text) {
    RValue undefined = RValue_Undefined();
    int status = JS_ToString(text, argc > 0 ? &args[0] : &undefined);
    if (status == 1) JS_ThrowTypeError("Could not convert pattern argument to a string in new RegExp");
    return status == 0;
}

// The regexp a search method runs on and the text it searches; null when the call ends (the error
// is thrown and the text freed).
QxObjectBase* SearchSubject(CInstance* self, int argc, RValue* args, RValue* text) {
    // The receiver is checked before the argument is converted, so a call on a wrong object throws
    // without running any conversion.
    QxObjectBase* r = JS_Self(self);
    if (!IsRegExp(r)) {
        JS_ThrowTypeError("NoMessage");
        return nullptr;
    }
    if (!ThisText(argc, args, text)) {
        RValue_Free(text);
        return nullptr;
    }
    return r;
}

// Finds one match and returns an array of the whole match and its groups, with index and input
// members added, or null when nothing is found. On success lastIndex becomes the end of the match;
// on failure it becomes 0.
void RegExp_Exec(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue text = RValue_Undefined();
    QxObjectBase* r = SearchSubject(self, argc, args, &text);
    if (!r) return;
    const pcre2_code* code = JS_RegExpCode(r);
    // s is used until the last group has been cut out, and text itself becomes the input member,
    // so text must not be freed before the end.
    const char* s = JS_Text(&text);
    int32_t n = (int32_t)strlen(s);
    // Without the global flag the stored lastIndex is ignored and the search starts at byte 0.
    int32_t start = BoolMember(r, "global") ? IntMember(r, "lastIndex") : 0;
    int v[100];
    int found = SearchFrom(code, s, n, &start, v, 100, "unkown error\n");
    RValue_Free(&result);
    if (found < 0) {
        PutLastIndex(r, 0, false);
        result = RValue_Null();
        RValue_Free(&text);
        return;
    }
    PutLastIndex(r, v[1], true);
    // Sized from the pattern and not from found, so groups that took no part still get an element.
    // CaptureCount leaves out the whole match, hence the + 1.
    int groups = CaptureCount(code) + 1;
    result = RValue_Undefined();
    QxObjectBase* array = JS_NewArray(&result, groups < 8 ? 8 : groups);
    QxObjectBase* store = JS_ArrayStore(array);
    for (int g = 0; g < groups; ++g) {
        RValue element = RValue_Undefined();
        // Groups after the last one that matched lie beyond found; earlier unset ones hold -1. For
        // (a)|(b)|(c) on "b", found is 3 and groups is 4: elements 0 and 2 are "b", 1 and 3 stay
        // undefined. The limit of 50 keeps 2 * g + 1 inside the 100 ints.
        if (g < found && g < 50 && v[2 * g] >= 0) {
            std::string piece(s + v[2 * g], (size_t)(v[2 * g + 1] - v[2 * g]));
            RValue_InitString(&element, piece.c_str());
        }
        JS_ArrayStore_Set(store, (uint32_t)g, &element);
        store->slots[g].flags = 7;
        RValue_Free(&element);
    }
    // A byte offset into the text, like the other positions here, not a count of characters.
    RValue index = RValue_Real(v[0]);
    JS_AddMember(array, "index", &index, 7);
    JS_AddMember(array, "input", &text, 7);
    RValue_Free(&text);
}

void RegExp_Test(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue text = RValue_Undefined();
    QxObjectBase* r = SearchSubject(self, argc, args, &text);
    if (!r) return;
    const pcre2_code* code = JS_RegExpCode(r);
    const char* s = JS_Text(&text);
    int32_t start = BoolMember(r, "global") ? IntMember(r, "lastIndex") : 0;
    // Ten pairs are enough whatever the pattern's group count, because just the sign of found is
    // used and an overflow returns 0, which counts as a match.
    int v[30];
    int found = SearchFrom(code, s, (int32_t)strlen(s), &start, v, 30, "unkown error\n");
    RValue_Free(&text);
    RValue_Free(&result);
    result = RValue_Bool(found >= 0);
}

// Rebuilds the literal form from the object's members, not from the compiled pattern: source "a+"
// with global and multiline set gives "/a+/gm".
void RegExp_ToString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QxObjectBase* r = JS_Self(self);
    if (!IsRegExp(r)) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    RValue source = RValue_Unset();
    JS_GetPropertyValueRef(r, &source, "source");
    RValue sourceText = RValue_Undefined();
    if (source.Kind() != VALUE_UNSET) JS_ToString(&sourceText, &source);
    std::string text = std::string("/") + JS_Text(&sourceText) + "/";
    RValue_Free(&source);
    RValue_Free(&sourceText);
    if (BoolMember(r, "global")) text += "g";
    if (BoolMember(r, "ignoreCase")) text += "i";
    if (BoolMember(r, "multiline")) text += "m";
    RValue_Free(&result);
    RValue_InitString(&result, text.c_str());
}

// Pattern and flag text of the constructor's arguments; false when the call ends.
bool ReadPatternAndFlags(int argc, RValue* args, std::string* pattern, std::string* flags) {
    RValue undefined = RValue_Undefined();
    const RValue* p = argc > 0 ? &args[0] : &undefined;
    const RValue* f = argc > 1 ? &args[1] : &undefined;
    // Copying a RegExp takes over its source text and flags. The constructor compiles them again,
    // so the two objects share no compiled block and each can release its own.
    if (p->Kind() == VALUE_OBJECT && IsRegExp(p->obj)) {
        if (f->Kind() != VALUE_UNDEFINED) {
            JS_ThrowTypeError("flags is not undefined at RegExp construction");
            return false;
        }
        RValue source = RValue_Unset(), text = RValue_Undefined();
        JS_GetPropertyValueRef(p->obj, &source, "source");
        if (source.Kind() != VALUE_UNSET) JS_ToString(&text, &source);
        *pattern = JS_Text(&text);
        RValue_Free(&source);
        RValue_Free(&text);
        if (BoolMember(p->obj, "global")) *flags += "g";
        if (BoolMember(p->obj, "ignoreCase")) *flags += "i";
        if (BoolMember(p->obj, "multiline")) *flags += "m";
        return true;
    }
    struct {
        const RValue* value;
        std::string* out;
        const char* message;
    } const parts[] = {{p, pattern, "Could not convert pattern argument to a string in new RegExp"},
                       {f, flags, "Could not convert flags argument to a string in new RegExp"}};
    // Pattern comes before flags, so a pattern that fails to convert ends the call with the flags
    // untouched. An undefined argument is skipped and leaves its string empty.
    for (const auto& part : parts) {
        if (part.value->Kind() == VALUE_UNDEFINED) continue;
        RValue text = RValue_Undefined();
        int status = JS_ToString(&text, part.value);
        if (status == 0) *part.out = JS_Text(&text);
        // The text was copied into the string above, so it can be freed before the throw and no
        // exit path leaks it.
        RValue_Free(&text);
        if (status == 1) JS_ThrowTypeError(part.message);
        if (status != 0) return false;
    }
    return true;
}

}  // namespace

// Stores the new object in result before reading the arguments, so result already holds it when an
// error ends the call early. Compilation comes next, and the members are added after it succeeds.
void JS_RegExp_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    QxObjectBase* r = JS_NewObject();
    JS_MakePlain(r, JS_Builtins.regexpPrototype, "RegExp");
    RValue_Free(&result);
    JS_SetObject(&result, r);
    std::string pattern, flags;
    if (!ReadPatternAndFlags(argc, args, &pattern, &flags)) return;
    bool global = false, ignoreCase = false, multiline = false;
    bool malformed = false;
    for (char c : flags) {
        // An unknown letter gives a null flag, and a repeated one finds its flag already true;
        // both count as malformed. "gi" is accepted, "gg" and "gx" are not.
        bool* flag = c == 'g' ? &global : c == 'i' ? &ignoreCase : c == 'm' ? &multiline : nullptr;
        if (!flag || *flag) malformed = true;
        else *flag = true;
    }
    if (malformed) JS_ThrowSyntaxError("malformed flags in RegExp");
    uint32_t options = kJavaScriptOptions;
    if (ignoreCase) options |= PCRE2_CASELESS;
    if (multiline) options |= PCRE2_MULTILINE;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // The compiled pattern is one block from malloc, so the object's native-data release frees it.
    pcre2_code* code = pcre2_compile((PCRE2_SPTR)pattern.data(), pattern.size(), options, &error, &errorOffset, nullptr);
    if (!code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        JS_ThrowSyntaxError((const char*)message);
        return;
    }
    r->nativeData1 = code;
    // toString and the copying branch of ReadPatternAndFlags read this text back, so it must stay
    // the pattern as given.
    RValue v;
    RValue_InitString(&v, pattern.c_str());
    JS_AddMember(r, "source", &v, 0);
    RValue_Free(&v);
    const struct {
        const char* name;
        bool on;
    } members[] = {{"global", global}, {"ignoreCase", ignoreCase}, {"multiline", multiline}};
    // Case folding and multiline are fixed in the compiled options by now; their members serve
    // toString and copying. The global member, by contrast, is read at each exec and test.
    for (const auto& m : members) {
        v = RValue_Bool(m.on);
        JS_AddMember(r, m.name, &v, 0);
    }
    v = RValue_Real(0);
    JS_AddMember(r, "lastIndex", &v, 4);
}

// A plain call builds a fresh object just as new does, even when its argument is already a RegExp.
void RegExp_CallAsFunction(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    JS_RegExp_Construct(result, self, other, argc, args);
}

// Searches from the caller's start whatever the global flag says, and returns the end of the
// match, or -1. The match start is in v[0], so k must be at least 2. An empty match returns its
// own start, so a caller looping over matches has to step forward itself.
int RegExp_ExecAt(QxObjectBase* r, const char* subject, int32_t length, int* v, int k, int* groupCount, int32_t start) {
    const pcre2_code* code = JS_RegExpCode(r);
    int found = SearchFrom(code, subject, length, &start, v, k, "unkown error\n");
    if (found < 0) {
        PutLastIndex(r, 0, false);
        return -1;
    }
    PutLastIndex(r, v[1], true);
    // Written on success alone. The count includes the whole match and is 0 when the groups did
    // not fit in v.
    if (groupCount) *groupCount = found;
    return v[1];
}

// Returns the byte offset of the first match from the start of the text, or -1, and neither reads
// nor changes lastIndex.
int RegExp_Search(QxObjectBase* r, const char* subject) {
    const pcre2_code* code = JS_RegExpCode(r);
    int v[30];
    int32_t start = 0;
    int found = SearchFrom(code, subject, (int32_t)strlen(subject), &start, v, 30, "unknown error\n");
    return found < 0 ? -1 : v[0];
}

int JS_RegExpCaptureCount(const QxObjectBase* r) {
    const pcre2_code* code = JS_RegExpCode(r);
    return code ? CaptureCount(code) : 0;
}

// Appends the subject from start to its end with each match replaced. Matches must be in ascending
// order. With subject "abcabc", start 0, matches of "b" at 1 and 4 and replacement "[$&]", the
// pieces are "a", "[b]", "ca", "[b]", "c". With no matches nothing is appended, not even the
// subject.
void JS_ExpandReplacement(std::string* out, bool callable, const RValue* replacement, const char* subject,
                          int32_t start, RegExpMatch* matches, int count) {
    if (count <= 0) return;
    int32_t length = (int32_t)strlen(subject);
    std::string pattern;
    // Converted to text once for all matches; a function is instead called anew for each match
    // below.
    if (!callable) {
        TextBuffer buffer{nullptr, 0, 0};
        TextBuffer_AppendRValue(&buffer, replacement);
        if (buffer.text) pattern.assign(buffer.text, (size_t)buffer.length);
        TextBuffer_Free(&buffer);
    }
    out->append(subject + start, (size_t)std::max(0, matches[0].groups[0].start - start));
    for (int i = 0; i < count; ++i) {
        const RegExpMatch& m = matches[i];
        if (!callable) {
            for (size_t c = 0; c < pattern.size(); ++c) {
                char ch = pattern[c];
                if (ch != '$') {
                    out->push_back(ch);
                    continue;
                }
                // A $ that ends the replacement has nothing to select and is copied as it stands.
                if (c + 1 >= pattern.size()) {
                    out->push_back('$');
                    break;
                }
                char next = pattern[++c];
                if (next == '$') out->push_back('$');
                else if (next == '&') out->append(m.Text(0));
                else if (next == '`') out->append(subject + start, (size_t)std::max(0, m.groups[0].start - start));
                else if (next == '\'') out->append(subject + m.groups[0].end);
                else if (next >= '0' && next <= '9') {
                    int g = next - '0';
                    // A second digit is taken only if the match has ten or more groups, counting
                    // the whole match as group 0. With a count of 12, "$11" means group 11; with a
                    // count of 3 it means group 1 followed by a literal 1.
                    if (m.count >= 10 && c + 1 < pattern.size() && pattern[c + 1] >= '0' && pattern[c + 1] <= '9') {
                        g = g * 10 + (pattern[c + 1] - '0');
                        ++c;
                    }
                    // A group number out of range adds nothing, and its digits are still consumed.
                    if (g < m.count) out->append(m.Text(g));
                } else {
                    // An unrecognised pair is kept whole, so "$x" comes out as "$x".
                    out->push_back('$');
                    out->push_back(next);
                }
            }
        } else {
            // The function receives the group texts, then the match offset, then the whole
            // subject. A count of 3 makes five arguments, with the offset at index 3 and the
            // subject at index 4.
            std::vector<RValue> callArgs((size_t)m.count + 2);
            for (int g = 0; g < m.count; ++g) RValue_InitString(&callArgs[(size_t)g], m.Text(g).c_str());
            callArgs[(size_t)m.count] = RValue_Real(m.groups[0].start);
            RValue_InitString(&callArgs[(size_t)m.count + 1], subject);
            RValue returned = RValue_Undefined();
            JS_CallFunctionObject(JS_GlobalObject(), &returned, static_cast<CScriptRef*>(replacement->obj),
                                  m.count + 2, callArgs.data());
            for (RValue& a : callArgs) RValue_Free(&a);
            // A callback that raised has no usable result, so its value is not converted; the
            // arguments and the returned value are freed either way.
            if (!JS_Unwinding()) {
                TextBuffer buffer{nullptr, 0, 0};
                TextBuffer_AppendRValue(&buffer, &returned);
                if (buffer.text) out->append(buffer.text, (size_t)buffer.length);
                TextBuffer_Free(&buffer);
            }
            RValue_Free(&returned);
        }
        int32_t from = m.groups[0].end;
        // The gap runs to the next match or, after the last one, to the end of the subject.
        // Adjacent matches leave no gap.
        int32_t to = i + 1 < count ? matches[i + 1].groups[0].start : length;
        if (to > from) out->append(subject + from, (size_t)(to - from));
    }
}

// Must run before the first RegExp is constructed, since JS_RegExp_Construct takes its prototype
// from JS_Builtins.
void JS_RegExpPrototype_Init() {
    QxObjectBase* proto = JS_NewObject();
    proto->className = "RegExp";
    JS_Builtins.regexpPrototype = proto;
    JS_AddMethod(proto, "toString", RegExp_ToString, 0);
    JS_AddMethod(proto, "exec", RegExp_Exec, 1);
    JS_AddMethod(proto, "test", RegExp_Test, 1);
    // The constructor carries two entry points, one for a plain call and one for new; both end in
    // JS_RegExp_Construct.
    CScriptRef* ctor = JS_NewFunction(RegExp_CallAsFunction, 2, JS_RegExp_Construct);
    RValue v;
    JS_SetObject(&v, ctor);
    JS_AddMember(proto, "constructor", &v, 0);
    JS_AddGlobal("RegExp", &v, 0);
    // v is reused to close the circle: the prototype already points to the constructor, and now
    // the constructor points back.
    JS_SetObject(&v, proto);
    JS_AddMemberSlot(ctor, 0, &v, 6);
}
