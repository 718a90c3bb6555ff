// The script value: a 16-byte tagged record shared by the runtime and the game code.
#pragma once
#include <cstdint>
#include <cstddef>

enum RValueKind : uint32_t {
    VALUE_REAL = 0,
    VALUE_STRING = 1,
    VALUE_ARRAY = 2,
    VALUE_PTR = 3,
    VALUE_VEC3 = 4,
    VALUE_UNDEFINED = 5,
    VALUE_OBJECT = 6,
    VALUE_INT32 = 7,
    VALUE_VEC4 = 8,
    VALUE_VEC44 = 9,
    VALUE_INT64 = 10,
    VALUE_ACCESSOR = 11,
    VALUE_NULL = 12,
    VALUE_BOOL = 13,
    VALUE_ITERATOR = 14,
    VALUE_UNSET = 0xffffff,
};

constexpr uint32_t KIND_MASK = 0xffffff;
// On a pointer value: the value owns the pointed-to object. On an array value: this slot is the
// array's owner. Never carried over by a copy, so an address that is reused by another value
// cannot pass for the owner.
constexpr uint32_t RVALUE_FLAG_OWNED = 0x8;
constexpr int32_t ARRAY_INDEX_NONE = (int32_t)0x80000000;
constexpr int32_t ARRAY_INDEX_STRIDE = 32000;

struct RValue;
struct QxObjectBase;

// Shared text of a string value. Counts change atomically so a worker may release safely.
struct RefString {
    char* text;
    int32_t refCount;
    int32_t length;
};

struct RefArrayRow {
    int32_t length;
    RValue* items;
};

// Shared two-dimensional array. Only the value slot named `owner` writes in place.
struct RefArray {
    int32_t refCount;
    RefArrayRow* rows;
    RValue* owner;
    uint32_t visitStamp;
    int32_t rowCount;
};

// A value with a virtual destructor, deleted by a VALUE_PTR that owns it (flag 0x8).
struct OwnedPointer {
    virtual ~OwnedPointer() = default;
};

struct RValue {
    union {
        double real;
        int32_t v32;
        int64_t v64;
        void* ptr;
        RefString* str;
        RefArray* arr;
        QxObjectBase* obj;
    };
    uint32_t flags;
    uint32_t kind;

    uint32_t Kind() const { return kind & KIND_MASK; }
};
static_assert(sizeof(RValue) == 16, "RValue is 16 bytes");

// True for kinds 1 to 4: the only ones that may hold something to free.
inline bool RValue_NeedsFree(const RValue& v) { return ((v.kind - 1) & 0xfffffc) == 0; }

// ---- Holding, copying and storing (value.cpp) ----

// Releases what the value holds; the kind stays as it was, so the holder overwrites it next.
void RValue_Free(RValue* v);
void RValue_FreeSlow(RValue* v);
// Copy into a destination that holds nothing. Strings and arrays gain a reference; an array without
// owner makes the source its owner.
void RValue_Copy(RValue* dst, const RValue* src);
// Makes the value a string holding a private copy of the text, without freeing what it held.
void RValue_InitString(RValue* v, const char* text);
// Frees what the value held, clears its flags, then as RValue_InitString.
void RValue_AssignString(RValue* v, const char* text);
// Frees what the value held, then shares the record (one more reference).
void RValue_SetRefString(RValue* v, RefString* rs);
const char* RValue_GetText(const RValue* v);
void RefString_Release(RefString* rs);
void RefString_Unref(RefString* rs);
// A record with count 1 holding a private copy of length bytes of text (null text: null, length 0).
RefString* RefString_New(const char* text, size_t length);
// A record with count 1 whose text is length zero bytes plus the terminator, to be filled in.
RefString* RefString_NewBuffer(size_t length);
// The store into a variable slot: the whole value with ARRAY_INDEX_NONE, else one element.
void RValue_SetIndexed(RValue* slot, const RValue* source, int32_t arrayIndex);
// The read of a variable slot into result; false (result the real 0) when the element does not exist.
bool RValue_CopyIndexed(RValue* result, RValue* slot, int32_t arrayIndex);

