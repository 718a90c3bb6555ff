// Start-up of the object model: the built-in objects JS_Init makes, the internal builtins through
// which bytecode reaches the object model, the global functions, Object and Function prototypes,
// Boolean objects and the hooks the value code calls.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/runtime_error.h"
#include "script/code.h"
#include "objectmodel/array_literal.h"
#include "objectmodel/gc.h"
#include "objectmodel/js_private.h"
#include "objectmodel/object_model.h"
#include "script/builtin_table.h"
#include "script/builtins.h"
#include "script/instance.h"
#include "script/qx_object.h"
#include "script/scripts.h"
#include "script/variables.h"
#include "vm/vm.h"

namespace {

void SetString(RValue& result, const char* text) {
    RValue_Free(&result);
    RValue_InitString(&result, text);
}

double NaNValue() {
    uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

double NumberOf(const RValue* v) {
    RValue n = RValue_Real(NaNValue());
    if (JS_ToNumber(&n, v, false) != 0) return NaNValue();
    return n.Kind() == VALUE_INT64 ? (double)n.v64 : n.real;
}

// ---- Internal builtins ----

void F_Print(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc > 0) Console_Debug("%s", Arg_GetString(args, 0));
}

void F_Fail(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    Runtime_RaiseError("%s", argc > 0 ? Arg_GetString(args, 0) : "");
}

void F_Typeof(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue undefined = RValue_Undefined();
    SetString(result, JS_TypeName(argc > 0 ? &args[0] : &undefined));
}

void F_New(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    if (argc >= 1 && args[0].Kind() == VALUE_OBJECT && args[0].obj && JS_IsScriptFunctionObject(args[0].obj)) {
        CScriptRef* k = static_cast<CScriptRef*>(args[0].obj);
        if (k->construct) {
            GCContextGuard context(k);
            k->construct(result, static_cast<CInstance*>((QxObjectBase*)k), other, argc - 1, args + 1);
            return;
        }
        JS_ThrowTypeError("Trying to construct something that does not have a constructor");
        return;
    }
    (void)self;
    if (argc >= 1 && args[0].Kind() == VALUE_OBJECT && args[0].obj) {
        JS_ThrowTypeError("Trying to construct something that isn't a function");
        return;
    }
    if (argc >= 1 && args[0].Kind() == VALUE_UNSET) {
        JS_ThrowReferenceError("Trying to find a constructor which does not exist");
        return;
    }
    JS_ThrowTypeError("Trying to construct something which isn't an object");
}

void F_Delete(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc > 0) RValue_Clear(&args[0]);
    RValue_Clear(&result);
}

void F_TryHook(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 2) return;
    VM_TryHook(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

void F_TryUnhook(RValue&, CInstance*, CInstance*, int, RValue*) { VM_TryUnhook(); }

void F_Throw(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    RValue undefined = RValue_Undefined();
    JS_Throw(argc > 0 ? &args[0] : &undefined);
}

void F_FinishCatch(RValue&, CInstance*, CInstance*, int, RValue*) { JS_FinishCatch(); }
void F_FinishFinally(RValue& result, CInstance*, CInstance*, int, RValue*) { JS_FinishFinally(&result); }

// The scope a new function closes over: the locals of the innermost running script.
QxObjectBase* CurrentLocals();

void F_ScriptRef(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    int32_t id = Arg_GetInt32(args, 0);
    CScript* script = Script_Get(id - VARIABLE_USER_BASE);
    if (!script) return;
    CScriptRef* f = new CScriptRef(0, VALUE_UNSET);
    JS_MakePlain(f, JS_Builtins.functionPrototype, "Function");
    f->hasInstance = JS_HasInstance;
    f->construct = JS_ConstructFromFunction;
    f->code = script;
    if (QxObjectBase* scope = CurrentLocals()) {
        JS_SetObject(&f->scopeValue, scope);
        GC_WriteBarrier(f, scope);
    } else {
        f->scopeValue = RValue_Unset();
    }
    RValue length = RValue_Real(script->code ? script->code->argCount : 0);
    JS_AddMember(f, "length", &length, 0);
    RValue_Free(&result);
    JS_SetObject(&result, f);
    JS_AddConstructorSlot(f, "FunctionPrototype");
}

void F_InstanceOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue unset = RValue_Unset();
    const RValue* k = argc > 0 ? &args[0] : &unset;
    const RValue* v = argc > 1 ? &args[1] : &unset;
    if (v->Kind() == VALUE_UNSET) {
        JS_ThrowReferenceError("lhs of instanceof does not exist");
        return;
    }
    if (k->Kind() == VALUE_UNSET) {
        JS_ThrowReferenceError("rhs of instanceof does not exist");
        return;
    }
    RValue_Free(&result);
    result = RValue_Bool(false);
    if (k->Kind() != VALUE_OBJECT) {
        JS_ThrowTypeError("Trying to look for instances of something which isn't an object");
        return;
    }
    if (!k->obj) return;
    if (!JS_IsScriptFunctionObject(k->obj)) {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (2)");
        return;
    }
    CScriptRef* f = static_cast<CScriptRef*>(k->obj);
    if (!f->hasInstance) {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (1)");
        return;
    }
    int h = f->hasInstance(f, v);
    if (h == 2) JS_ThrowTypeError("Left-hand side of instanceof is not an object");
    else result = RValue_Bool(h == 1);
}

