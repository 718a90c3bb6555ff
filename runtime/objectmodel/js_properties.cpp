// Properties of script objects: the own-property hooks and their defaults, reads along the
// prototype chain, assignment, definition and deletion, accessor pairs, property descriptors and
// the enumeration of own properties.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/runtime_error.h"
#include "script/code.h"
#include "objectmodel/gc.h"
#include "objectmodel/js_private.h"
#include "objectmodel/object_model.h"
#include "script/instance.h"
#include "script/qx_object.h"
#include "script/variables.h"

namespace {

// Hooks are inherited like properties: an object without one uses that of its nearest prototype.
// The two finders below work the same way. The chain has to end in null, or these loops would not
// stop.
QxGetOwnPropertyHook NearestGetOwn(QxObjectBase* obj) {
    for (QxObjectBase* o = obj; o; o = o->prototype)
        if (o->getOwnProperty) return o->getOwnProperty;
    return nullptr;
}

// Null sends JS_DefineOwnProperty to JS_DefaultPutHook.
QxDefinePropertyHook NearestPut(QxObjectBase* obj) {
    for (QxObjectBase* o = obj; o; o = o->prototype)
        if (o->defineProperty) return o->defineProperty;
    return nullptr;
}

// Null sends JS_DeletePropertyNearest to JS_DeleteProperty.
QxDeletePropertyHook NearestDelete(QxObjectBase* obj) {
    for (QxObjectBase* o = obj; o; o = o->prototype)
        if (o->deleteProperty) return o->deleteProperty;
    return nullptr;
}

// Treats a property that holds undefined like one that is missing. Code that must tell the two
// apart compares with VALUE_UNSET itself, as JS_GetProperty does.
bool IsNothing(const RValue& v) { return v.Kind() == VALUE_UNDEFINED || v.Kind() == VALUE_UNSET; }

// Same value for the define algorithm: NaN never matches, bools never match.
bool SameValue(const RValue& a, const RValue& b) {
    uint32_t k = a.Kind();
    // Kinds must agree exactly, so an int32 1 and a real 1 are different values here. That matters
    // when a read-only property is defined again.
    if (k != b.Kind() || k > 12) return false;
    switch (k) {
    case VALUE_REAL: return a.real == b.real;
    case VALUE_STRING: return strcmp(JS_Text(&a), JS_Text(&b)) == 0;
    case VALUE_UNDEFINED: case VALUE_NULL: return true;
    case VALUE_OBJECT: return a.obj == b.obj;
    case VALUE_INT32: return a.v32 == b.v32;
    case VALUE_INT64: return a.v64 == b.v64;
    default: return a.v64 == b.v64;
    }
}

// Stores a copy of value into a member cell with the given attributes.
void StoreCell(RValue* cell, const RValue* value, uint32_t flags) {
    // The old content is released before the copy, so value must not point into the same cell. The
    // owned bit is kept as it stands after the copy and is never taken from flags; the attributes
    // come from flags alone.
    QxSlot_Release(cell);
    RValue_Copy(cell, value);
    cell->flags = (cell->flags & RVALUE_FLAG_OWNED) | (flags & ~RVALUE_FLAG_OWNED);
}

}  // namespace

// A pair is recognised by its object kind, which NewPairObject sets. Slot 0 holds the getter and
// slot 1 the setter.
bool JS_IsAccessorPair(const RValue* v) {
    return v->Kind() == VALUE_OBJECT && v->obj && v->obj->objectKind == QX_KIND_NATIVE;
}

bool JS_IsIndexName(const char* name, uint32_t* index) {
    uint64_t n = 0;
    for (const char* p = name; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        n = n * 10 + (uint64_t)(*p - '0');
        // Clamping inside the loop keeps n * 10 far below the 64-bit limit however long the name
        // is. Leading zeros are accepted, so "007" gives 7. When false is returned, *index is not
        // written.
        if (n > 0xffffffffull) n = 0xffffffffull;
    }
    *index = (uint32_t)n;
    return true;
}

// ---- Hooks ----

