// Running bytecode: the stack pool, VM_ExecCode and the two dispatch loops.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/timing.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/qx_object.h"
#include "script/variables.h"
#include "vm/code_chunks.h"
#include "vm/vm_check.h"
#include "vm/vm_private.h"

// Runs bytecode: VM_ExecCode converts a block on first use, takes a stack, builds the bottom frame
// and picks VM_RunConverted, or VM_Run when a debugger is connected. Runs nest through their outer
// and inner links, while script calls inside one run add frames and raise its depth. Errors and
// exceptions set VM_Attention, which both loops test after each instruction and pass to
// VM_HandleAttention. Cleanup relies on the block's check data, which gives the class of each
// stack entry, so sp and the current instruction must stay in step.
VMExec* VM_Current = nullptr;
int32_t VM_ArgCount = 0;
RValue* VM_Args = nullptr;
bool VM_TraceOn = false;
bool VM_BadRefsIgnore = false;
bool VM_Attention = false;
const char* const* VM_DebugStrings = nullptr;
int32_t VM_DebugStringCount = 0;
VMDebuggerHooks VM_DebuggerHooks = {};
int32_t VM_StepMode = -1;
bool VM_PauseRequested = false;

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// A run ends quietly after this many instructions, so that a loop cannot hang the fuzzer.
int64_t VM_InstructionBudget = 100000;
#endif

namespace {

int64_t g_runs = 0;
// Where the last pause happened: stepping goes on from there.
const char* g_stepCode = nullptr;
int g_stepLine = -1;
int g_stepDepth = 0;

// ---- The stack pool ----

constexpr size_t kChunkBytes = 1081352;
// Aligning the first block can skip up to VM_STACK_BLOCK - 1 bytes, so this many blocks plus that
// gap must fit in kChunkBytes.
constexpr int kBlocksPerChunk = 31;

// Chunks are never handed back to the system, only their blocks are recycled. inUse counts pool
// blocks alone, not the larger stacks that come from malloc.
struct StackPool {
    std::vector<uint8_t*> chunks;
    std::vector<uint8_t*> free;
    int32_t inUse = 0;

