// Helpers shared by the value sources; not for use outside runtime/script.
#pragma once
#include "script/value.h"

// Tags of the memory manager for the value code's blocks.
#define VALUE_CODE_FILE "Files/Code/Code_Main"
#define VALUE_VM_FILE "Files/Code/VM_Exec"

// Owner identity is the slot's address together with its owner flag: a copy never carries the flag,
// so a value that later occupies a dead owner's address is not taken for the owner. The owner field
// itself is only compared, never followed, since it may name a slot that no longer exists.
inline bool Array_IsOwner(const RefArray* a, const RValue* v) {
    return a->owner == v && (v->flags & RVALUE_FLAG_OWNED);
}
inline void Array_SetOwner(RefArray* a, RValue* v) {
    a->owner = v;
    if (v->Kind() == VALUE_ARRAY && v->arr == a) v->flags |= RVALUE_FLAG_OWNED;
}
inline void Array_AddRef(RefArray* a) { __atomic_add_fetch(&a->refCount, 1, __ATOMIC_RELAXED); }
// Drops the holder's reference; frees the array and everything it holds when it was the last.
void Array_Release(RValue* holder, RefArray* a);

// Decodes a one-integer element index into row and column by truncating division.
inline void Array_DecodeIndex(int32_t index, int32_t* i, int32_t* j) {
    *i = index / ARRAY_INDEX_STRIDE;
    *j = index % ARRAY_INDEX_STRIDE;
}

// Appends to a growable block by doubling; the block stays NUL-terminated.
struct TextSink {
    char** cursor;
    char** start;
    int32_t* capacity;
};
void TextSink_Append(TextSink* sink, const char* text, size_t length);
