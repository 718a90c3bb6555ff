// The generational collector of script objects and its worker thread.
#include "objectmodel/gc.h"

#include <pthread.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "assets/layers.h"
#include "core/console.h"
#include "core/game_data.h"
#include "core/room.h"
#include "core/run.h"
#include "core/timing.h"
#include "data/data.h"
#include "objectmodel/js_private.h"
#include "objectmodel/object_model.h"
#include "script/instance.h"
#include "script/qx_object.h"
#include "script/variables.h"

namespace {

// ---- Object sets: open addressing with robin-hood probing over object pointers ----

struct ObjectSet {
    // The address is kept both as a pointer and as a number, and the hash is stored so that
    // probing and growing need not compute it again.
    struct Entry {
        QxObjectBase* object;
        uintptr_t key;
        int32_t hash;   // 0: empty
    };
    std::vector<Entry> entries;
    // The capacity stays a power of two (16, then doubled), which is what lets the mask stand in
    // for a remainder.
    int32_t capacity = 0, count = 0, mask = 0, threshold = 0;

    // Drops the low eight address bits, adds one and keeps 31 bits: address 0x12345600 gives
    // 0x123457. Zero is turned into 1 because a zero hash marks an empty entry. Objects within one
    // 256-byte block share a hash, so lookups compare the key as well.
    static int32_t Hash(uintptr_t key) {
        int32_t h = (int32_t)(((key >> 8) + 1) & 0x7fffffff);
        return h ? h : 1;
    }
    void Init(int32_t cap) {
        capacity = cap;
        mask = cap - 1;
        count = 0;
        // 16 entries give 9, so the tenth insertion grows the set. The room left over guarantees
        // that each probe loop meets an empty entry and ends.
        threshold = (int32_t)(cap * 0.6);
        entries.assign((size_t)cap, Entry{nullptr, 0, 0});
    }
    // How far an entry lies from its home position, across the wrap: with capacity 16, home 14 and
    // index 1 it is 16 + 1 - 14 = 3.
    int32_t Distance(int32_t i) const { return (capacity + i - (entries[(size_t)i].hash & mask)) & mask; }
    int32_t Find(QxObjectBase* obj) const {
        if (!capacity) return -1;
        uintptr_t key = (uintptr_t)obj;
        int32_t h = Hash(key);
        int32_t i = h & mask;
        for (int32_t d = 0;; ++d) {
            const Entry& e = entries[(size_t)i];
            if (e.hash == 0) return -1;
            if (e.hash == h && e.key == key) return i;
            // An entry nearer its home than this search has already walked would have been
            // displaced by the wanted object, so the object cannot lie further on.
            if (d > Distance(i)) return -1;
            i = (i + 1) & mask;
        }
    }
    void Grow() {
        std::vector<Entry> old;
        // The old entries are moved out before Init overwrites the storage. Init also zeroes the
        // count, and the insertions below build it up again.
        old.swap(entries);
        Init(capacity * 2);
        for (const Entry& e : old)
            if (e.hash) Insert(e.object);
    }
    void Insert(QxObjectBase* obj) {
        if (!capacity) Init(16);
        // A duplicate is a no-op, so callers may insert the same object repeatedly.
        if (Find(obj) >= 0) return;
        // Must come before the home position is computed and the count raised, since growing
        // changes the mask and recounts.
        if (count >= threshold) Grow();
        ++count;
        Entry carried{obj, (uintptr_t)obj, Hash((uintptr_t)obj)};
        int32_t i = carried.hash & mask;
        for (int32_t d = 0;; ++d) {
            Entry& e = entries[(size_t)i];
            if (e.hash == 0) {
                e = carried;
                return;
            }
            int32_t resident = Distance(i);
            // The entry further from home takes the place and the other is carried on. Carrying
            // distance 3 onto a resident at distance 1 swaps them, and the search goes on with d =
            // 1, which the loop raises to 2 for the next index.
            if (resident < d) {
                std::swap(e, carried);
                d = resident;
            }
            i = (i + 1) & mask;
        }
    }
    // Deletion shifts the following displaced entries back so that no probe chain breaks.
    void EraseAt(int32_t i) {
        --count;
        for (;;) {
            int32_t next = (i + 1) & mask;
            Entry& n = entries[(size_t)next];
            // An empty entry or one in its home position ends the run: moving the latter back
            // would put it before its home, where no lookup starts.
            if (n.hash == 0 || Distance(next) == 0) {
                entries[(size_t)i] = Entry{nullptr, 0, 0};
                return;
            }
            entries[(size_t)i] = n;
            i = next;
        }
    }
    bool Remove(QxObjectBase* obj) {
        int32_t i = Find(obj);
        if (i < 0) return false;
        EraseAt(i);
        return true;
    }
    void Clear() {
        for (Entry& e : entries) e = Entry{nullptr, 0, 0};
        count = 0;
    }
    template <class F>
    void ForEach(F fn) const {
        for (const Entry& e : entries)
            if (e.hash) fn(e.object);
    }
};

// One generation's remembered objects, the table range to sweep for it, and the figures of its
// last collection. The reference figures are the baseline GC_Frame compares the last ones with.
struct Generation {
    ObjectSet remembered;
    std::vector<QxObjectBase*> roots;
    int32_t number = 0;
    // An empty range has its low end above its high end, so the sweep loop does not run and the
    // first widening sets both ends.
    int32_t lowestSlot = INT_MAX, highestSlot = -1;
    int32_t lastCollection = -1;
    int32_t referenceLive = 0, lastLive = 0, lastFreed = 0;
    float referenceFreedRatio = 4096.0f;
    int32_t referenceMaxAge = 0, lastMaxAge = 0;
    int32_t escalationTarget = 0;
    int64_t lastDuration = 0;

