// The builtin function library: registration of its groups, the direct-call forms compiled code
// uses, and the services other subsystems read (the current date, the library's reports).
#pragma once
#include <cstdint>

struct RValue;
struct tm;

// Math, random, array, type-test, conversion and string builtins (the "Math.." group).
void InitMathFunctions();
// The date and time builtins (part of the "Misc.." group).
void InitDateFunctions();

// Non-fatal reports of the library (the builtin gives its neutral result and the game goes on).
// They go to the runtime-error report (non-fatal) unless a hook takes them.
typedef void (*LibraryReportHook)(const char* message);
extern LibraryReportHook Library_ReportHook;
void Library_Report(const char* message);

// ---- Direct-call forms: behave as the builtin of the same name ----
double Direct_abs(double x);
double Direct_sign(double x);
double Direct_degtorad(double x);
double Direct_point_direction(float x1, float y1, float x2, float y2);
double Direct_lengthdir_x(float length, float direction);
double Direct_lengthdir_y(float length, float direction);
// result must hold nothing (or be freeable); it receives a copy of the chosen argument.
void Direct_max(RValue& result, int argc, const RValue* args);
void Direct_min(RValue& result, int argc, const RValue* args);

double Direct_random(double x);
double Direct_random_range(double a, double b);
double Direct_irandom(int64_t n);
double Direct_irandom_range(int64_t a, int64_t b);
void Direct_choose(RValue& result, int argc, const RValue* args);

// As array_get; a value that is not an array gives undefined without a report.
void Direct_array_get(RValue& result, RValue& array, int32_t index);
void Direct_array_set(RValue& array, int32_t index, const RValue& value);

double Direct_string_byte_at(const char* text, int32_t position);
double Direct_ord(const char* text);

// The current time broken into calendar fields by the time-zone mode; false when it cannot be.
bool Date_GetCurrentTime(struct tm* out);