// A plain copy of the whole value as its two 8-byte halves. A value made just before in the
// caller's frame was written as those halves (the payload, then flags and kind); read back as
// one 16-byte load it could not be forwarded from the two pending stores and waited for them to
// reach the cache, which was most of a store into a list or grid.
inline void RValue_CopyHalves(RValue* dst, const RValue* src) {
    uint64_t payload = src->v64;
    uint32_t flags = src->flags, kind = src->kind;
    dst->v64 = payload;
    dst->flags = flags;
    dst->kind = kind;
}

inline RValue RValue_Real(double d) { RValue v; v.real = d; v.flags = 0; v.kind = VALUE_REAL; return v; }
inline RValue RValue_Undefined() { RValue v; v.v64 = 0; v.flags = 0; v.kind = VALUE_UNDEFINED; return v; }
inline RValue RValue_Unset() { RValue v; v.v64 = 0; v.flags = 0; v.kind = VALUE_UNSET; return v; }
inline RValue RValue_Int32(int32_t n) { RValue v; v.v64 = 0; v.v32 = n; v.flags = 0; v.kind = VALUE_INT32; return v; }
inline RValue RValue_Int64(int64_t n) { RValue v; v.v64 = n; v.flags = 0; v.kind = VALUE_INT64; return v; }
inline RValue RValue_Bool(bool b) { RValue v; v.real = b ? 1.0 : 0.0; v.flags = 0; v.kind = VALUE_BOOL; return v; }
inline RValue RValue_Ptr(void* p) { RValue v; v.v64 = 0; v.ptr = p; v.flags = 0; v.kind = VALUE_PTR; return v; }
inline RValue RValue_Null() { RValue v; v.v64 = 0; v.flags = 0; v.kind = VALUE_NULL; return v; }

// Frees what the value holds and makes it undefined.
inline void RValue_Clear(RValue* v) {
    if (RValue_NeedsFree(*v)) RValue_FreeSlow(v);
    v->v64 = 0; v->flags = 0; v->kind = VALUE_UNDEFINED;
}
inline void RValue_SetReal(RValue* v, double d) {
    if (RValue_NeedsFree(*v)) RValue_FreeSlow(v);
    v->real = d; v->flags = 0; v->kind = VALUE_REAL;
}

// A real cut toward zero to 64 bits. NaN and reals outside the int64 range give INT64_MIN, the
// machine's own answer, instead of an undefined cast.
inline int64_t Real_ToInt64(double d) {
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return (int64_t)d;
    return INT64_MIN;
}
// The low 32 bits of Real_ToInt64.
inline int32_t Real_ToInt32(double d) { return (int32_t)(uint32_t)(uint64_t)Real_ToInt64(d); }

// Text routines of the value code.
char* String_Duplicate(const char* text);
char* String_Concat(const char* a, const char* b);
size_t String_LengthBounded(const char* block, size_t limit);
void* Code_Alloc(size_t size);
void* Code_Realloc(void* block, size_t size);
void Code_FreeMemory(void* block);
void VM_FreeMemory(void* block);

// Services of the script object model and the collector that values need. They are filled in when
// those start; until then objects are treated as plain objects without members.
struct ValueObjectHooks {
    bool (*isFunctionObject)(QxObjectBase* obj);
    // The object's stamp for the cycle check of the text conversion.
    uint32_t* (*visitStamp)(QxObjectBase* obj);
    // Calls the object's callable "toString" member; true with a value in result.
    bool (*callToString)(QxObjectBase* obj, RValue* result);
    // To primitive with a kind hint: 0 done, 1 not convertible, 2 a script exception is in flight.
    int (*toPrimitive)(RValue* out, const RValue* value, int hint);
    // The collector's barrier for an object reference stored into a value.
    void (*writeBarrier)(QxObjectBase* stored);

