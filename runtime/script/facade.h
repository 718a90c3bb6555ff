// The facade game code is written on: typed entry points with stack-trace frames, variable access
// by resolved id (self, other, global, all, noone, an object, an instance id, locals, array
// elements), builtin and script calls, and `with` loops. No name is looked up while the game runs.
#pragma once
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/instance_iterator.h"
#include "objectmodel/array_literal.h"
#include "script/builtin_variables.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/facade_value.h"
#include "script/instance.h"
#include "script/variables.h"

namespace tsl {

// A variable's id, resolved when the game code is built: builtin ids below 100000, user variables
// 100000 + slot.
struct VarId {
    int32_t id;
};
// A global's id: a user variable's slot in the global object (100000 + slot), or a builtin
// variable that belongs to no instance (room, room_speed, view_camera, ...).
struct GlobalId {
    int32_t id;
};
// A builtin global that can only be read (room_first, current_time, ...): writing it does not
// compile.
struct GlobalReadOnlyId {
    int32_t id;
};
// A builtin instance variable (x, depth, id, ...) named as a global: it has no global form, so
// global[...] refuses it.
struct InstanceOnlyId {
    int32_t id;
};
// The global name of builtin variable Id: which of the three it is follows from the variable list.
template <int32_t Id>
using BuiltinGlobalName =
    std::conditional_t<!BuiltinVariable_IsGlobal(Id), InstanceOnlyId,
                       std::conditional_t<BuiltinVariable_IsReadOnly(Id), GlobalReadOnlyId, GlobalId>>;
class TargetVar;
// An object number of the object index table; o::obj_player[v::x] is a variable through it.
struct ObjectId {
    int32_t index;
    TargetVar operator[](VarId var) const;
};
// An instance target: self -1, other -2, all -3, noone -4, global -5, local -7, an object index or
// an instance id.
struct Target {
    int32_t target;
};

struct TargetRef;
inline int32_t TargetOf(const Value& v) { return IndexOf(v); }
inline int32_t TargetOf(ObjectId o) { return o.index; }
inline int32_t TargetOf(Target t) { return t.target; }
inline int32_t TargetOf(int n) { return n; }
inline int32_t TargetOf(const TargetRef& t);

// ---- Frames ----

// The instance a frame runs as; `with` loops change it in place.
struct Inst {
    CInstance* p;
    CInstance* operator->() const { return p; }
    operator CInstance*() const { return p; }
    // The instance id as a value (noone for none).
    Value Id() const { return Value(p ? p->id : -4); }
    class Var operator[](VarId var) const;
};

// What a peek finds where nothing lies.
inline const RValue kPeekedUndefined = RValue_Undefined();

struct Args {
    int argc;
    RValue** argv;
    int Count() const { return argc; }
    // Argument i read where it lies, without a copy, valid for the whole call. Past the count as
    // operator[]: the error, and argument 0 (undefined when there is none).
    ValueRef Peek(int i) const {
        if (i < 0 || i >= argc) {
            Runtime_RaiseError("referencing argument index out of range %d", i);
            i = 0;
        }
        return ValueRef((i < argc && argv[i]) ? argv[i] : &kPeekedUndefined);
    }
    // Argument i. Past the count it is an error, and argument 0 is read instead (undefined when
    // the call has no arguments at all).
    Value operator[](int i) const {
        if (i < 0 || i >= argc) {
            Runtime_RaiseError("referencing argument index out of range %d", i);
            i = 0;
        }
        return (i < argc && argv[i]) ? Value(*argv[i]) : Value();
    }
};

// Every compiled function keeps one: the stack-trace frame, and self and other for the variable
// access, the calls and the `with` loops made from it.
struct Frame {
    StackTraceFrame trace;
    Inst self;
    Inst other;
    Frame* previous;
    CInstance* const* previousRunningSelf;

