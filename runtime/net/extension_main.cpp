// Preparing the extension packages, finding and calling their functions, and running their
// initialisation and finalisation functions at the game's start and end.
#include <climits>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "core/runtime_error.h"
#include "net/extension.h"
#include "net/extension_package.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/scripts.h"

namespace {

enum CallKind : int { CALL_NONE = -1, CALL_EXTERNAL = 0 };

struct PreparedFunction {
    int kind = CALL_NONE;
    int externalId = -1;
};

// By function id. The ids come from the data file, so they are looked up rather than used as
// indexes of a table sized by the highest id a file may claim.
std::unordered_map<int, PreparedFunction> g_prepared;

PreparedFunction* Prepared(int id) {
    auto it = g_prepared.find(id);
    return it == g_prepared.end() || it->second.kind == CALL_NONE ? nullptr : &it->second;
}

int HookKind(int function) {
    const PreparedFunction* p = Prepared(function);
    return p ? p->kind : CALL_NONE;
}

void HookDllCall(int function, int argc, RValue* args, RValue* result) {
    const PreparedFunction* p = Prepared(function);
    DLL_Call(p ? p->externalId : -1, argc, args, result);
}

void HookExtensionCall(int callId, int argc, RValue* args, RValue* result) {
    Extension_CallFunction(callId - CALL_ID_EXTENSION_BASE, argc, args, result);
}

// Runs one initialisation or finalisation function by name for the package: a script of that name
// first, else the package's own function.
bool RunNamed(CExtensionPackage* package, const std::string& name, const char* missing) {
    CInstance* temp = new CInstance(0, 0, 0, -1, false);
    bool ok = true;
    RValue result = RValue_Real(0);
    int script = Script_Find(name.c_str());
    if (script >= 0) {
        if (!Script_RunByIndex(script, temp, temp, 0, &result, nullptr)) {
            Error_Display(RuntimeError_LastReport(), true);
            ok = false;
        }
    } else if (CExtensionFunction* f = package->Find(name.c_str())) {
        Extension_CallFunction(f->id, 0, nullptr, &result);
    } else {
        char text[1024];
        snprintf(text, sizeof text, missing, name.c_str());
        Error_Display(text, true);
        ok = false;
    }
    RValue_Free(&result);
    delete temp;
    return ok;
}

bool RunAll(bool init) {
    for (CExtensionPackage* package : Extension_Packages()) {
        if (!package) continue;
        for (CExtensionFile* file : package->files) {
            const std::string& name = init ? file->initFunction : file->finalFunction;
            if (name.empty()) continue;
            if (!RunNamed(package, name,
                          init ? "Could not locate initialization function %s" : "Could not locate finalization function %s"))
                return false;
        }
    }
    return true;
}

}  // namespace

void Extension_FreeAll() {
    Extension_FreePackages();
    g_prepared.clear();
}

bool Extension_Prepare() {
    std::vector<CExtensionPackage*>& packages = Extension_Packages();
    for (CExtensionPackage*& package : packages) {
        if (!package) continue;
        if (package->name == "WexoGames") {
            delete package;
            package = nullptr;
            continue;
        }
        // The chunk as read carries no constants; a package that had some would define them here.
    }
    g_prepared.clear();
    for (CExtensionPackage* package : packages) {
        if (!package) continue;
        for (CExtensionFile* file : package->files) {
            for (CExtensionFunction* f : file->functions) {
                f->package = package;
                int stringArgs[EXTENSION_MAX_ARGS] = {};
                for (int a = 0; a < EXTENSION_MAX_ARGS; ++a) stringArgs[a] = f->ArgType(a) == EXTENSION_TYPE_STRING;
                int id = DLL_Define(file->fileName.c_str(), f->externalName.c_str(),
                                    f->kind == EXTENSION_KIND_CDECL ? 0 : 1, f->argCount, stringArgs,
                                    f->resultType == EXTENSION_TYPE_STRING);
                g_prepared[f->id] = PreparedFunction{CALL_EXTERNAL, id};
            }
        }
    }
    Code_ExtensionHooks = ExtensionCallHooks{HookKind, HookDllCall, HookExtensionCall};
    return true;
}

int Extension_FindFunction(const char* name) {
    if (!name) return -1;
    for (CExtensionPackage* package : Extension_Packages())
        if (package)
            if (CExtensionFunction* f = package->Find(name)) return f->id;
    return -1;
}

bool Extension_CallFunction(int id, int argc, RValue* args, RValue* result) {
    const PreparedFunction* p = Prepared(id);
    if (!p) return false;
    DLL_Call(p->externalId, argc, args, result);
    return true;
}

bool Extension_CallById(int id, int argc, RValue* args, RValue* result) { return Extension_CallFunction(id, argc, args, result); }

bool Extension_RunInitFunctions() { return RunAll(true); }

bool Extension_RunFinalFunctions() { return RunAll(false); }
