// The compiled-code interface: the link record, code blocks, stack-trace frames, and the entry
// points compiled game code calls (builtins, scripts, extension functions, errors, `with` loops).
#pragma once
#include <cstdint>
#include "script/value.h"

struct CInstance;
struct QxObjectBase;
struct RFunction;
struct VMBuffer;
struct VMDebugInfo;

// A compiled script: (self, other, result, argc, argv) -> result.
typedef RValue& (*ScriptFunction)(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv);
// A compiled object event, room creation code or instance creation code.
typedef void (*EventFunction)(CInstance* self, CInstance* other);
// A registered builtin: (result, self, other, argc, args).
typedef void (*BuiltinFunction)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

struct CodeVariableEntry {
    const char* name;
    int32_t id;      // user variables: slot, builtin variables: -1; the loader replaces it by the id
};

struct CodeBuiltinEntry {
    const char* name;
    int32_t index;   // the loader replaces it by the call id
    // The registered builtin, set by the loader when the call id names one (not a script or an
    // extension function), so a compiled call reaches it without the dispatcher.
    const RFunction* function;
};

// One row of the compiled function table. Exactly one of the two entry points is set,
// so an event can never be called through the script signature or the other way round.
struct CodeScriptEntry {
    const char* name;
    ScriptFunction script;
    EventFunction event;
};

struct StackTraceFrame {
    StackTraceFrame* previous;
    const char* name;
    int32_t line;
};
extern StackTraceFrame* StackTrace_Top;

// The link record the game code fills for the loader.
struct CompiledCodeTables {
    const uint8_t* gameData;
    uint32_t gameDataSize;
    int32_t globalVariableCount;
    int32_t instanceVariableCount;
    int32_t functionCount;
    CodeVariableEntry** variables;   // null-terminated: user variables in slot order, then builtin names
    CodeBuiltinEntry** builtins;     // null-terminated
    const CodeScriptEntry* scripts;  // functionCount rows
    StackTraceFrame** stackTraceTop;
};

// The function the game code provides to fill the link record.
typedef void (*CodeLinkFunction)(CompiledCodeTables* tables);

enum CodeKind : int32_t { CODE_EMPTY = 0, CODE_RUN = 1, CODE_RUN_FLAGGED = 2, CODE_VALUE = 3 };

// A code block: one per script, event, room code and time-line moment. A block is a compiled
// function (entry) or bytecode (vmBuffer, run from entryOffset).
struct CCode {
    CCode* next;
    int32_t kind;
    int32_t index;
    const char* name;
    const CodeScriptEntry* entry;
    RValue fixedValue;
    int32_t localCount;
    int32_t argCount;
    VMBuffer* vmBuffer;             // shared with the blocks of the same code entry; not owned
    const VMDebugInfo* lineTable;   // from the debug data, when there is some
    const char* source;
    int32_t entryOffset;
    int32_t flags;                  // 1 wants an arguments object, 2 keeps its locals, 4 runs without locals
};
// Reads one value of an interpreter stack type (0 real ... 6 string, 9 undefined) at position into
// a value; strings share their record without a reference. Returns the position after it.
uint8_t* VM_TypedToRValue(RValue* out, int type, uint8_t* position);

// RAII frame that every compiled function keeps for error reports.
struct StackFrameScope {
    StackTraceFrame frame;
    explicit StackFrameScope(const char* name) {
        frame.previous = StackTrace_Top;
        frame.name = name;
        frame.line = 0;
        StackTrace_Top = &frame;
    }
    ~StackFrameScope() { StackTrace_Top = frame.previous; }
    StackFrameScope(const StackFrameScope&) = delete;
    StackFrameScope& operator=(const StackFrameScope&) = delete;
};

// Link record handling (the loader owns the record for the life of the game).
void Code_SetLinkFunction(CodeLinkFunction link);
CompiledCodeTables* Code_Tables();
bool Code_HasCompiled();
int Code_FindScriptRow(const char* name);
// Builds the user-variable tables and the global object from the link record (before the chunks).
void Code_BuildVariableTables();
// Resolves the variable and builtin names of the link record; false (with the load error) when
// the variable table contradicts itself. Builtins the runtime lacks get stand-ins, listed once.
bool Code_LinkCompiled();

int Code_Register(int codeIndex, int flag);
CCode* Code_Get(int listIndex);
CCode* Code_NewBlock(int codeIndex, int flag);
void Code_DeleteBlock(CCode* code);
bool Code_Execute(CCode* code, CInstance* self, CInstance* other, RValue* result);
bool Code_ExecuteReport(CCode* code, CInstance* self, CInstance* other);
void Code_FreeAll();

RValue& Code_CallBuiltin(CInstance* self, CInstance* other, RValue& result, int argc, int callId, RValue** argv);
RValue& Code_CallScript(CInstance* self, CInstance* other, RValue& result, int argc, int scriptIndex, RValue** argv);
void Code_CallExtension(CInstance* self, CInstance* other, RValue& result, int argc, int callId, RValue** argv);

// How extension functions are run once the extension packages land: the kind of function n
// (0 external library, 2 extension), and the two callers. Null: nothing is called.
struct ExtensionCallHooks {
    int (*kind)(int function);
    void (*dllCall)(int function, int argc, RValue* args, RValue* result);
    void (*extensionCall)(int callId, int argc, RValue* args, RValue* result);
};
extern ExtensionCallHooks Code_ExtensionHooks;

extern bool Code_ExecutionOff;   // -oldexec
extern bool Error_CatchMode;
extern bool Error_Raised;
// The text of the first error raised while Error_Raised was clear in catch mode.
const char* Error_CaughtMessage();
// Counts every runtime error raised (caught or not), so a caller can tell whether a call raised one.
extern uint32_t Error_RaisedCount;
extern const char* Builtin_CurrentName;
// Where the running compiled code keeps its self (a `with` loop changes it), for error texts.
extern CInstance* const* Code_RunningSelf;
int Code_CurrentSelfId();

// Raises a runtime error from compiled code or value code (printf-style).
void Runtime_RaiseError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The whole text of the last runtime-error report, call stack included.
const char* RuntimeError_LastReport();

// The state of one `with` loop. A loop over a few instances keeps its list in place: game code
// runs many such loops a step (over one instance, or an object with a handful), and a list from
// the heap cost more than the loop. The iterator must not move while its loop runs.
struct WithIterator {
    static constexpr int kInPlace = 8;
    CInstance* savedSelf;
    CInstance* savedOther;
    CInstance** list;
    int32_t cursor;
    CInstance* inPlace[kInPlace];
};
// Sets self (and other) for the first pass; the count says whether the body runs at all.
int WithIterator_Begin(WithIterator* it, CInstance** self, CInstance** other, int32_t target);
// Moves to the next instance; false when the loop is done.
bool WithIterator_Next(WithIterator* it, CInstance** self);
// Frees the list and restores self and other.
void WithIterator_End(WithIterator* it, CInstance** self, CInstance** other);

// A locals object for one script run.
QxObjectBase* Locals_Create(int32_t slotCount);
