// The ds_map_ builtins and the map services other subsystems call. Maps are the one kind other
// threads create and fill, so everything here holds DsMutex.
#include <cstdarg>

#include "data/ds_builtins.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/secure_map.h"
#include "script/builtin_table.h"

namespace {

// The builtins below take the lock before calling this and keep it while they use the pointer,
// since another thread could otherwise destroy the map. On null they leave result as it stands.
CDS_Map* MapArg(const RValue* args, int n) { return Ds_ArgStructure(g_DsMaps, args, n); }

// The map must come from new, because F_DsMapDestroy deletes what it takes out of the table. The
// returned index is what scripts use as the map's handle.
int32_t NewMap(CDS_Map* map) {
    DsLockGuard lock;
    return g_DsMaps.Claim(map);
}

DS_BUILTIN(F_DsMapCreate) {
    // The bucket count is optional. The constructor turns values below 1 into 256 and caps large
    // ones at 1 << 20.
    int32_t buckets = argc > 0 ? Arg_GetInt32(args, 0) : 256;
    Ds_ResultReal(result, NewMap(new CDS_Map(buckets)));
}

DS_BUILTIN(F_DsMapCopy) {
    DsLockGuard lock;
    CDS_Map* dst = g_DsMaps.Get(Arg_GetInt32(args, 0));
    CDS_Map* src = g_DsMaps.Get(Arg_GetInt32(args, 1));
    if (!dst || !src) Ds_ReportBadIndex();
    else dst->Assign(src);
}

DS_BUILTIN(F_DsMapSize) {
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args, 0)) Ds_ResultReal(result, m->Size());
}

DS_BUILTIN(F_DsMapEmpty) {
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args, 0)) Ds_ResultReal(result, m->Empty() ? 1 : 0);
}

DS_BUILTIN(F_DsMapSet) {
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args, 0)) m->Set(&args[1], &args[2]);
}

DS_BUILTIN(F_DsMapSetPre) {
    DsLockGuard lock;
    // Copied before the map is looked up, so the script gets the new value back even when the
    // index names no map.
    Ds_CopyOut(&result, &args[2]);
    if (CDS_Map* m = MapArg(args, 0)) m->Set(&args[1], &args[2]);
}

DS_BUILTIN(F_DsMapSetPost) {
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args, 0)) {
        m->Set(&args[1], &args[2], &result);
        // The old value may carry a map or list mark. Stripping it gives the script a plain value,
        // while the mark only has meaning inside a structure.
        result.kind &= KIND_MASK;
    }
}

// The index a marked value will carry, when it names a live structure of the kind.
bool NamesLive(const RValue* v, bool map, int32_t* index) {
    *index = Arg_GetInt32(v, 0);
    // Maps and lists are numbered in separate tables, so the same index can name a live map and no
    // list; the flag picks the table.
    return map ? g_DsMaps.Get(*index) != nullptr : g_DsLists.Get(*index) != nullptr;
}

void AddMarked(RValue& result, RValue* args, bool map) {
    DsLockGuard lock;
    // Set first, so that each early return below reports 0.
    RValue_SetReal(&result, 0);
    CDS_Map* m = MapArg(args, 0);
    if (!m) return;
    int32_t index;
    if (args[2].kind != VALUE_REAL || !NamesLive(&args[2], map, &index)) {
        Ds_ReportError(map ? "Invalid map index for value" : "Invalid list index for value");
        return;
    }
    // The check above lets only a plain real through, so this bitwise copy owns nothing and needs
    // no free. The mark is what later tells Clear to destroy the structure along with the map.
    RValue value = args[2];
    value.kind = map ? DS_MARK_MAP : DS_MARK_LIST;
    Ds_ResultReal(result, m->Add(&args[1], &value) ? 1 : 0);
}

DS_BUILTIN(F_DsMapAddMap) { AddMarked(result, args, true); }