    // What the interpreter's script-object instructions need. A null entry gives the behaviour of a
    // game without the new object model (the JS_ functions below hold those defaults).
    // Abstract (==) and strict (===) equality: 1 equal, 0 not, 2 a script exception is in flight.
    int (*abstractEquals)(const RValue* a, const RValue* b);
    int (*strictEquals)(const RValue* a, const RValue* b);
    // a < b: 1 true, 0 false, -1 undefined (a NaN), 2 a script exception is in flight.
    int (*abstractRelational)(const RValue* a, const RValue* b, bool leftFirst);
    // F_JS_ToObject: 0 done (out an object value), 1 not convertible, 2 an exception.
    int (*toObject)(RValue* out, const RValue* value);
    // The named property along the prototype chain (a getter is called); unset when absent.
    void (*getPropertyValue)(QxObjectBase* obj, const char* name, RValue* result);
    // Stores a named property (a setter is called); false when the object refuses it.
    bool (*putProperty)(QxObjectBase* obj, const char* name, const RValue* value);
    // An element of an object of class "Array".
    void (*arrayGetElement)(QxObjectBase* obj, const RValue* key, RValue* result);
    // Accessor objects: the getter called with self (JS_CallBuiltinFunction) and the setter
    // (JS_ConstructWithBuiltinFunction).
    void (*callGetter)(QxObjectBase* accessor, QxObjectBase* self, RValue* result);
    void (*callSetter)(QxObjectBase* accessor, QxObjectBase* self, const RValue* value);
    // The Arguments object of a function call (JS_CreateArgumentsObject).
    QxObjectBase* (*createArguments)(QxObjectBase* function, int argc, const RValue* args);
    // Throw a TypeError or ReferenceError object; null throws the message text itself. Both end in
    // the interpreter's VM_Throw, which finds the try record that catches (VM_TryHook).
    void (*throwTypeError)(const char* message);
    void (*throwReferenceError)(const char* message);
};
extern ValueObjectHooks Value_ObjectHooks;

// ---- Arrays (array.cpp) ----

// The record a failed element read or store fills in; rowLength is -1 when the row does not exist.
struct ArrayOutOfRange {
    bool failed;
    int32_t first;
    int32_t second;
    int32_t rowCount;
    int32_t rowLength;
};
extern ArrayOutOfRange Array_OutOfRange;
inline void Array_ClearOutOfRange() { Array_OutOfRange.failed = false; }

// A new empty array naming owner; the owner then holds it and carries RVALUE_FLAG_OWNED
// (RValue_SetNewArray does both).
RefArray* RefArray_Create(RValue* owner);
// Frees what the value held and makes it a new empty array owned by the value.
void RValue_SetNewArray(RValue* v);
// A private copy for the writer; the writer's reference moves from the old array to the copy.
RefArray* RefArray_CopyForWrite(RefArray* array, RValue* writer);
// Stores into element index of the array value, growing it; a negative index stores nothing.
void RefArray_SetValue(RValue* arrayValue, const RValue* source, int32_t index);
// The element for reading. Never null: a failed read (with its error raised) gives a scratch
// undefined value that belongs to no array, so callers in catch mode read undefined.
RValue* RValue_ArrayElement(RValue* value, int32_t index);
// The element when the value is an array holding it, else null.
RValue* RValue_ArrayElementIfPresent(RValue* value, int32_t index);
// The element for writing, creating, growing or privately copying the array first. Never null: a
// negative index raises the out-of-bounds error and gives a scratch value outside every array.
RValue* RValue_ArrayElementForWrite(RValue* value, int32_t index);
// True when this slot may write its array in place.
bool RValue_IsArrayOwner(const RValue* value);
// Makes the slot the owner of the array it holds when that array has no owner yet.
void RValue_ClaimArrayOwner(RValue* slot);

// ---- Operators (value_ops.cpp) ----
// Compound operators change left in place and return it. Binary forms overwrite result (which must
// hold nothing) and leave their operands unchanged.

