#include "script/code.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/instance_iterator.h"
#include "core/object.h"
#include "core/room.h"
#include "core/runner.h"
#include "core/runtime_error.h"
#include "core/run.h"
#include "net/profiler.h"
#include "script/builtins.h"
#include "script/error_hook.h"
#include "script/instance.h"
#include "script/scripts.h"
#include "vm/code_chunks.h"
#include "vm/vm.h"

StackTraceFrame* StackTrace_Top = nullptr;
bool Code_ExecutionOff = false;
bool Error_CatchMode = false;
bool Error_Raised = false;
const char* Builtin_CurrentName = nullptr;
CInstance* const* Code_RunningSelf = nullptr;
RuntimeErrorHook Runtime_ErrorHook = nullptr;
ExtensionCallHooks Code_ExtensionHooks = {};

namespace {
CodeLinkFunction g_link = nullptr;
CompiledCodeTables g_tables{};
bool g_linked = false;
std::vector<CCode*> g_blocks;
}

void Code_SetLinkFunction(CodeLinkFunction link) {
    g_link = link;
    g_linked = false;
}

CompiledCodeTables* Code_Tables() {
    if (!g_linked && g_link) {
        g_tables = CompiledCodeTables{};
        g_tables.stackTraceTop = &StackTrace_Top;
        g_link(&g_tables);
        g_linked = true;
    }
    return g_linked ? &g_tables : nullptr;
}

bool Code_HasCompiled() { return Code_Tables() != nullptr; }

int Code_FindScriptRow(const char* name) {
    CompiledCodeTables* t = Code_Tables();
    if (!t || !name) return -1;
    for (int i = 0; i < t->functionCount; ++i)
        if (t->scripts[i].name && !strcmp(t->scripts[i].name, name)) return i;
    return -1;
}

int Code_CurrentSelfId() {
    CInstance* self = Code_RunningSelf ? *Code_RunningSelf : nullptr;
    return self ? self->id : -1;
}

// ---- Code blocks ----

CCode* Code_NewBlock(int codeIndex, int flag) {
    CompiledCodeTables* t = Code_Tables();
    CCode* c = new CCode{};
    c->kind = flag == 1 ? CODE_RUN_FLAGGED : CODE_RUN;
    c->index = codeIndex;
    c->fixedValue = RValue_Undefined();
    CodeBytecodeEntry bytecode;
    bool compiled = t && codeIndex >= 0 && codeIndex < t->functionCount &&
                    (t->scripts[codeIndex].script || t->scripts[codeIndex].event);
    // A row of the compiled table runs compiled; an index only the CODE chunk holds runs as bytecode.
    if (!compiled && Code_GetBytecode(codeIndex, &bytecode)) {
        c->vmBuffer = bytecode.buffer;
        c->name = bytecode.name;
        c->entryOffset = bytecode.entryOffset;
        c->localCount = bytecode.localCount;
        c->argCount = (int32_t)(bytecode.argWord & 0x1fff);
        c->flags = (int32_t)(bytecode.argWord >> 13);
    } else if (t && codeIndex >= 0 && codeIndex < t->functionCount) {
        c->entry = &t->scripts[codeIndex];
        c->name = c->entry->name;
    } else {
        // An index the compiled table does not hold runs nothing.
        c->kind = CODE_EMPTY;
        c->name = "";
    }
    return c;
}

void Code_DeleteBlock(CCode* code) {
    if (!code) return;
    RValue_Free(&code->fixedValue);
    delete code;
}

int Code_Register(int codeIndex, int flag) {
    CCode* c = ((Code_HasCompiled() || Code_HasBytecode()) && codeIndex != -1) ? Code_NewBlock(codeIndex, flag) : nullptr;
    g_blocks.push_back(c);
    return (int)g_blocks.size() - 1;
}

CCode* Code_Get(int listIndex) {
    if (listIndex < 0 || (size_t)listIndex >= g_blocks.size()) return nullptr;
    return g_blocks[(size_t)listIndex];
}

