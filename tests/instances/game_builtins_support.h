// Small games for the instance, motion, room and event builtins, and calls of builtins as game
// code makes them (through the dispatcher, with an instance as self and other).
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/room.h"
#include "core/runtime_error.h"
#include "game_writer.h"
#include "harness/game_harness.h"
#include "script/builtins.h"
#include "script/facade_value.h"
#include "script/instance.h"

namespace game_builtins_test {

// The builtin's result; self is also other.
inline tsl::Value Call(CInstance* self, const char* name, std::initializer_list<tsl::Value> args = {}) {
    tsl::Value result;
    int id = Code_FindFunctionId(name);
    EXPECT_GE(id, 0) << name;
    if (id < 0) return result;
    std::vector<RValue*> argv;
    for (const tsl::Value& a : args) argv.push_back(const_cast<RValue*>(&a.v));
    Code_CallBuiltin(self, self, result.v, (int)argv.size(), id, argv.data());
    return result;
}

inline double CallReal(CInstance* self, const char* name, std::initializer_list<tsl::Value> args = {}) {
    return Call(self, name, args).Real();
}

inline datafile::ObjectDesc Object(const std::string& name, int sprite = -1, bool solid = false, int parent = -1) {
    datafile::ObjectDesc o;
    o.name = name;
    o.sprite = sprite;
    o.solid = solid;
    o.parent = parent;
    return o;
}

inline datafile::InstanceDesc At(int object, int x = 0, int y = 0) {
    datafile::InstanceDesc i;
    i.object = object;
    i.x = x;
    i.y = y;
    return i;
}

// A w x h sprite, solid over its whole frame.
inline datafile::SpriteDesc BoxSprite(const std::string& name, int w, int h) {
    datafile::SpriteDesc s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.bboxMode = 1;
    s.bboxRight = w - 1;
    s.bboxBottom = h - 1;
    s.collision = datafile::SPRITE_COLLIDE_BOX;
    s.masks.push_back(std::vector<uint8_t>((size_t)w * h, 1));
    return s;
}

// One 640 x 480 room holding the instances.
inline datafile::GameDesc OneRoom(std::vector<datafile::ObjectDesc> objects, std::vector<datafile::InstanceDesc> instances,
                                  std::vector<datafile::SpriteDesc> sprites = {}) {
    datafile::GameDesc game;
    game.sprites = std::move(sprites);
    game.objects = std::move(objects);
    datafile::RoomDesc room;
    room.name = "r0";
    room.instances = std::move(instances);
    game.rooms = {room};
    return game;
}

// The running room's instances of one object, in room order.
inline std::vector<CInstance*> Instances(int object) {
    std::vector<CInstance*> out;
    if (!Run_Room) return out;
    for (CInstance* i = Run_Room->active.first; i; i = i->next)
        if (i->object_index == object) out.push_back(i);
    return out;
}

// The last displayed error text ("" before any).
inline std::string LastErrorText() {
    RefString* text = Error_LastText();
    return text && text->text ? text->text : "";
}

}  // namespace game_builtins_test
