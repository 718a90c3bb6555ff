// The bytecode interpreter: code buffers and their one-time check and conversion, the two dispatch
// loops, interpreter frames and script calls, runtime errors of bytecode, the code listing and
// source lines, and the debugger's breakpoint table.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/value.h"

struct CInstance;
struct CCode;
struct QxObjectBase;
struct VMExec;
struct VMBuffer;
struct VMBufferCheck;

// ---- Instruction words ----

constexpr uint32_t VM_FLAG_BRANCH = 0x20000000u;
constexpr uint32_t VM_FLAG_OPERAND = 0x40000000u;
constexpr uint32_t VM_FLAG_SINGLE = 0x80000000u;

enum VMOpcode : int {
    VM_PUSH = 0, VM_PUSH_LOCAL = 1, VM_PUSH_GLOBAL = 2, VM_PUSH_BUILTIN = 3, VM_PUSH_IMMEDIATE = 4,
    VM_POP = 5, VM_DUP = 6, VM_CONV = 7, VM_MUL = 8, VM_DIV = 9, VM_REM = 10, VM_MOD = 11, VM_ADD = 12,
    VM_SUB = 13, VM_AND = 14, VM_OR = 15, VM_XOR = 16, VM_NEG = 17, VM_NOT = 18, VM_SHL = 19, VM_SHR = 20,
    VM_SET = 21, VM_B = 22, VM_BT = 23, VM_BF = 24, VM_CALL = 25, VM_PUSHENV = 26, VM_POPENV = 27,
    VM_RET = 28, VM_EXIT = 29, VM_POPZ = 30, VM_BREAK = 31,
};

// Stack types of the type nibbles.
enum VMType : int {
    VM_TYPE_REAL = 0, VM_TYPE_FLOAT = 1, VM_TYPE_INT32 = 2, VM_TYPE_INT64 = 3, VM_TYPE_BOOL = 4,
    VM_TYPE_VARIABLE = 5, VM_TYPE_STRING = 6, VM_TYPE_DEBUG_STRING = 7, VM_TYPE_IMMEDIATE = 15,
};

// Inline operand size of a type nibble: 8, 4, 4, 8, 4, 4, 4, 4, then zeros.
extern const int32_t VM_OperandSizes[16];
// What one value of the type occupies on the operand stack in the instruction set's own units
// (8 for real and int64, 16 for variable, 4 for float, int32, bool and string, 0 otherwise).
int VM_TypeStackWidth(int type);
const char* VM_OpcodeName(uint8_t operationByte);
const char* VM_TypeSuffix(int type);
int VM_ListOperandSize(int type);
inline int VM_Opcode(uint32_t word) { return (int)((word >> 24) & 0x1f); }
inline int VM_Type1(uint32_t word) { return (int)((word >> 16) & 0xf); }
inline int VM_Type2(uint32_t word) { return (int)((word >> 20) & 0xf); }
// Bytes the instruction occupies: the word and, with the operand flag, its operand.
inline int VM_InstructionSize(uint32_t word) {
    return 4 + ((word & VM_FLAG_OPERAND) ? VM_OperandSizes[VM_Type1(word)] : 0);
}
// The signed 23-bit branch field.
inline int32_t VM_BranchOffset(uint32_t word) { return (int32_t)(word << 9) >> 9; }

// A handler: (word, stack pointer, inline operand, state) -> new stack pointer.
typedef uint8_t* (*VMHandler)(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* state);
extern const VMHandler VM_HandlerTable[32];

// One converted instruction: its handler, the word it was checked with, its size and a value the
// check worked out for it (the stack bytes a rotation moves).
struct VMInstruction {
    VMHandler handler;
    uint32_t word;
    int32_t size;
    int32_t aux;
    int32_t aux2;
    int32_t offset;
};

// The bytecode of a code block.
struct VMBuffer {
    int32_t size = 0;            // code bytes
    int32_t localCount = 0;
    uint32_t argWord = 0;
    uint8_t* code = nullptr;
    bool ownsCode = false;       // false when the bytes lie inside the loaded game data
    const char* name = "";
    VMInstruction* handlers = nullptr;   // count + 1 entries once converted
    int32_t* index = nullptr;            // size / 4 + 1 entries: offset / 4 -> instruction number
    int32_t count = 0;
    int32_t maxStack = 0;                // deepest operand stack of any path, in bytes
    VMBufferCheck* check = nullptr;
    int32_t* entries = nullptr;          // entry offsets of the blocks that share these bytes
    int32_t entryCount = 0;

    VMBuffer() = default;
    ~VMBuffer();
    VMBuffer(const VMBuffer&) = delete;
    VMBuffer& operator=(const VMBuffer&) = delete;

    // Checks the block once and builds its handler and index lists; false (reason filled) for a
    // block that cannot be run safely. Nothing happens the second time.
    bool Convert(char* reason, size_t reasonSize);
    // Adds an entry offset (a function nested in the block); before Convert only.
    void AddEntry(int32_t offset);
    bool Converted() const { return handlers != nullptr; }
};

// The bytes are copied into a buffer that owns them.
VMBuffer* VMBuffer_Create(const uint8_t* code, int32_t size, const char* name);

// ---- Running ----

// Runs a bytecode block: result (optional) receives the value the block leaves; locals (optional)
// is an existing locals object; args are argc consecutive values; bound goes into the locals
// object's first slot while the collector is enabled.
void VM_ExecCode(CCode* code, CInstance* self, CInstance* other, RValue* result, QxObjectBase* locals,
                 int argc, RValue* args, QxObjectBase* bound);
