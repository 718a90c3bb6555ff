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

// Arrays are told apart by their class name text, so an object counts as one once JS_NewArray has
// named it "Array". A null object or one without a class name answers false.
bool IsArray(const QxObjectBase* o) { return o && o->className && !strcmp(o->className, "Array"); }

// Resizes an element store's slot array; new slots are unset.
void ResizeStore(QxObjectBase* store, uint32_t n) {
    // A store whose slot array is still null counts as having zero slots whatever its capacity
    // says, so the loop below initialises the whole new block.
    uint32_t had = store->slots ? store->capacity : 0;
    // Zero slots still allocate room for one, which keeps store->slots non-null after the call.
    // When the array shrinks, the cut slots are dropped without being released, so the caller has
    // to clear them first, as SetLength does.
    size_t bytes = sizeof(RValue) * (size_t)(n ? n : 1);
    store->slots = (RValue*)MemoryManager_ReAlloc(store->slots, bytes, "Files/ObjectModel/Array", __LINE__);
    for (uint32_t i = had; i < n; ++i) store->slots[i] = RValue_Unset();
    store->capacity = n;
}

// Index names are answered from the element store, and other names go to the default hook. Past
// the element count the answer is undefined, while a hole inside the count comes back as unset.
// The generic methods below rely on that difference to recognise absent elements.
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

// Index names become a real key and go through JS_Array_SetElement, so growth and gap filling
// happen in one place. That path answers 1 and does not use raise; the default hook receives it
// for other names.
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

// Getter half of the "length" pair that JS_NewArray installs. The length is the store's slotCount,
// not its capacity, and a receiver that is no Array reads as 0.
void GetLength(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    RValue_Free(&result);
    QxObjectBase* o = JS_Self(self);
    QxObjectBase* store = IsArray(o) ? JS_ArrayStore(o) : nullptr;
    result = RValue_Real(store ? store->slotCount : 0);
}

// Setter half of the "length" pair, which makes the store's capacity exactly n. A call without
// arguments counts as length 0, and a receiver that is no Array is left alone.
void SetLength(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
    uint32_t n = argc > 0 ? Arg_GetUInt32(args, 0) : 0;
    QxObjectBase* o = JS_Self(self);
    QxObjectBase* store = IsArray(o) ? JS_ArrayStore(o) : nullptr;
    if (!store) return;
    uint32_t m = store->capacity;
    if (n < m) {
        // The values must be released before ResizeStore cuts the block, or their references would
        // be lost. With capacity 5 and a new length of 2, slots 2, 3 and 4 are cleared. The loop
        // runs to the capacity rather than to the element count, so the whole cut range is
        // covered.
        for (uint32_t i = n; i < m; ++i) {
            RValue_Clear(&store->slots[i]);
            store->slots[i] = RValue_Unset();
        }
    }
    ResizeStore(store, n);
    // Slots gained by the resize were set to unset by ResizeStore and now become undefined. With
    // capacity 4 and a new length of 6 these are slots 4 and 5.
    for (uint32_t i = m; i < n; ++i) store->slots[i] = RValue_Undefined();
    store->slotCount = (int32_t)n;
}

}  // namespace

// Slot 1 is where JS_NewArray puts the store. A null array, a missing slot 1 or a slot holding
// something other than an object gives null, so callers test the result before using it when the
// receiver may not be an Array.
QxObjectBase* JS_ArrayStore(QxObjectBase* array) {
    if (!array) return nullptr;
    RValue* cell = array->FindSlot(1);
    return cell && cell->Kind() == VALUE_OBJECT ? cell->obj : nullptr;
}

uint32_t JS_ArrayLength(QxObjectBase* array) {
    QxObjectBase* store = JS_ArrayStore(array);
    return store ? (uint32_t)store->slotCount : 0;
}

// Builds the array object first and places it in out, then adds the length pair, the constructor
// slot and the store. The order of slots matters because JS_ArrayStore finds the store by its
// number. The prototype comes from JS_Builtins, so JS_ArrayPrototype_Init has to run before the
// first call.
QxObjectBase* JS_NewArray(RValue* out, int32_t capacity) {
    QxObjectBase* array = JS_NewObject();
    JS_MakePlain(array, JS_Builtins.arrayPrototype, "Array");
    // These two hooks are what send index names to the store. Without them "0" or "1" would be
    // treated as ordinary members of the array object.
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
    // The allocation may leave the slot array null, and code such as Iterate and QuickSort indexes
    // store->slots directly.
    if (!store->slots) ResizeStore(store, (uint32_t)capacity);
    // Capacity is only reserved room: the new array has length 0 until elements are stored or the
    // caller raises slotCount itself, as Array_Construct does.
    store->slotCount = 0;
    RValue sv;
    JS_SetObject(&sv, store);
    JS_AddMemberSlot(array, 1, &sv, 0);
    return array;
}

