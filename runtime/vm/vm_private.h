// Shared by the interpreter's sources; not for use outside runtime/vm.
//
// The operand stack grows downward. Every value occupies a multiple of 8 bytes, so that values are
// always aligned and a string pointer fits: reals, int64s, and the 4-byte types (float, int32,
// bool, kept in the low 4 bytes) take 8 bytes, a string 8 (its RefString pointer), a variable
// value 16 (an RValue) and an instance-environment record 32. The instruction set counts the
// stack in its own units (4-byte types and strings take 4 bytes there); the one instruction that
// moves bytes by count, the rotation of pop, is translated when the block is checked.
#pragma once
#include <cstdint>
#include <cstring>

#include "vm/vm.h"

struct CScript;

constexpr int32_t VM_STACK_BLOCK = 32768;
constexpr int32_t VM_STACK_GROWTH = 16384;
constexpr int32_t VM_STACK_RESERVE = 1024;
// A run whose stack would pass this is ended with "Stack overflow detected".
constexpr int64_t VM_STACK_LIMIT = int64_t(64) << 20;

// Gives a stack block back to the pool (a block from elsewhere is freed).
void VMStackPool_Give(uint8_t* block);

// Native widths of the stack classes.
constexpr int32_t VM_SLOT = 8;
constexpr int32_t VM_VALUE = 16;
constexpr int32_t VM_ENV = 32;

// Stack classes the check tracks.
enum VMClass : uint8_t { VM_CLASS_N4 = 0, VM_CLASS_N8 = 1, VM_CLASS_STRING = 2, VM_CLASS_VALUE = 3, VM_CLASS_ENV = 4 };
// The class a value of the type nibble occupies (255: the type takes no stack).
int VM_ClassOfType(int type);
int32_t VM_ClassWidth(int cls);

// A try record made by the object model's try hook.
struct VMTryRecord {
    VMTryRecord* previous;
    int32_t catchOffset;
    int32_t finallyOffset;
    int64_t position;   // distance of the stack pointer from the stack end when the try began
};

// The frame record a script call leaves on the stack, directly below the callee's arguments.
// Positions are distances from the end of the stack block, so a moved stack keeps them right.
struct VMFrame {
    int32_t pc;
    int32_t reserved;
    int32_t argCount;
    int32_t current;            // caller's instruction (the call)
    int64_t callerFrame;        // distance of the caller's frame; -1 for none
    QxObjectBase* self;
    QxObjectBase* other;
    VMBuffer* buffer;           // null in the bottom frame
    CCode* code;
    const VMDebugInfo* lineTable;
    const char* source;
    const char* name;
    VMTryRecord* tryRecord;
    QxObjectBase* locals;
    int64_t argsDistance;       // distance of the caller's arguments
    int32_t localsBorrowed;
    int32_t calleeArgCount;
};
static_assert(sizeof(VMFrame) % 16 == 0, "frames keep the stack aligned");

// The state of one interpreter run.
struct VMExec {
    VMExec* inner;
    VMExec* outer;
    uint8_t* stack;
    int32_t stackSize;
    bool stackFromPool;
    bool localsBorrowed;
    QxObjectBase* locals;
    // Self and other are instances, or the object model's objects (structs, "this" of a method).
    QxObjectBase* self;
    QxObjectBase* other;
    RValue* args;
    int32_t argCount;
    const uint8_t* code;
    uint8_t* frame;
    VMBuffer* buffer;
    CCode* codeBlock;
    int32_t reserved;
    const char* name;
    const VMDebugInfo* lineTable;
    const char* source;
    int32_t pc;
    int32_t nextIndex;
    int32_t depth;
    int32_t codeSize;
    int32_t current;
    const VMInstruction* handlers;
    const int32_t* index;
    // Set by VM_Error while errors are caught: the run ends without running on.
    bool cut;
    // The type of the value a ret at depth 0 left (-1: the block ran off its end).
    int32_t exitType;
    int64_t budget;
};

