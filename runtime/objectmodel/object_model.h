// The script object model: prototype-style objects with properties and accessor pairs, function
// objects and calls, the value conversions, the built-in constructors and prototypes and script
// exceptions. Built only when the game data file's header sets the new-object-model bit.
#pragma once
#include <cstdint>

#include "script/value.h"

struct QxObjectBase;
struct CScriptRef;
struct CInstance;
typedef void (*BuiltinFunction)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Property attributes in the flags word of a property's value.
enum JSPropertyFlags : uint32_t { JS_ENUMERABLE = 1, JS_CONFIGURABLE = 2, JS_WRITABLE = 4 };

// Status codes of conversions and calls.
enum JSStatus : int { JS_DONE = 0, JS_NOT_CONVERTIBLE = 1, JS_EXCEPTION = 2 };

// ---- Start-up ----

// Builds the built-in objects (after the header has set the object-model flag).
void JS_Init();
// Registers the internal builtins, "$PRINT" to "@@ForInIteratorDelete@@", whatever the flag.
void JS_InitFunctions();
// Fills Value_ObjectHooks with the object model's operations (JS_Init does it).
void JS_InstallHooks();
// Forgets the built-in objects (their memory went with the collector's shut-down).
void JS_ForgetBuiltins();
// Adds the "resource" object of every asset name to the global object.
void Resource_BuildLookupObject();
// Gives a new instance one accessor pair for each of its builtin variables.
void JS_AddInstanceAccessors(CInstance* inst);

// The built-in prototypes (null without the object model).
QxObjectBase* JS_ObjectPrototype();
QxObjectBase* JS_FunctionPrototype();
QxObjectBase* JS_ArrayPrototype();
QxObjectBase* JS_GlobalObject();

// ---- Objects and properties ----

// A new plain object: Object.prototype, class "Object", the default hooks, extensible.
QxObjectBase* JS_NewObject();
void JS_SetObject(RValue* out, QxObjectBase* obj);
void JS_DefaultGetOwnHook(QxObjectBase* obj, RValue* out, const char* name);
int JS_DefaultPutHook(QxObjectBase* obj, const char* name, RValue* value, bool raise);
bool JS_DeleteProperty(QxObjectBase* obj, RValue* out, const char* name, bool strict);
void JS_GetOwnProperty(QxObjectBase* obj, RValue* out, const char* name);
// The first property along the prototype chain, getters not called; unset when none. The value is
// not a new reference: copy it to keep it.
void JS_GetProperty(QxObjectBase* obj, RValue* out, const char* name);
// As JS_GetProperty, with an accessor replaced by its getter's result; out holds its own reference.
void JS_GetPropertyValueRef(QxObjectBase* obj, RValue* out, const char* name);
bool JS_CanPut(QxObjectBase* obj, const char* name);
int JS_PutPropertyStatus(QxObjectBase* obj, const RValue* value, const char* name, bool raise);
int JS_DefineOwnProperty(QxObjectBase* obj, const char* name, RValue* value, bool raise);
// Adds a data member directly (the set-up routines and builders).
void JS_AddMember(QxObjectBase* obj, const char* name, const RValue* value, uint32_t flags);
// The accessor pair calls (kind 2 objects).
void JS_CallBuiltinFunction(QxObjectBase* self, RValue* out, const RValue* accessor);
void JS_ConstructWithBuiltinFunction(QxObjectBase* self, const RValue* value, const RValue* accessor);
QxObjectBase* JS_NewAccessorPair(BuiltinFunction getter, BuiltinFunction setter);
typedef bool (*BuiltinVariableGetter)(CInstance* inst, int arrayIndex, RValue* out);
typedef bool (*BuiltinVariableSetter)(CInstance* inst, int arrayIndex, const RValue* value);
QxObjectBase* JS_NewNativeFunction(BuiltinVariableGetter getter, BuiltinVariableSetter setter);
int JS_ToPropertyDescriptor(RValue* out, const RValue* descriptor);
void JS_FromPropertyDescriptor(RValue* out, const RValue* property);
// Enumerable own properties (and, with walkPrototypes, those of the chain not shadowed).
struct PropertyIterator {
    QxObjectBase* object;
    int32_t state;       // 0 property map, 1 element store, 2 done
    int32_t position;
    int32_t mask;
    bool walkPrototypes;
    bool includeInternal;
    QxObjectBase* root;
    PropertyIterator* sub;