void JS_DefaultGetOwnHook(QxObjectBase* obj, RValue* out, const char* name) {
    *out = RValue_Unset();
    if (!obj || !name) return;
    // An object with neither a name map nor slots cannot hold a member, so the name lookup is
    // skipped.
    if (!obj->varMap && !obj->slots) return;
    int32_t slot = Variable_SlotForName(obj, name);
    if (slot < 0) return;
    // The cell is assigned together with its flags, and callers such as JS_CanPut read the
    // attributes from them. Callers in this file do not free what they get this way;
    // JS_GetPropertyValueRef makes a copy for those who need their own.
    if (RValue* cell = obj->FindSlot(slot)) *out = *cell;
}

void JS_GetOwnProperty(QxObjectBase* obj, RValue* out, const char* name) {
    *out = RValue_Unset();
    // The hook may come from a prototype but it runs on obj, so the answer is still about obj's
    // own property.
    if (QxGetOwnPropertyHook hook = NearestGetOwn(obj)) hook(obj, out, name);
}

void JS_GetProperty(QxObjectBase* obj, RValue* out, const char* name) {
    *out = RValue_Unset();
    for (QxObjectBase* o = obj; o; o = o->prototype) {
        // Each object on the chain is asked through its own nearest hook. An accessor pair is
        // returned as it is, with its getter not called.
        QxGetOwnPropertyHook hook = NearestGetOwn(o);
        if (!hook) continue;
        RValue found = RValue_Unset();
        hook(o, &found, name);
        // Only VALUE_UNSET lets the search go on: an own property holding undefined hides an
        // inherited one of the same name.
        if (found.Kind() != VALUE_UNSET) {
            *out = found;
            return;
        }
    }
}

void JS_GetPropertyValueRef(QxObjectBase* obj, RValue* out, const char* name) {
    RValue found;
    JS_GetProperty(obj, &found, name);
    if (JS_IsAccessorPair(&found)) {
        RValue* getter = found.obj->slotCount > 0 && found.obj->slots ? &found.obj->slots[0] : nullptr;
        *out = RValue_Undefined();
        // The getter runs with obj as self, even when the pair was found on a prototype. A pair
        // without a getter reads as undefined.
        if (getter && !IsNothing(*getter)) JS_CallBuiltinFunction(obj, out, &found);
        return;
    }
    // Unset is passed on and not turned into undefined, so a caller can see that the property does
    // not exist; ThisValue in js_number.cpp depends on this.
    if (found.Kind() == VALUE_UNSET) {
        *out = RValue_Unset();
        return;
    }
    RValue_Copy(out, &found);
    out->flags &= ~RVALUE_FLAG_OWNED;
}

bool JS_CanPut(QxObjectBase* obj, const char* name) {
    RValue current;
    JS_GetOwnProperty(obj, &current, name);
    if (IsNothing(current)) {
        if (obj->prototype) {
            RValue inherited;
            JS_GetProperty(obj, &inherited, name);
            // A read-only data property on a prototype also blocks assignment on the objects that
            // inherit from it. Otherwise a new property needs only an extensible object.
            if (!IsNothing(inherited) && !JS_IsAccessorPair(&inherited)) return (inherited.flags & JS_WRITABLE) != 0;
        }
        return obj->IsExtensible();
    }
    if (JS_IsAccessorPair(&current)) {
        RValue* setter = current.obj->slots ? &current.obj->slots[1] : nullptr;
        // An accessor property has no writable bit to ask; it can be assigned when it has a
        // setter.
        return setter && !IsNothing(*setter);
    }
    return (current.flags & JS_WRITABLE) != 0;
}

// Unlike JS_PutPropertyStatus, this neither asks JS_CanPut nor calls setters. The wanted
// attributes travel in value->flags, and the hook's status is passed back.
int JS_DefineOwnProperty(QxObjectBase* obj, const char* name, RValue* value, bool raise) {
    if (QxDefinePropertyHook hook = NearestPut(obj)) return hook(obj, name, value, raise);
    return JS_DefaultPutHook(obj, name, value, raise);
}