    Frame(const char* name, CInstance* s, CInstance* o) : self{s}, other{o} {
        trace.previous = StackTrace_Top;
        trace.name = name;
        trace.line = 0;
        StackTrace_Top = &trace;
        previous = Current();
        Current() = this;
        previousRunningSelf = Code_RunningSelf;
        Code_RunningSelf = &self.p;
    }
    ~Frame() {
        StackTrace_Top = trace.previous;
        Current() = previous;
        Code_RunningSelf = previousRunningSelf;
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    static Frame*& Current() {
        static Frame* current = nullptr;
        return current;
    }
};

// A script's frame also publishes its arguments to the argument builtin variables.
struct ScriptFrame : Frame {
    ScriptArguments savedArguments;
    ScriptFrame(const char* name, CInstance* s, CInstance* o, int argc, RValue** argv)
        : Frame(name, s, o), savedArguments(Variable_Arguments) {
        Variable_Arguments = ScriptArguments{argv, argc};
    }
    ~ScriptFrame() { Variable_Arguments = savedArguments; }
};

// The statement line shown in error reports for the running function.
inline void Line(int32_t line) { Frame::Current()->trace.line = line; }

// ---- Variable references ----
// Each reads as a Value, is assigned from one, takes compound operators and indexes arrays:
// ref[i] is element i, ref[i][j] is element i × 32000 + j.

#define TSL_VAR_COMMON(Type)                                                             \
    Type(const Type&) = default;                                                        \
    operator Value() const { return Read(); }                                           \
    explicit operator bool() const { return static_cast<bool>(Read()); }               \
    Type& operator=(const Value& value) { Write(value.v); return *this; }               \
    Type& operator=(const Type& other) { return *this = other.Read(); }                 \
    Type& operator+=(const Value& r) { Value x = Read(); x += r; Write(x.v); return *this; } \
    Type& operator-=(const Value& r) { Value x = Read(); x -= r; Write(x.v); return *this; } \
    Type& operator*=(const Value& r) { Value x = Read(); x *= r; Write(x.v); return *this; } \
    Type& operator/=(const Value& r) { Value x = Read(); x /= r; Write(x.v); return *this; } \
    Type& operator%=(const Value& r) { Value x = Read(); x %= r; Write(x.v); return *this; } \
    Type& operator++() { return *this += Value(1); }                                     \
    Type& operator--() { return *this -= Value(1); }                                     \
    Value operator++(int) { Value old = Read(); *this += Value(1); return old; }        \
    Value operator--(int) { Value old = Read(); *this -= Value(1); return old; }        \
    Type operator[](const Value& i) const {                                             \
        Type r = *this;                                                                 \
        r.index_ = index_ == ARRAY_INDEX_NONE ? IndexOf(i) : index_ * ARRAY_INDEX_STRIDE + IndexOf(i); \
        return r;                                                                       \
    }

// A failed read reports the reason its own access recorded, not one left by an earlier access.
inline void ClearReadFlags() {
    Array_OutOfRange.failed = false;
    Variable_NotFound = false;
}

// The element of an array value holding a real, when the array already has its owner (so a read
// of it has nothing to note); null for anything else, which the general element read handles.
inline const RValue* OwnedRealElement(const RValue& v, int32_t index) {
    if (v.Kind() != VALUE_ARRAY || !v.arr || !v.arr->owner || index < 0) return nullptr;
    int32_t i = index / ARRAY_INDEX_STRIDE, j = index % ARRAY_INDEX_STRIDE;
    const RefArray* a = v.arr;
    if (i >= a->rowCount || j >= a->rows[i].length) return nullptr;
    const RValue* e = &a->rows[i].items[j];
    return e->Kind() == VALUE_REAL ? e : nullptr;
}

// Copies a member cell into result; false for a cell that holds nothing. A whole value and a
// real element are copied here as RValue_CopyIndexed copies them; anything else goes there.
inline bool ReadCell(const RValue* cell, int32_t index, RValue* result) {
    if (index == ARRAY_INDEX_NONE) {
        if (cell->Kind() == VALUE_REAL) {
            if (RValue_NeedsFree(*result)) RValue_FreeSlow(result);
            result->real = cell->real;
            result->flags = 0;
            result->kind = VALUE_REAL;
            return true;
        }
        if (cell->Kind() == VALUE_UNSET) return false;
        RValue held;
        RValue_Copy(&held, cell);
        if (RValue_NeedsFree(*result)) RValue_FreeSlow(result);
        *result = held;
        return true;
    }
    if (const RValue* element = OwnedRealElement(*cell, index)) {
        if (RValue_NeedsFree(*result)) RValue_FreeSlow(result);
        *result = *element;
        return true;
    }
    return RValue_CopyIndexed(result, const_cast<RValue*>(cell), index);
}

// Stores into a member cell: a real over a value that holds nothing is a plain store.
inline void WriteCell(RValue* cell, int32_t index, const RValue& value) {
    if (index == ARRAY_INDEX_NONE && value.Kind() == VALUE_REAL && !RValue_NeedsFree(*cell) &&
        cell->Kind() != VALUE_ARRAY) {
        cell->real = value.real;
        cell->flags = 0;
        cell->kind = VALUE_REAL;
        return;
    }
    // A real over a real element the cell may write in place (it owns the array or is its only
    // holder) is stored where it lies, bits and all, as the store copies it there.
    if (index != ARRAY_INDEX_NONE && value.Kind() == VALUE_REAL && cell->Kind() == VALUE_ARRAY && cell->arr) {
        const RefArray* a = cell->arr;
        if (a->owner && ((a->owner == cell && (cell->flags & RVALUE_FLAG_OWNED)) ||
                         __atomic_load_n(&a->refCount, __ATOMIC_RELAXED) == 1)) {
            RValue* element = const_cast<RValue*>(ElementIfPresent(*cell, index));
            if (element && !RValue_NeedsFree(*element)) {
                *element = value;
                return;
            }
        }
    }
    RValue_SetIndexed(cell, &value, index);
}

// The builtin instance variables that are a field of the instance as they read, taken from the
// instance without the variable table's getter: each gives what its getter gives. Game code reads
// these thousands of times a step. False for any other id.
[[gnu::always_inline]] inline bool ReadFieldVariable(const CInstance* inst, int32_t id, double* out) {
    switch (id) {
    case BV_x: *out = inst->x; return true;
    case BV_y: *out = inst->y; return true;
    case BV_xprevious: *out = inst->xprevious; return true;
    case BV_yprevious: *out = inst->yprevious; return true;
    case BV_xstart: *out = inst->xstart; return true;
    case BV_ystart: *out = inst->ystart; return true;
    case BV_hspeed: *out = inst->hspeed; return true;
    case BV_vspeed: *out = inst->vspeed; return true;
    case BV_direction: *out = inst->direction; return true;
    case BV_speed: *out = inst->speed; return true;
    case BV_friction: *out = inst->friction; return true;
    case BV_gravity: *out = inst->gravity; return true;
    case BV_gravity_direction: *out = inst->gravity_direction; return true;
    case BV_object_index: *out = inst->object_index; return true;
    case BV_id: *out = inst->id; return true;
    case BV_visible: *out = (inst->flags & INST_VISIBLE) ? 1 : 0; return true;
    case BV_depth: *out = inst->depth; return true;
    case BV_sprite_index: *out = inst->sprite_index; return true;
    case BV_image_index: *out = inst->image_index; return true;
    case BV_image_xscale: *out = inst->image_xscale; return true;
    case BV_image_yscale: *out = inst->image_yscale; return true;
    case BV_image_angle: *out = inst->image_angle; return true;
    case BV_image_alpha: *out = inst->image_alpha; return true;
    case BV_image_blend: *out = (double)inst->image_blend; return true;
    case BV_image_speed: *out = inst->image_speed; return true;
    case BV_mask_index: *out = inst->mask_index; return true;
    default: return false;
    }
}

// A variable of one instance (self, other, or an instance in hand).
class Var {
public:
    Var(CInstance* inst, int32_t id, int32_t index = ARRAY_INDEX_NONE) : inst_(inst), id_(id), index_(index) {}
    TSL_VAR_COMMON(Var)

