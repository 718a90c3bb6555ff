// What the object model's files share among themselves.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "script/value.h"

struct QxObjectBase;
struct CScriptRef;
struct CInstance;
typedef void (*BuiltinFunction)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

bool JS_IsAccessorPair(const RValue* v);
// A name made only of decimal digits (the empty name too, meaning 0); index is clamped to 2^32-1.
bool JS_IsIndexName(const char* name, uint32_t* index);
// Stores a copy of a value under a slot id (slot 0: a function's prototype object, slot 1: an
// element store).
void JS_AddMemberSlot(QxObjectBase* obj, int32_t slot, const RValue* value, uint32_t flags);
bool JS_DeletePropertyNearest(QxObjectBase* obj, const char* name, bool strict);
// The construct hook of native function objects: a new plain object, the routine not called.
void JS_NativeConstruct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_ConstructFromFunction(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Sets the object's class, prototype and the default hooks of a plain object.
void JS_MakePlain(QxObjectBase* obj, QxObjectBase* prototype, const char* className);
// Slot 0 of a new object: a fresh object whose "constructor" refers back to it.
void JS_AddConstructorSlot(QxObjectBase* obj, const char* className);
// A self or other argument of a builtin as the object it stands for.
QxObjectBase* JS_Self(CInstance* self);
// The builtin objects JS_Init makes.
struct JSBuiltins {
    QxObjectBase* objectPrototype;
    QxObjectBase* functionPrototype;
    QxObjectBase* arrayPrototype;
    QxObjectBase* booleanPrototype;
    QxObjectBase* numberPrototype;
    QxObjectBase* stringPrototype;
    QxObjectBase* datePrototype;
    QxObjectBase* regexpPrototype;
    QxObjectBase* errorPrototypes[7];
    CScriptRef* numberConstructor;
    CScriptRef* stringConstructor;
    CScriptRef* booleanConstructor;
};
extern JSBuiltins JS_Builtins;
// The prototypes' set-up routines, in JS_Init's order.
void JS_FunctionPrototype_Init();
void JS_Global_Init();
void JS_ObjectPrototype_Init();
void JS_ArrayPrototype_Init();
void JS_BooleanPrototype_Init();
void JS_ErrorConstructors_Init();
void JS_JSON_Init();
void JS_Boolean_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Boolean_Call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_Call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Adds a value to the global object.
void JS_AddGlobal(const char* name, const RValue* value, uint32_t flags);
// The builtins of the exception mechanism.
void JS_FinishCatch();
void JS_FinishFinally(RValue* result);
// Drops the last exception's value with the object model it belongs to: the objects it may name
// are freed then, and a later game must not root their memory.
void JS_ForgetException();
// The built-in objects and the pending exception, which the collector keeps alive.
void JS_CollectBuiltinRoots(std::vector<QxObjectBase*>& roots);

// ---- Regular expressions ----

// One match of a RegExp: group 0 is the whole match; byte offsets into the UTF-8 subject.
struct RegExpMatch {
    struct Group {
        int32_t start = -1, end = -1;
        bool set = false;
        std::string text;
    };
    int count = 0;
    std::vector<Group> groups;
    std::string Text(int g) const { return g < count && groups[(size_t)g].set ? groups[(size_t)g].text : std::string(); }
};
void JS_RegExpPrototype_Init();
void JS_RegExp_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Searches from start, retrying a byte further on no match; keeps "lastIndex" (the end of the
// match, or 0). v receives k / 3 offset pairs; returns the match end or -1.
int RegExp_ExecAt(QxObjectBase* regexp, const char* subject, int32_t length, int* v, int k, int* groupCount, int32_t start);
// The start offset of the first match from offset 0, or -1 ("lastIndex" untouched).
int RegExp_Search(QxObjectBase* regexp, const char* subject);
int JS_RegExpCaptureCount(const QxObjectBase* regexp);
// Appends the subject from start with every match replaced (by a "$" pattern text, or by what a
// callable replacement returns).
void JS_ExpandReplacement(std::string* out, bool callable, const RValue* replacement, const char* subject,
                          int32_t start, RegExpMatch* matches, int count);

// ---- Strings, Numbers, Math ----

void JS_StringPrototype_Init();
void JS_String_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_Init();
void JS_NumberPrototype_Init();

// ---- Dates ----

void JS_DatePrototype_Init();
// Throws ReferenceError "unimplemented function".
void JS_Unimplemented(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The calendar arithmetic of time values (milliseconds since 1970-01-01 UTC); NaN for what is invalid.
double JS_DayFromYear(double year);
double JS_DaysInYear(double year);
double JS_TimeFromYear(double year);
double JS_YearFromTime(double t);
// 0 to 11, or -1 for a day outside the year.
double JS_MonthFromTime(double t);
double JS_DateFromTime(double t);
double JS_MakeTime(double hours, double minutes, double seconds, double ms);
double JS_MakeDay(double year, double month, double date);
double JS_MakeDate(double day, double time);
double JS_TimeClip(double t);
void JS_Date_Create(RValue* out, double value);

// ---- Comparisons, "tz" and the instance accessors ----

// Loose equality: result the real 1 or 0; the status of the conversions (2: an exception).
int JS_AbstractEqualsStatus(RValue* result, const RValue* x, const RValue* y);
bool JS_StrictEqualsModel(const RValue* x, const RValue* y);
// x < y: result the real 1 or 0, or undefined when a NaN took part; the status of the conversions.
int JS_LessThan(RValue* result, const RValue* x, const RValue* y, bool leftFirst);
void JS_InstallComparisonHooks();
// True for the builtin variables that belong to no instance.
bool BuiltinVariable_IsGlobal(const char* name);
int JS_GlobalBuiltinVariableCount();
// Adds "tz" to the global object and makes it the global scope's enclosing scope.
void JS_BuildTzObject(QxObjectBase* global);
void JS_ForgetInstanceAccessors();
void JS_CollectInstanceAccessorRoots(std::vector<QxObjectBase*>& roots);
