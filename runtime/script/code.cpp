#include "script/code.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/run.h"
#include "script/builtins.h"
#include "script/error_hook.h"
#include "script/scripts.h"

StackTraceFrame* StackTrace_Top = nullptr;
bool Code_ExecutionOff = false;
bool Error_CatchMode = false;
bool Error_Raised = false;
const char* Builtin_CurrentName = nullptr;
RuntimeErrorHook Runtime_ErrorHook = nullptr;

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

CCode* Code_NewBlock(int codeIndex, int flag) {
    CompiledCodeTables* t = Code_Tables();
    CCode* c = new CCode{};
    c->kind = flag == 1 ? CODE_RUN_FLAGGED : CODE_RUN;
    c->index = codeIndex;
    c->fixedValue = RValue_Undefined();
    if (t && codeIndex >= 0 && codeIndex < t->functionCount) {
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
    CCode* c = (Code_HasCompiled() && codeIndex != -1) ? Code_NewBlock(codeIndex, flag) : nullptr;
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
    g_linked = false;
}

bool Code_Execute(CCode* code, CInstance* self, CInstance* other, RValue* result) {
    if (Code_ExecutionOff || !code) return true;
    Error_Raised = false;
    switch (code->kind) {
    case CODE_RUN:
    case CODE_RUN_FLAGGED:
        if (code->entry) {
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

RValue& Code_CallBuiltin(CInstance* self, CInstance* other, RValue& result, int argc, int callId, RValue** argv) {
    const RFunction* f = Function_Get(callId);
    RValue_Free(&result);
    result = RValue_Undefined();
    if (!f) return result;
    RValue local[16];
    RValue* args = argc <= 16 ? local : (RValue*)malloc(sizeof(RValue) * (size_t)argc);
    // Bit copies: the builtin reads its arguments, it does not own them.
    for (int i = 0; i < argc; ++i) memcpy(&args[i], argv[i], sizeof(RValue));
    const char* savedName = Builtin_CurrentName;
    Builtin_CurrentName = f->name;
    f->function(result, self, other, argc, args);
    Builtin_CurrentName = savedName;
    if (args != local) free(args);
    return result;
}

RValue& Code_CallScript(CInstance* self, CInstance* other, RValue& result, int argc, int scriptIndex, RValue** argv) {
    CScript* s = Script_Get(scriptIndex);
    RValue_SetReal(&result, 0);
    if (s && s->codeIndex >= 0 && s->entry && s->entry->script) s->entry->script(self, other, result, argc, argv);
    return result;
}

void Runtime_RaiseError(const char* format, ...) {
    if (Error_CatchMode) {
        Error_Raised = true;
        return;
    }
    char message[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::string report = message;
    report += "\n";
    for (StackTraceFrame* f = StackTrace_Top; f; f = f->previous) {
        char line[512];
        snprintf(line, sizeof line, "called from - %s (line %d)\n", f->name ? f->name : "", f->line);
        report += line;
    }
    if (report.size() > 32767) report.resize(32767);
    New_Room = ROOM_CHANGE_ABORT;
    if (Runtime_ErrorHook) {
        Runtime_ErrorHook(message, report.c_str());
        return;
    }
    fprintf(stderr, "%s", report.c_str());
    fflush(stdout);
    exit(1);
}