void ReplaceMarked(RValue& result, RValue* args, bool map) {
    DsLockGuard lock;
    RValue_SetReal(&result, 0);
    CDS_Map* m = MapArg(args, 0);
    if (!m) return;
    int32_t index;
    if (!NamesLive(&args[2], map, &index)) {
        Ds_ReportError(map ? "Invalid map index for value" : "Invalid list index for value");
        return;
    }
    // Clear follows marks, so a map marked as its own value would be reached again while it is
    // being cleared. A list index is not compared, as an equal number there names something else.
    if (map && g_DsMaps.Get(index) == m) {
        Ds_ReportError("Unable to use same map for replace");
        return;
    }
    RValue value;
    RValue_Copy(&value, &args[2]);
    // The mask drops the top four bits of the kind and keeps the rest, then the mark goes in.
    value.kind = (value.kind & 0x0FFFFFFFu) | (map ? DS_MARK_MAP : DS_MARK_LIST);
    Ds_ResultReal(result, m->Replace(&args[1], &value) ? 1 : 0);
    // Replace has taken its copy, so the local one loses its mark and is freed as a plain value.
    value.kind &= KIND_MASK;
    RValue_Free(&value);
}

DS_BUILTIN(F_DsMapReplace) {
    DsLockGuard lock;
    RValue_SetReal(&result, 0);
    if (CDS_Map* m = MapArg(args, 0)) Ds_ResultReal(result, m->Replace(&args[1], &args[2]) ? 1 : 0);
}

DS_BUILTIN(F_DsMapReplaceList) { ReplaceMarked(result, args, false); }
DS_BUILTIN(F_DsMapReplaceMap) { ReplaceMarked(result, args, true); }

DS_BUILTIN(F_DsMapDelete) {
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args, 0)) m->Delete(&args[1]);
}

DS_BUILTIN(F_DsMapExists) {
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args, 0)) Ds_ResultReal(result, m->Exists(&args[1]) ? 1 : 0);
}

// A missing key leaves result untouched, so a script cannot tell it here from a stored value equal
// to what result held before; ds_map_exists can.
DS_BUILTIN(F_DsMapFindValue) {
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args, 0))
        if (DsMapNode* n = m->Find(&args[1])) Ds_CopyOut(&result, &n->value);
}

// Nothing is written for the first key or for an absent one, so both look the same to the script.
DS_BUILTIN(F_DsMapFindPrevious) {
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args, 0))
        if (DsMapNode* n = m->FindPrevious(&args[1])) Ds_CopyOut(&result, &n->key);
}

DS_BUILTIN(F_DsMapFindNext) {
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args, 0))
        if (DsMapNode* n = m->FindNext(&args[1])) Ds_CopyOut(&result, &n->key);
}

DS_BUILTIN(F_DsMapFindFirst) {
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args, 0))
        if (DsMapNode* n = m->FindFirst()) Ds_CopyOut(&result, &n->key);
}

DS_BUILTIN(F_DsMapFindLast) {
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args, 0))
        if (DsMapNode* n = m->FindLast()) Ds_CopyOut(&result, &n->key);
}

DS_BUILTIN(F_DsMapWrite) {
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args, 0)) Ds_ResultText(result, m->WriteToString());
}

DS_BUILTIN(F_DsMapRead) {
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args, 0)) m->ReadFromString(Ds_ArgText(&args[1]));
}

void F_DsMapSecureSave(BuiltinArgs& a) { a.SetReal(SecureMap_SaveFile(a.Int(0), a.Str(1))); }
void F_DsMapSecureLoad(BuiltinArgs& a) { a.SetReal(SecureMap_LoadFile(a.Str(0))); }
void F_DsMapSecureLoadBuffer(BuiltinArgs& a) { a.SetReal(SecureMap_LoadBuffer(a.Int(0))); }
void F_DsMapSecureSaveBuffer(BuiltinArgs& a) { a.SetReal(SecureMap_SaveBuffer(a.Int(0), a.Int(1))); }

}  // namespace

DS_BUILTIN(F_DsMapDestroy) {
    DsLockGuard lock;
    int32_t index = Arg_GetInt32(args, 0);
    // The range is checked before Take, which is handed the raw index. Deleting the map runs its
    // destructor and with it Clear, so nested maps and lists named by marks go too.
    if (index < 0 || index >= g_DsMaps.count) {
        Ds_ReportBadIndex();
        return;
    }
    delete g_DsMaps.Take(index);
}

