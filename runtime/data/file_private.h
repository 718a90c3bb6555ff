// Shared by the file and INI builtin files of this folder; not for use outside it.
#pragma once
#include <cstdint>

#include "script/code.h"
#include "script/value.h"

// The builtin form: (result, self, other, argument count, arguments).
#define FILE_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
// Builtins are called with the count they were compiled with; a short call reads nothing past it.
#define FILE_NEED_ARGS(n) \
    if (argc < (n)) return

// A non-fatal report through File_ReportHook or the runtime-error report.
void File_Report(const char* message);

void File_RegisterHandleFunctions();
void File_RegisterOperationFunctions();
void Ini_RegisterFunctions();
// json_encode, json_decode and zip_unzip.
void File_RegisterJsonZipFunctions();
void File_ClearHandleTables();

// Numbers in the forms the files have always had ("%f", "%g", "%10.4f"), with a full stop for
// the point whatever the process locale.
int File_FormatNumber(char* out, int size, const char* format, double value);
// The text of argument n; a value without text (undefined, null) gives null.
const char* File_ArgText(const RValue* args, int n);

// The disk path a read of the name uses: the save area when the file is there, else the game's
// own files when it is there. False (out "") when it is in neither.
bool File_MapExisting(const char* name, char* out, int size);
// The save-area path of the name; false (out "") when the name is refused.
bool File_MapSave(const char* name, char* out, int size);
// Copies a file that is only among the game's files into the save area before it is appended to.
void File_CopyBundleToSave(const char* name, const char* savePath);
