// Shared by the data-structure sources of this folder: the index tables, error reports, the
// storage growth helper and the destruction of nested structures.
#pragma once
#include <cstdint>

#include "data/data.h"
#include "script/value.h"

// Grows value storage to count records; the new records read as the real 0. Null when count is
// beyond DS_MAX_ELEMENTS (the block is then unchanged).
RValue* Ds_GrowValues(RValue* block, int64_t count);
void Ds_FreeValues(RValue* block);
void* Ds_GrowSlots(void* block, int64_t count);

// A table of one kind: slot i holds the structure with index i. The lowest free slot is reused
// first; count is the high-water mark and never shrinks.
template <class T>
struct DsIndexTable {
    int32_t capacity = 0;
    T** slots = nullptr;
    int32_t count = 0;

    T* Get(int32_t index) const {
        return (uint32_t)index < (uint32_t)count ? slots[index] : nullptr;
    }
    int32_t Claim(T* object) {
        // Slots below freeHint are all taken, so the scan for the lowest free one starts there.
        for (int32_t i = freeHint; i < count; ++i) {
            if (!slots[i]) {
                slots[i] = object;
                freeHint = i + 1;
                return i;
            }
        }
        if (count >= capacity) {
            slots = (T**)Ds_GrowSlots(slots, (int64_t)count + 16);
            capacity = count + 16;
        }
        slots[count] = object;
        freeHint = count + 1;
        return count++;
    }
    // Empties the slot and hands its structure to the caller.
    T* Take(int32_t index) {
        T* object = Get(index);
        if (object) {
            slots[index] = nullptr;
            if (index < freeHint) freeHint = index;
        }
        return object;
    }
    int32_t freeHint = 0;
};

extern DsIndexTable<CDS_List> g_DsLists;
extern DsIndexTable<CDS_Map> g_DsMaps;
extern DsIndexTable<CDS_Grid> g_DsGrids;
extern DsIndexTable<CDS_Stack> g_DsStacks;
extern DsIndexTable<CDS_Queue> g_DsQueues;
extern DsIndexTable<CDS_Priority> g_DsPriorities;

// The checking switch as the data structures see it (Ds_SelectGridAccessors sets it).
extern bool g_DsChecking;

// A non-fatal runtime-error report: the game goes on.
void Ds_ReportError(const char* message);
inline void Ds_ReportBadIndex() { Ds_ReportError("Data structure with index does not exist."); }

// Largest element count of one structure's storage: beyond it a request is refused instead of
// asking the heap for gigabytes on the strength of one script number or text field.
constexpr int64_t DS_MAX_ELEMENTS = int64_t(1) << 26;

// Nested structures named by marks. A clear detaches each one from its table and destroys it
// after the outermost clear finishes, so cycles end and deep nesting cannot exhaust the stack.
struct DsCascade {
    explicit DsCascade(const void* holder);
    ~DsCascade();
    DsCascade(const DsCascade&) = delete;
    DsCascade& operator=(const DsCascade&) = delete;
};
// Called for each value of a holder being cleared (inside a DsCascade).
void Ds_ReleaseMarked(const RValue* value);

// The value as handed to a script: a copy without nesting marks. Reals, the common case, skip
// the general copy.
inline void Ds_CopyOut(RValue* result, const RValue* stored) {
    if ((stored->kind & KIND_MASK) == VALUE_REAL && !RValue_NeedsFree(*result)) {
        result->real = stored->real;
        result->flags = 0;
        result->kind = VALUE_REAL;
        return;
    }
    RValue_Free(result);
    RValue_Copy(result, stored);
    result->kind &= KIND_MASK;
}
// Frees the slot and stores a copy.
inline void Ds_Store(RValue* slot, const RValue* value) {
    if (value->kind == VALUE_REAL && !RValue_NeedsFree(*slot)) {
        RValue_CopyHalves(slot, value);
        return;
    }
    if (slot == value) return;
    RValue copy;
    RValue_Copy(&copy, value);   // before the free: the value may live inside what the slot holds
    RValue_Free(slot);
    *slot = copy;
}
// Equality and order inside the structures.
inline int Ds_Compare(const RValue* a, const RValue* b) { return RValue_Compare(a, b, DsPrecision, false); }