void SetObjectResult(RValue& result, QxObjectBase* obj) {
    RValue_Free(&result);
    if (obj) JS_SetObject(&result, obj);
    else result = RValue_Null();
}

void F_This(RValue& result, CInstance* self, CInstance*, int, RValue*) { SetObjectResult(result, self); }
void F_Null(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_Free(&result);
    result = RValue_Null();
}
void F_Other(RValue& result, CInstance*, CInstance* other, int, RValue*) { SetObjectResult(result, other); }
void F_GlobalScope(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetObjectResult(result, Variable_GlobalObject());
}

void F_NewArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_Free(&result);
    QxObjectBase* array = JS_NewArray(&result, argc > 8 ? argc : 8);
    QxObjectBase* store = JS_ArrayStore(array);
    GCContextGuard context(store);
    for (int i = 0; i < argc; ++i) {
        JS_ArrayStore_Set(store, (uint32_t)i, &args[i]);
        store->slots[i].flags = 7;
    }
}

void F_NewObject(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    QxObjectBase* obj = JS_NewObject();
    RValue_Free(&result);
    JS_SetObject(&result, obj);
    GCContextGuard context(obj);
    for (int i = 0; i + 1 < argc; i += 2) {
        if (args[i].Kind() != VALUE_STRING) continue;
        JS_AddMember(obj, JS_Text(&args[i]), &args[i + 1], 7);
    }
}

void F_NewProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    QxObjectBase* pair = QxObjectBase_Alloc(2, VALUE_UNSET, true);
    pair->objectKind = QX_KIND_NATIVE;
    GCContextGuard context(pair);
    for (int side = 0; side < 2; ++side) {
        int from = side == 0 ? 1 : 0;
        if (from < argc) {
            RValue_Copy(&pair->slots[side], &args[from]);
            pair->slots[side].kind = VALUE_ACCESSOR;
            pair->slots[side].flags = 0;
        }
    }
    RValue_Free(&result);
    JS_SetObject(&result, pair);
}

void F_ForInIterator(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_Free(&result);
    result = RValue_Undefined();
    if (argc < 1) return;
    uint32_t k = args[0].Kind();
    if (k == VALUE_UNDEFINED || k == VALUE_NULL || k == VALUE_UNSET) return;
    RValue obj = RValue_Undefined();
    if (F_JS_ToObject(&obj, &args[0]) != 0) {
        RValue_Free(&obj);
        JS_ThrowTypeError("Cannot convert argument of for-in loop to an object");
        return;
    }
    PropertyIterator* it = new PropertyIterator(obj.obj, 1);
    it->walkPrototypes = true;
    RValue_Free(&obj);
    result.v64 = 0;
    result.ptr = it;
    result.flags = 0;
    result.kind = VALUE_ITERATOR;
}

void F_ForInNext(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_Free(&result);
    result = RValue_Undefined();
    if (argc < 1 || args[0].Kind() != VALUE_ITERATOR || !args[0].ptr) {
        Runtime_RaiseError("For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point");
        return;
    }
    if (!static_cast<PropertyIterator*>(args[0].ptr)->Next(&result)) result = RValue_Undefined();
}

void F_ForInDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1 || args[0].Kind() == VALUE_UNDEFINED) return;
    if (args[0].Kind() != VALUE_ITERATOR) {
        Runtime_RaiseError("For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point");
        return;
    }
    delete static_cast<PropertyIterator*>(args[0].ptr);
    args[0].ptr = nullptr;
    args[0].kind = VALUE_UNDEFINED;
}

const BuiltinRow kInternal[] = {
    {"$PRINT", 1, F_Print},
    {"$FAIL", 1, F_Fail},
    {"$ERROR", 1, F_Fail},
    {"ERROR", 1, F_Fail},
    {"testFailed", 1, F_Fail},
    {"@@typeof@@", 1, F_Typeof},
    {"@@new@@", 1, F_New},
    {"@@delete@@", 1, F_Delete},
    {"@@try_hook@@", 2, F_TryHook},
    {"@@try_unhook@@", 0, F_TryUnhook},
    {"@@throw@@", 1, F_Throw},
    {"@@finish_catch@@", 0, F_FinishCatch},
    {"@@finish_finally@@", 0, F_FinishFinally},
    {"@@script_ref@@", 0, F_ScriptRef},
    {"@@instanceof@@", 2, F_InstanceOf},
    {"@@This@@", 0, F_This},
    {"@@Null@@", 0, F_Null},
    {"@@Other@@", 0, F_Other},
    {"@@GlobalScope@@", 0, F_GlobalScope},
    {"@@NewTSLArray@@", 0, JS_NewTSLArray},
    {"@@NewArray@@", 0, F_NewArray},
    {"@@NewObject@@", 0, F_NewObject},
    {"@@NewProperty@@", 0, F_NewProperty},
    {"@@ForInIterator@@", 0, F_ForInIterator},
    {"@@ForInIteratorGetNext@@", 0, F_ForInNext},
    {"@@ForInIteratorDelete@@", 0, F_ForInDelete},
};

// ---- Global functions ----

