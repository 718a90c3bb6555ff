// Stack and variable instructions: push, push.l, push.g, push.b, push.i, pop, popz and dup.
#include <cstdlib>
#include <cstring>

#include "core/game_data.h"
#include "core/object.h"
#include "objectmodel/gc.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/variables.h"
#include "vm/vm_private.h"

namespace {

// Moves values between the operand stack and variables. A push decodes its operand into a
// Reference, takes any index, target, container and key off the stack, reads the variable and
// leaves a 16-byte RValue in their place. A pop decodes the same way and hands its value to Store,
// or deletes or declares the variable. Negative targets choose among self, other, locals, globals,
// arguments and members of an object. Raw copies between stack and RValue hand over ownership
// without counting, so a popped value must be freed exactly once. The fast handlers cover common
// cases without the full decoding.
constexpr uint32_t kNoOperandReference = 0xA0000000u | 0x0fffffffu;

// A decoded variable operand. index is ARRAY_INDEX_NONE when no index was on the stack, and
// dynamicTarget tells that the target came from the stack instead of the instruction word.
struct Reference {
    int32_t target;
    int32_t id;
    int32_t index;
    bool dynamicTarget;
};

// Pops the array index and the target a reference asks for; returns the stack after them.
uint8_t* PopReference(uint32_t word, const uint8_t* operand, bool hasOperand, uint8_t* sp, Reference* r) {
    uint32_t ref = hasOperand ? Operand_U32(operand) : kNoOperandReference;
    r->index = ARRAY_INDEX_NONE;
    r->target = (int16_t)(word & 0xffff);
    r->dynamicTarget = false;
    // The index lies above the target on the stack, so it must come off first. With both bits
    // clear, sp moves up by two slots, 16 bytes.
    if (!(ref & 0x80000000u)) {
        r->index = Stack_I32(sp);
        sp += VM_SLOT;
    }
    if (!(ref & 0x20000000u)) {
        r->target = Stack_I32(sp);
        sp += VM_SLOT;
        r->dynamicTarget = true;
    }
    // The offset applies to a target from the word and to one from the stack alike.
    if (ref & 0x40000000u) r->target += VARIABLE_USER_BASE;
    r->id = hasOperand ? (int32_t)(ref & 0x0fffffffu) : -1;
    return sp;
}

// Builtin variables are views onto instance fields: only a real instance has them. User variables
// are slots of any object.
bool DirectRead(QxObjectBase* obj, int32_t id, int32_t index, RValue* result) {
    // The old result is released first, so the caller must pass an initialized RValue. On failure
    // it is left unset.
    RValue_Free(result);
    *result = RValue_Unset();
    if (!obj || id < 0) return false;
    if (id < VARIABLE_USER_BASE) {
        CInstance* inst = VM_AsInstance(obj);
        return inst && Variable_GetValue_Direct(inst, id, index, result);
    }
    if (obj->slotCount == 0) return false;
    RValue* cell = obj->FindSlot(id - VARIABLE_USER_BASE);
    return cell && RValue_CopyIndexed(result, cell, index);
}

bool DirectWrite(QxObjectBase* obj, int32_t id, int32_t index, const RValue* value) {
    if (!obj || id < 0) return false;
    if (id < VARIABLE_USER_BASE) {
        CInstance* inst = VM_AsInstance(obj);
        return inst && Variable_SetValue_Direct(inst, id, index, value);
    }
    // An object without slots drops the write and still reports success, so Store raises no error
    // for it.
    if (obj->slotCount == 0) return true;
    RValue_SetIndexed(obj->GetVarSlot(id - VARIABLE_USER_BASE), value, index);
    return true;
}

// Unlike DirectRead it leaves result alone when the object, id or cell is missing, so callers
// start with an unset value and can test for that.
bool ReadSlot(QxObjectBase* obj, int32_t id, int32_t index, RValue* result) {
    if (!obj || id < VARIABLE_USER_BASE || obj->slotCount == 0) return false;
    RValue* cell = obj->FindSlot(id - VARIABLE_USER_BASE);
    if (!cell) return false;
    return RValue_CopyIndexed(result, cell, index);
}

// A global never assigned that names a function reads as that function.
void FunctionFallback(int32_t id, RValue* result) {
    // Any value already read wins, including undefined; the name lookup runs just for unset
    // results.
    if (result->Kind() != VALUE_UNSET || id < VARIABLE_USER_BASE) return;
    const char* name = Variable_NameFromId(nullptr, -5, id);
    int callId = -1;
    if (name && *name && Code_FindFunctionId(name, &callId)) RValue_SetNewScriptRef(result, callId);
}

bool ReadGlobal(int32_t id, int32_t index, RValue* result) {
    bool ok = ReadSlot(Variable_GlobalObject(), id, index, result);
    FunctionFallback(id, result);
    // A global with no slot makes ReadSlot fail, yet the read counts as good once the fallback has
    // put a function reference in result.
    return ok || result->Kind() == VALUE_OBJECT;
}

// The member of an object along its prototype chain; an accessor is read through its getter.
bool ReadMember(QxObjectBase* obj, int32_t id, RValue* result) {
    if (id < VARIABLE_USER_BASE) return false;
    // An unset cell does not hide a member further up the chain, so the search goes on past it.
    for (QxObjectBase* o = obj; o; o = o->prototype) {
        RValue* cell = o->FindSlot(id - VARIABLE_USER_BASE);
        if (!cell || cell->Kind() == VALUE_UNSET) continue;
        if (cell->Kind() == VALUE_OBJECT && cell->obj && cell->obj->objectKind == QX_KIND_NATIVE) {
            // The getter receives the object the read began with, not the prototype that holds the
            // accessor.
            JS_CallGetter(cell->obj, obj, result);
            return true;
        }
        RValue_Free(result);
        RValue_Copy(result, cell);
        return true;
    }
    // A member found nowhere on the chain reads as undefined and is no error.
    RValue_Free(result);
    *result = RValue_Undefined();
    return true;
}

const char* CodeName(const VMExec* s) { return s->name ? s->name : ""; }

// A variable's name for error texts. Targets that reach instances name it from the instance list.
const char* VarName(const VMExec* s, int32_t target, int32_t id) {
    int32_t kind = target;
    // These targets are looked up as instance variables (-1), except that -6 and -8 use the global
    // names (-5) when the id is marked.
    if (target == -3 || target == -4 || target == -6 || target == -8 || (target >= 0 && target < VARIABLE_USER_BASE))
        kind = (target == -6 || target == -8) && Variable_GetMark(id) ? -5 : -1;
    const char* name = Variable_NameFromId(CodeName(s), kind, id);
    return name ? name : "<unknown variable>";
}

// Turns a value into the object a member access works on; false (with the error raised) otherwise.
bool ToContainer(VMExec* state, const RValue& v, int32_t target, int32_t id, int32_t index, RValue* holder, bool write) {
    switch (v.Kind()) {
    case VALUE_OBJECT:
        if (!v.obj) break;
        *holder = v;
        return true;
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
        // With VM_BadRefsIgnore set the false result comes without an error, and the reads then
        // use undefined.
        if (VM_BadRefsIgnore) return false;
        if (v.Kind() == VALUE_UNSET)
            VM_ThrowReferenceError(target == -10 && write ? "Variable %s[%s](%d, %d) cannot be resolved." : "Variable %s.%s(%d, %d) cannot be resolved.",
                                   CodeName(state), Variable_NameFromId(CodeName(state), target, id), id, index);
        else
            VM_ThrowTypeError(target == -10 && write ? "Variable %s[%s](%d, %d) cannot be resolved." : "Variable %s.%s(%d, %d) cannot be resolved.",
                              CodeName(state), Variable_NameFromId(CodeName(state), target, id), id, index);
        return false;
    default:
        break;
    }
    // A pointer value may hold anything a builtin handed out: only the object model makes objects of it.
    RValue converted = RValue_Undefined();
    if (JS_ToObject(&converted, &v) == 0 && converted.Kind() == VALUE_OBJECT && converted.obj) {
        *holder = converted;
        return true;
    }
    RValue_Free(&converted);
    VM_ThrowTypeError("unable to convert to object");
    return false;
}

// The locals chain: the run's locals object and the objects that enclose it.
QxObjectBase* ScopeWithSlot(QxObjectBase* scope, int32_t id) {
    // The innermost scope with a set cell wins. A cell that holds undefined counts as set; an
    // unset one is passed over. Ids below VARIABLE_USER_BASE match no scope and give null.
    for (; scope; scope = scope->scope) {
        RValue* cell = id >= VARIABLE_USER_BASE ? scope->FindSlot(id - VARIABLE_USER_BASE) : nullptr;
        if (cell && cell->Kind() != VALUE_UNSET) return scope;
    }
    return nullptr;
}

// The arguments value of a scope: its first slot holds the object whose second slot holds them
// (the element store of an Arguments object, or an array).
RValue* ScopeArguments(QxObjectBase* scope) {
    if (!scope) return nullptr;
    RValue* first = scope->FindSlot(0);
    if (!first || first->Kind() != VALUE_OBJECT || !first->obj) return nullptr;
    // Slot 1 may hold an object store or an array, so the callers check its kind before they use
    // it.
    return first->obj->FindSlot(1);
}

// Argument n of an element store; null past its end.
RValue* StoredArgument(RValue* arguments, int32_t n) {
    if (arguments->Kind() != VALUE_OBJECT || !arguments->obj) return nullptr;
    QxObjectBase* store = arguments->obj;
    return store->slots && n >= 0 && n < store->slotCount ? &store->slots[n] : nullptr;
}

bool ReadArgument(VMExec* state, int32_t id, RValue* result) {
    // The low byte of the id is the argument number and the next byte tells how many scopes to go
    // out: id 0x0102 is argument 2 of the scope one level up.
    int32_t n = id & 255, levels = (id >> 8) & 255;
    if (levels == 0) {
        RValue_Free(result);
        // An argument that was not passed reads as undefined instead of raising an error.
        if (n < VM_ArgCount && VM_Args) RValue_Copy(result, &VM_Args[n]);
        else *result = RValue_Undefined();
        return true;
    }
    QxObjectBase* scope = state->locals;
    for (int32_t k = 0; k < levels && scope; ++k) scope = scope->scope;
    RValue* arguments = ScopeArguments(scope);
    // No scope at that depth, or one that keeps no arguments, fails the read, and the caller
    // reports it.
    if (!arguments) return false;
    if (arguments->Kind() == VALUE_OBJECT) {
        RValue_Free(result);
        if (RValue* cell = StoredArgument(arguments, n)) RValue_Copy(result, cell);
        else *result = RValue_Undefined();
        result->flags = 0;
        return true;
    }
    return RValue_CopyIndexed(result, arguments, n);
}

int32_t ShownTarget(const VMExec* s, int32_t target) {
    CInstance* self = VM_AsInstance(s->self);
    // Messages name self by its object index when self is an instance, which tells more than the
    // bare -1.
    return (target == -1 && self) ? self->object_index : target;
}

void ReportFailedRead(VMExec* state, const Reference& r) {
    const char* name = VarName(state, r.target, r.id);
    if (!name) name = "<unknown variable>";
    // An index out of range is tested first, then a missing instance; what remains gets the
    // general message.
    if (Array_OutOfRange.failed) {
        VM_Error(state, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                 Array_OutOfRange.first, Array_OutOfRange.second, Array_OutOfRange.rowCount, Array_OutOfRange.rowLength,
                 r.target, name, r.id, r.index);
    } else if (Variable_NotFound) {
        const char* object = Object_Name(r.target);
        VM_Error(state, "Unable to find any instance for object index '%d' name '%s'", r.target, object ? object : "<undefined>");
    } else {
        VM_Error(state, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", ShownTarget(state, r.target), name, r.id, r.index);
    }
}

// The variable read of push.
uint8_t* ReadVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* state) {
    Reference r;
    bool hasOperand = (word & VM_FLAG_OPERAND) != 0;
    sp = PopReference(word, operand, hasOperand, sp, &r);
    RValue object = RValue_Undefined(), key = RValue_Undefined();
    if (!r.dynamicTarget && r.target == -9) {
        // The bytes are taken over from the stack without counting a reference, so object now owns
        // the container and is freed at the end.
        memcpy(&object, sp, sizeof object);
        sp += VM_VALUE;
    } else if (!r.dynamicTarget && r.target == -10) {
        memcpy(&object, sp, sizeof object);
        // The container lies on top with the key below it, each an RValue of 16 bytes.
        memcpy(&key, sp + VM_VALUE, sizeof key);
        sp += 2 * VM_VALUE;
    }
    RValue result = RValue_Unset();
    bool ok = false;
    bool unsetAllowed = g_NewObjectModel;
    // Both failure records are global and are cleared before the read, or ReportFailedRead could
    // describe an earlier failure.
    Variable_NotFound = false;
    Array_ClearOutOfRange();
    if (r.dynamicTarget && (r.target == -9 || r.target == -10)) {
        // A member access needs its container on the stack, which a target known only at run time
        // never put there.
        VM_Error(state, "Push :: Execution Error - Variable references invalid object (%d).%s", r.target,
                 VarName(state, r.target, r.id));
    } else {
        switch (r.target) {
        case -1: ok = DirectRead(state->self, r.id, r.index, &result); break;
        case -2: ok = DirectRead(state->other, r.id, r.index, &result); break;
        // Target -4 reaches no instance, so it fails with the message about a missing instance.
        case -4: Variable_NotFound = true; break;
        case -5: ok = ReadGlobal(r.id, r.index, &result); break;
        case -6:
            // A marked id goes to the globals, any other to self.
            ok = Variable_GetMark(r.id) ? ReadGlobal(r.id, r.index, &result) : DirectRead(state->self, r.id, r.index, &result);
            break;
        case -7: ok = ReadSlot(state->locals, r.id, r.index, &result); break;
        case -8:
            ok = r.id >= VARIABLE_USER_BASE && ReadSlot(state->locals, r.id, r.index, &result);
            // A local that is missing or unset falls back to self. DirectRead frees result first,
            // so nothing from the failed try remains.
            if (!ok || result.Kind() == VALUE_UNSET) ok = DirectRead(state->self, r.id, r.index, &result);
            break;
        case -9: {
            RValue holder;
            ok = true;
            unsetAllowed = true;
            if (ToContainer(state, object, r.target, r.id, r.index, &holder, false)) {
                ReadMember(holder.obj, r.id, &result);
                if (&holder != &object && holder.obj != object.obj) RValue_Free(&holder);
            } else {
                result = RValue_Undefined();
            }
            break;
        }
        case -10: {
            ok = true;
            unsetAllowed = true;
            // An array value is indexed directly by the key turned into an int32; no object is
            // made for it.
            if (object.Kind() == VALUE_ARRAY) {
                double d = key.Kind() == VALUE_REAL || key.Kind() == VALUE_BOOL ? key.real : RValue_ToReal(&key);
                ok = RValue_CopyIndexed(&result, &object, Real_ToInt32(d));
                break;
            }
            RValue holder;
            if (!ToContainer(state, object, r.target, r.id, r.index, &holder, false)) {
                result = RValue_Undefined();
                break;
            }
            // Objects of class "Array" take the key as a value. For others the key becomes a new
            // string, which must be freed after the lookup.
            if (holder.obj->className && !strcmp(holder.obj->className, "Array")) {
                JS_ArrayGetElement(holder.obj, &key, &result);
            } else {
                char* name = JS_ToNewString(&key);
                JS_GetPropertyValue(holder.obj, name, &result);
                Code_FreeMemory(name);
            }
            if (holder.obj != object.obj) RValue_Free(&holder);
            // A missing property reads as undefined, so the unset state does not leave this case.
            if (result.Kind() == VALUE_UNSET) result = RValue_Undefined();
            break;
        }
        case -11: ok = Variable_GetScoped(r.id, r.index, &result); break;
        case -12: {
            QxObjectBase* scope = ScopeWithSlot(state->locals, r.id);
            ok = scope && ReadSlot(scope, r.id, r.index, &result);
            break;
        }
        case -13: ok = ReadArgument(state, r.id, &result); break;
        // Target -14 reads no variable and pushes the unset value itself.
        case -14: ok = true; unsetAllowed = true; break;
        default:
            // Target -3 and numbers from 0 up are resolved by Variable_GetValue; other negative
            // targets leave ok false and end in the read error.
            if (r.target == -3 || r.target >= 0) ok = Variable_GetValue(r.target, r.id, r.index, &result);
            break;
        }
        if (!ok) {
            ReportFailedRead(state, r);
        } else if (result.Kind() == VALUE_UNSET && !unsetAllowed) {
            const char* object = Variable_TargetObjectName(ShownTarget(state, r.target));
            const char* name = VarName(state, r.target, r.id);
            VM_Error(state, "Variable %s.%s(%d, %d) not set before reading it.", object, name ? name : "<unknown variable>",
                     r.id, r.index);
        }
    }
    // Freed after the error texts and the read, since the value may come out of the container.
    // Both are undefined when the instruction took no container.
    RValue_Free(&object);
    RValue_Free(&key);
    // A result is pushed even after an error, so the stack keeps the shape that the following
    // instructions expect.
    sp -= VM_VALUE;
    memcpy(sp, &result, sizeof result);
    return sp;
}

// ---- Stores ----

void StoreMember(VMExec* state, const Reference& r, const RValue& container, const RValue& key, const RValue* value) {
    if (r.target == -10 && container.Kind() == VALUE_ARRAY) {
        RValue array = container;
        double d = key.Kind() == VALUE_REAL || key.Kind() == VALUE_BOOL ? key.real : RValue_ToReal(&key);
        RefArray_SetValue(&array, value, Real_ToInt32(d));
        return;
    }
    RValue holder;
    // ToContainer has dealt with the error by now, so the store is simply dropped.
    if (!ToContainer(state, container, r.target, r.id, r.index, &holder, true)) return;
    QxObjectBase* obj = holder.obj;
    if (r.target == -10) {
        char* name = JS_ToNewString(&key);
        JS_PutProperty(obj, name, value);
        Code_FreeMemory(name);
    } else if (r.id >= VARIABLE_USER_BASE) {
        int32_t slot = r.id - VARIABLE_USER_BASE;
        RValue* own = obj->FindSlot(slot);
        QxObjectBase* accessor = nullptr;
        if (own && own->Kind() == VALUE_OBJECT && own->obj && own->obj->objectKind == QX_KIND_NATIVE) accessor = own->obj;
        // The prototype chain is searched for a setter only when the object has no cell of its
        // own; an own cell, even an unset one, hides inherited accessors.
        if (!own)
            for (QxObjectBase* p = obj->prototype; p && !accessor; p = p->prototype)
                if (RValue* cell = p->FindSlot(slot); cell && cell->Kind() == VALUE_OBJECT && cell->obj && cell->obj->objectKind == QX_KIND_NATIVE)
                    accessor = cell->obj;
        if (accessor) {
            // The setter gets the object being written to, even when the accessor sits on a
            // prototype.
            JS_CallSetter(accessor, obj, value);
        } else if (own || obj->IsExtensible()) {
            RValue* cell = own ? own : obj->GetVarSlot(slot);
            // A cell that is new or was unset gets its three low flag bits set; bit 2 among them
            // is what DeleteVariable requires. An existing member is not given them again.
            bool fresh = !own || cell->Kind() == VALUE_UNSET;
            RValue_SetIndexed(cell, value, r.index);
            if (fresh) cell->flags = (cell->flags & RVALUE_FLAG_OWNED) | 7;
        }
    }
    if (holder.obj != container.obj) RValue_Free(&holder);
}

bool StoreArgument(VMExec* state, int32_t id, const RValue* value) {
    int32_t n = id & 255, levels = (id >> 8) & 255;
    RValue* cell = nullptr;
    if (levels == 0) {
        // Level 0 writes into the running script's own arguments. Reading past the last one gives
        // undefined, but storing there leaves cell null and raises the error below.
        if (n < VM_ArgCount && VM_Args) cell = &VM_Args[n];
    } else {
        QxObjectBase* scope = state->locals;
        for (int32_t k = 0; k < levels && scope; ++k) scope = scope->scope;
        RValue* arguments = ScopeArguments(scope);
        if (arguments && arguments->Kind() == VALUE_ARRAY) {
            RefArray_SetValue(arguments, value, n);
            return true;
        }
        if (arguments && (cell = StoredArgument(arguments, n))) {
            // The guard names the object that owns the store and stays in force while the old
            // value is released and the new one copied in.
            GCContextGuard context(arguments->obj);
            QxSlot_Release(cell);
            RValue_Copy(cell, value);
            cell->flags = 7;
            return true;
        }
    }
    if (!cell) {
        VM_Error(state, "Unable to find any instance for argument scope '%d / %d'", n, levels);
        return true;
    }
    RValue_SetIndexed(cell, value, ARRAY_INDEX_NONE);
    return true;
}

bool StoreSlot(QxObjectBase* obj, int32_t id, int32_t index, const RValue* value) {
    if (!obj || id < VARIABLE_USER_BASE) return false;
    // Success without a store, as in DirectWrite: an object without slots takes no variables here.
    if (obj->slotCount == 0) return true;
    RValue_SetIndexed(obj->GetVarSlot(id - VARIABLE_USER_BASE), value, index);
    return true;
}

void Store(VMExec* state, const Reference& r, const RValue& container, const RValue& key, const RValue* value) {
    bool ok = true;
    Array_ClearOutOfRange();
    switch (r.target) {
    case -1: ok = DirectWrite(state->self, r.id, r.index, value); break;
    case -2: ok = DirectWrite(state->other, r.id, r.index, value); break;
    case -5: if (r.id >= VARIABLE_USER_BASE) Variable_SetGlobal(r.id, r.index, value); else ok = false; break;
    case -6:
    case -8:
        // Marked user variables go to the globals, the rest to self.
        if (Variable_GetMark(r.id) && r.id >= VARIABLE_USER_BASE) Variable_SetGlobal(r.id, r.index, value);
        else ok = DirectWrite(state->self, r.id, r.index, value);
        break;
    case -7: ok = StoreSlot(state->locals, r.id, r.index, value); break;
    case -9:
    case -10:
        // A target popped at run time brings no container with it, so there is nothing to store
        // into.
        if (r.dynamicTarget) {
            VM_Error(state, "Pop :: Execution Error - Variable references invalid object (%d).%s", r.target,
                     VarName(state, r.target, r.id));
            return;
        }
        // StoreMember raises its own errors, so the common failure report below is skipped.
        StoreMember(state, r, container, key, value);
        return;
    case -11: Variable_SetScoped(r.id, r.index, value); break;
    case -12: {
        QxObjectBase* scope = ScopeWithSlot(state->locals, r.id);
        // The store changes the scope that already has the variable set; if none does, it fails
        // and no new local is made.
        ok = scope && StoreSlot(scope, r.id, r.index, value);
        break;
    }
    case -13: StoreArgument(state, r.id, value); return;
    default:
        if (r.target >= 0) {
            ok = Variable_SetValue(r.target, r.id, r.index, value);
            if (!ok && !Array_OutOfRange.failed) return;   // the no-instance error is raised by the set
        } else {
            VM_Error(state, "Pop :: Execution Error - Variable references invalid object (%d).%s", r.target,
                     VarName(state, r.target, r.id));
            return;
        }
        break;
    }
    // A bad index is recorded apart from the return value, so a store that reported success can
    // still end in the range error.
    if (ok && !Array_OutOfRange.failed) return;
    const char* name = VarName(state, r.target, r.id);
    if (!name) name = "<unknown variable>";
    if (Array_OutOfRange.failed)
        VM_Error(state, "Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                 Array_OutOfRange.first, Array_OutOfRange.second, Array_OutOfRange.rowCount, Array_OutOfRange.rowLength,
                 r.target, name, r.id, r.index);
    else
        VM_Error(state, "Pop :: Execution Error - Variable set failed %s - read only variable?", name);
}

// The delete form: true when the variable is gone afterwards.
bool DeleteVariable(VMExec* state, const Reference& r, const RValue& container, const RValue& key) {
    switch (r.target) {
    case -9:
    case -10: {
        if (container.Kind() == VALUE_UNSET) {
            VM_ThrowReferenceError("Cannot find variable to delete");
            return false;
        }
        if (container.Kind() != VALUE_OBJECT || !container.obj) return false;
        QxObjectBase* obj = container.obj;
        // Both branches produce a copy, so one Code_FreeMemory below serves either name.
        char* name = r.target == -10 ? JS_ToNewString(&key) : String_Duplicate(Variable_NameFromId(CodeName(state), -9, r.id));
        RValue result = RValue_Bool(true);
        bool answer = true;
        if (obj->deleteProperty) {
            obj->deleteProperty(obj, &result, name ? name : "", false);
            // A hook result that is neither bool nor real counts as deleted.
            answer = result.Kind() == VALUE_BOOL || result.Kind() == VALUE_REAL ? result.real > 0.5 : true;
        } else if (RValue* cell = name ? obj->FindSlotByName(name) : nullptr; cell && cell->Kind() != VALUE_UNSET) {
            if (cell->flags & 2) {
                QxSlot_Release(cell);
                *cell = RValue_Unset();
            } else {
                answer = false;
            }
        }
        RValue_Free(&result);
        Code_FreeMemory(name);
        return answer;
    }
    case -7: {
        RValue* cell = state->locals && r.id >= VARIABLE_USER_BASE ? state->locals->FindSlot(r.id - VARIABLE_USER_BASE) : nullptr;
        return cell && cell->Kind() == VALUE_UNDEFINED;
    }
    case -12: {
        QxObjectBase* scope = ScopeWithSlot(state->locals, r.id);
        if (!scope) return false;
        // The cell cannot be null here, because ScopeWithSlot has just found it set in this scope.
        RValue* cell = scope->FindSlot(r.id - VARIABLE_USER_BASE);
        if (!(cell->flags & 2)) return false;
        QxSlot_Release(cell);
        *cell = RValue_Unset();
        return true;
    }
    case -11: return Variable_DeleteScoped(r.id, r.index);
    default: return false;
    }
}

// Reads a stored value of the type into an RValue that holds what it takes.
uint8_t* TakeValue(int type, uint8_t* p, bool int64AsReal, RValue* out) {
    switch (type) {
    case VM_TYPE_REAL: *out = RValue_Real(Stack_Real(p)); return p + VM_SLOT;
    case VM_TYPE_INT32: *out = RValue_Real(Stack_I32(p)); return p + VM_SLOT;
    // As a real an int64 loses exactness beyond 2^53: 9007199254740993 becomes 9007199254740992.
    // DoPop asks for that when the first type is int32.
    case VM_TYPE_INT64:
        *out = int64AsReal ? RValue_Real((double)Stack_I64(p)) : RValue_Int64(Stack_I64(p));
        return p + VM_SLOT;
    case VM_TYPE_BOOL: *out = RValue_Bool(Stack_I32(p) != 0); return p + VM_SLOT;
    case VM_TYPE_STRING:
        *out = RValue_Undefined();
        // The string pointer moves from the stack into out with its reference, so no count is
        // added and freeing out releases the string.
        out->str = Stack_String(p);
        out->kind = VALUE_STRING;
        return p + VM_SLOT;
    default: memcpy(out, p, sizeof *out); return p + VM_VALUE;
    }
}

uint8_t* Rotate(uint32_t word, uint8_t* sp, VMExec* state) {
    // current is the byte offset of this pop; divided by 4 it leads through index to the checked
    // instruction, whose aux fields hold native byte counts.
    const VMInstruction& in = state->handlers[state->index[state->current >> 2]];
    // aux packs the size of the top part in its low byte and the size of the part below it above
    // that: 8208 means 16 bytes on top and 32 below. The top part must fit the 16-byte held
    // buffer.
    int32_t top = in.aux & 0xff, move = in.aux >> 8, drop = in.aux2;
    if (top && move) {
        uint8_t held[VM_VALUE];
        memcpy(held, sp, (size_t)top);
        // The lower part moves up to sp and the held bytes go under it, so values A, B, C with A
        // on top become B, C, A. The regions can overlap, hence memmove. Ownership moves along
        // with the bytes.
        memmove(sp, sp + top, (size_t)move);
        memcpy(sp + move, held, (size_t)top);
    }
    return sp + drop;
}

}  // namespace

