// The ds_list_ builtins: arguments unpacked into calls on CDS_List.
#include "core/console.h"
#include "data/ds_builtins.h"
#include "data/ds_list.h"

namespace {

DS_BUILTIN(F_DsListCreate) { Ds_ResultReal(result, DsList_Create()); }

DS_BUILTIN(F_DsListDestroy) {
    int32_t index = Arg_GetInt32(args, 0);
    // Only the index range is tested here. Take then empties the slot, and delete accepts a null
    // pointer.
    if (index < 0 || index >= g_DsLists.count) {
        Ds_ReportBadIndex();
        return;
    }
    // The slot is emptied first, so a mark inside the list that names the list itself finds nothing.
    DsLockGuard lock;
    delete g_DsLists.Take(index);
}

DS_BUILTIN(F_DsListClear) {
    if (CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0)) l->Clear();
}

DS_BUILTIN(F_DsListCopy) {
    CDS_List* dst = g_DsLists.Get(Arg_GetInt32(args, 0));
    CDS_List* src = g_DsLists.Get(Arg_GetInt32(args, 1));
    if (!dst || !src) Ds_ReportBadIndex();
    else dst->Assign(src);
}

DS_BUILTIN(F_DsListSize) {
    // Preset so that a wrong index answers 0; ds_list_empty below has no such preset and leaves
    // the result alone.
    RValue_SetReal(&result, 0);
    if (CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0)) Ds_ResultReal(result, l->Size());
}

DS_BUILTIN(F_DsListEmpty) {
    if (CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0)) Ds_ResultReal(result, l->Empty() ? 1 : 0);
}

DS_BUILTIN(F_DsListAdd) {
    // The argument count is open, so argc is checked before args[0] is used. Each further argument
    // is appended in order: a call with a list and 3 values makes three Add calls.
    CDS_List* l = argc >= 2 ? Ds_ArgStructure(g_DsLists, args, 0) : nullptr;
    if (argc < 2) Ds_ReportBadIndex();
    if (!l) return;
    for (int i = 1; i < argc; ++i) l->Add(&args[i]);
}

DS_BUILTIN(F_DsListInsert) {
    if (CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0)) l->Insert(Arg_GetInt32(args, 1), &args[2]);
}

DS_BUILTIN(F_DsListReplace) {
    if (CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0)) l->Replace(Arg_GetInt32(args, 1), &args[2]);
}

DS_BUILTIN(F_DsListDelete) {
    if (CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0)) l->Delete(Arg_GetInt32(args, 1));
}

DS_BUILTIN(F_DsListFindIndex) {
    // Find returns the position of the first equal value, or -1 when there is none.
    if (CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0)) Ds_ResultReal(result, l->Find(&args[1]));
}

DS_BUILTIN(F_DsListFindValue) {
    // A position outside the list makes Get return null, and the result is then left untouched.
    if (CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0))
        if (RValue* v = l->Get(Arg_GetInt32(args, 1))) Ds_CopyOut(&result, v);
}

// Answers -1 when the list or the position doesn't exist, otherwise the marked value. The mark is
// ORed into kind, so the value itself is unchanged, but from then on CDS_List::Clear destroys the
// structure it names.
void MarkAs(RValue& result, RValue* args, uint32_t mark) {
    RValue_SetReal(&result, -1);
    CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0);
    if (!l) return;
    RValue* v = l->Get(Arg_GetInt32(args, 1));
    if (!v) return;
    v->kind |= mark;
    Ds_CopyOut(&result, v);
}

DS_BUILTIN(F_DsListMarkAsList) { MarkAs(result, args, DS_MARK_LIST); }
DS_BUILTIN(F_DsListMarkAsMap) { MarkAs(result, args, DS_MARK_MAP); }

DS_BUILTIN(F_DsListSort) {
    if (CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0)) l->Sort(Arg_GetBool(args, 1));
}

DS_BUILTIN(F_DsListShuffle) {
    if (CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0)) l->Shuffle();
}

DS_BUILTIN(F_DsListWrite) {
    if (CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0)) Ds_ResultText(result, l->WriteToString());
}

DS_BUILTIN(F_DsListRead) {
    CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0);
    if (!l) return;
    const char* text = Ds_ArgText(&args[1]);
    // Legacy reading needs a third argument above 0; with two arguments args[2] isn't looked at.
    if (text) l->ReadFromString(text, argc > 2 && Arg_GetInt32(args, 2) > 0);
}

DS_BUILTIN(F_DsListSet) {
    CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0);
    if (!l) return;
    int32_t position = Arg_GetInt32(args, 1);
    // Caught here because CDS_List::Set treats a negative position as a fatal error; this builtin
    // prints a line and lets the script go on.
    if (position < 0) {
        Console_Main("LIST %d index is negative (%d)\n", Arg_GetInt32(args, 0), position);
        return;
    }
    l->Set(position, &args[2]);
}

DS_BUILTIN(F_DsListSetPost) {
    if (CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0)) {
        // Set frees its out value before writing to it, so old must start as a valid value and not
        // as raw stack memory.
        RValue old = RValue_Undefined();
        if (l->Set(Arg_GetInt32(args, 1), &args[2], &old)) Ds_CopyOut(&result, &old);
        // Runs whether or not Set succeeded, so the local copy of the old value is released on
        // both paths.
        RValue_Clear(&old);
    }
}

DS_BUILTIN(F_DsListSetPre) {
    // The result is the new value, taken from the argument, and only when Set stored it. A
    // negative position isn't filtered here and reaches the fatal error in Set.
    if (CDS_List* l = Ds_ArgStructure(g_DsLists, args, 0))
        if (l->Set(Arg_GetInt32(args, 1), &args[2])) Ds_CopyOut(&result, &args[2]);
}

}  // namespace

void Ds_RegisterListFunctions() {
    DS_ADD("ds_list_create", F_DsListCreate, 0);
    DS_ADD("ds_list_destroy", F_DsListDestroy, 1);
    DS_ADD("ds_list_clear", F_DsListClear, 1);
    DS_ADD("ds_list_copy", F_DsListCopy, 2);
    DS_ADD("ds_list_size", F_DsListSize, 1);
    DS_ADD("ds_list_empty", F_DsListEmpty, 1);
    // The count of -1 goes with a builtin that takes a varying number of arguments and checks argc
    // itself.
    DS_ADD("ds_list_add", F_DsListAdd, -1);
    DS_ADD("ds_list_insert", F_DsListInsert, 3);
    DS_ADD("ds_list_replace", F_DsListReplace, 3);
    DS_ADD("ds_list_delete", F_DsListDelete, 2);
    DS_ADD("ds_list_find_index", F_DsListFindIndex, 2);
    DS_ADD("ds_list_find_value", F_DsListFindValue, 2);
    DS_ADD("ds_list_mark_as_list", F_DsListMarkAsList, 2);
    DS_ADD("ds_list_mark_as_map", F_DsListMarkAsMap, 2);
    DS_ADD("ds_list_sort", F_DsListSort, 2);
    DS_ADD("ds_list_shuffle", F_DsListShuffle, 1);
    DS_ADD("ds_list_write", F_DsListWrite, 1);
    DS_ADD("ds_list_read", F_DsListRead, 2);
    DS_ADD("ds_list_set", F_DsListSet, 3);
    DS_ADD("ds_list_set_post", F_DsListSetPost, 3);
    DS_ADD("ds_list_set_pre", F_DsListSetPre, 3);
}