DS_BUILTIN(F_DsMapClear) {
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args, 0)) m->Clear();
}

DS_BUILTIN(F_DsMapAdd) {
    DsLockGuard lock;
    RValue_SetReal(&result, 0);
    if (CDS_Map* m = MapArg(args, 0)) Ds_ResultReal(result, m->Add(&args[1], &args[2]) ? 1 : 0);
}

DS_BUILTIN(F_DsMapAddList) { AddMarked(result, args, false); }

// Apart from ds_map_create, the functions read args without looking at argc, so each count must
// cover the highest argument used: ds_map_add reads args[0] to args[2] and is listed with 3.
void Ds_RegisterMapFunctions() {
    DS_ADD("ds_map_create", F_DsMapCreate, 0);
    DS_ADD("ds_map_destroy", F_DsMapDestroy, 1);
    DS_ADD("ds_map_clear", F_DsMapClear, 1);
    DS_ADD("ds_map_copy", F_DsMapCopy, 2);
    DS_ADD("ds_map_size", F_DsMapSize, 1);
    DS_ADD("ds_map_empty", F_DsMapEmpty, 1);
    DS_ADD("ds_map_add", F_DsMapAdd, 3);
    DS_ADD("ds_map_set", F_DsMapSet, 3);
    DS_ADD("ds_map_set_pre", F_DsMapSetPre, 3);
    DS_ADD("ds_map_set_post", F_DsMapSetPost, 3);
    DS_ADD("ds_map_add_list", F_DsMapAddList, 3);
    DS_ADD("ds_map_add_map", F_DsMapAddMap, 3);
    DS_ADD("ds_map_replace", F_DsMapReplace, 3);
    DS_ADD("ds_map_replace_list", F_DsMapReplaceList, 3);
    DS_ADD("ds_map_replace_map", F_DsMapReplaceMap, 3);
    DS_ADD("ds_map_delete", F_DsMapDelete, 2);
    DS_ADD("ds_map_exists", F_DsMapExists, 2);
    DS_ADD("ds_map_find_value", F_DsMapFindValue, 2);
    DS_ADD("ds_map_find_previous", F_DsMapFindPrevious, 2);
    DS_ADD("ds_map_find_next", F_DsMapFindNext, 2);
    DS_ADD("ds_map_find_first", F_DsMapFindFirst, 1);
    DS_ADD("ds_map_find_last", F_DsMapFindLast, 1);
    DS_ADD("ds_map_write", F_DsMapWrite, 1);
    DS_ADD("ds_map_read", F_DsMapRead, 2);
    // The letters give the argument types in order and must agree with how the function reads
    // them: "is" goes with Int(0) and Str(1), "ii" with Int(0) and Int(1).
    static const BuiltinRow kSecure[] = {
        BUILTIN_ROW("ds_map_secure_save", 2, "is", F_DsMapSecureSave),
        BUILTIN_ROW("ds_map_secure_load", 1, "s", F_DsMapSecureLoad),
        BUILTIN_ROW("ds_map_secure_load_buffer", 1, "i", F_DsMapSecureLoadBuffer),
        BUILTIN_ROW("ds_map_secure_save_buffer", 2, "ii", F_DsMapSecureSaveBuffer),
    };
    Builtin_RegisterTable(kSecure);
}

// ---- Services ----

int32_t DsMap_Create() { return NewMap(new CDS_Map); }

// count is the number of key, real, text triples, not of arguments. A text that is not null wins
// over the real, and when a key is repeated the first triple stays.
int32_t DsMap_CreateFromArgs(int count, ...) {
    // Built without the lock: nobody can see the map before it is stored.
    CDS_Map* map = new CDS_Map;
    va_list list;
    va_start(list, count);
    for (int i = 0; i < count; ++i) {
        // All three are read even when the key is null, or the next triple would start in the
        // wrong place. The middle one must be passed as a double: 1.0, not 1.
        const char* key = va_arg(list, const char*);
        double real = va_arg(list, double);
        const char* text = va_arg(list, const char*);
        if (key) map->AddPair(key, real, text);
    }
    va_end(list);
    return NewMap(map);
}