    // In line where it is read: with the variable known at compile time, a field variable is one
    // load and a cached real a few; everything else goes the general way.
    [[gnu::always_inline]] Value Read() const {
        double field;
        if (inst_ && ReadFieldVariable(inst_, id_, &field)) {
            ClearReadFlags();
            return Value(field);
        }
        if (const RValue* cell = CachedReal()) {
            ClearReadFlags();
            return Value(cell->real);
        }
        return ReadAnyKind();
    }
    [[gnu::noinline]] Value ReadAnyKind() const {
        ClearReadFlags();
        Value r;
        if (!Get(&r.v)) Variable_RaiseGetError(inst_ ? inst_->id : -4, id_, index_);
        return r;
    }
    // The cell of a user variable holding a real, read whole, when the instance's cell cache knows
    // it: most reads of game code. Null sends the read the general way.
    [[gnu::always_inline]] const RValue* CachedReal() const {
        if (!inst_ || index_ != ARRAY_INDEX_NONE || inst_->slotCount == 0) return nullptr;
        const RValue* cell = inst_->CachedCell(id_ - VARIABLE_USER_BASE);
        return cell && cell->Kind() == VALUE_REAL ? cell : nullptr;
    }
    bool Get(RValue* out) const {
        if (!inst_) return false;
        if (id_ >= VARIABLE_USER_BASE) {
            if (inst_->slotCount == 0) return false;
            const RValue* cell = inst_->FindSlot(id_ - VARIABLE_USER_BASE);
            return cell && ReadCell(cell, index_, out);
        }
        return Variable_GetValue_Direct(inst_, id_, index_, out);
    }
    // A user variable (or its element) read where it lies: no copy, no reference taken. A member
    // cell stays put while the instance holds the variable, and writes to the variable or its
    // elements go into that cell, so a peek at an array variable reads its elements as later
    // writes leave them. Undefined for a variable the instance does not hold, an element it
    // lacks, or a builtin variable.
    [[gnu::always_inline]] ValueRef Peek() const {
        const RValue* cell = inst_ && id_ >= VARIABLE_USER_BASE && inst_->slotCount != 0
                                 ? inst_->FindSlot(id_ - VARIABLE_USER_BASE)
                                 : nullptr;
        if (!cell || cell->Kind() == VALUE_UNSET) return ValueRef(&kPeekedUndefined);
        if (index_ == ARRAY_INDEX_NONE) return ValueRef(cell);
        const RValue* element = ElementIfPresent(*cell, index_);
        return ValueRef(element ? element : &kPeekedUndefined);
    }
    // A real over a real the cell cache knows is stored in line; anything else goes the general way.
    [[gnu::always_inline]] void Write(const RValue& value) const {
        if (inst_ && index_ == ARRAY_INDEX_NONE && value.Kind() == VALUE_REAL && inst_->slotCount != 0) {
            RValue* cell = inst_->CachedCell(id_ - VARIABLE_USER_BASE);
            if (cell && cell->Kind() == VALUE_REAL) {
                cell->real = value.real;
                cell->flags = 0;
                cell->kind = VALUE_REAL;
                return;
            }
        }
        WriteAnyKind(value);
    }
    [[gnu::noinline]] void WriteAnyKind(const RValue& value) const {
        if (!inst_) return;
        if (id_ >= VARIABLE_USER_BASE) {
            if (inst_->slotCount == 0) return;
            int32_t slot = id_ - VARIABLE_USER_BASE;
            RValue* cell = inst_->FindSlot(slot);
            WriteCell(cell ? cell : inst_->GetVarSlot(slot), index_, value);
            return;
        }
        Variable_SetValue_Direct(inst_, id_, index_, &value);
    }

private:
    CInstance* inst_;
    int32_t id_;
    int32_t index_ = ARRAY_INDEX_NONE;
};

inline Var Inst::operator[](VarId var) const { return Var(p, var.id); }

// A global variable (a slot of the global object).
class GlobalVar {
public:
    explicit GlobalVar(int32_t id, int32_t index = ARRAY_INDEX_NONE) : id_(id), index_(index) {}
    TSL_VAR_COMMON(GlobalVar)