// Plain assignment: check permission, let a setter on the chain take the value if there is one,
// and otherwise store an own property. Returns 0 for a refused write or a null object or name.
int JS_PutPropertyStatus(QxObjectBase* obj, const RValue* value, const char* name, bool raise) {
    if (!obj || !name) return 0;
    if (!JS_CanPut(obj, name)) {
        if (raise) JS_ThrowTypeError("NoMessage");
        return 0;
    }
    RValue current;
    JS_GetOwnProperty(obj, &current, name);
    // A working copy, so that the flags can be changed without touching the caller's value.
    RValue stored = *value;
    if (current.Kind() == VALUE_UNSET || JS_IsAccessorPair(&current)) {
        RValue found;
        JS_GetProperty(obj, &found, name);
        if (JS_IsAccessorPair(&found)) {
            // The setter runs with obj as self, and no own property is made on obj.
            JS_ConstructWithBuiltinFunction(obj, value, &found);
            return 1;
        }
        // A property made by assignment is enumerable, configurable and writable: 1 + 2 + 4 = 7.
        stored.flags = (value->flags & RVALUE_FLAG_OWNED) | 7;
    } else {
        // An existing property keeps its attributes, so the define step sees only a change of
        // value.
        stored.flags = current.flags & ~RVALUE_FLAG_OWNED;
    }
    stored.flags &= ~RVALUE_FLAG_OWNED;
    // Elements of Arrays and Arguments live in a separate store, so their names, which may be
    // indices, go to routines of their own before the general define.
    if (obj->className && !strcmp(obj->className, "Array")) {
        JS_Array_PutByName(obj, &stored, name);
        return 1;
    }
    if (obj->className && !strcmp(obj->className, "Arguments")) {
        JS_Arguments_PutByName(obj, &stored, name);
        return 1;
    }
    return JS_DefineOwnProperty(obj, name, &stored, raise);
}

int JS_DefaultPutHook(QxObjectBase* obj, const char* name, RValue* value, bool raise) {
    GCContextGuard context(obj);
    // A refusal is only reported, not thrown here: 2 when the caller asked for an exception, 0
    // otherwise. 1 means accepted, including the cases where nothing had to change.
    int reject = raise ? 2 : 0;
    RValue current = RValue_Unset();
    if (QxGetOwnPropertyHook hook = NearestGetOwn(obj)) hook(obj, &current, name);
    uint32_t fc = current.flags;
    uint32_t d = value->flags & ~RVALUE_FLAG_OWNED;
    if (IsNothing(current)) {
        if (!obj->IsExtensible()) return reject;
        int32_t slot = Variable_SlotForName(obj, name);
        if (slot < 0) return 1;
        StoreCell(obj->GetVarSlot(slot), value, d);
        return 1;
    }
    if (value->Kind() == VALUE_UNSET) return 1;
    // Defining the same value with the same attributes again succeeds even on a read-only,
    // non-configurable property, so this has to come before the refusals.
    if (SameValue(*value, current) && d == (fc & ~RVALUE_FLAG_OWNED)) return 1;
    // A non-configurable property can become neither configurable nor enumerable.
    if (!(fc & JS_CONFIGURABLE)) {
        if (d & JS_CONFIGURABLE) return reject;
        if ((d & JS_ENUMERABLE) && !(fc & JS_ENUMERABLE)) return reject;
    }
    uint32_t fn = d;
    bool currentAccessor = JS_IsAccessorPair(&current), valueAccessor = JS_IsAccessorPair(value);
    if (currentAccessor != valueAccessor) {
        if (!(fc & JS_CONFIGURABLE)) return reject;
        // When a property changes between data and accessor, enumerable and configurable survive
        // only if both old and new flags have them; the other bits come from the new flags. With d
        // = 7 and fc = 2 this gives 4 | 2 = 6.
        fn = (d & ~3u) | (d & fc & 3u);
    } else if (!currentAccessor) {
        if (!(fc & JS_CONFIGURABLE) && !(fc & JS_WRITABLE)) {
            // A read-only, non-configurable value is frozen: it can neither become writable nor
            // change.
            if ((d & JS_WRITABLE) || !SameValue(*value, current)) return reject;
        }
    } else {
        Runtime_RaiseError("these are both accessors i guess??");
    }
    int32_t slot = Variable_FindSlotForObject(obj, name);
    if (slot < 0) {
        obj->AddRValue(name, value, fn);
        return 1;
    }
    StoreCell(obj->GetVarSlot(slot), value, fn);
    return 1;
}