uint8_t* DoPush(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* state) {
    switch (VM_Type1(word)) {
    case VM_TYPE_REAL: sp -= VM_SLOT; Stack_SetReal(sp, Operand_Real(operand)); return sp;
    case VM_TYPE_INT64: sp -= VM_SLOT; Stack_SetI64(sp, Operand_I64(operand)); return sp;
    case VM_TYPE_FLOAT: sp -= VM_SLOT; Stack_SetF32(sp, Operand_F32(operand)); return sp;
    case VM_TYPE_INT32:
    case VM_TYPE_BOOL: sp -= VM_SLOT; Stack_SetI32(sp, Operand_I32(operand)); return sp;
    // The stack owns a string of its own, made anew by each push; the pop that takes it releases
    // it.
    case VM_TYPE_STRING: sp -= VM_SLOT; Stack_SetString(sp, VM_NewString(VM_StringTableText(Operand_U32(operand)))); return sp;
    case VM_TYPE_DEBUG_STRING: {
        uint32_t i = Operand_U32(operand);
        const char* text = (VM_DebugStrings && i < (uint32_t)VM_DebugStringCount) ? VM_DebugStrings[i] : nullptr;
        sp -= VM_SLOT;
        // A missing debug string is pushed as a null pointer, which VM_StringText reads as empty
        // text.
        Stack_SetString(sp, text ? VM_NewString(text) : nullptr);
        return sp;
    }
    // The low 16 bits are sign-extended, so 0xFFFF pushes -1.
    case VM_TYPE_IMMEDIATE: sp -= VM_SLOT; Stack_SetI32(sp, (int16_t)(word & 0xffff)); return sp;
    case VM_TYPE_VARIABLE: {
        // An argument of the running script: the commonest read of script code.
        uint32_t ref = (word & VM_FLAG_OPERAND) ? Operand_U32(operand) : 0;
        // The mask accepts no index, a target in the word, no target offset and level 0. Reference
        // 0xA0000002 passes and reads argument 2; 0xA0000102 has level 1 and goes through
        // ReadVariable, as does a push without an operand.
        if ((int16_t)(word & 0xffff) == -13 && (ref & 0xE000FF00u) == 0xA0000000u) {
            int32_t n = (int32_t)(ref & 0xff);
            sp -= VM_VALUE;
            RValue* out = Stack_Value(sp);
            if (n < VM_ArgCount && VM_Args) {
                const RValue* a = &VM_Args[n];
                // A real holds nothing to count, so a plain copy will do; other kinds go through
                // RValue_Copy.
                if (a->kind == VALUE_REAL) *out = *a, out->flags = 0;
                else RValue_Copy(out, a);
            } else {
                *out = RValue_Undefined();
            }
            return sp;
        }
        return ReadVariable(word, sp, operand, state);
    }
    default: return sp;
    }
}

