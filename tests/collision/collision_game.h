// Small games for the collision tests: box sprites, objects and instances by name.
#pragma once
#include <string>
#include <vector>

#include "core/object.h"
#include "core/room.h"
#include "game_writer.h"
#include "harness/game_harness.h"
#include "script/instance.h"

namespace collision_test {

// A w x h sprite whose mask is rows of '#' (solid) and '.', or solid throughout; the box is the
// whole frame.
inline datafile::SpriteDesc Sprite(const std::string& name, int w, int h, bool precise,
                                   const std::vector<std::string>& rows = {}) {
    datafile::SpriteDesc s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.bboxMode = 1;
    s.bboxRight = w - 1;
    s.bboxBottom = h - 1;
    s.collision = precise ? datafile::SPRITE_COLLIDE_PRECISE : datafile::SPRITE_COLLIDE_BOX;
    std::vector<uint8_t> mask((size_t)w * h, 1);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) mask[y * (size_t)w + x] = rows[y][x] == '#';
    s.masks.push_back(mask);
    return s;
}

inline datafile::ObjectDesc Object(const std::string& name, int sprite, bool solid = false, int parent = -1) {
    datafile::ObjectDesc o;
    o.name = name;
    o.sprite = sprite;
    o.solid = solid;
    o.parent = parent;
    return o;
}

inline datafile::InstanceDesc At(int object, int x, int y) {
    datafile::InstanceDesc i;
    i.object = object;
    i.x = x;
    i.y = y;
    return i;
}

// One room of 1000 x 1000 holding the instances.
inline datafile::GameDesc Game(std::vector<datafile::SpriteDesc> sprites, std::vector<datafile::ObjectDesc> objects,
                               std::vector<datafile::InstanceDesc> instances) {
    datafile::GameDesc game;
    game.sprites = std::move(sprites);
    game.objects = std::move(objects);
    datafile::RoomDesc room;
    room.name = "r0";
    room.width = room.height = 1000;
    room.instances = std::move(instances);
    game.rooms = {room};
    return game;
}

// The instances of the running room of one object, in room order.
inline std::vector<CInstance*> Instances(int object) {
    std::vector<CInstance*> out;
    if (!Run_Room) return out;
    for (CInstance* i = Run_Room->active.first; i; i = i->next)
        if (i->object_index == object) out.push_back(i);
    return out;
}

}  // namespace collision_test
