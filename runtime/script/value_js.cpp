// The script object model's conversions and comparisons as the interpreter calls them: objects go
// to the object model's hooks, primitives follow the ECMAScript rules here. Without the new object
// model the hooks stay empty and these answers are the whole behaviour.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "script/instance.h"
#include "script/qx_object.h"
#include "script/value.h"

namespace {

// Bools are left out although they are stored as reals, so strict equality tells true from 1.
bool IsNumberKind(uint32_t k) { return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64; }
bool IsObjectKind(uint32_t k) { return k == VALUE_OBJECT || k == VALUE_ARRAY; }
bool IsNothing(uint32_t k) { return k == VALUE_UNDEFINED || k == VALUE_UNSET; }

// The default reads the real field, so only a number or a bool may be passed. An int64 beyond 2^53
// is rounded to the nearest double.
double NumberOf(const RValue* v) {
    switch (v->Kind()) {
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return (double)v->v64;
    default: return v->real;
    }
}

// Shortest text that reads back as the same double, as ECMAScript writes numbers.
void NumberText(double d, char* out, size_t size) {
    if (std::isnan(d)) {
        snprintf(out, size, "NaN");
    } else if (std::isinf(d)) {
        snprintf(out, size, d < 0 ? "-Infinity" : "Infinity");
    } else if (d == 0) {
        snprintf(out, size, "0");
    } else if (std::fabs(d) < 1e21 && d == std::trunc(d)) {
        snprintf(out, size, "%.0f", d);
    } else {
        // The first precision that reads back wins: 1.5 fails at one digit, which prints 2, and
        // stops at two. Seventeen digits are enough for any finite double.
        for (int precision = 1; precision <= 17; ++precision) {
            snprintf(out, size, "%.*g", precision, d);
            if (strtod(out, nullptr) == d) break;
        }
    }
}

// Numbers as the strict comparison sees them (NaN is never equal).
bool SameNumber(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a == b; }

}  // namespace

// Text is true whenever it is not empty, so "0" and "false" are true here but false in
// RValue_ToBool. Non-zero numbers are true, negatives included; null, undefined and unset fall to
// the default.
bool JS_ToBoolean(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: return value->real != 0 && !std::isnan(value->real);
    case VALUE_INT32: return value->v32 != 0;
    case VALUE_INT64: return value->v64 != 0;
    case VALUE_STRING: return value->str && value->str->text && value->str->text[0];
    case VALUE_PTR: return value->ptr != nullptr;
    case VALUE_OBJECT: case VALUE_ARRAY: return true;
    default: return false;
    }
}

static bool ToIntegerBits(const RValue* value, uint32_t* out) {
    RValue n = RValue_Real(0);
    if (JS_ToNumber(&n, value, false) != 0) return false;
    double d = n.Kind() == VALUE_INT64 ? (double)n.v64 : n.real;
    if (std::isnan(d) || std::isinf(d)) {
        *out = 0;
        return true;
    }
    // Reducing modulo 2^32 comes first because converting an out-of-range double to uint32_t is
    // undefined. fmod keeps the sign of its input: -1 stays -1, gains 4294967296 and becomes
    // 4294967295, which JS_ToInt32 turns back into -1.
    double m = std::fmod(std::trunc(d), 4294967296.0);
    if (m < 0) m += 4294967296.0;
    *out = (uint32_t)m;
    return true;
}

bool JS_ToInt32(const RValue* value, int32_t* out) {
    uint32_t bits;
    if (!ToIntegerBits(value, &bits)) return false;
    *out = (int32_t)bits;
    return true;
}

bool JS_ToUint32(const RValue* value, uint32_t* out) { return ToIntegerBits(value, out); }

// The result is a new block that the caller must free, as JS_ArrayGetElement does with
// Code_FreeMemory.
char* JS_ToNewString(const RValue* value) {
    char buffer[64];
    switch (value->Kind()) {
    case VALUE_STRING: return String_Duplicate(value->str && value->str->text ? value->str->text : "");
    case VALUE_REAL: NumberText(value->real, buffer, sizeof buffer); return String_Duplicate(buffer);
    case VALUE_INT32: snprintf(buffer, sizeof buffer, "%d", value->v32); return String_Duplicate(buffer);
    case VALUE_INT64: snprintf(buffer, sizeof buffer, "%lld", (long long)value->v64); return String_Duplicate(buffer);
    case VALUE_BOOL: return String_Duplicate(value->real != 0 ? "true" : "false");
    case VALUE_NULL: return String_Duplicate("null");
    case VALUE_UNDEFINED: case VALUE_UNSET: return String_Duplicate("undefined");
    case VALUE_OBJECT: {
        RValue primitive = RValue_Undefined();
        char* text = nullptr;
        // A missing hook, a failing one and a result that is still an object all end in the fixed
        // text below. Refusing an object also keeps the recursion to one level.
        if (Value_ObjectHooks.toPrimitive && Value_ObjectHooks.toPrimitive(&primitive, value, VALUE_STRING) == 0 &&
            primitive.Kind() != VALUE_OBJECT)
            text = JS_ToNewString(&primitive);
        RValue_Free(&primitive);
        return text ? text : String_Duplicate("[object Object]");
    }
    default: return RValue_ToNewText(value);
    }
}

