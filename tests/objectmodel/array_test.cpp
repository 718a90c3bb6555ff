// The Array prototype's methods: the generic ones through the hooks (holes and "length"), the store
// ones over the element store, the callbacks, the sort and its errors.
#include <cmath>
#include <string>
#include <vector>

#include "objectmodel_fixture.h"

namespace {

// A hole in a table of elements.
const double kHole = -999;

// Frees the old content of the result slot before overwriting it, so a reference held there is
// released rather than lost.
RValue ReturnValue(RValue& result, double v) {
    RValue_Free(&result);
    result = RValue_Real(v);
    return result;
}
// Anything that is not a real counts as not positive, so an undefined passed in for a hole would
// turn "every" false.
void IsPositive(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    RValue_Free(&r);
    r = RValue_Bool(a[0].Kind() == VALUE_REAL && a[0].real > 0);
}
void Doubled(RValue& r, CInstance*, CInstance*, int, RValue* a) { ReturnValue(r, a[0].real * 2); }
// Shifts the accumulator one decimal place and adds the element, so the digits of the result spell
// the order of the visits: 1, 2, 3 gives 1, then 12, then 123.
void Sum(RValue& r, CInstance*, CInstance*, int, RValue* a) { ReturnValue(r, a[0].real * 10 + a[1].real); }
// Positive when the first argument is the smaller one, which puts the larger first: for 3 and 1 it
// returns 1 - 3 = -2, so 3 stays ahead.
void Descending(RValue& r, CInstance*, CInstance*, int, RValue* a) { ReturnValue(r, a[1].real - a[0].real); }
// Counts as equal whatever is below one apart.
void Truncating(RValue& r, CInstance*, CInstance*, int, RValue* a) { ReturnValue(r, (a[0].real - a[1].real) / 2); }
// Callbacks are plain functions without captured state, so NoteIndex reports the index it gets as
// its second argument through this global. It outlives a single call and has to be cleared before
// each use.
std::vector<double> g_indexes;
void NoteIndex(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    g_indexes.push_back(a[1].real);
    RValue_Free(&r);
    r = RValue_Undefined();
}

}  // namespace

class Arrays : public ObjectModelGame {
protected:
    // An Array of reals (kHole leaves a hole).
    QxObjectBase* Make(Held& out, std::vector<double> values) {
        QxObjectBase* a = JS_NewArray(&out.v, 0);
        for (size_t i = 0; i < values.size(); ++i) {
            // The marker is compared exactly, so -999 cannot serve as an ordinary element in these
            // tables. A hole is written as an unset value at its own index, which keeps the later
            // elements at their positions.
            RValue v = values[i] == kHole ? RValue_Unset() : RValue_Real(values[i]);
            JS_ArrayStore_Set(JS_ArrayStore(a), (uint32_t)i, &v);
        }
        return a;
    }
    // The elements as text, "_" for a hole.
    std::string Dump(QxObjectBase* a) {
        std::string out;
        QxObjectBase* store = JS_ArrayStore(a);
        // Reads the slots directly instead of going through property lookups, so an unset slot
        // stays distinguishable from one that holds undefined.
        for (int32_t i = 0; i < store->slotCount; ++i)
            out += std::string(i ? "," : "") + (store->slots[i].Kind() == VALUE_UNSET ? "_" : TextOf(store->slots[i]));
        return out;
    }
    RValue Fn(BuiltinFunction f) {
        // The test keeps the function in keep_ until the fixture goes away, so callers use the
        // returned value without freeing it. Holding each Held by pointer leaves it in place when
        // the vector grows.
        keep_.push_back(std::make_unique<Held>());
        JS_SetObject(&keep_.back()->v, JS_NewFunction(f, 2));
        return keep_.back()->v;
    }
    std::string Call(std::vector<double> values, const char* method, std::initializer_list<RValue> args = {}) {
        Held a, r;
        Make(a, values);
        CallMethod(a.Obj(), method, r, args);
        // An array result is shown in brackets with its holes visible; anything else goes through
        // TextOf. The object check comes first because only an object can be asked for its element
        // store.
        if (r.Obj() && JS_ArrayStore(r.Obj())) return "[" + Dump(r.Obj()) + "]";
        return TextOf(r.v);
    }
    // The receiver after the method ran.
    std::string After(std::vector<double> values, const char* method, std::initializer_list<RValue> args, std::string* result) {
        Held a, r;
        Make(a, values);
        CallMethod(a.Obj(), method, r, args);
        if (result) *result = r.Obj() && JS_ArrayStore(r.Obj()) ? "[" + Dump(r.Obj()) + "]" : TextOf(r.v);
        return Dump(a.Obj());
    }
    std::vector<std::unique_ptr<Held>> keep_;
};