    void Reset() {
        remembered.Init(16);
        roots.clear();
        lowestSlot = INT_MAX;
        highestSlot = -1;
        lastCollection = -1;
        referenceLive = lastLive = lastFreed = 0;
        referenceFreedRatio = 4096.0f;
        referenceMaxAge = lastMaxAge = 0;
        escalationTarget = 0;
        lastDuration = 0;
    }
    void WidenSlotRange(int32_t slot) {
        if (slot < lowestSlot) lowestSlot = slot;
        if (slot > highestSlot) highestSlot = slot;
    }
    void AddRoot(QxObjectBase* obj, bool forced) {
        if (obj && (forced || obj->generation == number)) roots.push_back(obj);
    }
};

// All state of the collector. The object table maps a slot to its object, and each registered
// object stores its slot in return; both sides must change together.
struct Collector {
    std::vector<QxObjectBase*> table = std::vector<QxObjectBase*>(128, nullptr);
    int32_t liveCount = 0;
    // No entry below this index is free, so the search for a free slot can start here. Removal
    // lowers it and compaction resets it.
    int32_t lowestFree = 0;
    Generation gens[4];
    // Raised at the start of each mark. An object counts as marked when its stamp has reached this
    // value, so no stamps need clearing between marks.
    uint32_t counter = 0;
    int32_t frameCounter = 0;
    int32_t currentGeneration = 0;
    std::vector<QxObjectBase*> context;
    std::vector<uint32_t> bitmap;
    int32_t bitCount = 0;
    // Objects of a generation above this are not entered by a mark. The value 4 lies above every
    // generation and thus lets a mark go everywhere.
    int32_t collecting = 4;
    int32_t markedCount = 0;
    int32_t maxAge = 0;
    bool disposeAllowed = true;
    int32_t sweepCursor = 0;

    // Worker hand-over: the main thread fills the queue and raises requests; the worker frees the
    // members, chains the objects and cells privately and raises done.
    std::vector<QxObjectBase*> queue;
    // Equal counters mean the worker is idle and the queue and chains belong to the main thread;
    // while they differ, they belong to the worker.
    std::atomic<int32_t> requests{0};
    std::atomic<int32_t> done{0};
    QxObjectBase* freedFirst = nullptr;
    QxObjectBase* freedLast = nullptr;
    RValue* cellHead = nullptr;
    RValue* cellTail = nullptr;
    int64_t cellCount = 0;
    bool workerMode = true;
    bool latchedWorker = false;
    bool previousUsedWorker = false;
    std::thread worker;
    std::mutex wakeLock;
    std::condition_variable wake;
    std::condition_variable finished;
    std::atomic<bool> stop{false};
    bool started = false;