void Code_FreeAll() {
    for (CCode* c : g_blocks) Code_DeleteBlock(c);
    g_blocks.clear();
    // The builtin records the entries were resolved to go with the game: a call made before the
    // next link reports a missing builtin instead of reaching a freed record.
    if (g_linked && g_tables.builtins)
        for (CodeBuiltinEntry** e = g_tables.builtins; *e; ++e) {
            (*e)->index = -1;
            (*e)->function = nullptr;
        }
    g_linked = false;
}

bool Code_Execute(CCode* code, CInstance* self, CInstance* other, RValue* result) {
    if (Code_ExecutionOff || !code) return true;
    ProfilerScope sample(PROFILE_CODE, code->index);
    Error_Raised = false;
    switch (code->kind) {
    case CODE_RUN:
    case CODE_RUN_FLAGGED:
        if (code->vmBuffer) {
            // An empty block returns at once and leaves the result as it was.
            if (code->vmBuffer->size > 0) VM_ExecCode(code, self, other, result, nullptr, 0, nullptr, nullptr);
        } else if (code->entry) {
            if (code->entry->event) {
                code->entry->event(self, other);
            } else if (code->entry->script) {
                RValue scratch = RValue_Real(0);
                RValue& out = result ? *result : scratch;
                code->entry->script(self, other, out, 0, nullptr);
                if (!result) RValue_Free(&scratch);
            }
        }
        break;
    case CODE_VALUE:
        if (result) {
            RValue_Free(result);
            RValue_Copy(result, &code->fixedValue);
        }
        break;
    default:
        break;
    }
    return true;
}

bool Code_ExecuteReport(CCode* code, CInstance* self, CInstance* other) {
    return Code_Execute(code, self, other, nullptr);
}

// ---- Calls ----

RValue& Code_CallBuiltin(CInstance* self, CInstance* other, RValue& result, int argc, int callId, RValue** argv) {
    if (callId >= CALL_ID_EXTENSION_BASE) {
        Code_CallExtension(self, other, result, argc, callId, argv);
        return result;
    }
    // A name that turned out to be a script at load is called as that script.
    if (callId >= CALL_ID_SCRIPT_BASE) return Code_CallScript(self, other, result, argc, callId - CALL_ID_SCRIPT_BASE, argv);
    RValue_Free(&result);
    result = RValue_Undefined();
    const RFunction* f = Function_Get(callId);
    if (!f) {
        Runtime_RaiseError("Builtin function %d does not exist", callId);
        return result;
    }
    if (argc < 0) argc = 0;
    RValue local[16];
    RValue* args = argc <= 16 ? local : (RValue*)malloc(sizeof(RValue) * (size_t)argc);
    // Bit copies: the builtin reads its arguments, it does not own them.
    for (int i = 0; i < argc; ++i) memcpy(&args[i], argv[i], sizeof(RValue));
    const char* savedName = Builtin_CurrentName;
    Builtin_CurrentName = f->name;
    {
        ProfilerScope sample(PROFILE_BUILTIN, callId);
        f->function(result, self, other, argc, args);
    }
    Builtin_CurrentName = savedName;
    if (args != local) free(args);
    return result;
}

RValue& Code_CallScript(CInstance* self, CInstance* other, RValue& result, int argc, int scriptIndex, RValue** argv) {
    CScript* s = Script_Get(scriptIndex);
    RValue_SetReal(&result, 0);
    if (s && s->code && s->code->vmBuffer) {
        // Bytecode takes its arguments as consecutive values; the run copies them.
        if (argc < 0) argc = 0;
        std::vector<RValue> args((size_t)argc);
        for (int i = 0; i < argc; ++i) memcpy(&args[(size_t)i], argv[i], sizeof(RValue));
        if (s->code->vmBuffer->size > 0) VM_ExecCode(s->code, self, other, &result, nullptr, argc, args.data(), nullptr);
    } else if (s && s->codeIndex >= 0 && s->entry && s->entry->script) {
        s->entry->script(self, other, result, argc, argv);
    }
    return result;
}

