// Properties, arrays, JSON, errors and the internal builtins of the object model.
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "objectmodel_fixture.h"
#include "script/builtins.h"

using Objects = ObjectModelGame;

// Follows one object through assignment, definition, deletion and the loss of its extensible bit.
// The low three bits of flags hold the attributes: 7 sets all three, 0 none.
TEST_F(Objects, DefineAndAssignGiveTheirAttributes) {
    QxObjectBase* o = JS_NewObject();
    Held holder;
    JS_SetObject(&holder.v, o);
    RValue one = RValue_Real(1);
    ASSERT_EQ(JS_PutPropertyStatus(o, &one, "assigned", false), 1);
    RValue p;
    JS_GetOwnProperty(o, &p, "assigned");
    EXPECT_EQ(p.flags & 7u, 7u) << "assignment makes an enumerable, configurable, writable property";
    RValue defined = RValue_Real(2);
    // The flags of the value handed to JS_DefineOwnProperty become the attributes of the property,
    // so 0 makes "fixed" neither enumerable, configurable nor writable.
    defined.flags = 0;
    ASSERT_EQ(JS_DefineOwnProperty(o, "fixed", &defined, false), 1);
    JS_GetOwnProperty(o, &p, "fixed");
    EXPECT_EQ(p.flags & 7u, 0u);
    RValue three = RValue_Real(3);
    // The refused write only returns 0. An error raised here would stay in errors_ and fail the
    // test in TearDown.
    EXPECT_EQ(JS_PutPropertyStatus(o, &three, "fixed", false), 0) << "not writable";
    RValue nanValue = RValue_Real(NAN);
    nanValue.flags = 0;
    JS_DefineOwnProperty(o, "nan", &nanValue, false);
    // Repeating a definition with an equal value would change nothing, but NaN differs from
    // itself, so this counts as a change to a fixed property. With true as the last argument the
    // refusal gives 2, where the refusal at the end of the test, with false, gives 0.
    EXPECT_EQ(JS_DefineOwnProperty(o, "nan", &nanValue, true), 2) << "NaN never counts as the same value";
    RValue deleted;
    // "fixed" was defined without the configurable attribute and so stays; "assigned" has it and
    // goes.
    EXPECT_FALSE(JS_DeleteProperty(o, &deleted, "fixed", false));
    EXPECT_TRUE(JS_DeleteProperty(o, &deleted, "assigned", false));
    JS_GetProperty(o, &p, "assigned");
    // A missing property reads as VALUE_UNSET, which keeps it apart from one that holds undefined.
    EXPECT_EQ(p.Kind(), VALUE_UNSET);
    o->qxFlags &= ~(uint32_t)QX_EXTENSIBLE;
    RValue four = RValue_Real(4);
    // All attributes are granted, so the refusal can come only from the cleared extensible bit.
    four.flags = 7;
    EXPECT_EQ(JS_DefineOwnProperty(o, "new", &four, false), 0) << "a non-extensible object takes no new property";
}

TEST_F(Objects, PrototypeChainAndObjectFunctions) {
    Held keys, text;
    QxObjectBase* o = JS_NewObject();
    Held holder;
    JS_SetObject(&holder.v, o);
    RValue v = RValue_Real(1);
    JS_PutPropertyStatus(o, &v, "x", false);
    // The same value is used again without attributes, so "hidden" is not enumerable and keys must
    // list "x" alone, which gives length 1.
    v.flags = 0;
    JS_DefineOwnProperty(o, "hidden", &v, false);
    RValue objectValue = Global("Object");
    // keys, freeze and isFrozen belong to the global Object function and take the object as an
    // argument; toString and hasOwnProperty are looked up on o itself and reach it through its
    // prototype.
    CallMethod(objectValue.obj, "keys", keys, {holder.v});
    ASSERT_NE(keys.Obj(), nullptr);
    EXPECT_EQ(JS_ArrayLength(keys.Obj()), 1u);
    CallMethod(o, "toString", text);
    EXPECT_EQ(text.Text(), "[object Object]");
    Held has;
    RValue name = TextValue("x");
    CallMethod(o, "hasOwnProperty", has, {name});
    RValue_Free(&name);
    // Truth values come back as real numbers here, so true is compared with 1.0.
    EXPECT_EQ(has.v.real, 1.0);
    Held frozen, isFrozen;
    CallMethod(objectValue.obj, "freeze", frozen, {holder.v});
    CallMethod(objectValue.obj, "isFrozen", isFrozen, {holder.v});
    EXPECT_EQ(isFrozen.v.real, 1.0);
}

