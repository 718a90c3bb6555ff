#include "physics_room.h"

#include "core/room.h"

namespace tsl {

bool Players_RoomHasPhysics() { return Run_Room != nullptr && Run_Room->physicsWorld != nullptr; }

}  // namespace tsl