    // In line where it is read: a user global holding a real is a few loads; everything else
    // goes the general way.
    [[gnu::always_inline]] Value Read() const {
        if (RValue* cell = DirectReal()) {
            ClearReadFlags();
            return Value(cell->real);
        }
        return ReadAnyKind();
    }
    [[gnu::noinline]] Value ReadAnyKind() const {
        ClearReadFlags();
        CInstance* g = Variable_GlobalObject();
        Value r;
        // A builtin global ignores the instance it is read through.
        if (id_ < VARIABLE_USER_BASE) {
            if (!Variable_GetValue_Direct(g, id_, index_, &r.v) || r.Kind() == VALUE_UNSET)
                Variable_RaiseGetError(-5, id_, index_);
            return r;
        }
        const RValue* cell = g ? g->FindSlot(id_ - VARIABLE_USER_BASE) : nullptr;
        if (cell && ReadCell(cell, index_, &r.v)) return r;
        if (!Variable_GetGlobal(id_, index_, &r.v) || r.Kind() == VALUE_UNSET)
            Variable_RaiseGetError(-5, id_, index_);
        return r;
    }
    // A real over a real stored in line, as Variable_SetGlobal stores it: the slot keeps its own
    // property flags.
    [[gnu::always_inline]] void Write(const RValue& value) const {
        if (value.Kind() == VALUE_REAL) {
            if (RValue* cell = DirectReal()) {
                cell->real = value.real;
                cell->kind = value.kind;
                cell->flags = (value.flags & RVALUE_FLAG_OWNED) | (cell->flags & ~RVALUE_FLAG_OWNED);
                return;
            }
        }
        WriteAnyKind(value);
    }
    [[gnu::noinline]] void WriteAnyKind(const RValue& value) const {
        if (id_ < VARIABLE_USER_BASE) Variable_SetValue_Direct(Variable_GlobalObject(), id_, index_, &value);
        else Variable_SetGlobal(id_, index_, &value);
    }
    // A user global (or its element) read where it lies: no copy, no reference taken, valid until
    // the global is next written. For a look that keeps nothing, such as an identity test against
    // a tag a global holds. A global never set, or an element it lacks, reads as undefined
    // (without the error a read gives), so code that must not run twice can also ask it whether
    // it ran.
    [[gnu::always_inline]] ValueRef Peek() const {
        const RValue* cell = Cell();
        if (!cell || cell->Kind() == VALUE_UNSET) return ValueRef(&kPeekedUndefined);
        if (index_ == ARRAY_INDEX_NONE) return ValueRef(cell);
        const RValue* element = ElementIfPresent(*cell, index_);
        return ValueRef(element ? element : &kPeekedUndefined);
    }

private:
    // The global object's direct cell of a user global holding a real, read or written whole.
    [[gnu::always_inline]] RValue* DirectReal() const {
        CInstance* g = Variable_GlobalObject();
        if (id_ < VARIABLE_USER_BASE || index_ != ARRAY_INDEX_NONE || !g || !g->slots) return nullptr;
        uint32_t slot = (uint32_t)(id_ - VARIABLE_USER_BASE);
        if (slot >= g->capacity || g->slots[slot].Kind() != VALUE_REAL) return nullptr;
        return &g->slots[slot];
    }
    // The global object's cell of a user global; null for a builtin global or one never stored.
    const RValue* Cell() const {
        CInstance* g = Variable_GlobalObject();
        return g && id_ >= VARIABLE_USER_BASE ? g->FindSlot(id_ - VARIABLE_USER_BASE) : nullptr;
    }