uint8_t* DoPushImmediate(uint32_t word, uint8_t* sp, const uint8_t*, VMExec*) {
    sp -= VM_SLOT;
    Stack_SetI32(sp, (int16_t)(word & 0xffff));
    return sp;
}

uint8_t* DoPushLocal(uint32_t, uint8_t* sp, const uint8_t* operand, VMExec* state) {
    int32_t id = (int32_t)(Operand_U32(operand) & 0x0fffffffu);
    QxObjectBase* locals = state->locals;
    // The cast makes an id below VARIABLE_USER_BASE a huge number: one below it gives 0xFFFFFFFF,
    // which fails the capacity test with no separate check.
    uint32_t slot = (uint32_t)(id - VARIABLE_USER_BASE);
    if (locals && locals->slots && slot < locals->capacity && locals->slots[slot].kind == VALUE_REAL) {
        sp -= VM_VALUE;
        RValue* out = Stack_Value(sp);
        *out = locals->slots[slot];
        out->flags = 0;
        return sp;
    }
    RValue result = RValue_Unset();
    // The return value is not needed: a missing local and an unset one both leave result unset and
    // raise the same error.
    ReadSlot(state->locals, id, ARRAY_INDEX_NONE, &result);
    if (result.Kind() == VALUE_UNSET)
        VM_Error(state, "local variable %s(%d, %d) not set before reading it.", Variable_NameFromId(CodeName(state), -7, id),
                 id, (int32_t)0x80000000);
    sp -= VM_VALUE;
    memcpy(sp, &result, sizeof result);
    return sp;
}

