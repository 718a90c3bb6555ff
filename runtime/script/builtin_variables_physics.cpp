// Builtin physics variables. Until the physics world lands no instance has a body: every body
// variable reads undefined and every write is refused with the error the game would see for an
// instance without physics.
#include "core/object.h"
#include "core/room.h"
#include "script/builtin_variables.h"
#include "script/code.h"
#include "script/instance.h"

namespace {

bool RoomHasWorld() { return Run_Room && Run_Room->physicsEnabled; }

bool RefuseNoBody(CInstance* inst) {
    const char* name = Object_Name(inst->object_index);
    Runtime_RaiseError("Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
                       name ? name : "");
    return false;
}

bool RefuseNeedingWorld(CInstance* inst) {
    if (!RoomHasWorld()) {
        Runtime_RaiseError("Can not set any physics properties as physics has not been in this room.");
        return false;
    }
    return RefuseNoBody(inst);
}

}  // namespace

#define GETTER(name) bool GV_##name(CInstance* inst, int32_t arrayIndex, RValue* result)
#define SETTER(name) bool SV_##name(CInstance* inst, int32_t arrayIndex, const RValue* value)
// A body variable reads undefined while the instance has no body.
#define BODY_GETTER(name) GETTER(name) { RValue_Clear(result); return true; }
#define BODY_SETTER(name) SETTER(name) { return RefuseNoBody(inst); }
#define WORLD_SETTER(name) SETTER(name) { return RefuseNeedingWorld(inst); }

BODY_GETTER(phy_rotation) BODY_SETTER(phy_rotation)
BODY_GETTER(phy_position_x) WORLD_SETTER(phy_position_x)
BODY_GETTER(phy_position_y) WORLD_SETTER(phy_position_y)
BODY_GETTER(phy_angular_velocity) BODY_SETTER(phy_angular_velocity)
BODY_GETTER(phy_linear_velocity_x) WORLD_SETTER(phy_linear_velocity_x)
BODY_GETTER(phy_linear_velocity_y) WORLD_SETTER(phy_linear_velocity_y)
BODY_GETTER(phy_speed_x) WORLD_SETTER(phy_speed_x)
BODY_GETTER(phy_speed_y) WORLD_SETTER(phy_speed_y)
BODY_GETTER(phy_angular_damping) BODY_SETTER(phy_angular_damping)
BODY_GETTER(phy_linear_damping) BODY_SETTER(phy_linear_damping)
BODY_GETTER(phy_bullet) BODY_SETTER(phy_bullet)
BODY_GETTER(phy_fixed_rotation) BODY_SETTER(phy_fixed_rotation)
BODY_GETTER(phy_active) BODY_SETTER(phy_active)
BODY_GETTER(phy_mass)
BODY_GETTER(phy_inertia)
BODY_GETTER(phy_com_x)
BODY_GETTER(phy_com_y)
BODY_GETTER(phy_speed)
BODY_GETTER(phy_dynamic)
BODY_GETTER(phy_kinematic)
BODY_GETTER(phy_sleeping)
BODY_GETTER(phy_position_xprevious)
BODY_GETTER(phy_position_yprevious)

// No collision is being performed between bodies: 0 points where there is a world.
GETTER(phy_collision_points) {
    if (RoomHasWorld()) BuiltinVar_SetReal(result, 0);
    else RValue_Clear(result);
    return true;
}
// The contact getters leave the result as the caller preset it outside a collision.
GETTER(phy_collision_x) { return true; }
GETTER(phy_collision_y) { return true; }
GETTER(phy_col_normal_x) { return true; }
GETTER(phy_col_normal_y) { return true; }
