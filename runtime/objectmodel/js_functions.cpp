// Function objects and calls: calling a function object with a this value, the Arguments object,
// construction through a function, instanceof, and the plain objects every builder starts from.
#include <cstring>
#include <vector>

#include "objectmodel/gc.h"
#include "objectmodel/js_private.h"
#include "objectmodel/object_model.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/qx_object.h"
#include "script/scripts.h"
#include "script/variables.h"
#include "vm/vm.h"

JSBuiltins JS_Builtins;

QxObjectBase* JS_ObjectPrototype() { return JS_Builtins.objectPrototype; }
QxObjectBase* JS_FunctionPrototype() { return JS_Builtins.functionPrototype; }
QxObjectBase* JS_ArrayPrototype() { return JS_Builtins.arrayPrototype; }

QxObjectBase* JS_Self(CInstance* self) { return self; }

void JS_SetObject(RValue* out, QxObjectBase* obj) {
    out->v64 = 0;
    out->obj = obj;
    out->flags = 0;
    out->kind = VALUE_OBJECT;
}

void JS_MakePlain(QxObjectBase* obj, QxObjectBase* prototype, const char* className) {
    obj->prototype = prototype;
    obj->className = className;
    obj->getOwnProperty = JS_DefaultGetOwnHook;
    obj->deleteProperty = JS_DeleteProperty;
    obj->defineProperty = JS_DefaultPutHook;
    obj->qxFlags |= QX_EXTENSIBLE;
    if (prototype) GC_WriteBarrier(obj, prototype);
}

QxObjectBase* JS_NewObject() {
    QxObjectBase* obj = QxObjectBase_Alloc(Variable_InstanceSlotCount(), VALUE_UNSET, false);
    JS_MakePlain(obj, JS_Builtins.objectPrototype, "Object");
    return obj;
}

void JS_AddConstructorSlot(QxObjectBase* obj, const char* className) {
    QxObjectBase* proto = JS_NewObject();
    proto->className = className;
    RValue self;
    JS_SetObject(&self, obj);
    JS_AddMember(proto, "constructor", &self, 6);
    RValue value;
    JS_SetObject(&value, proto);
    GCContextGuard context(obj);
    RValue* cell = obj->GetVarSlot(0);
    QxSlot_Release(cell);
    RValue_Copy(cell, &value);
    cell->flags = 6;
}

static void SetLength(QxObjectBase* f, int length) {
    RValue v = RValue_Real(length);
    JS_AddMember(f, "length", &v, 0);
}

CScriptRef* JS_NewFunction(BuiltinFunction routine, int length, BuiltinFunction construct) {
    CScriptRef* f = new CScriptRef(0, VALUE_UNSET);
    JS_MakePlain(f, JS_Builtins.functionPrototype, "Function");
    f->native = routine;
    f->hasInstance = JS_HasInstance;
    f->construct = construct;
    SetLength(f, length);
    return f;
}

CScriptRef* JS_AddMethod(QxObjectBase* obj, const char* name, BuiltinFunction routine, int length, uint32_t flags) {
    CScriptRef* f = JS_NewFunction(routine, length);
    RValue v;
    JS_SetObject(&v, f);
    JS_AddMember(obj, name, &v, flags);
    return f;
}

BuiltinFunction JS_ConstructHook(const CScriptRef* f) { return f->construct; }
void JS_SetConstructHook(CScriptRef* f, BuiltinFunction construct) { f->construct = construct; }

// ---- Calls ----

static int32_t LengthOf(CScriptRef* f) {
    static int32_t s_lengthSlot = -1;
    if (s_lengthSlot < 0) s_lengthSlot = Variable_SlotForName(f, "length");
    RValue* cell = f->FindSlot(s_lengthSlot);
    if (!cell) return 0;
    switch (cell->Kind()) {
    case VALUE_REAL: return cell->real > 0 && cell->real < 65536 ? (int32_t)cell->real : 0;
    case VALUE_INT32: return cell->v32 > 0 && cell->v32 < 65536 ? cell->v32 : 0;
    default: return 0;
    }
}