    int32_t id_;
    int32_t index_ = ARRAY_INDEX_NONE;
};

// A builtin global that can only be read.
class GlobalReadVar {
public:
    explicit GlobalReadVar(GlobalVar var) : var_(var) {}
    operator Value() const { return var_.Read(); }
    explicit operator bool() const { return static_cast<bool>(var_.Read()); }
    Value Read() const { return var_.Read(); }
    GlobalReadVar operator[](const Value& i) const { return GlobalReadVar(var_[i]); }

private:
    GlobalVar var_;
};

struct GlobalTarget {
    GlobalVar operator[](GlobalId var) const { return GlobalVar(var.id); }
    GlobalReadVar operator[](GlobalReadOnlyId var) const { return GlobalReadVar(GlobalVar(var.id)); }
    // An instance variable has no global form: name it through self, other or an instance.
    void operator[](InstanceOnlyId) const = delete;
};
inline constexpr GlobalTarget global{};

// A variable through a target: all, noone, an object or an instance id. Self, other and global
// given as a target at run time go to their own stores.
class TargetVar {
public:
    TargetVar(int32_t target, int32_t id) : target_(target), id_(id) {}
    TSL_VAR_COMMON(TargetVar)

    // Helpers without an instance in hand name self and other as targets: those reads, most of
    // the kind, go straight to the instance's own read; the target is known where it is read.
    [[gnu::always_inline]] Value Read() const {
        if (target_ == -1 || target_ == -2) return ReadSelfOrOther();
        return ReadAnyTarget();
    }
    [[gnu::noinline]] Value ReadSelfOrOther() const {
        Frame* f = Frame::Current();
        if (!f) return ReadAnyTarget();
        return Var(target_ == -1 ? f->self.p : f->other.p, id_, index_).Read();
    }
    [[gnu::noinline]] Value ReadAnyTarget() const {
        // An instance named by its id, or the first an object's name takes (the first active one
        // on its list, which the read by target takes first), read in place: what the read by
        // target finds when it succeeds. A failed one goes on to that read, which reports it.
        CInstance* inst = nullptr;
        if (target_ >= TARGET_FIRST_ID) {
            inst = Instance_FindById(target_);
            if (inst && (inst->flags & INST_DEAD)) inst = nullptr;
        } else if (target_ >= 0) {
            inst = Variable_FirstOnObjectList(target_);
        } else if (target_ == -5) {
            return GlobalVar(id_, index_).Read();
        }
        if (!inst) return ReadByTarget();
        ClearReadFlags();
        if (const RValue* cell = Var(inst, id_, index_).CachedReal()) return Value(cell->real);
        double field;
        if (ReadFieldVariable(inst, id_, &field)) return Value(field);
        return ReadFound(inst);
    }
    [[gnu::noinline]] Value ReadFound(CInstance* inst) const {
        Value r;
        if (Var(inst, id_, index_).Get(&r.v)) return r;
        return ReadByTarget();
    }
    [[gnu::noinline]] Value ReadByTarget() const {
        Value r;
        Variable_GetValueOrError(target_, id_, index_, &r.v);
        return r;
    }
    void Write(const RValue& value) const {
        Frame* f = Frame::Current();
        if (target_ == -1 && f) return Var(f->self.p, id_, index_).Write(value);
        if (target_ == -2 && f) return Var(f->other.p, id_, index_).Write(value);
        if (target_ == -5) return GlobalVar(id_, index_).Write(value);
        Variable_SetValue(target_, id_, index_, &value);
    }

private:
    int32_t target_;
    int32_t id_;
    int32_t index_ = ARRAY_INDEX_NONE;
};

struct TargetRef {
    int32_t target;
    TargetVar operator[](VarId var) const { return TargetVar(target, var.id); }
};
inline TargetVar ObjectId::operator[](VarId var) const { return TargetVar(index, var.id); }
// The target a value names (an instance id or an object number held in a variable).
inline TargetRef at(const Value& target) { return TargetRef{IndexOf(target)}; }
inline TargetRef at(ObjectId object) { return TargetRef{object.index}; }
inline int32_t TargetOf(const TargetRef& t) { return t.target; }
inline constexpr TargetRef all{-3};
inline constexpr TargetRef noone{-4};
// The targets a `with` takes by name: TSL_WITH(target::other) runs its body with self and other
// swapped.
namespace target {
inline constexpr TargetRef self{-1};
inline constexpr TargetRef other{-2};
}

// The locals of one script run: a locals object with a slot per user variable.
class Locals {
public:
    Locals() : obj_(Locals_Create(Variable_InstanceSlotCount())) {}
    ~Locals() { QxObjectBase_Free(obj_, true); }
    Locals(const Locals&) = delete;
    Locals& operator=(const Locals&) = delete;
    class LocalVar operator[](VarId var);
    QxObjectBase* Object() const { return obj_; }

private:
    QxObjectBase* obj_;
};

class LocalVar {
public:
    LocalVar(QxObjectBase* obj, int32_t id) : obj_(obj), id_(id) {}
    TSL_VAR_COMMON(LocalVar)

