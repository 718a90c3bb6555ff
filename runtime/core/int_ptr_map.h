// Open-addressing map from a 32-bit key to a pointer, with robin-hood probing.
#pragma once
#include <cstdint>

// Maps keys to pointers it does not own: the destructor frees only the slot array. The capacity
// passed in must be a power of two, because the mask is capacity minus one.
struct IntPtrMap {
    struct Slot { void* value; int32_t key; int32_t hash; };
    int32_t capacity = 0, count = 0, mask = 0, threshold = 0;
    Slot* slots = nullptr;

    explicit IntPtrMap(int cap = 128);
    ~IntPtrMap();
    IntPtrMap(const IntPtrMap&) = delete;
    IntPtrMap& operator=(const IntPtrMap&) = delete;
    static int32_t Hash(int32_t key) { return (int32_t)(((uint32_t)key * 2654435761u + 1u) & 0x7fffffffu); }
    int Find(int32_t key) const;
    // Null means an absent key or a stored null; Find tells them apart.
    void* Get(int32_t key) const { int s = Find(key); return s < 0 ? nullptr : slots[s].value; }
    void Insert(int32_t key, void* value);
    bool Remove(int32_t key);
    void Clear();
private:
    void Init(int cap);
    void Grow();
};