const char* SkipScanBlanks(const char* p) {
    while (*p == 9 || *p == 10 || *p == 12 || *p == 13 || *p == 32) ++p;
    return p;
}

// The first argument as text for parseInt and parseFloat; false when the call must end.
bool ScanArgument(RValue& result, int argc, RValue* args, const char* message, RValue* text) {
    RValue_Free(&result);
    result = RValue_Real(NaNValue());
    if (argc < 1) return false;
    int status = JS_ToString(text, &args[0]);
    if (status == 1) JS_ThrowTypeError(message);
    return status == 0;
}

void F_ParseInt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue text = RValue_Undefined();
    if (!ScanArgument(result, argc, args, "parseInt expects a string as the first argument", &text)) {
        RValue_Free(&text);
        return;
    }
    const char* p = SkipScanBlanks(JS_Text(&text));
    int32_t sign = 1;
    if (*p == '-') sign = -1, ++p;
    else if (*p == '+') ++p;
    RValue radixValue = RValue_Real(0);
    RValue undefined = RValue_Undefined();
    JS_ToInt32Status(&radixValue, argc > 1 ? &args[1] : &undefined);
    int radix = (int)radixValue.real;
    bool hexPrefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (radix == 0) {
        radix = 10;
        if (hexPrefix) radix = 16, p += 2;
    } else if (radix < 2 || radix > 36) {
        RValue_Free(&text);
        return;
    } else if (radix == 16 && hexPrefix) {
        p += 2;
    }
    if (JS_RadixDigitValue((unsigned char)*p, radix) < 0) {
        RValue_Free(&text);
        return;
    }
    uint32_t value = 0;
    for (int d; (d = JS_RadixDigitValue((unsigned char)*p, radix)) >= 0; ++p) value = value * (uint32_t)radix + (uint32_t)d;
    result = RValue_Real((double)(int32_t)((uint32_t)sign * value));
    RValue_Free(&text);
}

void F_ParseFloat(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue text = RValue_Undefined();
    if (!ScanArgument(result, argc, args, "parseFloat expects a string as the first argument", &text)) {
        RValue_Free(&text);
        return;
    }
    const char* p = SkipScanBlanks(JS_Text(&text));
    char* end = nullptr;
    errno = 0;
    double d = strtod(p, &end);
    if (end != p && !(errno == ERANGE && std::isinf(d))) result = RValue_Real(d);
    RValue_Free(&text);
}

void F_IsNaN(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue undefined = RValue_Undefined();
    RValue_Free(&result);
    result = RValue_Bool(std::isnan(NumberOf(argc > 0 ? &args[0] : &undefined)));
}

void F_IsFinite(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue undefined = RValue_Undefined();
    RValue_Free(&result);
    result = RValue_Bool(std::isfinite(NumberOf(argc > 0 ? &args[0] : &undefined)));
}

void F_Unimplemented(RValue& r, CInstance* s, CInstance* o, int n, RValue* a) { JS_Unimplemented(r, s, o, n, a); }

// ---- Object.prototype and Object ----

QxObjectBase* ThisObject(CInstance* self) { return JS_Self(self); }

void ObjectProto_ToString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QxObjectBase* o = ThisObject(self);
    std::string text = std::string("[object ") + (o && o->className ? o->className : "") + "]";
    SetString(result, text.c_str());
}

void ObjectProto_ValueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) { SetObjectResult(result, self); }

// The own property named by argument 0; false when the call must end.
bool OwnPropertyOf(CInstance* self, int argc, RValue* args, RValue* property) {
    RValue name = RValue_Undefined(), undefined = RValue_Undefined();
    if (JS_ToString(&name, argc > 0 ? &args[0] : &undefined) != 0) {
        RValue_Free(&name);
        return false;
    }
    JS_GetOwnProperty(ThisObject(self), property, JS_Text(&name));
    RValue_Free(&name);
    return true;
}

void ObjectProto_HasOwnProperty(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue p = RValue_Unset();
    if (!ThisObject(self) || !OwnPropertyOf(self, argc, args, &p)) return;
    RValue_Free(&result);
    result = RValue_Bool(p.Kind() != VALUE_UNSET);
}

void ObjectProto_PropertyIsEnumerable(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue p = RValue_Unset();
    if (!ThisObject(self) || !OwnPropertyOf(self, argc, args, &p)) return;
    RValue_Free(&result);
    bool yes = p.Kind() != VALUE_UNSET && p.Kind() != VALUE_UNDEFINED && (p.flags & JS_ENUMERABLE);
    result = RValue_Real(yes ? 1 : 0);
}

void ObjectProto_IsPrototypeOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue_Free(&result);
    result = RValue_Bool(false);
    if (argc < 1 || args[0].Kind() != VALUE_OBJECT || !args[0].obj) return;
    for (QxObjectBase* o = args[0].obj->prototype; o; o = o->prototype)
        if (o == ThisObject(self)) result = RValue_Bool(true);
}

void ObjectProto_ToLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    RValue f;
    JS_GetProperty(ThisObject(self), &f, "toString");
    if (!JS_IsCallable(&f)) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    if (static_cast<CScriptRef*>(f.obj)->code) JS_CallFunctionObject(ThisObject(self), &result, static_cast<CScriptRef*>(f.obj), 0, nullptr);
}