    explicit PropertyIterator(QxObjectBase* obj, int32_t mask = 1);
    ~PropertyIterator();
    PropertyIterator(const PropertyIterator&) = delete;
    PropertyIterator& operator=(const PropertyIterator&) = delete;
    // out becomes the next name as a string value; false at the end.
    bool Next(RValue* out);
};
// Calls fn(name, value) for every enumerable own property in iteration order.
void JS_ForEachOwnEnumerable(QxObjectBase* obj, void (*fn)(const char* name, const RValue* value, void* ctx), void* ctx);

// ---- Conversions ----

int F_JS_ToPrimitive(RValue* out, const RValue* value, int hint);
int JS_Object_DefaultValue(QxObjectBase* obj, RValue* out, int hint);
// out receives a string value.
int JS_ToString(RValue* out, const RValue* value);
int F_JS_ToObject(RValue* out, const RValue* value);
int JS_ToObjectForConstructor(RValue* out, const RValue* value);
int JS_RequireObject(RValue* out, const RValue* value);
int JS_ToInt32Status(RValue* out, const RValue* value);
int JS_ToUint32Status(RValue* out, const RValue* value);
double JS_ToInteger(const RValue* value);
bool JS_IsCallable(const RValue* value);
bool JS_IsScriptFunctionObject(const QxObjectBase* obj);
bool JS_IsPrimitive(const RValue* value);
int JS_KindsDiffer(uint32_t a, uint32_t b);
const char* JS_TypeName(const RValue* value);
// The text of a string value ("" for none).
const char* JS_Text(const RValue* value);

// ---- Function objects ----

// this, result, function, arguments: 0, or 2 when a script exception is in flight after the call.
int JS_CallFunctionObject(QxObjectBase* self, RValue* result, CScriptRef* function, int argc, RValue* args);
int JS_CallScriptFunction(QxObjectBase* self, RValue* result, const RValue* function, int argc, RValue* args);
// A function object with a native routine: Function.prototype, class "Function", default hooks.
CScriptRef* JS_NewFunction(BuiltinFunction routine, int length, BuiltinFunction construct = nullptr);
// Adds a method (a native function object) to an object.
CScriptRef* JS_AddMethod(QxObjectBase* obj, const char* name, BuiltinFunction routine, int length, uint32_t flags = 6);
QxObjectBase* JS_CreateArgumentsObject(QxObjectBase* callee, int argc, const RValue* args, bool strict);
int JS_HasInstance(CScriptRef* function, const RValue* value);
// The arguments bind stored on a bound function (an Array object's elements): their count, and
// the first of them (null when there are none).
const RValue* JS_BoundArguments(QxObjectBase* function, int32_t* count);
// The construct routine and the HasInstance hook of a function object (kept beside its fields).
BuiltinFunction JS_ConstructHook(const CScriptRef* f);
void JS_SetConstructHook(CScriptRef* f, BuiltinFunction construct);

// ---- Arrays ----

QxObjectBase* JS_NewArray(RValue* out, int32_t capacity);
QxObjectBase* JS_ArrayStore(QxObjectBase* array);
uint32_t JS_ArrayLength(QxObjectBase* array);
bool JS_ArrayStore_Set(QxObjectBase* store, uint32_t index, const RValue* value);
bool JS_Array_GetElement(const RValue* array, const RValue* key, RValue* out);
bool JS_Array_SetElement(const RValue* array, const RValue* key, const RValue* value);
void JS_Array_PutByName(QxObjectBase* array, const RValue* value, const char* name);
void JS_Arguments_PutByName(QxObjectBase* obj, const RValue* value, const char* name);

// ---- Errors and exceptions ----

void JS_Error_Create(const char* className, QxObjectBase* prototype, RValue* out, int argc, RValue* args);
void JS_ThrowTypeError(const char* message);
void JS_ThrowRangeError(const char* message);
void JS_ThrowReferenceError(const char* message);
void JS_ThrowSyntaxError(const char* message);
void JS_Throw(const RValue* value);
// An exception is being carried to its handler (a caller returns at once).
bool JS_Unwinding();
// The pending state: the last thrown value and whether a catch has finished with it.
bool JS_ExceptionPending();
const RValue* JS_PendingValue();

// ---- Numbers and text ----

// The shortest text that reads back as the same double, laid out as ECMAScript writes numbers;
// returns the end of the text (at its NUL), or null when the buffer is too small.
char* Dtoa_Format(char* buffer, const double* value, int digitCount, int bufferSize);
void Number_RadixIntegerDigits(double value, char* output, int radix);
void Number_RadixFractionDigits(double value, char* output, int radix);
int JS_RadixDigitValue(int character, int radix);
bool Number_IsSignClear(double value);
bool Number_IsNonFinite(const double* value);

// ---- JSON ----

// JSON text to script values (objects and Arrays); false (out undefined) when it does not parse.
bool JS_ParseJSON(const char* text, RValue* out);
