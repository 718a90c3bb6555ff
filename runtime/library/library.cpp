// Services shared by the library's builtin files.
#include "library/library.h"

#include "core/memory.h"
#include "core/runtime_error.h"
#include "library/library_private.h"

// Passes the library's non-fatal reports to the hook when one is set, otherwise to the runtime
// error report, and turns memory-manager text into string results.
LibraryReportHook Library_ReportHook = nullptr;

void Library_Report(const char* message) {
    if (Library_ReportHook) {
        Library_ReportHook(message);
        return;
    }
    RuntimeError_Report(message, false);
}

void Library_SetText(RValue& result, char* text) {
    RValue_AssignString(&result, text ? text : "");
    MemoryManager_Free(text);
}
