// Names of user variables: the global, instance and id name lists and the instance name map.
#include "script/variable_names.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "script/instance.h"
#include "script/variables.h"

// ---- StringIdMap ----

static uint32_t Murmur3(const uint8_t* data, size_t length) {
    const uint32_t c1 = 0xcc9e2d51, c2 = 0x1b873593;
    uint32_t h = 0;
    size_t blocks = length / 4;
    for (size_t i = 0; i < blocks; ++i) {
        uint32_t k;
        memcpy(&k, data + i * 4, 4);
        k *= c1;
        k = (k << 15) | (k >> 17);
        k *= c2;
        h ^= k;
        h = (h << 13) | (h >> 19);
        h = h * 5 + 0xe6546b64;
    }
    const uint8_t* tail = data + blocks * 4;
    uint32_t k = 0;
    switch (length & 3) {
    case 3: k ^= (uint32_t)tail[2] << 16; [[fallthrough]];
    case 2: k ^= (uint32_t)tail[1] << 8; [[fallthrough]];
    case 1:
        k ^= tail[0];
        k *= c1;
        k = (k << 15) | (k >> 17);
        k *= c2;
        h ^= k;
    }
    h ^= (uint32_t)length;
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

int32_t StringIdMap::Hash(const char* key) {
    int32_t h = (int32_t)(Murmur3((const uint8_t*)key, strlen(key)) & 0x7fffffffu);
    // Hash 0 marks an empty entry: a name hashing to it would be stored and never found.
    return h ? h : 1;
}

StringIdMap::StringIdMap(int32_t initialCapacity) {
    int32_t cap = 8;
    while (cap < initialCapacity) cap *= 2;
    capacity_ = cap;
    mask_ = cap - 1;
    count_ = 0;
    threshold_ = (int32_t)(cap * 0.6);
    entries_ = (Entry*)calloc((size_t)cap, sizeof(Entry));
}

StringIdMap::~StringIdMap() {
    for (int32_t i = 0; i < capacity_; ++i) free(entries_[i].key);
    free(entries_);
}

void StringIdMap::Grow() {
    Entry* old = entries_;
    int32_t oldCapacity = capacity_;
    capacity_ *= 2;
    mask_ = capacity_ - 1;
    threshold_ = (int32_t)(capacity_ * 0.6);
    entries_ = (Entry*)calloc((size_t)capacity_, sizeof(Entry));
    for (int32_t i = 0; i < oldCapacity; ++i)
        if (old[i].hash > 0) Place(old[i]);
    free(old);
}

void StringIdMap::Place(Entry carried) {
    int32_t i = carried.hash & mask_;
    for (int32_t d = 0;; ++d) {
        Entry& e = entries_[i];
        if (e.hash == 0) {
            e = carried;
            return;
        }
        int32_t residentDistance = (capacity_ + i - (e.hash & mask_)) & mask_;
        if (residentDistance < d) {
            Entry displaced = e;
            e = carried;
            carried = displaced;
            d = residentDistance;
        }
        i = (i + 1) & mask_;
    }
}

void StringIdMap::Insert(const char* key, int32_t id) {
    int32_t h = Hash(key);
    int32_t i = h & mask_;
    for (int32_t d = 0;; ++d) {
        Entry& e = entries_[i];
        if (e.hash == 0 || d > ((capacity_ + i - (e.hash & mask_)) & mask_)) break;
        if (e.hash == h && !strcmp(e.key, key)) {
            e.id = id;
            return;
        }
        i = (i + 1) & mask_;
    }
    if (count_ > threshold_) Grow();
    ++count_;
    Place(Entry{id, strdup(key), h});
}

int32_t StringIdMap::Find(const char* key) const {
    if (!key) return -1;
    int32_t h = Hash(key);
    int32_t i = h & mask_;
    for (int32_t d = 0;; ++d) {
        const Entry& e = entries_[i];
        if (e.hash == 0) return -1;
        if (e.hash == h && !strcmp(e.key, key)) return e.id;
        if (d > ((capacity_ + i - (e.hash & mask_)) & mask_)) return -1;
        i = (i + 1) & mask_;
    }
}

// ---- Name lists ----

namespace {
std::vector<std::string> g_globalNames;     // slot → name ("" for none)
size_t g_globalCapacity = 0;
std::vector<std::string> g_instanceNames;   // slot → name
size_t g_instanceCapacity = 0;
StringIdMap* g_instanceMap = nullptr;
std::vector<std::string> g_idNames;         // id - 100000 → name
StringIdMap* g_idMap = nullptr;              // name → position in g_idNames

StringIdMap& InstanceMap() {
    if (!g_instanceMap) g_instanceMap = new StringIdMap(128);
    return *g_instanceMap;
}
}  // namespace

void Variable_InitNameTable(int32_t globalCount, int32_t instanceCount) {
    g_globalNames.clear();
    g_globalCapacity = (size_t)(globalCount > 0 ? globalCount : 0);
    g_instanceNames.clear();
    g_instanceCapacity = (size_t)(instanceCount > 0 ? instanceCount : 0);
    g_idNames.clear();
    delete g_idMap;
    g_idMap = nullptr;
    delete g_instanceMap;
    g_instanceMap = new StringIdMap(128);
}

void Variable_FreeNameTables() {
    g_globalNames.clear();
    g_instanceNames.clear();
    g_idNames.clear();
    g_globalCapacity = g_instanceCapacity = 0;
    delete g_idMap;
    g_idMap = nullptr;
    delete g_instanceMap;
    g_instanceMap = nullptr;
}

int32_t Variable_IdForName(const char* name, int32_t kind, int32_t slot) {
    if (!name) return -1;
    if (kind == -5) {
        if (slot >= 0) {
            if ((size_t)slot >= g_globalNames.size()) g_globalNames.resize((size_t)slot + 1);
            g_globalNames[(size_t)slot] = name;
        }
        return slot + VARIABLE_USER_BASE;
    }
    if (kind == -1) {
        if (slot >= 0 && (size_t)slot < g_instanceCapacity) {
            if ((size_t)slot >= g_instanceNames.size()) g_instanceNames.resize((size_t)slot + 1);
            g_instanceNames[(size_t)slot] = name;
            InstanceMap().Insert(name, slot);
        }
        return slot + VARIABLE_USER_BASE;
    }
    if (kind == -6) {
        int32_t found = Variable_FindGlobalSlot(name);
        if (found >= 0) return found + VARIABLE_USER_BASE;
        found = InstanceMap().Find(name);
        if (found >= 0) return found + VARIABLE_USER_BASE;
        return Variable_BuiltIn_Find(name);
    }
    return slot + VARIABLE_USER_BASE;
}

int32_t Variable_IdFromName(const char* name) {
    if (!name) return -1;
    int32_t builtin = Variable_BuiltIn_Find(name);
    if (builtin >= 0) return builtin;
    if (!g_idMap) g_idMap = new StringIdMap(128);
    int32_t known = g_idMap->Find(name);
    if (known >= 0) return known + VARIABLE_USER_BASE;
    g_idNames.push_back(name);
    int32_t position = (int32_t)g_idNames.size() - 1;
    g_idMap->Insert(name, position);
    return position + VARIABLE_USER_BASE;
}

int32_t Variable_SlotForName(QxObjectBase* obj, const char* name) {
    if (!name) return -1;
    if (obj && obj == Variable_GlobalObject() && !g_NewObjectModel) {
        int32_t slot = Variable_FindGlobalSlot(name);
        if (slot >= 0) return slot;
        g_globalNames.push_back(name);
        return (int32_t)g_globalNames.size() - 1;
    }
    int32_t slot = InstanceMap().Find(name);
    if (slot >= 0) return slot;
    g_instanceNames.push_back(name);
    slot = (int32_t)g_instanceNames.size() - 1;
    if (g_instanceCapacity < g_instanceNames.size()) g_instanceCapacity = g_instanceNames.size();
    InstanceMap().Insert(name, slot);
    return slot;
}

int32_t Variable_FindSlotForObject(QxObjectBase* obj, const char* name) {
    if (!name) return -1;
    if (obj && obj == Variable_GlobalObject() && !g_NewObjectModel) return Variable_FindGlobalSlot(name);
    return InstanceMap().Find(name);
}

int32_t Variable_FindSlot(const char* name) { return InstanceMap().Find(name); }

int32_t Variable_FindGlobalSlot(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_globalNames.size(); ++i)
        if (!g_globalNames[i].empty() && g_globalNames[i] == name) return (int32_t)i;
    return -1;
}