const RValue* JS_BoundArguments(QxObjectBase* function, int32_t* count) {
    *count = 0;
    RValue* bound = function ? function->FindSlotByName("[[BoundArgs]]") : nullptr;
    if (!bound || bound->Kind() != VALUE_OBJECT) return nullptr;
    QxObjectBase* store = JS_ArrayStore(bound->obj);
    if (!store || !store->slots || store->slotCount <= 0) return nullptr;
    *count = store->slotCount;
    return store->slots;
}

int JS_CallFunctionObject(QxObjectBase* self, RValue* result, CScriptRef* f, int argc, RValue* args) {
    if (!f) return 0;
    if (f->boundSelf.Kind() == VALUE_OBJECT && f->boundSelf.obj) self = f->boundSelf.obj;
    // A bound function passes the arguments bind stored ahead of those of the call.
    int32_t boundCount = 0;
    const RValue* boundArgs = JS_BoundArguments(f, &boundCount);
    std::vector<RValue> joined;
    if (boundCount > 0) {
        joined.resize((size_t)boundCount + (size_t)(argc > 0 ? argc : 0));
        for (int32_t i = 0; i < boundCount; ++i) RValue_Copy(&joined[(size_t)i], &boundArgs[i]);
        for (int i = 0; i < argc; ++i) RValue_Copy(&joined[(size_t)boundCount + (size_t)i], &args[i]);
        argc = (int)joined.size();
        args = joined.data();
    }
    struct FreeJoined {
        std::vector<RValue>& list;
        ~FreeJoined() {
            for (RValue& v : list) RValue_Free(&v);
        }
    } freeJoined{joined};
    CInstance* asInstance = static_cast<CInstance*>(self);
    if (f->code) {
        CCode* code = f->code->code;
        if (code && code->vmBuffer && code->vmBuffer->size > 0) {
            QxObjectBase* locals = Locals_Create(code->localCount);
            if (f->scopeValue.Kind() == VALUE_OBJECT) locals->scope = f->scopeValue.obj;
            int32_t length = LengthOf(f);
            std::vector<RValue> padded;
            RValue* callArgs = args;
            int n = argc;
            if (length > argc) {
                padded.resize((size_t)length);
                for (int i = 0; i < length; ++i) {
                    if (i < argc) RValue_Copy(&padded[(size_t)i], &args[i]);
                    else padded[(size_t)i] = RValue_Undefined();
                }
                callArgs = padded.data();
                n = length;
            }
            // A run started from here reads its arguments through the interpreter's argument area;
            // code that uses its Arguments object finds it in its locals, as enclosed functions do.
            QxObjectBase* arguments = (code->flags & 1) ? JS_CreateArgumentsObject(f, n, callArgs, false) : nullptr;
            VM_ExecCode(code, asInstance, asInstance, result, locals, n, callArgs, arguments);
            for (RValue& v : padded) RValue_Free(&v);
            if (!(code->flags & 3)) QxObjectBase_Free(locals, false);
        } else {
            Script_RunByIndex(Script_Find(f->code->name), asInstance, asInstance, argc, result, args);
        }
    } else if (f->native) {
        GCContextGuard context(self);
        f->native(*result, asInstance, asInstance, argc, args);
    }
    return JS_Unwinding() ? 2 : 0;
}

int JS_CallScriptFunction(QxObjectBase* self, RValue* result, const RValue* function, int argc, RValue* args) {
    if (function->Kind() != VALUE_OBJECT || !JS_IsScriptFunctionObject(function->obj)) return 1;
    return JS_CallFunctionObject(self, result, static_cast<CScriptRef*>(function->obj), argc, args);
}

// ---- Arguments objects ----

