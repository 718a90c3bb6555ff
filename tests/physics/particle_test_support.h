// Helpers of the particle tests: a room stepped once a frame by 1/60 s at scale 0.1, static
// walls bound from C++, the liquid settings of the game and readers of the particles in pixels.
#pragma once
#include "physics/physics_particles.h"
#include "physics_test_support.h"

namespace part {

using namespace phys;

constexpr float kScale = 0.1f;

// Object 0 is the walls' (and any body's) object; the room runs at 60 frames a second, so that a
// frame is one library step of 1/60 s.
inline datafile::GameDesc ParticleGame(const GameHarness& h, float gravityY,
                                       std::vector<datafile::SpriteDesc> sprites = {}) {
    datafile::GameDesc game;
    game.gameSpeed = 60;
    game.sprites = std::move(sprites);
    game.objects = {Object("wall")};
    h.BindEvents(game);
    datafile::RoomDesc room = PhysicsRoom({}, gravityY);
    room.speed = 60;
    room.width = 1000;
    room.height = 800;
    room.pixelsToMetres = kScale;
    game.rooms = {room};
    return game;
}

// A static box of the given half sizes centred at (x, y), in pixels.
inline CInstance* Wall(float x, float y, float halfW, float halfH) {
    CInstance* wall = Run_Room->CreateInstance(x, y, 0);
    BindBox(wall, halfW, halfH, 0);
    return wall;
}

// Four walls 10 pixels thick around the inside [left, right] x [top, bottom].
inline void Box(float left, float top, float right, float bottom) {
    const float t = 5, cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float hw = (right - left) / 2 + 2 * t, hh = (bottom - top) / 2 + 2 * t;
    Wall(left - t, cy, t, hh);
    Wall(right + t, cy, t, hh);
    Wall(cx, top - t, hw, t);
    Wall(cx, bottom + t, hw, t);
}

// The liquid settings the game gives outside winter.
inline void WaterSettings(float radius = 6) {
    Call("physics_particle_set_radius", nullptr, {radius});
    Call("physics_particle_set_density", nullptr, {0.6});
    Call("physics_particle_set_damping", nullptr, {0.2});
}

inline double Group(double flags, double groupFlags, double x, double y, double halfW, double halfH,
                    double vx = 0, double vy = 0) {
    Call("physics_particle_group_begin", nullptr, {flags, groupFlags, x, y, 0, vx, vy, 0, 0xFFFFFF, 1, 1, 0});
    Call("physics_particle_group_box", nullptr, {halfW, halfH});
    return Call("physics_particle_group_end", nullptr, {});
}

inline PhysicsParticleSystem& System() { return *World()->particles; }
inline int Count() { return System().Count(); }
inline b2Vec2 Position(int i) { return (1 / World()->scale) * System().positions[(size_t)i]; }
inline b2Vec2 Velocity(int i) { return (1 / World()->scale) * System().velocities[(size_t)i]; }

}  // namespace part
