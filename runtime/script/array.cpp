#include "script/value.h"
#include "script/value_private.h"
#include "script/code.h"
#include "core/memory.h"

#include <cstring>

ArrayOutOfRange Array_OutOfRange = {false, 0, 0, 0, -1};

namespace {

// Handed out when an element access fails, so that a caller that goes on (catch mode) reads or
// writes a value that belongs to no array. Cleared at every hand-out.
RValue g_ElementSink = {{0}, 0, VALUE_UNDEFINED};

RValue* ElementSink() {
    RValue_Clear(&g_ElementSink);
    return &g_ElementSink;
}

void RecordOutOfRange(int32_t i, int32_t j, int32_t rowCount, int32_t rowLength) {
    Array_OutOfRange.failed = true;
    Array_OutOfRange.first = i;
    Array_OutOfRange.second = j;
    Array_OutOfRange.rowCount = rowCount;
    Array_OutOfRange.rowLength = rowLength;
}

int32_t RefCount(const RefArray* a) { return __atomic_load_n(&a->refCount, __ATOMIC_RELAXED); }

// Makes row i exist with at least j + 1 elements. Growth is exact: new rows are empty, new
// elements the real 0 (the reallocation zero-fills).
RValue* GrowTo(RefArray* a, int32_t i, int32_t j) {
    if (i >= a->rowCount) {
        MemoryManager_Resize(a->rows, (size_t)(i + 1) * sizeof(RefArrayRow), VALUE_CODE_FILE, __LINE__);
        a->rowCount = i + 1;
    }
    RefArrayRow& row = a->rows[i];
    if (j >= row.length) {
        MemoryManager_Resize(row.items, (size_t)(j + 1) * sizeof(RValue), VALUE_CODE_FILE, __LINE__);
        row.length = j + 1;
    }
    return &row.items[j];
}

// Gives the value its own copy of a shared array it does not own.
void SeparateForWrite(RValue* value) {
    RefArray* a = value->arr;
    if (Array_IsOwner(a, value) || RefCount(a) == 1) return;
    value->arr = RefArray_CopyForWrite(a, value);
    value->flags |= RVALUE_FLAG_OWNED;
}

}  // namespace

RefArray* RefArray_Create(RValue* owner) {
    RefArray* a = (RefArray*)MemoryManager_Alloc(sizeof(RefArray), VALUE_CODE_FILE, __LINE__, true);
    a->refCount = 1;
    a->rows = nullptr;
    a->owner = owner;
    a->visitStamp = 0;
    a->rowCount = 0;
    return a;
}

void RValue_SetNewArray(RValue* v) {
    RValue_Free(v);
    v->flags = RVALUE_FLAG_OWNED;
    v->kind = VALUE_ARRAY;
    v->arr = RefArray_Create(v);
}

bool RValue_IsArrayOwner(const RValue* value) {
    return value->Kind() == VALUE_ARRAY && value->arr && Array_IsOwner(value->arr, value);
}

void RValue_ClaimArrayOwner(RValue* slot) {
    if (slot->Kind() == VALUE_ARRAY && slot->arr && !slot->arr->owner) Array_SetOwner(slot->arr, slot);
}

RefArray* RefArray_CopyForWrite(RefArray* array, RValue* writer) {
    if (!array) return nullptr;
    RefArray* copy = RefArray_Create(writer);
    if (array->rowCount > 0) {
        copy->rows = (RefArrayRow*)MemoryManager_Alloc((size_t)array->rowCount * sizeof(RefArrayRow),
                                                      VALUE_CODE_FILE, __LINE__, true);
        copy->rowCount = array->rowCount;
        for (int32_t r = 0; r < array->rowCount; ++r) {
            const RefArrayRow& from = array->rows[r];
            RefArrayRow& to = copy->rows[r];
            if (from.length <= 0) continue;
            to.items = (RValue*)MemoryManager_Alloc((size_t)from.length * sizeof(RValue), VALUE_CODE_FILE, __LINE__, false);
            to.length = from.length;
            for (int32_t k = 0; k < from.length; ++k) RValue_Copy(&to.items[k], &from.items[k]);
        }
    }
    // The writer's reference moves to the copy. Other holders keep the old array alive; should
    // they have let go meanwhile, this was the last reference.
    Array_Release(writer, array);
    return copy;
}

void RefArray_SetValue(RValue* arrayValue, const RValue* source, int32_t index) {
    int32_t i, j;
    Array_DecodeIndex(index, &i, &j);
    RefArray* a = arrayValue->Kind() == VALUE_ARRAY ? arrayValue->arr : nullptr;
    if (i < 0 || j < 0 || !a) {
        int32_t rows = a ? a->rowCount : 0;
        RecordOutOfRange(i, j, rows, a && i >= 0 && i < rows ? a->rows[i].length : -1);
        return;
    }
    // The source may be an element of this very array, which growing would move: copy it first.
    RValue held;
    RValue_Copy(&held, source);
    RValue* element = GrowTo(a, i, j);
    RValue_Free(element);
    *element = held;
}

