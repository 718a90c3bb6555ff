#include "data/json.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <json-c/json.h>
#include <json-c/printbuf.h>
#include <locale.h>

#include <vector>

#include "core/console.h"
#include "core/memory.h"
#include "data/data.h"
#include "data/digest.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_table.h"

namespace {

// How deep the value being written sits; kept per thread because the object model's writer calls
// back into Json_EncodeValue for its properties, and the count must run on through it.
thread_local int t_encodeDepth = 0;
// Set when something was cut at the nesting limit during the current top-level write.
thread_local bool t_encodeCut = false;

// Enters one level of nesting; false (nothing entered) past the limit.
struct EncodeLevel {
    bool entered;
    EncodeLevel() : entered(t_encodeDepth < JSON_NESTING_MAX) {
        if (entered) ++t_encodeDepth;
        else t_encodeCut = true;
    }
    ~EncodeLevel() {
        if (entered) --t_encodeDepth;
    }
    EncodeLevel(const EncodeLevel&) = delete;
    EncodeLevel& operator=(const EncodeLevel&) = delete;
};

// The C library's exact "%f", whatever the process locale.
int FormatFixedExactly(double d, char* text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    if (std::isnan(d)) return snprintf(text, 400, "NaN");
    if (std::isinf(d)) return snprintf(text, 400, d > 0 ? "Infinity" : "-Infinity");
    locale_t previous = cLocale ? uselocale(cLocale) : (locale_t)0;
    int n = snprintf(text, 400, "%f", d);   // "%f" of the largest double is 317 characters
    if (previous) uselocale(previous);
    if (n >= 400) n = 399;
    return n;
}

// "00" to "99": two digits written at once.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline void PutPair(char* at, uint32_t two) { memcpy(at, kDigitPairs + 2 * two, 2); }

// "%f" of d, whatever the process locale: the length written into text (at least 400 bytes).
// Most reals a game writes are short; their six decimals come from one multiplication, which is
// exact enough whenever the scaled value lies clear of a half (the exact product is within
// 1/16 of it below 1e15), and their digits are written two at a time. The rest (NaN and the
// infinities among them) go to the C library's exact conversion.
int FormatFixed(double d, char* text) {
    double magnitude = std::fabs(d);
    if (magnitude < 1e9) {
        double scaled = magnitude * 1e6;
        // The scaled value is below 2^63 and not negative: its cut toward zero is its floor.
        const int64_t whole = (int64_t)scaled;
        double fraction = scaled - (double)whole;
        if (std::fabs(fraction - 0.5) > 0.125) {
            uint64_t n = (uint64_t)whole + (fraction > 0.5 ? 1 : 0);
            uint32_t units = (uint32_t)(n / 1000000);   // at most 1e9
            uint32_t decimals = (uint32_t)(n % 1000000);
            char* p = text;
            if (std::signbit(d)) *p++ = '-';
            // The whole part's digits from the last, two at a time, into the end of a scratch
            // block, then moved in one 16-byte copy (the text has room for it).
            char scratch[32];
            memset(scratch + 16, 0, 16);   // what the copy takes past the digits is defined
            char* q = scratch + 16;
            while (units >= 100) {
                q -= 2;
                PutPair(q, units % 100);
                units /= 100;
            }
            if (units >= 10) PutPair(q -= 2, units);
            else *--q = (char)('0' + units);
            memcpy(p, q, 16);
            p += scratch + 16 - q;
            if (decimals == 0) {
                memcpy(p, ".000000", 8);   // with the terminator
            } else {
                *p = '.';
                PutPair(p + 1, decimals / 10000);
                PutPair(p + 3, decimals / 100 % 100);
                PutPair(p + 5, decimals % 100);
                p[7] = 0;
            }
            return (int)(p + 7 - text);
        }
    }
    return FormatFixedExactly(d, text);
}

// Reals are written with six decimals, whatever the process locale, and at full length: json-c's
// own double writer cuts long fixed-point texts at 128 characters.
int SerialiseReal(json_object* jso, printbuf* pb, int, int) {
    char text[400];
    int n = FormatFixed(json_object_get_double(jso), text);
    if (n < 0) return -1;
    return printbuf_memappend(pb, text, n);
}

json_object* NewReal(double d) {
    json_object* j = json_object_new_double(d);
    if (j) json_object_set_serializer(j, SerialiseReal, nullptr, nullptr);
    return j;
}

json_object* EncodeInt64(int64_t v) {
    if (v >= -2147483647 && v <= 2147483646) return json_object_new_int64(v);
    double d = (double)v;
    if (Real_ToInt64(d) == v) return NewReal(d);
    char text[48];
    snprintf(text, sizeof text, "@i64@%" PRIx64 "$i64$", (uint64_t)v);
    return json_object_new_string(text);
}

// The structure a nesting mark names, when the value's number is an index.
inline bool MarkedIndex(const RValue* v, int32_t* index) {
    switch (v->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: *index = Real_ToInt32(v->real); return true;
    case VALUE_INT32: *index = v->v32; return true;
    case VALUE_INT64: *index = (int32_t)v->v64; return true;
    default: return false;
    }
}

// "@i64@" hexadecimal "$i64$": an int64 written as text because no JSON number holds it.
bool IsTaggedInt64(const char* text, size_t length) {
    return length > 10 && memcmp(text, "@i64@", 5) == 0 && memcmp(text + length - 5, "$i64$", 5) == 0;
}

int64_t ReadTaggedInt64(const char* text) {
    // As "%llx" reads it: blanks, a sign and "0x" are taken, and no digits leave 0.
    char* end = nullptr;
    unsigned long long v = strtoull(text + 5, &end, 16);
    return end == text + 5 ? 0 : (int64_t)v;
}

int32_t ClaimMap(CDS_Map* map) { return g_DsMaps.Claim(map); }

void FillMap(CDS_Map* map, json_object* object) {
    json_object_object_foreach(object, key, member) {
        RValue k;
        RValue_InitString(&k, key);
        k.flags = 0;
        RValue v = RValue_Undefined();
        Json_DecodeValue(member, &v);
        if (!map->Add(&k, &v)) {
            // json-c keeps one member per key, so this is only a guard: a structure no entry
            // holds must not stay behind in its table.
            DsCascade cascade(map);
            Ds_ReleaseMarked(&v);
        }
        RValue_Free(&k);
        v.kind &= KIND_MASK;   // the map holds the marked copy; ours only frees
        RValue_Free(&v);
    }
}

bool IsContainer(json_object* j) {
    json_type type = json_object_get_type(j);
    return type == json_type_object || type == json_type_array;
}

// Whether a container sits deeper than JSON_NESTING_MAX, the container j being at depth.
bool NestsTooDeep(json_object* j, int depth) {
    if (depth > JSON_NESTING_MAX) return true;
    if (json_object_get_type(j) == json_type_object) {
        json_object_object_foreach(j, key, member) {
            (void)key;
            if (IsContainer(member) && NestsTooDeep(member, depth + 1)) return true;
        }
    } else {
        size_t count = json_object_array_length(j);
        for (size_t i = 0; i < count; ++i) {
            json_object* element = json_object_array_get_idx(j, i);
            if (IsContainer(element) && NestsTooDeep(element, depth + 1)) return true;
        }
    }
    return false;
}

// The document as json-c reads it, its containers nested at most JSON_NESTING_MAX deep; null
// when it does not parse. Text after a complete value is ignored, as json-c's plain reader does.
json_object* Parse(const char* text) {
    // json-c counts every value as a level, the innermost scalar too, so it is given one level
    // more; the only thing that can then pass too deep is an empty container, found below.
    json_tokener* tok = json_tokener_new_ex(JSON_NESTING_MAX + 1);
    if (!tok) return nullptr;
    // The length includes the NUL, which tells the reader the text is complete (a number at the
    // very end would otherwise wait for more digits).
    json_object* parsed = json_tokener_parse_ex(tok, text, (int)strnlen(text, INT32_MAX - 1) + 1);
    if (json_tokener_get_error(tok) != json_tokener_success || (IsContainer(parsed) && NestsTooDeep(parsed, 1))) {
        json_object_put(parsed);
        parsed = nullptr;
    }
    json_tokener_free(tok);
    return parsed;
}

}  // namespace

