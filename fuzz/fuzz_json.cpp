// JSON text into maps and lists and back. Any input must neither crash nor leak a structure, and
// the text written from what was read must read and write back to itself. The one exception is an
// int64 in the 32-bit range (made from an "@i64@" text), which is written as a JSON integer and so
// reads back as a real: such a document must settle after one more round.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/memory.h"
#include "data/data.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_table.h"
#include "data/json.h"

json_object* JS_ObjectToJson(const RValue*) { return nullptr; }

namespace {

std::string Encode(int32_t map) {
    char* text = Json_EncodeMapText(map);
    if (!text) abort();
    std::string out = text;
    MemoryManager_Free(text);
    return out;
}

bool HoldsInt64(const RValue* v, int depth);

bool ListHoldsInt64(const CDS_List* list, int depth) {
    for (int32_t i = 0; list && i < list->Size(); ++i)
        if (HoldsInt64(list->Get(i), depth + 1)) return true;
    return false;
}

bool MapHoldsInt64(const CDS_Map* map, int depth) {
    for (DsMapNode* n = map ? map->FindFirst() : nullptr; n; n = map->Next(n))
        if (HoldsInt64(&n->value, depth + 1)) return true;
    return false;
}

bool HoldsInt64(const RValue* v, int depth) {
    if (depth > JSON_NESTING_MAX + 1) abort();   // deeper than the reader may build
    if (v->kind & DS_MARK_MAP) return MapHoldsInt64(g_DsMaps.Get(Real_ToInt32(v->real)), depth);
    if (v->kind & DS_MARK_LIST) return ListHoldsInt64(g_DsLists.Get(Real_ToInt32(v->real)), depth);
    return v->Kind() == VALUE_INT64;
}

int32_t LiveStructures() {
    int32_t n = 0;
    for (int32_t i = 0; i < g_DsMaps.count; ++i) n += g_DsMaps.slots[i] != nullptr;
    for (int32_t i = 0; i < g_DsLists.count; ++i) n += g_DsLists.slots[i] != nullptr;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input((const char*)data, size);
    int32_t first = Json_DecodeText(input.c_str(), -1);
    if (first < 0) {
        if (LiveStructures() != 0) abort();   // a refused text leaves nothing behind
        return 0;
    }
    std::vector<int32_t> tops = {first};
    std::string t1 = Encode(first);
    bool settles = MapHoldsInt64(g_DsMaps.Get(first), 0);
    int32_t second = Json_DecodeText(t1.c_str(), -1);
    if (second < 0) abort();
    tops.push_back(second);
    std::string t2 = Encode(second);
    if (settles) {
        int32_t third = Json_DecodeText(t2.c_str(), -1);
        if (third < 0) abort();
        tops.push_back(third);
        if (Encode(third) != t2) abort();
    } else if (t2 != t1) {
        abort();
    }
    // Destroying the top maps must take every nested structure with them.
    for (int32_t map : tops) {
        DsCascade cascade(nullptr);
        RValue marked = RValue_Real(map);
        marked.kind |= DS_MARK_MAP;
        Ds_ReleaseMarked(&marked);
    }
    if (LiveStructures() != 0) abort();
    Ds_FreeAll();
    return 0;
}