RValue* RValue_AddAssign(RValue* left, const RValue* right);
RValue* RValue_SubAssign(RValue* left, const RValue* right);
RValue* RValue_MulAssign(RValue* left, const RValue* right);
RValue* RValue_DivAssign(RValue* left, const RValue* right);
RValue* RValue_ModAssign(RValue* left, const RValue* right);
RValue* RValue_AddAssignInt(RValue* left, int32_t n);
RValue* RValue_AddAssignInt64(RValue* left, int64_t n);
RValue* RValue_AddAssignReal(RValue* left, double x);
RValue* RValue_AddAssignString(RValue* left, const char* text);
// result receives the old value, then the value is incremented.
RValue* RValue_PostIncrement(RValue* value, RValue* result);

RValue* RValue_Add(RValue* result, const RValue* a, const RValue* b);
RValue* RValue_Sub(RValue* result, const RValue* a, const RValue* b);
RValue* RValue_Mul(RValue* result, const RValue* a, const RValue* b);
RValue* RValue_Div(RValue* result, const RValue* a, const RValue* b);
RValue* RValue_Mod(RValue* result, const RValue* a, const RValue* b);
RValue* RValue_AddInt(RValue* result, const RValue* a, int32_t b);
RValue* RValue_AddInt64(RValue* result, const RValue* a, int64_t b);
RValue* RValue_AddReal(RValue* result, const RValue* a, double b);
RValue* RValue_AddFloat(RValue* result, const RValue* a, float b);
RValue* RValue_SubInt(RValue* result, const RValue* a, int32_t b);
RValue* RValue_SubInt64(RValue* result, const RValue* a, int64_t b);
RValue* RValue_SubReal(RValue* result, const RValue* a, double b);
RValue* RValue_SubFloat(RValue* result, const RValue* a, float b);
RValue* RValue_MulInt(RValue* result, const RValue* a, int32_t b);
RValue* RValue_MulInt64(RValue* result, const RValue* a, int64_t b);
RValue* RValue_MulReal(RValue* result, const RValue* a, double b);
RValue* RValue_DivReal(RValue* result, const RValue* a, double b);
RValue* RValue_ModInt(RValue* result, const RValue* a, int32_t b);
RValue* RValue_RealAdd(RValue* result, double a, const RValue* b);
RValue* RValue_RealSub(RValue* result, double a, const RValue* b);
RValue* RValue_RealMul(RValue* result, double a, const RValue* b);
RValue* RValue_RealDiv(RValue* result, double a, const RValue* b);
RValue* RValue_IntAdd(RValue* result, int32_t a, const RValue* b);
RValue* RValue_IntSub(RValue* result, int32_t a, const RValue* b);
RValue* RValue_IntMul(RValue* result, int32_t a, const RValue* b);
RValue* RValue_Int64Mul(RValue* result, int64_t a, const RValue* b);

// A growable text: {text, capacity, length}.
struct TextBuffer {
    char* text;
    int32_t capacity;
    int32_t length;
};
// Appends the value's text; an undefined value raises "unable to add undefined to a string".
void TextBuffer_AppendRValue(TextBuffer* buffer, const RValue* value);
void TextBuffer_Free(TextBuffer* buffer);
// Raises the "invalid type for ..." error naming the operator and both operands.
void RValue_OperatorTypeError(const char* op, const RValue* left, const RValue* right);
// countValue becomes the text of stringValue repeated RValue_ToInt32(countValue) times.
void RValue_RepeatString(RValue* countValue, const RValue* stringValue);

// ---- Conversions and comparison (value_convert.cpp) ----

extern double CompareEpsilon;

// Text parsers: a text counts as read when at least one character was consumed; leading blanks
// are skipped and trailing characters ignored.
bool String_ToReal(const char* text, double* out);
bool String_ToInt32(const char* text, int32_t* out);
bool String_ToInt64(const char* text, int64_t* out);
bool String_ParseBool(const char* text, bool* out);
const char* String_Empty();
// The interpreter's text conversions; with report set a failure raises its conversion error.
bool VM_TextToReal(const char* text, double* out, bool report);
bool VM_TextToInt64(const char* text, int64_t* out, bool report);
bool VM_TextToBool(const char* text, bool* out, bool report);

