// The phy_* builtin variables. Conversions are done in 32-bit floats, as the world keeps them,
// then widened to reals.
#include <cmath>

#include "core/object.h"
#include "core/room.h"
#include "physics/physics_internal.h"
#include "physics/physics_variables.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/value.h"

namespace {

// Null stands for a missing instance, an instance without a physics record, and a record whose
// body is already gone, so callers test one pointer for all three.
b2Body* BodyOf(const CInstance* inst) {
    return (inst && inst->physicsObject) ? inst->physicsObject->body : nullptr;
}

// Widening keeps the float's rounding: a stored 0.1f reaches the script as about 0.10000000149.
// The constant true lets a getter return this call directly.
bool Put(RValue* result, float v) {
    RValue_SetReal(result, (double)v);
    return true;
}

// Still returns true: a getter with no body or world to read succeeds with a cleared result,
// whereas the setters raise an error and return false.
bool Undefined(RValue* result) {
    RValue_Clear(result);
    return true;
}

// Steps per second, used to turn velocities per second into velocities per step and back.
float StepSpeed() { return (float)Physics_FrameSpeed(Run_Room); }

double ValueReal(const RValue* value) {
    return value->Kind() == VALUE_REAL ? value->real : RValue_ToReal(value);
}

// The body a write goes to, or null after raising the error that says why there is none.
b2Body* WritableBody(CInstance* inst, bool needsWorld) {
    // Tested before the body, so in a room without a world this message wins even when the
    // instance has no body either. Writers that convert through the world's scale pass needsWorld;
    // once this returns a body, they dereference Physics_CurrentWorld() without another test.
    if (needsWorld && !Physics_CurrentWorld()) {
        Runtime_RaiseError("Can not set any physics properties as physics has not been in this room.");
        return nullptr;
    }
    b2Body* body = BodyOf(inst);
    if (!body) {
        // A null instance is reported with an empty object name.
        const char* name = inst ? Object_Name(inst->object_index) : nullptr;
        Runtime_RaiseError(
            "Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
            name ? name : "");
    }
    return body;
}

// Readers that need only the body.
template <typename F>
bool ReadBody(CInstance* inst, RValue* result, F read) {
    b2Body* body = BodyOf(inst);
    return body ? Put(result, read(body)) : Undefined(result);
}

// Readers that need the body and the world's scale.
template <typename F>
bool ReadScaled(CInstance* inst, RValue* result, F read) {
    b2Body* body = BodyOf(inst);
    CPhysicsWorld* world = Physics_CurrentWorld();
    // The scale is metres per pixel, so readers divide by it to give pixels and writers multiply
    // by it.
    return (body && world) ? Put(result, read(body, world->scale)) : Undefined(result);
}

using ContactReader = bool (CPhysicsWorld::*)(const CInstance*, int, float*, float*) const;

// Contact readers leave the result as preset when the instance takes no part or the point does
// not exist.
bool ReadContact(CInstance* inst, int32_t index, RValue* result, ContactReader reader, bool wantX) {
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (!world) return Undefined(result);
    // The reader fills both coordinates and wantX picks one, so reading a point's x and y takes
    // two lookups. No scale is applied here.
    float x = 0, y = 0;
    if ((world->*reader)(inst, index, &x, &y)) Put(result, wantX ? x : y);
    return true;
}

}  // namespace

// The parameter names are part of the macro: the bodies below use inst, arrayIndex, result and
// value without declaring them.
#define GETTER(name) bool PhysicsVar_Get_##name(CInstance* inst, int32_t arrayIndex, RValue* result)
#define SETTER(name) bool PhysicsVar_Set_##name(CInstance* inst, int32_t arrayIndex, const RValue* value)

GETTER(phy_rotation) {
    // Radians to degrees with the body's own sign. The world's write-back negates the angle for
    // image_angle, so a body at a quarter turn reads 90 here while its image_angle is -90.
    return ReadBody(inst, result, [](b2Body* b) { return b->GetAngle() * 180.0f / PHYSICS_PI; });
}
SETTER(phy_rotation) {
    b2Body* body = WritableBody(inst, false);
    if (!body) return false;
    inst->physicsObject->SetRotation((float)ValueReal(value));
    return true;
}

GETTER(phy_position_x) {
    return ReadScaled(inst, result, [](b2Body* b, float s) { return b->GetPosition().x / s; });
}
SETTER(phy_position_x) {
    b2Body* body = WritableBody(inst, true);
    if (!body) return false;
    // The record takes both coordinates in metres. The one not being written comes straight from
    // the body, without a trip through pixels that could round it. At a scale of 0.1, writing 320
    // places the body at 32 m.
    inst->physicsObject->SetPosition((float)ValueReal(value) * Physics_CurrentWorld()->scale, body->GetPosition().y);
    return true;
}