    Collector() {
        for (int g = 0; g < 4; ++g) {
            gens[g].number = g;
            gens[g].Reset();
        }
    }
};

Collector& C() {
    // Never deleted, so no destructor runs at exit; destroying a std::thread that is still
    // joinable would terminate the process.
    static Collector* c = new Collector();
    return *c;
}

bool On() { return g_NewObjectModel; }

// ---- Marking ----

struct MarkItem {
    QxObjectBase* obj;
    bool forced;
};

void MarkValueInto(std::vector<MarkItem>& work, const RValue* v, uint32_t stamp);

// Objects inside a runtime array are reached through the array: an object held only by an array
// that a live object holds must not be taken for dead.
void MarkArray(std::vector<MarkItem>& work, RefArray* a, uint32_t stamp) {
    // The stamp ends the walk on arrays that contain themselves and visits a shared array once per
    // mark.
    if (!a || a->visitStamp == stamp) return;
    a->visitStamp = stamp;
    for (int32_t r = 0; r < a->rowCount; ++r)
        for (int32_t i = 0; i < a->rows[r].length; ++i) MarkValueInto(work, &a->rows[r].items[i], stamp);
}

// Objects are only queued here, while nested arrays are walked at once by recursion, so stack
// depth follows the nesting of arrays and not the length of object chains.
void MarkValueInto(std::vector<MarkItem>& work, const RValue* v, uint32_t stamp) {
    uint32_t k = v->Kind();
    if ((k == VALUE_OBJECT || k == VALUE_ACCESSOR) && v->obj) work.push_back({v->obj, false});
    else if (k == VALUE_ARRAY) MarkArray(work, v->arr, stamp);
}

// Marks from one object; the force applies to it alone. An explicit work list keeps long chains
// of objects from exhausting the native stack.
//
// Marking is bound by memory: every object costs a chain of dependent loads (header, member map,
// map entries, member cells). The work list is popped in order, so the objects a few pops ahead
// are known, and each link of their chain is fetched early at a different distance.
void MarkFrom(QxObjectBase* root, bool forced) {
    Collector& c = C();
    // The list is shared by all calls, so a mark must run to its end before another begins.
    static std::vector<MarkItem> work;   // kept between marks so that its room is reused
    work.clear();
    work.push_back({root, forced});
    while (!work.empty()) {
        size_t n = work.size();
        // With 20 items, work[19] is popped now, while work[3] has its header fetched, work[7] its
        // map, work[11] its entries and work[15] its cells. Items pushed meanwhile only delay the
        // use.
        if (n > 16) {
            const char* header = reinterpret_cast<const char*>(work[n - 17].obj);
            __builtin_prefetch(header);
            __builtin_prefetch(header + 64);
            __builtin_prefetch(header + sizeof(QxObjectBase) - 1);
        }
        if (n > 12) {
            if (VariableMap* m = work[n - 13].obj->varMap) __builtin_prefetch(&m->entries);
        }
        if (n > 8) {
            if (VariableMap* m = work[n - 9].obj->varMap) {
                __builtin_prefetch(m->entries);
                if (m->capacity > 4) __builtin_prefetch(m->entries + 4);
            }
        }
        if (n > 4) {
            if (VariableMap* m = work[n - 5].obj->varMap) {
                for (int32_t i = 0; i < m->capacity && i < 8; ++i)
                    if (m->entries[i].hash > 0) __builtin_prefetch(m->entries[i].cell);
            }
        }
        MarkItem item = work.back();
        work.pop_back();
        QxObjectBase* obj = item.obj;
        // An older object is taken as live and not entered. What it holds in younger generations
        // is found through the remembered sets, whose members are marked with force.
        if (!item.forced && obj->generation > c.collecting) continue;
        if (obj->markStamp >= c.counter) continue;
        obj->markStamp = c.counter;
        ++c.markedCount;
        // Being reached again withdraws the disposed state; SweepDead puts the flag back on the
        // objects it has just disposed.
        obj->qxFlags &= ~(uint32_t)QX_DISPOSED;
        if (obj->objectKind == QX_KIND_SCRIPT_FUNCTION) {
            CScriptRef* ref = static_cast<CScriptRef*>(obj);
            MarkValueInto(work, &ref->scopeValue, c.counter);
            MarkValueInto(work, &ref->boundSelf, c.counter);
        }
        // Slot 70 is bit 6 of word 2. Slots added after the bitmap was sized have no bit, and
        // BitSet reports those as marked.
        if (obj->collectorSlot >= 0 && obj->collectorSlot < c.bitCount)
            c.bitmap[(size_t)obj->collectorSlot >> 5] |= 1u << (obj->collectorSlot & 31);
        if (obj->prototype) work.push_back({obj->prototype, false});
        if (obj->scope) work.push_back({obj->scope, false});
        if (VariableMap* map = obj->varMap) {
            int32_t cursor = 0;
            for (int32_t i; (i = map->Next(&cursor)) >= 0;) MarkValueInto(work, map->entries[i].cell, c.counter);
        }
        if (obj->slots)
            for (uint32_t i = 0; i < obj->capacity; ++i) MarkValueInto(work, &obj->slots[i], c.counter);
    }
}

bool BitSet(int32_t slot) {
    Collector& c = C();
    // The table may have grown during the collection, for instance when a dispose method creates
    // objects. Such slots count as live so that they are not freed unexamined.
    if (slot >= c.bitCount) return true;
    return (c.bitmap[(size_t)slot >> 5] >> (slot & 31)) & 1u;
}

void PrepareBitmap() {
    Collector& c = C();
    // Sized to the table as it is now and rounded up to whole words: 128 slots take 4 words. It
    // must run before each mark, since compaction moves objects to other slots.
    c.bitCount = (int32_t)c.table.size();
    c.bitmap.assign(((size_t)c.bitCount + 31) / 32, 0u);
}

void CollectDsValue(RValue* value, void* context) {
    auto* roots = static_cast<std::vector<QxObjectBase*>*>(context);
    uint32_t k = value->Kind();
    if ((k == VALUE_OBJECT || k == VALUE_ACCESSOR) && value->obj) roots->push_back(value->obj);
    else if (k == VALUE_ARRAY && value->arr) {
        // The arrays a structure holds are walked for their objects as roots too.
        std::vector<MarkItem> found;
        // This stamps the array for the current mark, so a later walk skips it. Nothing is lost,
        // because the objects found in it become roots themselves.
        MarkArray(found, value->arr, C().counter);
        for (const MarkItem& m : found) roots->push_back(m.obj);
    }
}

// Every object the runtime itself holds: instances of the room, the layer-script host, the global
// object and the contents of the data structures.
void GatherRoots(std::vector<QxObjectBase*>& roots) {
    if (CInstance* global = Variable_GlobalObject()) roots.push_back(global);
    if (CRoom* room = Run_Room) {
        // Deactivated instances are roots as well as active ones, since the room still holds them
        // and can reach them again.
        for (CInstance* i = room->active.first; i; i = i->next) roots.push_back(i);
        for (CInstance* i = room->deactivated.first; i; i = i->next) roots.push_back(i);
    }
    if (CInstance* host = Layer_ScriptHost(false)) roots.push_back(host);
    JS_CollectBuiltinRoots(roots);
    Ds_VisitValues(CollectDsValue, &roots);
}

// ---- The worker ----

void WorkerProc() {
    pthread_setname_np(pthread_self(), "GC Thread");
    Collector& c = C();
    int64_t lastStart = -1;
    double lastSleep = -1;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(c.wakeLock);
            c.wake.wait(lock, [&] {
                return c.stop.load(std::memory_order_acquire) ||
                       c.requests.load(std::memory_order_acquire) != c.done.load(std::memory_order_relaxed);
            });
            // A stop request alone does not end the thread: a batch already requested is finished
            // first.
            if (c.stop.load(std::memory_order_acquire) &&
                c.requests.load(std::memory_order_acquire) == c.done.load(std::memory_order_relaxed))
                return;
        }
        int64_t now = Timing_Time();
        int64_t deadline = -1;
        // The pause is bounded by the time between the last two batch starts, at most 40000
        // microseconds: batches 16000 apart give a deadline 16000 from now. The first batch has no
        // predecessor and so no deadline.
        if (lastStart >= 0) deadline = now + std::min<int64_t>(now - lastStart, 40000);
        lastStart = now;
        // Read without the lock: the main thread leaves the queue alone from raising the request
        // until it has seen it done.
        for (QxObjectBase* obj : c.queue) {
            QxObjectBase_FreeMembersTo(obj, true, &c.cellHead, &c.cellTail, &c.cellCount);
            obj->scope = nullptr;
            obj->poolNext = nullptr;
            if (c.freedLast) c.freedLast->poolNext = obj;
            else c.freedFirst = obj;
            c.freedLast = obj;
        }
        {
            std::lock_guard<std::mutex> lock(c.wakeLock);
            // The release makes the chains built above visible to whoever reads the counter with
            // acquire. Storing under the lock keeps a waiter from missing the notification between
            // its test and its sleep.
            c.done.store(c.requests.load(std::memory_order_relaxed), std::memory_order_release);
        }
        c.finished.notify_all();
        if (deadline >= 0 && !c.stop.load(std::memory_order_acquire)) {
            // Spreads the worker's batches over the frame instead of competing with the main thread.
            double remaining = (double)(deadline - Timing_Time());
            double s;
            // The pause moves 2% of the way towards the time left: after 1000 with 6000 left it is
            // 1100. It never exceeds nine tenths of that time, so 5900 would be cut to 5400. A
            // batch that overran its deadline makes the time left negative, and the pause becomes
            // 0.
            if (lastSleep < 0) s = 0;
            else if (lastSleep > 0.9 * remaining) s = 0.9 * remaining;
            else s = lastSleep + (remaining - lastSleep) * 0.02;
            if (s < 0) s = 0;
            lastSleep = s;
            if (s > 0) {
                std::unique_lock<std::mutex> lock(c.wakeLock);
                // A batch queued meanwhile ends the pause: the main thread waits for it at its
                // next collection.
                c.wake.wait_for(lock, std::chrono::microseconds((int64_t)s), [&] {
                    return c.stop.load(std::memory_order_acquire) ||
                           c.requests.load(std::memory_order_acquire) != c.done.load(std::memory_order_relaxed);
                });
            }
        } else if (lastSleep < 0) {
            lastSleep = 0;
        }
    }
}

