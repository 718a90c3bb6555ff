// What the value code needs of the interpreter and the error reports, in the smallest form: a
// fuzz run must not stop at a reported error, only at a real fault.
#include <cstdarg>

#include "core/runtime_error.h"
#include "script/code.h"
#include "core/run.h"

StackTraceFrame* StackTrace_Top = nullptr;
bool Error_CatchMode = false;
bool Error_Raised = false;
const char* Builtin_CurrentName = nullptr;
int32_t New_Room = ROOM_CHANGE_NONE;

void Runtime_RaiseError(const char*, ...) { Error_Raised = true; }
void RuntimeError_Report(const char*, bool) {}