// Strict conversions: a kind without a sensible answer raises and gives the neutral value.
double RValue_ToReal(const RValue* v);
int32_t RValue_ToInt32(const RValue* v);
int64_t RValue_ToInt64(const RValue* v);
bool RValue_ToBool(const RValue* v);
void* RValue_ToPtr(const RValue* v);
// The kind's name as typeof reports it ("unknown" for unset and unknown kinds).
const char* RValue_KindName(const RValue* v);
// Appends the value's text at *cursor in the growable block (*start, *capacity), keeping it
// NUL-terminated; a null block is allocated on first use (free it with Code_FreeMemory).
void RValue_ToText(char** cursor, char** start, int32_t* capacity, const RValue* value);
// The value's text in a new block (free with Code_FreeMemory).
char* RValue_ToNewText(const RValue* value);
// Three-way comparison: -1, 0 or 1.
int RValue_Compare(const RValue* left, const RValue* right, double epsilon, bool raise);

// The object model's "To number": 0 done (out a real, or an int64 for long hexadecimal texts),
// 1 not convertible, 2 a script exception is in flight. Kinds without a number leave out as set.
int JS_ToNumber(RValue* out, const RValue* value, bool keep64);

// ---- The object model's conversions and operations on values (value_js.cpp) ----
// Each goes through Value_ObjectHooks for objects; primitives get the ECMAScript rules.

bool JS_ToBoolean(const RValue* value);
// False when the value cannot be made a number.
bool JS_ToInt32(const RValue* value, int32_t* out);
bool JS_ToUint32(const RValue* value, uint32_t* out);
// The value's text as ECMAScript writes it, in a new block (free with Code_FreeMemory).
char* JS_ToNewString(const RValue* value);
// hint: VALUE_REAL, VALUE_STRING or -1 for none. 0 done, 1 not convertible, 2 an exception.
int JS_ToPrimitive(RValue* out, const RValue* value, int hint);
int JS_ToObject(RValue* out, const RValue* value);
int JS_AbstractEquals(const RValue* a, const RValue* b);
int JS_StrictEquals(const RValue* a, const RValue* b);
int JS_AbstractRelational(const RValue* a, const RValue* b, bool leftFirst);
void JS_GetPropertyValue(QxObjectBase* obj, const char* name, RValue* result);
bool JS_PutProperty(QxObjectBase* obj, const char* name, const RValue* value);
void JS_ArrayGetElement(QxObjectBase* obj, const RValue* key, RValue* result);
void JS_CallGetter(QxObjectBase* accessor, QxObjectBase* self, RValue* result);
void JS_CallSetter(QxObjectBase* accessor, QxObjectBase* self, const RValue* value);

// ---- Argument readers (value_args.cpp) ----
// Each reads args[n]; errors name the running builtin and count arguments from 1.

// A real, what nearly every argument is, is read inline; any other kind by the general reader.
double Arg_GetRealOfAnyKind(const RValue* args, int n);
float Arg_GetFloatOfAnyKind(const RValue* args, int n);
int32_t Arg_GetInt32OfAnyKind(const RValue* args, int n);
inline double Arg_GetReal(const RValue* args, int n) {
    return args[n].Kind() == VALUE_REAL ? args[n].real : Arg_GetRealOfAnyKind(args, n);
}
inline float Arg_GetFloat(const RValue* args, int n) {
    return args[n].Kind() == VALUE_REAL ? (float)args[n].real : Arg_GetFloatOfAnyKind(args, n);
}
inline int32_t Arg_GetInt32(const RValue* args, int n) {
    return args[n].Kind() == VALUE_REAL ? Real_ToInt32(args[n].real) : Arg_GetInt32OfAnyKind(args, n);
}
int64_t Arg_GetInt64(const RValue* args, int n);
uint32_t Arg_GetUInt32(const RValue* args, int n);
bool Arg_GetBool(const RValue* args, int n);
void* Arg_GetPointer(const RValue* args, int n);
// Valid until the next Arg_ResetScratch.
const char* Arg_GetString(const RValue* args, int n);
// Forgets the texts the readers produced: before each interpreter run, call path and frame.
void Arg_ResetScratch();
