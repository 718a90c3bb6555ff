// Linking the compiled game code: the variable tables from the link record, and the names of its
// variables and builtins resolved to ids once, before any game code runs.
#include <string>
#include <vector>

#include "core/console.h"
#include "core/game_data.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/variables.h"

void Code_BuildVariableTables() {
    CompiledCodeTables* t = Code_Tables();
    int32_t globals = t && t->globalVariableCount >= 1 ? t->globalVariableCount : 0;
    int32_t instances = t && t->instanceVariableCount >= 1 ? t->instanceVariableCount : 0;
    Variable_InitNameTable(globals, instances);
    Variable_ClearMarks();
    if (t && t->variables) {
        for (int32_t slot = 0; slot < globals && t->variables[slot]; ++slot) {
            const char* name = t->variables[slot]->name;
            Variable_IdForName(name, -1, slot);
            Variable_IdForName(name, -5, slot);
        }
        for (CodeVariableEntry** e = t->variables; *e; ++e)
            if ((*e)->id == -1) (*e)->id = Variable_BuiltIn_Find((*e)->name);
    }
    Variable_CreateGlobalObject(globals > instances ? globals : instances);
}

bool Code_LinkCompiled() {
    CompiledCodeTables* t = Code_Tables();
    if (!t) return true;
    int32_t users = t->globalVariableCount > 0 ? t->globalVariableCount : 0;
    if (t->variables) {
        int32_t position = 0;
        for (CodeVariableEntry** e = t->variables; *e; ++e, ++position) {
            int32_t id = Variable_IdFromName((*e)->name);
            // Compiled code addresses a user variable by its slot: the name must resolve to it.
            if (position < users && id != VARIABLE_USER_BASE + position)
                return GameData_Fail("The compiled variable table is inconsistent: user variable %s (slot %d) resolves to id %d",
                                     (*e)->name ? (*e)->name : "", position, id);
            if (position >= users && (id < 0 || id >= VARIABLE_USER_BASE))
                return GameData_Fail("The compiled variable table names %s, which is no builtin variable",
                                     (*e)->name ? (*e)->name : "");
            (*e)->id = id;
        }
    }
    std::vector<std::string> missing;
    if (t->builtins) {
        for (CodeBuiltinEntry** e = t->builtins; *e; ++e) {
            int id = -1;
            if (!Code_FindFunctionId((*e)->name, &id)) {
                id = Function_AddStandIn((*e)->name);
                missing.push_back((*e)->name ? (*e)->name : "");
            } else if (const RFunction* f = Function_Get(id); f && f->standIn) {
                missing.push_back((*e)->name ? (*e)->name : "");
            }
            (*e)->index = id;
        }
        // Resolved once every stand-in exists; records keep their place, so the pointer holds
        // until the table is emptied at the end of the game.
        for (CodeBuiltinEntry** e = t->builtins; *e; ++e) (*e)->function = Function_Get((*e)->index);
    }
    if (!missing.empty()) {
        std::string line;
        for (const std::string& name : missing) line += (line.empty() ? "" : ", ") + name;
        Console_Verbose("Builtins not implemented yet (%d): %s\n", (int)missing.size(), line.c_str());
    }
    return true;
}