// Stores one element, growing the store and raising the element count as needed. The store object
// stays the same, but its slot array may be reallocated, so pointers into store->slots must be
// fetched again after a call.
bool JS_ArrayStore_Set(QxObjectBase* store, uint32_t i, const RValue* value) {
    // RValue_Copy below is given no container, so the write barrier learns from this context that
    // the store is the object receiving the reference. The guard has to live until the copy is
    // done.
    GCContextGuard context(store);
    uint32_t m = store->slots ? store->capacity : 0;
    // Growth is by half, or to just fit when that is not enough. With 8 slots, writing index 8
    // grows to 12; writing index 20 grows to 21. With 1 slot, 1 * 3 / 2 is still 1, so writing
    // index 1 takes the exact size of 2.
    if (i >= m) ResizeStore(store, m * 3 / 2 > i ? m * 3 / 2 : i + 1);
    if (i >= (uint32_t)store->slotCount) {
        // Unset slots between the old end and i turn into undefined. With 2 elements, writing
        // index 5 makes 2, 3 and 4 undefined and the count 6. Holes below the old count are not
        // touched, which Iterate uses to keep holes in a mapped array.
        for (uint32_t k = (uint32_t)store->slotCount; k < i; ++k)
            if (store->slots[k].Kind() == VALUE_UNSET) store->slots[k] = RValue_Undefined();
        store->slotCount = (int32_t)(i + 1);
    }
    RValue* cell = &store->slots[i];
    // The old value is released before the slot is overwritten; an unset slot holds nothing to
    // release.
    if (cell->Kind() != VALUE_UNSET) RValue_Clear(cell);
    RValue_Copy(cell, value);
    cell->flags = 6;
    return true;
}

// A real key is converted directly; other kinds go through the argument conversion, with the key
// standing as a one-element argument list.
static int32_t KeyInt(const RValue* key) {
    if (key->Kind() == VALUE_REAL) return Real_ToInt32(key->real);
    return Arg_GetInt32(key, 0);
}

// On an Array the answer is true even for a hole, a negative index or one past the end, and out
// then holds undefined. On another object a string key is needed, and a missing or unset member
// answers false with out left as it was.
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
            // The flags came along with the copy, and the owned mark belongs to the slot rather
            // than to the value handed out.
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
        // The key must be a whole number from 0 up to just below 2 to the power 32, which also
        // keeps the cast to uint32_t defined. A key of 2.0 writes slot 2, while 2.5 does not pass
        // the test and is not rounded.
        if (key->Kind() == VALUE_REAL && key->real >= 0 && key->real == std::floor(key->real) && key->real < 4294967296.0)
            return JS_ArrayStore_Set(target, (uint32_t)key->real, value);
    }
    if (key->Kind() == VALUE_STRING) {
        GCContextGuard context(target);
        target->AddRValue(JS_Text(key), value, 0);
    }
    return false;
}

// An index name writes straight into the element store. Another name becomes an own property, with
// a local copy of the value passed because the parameter is const.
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
    // One numeric argument is a length; everything else is a list of elements. Array(3) has length
    // 3 and holds holes, while Array("3") has length 1 and holds the text.
    if (argc == 1 && (args[0].Kind() == VALUE_REAL || args[0].Kind() == VALUE_INT32 || args[0].Kind() == VALUE_INT64)) {
        double n;
        if (args[0].Kind() == VALUE_REAL) {
            n = args[0].real;
            // Negative, fractional, NaN and too large lengths raise a range error before anything
            // is allocated, and result is left as it was.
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
        // Raising the count without writing the slots leaves them unset, so the new elements are
        // holes. This is valid because the store was just created with at least n slots.
        JS_ArrayStore(array)->slotCount = (int32_t)n;
        return;
    }
    QxObjectBase* array = JS_NewArray(&result, argc);
    QxObjectBase* store = JS_ArrayStore(array);
    for (int i = 0; i < argc; ++i) JS_ArrayStore_Set(store, (uint32_t)i, &args[i]);
    // JS_ArrayStore_Set gave the slot fixed flags; a single element takes the argument's own flags
    // instead, without the owned mark.
    if (argc == 1) store->slots[0].flags = args[0].flags & ~RVALUE_FLAG_OWNED;
}

void Array_IsArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_Free(&result);
    result = RValue_Bool(argc > 0 && args[0].Kind() == VALUE_OBJECT && IsArray(args[0].obj));
}

// Reads "length" as a property, so the methods built on it also work on objects that are not
// Arrays. An object without a length counts as empty.
uint32_t LengthOf(QxObjectBase* o) {
    RValue n = RValue_Unset();
    JS_GetPropertyValueRef(o, &n, "length");
    uint32_t length = n.Kind() == VALUE_UNSET ? 0 : Arg_GetUInt32(&n, 0);
    RValue_Free(&n);
    return length;
}

