// Error objects (the seven classes and their prototypes) and script exceptions: a throw keeps the
// value as the pending exception and hands it to the interpreter, which finds the try record that
// catches it; native code sees the exception in flight through JS_Unwinding and returns at once.
#include <cstring>
#include <string>

#include "objectmodel/gc.h"
#include "objectmodel/js_private.h"
#include "objectmodel/object_model.h"
#include "script/qx_object.h"
#include "vm/vm.h"

namespace {

// The value and the flag are separate because the value outlives the flag: JS_FinishCatch lowers
// the flag while JS_PendingValue can still return the value.
struct ExceptionState {
    RValue pending = RValue_Undefined();
    bool pendingFlag = false;
};
ExceptionState g_exception;

// The positions are shared with kConstructors and JS_Builtins.errorPrototypes, and the numbers
// passed to ThrowClass index them, so 5 is TypeError. Reordering one table means changing them
// all.
const char* const kErrorClasses[7] = {"Error", "EvalError", "RangeError", "ReferenceError",
                                      "SyntaxError", "TypeError", "URIError"};

// A native function has no parameter for the error class, so the index is fixed by the template
// and each class gets its own instance.
template <int N>
void ConstructClass(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    JS_Error_Create(kErrorClasses[N], JS_Builtins.errorPrototypes[N], &result, argc, args);
}
const BuiltinFunction kConstructors[7] = {ConstructClass<0>, ConstructClass<1>, ConstructClass<2>, ConstructClass<3>,
                                          ConstructClass<4>, ConstructClass<5>, ConstructClass<6>};

void Error_ToString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QxObjectBase* r = JS_Self(self);
    // Objects from JS_Error_Create carry the class "Error", while the prototypes carry "[[Error]]"
    // and are therefore refused here.
    if (!r || !r->className || strcmp(r->className, "Error")) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    RValue name = RValue_Unset(), message = RValue_Unset(), nameText = RValue_Undefined(), messageText = RValue_Undefined();
    JS_GetPropertyValueRef(r, &name, "name");
    JS_GetPropertyValueRef(r, &message, "message");
    // If converting the name reports 2, the message is not converted at all. All four values are
    // released and result is left alone.
    if (JS_ToString(&nameText, &name) == 2 || JS_ToString(&messageText, &message) == 2) {
        RValue_Free(&name);
        RValue_Free(&message);
        RValue_Free(&nameText);
        RValue_Free(&messageText);
        return;
    }
    const char* n = JS_Text(&nameText);
    const char* m = JS_Text(&messageText);
    // "TypeError" and "bad" give "TypeError: bad"; if either is empty, the other stands alone
    // without the colon. The text is copied into the string before its sources are freed below.
    std::string text = !*n ? m : !*m ? n : std::string(n) + ": " + m;
    RValue_Free(&result);
    RValue_InitString(&result, text.c_str());
    RValue_Free(&name);
    RValue_Free(&message);
    RValue_Free(&nameText);
    RValue_Free(&messageText);
}

CScriptRef* ErrorClass_Create(const char* className, BuiltinFunction construct, QxObjectBase** prototypeOut,
                              QxObjectBase* parent) {
    QxObjectBase* proto = JS_NewObject();
    proto->className = "[[Error]]";
    proto->prototype = parent;
    *prototypeOut = proto;
    RValue text = RValue_Undefined();
    RValue_InitString(&text, className);
    JS_AddMember(proto, "name", &text, 6);
    RValue_Free(&text);
    RValue_InitString(&text, "");
    JS_AddMember(proto, "message", &text, 6);
    RValue_Free(&text);
    JS_AddMethod(proto, "toString", Error_ToString, 0, 6);
    // The same function serves both calling and constructing, so an error class gives an error
    // object with or without new.
    CScriptRef* ctor = JS_NewFunction(construct, 0, construct);
    RValue v;
    JS_SetObject(&v, ctor);
    JS_AddMember(proto, "constructor", &v, 0);
    JS_SetObject(&v, proto);
    JS_AddMemberSlot(ctor, 0, &v, 6);
    return ctor;
}

