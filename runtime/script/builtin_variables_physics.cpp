// Builtin physics variables: the physics area reads and writes the bodies; these are the
// registered accessors that hand over to it.
#include "physics/physics_variables.h"
#include "script/builtin_variables.h"

#define PHYSICS_GETTER(name)                                                 \
    bool GV_##name(CInstance* inst, int32_t arrayIndex, RValue* result) {    \
        return PhysicsVar_Get_##name(inst, arrayIndex, result);              \
    }
#define PHYSICS_SETTER(name)                                                 \
    bool SV_##name(CInstance* inst, int32_t arrayIndex, const RValue* value) { \
        return PhysicsVar_Set_##name(inst, arrayIndex, value);               \
    }
PHYSICS_VARIABLES_RW(PHYSICS_GETTER)
PHYSICS_VARIABLES_RW(PHYSICS_SETTER)
PHYSICS_VARIABLES_RO(PHYSICS_GETTER)
