// Conversions between value kinds in the manner of ECMAScript: to primitive, string, object,
// boolean and the integer forms, the type predicates and the type names.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/console.h"
#include "core/runtime_error.h"
#include "script/code.h"
#include "objectmodel/js_private.h"
#include "objectmodel/object_model.h"
#include "script/qx_object.h"

// The returned pointer is borrowed from the value's own string, so it must be used or copied
// before that value is freed. Anything that is not a string, or a string without text, gives "",
// which spares callers a null check.
const char* JS_Text(const RValue* value) {
    return value->Kind() == VALUE_STRING && value->str && value->str->text ? value->str->text : "";
}

// VALUE_UNSET is not in the list, so an unset value counts as neither primitive nor object. The
// list matches the one in F_JS_ToPrimitive and must stay in step with it.
bool JS_IsPrimitive(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL: case VALUE_STRING: case VALUE_UNDEFINED: case VALUE_INT32: case VALUE_INT64:
    case VALUE_NULL: case VALUE_BOOL: return true;
    default: return false;
    }
}

bool JS_IsScriptFunctionObject(const QxObjectBase* obj) { return obj && obj->objectKind == QX_KIND_SCRIPT_FUNCTION; }

// A true result also guarantees an object kind with a non-null pointer, which
// JS_Object_DefaultValue relies on for its cast to CScriptRef. Unset is simply not callable rather
// than an error, because that caller passes in a cell it initialised to unset.
bool JS_IsCallable(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL: case VALUE_STRING: case VALUE_UNDEFINED: case VALUE_INT32: case VALUE_INT64:
    case VALUE_NULL: case VALUE_BOOL: case VALUE_UNSET: return false;
    case VALUE_OBJECT: return JS_IsScriptFunctionObject(value->obj);
    default:
        Runtime_RaiseError("unhandled type for JS_IsCallable %d", (int)value->Kind());
        return false;
    }
}

// Zero means the kinds match, as in a comparison function. The real, integer and boolean kinds
// form one group, so VALUE_REAL against VALUE_BOOL gives 0 while VALUE_STRING against VALUE_REAL
// gives 1.
int JS_KindsDiffer(uint32_t a, uint32_t b) {
    if (a == b) return 0;
    if (a > 13) return 1;
    auto numeric = [](uint32_t k) { return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL; };
    return numeric(a) && numeric(b) ? 0 : 1;
}

const char* JS_TypeName(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL: case VALUE_INT32: case VALUE_INT64: return "number";
    case VALUE_STRING: return "string";
    case VALUE_UNDEFINED: case VALUE_UNSET: return "undefined";
    case VALUE_OBJECT: return JS_IsScriptFunctionObject(value->obj) ? "function" : "object";
    // Null reports "object", as typeof does in ECMAScript, so callers cannot use the name to tell
    // null from a real object.
    case VALUE_NULL: return "object";
    case VALUE_BOOL: return "boolean";
    default: return "[[unknown]]";
    }
}

