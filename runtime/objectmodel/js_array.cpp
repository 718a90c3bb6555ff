// Array objects: an object of class "Array" whose elements live in a second object, its element
// store, kept in slot 1; the hooks that route index names there, the "length" accessor, the
// constructor, and the Array prototype.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/memory.h"
#include "objectmodel/gc.h"
#include "objectmodel/js_private.h"
#include "objectmodel/object_model.h"
#include "script/qx_object.h"
#include "script/variables.h"

namespace {

bool IsArray(const QxObjectBase* o) { return o && o->className && !strcmp(o->className, "Array"); }

// Resizes an element store's slot array; new slots are unset.
void ResizeStore(QxObjectBase* store, uint32_t n) {
    uint32_t had = store->slots ? store->capacity : 0;
    size_t bytes = sizeof(RValue) * (size_t)(n ? n : 1);
    store->slots = (RValue*)MemoryManager_ReAlloc(store->slots, bytes, "Files/ObjectModel/Array", __LINE__);
    for (uint32_t i = had; i < n; ++i) store->slots[i] = RValue_Unset();
    store->capacity = n;
}

void ArrayGetOwnHook(QxObjectBase* array, RValue* out, const char* name) {
    uint32_t index;
    if (name && JS_IsIndexName(name, &index)) {
        QxObjectBase* store = JS_ArrayStore(array);
        *out = RValue_Undefined();
        if (store && store->slots && index < (uint32_t)store->slotCount) *out = store->slots[index];
        return;
    }
    JS_DefaultGetOwnHook(array, out, name);
}

int ArrayPutHook(QxObjectBase* array, const char* name, RValue* value, bool raise) {
    uint32_t index;
    if (name && JS_IsIndexName(name, &index)) {
        RValue a, key = RValue_Real(index);
        JS_SetObject(&a, array);
        JS_Array_SetElement(&a, &key, value);
        return 1;
    }
    return JS_DefaultPutHook(array, name, value, raise);
}

void GetLength(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    RValue_Free(&result);
    QxObjectBase* o = JS_Self(self);
    QxObjectBase* store = IsArray(o) ? JS_ArrayStore(o) : nullptr;
    result = RValue_Real(store ? store->slotCount : 0);
}

void SetLength(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
    uint32_t n = argc > 0 ? Arg_GetUInt32(args, 0) : 0;
    QxObjectBase* o = JS_Self(self);
    QxObjectBase* store = IsArray(o) ? JS_ArrayStore(o) : nullptr;
    if (!store) return;
    uint32_t m = store->capacity;
    if (n < m) {
        for (uint32_t i = n; i < m; ++i) {
            RValue_Clear(&store->slots[i]);
            store->slots[i] = RValue_Unset();
        }
    }
    ResizeStore(store, n);
    for (uint32_t i = m; i < n; ++i) store->slots[i] = RValue_Undefined();
    store->slotCount = (int32_t)n;
}

}  // namespace

QxObjectBase* JS_ArrayStore(QxObjectBase* array) {
    if (!array) return nullptr;
    RValue* cell = array->FindSlot(1);
    return cell && cell->Kind() == VALUE_OBJECT ? cell->obj : nullptr;
}

uint32_t JS_ArrayLength(QxObjectBase* array) {
    QxObjectBase* store = JS_ArrayStore(array);
    return store ? (uint32_t)store->slotCount : 0;
}

QxObjectBase* JS_NewArray(RValue* out, int32_t capacity) {
    QxObjectBase* array = JS_NewObject();
    JS_MakePlain(array, JS_Builtins.arrayPrototype, "Array");
    array->getOwnProperty = ArrayGetOwnHook;
    array->defineProperty = ArrayPutHook;
    RValue_Free(out);
    JS_SetObject(out, array);
    RValue pair;
    JS_SetObject(&pair, JS_NewAccessorPair(GetLength, SetLength));
    JS_AddMember(array, "length", &pair, 6);
    JS_AddConstructorSlot(array, nullptr);
    RValue* slot0 = array->GetVarSlot(0);
    slot0->flags = 0;
    if (capacity < 0) capacity = 0;
    QxObjectBase* store = QxObjectBase_Alloc(capacity, VALUE_UNSET, true);
    if (!store->slots) ResizeStore(store, (uint32_t)capacity);
    store->slotCount = 0;
    RValue sv;
    JS_SetObject(&sv, store);
    JS_AddMemberSlot(array, 1, &sv, 0);
    return array;
}

