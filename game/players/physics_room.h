// Whether the running room can hold the physics instances a call body makes.
#pragma once

namespace tsl {

// True when the running room has a physics world. Cars, drivers and driverless bodies are physics
// instances: one made in a room without a world has no body, and its set-up fails on the first
// physics property it writes. Peers' calls can arrive while a room without physics runs (a menu
// between two levels), so the bodies that make such instances ask first.
bool Players_RoomHasPhysics();

// True when room `room` is a room of the game whose definition holds a physics world: every room a
// match is played in does (the levels, the set-up rooms, the editor's rooms), the start-up room and
// the spare slots do not. A peer that names a room to play in is taken at its word only for such a
// room; in another, the controller's round start and the particle controller's room start would
// meet a room without a world.
bool Players_RoomDefinesPhysics(double room);

}  // namespace tsl
