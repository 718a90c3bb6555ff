/*
 * Checks the live room, or a room's definition, for physics.
 */
#include "physics_room.h"

#include "core/room.h"

namespace tsl {

bool Players_RoomHasPhysics() { return Run_Room != nullptr && Run_Room->physicsWorld != nullptr; }

bool Players_RoomDefinesPhysics(double room) {
    // NaN and 3e9 fail before the cast, undefined for them; 2.5 truncates to 2 and mismatches.
    if (!(room >= 0 && room < 2147483647.0) || (double)(int)room != room) return false;
    const CRoom* data = Room_Data((int)room);
    return data != nullptr && data->physicsEnabled;
}

}  // namespace tsl
