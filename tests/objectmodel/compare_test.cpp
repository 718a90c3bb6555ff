// The object model's comparisons, the "tz" object and the accessor members of game instances.
#include <cmath>
#include <string>

#include "core/room.h"
#include "core/run.h"
#include "objectmodel/js_private.h"
#include "objectmodel_fixture.h"
#include "script/builtins.h"
#include "script/instance.h"
#include "script/variables.h"

class Comparisons : public ObjectModelGame {};

TEST_F(Comparisons, LooseAndStrictEquality) {
    Held one, a, b, object;
    one.v = TextValue("1");
    // The two equal texts come from separate calls, so the "equal texts" case does not merely
    // compare one value with itself.
    a.v = TextValue("abc");
    b.v = TextValue("abc");
    JS_SetObject(&object.v, JS_NewObject());
    struct Case { RValue x, y; int loose, strict; const char* what; };
    // Operand order matters for an int32 against a real: loose equality is false both ways, but
    // strict equality is true when the real is on the left. Null equals undefined loosely, yet not
    // zero. Both zeros are equal under either comparison.
    const Case cases[] = {
        {RValue_Real(1), one.v, 1, 0, "1 == '1'"},
        {RValue_Null(), RValue_Undefined(), 1, 0, "null == undefined"},
        {RValue_Null(), RValue_Real(0), 0, 0, "null == 0"},
        {RValue_Real(NAN), RValue_Real(NAN), 0, 0, "NaN == NaN"},
        {object.v, object.v, 1, 1, "an object with itself"},
        {RValue_Bool(true), RValue_Real(1), 1, 1, "true == 1"},
        {RValue_Int32(1), RValue_Real(1), 0, 0, "an int32 against the real"},
        {RValue_Real(1), RValue_Int32(1), 0, 1, "the real against an int32"},
        {RValue_Real(0), RValue_Real(-0.0), 1, 1, "+0 == -0"},
        {a.v, b.v, 1, 1, "equal texts"},
        {RValue_Undefined(), RValue_Undefined(), 1, 1, "undefined"},
    };
    for (const Case& c : cases) {
        // Starts at -1, which is neither expected answer, so a call that leaves the result
        // untouched fails the check.
        RValue r = RValue_Real(-1);
        // The return value is a status, with 0 for success, and the answer arrives in r.
        // JS_AbstractEquals below returns the answer directly.
        EXPECT_EQ(JS_AbstractEqualsStatus(&r, &c.x, &c.y), 0) << c.what;
        EXPECT_EQ(r.real, c.loose) << c.what;
        EXPECT_EQ(JS_AbstractEquals(&c.x, &c.y), c.loose) << c.what << " through the hooks";
        EXPECT_EQ(JS_StrictEquals(&c.x, &c.y), c.strict) << c.what << " (===)";
    }
    // An object against a text compares its primitive form.
    Held arr, text;
    // The array holding 2 has the primitive form "2", since one element joins without a separator.
    // Both operand orders are tried because either side may be the one converted.
    JS_NewArray(&arr.v, 0);
    RValue two = RValue_Real(2);
    JS_ArrayStore_Set(JS_ArrayStore(arr.Obj()), 0, &two);
    text.v = TextValue("2");
    EXPECT_EQ(JS_AbstractEquals(&arr.v, &text.v), 1);
    EXPECT_EQ(JS_AbstractEquals(&text.v, &arr.v), 1);
}

TEST_F(Comparisons, Relational) {
    struct Case { const char* x; const char* y; int less; };
    // Texts compare byte by byte as unsigned values: 0xC3, the first byte of the two-byte
    // character, is above 'z' (0x7A). Signed bytes would reverse the last two cases. A proper
    // prefix is less than the longer text.
    const Case texts[] = {{"abc", "abd", 1}, {"ab", "abc", 1}, {"abc", "ab", 0}, {"", "", 0},
                          {"\xc3\xa9", "z", 0}, {"z", "\xc3\xa9", 1}};
    for (const Case& c : texts) {
        Held x, y;
        x.v = TextValue(c.x);
        y.v = TextValue(c.y);
        EXPECT_EQ(JS_AbstractRelational(&x.v, &y.v, true), c.less) << c.x << " < " << c.y;
    }
    // The comparison has four outcomes: 1 and 0 for true and false, -1 when a NaN makes it
    // undefined, and 2 when an operand cannot be converted.
    RValue one = RValue_Real(1), nan = RValue_Real(NAN), minusInf = RValue_Real(-INFINITY), big = RValue_Real(-1e308);
    EXPECT_EQ(JS_AbstractRelational(&one, &nan, true), -1) << "a NaN makes it undefined";
    EXPECT_EQ(JS_AbstractRelational(&minusInf, &big, true), 1);
    // Begins as a real so that the change of kind to undefined proves the result was written.
    // JS_LessThan itself returns 0 here as a status, not as "false".
    RValue r = RValue_Real(0);
    EXPECT_EQ(JS_LessThan(&r, &one, &nan, true), 0);
    EXPECT_EQ(r.Kind(), (uint32_t)VALUE_UNDEFINED);
    // An object whose conversions both fail throws.
    Held bare;
    JS_SetObject(&bare.v, JS_NewObject());
    // Without a prototype the object inherits neither toString nor valueOf, so there is nothing to
    // convert it with. It is the left operand, which is the side the message names.
    bare.Obj()->prototype = nullptr;
    EXPECT_EQ(JS_AbstractRelational(&bare.v, &one, true), 2);
    ASSERT_FALSE(errors_->All().empty());
    EXPECT_NE(errors_->First().find("Comparison failed to convert left argument to primitive value."), std::string::npos)
        << errors_->First();
    errors_->Clear();
}