TEST_F(Arrays, JoinAndTextForms) {
    // A hole is skipped together with its separator, while a present element is followed by one
    // unless it sits at the last index. So {1, hole, 3} gives "1," then "3", and {1, hole} keeps
    // the trailing comma.
    EXPECT_EQ(Call({1, kHole, 3}, "join"), "1,3");
    EXPECT_EQ(Call({kHole, 2}, "join"), "2");
    EXPECT_EQ(Call({1, kHole}, "join"), "1,");
    // An undefined passed explicitly does not select the default comma; it is turned into text and
    // used as the separator.
    RValue undefinedSeparator = RValue_Undefined();
    EXPECT_EQ(Call({1, 2}, "join", {undefinedSeparator}), "1undefined2");
    Held a;
    QxObjectBase* nulls = JS_NewArray(&a.v, 0);
    // Null and undefined are present elements with empty text, so unlike holes they keep their
    // separator: two of them join to a single comma.
    RValue n = RValue_Null(), u = RValue_Undefined();
    JS_ArrayStore_Set(JS_ArrayStore(nulls), 0, &n);
    JS_ArrayStore_Set(JS_ArrayStore(nulls), 1, &u);
    Held joined;
    CallMethod(nulls, "join", joined);
    EXPECT_EQ(joined.Text(), ",");
    EXPECT_EQ(Call({1, 2.5}, "toString"), "1,2.5");
    EXPECT_EQ(Call({1, kHole, 3}, "toLocaleString"), "1,3");
    // An array argument is spread into the result and a plain value is appended as one element, in
    // argument order.
    Held other;
    Make(other, {3, kHole, 4});
    RValue seven = RValue_Real(7);
    EXPECT_EQ(Call({1, kHole, 2}, "concat", {other.v, seven}), "[1,2,3,4,7]") << "holes are dropped, others packed";
}

TEST_F(Arrays, GenericMethodsChangeTheReceiver) {
    struct Case { std::vector<double> in; const char* method; std::vector<double> args; const char* after; const char* result; };
    // "after" is the receiver once the method has run and "result" is what it returned. A hole
    // that gets moved turns into undefined, as in shift and reverse, while unshift without
    // arguments moves nothing and leaves it a hole. For splice, a start of -1 on three elements
    // means index 2, and the count of 5 is cut to the one element left.
    const Case cases[] = {
        {{1, 2}, "push", {3, 4}, "1,2,3,4", "4"},
        {{1, 2}, "push", {3}, "1,2,3", "3"},
        {{1, 2, 3}, "pop", {}, "1,2", "3"},
        {{}, "pop", {}, "", "undefined"},
        {{1, kHole, 3}, "shift", {}, "undefined,3", "1"},  // a deleted element reads undefined
        {{}, "shift", {}, "", "undefined"},
        {{1, 2}, "unshift", {8, 9}, "8,9,1,2", "4"},
        {{kHole, 2}, "unshift", {}, "_,2", "2"},
        {{1, kHole, 3, 4}, "reverse", {}, "4,3,undefined,1", "[4,3,undefined,1]"},
        {{1, 2, 3, 4, 5}, "splice", {1, 2}, "1,4,5", "[2,3]"},
        {{1, 2, 3}, "splice", {1, 1, 7, 8}, "1,7,8,3", "[2]"},
        {{1, 2, 3}, "splice", {-1, 5}, "1,2", "[3]"},
        {{1, 2, 3}, "splice", {0, 0, 9}, "9,1,2,3", "[]"},
    };
    for (const Case& c : cases) {
        // The argument count differs by case, so the values go into a vector and the method is
        // called by pointer and count; CallMethod takes an initializer list, which cannot be
        // filled at run time.
        std::vector<RValue> args;
        for (double d : c.args) args.push_back(RValue_Real(d));
        Held a, r;
        Make(a, c.in);
        RValue f = RValue_Unset();
        JS_GetProperty(a.Obj(), &f, c.method);
        JS_CallFunctionObject(a.Obj(), &r.v, static_cast<CScriptRef*>(f.obj), (int)args.size(), args.data());
        EXPECT_EQ(Dump(a.Obj()), c.after) << c.method;
        std::string result = r.Obj() && JS_ArrayStore(r.Obj()) ? "[" + Dump(r.Obj()) + "]" : TextOf(r.v);
        EXPECT_EQ(result, c.result) << c.method;
    }
    // Checked once after the whole table: popping or shifting an empty array, for example, returns
    // undefined without reporting an error.
    EXPECT_TRUE(errors_->All().empty()) << errors_->First();
}

TEST_F(Arrays, SliceKeepsHolesAndCountsFromTheEnd) {
    RValue one = RValue_Real(1), minusOne = RValue_Real(-1), big = RValue_Real(10);
    // A hole is not copied; the store fills the gap the next element leaves with undefined.
    EXPECT_EQ(Call({1, kHole, 3, 4}, "slice", {one}), "[undefined,3,4]");
    // No element follows the trailing hole, so nothing extends the result past index 0 and its
    // length is 1.
    EXPECT_EQ(Call({1, 2, kHole}, "slice", {one}), "[2]");
    // A negative bound counts from the length: with four elements -1 is an end of 3, exclusive, so
    // indexes 1 and 2 are copied.
    EXPECT_EQ(Call({1, 2, 3, 4}, "slice", {one, minusOne}), "[2,3]");
    EXPECT_EQ(Call({1, 2, 3}, "slice", {minusOne}), "[3]");
    EXPECT_EQ(Call({1, 2, 3}, "slice", {big}), "[]");
    EXPECT_EQ(Call({1, 2, 3}, "slice"), "[1,2,3]");
}