// Frames entered over the whole chain of runs (each run's depth plus one).
int VM_CallDepth(const VMExec* state);
// Remembers where a pause happened, for the stepping that follows.
void VM_NoteStepStart(const VMExec* state);

// The instance an object is, or null for the object model's other objects.
CInstance* VM_AsInstance(QxObjectBase* obj);

inline uint8_t* Exec_StackEnd(const VMExec* s) { return s->stack + s->stackSize; }
inline VMFrame* Exec_Frame(const VMExec* s) { return (VMFrame*)s->frame; }

// ---- Values on the stack ----

inline int32_t Stack_I32(const uint8_t* p) { int32_t v; memcpy(&v, p, 4); return v; }
inline float Stack_F32(const uint8_t* p) { float v; memcpy(&v, p, 4); return v; }
inline double Stack_Real(const uint8_t* p) { double v; memcpy(&v, p, 8); return v; }
inline int64_t Stack_I64(const uint8_t* p) { int64_t v; memcpy(&v, p, 8); return v; }
inline RefString* Stack_String(const uint8_t* p) { RefString* v; memcpy(&v, p, sizeof v); return v; }
inline RValue* Stack_Value(uint8_t* p) { return (RValue*)p; }
inline void Stack_SetI32(uint8_t* p, int32_t v) { uint64_t u = (uint32_t)v; memcpy(p, &u, 8); }
inline void Stack_SetF32(uint8_t* p, float v) { uint64_t u = 0; memcpy(&u, &v, 4); memcpy(p, &u, 8); }
inline void Stack_SetReal(uint8_t* p, double v) { memcpy(p, &v, 8); }
inline void Stack_SetI64(uint8_t* p, int64_t v) { memcpy(p, &v, 8); }
inline void Stack_SetString(uint8_t* p, RefString* v) { memcpy(p, &v, sizeof v); }

// Reads an inline operand (operands are only 4-byte aligned).
inline uint32_t Operand_U32(const uint8_t* p) { uint32_t v; memcpy(&v, p, 4); return v; }
inline int32_t Operand_I32(const uint8_t* p) { return (int32_t)Operand_U32(p); }
inline double Operand_Real(const uint8_t* p) { double v; memcpy(&v, p, 8); return v; }
inline int64_t Operand_I64(const uint8_t* p) { int64_t v; memcpy(&v, p, 8); return v; }
inline float Operand_F32(const uint8_t* p) { float v; memcpy(&v, p, 4); return v; }

// Native width of a stack value of the type nibble (0 for types that take no stack).
inline int32_t VM_NativeWidth(int type) {
    switch (type) {
    case 0: case 1: case 2: case 3: case 4: case 6: return VM_SLOT;
    case 5: return VM_VALUE;
    default: return 0;
    }
}

// Releases what a stack value of the class holds.
void VM_ReleaseSlot(uint8_t* p, int cls);
// Reads a typed stack value into an RValue (strings share the pointer without a reference).
// Returns the position after it.
uint8_t* VM_ReadTyped(RValue* out, int type, uint8_t* p);
// A new string from text (count 1), and the text of a stack string (never null).
RefString* VM_NewString(const char* text);
RefString* VM_NewStringN(const char* text, size_t length);
inline const char* VM_StringText(const RefString* s) { return (s && s->text) ? s->text : ""; }
void VM_ReleaseString(RefString* s);
// Holds one more reference.
inline void VM_RetainString(RefString* s) { if (s) __atomic_add_fetch(&s->refCount, 1, __ATOMIC_RELAXED); }

// A string operand's text from the game file's string table (the loader checked every entry).
const char* VM_StringTableText(uint32_t index);
uint32_t VM_StringTableCount();
// The debugger's text list of the running expression.
extern const char* const* VM_DebugStrings;
extern int32_t VM_DebugStringCount;