    Value Read() const {
        Value r;
        ClearReadFlags();
        const RValue* cell = obj_->FindSlot(id_ - VARIABLE_USER_BASE);
        if (!cell || !ReadCell(cell, index_, &r.v)) Variable_RaiseGetError(-7, id_, index_);
        return r;
    }
    void Write(const RValue& value) const { WriteCell(obj_->GetVarSlot(id_ - VARIABLE_USER_BASE), index_, value); }

private:
    QxObjectBase* obj_;
    int32_t id_;
    int32_t index_ = ARRAY_INDEX_NONE;
};

inline LocalVar Locals::operator[](VarId var) { return LocalVar(obj_, var.id); }

#undef TSL_VAR_COMMON

// ---- Calls ----

// An argument as a value: object numbers and targets pass their numbers, an instance its id.
template <class T>
inline Value AsValue(T&& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, ObjectId>) return Value(v.index);
    else if constexpr (std::is_same_v<D, Target> || std::is_same_v<D, TargetRef>) return Value(v.target);
    else if constexpr (std::is_same_v<D, Inst>) return v.Id();
    else return Value(std::forward<T>(v));
}

// A call's arguments laid out as builtins take them. A value the caller holds (a Value, or a value
// peeked where it lies) is passed as it lies (a bit copy: the builtin only reads it, and the
// caller's value outlives the call), a number
// as a real; anything else is made into a value here and freed after the call. Which slots were
// made is known from the argument types, so a call with held values frees nothing.
template <class T>
inline constexpr bool kArgIsMade = !(std::is_same_v<std::decay_t<T>, Value> || std::is_same_v<std::decay_t<T>, ValueRef> ||
                                     std::is_arithmetic_v<std::decay_t<T>>);

template <class... A>
struct CallArgs {
    static constexpr int N = sizeof...(A);
    static constexpr bool kMade[N] = {kArgIsMade<A>...};
    RValue items[N];