void VM_RunConverted(VMExec* state, RValue* result);
void VM_Run(VMExec* state, RValue* result, bool freeLocals);

// The interpreter's runtime error: cuts the run in catch mode, otherwise reports it as fatal.
void VM_Error(VMExec* state, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Grows the stack when fewer than 1,024 bytes (and the room the next code needs) remain.
uint8_t* VM_EnsureStack(uint8_t* sp, VMExec* state, int32_t need);

extern VMExec* VM_Current;
extern int32_t VM_ArgCount;
extern RValue* VM_Args;
// -vmtrace, -trace, the Trace option and debug_event("VMTraceOn") switch the trace lines on.
extern bool VM_TraceOn;
// debug_event("VMBadRefsIgnore"/"VMBadRefsCrash").
extern bool VM_BadRefsIgnore;

// Code name and current instruction of the innermost running bytecode, for error reports: false
// when no bytecode runs.
bool VM_CurrentPosition(const char** name, int32_t* offset, const CCode** code);

// The pool of 32 KB stack blocks.
struct VMStackPoolStats {
    int32_t chunks, blocksInUse, freeBlocks;
};
VMStackPoolStats VMStackPool_Stats();

// Counters of the dispatch loops (runs, script returns), for tests and benchmarks.
int64_t VM_RunCount();
int64_t VM_ReturnCount();
// How many times a run's stack was moved into a larger block.
int64_t VM_StackGrowths();
// The module-wide count of executed branches (every 4,096th pumps the window messages).
extern uint32_t VM_BranchCounter;

// ---- Script exceptions (the object model throws, the interpreter finds the catching frame) ----

// Makes a try record on the current frame; catch and finally offsets are -1 for none.
bool VM_TryHook(int32_t catchOffset, int32_t finallyOffset);
void VM_TryUnhook();
// Throws a value: the catching run goes on at its catch code with the value on top; without a
// handler "Unable to find a handler for exception" is reported.
void VM_Throw(const RValue* value);
bool VM_ExceptionPending();
// The locals of the innermost running script, which a function made there now closes over: the run
// no longer frees them (the collector does). Null when no script runs.
QxObjectBase* VM_KeepCurrentLocals();

// ---- Source lines and the listing ----

struct VMDebugEntry {
    int32_t offset;
    int32_t position;
};
struct VMDebugInfo {
    int32_t count;
    const VMDebugEntry* entries;
};
const VMDebugEntry* VMDebugInfo_FindLine(const VMDebugInfo* table, int32_t offset);
// -1 for a missing entry or a negative position; name (optional) receives a new text (free it).
int VM_GetSourceLine(const VMDebugEntry* entry, const char* source, char** name);
// Valid until the next call; "<unknown source line>" without an entry.
const char* VM_GetSourceLineText(const VMDebugEntry* entry, const char* source);
// Writes the listing of the whole buffer through the output function, one line per call.
void VM_ListCode(const char* codeName, const VMBuffer* buffer, void (*output)(const char* line, void* context),
                 void* context);

// ---- The debugger's breakpoint table and data-structure stores ----

constexpr int VM_BREAKPOINT_COUNT = 256;
struct VMBreakpoint {
    uint32_t savedWord;
    uint8_t* address;       // null: free
    int32_t conditionSize;
    uint8_t* condition;
};
// Only instruction starts of a converted code block take a breakpoint.
void Debug_AddBreakpoint(uint8_t* address, int32_t conditionSize, uint8_t* condition);
VMBreakpoint* Debug_FindBreakpoint(const uint8_t* address);
void Debug_ClearBreakpoints();
void VM_WriteBreakpoints();
void VM_RestoreSavedSlots();
void VM_ClearBreakpoint(const uint8_t* address);
extern bool VM_BreakpointsSuspended;

// What a connected remote debugger lends the interpreter; all null while none is connected.
struct VMDebuggerHooks {
    bool (*connected)();
    void (*serverTick)();
    void (*waitWhilePaused)();
    // Runs a condition's bytecode; true when it asks to stop.
    bool (*evaluateCondition)(const uint8_t* code, int32_t size);
    void (*setPaused)();
};
extern VMDebuggerHooks VM_DebuggerHooks;
// Stepping: -1 none, 0 into, 1 over, 2 out; a pause request breaks before the next instruction.
extern int32_t VM_StepMode;
extern bool VM_PauseRequested;

bool Debug_SetListValue(int32_t index, int32_t position, const RValue* value);
bool Debug_SetMapValue(int32_t index, int32_t position, const RValue* value);
bool Debug_SetStackValue(int32_t index, int32_t position, const RValue* value);
bool Debug_SetQueueValue(int32_t index, int32_t position, const RValue* value);
bool Debug_SetPriorityValue(int32_t index, int32_t position, const RValue* value);
bool Debug_SetGridValue(int32_t index, int32_t column, int32_t row, const RValue* value);

// The instance the debugger picks with the mouse while the game is held (-1: none).
extern int32_t Debug_PickedInstance;
// Reads the left button through this hook (input fills it in; null reads "up").
extern bool (*Debug_LeftButtonDown)();
void Debug_PickInstanceAtMouse();
// The pick with the button state and window point given.
void Debug_PickInstanceAt(bool leftDown, int windowX, int windowY);

// ---- Builtins and the crash filter ----

struct StackTraceFrame;
// A frame as debug_get_callstack shows it: "name:line" with the line counted from 1, or the bare name
// for a line below 0. Safe in a signal handler; returns the length written.
size_t VM_FormatFrame(const StackTraceFrame* frame, char* out, size_t size);
// With -headless: SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT print the call stack and exit 1.
void Runner_InstallCrashFilter();