bool JS_DeleteProperty(QxObjectBase* obj, RValue* out, const char* name, bool strict) {
    *out = RValue_Bool(false);
    uint32_t index;
    // The empty name is ruled out first because JS_IsIndexName accepts it as index 0, and deleting
    // "" would then clear the first element.
    if (name && *name && JS_IsIndexName(name, &index) && obj->className &&
        (!strcmp(obj->className, "Array") || !strcmp(obj->className, "Arguments"))) {
        QxObjectBase* store = JS_ArrayStore(obj);
        if (store && store->slots && index < (uint32_t)store->slotCount) {
            // The element is cleared in place and slotCount stays the same, so later elements keep
            // their indices.
            RValue_Clear(&store->slots[index]);
            *out = RValue_Bool(true);
            return true;
        }
        return false;
    }
    int32_t slot = Variable_FindSlotForObject(obj, name);
    RValue* cell = slot < 0 ? nullptr : obj->FindSlot(slot);
    // Deleting something that is not there counts as success.
    if (!cell || cell->Kind() == VALUE_UNSET) {
        *out = RValue_Bool(true);
        return true;
    }
    if (!(cell->flags & JS_CONFIGURABLE)) {
        if (strict) JS_ThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
        return false;
    }
    // The cell is emptied but stays in the object. VALUE_UNSET makes it look missing to the get
    // hooks and to PropertyIterator::Next.
    QxSlot_Release(cell);
    cell->flags = 0;
    cell->kind = VALUE_UNSET;
    *out = RValue_Bool(true);
    return true;
}

bool JS_DeletePropertyNearest(QxObjectBase* obj, const char* name, bool strict) {
    RValue out = RValue_Bool(false);
    if (QxDeletePropertyHook hook = NearestDelete(obj)) hook(obj, &out, name, strict);
    else JS_DeleteProperty(obj, &out, name, strict);
    // The hook's return value is ignored; the answer is the bool in out, read through its real
    // field.
    return out.real != 0;
}

void JS_AddMemberSlot(QxObjectBase* obj, int32_t slot, const RValue* value, uint32_t flags) {
    GCContextGuard context(obj);
    StoreCell(obj->GetVarSlot(slot), value, flags);
}

// Writes straight into the cell, with no hook, writable or extensible check, so it can also
// replace a read-only member. The init routines use it to place properties with exact flags. A
// name that gets no slot is dropped silently.
void JS_AddMember(QxObjectBase* obj, const char* name, const RValue* value, uint32_t flags) {
    int32_t slot = Variable_SlotForName(obj, name);
    if (slot < 0) return;
    GCContextGuard context(obj);
    StoreCell(obj->GetVarSlot(slot), value, flags);
}

// ---- Accessor pairs ----

