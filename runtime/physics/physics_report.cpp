// Physics error reports and the guard in front of the library's internal checks.
#include <cstdarg>
#include <cstdio>

#include "core/runtime_error.h"
#include "physics/physics_internal.h"

namespace {
bool g_handlerInstalled = false;

// A report composes the event context around the message; a display shows the text as it is.
void Emit(bool display, bool fatal, const char* format, va_list args) {
    char message[1024];
    vsnprintf(message, sizeof message, format, args);
    if (Physics_ReportSink) {
        Physics_ReportSink(message, fatal);
        return;
    }
    if (display) Error_Display(message, fatal);
    else RuntimeError_Report(message, fatal);
}
}  // namespace

PhysicsReportSink Physics_ReportSink = nullptr;

void Physics_Report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(false, false, format, args);
    va_end(args);
}

void Physics_ReportFatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(false, true, format, args);
    va_end(args);
}

void Physics_Display(bool fatal, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(true, fatal, format, args);
    va_end(args);
}

void Physics_InstallErrorHandler() { g_handlerInstalled = true; }
void Physics_RemoveErrorHandler() { g_handlerInstalled = false; }

bool Physics_Check(bool holds, const char* checkText) {
    if (!holds && g_handlerInstalled) Physics_Report("%s %s", checkText, "");
    return holds;
}
