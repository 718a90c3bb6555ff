// Registration of the data-structure builtins, the two that belong to no kind, and the stack,
// queue and priority-queue families.
#include "data/ds_builtins.h"

#include "core/memory.h"
#include "data/ds_containers.h"

// Replaces whatever result held with a new string. The old value is released while its kind is
// still in place, and text is freed last because its length and characters are read just before. A
// null text gives the empty string.
void Ds_ResultText(RValue& result, char* text) {
    RValue_Free(&result);
    result.flags = 0;
    result.kind = VALUE_STRING;
    result.str = RefString_New(text ? text : "", text ? strlen(text) : 0);
    MemoryManager_Free(text);
}

namespace {

DS_BUILTIN(F_DsSetPrecision) { Ds_SetPrecision(Arg_GetReal(args, 0)); }

// Takes the handle first and the kind number second. A handle that names nothing is a normal
// answer here, 0, so this builtin reports no bad index itself.
DS_BUILTIN(F_DsExists) {
    int32_t index = Arg_GetInt32(args, 0);
    int32_t kind = Arg_GetInt32(args, 1);
    Ds_ResultReal(result, Ds_Exists(index, kind) ? 1 : 0);
}

// Reads the optional third argument of the stack and queue readers. Those are padded to two
// arguments, so argc must be tested before args[2] is touched. A value of 1 or more selects the
// legacy format; 0, a negative number or no argument does not.
bool ReadLegacyInt(int argc, RValue* args) { return argc > 2 && Arg_GetInt32(args, 2) > 0; }

// ---- Stacks ----

DS_BUILTIN(F_DsStackCreate) { Ds_ResultReal(result, DsStack_Create()); }

// A bad handle is reported and then falls through to the delete, which does nothing on null.
DS_BUILTIN(F_DsStackDestroy) {
    int32_t index = Arg_GetInt32(args, 0);
    CDS_Stack* s = g_DsStacks.Take(index);
    if (!s) Ds_ReportBadIndex();
    delete s;
}

DS_BUILTIN(F_DsStackClear) {
    if (CDS_Stack* s = Ds_ArgStructure(g_DsStacks, args, 0)) s->Clear();
}

// Looks both handles up directly, so two bad ones still give a single report. The first handle is
// the destination and loses its old contents; naming the same stack twice changes nothing, since
// Assign returns early on itself.
DS_BUILTIN(F_DsStackCopy) {
    CDS_Stack* dst = g_DsStacks.Get(Arg_GetInt32(args, 0));
    CDS_Stack* src = g_DsStacks.Get(Arg_GetInt32(args, 1));
    if (!dst || !src) Ds_ReportBadIndex();
    else dst->Assign(src);
}

// On a bad handle the report is all that happens: result keeps what the caller put there. The
// other getters here behave the same way.
DS_BUILTIN(F_DsStackSize) {
    if (CDS_Stack* s = Ds_ArgStructure(g_DsStacks, args, 0)) Ds_ResultReal(result, s->Size());
}

DS_BUILTIN(F_DsStackEmpty) {
    if (CDS_Stack* s = Ds_ArgStructure(g_DsStacks, args, 0)) Ds_ResultReal(result, s->Empty() ? 1 : 0);
}

// Ds_ArgStructure reports a bad handle itself, so the separate argc test reports just the call
// that has no value to push. Either way there is one report.
DS_BUILTIN(F_DsStackPush) {
    CDS_Stack* s = argc >= 2 ? Ds_ArgStructure(g_DsStacks, args, 0) : nullptr;
    if (argc < 2) Ds_ReportBadIndex();
    if (!s) return;
    // Values go on from left to right, so pushing 1, 2, 3 in one call leaves 3 on top.
    for (int i = 1; i < argc; ++i) s->Push(&args[i]);
}

// Pop returns a slot still inside the stack's storage, which a later push overwrites, so the value
// is copied out at once. An empty stack leaves result as it came and reports nothing.
DS_BUILTIN(F_DsStackPop) {
    if (CDS_Stack* s = Ds_ArgStructure(g_DsStacks, args, 0))
        if (RValue* v = s->Pop()) Ds_CopyOut(&result, v);
}

DS_BUILTIN(F_DsStackTop) {
    if (CDS_Stack* s = Ds_ArgStructure(g_DsStacks, args, 0))
        if (RValue* v = s->Top()) Ds_CopyOut(&result, v);
}

DS_BUILTIN(F_DsStackWrite) {
    if (CDS_Stack* s = Ds_ArgStructure(g_DsStacks, args, 0)) Ds_ResultText(result, s->WriteToString());
}

// The handle is checked before the text. A second argument that is not a string, or has no text,
// leaves the stack's contents as they were and is not reported.
DS_BUILTIN(F_DsStackRead) {
    CDS_Stack* s = Ds_ArgStructure(g_DsStacks, args, 0);
    if (!s) return;
    const char* text = Ds_ArgText(&args[1]);
    if (text) s->ReadFromString(text, ReadLegacyInt(argc, args));
}

// ---- Queues ----

DS_BUILTIN(F_DsQueueCreate) { Ds_ResultReal(result, g_DsQueues.Claim(new CDS_Queue)); }

// Take gives the queue up to this builtin, which then owns it and deletes it.
DS_BUILTIN(F_DsQueueDestroy) {
    CDS_Queue* q = g_DsQueues.Take(Arg_GetInt32(args, 0));
    if (!q) Ds_ReportBadIndex();
    delete q;
}

DS_BUILTIN(F_DsQueueClear) {
    if (CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0)) q->Clear();
}

