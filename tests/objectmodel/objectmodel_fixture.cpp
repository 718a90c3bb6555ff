/*
 * Starts a one-object, one-room game with the new object model switched on and gives tests ways to
 * look up and call its functions from C++. SetUp must have run before a lookup or call, since
 * these start from the running game's objects. Results go into a Held that the caller owns, and
 * errors raised on the way collect in errors_ until a test clears them.
 */
#include "objectmodel_fixture.h"

#include "core/game_data.h"
#include "script/builtins.h"
#include "script/variables.h"

RValue TextValue(const char* text) {
    RValue v = RValue_Undefined();
    RValue_InitString(&v, text);
    return v;
}

void ObjectModelGame::SetUp() {
    game_ = std::make_unique<CodeTestGame>(std::vector<std::string>{"a", "b", "c", "d"}, std::vector<std::string>{},
                                           std::vector<std::string>{}, std::vector<CodeScriptEntry>{});
    datafile::GameDesc g;
    g.flags = HEADER_NEW_OBJECT_MODEL;
    g.objects.resize(1);
    g.objects[0].name = "obj_a";
    datafile::RoomDesc room;
    room.name = "rm_test";
    g.rooms.push_back(room);
    ASSERT_TRUE(game_->Start(g)) << game_->Error();
    ASSERT_TRUE(g_NewObjectModel);
    ASSERT_NE(JS_ObjectPrototype(), nullptr);
    errors_ = std::make_unique<ErrorCapture>();
}

void ObjectModelGame::TearDown() {
    // An assertion that stops SetUp early leaves errors_ null, and the framework still calls
    // TearDown; the check then returns at once.
    CheckErrorsCleared();
    errors_.reset();
    game_.reset();
}

void ObjectModelGame::CheckErrorsCleared() {
    // An error the test expected is one it looked at and cleared; any other is a fault.
    if (!errors_) return;
    for (const ErrorCapture::Raised& e : errors_->All())
        ADD_FAILURE() << "runtime error the test did not clear: " << e.message << "\n" << e.report;
    errors_->Clear();
}

RValue ObjectModelGame::Global(const char* name) {
    RValue v = RValue_Unset();
    JS_GetProperty(JS_GlobalObject(), &v, name);
    return v;
}

void ObjectModelGame::CallMethod(QxObjectBase* obj, const char* name, Held& result, std::initializer_list<RValue> args) {
    RValue f = RValue_Unset();
    JS_GetProperty(obj, &f, name);
    ASSERT_TRUE(JS_IsCallable(&f)) << name;
    std::vector<RValue> list(args);
    JS_CallFunctionObject(obj, &result.v, static_cast<CScriptRef*>(f.obj), (int)list.size(), list.data());
}

void ObjectModelGame::CallGlobal(const char* name, Held& result, std::initializer_list<RValue> args, bool construct) {
    RValue f = Global(name);
    ASSERT_TRUE(JS_IsCallable(&f)) << name;
    // The elements of an initializer_list are const, so they are copied to a vector, whose data()
    // gives the callee a writable array.
    std::vector<RValue> list(args);
    CScriptRef* ref = static_cast<CScriptRef*>(f.obj);
    if (construct) {
        ASSERT_NE(ref->construct, nullptr) << name;
        // A constructor receives the function object itself as its instance argument, while the
        // plain call below passes the global object.
        ref->construct(result.v, static_cast<CInstance*>((QxObjectBase*)ref), nullptr, (int)list.size(), list.data());
    } else {
        JS_CallFunctionObject(JS_GlobalObject(), &result.v, ref, (int)list.size(), list.data());
    }
}

std::string ObjectModelGame::TextOf(const RValue& v) {
    Held text;
    EXPECT_EQ(JS_ToString(&text.v, &v), 0);
    return text.Text();
}