void WaitWorker() {
    Collector& c = C();
    // The relaxed load suffices for the requests, which the main thread itself raises. The acquire
    // on the other counter pairs with the worker's release.
    if (c.requests.load(std::memory_order_relaxed) == c.done.load(std::memory_order_acquire)) return;
    std::unique_lock<std::mutex> lock(c.wakeLock);
    c.finished.wait(lock, [&] {
        return c.requests.load(std::memory_order_relaxed) == c.done.load(std::memory_order_acquire);
    });
}

void ReclaimFreed() {
    Collector& c = C();
    for (QxObjectBase* obj = c.freedFirst; obj;) {
        // Read the link first: after the push the object belongs to the pool.
        QxObjectBase* next = obj->poolNext;
        QxObjectBase_PoolPush(obj);
        obj = next;
    }
    c.freedFirst = c.freedLast = nullptr;
    if (c.cellHead) ValueCell_ReturnList(c.cellHead, c.cellTail, c.cellCount);
    c.cellHead = c.cellTail = nullptr;
    c.cellCount = 0;
    // Emptied only here, once the worker is done with it; otherwise the next batch would free the
    // same objects twice.
    c.queue.clear();
}

void WaitAndReclaim() {
    Collector& c = C();
    // Without a running thread nobody would raise the done counter, so there is nothing to wait
    // for.
    if (c.started) WaitWorker();
    ReclaimFreed();
}