    // Tells a pool block from a malloc'ed stack by address range, which lets Give accept either
    // kind.
    bool Owns(const uint8_t* block) const {
        for (uint8_t* c : chunks)
            if (block >= c && block < c + kChunkBytes) return true;
        return false;
    }
    void Grow() {
        uint8_t* chunk = (uint8_t*)malloc(kChunkBytes);
        memset(chunk, 0x78, kChunkBytes);
        chunks.push_back(chunk);
        uintptr_t start = ((uintptr_t)chunk + VM_STACK_BLOCK - 1) & ~(uintptr_t)(VM_STACK_BLOCK - 1);
        // Pushed from the highest block down, so Take, which pops from the back, hands out the
        // lowest address first.
        for (int i = kBlocksPerChunk - 1; i >= 0; --i) free.push_back((uint8_t*)start + (size_t)i * VM_STACK_BLOCK);
    }
    // The block keeps whatever its last user left in it, so a run must write its own arguments and
    // bottom frame before reading them.
    uint8_t* Take() {
        if (free.empty()) Grow();
        uint8_t* block = free.back();
        free.pop_back();
        ++inUse;
        return block;
    }
    void Give(uint8_t* block) {
        if (Owns(block)) {
            free.push_back(block);
            --inUse;
        } else {
            ::free(block);
        }
    }
};

// The pool lives as long as the process: stacks may still be in use while static objects go.
StackPool& Pool() {
    static StackPool* pool = new StackPool;
    return *pool;
}

// Walks the typed chain from the top entry down, releasing each slot by its class and stepping p
// by that class's width. It stops once the node has stopEntries entries or fewer: from 3 entries
// with a stop of 1, the top two go. The caller's sp is not moved, and the node must describe
// exactly what lies at sp.
void ReleaseNode(const VMBufferCheck* check, uint8_t* sp, int32_t node, int32_t stopEntries) {
    for (uint8_t* p = sp; node > 0 && check->nodes[(size_t)node].entries > stopEntries; node = check->nodes[(size_t)node].parent) {
        int cls = check->nodes[(size_t)node].cls;
        VM_ReleaseSlot(p, cls);
        p += VM_ClassWidth(cls);
    }
}

// The current offset is in bytes and the index has one entry per 4-byte word, so offset 12 reads
// index[3]. Before the first instruction of a frame current is -1, and so is the answer.
int32_t CurrentIndex(const VMExec* s) {
    if (!s->index || s->current < 0 || s->current >= s->codeSize) return -1;
    return s->index[s->current >> 2];
}

// The stack node of the current frame while it waits at (or has just run) its current instruction.
int32_t CurrentNode(const VMExec* s, bool callerWaiting) {
    const VMBufferCheck* check = s->buffer ? s->buffer->check : nullptr;
    int32_t i = CurrentIndex(s);
    if (!check || i < 0) return 0;
    // The chain after the instruction is the right one for a frame whose handler has completed.
    // For a call still in progress it already counts the result, hence the step to the parent
    // below.
    int32_t node = check->after[(size_t)i];
    // A caller waits with the call's result not pushed yet.
    if (callerWaiting && node > 0) node = check->nodes[(size_t)node].parent;
    // No known state counts as an empty stack, so nothing is released on a guess.
    return node < 0 ? 0 : node;
}

// Releases everything a run still holds above its bottom frame, frame by frame.
uint8_t* UnwindAll(VMExec* s, uint8_t* sp) {
    bool waiting = false;
    for (;;) {
        // Must come before VM_ReturnFromFrame, which puts the caller's buffer and current
        // instruction into the run. After that the callee's entries could no longer be described.
        if (s->buffer && s->buffer->check) ReleaseNode(s->buffer->check, sp, CurrentNode(s, waiting), 0);
        if (s->depth <= 0) break;
        sp = VM_ReturnFromFrame(sp, s);
        waiting = true;
    }
    return sp;
}

// ---- Script exceptions ----

struct Pending {
    // There is one pending exception for all runs. While active is set, value holds its own copy
    // of what was thrown.
    bool active = false;
    RValue value;
    VMExec* catcher = nullptr;
    int32_t framesAbove = 0;   // frames of the catching run to leave before the try frame
    // Byte offset of the catch code, or of the finally code when the try record has no catch.
    int32_t target = -1;
};
Pending g_pending;

// Frames link by distance from the end of the stack, not by address, so the links survive
// VM_EnsureStack moving the stack. A negative distance marks the bottom frame.
VMFrame* CallerFrame(const VMExec* s, const VMFrame* f) {
    if (f->callerFrame < 0) return nullptr;
    return (VMFrame*)(Exec_StackEnd(s) - f->callerFrame);
}

// Leaves frames of the catching run and lands at its catch code; false when the catch code cannot
// take the stack as it is.
bool LandAtCatch(VMExec* s, uint8_t** sp) {
    // Only the first frame left has run its instruction; each later one is a caller waiting in its
    // call, which is what k > 0 tells CurrentNode.
    for (int32_t k = 0; k < g_pending.framesAbove; ++k) {
        if (s->buffer && s->buffer->check) ReleaseNode(s->buffer->check, *sp, CurrentNode(s, k > 0), 0);
        *sp = VM_ReturnFromFrame(*sp, s);
    }
    // Read only after the loop, since leaving frames changes s->buffer to that of the frame that
    // holds the try.
    const VMBufferCheck* check = s->buffer ? s->buffer->check : nullptr;
    int32_t t = g_pending.target;
    int32_t ti = (check && t >= 0 && t < s->codeSize) ? s->index[t >> 2] : -1;
    if (!check || ti < 0 || !check->Runs(ti)) return false;
    // The catch code expects the exception on top as a value, so the node before its first
    // instruction must have that class. Its parent, base, is what must lie underneath.
    int32_t catchNode = check->before[(size_t)ti];
    if (catchNode <= 0 || check->nodes[(size_t)catchNode].cls != VM_CLASS_VALUE) return false;
    int32_t base = check->nodes[(size_t)catchNode].parent;
    int32_t node = CurrentNode(s, g_pending.framesAbove > 0);
    // The catch code starts from a stack the try level shares with the code that threw.
    int32_t walk = node;
    // Goes down to the height of base: with 3 entries now and 1 in base, the walk passes two
    // nodes. Those are the entries the throw abandons.
    while (walk > 0 && check->nodes[(size_t)walk].entries > (base > 0 ? check->nodes[(size_t)base].entries : 0))
        walk = check->nodes[(size_t)walk].parent;
    if (walk != base && !(walk <= 0 && base <= 0)) {
        // Structural comparison: equal classes all the way down.
        int32_t a = walk, b = base;
        while (a > 0 && b > 0 && check->nodes[(size_t)a].cls == check->nodes[(size_t)b].cls) {
            a = check->nodes[(size_t)a].parent;
            b = check->nodes[(size_t)b].parent;
        }
        // Both chains must run out together. An entry left in either means a different class or
        // height, and the catch code would misread the stack.
        if (a > 0 || b > 0) return false;
    }
    // Releases just the entries above base; the shared ones stay in place for the catch code.
    ReleaseNode(check, *sp, node, base > 0 ? check->nodes[(size_t)base].entries : 0);
    int32_t baseBytes = base > 0 ? check->nodes[(size_t)base].native : 0;
    *sp = s->frame - baseBytes - VM_VALUE;
    // The bytes move to the stack and take the ownership with them. Resetting the pending value
    // without freeing it keeps the stack's copy valid.
    memcpy(*sp, &g_pending.value, sizeof(RValue));
    g_pending.value = RValue_Undefined();
    VM_Jump(s, t);
    return true;
}

}  // namespace

