// CDS_Map: a hash table from script values to script values. Its entries live in bucket chains
// whose order is the map's iteration order (bucket by bucket, each in the order of adding); a
// separate index by full key hash finds an entry without walking a chain.
#pragma once
#include <cstdint>

#include "script/value.h"

struct DsMapNode {
    DsMapNode* prev;
    DsMapNode* next;
    uint32_t hash;
    DsMapNode* sameHashNext;   // the next entry with this hash, in chain order
    RValue key;
    RValue value;
};

// The key hash: CRC-32 of the text, of the double, or of the payload, by the key's kind.
uint32_t DsMap_HashKey(const RValue* key);

class CDS_Map {
public:
    // bucketCount below 1 gives the default 256.
    explicit CDS_Map(int32_t bucketCount = 256);
    virtual ~CDS_Map();
    CDS_Map(const CDS_Map&) = delete;
    CDS_Map& operator=(const CDS_Map&) = delete;

    // The matching entry first in its chain, or null.
    DsMapNode* Find(const RValue* key) const;
    bool Exists(const RValue* key) const { return Find(key) != nullptr; }
    // False (and nothing changes) when the key is there already.
    bool Add(const RValue* key, const RValue* value);
    // As Add, with the key's hash (DsMap_HashKey) worked out by the caller.
    bool AddHashed(uint32_t hash, const RValue* key, const RValue* value);
    // Text key with the text value when given, else the real.
    bool AddPair(const char* key, double real, const char* text);
    // True when the key was there (its value replaced); false when added.
    bool Replace(const RValue* key, const RValue* value);
    // out receives the old value for an existing key, the new one for a new key.
    void Set(const RValue* key, const RValue* value, RValue* out = nullptr);
    // Removes the entry whose key matches; a structure its value's mark names is not destroyed.
    bool Delete(const RValue* key);
    // Destroys nested structures named by marks, then empties the map; the buckets stay.
    void Clear();
    // Becomes a copy of the source (marks included) in the source's iteration order.
    void Assign(const CDS_Map* source);

    // A small map's walk stays in line; a map with buckets goes on through their bits.
    DsMapNode* FindFirst() const { return m_used ? FirstInBuckets() : m_head; }
    DsMapNode* FindLast() const;
    // The entry after (before) the first entry, in iteration order, whose key compares equal.
    DsMapNode* FindNext(const RValue* key) const;
    DsMapNode* FindPrevious(const RValue* key) const;
    // The entry after node in iteration order.
    DsMapNode* Next(const DsMapNode* node) const {
        return node->next || !m_used ? node->next : NextInBuckets(node);
    }
    // Starts the loads of a small map's entries (all of them lie in its newest block), for a
    // reader about to walk many maps whose storage the heap scattered.
    void PrefetchEntries() const;

    int32_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    int32_t BucketCount() const { return m_mask + 1; }

    char* WriteToString() const;
    // Clears first; accepts the hexadecimal form and the older colon text.
    bool ReadFromString(const char* text);

    // Adds an entry without looking for its key (copies of both, the given hash).
    void InsertNew(uint32_t hash, const RValue* key, const RValue* value);
    void Swap(CDS_Map& other);

private:
    struct Bucket {
        DsMapNode* head;
        DsMapNode* tail;
    };
    struct IndexSlot {
        uint32_t hash;
        DsMapNode* first;   // null: free
    };

    DsMapNode* FirstInBuckets() const;
    DsMapNode* NextInBuckets(const DsMapNode* node) const;
    IndexSlot* IndexLookup(uint32_t hash) const;
    void IndexAdd(DsMapNode* node);
    void IndexRemove(DsMapNode* node);
    void IndexGrow();
    void Unlink(DsMapNode* node);
    // Frees every node without looking at marks.
    void ClearNodes();
    DsMapNode* AllocNode();
    void FreeNode(DsMapNode* node);
    void LinkIntoList(DsMapNode* node);
    void LinkIntoBucket(DsMapNode* node);
    void SpreadIntoBuckets();
    // The first (last) bucket at or after (before) b that holds entries, or -1.
    int32_t UsedFrom(int32_t b) const;
    int32_t UsedUpTo(int32_t b) const;

    // A small map keeps its entries in one list, ordered as the buckets would order them
    // (bucket by bucket, each in the order of adding), and makes its buckets only when it grows:
    // most maps hold a few entries, and their 256 buckets would cost more than the entries.
    DsMapNode* m_head = nullptr;
    DsMapNode* m_tail = nullptr;
    // Once made, a bit per bucket says which hold entries; a bucket is read only when its bit is
    // set, so the bucket array is never zeroed, and walks, clears and the first and last entry
    // skip empty buckets a word at a time.
    uint64_t* m_used = nullptr;
    Bucket* m_buckets = nullptr;
    int32_t m_mask = 0;
    int32_t m_count = 0;
    IndexSlot* m_index = nullptr;
    uint32_t m_indexMask = 0;
    int32_t m_indexShift = 0;
    int32_t m_groups = 0;
    // Entries live in blocks of many nodes, recycled through a process-wide cache, so a map that
    // is built and dropped every frame neither calls the heap per entry nor churns its pages.
    struct DsMapNodeBlock* m_blocks = nullptr;
    int32_t m_blockUsed = 0;
    DsMapNode* m_freeNodes = nullptr;
};