// ---- Writing ----

json_object* Json_EncodeMap(const CDS_Map* map) {
    EncodeLevel level;
    if (!level.entered || !map) return nullptr;
    DsLockGuard lock;
    json_object* object = json_object_new_object();
    for (DsMapNode* n = map->FindFirst(); n; n = map->Next(n)) {
        json_object* value = Json_EncodeValue(&n->value);
        if (n->key.Kind() == VALUE_STRING) {
            const char* key = RValue_GetText(&n->key);
            json_object_object_add(object, key ? key : "", value);
        } else {
            RValue key = n->key;
            key.kind &= KIND_MASK;
            char* text = RValue_ToNewText(&key);
            json_object_object_add(object, text ? text : "", value);
            Code_FreeMemory(text);
        }
    }
    return object;
}

json_object* Json_EncodeList(const CDS_List* list) {
    EncodeLevel level;
    if (!level.entered || !list) return nullptr;
    DsLockGuard lock;
    json_object* array = json_object_new_array_ext(list->Size());
    for (int32_t i = 0; i < list->Size(); ++i) json_object_array_add(array, Json_EncodeValue(list->Get(i)));
    return array;
}

json_object* Json_EncodeArray(const RValue* value) {
    EncodeLevel level;
    if (!level.entered) return nullptr;
    json_object* array = json_object_new_array();
    const RefArray* a = value && value->Kind() == VALUE_ARRAY ? value->arr : nullptr;
    if (!a) return array;
    for (int32_t r = 0; r < a->rowCount; ++r) {
        const RefArrayRow& row = a->rows[r];
        for (int32_t i = 0; i < row.length; ++i) json_object_array_add(array, Json_EncodeValue(&row.items[i]));
    }
    return array;
}