// Each run counts its bottom frame too: a run at depth 2 started from a run at depth 0 gives 3 + 1
// = 4. Stepping can thus compare depths across nested runs.
int VM_CallDepth(const VMExec* state) {
    int depth = 0;
    for (const VMExec* e = state; e; e = e->outer) depth += e->depth + 1;
    return depth;
}

// Keeps the name pointer itself, which VM_Run compares by address, together with the line and
// depth at which the step begins.
void VM_NoteStepStart(const VMExec* state) {
    g_stepCode = state->name;
    g_stepLine = VM_GetSourceLine(VMDebugInfo_FindLine(state->lineTable, state->current), state->source, nullptr);
    g_stepDepth = VM_CallDepth(state);
}

CInstance* VM_AsInstance(QxObjectBase* obj) {
    return (obj && obj->objectKind == QX_KIND_INSTANCE) ? static_cast<CInstance*>(obj) : nullptr;
}

int64_t VM_RunCount() { return g_runs; }

void VMStackPool_Give(uint8_t* block) { Pool().Give(block); }

VMStackPoolStats VMStackPool_Stats() {
    StackPool& p = Pool();
    return VMStackPoolStats{(int32_t)p.chunks.size(), p.inUse, (int32_t)p.free.size()};
}

bool VM_ExceptionPending() { return g_pending.active; }

// Marking the locals as borrowed stops both VM_ReturnFromFrame and VM_ExecCode from freeing them,
// so the object outlives the call that made it.
QxObjectBase* VM_KeepCurrentLocals() {
    VMExec* s = VM_Current;
    if (!s || !s->locals) return nullptr;
    s->localsBorrowed = true;
    return s->locals;
}

bool VM_TryHook(int32_t catchOffset, int32_t finallyOffset) {
    VMExec* s = VM_Current;
    if (!s || !s->frame) return false;
    // An offset is either -1, for none, or the start of an instruction: inside the code, a
    // multiple of 4 and with an index entry. The range test comes first because it guards the
    // index read.
    auto valid = [&](int32_t o) { return o == -1 || (o >= 0 && o < s->codeSize && !(o & 3) && s->index[o >> 2] >= 0); };
    if (!valid(catchOffset) || !valid(finallyOffset)) return false;
    VMFrame* f = Exec_Frame(s);
    // The newest record heads the frame's list, so nested tries unwind from the inside out. It is
    // deleted by VM_TryUnhook, by the throw that uses it, or when its frame or run ends.
    VMTryRecord* r = new VMTryRecord{f->tryRecord, catchOffset, finallyOffset, 0};
    f->tryRecord = r;
    return true;
}

void VM_TryUnhook() {
    VMExec* s = VM_Current;
    if (!s || !s->frame) return;
    VMFrame* f = Exec_Frame(s);
    if (VMTryRecord* r = f->tryRecord) {
        f->tryRecord = r->previous;
        delete r;
    }
}

