// Lets a caller (the test harness) take fatal runtime errors instead of the process exiting.
#pragma once

// message: the formatted message (at most 1023 characters); report: the whole report with the call stack.
typedef void (*RuntimeErrorHook)(const char* message, const char* report);
extern RuntimeErrorHook Runtime_ErrorHook;

// Sees the reports made directly (show_error, the runtime's own non-raised reports), which never
// reach Runtime_ErrorHook; errors raised through Runtime_RaiseError go to that hook alone.
typedef void (*RuntimeReportHook)(const char* message, const char* report, bool fatal);
extern RuntimeReportHook RuntimeError_ReportHook;
