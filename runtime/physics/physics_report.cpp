// Physics error reports and the guard in front of the library's internal checks.
#include <cstdarg>
#include <cstdio>

#include "core/console.h"
#include "core/run.h"
#include "physics/physics_internal.h"

namespace {
bool g_handlerInstalled = false;

// Until the runtime's error report composes the event context, the text is printed the way the
// report prints it; a fatal one ends the game at the end of the frame.
void DefaultSink(const char* message, bool fatal) {
    Console_Main("ERROR!!! :: %s\n", message);
    if (fatal) New_Room = ROOM_CHANGE_ABORT;
}

void Emit(bool fatal, const char* format, va_list args) {
    char message[1024];
    vsnprintf(message, sizeof message, format, args);
    if (Physics_ReportSink) Physics_ReportSink(message, fatal);
}
}  // namespace

PhysicsReportSink Physics_ReportSink = DefaultSink;

void Physics_Report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(false, format, args);
    va_end(args);
}

void Physics_ReportFatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(true, format, args);
    va_end(args);
}

void Physics_InstallErrorHandler() { g_handlerInstalled = true; }
void Physics_RemoveErrorHandler() { g_handlerInstalled = false; }

bool Physics_Check(bool holds, const char* checkText) {
    if (!holds && g_handlerInstalled) Physics_Report("%s %s", checkText, "");
    return holds;
}
