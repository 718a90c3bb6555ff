// A small game with the new object model switched on (header flag 0x8000), started in the test
// process so that the object model's built-in objects and the collector exist, and helpers that
// hold values and call builtins of the object model from C++.
#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "objectmodel/gc.h"
#include "objectmodel/object_model.h"
#include "script/qx_object.h"
#include "script/value.h"
#include "script_code/code_fixture.h"

// A value the test owns.
struct Held {
    RValue v = RValue_Undefined();
    Held() = default;
    explicit Held(const RValue& from) { RValue_Copy(&v, &from); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { RValue_Free(&v); }
    uint32_t Kind() const { return v.Kind(); }
    std::string Text() const { return JS_Text(&v); }
    QxObjectBase* Obj() const { return v.Kind() == VALUE_OBJECT ? v.obj : nullptr; }
};


class ObjectModelGame : public ::testing::Test {
protected:
    void SetUp() override;
    // Fails on the errors the test did not clear (TearDown does this).
    void CheckErrorsCleared();
    void TearDown() override;
    // The value of a global of the object model ("Object", "JSON", ...).
    RValue Global(const char* name);
    // Calls the method name of obj with the arguments; result receives its value.
    void CallMethod(QxObjectBase* obj, const char* name, Held& result, std::initializer_list<RValue> args = {});
    // Calls a global function object ("Array", "parseInt" ...) as a function or as new.
    void CallGlobal(const char* name, Held& result, std::initializer_list<RValue> args = {}, bool construct = false);
    // The text of a value through JS_ToString.
    std::string TextOf(const RValue& v);

    std::unique_ptr<CodeTestGame> game_;
    std::unique_ptr<ErrorCapture> errors_;
};

RValue TextValue(const char* text);   // a string value the caller frees