namespace {

// Calls one side of an accessor pair: a script function, a native routine or a builtin variable's
// routine.
void CallSide(QxObjectBase* self, RValue* out, const RValue* side, const RValue* value) {
    if (side->Kind() != VALUE_ACCESSOR && side->Kind() != VALUE_OBJECT) return;
    if (!side->obj || side->obj->objectKind != QX_KIND_SCRIPT_FUNCTION) return;
    CScriptRef* f = static_cast<CScriptRef*>(side->obj);
    RValue arg = value ? *value : RValue_Undefined();
    // Script functions and natives share the ordinary call path. A null value means a getter call
    // without arguments; otherwise the value is the single argument.
    if (f->code || f->native) {
        JS_CallFunctionObject(self, out, f, value ? 1 : 0, value ? &arg : nullptr);
        return;
    }
    // What remains are the functions of SetupNativeFunction, which have neither code nor native
    // and keep the raw routine pointer under this name.
    RValue* routine = f->FindSlotByName("[[Call_Cpp_Builtin]]");
    if (!routine || routine->Kind() != VALUE_PTR || !routine->ptr) return;
    // Only a real instance is handed on. For other kinds of self the routine gets a null instance.
    CInstance* inst = self && self->objectKind == QX_KIND_INSTANCE ? static_cast<CInstance*>(self) : nullptr;
    GCContextGuard context(self);
    // The cast depends only on whether a value was passed. A getter routine must therefore sit in
    // slot 0 and a setter routine in slot 1, or it would be called with the wrong signature.
    if (value) {
        ((BuiltinVariableSetter)routine->ptr)(inst, 0, value);
    } else {
        RValue_Free(out);
        *out = RValue_Undefined();
        ((BuiltinVariableGetter)routine->ptr)(inst, 0, out);
    }
}

}  // namespace

void JS_CallBuiltinFunction(QxObjectBase* self, RValue* out, const RValue* accessor) {
    if (!JS_IsAccessorPair(accessor) || !accessor->obj->slots) return;
    const RValue* getter = &accessor->obj->slots[0];
    // A pair without a usable getter still sets out to undefined, so the caller does not see an
    // old value.
    if (getter->Kind() == VALUE_UNSET || !getter->obj || getter->obj->objectKind != QX_KIND_SCRIPT_FUNCTION) {
        RValue_Free(out);
        *out = RValue_Undefined();
        return;
    }
    CallSide(self, out, getter, nullptr);
}

// Runs the pair's setter with self and the value; whatever the setter returns is thrown away.
void JS_ConstructWithBuiltinFunction(QxObjectBase* self, const RValue* value, const RValue* accessor) {
    if (!JS_IsAccessorPair(accessor) || !accessor->obj->slots || accessor->obj->capacity < 2) return;
    RValue ignored = RValue_Undefined();
    CallSide(self, &ignored, &accessor->obj->slots[1], value);
    RValue_Free(&ignored);
}

static QxObjectBase* NewPairObject() {
    // Both cells start unset, so a side that is never filled reads as "no getter" or "no setter".
    QxObjectBase* pair = QxObjectBase_Alloc(2, VALUE_UNSET, true);
    pair->objectKind = QX_KIND_NATIVE;
    return pair;
}

static void SetSide(QxObjectBase* pair, int side, QxObjectBase* function) {
    RValue* cell = &pair->slots[side];
    QxSlot_Release(cell);
    // The full 64 bits are zeroed before the pointer goes in, so no old upper half remains where
    // pointers are 32 bits wide. PropertyIterator::Next compares values through v64.
    cell->v64 = 0;
    cell->obj = function;
    cell->flags = 0;
    cell->kind = VALUE_ACCESSOR;
    // The pointer is written by hand and not through StoreCell, so the collector has to be told
    // that pair now refers to function.
    GC_WriteBarrier(pair, function);
}

QxObjectBase* JS_NewAccessorPair(BuiltinFunction getter, BuiltinFunction setter) {
    QxObjectBase* pair = NewPairObject();
    SetSide(pair, 0, JS_NewFunction(getter, 0));
    SetSide(pair, 1, JS_NewFunction(setter, 0));
    return pair;
}

// Wraps a variable routine as a function object. Only the pointer member marks it, and CallSide
// looks that member up by the same name, so the two strings must stay equal.
static CScriptRef* SetupNativeFunction(void* routine, int length) {
    CScriptRef* f = new CScriptRef(0, VALUE_UNSET);
    f->AddPtr("[[Call_Cpp_Builtin]]", routine, 0);
    f->hasInstance = JS_HasInstance;
    f->construct = JS_NativeConstruct;
    f->AddReal("length", length, 0);
    return f;
}

