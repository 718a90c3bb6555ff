// Names of user variables: the global, instance and id name lists and the instance name map.
#include "script/variable_names.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_reader.h"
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
        // Copied rather than read through a cast pointer, because the key may start at any
        // address.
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
    // The one to three bytes left after the last whole word. The cases fall through so that higher
    // bytes are merged first and the mixing in case 1 is done once; a key of 7 bytes has one block
    // and three tail bytes.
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

// The result lies between 1 and 0x7fffffff, so it stays positive as an int32_t. Grow relies on
// that when it picks the filled entries by hash > 0. The key must not be null.
int32_t StringIdMap::Hash(const char* key) {
    int32_t h = (int32_t)(Murmur3((const uint8_t*)key, strlen(key)) & 0x7fffffffu);
    // Hash 0 marks an empty entry: a name hashing to it would be stored and never found.
    return h ? h : 1;
}

StringIdMap::StringIdMap(int32_t initialCapacity) {
    // The capacity is a power of two, at least 8, so that mask_ can replace a modulo: a request of
    // 100 gives 128.
    int32_t cap = 8;
    while (cap < initialCapacity) cap *= 2;
    capacity_ = cap;
    mask_ = cap - 1;
    count_ = 0;
    threshold_ = (int32_t)(cap * 0.6);
    // Zeroed memory is what makes the entries empty, since their hash is then 0.
    entries_ = (Entry*)calloc((size_t)cap, sizeof(Entry));
}

StringIdMap::~StringIdMap() {
    // The map owns its keys, which Insert duplicated. In an empty entry the key is null, which
    // free accepts.
    for (int32_t i = 0; i < capacity_; ++i) free(entries_[i].key);
    free(entries_);
}

// Entries are placed again because the new mask changes their home positions. The key pointers
// move along with them, so just the old array is freed.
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

// Robin Hood placement: an entry farther from its home position takes the place of one that is
// nearer, and the displaced entry is carried on. It does not look for an equal key; Insert has
// done so. The loop ends because the table always keeps empty entries.
void StringIdMap::Place(Entry carried) {
    int32_t i = carried.hash & mask_;
    for (int32_t d = 0;; ++d) {
        Entry& e = entries_[i];
        if (e.hash == 0) {
            e = carried;
            return;
        }
        // Distance of the resident from its home, wrapped around the end of the table. With
        // capacity 8, an entry at index 1 whose home is 6 gives (8 + 1 - 6) & 7 = 3.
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
        // Once the resident is nearer to its home than the search has come, the key cannot be
        // further on: Place would have put it here.
        if (e.hash == 0 || d > ((capacity_ + i - (e.hash & mask_)) & mask_)) break;
        if (e.hash == h && !strcmp(e.key, key)) {
            e.id = id;
            return;
        }
        i = (i + 1) & mask_;
    }
    // Checked before adding. At capacity 8 the threshold is 4, so the sixth key doubles the table.
    // The free entries this leaves let the probing loops end.
    if (count_ > threshold_) Grow();
    ++count_;
    // The key is duplicated, so the caller's text need not outlive the call.
    Place(Entry{id, strdup(key), h});
}

// Returns -1 for a null or unknown key. The distance test ends a failed search early, by the same
// rule as in Insert.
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
// The declared number of slots. It is kept apart from the list, which grows only as names arrive;
// Variable_GlobalCount takes the larger of the two.
size_t g_globalCapacity = 0;
std::vector<std::string> g_instanceNames;   // slot → name
size_t g_instanceCapacity = 0;
StringIdMap* g_instanceMap = nullptr;
std::vector<std::string> g_idNames;         // id - 100000 → name
StringIdMap* g_idMap = nullptr;              // name → position in g_idNames
// The local-variable names of each script of the function chunk.
std::vector<std::pair<std::string, std::vector<std::string>>> g_localNames;

// Created on first use, so lookups also work before the tables are set up and after they are
// freed.
StringIdMap& InstanceMap() {
    if (!g_instanceMap) g_instanceMap = new StringIdMap(128);
    return *g_instanceMap;
}
}  // namespace

// Starts the global, instance and id tables afresh; negative counts are taken as 0. The local
// names are left alone, as they are loaded separately.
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

void Variable_EnsureNameCapacity(int32_t globalCount, int32_t instanceCount) {
    if (globalCount > 0 && (size_t)globalCount > g_globalCapacity) g_globalCapacity = (size_t)globalCount;
    if (instanceCount > 0 && (size_t)instanceCount > g_instanceCapacity) g_instanceCapacity = (size_t)instanceCount;
}

// Reads a count, then for each script its name, the number of its locals and their names. If it
// fails within the scripts, the old lists are already gone and those read so far remain.
bool Variable_LoadLocalNames(const uint8_t* data, uint32_t size, uint32_t pos, uint32_t end) {
    if (end > size || pos > end) return false;
    ByteReader r(data, end, pos);
    uint32_t count = r.U32();
    // A script takes at least 8 bytes, so an impossible count is refused before the loop. The
    // product is taken in 64 bits: 0x20000000 * 8 would be 0 in 32.
    if (r.failed || !r.Has((uint64_t)count * 8)) return false;
    g_localNames.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const char* script = GameData_String(r.U32());
        uint32_t names = r.U32();
        if (r.failed || !r.Has((uint64_t)names * 4)) return false;
        std::vector<std::string> list;
        list.reserve(names);
        for (uint32_t k = 0; k < names; ++k) {
            const char* name = GameData_String(r.U32());
            // A missing name is stored as an empty one, so that the names after it keep their
            // slots.
            list.push_back(name ? name : "");
        }
        g_localNames.push_back({script ? script : "", std::move(list)});
    }
    return !r.failed;
}