// Returns 0 with out replaced, 1 when neither method produced a primitive, and 2 when a method
// call reported 2. On 1 and 2 out keeps its old value, and nothing is thrown here: raising a type
// error for 1 is left to callers such as JS_String_Call.
int JS_Object_DefaultValue(QxObjectBase* obj, RValue* out, int hint) {
    bool stringFirst;
    // A string or numeric hint decides the order by itself. With any other hint the class name
    // decides, so a Date tries toString first and every other object tries valueOf first.
    if (hint == VALUE_STRING) stringFirst = true;
    else if (hint == VALUE_REAL || hint == VALUE_INT32 || hint == VALUE_INT64) stringFirst = false;
    else stringFirst = obj->className && !strcmp(obj->className, "Date");
    const char* order[2] = {stringFirst ? "toString" : "valueOf", stringFirst ? "valueOf" : "toString"};
    for (const char* name : order) {
        RValue m = RValue_Unset();
        JS_GetPropertyValueRef(obj, &m, name);
        if (JS_IsCallable(&m)) {
            RValue r = RValue_Undefined();
            // The cast depends on the callable test just above. The method reference in m is
            // released straight after the call, before the outcome is examined, so every branch
            // below has only r left to deal with.
            int status = JS_CallFunctionObject(obj, &r, static_cast<CScriptRef*>(m.obj), 0, nullptr);
            RValue_Free(&m);
            // A status of 2 ends the search at once; trying the second method would run more
            // script while the first failure is still outstanding.
            if (status == 2) {
                RValue_Free(&r);
                return 2;
            }
            // An object result is dropped and the loop goes on. With a numeric hint, a valueOf
            // that returns an object therefore leads to toString being tried.
            if (JS_IsPrimitive(&r)) {
                // Ownership of r moves to out through the plain assignment, so r must not be freed
                // on this path.
                RValue_Free(out);
                *out = r;
                return 0;
            }
            RValue_Free(&r);
        } else {
            RValue_Free(&m);
        }
    }
    return 1;
}

int F_JS_ToPrimitive(RValue* out, const RValue* value, int hint) {
    switch (value->Kind()) {
    case VALUE_REAL: case VALUE_STRING: case VALUE_UNDEFINED: case VALUE_INT32: case VALUE_INT64:
    case VALUE_NULL: case VALUE_BOOL:
        // When both pointers name the same cell the value is already in place, and freeing out
        // first would destroy what is about to be copied.
        if (out != value) {
            RValue_Free(out);
            RValue_Copy(out, value);
        }
        return 0;
    case VALUE_OBJECT:
        if (!value->obj) return 1;
        return JS_Object_DefaultValue(value->obj, out, hint);
    default:
        Runtime_RaiseError("unhandled type for F_JS_ToPrimitive (%d)", (int)value->Kind());
        return 1;
    }
}

// Releases what out held, so out must already be a valid value, and text must not point into out's
// own string.
static void SetText(RValue* out, const char* text) {
    RValue_Free(out);
    RValue_InitString(out, text);
    out->flags = 0;
}

// Returns 0 for everything except objects, which can pass on 1 or 2 from F_JS_ToPrimitive; in that
// case out is not written.
int JS_ToString(RValue* out, const RValue* value) {
    char buffer[256];
    double d;
    switch (value->Kind()) {
    case VALUE_REAL: d = value->real; goto number;
    case VALUE_INT32: d = value->v32; goto number;
    // Integers beyond 2^53 lose precision here: 9007199254740993 is formatted as 9007199254740992.
    case VALUE_INT64: d = (double)value->v64; goto number;
    case VALUE_STRING: {
        // The copy is taken before out is freed, so out and value may be the same cell.
        RValue copy;
        RValue_Copy(&copy, value);
        RValue_Free(out);
        *out = copy;
        out->flags = 0;
        return 0;
    }
    case VALUE_UNDEFINED: SetText(out, "undefined"); return 0;
    case VALUE_NULL: SetText(out, "null"); return 0;
    // A boolean keeps its state in the real field, so it is tested as a double.
    case VALUE_BOOL: SetText(out, value->real == 0 ? "false" : "true"); return 0;
    case VALUE_OBJECT: {
        // The string hint makes toString run before valueOf. A status of 0 guarantees a primitive,
        // so the recursive call goes one level deep at most.
        RValue primitive = RValue_Undefined();
        int status = F_JS_ToPrimitive(&primitive, value, VALUE_STRING);
        if (status == 0) status = JS_ToString(out, &primitive);
        RValue_Free(&primitive);
        return status;
    }
    default: SetText(out, "[[unknown]]"); return 0;
    }
number:
    // NaN, the infinities and zero are settled before Dtoa_Format is reached. Negative zero
    // compares equal to 0 and so becomes "0" without a sign.
    if (std::isnan(d)) SetText(out, "NaN");
    else if (std::isinf(d)) SetText(out, d > 0 ? "Infinity" : "-Infinity");
    else if (d == 0) SetText(out, "0");
    else {
        Dtoa_Format(buffer, &d, 0, sizeof buffer);
        SetText(out, buffer);
    }
    return 0;
}

