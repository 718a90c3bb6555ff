/*
 * Keeps script values in growable arrays for three containers. The stack uses one array and a
 * count, the queue one array with a moving head and tail, and the priority queue two parallel
 * unsorted arrays that it searches from end to end. They share the helpers below for releasing,
 * copying and growing storage. Slots outside the live range may still hold values, so releasing
 * and copying run over the capacity and not the count. Pointers handed out lead into this storage
 * and are good only until it is next changed.
 */
#include "data/ds_containers.h"

#include <cstring>
#include <utility>

#include "data/ds_table.h"

namespace {

// Frees count records and leaves them reading as the real 0.
void FreeRecords(RValue* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) RValue_Free(&values[i]);
    // A container without storage has a null array and capacity 0, so the count is tested before
    // memset sees the pointer.
    if (count > 0) memset((void*)values, 0, sizeof(RValue) * (size_t)count);
}

// Replaces dst's capacity records by copies of src's, growing dst's storage as needed.
bool CopyRecords(RValue*& dst, int32_t& dstCapacity, const RValue* src, int32_t srcCapacity) {
    // The old values go first. If growth then fails, dst keeps its block and capacity, with its
    // records reading as 0.
    FreeRecords(dst, dstCapacity);
    if (srcCapacity > dstCapacity) {
        RValue* grown = Ds_GrowValues(dst, srcCapacity);
        if (!grown) return false;
        dst = grown;
    }
    // Copies the slots outside the live range too, so indexes mean the same in both containers.
    // The capacity may shrink here while the block stays larger.
    for (int32_t i = 0; i < srcCapacity; ++i) RValue_Copy(&dst[i], &src[i]);
    dstCapacity = srcCapacity;
    return true;
}

// The array and capacity change only once growth has succeeded, so a failure leaves the container
// as it was. The wanted size is 64-bit so that adding 16 to a count cannot overflow.
bool Grow(RValue*& values, int32_t& capacity, int64_t wanted) {
    RValue* grown = Ds_GrowValues(values, wanted);
    if (!grown) return false;
    values = grown;
    capacity = (int32_t)wanted;
    return true;
}

}  // namespace

// ---- Stack ----

// Popped values stay in their slots until overwritten, so every slot up to the capacity is
// released here, not only the live ones.
CDS_Stack::~CDS_Stack() { Clear(); }

// The first push makes room for 16 values and the 17th for 32. If growth fails, the value is
// dropped without a report.
void CDS_Stack::Push(const RValue* value) {
    if (m_count >= m_capacity && !Grow(m_values, m_capacity, (int64_t)m_count + 16)) return;
    Ds_Store(&m_values[m_count], value);
    ++m_count;
}

RValue* CDS_Stack::Pop() {
    if (m_count == 0) return nullptr;
    return &m_values[--m_count];
}

// The records must be released before the capacity is zeroed, since it tells how many there are.
// Unlike the queue's Clear, this also gives the block back.
void CDS_Stack::Clear() {
    FreeRecords(m_values, m_capacity);
    Ds_FreeValues(m_values);
    m_values = nullptr;
    m_count = m_capacity = 0;
}

void CDS_Stack::Assign(const CDS_Stack* source) {
    if (!source || source == this) return;
    if (CopyRecords(m_values, m_capacity, source->m_values, source->m_capacity)) m_count = source->m_count;
}

void CDS_Stack::Swap(CDS_Stack& other) {
    std::swap(m_count, other.m_count);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_values, other.m_values);
}

// ---- Queue ----

CDS_Queue::~CDS_Queue() {
    // Clear keeps the block, so it has to be freed separately.
    Clear();
    Ds_FreeValues(m_values);
}

// Room is judged by the tail, not by the size: slots before the head are reused only after Dequeue
// has moved the live values down.
void CDS_Queue::Enqueue(const RValue* value) {
    if (m_tail >= m_capacity && !Grow(m_values, m_capacity, (int64_t)m_tail + 16)) return;
    Ds_Store(&m_values[m_tail], value);
    ++m_tail;
}

RValue* CDS_Queue::Dequeue() {
    if (m_head == m_tail) return nullptr;
    RValue* result = &m_values[m_head];
    ++m_head;
    // Compacts when more than 16 slots lie before the head and they outnumber the live values.
    // With head 17 and tail 33, values 17 to 32 move to 0 to 15, and the result in slot 16 is not
    // touched.
    if (m_head > 16 && m_tail / 2 < m_head) {
        // The result's slot lies past the copied range, so it survives the compaction.
        for (int32_t i = m_head; i < m_tail; ++i) Ds_Store(&m_values[i - m_head], &m_values[i]);
        m_tail -= m_head;
        m_head = 0;
    }
    return result;
}

void CDS_Queue::Clear() {
    // The block stays for reuse; its records read as the real 0 again.
    FreeRecords(m_values, m_capacity);
    // With capacity 0 the next Enqueue goes through Grow, which is given the old block to resize.
    m_head = m_tail = m_capacity = 0;
}

void CDS_Queue::Assign(const CDS_Queue* source) {
    if (!source || source == this) return;
    if (CopyRecords(m_values, m_capacity, source->m_values, source->m_capacity)) {
        m_head = source->m_head;
        m_tail = source->m_tail;
    }
}