// On an Array "length" is an accessor whose setter is SetLength, so this also resizes the store.
// Callers do it last, after the elements have been read and moved.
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
    // The length is read once, so elements that a toString call adds while the loop runs are not
    // visited.
    uint32_t length = LengthOf(o);
    std::string text;
    bool previousUnset = false;
    for (uint32_t i = 0; i < length; ++i) {
        // A hole takes the separator after it away as well: 1, hole, 3 gives "1,3", whereas 1,
        // undefined, 3 gives "1,,3".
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
                // Status 1 means that the value would not convert, so the error is raised here.
                // With another failure status the method just returns. The result is written after
                // the loop, so a failure leaves it untouched.
                if (status == 1) JS_ThrowTypeError("Array.join : toString on element caused exception");
                return;
            }
        }
        RValue_Free(&e);
    }
    RValue_Free(&result);
    RValue_InitString(&result, text.c_str());
}

// The join method is looked up on the object, so a replaced join also changes toString. It is
// called without arguments and so uses its default separator. When join is not callable the text
// is built from the class name, such as "[object Array]".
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
    // One value on a real Array is appended straight to the store, at the index equal to the
    // current count. Other cases write by index name and then set the length, which also serves
    // objects that merely look like arrays.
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

// The element is read before it is deleted and before the length shrinks, since both of those drop
// it from the object. An empty object returns undefined early, without its length being written.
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

// The generic methods name elements by their decimal index.
struct IndexName {
    // The largest index, 4294967295, needs ten digits and a terminator, so 16 bytes are enough. A
    // temporary IndexName lives until the end of the full expression, so its text may be passed to
    // a call but must not be kept.
    char text[16];
    explicit IndexName(uint32_t i) { snprintf(text, sizeof text, "%u", i); }
};

// The element i read through the hooks (a getter called); unset when absent.
void GetElement(QxObjectBase* o, uint32_t i, RValue* out) {
    RValue_Free(out);
    *out = RValue_Unset();
    JS_GetPropertyValueRef(o, out, IndexName(i).text);
}

void PutElement(QxObjectBase* o, uint32_t i, const RValue* value) { JS_PutPropertyStatus(o, value, IndexName(i).text, false); }

void DeleteElement(QxObjectBase* o, uint32_t i) { JS_DeletePropertyNearest(o, IndexName(i).text, false); }

// Moves element from to to: a present value is put, an absent one deletes the target.
void MoveElement(QxObjectBase* o, uint32_t from, uint32_t to) {
    RValue v = RValue_Unset();
    GetElement(o, from, &v);
    if (v.Kind() != VALUE_UNSET) PutElement(o, to, &v);
    else DeleteElement(o, to);
    RValue_Free(&v);
}

// A start or end argument: negative counts from the end, clamped to 0..length.
uint32_t RelativeIndex(const RValue* args, int n, uint32_t length) {
    int64_t v = Arg_GetInt32(args, n);
    // With length 5, -2 becomes 3 and -9 becomes 0, while the next line cuts 9 down to 5. The
    // 64-bit sum keeps a large unsigned length from wrapping.
    if (v < 0) v = (int64_t)length + v < 0 ? 0 : (int64_t)length + v;
    return v > (int64_t)length ? length : (uint32_t)v;
}

// Null for a receiver that is no Array; indexOf and lastIndexOf then answer -1, and unshift leaves
// the result alone.
QxObjectBase* StoreOf(CInstance* self) {
    QxObjectBase* o = JS_Self(self);
    return IsArray(o) ? JS_ArrayStore(o) : nullptr;
}

void Array_IndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    QxObjectBase* store = StoreOf(self);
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

// Searches downwards from the last element, or from the given start cut to the last index: with 4
// elements, a start of 10 becomes 3. The index is signed and 64 bits wide, so the loop can step
// below 0 and end.
void Array_LastIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    QxObjectBase* store = StoreOf(self);
    if (!store || store->slotCount <= 0) return;
    RValue undefined = RValue_Undefined();
    const RValue* search = argc > 0 ? &args[0] : &undefined;
    int64_t length = store->slotCount;
    int64_t from = argc > 1 ? Arg_GetInt32(args, 1) : length - 1;
    if (from >= length) from = length - 1;
    for (int64_t i = from; i >= 0; --i)
        if (JS_StrictEquals(&store->slots[i], search) == 1) {
            RValue_SetReal(&result, (double)i);
            return;
        }
}

// The kind decides what Iterate returns and when it stops: every and some may end early with a
// boolean, map and filter fill a new array, and forEach leaves undefined.
enum IterationKind { ITER_EVERY, ITER_SOME, ITER_FOREACH, ITER_MAP, ITER_FILTER };