TEST_F(Comparisons, TzHoldsTheBuiltinsAndGlobalVariables) {
    // A pinned count: adding or removing a global builtin variable means changing this number too.
    EXPECT_EQ(JS_GlobalBuiltinVariableCount(), 126);
    RValue tz = Global("tz");
    ASSERT_EQ(tz.Kind(), (uint32_t)VALUE_OBJECT);
    EXPECT_EQ(JS_GlobalObject()->scope, tz.obj) << "unknown globals are looked up among the builtins";
    // The lookup chain ends here: the global object's scope is tz, and tz has none of its own.
    EXPECT_EQ(tz.obj->scope, nullptr);
    EXPECT_EQ(tz.obj->prototype, JS_ObjectPrototype());
    // A builtin by its name, with its registered argument count as "length".
    RValue f = RValue_Unset();
    JS_GetProperty(tz.obj, &f, "abs");
    ASSERT_TRUE(JS_IsCallable(&f));
    // The expected length comes from the function registry, so the check follows the registration
    // instead of repeating a number.
    int id = Code_FindFunctionId("abs");
    RValue length = RValue_Unset();
    JS_GetProperty(f.obj, &length, "length");
    EXPECT_EQ(length.real, Function_Get(id)->argc);
    Held r;
    RValue minus = RValue_Real(-3);
    JS_CallFunctionObject(tz.obj, &r.v, static_cast<CScriptRef*>(f.obj), 1, &minus);
    EXPECT_EQ(r.v.real, 3);
    // A global builtin variable is an accessor; an instance one is not there.
    Held room;
    // This call runs the getter and yields the variable's value, whereas JS_GetProperty gives back
    // the stored property.
    JS_GetPropertyValueRef(tz.obj, &room.v, "room_speed");
    EXPECT_EQ(room.Kind(), (uint32_t)VALUE_REAL);
    RValue x = RValue_Unset();
    JS_GetProperty(tz.obj, &x, "x");
    EXPECT_EQ(x.Kind(), (uint32_t)VALUE_UNSET);
    EXPECT_TRUE(BuiltinVariable_IsGlobal("view_camera"));
    EXPECT_FALSE(BuiltinVariable_IsGlobal("image_index"));
}

TEST_F(Comparisons, InstancesShowTheirBuiltinVariablesAsAccessors) {
    ASSERT_NE(Run_Room, nullptr);
    // The two coordinates differ, so a getter that read the wrong field would show up.
    CInstance* inst = Run_Room->CreateInstance(12, 34, 0);
    ASSERT_NE(inst, nullptr);
    Held x;
    JS_GetPropertyValueRef(inst, &x.v, "x");
    EXPECT_EQ(x.v.real, 12);
    RValue fifty = RValue_Real(50);
    JS_PutPropertyStatus(inst, &fifty, "x", false);
    EXPECT_EQ(inst->x, 50) << "the setter writes the instance's field";
    RValue own = RValue_Unset();
    JS_GetOwnProperty(inst, &own, "x");
    // The mask keeps the three attribute bits and leaves any other flag bits out of the
    // comparison.
    EXPECT_EQ(own.flags & 7u, 1u) << "enumerable only";
    RValue global = RValue_Unset();
    // Global builtin variables are not own properties of an instance; they are found on tz
    // instead.
    JS_GetOwnProperty(inst, &global, "room_speed");
    EXPECT_EQ(global.Kind(), (uint32_t)VALUE_UNSET);
    JS_GetOwnProperty(inst, &global, "working_directory");
    EXPECT_EQ(global.Kind(), (uint32_t)VALUE_UNSET);
    // The accessors live through a full collection while only instances hold them.
    GC_Collect(3, 5000, true);
    // y was not read before the collection, so its getter is used for the first time afterwards
    // and must still give the value from creation.
    Held y;
    JS_GetPropertyValueRef(inst, &y.v, "y");
    EXPECT_EQ(y.v.real, 34);
}