// The text of a string operand converted to a real; raises the conversion error and, when no
// number could be read, the handler's message through VM_Error.
double VM_StringToReal(VMExec* state, const RefString* s, const char* message);

// True for the start of an instruction that runs in a converted block.
bool VMBuffer_IsInstruction(const uint8_t* address);

// ---- Object-model seam ----
void VM_ThrowTypeError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void VM_ThrowReferenceError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Calls and frames (vm_frames.cpp) ----
uint8_t* VM_CallScript(CScript* script, int argc, uint8_t* sp, VMExec* state, QxObjectBase* locals,
                       QxObjectBase* bound);
// A given locals object keeps the call's bound object (its Arguments object) in its first slot,
// where enclosed functions find their creator's arguments; only under the script object model.
void VM_KeepBound(QxObjectBase* locals, QxObjectBase* bound);
// Enters a bytecode block (a function object's script) with the arguments at sp.
uint8_t* VM_EnterCode(CCode* code, int argc, uint8_t* sp, VMExec* state, QxObjectBase* locals, bool ownLocals,
                      QxObjectBase* bound);
uint8_t* VM_ReturnFromFrame(uint8_t* sp, VMExec* state);
uint8_t* VM_CallScriptFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* state);
uint8_t* VM_CallBuiltinFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* state);
// Calls builtin n with argc arguments at sp; the result takes the last argument's place.
uint8_t* VM_CallBuiltin(int32_t n, int argc, uint8_t* sp, VMExec* state);
// Leaves the state at the buffer's instruction pc (the handler lists and the next index).
void VM_SetCode(VMExec* state, VMBuffer* buffer);
// Ends the current code: both loops stop at the end of the code.
inline void VM_End(VMExec* state) {
    state->pc = state->codeSize;
    state->nextIndex = state->buffer ? state->buffer->count : 0;
}
inline void VM_Jump(VMExec* state, int32_t target) {
    state->pc = target;
    state->nextIndex = state->index[target >> 2];
}

// Releases the values between sp and the bottom of the current frame's operand stack, as the
// check recorded them before the instruction at offset (after = the state after it).
void VM_ReleaseLeftovers(VMExec* state, uint8_t* sp, int32_t instructionIndex, bool after);

// ---- Handlers ----
uint8_t* DoPush(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPushLocal(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPushGlobal(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPushBuiltin(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPushImmediate(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPop(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoDup(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoConv(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoMul(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoDiv(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoRem(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoMod(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoAdd(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoSub(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoAnd(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoOr(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoXor(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoNeg(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoNot(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoShl(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoShr(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoSet(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoBranch(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoBranchTrue(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoBranchFalse(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoCall(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPushEnv(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPopEnv(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoRet(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoExit(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPopNull(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* VM_PopLocalFast(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* VM_ConvIntToVarFast(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* VM_SetBranchFast(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* VM_LocalAddFast(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* VM_Break(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* state, bool stepBack);

// The static stack effect of the arithmetic family (vm_arith.cpp): the class of the result for a
// (handler opcode, word) pair; -1 when the pair has no result slot.
int VM_ArithResultClass(int opcode, uint32_t word);
// The same for set (always a 4-byte bool) and conv (the destination, -1 for a pair it lacks).
int VM_ConvResultClass(uint32_t word);

// Pending work the dispatch loops look at after every handler (an exception, a cut, the budget).
extern bool VM_Attention;
// Called by the loops when VM_Attention is set; false when the run must stop.
bool VM_HandleAttention(VMExec* state, uint8_t** sp);

// Whether the difference d of two numbers passes comparison mode 1 (<) to 6 (>), with the runtime's
// tolerance; any other mode fails.
inline bool VM_CompareDecide(int mode, double d) {
    const double e = CompareEpsilon;
    switch (mode) {
    case 1: return d < -e;
    case 2: return d <= e;
    case 3: return d >= -e && d <= e;
    case 4: return d < -e || d > e;
    case 5: return d >= -e;
    case 6: return d > e;
    default: return false;
    }
}
