#include "script/value.h"
#include "script/value_private.h"
#include "core/memory.h"

#include <cstdlib>
#include <cstring>

ValueObjectHooks Value_ObjectHooks = {};

// ---- Strings ----

// The text of a record made here lives in the same block, right after the record: one allocation
// per string. A record whose text was replaced by a separate block frees that block too.
static char* InlineText(RefString* rs) { return (char*)(rs + 1); }

RefString* RefString_NewBuffer(size_t length) {
    if (length > 0x7ffffffe) {
        MemoryManager_ReportFailure((uint64_t)length + sizeof(RefString) + 1);
        length = 0;
    }
    RefString* rs = (RefString*)MemoryManager_Alloc(sizeof(RefString) + length + 1, VALUE_VM_FILE, __LINE__, false);
    rs->text = InlineText(rs);
    rs->text[0] = 0;
    rs->text[length] = 0;
    rs->length = (int32_t)length;
    rs->refCount = 1;
    return rs;
}

RefString* RefString_New(const char* text, size_t length) {
    if (!text) {
        RefString* rs = (RefString*)MemoryManager_Alloc(sizeof(RefString), VALUE_VM_FILE, __LINE__, false);
        rs->text = nullptr;
        rs->length = 0;
        rs->refCount = 1;
        return rs;
    }
    RefString* rs = RefString_NewBuffer(length);
    memcpy(rs->text, text, (size_t)rs->length);
    return rs;
}

void RefString_Release(RefString* rs) {
    if (__atomic_sub_fetch(&rs->refCount, 1, __ATOMIC_ACQ_REL) != 0) return;
    if (rs->text && rs->text != InlineText(rs)) MemoryManager_Free(rs->text);
    rs->text = nullptr;
    rs->length = 0;
    MemoryManager_Free(rs);
}

void RefString_Unref(RefString* rs) {
    if (rs) RefString_Release(rs);
}

// ---- Freeing ----

static void Array_Destroy(RefArray* dying) {
    // Nested arrays that die with this one are queued, linked through their (no longer needed) owner
    // field, instead of freed recursively: a deeply nested array must not exhaust the stack.
    dying->owner = nullptr;
    RefArray* queue = dying;
    while (RefArray* a = queue) {
        queue = (RefArray*)a->owner;
        for (int32_t r = 0; r < a->rowCount; ++r) {
            RefArrayRow& row = a->rows[r];
            for (int32_t i = 0; i < row.length; ++i) {
                RValue& item = row.items[i];
                if (item.Kind() == VALUE_ARRAY && item.arr) {
                    RefArray* inner = item.arr;
                    if (inner->owner == &item) inner->owner = nullptr;
                    if (__atomic_sub_fetch(&inner->refCount, 1, __ATOMIC_ACQ_REL) <= 0) {
                        inner->owner = (RValue*)queue;
                        queue = inner;
                    }
                } else if (RValue_NeedsFree(item)) {
                    RValue_FreeSlow(&item);
                }
                item.v64 = 0;
                item.flags = 0;
                item.kind = VALUE_UNDEFINED;
            }
            MemoryManager_Free(row.items);
        }
        MemoryManager_Free(a->rows);
        MemoryManager_Free(a);
    }
}

void Array_Release(RValue* holder, RefArray* a) {
    // The owner is cleared before the count drops: once it has dropped another holder may free the array.
    if (a->owner == holder) a->owner = nullptr;
    if (holder) holder->flags &= ~RVALUE_FLAG_OWNED;
    if (__atomic_sub_fetch(&a->refCount, 1, __ATOMIC_ACQ_REL) <= 0) Array_Destroy(a);
}

void RValue_FreeSlow(RValue* v) {
    switch (v->Kind()) {
    case VALUE_STRING:
        if (v->str) RefString_Release(v->str);
        v->str = nullptr;
        break;
    case VALUE_ARRAY:
        if (v->arr) Array_Release(v, v->arr);
        v->arr = nullptr;
        break;
    case VALUE_PTR:
        if ((v->flags & RVALUE_FLAG_OWNED) && v->ptr) {
            delete (OwnedPointer*)v->ptr;
            v->ptr = nullptr;
        }
        break;
    default:
        break;
    }
}