// Argument 0 when it is an object; otherwise TypeError "NoMessage" and null.
QxObjectBase* RequireObjectArgument(int argc, RValue* args) {
    if (argc < 1 || args[0].Kind() != VALUE_OBJECT || !args[0].obj) {
        JS_ThrowTypeError("NoMessage");
        return nullptr;
    }
    return args[0].obj;
}

void Object_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc > 0 && args[0].Kind() != VALUE_UNDEFINED && args[0].Kind() != VALUE_NULL) {
        if (JS_ToObjectForConstructor(&result, &args[0]) != 0) JS_ThrowTypeError("NoMessage");
        return;
    }
    SetObjectResult(result, JS_NewObject());
}

void Object_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc > 0) {
        switch (args[0].Kind()) {
        case VALUE_REAL: case VALUE_STRING: case VALUE_INT32: case VALUE_INT64: case VALUE_BOOL:
            if (F_JS_ToObject(&result, &args[0]) != 0) JS_ThrowTypeError("Could not convert argument to new Object");
            return;
        case VALUE_OBJECT:
            RValue_Free(&result);
            RValue_Copy(&result, &args[0]);
            return;
        default: break;
        }
    }
    SetObjectResult(result, JS_NewObject());
}

void Object_GetPrototypeOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (QxObjectBase* o = RequireObjectArgument(argc, args)) SetObjectResult(result, o->prototype);
}

void Names(RValue& result, int argc, RValue* args, int mask) {
    QxObjectBase* o = RequireObjectArgument(argc, args);
    if (!o) return;
    std::vector<RValue> names;
    PropertyIterator it(o, mask);
    RValue name = RValue_Undefined();
    while (it.Next(&name)) {
        names.push_back(name);
        name = RValue_Undefined();
    }
    RValue_Free(&result);
    QxObjectBase* array = JS_NewArray(&result, (int32_t)names.size());
    QxObjectBase* store = JS_ArrayStore(array);
    for (size_t i = 0; i < names.size(); ++i) {
        JS_ArrayStore_Set(store, (uint32_t)i, &names[i]);
        store->slots[i].flags = 7;
        RValue_Free(&names[i]);
    }
}

