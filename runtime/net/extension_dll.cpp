// External library functions: a function of an outside library is defined once by library name,
// export name and argument and result types, and then called by its id with script values.
// Libraries load only from the game's own folder; a name that would reach outside it is refused.
#include <dlfcn.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/async.h"
#include "core/console.h"
#include "core/runner.h"
#include "data/data.h"
#include "net/extension.h"
#include "script/value.h"

namespace {

struct ExternalFunction {
    std::string path;         // the library path as the name resolved, before links are followed
    void* module = nullptr;   // null once the library was freed
    std::string name;
    void* entry = nullptr;
    int decorated = 0;        // found only under "_<name>@<argument bytes>"
    int argCount = 0;
    int argTypes[EXTENSION_MAX_ARGS] = {};
    bool resultIsString = false;
};

std::vector<ExternalFunction*> g_functions;

// The library name as a path inside the game's folder. Both separators are read; an absolute
// name or a ".." part would reach outside the folder and is refused with one line.
bool LibraryPath(const char* library, std::string* path, bool report) {
    std::string name = library ? library : "";
    for (char& c : name)
        if (c == '\\') c = '/';
    const char* refusal = nullptr;
    if (name.empty()) {
        refusal = "no library is named";
    } else if (name[0] == '/' || (name.size() >= 2 && name[1] == ':' && isalpha((unsigned char)name[0]))) {
        refusal = "an absolute path leaves the game's folder";
    } else {
        for (size_t i = 0; i <= name.size();) {
            size_t end = name.find('/', i);
            if (end == std::string::npos) end = name.size();
            if (name.compare(i, end - i, "..") == 0 && end - i == 2) refusal = "\"..\" leaves the game's folder";
            i = end + 1;
        }
    }
    if (refusal) {
        if (report) Console_Debug("DLL_Define :: refused library %s: %s\n", library ? library : "", refusal);
        return false;
    }
    std::string folder = Runner_GetGameDirectory();
    if (folder.empty()) folder = "./";
    *path = folder + name;
    return true;
}

// Loads the library at the path once its real place is known to be inside the game's folder (a
// link may point anywhere). No current-directory change: the library's own dependencies are found
// by the loader's search order, never by where the game happens to run.
void* LoadLibrary(const std::string& path, const char* library) {
    char realFolder[PATH_MAX], realFile[PATH_MAX];
    const std::string given = Runner_GetGameDirectory();
    const std::string folder = given.empty() ? std::string(".") : given;
    if (!realpath(folder.c_str(), realFolder) || !realpath(path.c_str(), realFile)) {
        Console_Debug("LoadLibraryA failed with error code %d\n", errno);
        return nullptr;
    }
    size_t n = strlen(realFolder);
    bool inside = strncmp(realFile, realFolder, n) == 0 && (realFolder[n - 1] == '/' || realFile[n] == '/');
    if (!inside) {
        Console_Debug("DLL_Define :: refused library %s: a link leaves the game's folder\n", library);
        return nullptr;
    }
    errno = 0;
    void* module = dlopen(realFile, RTLD_NOW | RTLD_LOCAL);
    if (!module) Console_Debug("LoadLibraryA failed with error code %d\n", errno ? errno : ENOEXEC);
    return module;
}

// The typed calls. x86-64 passes reals and pointers in separate registers, so every mix of real and
// text arguments is a call of its own type: up to four mixed arguments (2 + 4 + 8 + 16 + 32 = 62
// forms with the two result types), or 5 to 16 reals. The two conventions of the definition
// (cdecl, stdcall) are one on this machine.
using Text = const char*;

template <typename R, typename... Done>
R CallMixed(void* entry, const int* types, int argc, const double* reals, const Text* texts, Done... done) {
    constexpr int i = (int)sizeof...(Done);
    if constexpr (i < 4) {
        if (i < argc) {
            if (types[i]) return CallMixed<R>(entry, types, argc, reals, texts, done..., texts[i]);
            return CallMixed<R>(entry, types, argc, reals, texts, done..., reals[i]);
        }
    }
    return reinterpret_cast<R (*)(Done...)>(entry)(done...);
}

template <size_t>
using Real = double;

template <typename R, size_t... I>
R CallReals(void* entry, const double* reals, std::index_sequence<I...>) {
    return reinterpret_cast<R (*)(Real<I>...)>(entry)(reals[I]...);
}

template <typename R>
R CallManyReals(void* entry, int argc, const double* reals) {
    switch (argc) {
    case 5: return CallReals<R>(entry, reals, std::make_index_sequence<5>{});
    case 6: return CallReals<R>(entry, reals, std::make_index_sequence<6>{});
    case 7: return CallReals<R>(entry, reals, std::make_index_sequence<7>{});
    case 8: return CallReals<R>(entry, reals, std::make_index_sequence<8>{});
    case 9: return CallReals<R>(entry, reals, std::make_index_sequence<9>{});
    case 10: return CallReals<R>(entry, reals, std::make_index_sequence<10>{});
    case 11: return CallReals<R>(entry, reals, std::make_index_sequence<11>{});
    case 12: return CallReals<R>(entry, reals, std::make_index_sequence<12>{});
    case 13: return CallReals<R>(entry, reals, std::make_index_sequence<13>{});
    case 14: return CallReals<R>(entry, reals, std::make_index_sequence<14>{});
    case 15: return CallReals<R>(entry, reals, std::make_index_sequence<15>{});
    default: return CallReals<R>(entry, reals, std::make_index_sequence<16>{});
    }
}

template <typename R>
R CallEntry(const ExternalFunction& f, const double* reals, const Text* texts) {
    if (f.argCount <= 4) return CallMixed<R>(f.entry, f.argTypes, f.argCount, reals, texts);
    return CallManyReals<R>(f.entry, f.argCount, reals);
}

// What a library is handed by RegisterCallbacks: plain C entry points it may call from its own
// threads (each takes the request list's and the data structures' locks).
extern "C" void Extension_PostEvent(int map, int subtype) { Async_PostEvent(map, subtype); }

using CallbackRegistrar = void (*)(void*, void*, void*, void*);

}  // namespace