// A non-object is copied after out is freed, so out and value must not be the same variable. An
// array is not VALUE_OBJECT and comes back unchanged.
int JS_ToPrimitive(RValue* out, const RValue* value, int hint) {
    if (value->Kind() != VALUE_OBJECT) {
        RValue_Free(out);
        RValue_Copy(out, value);
        return 0;
    }
    if (!Value_ObjectHooks.toPrimitive) return 1;
    return Value_ObjectHooks.toPrimitive(out, value, hint);
}

int JS_ToObject(RValue* out, const RValue* value) {
    if (Value_ObjectHooks.toObject) return Value_ObjectHooks.toObject(out, value);
    // Numbers below 100000 or above INT32_MAX are not looked up; the upper bound also keeps the
    // cast to int exact.
    QxObjectBase* obj = nullptr;
    if (value->Kind() == VALUE_OBJECT) obj = value->obj;
    // A number naming a live instance is that instance.
    else if (value->Kind() == VALUE_REAL || value->Kind() == VALUE_INT32 || value->Kind() == VALUE_INT64)
        if (int64_t id = value->Kind() == VALUE_REAL ? Real_ToInt64(value->real) : value->Kind() == VALUE_INT32 ? value->v32 : value->v64;
            id >= 100000 && id <= INT32_MAX)
            obj = Instance_FindById((int)id);
    if (!obj) return 1;
    RValue_Free(out);
    *out = RValue_Undefined();
    out->obj = obj;
    out->kind = VALUE_OBJECT;
    return 0;
}

// Without the hook, numbers of different kinds compare as doubles, so the int32 1 equals the real
// 1.0.
int JS_StrictEquals(const RValue* a, const RValue* b) {
    if (Value_ObjectHooks.strictEquals) return Value_ObjectHooks.strictEquals(a, b);
    uint32_t ka = a->Kind(), kb = b->Kind();
    if (IsNumberKind(ka) && IsNumberKind(kb)) return SameNumber(NumberOf(a), NumberOf(b)) ? 1 : 0;
    if (IsNothing(ka) && IsNothing(kb)) return 1;
    // The two tests above must come first: they accept pairs of different kinds, which this line
    // rejects.
    if (ka != kb) return 0;
    switch (ka) {
    case VALUE_STRING: {
        const char* x = a->str && a->str->text ? a->str->text : "";
        const char* y = b->str && b->str->text ? b->str->text : "";
        return strcmp(x, y) == 0 ? 1 : 0;
    }
    case VALUE_BOOL: return (a->real != 0) == (b->real != 0) ? 1 : 0;
    case VALUE_NULL: return 1;
    case VALUE_ARRAY: return a->arr == b->arr ? 1 : 0;
    case VALUE_OBJECT: return a->obj == b->obj ? 1 : 0;
    case VALUE_PTR: return a->ptr == b->ptr ? 1 : 0;
    default: return a->v64 == b->v64 ? 1 : 0;
    }
}

int JS_AbstractEquals(const RValue* a, const RValue* b) {
    if (Value_ObjectHooks.abstractEquals) return Value_ObjectHooks.abstractEquals(a, b);
    uint32_t ka = a->Kind(), kb = b->Kind();
    bool nothingA = IsNothing(ka) || ka == VALUE_NULL, nothingB = IsNothing(kb) || kb == VALUE_NULL;
    // This must precede the conversions below: JS_ToNumber makes null 0, so null would otherwise
    // equal false or the empty text.
    if (nothingA || nothingB) return nothingA && nothingB ? 1 : 0;
    if (IsObjectKind(ka) && IsObjectKind(kb)) return JS_StrictEquals(a, b);
    if (IsObjectKind(ka) || IsObjectKind(kb)) {
        // An object against a primitive compares its primitive form.
        const RValue* object = IsObjectKind(ka) ? a : b;
        const RValue* other = IsObjectKind(ka) ? b : a;
        RValue primitive = RValue_Undefined();
        int status = JS_ToPrimitive(&primitive, object, -1);
        // An array comes back from JS_ToPrimitive still an array and so equals no primitive.
        // Status 2 is handed on as the answer 2, apart from plain inequality.
        int answer = (status == 0 && !IsObjectKind(primitive.Kind())) ? JS_AbstractEquals(&primitive, other) : (status == 2 ? 2 : 0);
        RValue_Free(&primitive);
        return answer;
    }
    if (ka == kb || (IsNumberKind(ka) && IsNumberKind(kb))) return JS_StrictEquals(a, b);
    // Strings and bools meet as numbers.
    RValue x = RValue_Real(0), y = RValue_Real(0);
    // "1" and true both become 1 and are equal; "true" becomes NaN and does not equal true.
    JS_ToNumber(&x, a, false);
    JS_ToNumber(&y, b, false);
    return SameNumber(NumberOf(&x), NumberOf(&y)) ? 1 : 0;
}

