/*
 * Keeps script keys and values in nodes that are found through a hash index and walked in bucket
 * order. A new entry takes a node from the map's blocks, is linked into the ordered list or a
 * bucket chain, and then joins the index; deleting takes it out of both before the node is reused.
 * Emptying a map releases the keys and values first and then returns the node memory in whole
 * blocks. Blocks, default-sized bucket stores and index arrays pass through process-wide free
 * lists under one mutex, which does not guard the maps' own fields.
 */
#include "data/ds_map.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "data/digest.h"
#include "data/ds_table.h"

namespace {

constexpr int32_t MAP_MAX_BUCKETS = 1 << 20;
// Has to be a power of two: slots wrap with a mask, and both the shift and the free list number
// are its count of trailing zeros.
constexpr uint32_t INDEX_MIN_CAPACITY = 16;

// Brings the numeric kinds to one double, so an int32 5, an int64 5 and a real 5.0 hash over the
// same eight bytes. Kinds not listed count as 0.0.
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

// Frees what the key and value hold, not the node itself. Marks are stripped first so that
// RValue_Free gets the plain kind, and next stays intact because ClearNodes steps on through it
// afterwards.
void ReleaseNode(DsMapNode* node) {
    node->key.kind &= KIND_MASK;
    node->value.kind &= KIND_MASK;
    RValue_Free(&node->key);
    RValue_Free(&node->value);
}

// ---- Storage cache shared by every map (maps are made on worker threads too) ----

// A map's first block is small, since most maps hold a few entries; later blocks are large.
constexpr int FIRST_BLOCK_NODES = 6;
constexpr int NODES_PER_BLOCK = 63;
constexpr int MAX_CACHED_BLOCKS = 1024;             // about 4 MB of entries
constexpr int MAX_CACHED_FIRST_BLOCKS = 8192;       // about 3.5 MB
constexpr int MAX_INDEX_LOG2 = 24;
constexpr size_t MAX_CACHED_INDEX_BYTES = 8u << 20;

// The mutex is never deleted, so a map destroyed while the program is exiting can still lock it.
std::mutex& CacheMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

}  // namespace

struct DsMapNodeBlock {
    DsMapNodeBlock* next;
    int32_t capacity;
    DsMapNode nodes[1];   // capacity nodes
};

