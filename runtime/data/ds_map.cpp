#include "data/ds_map.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "data/digest.h"
#include "data/ds_table.h"

namespace {

constexpr int32_t MAP_MAX_BUCKETS = 1 << 20;
constexpr uint32_t INDEX_MIN_CAPACITY = 16;

double KeyAsReal(const RValue* key) {
    switch (key->Kind()) {
    case VALUE_INT32: return (double)key->v32;
    case VALUE_INT64: return (double)key->v64;
    case VALUE_BOOL: return key->real;
    default: return 0.0;
    }
}

void InitNode(DsMapNode* node, uint32_t hash, const RValue* key, const RValue* value) {
    node->prev = node->next = nullptr;
    node->sameHashNext = nullptr;
    node->hash = hash;
    RValue_Copy(&node->key, key);
    RValue_Copy(&node->value, value);
}

void ReleaseNode(DsMapNode* node) {
    node->key.kind &= KIND_MASK;
    node->value.kind &= KIND_MASK;
    RValue_Free(&node->key);
    RValue_Free(&node->value);
}

// ---- Storage cache shared by every map (maps are made on worker threads too) ----

constexpr int NODES_PER_BLOCK = 63;
constexpr int MAX_CACHED_BLOCKS = 1024;             // about 4 MB of entries
constexpr int MAX_INDEX_LOG2 = 24;
constexpr size_t MAX_CACHED_INDEX_BYTES = 8u << 20;

std::mutex& CacheMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

}  // namespace

struct DsMapNodeBlock {
    DsMapNodeBlock* next;
    DsMapNode nodes[NODES_PER_BLOCK];
};

namespace {

DsMapNodeBlock* g_FreeBlocks = nullptr;
int g_FreeBlockCount = 0;
// Free index arrays by the log2 of their slot count; each links through its first slot.
void* g_FreeIndexes[MAX_INDEX_LOG2 + 1] = {};
size_t g_CachedIndexBytes = 0;

DsMapNodeBlock* TakeBlock() {
    {
        std::lock_guard<std::mutex> lock(CacheMutex());
        if (DsMapNodeBlock* b = g_FreeBlocks) {
            g_FreeBlocks = b->next;
            --g_FreeBlockCount;
            return b;
        }
    }
    return (DsMapNodeBlock*)::operator new(sizeof(DsMapNodeBlock));
}

void GiveBlocks(DsMapNodeBlock* blocks) {
    while (blocks) {
        DsMapNodeBlock* next = blocks->next;
        bool kept = false;
        {
            std::lock_guard<std::mutex> lock(CacheMutex());
            if (g_FreeBlockCount < MAX_CACHED_BLOCKS) {
                blocks->next = g_FreeBlocks;
                g_FreeBlocks = blocks;
                ++g_FreeBlockCount;
                kept = true;
            }
        }
        if (!kept) ::operator delete(blocks);
        blocks = next;
    }
}

template <class Slot>
Slot* TakeIndex(uint32_t capacity) {
    int log2 = __builtin_ctz(capacity);
    void* cached = nullptr;
    if (log2 <= MAX_INDEX_LOG2) {
        std::lock_guard<std::mutex> lock(CacheMutex());
        if ((cached = g_FreeIndexes[log2])) {
            g_FreeIndexes[log2] = *(void**)cached;
            g_CachedIndexBytes -= sizeof(Slot) * capacity;
        }
    }
    if (!cached) cached = ::operator new(sizeof(Slot) * capacity);
    memset(cached, 0, sizeof(Slot) * capacity);
    return (Slot*)cached;
}

template <class Slot>
void GiveIndex(Slot* index, uint32_t capacity) {
    if (!index) return;
    int log2 = __builtin_ctz(capacity);
    size_t bytes = sizeof(Slot) * capacity;
    {
        std::lock_guard<std::mutex> lock(CacheMutex());
        if (log2 <= MAX_INDEX_LOG2 && g_CachedIndexBytes + bytes <= MAX_CACHED_INDEX_BYTES) {
            *(void**)index = g_FreeIndexes[log2];
            g_FreeIndexes[log2] = index;
            g_CachedIndexBytes += bytes;
            return;
        }
    }
    ::operator delete(index);
}

}  // namespace