uint8_t* DoPushGlobal(uint32_t, uint8_t* sp, const uint8_t* operand, VMExec* state) {
    int32_t id = (int32_t)(Operand_U32(operand) & 0x0fffffffu);
    RValue result = RValue_Unset();
    // No function fallback is made here as ReadGlobal does, so a global that is still unset raises
    // the error.
    ReadSlot(Variable_GlobalObject(), id, ARRAY_INDEX_NONE, &result);
    if (result.Kind() == VALUE_UNSET) {
        const char* name = Variable_NameFromId(CodeName(state), -5, id);
        VM_Error(state, "global variable name '%s' index (%d) not set before reading it.", name ? name : "", id);
    }
    sp -= VM_VALUE;
    memcpy(sp, &result, sizeof result);
    return sp;
}

uint8_t* DoPushBuiltin(uint32_t, uint8_t* sp, const uint8_t* operand, VMExec* state) {
    int32_t id = (int32_t)(Operand_U32(operand) & 0x0fffffffu);
    // The zero is what gets pushed when a global builtin has no getter, and also after an error.
    RValue result = RValue_Real(0);
    const BuiltinVariable* v = Variable_BuiltIn_Get(id);
    if (!v) {
        VM_Error(state, "DoPushBuiltin :: variable index is out of range %d max is %d", id, Variable_BuiltIn_Count());
    } else if (id < Variable_BuiltIn_FirstGlobal()) {
        // An instance's builtin variable has nothing to read without the instance.
        CInstance* self = VM_AsInstance(state->self);
        if (self && v->getter) v->getter(self, ARRAY_INDEX_NONE, &result);
        else VM_Error(state, "DoPushBuiltin :: variable index is out of range %d max is %d", id, Variable_BuiltIn_Count());
    } else if (v->getter) {
        // Builtins from the first global on belong to no instance, so their getter is called with
        // null.
        v->getter(nullptr, ARRAY_INDEX_NONE, &result);
    }
    sp -= VM_VALUE;
    memcpy(sp, &result, sizeof result);
    return sp;
}