GETTER(phy_position_y) {
    return ReadScaled(inst, result, [](b2Body* b, float s) { return b->GetPosition().y / s; });
}
SETTER(phy_position_y) {
    b2Body* body = WritableBody(inst, true);
    if (!body) return false;
    inst->physicsObject->SetPosition(body->GetPosition().x, (float)ValueReal(value) * Physics_CurrentWorld()->scale);
    return true;
}

GETTER(phy_angular_velocity) {
    return ReadBody(inst, result, [](b2Body* b) { return b->GetAngularVelocity() * 180.0f / PHYSICS_PI; });
}
SETTER(phy_angular_velocity) {
    if (!WritableBody(inst, false)) return false;
    inst->physicsObject->SetAngularVelocity((float)ValueReal(value));
    return true;
}

GETTER(phy_linear_velocity_x) {
    // Pixels per second; phy_speed_x gives the same velocity in pixels per step.
    return ReadScaled(inst, result, [](b2Body* b, float s) { return b->GetLinearVelocity().x / s; });
}
SETTER(phy_linear_velocity_x) {
    b2Body* body = WritableBody(inst, true);
    if (!body) return false;
    float vx = (float)ValueReal(value) * Physics_CurrentWorld()->scale;
    inst->physicsObject->SetLinearVelocity(vx, body->GetLinearVelocity().y);
    return true;
}

GETTER(phy_linear_velocity_y) {
    return ReadScaled(inst, result, [](b2Body* b, float s) { return b->GetLinearVelocity().y / s; });
}
SETTER(phy_linear_velocity_y) {
    b2Body* body = WritableBody(inst, true);
    if (!body) return false;
    float vy = (float)ValueReal(value) * Physics_CurrentWorld()->scale;
    inst->physicsObject->SetLinearVelocity(body->GetLinearVelocity().x, vy);
    return true;
}

GETTER(phy_speed_x) {
    float step = StepSpeed();
    // At a scale of 0.1 and 60 steps a second, 6 m/s is 60 pixels a second, which reads as 1 pixel
    // per step.
    return ReadScaled(inst, result, [step](b2Body* b, float s) { return b->GetLinearVelocity().x / s / step; });
}
SETTER(phy_speed_x) {
    b2Body* body = WritableBody(inst, true);
    if (!body) return false;
    // Inverse of the getter: pixels per step times scale times steps per second gives metres per
    // second.
    float vx = (float)ValueReal(value) * Physics_CurrentWorld()->scale * StepSpeed();
    inst->physicsObject->SetLinearVelocity(vx, body->GetLinearVelocity().y);
    return true;
}

GETTER(phy_speed_y) {
    float step = StepSpeed();
    return ReadScaled(inst, result, [step](b2Body* b, float s) { return b->GetLinearVelocity().y / s / step; });
}
SETTER(phy_speed_y) {
    b2Body* body = WritableBody(inst, true);
    if (!body) return false;
    float vy = (float)ValueReal(value) * Physics_CurrentWorld()->scale * StepSpeed();
    inst->physicsObject->SetLinearVelocity(body->GetLinearVelocity().x, vy);
    return true;
}

GETTER(phy_angular_damping) {
    // Damping involves no length, so it passes through without the scale and needs no current
    // world.
    return ReadBody(inst, result, [](b2Body* b) { return b->GetAngularDamping(); });
}
SETTER(phy_angular_damping) {
    b2Body* body = WritableBody(inst, false);
    if (!body) return false;
    body->SetAngularDamping((float)ValueReal(value));
    return true;
}

GETTER(phy_linear_damping) {
    return ReadBody(inst, result, [](b2Body* b) { return b->GetLinearDamping(); });
}
SETTER(phy_linear_damping) {
    b2Body* body = WritableBody(inst, false);
    if (!body) return false;
    body->SetLinearDamping((float)ValueReal(value));
    return true;
}

GETTER(phy_bullet) {
    return ReadBody(inst, result, [](b2Body* b) { return b->IsBullet() ? 1.0f : 0.0f; });
}
SETTER(phy_bullet) {
    b2Body* body = WritableBody(inst, false);
    if (!body) return false;
    // Flags are written as reals with the cut above one half: 0.5 itself counts as off, and so
    // does NaN.
    body->SetBullet(ValueReal(value) > 0.5);
    return true;
}