namespace {

struct BlockCache {
    DsMapNodeBlock* free = nullptr;
    int count = 0;
};
BlockCache g_FirstBlocks, g_Blocks;
// Free index arrays by the log2 of their slot count; each links through its first slot.
void* g_FreeIndexes[MAX_INDEX_LOG2 + 1] = {};
size_t g_CachedIndexBytes = 0;

DsMapNodeBlock* TakeBlock(bool first) {
    BlockCache& cache = first ? g_FirstBlocks : g_Blocks;
    {
        std::lock_guard<std::mutex> lock(CacheMutex());
        if (DsMapNodeBlock* b = cache.free) {
            cache.free = b->next;
            --cache.count;
            return b;
        }
    }
    int32_t capacity = first ? FIRST_BLOCK_NODES : NODES_PER_BLOCK;
    // The struct already contains one node, so room is added for capacity - 1 more: five for a
    // first block of 6.
    auto* b = (DsMapNodeBlock*)::operator new(sizeof(DsMapNodeBlock) + sizeof(DsMapNode) * (size_t)(capacity - 1));
    b->capacity = capacity;
    return b;
}

// Takes a whole chain of blocks whose keys and values have already been released. The capacity
// tells which cache a block belongs to; one that no longer fits there is deleted after the lock is
// dropped.
void GiveBlocks(DsMapNodeBlock* blocks) {
    while (blocks) {
        DsMapNodeBlock* next = blocks->next;
        bool first = blocks->capacity == FIRST_BLOCK_NODES;
        BlockCache& cache = first ? g_FirstBlocks : g_Blocks;
        bool kept = false;
        {
            std::lock_guard<std::mutex> lock(CacheMutex());
            if (cache.count < (first ? MAX_CACHED_FIRST_BLOCKS : MAX_CACHED_BLOCKS)) {
                blocks->next = cache.free;
                cache.free = blocks;
                ++cache.count;
                kept = true;
            }
        }
        if (!kept) ::operator delete(blocks);
        blocks = next;
    }
}

// Bucket stores (the bit words, then the buckets) of the default size are kept for the next map.
constexpr int32_t DEFAULT_BUCKETS = 256;
// Up to this many entries a map keeps one list in bucket order instead of its buckets.
constexpr int32_t SMALL_MAP_ENTRIES = 16;
constexpr int MAX_CACHED_STORES = 1024;             // about 4 MB
void* g_FreeStores = nullptr;
int g_FreeStoreCount = 0;

size_t UsedWords(int32_t bucketCount) { return ((size_t)bucketCount + 63) / 64; }

template <class Bucket>
size_t StoreBytes(int32_t bucketCount) { return UsedWords(bucketCount) * 8 + sizeof(Bucket) * (size_t)bucketCount; }

template <class Bucket>
void* TakeStore(int32_t bucketCount) {
    void* store = nullptr;
    if (bucketCount == DEFAULT_BUCKETS) {
        std::lock_guard<std::mutex> lock(CacheMutex());
        if ((store = g_FreeStores)) {
            g_FreeStores = *(void**)store;
            --g_FreeStoreCount;
        }
    }
    if (!store) store = ::operator new(StoreBytes<Bucket>(bucketCount));
    // Only the bit words are cleared, which also wipes the free-list link left in the first of
    // them. The buckets stay garbage until LinkIntoBucket fills them.
    memset(store, 0, UsedWords(bucketCount) * 8);
    return store;
}

void GiveStore(void* store, int32_t bucketCount) {
    if (!store) return;
    // A cached store carries no record of its size, so only stores of this one size may enter the
    // list.
    if (bucketCount == DEFAULT_BUCKETS) {
        std::lock_guard<std::mutex> lock(CacheMutex());
        if (g_FreeStoreCount < MAX_CACHED_STORES) {
            *(void**)store = g_FreeStores;
            g_FreeStores = store;
            ++g_FreeStoreCount;
            return;
        }
    }
    ::operator delete(store);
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
    // Zeroed when handed out, not when given back: a null first marks a free slot, and a cached
    // array still holds old entries and a link.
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

// Different keys can share a hash, so callers must still compare them. As int64 keys, 2^53 and
// 2^53 + 1 both become the double 9007199254740992.0.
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
}

// Clear comes first because it walks the chains through the bucket store. It also returns the
// blocks and leaves m_blocks null, so the last call finds nothing to do.
CDS_Map::~CDS_Map() {
    Clear();
    GiveStore(m_used, m_mask + 1);
    if (m_index) GiveIndex(m_index, m_indexMask + 1);
    GiveBlocks(m_blocks);
}

// Reuses a deleted node first, then takes the next unused one of the newest block. Without
// deletions, entries 1 to 6 fill the small block and 7 to 69 the next. The node comes back with
// stale contents, which InitNode overwrites.
DsMapNode* CDS_Map::AllocNode() {
    if (DsMapNode* n = m_freeNodes) {
        m_freeNodes = n->next;
        return n;
    }
    if (!m_blocks || m_blockUsed == m_blocks->capacity) {
        DsMapNodeBlock* b = TakeBlock(!m_blocks);
        b->next = m_blocks;
        m_blocks = b;
        m_blockUsed = 0;
    }
    DsMapNode* nodes = m_blocks->nodes;
    return nodes + m_blockUsed++;
}

// The node must be unlinked already, since next now serves the free list. Its memory stays with
// this map until ClearNodes.
void CDS_Map::FreeNode(DsMapNode* node) {
    ReleaseNode(node);
    node->next = m_freeNodes;
    m_freeNodes = node;
}

// ---- The hash index: full hash -> the first entry with that hash ----

CDS_Map::IndexSlot* CDS_Map::IndexLookup(uint32_t hash) const {
    if (!m_index) return nullptr;
    // The product wraps at 32 bits and the shift keeps its top bits: with 16 slots the shift is
    // 28, which leaves a slot from 0 to 15.
    uint32_t i = (hash * 0x9E3779B1u) >> m_indexShift;
    // The probe ends at the hash or at a free slot, and there is one because IndexAdd keeps at
    // least half of the slots free.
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
    // Each slot holds a different hash, so slots are placed without comparing them. The whole
    // group of nodes comes along through first.
    for (uint32_t k = 0; k < oldCapacity; ++k) {
        if (!old[k].first) continue;
        uint32_t i = (old[k].hash * 0x9E3779B1u) >> m_indexShift;
        while (m_index[i].first) i = (i + 1) & m_indexMask;
        m_index[i] = old[k];
    }
    if (old) GiveIndex(old, oldCapacity);
}

// Appends to the group of entries with the same hash. Equal hashes also share a bucket, so the
// group keeps the order of the chain and Find meets the oldest entry first.
void CDS_Map::IndexAdd(DsMapNode* node) {
    node->sameHashNext = nullptr;
    if (IndexSlot* s = IndexLookup(node->hash)) {
        DsMapNode* last = s->first;
        while (last->sameHashNext) last = last->sameHashNext;
        last->sameHashNext = node;
        return;
    }
    // m_groups counts distinct hashes, not entries. In 16 slots the eighth group still fits (8 * 2
    // = 16), and the ninth doubles the index. Growing changes the shift, so it must happen before
    // the slot is worked out.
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
        // Leaving the hole open would end lookups too early for members behind it. With the hole
        // at 3 and a member at 5, an ideal slot of 3 gives 2 >= 2, so it moves; an ideal slot of 4
        // gives 1 >= 2, so it stays, as its probe never crosses the hole.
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
    // The seventeenth entry brings the buckets, made before the new node is linked so that it goes
    // straight into one. A map keeps them when it shrinks or is cleared.
    if (!m_used && m_count >= SMALL_MAP_ENTRIES) SpreadIntoBuckets();
    if (m_used) LinkIntoBucket(node);
    else LinkIntoList(node);
    IndexAdd(node);
    ++m_count;
}

void CDS_Map::LinkIntoList(DsMapNode* node) {
    uint32_t bucket = node->hash & (uint32_t)m_mask;
    // Searching back from the tail passes higher buckets and stops behind the same one: in a list
    // with buckets 3, 7, 9, a new 7 goes after the old 7 and before the 9.
    DsMapNode* after = m_tail;
    while (after && (after->hash & (uint32_t)m_mask) > bucket) after = after->prev;
    node->prev = after;
    node->next = after ? after->next : m_head;
    if (node->next) node->next->prev = node;
    else m_tail = node;
    if (after) after->next = node;
    else m_head = node;
}

void CDS_Map::LinkIntoBucket(DsMapNode* node) {
    uint32_t index = node->hash & (uint32_t)m_mask;
    Bucket& b = m_buckets[index];
    uint64_t bit = 1ull << (index & 63);
    node->next = nullptr;
    // A clear bit means that head and tail are garbage, so the other branch writes both and reads
    // neither.
    if (m_used[index >> 6] & bit) {
        node->prev = b.tail;
        b.tail->next = node;
    } else {
        m_used[index >> 6] |= bit;
        node->prev = nullptr;
        b.head = node;
    }
    b.tail = node;
}

void CDS_Map::SpreadIntoBuckets() {
    m_used = (uint64_t*)TakeStore<Bucket>(m_mask + 1);
    m_buckets = (Bucket*)(m_used + UsedWords(m_mask + 1));
    // The list runs bucket by bucket, each in the order of adding: appending keeps both.
    for (DsMapNode* n = m_head; n;) {
        // LinkIntoBucket sets next to null, so the list's link has to be saved first.
        DsMapNode* next = n->next;
        LinkIntoBucket(n);
        n = next;
    }
    m_head = m_tail = nullptr;
}

bool CDS_Map::Add(const RValue* key, const RValue* value) { return AddHashed(DsMap_HashKey(key), key, value); }

bool CDS_Map::AddHashed(uint32_t hash, const RValue* key, const RValue* value) {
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
    // The entry holds its own copies, so the temporaries are released whether or not it was added.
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
        // The key is replaced too. Find matched it under the same hash, so its place in the chain
        // and index still holds.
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

// Takes the node out of the index and its chain but does not free it; the caller passes it to
// FreeNode afterwards.
void CDS_Map::Unlink(DsMapNode* node) {
    IndexRemove(node);
    if (!m_used) {
        if (node->prev) node->prev->next = node->next;
        else m_head = node->next;
        if (node->next) node->next->prev = node->prev;
        else m_tail = node->prev;
    } else {
        uint32_t index = node->hash & (uint32_t)m_mask;
        Bucket& b = m_buckets[index];
        if (node->prev) node->prev->next = node->next;
        else b.head = node->next;
        if (node->next) node->next->prev = node->prev;
        else b.tail = node->prev;
        // With the bit cleared, walks skip the bucket and the next insert starts its chain afresh.
        if (!b.head) m_used[index >> 6] &= ~(1ull << (index & 63));
    }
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

// For b = 70 the search starts in word 1 with its bits 0 to 5 masked off. NextInBuckets may pass
// one past the last bucket, which gives -1.
int32_t CDS_Map::UsedFrom(int32_t b) const {
    if (!m_used || b > m_mask) return -1;
    size_t w = (size_t)b >> 6;
    uint64_t bits = m_used[w] & (~0ull << (b & 63));
    size_t words = UsedWords(m_mask + 1);
    while (!bits) {
        if (++w == words) return -1;
        bits = m_used[w];
    }
    return (int32_t)(w * 64 + (size_t)__builtin_ctzll(bits));
}

int32_t CDS_Map::UsedUpTo(int32_t b) const {
    if (!m_used || b < 0) return -1;
    size_t w = (size_t)b >> 6;
    // For b = 70 the shift is 63 - 6 = 57, which leaves bits 0 to 6 of word 1.
    uint64_t bits = m_used[w] & (~0ull >> (63 - (b & 63)));
    while (!bits) {
        if (w-- == 0) return -1;
        bits = m_used[w];
    }
    return (int32_t)(w * 64 + 63 - (size_t)__builtin_clzll(bits));
}

void CDS_Map::ClearNodes() {
    for (DsMapNode* n = m_head; n; n = n->next) ReleaseNode(n);
    m_head = m_tail = nullptr;
    for (int32_t b = UsedUpTo(m_mask); b >= 0; b = UsedUpTo(b - 1))
        for (DsMapNode* n = m_buckets[b].head; n; n = n->next) ReleaseNode(n);
    if (m_used) memset(m_used, 0, UsedWords(m_mask + 1) * 8);
    // Every node is free now: the blocks go back whole.
    GiveBlocks(m_blocks);
    m_blocks = nullptr;
    m_blockUsed = 0;
    m_freeNodes = nullptr;
    // The index keeps its grown size for refilling; zeroing makes each slot free again.
    if (m_index) memset((void*)m_index, 0, sizeof(IndexSlot) * (m_indexMask + 1));
    m_groups = 0;
    m_count = 0;
}

// Works in two passes: nested structures are released while the entries can still be walked, and
// only then do the nodes go. F_DsMapClear already holds the lock when it calls this, so
// DsLockGuard has to allow nesting on one thread.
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
    // The stored hashes are reused, and no lookup is made because the map has just been emptied.
    for (DsMapNode* n = source->FindFirst(); n; n = source->Next(n)) InsertNew(n->hash, &n->key, &n->value);
}

DsMapNode* CDS_Map::FirstInBuckets() const {
    int32_t b = UsedFrom(0);
    return b < 0 ? nullptr : m_buckets[b].head;
}

void CDS_Map::PrefetchEntries() const {
    if (m_used || !m_blocks) {
        if (DsMapNode* first = FindFirst()) __builtin_prefetch(first);
        return;
    }
    const char* from = (const char*)m_blocks;
    const char* to = (const char*)(m_blocks->nodes + m_blockUsed);
    for (const char* p = from; p < to; p += 64) __builtin_prefetch(p);
    // The 64-byte steps start wherever the block starts, which need not be a cache line boundary,
    // so they can miss the line holding the last used byte.
    __builtin_prefetch(to - 1);
}

DsMapNode* CDS_Map::FindLast() const {
    if (!m_used) return m_tail;
    int32_t b = UsedUpTo(m_mask);
    return b < 0 ? nullptr : m_buckets[b].tail;
}

DsMapNode* CDS_Map::NextInBuckets(const DsMapNode* node) const {
    int32_t b = UsedFrom((int32_t)(node->hash & (uint32_t)m_mask) + 1);
    return b < 0 ? nullptr : m_buckets[b].head;
}

// Walks from the front instead of using the index, so stepping through 1000 entries by key costs 1
// + 2 + ... + 1000 = 500500 comparisons. Code that holds a node should call Next.
DsMapNode* CDS_Map::FindNext(const RValue* key) const {
    for (DsMapNode* n = FindFirst(); n; n = Next(n))
        if (Ds_Compare(&n->key, key) == 0) return Next(n);
    return nullptr;
}

// Null means either that the key is in the first entry or that it is absent.
DsMapNode* CDS_Map::FindPrevious(const RValue* key) const {
    DsMapNode* previous = nullptr;
    for (DsMapNode* n = FindFirst(); n; n = Next(n)) {
        if (Ds_Compare(&n->key, key) == 0) return previous;
        previous = n;
    }
    return nullptr;
}

// Exchanges the data fields without moving a node, so node pointers stay valid but belong to the
// other map. The masks and shift must travel with their arrays, and a field added to the class
// must be added here.
void CDS_Map::Swap(CDS_Map& other) {
    std::swap(m_head, other.m_head);
    std::swap(m_tail, other.m_tail);
    std::swap(m_used, other.m_used);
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