QxObjectBase* JS_NewNativeFunction(BuiltinVariableGetter getter, BuiltinVariableSetter setter) {
    QxObjectBase* pair = NewPairObject();
    if (getter) SetSide(pair, 0, SetupNativeFunction((void*)getter, 0));
    // A null setter leaves slot 1 unset, and JS_CanPut then refuses assignments, which makes the
    // variable read-only.
    if (setter) SetSide(pair, 1, SetupNativeFunction((void*)setter, 1));
    return pair;
}

// ---- Descriptors ----

int JS_ToPropertyDescriptor(RValue* out, const RValue* descriptor) {
    if (descriptor->Kind() != VALUE_OBJECT || !descriptor->obj) return 1;
    QxObjectBase* d = descriptor->obj;
    RValue_Free(out);
    *out = RValue_Undefined();
    uint32_t flags = 0;
    bool isData = false;
    // The order carries meaning. Entries 1 to 3 become the flag bits 1, 2 and 4, and the data
    // fields come before "get" and "set" so that isData is known by then. Enumerable and writable
    // both true give 1 + 4 = 5.
    static const char* const names[] = {"value", "enumerable", "configurable", "writable", "get", "set"};
    for (int n = 0; n < 6; ++n) {
        RValue v;
        JS_GetProperty(d, &v, names[n]);
        if (v.Kind() == VALUE_UNSET) continue;
        switch (n) {
        case 0:
            RValue_Free(out);
            RValue_Copy(out, &v);
            isData = true;
            break;
        case 1: case 2: case 3:
            if (JS_ToBoolean(&v)) flags |= 1u << (n - 1);
            if (n == 3) isData = true;
            break;
        default: {
            // A side must be callable or undefined, and it cannot be combined with "value" or
            // "writable". On refusal out is reset to undefined, so no half-built pair is left.
            if ((!JS_IsCallable(&v) && v.Kind() != VALUE_UNDEFINED) || isData) {
                RValue_Free(out);
                *out = RValue_Undefined();
                return 1;
            }
            // The first side found makes the pair and the second one reuses it, so "get" and "set"
            // end up in the same object.
            if (!JS_IsAccessorPair(out)) {
                RValue_Free(out);
                JS_SetObject(out, NewPairObject());
            }
            RValue* cell = &out->obj->slots[n == 4 ? 0 : 1];
            QxSlot_Release(cell);
            RValue_Copy(cell, &v);
            cell->kind = VALUE_ACCESSOR;
            // An explicit undefined leaves the side unset, the same as not naming it.
            if (v.Kind() == VALUE_UNDEFINED) *cell = RValue_Unset();
            cell->flags = 0;
            break;
        }
        }
    }
    // Set last, so that the descriptor's attributes replace the flags that came with the value.
    // Attributes not named in the descriptor stay off.
    out->flags = flags;
    return 0;
}

void JS_FromPropertyDescriptor(RValue* out, const RValue* p) {
    RValue_Free(out);
    if (IsNothing(*p)) {
        *out = RValue_Undefined();
        return;
    }
    QxObjectBase* d = JS_NewObject();
    JS_SetObject(out, d);
    // v is taken by value, so setting its flags does not touch the property being described. Flags
    // 7 make the descriptor's own fields ordinary, changeable properties.
    auto define = [&](const char* name, RValue v) {
        v.flags = 7;
        JS_DefineOwnProperty(d, name, &v, false);
    };
    if (JS_IsAccessorPair(p)) {
        for (int side = 0; side < 2; ++side) {
            RValue v = RValue_Undefined();
            const RValue& cell = p->obj->slots[side];
            // A missing side is reported as undefined, so the result has both "get" and "set".
            if (cell.Kind() != VALUE_UNSET && cell.obj) JS_SetObject(&v, cell.obj);
            define(side ? "set" : "get", v);
        }
    } else {
        RValue copy;
        RValue_Copy(&copy, p);
        copy.flags = 7;
        JS_DefineOwnProperty(d, "value", &copy, false);
        RValue_Free(&copy);
        define("writable", RValue_Bool(p->flags & JS_WRITABLE));
    }
    define("enumerable", RValue_Bool(p->flags & JS_ENUMERABLE));
    define("configurable", RValue_Bool(p->flags & JS_CONFIGURABLE));
}

