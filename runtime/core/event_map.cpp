/*
 * Implements the hash table that maps a 64-bit event key to its event, using linear probing in
 * which an entry far from its home slot displaces one that is nearer. A hash of 0 marks an empty
 * slot. Insert and Erase also maintain a small direct array for hot keys. A slot number from Find
 * holds only until the map next changes.
 */
#include "core/object.h"

#include <cstdlib>

// --- EventMap ---

EventMap::EventMap(int cap) { Init(cap); }
EventMap::~EventMap() { free(slots); }

void EventMap::Init(int cap) {
    capacity = cap;
    // Slots wrap by masking, so the capacity must be a power of two. A capacity of 16 gives mask
    // 15 and threshold 9.
    mask = cap - 1;
    count = 0;
    present = 0;
    threshold = (int32_t)(cap * 0.6);
    slots = (Slot*)calloc((size_t)cap, sizeof(Slot));
    hotPresent = 0;
    for (CEvent*& e : hot) e = nullptr;
}

void EventMap::NoteHot(int64_t key, CEvent* value, bool held) {
    int h = HotIndex(key);
    if (h < 0) return;
    hot[h] = held ? value : nullptr;
    if (held) hotPresent |= 1u << h;
    else hotPresent &= ~(1u << h);
}

int32_t EventMap::Hash(int64_t key) {
    uint64_t product = (uint64_t)key * 0x9E3779B97F4A7C55ull;
    return (int32_t)(((uint32_t)(product >> 32) + 1u) & 0x7fffffffu);
}

int EventMap::Find(int64_t key) const {
    int32_t h = Hash(key);
    // A clear bit proves the key absent. A set bit proves nothing, since Erase leaves the bits
    // alone.
    if (!(present & PresenceBit(h))) return -1;
    int32_t lo = (int32_t)(uint32_t)key, hi = (int32_t)(key >> 32);
    int slot = h & mask;
    for (int dist = 0;; ++dist) {
        const Slot& s = slots[slot];
        if (s.hash == 0) return -1;
        // Insert would have displaced an entry nearer its home than this, so the key cannot lie
        // further on. With capacity 8, an entry in slot 1 with home 7 is 2 away.
        if (dist > ((capacity + slot - (s.hash & mask)) & mask)) return -1;
        if (s.hash == h && s.keyLow == lo && s.keyHigh == hi) return slot;
        slot = (slot + 1) & mask;
    }
}

void EventMap::Insert(int64_t key, CEvent* value) {
    if (count > threshold) Grow();
    NoteHot(key, value, true);
    ++count;
    Slot cur{value, (int32_t)(uint32_t)key, (int32_t)(key >> 32), Hash(key)};
    present |= PresenceBit(cur.hash);
    int slot = cur.hash & mask;
    int dist = 0;
    for (;;) {
        Slot& s = slots[slot];
        if (s.hash == 0) { s = cur; return; }
        int resDist = (capacity + slot - (s.hash & mask)) & mask;
        if (resDist < dist) {
            // The displaced entry is carried on from here with its own distance.
            Slot tmp = s; s = cur; cur = tmp; dist = resDist;
        } else if (resDist == dist && s.hash == cur.hash && s.keyLow == cur.keyLow && s.keyHigh == cur.keyHigh) {
            s.value = cur.value;
            // The key was already present: its value is replaced and the early increment undone.
            --count;
            return;
        }
        slot = (slot + 1) & mask;
        ++dist;
    }
}

void EventMap::Erase(int slot) {
    NoteHot(slots[slot].Key(), nullptr, false);
    for (;;) {
        int nextSlot = (slot + 1) & mask;
        Slot& n = slots[nextSlot];
        // Later entries move back one slot until a gap or an entry already at home, so no probe
        // chain is broken.
        if (n.hash == 0 || (n.hash & mask) == nextSlot) break;
        slots[slot] = n;
        slot = nextSlot;
    }
    slots[slot] = Slot{nullptr, 0, 0, 0};
    --count;
}

void EventMap::Clear() {
    int cap = capacity;
    free(slots);
    Init(cap);
}

void EventMap::Grow() {
    Slot* old = slots;
    int oldCap = capacity;
    Init(oldCap * 2);
    // Init has zeroed the count, presence bits and hot array; reinserting rebuilds them.
    for (int i = 0; i < oldCap; ++i)
        if (old[i].hash)
            Insert(old[i].Key(), old[i].value);
    free(old);
}

