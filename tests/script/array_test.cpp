#include <cstring>
#include <new>

#include "core/memory.h"
#include "value_test_support.h"

namespace {

int32_t Rows(const RValue& v) { return v.arr ? v.arr->rowCount : -1; }
int32_t RowLength(const RValue& v, int i) { return v.arr->rows[i].length; }
const RValue& At(const RValue& v, int i, int j) { return v.arr->rows[i].items[j]; }

void Store(RValue* slot, double n, int32_t index) {
    RValue value = RValue_Real(n);
    RValue_SetIndexed(slot, &value, index);
}

TEST(ValuesArrays, StoresGrowExactly) {
    RaisedErrors errors;
    {
        Held a(Unset());
        Store(&a.v, 1, 3);   // one index: row 0
        ASSERT_EQ(a.v.Kind(), VALUE_ARRAY);
        ASSERT_EQ(Rows(a.v), 1);
        ASSERT_EQ(RowLength(a.v, 0), 4);
        for (int j = 0; j < 3; ++j) EXPECT_TRUE(Matches(At(a.v, 0, j), Real(0))) << j;
        EXPECT_TRUE(Matches(At(a.v, 0, 3), Real(1)));
    }
    {
        Held a(Unset());
        Store(&a.v, 1, 3 * ARRAY_INDEX_STRIDE);   // element (3, 0)
        ASSERT_EQ(Rows(a.v), 4);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(RowLength(a.v, i), 0) << i;
        EXPECT_EQ(RowLength(a.v, 3), 1);
    }
    {
        Held a(Arr(9));
        Store(&a.v, 5, 32002);   // element (1, 2)
        ASSERT_EQ(Rows(a.v), 2);
        EXPECT_EQ(RowLength(a.v, 0), 1);
        ASSERT_EQ(RowLength(a.v, 1), 3);
        EXPECT_TRUE(Matches(At(a.v, 1, 0), Real(0)));
        EXPECT_TRUE(Matches(At(a.v, 1, 2), Real(5)));
        // A one-index access at 32000 reaches element (1, 0).
        EXPECT_EQ(RValue_ArrayElement(&a.v, 32000), &a.v.arr->rows[1].items[0]);
    }
    {
        Held a(Unset());
        RValue* e = RValue_ArrayElementForWrite(&a.v, 32001);
        RValue_SetReal(e, 7);
        ASSERT_EQ(Rows(a.v), 2);
        EXPECT_EQ(RowLength(a.v, 1), 2);
        EXPECT_TRUE(RValue_IsArrayOwner(&a.v));
    }
    EXPECT_TRUE(errors.All().empty()) << errors.First();
}

TEST(ValuesArrays, ReadsOutsideTheArray) {
    RaisedErrors errors;
    Held a(Unset());
    Store(&a.v, 1, 0);
    Store(&a.v, 2, 1);
    Store(&a.v, 3, 2 * ARRAY_INDEX_STRIDE);   // three rows; row 0 holds two elements
    struct Case { int32_t index; const char* error; int32_t rowLength; };
    const Case cases[] = {
        {5 * ARRAY_INDEX_STRIDE, "first index out of bounds request 5 maximum size is 3", -1},
        {4, "second index out of bounds request 0,4 maximum size is 3", 2},
        {-1, "second index out of bounds request 0,-1 maximum size is 3", 2},
        {-ARRAY_INDEX_STRIDE, "first index out of bounds request -1 maximum size is 3", -1},
    };
    for (const Case& c : cases) {
        errors.Clear();
        Array_ClearOutOfRange();
        RValue* e = RValue_ArrayElement(&a.v, c.index);
        EXPECT_EQ(errors.First(), c.error);
        // What a caller in catch mode reads is undefined and part of no array.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Kind(), VALUE_UNDEFINED);
        EXPECT_TRUE(Array_OutOfRange.failed);
        EXPECT_EQ(Array_OutOfRange.rowCount, 3);
        EXPECT_EQ(Array_OutOfRange.rowLength, c.rowLength);

        Held result(Str("old"));
        Array_ClearOutOfRange();
        errors.Clear();
        EXPECT_FALSE(RValue_CopyIndexed(&result.v, &a.v, c.index));
        EXPECT_TRUE(Matches(result.v, Real(0)));
        EXPECT_TRUE(Array_OutOfRange.failed);
        EXPECT_TRUE(errors.All().empty());   // the variable layer reports it, with its own text
        EXPECT_EQ(RValue_ArrayElementIfPresent(&a.v, c.index), nullptr);
    }

    Held result;
    EXPECT_TRUE(RValue_CopyIndexed(&result.v, &a.v, 1));
    EXPECT_TRUE(Matches(result.v, Real(2)));
    EXPECT_TRUE(Matches(*RValue_ArrayElementIfPresent(&a.v, 2 * ARRAY_INDEX_STRIDE), Real(3)));

    errors.Clear();
    Held real(Real(4));
    EXPECT_EQ(RValue_ArrayElement(&real.v, 0), &real.v);
    EXPECT_EQ(errors.First(), "trying to index variable that is not an array");
    errors.Clear();
    EXPECT_TRUE(RValue_CopyIndexed(&result.v, &real.v, 0));
    EXPECT_TRUE(Matches(result.v, Real(4)));
    EXPECT_EQ(errors.First(), "trying to index a variable which is not an array");
    errors.Clear();
    RValue unset = RValue_Unset();
    EXPECT_EQ(RValue_ArrayElementIfPresent(&unset, 0), nullptr);
    EXPECT_EQ(errors.First(), "ARRAY argument is unset");
}

// A write below the array has nowhere to go: it is reported and the array stays as it was.
TEST(ValuesArrays, NegativeWriteIndexIsRefused) {
    RaisedErrors errors;
    struct Case { int32_t index; const char* error; };
    const Case cases[] = {
        {-1, "second index out of bounds request 0,-1 maximum size is 1"},
        {-ARRAY_INDEX_STRIDE, "first index out of bounds request -1 maximum size is 1"},
        {-3 * ARRAY_INDEX_STRIDE - 5, "first index out of bounds request -3 maximum size is 1"},
        {ARRAY_INDEX_NONE, "first index out of bounds request -67108 maximum size is 1"},
    };
    for (const Case& c : cases) {
        errors.Clear();
        Held a(Arr(8));
        RefArray* before = a.v.arr;
        RValue* e = RValue_ArrayElementForWrite(&a.v, c.index);
        EXPECT_EQ(errors.First(), c.error);
        RValue_SetReal(e, 99);   // a caller in catch mode writes, harmlessly
        EXPECT_EQ(a.v.arr, before);
        ASSERT_EQ(Rows(a.v), 1);
        ASSERT_EQ(RowLength(a.v, 0), 1);
        EXPECT_TRUE(Matches(At(a.v, 0, 0), Real(8)));
    }
    errors.Clear();
    Held real(Real(4));
    RValue_ArrayElementForWrite(&real.v, -1);
    EXPECT_TRUE(Matches(real.v, Real(4)));   // not turned into an array either
    EXPECT_EQ(errors.First(), "second index out of bounds request 0,-1 maximum size is 0");

    // The variable store refuses the same indexes quietly, leaving the out-of-range record.
    errors.Clear();
    Array_ClearOutOfRange();
    Store(&real.v, 1, -1);
    EXPECT_TRUE(Matches(real.v, Real(4)));
    EXPECT_TRUE(Array_OutOfRange.failed);
    EXPECT_TRUE(errors.All().empty());
}

TEST(ValuesArrays, CopyOnWrite) {
    RaisedErrors errors;
    Held a(Unset()), b;
    Store(&a.v, 1, 0);   // a creates the array and owns it
    RValue_SetIndexed(&b.v, &a.v, ARRAY_INDEX_NONE);
    ASSERT_EQ(a.v.arr, b.v.arr);
    EXPECT_EQ(a.v.arr->refCount, 2);
    EXPECT_TRUE(RValue_IsArrayOwner(&a.v));
    EXPECT_FALSE(RValue_IsArrayOwner(&b.v));

    // The owner writes in place and every holder sees it.
    Store(&a.v, 2, 0);
    ASSERT_EQ(a.v.arr, b.v.arr);
    EXPECT_TRUE(Matches(At(b.v, 0, 0), Real(2)));

    // A holder that is not the owner gets its own copy first; the original is unchanged.
    RefArray* shared = a.v.arr;
    RValue_SetReal(RValue_ArrayElementForWrite(&b.v, 0), 3);
    EXPECT_NE(b.v.arr, shared);
    EXPECT_EQ(a.v.arr, shared);
    EXPECT_EQ(shared->refCount, 1);
    EXPECT_TRUE(Matches(At(a.v, 0, 0), Real(2)));
    EXPECT_TRUE(Matches(At(b.v, 0, 0), Real(3)));
    EXPECT_TRUE(RValue_IsArrayOwner(&b.v));

    // The same through a store by index.
    Held c;
    RValue_SetIndexed(&c.v, &a.v, ARRAY_INDEX_NONE);
    Store(&c.v, 4, 0);
    EXPECT_TRUE(Matches(At(a.v, 0, 0), Real(2)));
    EXPECT_TRUE(Matches(At(c.v, 0, 0), Real(4)));
    EXPECT_TRUE(errors.All().empty()) << errors.First();
}

TEST(ValuesArrays, CopyMakesTheSourceTheOwner) {
    Held a(Arr(1)), b, c;
    // Leave the array without owner, as after its creator was freed.
    a.v.arr->owner = nullptr;
    a.v.flags = 0;
    RValue_Copy(&b.v, &a.v);
    EXPECT_TRUE(RValue_IsArrayOwner(&a.v));
    EXPECT_FALSE(RValue_IsArrayOwner(&b.v));
    EXPECT_EQ(b.v.flags & RVALUE_FLAG_OWNED, 0u);
    // The owner letting go leaves the array ownerless, for the next holder to claim.
    RValue_Clear(&a.v);
    EXPECT_EQ(b.v.arr->owner, nullptr);
    RValue_Copy(&c.v, &b.v);
    EXPECT_TRUE(RValue_IsArrayOwner(&b.v));
    // A slot can claim an ownerless array for itself, and only then.
    RValue_ClaimArrayOwner(&c.v);
    EXPECT_FALSE(RValue_IsArrayOwner(&c.v));
    RValue_Clear(&b.v);
    RValue_ClaimArrayOwner(&c.v);
    EXPECT_TRUE(RValue_IsArrayOwner(&c.v));
}

// An owner whose storage moved (a table reallocated, a record copied byte for byte) leaves its
// old address in the array. Whatever value comes to live at that address later must not be
// taken for the owner and write in place into an array that others share.
TEST(ValuesArrays, ReusedAddressOfAMovedOwnerIsNotTheOwner) {
    RaisedErrors errors;
    alignas(RValue) unsigned char storage[2][sizeof(RValue)];
    RValue* first = new (storage[0]) RValue(RValue_Unset());
    Store(first, 1, 0);   // first owns the array
    RefArray* shared = first->arr;

    // The storage moves: the value is carried over byte for byte, the old place is reused.
    RValue* moved = new (storage[1]) RValue(*first);
    RValue* reused = new (storage[0]) RValue(RValue_Undefined());
    EXPECT_EQ(shared->owner, reused);
    RValue_Copy(reused, moved);   // a second holder now sits at the owner's old address
    EXPECT_EQ(shared->refCount, 2);

    RValue_SetReal(RValue_ArrayElementForWrite(reused, 0), 5);
    EXPECT_NE(reused->arr, shared);                       // copied first
    EXPECT_TRUE(Matches(At(*moved, 0, 0), Real(1)));      // the other holder is untouched
    EXPECT_TRUE(Matches(At(*reused, 0, 0), Real(5)));

    RValue_Free(reused);
    RValue_Free(moved);
    EXPECT_TRUE(errors.All().empty()) << errors.First();
}

TEST(ValuesArrays, StoreFromAnElementOfTheSameArray) {
    Held a(Unset());
    RValue text = RValue_Undefined();
    RValue_InitString(&text, "first");
    RValue_SetIndexed(&a.v, &text, 0);
    RValue_Free(&text);
    // Growing the row moves its elements; the source is one of them.
    RValue_SetIndexed(&a.v, &a.v.arr->rows[0].items[0], 5000);
    ASSERT_EQ(RowLength(a.v, 0), 5001);
    EXPECT_TRUE(Matches(At(a.v, 0, 5000), Str("first")));
    EXPECT_EQ(At(a.v, 0, 0).str, At(a.v, 0, 5000).str);
    EXPECT_EQ(At(a.v, 0, 0).str->refCount, 2);
    // A whole-value store of a value into itself keeps it.
    RValue_SetIndexed(&a.v, &a.v, ARRAY_INDEX_NONE);
    EXPECT_EQ(a.v.arr->refCount, 1);
}

TEST(ValuesHolding, FreeingReleasesNestedContents) {
    // Texts and rows big enough for the allocator's total to see them.
    const std::string longText(600, 'x');
    int64_t before = MemoryManager_TotalUsed();
    {
        Held outer(Unset());
        for (int i = 0; i < 3; ++i) {
            Held inner(Unset());
            for (int j = 0; j < 40; ++j) {
                Held text(Str(longText.c_str()));
                RValue_SetIndexed(&inner.v, &text.v, j);
            }
            RValue_SetIndexed(&outer.v, &inner.v, i * ARRAY_INDEX_STRIDE);
        }
        Held copy;
        RValue_Copy(&copy.v, &outer.v);
        EXPECT_GT(MemoryManager_TotalUsed(), before + 3 * 40 * 600);
    }
    EXPECT_EQ(MemoryManager_TotalUsed(), before);

    // Very deep nesting is released without recursion.
    {
        Held chain(Unset());
        for (int depth = 0; depth < 200000; ++depth) {
            Held next(Unset());
            RValue_SetIndexed(&next.v, &chain.v, 0);
            RValue_Clear(&chain.v);
            chain.v = next.v;
            next.v = RValue_Undefined();
        }
    }
}

TEST(ValuesHolding, StringReferences) {
    Held a(Str("shared")), b;
    RValue_Copy(&b.v, &a.v);
    RefString* rs = a.v.str;
    EXPECT_EQ(rs->refCount, 2);
    RValue_Free(&a.v);
    EXPECT_EQ(a.v.Kind(), VALUE_STRING);   // freeing leaves the kind for the holder to overwrite
    EXPECT_EQ(rs->refCount, 1);
    EXPECT_STREQ(b.v.str->text, "shared");
    a.v = RValue_Undefined();

    // A record held by the runtime outlives the script's value.
    RefString* runtimeText = RefString_New("caption", 7);
    Held caption(Real(1));
    RValue_SetRefString(&caption.v, runtimeText);
    EXPECT_EQ(runtimeText->refCount, 2);
    RValue_Clear(&caption.v);
    EXPECT_EQ(runtimeText->refCount, 1);
    EXPECT_STREQ(runtimeText->text, "caption");
    RefString_Release(runtimeText);

    // Assigning a value its own text keeps the text.
    Held self(Str("mine"));
    RValue_AssignString(&self.v, self.v.str->text);
    EXPECT_STREQ(self.v.str->text, "mine");
}

TEST(ValuesHolding, CopiesOfMarkersAndPointers) {
    const uint32_t markers[] = {VALUE_VEC3, VALUE_VEC4, VALUE_VEC44, VALUE_ACCESSOR, VALUE_NULL, VALUE_UNSET};
    for (uint32_t kind : markers) {
        RValue src;
        src.v64 = 0x1122334455667788LL;
        src.flags = 7;
        src.kind = kind;
        RValue dst;
        dst.v64 = -1;
        RValue_Copy(&dst, &src);
        EXPECT_EQ(dst.kind, kind);
        EXPECT_EQ(dst.flags, 7u);
        EXPECT_EQ(dst.v64, 0) << kind;
    }

    // An owned pointer is deleted once, by its owner: a copy shares it without owning it.
    struct Counted : OwnedPointer {
        int* deletions;
        explicit Counted(int* d) : deletions(d) {}
        ~Counted() override { ++*deletions; }
    };
    int deletions = 0;
    RValue owner = RValue_Ptr(new Counted(&deletions));
    owner.flags = RVALUE_FLAG_OWNED;
    RValue copy;
    RValue_Copy(&copy, &owner);
    EXPECT_EQ(copy.ptr, owner.ptr);
    RValue_Free(&copy);
    EXPECT_EQ(deletions, 0);
    RValue_Free(&owner);
    EXPECT_EQ(deletions, 1);
}

}  // namespace