bool JS_ArrayStore_Set(QxObjectBase* store, uint32_t i, const RValue* value) {
    GCContextGuard context(store);
    uint32_t m = store->slots ? store->capacity : 0;
    if (i >= m) ResizeStore(store, m * 3 / 2 > i ? m * 3 / 2 : i + 1);
    if (i >= (uint32_t)store->slotCount) {
        for (uint32_t k = (uint32_t)store->slotCount; k < i; ++k)
            if (store->slots[k].Kind() == VALUE_UNSET) store->slots[k] = RValue_Undefined();
        store->slotCount = (int32_t)(i + 1);
    }
    RValue* cell = &store->slots[i];
    if (cell->Kind() != VALUE_UNSET) RValue_Clear(cell);
    RValue_Copy(cell, value);
    cell->flags = 6;
    return true;
}

static int32_t KeyInt(const RValue* key) {
    if (key->Kind() == VALUE_REAL) return Real_ToInt32(key->real);
    return Arg_GetInt32(key, 0);
}

bool JS_Array_GetElement(const RValue* a, const RValue* key, RValue* out) {
    if (a->Kind() != VALUE_OBJECT || !a->obj) return false;
    if (IsArray(a->obj)) {
        QxObjectBase* store = JS_ArrayStore(a->obj);
        RValue_Free(out);
        *out = RValue_Undefined();
        if (key->Kind() == VALUE_UNDEFINED || !store) return true;
        int32_t i = KeyInt(key);
        if (i >= 0 && i < store->slotCount && store->slots[i].Kind() != VALUE_UNSET) {
            RValue_Copy(out, &store->slots[i]);
            out->flags &= ~RVALUE_FLAG_OWNED;
        }
        return true;
    }
    if (key->Kind() != VALUE_STRING) return false;
    RValue* cell = a->obj->FindSlotByName(JS_Text(key));
    if (!cell || cell->Kind() == VALUE_UNSET) return false;
    RValue_Free(out);
    RValue_Copy(out, cell);
    return true;
}

bool JS_Array_SetElement(const RValue* a, const RValue* key, const RValue* value) {
    if (a->Kind() != VALUE_OBJECT || !a->obj) return false;
    QxObjectBase* target = a->obj;
    if (IsArray(target)) {
        target = JS_ArrayStore(target);
        if (!target) return false;
        if (key->Kind() == VALUE_REAL && key->real >= 0 && key->real == std::floor(key->real) && key->real < 4294967296.0)
            return JS_ArrayStore_Set(target, (uint32_t)key->real, value);
    }
    if (key->Kind() == VALUE_STRING) {
        GCContextGuard context(target);
        target->AddRValue(JS_Text(key), value, 0);
    }
    return false;
}

void JS_Array_PutByName(QxObjectBase* array, const RValue* value, const char* name) {
    uint32_t index;
    if (name && JS_IsIndexName(name, &index)) {
        RValue a, key = RValue_Real(index);
        JS_SetObject(&a, array);
        JS_Array_SetElement(&a, &key, value);
        return;
    }
    RValue v = *value;
    JS_DefineOwnProperty(array, name, &v, false);
}

namespace {

void Array_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc == 1 && (args[0].Kind() == VALUE_REAL || args[0].Kind() == VALUE_INT32 || args[0].Kind() == VALUE_INT64)) {
        double n;
        if (args[0].Kind() == VALUE_REAL) {
            n = args[0].real;
            if (std::isnan(n) || n < 0 || n > 4294967295.0 || n != std::floor(n)) {
                JS_ThrowRangeError("NoMessage");
                return;
            }
        } else {
            int64_t v = args[0].Kind() == VALUE_INT32 ? args[0].v32 : args[0].v64;
            if (v < 0 || v > 4294967295ll) {
                JS_ThrowRangeError("NoMessage");
                return;
            }
            n = (double)v;
        }
        // A length beyond what a store can address is refused rather than allocated.
        if (n > 16777216) {
            JS_ThrowRangeError("NoMessage");
            return;
        }
        QxObjectBase* array = JS_NewArray(&result, (int32_t)n);
        JS_ArrayStore(array)->slotCount = (int32_t)n;
        return;
    }
    QxObjectBase* array = JS_NewArray(&result, argc);
    QxObjectBase* store = JS_ArrayStore(array);
    for (int i = 0; i < argc; ++i) JS_ArrayStore_Set(store, (uint32_t)i, &args[i]);
    if (argc == 1) store->slots[0].flags = args[0].flags & ~RVALUE_FLAG_OWNED;
}

void Array_IsArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_Free(&result);
    result = RValue_Bool(argc > 0 && args[0].Kind() == VALUE_OBJECT && IsArray(args[0].obj));
}

uint32_t LengthOf(QxObjectBase* o) {
    RValue n = RValue_Unset();
    JS_GetPropertyValueRef(o, &n, "length");
    uint32_t length = n.Kind() == VALUE_UNSET ? 0 : Arg_GetUInt32(&n, 0);
    RValue_Free(&n);
    return length;
}

void PutLength(QxObjectBase* o, uint32_t n) {
    RValue v = RValue_Real(n);
    JS_PutPropertyStatus(o, &v, "length", false);
}