void Object_Keys(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { Names(result, argc, args, 1); }
void Object_GetOwnPropertyNames(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { Names(result, argc, args, 0); }

void Object_GetOwnPropertyDescriptor(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    QxObjectBase* o = RequireObjectArgument(argc, args);
    if (!o) return;
    RValue name = RValue_Undefined(), undefined = RValue_Undefined();
    int status = JS_ToString(&name, argc > 1 ? &args[1] : &undefined);
    if (status == 1) JS_ThrowTypeError("Could not convert property name to a string");
    if (status == 0) {
        RValue p;
        JS_GetOwnProperty(o, &p, JS_Text(&name));
        JS_FromPropertyDescriptor(&result, &p);
    }
    RValue_Free(&name);
}

bool DefineFromDescriptor(QxObjectBase* o, const char* name, const RValue* attributes) {
    RValue d = RValue_Undefined();
    if (JS_ToPropertyDescriptor(&d, attributes) != 0) {
        RValue_Free(&d);
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    int status = JS_DefineOwnProperty(o, name, &d, true);
    RValue_Free(&d);
    if (status != 1) {
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    return true;
}

void Object_DefineProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    QxObjectBase* o = RequireObjectArgument(argc, args);
    if (!o) return;
    RValue name = RValue_Undefined(), undefined = RValue_Undefined();
    int status = JS_ToString(&name, argc > 1 ? &args[1] : &undefined);
    if (status == 1) JS_ThrowTypeError("NoMessage");
    if (status == 0 && DefineFromDescriptor(o, JS_Text(&name), argc > 2 ? &args[2] : &undefined)) SetObjectResult(result, o);
    RValue_Free(&name);
}

bool DefineProperties(QxObjectBase* o, const RValue* properties) {
    RValue p = RValue_Undefined();
    if (JS_RequireObject(&p, properties) != 0) {
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    std::vector<std::pair<std::string, RValue>> list;
    PropertyIterator it(p.obj, 1);
    RValue name = RValue_Undefined();
    bool ok = true;
    while (ok && it.Next(&name)) {
        RValue value = RValue_Unset();
        JS_GetPropertyValueRef(p.obj, &value, JS_Text(&name));
        if (value.Kind() == VALUE_UNSET) continue;
        RValue d = RValue_Undefined();
        if (JS_ToPropertyDescriptor(&d, &value) != 0) {
            JS_ThrowTypeError("NoMessage");
            ok = false;
        } else {
            list.emplace_back(JS_Text(&name), d);
            d = RValue_Undefined();
        }
        RValue_Free(&d);
        RValue_Free(&value);
    }
    RValue_Free(&name);
    for (auto& entry : list) {
        if (ok && JS_DefineOwnProperty(o, entry.first.c_str(), &entry.second, true) != 1) {
            JS_ThrowTypeError("NoMessage");
            ok = false;
        }
        RValue_Free(&entry.second);
    }
    RValue_Free(&p);
    return ok;
}

void Object_DefineProperties(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    QxObjectBase* o = RequireObjectArgument(argc, args);
    RValue undefined = RValue_Undefined();
    if (o && DefineProperties(o, argc > 1 ? &args[1] : &undefined)) SetObjectResult(result, o);
}

void Object_Create(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    bool isNull = argc > 0 && args[0].Kind() == VALUE_NULL;
    if (!isNull && (argc < 1 || args[0].Kind() != VALUE_OBJECT)) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    QxObjectBase* o = JS_NewObject();
    o->prototype = isNull ? nullptr : args[0].obj;
    if (o->prototype) GC_WriteBarrier(o, o->prototype);
    SetObjectResult(result, o);
    if (argc > 1) DefineProperties(o, &args[1]);
}

void Restrict(RValue& result, int argc, RValue* args, uint32_t clear) {
    QxObjectBase* o = RequireObjectArgument(argc, args);
    if (!o) return;
    PropertyIterator it(o, 0);
    RValue name = RValue_Undefined();
    while (it.Next(&name)) {
        RValue current;
        JS_GetOwnProperty(o, &current, JS_Text(&name));
        RValue copy;
        RValue_Copy(&copy, &current);
        copy.flags = current.flags & ~clear & ~RVALUE_FLAG_OWNED;
        int status = JS_DefaultPutHook(o, JS_Text(&name), &copy, true);
        RValue_Free(&copy);
        if (status != 1) {
            RValue_Free(&name);
            JS_ThrowTypeError("NoMessage");
            return;
        }
    }
    RValue_Free(&name);
    o->qxFlags &= ~(uint32_t)QX_EXTENSIBLE;
    SetObjectResult(result, o);
}

void Object_Seal(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { Restrict(result, argc, args, JS_CONFIGURABLE); }
void Object_Freeze(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    Restrict(result, argc, args, JS_CONFIGURABLE | JS_WRITABLE);
}
void Object_PreventExtensions(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (QxObjectBase* o = RequireObjectArgument(argc, args)) {
        o->qxFlags &= ~(uint32_t)QX_EXTENSIBLE;
        SetObjectResult(result, o);
    }
}

void Sealed(RValue& result, int argc, RValue* args, bool frozen) {
    QxObjectBase* o = RequireObjectArgument(argc, args);
    if (!o) return;
    RValue_Free(&result);
    result = RValue_Bool(false);
    PropertyIterator it(o, 1);
    RValue name = RValue_Undefined();
    bool any = false;
    while (!any && it.Next(&name)) {
        RValue p;
        JS_GetOwnProperty(o, &p, JS_Text(&name));
        if (p.flags & JS_CONFIGURABLE) any = true;
        if (frozen && !JS_IsAccessorPair(&p) && (p.flags & JS_WRITABLE)) any = true;
    }
    RValue_Free(&name);
    if (!any) result = RValue_Bool(!o->IsExtensible());
}

void Object_IsSealed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { Sealed(result, argc, args, false); }
void Object_IsFrozen(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { Sealed(result, argc, args, true); }
void Object_IsExtensible(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (QxObjectBase* o = RequireObjectArgument(argc, args)) {
        RValue_Free(&result);
        result = RValue_Bool(o->IsExtensible());
    }
}

// ---- Function.prototype and Boolean ----

void Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}
void ThrowNoMessage(RValue&, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("NoMessage"); }

bool ReceiverFunction(CInstance* self, const char* message, CScriptRef** out) {
    QxObjectBase* f = ThisObject(self);
    if (!JS_IsScriptFunctionObject(f)) {
        JS_ThrowTypeError(message);
        return false;
    }
    *out = static_cast<CScriptRef*>(f);
    return true;
}

QxObjectBase* ConvertThis(int argc, RValue* args) {
    if (argc < 1) return Variable_GlobalObject();
    if (args[0].Kind() == VALUE_OBJECT && args[0].obj) return args[0].obj;
    if (JS_IsPrimitive(&args[0])) {
        RValue o = RValue_Undefined();
        if (F_JS_ToObject(&o, &args[0]) == 0 && o.Kind() == VALUE_OBJECT) return o.obj;
    }
    return Variable_GlobalObject();
}

void Function_Apply(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    CScriptRef* f;
    if (!ReceiverFunction(self, "Using Function.prototype.apply on a non-callable object", &f)) return;
    QxObjectBase* thisObject = ConvertThis(argc, args);
    if (argc < 2 || args[1].Kind() == VALUE_UNDEFINED || args[1].Kind() == VALUE_NULL) {
        JS_CallFunctionObject(thisObject, &result, f, 0, nullptr);
        return;
    }
    if (args[1].Kind() != VALUE_OBJECT || !args[1].obj) {
        JS_ThrowTypeError("Second argument to Function.prototype.apply is not an object");
        return;
    }
    RValue length = RValue_Unset();
    JS_GetPropertyValueRef(args[1].obj, &length, "length");
    double n = length.Kind() == VALUE_REAL ? std::trunc(length.real) : 0;
    RValue_Free(&length);
    if (!(n > 0)) n = 0;
    if (n > 65535) n = 65535;
    std::vector<RValue> list((size_t)n);
    for (size_t i = 0; i < list.size(); ++i) {
        char key[16];
        snprintf(key, sizeof key, "%d", (int)i);
        list[i] = RValue_Unset();
        JS_GetPropertyValueRef(args[1].obj, &list[i], key);
        if (list[i].Kind() == VALUE_UNSET) list[i] = RValue_Undefined();
    }
    JS_CallFunctionObject(thisObject, &result, f, (int)list.size(), list.data());
    for (RValue& v : list) RValue_Free(&v);
}

void Function_Call(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    CScriptRef* f;
    if (!ReceiverFunction(self, "Using Function.prototype.call on a non-callable object", &f)) return;
    JS_CallFunctionObject(ConvertThis(argc, args), &result, f, argc > 1 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr);
}

void Function_Bind(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    CScriptRef* f;
    if (!ReceiverFunction(self, "Using Function.prototype.bind on a non-callable object", &f)) return;
    CScriptRef* b = new CScriptRef(0, VALUE_UNSET);
    JS_MakePlain(b, f->prototype, f->className);
    b->CopyVariablesFrom(f);
    b->code = f->code;
    b->native = f->native;
    b->construct = f->construct;
    b->hasInstance = f->hasInstance;
    RValue_Copy(&b->scopeValue, &f->scopeValue);
    RValue pair;
    JS_SetObject(&pair, JS_NewAccessorPair(ThrowNoMessage, ThrowNoMessage));
    JS_AddMember(b, "caller", &pair, 0);
    JS_AddMember(b, "arguments", &pair, 0);
    RValue old = RValue_Unset();
    JS_GetProperty(b, &old, "length");
    if (old.Kind() != VALUE_UNSET) {
        int32_t oldLength = 0;
        JS_ToInt32(&old, &oldLength);
        RValue length = RValue_Real(std::max(0, oldLength + 1 - argc));
        JS_AddMember(b, "length", &length, 0);
    }
    QxObjectBase* bound = ConvertThis(argc, args);
    JS_SetObject(&b->boundSelf, bound);
    GC_WriteBarrier(b, bound);
    RValue array = RValue_Undefined();
    QxObjectBase* store = JS_ArrayStore(JS_NewArray(&array, argc > 1 ? argc - 1 : 0));
    for (int i = 1; i < argc; ++i) JS_ArrayStore_Set(store, (uint32_t)(i - 1), &args[i]);
    JS_AddMember(b, "[[BoundArgs]]", &array, 0);
    RValue_Free(&result);
    JS_SetObject(&result, b);
}

void Function_ToString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QxObjectBase* o = ThisObject(self);
    if (!o || !o->className || strcmp(o->className, "Function") || !JS_IsScriptFunctionObject(o)) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    CScriptRef* f = static_cast<CScriptRef*>(o);
    char text[1024];
    if (f->code) snprintf(text, sizeof text, "function %s() {}", f->code->name ? f->code->name : "");
    else snprintf(text, sizeof text, "function %p() {}", (void*)f->native);
    SetString(result, text);
}

bool BooleanReceiver(CInstance* self, const char* message, RValue** primitive) {
    QxObjectBase* o = ThisObject(self);
    if (!o || !o->className || strcmp(o->className, "Boolean")) {
        JS_ThrowTypeError(message);
        return false;
    }
    *primitive = o->FindSlotByName("[[PrimitiveValue]]");
    if (*primitive && (*primitive)->Kind() == VALUE_UNSET) *primitive = nullptr;
    return true;
}

void Boolean_ToString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    RValue* p;
    if (!BooleanReceiver(self, "Boolean.toString : object is not a Boolean", &p)) return;
    SetString(result, !p ? "unknown-bool" : p->real != 0 ? "true" : "false");
}

void Boolean_ValueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    RValue* p;
    if (!BooleanReceiver(self, "Boolean.valueOf : object is not a Boolean", &p) || !p) return;
    RValue_Free(&result);
    result = RValue_Bool(p->v64 != 0);
}

QxObjectBase* CurrentLocals() { return VM_KeepCurrentLocals(); }

// ---- Hooks for the value code ----

bool Hook_IsFunctionObject(QxObjectBase* obj) { return JS_IsScriptFunctionObject(obj); }
uint32_t* Hook_VisitStamp(QxObjectBase* obj) { return &obj->visitStamp; }
bool Hook_CallToString(QxObjectBase* obj, RValue* result) {
    RValue m = RValue_Unset();
    JS_GetPropertyValueRef(obj, &m, "toString");
    bool ok = JS_IsCallable(&m) && JS_CallFunctionObject(obj, result, static_cast<CScriptRef*>(m.obj), 0, nullptr) == 0;
    RValue_Free(&m);
    return ok;
}
void Hook_WriteBarrier(QxObjectBase* stored) { GC_WriteBarrier(GC_GetContextTop(), stored); }
int Hook_ToObject(RValue* out, const RValue* value) { return F_JS_ToObject(out, value); }
void Hook_GetPropertyValue(QxObjectBase* obj, const char* name, RValue* result) {
    RValue_Free(result);
    *result = RValue_Unset();
    JS_GetPropertyValueRef(obj, result, name);
}
bool Hook_PutProperty(QxObjectBase* obj, const char* name, const RValue* value) {
    return JS_PutPropertyStatus(obj, value, name, false) != 0;
}
void Hook_ArrayGetElement(QxObjectBase* obj, const RValue* key, RValue* result) {
    RValue a;
    JS_SetObject(&a, obj);
    RValue_Free(result);
    *result = RValue_Undefined();
    if (!JS_Array_GetElement(&a, key, result)) {
        RValue text = RValue_Undefined();
        if (JS_ToString(&text, key) == 0) JS_GetPropertyValueRef(obj, result, JS_Text(&text));
        RValue_Free(&text);
    }
}
void Hook_CallGetter(QxObjectBase* accessor, QxObjectBase* self, RValue* result) {
    RValue a;
    JS_SetObject(&a, accessor);
    JS_CallBuiltinFunction(self, result, &a);
}
void Hook_CallSetter(QxObjectBase* accessor, QxObjectBase* self, const RValue* value) {
    RValue a;
    JS_SetObject(&a, accessor);
    JS_ConstructWithBuiltinFunction(self, value, &a);
}
QxObjectBase* Hook_CreateArguments(QxObjectBase* function, int argc, const RValue* args) {
    return JS_CreateArgumentsObject(function, argc, args, false);
}

}  // namespace

void JS_Unimplemented(RValue&, CInstance*, CInstance*, int, RValue*) { JS_ThrowReferenceError("unimplemented function"); }

void JS_InstallHooks() {
    ValueObjectHooks& h = Value_ObjectHooks;
    h.isFunctionObject = Hook_IsFunctionObject;
    h.visitStamp = Hook_VisitStamp;
    h.callToString = Hook_CallToString;
    h.toPrimitive = F_JS_ToPrimitive;
    h.writeBarrier = Hook_WriteBarrier;
    h.toObject = Hook_ToObject;
    h.getPropertyValue = Hook_GetPropertyValue;
    h.putProperty = Hook_PutProperty;
    h.arrayGetElement = Hook_ArrayGetElement;
    h.callGetter = Hook_CallGetter;
    h.callSetter = Hook_CallSetter;
    h.createArguments = Hook_CreateArguments;
    h.throwTypeError = JS_ThrowTypeError;
    h.throwReferenceError = JS_ThrowReferenceError;
    JS_InstallComparisonHooks();
}

static void UninstallHooks() { Value_ObjectHooks = ValueObjectHooks{}; }

void JS_InitFunctions() { Builtin_RegisterTable(kInternal); }

QxObjectBase* JS_GlobalObject() { return Variable_GlobalObject(); }

void JS_AddGlobal(const char* name, const RValue* value, uint32_t flags) {
    if (QxObjectBase* g = Variable_GlobalObject()) JS_AddMember(g, name, value, flags);
}

void JS_FunctionPrototype_Init() {
    CScriptRef* proto = new CScriptRef(0, VALUE_UNSET);
    JS_MakePlain(proto, nullptr, "[[Function]]");
    proto->native = Nothing;
    JS_Builtins.functionPrototype = proto;
    RValue zero = RValue_Real(0);
    JS_AddMember(proto, "length", &zero, 0);
    JS_AddMethod(proto, "toString", Function_ToString, 0);
    JS_AddMethod(proto, "apply", Function_Apply, 1);
    JS_AddMethod(proto, "call", Function_Call, 1);
    JS_AddMethod(proto, "bind", Function_Bind, 1);
    CScriptRef* ctor = JS_NewFunction(Nothing, 0, Nothing);
    RValue v;
    JS_SetObject(&v, ctor);
    JS_AddMember(proto, "constructor", &v, 0);
    JS_SetObject(&v, proto);
    JS_AddMemberSlot(ctor, 0, &v, 6);
    JS_SetObject(&v, ctor);
    JS_AddGlobal("Function", &v, 0);
}

void JS_Global_Init() {
    CInstance* global = Scripts_GlobalInstance();
    if (!global) return;
    global->className = "Object";
    global->getOwnProperty = JS_DefaultGetOwnHook;
    global->deleteProperty = JS_DeleteProperty;
    global->defineProperty = JS_DefaultPutHook;
    global->qxFlags |= QX_EXTENSIBLE;
    RValue v = RValue_Undefined();
    JS_AddGlobal("undefined", &v, 0);
    v = RValue_Real(NaNValue());
    JS_AddGlobal("NaN", &v, 0);
    v = RValue_Real(INFINITY);
    JS_AddGlobal("Infinity", &v, 0);
    JS_AddMethod(global, "isNaN", F_IsNaN, 0);
    JS_AddMethod(global, "isFinite", F_IsFinite, 0);
    JS_AddMethod(global, "parseInt", F_ParseInt, 0);
    JS_AddMethod(global, "parseFloat", F_ParseFloat, 0);
    JS_AddMethod(global, "decodeURI", F_Unimplemented, 0);
    JS_AddMethod(global, "decodeURIComponent", F_Unimplemented, 0);
    JS_AddMethod(global, "encodeURI", F_Unimplemented, 0);
    JS_AddMethod(global, "encodeURIComponent", F_Unimplemented, 0);
    JS_BuildTzObject(global);
    JS_SetObject(&v, global);
    JS_AddGlobal("global", &v, 1);
}

void JS_ObjectPrototype_Init() {
    CScriptRef* ctor = JS_NewFunction(Object_Call, 0, Object_Construct);
    QxObjectBase* proto = QxObjectBase_Alloc(Variable_InstanceSlotCount(), VALUE_UNSET, false);
    JS_MakePlain(proto, nullptr, "[[Object]]");
    JS_Builtins.objectPrototype = proto;
    RValue v;
    JS_SetObject(&v, ctor);
    JS_AddMember(proto, "constructor", &v, 6);
    JS_AddMethod(proto, "toString", ObjectProto_ToString, 0);
    JS_AddMethod(proto, "toLocaleString", ObjectProto_ToLocaleString, 0);
    JS_AddMethod(proto, "valueOf", ObjectProto_ValueOf, 0);
    JS_AddMethod(proto, "hasOwnProperty", ObjectProto_HasOwnProperty, 0);
    JS_AddMethod(proto, "isPrototypeOf", ObjectProto_IsPrototypeOf, 0);
    JS_AddMethod(proto, "propertyIsEnumerable", ObjectProto_PropertyIsEnumerable, 0);
    if (QxObjectBase* fp = JS_Builtins.functionPrototype) {
        fp->prototype = proto;
        GC_WriteBarrier(fp, proto);
    }
    if (QxObjectBase* g = Variable_GlobalObject()) {
        g->prototype = proto;
        // "tz" was made before this prototype existed.
        if (g->scope && !g->scope->prototype) g->scope->prototype = proto;
    }
    RValue one = RValue_Real(1);
    JS_AddMember(ctor, "length", &one, 0);
    static const struct { const char* name; BuiltinFunction fn; int length; } statics[] = {
        {"getPrototypeOf", Object_GetPrototypeOf, 1}, {"getOwnPropertyDescriptor", Object_GetOwnPropertyDescriptor, 2},
        {"getOwnPropertyNames", Object_GetOwnPropertyNames, 1}, {"create", Object_Create, 2},
        {"defineProperty", Object_DefineProperty, 3}, {"defineProperties", Object_DefineProperties, 2},
        {"seal", Object_Seal, 1}, {"freeze", Object_Freeze, 1}, {"preventExtensions", Object_PreventExtensions, 1},
        {"isSealed", Object_IsSealed, 1}, {"isFrozen", Object_IsFrozen, 1}, {"isExtensible", Object_IsExtensible, 1},
        {"keys", Object_Keys, 1},
    };
    for (const auto& s : statics) JS_AddMethod(ctor, s.name, s.fn, s.length);
    JS_SetObject(&v, proto);
    JS_AddMemberSlot(ctor, 0, &v, 6);
    JS_SetObject(&v, ctor);
    JS_AddGlobal("Object", &v, 0);
}

void JS_BooleanPrototype_Init() {
    QxObjectBase* proto = JS_NewObject();
    proto->className = "Boolean";
    JS_Builtins.booleanPrototype = proto;
    RValue f = RValue_Bool(false);
    JS_AddMember(proto, "[[PrimitiveValue]]", &f, 0);
    JS_AddMethod(proto, "toString", Boolean_ToString, 0, 0);
    JS_AddMethod(proto, "valueOf", Boolean_ValueOf, 0, 0);
    CScriptRef* ctor = JS_NewFunction(JS_Boolean_Call, 0, JS_Boolean_Construct);
    JS_Builtins.booleanConstructor = ctor;
    RValue v;
    JS_SetObject(&v, ctor);
    JS_AddMember(proto, "constructor", &v, 0);
    JS_AddGlobal("Boolean", &v, 0);
    JS_SetObject(&v, proto);
    JS_AddMemberSlot(ctor, 0, &v, 6);
}

void JS_Init() {
    JS_Builtins = JSBuiltins{};
    JS_ForgetInstanceAccessors();
    JS_InstallHooks();
    Scripts_GlobalInstance();
    JS_FunctionPrototype_Init();
    JS_Global_Init();
    JS_ObjectPrototype_Init();
    JS_ArrayPrototype_Init();
    JS_StringPrototype_Init();
    JS_Math_Init();
    JS_BooleanPrototype_Init();
    JS_ErrorConstructors_Init();
    JS_NumberPrototype_Init();
    JS_DatePrototype_Init();
    JS_RegExpPrototype_Init();
    JS_JSON_Init();
    GC_StartThread();
}

void JS_ForgetBuiltins() {
    JS_Builtins = JSBuiltins{};
    JS_ForgetException();
    JS_ForgetInstanceAccessors();
    UninstallHooks();
}

void JS_CollectBuiltinRoots(std::vector<QxObjectBase*>& roots) {
    const JSBuiltins& b = JS_Builtins;
    for (QxObjectBase* o : {b.objectPrototype, b.functionPrototype, b.arrayPrototype, b.booleanPrototype,
                            b.numberPrototype, b.stringPrototype, b.datePrototype, b.regexpPrototype})
        if (o) roots.push_back(o);
    for (QxObjectBase* o : b.errorPrototypes)
        if (o) roots.push_back(o);
    for (QxObjectBase* o : {(QxObjectBase*)b.numberConstructor, (QxObjectBase*)b.stringConstructor, (QxObjectBase*)b.booleanConstructor})
        if (o) roots.push_back(o);
    JS_CollectInstanceAccessorRoots(roots);
    const RValue* pending = JS_PendingValue();
    if (pending->Kind() == VALUE_OBJECT && pending->obj) roots.push_back(pending->obj);
}