void Code_CallExtension(CInstance* self, CInstance* other, RValue& result, int argc, int callId, RValue** argv) {
    if (argc < 0) argc = 0;
    std::vector<RValue> args((size_t)argc);
    for (int i = 0; i < argc; ++i) RValue_Copy(&args[(size_t)i], argv[i]);
    int function = callId - CALL_ID_EXTENSION_BASE;
    int kind = Code_ExtensionHooks.kind ? Code_ExtensionHooks.kind(function) : -1;
    if (kind == 0 && Code_ExtensionHooks.dllCall)
        Code_ExtensionHooks.dllCall(function, argc, args.data(), &result);
    else if (kind == 2 && Code_ExtensionHooks.extensionCall)
        Code_ExtensionHooks.extensionCall(callId, argc, args.data(), &result);
    for (RValue& v : args) RValue_Free(&v);
}

// ---- Runtime errors ----

uint32_t Error_RaisedCount = 0;
static char g_CaughtText[1024];
const char* Error_CaughtMessage() { return g_CaughtText; }
// Set while a raised error makes its report, so the report hook leaves it to Runtime_ErrorHook.
bool Runtime_Raising = false;

void Runtime_RaiseError(const char* format, ...) {
    ++Error_RaisedCount;
    if (Error_CatchMode) {
        // The first error of a caught stretch keeps its text: the catcher may want to say what
        // went wrong.
        if (!Error_Raised) {
            va_list args;
            va_start(args, format);
            vsnprintf(g_CaughtText, sizeof g_CaughtText, format, args);
            va_end(args);
        }
        Error_Raised = true;
        return;
    }
    // At most 1023 characters: a longer message is cut, never written past the buffer.
    char message[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    Runtime_Raising = true;
    RuntimeError_Report(message, true);
    Runtime_Raising = false;
    if (Runtime_ErrorHook) {
        Runtime_ErrorHook(message, RuntimeError_LastReport());
        return;
    }
    if (!g_Runner.exitGame.empty()) {
        // A game started to return to another ends as game_end does; the caller goes on.
        Run_GameEnd();
        return;
    }
    fflush(stdout);
    fflush(stderr);
    exit(1);
}

// ---- with ----

// A loop's list of count entries, all null: in the iterator when it fits there.
static CInstance** NewList(WithIterator* it, int count) {
    if (count <= WithIterator::kInPlace) {
        for (int i = 0; i < count; ++i) it->inPlace[i] = nullptr;
        return it->inPlace;
    }
    return (CInstance**)calloc((size_t)count, sizeof(CInstance*));
}

static void FreeList(WithIterator* it) {
    if (it->list != it->inPlace) free(it->list);
    it->list = nullptr;
}

// Entry k holds the instance visited before instance k; walking the cursor back from the end
// therefore visits the gathered instances from the last to the first.
static int BuildList(WithIterator* it, CInstance** self, const std::vector<CInstance*>& gathered) {
    int count = (int)gathered.size();
    if (count == 0) return 0;
    it->list = NewList(it, count);
    for (int k = 1; k < count; ++k) it->list[k] = gathered[(size_t)k - 1];
    it->cursor = count;
    *self = gathered.back();
    return count;
}

// The active instances of an object and its descendants, then those of the frame's deferred lists
// of that object, each once, in that order, written straight into the loop's list as BuildList
// lays it out. Loops over an object come in every step, many over a hundred instances: each is
// told apart from those already taken by a table of the instances seen, not by a search of them
// (only a list short enough to live in the iterator is searched).
static int GatherObject(WithIterator* it, CInstance** self, CInstance** other, int32_t target) {
    CObject* obj = Object_FindByIndex(target);
    const int changes = Run_ObjectChangeCount(), activations = Run_ActivationChangeCount();
    size_t most = (size_t)changes + (size_t)activations;
    if (obj)
        for (InstListNode* n = obj->allInstances.first; n; n = n->next) ++most;
    if (most == 0) return 0;
    // Entry k + 1 holds instance k; the last one taken becomes self and the loop starts there.
    CInstance** list = NewList(it, (int)most + 1);
    int count = 0;
    // A list that fits in the iterator is searched for the instances taken so far: fewer steps
    // than clearing and hashing into a table.
    const bool few = most + 1 <= (size_t)WithIterator::kInPlace;
    // Otherwise open addressing over the instances' addresses, at most half full.
    size_t slots = 16;
    while (!few && slots < 2 * most) slots <<= 1;
    CInstance* onStack[512];
    CInstance** seen = few || slots <= 512 ? onStack : (CInstance**)malloc(slots * sizeof(CInstance*));
    if (!few) memset(seen, 0, slots * sizeof(CInstance*));
    auto add = [&](CInstance* inst) {
        if (!inst || !inst->IsActive()) return;
        if (few) {
            for (int k = 1; k <= count; ++k)
                if (list[k] == inst) return;
            list[++count] = inst;
            return;
        }
        size_t h = ((uintptr_t)inst >> 4) * 0x9E3779B97F4A7C15ull;
        for (size_t i = (h >> 20) & (slots - 1);; i = (i + 1) & (slots - 1)) {
            if (seen[i] == inst) return;
            if (!seen[i]) {
                seen[i] = inst;
                break;
            }
        }
        list[++count] = inst;
    };
    if (obj)
        for (InstListNode* n = obj->allInstances.first; n; n = n->next) add(n->inst);
    for (int i = 0; i < changes; ++i)
        if (CInstance* inst = Run_ObjectChangeAt(i); inst && inst->object_index == target) add(inst);
    for (int i = 0; i < activations; ++i)
        if (CInstance* inst = Run_ActivationChangeAt(i); inst && inst->object_index == target) add(inst);
    if (seen != onStack) free(seen);
    if (count == 0) {
        if (list != it->inPlace) free(list);
        return 0;
    }
    *self = list[count];
    list[count] = nullptr;
    it->list = list;
    it->cursor = count;
    *other = it->savedSelf;
    return count;
}

int WithIterator_Begin(WithIterator* it, CInstance** self, CInstance** other, int32_t target) {
    it->savedSelf = *self;
    it->savedOther = *other;
    it->list = nullptr;
    it->cursor = 0;
    if (target == -1 || target == -6 || target == -2) {
        it->list = NewList(it, 1);
        it->cursor = 1;
        if (target == -2) *self = it->savedOther;
        *other = it->savedSelf;
        return 1;
    }
    if (target == -3) {
        std::vector<CInstance*> gathered;
        if (Run_Room)
            for (CInstance* i = Run_Room->active.first; i; i = i->next)
                if (i->IsActive()) gathered.push_back(i);
        int count = BuildList(it, self, gathered);
        if (count) *other = it->savedSelf;
        return count;
    }
    if (target >= 100000) {
        CInstance* inst = Instance_FindById(target);
        if (!inst || !inst->IsActive()) return 0;
        it->list = NewList(it, 1);
        it->cursor = 1;
        *other = it->savedSelf;
        *self = inst;
        return 1;
    }
    if (target >= 0) return GatherObject(it, self, other, target);
    return 0;
}

bool WithIterator_Next(WithIterator* it, CInstance** self) {
    if (!it->list || it->cursor <= 0) return false;
    --it->cursor;
    CInstance* next = it->list[it->cursor];
    if (!next) return false;
    *self = next;
    return true;
}

void WithIterator_End(WithIterator* it, CInstance** self, CInstance** other) {
    FreeList(it);
    *self = it->savedSelf;
    *other = it->savedOther;
}
