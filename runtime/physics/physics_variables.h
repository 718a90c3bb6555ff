// The phy_* builtin variables: readers and writers of an instance's body and of the contact whose
// collision events are running. They have the builtin-variable getter and setter signatures.
#pragma once
#include <cstdint>

struct CInstance;
struct RValue;

// Readable and writable.
#define PHYSICS_VARIABLES_RW(X) \
    X(phy_rotation) X(phy_position_x) X(phy_position_y) X(phy_angular_velocity) X(phy_linear_velocity_x) \
    X(phy_linear_velocity_y) X(phy_speed_x) X(phy_speed_y) X(phy_angular_damping) X(phy_linear_damping) \
    X(phy_bullet) X(phy_fixed_rotation) X(phy_active)
// Read-only.
#define PHYSICS_VARIABLES_RO(X) \
    X(phy_mass) X(phy_inertia) X(phy_com_x) X(phy_com_y) X(phy_speed) X(phy_dynamic) X(phy_kinematic) \
    X(phy_sleeping) X(phy_position_xprevious) X(phy_position_yprevious) X(phy_collision_points) \
    X(phy_collision_x) X(phy_collision_y) X(phy_col_normal_x) X(phy_col_normal_y)

#define PHYSICS_DECLARE_GETTER(name) bool PhysicsVar_Get_##name(CInstance* inst, int32_t arrayIndex, RValue* result);
#define PHYSICS_DECLARE_SETTER(name) bool PhysicsVar_Set_##name(CInstance* inst, int32_t arrayIndex, const RValue* value);
PHYSICS_VARIABLES_RW(PHYSICS_DECLARE_GETTER)
PHYSICS_VARIABLES_RW(PHYSICS_DECLARE_SETTER)
PHYSICS_VARIABLES_RO(PHYSICS_DECLARE_GETTER)
#undef PHYSICS_DECLARE_GETTER
#undef PHYSICS_DECLARE_SETTER