// Looks for a try record from the newest frame outwards, first within a run and then in the runs
// that called it. Nothing is unwound here: the catcher, frame count and target are noted, and the
// loop acts on them once the current handler has returned. A try two frames up in the same run
// gives framesAbove 2.
void VM_Throw(const RValue* value) {
    for (VMExec* s = VM_Current; s; s = s->outer) {
        int32_t frames = 0;
        for (VMFrame* f = Exec_Frame(s); f; f = CallerFrame(s, f), ++frames) {
            if (VMTryRecord* r = f->tryRecord) {
                int32_t target = r->catchOffset >= 0 ? r->catchOffset : r->finallyOffset;
                if (target < 0) continue;
                // A throw made while another is pending replaces it, so the older value has to be
                // freed first.
                if (g_pending.active) RValue_Free(&g_pending.value);
                g_pending.active = true;
                RValue_Copy(&g_pending.value, value);
                g_pending.catcher = s;
                g_pending.framesAbove = frames;
                g_pending.target = target;
                // The try record is used up by the throw that reaches it.
                f->tryRecord = r->previous;
                delete r;
                VM_Attention = true;
                return;
            }
            // VM_ExecCode zeroes the bottom frame, so a null buffer means that this run has no
            // more callers and the search moves to the outer run.
            if (f->buffer == nullptr) break;   // the bottom frame
        }
    }
    char* text = JS_ToNewString(value);
    const char* stack = "NO CALLSTACK";
    char* stackText = nullptr;
    if (value->Kind() == VALUE_OBJECT && value->obj) {
        if (RValue* member = value->obj->FindSlotByName("callstack")) stack = stackText = JS_ToNewString(member);
    }
    if (VM_Current) {
        VM_Error(VM_Current, "Unable to find a handler for exception %s\n%s\n", text ? text : "", stack);
    } else {
        Runtime_RaiseError("Unable to find a handler for exception %s\n%s\n", text ? text : "", stack);
    }
    Code_FreeMemory(text);
    Code_FreeMemory(stackText);
}

// Returns true when the run may go on, perhaps at a new place with a new sp, and false when the
// loop must stop. Called between instructions, when sp matches the check data.
bool VM_HandleAttention(VMExec* state, uint8_t** sp) {
    // Cleared first, so that a flag raised further down, by VM_Error for one, is not lost.
    VM_Attention = false;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    if (state->budget <= 0) {
        state->cut = true;
        state->exitType = -3;
        VM_End(state);
        return false;
    }
    VM_Attention = true;   // the budget is counted through the attention check
#endif
    if (state->cut) return false;
    if (!g_pending.active) return true;
    if (g_pending.catcher != state) {
        // An outer run catches: this one ends here, releasing what it holds.
        state->cut = true;
        state->exitType = -4;
        VM_End(state);
        VM_Attention = true;
        return false;
    }
    // Cleared before landing, as the exception is now either delivered or reported as unhandled.
    // The value itself stays in g_pending until LandAtCatch moves it or the lines below take it.
    g_pending.active = false;
    if (!LandAtCatch(state, sp)) {
        RValue v = g_pending.value;
        g_pending.value = RValue_Undefined();
        char* text = JS_ToNewString(&v);
        RValue_Free(&v);
        VM_Error(state, "Unable to find a handler for exception %s\n%s\n", text ? text : "", "NO CALLSTACK");
        Code_FreeMemory(text);
        // VM_Error can return without cutting the run, so the flag decides whether the loop goes
        // on.
        return !state->cut;
    }
    return true;
}

// Ends a run: the value it leaves goes into result, and everything the stack still holds is released.
// A called script that runs off its end returns to its caller with the real 0.
static uint8_t* ReturnOffTheEnd(VMExec* state, uint8_t* sp) {
    const VMBufferCheck* check = state->buffer->check;
    // The callee's leftovers must go while its buffer is still current; the return below switches
    // to the caller's.
    if (check && check->exitNode > 0) ReleaseNode(check, sp, check->exitNode, 0);
    sp = VM_ReturnFromFrame(sp, state);
    // sp now stands just above the released arguments, so the result takes the last one's place.
    // After a call with three arguments it lies two values above the start of the first.
    sp -= VM_VALUE;
    RValue zero = RValue_Real(0);
    memcpy(sp, &zero, sizeof zero);
    return sp;
}