uint32_t DsMap_HashKey(const RValue* key) {
    switch (key->Kind()) {
    case VALUE_REAL:
        return Crc32_Calc(&key->real, 8);
    case VALUE_STRING:
        return Crc32_CalcText(key->str ? key->str->text : nullptr);
    case VALUE_ARRAY: case VALUE_PTR: case VALUE_VEC3: case VALUE_OBJECT:
    case VALUE_VEC4: case VALUE_VEC44: case VALUE_ACCESSOR:
        return Crc32_Calc(&key->v64, 8);
    case VALUE_UNDEFINED: case VALUE_UNSET:
        return 0;
    default: {
        double d = KeyAsReal(key);
        return Crc32_Calc(&d, 8);
    }
    }
}

CDS_Map::CDS_Map(int32_t bucketCount) {
    if (bucketCount < 1) bucketCount = 256;
    if (bucketCount > MAP_MAX_BUCKETS) bucketCount = MAP_MAX_BUCKETS;
    m_mask = bucketCount - 1;
    m_buckets = new Bucket[(size_t)bucketCount]();
}

CDS_Map::~CDS_Map() {
    Clear();
    delete[] m_buckets;
    if (m_index) GiveIndex(m_index, m_indexMask + 1);
    GiveBlocks(m_blocks);
}

DsMapNode* CDS_Map::AllocNode() {
    if (DsMapNode* n = m_freeNodes) {
        m_freeNodes = n->next;
        return n;
    }
    if (!m_blocks || m_blockUsed == NODES_PER_BLOCK) {
        DsMapNodeBlock* b = TakeBlock();
        b->next = m_blocks;
        m_blocks = b;
        m_blockUsed = 0;
    }
    return &m_blocks->nodes[m_blockUsed++];
}

void CDS_Map::FreeNode(DsMapNode* node) {
    ReleaseNode(node);
    node->next = m_freeNodes;
    m_freeNodes = node;
}

// ---- The hash index: full hash -> the first entry with that hash ----

CDS_Map::IndexSlot* CDS_Map::IndexLookup(uint32_t hash) const {
    if (!m_index) return nullptr;
    uint32_t i = (hash * 0x9E3779B1u) >> m_indexShift;
    for (;;) {
        IndexSlot* s = &m_index[i];
        if (!s->first) return nullptr;
        if (s->hash == hash) return s;
        i = (i + 1) & m_indexMask;
    }
}

void CDS_Map::IndexGrow() {
    uint32_t oldCapacity = m_index ? m_indexMask + 1 : 0;
    uint32_t capacity = oldCapacity ? oldCapacity * 2 : INDEX_MIN_CAPACITY;
    IndexSlot* old = m_index;
    m_index = TakeIndex<IndexSlot>(capacity);
    m_indexMask = capacity - 1;
    m_indexShift = 32 - __builtin_ctz(capacity);
    for (uint32_t k = 0; k < oldCapacity; ++k) {
        if (!old[k].first) continue;
        uint32_t i = (old[k].hash * 0x9E3779B1u) >> m_indexShift;
        while (m_index[i].first) i = (i + 1) & m_indexMask;
        m_index[i] = old[k];
    }
    if (old) GiveIndex(old, oldCapacity);
}

void CDS_Map::IndexAdd(DsMapNode* node) {
    node->sameHashNext = nullptr;
    if (IndexSlot* s = IndexLookup(node->hash)) {
        DsMapNode* last = s->first;
        while (last->sameHashNext) last = last->sameHashNext;
        last->sameHashNext = node;
        return;
    }
    if (!m_index || (uint32_t)(m_groups + 1) * 2 > m_indexMask + 1) IndexGrow();
    uint32_t i = (node->hash * 0x9E3779B1u) >> m_indexShift;
    while (m_index[i].first) i = (i + 1) & m_indexMask;
    m_index[i].hash = node->hash;
    m_index[i].first = node;
    ++m_groups;
}