void Array_Join(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    QxObjectBase* o = JS_Self(self);
    if (!o) return;
    std::string separator = ",";
    if (argc > 0) {
        RValue s = RValue_Undefined();
        if (JS_ToString(&s, &args[0]) != 0) {
            RValue_Free(&s);
            JS_ThrowTypeError("Array.join : toString on seperator caused exception");
            return;
        }
        separator = JS_Text(&s);
        RValue_Free(&s);
    }
    uint32_t length = LengthOf(o);
    std::string text;
    bool previousUnset = false;
    for (uint32_t i = 0; i < length; ++i) {
        if (i > 0 && !previousUnset) text += separator;
        char key[16];
        snprintf(key, sizeof key, "%u", i);
        RValue e = RValue_Unset();
        JS_GetPropertyValueRef(o, &e, key);
        previousUnset = e.Kind() == VALUE_UNSET;
        if (!previousUnset && e.Kind() != VALUE_UNDEFINED && e.Kind() != VALUE_NULL) {
            RValue s = RValue_Undefined();
            int status = JS_ToString(&s, &e);
            if (status == 0) text += JS_Text(&s);
            RValue_Free(&s);
            if (status != 0) {
                RValue_Free(&e);
                if (status == 1) JS_ThrowTypeError("Array.join : toString on element caused exception");
                return;
            }
        }
        RValue_Free(&e);
    }
    RValue_Free(&result);
    RValue_InitString(&result, text.c_str());
}

void Array_ToString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    QxObjectBase* o = JS_Self(self);
    RValue join = RValue_Unset();
    JS_GetPropertyValueRef(o, &join, "join");
    if (JS_IsCallable(&join)) JS_CallFunctionObject(o, &result, static_cast<CScriptRef*>(join.obj), 0, nullptr);
    else {
        std::string text = std::string("[object ") + (o && o->className ? o->className : "") + "]";
        RValue_Free(&result);
        RValue_InitString(&result, text.c_str());
    }
    (void)other, (void)argc, (void)args;
    RValue_Free(&join);
}

void Array_Push(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    QxObjectBase* o = JS_Self(self);
    if (!o) return;
    if (IsArray(o) && argc == 1) {
        QxObjectBase* store = JS_ArrayStore(o);
        JS_ArrayStore_Set(store, (uint32_t)store->slotCount, &args[0]);
        RValue_SetReal(&result, store->slotCount);
        return;
    }
    uint32_t n = LengthOf(o);
    for (int i = 0; i < argc; ++i, ++n) {
        char key[16];
        snprintf(key, sizeof key, "%u", n);
        JS_PutPropertyStatus(o, &args[i], key, false);
    }
    PutLength(o, n);
    RValue_SetReal(&result, n);
}

void Array_Pop(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QxObjectBase* o = JS_Self(self);
    if (!o) return;
    uint32_t n = LengthOf(o);
    RValue_Free(&result);
    result = RValue_Undefined();
    if (n == 0) return;
    char key[16];
    snprintf(key, sizeof key, "%u", n - 1);
    JS_GetPropertyValueRef(o, &result, key);
    if (result.Kind() == VALUE_UNSET) result = RValue_Undefined();
    JS_DeletePropertyNearest(o, key, false);
    PutLength(o, n - 1);
}

void Array_IndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    QxObjectBase* store = JS_ArrayStore(JS_Self(self));
    if (!store) return;
    RValue undefined = RValue_Undefined();
    const RValue* search = argc > 0 ? &args[0] : &undefined;
    uint32_t from = argc > 1 ? (uint32_t)Arg_GetInt32(args, 1) : 0;
    for (uint32_t i = from; i < (uint32_t)store->slotCount; ++i)
        if (JS_StrictEquals(&store->slots[i], search) == 1) {
            RValue_SetReal(&result, i);
            return;
        }
}

}  // namespace

void JS_ArrayPrototype_Init() {
    QxObjectBase* proto = JS_NewObject();
    proto->className = "[[Array]]";
    JS_Builtins.arrayPrototype = proto;
    JS_AddMethod(proto, "toString", Array_ToString, 0);
    JS_AddMethod(proto, "join", Array_Join, 0);
    JS_AddMethod(proto, "pop", Array_Pop, 0);
    JS_AddMethod(proto, "push", Array_Push, 1);
    JS_AddMethod(proto, "indexOf", Array_IndexOf, 1);
    CScriptRef* ctor = JS_NewFunction(Array_Construct, 0, Array_Construct);
    JS_AddMethod(ctor, "isArray", Array_IsArray, 0, 0);
    RValue v;
    JS_SetObject(&v, ctor);
    JS_AddMember(proto, "constructor", &v, 0);
    JS_AddGlobal("Array", &v, 0);
    JS_SetObject(&v, proto);
    JS_AddMemberSlot(ctor, 0, &v, 0);
}