// Ownership of values passes to the queue, which later frees it with Ds_FreeValues. The queue's
// own records and block are released first.
void CDS_Queue::Adopt(RValue* values, int32_t capacity, int32_t head, int32_t tail) {
    Clear();
    Ds_FreeValues(m_values);
    m_values = values;
    m_capacity = capacity;
    m_head = head;
    m_tail = tail;
}

void CDS_Queue::Swap(CDS_Queue& other) {
    std::swap(m_tail, other.m_tail);
    std::swap(m_head, other.m_head);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_values, other.m_values);
}

// ---- Priority queue ----

CDS_Priority::~CDS_Priority() { Clear(); }

// Entry i is the value and the priority at index i. New entries are appended without sorting, so
// adding is cheap and finding the minimum or maximum scans them all.
void CDS_Priority::Add(const RValue* value, const RValue* priority) {
    if (m_count >= m_valueCapacity) {
        int64_t wanted = (int64_t)m_count + 16;
        if (!Grow(m_values, m_valueCapacity, wanted)) return;
        if (!Grow(m_priorities, m_priorityCapacity, wanted)) return;
    }
    Ds_Store(&m_values[m_count], value);
    Ds_Store(&m_priorities[m_count], priority);
    ++m_count;
}

// Only the first entry with an equal value changes; later duplicates keep their priority, and an
// unknown value does nothing.
void CDS_Priority::ChangePriority(const RValue* value, const RValue* priority) {
    for (int32_t i = 0; i < m_count; ++i)
        if (Ds_Compare(&m_values[i], value) == 0) {
            Ds_Store(&m_priorities[i], priority);
            return;
        }
}

RValue* CDS_Priority::FindPriority(const RValue* value) {
    for (int32_t i = 0; i < m_count; ++i)
        if (Ds_Compare(&m_values[i], value) == 0) return &m_priorities[i];
    return nullptr;
}

void CDS_Priority::DeleteValue(const RValue* value) {
    for (int32_t i = 0; i < m_count; ++i) {
        if (Ds_Compare(&m_values[i], value) != 0) continue;
        // The gap is filled by the last entry, so order is not kept: deleting A from A, B, C
        // leaves C, B.
        int32_t last = m_count - 1;
        if (i != last) {
            // The last entry's copies stay behind in its slots until overwritten or cleared.
            Ds_Store(&m_values[i], &m_values[last]);
            Ds_Store(&m_priorities[i], &m_priorities[last]);
        } else {
            RValue_Clear(&m_values[i]);
            RValue_Clear(&m_priorities[i]);
        }
        m_count = last;
        return;
    }
}

// Gives the index of the lowest or highest priority, or -1 when empty. The comparison is strict,
// so the lowest index wins a tie: priorities 5, 2, 2 give index 1 for the minimum.
int32_t CDS_Priority::Select(bool max) const {
    if (m_count == 0) return -1;
    int32_t best = 0;
    for (int32_t i = 1; i < m_count; ++i) {
        int c = Ds_Compare(&m_priorities[i], &m_priorities[best]);
        if (max ? c > 0 : c < 0) best = i;
    }
    return best;
}

RValue* CDS_Priority::FindMin() {
    int32_t i = Select(false);
    return i < 0 ? nullptr : &m_values[i];
}

RValue* CDS_Priority::FindMax() {
    int32_t i = Select(true);
    return i < 0 ? nullptr : &m_values[i];
}

void CDS_Priority::DeleteAt(int32_t i, RValue* out) {
    // The value is copied to out before its slot is released.
    RValue_Copy(out, &m_values[i]);
    RValue_Free(&m_values[i]);
    RValue_Free(&m_priorities[i]);
    int32_t last = m_count - 1;
    if (i != last) {
        // Moves the records as they are, without copying through RValue_Copy. The last slots are
        // then overwritten with 0, not freed, because their contents now belong to slot i.
        m_values[i] = m_values[last];
        m_priorities[i] = m_priorities[last];
    }
    m_values[last] = RValue_Real(0);
    m_priorities[last] = RValue_Real(0);
    m_count = last;
}

void CDS_Priority::DeleteMin(RValue* out) {
    RValue_SetReal(out, 0);
    int32_t i = Select(false);
    if (i >= 0) DeleteAt(i, out);
}

void CDS_Priority::DeleteMax(RValue* out) {
    RValue_SetReal(out, 0);
    int32_t i = Select(true);
    if (i >= 0) DeleteAt(i, out);
}

void CDS_Priority::Clear() {
    FreeRecords(m_values, m_valueCapacity);
    FreeRecords(m_priorities, m_priorityCapacity);
    Ds_FreeValues(m_values);
    Ds_FreeValues(m_priorities);
    m_values = m_priorities = nullptr;
    m_count = m_valueCapacity = m_priorityCapacity = 0;
}

// If either array cannot be copied the queue ends up empty, since values and priorities might no
// longer match.
void CDS_Priority::Assign(const CDS_Priority* source) {
    if (!source || source == this) return;
    if (CopyRecords(m_values, m_valueCapacity, source->m_values, source->m_valueCapacity) &&
        CopyRecords(m_priorities, m_priorityCapacity, source->m_priorities, source->m_priorityCapacity))
        m_count = source->m_count;
    else
        m_count = 0;
}

void CDS_Priority::Swap(CDS_Priority& other) {
    std::swap(m_count, other.m_count);
    std::swap(m_valueCapacity, other.m_valueCapacity);
    std::swap(m_values, other.m_values);
    std::swap(m_priorityCapacity, other.m_priorityCapacity);
    std::swap(m_priorities, other.m_priorities);
}