void CDS_Map::IndexRemove(DsMapNode* node) {
    IndexSlot* s = IndexLookup(node->hash);
    if (!s) return;
    if (s->first != node) {
        DsMapNode* p = s->first;
        while (p->sameHashNext && p->sameHashNext != node) p = p->sameHashNext;
        if (p->sameHashNext == node) p->sameHashNext = node->sameHashNext;
        return;
    }
    if (node->sameHashNext) {
        s->first = node->sameHashNext;
        return;
    }
    // The group is gone: close the gap by shifting later members of the probe run back.
    uint32_t hole = (uint32_t)(s - m_index);
    uint32_t i = hole;
    for (;;) {
        i = (i + 1) & m_indexMask;
        if (!m_index[i].first) break;
        uint32_t ideal = (m_index[i].hash * 0x9E3779B1u) >> m_indexShift;
        // Move it when its ideal slot does not lie cyclically within (hole, i].
        if (((i - ideal) & m_indexMask) >= ((i - hole) & m_indexMask)) {
            m_index[hole] = m_index[i];
            hole = i;
        }
    }
    m_index[hole].first = nullptr;
    m_index[hole].hash = 0;
    --m_groups;
}

// ---- Entries ----

DsMapNode* CDS_Map::Find(const RValue* key) const {
    uint32_t hash = DsMap_HashKey(key);
    IndexSlot* s = IndexLookup(hash);
    if (!s) return nullptr;
    for (DsMapNode* n = s->first; n; n = n->sameHashNext)
        if (Ds_Compare(&n->key, key) == 0) return n;
    return nullptr;
}

void CDS_Map::InsertNew(uint32_t hash, const RValue* key, const RValue* value) {
    DsMapNode* node = AllocNode();
    InitNode(node, hash, key, value);
    Bucket& b = m_buckets[hash & (uint32_t)m_mask];
    node->prev = b.tail;
    if (b.tail) b.tail->next = node;
    else b.head = node;
    b.tail = node;
    IndexAdd(node);
    ++m_count;
}

bool CDS_Map::Add(const RValue* key, const RValue* value) {
    uint32_t hash = DsMap_HashKey(key);
    if (IndexSlot* s = IndexLookup(hash)) {
        for (DsMapNode* n = s->first; n; n = n->sameHashNext)
            if (Ds_Compare(&n->key, key) == 0) return false;
    }
    InsertNew(hash, key, value);
    return true;
}

bool CDS_Map::AddPair(const char* key, double real, const char* text) {
    RValue k, v;
    RValue_InitString(&k, key);
    k.flags = 0;
    if (text) {
        RValue_InitString(&v, text);
        v.flags = 0;
    } else {
        v = RValue_Real(real);
    }
    bool added = Add(&k, &v);
    RValue_Free(&k);
    RValue_Free(&v);
    return added;
}

bool CDS_Map::Replace(const RValue* key, const RValue* value) {
    if (DsMapNode* n = Find(key)) {
        Ds_Store(&n->value, value);
        return true;
    }
    Add(key, value);
    return false;
}

void CDS_Map::Set(const RValue* key, const RValue* value, RValue* out) {
    if (DsMapNode* n = Find(key)) {
        if (out) {
            RValue_Free(out);
            RValue_Copy(out, &n->value);
        }
        Ds_Store(&n->key, key);
        Ds_Store(&n->value, value);
        return;
    }
    if (out) {
        RValue_Free(out);
        RValue_Copy(out, value);
    }
    InsertNew(DsMap_HashKey(key), key, value);
}