uint8_t* DoPop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* state) {
    int t1 = VM_Type1(word), t2 = VM_Type2(word);
    // The immediate form is the rotation; it has no reference to decode.
    if (t1 == VM_TYPE_IMMEDIATE) return Rotate(word, sp, state);
    bool hasOperand = (word & VM_FLAG_OPERAND) && VM_OperandSizes[t1] >= 4;
    Reference r;
    RValue value = RValue_Undefined(), container = RValue_Undefined(), key = RValue_Undefined();
    auto popContainer = [&](uint8_t* p) {
        // Must match ReadVariable: a target popped at run time has no container below it, and
        // taking one would shift the rest of the stack.
        if (r.dynamicTarget) return p;
        if (r.target == -9) {
            memcpy(&container, p, sizeof container);
            p += VM_VALUE;
        } else if (r.target == -10) {
            memcpy(&container, p, sizeof container);
            memcpy(&key, p + VM_VALUE, sizeof key);
            p += 2 * VM_VALUE;
        }
        return p;
    };
    // The first type decides the stack order. With int32 the value lies on top, above index,
    // target and container; with the other types it lies below them. Decoding in the wrong order
    // would take an index for a value.
    if (t1 == VM_TYPE_INT32) {
        sp = TakeValue(t2, sp, true, &value);
        sp = PopReference(word, operand, hasOperand, sp, &r);
        sp = popContainer(sp);
    } else {
        sp = PopReference(word, operand, hasOperand, sp, &r);
        sp = popContainer(sp);
        // Second type 8 is the delete form: no value is on the stack, and a bool RValue telling
        // whether the variable is gone is pushed.
        if (t2 == 8) {
            bool gone = DeleteVariable(state, r, container, key);
            RValue_Free(&container);
            RValue_Free(&key);
            RValue b = RValue_Bool(gone);
            sp -= VM_VALUE;
            memcpy(sp, &b, sizeof b);
            return sp;
        }
        if (t2 == 9) {
            // Second type 9 gives a local its first value, undefined, and takes no value off the
            // stack. The id must lie above VARIABLE_USER_BASE, since slot 0 of a locals object is
            // where ScopeArguments looks for the arguments.
            if (r.target == -12 && r.id > VARIABLE_USER_BASE && state->locals) {
                RValue undefined = RValue_Undefined();
                StoreSlot(state->locals, r.id, ARRAY_INDEX_NONE, &undefined);
            }
            RValue_Free(&container);
            RValue_Free(&key);
            return sp;
        }
        sp = TakeValue(t2, sp, false, &value);
    }
    // Bit 0x10000000 clears flag bit 2 of the value, the bit DeleteVariable tests before it
    // removes a variable.
    if (operand && hasOperand && (Operand_U32(operand) & 0x10000000u)) value.flags &= ~2u;
    if (g_NewObjectModel && value.Kind() == VALUE_UNSET) {
        VM_ThrowReferenceError("Attempting to set variable %s to an invalid value", VarName(state, r.target, r.id));
    } else {
        Store(state, r, container, key, &value);
    }
    // Store receives the value as const and does not take it over, so the reference that came off
    // the stack is given back here, after failed stores as well.
    RValue_Free(&value);
    RValue_Free(&container);
    RValue_Free(&key);
    return sp;
}