void RValue_SetIndexed(RValue* slot, const RValue* source, int32_t arrayIndex) {
    if (arrayIndex == ARRAY_INDEX_NONE) {
        if (source->Kind() == VALUE_ARRAY && source->arr && !source->arr->owner)
            Array_SetOwner(source->arr, const_cast<RValue*>(source));
        // Copy before freeing: the source may be the slot itself or live inside what the slot holds.
        RValue held;
        RValue_Copy(&held, source);
        RValue_Free(slot);
        *slot = held;
        return;
    }
    int32_t i, j;
    Array_DecodeIndex(arrayIndex, &i, &j);
    if (i < 0 || j < 0) {
        // Checked before the slot is touched: a store that cannot happen leaves the variable as it was.
        RefArray* a = slot->Kind() == VALUE_ARRAY ? slot->arr : nullptr;
        RecordOutOfRange(i, j, a ? a->rowCount : 0, -1);
        return;
    }
    if (slot->Kind() != VALUE_ARRAY) {
        RValue_Free(slot);
        slot->kind = VALUE_ARRAY;
        slot->arr = nullptr;
        slot->flags &= ~RVALUE_FLAG_OWNED;
    }
    if (!slot->arr) {
        slot->arr = RefArray_Create(slot);
        slot->flags |= RVALUE_FLAG_OWNED;
    } else {
        SeparateForWrite(slot);
    }
    // An array nobody owns is given to the source value, as the store has always done; since the
    // source does not hold the array and carries no owner flag, this makes no one an in-place writer.
    if (!slot->arr->owner) slot->arr->owner = const_cast<RValue*>(source);
    // Copied before growing: the source may be an element of this array, which growing moves.
    RValue held;
    RValue_Copy(&held, source);
    RValue* element = GrowTo(slot->arr, i, j);
    RValue_Free(element);
    *element = held;
}

bool RValue_CopyIndexed(RValue* result, RValue* slot, int32_t arrayIndex) {
    if (arrayIndex == ARRAY_INDEX_NONE) {
        RValue held;
        RValue_Copy(&held, slot);
        RValue_Free(result);
        *result = held;
        return true;
    }
    if (slot->Kind() != VALUE_ARRAY) {
        Runtime_RaiseError("trying to index a variable which is not an array");
        RValue held;
        RValue_Copy(&held, slot);
        RValue_Free(result);
        *result = held;
        return true;
    }
    int32_t i, j;
    Array_DecodeIndex(arrayIndex, &i, &j);
    RefArray* a = slot->arr;
    if (a && !a->owner) Array_SetOwner(a, slot);
    int32_t rows = a ? a->rowCount : 0;
    if (i < 0 || i >= rows || j < 0 || j >= a->rows[i].length) {
        RecordOutOfRange(i, j, rows, i >= 0 && i < rows ? a->rows[i].length : -1);
        RValue_SetReal(result, 0);
        return false;
    }
    RValue held;
    RValue_Copy(&held, &a->rows[i].items[j]);
    RValue_Free(result);
    *result = held;
    return true;
}

RValue* RValue_ArrayElement(RValue* value, int32_t index) {
    if (value->Kind() != VALUE_ARRAY || !value->arr) {
        Runtime_RaiseError("trying to index variable that is not an array");
        return value;
    }
    RefArray* a = value->arr;
    if (!a->owner) Array_SetOwner(a, value);
    int32_t i, j;
    Array_DecodeIndex(index, &i, &j);
    if (i < 0 || i >= a->rowCount) {
        RecordOutOfRange(i, j, a->rowCount, -1);
        Runtime_RaiseError("first index out of bounds request %d maximum size is %d", i, a->rowCount);
        return ElementSink();
    }
    RefArrayRow& row = a->rows[i];
    if (j < 0 || j >= row.length) {
        RecordOutOfRange(i, j, a->rowCount, row.length);
        Runtime_RaiseError("second index out of bounds request %d,%d maximum size is %d", i, j, a->rowCount);
        return ElementSink();
    }
    return &row.items[j];
}

RValue* RValue_ArrayElementIfPresent(RValue* value, int32_t index) {
    if (value->Kind() == VALUE_UNSET) {
        Runtime_RaiseError("ARRAY argument is unset");
        return nullptr;
    }
    if (value->Kind() != VALUE_ARRAY || !value->arr) return nullptr;
    RefArray* a = value->arr;
    int32_t i, j;
    Array_DecodeIndex(index, &i, &j);
    if (i < 0 || i >= a->rowCount || j < 0 || j >= a->rows[i].length) return nullptr;
    return &a->rows[i].items[j];
}

RValue* RValue_ArrayElementForWrite(RValue* value, int32_t index) {
    int32_t i, j;
    Array_DecodeIndex(index, &i, &j);
    if (i < 0 || j < 0) {
        // Nothing may be written below the array: report as a read out of range would, and hand out
        // the sink instead of an element.
        RefArray* a = value->Kind() == VALUE_ARRAY ? value->arr : nullptr;
        int32_t rows = a ? a->rowCount : 0;
        RecordOutOfRange(i, j, rows, -1);
        if (i < 0) Runtime_RaiseError("first index out of bounds request %d maximum size is %d", i, rows);
        else Runtime_RaiseError("second index out of bounds request %d,%d maximum size is %d", i, j, rows);
        return ElementSink();
    }
    if (value->Kind() == VALUE_ARRAY && value->arr) SeparateForWrite(value);
    else RValue_SetNewArray(value);
    return GrowTo(value->arr, i, j);
}
