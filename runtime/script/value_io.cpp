#include "script/value_io.h"
#include "script/value.h"
#include "script/value_private.h"
#include "core/memory.h"

namespace {

constexpr int TYPE_S32 = 6;
constexpr int TYPE_F64 = 9;
constexpr int TYPE_STRING = 11;
constexpr int TYPE_U64 = 12;

// Arrays nest deeper than this only by mistake or in a forged save; past it the writer stores
// undefined and the reader refuses, so neither can exhaust the stack.
constexpr int NESTING_LIMIT = 256;

// The arrays being written, innermost first: an array met again among them is a cycle.
struct WriteFrame {
    const RefArray* array;
    const WriteFrame* outer;
};

bool IsBeingWritten(const RefArray* a, const WriteFrame* frame) {
    for (; frame; frame = frame->outer)
        if (frame->array == a) return true;
    return false;
}

void WriteS32(ValueStream* s, int32_t n) {
    RValue v = RValue_Int32(n);
    s->Write(TYPE_S32, &v);
}

void Serialise(const RValue* value, ValueStream* s, const WriteFrame* frame, int depth) {
    uint32_t kind = value->Kind();
    if (kind == VALUE_ARRAY && value->arr && (depth >= NESTING_LIMIT || IsBeingWritten(value->arr, frame))) {
        // An array inside itself has no finite form: the repeat is saved as undefined.
        WriteS32(s, VALUE_UNDEFINED);
        return;
    }
    WriteS32(s, (int32_t)value->kind);
    switch (kind) {
    case VALUE_REAL: case VALUE_BOOL: {
        RValue d = RValue_Real(value->real);
        s->Write(TYPE_F64, &d);
        break;
    }
    case VALUE_STRING: {
        RValue text = RValue_Undefined();
        RValue_InitString(&text, RValue_GetText(value) ? RValue_GetText(value) : "");
        s->Write(TYPE_STRING, &text);
        RValue_Free(&text);
        break;
    }
    case VALUE_ARRAY: {
        const RefArray* a = value->arr;
        int32_t rows = a ? a->rowCount : 0;
        WriteS32(s, rows);
        WriteFrame inner{a, frame};
        for (int32_t r = 0; r < rows; ++r) {
            WriteS32(s, a->rows[r].length);
            for (int32_t k = 0; k < a->rows[r].length; ++k) Serialise(&a->rows[r].items[k], s, &inner, depth + 1);
        }
        break;
    }
    case VALUE_PTR: {
        RValue p = RValue_Int64((int64_t)(intptr_t)value->ptr);
        s->Write(TYPE_U64, &p);
        break;
    }
    case VALUE_INT32: WriteS32(s, value->v32); break;
    case VALUE_INT64: {
        RValue n = RValue_Int64(value->v64);
        s->Write(TYPE_U64, &n);
        break;
    }
    default:
        break;
    }
}

// Reads one typed item; false when the stream has no such item.
bool ReadItem(ValueStream* s, int type, RValue* out) {
    *out = RValue_Undefined();
    if (s->Read(type, out) == 0) return true;
    RValue_Free(out);
    *out = RValue_Undefined();
    return false;
}

bool ReadInt(ValueStream* s, int type, int64_t* n) {
    RValue v;
    if (!ReadItem(s, type, &v)) return false;
    switch (v.Kind()) {
    case VALUE_INT32: *n = v.v32; break;
    case VALUE_INT64: *n = v.v64; break;
    case VALUE_REAL: *n = Real_ToInt64(v.real); break;
    default: RValue_Free(&v); return false;
    }
    return true;
}

bool Deserialise(RValue* value, ValueStream* s, int depth);

// Counts are believed only as far as the stream bears them out: rows and elements are allocated as
// they arrive (doubling), so a forged count cannot make the reader allocate what is not there.
bool ReadArray(RValue* value, ValueStream* s, int depth) {
    RValue_SetNewArray(value);
    RefArray* a = value->arr;
    int64_t rowCount;
    if (!ReadInt(s, TYPE_S32, &rowCount) || rowCount < 0 || rowCount > INT32_MAX) return false;
    int64_t rowCapacity = 0;
    for (int64_t r = 0; r < rowCount; ++r) {
        int64_t length;
        if (!ReadInt(s, TYPE_S32, &length) || length < 0 || length > INT32_MAX) return false;
        if (r == rowCapacity) {
            rowCapacity = rowCapacity ? rowCapacity * 2 : 4;
            if (rowCapacity > rowCount) rowCapacity = rowCount;
            MemoryManager_Resize(a->rows, (size_t)rowCapacity * sizeof(RefArrayRow), VALUE_CODE_FILE, __LINE__);
        }
        a->rowCount = (int32_t)r + 1;
        RefArrayRow& row = a->rows[r];
        int64_t itemCapacity = 0;
        for (int64_t k = 0; k < length; ++k) {
            RValue item;
            bool ok = Deserialise(&item, s, depth + 1);
            if (k == itemCapacity) {
                itemCapacity = itemCapacity ? itemCapacity * 2 : 4;
                if (itemCapacity > length) itemCapacity = length;
                MemoryManager_Resize(row.items, (size_t)itemCapacity * sizeof(RValue), VALUE_CODE_FILE, __LINE__);
            }
            row.items[k] = item;
            row.length = (int32_t)k + 1;
            if (!ok) return false;
        }
    }
    return true;
}

bool Deserialise(RValue* value, ValueStream* s, int depth) {
    *value = RValue_Undefined();
    int64_t word;
    if (!ReadInt(s, TYPE_S32, &word)) return false;
    uint32_t kind = (uint32_t)word & KIND_MASK;
    value->kind = kind;
    switch (kind) {
    case VALUE_REAL: case VALUE_BOOL: {
        RValue d;
        if (!ReadItem(s, TYPE_F64, &d)) break;
        if (d.Kind() == VALUE_REAL) {
            value->real = d.real;
            return true;
        }
        RValue_Free(&d);
        break;
    }
    case VALUE_STRING: {
        RValue text;
        if (!ReadItem(s, TYPE_STRING, &text)) break;
        const char* t = RValue_GetText(&text);
        value->kind = VALUE_UNDEFINED;
        RValue_AssignString(value, t ? t : "");
        RValue_Free(&text);
        return true;
    }
    case VALUE_ARRAY:
        if (depth < NESTING_LIMIT && ReadArray(value, s, depth)) return true;
        break;
    case VALUE_PTR: {
        int64_t address;
        if (!ReadInt(s, TYPE_U64, &address)) break;
        // Nothing restores a pointer from a save: only its low 32 bits come back, as a number.
        value->ptr = (void*)(uintptr_t)(uint32_t)address;
        return true;
    }
    case VALUE_INT32: {
        int64_t n;
        if (!ReadInt(s, TYPE_S32, &n)) break;
        value->v32 = (int32_t)n;
        return true;
    }
    case VALUE_INT64: {
        int64_t n;
        if (!ReadInt(s, TYPE_U64, &n)) break;
        value->v64 = n;
        return true;
    }
    default:
        return true;
    }
    RValue_Clear(value);
    return false;
}

}  // namespace

void RValue_Serialise(const RValue* value, ValueStream* stream) { Serialise(value, stream, nullptr, 0); }

bool RValue_Deserialise(RValue* value, ValueStream* stream) { return Deserialise(value, stream, 0); }