DS_BUILTIN(F_DsQueueCopy) {
    CDS_Queue* dst = g_DsQueues.Get(Arg_GetInt32(args, 0));
    CDS_Queue* src = g_DsQueues.Get(Arg_GetInt32(args, 1));
    if (!dst || !src) Ds_ReportBadIndex();
    else dst->Assign(src);
}

DS_BUILTIN(F_DsQueueEmpty) {
    if (CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0)) Ds_ResultReal(result, q->Empty() ? 1 : 0);
}

// Too few arguments return silently here, while the stack's push reports them. Values join from
// left to right, so on an empty queue 1, 2, 3 leaves 1 at the head and 3 at the tail.
DS_BUILTIN(F_DsQueueEnqueue) {
    if (argc < 2) return;
    CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0);
    if (!q) return;
    for (int i = 1; i < argc; ++i) q->Enqueue(&args[i]);
}

// Head and tail look without removing, and an empty queue leaves result untouched.
DS_BUILTIN(F_DsQueueHead) {
    if (CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0))
        if (RValue* v = q->Head()) Ds_CopyOut(&result, v);
}

DS_BUILTIN(F_DsQueueTail) {
    if (CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0))
        if (RValue* v = q->Tail()) Ds_CopyOut(&result, v);
}

// The block that WriteToString returns is handed over to Ds_ResultText, which frees it, so it must
// not be used or freed again here.
DS_BUILTIN(F_DsQueueWrite) {
    if (CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0)) Ds_ResultText(result, q->WriteToString());
}

DS_BUILTIN(F_DsQueueRead) {
    CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0);
    if (!q) return;
    const char* text = Ds_ArgText(&args[1]);
    if (text) q->ReadFromString(text, ReadLegacyInt(argc, args));
}

// ---- Priority queues ----

DS_BUILTIN(F_DsPriorityCreate) { Ds_ResultReal(result, g_DsPriorities.Claim(new CDS_Priority)); }

DS_BUILTIN(F_DsPriorityDestroy) {
    CDS_Priority* p = g_DsPriorities.Take(Arg_GetInt32(args, 0));
    if (!p) Ds_ReportBadIndex();
    delete p;
}

DS_BUILTIN(F_DsPriorityClear) {
    if (CDS_Priority* p = Ds_ArgStructure(g_DsPriorities, args, 0)) p->Clear();
}

DS_BUILTIN(F_DsPriorityCopy) {
    CDS_Priority* dst = g_DsPriorities.Get(Arg_GetInt32(args, 0));
    CDS_Priority* src = g_DsPriorities.Get(Arg_GetInt32(args, 1));
    if (!dst || !src) Ds_ReportBadIndex();
    else dst->Assign(src);
}

DS_BUILTIN(F_DsPrioritySize) {
    if (CDS_Priority* p = Ds_ArgStructure(g_DsPriorities, args, 0)) Ds_ResultReal(result, p->Size());
}

DS_BUILTIN(F_DsPriorityEmpty) {
    if (CDS_Priority* p = Ds_ArgStructure(g_DsPriorities, args, 0)) Ds_ResultReal(result, p->Empty() ? 1 : 0);
}

// The value comes before its priority. Registration with three arguments guarantees that args[1]
// and args[2] can be read even when the script passes fewer; the gaps read as undefined.
DS_BUILTIN(F_DsPriorityAdd) {
    if (CDS_Priority* p = Ds_ArgStructure(g_DsPriorities, args, 0)) p->Add(&args[1], &args[2]);
}