json_object* Json_EncodeValue(const RValue* value) {
    int32_t index;
    if ((value->kind & DS_MARK_MAP) && MarkedIndex(value, &index)) {
        DsLockGuard lock;
        return Json_EncodeMap(g_DsMaps.Get(index));
    }
    if ((value->kind & DS_MARK_LIST) && MarkedIndex(value, &index)) {
        DsLockGuard lock;
        return Json_EncodeList(g_DsLists.Get(index));
    }
    switch (value->Kind()) {
    case VALUE_REAL: return NewReal(value->real);
    case VALUE_STRING: {
        const char* text = RValue_GetText(value);
        return json_object_new_string(text ? text : "");
    }
    case VALUE_ARRAY: return Json_EncodeArray(value);
    case VALUE_PTR: {
        char text[32];
        snprintf(text, sizeof text, "%p", value->ptr);
        return json_object_new_string(text);
    }
    case VALUE_OBJECT: {
        EncodeLevel level;
        return level.entered ? JS_ObjectToJson(value) : nullptr;
    }
    case VALUE_INT32: return json_object_new_int(value->v32);
    case VALUE_INT64: return EncodeInt64(value->v64);
    case VALUE_BOOL: return json_object_new_boolean(value->real != 0.0);
    default: return nullptr;   // undefined and every other kind
    }
}

namespace {

// The text of a map written straight from the structures, in the form json-c gives the tree
// Json_EncodeMap makes (spaced: "{ "a": 1.000000, "b": [ ] }"), without making the tree: on a
// level-sized document the tree cost four times what writing it out did.
// A decoded document's containers lie wherever the heap put them, one chain of loads from the
// next (the table's slot, the container, its entries, the containers its entries name): written
// one after another, a level's thousands of small maps each waited for memory. The list writer
// starts each link of that chain some elements ahead, one link a stage, so that by the time an
// element is written its storage has arrived.
[[gnu::always_inline]] inline const CDS_Map* MarkedMap(const RValue* v) {
    int32_t index;
    return (v->kind & DS_MARK_MAP) && MarkedIndex(v, &index) ? g_DsMaps.Get(index) : nullptr;
}
[[gnu::always_inline]] inline const CDS_List* MarkedList(const RValue* v) {
    int32_t index;
    return (v->kind & DS_MARK_LIST) && MarkedIndex(v, &index) ? g_DsLists.Get(index) : nullptr;
}

[[gnu::always_inline]] inline void PrefetchObject(const void* p, size_t size) {
    __builtin_prefetch(p);
    __builtin_prefetch((const char*)p + size - 1);
}

// The container a value names.
[[gnu::always_inline]] inline void PrefetchContainer(const RValue* v) {
    if (!(v->kind & (DS_MARK_MAP | DS_MARK_LIST))) return;
    if (const CDS_Map* map = MarkedMap(v)) PrefetchObject(map, sizeof(CDS_Map));
    else if (const CDS_List* list = MarkedList(v)) PrefetchObject(list, sizeof(CDS_List));
}

// Once the container has arrived: its entries.
[[gnu::always_inline]] inline void PrefetchEntries(const RValue* v) {
    if (!(v->kind & (DS_MARK_MAP | DS_MARK_LIST))) return;
    if (const CDS_Map* map = MarkedMap(v)) {
        map->PrefetchEntries();
    } else if (const CDS_List* list = MarkedList(v)) {
        if (const RValue* first = list->Get(0)) PrefetchObject(first, sizeof(RValue) * (size_t)std::min(list->Size(), 4));
    }
}

// Once the entries have arrived: the containers they name, and (a stage later) their entries.
template <void (*Step)(const RValue*)>
void PrefetchInner(const RValue* v) {
    if (!(v->kind & (DS_MARK_MAP | DS_MARK_LIST))) return;
    if (const CDS_Map* map = MarkedMap(v)) {
        int32_t n = 0;
        for (const DsMapNode* e = map->FindFirst(); e && n < 16; e = map->Next(e), ++n) Step(&e->value);
    } else if (const CDS_List* list = MarkedList(v)) {
        for (int32_t i = 0; i < list->Size() && i < 16; ++i) Step(list->Get(i));
    }
}

// The bytes json-c writes as they are: all but the zero byte, the other controls, the quote, the
// backslash and "/".
constexpr struct PlainBytes {
    bool plain[256];
    constexpr PlainBytes() : plain() {
        for (int c = 0x20; c < 256; ++c) plain[c] = c != '"' && c != '\\' && c != '/';
    }
    bool operator[](unsigned char c) const { return plain[c]; }
} kPlainInJson;

class TextWriter {
public:
    void Map(const CDS_Map* map) {
        for (DsMapNode* n = map->FindFirst(); n; n = map->Next(n)) {
            PrefetchContainer(&n->value);
            if (n->key.Kind() != VALUE_STRING) {
                // Keys of other kinds are written as their text, and two such texts (or one and
                // a text key) may be the same key to json-c, which keeps one: its tree decides.
                Tree(Json_EncodeMap(map));
                return;
            }
        }
        EncodeLevel level;
        if (!level.entered) return Put("null", 4);
        bool first = true;
        for (DsMapNode* n = map->FindFirst(); n; n = map->Next(n)) {
            Put(first ? "{ \"" : ", \"", 3);
            first = false;
            if (const RefString* key = n->key.str; key && key->text) Escaped(key->text, RoomFor(key));
            Put("\": ", 3);
            Value(&n->value);
        }
        if (first) return Put("{ }", 3);
        Put(" }", 2);
    }