// Runs a native constructor on one argument, with null instances. The constructor object wins over
// the fallback when both are given. A missing construct function leaves result undefined, so it
// fails the kind check below just like a constructor that returned no object, and out stays as it
// was.
static int WrapPrimitive(RValue* out, const RValue* value, CScriptRef* constructor, BuiltinFunction fallback) {
    RValue arg;
    // The constructor takes a mutable argument, so it gets a copy and the caller's const value
    // stays out of its reach.
    RValue_Copy(&arg, value);
    RValue result = RValue_Undefined();
    BuiltinFunction construct = constructor ? constructor->construct : fallback;
    if (construct) construct(result, nullptr, nullptr, 1, &arg);
    RValue_Free(&arg);
    if (result.Kind() != VALUE_OBJECT) {
        RValue_Free(&result);
        return 1;
    }
    RValue_Free(out);
    *out = result;
    return 0;
}

// Returns 0 with an object in out, or 1 for undefined and null, which have no object form. No
// script exception is raised for those two, so the caller must act on the status.
int F_JS_ToObject(RValue* out, const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL: case VALUE_INT32: case VALUE_INT64:
        return WrapPrimitive(out, value, JS_Builtins.numberConstructor, nullptr);
    case VALUE_STRING: return WrapPrimitive(out, value, JS_Builtins.stringConstructor, nullptr);
    case VALUE_BOOL: return WrapPrimitive(out, value, nullptr, JS_Boolean_Construct);
    case VALUE_OBJECT:
        if (out != value) {
            RValue_Free(out);
            RValue_Copy(out, value);
        }
        return 0;
    case VALUE_UNDEFINED: case VALUE_NULL: return 1;
    default:
        Runtime_RaiseError("unhandled type (%d) for F_JS_ToObject", (int)value->Kind());
        return 1;
    }
}

// For an object, out must be a different cell from value, because out is freed before value is
// copied. Undefined and null return 1.
int JS_ToObjectForConstructor(RValue* out, const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL: case VALUE_INT32: return WrapPrimitive(out, value, JS_Builtins.numberConstructor, nullptr) ? 0 : 0;
    case VALUE_STRING: WrapPrimitive(out, value, JS_Builtins.stringConstructor, nullptr); return 0;
    case VALUE_BOOL: WrapPrimitive(out, value, nullptr, JS_Boolean_Construct); return 0;
    case VALUE_OBJECT:
        RValue_Free(out);
        RValue_Copy(out, value);
        return 0;
    case VALUE_UNDEFINED: case VALUE_NULL: return 1;
    default:
        Runtime_RaiseError("Calling ToObject on an unhandled type %d", (int)value->Kind());
        return 0;
    }
}

// Does no wrapping: only a value that is already an object is copied to out, which must be another
// cell than value. A result of 1 leaves out unchanged.
int JS_RequireObject(RValue* out, const RValue* value) {
    switch (value->Kind()) {
    case VALUE_OBJECT:
        RValue_Free(out);
        RValue_Copy(out, value);
        return 0;
    case VALUE_REAL: case VALUE_INT32: case VALUE_INT64:
        Console_Debug("should be converting this to a Boolean or Number but they don't exist yet");
        return 1;
    case VALUE_STRING:
        Console_Debug("should be converting this to a String but they don't exist yet");
        return 1;
    case VALUE_UNDEFINED: case VALUE_NULL: return 1;
    default:
        Runtime_RaiseError("unhandled type for F_JS_ToObject");
        return 1;
    }
}