// The shared loop of the five callback methods. The length is fixed before the first call, so
// elements added by the callback are not visited, and elements removed by it are skipped as
// absent. A callback that raises ends the loop at once.
void Iterate(RValue& result, CInstance* self, int argc, RValue* args, IterationKind kind, const char* message) {
    if (argc == 0 || !JS_IsCallable(&args[0])) {
        JS_ThrowTypeError(message);
        return;
    }
    QxObjectBase* o = JS_Self(self);
    // The optional second argument becomes the callback's receiver, but only when it is an object;
    // otherwise the receiver is null.
    QxObjectBase* receiver = argc > 1 && args[1].Kind() == VALUE_OBJECT ? args[1].obj : nullptr;
    CScriptRef* fn = static_cast<CScriptRef*>(args[0].obj);
    QxObjectBase* store = IsArray(o) ? JS_ArrayStore(o) : nullptr;
    uint32_t length = store ? (uint32_t)store->slotCount : 0;
    RValue_Free(&result);
    result = RValue_Undefined();
    QxObjectBase* out = nullptr;
    if (kind == ITER_MAP || kind == ITER_FILTER) out = JS_NewArray(&result, 0);
    if (kind == ITER_EVERY) result = RValue_Bool(length == 0);
    if (kind == ITER_SOME) result = RValue_Bool(false);
    RValue self_;
    JS_SetObject(&self_, o);
    for (uint32_t i = 0; i < length; ++i) {
        // A callback may change the array: the store is looked up again each step.
        store = JS_ArrayStore(o);
        bool present = store && i < (uint32_t)store->slotCount && store->slots[i].Kind() != VALUE_UNSET;
        if (!present) {
            if (kind == ITER_MAP) {
                // Writing the hole moves the new array's count past it. If it were skipped, the
                // next stored element would make JS_ArrayStore_Set fill the gap with undefined.
                RValue hole = RValue_Unset();
                JS_ArrayStore_Set(JS_ArrayStore(out), i, &hole);
            }
            continue;
        }
        RValue call[3];
        // The callback gets its own copy of the element, because it may overwrite the slot or
        // reallocate the store. The copy is released after filter has had the chance to store it.
        RValue_Copy(&call[0], &store->slots[i]);
        call[1] = RValue_Real(i);
        call[2] = self_;
        RValue r = RValue_Undefined();
        int status = JS_CallFunctionObject(receiver, &r, fn, 3, call);
        bool truth = status != JS_EXCEPTION && JS_ToBoolean(&r);
        if (status != JS_EXCEPTION) {
            // Map keeps the source index, while filter appends at the current length. If the first
            // and third of three elements pass, filter puts them at 0 and 1.
            if (kind == ITER_MAP) JS_Array_PutByName(out, &r, IndexName(i).text);
            else if (kind == ITER_FILTER && truth) JS_ArrayStore_Set(JS_ArrayStore(out), JS_ArrayLength(out), &call[0]);
        }
        RValue_Free(&call[0]);
        RValue_Free(&r);
        if (status == JS_EXCEPTION) return;
        if (kind == ITER_EVERY && !truth) {
            result = RValue_Bool(false);
            return;
        }
        if (kind == ITER_SOME && truth) {
            result = RValue_Bool(true);
            return;
        }
    }
    if (kind == ITER_EVERY) result = RValue_Bool(true);
}

void Array_Every(RValue& r, CInstance* s, CInstance*, int n, RValue* a) {
    Iterate(r, s, n, a, ITER_EVERY, "Could not call comparison function from Array.prototype.every");
}
void Array_Some(RValue& r, CInstance* s, CInstance*, int n, RValue* a) {
    Iterate(r, s, n, a, ITER_SOME, "Could not call comparison function from Array.prototype.some");
}
void Array_ForEach(RValue& r, CInstance* s, CInstance*, int n, RValue* a) {
    Iterate(r, s, n, a, ITER_FOREACH, "Could not call comparison function from Array.prototype.forEach");
}
void Array_Map(RValue& r, CInstance* s, CInstance*, int n, RValue* a) {
    Iterate(r, s, n, a, ITER_MAP, "Could not call comparison function from Array.prototype.map");
}
void Array_Filter(RValue& r, CInstance* s, CInstance*, int n, RValue* a) {
    Iterate(r, s, n, a, ITER_FILTER, "Could not call comparison function from Array.prototype.filter");
}