// Answers 1 when a is less than b, 0 when it is not, -1 when there is no order or a conversion
// failed, and 2 when a conversion returned 2. leftFirst fixes which operand is converted first,
// which shows when a conversion has side effects.
int JS_AbstractRelational(const RValue* a, const RValue* b, bool leftFirst) {
    if (Value_ObjectHooks.abstractRelational) return Value_ObjectHooks.abstractRelational(a, b, leftFirst);
    RValue pa = RValue_Undefined(), pb = RValue_Undefined();
    int sa, sb;
    if (leftFirst) {
        sa = JS_ToPrimitive(&pa, a, VALUE_REAL);
        // After a failure the second operand is not converted at all; the 1 in its place still
        // leads to -1, or to 2 if the first returned 2.
        sb = sa == 0 ? JS_ToPrimitive(&pb, b, VALUE_REAL) : 1;
    } else {
        sb = JS_ToPrimitive(&pb, b, VALUE_REAL);
        sa = sb == 0 ? JS_ToPrimitive(&pa, a, VALUE_REAL) : 1;
    }
    int answer;
    if (sa == 2 || sb == 2) {
        answer = 2;
    } else if (sa != 0 || sb != 0) {
        answer = -1;
    } else if (pa.Kind() == VALUE_STRING && pb.Kind() == VALUE_STRING) {
        const char* x = pa.str && pa.str->text ? pa.str->text : "";
        const char* y = pb.str && pb.str->text ? pb.str->text : "";
        // Two strings compare by bytes, so "10" is less than "9"; if either side is a number, both
        // are read as numbers and 10 is not less.
        answer = strcmp(x, y) < 0 ? 1 : 0;
    } else {
        RValue x = RValue_Real(0), y = RValue_Real(0);
        if (JS_ToNumber(&x, &pa, false) != 0 || JS_ToNumber(&y, &pb, false) != 0) {
            answer = -1;
        } else {
            double dx = NumberOf(&x), dy = NumberOf(&y);
            answer = (std::isnan(dx) || std::isnan(dy)) ? -1 : (dx < dy ? 1 : 0);
        }
    }
    RValue_Free(&pa);
    RValue_Free(&pb);
    return answer;
}

void JS_GetPropertyValue(QxObjectBase* obj, const char* name, RValue* result) {
    if (Value_ObjectHooks.getPropertyValue) {
        Value_ObjectHooks.getPropertyValue(obj, name, result);
        return;
    }
    // Unset tells the caller that no property was found, which a property holding undefined does
    // not.
    RValue_Free(result);
    *result = RValue_Unset();
    for (QxObjectBase* o = obj; o && name; o = o->prototype) {
        RValue* cell = o->FindSlotByName(name);
        // An unset slot counts as missing, so the search goes on to the prototype.
        if (!cell || cell->Kind() == VALUE_UNSET) continue;
        // The getter receives obj, where the lookup began, not the prototype o that holds the
        // slot.
        if (cell->Kind() == VALUE_OBJECT && cell->obj && cell->obj->objectKind == QX_KIND_NATIVE) JS_CallGetter(cell->obj, obj, result);
        else RValue_Copy(result, cell);
        return;
    }
}

bool JS_PutProperty(QxObjectBase* obj, const char* name, const RValue* value) {
    if (Value_ObjectHooks.putProperty) return Value_ObjectHooks.putProperty(obj, name, value);
    if (!obj || !name) return false;
    RValue* cell = obj->FindSlotByName(name);
    // Only new names are refused on a non-extensible object; a slot that exists can still be
    // written.
    if (!cell && !obj->IsExtensible()) return false;
    // This is worked out before the write, which changes the slot's kind. The flags are set here
    // only for a slot that was absent or unset.
    bool fresh = !cell || cell->Kind() == VALUE_UNSET;
    if (!cell) cell = obj->GetSlotByName(name);
    RValue_SetIndexed(cell, value, ARRAY_INDEX_NONE);
    if (fresh) cell->flags = (cell->flags & RVALUE_FLAG_OWNED) | 7;
    return true;
}

void JS_ArrayGetElement(QxObjectBase* obj, const RValue* key, RValue* result) {
    if (Value_ObjectHooks.arrayGetElement) {
        Value_ObjectHooks.arrayGetElement(obj, key, result);
        return;
    }
    char* name = JS_ToNewString(key);
    JS_GetPropertyValue(obj, name, result);
    Code_FreeMemory(name);
}

void JS_CallGetter(QxObjectBase* accessor, QxObjectBase* self, RValue* result) {
    if (Value_ObjectHooks.callGetter) {
        Value_ObjectHooks.callGetter(accessor, self, result);
        return;
    }
    RValue_Free(result);
    *result = RValue_Undefined();
}

// Without the hook the write is dropped and the caller is not told.
void JS_CallSetter(QxObjectBase* accessor, QxObjectBase* self, const RValue* value) {
    if (Value_ObjectHooks.callSetter) Value_ObjectHooks.callSetter(accessor, self, value);
}
