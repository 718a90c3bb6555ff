// Lets a caller (the test harness) take fatal runtime errors instead of the process exiting.
#pragma once

// message: the formatted message (at most 1023 characters); report: the whole report with the call stack.
typedef void (*RuntimeErrorHook)(const char* message, const char* report);
extern RuntimeErrorHook Runtime_ErrorHook;