    void List(const CDS_List* list) {
        EncodeLevel level;
        if (!level.entered) return Put("null", 4);
        Put('[');
        // The stages' distances ahead: the container, its entries, what they name, its entries.
        constexpr int32_t kContainer = 16, kEntries = 10, kInner = 5, kInnerEntries = 2;
        const int32_t size = list->Size();
        for (int32_t i = -std::min(kContainer, size); i < size; ++i) {
            if (i + kContainer < size) PrefetchContainer(list->Get(i + kContainer));
            if (i + kEntries >= 0 && i + kEntries < size) PrefetchEntries(list->Get(i + kEntries));
            if (i + kInner >= 0 && i + kInner < size) PrefetchInner<PrefetchContainer>(list->Get(i + kInner));
            if (i + kInnerEntries >= 0 && i + kInnerEntries < size)
                PrefetchInner<PrefetchEntries>(list->Get(i + kInnerEntries));
            if (i < 0) continue;
            if (i) Put(", ", 2);
            else Put(' ');
            Value(list->Get(i));
        }
        Put(" ]", 2);
    }

    void Array(const RValue* value) {
        EncodeLevel level;
        if (!level.entered) return Put("null", 4);
        Put('[');
        bool first = true;
        const RefArray* a = value->arr;
        for (int32_t r = 0; a && r < a->rowCount; ++r) {
            const RefArrayRow& row = a->rows[r];
            for (int32_t i = 0; i < row.length; ++i) {
                if (first) Put(' ');
                else Put(", ", 2);
                first = false;
                Value(&row.items[i]);
            }
        }
        Put(" ]", 2);
    }

    void Value(const RValue* value) {
        const uint32_t kind = value->kind;
        if (kind & (DS_MARK_MAP | DS_MARK_LIST)) {
            int32_t index;
            if ((kind & DS_MARK_MAP) && MarkedIndex(value, &index)) {
                const CDS_Map* map = g_DsMaps.Get(index);
                return map ? Map(map) : Put("null", 4);
            }
            if ((kind & DS_MARK_LIST) && MarkedIndex(value, &index)) {
                const CDS_List* list = g_DsLists.Get(index);
                return list ? List(list) : Put("null", 4);
            }
        }
        switch (kind & KIND_MASK) {
        case VALUE_REAL:
            // Written in place: "%f" of a double takes at most 400 bytes.
            Reserve(400);
            m_length += (size_t)FormatFixed(value->real, m_text + m_length);
            return;
        case VALUE_STRING: {
            Put('"');
            if (const RefString* s = value->str; s && s->text) Escaped(s->text, RoomFor(s));
            return Put('"');
        }
        case VALUE_ARRAY: return Array(value);
        case VALUE_INT32: {
            char text[16];
            return Put(text, (size_t)snprintf(text, sizeof text, "%" PRId32, value->v32));
        }
        case VALUE_BOOL: return value->real != 0.0 ? Put("true", 4) : Put("false", 5);
        case VALUE_PTR: case VALUE_OBJECT: case VALUE_INT64: return Tree(Json_EncodeValue(value));
        default: return Put("null", 4);   // undefined and every other kind
        }
    }

    // A value json-c writes: what the object model gives, and the rarer kinds.
    void Tree(json_object* j) {
        if (!j) return Put("null", 4);
        size_t length = 0;
        const char* text = json_object_to_json_string_length(j, JSON_C_TO_STRING_SPACED, &length);
        Put(text ? text : "null", text ? length : 4);
        json_object_put(j);
    }