void Unregister(QxObjectBase* obj) {
    Collector& c = C();
    int32_t slot = obj->collectorSlot;
    // Removing an object twice, or one whose slot now holds another object, changes nothing and
    // leaves the live count right.
    if (slot < 0 || slot >= (int32_t)c.table.size() || c.table[(size_t)slot] != obj) return;
    c.table[(size_t)slot] = nullptr;
    --c.liveCount;
    if (slot < c.lowestFree) c.lowestFree = slot;
    obj->collectorSlot = -1;
}

// Runs the dispose method of a dead object that has one; the object then stays registered until a
// later collection still finds it dead. True when a method ran.
bool RunDispose(QxObjectBase* obj) {
    Collector& c = C();
    if (!c.disposeAllowed) return false;
    RValue dispose = QxObjectBase_GetDisposeMethod(obj);
    if (dispose.Kind() == VALUE_UNSET) return false;
    // Set before the call, because SweepDead passes over flagged objects when it frees.
    obj->qxFlags |= QX_DISPOSED;
    RValue result = RValue_Undefined();
    JS_CallFunctionObject(obj, &result, static_cast<CScriptRef*>(dispose.obj), 0, nullptr);
    RValue_Free(&result);
    return true;
}

void Release(QxObjectBase* obj) {
    Collector& c = C();
    // Without the worker, and for script functions in either mode, the object is freed at once on
    // the calling thread.
    if (!c.latchedWorker || obj->objectKind == QX_KIND_SCRIPT_FUNCTION) {
        QxObjectBase_Free(obj, true);
        return;
    }
    // The slot is given up here on the main thread, so the worker never touches the table. Only
    // freeing the members is left to it.
    Unregister(obj);
    obj->generation = 0;
    obj->className = nullptr;
    obj->prototype = nullptr;
    c.queue.push_back(obj);
}

// Sweeps the dead objects found by a mark. Dispose methods run first, and whatever the disposed
// objects still reach is marked before anything is freed: a method may keep what it touches, and
// nothing it may read next time can have been freed meanwhile.
int32_t SweepDead(std::vector<QxObjectBase*>& dead, int g) {
    // Returns how many objects were found dead, including those that are then kept because they
    // were disposed or reached from a disposed one.
    Collector& c = C();
    std::vector<QxObjectBase*> disposed;
    for (QxObjectBase* obj : dead)
        if (RunDispose(obj)) disposed.push_back(obj);
    if (!disposed.empty()) {
        int saved = c.collecting;
        // Keeps this second mark out of older generations, which the sweep does not free from.
        c.collecting = g;
        for (QxObjectBase* obj : disposed) {
            // An object already reached from an earlier disposed one carries the current stamp,
            // and the mark would return without doing anything.
            obj->markStamp = 0;
            MarkFrom(obj, true);
            obj->qxFlags |= QX_DISPOSED;
        }
        c.collecting = saved;
    }
    int32_t freed = 0;
    for (QxObjectBase* obj : dead) {
        ++freed;
        if (obj->qxFlags & QX_DISPOSED) continue;
        // The bitmap now also holds what the disposed objects reach, so this test spares objects
        // that were dead when the list was made.
        if (obj->collectorSlot >= 0 && BitSet(obj->collectorSlot)) continue;
        // Before the release, as a remembered set left with a freed object would hand it to the
        // next mark as a root.
        for (int k = 0; k <= g; ++k) c.gens[k].remembered.Remove(obj);
        Release(obj);
    }
    return freed;
}

}  // namespace

// ---- Registration ----

int32_t GC_ObjectTable_Add(QxObjectBase* obj) {
    Collector& c = C();
    int32_t n = (int32_t)c.table.size();
    int32_t slot = -1;
    for (int32_t i = c.lowestFree; i < n; ++i)
        if (!c.table[(size_t)i]) {
            slot = i;
            break;
        }
    if (slot < 0) {
        slot = n;
        // A full table doubles: with 128 entries taken the object gets slot 128 and the table
        // becomes 256 long.
        c.table.resize((size_t)n * 2, nullptr);
    }
    c.table[(size_t)slot] = obj;
    c.lowestFree = slot + 1;
    ++c.liveCount;
    obj->collectorSlot = slot;
    obj->generation = 0;
    obj->creationStamp = c.counter;
    // An object created while a collection runs counts as marked in it. The next collection raises
    // the counter, and the object must then be reached like any other.
    obj->markStamp = c.counter;
    c.gens[0].WidenSlotRange(slot);
    return slot;
}

