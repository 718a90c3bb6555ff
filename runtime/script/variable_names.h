// Name → id map of the variable layer (builtin-variable names, instance-variable names).
// Private to runtime/script.
#pragma once
#include <cstdint>

// Open addressing with robin-hood probing over MurmurHash3 (32-bit, seed 0) of the name with the
// top bit cleared. Names are compared as text as well as by hash: two names that share a hash must
// not resolve to each other's variable.
class StringIdMap {
public:
    explicit StringIdMap(int32_t initialCapacity = 128);
    ~StringIdMap();
    StringIdMap(const StringIdMap&) = delete;
    StringIdMap& operator=(const StringIdMap&) = delete;

    static int32_t Hash(const char* key);
    // Stores key → id (the key text is copied); an existing key takes the new id.
    void Insert(const char* key, int32_t id);
    // The id of key, or -1.
    int32_t Find(const char* key) const;
    // Calls fn for every entry until it returns false.
    template <class F>
    void ForEach(F fn) const {
        for (int32_t i = 0; i < capacity_; ++i)
            if (entries_[i].hash > 0 && !fn(entries_[i].key, entries_[i].id)) return;
    }
    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }

private:
    struct Entry {
        int32_t id;
        char* key;
        int32_t hash;
    };
    void Grow();
    void Place(Entry carried);
    Entry* entries_;
    int32_t capacity_, mask_, count_, threshold_;
};

// Empties the user-variable name lists and map (shut-down).
void Variable_FreeNameTables();