// A nonzero status from JS_ToNumber is passed on and d is left unwritten, so callers must test the
// status before using d. A 64-bit integer sits in v64 and needs a numeric cast; its bits read as a
// double would be meaningless.
static int ToNumberReal(const RValue* value, double* d) {
    RValue n = RValue_Real(0);
    int status = JS_ToNumber(&n, value, false);
    if (status) return status;
    *d = n.Kind() == VALUE_INT64 ? (double)n.v64 : n.real;
    return 0;
}

int JS_ToInt32Status(RValue* out, const RValue* value) {
    double x;
    if (int status = ToNumberReal(value, &x)) return status;
    double r = 0;
    // NaN, the infinities and zero keep the result 0; converting a NaN or an infinity to an
    // integer would be undefined behaviour.
    if (!std::isnan(x) && !std::isinf(x) && x != 0) {
        double t = std::trunc(x);
        // Going through int64_t first keeps negative numbers defined, as a negative double may not
        // be cast straight to an unsigned type. Narrowing to 32 bits then takes the value modulo
        // 2^32: 4294967301 becomes 5.
        uint32_t u = std::fabs(t) >= 9223372036854775808.0 ? 0 : (uint32_t)(uint64_t)(int64_t)t;
        // The upper half of the unsigned range folds to negatives: 4294967295 - 4294967296 gives
        // -1.
        r = u >= 2147483648u ? (double)u - 4294967296.0 : (double)u;
    }
    RValue_SetReal(out, r);
    return 0;
}

// Works like JS_ToInt32Status without the fold to negatives, so -1 becomes 4294967295. The result
// is stored as a real because that range does not fit a signed 32-bit integer.
int JS_ToUint32Status(RValue* out, const RValue* value) {
    double x;
    if (int status = ToNumberReal(value, &x)) return status;
    double r = 0;
    if (!std::isnan(x) && !std::isinf(x) && x != 0) {
        double t = std::trunc(x);
        r = std::fabs(t) >= 9223372036854775808.0 ? 0 : (double)(uint32_t)(uint64_t)(int64_t)t;
    }
    RValue_SetReal(out, r);
    return 0;
}

// A failed conversion and NaN both give 0, so the caller cannot tell them apart. Infinities and
// signed zero pass through, and the rest is cut towards zero: -3.7 gives -3.
double JS_ToInteger(const RValue* value) {
    double x = 0;
    if (ToNumberReal(value, &x)) return 0;
    if (std::isnan(x)) return 0;
    if (std::isinf(x) || x == 0) return x;
    return std::trunc(x);
}

// ---- Boolean and String called as functions ----

void JS_Boolean_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_Free(&result);
    result = RValue_Bool(argc > 0 && JS_ToBoolean(&args[0]));
}

void JS_Boolean_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // The argument is read before result is released further down. With no argument the short
    // circuit leaves args alone and the value is false.
    bool b = argc > 0 && JS_ToBoolean(&args[0]);
    QxObjectBase* obj = JS_NewObject();
    JS_MakePlain(obj, JS_Builtins.booleanPrototype, "Boolean");
    RValue_Free(&result);
    JS_SetObject(&result, obj);
    RValue v = RValue_Bool(b);
    JS_AddMember(obj, "[[PrimitiveValue]]", &v, 0);
    JS_AddConstructorSlot(obj, nullptr);
}

void JS_String_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // No argument, or an unset one, gives empty text, whereas an explicit undefined goes through
    // JS_ToString and becomes "undefined".
    if (argc == 0 || args[0].Kind() == VALUE_UNSET) {
        SetText(&result, "");
        return;
    }
    RValue text = RValue_Undefined();
    // Only status 1 needs a type error raised here. On status 2 text is still undefined, and that
    // is what result receives.
    if (JS_ToString(&text, &args[0]) == 1) {
        RValue_Free(&text);
        JS_ThrowTypeError("NoMessage");
        return;
    }
    RValue_Free(&result);
    result = text;
}
