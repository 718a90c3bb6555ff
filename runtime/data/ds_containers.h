// Stacks, queues and priority queues of script values. Storage grows 16 records at a time.
#pragma once
#include <cstdint>

#include "script/value.h"

class CDS_Stack {
public:
    CDS_Stack() = default;
    virtual ~CDS_Stack();
    CDS_Stack(const CDS_Stack&) = delete;
    CDS_Stack& operator=(const CDS_Stack&) = delete;

    void Push(const RValue* value);
    // The old top's slot (copy it at once; it stays until a push overwrites it), or null when empty.
    RValue* Pop();
    RValue* Top() { return m_count > 0 ? &m_values[m_count - 1] : nullptr; }
    int32_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    void Clear();
    void Assign(const CDS_Stack* source);
    const RValue* At(int32_t i) const { return &m_values[i]; }
    int32_t Capacity() const { return m_capacity; }
    RValue* Storage() { return m_values; }

    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);
    void Swap(CDS_Stack& other);

private:
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    RValue* m_values = nullptr;
};

class CDS_Queue {
public:
    CDS_Queue() = default;
    virtual ~CDS_Queue();
    CDS_Queue(const CDS_Queue&) = delete;
    CDS_Queue& operator=(const CDS_Queue&) = delete;

    void Enqueue(const RValue* value);
    // The oldest value's slot (copy it at once), or null when empty.
    RValue* Dequeue();
    RValue* Head() { return m_head != m_tail ? &m_values[m_head] : nullptr; }
    RValue* Tail() { return m_head != m_tail ? &m_values[m_tail - 1] : nullptr; }
    int32_t Size() const { return m_tail - m_head; }
    bool Empty() const { return m_head == m_tail; }
    void Clear();
    void Assign(const CDS_Queue* source);
    int32_t HeadIndex() const { return m_head; }
    int32_t TailIndex() const { return m_tail; }
    int32_t Capacity() const { return m_capacity; }
    RValue* Storage() { return m_values; }
    const RValue* Storage() const { return m_values; }

    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);
    // Takes the storage of a reader: capacity records, head .. tail-1 in use.
    void Adopt(RValue* values, int32_t capacity, int32_t head, int32_t tail);
    void Swap(CDS_Queue& other);

private:
    int32_t m_tail = 0;
    int32_t m_head = 0;
    int32_t m_capacity = 0;
    RValue* m_values = nullptr;
};

class CDS_Priority {
public:
    CDS_Priority() = default;
    virtual ~CDS_Priority();
    CDS_Priority(const CDS_Priority&) = delete;
    CDS_Priority& operator=(const CDS_Priority&) = delete;

    void Add(const RValue* value, const RValue* priority);
    void ChangePriority(const RValue* value, const RValue* priority);
    RValue* FindPriority(const RValue* value);
    void DeleteValue(const RValue* value);
    RValue* FindMin();
    RValue* FindMax();
    // out becomes the real 0 when empty, else the removed value.
    void DeleteMin(RValue* out);
    void DeleteMax(RValue* out);
    int32_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    void Clear();
    void Assign(const CDS_Priority* source);
    const RValue* ValueAt(int32_t i) const { return &m_values[i]; }
    const RValue* PriorityAt(int32_t i) const { return &m_priorities[i]; }
    int32_t ValueCapacity() const { return m_valueCapacity; }
    RValue* Values() { return m_values; }
    RValue* Priorities() { return m_priorities; }

    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);
    void Swap(CDS_Priority& other);

private:
    int32_t Select(bool max) const;
    void DeleteAt(int32_t i, RValue* out);

    int32_t m_count = 0;
    int32_t m_valueCapacity = 0;
    RValue* m_values = nullptr;
    int32_t m_priorityCapacity = 0;
    RValue* m_priorities = nullptr;
};