uint8_t* VM_PopLocalFast(uint32_t, uint8_t* sp, const uint8_t* operand, VMExec* state) {
    uint32_t ref = Operand_U32(operand);
    int32_t index = ARRAY_INDEX_NONE;
    if (!(ref & 0x80000000u)) {
        index = Stack_I32(sp);
        sp += VM_SLOT;
    }
    // A target on the stack is skipped unread, because this handler writes to the locals in any
    // case.
    if (!(ref & 0x20000000u)) sp += VM_SLOT;
    RValue* value = Stack_Value(sp);
    int32_t id = (int32_t)(ref & 0x0fffffffu);
    QxObjectBase* locals = state->locals;
    if (locals && locals->slotCount != 0 && id >= VARIABLE_USER_BASE) {
        int32_t slot = id - VARIABLE_USER_BASE;
        // A slot inside the allocated range is reached directly; one beyond it is looked up or
        // added.
        RValue* cell = (locals->slots && (uint32_t)slot < locals->capacity) ? &locals->slots[slot] : QxObjectBase_GetOrAddSlot(locals, slot);
        // The old cell must be checked too: a plain copy over a string would lose its reference.
        // An indexed store always takes the long way.
        if (index == ARRAY_INDEX_NONE && !RValue_NeedsFree(*cell) && !RValue_NeedsFree(*value)) {
            // Neither side holds anything to count: a plain copy is the whole store.
            if (ref & 0x10000000u) value->flags &= ~2u;
            memcpy(cell, value, sizeof *cell);
            return sp + VM_VALUE;
        }
        if (ref & 0x10000000u) value->flags &= ~2u;
        RValue_SetIndexed(cell, value, index);
    }
    // Reached after a counted store and also when there is no local to write, so the popped value
    // is released on both paths.
    RValue_Free(value);
    return sp + VM_VALUE;
}

