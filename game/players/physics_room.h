// Whether the running room can hold the physics instances a call body makes.
#pragma once

namespace tsl {

// True when the running room has a physics world. Cars, drivers and driverless bodies are physics
// instances: one made in a room without a world has no body, and its set-up fails on the first
// physics property it writes. Peers' calls can arrive while a room without physics runs (a menu
// between two levels), so the bodies that make such instances ask first.
bool Players_RoomHasPhysics();

}  // namespace tsl