TEST_F(Arrays, SearchesUseStrictEquality) {
    RValue two = RValue_Real(2), text = TextValue("2"), minus = RValue_Real(-1), one = RValue_Real(1);
    EXPECT_EQ(Call({1, 2, 3, 2}, "indexOf", {two}), "1");
    EXPECT_EQ(Call({1, 2, 3, 2}, "indexOf", {text}), "-1");
    EXPECT_EQ(Call({1, 2, 3, 2}, "indexOf", {two, minus}), "-1") << "a negative start finds nothing";
    EXPECT_EQ(Call({1, 2, 3, 2}, "lastIndexOf", {two}), "3");
    // The backward search begins at the given index, so a start of 1 finds the 2 there and misses
    // the one at index 3.
    EXPECT_EQ(Call({1, 2, 3, 2}, "lastIndexOf", {two, one}), "1");
    EXPECT_EQ(Call({1, 2, 3, 2}, "lastIndexOf", {two, minus}), "-1");
    EXPECT_EQ(Call({}, "lastIndexOf", {two}), "-1");
    // The text holds a reference of the test's own that has to be released here; the reals need no
    // such step.
    RValue_Free(&text);
}

TEST_F(Arrays, CallbacksSkipHoles) {
    RValue positive = Fn(IsPositive), doubled = Fn(Doubled), sum = Fn(Sum), note = Fn(NoteIndex);
    EXPECT_EQ(Call({1, 2}, "every", {positive}), "true");
    EXPECT_EQ(Call({1, -2}, "every", {positive}), "false");
    EXPECT_EQ(Call({}, "every", {positive}), "true");
    EXPECT_EQ(Call({-1, 2}, "some", {positive}), "true");
    EXPECT_EQ(Call({}, "some", {positive}), "false");
    // "map" keeps the hole at its index, while "filter" packs the accepted elements together.
    EXPECT_EQ(Call({1, kHole, 3}, "map", {doubled}), "[2,_,6]");
    EXPECT_EQ(Call({1, -2, kHole, 3}, "filter", {positive}), "[1,3]");
    EXPECT_EQ(Call({1, 2, 3}, "reduce", {sum}), "123");
    // Starting from 0 gives 0, 1, 12, 123, the same text as without an initial value, where the
    // first element is the seed.
    EXPECT_EQ(Call({1, 2, 3}, "reduce", {sum, RValue_Real(0)}), "123");
    EXPECT_EQ(Call({1, 2, 3}, "reduceRight", {sum}), "321");
    // Runs 5, then 53, then skips the hole, then 531.
    EXPECT_EQ(Call({1, kHole, 3}, "reduceRight", {sum, RValue_Real(5)}), "531");
    g_indexes.clear();
    EXPECT_EQ(Call({1, kHole, 3}, "forEach", {note}), "undefined");
    // Index 1 is missing because the callback is not called for the hole, and the 3 is still
    // reported under its real index 2.
    EXPECT_EQ(g_indexes, (std::vector<double>{0, 2}));
    struct Case { const char* method; const char* message; };
    const Case missing[] = {
        {"every", "Could not call comparison function from Array.prototype.every"},
        {"map", "Could not call comparison function from Array.prototype.map"},
        {"reduceRight", "Could not call comparison function from Array.prototype.reduceRight"},
        {"sort", "Could not call comparison function from Array.prototype.sort"},
    };
    for (const Case& c : missing) {
        // Emptied for each method so that First() returns this method's error and not one left by
        // the method before.
        errors_->Clear();
        RValue notCallable = RValue_Real(1);
        Call({1}, c.method, {notCallable});
        ASSERT_FALSE(errors_->All().empty()) << c.method;
        EXPECT_NE(errors_->First().find(c.message), std::string::npos) << errors_->First();
    }
    errors_->Clear();
}

TEST_F(Arrays, SortByTextOrByTheComparator) {
    Held u;
    QxObjectBase* a = Make(u, {10, 9, 1});
    RValue undef = RValue_Undefined();
    // Storing at index 3 and then 4 extends the three-element array, which puts an undefined in
    // the middle, before the last number.
    JS_ArrayStore_Set(JS_ArrayStore(a), 3, &undef);
    RValue two = RValue_Real(2);
    JS_ArrayStore_Set(JS_ArrayStore(a), 4, &two);
    Held r;
    CallMethod(a, "sort", r);
    EXPECT_EQ(Dump(a), "1,10,2,9,undefined") << "text order, undefined last";
    // The sort works in place and returns the receiver itself, not a sorted copy.
    EXPECT_EQ(r.Obj(), a);
    EXPECT_EQ(Call({3, 1, 2, 5, 4}, "sort", {Fn(Descending)}), "[5,4,3,2,1]");
    // Differences below one truncate to zero and count as equal: already in order.
    EXPECT_EQ(Call({1.5, 1}, "sort", {Fn(Truncating)}), "[1.5,1]");
}