TEST_F(Objects, ArraysKeepTheirElementsInTheStore) {
    Held a;
    // A single numeric argument is the length. The string "3" below is instead the one element of
    // a new array of length 1, and 1.5 is no valid length and raises a RangeError.
    CallGlobal("Array", a, {RValue_Real(3)}, true);
    ASSERT_NE(a.Obj(), nullptr);
    EXPECT_EQ(JS_ArrayLength(a.Obj()), 3u);
    Held b;
    RValue three = TextValue("3");
    CallGlobal("Array", b, {three}, true);
    RValue_Free(&three);
    EXPECT_EQ(JS_ArrayLength(b.Obj()), 1u);
    Held bad;
    CallGlobal("Array", bad, {RValue_Real(1.5)}, true);
    EXPECT_NE(errors_->First().find("RangeError"), std::string::npos) << errors_->First();
    errors_->Clear();
    // Writing index 5 of an empty array fills 0..4 with undefined.
    Held e;
    // The 8 does not set the length: after index 5 is written the length is 6, not 9.
    JS_NewArray(&e.v, 8);
    RValue key = RValue_Real(5), value = RValue_Real(9);
    JS_Array_SetElement(&e.v, &key, &value);
    EXPECT_EQ(JS_ArrayLength(e.Obj()), 6u);
    EXPECT_EQ(JS_ArrayStore(e.Obj())->slots[2].Kind(), (uint32_t)VALUE_UNDEFINED);
    Held joined, length;
    CallMethod(e.Obj(), "join", joined);
    // join writes undefined as empty text, so the five filled elements leave five commas before
    // the 9.
    EXPECT_EQ(joined.Text(), ",,,,,9");
    JS_GetPropertyValueRef(e.Obj(), &length.v, "length");
    EXPECT_EQ(length.v.real, 6);
    RValue deleted;
    JS_DeleteProperty(e.Obj(), &deleted, "1", false);
    EXPECT_EQ(JS_ArrayLength(e.Obj()), 6u) << "deleting an element keeps the length";
    Held isArray, proto;
    JS_SetObject(&proto.v, JS_ArrayPrototype());
    RValue arrayCtor = Global("Array");
    CallMethod(arrayCtor.obj, "isArray", isArray, {proto.v});
    // Standard JavaScript answers true for Array.isArray(Array.prototype); this object model
    // answers false, and the test holds it to that.
    EXPECT_EQ(isArray.v.real, 0.0) << "Array.prototype is not an Array";
}

TEST_F(Objects, AnErrorLeftUnclearedFailsTheTest) {
    RValue json = Global("JSON");
    Held thrown;
    RValue text = TextValue("[1, 2] x");
    CallMethod(json.obj, "parse", thrown, {text});
    RValue_Free(&text);
    // The macro expects exactly one non-fatal failure and absorbs it. CheckErrorsCleared also
    // empties the list, so TearDown finds nothing more to report.
    EXPECT_NONFATAL_FAILURE(CheckErrorsCleared(), "runtime error the test did not clear: Unable to find a handler");
}