// The exit type decides what is left to do. At -3 or below the run was cut: all frames are unwound
// and result stays untouched. At -1 the code ran off its end, and a value on top becomes the
// result. From 0 up it is the type of the value at sp, and -2 gives no result but still releases
// the stack.
static void FinishRun(VMExec* s, uint8_t* sp, RValue* result) {
    const VMBufferCheck* check = s->buffer ? s->buffer->check : nullptr;
    if (s->exitType <= -3) {
        UnwindAll(s, sp);
        return;
    }
    int32_t i = CurrentIndex(s);
    int32_t node = 0;
    if (s->exitType == -1) {
        node = check ? check->exitNode : 0;
        if (result && check && node > 0 && check->nodes[(size_t)node].cls == VM_CLASS_VALUE) {
            RValue_Free(result);
            RValue_Copy(result, Stack_Value(sp));
        }
    } else {
        // The value to return is still on the stack, so the chain before the instruction describes
        // what must be released, not the one after it.
        node = (check && i >= 0) ? check->before[(size_t)i] : 0;
        if (s->exitType >= 0 && result) {
            RValue v = RValue_Undefined();
            if (s->exitType != VM_TYPE_IMMEDIATE) VM_ReadTyped(&v, s->exitType, sp);
            RValue_Free(result);
            // Copied before the release below, which frees the stack's own copy.
            RValue_Copy(result, &v);
        }
    }
    if (check && node > 0) ReleaseNode(check, sp, node, 0);
}

void VM_RunConverted(VMExec* state, RValue* result) {
    ++g_runs;
    // The stack grows downwards, so an empty stack has sp at the frame itself.
    uint8_t* sp = state->frame;
    int32_t savedArgCount = VM_ArgCount;
    VM_Current = state;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    state->budget = VM_InstructionBudget;
    VM_Attention = true;
#endif
    for (;;) {
        // The next instruction is the only state the loop keeps: the spare entry after the last
        // instruction has no handler, and a run that ends points there.
        for (;;) {
            // The handler array is read from the state every time, because a call or return
            // replaces it through VM_SetCode.
            const VMInstruction* in = &state->handlers[state->nextIndex];
            VMHandler handler = in->handler;
            if (!handler) break;
            state->current = in->offset;
            // Advanced before the handler runs: VM_EnterCode saves this index's offset as the
            // place to return to, and a handler that jumps can overwrite it.
            ++state->nextIndex;
            sp = handler(in->word, sp, state->code + in->offset + 4, state);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
            --state->budget;
#endif
            if (VM_Attention && !VM_HandleAttention(state, &sp)) break;
        }
        // Otherwise a called script has run off its end, and the loop goes on in its caller.
        if (state->cut || state->exitType != -1 || state->depth <= 0) break;
        sp = ReturnOffTheEnd(state, sp);
    }
    FinishRun(state, sp, result);
    VM_ArgCount = savedArgCount;
}