    // As json-c escapes: the quote, the backslash and "/" by a backslash, five controls by their
    // letters, the other bytes below 0x20 as "\u00xx"; every other byte as it is. The text ends
    // at its first zero byte; expected (the string's own length) only sizes the room made first,
    // so that the bytes are looked at and copied in one pass.
    void Escaped(const char* s, size_t expected) {
        static const char hex[] = "0123456789abcdef";
        size_t room = expected + 8;
        for (;;) {
            Reserve(room);
            char* out = m_text + m_length;
            // An escape takes at most six bytes: the pass stops that far short of the room's end.
            char* const end = m_text + m_capacity - 6;
            while (out < end) {
                unsigned char c = (unsigned char)*s;
                if (kPlainInJson[c]) {
                    *out++ = (char)c;
                    ++s;
                    continue;
                }
                if (!c) {
                    m_length = (size_t)(out - m_text);
                    return;
                }
                ++s;
                out[0] = '\\';
                switch (c) {
                case '\b': out[1] = 'b'; break;
                case '\n': out[1] = 'n'; break;
                case '\r': out[1] = 'r'; break;
                case '\t': out[1] = 't'; break;
                case '\f': out[1] = 'f'; break;
                case '"': out[1] = '"'; break;
                case '\\': out[1] = '\\'; break;
                case '/': out[1] = '/'; break;
                default: {
                    const char u[5] = {'u', '0', '0', hex[c >> 4], hex[c & 15]};
                    memcpy(out + 1, u, 5);
                    out += 4;
                }
                }
                out += 2;
            }
            // A text longer than its length said: the room made again, twice as large.
            m_length = (size_t)(out - m_text);
            room = m_capacity;
        }
    }

    // The bytes a string's record says it holds, the room first made for its text.
    static size_t RoomFor(const RefString* s) { return s->length > 0 ? (size_t)s->length : 0; }

    void Put(char c) {
        Reserve(1);
        m_text[m_length++] = c;
    }
    void Put(const char* s, size_t n) {
        Reserve(n);
        memcpy(m_text + m_length, s, n);
        m_length += n;
    }

    // The text in a new block of the memory manager's.
    char* Text() const {
        char* out = (char*)MemoryManager_Alloc(m_length + 1, __FILE__, __LINE__, false);
        if (m_length) memcpy(out, m_text, m_length);
        out[m_length] = 0;
        return out;
    }

    // The thread's spare buffer is taken, and given back at the end: a buffer made anew for each
    // text grew by doubling into memory the heap had just handed back to the system, so that
    // every byte of a level-sized text was written to lines no cache held, twice or three times
    // over with the copies of the growth. A writer inside another (an object's properties) makes
    // its own.
    TextWriter() : m_text(t_spare.text), m_capacity(t_spare.capacity) { t_spare = Spare{}; }
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    ~TextWriter() {
        if (m_capacity > kSpareMax || t_spare.capacity >= m_capacity) {
            free(m_text);
            return;
        }
        free(t_spare.text);
        t_spare = Spare{m_text, m_capacity};
    }

private:
    struct Spare {
        char* text = nullptr;
        size_t capacity = 0;
        ~Spare() { free(text); }
        Spare() = default;
        Spare(char* t, size_t c) : text(t), capacity(c) {}
        Spare& operator=(Spare&& other) noexcept {
            if (this != &other) {
                text = other.text;
                capacity = other.capacity;
                other.text = nullptr;
                other.capacity = 0;
            }
            return *this;
        }
        Spare(const Spare&) = delete;
    };
    // A buffer larger than this goes back to the heap: one huge text does not hold memory for good.
    static constexpr size_t kSpareMax = size_t(16) << 20;
    static thread_local Spare t_spare;

    void Reserve(size_t n) {
        if (m_length + n > m_capacity) Grow(n);
    }
    [[gnu::noinline]] void Grow(size_t n) {
        size_t capacity = m_capacity ? m_capacity : 256;
        while (capacity < m_length + n) capacity *= 2;
        char* grown = (char*)realloc(m_text, capacity);
        if (!grown) OutOfMemory_Handler(capacity);
        m_text = grown;
        m_capacity = capacity;
    }

    char* m_text = nullptr;
    size_t m_length = 0;
    size_t m_capacity = 0;
};

thread_local TextWriter::Spare TextWriter::t_spare;

}  // namespace

char* Json_EncodeMapText(int32_t index) {
    DsLockGuard lock;
    CDS_Map* map = g_DsMaps.Get(index);
    if (!map) return nullptr;
    t_encodeCut = false;
    TextWriter writer;
    writer.Map(map);
    if (t_encodeCut) Console_Debug("json_encode: nesting deeper than %d levels written as null\n", JSON_NESTING_MAX);
    return writer.Text();
}

// ---- Reading ----