CDS_Map* DsMap_Get(int32_t index) {
    if (index < 0) return nullptr;
    DsLockGuard lock;
    return g_DsMaps.Get(index);
}

// True means that the map was found, not that the entry is new: an existing key keeps its old
// value and still gives true. DsMap_AddRealLocked returns false in that case.
bool DsMap_AddReal(int32_t index, const char* key, double value) {
    if (!key) return false;
    CDS_Map* map = DsMap_Get(index);
    if (!map) return false;
    map->AddPair(key, value, nullptr);
    return true;
}

bool DsMap_AddRealLocked(int32_t index, const char* key, double value) {
    DsLockGuard lock;
    CDS_Map* map = g_DsMaps.Get(index);
    return map && key && map->AddPair(key, value, nullptr);
}

bool DsMap_AddStringLocked(int32_t index, const char* key, const char* value) {
    DsLockGuard lock;
    CDS_Map* map = g_DsMaps.Get(index);
    // A null value becomes an empty text, because AddPair would take null to mean the real and
    // store the number 0.
    return map && key && map->AddPair(key, 0, value ? value : "");
}

// False has two meanings: no such map, which raises an error, or a key that is already there,
// which raises none.
bool Direct_ds_map_add(int32_t index, const RValue* key, const RValue* value) {
    DsLockGuard lock;
    CDS_Map* map = g_DsMaps.Get(index);
    if (!map) {
        Runtime_RaiseError("Data structure with index %d, does not exist", index);
        return false;
    }
    return map->Add(key, value);
}

namespace {
// Takes no lock, since the builtins it calls take their own. The result is dropped, so callers do
// not learn whether the key was already there.
void CallWithKey(BuiltinFunction fn, int32_t map, const char* key, const RValue& value) {
    RValue args[3];
    args[0] = RValue_Real(map);
    RValue_InitString(&args[1], key);
    args[1].flags = 0;
    // Copied bit by bit and not freed here, so value still belongs to the caller;
    // DsMap_AddStringByBuiltin frees its text after the call.
    args[2] = value;
    RValue result = RValue_Undefined();
    fn(result, nullptr, nullptr, 3, args);
    RValue_Free(&args[1]);
    RValue_Clear(&result);
}
}  // namespace

void DsMap_AddRealByBuiltin(int32_t map, const char* key, double value) {
    CallWithKey(F_DsMapAdd, map, key, RValue_Real(value));
}

void DsMap_AddIntByBuiltin(int32_t map, const char* key, int32_t value) {
    CallWithKey(F_DsMapAdd, map, key, RValue_Real((double)value));
}

// Stays an int64 because a double holds whole numbers exactly only up to 2^53. An int32 fits, so
// DsMap_AddIntByBuiltin passes a real.
void DsMap_AddInt64ByBuiltin(int32_t map, const char* key, int64_t value) {
    CallWithKey(F_DsMapAdd, map, key, RValue_Int64(value));
}

void DsMap_AddStringByBuiltin(int32_t map, const char* key, const char* value) {
    RValue text;
    RValue_InitString(&text, value);
    text.flags = 0;
    CallWithKey(F_DsMapAdd, map, key, text);
    RValue_Free(&text);
}

// The list index goes in as a real, the one kind AddMarked accepts. Once it is added, clearing or
// destroying the map destroys the list as well.
void DsMap_AddListByBuiltin(int32_t map, const char* key, int32_t list) {
    CallWithKey(F_DsMapAddList, map, key, RValue_Real(list));
}

void DsMap_ClearByBuiltin(int32_t map) {
    RValue arg = RValue_Real(map), result = RValue_Undefined();
    F_DsMapClear(result, nullptr, nullptr, 1, &arg);
}

// The index must not be used for this map afterwards, and neither may those of maps and lists
// nested in it by marks.
void DsMap_DestroyByBuiltin(int32_t map) {
    RValue arg = RValue_Real(map), result = RValue_Undefined();
    F_DsMapDestroy(result, nullptr, nullptr, 1, &arg);
}