void GC_ObjectTable_Remove(QxObjectBase* obj) {
    if (!obj || obj->collectorSlot < 0) return;
    GC_RemoveFromRememberedSets(obj);
    Unregister(obj);
}

void GC_RemoveFromRememberedSets(QxObjectBase* obj) {
    Collector& c = C();
    // The barrier enters an object in sets up to its own generation only, so higher ones need no
    // search.
    for (int g = 0; g <= obj->generation && g < 4; ++g) c.gens[g].remembered.Remove(obj);
}

void GC_AddToGenerations(QxObjectBase* obj) {
    if (obj && obj->collectorSlot < 0) GC_ObjectTable_Add(obj);
}

bool GC_IsRemembered(int generation, QxObjectBase* obj) {
    if (generation < 0 || generation > 3) return false;
    return C().gens[generation].remembered.Find(obj) >= 0;
}

// ---- Barrier and context ----

void GC_WriteBarrier(QxObjectBase* container, QxObjectBase* stored) {
    if (!On() || !container || !stored) return;
    int s = stored->generation, k = container->generation;
    // Only a reference from an older to a younger object needs recording, since a collection of
    // the younger generation does not enter the older object.
    if (s >= k) return;
    Collector& c = C();
    // A generation 0 object stored in a generation 2 container goes into set 0, and the container
    // into set 1. Collecting generation 0 then takes the object itself as a root, and collecting
    // generation 1 walks the container.
    c.gens[s].remembered.Insert(stored);
    for (int g = s + 1; g < k && g < 4; ++g) c.gens[g].remembered.Insert(container);
}

void GC_PushContext(QxObjectBase* obj) {
    if (!On()) return;
    C().context.push_back(obj);
}

void GC_PopContext() {
    if (!On()) return;
    Collector& c = C();
    if (!c.context.empty()) c.context.pop_back();
}

QxObjectBase* GC_GetContextTop() {
    Collector& c = C();
    return c.context.empty() ? nullptr : c.context.back();
}

// ---- Collections ----