static void ArgumentsGetOwnHook(QxObjectBase* obj, RValue* out, const char* name) {
    uint32_t k;
    if (name && JS_IsIndexName(name, &k)) {
        QxObjectBase* store = JS_ArrayStore(obj);
        if (store && store->slots && k < (uint32_t)store->slotCount) {
            *out = store->slots[k];
            return;
        }
    }
    JS_DefaultGetOwnHook(obj, out, name);
}

QxObjectBase* JS_CreateArgumentsObject(QxObjectBase* callee, int argc, const RValue* args, bool strict) {
    QxObjectBase* o = JS_NewObject();
    o->getOwnProperty = ArgumentsGetOwnHook;
    o->className = "Arguments";
    RValue n = RValue_Real(argc);
    JS_AddMember(o, "length", &n, 6);
    int32_t declared = 0;
    RValue length;
    JS_GetProperty(callee, &length, "length");
    if (length.Kind() == VALUE_REAL && length.real > 0 && length.real < 65536) declared = (int32_t)length.real;
    int32_t count = declared > argc ? declared : argc;
    QxObjectBase* store = QxObjectBase_Alloc(count, VALUE_UNDEFINED, true);
    if (!store->slots) store->AllocateSlots(1), store->slotCount = 0;
    store->slotCount = count;
    RValue sv;
    JS_SetObject(&sv, store);
    JS_AddMemberSlot(o, 1, &sv, 0);
    {
        GCContextGuard context(store);
        for (int i = argc - 1; i >= 0; --i) {
            QxSlot_Release(&store->slots[i]);
            RValue_Copy(&store->slots[i], &args[i]);
            store->slots[i].flags = 7;
        }
    }
    if (!strict) {
        RValue c;
        JS_SetObject(&c, callee);
        c.flags = 6;
        JS_DefineOwnProperty(o, "callee", &c, false);
    }
    return o;
}

void JS_Arguments_PutByName(QxObjectBase* obj, const RValue* value, const char* name) {
    uint32_t k;
    if (name && JS_IsIndexName(name, &k)) {
        QxObjectBase* store = JS_ArrayStore(obj);
        if (store && store->slots && k < (uint32_t)store->slotCount) {
            GCContextGuard context(store);
            QxSlot_Release(&store->slots[k]);
            RValue_Copy(&store->slots[k], value);
            store->slots[k].flags = value->flags & ~RVALUE_FLAG_OWNED;
        }
        return;
    }
    RValue v = *value;
    JS_DefineOwnProperty(obj, name, &v, false);
}

// ---- Construction and instanceof ----

void JS_NativeConstruct(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_Free(&result);
    JS_SetObject(&result, JS_NewObject());
}

// The function arrives as self.
void JS_ConstructFromFunction(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    QxObjectBase* obj = JS_NewObject();
    RValue_Free(&result);
    JS_SetObject(&result, obj);
    QxObjectBase* fo = JS_Self(self);
    if (!JS_IsScriptFunctionObject(fo)) return;
    CScriptRef* f = static_cast<CScriptRef*>(fo);
    RValue* proto = f->FindSlot(0);
    obj->prototype = proto && proto->Kind() == VALUE_OBJECT ? proto->obj : nullptr;
    if (obj->prototype) GC_WriteBarrier(obj, obj->prototype);
    if (!f->code) return;
    RValue ignored = RValue_Undefined();
    JS_CallFunctionObject(obj, &ignored, f, argc, args);
    RValue_Free(&ignored);
}

int JS_HasInstance(CScriptRef* f, const RValue* value) {
    if (value->Kind() != VALUE_OBJECT || !value->obj) return 0;
    RValue* p = f->FindSlot(0);
    if (!p || p->Kind() != VALUE_OBJECT || !p->obj) return 2;
    for (QxObjectBase* o = value->obj->prototype; o; o = o->prototype)
        if (o == p->obj) return 1;
    return 0;
}