void CDS_Map::Unlink(DsMapNode* node) {
    IndexRemove(node);
    Bucket& b = m_buckets[node->hash & (uint32_t)m_mask];
    if (node->prev) node->prev->next = node->next;
    else b.head = node->next;
    if (node->next) node->next->prev = node->prev;
    else b.tail = node->prev;
    --m_count;
}

bool CDS_Map::Delete(const RValue* key) {
    // The entry whose key matches, not merely the first with the same hash: two different keys
    // whose hashes collide must not take each other out.
    DsMapNode* node = Find(key);
    if (!node) return false;
    Unlink(node);
    FreeNode(node);
    return true;
}

void CDS_Map::ClearNodes() {
    for (int32_t b = m_mask; b >= 0; --b) {
        DsMapNode* n = m_buckets[b].head;
        m_buckets[b].head = m_buckets[b].tail = nullptr;
        for (; n; n = n->next) ReleaseNode(n);
    }
    // Every node is free now: the blocks go back whole.
    GiveBlocks(m_blocks);
    m_blocks = nullptr;
    m_blockUsed = 0;
    m_freeNodes = nullptr;
    if (m_index) memset((void*)m_index, 0, sizeof(IndexSlot) * (m_indexMask + 1));
    m_groups = 0;
    m_count = 0;
}

void CDS_Map::Clear() {
    DsLockGuard lock;
    DsCascade cascade(this);
    for (DsMapNode* n = FindFirst(); n; n = Next(n)) {
        if (n->value.kind & (DS_MARK_MAP | DS_MARK_LIST)) Ds_ReleaseMarked(&n->value);
        n->value.kind &= KIND_MASK;
    }
    ClearNodes();
}

void CDS_Map::Assign(const CDS_Map* source) {
    // A map copied onto itself already holds the copy; emptying it first would lose every entry.
    if (!source || source == this) return;
    ClearNodes();
    for (DsMapNode* n = source->FindFirst(); n; n = source->Next(n)) InsertNew(n->hash, &n->key, &n->value);
}

DsMapNode* CDS_Map::FindFirst() const {
    for (int32_t b = 0; b <= m_mask; ++b)
        if (m_buckets[b].head) return m_buckets[b].head;
    return nullptr;
}

DsMapNode* CDS_Map::FindLast() const {
    for (int32_t b = m_mask; b >= 0; --b)
        if (m_buckets[b].tail) return m_buckets[b].tail;
    return nullptr;
}

DsMapNode* CDS_Map::Next(const DsMapNode* node) const {
    if (node->next) return node->next;
    for (int32_t b = (int32_t)(node->hash & (uint32_t)m_mask) + 1; b <= m_mask; ++b)
        if (m_buckets[b].head) return m_buckets[b].head;
    return nullptr;
}

DsMapNode* CDS_Map::FindNext(const RValue* key) const {
    for (DsMapNode* n = FindFirst(); n; n = Next(n))
        if (Ds_Compare(&n->key, key) == 0) return Next(n);
    return nullptr;
}

DsMapNode* CDS_Map::FindPrevious(const RValue* key) const {
    DsMapNode* previous = nullptr;
    for (DsMapNode* n = FindFirst(); n; n = Next(n)) {
        if (Ds_Compare(&n->key, key) == 0) return previous;
        previous = n;
    }
    return nullptr;
}

void CDS_Map::Swap(CDS_Map& other) {
    std::swap(m_buckets, other.m_buckets);
    std::swap(m_mask, other.m_mask);
    std::swap(m_count, other.m_count);
    std::swap(m_index, other.m_index);
    std::swap(m_indexMask, other.m_indexMask);
    std::swap(m_indexShift, other.m_indexShift);
    std::swap(m_groups, other.m_groups);
    std::swap(m_blocks, other.m_blocks);
    std::swap(m_blockUsed, other.m_blockUsed);
    std::swap(m_freeNodes, other.m_freeNodes);
}