    explicit CallArgs(A&&... args) {
        int i = 0;
        (Put(items[i++], std::forward<A>(args)), ...);
    }
    // Only the slots made here are looked at, each known at compile time: a call with held values
    // and numbers frees nothing and tests nothing (a loop over the slots cost every call).
    ~CallArgs() { FreeMade(std::make_index_sequence<N>{}); }
    CallArgs(const CallArgs&) = delete;
    CallArgs& operator=(const CallArgs&) = delete;

    template <size_t... I>
    void FreeMade(std::index_sequence<I...>) {
        (FreeIfMade<I>(), ...);
    }
    template <size_t I>
    void FreeIfMade() {
        if constexpr (kMade[I])
            if (RValue_NeedsFree(items[I])) RValue_FreeSlow(&items[I]);
    }

    template <class T>
    static void Put(RValue& slot, T&& x) {
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, Value>) {
            slot = x.v;   // a temporary lives until the call is over
        } else if constexpr (std::is_same_v<D, ValueRef>) {
            slot = x.Raw();   // read where it lies, which the caller keeps unchanged over the call
        } else if constexpr (std::is_same_v<D, bool>) {
            slot = RValue_Bool(x);
        } else if constexpr (std::is_arithmetic_v<D>) {
            slot = RValue_Real((double)x);
        } else {
            Value made = AsValue(std::forward<T>(x));
            slot = made.v;
            made.v = RValue_Undefined();
        }
    }
};

// Calls a builtin through its link entry: straight to the record the loader resolved, with the
// builtin's name as the current name while it runs. An entry the loader gave a script or an
// extension function goes through the dispatcher.
inline void CallBuiltinWith(const CodeBuiltinEntry& entry, RValue& result, int argc, RValue* args) {
    Frame* f = Frame::Current();
    CInstance* self = f ? f->self.p : nullptr;
    CInstance* other = f ? f->other.p : nullptr;
    if (const RFunction* fn = entry.function) {
        const char* savedName = Builtin_CurrentName;
        Builtin_CurrentName = fn->name;
        fn->function(result, self, other, argc, args);
        Builtin_CurrentName = savedName;
        return;
    }
    RValue* argv[16];
    RValue** list = argc <= 16 ? argv : new RValue*[(size_t)argc];
    for (int i = 0; i < argc; ++i) list[i] = &args[i];
    Code_CallBuiltin(self, other, result, argc, entry.index, list);
    if (list != argv) delete[] list;
}

template <class... A>
inline Value CallBuiltin(const CodeBuiltinEntry& entry, A&&... args) {
    Value result;
    constexpr int n = sizeof...(A);
    if constexpr (n == 0) {
        CallBuiltinWith(entry, result.v, 0, nullptr);
    } else {
        CallArgs<A...> held(std::forward<A>(args)...);
        CallBuiltinWith(entry, result.v, n, held.items);
    }
    return result;
}

template <class A, class... More>
inline Value Value::Array(A&& first, More&&... more) {
    constexpr int n = 1 + sizeof...(More);
    CallArgs<A, More...> held(std::forward<A>(first), std::forward<More>(more)...);
    Value r;
    JS_NewTSLArray(r.v, nullptr, nullptr, n, held.items);
    return r;
}

// Calls a compiled script directly; a script without code gives the real 0.
template <class... A>
inline Value CallScript(ScriptFunction fn, A&&... args) {
    Frame* f = Frame::Current();
    Value result(0);
    if (!fn) return result;
    constexpr int n = sizeof...(A);
    if constexpr (n == 0) {
        fn(f ? f->self.p : nullptr, f ? f->other.p : nullptr, result.v, 0, nullptr);
    } else {
        Value held[n] = {AsValue(std::forward<A>(args))...};
        RValue* argv[n];
        for (int i = 0; i < n; ++i) argv[i] = &held[i].v;
        fn(f ? f->self.p : nullptr, f ? f->other.p : nullptr, result.v, n, argv);
    }
    return result;
}