TEST_F(Objects, JsonRoundTrips) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"{\"a\":[1,2.5,{\"b\":null}]}", "{ \"a\": [ 1.000000, 2.500000, { \"b\": null } ] }"},
        {"[]", "[ ]"},
        {"{\"s\":\"x\\u0041\"}", "{ \"s\": \"xA\" }"},
        {"[true,\"\\u00e9\"]", "[ 1.000000, \"\u00e9\" ]"},
    };
    for (const Case& c : cases) {
        Held parsed, text;
        ASSERT_TRUE(JS_ParseJSON(c.in, &parsed.v)) << c.in;
        RValue json = Global("JSON");
        CallMethod(json.obj, "stringify", text, {parsed.v});
        EXPECT_EQ(text.Text(), c.out) << c.in;
    }
    Held parsed;
    ASSERT_TRUE(JS_ParseJSON("{\"a\":[1,2,{\"b\":null}]}", &parsed.v));
    RValue a;
    JS_GetProperty(parsed.Obj(), &a, "a");
    EXPECT_EQ(a.flags & 7u, 7u) << "object members are enumerable";
    // 6 is 7 without the lowest bit, the enumerable one; elements stay configurable and writable.
    EXPECT_EQ(JS_ArrayStore(a.obj)->slots[0].flags & 7u, 6u) << "array elements are not";
    Held bad;
    // Text after the value and an unclosed array both make the parser return false. These direct
    // calls raise no error, which is why exactly one is counted after the JSON.parse call below.
    EXPECT_FALSE(JS_ParseJSON("[1, 2] x", &bad.v));
    EXPECT_FALSE(JS_ParseJSON("[1, 2", &bad.v));
    RValue json = Global("JSON");
    Held thrown;
    RValue text = TextValue("[1, 2] x");
    CallMethod(json.obj, "parse", thrown, {text});
    RValue_Free(&text);
    // Positions count from 0: in "[1, 2] x" the bracket closes at 5, the space is at 6 and the x
    // at 7.
    EXPECT_NE(errors_->First().find("unexpected non-whitespace character at pos 7"), std::string::npos) << errors_->First();
    EXPECT_EQ(errors_->All().size(), 1u);
    errors_->Clear();
}

TEST_F(Objects, ErrorObjectsAndThrows) {
    RValue message = TextValue("bad");
    Held error, text;
    CallGlobal("TypeError", error, {message}, true);
    RValue_Free(&message);
    ASSERT_NE(error.Obj(), nullptr);
    // The className is "Error" for a TypeError as well; only its text shows which kind it is.
    EXPECT_STREQ(error.Obj()->className, "Error");
    EXPECT_EQ(TextOf(error.v), "TypeError: bad");
    Held plain;
    // Error called without new still gives an error object, and without a message its text is the
    // bare name.
    CallGlobal("Error", plain, {}, false);
    EXPECT_EQ(TextOf(plain.v), "Error");
    // A throw with no running script is reported as unhandled at once.
    RValue five = RValue_Real(5);
    JS_Throw(&five);
    ASSERT_FALSE(errors_->All().empty());
    EXPECT_NE(errors_->First().find("Unable to find a handler for exception 5\nNO CALLSTACK"), std::string::npos)
        << errors_->First();
    // Cleared between the throws so that First() and the count below speak of the second one only.
    errors_->Clear();
    JS_Throw(&error.v);
    EXPECT_NE(errors_->First().find("exception TypeError: bad\n\n"), std::string::npos) << errors_->First();
    EXPECT_EQ(errors_->All().size(), 1u);
    errors_->Clear();
    // The thrown object goes with its game: the next game's collector roots nothing of it (its
    // memory may by then hold a new object that is dead).
    TearDown();
    // The fixture is restarted by hand, and the framework's own TearDown later ends this second
    // game. Nothing pending may carry over from the first.
    SetUp();
    EXPECT_FALSE(JS_ExceptionPending());
    EXPECT_EQ(JS_PendingValue()->Kind(), (uint32_t)VALUE_UNDEFINED);
}