uint8_t* VM_ConvIntToVarFast(uint32_t, uint8_t* sp, const uint8_t*, VMExec*) {
    // The integer must be read before sp moves: the 16-byte value written next covers the slot it
    // came from. The stack grows by 8 bytes.
    RValue v = RValue_Real(Stack_I32(sp));
    sp -= VM_VALUE - VM_SLOT;
    memcpy(sp, &v, sizeof v);
    return sp;
}

uint8_t* DoPopNull(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* state) {
    // Opcode 0xFF shares this handler and goes to VM_Break before its type bits are looked at.
    if ((word >> 24) == 0xFF) return VM_Break(word, sp, operand, state, true);
    switch (VM_Type1(word)) {
    case VM_TYPE_REAL: case VM_TYPE_INT64: case VM_TYPE_FLOAT: case VM_TYPE_INT32: case VM_TYPE_BOOL:
        return sp + VM_SLOT;
    case VM_TYPE_STRING:
        VM_ReleaseSlot(sp, VM_CLASS_STRING);
        return sp + VM_SLOT;
    case VM_TYPE_VARIABLE:
        // An unset value means the expression named no variable. The error is raised, and sp still
        // moves past the value.
        if (Stack_Value(sp)->Kind() == VALUE_UNSET) VM_ThrowReferenceError("DoPopNull : Could not find variable");
        else VM_ReleaseSlot(sp, VM_CLASS_VALUE);
        return sp + VM_VALUE;
    default: return sp;
    }
}