GETTER(phy_fixed_rotation) {
    return ReadBody(inst, result, [](b2Body* b) { return b->IsFixedRotation() ? 1.0f : 0.0f; });
}
SETTER(phy_fixed_rotation) {
    b2Body* body = WritableBody(inst, false);
    if (!body) return false;
    bool fixed = ValueReal(value) > 0.5;
    // Freeing the rotation recomputes the inertia about the centre of mass from the fixtures.
    if (!Physics_Check(Physics_BodyMassSound(body, nullptr, 0, nullptr, 0, fixed), "m_I > 0.0f")) return true;
    // When the state changes, the library also zeroes the angular velocity.
    body->SetFixedRotation(fixed);
    return true;
}

GETTER(phy_active) {
    return ReadBody(inst, result, [](b2Body* b) { return b->IsEnabled() ? 1.0f : 0.0f; });
}
SETTER(phy_active) {
    b2Body* body = WritableBody(inst, false);
    if (!body) return false;
    // The world is locked while it steps, and enabling or disabling a body then would change the
    // broad phase and contacts in use. Such a write is dropped, with the check's report as its
    // only trace.
    if (!Physics_Check(!body->GetWorld()->IsLocked(), "m_world->IsLocked() == false")) return true;
    body->SetEnabled(ValueReal(value) > 0.5);
    return true;
}

GETTER(phy_mass) { return ReadBody(inst, result, [](b2Body* b) { return b->GetMass(); }); }
// The library gives the inertia about the body's origin, not its centre of mass, in its own units;
// the scale is not applied.
GETTER(phy_inertia) { return ReadBody(inst, result, [](b2Body* b) { return b->GetInertia(); }); }
GETTER(phy_com_x) {
    // The centre of mass, which differs from phy_position_x when the fixtures are not balanced
    // around the body's origin.
    return ReadScaled(inst, result, [](b2Body* b, float s) { return b->GetWorldCenter().x / s; });
}
GETTER(phy_com_y) {
    return ReadScaled(inst, result, [](b2Body* b, float s) { return b->GetWorldCenter().y / s; });
}
GETTER(phy_speed) {
    float step = StepSpeed();
    return ReadScaled(inst, result, [step](b2Body* b, float s) {
        // Each component becomes pixels per step before the length is taken: 3 and 4 give 5.
        float sx = b->GetLinearVelocity().x / s / step;
        float sy = b->GetLinearVelocity().y / s / step;
        return std::sqrt(sx * sx + sy * sy);
    });
}
GETTER(phy_dynamic) {
    return ReadBody(inst, result, [](b2Body* b) { return b->GetType() == b2_dynamicBody ? 1.0f : 0.0f; });
}
GETTER(phy_kinematic) {
    return ReadBody(inst, result, [](b2Body* b) { return b->GetType() == b2_kinematicBody ? 1.0f : 0.0f; });
}
GETTER(phy_sleeping) {
    return ReadBody(inst, result, [](b2Body* b) { return b->IsAwake() ? 0.0f : 1.0f; });
}
GETTER(phy_position_xprevious) {
    b2Body* body = BodyOf(inst);
    CPhysicsWorld* world = Physics_CurrentWorld();
    // The record keeps this in metres, taken once per frame before the first sub-step, so it is
    // the place before the whole frame's movement. A paused world does not refresh it.
    return (body && world) ? Put(result, inst->physicsObject->previousX / world->scale) : Undefined(result);
}
GETTER(phy_position_yprevious) {
    b2Body* body = BodyOf(inst);
    CPhysicsWorld* world = Physics_CurrentWorld();
    return (body && world) ? Put(result, inst->physicsObject->previousY / world->scale) : Undefined(result);
}

GETTER(phy_collision_points) {
    CPhysicsWorld* world = Physics_CurrentWorld();
    // Needs only the world: an instance without a body is still passed on to the count.
    return world ? Put(result, (float)world->GetContactPointCount(inst)) : Undefined(result);
}
// The array index of the script variable selects the contact point.
GETTER(phy_collision_x) { return ReadContact(inst, arrayIndex, result, &CPhysicsWorld::GetContactPoint, true); }
GETTER(phy_collision_y) { return ReadContact(inst, arrayIndex, result, &CPhysicsWorld::GetContactPoint, false); }
GETTER(phy_col_normal_x) { return ReadContact(inst, arrayIndex, result, &CPhysicsWorld::GetContactNormal, true); }
GETTER(phy_col_normal_y) { return ReadContact(inst, arrayIndex, result, &CPhysicsWorld::GetContactNormal, false); }