const char* Variable_NameFromId(const char* hint, int32_t kind, int32_t id) {
    if (id < VARIABLE_USER_BASE) return Variable_BuiltIn_GetName(id);
    size_t slot = (size_t)(id - VARIABLE_USER_BASE);
    if (g_Header.bytecodeVersion < 15)
        return slot < g_idNames.size() ? g_idNames[slot].c_str() : "<unknown variable>";
    if (kind == -5) {
        if (slot >= g_globalNames.size()) return nullptr;
        return g_globalNames[slot].c_str();
    }
    // Compiled scripts keep their locals in C++: there are no local-name records to consult.
    if (kind == -1 || kind == -9 || kind == -11 || kind >= VARIABLE_USER_BASE) {
        if (slot < g_instanceNames.size() && !g_instanceNames[slot].empty()) return g_instanceNames[slot].c_str();
        const char* found = nullptr;
        InstanceMap().ForEach([&](const char* key, int32_t value) {
            if ((size_t)value != slot) return true;
            found = key;
            return false;
        });
        if (found) return found;
    }
    return "<unknown variable>";
}

int32_t Variable_Lookup(const char* name, int32_t kind) {
    int32_t builtin = Variable_BuiltIn_Find(name);
    if (builtin >= 0) return builtin;
    if (kind == 1 || kind == 3) {
        int32_t slot = InstanceMap().Find(name);
        if (slot >= 0) return slot + VARIABLE_USER_BASE;
    }
    if (kind == 0 || kind == 3) {
        int32_t slot = Variable_FindGlobalSlot(name);
        if (slot >= 0) return slot + VARIABLE_USER_BASE;
    }
    return -1;
}

int32_t Variable_InstanceSlotCount() { return (int32_t)g_instanceCapacity; }
int32_t Variable_GlobalCount() { return (int32_t)(g_globalNames.size() > g_globalCapacity ? g_globalNames.size() : g_globalCapacity); }