void Json_DecodeValue(json_object* value, RValue* out) {
    switch (json_object_get_type(value)) {
    case json_type_null:
        *out = RValue_Undefined();
        break;
    case json_type_boolean:
        *out = RValue_Real(json_object_get_boolean(value) ? 1.0 : 0.0);
        break;
    case json_type_double: case json_type_int:
        *out = RValue_Real(json_object_get_double(value));
        break;
    case json_type_string: {
        const char* text = json_object_get_string(value);
        size_t length = (size_t)json_object_get_string_len(value);
        // A script text ends at its first NUL.
        if (const void* nul = memchr(text, 0, length)) length = (size_t)((const char*)nul - text);
        if (IsTaggedInt64(text, length)) {
            *out = RValue_Int64(ReadTaggedInt64(text));
        } else {
            out->str = RefString_New(text, length);
            out->flags = 0;
            out->kind = VALUE_STRING;
        }
        break;
    }
    case json_type_object:
        *out = RValue_Real(Json_DecodeObjectToMap(value));
        out->kind |= DS_MARK_MAP;
        break;
    case json_type_array:
        *out = RValue_Real(Json_DecodeArrayToList(value));
        out->kind |= DS_MARK_LIST;
        break;
    }
}

int32_t Json_DecodeObjectToMap(json_object* object) {
    DsLockGuard lock;
    CDS_Map* map = new CDS_Map;
    if (json_object_get_type(object) == json_type_object) FillMap(map, object);
    return ClaimMap(map);
}

int32_t Json_DecodeArrayToList(json_object* array) {
    DsLockGuard lock;
    CDS_List* list = new CDS_List;
    size_t count = json_object_get_type(array) == json_type_array ? json_object_array_length(array) : 0;
    for (size_t i = 0; i < count; ++i) {
        RValue v = RValue_Undefined();
        Json_DecodeValue(json_object_array_get_idx(array, i), &v);
        list->Add(&v);
        v.kind &= KIND_MASK;
        RValue_Free(&v);
    }
    return g_DsLists.Claim(list);
}

namespace {

// Reads a text straight into maps and lists, without json-c's tree in between, which cost as much
// again as the maps made from it. It takes the common form alone, for which it gives exactly what
// the tree read into maps gives, the same structures claimed in the same order: standard JSON
// with a "{" first, blanks of the four kinds, no member named twice, the containers less deep
// than the limit, no "\u" escape of a surrogate or of NUL, and integers of at most eighteen
// digits. Anything else (the forms json-c also accepts, and every error) ends the reading with
// nothing left behind, and json-c's reader takes the text.
class DirectReader {
public:
    explicit DirectReader(const char* text) : m_p(text) {}
    ~DirectReader() {
        for (const CachedText& c : m_cache)
            if (c.text) RefString_Release(c.text);
    }
    DirectReader(const DirectReader&) = delete;
    DirectReader& operator=(const DirectReader&) = delete;

    // The new map's index; -2 when json-c's reader must take the text.
    int32_t Read() {
        Blanks();
        if (*m_p != '{') return -2;
        RValue top;
        if (!Object(&top, 1)) return -2;
        return Real_ToInt32(top.real);
    }

private:
    // Repeated keys and short texts share one record: most of a level's keys are the same few.
    struct CachedText {
        RefString* text = nullptr;
        uint32_t hash = 0;   // the map key hash of the text
    };
    static constexpr int kCacheSize = 256;
    static constexpr size_t kCachedLength = 24;