// The shared loop of reduce and reduceRight. The callback receives the accumulator, the element
// and its index, and what it returns becomes the next accumulator. The length is fixed at the
// start, and holes met on the way are skipped.
void Reduce(RValue& result, CInstance* self, int argc, RValue* args, bool right, const char* message) {
    if (argc == 0 || !JS_IsCallable(&args[0])) {
        JS_ThrowTypeError(message);
        return;
    }
    QxObjectBase* o = JS_Self(self);
    CScriptRef* fn = static_cast<CScriptRef*>(args[0].obj);
    QxObjectBase* store = IsArray(o) ? JS_ArrayStore(o) : nullptr;
    int64_t length = store ? store->slotCount : 0;
    RValue accumulator = RValue_Undefined();
    int64_t k;
    if (argc > 1) {
        RValue_Copy(&accumulator, &args[1]);
        k = right ? length - 1 : 0;
    } else {
        int64_t first = right ? length - 1 : 0;
        if (store && first >= 0 && first < length) RValue_Copy(&accumulator, &store->slots[first]);
        // The starting element is already in the accumulator, so the walk begins beside it. With 4
        // elements reduceRight takes element 3 and starts at 2, while reduce takes element 0 and
        // starts at 1.
        k = right ? length - 2 : 1;
    }
    for (; right ? k >= 0 : k < length; k += right ? -1 : 1) {
        store = JS_ArrayStore(o);
        if (!store || k >= store->slotCount || store->slots[k].Kind() == VALUE_UNSET) continue;
        RValue call[3];
        // The accumulator is lent to the call by plain assignment, so it is released once below,
        // through its own name. Only call[1] is a copy that needs its own release.
        call[0] = accumulator;
        RValue_Copy(&call[1], &store->slots[k]);
        call[2] = RValue_Real((double)k);
        RValue r = RValue_Undefined();
        int status = JS_CallFunctionObject(nullptr, &r, fn, 3, call);
        RValue_Free(&call[1]);
        RValue_Free(&accumulator);
        // The accumulator takes over the returned value without a copy, which is why r itself is
        // not freed. After an exception it is released, and the method's result stays untouched.
        accumulator = r;
        if (status == JS_EXCEPTION) {
            RValue_Free(&accumulator);
            return;
        }
    }
    RValue_Free(&result);
    result = accumulator;
}

void Array_Reduce(RValue& r, CInstance* s, CInstance*, int n, RValue* a) {
    Reduce(r, s, n, a, false, "Could not call comparison function from Array.prototype.reduce");
}
void Array_ReduceRight(RValue& r, CInstance* s, CInstance*, int n, RValue* a) {
    Reduce(r, s, n, a, true, "Could not call comparison function from Array.prototype.reduceRight");
}

void Array_ToLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QxObjectBase* o = JS_Self(self);
    if (!o) return;
    uint32_t length = LengthOf(o);
    std::string text;
    bool previousUnset = false;
    for (uint32_t i = 0; i < length; ++i) {
        if (i > 0 && !previousUnset) text += ",";
        RValue e = RValue_Unset();
        GetElement(o, i, &e);
        previousUnset = e.Kind() == VALUE_UNSET;
        if (!previousUnset && e.Kind() != VALUE_UNDEFINED && e.Kind() != VALUE_NULL) {
            RValue object = RValue_Undefined();
            int status = F_JS_ToObject(&object, &e);
            if (status != 0) {
                RValue_Free(&object);
                RValue_Free(&e);
                if (status == 1) JS_ThrowTypeError("Array.toLocaleString : toString on element caused exception");
                return;
            }
            RValue method = RValue_Unset();
            JS_GetPropertyValueRef(object.obj, &method, "toLocaleString");
            if (JS_IsCallable(&method)) {
                RValue r = RValue_Undefined();
                // The call's status replaces the conversion status, so the exception test further
                // down covers it. When there is no callable toLocaleString, the status is still 0
                // and the element adds no text.
                status = JS_CallFunctionObject(object.obj, &r, static_cast<CScriptRef*>(method.obj), 0, nullptr);
                if (status != JS_EXCEPTION && r.Kind() != VALUE_UNSET) {
                    RValue s = RValue_Undefined();
                    if (JS_ToString(&s, &r) == 0) text += JS_Text(&s);
                    RValue_Free(&s);
                }
                RValue_Free(&r);
            }
            RValue_Free(&method);
            RValue_Free(&object);
            // Tested after the method and the object have been released, so both paths free them,
            // and the exception path has just the element left to free.
            if (status == JS_EXCEPTION) {
                RValue_Free(&e);
                return;
            }
        }
        RValue_Free(&e);
    }
    RValue_Free(&result);
    RValue_InitString(&result, text.c_str());
}

void Array_Concat(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    QxObjectBase* out = JS_NewArray(&result, 0);
    // The store pointer can be kept for the whole loop, because growing replaces the store's slot
    // array and not the store object.
    QxObjectBase* outStore = JS_ArrayStore(out);
    uint32_t n = 0;
    // Item -1 is the receiver, so it goes through the same steps as the arguments and comes first
    // in the result.
    for (int item = -1; item < argc; ++item) {
        RValue selfValue;
        if (item < 0) {
            QxObjectBase* o = JS_Self(self);
            if (o) JS_SetObject(&selfValue, o);
            else selfValue = RValue_Undefined();
        }
        const RValue* v = item < 0 ? &selfValue : &args[item];
        if (v->Kind() == VALUE_OBJECT && IsArray(v->obj)) {
            QxObjectBase* store = JS_ArrayStore(v->obj);
            // The target index n advances for present elements only, so holes in a source array
            // close up in the result.
            for (int32_t i = 0; store && i < store->slotCount; ++i)
                if (store->slots[i].Kind() != VALUE_UNSET) JS_ArrayStore_Set(outStore, n++, &store->slots[i]);
            continue;
        }
        RValue s = RValue_Undefined();
        int status = JS_ToString(&s, v);
        if (status != 0) {
            RValue_Free(&s);
            if (status == 1) JS_ThrowTypeError("Array.concat : toString on element caused exception");
            return;
        }
        JS_ArrayStore_Set(outStore, n++, &s);
        RValue_Free(&s);
    }
}