int DLL_Define(const char* library, const char* name, int /*callType*/, int argCount, const int* argTypes,
               bool resultIsString) {
    const char* fn = name ? name : "";
    if (argCount > EXTENSION_MAX_ARGS) {
        Console_Debug("ERROR :: DLL_Define :: function %s has too many parameters (limit 16) - has %d\n", fn, argCount);
        return -1;
    }
    // A count below 0 (a function record the chunk left empty) defines a function no call matches.
    if (argCount > 4)
        for (int i = 0; i < argCount; ++i)
            if (argTypes && argTypes[i]) {
                Console_Debug("ERROR :: DLL_Define :: function %s has more than 4 parameters and they are not all "
                              "numbers\n", fn);
                return -1;
            }
    std::string path;
    if (!LibraryPath(library, &path, true)) return -1;

    // The convention follows from the name the entry point is found under, not from callType.
    void* module = nullptr;
    for (size_t i = g_functions.size(); i-- > 0;)
        if (g_functions[i]->path == path) {
            module = g_functions[i]->module;
            break;
        }
    bool loadedHere = false;
    if (!module) {
        module = LoadLibrary(path, library ? library : "");
        if (!module) return -1;
        loadedHere = true;
    }
    auto* f = new ExternalFunction;
    f->path = path;
    f->module = module;
    f->name = fn;
    f->entry = dlsym(module, fn);
    if (!f->entry) {
        int bytes = 0;
        for (int i = 0; i < argCount; ++i) bytes += argTypes && argTypes[i] ? 4 : 8;
        std::string decorated = "_" + f->name + "@" + std::to_string(bytes);
        f->entry = dlsym(module, decorated.c_str());
        f->decorated = 1;
    }
    if (!f->entry) {
        // Nothing else holds a library loaded for a definition that failed.
        if (loadedHere) dlclose(module);
        delete f;
        return -1;
    }
    f->argCount = argCount;
    for (int i = 0; i < argCount; ++i) f->argTypes[i] = argTypes && argTypes[i] ? 1 : 0;
    f->resultIsString = resultIsString;
    int id = (int)g_functions.size();
    g_functions.push_back(f);
    if (f->name.find("RegisterCallbacks") != std::string::npos) {
        int32_t (*createMap)(int, ...) = DsMap_CreateFromArgs;
        bool (*addReal)(int32_t, const char*, double) = DsMap_AddRealLocked;
        bool (*addString)(int32_t, const char*, const char*) = DsMap_AddStringLocked;
        reinterpret_cast<CallbackRegistrar>(f->entry)((void*)&Extension_PostEvent, (void*)createMap,
                                                      (void*)addReal, (void*)addString);
    }
    return id;
}

void DLL_Call(int id, int argc, const RValue* args, RValue* result) {
    RValue_SetReal(result, 0);
    if (id < 0 || (size_t)id >= g_functions.size()) return;
    const ExternalFunction& f = *g_functions[(size_t)id];
    if (argc != f.argCount || !f.module) return;
    double reals[EXTENSION_MAX_ARGS + 1] = {};
    Text texts[EXTENSION_MAX_ARGS + 1] = {};
    for (int i = 0; i < argc && i <= EXTENSION_MAX_ARGS; ++i) {
        switch (args[i].Kind()) {
        case VALUE_REAL: case VALUE_INT32: case VALUE_INT64: case VALUE_BOOL: reals[i] = Arg_GetReal(args, i); break;
        case VALUE_PTR: texts[i] = (Text)args[i].ptr; break;
        case VALUE_STRING: texts[i] = RValue_GetText(&args[i]); break;
        default: break;
        }
    }
    if (g_Runner.noExtensions) return;
    if (f.resultIsString) {
        Text text = CallEntry<Text>(f, reals, texts);
        // The library keeps its text: it is copied, never freed here.
        RValue_AssignString(result, text ? text : "");
    } else {
        RValue_SetReal(result, CallEntry<double>(f, reals, texts));
    }
}

void DLL_Free(const char* library) {
    std::string path;
    if (!LibraryPath(library, &path, false)) return;
    bool freed = false;
    for (ExternalFunction* f : g_functions) {
        if (f->path != path || !f->module) continue;
        if (!freed) dlclose(f->module);
        freed = true;
        f->module = nullptr;
    }
}

void DLL_FreeAll() {
    for (ExternalFunction* f : g_functions) delete f;
    g_functions.clear();
}

int DLL_Count() { return (int)g_functions.size(); }
