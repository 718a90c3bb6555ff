// Helpers of the input tests: small games of named objects, builtin calls from C++ and the builtin
// variables read and written as game code does.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "harness/game_harness.h"
#include "input/input.h"
#include "script/builtin_variables.h"
#include "script/builtins.h"
#include "script/facade.h"

namespace input_test {

struct Arg {
    bool text = false;
    double n = 0;
    std::string s;
    Arg(double d) : n(d) {}
    Arg(int d) : n(d) {}
    Arg(const char* t) : text(true), s(t) {}
    Arg(const std::string& t) : text(true), s(t) {}
};

// Calls a registered builtin with the arguments; its result (undefined when it set none).
inline tsl::Value Call(const char* name, std::initializer_list<Arg> args = {}) {
    int id = Code_FindFunctionId(name);
    EXPECT_GE(id, 0) << name << " is not registered";
    if (id < 0) return tsl::Value();
    std::vector<RValue> values;
    for (const Arg& a : args) {
        RValue v = RValue_Undefined();
        if (a.text) RValue_InitString(&v, a.s.c_str());
        else v = RValue_Real(a.n);
        values.push_back(v);
    }
    RValue result = RValue_Undefined();
    Function_Get(id)->function(result, nullptr, nullptr, (int)values.size(), values.data());
    for (RValue& v : values) RValue_Free(&v);
    tsl::Value out(result);
    RValue_Free(&result);
    return out;
}
inline double Real(const char* name, std::initializer_list<Arg> args = {}) { return Call(name, args).Real(); }
inline std::string Text(const char* name, std::initializer_list<Arg> args = {}) {
    tsl::Value v = Call(name, args);
    return v.IsString() && v.Text() ? v.Text() : "<not a string>";
}

// A builtin global variable by its id (BV_...).
inline tsl::Value Var(int32_t id) { return tsl::global[tsl::GlobalId{id}].Read(); }
inline void SetVar(int32_t id, const tsl::Value& v) { tsl::global[tsl::GlobalId{id}] = v; }

inline datafile::ObjectDesc Object(const std::string& name, int sprite = -1) {
    datafile::ObjectDesc o;
    o.name = name;
    o.sprite = sprite;
    return o;
}

inline datafile::InstanceDesc At(int object, int x, int y) {
    datafile::InstanceDesc i;
    i.object = object;
    i.x = x;
    i.y = y;
    return i;
}

// A solid w x h box sprite with its origin at the top left.
inline datafile::SpriteDesc Box(const std::string& name, int w, int h) {
    datafile::SpriteDesc s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.bboxMode = 1;
    s.bboxRight = w - 1;
    s.bboxBottom = h - 1;
    s.masks.push_back(std::vector<uint8_t>((size_t)w * h, 1));
    return s;
}

// One 640 x 480 room in a 640 x 480 window, so window and room pixels agree.
inline datafile::GameDesc Game(std::vector<datafile::ObjectDesc> objects, std::vector<datafile::InstanceDesc> instances,
                               int majorVersion = 2, std::vector<datafile::SpriteDesc> sprites = {}) {
    datafile::GameDesc game;
    game.majorVersion = majorVersion;
    game.windowWidth = 640;
    game.windowHeight = 480;
    game.sprites = std::move(sprites);
    game.objects = std::move(objects);
    datafile::RoomDesc room;
    room.name = "r0";
    room.speed = 60;
    room.instances = std::move(instances);
    game.rooms = {room};
    return game;
}

// The instances of one object in the running room.
inline std::vector<CInstance*> Instances(int object) {
    std::vector<CInstance*> out;
    if (!Run_Room) return out;
    for (CInstance* i = Run_Room->active.first; i; i = i->next)
        if (i->object_index == object && i->IsActive()) out.push_back(i);
    return out;
}

}  // namespace input_test