void ThrowClass(int n, const char* message) {
    RValue text = RValue_Undefined();
    RValue_InitString(&text, message);
    RValue error = RValue_Undefined();
    JS_Error_Create(kErrorClasses[n], JS_Builtins.errorPrototypes[n], &error, 1, &text);
    // JS_Throw takes its own copy, so the local error can be released afterwards.
    JS_Throw(&error);
    RValue_Free(&text);
    RValue_Free(&error);
}

}  // namespace

void JS_ErrorConstructors_Init() {
    CScriptRef* ctors[7];
    // Index 0 has to come first: the other six take errorPrototypes[0] as their parent, and the
    // first pass fills it in. The object prototype must exist before this runs.
    for (int n = 0; n < 7; ++n)
        ctors[n] = ErrorClass_Create(kErrorClasses[n], kConstructors[n], &JS_Builtins.errorPrototypes[n],
                                     n == 0 ? JS_Builtins.objectPrototype : JS_Builtins.errorPrototypes[0]);
    for (int n = 0; n < 7; ++n) {
        RValue v;
        JS_SetObject(&v, ctors[n]);
        JS_AddGlobal(kErrorClasses[n], &v, 0);
    }
}

void JS_Error_Create(const char* className, QxObjectBase* prototype, RValue* out, int argc, RValue* args) {
    const char* message = argc > 0 ? Arg_GetString(args, 0) : "";
    // The message is copied before out is freed, so that releasing the old value cannot invalidate
    // the text.
    std::string text = message ? message : "";
    QxObjectBase* obj = JS_NewObject();
    JS_MakePlain(obj, prototype, "Error");
    RValue_Free(out);
    JS_SetObject(out, obj);
    RValue v = RValue_Undefined();
    RValue_InitString(&v, text.c_str());
    JS_AddMember(obj, "message", &v, 0);
    RValue_Free(&v);
    RValue_InitString(&v, className);
    JS_AddMember(obj, "name", &v, 0);
    RValue_Free(&v);
    RValue_InitString(&v, "");
    JS_AddMember(obj, "callstack", &v, 0);
    RValue_Free(&v);
    JS_AddConstructorSlot(obj, nullptr);
}

// These helpers return to their caller after raising the error, so native code must return right
// after calling one.
void JS_ThrowTypeError(const char* message) { ThrowClass(5, message); }
void JS_ThrowRangeError(const char* message) { ThrowClass(2, message); }
void JS_ThrowReferenceError(const char* message) { ThrowClass(3, message); }
void JS_ThrowSyntaxError(const char* message) { ThrowClass(4, message); }

void JS_Throw(const RValue* value) {
    RValue copy;
    // Copying before the old value is freed makes it possible to throw the pending value itself
    // again, as obtained from JS_PendingValue.
    RValue_Copy(&copy, value);
    RValue_Free(&g_exception.pending);
    g_exception.pending = copy;
    g_exception.pendingFlag = true;
    // The pending value lives in a global and not inside an object, so the barrier names the top
    // context as the owner of the reference.
    if (copy.Kind() == VALUE_OBJECT) GC_WriteBarrier(GC_GetContextTop(), copy.obj);
    VM_Throw(&g_exception.pending);
}

// This asks the interpreter, while JS_ExceptionPending reads the local flag; JS_FinishCatch and
// JS_ForgetException change only the latter.
bool JS_Unwinding() { return VM_ExceptionPending(); }
bool JS_ExceptionPending() { return g_exception.pendingFlag; }
const RValue* JS_PendingValue() { return &g_exception.pending; }

void JS_FinishCatch() { g_exception.pendingFlag = false; }

// Unlike JS_FinishCatch this also drops the value. The cell is reset to undefined so that the next
// JS_Throw has a valid value to free.
void JS_ForgetException() {
    RValue_Free(&g_exception.pending);
    g_exception.pending = RValue_Undefined();
    g_exception.pendingFlag = false;
}

// Does nothing, and leaves result alone, once the flag has been lowered. Otherwise the kept value
// is thrown again and also copied to result, which must not be the pending cell itself.
void JS_FinishFinally(RValue* result) {
    if (!g_exception.pendingFlag) return;
    VM_Throw(&g_exception.pending);
    RValue_Free(result);
    RValue_Copy(result, &g_exception.pending);
}
