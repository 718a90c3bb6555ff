// The tagged value encoding: one tag byte whose low four bits name the type and whose high four
// carry small values inline, then the type's payload; containers put a kind byte and their
// elements behind the tag 14. The reader and writer tables stay script arrays of script indices;
// an entry that names the library's own codec runs here directly, any other through the script
// call. Received bytes are outside input: one pass of the checked cursor looks at the whole value
// before anything is built, so a bad value creates nothing and never reads past the buffer.
#include "rpc/rpc_values.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/buffer.h"
#include "data/buffer_table.h"

using namespace tsl;

namespace rpc {

namespace {

// Distance between the starts of neighbouring rows when an array2d element is addressed by one
// flat index: element (2, 5) sits at 2 * kRowStride + 5. The checker's row limits, Writer::Array2
// and Reader::Container must keep to the same stride, or a checked array would be filled at other
// places than were checked.
constexpr int32_t kRowStride = ARRAY_INDEX_STRIDE;

// Payload bytes after the tag of each fixed-size type; -1 for the string, the ext and the codes
// without a codec.
constexpr int8_t kFixedPayload[16] = {0, 0, 0, 1, 1, 2, 2, 4, 4, 8, 4, 8, -1, -1, -1, -1};

// The library's own codecs, by type code and by container kind.
constexpr int32_t kOwnReaders[15] = {
    si::rpc_impl_type_init_readers__nil,  si::rpc_impl_type_init_readers__bool, si::rpc_impl_type_init_readers__s4,
    si::rpc_impl_type_init_readers__u8,   si::rpc_impl_type_init_readers__s12,  si::rpc_impl_type_init_readers__u16,
    si::rpc_impl_type_init_readers__s20,  si::rpc_impl_type_init_readers__u32,  si::rpc_impl_type_init_readers__s32,
    si::rpc_impl_type_init_readers__s64,  si::rpc_impl_type_init_readers__u161, si::rpc_impl_type_init_readers__u321,
    si::rpc_impl_type_init_readers__string, -1, si::rpc_impl_type_init_readers__ext};
// The position is the type code and must agree with the order of the lists given to Table further
// down; an entry out of step is no longer recognised as the library's own and takes the slower
// script call. Slot 13 holds -1 because no codec has that code. There is no slot 15, so a code has
// to be tested before it indexes either table.
constexpr int32_t kOwnWriters[15] = {
    si::rpc_impl_type_init_writers__nil,  si::rpc_impl_type_init_writers__bool, si::rpc_impl_type_init_writers__s4,
    si::rpc_impl_type_init_writers__u8,   si::rpc_impl_type_init_writers__s12,  si::rpc_impl_type_init_writers__u16,
    si::rpc_impl_type_init_writers__s20,  si::rpc_impl_type_init_writers__u32,  si::rpc_impl_type_init_writers__s32,
    si::rpc_impl_type_init_writers__s64,  si::rpc_impl_type_init_writers__u161, si::rpc_impl_type_init_writers__u321,
    si::rpc_impl_type_init_writers__string, -1, si::rpc_impl_type_init_writers__ext};
// Indexed by the kind byte, which must be 0 to 4. The checker refuses 5 and above before a read
// gets here, and ExtByTable tests the range itself before it compares with the writers' table.
constexpr int32_t kOwnExtReaders[5] = {si::rpc_impl_type_ext_read_array, si::rpc_impl_type_ext_read_array2d,
                                       si::rpc_impl_type_ext_read_map, si::rpc_impl_type_ext_read_list,
                                       si::rpc_impl_type_ext_read_buffer};
constexpr int32_t kOwnExtWriters[5] = {si::rpc_impl_type_ext_write_array, si::rpc_impl_type_ext_write_array2d,
                                       si::rpc_impl_type_ext_write_map, si::rpc_impl_type_ext_write_list,
                                       si::rpc_impl_type_ext_write_buffer};

// Works from the last byte down, so p[0] ends up least significant whatever the machine's byte
// order: for the bytes 2C 01, v becomes 1 and then 1 * 256 + 44 = 300. It tests no bounds; n is at
// most 8 and the caller must know that n bytes are there.
uint64_t LE(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
int32_t S32(const uint8_t* p) { return (int32_t)(uint32_t)LE(p, 4); }

// ---- The checked cursor ----

struct Checker {
    // The bytes are borrowed and left unchanged. All offsets count from d, and size is the end of
    // the buffer rather than of the value. A method moves p past what it accepts and returns false
    // at the first bad spot; the callers pass that false straight up, so the first failure is the
    // one recorded.
    const uint8_t* d;
    int32_t size;
    ValueCheck* out;

    // Returns false itself, so that a test can record the failure and leave its method in one
    // statement.
    bool Fail(int32_t at, const char* format, ...) {
        va_list ap;
        va_start(ap, format);
        vsnprintf(out->text, sizeof out->text, format, ap);
        va_end(ap);
        out->ok = false;
        out->badAt = at;
        out->reason = out->text;
        return false;
    }

    // A count field at p that must be 0 or more, with each item taking at least `per` bytes of
    // what follows it.
    bool Count(int32_t& p, int32_t& n, int32_t per) {
        // The sum is made in 64 bits: near the top of the 32-bit range p + 4 would overflow and
        // could pass as a small number.
        if ((int64_t)p + 4 > size) return Fail(p, "count cut short");
        n = S32(d + p);
        if (n < 0) return Fail(p, "negative count %d", n);
        int32_t left = size - (p + 4);
        // Compares the count with what the remaining bytes could hold at best, before any loop
        // runs. A count of 1000000 with 10 bytes left fails here at once, so neither the loops
        // below nor the reader, which sizes an array from its count, work from a number the data
        // cannot back.
        if ((int64_t)n * per > left) return Fail(p, "count %d with %d bytes left", n, left);
        p += 4;
        return true;
    }

    // One value at p; depth is the number of containers around it.
    bool Value(int32_t& p, int depth) {
        if (p >= size) return Fail(p, "no value left");
        const int32_t at = p;
        const uint8_t tag = d[p++];
        const int code = tag & 15;
        if (code == 13 || code == 15) return Fail(at, "type code %d", code);
        if (code == 12) {
            // The search stops at the end of the buffer. Reader::One later calls strlen on the
            // same bytes and relies on the zero found here; both then step over the zero as well,
            // so they agree on where the next value starts.
            const void* zero = memchr(d + p, 0, (size_t)(size - p));
            if (!zero) return Fail(at, "string without its zero byte");
            p = (int32_t)((const uint8_t*)zero - d) + 1;
            return true;
        }
        if (code != 14) {
            // Codes 12 to 15 have left the method by now, so the -1 entries of the table are not
            // added to p. Codes 0, 1 and 2 add nothing because their value is in the tag itself.
            if ((int64_t)p + kFixedPayload[code] > size) return Fail(at, "value cut short");
            p += kFixedPayload[code];
            return true;
        }
        if (p >= size) return Fail(at, "value cut short");
        const int kind = d[p];
        if (kind >= 5) return Fail(p, "ext kind %d", kind);
        // Maps, lists and buffers are built as runtime resources known by an index, which the
        // runtime does not free by itself. The flag tells the caller that reading this value would
        // create some.
        if (kind >= 2) out->handles = true;
        ++p;
        // An empty array takes just six bytes (tag, kind, count), so a short packet can describe
        // very deep nesting. The limit bounds the recursion here and, since the reader runs on
        // checked values, the recursion there too.
        if (depth >= kMaxDepth) return Fail(at, "nesting deeper than %d", kMaxDepth);
        return Payload(p, kind, depth + 1);
    }

    // The payload of container kind `kind` at p; depth counts the containers around its elements.
    bool Payload(int32_t& p, int kind, int depth) {
        int32_t n = 0;
        switch (kind) {
        // Array and list share one layout, a count followed by that many values. The smallest
        // value is a lone tag byte, hence one byte per item.
        case 0:
        case 3:
            if (!Count(p, n, 1)) return false;
            for (int32_t i = 0; i < n; ++i)
                if (!Value(p, depth)) return false;
            return true;
        case 2:
            // An entry is a key and a value, at least one tag byte for both. Because Count has
            // shown that 2 * n bytes are left, the product in the loop below cannot overflow.
            if (!Count(p, n, 2)) return false;
            for (int32_t i = 0; i < 2 * n; ++i)
                if (!Value(p, depth)) return false;
            return true;
        case 4:
            // The content is raw bytes, not values: once the count fits there is nothing more to
            // look at, and the whole block is stepped over.
            if (!Count(p, n, 1)) return false;
            p += n;
            return true;
        default: {
            int32_t rows = 0;
            // Kind 1 comes here. A row brings its own four-byte count even when it is empty, which
            // gives the least size of a row.
            if (!Count(p, rows, 4)) return false;
            for (int32_t i = 0; i < rows; ++i) {
                int32_t w = 0;
                const int32_t rowAt = p;
                if (!Count(p, w, 1)) return false;
                // Element (i, j) is index i × 32000 + j in 32 bits: longer rows would overlap
                // the next, later rows pass the addressing.
                if (w > kRowStride) return Fail(rowAt, "array2d row of %d elements", w);
                // With rows 32000 apart, row 67108 starts at index 2147456000 and has room for
                // 27648 elements before the 32-bit limit of 2147483647. Row 67109 would start at
                // 2147488000, so it is refused even when empty. The w > 0 test keeps an empty row
                // from counting as one element less than its start.
                if ((int64_t)i * kRowStride + (w > 0 ? w - 1 : 0) > INT32_MAX)
                    return Fail(rowAt, "array2d row %d past the array addressing", i);
                for (int32_t j = 0; j < w; ++j)
                    if (!Value(p, depth)) return false;
            }
            return true;
        }
        }
    }
};

// ---- Table entries ----

int32_t EntryIndex(const RValue* e) {
    // A missing or undefined entry becomes -1, which equals no codec's script index. A real is
    // converted by its own routine, since the tables are script arrays whose numbers may be stored
    // as reals.
    if (!e || e->Kind() == VALUE_UNDEFINED) return -1;
    return e->Kind() == VALUE_REAL ? Real_ToInt32(e->real) : RValue_ToInt32(e);
}

// Element i of a table held in a global, or null.
const RValue* TableEntry(GlobalId table, int32_t i) {
    ValueRef t = global[table].Peek();
    return ElementIfPresent(t.Raw(), i);
}

// A slot that is not there yields 0 without a call; whatever a present slot holds is handed on to
// the script call.
Value CallEntry(const RValue* entry, const Value& a) {
    if (!entry) return Value(0);
    return CallScriptIndex(Value(*entry), a);
}
Value CallEntry(const RValue* entry, const Value& a, const Value& b) {
    if (!entry) return Value(0);
    return CallScriptIndex(Value(*entry), a, b);
}

// ---- Writing ----

// Appends bytes where a buffer write would put them, when the buffer is packed and has room; false
// leaves the work to the buffer write (growing, wrapping, aligning, a byte-only buffer).
[[gnu::always_inline]] inline bool PutFast(IBuffer* b, const uint8_t* bytes, int n) {
    // The room for all n bytes is tested before the first is copied. On false the buffer and its
    // position are therefore untouched, and the caller can write the same bytes again by the
    // ordinary way without doubling any.
    if (b->m_Alignment != 1 || b->m_Type == BUFFER_WRAP || b->m_Type == BUFFER_FAST || b->m_Position < 0 ||
        (int64_t)b->m_Position + n > b->m_Size)
        return false;
    memcpy(b->m_pData + b->m_Position, bytes, (size_t)n);
    b->m_Position += n;
    // Writing over earlier bytes after a seek back must not shrink the used size, so it moves up
    // and not down.
    if (b->m_Position > b->m_UsedSize) b->m_UsedSize = b->m_Position;
    return true;
}

// A tag and the little-endian bytes of a fixed-size payload in one append.
[[gnu::always_inline]] inline void PutTagged(IBuffer* b, uint8_t tag, int type, const RValue& v, uint64_t bits,
                                             int n) {
    // One tag byte and at most eight payload bytes, so n must not exceed 8. Building them together
    // means the tag and its payload are either both appended here or both left to the two buffer
    // writes below. Those convert v on their own, so bits must hold what a write of that type
    // would store.
    uint8_t bytes[9];
    bytes[0] = tag;
    for (int i = 0; i < n; ++i) bytes[1 + i] = (uint8_t)(bits >> (8 * i));
    if (PutFast(b, bytes, 1 + n)) return;
    RValue t = RValue_Int32(tag);
    b->Write(BUFFER_U8, &t);
    b->Write(type, &v);
}

void PutU8(IBuffer* b, int32_t byte) {
    const uint8_t one = (uint8_t)byte;
    if (PutFast(b, &one, 1)) return;
    RValue v = RValue_Int32(byte);
    b->Write(BUFFER_U8, &v);
}
void Put(IBuffer* b, int type, const RValue& v) { b->Write(type, &v); }

int64_t ClampedInt(const Value& value, double lo, double hi) {
    // Clamping comes before the conversion to an integer, so a number out of range sticks at the
    // nearest limit instead of losing its high bits: 3000 given to the 12-bit code is sent as
    // 2047.
    Value v = b::clamp(value, lo, hi);
    return v.Int64();
}

// Writer of a scalar type code: its tag and payload.
void WriteScalar(IBuffer* b, int code, const RValue& raw) {
    const ValueRef value(&raw);
    switch (code) {
    case 0: PutU8(b, 0); return;
    // The truth value sits in the high four bits: 17 is 1 * 16 + 1 and 1 is 0 * 16 + 1. The
    // readers accept any tag above 15 as true.
    case 1: PutU8(b, value ? 17 : 1); return;
    case 2: {
        // The range -8 to 7 is moved up by 8 to fit four unsigned bits. For 3 this gives 11, and
        // the single byte is 11 * 16 + 2 = 178; the reader takes 178 >> 4 = 11 and subtracts 8. A
        // 9 is clamped and comes back as 7.
        int64_t t = ClampedInt(Value(raw) + Value(8), 0, 15);
        PutU8(b, (int32_t)(((uint64_t)t << 4) | 2));
        return;
    }
    case 4: {
        // The high four bits of the number go into the tag, raised by 8 so that they are not
        // negative, and the low eight follow. For -300 the shift gives -2, the tag (-2 * 16 + 128)
        // | 4 = 100 and the second byte 212; the reader computes (6 - 8) * 256 + 212 = -300.
        int64_t n = ClampedInt(Value(raw), -2048, 2047);
        PutU8(b, (int32_t)((((n >> 8) << 4) + 0x80) | 4));
        PutU8(b, (int32_t)(n & 0xFF));
        return;
    }
    case 6: {
        // The same split with sixteen low bits. For -70000 the high part is -2, the tag 102 and
        // the following word 61072, and -2 * 65536 + 61072 is -70000 again.
        int64_t n = ClampedInt(Value(raw), -524288, 524287);
        PutU8(b, (int32_t)((((n >> 16) << 4) + 0x80) | 6));
        RValue w = RValue_Int32((int32_t)(n & 0xFFFF));
        Put(b, BUFFER_U16, w);
        return;
    }
    case 14: b::show_error("Cannot write type-ext directly", false); return;
    default: break;
    }
    // The integer codes in one append, converted as the buffer write converts.
    switch (code) {
    // The number is passed twice: as bits already cut to the payload's width for the fast append,
    // and as raw for the buffer write when that append is not possible. The two must give the same
    // bytes, or the encoding would depend on how full the buffer is.
    case 3: PutTagged(b, 3, BUFFER_U8, raw, (uint8_t)RValue_ToInt32(&raw), 1); return;
    case 5: PutTagged(b, 5, BUFFER_U16, raw, (uint16_t)RValue_ToInt64(&raw), 2); return;
    case 7: PutTagged(b, 7, BUFFER_U32, raw, (uint32_t)RValue_ToInt64(&raw), 4); return;
    case 8: PutTagged(b, 8, BUFFER_S32, raw, (uint32_t)RValue_ToInt32(&raw), 4); return;
    default: break;
    }
    // Codes 9 to 12 reach the write at the end. Despite the script names u161 and u321, codes 10
    // and 11 carry a 32-bit and a 64-bit float. A code outside 0 to 12 writes nothing, not even a
    // tag.
    static constexpr int kType[13] = {0, 0, 0, BUFFER_U8, 0, BUFFER_U16, 0, BUFFER_U32, BUFFER_S32, BUFFER_U64,
                                      BUFFER_F32, BUFFER_F64, BUFFER_STRING};
    if (code < 0 || code > 12) return;
    PutU8(b, code);
    Put(b, kType[code], raw);
}

// Writes one top-level value and everything inside it. b is the resolved buffer for direct writes,
// while buffer is the same buffer's index, which a script called through the tables needs. The
// depth passed along counts the containers around the value, as it does in the checker.
struct Writer {
    IBuffer* b;
    Value buffer;
    bool reported = false;

    void TooDeep() {
        // An undefined value stands in for the container. The count in front has already been
        // written, so leaving the element out would make the reader take whatever follows as its
        // replacement. The error is shown once per top-level write, since a self-containing array
        // can reach the limit many times.
        PutU8(b, 0);
        if (reported) return;
        reported = true;
        const std::string message = "Can't write a value nested deeper than " + std::to_string(kMaxDepth) + " containers";
        b::show_error(message.c_str(), false);
    }

    void Elements(const RValue& a, int32_t row, int32_t length, int depth) {
        for (int32_t j = 0; j < length; ++j) Write(a.arr->rows[row].items[j], depth);
    }

    void Array1(const RValue& a, int depth) {
        // The length is read once and sent as the count. If a called writer shortens the array
        // meanwhile, the missing elements go out as undefined, so the number of values still
        // matches the count. An array without rows is sent with count 0.
        int32_t n = a.arr && a.arr->rowCount > 0 ? a.arr->rows[0].length : 0;
        Put(b, BUFFER_S32, RValue_Int32(n));
        // The array may change under a writer called through the table: take each element anew.
        for (int32_t j = 0; j < n; ++j) {
            const RValue* e = ElementIfPresent(a, j);
            Write(e ? *e : RValue_Undefined(), depth);
        }
    }

    void Array2(const RValue& a, int depth) {
        int32_t h = a.arr ? a.arr->rowCount : 0;
        Put(b, BUFFER_S32, RValue_Int32(h));
        for (int32_t i = 0; i < h; ++i) {
            // The row is looked up anew, as an earlier element's writer may have taken rows away.
            // A row that has gone is sent with width 0, which keeps the row count already written
            // true.
            int32_t w = a.arr && i < a.arr->rowCount ? a.arr->rows[i].length : 0;
            Put(b, BUFFER_S32, RValue_Int32(w));
            for (int32_t j = 0; j < w; ++j) {
                const RValue* e = ElementIfPresent(a, i * kRowStride + j);
                Write(e ? *e : RValue_Undefined(), depth);
            }
        }
    }

    // The payload of container kind k for a value a marker or the table chose.
    void Container(int kind, const Value& value, int depth) {
        switch (kind) {
        case 0:
            if (is_array(value)) Array1(value.v, depth);
            else Put(b, BUFFER_S32, RValue_Int32(0));
            return;
        case 1:
            if (is_array(value)) Array2(value.v, depth);
            else Put(b, BUFFER_S32, RValue_Int32(0));
            return;
        case 2: {
            // The size goes first and also sets the number of rounds; the keys are walked from the
            // first by asking for the next. A key is written directly before its value, the order
            // in which the reader takes them.
            Value n = b::ds_map_size(value);
            Value k = b::ds_map_find_first(value);
            Put(b, BUFFER_S32, n.v);
            for (int64_t i = 0, count = n.Int64(); i < count; ++i) {
                Write(k.v, depth);
                Write(b::ds_map_find_value(value, k).v, depth);
                k = b::ds_map_find_next(value, k);
            }
            return;
        }
        case 3: {
            Value n = b::ds_list_size(value);
            Put(b, BUFFER_S32, n.v);
            for (int64_t i = 0, count = n.Int64(); i < count; ++i) Write(b::ds_list_find_value(value, (double)i).v, depth);
            return;
        }
        case 4: {
            // Here the value is not a buffer index but a record of three elements, the last of
            // which is the byte count. The reader's side is different: it returns the index of a
            // new buffer. Once its bytes are copied the record is put in a queue, so the caller
            // must treat it as given up.
            Value size = value[2];
            Put(b, BUFFER_S32, size.v);
            s::rpc_std_tsl_io__Buffer_BufferImpl_writeBufferExt(buffer, value[0], value[1], size);
            b::ds_queue_enqueue(global[g::g_rpc_impl_wrap_buffer_pool], value);
            return;
        }
        default: return;
        }
    }

    void ExtByTable(int kind, const Value& value, int depth) {
        const RValue* entry = TableEntry(g::g_rpc_impl_type_ext_writers, kind);
        if (!entry) {
            // No such kind: the table read's own error.
            Value table = global[g::g_rpc_impl_type_ext_writers];
            Value e = table[kind];
            return;
        }
        int32_t index = EntryIndex(entry);
        // An own codec runs in place with the depth one higher, because the container now
        // surrounds its elements. Any other entry is called as a script with the buffer and the
        // value, and writes the payload itself; the tag and the kind byte are already out.
        if (kind >= 0 && kind < 5 && index == kOwnExtWriters[kind]) Container(kind, value, depth + 1);
        else CallEntry(entry, buffer, value);
    }

    void Wrapper(const RValue& w, int depth) {
        static const RValue kNone = RValue_Undefined();
        // The elements of a wrapper are the marker, the type code, the container kind and the
        // value. Write has made sure of more than two elements, so 1 and 2 can be read without a
        // test; the value may be missing and is then sent as undefined.
        const RValue* cell = ElementIfPresent(w, 3);
        const RValue& value = cell ? *cell : kNone;
        const int t = IndexOf(Value(*ElementIfPresent(w, 1)));
        if (t != 14) {
            const RValue* entry = TableEntry(g::g_rpc_impl_type_writers, t);
            if (!entry || entry->Kind() == VALUE_UNDEFINED) {
                // The table lookup fails as the runtime's read of it does.
                Value table = global[g::g_rpc_impl_type_writers];
                Value e = table[t];
                CallScriptIndex(e, buffer, Value(value));
            } else if (t >= 0 && t < 15 && EntryIndex(entry) == kOwnWriters[t]) {
                WriteScalar(b, t, value);
            } else {
                CallEntry(entry, buffer, Value(value));
            }
        } else {
            // The kind is used for code 14 alone; with any other code it is ignored. Tag and kind
            // byte are written before the payload so that both own and foreign container writers
            // need to add the payload alone.
            const RValue& kind = *ElementIfPresent(w, 2);
            PutU8(b, 14);
            Put(b, BUFFER_U8, kind);
            ExtByTable(IndexOf(Value(kind)), Value(value), depth);
        }
        // Writing uses a wrapper up: it is queued for the pool as soon as its value is out.
        // Writing the same wrapper twice would put it in the queue twice.
        b::ds_queue_enqueue(global[g::g_rpc_impl_wrap_pool].Peek(), ValueRef(&w));
    }

    void Write(const RValue& v, int depth) {
        // A plain value keeps its runtime kind and full width: the real 5 takes nine bytes under
        // code 11, however small it is. The shorter integer codes are reached through a wrapper.
        // The writers table is asked for wrapped values alone, so changing an entry does not
        // change how a plain number is sent.
        switch (v.Kind()) {
        case VALUE_UNDEFINED: PutU8(b, 0); return;
        case VALUE_REAL: {
            uint64_t bits;
            memcpy(&bits, &v.real, 8);
            PutTagged(b, 11, BUFFER_F64, v, bits, 8);
            return;
        }
        case VALUE_INT32: PutTagged(b, 8, BUFFER_S32, v, (uint32_t)v.v32, 4); return;
        case VALUE_INT64: PutTagged(b, 9, BUFFER_U64, v, (uint64_t)v.v64, 8); return;
        case VALUE_STRING: PutU8(b, 12); Put(b, BUFFER_STRING, v); return;
        case VALUE_BOOL: PutU8(b, (int32_t)(RValue_ToInt64(&v) * 16 + 1)); return;
        case VALUE_ARRAY: {
            const int32_t h = v.arr ? v.arr->rowCount : 0;
            const int32_t n = h > 0 ? v.arr->rows[0].length : 0;
            // A wrapper is known by its first element being the very marker array, compared by
            // identity: an ordinary array whose first element merely looks like the marker is sent
            // as data. The length test must come first, as it also guarantees that row 0 and its
            // first item exist.
            if (h <= 1 && n > 2) {
                ValueRef marker = global[g::g_rpc_impl_marker].Peek();
                const RValue& first = v.arr->rows[0].items[0];
                if (first.Kind() == VALUE_ARRAY && marker.Raw().Kind() == VALUE_ARRAY && first.arr == marker.Raw().arr) {
                    Wrapper(v, depth);
                    return;
                }
            }
            // A container deeper than the reader takes, a self-containing array above all.
            if (depth >= kMaxDepth) return TooDeep();
            // Tag, kind, count, elements: the array [1, "a"] with a real 1 takes 2 + 4 + 9 + 3 =
            // 18 bytes. An empty array or one with a single row goes as kind 0, and two or more
            // rows make it kind 1.
            PutU8(b, 14);
            if (h > 1) {
                PutU8(b, 1);
                Array2(v, depth + 1);
            } else {
                PutU8(b, 0);
                Array1(v, depth + 1);
            }
            return;
        }
        default: {
            // The undefined value is written before the error is shown, so a container that holds
            // such an element keeps as many values as its count says.
            PutU8(b, 0);
            Value value(v);
            b::show_error(Value("Can't write ") + Text(value) + Value(" (") + b::typeof(value) + Value(")"), false);
            return;
        }
        }
    }
};

// ---- Reading ----

struct Reader {
    // Reads straight from the buffer's memory without testing bounds, so the checker must have
    // accepted the same bytes from the same position first. A foreign reader called through a
    // table must consume exactly the payload that was checked; otherwise the values after it are
    // read from the wrong place.
    IBuffer* b;
    Value buffer;

    Value Container(int kind) {
        const uint8_t* d = b->m_pData;
        // A reference, not a copy: the calls of One below move the buffer's own position, and p
        // follows. The count is read through d before the first of those calls; later reads fetch
        // m_pData again, since a called script may have caused the memory to move.
        int32_t& p = b->m_Position;
        switch (kind) {
        case 0: {
            int32_t n = S32(d + p);
            p += 4;
            Value a = Value::Array();
            // Setting the last element first gives the array its full length at once instead of
            // growing it step by step. A count of 0 skips this, as index -1 would be out of range.
            if (n > 0) a[n - 1] = 0;
            for (int32_t i = 0; i < n; ++i) a[i] = One();
            return a;
        }
        case 1: {
            int32_t h = S32(d + p);
            p += 4;
            Value a = Value::Array();
            if (h > 0) a[(h - 1) * kRowStride] = Value();
            for (int32_t i = 0; i < h; ++i) {
                int32_t w = S32(b->m_pData + p);
                p += 4;
                for (int32_t j = 0; j < w; ++j) a[i * kRowStride + j] = One();
            }
            return a;
        }
        case 2: {
            Value m = b::ds_map_create();
            int32_t n = S32(d + p);
            p += 4;
            for (int32_t i = 0; i < n; ++i) {
                // Key and value are read in separate statements on purpose: as two arguments of
                // one call their order would be left to the compiler, and they could be swapped.
                Value key = One();
                Value value = One();
                b::ds_map_set(m, key, value);
            }
            return m;
        }
        case 3: {
            Value l = b::ds_list_create();
            int32_t n = S32(d + p);
            p += 4;
            for (int32_t i = 0; i < n; ++i) b::ds_list_add(l, One());
            return l;
        }
        default: {
            int32_t n = S32(d + p);
            p += 4;
            Value nb = b::buffer_create(n, 0, 1);
            IBuffer* to = BufferAt(nb);
            // An empty block copies nothing, and the source pointer is taken after the new buffer
            // was created. The position moves past the block even if the new buffer cannot be
            // found, so the next value is still read from its own start.
            if (to && n > 0) memcpy(to->m_pData, b->m_pData + p, (size_t)n);
            b->m_Position = p + n;
            return nb;
        }
        }
    }

    // One value at the position, already checked.
    Value One() {
        const uint8_t tag = b->m_pData[b->m_Position++];
        const int code = tag & 15;
        const RValue* entry = TableEntry(g::g_rpc_impl_type_readers, code);
        // A replaced table entry is called with the position just behind the tag, and gets the
        // whole tag because its high four bits may hold part of the value. The index is within the
        // own table because the checker has refused codes 13 and 15.
        if (EntryIndex(entry) != kOwnReaders[code]) return CallEntry(entry, buffer, Value((double)tag));
        const uint8_t* d = b->m_pData + b->m_Position;
        const int hi = tag >> 4;
        switch (code) {
        case 0: return Value();
        case 1: return Value(tag > 15 ? 1.0 : 0.0);
        case 2: return Value::Adopt(RValue_Int64(hi - 8));
        case 3: b->m_Position += 1; return Value::Adopt(RValue_Int32(d[0]));
        // Adding works for negative numbers too, since the low byte counts upward from the high
        // part: for tag 100 and byte 212 it is -512 + 212 = -300.
        case 4: b->m_Position += 1; return Value::Adopt(RValue_Int64((int64_t)(hi - 8) * 256 + d[0]));
        case 5: b->m_Position += 2; return Value::Adopt(RValue_Int32((int32_t)LE(d, 2)));
        case 6: b->m_Position += 2; return Value::Adopt(RValue_Int64((int64_t)(hi - 8) * 65536 + (int64_t)LE(d, 2)));
        case 7: b->m_Position += 4; return Value::Adopt(RValue_Int64((int64_t)LE(d, 4)));
        case 8: b->m_Position += 4; return Value::Adopt(RValue_Int32(S32(d)));
        case 9: b->m_Position += 8; return Value::Adopt(RValue_Int64((int64_t)LE(d, 8)));
        case 10: {
            uint32_t bits = (uint32_t)LE(d, 4);
            float f;
            memcpy(&f, &bits, 4);
            b->m_Position += 4;
            return Value((double)f);
        }
        case 11: {
            uint64_t bits = LE(d, 8);
            double x;
            memcpy(&x, &bits, 8);
            b->m_Position += 8;
            return Value(x);
        }
        case 12: {
            // The checker has found a zero byte before the end of the buffer, so strlen stays
            // inside it. The added 1 below steps over that zero; without it the next value would
            // begin with it and read as undefined.
            size_t length = strlen((const char*)d);
            Value text = Value::Adopt(RValue_Undefined());
            text.v.str = RefString_New((const char*)d, length);
            text.v.flags = 0;
            text.v.kind = VALUE_STRING;
            b->m_Position += (int32_t)length + 1;
            return text;
        }
        default: {
            // Code 14 is what arrives here. The kind byte is passed before Container or a foreign
            // script runs, so both start at the payload.
            const int kind = d[0];
            b->m_Position += 1;
            const RValue* ext = TableEntry(g::g_rpc_impl_type_ext_readers, kind);
            if (EntryIndex(ext) == kOwnExtReaders[kind]) return Container(kind);
            return CallEntry(ext, buffer);
        }
        }
    }
};

}  // namespace

// Looks at one whole value, tag included, from pos on and builds nothing. On success end is the
// offset just behind the value; on failure it stays 0 and ok is false.
ValueCheck CheckValue(const uint8_t* data, int32_t size, int32_t pos) {
    ValueCheck r{};
    r.ok = true;
    Checker c{data, size, &r};
    int32_t p = pos;
    if (c.Value(p, 0)) r.end = p;
    return r;
}

// For a container whose tag and kind byte have been read already: pos is the start of the payload
// and kind must be 0 to 4. The depth starts at 1 because that container already surrounds its
// elements.
ValueCheck CheckPayload(const uint8_t* data, int32_t size, int32_t pos, int kind) {
    ValueCheck r{};
    r.ok = true;
    Checker c{data, size, &r};
    int32_t p = pos;
    if (c.Payload(p, kind, 1)) r.end = p;
    return r;
}

IBuffer* BufferAt(const Value& index) { return Buffer_Get(IndexOf(index)); }
IBuffer* BufferAt(const RValue& index) {
    return Buffer_Get(index.Kind() == VALUE_REAL ? Real_ToInt32(index.real) : RValue_ToInt32(&index));
}

void Log(int level, const Value& message) {
    static const char* const kPrefix[4] = {"", "[RPC:Info] ", "[RPC:Warn] ", "[RPC:Error] "};
    // A message passes when its level is at least the threshold: with a threshold of 2, level 1 is
    // dropped and levels 2 and 3 are logged. The level also indexes the prefixes and must be 0 to
    // 3.
    Value threshold = global[g::g_rpc_log_level].Peek();
    if (threshold > Value(level)) return;
    CallScriptIndex(global[g::g_rpc_log], Value(kPrefix[level]) + Text(message));
}

Value Text(const Value& value) {
    if (is_undefined(value)) return Value("null");
    if (is_string(value)) return value;
    if (is_real(value)) {
        // Fixed point with 16 decimals, then the trailing zeros and at most one point go.
        Value t = b::string_format(value, 0, 16);
        const char* s = t.Text();
        size_t i = s ? strlen(s) : 0;
        while (i >= 1) {
            if (s[i - 1] == '0') {
                --i;
                continue;
            }
            // The loop ends at the point whether or not it is removed, so zeros before it are
            // kept: 100 is formatted with sixteen zeros behind the point and becomes "100", not
            // "1", while 2.5 stops at the 5 and stays "2.5".
            if (s[i - 1] == '.') --i;
            break;
        }
        return b::string_copy(t, 1, (double)i);
    }
    return b::string(value);
}

}  // namespace rpc

using namespace rpc;

// ---- Scalar codecs ----

namespace {
// A bad buffer index gets the buffer write's own report.
void WriteCode(const Value& buffer, int code, const Value& value) {
    if (IBuffer* to = BufferAt(buffer)) WriteScalar(to, code, value.v);
    else b::buffer_write(buffer, 1, code);
}
Value ReadAs(const Value& buffer, int type) { return b::buffer_read(buffer, type); }
// Keeps one byte of the tag, so the shift by four in the callers gives 0 to 15 even if a larger
// number was passed.
int Tag(const Value& tag) { return (int)(tag.Int64() & 0xFF); }
}  // namespace

TSL_SCRIPT(rpc_impl_type_init_readers__nil) { return Value(); }
TSL_SCRIPT(rpc_impl_type_init_readers__bool) { return Value(args[1].Int64() > 15 ? 1.0 : 0.0); }
TSL_SCRIPT(rpc_impl_type_init_readers__s4) { return Value::Adopt(RValue_Int64((args[1].Int64() >> 4) - 8)); }
TSL_SCRIPT(rpc_impl_type_init_readers__u8) { return ReadAs(args[0], 1); }
TSL_SCRIPT(rpc_impl_type_init_readers__s12) {
    Value buffer = args[0];
    // The high part is a multiple of 256, so its low eight bits are zero and joining with | equals
    // adding: -512 | 212 is -300. Reader::One computes the same value without the script call; a
    // change to the format has to be made in both.
    int64_t h = (int64_t)((Tag(args[1]) >> 4) - 8) * 256;
    return Value::Adopt(RValue_Int64(h | ReadAs(buffer, 1).Int64()));
}
TSL_SCRIPT(rpc_impl_type_init_readers__u16) { return ReadAs(args[0], 3); }
TSL_SCRIPT(rpc_impl_type_init_readers__s20) {
    Value buffer = args[0];
    int64_t h = (int64_t)((Tag(args[1]) >> 4) - 8) * 65536;
    return Value::Adopt(RValue_Int64(h | ReadAs(buffer, 3).Int64()));
}
TSL_SCRIPT(rpc_impl_type_init_readers__u32) { return ReadAs(args[0], 5); }
TSL_SCRIPT(rpc_impl_type_init_readers__s32) { return ReadAs(args[0], 6); }
TSL_SCRIPT(rpc_impl_type_init_readers__s64) { return ReadAs(args[0], 12); }
// Buffer types 8 and 9 are the 32-bit and 64-bit floats, in keeping with codes 10 and 11 in
// Reader::One, whatever the script names suggest.
TSL_SCRIPT(rpc_impl_type_init_readers__u161) { return ReadAs(args[0], 8); }
TSL_SCRIPT(rpc_impl_type_init_readers__u321) { return ReadAs(args[0], 9); }
TSL_SCRIPT(rpc_impl_type_init_readers__string) { return ReadAs(args[0], 11); }
TSL_SCRIPT(rpc_impl_type_init_readers__ext) {
    // Takes the kind byte and hands the rest to the reader in that slot. The library's own
    // container readers run the check on the payload themselves before building anything.
    Value buffer = args[0];
    Value kind = ReadAs(buffer, 1);
    Value table = global[g::g_rpc_impl_type_ext_readers];
    return CallScriptIndex(table[kind], buffer);
}

TSL_SCRIPT(rpc_impl_type_init_writers__nil) {
    Value buffer = args[0];
    WriteCode(buffer, 0, Value());
    return 0;
}
// The scripts share WriteScalar with the direct path in Writer::Wrapper, so a value gets the same
// bytes whether its codec is run in place or called as a script.
#define RPC_WRITER(name, code)                   \
    TSL_SCRIPT(rpc_impl_type_init_writers__##name) { \
        Value buffer = args[0];                  \
        WriteCode(buffer, code, args[1]);        \
        return 0;                                \
    }
RPC_WRITER(bool, 1)
RPC_WRITER(s4, 2)
RPC_WRITER(u8, 3)
RPC_WRITER(s12, 4)
RPC_WRITER(u16, 5)
RPC_WRITER(s20, 6)
RPC_WRITER(u32, 7)
RPC_WRITER(s32, 8)
RPC_WRITER(s64, 9)
RPC_WRITER(u161, 10)
RPC_WRITER(u321, 11)
RPC_WRITER(string, 12)
#undef RPC_WRITER
TSL_SCRIPT(rpc_impl_type_init_writers__ext) {
    b::show_error("Cannot write type-ext directly", false);
    return 0;
}

// ---- The tables ----

namespace {
// Places the scripts in the order given, which is the type code or the container kind. Slots that
// get no script stay undefined.
Value Table(std::initializer_list<GlobalId> entries, int size) {
    Value a = b::array_create(size, Value());
    int i = 0;
    for (GlobalId e : entries) {
        // The codec tables list 14 scripts for 15 slots. After code 12 the counter jumps from 13
        // to 14, so the container codec lands on the code its tag uses and slot 13 stays
        // undefined. The tables of five kinds do not get that far.
        if (i == 13 && size == 15) ++i;
        a[i++] = global[e].Peek();
    }
    return a;
}
}  // namespace

TSL_SCRIPT(rpc_impl_type_init_readers) {
    return Table({g::f_rpc_impl_type_init_readers__nil, g::f_rpc_impl_type_init_readers__bool,
                  g::f_rpc_impl_type_init_readers__s4, g::f_rpc_impl_type_init_readers__u8,
                  g::f_rpc_impl_type_init_readers__s12, g::f_rpc_impl_type_init_readers__u16,
                  g::f_rpc_impl_type_init_readers__s20, g::f_rpc_impl_type_init_readers__u32,
                  g::f_rpc_impl_type_init_readers__s32, g::f_rpc_impl_type_init_readers__s64,
                  g::f_rpc_impl_type_init_readers__u161, g::f_rpc_impl_type_init_readers__u321,
                  g::f_rpc_impl_type_init_readers__string, g::f_rpc_impl_type_init_readers__ext},
                 15);
}
TSL_SCRIPT(rpc_impl_type_init_writers) {
    return Table({g::f_rpc_impl_type_init_writers__nil, g::f_rpc_impl_type_init_writers__bool,
                  g::f_rpc_impl_type_init_writers__s4, g::f_rpc_impl_type_init_writers__u8,
                  g::f_rpc_impl_type_init_writers__s12, g::f_rpc_impl_type_init_writers__u16,
                  g::f_rpc_impl_type_init_writers__s20, g::f_rpc_impl_type_init_writers__u32,
                  g::f_rpc_impl_type_init_writers__s32, g::f_rpc_impl_type_init_writers__s64,
                  g::f_rpc_impl_type_init_writers__u161, g::f_rpc_impl_type_init_writers__u321,
                  g::f_rpc_impl_type_init_writers__string, g::f_rpc_impl_type_init_writers__ext},
                 15);
}
TSL_SCRIPT(rpc_impl_type_ext_readers_init_readers) {
    return Table({g::f_rpc_impl_type_ext_read_array, g::f_rpc_impl_type_ext_read_array2d, g::f_rpc_impl_type_ext_read_map,
                  g::f_rpc_impl_type_ext_read_list, g::f_rpc_impl_type_ext_read_buffer},
                 5);
}
TSL_SCRIPT(rpc_impl_type_ext_writers_init_readers) {
    return Table({g::f_rpc_impl_type_ext_write_array, g::f_rpc_impl_type_ext_write_array2d,
                  g::f_rpc_impl_type_ext_write_map, g::f_rpc_impl_type_ext_write_list,
                  g::f_rpc_impl_type_ext_write_buffer},
                 5);
}

// ---- Values ----

namespace {
constexpr int32_t kTopDepth = 0;

// Refuses a value: nothing built, the position at the buffer's end so that the reads after it
// are refused too.
Value Refuse(IBuffer* from, int32_t at, const char* reason) {
    // With the position at the end, a following checked read fails with "no value left" instead of
    // taking the middle of the bad value for a new one.
    from->m_Position = from->m_Size;
    rpc::Log(3, Value("bad value at byte ") + b::string(Value((double)at)) + Value(": ") + Value(reason));
    return Value();
}

// A negative kind reads a whole value with its tag; 0 to 4 reads just that container's payload.
// The check covers the full extent before the reader builds the first part, so a fault in the last
// element leaves no half-filled map or list behind. An unknown buffer is read once through the
// runtime for its own error report.
Value ReadChecked(const Value& buffer, int kind, bool* refused = nullptr) {
    IBuffer* from = BufferAt(buffer);
    if (!from) {
        if (refused) *refused = true;
        b::buffer_read(buffer, 1);
        return Value();
    }
    int32_t start = from->m_Position;
    if (kind < 0) {
        ValueCheck c = CheckValue(from->m_pData, from->m_Size, start);
        if (!c.ok) {
            if (refused) *refused = true;
            return Refuse(from, c.badAt, c.reason);
        }
        Reader r{from, buffer};
        return r.One();
    }
    ValueCheck c = CheckPayload(from->m_pData, from->m_Size, start, kind);
    if (!c.ok) return Refuse(from, c.badAt, c.reason);
    Reader r{from, buffer};
    return r.Container(kind);
}

// The scalars that need neither the tables nor a growing buffer, as the writer writes them; false
// leaves the value to the writer. Every frame of an online game sends its sync values this way.
template <int N>
[[gnu::always_inline]] inline bool PutTaggedFast(IBuffer* b, uint8_t tag, uint64_t bits) {
    uint8_t bytes[1 + N];
    bytes[0] = tag;
    for (int i = 0; i < N; ++i) bytes[1 + i] = (uint8_t)(bits >> (8 * i));
    return PutFast(b, bytes, 1 + N);
}

// Uses the same tags and widths as Writer::Write: 11 for a real, 8 and 9 for the two integers. The
// two must be changed together, because which one runs depends on the buffer's kind and room.
bool WriteScalarFast(IBuffer* b, const RValue& v) {
    switch (v.Kind()) {
    case VALUE_REAL: {
        uint64_t bits;
        memcpy(&bits, &v.real, 8);
        return PutTaggedFast<8>(b, 11, bits);
    }
    case VALUE_INT32: return PutTaggedFast<4>(b, 8, (uint32_t)v.v32);
    case VALUE_INT64: return PutTaggedFast<8>(b, 9, (uint64_t)v.v64);
    default: return false;
    }
}

// A negative kind writes the whole value; 0 to 4 writes one container's payload without tag or
// kind byte, for the scripts that the container table calls. Those start one level deeper,
// matching CheckPayload.
void WriteTop(const Value& buffer, const RValue& value, int kind) {
    IBuffer* to = BufferAt(buffer);
    if (!to) {
        b::buffer_write(buffer, 1, 0);
        return;
    }
    Writer w{to, buffer};
    if (kind < 0) w.Write(value, kTopDepth);
    else w.Container(kind, Value(value), kTopDepth + 1);
}
}  // namespace

void rpc::WriteValue(const Value& buffer, const Value& value) {
    // A failed fast attempt has written nothing, so the full writer can start again from the same
    // position. A buffer that does not exist also goes on to WriteTop, which makes the runtime
    // report it.
    if (IBuffer* to = BufferAt(buffer.v); to && WriteScalarFast(to, value.v)) return;
    WriteTop(buffer, value.v, -1);
}

Value rpc::ReadValue(const Value& buffer, bool* refused) {
    // Cleared first, so the caller's flag is right after a success too. It is needed because a
    // refused value and a properly sent undefined both come back as undefined.
    if (refused) *refused = false;
    return ReadChecked(buffer, -1, refused);
}

TSL_SCRIPT(rpc_impl_write) {
    const RValue& value = args.Peek(1).Raw();
    if (IBuffer* to = BufferAt(args.Peek(0).Raw()); to && WriteScalarFast(to, value)) return 0;
    Value buffer = args[0];
    WriteTop(buffer, value, -1);
    return 0;
}

TSL_SCRIPT(rpc_impl_read) { return ReadChecked(args[0], -1); }

// The read and write scripts of one kind handle the payload alone. On reading, the tag and kind
// byte were consumed by the caller; on writing, they must have been written before.
#define RPC_CONTAINER(name, kind)                                                        \
    TSL_SCRIPT(rpc_impl_type_ext_read_##name) { return ReadChecked(args[0], kind); }     \
    TSL_SCRIPT(rpc_impl_type_ext_write_##name) {                                         \
        Value buffer = args[0];                                                          \
        WriteTop(buffer, args.Peek(1).Raw(), kind);                                      \
        return 0;                                                                        \
    }
RPC_CONTAINER(array, 0)
RPC_CONTAINER(array2d, 1)
RPC_CONTAINER(map, 2)
RPC_CONTAINER(list, 3)
RPC_CONTAINER(buffer, 4)
#undef RPC_CONTAINER