// ---- Enumeration ----

PropertyIterator::PropertyIterator(QxObjectBase* obj, int32_t m)
    : object(obj), state(0), position(0), mask(m), walkPrototypes(false), includeInternal(false), root(nullptr),
      sub(nullptr) {
    // State 0 walks the named members, state 1 the element store, and state 2 moves to the
    // prototypes or ends. An object without slots or a name map starts at 2.
    if (!obj || obj->slotCount == 0 || !obj->varMap) state = 2;
}

PropertyIterator::~PropertyIterator() { delete sub; }

bool PropertyIterator::Next(RValue* out) {
    for (;;) {
        // Once a prototype iterator exists it supplies the remaining names. walkPrototypes was
        // cleared when it was made, so calls after its end keep returning false.
        if (sub) {
            if (sub->Next(out)) return true;
            delete sub;
            sub = nullptr;
            return false;
        }
        char number[16];
        const char* name = nullptr;
        RValue value = RValue_Unset();
        if (state == 0) {
            VariableMap* map = object->varMap;
            int32_t cursor = position, i = map ? map->Next(&cursor) : -1;
            if (i < 0) {
                // The element store sits in slot 1, so an object with fewer than two slots has no
                // elements to walk.
                state = object->slotCount > 1 ? 1 : 2;
                position = 0;
                continue;
            }
            position = cursor;
            name = Variable_SlotName(map->entries[i].key);
            value = *map->entries[i].cell;
        } else if (state == 1) {
            QxObjectBase* store = JS_ArrayStore(object);
            if (store && store->slots && store->slotCount > 0 && position < store->slotCount) {
                snprintf(number, sizeof number, "%d", position);
                name = number;
                value = store->slots[position];
                if (++position >= store->slotCount) state = 2;
            } else {
                state = 2;
                continue;
            }
        } else {
            if (walkPrototypes && object && object->prototype) {
                sub = new PropertyIterator(object->prototype, mask);
                sub->walkPrototypes = true;
                sub->includeInternal = includeInternal;
                // The object where the walk began is handed down the whole chain, because hidden
                // names are judged from there.
                sub->root = root ? root : object;
                walkPrototypes = false;
                continue;
            }
            return false;
        }
        if (!name) continue;
        // Internal members such as "[[PrimitiveValue]]" are left out unless includeInternal is
        // set.
        if (!includeInternal && strlen(name) > 2 && name[0] == '[' && name[1] == '[') continue;
        if (value.Kind() == VALUE_UNSET) continue;
        // Bit 1 of the mask limits the walk to enumerable properties.
        if ((mask & 1) && !(value.flags & JS_ENUMERABLE)) continue;
        if (root) {
            RValue a, b;
            JS_GetProperty(root, &a, name);
            JS_GetProperty(object, &b, name);
            // A prototype's name is skipped when the starting object sees a different value under
            // it, since a nearer property hides it. With x = 1 on the object and x = 2 on its
            // prototype, a is 1 and b is 2, so x is not reported again.
            if (a.Kind() != b.Kind() || a.v64 != b.v64) continue;
        }
        // The previous name is freed on each step, so a caller can reuse one RValue for the whole
        // loop and frees just the last name.
        RValue_Free(out);
        RValue_InitString(out, name);
        return true;
    }
}

void JS_ForEachOwnEnumerable(QxObjectBase* obj, void (*fn)(const char* name, const RValue* value, void* ctx), void* ctx) {
    PropertyIterator it(obj);
    RValue name = RValue_Undefined();
    while (it.Next(&name)) {
        RValue value;
        JS_GetProperty(obj, &value, JS_Text(&name));
        // The name text is valid only during the call, because the next step frees it. An accessor
        // property is passed as its pair, without running the getter.
        fn(JS_Text(&name), &value, ctx);
    }
    RValue_Free(&name);
}
