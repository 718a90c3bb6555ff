// Stack and variable instructions: pushes and stores by target, the error texts of failed reads,
// dup, the rotation of pop, popz, and the instance environments of with blocks.
#include "vm_operands.h"

namespace {

class VmStack : public VmGame {
protected:
    double Member(CInstance* inst, int slot) {
        RValue* cell = inst->FindSlot(slot);
        return cell && cell->Kind() == VALUE_REAL ? cell->real : -999;
    }
    double Global(int slot) {
        RValue v = RValue_Undefined();
        Variable_GetGlobal(USER + slot, ARRAY_INDEX_NONE, &v);
        double d = v.Kind() == VALUE_REAL ? v.real : -999;
        RValue_Free(&v);
        return d;
    }
};

TEST_F(VmStack, StoresAndReadsByTarget) {
    // Each store is read back through the same target and returned.
    struct Case {
        const char* name;
        int16_t target;
    };
    const Case cases[] = {{"self", SELF}, {"other", OTHER}, {"global", GLOBAL}, {"local", LOCAL},
                          {"self or global", SELF_OR_GLOBAL}, {"local or self", LOCAL_OR_SELF}};
    for (const Case& c : cases) {
        const auto row = Row(c.name);
        Asm a;
        a.PushReal(42);
        a.Pop(c.target, USER + 2, D);
        a.PushVar(c.target, USER + 2);
        a.Ret(V);
        EXPECT_EQ(RunReal(a), 42) << c.name;
    }
    EXPECT_EQ(Member(room_[0], 2), 42);   // self
    EXPECT_EQ(Member(room_[1], 2), 42);   // other
    EXPECT_EQ(Global(2), 42);
}

TEST_F(VmStack, ObjectAndInstanceTargets) {
    // A store through an object index writes every instance of it; a read takes the first.
    Asm a;
    a.PushReal(7);
    a.Pop(0, USER + 1, D);   // obj_a
    a.PushVar(0, USER + 1);
    a.Ret(V);
    EXPECT_EQ(RunReal(a), 7);
    EXPECT_EQ(Member(room_[0], 1), 7);
    EXPECT_EQ(Member(room_[2], 1), 7);
    EXPECT_EQ(Member(room_[1], 1), -999);
    // An instance id as the field plus 100000.
    Asm b;
    b.PushReal(9);
    b.Pop((int16_t)(room_[1]->id - 100000), USER + 1, D, REF_PLAIN | REF_PLUS_ID);
    b.PushReal(0);
    b.Pop(SELF, USER + 3, D);
    b.PushVar((int16_t)(room_[1]->id - 100000), USER + 1, REF_PLAIN | REF_PLUS_ID);
    b.Ret(V);
    EXPECT_EQ(RunReal(b), 9);
    // A target popped from the stack, and an array index popped above it.
    Asm c;
    c.PushReal(5);
    c.PushInt(room_[2]->id);   // target
    c.PushInt(3);              // index
    c.Pop(0, USER + 0, D, 0);
    c.PushInt(room_[2]->id);
    c.PushInt(3);
    c.PushVar(0, USER + 0, 0);
    c.Ret(V);
    EXPECT_EQ(RunReal(c), 5);
}

TEST_F(VmStack, FailedReadsNameWhatFailed) {
    struct Case {
        const char* name;
        int16_t target;
        int32_t id;
        const char* error;
    };
    const Case cases[] = {
        {"instance variable never set", SELF, USER + 3, "Push :: Execution Error - Variable Get 0.d(100003, -2147483648)"},
        {"noone", NOONE, USER + 0, "Unable to find any instance for object index '-4' name '<undefined>'"},
        {"an object without instances", 7, USER + 0, "Unable to find any instance for object index '7' name '<undefined>'"},
        {"unset global", GLOBAL, USER + 3, "Variable <unknown_object>.d(100003, -2147483648) not set before reading it."},
    };
    for (const Case& c : cases) {
        const auto row = Row(c.name);
        ErrorCapture errors;
        Asm a;
        a.PushVar(c.target, c.id);
        a.Ret(V);
        Held r;
        Run(a, &r);
        ASSERT_FALSE(errors.All().empty()) << c.name;
        EXPECT_EQ(errors.First(), c.error) << c.name;
    }
}

TEST_F(VmStack, PushForms) {
    Asm a;
    a.PushI(-1);   // field 0xFFFF
    ReturnAs(a, I);
    EXPECT_EQ(RunReal(a), -1);
    Asm e;
    e.PushE(-3);
    ReturnAs(e, I);
    EXPECT_EQ(RunReal(e), -3);
    // push.l of an unset local names the index as a signed number (the block has no local names).
    ErrorCapture errors;
    Asm l;
    l.PushLocal(USER + 1);
    l.Ret(V);
    Held r;
    Run(l, &r);
    ASSERT_FALSE(errors.All().empty());
    EXPECT_EQ(errors.First(), "local variable <unknown variable>(100001, -2147483648) not set before reading it.");
    // push.g of an unset global.
    errors.Clear();
    Asm g;
    g.PushGlobal(USER + 2);
    g.Ret(V);
    Run(g, &r);
    ASSERT_FALSE(errors.All().empty());
    EXPECT_EQ(errors.First(), "global variable name 'c' index (100002) not set before reading it.");
}

TEST_F(VmStack, StoreToAllIsRefused) {
    ErrorCapture errors;
    Asm a;
    a.PushReal(1);
    a.Pop(ALL, USER + 0, D);
    a.PushReal(0);
    a.Ret(D);
    Held r;
    Run(a, &r);
    ASSERT_FALSE(errors.All().empty());
    EXPECT_EQ(errors.First(), "Pop :: Execution Error - Variable references invalid object (-3).a");
}

TEST_F(VmStack, DupAndSwap) {
    // dup with field 1 copies the top two in order: 1 2 -> 1 2 1 2; the sum of the top three is 5.
    Asm a;
    a.PushReal(1);
    a.PushReal(2);
    a.Dup(D, 1);
    a.Binary(0x0C, D, D);
    a.Binary(0x0C, D, D);
    a.Ret(D);
    EXPECT_EQ(RunReal(a), 5);
    // field 0x8001 copies the value one below the top: 10 20 -> 10 20 10.
    Asm b;
    b.PushReal(10);
    b.PushReal(20);
    b.Dup(D, 0x8001);
    b.Ret(D);
    EXPECT_EQ(RunReal(b), 10);
    // Swap mode n = 1, m = 2: (top) X Y Z becomes Y Z X.
    Asm c;
    for (double d : {3.0, 2.0, 1.0}) {   // Z, Y, X pushed: X = 1 on top
        c.PushReal(d);
        c.Conv(D, V);
    }
    c.Dup(V, 0x0112);   // swap mode: byte 1 non-zero, low byte n=1 m=2
    c.Ret(V);           // Y = 2 now on top
    EXPECT_EQ(RunReal(c), 2);
}

TEST_F(VmStack, RotationMovesTheTopValueBelowOthers) {
    // Stack (top first): value 7.0 (8 bytes), int32 1, int32 2. Move the real below 8 bytes of
    // int32s, then drop nothing: the int32 1 is on top.
    Asm a;
    a.PushInt(2);
    a.PushInt(1);
    a.PushReal(7);
    a.Rotate(D, 2, 0);
    a.Conv(I, V);
    a.Ret(V);
    EXPECT_EQ(RunReal(a), 1);
}

TEST_F(VmStack, PopzReleasesOneReference) {
    // The text survives the popz while the global still holds it.
    Asm a;
    a.PushString("kept");
    a.Conv(S, V);
    a.Dup(V, 0);
    a.Pop(GLOBAL, USER + 0, V);
    a.Popz(V);
    a.PushVar(GLOBAL, USER + 0);
    a.Ret(V);
    Held r;
    Run(a, &r);
    EXPECT_EQ(r.Text(), "kept");
    EXPECT_EQ(r.v.str->refCount, 2);   // the result and the global
}

TEST_F(VmStack, ComputedMembersOfArrays) {
    // obj[key] with an array container reads the element with the key's number.
    Asm a;
    a.PushReal(8);
    a.PushInt(4);
    a.Pop(GLOBAL, USER + 0, D, REF_FIELD_TARGET);   // a[4] = 8
    a.PushReal(4);
    a.Conv(D, V);          // key
    a.PushVar(GLOBAL, USER + 0);   // container on top
    a.PushMember();
    a.Ret(V);
    EXPECT_EQ(RunReal(a), 8);
}

TEST_F(VmStack, DeleteAndDeclareForms) {
    // A local delete answers true when the local holds undefined and false otherwise, and leaves
    // the local as it was; a declared local (any but the first slot) holds undefined. The answer
    // goes to global c, and the block returns the local read after the delete.
    RValue undefined = RValue_Undefined();
    Variable_SetGlobal(USER + 3, ARRAY_INDEX_NONE, &undefined);   // global d
    struct Case {
        const char* name;
        const char* local;   // what local b holds before the delete: "undefined", "5", "declared"
        int16_t target;      // of the delete
        bool answer;
        uint32_t after;      // the kind local b holds after it
    };
    const Case cases[] = {{"undefined local", "undefined", LOCAL, true, VALUE_UNDEFINED},
                          {"local holding a number", "5", LOCAL, false, VALUE_REAL},
                          {"declared local", "declared", LOCAL, true, VALUE_UNDEFINED},
                          {"self's variable", "5", SELF, false, VALUE_REAL}};
    for (const Case& c : cases) {
        const auto row = Row(c.name);
        Asm a;
        if (std::string(c.local) == "declared") {
            a.Pop(SCOPES, USER + 1, 9);
        } else {
            if (std::string(c.local) == "5") {
                a.PushReal(5);
                a.Conv(D, V);
            } else {
                a.PushVar(GLOBAL, USER + 3);
            }
            a.Pop(LOCAL, USER + 1, V);
        }
        a.PopDelete(c.target, USER + 1);
        a.Pop(GLOBAL, USER + 2, V);
        a.PushVar(LOCAL, USER + 1);
        a.Ret(V);
        Held r;
        Run(a, &r);
        EXPECT_EQ(r.Kind(), c.after) << c.name;
        if (c.after == VALUE_REAL) {
            EXPECT_EQ(r.v.real, 5) << c.name;
        }
        RValue answer = RValue_Undefined();
        Variable_GetGlobal(USER + 2, ARRAY_INDEX_NONE, &answer);
        EXPECT_EQ(answer.Kind(), (uint32_t)VALUE_BOOL) << c.name;
        EXPECT_EQ(answer.real, c.answer ? 1.0 : 0.0) << c.name;
        RValue_Free(&answer);
    }
}

TEST_F(VmStack, ScopeChainTarget) {
    // Without enclosing scopes the chain is the global object: a store lands there, and a delete of
    // a slot the interpreter made (configurable) empties it.
    Asm a;
    a.PushReal(6);
    a.Pop(SCOPE, USER + 1, D);
    a.PushVar(SCOPE, USER + 1);
    a.Ret(V);
    EXPECT_EQ(RunReal(a), 6);
    EXPECT_EQ(Global(1), 6);
    Asm d;
    d.PopDelete(SCOPE, USER + 1);
    d.Ret(V);
    EXPECT_EQ(RunReal(d), 1);
    EXPECT_EQ(Global(1), -999);
}

// ---- with ----

class VmWith : public VmStack {};

TEST_F(VmWith, ObjectRunsLastToFirstWithTheCallerAsOther) {
    // with (obj_a) { self.b = other.x }: other's x is the caller's; the order is written into a list.
    room_[1]->x = 77;
    CInstance* first = room_[0];
    CInstance* third = room_[2];
    Asm a;
    auto end = a.NewLabel(), body = a.NewLabel();
    a.PushInt(0);   // obj_a
    a.PushEnv(end);
    a.Bind(body);
    a.PushVar(OTHER, Variable_BuiltIn_Find("x"));
    a.Pop(SELF, USER + 1, V);
    a.PushVar(GLOBAL, USER + 0);   // order counter
    a.PushReal(1);
    a.Binary(0x0C, V, D);
    a.Dup(V, 0);
    a.Pop(GLOBAL, USER + 0, V);
    a.Pop(SELF, USER + 2, V);      // self.c = its turn
    a.Bind(end);
    a.PopEnv(body);
    a.PushVar(SELF, Variable_BuiltIn_Find("x"));
    a.Ret(V);
    RValue zero = RValue_Real(0);
    Variable_SetGlobal(USER + 0, ARRAY_INDEX_NONE, &zero);
    Held r;
    Run(a, &r, room_[1], room_[0]);
    EXPECT_EQ(r.v.real, 77);                 // self restored after the block
    EXPECT_EQ(Member(third, 1), 77);
    EXPECT_EQ(Member(first, 1), 77);
    EXPECT_EQ(Member(third, 2), 1);          // the last instance runs first
    EXPECT_EQ(Member(first, 2), 2);
    EXPECT_EQ(Member(room_[1], 2), -999);
}

TEST_F(VmWith, TargetsWithoutInstancesSkipTheBlock) {
    const int32_t targets[] = {-4, 5, 123456};
    for (int32_t target : targets) {
        const auto row = Row("target " + std::to_string(target));
        Asm a;
        auto end = a.NewLabel(), body = a.NewLabel();
        a.PushInt(target);
        a.PushEnv(end);
        a.Bind(body);
        a.PushReal(1);
        a.Pop(GLOBAL, USER + 3, D);
        a.Bind(end);
        a.PopEnv(body);
        a.PushVar(SELF, Variable_BuiltIn_Find("id"));
        a.Ret(V);
        RValue zero = RValue_Real(0);
        Variable_SetGlobal(USER + 3, ARRAY_INDEX_NONE, &zero);
        EXPECT_EQ(RunReal(a), room_[0]->id) << target;
        EXPECT_EQ(Global(3), 0) << target;
    }
}

TEST_F(VmWith, LeavingEarlyRestoresSelfAndOther) {
    // with (all) { count++; if (count == 2) break; } -- the second of three instances leaves.
    Asm a;
    auto end = a.NewLabel(), body = a.NewLabel(), out = a.NewLabel(), next = a.NewLabel();
    a.PushInt(ALL);
    a.PushEnv(end);
    a.Bind(body);
    a.PushVar(GLOBAL, USER + 0);
    a.PushReal(1);
    a.Binary(0x0C, V, D);
    a.Dup(V, 0);
    a.Pop(GLOBAL, USER + 0, V);
    a.PushReal(2);
    a.Set(3, V, D);
    a.JumpFalse(next);
    a.PopEnvLeave();
    a.Jump(out);
    a.Bind(next);
    a.Bind(end);
    a.PopEnv(body);
    a.Bind(out);
    a.PushVar(OTHER, Variable_BuiltIn_Find("id"));
    a.Ret(V);
    RValue zero = RValue_Real(0);
    Variable_SetGlobal(USER + 0, ARRAY_INDEX_NONE, &zero);
    EXPECT_EQ(RunReal(a), room_[1]->id);   // other is the caller's other again
    EXPECT_EQ(Global(0), 2);
}

TEST_F(VmWith, SelfAndOtherTargets) {
    // with (other): self and other swap for the block.
    Asm a;
    auto end = a.NewLabel(), body = a.NewLabel();
    a.PushInt(OTHER);
    a.PushEnv(end);
    a.Bind(body);
    a.PushVar(SELF, Variable_BuiltIn_Find("id"));
    a.Pop(GLOBAL, USER + 0, V);
    a.Bind(end);
    a.PopEnv(body);
    a.PushVar(GLOBAL, USER + 0);
    a.Ret(V);
    EXPECT_EQ(RunReal(a), room_[1]->id);
}

}  // namespace