uint8_t* DoDup(uint32_t word, uint8_t* sp, const uint8_t*, VMExec*) {
    int type = VM_Type1(word);
    int cls = VM_ClassOfType(type);
    if (cls < 0) return sp;
    int32_t width = VM_ClassWidth(cls);
    // Bits 8 to 14 choose the swap mode. When they are zero, the counts taken below with 0x7fff
    // are at most 255.
    int swap = (int)((word >> 8) & 0x7f);
    if (swap != 0) {
        if (type != VM_TYPE_VARIABLE) {
            Runtime_RaiseError("Argument type %d currently unhandled by DoDup swap mode", type);
            return sp;
        }
        // The swap exchanges the top n values with the m values under them: with n = 1 and m = 2,
        // A, B, C from the top become B, C, A. Raw bytes move, so no reference count changes.
        int n = (int)((word >> 4) & 0xf), m = (int)(word & 0xf);
        if (n == 0 || m == 0) return sp;
        size_t top = (size_t)n * VM_VALUE, under = (size_t)m * VM_VALUE;
        uint8_t* held = (uint8_t*)malloc(top);
        memcpy(held, sp, top);
        memmove(sp, sp + top, under);
        memcpy(sp + under, held, top);
        free(held);
        return sp;
    }
    // A copy must own what it holds, since both it and the original are released later. Values go
    // through RValue_Copy, strings are made anew, and plain numbers are copied as bytes.
    auto copyInto = [&](uint8_t* to, uint8_t* from) {
        if (cls == VM_CLASS_VALUE) {
            RValue copy;
            RValue_Copy(&copy, Stack_Value(from));
            memcpy(to, &copy, sizeof copy);
        } else if (cls == VM_CLASS_STRING) {
            RefString* s = Stack_String(from);
            Stack_SetString(to, s ? VM_NewString(VM_StringText(s)) : nullptr);
        } else {
            memcpy(to, from, (size_t)width);
        }
    };
    // Bit 0x8000 pushes a copy of the value k places below the top; k = 0 repeats the top itself.
    // The source address is taken before sp moves.
    if (word & 0x8000) {
        int32_t k = (int32_t)(word & 0x7fff);
        uint8_t* from = sp + (size_t)k * width;
        sp -= width;
        copyInto(sp, from);
        return sp;
    }
    // The field holds the count less one, so 0 copies one value and 1 copies two: A, B becomes A,
    // B, A, B with the order kept. base remembers the old top, because sp has moved below it
    // before the copying starts.
    int32_t count = (int32_t)(word & 0x7fff) + 1;
    uint8_t* base = sp;
    sp -= (size_t)count * width;
    for (int32_t i = 0; i < count; ++i) copyInto(sp + (size_t)i * width, base + (size_t)i * width);
    return sp;
}
