// Extension packages (the EXTN chunk): named groups of outside libraries shipped beside the game
// data file, the functions the game calls in them, and each file's initialisation and finalisation
// functions. The game's compiled code calls a package function as 500000 + its id.
#pragma once
#include <cstdint>

struct RValue;
class CExtensionPackage;

// A function takes at most 16 arguments.
constexpr int EXTENSION_MAX_ARGS = 16;

// Reads the EXTN chunk body into a new package table; a damaged chunk fails the load with its
// reason (GameData_Fail); what was read so far stays in the table until it is freed.
bool Extension_Load(const uint8_t* chunk, uint32_t length);
// Deletes the package table and forgets every prepared function.
void Extension_FreeAll();
int Extension_PackageCount();
// Null for an empty slot or an index outside the table.
CExtensionPackage* Extension_GetPackage(int index);

// Drops the "WexoGames" package and defines every function of the others as an external library
// function. Always true.
bool Extension_Prepare();
// The id of the first function of that name over the packages in order, or -1.
int Extension_FindFunction(const char* name);
// Calls package function id (call id - 500000); false when no function has that id.
bool Extension_CallFunction(int id, int argc, RValue* args, RValue* result);
bool Extension_CallById(int id, int argc, RValue* args, RValue* result);
// Run at every game start and at the game end; false (after a fatal error) when a named function
// is found nowhere or its script failed.
bool Extension_RunInitFunctions();
bool Extension_RunFinalFunctions();

// ---- External library functions ----

// Defines a function of a library in the game's folder by its export name; its id, or -1.
// argTypes: argCount flags, non-zero for a text argument.
int DLL_Define(const char* library, const char* name, int callType, int argCount, const int* argTypes,
               bool resultIsString);
// Calls a defined function; the result is the real 0 when nothing is called.
void DLL_Call(int id, int argc, const RValue* args, RValue* result);
// Unloads the library of every function defined with that library name.
void DLL_Free(const char* library);
// Forgets every definition (the libraries stay loaded: their threads may still run).
void DLL_FreeAll();
int DLL_Count();

// Places the external_* and extension_get_string builtins into the miscellaneous group.
void InitExternalCallFunctions();
