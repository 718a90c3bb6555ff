// Lets a caller (the test harness) take fatal runtime errors instead of the process exiting.
#pragma once

// message: the formatted message (at most 1023 characters); report: the whole report with the call stack.
typedef void (*RuntimeErrorHook)(const char* message, const char* report);
extern RuntimeErrorHook Runtime_ErrorHook;

// Sees the reports made directly (show_error, the runtime's own non-raised reports), which never
// reach Runtime_ErrorHook; errors raised through Runtime_RaiseError or the interpreter's VM_Error
// go to that hook alone.
typedef void (*RuntimeReportHook)(const char* message, const char* report, bool fatal);
extern RuntimeReportHook RuntimeError_ReportHook;

// Set while a raised error (Runtime_RaiseError, the interpreter's VM_Error) makes its report, so
// that the report hook leaves it to Runtime_ErrorHook.
extern bool Runtime_Raising;
