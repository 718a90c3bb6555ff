// The collision pairs of the part parents. The bodies stay empty: an event only declares that the
// physics world lets the two objects' fixtures touch, once for every descendant of each.
#include "game_code.h"

using namespace tsl;

// Wheels touch the ground, the terrain, loose debris, crates, other wheels and parked car bodies.
TSL_EVENT(obj_wheel_parent, Collision, 266) {}
TSL_EVENT(obj_wheel_parent, Collision, 265) {}
TSL_EVENT(obj_wheel_parent, Collision, 270) {}
TSL_EVENT(obj_wheel_parent, Collision, 267) {}
TSL_EVENT(obj_wheel_parent, Collision, 237) {}
TSL_EVENT(obj_wheel_parent, Collision, 264) {}
TSL_EVENT(obj_wheel_parent, Collision, 268) {}

TSL_EVENT(obj_static_parent, Collision, 266) {}
TSL_EVENT(obj_static_parent, Collision, 265) {}
TSL_EVENT(obj_static_parent, Collision, 267) {}

TSL_EVENT(obj_dynamic_parent, Collision, 266) {}
TSL_EVENT(obj_dynamic_parent, Collision, 265) {}
TSL_EVENT(obj_dynamic_parent, Collision, 270) {}
TSL_EVENT(obj_dynamic_parent, Collision, 267) {}
TSL_EVENT(obj_dynamic_parent, Collision, 237) {}

TSL_EVENT(obj_dynamic_debris_parent, Collision, 266) {}
TSL_EVENT(obj_dynamic_debris_parent, Collision, 265) {}
TSL_EVENT(obj_dynamic_debris_parent, Collision, 270) {}
TSL_EVENT(obj_dynamic_debris_parent, Collision, 267) {}

// Placed track parts rest on the ground pieces and on the course's own indestructible pieces.
TSL_EVENT(obj_trackpart_parent, Collision, 266) {}
TSL_EVENT(obj_trackpart_parent, Collision, 265) {}
TSL_EVENT(obj_trackpart_parent, Collision, 275) {}

// Parked car bodies rest on the ground pieces; destructible terrain holds up everything movable.
// A driver on foot, out of the shared group in a set-up room, is stopped by a body he walks into
// (and pushes it), so he stands at the first free car he comes to.
TSL_EVENT(obj_dummy_parent, Collision, 266) {}
TSL_EVENT(obj_dummy_parent, Collision, 265) {}
TSL_EVENT(obj_dummy_parent, Collision, 98) {}
TSL_EVENT(obj_destruct_parent, Collision, 266) {}

// Cars drive on the course's own pieces (start, start position, checkpoints, finish): their wheels
// and their hulls meet them, while explosions and placement still see them as indestructible.
TSL_EVENT(obj_indestructible_parent, Collision, 264) {}
TSL_EVENT(obj_indestructible_parent, Collision, 98) {}
