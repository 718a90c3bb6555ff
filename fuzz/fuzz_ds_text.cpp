// One text-form reader per build (FUZZ_DS_LIST, FUZZ_DS_MAP, ...). The first input byte chooses
// how the rest is handed over: as the bytes of a hexadecimal text (the usual form), or as the
// text itself (reaching the hex parser and the maps' colon text), with or without the legacy flag.
// Beyond not crashing, a structure read from any text must write a text that reads back to the
// same text once it has been normalised.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory.h"
#include "data/data.h"
#include "data/ds_containers.h"
#include "data/ds_grid.h"
#include "data/ds_list.h"
#include "data/ds_map.h"

#if defined(FUZZ_DS_LIST)
using Structure = CDS_List;
#elif defined(FUZZ_DS_MAP)
using Structure = CDS_Map;
#elif defined(FUZZ_DS_GRID)
using Structure = CDS_Grid;
#elif defined(FUZZ_DS_STACK)
using Structure = CDS_Stack;
#elif defined(FUZZ_DS_QUEUE)
using Structure = CDS_Queue;
#elif defined(FUZZ_DS_PRIORITY)
using Structure = CDS_Priority;
#endif

namespace {

bool Read(Structure& s, const char* text, bool legacy) {
#if defined(FUZZ_DS_MAP)
    (void)legacy;
    return s.ReadFromString(text);
#else
    return s.ReadFromString(text, legacy);
#endif
}

std::string Write(const Structure& s) {
    char* text = s.WriteToString();
    std::string out = text ? text : "";
    MemoryManager_Free(text);
    return out;
}

void Exercise(Structure& s) {
#if defined(FUZZ_DS_LIST)
    s.Sort(true);
    if (s.Size() > 0) s.Find(s.Get(0));
#elif defined(FUZZ_DS_MAP)
    for (DsMapNode* n = s.FindFirst(); n; n = s.Next(n)) s.Find(&n->key);
    CDS_Map copy;
    copy.Assign(&s);
#elif defined(FUZZ_DS_GRID)
    RValue out = RValue_Undefined();
    bool mixed = false;
    s.GetMax(s.Region(0, 0, s.Width(), s.Height()), &out, &mixed);
    RValue_Free(&out);
    s.Sort(0, 1);
#elif defined(FUZZ_DS_QUEUE)
    while (RValue* v = s.Dequeue()) (void)v;
#elif defined(FUZZ_DS_PRIORITY)
    RValue out = RValue_Undefined();
    while (!s.Empty()) s.DeleteMin(&out);
    RValue_Free(&out);
#endif
}

// An array key hashes by the address of its record, so a map holding one may walk in another
// order once rebuilt; every other text must come back the same.
bool StableOrder(const Structure& s) {
#if defined(FUZZ_DS_MAP)
    for (DsMapNode* n = s.FindFirst(); n; n = s.Next(n))
        if (n->key.Kind() == VALUE_ARRAY) return false;
#else
    (void)s;
#endif
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t mode = data[0];
    ++data;
    --size;
    std::string text;
    if (mode & 1) {
        text.assign((const char*)data, size);
        text = text.c_str();   // a script text ends at its first zero
    } else {
        static const char digits[] = "0123456789ABCDEF";
        for (size_t i = 0; i < size; ++i) {
            text += digits[data[i] >> 4];
            text += digits[data[i] & 15];
        }
    }
    bool legacy = (mode & 2) != 0;

    Structure first;
    Read(first, text.c_str(), legacy);
    std::string t1 = Write(first);
    Exercise(first);

    Structure second, third;
    if (!Read(second, t1.c_str(), false)) abort();
    std::string t2 = Write(second);
    if (!Read(third, t2.c_str(), false)) abort();
    if (Write(third) != t2 && StableOrder(second)) abort();
    Ds_FreeAll();
    return 0;
}