TEST_F(Objects, InternalBuiltins) {
    struct Case { const char* name; int argc; };
    // The ids must rise in this order, though others may lie between them. Starting from -1 lets
    // the first id be 0.
    const Case order[] = {{"$PRINT", 1}, {"testFailed", 1}, {"@@typeof@@", 1}, {"@@new@@", 1}, {"@@try_hook@@", 2},
                          {"@@NewTSLArray@@", 0}, {"@@ForInIteratorDelete@@", 0}};
    int previous = -1;
    for (const Case& c : order) {
        int id = Code_FindFunctionId(c.name);
        ASSERT_GE(id, 0) << c.name;
        EXPECT_GT(id, previous) << c.name << " keeps its place";
        previous = id;
        EXPECT_EQ(Function_Get(id)->argc, c.argc) << c.name;
    }
    // Calls the builtin through its table entry with no instances, as none of those used here
    // needs a self or other.
    auto call = [](const char* name, Held& result, std::vector<RValue> args) {
        const RFunction* f = Function_Get(Code_FindFunctionId(name));
        f->function(result.v, nullptr, nullptr, (int)args.size(), args.data());
    };
    Held array;
    call("@@NewArray@@", array, {});
    EXPECT_EQ(JS_ArrayLength(array.Obj()), 0u);
    EXPECT_EQ(JS_ArrayStore(array.Obj())->capacity, 8u);
    Held object;
    RValue a = TextValue("a");
    // Arguments are name and value pairs. "a" comes twice, first with 1 and then with 2, and the
    // later value stays.
    call("@@NewObject@@", object, {a, RValue_Real(1), a, RValue_Real(2)});
    RValue_Free(&a);
    RValue got;
    JS_GetProperty(object.Obj(), &got, "a");
    EXPECT_EQ(got.real, 2);
    EXPECT_EQ(got.flags & 7u, 7u);
    // for-in walks own enumerable names, then the prototype's not shadowed.
    Held child;
    JS_SetObject(&child.v, JS_NewObject());
    // Both objects have an "a". The child's hides the prototype's, so the walk must give the name
    // once, beside "own".
    child.Obj()->prototype = object.Obj();
    RValue one = RValue_Real(1);
    JS_PutPropertyStatus(child.Obj(), &one, "own", false);
    JS_PutPropertyStatus(child.Obj(), &one, "a", false);
    Held it;
    call("@@ForInIterator@@", it, {child.v});
    ASSERT_EQ(it.Kind(), (uint32_t)VALUE_ITERATOR);
    std::vector<std::string> names;
    for (;;) {
        Held name;
        call("@@ForInIteratorGetNext@@", name, {it.v});
        // The end of the walk shows as a result that is not a string.
        if (name.Kind() != VALUE_STRING) break;
        names.push_back(name.Text());
    }
    Held ignored;
    RValue itValue = it.v;
    call("@@ForInIteratorDelete@@", ignored, {itValue});
    // The iterator has just been deleted, so the holder lets go of it and its destructor has
    // nothing left to free.
    it.v = RValue_Undefined();
    // Sorting keeps the test independent of the order in which the names are visited.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "own"}));
    Held type;
    call("@@typeof@@", type, {RValue_Null()});
    EXPECT_EQ(type.Text(), "object");
}

namespace {
// RecordArgs is passed as a plain function pointer and can capture nothing, so it leaves the
// arguments of the latest call here. It reads only their real field and so suits numbers alone.
std::vector<double> g_seenArgs;
void RecordArgs(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    g_seenArgs.clear();
    for (int i = 0; i < argc; ++i) g_seenArgs.push_back(args[i].real);
}
}  // namespace

// A bound function passes the arguments bind stored ahead of those of the call, on every way in.
TEST_F(Objects, BoundArgumentsComeFirst) {
    CScriptRef* f = JS_NewFunction(RecordArgs, 0);
    Held fv, bound;
    JS_SetObject(&fv.v, f);
    // The first argument of bind is the this value, here null; only 1 and 2 are stored, hence the
    // count of 2.
    CallMethod(f, "bind", bound, {RValue_Null(), RValue_Real(1), RValue_Real(2)});
    ASSERT_NE(bound.Obj(), nullptr);
    int32_t count = 0;
    const RValue* stored = JS_BoundArguments(bound.Obj(), &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(stored[1].real, 2);
    RValue three = RValue_Real(3);
    Held r;
    // One argument goes in, but the function must see 1, 2, 3: the stored two first, then this
    // one.
    JS_CallFunctionObject(JS_GlobalObject(), &r.v, static_cast<CScriptRef*>(bound.Obj()), 1, &three);
    EXPECT_EQ(g_seenArgs, (std::vector<double>{1, 2, 3}));
}