// The plain loop: the opcode table for every instruction, with the debugger's stepping and pauses.
void VM_Run(VMExec* state, RValue* result, bool freeLocals) {
    ++g_runs;
    uint8_t* sp = state->frame;
    int32_t savedArgCount = VM_ArgCount;
    int64_t lastService = Timing_Time();
    uint32_t counter = 0;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    state->budget = VM_InstructionBudget;
    VM_Attention = true;
#endif
    for (;;) {
        while (state->pc < state->codeSize) {
            VM_Current = state;
            bool connected = VM_DebuggerHooks.connected && VM_DebuggerHooks.connected();
            bool breakNow = false;
            if (connected) {
                // The clock is read only at every 20000th instruction, because the count is tested
                // first. The server then gets a tick if enough time has passed since the last one.
                if (++counter % 20000 == 0 && Timing_Time() - lastService > 500000 && VM_DebuggerHooks.serverTick) {
                    VM_DebuggerHooks.serverTick();
                    lastService = Timing_Time();
                }
                if (VM_StepMode >= 0 && state->source) {
                    int line = VM_GetSourceLine(VMDebugInfo_FindLine(state->lineTable, state->pc), state->source, nullptr);
                    int depth = VM_CallDepth(state);
                    // Stepping never stops on the line it started from, in the same code, so a
                    // line with many instructions counts as one step.
                    if (!(state->name == g_stepCode && line == g_stepLine)) {
                        // Mode 0 stops at the next line at any depth, so it enters calls. Mode 2
                        // waits for other code at the same depth or above, which means leaving the
                        // script. Other modes stop at the same depth or above, so they pass over
                        // calls.
                        if (VM_StepMode == 0) breakNow = true;
                        else if (VM_StepMode == 2) breakNow = depth <= g_stepDepth && state->name != g_stepCode;
                        else breakNow = depth <= g_stepDepth;
                    }
                }
                if (VM_PauseRequested) breakNow = true;
            }
            int32_t i = state->index[state->pc >> 2];
            const VMInstruction& in = state->handlers[i];
            // The position is moved on before the instruction runs, as pc and nextIndex must
            // already name the following one when a call saves them or a jump changes them.
            state->current = state->pc;
            state->pc += in.size;
            state->nextIndex = i + 1;
            uint32_t word;
            // Read from the code bytes, where a breakpoint word can stand, while the converted
            // record keeps the checked instruction.
            memcpy(&word, state->code + state->current, 4);
            if (breakNow) {
                // Both requests are used up before VM_Break is called, so a step mode set during
                // the break is not wiped afterwards.
                VM_PauseRequested = false;
                VM_StepMode = -1;
                sp = VM_Break(0xff0f0000u, sp, state->code + state->current + 4, state, false);
            } else if (word == 0xffff0000u && Debug_FindBreakpoint(state->code + state->current)) {
                sp = VM_Break(word, sp, state->code + state->current + 4, state, false);
            } else {
                // The checked word: a breakpoint elsewhere never changes what runs here.
                sp = VM_HandlerTable[VM_Opcode(in.word)](in.word, sp, state->code + state->current + 4, state);
            }
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
            --state->budget;
#endif
            if (VM_Attention && !VM_HandleAttention(state, &sp)) break;
        }
        if (state->cut || state->exitType != -1 || state->depth <= 0) break;
        sp = ReturnOffTheEnd(state, sp);
    }
    FinishRun(state, sp, result);
    VM_ArgCount = savedArgCount;
    // VM_ExecCode passes false here and frees the locals itself.
    if (freeLocals && !state->localsBorrowed && state->locals) {
        QxObjectBase_Free(state->locals, false);
        state->locals = nullptr;
    }
}