    void Blanks() {
        while (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t') ++m_p;
    }

    bool Value(RValue* out, int depth) {
        switch (*m_p) {
        case '{': return Object(out, depth + 1);
        case '[': return Array(out, depth + 1);
        case '"': {
            const char* text;
            size_t length;
            if (!String(&text, &length)) return false;
            if (IsTaggedInt64(text, length)) {
                *out = RValue_Int64(ReadTaggedInt64(text));
                return true;
            }
            out->str = Text(text, length, nullptr);
            if (length <= kCachedLength) __atomic_add_fetch(&out->str->refCount, 1, __ATOMIC_RELAXED);
            out->flags = 0;
            out->kind = VALUE_STRING;
            return true;
        }
        case 't': return Word("true", 4, RValue_Real(1.0), out);
        case 'f': return Word("false", 5, RValue_Real(0.0), out);
        case 'n': return Word("null", 4, RValue_Undefined(), out);
        default: return Number(out);
        }
    }

    bool Word(const char* word, size_t length, RValue value, RValue* out) {
        if (strncmp(m_p, word, length) != 0) return false;   // stops at the text's end
        m_p += length;
        *out = value;
        return true;
    }

    bool Object(RValue* out, int depth) {
        if (depth >= JSON_NESTING_MAX) return false;
        CDS_Map* map = new CDS_Map;
        ++m_p;
        Blanks();
        if (*m_p == '}') {
            ++m_p;
        } else {
            for (;;) {
                const char* text;
                size_t length;
                uint32_t hash;
                if (*m_p != '"' || !String(&text, &length)) return Drop(map);
                // The key is held until the map has its copy: the value read meanwhile may put
                // another text in the key's place in the cache.
                RValue key;
                key.str = Text(text, length, &hash);
                if (length <= kCachedLength) __atomic_add_fetch(&key.str->refCount, 1, __ATOMIC_RELAXED);
                key.flags = 0;
                key.kind = VALUE_STRING;
                Blanks();
                bool added = false;
                RValue v;
                if (*m_p == ':') {
                    ++m_p;
                    Blanks();
                    if (Value(&v, depth)) {
                        added = map->AddHashed(hash, &key, &v);
                        if (!added) {
                            DsCascade cascade(map);
                            Ds_ReleaseMarked(&v);
                        }
                        v.kind &= KIND_MASK;   // the map holds the marked copy; ours only frees
                        RValue_Free(&v);
                    }
                }
                RefString_Release(key.str);
                if (!added) return Drop(map);
                Blanks();
                if (*m_p == ',') {
                    ++m_p;
                    Blanks();
                    continue;
                }
                if (*m_p != '}') return Drop(map);
                ++m_p;
                break;
            }
        }
        *out = RValue_Real(ClaimMap(map));
        out->kind |= DS_MARK_MAP;
        return true;
    }

    bool Array(RValue* out, int depth) {
        if (depth >= JSON_NESTING_MAX) return false;
        CDS_List* list = new CDS_List;
        ++m_p;
        Blanks();
        if (*m_p == ']') {
            ++m_p;
        } else {
            for (;;) {
                RValue v;
                if (!Value(&v, depth)) return Drop(list);
                list->Add(&v);
                v.kind &= KIND_MASK;
                RValue_Free(&v);
                Blanks();
                if (*m_p == ',') {
                    ++m_p;
                    Blanks();
                    continue;
                }
                if (*m_p != ']') return Drop(list);
                ++m_p;
                break;
            }
        }
        *out = RValue_Real(g_DsLists.Claim(list));
        out->kind |= DS_MARK_LIST;
        return true;
    }

    // A container given up: it goes with the structures already claimed inside it.
    template <class T>
    static bool Drop(T* container) {
        delete container;
        return false;
    }

    // The text between the quotes at m_p, its escapes undone: in place in the document when it has
    // none, else in the scratch buffer. The text is followed by a byte that is not a digit or "$".
    bool String(const char** text, size_t* length) {
        const char* start = ++m_p;
        const char* q = start;
        while ((unsigned char)*q >= 0x20 && *q != '"' && *q != '\\') ++q;
        if (*q == '"') {
            *text = start;
            *length = (size_t)(q - start);
            m_p = q + 1;
            return true;
        }
        m_scratch.assign(start, q);
        for (;;) {
            unsigned char c = (unsigned char)*q;
            if (c == '"') break;
            if (c < 0x20) return false;
            if (c != '\\') {
                m_scratch.push_back((char)c);
                ++q;
                continue;
            }
            ++q;
            switch (*q++) {
            case '"': m_scratch.push_back('"'); break;
            case '\\': m_scratch.push_back('\\'); break;
            case '/': m_scratch.push_back('/'); break;
            case 'b': m_scratch.push_back('\b'); break;
            case 'f': m_scratch.push_back('\f'); break;
            case 'n': m_scratch.push_back('\n'); break;
            case 'r': m_scratch.push_back('\r'); break;
            case 't': m_scratch.push_back('\t'); break;
            case 'u': {
                uint32_t point = 0;
                for (int i = 0; i < 4; ++i, ++q) {
                    char h = *q;
                    uint32_t digit = h >= '0' && h <= '9'   ? (uint32_t)(h - '0')
                                     : h >= 'a' && h <= 'f' ? (uint32_t)(h - 'a' + 10)
                                     : h >= 'A' && h <= 'F' ? (uint32_t)(h - 'A' + 10)
                                                            : 16u;
                    if (digit > 15) return false;
                    point = point * 16 + digit;
                }
                if (point == 0 || (point >= 0xD800 && point <= 0xDFFF)) return false;
                if (point < 0x80) {
                    m_scratch.push_back((char)point);
                } else if (point < 0x800) {
                    m_scratch.push_back((char)(0xC0 | (point >> 6)));
                    m_scratch.push_back((char)(0x80 | (point & 0x3F)));
                } else {
                    m_scratch.push_back((char)(0xE0 | (point >> 12)));
                    m_scratch.push_back((char)(0x80 | ((point >> 6) & 0x3F)));
                    m_scratch.push_back((char)(0x80 | (point & 0x3F)));
                }
                break;
            }
            default: return false;
            }
        }
        m_p = q + 1;
        *length = m_scratch.size();
        m_scratch.push_back(0);
        *text = m_scratch.data();
        return true;
    }

    // The record of a text and, when asked, its map key hash. A short text's is shared, made on
    // first sight, and the cache keeps a reference to it; a longer one is new, its reference the
    // caller's.
    RefString* Text(const char* text, size_t length, uint32_t* hash) {
        if (length > kCachedLength) {
            RefString* made = RefString_New(text, length);
            if (hash) *hash = Crc32_CalcText(made->text);
            return made;
        }
        uint32_t h = (uint32_t)length * 0x9E3779B1u;
        if (length) h ^= (uint32_t)(unsigned char)text[0] * 0x85EBCA77u ^ (uint32_t)(unsigned char)text[length - 1] * 0xC2B2AE3Du ^
                         (uint32_t)(unsigned char)text[length / 2] * 0x27D4EB2Fu;
        CachedText& c = m_cache[(h >> 8) & (kCacheSize - 1)];
        if (!c.text || (size_t)c.text->length != length || memcmp(c.text->text, text, length) != 0) {
            if (c.text) RefString_Release(c.text);
            c.text = RefString_New(text, length);
            c.hash = Crc32_CalcText(c.text->text);
        }
        if (hash) *hash = c.hash;
        return c.text;
    }

    // JSON's number form; an integer of at most eighteen digits is read as json-c reads it (a
    // 64-bit integer, then a real), any other number as the C library reads it, as json-c does.
    bool Number(RValue* out) {
        const char* start = m_p;
        const char* q = m_p;
        bool negative = *q == '-';
        if (negative) ++q;
        if (*q < '0' || *q > '9') return false;
        const char* digits = q;
        if (*q == '0') ++q;
        else while (*q >= '0' && *q <= '9') ++q;
        if (*q >= '0' && *q <= '9') return false;
        const size_t integerDigits = (size_t)(q - digits);
        bool whole = true;
        const char* fraction = nullptr;
        size_t fractionDigits = 0;
        if (*q == '.') {
            whole = false;
            fraction = ++q;
            while (*q >= '0' && *q <= '9') ++q;
            fractionDigits = (size_t)(q - fraction);
            if (!fractionDigits) return false;
        }
        int exponent = 0;
        bool exponentTooLarge = false;
        if (*q == 'e' || *q == 'E') {
            whole = false;
            ++q;
            bool minus = *q == '-';
            if (*q == '-' || *q == '+') ++q;
            if (*q < '0' || *q > '9') return false;
            for (; *q >= '0' && *q <= '9'; ++q) {
                if (exponent < 10000) exponent = exponent * 10 + (*q - '0');
                else exponentTooLarge = true;
            }
            if (minus) exponent = -exponent;
        }
        m_p = q;
        if (whole) {
            if (integerDigits > 18) return false;
            int64_t n = 0;
            for (const char* d = digits; d < q; ++d) n = n * 10 + (*d - '0');
            *out = RValue_Real((double)(negative ? -n : n));
            return true;
        }
        // A decimal of at most fifteen significant digits with a power of ten that is itself
        // exact is one correctly rounded operation away, as the C library would round it.
        static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        if (!exponentTooLarge && integerDigits + fractionDigits <= 15) {
            uint64_t m = 0;
            for (const char* d = digits; d < digits + integerDigits; ++d) m = m * 10 + (uint64_t)(*d - '0');
            for (const char* d = fraction; d && d < fraction + fractionDigits; ++d) m = m * 10 + (uint64_t)(*d - '0');
            const int scale = exponent - (int)fractionDigits;
            if (scale >= -22 && scale <= 22) {
                double value = scale >= 0 ? (double)m * kPowers[scale] : (double)m / kPowers[-scale];
                *out = RValue_Real(negative ? -value : value);
                return true;
            }
        }
        *out = RValue_Real(strtod(start, nullptr));
        return true;
    }

    const char* m_p;
    std::vector<char> m_scratch;
    CachedText m_cache[kCacheSize];
};

}  // namespace

int32_t Json_DecodeText(const char* text, int32_t index) {
    if (!text) return -1;
    if (index < 0) {
        DsLockGuard lock;
        int32_t read = DirectReader(text).Read();
        if (read >= 0) return read;
    }
    json_object* parsed = Parse(text);
    if (json_object_get_type(parsed) != json_type_object) {
        json_object_put(parsed);
        return -1;
    }
    int32_t result = -1;
    {
        DsLockGuard lock;
        if (index < 0) {
            result = Json_DecodeObjectToMap(parsed);
        } else if (CDS_Map* map = g_DsMaps.Get(index)) {
            FillMap(map, parsed);
        }
    }
    json_object_put(parsed);
    return result;
}