// Calls a script by its index in the script table (script_execute, remote-call bodies).
template <class... A>
inline Value CallScriptIndex(const Value& index, A&&... args) {
    Frame* f = Frame::Current();
    Value result;
    constexpr int n = sizeof...(A);
    Value held[n + 1] = {AsValue(std::forward<A>(args))..., Value()};
    RValue* argv[n + 1];
    for (int i = 0; i < n; ++i) argv[i] = &held[i].v;
    Code_CallScript(f ? f->self.p : nullptr, f ? f->other.p : nullptr, result.v, n, IndexOf(index), argv);
    return result;
}

// ---- with ----

// One `with` loop over the instances of a target; self and other come back when it ends, also
// through break, return or an exception.
class WithLoop {
public:
    template <class T>
    explicit WithLoop(const T& target) : frame_(Frame::Current()) {
        count_ = WithIterator_Begin(&it_, &frame_->self.p, &frame_->other.p, TargetOf(target));
    }
    // TSL_WITH(self) and TSL_WITH(other) name the frame's own instances: they act as
    // target::self and target::other (which swaps the two).
    explicit WithLoop(const Inst& target) : frame_(Frame::Current()) {
        int32_t t = &target == &frame_->self ? -1 : &target == &frame_->other ? -2 : (target.p ? target.p->id : -4);
        count_ = WithIterator_Begin(&it_, &frame_->self.p, &frame_->other.p, t);
    }
    ~WithLoop() { WithIterator_End(&it_, &frame_->self.p, &frame_->other.p); }
    WithLoop(const WithLoop&) = delete;
    WithLoop& operator=(const WithLoop&) = delete;
    bool Next() {
        if (first_) {
            first_ = false;
            return count_ > 0;
        }
        return WithIterator_Next(&it_, &frame_->self.p);
    }

private:
    Frame* frame_;
    WithIterator it_;
    int count_ = 0;
    bool first_ = true;
};

}  // namespace tsl

// ---- Entry points ----
// Each defines the compiled function with the signature its kind has, so that an event can never
// be called as a script; the body sees `self` and `other` (and a script its `args`).

#define TSL_WITH(target) for (::tsl::WithLoop tsl_with_(target); tsl_with_.Next();)

#define TSL_DEFINE_EVENT(fname)                                                              \
    static void fname##_body(::tsl::Inst& self, ::tsl::Inst& other);                        \
    void fname(CInstance* self_, CInstance* other_) {                                         \
        ::tsl::Frame frame_(#fname, self_, other_);                                          \
        fname##_body(frame_.self, frame_.other);                                              \
    }                                                                                         \
    static void fname##_body([[maybe_unused]] ::tsl::Inst& self, [[maybe_unused]] ::tsl::Inst& other)

// An object event: TSL_EVENT(obj_control, Create, 0) { ... }
#define TSL_EVENT(object, event, number) TSL_DEFINE_EVENT(tsl_Object_##object##_##event##_##number)
// A room's creation code, an instance's creation code in a room, a global initialiser.
#define TSL_ROOM_CODE(room) TSL_DEFINE_EVENT(tsl_Room_##room##_Create)
#define TSL_ROOM_INSTANCE_CODE(room, number) TSL_DEFINE_EVENT(tsl_RoomCC_##room##_##number##_Create)
// An instance's pre-create code in a room: runs after its pre-create event, before its create event.
#define TSL_ROOM_INSTANCE_PRECREATE(room, number) TSL_DEFINE_EVENT(tsl_RoomPCC_##room##_##number##_PreCreate)
#define TSL_GLOBAL_SCRIPT(number) TSL_DEFINE_EVENT(tsl_GlobalScript_##number)

// A script: TSL_SCRIPT(scr_points_award) { ...; return value; } (return 0 when it gives nothing).
#define TSL_SCRIPT(name)                                                                     \
    static ::tsl::Value tsl_Script_##name##_body(::tsl::Inst& self, ::tsl::Inst& other, ::tsl::Args args); \
    RValue& tsl_Script_##name(CInstance* self_, CInstance* other_, RValue& result_, int argc_, RValue** argv_) { \
        ::tsl::ScriptFrame frame_("tsl_Script_" #name, self_, other_, argc_, argv_);          \
        ::tsl::Value value_ = tsl_Script_##name##_body(frame_.self, frame_.other, ::tsl::Args{argc_, argv_}); \
        value_.MoveInto(result_);                                                             \
        return result_;                                                                       \
    }                                                                                         \
    static ::tsl::Value tsl_Script_##name##_body([[maybe_unused]] ::tsl::Inst& self,         \
                                                 [[maybe_unused]] ::tsl::Inst& other,        \
                                                 [[maybe_unused]] ::tsl::Args args)
