/*
 * Keeps entries in a circular slot array where a hash of 0 marks a free slot. Insert orders each
 * probe run by distance from the home slot, Find relies on that order to stop early, and Remove
 * preserves it by shifting entries back. Insert may grow the array, so a slot number from Find
 * does not outlast a change.
 */
#include "core/int_ptr_map.h"

#include <cstdlib>

IntPtrMap::IntPtrMap(int cap) { Init(cap); }
IntPtrMap::~IntPtrMap() { free(slots); }

void IntPtrMap::Init(int cap) {
    capacity = cap;
    mask = cap - 1;
    count = 0;
    // For 128 slots this is 76, so an Insert that finds 77 entries doubles the array first.
    threshold = (int32_t)(cap * 0.6);
    slots = (Slot*)calloc((size_t)cap, sizeof(Slot));
}

void IntPtrMap::Grow() {
    Slot* old = slots;
    int oldCap = capacity;
    Init(oldCap * 2);
    for (int i = 0; i < oldCap; ++i)
        if (old[i].hash) Insert(old[i].key, old[i].value);
    free(old);
}

int IntPtrMap::Find(int32_t key) const {
    int32_t h = Hash(key);
    int slot = h & mask;
    for (int dist = 0;; ++dist) {
        const Slot& s = slots[slot];
        if (s.hash == 0) return -1;
        // Distance from the home slot, across the wrap: with 128 slots, home 126 and slot 1 give
        // 3.
        int resDist = (capacity + slot - (s.hash & mask)) & mask;
        if (dist > resDist) return -1;
        if (s.hash == h && s.key == key) return slot;
        slot = (slot + 1) & mask;
    }
}

void IntPtrMap::Insert(int32_t key, void* value) {
    if (count > threshold) Grow();
    ++count;
    Slot cur{value, key, Hash(key)};
    int slot = cur.hash & mask;
    int dist = 0;
    for (;;) {
        Slot& s = slots[slot];
        if (s.hash == 0) { s = cur; return; }
        int resDist = (capacity + slot - (s.hash & mask)) & mask;
        // An entry nearer its home gives up the slot and is carried onward instead.
        if (resDist < dist) {
            Slot tmp = s; s = cur; cur = tmp; dist = resDist;
        } else if (resDist == dist && s.hash == cur.hash && s.key == cur.key) {
            s.value = cur.value;
            --count;
            return;
        }
        slot = (slot + 1) & mask;
        ++dist;
    }
}

bool IntPtrMap::Remove(int32_t key) {
    int slot = Find(key);
    if (slot < 0) return false;
    for (;;) {
        int nextSlot = (slot + 1) & mask;
        Slot& n = slots[nextSlot];
        // An entry already at home must not move back, or Find would miss it.
        if (n.hash == 0 || (n.hash & mask) == nextSlot) break;
        slots[slot] = n;
        slot = nextSlot;
    }
    slots[slot] = Slot{nullptr, 0, 0};
    --count;
    return true;
}

void IntPtrMap::Clear() {
    for (int i = 0; i < capacity; ++i) slots[i] = Slot{nullptr, 0, 0};
    count = 0;
}