void Array_Shift(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QxObjectBase* o = JS_Self(self);
    if (!o) return;
    uint32_t n = LengthOf(o);
    RValue_Free(&result);
    result = RValue_Undefined();
    if (n == 0) {
        // Writes the length even when there is nothing to remove, so an object that had no length
        // gets one of 0.
        PutLength(o, 0);
        return;
    }
    GetElement(o, 0, &result);
    if (result.Kind() == VALUE_UNSET) result = RValue_Undefined();
    // Walking upwards means that a slot has already been read when it is overwritten. A hole is
    // carried along by deleting its target: 1, hole, 3 becomes hole, 3.
    for (uint32_t k = 1; k < n; ++k) {
        RValue present = RValue_Unset();
        JS_GetProperty(o, &present, IndexName(k).text);
        if (present.Kind() != VALUE_UNSET) MoveElement(o, k, k - 1);
        else DeleteElement(o, k - 1);
    }
    DeleteElement(o, n - 1);
    PutLength(o, n - 1);
}

void Array_Unshift(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    QxObjectBase* store = StoreOf(self);
    if (!store) return;
    uint32_t length = (uint32_t)store->slotCount;
    if (argc > 0) {
        uint32_t c = (uint32_t)argc;
        GCContextGuard context(store);
        // The store becomes exactly as large as the new length, which gives the move below room
        // for its last element.
        ResizeStore(store, length + c);
        // The existing values move up whole, keeping their references; holes stay holes.
        memmove(&store->slots[c], &store->slots[0], sizeof(RValue) * length);
        for (uint32_t i = 0; i < c; ++i) {
            // After the move the low slots still hold the old bits, whose references now belong to
            // the moved slots. They are therefore overwritten without being released; clearing
            // them would drop references still in use.
            store->slots[i] = RValue_Unset();
            RValue_Copy(&store->slots[i], &args[i]);
            store->slots[i].flags = 6;
        }
        store->slotCount = (int32_t)(length + c);
        length += c;
    }
    RValue_SetReal(&result, length);
}

void Array_Reverse(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QxObjectBase* o = JS_Self(self);
    if (!o) return;
    uint32_t n = LengthOf(o);
    // Pairs are swapped from the outside in, and the middle of an odd length stays put: with 5
    // elements, 0 swaps with 4 and 1 with 3. Both values are read before either is written.
    for (uint32_t lower = 0; lower < n / 2; ++lower) {
        uint32_t upper = n - 1 - lower;
        RValue lv = RValue_Unset(), uv = RValue_Unset();
        GetElement(o, lower, &lv);
        GetElement(o, upper, &uv);
        bool hasLower = lv.Kind() != VALUE_UNSET, hasUpper = uv.Kind() != VALUE_UNSET;
        if (hasLower && hasUpper) {
            PutElement(o, lower, &uv);
            // When just one side is present its value crosses over and its old place is deleted,
            // so the hole crosses the other way. Two holes need no work.
            PutElement(o, upper, &lv);
        } else if (hasUpper) {
            PutElement(o, lower, &uv);
            DeleteElement(o, upper);
        } else if (hasLower) {
            PutElement(o, upper, &lv);
            DeleteElement(o, lower);
        }
        RValue_Free(&lv);
        RValue_Free(&uv);
    }
    RValue_Free(&result);
    JS_SetObject(&result, o);
}

// Copies element from of o into index to of the result Array when it is present.
void CopyInto(QxObjectBase* out, QxObjectBase* o, uint32_t from, uint32_t to) {
    RValue v = RValue_Unset();
    GetElement(o, from, &v);
    // A skipped hole is not written to the new array. If a present element follows it,
    // JS_ArrayStore_Set fills the gap with undefined.
    if (v.Kind() != VALUE_UNSET) JS_Array_PutByName(out, &v, IndexName(to).text);
    RValue_Free(&v);
}

void Array_Slice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    QxObjectBase* out = JS_NewArray(&result, 0);
    QxObjectBase* o = JS_Self(self);
    if (!o) return;
    uint32_t length = LengthOf(o);
    uint32_t start = argc > 0 ? RelativeIndex(args, 0, length) : 0;
    uint32_t end = argc > 1 ? RelativeIndex(args, 1, length) : length;
    // With 5 elements, slice(-2) gives start 3 and end 5, so elements 3 and 4 land at 0 and 1. A
    // start at or past the end leaves the new array empty.
    for (uint32_t k = start; k < end; ++k) CopyInto(out, o, k, k - start);
}