// Runs a block as a nested run and returns when it ends. The caller keeps its args, since the run
// works on copies, and keeps locals when it passes them. result may be null, and stays as it was
// when the run is cut.
void VM_ExecCode(CCode* code, CInstance* self, CInstance* other, RValue* result, QxObjectBase* locals, int argc,
                 RValue* args, QxObjectBase* bound) {
    if (!code || !code->vmBuffer) return;
    VMBuffer* buffer = code->vmBuffer;
    if (VM_TraceOn) Console_Debug("script = %s\n", code->name ? code->name : "");
    if (!buffer->Converted()) {
        char reason[256];
        if (!buffer->Convert(reason, sizeof reason)) {
            // No run exists yet, so there is no state to cut.
            VM_Error(nullptr, "Bad code block %s: %s", code->name ? code->name : "", reason);
            return;
        }
    }
    if (argc < 0) argc = 0;
    VMExec s{};
    // The stack must hold the arguments, the bottom frame and the deepest the block goes.
    int64_t need = (int64_t)argc * VM_VALUE + VM_VALUE + (int64_t)sizeof(VMFrame) + buffer->maxStack + VM_STACK_RESERVE;
    if (need <= VM_STACK_BLOCK) {
        s.stack = Pool().Take();
        s.stackSize = VM_STACK_BLOCK;
        s.stackFromPool = true;
    } else {
        // Rounds up to whole growth steps: one byte more than one step takes two.
        int64_t size = ((need + VM_STACK_GROWTH - 1) / VM_STACK_GROWTH) * VM_STACK_GROWTH;
        s.stack = (uint8_t*)malloc((size_t)size);
        s.stackSize = (int32_t)size;
    }
    s.self = self;
    s.other = other;
    s.buffer = buffer;
    s.codeBlock = code;
    s.code = buffer->code;
    s.codeSize = buffer->size;
    s.lineTable = code->lineTable;
    s.source = code->source;
    s.name = code->name ? code->name : "";
    s.exitType = -1;
    s.current = -1;
    // Arguments sit at the top of the block, 16 bytes below its end.
    RValue* copied = (RValue*)(Exec_StackEnd(&s) - VM_VALUE - (size_t)argc * VM_VALUE);
    // Real copies, because the run frees its arguments at the end while args still belongs to the
    // caller.
    for (int i = 0; i < argc; ++i) RValue_Copy(&copied[i], &args[i]);
    int32_t savedCount = VM_ArgCount;
    RValue* savedArgs = VM_Args;
    ScriptArguments savedArguments = Variable_Arguments;
    VM_ArgCount = argc;
    VM_Args = copied;
    Variable_Arguments = ScriptArguments{nullptr, argc, copied};
    s.args = copied;
    s.argCount = argc;
    VMFrame* bottom = (VMFrame*)((uint8_t*)copied - sizeof(VMFrame));
    // Zeroing leaves buffer null, the mark by which VM_ReturnFromFrame and VM_Throw know the
    // bottom frame, and tryRecord empty.
    memset(bottom, 0, sizeof *bottom);
    bottom->callerFrame = -1;
    s.frame = (uint8_t*)bottom;
    s.pc = code->entryOffset;
    s.depth = 0;
    // Comes after pc is set, since VM_SetCode works out nextIndex from it.
    VM_SetCode(&s, buffer);
    VMExec* outer = VM_Current;
    s.outer = outer;
    if (outer) outer->inner = &s;
    VM_Current = &s;
    if (locals) {
        s.locals = locals;
        s.localsBorrowed = true;
        VM_KeepBound(locals, bound);
    } else {
        int32_t slots = Code_LocalVariableCount();
        // The larger count wins: 3 from the call above and a localCount of 5 make 5 slots.
        if (code->localCount > slots) slots = code->localCount;
        s.locals = Locals_Create(slots);
        s.localsBorrowed = false;
    }
    // Asked once per run: a debugger that connects later is seen by the runs that start after
    // that.
    bool debugger = VM_DebuggerHooks.connected && VM_DebuggerHooks.connected();
    if (debugger) VM_Run(&s, result, false);
    else VM_RunConverted(&s, result);
    // The bottom frame's try records end with the run.
    while (VMTryRecord* r = Exec_Frame(&s)->tryRecord) {
        Exec_Frame(&s)->tryRecord = r->previous;
        delete r;
    }
    // Goes through s.args and not copied, because VM_EnsureStack may have moved the stack and
    // updates only the former.
    for (int i = 0; i < argc; ++i) RValue_Free(&s.args[i]);
    if (g_pending.active && g_pending.catcher == &s) {
        // The run that was to catch has ended (its error cut it short): nobody catches any more.
        g_pending.active = false;
        RValue_Free(&g_pending.value);
    }
    if (outer) outer->inner = nullptr;
    VM_Current = outer;
    VM_ArgCount = savedCount;
    VM_Args = savedArgs;
    Variable_Arguments = savedArguments;
    if (!s.localsBorrowed && s.locals) QxObjectBase_Free(s.locals, false);
    // The flag is false again if a pool stack was outgrown: VM_EnsureStack has then returned that
    // block, and s.stack is plain malloc memory.
    if (s.stackFromPool) Pool().Give(s.stack);
    else free(s.stack);
    // A run that was not the catching one passes the exception on to the run that called it.
    if (g_pending.active && outer) VM_Attention = true;
}

void VM_SetCode(VMExec* state, VMBuffer* buffer) {
    state->buffer = buffer;
    state->code = buffer->code;
    state->codeSize = buffer->size;
    state->handlers = buffer->handlers;
    state->index = buffer->index;
    // A pc equal to the size is allowed, so the index needs an entry for the end of the code too.
    // A pc out of range selects entry count, the spare one without a handler, which ends the loop.
    state->nextIndex = state->pc >= 0 && state->pc <= buffer->size ? buffer->index[state->pc >> 2] : buffer->count;
}

// Each output may be null. The offset is -1 until the current frame has started its first
// instruction.
bool VM_CurrentPosition(const char** name, int32_t* offset, const CCode** code) {
    VMExec* s = VM_Current;
    if (!s) return false;
    if (name) *name = s->name;
    if (offset) *offset = s->current;
    if (code) *code = s->codeBlock;
    return true;
}