DS_BUILTIN(F_DsPriorityChangePriority) {
    if (CDS_Priority* p = Ds_ArgStructure(g_DsPriorities, args, 0)) p->ChangePriority(&args[1], &args[2]);
}

// A value that is not in the queue leaves result unchanged, which a script can tell from a stored
// priority only by what result held before.
DS_BUILTIN(F_DsPriorityFindPriority) {
    if (CDS_Priority* p = Ds_ArgStructure(g_DsPriorities, args, 0))
        if (RValue* v = p->FindPriority(&args[1])) Ds_CopyOut(&result, v);
}

DS_BUILTIN(F_DsPriorityDeleteValue) {
    if (CDS_Priority* p = Ds_ArgStructure(g_DsPriorities, args, 0)) p->DeleteValue(&args[1]);
}

DS_BUILTIN(F_DsPriorityDeleteMin) {
    if (CDS_Priority* p = Ds_ArgStructure(g_DsPriorities, args, 0)) {
        // Unlike the find builtins, this writes straight into result, without Ds_CopyOut, and an
        // empty queue yields the real 0 instead of leaving result alone. The mask then strips the
        // bits of kind that lie outside KIND_MASK.
        p->DeleteMin(&result);
        result.kind &= KIND_MASK;
    }
}

DS_BUILTIN(F_DsPriorityFindMin) {
    if (CDS_Priority* p = Ds_ArgStructure(g_DsPriorities, args, 0))
        if (RValue* v = p->FindMin()) Ds_CopyOut(&result, v);
}

DS_BUILTIN(F_DsPriorityDeleteMax) {
    if (CDS_Priority* p = Ds_ArgStructure(g_DsPriorities, args, 0)) {
        p->DeleteMax(&result);
        result.kind &= KIND_MASK;
    }
}

DS_BUILTIN(F_DsPriorityFindMax) {
    if (CDS_Priority* p = Ds_ArgStructure(g_DsPriorities, args, 0))
        if (RValue* v = p->FindMax()) Ds_CopyOut(&result, v);
}

DS_BUILTIN(F_DsPriorityWrite) {
    if (CDS_Priority* p = Ds_ArgStructure(g_DsPriorities, args, 0)) Ds_ResultText(result, p->WriteToString());
}

DS_BUILTIN(F_DsPriorityRead) {
    CDS_Priority* p = Ds_ArgStructure(g_DsPriorities, args, 0);
    if (!p) return;
    const char* text = Ds_ArgText(&args[1]);
    // The legacy flag is read as a boolean here, not as a number above 0 as for stacks and queues.
    // The argc test again guards the read of args[2].
    if (text) p->ReadFromString(text, argc > 2 && Arg_GetBool(args, 2));
}

}  // namespace

// Stands outside the unnamed namespace, like the size builtin below, because the shared header
// declares both for use by C++ code.
DS_BUILTIN(F_DsQueueDequeue) {
    if (CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0))
        if (RValue* v = q->Dequeue()) Ds_CopyOut(&result, v);
}

DS_BUILTIN(F_DsQueueSize) {
    if (CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0)) Ds_ResultReal(result, q->Size());
}

// The number in each entry is the argument count, and it also sets how far Ds_PaddedCall fills a
// short call with undefined. An entry of -1 is padded to one argument only, so push and enqueue
// must check argc themselves. The readers are entered with 2 and find their optional third
// argument through argc.
void Ds_RegisterStackQueueFunctions() {
    DS_ADD("ds_stack_create", F_DsStackCreate, 0);
    DS_ADD("ds_stack_destroy", F_DsStackDestroy, 1);
    DS_ADD("ds_stack_clear", F_DsStackClear, 1);
    DS_ADD("ds_stack_copy", F_DsStackCopy, 2);
    DS_ADD("ds_stack_size", F_DsStackSize, 1);
    DS_ADD("ds_stack_empty", F_DsStackEmpty, 1);
    DS_ADD("ds_stack_push", F_DsStackPush, -1);
    DS_ADD("ds_stack_pop", F_DsStackPop, 1);
    DS_ADD("ds_stack_top", F_DsStackTop, 1);
    DS_ADD("ds_stack_write", F_DsStackWrite, 1);
    DS_ADD("ds_stack_read", F_DsStackRead, 2);

    DS_ADD("ds_queue_create", F_DsQueueCreate, 0);
    DS_ADD("ds_queue_destroy", F_DsQueueDestroy, 1);
    DS_ADD("ds_queue_clear", F_DsQueueClear, 1);
    DS_ADD("ds_queue_copy", F_DsQueueCopy, 2);
    DS_ADD("ds_queue_size", F_DsQueueSize, 1);
    DS_ADD("ds_queue_empty", F_DsQueueEmpty, 1);
    DS_ADD("ds_queue_enqueue", F_DsQueueEnqueue, -1);
    DS_ADD("ds_queue_dequeue", F_DsQueueDequeue, 1);
    DS_ADD("ds_queue_head", F_DsQueueHead, 1);
    DS_ADD("ds_queue_tail", F_DsQueueTail, 1);
    DS_ADD("ds_queue_write", F_DsQueueWrite, 1);
    DS_ADD("ds_queue_read", F_DsQueueRead, 2);
}