int64_t GC_Collect(int g, int32_t frameCounter, bool withRoots) {
    if (!On() || g < 0 || g > 3) return 0;
    Collector& c = C();
    ++c.counter;
    // The last batch must be back before marking and sweeping, because this sweep may fill the
    // queue again.
    if (c.previousUsedWorker) WaitAndReclaim();
    // Fixed for the whole collection, so a change of mode or a dispose method in between cannot
    // split one sweep across both ways of freeing.
    c.latchedWorker = c.workerMode && c.started;
    c.previousUsedWorker = c.latchedWorker;

    int64_t start = Timing_Time();
    PrepareBitmap();
    Generation& G = c.gens[g];
    G.roots.clear();
    if (withRoots) {
        std::vector<QxObjectBase*> roots;
        // Held only while the roots are copied out of the data structures; marking and dispose
        // methods run without it.
        DsMutex_Lock();
        GatherRoots(roots);
        DsMutex_Unlock();
        for (QxObjectBase* r : roots) G.AddRoot(r, true);
    }
    c.collecting = g;
    c.markedCount = 0;
    c.maxAge = 0;
    std::vector<QxObjectBase*> remembered;
    G.remembered.ForEach([&](QxObjectBase* o) { remembered.push_back(o); });
    for (QxObjectBase* o : remembered) {
        // Forced, because a remembered container is older than the generation collected and would
        // otherwise be skipped.
        MarkFrom(o, true);
        if (o->generation == g) {
            // Age is counted in marks since the object was registered, not in time.
            int32_t age = (int32_t)(c.counter - o->creationStamp);
            if (age > c.maxAge) c.maxAge = age;
        }
    }
    for (QxObjectBase* r : G.roots) MarkFrom(r, true);
    // Back to unrestricted before dispose methods can run; SweepDead narrows it again for its own
    // mark.
    c.collecting = 4;

    int32_t low = INT_MAX, high = -1;
    // Collecting a generation also sweeps the younger ones, so their slot ranges are joined.
    for (int k = 0; k <= g; ++k) {
        low = std::min(low, c.gens[k].lowestSlot);
        high = std::max(high, c.gens[k].highestSlot);
    }
    std::vector<QxObjectBase*> dead;
    for (int32_t i = low; i <= high && i < (int32_t)c.table.size(); ++i) {
        QxObjectBase* obj = c.table[(size_t)i];
        if (!obj || BitSet(i) || obj->generation > g) continue;
        if (obj->collectorSlot != i) Console_Debug("Entry in wrong slot - entry = %d, actual = %d\n", i, obj->collectorSlot);
        dead.push_back(obj);
    }
    int32_t freed = SweepDead(dead, g);
    if (c.latchedWorker && !c.queue.empty()) {
        {
            std::lock_guard<std::mutex> lock(c.wakeLock);
            // Raised under the lock so that a worker about to sleep cannot miss it. The release
            // publishes the queue filled by the sweep.
            c.requests.fetch_add(1, std::memory_order_release);
        }
        c.wake.notify_all();
    } else if (c.latchedWorker) {
        // Nothing was queued, so the next collection has no batch to wait for.
        c.previousUsedWorker = false;
    }

    if (g >= 2) {
        // From old to young, so that each entry moves up by one set only: for g = 3, set 1 goes
        // into set 2 before set 0 goes into set 1. This keeps the sets in step with the promotion
        // below.
        for (int k = g - 2; k >= 0; --k) {
            c.gens[k].remembered.ForEach([&](QxObjectBase* o) { c.gens[k + 1].remembered.Insert(o); });
            c.gens[k].remembered.Clear();
        }
        // Slots are about to change, so the ranges of all generations are rebuilt from the
        // compacted table.
        for (Generation& gen : c.gens) {
            gen.lowestSlot = INT_MAX;
            gen.highestSlot = -1;
        }
        // Promotion and compaction: live objects move down into the lowest free entries.
        int32_t write = 0;
        for (size_t i = 0; i < c.table.size(); ++i) {
            // Every live header is touched here: fetch the ones a few entries ahead early.
            if (i + 8 < c.table.size() && c.table[i + 8]) __builtin_prefetch(&c.table[i + 8]->generation, 1);
            QxObjectBase* obj = c.table[i];
            if (!obj) continue;
            // Collecting generation 2 lifts 0 to 1; collecting 3 lifts 0 to 1 and 1 to 2.
            // Collections of 0 and 1 promote nothing.
            if (obj->generation < g - 1) ++obj->generation;
            // Live slots 0, 3 and 5 become 0, 1 and 2, and the lowest free entry becomes 3. The
            // object's own slot number has to follow, or it could no longer be unregistered.
            if ((size_t)write != i) {
                c.table[(size_t)write] = obj;
                c.table[i] = nullptr;
                obj->collectorSlot = write;
            }
            c.gens[obj->generation].WidenSlotRange(write);
            ++write;
        }
        c.lowestFree = write;
    }

    // The first collection sets its own baseline, having nothing to compare with.
    if (G.lastCollection == -1) {
        G.referenceLive = c.markedCount;
        G.escalationTarget = g;
    } else if (frameCounter > G.lastCollection + 1) {
        // Reached when this generation was not collected in the frame before. If an older one was
        // collected since, the baseline is renewed, and the oldest such generation becomes the
        // target.
        G.escalationTarget = g;
        for (int u = g + 1; u < 4; ++u) {
            if (c.gens[u].lastCollection > G.lastCollection) {
                G.referenceLive = c.markedCount;
                // Uses the freed count of the previous collection, so it must come before the
                // update below: 300 freed against 1000 marked now gives 0.3.
                G.referenceFreedRatio = c.markedCount ? (float)G.lastFreed / (float)c.markedCount : 4096.0f;
                G.referenceMaxAge = G.lastMaxAge;
                G.escalationTarget = u;
            }
        }
    }
    G.lastMaxAge = c.maxAge;
    G.lastCollection = frameCounter;
    G.lastLive = c.markedCount;
    G.lastFreed = freed;
    G.lastDuration = Timing_Time() - start;
    return G.lastDuration;
}

// Collects one generation per frame and picks the next: back to 0 unless the figures call for an
// older one.
void GC_Frame() {
    if (!On()) return;
    Collector& c = C();
    int cur = c.currentGeneration;
    GC_Collect(cur, c.frameCounter, true);
    Generation& G = c.gens[cur];
    int next = 0;
    // With no baseline or with 200 live objects or fewer, an older generation is not considered.
    if (G.referenceLive != 0 && G.lastLive > 200) {
        int e = 0;
        // More than doubled since the baseline: 900 live against 400 gives 2.25 and moves on to
        // the next generation.
        if ((double)G.lastLive / (double)G.referenceLive > 2.0) {
            e = 1;
        } else if (G.referenceFreedRatio > 0) {
            double r = G.lastLive ? (double)G.lastFreed / (double)G.lastLive : 0;
            // The share freed fell below half of the reference: 0.1 against 0.3 escalates. The
            // reference then rises by a tenth at each such check, so a steady yield escalates in
            // the end too.
            if (r < 4.0 && r / G.referenceFreedRatio < 0.5) e = 1;
            G.referenceFreedRatio *= 1.1f;
        }
        if (e == 0 && cur == 1 && c.gens[0].lastDuration > 0 &&
            (double)c.gens[1].lastDuration / (double)c.gens[0].lastDuration > 2.0)
            e = 1;
        if (cur <= 1) {
            if (G.lastMaxAge > 30) e = 1;
            else if (G.escalationTarget > cur && G.lastMaxAge >= G.referenceMaxAge) e = G.escalationTarget - cur + 1;
        }
        // Skips at most one generation: from 0 with target 2 the step would be 3, and it is cut so
        // that generation 2 comes next.
        if (e > 2) e = 2;
        if (e > 0) {
            next = cur + e;
            if (next >= 4) {
                // Going past generation 3 starts over at 0, with the size just measured as the new
                // baseline for generation 3.
                c.gens[3].referenceLive = c.gens[3].lastLive;
                next = 0;
            }
        }
    }
    c.currentGeneration = next;
    ++c.frameCounter;
}

