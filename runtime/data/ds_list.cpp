/*
 * Stores script values in one growable block, where the first m_count slots are the list and the
 * rest is spare capacity. Additions go through Reserve, which alone enlarges the block, so
 * pointers into it may go stale after a growing call. Insert, Delete and Sort move records as raw
 * bytes, and ownership of what a value holds moves with them. Clear also destroys structures named
 * by marks, and the destructor runs it before freeing the block.
 */
#include "data/ds_list.h"

#include <cstring>
#include <utility>

#include "core/console.h"
#include "core/random.h"
#include "data/ds_table.h"
#include "script/code.h"

CDS_List::~CDS_List() {
    Clear();
    Ds_FreeValues(m_values);
}

bool CDS_List::Reserve(int64_t capacity) {
    if (capacity <= m_capacity) return true;
    RValue* grown = Ds_GrowValues(m_values, capacity);
    // On failure the old block and capacity stay in place, so the list remains usable.
    if (!grown) return false;
    m_values = grown;
    m_capacity = (int32_t)capacity;
    return true;
}

void CDS_List::AddSlow(const RValue* value) {
    if (m_count >= m_capacity) {
        // Growth is an eighth of the capacity but at least 16: a full list of 40 goes to 56, one
        // of 800 to 900. If it fails, the value is dropped and the count stays.
        int32_t step = m_capacity / 8 > 16 ? m_capacity / 8 : 16;
        if (!Reserve((int64_t)m_count + step)) return;
    }
    RValue* slot = &m_values[m_count];
    Ds_Store(slot, value);
    ++m_count;
}

void CDS_List::Insert(int32_t position, const RValue* value) {
    if (position < 0 || position > m_count) return;
    if (m_count + 1 > m_capacity && !Reserve((int64_t)m_count + 16)) return;
    RValue copy;
    RValue_Copy(&copy, value);
    memmove(&m_values[position + 1], &m_values[position], sizeof(RValue) * (size_t)(m_count - position));
    // A plain overwrite without a free, because the bytes that were here now live one slot up and
    // still own their payload.
    m_values[position] = copy;
    ++m_count;
}

void CDS_List::Replace(int32_t position, const RValue* value) {
    if ((uint32_t)position >= (uint32_t)m_count) return;
    Ds_Store(&m_values[position], value);
}

bool CDS_List::Set(int32_t position, const RValue* value, RValue* out) {
    if (position < 0) {
        Runtime_RaiseError("DS_LIST index is negative (%d)\n", position);
        return false;
    }
    if (position >= m_count) {
        // Widened to 64 bits so a position near the int32 limit can't wrap. Setting position 10 in
        // a list of 3 makes the count 11, and the slots in between join the list as they are.
        if ((int64_t)position + 1 >= m_capacity && !Reserve((int64_t)position + 1 + 16)) {
            Ds_ReportError("ds_list_set: position too large for a list");
            return false;
        }
        m_count = position + 1;
    }
    RValue* slot = &m_values[position];
    if (out) {
        RValue_Free(out);
        RValue_Copy(out, slot);
    }
    Ds_Store(slot, value);
    return true;
}

void CDS_List::Delete(int32_t position) {
    if ((uint32_t)position >= (uint32_t)m_count) return;
    RValue_Free(&m_values[position]);
    memmove(&m_values[position], &m_values[position + 1], sizeof(RValue) * (size_t)(m_count - position - 1));
    // After the shift the last slot still duplicates its neighbour, so it is reset by hand;
    // freeing it would release a payload still in use.
    RValue& last = m_values[m_count - 1];
    last.v64 = 0;
    last.flags = 0;
    last.kind = VALUE_REAL;
    --m_count;
}

int32_t CDS_List::Find(const RValue* value) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (Ds_Compare(&m_values[i], value) == 0) return i;
    return -1;
}

void CDS_List::Clear() {
    DsLockGuard lock;
    DsCascade cascade(this);
    // Each value is detached before anything is freed, so a nested clear that comes back to this
    // list (a cycle of marks) finds nothing left to free twice.
    int32_t n = m_count;
    m_count = 0;
    for (int32_t i = 0; i < n; ++i) {
        RValue& v = m_values[i];
        // Must run before the mask below, which strips the marks that tell what to release.
        if (v.kind & (DS_MARK_MAP | DS_MARK_LIST)) Ds_ReleaseMarked(&v);
        v.kind &= KIND_MASK;
        RValue_Clear(&v);
    }
}

void CDS_List::Assign(const CDS_List* source) {
    if (!source || source == this) return;
    if (!Reserve(source->m_capacity)) return;
    // Copies the whole capacity of the source, not just its count.
    for (int32_t i = 0; i < source->m_capacity; ++i) {
        RValue_Free(&m_values[i]);
        RValue_Copy(&m_values[i], &source->m_values[i]);
    }
    // Slots above the source's capacity were ours; they are beyond count now and must hold nothing.
    for (int32_t i = source->m_capacity; i < m_count; ++i) RValue_Clear(&m_values[i]);
    m_count = source->m_count;
}

void CDS_List::Sort(bool ascending) {
    // Insertion sort on raw records: ascending keeps equal values in their order, descending
    // reverses them, and values within the precision of each other stay where this rule puts them.
    for (int32_t i = 1; i < m_count; ++i) {
        RValue moving = m_values[i];
        int32_t j = i;
        while (j > 0) {
            int c = Ds_Compare(&m_values[j - 1], &moving);
            // Descending stops only at a strictly greater value, so an equal one is passed over:
            // 2a, 2b becomes 2b, 2a.
            if (ascending ? c <= 0 : c > 0) break;
            m_values[j] = m_values[j - 1];
            --j;
        }
        m_values[j] = moving;
    }
}

void CDS_List::Shuffle() {
    // An empty list gives zero rounds, so no random position is asked for when there is none.
    for (int32_t n = 8 * m_count; n > 0; --n) {
        int32_t a = Random_IRandom(m_count);
        int32_t b = Random_IRandom(m_count);
        std::swap(m_values[a], m_values[b]);
    }
}

void CDS_List::Swap(CDS_List& other) {
    std::swap(m_count, other.m_count);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_values, other.m_values);
}