void Ds_RegisterPriorityFunctions() {
    DS_ADD("ds_priority_create", F_DsPriorityCreate, 0);
    DS_ADD("ds_priority_destroy", F_DsPriorityDestroy, 1);
    DS_ADD("ds_priority_clear", F_DsPriorityClear, 1);
    DS_ADD("ds_priority_copy", F_DsPriorityCopy, 2);
    DS_ADD("ds_priority_size", F_DsPrioritySize, 1);
    DS_ADD("ds_priority_empty", F_DsPriorityEmpty, 1);
    DS_ADD("ds_priority_add", F_DsPriorityAdd, 3);
    DS_ADD("ds_priority_change_priority", F_DsPriorityChangePriority, 3);
    DS_ADD("ds_priority_find_priority", F_DsPriorityFindPriority, 2);
    DS_ADD("ds_priority_delete_value", F_DsPriorityDeleteValue, 2);
    DS_ADD("ds_priority_delete_min", F_DsPriorityDeleteMin, 1);
    DS_ADD("ds_priority_find_min", F_DsPriorityFindMin, 1);
    DS_ADD("ds_priority_delete_max", F_DsPriorityDeleteMax, 1);
    DS_ADD("ds_priority_find_max", F_DsPriorityFindMax, 1);
    DS_ADD("ds_priority_write", F_DsPriorityWrite, 1);
    DS_ADD("ds_priority_read", F_DsPriorityRead, 2);
}

// Enters the two builtins that take any kind of structure, then hands over to one registration
// function per family.
void InitDataStructureFunctions() {
    DS_ADD("ds_set_precision", F_DsSetPrecision, 1);
    DS_ADD("ds_exists", F_DsExists, 2);
    Ds_RegisterStackQueueFunctions();
    Ds_RegisterListFunctions();
    Ds_RegisterMapFunctions();
    Ds_RegisterPriorityFunctions();
    Ds_RegisterGridFunctions();
}

// ---- Services of stacks and queues ----

void Direct_ds_stack_push(int argc, RValue** args) {
    // Here args is an array of pointers, so each argument is read as element 0 of its own pointer.
    // A call without a value to push is reported in the same way as a bad handle.
    CDS_Stack* s = argc >= 2 ? g_DsStacks.Get(Arg_GetInt32(args[0], 0)) : nullptr;
    if (!s) {
        Ds_ReportBadIndex();
        return;
    }
    for (int i = 1; i < argc; ++i) s->Push(args[i]);
}

const RValue* Direct_ds_stack_pop(int32_t index) {
    // Lets an empty stack be told from a bad handle: empty gives a pointer to this shared
    // undefined, bad gives null. Being static, it outlives the call.
    static const RValue sharedUndefined = RValue_Undefined();
    CDS_Stack* s = g_DsStacks.Get(index);
    if (!s) {
        Ds_ReportBadIndex();
        return nullptr;
    }
    // The pointer returned leads into the stack's own storage, so the caller must read it before
    // the next push, clear or destroy.
    RValue* v = s->Pop();
    return v ? v : &sharedUndefined;
}

void DsQueue_DequeueByBuiltin(int32_t queue, RValue* out) {
    // A negative handle counts as no queue and is passed over without a report. A bad handle of 0
    // or more is reported by the builtin. In both cases, and for an empty queue, out stays as it
    // was.
    if (queue < 0) return;
    RValue arg = RValue_Real(queue);
    F_DsQueueDequeue(*out, nullptr, nullptr, 1, &arg);
}

int32_t DsQueue_SizeByBuiltin(int32_t queue) {
    if (queue < 0) return 0;
    RValue arg = RValue_Real(queue);
    // The result starts undefined because the builtin leaves it alone on a bad handle; the kind
    // test below then turns that into a size of 0.
    RValue result = RValue_Undefined();
    F_DsQueueSize(result, nullptr, nullptr, 1, &arg);
    return result.Kind() == VALUE_REAL ? Real_ToInt32(result.real) : 0;
}