// With an object, only answers whether it is unreachable and frees nothing. With null, frees the
// dead objects among the next 256 slots and returns false. Either way the whole object graph is
// marked first.
bool GC_CollectUnreachable(QxObjectBase* obj) {
    if (!On()) return false;
    Collector& c = C();
    ++c.counter;
    WaitAndReclaim();
    PrepareBitmap();
    c.collecting = 4;
    std::vector<QxObjectBase*> roots;
    DsMutex_Lock();
    GatherRoots(roots);
    DsMutex_Unlock();
    for (QxObjectBase* r : roots) MarkFrom(r, true);
    // An unregistered object is reported as not unreachable, since it has no bit to look at.
    if (obj) return obj->collectorSlot < 0 ? false : !BitSet(obj->collectorSlot);
    int32_t n = (int32_t)c.table.size();
    int32_t end = std::min(n, c.sweepCursor + 256);
    bool saved = c.latchedWorker;
    // The objects are freed directly in this sweep, so no batch is queued that would need a
    // request to the worker.
    c.latchedWorker = false;
    std::vector<QxObjectBase*> dead;
    for (int32_t i = c.sweepCursor; i < end; ++i)
        if (QxObjectBase* o = c.table[(size_t)i]; o && !BitSet(i)) dead.push_back(o);
    SweepDead(dead, 3);
    c.latchedWorker = saved;
    // A table of 512 slots takes two calls: 0 to 255, then 256 to 511, after which the cursor
    // returns to 0.
    c.sweepCursor = end >= n ? 0 : end;
    return false;
}

void GC_StartThread() {
    Collector& c = C();
    if (c.started) return;
    // Cleared so that the thread can be started again after a stop.
    c.stop.store(false);
    c.worker = std::thread(WorkerProc);
    c.started = true;
}

void GC_StopThread() {
    Collector& c = C();
    if (!c.started) return;
    // Takes back the last batch while the thread still runs; after the join the chains could not
    // be filled any more.
    WaitAndReclaim();
    {
        std::lock_guard<std::mutex> lock(c.wakeLock);
        c.stop.store(true, std::memory_order_release);
    }
    c.wake.notify_all();
    c.worker.join();
    c.started = false;
    c.previousUsedWorker = false;
}

void GC_WaitForWorker() { WaitAndReclaim(); }

void GC_ResetGenerations() {
    Collector& c = C();
    WaitAndReclaim();
    c.currentGeneration = 0;
    c.frameCounter = 0;
    for (Generation& g : c.gens) g.Reset();
    // The reset emptied the slot ranges. Without widening them again, the objects already
    // registered would lie outside every sweep.
    for (size_t i = 0; i < c.table.size(); ++i)
        if (QxObjectBase* o = c.table[i]) c.gens[o->generation].WidenSlotRange((int32_t)i);
}

void GC_Shutdown() {
    Collector& c = C();
    WaitAndReclaim();
    // No script runs while objects are torn down, as a dispose method could reach objects that are
    // already freed.
    c.disposeAllowed = false;
    for (size_t i = 0; i < c.table.size() && c.liveCount > 0; ++i)
        if (QxObjectBase* o = c.table[i]) {
            GC_RemoveFromRememberedSets(o);
            QxObjectBase_Free(o, false);
        }
    for (Generation& g : c.gens) g.Reset();
    c.context.clear();
    c.currentGeneration = 0;
    c.frameCounter = 0;
    c.sweepCursor = 0;
    JS_ForgetBuiltins();
    // Allowed again, so the collector can be used after a shutdown.
    c.disposeAllowed = true;
}

// Takes effect at the next GC_Collect, which latches the mode; a batch already handed over is
// still waited for.
void GC_SetWorkerMode(bool on) { C().workerMode = on; }
bool GC_DisposeAllowed() { return C().disposeAllowed; }

GCStats GC_GetStats() {
    Collector& c = C();
    GCStats s{};
    s.liveCount = c.liveCount;
    s.tableCapacity = (int32_t)c.table.size();
    s.currentGeneration = c.currentGeneration;
    s.frameCounter = c.frameCounter;
    s.collectorCounter = c.counter;
    for (int g = 0; g < 4; ++g) {
        s.lastFreed[g] = c.gens[g].lastFreed;
        s.lastLive[g] = c.gens[g].lastLive;
        s.rememberedCount[g] = c.gens[g].remembered.count;
    }
    return s;
}