void RValue_Free(RValue* v) {
    if (RValue_NeedsFree(*v)) RValue_FreeSlow(v);
}

// ---- Copying and setting ----

void RValue_Copy(RValue* dst, const RValue* src) {
    dst->kind = src->kind;
    dst->flags = src->flags;
    switch (src->Kind()) {
    case VALUE_REAL: case VALUE_INT64: case VALUE_BOOL:
        dst->v64 = src->v64;
        break;
    case VALUE_STRING:
        dst->str = src->str;
        if (dst->str) __atomic_add_fetch(&dst->str->refCount, 1, __ATOMIC_RELAXED);
        break;
    case VALUE_ARRAY:
        dst->arr = src->arr;
        dst->flags &= ~RVALUE_FLAG_OWNED;
        if (dst->arr) {
            Array_AddRef(dst->arr);
            if (!dst->arr->owner) Array_SetOwner(dst->arr, const_cast<RValue*>(src));
        }
        break;
    case VALUE_PTR:
        // The copy shares the pointer but not its ownership: two owners would delete it twice.
        dst->ptr = src->ptr;
        dst->flags &= ~RVALUE_FLAG_OWNED;
        break;
    case VALUE_OBJECT:
        dst->ptr = src->ptr;
        if (dst->obj && Value_ObjectHooks.writeBarrier) Value_ObjectHooks.writeBarrier(dst->obj);
        break;
    case VALUE_INT32: case VALUE_ITERATOR:
        dst->v64 = 0;
        dst->v32 = src->v32;
        break;
    default:
        dst->v64 = 0;
        break;
    }
}

void RValue_InitString(RValue* v, const char* text) {
    v->str = RefString_New(text, text ? strlen(text) : 0);
    v->kind = VALUE_STRING;
}

void RValue_AssignString(RValue* v, const char* text) {
    // The text may live in the value being replaced: make the new record before freeing the old.
    RefString* rs = RefString_New(text, text ? strlen(text) : 0);
    RValue_Free(v);
    v->flags = 0;
    v->kind = VALUE_STRING;
    v->str = rs;
}

void RValue_SetRefString(RValue* v, RefString* rs) {
    if (rs) __atomic_add_fetch(&rs->refCount, 1, __ATOMIC_RELAXED);
    RValue_Free(v);
    v->flags = 0;
    v->kind = VALUE_STRING;
    v->str = rs;
}

const char* RValue_GetText(const RValue* v) {
    if (v->Kind() != VALUE_STRING || !v->str) return nullptr;
    return v->str->text;
}

// ---- Text routines and tagged blocks ----

char* String_Duplicate(const char* text) {
    if (!text) return nullptr;
    size_t n = strlen(text);
    char* copy = (char*)MemoryManager_Alloc(n + 1, VALUE_CODE_FILE, __LINE__, false);
    memcpy(copy, text, n + 1);
    return copy;
}

char* String_Concat(const char* a, const char* b) {
    if (!a) return String_Duplicate(b);
    if (!b) return String_Duplicate(a);
    size_t na = strlen(a), nb = strlen(b);
    char* out = (char*)MemoryManager_Alloc(na + nb + 1, VALUE_CODE_FILE, __LINE__, false);
    memcpy(out, a, na);
    memcpy(out + na, b, nb + 1);
    return out;
}

size_t String_LengthBounded(const char* block, size_t limit) {
    return block ? strnlen(block, limit) : 0;
}

void* Code_Alloc(size_t size) { return MemoryManager_Alloc(size, VALUE_CODE_FILE, __LINE__, false); }
void* Code_Realloc(void* block, size_t size) { return MemoryManager_ReAlloc(block, size, VALUE_CODE_FILE, __LINE__); }
void Code_FreeMemory(void* block) { MemoryManager_Free(block); }
void VM_FreeMemory(void* block) { MemoryManager_Free(block); }