void Array_Splice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    QxObjectBase* out = JS_NewArray(&result, 0);
    QxObjectBase* o = JS_Self(self);
    if (!o) return;
    uint32_t length = LengthOf(o);
    uint32_t start = argc > 0 ? RelativeIndex(args, 0, length) : 0;
    int64_t dc = argc > 1 ? Arg_GetInt32(args, 1) : 0;
    if (dc < 0) dc = 0;
    // RelativeIndex keeps start within the length, so the unsigned subtraction cannot wrap. With 5
    // elements and a start of 3, at most 2 can be removed.
    if (dc > (int64_t)(length - start)) dc = length - start;
    uint32_t deleteCount = (uint32_t)dc;
    // The removed elements are copied out before the moves below overwrite their places.
    for (uint32_t k = 0; k < deleteCount; ++k) CopyInto(out, o, start + k, k);
    uint32_t itemCount = argc > 2 ? (uint32_t)(argc - 2) : 0;
    if (itemCount < deleteCount) {
        // The tail moves down, so it is walked upwards to read each source before it is
        // overwritten. With length 5, start 1, two removed and one inserted, 3 moves to 2 and 4 to
        // 3; then index 4 is deleted and the length becomes 4.
        for (uint32_t k = start; k < length - deleteCount; ++k) MoveElement(o, k + deleteCount, k + itemCount);
        for (uint32_t k = length; k > length - deleteCount + itemCount; --k) DeleteElement(o, k - 1);
    } else if (itemCount > deleteCount) {
        // The tail moves up, so it is walked from its end. With length 5, start 1, one removed and
        // three inserted, 4 moves to 6, 3 to 5 and 2 to 4. Walking upwards would overwrite element
        // 4 before it was read.
        for (uint32_t k = length - deleteCount; k > start; --k) MoveElement(o, k + deleteCount - 1, k + itemCount - 1);
    }
    // The first two arguments are the start and the delete count, so the new items begin at
    // args[2]. Their places are free by now because the tail has already moved.
    for (uint32_t i = 0; i < itemCount; ++i) PutElement(o, start + i, &args[2 + i]);
    PutLength(o, length - deleteCount + itemCount);
}

// Sort codes: -4 an exception is in flight, -5 an element would not convert to text.
typedef int (*SortComparator)(CScriptRef* comparefn, const RValue* a, const RValue* b);

