// CDS_List: a growable array of script values addressed from 0. Values are stored by copy; a
// value may carry a nesting mark, and the list then owns the structure it names.
#pragma once
#include <cstdint>

#include "script/value.h"

class CDS_List {
public:
    CDS_List() = default;
    virtual ~CDS_List();
    CDS_List(const CDS_List&) = delete;
    CDS_List& operator=(const CDS_List&) = delete;

    void Add(const RValue* value) {
        // Appending a real into storage that is already there is the hot path of every list.
        if (m_count < m_capacity && value->kind == VALUE_REAL && !RValue_NeedsFree(m_values[m_count])) {
            RValue_CopyHalves(&m_values[m_count++], value);
            return;
        }
        AddSlow(value);
    }
    // Positions 0 .. count (count appends); any other does nothing.
    void Insert(int32_t position, const RValue* value);
    // Positions 0 .. count-1; any other does nothing.
    void Replace(int32_t position, const RValue* value);
    // Raises count to position + 1 when needed; out (when given) receives the old value. A negative
    // position is the fatal "DS_LIST index is negative" error. False when nothing was stored.
    bool Set(int32_t position, const RValue* value, RValue* out = nullptr);
    void Delete(int32_t position);
    RValue* Get(int32_t position) {
        return (uint32_t)position < (uint32_t)m_count ? &m_values[position] : nullptr;
    }
    const RValue* Get(int32_t position) const {
        return (uint32_t)position < (uint32_t)m_count ? &m_values[position] : nullptr;
    }
    int32_t Find(const RValue* value) const;
    int32_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    int32_t Capacity() const { return m_capacity; }
    // Destroys nested structures named by marks, frees every value; the storage stays.
    void Clear();
    void Assign(const CDS_List* source);
    void Sort(bool ascending);
    void Shuffle();
    // Text form; the text is a new block the caller frees with MemoryManager_Free.
    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);

    // Exchanges the contents of two lists (readers build into a scratch list, then swap).
    void Swap(CDS_List& other);

private:
    void AddSlow(const RValue* value);
    bool Reserve(int64_t capacity);

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    RValue* m_values = nullptr;
};