static const char* LocalName(const char* script, size_t slot) {
    if (!script) return nullptr;
    for (auto& [name, list] : g_localNames)
        if (name == script && slot < list.size() && !list[slot].empty()) return list[slot].c_str();
    return nullptr;
}

// Names returned earlier as pointers into these lists are no longer valid after this.
void Variable_FreeNameTables() {
    g_localNames.clear();
    g_globalNames.clear();
    g_instanceNames.clear();
    g_idNames.clear();
    g_globalCapacity = g_instanceCapacity = 0;
    delete g_idMap;
    g_idMap = nullptr;
    delete g_instanceMap;
    g_instanceMap = nullptr;
}

// Kinds -5 and -1 record the name under the given slot; kind -6 ignores the slot and searches for
// the name. Other kinds just turn the slot into an id.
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
        // A slot beyond the declared instance capacity still gets an id, but its name is not
        // recorded. The capacity therefore has to be set before names are registered.
        if (slot >= 0 && (size_t)slot < g_instanceCapacity) {
            if ((size_t)slot >= g_instanceNames.size()) g_instanceNames.resize((size_t)slot + 1);
            g_instanceNames[(size_t)slot] = name;
            InstanceMap().Insert(name, slot);
        }
        return slot + VARIABLE_USER_BASE;
    }
    if (kind == -6) {
        // Globals win over instance variables, and built-in variables come last.
        int32_t found = Variable_FindGlobalSlot(name);
        if (found >= 0) return found + VARIABLE_USER_BASE;
        found = InstanceMap().Find(name);
        if (found >= 0) return found + VARIABLE_USER_BASE;
        return Variable_BuiltIn_Find(name);
    }
    return slot + VARIABLE_USER_BASE;
}

// Gives names consecutive ids in order of first appearance, and the same id when a name returns.
// These ids are positions in g_idNames, not variable slots; Variable_NameFromId reads them so for
// bytecode versions below 15.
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

// Returns the slot of a name and adds the name if it is new. The global object has its own list
// unless the new object model is on; then it shares the instance names.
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
    // Keeps the capacity at least as large as the list, which lets Variable_InstanceSlotCount
    // return the capacity alone.
    if (g_instanceCapacity < g_instanceNames.size()) g_instanceCapacity = g_instanceNames.size();
    InstanceMap().Insert(name, slot);
    return slot;
}

// Chooses between the lists as Variable_SlotForName does, but adds nothing and returns -1 for an
// unknown name.
int32_t Variable_FindSlotForObject(QxObjectBase* obj, const char* name) {
    if (!name) return -1;
    if (obj && obj == Variable_GlobalObject() && !g_NewObjectModel) return Variable_FindGlobalSlot(name);
    return InstanceMap().Find(name);
}

int32_t Variable_FindSlot(const char* name) { return InstanceMap().Find(name); }

// Searches the list from the start. Empty entries are gaps left by resizing, so they are skipped
// and an empty name finds nothing.
int32_t Variable_FindGlobalSlot(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_globalNames.size(); ++i)
        if (!g_globalNames[i].empty() && g_globalNames[i] == name) return (int32_t)i;
    return -1;
}

// The hint matters for the local kinds alone, where it names the script. An unnamed global gives
// an empty text and one past the list gives null, while other unknown slots give a placeholder
// text.
const char* Variable_NameFromId(const char* hint, int32_t kind, int32_t id) {
    if (id < VARIABLE_USER_BASE) return Variable_BuiltIn_GetName(id);
    size_t slot = (size_t)(id - VARIABLE_USER_BASE);
    if (g_Header.bytecodeVersion < 15)
        return slot < g_idNames.size() ? g_idNames[slot].c_str() : "<unknown variable>";
    if (kind == -5) {
        if (slot >= g_globalNames.size()) return nullptr;
        return g_globalNames[slot].c_str();
    }
    if (kind == -7 || kind == -12) {
        if (const char* name = LocalName(hint, slot)) return name;
        if (g_NewObjectModel && hint) {
            // The script may be listed under its prefixed name, so that form is tried when the
            // plain hint finds nothing.
            std::string scriptForm = std::string("tsl_Script_") + hint;
            if (const char* name = LocalName(scriptForm.c_str(), slot)) return name;
        }
        return "<unknown variable>";
    }
    if (kind == -1 || kind == -9 || kind == -11 || kind >= VARIABLE_USER_BASE) {
        if (slot < g_instanceNames.size() && !g_instanceNames[slot].empty()) return g_instanceNames[slot].c_str();
        // The map is keyed by name, so finding a slot in it means walking the entries. This is
        // done only when the list has no name for the slot.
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

// Built-in names come first whatever the kind. Kind 1 then searches instance names, kind 0
// globals, and kind 3 both, with instance names ahead. Returns an id, or -1.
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

// Takes a bare instance slot rather than an id, and returns null where Variable_NameFromId would
// give its placeholder.
const char* Variable_SlotName(int32_t slot) {
    if (slot < 0) return nullptr;
    if ((size_t)slot < g_instanceNames.size() && !g_instanceNames[(size_t)slot].empty())
        return g_instanceNames[(size_t)slot].c_str();
    const char* found = nullptr;
    InstanceMap().ForEach([&](const char* key, int32_t value) {
        if (value != slot) return true;
        found = key;
        return false;
    });
    return found;
}