// Undefined goes to the end without being converted. Other values are compared as text, byte by
// byte, so 10 sorts before 9.
int SortCompareDefault(CScriptRef*, const RValue* a, const RValue* b) {
    if (a->Kind() == VALUE_UNDEFINED) return 1;
    if (b->Kind() == VALUE_UNDEFINED) return -1;
    RValue x = RValue_Undefined(), y = RValue_Undefined();
    int sx = JS_ToString(&x, a);
    int sy = sx == 0 ? JS_ToString(&y, b) : 0;
    int answer;
    // Conversion status 2 maps to the code for an exception in flight, and another failure to the
    // code for which Array_Sort raises its own error. The second value is not converted once the
    // first has failed.
    if (sx != 0 || sy != 0) answer = (sx == 2 || sy == 2) ? -4 : -5;
    else {
        int c = strcmp(JS_Text(&x), JS_Text(&y));
        answer = c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    RValue_Free(&x);
    RValue_Free(&y);
    return answer;
}

// Calls the script comparator on copies of both values and reduces its answer to -1, 0 or 1, so it
// cannot be mistaken for an error code. An answer that is not a number counts as 0.
int SortCompareUser(CScriptRef* comparefn, const RValue* a, const RValue* b) {
    RValue call[2];
    RValue_Copy(&call[0], a);
    RValue_Copy(&call[1], b);
    RValue r = RValue_Undefined();
    int status = JS_CallFunctionObject(nullptr, &r, comparefn, 2, call);
    RValue_Free(&call[0]);
    RValue_Free(&call[1]);
    if (status == JS_EXCEPTION) {
        RValue_Free(&r);
        return -4;
    }
    double d = r.Kind() == VALUE_REAL ? r.real : r.Kind() == VALUE_INT32 ? r.v32 : r.Kind() == VALUE_INT64 ? (double)r.v64 : 0;
    RValue_Free(&r);
    // The range is tested before the cast because converting an out-of-range double to int32_t is
    // undefined in C++.
    int32_t t = (std::isnan(d) || d >= 2147483648.0 || d <= -2147483649.0) ? INT32_MIN : (int32_t)d;
    return t < 0 ? -1 : t > 0 ? 1 : 0;
}

// Both values stay in the store, so they are exchanged by plain assignment with no copy or
// release.
void SwapSlots(RValue* slots, int64_t i, int64_t j) {
    RValue t = slots[i];
    slots[i] = slots[j];
    slots[j] = t;
}

// The store may be replaced by a comparator that grows the array: it is looked up at each step.
int QuickSort(QxObjectBase* array, int64_t low, int64_t high, CScriptRef* fn, SortComparator compare) {
    if (low >= high) return 0;
    // Gives null once the store no longer reaches high, for example after a comparator shortened
    // the array. The sort of that range then stops and reports 0, which is not an error.
    auto slots = [&]() -> RValue* {
        QxObjectBase* store = JS_ArrayStore(array);
        return store && high < store->slotCount ? store->slots : nullptr;
    };
    RValue* s = slots();
    if (!s) return 0;
    // The middle element becomes the pivot and is parked at low, so input that is already sorted
    // splits evenly instead of recursing once for each element.
    SwapSlots(s, low, (low + high) / 2);
    int64_t last = low;
    for (int64_t j = low + 1; j <= high; ++j) {
        if (!(s = slots())) return 0;
        RValue a = RValue_Undefined(), pivot = RValue_Undefined();
        // The comparator works on copies, since script code may overwrite or reallocate the slots
        // while it runs.
        RValue_Copy(&a, &s[j]);
        RValue_Copy(&pivot, &s[low]);
        int r = compare(fn, &a, &pivot);
        RValue_Free(&a);
        RValue_Free(&pivot);
        if (r == -4 || r == -5) return r;
        // Elements from low + 1 to last are those found smaller than the pivot. The slots are
        // looked up again here because the comparison may have replaced them.
        if (r < 0 && (s = slots())) SwapSlots(s, ++last, j);
    }
    if (!(s = slots())) return 0;
    // Puts the pivot between the smaller elements and the rest, so it is in its final place and
    // both recursive calls leave it out.
    SwapSlots(s, low, last);
    int r = QuickSort(array, low, last - 1, fn, compare);
    if (r == -4 || r == -5) return r;
    r = QuickSort(array, last + 1, high, fn, compare);
    return r == -4 || r == -5 ? r : 0;
}

void Array_Sort(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    SortComparator compare = SortCompareDefault;
    CScriptRef* fn = nullptr;
    if (argc > 0) {
        if (!JS_IsCallable(&args[0])) {
            JS_ThrowTypeError("Could not call comparison function from Array.prototype.sort");
            return;
        }
        compare = SortCompareUser;
        fn = static_cast<CScriptRef*>(args[0].obj);
    }
    QxObjectBase* o = JS_Self(self);
    QxObjectBase* store = IsArray(o) ? JS_ArrayStore(o) : nullptr;
    if (!store) return;
    // An empty array gives a high of -1, so QuickSort returns at once. Code -4 returns without
    // raising anything more because an exception is already in flight.
    int r = QuickSort(o, 0, (int64_t)store->slotCount - 1, fn, compare);
    if (r == -4) return;
    if (r == -5) {
        JS_ThrowTypeError("Could not convert array entry to string in call to Array.prototype.sort.");
        return;
    }
    RValue_Free(&result);
    JS_SetObject(&result, o);
}

}  // namespace

// Creates the prototype, its methods and the constructor, and publishes the constructor as the
// global "Array". The prototype is recorded in JS_Builtins for JS_NewArray to use.
void JS_ArrayPrototype_Init() {
    QxObjectBase* proto = JS_NewObject();
    // This name differs from "Array", so IsArray answers false for the prototype, which has no
    // element store.
    proto->className = "[[Array]]";
    JS_Builtins.arrayPrototype = proto;
    static const struct { const char* name; BuiltinFunction fn; int length; } methods[] = {
        {"toString", Array_ToString, 0}, {"toLocaleString", Array_ToLocaleString, 0}, {"concat", Array_Concat, 1},
        {"join", Array_Join, 0}, {"pop", Array_Pop, 0}, {"push", Array_Push, 1}, {"reverse", Array_Reverse, 0},
        {"shift", Array_Shift, 0}, {"slice", Array_Slice, 2}, {"sort", Array_Sort, 1}, {"splice", Array_Splice, 2},
        {"unshift", Array_Unshift, 1}, {"indexOf", Array_IndexOf, 1}, {"lastIndexOf", Array_LastIndexOf, 1},
        {"every", Array_Every, 1}, {"some", Array_Some, 1}, {"forEach", Array_ForEach, 1}, {"map", Array_Map, 1},
        {"filter", Array_Filter, 1}, {"reduce", Array_Reduce, 1}, {"reduceRight", Array_ReduceRight, 1},
    };
    for (const auto& m : methods) JS_AddMethod(proto, m.name, m.fn, m.length);
    CScriptRef* ctor = JS_NewFunction(Array_Construct, 0, Array_Construct);
    JS_AddMethod(ctor, "isArray", Array_IsArray, 0, 0);
    RValue v;
    JS_SetObject(&v, ctor);
    JS_AddMember(proto, "constructor", &v, 0);
    JS_AddGlobal("Array", &v, 0);
    JS_SetObject(&v, proto);
    // Links the constructor back to the prototype through slot 0; the "constructor" member above
    // is the link in the other direction.
    JS_AddMemberSlot(ctor, 0, &v, 0);
}
